// Photons of hydrogen-like transitions by the Rydberg formula, with an infinitely heavy nucleus and with
// the reduced-mass correction.

#include "procedures/hydrogen.h"

#include <string>

#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"
#include "runtime/pyfmt.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> init_series_names() {
    return make_dict({{PyValue::integer(1), str("Lyman")},
                      {PyValue::integer(2), str("Balmer")},
                      {PyValue::integer(3), str("Paschen")},
                      {PyValue::integer(4), str("Brackett")},
                      {PyValue::integer(5), str("Pfund")},
                      {PyValue::integer(6), str("Humphreys")}});
}

Result<PyValue> init_const_u_kg() { return PyValue::floating(1.66053906892e-27); }

QUANTUM_PHYSICS_CONSTANT_CELL(get_series_names, init_series_names)
QUANTUM_PHYSICS_CONSTANT_CELL(const_u_kg, init_const_u_kg)

Result<PyValue> hydrogen_like_transition(RunContext& run, const PyValue& Z, const PyValue& n_upper,
                                         const PyValue& n_lower, const PyValue& mass_ratio) {
    TRY(require_positive_whole(Z, str("Z")));
    TRY(require_positive_whole(n_lower, str("n_lower")));
    if (TRY(op_le(n_upper, n_lower)))
        return value_error("the upper level must lie above the lower level (n_upper > n_lower)");

    // sigma = 1/lambda = Z^2 R_inf ratio (n_u - n_l)(n_u + n_l) / (n_u^2 n_l^2): the level factor in
    // factored form, so close or high levels lose nothing to cancellation.
    PyValue sigma = TRY(op_mul(Z, Z));
    sigma = TRY(op_mul(sigma, TRY(const_rydberg())));
    sigma = TRY(op_mul(sigma, mass_ratio));
    sigma = TRY(op_mul(sigma, TRY(op_sub(n_upper, n_lower))));
    sigma = TRY(op_mul(sigma, TRY(op_add(n_upper, n_lower))));
    PyValue levels = TRY(op_mul(n_upper, n_upper));
    levels = TRY(op_mul(levels, n_lower));
    levels = TRY(op_mul(levels, n_lower));
    sigma = TRY(op_div(sigma, levels));

    const PyValue lam = TRY(op_div(PyValue::integer(1), sigma));
    // The energy from sigma, not from lam.
    const PyValue hc = TRY(op_mul(TRY(const_h()), TRY(const_c())));
    // hc sigma of the lightest nuclei (M below about 1e-297 u) lies below the normal doubles, where the
    // energy in eV does not: formed from its factors there.
    const PyValue hc_sigma = TRY(op_mul(hc, sigma));
    const PyValue e = TRY(const_e());
    const PyValue E_photon_eV = TRY(is_normal(hc_sigma))
                                    ? TRY(op_div(hc_sigma, e))
                                    : TRY(product_output(run, "E_photon_eV", "the photon energy h c sigma in eV",
                                                         std::nullopt, {{hc}, {sigma}, {e, -1}}));
    const PyValue lambda_nm = TRY(op_mul(lam, PyValue::floating(1e9)));
    const PyValue f = TRY(op_mul(TRY(const_c()), sigma));

    const PyValue fallback = make_str("ending at n = " + TRY(format_value(n_lower, "")));
    const PyValue get_args[] = {n_lower, fallback};
    const PyValue series = TRY(call_method(TRY(get_series_names()), "get", get_args));

    return make_dict({{str("E_photon_eV"), E_photon_eV},
                      {str("lam"), lam},
                      {str("lambda_nm"), lambda_nm},
                      {str("f"), f},
                      {str("series"), series}});
}

Result<PyValue> compute_hydrogen_transition(RunContext& run, PyValue Z, PyValue n_upper, PyValue n_lower) {
    return finish_outputs(TRY(hydrogen_like_transition(run, Z, n_upper, n_lower, PyValue::floating(1.0))));
}

Result<PyValue> compute_hydrogen_transition_reduced_mass(RunContext& run, PyValue Z, PyValue n_upper, PyValue n_lower,
                                                         PyValue M_u) {
    if (TRY(op_le(M_u, PyValue::integer(0)))) return value_error("the nuclear mass must be positive");
    const PyValue M = TRY(op_mul(M_u, TRY(const_u_kg())));
    // mu/m_e for the reduced mass mu = m_e M / (m_e + M). Below about 1.3e-281 u the mass in kilograms is
    // no normal double (near 1e-300 u it is 0): there the ratio is formed from M/m_e = M_u (u/m_e), which
    // stays one for every mass the doubles hold.
    PyValue mu_ratio;
    if (TRY(is_normal(M))) {
        mu_ratio = TRY(op_div(M, TRY(op_add(M, TRY(const_m_e())))));
    } else {
        const PyValue M_over_m_e = TRY(op_mul(M_u, TRY(op_div(TRY(const_u_kg()), TRY(const_m_e())))));
        mu_ratio = TRY(op_div(M_over_m_e, TRY(op_add(M_over_m_e, PyValue::integer(1)))));
    }
    const PyValue core = TRY(hydrogen_like_transition(run, Z, n_upper, n_lower, mu_ratio));
    return finish_outputs(TRY(builtin_dict(core, {{str("mu_ratio"), mu_ratio}})));
}

}  // namespace quantum_physics
