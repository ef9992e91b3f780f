// Energies and momenta of a body of given rest mass: its rest energy, and its energy and momentum from
// its speed, from its momentum or, the other way round, its speed from its kinetic energy.

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr const char* kMassMessage = "the mass must be positive";
constexpr std::string_view kFasterOrHeavier = "give a higher speed or a larger mass";

// The largest energy whose value in MeV is still a double: about 2.88e295 J.
constexpr double kLargestEnergyInMeV = 2.88e295;

// The largest mass whose rest energy in MeV is still a double.
constexpr double kLargestRestMass = 3.2e278;

// m c^2 as (m c) c.
Result<PyValue> rest_energy_of(const PyValue& m) { return op_mul(TRY(op_mul(m, TRY(const_c()))), TRY(const_c())); }

// m <= 0, the only test of the mass where a speed or a momentum comes with it: a NaN passes.
Result<bool> not_positive(const PyValue& x) { return op_le(x, PyValue::integer(0)); }

}  // namespace

Result<PyValue> compute_rest_energy(RunContext&, PyValue m) {
    bool positive = TRY(op_lt(PyValue::integer(0), m));
    if (positive) positive = TRY(is_finite(m));
    if (!positive) return value_error(kMassMessage);
    if (TRY(op_lt(PyValue::floating(kLargestRestMass), m))) return value_error("the mass must be at most 3.2e278 kg");
    const PyValue E = TRY(rest_energy_of(m));
    return finish_outputs(DictItems(3).add(str("E"), E)
                                      .add(str("E_MeV"), TRY(op_div(E, TRY(const_mev()))))
                                      .add(str("E_kWh"), TRY(op_div(E, PyValue::floating(3600000.0))))
                                      .dict());
}

Result<PyValue> compute_relativistic_momentum_energy(RunContext& run, PyValue m, PyValue v) {
    if (TRY(not_positive(m))) return value_error(kMassMessage);
    const Beta beta = TRY(beta_from_magnitude(v));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    // The total energy in MeV, the largest output, grows as gamma m.
    if (TRY(op_lt(PyValue::floating(kLargestRestMass), TRY(op_mul(gamma, m)))))
        return value_error("the mass times the Lorentz factor must be at most 3.2e278 kg");
    const PyValue E0 = TRY(rest_energy_of(m));
    // K from gamma - 1 without cancellation: 1 kg at 1 m/s has K = 0.5 J although gamma rounds to 1.
    const auto kinetic = [&]() -> Result<PyValue> { return gamma_minus_one_times(beta, E0); };
    const auto momentum = [&]() -> Result<PyValue> { return op_mul(TRY(op_mul(gamma, m)), v); };
    PyValue p = TRY(momentum()), K = TRY(kinetic());
    const PyValue MeV = TRY(const_mev());
    PyValue K_MeV = TRY(op_div(TRY(kinetic()), MeV));
    PyValue pc_MeV = TRY(op_div(TRY(op_mul(TRY(momentum()), TRY(const_c()))), MeV));
    // Neither is 0 but at rest: a slow or light enough body takes them below the normal doubles in joules
    // and kg m/s first, where the outputs in MeV are formed without them; each that has left them is
    // shown as 0 for its size, and K in MeV, asked for, refuses the answer.
    if (value_truthy(beta.value) && (TRY(below_normal(p)) || TRY(below_normal(K)))) {
        const double p_size = TRY(log10_size(TRY(op_mul(gamma, m)))) + TRY(log10_size(v));
        const double K_size = TRY(gamma_minus_one_times_size(beta, E0));
        const double per_MeV = -TRY(log10_size(MeV));
        if (TRY(below_normal(K))) {
            K_MeV = TRY(gamma_minus_one_times(beta, TRY(op_div(E0, MeV))));
            K = TRY(shown_as_zero(run, "K", "the kinetic energy K = (gamma - 1) m c^2 in J", K_size, kFasterOrHeavier));
            if (TRY(below_normal(K_MeV)))
                K_MeV = TRY(shown_as_zero(run, "K_MeV", "the kinetic energy K = (gamma - 1) m c^2 in MeV",
                                          K_size + per_MeV, kFasterOrHeavier));
        }
        if (TRY(below_normal(p))) {
            pc_MeV = TRY(op_mul(TRY(op_mul(TRY(op_mul(gamma, m)), TRY(op_div(TRY(const_c()), MeV)))), v));
            p = TRY(shown_as_zero(run, "p", "the momentum p = gamma m v in kg m/s", p_size, kFasterOrHeavier));
            if (TRY(below_normal(pc_MeV)))
                pc_MeV = TRY(shown_as_zero(run, "pc_MeV", "the momentum pc in MeV",
                                           p_size + TRY(log10_size(TRY(const_c()))) + per_MeV, kFasterOrHeavier));
        }
    }
    return finish_outputs(DictItems(8).add(str("p"), p)
                                      .add(str("E"), TRY(op_mul(gamma, E0)))
                                      .add(str("K"), K)
                                      .add(str("E0"), E0)
                                      .add(str("gamma"), gamma)
                                      .add(str("E_MeV"), TRY(op_div(TRY(op_mul(gamma, E0)), MeV)))
                                      .add(str("K_MeV"), K_MeV)
                                      .add(str("pc_MeV"), pc_MeV)
                                      .dict());
}

Result<PyValue> compute_relativistic_energy_from_momentum(RunContext& run, PyValue m, PyValue p) {
    if (TRY(not_positive(m))) return value_error(kMassMessage);
    if (TRY(op_lt(p, PyValue::integer(0)))) return value_error("give the momentum as a magnitude (p >= 0)");
    const PyValue mc2 = TRY(rest_energy_of(m));
    const PyValue pc = TRY(op_mul(p, TRY(const_c())));
    // hypot stays finite where (pc)^2 + (mc^2)^2 would overflow; K = (pc)^2/(E + mc^2) is E - mc^2
    // without the cancellation, and without the square where (pc)^2 leaves the doubles.
    const PyValue E = TRY(math_hypot(pc, mc2));
    // A mass or a momentum beyond the doubles leaves E infinite as well.
    if (TRY(op_lt(PyValue::floating(kLargestEnergyInMeV), E)))
        return value_error("the total energy sqrt((pc)^2 + (mc^2)^2) must be at most 2.88e295 J");
    PyValue gamma = TRY(op_div(E, mc2));
    // The other outputs are formed without gamma: beyond the doubles it is left out.
    if (TRY(is_infinite(gamma)))
        gamma = TRY(
            left_out(run, "gamma", "gamma = E/(m c^2)", TRY(log10_size(E)) - TRY(log10_size(mc2)),
                     "give a smaller momentum or a larger mass"));
    PyValue K = TRY(square_over(pc, TRY(op_add(E, mc2))));
    PyValue beta = TRY(op_div(pc, E));
    const PyValue MeV = TRY(const_mev());
    PyValue v = TRY(op_mul(beta, TRY(const_c())));
    PyValue K_MeV = TRY(op_div(K, MeV));
    // K and beta are 0 only at rest: a small enough momentum takes them below the normal doubles (K, about
    // p^2/(2 m), the sooner), where v and K in MeV are formed without them; each that has left them is
    // shown as 0 for its size.
    if (value_truthy(p) && (TRY(below_normal(K)) || TRY(below_normal(beta)))) {
        const double pc_size = TRY(log10_size(pc));
        const double K_size = 2 * pc_size - TRY(log10_size(TRY(op_add(E, mc2))));
        const double beta_size = pc_size - TRY(log10_size(E));
        const std::string_view faster = "give a larger momentum or a smaller mass";
        if (TRY(below_normal(K))) {
            K_MeV = TRY(op_mul(pc, TRY(op_div(TRY(op_div(pc, TRY(op_add(E, mc2)))), MeV))));
            K = TRY(shown_as_zero(run, "K", "the kinetic energy K in J", K_size, faster));
            if (TRY(below_normal(K_MeV)))
                K_MeV = TRY(
                    shown_as_zero(run, "K_MeV", "the kinetic energy K in MeV", K_size - TRY(log10_size(MeV)), faster));
        }
        if (TRY(below_normal(beta))) {
            v = TRY(op_mul(TRY(op_div(TRY(const_c()), E)), pc));
            beta = TRY(shown_as_zero(run, "beta", "beta = pc/E", beta_size, faster));
            if (TRY(below_normal(v)))
                v = TRY(shown_as_zero(run, "v", "the speed v = pc^2/E in m/s",
                                      beta_size + TRY(log10_size(TRY(const_c()))), faster));
        }
    }
    return finish_outputs(DictItems(7).add(str("E"), E)
                                      .add(str("K"), K)
                                      .add(str("v"), v)
                                      .add(str("beta"), beta)
                                      .add(str("gamma"), gamma)
                                      .add(str("E_MeV"), TRY(op_div(E, MeV)))
                                      .add(str("K_MeV"), K_MeV)
                                      .dict());
}

Result<PyValue> compute_relativistic_speed_from_kinetic_energy(RunContext& run, PyValue m, PyValue K) {
    if (TRY(not_positive(m)) || TRY(op_lt(K, PyValue::integer(0))))
        return value_error("the mass must be positive and the kinetic energy non-negative");
    // Only a direct call brings an infinite K.
    if (!TRY(is_finite(K)))
        return value_error("the kinetic energy is too large for this mass: K/(m c^2) must stay below 1.8e308");
    const PyValue c = TRY(const_c()), MeV = TRY(const_mev());
    const PyValue mc2 = TRY(rest_energy_of(m));
    const PyValue K_over_mc2 = TRY(op_div(K, mc2));
    const PyValue gamma = TRY(op_add(PyValue::integer(1), K_over_mc2));
    // sqrt(K) sqrt(K + 2 mc^2) where the product leaves the doubles: K above about 1e154 J.
    // At rest pc is 0, whatever the mass (2 m c^2 may be beyond the doubles).
    const PyValue pc = value_truthy(K) ? TRY(sqrt_of_product(K, TRY(op_add(K, TRY(op_mul(PyValue::integer(2), mc2))))))
                                       : PyValue::floating(0.0);
    const PyValue total = TRY(op_add(K, mc2));
    const auto outputs = [&](const PyValue& beta, const PyValue& gamma_shown, const PyValue& p,
                             const PyValue& pc_MeV) -> Result<PyValue> {
        return finish_outputs(DictItems(5).add(str("v"), TRY(op_mul(beta, c)))
                                          .add(str("beta"), beta)
                                          .add(str("gamma"), gamma_shown)
                                          .add(str("p"), p)
                                          .add(str("pc_MeV"), pc_MeV)
                                          .dict());
    };
    if (!value_truthy(K) || (TRY(is_finite(pc)) && TRY(is_finite(total)) && TRY(is_normal(K_over_mc2)))) {
        // beta from the momentum, not as sqrt(1 - 1/gamma^2): where gamma rounds to 1 the speed survives.
        const PyValue beta = TRY(op_div(pc, total));
        // 0 only at rest: for a tiny K on a heavy body beta, about sqrt(2 K/(m c^2)), leaves the normal doubles.
        if (value_truthy(K) && TRY(below_normal(beta)))
            return too_small_error("beta = pc/(K + m c^2)", TRY(log10_size(pc)) - TRY(log10_size(total)),
                                   "give a larger kinetic energy or a smaller mass");
        const PyValue p =
            TRY(product_output(run, "p", "the momentum pc/c in kg m/s", TRY(op_div(pc, c)), {{pc, 1, "K"}, {c, -1}}));
        const PyValue pc_MeV = TRY(
            product_output(run, "pc_MeV", "the momentum pc in MeV", TRY(op_div(pc, MeV)), {{pc, 1, "K"}, {MeV, -1}}));
        return outputs(beta, gamma, p, pc_MeV);
    }
    // An energy beyond the doubles (m c^2 of a body above about 1e291 kg, or pc of an enormous K) or a ratio
    // r = K/(m c^2) below the normal doubles: the speed, asked for, needs only r, formed from the factors.
    // With beta gamma = sqrt(r (r + 2)): beta = sqrt(r (r + 2))/(r + 1); for a tiny r, sqrt(2 r) to double
    // precision; for an enormous one 1/sqrt(1 + 2/r ...) taken as sqrt(1 + 2 s)/(1 + s), s = 1/r. The
    // outputs not asked for, gamma = 1 + r and the momentum m c beta gamma, may leave the doubles where the
    // speed has not: each is then left out for its size, or formed from its factors.
    const Factor ratio_factors[] = {{K}, {m, -1}, {c, -2}};
    const ScaledProduct r = scaled_product(ratio_factors);
    TRY(budget_steps(6));
    PyValue beta, beta_gamma;
    double beta_size = NAN;
    if (r.log10_size < -100) {
        const Factor speed[] = {{PyValue::integer(2), 0.5}, {K, 0.5}, {m, -0.5}, {c, -1}};
        const ScaledProduct b = scaled_product(speed);
        beta = beta_gamma = PyValue::floating(b.value);
        beta_size = b.log10_size;
    } else if (std::isnormal(r.value)) {
        const PyValue ratio = PyValue::floating(r.value);
        beta_gamma = TRY(sqrt_of_product(ratio, TRY(op_add(ratio, PyValue::integer(2)))));
        beta = TRY(op_div(beta_gamma, TRY(op_add(ratio, PyValue::integer(1)))));
    } else {
        const Factor inverse[] = {{m}, {K, -1}, {c, 2}};
        const PyValue s_inv = PyValue::floating(scaled_product(inverse).value);
        beta = TRY(op_div(TRY(call_math_function("sqrt", TRY(op_add(PyValue::integer(1), TRY(op_mul(PyValue::integer(2), s_inv)))))),
                          TRY(op_add(PyValue::integer(1), s_inv))));
        beta_gamma = PyValue::floating(NAN);  // beyond the doubles: the momentum from m, c and r below
    }
    if (TRY(below_normal(beta)))
        return too_small_error("beta = pc/(K + m c^2)", beta_size, "give a larger kinetic energy or a smaller mass");
    const PyValue gamma_shown = std::isfinite(r.value)
                                    ? TRY(op_add(PyValue::integer(1), PyValue::floating(r.value)))
                                    : TRY(left_out(run, "gamma", "gamma = 1 + K/(m c^2)", r.log10_size,
                                                   "give a smaller kinetic energy or a larger mass"));
    // m c beta gamma, or where beta gamma is beyond the doubles (r enormous, beta gamma about r)
    // m c r = K/c.
    const bool huge = !TRY(is_finite(beta_gamma));
    const PyValue p =
        huge ? TRY(product_output(run, "p", "the momentum pc/c in kg m/s", std::nullopt, {{K, 1, "K"}, {c, -1}}))
             : TRY(product_output(run, "p", "the momentum pc/c in kg m/s", std::nullopt,
                                  {{m, 1, "m"}, {c}, {beta_gamma}}));
    const PyValue pc_MeV =
        huge ? TRY(product_output(run, "pc_MeV", "the momentum pc in MeV", std::nullopt, {{K, 1, "K"}, {MeV, -1}}))
             : TRY(product_output(run, "pc_MeV", "the momentum pc in MeV", std::nullopt,
                                  {{m, 1, "m"}, {c}, {c}, {beta_gamma}, {MeV, -1}}));
    return outputs(beta, gamma_shown, p, pc_MeV);
}

}  // namespace quantum_physics
