// Measuring a spin-1/2 along an axis: the probabilities of +hbar/2 and -hbar/2 and the mean spin, from
// the polar angles of the state's Bloch vector and of the axis.

#include <numbers>

#include "procedures/gates.h"
#include "runtime/py_builtins.h"
#include "runtime/pyfmt.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_spin_half_measurement(RunContext&, PyValue theta, PyValue phi, PyValue theta_n, PyValue phi_n) {
    // 0 <= angle <= pi as a chain: a NaN breaks it. Only the polar angles are bounded; an azimuth acts
    // through its sine and cosine alone.
    for (const auto& [angle, name] : {std::pair{&theta, "theta"}, std::pair{&theta_n, "theta_n"}}) {
        const bool inside = TRY(op_le(PyValue::integer(0), *angle)) &&
                            TRY(op_le(*angle, PyValue::floating(std::numbers::pi)));
        if (!inside)
            return value_error(TRY(format_value(str(name), "")) + " (polar angle) must lie between 0 and 180 degrees");
    }

    const PyValue r = TRY(polar_unit_vector(theta, phi));
    const PyValue n = TRY(polar_unit_vector(theta_n, phi_n));
    PyValue c = TRY(dot_product(r, n));

    // Rounding can carry r . n of parallel unit vectors just past 1; the first of equal arguments wins.
    const PyValue one = PyValue::floating(1.0);
    const PyValue upper[] = {one, c};
    c = TRY(builtin_min_max(upper, false));
    const PyValue minus_one = TRY(op_neg(one));
    const PyValue lower[] = {minus_one, c};
    c = TRY(builtin_min_max(lower, true));

    const PyValue two = PyValue::integer(2);
    const PyValue P_up = TRY(op_div(TRY(op_add(PyValue::integer(1), c)), two));
    const PyValue P_down = TRY(op_div(TRY(op_sub(PyValue::integer(1), c)), two));
    return finish_outputs(DictItems(3).add(str("P_up"), TRY(snap_to_zero(P_up)))
                                      .add(str("P_down"), TRY(snap_to_zero(P_down)))
                                      .add(str("expectation"), TRY(snap_to_zero(c)))
                                      .dict());
}

}  // namespace quantum_physics
