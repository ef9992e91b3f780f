// The free-electron model of a metal at absolute zero: Fermi energy, temperature, wave number and speed
// from the conduction-electron density, or from the metal's mass density, molar mass and valence.

#include "procedures/quantum_gases.h"

#include <cmath>

#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> init_const_avogadro() { return PyValue::floating(6.02214076e+23); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_avogadro, init_const_avogadro)

Result<PyValue> fermi_energy_from_density(PyValue n) {
    const PyValue two = PyValue::integer(2);
    // Beyond it 3 pi^2 n is no double: the density is taken 1e150 times smaller, k_F scaling as n^(1/3) and
    // E_F as n^(2/3).
    if (TRY(is_infinite(n))) return value_error("the electron density must be at most 6e306 m^-3");
    if (TRY(op_lt(PyValue::floating(6e306), n))) {
        const ValueVec pair = TRY(value_iterate(TRY(fermi_energy_from_density(TRY(op_mul(n, PyValue::floating(1e-150)))))));
        const PyValue k_F = TRY(op_mul(pair[0], PyValue::floating(1e50)));
        const PyValue E_F = TRY(op_mul(pair[1], PyValue::floating(1e100)));
        return make_tuple({k_F, E_F});
    }
    const PyValue a = TRY(op_pow(PyValue::floating(3.141592653589793), two));
    const PyValue c = TRY(op_mul(TRY(op_mul(PyValue::integer(3), a)), n));
    const PyValue k_F = TRY(op_pow(c, TRY(op_div(PyValue::integer(1), PyValue::integer(3)))));
    const PyValue numerator = TRY(op_mul(TRY(op_pow(TRY(const_hbar()), two)), TRY(op_pow(k_F, two))));
    const PyValue E_F = TRY(op_div(numerator, TRY(op_mul(two, TRY(const_m_e())))));
    return make_tuple({k_F, E_F});
}

namespace {

// The Fermi energy in eV, the Fermi temperature E_F/k_B and the Fermi speed hbar k_F/m_e, which both
// capabilities report, each computed before its Dict is built.
struct FermiScales {
    PyValue E_F_eV, T_F, v_F;
};

Result<FermiScales> fermi_scales(const PyValue& k_F, const PyValue& E_F) {
    FermiScales s;
    s.E_F_eV = TRY(op_div(E_F, TRY(const_e())));
    s.T_F = TRY(op_div(E_F, TRY(const_k_b())));
    s.v_F = TRY(op_div(TRY(op_mul(TRY(const_hbar()), k_F)), TRY(const_m_e())));
    return s;
}

}  // namespace

Result<PyValue> compute_fermi_energy_free_electrons(RunContext&, PyValue n) {
    if (TRY(op_le(n, PyValue::integer(0)))) return value_error("the electron density must be positive");

    const ValueVec pair = TRY(value_iterate(TRY(fermi_energy_from_density(n))));
    const PyValue& k_F = pair[0];
    const PyValue& E_F = pair[1];
    const FermiScales s = TRY(fermi_scales(k_F, E_F));
    return finish_outputs(make_dict(
        {{str("E_F_eV"), s.E_F_eV}, {str("E_F"), E_F}, {str("T_F"), s.T_F}, {str("k_F"), k_F}, {str("v_F"), s.v_F}}));
}

Result<PyValue> compute_fermi_energy_metal(RunContext& run, PyValue rho, PyValue M, PyValue z) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(rho, zero)) || TRY(op_le(M, zero)) || TRY(op_lt(z, PyValue::integer(1))))
        return value_error("density and molar mass must be positive and the valence at least 1");

    // z conduction electrons per atom, rho N_A / M atoms per unit volume.
    const PyValue atoms = TRY(op_mul(TRY(op_mul(z, rho)), TRY(const_avogadro())));
    PyValue n = TRY(op_div(atoms, M));
    // Where z rho N_A leaves the doubles the density is formed from its factors; where the density itself
    // does, it is not asked for: left out, and the Fermi scales come from 1e-150 n.
    if (!TRY(is_finite(n)) || !TRY(is_finite(atoms))) {
        const PyValue avogadro = TRY(const_avogadro());
        const Factor factors[] = {{z}, {rho}, {avogadro}, {M, -1}};
        const ScaledProduct density = scaled_product(factors);
        TRY(budget_steps(8));
        if (std::isnormal(density.value)) {
            n = PyValue::floating(density.value);
        } else if (density.log10_size > 0) {
            const Factor smaller[] = {{z}, {rho}, {avogadro}, {M, -1}, {PyValue::floating(1e-150)}};
            const ValueVec pair =
                TRY(value_iterate(TRY(fermi_energy_from_density(PyValue::floating(scaled_product(smaller).value)))));
            const FermiScales s = TRY(fermi_scales(TRY(op_mul(pair[0], PyValue::floating(1e50))),
                                                   TRY(op_mul(pair[1], PyValue::floating(1e100)))));
            const PyValue left = TRY(left_out(run, "n", "the electron density z rho N_A/M in m^-3", density.log10_size,
                                              "give a lower mass density or a larger molar mass"));
            return finish_outputs(
                make_dict({{str("n"), left}, {str("E_F_eV"), s.E_F_eV}, {str("T_F"), s.T_F}, {str("v_F"), s.v_F}}));
        }
    }
    // The density is an output, never 0: below the normal doubles it is shown as 0 for its size, and the
    // Fermi scales come from 1e150 n, k_F scaling as n^(1/3) and E_F as n^(2/3).
    PyValue k_F, E_F;
    if (TRY(below_normal(n))) {
        const PyValue scaled = TRY(op_div(TRY(op_mul(atoms, PyValue::floating(1e150))), M));
        const ValueVec pair = TRY(value_iterate(TRY(fermi_energy_from_density(scaled))));
        k_F = TRY(op_mul(pair[0], PyValue::floating(1e-50)));
        E_F = TRY(op_mul(pair[1], PyValue::floating(1e-100)));
        const double size = TRY(log10_size(atoms)) - TRY(log10_size(M));
        n = TRY(shown_as_zero(run, "n", "the electron density z rho N_A/M in m^-3", size,
                              "give a higher mass density or a smaller molar mass"));
    } else {
        const ValueVec pair = TRY(value_iterate(TRY(fermi_energy_from_density(n))));
        k_F = pair[0];
        E_F = pair[1];
    }
    const FermiScales s = TRY(fermi_scales(k_F, E_F));
    return finish_outputs(
        make_dict({{str("n"), n}, {str("E_F_eV"), s.E_F_eV}, {str("T_F"), s.T_F}, {str("v_F"), s.v_F}}));
}

}  // namespace quantum_physics
