// Plain numbers written with units and numbers written in words, asked of the model's own package. Every
// plain-number input that takes a unit (the one its meaning names, or those of its capability's unit
// choice) takes the number written in it, or one a power of ten away shifted exactly, and refuses any
// other unit with a doubt; a worked question written with those units is the worked question. Every
// quantity takes a number written in words with a unit of its kind as that number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_words.h"
#include "engine/json.h"
#include "engine/units.h"
#include "runtime/text_case.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"
#include "../test_support.h"

namespace ask_units_and_number_words_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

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

// Every plain-number input a worked question gives a value, with its capability, the worked inputs and
// the kind of a quantity (none for a pure number); a quantity whose unit starts with a digit ("1/s"),
// written after digits only, is left out.
template <class Visit>
void for_each_worked_number(Visit visit) {
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_of(p.key);
        if (!worked) continue;
        for (const InputSpec& input : p.inputs) {
            const Json* documented = worked->inputs.find(input.symbol);
            if (!is_number_input_type(input.type) || documented == nullptr || documented->is_array()) continue;
            const KindSpec* kind = registry().find_kind(input.kind);
            const bool quantity = kind != nullptr && !kind->dim.is_dimensionless();
            if (quantity && (kind->unit.empty() || std::isdigit(static_cast<unsigned char>(kind->unit[0])))) continue;
            visit(p, worked->inputs, input, quantity ? kind : nullptr);
        }
    }
}

// The number and unit a reading of the question places on the input; none, with a failure that says
// why, where it places nothing or no number.
std::optional<std::pair<double, std::string>> placed_number(const ProcedureSpec& p, const std::string& question,
                                                            const InputSpec& input) {
    const AskCandidate c = read_in_model(p, question);
    const ComputeInput* placed = input_named(c, input.symbol);
    if (placed == nullptr) {
        ADD_FAILURE() << "nothing placed; doubts " << testing::PrintToString(c.doubts);
        return std::nullopt;
    }
    const auto read = number_and_unit(placed->value);
    if (!read) ADD_FAILURE() << "no number: " << write_json(input_value_to_json(placed->value));
    return read;
}

bool holds_doubt(const AskCandidate& c, std::string_view text) {
    return std::ranges::any_of(c.doubts, [&](const std::string& d) { return d.find(text) != std::string::npos; });
}

// The units a plain-number input takes, each with the choice it sets: the unit its meaning names, or
// every unit of its capability's unit choice. None for an input that takes no unit.
struct TakenUnit {
    std::string unit;
    std::optional<std::string> choice;
};
std::vector<TakenUnit> units_taken(const ProcedureSpec& p, const InputSpec& input) {
    if (input.type != "number") return {};
    if (!input.unit.empty()) return {{input.unit, std::nullopt}};
    const KindSpec* kind = registry().find_kind(input.kind);
    const auto choice = unit_choice_of(p);
    if (!choice || (kind != nullptr && !kind->dim.is_dimensionless())) return {};
    std::vector<TakenUnit> out;
    for (std::size_t k = 0; k < choice->units.size(); ++k)
        out.push_back({choice->units[k], p.inputs[choice->input].choices[k]});
    return out;
}

// A unit a power of ten away, with the exponent that writes the same quantity in it: a prefix of the
// table swapped for the next one ("GeV" 7e-3 TeV, "MeV/c^2" 7e3 keV/c^2); none for a unit of no prefix
// ("u").
struct Shifted {
    std::string unit;
    const char* exponent;
};
std::vector<Shifted> units_a_power_of_ten_away(const std::string& unit) {
    struct Swap {
        char from;
        const char* to;
        const char* exponent;
    };
    static constexpr Swap kSwaps[] = {{'G', "T", "e-3"}, {'G', "M", "e3"}, {'M', "G", "e-3"}, {'M', "k", "e3"}};
    std::vector<Shifted> out;
    for (const Swap& s : kSwaps)
        if (!unit.empty() && unit[0] == s.from && unit.size() > 1) out.push_back({s.to + unit.substr(1), s.exponent});
    return out;
}

// The SI unit of the unit's kind, another factor away from it ("kg" for u, "J" for GeV).
std::string other_unit_of_its_kind(const std::string& unit) {
    const Dimension dim = is_atomic_mass_unit(unit) ? parse_unit("kg")->dim : parse_unit(unit)->dim;
    for (const char* si : {"kg", "J", "kg*m/s"})
        if (parse_unit(si)->dim == dim) return si;
    ADD_FAILURE() << "no SI unit of the kind of " << unit;
    return "kg";
}

// The property: every plain-number input that takes a unit, written in its worked question with that
// unit, takes the number written (and sets the unit choice where the unit is one of its choices, unless
// another of its numbers is written bare, which the choice would then read in that unit too); written
// in a unit a power of ten away, the number shifted exactly; written in another unit of the same kind or a
// unit of another kind, nothing, with a doubt that names the unit it takes or says it is a pure number.
TEST(PlainNumbersInUnits, EveryInputThatTakesAUnit) {
    std::size_t inputs = 0, questions = 0;
    std::set<std::string> capabilities;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_of(p.key);
        if (!worked) continue;
        for (const InputSpec& input : p.inputs) {
            const std::vector<TakenUnit> units = units_taken(p, input);
            const Json* documented = worked->inputs.find(input.symbol);
            if (units.empty() || documented == nullptr || !documented->is_number()) continue;
            ++inputs;
            capabilities.insert(p.key);
            const std::string number = write_json(*documented);
            const double value = *documented->number_as_double();
            const auto expect_placed = [&](const std::string& written, const std::optional<std::string>& choice) {
                const std::string question = worked_question(p, worked->inputs, input, written);
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                const AskCandidate c = read_in_model(p, question);
                const ComputeInput* placed = input_named(c, input.symbol);
                ASSERT_NE(placed, nullptr) << testing::PrintToString(c.doubts);
                ASSERT_TRUE(std::holds_alternative<InputValue::Float>(placed->value.v)) << write_json(input_value_to_json(placed->value));
                // Exactly the number written, however far its decimal point was shifted.
                EXPECT_EQ(std::get<InputValue::Float>(placed->value.v), value);
                if (choice) {
                    const ComputeInput* chosen = input_named(c, p.inputs[unit_choice_of(p)->input].symbol);
                    ASSERT_NE(chosen, nullptr);
                    EXPECT_EQ(chosen->value, InputValue::text(*choice));
                }
            };
            const auto expect_refused = [&](const std::string& written, const std::string& doubt) {
                const std::string question = worked_question(p, worked->inputs, input, written);
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                const AskCandidate c = read_in_model(p, question);
                EXPECT_EQ(input_named(c, input.symbol), nullptr);
                EXPECT_TRUE(holds_doubt(c, doubt)) << doubt << " in " << testing::PrintToString(c.doubts);
            };
            // Another mass of the unit choice written bare and not 0: written in another unit of the choice
            // than its first, this one would set the choice for that mass too, which the form refuses.
            const auto choice = unit_choice_of(p);
            const bool bare_beside = choice && std::ranges::any_of(p.inputs, [&](const InputSpec& other) {
                const Json* v = worked->inputs.find(other.symbol);
                return &other != &input && other.unit.empty() && other.type == "number" && v != nullptr &&
                       v->is_number() && v->number_as_double() != 0.0;
            });
            for (const TakenUnit& taken : units) {
                if (bare_beside && taken.choice && *taken.choice != p.inputs[choice->input].choices.front()) {
                    expect_refused(number + " " + taken.unit, " are numbers in one unit, ");
                    continue;
                }
                expect_placed(number + " " + taken.unit, taken.choice);
                for (const Shifted& shifted : units_a_power_of_ten_away(taken.unit))
                    expect_placed(number + shifted.exponent + " " + shifted.unit, taken.choice);
                const std::string other = other_unit_of_its_kind(taken.unit);
                expect_refused(number + " " + other, input.symbol + " is a number in ");
            }
            expect_refused(number + " m", input.symbol + " is a pure number, but a unit is written after it");
        }
    }
    std::printf("[ report   ] plain numbers in units: %zu inputs of %zu capabilities, %zu questions\n", inputs,
                capabilities.size(), questions);
    // The masses of a reaction, a decay and a collision, a beam energy, a nucleus's mass and a momentum.
    EXPECT_GE(capabilities.size(), 5u);
    EXPECT_GE(inputs, 12u);
}

// Each input's number in a documented question, followed by `unit(input)` where that gives one: the
// question as a reader writes the units of its plain numbers.
std::string with_units(const std::string& question, const ProcedureSpec& p,
                       const std::function<std::optional<std::string>(const InputSpec&)>& unit) {
    std::string out = question;
    for (const InputSpec& input : p.inputs) {
        const auto u = unit(input);
        if (!u) continue;
        const std::string assigned = input.symbol + " = ";
        const std::size_t at = out.find(assigned);
        if (at == std::string::npos || (at > 0 && std::isalnum(static_cast<unsigned char>(out[at - 1])))) continue;
        std::size_t end = at + assigned.size();
        while (end < out.size() && std::string_view("0123456789.eE+-").find(out[end]) != std::string_view::npos) ++end;
        out.insert(end, " " + *u);
    }
    return out;
}

// The property: every answered worked question of the model, each of its plain numbers written with the
// unit its input takes, is the same question: the same capability, inputs and answer, the unit choice set
// to the unit written.
TEST(PlainNumbersInUnits, AWorkedQuestionWithItsUnitsIsTheSameQuestion) {
    std::size_t questions = 0;
    for (const Json& form : registry().forms) {
        const Json* key = form.find("key");
        const Json* outcome = form.find("outcome");
        if (key == nullptr || !key->is_string() || outcome == nullptr || outcome->text() != "SOLVED") continue;
        const ProcedureSpec* p = find_record_by_key(registry().procedures, key->text());
        if (p == nullptr) continue;
        for (std::size_t choice = 0; choice < 2; ++choice) {
            std::optional<std::string> chosen;
            const std::string question = with_units(form.find("q")->text(), *p, [&](const InputSpec& in) -> std::optional<std::string> {
                const auto units = units_taken(*p, in);
                if (units.empty() || (units.size() == 1 && choice > 0)) return std::nullopt;
                const TakenUnit& u = units[std::min(choice, units.size() - 1)];
                chosen = u.choice;
                return u.unit;
            });
            if (question == form.find("q")->text()) continue;
            SCOPED_TRACE(question);
            ++questions;
            const AskReply plain = ask_in_words(registry(), form.find("q")->text());
            const AskReply reply = ask_in_words(registry(), question);
            EXPECT_EQ(member_text(reply, "outcome"), member_text(plain, "outcome")) << write_json(reply);
            EXPECT_EQ(member_text(reply, "capability"), member_text(plain, "capability"));
            EXPECT_EQ(member_text(reply, "reading"), "form");
            Json want = *plain.find("inputs");
            if (chosen && want.find(p->inputs[unit_choice_of(*p)->input].symbol) == nullptr)
                want.push_member(p->inputs[unit_choice_of(*p)->input].symbol, Json::string(*chosen));
            // In the unit other than the worked one, the answer differs: only the reading is the same.
            if (choice == 0) {
                EXPECT_EQ(member_text(reply, "inputs"), write_json(want));
                EXPECT_EQ(member_text(reply, "answer"), member_text(plain, "answer"));
            }
        }
    }
    std::printf("[ report   ] worked questions with their units: %zu\n", questions);
    // Two each of the reaction threshold, the collision, the reduced-mass transition and the decay length,
    // and the two-body decay's.
    EXPECT_GE(questions, 9u);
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
    for_each_worked_number([&](const ProcedureSpec& p, const Json& inputs, const InputSpec& input, const KindSpec* kind) {
        const bool quantity = kind != nullptr;
        for (const Spelling& s : kSpellings) {
            // A plain number is taken only within its range and, for a whole-number input, whole.
            if (!quantity && (!declared_range(input).holds(s.value) || std::trunc(s.value) != s.value)) continue;
            const std::string written = std::string(s.words) + (quantity ? " " + kind->unit : "");
            const std::string question = worked_question(p, inputs, input, written);
            SCOPED_TRACE(p.key + ": " + question);
            ++questions;
            EXPECT_EQ(placed_number(p, question, input), (std::pair{s.value, quantity ? kind->unit : std::string()}));
            if (quantity) units.insert(kind->unit);
        }
    });
    std::printf("[ report   ] numbers in words: %zu questions, %zu units\n", questions, units.size());
    // The units of the kinds the worked questions give values of (eV, nm, K, m/s, rad/s, T, ...).
    EXPECT_GE(units.size(), 15u) << "too few kinds of unit were written";
    EXPECT_GE(questions, 1000u);
}

// Every quantity of a worked question written as TeX writes a value with its unit, tied ("$450$~GeV",
// "450~GeV"), or in brackets right after its symbol's sign ("= (450 GeV)"): the value as written, in its unit.
TEST(NumbersInWordsOfTheModel, ATieOrABracketAfterTheSignKeepsAValueWithItsUnit) {
    std::size_t questions = 0;
    for_each_worked_number([&](const ProcedureSpec& p, const Json& inputs, const InputSpec& input, const KindSpec* kind) {
        if (kind == nullptr) return;
        // A worked value written as a decimal with its unit, or without one in the kind's unit.
        const std::string text = value_text(inputs, input.symbol).value_or("");
        const std::size_t blank = text.find(' ');
        const std::string number = text.substr(0, blank);
        const std::string unit = blank == std::string::npos ? kind->unit : text.substr(blank + 1);
        const auto value = read_decimal_text(number);
        if (!value || unit.empty() || !std::isalpha(static_cast<unsigned char>(unit[0]))) return;
        for (const std::string& written : {"$" + number + "$~" + unit, number + "~" + unit, "(" + number + " " + unit + ")"}) {
            const std::string question = worked_question(p, inputs, input, written);
            SCOPED_TRACE(p.key + ": " + question);
            ++questions;
            EXPECT_EQ(placed_number(p, question, input), (std::pair{*value, unit}));
        }
    });
    EXPECT_GE(questions, 150u);
}

// A value written as a part of another ("a quarter of sixty MeV") after an article in prose is placed by
// the words around the whole phrase, as the value it writes is written with its article ("a 15 MeV"),
// for every fraction word and whole that divide exactly, in sentences of our own.
TEST(NumbersInWordsOfTheModel, APartOfAValueIsPlacedByTheWordsAroundTheWholePhrase) {
    struct Fraction {
        const char* words;
        int denominator;
    };
    const Fraction fractions[] = {{"a half of", 2}, {"a third of", 3}, {"a quarter of", 4}, {"a fifth of", 5}};
    struct Whole {
        const char* words;
        int value;
    };
    const Whole wholes[] = {{"sixty", 60}, {"twenty", 20}, {"forty-five", 45}};
    struct Shape {
        const char* capability;
        const char* before;
        const char* after;
    };
    const Shape shapes[] = {
        {"barrier_transmission", "A proton carrying 2 MeV of kinetic energy runs into ", " MeV barrier 3 fm across. Find T."},
        {"barrier_transmission", "An alpha particle with 1 MeV of kinetic energy meets ", " MeV barrier, 2 fm thick. Tunnelling probability?"},
    };
    std::size_t compared = 0;
    for (const Shape& shape : shapes) {
        for (const Fraction& f : fractions) {
            for (const Whole& w : wholes) {
                if (w.value % f.denominator != 0) continue;
                const std::string part = std::string(shape.before) + f.words + " " + w.words + shape.after;
                const std::string digits = std::string(shape.before) + "a " + std::to_string(w.value / f.denominator) + shape.after;
                SCOPED_TRACE(part);
                const AskReply by_part = ask_in_words(registry(), part);
                const AskReply by_digits = ask_in_words(registry(), digits);
                EXPECT_EQ(text_member(by_part, "capability"), shape.capability);
                EXPECT_EQ(member_text(by_part, "inputs"), member_text(by_digits, "inputs"));
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 12u);
    // Written after its symbol's sign, the part is the symbol's value whatever words stand around it.
    const AskCandidate c = read_in_model(model_procedure("barrier_transmission"),
                                         "Barrier: E = 2 MeV of kinetic energy, V0 = a quarter of sixty MeV, a = 3 fm, m = 1.67e-27 kg");
    const ComputeInput* v0 = input_named(c, "V0");
    ASSERT_NE(v0, nullptr) << testing::PrintToString(c.doubts);
    EXPECT_EQ(number_and_unit(v0->value), (std::pair<double, std::string>{15.0, "MeV"}));
}

double output(const AskReply& reply, std::string_view name) {
    const Json* answer = reply.find("answer");
    if (answer == nullptr) return std::nan("");
    for (const Json& row : answer->find("values")->items())
        if (row.items()[0].text() == name) return model_test::number(row.items()[1]);
    return std::nan("");
}

// CODATA 2022: the atomic mass unit's energy in MeV.
constexpr double kAtomicMassUnitMeV = 931.49410372;

// The kinetic energy of product 1 of a two-body decay at rest, all masses in one unit of energy.
double two_body_k1(double M, double m1, double m2) {
    const double p = std::sqrt((M * M - (m1 + m2) * (m1 + m2)) * (M * M - (m1 - m2) * (m1 - m2))) / (2 * M);
    return std::sqrt(p * p + m1 * m1) - m1;
}

// Questions with numbers in words and plain numbers with units, each with what the reply reads and,
// where it answers, the output it must give, from the formula.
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
        {"A muon flies at half the speed of light. Its Lorentz factor?", "lorentz_factor", R"({"v":"0.5 c"})",
         "SOLVED", "gamma", 1.0 / std::sqrt(1.0 - 0.25)},
        {"A muon flies at three quarters of c. Its Lorentz factor?", "lorentz_factor", R"({"v":"0.75 c"})",
         "SOLVED", "gamma", 1.0 / std::sqrt(1.0 - 0.5625)},
        {"A muon flies at a third of the speed of light. Its Lorentz factor?", "lorentz_factor",
         R"({"v":"0.3333333333333333 c"})", "SOLVED", "gamma", 3.0 / std::sqrt(8.0)},
        {"Radioactive decay law: a half-life of two hours, N0 = 1000, t = 5 h", "radioactive_decay_law",
         R"({"T_half":"2 h","N0":1000.0,"t":"5 h"})", "SOLVED"},
        {"Rabi oscillation: Omega = 1e6 rad/s, zero detuning, t = 3 us. What is the excited-state probability?",
         "rabi_oscillation", R"({"Omega":"1e6 rad/s","Delta":"0 rad/s","t":"3 us"})", "SOLVED", "P_excited",
         std::pow(std::sin(1.5), 2)},
        {"What is the peak wavelength of a blackbody at ten thousand kelvin?", "wien_peak", R"({"T":"10000 K"})",
         "SOLVED"},
        {"Wien peak: T = two thousand eight hundred kelvin", "wien_peak", R"({"T":"2800 K"})", "SOLVED"},
        {"An electron is accelerated through one thousand volts. What is its de Broglie wavelength?",
         "de_broglie_accelerated", R"({"V":"1000 V","particle":"electron"})", "SOLVED"},
        {"Potential step: E = 15 eV, V_0 = ten eV. What is the transmission probability?", "step_potential",
         R"({"E":"15 eV","V0":"10 eV"})", "SOLVED", "T",
         4 * std::sqrt(15.0) * std::sqrt(5.0) / std::pow(std::sqrt(15.0) + std::sqrt(5.0), 2)},
        {"One electron in a box of width 1 nm: what is the ground-state energy?", "infinite_well_levels",
         R"({"m":"9.1093837139e-31 kg","L":"1 nm","n":1})", "SOLVED"},
        {"Lorentz factor: v = half half the speed of light", "lorentz_factor", "{}", "NEEDS_INPUT"},
        // Plain numbers with the unit their capability's unit choice takes.
        {"Two-body decay: M = 209.982874 u, m1 = 205.974465 u, m2 = 4.002603 u", "two_body_decay",
         R"({"M":209.982874,"m1":205.974465,"m2":4.002603,"unit":"u"})", "SOLVED"},
        {"Two-body decay: M = 493.68 MeV/c^2, m1 = 105.66 MeV/c^2, m2 = 0", "two_body_decay",
         R"({"M":493.68,"m1":105.66,"m2":0,"unit":"MeV"})", "SOLVED", "K1_MeV", two_body_k1(493.68, 105.66, 0)},
        {"Two-body decay: M = 493.68 MeV/c\u00b2, m1 = 105.66 MeV/c\u00b2, m2 = 0", "two_body_decay",
         R"({"M":493.68,"m1":105.66,"m2":0,"unit":"MeV"})", "SOLVED", "K1_MeV", two_body_k1(493.68, 105.66, 0)},
        {"Two-body decay: M = 493.68 MeV/c^2, m1 = 105.66 u, m2 = 0", "two_body_decay", R"({"m2":0.0})",
         "NEEDS_INPUT", nullptr, 0.0, "M, m1 and m2 are numbers in one unit, MeV/c^2 or u"},
        {"Fixed target: E\u2081 = 7 TeV, m\u2081 = 0.938272 GeV/c\u00b2, m\u2082 = 0.938272 GeV/c\u00b2. Centre-of-mass energy?",
         "fixed_target_cm_energy", R"({"m1":0.938272,"E1":7000.0,"m2":0.938272})", "SOLVED", "sqrt_s",
         std::sqrt(2 * 0.938272 * 0.938272 + 2 * 7000 * 0.938272)},
        // The worked questions with the units their inputs' meanings name.
        {"Reaction threshold: m_a = 4.002603 u, m_X = 14.003074 u, m_Y = 16.999131 u, m_b = 1.007825 u",
         "nuclear_reaction_threshold", R"({"m_a":4.002603,"m_X":14.003074,"m_Y":16.999131,"m_b":1.007825})", "SOLVED",
         "Q_MeV", (4.002603 + 14.003074 - 16.999131 - 1.007825) * kAtomicMassUnitMeV},
        {"Centre-of-mass energy: m1 = 0.938272 GeV/c^2, E1 = 7000 GeV, m2 = 0.938272 GeV/c^2", "fixed_target_cm_energy",
         R"({"m1":0.938272,"E1":7000,"m2":0.938272})", "SOLVED", "sqrt_s",
         std::sqrt(2 * 0.938272 * 0.938272 + 2 * 7000 * 0.938272)},
        {"Centre-of-mass energy: m1 = 1 GeV/c^2, E1 = 7 GeV, m2 = 1 GeV/c^2", "fixed_target_cm_energy",
         R"({"m1":1,"E1":7,"m2":1})", "SOLVED", "sqrt_s", 4.0},
        {"Hydrogen transition with reduced mass: Z = 1, n_upper = 3, n_lower = 2, M_u = 2.013553 u",
         "hydrogen_transition_reduced_mass", R"({"Z":1,"n_upper":3,"n_lower":2,"M_u":2.013553})", "SOLVED"},
        {"Decay length: particle = mu-, p = 0.1056583755 GeV/c", "particle_decay_length",
         R"({"particle":"mu-","p":0.1056583755})", "SOLVED"},
        // A number beyond the doubles in a unit, or in per cent, goes on as typed and is refused so, as the form
        // refuses it.
        {"What is the Q value of the reaction with m_a = 4.002603 u, m_X = 14.003074 u, m_Y = 1e400 u, m_b = 1.007825 u?",
         "nuclear_reaction_threshold", R"({"m_a":4.002603,"m_X":14.003074,"m_Y":"1e400 u","m_b":1.007825})",
         "INVALID_INPUT", nullptr, 0.0, "m_Y: '1e400 u' is about 1e400 u, above 1.8e308 u"},
        {"What is the power radiated by a blackbody of area 1 m^2 at T = 300 K with emissivity 1e400 %?",
         "stefan_boltzmann", R"({"T":"300 K","emissivity":"1e400 %","A":"1 m^2"})", "INVALID_INPUT", nullptr, 0.0,
         "emissivity: '1e400 %' is about 1e398, above 1.8e308"},
        {"What is the power radiated by a blackbody of area 1 m^2 at T = 300 K with emissivity = 1e-400 %?",
         "stefan_boltzmann", R"({"T":"300 K","emissivity":"1e-400 %","A":"1 m^2"})", "INVALID_INPUT", nullptr, 0.0,
         "emissivity: '1e-400 %' is about 1e-402, below 2.2e-308"},
        {"Reaction threshold: m_a = 4.002603 u, m_X = 0.014003074 kDa, m_Y = 16.999131 u, m_b = 1.007825 u",
         "nuclear_reaction_threshold", R"({"m_a":4.002603,"m_X":14.003074,"m_Y":16.999131,"m_b":1.007825})", "SOLVED",
         "Q_MeV", (4.002603 + 14.003074 - 16.999131 - 1.007825) * kAtomicMassUnitMeV},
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
        while (question.size() + 20 < kMaxQuestionChars) (question += ' ') += word;
        question += " kelvin";
        SCOPED_TRACE(word);
        const AskReply reply = ask_in_words(registry(), question);
        EXPECT_EQ(member_text(reply, "inputs"), "{}") << write_json(reply);
    }
}

}  // namespace

}  // namespace ask_units_and_number_words_package_test

namespace ask_units_and_number_words_package_test {
namespace {

// A question read as the ask entry reads it: a multiple of pi or c written as a value made its number.
AskCandidate read_as_asked(const ProcedureSpec& p, const std::string& question) {
    const auto tokens = normalize_and_tokenize(question);
    const auto read = with_constant_multiples(tokens);
    return read_procedure_candidate(*search_index_for_model(registry()), registry(), p, read ? *read : tokens);
}

}  // namespace

// The property: every angle input of a worked question takes a multiple of pi written for it as the
// exact degrees it is, every speed a multiple of c as its share of c, every angular frequency a number
// in reciprocal seconds written after its symbol as radians per second; an input of another kind takes
// none of them.
TEST(ValuesOfConstants, EveryInputOfTheirKind) {
    const Dimension angle = parse_unit("rad")->dim, speed = parse_unit("m/s")->dim,
                    angular_frequency = parse_unit("rad/s")->dim;
    struct Written {
        const char* text;
        Dimension dim;
        const char* placed;
    };
    const Written rows[] = {
        {"\u03C0/4", angle, "45 deg"},          {"3\u03C0/8 rad", angle, "67.5 deg"},
        {"\u03C0/5 radians", angle, "36 deg"},  {"c/4", speed, "0.25 c"},
        {"3c/8", speed, "0.375 c"},             {"3e14 s\u207B\u00B9", angular_frequency, "3e14 rad*(s^-1)"},
        {"2e9 s^-1", angular_frequency, "2e9 rad*(s^-1)"},
    };
    std::size_t placed = 0, refused = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_of(p.key);
        if (!worked) continue;
        for (const InputSpec& input : p.inputs) {
            const Json* documented = worked->inputs.find(input.symbol);
            const KindSpec* kind = registry().find_kind(input.kind);
            if (input.type != "number" || documented == nullptr || documented->is_array() || kind == nullptr) continue;
            for (const Written& w : rows) {
                const std::string question = worked_question(p, worked->inputs, input, w.text);
                SCOPED_TRACE(p.key + ": " + question);
                const AskCandidate c = read_as_asked(p, question);
                const ComputeInput* in = input_named(c, input.symbol);
                // Reciprocal seconds are radians per second only after words that name an angular
                // frequency: here its symbol ("omega", "Omega"), not a detuning's "Delta".
                const bool named_angular = w.dim != angular_frequency || text_lower(input.symbol).starts_with("omega");
                if (kind->dim == w.dim && named_angular) {
                    ASSERT_NE(in, nullptr) << testing::PrintToString(c.doubts);
                    EXPECT_EQ(value_as_text(in->value), w.placed);
                    ++placed;
                } else {
                    EXPECT_TRUE(in == nullptr || value_as_text(in->value) != w.placed)
                        << "a value of another kind placed: " << value_as_text(in->value);
                    ++refused;
                }
            }
        }
    }
    std::printf("[ report   ] values of constants: %zu placed, %zu of another kind\n", placed, refused);
    EXPECT_GE(placed, 20u);
    EXPECT_GE(refused, 600u);
}

// Reciprocal seconds name radians per second only where the words before them name an angular frequency;
// a frequency written so, and a hertz, are turns per second and are not read as radians.
TEST(ValuesOfConstants, ReciprocalSecondsOnlyForAnAngularFrequency) {
    const ProcedureSpec& p = model_procedure("harmonic_oscillator_levels");
    struct Row {
        const char* question;
        const char* omega;  // nullptr: left open
    } rows[] = {
        {"Oscillator of mass 1e-26 kg at angular frequency 2e14 s^-1, n = 1: energy?", "2e14 rad*(s^-1)"},
        {"Oscillator of mass 1e-26 kg, \u03C9 = 2e14 s\u207B\u00B9, n = 1: energy?", "2e14 rad*(s^-1)"},
        {"Oscillator of mass 1e-26 kg, \u03C9 = 2e14 rad s\u207B\u00B9, n = 1: energy?", "2e14 rad*s^-1"},
        {"Oscillator of mass 1e-26 kg at frequency f = 2e14 s^-1, n = 1: energy?", nullptr},
        {"Oscillator of mass 1e-26 kg at a frequency of 2e14 s^-1, n = 1: energy?", nullptr},
        {"Oscillator of mass 1e-26 kg at angular frequency 2e14 Hz, n = 1: energy?", nullptr},
        {"Oscillator of mass 1e-26 kg at angular frequency 20 THz, n = 1: energy?", nullptr},
    };
    for (const Row& r : rows) {
        const AskCandidate c = read_as_asked(p, r.question);
        const ComputeInput* omega = input_named(c, "omega");
        if (r.omega == nullptr) {
            EXPECT_TRUE(omega == nullptr) << r.question << ": " << value_as_text(omega->value);
            continue;
        }
        ASSERT_NE(omega, nullptr) << r.question << testing::PrintToString(c.doubts);
        EXPECT_EQ(value_as_text(omega->value), r.omega) << r.question;
    }
}

}  // namespace ask_units_and_number_words_package_test
