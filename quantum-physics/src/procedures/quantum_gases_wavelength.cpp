// The thermal de Broglie wavelength h/sqrt(2 pi m k T) with the quantum concentration 1/lambda^3, and
// the temperature at which an ideal Bose gas condenses, where n lambda^3 reaches zeta(3/2).

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_thermal_de_broglie_wavelength(PyValue m, PyValue T) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(m, zero)) || TRY(op_le(T, zero))) return value_error("the mass and the temperature must be positive");

    const PyValue h = TRY(const_h());
    PyValue d = TRY(op_mul(TRY(op_mul(PyValue::integer(2), PyValue::floating(kPi))), m));
    d = TRY(op_mul(TRY(op_mul(d, TRY(const_k_b()))), T));
    const PyValue lam = TRY(op_div(h, TRY(call_math_function("sqrt", d))));
    const PyValue lambda_nm = TRY(op_mul(lam, PyValue::floating(1000000000.0)));
    // The float power lambda ** -3, which can differ in the last bit from 1/lambda^3 by products.
    const PyValue n_Q = TRY(op_pow(lam, TRY(op_neg(PyValue::integer(3)))));
    return finish_outputs(make_dict({{str("lambda_th"), lam}, {str("lambda_th_nm"), lambda_nm}, {str("n_Q"), n_Q}}));
}

Result<PyValue> compute_bec_critical_temperature(PyValue n, PyValue m) {
    const PyValue zero = PyValue::integer(0), two = PyValue::integer(2), three = PyValue::integer(3);
    if (TRY(op_le(n, zero)) || TRY(op_le(m, zero))) return value_error("the density and the mass must be positive");

    // T_c = 2 pi hbar^2/(m k) (n/zeta(3/2))^(2/3), in this grouping.
    const PyValue c = TRY(op_mul(TRY(op_mul(two, PyValue::floating(kPi))), TRY(op_pow(TRY(const_hbar()), two))));
    const PyValue e = TRY(op_div(c, TRY(op_mul(m, TRY(const_k_b())))));
    const PyValue p = TRY(op_pow(TRY(op_div(n, TRY(const_zeta_3_2()))), TRY(op_div(two, three))));
    const PyValue T_c = TRY(op_mul(e, p));
    if (TRY(is_infinite(T_c)))
        return value_error("the density is too high for this mass: 2 pi hbar^2 (n/zeta(3/2))^(2/3)/(m k_B) must stay "
                           "below 1.8e308 K");
    // Below it zeta(3/2)/n is no double.
    if (TRY(op_lt(n, PyValue::floating(1.5e-308)))) return value_error("the density must be at least 1.5e-308 m^-3");
    // lambda at T_c from n lambda^3 = zeta(3/2) alone; n lambda^3 is the constant itself, not a product.
    const PyValue lambda_c =
        TRY(op_pow(TRY(op_div(TRY(const_zeta_3_2()), n)), TRY(op_div(PyValue::integer(1), three))));
    const PyValue n_lambda3 = TRY(const_zeta_3_2());
    return finish_outputs(make_dict({{str("T_c"), T_c}, {str("lambda_c"), lambda_c}, {str("n_lambda3"), n_lambda3}}));
}

}  // namespace quantum_physics
