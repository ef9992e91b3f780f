/*
 * Works out abs, len, float and the larger of two by branching on the operand's kind, and reports
 * failure through the returned Result rather than by throwing. abs_value and len_value finish each
 * kind inside one switch, and kinds without a case fall to a type error. float_value sends text
 * through read_python_float, whose empty optional becomes the value error, and leaves other kinds
 * to value_to_f64. The functions can be called in any order: the one thing kept between calls is
 * the C locale used for parsing.
 */
#include "lib_runtime.h"

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "numeric/pymath.h"
#include "numeric/pympf.h"

namespace quantum_physics::detail {

using namespace vorn;

Result<PyValue> abs_value(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: return PyValue::integer(v.as_bool() ? 1 : 0);
    case Kind::Int:
        // Negating the minimum in 64 bits would overflow, since 9223372036854775808 is one past
        // the largest Int, so it is negated as a big integer.
        if (v.as_int() == std::numeric_limits<std::int64_t>::min())
            return bigint_normalize(-mpz_class(static_cast<signed long>(v.as_int())));
        return PyValue::integer(v.as_int() < 0 ? -v.as_int() : v.as_int());
    case Kind::BigInt: return bigint_normalize(abs(v.as_bigint()));
    case Kind::Float: return PyValue::floating(std::fabs(v.as_float()));
    case Kind::Fraction: return make_fraction(abs(v.as_fraction()));
    case Kind::Complex: {
        const auto [re, im] = v.as_complex();
        // Infinity is tested before NaN, so a value with one infinite and one NaN part has an
        // infinite modulus, as in Python.
        if (std::isinf(re) || std::isinf(im)) return PyValue::floating(HUGE_VAL);
        if (std::isnan(re) || std::isnan(im)) return PyValue::floating(NAN);
        std::vector<double> parts{std::fabs(re), std::fabs(im)};
        const double r = vector_norm(parts, std::max(parts[0], parts[1]), false);
        // Both parts are finite here, so an infinite norm means the modulus itself is too large:
        // parts of 1.5e308 each give about 2.1e308, beyond the largest double.
        if (std::isinf(r)) return overflow_error();
        return PyValue::floating(r);
    }
    case Kind::Mpf: {
        const BigFloat& x = v.payload<MpfCell>().v;
        // The result takes the operand's own precision, so clearing the sign never rounds.
        BigFloat r(mpfr_get_prec(x.get()));
        mpfr_abs(r.get(), x.get(), MPFR_RNDN);
        return PyValue::from_cell(Kind::Mpf, new MpfCell(std::move(r)));
    }
    default: return type_error("unsupported operand for abs");
    }
}

Result<std::int64_t> len_value(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Str: return static_cast<std::int64_t>(v.payload<StrCell>().nchars);
    case Kind::Tuple: return static_cast<std::int64_t>(v.payload<TupleCell>().items.size());
    case Kind::List: {
        auto& l = v.payload<ListCell>();
        // The borrow is held until the size has been read; the Str and Tuple cases read their
        // cells without one.
        ReadBorrow g(l.flag);
        return static_cast<std::int64_t>(l.items.size());
    }
    case Kind::Dict: {
        auto& d = v.payload<DictCell>();
        ReadBorrow g(d.flag);
        return static_cast<std::int64_t>(d.items.size());
    }
    case Kind::Set: {
        auto& s = v.payload<SetCell>();
        ReadBorrow g(s.flag);
        return static_cast<std::int64_t>(s.items.size());
    }
    default: return type_error("object has no len()");
    }
}

namespace {

bool ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The word must be given in lower case: setting bit 0x20 folds only the text's letters.
bool equals_nocase(std::string_view a, std::string_view word) {
    if (a.size() != word.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != word[i]) return false;
    return true;
}

// Python float text: surrounding white space, one sign, decimal digits with single underscores between
// digits, an optional exponent; or inf, infinity, nan in any case.
std::optional<double> read_python_float(std::string_view t) {
    while (!t.empty() && ascii_space(t.front())) t.remove_prefix(1);
    while (!t.empty() && ascii_space(t.back())) t.remove_suffix(1);
    bool negative = false;
    std::string_view body = t;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (equals_nocase(body, "inf") || equals_nocase(body, "infinity")) return negative ? -HUGE_VAL : HUGE_VAL;
    if (equals_nocase(body, "nan")) return negative ? -NAN : NAN;
    std::string digits;
    digits.reserve(body.size() + 1);
    if (negative) digits.push_back('-');
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '_') {
            // A digit is needed on both sides: "1_000" is read as 1000, while "1__0", "_1" and
            // "1_.5" are refused.
            const bool between = i > 0 && i + 1 < body.size() && std::isdigit(static_cast<unsigned char>(body[i - 1])) &&
                                 std::isdigit(static_cast<unsigned char>(body[i + 1]));
            if (!between) return std::nullopt;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-')
            return std::nullopt;
        digits.push_back(c);
    }
    // Empty text must be refused here: strtod would consume nothing, which the end test below
    // would take for a full read of 0.
    if (digits.empty() || digits == "-") return std::nullopt;
    // strtod in the C locale rounds correctly and gives +-inf or 0 beyond the double range, as Python
    // does; the character filter above already keeps hexadecimal and word forms out.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char* end = nullptr;
    const double x = strtod_l(digits.c_str(), &end, c_locale);
    // The filter checks characters, not their order, so text such as "1.2.3" or "1e" is refused
    // because strtod stops before its end.
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return x;
}

}  // namespace

Result<PyValue> float_value(const PyValue& v) {
    if (v.is(Kind::Str)) {
        if (auto x = read_python_float(v.as_str())) return PyValue::floating(*x);
        return value_error("could not convert string to float: " + value_repr(v));
    }
    return PyValue::floating(TRY(value_to_f64(v)));
}

Result<PyValue> max2(const PyValue& a, const PyValue& b) {
    // Equal arguments return a, so Int 1 against Float 1.0 stays an Int; a failed comparison is
    // passed on to the caller.
    if (TRY(op_lt(a, b))) return b;
    return a;
}

}  // namespace quantum_physics::detail
