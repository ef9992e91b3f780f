// The Lorentz factor of a speed, and what a moving clock's proper time and a moving rod's proper length
// become in the frame where they move.

#include <limits>

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr std::string_view kHigherSpeed = "give a higher speed";

}  // namespace

Result<PyValue> compute_lorentz_factor(RunContext& run, PyValue v) {
    const Beta beta = TRY(beta_from_magnitude(v));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    PyValue gamma_minus_1 = TRY(gamma_minus_one_from_beta(beta));
    // gamma - 1, about beta^2/2 and below beta, is 0 only at rest: at a slower speed it is shown as 0 for
    // its size.
    if (value_truthy(beta.value) && TRY(below_normal(gamma_minus_1)))
        gamma_minus_1 = TRY(shown_as_zero(run, "gamma_minus_1", "gamma - 1",
                                          TRY(gamma_minus_one_times_size(beta, PyValue::floating(1.0))), kHigherSpeed));
    return finish_outputs(
        DictItems(3).add(str("gamma"), gamma).add(str("beta"), beta.value).add(str("gamma_minus_1"), gamma_minus_1).dict());
}

Result<PyValue> compute_time_dilation(RunContext& run, PyValue t0, PyValue v) {
    // The proper time first: it is reported even when the speed is bad too.
    if (TRY(op_le(t0, PyValue::integer(0)))) return value_error("the proper time must be positive");
    const Beta beta = TRY(beta_from_magnitude(v));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    const PyValue t = TRY(op_mul(gamma, t0));
    // gamma reaches 4.7e153 next to c; the difference stays below t.
    if (TRY(is_infinite(t)))
        return value_error("the dilated time gamma t0 must stay below 1.8e308 s: give a shorter proper time or a "
                           "lower speed");
    // t - t0 from gamma - 1, not by subtracting: at everyday speeds the difference would vanish. It is 0
    // only at rest; below the normal doubles it is shown as 0 for its size.
    PyValue difference = TRY(gamma_minus_one_times(beta, t0));
    if (value_truthy(beta.value) && TRY(below_normal(difference)))
        difference = TRY(shown_as_zero(run, "difference", "the difference t - t0 = (gamma - 1) t0 in s",
                                       TRY(gamma_minus_one_times_size(beta, t0)),
                                       "give a higher speed or a longer proper time"));
    return finish_outputs(DictItems(3).add(str("t"), t).add(str("gamma"), gamma).add(str("difference"), difference).dict());
}

Result<PyValue> compute_length_contraction(RunContext& run, PyValue L0, PyValue v) {
    if (TRY(op_le(L0, PyValue::integer(0)))) return value_error("the proper length must be positive");
    const Beta beta = TRY(beta_from_magnitude(v));
    const PyValue s = TRY(inverse_gamma_from_beta(beta));
    const PyValue L = TRY(op_mul(L0, s));
    // s falls to 2.1e-154 next to c: a product below the normal doubles would show a length it does not
    // hold, or 0. A plain comparison, which a NaN proper length passes.
    if (TRY(op_lt(L, PyValue::floating(kSmallestNormal))))
        return too_small_error("the contracted length L0 sqrt(1 - v^2/c^2) in m",
                               TRY(log10_size(L0)) + TRY(log10_size(s)),
                               "give a longer proper length or a lower speed");
    // L0 - L = L0 (1 - s) = (L0 (gamma - 1)) s, without the cancellation of the difference; L0 ((gamma - 1) s)
    // where L0 (gamma - 1) passes the largest double, as 1 - s is below 1.
    const PyValue gamma_minus_1 = TRY(gamma_minus_one_from_beta(beta));
    PyValue shortening = TRY(op_mul(L0, gamma_minus_1));
    shortening = TRY(is_infinite(shortening)) ? TRY(op_mul(L0, TRY(op_mul(gamma_minus_1, s))))
                                              : TRY(op_mul(shortening, s));
    // At a speed far below c gamma - 1 leaves the normal doubles first: (gamma - 1) s is beta^2/(1 + s),
    // taken as beta (beta L0)/(1 + s). The shortening is 0 only at rest; below the normal doubles it is
    // shown as 0 for its size.
    if (value_truthy(beta.value) && !(TRY(is_normal(gamma_minus_1)) && TRY(is_normal(shortening)))) {
        const PyValue one_plus_s = TRY(op_add(PyValue::floating(1.0), s));
        shortening = TRY(op_div(TRY(op_mul(beta.value, TRY(op_mul(beta.value, L0)))), one_plus_s));
        if (TRY(below_normal(shortening))) {
            const double size = 2 * TRY(log10_size(beta.value)) + TRY(log10_size(L0)) - TRY(log10_size(one_plus_s));
            shortening = TRY(shown_as_zero(run, "shortening", "the shortening L0 - L in m", size,
                                           "give a higher speed or a longer proper length"));
        }
    }
    return finish_outputs(DictItems(3).add(str("L"), L)
                                      .add(str("gamma"), TRY(op_div(PyValue::integer(1), s)))
                                      .add(str("shortening"), shortening)
                                      .dict());
}

}  // namespace quantum_physics
