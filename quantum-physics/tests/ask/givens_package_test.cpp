// Values the question gives, asked of the model's own package: a value written as a condition ("at 300
// K") or before the noun it describes ("a 300 K crystal") is a given, whatever the words before it name;
// a symbol in the other letter case goes where the capability's own letter goes, however the words
// before it begin; and where a quantity is counted from zero ("at t = 0"), a later value of its kind
// that no other open input may take is the one asked of it. Over every capability's worked question,
// then questions of each shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"

namespace ask_givens_package_test {

using namespace vorn;
using namespace ask_replies;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

using Values = WorkedValues;

std::optional<Dimension> dimension_of(const InputSpec& in) {
    const KindSpec* kind = registry().find_kind(in.kind);
    if (kind == nullptr || kind->dim.is_dimensionless()) return std::nullopt;
    return kind->dim;
}

// Every value but the given one's, written with its symbol: "E = 2 eV, m = 9.1e-31 kg".
std::string others_written(const Values& values, std::string_view given) {
    std::string out;
    for (const auto& [symbol, value] : values) {
        if (symbol == given) continue;
        if (!out.empty()) out += ", ";
        out += symbol + " = " + value;
    }
    return out;
}

std::string placed_text(const AskCandidate& c, std::string_view symbol) {
    const auto placed = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    if (placed == c.inputs.end()) return "(open)";
    const Json value = input_value_to_json(placed->value);
    return value.is_string() ? value.text() : write_json(value);
}

bool doubts_a_result(const AskCandidate& c, std::string_view symbol) {
    return std::ranges::any_of(c.doubts, [&](const std::string& d) {
        return d.find("describe a result, not " + std::string(symbol)) != std::string::npos;
    });
}

// Inputs a value of their kind left without words may not take: where a result of the capability is its
// kind's plain quantity and the input a particular one, a value left over may be that result.
bool a_result_may_take(std::string_view key, std::string_view symbol) {
    return (key == "radioactive_dating_age" && symbol == "T_half") ||  // a time left over is the age it gives
           (key == "photoelectric_effect" && symbol == "W");            // an energy left over, the kinetic energy
}

// A value right after "at", the capability's name before it, or in brackets after the input's meaning: it
// is the one input of its kind left open, placed with no doubt that the name's words make it a result.
// Over every required input of a kind no other input of its capability has.
TEST(GivensOfTheModel, AValueAfterAtOrInBracketsIsAGivenWhateverTheWordsBeforeIt) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            const auto input = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            if (input == p.inputs.end() || !input->required || !dimension_of(*input) || a_result_may_take(p.key, symbol))
                continue;
            if (std::ranges::any_of(p.inputs, [&](const InputSpec& other) {
                    return &other != &*input && dimension_of(other) == dimension_of(*input);
                }))
                continue;
            const std::string others = others_written(*values, symbol);
            // The input's meaning up to its first bracket or comma: the words the bracket gives it for.
            const std::string meaning = input->meaning.substr(0, input->meaning.find_first_of("(,"));
            for (const std::string& given : {" at " + value, ", its " + meaning + " (" + value + ")"}) {
                std::string question = "For the " + p.name + given;
                if (!others.empty()) question += ", with " + others;
                question += ", find it.";
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                const AskCandidate c = read_in_model(p, question);
                EXPECT_EQ(placed_text(c, symbol), value);
                EXPECT_FALSE(doubts_a_result(c, symbol)) << testing::PrintToString(c.doubts);
            }
        }
    }
    EXPECT_GE(questions, 80u) << "too few inputs alone of their kind";
}

// A zero written without a unit is where its quantity is counted from; a value of its kind written with
// a unit is the one asked of it where every other input of that kind is written with its own symbol.
// Over every required input of a kind that another input of its capability shares.
TEST(GivensOfTheModel, AZeroGivesWayWhereTheOtherInputsOfItsKindAreGiven) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            const auto input = std::ranges::find(p.inputs, symbol, &InputSpec::symbol);
            if (input == p.inputs.end() || !input->required || !dimension_of(*input)) continue;
            const KindSpec* kind = registry().find_kind(input->kind);
            // A temperature's scales start apart: no zero without a unit is one.
            if (!kind->difference && kind->dim == parse_unit("K")->dim) continue;
            if (std::ranges::none_of(p.inputs, [&](const InputSpec& other) {
                    return &other != &*input && dimension_of(other) == dimension_of(*input);
                }))
                continue;
            const std::string question = p.name + ": " + others_written(*values, symbol) + ", " + symbol + " = 0. After " +
                                         value + "?";
            SCOPED_TRACE(p.key + ": " + question);
            ++questions;
            const AskCandidate c = read_in_model(p, question);
            EXPECT_EQ(placed_text(c, symbol), value) << testing::PrintToString(c.doubts);
            EXPECT_EQ(c.unread, 0u);
        }
    }
    EXPECT_GE(questions, 6u) << "too few inputs beside another of their kind";
}

// A case's words as a question writes them: its terms in order, the pieces of a hyphened word left to it
// ("non-degenerate").
std::vector<std::string> written_case_words(const CaseValue& c) {
    std::vector<std::string> words;
    for (const std::string& t : c.terms) {
        const bool piece = std::ranges::any_of(words, [&](const std::string& w) {
            return w.find('-') != std::string::npos && (w.starts_with(t + "-") || w.ends_with("-" + t) ||
                                                        w.find("-" + t + "-") != std::string::npos);
        });
        if (!piece) words.push_back(t);
    }
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// The value a meaning gives for a case the question names is the input's: over every case of every number
// input of the model but an atomic number's (the named atom gives that), with the capability's other
// values written out, the case's words as its form asserts it, and in brackets. Naming only part of
// the case's words, a case of another value beside it, the case denied ("not a", "off", "near"), or
// leaving a stated value open gives none; cases of one value named together give it.
TEST(GivensOfTheModel, TheValueOfACaseTheQuestionNames) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& input : p.inputs) {
            if (input.role == QuantityRole::atomic_number || !is_number_input_type(input.type)) continue;
            const std::vector<CaseValue> cases = case_values(input.meaning);
            for (const CaseValue& c : cases) {
                if (c.terms.empty()) continue;
                const std::vector<std::string> words = written_case_words(c);
                const std::string named = joined(words);
                const std::string others = others_written(*values, input.symbol);
                const std::string tail = others.empty() ? "" : ", " + others;
                // As its form is named: a state after "on" or "at", one thing with its article, things and a
                // quality with or without one.
                std::vector<std::string> asserting;
                if (c.form == CaseForm::state) {
                    asserting = {p.name + " on " + named + tail + ".", p.name + " at " + named + tail + ".",
                                 p.name + " (on " + named + ")" + tail + "."};
                } else if (c.form == CaseForm::one) {
                    asserting = {p.name + " for a " + named + tail + ".", p.name + " for the " + named + tail + ".",
                                 p.name + " (a " + named + ")" + tail + "."};
                } else {
                    asserting = {p.name + " for a " + named + tail + ".", p.name + " for " + named + "s" + tail + ".",
                                 p.name + " (" + named + ")" + tail + "."};
                }
                for (const std::string& question : asserting) {
                    SCOPED_TRACE(p.key + ": " + question);
                    ++questions;
                    const AskCandidate read = read_in_model(p, question);
                    const auto placed = std::ranges::find(read.inputs, input.symbol, &ComputeInput::name);
                    ASSERT_NE(placed, read.inputs.end()) << testing::PrintToString(read.doubts);
                    const Json value = input_value_to_json(placed->value);
                    const double number = value.is_string() ? std::strtod(value.text().c_str(), nullptr) : number_or_nan(value);
                    EXPECT_EQ(number, c.value);
                }
                // Part of the case's words, a value left open, the case denied, or a case of another value
                // beside it: none.
                std::vector<std::string> none;
                if (words.size() > 1) none.push_back(p.name + " for a " + words.front() + ", " + others + ".");
                none.push_back(p.name + " for a " + named + ", " + others + ", and 7 more.");
                for (const char* denial : {"not a", "off", "near"})
                    none.push_back(p.name + " " + denial + " " + named + ", " + others + ".");
                for (const CaseValue& other : cases) {
                    if (other.terms.empty() || &other == &c) continue;
                    const std::string both = p.name + " for a " + named + " and a " + joined(written_case_words(other)) + ", " + others + ".";
                    if (other.value != c.value) {
                        none.push_back(both);
                        continue;
                    }
                    SCOPED_TRACE(p.key + ": " + both);
                    const AskCandidate read = read_in_model(p, both);
                    const auto placed = std::ranges::find(read.inputs, input.symbol, &ComputeInput::name);
                    EXPECT_NE(placed, read.inputs.end()) << "cases of one value named together";
                }
                for (const std::string& q : none) {
                    const AskCandidate open = read_in_model(p, q);
                    EXPECT_EQ(std::ranges::find(open.inputs, input.symbol, &ComputeInput::name), open.inputs.end()) << q;
                }
            }
        }
    }
    EXPECT_GE(questions, 24u) << "too few cases in the model's meanings";
}

struct Row {
    const char* question;
    const char* capability;  // of the reply
    const char* inputs;      // the reply's
    const char* outcome;     // nullptr: not what the row is about
    const char* why;
};

void expect_replies(std::span<const Row> rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.question) + ": " + r.why);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "inputs"), r.inputs) << write_json(reply);
        if (r.outcome != nullptr) {
            EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
        }
    }
}

TEST(GivensOfTheModel, ConditionsAndValuesBeforeTheirNouns) {
    const Row rows[] = {
        {"For an Einstein solid at 120 K with \u03b8_E = 300 K, find the molar heat capacity.", "einstein_oscillator",
         R"({"theta_E":"300 K","T":"120 K"})", "SOLVED", "the solid's words before 'at' name no result of the value"},
        {"A blackbody cavity at 4000 K: what is the energy density of its radiation?", "photon_gas", R"({"T":"4000 K"})",
         "SOLVED", "the cavity's words name the radiation, not its temperature"},
        {"Debye heat capacity of a 150 K diamond, \u0398_D = 2230 K", "debye_heat_capacity",
         R"({"T":"150 K","theta_D":"2230 K"})", "SOLVED",
         "a value before its noun: 'Debye' before the article names the capacity, not the value"},
        {"What is the molar heat capacity of a Debye solid with \u0398_D = 2230 K at 150 K?", "debye_heat_capacity",
         R"({"T":"150 K","theta_D":"2230 K"})", "SOLVED", "the condition at the end"},
        // The model's proper name before a condition names the solid, not its characteristic temperature.
        {"An Einstein solid at 420 K: molar heat capacity?", "einstein_oscillator", R"({"T":"420 K"})", "NEEDS_INPUT",
         "'Einstein' states no Einstein temperature"},
        {"A Debye crystal at 35 K: what is its molar heat capacity?", "debye_heat_capacity", R"({"T":"35 K"})",
         "NEEDS_INPUT", "'Debye' states no Debye temperature"},
    };
    expect_replies(rows);
}

TEST(GivensOfTheModel, AValueInBracketsAfterTheWordsItGives) {
    const Row rows[] = {
        {"What is the chance of finding the electron of a hydrogen 2s state within one Bohr radius (0.0529 nm)?",
         "hydrogen_radial_probability", R"({"n":2,"l":0,"Z":1,"R":"0.0529 nm"})", nullptr,
         "the radius the words give, though they are read as what is asked"},
        {"For the 1s state of hydrogen, what is the probability within a radius (0.1 nm)?", "hydrogen_radial_probability",
         R"({"n":1,"l":0,"Z":1,"R":"0.1 nm"})", "SOLVED", "the words the bracket gives name no result"},
    };
    expect_replies(rows);
}

TEST(GivensOfTheModel, ACaseNamedInWords) {
    const Row rows[] = {
        {"What is the radiated power of a blackbody of area 2 m\u00b2 at 500 K?", "stefan_boltzmann",
         R"({"T":"500 K","emissivity":1.0,"A":"2 m²"})", "SOLVED", "a blackbody's emissivity is 1"},
        {"A blackbody of emissivity 0.9 and area 2 m\u00b2 at 500 K: radiated power?", "stefan_boltzmann",
         R"({"T":"500 K","emissivity":0.9,"A":"2 m²"})", "SOLVED", "an emissivity written stands"},
    };
    expect_replies(rows);
}

TEST(GivensOfTheModel, ALetterInTheOtherCaseAfterAWordOfThatLetter) {
    const Row rows[] = {
        {"An object of mass M = 3e-25 kg moves at 200 m/s. What is its de Broglie wavelength?", "de_broglie_wavelength_mv",
         R"({"m":"3e-25 kg","v":"200 m/s"})", "SOLVED", "'mass' writes no letter m: M is the mass"},
        {"A particle of mass M = 1.67e-27 kg: rest energy in J?", "rest_energy", R"({"m":"1.67e-27 kg"})", "SOLVED",
         "the same for the rest energy"},
        {"\u03c0\u207a \u2192 \u03bc\u207a \u03bd: M = 139.57 MeV/c\u00b2, m\u2081 = 105.66 MeV/c\u00b2, m\u2082 = 0. "
         "What is the muon's momentum?",
         "two_body_decay", R"({"M":139.57,"m1":105.66,"m2":0.0,"unit":"MeV"})", "NEEDS_INPUT",
         "m₁ and m₂ write the letter: M beside them is another mass"},
    };
    expect_replies(rows);
}

TEST(GivensOfTheModel, TheTimeAskedAfterTheStartOfTheCount) {
    const Row rows[] = {
        {"A parent with half-life 3 h decays into a daughter with half-life 30 min. Starting with 1e6 parents, how many "
         "daughters are present after 2 h?",
         "decay_chain_parent_daughter", R"({"T_half_P":"3 h","T_half_D":"30 min","N0":1000000.0,"t":"2 h"})", "SOLVED",
         "'half-life' names both half-lives: the one left open takes the value; 'are present after' says nothing of 2 h"},
        {"A parent with a half-life of 6 h decays to a daughter with a half-life of 2 h. With N0 = 1e8 parents, find the "
         "number of daughters after 4 h.",
         "decay_chain_parent_daughter", R"({"T_half_P":"6 h","T_half_D":"2 h","N0":100000000.0,"t":"4 h"})", nullptr,
         "the asked phrase's complement names the result, not the time after it"},
        {"Decay law: T_half = 5 d, N0 = 1e6 at t = 0. How many nuclei remain after 10 d?", "radioactive_decay_law",
         R"({"T_half":"5 day","N0":1000000.0,"t":"10 day"})", nullptr,
         "the half-life is given by its symbol: the later time is t"},
        {"Parent half-life T\u00bd(P) = 8 h, daughter half-life T\u00bd(D) = 2 h, N\u2080 = 5e10 parent nuclei at t = 0. "
         "How many daughter nuclei are there after 3 h?",
         "decay_chain_parent_daughter", R"({"T_half_P":"8 h","T_half_D":"2 h","N0":50000000000.0,"t":"3 h"})", "SOLVED",
         "both half-lives given: the later time is t, and 'are there' says nothing of the daughters' number"},
    };
    expect_replies(rows);
}

// Over every capability that takes a nucleus's atomic number: a nuclide written with its mass number
// gives the atomic number, and the mass number where the capability takes one; a capability of two
// nuclei takes the two named in order, or one named twice; an atom's atomic number alone takes no bare
// particle, and a nucleus left unnamed leaves the inputs open.
TEST(NamedNucleiInModel, RolesTakeTheNucleiNamed) {
    std::size_t capabilities = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        std::vector<std::string> atomic, mass;
        for (const InputSpec& input : p.inputs) {
            if (input.role == QuantityRole::atomic_number) atomic.push_back(input.symbol);
            if (input.role == QuantityRole::mass_number) mass.push_back(input.symbol);
        }
        if (atomic.empty()) continue;
        ++capabilities;
        struct Row {
            std::string question;
            std::vector<std::string> z, a;  // "(open)" where none is placed
        };
        std::vector<Row> rows;
        if (atomic.size() == 1) {
            const bool atom = mass.empty();  // an atom's atomic number: named by the isotope's own name only
            rows = {{"Find it for uranium-235.", {atom ? "(open)" : "92"}, {"235"}},
                    {"Find it for \u00b2\u00b3\u2075U.", {atom ? "(open)" : "92"}, {"235"}},
                    {"Find it for a deuterium atom.", {"1"}, {"2"}},
                    {"Find it for an alpha particle.", {"(open)"}, {"(open)"}},
                    {"Find the energy of a proton of mass 1.67e-27 kg.", {"(open)"}, {"(open)"}},
                    {"Find it for strontium-90 and deuterium.", {atom ? "1" : "(open)"}, {"(open)"}},
                    {"Find it for uranium-235 and lead-208.", {"(open)"}, {"(open)"}}};
        } else {
            rows = {{"Find it for an alpha particle and a lead-208 nucleus.", {"2", "82"}, {"4", "208"}},
                    {"Find it for two C-12 nuclei.", {"6", "6"}, {"12", "12"}},
                    {"Find it for a deuteron.", {"(open)", "(open)"}, {"(open)", "(open)"}},
                    {"Find it for a proton, a deuteron and a triton.", {"(open)", "(open)"}, {"(open)", "(open)"}}};
        }
        for (const Row& row : rows) {
            const AskCandidate c = read_in_model(p, row.question);
            for (std::size_t k = 0; k < atomic.size(); ++k) {
                EXPECT_EQ(placed_text(c, atomic[k]), row.z[k]) << p.key << ": " << row.question;
                if (!mass.empty()) {
                    EXPECT_EQ(placed_text(c, mass[k]), row.a[k]) << p.key << ": " << row.question;
                }
            }
        }
    }
    EXPECT_GE(capabilities, 3u);
}

// A number written for the nucleus otherwise than the nucleus named has is kept, and in doubt.
TEST(NamedNucleiInModel, AWrittenNumberOtherThanTheNucleusNamedIsInDoubt) {
    for (const ProcedureSpec& p : registry().procedures) {
        const auto atomic = std::ranges::find(p.inputs, QuantityRole::atomic_number, &InputSpec::role);
        const auto mass = std::ranges::find(p.inputs, QuantityRole::mass_number, &InputSpec::role);
        if (atomic == p.inputs.end() || mass == p.inputs.end() ||
            std::ranges::count(p.inputs, QuantityRole::atomic_number, &InputSpec::role) != 1)
            continue;
        const AskCandidate agree = read_in_model(p, "Find it for iron-56 with " + atomic->symbol + " = 26.");
        EXPECT_EQ(placed_text(agree, mass->symbol), "56") << p.key;
        const auto names_nucleus = [](const AskCandidate& c) {
            return std::ranges::any_of(c.doubts, [](const std::string& d) { return d.find("the nucleus named") != std::string::npos; });
        };
        EXPECT_FALSE(names_nucleus(agree)) << p.key;
        const AskCandidate differ = read_in_model(p, "Find it for iron-56 with " + atomic->symbol + " = 27.");
        EXPECT_EQ(std::stod(placed_text(differ, atomic->symbol)), 27.0) << p.key << ": the number written is kept";
        EXPECT_TRUE(names_nucleus(differ)) << p.key;
    }
}

// Whether an input's meaning holds the word.
bool meaning_has(const InputSpec& input, std::string_view word) { return input.meaning.find(word) != std::string::npos; }

// The number placed on an input, or NaN where it is open.
double placed_number(const AskCandidate& c, const std::string& symbol) {
    const std::string text = placed_text(c, symbol);
    return text == "(open)" ? std::nan("") : std::stod(text);
}

// Over every capability whose inputs are a decay's parent and products: masses written before "into" are
// the parent's, after it the products' in order, "each" for both; the other orders, a parent lighter than a
// product, two units and no process written leave them open.
TEST(ProcessOrderInModel, ADecaysParentAndProductsInTheOrderWritten) {
    std::size_t capabilities = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        std::vector<std::string> parent, products;
        for (const InputSpec& input : p.inputs) {
            if (meaning_has(input, "parent")) parent.push_back(input.symbol);
            if (meaning_has(input, "product")) products.push_back(input.symbol);
        }
        if (parent.size() != 1 || products.size() != 2) continue;
        ++capabilities;
        const double open = std::nan("");
        struct Row {
            const char* question;
            std::array<double, 3> masses;  // parent, product 1, product 2
        } rows[] = {
            {"A particle of 900 MeV/c^2 decays at rest into particles of 300 MeV/c^2 and 200 MeV/c^2. Find the momentum.",
             {900, 300, 200}},
            {"A 0.9 GeV/c^2 particle at rest decays into one of 0.2 GeV/c^2 and one of 0.3 GeV/c^2.", {900, 200, 300}},
            {"A particle (900 MeV/c^2) decays into two particles (300 MeV/c^2 each).", {900, 300, 300}},
            {"A particle of 100 MeV/c^2 decays into particles of 30 MeV/c^2 and 20 MeV/c^2.", {100, 30, 20}},
            {"A particle of 300 MeV/c^2 and one of 900 MeV/c^2 come from a decay into them.", {open, open, open}},
            {"A particle of 100 MeV/c^2 decays into particles of 300 MeV/c^2 and 20 MeV/c^2.", {open, open, open}},
            {"Particles of 900 MeV/c^2, 300 MeV/c^2 and 200 MeV/c^2.", {open, open, open}},
        };
        for (const Row& row : rows) {
            const AskCandidate c = read_in_model(p, row.question);
            const std::array<double, 3> got = {placed_number(c, parent[0]), placed_number(c, products[0]),
                                               placed_number(c, products[1])};
            for (std::size_t k = 0; k < 3; ++k) {
                if (std::isnan(row.masses[k])) {
                    EXPECT_TRUE(std::isnan(got[k])) << p.key << ": " << row.question << " #" << k << " " << got[k];
                } else {
                    EXPECT_DOUBLE_EQ(got[k], row.masses[k]) << p.key << ": " << row.question << " #" << k;
                }
            }
        }
    }
    EXPECT_GE(capabilities, 1u);
}

// Over every capability whose inputs are a reaction's projectile, target and heavy and light products:
// masses written in one list after the reaction follow its order; "to" between them splits what goes in
// from what comes out; a heavy product lighter than the light one leaves them open.
TEST(ProcessOrderInModel, AReactionsMassesInTheOrderWritten) {
    std::size_t capabilities = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        std::vector<std::string> symbols(4);
        for (const InputSpec& input : p.inputs) {
            if (meaning_has(input, "projectile")) symbols[0] = input.symbol;
            if (meaning_has(input, "target")) symbols[1] = input.symbol;
            if (meaning_has(input, "heavy product")) symbols[2] = input.symbol;
            if (meaning_has(input, "light product")) symbols[3] = input.symbol;
        }
        if (std::ranges::any_of(symbols, [](const std::string& x) { return x.empty(); })) continue;
        ++capabilities;
        const double open = std::nan("");
        struct Row {
            const char* question;
            std::array<double, 4> masses;
        } rows[] = {
            {"Q value of the reaction a + X -> Y + b with masses 2.0141 u, 7.016 u, 8.0053 u and 1.0087 u?",
             {2.0141, 7.016, 8.0053, 1.0087}},
            {"Q value for masses 2.0141 u and 7.016 u to 8.0053 u and 1.0087 u?", {2.0141, 7.016, 8.0053, 1.0087}},
            {"Q value for masses 2.0141 u and 7.016 u to 1.0087 u and 8.0053 u?", {open, open, open, open}},
            {"Q value for masses 2.0141 u, 7.016 u, 8.0053 u and 1.0087 u?", {open, open, open, open}},
        };
        for (const Row& row : rows) {
            const AskCandidate c = read_in_model(p, row.question);
            for (std::size_t k = 0; k < 4; ++k) {
                const double got = placed_number(c, symbols[k]);
                if (std::isnan(row.masses[k])) {
                    EXPECT_TRUE(std::isnan(got)) << p.key << ": " << row.question << " " << symbols[k] << " " << got;
                } else {
                    EXPECT_DOUBLE_EQ(got, row.masses[k]) << p.key << ": " << row.question << " " << symbols[k];
                }
            }
        }
    }
    EXPECT_GE(capabilities, 1u);
}

}  // namespace

}  // namespace ask_givens_package_test
