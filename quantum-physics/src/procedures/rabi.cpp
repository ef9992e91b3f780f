// Rabi oscillation of a driven two-level system in the rotating-wave approximation, from the ground
// state: the excited-state probability after a time t, with the generalised Rabi frequency, the
// largest excitation and the period.

#include <numbers>

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_rabi_oscillation(PyValue Omega, PyValue Delta, PyValue t) {
    const PyValue zero = PyValue::integer(0), two = PyValue::integer(2);
    // The detuning may have either sign: only its square enters.
    if (TRY(op_le(Omega, zero)) || TRY(op_lt(t, zero)))
        return value_error("the Rabi frequency must be positive and the time non-negative");

    const PyValue W = TRY(math_hypot(Omega, Delta));
    if (TRY(is_infinite(W)))
        return value_error("the Rabi frequency is too large for these numbers: sqrt(Omega^2 + Delta^2) must stay "
                           "below 1.8e308 rad/s");
    const PyValue P_max = TRY(op_pow(TRY(op_div(Omega, W)), two));
    const PyValue half_turn = TRY(op_div(TRY(op_mul(W, t)), two));
    const PyValue P_excited =
        TRY(op_mul(P_max, TRY(op_pow(TRY(call_math_function("sin", half_turn)), two))));
    // Below it the period 2 pi/W is no double.
    if (TRY(op_lt(W, PyValue::floating(3.5e-308))))
        return value_error("the Rabi frequency is too small for these numbers: sqrt(Omega^2 + Delta^2) must be at "
                           "least 3.5e-308 rad/s");
    const PyValue period = TRY(op_div(TRY(op_mul(two, PyValue::floating(std::numbers::pi))), W));

    return finish_outputs(DictItems(4).add(str("P_excited"), TRY(snap_to_zero(P_excited)))
                                      .add(str("W"), W)
                                      .add(str("P_max"), P_max)
                                      .add(str("period"), period)
                                      .dict());
}

}  // namespace quantum_physics
