// Thermal radiation taken as a whole: the power a surface radiates (Stefan-Boltzmann law) and the
// energy, photon number, mean photon energy and pressure of the photon gas at a temperature.

#include "procedures/blackbody.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

// 2 pi^5 k_B^4/(15 h^3 c^2) as doubles give it from the exact SI values of k_B, h and c.
Result<PyValue> init_const_sigma() { return PyValue::floating(5.6703744191844314e-08); }
Result<PyValue> init_const_zeta_3() { return PyValue::floating(1.2020569031595942); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_sigma, init_const_sigma)
QUANTUM_PHYSICS_CONSTANT_CELL(const_zeta_3, init_const_zeta_3)

Result<PyValue> compute_stefan_boltzmann(PyValue T, PyValue emissivity, PyValue A) {
    const PyValue zero = PyValue::integer(0);
    // A NaN T or A passes its test; a NaN emissivity fails 0 < e and is refused.
    bool refused = TRY(op_le(T, zero)) || TRY(op_le(A, zero));
    if (!refused) refused = !(TRY(op_lt(zero, emissivity)) && TRY(op_le(emissivity, PyValue::integer(1))));
    if (refused) return value_error("T and A must be positive and the emissivity between 0 and 1");
    const PyValue M =
        TRY(op_mul(TRY(op_mul(emissivity, TRY(const_sigma()))), TRY(op_pow(T, PyValue::integer(4)))));
    const PyValue sigma = TRY(const_sigma());
    const PyValue P = TRY(op_mul(M, A));
    return finish_outputs(make_dict({{str("sigma"), sigma}, {str("M"), M}, {str("P"), P}}));
}

Result<PyValue> compute_photon_gas(PyValue T) {
    if (TRY(op_le(T, PyValue::integer(0)))) return value_error("the temperature must be positive");
    const PyValue pi = PyValue::floating(kPi);
    const auto kT = [&]() -> Result<PyValue> { return op_mul(TRY(const_k_b()), T); };
    const auto hbar_c = [&]() -> Result<PyValue> { return op_mul(TRY(const_hbar()), TRY(const_c())); };

    const PyValue u_numerator = TRY(op_mul(TRY(op_div(TRY(op_pow(pi, PyValue::integer(2))), PyValue::integer(15))),
                                           TRY(op_pow(TRY(kT()), PyValue::integer(4)))));
    const PyValue u = TRY(op_div(u_numerator, TRY(op_pow(TRY(hbar_c()), PyValue::integer(3)))));

    const PyValue n_factor =
        TRY(op_div(TRY(op_mul(PyValue::integer(2), TRY(const_zeta_3()))), TRY(op_pow(pi, PyValue::integer(2)))));
    const PyValue n = TRY(op_mul(n_factor, TRY(op_pow(TRY(op_div(TRY(kT()), TRY(hbar_c()))), PyValue::integer(3)))));

    const PyValue mean_E_eV = TRY(op_div(TRY(op_div(u, n)), TRY(const_e())));
    // pi^4/(30 zeta(3)) in exact arithmetic; formed from u and n, as the outputs it relates.
    const PyValue mean_E_over_kT = TRY(op_div(u, TRY(op_mul(TRY(op_mul(n, TRY(const_k_b()))), T))));
    const PyValue pressure = TRY(op_div(u, PyValue::integer(3)));
    return finish_outputs(make_dict({{str("u"), u},
                                     {str("n"), n},
                                     {str("mean_E_eV"), mean_E_eV},
                                     {str("mean_E_over_kT"), mean_E_over_kT},
                                     {str("pressure"), pressure}}));
}

}  // namespace quantum_physics
