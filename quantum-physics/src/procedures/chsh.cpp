// The CHSH value of the spin singlet for two settings of each observer, with its four correlations.

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// E(x, y) = -cos(x - y): the singlet's correlation of spin measurements along two directions in one
// plane.
Result<PyValue> chsh_correlation(const PyValue& x, const PyValue& y) {
    return op_neg(TRY(call_math_function("cos", TRY(op_sub(x, y)))));
}

}  // namespace

Result<PyValue> compute_chsh_bell_test(PyValue a, PyValue a2, PyValue b, PyValue b2) {
    const PyValue E = make_function([](std::span<const PyValue> args) -> Result<PyValue> {
        if (args.size() != 2) return type_error("chsh_correlation() takes 2 arguments");
        return chsh_correlation(args[0], args[1]);
    });
    auto correlate = [&](const PyValue& x, const PyValue& y) {
        const PyValue args[] = {x, y};
        return call_value(E, args);
    };
    // A setting's double holds it to half a unit of its last place, which at 1e5 deg (1745.33 rad) is
    // 1.1e-13 rad: further out the correlations would show that rounding in their twelve digits, and from
    // 2^53 rad on no digit at all. Whole turns taken off give the same settings.
    const PyValue largest_setting = PyValue::floating(1745.3292519943295);
    for (const PyValue& setting : {a, a2, b, b2})
        if (TRY(op_lt(largest_setting, TRY(builtin_abs(setting)))))
            return value_error("the settings are too large for these numbers: each must be at most 1e5 deg (1745.33 "
                               "rad) in size; take whole turns (360 deg) off them");
    const PyValue E_ab = TRY(correlate(a, b));
    const PyValue E_ab2 = TRY(correlate(a, b2));
    const PyValue E_a2b = TRY(correlate(a2, b));
    const PyValue E_a2b2 = TRY(correlate(a2, b2));

    const PyValue S = TRY(op_add(TRY(op_add(TRY(op_sub(E_ab, E_ab2)), E_a2b)), E_a2b2));
    const PyValue abs_S = TRY(builtin_abs(S));
    // Local hidden variables allow |S| <= 2; the margin keeps rounding at the limit from reading as
    // a violation.
    const bool violates = TRY(op_lt(TRY(op_add(PyValue::integer(2), PyValue::floating(1e-9))), abs_S));

    return finish_outputs(DictItems(7).add(str("S"), TRY(snap_to_zero(S)))
                                      .add(str("abs_S"), TRY(snap_to_zero(abs_S)))
                                      .add(str("E_ab"), TRY(snap_to_zero(E_ab)))
                                      .add(str("E_ab2"), TRY(snap_to_zero(E_ab2)))
                                      .add(str("E_a2b"), TRY(snap_to_zero(E_a2b)))
                                      .add(str("E_a2b2"), TRY(snap_to_zero(E_a2b2)))
                                      .add(str("violates"), str(violates ? "yes" : "no"))
                                      .dict());
}

}  // namespace quantum_physics
