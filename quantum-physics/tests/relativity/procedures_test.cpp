// The special-relativity procedures called directly with values the compute entry never passes (NaN,
// the infinities): which tests refuse them and which let them through, in each procedure's order.
#include <cmath>
#include <limits>

#include "../test_support.h"
#include "procedures/procedures.h"

namespace relativity_procedures_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::outcome_text;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kC = 299792458.0;

const char* const kBelowC = "Value: the speed must be smaller than the speed of light (|v| < c)";
const char* const kMagnitude = "Value: give the speed as a magnitude (v >= 0)";

using Case = model_test::CallCase;
using model_test::expect_call_cases;

TEST(DilationProcedures, NonFiniteInputs) {
    const Case cases[] = {
        {compute_lorentz_factor(direct_run(), f(kNaN)), kBelowC, "NaN passes v < 0 and is no speed below c"},
        {compute_lorentz_factor(direct_run(), f(kInf)), kBelowC, ""},
        {compute_lorentz_factor(direct_run(), f(-kInf)), kMagnitude, "minus infinity is negative first"},
        {compute_time_dilation(direct_run(), f(kNaN), f(0.6 * kC)), "{'t': nan, 'gamma': 1.25, 'difference': nan}",
         "a NaN proper time is not refused"},
        {compute_time_dilation(direct_run(), f(-kInf), f(kNaN)), "Value: the proper time must be positive", ""},
        {compute_time_dilation(direct_run(), f(1.0), f(kNaN)), kBelowC, ""},
        {compute_length_contraction(direct_run(), f(kNaN), f(0.6 * kC)), "{'L': nan, 'gamma': 1.25, 'shortening': nan}",
         "a NaN proper length is not refused"},
        {compute_length_contraction(direct_run(), f(-kInf), f(-kInf)), "Value: the proper length must be positive", ""},
        {compute_length_contraction(direct_run(), f(1.0), f(-kInf)), kMagnitude, ""},
    };
    expect_call_cases(cases);
}

TEST(IntervalProcedure, NonFiniteAndOverflowingInputs) {
    const char* const kDistinct = "Value: the two events must be distinct";
    const char* const kFar = "Value: the events are too far apart to compute the interval";
    const Case cases[] = {
        {compute_spacetime_interval(direct_run(), f(kNaN), f(1.0)), kDistinct, "a NaN time"},
        {compute_spacetime_interval(direct_run(), f(1.0), f(kInf)), kDistinct, "an infinite distance"},
        {compute_spacetime_interval(direct_run(), f(-kInf), f(0.0)), kDistinct, "dx is not looked at"},
        {compute_spacetime_interval(direct_run(), f(0.0), f(-0.0)), kDistinct, "-0.0 is zero"},
        {compute_spacetime_interval(direct_run(), f(1e301), f(0.0)), kFar, "c dt overflows: not lightlike"},
        {compute_spacetime_interval(direct_run(), f(1e301), f(1e308)), kFar, "both sides large"},
        {compute_spacetime_interval(direct_run(), f(1e200), f(0.0)), kFar, "s2 overflows: no infinite tau"},
        {compute_spacetime_interval(direct_run(), f(0.0), f(1e200)), kFar, "-dx^2 overflows"},
    };
    expect_call_cases(cases);
}

TEST(EnergyProcedures, NonFiniteInputs) {
    const char* const kMass = "Value: the mass must be positive";
    const Case cases[] = {
        {compute_rest_energy(direct_run(), f(kNaN)), kMass, "the rest energy tests isfinite as well"},
        {compute_rest_energy(direct_run(), f(kInf)), kMass, ""},
        {compute_relativistic_momentum_energy(direct_run(), f(kNaN), f(0.6 * kC)),
         "{'p': nan, 'E': nan, 'K': nan, 'E0': nan, 'gamma': 1.25, 'E_MeV': nan, 'K_MeV': nan, 'pc_MeV': nan}",
         "a NaN mass passes m <= 0"},
        {compute_relativistic_momentum_energy(direct_run(), f(1.0), f(kNaN)), kBelowC, ""},
        {compute_relativistic_energy_from_momentum(direct_run(), f(kNaN), f(-1.0)), "Value: give the momentum as a magnitude (p >= 0)",
         "a NaN mass passes; the momentum is tested next"},
        {compute_relativistic_speed_from_kinetic_energy(direct_run(), f(1.0), f(kInf)),
         "Value: the kinetic energy is too large for this mass: K/(m c^2) must stay below 1.8e308",
         "an infinite K is refused as any K too large for the doubles"},
        {compute_relativistic_speed_from_kinetic_energy(direct_run(), f(kNaN), f(-kInf)),
         "Value: the mass must be positive and the kinetic energy non-negative", "NaN passes m <= 0, -inf fails K < 0"},
    };
    expect_call_cases(cases);
}

TEST(FrameProcedures, NonFiniteInputs) {
    const char* const kObject = "Value: the object's speed in the moving frame cannot exceed c";
    const char* const kAngle = "Value: the angle must lie between 0 and 180 degrees";
    const Case cases[] = {
        {compute_relativistic_velocity_addition(direct_run(), f(kNaN), f(0.0)), kObject, "isfinite refuses NaN"},
        {compute_relativistic_velocity_addition(direct_run(), f(-kInf), f(kNaN)), kObject, "the object before the frame"},
        {compute_relativistic_velocity_addition(direct_run(), f(0.0), f(kNaN)), kBelowC, ""},
        {compute_relativistic_doppler(direct_run(), f(kNaN), f(kNaN), quantum_physics::str("receding")), kBelowC,
         "NaN passes f <= 0 and v < 0"},
        {compute_relativistic_doppler(direct_run(), f(kInf), f(0.0), quantum_physics::str("approaching")),
         "Value: the observed frequency must stay below 1.8e308 Hz: give a lower source frequency or a lower speed",
         "an infinite frequency passes the test of f, and its observed frequency is beyond the doubles"},
        {compute_relativistic_aberration(direct_run(), f(kNaN), f(0.0)), kAngle, "the chained range test refuses NaN"},
        {compute_relativistic_aberration(direct_run(), f(kInf), f(0.0)), kAngle, ""},
        {compute_relativistic_aberration(direct_run(), f(0.0), f(-kInf)), kBelowC, "a signed speed: no magnitude test"},
    };
    expect_call_cases(cases);
}

}  // namespace

}  // namespace relativity_procedures_test
