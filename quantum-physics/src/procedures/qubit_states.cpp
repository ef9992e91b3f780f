// Single-qubit states: a pure state's amplitudes on the Bloch sphere, the fidelity and trace distance
// of two states given by Bloch vectors, and the purity and entropy of a mixed state.

#include <algorithm>
#include <numbers>

#include "procedures/gates.h"
#include "numeric/pymath.h"
#include "numeric/pympf_module.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// 2 pi, the Int 2 times the Float pi.
Result<PyValue> full_turn() { return op_mul(PyValue::integer(2), PyValue::floating(std::numbers::pi)); }

// sqrt(v . v) of a List of Floats, the squares added by the compensated sum. Where the sum of squares has
// left the normal doubles though v is not 0 (components below about 1e-154), v is divided by its largest
// component first, which enters again as a factor.
Result<PyValue> vector_length(const PyValue& v) {
    const PyValue squares = TRY(dot_product(v, v));
    if (TRY(is_normal(squares))) return call_math_function("sqrt", squares);
    PyValue largest = PyValue::floating(0.0);
    for (const PyValue& c : TRY(value_iterate(v))) {
        const PyValue size = TRY(builtin_abs(c));
        if (TRY(op_lt(largest, size))) largest = size;
    }
    if (!value_truthy(largest)) return call_math_function("sqrt", squares);
    ValueVec scaled;
    for (const PyValue& c : TRY(value_iterate(v))) scaled.push_back(TRY(op_div(c, largest)));
    const PyValue unit = make_list(std::move(scaled));
    return op_mul(largest, TRY(call_math_function("sqrt", TRY(dot_product(unit, unit)))));
}

// Lengths up to 1 + 1e-12 pass, so a vector rounded just past the sphere is still a state.
Result<bool> longer_than_one(const PyValue& length) {
    return op_lt(TRY(op_add(PyValue::integer(1), PyValue::floating(1e-12))), length);
}

std::unexpected<PyError> too_long() { return value_error("a Bloch vector has length at most 1"); }

}  // namespace

Result<PyValue> compute_qubit_state_bloch(RunContext& run, PyValue a_re, PyValue a_im, PyValue b_re, PyValue b_im) {
    const PyValue two = PyValue::integer(2);
    const PyValue a_parts[] = {a_re, a_im}, b_parts[] = {b_re, b_im};
    PyValue alpha = TRY(vorn::complex(a_parts));
    PyValue beta = TRY(vorn::complex(b_parts));

    // The state is the same for any common factor of the amplitudes: where the largest part would take
    // a square beyond the normal doubles, every part is divided by it first and the norm scaled back.
    PyValue largest = PyValue::floating(0.0);
    for (const PyValue* part : {&a_re, &a_im, &b_re, &b_im}) {
        const PyValue size = TRY(builtin_abs(*part));
        if (TRY(op_lt(largest, size))) largest = size;
    }
    const bool scaled = TRY(op_lt(PyValue::floating(1e150), largest)) ||
                        (TRY(op_lt(largest, PyValue::floating(1e-150))) && value_truthy(largest));
    if (scaled) {
        alpha = TRY(op_div(alpha, largest));
        beta = TRY(op_div(beta, largest));
    }

    // Amplitudes that are all zero are no state (nor is a norm that is no number).
    PyValue norm = TRY(call_math_function("sqrt", TRY(op_add(TRY(abs_squared(alpha)), TRY(abs_squared(beta))))));
    if (!value_truthy(TRY(call_math_function("isfinite", norm))) || value_eq(norm, PyValue::integer(0)))
        return value_error("the state needs at least one non-zero amplitude");
    alpha = TRY(op_div(alpha, norm));
    beta = TRY(op_div(beta, norm));
    if (scaled) {
        norm = TRY(op_mul(norm, largest));
        if (TRY(is_infinite(norm)))
            return value_error("the amplitudes are too large for these numbers: their norm must stay below 1.8e308");
    }

    const PyValue p0 = TRY(abs_squared(alpha));
    const PyValue p1 = TRY(abs_squared(beta));
    // Only the moduli and the relative phase enter: a global phase of the input changes nothing.
    const PyValue c = TRY(op_mul(TRY(call_method(alpha, "conjugate", {})), beta));
    const PyValue x = TRY(op_mul(two, TRY(attr_real(c))));
    const PyValue y = TRY(op_mul(two, TRY(attr_imag(c))));
    const PyValue z = TRY(op_sub(p0, p1));
    const PyValue theta = TRY(op_mul(two, TRY(math_atan2(TRY(builtin_abs(beta)), TRY(builtin_abs(alpha))))));
    // theta is 0 only for b = 0: amplitudes whose sizes differ beyond the normal doubles take it below them.
    PyValue theta_shown = theta;
    if ((value_truthy(b_re) || value_truthy(b_im)) && TRY(below_normal(theta))) {
        const auto larger = [](const PyValue& re, const PyValue& im) -> Result<double> {
            return std::max(TRY(log10_size(re)), TRY(log10_size(im)));
        };
        const double size = TRY(larger(b_re, b_im)) - TRY(larger(a_re, a_im)) + TRY(log10_size(two));
        theta_shown = TRY(shown_as_zero(run, "theta", "the polar angle theta", size, "give amplitudes closer in size"));
    }

    // At a pole the azimuth means nothing and is reported as 0; the floor remainder puts the phase
    // difference in [0, 2 pi], and a difference a hair below 0 that lands next to 2 pi is 0 as well.
    const PyValue tiny = PyValue::floating(1e-12);
    PyValue phi = PyValue::floating(0.0);
    if (!TRY(op_lt(TRY(builtin_abs(alpha)), tiny)) && !TRY(op_lt(TRY(builtin_abs(beta)), tiny))) {
        const PyValue difference =
            TRY(op_sub(TRY(call_cmath_function("phase", beta)), TRY(call_cmath_function("phase", alpha))));
        phi = TRY(op_mod(difference, TRY(full_turn())));
    }
    if (TRY(op_lt(TRY(op_sub(TRY(full_turn()), tiny)), phi))) phi = PyValue::floating(0.0);

    return finish_outputs(DictItems(8).add(str("p0"), TRY(snap_to_zero(p0)))
                                      .add(str("p1"), TRY(snap_to_zero(p1)))
                                      .add(str("x"), TRY(snap_to_zero(x)))
                                      .add(str("y"), TRY(snap_to_zero(y)))
                                      .add(str("z"), TRY(snap_to_zero(z)))
                                      .add(str("theta"), theta_shown)
                                      .add(str("phi"), phi)
                                      .add(str("norm"), norm)
                                      .dict());
}

Result<PyValue> compute_qubit_fidelity(RunContext&, PyValue r, PyValue s) {
    r = TRY(read_vector3(r, str("r")));
    s = TRY(read_vector3(s, str("s")));
    const PyValue r_length = TRY(vector_length(r));
    const PyValue s_length = TRY(vector_length(s));
    if (TRY(longer_than_one(r_length)) || TRY(longer_than_one(s_length))) return too_long();

    // F = [1 + r.s + sqrt((1 - |r|^2)(1 - |s|^2))]/2; the floor at 0.0 keeps a product made slightly
    // negative by a length within the tolerance out of the root.
    const PyValue overlap = TRY(dot_product(r, s));
    const PyValue one = PyValue::integer(1), half = PyValue::floating(0.5), zero = PyValue::floating(0.0);
    const PyValue sum = TRY(op_add(one, overlap));
    const PyValue mixedness = TRY(op_mul(TRY(op_sub(one, TRY(op_mul(r_length, r_length)))),
                                         TRY(op_sub(one, TRY(op_mul(s_length, s_length))))));
    const PyValue floor_args[] = {zero, mixedness};
    const PyValue root = TRY(call_math_function("sqrt", TRY(builtin_min_max(floor_args, true))));
    const PyValue F = TRY(op_mul(half, TRY(op_add(sum, root))));

    ValueVec squares;
    for (const PyValue& pair : TRY(value_iterate(TRY(builtin_zip(r, s))))) {
        const ValueVec& ab = pair.payload<TupleCell>().items;
        squares.push_back(TRY(op_pow(TRY(op_sub(ab[0], ab[1])), PyValue::integer(2))));
    }
    const PyValue distance = TRY(call_math_function("sqrt", TRY(builtin_sum(make_list(std::move(squares))))));
    const PyValue D = TRY(op_mul(half, distance));

    // The root fidelity is taken of the unsnapped F: nearly opposite states keep a visible sqrt_F.
    const PyValue root_args[] = {F, zero};
    const PyValue sqrt_F = TRY(call_math_function("sqrt", TRY(builtin_min_max(root_args, true))));
    return finish_outputs(DictItems(3).add(str("F"), TRY(snap_to_zero(F)))
                                      .add(str("sqrt_F"), TRY(snap_to_zero(sqrt_F)))
                                      .add(str("trace_distance"), TRY(snap_to_zero(D)))
                                      .dict());
}

Result<PyValue> compute_qubit_entropy_purity(RunContext&, PyValue r) {
    r = TRY(read_vector3(r, str("r")));
    PyValue L = TRY(vector_length(r));
    if (TRY(longer_than_one(L))) return too_long();
    // A length within the tolerance above 1 is a pure state: no eigenvalue below 0.
    const PyValue clamp_args[] = {L, PyValue::floating(1.0)};
    L = TRY(builtin_min_max(clamp_args, false));

    const PyValue one = PyValue::integer(1), two = PyValue::integer(2);
    const PyValue lambda_max = TRY(op_div(TRY(op_add(one, L)), two));
    const PyValue lambda_min = TRY(op_div(TRY(op_sub(one, L)), two));
    const PyValue purity = TRY(op_div(TRY(op_add(one, TRY(op_mul(L, L)))), two));
    const PyValue S_bits = TRY(op_add(TRY(entropy_term_bits(lambda_max)), TRY(entropy_term_bits(lambda_min))));

    return finish_outputs(DictItems(5).add(str("length"), L)
                                      .add(str("purity"), purity)
                                      .add(str("S_bits"), TRY(snap_to_zero(S_bits)))
                                      .add(str("lambda_max"), lambda_max)
                                      .add(str("lambda_min"), TRY(snap_to_zero(lambda_min)))
                                      .dict());
}

}  // namespace quantum_physics
