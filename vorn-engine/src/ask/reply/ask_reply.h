// The ask reply: the JSON object every question in words gets back, either a refusal without a reading
// or one reading of the question as one capability, with its compute request and, for a complete
// reading, the computed answer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ask/reading/ask_candidate.h"
#include "engine/engine.h"
#include "engine/json.h"

namespace vorn {

// What leads the sentence that lists the values taken from what the question names, before them joined
// by "; " and a full stop.
inline constexpr std::string_view kImpliedValuesLead = "Taken from what the question names: ";
// What leads the sentence that lists the values worked out from a multiplier the question writes.
inline constexpr std::string_view kMultipliedValuesLead = "Worked out from the question: ";

// A JSON object whose members keep the order in which they were added.
using AskReply = Json;

// "formula" or "procedure" for a key the package holds.
struct CapabilityTitle {
    std::string name;
    std::string kind;  // empty for a key the package lacks
};

// Formula capabilities are looked up before procedures; a key in neither gives two empty texts.
CapabilityTitle capability_title_kind(const ModelRegistry& registry, std::string_view key);

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
AskReply no_answer_response(std::string_view outcome, std::string_view message);

// One {"capability", "name"} object per key, in order; nothing merged or dropped.
Json alternatives_list(const ModelRegistry& registry, std::span<const std::string> keys);

// The reading written out: capability, title, kind, inputs, target, request, how it was read ("form"
// or "reader"), the values taken from what the question names ("implied"), those worked out from a
// multiplier ("multiplied") and the alternatives when there are any; an incomplete reading is
// NEEDS_INPUT with what it lacks, a complete one is computed here and carries the engine's reply under
// "answer", its message saying what was taken.
AskReply answered_response(const ModelRegistry& registry, const AskCandidate& candidate, std::string_view reading,
                           Json alternatives);

// The output a computed reading answers with in place of its target: the exact output the target
// approximates (OutputSpec::approximates), where the question asks for the approximation neither by its
// words (AskCandidate::approximation_asked) nor by its symbol (AskCandidate::target_written) and the two
// values, in one unit, show other digits; else none.
std::optional<std::string> exact_output_shown(const ModelRegistry& registry, const AskCandidate& candidate,
                                              const Answer& answer);

}  // namespace vorn
