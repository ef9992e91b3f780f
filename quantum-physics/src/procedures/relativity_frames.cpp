// Quantities carried between two frames in relative motion along x: an object's velocity, the frequency
// of a source that approaches or recedes, and the direction and energy of a ray of light.

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_relativistic_velocity_addition(PyValue u_prime, PyValue v) {
    // |u'| = c is light itself and is admitted.
    bool at_most_c = TRY(is_finite(u_prime));
    if (at_most_c) at_most_c = TRY(op_le(TRY(builtin_abs(u_prime)), TRY(const_c())));
    if (!at_most_c) return value_error("the object's speed in the moving frame cannot exceed c");
    const PyValue b2 = TRY(beta_from_speed(v));

    // In units of c: (u' + v)/(1 + u'v/c^2) in metres per second cancels for u' = c against v close to
    // -c, while b1 = 1 keeps numerator and denominator equal, so light stays at exactly c.
    const PyValue b1 = TRY(op_div(u_prime, TRY(const_c())));
    const PyValue beta = TRY(op_div(TRY(op_add(b1, b2)), TRY(op_add(PyValue::integer(1), TRY(op_mul(b1, b2))))));
    return finish_outputs(DictItems(2).add(str("u"), TRY(op_mul(beta, TRY(const_c()))))
                                      .add(str("beta"), beta)
                                      .dict());
}

Result<PyValue> compute_relativistic_doppler(PyValue f, PyValue v, PyValue motion) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(f, zero))) return value_error("the source frequency must be positive");
    if (TRY(op_lt(v, zero)))
        return value_error("give the speed as a magnitude and the direction as approaching or receding");
    const PyValue beta = TRY(beta_from_speed(v));

    const PyValue one = PyValue::integer(1);
    const PyValue sum = TRY(op_add(one, beta));
    const PyValue difference = TRY(op_sub(one, beta));
    const bool approaching = value_eq(motion, str("approaching"));
    const PyValue ratio =
        TRY(call_math_function("sqrt", approaching ? TRY(op_div(sum, difference)) : TRY(op_div(difference, sum))));
    // z = f/f_obs - 1: positive for a redshift.
    return finish_outputs(DictItems(3).add(str("f_obs"), TRY(op_mul(f, ratio)))
                                      .add(str("ratio"), ratio)
                                      .add(str("z"), TRY(op_sub(TRY(op_div(one, ratio)), one)))
                                      .dict());
}

Result<PyValue> compute_relativistic_aberration(PyValue theta, PyValue v) {
    // Tested in radians on [0, pi]; the user reads degrees.
    bool in_range = TRY(op_le(PyValue::integer(0), theta));
    if (in_range) in_range = TRY(op_le(theta, PyValue::floating(3.141592653589793)));
    if (!in_range) return value_error("the angle must lie between 0 and 180 degrees");
    const PyValue beta = TRY(beta_from_speed(v));

    const PyValue cos_t = TRY(call_math_function("cos", theta));
    const PyValue sin_t = TRY(call_math_function("sin", theta));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    // The photon's four-momentum per unit rest-frame energy, boosted into the moving frame; atan2 of its
    // spatial part gives the quadrant beyond 90 degrees without a special case.
    const PyValue kx = TRY(op_mul(gamma, TRY(op_sub(cos_t, beta))));
    const PyValue e = TRY(op_mul(gamma, TRY(op_sub(PyValue::integer(1), TRY(op_mul(beta, cos_t))))));
    const PyValue theta_prime = TRY(math_atan2(sin_t, kx));
    return finish_outputs(DictItems(3).add(str("theta_prime"), theta_prime)
                                      .add(str("theta_prime_deg"), TRY(call_math_function("degrees", theta_prime)))
                                      .add(str("doppler_factor"), e)
                                      .dict());
}

}  // namespace quantum_physics
