// The CHSH value of the spin singlet for two settings of each observer, with its four correlations.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "lib.h"
#include "procedures/params.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The inputs read as typed.
constexpr ParamSlot kA = param_slot(params::chsh_bell_test, "a");
constexpr ParamSlot kA2 = param_slot(params::chsh_bell_test, "a2");
constexpr ParamSlot kB = param_slot(params::chsh_bell_test, "b");
constexpr ParamSlot kB2 = param_slot(params::chsh_bell_test, "b2");

// E(x, y) = -cos(x - y): the singlet's correlation of spin measurements along two directions in one
// plane.
Result<PyValue> chsh_correlation(const PyValue& x, const PyValue& y) {
    return op_neg(TRY(call_math_function("cos", TRY(op_sub(x, y)))));
}

}  // namespace

Result<PyValue> compute_chsh_bell_test(RunContext& run, PyValue a, PyValue a2, PyValue b, PyValue b2) {
    const PyValue E = make_function([](std::span<const PyValue> args) -> Result<PyValue> {
        if (args.size() != 2) return type_error("chsh_correlation() takes 2 arguments");
        return chsh_correlation(args[0], args[1]);
    });
    // A setting's double holds it to half a unit of its last place: beyond about 160 turns that rounding
    // would show in the correlation's twelve digits, and from 2^53 rad on no digit is left. There the
    // difference is formed from the settings as typed, at a precision that keeps 80 bits after the whole
    // turns are taken off.
    auto correlate = [&](const PyValue& x, ParamSlot x_slot, const PyValue& y, ParamSlot y_slot) -> Result<PyValue> {
        const double x_f = TRY(value_to_f64(x)), y_f = TRY(value_to_f64(y));
        const std::optional<std::uint64_t> bits = phase_bits(std::log2(std::max(std::fabs(x_f), std::fabs(y_f))));
        if (!bits || !std::isfinite(x_f) || !std::isfinite(y_f)) {
            const PyValue args[] = {x, y};
            return call_value(E, args);
        }
        const BigFloat difference =
            exact_difference_to_bits(run.exact_input(x_slot, x_f), run.exact_input(y_slot, y_f), *bits);
        return PyValue::floating(-phase_cos(difference));
    };
    const PyValue E_ab = TRY(correlate(a, kA, b, kB));
    const PyValue E_ab2 = TRY(correlate(a, kA, b2, kB2));
    const PyValue E_a2b = TRY(correlate(a2, kA2, b, kB));
    const PyValue E_a2b2 = TRY(correlate(a2, kA2, b2, kB2));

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
