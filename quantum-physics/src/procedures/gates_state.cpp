// Qubit states: the named single-qubit start states, one operation applied to a two-qubit state, the
// read-out of a single-qubit state, the polar unit vector and the entropy term.

#include "procedures/gates.h"

#include "numeric/pymath.h"
#include "numeric/pympf_module.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"

namespace quantum_physics {

using namespace vorn;

namespace {

Result<PyValue> init_start_states() {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1);
    const PyValue h = PyValue::floating(kHadamardEntry);
    auto state = [](PyValue alpha, PyValue beta) { return make_tuple({std::move(alpha), std::move(beta)}); };
    return make_dict({
        {str("0"), state(one, zero)},
        {str("1"), state(zero, one)},
        {str("+"), state(h, h)},
        {str("-"), state(h, PyValue::floating(-kHadamardEntry))},
        {str("+i"), state(h, PyValue::complex(0.0, kHadamardEntry))},
        {str("-i"), state(h, PyValue::complex(0.0, -kHadamardEntry))},
    });
}

// [(i >> 1) & 1, i & 1]: the bit of qubit 0, then of qubit 1, of basis index i.
Result<PyValue> bits(const PyValue& i) {
    const PyValue one = PyValue::integer(1);
    return make_list({TRY(op_and(TRY(op_rshift(i, one)), one)), TRY(op_and(i, one))});
}

// 2 b[0] + b[1].
Result<PyValue> basis_index(const PyValue& b) {
    return op_add(TRY(op_mul(PyValue::integer(2), TRY(get_item(b, PyValue::integer(0))))),
                  TRY(get_item(b, PyValue::integer(1))));
}

Result<PyValue> item(const PyValue& v, std::int64_t k) { return get_item(v, PyValue::integer(k)); }

Result<PyValue> abs_squared(const PyValue& z) { return op_pow(TRY(builtin_abs(z)), PyValue::integer(2)); }

}  // namespace

QUANTUM_PHYSICS_CONSTANT_CELL(get_start_states, init_start_states)

Result<PyValue> apply_two_qubit_gate(const PyValue& op, const PyValue& state) {
    const PyValue s = make_list(TRY(value_iterate(state)));
    const PyValue gate = TRY(item(op, 0));
    const PyValue one = PyValue::integer(1);

    if (value_eq(gate, str("CNOT"))) {
        const PyValue c = TRY(item(op, 1)), t = TRY(item(op, 2));
        const PyValue out = make_list(TRY(value_iterate(s)));
        for (std::int64_t k = 0; k < 4; ++k) {
            const PyValue i = PyValue::integer(k);
            const PyValue b = TRY(bits(i));
            if (value_eq(TRY(get_item(b, c)), one)) {
                TRY(set_item(b, t, TRY(op_xor(TRY(get_item(b, t)), one))));
                TRY(set_item(out, TRY(basis_index(b)), TRY(get_item(s, i))));
            } else {
                TRY(set_item(out, i, TRY(get_item(s, i))));
            }
        }
        return out;
    }
    if (value_eq(gate, str("CZ")))
        return make_list({TRY(item(s, 0)), TRY(item(s, 1)), TRY(item(s, 2)), TRY(op_neg(TRY(item(s, 3))))});
    if (value_eq(gate, str("SWAP")))
        return make_list({TRY(item(s, 0)), TRY(item(s, 2)), TRY(item(s, 1)), TRY(item(s, 3))});

    // A single-qubit gate m on qubit q: the new amplitude with qubit q at r gathers m[r][old] times
    // each old amplitude, onto a complex zero, the other qubit unchanged.
    const PyValue q = TRY(item(op, 1)), m = TRY(item(op, 3));
    const PyValue zero = PyValue::complex(0.0, 0.0);
    const PyValue out = make_list({zero, zero, zero, zero});
    for (std::int64_t k = 0; k < 4; ++k) {
        const PyValue i = PyValue::integer(k);
        for (std::int64_t r = 0; r < 2; ++r) {
            const PyValue b = TRY(bits(i));
            const PyValue old = TRY(get_item(b, q));
            const PyValue moved = make_list(TRY(value_iterate(b)));
            TRY(set_item(moved, q, PyValue::integer(r)));
            const PyValue at = TRY(basis_index(moved));
            const PyValue term = TRY(op_mul(TRY(get_item(TRY(item(m, r)), old)), TRY(get_item(s, i))));
            TRY(set_item(out, at, TRY(op_add(TRY(get_item(out, at)), term))));
        }
    }
    return out;
}

Result<PyValue> single_qubit_outputs(const PyValue& alpha, const PyValue& beta) {
    // The reference amplitude: the first above 1e-9, else 1; its phase is taken out of both.
    PyValue reference = PyValue::integer(1);
    for (const PyValue* a : {&alpha, &beta}) {
        if (TRY(op_lt(PyValue::floating(1e-9), TRY(builtin_abs(*a))))) {
            reference = *a;
            break;
        }
    }
    const PyValue phase = TRY(op_div(TRY(builtin_abs(reference)), reference));
    PyValue fixed[2];
    for (int k = 0; k < 2; ++k) {
        const PyValue z = TRY(op_mul(TRY(vorn::complex(std::span(k == 0 ? &alpha : &beta, 1))), phase));
        const PyValue parts[] = {TRY(snap_to_zero(TRY(attr_real(z)))), TRY(snap_to_zero(TRY(attr_imag(z))))};
        fixed[k] = TRY(vorn::complex(parts));
    }
    const PyValue& a = fixed[0];
    const PyValue& b = fixed[1];
    const PyValue c = TRY(op_mul(TRY(call_method(a, "conjugate", {})), b));
    const PyValue two = PyValue::integer(2);

    const PyValue alpha_re = TRY(attr_real(a)), alpha_im = TRY(attr_imag(a));
    const PyValue beta_re = TRY(attr_real(b)), beta_im = TRY(attr_imag(b));
    const PyValue p0 = TRY(snap_to_zero(TRY(abs_squared(a))));
    const PyValue p1 = TRY(snap_to_zero(TRY(abs_squared(b))));
    const PyValue bx = TRY(snap_to_zero(TRY(op_mul(two, TRY(attr_real(c))))));
    const PyValue by = TRY(snap_to_zero(TRY(op_mul(two, TRY(attr_imag(c))))));
    // From the amplitudes again, not p0 - p1: those are snapped.
    const PyValue bz = TRY(snap_to_zero(TRY(op_sub(TRY(abs_squared(a)), TRY(abs_squared(b))))));
    return finish_outputs(make_dict({{str("alpha_re"), alpha_re},
                                     {str("alpha_im"), alpha_im},
                                     {str("beta_re"), beta_re},
                                     {str("beta_im"), beta_im},
                                     {str("p0"), p0},
                                     {str("p1"), p1},
                                     {str("bx"), bx},
                                     {str("by"), by},
                                     {str("bz"), bz}}));
}

Result<PyValue> polar_unit_vector(const PyValue& theta, const PyValue& phi) {
    const PyValue sin_theta = TRY(call_math_function("sin", theta));
    PyValue x = TRY(op_mul(sin_theta, TRY(call_math_function("cos", phi))));
    PyValue y = TRY(op_mul(sin_theta, TRY(call_math_function("sin", phi))));
    PyValue z = TRY(call_math_function("cos", theta));
    return make_tuple({std::move(x), std::move(y), std::move(z)});
}

Result<PyValue> entropy_term_bits(const PyValue& p) {
    if (TRY(op_le(p, PyValue::integer(0)))) return PyValue::floating(0.0);
    return op_mul(TRY(op_neg(p)), TRY(call_math_function("log2", p)));
}

}  // namespace quantum_physics
