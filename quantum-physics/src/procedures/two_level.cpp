// A system of two energy levels in equilibrium: partition function, Boltzmann populations, mean
// energy, the Schottky heat capacity and the entropy.

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/procedures.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_two_level_thermodynamics(PyValue dE, PyValue T, PyValue g0, PyValue g1) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1);
    if (TRY(op_le(dE, zero)) || TRY(op_le(T, zero)) || TRY(op_lt(g0, one)) || TRY(op_lt(g1, one)))
        return value_error("the gap and temperature must be positive and the degeneracies at least 1");

    const PyValue x = TRY(over_k_b_t(dE, T));
    const PyValue b = TRY(call_math_function("exp", TRY(op_neg(x))));
    PyValue g1_b, ratio;
    if (TRY(is_normal(b)) || !TRY(is_finite(x))) {
        g1_b = TRY(op_mul(g1, b));
        ratio = TRY(op_mul(TRY(op_div(g1, g0)), b));
    } else {
        // e^-x below the normal doubles keeps a few digits, which a large degeneracy would multiply:
        // g1 e^-x and (g1/g0) e^-x through the exponent instead.
        g1_b = TRY(call_math_function("exp", TRY(op_sub(TRY(call_math_function("log", g1)), x))));
        ratio = TRY(call_math_function("exp", TRY(op_sub(TRY(call_math_function("log", TRY(op_div(g1, g0)))), x))));
    }
    const PyValue Z = TRY(op_add(g0, g1_b));
    const PyValue p1 = TRY(op_div(g1_b, Z));
    const PyValue p0 = TRY(op_div(g0, Z));
    // dE p1 below the normal doubles would keep a digit or two of a mean energy that is still one in eV.
    const PyValue dE_p1 = TRY(op_mul(dE, p1));
    const bool subnormal = value_truthy(dE_p1) && TRY(is_finite(dE_p1)) && !TRY(is_normal(dE_p1));
    const PyValue U_eV = subnormal ? TRY(op_mul(TRY(op_div(dE, TRY(const_e()))), p1))
                                   : TRY(op_div(dE_p1, TRY(const_e())));

    // ln Z as ln g0 + ln(1 + g1 e^-x/g0): the second term survives where g0 + g1 e^-x rounds to g0.
    const PyValue log_g0 = TRY(call_math_function("log", g0));
    const PyValue log_Z = TRY(op_add(log_g0, TRY(call_math_function("log1p", TRY(op_div(g1_b, g0))))));
    // Where e^-x has underflowed the upper level is empty: C is 0 and S is ln Z, also when x or x^2 has
    // left the doubles.
    PyValue C = PyValue::floating(0.0), S = log_Z;
    if (value_truthy(p1)) {
        C = TRY(op_mul(TRY(op_mul(TRY(op_mul(x, x)), p0)), p1));
        S = TRY(op_add(log_Z, TRY(op_mul(x, p1))));
    }

    return finish_outputs(make_dict({{str("Z"), Z},
                                     {str("p0"), p0},
                                     {str("p1"), p1},
                                     {str("ratio"), ratio},
                                     {str("U_eV"), U_eV},
                                     {str("C_over_k"), C},
                                     {str("S_over_k"), S}}));
}

}  // namespace quantum_physics
