// A particle at rest that decays into two: the Q value, the products' common momentum and their total
// and kinetic energies, in MeV, with the masses given in MeV/c^2 or in atomic mass units.

#include <limits>

#include "numeric/pymath.h"
#include "procedures/nuclear.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_two_body_decay(RunContext&, PyValue M, PyValue m1, PyValue m2, PyValue unit) {
    // Masses in u become MeV before anything is tested, so every test and output is in MeV.
    const PyValue scale = value_eq(unit, str("u")) ? TRY(const_u_mev()) : PyValue::floating(1.0);
    M = TRY(op_mul(M, scale));
    m1 = TRY(op_mul(m1, scale));
    m2 = TRY(op_mul(m2, scale));

    const PyValue zero = PyValue::integer(0);
    if (TRY(op_lt(m1, zero)) || TRY(op_lt(m2, zero))) return value_error("the product masses must be non-negative");
    // A parent of zero or negative mass fails here too, since the products are not negative.
    const PyValue Q = TRY(op_sub(TRY(op_sub(M, m1)), m2));
    if (TRY(op_le(Q, zero))) return value_error("the decay is forbidden: the parent is not heavier than the products");

    // M + m1 + m2 and E + m below stay doubles.
    if (TRY(op_lt(PyValue::floating(8e307), M))) return value_error("the parent mass must be at most 8e307 MeV/c^2");

    // p = sqrt[(M^2 - (m1 + m2)^2)(M^2 - (m1 - m2)^2)]/(2M) with both differences of squares factored,
    // Q (M + m1 + m2) and (M - m1 + m2)(M + m1 - m2): no mass is squared, so a small Q keeps its digits.
    const PyValue sum = TRY(op_add(TRY(op_add(M, m1)), m2));
    const PyValue first_minus = TRY(op_add(TRY(op_sub(M, m1)), m2));
    const PyValue second_minus = TRY(op_sub(TRY(op_add(M, m1)), m2));
    PyValue product = TRY(op_mul(Q, sum));
    product = TRY(op_mul(product, first_minus));
    product = TRY(op_mul(product, second_minus));
    const PyValue two_M = TRY(op_mul(PyValue::integer(2), M));
    PyValue p;
    if (TRY(is_normal(product))) {
        p = TRY(op_div(TRY(call_math_function("sqrt", product)), two_M));
    } else {
        // The product, about M^4, beyond the normal doubles either way (it underflows to 0 for a parent
        // below about 1.25e-81 MeV, though no factor is 0): its root as two pairs of roots, each about M,
        // with the division between them.
        const PyValue left = TRY(op_mul(TRY(call_math_function("sqrt", Q)), TRY(call_math_function("sqrt", sum))));
        const PyValue right =
            TRY(op_mul(TRY(call_math_function("sqrt", first_minus)), TRY(call_math_function("sqrt", second_minus))));
        p = TRY(op_mul(TRY(op_div(left, two_M)), right));
    }

    // The kinetic energy asked for, p^2/(E1 + m1), is below the momentum: where the momentum leaves the
    // normal doubles (a parent below about 2.2e-308 MeV, or a decay that close to its threshold) it is
    // refused, sized from the momentum's digits.
    if (TRY(below_normal(p))) {
        const double size = value_truthy(p) ? 2 * TRY(log10_size(p)) -
                                                  TRY(log10_size(TRY(op_add(TRY(math_hypot(p, m1)), m1))))
                                            : -std::numeric_limits<double>::infinity();
        return too_small_error("the kinetic energy K1 = p^2/(E1 + m1) in MeV", size,
                               "give a heavier parent or lighter products");
    }
    const PyValue E1 = TRY(math_hypot(p, m1));
    const PyValue E2 = TRY(math_hypot(p, m2));
    // K = p^2/(E + m) in place of E - m, which loses the digits of a slow heavy product.
    const PyValue K1 = TRY(square_over(p, TRY(op_add(E1, m1))));
    const PyValue K2 = TRY(square_over(p, TRY(op_add(E2, m2))));

    return finish_outputs(make_dict({{str("Q_MeV"), Q},
                                     {str("p_MeV"), p},
                                     {str("E1_MeV"), E1},
                                     {str("E2_MeV"), E2},
                                     {str("K1_MeV"), K1},
                                     {str("K2_MeV"), K2}}));
}

}  // namespace quantum_physics
