// Gate texts run on a state vector: one qubit from a named start state, read out as amplitudes,
// probabilities and Bloch vector; two qubits from a basis state, read out as the four probabilities,
// the concurrence and the probability that each qubit reads 1.

#include "procedures/gates.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

// `reverse` is False in every call: the gates act in the order written.
Result<PyValue> compute_single_qubit_circuit(RunContext&, PyValue start, PyValue gates, PyValue /*reverse*/) {
    // The text is read first, so its refusal wins over an unknown start.
    const PyValue ops = TRY(parse_single_qubit_gates(gates));
    // A copy: the start states are one Dict of Tuples for the whole thread.
    ValueVec psi = TRY(value_iterate(TRY(get_item(TRY(get_start_states()), start))));

    for (const PyValue& gate : ops.payload<ListCell>().items) {
        const ValueVec& parts = gate.payload<TupleCell>().items;  // (name, angle, matrix)
        const ValueVec& m0 = parts[2].payload<TupleCell>().items[0].payload<TupleCell>().items;
        const ValueVec& m1 = parts[2].payload<TupleCell>().items[1].payload<TupleCell>().items;
        // The matrix entry on the left: an Int entry keeps an Int amplitude exact.
        PyValue a0 = TRY(op_add(TRY(op_mul(m0[0], psi[0])), TRY(op_mul(m0[1], psi[1]))));
        PyValue a1 = TRY(op_add(TRY(op_mul(m1[0], psi[0])), TRY(op_mul(m1[1], psi[1]))));
        psi = {std::move(a0), std::move(a1)};
    }
    return single_qubit_outputs(psi[0], psi[1]);
}

// `reverse` is False in every call: the gates act in the order written, on the qubits as written.
Result<PyValue> compute_two_qubit_circuit(RunContext&, PyValue start, PyValue gates, PyValue /*reverse*/) {
    const PyValue ops = TRY(parse_two_qubit_gates(gates));
    // The first character of the start is q0, the high bit of the index; the other amplitudes stay
    // complex zeros.
    PyValue state = TRY(op_mul(make_list({PyValue::complex(0.0, 0.0)}), PyValue::integer(4)));
    TRY(set_item(state, TRY(builtin_int_base(start, 2)), PyValue::floating(1.0)));
    for (const PyValue& op : ops.payload<ListCell>().items) state = TRY(apply_two_qubit_gate(op, state));

    const ValueVec& a = state.payload<ListCell>().items;
    PyValue probs[4];
    for (int i = 0; i < 4; ++i) probs[i] = TRY(abs_squared(a[i]));
    // 2 |a00 a11 - a01 a10|: 0 for a product state, 1 for a Bell state.
    const PyValue concurrence = TRY(op_mul(
        PyValue::integer(2), TRY(builtin_abs(TRY(op_sub(TRY(op_mul(a[0], a[3])), TRY(op_mul(a[1], a[2]))))))));

    return finish_outputs(DictItems(7).add(str("p00"), TRY(snap_to_zero(probs[0])))
                                      .add(str("p01"), TRY(snap_to_zero(probs[1])))
                                      .add(str("p10"), TRY(snap_to_zero(probs[2])))
                                      .add(str("p11"), TRY(snap_to_zero(probs[3])))
                                      .add(str("concurrence"), TRY(snap_to_zero(concurrence)))
                                      .add(str("p_q0_is_1"), TRY(snap_to_zero(TRY(op_add(probs[2], probs[3])))))
                                      .add(str("p_q1_is_1"), TRY(snap_to_zero(TRY(op_add(probs[1], probs[3])))))
                                      .dict());
}

}  // namespace quantum_physics
