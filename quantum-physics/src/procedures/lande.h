// The Landé g-factor procedure's own constant: the Bohr magneton as a per-thread cell.
#pragma once

#include "lib.h"

namespace quantum_physics {

// The Bohr magneton, J/T.
Result<PyValue> const_bohr_magneton();
Result<PyValue> init_const_bohr_magneton();

}  // namespace quantum_physics
