// Whose value a value is, asked of the model's own package: a named particle's mass or a case's value is
// taken where the name heads or qualifies the phrase of what the question is about, whatever verb follows
// it, and never where it is compared, distanced, denied or another party of an event; a value written of
// another particle than the one asked about is not that one's. The questions of our own wording, each
// with what it must and must not place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/find/ask_index.h"
#include "ask/reading/ask_reading.h"
#include "ask/reply/ask_entry.h"
#include "ask_replies.h"
#include "engine/json.h"
#include "lib.h"

namespace ask_whose_value_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }
const std::vector<NamedParticle>& particles() { return search_index_for_model(registry())->particles; }

const ProcedureSpec& capability(std::string_view key) {
    return *std::ranges::find(registry().procedures, std::string(key), &ProcedureSpec::key);
}

std::string name_of(const NamedParticle& p) {
    std::string name;
    for (const std::string& w : p.names.front()) name += (name.empty() ? "" : " ") + w;
    return name;
}

std::string with_article(std::string_view words) {
    const bool vowel = std::string_view("aeiou").find(words.front()) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(words);
}

const ComputeInput* placed(const AskCandidate& c, std::string_view symbol) {
    const auto it = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    return it == c.inputs.end() ? nullptr : &*it;
}

std::string placed_text(const AskCandidate& c, std::string_view symbol) {
    const ComputeInput* in = placed(c, symbol);
    return in == nullptr ? "(open)" : value_as_text(in->value);
}

bool doubt_with(const AskCandidate& c, std::string_view words) {
    return std::ranges::any_of(c.doubts, [&](const std::string& d) { return d.find(words) != std::string::npos; });
}

// A member of the reply's request inputs as its text, "(open)" where it is not placed.
std::string reply_input(const Json& reply, std::string_view symbol) {
    const Json* request = reply.find("request");
    const Json* inputs = request != nullptr ? request->find("inputs") : nullptr;
    const Json* v = inputs != nullptr ? inputs->find(symbol) : nullptr;
    if (v == nullptr) return "(open)";
    return v->is_string() ? v->text() : write_json(*v);
}

}  // namespace

// The questions the reader took a value for that its words do not give, and those it left open that
// they do give, each asked whole: the capability read, the inputs placed and left open, whether it is
// answered and, where its words do not give a value, the doubt that quotes them.
TEST(WhoseValue, TheQuestionsAsWritten) {
    const struct Row {
        std::string_view question, key;
        std::vector<std::pair<std::string_view, std::string_view>> inputs;  // "(open)" for an input left open
        bool solved;
        std::string_view doubt;  // in the message, where the words do not give a value
        std::string_view why;
    } rows[] = {
        {"A particle twice as heavy as a proton moves at 1e5 m/s. What is its de Broglie wavelength?",
         "de_broglie_wavelength_mv", {{"m", "(open)"}, {"v", "1e5 m/s"}}, false,
         "'twice as heavy as a proton' does not say m is the proton mass", "a comparison gives no mass"},
        {"The plate is far from being a blackbody: area 1 m^2, 500 K. Radiated power?", "stefan_boltzmann",
         {{"emissivity", "(open)"}}, false, "'far from being a blackbody' does not say the emissivity is 1",
         "a distance gives no case"},
        {"A particle moving at 3e5 m/s collides with a proton. What is the de Broglie wavelength of the particle?",
         "de_broglie_wavelength_mv", {{"m", "(open)"}, {"v", "3e5 m/s"}}, false,
         "'collides with a proton' does not say m is the proton mass", "another party of an event"},
        {"An electron at rest is struck by a neutron moving at 2200 m/s. What is the de Broglie wavelength of the "
         "electron?",
         "de_broglie_wavelength_mv", {{"m", "9.1093837139e-31 kg"}, {"v", "(open)"}}, false,
         "2200 m/s is said of 'a neutron', not of what the question asks about", "the neutron's speed is not the electron's"},
        {"What is the power radiated by a blackbody of area 1 m^2 at 1000 K?", "stefan_boltzmann",
         {{"emissivity", "1.0"}, {"A", "1 m^2"}, {"T", "1000 K"}}, true, "", "what radiates is the blackbody"},
        {"Using an electron moving at 1e6 m/s, what is the de Broglie wavelength?", "de_broglie_wavelength_mv",
         {{"m", "9.1093837139e-31 kg"}, {"v", "1e6 m/s"}}, true, "", "the object of an opening verb"},
        {"An electron trapped in a 1 nm box is in its ground state. What is its energy?", "infinite_well_levels",
         {{"m", "9.1093837139e-31 kg"}, {"L", "1 nm"}}, true, "", "a verb after the subject is no condition"},
        {"An electron held in a 1 nm box is in its ground state. What is its energy?", "infinite_well_levels",
         {{"m", "9.1093837139e-31 kg"}}, true, "", "held in"},
        {"An electron bound in a 1 nm box is in its ground state. What is its energy?", "infinite_well_levels",
         {{"m", "9.1093837139e-31 kg"}}, true, "", "bound in"},
        {"An electron struck by a photon moves at 1e6 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv",
         {{"m", "9.1093837139e-31 kg"}, {"v", "1e6 m/s"}}, true, "", "struck by a photon: the electron is what moves"},
        {"Problem 4 - a proton moving at 2e7 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv",
         {{"m", "1.67262192595e-27 kg"}, {"v", "2e7 m/s"}}, true, "", "after a heading (its number is no value)"},
        {"5 TeV protons: what is their speed?", "relativistic_speed_from_kinetic_energy",
         {{"m", "1.67262192595e-27 kg"}}, false, "", "an energy before the particle"},
        {"Thermal neutrons at 300 K: what is their de Broglie wavelength?", "thermal_de_broglie_wavelength",
         {{"m", "1.67492750056e-27 kg"}, {"T", "300 K"}}, true, "", "a quality before particles in the plural"},
        {"Slow neutrons at 300 K: what is their thermal de Broglie wavelength?", "thermal_de_broglie_wavelength",
         {{"m", "1.67492750056e-27 kg"}}, true, "", "another quality opening the sentence"},
        {"What is the thermal de Broglie wavelength of thermal electrons at 20 K?", "thermal_de_broglie_wavelength",
         {{"m", "9.1093837139e-31 kg"}, {"T", "20 K"}}, true, "", "a quality before particles named after the asked"},
        {"Thermal photons at 300 K: what is the mean occupation of a mode of energy 0.05 eV?", "bose_einstein_occupation",
         {{"mu", "0.0 J"}, {"T", "300 K"}, {"E", "0.05 eV"}}, true, "", "a quality before the case"},
        {"Thermal phonons at 300 K: what is the mean occupation of a mode of energy 0.05 eV?", "bose_einstein_occupation",
         {{"mu", "0.0 J"}}, true, "", "thermal phonons"},
        {"A gas of photons at 300 K: what is the mean occupation of a mode of energy 0.05 eV?", "bose_einstein_occupation",
         {{"mu", "0.0 J"}}, true, "", "a gathering of the case"},
        {"A two-level atom sits exactly on resonance with Omega = 4e6 rad/s. What is the excited-state probability after "
         "t = 0.3 us?",
         "rabi_oscillation", {{"Delta", "0.0 rad/s"}}, true, "", "a state with an adverb"},
        {"A two-level atom is tuned exactly to resonance with Omega = 4e6 rad/s. What is the excited-state probability "
         "after t = 0.3 us?",
         "rabi_oscillation", {{"Delta", "0.0 rad/s"}}, true, "", "tuned to resonance"},
        {"A two-level atom driven right on resonance with Omega = 4e6 rad/s. What is the excited-state probability after "
         "t = 0.3 us?",
         "rabi_oscillation", {{"Delta", "0.0 rad/s"}}, true, "", "right on resonance"},
        {"What is the energy of level n = 2 of a neutron in an infinite square well of width 1 nm?", "infinite_well_levels",
         {{"m", "1.67492750056e-27 kg"}, {"L", "1 nm"}}, true, "", "what a level is of"},
        {"A proton beam of 7 TeV hits protons at rest. What is the centre-of-mass energy?", "fixed_target_cm_energy",
         {{"m1", "0.93827208943"}, {"m2", "0.93827208943"}, {"E1", "7000.0"}}, true, "", "the beam's energy is no mass"},
        {"What power does a blackbody sphere of area 2 m^2 radiate at 800 K?", "stefan_boltzmann",
         {{"emissivity", "1.0"}}, true, "", "the case before its shape"},
        {"A gas made of protons and electrons is at 300 K. What is the thermal de Broglie wavelength?",
         "thermal_de_broglie_wavelength", {{"m", "(open)"}}, false, "'made of protons' does not say m is the proton mass",
         "what it is made of is another party"},
        {"Evaluate <1 1; 1/2 -1/2|3/2 1/2> with l = 1, m_l = 0, s = 1/2, m_s = 1/2", "clebsch_gordan",
         {{"m1", "1.0"}, {"m2", "-1/2"}}, false, "m1 is given twice, as 1.0 and as 0.0",
         "a projection written twice that disagrees is no silent replacement"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.question) + " (" + std::string(row.why) + ")");
        const Json reply = ask_in_words(registry(), row.question);
        EXPECT_EQ(text_member(reply, "capability"), row.key);
        for (const auto& [symbol, value] : row.inputs) EXPECT_EQ(reply_input(reply, symbol), value) << symbol;
        EXPECT_EQ(text_member(reply, "outcome") == "SOLVED", row.solved) << text_member(reply, "message");
        if (!row.doubt.empty()) {
            EXPECT_NE(text_member(reply, "message").find(row.doubt), std::string::npos) << text_member(reply, "message");
        }
    }
}

// Every particle, compared by what it weighs in each way a question says it ("N times as heavy as", "half as
// heavy as", "almost as heavy as", "nearly as massive as") with a particle of no name: no mass is taken, and
// a doubt quotes the words.
TEST(WhoseValue, AParticleComparedGivesNoMass) {
    const ProcedureSpec& p = capability("de_broglie_wavelength_mv");
    for (const NamedParticle& particle : particles()) {
        const std::string a = with_article(name_of(particle));
        for (const std::string& compared : {"ten times as heavy as " + a, "half as heavy as " + a, "almost as heavy as " + a,
                                            "nearly as massive as " + a, "twice as heavy as " + a, "heavier than " + a}) {
            const std::string question = "A particle " + compared + " moves at 1e5 m/s. What is its de Broglie wavelength?";
            SCOPED_TRACE(question);
            const AskCandidate read = read_in_model(p, question);
            EXPECT_EQ(placed(read, "m"), nullptr);
            EXPECT_TRUE(read.implied.empty());
            EXPECT_TRUE(doubt_with(read, compared)) << testing::PrintToString(read.doubts);
            EXPECT_EQ(placed_text(read, "v"), "1e5 m/s");
        }
    }
}

// Every particle over every capability of one particle's mass, named in a sentence with a subject of no
// name: said to be that subject (being, treated or modelled as, behaving as), as the subject of any verb,
// after a heading or in a sentence of its own, the particle gives its mass; another party of an event with
// the subject, compared with it or denied, it gives none, and a doubt quotes its words.
TEST(WhoseValue, APredicateSaysWhoseMassTheParticleGives) {
    const std::vector<MassCapability> found = particle_mass_capabilities();
    EXPECT_GE(found.size(), 10u);
    for (const auto& [capability, mass, others] : found) {
        const ProcedureSpec& p = *capability;
        const std::string head = p.name + ". ";
        for (const NamedParticle& particle : particles()) {
            const std::string n = name_of(particle), a = with_article(n);
            const std::string giving[] = {
                "The particle is " + a + ": " + others + ".",
                "Treat the particle as " + a + ", " + others + ".",
                "The particle behaves as " + a + "; " + others + ".",
                "The particle is modelled as " + a + ", " + others + ".",
                a + " trapped there, " + others + ".",
                a + " held still, " + others + ".",
                "Problem 4 - " + a + ", " + others + ".",
                "Here is a setting. " + n + "s only, " + others + ".",
            };
            for (std::string question : giving) {
                // Each sentence opens with a capital, as a question writes it.
                question[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(question[0])));
                question = head + question;
                SCOPED_TRACE(p.key + ": " + question);
                const AskCandidate read = read_in_model(p, question);
                EXPECT_NE(placed(read, mass->symbol), nullptr) << testing::PrintToString(read.doubts);
                EXPECT_TRUE(std::ranges::any_of(read.implied, [&](const std::string& t) {
                    return t.starts_with(mass->symbol + ": " + particle.mass_name);
                })) << testing::PrintToString(read.implied);
            }
            const std::string withheld[] = {
                "A particle collides with " + a,    "A particle is struck by " + a,   "A particle scatters off " + a,
                "A particle is produced by " + a,   "A particle is made of " + n + "s", "A particle resembles " + a,
                "A particle differs from " + a,     "A particle is close to being " + a, "A particle is not " + a,
                "A particle unlike " + a + " moves",
            };
            for (const std::string& words : withheld) {
                const std::string question = head + words + ", " + others + ".";
                SCOPED_TRACE(p.key + ": " + question);
                const AskCandidate read = read_in_model(p, question);
                EXPECT_EQ(placed(read, mass->symbol), nullptr);
                EXPECT_TRUE(read.implied.empty()) << testing::PrintToString(read.implied);
                EXPECT_TRUE(doubt_with(read, "does not say " + mass->symbol + " is " + particle.mass_name))
                    << testing::PrintToString(read.doubts);
            }
        }
    }
}

// Two particles in an event, the question asking of one of them: the speed written after the particle
// asked about is its own, the one written after the other party is not, and stays open with a doubt; the
// mass is the one asked about.
TEST(WhoseValue, AValueIsTheThingsItIsWrittenAfter) {
    const ProcedureSpec& p = capability("de_broglie_wavelength_mv");
    for (const NamedParticle& asked : particles())
        for (const NamedParticle& other : particles()) {
            if (&asked == &other || asked.names.front() == other.names.front()) continue;
            const std::string a = name_of(asked), b = name_of(other);
            const std::string ask = ". What is the de Broglie wavelength of the " + a + "?";
            std::string own = with_article(a) + " moving at 2200 m/s strikes " + with_article(b) + " at rest" + ask;
            std::string theirs = with_article(a) + " at rest is struck by " + with_article(b) + " moving at 2200 m/s" + ask;
            own[0] = static_cast<char>(own[0] - 'a' + 'A');
            theirs[0] = static_cast<char>(theirs[0] - 'a' + 'A');
            {
                SCOPED_TRACE(own);
                const AskCandidate read = read_in_model(p, own);
                EXPECT_EQ(placed_text(read, "v"), "2200 m/s");
                EXPECT_EQ(placed_text(read, "m"), asked.kg + " kg") << testing::PrintToString(read.doubts);
            }
            {
                SCOPED_TRACE(theirs);
                const AskCandidate read = read_in_model(p, theirs);
                EXPECT_EQ(placed(read, "v"), nullptr);
                EXPECT_EQ(placed_text(read, "m"), asked.kg + " kg") << testing::PrintToString(read.doubts);
                EXPECT_TRUE(doubt_with(read, "2200 m/s is said of '" + with_article(b) + "'")) << testing::PrintToString(read.doubts);
                EXPECT_FALSE(read.complete());
            }
        }
}

}  // namespace ask_whose_value_package_test
