// Powers, number conversions and the builtin functions of the runtime.
#pragma once

#include "runtime/py.h"

namespace vorn {

// A double to an exact integer, truncated toward zero: Int or BigInt. Infinities and NaN are refused
// with Unsupported; callers that need Python's messages test them first.
Result<PyValue> float_to_int(double x);

}  // namespace vorn
