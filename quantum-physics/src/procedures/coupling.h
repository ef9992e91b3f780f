// Exact angular-momentum coupling shared by the angular-momentum procedures: half-whole numbers made
// exact, exact factorials, and the Clebsch-Gordan coefficient as a sign and an exact square.
#pragma once

#include <string>

#include "lib.h"

namespace quantum_physics {

// The whole or half-whole number nearest to value (within 1e-9 in 2 * value) as an exact Fraction n/2;
// anything else, infinities and NaN included, is a Value error "<name> must be a whole or half-whole
// number".
Result<PyValue> require_half_integer(const PyValue& value, const PyValue& name);

// Whether the exact number q (a Fraction or an integer) is whole: its denominator is 1.
Result<bool> is_whole(const PyValue& q);

// The reduced fraction as "n/d", or "n" when whole. The digits are written in full, whatever their
// number: an exact output is exact to the last digit.
std::string fraction_text(const mpq_class& q);

// int(x)! exactly, with the runtime factorial's limits and errors.
Result<PyValue> exact_factorial(const PyValue& x);

// <j1 m1; j2 m2 | J M> in the Condon-Shortley convention by Racah's formula, in exact arithmetic: the
// Tuple (sign, square) of an Int 1 or -1 and a Fraction, the coefficient being sign * sqrt(square).
// A zero coefficient is (1, Fraction 0).
Result<PyValue> clebsch_gordan_exact(const PyValue& j1, const PyValue& m1, const PyValue& j2, const PyValue& m2,
                                     const PyValue& J, const PyValue& M);

}  // namespace quantum_physics
