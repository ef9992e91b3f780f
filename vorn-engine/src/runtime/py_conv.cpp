// The number conversions float(), int(), int(text, base), abs() and Fraction().
#include <cmath>

#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/py_builtins.h"
#include "runtime/pyfrac.h"
#include "runtime/utf8.h"
#include "sym/pysym.h"

namespace vorn {

namespace {

// Turns runtime values into floats, integers, absolute values and exact fractions, choosing the
// path by the value's kind. Integer text passes through a fixed chain: trim, sign, prefix,
// underscores, digit check, length limit, and then either a 64-bit loop or GMP. Later steps rely
// on the earlier ones, so their order matters. Floating values are cleared of NaN and infinity
// before they are truncated, and exact rationals are truncated without going through a double.
// Failures come back as error results that TRY hands on to the caller.
constexpr std::size_t kMaxIntTextDigits = 4300;

// Any other character gives 99, which is above the largest base of 36, so a single comparison with
// the base rejects it. 'F' gives 15 and 'z' gives 35.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The underscore rules of an int() literal body: not first, not last, never doubled.
bool underscores_well_placed(std::string_view body) {
    if (body.empty() || body.front() == '_' || body.back() == '_') return false;
    return body.find("__") == std::string_view::npos;
}

PyValue trunc_rational(const mpq_class& q) {
    mpz_class n;
    // The tdiv form rounds toward zero as int() does: -7/2 gives -3, where a floor would give -4.
    mpz_tdiv_q(n.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return bigint_normalize(std::move(n));
}

Result<PyValue> int_of_double(double x) {
    // NaN and infinity have separate errors, so both are sorted out before the conversion.
    if (std::isnan(x)) return fail(nan_to_int_error());
    if (std::isinf(x)) return overflow_error();
    return float_to_int(std::trunc(x));
}

// The count is that of the digits alone, after sign, prefix and underscores have been removed.
PyError digit_limit_error(std::size_t count) {
    // Appended piece by piece: g++ 12 warns falsely (-Warray-bounds) on a literal + temporary string here.
    std::string message = "Exceeds the limit (";
    message += std::to_string(kMaxIntTextDigits);
    message += " digits) for integer string conversion: value has ";
    message += std::to_string(count);
    message += " digits; use sys.set_int_max_str_digits() to increase the limit";
    return PyError{ErrKind::Value, std::move(message)};
}

// Clearing the lowest set bit leaves zero only for a power of two: 16 & 15 is 0, but 10 & 9 is 8.
// Zero would pass as well, so the base must be checked beforehand.
bool is_power_of_two(int base) { return (base & (base - 1)) == 0; }

}  // namespace

// Call this only after the placement check, because the result no longer shows where the
// underscores stood.
std::string strip_underscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '_') out += c;
    return out;
}

// True means that a bad character was found. Empty text gives false, so callers must test for it
// themselves, and a base outside the range throws instead of returning an error.
bool scan_radix_digits(std::string_view text, int base) {
    if (base < 2 || base > 36) throw InternalFault("a radix outside 2 to 36");
    for (char c : text)
        if (digit_value(c) >= base) return true;
    return false;
}

// Takes an optional sign and then bare digits, with no spaces, underscores or prefix. "-1f" in
// base 16 gives -31; "0x1f" gives nothing, because x counts as 33 there.
std::optional<mpz_class> parse_int_radix(std::string_view text, int base) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || scan_radix_digits(text, base)) return std::nullopt;
    mpz_class n;
    // The copy supplies the terminating zero that GMP needs and a string_view lacks. The return
    // code can be ignored because the digits were checked above.
    mpz_set_str(n.get_mpz_t(), std::string(text).c_str(), base);
    if (negative) mpz_neg(n.get_mpz_t(), n.get_mpz_t());
    return n;
}

PyError int_literal_error(const PyValue& v, int base) {
    return PyError{ErrKind::Value,
                   "invalid literal for int() with base " + std::to_string(base) + ": " + value_repr(v)};
}

Result<PyValue> builtin_float(const PyValue& v) {
    if (v.is(Kind::Str)) {
        if (auto d = parse_python_float(v.as_str())) return PyValue::floating(*d);
        return value_error("could not convert string to float: " + value_repr(v));
    }
    return PyValue::floating(TRY(value_to_f64(v)));
}

Result<PyValue> builtin_int(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: return PyValue::integer(v.as_bool() ? 1 : 0);
    case Kind::Int: case Kind::BigInt: return v;
    case Kind::Float: return int_of_double(v.as_float());
    case Kind::Fraction: return trunc_rational(v.as_fraction());
    case Kind::Str: return builtin_int_base(v, 10);
    case Kind::Expr: {
        const SymExpr& e = v.payload<ExprCell>().e;
        // An exact number is truncated as a rational, since a double would lose digits beyond
        // 2^53. Other expressions are evaluated to a double first.
        if (e.is(SymTag::Num)) return trunc_rational(e.num());
        return int_of_double(TRY(value_to_f64(v)));
    }
    case Kind::Mpf: return int_of_double(TRY(value_to_f64(v)));
    default: return type_error("unsupported operand for int");
    }
}

Result<PyValue> builtin_int_base(const PyValue& v, int base) {
    if (!v.is(Kind::Str)) return type_error("int() can't convert non-string with explicit base");
    if (base < 2 || base > 36) return value_error("int() base must be >= 2 and <= 36, or 0");
    std::string_view rest = trim_white_space(v.as_str());
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // The literal prefixes Python takes for its power-of-two bases: 0b, 0o, 0x.
    const char prefix = base == 2 ? 'b' : base == 8 ? 'o' : base == 16 ? 'x' : 0;
    // Setting bit 0x20 lowers an ASCII letter, so 0X is taken like 0x.
    if (prefix && rest.size() >= 2 && rest[0] == '0' && (rest[1] | 0x20) == prefix) {
        rest.remove_prefix(2);
        // One underscore may follow the prefix: "0x_1f" is read as "1f". In "0x__1" the second one
        // remains and fails the placement check.
        if (!rest.empty() && rest[0] == '_') rest.remove_prefix(1);
        if (rest.empty()) return fail(int_literal_error(v, base));
    }
    if (!underscores_well_placed(rest)) return fail(int_literal_error(v, base));
    const std::string digits = strip_underscores(rest);
    // This must precede the arithmetic below, which subtracts '0' without looking at the
    // character.
    if (scan_radix_digits(digits, base)) return fail(int_literal_error(v, base));
    // As in Python, only the bases that are not powers of two are held to the digit limit.
    if (!is_power_of_two(base) && digits.size() > kMaxIntTextDigits) return fail(digit_limit_error(digits.size()));
    // Eighteen nines are below 2^63 - 1, about 9.22 * 10^18, so neither the loop nor the negation
    // can overflow. Nineteen digits could.
    if (base == 10 && digits.size() <= 18) {
        // Fits 64 bits: no big integer needed.
        std::int64_t n = 0;
        for (char c : digits) n = n * 10 + (c - '0');
        return PyValue::integer(negative ? -n : n);
    }
    auto n = parse_int_radix(digits, base);
    if (!n) return fail(int_literal_error(v, base));
    // The sign was cut off before the digits were parsed, so it is applied here.
    if (negative) mpz_neg(n->get_mpz_t(), n->get_mpz_t());
    return bigint_result(std::move(*n));
}

Result<PyValue> builtin_abs(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: return PyValue::integer(v.as_bool() ? 1 : 0);
    case Kind::Int:
        // The negation of INT64_MIN is 2^63, one more than the type can hold, so it is computed as
        // a big integer.
        if (v.as_int() == INT64_MIN) return make_bigint_raw(-mpz_class(static_cast<long>(INT64_MIN)));
        return PyValue::integer(v.as_int() < 0 ? -v.as_int() : v.as_int());
    case Kind::BigInt: return bigint_normalize(abs(v.as_bigint()));
    case Kind::Float: return PyValue::floating(std::fabs(v.as_float()));
    case Kind::Complex: {
        const double r = TRY(cmath_modulus(v.as_complex().re, v.as_complex().im));
        return PyValue::floating(r);
    }
    case Kind::Fraction: {
        const auto& f = v.payload<FractionCell>();
        // The numerator is widened to 128 bits before the minus, so that negating the lowest
        // 64-bit value cannot overflow.
        if (f.small()) return *make_small_fraction(f.num() < 0 ? -static_cast<__int128>(f.num()) : f.num(), f.den());
        return make_fraction(abs(f.value()));
    }
    case Kind::Mpf: {
        const BigFloat& x = v.payload<MpfCell>().v;
        // The result gets the precision of the source, so the rounding mode has nothing to round.
        BigFloat r(mpfr_get_prec(x.get()));
        mpfr_abs(r.get(), x.get(), MPFR_RNDN);
        return PyValue::from_cell(Kind::Mpf, new MpfCell(std::move(r)));
    }
    default: return type_error("unsupported operand for abs");
    }
}

Result<PyValue> builtin_fraction(const PyValue& v) {
    // A float gives its exact binary value: 0.5 becomes 1/2, but 0.1 becomes
    // 3602879701896397/36028797018963968.
    if (v.is(Kind::Float)) return make_fraction(TRY(float_as_integer_ratio(v.as_float())));
    if (v.is(Kind::Str)) return make_fraction(TRY(parse_rational_text(v.as_str())));
    auto q = value_to_rational(v);
    if (!q) return type_error("argument should be a string or a Rational instance");
    return make_fraction(std::move(*q));
}

Result<PyValue> builtin_fraction(const PyValue& numerator, const PyValue& denominator) {
    // The quick path multiplies crosswise in 128 bits: 1/2 over 3/4 gives 4 over 6, that is 2/3.
    // If either operand or the result is not small, the general path below takes over.
    if (const auto n = small_rational(numerator)) {
        if (const auto d = small_rational(denominator)) {
            if (d->num == 0) return zero_division();
            if (auto q = make_small_fraction(static_cast<__int128>(n->num) * d->den, static_cast<__int128>(n->den) * d->num))
                return std::move(*q);
        }
    }
    auto n = value_to_rational(numerator);
    if (!n) return type_error("unsupported operand for Fraction");
    auto d = value_to_rational(denominator);
    if (!d) return type_error("unsupported operand for Fraction");
    // GMP traps on division by zero, so the test has to come before the quotient.
    if (*d == 0) return zero_division();
    return make_fraction(*n / *d);
}

}  // namespace vorn
