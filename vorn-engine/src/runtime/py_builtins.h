// Powers, number conversions and the builtin functions of the runtime.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"

namespace vorn {

// ---- Powers ---------------------------------------------------------------------------------------

// a ** b over every numeric kind; takes no step of the work budget.
Result<PyValue> op_pow(const PyValue& a, const PyValue& b);
// CPython's float power: a Float, or a Complex for a negative base and a fractional exponent.
Result<PyValue> float_pow(double x, double y);
// CPython's complex power: repeated products for integral exponents up to 100, else exp/log.
Result<Complex> complex_pow(Complex a, Complex b);
// Exact integer power under the size estimate (bit length - 1) * e <= 4194304.
Result<PyValue> bigint_pow(mpz_class base, std::uint64_t e);
// Exact power of a fraction, |n| <= 100000.
Result<mpq_class> fraction_pow(const mpq_class& r, std::int64_t n);
Result<std::int64_t> exponent_to_i64(const mpz_class& n);

// ---- Number conversions ---------------------------------------------------------------------------

Result<PyValue> builtin_float(const PyValue& v);
Result<PyValue> builtin_int(const PyValue& v);
// int(text, base) for bases 2 to 36.
Result<PyValue> builtin_int_base(const PyValue& v, int base);
Result<PyValue> builtin_abs(const PyValue& v);
Result<PyValue> builtin_fraction(const PyValue& v);
Result<PyValue> builtin_fraction(const PyValue& numerator, const PyValue& denominator);

// A double to an exact integer, truncated toward zero: Int or BigInt. Infinities and NaN are refused
// with Unsupported; callers that need Python's messages test them first.
Result<PyValue> float_to_int(double x);

std::string strip_underscores(std::string_view text);
// Whether some character of the text is not a digit of the base (2 to 36).
bool scan_radix_digits(std::string_view text, int base);
// Digits of the base with an optional leading sign; none for an empty text or a non-digit.
std::optional<mpz_class> parse_int_radix(std::string_view text, int base);
PyError int_literal_error(const PyValue& v, int base);

// ---- Builtin functions ----------------------------------------------------------------------------

Result<PyValue> value_len(const PyValue& v);
// min(...) / max(...): one argument means its items, several the arguments themselves.
Result<PyValue> builtin_min_max(std::span<const PyValue> args, bool is_max);
Result<PyValue> builtin_sum(const PyValue& iterable, const std::optional<PyValue>& start = std::nullopt);
Result<PyValue> builtin_zip(const PyValue& a, const PyValue& b);
Result<PyValue> builtin_enumerate(const PyValue& v);
Result<PyValue> builtin_reversed(const PyValue& v);
Result<PyValue> builtin_dict(const PyValue& source, std::vector<ValuePair> kw = {});

Result<PyValue> attr_numerator(const PyValue& v);
Result<PyValue> attr_denominator(const PyValue& v);
Result<PyValue> attr_real(const PyValue& v);
Result<PyValue> attr_imag(const PyValue& v);

Result<PyValue> builtin_comb(const PyValue& n, const PyValue& k);
Result<PyValue> builtin_factorial(const PyValue& n);
// The product lo * (lo + 1) * ... * hi by balanced halving; 1 when hi < lo.
mpz_class product_range(std::int64_t lo, std::int64_t hi);
Result<PyValue> math_atan2(const PyValue& y, const PyValue& x);
// The correctly rounded double sum of the items (exact partials); non-finite items follow IEEE.
Result<PyValue> float_fsum(const PyValue& v);
// a += b: a List grows in place by the items of a List or Tuple; otherwise a + b.
Result<PyValue> op_iadd(const PyValue& a, const PyValue& b);

}  // namespace vorn
