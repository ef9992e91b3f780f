// The Wigner small-d matrix element d^j_(m'm)(beta) = <j m'| exp(-i beta J_y) |j m> and the probability
// of finding m' after the rotation, from Wigner's sum at 40 digits with exact factorials.

#include <cstdint>

#include "numeric/pympf.h"
#include "numeric/pympf_module.h"
#include "procedures/coupling.h"
#include "procedures/procedures.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The exact product of the factorials of the integer parts of `args`, multiplied left to right.
Result<PyValue> factorial_product(std::initializer_list<PyValue> args) {
    PyValue product = PyValue::integer(1);
    for (const PyValue& x : args) product = TRY(op_mul(product, TRY(exact_factorial(x))));
    return product;
}

}  // namespace

Result<PyValue> compute_spin_rotation_wigner_d(RunContext&, PyValue j_in, PyValue mp_in, PyValue m_in, PyValue beta) {
    const PyValue j = TRY(require_half_integer(j_in, str("j")));
    const PyValue m = TRY(require_half_integer(m_in, str("m")));
    const PyValue mp = TRY(require_half_integer(mp_in, str("mp")));

    // Consistency before size, each test only while the ones before it pass.
    const PyValue zero = PyValue::integer(0);
    bool bad = TRY(op_lt(j, zero));
    if (!bad) bad = TRY(op_lt(j, TRY(builtin_abs(m))));
    if (!bad) bad = TRY(op_lt(j, TRY(builtin_abs(mp))));
    if (!bad) bad = !TRY(is_whole(TRY(op_sub(j, m))));
    if (!bad) bad = !TRY(is_whole(TRY(op_sub(j, mp))));
    if (bad) return value_error("need j >= 0, |m|, |m'| <= j with j - m and j - m' whole");
    if (TRY(op_lt(PyValue::integer(20), j))) return value_error("j must be at most 20");

    // The sum alternates, and its terms exceed the element by many orders for large j: 40 digits, and
    // factorials exact up to their one rounding, keep twelve. The caller's precision comes back on
    // every way out of this block, after the element is converted to a float.
    PyValue x;
    {
        const WorkPrecisionScope precision = TRY(enter_work_precision("workdps", PyValue::integer(40)));
        const PyValue one = PyValue::integer(1);
        const PyValue two = PyValue::integer(2);
        const PyValue half_beta = TRY(op_div(TRY(call_mpmath_function("mpf", {beta})), two));
        const PyValue c = TRY(call_mpmath_function("cos", {half_beta}));
        const PyValue s = TRY(call_mpmath_function("sin", {half_beta}));

        const PyValue j_plus_m = TRY(op_add(j, m));
        const PyValue j_minus_mp = TRY(op_sub(j, mp));
        const PyValue j_plus_mp = TRY(op_add(j, mp));
        const PyValue j_minus_m = TRY(op_sub(j, m));
        const PyValue prefactor_square = TRY(factorial_product({j_plus_mp, j_minus_mp, j_plus_m, j_minus_m}));
        const PyValue prefactor_mpf = TRY(call_mpmath_function("mpf", {prefactor_square}));
        const PyValue P = TRY(call_mpmath_function("sqrt", {prefactor_mpf}));

        // k runs over range(2 int(j) + 2); a k that makes a factorial's argument negative adds nothing.
        const PyValue delta = TRY(builtin_int(TRY(op_sub(mp, m))));
        const PyValue top_j_m = TRY(builtin_int(j_plus_m));
        const PyValue top_j_mp = TRY(builtin_int(j_minus_mp));
        const PyValue two_j = TRY(builtin_int(TRY(op_mul(two, j))));
        const PyValue cos_power_base = TRY(op_add(two_j, TRY(builtin_int(TRY(op_sub(m, mp))))));
        const std::int64_t stop = TRY(value_to_i64(TRY(op_add(TRY(op_mul(two, TRY(builtin_int(j)))), two))));
        const PyValue minus_one = TRY(op_neg(one));
        PyValue total = TRY(call_mpmath_function("mpf", {zero}));
        for (std::int64_t step = 0; step < stop; ++step) {
            const PyValue k = PyValue::integer(step);
            const PyValue f1 = TRY(op_sub(top_j_m, k));
            const PyValue f3 = TRY(op_add(delta, k));
            const PyValue f4 = TRY(op_sub(top_j_mp, k));
            bool skip = TRY(op_lt(f1, zero));
            if (!skip) skip = TRY(op_lt(k, zero));
            if (!skip) skip = TRY(op_lt(f3, zero));
            if (!skip) skip = TRY(op_lt(f4, zero));
            if (skip) continue;
            const PyValue sign = TRY(op_pow(minus_one, TRY(op_add(delta, k))));
            const PyValue two_k = TRY(op_mul(two, k));
            const PyValue cos_power = TRY(op_pow(c, TRY(op_sub(cos_power_base, two_k))));
            const PyValue sin_power = TRY(op_pow(s, TRY(op_add(delta, two_k))));
            const PyValue denominator = TRY(factorial_product({f1, k, f3, f4}));
            const PyValue term = TRY(op_div(TRY(op_mul(TRY(op_mul(sign, cos_power)), sin_power)), denominator));
            total = TRY(op_add(total, term));
        }
        x = TRY(builtin_float(TRY(op_mul(P, total))));
    }

    const PyValue d = TRY(snap_to_zero(x));
    // The square of the snapped element, not snapped again: a probability below 1e-12 stays.
    const PyValue probability = TRY(op_mul(d, d));
    return finish_outputs(make_dict({{str("d"), d}, {str("probability"), probability}}));
}

}  // namespace quantum_physics
