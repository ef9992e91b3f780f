// The compute engine's result: the Answer with its outcome code, the shared refusal constructors,
// and the ComputeReply text the engine writes for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/given.h"
#include "engine/json.h"

namespace vorn {

// Outcome codes, compared as texts by every reader of a reply.
inline constexpr std::string_view kSolved = "SOLVED";
inline constexpr std::string_view kInvalidInput = "INVALID_INPUT";
inline constexpr std::string_view kNeedsInput = "NEEDS_INPUT";
inline constexpr std::string_view kInternalError = "INTERNAL_ERROR";
inline constexpr std::string_view kUnrecognizedFormat = "UNRECOGNIZED_FORMAT";
inline constexpr std::string_view kOutOfScope = "OUT_OF_SCOPE";
inline constexpr std::string_view kAmbiguous = "AMBIGUOUS";

// One given input: its name as the caller wrote it and its value.
struct ComputeInput {
    std::string name;
    InputValue value;
    friend bool operator==(const ComputeInput&, const ComputeInput&) = default;
};

// One computed output: symbol, the value exactly as the procedure's result converted, display unit.
struct AnswerValue {
    std::string name;
    Json value;
    std::string unit;
    friend bool operator==(const AnswerValue&, const AnswerValue&) = default;
};

// An input symbol and its bound value in SI units.
using SiEntry = std::pair<std::string, double>;

// Fields in the order the reply writes them. An absent optional and an empty text are different:
// the reply writes an absent unit as null and an empty one as "".
struct Answer {
    std::string outcome;
    std::string message;  // empty for SOLVED
    std::optional<double> value;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    std::vector<SiEntry> si;
    std::vector<AnswerValue> values;
    std::optional<std::string> target;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;      // the capability's display name
    std::string equation;  // the capability's method text
};

// The code and the message; every other field absent or empty.
Answer new_answer(std::string_view outcome, std::string message);

// A quantity that cannot be read: "cannot read n=<given value>: give a number and a unit of <kind>
// (e.g. '3 <unit>')." The kind's name is shown with blanks for underscores.
Answer answer_invalid_input(const ComputeInput& given, std::string_view kind_name, std::string_view kind_unit);
template <class KindRecord>
    requires requires(const KindRecord& k) {
        std::string_view(k.name);
        std::string_view(k.unit);
    }
Answer answer_invalid_input(const ComputeInput& given, const KindRecord& kind) {
    return answer_invalid_input(given, kind.name, kind.unit);
}

// A refusal of the capability itself: "<display name>: <message>." with the primary output as
// solved_for and the si list as bound so far.
Answer answer_procedure_error(std::string_view capability_name, std::string_view primary_output,
                              const std::vector<SiEntry>& si, std::string_view message);
template <class ProcedureRecord>
    requires requires(const ProcedureRecord& p) {
        std::string_view(p.name);
        std::string_view(p.primary);
    }
Answer answer_procedure_error(const ProcedureRecord& procedure, const std::vector<SiEntry>& si, std::string_view message) {
    return answer_procedure_error(procedure.name, procedure.primary, si, message);
}

// The one sentence for a defect of the engine.
Answer answer_internal_error();

// A deep copy, JSON values of the outputs included.
Answer clone_answer(const Answer& a);

// The ComputeReply: one compact JSON object; optional members that are absent or empty are left out,
// except outcome, message, value and unit, which every reply carries.
std::string write_compute_reply(const Answer& a);

// The reply to a request text that is not JSON: outcome and message only.
std::string write_unrecognized_format_reply(std::string_view reader_error);

}  // namespace vorn
