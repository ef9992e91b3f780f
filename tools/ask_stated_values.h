// A value a reading placed, held to the value a test row gives for its input, as the engine reads both:
// the same SI quantity in the same dimension, the same whole number or list, or the same name. Shared
// by the tests that hold readings to questions whose values they know and by the tool that scores the
// reader on a corpus of questions, which allows a looser relative tolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/coerce.h"
#include "engine/engine.h"
#include "engine/units.h"
#include "lib.h"

namespace ask_stated_values {

// A quantity as the engine computes with it: its SI value and the dimension of its unit.
struct SiValue {
    double si;
    vorn::Dimension dim;
};

// The tests' tolerance: the reader's own agreement of two numbers.
inline constexpr double kReaderAgreement = 1e-9;

// Both finite and within a relative `tolerance` of each other.
inline bool agree(double a, double b, double tolerance = kReaderAgreement) {
    return std::isfinite(a) && std::isfinite(b) &&
           std::abs(a - b) <= tolerance * std::max({std::abs(a), std::abs(b), 1e-300});
}

inline bool same_quantity(const SiValue& a, const SiValue& b, double tolerance = kReaderAgreement) {
    return a.dim == b.dim && agree(a.si, b.si, tolerance);
}

inline std::string_view type_of(const vorn::InputSpec& spec) {
    return spec.type.empty() ? std::string_view("number") : std::string_view(spec.type);
}

inline const vorn::KindSpec* kind_of(const vorn::InputSpec& spec) {
    return type_of(spec) == "number" ? quantum_physics::model_registry().find_kind(spec.kind) : nullptr;
}

// A quantity as a test row writes it, "4.2e-5 kg", "50 %" or "3/2": the engine's number and the unit after
// it, in SI, with the unit's offset unless the input's kind is a difference; a bare number or fraction is
// dimensionless. The row's own texts are read so, not as an input reads them: "50 %" is a fraction even
// where the engine takes only a plain number.
inline std::optional<SiValue> as_written(const std::string& text, const vorn::KindSpec* kind) {
    using namespace vorn;
    if (const auto plain = read_plain_number(InputValue::text(text))) return SiValue{*plain, {}};
    const auto q = read_quantity(InputValue::text(text), "");
    if (!q) return std::nullopt;
    if (q->unit.empty()) return SiValue{q->number, {}};
    const auto unit = parse_unit(q->unit);
    if (!unit) return std::nullopt;
    return SiValue{q->number * unit->scale + (kind != nullptr && kind->difference ? 0.0 : unit->offset), unit->dim};
}

// A value written with a unit for a plain-number input whose meaning names the unit its number is in
// ("projectile mass (u)", "momentum in GeV/c"): the number in that unit, where the unit written is the
// one named, however spelled, a power of ten away, or another unit of its dimension; none for any other.
inline std::optional<double> in_named_unit(const vorn::InputSpec& spec, const std::string& text) {
    using namespace vorn;
    if (spec.unit.empty() || type_of(spec) != "number" || kind_of(spec) != nullptr) return std::nullopt;
    const InputValue value = InputValue::text(text);
    const auto q = read_quantity(value, "");
    if (!q || q->unit.empty()) return std::nullopt;
    const NumberInNamedUnit read = number_in_named_unit(q->number_text, q->unit, spec.unit);
    if (read.fit == NamedUnitFit::same || read.fit == NamedUnitFit::scaled) return read_plain_number(InputValue::text(read.number));
    const auto written = parse_unit(q->unit);
    const auto named = parse_unit(spec.unit);
    if (!written || !named || written->dim != named->dim || named->scale == 0) return std::nullopt;
    return q->number * written->scale / named->scale;
}

// A value as the engine reads it for its input: the SI quantity of a number (in its kind's dimension),
// a whole number or the items of a list (dimensionless); none when the engine refuses it. The input's
// bounds are left out: a value out of range is still a value to compare.
inline std::optional<std::vector<SiValue>> engine_reading(const vorn::InputSpec& spec, const vorn::InputValue& value) {
    using namespace vorn;
    if (type_of(spec) == "number") {
        const KindSpec* kind = kind_of(spec);
        const auto q = read_quantity_input(ComputeInput{spec.symbol, value}, kind);
        if (!q) return std::nullopt;
        return std::vector<SiValue>{{q->si, kind != nullptr ? kind->dim : Dimension{}}};
    }
    InputSpec unbounded = spec;
    // Each reset on its own: g++ 12 takes a chained assignment of empty optionals for a read of their values.
    unbounded.min.reset();
    unbounded.max.reset();
    unbounded.min_length.reset();
    unbounded.max_length.reset();
    const auto typed = coerce_input(unbounded, value);
    if (!typed) return std::nullopt;
    if (const auto* n = std::get_if<TypedInput::Integer>(&typed->v)) return std::vector<SiValue>{{static_cast<double>(*n), {}}};
    if (const auto* items = std::get_if<TypedInput::Vector>(&typed->v)) {
        std::vector<SiValue> out;
        for (double x : *items) out.push_back({x, {}});
        return out;
    }
    return std::nullopt;
}

// Why a value placed on an input is not the value a row gives for it as text; none when they agree.
inline std::optional<std::string> differs_from(const vorn::InputSpec& spec, const vorn::InputValue& placed,
                                               const std::string& want, double tolerance = kReaderAgreement) {
    using namespace vorn;
    const std::string_view type = type_of(spec);
    if (type == "choice" || type == "text") {
        const auto* text = std::get_if<InputValue::Text>(&placed.v);
        if (text != nullptr && *text == want) return std::nullopt;
        return "the question states " + want;
    }
    const auto got = engine_reading(spec, placed);
    if (!got) return "the engine cannot read it; the question states " + want;
    auto expected = engine_reading(spec, InputValue::text(want));
    if (!expected)
        if (const auto n = in_named_unit(spec, want)) expected = std::vector<SiValue>{{*n, {}}};
    if (!expected)
        if (const auto q = as_written(want, kind_of(spec))) expected = std::vector<SiValue>{*q};
    if (!expected) return "the row's value " + want + " does not read";
    if (got->size() == expected->size() &&
        std::ranges::equal(*got, *expected,
                           [&](const SiValue& a, const SiValue& b) { return same_quantity(a, b, tolerance); }))
        return std::nullopt;
    return "the question states " + want;
}

}  // namespace ask_stated_values
