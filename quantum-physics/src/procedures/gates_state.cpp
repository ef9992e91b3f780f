// Qubit states: the named single-qubit start states, one operation applied to a two-qubit state, the
// read-out of a single-qubit state, the polar unit vector, the entropy term and the dot product.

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

// The place of a qubit's bit in a basis index: qubit 0 is the high bit, qubit 1 the low one. The
// qubit subscripts the pair [bit of qubit 0, bit of qubit 1], so -1 and -2 count from its end as in
// Python; any other value fails as that subscript would.
Result<int> bit_shift(const PyValue& qubit) {
    if (qubit.is_small_int()) {
        const std::int64_t k = qubit.as_int() < 0 ? qubit.as_int() + 2 : qubit.as_int();
        if (k == 0 || k == 1) return static_cast<int>(1 - k);
    }
    return std::unexpected(get_item(make_list({PyValue::integer(0), PyValue::integer(0)}), qubit).error());
}

// v[k]; the Tuples of parsed gates and their matrices are read in place.
Result<PyValue> item(const PyValue& v, std::int64_t k) {
    if (v.is(Kind::Tuple)) {
        const ValueVec& items = v.payload<TupleCell>().items;
        if (k >= 0 && static_cast<std::size_t>(k) < items.size()) return items[static_cast<std::size_t>(k)];
    }
    return get_item(v, PyValue::integer(k));
}

}  // namespace

Result<PyValue> abs_squared(const PyValue& z) { return op_pow(TRY(builtin_abs(z)), PyValue::integer(2)); }

QUANTUM_PHYSICS_CONSTANT_CELL(get_start_states, init_start_states)

Result<PyValue> apply_two_qubit_gate(const PyValue& op, const PyValue& state) {
    // The bookkeeping of indices is plain integer work; only the amplitudes go through the runtime's
    // arithmetic, so a gate costs exactly its multiply-adds against the work budget. The given list is
    // only read: every write goes to a list of this call's own.
    ValueVec copied;
    if (!state.is(Kind::List)) copied = TRY(value_iterate(state));
    const ValueVec& s = state.is(Kind::List) ? state.payload<ListCell>().items : copied;
    if (s.size() < 4) return std::unexpected(get_item(make_list(ValueVec(s)), PyValue::integer(4)).error());
    const PyValue gate = TRY(item(op, 0));
    auto named = [&](std::string_view name) { return gate.is(Kind::Str) && gate.as_str() == name; };

    if (named("CNOT")) {
        // The amplitude of i moves to i with the target bit flipped when the control bit is 1.
        const int c = TRY(bit_shift(TRY(item(op, 1)))), t = TRY(bit_shift(TRY(item(op, 2))));
        ValueVec out(s);
        for (int i = 0; i < 4; ++i) out[(i >> c) & 1 ? i ^ (1 << t) : i] = s[i];
        return make_list(std::move(out));
    }
    if (named("CZ")) return ListItems(4).add(s[0])
                                        .add(s[1])
                                        .add(s[2])
                                        .add(TRY(op_neg(s[3])))
                                        .list();
    if (named("SWAP")) return make_list({s[0], s[2], s[1], s[3]});

    // A single-qubit gate m on qubit q: the new amplitude with qubit q at r gathers m[r][old] times
    // each old amplitude, onto a complex zero, the other qubit unchanged.
    const int q = TRY(bit_shift(TRY(item(op, 1))));
    const PyValue m = TRY(item(op, 3));
    const PyValue row0 = TRY(item(m, 0)), row1 = TRY(item(m, 1));
    PyValue entry[2][2];
    for (int c = 0; c < 2; ++c) {
        entry[0][c] = TRY(item(row0, c));
        entry[1][c] = TRY(item(row1, c));
    }
    const PyValue zero = PyValue::complex(0.0, 0.0);
    ValueVec out{zero, zero, zero, zero};
    for (int i = 0; i < 4; ++i) {
        const int old = (i >> q) & 1;
        for (int r = 0; r < 2; ++r) {
            const int at = (i & ~(1 << q)) | (r << q);
            out[at] = TRY(op_add(out[at], TRY(op_mul(entry[r][old], s[i]))));
        }
    }
    return make_list(std::move(out));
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
        const PyValue re = TRY(snap_to_zero(TRY(attr_real(z))));
        const PyValue im = TRY(snap_to_zero(TRY(attr_imag(z))));
        const PyValue parts[] = {re, im};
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

Result<PyValue> dot_product(const PyValue& a, const PyValue& b) {
    ValueVec products;
    for (const PyValue& pair : TRY(value_iterate(TRY(builtin_zip(a, b))))) {
        const ValueVec& xy = pair.payload<TupleCell>().items;
        products.push_back(TRY(op_mul(xy[0], xy[1])));
    }
    return builtin_sum(make_list(std::move(products)));
}

}  // namespace quantum_physics
