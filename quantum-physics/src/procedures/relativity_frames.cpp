// Quantities carried between two frames in relative motion along x: an object's velocity, the frequency
// of a source that approaches or recedes, and the direction and energy of a ray of light.

#include <limits>

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_relativistic_velocity_addition(RunContext&, PyValue u_prime, PyValue v) {
    // |u'| = c is light itself and is admitted.
    const auto object = TRY(beta_up_to_c(u_prime, true));
    if (!object) return value_error("the object's speed in the moving frame cannot exceed c");
    const Beta& b1 = *object;
    const Beta b2 = TRY(beta_from_speed(v));

    // In units of c: (u' + v)/(1 + u'v/c^2) in metres per second cancels for u' = c against v close to
    // -c, while b1 = 1 keeps numerator and denominator equal, so light stays at exactly c. In opposite
    // directions next to c both b1 + b2 and 1 + b1 b2 cancel, and the gaps g = 1 - |b| hold the digits
    // the betas lost: |b1| - |b2| = g2 - g1 and 1 - |b1 b2| = g1 + g2 - g1 g2. Once |b1| + |b2| > 1 the
    // gaps are the smaller numbers and give both more exactly; light (g1 = 0) still gives exactly c.
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1);
    const PyValue product = TRY(op_mul(b1.value, b2.value));
    bool by_gaps = TRY(op_lt(product, zero));
    if (by_gaps) by_gaps = TRY(op_lt(one, TRY(op_add(TRY(builtin_abs(b1.value)), TRY(builtin_abs(b2.value))))));
    PyValue numerator, denominator;
    if (by_gaps) {
        const PyValue closing = TRY(op_sub(b2.gap, b1.gap));
        numerator = TRY(op_lt(b1.value, zero)) ? TRY(op_neg(closing)) : closing;
        denominator = TRY(op_sub(TRY(op_add(b1.gap, b2.gap)), TRY(op_mul(b1.gap, b2.gap))));
    } else {
        numerator = TRY(op_add(b1.value, b2.value));
        denominator = TRY(op_add(one, product));
    }
    const PyValue beta = TRY(op_div(numerator, denominator));
    return finish_outputs(DictItems(2).add(str("u"), TRY(op_mul(beta, TRY(const_c()))))
                                      .add(str("beta"), beta)
                                      .dict());
}

Result<PyValue> compute_relativistic_doppler(RunContext& run, PyValue f, PyValue v, PyValue motion) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(f, zero))) return value_error("the source frequency must be positive");
    if (TRY(op_lt(v, zero)))
        return value_error("give the speed as a magnitude and the direction as approaching or receding");
    const Beta beta = TRY(beta_from_speed(v));

    const PyValue one = PyValue::integer(1);
    const PyValue sum = TRY(op_add(one, beta.value));
    // 1 - beta is the gap, which keeps its digits next to c.
    const PyValue& difference = beta.gap;
    const bool approaching = value_eq(motion, str("approaching"));
    const PyValue ratio =
        TRY(call_math_function("sqrt", approaching ? TRY(op_div(sum, difference)) : TRY(op_div(difference, sum))));
    // The ratio runs from 1e-154 to 1e154 next to c, and f_obs with it.
    const PyValue f_obs = TRY(op_mul(f, ratio));
    if (TRY(is_infinite(f_obs)))
        return value_error("the observed frequency must stay below 1.8e308 Hz: give a lower source frequency or a "
                           "lower speed");
    if (TRY(op_lt(f_obs, PyValue::floating(kSmallestNormal))))
        return too_small_error("the observed frequency f_obs in Hz", TRY(log10_size(f)) + TRY(log10_size(ratio)),
                               "give a higher source frequency or a lower speed");
    // z = f/f_obs - 1: positive for a redshift. At low speeds 1/ratio is next to 1 and the difference keeps
    // only the digits of its rounding, and none below beta of about 1e-16: there z is (1/ratio^2 - 1) over
    // (1/ratio + 1), the first difference formed exactly as 2 beta/(1 - beta) receding and -2 beta/(1 + beta)
    // approaching. 0 only at rest; below the normal doubles it is shown as 0 for its size.
    const PyValue inverse = TRY(op_div(one, ratio));
    PyValue z;
    if (TRY(op_lt(beta.value, PyValue::floating(1e-3)))) {
        const PyValue twice_beta = TRY(op_mul(PyValue::integer(2), beta.value));
        const PyValue square_minus_one = approaching ? TRY(op_neg(TRY(op_div(twice_beta, sum))))
                                                     : TRY(op_div(twice_beta, difference));
        z = TRY(op_div(square_minus_one, TRY(op_add(inverse, one))));
        if (value_truthy(beta.value) && TRY(below_normal(z)))
            z = TRY(shown_as_zero(run, "z", "the redshift z", TRY(log10_size(beta.value)), "give a higher speed"));
    } else {
        z = TRY(op_sub(inverse, one));
    }
    return finish_outputs(DictItems(3).add(str("f_obs"), f_obs).add(str("ratio"), ratio).add(str("z"), z).dict());
}

Result<PyValue> compute_relativistic_aberration(RunContext&, PyValue theta, PyValue v) {
    // Tested in radians on [0, pi]; the user reads degrees.
    bool in_range = TRY(op_le(PyValue::integer(0), theta));
    if (in_range) in_range = TRY(op_le(theta, PyValue::floating(3.141592653589793)));
    if (!in_range) return value_error("the angle must lie between 0 and 180 degrees");
    const Beta beta = TRY(beta_from_speed(v));

    const PyValue two = PyValue::integer(2);
    const PyValue sin_t = TRY(call_math_function("sin", theta));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    // The photon's four-momentum per unit rest-frame energy, boosted into the moving frame: kx =
    // gamma (cos theta - beta) and e = gamma (1 - beta cos theta). Both cancel next to c along the
    // motion (or against it for a negative beta), so they are formed from the gap g = 1 - |beta| and
    // h = 1 - cos theta (1 + cos theta against the motion), taken from the half angle: e = gamma (g +
    // |beta| h) and kx = gamma (g - h), with the sign of beta. atan2 of the spatial part gives the
    // quadrant beyond 90 degrees without a special case.
    const bool along = TRY(op_le(PyValue::integer(0), beta.value));
    const PyValue half = TRY(call_math_function(along ? "sin" : "cos", TRY(op_div(theta, two))));
    const PyValue h = TRY(op_mul(two, TRY(op_mul(half, half))));
    const PyValue closing = TRY(op_sub(beta.gap, h));
    const PyValue kx = TRY(op_mul(gamma, along ? closing : TRY(op_neg(closing))));
    const PyValue e = TRY(op_mul(gamma, TRY(op_add(beta.gap, TRY(op_mul(TRY(builtin_abs(beta.value)), h))))));
    const PyValue theta_prime = TRY(math_atan2(sin_t, kx));
    // 0 only for theta = 0: a smaller angle leaves it below the normal doubles, about sin(theta)/kx there.
    if (value_truthy(theta) && TRY(below_normal(theta_prime)))
        return too_small_error("the angle theta' in rad", TRY(log10_size(sin_t)) - TRY(log10_size(kx)),
                               "give a larger angle");
    return finish_outputs(DictItems(3).add(str("theta_prime"), theta_prime)
                                      .add(str("theta_prime_deg"), TRY(call_math_function("degrees", theta_prime)))
                                      .add(str("doppler_factor"), e)
                                      .dict());
}

}  // namespace quantum_physics
