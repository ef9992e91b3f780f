// Output rounding and the validators that several procedures share.

#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <string>

#include "lib.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "numeric/pympf_module.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"
#include "runtime/pyfmt.h"

namespace quantum_physics {

using namespace vorn;

namespace {

Result<ValueVec> sequence_items(const PyValue& v) {
    if (v.is(Kind::Tuple)) return v.payload<TupleCell>().items;
    auto& l = v.payload<ListCell>();
    ReadBorrow g(l.flag);
    return l.items;
}

// 10^k for k = 0 ... 22: every one is exact in a double.
constexpr double kExactPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^-k for k = 0 ... 44, each the nearest double: for the small rests, where a relative error of 2^-53
// does not matter and a product is cheaper than a quotient.
constexpr double kInversePowersOf10[] = {
    1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14,
    1e-15, 1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23, 1e-24, 1e-25, 1e-26, 1e-27, 1e-28, 1e-29,
    1e-30, 1e-31, 1e-32, 1e-33, 1e-34, 1e-35, 1e-36, 1e-37, 1e-38, 1e-39, 1e-40, 1e-41, 1e-42, 1e-43, 1e-44};

// x * y as hi + lo exactly (Dekker's product: Veltkamp's halves, no fused multiply-add needed), for
// operands whose product and its rest stay normal.
struct TwoDoubles {
    double hi, lo;
};

inline double upper_half(double x) {
    const double c = 134217729.0 * x;  // 2^27 + 1
    return c - (c - x);
}

inline TwoDoubles two_product(double x, double y) {
    const double hi = x * y;
    const double xh = upper_half(x), xl = x - xh, yh = upper_half(y), yl = y - yh;
    return {hi, ((xh * yh - hi) + xh * yl + xl * yh) + xl * yl};
}

// The rest of a rounded quotient q = x / y: x - q * y, which is exact in a double.
inline double quotient_rest(double x, double y, double q) {
    const TwoDoubles p = two_product(q, y);
    return (x - p.hi) - p.lo;
}

// a * 10^s as hi + lo, for a positive normal double a and -22 <= s <= 44. The sum is exact when `exact`
// is set (lo then carries the exact sign of the rest and is at most half an ulp of hi); beyond 10^22 the
// power is not a double, and lo is then within 2^-60 of the rest, which is under two ulps of hi.
struct Scaled {
    double hi, lo;
    bool exact;
};

inline std::optional<Scaled> scale_by_power_of_10(double a, int s) {
    if (s >= 0 && s <= 22) {
        const TwoDoubles y = two_product(a, kExactPowersOf10[s]);
        return Scaled{y.hi, y.lo, true};
    }
    if (s < 0 && s >= -22) {
        const double p = kExactPowersOf10[-s];
        const double hi = a / p;
        return Scaled{hi, quotient_rest(a, p, hi) * kInversePowersOf10[-s], true};
    }
    if (s > 22 && s <= 44) {
        const double p2 = kExactPowersOf10[s - 22];
        const TwoDoubles y1 = two_product(a, kExactPowersOf10[22]);
        const TwoDoubles y2 = two_product(y1.hi, p2);
        return Scaled{y2.hi, y2.lo + y1.lo * p2, false};
    }
    return std::nullopt;
}

// The double nearest to n * 10^-s for a whole n below 2^53, or nothing where doubles cannot tell.
inline std::optional<double> scale_back(double n, int s) {
    if (s <= 0) return n * kExactPowersOf10[-s];  // both exact: one correctly rounded product
    if (s <= 22) return n / kExactPowersOf10[s];
    // Two divisions with their exact rests: n / 10^s = q2 + c, c under two ulps of q2.
    const double p1 = kExactPowersOf10[22], p2 = kExactPowersOf10[s - 22];
    const double q1 = n / p1, r1 = quotient_rest(n, p1, q1);
    const double q2 = q1 / p2, r2 = quotient_rest(q1, p2, q2);
    const double c = r2 * kInversePowersOf10[s - 22] + r1 * kInversePowersOf10[s];
    constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
    const auto bits = std::bit_cast<std::uint64_t>(q2);
    const double ulp = std::bit_cast<double>((bits & ~kMantissa) - (std::uint64_t{52} << 52));
    const double t = c / ulp;
    // q2, or its neighbour on the side of c; too near the midpoint of two doubles, two ulps away, or
    // below a power of two (where the spacing halves), the texts decide.
    constexpr double kMargin = 0x1p-20;
    if (std::fabs(t) < 0.5 - kMargin && !(t < 0 && (bits & kMantissa) == 0)) return q2;
    if (t > 0.5 + kMargin && t < 1.5 - kMargin) return q2 + ulp;
    if (t < -0.5 - kMargin && t > -1.5 + kMargin && (bits & kMantissa) != 0) return q2 - ulp;
    return std::nullopt;
}

// round_to_12_digits on doubles alone: a * 10^s, with s chosen so it falls in [1e11, 1e12], rounded to
// a whole number half to even, then divided back. Nothing where that cannot be told apart from the
// exact rounding (a value out of the worked range, or too near a tie).
std::optional<double> round_to_12_digits_in_doubles(double a) {
    // a in [2^e2, 2^(e2+1)), and floor(e2 log10 2) is floor(log10 a) or one less.
    const int e2 = static_cast<int>(std::bit_cast<std::uint64_t>(a) >> 52) - 1023;
    const int e10 = (e2 * 78913) >> 18;
    int s = 11 - e10;
    auto y = scale_by_power_of_10(a, s);
    if (y && y->hi >= 1e12) y = scale_by_power_of_10(a, --s);
    if (!y || y->hi < 1e11) return std::nullopt;
    const auto whole = static_cast<std::int64_t>(y->hi);  // below 2^40: the cast is the floor
    const double t = (y->hi - static_cast<double>(whole) - 0.5) + y->lo;  // the first difference is exact
    if (!y->exact && std::fabs(t) < 0x1p-30) return std::nullopt;
    const std::int64_t n = whole + (t > 0 || (t == 0 && (whole & 1) != 0) ? 1 : 0);
    return scale_back(static_cast<double>(n), s);
}

}  // namespace

double round_to_12_digits(double x) {
    if (std::isnormal(x))
        if (const auto r = round_to_12_digits_in_doubles(std::fabs(x))) return std::copysign(*r, x);
    // float(format(x, ".12g")): the printf %.12g digits read back as a double. to_chars with a precision
    // is that conversion without the process locale and without allocating.
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 12);
    double r = 0.0;
    std::from_chars(buf, end, r);
    return r;
}

namespace {

Result<PyValue> round_nested(const PyValue& v, int depth) {
    switch (v.kind()) {
    case Kind::Bool:
    case Kind::Str: return v;
    case Kind::Int:
    case Kind::Float: {
        // The general road below without its detours: a zero is 0.0, a non-finite Float stays, and
        // the rounded double takes the one counted step of the addition of 0.0.
        const double x = v.is(Kind::Float) ? v.as_float() : static_cast<double>(v.as_int());
        if (x == 0.0) return PyValue::floating(0.0);
        if (!std::isfinite(x)) return v;
        TRY(budget_step());
        return PyValue::floating(round_to_12_digits(x) + 0.0);
    }
    case Kind::List:
    case Kind::Tuple: {
        if (depth >= kMaxOutputNesting) return fail(ErrKind::Other, "RecursionError");
        ValueVec items = TRY(sequence_items(v));
        for (PyValue& item : items) item = TRY(round_nested(item, depth + 1));
        return make_list(std::move(items));
    }
    case Kind::Complex: {
        const Complex z = v.as_complex();
        const PyValue re = TRY(round_nested(PyValue::floating(z.re), depth));
        const PyValue im = TRY(round_nested(PyValue::floating(z.im), depth));
        return PyValue::complex(re.as_float(), im.as_float());
    }
    default: break;
    }
    if (value_eq(v, PyValue::integer(0))) return PyValue::floating(0.0);
    // math.isfinite converts first: no number is a Type error, an integer beyond the double range Overflow.
    const double x = TRY(value_to_f64(v));
    if (!std::isfinite(x)) return v;
    switch (v.kind()) {
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Fraction:
        // format() gives these the %.12g digits of their nearest double: read back without the texts.
        return op_add(PyValue::floating(round_to_12_digits(x)), PyValue::floating(0.0));
    default: {
        // Any other kind (an Mpf) takes format()'s own road, which refuses it.
        const std::string text = TRY(format_value(v, ".12g"));
        const PyValue read = TRY(builtin_float(make_str(std::string_view(text))));
        return op_add(read, PyValue::floating(0.0));
    }
    }
}

}  // namespace

Result<PyValue> round_output(const PyValue& v) { return round_nested(v, 0); }

Result<std::vector<ValuePair>> item_pairs(const PyValue& d) {
    // A Dict's items() are its own pairs, in order.
    if (d.is(Kind::Dict)) return borrowed_items(d.payload<DictCell>());
    const PyValue items = TRY(call_method(d, "items", {}));
    std::vector<ValuePair> pairs;
    for (const PyValue& item : TRY(value_iterate(items))) {
        ValueVec kv = TRY(value_iterate(item));
        if (kv.size() < 2)
            return value_error("not enough values to unpack (expected 2, got " + std::to_string(kv.size()) + ")");
        if (kv.size() > 2) return value_error("too many values to unpack (expected 2)");
        pairs.emplace_back(std::move(kv[0]), std::move(kv[1]));
    }
    return pairs;
}

Result<PyValue> finish_outputs(const PyValue& d) {
    std::vector<ValuePair> pairs = TRY(item_pairs(d));
    for (auto& [key, value] : pairs) value = TRY(round_output(value));
    return make_dict(std::move(pairs));
}

Result<PyValue> require_positive_whole(const PyValue& x, const PyValue& name) {
    if (TRY(op_lt(x, PyValue::integer(1)))) return value_error(value_str(name) + " must be a positive whole number");
    return PyValue::none();
}

Result<bool> is_finite(const PyValue& x) {
    // The usual operands without the call by name: a Float tested as it is, a 64-bit integer always
    // finite as a double.
    if (x.is(Kind::Float)) return std::isfinite(x.as_float());
    if (x.is_small_int()) return true;
    return value_truthy(TRY(call_math_function("isfinite", x)));
}

Result<bool> is_infinite(const PyValue& x) {
    if (TRY(is_finite(x))) return false;
    return !std::isnan(TRY(value_to_f64(x)));
}

Result<bool> is_normal(const PyValue& x) {
    // A Float, the usual operand, tested as it is.
    if (x.is(Kind::Float)) return std::isfinite(x.as_float()) && std::fabs(x.as_float()) >= std::numeric_limits<double>::min();
    if (!TRY(is_finite(x))) return false;
    return std::fabs(TRY(value_to_f64(x))) >= std::numeric_limits<double>::min();
}

Result<bool> below_normal(const PyValue& x) {
    if (x.is(Kind::Float)) return std::isfinite(x.as_float()) && std::fabs(x.as_float()) < std::numeric_limits<double>::min();
    if (!TRY(is_finite(x))) return false;
    return std::fabs(TRY(value_to_f64(x))) < std::numeric_limits<double>::min();
}

namespace {

// A size summed from the logarithms of rounded factors may lie a hair inside the bound that the value
// itself lies beyond: within this it is still written as the bound's own 1e-308 (or 1e308).
constexpr double kSizeSlack = 1e-9;

// The message of a value beyond the doubles on the side its size names, ending with its advice; an internal
// error where the size is not beyond the bound of that side, where the message would be false.
Result<std::string> size_refusal_message(std::string_view what, double log10_size, std::string_view advice,
                                         bool above) {
    const bool beyond = above ? log10_size > kLog10LargestDouble - kSizeSlack
                              : log10_size < kLog10SmallestNormal + kSizeSlack;
    if (!beyond)
        return fail(ErrKind::Other, "a refusal for size names a size that is not beyond the bound: " +
                                        std::string(what) + " at 10^" + float_repr(log10_size));
    std::string message = beyond_the_doubles_text(what, log10_size);
    message += ": ";
    message += advice;
    return message;
}

std::unexpected<PyError> size_error(std::string_view what, double log10_size, std::string_view advice, bool above) {
    auto message = size_refusal_message(what, log10_size, advice, above);
    if (!message) return std::unexpected(std::move(message).error());
    return value_error(std::move(*message));
}

// An output beyond the doubles recorded by the run with its size and the refusal that stands for it, or that
// refusal's own error.
Result<PyValue> record_beyond(RunContext& run, std::string_view output, std::string_view what, double log10_size,
                              std::string_view advice, bool above) {
    std::string message = TRY(size_refusal_message(what, log10_size, advice, above));
    run.beyond.push_back(OutputBeyondDoubles{std::string(output), std::move(message), log10_size});
    return PyValue::floating(above ? HUGE_VAL : 0.0);
}

// The advice that moves a product of `factors` the way `raise` says: each input factor larger where its
// power has the sign that does, smaller where it has the other; "give a larger m or a smaller v".
std::string product_advice(std::span<const Factor> factors, bool raise) {
    const auto inputs = std::ranges::count_if(factors, [](const Factor& f) { return !f.input.empty(); });
    std::string advice = "give ";
    std::ptrdiff_t k = 0;
    for (const Factor& f : factors) {
        if (f.input.empty()) continue;
        if (k > 0) advice += k + 1 == inputs ? " or " : ", ";
        ++k;
        advice += (f.power > 0) == raise ? "a larger " : "a smaller ";
        advice += f.input;
    }
    return advice;
}

}  // namespace

std::unexpected<PyError> too_small_error(std::string_view what, double log10_size, std::string_view advice) {
    return size_error(what, log10_size, advice, false);
}

std::unexpected<PyError> too_large_error(std::string_view what, double log10_size, std::string_view advice) {
    return size_error(what, log10_size, advice, true);
}

Result<PyValue> shown_as_zero(RunContext& run, std::string_view output, std::string_view what, double log10_size,
                              std::string_view advice) {
    return record_beyond(run, output, what, log10_size, advice, false);
}

Result<PyValue> left_out(RunContext& run, std::string_view output, std::string_view what, double log10_size,
                         std::string_view advice) {
    return record_beyond(run, output, what, log10_size, advice, true);
}

ScaledProduct scaled_product(std::span<const Factor> factors) {
    // sign * mantissa * 2^exponent, the mantissa kept near 1 so that it never leaves the doubles.
    double mantissa = 1.0, exponent = 0.0;
    bool negative = false;
    for (const Factor& f : factors) {
        const double x = f.value.is(Kind::Float) ? f.value.as_float() : value_to_f64(f.value).value_or(NAN);
        if (!std::isfinite(x) || x == 0.0) return {NAN, NAN};
        int e = 0;
        const double m = std::frexp(std::fabs(x), &e);
        mantissa *= f.power == 1.0 ? m : f.power == -1.0 ? 1.0 / m : std::pow(m, f.power);
        exponent += e * f.power;
        int renormal = 0;
        mantissa = std::frexp(mantissa, &renormal);
        exponent += renormal;
        // An odd whole power keeps the factor's sign.
        if (x < 0 && std::fmod(std::fabs(f.power), 2.0) == 1.0) negative = !negative;
    }
    const double log10_size = (std::log2(mantissa) + exponent) * 0.30102999566398120;  // log10 2
    const double whole = std::floor(exponent);
    const double value = std::ldexp(mantissa * std::exp2(exponent - whole),
                                    static_cast<int>(std::clamp(whole, -4000.0, 4000.0)));
    return {negative ? -value : value, log10_size};
}

namespace {

// The product of the factors and the procedure's own value each carry a few roundings; a step that left
// the normal doubles moves the value far beyond this.
constexpr double kFormedAgreement = 1e-13;

// Whether no step of the procedure's own order can have left the normal doubles: each of its partial
// products (a root's radicand at the root's full power) has a binary exponent within the sum of the
// factors' exponents at their powers, one more for each mantissa. The usual inputs are far inside, and
// their value stands unchecked.
bool steps_stay_normal(std::span<const Factor> factors) {
    double reach = 0.0;
    for (const Factor& f : factors) {
        const double x = f.value.is(Kind::Float) ? f.value.as_float() : value_to_f64(f.value).value_or(NAN);
        // The biased binary exponent: 0 for a subnormal or 0, 2047 beyond the doubles, both far out.
        const int exponent = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff) - 1023;
        reach += std::max(std::fabs(f.power), 1.0) * (std::abs(exponent) + 1);
    }
    return reach < 1000.0;
}

}  // namespace

Result<PyValue> product_output(RunContext& run, std::string_view output, std::string_view what,
                               const std::optional<PyValue>& formed, std::span<const Factor> factors,
                               std::string_view raise) {
    const bool formed_normal = formed && TRY(is_normal(*formed));
    if (formed_normal && steps_stay_normal(factors)) return *formed;
    const ScaledProduct p = scaled_product(factors);
    // Else the procedure's own value stands where it is a normal double that agrees with the product of the
    // factors: a step on its way that fell below the normal doubles (a subnormal kept a digit or two, then
    // scaled back up) leaves a normal double that is wrong.
    if (formed_normal) {
        const double x = formed->is(Kind::Float) ? formed->as_float() : TRY(value_to_f64(*formed));
        if (std::isnan(p.value) || std::fabs(x - p.value) <= kFormedAgreement * std::fabs(x)) return *formed;
    }
    TRY(budget_steps(2 * factors.size()));
    if (std::isnan(p.log10_size)) return formed ? *formed : PyValue::floating(NAN);
    if (std::isnormal(p.value)) return PyValue::floating(p.value);
    const bool above = p.log10_size > 0;
    if (!above && !raise.empty()) return record_beyond(run, output, what, p.log10_size, raise, above);
    return record_beyond(run, output, what, p.log10_size, product_advice(factors, !above), above);
}

Result<double> log10_size(const PyValue& x) {
    const PyValue size = TRY(builtin_abs(x));
    if (!value_truthy(size)) return -std::numeric_limits<double>::infinity();
    return value_to_f64(TRY(call_math_function("log10", size)));
}

Result<double> log10_of_exp_minus(const PyValue& x) {
    return value_to_f64(TRY(op_div(TRY(op_neg(x)), TRY(call_math_function("log", PyValue::integer(10))))));
}

Result<PyValue> sqrt_of_product(const PyValue& a, const PyValue& b) {
    const PyValue product = TRY(op_mul(a, b));
    if (TRY(is_normal(product)) || !value_truthy(a) || !value_truthy(b)) return call_math_function("sqrt", product);
    return op_mul(TRY(call_math_function("sqrt", a)), TRY(call_math_function("sqrt", b)));
}

Result<PyValue> square_over(const PyValue& x, const PyValue& d) {
    const PyValue square = TRY(op_mul(x, x));
    if (TRY(is_normal(square)) || !value_truthy(x)) return op_div(square, d);
    return op_mul(x, TRY(op_div(x, d)));
}

Result<PyValue> over_k_b_t(const PyValue& energy, const PyValue& T) {
    const PyValue kT = TRY(op_mul(TRY(const_k_b()), T));
    if (TRY(is_normal(kT))) return op_div(energy, kT);
    return op_div(TRY(op_div(energy, TRY(const_k_b()))), T);
}

std::optional<std::uint64_t> phase_bits(double log2_size) {
    if (!(log2_size > std::log2(kLargestDoublePhase))) return std::nullopt;
    if (!(log2_size > 16.0)) return 96;
    return 80 + static_cast<std::uint64_t>(std::ceil(std::min(log2_size, 1.0e5)));
}

Result<PyValue> snap_to_zero(const PyValue& x, const PyValue& scale) {
    const PyValue magnitude = TRY(builtin_abs(x));
    const PyValue bound = TRY(op_mul(PyValue::floating(1e-12), scale));
    if (TRY(op_le(magnitude, bound))) return PyValue::floating(0.0);
    return x;
}

Result<PyValue> read_vector3(const PyValue& v, const PyValue& name) {
    if (TRY(value_len(v)).as_int() != 3) return value_error(value_str(name) + " needs three components");
    ValueVec items = TRY(value_iterate(v));
    for (PyValue& item : items) item = TRY(builtin_float(item));
    return make_list(std::move(items));
}

}  // namespace quantum_physics
