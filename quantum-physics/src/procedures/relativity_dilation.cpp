// The Lorentz factor of a speed, and what a moving clock's proper time and a moving rod's proper length
// become in the frame where they move.

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_lorentz_factor(PyValue v) {
    const PyValue beta = TRY(beta_from_magnitude(v));
    return finish_outputs(make_dict({{str("gamma"), TRY(gamma_from_beta(beta))},
                                     {str("beta"), beta},
                                     {str("gamma_minus_1"), TRY(gamma_minus_one_from_beta(beta))}}));
}

Result<PyValue> compute_time_dilation(PyValue t0, PyValue v) {
    // The proper time first: it is reported even when the speed is bad too.
    if (TRY(op_le(t0, PyValue::integer(0)))) return value_error("the proper time must be positive");
    const PyValue beta = TRY(beta_from_magnitude(v));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    // t - t0 from gamma - 1, not by subtracting: at everyday speeds the difference would vanish.
    return finish_outputs(make_dict({{str("t"), TRY(op_mul(gamma, t0))},
                                     {str("gamma"), gamma},
                                     {str("difference"), TRY(op_mul(TRY(gamma_minus_one_from_beta(beta)), t0))}}));
}

Result<PyValue> compute_length_contraction(PyValue L0, PyValue v) {
    if (TRY(op_le(L0, PyValue::integer(0)))) return value_error("the proper length must be positive");
    const PyValue beta = TRY(beta_from_magnitude(v));
    const PyValue s = TRY(inverse_gamma_from_beta(beta));
    // L0 - L = L0 (1 - s) = (L0 (gamma - 1)) s, without the cancellation of the difference.
    return finish_outputs(make_dict(
        {{str("L"), TRY(op_mul(L0, s))},
         {str("gamma"), TRY(op_div(PyValue::integer(1), s))},
         {str("shortening"), TRY(op_mul(TRY(op_mul(L0, TRY(gamma_minus_one_from_beta(beta)))), s))}}));
}

}  // namespace quantum_physics
