// The formula reader: a question read against the formula capabilities among the retrieval hits. The
// package's quantity phrases (labels) name the asked variable, its reading terms name the wordings and
// situations the reader does not read or must know, and the question's numbers with their units are
// placed on the formula's other variables by kind and by the words written around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reading/ask_candidate.h"
#include "ask/find/ask_index.h"
#include "ask/find/ask_search.h"
#include "ask/words/ask_symbols.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_tokens.h"
#include "ask/words/ask_words.h"
#include "engine/pack.h"
#include "engine/units.h"

namespace vorn {

// One number of the question with the unit written after it and the words written around it.
struct StatedValue {
    std::string text;  // "3 kg", "20 °C", or the number alone when no unit follows; a fraction as its decimal
    std::vector<WeightedWord> context;
    Dimension dimension;  // all exponents 0 without a unit
    // An operand of an expression or a function ("3-1", "600 nm - 100 nm", "sqrt(3)"), or a number with a
    // unit no reader reads ("7 TeV"): no variable's value.
    bool expression = false;
    std::size_t token = 0;  // its Number
};

// What the symbol a stated value is written with says of it in one formula: nothing (no symbol, or a
// word that names none: its words and kind place it), the variable it is written for, or that it is no
// variable's value to give (the asked one's, a symbol the formula lacks, a list that pairs unclearly).
struct WrittenFor {
    enum class Kind : std::uint8_t { words, variable, nowhere };
    Kind kind = Kind::words;
    std::size_t variable = 0;  // its position among the relation's symbols
    // Written after a stop word without a sign ("a 2 m/s^2"): the variable's only where it fits it, else
    // its words and kind place it.
    bool loose = false;
};

// The WrittenFor of each value, in order, from the values the question writes with symbols.
std::vector<WrittenFor> values_written_for(std::span<const StatedValue> values, const SymbolPairs& pairs);

struct FormulaPlacement {
    std::vector<ComputeInput> inputs;  // Texts, in the formula's variable order
    std::vector<std::string> needs;    // variables with neither a value nor a default that applies
};

struct FormulaCandidates {
    std::vector<AskCandidate> candidates;  // in the order of the hits they come from
    std::vector<std::string> notes;        // what the reader does not read, in the order found
};

// The member of the package's reading terms ("terms") when it has the given JSON type, else nullptr: a
// member of another type counts as missing.
const Json* reading_terms_member(const ModelPackage& package, std::string_view name, Json::Type type);
// A JSON text's characters; anything else (a missing member too) reads as the empty text.
std::string text_or_empty(const Json* value);

// Whether the phrase's words stand in the list as one unbroken run; an empty phrase never does.
bool contains_phrase(std::span<const std::string> words, std::span<const std::string> phrase);

// Every number of the question in token order, but the exponent written after "^" and the digits of a
// name; a fraction ("1/2") is one value, and an expression ("3-1") one value that fits no variable.
std::vector<StatedValue> read_stated_values(std::span<const QuestionToken> tokens);

// The stated values on the variables other than the asked one, with the values the package's "implied"
// phrases give and the defaults that no stated situation rules out; none when a stated value fits no
// variable, or two about equally well. A value written for a variable goes to it or nowhere; `written_for`
// (empty: no value is written with a symbol) holds values_written_for of the values.
std::optional<FormulaPlacement> place_formula_values(const SearchIndex& index, const ModelPackage& package,
                                                     std::span<const StatedValue> values, const WordSet& situations,
                                                     std::span<const std::string> question_words,
                                                     const RelationSpec& relation, std::string_view asked,
                                                     std::span<const WrittenFor> written_for = {});

// The readings of the question against the formulas among the first 40 hits, with the reader's notes.
FormulaCandidates read_formula_candidates(const SearchIndex& index, const ModelPackage& package,
                                          std::span<const QuestionToken> tokens, std::span<const ScoredDocument> hits);

}  // namespace vorn
