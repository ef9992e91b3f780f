// Values an input's meaning gives for a case the question names rather than writes ("chemical potential
// (0 for photons and phonons)" of "photons in a cavity"), in questions of our own wording, read on the
// capability each is of; every case of the model is read after its worked question in the givens tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"

namespace ask_named_cases_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

}  // namespace

// Questions in wordings of our own: what each names gives the value; what it writes wins; what it denies,
// or names beside another case, gives nothing.
TEST(NamedCasesOfTheModel, QuestionsThatNameTheirCases) {
    struct Row {
        const char* key;
        const char* question;
        const char* inputs;
        const char* why;
    } rows[] = {
        {"bose_einstein_occupation", "Photons of 1.5 eV fill a cavity at 4000 K. What is the mean occupation of one mode?",
         R"({"E":"1.5 eV","mu":"0.0 J","T":"4000 K"})", "photons alone name the case of photons and phonons"},
        {"bose_einstein_occupation", "How many photons of 1.5 eV occupy one mode of a cavity at 4000 K on average?",
         R"({"T":"4000 K"})", "photons counted are what is asked about, not the case"},
        {"bose_einstein_occupation", "What is the mean number of photons in a 1.5 eV mode at 4000 K?", R"({"T":"4000 K"})",
         "the number of photons"},
        {"bose_einstein_occupation", "What is the occupation number of a photon mode of 1.5 eV at 4000 K?",
         R"({"E":"1.5 eV","mu":"0.0 J","T":"4000 K"})", "a photon mode: the mode is counted, photons name the case"},
        {"bose_einstein_occupation", "Mean occupation of a phonon mode of 20 meV at 150 K?",
         R"({"E":"20 meV","mu":"0.0 J","T":"150 K"})", "a phonon alone, in the singular"},
        {"bose_einstein_occupation", "Bosons with mu = -0.01 eV: occupation of a 0.02 eV photon state at 300 K",
         R"({"E":"0.02 eV","mu":"-0.01 eV","T":"300 K"})", "a chemical potential written wins"},
        {"rabi_oscillation", "An atom driven at resonance with Omega = 2e6 rad/s for t = 0.5 us: excited probability?",
         R"({"Omega":"2e6 rad/s","Delta":"0.0 rad/s","t":"0.5 us"})", "on resonance, the detuning is 0"},
        {"rabi_oscillation", "An atom driven slightly off resonance with Omega = 2e6 rad/s for t = 0.5 us",
         R"({"Omega":"2e6 rad/s","t":"0.5 us"})", "off resonance, the detuning is not 0"},
        {"two_level_thermodynamics", "Two non-degenerate levels with a gap of 0.02 eV at 250 K: heat capacity?",
         R"({"dE":"0.02 eV","T":"250 K","g0":1,"g1":1})", "non-degenerate levels, each of degeneracy 1"},
        {"two_level_thermodynamics", "Two levels with a gap of 0.02 eV at 250 K, the lower non-degenerate, the upper doubly degenerate",
         R"({"dE":"0.02 eV","T":"250 K"})", "two cases named: which is which is left open"},
        {"two_level_thermodynamics", "Two-level system at 250 K, gap 0.02 eV, non-degenerate lower level, g1 = 4",
         R"({"dE":"0.02 eV","T":"250 K","g0":1,"g1":4.0})", "the degeneracy written wins, the other takes the case"},
        {"two_body_decay", "A kaon (493.7 MeV/c^2) at rest decays into a muon (105.66 MeV/c^2) and a neutrino",
         R"({"M":493.7,"m1":105.66,"m2":0.0,"unit":"MeV"})", "a neutrino alone names the massless product"},
        {"stefan_boltzmann", "Power radiated by a body of area 3 m^2 at 600 K that is not a blackbody",
         R"({"T":"600 K","A":"3 m^2"})", "a blackbody denied"},
    };
    for (const Row& row : rows) {
        const ProcedureSpec& p = *std::ranges::find(registry().procedures, std::string(row.key), &ProcedureSpec::key);
        SCOPED_TRACE(std::string(row.question) + ": " + row.why);
        const AskCandidate read = read_in_model(p, row.question);
        EXPECT_EQ(inputs_json(read.inputs), row.inputs) << testing::PrintToString(read.doubts);
    }
}

}  // namespace ask_named_cases_package_test
