// Expressions with bound symbols evaluated in big floats and in doubles: what a Function made from an
// expression computes when it is called.
#include "numeric/pympf_symeval.h"

#include <cmath>
#include <limits>

#include "runtime/num.h"

namespace vorn {

namespace {

using BigResult = std::expected<BigFloat, EvalFailure>;

// The position of a name among the bindings; none when it is not there or has no value.
std::optional<std::size_t> bound_index(std::span<const SymName> names, std::size_t count, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first position of the name decides. If that position lies at or past count, the name
        // counts as unbound, and a later duplicate could not help because its index is larger
        // still.
        if (names[i].view() != name) continue;
        if (i < count) return i;
        return std::nullopt;
    }
    return std::nullopt;
}

mpfr_prec_t bits_of(std::uint64_t p) { return mpfr_prec_of(p); }

// An integer-valued big float as an exponent: exact within 64 bits, else the nearest end of the
// signed 64-bit range with the same parity, so that the sign of a negative base's power is kept.
std::int64_t saturated_exponent(mpfr_srcptr x) {
    // The caller has already checked that x is an integer, so the rounding mode changes nothing
    // here.
    if (mpfr_fits_slong_p(x, MPFR_RNDN)) return mpfr_get_si(x, MPFR_RNDN);
    // Halving changes just the binary exponent, so at x's own precision it is exact, and x is odd
    // exactly when its half is not an integer.
    TempFloat half(mpfr_get_prec(x));
    mpfr_div_2ui(half.get(), x, 1, MPFR_RNDN);
    const bool odd = !mpfr_integer_p(half.get());
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    // The top of the range, 2^63 - 1, is odd and the bottom, -2^63, is even. That is why the even
    // result steps down from hi while the odd one steps up from lo.
    if (mpfr_sgn(x) > 0) return odd ? hi : hi - 1;
    return odd ? lo + 1 : lo;
}

// b ** n at p bits for a whole n (b nonzero when n < 0): the power of |n|, then its reciprocal.
BigFloat integer_power(mpfr_srcptr b, std::int64_t n, mpfr_prec_t p) {
    // The negation is done in unsigned arithmetic because -n would overflow for the lowest value.
    // For n = -2^63 this gives m = 2^63.
    const std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    BigFloat r(p);
    mpfr_pow_ui(r.get(), b, m, MPFR_RNDN);
    // The reciprocal is a second rounding at p bits: 2 ** -3 goes through 8 to 1/8. MPFR allows
    // the result to be its own operand.
    if (n < 0) mpfr_ui_div(r.get(), 1, r.get(), MPFR_RNDN);
    return r;
}

// Walks an expression recursively and returns a big float, or the first failure met, since TRY
// leaves at once when an operand fails. It holds views of the caller's names and values, so both
// arrays must outlive the evaluator.
class MpfEvaluator {
public:
    // A captured precision of 0 is raised to 1, so number() has at least one bit to round to.
    MpfEvaluator(std::span<const SymName> names, std::span<const BigFloat> values, std::uint64_t pc)
        : names_(names), values_(values), pc1_(std::max<std::uint64_t>(1, pc)) {}

    BigResult eval(const SymExpr& e) {
        const std::uint64_t pw = working_precision();
        switch (e.tag()) {
        case SymTag::Num: return number(e.num(), pw);
        case SymTag::Pi: return mpf_round_to_bits(mpf_pi_bits(pw), pw);
        case SymTag::E: return mpf_round_to_bits(mpf_e_bits(pw), pw);
        case SymTag::Symbol: {
            const auto i = bound_index(names_, values_.size(), e.name().view());
            if (!i) return eval_failed(EvalFailure::ValueError);
            // The bound value is not rounded to pw here. An operation above rounds its own result,
            // but an expression that is just a symbol yields the value as it was bound.
            return values_[*i];
        }
        case SymTag::Add: case SymTag::Mul: {
            const auto items = e.items();
            if (items.empty()) {  // the neutral element; canonical sums and products are never empty
                BigFloat r(bits_of(pw));
                mpfr_set_ui(r.get(), e.is(SymTag::Add) ? 0 : 1, MPFR_RNDN);
                return r;
            }
            // Items are folded from left to right with a rounding at each step, so their order can
            // affect the last bits. A single item comes back without any further rounding.
            BigFloat acc = TRY(eval(items[0]));
            for (std::size_t i = 1; i < items.size(); ++i) {
                const BigFloat t = TRY(eval(items[i]));
                // MPFR rounds to the precision of the destination, and acc may still have the
                // precision of a bound value, so each step writes into a fresh float of pw bits.
                BigFloat r(bits_of(pw));
                if (e.is(SymTag::Add))
                    mpfr_add(r.get(), acc.get(), t.get(), MPFR_RNDN);
                else
                    mpfr_mul(r.get(), acc.get(), t.get(), MPFR_RNDN);
                acc = std::move(r);
            }
            return acc;
        }
        case SymTag::Pow: return power(e.base(), e.exponent(), pw);
        case SymTag::Func: {
            const BigFloat a = TRY(eval(e.arg()));
            return mpf_func_eval(e.func(), a.get(), pw);
        }
        // Neither has a numeric value to return, so both leave the switch for the ValueError
        // below.
        case SymTag::ComplexInfinity: case SymTag::NaN: break;
        }
        return eval_failed(EvalFailure::ValueError);
    }

private:
    // A number at the captured precision: the numerator rounded to it, a quotient with 64 guard bits.
    BigFloat number(const mpq_class& q, std::uint64_t pw) const {
        // Only the numerator is rounded to pc1_ before the division; the denominator keeps the
        // precision bigint_to_mpf gives it. For 1/3 with pc1_ = 53, the quotient is taken at 117
        // bits and then rounded to 53.
        BigFloat n = mpf_round_to_bits(bigint_to_mpf(q.get_num(), pw), pc1_);
        if (mpz_cmp_ui(q.get_den_mpz_t(), 1) == 0) return n;
        const BigFloat d = bigint_to_mpf(q.get_den(), pw);
        BigFloat r(bits_of(pc1_ + 64));
        mpfr_div(r.get(), n.get(), d.get(), MPFR_RNDN);
        return mpf_round_to_bits(std::move(r), pc1_);
    }

    // Tries the exponent forms from most to least specific: a literal integer, a half, then
    // anything that has to be evaluated. The base is evaluated first, so its failure is reported
    // ahead of one in the exponent.
    BigResult power(const SymExpr& base, const SymExpr& exponent, std::uint64_t pw) {
        const BigFloat b = TRY(eval(base));
        const mpfr_prec_t p = bits_of(pw);
        if (exponent.is_integer()) {
            const mpz_class& n = exponent.num().get_num();
            // A literal exponent outside the signed long range fails whatever the base is, even 1.
            // An exponent that had to be evaluated is saturated further down instead.
            if (!mpz_fits_slong_p(n.get_mpz_t())) return eval_failed(EvalFailure::OverflowError);
            const long k = n.get_si();
            // integer_power takes a reciprocal for negative exponents, so a zero base has to be
            // stopped here. A zero base with exponent 0 goes on and gives 1.
            if (mpfr_zero_p(b.get()) && k < 0) return eval_failed(EvalFailure::ZeroDivisionError);
            return integer_power(b.get(), k, p);
        }
        if (is_num_half(exponent)) {
            // Negative zero has sign 0 in MPFR, so it passes and its root is -0. NaN passes too
            // and stays NaN.
            if (mpfr_sgn(b.get()) < 0 && !mpfr_nan_p(b.get())) return eval_failed(EvalFailure::NotReal);
            BigFloat r(p);
            mpfr_sqrt(r.get(), b.get(), MPFR_RNDN);
            return r;
        }
        const BigFloat x = TRY(eval(exponent));
        // Zero bases are settled here, so the code below sees a base that is nonzero or NaN. A
        // negative exponent, -infinity included, is a division by zero; a zero result is +0
        // whatever the sign of the base.
        if (mpfr_zero_p(b.get())) {
            BigFloat r(p);
            if (mpfr_inf_p(x.get()) ? mpfr_signbit(x.get()) : (!mpfr_nan_p(x.get()) && mpfr_signbit(x.get())))
                return eval_failed(EvalFailure::ZeroDivisionError);
            if (mpfr_zero_p(x.get()))
                mpfr_set_ui(r.get(), 1, MPFR_RNDN);
            else
                mpfr_set_zero(r.get(), 1);
            return r;
        }
        // NaN is tested first because it can carry a sign bit and would otherwise be handled as a
        // negative base.
        if (mpfr_nan_p(b.get()) || !mpfr_signbit(b.get())) return mpf_pow_general(b.get(), x.get(), pw);
        // The base is negative from here on, so just whole exponents have a real power: -2 to the
        // 3 is -8, while -2 to the 2.5 is NotReal. Infinities and NaN are not integers for MPFR
        // and fail as well.
        if (!mpfr_integer_p(x.get())) return eval_failed(EvalFailure::NotReal);
        return integer_power(b.get(), saturated_exponent(x.get()), p);
    }

    std::span<const SymName> names_;
    // May be shorter than names_; names past its end are unbound.
    std::span<const BigFloat> values_;
    std::uint64_t pc1_;
};

using F64Result = std::expected<double, EvalFailure>;

// The same walk in doubles. Powers and functions turn domain errors and overflow into failures,
// but sums and products are unchecked, so they can reach infinity or NaN without failing.
class F64Evaluator {
public:
    F64Evaluator(std::span<const SymName> names, std::span<const double> values) : names_(names), values_(values) {}

    F64Result eval(const SymExpr& e) {
        switch (e.tag()) {
        // Rounded once to the nearest double; a number too large for a double becomes infinity
        // here, not a failure.
        case SymTag::Num: return rational_to_double(e.num());
        case SymTag::Pi: return 3.141592653589793;
        case SymTag::E: return 2.718281828459045;
        case SymTag::Symbol: {
            const std::optional<double> v = lookup_bound_f64(names_, values_, e.name().view());
            if (!v) return eval_failed(EvalFailure::ValueError);
            return *v;
        }
        case SymTag::Add: {
            const auto items = e.items();
            if (items.empty()) return 0.0;
            // Starting from the first item and not from 0.0 lets a sum of negative zeros stay
            // -0.0.
            double s = TRY(eval(items[0]));
            for (std::size_t i = 1; i < items.size(); ++i) s += TRY(eval(items[i]));
            return s;
        }
        case SymTag::Mul: {
            const auto items = e.items();
            if (items.empty()) return 1.0;
            double s = TRY(eval(items[0]));
            for (std::size_t i = 1; i < items.size(); ++i) s *= TRY(eval(items[i]));
            return s;
        }
        case SymTag::Pow: return power(e.base(), e.exponent());
        case SymTag::Func: return function(e.func(), TRY(eval(e.arg())));
        case SymTag::ComplexInfinity: case SymTag::NaN: break;
        }
        return eval_failed(EvalFailure::ValueError);
    }

private:
    F64Result power(const SymExpr& base, const SymExpr& exponent) {
        const double b = TRY(eval(base));
        if (exponent.is_integer()) {
            const std::int64_t n = clamp_exponent_i32(exponent.num().get_num());
            // Must come before the power: std::pow gives an infinity for a zero base and a
            // negative exponent, which the test after it would report as an overflow.
            if (b == 0.0 && n < 0) return eval_failed(EvalFailure::ZeroDivisionError);
            const double r = std::pow(b, static_cast<double>(n));
            // An infinity counts as overflow just when the base was finite: 10 ** 400 fails, while
            // infinity squared stays infinity. Underflow to zero is not reported.
            if (std::isinf(r) && std::isfinite(b)) return eval_failed(EvalFailure::OverflowError);
            return r;
        }
        if (is_num_half(exponent)) {
            if (b < 0.0) return eval_failed(EvalFailure::ValueError);
            return std::sqrt(b);
        }
        const double x = TRY(eval(exponent));
        if (b == 0.0 && x < 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
        // NaN differs from its own truncation, so without the isfinite test a NaN exponent on a
        // negative base would fail instead of passing through to std::pow.
        if (std::isfinite(x) && b < 0.0 && std::trunc(x) != x) return eval_failed(EvalFailure::ValueError);
        const double r = std::pow(b, x);
        if (std::isinf(r) && std::isfinite(b) && std::isfinite(x)) return eval_failed(EvalFailure::OverflowError);
        return r;
    }

    // Separates overflow from an infinite argument: exp(710) is beyond the doubles and fails,
    // while exp(infinity) is returned as infinity.
    static F64Result finite_of_finite(double a, double r) {
        if (std::isinf(r) && std::isfinite(a)) return eval_failed(EvalFailure::OverflowError);
        return r;
    }

    static F64Result function(FuncKind k, double a) {
        const bool periodic = k == FuncKind::Sin || k == FuncKind::Cos || k == FuncKind::Tan ||
                              k == FuncKind::Sec || k == FuncKind::Csc || k == FuncKind::Cot;
        // These functions have no limit at infinity and the standard library would return NaN, so
        // the argument is refused first.
        if (periodic && std::isinf(a)) return eval_failed(EvalFailure::ValueError);
        switch (k) {
        case FuncKind::Sin: return std::sin(a);
        case FuncKind::Cos: return std::cos(a);
        case FuncKind::Tan: return std::tan(a);
        case FuncKind::Sec: {
            const double c = std::cos(a);
            if (c == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
            return 1.0 / c;
        }
        case FuncKind::Csc: case FuncKind::Cot: {
            const double s = std::sin(a);
            if (s == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
            return k == FuncKind::Csc ? 1.0 / s : std::cos(a) / s;
        }
        case FuncKind::Asin: case FuncKind::Acos:
            // Comparisons with NaN are false, so a NaN argument passes this test and comes out as
            // NaN.
            if (std::fabs(a) > 1.0) return eval_failed(EvalFailure::ValueError);
            return k == FuncKind::Asin ? std::asin(a) : std::acos(a);
        case FuncKind::Atan: return std::atan(a);
        case FuncKind::Tanh: return std::tanh(a);
        case FuncKind::Sinh: return finite_of_finite(a, std::sinh(a));
        case FuncKind::Cosh: return finite_of_finite(a, std::cosh(a));
        case FuncKind::Exp: return finite_of_finite(a, std::exp(a));
        case FuncKind::Log:
            // Zero fails here, whereas mpf_func_eval returns -infinity for the logarithm of +0.
            if (a <= 0.0) return eval_failed(EvalFailure::ValueError);
            return std::log(a);
        case FuncKind::Abs: return std::fabs(a);
        }
        return eval_failed(EvalFailure::ValueError);
    }

    std::span<const SymName> names_;
    std::span<const double> values_;
};

}  // namespace

std::expected<BigFloat, EvalFailure> sym_eval_mpf(const SymExpr& e, std::span<const SymName> names,
                                                  std::span<const BigFloat> values, std::uint64_t pc) {
    return MpfEvaluator(names, values, pc).eval(e);
}

std::expected<double, EvalFailure> sym_eval_f64_bound(const SymExpr& e, std::span<const SymName> names,
                                                      std::span<const double> values) {
    return F64Evaluator(names, values).eval(e);
}

std::optional<double> lookup_bound_f64(std::span<const SymName> names, std::span<const double> values,
                                       std::string_view name) {
    // Passing values.size() as the count keeps the index below within values even when there are
    // more names than values.
    const auto i = bound_index(names, values.size(), name);
    if (!i) return std::nullopt;
    return values[*i];
}

BigFloat bigint_to_mpf(const mpz_class& n, std::uint64_t bits) {
    if (mpz_fits_slong_p(n.get_mpz_t())) {
        // 64 bits hold any signed long exactly, so a smaller request is raised. The result can
        // therefore be more precise than bits, and a caller that needs exactly that many rounds
        // again, as number() does.
        BigFloat r(bits_of(std::max<std::uint64_t>(64, bits)));
        mpfr_set_si(r.get(), n.get_si(), MPFR_RNDN);
        return r;
    }
    return mpf_from_decimal_text(n.get_str(), bits_of(bits));
}

// mpfr_pow gives NaN for a negative finite base with a fractional exponent, so MpfEvaluator::power
// settles negative bases before calling this.
BigFloat mpf_pow_general(mpfr_srcptr b, mpfr_srcptr x, std::uint64_t bits) {
    BigFloat r(bits_of(bits));
    with_mpmath_constants([&](MpmathConstants&) { mpfr_pow(r.get(), b, x, MPFR_RNDN); });
    return r;
}

std::expected<BigFloat, EvalFailure> mpf_func_eval(FuncKind kind, mpfr_srcptr a, std::uint64_t bits) {
    const mpfr_prec_t p = bits_of(bits);
    return with_mpmath_constants([&](MpmathConstants& consts) -> BigResult {
        BigFloat r(p);
        // Runs an MPFR function of the common one-argument form into r. It moves r out, so it has
        // to be the last use of r in a case; as r is captured by reference, returning it plainly
        // would copy it.
        auto library = [&](int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
            fn(r.get(), a, MPFR_RNDN);
            return std::move(r);
        };
        switch (kind) {
        case FuncKind::Sin: return mpf_sin(a, p, consts);
        case FuncKind::Cos: return mpf_cos(a, p, consts);
        case FuncKind::Tan: return library(mpfr_tan);
        case FuncKind::Atan: return library(mpfr_atan);
        case FuncKind::Sinh: return library(mpfr_sinh);
        case FuncKind::Cosh: return library(mpfr_cosh);
        case FuncKind::Tanh: return library(mpfr_tanh);
        case FuncKind::Sec: {
            // The cosine is rounded to p bits before the division rounds again. There is no zero
            // test as for csc and cot: MPFR returns an infinity for 1 divided by zero.
            const BigFloat c = mpf_cos(a, p, consts);
            mpfr_ui_div(r.get(), 1, c.get(), MPFR_RNDN);
            return r;
        }
        case FuncKind::Csc: case FuncKind::Cot: {
            const BigFloat s = mpf_sin(a, p, consts);
            // Tested before either division, so csc and cot of 0 fail instead of giving an
            // infinity.
            if (mpfr_zero_p(s.get())) return eval_failed(EvalFailure::ZeroDivisionError);
            if (kind == FuncKind::Csc) {
                mpfr_ui_div(r.get(), 1, s.get(), MPFR_RNDN);
            } else {
                const BigFloat c = mpf_cos(a, p, consts);
                mpfr_div(r.get(), c.get(), s.get(), MPFR_RNDN);
            }
            return r;
        }
        case FuncKind::Asin: case FuncKind::Acos:
            if (std::fabs(mpf_to_f64(a)) > 1.0) return eval_failed(EvalFailure::NotReal);
            return library(kind == FuncKind::Asin ? mpfr_asin : mpfr_acos);
        case FuncKind::Exp: return mpf_exp(a, p, consts);
        case FuncKind::Log:
            // The special values are sorted out first, NaN ahead of the sign test because it may
            // have its sign bit set. mpf_log_into then receives just positive finite arguments.
            if (mpfr_nan_p(a)) {
                mpfr_set_nan(r.get());
            } else if (mpfr_signbit(a)) {
                return eval_failed(EvalFailure::NotReal);
            } else if (mpfr_zero_p(a)) {
                mpfr_set_inf(r.get(), -1);
            } else if (mpfr_inf_p(a)) {
                mpfr_set_inf(r.get(), 1);
            } else {
                mpf_log_into(r.get(), a, consts);
            }
            return r;
        case FuncKind::Abs: return library(mpfr_abs);
        }
        return eval_failed(EvalFailure::ValueError);
    });
}

}  // namespace vorn
