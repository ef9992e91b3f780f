// The few builtins the runner's own routines call (abs, len, float, max of two): Python's semantics
// over the value core, kept private to the runner.
#pragma once

#include "lib.h"

namespace quantum_physics::detail {

// abs(v): Bool and Int give Int (the minimum Int a BigInt), Complex its modulus as a Float (Overflow
// when a finite pair has an infinite modulus); other kinds that are no numbers: Type "unsupported
// operand for abs".
Result<PyValue> abs_value(const PyValue& v);

// len(v) of a Str (characters), List, Tuple, Dict or Set; other kinds: Type "object has no len()".
Result<std::int64_t> len_value(const PyValue& v);

// float(v): a Str read as Python float text, any other kind as value_to_f64 converts it.
Result<PyValue> float_value(const PyValue& v);

// max(a, b): b replaces a only when a < b, so a NaN first argument stays and a NaN second never enters.
Result<PyValue> max2(const PyValue& a, const PyValue& b);

}  // namespace quantum_physics::detail
