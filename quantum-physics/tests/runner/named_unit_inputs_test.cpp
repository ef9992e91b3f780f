// Plain-number inputs whose meaning names the unit their number is in (a mass in u, an energy in GeV, a
// mass in GeV/c^2): given with that unit, or with it less its power of c, as the form sends what is
// typed, they compute as the plain number does; given with another unit, the refusal names the unit to
// drop, and a power of ten away it gives the number to write.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/lib.h"
#include "lib.h"

namespace runner_named_unit_inputs_test {

using namespace vorn;

namespace {

std::string compute(const std::string& request) { return compute_json(quantum_physics::model_registry(), request); }

std::string request(const char* key, const std::string& inputs) {
    return std::string(R"({"key":")") + key + R"(","inputs":)" + inputs + "}";
}

TEST(NamedUnitInputs, TheNamedUnitComputesAsThePlainNumber) {
    const struct {
        const char* key;
        const char* with_units;
        const char* plain;
        const char* why;
    } rows[] = {
        {"nuclear_reaction_threshold",
         R"({"m_a":"4.002603 u","m_X":"14.003074 u","m_Y":"16.999131 u","m_b":"1.007825 u"})",
         R"({"m_a":"4.002603","m_X":"14.003074","m_Y":"16.999131","m_b":"1.007825"})", "masses in u"},
        {"nuclear_reaction_threshold",
         R"({"m_a":"4.002603 amu","m_X":"14.003074 Da","m_Y":"16.999131","m_b":"1.007825 u"})",
         R"({"m_a":"4.002603","m_X":"14.003074","m_Y":"16.999131","m_b":"1.007825"})",
         "the atomic mass unit by its other names, beside a plain number"},
        {"fixed_target_cm_energy", R"({"m1":"0.938 GeV","E1":"100 GeV","m2":"0.938 GeV/c^2"})",
         R"({"m1":"0.938","E1":"100","m2":"0.938"})", "a mass in GeV, c being 1, and in GeV/c^2"},
        {"hydrogen_transition_reduced_mass", R"({"Z":1,"n_upper":3,"n_lower":2,"M_u":"1.007276 u"})",
         R"({"Z":1,"n_upper":3,"n_lower":2,"M_u":"1.007276"})", "the nucleus's mass in u"},
        {"particle_decay_length", R"({"particle":"K_S0","p":"10 GeV/c"})", R"({"particle":"K_S0","p":"10"})",
         "a momentum in GeV/c"},
        {"particle_decay_length", R"({"particle":"K_S0","p":"10 GeV"})", R"({"particle":"K_S0","p":"10"})",
         "and in GeV"},
        {"fixed_target_cm_energy", R"j({"m1":"0.938272 GeV/c²","E1":"100 GeV","m2":"0.938272 GeV/(c^2)"})j",
         R"({"m1":"0.938272","E1":"100","m2":"0.938272"})", "GeV/c^2 with a superscript two, and with brackets"},
        {"invariant_mass", R"({"E1":"10 GeV","p1":"3, 0, 4 GeV/c","E2":"10 GeV","p2":"[0, 0, 5] GeV"})",
         R"({"E1":"10","p1":"3, 0, 4","E2":"10","p2":"0, 0, 5"})",
         "a list in the unit its meaning names, and without its power of c"},
    };
    for (const auto& r : rows) {
        const std::string plain = compute(request(r.key, r.plain));
        ASSERT_NE(plain.find(R"("outcome":"SOLVED")"), std::string::npos) << plain;
        EXPECT_EQ(compute(request(r.key, r.with_units)), plain) << r.why;
    }
}

TEST(NamedUnitInputs, AnotherUnitIsRefusedWithTheUnitToDrop) {
    const struct {
        const char* key;
        const char* inputs;
        const char* message;
        const char* why;
    } rows[] = {
        {"fixed_target_cm_energy", R"({"m1":"938 MeV","E1":"100","m2":"0.938"})",
         "m1='938 MeV' is not a number in GeV/c^2: drop 'MeV' and write m1 in GeV/c^2 (0.938).",
         "a power of ten away: the number to write"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"100000 MeV","m2":"0.938"})",
         "E1='100000 MeV' is not a number in GeV: drop 'MeV' and write E1 in GeV (100).", "an energy in MeV"},
        {"fixed_target_cm_energy", R"({"m1":"1.67e-27 kg","E1":"100","m2":"0.938"})",
         "m1='1.67e-27 kg' is not a number in GeV/c^2: drop 'kg' and write m1 in GeV/c^2.", "a mass in kilograms"},
        {"nuclear_reaction_threshold", R"({"m_a":"3727.38 MeV/c^2","m_X":"14","m_Y":"17","m_b":"1"})",
         "m_a='3727.38 MeV/c^2' is not a number in u: drop 'MeV/c^2' and write m_a in u.", "a mass in MeV/c^2 for u"},
        {"nuclear_reaction_threshold", R"({"m_a":"4.002603 uu","m_X":"14","m_Y":"17","m_b":"1"})",
         "m_a='4.002603 uu' is not a number in u: drop 'uu' and write m_a in u.", "the unit typed twice"},
        {"fixed_target_cm_energy", R"({"m1":"0.938 m","E1":"100","m2":"0.938"})",
         "m1='0.938 m' is not a number in GeV/c^2: drop 'm' and write m1 in GeV/c^2.", "a unit of another kind"},
        // The number the advice would name is one the form reads; where none is, the size says why.
        {"fixed_target_cm_energy", R"({"m1":"1e-305 MeV","E1":"100","m2":"0.938"})",
         "m1: '1e-305 MeV' is about 1e-308 GeV/c^2, below 2.2e-308 GeV/c^2, too small for these numbers: give a "
         "larger m1.",
         "a thousandth of a number just above the normal doubles is below them"},
        {"fixed_target_cm_energy", R"({"m1":"-1e-305 MeV","E1":"100","m2":"0.938"})",
         "m1: '-1e-305 MeV' is about -1e-308 GeV/c^2, above -2.2e-308 GeV/c^2, too small for these numbers: give a "
         "larger |m1|.",
         "and a negative one keeps its sign"},
        {"fixed_target_cm_energy", R"({"m1":"1e-400 MeV","E1":"100","m2":"0.938"})",
         "m1: '1e-400 MeV' is about 1e-403 GeV/c^2, below 2.2e-308 GeV/c^2, too small for these numbers: give a "
         "larger m1.",
         "a number whose own double is 0"},
        {"fixed_target_cm_energy", R"({"m1":"0.938","E1":"2.3e-305 MeV","m2":"0.938"})",
         "E1='2.3e-305 MeV' is not a number in GeV: drop 'MeV' and write E1 in GeV (2.3e-308).",
         "just above the smallest normal double, the number to write"},
        {"particle_decay_length", R"({"particle":"K_S0","p":"1e-305 MeV/c"})",
         "p: '1e-305 MeV/c' is about 1e-308 GeV/c, below 2.2e-308 GeV/c, too small for these numbers: give a "
         "larger p.",
         "a momentum in MeV/c"},
        {"fixed_target_cm_energy", R"({"m1":"2e308 MeV","E1":"100","m2":"0.938"})",
         "m1='2e308 MeV' is not a number in GeV/c^2: drop 'MeV' and write m1 in GeV/c^2 (2e305).",
         "a number beyond the doubles a power of ten away from one within them"},
        {"invariant_mass", R"({"E1":"10","p1":"3000, 0, -4000 MeV/c","E2":"10","p2":"0, 0, 5"})",
         "p1='3000, 0, -4000 MeV/c' is not a list in GeV/c: drop 'MeV/c' and write p1 in GeV/c (3, 0, -4).",
         "a list a power of ten away"},
        {"invariant_mass", R"({"E1":"10","p1":"-1e-310, 0.0216, -4.257","E2":"10","p2":"0, 0, 5"})",
         "p1: '-1e-310' is about -1e-310, above -2.2e-308, too small for these numbers: give a larger |component|, "
         "or 0.",
         "a negative component keeps its sign"},
    };
    for (const auto& r : rows) {
        const std::string reply = compute(request(r.key, r.inputs));
        EXPECT_NE(reply.find(R"("outcome":"INVALID_INPUT")"), std::string::npos) << r.why << ": " << reply;
        EXPECT_NE(reply.find(std::string(R"("message":")") + r.message + "\""), std::string::npos) << r.why << ": " << reply;
    }
}

// The list of the worked request in GeV/c answers M from M^2 = (E1 + E2)^2 - |p1 + p2|^2 = 20^2 - 3^2 - 9^2 =
// 310, exactly.
TEST(NamedUnitInputs, AListInItsUnitAnswersTheInvariantMass) {
    const std::string reply =
        compute(request("invariant_mass", R"({"E1":"10 GeV","p1":"3, 0, 4 GeV/c","E2":"10 GeV","p2":"0, 0, 5 GeV/c"})"));
    EXPECT_NE(reply.find(R"("value":17.6068168617,)"), std::string::npos) << "sqrt(310) = 17.60681686165...: " << reply;
}

// An input whose meaning names no unit keeps its refusal.
TEST(NamedUnitInputs, AnInputThatNamesNoUnitTakesNone) {
    const std::string reply = compute(request("two_body_decay", R"({"M":"139.57 MeV","m1":"105.66","m2":"0"})"));
    EXPECT_NE(reply.find("is not a number."), std::string::npos) << reply;
}

}  // namespace

}  // namespace runner_named_unit_inputs_test
