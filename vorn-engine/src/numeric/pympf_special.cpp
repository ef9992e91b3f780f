// Special functions of the mpmath module: zeta by Euler-Maclaurin summation in doubles, the
// exponential integral E1 in big floats, Bessel functions of integer order, and the Legendre and
// Chebyshev polynomials computed exactly.
#include <cmath>
#include <string>

#include "numeric/pympf.h"
#include "numeric/pympf_module.h"
#include "runtime/num.h"

namespace vorn {

// ---- zeta ---------------------------------------------------------------------------------------------

namespace {

// B_2m / (2m)! for m = 1 .. 10. The third and seventh are one unit off the nearest doubles; these
// are the values the sums were tuned with.
constexpr double kBernoulliTerms[10] = {
    0.08333333333333333,    -0.001388888888888889,  3.3068783068783064e-05, -8.267195767195768e-07,
    2.08767569878681e-08,   -5.284190138687493e-10, 1.338253653068468e-11,  -3.3896802963225827e-13,
    8.586062056277845e-15,  -2.174868698558062e-16,
};

}  // namespace

Result<double> mpmath_zeta(double s) {
    if (s == 1.0) return value_error("zeta(1) is a pole");
    if (s <= 1.0) return unsupported("mpmath.zeta for s <= 1");
    if (s > 60.0) return std::pow(3.0, -s) + (std::pow(2.0, -s) + 1.0);
    double sum = 0.0;
    for (int k = 11; k >= 1; --k) sum = std::pow(static_cast<double>(k), -s) + sum;
    const double a = std::pow(12.0, 1 - s);
    const double b = std::pow(12.0, -s) * 0.5;
    const double c = std::pow(12.0, -1 - s);
    double r = ((b + a / (s - 1)) + sum) + (kBernoulliTerms[0] * s) * c;
    double prod = ((s + 2) - 1) * (s + 2) * s;
    double d = c / 144;
    r = (kBernoulliTerms[1] * prod) * d + r;
    for (int m = 3, j = 4; m <= 10; ++m, j += 2) {
        prod = ((s + j) - 1) * (s + j) * prod;
        d = d / 144;
        r = (kBernoulliTerms[m - 1] * prod) * d + r;
    }
    return r;
}

// ---- e1 -------------------------------------------------------------------------------------------------

namespace {

constexpr int kE1MaxTerms = 100000;
constexpr std::uint64_t kE1MaxBits = 300;
constexpr const char* kEulerGamma =
    "0.5772156649015328606065120900824024310421593359399235988057672348848677267776646709369470632917467495";

// E1(x) = -gamma - ln x - sum (-x)^k / (k k!), for 0 < x < 20.
Result<BigFloat> e1_series(mpfr_srcptr x, double d, mpfr_prec_t w) {
    const BigFloat g = mpf_from_decimal_text(kEulerGamma, static_cast<std::uint64_t>(w));
    return with_mpmath_constants([&](MpmathConstants&) -> Result<BigFloat> {
        TempFloat term(w), t(w), lnx(w);
        BigFloat sum(w);
        mpfr_set_ui(term.get(), 1, MPFR_RNDN);
        mpfr_set_zero(sum.get(), 1);
        const double eps = std::ldexp(1.0, -static_cast<int>(w) - 4);
        for (long k = 1;; ++k) {
            mpfr_mul(term.get(), term.get(), x, MPFR_RNDN);
            mpfr_neg(term.get(), term.get(), MPFR_RNDN);
            mpfr_div_ui(term.get(), term.get(), static_cast<unsigned long>(k), MPFR_RNDN);
            mpfr_div_ui(t.get(), term.get(), static_cast<unsigned long>(k), MPFR_RNDN);
            mpfr_add(sum.get(), sum.get(), t.get(), MPFR_RNDN);
            if (static_cast<double>(k) > d &&
                (mpfr_zero_p(t.get()) || std::fabs(mpf_to_f64(t.get())) <= std::fabs(mpf_to_f64(sum.get())) * eps))
                break;
            if (k == kE1MaxTerms) return unsupported("mpmath.e1 series did not converge");
        }
        BigFloat r(w);
        mpfr_neg(r.get(), g.get(), MPFR_RNDN);
        mpfr_log(lnx.get(), x, MPFR_RNDN);
        mpfr_sub(r.get(), r.get(), lnx.get(), MPFR_RNDN);
        mpfr_sub(r.get(), r.get(), sum.get(), MPFR_RNDN);
        return r;
    });
}

// E1(x) = e^-x / (x + 1 - 1^2 / (x + 3 - 2^2 / (x + 5 - ...))) by the modified Lentz method, x >= 20.
Result<BigFloat> e1_continued_fraction(mpfr_srcptr x, mpfr_prec_t w) {
    return with_mpmath_constants([&](MpmathConstants& consts) -> Result<BigFloat> {
        TempFloat b(w), c(w), d(w), h(w), del(w), tmp(w);
        mpfr_add_ui(b.get(), x, 1, MPFR_RNDN);
        mpfr_set_d(c.get(), 1e300, MPFR_RNDN);
        mpfr_ui_div(d.get(), 1, b.get(), MPFR_RNDN);
        mpfr_set(h.get(), d.get(), MPFR_RNDN);
        const double eps = std::ldexp(1.0, -static_cast<int>(w));
        for (long i = 1;; ) {
            const long an = -(i * i);
            mpfr_add_ui(b.get(), b.get(), 2, MPFR_RNDN);
            mpfr_mul_si(tmp.get(), d.get(), an, MPFR_RNDN);
            mpfr_add(tmp.get(), tmp.get(), b.get(), MPFR_RNDN);
            mpfr_ui_div(d.get(), 1, tmp.get(), MPFR_RNDN);
            mpfr_si_div(tmp.get(), an, c.get(), MPFR_RNDN);
            mpfr_add(c.get(), b.get(), tmp.get(), MPFR_RNDN);
            mpfr_mul(del.get(), c.get(), d.get(), MPFR_RNDN);
            mpfr_mul(h.get(), h.get(), del.get(), MPFR_RNDN);
            mpfr_sub_ui(tmp.get(), del.get(), 1, MPFR_RNDN);
            if (std::fabs(mpf_to_f64(tmp.get())) < eps) break;
            if (++i == kE1MaxTerms) return unsupported("mpmath.e1 continued fraction did not converge");
        }
        TempFloat negx(mpfr_get_prec(x));
        mpfr_neg(negx.get(), x, MPFR_RNDN);
        const BigFloat ex = mpf_exp(negx.get(), static_cast<std::uint64_t>(w), consts);
        BigFloat r(w);
        mpfr_mul(r.get(), h.get(), ex.get(), MPFR_RNDN);
        return r;
    });
}

}  // namespace

Result<PyValue> mpmath_e1(const PyValue& v) {
    const std::uint64_t p = working_precision();
    const std::uint64_t big_p = std::max<std::uint64_t>(64, p);
    const MpfView xv(v);
    if (!xv) return type_error("e1 of a non-number");
    mpfr_srcptr x = xv.get();
    if (mpfr_nan_p(x)) return mpf_result_value(x);
    if (mpfr_zero_p(x) || mpfr_inf_p(x) || mpfr_sgn(x) < 0) {
        if (mpfr_sgn(x) < 0) return unsupported("mpmath.e1 of a negative argument (complex)");
        BigFloat special(static_cast<mpfr_prec_t>(big_p));
        if (mpfr_zero_p(x))
            mpfr_set_inf(special.get(), 1);
        else
            mpfr_set_zero(special.get(), 1);
        return mpf_result_value(special.get());
    }
    if (p > kE1MaxBits) return unsupported("mpmath.e1 above 300 bits");
    const double d = mpf_to_f64(x);
    BigFloat r(1);
    if (d < 20) {
        const auto w = static_cast<mpfr_prec_t>(big_p + saturate_u64(std::fmin(d, 20.0) * 3) + 64);
        r = TRY(e1_series(x, d, w));
    } else {
        r = TRY(e1_continued_fraction(x, static_cast<mpfr_prec_t>(big_p + 32)));
    }
    r = mpf_round_to_bits(std::move(r), big_p);
    if (mpfr_inf_p(r.get())) return overflow_error();
    return mpf_result_value(std::move(r));
}

// ---- besselj, legendre, chebyt ----------------------------------------------------------------------------

Result<PyValue> mpmath_besselj(std::span<const PyValue> args) {
    const double n = TRY(mpmath_arg_f64(args, 0, "besselj"));
    const double x = TRY(mpmath_arg_f64(args, 1, "besselj"));
    if (std::trunc(n) != n || std::fabs(n) > 1e6) return unsupported("mpmath.besselj of a non-integer order");
    return PyValue::floating(::jn(static_cast<int>(n), x));
}

Result<PyValue> mpmath_orthogonal(bool is_legendre, std::span<const PyValue> args) {
    const std::string_view name = is_legendre ? "legendre" : "chebyt";
    const double n = TRY(mpmath_arg_f64(args, 0, name));
    if (n > 5000 || n < 0 || std::trunc(n) != n) return unsupported("mpmath.orthogonal polynomial of this degree");
    const double xd = TRY(mpmath_arg_f64(args, 1, name));
    const mpq_class x = TRY(float_as_integer_ratio(xd));
    return PyValue::floating(orthogonal_polynomial(is_legendre, static_cast<std::uint64_t>(n), x));
}

double orthogonal_polynomial(bool is_legendre, std::uint64_t n, const mpq_class& x) {
    if (n == 0) return 1.0;
    if (n == 1) return rational_to_double(x);
    // With x = m / q the recurrences run on integers scaled by q^i (and by i! for Legendre), so no
    // step needs a gcd; one division at the end gives the exact value.
    const mpz_class& m = x.get_num();
    const mpz_class& q = x.get_den();
    const mpz_class q2 = q * q;
    mpz_class prev = 1;  // degree 0, scaled
    mpz_class cur = m;   // degree 1, scaled
    mpz_class next;
    for (std::uint64_t i = 1; i < n; ++i) {
        if (is_legendre) {
            // Q_{i+1} = (2i + 1) m Q_i - i^2 q^2 Q_{i-1}, with p_i = Q_i / (i! q^i).
            next = cur * m;
            next *= static_cast<unsigned long>(2 * i + 1);
            prev *= q2;
            prev *= static_cast<unsigned long>(i);
            prev *= static_cast<unsigned long>(i);
        } else {
            // T_{k+1} = 2 m T_k - q^2 T_{k-1}, with p_k = T_k / q^k.
            next = cur * m;
            next *= 2;
            prev *= q2;
        }
        next -= prev;
        prev.swap(cur);
        cur.swap(next);
    }
    mpz_class den;
    mpz_pow_ui(den.get_mpz_t(), q.get_mpz_t(), static_cast<unsigned long>(n));
    if (is_legendre) {
        mpz_class fact;
        mpz_fac_ui(fact.get_mpz_t(), static_cast<unsigned long>(n));
        den *= fact;
    }
    // The division rounds once; it needs no lowest terms.
    return rational_to_double(mpq_class(cur, den));
}

}  // namespace vorn
