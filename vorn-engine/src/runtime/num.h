// Number texts shared by the whole system (Python's float repr and float() reader, %g-style
// significant digits, the size of a value below the doubles), the bound of the normal doubles, and the
// correctly rounded conversions of exact integers and ratios to doubles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
// underscores only between two digits, a decimal literal correctly rounded (beyond the double range
// it reads as an infinity). No value for any other text.
std::optional<double> parse_python_float(std::string_view text);

// Nearest double (ties to even); beyond the double range gives an infinity.
double bigint_to_double(const mpz_class& n) noexcept;
double rational_to_double(const mpq_class& q) noexcept;
// log10 of the size of a rational that is not 0, beyond the doubles too (10^-400 gives -400).
double rational_log10(const mpq_class& q) noexcept;

}  // namespace vorn
