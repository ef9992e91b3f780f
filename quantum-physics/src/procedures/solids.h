// The thermal properties of crystalline solids: the molar gas constant the Einstein and Debye
// capabilities share, and the Debye integral with the integrand it is taken over.
#pragma once

#include <span>

#include "lib.h"

namespace quantum_physics {

// The molar gas constant, 8.31446261815324 J/(mol K), one cell per thread.
Result<PyValue> const_gas_r();
Result<PyValue> init_const_gas_r();

// x^4 e^x / (e^x - 1)^2 at the node args[0], with mpmath's exp and expm1 (Mpf values above 53 bits);
// mpf(0) at the node 0.
Result<PyValue> debye_integrand(std::span<const PyValue> args);

// The integral of `integrand` over [0, min(x, 1), x] by mpmath's quad at 25 digits, as a Float. The
// caller's working precision is back on every way out, before the error of a failed quad is returned.
Result<PyValue> debye_quadrature(const PyValue& x, const PyValue& integrand);

}  // namespace quantum_physics
