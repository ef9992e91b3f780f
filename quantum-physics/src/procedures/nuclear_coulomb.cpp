// The Coulomb barrier of two nuclei that just touch, each of radius r0 A^(1/3).

#include "lib.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_coulomb_barrier(RunContext& run, PyValue Z1, PyValue A1, PyValue Z2, PyValue A2, PyValue r0) {
    // Both charge numbers before both mass numbers.
    TRY(require_positive_whole(Z1, str("Z1")));
    TRY(require_positive_whole(Z2, str("Z2")));
    TRY(require_positive_whole(A1, str("A1")));
    TRY(require_positive_whole(A2, str("A2")));
    if (TRY(op_lt(A1, Z1)) || TRY(op_lt(A2, Z2))) return value_error("Z cannot exceed A");
    if (TRY(op_le(r0, PyValue::integer(0)))) return value_error("the radius parameter must be positive");

    // R = r0 (A1^(1/3) + A2^(1/3)), each root the float power of 1/3: 64 gives 3.9999999999999996.
    const PyValue third = TRY(op_div(PyValue::integer(1), PyValue::integer(3)));
    const PyValue root1 = TRY(op_pow(A1, third));
    const PyValue root2 = TRY(op_pow(A2, TRY(op_div(PyValue::integer(1), PyValue::integer(3)))));
    const PyValue roots = TRY(op_add(root1, root2));
    PyValue R = TRY(op_mul(r0, roots));
    // Below the normal doubles R keeps a digit or two: the barrier and the radius in fm are then formed
    // from r0 and the roots apart.
    const bool small_R = TRY(below_normal(R));

    // V = Z1 Z2 alpha hbar c / R, in joules: e^2/(4 pi eps0) is alpha hbar c.
    const PyValue hc = TRY(op_mul(TRY(const_hbar()), TRY(const_c())));
    PyValue charges = TRY(op_mul(Z1, Z2));
    charges = TRY(op_mul(charges, TRY(const_alpha())));
    charges = TRY(op_mul(charges, hc));
    const PyValue V = small_R ? TRY(op_div(TRY(op_div(charges, r0)), roots)) : TRY(op_div(charges, R));
    const PyValue MeV = TRY(const_mev());
    const bool V_normal = TRY(is_normal(V));
    const PyValue V_MeV_formed = TRY(op_div(V, MeV));
    if (V_normal && TRY(is_infinite(V_MeV_formed)))
        return value_error("the nuclei are too small for these numbers: the barrier Z1 Z2 alpha hbar c/R must stay "
                           "below 1.8e308 MeV");
    const PyValue fm = PyValue::floating(1e15);
    // The usual nuclei: the barrier in joules and both radii normal doubles as formed.
    if (V_normal && !small_R) {
        const PyValue R_fm = TRY(op_mul(R, fm));
        if (TRY(is_finite(R_fm)))
            return finish_outputs(DictItems(3).add(str("V_MeV"), V_MeV_formed).add(str("R"), R).add(str("R_fm"), R_fm).dict());
    }
    // Nuclei far larger than any take the barrier in joules below the normal doubles (R above about 1e280 m)
    // while in MeV it is still one, and the radius, in fm and then in m, beyond the doubles: each is formed
    // from its factors, the radius not asked for left out, the barrier asked for refused only where it has
    // left them itself.
    const PyValue V_MeV = TRY(product_output(run, "V_MeV", "the barrier Z1 Z2 alpha hbar c/R in MeV",
                                             V_normal ? std::optional(V_MeV_formed) : std::nullopt,
                                             {{charges}, {MeV, -1}, {r0, -1, "r0"}, {roots, -1}}));
    const PyValue R_fm = TRY(product_output(run, 
        "R_fm", "the radius r0 (A1^(1/3) + A2^(1/3)) in fm",
        small_R ? TRY(op_mul(TRY(op_mul(r0, fm)), roots)) : TRY(op_mul(R, fm)), {{r0, 1, "r0"}, {roots}, {fm}}));
    if (small_R) {
        R = TRY(shown_as_zero(run, "R", "the radius r0 (A1^(1/3) + A2^(1/3)) in m",
                              TRY(log10_size(r0)) + TRY(log10_size(roots)), "give a larger radius parameter"));
    } else {
        R = TRY(product_output(run, "R", "the radius r0 (A1^(1/3) + A2^(1/3)) in m", R, {{r0, 1, "r0"}, {roots}}));
    }
    return finish_outputs(DictItems(3).add(str("V_MeV"), V_MeV).add(str("R"), R).add(str("R_fm"), R_fm).dict());
}

}  // namespace quantum_physics
