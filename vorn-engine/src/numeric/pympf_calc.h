// Polynomial roots and numerical differentiation of the mpmath module: the Durand-Kerner root finder
// in doubles and in big floats, and diff/taylor of function values.
#pragma once

#include <optional>
#include <span>

#include "numeric/pympf.h"
#include "runtime/py.h"

namespace vorn {

// ---- Polynomial roots -----------------------------------------------------------------------------

// mpmath.polyroots of a coefficient sequence (highest degree first): double or big-float method by
// the working precision.
Result<PyValue> polyroots(const PyValue& coefficients);

// The double-precision method, whatever the working precision: real roots as Floats, the others as
// Complex, ordered by |im| and then by re.
Result<PyValue> polyroots_f64(std::span<const PyValue> items);

// The big-float method at the working precision plus 10 bits: real roots as Mpf values, the others
// as Complex. No value when it declines the input (a coefficient it cannot read, a precision above
// 1000 bits) and the double method must answer instead.
std::optional<Result<PyValue>> polyroots_mpf(std::span<const PyValue> items);

// A complex number as two big floats.
struct ComplexMpf {
    BigFloat re;
    BigFloat im;
};

// x / d at p bits: the numerators and |d|^2 from exact products, truncated to p + 10 bits, then one
// nearest-even division each. None when d is zero.
std::optional<ComplexMpf> complex_mpf_div(const ComplexMpf& x, const ComplexMpf& d, mpfr_prec_t p);

// |z| at p bits (nearest-even), from exact squares summed toward zero at p + 4 bits.
BigFloat complex_mpf_abs(const ComplexMpf& z, mpfr_prec_t p);

// ---- Differentiation --------------------------------------------------------------------------------

// Derivative orders and Taylor degrees above this are refused: the jets and the repeated symbolic
// derivatives they would need grow without bound.
inline constexpr std::uint64_t kMaxDerivativeOrder = 100;

// The first derivative of a one-argument callable at x by Ridders' extrapolation in doubles.
Result<double> ridders_derivative(const PyValue& f, double x);

// mpmath.diff(f, x[, n]) and mpmath.taylor(f, x, n) with positional arguments.
Result<PyValue> mpmath_diff(std::span<const PyValue> args);
Result<PyValue> mpmath_taylor(std::span<const PyValue> args);

}  // namespace vorn
