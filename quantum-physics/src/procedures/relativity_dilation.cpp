// The Lorentz factor of a speed, and what a moving clock's proper time and a moving rod's proper length
// become in the frame where they move.

#include <limits>

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_lorentz_factor(PyValue v) {
    const Beta beta = TRY(beta_from_magnitude(v));
    return finish_outputs(DictItems(3).add(str("gamma"), TRY(gamma_from_beta(beta)))
                                      .add(str("beta"), beta.value)
                                      .add(str("gamma_minus_1"), TRY(gamma_minus_one_from_beta(beta)))
                                      .dict());
}

Result<PyValue> compute_time_dilation(PyValue t0, PyValue v) {
    // The proper time first: it is reported even when the speed is bad too.
    if (TRY(op_le(t0, PyValue::integer(0)))) return value_error("the proper time must be positive");
    const Beta beta = TRY(beta_from_magnitude(v));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    const PyValue t = TRY(op_mul(gamma, t0));
    // gamma reaches 4.7e153 next to c; the difference stays below t.
    if (TRY(is_infinite(t)))
        return value_error("the dilated time gamma t0 must stay below 1.8e308 s: give a shorter proper time or a "
                           "lower speed");
    // t - t0 from gamma - 1, not by subtracting: at everyday speeds the difference would vanish.
    return finish_outputs(DictItems(3).add(str("t"), t)
                                      .add(str("gamma"), gamma)
                                      .add(str("difference"), TRY(op_mul(TRY(gamma_minus_one_from_beta(beta)), t0)))
                                      .dict());
}

Result<PyValue> compute_length_contraction(PyValue L0, PyValue v) {
    if (TRY(op_le(L0, PyValue::integer(0)))) return value_error("the proper length must be positive");
    const Beta beta = TRY(beta_from_magnitude(v));
    const PyValue s = TRY(inverse_gamma_from_beta(beta));
    const PyValue L = TRY(op_mul(L0, s));
    // s falls to 2.1e-154 next to c: a product below the normal doubles would show a length it does not
    // hold, or 0. A plain comparison, which a NaN proper length passes.
    if (TRY(op_lt(L, PyValue::floating(std::numeric_limits<double>::min()))))
        return value_error("the contracted length L0 sqrt(1 - v^2/c^2) must be at least 2.2e-308 m: give a longer "
                           "proper length or a lower speed");
    // L0 - L = L0 (1 - s) = (L0 (gamma - 1)) s, without the cancellation of the difference; L0 ((gamma - 1) s)
    // where L0 (gamma - 1) passes the largest double, as 1 - s is below 1.
    const PyValue gamma_minus_1 = TRY(gamma_minus_one_from_beta(beta));
    PyValue shortening = TRY(op_mul(L0, gamma_minus_1));
    shortening = TRY(is_infinite(shortening)) ? TRY(op_mul(L0, TRY(op_mul(gamma_minus_1, s))))
                                              : TRY(op_mul(shortening, s));
    return finish_outputs(DictItems(3).add(str("L"), L)
                                      .add(str("gamma"), TRY(op_div(PyValue::integer(1), s)))
                                      .add(str("shortening"), shortening)
                                      .dict());
}

}  // namespace quantum_physics
