// Questions read by the parts of their sentences, asked of the model's own package: a verb of a
// capability's noun, a word that links a value to its owner, a statement that asks nothing, a phrase that
// asks a kind, and two values of two things that a result takes in either order. Expected values are
// the closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"

namespace ask_verbs_kinds_and_owners_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

constexpr double kC = 299792458.0;

std::string text_of(const Json& reply, std::string_view key) {
    const Json* member = reply.find(key);
    return member != nullptr && member->is_string() ? member->text() : std::string();
}

// The computed value of an output, in its unit; none where the reply computed nothing.
std::optional<double> answered(const Json& reply, std::string_view symbol) {
    const Json* answer = reply.find("answer");
    const Json* values = answer != nullptr ? answer->find("values") : nullptr;
    if (values == nullptr || !values->is_array()) return std::nullopt;
    for (const Json& out : values->items())
        if (out.is_array() && out.items().size() >= 2 && out.items()[0].text() == symbol)
            return std::strtod(out.items()[1].text().c_str(), nullptr);
    return std::nullopt;
}

std::map<std::string, std::string> placed(const Json& reply) {
    std::map<std::string, std::string> out;
    if (const Json* inputs = reply.find("inputs"); inputs != nullptr && inputs->is_object())
        for (const auto& m : inputs->members()) out[m.key] = m.value.is_string() ? m.value.text() : write_json(m.value);
    return out;
}

double added(double u, double v) { return (u + v) / (1.0 + u * v); }

struct Solved {
    std::string_view question;
    std::string_view capability;
    std::string_view target;
    double value;  // in the output's unit
    std::map<std::string, std::string> inputs;
};

void expect_solved(const Solved& row) {
    SCOPED_TRACE(std::string(row.question));
    const Json reply = ask_in_words(registry(), row.question);
    EXPECT_EQ(text_of(reply, "capability"), row.capability) << write_json(reply);
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << write_json(reply);
    EXPECT_EQ(text_of(reply, "target"), row.target);
    const std::optional<double> value = answered(reply, row.target);
    ASSERT_TRUE(value.has_value()) << write_json(reply);
    EXPECT_NEAR(*value, row.value, 1e-11 * std::abs(row.value));
    if (!row.inputs.empty()) {
        EXPECT_EQ(placed(reply), row.inputs);
    }
}

}  // namespace

// A verb whose noun names the capability ("add" of an addition) finds it and, asked alone, asks for its
// main result; so does any form of it in the asked clause.
TEST(VerbOfTheCapabilitysNoun, FindsItAndAsksForItsMainResult) {
    const std::vector<Solved> rows = {
        {"Add 0.3c and 0.3c relativistically.", "relativistic_velocity_addition", "u", added(0.3, 0.3) * kC,
         {{"u_prime", "0.3 c"}, {"v", "0.3 c"}}},
        {"Add 0.2c and 0.9c.", "relativistic_velocity_addition", "u", added(0.2, 0.9) * kC, {}},
        {"Add velocities of 1e8 m/s and 2e8 m/s relativistically.", "relativistic_velocity_addition", "u",
         (1e8 + 2e8) / (1.0 + 1e8 * 2e8 / (kC * kC)), {}},
        {"What speed results from adding 0.4c and 0.5c relativistically?", "relativistic_velocity_addition", "u",
         added(0.4, 0.5) * kC, {}},
        {"Combining 0.5c and 0.8c relativistically gives what speed?", "relativistic_velocity_addition", "u",
         added(0.5, 0.8) * kC, {}},
    };
    for (const Solved& row : rows) expect_solved(row);
}

// The word that links a value to the thing it qualifies ("moving at", "travelling at", "moving with"), and
// that thing, say whose the value is: no result of another capability, so no doubt keeps it open.
TEST(WordsLinkingAValueToItsOwner, SayWhoseTheValueIs) {
    const auto gamma = [](double beta) { return 1.0 / std::sqrt(1.0 - beta * beta); };
    const double b = 2e8 / kC;
    const std::vector<Solved> rows = {
        {"What is the Lorentz factor of a muon moving at 0.99c?", "lorentz_factor", "gamma", gamma(0.99), {{"v", "0.99 c"}}},
        {"What is the Lorentz factor of a proton travelling at 0.6c?", "lorentz_factor", "gamma", 1.25, {{"v", "0.6 c"}}},
        {"Find the Lorentz factor of an electron moving with 2e8 m/s.", "lorentz_factor", "gamma", gamma(b), {{"v", "2e8 m/s"}}},
    };
    for (const Solved& row : rows) expect_solved(row);
}

// The word that links two things each written with its values ("an alpha particle (Z1 = 2, ...) approaching
// gold (Z2 = 79, ...)", "colliding with", "fired at") says how the two stand: no result of its own, so no
// doubt keeps the barrier open.
TEST(WordsLinkingTwoThingsWithValues, SayHowTheyStand) {
    // V = Z1 Z2 alpha hbar c / (r0 (A1^(1/3) + A2^(1/3))), hbar c in MeV fm from the exact h, c and e.
    const double hbar_c = 6.62607015e-34 / (2 * 3.14159265358979323846) * kC / 1.602176634e-13 * 1e15;
    const auto barrier = [&](double z1, double a1, double z2, double a2, double r0) {
        return z1 * z2 * 0.0072973525643 * hbar_c / (r0 * (std::cbrt(a1) + std::cbrt(a2)));
    };
    const std::vector<Solved> rows = {
        {"Estimate the Coulomb barrier for an alpha particle (Z\u2081 = 2, A\u2081 = 4) approaching gold (Z\u2082 = 79, "
         "A\u2082 = 197), with r\u2080 = 1.2 fm.",
         "coulomb_barrier", "V_MeV", barrier(2, 4, 79, 197, 1.2),
         {{"Z1", "2.0"}, {"A1", "4.0"}, {"Z2", "79.0"}, {"A2", "197.0"}, {"r0", "1.2 fm"}}},
        {"Find the Coulomb barrier for a proton (Z1 = 1, A1 = 1) colliding with lead (Z2 = 82, A2 = 208), r0 = 1.2 fm.",
         "coulomb_barrier", "V_MeV", barrier(1, 1, 82, 208, 1.2), {}},
        {"What is the Coulomb barrier for a deuteron (Z1=1, A1=2) fired at carbon (Z2=6, A2=12) with r0 = 1.2 fm, in MeV?",
         "coulomb_barrier", "V_MeV", barrier(1, 2, 6, 12, 1.2), {}},
    };
    for (const Solved& row : rows) expect_solved(row);
}

// A statement that asks for nothing is read for the capability's main result, whatever output its words
// recall ("measured along z" of the mean spin along an axis).
TEST(AStatementThatAsksNothing, IsReadForTheMainResult) {
    for (std::string_view question : {"A spin-1/2 particle is measured along z after being prepared along x.",
                                      "A spin-1/2 particle prepared along x is measured along z."}) {
        SCOPED_TRACE(std::string(question));
        const Json reply = ask_in_words(registry(), question);
        EXPECT_EQ(text_of(reply, "capability"), "spin_half_measurement") << write_json(reply);
        EXPECT_EQ(text_of(reply, "target"), "P_up") << write_json(reply);
        EXPECT_NE(text_of(reply, "outcome"), "SOLVED");
    }
    // Asked, the same words still choose the output they name.
    const Json asked = ask_in_words(registry(), "A spin-1/2 particle is prepared along x. What is the mean spin along z?");
    EXPECT_EQ(text_of(asked, "target"), "expectation") << write_json(asked);
}

// "How fast" and "how far" ask one kind: the capability's one output of that kind is the result asked,
// in the ratio asked where the question asks for one ("as a fraction of c"), whatever verb ends the phrase.
TEST(APhraseThatAsksOneKind, ReadsTheOneOutputOfThatKind) {
    const auto beta_of_kinetic = [](double kinetic_mev, double rest_mev) {
        const double g = 1.0 + kinetic_mev / rest_mev;
        return std::sqrt(1.0 - 1.0 / (g * g));
    };
    const double electron_mev = 0.51099895069;
    const std::vector<Solved> rows = {
        {"How fast is an electron with kinetic energy 2 MeV?", "relativistic_speed_from_kinetic_energy", "v",
         beta_of_kinetic(2.0, electron_mev) * kC, {}},
        {"How fast is an electron with kinetic energy 2 MeV, as a fraction of c?", "relativistic_speed_from_kinetic_energy",
         "beta", beta_of_kinetic(2.0, electron_mev), {}},
        // The verb the phrase ends on completes it; it names no thing asked.
        {"How fast is an electron with 1 keV of kinetic energy moving?", "relativistic_speed_from_kinetic_energy", "v",
         beta_of_kinetic(1e-3, electron_mev) * kC, {}},
        {"How fast is a proton with 2 MeV of kinetic energy travelling?", "relativistic_speed_from_kinetic_energy", "v",
         beta_of_kinetic(2.0, 938.27208943) * kC, {}},
        {"How fast is an electron with a kinetic energy of 10 keV moving", "relativistic_speed_from_kinetic_energy", "v",
         beta_of_kinetic(1e-2, electron_mev) * kC, {}},
    };
    for (const Solved& row : rows) expect_solved(row);
    // "How long" asks a time or a length: no one output is read from it alone.
    const Json reply = ask_in_words(registry(), "How long does light take to cross 1.5e11 m?");
    EXPECT_NE(text_of(reply, "target"), "lambda_threshold") << write_json(reply);
}

// Two speeds, each of a thing of its own, the asked clause naming one of them: the asked thing's speed
// is the object's in the moving frame, the other the frame's. Where the asked clause names both things
// (one asked relative to the other), the result is their difference, which the addition does not give:
// both stay open.
TEST(TwoValuesOfTwoThings, AreThePairTheResultTakesInEitherOrder) {
    const std::vector<Solved> rows = {
        {"A rocket moving at 0.9c fires a probe at 0.5c relative to itself. How fast is the probe relative to Earth?",
         "relativistic_velocity_addition", "u", added(0.5, 0.9) * kC, {{"u_prime", "0.5 c"}, {"v", "0.9 c"}}},
        {"A rocket moves at 0.9c and fires a probe at 0.5c relative to itself. How fast is the probe relative to Earth?",
         "relativistic_velocity_addition", "u", added(0.5, 0.9) * kC, {{"u_prime", "0.5 c"}, {"v", "0.9 c"}}},
        {"A spaceship travelling at 0.6c launches a probe forward at 0.7c relative to itself. How fast is the probe "
         "relative to Earth?",
         "relativistic_velocity_addition", "u", added(0.7, 0.6) * kC, {{"u_prime", "0.7 c"}, {"v", "0.6 c"}}},
    };
    for (const Solved& row : rows) expect_solved(row);
    for (std::string_view question :
         {"A probe moves at 0.95c and a ship at 0.9c, both relative to Earth. How fast is the probe relative to the ship?",
          "A ship moves at 0.6c and a probe at 0.8c relative to Earth. What is the speed of the probe relative to the ship?"}) {
        SCOPED_TRACE(std::string(question));
        const Json reply = ask_in_words(registry(), question);
        EXPECT_NE(text_of(reply, "outcome"), "SOLVED") << write_json(reply);
        EXPECT_TRUE(placed(reply).empty()) << write_json(reply);
    }
}

}  // namespace ask_verbs_kinds_and_owners_package_test
