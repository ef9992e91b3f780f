// The data the nuclear and particle procedures look up (nuclide half-lives, unstable particles, the
// energy of the atomic mass unit) and the liquid-drop binding energy they share, with its coefficients
// and the hydrogen-atom and neutron masses. Every table and constant is a per-thread cell.
#pragma once

#include "lib.h"

namespace quantum_physics {

// ---- Tables ---------------------------------------------------------------------------------------
// Built on the first read in a thread and kept until the thread ends; a read returns a new reference
// to the one Dict of the thread (never a copy), which callers only read, with get_item by key.

// The half-lives of 30 radionuclides: "C-14" -> 179874478656.0, ... (Str name -> Float seconds), in
// the order of the choices of nuclide_decay's `nuclide`. The seconds are the value in its own unit
// times that unit's length in doubles; a year is 365.2422 days (31556926.080000002 s).
Result<PyValue> get_nuclide_half_lives();
Result<PyValue> init_nuclide_half_lives();

// The places in a particle record, the Tuple (label Str, mass Float in MeV, mean proper lifetime Float
// in ns).
inline constexpr std::int64_t kParticleLabel = 0, kParticleMassMeV = 1, kParticleLifetimeNs = 2;

// 15 unstable particles, key -> record: "pi+" -> ("pi+", 139.57039, 26.032746280292145), ..., in the
// order of the choices of particle_decay_length's `particle`. The labels equal the keys except for the
// neutral kaons ("K_S0" -> "K(S)0"). Each lifetime is hbar = 6.582119569509066e-13 MeV ns over the
// particle's full width.
Result<PyValue> get_particle_table();
Result<PyValue> init_particle_table();

// The liquid-drop coefficients in MeV: {"aV": 15.75, "aS": 17.8, "aC": 0.711, "aA": 23.7, "aP": 11.18}.
Result<PyValue> get_semf_coefficients();
Result<PyValue> init_semf_coefficients();

// ---- Mass-unit constants --------------------------------------------------------------------------

Result<PyValue> const_u_mev();  // the energy of one atomic mass unit, 931.49410372 MeV
Result<PyValue> const_m_h_u();  // the hydrogen-1 atom, 1.00782503223 u
Result<PyValue> const_m_n_u();  // the neutron, 1.00866491606 u

Result<PyValue> init_const_u_mev();
Result<PyValue> init_const_m_h_u();
Result<PyValue> init_const_m_n_u();

// ---- Liquid-drop binding energy -------------------------------------------------------------------

// The semi-empirical mass formula of a nucleus with Z protons and mass number A (both through int()):
// the finished output Dict, in this order, B_MeV, B_per_A_MeV, mass_u (Z m(1H) + N m_n - B/c^2),
// volume_MeV, surface_MeV, coulomb_MeV, asymmetry_MeV, pairing_MeV and Z_stable, rounded to 12
// significant digits. A true `z_z_minus_1` (what the capability passes) takes the Coulomb term with
// Z(Z - 1), a false one with Z^2. Z_stable is the continuous Z where dB/dZ = 0 for the Z(Z - 1) Coulomb
// term and the asymmetry term: it depends on A alone and is not limited to 1..A. Unless 1 <= Z <= A and
// A >= 2 the result is the Value error "give 1 <= Z <= A and A >= 2".
Result<PyValue> semi_empirical_mass(PyValue Z, PyValue A, PyValue z_z_minus_1);

}  // namespace quantum_physics
