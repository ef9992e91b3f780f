// The Lorentz-factor helpers.

#include "procedures/relativity.h"

#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> beta_from_speed(const PyValue& v) {
    // math.isfinite(v) and abs(v) < c: abs and the comparison only for a finite v.
    bool below_c = TRY(is_finite(v));
    if (below_c) below_c = TRY(op_lt(TRY(builtin_abs(v)), TRY(const_c())));
    if (!below_c) return value_error(kSpeedOfLightMessage);
    return op_div(v, TRY(const_c()));
}

Result<PyValue> beta_from_magnitude(const PyValue& v) {
    if (TRY(op_lt(v, PyValue::integer(0)))) return value_error(kSpeedMagnitudeMessage);
    return beta_from_speed(v);
}

Result<PyValue> inverse_gamma_from_beta(const PyValue& b) {
    const PyValue one = PyValue::floating(1.0);
    const PyValue product = TRY(op_mul(TRY(op_sub(one, b)), TRY(op_add(one, b))));
    return call_math_function("sqrt", product);
}

Result<PyValue> gamma_from_beta(const PyValue& b) {
    return op_div(PyValue::floating(1.0), TRY(inverse_gamma_from_beta(b)));
}

Result<PyValue> gamma_minus_one_from_beta(const PyValue& b) {
    const PyValue s = TRY(inverse_gamma_from_beta(b));
    const PyValue b2 = TRY(op_mul(b, b));
    const PyValue one_plus_s = TRY(op_add(PyValue::floating(1.0), s));
    return op_div(b2, TRY(op_mul(s, one_plus_s)));
}

}  // namespace quantum_physics
