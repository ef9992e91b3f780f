// Python's float() text reader.
#include <charconv>
#include <cmath>
#include <string>

#include "runtime/num.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Whether t is digits [. digits] [(e|E) [sign] digits] with at least one mantissa digit; on success
// `exp10_hint` is a rough decimal exponent of the value's leading digit (used only to tell overflow
// from underflow).
bool is_decimal_literal(std::string_view t, long long& exp10_hint, bool& all_zero) {
    std::size_t i = 0, int_digits = 0, frac_digits = 0;
    long long first_nonzero = -1;  // position of the first non-zero mantissa digit, counted from the left
    long long pos = 0;
    all_zero = true;
    for (; i < t.size() && is_ascii_digit(t[i]); ++i, ++int_digits, ++pos)
        if (t[i] != '0' && first_nonzero < 0) first_nonzero = pos;
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (; i < t.size() && is_ascii_digit(t[i]); ++i, ++frac_digits, ++pos)
            if (t[i] != '0' && first_nonzero < 0) first_nonzero = pos;
    }
    if (int_digits + frac_digits == 0) return false;
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
        if (i >= t.size()) return false;
        for (; i < t.size() && is_ascii_digit(t[i]); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (t[i] - '0');
        if (neg) exponent = -exponent;
    }
    if (i != t.size()) return false;
    if (first_nonzero >= 0) {
        all_zero = false;
        exp10_hint = static_cast<long long>(int_digits) - 1 - first_nonzero + exponent;
    }
    return true;
}

}  // namespace

std::optional<double> parse_python_float(std::string_view text) {
    std::string_view t = trim_white_space(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    if (equals_ignoring_ascii_case(t, "inf") || equals_ignoring_ascii_case(t, "infinity"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (equals_ignoring_ascii_case(t, "nan")) return std::fabs(NAN);

    if (t.empty() || t[0] == '_') return std::nullopt;
    std::string body;
    body.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '_') {
            if (!digits_joined_at(t, i)) return std::nullopt;
            continue;
        }
        const bool allowed = is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
        body += c;
    }
    if (body.empty()) return std::nullopt;
    const char first = body[0];
    if (first == 'e' || first == 'E' || first == '+' || first == '-') return std::nullopt;

    long long exp10_hint = 0;
    bool all_zero = true;
    if (!is_decimal_literal(body, exp10_hint, all_zero)) return std::nullopt;
    double value = 0.0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value unset beyond the double range: overflow is an infinity,
        // underflow a zero.
        value = (!all_zero && exp10_hint > 0) ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace vorn
