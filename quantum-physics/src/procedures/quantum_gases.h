// Ideal quantum gases and the occupation of single-particle states: what their procedures share beyond
// lib.h, the Fermi-Dirac integral of the Fermi gas, the free-electron Fermi energy and the Avogadro
// cell of the metal.
#pragma once

#include "lib.h"

namespace quantum_physics {

// The complete Fermi-Dirac integral of order 1/2 and its derivative in eta, as the Tuple
// (I(eta), dI/deta) of two Floats, where I(eta) = integral over x >= 0 of sqrt(x)/(e^(x - eta) + 1).
// With x = t^2 it is an equal-weight sum over the nodes t = h, 2h, ... up to sqrt(max(eta, 0) + 46),
// h = 0.2/sqrt(max(eta, 1)): 33 nodes for eta <= 0, 393 at eta = 59. No exponential sees a positive
// argument. It validates nothing.
Result<PyValue> fermi_dirac_half_integral(PyValue eta);

// The Tuple (k_F, E_F) of a free-electron gas of density n (1/m^3): k_F = (3 pi^2 n)^(1/3) in 1/m,
// E_F = hbar^2 k_F^2/(2 m_e) in J. The callers refuse a density that is not positive.
Result<PyValue> fermi_energy_from_density(PyValue n);

// 2 pi m k_B T, h^2 over the square of the thermal wavelength: ((2 pi m) k_B) T, or (2 pi k_B)(m T)
// where 2 pi m k_B leaves the normal doubles (a mass below about 2.9e-302 kg or above 2.8e307 kg). The
// callers keep m T within bounds where the product and lambda^3 are normal doubles.
Result<PyValue> thermal_product(const PyValue& m, const PyValue& T);

// The refusal of an m T whose thermal wavelength cubed leaves the doubles.
inline constexpr const char* kThermalWavelengthTooLong =
    "m T is below 1e-249 kg K: the thermal wavelength is too long for these numbers; give a higher temperature or "
    "a heavier particle";

// The Avogadro constant, 6.02214076e+23 1/mol.
Result<PyValue> const_avogadro();
Result<PyValue> init_const_avogadro();

}  // namespace quantum_physics
