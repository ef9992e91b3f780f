// The parameters of every capability, from its line in capabilities.def: params::<key> lists the bound
// inputs its procedure takes, in order, and param_slot finds one of them by symbol when a procedure is
// compiled.
#pragma once

#include "lib.h"

namespace quantum_physics::params {

#define CAPABILITY(key, ...) inline constexpr ProcedureParam key[] = {__VA_ARGS__};
#include "procedures/capabilities.def"
#undef CAPABILITY

}  // namespace quantum_physics::params
