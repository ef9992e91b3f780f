// Grover's search over n qubits in closed form: the success probability after k iterations, the
// iteration count of the first maximum and the rotation half-angle.

#include <numbers>

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// sin((2 k + 1) theta)^2, the 2 k + 1 exact.
Result<PyValue> success_probability(const PyValue& k, const PyValue& theta) {
    const PyValue turns = TRY(op_add(TRY(op_mul(PyValue::integer(2), k)), PyValue::integer(1)));
    return op_pow(TRY(call_math_function("sin", TRY(op_mul(turns, theta)))), PyValue::integer(2));
}

}  // namespace

Result<PyValue> compute_grover_search(RunContext&, PyValue n_qubits, PyValue M, PyValue k) {
    const PyValue one = PyValue::integer(1), two = PyValue::integer(2);
    if (TRY(op_lt(n_qubits, one)) || TRY(op_lt(PyValue::integer(60), n_qubits)))
        return value_error("the register must have 1 to 60 qubits");
    // Exact integers throughout: 2 M may lie beyond 64 bits.
    const PyValue N = TRY(op_pow(two, n_qubits));
    if (TRY(op_lt(M, one)) || TRY(op_le(N, TRY(op_mul(two, M)))))
        return value_error("the number of marked items must be at least 1 and less than half the search space");
    if (TRY(op_lt(k, PyValue::integer(0))) ||
        TRY(op_lt(TRY(op_pow(PyValue::integer(10), PyValue::integer(7))), k)))
        return value_error("the number of iterations must be between 0 and 10^7");

    const PyValue ratio = TRY(op_div(M, N));
    const PyValue theta = TRY(call_math_function("asin", TRY(call_math_function("sqrt", ratio))));
    // floor, not round: the first maximum lies at (2 k + 1) theta nearest pi/2.
    const PyValue k_opt = TRY(call_math_function(
        "floor", TRY(op_div(PyValue::floating(std::numbers::pi), TRY(op_mul(PyValue::integer(4), theta))))));
    const PyValue P_success = TRY(success_probability(k, theta));
    const PyValue P_at_k_opt = TRY(success_probability(k_opt, theta));

    return finish_outputs(DictItems(4).add(str("P_success"), P_success)
                                      .add(str("k_opt"), TRY(builtin_float(k_opt)))
                                      .add(str("P_at_k_opt"), P_at_k_opt)
                                      .add(str("theta"), theta)
                                      .dict());
}

}  // namespace quantum_physics
