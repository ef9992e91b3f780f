// The Lorentz-factor helpers.

#include "procedures/relativity.h"

#include <optional>
#include <utility>

#include "numeric/pymath.h"
#include "runtime/num.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

static_assert(kSpeedOfLight % 2 == 0, "c/2 is a whole number of metres per second");

// The runtime's Fraction operations the exact road stands for: the quotient by c, its absolute value,
// the difference from 1 and the comparison with 0.
constexpr std::uint64_t kExactRatioSteps = 4;

// beta and the gap of a speed given as a Fraction, each exact until its one rounding, and the sign of the
// exact gap (positive below c, 0 at c). Worked on the rational itself: the runtime's operations would
// copy its big parts at every step.
Result<std::pair<Beta, int>> exact_speed_over_c(const mpq_class& v) {
    TRY(budget_steps(kExactRatioSteps));
    const mpq_class beta = v / mpq_class(kSpeedOfLight);
    const mpq_class gap = 1 - abs(beta);
    return std::pair{Beta{PyValue::floating(rational_to_double(beta)), PyValue::floating(rational_to_double(gap))},
                     sgn(gap)};
}

// beta and the gap of a Float or an Int speed v of the given magnitude |v|. A Float divided by the Int c
// is the same quotient as by the Float c.
Result<Beta> double_speed_over_c(const PyValue& v, const PyValue& magnitude) {
    const PyValue c = PyValue::integer(kSpeedOfLight);
    const PyValue beta = TRY(op_div(v, c));
    // Below c/2 the gap is above 1/2, and 1 - |beta| holds it as well as beta holds the speed. From c/2
    // up, c - |v| is exact, while 1 - |beta| would keep only what the rounding of beta left of the gap.
    if (TRY(op_lt(magnitude, PyValue::integer(kSpeedOfLight / 2))))
        return Beta{beta, TRY(op_sub(PyValue::floating(1.0), TRY(builtin_abs(beta))))};
    return Beta{beta, TRY(op_div(TRY(op_sub(c, magnitude)), c))};
}

}  // namespace

Result<std::optional<Beta>> beta_up_to_c(const PyValue& v, bool light_too) {
    if (v.is(Kind::Fraction)) {
        // Compared with c exactly: a speed just below c passes although its double is c.
        auto [exact, gap_sign] = TRY(exact_speed_over_c(v.as_fraction()));
        if (gap_sign < 0 || (gap_sign == 0 && !light_too)) return std::nullopt;
        return std::move(exact);
    }
    // math.isfinite(v) and abs(v) < c (or <= c): abs and the comparison only for a finite v.
    if (!TRY(is_finite(v))) return std::nullopt;
    const PyValue magnitude = TRY(builtin_abs(v)), c = PyValue::integer(kSpeedOfLight);
    if (!TRY(light_too ? op_le(magnitude, c) : op_lt(magnitude, c))) return std::nullopt;
    return TRY(double_speed_over_c(v, magnitude));
}

Result<Beta> beta_from_speed(const PyValue& v) {
    auto b = TRY(beta_up_to_c(v, false));
    if (!b) return value_error(kSpeedOfLightMessage);
    if (!TRY(is_normal(b->gap))) return value_error(kSpeedTooCloseMessage);
    return std::move(*b);
}

Result<Beta> beta_from_magnitude(const PyValue& v) {
    // v < 0; a Fraction's sign read off the rational, the comparison's step paid.
    bool negative = false;
    if (v.is(Kind::Fraction)) {
        TRY(budget_steps(1));
        negative = sgn(v.as_fraction()) < 0;
    } else {
        negative = TRY(op_lt(v, PyValue::integer(0)));
    }
    if (negative) return value_error(kSpeedMagnitudeMessage);
    return beta_from_speed(v);
}

Result<PyValue> inverse_gamma_from_beta(const Beta& b) {
    const PyValue sum = TRY(op_add(PyValue::floating(1.0), TRY(builtin_abs(b.value))));
    return call_math_function("sqrt", TRY(op_mul(b.gap, sum)));
}

Result<PyValue> gamma_from_beta(const Beta& b) {
    return op_div(PyValue::floating(1.0), TRY(inverse_gamma_from_beta(b)));
}

Result<PyValue> gamma_minus_one_from_beta(const Beta& b) {
    const PyValue s = TRY(inverse_gamma_from_beta(b));
    const PyValue b2 = TRY(op_mul(b.value, b.value));
    const PyValue one_plus_s = TRY(op_add(PyValue::floating(1.0), s));
    return op_div(b2, TRY(op_mul(s, one_plus_s)));
}

Result<PyValue> gamma_minus_one_times(const Beta& b, const PyValue& x) {
    const PyValue g = TRY(gamma_minus_one_from_beta(b));
    const PyValue product = TRY(op_mul(g, x));
    if (!TRY(is_finite(product)) || (TRY(is_normal(g)) && TRY(is_normal(product)))) return product;
    const PyValue s = TRY(inverse_gamma_from_beta(b));
    const PyValue beta_x = TRY(op_mul(b.value, x));
    return op_div(TRY(op_mul(b.value, beta_x)), TRY(op_mul(s, TRY(op_add(PyValue::floating(1.0), s)))));
}

Result<double> gamma_minus_one_times_size(const Beta& b, const PyValue& x) {
    const PyValue s = TRY(inverse_gamma_from_beta(b));
    return 2 * TRY(log10_size(b.value)) + TRY(log10_size(x)) -
           TRY(log10_size(TRY(op_mul(s, TRY(op_add(PyValue::floating(1.0), s))))));
}

}  // namespace quantum_physics
