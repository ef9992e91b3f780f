// Values written out in the ways a question runs them together, asked of the model's own package: a
// title set off by a dash before the first symbol, symbols written equal in a chain, a symbol qualified
// by the word before it that tells two inputs of one kind apart, and two values of one kind each after
// the words of its input's meaning, one after the other. Each rule over the worked question of every
// capability, with the neighbours that must not read as it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "ask/words/ask_terms.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"
#include "ask_stated_values.h"
#include "reading_checks.h"

namespace ask_written_out_package_test {

using namespace vorn;
using namespace ask_replies;
using namespace ask_stated_values;
using namespace ask_reading_checks;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

bool is_dimensioned(const InputSpec& in) {
    const KindSpec* kind = kind_of(in);
    return kind != nullptr && !kind->dim.is_dimensionless();
}

// The words of a meaning as the reader compares them, its terms normalised and stop words aside: those
// before a bracket, and those inside one (which may hold a unit or the value of a case: "(0 for photons
// and phonons)").
struct MeaningWords {
    std::set<std::string> plain, bracketed;
    std::string name;  // the words before a bracket, in the meaning's order
};
MeaningWords meaning_words(const InputSpec& in) {
    MeaningWords words;
    const std::size_t bracket = in.meaning.find('(');
    for (const std::string& t : text_terms(std::string_view(in.meaning).substr(0, bracket)))
        if (words.plain.insert(t).second) words.name += (words.name.empty() ? "" : " ") + t;
    if (bracket != std::string::npos)
        for (const std::string& t : text_terms(std::string_view(in.meaning).substr(bracket))) words.bracketed.insert(t);
    return words;
}

}  // namespace

// A dash set off by blanks between the capability's name and its first symbol is punctuation: every
// worked value reads as it does after a colon, written with ":" or "=".
TEST(WrittenOutOfTheModel, ADashAfterATitleIsNoMinusSign) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        // A name that ends in a bracket or a sign may end an operand: only a word before the dash is prose.
        if (!values || values->empty() || !std::isalpha(static_cast<unsigned char>(p.name.back()))) continue;
        for (std::string_view dash : {" \u2014 ", " \u2013 ", " - "}) {
            for (std::string_view link : {": ", " = "}) {
                std::string q = p.name + std::string(dash);
                for (std::size_t k = 0; k < values->size(); ++k)
                    q += (k == 0 ? "" : ", ") + (*values)[k].first + std::string(link) + (*values)[k].second;
                SCOPED_TRACE(p.key + ": " + q);
                ++questions;
                const AskCandidate c = read_in_model(p, q);
                for (const auto& [symbol, value] : *values)
                    if (const auto why = misplaced(p, c, symbol, value)) ADD_FAILURE() << *why;
            }
        }
    }
    EXPECT_GE(questions, 300u) << "too few worked questions were read";
}

// Its neighbours: a sign after a symbol of the capability or a unit makes what follows an expression,
// whose value the symbol after the sign does not take; nor does a sign joined to the symbol.
TEST(WrittenOutOfTheModel, AMinusSignAfterAnOperandStillEndsAnExpression) {
    struct Case {
        const char* key;
        const char* question;
        const char* input;  // the symbol after the sign
        const char* value;  // the expression's value, which it does not take
    };
    const Case cases[] = {
        {"fermi_dirac_occupation", "Occupation with mu = 5 eV, T = 300 K and E - mu = 0.1 eV", "mu", "0.1 eV"},
        {"fermi_dirac_occupation", "Occupation with mu = 5 eV, T = 300 K and 5.2 eV - E = 0.1 eV", "E", "0.1 eV"},
        {"bohr_energy_level", "Bohr energy for n = 2 with 4 - Z = 1", "Z", "1"},
        {"bohr_energy_level", "Bohr energy level -Z = 3, n = 2", "Z", "3"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.question);
        const ProcedureSpec& p = model_procedure(row.key);
        const AskCandidate c = read_in_model(p, row.question);
        EXPECT_TRUE(is_open(c, row.input) || misplaced(p, c, row.input, row.value).has_value()) << inputs_json(c.inputs);
    }
}

// Symbols written equal to one value ("a = b = v") read as the two written apart ("a = v; b = v"): over
// every pair of number inputs of the worked question, each input the value placed apart takes it in the
// chain too, and an input of another kind, which it does not fit, stays open; three in a chain alike.
TEST(WrittenOutOfTheModel, SymbolsWrittenEqualInAChainEachTakeTheValue) {
    std::size_t chains = 0, refused = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [a, value_a] : *values) {
            for (const auto& [b, value_b] : *values) {
                if (a == b || !is_number_input_type(input_named(p, a).type) || !is_number_input_type(input_named(p, b).type))
                    continue;
                const std::string prefix = p.name + ":" + others_written(*values, {a, b});
                const AskCandidate apart = read_in_model(p, prefix + " " + a + " = " + value_b + "; " + b + " = " + value_b);
                const std::string q = prefix + " " + a + " = " + b + " = " + value_b;
                SCOPED_TRACE(p.key + ": " + q);
                const AskCandidate c = read_in_model(p, q);
                if (const auto why = misplaced(p, c, b, value_b)) ADD_FAILURE() << *why;
                if (!misplaced(p, apart, a, value_b)) {
                    ++chains;
                    if (const auto why = misplaced(p, c, a, value_b)) ADD_FAILURE() << *why;
                } else if (is_dimensioned(input_named(p, a)) != is_dimensioned(input_named(p, b))) {
                    ++refused;
                    EXPECT_TRUE(is_open(c, a)) << inputs_json(c.inputs);
                }
            }
        }
    }
    EXPECT_GE(chains, 40u) << "too few capabilities with two inputs of one kind";
    EXPECT_GE(refused, 40u);

    const ProcedureSpec& cg = model_procedure("clebsch_gordan");
    const AskCandidate three = read_in_model(cg, "Clebsch-Gordan: j1 = j2 = J = 1, m1 = 1, m2 = -1, M = 0");
    for (const char* symbol : {"j1", "j2", "J"})
        if (const auto why = misplaced(cg, three, symbol, "1")) ADD_FAILURE() << *why;
    // A colon names what follows: the particle's momentum is no particle.
    const ProcedureSpec& decay = model_procedure("particle_decay_length");
    const AskCandidate named = read_in_model(decay, "Decay length of a particle: p = 20");
    EXPECT_TRUE(is_open(named, "particle")) << inputs_json(named.inputs);
    if (const auto why = misplaced(decay, named, "p", "20")) ADD_FAILURE() << *why;
}

// Two open inputs of one kind: a value written with a symbol the capability lacks goes to the one the
// word right before the symbol names alone among them, even a word of the capability's name; a word
// both meanings hold places it on neither.
TEST(WrittenOutOfTheModel, AWordBeforeAnUnknownSymbolTellsTwoInputsApart) {
    std::size_t told = 0, shared = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& first : p.inputs) {
            for (const InputSpec& second : p.inputs) {
                if (&first == &second || first.kind != second.kind || !is_dimensioned(first) || !first.required ||
                    !second.required)
                    continue;
                const auto value = std::ranges::find(*values, first.symbol, &std::pair<std::string, std::string>::first);
                if (value == values->end()) continue;
                const MeaningWords own = meaning_words(first), other = meaning_words(second);
                const std::string prefix = p.name + ":" + others_written(*values, {first.symbol, second.symbol});
                const auto ask = [&](const std::string& word) {
                    const std::string q = prefix + " " + word + " \u0416_q = " + value->second;
                    SCOPED_TRACE(p.key + ": " + q);
                    return read_in_model(p, q);
                };
                for (const std::string& word : own.plain) {
                    // A word in a bracket of either meaning may or may not count: neither kind of row.
                    if (word.size() < 4 || is_stop_word(word) || own.bracketed.contains(word) || other.bracketed.contains(word))
                        continue;
                    if (!other.plain.contains(word)) {
                        ++told;
                        const AskCandidate c = ask(word);
                        if (const auto why = misplaced(p, c, first.symbol, value->second)) ADD_FAILURE() << word << ": " << *why;
                        EXPECT_TRUE(is_open(c, second.symbol)) << word << ": " << inputs_json(c.inputs);
                    } else {
                        ++shared;
                        const AskCandidate c = ask(word);
                        EXPECT_TRUE(is_open(c, first.symbol) && is_open(c, second.symbol))
                            << word << ": " << inputs_json(c.inputs);
                    }
                }
            }
        }
    }
    EXPECT_GE(told, 20u) << "too few words tell two inputs of one kind apart";
    EXPECT_GE(shared, 5u);
}

// Two values of one kind, each written after the words of its input's meaning ("lower level energy 1 eV,
// upper level energy 3 eV"), with a comma between or none ("... 10 h daughter half-life 1 h"): each
// goes to its own input, in either order, where the words of the two meanings differ; the words both
// meanings share tell neither from the other.
TEST(WrittenOutOfTheModel, TwoValuesOfAKindEachAfterItsMeaningsWords) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& first : p.inputs) {
            for (const InputSpec& second : p.inputs) {
                if (&first == &second || first.kind != second.kind || !is_dimensioned(first)) continue;
                const auto value_of = [&](const InputSpec& in) {
                    return std::ranges::find(*values, in.symbol, &std::pair<std::string, std::string>::first);
                };
                const auto a = value_of(first), b = value_of(second);
                const MeaningWords wa = meaning_words(first), wb = meaning_words(second);
                // A name of a few words, each its meaning's own, and plain numbers that differ.
                if (a == values->end() || b == values->end() || a->second == b->second || wa.plain.empty() ||
                    wb.plain.empty() || wa.plain.size() > 3 || wb.plain.size() > 3 || wa.plain == wb.plain)
                    continue;
                for (std::string_view between : {", ", " "}) {
                    const std::string q = p.name + ":" + others_written(*values, {first.symbol, second.symbol}) + " " +
                                          wa.name + " " + a->second + std::string(between) + wb.name + " " + b->second;
                    SCOPED_TRACE(p.key + ": " + q);
                    ++questions;
                    const AskCandidate c = read_in_model(p, q);
                    if (const auto why = misplaced(p, c, first.symbol, a->second)) ADD_FAILURE() << *why;
                    if (const auto why = misplaced(p, c, second.symbol, b->second)) ADD_FAILURE() << *why;
                }
            }
        }
    }
    EXPECT_GE(questions, 20u) << "too few capabilities with two inputs of one kind named in a few words";
}

// Two values of one unit joined by "and" after the words of an input that no other input of its kind
// shares ("... at 0.2c and 0.7c") are both named by those words: neither is placed on it, and both
// count as unread. The words with one value alone place it (the control).
TEST(WrittenOutOfTheModel, TwoValuesJoinedByAndForOneInputPlaceNeither) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& input : p.inputs) {
            if (!input.required || !is_dimensioned(input) ||
                std::ranges::count(p.inputs, input.kind, &InputSpec::kind) != 1)
                continue;
            const auto value = std::ranges::find(*values, input.symbol, &std::pair<std::string, std::string>::first);
            const MeaningWords words = meaning_words(input);
            // A name ending in a letter ("along x") writes the value with a symbol, which other rules read.
            if (value == values->end() || words.name.empty() || words.name.size() < 2 ||
                words.name[words.name.size() - 2] == ' ')
                continue;
            const auto space = value->second.find(' ');
            if (space == std::string::npos || value->second.front() == '-') continue;
            const std::string other = "7" + value->second.substr(0, space) + value->second.substr(space);
            const std::string prefix = p.name + ":" + others_written(*values, {input.symbol}) + " " + words.name + " ";
            const AskCandidate alone = read_in_model(p, prefix + value->second);
            if (misplaced(p, alone, input.symbol, value->second)) continue;
            const std::string q = prefix + value->second + " and " + other;
            SCOPED_TRACE(p.key + ": " + q);
            ++questions;
            const AskCandidate c = read_in_model(p, q);
            EXPECT_TRUE(is_open(c, input.symbol)) << inputs_json(c.inputs);
            EXPECT_GE(c.unread, 2u) << "both values are counted as unread";
        }
    }
    EXPECT_GE(questions, 15u) << "too few inputs whose kind is their own";
}

// A symbol written between the bars of its magnitude ("|α| = 2") takes the value after them, over every
// number input of every worked question whose value is positive.
TEST(WrittenOutOfTheModel, AMagnitudeWrittenWithBarsTakesItsValue) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            if (!is_number_input_type(input_named(p, symbol).type) || value.front() == '-' || value.front() == '0') continue;
            const std::string q = p.name + ":" + others_written(*values, {symbol}) + " |" + symbol + "| = " + value;
            SCOPED_TRACE(p.key + ": " + q);
            ++questions;
            if (const auto why = misplaced(p, read_in_model(p, q), symbol, value)) ADD_FAILURE() << *why;
        }
    }
    EXPECT_GE(questions, 120u);
}

// A quantity over its value at the start, written as its letter over the letter with the subscript 0
// ("N/N0 = 0.25", "A/A₀ is 0.6"), is the share that remains: over every input of that role of every
// worked question, in several letters and both links, it takes the value; over two different letters
// ("N/M0") it is some other ratio and takes nothing.
TEST(WrittenOutOfTheModel, ARatioToTheStartIsTheShareThatRemains) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const InputSpec& input : p.inputs) {
            if (input.role != QuantityRole::remaining) continue;
            const auto value = std::ranges::find(*values, input.symbol, &std::pair<std::string, std::string>::first);
            if (value == values->end()) continue;
            const std::string prefix = p.name + ":" + others_written(*values, {input.symbol}) + " ";
            for (const char* ratio : {"N/N0", "A/A0", "R/R\u2080", "N/N_0"}) {
                for (const char* link : {" = ", " is "}) {
                    const std::string q = prefix + ratio + link + value->second;
                    SCOPED_TRACE(p.key + ": " + q);
                    ++questions;
                    if (const auto why = misplaced(p, read_in_model(p, q), input.symbol, value->second)) ADD_FAILURE() << *why;
                }
            }
            const std::string other = prefix + "N/M0 = " + value->second;
            SCOPED_TRACE(p.key + ": " + other);
            EXPECT_TRUE(is_open(read_in_model(p, other), input.symbol));
        }
    }
    EXPECT_GE(questions, 8u) << "no input is the share that remains";
}

// A value written with a letter the capability lacks right after an input's own symbol written as a
// word ("emissivity e = 0.9") is that input's, over every number input of every worked question whose
// symbol is a word; a plain number after a word that is no input's symbol is not placed on the input.
TEST(WrittenOutOfTheModel, AnInputsSymbolAsAWordNamesTheLetterAfterIt) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto values = worked_values(p.key);
        if (!values) continue;
        for (const auto& [symbol, value] : *values) {
            const InputSpec& input = input_named(p, symbol);
            if (!is_number_input_type(input.type) || symbol.size() < 3 ||
                !std::ranges::all_of(symbol, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }))
                continue;
            const std::string prefix = p.name + ":" + others_written(*values, {symbol}) + " ";
            const std::string q = prefix + symbol + " \u0416 = " + value;
            SCOPED_TRACE(p.key + ": " + q);
            ++questions;
            if (const auto why = misplaced(p, read_in_model(p, q), symbol, value)) ADD_FAILURE() << *why;
            // A value with a unit still goes to the one input of its kind left open, whatever its letter.
            if (!is_dimensioned(input)) {
                EXPECT_TRUE(is_open(read_in_model(p, prefix + "quantity \u0416 = " + value), symbol));
            }
        }
    }
    EXPECT_GE(questions, 5u) << "too few inputs whose symbol is a word";
}

// Questions in wordings of our own that the rules above read whole; the values each states, placed.
TEST(WrittenOutOfTheModel, QuestionsThatRunTheirValuesTogether) {
    struct Case {
        const char* key;
        const char* question;
        std::vector<std::pair<std::string, std::string>> placed;
    };
    const Case cases[] = {
        {"two_level_thermodynamics", "Two levels 0.05 eV apart at 400 K, lower level degeneracy 2, upper level degeneracy 4. "
                                     "What is the partition function?",
         {{"T", "400 K"}, {"g0", "2"}, {"g1", "4"}}},
        {"two_level_thermodynamics", "Two-level system: dE = 30 meV, T = 250 K, g0 = g1 = 2. Find the mean energy.",
         {{"dE", "30 meV"}, {"T", "250 K"}, {"g0", "2"}, {"g1", "2"}}},
        {"decay_chain_parent_daughter", "Decay chain: parent half-life 6 h daughter half-life 2 h initial nuclei 1e9 time 3 h",
         {{"T_half_P", "6 h"}, {"T_half_D", "2 h"}, {"N0", "1e9"}, {"t", "3 h"}}},
        {"decay_chain_parent_daughter", "Daughter T_1/2 = 15 min and parent T_1/2 = 45 min, 1e7 parent atoms at first: how "
                                        "many daughter atoms after t = 30 min?",
         {{"T_half_P", "45 min"}, {"T_half_D", "15 min"}, {"N0", "1e7"}, {"t", "30 min"}}},
        {"einstein_oscillator", "Einstein solid — T: 200 K, theta_E: 300 K", {{"T", "200 K"}, {"theta_E", "300 K"}}},
        {"bohr_energy_level", "Hydrogen-like levels – Z: 3, n: 2", {{"Z", "3"}, {"n", "2"}}},
        {"coherent_state_photon_statistics",
         "A coherent state with mean photon number 9 (|\u03b1| = 3): what is the probability of exactly two photons?",
         {{"alpha", "3"}, {"n", "2"}}},
        {"wigner_3j_symbol", "What is the 3j symbol with upper row 2, 1, 1 and lower row 0, 1, -1 (j1, j2, J over m1, m2, M)?",
         {}},
        {"relativistic_aberration", "Two rockets fly along x at 0.3c and 0.5c. For the slower one, light at 60\u00b0 in the "
                                    "rest frame is seen at what angle?",
         {{"theta", "60 deg"}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.question);
        const ProcedureSpec& p = model_procedure(row.key);
        const AskCandidate c = read_in_model(p, row.question);
        // Exactly the values stated as the words give them, and no other.
        EXPECT_EQ(c.inputs.size(), row.placed.size()) << inputs_json(c.inputs);
        for (const auto& [symbol, value] : row.placed)
            if (const auto why = misplaced(p, c, symbol, value)) ADD_FAILURE() << *why;
    }
}

}  // namespace ask_written_out_package_test
