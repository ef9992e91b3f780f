// Checks of documented questions, generated at build time: for every input value that a documented
// question states once, the same question with that number changed, and the inputs it then states.
// The question reader keeps a value of a documented question as a slot only when a check confirms it.
// And the check of the roles a procedure record declares for its inputs and outputs.
#pragma once

#include <optional>
#include <string>

#include "engine/json.h"

namespace model_tools {

// The checks of one answered question (its text and its "inputs" object), as a JSON array.
vorn::Json generated_checks(const std::string& q, const vorn::Json& inputs);

// What is wrong with the roles ("role") a procedure record declares, or nothing: a role that names no
// role, or one of the other side (an output's role on an input); a role on an input of a type or kind
// it cannot have (an atomic number, a principal, orbital or level number that is no plain whole number;
// a count, a part of an amplitude or a decay's mass that is no plain number; ends or settings that are
// no numbers, the ends of different kinds or types); one of a pair without the other (the two ends, the
// two parts of an amplitude, a party's two settings, a reaction's heavy and light product), an orbital
// quantum number without a principal one, a level number beside one, a parent without products, a
// restatement of no output before it; a role that is on one input at most on two; a meaning that
// says a role (RoleWording) its record does not declare; an approximation ("approximates") on an
// input, or naming no other output of the record; and its label ("approximation") no text, empty, or
// on an output that approximates none.
std::optional<std::string> role_problem(const vorn::Json& record);

// What is wrong with the words a procedure record declares for its text inputs ("words"), or nothing: words
// on an input that is no text, a list that is no list of texts, an empty word, or one written "name=text"
// with either side empty.
std::optional<std::string> words_problem(const vorn::Json& record);

// What is wrong with the phrases a procedure record declares for its outputs ("phrases"), or nothing:
// phrases on an input, a list that is no list of texts, or a phrase without a word of letters.
std::optional<std::string> phrases_problem(const vorn::Json& record);

}  // namespace model_tools
