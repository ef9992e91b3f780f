// The model's procedures, declared from the dispatch list so tests can call them directly.
#pragma once

#include "lib.h"

namespace quantum_physics {
#define CAPABILITY(key, ...) ProcedureSignature<param_count(__VA_ARGS__)> compute_##key;
#include "procedures/capabilities.def"
#undef CAPABILITY
}  // namespace quantum_physics
