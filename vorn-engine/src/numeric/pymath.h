// The math and cmath modules by function name, and the shared pieces other modules use: the
// Euclidean norm behind hypot/abs(complex), round() and the exact half-even rounding of a fraction.
#pragma once

#include <vector>

#include <gmpxx.h>

#include "runtime/py.h"

namespace vorn {

// Euclidean norm of non-negative magnitudes (CPython 3.12's algorithm); may rescale `values`.
double vector_norm(std::vector<double>& values, double max, bool found_nan);

// The integer nearest to q, halves to the even neighbour.
mpz_class fraction_round_half_even(const mpq_class& q);

}  // namespace vorn
