#include "numeric/pympf.h"

#include <cmath>

namespace vorn {

namespace {
thread_local constinit std::uint64_t tl_precision = 53;

mpfr_prec_t clamp_prec(std::uint64_t p) {
    if (p < MPFR_PREC_MIN) return MPFR_PREC_MIN;
    if (p > static_cast<std::uint64_t>(MPFR_PREC_MAX)) return MPFR_PREC_MAX;
    return static_cast<mpfr_prec_t>(p);
}
}  // namespace

std::uint64_t& working_precision() noexcept { return tl_precision; }

std::optional<BigFloat> value_to_mpf(const PyValue& v) {
    const mpfr_prec_t p = clamp_prec(std::max<std::uint64_t>(64, tl_precision));
    switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int: {
        BigFloat r(p);
        mpfr_set_si(r.get(), v.small_int(), MPFR_RNDN);
        return r;
    }
    case Kind::BigInt: {
        BigFloat r(p);
        mpfr_set_z(r.get(), v.as_bigint().get_mpz_t(), MPFR_RNDN);
        return r;
    }
    case Kind::Float: {
        BigFloat r(p);
        mpfr_set_d(r.get(), v.as_float(), MPFR_RNDN);
        return r;
    }
    case Kind::Fraction: {
        BigFloat num(p), den(p), r(p);
        mpfr_set_z(num.get(), v.as_fraction().get_num_mpz_t(), MPFR_RNDN);
        mpfr_set_z(den.get(), v.as_fraction().get_den_mpz_t(), MPFR_RNDN);
        mpfr_div(r.get(), num.get(), den.get(), MPFR_RNDN);
        return r;
    }
    case Kind::Mpf: return v.payload<MpfCell>().v;
    default: return std::nullopt;
    }
}

double mpf_to_f64(mpfr_srcptr x) noexcept {
    if (mpfr_nan_p(x)) return NAN;
    if (mpfr_inf_p(x)) return mpfr_sgn(x) > 0 ? HUGE_VAL : -HUGE_VAL;
    if (mpfr_zero_p(x)) return 0.0;  // the sign of a zero is not carried over
    // Round the mantissa to 53 bits first, then scale: a subnormal result is rounded a second time by
    // the scaling, which is the conversion's defined behaviour.
    mpfr_t t;
    mpfr_init2(t, 53);
    mpfr_set(t, x, MPFR_RNDN);
    long e = 0;
    double m = mpfr_get_d_2exp(&e, t, MPFR_RNDN);
    mpfr_clear(t);
    if (e > 100000) return m < 0 ? -HUGE_VAL : HUGE_VAL;
    if (e < -100000) return m < 0 ? -0.0 : 0.0;
    return std::scalbn(m, static_cast<int>(e));
}

PyValue mpf_result_value(BigFloat x) {
    const std::uint64_t p = tl_precision;
    if (p <= 53) return PyValue::floating(mpf_to_f64(x.get()));
    mpfr_prec_round(x.get(), clamp_prec(p), MPFR_RNDN);
    return PyValue::from_cell(Kind::Mpf, new MpfCell(std::move(x)));
}

PyValue mpf_neg(const PyValue& v) {
    const BigFloat& x = v.payload<MpfCell>().v;
    BigFloat r(mpfr_get_prec(x.get()));
    mpfr_neg(r.get(), x.get(), MPFR_RNDN);
    return PyValue::from_cell(Kind::Mpf, new MpfCell(std::move(r)));
}

namespace {

// Integer test of an Mpf exponent: finite with no set bit below the radix point.
bool mpf_is_integer(mpfr_srcptr b) { return mpfr_number_p(b) && mpfr_integer_p(b); }

Result<PyValue> mpf_power(const BigFloat& a, const BigFloat& b, mpfr_prec_t w) {
    BigFloat r(w);
    if (mpf_is_integer(b.get())) {
        const double bd = mpf_to_f64(b.get());
        if (std::fabs(bd) < 1e9) {
            const long n = static_cast<long>(bd);
            if (mpfr_zero_p(a.get()) && n < 0) return zero_division();
            if (n >= 0) {
                mpfr_pow_si(r.get(), a.get(), n, MPFR_RNDN);
            } else {
                BigFloat t(w);
                mpfr_pow_si(t.get(), a.get(), -n, MPFR_RNDN);
                mpfr_si_div(r.get(), 1, t.get(), MPFR_RNDN);
            }
            return mpf_result_value(std::move(r));
        }
    }
    const bool negative = !mpfr_nan_p(a.get()) && mpfr_signbit(a.get());
    if (negative) return unsupported("a complex power (mpc) of a negative mpf");
    if (mpfr_zero_p(a.get())) {
        if ((mpfr_inf_p(b.get()) && mpfr_sgn(b.get()) < 0) ||
            (mpfr_number_p(b.get()) && mpfr_sgn(b.get()) < 0))
            return zero_division();
        mpfr_set_zero(r.get(), 1);
        return mpf_result_value(std::move(r));
    }
    mpfr_pow(r.get(), a.get(), b.get(), MPFR_RNDN);
    return mpf_result_value(std::move(r));
}

}  // namespace

std::optional<Result<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return std::nullopt;
    auto x = value_to_mpf(a);
    auto y = value_to_mpf(b);
    if (!x || !y) return Result<PyValue>(type_error("unsupported operand type(s) for " + std::string(op)));
    const std::uint64_t p = tl_precision;
    const mpfr_prec_t w = clamp_prec(p < 54 ? 117 : p + 64);
    BigFloat r(w);
    if (op.size() == 1 && op[0] == '*') {
        mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op.size() == 1 && op[0] == '+') {
        mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op.size() == 1 && op[0] == '-') {
        mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else if (op.size() == 1 && op[0] == '/') {
        if (mpfr_zero_p(y->get())) return Result<PyValue>(zero_division());
        mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
    } else {
        return mpf_power(*x, *y, w);
    }
    return Result<PyValue>(mpf_result_value(std::move(r)));
}

}  // namespace vorn
