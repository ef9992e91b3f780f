// Blackbody radiation: the constants its procedures read (the Wien roots, the Stefan-Boltzmann constant,
// zeta(3), pi^4/15), the table of exact Bernoulli numbers and the tail of the Planck integral.
#pragma once

#include "lib.h"

namespace quantum_physics {

// ---- Constant cells -------------------------------------------------------------------------------
// Stored doubles, never solved for or summed at run time.

Result<PyValue> const_wien_x_wavelength();  // the positive root of x = 5(1 - e^-x), 4.965114231744276
Result<PyValue> const_wien_x_frequency();   // the positive root of x = 3(1 - e^-x), 2.8214393721220787
Result<PyValue> const_sigma();              // the Stefan-Boltzmann constant, 5.6703744191844314e-08 W/(m^2 K^4)
Result<PyValue> const_zeta_3();             // zeta(3), 1.2020569031595942
Result<PyValue> const_pi4_over_15();        // the full Planck integral pi^4/15, 6.493939402266828

Result<PyValue> init_const_wien_x_wavelength();
Result<PyValue> init_const_wien_x_frequency();
Result<PyValue> init_const_sigma();
Result<PyValue> init_const_zeta_3();
Result<PyValue> init_const_pi4_over_15();

// ---- Planck's exponent ---------------------------------------------------------------------------

// x = hc/(lambda k_B T), formed as (h c)/((lam k_B) T) with the constants read from their cells each
// time: a Float, or ZeroDivision where lam k_B T underflows to 0.0.
Result<PyValue> planck_exponent(const PyValue& lam, const PyValue& T);

// ---- Bernoulli numbers ----------------------------------------------------------------------------

// B_0 ... B_60 of t/(e^t - 1) = sum B_n t^n/n! (so B_1 = -1/2), a List of 61 exact Fractions, B_0 and
// the zero odd ones included. Built on the first read in a thread by the recurrence
// B_m = -sum_k comb(m + 1, k) B_k / (m + 1), each operation counted against the work budget; a read
// returns a new reference to the thread's one List, which callers only read. A build that fails (the
// work limit) is not kept: the next read builds again.
Result<PyValue> get_bernoulli_numbers();
Result<PyValue> init_bernoulli_numbers();

// ---- Planck tail ----------------------------------------------------------------------------------

// I(x) = integral from x to infinity of t^3/(e^t - 1) dt, a Float. For x >= 1 the exponential series
// sum_k e^(-kx) (x^3/k + 3x^2/k^2 + 6x/k^3 + 6/k^4) over float(x), stopped once a term falls below
// 1e-18 of the total or after 2001 terms; below 1 (and for NaN) pi^4/15 minus the Bernoulli series
// sum_n B_n x^(n+3)/(n! (n + 3)) over all 61 entries.
Result<PyValue> planck_tail_integral(PyValue x);

}  // namespace quantum_physics
