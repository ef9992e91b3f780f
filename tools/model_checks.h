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
// role, or one of the other side (an output's role on an input); an atomic number, a principal or an
// orbital quantum number that is no plain whole number; what remains or a count that is no plain
// number; the ends of a range that are no numbers, or of different kinds or types; a lower end without
// an upper one, or the other way round; an orbital quantum number without a principal one; and a role
// other than a count on two inputs.
std::optional<std::string> role_problem(const vorn::Json& record);

}  // namespace model_tools
