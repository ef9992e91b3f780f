// The compute engine's result: the Answer with its outcome code, the shared refusal constructors,
// and the ComputeReply text the engine writes for it; the compute entries, the procedure road from
// given inputs to the runner's outcome, and the finishing of a solved answer. The JSON entry over them
// is in engine/lib.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/given.h"
#include "engine/json.h"
#include "engine/pack.h"
#include "engine/units.h"
#include "runtime/error.h"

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

// ---- The runner's outcome ------------------------------------------------------------------------

// An output whose true value lies beyond the doubles: not 0 but below the normal ones, where the runner
// gives 0 for it, or above the largest, where it gives none; the refusal that stands for the answer where
// it is the output asked for, and the output's size (log10, an infinity where even that is beyond the
// doubles), which the line of an output not asked for names.
struct OutputBeyondDoubles {
    std::string output;
    std::string message;
    double log10_size = 0.0;

    // Above the largest double rather than below the smallest normal one.
    bool above() const { return log10_size > 0; }
    friend bool operator==(const OutputBeyondDoubles&, const OutputBeyondDoubles&) = default;
};

// What the procedure runner of a model gives back for one capability key and its bound inputs.
struct ProcedureOutcome {
    // The procedure returned a dictionary: its entries in order (str() of the key, the value as JSON),
    // and the largest deviation its second run showed. An output above the largest double is not among
    // the entries.
    struct Solved {
        std::vector<std::pair<std::string, Json>> outputs;
        double residual = 0.0;
        std::vector<OutputBeyondDoubles> beyond{};  // outputs given as 0, or left out, for their size
    };
    // The procedure refused its inputs; the message is its own, unchanged.
    struct Invalid {
        std::string message;
    };
    // No such key, a required input missing, an internal error of the procedure, or no dictionary.
    struct Unhandled {};

    std::variant<Solved, Invalid, Unhandled> v;
};

// The package that the engine computes with, once its runner is set.
using ModelRegistry = ModelPackage;

// ---- Compute entries -------------------------------------------------------------------------------

// A request's JSON as the engine reads it: in every object, members of the same name collapse into one,
// at the position of the first with the value of the last.
Json collapse_duplicate_members(const Json& value);
// Whether collapse_duplicate_members would change anything.
bool has_duplicate_members(const Json& value);

// A procedure capability first, then a relation; any other key is refused as unknown.
Answer compute_capability(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> inputs,
                          std::optional<std::string_view> target);

// A copy of the last SOLVED answer that compute_json produced on this thread, with the text of the
// request it answered (figure_cache_key) and its cost in runtime operations.
struct LastSolvedAnswer {
    Answer answer;
    std::string key;
    std::uint64_t cost = 0;
};
// The key text under which a request's answer is remembered for its figures: the compact JSON text of
// [key, inputs, target] as the request gave them (null for a missing member or a request that is no
// object). Two requests share a key text only when these members are written identically, member
// order and number texts included. The figure entry computes it of its own request the same way.
std::string figure_cache_key(const Json& request);

// A clone of the slot's answer and its cost when the slot holds one under exactly this key text.
std::optional<std::pair<Answer, std::uint64_t>> last_solved_answer(std::string_view key_text);
// After a computation of the JSON entry: a SOLVED answer replaces the slot's content, any other outcome
// empties the slot.
void keep_last_solved_answer(Answer answer, std::string key_text, std::uint64_t cost);

// ---- The procedure road ----------------------------------------------------------------------------

// Binds the given inputs to the capability's declared inputs, refuses what cannot be used, and calls
// the registry's runner.
Answer compute_procedure(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> inputs,
                         std::optional<std::string_view> target);

// A number with an optional unit: "3 km", "-2.5e3eV", "4" (the kind's unit), or a given Int or Float.
struct Quantity {
    double number;
    std::string unit;
    std::string_view number_text{};  // the number as typed, within the given text; empty for an Int or Float
};
std::optional<Quantity> read_quantity(const InputValue& value, std::string_view kind_unit);

// A plain number: a text without letters (white space ignored, "a/b" divides), an Int, a Float, or a
// JSON boolean as 1 or 0.
std::optional<double> read_plain_number(const InputValue& value);

// A given number input read in its kind's unit (no kind: a plain number without unit): the number as
// given, its unit text and its SI value; or the refusal, also for a value that is not finite in SI.
struct QuantityInput {
    double number;
    std::string unit;
    double si;
    std::string_view number_text{};  // the number as typed, within the given text; empty for an Int or Float
};
std::expected<QuantityInput, Answer> read_quantity_input(const ComputeInput& given, const KindSpec* kind);

// The SI value of a bound Number exactly as it was typed: its decimal (or quotient) times its unit's exact
// scale, the scale's power of pi kept apart. None where it came as a double, or where its texts give no
// exact value (an offset unit, an irrational root of a unit).
std::optional<PiRational> typed_si_value(const TypedInput& input);

// A kind's name in words: its underscores as blanks.
std::string with_blanks(std::string_view kind_name);

// ---- Finishing a solved answer -----------------------------------------------------------------------

// The display unit of a kind: "" for "number" and for kinds the package does not have.
std::string kind_unit_text(const ModelRegistry& registry, std::string_view kind);

// The runner's outputs with the unit of each one's declared kind.
std::vector<AnswerValue> build_answer_values(std::vector<std::pair<std::string, Json>> outputs,
                                             const ProcedureSpec& procedure, const ModelRegistry& registry);

// SOLVED with the values when the residual is at most 1e-9; otherwise the answer is withheld. An output
// beyond the doubles (one the runner names in `beyond`, or one that passed as a subnormal, not zero but
// below about 2.2e-308, so that it keeps only a digit or two) refuses the answer where it is the output
// asked for, with the runner's refusal or one naming the output, the bound and the inputs; any other is
// shown as 0 (below) or left out (above), and the answer carries one line that names it and its size.
Answer finish_answer(const ProcedureSpec& procedure, std::vector<AnswerValue> values, std::vector<SiEntry> si,
                     double residual, const ModelRegistry& registry,
                     std::span<const OutputBeyondDoubles> beyond = {});

// The line of an output beyond the doubles that is not asked for: "<name> is about 1e<p>, below 2.2e-308,
// too small for these numbers, and is shown as 0", or "..., above 1.8e308, too large for these numbers,
// and is left out".
std::string beyond_the_doubles_line(std::string_view name, double log10_size);

// ---- Formula capabilities --------------------------------------------------------------------------

// A relation solved for its target.
Answer compute_formula(const ModelRegistry& registry, const RelationSpec& relation,
                       std::span<const ComputeInput> inputs, std::optional<std::string_view> target);

}  // namespace vorn
