// The invariant mass of two particles from their energies and momenta, with the total momentum and
// the speed and Lorentz factor of their centre-of-mass frame; energies, momenta and masses share one
// unit (GeV by convention).

#include <algorithm>

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// |v|: the squared components added with the compensated sum, then the square root. Where that sum
// leaves the normal doubles (a component above about 1e154 or below 1e-154), the length comes from
// hypot, which never forms the squares.
Result<PyValue> length_of(const PyValue& v) {
    const ValueVec components = TRY(value_iterate(v));
    ValueVec squares;
    for (const PyValue& x : components) squares.push_back(TRY(op_mul(x, x)));
    const PyValue sum = TRY(builtin_sum(make_list(std::move(squares))));
    const bool at_rest = std::ranges::none_of(components, [](const PyValue& x) { return value_truthy(x); });
    if (at_rest || TRY(is_normal(sum))) return call_math_function("sqrt", sum);
    PyValue length = PyValue::floating(0.0);
    for (const PyValue& x : components) length = TRY(math_hypot(length, x));
    return length;
}

// E > 0 and E >= |p|, the latter with a relative slack of 1e-12 so that a massless particle whose E
// and |p| differ by rounding alone passes.
Result<void> require_real_mass(const PyValue& E, const PyValue& p, int number) {
    if (TRY(op_le(E, PyValue::integer(0))) ||
        TRY(op_lt(E, TRY(op_mul(TRY(length_of(p)), TRY(op_sub(PyValue::integer(1), PyValue::floating(1e-12))))))))
        return value_error("particle " + std::to_string(number) + " needs E >= |p| (a real, non-negative mass)");
    return {};
}

}  // namespace

Result<PyValue> compute_invariant_mass(RunContext& run, PyValue E1, PyValue p1, PyValue E2, PyValue p2) {
    p1 = TRY(read_vector3(p1, str("p1")));
    p2 = TRY(read_vector3(p2, str("p2")));
    TRY(require_real_mass(E1, p1, 1));
    TRY(require_real_mass(E2, p2, 2));

    const PyValue E = TRY(op_add(E1, E2));
    if (TRY(is_infinite(E))) return value_error("the energies E1 + E2 must add up to less than 1.8e308");
    ValueVec total;
    const ValueVec a = TRY(value_iterate(p1)), b = TRY(value_iterate(p2));
    for (std::size_t k = 0; k < a.size(); ++k) total.push_back(TRY(op_add(a[k], b[k])));
    const PyValue Pn = TRY(length_of(make_list(std::move(total))));

    // M^2 = (E - |P|)(E + |P|), exact where E^2 - |P|^2 would cancel. No slack: two massless particles
    // moving together leave a rounding's worth of either sign, and both have no rest frame. Its sign is
    // that of E - |P|, also where the product leaves the doubles and M is taken from the two roots.
    const PyValue below = TRY(op_sub(E, Pn)), above = TRY(op_add(E, Pn));
    if (TRY(op_le(below, PyValue::integer(0)))) return value_error("the pair has no rest frame (zero invariant mass)");

    const PyValue M = TRY(sqrt_of_product(below, above));
    // |P| is 0 only for momenta that cancel exactly (the sum of two doubles is 0 only then): otherwise beta_cm
    // below the normal doubles is shown as 0 for its size.
    PyValue beta_cm = TRY(op_div(Pn, E));
    if (value_truthy(Pn) && TRY(below_normal(beta_cm)))
        beta_cm = TRY(shown_as_zero(run, "beta_cm", "beta_cm = |P|/E", TRY(log10_size(Pn)) - TRY(log10_size(E)),
                                    "give a larger total momentum or smaller energies"));
    return finish_outputs(DictItems(4).add(str("M"), M)
                                      .add(str("P"), Pn)
                                      .add(str("beta_cm"), beta_cm)
                                      .add(str("gamma_cm"), TRY(op_div(E, M)))
                                      .dict());
}

}  // namespace quantum_physics
