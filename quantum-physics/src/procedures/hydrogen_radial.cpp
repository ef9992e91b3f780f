// The radial distribution of a hydrogen-like state: the probability inside a radius and the
// closed-form expectation values of r, r^2 and 1/r.

#include "numeric/pymath.h"
#include "procedures/hydrogen.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

PyValue str(std::string_view s) { return make_str(s); }

}  // namespace

Result<PyValue> require_hydrogen_numbers(const PyValue& n, const PyValue& l, const PyValue& Z) {
    TRY(require_positive_whole(n, str("n")));
    TRY(require_positive_whole(Z, str("Z")));
    // 0 <= l < n, left to right: l < n is not asked once 0 <= l fails.
    bool ok = TRY(op_le(PyValue::integer(0), l));
    if (ok) ok = TRY(op_lt(l, n));
    if (!ok) return value_error("the orbital quantum number must satisfy 0 <= l <= n - 1");
    return PyValue::none();
}

Result<PyValue> compute_hydrogen_radial_expectations(PyValue n, PyValue l, PyValue Z) {
    TRY(require_hydrogen_numbers(n, l, Z));
    const PyValue one = PyValue::integer(1);

    // Exact integers up to each division, which rounds once.
    // <r>/a0 = (3n^2 - l(l+1)) / (2Z)
    const PyValue three_n2 = TRY(op_mul(TRY(op_mul(PyValue::integer(3), n)), n));
    const PyValue l_l1 = TRY(op_mul(l, TRY(op_add(l, one))));
    const PyValue r_mean_a0 = TRY(op_div(TRY(op_sub(three_n2, l_l1)), TRY(op_mul(PyValue::integer(2), Z))));

    // <r^2>/a0^2 = n^2 (5n^2 + 1 - 3l(l+1)) / (2Z^2)
    const PyValue n2 = TRY(op_mul(n, n));
    const PyValue five_n2_1 = TRY(op_add(TRY(op_mul(TRY(op_mul(PyValue::integer(5), n)), n)), one));
    const PyValue three_l_l1 = TRY(op_mul(TRY(op_mul(PyValue::integer(3), l)), TRY(op_add(l, one))));
    const PyValue r2_top = TRY(op_mul(n2, TRY(op_sub(five_n2_1, three_l_l1))));
    const PyValue r2_bottom = TRY(op_mul(TRY(op_mul(PyValue::integer(2), Z)), Z));
    const PyValue r2_mean_a0sq = TRY(op_div(r2_top, r2_bottom));

    const PyValue inv_r_mean_per_a0 = TRY(op_div(Z, TRY(op_mul(n, n))));
    const PyValue r_mean = TRY(op_mul(r_mean_a0, TRY(const_bohr_radius())));
    const PyValue spread = TRY(op_sub(r2_mean_a0sq, TRY(op_mul(r_mean_a0, r_mean_a0))));
    const PyValue dr_a0 = TRY(call_math_function("sqrt", spread));

    return finish_outputs(make_dict({{str("r_mean_a0"), r_mean_a0},
                                     {str("r2_mean_a0sq"), r2_mean_a0sq},
                                     {str("inv_r_mean_per_a0"), inv_r_mean_per_a0},
                                     {str("r_mean"), r_mean},
                                     {str("dr_a0"), dr_a0}}));
}

}  // namespace quantum_physics
