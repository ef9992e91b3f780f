// Number texts shared by the whole system (Python's float repr and float() reader, %g-style
// significant digits, the size of a value below the doubles), the bound of the normal doubles, and the
// correctly rounded conversions of exact integers and ratios to doubles.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <gmpxx.h>

namespace vorn {

// The smallest normal double, 2^-1022: below it a double keeps fewer than its 53 bits, a digit or two
// at the end. Its natural and decimal logarithms bound the exponent of a value that decays as e^-x and
// the size of a value shown in full; the text is how every message writes the bound.
inline constexpr double kSmallestNormal = 2.2250738585072014e-308;
inline constexpr double kLogSmallestNormal = -708.3964185322641;
inline constexpr double kLog10SmallestNormal = -307.6526555685888;
inline constexpr std::string_view kSmallestNormalText = "2.2e-308";
// The largest double, its decimal logarithm, and how every message writes it.
inline constexpr double kLog10LargestDouble = 308.25471555991675;
inline constexpr std::string_view kLargestDoubleText = "1.8e308";

// The one sentence that places a value beyond the doubles: "<what> is about 1e<p> <unit>, below 2.2e-308
// <unit>, too small for these numbers", and for a size above 0 "..., above 1.8e308 <unit>, too large for
// these numbers"; "<what> is below 2.2e-308 ..." (or "is above 1.8e308 ...") where the size itself is
// beyond the doubles (an infinity). The size as power_of_ten_text writes it; the unit may be empty. A value
// between the short bound and the bound itself (2.2e-308 and 2.2250738585072014e-308) is placed by the bound
// in full, where the short one would be false.
// A negative value is written with its sign, beyond the negative bound ("is about -1e400, below -1.8e308").
std::string beyond_the_doubles_text(std::string_view what, double log10_size, std::string_view unit = {},
                                    bool negative = false);

// The size 10^p of a value from its decimal logarithm, as a message writes it: "1e<p>" with p rounded to
// the nearest whole number (halves away from 0), or "10^(<p>)" with three digits where p has more than
// nine; empty where p is no finite number.
std::string power_of_ten_text(double log10_size);

// Python's repr of a float: the shortest text that reads back as the same double.
std::string float_repr(double x);
// The same text appended to out.
void append_float_repr(std::string& out, double x);

// One part of a complex number's text: float_repr without a final ".0"; "nan", "inf", "-inf".
std::string complex_part_repr(double x);

// The %-style "g" conversion with N significant digits (N = 0 counts as 1).
std::string format_significant(unsigned n, double x);
inline constexpr unsigned kMaxSignificantDigits = 65536;

// Python's float() syntax: surrounding Unicode white space, one sign, inf/infinity/nan in any case,
// underscores only between two digits (digits_joined_at), a decimal literal correctly rounded (beyond the
// double range it reads as an infinity). No value for any other text.
std::optional<double> parse_python_float(std::string_view text);

// ---- Digits written in groups ---------------------------------------------------------------------------
// The one rule of digits written in groups, for every reader of a typed number: the question's tokens
// (over code points), a form's values and Python's float() (over bytes).

template <class C>
constexpr bool is_digit_unit(C c) noexcept {
    return c >= C('0') && c <= C('9');
}

// An underscore between two digits joins them, wherever it stands in a number ("1_000", "0.938_272"):
// Python's float() reads it so, and it groups nothing else.
template <class C>
constexpr bool digits_joined_at(std::basic_string_view<C> text, std::size_t k) noexcept {
    return k > 0 && k + 1 < text.size() && text[k] == C('_') && is_digit_unit(text[k - 1]) &&
           is_digit_unit(text[k + 1]);
}

// The marks that may group the digits of a whole part: a comma anywhere; a blank, a thin space or a
// narrow no-break space too in a question's text, where a no-break space has become a blank.
enum class GroupMarks : unsigned char { commas, commas_and_blanks };

template <class C>
constexpr bool is_group_mark(C c, GroupMarks marks) noexcept {
    const auto u = static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(c));
    return u == U',' || (marks == GroupMarks::commas_and_blanks && (u == U' ' || u == U'\u2009' || u == U'\u202F'));
}

// Where the whole part of a number written in groups of three ends: its digits start at `lead` and their
// first run ends at `lead_end`. The groups follow a lead of one to three digits that does not start with 0,
// each a mark and three digits, the same mark throughout ("7,000", "12,345,678", "40 000"); the end is
// after the last group, or `lead_end` where the digits make no such groups. A mark followed by digits that
// make no group of three ("1,0000", "1,000,2", "0,500") writes a list, a code or a decimal comma, and so do
// groups with an exponent written against them ("9,109e-31"): nobody groups the digits of a mantissa.
// Groups run on into digits joined by an underscore ("1,000_000") mix two ways of grouping: none is read.
template <class C>
constexpr std::size_t grouped_digits_end(std::basic_string_view<C> text, std::size_t lead, std::size_t lead_end,
                                         GroupMarks marks) noexcept {
    const auto digit_at = [&](std::size_t k) { return k < text.size() && is_digit_unit(text[k]); };
    const std::size_t lead_digits = lead_end - lead;
    if (lead_digits == 0 || lead_digits > 3 || text[lead] == C('0') || lead_end >= text.size() ||
        !is_group_mark(text[lead_end], marks))
        return lead_end;
    const C mark = text[lead_end];
    std::size_t k = lead_end;
    while (k < text.size() && text[k] == mark) {
        std::size_t g = k + 1;
        while (digit_at(g) && g - k <= 3) ++g;
        if (g - k != 4 || digit_at(g)) break;
        k = g;
    }
    if (k == lead_end) return lead_end;
    // A mark followed by a digit that makes no group: the text is a list or a code, not one number.
    if (k < text.size() && text[k] == mark && digit_at(k + 1)) return lead_end;
    if (digits_joined_at(text, k)) return lead_end;
    if (k < text.size() && (text[k] == C('e') || text[k] == C('E'))) {
        const std::size_t e = k + 1 < text.size() && (text[k + 1] == C('+') || text[k + 1] == C('-')) ? k + 2 : k + 1;
        if (digit_at(e)) return lead_end;
    }
    return k;
}

// Nearest double (ties to even); beyond the double range gives an infinity.
double bigint_to_double(const mpz_class& n) noexcept;
double rational_to_double(const mpq_class& q) noexcept;
// log10 of the size of a rational that is not 0, beyond the doubles too (10^-400 gives -400).
double rational_log10(const mpq_class& q) noexcept;

}  // namespace vorn
