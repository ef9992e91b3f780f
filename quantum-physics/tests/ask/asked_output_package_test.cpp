// Only the output asked, over the model's own package: every output of every capability asked for by
// its meaning after the capability's worked question is never answered with another output, save the
// same quantity in another unit where the question names no unit; asked in a unit, it is answered in
// that unit, or in SI units where the capability gives it in neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_targets.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_tokens.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"

namespace ask_asked_output_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

std::string text_member(const Json& reply, const char* name) {
    const Json* m = reply.find(name);
    return m != nullptr && m->is_string() ? m->text() : std::string();
}

std::optional<std::string> worked_question(std::string_view key) {
    return ask_replies::worked_question(registry().forms, key);
}

// The outputs that are one quantity in several units, each with the unit a question names it in, and a
// unit of that quantity none of them is in, which asks for the one in SI units (listed first).
struct Unit {
    const char* symbol;
    const char* written;  // as a question writes the unit
};
struct Twins {
    const char* key;
    const char* quantity;  // as a question asks for it
    std::vector<Unit> units;
    const char* other_unit;  // nullptr where no other unit of the quantity is written
};
const std::vector<Twins>& unit_twins() {
    static const std::vector<Twins> table = {
        {"bohr_energy_level", "energy of the level", {{"E", "J"}, {"E_eV", "eV"}}, "keV"},
        {"bohr_energy_level", "orbit radius", {{"r", "m"}, {"r_nm", "nm"}}, "pm"},
        {"coulomb_barrier", "touching distance", {{"R", "m"}, {"R_fm", "fm"}}, "nm"},
        {"compton_scattering", "scattered wavelength", {{"lambda_prime", "m"}, {"lambda_prime_pm", "pm"}}, "nm"},
        {"de_broglie_accelerated", "relativistic wavelength", {{"lambda_rel", "m"}, {"lambda_rel_nm", "nm"}}, "pm"},
        {"de_broglie_wavelength_mv", "de Broglie wavelength", {{"lam", "m"}, {"lambda_nm", "nm"}}, "pm"},
        {"fermi_energy_free_electrons", "Fermi energy", {{"E_F", "J"}, {"E_F_eV", "eV"}}, "meV"},
        {"gate_rotation_axis", "rotation angle", {{"angle", "rad"}, {"angle_deg", "degrees"}}, nullptr},
        {"harmonic_oscillator_levels", "energy of level n", {{"E", "J"}, {"E_eV", "eV"}}, "meV"},
        {"heisenberg_minimum_uncertainty", "minimum momentum uncertainty", {{"dp", "kg m/s"}, {"dp_eV_per_c", "eV/c"}},
         "MeV/c"},
        {"hydrogen_transition", "vacuum wavelength", {{"lam", "m"}, {"lambda_nm", "nm"}}, "pm"},
        {"hydrogen_transition_reduced_mass", "vacuum wavelength", {{"lam", "m"}, {"lambda_nm", "nm"}}, "pm"},
        {"infinite_well_levels", "energy of level n", {{"E", "J"}, {"E_eV", "eV"}}, "meV"},
        {"infinite_well_transition", "wavelength", {{"lam", "m"}, {"lambda_nm", "nm"}}, "pm"},
        {"lande_g_zeeman", "Zeeman energy shift", {{"dE", "J"}, {"dE_eV", "eV"}}, "meV"},
        {"moseley_k_alpha", "wavelength", {{"lam", "m"}, {"lambda_nm", "nm"}, {"lambda_pm", "pm"}}, "mm"},
        {"nuclide_decay", "half-life", {{"half_life", "s"}, {"half_life_years", "years"}}, "days"},
        {"photoelectric_effect", "threshold wavelength", {{"lambda_threshold", "m"}, {"lambda_threshold_nm", "nm"}},
         "pm"},
        {"photon_energy", "photon energy", {{"E", "J"}, {"E_eV", "eV"}}, "keV"},
        {"relativistic_aberration", "direction of travel in the moving frame",
         {{"theta_prime", "rad"}, {"theta_prime_deg", "degrees"}}, nullptr},
        {"relativistic_energy_from_momentum", "total energy", {{"E", "J"}, {"E_MeV", "MeV"}}, "GeV"},
        {"relativistic_energy_from_momentum", "kinetic energy", {{"K", "J"}, {"K_MeV", "MeV"}}, "GeV"},
        {"relativistic_momentum_energy", "total energy", {{"E", "J"}, {"E_MeV", "MeV"}}, "GeV"},
        {"relativistic_momentum_energy", "kinetic energy", {{"K", "J"}, {"K_MeV", "MeV"}}, "GeV"},
        {"rest_energy", "rest energy", {{"E", "J"}, {"E_MeV", "MeV"}, {"E_kWh", "kWh"}}, "GeV"},
        {"thermal_de_broglie_wavelength", "thermal de Broglie wavelength", {{"lambda_th", "m"}, {"lambda_th_nm", "nm"}},
         "pm"},
        {"wien_peak", "peak wavelength", {{"lambda_max", "m"}, {"lambda_max_nm", "nm"}}, "mm"},
        {"wkb_field_emission", "barrier width", {{"width", "m"}, {"width_nm", "nm"}}, "pm"},
    };
    return table;
}

// The outputs of the capability that are the same quantity as this one in another unit.
std::vector<std::string> twins_of(std::string_view key, std::string_view symbol) {
    std::vector<std::string> twins;
    for (const Twins& t : unit_twins()) {
        if (t.key != key || std::ranges::none_of(t.units, [&](const Unit& u) { return u.symbol == symbol; })) continue;
        for (const Unit& u : t.units)
            if (u.symbol != symbol) twins.emplace_back(u.symbol);
    }
    return twins;
}

// A question for the quantity after the worked question, in several wordings.
std::vector<std::string> asking_for(const std::string& worked, const std::string& quantity) {
    std::string capitalised = quantity;
    capitalised[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalised[0])));
    return {worked + ". What is the " + quantity + "?", worked + ". Find the " + quantity + ".",
            worked + ". " + capitalised + "?"};
}

// The output that gives exactly what the capability's output `symbol` gives by an approximate formula
// (OutputSpec::approximates): the reply answers with it where the two show other digits. Empty for none.
std::string exact_of(std::string_view key, std::string_view symbol) {
    const ProcedureSpec* p = find_record_by_key(registry().procedures, key);
    if (p == nullptr) return {};
    const auto out = std::ranges::find(p->outputs, symbol, &OutputSpec::symbol);
    return out == p->outputs.end() ? std::string() : out->approximates;
}

// The outputs that answer where `symbol` is asked: `also`, and the exact output of an approximate one.
std::vector<std::string> with_exact(std::string_view key, std::string_view symbol, std::vector<std::string> also) {
    if (std::string exact = exact_of(key, symbol); !exact.empty()) also.push_back(std::move(exact));
    return also;
}

bool answers_as(const Json& reply, std::string_view key, std::string_view symbol) {
    const std::string target = text_member(reply, "target");
    return target == symbol || (!target.empty() && target == exact_of(key, symbol));
}

// The reply answers with another output than the one asked (or one of `also`).
bool answers_another(const Json& reply, std::string_view asked, const std::vector<std::string>& also) {
    if (text_member(reply, "outcome") != "SOLVED") return false;
    const std::string target = text_member(reply, "target");
    return target != asked && std::ranges::find(also, target) == also.end();
}

TEST(AskedOutputOfTheModel, AnOutputAskedByItsMeaningIsAnsweredWithNoOther) {
    std::size_t outputs = 0, solved = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key << " has no answered worked question";
        for (const OutputSpec& out : p.outputs) {
            ++outputs;
            // A meaning that names its unit asks for that unit: no twin stands in for it.
            const bool names_unit = out.meaning.find(" in ") != std::string::npos || out.meaning.starts_with("the same");
            const std::vector<std::string> twins =
                with_exact(p.key, out.symbol, names_unit ? std::vector<std::string>{} : twins_of(p.key, out.symbol));
            for (const std::string& question : asking_for(*worked, out.meaning)) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                solved += text_member(reply, "outcome") == "SOLVED";
                EXPECT_FALSE(answers_another(reply, out.symbol, twins))
                    << p.key << ": " << out.symbol << " (" << out.meaning << ") is asked, " << text_member(reply, "target")
                    << " answers";
            }
        }
    }
    EXPECT_EQ(outputs, 340u);
    // What was checked: half of these questions are answered (541 of 1017 today), so that the property
    // holds of answers given, not only of readings left open.
    EXPECT_GE(2 * solved, 3 * outputs);
}

// Every output whose meaning is two words or more, each a word that says something (no "of", "no", symbol
// or number), asked by its meaning whole after the worked question is answered by that output or a twin
// in another unit, in every wording, even where other outputs share its head ("Larmor frequency" beside
// "Larmor angular frequency"); with a word of it left out, that other output may be meant and nothing
// decides ("Larmor frequency" asked as "frequency").
TEST(AskedOutputOfTheModel, AMeaningAskedWholeIsThatOutput) {
    std::size_t meanings = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key;
        for (const OutputSpec& out : p.outputs) {
            const std::vector<QuestionToken> tokens = normalize_and_tokenize(out.meaning);
            if (tokens.size() < 2 || std::ranges::any_of(tokens, [](const QuestionToken& t) {
                    return t.kind != TokenKind::Word || is_stop_word(t.text);
                }))
                continue;
            ++meanings;
            std::vector<std::string> answers = twins_of(p.key, out.symbol);
            answers.push_back(out.symbol);
            for (const std::string& question : asking_for(*worked, out.meaning)) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                EXPECT_TRUE(std::ranges::find(answers, text_member(reply, "target")) != answers.end())
                    << p.key << ": " << out.symbol << " (" << out.meaning << ") is asked: " << write_json(reply);
            }
        }
    }
    EXPECT_GE(meanings, 80u);  // 83 meanings of the model are such words
}

TEST(AskedOutputOfTheModel, AQuantityAskedInAUnitIsAnsweredInThatUnitOrInSI) {
    std::size_t read_whole = 0;
    for (const Twins& t : unit_twins()) {
        const auto worked = worked_question(t.key);
        ASSERT_TRUE(worked) << t.key;
        // With no unit asked, either output answers. Where the reader reads the worked question and this
        // question whole, the questions in a unit are read whole too.
        bool whole = true;
        for (const std::string& question : asking_for(*worked, t.quantity)) {
            SCOPED_TRACE(question);
            const AskReply reply = ask_in_words(registry(), question);
            EXPECT_TRUE(std::ranges::any_of(t.units, [&](const Unit& u) { return answers_as(reply, t.key, u.symbol); }))
                << write_json(reply);
            whole = whole && text_member(reply, "outcome") == "SOLVED";
        }
        read_whole += whole;
        std::vector<std::pair<std::string, std::string>> asked;  // the unit written, the output expected
        for (const Unit& u : t.units) asked.emplace_back(u.written, u.symbol);
        if (t.other_unit != nullptr) asked.emplace_back(t.other_unit, t.units.front().symbol);
        for (const auto& [unit, symbol] : asked) {
            for (const std::string& question : asking_for(*worked, std::string(t.quantity) + " in " + unit)) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                EXPECT_TRUE(answers_as(reply, t.key, symbol)) << symbol << ": " << write_json(reply);
                if (whole) {
                    EXPECT_EQ(text_member(reply, "outcome"), "SOLVED") << write_json(reply);
                }
            }
        }
    }
    EXPECT_GE(read_whole, unit_twins().size() - 2);
}

// A quantity asked in a unit of another dimension than its own, which another output gives it in (the
// momentum asked in MeV is the momentum times c in MeV, "as pc in MeV" too): that output answers, not the
// quantity in SI units; asked in its own dimension, or in a unit no output is in, the SI output does.
TEST(AskedOutputOfTheModel, AQuantityAskedInTheUnitOfAnotherOutputIsThatOutput) {
    const std::pair<const char*, const char*> asked[] = {
        {"What is the momentum in MeV?", "pc_MeV"},   {"What is the momentum, as pc in MeV?", "pc_MeV"},
        {"Find the momentum in MeV.", "pc_MeV"},      {"What is the momentum?", "p"},
        {"What is the momentum in kg m/s?", "p"},     {"What is the momentum in MeV/c?", "p"},
        {"What is the momentum in GeV?", "p"},
    };
    for (const char* key : {"relativistic_momentum_energy", "relativistic_speed_from_kinetic_energy"}) {
        const auto worked = worked_question(key);
        ASSERT_TRUE(worked) << key;
        for (const auto& [ask, symbol] : asked) {
            const std::string question = *worked + ". " + ask;
            SCOPED_TRACE(question);
            const AskReply reply = ask_in_words(registry(), question);
            EXPECT_EQ(text_member(reply, "capability"), key) << write_json(reply);
            EXPECT_EQ(text_member(reply, "target"), symbol) << write_json(reply);
            EXPECT_EQ(text_member(reply, "outcome"), "SOLVED") << write_json(reply);
        }
    }
}

// A question, the capability it reads as, the output it asks for ("" for none) and the outcome.
struct Reading {
    const char* question;
    const char* capability;
    const char* target;
    const char* outcome;
};

void expect_readings(std::span<const Reading> rows) {
    for (const Reading& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "target"), r.target) << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
    }
}

// The reply answers with the value, to the 12 significant digits it shows.
void expect_answer_value(const AskReply& reply, double value) {
    ASSERT_NE(reply.find("answer"), nullptr) << write_json(reply);
    EXPECT_NEAR(number_or_nan(*reply.find("answer")->find("value")), value, 5e-12 * std::abs(value));
}

// The quantities of the model asked in words that name one output of several with the same head
// ("binding energy" and "binding energy per nucleon"), a unit ("per nm"), or a side the question names
// only in a condition on the asked one.
TEST(AskedOutputOfTheModel, WordsBesideTheHeadTellOutputsApart) {
    const Reading rows[] = {
        {"Semi-empirical mass formula: Z = 26, A = 56. What is the binding energy per nucleon?",
         "semi_empirical_mass_formula", "B_per_A_MeV", "SOLVED"},
        {"Semi-empirical mass formula: Z = 26, A = 56. What is the binding energy?", "semi_empirical_mass_formula", "B_MeV",
         "SOLVED"},
        {"Relativistic momentum and energy: m = 1 kg, v = 0.8 c. What is the total energy?",
         "relativistic_momentum_energy", "E", "SOLVED"},
        {"Relativistic momentum and energy: m = 1 kg, v = 0.8 c. What is the total energy in MeV?",
         "relativistic_momentum_energy", "E_MeV", "SOLVED"},
        {"What is the rest energy of a 5 kg mass, in joules?", "rest_energy", "E", "SOLVED"},
        {"Wien's displacement law: T = 3 K. Peak wavelength in mm?", "wien_peak", "lambda_max", "SOLVED"},
        {"Planck's law: lambda = 500 nm, T = 5800 K. What is the spectral radiance per nm?", "planck_spectral_radiance",
         "B_lambda_per_nm", "SOLVED"},
        {"For a proton in a 0.5 T field, what is the probability of finding its spin along -x after 10 ns, if it started "
         "along +x?",
         "larmor_precession", "", "NEEDS_INPUT"},
        {"For a proton in a 0.5 T field, what is the probability of finding its spin along +x after 10 ns, given that it "
         "started along -x?",
         "larmor_precession", "P_plus_x", "SOLVED"},
        // "How many" counts: the number of what it names, not the well's main result.
        {"An electron sits in a finite square well 6 eV deep and 0.4 nm wide. How many bound states does it hold?",
         "finite_square_well", "n_bound", "SOLVED"},
        {"An electron is held in a finite square well 3 eV deep and 1 nm wide. How many bound states are there?",
         "finite_square_well", "n_bound", "SOLVED"},
    };
    expect_readings(rows);
}

// The quantity a capability is named for ("occupation"), asked in any form of its word ("occupancy",
// "occupation number", "how occupied"), is the one output that holds it, whatever other words its meaning
// has ("mean", "probability"): answered, the value as mpmath gives it from the placed level difference.
// A modified head that another output shares ("ground-state energy" beside "energy of level n"), or a
// quantity the capability is not named for ("mean photon energy"), keeps its doubt; and "a state" with a
// value after it is a noun, never the verb that opens what is asked.
TEST(AskedOutputOfTheModel, TheQuantityACapabilityIsNamedForIsItsOneOutputOfThatWord) {
    struct Row {
        const char* question;
        const char* capability;
        const char* target;
        const char* outcome;
        double value;  // NaN where nothing is answered
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    // f = 1/(e^x + 1), n = 1/(e^x - 1), x = (E - mu)/kT with k = 8.617333262...e-5 eV/K (mpmath, 30 digits).
    const Row rows[] = {
        {"A level lies 20 meV under the chemical potential. Find its Fermi-Dirac occupation at 77 K.",
         "fermi_dirac_occupation", "f", "SOLVED", 0.953209768958164570520},
        {"What is the occupancy of a level 0.05 eV above the Fermi energy at 400 K?", "fermi_dirac_occupation", "f",
         "SOLVED", 0.189914663320561818634},
        {"What is the occupancy of a state of energy 3.2 eV if the Fermi energy is 3 eV and T = 800 K?",
         "fermi_dirac_occupation", "f", "SOLVED", 0.0520977545971377565650},
        {"How occupied is a state 0.1 eV above mu at 600 K for fermions?", "fermi_dirac_occupation", "f", "SOLVED",
         0.126298972037998154449},
        {"A boson mode lies 1 meV above the chemical potential at 3 K. Find its occupation number.",
         "bose_einstein_occupation", "n", "SOLVED", 0.0213425026214765873122},
        // Without Fermi, Dirac or bosons the occupation may be either capability's.
        {"Find the occupation of a level 30 meV below the chemical potential at 250 K.", "fermi_dirac_occupation", "f",
         "NEEDS_INPUT", none},
        {"What is the photon energy in a cavity at 5000 K?", "photon_gas", "mean_E_eV", "NEEDS_INPUT", none},
        {"Particle in a box: m = 9.11e-31 kg, L = 0.3 nm. What is the energy of the n = 3 state?", "infinite_well_levels",
         "E1_eV", "NEEDS_INPUT", none},
    };
    for (const Row& r : rows) {
        const Reading reading{r.question, r.capability, r.target, r.outcome};
        expect_readings(std::span(&reading, 1));
        if (std::isnan(r.value)) continue;
        SCOPED_TRACE(r.question);
        expect_answer_value(ask_in_words(registry(), r.question), r.value);
    }
}

// A state is what a quantum result is of: the words that say which one ("a single-particle state", "its
// n = 2 quantum state", "a coherent state") are no thing the question asks about besides, nor a word the
// capability lacks. A word the capability does give in several outputs ("probability", "energy") is its
// word where the question does not tell them apart; and a word the question is already doubted for is
// doubted once. "stated" is no state, and keeps its doubt. V_stop = hc/(lambda e) - phi with the SI
// constants (mpmath).
TEST(AskedOutputOfTheModel, TheWordsOfAStateNameNothingElseAsked) {
    struct Row {
        const char* question;
        const char* capability;
        const char* target;
        const char* outcome;
        std::vector<std::string> unsaid;  // doubts the message must not hold
        const char* said;    // one it must hold, or nullptr
        double value;        // NaN where nothing is answered
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    // f = 1/(e^x + 1), x = (E - mu)/kT with k = 1.380649e-23/1.602176634e-19 eV/K (mpmath, 30 digits).
    const Row rows[] = {
        {"What is the probability of a single-particle state being occupied at 300 K if its energy is 0.05 eV above the "
         "chemical potential?",
         "fermi_dirac_occupation", "f", "SOLVED", {"'single'", "'particle'"}, nullptr, 0.126298972037998154449},
        {"For fermions at 300 K, what is the probability of single-particle states 0.04 eV below the chemical potential "
         "being occupied?",
         "fermi_dirac_occupation", "f", "SOLVED", {"'single'", "'particle'"}, nullptr, 0.824518952514574545342},
        {"Find the probability of detecting 3 photons in a coherent state with alpha = 2.",
         "coherent_state_photon_statistics", "", "NEEDS_INPUT", {"is not a word of this capability", "'coherent'"},
         "fit P_n (probability of exactly n photons) and P_0 (probability of no photons) alike", none},
        {"A 2 kg mass on a spring has omega = 5 rad/s. What is the energy of its n = 2 quantum state?",
         "harmonic_oscillator_levels", "", "NEEDS_INPUT", {"is not a word of this capability", "'quantum'", "'state'"},
         "fit E (energy of level n) and E0_eV (zero-point energy) alike", none},
        {"What is the ground-state energy of the electron in a He+ ion?", "bohr_energy_level", "E_eV", "NEEDS_INPUT",
         {"a result of 'electron'"}, "the question asks about 'electron'", none},
        {"Be3+ (Z = 4): what is the wavelength emitted from n = 3 to n = 1?", "hydrogen_transition", "", "NEEDS_INPUT",
         {"is not a word of this capability"}, "the question asks about 'emitted'", none},
        // A participle after the head ("developed by it") leaves the quantity asked whole.
        {"A metal of work function 4 eV is lit by light of wavelength 140 nm. Find the stopping potential developed by "
         "it.",
         "photoelectric_effect", "V_stop", "SOLVED", {"'developed'"}, nullptr, 4.85601417380001873127},
        {"What is the stated energy of the n = 3 level of hydrogen?", "bohr_energy_level", "E_eV", "NEEDS_INPUT",
         {"the question asks about 'stated'"}, "the asked 'stated' is not a word", none},
    };
    for (const Row& r : rows) {
        const Reading reading{r.question, r.capability, r.target, r.outcome};
        expect_readings(std::span(&reading, 1));
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        const std::string message = text_member(reply, "message");
        for (const std::string& doubt : r.unsaid) EXPECT_EQ(message.find(doubt), std::string::npos) << doubt << " in " << message;
        if (r.said != nullptr) {
            EXPECT_NE(message.find(r.said), std::string::npos) << message;
        }
        if (!std::isnan(r.value)) expect_answer_value(reply, r.value);
    }
}

// A question whose asked quantity no output of the capability is is not answered, and the doubt says
// what the capability gives.
TEST(AskedOutputOfTheModel, AQuantityTheCapabilityDoesNotGiveIsNotAnswered) {
    struct Row {
        const char* question;
        const char* capability;
        const char* gives;
    } rows[] = {
        {"Rest energy: m = 1 g. What is the momentum?", "rest_energy", "it gives E, E_MeV and E_kWh"},
        {"Wigner 3j symbol: j1 = 1, j2 = 1, j3 = 0, m1 = 1, m2 = -1, m3 = 0. What is the spin flux?", "wigner_3j_symbol",
         "it gives w3j and w3j_squared"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), "NEEDS_INPUT") << write_json(reply);
        EXPECT_NE(text_member(reply, "message").find(r.gives), std::string::npos) << write_json(reply);
    }
}

// The capability a question is read as: the one that reads the result asked and the values stated
// over one that reads neither, the one whose proper name the question says over one with the same inputs
// that never mentions it, and the one whose output the numbers of the asked phrase name.
TEST(AskedOutputOfTheModel, TheCapabilityThatReadsWhatIsAsked) {
    struct Row {
        const char* question;
        const char* capability;
        const char* target;
        const char* outcome;
        const char* why;
    } rows[] = {
        {"Electrons of 2 eV meet a barrier 5 eV high and 0.3 nm wide: what fraction is reflected?", "barrier_transmission",
         "R", "NEEDS_INPUT", "the barrier reads the values and the reflection; field emission neither (the mass is open)"},
        {"A 3 kg body moves at 2e8 m/s. What is its total energy?", "relativistic_momentum_energy", "E", "SOLVED",
         "no two-body decay: it reads neither the result nor a value"},
        {"An electron has momentum 1 MeV/c. What is its total energy?", "relativistic_energy_from_momentum", "E_MeV",
         "SOLVED", "the momentum placed; the electron's mass taken from its name"},
        {"Einstein solid: T_Einstein = 300 K. What is the molar heat capacity at 100 K?", "einstein_oscillator", "C_molar",
         "SOLVED", "the Einstein model, not the Debye heat capacity, which never mentions Einstein; T_Einstein is its "
         "Einstein temperature"},
        {"An Einstein solid has theta_E = 240 K. Find its molar heat capacity at T = 300 K.", "einstein_oscillator",
         "C_molar", "SOLVED", "the same read whole"},
        {"A Debye solid has theta_D = 428 K. Find its molar heat capacity at T = 300 K.", "debye_heat_capacity", "C_molar",
         "SOLVED", "and the Debye one as before"},
        {"Apply X, then H, to |1⟩. Probability of measuring 0?", "single_qubit_circuit", "p0", "NEEDS_INPUT",
         "'measuring 0' names the circuit's p0, not Larmor's probability along +x"},
        {"A hydrogen atom (m = 1.67e-27 kg) vibrates with angular frequency ω = 8e14 rad/s. Find the energy of the n = 1 "
         "level.",
         "harmonic_oscillator_levels", "E_eV", "SOLVED", "a mass and an angular frequency that vibrate: the oscillator"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "target"), r.target) << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
    }
}


// The words of a meaning up to a formula or a bracket written after them, as a question asks for it
// ("momentum spread" of "momentum spread n pi hbar/L", "parent activity" of "parent activity (Bq)"): two
// words or more that say something, the small words at their end left out; empty where that is the
// whole meaning. A number is a word of the name ("kinetic energy of product 2"). leading_words gives the
// words before a formula as they stand, and whether they are the whole meaning.
std::vector<std::string> leading_words(std::string_view meaning, bool* whole = nullptr) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < meaning.size()) {
        const std::size_t end = std::min(meaning.find(' ', at), meaning.size());
        const std::string_view word = meaning.substr(at, end - at);
        const bool digits = std::ranges::all_of(word, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        const bool letters = std::ranges::all_of(word, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '-'; });
        if (word.empty() || (!digits && !letters) || (letters && !words.empty() && word.size() < 2)) break;
        words.emplace_back(word);
        at = end + 1;
    }
    if (whole != nullptr) *whole = at >= meaning.size();
    return words;
}

std::vector<std::string> words_before_formula(std::string_view meaning) {
    bool whole = false;
    std::vector<std::string> words = leading_words(meaning, &whole);
    if (whole) return {};
    while (!words.empty() && is_stop_word(words.back())) words.pop_back();
    const auto says = [](const std::string& w) { return w.size() >= 2 && is_specific_word(w); };
    if (std::ranges::count_if(words, says) < 2) return {};
    return words;
}

std::string joined(std::span<const std::string> words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// The outputs that give the same quantity as the one asked in another unit, as the reader's words of the
// capability pair them, and the output itself.
std::vector<std::string> same_quantity(const ProcedureSpec& p, std::string_view symbol) {
    const CapabilityWords* words = indexed_capability_words(*search_index_for_model(registry()), p);
    std::vector<std::string> symbols{std::string(symbol)};
    const auto at = std::ranges::find(p.outputs, symbol, &OutputSpec::symbol);
    if (words == nullptr || at == p.outputs.end()) return symbols;
    for (std::size_t k : words->outputs[static_cast<std::size_t>(at - p.outputs.begin())].twins) symbols.push_back(p.outputs[k].symbol);
    return symbols;
}

// The normalised words of a text that say something, in order; a symbol gives its pieces.
std::vector<std::string> content_words(std::string text) {
    std::ranges::replace(text, '_', ' ');
    std::vector<std::string> words;
    for (const QuestionToken& t : normalize_and_tokenize(text)) {
        if (t.kind != TokenKind::Word) continue;
        // Judged in its normalised form: "points" says no more than "point".
        std::string word = normalize_word(t.text);
        if (is_specific_word(word) && word.size() >= 2) words.push_back(std::move(word));
    }
    return words;
}

// Whether another output's meaning and symbol hold every one of these words: they then tell nothing.
bool another_holds_all(const ProcedureSpec& p, const OutputSpec& out, const std::vector<std::string>& words) {
    const std::vector<std::string> asked = content_words(joined(words));
    const std::vector<std::string> same = same_quantity(p, out.symbol);
    return std::ranges::any_of(p.outputs, [&](const OutputSpec& other) {
        if (std::ranges::find(same, other.symbol) != same.end()) return false;
        const std::vector<std::string> held = content_words(other.meaning + " " + other.symbol);
        return std::ranges::all_of(asked, [&](const std::string& w) { return std::ranges::find(held, w) != held.end(); });
    });
}

// The ways a question asks for an output other than by its whole meaning: its words up to a formula,
// those words in another order with "of" and "in" ("the spread in momentum"), and its symbol alone.
// Words that name other outputs by their symbols ("dx dp / hbar"), or that another output holds as well,
// ask for no one output.
std::vector<std::string> other_askings(const ProcedureSpec& p, const std::string& worked, const OutputSpec& out) {
    std::vector<std::string> questions{worked + ". What is " + out.symbol + "?"};
    const std::vector<std::string> words = words_before_formula(out.meaning);
    const bool names_symbols = std::ranges::any_of(words, [&](const std::string& w) {
        return std::ranges::find(p.outputs, w, &OutputSpec::symbol) != p.outputs.end();
    });
    if (words.empty() || names_symbols || another_holds_all(p, out, words)) return questions;
    const std::string part = joined(words);
    for (const std::string& q : asking_for(worked, part)) questions.push_back(q);
    const bool plain_words = words.size() >= 2 && std::ranges::none_of(words, [](const std::string& w) { return is_stop_word(w); });
    if (plain_words) {
        const std::string rest = joined(std::span(words).first(words.size() - 1));
        for (const char* link : {" of ", " in "})
            questions.push_back(worked + ". What is the " + words.back() + link + rest + "?");
    }
    return questions;
}

// Every output asked after the worked question by part of its meaning, by its words in another order, or
// by its symbol, is never answered with another output (a twin in another unit aside).
TEST(AskedOutputOfTheModel, AnOutputAskedByPartOfItsWordsOrItsSymbolIsNoOther) {
    std::size_t asked = 0, solved = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key;
        for (const OutputSpec& out : p.outputs) {
            const std::vector<std::string> twins = with_exact(p.key, out.symbol, same_quantity(p, out.symbol));
            for (const std::string& question : other_askings(p, *worked, out)) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                ++asked;
                solved += answers_as(reply, p.key, out.symbol) && text_member(reply, "outcome") == "SOLVED";
                EXPECT_FALSE(answers_another(reply, out.symbol, twins))
                    << p.key << ": " << out.symbol << " (" << out.meaning << ") is asked, " << text_member(reply, "target")
                    << " answers";
            }
        }
    }
    // What was checked: most of these questions are answered with the output asked.
    EXPECT_GE(2 * solved, asked);
}

// For two outputs whose meanings share a word, a question asking with that word and a word only one of
// them has is never answered with the other: beside it in the asked phrase ("the momentum spread" is not
// the position spread) or after it in the asked sentence ("how much energy is needed to ionize", "what
// energy ionizes it" is not the level's energy).
TEST(AskedOutputOfTheModel, AWordOnlyOneOutputHasTellsItFromTheOther) {
    struct Wording {
        const char* before;  // worked question, ". ", then this, the shared word, between, the own word, after
        const char* between;
        const char* after;
        bool own_word_in_phrase;  // asked only where the reader reads the own word as a head word
    };
    const Wording wordings[] = {
        {"What is the ", "", "?", true},
        {"How much ", " is needed to ", "?", false},
        {"What ", " ", "s it?", false},
    };
    std::size_t pairs = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key;
        for (const OutputSpec& a : p.outputs) {
            const std::vector<std::string> a_words = content_words(joined(leading_words(a.meaning)));
            for (const OutputSpec& b : p.outputs) {
                const std::vector<std::string> twins = same_quantity(p, b.symbol);
                // An approximate output asked is answered with its exact one wherever the two show other digits.
                if (a.symbol == b.symbol || std::ranges::find(twins, a.symbol) != twins.end() || a.approximates == b.symbol) continue;
                const std::vector<std::string> b_words = content_words(b.meaning + " " + b.symbol);
                const auto in_b = [&](const std::string& w) { return std::ranges::find(b_words, w) != b_words.end(); };
                for (const std::string& shared : a_words) {
                    if (!in_b(shared)) continue;
                    for (const std::string& own : a_words) {
                        if (in_b(own)) continue;
                        ++pairs;
                        for (const Wording& w : wordings) {
                            // The phrase wording puts the own word first ("the momentum spread").
                            const std::string question =
                                w.own_word_in_phrase ? *worked + ". " + w.before + own + " " + shared + w.after
                                                     : *worked + ". " + w.before + shared + w.between + own + w.after;
                            if (w.own_word_in_phrase) {
                                // "needed" before a noun is read as a word about it, not of it.
                                const AskedTerms terms = read_asked_terms(normalize_and_tokenize(question));
                                if (std::ranges::find(terms.terms, own) == terms.terms.end()) continue;
                            }
                            SCOPED_TRACE(question);
                            const AskReply reply = ask_in_words(registry(), question);
                            EXPECT_FALSE(text_member(reply, "outcome") == "SOLVED" && text_member(reply, "target") == b.symbol)
                                << p.key << ": '" << own << "' is of " << a.symbol << " (" << a.meaning << "), not of "
                                << b.symbol << " (" << b.meaning << ")";
                        }
                    }
                }
            }
        }
    }
    EXPECT_GE(pairs, 50u);
}

// The value a reply's answer gives for an output, none where it gives none.
std::optional<double> answered_value(const AskReply& reply, std::string_view symbol) {
    const Json* answer = reply.find("answer");
    const Json* values = answer != nullptr ? answer->find("values") : nullptr;
    if (values == nullptr) return std::nullopt;
    for (const Json& row : values->items())
        if (row.items().size() >= 2 && row.items()[0].text() == symbol) return row.items()[1].number_as_double();
    return std::nullopt;
}

// The energy asked by the verb that ionises is the energy needed to ionise, which is the level's energy
// with its sign turned (13.6 Z^2/n^2 eV), not the negative level energy itself.
TEST(AskedOutputOfTheModel, TheEnergyThatIonisesIsTheLevelEnergyTurned) {
    for (const char* question : {"A He+ ion sits in its n = 3 level. How much energy must be supplied to ionise it?",
                                 "Be3+ in n = 2. What energy ionises it?"}) {
        SCOPED_TRACE(question);
        const AskReply reply = ask_in_words(registry(), question);
        ASSERT_EQ(text_member(reply, "target"), "ionization_eV") << write_json(reply);
        const auto ionisation = answered_value(reply, "ionization_eV");
        const auto level = answered_value(reply, "E_eV");
        ASSERT_TRUE(ionisation && level) << write_json(reply);
        EXPECT_GT(*ionisation, 0.0);
        EXPECT_DOUBLE_EQ(*ionisation, -*level);
    }
    // He+ in n = 3 and Be3+ in n = 2 lie Z^2/n^2 apart: 4/9 against 16/4.
    const auto he = answered_value(ask_in_words(registry(), "A He+ ion sits in its n = 3 level. How much energy must be supplied to ionise it?"),
                                   "ionization_eV");
    const auto be = answered_value(ask_in_words(registry(), "Be3+ in n = 2. What energy ionises it?"), "ionization_eV");
    ASSERT_TRUE(he && be);
    EXPECT_NEAR(*be / *he, 9.0, 1e-10);  // each answer holds 12 digits
}

// Every output whose symbol writes a spread or a change with a "d" ("dx", "dE"), asked after the worked
// question by that symbol written with the sign, the small sign or the sign's name, is answered by that
// output or its twin in another unit, and the reading is not left open for the sign.
TEST(AskedOutputOfTheModel, ASymbolWrittenWithItsDifferenceSignIsThatOutput) {
    std::size_t asked = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key;
        for (const OutputSpec& out : p.outputs) {
            const std::string& symbol = out.symbol;
            if (symbol.size() < 2 || symbol.size() > 3 || symbol[0] != 'd' ||
                !std::ranges::all_of(symbol.substr(1), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
                continue;
            const std::string rest = symbol.substr(1);
            const std::vector<std::string> twins = same_quantity(p, symbol);
            for (const std::string& written : {"\u0394" + rest, "\u03B4" + rest, "delta " + rest, "Delta " + rest}) {
                const std::string question = *worked + ". What is " + written + "?";
                SCOPED_TRACE(question);
                ++asked;
                const AskReply reply = ask_in_words(registry(), question);
                EXPECT_EQ(text_member(reply, "capability"), p.key) << write_json(reply);
                EXPECT_TRUE(std::ranges::find(twins, text_member(reply, "target")) != twins.end()) << write_json(reply);
                EXPECT_EQ(text_member(reply, "message").find("delta"), std::string::npos) << write_json(reply);
            }
        }
    }
    EXPECT_GE(asked, 20u);  // six such outputs in the model today, four wordings each
}

// Asked words that fit several outputs alike leave the question open, and the doubt names each of them
// with its meaning, one quantity in several units once; a word that tells one from the others answers.
TEST(AskedOutputOfTheModel, WordsThatFitSeveralOutputsAlikeNameThem) {
    struct Row {
        const char* question;
        std::vector<const char*> named;  // the outputs the doubt names
        std::vector<const char*> not_named;
    } rows[] = {
        {"Compton scattering: lambda = 71 pm, theta = 90 deg. What is the energy?",
         {"E_in_keV (incident photon energy)", "E_out_keV (scattered photon energy)"}, {}},
        {"Compton scattering: lambda = 71 pm, theta = 90 deg. What is the photon energy?",
         {"E_in_keV (incident photon energy)", "E_out_keV (scattered photon energy)"}, {"K_electron_keV ("}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), "compton_scattering") << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), "NEEDS_INPUT") << write_json(reply);
        const std::string message = text_member(reply, "message");
        EXPECT_NE(message.find("the asked words fit "), std::string::npos) << message;
        for (const char* named : r.named) EXPECT_NE(message.find(named), std::string::npos) << named << ": " << message;
        for (const char* other : r.not_named) EXPECT_EQ(message.find(other), std::string::npos) << other << ": " << message;
    }
    const AskReply told = ask_in_words(registry(), "Compton scattering: lambda = 71 pm, theta = 90 deg. What is the scattered photon energy?");
    EXPECT_EQ(text_member(told, "target"), "E_out_keV") << write_json(told);
    EXPECT_EQ(text_member(told, "outcome"), "SOLVED") << write_json(told);
}

// The questions that asked for one output and were answered with its neighbour.
TEST(AskedOutputOfTheModel, TheOutputWhoseWordsAreAsked) {
    const Reading rows[] = {
        {"For the third level of a 0.4 nm box, what is the momentum spread?", "infinite_well_uncertainty", "dp", "SOLVED"},
        {"For the third level of a 0.4 nm box, what is the spread in momentum?", "infinite_well_uncertainty", "dp",
         "SOLVED"},
        {"A particle in the n = 2 state of a box of width 1 nm: what is the momentum uncertainty?",
         "infinite_well_uncertainty", "dp", "SOLVED"},
        {"Bohr model, Z = 3, n = 2. What is the ionisation energy?", "bohr_energy_level", "ionization_eV", "SOLVED"},
        // The verb after the asked quantity says which energy; an ion written with its charge is the atom
        // (Z = 4), which tells the Bohr level from the mass formula with the same inputs.
        {"Be3+ in n = 2. What energy ionises it?", "bohr_energy_level", "ionization_eV", "SOLVED"},
        {"A He+ ion sits in its n = 3 level. How much energy must be supplied to ionise it?", "bohr_energy_level",
         "ionization_eV", "SOLVED"},
        {"Bohr model, Z = 1, n = 2: how much energy is needed to ionize?", "bohr_energy_level", "ionization_eV", "SOLVED"},
        {"Li2+ is in its n = 2 level. What energy ionizes it?", "bohr_energy_level", "ionization_eV", "SOLVED"},
        // The level's own energy asked beside it stays the level's.
        {"Bohr model, Z = 2, n = 3. What is the energy of the level?", "bohr_energy_level", "E_eV", "SOLVED"},
        // A second quantity asked after "and" tells nothing of the first.
        {"Photon gas at T = 300 K: what is the energy density and the photon number density?", "photon_gas", "u",
         "SOLVED"},
        // A spread written with its sign or the sign's name is the output written with a "d", and weighs for
        // the capability that gives it over one that reads the box but no result.
        {"A particle in a 1 nm box in its ground state: what is Δx?", "infinite_well_uncertainty", "dx", "SOLVED"},
        {"A particle in a 1 nm box in its ground state: what is Δp?", "infinite_well_uncertainty", "dp", "SOLVED"},
        {"An electron in the n = 2 level of a 0.3 nm box. Find delta x.", "infinite_well_uncertainty", "dx", "SOLVED"},
        // A ratio written with the sign is the output of that ratio.
        {"A particle sits in level n = 3 of a box 2 nm wide. What is Δx/L?", "infinite_well_uncertainty", "dx_over_L",
         "SOLVED"},
        {"Heisenberg: an electron is located within dx = 0.1 nm. What is Δp?", "heisenberg_minimum_uncertainty", "dp",
         "SOLVED"},
        {"Decay chain: T_half_P = 10 h, T_half_D = 1 h, N0 = 1e12, t = 5 h. What is A_daughter?",
         "decay_chain_parent_daughter", "A_daughter", "SOLVED"},
        {"Relativistic Doppler shift: f = 5e14 Hz, v = 0.6 c, motion = receding. What is f_obs?", "relativistic_doppler",
         "f_obs", "SOLVED"},
    };
    expect_readings(rows);
}

// Questions that place every value and ask for one output in words that name it: a formula written in
// its meaning ("sqrt(s)"), another form of its verb ("observe" of "observed"), the units of a list's
// entries: none of them is a doubt.
TEST(AskedOutputOfTheModel, WordsThatNameTheOutputRaiseNoDoubt) {
    const Reading rows[] = {
        {"A 7 TeV proton beam hits a fixed proton target. What is the centre-of-mass energy?", "fixed_target_cm_energy",
         "sqrt_s", "SOLVED"},
        {"A star recedes from us at 0.2c and emits light of frequency 6e14 Hz. What frequency do we observe?",
         "relativistic_doppler", "f_obs", "SOLVED"},
        {"A source approaching at 0.5c emits light of frequency 4e14 Hz. Which frequency is observed?", "relativistic_doppler", "f_obs",
         "SOLVED"},
        {"Invariant mass of two particles with E1 = 10 GeV, p1 = [3 GeV/c, 0 GeV/c, 4 GeV/c] and E2 = 5 GeV, p2 = [0, 0, "
         "0] GeV/c?",
         "invariant_mass", "M", "SOLVED"},
    };
    expect_readings(rows);
}

// The asked output written as a symbol the capability writes it with: a root with its sign before the
// letter, as a function of the letter ("sqrt(s)", "√(s)") or by the output's own name, and a letter with its
// primes. It names the output whole (no word of its name is missing) and tells the capability from a rival
// with the same inputs that writes no output so.
TEST(AskedOutputOfTheModel, ASymbolWrittenAsARootOrWithItsPrimesIsThatOutput) {
    const std::string beam = "A proton beam of 7 TeV hits protons at rest. ";
    const std::string asked_sqrt_s[] = {"What is sqrt(s)?", "What is √s?", "What is √(s)?", "What is sqrt_s?",
                                        "Find sqrt(s) in GeV.", "Give √s."};
    for (const std::string& ask : asked_sqrt_s) {
        const std::string question = beam + ask;
        SCOPED_TRACE(question);
        const AskReply reply = ask_in_words(registry(), question);
        EXPECT_EQ(text_member(reply, "capability"), "fixed_target_cm_energy") << write_json(reply);
        EXPECT_EQ(text_member(reply, "target"), "sqrt_s") << write_json(reply);
        ASSERT_EQ(text_member(reply, "outcome"), "SOLVED") << write_json(reply);
        // sqrt(m1^2 + m2^2 + 2 E1 m2) in GeV, E1 = 7000 the beam's total energy and both masses the proton's,
        // 0.93827208943 GeV (mpmath, 30 digits).
        EXPECT_NEAR(number_or_nan(*reply.find("answer")->find("value")), 114.619239052820, 1e-9);
    }
    const Reading rows[] = {
        {"Compton scattering: lambda = 50 pm, theta = 60 deg. What is λ'?", "compton_scattering", "lambda_prime_pm", "SOLVED"},
        {"Compton scattering: lambda = 50 pm, theta = 60 deg. What is λ' in m?", "compton_scattering", "lambda_prime", "SOLVED"},
        // A root of a number writes no symbol: the word alone reads the output, and leaves its doubt.
        {"A proton beam of 7 TeV hits protons at rest. What is sqrt(2)?", "fixed_target_cm_energy", "sqrt_s", "NEEDS_INPUT"},
    };
    expect_readings(rows);
}

// The doubt that the question does not say a word of the asked output's name.
std::optional<std::string> unsaid_word(const AskReply& reply) {
    static constexpr std::string_view kOpen = "the result is the '";
    const std::string message = text_member(reply, "message");
    const std::size_t at = message.find(kOpen);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + kOpen.size();
    return message.substr(from, message.find('\'', from) - from);
}

// Every output whose meaning writes a formula or a bracket after its words, asked by those words after
// the capability's worked question, is never doubted for a word of the formula: the question says all
// of its name.
TEST(AskedOutputOfTheModel, AFormulaInAMeaningIsNoWordToSay) {
    std::size_t asked = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key;
        for (const OutputSpec& out : p.outputs) {
            const std::vector<std::string> words = words_before_formula(out.meaning);
            if (words.empty()) continue;
            const std::vector<std::string> said = content_words(joined(words));
            for (const std::string& question : asking_for(*worked, joined(words))) {
                SCOPED_TRACE(question);
                ++asked;
                const auto unsaid = unsaid_word(ask_in_words(registry(), question));
                EXPECT_TRUE(!unsaid || std::ranges::find(said, *unsaid) != said.end())
                    << p.key << ": " << out.symbol << " (" << out.meaning << ") is doubted for '" << *unsaid << "'";
            }
        }
    }
    EXPECT_GE(asked, 30u);
}

}  // namespace

}  // namespace ask_asked_output_package_test
