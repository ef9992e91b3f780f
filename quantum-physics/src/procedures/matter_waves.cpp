// Particles as waves: the de Broglie wavelength of a particle of given mass and speed and of an electron
// or proton accelerated through a voltage, each beside its relativistic value, and the smallest momentum
// and velocity spread a position spread allows.

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/relativity.h"

namespace quantum_physics {

using namespace vorn;

// Every output is computed before its Dict is built: a TRY that leaves a braced list early would skip
// the destructors of the pairs already made there.

namespace {

// (h/p) 1e9: a wavelength in nanometres, its quotient formed anew.
Result<PyValue> wavelength_nm(const PyValue& p) {
    return op_mul(TRY(op_div(TRY(const_h()), p)), PyValue::floating(1e9));
}

}  // namespace

Result<PyValue> compute_de_broglie_wavelength_mv(RunContext& run, PyValue m, PyValue v) {
    const PyValue zero = PyValue::integer(0);
    // 0 < m, then isfinite: an infinite mass would give a wavelength of 0 that means nothing.
    bool mass_ok = TRY(op_lt(zero, m));
    if (mass_ok) mass_ok = value_truthy(TRY(call_math_function("isfinite", m)));
    if (!mass_ok) return value_error("the mass must be positive");
    if (!TRY(op_lt(zero, v))) return value_error("the speed must be positive");
    const Beta beta = TRY(beta_from_speed(v));  // refuses v >= c and +inf

    const PyValue p_formed = TRY(op_mul(m, v));
    const PyValue gamma = TRY(gamma_from_beta(beta));
    const PyValue p_rel_formed = TRY(op_mul(p_formed, gamma));
    // Every output is a product of m, v and constants (and gamma), never 0: one far from the others' sizes
    // may leave the doubles on its own, and is then shown as 0 or left out; the wavelength in nm, asked for,
    // is refused only where it has left them itself. A quotient by a momentum that has left the normal
    // doubles is formed from the factors instead.
    const bool p_normal = TRY(is_normal(p_formed)), p_rel_normal = TRY(is_normal(p_rel_formed));
    // The usual particle: below this momentum h/p, and above it p/h, stay normal doubles as formed.
    if (p_normal && p_rel_normal && !TRY(op_lt(PyValue::floating(2.9e274), p_rel_formed)) &&
        !TRY(below_normal(beta.value))) {
        const PyValue lam = TRY(op_div(TRY(const_h()), p_formed));
        const PyValue lambda_nm = TRY(wavelength_nm(p_formed));
        const PyValue lambda_rel_nm = TRY(wavelength_nm(p_rel_formed));
        const PyValue inv_lambda = TRY(op_div(p_formed, TRY(const_h())));
        return finish_outputs(make_dict({{str("p"), p_formed},
                                         {str("p_rel"), p_rel_formed},
                                         {str("lam"), lam},
                                         {str("lambda_nm"), lambda_nm},
                                         {str("lambda_rel_nm"), lambda_rel_nm},
                                         {str("inv_lambda"), inv_lambda},
                                         {str("beta"), beta.value}}));
    }
    const PyValue h = TRY(const_h()), nm = PyValue::floating(1e9);
    const PyValue p = TRY(product_output(run, "p", "the momentum m v in kg m/s", p_formed, {{m, 1, "m"}, {v, 1, "v"}}));
    const PyValue p_rel = TRY(product_output(run, "p_rel", "the momentum gamma m v in kg m/s", p_rel_formed,
                                             {{gamma}, {m, 1, "m"}, {v, 1, "v"}}));
    std::optional<PyValue> lam_formed, lambda_nm_formed, lambda_rel_nm_formed, inv_lambda_formed;
    if (p_normal) {
        lam_formed = TRY(op_div(h, p_formed));
        lambda_nm_formed = TRY(wavelength_nm(p_formed));
        inv_lambda_formed = TRY(op_div(p_formed, TRY(const_h())));
    }
    if (p_rel_normal) lambda_rel_nm_formed = TRY(wavelength_nm(p_rel_formed));
    const PyValue lam =
        TRY(product_output(run, "lam", "the wavelength h/(m v) in m", lam_formed, {{h}, {m, -1, "m"}, {v, -1, "v"}}));
    const PyValue lambda_nm = TRY(product_output(run, "lambda_nm", "the wavelength h/(m v) in nm", lambda_nm_formed,
                                                 {{h}, {nm}, {m, -1, "m"}, {v, -1, "v"}}));
    const PyValue lambda_rel_nm =
        TRY(product_output(run, "lambda_rel_nm", "the wavelength h/(gamma m v) in nm", lambda_rel_nm_formed,
                           {{h}, {nm}, {gamma, -1}, {m, -1, "m"}, {v, -1, "v"}}));
    const PyValue inv_lambda = TRY(product_output(run, "inv_lambda", "the inverse wavelength m v/h in 1/m",
                                                  inv_lambda_formed, {{m, 1, "m"}, {v, 1, "v"}, {h, -1}}));
    // A heavy enough particle keeps its momentum at a speed whose beta, never 0, is no normal double.
    PyValue beta_shown = beta.value;
    if (TRY(below_normal(beta.value)))
        beta_shown = TRY(shown_as_zero(run, "beta", "the speed as a fraction of c, beta = v/c,",
                                       TRY(log10_size(v)) - TRY(log10_size(TRY(const_c()))), "give a higher speed"));
    return finish_outputs(make_dict({{str("p"), p},
                                     {str("p_rel"), p_rel},
                                     {str("lam"), lam},
                                     {str("lambda_nm"), lambda_nm},
                                     {str("lambda_rel_nm"), lambda_rel_nm},
                                     {str("inv_lambda"), inv_lambda},
                                     {str("beta"), beta_shown}}));
}

Result<PyValue> compute_de_broglie_accelerated(RunContext& run, PyValue V, PyValue particle) {
    const PyValue two = PyValue::integer(2);
    if (TRY(op_le(V, PyValue::integer(0)))) return value_error("the accelerating voltage must be positive");
    // The engine lets only the package's two choices through; any text but "electron" is the proton.
    const PyValue m = value_eq(particle, str("electron")) ? TRY(const_m_e()) : TRY(const_m_p());
    const PyValue K = TRY(op_mul(TRY(const_e_alt()), V));
    PyValue p_nonrel, p_rel;
    if (TRY(is_normal(K))) {
        // From two roots where 2 m K leaves the normal doubles (below about 1e-278 V).
        p_nonrel = TRY(sqrt_of_product(TRY(op_mul(two, m)), K));
        // p c = sqrt(K (K + 2 m c^2)): exact in special relativity at every voltage; from two roots where
        // the product leaves the doubles (above about 1e173 V).
        const PyValue rest_twice = TRY(op_mul(TRY(op_mul(TRY(op_mul(two, m)), TRY(const_c()))), TRY(const_c())));
        const PyValue pc = TRY(sqrt_of_product(K, TRY(op_add(K, rest_twice))));
        p_rel = TRY(op_div(pc, TRY(const_c())));
    } else {
        // e V itself below the normal doubles (V below about 1.4e-289 V): sqrt(2 m e) sqrt(V), where the
        // relativistic factor sqrt(1 + K/(2 m c^2)) is 1 to far below a double's precision.
        p_nonrel = TRY(sqrt_of_product(TRY(op_mul(TRY(op_mul(two, m)), TRY(const_e_alt()))), V));
        p_rel = p_nonrel;
    }
    // Above about 5e301 V the wavelengths in m fall below the normal doubles, not asked for, while in nm they
    // are still ones: each is then formed from h and the momentum apart, or shown as 0 for its size.
    const PyValue h = TRY(const_h()), nm = PyValue::floating(1e9);
    const std::string_view lower_voltage = "give a lower voltage";
    const auto wavelength = [&](const PyValue& p, std::string_view output, std::string_view what,
                                bool in_nm) -> Result<PyValue> {
        const PyValue in_m = TRY(op_div(h, p));
        if (TRY(is_normal(in_m))) return in_nm ? op_mul(in_m, nm) : Result<PyValue>(in_m);
        return product_output(run, output, what, std::nullopt, {{h}, {p, -1}, {in_nm ? nm : PyValue::integer(1)}},
                              lower_voltage);
    };
    const PyValue lambda_nonrel = TRY(wavelength(p_nonrel, "lambda_nonrel", "the wavelength h/sqrt(2 m e V) in m", false));
    const PyValue lambda_nonrel_nm =
        TRY(wavelength(p_nonrel, "lambda_nonrel_nm", "the wavelength h/sqrt(2 m e V) in nm", true));
    const PyValue lambda_rel = TRY(wavelength(p_rel, "lambda_rel", "the wavelength h/p in m", false));
    const PyValue lambda_rel_nm = TRY(wavelength(p_rel, "lambda_rel_nm", "the wavelength h/p in nm", true));
    return finish_outputs(make_dict({{str("lambda_nonrel"), lambda_nonrel},
                                     {str("lambda_nonrel_nm"), lambda_nonrel_nm},
                                     {str("lambda_rel"), lambda_rel},
                                     {str("lambda_rel_nm"), lambda_rel_nm},
                                     {str("p"), p_rel},
                                     {str("K_eV"), V}}));  // a charge e gains V electronvolts
}

Result<PyValue> compute_heisenberg_minimum_uncertainty(RunContext& run, PyValue dx, PyValue m) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(dx, zero)) || TRY(op_le(m, zero)))
        return value_error("the position uncertainty and the mass must be positive");
    // Below it the momentum spread in eV/c is no double.
    if (TRY(op_lt(dx, PyValue::floating(1e-315))))
        return value_error("the position uncertainty must be at least 1e-315 m");

    // A Gaussian packet reaches dx dp = hbar/2 exactly.
    const PyValue two_dx = TRY(op_mul(PyValue::integer(2), dx));
    PyValue dp = TRY(op_div(TRY(const_hbar()), two_dx));
    PyValue dp_eV_per_c = TRY(op_div(TRY(op_mul(dp, TRY(const_c()))), TRY(const_e())));
    PyValue dv = TRY(op_div(dp, m));
    // A wide packet takes dp below the normal doubles, where it has lost its digits: the spreads that may
    // still be normal doubles are then formed without it, and dp is shown as 0 for its size.
    const bool small_dp = TRY(below_normal(dp));
    if (small_dp) {
        dp_eV_per_c = TRY(op_div(TRY(op_div(TRY(op_mul(TRY(const_hbar()), TRY(const_c()))), TRY(const_e()))), two_dx));
        dv = TRY(op_div(TRY(op_div(TRY(const_hbar()), m)), two_dx));
    }
    if (TRY(is_infinite(dv)))
        return value_error("the mass and the position uncertainty are too small for these numbers: hbar/(2 m dx) "
                           "must stay below 1.8e308 m/s");
    // Neither spread is ever 0: a wide packet or a heavy particle takes the speed spread, asked for, below
    // the normal doubles, and it is refused.
    const auto dp_size = [&]() -> Result<double> {
        return TRY(log10_size(TRY(const_hbar()))) - TRY(log10_size(two_dx));
    };
    if (TRY(below_normal(dv)))
        return too_small_error("the speed spread dv = hbar/(2 m dx) in m/s", TRY(dp_size()) - TRY(log10_size(m)),
                               "give a smaller position uncertainty or a lighter particle");
    if (small_dp)
        dp = TRY(shown_as_zero(run, "dp", "the momentum spread dp = hbar/(2 dx) in kg m/s", TRY(dp_size()),
                               "give a smaller position uncertainty"));
    return finish_outputs(make_dict({{str("dp"), dp}, {str("dp_eV_per_c"), dp_eV_per_c}, {str("dv"), dv}}));
}

}  // namespace quantum_physics
