// The thermal de Broglie wavelength h/sqrt(2 pi m k T) with the quantum concentration 1/lambda^3, and
// the temperature at which an ideal Bose gas condenses, where n lambda^3 reaches zeta(3/2).

#include "numeric/pymath.h"
#include "procedures/quantum_gases.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> thermal_product(const PyValue& m, const PyValue& T) {
    const PyValue two_pi_m_k = TRY(op_mul(TRY(op_mul(TRY(op_mul(PyValue::integer(2), PyValue::floating(kPi))), m)),
                                          TRY(const_k_b())));
    if (TRY(is_normal(two_pi_m_k))) return op_mul(two_pi_m_k, T);
    const PyValue two_pi_k = TRY(op_mul(TRY(op_mul(PyValue::integer(2), PyValue::floating(kPi))), TRY(const_k_b())));
    return op_mul(two_pi_k, TRY(op_mul(m, T)));
}

Result<PyValue> compute_thermal_de_broglie_wavelength(RunContext& run, PyValue m, PyValue T) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(m, zero)) || TRY(op_le(T, zero))) return value_error("the mass and the temperature must be positive");

    // lambda = h (2 pi k_B m T)^(-1/2) and n_Q = lambda^-3 are never 0: beyond m T of about 1.9e-250 and
    // 1.61e161 kg K the quantum concentration leaves the normal doubles, and is then shown as 0 or left out,
    // the wavelength being asked for; the wavelength itself leaves them only where m T is beyond the doubles
    // (in nm, above about 1e556 kg K). Where 2 pi k_B m T does, the quotients are formed from the factors.
    const PyValue h = TRY(const_h());
    const PyValue d = TRY(thermal_product(m, T));
    const bool d_normal = TRY(is_normal(d));
    std::optional<PyValue> lam_formed, lambda_nm_formed, n_Q_formed;
    if (d_normal) {
        lam_formed = TRY(op_div(h, TRY(call_math_function("sqrt", d))));
        lambda_nm_formed = TRY(op_mul(*lam_formed, PyValue::floating(1000000000.0)));
        // The float power lambda ** -3, which can differ in the last bit from 1/lambda^3 by products; where it
        // would leave the normal doubles (or overflow, an error of the power) the factors form it.
        const double lam_m = TRY(value_to_f64(*lam_formed));
        if (lam_m > 1e-102 && lam_m < 1e102) {
            n_Q_formed = TRY(op_pow(*lam_formed, TRY(op_neg(PyValue::integer(3)))));
            // The usual gas: every output a normal double as formed.
            if (lam_m > 1e-299)
                return finish_outputs(make_dict(
                    {{str("lambda_th"), *lam_formed}, {str("lambda_th_nm"), *lambda_nm_formed}, {str("n_Q"), *n_Q_formed}}));
        }
    }
    const PyValue two_pi_k = TRY(op_mul(TRY(op_mul(PyValue::integer(2), PyValue::floating(kPi))), TRY(const_k_b())));
    const PyValue lam = TRY(product_output(run, "lambda_th", "the thermal wavelength h/sqrt(2 pi m k_B T) in m",
                                           lam_formed, {{h}, {two_pi_k, -0.5}, {m, -0.5, "m"}, {T, -0.5, "T"}}));
    const PyValue lambda_nm =
        TRY(product_output(run, "lambda_th_nm", "the thermal wavelength h/sqrt(2 pi m k_B T) in nm", lambda_nm_formed,
                           {{h}, {PyValue::floating(1e9)}, {two_pi_k, -0.5}, {m, -0.5, "m"}, {T, -0.5, "T"}}));
    const PyValue n_Q = TRY(product_output(run, "n_Q", "the quantum concentration 1/lambda^3 in m^-3", n_Q_formed,
                                           {{h, -3}, {two_pi_k, 1.5}, {m, 1.5, "m"}, {T, 1.5, "T"}}));
    return finish_outputs(make_dict({{str("lambda_th"), lam}, {str("lambda_th_nm"), lambda_nm}, {str("n_Q"), n_Q}}));
}

Result<PyValue> compute_bec_critical_temperature(RunContext&, PyValue n, PyValue m) {
    const PyValue zero = PyValue::integer(0), two = PyValue::integer(2), three = PyValue::integer(3);
    if (TRY(op_le(n, zero)) || TRY(op_le(m, zero))) return value_error("the density and the mass must be positive");

    // T_c = 2 pi hbar^2/(m k) (n/zeta(3/2))^(2/3), in this grouping.
    const PyValue c = TRY(op_mul(TRY(op_mul(two, PyValue::floating(kPi))), TRY(op_pow(TRY(const_hbar()), two))));
    // m k_B leaves the normal doubles below a mass of about 1.6e-285 kg: there c/k_B is divided by m.
    const PyValue m_k = TRY(op_mul(m, TRY(const_k_b())));
    const PyValue e = TRY(is_normal(m_k)) ? TRY(op_div(c, m_k)) : TRY(op_div(TRY(op_div(c, TRY(const_k_b()))), m));
    const PyValue p = TRY(op_pow(TRY(op_div(n, TRY(const_zeta_3_2()))), TRY(op_div(two, three))));
    // A mass heavy enough takes 2 pi hbar^2/(m k_B) below the normal doubles while T_c may still be one:
    // there the density's factor comes first, (2 pi hbar^2 (n/zeta(3/2))^(2/3))/(m k_B).
    const PyValue T_c = TRY(is_normal(e)) || !TRY(is_normal(m_k)) ? TRY(op_mul(e, p)) : TRY(op_div(TRY(op_mul(c, p)), m_k));
    if (TRY(is_infinite(T_c)))
        return value_error("the density is too high for this mass: 2 pi hbar^2 (n/zeta(3/2))^(2/3)/(m k_B) must stay "
                           "below 1.8e308 K");
    // Below it zeta(3/2)/n is no double.
    if (TRY(op_lt(n, PyValue::floating(1.5e-308)))) return value_error("the density must be at least 1.5e-308 m^-3");
    // A particle heavy enough takes T_c, never 0, below the normal doubles.
    if (TRY(below_normal(T_c))) {
        const double size = TRY(log10_size(c)) - TRY(log10_size(m)) - TRY(log10_size(TRY(const_k_b()))) +
                            2 * (TRY(log10_size(n)) - TRY(log10_size(TRY(const_zeta_3_2())))) / 3;
        return too_small_error("the condensation temperature T_c in K", size,
                               "give a higher density or a lighter particle");
    }
    // lambda at T_c from n lambda^3 = zeta(3/2) alone; n lambda^3 is the constant itself, not a product.
    const PyValue lambda_c =
        TRY(op_pow(TRY(op_div(TRY(const_zeta_3_2()), n)), TRY(op_div(PyValue::integer(1), three))));
    const PyValue n_lambda3 = TRY(const_zeta_3_2());
    return finish_outputs(make_dict({{str("T_c"), T_c}, {str("lambda_c"), lambda_c}, {str("n_lambda3"), n_lambda3}}));
}

}  // namespace quantum_physics
