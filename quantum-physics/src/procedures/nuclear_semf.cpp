// The liquid-drop (Bethe-Weizsaecker) binding energy of a nucleus, its five terms, the atomic mass and
// the most stable charge for its mass number.

#include "numeric/pymath.h"
#include "procedures/nuclear.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> semi_empirical_mass(PyValue Z, PyValue A, PyValue z_z_minus_1) {
    Z = TRY(builtin_int(Z));
    A = TRY(builtin_int(A));
    if (TRY(op_lt(A, PyValue::integer(2))) || TRY(op_lt(Z, PyValue::integer(1))) || TRY(op_lt(A, Z)))
        return value_error("give 1 <= Z <= A and A >= 2");

    const PyValue c = TRY(get_semf_coefficients());
    auto coef = [&c](const char* name) { return get_item(c, str(name)); };

    const PyValue N = TRY(op_sub(A, Z));
    // A^(1/3) as the float power, which gives 3.9999999999999996 for 64: the answers are defined by it.
    const PyValue A13 = TRY(op_pow(A, TRY(op_div(PyValue::integer(1), PyValue::integer(3)))));

    const PyValue volume = TRY(op_mul(TRY(coef("aV")), A));
    const PyValue surface = TRY(op_mul(TRY(op_mul(TRY(coef("aS")), A13)), A13));
    // Z(Z - 1) and (A - 2Z)^2 stay exact integers.
    const PyValue charge_pairs =
        value_truthy(z_z_minus_1) ? TRY(op_mul(Z, TRY(op_sub(Z, PyValue::integer(1))))) : TRY(op_mul(Z, Z));
    const PyValue coulomb = TRY(op_div(TRY(op_mul(TRY(coef("aC")), charge_pairs)), A13));
    const PyValue excess = TRY(op_sub(A, TRY(op_mul(PyValue::integer(2), Z))));
    const PyValue asymmetry =
        TRY(op_div(TRY(op_mul(TRY(coef("aA")), TRY(op_pow(excess, PyValue::integer(2))))), A));

    // +aP/sqrt(A) for even Z and N, 0 for odd A, -aP/sqrt(A) for odd Z and N.
    PyValue pairing = PyValue::floating(0.0);
    if (!value_truthy(TRY(op_mod(A, PyValue::integer(2))))) {
        const bool z_even = value_eq(TRY(op_mod(Z, PyValue::integer(2))), PyValue::integer(0));
        PyValue aP = TRY(coef("aP"));
        if (!z_even) aP = TRY(op_neg(aP));
        pairing = TRY(op_div(aP, TRY(call_math_function("sqrt", A))));
    }

    PyValue B = TRY(op_sub(volume, surface));
    B = TRY(op_sub(B, coulomb));
    B = TRY(op_sub(B, asymmetry));
    B = TRY(op_add(B, pairing));

    // dB/dZ = 0 for the Coulomb and asymmetry terms: (4 aA + aC/A13) / (8 aA/A + 2 aC/A13).
    const PyValue stable_num =
        TRY(op_add(TRY(op_mul(PyValue::integer(4), TRY(coef("aA")))), TRY(op_div(TRY(coef("aC")), A13))));
    const PyValue stable_den = TRY(op_add(TRY(op_div(TRY(op_mul(PyValue::integer(8), TRY(coef("aA")))), A)),
                                          TRY(op_div(TRY(op_mul(PyValue::integer(2), TRY(coef("aC")))), A13))));
    const PyValue Z_stable = TRY(op_div(stable_num, stable_den));

    const PyValue B_per_A = TRY(op_div(B, A));
    // Z hydrogen atoms and N neutrons, less the binding energy in mass units.
    PyValue mass_u = TRY(op_add(TRY(op_mul(Z, TRY(const_m_h_u()))), TRY(op_mul(N, TRY(const_m_n_u())))));
    mass_u = TRY(op_sub(mass_u, TRY(op_div(B, TRY(const_u_mev())))));

    return finish_outputs(make_dict({{str("B_MeV"), B},
                                     {str("B_per_A_MeV"), B_per_A},
                                     {str("mass_u"), mass_u},
                                     {str("volume_MeV"), volume},
                                     {str("surface_MeV"), surface},
                                     {str("coulomb_MeV"), coulomb},
                                     {str("asymmetry_MeV"), asymmetry},
                                     {str("pairing_MeV"), pairing},
                                     {str("Z_stable"), Z_stable}}));
}

// The capability is the liquid-drop core with the Coulomb term of Z(Z - 1) proton pairs.
Result<PyValue> compute_semi_empirical_mass_formula(RunContext&, PyValue Z, PyValue A) {
    return semi_empirical_mass(std::move(Z), std::move(A), PyValue::boolean(true));
}

}  // namespace quantum_physics
