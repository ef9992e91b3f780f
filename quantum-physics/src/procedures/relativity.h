// The Lorentz-factor helpers the relativity procedures share: the one test of a speed against the speed
// of light, beta = v/c with its distance 1 - |beta| from 1, and from these the Lorentz factor gamma,
// 1/gamma and gamma - 1, none of them losing precision.
#pragma once

#include <cstdint>
#include <optional>

#include "lib.h"

namespace quantum_physics {

// The refusal of every speed that is not a finite number below c in magnitude.
inline constexpr const char* kSpeedOfLightMessage = "the speed must be smaller than the speed of light (|v| < c)";

// The refusal of a negative speed where only its magnitude is asked for.
inline constexpr const char* kSpeedMagnitudeMessage = "give the speed as a magnitude (v >= 0)";

// The refusal of a speed whose distance from c leaves the doubles.
inline constexpr const char* kSpeedTooCloseMessage =
    "the speed lies too close to c for these numbers: 1 - |v|/c must be at least 2.2e-308; for a particle "
    "closer to c give its momentum (Relativistic energy from momentum) or its kinetic energy (Speed from "
    "relativistic kinetic energy)";

// The speed of light in m/s, exact by the definition of the metre: the Int against which a speed given
// as a Fraction keeps its digits. const_c holds the same value as a Float.
inline constexpr std::int64_t kSpeedOfLight = 299792458;

// A speed in units of c. Next to c, beta is a double just below 1 with no room for the digits of
// 1 - |beta|, so that distance is kept apart, formed from the speed itself.
struct Beta {
    PyValue value;  // beta = v/c, a Float with the sign of v
    PyValue gap;    // 1 - |v|/c, a Float: 0 for light, 1 at rest
};

// beta and its gap of a speed v in m/s below c, or up to c with light_too; none for NaN, the infinities
// and the speeds beyond. v is a Float, an Int, or a Fraction, which the engine gives for a speed next to
// c written with more digits than its double holds; a Fraction is compared with c exactly. Below c/2
// the gap is 1 - |beta|; from c/2 up it is (c - |v|)/c, whose subtraction is exact for a Float and for a
// Fraction, so that only the division rounds.
Result<std::optional<Beta>> beta_up_to_c(const PyValue& v, bool light_too);

// beta_up_to_c of a speed below c. NaN, the infinities and every |v| >= c, c itself included, are the
// Value error kSpeedOfLightMessage, and a gap below the smallest normal double (a Fraction speed closer
// to c than 2.2e-308 of it) is kSpeedTooCloseMessage: callers pass either on as their refusal. The
// accepted speeds give a gap of at least 2.2e-308, so the helpers below never fail on them.
Result<Beta> beta_from_speed(const PyValue& v);

// beta_from_speed of a speed given as a magnitude: v < 0 is first refused with kSpeedMagnitudeMessage
// (minus infinity among them; a NaN passes that test and is refused as no speed below c).
Result<Beta> beta_from_magnitude(const PyValue& v);

// 1/gamma = sqrt(gap (1 + |beta|)), the factored 1 - beta^2 with the gap in place of 1 - |beta|. No
// checks of its own: a negative gap is sqrt's "math domain error", a zero gap gives 0.0, NaN gives NaN.
Result<PyValue> inverse_gamma_from_beta(const Beta& b);

// gamma = 1/inverse_gamma_from_beta(b), bit for bit its reciprocal; a zero gap is a ZeroDivision.
Result<PyValue> gamma_from_beta(const Beta& b);

// gamma - 1 = beta^2 / (s (1 + s)) with s = inverse_gamma_from_beta(b): equal to 1/s - 1 but never formed
// as a difference, so a small beta gives beta^2/2 where gamma - 1 would give 0. The same failures as
// gamma_from_beta.
Result<PyValue> gamma_minus_one_from_beta(const Beta& b);

// x (gamma - 1), formed as (gamma - 1) x; where that or gamma - 1 is no normal double although the product
// is finite (a speed far below c, beta^2 below about 2.2e-308), as beta (beta x)/(s (1 + s)), which leaves
// the normal doubles only where x (gamma - 1) does.
Result<PyValue> gamma_minus_one_times(const Beta& b, const PyValue& x);

// log10 of the size of x (gamma - 1) for a refusal: beta^2 x/(s (1 + s)) through logarithms.
Result<double> gamma_minus_one_times_size(const Beta& b, const PyValue& x);

}  // namespace quantum_physics
