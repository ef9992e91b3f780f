// The centre-of-mass energy of a beam particle striking a target at rest, in natural units (GeV).

#include "lib.h"
#include "numeric/pymath.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// sqrt(s) where s itself is beyond the doubles: hypot(m1, m2, sqrt(2 E1 m2)), no square formed.
Result<PyValue> root_of_large_s(const PyValue& m1, const PyValue& E1, const PyValue& m2) {
    const PyValue sqrt2 = TRY(call_math_function("sqrt", PyValue::floating(2.0)));
    const PyValue cross = TRY(op_mul(sqrt2, TRY(sqrt_of_product(E1, m2))));
    return math_hypot(TRY(math_hypot(m1, m2)), cross);
}

}  // namespace

Result<PyValue> compute_fixed_target_cm_energy(RunContext& run, PyValue m1, PyValue E1, PyValue m2) {
    const PyValue zero = PyValue::integer(0);
    // In this order, each a plain comparison: a NaN passes them all. The last refuses E1 = m1 = 0.
    if (TRY(op_lt(m1, zero)) || TRY(op_le(m2, zero)) || TRY(op_lt(E1, m1)) || TRY(op_le(E1, zero)))
        return value_error("masses must be non-negative (target positive) and the beam energy at least the beam mass");
    // Below this the beam momentum comes from a product under the smallest full-precision double.
    if (TRY(op_lt(E1, PyValue::floating(1e-150)))) return value_error("the beam energy must be at least 1e-150 GeV");

    // E1 + m1 and E1 + m2 below stay doubles.
    const PyValue largest = PyValue::floating(8e307);
    if (TRY(op_lt(largest, E1)) || TRY(op_lt(largest, m2)))
        return value_error("the beam energy and the target mass must be at most 8e307 GeV");

    // s = m1^2 + m2^2 + 2 E1 m2, the invariant mass squared; the squares are products.
    PyValue s = TRY(op_add(TRY(op_mul(m1, m1)), TRY(op_mul(m2, m2))));
    s = TRY(op_add(s, TRY(op_mul(TRY(op_mul(PyValue::integer(2), E1)), m2))));
    // gamma_cm divides by sqrt(s): an s that underflowed would divide by zero or lose its digits.
    if (TRY(op_lt(s, PyValue::floating(kSmallestNormal))))
        return value_error("the masses and the energy are too small for these numbers: s = m1^2 + m2^2 + 2 E1 m2 "
                           "must be at least 2.3e-308 GeV^2");
    const PyValue sqrt_s = TRY(!TRY(is_infinite(s)) ? call_math_function("sqrt", s) : root_of_large_s(m1, E1, m2));
    // The beam momentum from (E1 - m1)(E1 + m1), exact near E1 = m1; from the two roots where the
    // product leaves the doubles.
    const PyValue p1 = TRY(sqrt_of_product(TRY(op_sub(E1, m1)), TRY(op_add(E1, m1))));

    PyValue available = TRY(op_sub(TRY(op_sub(sqrt_s, m1)), m2));
    // Where the beam's kinetic energy is small beside the masses the difference keeps only the digits its
    // roundings left (none at all far enough down): there it is (s - (m1 + m2)^2)/(sqrt(s) + m1 + m2),
    // that is 2 (E1 - m1) m2/(sqrt(s) + m1 + m2), with E1 - m1 exact near E1 = m1.
    if (TRY(op_le(available, TRY(op_mul(PyValue::floating(1e-3), sqrt_s))))) {
        const PyValue kinetic = TRY(op_mul(PyValue::integer(2), TRY(op_sub(E1, m1))));
        const PyValue total = TRY(op_add(TRY(op_add(sqrt_s, m1)), m2));
        // m2/total leaves the normal doubles for a target far lighter than the beam: then the product first.
        const PyValue share = TRY(op_div(m2, total));
        available = TRY(is_normal(share)) || !value_truthy(m2) ? TRY(op_mul(kinetic, share))
                                                               : TRY(op_div(TRY(op_mul(kinetic, m2)), total));
    }
    const PyValue beta_cm = TRY(op_div(p1, TRY(op_add(E1, m2))));
    const PyValue gamma_cm = TRY(op_div(TRY(op_add(E1, m2)), sqrt_s));
    // A beam far heavier in energy than sqrt(s), on a target of almost no mass, moves the centre of mass
    // with a gamma beyond the doubles.
    if (TRY(is_infinite(gamma_cm)))
        return value_error("the centre of mass moves too fast for these numbers: gamma_cm = (E1 + m2)/sqrt(s) must "
                           "stay below 1.8e308");
    // Both are 0 only for a beam at rest (E1 = m1): a beam barely moving, or a target heavy beyond measure,
    // takes them below the normal doubles, where each is shown as 0 for its size.
    PyValue available_shown = available, beta_cm_shown = beta_cm;
    if (!value_eq(E1, m1) && (TRY(below_normal(available)) || TRY(below_normal(beta_cm)))) {
        const PyValue total = TRY(op_add(TRY(op_add(sqrt_s, m1)), m2));
        if (TRY(below_normal(available)))
            available_shown = TRY(shown_as_zero(run, 
                "available", "the energy available sqrt(s) - m1 - m2 in GeV",
                TRY(log10_size(TRY(op_mul(PyValue::integer(2), TRY(op_sub(E1, m1)))))) + TRY(log10_size(m2)) -
                    TRY(log10_size(total)), "give a higher beam energy"));
        if (TRY(below_normal(beta_cm)))
            beta_cm_shown = TRY(shown_as_zero(run, "beta_cm", "beta_cm",
                                              TRY(log10_size(p1)) - TRY(log10_size(TRY(op_add(E1, m2)))),
                                              "give a higher beam energy or a lighter target"));
    }
    return finish_outputs(make_dict({{str("sqrt_s"), sqrt_s},
                                     {str("available"), available_shown},
                                     {str("beta_cm"), beta_cm_shown},
                                     {str("gamma_cm"), gamma_cm}}));
}

}  // namespace quantum_physics
