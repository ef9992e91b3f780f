// The Lorentz-factor helpers the relativity procedures share: the one test of a speed against the speed
// of light, and the Lorentz factor gamma and gamma - 1 from beta = v/c, both without losing precision.
#pragma once

#include "lib.h"

namespace quantum_physics {

// The refusal of every speed that is not a finite number below c in magnitude.
inline constexpr const char* kSpeedOfLightMessage = "the speed must be smaller than the speed of light (|v| < c)";

// The refusal of a negative speed where only its magnitude is asked for.
inline constexpr const char* kSpeedMagnitudeMessage = "give the speed as a magnitude (v >= 0)";

// beta = v/c of a speed v in m/s (a Float or an Int). NaN, the infinities and every |v| >= c, c itself
// included, are the Value error kSpeedOfLightMessage: callers pass it on as their refusal. An accepted
// speed gives |beta| <= 1 - 2^-52, so the helpers below never fail on it.
Result<PyValue> beta_from_speed(const PyValue& v);

// beta_from_speed of a speed given as a magnitude: v < 0 is first refused with kSpeedMagnitudeMessage
// (minus infinity among them; a NaN passes that test and is refused as no speed below c).
Result<PyValue> beta_from_magnitude(const PyValue& v);

// gamma = 1/sqrt((1 - b)(1 + b)). The factored form keeps (1 - b^2) exact near |b| = 1. No checks of
// its own: |b| > 1 is sqrt's "math domain error", |b| = 1 a ZeroDivision, a NaN b gives NaN.
Result<PyValue> gamma_from_beta(const PyValue& b);

// 1/gamma = sqrt((1 - b)(1 + b)): the subtraction, the addition, their product, the root; the
// denominator of gamma_from_beta bit for bit. |b| > 1 is sqrt's "math domain error"; |b| = 1 gives 0.0.
Result<PyValue> inverse_gamma_from_beta(const PyValue& b);

// gamma - 1 = b^2 / (s (1 + s)) with s = sqrt((1 - b)(1 + b)): equal to 1/s - 1 but never formed as a
// difference, so a small b gives b^2/2 where gamma - 1 would give 0. The same failures as gamma_from_beta.
Result<PyValue> gamma_minus_one_from_beta(const PyValue& b);

}  // namespace quantum_physics
