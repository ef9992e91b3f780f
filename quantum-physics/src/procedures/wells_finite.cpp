// The bound states of a finite square well: counted from the well strength z0, each found by bisection
// of the even or odd state equation on a bracket of width at most pi/2 in z = (a/2) sqrt(2mE)/hbar.

#include <cmath>

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/wells.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// sqrt(max(z0^2 - z^2, 0.0)): the decay constant outside the well, in units of 2/a. The maximum of the
// two is the runtime's own rule, the first kept unless the second is strictly larger, without the
// argument list the general builtin would build on every call.
Result<PyValue> outside_root(const PyValue& z0, const PyValue& z) {
    const PyValue difference = TRY(op_sub(TRY(op_mul(z0, z0)), TRY(op_mul(z, z))));
    const PyValue floor = PyValue::floating(0.0);
    return call_math_function("sqrt", TRY(op_lt(difference, floor)) ? floor : difference);
}

// The operations of one state equation: four products, a difference, the comparison of the maximum
// and the final sum or difference.
constexpr std::uint64_t kStateEquationSteps = 7;

// even: z sin z - sqrt(max(z0^2 - z^2, 0)) cos z; odd: z cos z + sqrt(max(z0^2 - z^2, 0)) sin z.
// A deep well evaluates them tens of thousands of times per answer. For Float arguments every step is
// an IEEE operation on doubles, so it is done directly, with the library functions behind math.sin,
// math.cos and math.sqrt: the result is the very Float the runtime's operators give, and the
// operations still count against the work budget. Other kinds, and an infinite z, whose sine is a
// domain error, go through the runtime's operators.
template <bool even>
Result<PyValue> state_equation(const PyValue& z0, const PyValue& z) {
    if (z0.is(Kind::Float) && z.is(Kind::Float) && std::isfinite(z.as_float())) {
        TRY(budget_steps(kStateEquationSteps));
        const double x = z.as_float(), x0 = z0.as_float();
        const double difference = x0 * x0 - x * x;
        const double root = std::sqrt(difference < 0.0 ? 0.0 : difference);
        if (even) return PyValue::floating(x * std::sin(x) - root * std::cos(x));
        return PyValue::floating(x * std::cos(x) + root * std::sin(x));
    }
    const PyValue z_first = TRY(op_mul(z, TRY(call_math_function(even ? "sin" : "cos", z))));
    const PyValue root = TRY(outside_root(z0, z));
    const PyValue root_term = TRY(op_mul(root, TRY(call_math_function(even ? "cos" : "sin", z))));
    return even ? op_sub(z_first, root_term) : op_add(z_first, root_term);
}

// A Function of one argument z around the state equation, holding its own copy of z0.
template <bool even>
PyValue state_function(const PyValue& z0) {
    return make_function([z0](std::span<const PyValue> args) -> Result<PyValue> {
        if (args.empty()) return type_error("a state equation needs its argument z");
        return state_equation<even>(z0, args[0]);
    });
}

Result<PyValue> call_at(const PyValue& f, const PyValue& z) { return call_value(f, std::span<const PyValue>(&z, 1)); }

}  // namespace

PyValue even_state_equation(const PyValue& z0) { return state_function<true>(z0); }
PyValue odd_state_equation(const PyValue& z0) { return state_function<false>(z0); }

Result<PyValue> bisect_root(const PyValue& f, PyValue lo, PyValue hi) {
    const PyValue half = PyValue::floating(0.5);
    // The signs are tests against the integer 0; a Float is compared with 0.0 instead, the same answer
    // (NaN included) on the comparison's fast path.
    const PyValue int_zero = PyValue::integer(0), float_zero = PyValue::floating(0.0);
    auto negative = [&](const PyValue& v) { return op_lt(v, v.is(Kind::Float) ? float_zero : int_zero); };
    PyValue flo = TRY(call_at(f, lo));
    for (int step = 0; step < 200; ++step) {
        PyValue mid = TRY(op_mul(half, TRY(op_add(lo, hi))));
        if (TRY(op_le(mid, lo)) || TRY(op_le(hi, mid))) break;  // the bracket is as narrow as doubles allow
        PyValue fmid = TRY(call_at(f, mid));
        // A value of exactly 0 counts as non-negative; there is no early exit on it.
        const bool mid_negative = TRY(negative(fmid));
        if (mid_negative == TRY(negative(flo))) {
            lo = std::move(mid);
            flo = std::move(fmid);
        } else {
            hi = std::move(mid);
        }
    }
    return op_mul(half, TRY(op_add(lo, hi)));
}

Result<PyValue> compute_finite_square_well(RunContext& run, PyValue V0, PyValue a, PyValue m) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1), two = PyValue::integer(2);
    if (TRY(op_le(V0, zero)) || TRY(op_le(a, zero)) || TRY(op_le(m, zero)))
        return value_error("the depth, width and mass must be positive");

    const PyValue half_a = TRY(op_div(a, two));
    const PyValue root = TRY(call_math_function("sqrt", TRY(op_mul(TRY(op_mul(two, m)), V0))));
    const PyValue hbar = TRY(const_hbar());
    // z0 = (a/2) sqrt(2 m V0)/hbar, from its factors where 2 m V0 has left the normal doubles on the way;
    // a strength below them, never 0, is shown as 0.
    const PyValue z0 = TRY(product_output(run, "z0", "the strength z0 = (a/2) sqrt(2 m V0)/hbar",
                                          TRY(op_div(TRY(op_mul(half_a, root)), hbar)),
                                          {{a, 1, "a"}, {PyValue::floating(0.5)}, {two, 0.5}, {m, 0.5, "m"},
                                           {V0, 0.5, "V0"}, {hbar, -1}}));
    // The limit is on z0, not on the count: up to z0 = 200 the well is solved, 128 states included.
    if (TRY(op_lt(PyValue::integer(200), z0)))
        return value_error("the well holds more than 127 bound states; give a shallower or narrower well");
    // A well weaker than z0 = 1e-119 (where z^2 would leave the doubles in the root's equation) binds one
    // state at its top: E/V0 = (z/z0)^2 = 1 - z0^2 + ..., which is 1 to double precision.
    if (TRY(op_lt(z0, PyValue::floating(1e-119)))) {
        const PyValue E1_eV = TRY(op_div(V0, TRY(const_e())));
        return finish_outputs(DictItems(4).add(str("n_bound"), PyValue::floating(1.0))
                                          .add(str("E1_eV"), E1_eV)
                                          .add(str("energies_eV"), make_list({E1_eV}))
                                          .add(str("z0"), z0)
                                          .dict());
    }
    // E = 2 hbar^2 z^2/(m a^2) below; where m a^2 leaves the normal doubles (a well far too narrow for any
    // particle), E = V0 (z/z0)^2, the same without it.
    const bool narrow = !TRY(is_normal(TRY(op_mul(TRY(op_mul(m, a)), a))));

    // n, the smallest n >= 1 with n pi/2 >= z0: the state i is bound once z0 passes i pi/2.
    PyValue n = one;
    while (TRY(op_lt(TRY(op_div(TRY(op_mul(n, float_pi())), two)), z0))) n = TRY(op_iadd(n, one));

    // A z0 just past a threshold binds a state whose energy is the depth itself, to within rounding.
    const PyValue threshold = TRY(op_div(TRY(op_mul(TRY(op_sub(n, one)), float_pi())), two));
    const PyValue distance = TRY(builtin_abs(TRY(op_sub(z0, threshold))));
    if (TRY(op_le(distance, TRY(op_mul(PyValue::floating(1e-9), z0)))) && TRY(op_lt(one, n)))
        return value_error(
            "a bound state sits exactly at the top of the well; its energy is not determined to the stated precision");

    // One root per bracket [i pi/2, (i + 1) pi/2], the last cut at z0: even and odd states alternate.
    const PyValue zs = make_list({});
    const std::int64_t count = TRY(value_to_i64(n));
    for (std::int64_t k = 0; k < count; ++k) {
        const PyValue i = PyValue::integer(k);
        const PyValue lo = TRY(op_div(TRY(op_mul(i, float_pi())), two));
        const PyValue next = TRY(op_div(TRY(op_mul(TRY(op_add(i, one)), float_pi())), two));
        const PyValue upper[] = {next, z0};
        const PyValue hi = TRY(builtin_min_max(upper, false));
        const bool even = value_eq(TRY(op_mod(i, two)), zero);
        const PyValue z = TRY(bisect_root(even ? even_state_equation(z0) : odd_state_equation(z0), lo, hi));
        TRY(call_method(zs, "append", std::span<const PyValue>(&z, 1)));
    }

    // E = 2 hbar^2 z^2/(m a^2), the inverse of z = (a/2) sqrt(2 m E)/hbar.
    ValueVec energies;
    for (const PyValue& z : TRY(value_iterate(zs))) {
        if (narrow) {
            const PyValue ratio = TRY(op_div(z, z0));
            energies.push_back(TRY(op_mul(V0, TRY(op_mul(ratio, ratio)))));
            continue;
        }
        PyValue E = TRY(op_mul(TRY(op_mul(two, TRY(const_hbar()))), TRY(const_hbar())));
        E = TRY(op_mul(TRY(op_mul(E, z)), z));
        energies.push_back(TRY(op_div(E, TRY(op_mul(TRY(op_mul(m, a)), a)))));
    }
    const PyValue energy_list = make_list(energies);
    ValueVec energies_eV;
    for (const PyValue& E : energies) energies_eV.push_back(TRY(op_div(E, TRY(const_e()))));

    return finish_outputs(DictItems(4).add(str("n_bound"), TRY(builtin_float(TRY(value_len(energy_list)))))
                                      .add(str("E1_eV"), TRY(op_div(TRY(get_item(energy_list, zero)), TRY(const_e()))))
                                      .add(str("energies_eV"), make_list(std::move(energies_eV)))
                                      .add(str("z0"), z0)
                                      .dict());
}

}  // namespace quantum_physics
