// TypedInput: one input after binding and coercion, as the engine hands it to the procedure runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gmpxx.h>

namespace vorn {

struct Edge {
    std::string first;
    std::string second;
    std::optional<double> weight;
    friend bool operator==(const Edge&, const Edge&) = default;
};

struct TypedInput {
    using Number = double;  // the value in SI units
    using Integer = std::int64_t;
    using Text = std::string;  // also the value of a choice input
    struct Boolean {
        bool value;
        friend bool operator==(const Boolean&, const Boolean&) = default;
    };
    using Vector = std::vector<double>;
    using Matrix = std::vector<std::vector<double>>;
    using Edges = std::vector<Edge>;

    // The alternatives in the engine's order: Number, Integer, Text, Boolean, Vector, Matrix, Edges.
    std::variant<Number, Integer, Text, Boolean, Vector, Matrix, Edges> v;

    // A Number as it was typed: the decimal its text wrote and the unit it was read in, for a procedure
    // whose answer lies in digits the SI double rounds away (a phase of many turns); typed_si_value forms
    // the exact value from them only where one asks. The decimal is held as digits times a power of ten
    // where its significant digits fit 64 bits, and a plain number's quotient of two such decimals as
    // both, so binding one costs no allocation; otherwise (more digits) as its exact number. Nothing for
    // a value given as a double.
    struct Typed {
        enum class Form : std::uint8_t { None, Decimal, Quotient, Exact };
        Form form = Form::None;
        bool negative = false;
        std::int32_t exponent = 0;
        std::uint64_t digits = 0;
        std::int32_t divisor_exponent = 0;  // Form::Quotient: the divisor's decimal
        std::uint64_t divisor_digits = 0;
        std::optional<mpq_class> exact{};  // Form::Exact only
        std::string unit{};                 // empty: no unit
        // A speed next to c whose double drops the digits its distance from c lies in: held as its exact
        // SI value (Form::Exact, no unit), which the procedure gets as a Fraction.
        bool exact_speed = false;
        friend bool operator==(const Typed&, const Typed&) = default;
    };
    Typed typed{};

    friend bool operator==(const TypedInput&, const TypedInput&) = default;
};

}  // namespace vorn
