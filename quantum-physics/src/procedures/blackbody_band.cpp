// The fraction of a blackbody's emission between two wavelengths: the fraction below a wavelength is
// (15/pi^4) times the tail of the Planck integral beyond x = hc/(lambda k T), summed as exponentials for
// x >= 1 and as a power series over the exact Bernoulli numbers below. The band is integrated on its own
// where it spans at most 2 in x (the hot limit, and narrow bands), else it is the difference of the tails.

#include <cmath>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "numeric/pymath.h"
#include "procedures/blackbody.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr std::int64_t kLastBernoulli = 60;

PyValue integer(std::int64_t n) { return PyValue::integer(n); }

// The tail by sum_k e^(-kx) (x^3/k + 3x^2/k^2 + 6x/k^3 + 6/k^4), from x >= 1 on. Past x of about 760
// every term is 0.0, so the stop test never holds and all 2001 terms are summed to 0.0.
//
// Every operand is a double or a whole k below 2^53 (k^4 too), so each runtime operation of the series
// is one IEEE operation on doubles and is done as one here, with its budget steps counted in bulk: the
// sums are those of the runtime, bit for bit, at a fraction of its cost over 2001 terms.
Result<PyValue> exponential_tail(double x) {
    // x ** 3 is the same in every term; the first term meets its Overflow after its first product.
    const Result<PyValue> x_cubed = float_pow(x, 3.0);
    double total = 0.0;
    for (std::int64_t k = 1;; ++k) {
        TRY(budget_steps(1));  // (-k) * x
        const double decay = std::exp(static_cast<double>(-k) * x);
        if (!x_cubed) return std::unexpected(x_cubed.error());
        const double x3 = x_cubed->as_float();
        const double k1 = static_cast<double>(k), k2 = static_cast<double>(k * k);
        const double k3 = static_cast<double>(k * k * k), k4 = static_cast<double>(k * k * k * k);
        // The four quotients and their three sums, the product with the exponential, total +=, and the
        // product and comparison of the stop test.
        TRY(budget_steps(14));
        const double sum = ((x3 / k1 + ((3.0 * x) * x) / k2) + (6.0 * x) / k3) + 6.0 / k4;
        // Where e^(-kx) has left the normal doubles (x above about 708 for the first term) the product
        // would keep only the digits of that subnormal exponential: the sum enters through the exponent.
        double term;
        if (std::isnormal(decay)) {
            term = decay * sum;
        } else {
            TRY(budget_steps(1));  // log(sum) - k x
            term = std::exp(std::log(sum) - static_cast<double>(k) * x);
        }
        total += term;
        if (term < 1e-18 * total) break;
        TRY(budget_steps(1));
        if (2000 < k) break;
        TRY(budget_steps(1));  // k += 1
    }
    return PyValue::floating(total);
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

// The 16-point Gauss-Legendre rule on [-1, 1], its abscissas in (0, 1) and their weights (each the nearest
// double), which integrates the band's t^3/(e^t - 1) over any stretch of t up to 2 long to the last digit:
// the integrand's poles at t = +-2 pi i lie far outside so short a stretch.
constexpr double kGaussNodes[] = {0.09501250983763744, 0.2816035507792589, 0.45801677765722737,
                                  0.6178762444026438,  0.755404408355003,  0.8656312023878318,
                                  0.9445750230732326,  0.9894009349916499};
constexpr double kGaussWeights[] = {0.1894506104550685,  0.18260341504492358, 0.16915651939500254,
                                    0.14959598881657674, 0.12462897125553388, 0.09515851168249279,
                                    0.062253523938647894, 0.027152459411754096};

// A band at most this wide in x is integrated on its own; a wider one is a difference of the two tails,
// which then keeps a few units of 1e-16 short of every digit (the lower tail at most 30 times the band).
constexpr double kWidestQuadratureBand = 2.0;

// t^3/(e^t - 1) where neither a power nor the exponential leaves the doubles first: t^2 (t/(e^t - 1)) near
// 0, where t^3 would underflow, and (t^3 e^(-t/2)) e^(-t/2) far out, where e^t overflows.
double planck_integrand(double t) {
    if (t < 700.0) return t * t * (t / std::expm1(t));
    const double half = std::exp(-0.5 * t);
    return t * t * t * half * half;
}

// The integral of t^3/(e^t - 1) from x to x + width, by the rule above: in the hot limit the two fractions
// below the band both lie near 1 and keep none of its digits in their difference, and across a narrow
// band the two tails nearly cancel wherever it lies.
Result<double> band_by_quadrature(double x, double width) {
    // Per node its place, the integrand's six operations and the weighted sum's two.
    TRY(budget_steps(16 * 10 + 3));
    const double half = 0.5 * width, middle = x + half;
    double sum = 0.0;
    for (std::size_t i = 0; i < std::size(kGaussNodes); ++i) {
        const double offset = half * kGaussNodes[i];
        sum += kGaussWeights[i] * (planck_integrand(middle - offset) + planck_integrand(middle + offset));
    }
    return half * sum;
}

// Planck's exponent x = hc/(lam k_B T), or nothing where lam T is below 1e-104 m K: x is then above
// 1.4e102, far past x = 745 where every term of the series, and so the tail, is 0.0; further down the
// series' x^3 and then lam k_B T itself would leave the doubles. With T at most 1e77 K, lam k_B T is a
// normal double wherever lam T is at least the bound.
Result<std::optional<PyValue>> exponent_within_doubles(const PyValue& lam, const PyValue& T) {
    if (TRY(op_lt(TRY(op_mul(lam, T)), PyValue::floating(1e-104)))) return std::nullopt;
    return TRY(planck_exponent(lam, T));
}

// log10 of the fraction below lam where its tail (15/pi^4) e^-x (x^3 + 3x^2 + 6x + 6) has left the normal
// doubles, x = hc/(lam k_B T) far above 1, from the logarithms of the inputs: x itself may be beyond the
// doubles (a size of -inf).
Result<double> cold_fraction_size(const PyValue& lam, const PyValue& T) {
    const PyValue hc_over_k = TRY(op_div(TRY(op_mul(TRY(const_h()), TRY(const_c()))), TRY(const_k_b())));
    const double x = std::pow(10.0, TRY(log10_size(hc_over_k)) - TRY(log10_size(lam)) - TRY(log10_size(T)));
    if (std::isinf(x)) return -x;
    // x^3 + 3x^2 + 6x + 6 as x^3 (1 + 3/x + 6/x^2 + 6/x^3), whose cube may be beyond the doubles.
    const double poly = 3 * std::log10(x) + std::log10(1 + (3 + (6 + 6 / x) / x) / x);
    return -x / std::log(10.0) + poly - std::log10(6.493939402266828);
}

// log10 of the band's fraction where it has left the normal doubles: on the cold side the fraction below
// lam2 less the far smaller one below lam1; on the hot side, x2 < x1 < 1, (15/pi^4)(x1^3 - x2^3)/3.
Result<double> small_band_size(const PyValue& lam1, const PyValue& lam2, const PyValue& T, double size1,
                               double size2) {
    const double ratio = TRY(value_to_f64(TRY(op_div(lam1, lam2))));
    if (std::isinf(size2)) return size2;
    if (size2 < kLog10SmallestNormal) return size2 + std::log10(-std::expm1((size1 - size2) * std::log(10.0)));
    const PyValue hc_over_k = TRY(op_div(TRY(op_mul(TRY(const_h()), TRY(const_c()))), TRY(const_k_b())));
    const double log10_x1 = TRY(log10_size(hc_over_k)) - TRY(log10_size(lam1)) - TRY(log10_size(T));
    return std::log10(5 / 6.493939402266828 / 15) + 3 * log10_x1 + std::log10(1 - ratio * ratio * ratio);
}

// The band's integral from x2 up to x1: over its own width where that is at most 2, else the difference of
// the tails I2 - I1. The width x1 - x2 = x1 (lam2 - lam1)/lam2 is formed from the wavelengths, whose
// difference is exact where they are close, not from the two rounded exponents.
Result<PyValue> band_integral(const PyValue& lam1, const PyValue& lam2, const std::optional<PyValue>& x1,
                              const std::optional<PyValue>& x2, const PyValue& I1, const PyValue& I2) {
    if (x1 && x2) {
        const PyValue width = TRY(op_mul(*x1, TRY(op_div(TRY(op_sub(lam2, lam1)), lam2))));
        if (TRY(op_le(width, PyValue::floating(kWidestQuadratureBand))))
            return PyValue::floating(TRY(band_by_quadrature(TRY(value_to_f64(*x2)), TRY(value_to_f64(width)))));
    }
    return op_sub(I2, I1);
}

}  // namespace

// One unit in the last place below the double nearest to pi^4/15: the fractions are defined with it.
Result<PyValue> init_const_pi4_over_15() { return PyValue::floating(6.493939402266828); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_pi4_over_15, init_const_pi4_over_15)

// B_m = -(sum over k < m of comb(m + 1, k) B_k)/(m + 1), exactly. The sum is formed on integers over
// the common denominator L of B_0 ... B_(m-1) (by von Staudt-Clausen a product of primes below 60, so
// small), with the binomials of row m + 1 built term by term: the same Fractions as the runtime's
// Fraction sum at a fraction of its cost. The runtime operations the recurrence stands for are counted:
// per m, m additions m + 1 and m products inside the sum, m additions of the sum, and the m + 1 and the
// division at the end.
Result<PyValue> init_bernoulli_numbers() {
    std::vector<mpq_class> B{mpq_class(1)};
    B.reserve(kLastBernoulli + 1);
    mpz_class L = 1, sum, binomial, scaled;
    for (std::int64_t m = 1; m <= kLastBernoulli; ++m) {
        TRY(budget_steps(static_cast<std::uint64_t>(3 * m + 2)));
        mpz_lcm(L.get_mpz_t(), L.get_mpz_t(), B.back().get_den_mpz_t());
        sum = 0;
        binomial = 1;  // comb(m + 1, 0)
        for (std::int64_t k = 0; k < m; ++k) {
            mpz_divexact(scaled.get_mpz_t(), L.get_mpz_t(), B[k].get_den_mpz_t());
            scaled *= B[k].get_num();
            mpz_addmul(sum.get_mpz_t(), binomial.get_mpz_t(), scaled.get_mpz_t());
            binomial *= m + 1 - k;
            mpz_divexact_ui(binomial.get_mpz_t(), binomial.get_mpz_t(), static_cast<unsigned long>(k + 1));
        }
        mpq_class next(-sum, L * (m + 1));
        next.canonicalize();
        B.push_back(std::move(next));
    }
    ValueVec items;
    items.reserve(B.size());
    for (mpq_class& b : B) items.push_back(make_fraction(std::move(b)));
    return make_list(std::move(items));
}

QUANTUM_PHYSICS_CONSTANT_CELL(get_bernoulli_numbers, init_bernoulli_numbers)

Result<PyValue> planck_tail_integral(PyValue x) {
    // x = 1 itself takes the exponential series; a NaN x the Bernoulli one.
    if (TRY(op_le(integer(1), x))) return exponential_tail(TRY(value_to_f64(TRY(builtin_float(x)))));
    return bernoulli_tail(x);
}

Result<PyValue> compute_blackbody_band_fraction(RunContext& run, PyValue lam1, PyValue lam2, PyValue T) {
    // not (0 < lam1 < lam2) or T <= 0: lam2 is compared only after 0 < lam1 holds, T only after both.
    bool ordered = TRY(op_lt(integer(0), lam1));
    if (ordered) ordered = TRY(op_lt(lam1, lam2));
    if (!ordered || TRY(op_le(T, integer(0)))) return value_error("need 0 < lambda1 < lambda2 and T > 0");
    // T^4 leaves the doubles from about 1.16e77 K. Tested before the exponents: the test of lam T that
    // keeps lam k_B T within the doubles holds only up to this T.
    if (TRY(op_lt(PyValue::floating(1e77), T))) return value_error("need T <= 1e77 K");
    const std::optional<PyValue> x1 = TRY(exponent_within_doubles(lam1, T));
    const std::optional<PyValue> x2 = TRY(exponent_within_doubles(lam2, T));
    const PyValue I1 = x1 ? TRY(planck_tail_integral(*x1)) : PyValue::floating(0.0);
    const PyValue I2 = x2 ? TRY(planck_tail_integral(*x2)) : PyValue::floating(0.0);
    // Nothing is clamped to [0, 1]: the fractions are returned as the series give them.
    const PyValue F_band = TRY(op_div(TRY(band_integral(lam1, lam2, x1, x2, I1, I2)), TRY(const_pi4_over_15())));
    const PyValue F_below_lam1 = TRY(op_div(I1, TRY(const_pi4_over_15())));
    const PyValue F_below_lam2 = TRY(op_div(I2, TRY(const_pi4_over_15())));
    const PyValue F_sigma = TRY(op_mul(F_band, TRY(const_sigma())));
    const PyValue M_band = TRY(op_mul(F_sigma, TRY(op_pow(T, integer(4)))));
    // No fraction is 0 at a positive temperature: one that has left the normal doubles (far on the cold
    // side of the peak) is shown as 0 for its size, and the band's refuses the answer.
    PyValue shown[] = {F_band, F_below_lam1, F_below_lam2, M_band};
    if (TRY(below_normal(F_below_lam1)) || TRY(below_normal(F_below_lam2)) || TRY(below_normal(F_band)) ||
        TRY(below_normal(M_band))) {
        const double size1 = TRY(below_normal(F_below_lam1)) ? TRY(cold_fraction_size(lam1, T)) : TRY(log10_size(F_below_lam1));
        const double size2 = TRY(below_normal(F_below_lam2)) ? TRY(cold_fraction_size(lam2, T)) : TRY(log10_size(F_below_lam2));
        const std::string_view hotter1 = "give a longer lam1 or a higher temperature";
        const std::string_view hotter2 = "give a longer lam2 or a higher temperature";
        if (TRY(below_normal(F_below_lam1)))
            shown[1] = TRY(shown_as_zero(run, "F_below_lam1", "the fraction below lam1", size1, hotter1));
        if (TRY(below_normal(F_below_lam2)))
            shown[2] = TRY(shown_as_zero(run, "F_below_lam2", "the fraction below lam2", size2, hotter2));
        const double band_size = TRY(below_normal(F_band)) ? TRY(small_band_size(lam1, lam2, T, size1, size2))
                                                           : TRY(log10_size(F_band));
        // On the hot side (the fraction below lam2 ordinary) the band lies far out on the long-wave tail,
        // where it grows as x1^3 (1 - (lam1/lam2)^3): a shorter lam1 or a lower temperature raises it, and
        // neither a longer lam2 nor a higher temperature would.
        const std::string_view cooler = "give a shorter lam1 or a lower temperature";
        const bool cold_side = size2 < kLog10SmallestNormal;
        // Only a band whose true size lies below the normal doubles: the series give the rest.
        if (TRY(below_normal(F_band)) && band_size < kLog10SmallestNormal)
            shown[0] = TRY(
                shown_as_zero(run, "F_band", "the band's fraction F_band", band_size, cold_side ? hotter2 : cooler));
        if (TRY(below_normal(M_band)) && TRY(is_normal(F_band)))
            shown[3] = TRY(shown_as_zero(run, "M_band", "the band's exitance M_band in W/m^2",
                                         band_size + TRY(log10_size(TRY(const_sigma()))) + 4 * TRY(log10_size(T)),
                                         "give a higher temperature"));
    }
    return finish_outputs(make_dict({{str("F_band"), shown[0]},
                                     {str("F_below_lam1"), shown[1]},
                                     {str("F_below_lam2"), shown[2]},
                                     {str("M_band"), shown[3]}}));
}

}  // namespace quantum_physics
