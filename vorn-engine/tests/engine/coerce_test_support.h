// Shared pieces of the coercion tests: given values written as request JSON, and readable outcomes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/coerce.h"
#include "engine/json.h"
#include "runtime/num.h"

namespace vorn::coerce_test {

// A given value written as it stands in a request: "\"12\"" is the Text 12, "12" the Int 12, "12.0" a
// Float, "true" and "[1, 2]" JSON values, "1e400" the Float NaN.
inline InputValue given(std::string_view request_json) {
    auto j = parse_json(request_json);
    EXPECT_TRUE(j) << request_json;
    return input_value_from_json(j ? *j : Json());
}

using Outcome = std::expected<TypedInput, CoerceRefusal>;

inline Outcome ok(TypedInput t) { return t; }
inline Outcome refused(std::string message) { return std::unexpected(CoerceRefusal::text(std::move(message))); }
inline Outcome wrong_kind() { return std::unexpected(CoerceRefusal::wrong_kind()); }

inline std::string doubles_text(const std::vector<double>& xs) {
    std::string s = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) s += (i ? ", " : "") + float_repr(xs[i]);
    return s + "]";
}

// The outcome in a form a failing test can print.
inline std::string describe(const Outcome& o) {
    if (!o) {
        if (o.error().kind == CoerceRefusal::Kind::Message) return "refused: " + o.error().message;
        return "WRONG_KIND";
    }
    struct Visitor {
        std::string operator()(double x) const { return "number " + float_repr(x); }
        std::string operator()(std::int64_t n) const { return "integer " + std::to_string(n); }
        std::string operator()(const std::string& t) const { return "text '" + t + "'"; }
        std::string operator()(TypedInput::Boolean b) const { return b.value ? "true" : "false"; }
        std::string operator()(const TypedInput::Vector& v) const { return "vector " + doubles_text(v); }
        std::string operator()(const TypedInput::Matrix& m) const {
            std::string s = "matrix [";
            for (const auto& row : m) s += doubles_text(row);
            return s + "]";
        }
        std::string operator()(const TypedInput::Edges& es) const {
            std::string s = "edges";
            for (const auto& e : es) {
                s += " (" + e.first + ", " + e.second;
                if (e.weight) s += ", " + float_repr(*e.weight);
                s += ")";
            }
            return s;
        }
    };
    return std::visit(Visitor{}, o->v);
}

inline InputSpec spec_of(std::string symbol, std::string type) {
    InputSpec s;
    s.symbol = std::move(symbol);
    s.kind = "number";
    s.type = std::move(type);
    return s;
}

}  // namespace vorn::coerce_test
