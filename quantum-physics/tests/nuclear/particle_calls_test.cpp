// The particle and decay procedures called directly, with what the engine never lets through: momenta
// of the wrong length, names outside the tables, NaN, and masses at the ends of the double range.
#include <cmath>

#include "../test_support.h"
#include "procedures/procedures.h"

namespace nuclear_particle_calls_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::outcome_text;

namespace {

PyValue vec(std::initializer_list<double> xs) {
    ValueVec items;
    for (double x : xs) items.push_back(f(x));
    return make_list(std::move(items));
}

TEST(InvariantMass, ReadsBothMomentaBeforeTestingAnyEnergy) {
    struct Case {
        Result<PyValue> got;
        const char* want;
    } cases[] = {
        {compute_invariant_mass(direct_run(), f(-1), vec({1, 2}), f(1), vec({0, 0, 0})), "Value: p1 needs three components"},
        {compute_invariant_mass(direct_run(), f(5), vec({0, 0, 0, 0}), f(1), vec({1})), "Value: p1 needs three components"},
        {compute_invariant_mass(direct_run(), f(-1), vec({0, 0, 0}), f(1), vec({})), "Value: p2 needs three components"},
        {compute_invariant_mass(direct_run(), f(-1), vec({0, 0, 0}), f(-1), vec({0, 0, 0})),
         "Value: particle 1 needs E >= |p| (a real, non-negative mass)"},
        // Integers are read as floats.
        {compute_invariant_mass(direct_run(), f(10), make_list({PyValue::integer(0), PyValue::integer(0), PyValue::integer(6)}),
                                f(5), vec({0, 0, 3})),
         "{'M': 12.0, 'P': 9.0, 'beta_cm': 0.6, 'gamma_cm': 1.25}"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want);
}

TEST(TwoBodyDecay, EndsOfTheDoubleRange) {
    // Below about 1.25e-81 MeV the product under the root underflows to 0 though no factor is 0: the
    // momentum comes from the roots of the factors as well, M/2 for two massless products.
    EXPECT_EQ(outcome_text(compute_two_body_decay(direct_run(), f(1e-81), f(0), f(0), str("MeV"))),
              "{'Q_MeV': 1e-81, 'p_MeV': 5e-82, 'E1_MeV': 5e-82, 'E2_MeV': 5e-82, 'K1_MeV': 5e-82, 'K2_MeV': 5e-82}");
    const Json reply = model_test::reply_to(R"({"key":"two_body_decay","inputs":{"M":1e-81,"m1":0,"m2":0}})");
    EXPECT_EQ(model_test::text_of(reply, "outcome"), "SOLVED");
    // Above about 1.16e77 MeV the same product overflows; the momentum comes from its roots, M/2 for two
    // massless products.
    EXPECT_EQ(outcome_text(compute_two_body_decay(direct_run(), f(1e78), f(0), f(0), str("MeV"))),
              "{'Q_MeV': 1e+78, 'p_MeV': 5e+77, 'E1_MeV': 5e+77, 'E2_MeV': 5e+77, 'K1_MeV': 5e+77, 'K2_MeV': 5e+77}");
}

// Only the chained range test of the dating fraction refuses a NaN; every plain test lets it through.
TEST(DecayProcedures, NaNPassesEveryPlainTest) {
    const char* const kDating = "Value: the remaining fraction must lie in (0, 1] and the half-life must be positive";
    struct Case {
        Result<PyValue> got;
        const char* want;
    } cases[] = {
        {compute_radioactive_dating_age(direct_run(), f(NAN), f(5730)), kDating},
        {compute_radioactive_dating_age(direct_run(), f(0.5), f(NAN)), "{'t': nan, 'half_lives': nan, 'decay_constant': nan}"},
        {compute_radioactive_decay_law(direct_run(), f(10), f(1000), f(NAN)),
         "{'N': nan, 'fraction': nan, 'decay_constant': 0.069314718056, 'mean_life': 14.4269504089, "
         "'A0': 69.314718056, 'A': nan, 'half_lives': nan}"},
        {compute_particle_decay_length(direct_run(), str("mu-"), f(NAN)),
         "{'gamma': nan, 'beta': nan, 'beta_gamma': nan, 'lifetime_lab': nan, 'mean_decay_length': nan, "
         "'proper_lifetime': 2.1969811749e-06, 'mass_MeV': 105.6583755}"},
        {compute_nuclear_reaction_threshold(direct_run(), f(NAN), f(14), f(3), f(1)),
         "{'Q_MeV': nan, 'K_threshold_MeV': nan, 'endothermic': 'no'}"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want);
}

// The choices of the engine are exactly the tables' keys; a name from elsewhere is a look-up error,
// answered as an internal one, after the momentum or time has been tested.
TEST(DecayProcedures, NamesOutsideTheTablesAreLookUpErrors) {
    EXPECT_EQ(outcome_text(compute_particle_decay_length(direct_run(), str("quark"), f(10))), "Key: 'quark'");
    EXPECT_EQ(outcome_text(compute_particle_decay_length(direct_run(), str("MU-"), f(1))), "Key: 'MU-'");
    EXPECT_EQ(outcome_text(compute_particle_decay_length(direct_run(), str("quark"), f(-1))),
              "Value: the momentum must be non-negative");
    EXPECT_EQ(outcome_text(compute_nuclide_decay(direct_run(), str("Xx-999"), f(1))), "Key: 'Xx-999'");
    EXPECT_EQ(outcome_text(compute_nuclide_decay(direct_run(), str("Xx-999"), f(-1))),
              "Value: the elapsed time must be non-negative");
}

}  // namespace

}  // namespace nuclear_particle_calls_test
