// Levels of the quantum harmonic oscillator: energy, zero-point energy, spacing, the classical turning
// point and the position spread of level n.

#include "lib.h"
#include "numeric/pymath.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_harmonic_oscillator_levels(PyValue m, PyValue omega, PyValue n) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(m, zero)) || TRY(op_le(omega, zero)))
        return value_error("the mass and the angular frequency must be positive");
    if (TRY(op_lt(n, zero))) return value_error("n must be a whole number >= 0");

    const PyValue half = PyValue::floating(0.5);
    const PyValue E = TRY(op_mul(TRY(op_mul(TRY(op_add(n, half)), TRY(const_hbar()))), omega));
    // x0 = sqrt(hbar/(m omega)), the oscillator length; m omega underflowing to 0 divides by zero.
    const PyValue x0 = TRY(call_math_function("sqrt", TRY(op_div(TRY(const_hbar()), TRY(op_mul(m, omega))))));

    const PyValue E0 = TRY(op_mul(TRY(op_mul(half, TRY(const_hbar()))), omega));
    const PyValue spacing = TRY(op_mul(TRY(const_hbar()), omega));
    const PyValue two_n_plus_1 = TRY(op_add(TRY(op_mul(PyValue::integer(2), n)), PyValue::integer(1)));
    // x0 times a root, not one root of the product: the two can differ in the last bit.
    const PyValue amplitude = TRY(op_mul(x0, TRY(call_math_function("sqrt", two_n_plus_1))));
    const PyValue dx = TRY(op_mul(x0, TRY(call_math_function("sqrt", TRY(op_add(n, half))))));
    return finish_outputs(DictItems(6).add(str("E"), E)
                                      .add(str("E_eV"), TRY(op_div(E, TRY(const_e()))))
                                      .add(str("E0_eV"), TRY(op_div(E0, TRY(const_e()))))
                                      .add(str("spacing_eV"), TRY(op_div(spacing, TRY(const_e()))))
                                      .add(str("amplitude"), amplitude)
                                      .add(str("dx"), dx)
                                      .dict());
}

}  // namespace quantum_physics
