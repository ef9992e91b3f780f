// The hydrogen-like atom procedures' own pieces: the spectral-series names and the atomic mass unit
// as per-thread cells, the transition core both transition capabilities share, and the validation of
// the radial procedures' quantum numbers.
#pragma once

#include "lib.h"

namespace quantum_physics {

// The Dict {1: "Lyman", 2: "Balmer", 3: "Paschen", 4: "Brackett", 5: "Pfund", 6: "Humphreys"}, one
// per thread, shared by reference.
Result<PyValue> get_series_names();
Result<PyValue> init_series_names();

// The unified atomic mass unit in kilograms.
Result<PyValue> const_u_kg();
Result<PyValue> init_const_u_kg();

// The photon of the drop n_upper -> n_lower of a one-electron atom of charge Z, the Rydberg formula
// scaled by mass_ratio (the reduced mass over the electron mass): the Dict E_photon_eV, lam, lambda_nm,
// f, series, not rounded.
Result<PyValue> hydrogen_like_transition(RunContext& run, const PyValue& Z, const PyValue& n_upper,
                                         const PyValue& n_lower, const PyValue& mass_ratio);

// None when n >= 1, Z >= 1 and 0 <= l < n; else the Value error of the first that fails.
Result<PyValue> require_hydrogen_numbers(const PyValue& n, const PyValue& l, const PyValue& Z);

}  // namespace quantum_physics
