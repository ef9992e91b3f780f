// What the well procedures share: the Float pi they compute with, and the finite well's own pieces,
// the bisection that finds one bound state in its bracket and the even and odd state equations it
// bisects, as Function values over the well strength z0.
#pragma once

#include <numbers>

#include "lib.h"

namespace quantum_physics {

// The Float 3.141592653589793.
inline PyValue float_pi() { return PyValue::floating(std::numbers::pi); }

// The midpoint of the last bracket when halving [lo, hi] by the sign of f, f(lo) evaluated once and
// f(hi) never; stops when the bracket cannot be halved in floating point, or after 200 halvings.
Result<PyValue> bisect_root(const PyValue& f, PyValue lo, PyValue hi);

// f(z) = z sin z - sqrt(max(z0^2 - z^2, 0)) cos z, zero where z tan z = sqrt(z0^2 - z^2).
PyValue even_state_equation(const PyValue& z0);

// f(z) = z cos z + sqrt(max(z0^2 - z^2, 0)) sin z, zero where -z cot z = sqrt(z0^2 - z^2).
PyValue odd_state_equation(const PyValue& z0);

}  // namespace quantum_physics
