// The power operator: exact integer and fraction powers under size limits, float and complex powers
// computed the way CPython computes them.
#include <cmath>

#include "numeric/pympf.h"
#include "runtime/py_builtins.h"
#include "sym/pysym.h"

namespace vorn {

namespace {

// Bound on the size of the exponent, either sign, that fraction_pow accepts.
constexpr std::int64_t kMaxFractionExponent = 100000;
// From this exponent on, a base of magnitude 2 or more would need over 4294967296 bits, so
// small_int_pow refuses without computing.
constexpr std::uint64_t kMaxSmallIntExponent = std::uint64_t{1} << 32;

// The plain product formula. It has no special recovery for infinities and NaN, which the built-in
// complex multiplication may apply, so results can differ there.
Complex c_prod(Complex x, Complex y) { return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re}; }

// x ** n for n >= 0 by repeated squaring, in CPython's order of products.
Complex c_powu(Complex x, std::uint64_t n) {
    // p runs through x, x**2, x**4 and so on, and r collects those whose bit is set in n. For n =
    // 5 (binary 101) r takes x and x**4, and the loop ends when mask reaches 8. n = 0 gives 1. The
    // callers pass at most 100, which keeps mask far from shifting out of its 64 bits.
    Complex r{1.0, 0.0}, p = x;
    std::uint64_t mask = 1;
    while (mask <= n) {
        if (n & mask) r = c_prod(r, p);
        mask <<= 1;
        p = {p.re * p.re - p.im * p.im, 2.0 * (p.re * p.im)};
    }
    return r;
}

Result<PyValue> float_pow_of(const PyValue& a, const PyValue& b) {
    const double x = TRY(value_to_f64(a));
    const double y = TRY(value_to_f64(b));
    return float_pow(x, y);
}

// The power with a Fraction operand (neither operand is a Complex).
Result<PyValue> fraction_case(const PyValue& a, const PyValue& b) {
    // Set only when the exponent is a whole number in a form handled exactly. A Fraction such as
    // 6/2 is held as 3/1 and counts as 3.
    std::optional<std::int64_t> n;
    if (b.is_small_int()) {
        n = b.small_int();
    } else if (b.is(Kind::Fraction) && b.as_fraction().get_den() == 1) {
        n = TRY(exponent_to_i64(b.as_fraction().get_num()));
    }
    if (n) {
        switch (a.kind()) {
        case Kind::Fraction: return make_fraction(TRY(fraction_pow(a.as_fraction(), *n)));
        case Kind::Bool: case Kind::Int: case Kind::BigInt:
            // Here b is the Fraction, since a is an integer. Going back through op_pow with a
            // plain integer keeps the result an integer: 2 ** Fraction(3, 1) is 8. With a negative
            // exponent the result stays exact as a Fraction, so 2 ** Fraction(-3, 1) is 1/8 and
            // not 0.125.
            if (*n >= 0) return op_pow(a, PyValue::integer(*n));
            return make_fraction(TRY(fraction_pow(mpq_class(*value_to_bigint(a)), *n)));
        case Kind::Float: case Kind::Mpf: return float_pow_of(a, b);
        default: return type_error("unsupported operand for **");
        }
    }
    // An exponent that is not whole leaves the exact numbers: Fraction(1, 4) ** Fraction(1, 2)
    // gives the float 0.5.
    if (is_float_path_kind(a) || a.is(Kind::Fraction)) return float_pow_of(a, b);
    return type_error("unsupported operand for **");
}

// Both operands Bool or Int.
Result<PyValue> small_int_pow(std::int64_t a, std::int64_t b) {
    // A negative exponent gives a float, as 2 ** -1 is 0.5. Zero has no such power.
    if (b < 0) {
        if (a == 0) return zero_division();
        return float_pow(static_cast<double>(a), static_cast<double>(b));
    }
    // The bases -1, 0 and 1 are answered before the exponent limit because their powers stay small
    // however large b is. Note that 0 ** 0 is 1.
    if (a == -1) return PyValue::integer((b & 1) ? -1 : 1);
    if (a == 0) return PyValue::integer(b == 0 ? 1 : 0);
    if (a == 1) return PyValue::integer(1);
    if (static_cast<std::uint64_t>(b) >= kMaxSmallIntExponent) return beyond_64_bits();
    // Before each round, result * base**e equals a**b. The multiplications store wrapped bits on
    // overflow, so the fallback starts again from a and b and not from the partial values.
    std::int64_t result = 1, base = a;
    std::uint64_t e = static_cast<std::uint64_t>(b);
    while (e > 0) {
        if ((e & 1) && __builtin_mul_overflow(result, base, &result))
            return bigint_pow(mpz_class(static_cast<long>(a)), static_cast<std::uint64_t>(b));
        // Stops before a square that nobody would use. In 3 ** 32 the result is ready at this
        // point and fits, while one more squaring would reach 3**64, overflow, and send the call
        // to bigint_pow for nothing.
        if (e == 1) break;
        if (__builtin_mul_overflow(base, base, &base))
            return bigint_pow(mpz_class(static_cast<long>(a)), static_cast<std::uint64_t>(b));
        e >>= 1;
    }
    return PyValue::integer(result);
}

// At least one operand a BigInt, both integers.
Result<PyValue> big_int_pow(const PyValue& a, const PyValue& b) {
    mpz_class x = *value_to_bigint(a);
    const mpz_class y = *value_to_bigint(b);
    if (y < 0) return float_pow_of(a, b);
    // These three bases have an answer even for an exponent past 64 bits, so they must come before
    // the range test. For -1 only the parity of y counts.
    if (x == 0) return PyValue::integer(0);
    if (x == 1) return PyValue::integer(1);
    if (x == -1) return PyValue::integer(mpz_odd_p(y.get_mpz_t()) ? -1 : 1);
    if (!mpz_fits_slong_p(y.get_mpz_t())) return beyond_64_bits();
    return bigint_pow(std::move(x), static_cast<std::uint64_t>(y.get_si()));
}

}  // namespace

Result<std::int64_t> exponent_to_i64(const mpz_class& n) {
    // Fails instead of converting, as get_si would keep just the low bits of a wider number.
    if (!mpz_fits_slong_p(n.get_mpz_t())) return beyond_64_bits();
    return static_cast<std::int64_t>(n.get_si());
}

Result<PyValue> bigint_pow(mpz_class a, std::uint64_t e) {
    // Tested before any work, since GMP aborts the process when it cannot get the memory for a
    // result.
    if (power_beyond_integer_cap(a, e)) return beyond_64_bits();
    const std::size_t bits = bigint_bit_length(a);
    if (e == 0) return PyValue::integer(1);
    // The power is taken of the absolute value and the sign is put back for an odd exponent: (-3)
    // ** 3 goes through 27 to -27.
    const bool negative = a < 0 && (e & 1);
    if (bits <= 1) return PyValue::integer(bits == 0 ? 0 : (negative ? -1 : 1));
    mpz_abs(a.get_mpz_t(), a.get_mpz_t());
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), a.get_mpz_t(), static_cast<unsigned long>(e));
    if (negative) mpz_neg(r.get_mpz_t(), r.get_mpz_t());
    return bigint_normalize(std::move(r));
}

Result<mpq_class> fraction_pow(const mpq_class& r, std::int64_t n) {
    if (n > kMaxFractionExponent || n < -kMaxFractionExponent) return unsupported("an exact power beyond 100000");
    mpz_class num = r.get_num(), den = r.get_den();
    if (n < 0) {
        if (num == 0) return zero_division();
        // A negative power is the positive power of the reciprocal. For -2/3 the swap gives 3/-2,
        // and as GMP wants the denominator positive, both signs flip to give -3/2. The range test
        // above makes the later negation of n free of overflow.
        std::swap(num, den);
        if (den < 0) {
            mpz_neg(den.get_mpz_t(), den.get_mpz_t());
            mpz_neg(num.get_mpz_t(), num.get_mpz_t());
        }
        n = -n;
    }
    const unsigned long e = static_cast<unsigned long>(n);
    // Numerator and denominator grow by the same size estimate as an integer power; beyond the
    // integer cap the result could not be held.
    if (power_beyond_integer_cap(num, e) || power_beyond_integer_cap(den, e))
        return unsupported("a fraction power beyond 4194304 bits");
    mpq_class out;
    mpz_pow_ui(out.get_num_mpz_t(), num.get_mpz_t(), e);
    mpz_pow_ui(out.get_den_mpz_t(), den.get_mpz_t(), e);
    return out;  // coprime parts stay coprime
}

Result<PyValue> float_pow(double x, double y) {
    // The order of these tests matters: x ** 0 is 1.0 even when x is NaN, and 1.0 ** NaN is 1.0,
    // while any other NaN operand gives NaN.
    if (y == 0.0) return PyValue::floating(1.0);
    if (std::isnan(x)) return PyValue::floating(x);
    if (std::isnan(y)) return PyValue::floating(x == 1.0 ? 1.0 : y);
    // An exponent of minus infinity is let through, so 0.0 ** -inf is answered by std::pow with
    // infinity.
    if (x == 0.0 && y < 0.0 && std::isfinite(y)) return zero_division();
    // A negative base with a fractional exponent has no real power, so (-8.0) ** (1/3) becomes a
    // complex value near 1+1.732j.
    if (std::isfinite(y) && x < 0.0 && std::trunc(y) != y) {
        const Complex r = TRY(complex_pow({x, 0.0}, {y, 0.0}));
        return PyValue::complex(r.re, r.im);
    }
    const double r = std::pow(x, y);
    // An infinity from finite operands is an overflow error. One that comes from an infinite
    // operand, as in inf ** 2, is an ordinary result.
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y)) return overflow_error();
    return PyValue::floating(r);
}

Result<Complex> complex_pow(Complex a, Complex b) {
    Complex r;
    // Whole real exponents from -100 to 100 use repeated products. NaN and infinity fail these
    // tests, so the cast to long stays in range. An exponent of 0 goes to the division branch,
    // where c_powu gives 1.
    if (b.im == 0.0 && std::trunc(b.re) == b.re && std::fabs(b.re) <= 100.0) {
        const long n = static_cast<long>(b.re);
        if (n > 0) {
            r = c_powu(a, static_cast<std::uint64_t>(n));
        } else {
            // 1 / a**-n by the division of the / operator.
            r = TRY(complex_div({1.0, 0.0}, c_powu(a, static_cast<std::uint64_t>(-n))));
        }
    } else if (b.re == 0.0 && b.im == 0.0) {
        r = {1.0, 0.0};
    } else if (a.re == 0.0 && a.im == 0.0) {
        // A zero base allows only a positive real exponent here: 0j ** 0.5 is 0.
        if (b.im != 0.0 || b.re < 0.0) return zero_division();
        r = {0.0, 0.0};
    } else {
        // The polar form: the length is |a|**b.re / exp(angle * b.im) and the phase is angle *
        // b.re + b.im * log|a|. For 1j ** 1j the length is exp(-pi/2), about 0.2079, and the phase
        // is 0. The zero base was handled above, so the logarithm is finite for a finite a.
        const double vabs = std::hypot(a.re, a.im);
        double len = std::pow(vabs, b.re);
        const double at = std::atan2(a.im, a.re);
        double phase = at * b.re;
        if (b.im != 0.0) {
            len /= std::exp(at * b.im);
            phase += b.im * std::log(vabs);
        }
        r = {len * std::cos(phase), len * std::sin(phase)};
    }
    const bool finite_in = std::isfinite(a.re) && std::isfinite(a.im) && std::isfinite(b.re) && std::isfinite(b.im);
    if (finite_in && !(std::isfinite(r.re) && std::isfinite(r.im))) return overflow_error();
    return r;
}

Result<PyValue> op_pow(const PyValue& a, const PyValue& b) {
    // The mpf and symbolic handlers get the first look. An empty answer from either means the
    // operands go on to the cases below.
    if (a.is(Kind::Mpf) || b.is(Kind::Mpf)) {
        if (auto r = mpf_binary_op(a, b, "**")) return std::move(*r);
    }
    if (auto r = sym_binary_op(a, b, "**")) return std::move(*r);
    if (a.is_small_int() && b.is_small_int()) return small_int_pow(a.small_int(), b.small_int());
    // Must stand before the Fraction case, because fraction_case expects no Complex operand.
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) {
        auto x = value_to_complex(a);
        auto y = x ? value_to_complex(b) : std::nullopt;
        if (x && y) {
            const Complex r = TRY(complex_pow(*x, *y));
            return PyValue::complex(r.re, r.im);
        }
    }
    if (a.is(Kind::Fraction) || b.is(Kind::Fraction)) return fraction_case(a, b);
    // Pairs of small integers have returned already, so at least one operand is a BigInt, as
    // big_int_pow expects.
    if (is_exact_integer(a) && is_exact_integer(b)) return big_int_pow(a, b);
    if (is_float_path_kind(a) && is_float_path_kind(b)) return float_pow_of(a, b);
    return type_error("unsupported operand for **");
}

}  // namespace vorn
