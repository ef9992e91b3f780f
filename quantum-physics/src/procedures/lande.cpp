// The Landé g-factor of an LS-coupled level, exact, and the weak-field Zeeman shift of a sublevel.

#include "procedures/lande.h"

#include "procedures/coupling.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> init_const_bohr_magneton() { return PyValue::floating(9.2740100657e-24); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_bohr_magneton, init_const_bohr_magneton)

Result<PyValue> compute_lande_g_zeeman(RunContext& run, PyValue L_in, PyValue S_in, PyValue J_in, PyValue mJ_in,
                                       PyValue B) {
    // All four made exact before any range test, so a value that is no half-integer is reported first.
    const PyValue L = TRY(require_half_integer(L_in, str("L")));
    const PyValue S = TRY(require_half_integer(S_in, str("S")));
    const PyValue J = TRY(require_half_integer(J_in, str("J")));
    const PyValue mJ = TRY(require_half_integer(mJ_in, str("mJ")));
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1), two = PyValue::integer(2);

    bool bad = TRY(op_lt(L, zero));
    if (!bad) bad = TRY(op_lt(S, zero));
    if (!bad) bad = !TRY(is_whole(L));
    if (bad) return value_error("L must be a whole number >= 0 and S >= 0");

    bad = TRY(op_le(J, zero));
    if (!bad) bad = TRY(op_lt(J, TRY(builtin_abs(TRY(op_sub(L, S))))));
    if (!bad) bad = TRY(op_lt(TRY(op_add(L, S)), J));
    if (!bad) bad = !TRY(is_whole(TRY(op_sub(TRY(op_add(L, S)), J))));
    if (bad) return value_error("J must lie between |L - S| and L + S in whole steps, and be positive");

    bad = TRY(op_lt(J, TRY(builtin_abs(mJ))));
    if (!bad) bad = !TRY(is_whole(TRY(op_sub(J, mJ))));
    if (bad) return value_error("mJ must lie between -J and J in whole steps");

    // g = 1 + [J(J+1) + S(S+1) - L(L+1)] / [2J(J+1)], exact.
    const PyValue a = TRY(op_mul(J, TRY(op_add(J, one))));
    const PyValue b = TRY(op_mul(S, TRY(op_add(S, one))));
    const PyValue ab = TRY(op_add(a, b));
    const PyValue numerator = TRY(op_sub(ab, TRY(op_mul(L, TRY(op_add(L, one))))));
    const PyValue twice_J = TRY(op_mul(two, J));
    const PyValue denominator = TRY(op_mul(twice_J, TRY(op_add(J, one))));
    const PyValue g = TRY(op_add(one, TRY(op_div(numerator, denominator))));

    // The exact g mJ first, then one conversion to a float (|g mJ| is at most 2J + L, a double as every
    // quantum number is at most half the largest one).
    const PyValue g_mJ = TRY(op_mul(g, mJ));
    PyValue dE = TRY(builtin_float(g_mJ));
    dE = TRY(op_mul(dE, TRY(const_bohr_magneton())));
    dE = TRY(op_mul(dE, B));

    const PyValue g_J = TRY(builtin_float(g));
    // The shift in eV is the first output to leave the doubles.
    PyValue dE_eV = TRY(op_div(dE, TRY(const_e())));
    if (TRY(is_infinite(dE_eV))) return value_error("the Zeeman shift g mJ mu_B B must stay below 2.88e289 J");
    // g and g mJ are exact, and 0 only where they truly are (so is B = 0): otherwise huge quantum numbers
    // take g below the normal doubles, refused, and a weak field the shift, shown as 0 for its size (in
    // joules the smaller; in eV formed from mu_B/e where the joules have lost their digits).
    if (value_truthy(g) && TRY(below_normal(g_J)))
        return too_small_error("g_J", TRY(log10_size(g_J)), "give smaller quantum numbers");
    if (value_truthy(g_mJ) && value_truthy(B) && TRY(below_normal(dE))) {
        const double size = TRY(log10_size(TRY(builtin_float(g_mJ)))) +
                            TRY(log10_size(TRY(const_bohr_magneton()))) + TRY(log10_size(B));
        const std::string_view stronger = "give a stronger field";
        dE_eV = TRY(op_mul(TRY(op_mul(TRY(builtin_float(g_mJ)), TRY(op_div(TRY(const_bohr_magneton()), TRY(const_e()))))), B));
        dE = TRY(shown_as_zero(run, "dE", "the Zeeman shift g mJ mu_B B in J", size, stronger));
        if (TRY(below_normal(dE_eV)))
            dE_eV = TRY(shown_as_zero(run, "dE_eV", "the Zeeman shift g mJ mu_B B in eV",
                                      size - TRY(log10_size(TRY(const_e()))), stronger));
    }
    return finish_outputs(make_dict({{str("g_J"), g_J},
                                     {str("dE"), dE},
                                     {str("dE_eV"), dE_eV},
                                     {str("g_J_exact"), make_str(fraction_text(g.as_fraction()))}}));
}

}  // namespace quantum_physics
