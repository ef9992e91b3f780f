// Number texts shared by the whole system (Python's float repr and float() reader, %g-style
// significant digits) and the correctly rounded conversions of exact integers and ratios to doubles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

namespace vorn {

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

}  // namespace vorn
