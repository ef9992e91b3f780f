// The Coulomb barrier and the decay chain called directly: values the engine's bounds never let
// through, and the order of their refusals. (Which form of the Bateman solution each x takes shows in
// the last digits of answers in nuclear_answers.tsv.)
#include <algorithm>
#include <cmath>
#include <limits>

#include "../test_support.h"
#include "procedures/procedures.h"

namespace nuclear_procedures_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::outcome_text;

namespace {

TEST(CoulombBarrier, RefusesInItsOrder) {
    struct Case {
        Result<PyValue> got;
        const char* want;
        const char* why;
    } cases[] = {
        {compute_coulomb_barrier(direct_run(), i(0), i(0), i(0), i(0), f(0)), "Value: Z1 must be a positive whole number",
         "Z1 first"},
        {compute_coulomb_barrier(direct_run(), i(1), i(0), i(0), i(1), f(1e-15)), "Value: Z2 must be a positive whole number",
         "both charges before the masses"},
        {compute_coulomb_barrier(direct_run(), i(1), i(0), i(1), i(1), f(1e-15)), "Value: A1 must be a positive whole number", ""},
        {compute_coulomb_barrier(direct_run(), i(1), i(1), i(1), i(-2), f(1e-15)), "Value: A2 must be a positive whole number", ""},
        {compute_coulomb_barrier(direct_run(), i(1), i(1), i(2), i(1), f(-1.0)), "Value: Z cannot exceed A", "before the radius"},
        {compute_coulomb_barrier(direct_run(), i(1), i(1), i(1), i(1), f(0.0)), "Value: the radius parameter must be positive", ""},
        {compute_coulomb_barrier(direct_run(), i(1), i(1), i(1), i(1), f(NAN)), "{'V_MeV': nan, 'R': nan, 'R_fm': nan}",
         "a NaN radius passes the test"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;
}

Result<PyValue> chain(double TP, double TD, double N0, double t) {
    return compute_decay_chain_parent_daughter(direct_run(), f(TP), f(TD), f(N0), f(t));
}

TEST(DecayChain, RefusesInputsAndLeavesOutTheRatioOfAFullyDecayedParent) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Result<PyValue> got;
        const char* want;
    } cases[] = {
        {chain(2, -1, 1, 2), "Value: half-lives and N0 must be positive and the time non-negative"},
        {chain(0, 1, 1, 2), "Value: half-lives and N0 must be positive and the time non-negative"},
        {chain(2, 1, 0, 2), "Value: half-lives and N0 must be positive and the time non-negative"},
        {chain(2, 1, 1, -1), "Value: half-lives and N0 must be positive and the time non-negative"},
        // The parent's exponential underflows: its count and activity are shown as 0, and the ratio is the
        // daughter's lead 2^1000 - 1, formed without either. The daughter's count 2 (2^-1000 - 2^-2000) =
        // 2^-999 and its activity (ln 2/2) 2^-999 are normal doubles, and are not snapped against N0.
        {chain(1, 2, 1, 2000),
         "{'N_parent': 0.0, 'N_daughter': 1.86652723701e-301, 'A_parent': 0.0, 'A_daughter': 6.46889045885e-302, "
         "'activity_ratio': 1.07150860719e+301}"},
        // Past it the ratio, not asked for, is beyond the doubles: the procedure gives none for it (an infinity
        // the runner takes out) and records it as left out.
        {chain(1, 2, 1, inf),
         "{'N_parent': 0.0, 'N_daughter': 0.0, 'A_parent': 0.0, 'A_daughter': 0.0, 'activity_ratio': inf}"},
        {chain(NAN, 1, 1, 2),
         "{'N_parent': nan, 'N_daughter': nan, 'A_parent': nan, 'A_daughter': nan, 'activity_ratio': nan}"},
        // The ratio lam_D/(lam_D - lam_P) (1 - e^-x) holds no count: 2 (1 - 1/2) whatever N0.
        {chain(2, 1, NAN, 2),
         "{'N_parent': nan, 'N_daughter': nan, 'A_parent': nan, 'A_daughter': nan, 'activity_ratio': 1.0}"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want);

    RunContext run;
    ASSERT_TRUE(compute_decay_chain_parent_daughter(run, f(1), f(2), f(1), f(inf)).has_value());
    const std::vector<OutputBeyondDoubles>& beyond = run.beyond;
    const auto ratio = std::ranges::find(beyond, std::string("activity_ratio"), &OutputBeyondDoubles::output);
    ASSERT_NE(ratio, beyond.end());
    EXPECT_TRUE(ratio->above());
    EXPECT_EQ(ratio->message,
              "the activity ratio A_daughter/A_parent is above 1.8e308, too large for these numbers: give a shorter time");
    EXPECT_EQ(beyond.size(), 5u) << "and the counts and activities of both, shown as 0";
}

}  // namespace

}  // namespace nuclear_procedures_test
