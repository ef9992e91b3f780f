// The K-alpha X-ray line by Moseley's law with one unit of screening.

#include "lib.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

// Builds the photon energy in joules first, then derives the wavelength and frequency from it. Z =
// 29 gives 0.75 * 28^2 = 588 Rydberg energies, about 8.0 keV or 0.155 nm.
Result<PyValue> compute_moseley_k_alpha(RunContext&, PyValue Z) {
    // Z = 1 would make (Z - 1)^2, and so E, zero, and E is the divisor of the wavelength below.
    if (TRY(op_lt(Z, PyValue::integer(2))))
        return value_error("Moseley's law needs Z >= 2 (one electron left in the K shell screens the nucleus)");

    // E = 0.75 (Z - 1)^2 R_inf h c, the square exact.
    PyValue E = TRY(op_pow(TRY(op_sub(Z, PyValue::integer(1))), PyValue::integer(2)));
    // 0.75 is 1/1^2 - 1/2^2, for the drop from n = 2 to n = 1.
    E = TRY(op_mul(PyValue::floating(0.75), E));
    E = TRY(op_mul(E, TRY(const_rydberg())));
    E = TRY(op_mul(E, TRY(const_h())));
    E = TRY(op_mul(E, TRY(const_c())));

    const PyValue lam = TRY(op_div(TRY(op_mul(TRY(const_h()), TRY(const_c()))), E));

    // E is in joules, so dividing by 1000 e gives keV.
    const PyValue E_keV = TRY(op_div(E, TRY(op_mul(PyValue::floating(1000.0), TRY(const_e())))));
    const PyValue lambda_nm = TRY(op_mul(lam, PyValue::floating(1e9)));
    const PyValue lambda_pm = TRY(op_mul(lam, PyValue::floating(1e12)));
    const PyValue f = TRY(op_div(E, TRY(const_h())));

    return finish_outputs(make_dict({{str("E_keV"), E_keV},
                                     {str("lam"), lam},
                                     {str("lambda_nm"), lambda_nm},
                                     {str("lambda_pm"), lambda_pm},
                                     {str("f"), f}}));
}

}  // namespace quantum_physics
