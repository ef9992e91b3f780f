// The invariant mass of two particles from their energies and momenta, with the total momentum and
// the speed and Lorentz factor of their centre-of-mass frame; energies, momenta and masses share one
// unit (GeV by convention).

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// |v|: the squared components added with the compensated sum, then the square root.
Result<PyValue> length_of(const PyValue& v) {
    ValueVec squares;
    for (const PyValue& x : TRY(value_iterate(v))) squares.push_back(TRY(op_mul(x, x)));
    return call_math_function("sqrt", TRY(builtin_sum(make_list(std::move(squares)))));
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

Result<PyValue> compute_invariant_mass(PyValue E1, PyValue p1, PyValue E2, PyValue p2) {
    p1 = TRY(read_vector3(p1, str("p1")));
    p2 = TRY(read_vector3(p2, str("p2")));
    TRY(require_real_mass(E1, p1, 1));
    TRY(require_real_mass(E2, p2, 2));

    const PyValue E = TRY(op_add(E1, E2));
    ValueVec total;
    const ValueVec a = TRY(value_iterate(p1)), b = TRY(value_iterate(p2));
    for (std::size_t k = 0; k < a.size(); ++k) total.push_back(TRY(op_add(a[k], b[k])));
    const PyValue Pn = TRY(length_of(make_list(std::move(total))));

    // M^2 = (E - |P|)(E + |P|), exact where E^2 - |P|^2 would cancel. No slack: two massless particles
    // moving together leave a rounding's worth of either sign, and both have no rest frame.
    const PyValue M2 = TRY(op_mul(TRY(op_sub(E, Pn)), TRY(op_add(E, Pn))));
    if (TRY(op_le(M2, PyValue::integer(0)))) return value_error("the pair has no rest frame (zero invariant mass)");

    return finish_outputs(DictItems(4).add(str("M"), TRY(call_math_function("sqrt", M2)))
                                      .add(str("P"), Pn)
                                      .add(str("beta_cm"), TRY(op_div(Pn, E)))
                                      .add(str("gamma_cm"), TRY(op_div(E, TRY(call_math_function("sqrt", M2)))))
                                      .dict());
}

}  // namespace quantum_physics
