// The Q value of a reaction a + X -> Y + b from the four masses in u, and the projectile's threshold
// kinetic energy on a target at rest in the exact relativistic form.

#include "procedures/nuclear.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_nuclear_reaction_threshold(RunContext& run, PyValue m_a, PyValue m_X, PyValue m_Y,
                                                   PyValue m_b) {
    const PyValue zero = PyValue::integer(0);
    const PyValue masses[] = {m_a, m_X, m_Y, m_b};
    if (TRY(op_lt(TRY(builtin_min_max(masses, false)), zero)) || TRY(op_le(m_X, zero)))
        return value_error("masses must be non-negative and the target mass positive");
    // The energies of both sides, and their sum, stay doubles.
    if (TRY(op_lt(PyValue::floating(1e304), TRY(builtin_min_max(masses, true)))))
        return value_error("the masses must be at most 1e304 u");

    const PyValue u = TRY(const_u_mev());
    const PyValue E_in = TRY(op_mul(TRY(op_add(m_a, m_X)), u));
    const PyValue E_out = TRY(op_mul(TRY(op_add(m_Y, m_b)), u));
    // The mass sums are subtracted in u and the difference converted once, not E_in - E_out.
    const PyValue Q = TRY(op_mul(TRY(op_sub(TRY(op_add(m_a, m_X)), TRY(op_add(m_Y, m_b)))), u));

    // K = -Q (m_a + m_X + m_Y + m_b) / (2 m_X), all masses as energies; nothing to supply when Q >= 0.
    PyValue K = PyValue::floating(0.0);
    if (!TRY(op_le(zero, Q))) {
        const PyValue minus_Q = TRY(op_neg(Q)), energies = TRY(op_add(E_out, E_in));
        const PyValue denominator = TRY(op_mul(TRY(op_mul(PyValue::integer(2), m_X)), u));
        const PyValue numerator = TRY(op_mul(minus_Q, energies));
        // Where the product leaves the normal doubles, the quotient is formed first.
        K = TRY(TRY(is_normal(numerator)) ? op_div(numerator, denominator)
                                          : op_mul(TRY(op_div(minus_Q, denominator)), energies));
        // The threshold is not asked for: beyond the doubles it is left out for its size.
        if (TRY(is_infinite(K)))
            K = TRY(left_out(run, "K_threshold_MeV", "the threshold -Q (m_a + m_X + m_Y + m_b)/(2 m_X) in MeV",
                             TRY(log10_size(minus_Q)) + TRY(log10_size(energies)) - TRY(log10_size(denominator)),
                             "give a heavier target"));
    }
    const PyValue endothermic = str(TRY(op_lt(Q, zero)) ? "yes" : "no");
    return finish_outputs(
        make_dict({{str("Q_MeV"), Q}, {str("K_threshold_MeV"), K}, {str("endothermic"), endothermic}}));
}

}  // namespace quantum_physics
