// Levels, states and speeds as physicists write them, asked of the model's own package: a pair of
// levels or the two ends of a range ("from n = 4 to n = 2", "n = 3 → 2", "between 400 nm and 700 nm")
// give the two inputs that are the low and the high end of one thing, the larger the upper, and a pair
// of levels names the transition capability; a state named by shell and subshell ("2p") gives n and l
// where the capability takes both; a speed written as β = 0.92 is a given. Bad input of the same shapes
// places nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_symbols.h"
#include "engine/json.h"
#include "lib.h"
#include "runtime/utf8.h"
#include "ask_replies.h"
#include "model_procedure.h"

namespace ask_levels_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

AskCandidate read_in_model(std::string_view key, std::string_view question) {
    return read_procedure_candidate(*search_index_for_model(registry()), registry(), model_procedure(key),
                                    normalize_and_tokenize(question));
}

struct Row {
    const char* question;
    const char* capability;  // of the reply
    const char* inputs;      // the reply's
    const char* why;
};

void expect_replies(std::span<const Row> rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "inputs"), r.inputs) << write_json(reply);
    }
}

TEST(LevelsOfTheModel, APairOfLevelsIsATransitionTheLargerLevelUpper) {
    const Row rows[] = {
        {"What wavelength is emitted when hydrogen goes from n = 4 to n = 2?", "hydrogen_transition",
         R"({"Z":1,"n_upper":4,"n_lower":2})", "from ... to ..., and the pair names the transition"},
        {"Hydrogen absorbs a photon that takes it from n = 1 to n = 3. What is the photon's energy?", "hydrogen_transition",
         R"({"Z":1,"n_upper":3,"n_lower":1})", "absorbed: the larger level is the upper one, whichever is written first"},
        {"Hydrogen: n = 3 \u2192 1. Find the wavelength of the photon it gives off.", "hydrogen_transition",
         R"({"Z":1,"n_upper":3,"n_lower":1})", "an arrow, the second level without its symbol"},
        {"How much energy does the photon carry in the n = 6 \u2192 n = 3 transition of hydrogen?",
         "hydrogen_transition", R"({"Z":1,"n_upper":6,"n_lower":3})", "an arrow between two levels with their symbols"},
        {"What is the frequency of light emitted in a transition between n = 3 and n = 1 of hydrogen?",
         "hydrogen_transition", R"({"Z":1,"n_upper":3,"n_lower":1})", "between ... and ..."},
        {"He+ (Z = 2): photon energy for the transition from n = 3 to n = 2?", "hydrogen_transition",
         R"({"Z":2.0,"n_upper":3,"n_lower":2})", "beside a charge written out"},
        {"Hydrogen transition: Z = 1, n = 3 -> 2", "hydrogen_transition",
         R"({"Z":1.0,"n_upper":3,"n_lower":2})", "an arrow typed as two signs; a transition of hydrogen"},
        {"An electron confined to a 3 nm box drops from n = 3 to n = 2. Find the wavelength of the light it emits.",
         "infinite_well_transition", R"({"m":"9.1093837139e-31 kg","L":"3 nm","n_upper":3,"n_lower":2})", "a box's levels"},
    };
    expect_replies(rows);
    // The Rydberg transition reads the pair of its worked question's shape as well.
    EXPECT_EQ(inputs_json(read_in_model("hydrogen_transition", "Hydrogen transition: Z = 1, n = 3 \u2192 2").inputs),
              R"({"Z":1.0,"n_upper":3,"n_lower":2})");
}

TEST(LevelsOfTheModel, TheEndsOfARangeGoToTheShorterAndTheLonger) {
    const Row rows[] = {
        {"A furnace wall glows at T = 1800 K. What fraction of its radiation is emitted in the band from 1 \u03bcm to "
         "3 \u03bcm?",
         "blackbody_band_fraction", R"({"lam1":"1 μm","lam2":"3 μm","T":"1800 K"})", "a band from ... to ..."},
        {"For a 2500 K blackbody, what fraction of the emitted power falls between 4 \u03bcm and 2 \u03bcm?",
         "blackbody_band_fraction", R"({"lam1":"2 μm","lam2":"4 μm","T":"2500 K"})",
         "the shorter wavelength whichever is written first"},
        {"A box 2 nm long holds an electron in its n = 1 state. What is the probability of finding it between x = 0 nm "
         "and x = 0.5 nm?",
         "infinite_well_probability", R"({"n":1.0,"L":"2 nm","x1":"0 nm","x2":"0.5 nm"})",
         "the ends of an interval written with one symbol"},
    };
    expect_replies(rows);
    // A range of another kind than the pair's is no end of it.
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", "Band fraction from 3000 K to 5000 K").inputs), "{}");
    // Two bounds of one side, or of two kinds, are no range; each is a bound, no value.
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", "Band fraction above 400 nm and above 700 nm").inputs), "{}");
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", "Band fraction above 400 nm and below 7000 K").inputs), "{}");
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", "Band fraction above 400 nm and at 7000 K").inputs),
              R"({"T":"7000 K"})");
    // "to" joins only values with units; after a name between "between" and the ends, the second has one.
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", "Band fraction, wavelengths 400 to 700").inputs), "{}");
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", "Band fraction between wavelengths 400 and 700").inputs),
              "{}");
}

// Over every capability whose inputs are the two ends of a range of a quantity with a unit: the range
// written "between", "from ... to", with the unit written once after the second end, or as two bounds of
// opposite sides in either order, goes to the ends, the smaller value to the lower end. And over every
// capability with no such ends and an input of a quantity alone of its kind: what "between" spans is no
// value of that input, and a doubt says so.
TEST(LevelsOfTheModel, ARangeWhateverItsWordsGoesToTheEndsAndToNoSingleInput) {
    std::size_t ends = 0, singles = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto pair = range_inputs(p);
        if (pair) {
            const InputSpec& low = *(*pair)[0];
            const KindSpec* kind = registry().find_kind(low.kind);
            if (kind == nullptr || kind->dim.is_dimensionless()) continue;
            const std::string unit = kind->unit;
            const std::string want = "\"" + low.symbol + "\":\"2 " + unit + "\",\"" + (*pair)[1]->symbol + "\":\"5 " +
                                     unit + "\"";
            for (const std::string& range :
                 {"between 2 and 5 " + unit, "between 5 and 2 " + unit, "from 2 to 5 " + unit, "between 2 " + unit + " and 5 " + unit,
                  "longer than 2 " + unit + " but shorter than 5 " + unit, "less than 5 but more than 2 " + unit,
                  "below 5 " + unit + " and above 2 " + unit, "between " + low.kind + "s 2 " + unit + " and 5 " + unit,
                  "the band 2 " + unit + " to 5 " + unit, "5 " + unit + " to 2 " + unit, "in the region 5 " + unit + " to 2 " + unit}) {
                const std::string question = p.name + ": " + range + ".";
                SCOPED_TRACE(question);
                ++ends;
                const AskCandidate c = read_in_model(p.key, question);
                EXPECT_NE(inputs_json(c.inputs).find(want), std::string::npos) << inputs_json(c.inputs) << testing::PrintToString(c.doubts);
            }
            continue;
        }
        for (const InputSpec& in : p.inputs) {
            const KindSpec* kind = registry().find_kind(in.kind);
            // A unit written from a digit ("1/m^3") reads as a number of its own after a value.
            if (!in.required || kind == nullptr || kind->dim.is_dimensionless() || is_ascii_digit(kind->unit.front()) ||
                std::ranges::any_of(p.inputs, [&](const InputSpec& other) { return &other != &in && other.kind == in.kind; }))
                continue;
            const std::string question = p.name + " between 2 and 5 " + kind->unit + ".";
            SCOPED_TRACE(question);
            ++singles;
            const AskCandidate c = read_in_model(p.key, question);
            EXPECT_EQ(std::ranges::find(c.inputs, in.symbol, &ComputeInput::name), c.inputs.end());
            EXPECT_NE(std::ranges::find(c.doubts, "2 and 5 " + kind->unit + " are the ends of a range, not one value"), c.doubts.end())
                << testing::PrintToString(c.doubts);
        }
    }
    EXPECT_GE(ends, 14u) << "too few capabilities with the ends of a range";
    EXPECT_GE(singles, 40u);
}

TEST(LevelsOfTheModel, AStateGivesItsShellAndSubshellWhereTheCapabilityTakesBoth) {
    const Row rows[] = {
        {"For the 2p state of hydrogen, what is \u27e8r\u27e9?", "hydrogen_radial_expectations", R"({"n":2,"l":1,"Z":1})",
         "p is l = 1"},
        {"Find the expectation value of r for an electron in the 3d state of hydrogen.", "hydrogen_radial_expectations",
         R"({"n":3,"l":2,"Z":1})", "d is l = 2, never days where the question speaks of an atom's state"},
        {"What is the probability of finding the 1s electron of hydrogen within a radius of 0.0529 nm?",
         "hydrogen_radial_probability", R"({"n":1,"l":0,"Z":1,"R":"0.0529 nm"})", "s is l = 0, beside the radius"},
        {"Calculate the expectation value \u27e8r\u27e9 for the 4f state of hydrogen.", "hydrogen_radial_expectations",
         R"({"n":4,"l":3,"Z":1})", "f is l = 3"},
    };
    expect_replies(rows);
    struct Reading {
        const char* key;
        const char* question;
        const char* inputs;
        const char* why;
    } readings[] = {
        {"lande_g_zeeman", "For the 2p state of hydrogen, what is the Land\u00e9 g factor?", "{}",
         "no principal quantum number: the state gives nothing"},
        {"bohr_energy_level", "What is the energy of the 2p state of hydrogen?", R"({"Z":1})", "no orbital quantum number"},
        {"hydrogen_radial_expectations", "Compare \u27e8r\u27e9 of the 2s and the 2p state of hydrogen.", R"({"Z":1})",
         "two states: which one is not clear"},
        {"hydrogen_radial_expectations", "What is \u27e8r\u27e9 for the 1p state of hydrogen?", R"({"Z":1})",
         "no state has l as large as n"},
        {"radioactive_decay_law", "A sample has a half-life of 3 s. What fraction remains after 5s?", R"({"T_half":"3 s","t":"5 s"})",
         "5s beside no atom is a time"},
        // "hydrogen" and the names of its isotopes state Z = 1; a hydrogen-like ion or another element does not.
        {"hydrogen_radial_expectations", "For the 2p state of a hydrogen-like ion, what is \u27e8r\u27e9?", R"({"n":2,"l":1})",
         "a hydrogen-like ion: its atomic number is not said"},
        {"hydrogen_radial_expectations", "For the 2p state of He+, what is \u27e8r\u27e9?", R"({"n":2,"l":1,"Z":2})",
         "a one-electron ion gives its atomic number"},
        {"hydrogen_radial_expectations", "For the 2p state of deuterium, what is \u27e8r\u27e9?", R"({"n":2,"l":1,"Z":1})",
         "an isotope of hydrogen holds one electron too"},
        {"hydrogen_transition", "What wavelength is emitted when a hydrogen like ion goes from n = 4 to n = 2?",
         R"({"n_upper":4,"n_lower":2})", "hydrogen like, written apart"},
        {"bohr_energy_level", "Energy of the n = 3 level of helium compared with hydrogen?", R"({"n":3.0})",
         "two atoms: which one is not clear"},
        {"hydrogen_transition", "Hydrogen transition: Z = 2, n = 3 \u2192 2", R"({"Z":2.0,"n_upper":3,"n_lower":2})",
         "the atomic number written stands"},
    };
    for (const Reading& r : readings)
        EXPECT_EQ(inputs_json(read_in_model(r.key, r.question).inputs), r.inputs) << r.question << ": " << r.why;
}

// An ion with one electron left is the Bohr model's atom, with its atomic number: written with its charge
// in digits, in superscripts or as signs, beside levels or a transition; a Z written out stands.
TEST(LevelsOfTheModel, AOneElectronIonGivesItsAtomicNumber) {
    const Row rows[] = {
        {"What is the energy of the n = 2 level of Li\u00b2\u207a?", "bohr_energy_level", R"({"Z":3,"n":2.0})",
         "superscripts"},
        {"Ionization energy of Be3+ from its n = 1 level?", "bohr_energy_level", R"({"Z":4,"n":1.0})", "digits"},
        {"What photon energy does He\u207a emit dropping from n = 4 to n = 3?", "hydrogen_transition",
         R"({"Z":2,"n_upper":4,"n_lower":3})", "a transition of the ion"},
        {"Energy of the n = 1 level of Li++", "bohr_energy_level", R"({"Z":3,"n":1.0})", "as signs"},
        {"He+ with Z = 3, n = 2: level energy?", "bohr_energy_level", R"({"Z":3.0,"n":2.0})", "a Z written out stands"},
    };
    expect_replies(rows);
}

TEST(LevelsOfTheModel, ASpeedWrittenAsBetaIsAGiven) {
    const Row rows[] = {
        {"A proton moves with \u03b2 = 0.92. What is its Lorentz factor?", "lorentz_factor", R"({"v":"0.92 c"})",
         "beta names a result here, but a value stated with '=' is a given: the speed in c"},
        {"Find the Lorentz factor for beta = 0.8.", "lorentz_factor", R"({"v":"0.8 c"})", "its name for the letter"},
    };
    expect_replies(rows);
    // gamma = 1 / sqrt(1 - 0.92^2) = 2.5515518154 to 11 digits.
    const AskReply reply = ask_in_words(registry(), "A proton moves with \u03b2 = 0.92. What is its Lorentz factor?");
    ASSERT_NE(reply.find("answer"), nullptr) << write_json(reply);
    EXPECT_NEAR(number_or_nan(*reply.find("answer")->find("value")), 2.5515518154, 1e-10);
    // A result's symbol with no input of that quantity stays a stated result.
    EXPECT_EQ(inputs_json(read_in_model("time_dilation", "Time dilation: \u0394t = 5 s, v = 0.6 c").inputs), R"({"v":"0.6 c"})");
    // And "is" states no given the way "=" does.
    EXPECT_EQ(inputs_json(read_in_model("lorentz_factor", "Lorentz factor where \u03b2 is 0.8").inputs), "{}");
}

// Levels written in words: an ordinal with a level noun counts from the first level ("the fourth Bohr
// orbit" n = 4), the ground and the excited states from the lowest level the input takes (n from 1 for
// an atom or a box, from 0 for an oscillator), two of them written as a range or with the subscripts of
// a transition's ends go to the lower and the upper level, the smaller value to the lower.
TEST(LevelsOfTheModel, LevelsWrittenInWords) {
    struct Reading {
        const char* key;
        const char* question;
        const char* inputs;
        const char* why;
    } readings[] = {
        {"bohr_energy_level", "What is the radius of the fourth Bohr orbit of hydrogen?", R"({"Z":1,"n":4})",
         "an ordinal and a modifier before the level noun"},
        {"bohr_energy_level", "Energy of the electron in the 3rd orbit of hydrogen?", R"({"Z":1,"n":3})",
         "an ordinal in digits"},
        {"bohr_energy_level", "What is the energy of the second excited state of hydrogen?", R"({"Z":1,"n":3})",
         "two above the ground state"},
        {"bohr_energy_level", "How fast does the electron move in the ground state of hydrogen?", R"({"Z":1,"n":1})",
         "the ground state of levels from 1"},
        {"bohr_energy_level", "For hydrogen in the Bohr picture: energy of level six?", R"({"Z":1,"n":6})",
         "a level noun and its number in words"},
        {"harmonic_oscillator_levels", "An oscillator of mass 3e-26 kg and angular frequency 2e13 rad/s is in its first "
         "excited state. Energy?", R"({"m":"3e-26 kg","omega":"2e13 rad/s","n":1})", "levels from 0"},
        {"harmonic_oscillator_levels", "Ground-state energy of an oscillator of mass 3e-26 kg and angular frequency "
         "2e13 rad/s?", R"({"m":"3e-26 kg","omega":"2e13 rad/s","n":0})", "the ground state of levels from 0"},
        {"harmonic_oscillator_levels", "The seventh level (n = 7) of an oscillator of mass 3e-26 kg and angular "
         "frequency 2e13 rad/s: energy?", R"({"m":"3e-26 kg","omega":"2e13 rad/s","n":7.0})",
         "the value written with its symbol stands"},
        {"hydrogen_radial_probability", "Hydrogen in its ground state: how likely is the electron to be found within "
         "50 pm?", R"({"n":1,"l":0,"Z":1,"R":"50 pm"})", "at the lowest level l < n takes its one value"},
        {"hydrogen_transition", "Hydrogen: a photon is emitted when the electron falls from the fourth to the second "
         "level. Wavelength?", R"({"Z":1,"n_upper":4,"n_lower":2})", "an ordinal alone beside a named level"},
        {"hydrogen_transition", "Hydrogen is raised from the ground state to n = 5. Energy of the absorbed photon?",
         R"({"Z":1,"n_upper":5,"n_lower":1})", "the ground state and a value of n"},
        {"hydrogen_transition", "An electron in hydrogen drops from the fifth level to the second. Wavelength?",
         R"({"Z":1,"n_upper":5,"n_lower":2})", "the named level first"},
        {"hydrogen_transition", "Hydrogen transition: n_i = 6 and n_f = 3. What is the wavelength?",
         R"({"Z":1,"n_upper":6,"n_lower":3})", "initial and final, emitted"},
        {"hydrogen_transition", "Hydrogen absorbs light: n_initial = 2, n_final = 6. Wavelength?",
         R"({"Z":1,"n_upper":6,"n_lower":2})", "initial and final, absorbed"},
        {"hydrogen_transition", "Rydberg formula for hydrogen with n1 = 2 and n2 = 5", R"({"Z":1,"n_upper":5,"n_lower":2})",
         "the subscripts 1 and 2"},
        {"infinite_well_transition", "An electron in a 4 nm box falls from the third level to the ground level. "
         "Photon energy?", R"({"m":"9.1093837139e-31 kg","L":"4 nm","n_upper":3,"n_lower":1})", "the ground level at the end of the range"},
        {"infinite_well_transition", "A 5 nm box: the electron moves down from the fourth to the third level "
         "(n = 4 \u2192 n = 3).", R"({"m":"9.1093837139e-31 kg","L":"5 nm","n_upper":4,"n_lower":3})", "the same levels written again in numbers"},
        // No level read.
        {"bohr_energy_level", "The second particle is in hydrogen. Energy?", R"({"Z":1})", "an ordinal of no level"},
        {"infinite_well_probability", "A particle in a 6 nm box sits in its second exited state.", R"({"L":"6 nm"})",
         "a word between the ordinal and the noun that names no level"},
        {"bohr_energy_level", "The ground state of hydrogen is -13.6 eV. The second excited state of He+?", "{}",
         "two levels of two atoms: which one is not clear"},
        {"hydrogen_transition", "Hydrogen goes from the fourth to the second.", R"({"Z":1})", "no level noun at all"},
    };
    for (const Reading& r : readings)
        EXPECT_EQ(inputs_json(read_in_model(r.key, r.question).inputs), r.inputs) << r.question << ": " << r.why;
    // Asked whole, the levels name the capability as they are read.
    const Row rows[] = {
        {"What is the radius of the fourth Bohr orbit of hydrogen?", "bohr_energy_level", R"({"Z":1,"n":4})",
         "the Bohr level"},
        {"Hydrogen transition: n_i = 6 and n_f = 3. Which wavelength does the emitted photon have?",
         "hydrogen_transition", R"({"Z":1,"n_upper":6,"n_lower":3})", "the transition"},
    };
    expect_replies(rows);
}

// Symbols with a mark and nothing after it or with a subscript of a subscript, and broken pairs of levels:
// an open field or a clear doubt, never a value placed, in one pass over a question as long as one reads.
TEST(LevelsOfTheModel, BadInputOfTheseShapesPlacesNothing) {
    struct Case {
        const char* key;
        const char* question;
        const char* doubt;  // a doubt the reading holds, or nullptr
    } cases[] = {
        {"rest_energy", "m_ = 1 kg", "m_ is not a symbol of this capability"},
        {"rest_energy", "m__p = 1 kg", "m__p is not a symbol of this capability"},
        {"rest_energy", "Rest energy: m_ = 1 kg", "m_ is not a symbol of this capability"},
        {"rest_energy", "Rest energy: m__p = 1 kg", "m__p is not a symbol of this capability"},
        {"hydrogen_transition", "from n = to n = 2", nullptr},
        {"hydrogen_transition", "n = 3 \u2192 \u2192 2", nullptr},
        {"hydrogen_transition", "Hydrogen transition: from n = to n = 2", nullptr},
        {"hydrogen_transition", "Hydrogen transition: n = 3 \u2192 \u2192 2", nullptr},
        {"hydrogen_transition", "Hydrogen transition: n = 3 \u2192", nullptr},
        {"hydrogen_transition", "Hydrogen transition: \u2192 2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const AskCandidate reading = read_in_model(c.key, c.question);
        // No level is placed; "hydrogen" states the atomic number alone.
        const bool hydrogen = std::string_view(c.question).starts_with("Hydrogen");
        EXPECT_EQ(inputs_json(reading.inputs), hydrogen ? R"({"Z":1})" : "{}");
        if (c.doubt != nullptr) {
            EXPECT_NE(std::ranges::find(reading.doubts, c.doubt), reading.doubts.end()) << testing::PrintToString(reading.doubts);
        }
        const AskReply reply = ask_in_words(registry(), c.question);
        EXPECT_NE(reply.find("outcome"), nullptr);
    }
    // As many pairs and arrows as a question holds: one pair read, the first, and no more.
    std::string pairs = "Hydrogen transition:";
    while (pairs.size() < 1900) pairs += " from n = 3 to n = 2, n = 4 \u2192 \u2192 1,";
    const AskCandidate reading = read_in_model("hydrogen_transition", pairs);
    EXPECT_EQ(inputs_json(reading.inputs), R"({"Z":1,"n_upper":3,"n_lower":2})");
    // A range of levels broken off, and as many ordinals as a question holds.
    EXPECT_EQ(inputs_json(read_in_model("bohr_energy_level", "Bohr level: Z = 1, from the fourth to the").inputs),
              R"({"Z":1.0})");
    std::string ordinals = "Hydrogen:";
    while (ordinals.size() < 1900) ordinals += " fourth";
    EXPECT_EQ(inputs_json(read_in_model("bohr_energy_level", ordinals + " level").inputs), R"({"Z":1,"n":4})");
    EXPECT_EQ(inputs_json(read_in_model("hydrogen_transition", "Hydrogen" + ordinals.substr(8) + " to the level").inputs),
              R"({"Z":1})");
    // Bounds and spans broken or run on: the band's ends take none, or the first pair alone.
    for (const char* broken : {"Band fraction: between between 2 and", "Band fraction: shorter than than longer than",
                               "Band fraction: below below 5 nm", "Band fraction: between 2 nm and and 5 nm"})
        EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", broken).inputs), "{}") << broken;
    std::string bounds = "Band fraction:";
    while (bounds.size() < 1900) bounds += " longer than 400 nm but shorter than 700 nm,";
    EXPECT_EQ(inputs_json(read_in_model("blackbody_band_fraction", bounds).inputs), R"({"lam1":"400 nm","lam2":"700 nm"})");
    std::string spans = "Photon energy:";
    while (spans.size() < 1900) spans += " between 4 and 7 nm";
    const AskCandidate span = read_in_model("photon_energy", spans);
    EXPECT_EQ(inputs_json(span.inputs), "{}");
    EXPECT_EQ(std::ranges::count(span.doubts, std::string("4 and 7 nm are the ends of a range, not one value")), 1);
}

// Five thousand ordinals in a row, past the tokenizer's caps, read in one pass: the last one before its
// noun is the one level written.
TEST(LevelsOfTheModel, FiveThousandOrdinalsReadInOnePass) {
    std::vector<QuestionToken> tokens;
    const auto word = [&](const char* w) {
        QuestionToken& t = tokens.emplace_back();
        t.kind = TokenKind::Word;
        t.text = t.raw = w;
        t.after_space = true;
    };
    word("from");
    for (int k = 0; k < 5000; ++k) word(k % 2 == 0 ? "fourth" : "second");
    word("to");
    word("level");
    const QuestionWords question(tokens, *search_index_for_model(registry()));
    EXPECT_TRUE(question.levels.ranges.empty());
    ASSERT_EQ(question.levels.levels.size(), 0u) << "no ordinal stands before the noun";
    tokens.pop_back();
    tokens.pop_back();
    word("level");
    const QuestionWords named(tokens, *search_index_for_model(registry()));
    ASSERT_EQ(named.levels.levels.size(), 1u);
    EXPECT_EQ(named.levels.levels.front().number, 2);
}

// The number an input holds in a reading (an integer or a whole float), or none where it holds none.
std::optional<double> number_in(const AskCandidate& c, std::string_view symbol) {
    const auto it = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    if (it == c.inputs.end()) return std::nullopt;
    if (const auto* i = std::get_if<InputValue::Int>(&it->value.v)) return static_cast<double>(*i);
    if (const auto* x = std::get_if<InputValue::Float>(&it->value.v)) return *x;
    return std::nullopt;
}

// Every capability whose two inputs are a lower and an upper level (whole numbers), with the letter the
// capability writes its levels with.
struct LevelPair {
    const ProcedureSpec* capability;
    const InputSpec* low;
    const InputSpec* high;
    std::string letter;
};
std::vector<LevelPair> level_pairs() {
    std::vector<LevelPair> pairs;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto ends = range_inputs(p);
        if (!ends || (*ends)[0]->type != "integer" || (*ends)[1]->type != "integer") continue;
        pairs.push_back({&p, (*ends)[0], (*ends)[1], symbol_key((*ends)[0]->symbol).base});
    }
    return pairs;
}

// Two levels written with their letter in the shapes a textbook writes a transition in: with a level's
// noun after each end, "up" or "down" before "to", or without "from". Each places the smaller on the lower
// level whichever is written first; a unit after the second end, or another letter, is no pair of levels.
TEST(LevelsOfTheModel, TwoLevelsWrittenWithTheirLetterInAnyShapeGoToTheEnds) {
    const auto pairs = level_pairs();
    ASSERT_FALSE(pairs.empty());
    for (const LevelPair& pair : pairs) {
        const std::string& n = pair.letter;
        for (const auto& [a, b] : {std::pair{5, 2}, std::pair{2, 6}, std::pair{4, 3}}) {
            const std::string A = std::to_string(a), B = std::to_string(b);
            for (const std::string& shape :
                 {"from the " + n + " = " + A + " level to the " + n + " = " + B + " level",
                  "from the " + n + " = " + A + " state to " + n + " = " + B,
                  "from " + n + " = " + A + (a < b ? " up" : " down") + " to " + n + " = " + B,
                  "(" + n + " = " + A + " to " + B + ")", "the " + n + " = " + A + " to " + n + " = " + B + " line"}) {
                const std::string question = pair.capability->name + ": " + shape + ".";
                SCOPED_TRACE(question);
                const AskCandidate c = read_in_model(pair.capability->key, question);
                EXPECT_EQ(number_in(c, pair.low->symbol), std::min(a, b)) << inputs_json(c.inputs);
                EXPECT_EQ(number_in(c, pair.high->symbol), std::max(a, b)) << inputs_json(c.inputs);
            }
        }
        // Neighbours that are no pair of levels: a length after the second end, a letter of no level.
        for (const std::string& shape : {n + " = 3 to 2 nm", std::string("x = 3 to 2")}) {
            const std::string question = pair.capability->name + ": " + shape + ".";
            SCOPED_TRACE(question);
            const AskCandidate c = read_in_model(pair.capability->key, question);
            EXPECT_FALSE(number_in(c, pair.low->symbol) && number_in(c, pair.high->symbol)) << inputs_json(c.inputs);
        }
    }
}

// The Greek alphabet in its order, each letter by its name and its small glyph.
std::vector<std::array<std::string, 2>> greek_alphabet() {
    static constexpr const char* kNames[] = {"alpha", "beta",  "gamma",   "delta", "epsilon", "zeta", "eta",   "theta",
                                             "iota",  "kappa", "lambda",  "mu",    "nu",      "xi",   "omicron", "pi",
                                             "rho",   "sigma", "tau",     "upsilon", "phi",   "chi",  "psi",   "omega"};
    std::vector<std::array<std::string, 2>> letters;
    for (const char* name : kNames) {
        const char32_t glyph = greek_letter_named(name);
        EXPECT_NE(glyph, 0u) << name;
        std::string text;
        append_utf8(text, glyph);
        letters.push_back({name, text});
    }
    return letters;
}

const char* const kSeriesNames[] = {"Lyman", "Balmer", "Paschen", "Brackett", "Pfund"};

// A line of a hydrogen series named by its series and any Greek letter: the series' lower level and the
// one the letter's place in the alphabet counts above it, spelled or as the letter, joined by a hyphen
// or not. A series named without a line, two different lines, or a line beside levels written out place
// no line.
TEST(LevelsOfTheModel, ASeriesLineNamedGivesItsTwoLevels) {
    const std::span<const char* const> series = kSeriesNames;
    const auto letters = greek_alphabet();
    const auto pairs = level_pairs();
    const auto transition = std::ranges::find(pairs, "hydrogen_transition", [](const LevelPair& p) { return p.capability->key; });
    ASSERT_NE(transition, pairs.end());
    for (std::size_t s = 0; s < std::size(series); ++s) {
        for (std::size_t l = 0; l < letters.size(); ++l) {
            for (const std::string& letter : letters[l]) {
                for (const char* joint : {" ", "-"}) {
                    const std::string question = "Hydrogen: wavelength of the " + std::string(series[s]) + joint + letter + " line?";
                    SCOPED_TRACE(question);
                    const AskCandidate c = read_in_model("hydrogen_transition", question);
                    EXPECT_EQ(number_in(c, transition->low->symbol), static_cast<double>(s + 1)) << inputs_json(c.inputs);
                    EXPECT_EQ(number_in(c, transition->high->symbol), static_cast<double>(s + 2 + l)) << inputs_json(c.inputs);
                }
            }
        }
    }
    // A series without a line, two lines, a line with the levels written: the written levels or none.
    for (const char* question : {"Hydrogen: wavelength of a Balmer series line?",
                                 "Hydrogen: the Lyman alpha and the Balmer beta lines. Wavelength?"}) {
        SCOPED_TRACE(question);
        const AskCandidate c = read_in_model("hydrogen_transition", question);
        EXPECT_FALSE(number_in(c, "n_upper") || number_in(c, "n_lower")) << inputs_json(c.inputs);
    }
    const AskCandidate written = read_in_model("hydrogen_transition", "Hydrogen: the Balmer alpha line, n_upper = 5, n_lower = 2.");
    EXPECT_EQ(number_in(written, "n_upper"), 5.0) << inputs_json(written.inputs);
    EXPECT_EQ(number_in(written, "n_lower"), 2.0) << inputs_json(written.inputs);
}

// A series line named by any letter of its series, in wordings of our own, reads the transition of a
// one-electron atom, whatever else its letter names (K-alpha, a well's depth): never Moseley's line or a
// well. A Greek letter with no series before it is no line.
TEST(LevelsOfTheModel, ASeriesLineReadsTheTransitionOfAOneElectronAtom) {
    const auto letters = greek_alphabet();
    for (const char* series : kSeriesNames) {
        for (std::size_t l = 0; l < letters.size(); ++l) {
            for (const std::string& wording : {"How long is the wavelength of the " + std::string(series) + " " + letters[l][0] +
                                                   " line emitted by hydrogen?",
                                               std::string(series) + "-" + letters[l][0] + " photons: find their wavelength."}) {
                SCOPED_TRACE(wording);
                const AskReply reply = ask_in_words(registry(), wording);
                EXPECT_EQ(text_member(reply, "capability"), "hydrogen_transition") << write_json(reply);
            }
        }
    }
    const AskReply k_alpha = ask_in_words(registry(), "How long is the wavelength of the K alpha line of copper, Z = 29?");
    EXPECT_EQ(text_member(k_alpha, "capability"), "moseley_k_alpha") << write_json(k_alpha);
}

// An ion left with one electron, its charge written against its symbol, as a TeX superscript or in
// words: the level capability of one-electron atoms with its atomic number. An ion with another number
// of electrons gives no atomic number.
TEST(LevelsOfTheModel, AOneElectronIonNamedWithItsChargeReadsItsAtomicNumber) {
    struct Ion {
        std::int64_t z;
        std::vector<std::string> wordings;
    };
    const Ion ions[] = {
        {2, {"He+", "He\u207a", "He^+", "$\\mathrm{He}^{+}$", "singly ionized helium", "singly-ionised helium"}},
        {3, {"Li2+", "Li++", "Li^{2+}", "Li^2+", "doubly ionized lithium"}},
        {4, {"Be3+", "Be^{3+}", "triply ionised beryllium"}},
    };
    for (const Ion& ion : ions) {
        for (const std::string& name : ion.wordings) {
            for (const std::string& question : {"How much energy does the electron of " + name + " have in its n = 3 level?",
                                                "Find the energy of the first excited state of " + name + "."}) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                EXPECT_EQ(text_member(reply, "capability"), "bohr_energy_level") << write_json(reply);
                const AskCandidate c = read_in_model("bohr_energy_level", question);
                EXPECT_EQ(number_in(c, "Z"), static_cast<double>(ion.z)) << inputs_json(c.inputs);
            }
        }
    }
    for (const char* other : {"He2+", "He^{2+}", "singly ionized lithium", "doubly ionized helium", "Li^+"}) {
        const std::string question = "Find the energy of the n = 2 level of " + std::string(other) + ".";
        SCOPED_TRACE(question);
        const AskCandidate c = read_in_model("bohr_energy_level", question);
        EXPECT_FALSE(number_in(c, "Z").has_value()) << inputs_json(c.inputs);
    }
}

// A part of the whole named in words, over every capability whose range ends have one other input of
// their kind (the whole): each end at its fraction of the whole as written, in the whole's unit, for
// every fraction word. A part with no one middle, a plural, two parts, or no whole written place no ends.
TEST(LevelsOfTheModel, APartOfTheWholeNamedInWordsGivesTheEnds) {
    struct Part {
        const char* words;
        double low, high;  // fractions of the whole
    };
    const Part parts[] = {{"left half", 0.0, 0.5},        {"right half", 0.5, 1.0},  {"left third", 0.0, 1.0 / 3},
                          {"middle third", 1.0 / 3, 2.0 / 3}, {"last third", 2.0 / 3, 1.0}, {"first quarter", 0.0, 0.25},
                          {"right quarter", 0.75, 1.0}, {"left fifth", 0.0, 0.2}, {"middle fifth", 0.4, 0.6},
                          {"last sixth", 1.0 - 1.0 / 6, 1.0}, {"first tenth", 0.0, 0.1}};
    std::size_t capabilities = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto ends = range_inputs(p);
        if (!ends) continue;
        const InputSpec& low = *(*ends)[0];
        const InputSpec& high = *(*ends)[1];
        const auto whole = std::ranges::find_if(p.inputs, [&](const InputSpec& in) {
            return &in != &low && &in != &high && in.kind == low.kind;
        });
        const KindSpec* kind = registry().find_kind(low.kind);
        if (whole == p.inputs.end() || kind == nullptr || kind->dim.is_dimensionless()) continue;
        ++capabilities;
        const std::string& unit = kind->unit;
        const auto text = [&](double fraction) {
            char t[40];
            std::snprintf(t, sizeof t, "%g", 12.0 * fraction);
            return std::string(t) + " " + unit;
        };
        // The same parts written as fractions of the whole by its symbol.
        const std::string& W = whole->symbol;
        for (const auto& [ends, low_fraction, high_fraction] :
             {std::tuple{"between x = " + W + "/4 and x = 3" + W + "/4", 0.25, 0.75},
              std::tuple{"from 0 to " + W + "/3", 0.0, 1.0 / 3}, std::tuple{"between " + W + "/2 and " + W, 0.5, 1.0},
              std::tuple{"from 2" + W + "/3 to " + W + "/6", 1.0 / 6, 2.0 / 3}}) {
            const std::string question = p.name + ": " + ends + ", " + W + " = 12 " + unit + ".";
            SCOPED_TRACE(question);
            const std::string inputs = inputs_json(read_in_model(p.key, question).inputs);
            EXPECT_NE(inputs.find("\"" + low.symbol + "\":\"" + text(low_fraction) + "\""), std::string::npos) << inputs;
            EXPECT_NE(inputs.find("\"" + high.symbol + "\":\"" + text(high_fraction) + "\""), std::string::npos) << inputs;
        }
        for (const std::string& ends : {"between " + W + "/2 and " + W + "/2", "between 5" + W + "/4 and " + W}) {
            const std::string question = p.name + ": " + ends + ", " + W + " = 12 " + unit + ".";
            SCOPED_TRACE(question);
            const AskCandidate c = read_in_model(p.key, question);
            EXPECT_EQ(std::ranges::find(c.inputs, low.symbol, &ComputeInput::name), c.inputs.end()) << inputs_json(c.inputs);
        }
        for (const Part& part : parts) {
            const std::string question = p.name + ": the " + part.words + " of it, " + whole->symbol + " = 12 " + unit + ".";
            SCOPED_TRACE(question);
            const std::string inputs = inputs_json(read_in_model(p.key, question).inputs);
            EXPECT_NE(inputs.find("\"" + low.symbol + "\":\"" + text(part.low) + "\""), std::string::npos) << inputs;
            EXPECT_NE(inputs.find("\"" + high.symbol + "\":\"" + text(part.high) + "\""), std::string::npos) << inputs;
        }
        for (const std::string& question :
             {p.name + ": the middle half of it, " + whole->symbol + " = 12 " + unit + ".",
              p.name + ": the middle sixth of it, " + whole->symbol + " = 12 " + unit + ".",
              p.name + ": the left fifths of it, " + whole->symbol + " = 12 " + unit + ".",
              p.name + ": the left half and the right third of it, " + whole->symbol + " = 12 " + unit + ".",
              p.name + ": the left half of it."}) {
            SCOPED_TRACE(question);
            const AskCandidate c = read_in_model(p.key, question);
            EXPECT_EQ(std::ranges::find(c.inputs, low.symbol, &ComputeInput::name), c.inputs.end()) << inputs_json(c.inputs);
        }
    }
    EXPECT_GE(capabilities, 1U);
}

// Hydrogen named by its isotopes or in the possessive is the atom of Z = 1; a sentence that opens with a
// word spelled like an element's symbol ("In", "As") names no element beside it.
TEST(LevelsOfTheModel, HydrogenByAnyOfItsNamesGivesItsAtomicNumber) {
    const Row rows[] = {
        {"Tritium: energy of its n = 2 level?", "bohr_energy_level", R"({"Z":1,"n":2.0})", "the other isotope"},
        {"What photon energy does hydrogen's n = 3 to n = 1 line carry?", "hydrogen_transition",
         R"({"Z":1,"n_upper":3,"n_lower":1})", "the possessive"},
        {"In the Bohr model, what is the energy of the n = 3 level of hydrogen?", "bohr_energy_level", R"({"Z":1,"n":3.0})",
         "a sentence opening with In"},
        {"As hydrogen falls from n = 3 to n = 2, what wavelength is emitted?", "hydrogen_transition",
         R"({"Z":1,"n_upper":3,"n_lower":2})", "a sentence opening with As"},
    };
    expect_replies(rows);
    for (const char* key : {"hydrogen_transition", "hydrogen_transition_reduced_mass"}) {
        const AskCandidate c = read_in_model(key, "Deuterium atoms, n = 4 to n = 2: what wavelength?");
        EXPECT_EQ(number_in(c, "Z"), 1.0) << key << " " << inputs_json(c.inputs);
    }
    // A nuclear charge in words at the end of its clause is the atomic number; one that goes on into a
    // multiple of another's is none.
    for (const auto& [question, z] : {std::pair{"A hydrogen-like ion has nuclear charge three. Energy of its n = 2 level?", 3.0},
                                      std::pair{"An ion of nuclear charge five, one electron, n = 1: its energy?", 5.0}}) {
        const AskCandidate c = read_in_model("bohr_energy_level", question);
        EXPECT_EQ(number_in(c, "Z"), z) << question << " " << inputs_json(c.inputs);
    }
    const AskCandidate multiple =
        read_in_model("bohr_energy_level", "An ion with a nuclear charge three times hydrogen's, n = 1: energy?");
    EXPECT_NE(number_in(multiple, "Z"), 3.0) << inputs_json(multiple.inputs);
    // Hydrogen beside another element is no one atom: no atomic number.
    const AskCandidate two = read_in_model("bohr_energy_level", "Energy of the n = 2 level of hydrogen and of helium?");
    EXPECT_FALSE(number_in(two, "Z")) << inputs_json(two.inputs);
}

}  // namespace

}  // namespace ask_levels_package_test
