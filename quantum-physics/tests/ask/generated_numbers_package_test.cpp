// Numbers read whole or left open, asked of the model's own package: generated questions that state one
// value as a fraction of a scale ("three quarters of a million kelvin"), a fraction of a fraction or a
// share of a unit ("three quarters of three quarters of c", "60% of c"), or in e-notation with a word or
// unit written against its exponent ("N0 = 2e20atoms", "0.0100728e2u"), each with the exact value its
// words write (tools/gen_number_words_table.py). No value is placed with another number than the one
// written; a question that writes no number whole ("2e2e2", "a hundred and a half thousand") leaves its
// input open. Bad input of these shapes gives an open field or a doubt in one pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "ask_stated_values.h"

namespace ask_generated_numbers_package_test {

using namespace vorn;
using namespace ask_replies;
using namespace ask_stated_values;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

Json generated_questions() {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/ask_generated_numbers.json");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = parse_json(text.str());
    return parsed && parsed->is_array() ? std::move(*parsed) : Json::array();
}

std::string text_of(const Json* j) { return j != nullptr && j->is_string() ? j->text() : std::string(); }

struct Tally {
    int questions = 0, right = 0, open = 0, open_as_written = 0, other_capability = 0;
};

// Each family's values placed right at least: every generated question of the shapes the reader reads is
// read, on its own capability.
const std::map<std::string, int> kRightFloors = {
    {"fraction of a scale", 150}, {"fraction of c", 141}, {"e-notation", 180}};

TEST(GeneratedNumbers, EveryNumberReadWholeOrLeftOpen) {
    const Json rows = generated_questions();
    ASSERT_GE(rows.items().size(), 500u) << "the table was read whole";
    std::map<std::string, Tally> tallies;
    for (const Json& row : rows.items()) {
        const std::string q = text_of(row.find("q")), key = text_of(row.find("key")), input = text_of(row.find("input"));
        const std::string family = text_of(row.find("family"));
        const Json* value = row.find("value");
        SCOPED_TRACE(q + " (" + text_of(row.find("why")) + ")");
        Tally& t = tallies[family];
        ++t.questions;
        const AskReply reply = ask_in_words(registry(), q);
        if (text_of(reply.find("capability")) != key) {
            ++t.other_capability;
            continue;
        }
        const ProcedureSpec* procedure = find_record_by_key(registry().procedures, key);
        ASSERT_NE(procedure, nullptr);
        const auto spec = std::ranges::find(procedure->inputs, input, &InputSpec::symbol);
        ASSERT_NE(spec, procedure->inputs.end());
        const Json* inputs = reply.find("inputs");
        ASSERT_NE(inputs, nullptr);
        const Json* placed = inputs->find(input);
        if (value == nullptr || value->is_null()) {
            EXPECT_EQ(placed, nullptr) << "no number is written whole, yet " << input << " = " << write_json(*placed);
            if (placed == nullptr) ++t.open_as_written;
            continue;
        }
        if (placed == nullptr) {
            ++t.open;
            continue;
        }
        const auto why = differs_from(*spec, input_value_from_json(*placed), value->text());
        if (why) {
            ADD_FAILURE() << input << " = " << write_json(*placed) << ": " << *why;
            continue;
        }
        ++t.right;
    }
    for (const auto& [family, t] : tallies) {
        std::printf("[ report   ] generated numbers, %s: %d questions, %d placed right, %d left open, %d left open as "
                    "no number is written whole, %d read as another capability\n",
                    family.c_str(), t.questions, t.right, t.open, t.open_as_written, t.other_capability);
        const auto floor = kRightFloors.find(family);
        ASSERT_NE(floor, kRightFloors.end()) << family;
        EXPECT_GE(t.right, floor->second) << family << ": fewer placed right than before";
    }
    EXPECT_EQ(tallies.size(), kRightFloors.size());
}

// Numbers written wrong, and runs of number words as long as a question reads: an open field, or a doubt
// that says a stated value was not placed, never a number guessed from a part of them.
TEST(GeneratedNumbers, BadNumbersLeaveTheirInputOpen) {
    struct Case {
        const char* question;
        const char* key;
        const char* input;
        const char* why;
    } cases[] = {
        {"Photon energy: lambda = point point five micrometres", "photon_energy", "lam", "a point twice"},
        {"A muon moves at 60%% of c. What is its Lorentz factor?", "lorentz_factor", "v", "two per cent signs"},
        {"Radioactive decay law: T_half = 5730 yr, N0 = 2e2e2e2, t = 11460 yr", "radioactive_decay_law", "N0",
         "a second exponent"},
        {"Wien peak: T = a hundred and a half thousand kelvin", "wien_peak", "T", "100.5 or 150 thousand"},
        {"Wien peak: T = two thousand, three thousand kelvin", "wien_peak", "T", "a list of thousands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + ": " + c.why);
        const AskReply reply = ask_in_words(registry(), c.question);
        EXPECT_EQ(text_of(reply.find("capability")), c.key) << write_json(reply);
        const Json* inputs = reply.find("inputs");
        ASSERT_NE(inputs, nullptr);
        EXPECT_EQ(inputs->find(c.input), nullptr) << write_json(reply);
        EXPECT_EQ(text_of(reply.find("outcome")), "NEEDS_INPUT");
    }
    // "2e2e2e…" and "a half of a half of … of c" as long as a question reads: the input open.
    std::string exponents = "Radioactive decay law: T_half = 5730 yr, t = 11460 yr, N0 = 2";
    while (exponents.size() + 2 < kMaxQuestionChars) exponents += "e2";
    std::string halves = "Lorentz factor: v =";
    while (halves.size() + 20 < kMaxQuestionChars) halves += " a half of";
    halves += " c";
    for (const auto& [question, input] : {std::pair{exponents, "N0"}, std::pair{halves, "v"}}) {
        const AskReply reply = ask_in_words(registry(), question);
        const Json* inputs = reply.find("inputs");
        ASSERT_NE(inputs, nullptr) << write_json(reply);
        EXPECT_EQ(inputs->find(input), nullptr) << write_json(reply);
    }
    // Halves a few deep are a number read whole: 2^-6 c.
    const AskReply few = ask_in_words(registry(), "Lorentz factor: v = half of half of half of half of half of half of c");
    ASSERT_NE(few.find("inputs"), nullptr) << write_json(few);
    EXPECT_EQ(text_member(few, "inputs"), R"({"v":"0.015625 c"})");
    // A word written twice before a value: the value is read whole, as written once.
    const AskReply twice = ask_in_words(registry(), "Wien peak at at 50 K");
    EXPECT_EQ(text_member(twice, "inputs"), R"({"T":"50 K"})") << write_json(twice);
}

// A comma between two numbers with no blank that groups no three digits ("1,5", "0,500") is most likely a
// decimal comma: neither number is placed (1 or 5 eV would be many times off) and the input it was written
// for stays open with a doubt, over several capabilities and units. Its neighbours read as before: groups
// of three are one number, a list of three or more and a vector in brackets are lists, a comma with a blank
// after it separates two values.
TEST(GeneratedNumbers, ADecimalCommaPlacesNeitherNumber) {
    struct Capability {
        const char* key;
        const char* input;
        const char* before;  // the question up to the value
        const char* unit;
        const char* after;
    } capabilities[] = {
        {"barrier_transmission", "E", "Tunnelling: V0 = 2 eV, a = 0.5 nm, m = 9.11e-31 kg, E = ", " eV",
         ". Transmission probability?"},
        {"de_broglie_wavelength_mv", "m", "A ball of mass ", " kg moves at 3 m/s. What is its de Broglie wavelength?", ""},
        {"lorentz_factor", "v", "Lorentz factor at v = ", " c?", ""},
        {"wien_peak", "T", "Wien peak of a star at T = ", " K", ""},
        {"radioactive_decay_law", "T_half", "Radioactive decay law: N0 = 1000, t = 2 s, T_half = ", " s", ""},
    };
    for (const Capability& c : capabilities)
        for (const char* number : {"1,5", "0,5", "0,500", "2,75", "12,5", "1,0000"}) {
            const std::string question = std::string(c.before) + number + c.unit + c.after;
            SCOPED_TRACE(question);
            const AskReply reply = ask_in_words(registry(), question);
            EXPECT_EQ(text_member(reply, "capability"), c.key) << write_json(reply);
            const Json* inputs = reply.find("inputs");
            ASSERT_NE(inputs, nullptr) << write_json(reply);
            EXPECT_EQ(inputs->find(c.input), nullptr) << write_json(reply);
            EXPECT_EQ(text_member(reply, "outcome"), "NEEDS_INPUT");
        }
    struct Neighbour {
        const char* question;
        const char* inputs;
        const char* why;
    } neighbours[] = {
        {"Wien peak of a star at T = 5,800 K", R"({"T":"5800 K"})", "a group of three"},
        {"Wien peak of a star at T = 1,000,000 K", R"({"T":"1000000 K"})", "groups of three"},
        {"Lorentz factor at v = 0.5 c, not 1,5", R"({"v":"0.5 c"})", "the value before a decimal comma elsewhere"},
        {"Fidelity of the states [1,0] and [0,1]", R"({"r":[1,0],"s":[0,1]})", "vectors in brackets"},
    };
    for (const Neighbour& n : neighbours) {
        SCOPED_TRACE(std::string(n.question) + ": " + n.why);
        const AskReply reply = ask_in_words(registry(), n.question);
        const Json* request = reply.find("request");
        ASSERT_NE(request, nullptr) << write_json(reply);
        EXPECT_EQ(text_member(*request, "inputs"), n.inputs) << write_json(reply);
    }
    // As many decimal commas as a question holds: read in one pass, none placed.
    std::string many = "Wien peak of a star at T =";
    while (many.size() + 8 < kMaxQuestionChars) many += " 1,5 K";
    const AskReply reply = ask_in_words(registry(), many);
    ASSERT_NE(reply.find("inputs"), nullptr) << write_json(reply);
    EXPECT_EQ(reply.find("inputs")->find("T"), nullptr) << write_json(reply);
}

// Numbers written in the ways people write them, each read whole into its input.
TEST(GeneratedNumbers, NumbersAsPeopleWriteThemReadWhole) {
    struct Case {
        const char* question;
        const char* inputs;
        const char* outcome;
        const char* why;
    } cases[] = {
        {"Wien peak for a star at three quarters of a million kelvin", R"({"T":"750000 K"})", "SOLVED",
         "a fraction of a scale"},
        {"A muon moves at three quarters of three quarters of the speed of light. What is its Lorentz factor?",
         R"({"v":"0.5625 c"})", "SOLVED", "a fraction of a fraction of c"},
        {"Wien peak for a star at a million and a half kelvin", R"({"T":"1500000 K"})", "SOLVED",
         "a scale and a half of it"},
        {"Hydrogen transition with reduced mass: Z = 1, n_upper = 3, n_lower = 2, M_u = 0.0100728e2u",
         R"({"Z":1,"n_upper":3,"n_lower":2,"M_u":1.00728})", "SOLVED", "a unit against the exponent"},
        {"A muon moves at 60% of the speed of light. What is its Lorentz factor?", R"({"v":"0.6 c"})", "SOLVED",
         "a share of c"},
        {"A muon moves at one tenth of the speed of light. What is its Lorentz factor?", R"({"v":"0.1 c"})", "SOLVED",
         "a tenth of c"},
        {"What is the energy of a photon of wavelength point five micrometres, in eV?", "{\"lam\":\"0.5 \u00b5m\"}",
         nullptr, "a decimal without its whole"},
        {"Wien peak: T = two thousand, eight hundred kelvin", R"({"T":"2800 K"})", "SOLVED", "a comma between groups"},
        {"Moseley: atomic number twenty. What is the K-alpha frequency?", R"({"Z":20})", "SOLVED",
         "after the word of its quantity"},
        {"Wien peak of a star at two billion kelvin", R"({"T":"2000000000 K"})", "SOLVED", "billions"},
        {"Radioactive decay law: T_half = 2 s, N0 = 1000. How many nuclei remain after a second?",
         R"({"T_half":"2 s","N0":1000.0,"t":"1 s"})", nullptr, "a second after a word of time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + ": " + c.why);
        const AskReply reply = ask_in_words(registry(), c.question);
        const Json* request = reply.find("request");
        ASSERT_NE(request, nullptr) << write_json(reply);
        EXPECT_EQ(text_member(*request, "inputs"), c.inputs) << write_json(reply);
        if (c.outcome != nullptr) {
            EXPECT_EQ(text_member(reply, "outcome"), c.outcome) << write_json(reply);
        }
    }
}

// A value in brackets right after another of its kind restates it: the first is the value given, and the
// restatement no value of its own; one of another kind is a value of its own.
TEST(GeneratedNumbers, ARestatementInBracketsGoesWithTheValueItRestates) {
    struct Case {
        const char* question;
        const char* inputs;
        bool unread;  // the message says a stated value was not placed
        const char* why;
    } cases[] = {
        {"Length contraction: a rod 30 m long moves at 60% of the speed of light (180,000 km/s). Contracted length?",
         R"({"L0":"30 m","v":"0.6 c"})", false, "a share of c restated in km/s"},
        {"Length contraction: a rod 30 m long moves at 0.6 c (1.8e8 m/s). Contracted length?",
         R"({"L0":"30 m","v":"0.6 c"})", false, "in m/s"},
        {"Length contraction: a rod 30 m long (300 K) moves at 0.6 c. Contracted length?", R"({"L0":"30 m","v":"0.6 c"})",
         true, "a value of another kind in brackets is no restatement"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + ": " + c.why);
        const AskReply reply = ask_in_words(registry(), c.question);
        EXPECT_EQ(text_member(reply, "inputs"), c.inputs) << write_json(reply);
        EXPECT_EQ(text_member(reply, "message").find("could not be placed") != std::string::npos, c.unread)
            << write_json(reply);
    }
}

// Counts in words before the things they count go to the input that counts those things, by the words
// around them as digits do; one no input counts stays words, and is no value left open.
TEST(GeneratedNumbers, CountsInWordsGoToTheInputThatCountsThem) {
    struct Case {
        const char* question;
        const char* inputs;
        const char* why;
    } cases[] = {
        {"A Grover search over six qubits, with three marked items, runs four Grover iterations: success probability?",
         R"({"n_qubits":6,"M":3,"k":4})", "three counts, each by what it counts"},
        {"A coherent state with alpha = 2: what is the probability of counting three photons?", R"({"alpha":2.0,"n":3})",
         "photons"},
        {"A coherent state with alpha = 2: what is the probability of finding zero photons?", R"({"alpha":2.0,"n":0})",
         "zero of them"},
        {"Sodium: density 0.97 g/cm^3, molar mass 23 g/mol, and one conduction electron per atom. Its Fermi energy?",
         R"({"rho":"0.97 g/cm^3","M":"23 g/mol","z":1})", "electrons per atom"},
        {"One electron moves at 0.5 c. What is its Lorentz factor?", R"({"v":"0.5 c"})", "an electron is no input's count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.question) + ": " + c.why);
        const AskReply reply = ask_in_words(registry(), c.question);
        EXPECT_EQ(text_member(reply, "inputs"), c.inputs) << write_json(reply);
        EXPECT_EQ(text_member(reply, "message").find("could not be placed"), std::string::npos) << write_json(reply);
    }
}

}  // namespace

}  // namespace ask_generated_numbers_package_test
