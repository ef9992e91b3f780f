// Number routines the engine shares with the value runtime and the numeric library.
#pragma once

namespace vorn {

// The base-10 logarithm of a double: -inf at zero, NaN below zero, inf and NaN unchanged.
double log10_f64(double x) noexcept;

}  // namespace vorn
