// The hydrogen-atom procedures called directly, with values the engine's bounds would never let through,
// and the topic cells they read.
#include <thread>

#include "../test_support.h"
#include "procedures/hydrogen.h"
#include "procedures/lande.h"
#include "procedures/procedures.h"

namespace hydrogen_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::outcome_text;

namespace {

TEST(HydrogenProcedures, RefuseOutOfRangeValuesInTheirOrder) {
    struct Case {
        Result<PyValue> got;
        const char* want;
        const char* why;
    } cases[] = {
        {compute_bohr_energy_level(direct_run(), i(0), i(0)), "Value: Z must be a positive whole number", "Z before n"},
        {compute_bohr_energy_level(direct_run(), i(1), i(0)), "Value: n must be a positive whole number", ""},
        {compute_bohr_energy_level(direct_run(), i(-3), i(2)), "Value: Z must be a positive whole number", "negative"},
        {compute_hydrogen_transition(direct_run(), i(0), i(1), i(0)), "Value: Z must be a positive whole number", "Z first"},
        {compute_hydrogen_transition(direct_run(), i(1), i(1), i(0)), "Value: n_lower must be a positive whole number",
         "n_lower before the order of the levels"},
        {compute_hydrogen_transition(direct_run(), i(1), i(0), i(1)),
         "Value: the upper level must lie above the lower level (n_upper > n_lower)", "n_upper has no test of its own"},
        {compute_hydrogen_transition_reduced_mass(direct_run(), i(0), i(0), i(0), f(0.0)), "Value: the nuclear mass must be positive",
         "the mass before every level test"},
        {compute_hydrogen_transition_reduced_mass(direct_run(), i(0), i(3), i(2), f(1.0)), "Value: Z must be a positive whole number",
         ""},
        {compute_hydrogen_transition_reduced_mass(direct_run(), i(0), i(3), i(2), f(1e-300)), "Value: Z must be a positive whole number",
         "a mass whose kilograms underflow is no refusal: the levels are tested"},
        {compute_moseley_k_alpha(direct_run(), i(1)),
         "Value: Moseley's law needs Z >= 2 (one electron left in the K shell screens the nucleus)", ""},
        {compute_moseley_k_alpha(direct_run(), i(-5)),
         "Value: Moseley's law needs Z >= 2 (one electron left in the K shell screens the nucleus)", ""},
        {compute_hydrogen_radial_expectations(direct_run(), i(0), i(0), i(0)), "Value: n must be a positive whole number", "n first"},
        {compute_hydrogen_radial_expectations(direct_run(), i(1), i(0), i(0)), "Value: Z must be a positive whole number", "then Z"},
        {compute_hydrogen_radial_expectations(direct_run(), i(3), i(-1), i(1)),
         "Value: the orbital quantum number must satisfy 0 <= l <= n - 1", "l negative"},
        {compute_hydrogen_radial_expectations(direct_run(), i(3), i(3), i(1)),
         "Value: the orbital quantum number must satisfy 0 <= l <= n - 1", "l = n"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;
}

TEST(HydrogenProcedures, SeriesNamesBeyondSixNameTheLevel) {
    const auto r = compute_hydrogen_transition(direct_run(), i(1), i(1000), i(999));
    ASSERT_TRUE(r);
    EXPECT_EQ(outcome_text(get_item(*r, str("series"))), "'ending at n = 999'");
    // The Dict built once per thread is the one every call reads.
    EXPECT_EQ(get_series_names()->cell(), get_series_names()->cell());
    EXPECT_EQ(outcome_text(get_series_names()),
              "{1: 'Lyman', 2: 'Balmer', 3: 'Paschen', 4: 'Brackett', 5: 'Pfund', 6: 'Humphreys'}");
}

TEST(HydrogenProcedures, TopicCellsHoldTheirConstantsInEveryThread) {
    auto read = [] {
        return outcome_text(const_u_kg()) + " " + outcome_text(const_bohr_magneton()) + " " +
               outcome_text(get_series_names());
    };
    const std::string here = read();
    EXPECT_EQ(here.substr(0, here.find(" {")), "1.66053906892e-27 9.2740100657e-24");
    std::string there;
    std::thread([&] { there = read(); }).join();
    EXPECT_EQ(there, here);
}

}  // namespace

}  // namespace hydrogen_test
