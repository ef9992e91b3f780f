// Every procedure of the model, declared from its line in capabilities.def: compute_<key> takes its
// parameters as runtime values, in the order the line lists them.
#pragma once

#include "lib.h"

namespace quantum_physics {

#define CAPABILITY(key, ...) ProcedureSignature<param_count(__VA_ARGS__)> compute_##key;
#include "procedures/capabilities.def"
#undef CAPABILITY

}  // namespace quantum_physics
