// The Q value of a reaction a + X -> Y + b from the four masses in u, and the projectile's threshold
// kinetic energy on a target at rest in the exact relativistic form.

#include "procedures/nuclear.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_nuclear_reaction_threshold(PyValue m_a, PyValue m_X, PyValue m_Y, PyValue m_b) {
    const PyValue zero = PyValue::integer(0);
    const PyValue masses[] = {m_a, m_X, m_Y, m_b};
    if (TRY(op_lt(TRY(builtin_min_max(masses, false)), zero)) || TRY(op_le(m_X, zero)))
        return value_error("masses must be non-negative and the target mass positive");

    const PyValue u = TRY(const_u_mev());
    const PyValue E_in = TRY(op_mul(TRY(op_add(m_a, m_X)), u));
    const PyValue E_out = TRY(op_mul(TRY(op_add(m_Y, m_b)), u));
    // The mass sums are subtracted in u and the difference converted once, not E_in - E_out.
    const PyValue Q = TRY(op_mul(TRY(op_sub(TRY(op_add(m_a, m_X)), TRY(op_add(m_Y, m_b)))), u));

    // K = -Q (m_a + m_X + m_Y + m_b) / (2 m_X), all masses as energies; nothing to supply when Q >= 0.
    PyValue K = PyValue::floating(0.0);
    if (!TRY(op_le(zero, Q))) {
        const PyValue numerator = TRY(op_mul(TRY(op_neg(Q)), TRY(op_add(E_out, E_in))));
        K = TRY(op_div(numerator, TRY(op_mul(TRY(op_mul(PyValue::integer(2), m_X)), u))));
    }
    const PyValue endothermic = str(TRY(op_lt(Q, zero)) ? "yes" : "no");
    return finish_outputs(
        make_dict({{str("Q_MeV"), Q}, {str("K_threshold_MeV"), K}, {str("endothermic"), endothermic}}));
}

}  // namespace quantum_physics
