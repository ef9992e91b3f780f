// Checks the reader's tests hold a reading to: whether an input is left open, why it does not hold a
// value, and the worked question's values written out but some left out.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "ask/reading/ask_candidate.h"
#include "ask_replies.h"
#include "ask_stated_values.h"
#include "lib.h"

namespace ask_reading_checks {

inline const vorn::InputSpec& input_named(const vorn::ProcedureSpec& p, std::string_view symbol) {
    return *std::ranges::find(p.inputs, symbol, &vorn::InputSpec::symbol);
}

inline bool is_open(const vorn::AskCandidate& c, std::string_view symbol) {
    return std::ranges::find(c.inputs, symbol, &vorn::ComputeInput::name) == c.inputs.end();
}

// Why the input does not hold the value; none when it does.
inline std::optional<std::string> misplaced(const vorn::ProcedureSpec& p, const vorn::AskCandidate& c,
                                            std::string_view symbol, const std::string& value) {
    const auto placed = std::ranges::find(c.inputs, symbol, &vorn::ComputeInput::name);
    if (placed == c.inputs.end()) return std::string(symbol) + " is left open; " + testing::PrintToString(c.doubts);
    if (auto why = ask_stated_values::differs_from(input_named(p, symbol), placed->value, value))
        return std::string(symbol) + ": " + *why;
    return std::nullopt;
}

// The other inputs of the worked question, each with its own symbol and "=".
inline std::string others_written(const ask_replies::WorkedValues& values,
                                  std::initializer_list<std::string_view> left_out) {
    std::string q;
    for (const auto& [symbol, value] : values)
        if (std::ranges::find(left_out, symbol) == left_out.end()) q += " " + symbol + " = " + value + ";";
    return q;
}

}  // namespace ask_reading_checks
