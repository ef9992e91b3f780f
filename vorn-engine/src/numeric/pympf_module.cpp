// The mpmath module by name: 18 elementary functions in big floats above double precision, every
// other call in doubles through the math and cmath modules and the numeric library; the builtin
// complex().
#include <cmath>
#include <string>

#include "numeric/pymath.h"
#include "numeric/pymp.h"
#include "numeric/pympf.h"
#include "numeric/pympf_calc.h"
#include "numeric/pympf_module.h"
#include "runtime/py_builtins.h"

namespace vorn {

namespace {

using detail::pack;

std::unexpected<PyError> unknown_name(std::string_view name) { return unsupported("mpmath." + std::string(name)); }

// ---- Big floats at the working precision -----------------------------------------------------------------

enum class Elementary : std::uint8_t {
    // Each entry needs its name in elementary_of and its case in elementary_mpf. Calls such as ln,
    // log10, ceil and floor have no entry, so they are computed in doubles at any working
    // precision.
    Exp, Log, Sin, Cos, Tan, Sec, Csc, Cot, Sqrt, Asin, Acos, Atan, Sinh, Cosh, Tanh, Fabs, Expm1, Log1p,
};

// Compares names as packed integers, so one switch replaces a chain of string tests. A name not
// listed gives nullopt, which sends the call on to the double rows.
std::optional<Elementary> elementary_of(std::string_view name) noexcept {
    switch (detail::packed_name(name)) {
    case pack("exp"): return Elementary::Exp;
    case pack("log"): return Elementary::Log;
    case pack("sin"): return Elementary::Sin;
    case pack("cos"): return Elementary::Cos;
    case pack("tan"): return Elementary::Tan;
    case pack("sec"): return Elementary::Sec;
    case pack("csc"): return Elementary::Csc;
    case pack("cot"): return Elementary::Cot;
    case pack("sqrt"): return Elementary::Sqrt;
    case pack("asin"): return Elementary::Asin;
    case pack("acos"): return Elementary::Acos;
    case pack("atan"): return Elementary::Atan;
    case pack("sinh"): return Elementary::Sinh;
    case pack("cosh"): return Elementary::Cosh;
    case pack("tanh"): return Elementary::Tanh;
    case pack("fabs"): return Elementary::Fabs;
    case pack("expm1"): return Elementary::Expm1;
    case pack("log1p"): return Elementary::Log1p;
    default: return std::nullopt;
    }
}

// The big-float path has real results only. Where the true answer would be complex, as for the log
// or square root of a negative number, it stops with this error, while the double rows below turn
// to cmath.
std::unexpected<PyError> needs_complex() { return unsupported("mpc"); }

// expm1 and log1p: extra bits for the cancellation near zero, from the argument's size.
Result<PyValue> expm1_log1p(bool is_expm1, std::string_view name, mpfr_srcptr x, std::uint64_t p,
                            MpmathConstants& consts) {
    // Both functions are 0 at 0, so the argument itself serves as the answer and the size estimate
    // below never has to take the logarithm of a zero x.
    if (mpfr_zero_p(x)) return mpf_result_value(x);
    const double d = mpf_to_f64(x);
    std::uint64_t e;
    // A nonzero x can still become 0.0 as a double. Its log2 would then be infinite, so the size
    // is read from the mpfr exponent instead.
    if (d == 0.0 && mpfr_regular_p(x)) {
        // Below the smallest double: 1 - exponent is ceil(-log2 |x|) for x = 0.m * 2^exponent.
        const mpfr_exp_t ex = mpfr_get_exp(x);
        // For x = 2^-1100 mpfr stores 0.5 * 2^-1099, so ex is -1099 and need is 1100, the number
        // of leading bits that cancel against 1.
        const std::uint64_t need = static_cast<std::uint64_t>(1 - static_cast<std::int64_t>(ex));
        // The limit is tested before the 16 guard bits are added, so e stays within
        // kMaxTinyArgumentBits and a minute argument cannot demand a huge precision.
        if (need > kMaxTinyArgumentBits - 16) return unsupported("mpmath." + std::string(name) + " of a tiny argument");
        e = need + 16;
    } else if (d == 0.0 || std::isnan(d) || std::fabs(d) >= 1.0) {
        // NaN, infinities and arguments of size 1 or more are not near zero, so the guard bits
        // alone are enough.
        e = 16;
    } else {
        // For d = 0.001, -log2 is about 9.97, which rounds up to 10 and makes e 26.
        e = saturate_u64(std::ceil(-std::log2(std::fabs(d)))) + 16;
    }
    // With p = 100 and x = 2^-20, e is 36 and w is 200. Subtracting 1 from exp(x) costs about 20
    // leading bits and leaves some 180 good ones, well over the 100 wanted.
    const auto w = static_cast<mpfr_prec_t>(p + e + 64);
    BigFloat r(w);
    if (is_expm1) {
        const BigFloat ex = mpf_exp(x, static_cast<std::uint64_t>(w), consts);
        // The leading bits cancel here. The exponential must already hold w bits, because
        // precision lost before this subtraction cannot be recovered after it.
        mpfr_sub_ui(r.get(), ex.get(), 1, MPFR_RNDN);
    } else {
        TempFloat s(w);
        // The sum is formed at w bits so that the low bits of a small x survive next to the 1. At
        // p bits, x = 2^-200 with p = 100 would vanish and the logarithm would be 0.
        mpfr_add_ui(s.get(), x, 1, MPFR_RNDN);
        // x = -1 gives minus infinity as an ordinary result, not an error. A sum below zero has no
        // real logarithm, and NaN skips the sign test and passes through mpfr_log as NaN.
        if (mpfr_zero_p(s.get())) {
            mpfr_set_inf(r.get(), -1);
        } else if (!mpfr_nan_p(s.get()) && mpfr_sgn(s.get()) < 0) {
            return needs_complex();
        } else {
            mpfr_log(r.get(), s.get(), MPFR_RNDN);
        }
    }
    // Noted before rounding, to tell a true infinity such as log1p(-1) from a finite value that
    // turns infinite when it is cut to p bits. Only the second is an overflow error.
    const bool finite = mpfr_number_p(r.get());
    r = mpf_round_to_bits(std::move(r), p);
    if (finite && mpfr_inf_p(r.get())) return overflow_error();
    return mpf_result_value(std::move(r));
}

// The result is written straight into its Mpf of p bits (p > 53 here: what mpf_result_value would
// make of a result computed at p bits).
Result<PyValue> elementary_mpf(Elementary fn, std::string_view name, mpfr_srcptr x, std::uint64_t p,
                               MpmathConstants& consts) {
    // These two leave before the p-bit result is made, because they must compute at a wider
    // precision and round afterwards.
    if (fn == Elementary::Expm1 || fn == Elementary::Log1p)
        return expm1_log1p(fn == Elementary::Expm1, name, x, p, consts);
    const auto prec = static_cast<mpfr_prec_t>(p);
    mpfr_ptr r;
    // r points at the number held by result, so writing through r fills in the value to be
    // returned. The error returns below simply drop result.
    PyValue result = MpfCell::fresh(prec, r);
    switch (fn) {
    case Elementary::Exp: mpf_exp_into(r, x, consts); break;
    case Elementary::Log:
        // Zero of either sign gives minus infinity, matching log_row. The NaN test comes before
        // mpfr_sgn because mpfr raises its range flag when asked for the sign of a NaN.
        if (mpfr_zero_p(x)) {
            mpfr_set_inf(r, -1);
        } else if (!mpfr_nan_p(x) && mpfr_sgn(x) < 0) {
            return needs_complex();
        } else {
            mpf_log_into(r, x, consts);
        }
        break;
    case Elementary::Sqrt:
        // NaN and negative zero are let through to mpfr_sqrt, which gives each of them back.
        if (!mpfr_nan_p(x) && !mpfr_zero_p(x) && mpfr_sgn(x) < 0) return needs_complex();
        mpfr_sqrt(r, x, MPFR_RNDN);
        break;
    case Elementary::Asin:
    case Elementary::Acos:
        if (std::fabs(mpf_to_f64(x)) > 1.0) return needs_complex();
        if (fn == Elementary::Asin)
            mpfr_asin(r, x, MPFR_RNDN);
        else
            mpfr_acos(r, x, MPFR_RNDN);
        break;
    case Elementary::Atan: mpfr_atan(r, x, MPFR_RNDN); break;
    case Elementary::Tan: mpfr_tan(r, x, MPFR_RNDN); break;
    case Elementary::Sinh: mpfr_sinh(r, x, MPFR_RNDN); break;
    case Elementary::Cosh: mpfr_cosh(r, x, MPFR_RNDN); break;
    case Elementary::Tanh: mpfr_tanh(r, x, MPFR_RNDN); break;
    case Elementary::Fabs: mpfr_abs(r, x, MPFR_RNDN); break;
    case Elementary::Sin: mpf_sin_into(r, x, consts); break;
    case Elementary::Cos: mpf_cos_into(r, x, consts); break;
    case Elementary::Sec:
    case Elementary::Csc:
    case Elementary::Cot: {
        // Cotangent needs both values, so sine and cosine are computed for all three functions.
        // The divisor is the cosine for sec and the sine for csc and cot.
        TempFloat s(prec), c(prec);
        mpf_sin_into(s.get(), x, consts);
        mpf_cos_into(c.get(), x, consts);
        mpfr_srcptr divisor = fn == Elementary::Sec ? c.get() : s.get();
        // Tested before dividing, since mpfr would quietly return an infinity. csc(0) and cot(0)
        // therefore end in a zero division error, as they do in reciprocal_trig_row.
        if (mpfr_zero_p(divisor)) return zero_division();
        if (fn == Elementary::Cot)
            mpfr_div(r, c.get(), s.get(), MPFR_RNDN);
        else
            mpfr_ui_div(r, 1, divisor, MPFR_RNDN);
        break;
    }
    case Elementary::Expm1:
    case Elementary::Log1p: break;  // answered above
    }
    return result;
}

// The big-float path, or none when the call is not one for it.
std::optional<Result<PyValue>> try_elementary_mpf(std::string_view name, std::span<const PyValue> args) {
    const std::uint64_t p = working_precision();
    // 53 bits is the precision of a double, so big floats are used from 54 up. A call with any
    // other number of arguments also goes to the double rows, which report a missing one.
    if (args.size() != 1 || p < 54) return std::nullopt;
    const std::optional<Elementary> fn = elementary_of(name);
    if (!fn) return std::nullopt;
    const MpfView x(args[0]);
    // An argument that cannot be viewed as a big float is computed in doubles, even when the
    // working precision is higher.
    if (!x) return std::nullopt;
    // An error from here is final. The outer optional is filled, so the caller returns the error
    // and does not try again in doubles.
    return with_mpmath_constants(
        [&](MpmathConstants& consts) { return elementary_mpf(*fn, name, x.get(), p, consts); });
}

// ---- Doubles -----------------------------------------------------------------------------------------------

Result<PyValue> float_result(Result<double> r) {
    if (!r) return std::unexpected(std::move(r).error());
    return PyValue::floating(*r);
}

// Serves both ln and log. The name is used only in the missing-argument error, and the math and
// cmath calls always ask for "log".
Result<PyValue> log_row(std::string_view name, std::span<const PyValue> args) {
    if (args.empty()) return mpmath_missing_argument(name);
    if (args[0].is(Kind::Complex)) return call_cmath_function("log", args[0]);
    const double x = TRY(value_to_f64(args[0]));
    // A negative real moves to cmath for its complex logarithm: log(-1) is pi times i. NaN fails
    // this test and the next one and goes to math.
    if (x < 0) return call_cmath_function("log", PyValue::floating(x));
    if (x == 0) return PyValue::floating(-HUGE_VAL);
    return call_math_function("log", PyValue::floating(x));
}

Result<PyValue> sqrt_row(std::span<const PyValue> args) {
    if (args.empty()) return mpmath_missing_argument("sqrt");
    if (args[0].is(Kind::Complex)) return call_cmath_function("sqrt", args[0]);
    const double x = TRY(value_to_f64(args[0]));
    // Negative zero is not below 0, so it stays with math and yields a real result.
    if (x < 0) return call_cmath_function("sqrt", PyValue::floating(x));
    return call_math_function("sqrt", PyValue::floating(x));
}

// Names that go to cmath for a Complex argument and to math otherwise.
Result<PyValue> math_or_cmath_row(std::string_view name, std::span<const PyValue> args) {
    if (args.empty()) return mpmath_missing_argument(name);
    if (args[0].is(Kind::Complex)) return call_cmath_function(name, args[0]);
    const double x = TRY(value_to_f64(args[0]));
    // The choice depends on the kind of the argument alone. Unlike in sqrt_row, a real value
    // outside the function's domain still goes to math, and its outcome is whatever math gives.
    return call_math_function(name, PyValue::floating(x));
}

Result<PyValue> asin_acos_row(std::string_view name, std::span<const PyValue> args) {
    if (args.empty()) return mpmath_missing_argument(name);
    if (args[0].is(Kind::Complex)) return call_cmath_function(name, args[0]);
    const double x = TRY(value_to_f64(args[0]));
    // Beyond 1 in size the result is complex, as for asin(2). Exactly 1 or -1 stays real, and NaN
    // fails the comparison and goes to math.
    if (std::fabs(x) > 1) return call_cmath_function(name, PyValue::floating(x));
    return call_math_function(name, PyValue::floating(x));
}

// fabs, ceil, floor: a Complex argument is cmath's (which has no such name); otherwise a Float.
Result<PyValue> real_only_row(std::string_view name, std::span<const PyValue> args, double (*fn)(double)) {
    if (args.empty()) return mpmath_missing_argument(name);
    if (args[0].is(Kind::Complex)) return call_cmath_function(name, args[0]);
    const double x = TRY(value_to_f64(args[0]));
    return PyValue::floating(fn(x));
}

// Wrappers that can be passed to real_only_row as plain pointers. The std functions are
// overloaded, and the standard does not promise that their addresses can be taken.
double fabs_fn(double x) { return std::fabs(x); }
double float_ceil(double x) { return std::ceil(x); }
double float_floor(double x) { return std::floor(x); }

Result<PyValue> reciprocal_trig_row(std::string_view name, std::span<const PyValue> args) {
    const double x = TRY(mpmath_arg_f64(args, 0, name));
    const double s = std::sin(x), c = std::cos(x);
    if (name == "sec") {
        if (c == 0.0) return zero_division();
        return PyValue::floating(1 / c);
    }
    // The test also catches negative zero, so csc(0) and cot(0) raise an error where the division
    // would give an infinity.
    if (s == 0.0) return zero_division();
    return PyValue::floating(name == "csc" ? 1 / s : c / s);
}

// Gives the log of the absolute value of gamma, and turns a failure into a value error that names
// beta.
Result<double> beta_lgamma(double x) {
    const GammaResult g = math_lgamma(x);
    if (!g) return value_error("beta");
    return g.value;
}

// Computes gamma(x) * gamma(y) / gamma(x + y) through logarithms, so large gammas that would
// overflow on their own can still cancel. beta(-0.5, 2) has sign -1 and logs 1.2655, 0 and
// -0.1208, giving -exp(1.3863), about -4.
Result<PyValue> beta_row(std::span<const PyValue> args) {
    const double x = TRY(mpmath_arg_f64(args, 0, "beta"));
    const double y = TRY(mpmath_arg_f64(args, 1, "beta"));
    double sign = 1.0;
    // The logs have lost the signs, so they are collected here. Multiplying by the sign of gamma(x
    // + y) equals dividing by it, as it is 1 or -1. A gamma that fails leaves the sign alone,
    // which suits a large positive argument, and NaN is carried on because copysign would hide it.
    for (const double g : {x, y, x + y}) {
        const GammaResult r = math_gamma(g);
        if (r) sign = sign * (std::isnan(r.value) ? NAN : std::copysign(1.0, r.value));
    }
    const double lx = TRY(beta_lgamma(x));
    const double ly = TRY(beta_lgamma(y));
    const double lxy = TRY(beta_lgamma(x + y));
    return PyValue::floating(sign * std::exp(lx + ly - lxy));
}

Result<PyValue> gammainc_row(std::span<const PyValue> args) {
    const double z = TRY(mpmath_arg_f64(args, 0, "gammainc"));
    // The missing limits default to 0 and infinity, so gammainc(z) alone covers the whole range.
    const double a = args.size() >= 2 ? TRY(value_to_f64(args[1])) : 0.0;
    const double b = args.size() == 3 ? TRY(value_to_f64(args[2])) : HUGE_VAL;
    if (working_precision() > 53) return mpmath_gammainc_mpf(args, z, a, b);
    return float_result(mpmath_gammainc(z, a, b));
}

Result<PyValue> factorial_row(std::span<const PyValue> args) {
    const double x = TRY(mpmath_arg_f64(args, 0, "factorial"));
    // Uses x! = gamma(x + 1), so 5 gives gamma(6) = 120. This runs before the precision is looked
    // at, so an argument that gamma refuses is a value error at high precision too.
    const GammaResult g = math_gamma(x + 1);
    if (!g) return value_error("factorial");
    if (working_precision() > 53) return mpmath_factorial_mpf(args[0]);
    return PyValue::floating(g.value);
}

Result<PyValue> polyval_row(std::span<const PyValue> args) {
    if (args.size() < 2) return mpmath_missing_argument("polyval");
    const double y = TRY(value_to_f64(args[1]));
    const ValueVec items = TRY(value_iterate(args[0]));
    double acc = 0.0;
    // Horner's scheme with the highest power first. Coefficients [1, 2, 3] at y = 2 take acc
    // through 1, 4 and 11, which is 1*4 + 2*2 + 3. An empty sequence gives 0.0.
    for (const PyValue& c : items) acc = acc * y + TRY(value_to_f64(c));
    return PyValue::floating(acc);
}

Result<PyValue> linspace_row(std::span<const PyValue> args) {
    const double a = TRY(mpmath_arg_f64(args, 0, "linspace"));
    const double b = TRY(mpmath_arg_f64(args, 1, "linspace"));
    if (args.size() != 3) return mpmath_missing_argument("linspace");
    const std::uint64_t n = saturate_u64(TRY(value_to_f64(args[2])));
    // Checked before any list is built, so a huge count costs no memory. The message spells the
    // limit out and has to change together with kMaxLinspacePoints.
    if (n > kMaxLinspacePoints) return unsupported("mpmath.linspace of more than 1048576 points");
    // One point is just the start a. It is handled here because linspace_points returns an empty
    // list for any n below 2.
    if (n == 1) return make_float_list(std::span<const double>(&a, 1));
    return linspace_points(a, b, n);
}

Result<PyValue> fsum_row(std::span<const PyValue> args) {
    if (args.empty()) return mpmath_missing_argument("fsum");
    // At double precision the argument is passed on whole. Above it, the items are first collected
    // into a vector for the big-float sum.
    if (working_precision() <= 53) return float_fsum(args[0]);
    const ValueVec items = TRY(value_iterate(args[0]));
    return mpmath_fsum(items);
}

}  // namespace

std::unexpected<PyError> mpmath_missing_argument(std::string_view name) {
    return type_error(std::string(name) + "() missing an argument");
}

Result<double> mpmath_arg_f64(std::span<const PyValue> args, std::size_t i, std::string_view name) {
    // The bounds check lets rows read argument i without testing the count first: a short call
    // becomes a type error, not a read past the span.
    if (i >= args.size()) return mpmath_missing_argument(name);
    return value_to_f64(args[i]);
}

PyValue linspace_points(double a, double b, std::uint64_t n) {
    std::vector<double> xs;
    if (n >= 2) {
        xs.reserve(n);
        // n is at least 2 here, so the divisor is at least 1.
        const double last = static_cast<double>(n - 1);
        // Each point is computed from its index, so rounding errors do not build up from one to
        // the next. With a = 0, b = 1 and n = 5 the divisor is 4 and the points are 0, 0.25, 0.5,
        // 0.75 and 1.
        for (std::uint64_t i = 0; i < n; ++i) xs.push_back(static_cast<double>(i) * (b - a) / last + a);
    }
    return make_float_list(xs);
}

// Accepts one or two arguments. Any other count, and any argument that does not convert, gets the
// same type error.
Result<PyValue> complex(std::span<const PyValue> args) {
    auto refuse = [] { return type_error("unsupported operand for complex"); };
    if (args.size() == 1) {
        const std::optional<Complex> z = value_to_complex(args[0]);
        if (!z) return refuse();
        return PyValue::complex(z->re, z->im);
    }
    if (args.size() == 2) {
        const std::optional<Complex> a = value_to_complex(args[0]);
        if (!a) return refuse();
        const std::optional<Complex> b = value_to_complex(args[1]);
        if (!b) return refuse();
        // CPython's rule: only a complex part is added in, so complex(1.0, -0.0) keeps b's zero.
        double re = a->re, im = b->re;
        // The result is a + i*b, and i times b's imaginary part is real and negative.
        // complex(1+2j, 3+4j) gives re = 1 - 4 = -3 and im = 3 + 2 = 5.
        if (args[1].is(Kind::Complex)) re = re - b->im;
        if (args[0].is(Kind::Complex)) im = im + a->im;
        return PyValue::complex(re, im);
    }
    return refuse();
}

Result<PyValue> call_mpmath_function(std::string_view name, std::span<const PyValue> args) {
    // Goes first, so the rows below see the elementary names only when the big-float path has
    // declined the call.
    if (auto r = try_elementary_mpf(name, args)) return std::move(*r);
    // The two names longer than eight bytes sit outside the packed-name switch.
    if (name == "factorial") return factorial_row(args);
    if (name == "polyroots") {
        if (args.empty()) return mpmath_missing_argument(name);
        return polyroots(args[0]);
    }
    switch (detail::packed_name(name)) {
    case pack("mpf"):
        if (args.empty()) return mpmath_missing_argument(name);
        // At double precision a text is read as float() reads it; mpf_from_value refuses it there.
        if (working_precision() <= 53 && args[0].is(Kind::Str)) return builtin_float(args[0]);
        return mpf_from_value(args[0]);
    case pack("mpc"): return complex(args);
    case pack("re"):
        if (args.empty()) return mpmath_missing_argument(name);
        return attr_real(args[0]);
    case pack("im"):
        if (args.empty()) return mpmath_missing_argument(name);
        return attr_imag(args[0]);
    case pack("ln"):
    case pack("log"): return log_row(name, args);
    case pack("sqrt"): return sqrt_row(args);
    case pack("exp"):
    case pack("sin"):
    case pack("cos"):
    case pack("tan"):
    case pack("sinh"):
    case pack("cosh"):
    case pack("tanh"):
    case pack("atan"):
    case pack("log10"):
    case pack("expm1"):
    case pack("log1p"): return math_or_cmath_row(name, args);
    case pack("asin"):
    case pack("acos"): return asin_acos_row(name, args);
    case pack("fabs"): return real_only_row(name, args, fabs_fn);
    case pack("ceil"): return real_only_row(name, args, float_ceil);
    case pack("floor"): return real_only_row(name, args, float_floor);
    case pack("erf"): return PyValue::floating(std::erf(TRY(mpmath_arg_f64(args, 0, name))));
    case pack("erfc"): return PyValue::floating(std::erfc(TRY(mpmath_arg_f64(args, 0, name))));
    case pack("sec"):
    case pack("csc"):
    case pack("cot"): return reciprocal_trig_row(name, args);
    case pack("gamma"): {
        const GammaResult g = math_gamma(TRY(mpmath_arg_f64(args, 0, name)));
        if (!g) return value_error("gamma");
        return PyValue::floating(g.value);
    }
    case pack("beta"): return beta_row(args);
    case pack("zeta"): return float_result(mpmath_zeta(TRY(mpmath_arg_f64(args, 0, name))));
    case pack("e1"):
        if (args.empty()) return mpmath_missing_argument(name);
        return mpmath_e1(args[0]);
    case pack("gammainc"): return gammainc_row(args);
    case pack("besselj"): return mpmath_besselj(args);
    // The flag picks the family: true for legendre, false for chebyt.
    case pack("legendre"): return mpmath_orthogonal(true, args);
    case pack("chebyt"): return mpmath_orthogonal(false, args);
    case pack("atan2"):
        if (args.size() < 2) return mpmath_missing_argument(name);
        return math_atan2(args[0], args[1]);
    case pack("power"): {
        const double x = TRY(mpmath_arg_f64(args, 0, name));
        // An empty list was already refused by the line above, so a lone base is the one short
        // call left. The exponent goes to op_pow unconverted, while the base is always a double.
        if (args.size() == 1) return mpmath_missing_argument(name);
        return op_pow(PyValue::floating(x), args[1]);
    }
    case pack("polyval"): return polyval_row(args);
    case pack("linspace"): return linspace_row(args);
    case pack("fsum"): return fsum_row(args);
    case pack("quad"):
        if (args.size() < 2) return mpmath_missing_argument(name);
        return mpmath_quad(args[0], args[1]);
    case pack("findroot"):
        if (args.size() < 2) return mpmath_missing_argument(name);
        return findroot(args[0], args[1]);
    case pack("diff"): return mpmath_diff(args);
    case pack("taylor"): return mpmath_taylor(args);
    default: break;
    }
    // A name that matched nothing ends as an unsupported error carrying its full mpmath name.
    return unknown_name(name);
}

}  // namespace vorn
