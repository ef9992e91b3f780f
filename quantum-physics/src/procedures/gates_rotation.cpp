// A single-qubit gate sequence as one rotation of the Bloch sphere: its angle in [0, pi] and its axis.

#include <numbers>

#include "procedures/gates.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

Result<PyValue> real_of_quotient(const PyValue& z, const PyValue& divisor) {
    return attr_real(TRY(op_div(z, divisor)));
}

}  // namespace

Result<PyValue> compute_gate_rotation_axis(RunContext&, PyValue gates) {
    const PyValue parsed = TRY(parse_single_qubit_gates(gates));

    // U = Gk ... G2 G1, so the first gate of the text acts first; each step is U <- m U with the
    // gate's entry on the left. The identity's Ints keep a product of X and Z gates exact.
    PyValue u00 = PyValue::integer(1), u01 = PyValue::integer(0), u10 = PyValue::integer(0), u11 = PyValue::integer(1);
    for (const PyValue& gate : parsed.payload<ListCell>().items) {
        const PyValue& m = gate.payload<TupleCell>().items[2];
        const ValueVec& r0 = m.payload<TupleCell>().items[0].payload<TupleCell>().items;
        const ValueVec& r1 = m.payload<TupleCell>().items[1].payload<TupleCell>().items;
        PyValue n00 = TRY(op_add(TRY(op_mul(r0[0], u00)), TRY(op_mul(r0[1], u10))));
        PyValue n01 = TRY(op_add(TRY(op_mul(r0[0], u01)), TRY(op_mul(r0[1], u11))));
        PyValue n10 = TRY(op_add(TRY(op_mul(r1[0], u00)), TRY(op_mul(r1[1], u10))));
        PyValue n11 = TRY(op_add(TRY(op_mul(r1[0], u01)), TRY(op_mul(r1[1], u11))));
        u00 = std::move(n00);
        u01 = std::move(n01);
        u10 = std::move(n10);
        u11 = std::move(n11);
    }

    // V = U / sqrt(det U) has determinant 1: V = a0 I - i (a1 X + a2 Y + a3 Z).
    const PyValue det = TRY(op_sub(TRY(op_mul(u00, u11)), TRY(op_mul(u01, u10))));
    const PyValue s = TRY(call_cmath_function("sqrt", det));
    const PyValue v00 = TRY(op_div(u00, s)), v01 = TRY(op_div(u01, s));
    const PyValue v10 = TRY(op_div(u10, s)), v11 = TRY(op_div(u11, s));
    const PyValue two = PyValue::integer(2);
    PyValue a[4];
    a[0] = TRY(real_of_quotient(TRY(op_add(v00, v11)), two));
    a[1] = TRY(real_of_quotient(TRY(op_mul(PyValue::complex(0.0, 1.0), TRY(op_add(v01, v10)))), two));
    a[2] = TRY(real_of_quotient(TRY(op_sub(v10, v01)), two));
    a[3] = TRY(real_of_quotient(TRY(op_sub(v11, v00)), PyValue::complex(0.0, 2.0)));

    // The global phase -1 flips all four; a0 >= 0 picks one of the two.
    if (TRY(op_lt(a[0], PyValue::integer(0))))
        for (PyValue& x : a) x = TRY(op_neg(x));

    const PyValue norm =
        TRY(call_math_function("sqrt", TRY(op_add(TRY(op_add(TRY(op_mul(a[1], a[1])), TRY(op_mul(a[2], a[2])))),
                                                  TRY(op_mul(a[3], a[3]))))));
    if (TRY(op_lt(norm, PyValue::floating(1e-12)))) {
        return finish_outputs(make_dict({{str("angle"), PyValue::floating(0.0)},
                                         {str("angle_deg"), PyValue::floating(0.0)},
                                         {str("nx"), PyValue::floating(0.0)},
                                         {str("ny"), PyValue::floating(0.0)},
                                         {str("nz"), PyValue::floating(1.0)}}));
    }

    const PyValue angle = TRY(op_mul(two, TRY(math_atan2(norm, a[0]))));
    PyValue n[3];
    for (int i = 0; i < 3; ++i) n[i] = TRY(op_div(a[i + 1], norm));

    // At pi both signs of the axis give the same rotation: the first clear component is made positive.
    if (TRY(op_lt(TRY(op_sub(PyValue::floating(std::numbers::pi), angle)), PyValue::floating(1e-9)))) {
        for (const PyValue& c : n) {
            if (!TRY(op_lt(PyValue::floating(1e-9), TRY(builtin_abs(c))))) continue;
            if (TRY(op_lt(c, PyValue::integer(0))))
                for (PyValue& x : n) x = TRY(op_neg(x));
            break;
        }
    }
    for (PyValue& c : n) c = TRY(snap_to_zero(c));

    return finish_outputs(DictItems(5).add(str("angle"), angle)
                                      .add(str("angle_deg"), TRY(call_math_function("degrees", angle)))
                                      .add(str("nx"), n[0])
                                      .add(str("ny"), n[1])
                                      .add(str("nz"), n[2])
                                      .dict());
}

}  // namespace quantum_physics
