// The one open input of its kind, asked of the model's own package: once every other input of a
// capability's worked question is written with its own symbol, the value of the input left over goes
// to it whether it is written with a symbol no capability writes, with the input's letter and a
// particle's subscript, or with no symbol at all; with two inputs of its kind open, a symbol alone
// places it on neither, and the doubt names both. Then the questions that showed the rule missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_symbols.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"
#include "ask_stated_values.h"

namespace ask_companion_package_test {

using namespace vorn;
using namespace ask_replies;
using namespace ask_stated_values;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

bool is_dimensioned(const InputSpec& in) {
    const KindSpec* kind = kind_of(in);
    return kind != nullptr && !kind->dim.is_dimensionless();
}

SymbolKey folded(SymbolKey key) {
    for (std::string* part : {&key.base, &key.subscript})
        for (char& c : *part) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

// Whether any capability writes a symbol of this key for any of its quantities, case set aside: a
// symbol of the model names that quantity, not whatever input is left open.
bool model_writes(std::string_view text) {
    const SymbolKey want = folded(symbol_key(text));
    const auto same = [&](std::string_view written) { return folded(symbol_key(written)) == want; };
    for (const ProcedureSpec& p : registry().procedures) {
        if (std::ranges::any_of(p.inputs, [&](const InputSpec& in) { return same(in.symbol); })) return true;
        if (std::ranges::any_of(p.outputs, [&](const OutputSpec& out) { return same(out.symbol); })) return true;
        if (std::ranges::any_of(p.formula_symbols, [&](const FormulaSymbol& s) { return same(s.text); })) return true;
    }
    return false;
}

// The letter the capability writes the input with: its formula's first symbol for it ("λ" for lam), else
// its own symbol's.
std::string letter_of(const ProcedureSpec& p, const InputSpec& input) {
    for (const FormulaSymbol& s : p.formula_symbols)
        if (s.stands == FormulaSymbol::Stands::input && s.name == input.symbol) return symbol_key(s.text).base;
    return symbol_key(input.symbol).base;
}

// The question: every other input of the worked question with its own symbol, then the given one as
// written.
std::string question_with(const ProcedureSpec& p, const std::vector<std::pair<std::string, std::string>>& values,
                          std::string_view given, const std::string& written) {
    std::string q = p.name + ":";
    for (const auto& [symbol, value] : values)
        if (symbol != given) q += " " + symbol + " = " + value + ";";
    return q + " " + written;
}

// Why the reading is not the worked question's values, the given one among them; none when it is.
std::optional<std::string> misread(const ProcedureSpec& p, const std::vector<std::pair<std::string, std::string>>& values,
                                   const AskCandidate& c) {
    for (const auto& [symbol, value] : values) {
        const auto spec = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
        const auto placed = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
        if (placed == c.inputs.end()) return symbol + " is left open; " + testing::PrintToString(c.doubts);
        if (const auto why = differs_from(*spec, placed->value, value)) return symbol + ": " + *why;
    }
    if (c.inputs.size() != values.size()) return "a value is placed the question does not state";
    return std::nullopt;
}

// Inputs a value of its kind left without words may not take: where a result of the capability is its
// kind's plain quantity and the input a particular one, a value left over may be that result.
const std::set<std::pair<std::string, std::string>> kResultOfTheKind = {
    {"radioactive_dating_age", "T_half"},  // a time left over is the age it gives
    {"photoelectric_effect", "W"},         // an energy left over is the kinetic energy it gives
};

// Whether the capability writes the letter for a result of the input's kind as well (λ and λ' in
// Compton scattering, t and t_0 in time dilation): a symbol of that letter may name the result.
bool letter_names_a_result(const ProcedureSpec& p, const InputSpec& input, const std::string& letter) {
    const KindSpec* kind = kind_of(input);
    for (const OutputSpec& out : p.outputs) {
        const KindSpec* out_kind = registry().find_kind(out.kind);
        if (out_kind == nullptr || kind == nullptr || out_kind->dim != kind->dim) continue;
        if (symbol_key(out.symbol).base == letter) return true;
        for (const FormulaSymbol& s : p.formula_symbols)
            if (s.stands == FormulaSymbol::Stands::output && s.name == out.symbol && symbol_key(s.text).base == letter)
                return true;
    }
    return false;
}

// The property over every required input of a kind of every capability's worked question.
TEST(CompanionOfTheModel, TheInputLeftOpenTakesTheValueWrittenAfterTheNamedOnes) {
    std::size_t questions = 0;
    std::set<std::string> capabilities;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            const auto input = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            if (input == p.inputs.end() || !input->required || !is_dimensioned(*input)) continue;
            // The input's letter with a particle's subscript the capability writes for nothing.
            const std::string letter = letter_of(p, *input);
            std::optional<std::string> particle;
            for (std::string_view sub : {"p", "e", "n", "x", "q"}) {
                if (letter_names_a_result(p, *input, letter)) break;
                if (!model_writes(letter + "_" + std::string(sub))) {
                    particle = letter + "_" + std::string(sub);
                    break;
                }
            }
            std::vector<std::string> writings = {"\u0416_q = " + value};
            if (particle) writings.push_back(*particle + " = " + value);
            if (!kResultOfTheKind.contains({p.key, symbol})) writings.push_back(value);
            for (const std::string& written : writings) {
                const std::string question = question_with(p, *values, symbol, written);
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                capabilities.insert(p.key);
                const auto why = misread(p, *values, read_in_model(p, question));
                EXPECT_FALSE(why.has_value()) << *why;
            }
        }
    }
    EXPECT_GE(capabilities.size(), 45u) << "the worked questions of too few capabilities were read";
    EXPECT_GE(questions, 200u);
}

// A value left over where the capability gives its kind's plain quantity as a result stays open.
TEST(CompanionOfTheModel, AValueOfAResultsKindIsNoParticularInput) {
    for (const auto& [key, symbol] : kResultOfTheKind) {
        const ProcedureSpec& p = model_procedure(key);
        const auto values = worked_values(key);
        ASSERT_TRUE(values.has_value());
        const auto given = std::ranges::find(*values, symbol, &std::pair<std::string, std::string>::first);
        ASSERT_NE(given, values->end());
        const AskCandidate c = read_in_model(p, question_with(p, *values, symbol, given->second));
        EXPECT_EQ(std::ranges::find(c.inputs, symbol, &ComputeInput::name), c.inputs.end()) << key;
        EXPECT_EQ(c.unread, 1u) << key;
    }
}

// Two open inputs of one kind: a value written with a symbol alone goes to neither, and the doubt names
// both.
TEST(CompanionOfTheModel, TwoOpenInputsOfAKindTakeNoValueFromASymbolAlone) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (std::size_t a = 0; a < p.inputs.size(); ++a) {
            for (std::size_t b = a + 1; b < p.inputs.size(); ++b) {
                const InputSpec& first = p.inputs[a];
                const InputSpec& second = p.inputs[b];
                if (first.kind != second.kind || !is_dimensioned(first) || !first.required || !second.required) continue;
                const auto value = std::ranges::find(*values, first.symbol, &std::pair<std::string, std::string>::first);
                if (value == values->end()) continue;
                std::string question = p.name + ":";
                for (const auto& [symbol, text] : *values)
                    if (symbol != first.symbol && symbol != second.symbol) question += " " + symbol + " = " + text + ";";
                question += " \u0416_q = " + value->second;
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                const AskCandidate c = read_in_model(p, question);
                EXPECT_EQ(std::ranges::find(c.inputs, first.symbol, &ComputeInput::name), c.inputs.end());
                EXPECT_EQ(std::ranges::find(c.inputs, second.symbol, &ComputeInput::name), c.inputs.end());
                const std::string doubt = "\u0416_q is not a symbol of this capability, and its value may be ";
                EXPECT_TRUE(std::ranges::any_of(c.doubts, [&](const std::string& d) {
                    return d.starts_with(doubt) && d.find(first.symbol) != std::string::npos &&
                           d.find(second.symbol) != std::string::npos;
                })) << testing::PrintToString(c.doubts);
            }
        }
    }
    EXPECT_GE(questions, 8u) << "too few capabilities with two inputs of one kind";
}

// Whether a zero written without a unit fits the input: one of a dimension, but a temperature, whose
// scales start apart.
bool takes_a_bare_zero(const InputSpec& in) {
    const KindSpec* kind = kind_of(in);
    return kind != nullptr && !kind->dim.is_dimensionless() && (kind->difference || kind->dim != parse_unit("K")->dim);
}

bool same_dimension(const InputSpec& a, const InputSpec& b) {
    const KindSpec* ka = kind_of(a);
    const KindSpec* kb = kind_of(b);
    return ka != nullptr && kb != nullptr && ka->dim == kb->dim;
}

// A zero written without a unit is where its quantity is counted from ("at t = 0"): a value of its kind
// written with a unit after it, which no other input of the capability may take, replaces it; where
// another input of its kind is left open for that value, the zero stays and the value goes there.
TEST(CompanionOfTheModel, AZeroWithoutAUnitGivesWayOnlyToAValueNoOtherInputMayTake) {
    std::size_t replaced = 0, kept = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            const auto input = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            if (input == p.inputs.end() || !input->required || !takes_a_bare_zero(*input)) continue;
            const bool alone = std::ranges::none_of(p.inputs, [&](const InputSpec& other) {
                return &other != &*input && same_dimension(other, *input);
            });
            if (alone) {
                // "t = 0; B = 0.1 T; ...; 1 ns": the zero gives way.
                if (kResultOfTheKind.contains({p.key, symbol})) continue;
                const std::string question = question_with(p, *values, symbol, symbol + " = 0;" + " " + value);
                SCOPED_TRACE(p.key + ": " + question);
                ++replaced;
                const auto why = misread(p, *values, read_in_model(p, question));
                EXPECT_FALSE(why.has_value()) << *why;
                continue;
            }
            // "Delta = 0; ...; 5e5 rad/s" beside an open Omega: the zero stays, the value is Omega's.
            for (const InputSpec& other : p.inputs) {
                if (&other == &*input || !other.required || !same_dimension(other, *input) ||
                    kResultOfTheKind.contains({p.key, other.symbol}))
                    continue;
                const auto other_value = std::ranges::find(*values, other.symbol, &std::pair<std::string, std::string>::first);
                if (other_value == values->end()) continue;
                std::string question = p.name + ": " + symbol + " = 0;";
                for (const auto& [s, v] : *values)
                    if (s != symbol && s != other.symbol) question += " " + s + " = " + v + ";";
                question += " " + other_value->second;
                SCOPED_TRACE(p.key + ": " + question);
                ++kept;
                const AskCandidate c = read_in_model(p, question);
                auto expected = *values;
                for (auto& [s, v] : expected)
                    if (s == symbol) v = "0 " + kind_of(*input)->unit;
                const auto why = misread(p, expected, c);
                EXPECT_FALSE(why.has_value()) << *why;
                EXPECT_EQ(c.unread, 0u);
            }
        }
    }
    EXPECT_GE(replaced, 40u) << "too few inputs alone of their kind";
    EXPECT_GE(kept, 8u) << "too few inputs beside another of their kind";
}

// Questions in which a value written with a symbol the capability lacks, with the input's letter and
// a particle's subscript, or with no symbol, was left open; and questions in which a value named as
// something else was placed.
TEST(CompanionOfTheModel, QuestionsWhoseValuesWereLeftOpenOrPlacedAsSomethingElse) {
    struct Reading {
        const char* capability;
        const char* inputs;
    };
    struct Row {
        const char* question;
        const char* capability;  // of the reply
        const char* inputs;      // the reply's
        const char* outcome;
        const char* why;
        std::optional<Reading> reading = std::nullopt;  // of another capability the question may be read as
    } rows[] = {
        {"Find the rest energy of a proton, m_p = 1.6726e-27 kg.", "rest_energy", R"({"m":"1.6726e-27 kg"})", "SOLVED",
         "the mass's letter with a particle's subscript is the mass, of the proton the question names"},
        {"Rest energy: m_x = 9.1e-31 kg", "rest_energy", R"({"m":"9.1e-31 kg"})", "SOLVED",
         "the letter with another subscript, beside the textbook m_0"},
        {"Speed from kinetic energy: m_e = 9.109e-31 kg, K = 1 MeV", "relativistic_speed_from_kinetic_energy",
         R"({"m":"9.109e-31 kg","K":"1 MeV"})", "SOLVED", "the electron's mass, named for sure by its letter"},
        {"Photon energy for a wavelength \u03bb_\u03b3 = 1 pm?", "photon_energy", R"({"lam":"1 pm"})", "SOLVED",
         "the photon's wavelength by its letter"},
        {"Barrier penetration: \u03b5 = 4 eV, U\u2080 = 6 eV, d = 0.2 nm, m\u2091 = 9.109e-31 kg. Find the transmission "
         "probability.",
         "barrier_transmission", R"({"E":"4 eV","V0":"6 eV","a":"0.2 nm","m":"9.109e-31 kg"})", "SOLVED",
         "epsilon, an energy where other capabilities write it, goes to the energy left once the height is named"},
        {"Potential step: K = 6 eV, V\u2080 = 2 eV. What fraction of the beam is transmitted?", "step_potential",
         R"({"E":"6 eV","V0":"2 eV"})", "SOLVED", "K, the kinetic energy elsewhere, is the particle's energy"},
        {"Planck spectral radiance at 700 nm and 3000 K", "planck_spectral_radiance", R"({"lam":"700 nm","T":"3000 K"})",
         "SOLVED", "values without a symbol or words, each the one input of its kind"},
        {"Metal with W_0 = 3.2 eV lit by 280 nm UV: stopping voltage?", "photoelectric_effect",
         R"({"lam":"280 nm","W":"3.2 eV"})", "SOLVED", "the wavelength left once the work function is named"},
        {"Rabi oscillation: Rabi frequency 5e5 rad/s, detuning 0, for 2 \u03bcs", "rabi_oscillation",
         R"({"Omega":"5e5 rad/s","Delta":"0 rad/s","t":"2 μs"})", "SOLVED",
         "the detuning's zero by its word, a zero in every unit; the time left open"},
        {"At t = 0 an electron spin lies along +x in a field B = 0.3 T along z. What is the expectation value of Sx "
         "2 ns later?",
         "larmor_precession", R"({"particle":"electron","B":"0.3 T","t":"2 ns"})", "NEEDS_INPUT",
         "t = 0 is where the time is counted from: the time after it is the one asked of t"},
        {"Rabi oscillation with detuning 2e6 rad/s, Rabi frequency 1e6 rad/s, after 3 \u00b5s: excited-state probability?",
         "rabi_oscillation", R"({"Omega":"1e6 rad/s","Delta":"2e6 rad/s","t":"3 µs"})", "SOLVED",
         "the detuning by its word, beside the capability's name; the time left open"},
        {"A star with surface temperature 10,000 K and radius 7 \u00d7 10\u2078 m: find the wavelength of maximum "
         "emission.",
         "wien_peak", R"({"T":"10000 K"})", "NEEDS_INPUT", "a radius is no wavelength; the maximum is the peak's",
         Reading{"planck_spectral_radiance", R"({"T":"10000 K"})"}},
        {"A star with surface temperature 10,000 K and radius 7 \u00d7 10\u2078 m: find its spectral radiance.",
         "planck_spectral_radiance", R"({"T":"10000 K"})", "NEEDS_INPUT", "nor where the wavelength is not asked"},
        {"\u03c0\u207a \u2192 \u03bc\u207a \u03bd: M = 139.57 MeV/c\u00b2, m\u2081 = 105.66 MeV/c\u00b2, m\u2082 = 0. "
         "Find the muon's momentum and kinetic energy.",
         "two_body_decay", R"({"M":139.57,"m1":105.66,"m2":0.0,"unit":"MeV"})", "NEEDS_INPUT",
         "M beside m1 and m2 is no mass m: the question tells the letter's cases apart, and the decay its masses"},
        {"Particle in a box, L = 1 nm, n = 1: probability between a = 0.2 nm and b = 0.4 nm?", "infinite_well_probability",
         R"({"n":1.0,"L":"1 nm","x1":"0.2 nm","x2":"0.4 nm"})", "SOLVED", "a and b are the interval's ends; L was stated"},
        // A question that names the capability asks for its main result, as its worked question does.
        {"Fixed target: E\u2081 = 7 TeV, m1 = 0.938272, m2 = 0.938272", "fixed_target_cm_energy",
         R"({"m1":0.938272,"E1":7000.0,"m2":0.938272})", "SOLVED", "the name's 'target' is no target mass"},
        {"Wien peak wavelength at two thousand eight hundred kelvin", "wien_peak", R"({"T":"2800 K"})", "SOLVED",
         "the name and the main result's own word"},
        {"Wien peak for a star at ten thousand kelvin", "wien_peak", R"({"T":"10000 K"})", "SOLVED",
         "what the name is said of is no result"},
        {"Reaction threshold: m_a = 4.002603 u, m_X = 14.003074 u, m_Y = 16.999131 u, m_b = 1.007825 u",
         "nuclear_reaction_threshold", R"({"m_a":4.002603,"m_X":14.003074,"m_Y":16.999131,"m_b":1.007825})", "SOLVED",
         "the threshold the name asks for needs no 'kinetic'"},
        {"What is the energy of the 2p state of hydrogen?", "hydrogen_radial_expectations", R"({"n":2,"l":1,"Z":1})",
         "NEEDS_INPUT", "'of hydrogen' names no capability, and an energy is none of its results"},
        {"Metal with W = 3.2 eV lit by 280 nm light. What is the stopping potential?", "photoelectric_effect",
         R"({"lam":"280 nm","W":"3.2 eV"})", "SOLVED", "the stopping potential by its own name, beside the voltage"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
        EXPECT_EQ(text_member(reply, "inputs"), r.inputs) << write_json(reply);
        if (r.reading) {
            EXPECT_EQ(inputs_json(read_in_model(model_procedure(r.reading->capability), r.question).inputs),
                      r.reading->inputs)
                << "read as " << r.reading->capability;
        }
    }
}

// The speed from a kinetic energy the electron's mass now gives, against its closed form: beta =
// sqrt(1 - 1/gamma^2), gamma = 1 + K/(m c^2), K = 1 MeV, m = 9.109e-31 kg (0.941082615886 to 12 digits).
TEST(CompanionOfTheModel, TheElectronsSpeedFromItsKineticEnergy) {
    const AskReply reply = ask_in_words(registry(), "Speed from kinetic energy: m_e = 9.109e-31 kg, K = 1 MeV");
    const Json* answer = reply.find("answer");
    ASSERT_NE(answer, nullptr) << write_json(reply);
    const Json* values = answer->find("values");
    ASSERT_NE(values, nullptr);
    std::optional<double> beta;
    for (const Json& row : values->items())
        if (row.items().size() >= 2 && row.items()[0].text() == "beta") beta = number_or_nan(row.items()[1]);
    ASSERT_TRUE(beta.has_value());
    EXPECT_NEAR(*beta, 0.941082615886, 1e-12);
}

}  // namespace

}  // namespace ask_companion_package_test
