// Levels of a hydrogen-like atom in the Bohr model: energy, ionization energy, orbit radius and speed.

#include "lib.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_bohr_energy_level(RunContext&, PyValue Z, PyValue n) {
    TRY(require_positive_whole(Z, str("Z")));
    TRY(require_positive_whole(n, str("n")));

    // E = -Z^2 R_inf h c / n^2, the exact -Z^2 first; the grouping fixes the last bits.
    PyValue E = TRY(op_mul(TRY(op_neg(Z)), Z));
    E = TRY(op_mul(E, TRY(const_rydberg())));
    E = TRY(op_mul(E, TRY(const_h())));
    E = TRY(op_mul(E, TRY(const_c())));
    E = TRY(op_div(E, TRY(op_mul(n, n))));

    const PyValue r = TRY(op_div(TRY(op_mul(TRY(op_mul(n, n)), TRY(const_bohr_radius()))), Z));

    const PyValue E_eV = TRY(op_div(E, TRY(const_e())));
    const PyValue ionization_eV = TRY(op_div(TRY(op_neg(E)), TRY(const_e())));
    const PyValue r_nm = TRY(op_mul(r, PyValue::floating(1e9)));
    PyValue v = TRY(op_mul(Z, TRY(const_alpha())));
    v = TRY(op_mul(v, TRY(const_c())));
    v = TRY(op_div(v, n));

    return finish_outputs(make_dict({{str("E_eV"), E_eV},
                                     {str("E"), E},
                                     {str("ionization_eV"), ionization_eV},
                                     {str("r"), r},
                                     {str("r_nm"), r_nm},
                                     {str("v"), v}}));
}

}  // namespace quantum_physics
