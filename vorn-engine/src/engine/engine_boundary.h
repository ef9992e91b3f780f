// The two conversions at the seam between the engine and the procedures: a bound engine input into
// the value a procedure receives, and a procedure's result value into the JSON of the answer. They
// belong to the engine, which knows both sides; the runtime below knows nothing of engine types.
#pragma once

#include "engine/json.h"
#include "engine/typed_input.h"
#include "runtime/py.h"

namespace vorn {

// A fresh value on every call: a procedure that changes a list argument changes nothing else.
PyValue typed_input_to_value(const TypedInput& input);

// Never fails: a value without a JSON form (a function, a pattern, an integer beyond the 4300-digit
// limit, a container met again inside itself) becomes null. Shares nothing with the value.
Json value_to_json(const PyValue& v);

}  // namespace vorn
