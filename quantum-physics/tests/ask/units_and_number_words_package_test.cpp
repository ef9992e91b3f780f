// Numbers written in words, asked of the model's own package: every quantity takes a number written in
// words with a unit of its kind as that number, and every plain number one written after its symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_entry.h"
#include "ask/ask_reading.h"
#include "ask/ask_words.h"
#include "engine/json.h"
#include "lib.h"
#include "model_procedure.h"
#include "../test_support.h"

namespace ask_units_and_number_words_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

AskCandidate read_in_model(const ProcedureSpec& p, const std::string& question) {
    return read_procedure_candidate(*search_index_for_model(registry()), registry(), p, normalize_and_tokenize(question));
}

std::string member_text(const Json& object, const char* key) {
    const Json* v = object.find(key);
    if (v == nullptr) return "(missing)";
    return v->is_string() ? v->text() : write_json(*v);
}

// The first answered documented question of a capability: its text and its inputs.
struct Worked {
    std::string question;
    Json inputs;
};
std::optional<Worked> worked_of(std::string_view key) {
    for (const Json& form : registry().forms) {
        const Json* k = form.find("key");
        const Json* q = form.find("q");
        const Json* inputs = form.find("inputs");
        if (k != nullptr && k->is_string() && k->text() == key && q != nullptr && inputs != nullptr && inputs->is_object())
            return Worked{q->text(), *inputs};
    }
    return std::nullopt;
}

std::optional<std::string> value_text(const Json& inputs, std::string_view symbol) {
    const Json* v = inputs.find(symbol);
    if (v == nullptr) return std::nullopt;
    if (v->is_string()) return v->text();
    if (v->is_number()) return write_json(*v);
    return std::nullopt;
}

// The worked inputs written as physicists write them, one input's value given by `written`: "<name>: a =
// 1; b = 2".
std::string worked_question(const ProcedureSpec& p, const Json& inputs, const InputSpec& given, const std::string& written) {
    std::string q = p.name + ":";
    bool first = true;
    for (const InputSpec& in : p.inputs) {
        const Json* v = inputs.find(in.symbol);
        if (v == nullptr && &in != &given) continue;
        std::string text = value_text(inputs, in.symbol).value_or("");
        if (v != nullptr && v->is_array()) {
            text.clear();
            for (const Json& item : v->items()) text += (text.empty() ? "" : ", ") + write_json(item);
        }
        q += (first ? " " : "; ") + in.symbol + " = " + (&in == &given ? written : text);
        first = false;
    }
    return q;
}

const ComputeInput* input_named(const AskCandidate& c, std::string_view symbol) {
    const auto found = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    return found == c.inputs.end() ? nullptr : &*found;
}

// A placed number and the unit written after it: a Text "2800 K", or a plain Float or Int.
std::optional<std::pair<double, std::string>> number_and_unit(const InputValue& v) {
    if (const auto* x = std::get_if<InputValue::Float>(&v.v)) return std::pair{*x, std::string()};
    if (const auto* i = std::get_if<InputValue::Int>(&v.v)) return std::pair{static_cast<double>(*i), std::string()};
    const auto* text = std::get_if<InputValue::Text>(&v.v);
    if (text == nullptr) return std::nullopt;
    const std::size_t blank = text->find(' ');
    const std::string number = text->substr(0, blank);
    const auto x = read_decimal_text(number);
    if (!x) return std::nullopt;
    return std::pair{*x, blank == std::string::npos ? std::string() : text->substr(blank + 1)};
}

// Numbers in words, each with its value.
struct Spelling {
    const char* words;
    double value;
};
constexpr Spelling kSpellings[] = {
    {"two thousand eight hundred", 2800.0}, {"ten thousand", 10000.0},     {"one thousand", 1000.0},
    {"twenty-five", 25.0},                  {"a hundred and five", 105.0}, {"two point five", 2.5},
    {"nineteen", 19.0},                     {"three quarters", 0.75},      {"half", 0.5},
    {"a third", 1.0 / 3.0},                 {"one million", 1e6},          {"zero", 0.0},
};

// The property: every quantity of every capability, written in its worked question as a number in words
// with its kind's unit, takes that number in that unit; and every plain number written in words after its
// symbol's "=" takes that number.
TEST(NumbersInWordsOfTheModel, EveryInputTakesANumberInWords) {
    std::size_t questions = 0;
    std::set<std::string> units;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_of(p.key);
        if (!worked) continue;
        for (const InputSpec& input : p.inputs) {
            const Json* documented = worked->inputs.find(input.symbol);
            if (!is_number_input_type(input.type) || documented == nullptr || documented->is_array()) continue;
            const KindSpec* kind = registry().find_kind(input.kind);
            const bool quantity = kind != nullptr && !kind->dim.is_dimensionless();
            // A unit that starts with a digit ("1/s") is written after digits only.
            if (quantity && (kind->unit.empty() || std::isdigit(static_cast<unsigned char>(kind->unit[0])))) continue;
            for (const Spelling& s : kSpellings) {
                // A plain number is taken only within its range and, for a whole-number input, whole.
                if (!quantity && (!declared_range(input).holds(s.value) || std::trunc(s.value) != s.value)) continue;
                const std::string written = std::string(s.words) + (quantity ? " " + kind->unit : "");
                const std::string question = worked_question(p, worked->inputs, input, written);
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                const AskCandidate c = read_in_model(p, question);
                const ComputeInput* placed = input_named(c, input.symbol);
                ASSERT_NE(placed, nullptr) << testing::PrintToString(c.doubts);
                const auto read = number_and_unit(placed->value);
                ASSERT_TRUE(read) << write_json(input_value_to_json(placed->value));
                EXPECT_EQ(read->first, s.value);
                EXPECT_EQ(read->second, quantity ? kind->unit : "");
                if (quantity) units.insert(kind->unit);
            }
        }
    }
    std::printf("[ report   ] numbers in words: %zu questions, %zu units\n", questions, units.size());
    // The units of the kinds the worked questions give values of (eV, nm, K, m/s, rad/s, T, ...).
    EXPECT_GE(units.size(), 15u) << "too few kinds of unit were written";
    EXPECT_GE(questions, 1000u);
}

double output(const AskReply& reply, std::string_view name) {
    const Json* answer = reply.find("answer");
    if (answer == nullptr) return std::nan("");
    for (const Json& row : answer->find("values")->items())
        if (row.items()[0].text() == name) return model_test::number(row.items()[1]);
    return std::nan("");
}

// Questions with numbers in words, each with what the reply reads and, where it answers, the output it
// must give, from the formula.
TEST(NumbersInWordsOfTheModel, QuestionsReadAsTheirNumbers) {
    struct Row {
        const char* question;
        const char* capability;
        const char* inputs;  // the reply's request inputs
        const char* outcome;
        const char* output = nullptr;
        double value = 0.0;
        const char* message_holds = nullptr;
    } rows[] = {
        {"A muon moves at half the speed of light. What is its Lorentz factor?", "lorentz_factor", R"({"v":"0.5 c"})",
         "SOLVED", "gamma", 1.0 / std::sqrt(1.0 - 0.25)},
        {"A muon moves at three quarters of c. What is its Lorentz factor?", "lorentz_factor", R"({"v":"0.75 c"})",
         "SOLVED", "gamma", 1.0 / std::sqrt(1.0 - 0.5625)},
        {"A muon moves at a third of the speed of light. What is its Lorentz factor?", "lorentz_factor",
         R"({"v":"0.3333333333333333 c"})", "SOLVED", "gamma", 3.0 / std::sqrt(8.0)},
        {"Radioactive decay law: a half-life of two hours, N0 = 1000, t = 5 h", "radioactive_decay_law",
         R"({"T_half":"2 h","N0":1000.0,"t":"5 h"})", "NEEDS_INPUT"},
        {"Rabi oscillation: Omega = 1e6 rad/s, zero detuning, t = 3 us. What is the excited-state probability?",
         "rabi_oscillation", R"({"Omega":"1e6 rad/s","Delta":"0 rad/s","t":"3 us"})", "SOLVED", "P_excited",
         std::pow(std::sin(1.5), 2)},
        {"What is the peak wavelength of a blackbody at ten thousand kelvin?", "wien_peak", R"({"T":"10000 K"})",
         "NEEDS_INPUT"},
        {"Wien peak: T = two thousand eight hundred kelvin", "wien_peak", R"({"T":"2800 K"})", "NEEDS_INPUT"},
        {"An electron is accelerated through one thousand volts. What is its de Broglie wavelength?",
         "de_broglie_accelerated", R"({"V":"1000 V","particle":"electron"})", "NEEDS_INPUT"},
        {"Potential step: E = 15 eV, V_0 = ten eV. What is the transmission probability?", "step_potential",
         R"({"E":"15 eV","V0":"10 eV"})", "SOLVED", "T",
         4 * std::sqrt(15.0) * std::sqrt(5.0) / std::pow(std::sqrt(15.0) + std::sqrt(5.0), 2)},
        {"One electron in a box of width 1 nm: what is the ground-state energy?", "infinite_well_levels",
         R"({"L":"1 nm"})", "NEEDS_INPUT"},
        {"Lorentz factor: v = half half the speed of light", "lorentz_factor", "{}", "NEEDS_INPUT"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(member_text(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(member_text(reply, "outcome"), r.outcome) << write_json(reply);
        const Json* request = reply.find("request");
        EXPECT_EQ(request != nullptr ? member_text(*request, "inputs") : "(missing)", r.inputs);
        if (r.output != nullptr) {
            EXPECT_TRUE(model_test::twelve_digits(output(reply, r.output), r.value)) << r.output;
        }
        if (r.message_holds != nullptr) {
            EXPECT_NE(member_text(reply, "message").find(r.message_holds), std::string::npos) << write_json(reply);
        }
    }
}

// Number words no value can be read from, as long as a question reads: an open field, no crash.
TEST(NumbersInWordsOfTheModel, RunsOfNumberWordsPlaceNothing) {
    for (const char* word : {"one ", "half ", "thousand ", "and ", "a ", "point "}) {
        std::string question = "Wien peak:";
        while (question.size() + 20 < kMaxQuestionChars) question += " " + std::string(word);
        question += " kelvin";
        SCOPED_TRACE(word);
        const AskReply reply = ask_in_words(registry(), question);
        EXPECT_EQ(member_text(reply, "inputs"), "{}") << write_json(reply);
    }
}

}  // namespace

}  // namespace ask_units_and_number_words_package_test
