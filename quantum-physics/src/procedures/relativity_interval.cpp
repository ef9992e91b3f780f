// The invariant interval between two events, with their classification and their proper time or
// proper distance.

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_spacetime_interval(RunContext&, PyValue dt, PyValue dx) {
    const PyValue zero = PyValue::integer(0);
    bool distinct = TRY(is_finite(dt));
    if (distinct) distinct = TRY(is_finite(dx));
    if (distinct && value_eq(dt, zero)) distinct = !value_eq(dx, zero);
    if (!distinct) return value_error("the two events must be distinct");

    // Only the magnitudes count; s^2 = (a - b)(a + b) keeps its digits near the light cone.
    const PyValue a = TRY(op_mul(TRY(const_c()), TRY(builtin_abs(dt))));
    const PyValue b = TRY(builtin_abs(dx));
    const PyValue difference = TRY(op_sub(a, b));
    const PyValue sum = TRY(op_add(a, b));
    const PyValue s2 = TRY(op_mul(difference, sum));
    // Past the double range there is no interval to classify: an infinite a and b would look lightlike.
    if (!TRY(is_finite(a)) || !TRY(is_finite(b)) || !TRY(is_finite(s2)))
        return value_error("the events are too far apart to compute the interval");

    const PyValue none = PyValue::floating(0.0);
    // On the light cone to twelve digits: exactly zero, before the sign of s2 is looked at.
    if (TRY(op_le(TRY(builtin_abs(difference)), TRY(op_mul(PyValue::floating(1e-12), sum)))))
        return finish_outputs(make_dict(
            {{str("s2"), none}, {str("nature"), str("lightlike")}, {str("tau"), none}, {str("proper_length"), none}}));
    // Off the light cone s2 is not 0: events that close take it below the normal doubles.
    if (TRY(below_normal(s2)))
        return too_small_error("the interval s^2 in m^2", TRY(log10_size(difference)) + TRY(log10_size(sum)),
                               "give events further apart");
    if (TRY(op_lt(zero, s2))) {
        const PyValue tau = TRY(op_div(TRY(call_math_function("sqrt", s2)), TRY(const_c())));
        return finish_outputs(make_dict(
            {{str("s2"), s2}, {str("nature"), str("timelike")}, {str("tau"), tau}, {str("proper_length"), none}}));
    }
    const PyValue proper_length = TRY(call_math_function("sqrt", TRY(op_neg(s2))));
    return finish_outputs(make_dict({{str("s2"), s2},
                                     {str("nature"), str("spacelike")},
                                     {str("tau"), none},
                                     {str("proper_length"), proper_length}}));
}

}  // namespace quantum_physics
