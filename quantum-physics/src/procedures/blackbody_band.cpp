// The fraction of a blackbody's emission between two wavelengths: the fraction below a wavelength is
// (15/pi^4) times the tail of the Planck integral beyond x = hc/(lambda k T), summed as exponentials for
// x >= 1 and as a power series over the exact Bernoulli numbers below.

#include "numeric/pymath.h"
#include "procedures/blackbody.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr std::int64_t kLastBernoulli = 60;

PyValue integer(std::int64_t n) { return PyValue::integer(n); }

// The tail by sum_k e^(-kx) (x^3/k + 3x^2/k^2 + 6x/k^3 + 6/k^4), from x >= 1 on. Past x of about 745
// every term is 0.0, so the stop test never holds and all 2001 terms are summed to 0.0.
Result<PyValue> exponential_tail(const PyValue& x) {
    PyValue total = PyValue::floating(0.0);
    PyValue k = integer(1);
    for (;;) {
        const PyValue decay = TRY(call_math_function("exp", TRY(op_mul(TRY(op_neg(k)), x))));
        PyValue sum = TRY(op_div(TRY(op_pow(x, integer(3))), k));
        sum = TRY(op_add(sum, TRY(op_div(TRY(op_mul(TRY(op_mul(integer(3), x)), x)), TRY(op_pow(k, integer(2)))))));
        sum = TRY(op_add(sum, TRY(op_div(TRY(op_mul(integer(6), x)), TRY(op_pow(k, integer(3)))))));
        sum = TRY(op_add(sum, TRY(op_div(integer(6), TRY(op_pow(k, integer(4)))))));
        const PyValue term = TRY(op_mul(decay, sum));
        total = TRY(op_iadd(total, term));
        if (TRY(op_lt(term, TRY(op_mul(PyValue::floating(1e-18), total))))) return total;
        if (TRY(op_lt(integer(2000), k))) return total;
        k = TRY(op_iadd(k, integer(1)));
    }
}

// The tail as pi^4/15 minus sum_n B_n x^(n+3)/(n! (n + 3)): every entry of the table is visited, the
// zero ones skipped; for x < 1 the terms fall off like (x/2 pi)^n, far below a double long before n = 60.
Result<PyValue> bernoulli_tail(const PyValue& x) {
    const ValueVec numbers = TRY(value_iterate(TRY(get_bernoulli_numbers())));
    PyValue total = PyValue::floating(0.0);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const PyValue& B = numbers[i];
        if (!value_truthy(B)) continue;
        const PyValue n = integer(static_cast<std::int64_t>(i));
        // float(B) and the division by the exact n! (n + 3) both round to nearest.
        const PyValue numerator = TRY(op_mul(TRY(builtin_float(B)), TRY(op_pow(x, TRY(op_add(n, integer(3)))))));
        const PyValue denominator = TRY(op_mul(TRY(builtin_factorial(n)), TRY(op_add(n, integer(3)))));
        total = TRY(op_iadd(total, TRY(op_div(numerator, denominator))));
    }
    return op_sub(TRY(const_pi4_over_15()), total);
}

// x = hc/((lambda k_B) T), the constants read afresh for each wavelength.
Result<PyValue> planck_exponent(const PyValue& lam, const PyValue& T) {
    const PyValue hc = TRY(op_mul(TRY(const_h()), TRY(const_c())));
    return op_div(hc, TRY(op_mul(TRY(op_mul(lam, TRY(const_k_b()))), T)));
}

}  // namespace

// One unit in the last place below the double nearest to pi^4/15: the fractions are defined with it.
Result<PyValue> init_const_pi4_over_15() { return PyValue::floating(6.493939402266828); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_pi4_over_15, init_const_pi4_over_15)

Result<PyValue> init_bernoulli_numbers() {
    const PyValue one = TRY(builtin_fraction(integer(1)));
    PyValue B = make_list({one});
    for (std::int64_t m = 1; m <= kLastBernoulli; ++m) {
        const PyValue mv = integer(m);
        ValueVec products;
        products.reserve(static_cast<std::size_t>(m));
        for (std::int64_t k = 0; k < m; ++k) {
            const PyValue kv = integer(k);
            products.push_back(TRY(op_mul(TRY(builtin_comb(TRY(op_add(mv, integer(1))), kv)), TRY(get_item(B, kv)))));
        }
        const PyValue S = TRY(builtin_sum(make_list(std::move(products))));
        const PyValue next = TRY(op_div(TRY(op_neg(S)), TRY(op_add(mv, integer(1)))));
        const PyValue args[] = {next};
        TRY(call_method(B, "append", args));
    }
    return B;
}

QUANTUM_PHYSICS_CONSTANT_CELL(get_bernoulli_numbers, init_bernoulli_numbers)

Result<PyValue> planck_tail_integral(PyValue x) {
    // x = 1 itself takes the exponential series; a NaN x the Bernoulli one.
    if (TRY(op_le(integer(1), x))) return exponential_tail(x);
    return bernoulli_tail(x);
}

Result<PyValue> compute_blackbody_band_fraction(PyValue lam1, PyValue lam2, PyValue T) {
    // not (0 < lam1 < lam2) or T <= 0: lam2 is compared only after 0 < lam1 holds, T only after both.
    bool ordered = TRY(op_lt(integer(0), lam1));
    if (ordered) ordered = TRY(op_lt(lam1, lam2));
    if (!ordered || TRY(op_le(T, integer(0)))) return value_error("need 0 < lambda1 < lambda2 and T > 0");
    const PyValue x1 = TRY(planck_exponent(lam1, T));
    const PyValue x2 = TRY(planck_exponent(lam2, T));
    const PyValue I1 = TRY(planck_tail_integral(x1));
    const PyValue I2 = TRY(planck_tail_integral(x2));
    // Nothing is clamped to [0, 1]: the fractions are returned as the series give them.
    const PyValue F_band = TRY(op_div(TRY(op_sub(I2, I1)), TRY(const_pi4_over_15())));
    const PyValue F_below_lam1 = TRY(op_div(I1, TRY(const_pi4_over_15())));
    const PyValue F_below_lam2 = TRY(op_div(I2, TRY(const_pi4_over_15())));
    const PyValue M_band = TRY(op_mul(TRY(op_mul(F_band, TRY(const_sigma()))), TRY(op_pow(T, integer(4)))));
    return finish_outputs(make_dict({{str("F_band"), F_band},
                                     {str("F_below_lam1"), F_below_lam1},
                                     {str("F_below_lam2"), F_below_lam2},
                                     {str("M_band"), M_band}}));
}

}  // namespace quantum_physics
