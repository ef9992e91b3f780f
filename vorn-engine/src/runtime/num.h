// Number texts shared by the whole system (Python's float repr, %g-style significant digits) and the
// correctly rounded conversions of exact integers and ratios to doubles.
#pragma once

#include <string>

#include <gmpxx.h>

namespace vorn {

// Python's repr of a float: the shortest text that reads back as the same double.
std::string float_repr(double x);

// One part of a complex number's text: float_repr without a final ".0"; "nan", "inf", "-inf".
std::string complex_part_repr(double x);

// The %-style "g" conversion with N significant digits (N = 0 counts as 1).
std::string format_significant(unsigned n, double x);
inline constexpr unsigned kMaxSignificantDigits = 65536;

// Nearest double (ties to even); beyond the double range gives an infinity.
double bigint_to_double(const mpz_class& n) noexcept;
double rational_to_double(const mpq_class& q) noexcept;

}  // namespace vorn
