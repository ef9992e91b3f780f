// Polynomial roots and numerical differentiation of the mpmath module.
#pragma once

#include <span>

#include "runtime/py.h"

namespace vorn {

// mpmath.polyroots of a coefficient sequence (highest degree first): double or big-float method by
// the working precision.
Result<PyValue> polyroots(const PyValue& coefficients);

// mpmath.diff(f, x[, n]) and mpmath.taylor(f, x, n) with positional arguments.
Result<PyValue> mpmath_diff(std::span<const PyValue> args);
Result<PyValue> mpmath_taylor(std::span<const PyValue> args);

}  // namespace vorn
