// The Clebsch-Gordan coefficient and the Wigner 3j symbol: the exact coupling, one square root at the
// end.

#include "numeric/pymath.h"
#include "procedures/coupling.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_clebsch_gordan(RunContext&, PyValue j1, PyValue m1, PyValue j2, PyValue m2, PyValue J,
                                       PyValue M) {
    const PyValue coupled = TRY(clebsch_gordan_exact(j1, m1, j2, m2, J, M));
    const ValueVec& parts = coupled.payload<TupleCell>().items;
    const PyValue& sign = parts[0];
    const PyValue& square = parts[1];

    PyValue cg = PyValue::floating(0.0);
    if (!value_eq(square, PyValue::integer(0)))
        cg = TRY(op_mul(sign, TRY(call_math_function("sqrt", square))));
    const PyValue cg_squared = TRY(builtin_float(square));
    return DictItems(3).add(str("cg"), TRY(round_output(cg)))
                       .add(str("cg_squared"), TRY(round_output(cg_squared)))
                       .add(str("cg_squared_exact"), make_str(fraction_text(square.as_fraction())))
                       .dict();
}

Result<PyValue> compute_wigner_3j_symbol(RunContext&, PyValue j1, PyValue m1, PyValue j2, PyValue m2, PyValue J,
                                         PyValue M) {
    // (-1)^(j1 - j2 - M) <j1 m1; j2 m2 | J -M> / sqrt(2J + 1). The coupling validates -M under the name
    // M: it is whole or half-whole exactly when M is.
    const PyValue coupled = TRY(clebsch_gordan_exact(j1, m1, j2, m2, J, TRY(op_neg(M))));
    const ValueVec& parts = coupled.payload<TupleCell>().items;
    const PyValue& sign = parts[0];
    const PyValue& square = parts[1];
    if (value_eq(square, PyValue::integer(0)))
        return make_dict({{str("w3j"), PyValue::floating(0.0)}, {str("w3j_squared"), PyValue::floating(0.0)}});

    // Valid already: the coupling accepted them.
    const PyValue j1x = TRY(require_half_integer(j1, str("j1")));
    const PyValue j2x = TRY(require_half_integer(j2, str("j2")));
    const PyValue Mx = TRY(require_half_integer(M, str("M")));
    const PyValue Jx = TRY(require_half_integer(J, str("J")));

    const PyValue p = TRY(builtin_int(TRY(op_sub(TRY(op_sub(j1x, j2x)), Mx))));
    const PyValue w2 = TRY(op_div(square, TRY(op_add(TRY(op_mul(PyValue::integer(2), Jx)), PyValue::integer(1)))));
    // (-1)^p is an Int for p >= 0 and the Float +-1.0 for p < 0.
    const PyValue phase = TRY(op_pow(PyValue::integer(-1), p));
    const PyValue signed_phase = TRY(op_mul(phase, sign));
    const PyValue w3j = TRY(op_mul(signed_phase, TRY(call_math_function("sqrt", w2))));
    const PyValue w3j_squared = TRY(builtin_float(w2));
    return DictItems(2).add(str("w3j"), TRY(round_output(w3j)))
                       .add(str("w3j_squared"), TRY(round_output(w3j_squared)))
                       .dict();
}

}  // namespace quantum_physics
