// How far a tabulated unstable particle travels, on average, before it decays: beta gamma c tau with
// beta gamma = p/(m c) taken straight from the momentum, so no 1 - beta^2 is ever formed.

#include "numeric/pymath.h"
#include "procedures/nuclear.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_particle_decay_length(RunContext&, PyValue particle, PyValue p) {
    // Before the look-up: a negative momentum is refused whatever the particle.
    if (TRY(op_lt(p, PyValue::integer(0)))) return value_error("the momentum must be non-negative");

    const PyValue record = TRY(get_item(TRY(get_particle_table()), particle));
    const PyValue m = TRY(get_item(record, PyValue::integer(kParticleMassMeV)));
    const PyValue tau = TRY(get_item(record, PyValue::integer(kParticleLifetimeNs)));

    const PyValue p_MeV = TRY(op_mul(p, PyValue::floating(1000.0)));  // GeV/c to MeV/c
    const PyValue beta_gamma = TRY(op_div(p_MeV, m));
    const PyValue gamma = TRY(math_hypot(PyValue::floating(1.0), beta_gamma));
    const PyValue tau_s = TRY(op_mul(tau, PyValue::floating(1e-09)));

    // In the order of the outputs; the length's products taken as (beta gamma c) tau, or as
    // beta gamma (c tau) where beta gamma c alone leaves the doubles.
    const PyValue beta = TRY(op_div(beta_gamma, gamma));
    const PyValue lifetime_lab = TRY(op_mul(gamma, tau_s));
    const PyValue speed = TRY(op_mul(beta_gamma, TRY(const_c())));
    const PyValue length = TRY(!TRY(is_infinite(speed)) ? op_mul(speed, tau_s)
                                                     : op_mul(beta_gamma, TRY(op_mul(TRY(const_c()), tau_s))));
    if (TRY(is_infinite(length)))
        return value_error("the momentum is too large for this particle: its mean decay length beta gamma c tau "
                           "must stay below 1.8e308 m");
    return finish_outputs(make_dict({{str("gamma"), gamma},
                                     {str("beta"), beta},
                                     {str("beta_gamma"), beta_gamma},
                                     {str("lifetime_lab"), lifetime_lab},
                                     {str("mean_decay_length"), length},
                                     {str("proper_lifetime"), tau_s},
                                     {str("mass_MeV"), m}}));
}

}  // namespace quantum_physics
