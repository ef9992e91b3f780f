// One computation of a capability form: the request text the engine reads, the engine's reply read back
// into what the capability page shows (value rows, method line, assumptions, explanation), and the
// time the engine took. Runs on any thread and never touches the GUI.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data.h"
#include "engine/json.h"

namespace zemrak {

// One output of an answer as the page shows it.
struct ValueRow {
    std::string name;
    std::string label;       // the output's meaning (or the input's label); may be empty
    std::string value_text;  // the short display text
    std::string full_text;   // every digit, for copying
    std::string unit;        // "" for none and for the dimensionless "1"
    // An approximate value that shows other digits than the exact one: what the approximation is
    // ("non-relativistic approximation, h/(mv)"), and the exact value in this row's unit beside it.
    // Both empty where the value is exact or agrees with the exact one in the digits shown.
    std::string approximation{};
    std::string exact_text{};
    friend bool operator==(const ValueRow&, const ValueRow&) = default;
};

struct ComputeResult {
    std::string outcome;
    std::string message;
    std::vector<ValueRow> values;
    std::string method;
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0.0;
    bool solved = false;
};

// What a computation gives: the result and the request text that produced it (the figures are drawn
// from the same text).
struct ComputeOutput {
    ComputeResult result;
    std::string request_text;
};

// The request of a form and the inputs its explanation is filled from.
struct FormRequest {
    std::string text;          // {"key":…,"inputs":{…},"target":…}, compact
    vorn::Json explain_inputs;  // name -> {"value", "unit"}, the same inputs in the same order
};

FormRequest form_request(const CapFormInit& form);

// The value of an input as its explanation receives it: true/false for a boolean's words, an integer
// without "+" or leading zeros, a finite decimal number, else the text.
vorn::Json explanation_value(std::string_view type, std::string_view trimmed_value);

// The reply text read into a result. `cap` and `explain` are the capability's display record and
// explanation templates (nullptr when the description has none); `procedure` the capability's record in
// the model, whose outputs say which approximate another (nullptr: none does).
ComputeResult read_compute_reply(std::string_view reply, const CapFormInit& form, const vorn::Json& explain_inputs,
                                 const CapData* cap, const Explain* explain, double elapsed_ms,
                                 const vorn::ProcedureSpec* procedure = nullptr);

// The value rows of a solved reply (a JSON object) as a result shows them; none for another outcome.
std::vector<ValueRow> reply_value_rows(const vorn::Json& reply, const CapFormInit& form, const CapData* cap,
                                       const vorn::ProcedureSpec* procedure);

// Computes the form on the calling thread with the model's registry. Never fails: every problem of the
// engine is an outcome in the result. A fault inside the engine is not caught here.
ComputeOutput compute_request(const BundledModel& model, const CapFormInit& form);

}  // namespace zemrak
