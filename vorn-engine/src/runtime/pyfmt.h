// format(value, spec): the format-specification mini-language for numbers, with an exact integer
// engine, a lenient float engine and exact ".Nf" text for fractions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "runtime/py.h"

namespace vorn {

inline constexpr std::uint64_t kMaxFormatWidth = 1048576;
// Precisions beyond these would only make huge texts: e, f and % take 65535, g and the empty type
// 65536 significant digits.
inline constexpr std::uint64_t kMaxFixedPrecision = 65535;
inline constexpr std::uint64_t kMaxSignificantPrecision = 65536;

struct FormatSpec {
    bool has_precision = false;
    std::uint64_t precision = 0;
    std::string type;        // zero or one character
    std::uint64_t width = 0;  // at most kMaxFormatWidth
    std::string fill = " ";  // one character (UTF-8)
    char sign = '-';         // '-', '+' or ' '
    char align = 0;          // '<', '>', '=', '^', or 0 for none
    char grouping = 0;       // ',', '_', or 0 for none
    bool alternate = false;
    bool zero = false;
};

// Python's format(v, spec); Unsupported for a non-empty spec on a value that is not a number.
Result<std::string> format_value(const PyValue& v, std::string_view spec);

// No value when the spec does not parse.
std::optional<FormatSpec> parse_format_spec(std::string_view spec);

// The integer engine's outcome: a text, "not an integer type" (the caller formats as a float), or
// an error message the caller reports as a Value error.
struct IntFormatOutcome {
    enum class Kind : std::uint8_t { Text, NotInteger, Error };
    Kind kind;
    std::string text;  // the text, or the error message
};
IntFormatOutcome format_int(bool negative, const mpz_class& magnitude, std::string_view spec);
IntFormatOutcome format_int(bool negative, std::uint64_t magnitude, std::string_view spec);

// The lenient float engine: unknown specs fall back to repr; only an oversized precision fails.
Result<std::string> format_float(double x, std::string_view spec);
// x with exactly p digits after the point, correctly rounded from its binary value.
Result<std::string> format_fixed(double x, std::uint64_t p, char grouping);
// `sep` inserted between groups of three digits of the integer part ("1234567.891" -> "1,234,567.891").
std::string group_thousands(std::string_view t, char sep = ',');
std::string pad_formatted(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view body, char default_align);
// A text of one or more ASCII digits as a 64-bit number; none for any other text or one that does
// not fit.
std::optional<std::uint64_t> parse_digits_u64(std::string_view digits);

}  // namespace vorn
