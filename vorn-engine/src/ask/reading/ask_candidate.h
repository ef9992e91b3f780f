// One reading of a question as one capability, whoever reads it: the inputs read, what is missing,
// what the wording leaves in doubt, the asked output and the scores the ask entry ranks by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vorn {

struct AskCandidate {
    std::string key;
    // In the order the reading gives them: a procedure's input order, a formula's variable order, a
    // documented question's input order.
    std::vector<ComputeInput> inputs;
    std::vector<std::string> needs;   // what the reading lacks
    std::vector<std::string> doubts;  // wordings the reader does not account for, in the order of its steps
    std::optional<std::string> target;
    // The question writes the target's very symbol, or the ratio its meaning is, as what it asks ("What
    // is Δx?", "What is Δx/L?"): the result asked is named as surely as by its whole meaning.
    bool target_written = false;
    // The question asks for the target by the words of an approximation ("non-relativistic", "classical",
    // the approximate formula written out): an approximate output stays the target where the exact one
    // differs (OutputSpec::approximates).
    bool approximation_asked = false;
    // The values a reading took from what the question names rather than writes, each said as the input's
    // symbol, what was taken and its value ("m: the electron mass, 9.1093837139e-31 kg"), in input order
    // of the steps that took them.
    std::vector<std::string> implied;
    // The values worked out from a multiplier the question writes before them, each said as the input's
    // symbol, the value taken and the words ("T: 300 K, half of 600 K"), in input order.
    std::vector<std::string> multiplied;
    std::uint64_t unread = 0;  // stated values placed on no input
    float score = 0.0f;          // ranking score, set by the ask entry
    float reading_score = 0.0f;  // the reader's own score of the reading

    // Nothing missing, nothing left over, nothing in doubt: the reading can be computed. The asked
    // output plays no part.
    bool complete() const { return needs.empty() && unread == 0 && doubts.empty(); }

    friend bool operator==(const AskCandidate&, const AskCandidate&) = default;
};

}  // namespace vorn
