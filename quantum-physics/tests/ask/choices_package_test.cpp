// The choices a question writes, asked of the model's own package: every choice of every choice input
// written in another form of its word ("protons", "recedes"), as the ket of a state ("|+⟩") or as a
// symbol ("π⁺", "K_S⁰", "Λ") is that choice; two written at once, a state asked for or a term of a sum of
// states, and particles of a decay written side by side name none. And the run of the words a text
// input lists is its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"
#include "model_procedure.h"

namespace ask_choices_package_test {

using namespace vorn;
using ask_replies::read_in_model;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

std::optional<std::string> placed(const AskCandidate& c, std::string_view symbol) {
    const auto found = std::ranges::find(c.inputs, symbol, &ComputeInput::name);
    if (found == c.inputs.end()) return std::nullopt;
    const auto* text = std::get_if<InputValue::Text>(&found->value.v);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

bool is_lower_word(std::string_view s) {
    return s.size() >= 4 && std::ranges::all_of(s, [](char c) { return c >= 'a' && c <= 'z'; });
}

// The Greek letter a name spells in small letters ("pi" π), or none.
std::optional<std::string> greek_letter(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
        {"pi", "\u03c0"}, {"mu", "\u03bc"}, {"tau", "\u03c4"}, {"lambda", "\u03bb"}, {"sigma", "\u03c3"},
        {"xi", "\u03be"}, {"omega", "\u03c9"}};
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [n, letter] : kLetters)
        if (n == lower) return std::string(letter);
    return std::nullopt;
}

// The other ways a choice is written: a word of 4 letters or more in its plural or, for a participle,
// its verb's form ("receding": "recedes"); a state ("+i") as its ket; a particle with a Greek name or a
// sign as its letter and superscript sign ("pi+": "π⁺").
std::vector<std::string> other_writings(std::string_view choice) {
    std::vector<std::string> out;
    if (is_lower_word(choice)) {
        out.push_back(choice.ends_with("ing") ? word_stem(choice) + "es" : std::string(choice) + "s");
        return out;
    }
    const bool state = !choice.empty() && std::ranges::all_of(choice, [](char c) { return std::string_view("01+-i").find(c) != std::string_view::npos; });
    if (state) {
        out.push_back("|" + std::string(choice) + "\u27e9");
        out.push_back("|" + std::string(choice) + ">");
        return out;
    }
    std::string_view letters = choice;
    std::string sign;
    if (letters.ends_with('+')) sign = "\u207a";
    if (letters.ends_with('-')) sign = "\u207b";
    if (!sign.empty()) letters.remove_suffix(1);
    if (const auto greek = greek_letter(letters)) {
        out.push_back(*greek + sign);
    } else if (!sign.empty() && letters.size() == 1) {
        out.push_back(std::string(letters) + sign);
    }
    return out;
}

// Over every choice of every choice input of the model but a unit's: each other way of writing it, in a
// question that names nothing else of the capability, is that choice.
TEST(ChoicesOfTheModel, AChoiceWrittenAnotherWayIsThatChoice) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        for (const InputSpec& in : p.inputs) {
            if (in.type != "choice" || in.symbol == "unit") continue;
            for (const std::string& choice : in.choices) {
                for (const std::string& writing : other_writings(choice)) {
                    const std::string question = "For the " + writing + " alone: " + p.name;
                    SCOPED_TRACE(p.key + ": " + question);
                    ++questions;
                    EXPECT_EQ(placed(read_in_model(p, question), in.symbol), choice);
                }
            }
        }
    }
    EXPECT_GE(questions, 35u) << "too few choices of the model written another way";
}

// Over every choice of a state: its ket in the asked clause, after what acts on it or where it starts
// from, is the state given; the ket of the state asked for is none.
TEST(ChoicesOfTheModel, AStateActedOnInTheAskedClauseIsGiven) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        for (const InputSpec& in : p.inputs) {
            if (in.type != "choice" || in.meaning.find("state") == std::string::npos) continue;
            for (const std::string& choice : in.choices) {
                const std::string ket = "|" + choice + "\u27e9";
                for (const std::string& question : {"What does " + p.name + " give acting on " + ket + "?",
                                                    "What does " + p.name + " give starting from " + ket + "?"}) {
                    SCOPED_TRACE(p.key + ": " + question);
                    ++questions;
                    EXPECT_EQ(placed(read_in_model(p, question), in.symbol), choice);
                }
                const std::string asked = p.name + ". What is the probability of measuring " + ket + "?";
                SCOPED_TRACE(p.key + ": " + asked);
                EXPECT_EQ(placed(read_in_model(p, asked), in.symbol), std::nullopt);
            }
        }
    }
    EXPECT_GE(questions, 8u);
}

// Over every choice written in digits: the number right after a word of its input's meaning is that
// choice; after another word, or digits of no choice, none.
TEST(ChoicesOfTheModel, AChoiceOfDigitsAfterItsInputsWordIsThatChoice) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        for (const InputSpec& in : p.inputs) {
            if (in.type != "choice" || in.meaning.find("state") == std::string::npos ||
                std::ranges::any_of(in.choices, [](const std::string& c) { return c.find_first_not_of("0123456789") != std::string::npos; }))
                continue;
            for (const std::string& choice : in.choices) {
                const std::string question = p.name + ", from the basis state " + choice + ": what comes out?";
                SCOPED_TRACE(p.key + ": " + question);
                ++questions;
                EXPECT_EQ(placed(read_in_model(p, question), in.symbol), choice);
                const std::string other = p.name + ", run " + choice + " times: what comes out?";
                SCOPED_TRACE(p.key + ": " + other);
                EXPECT_EQ(placed(read_in_model(p, other), in.symbol), std::nullopt);
            }
            const std::string none = p.name + ", from the basis state 12: what comes out?";
            SCOPED_TRACE(p.key + ": " + none);
            EXPECT_EQ(placed(read_in_model(p, none), in.symbol), std::nullopt);
        }
    }
    EXPECT_GE(questions, 4u);
}

TEST(ChoicesOfTheModel, WhatNamesNoChoiceOrSeveral) {
    struct Row {
        const char* key;
        const char* question;
        const char* symbol;
        std::optional<std::string> choice;
        const char* why;
    } rows[] = {
        {"single_qubit_circuit", "Start in |1\u27e9 and apply H. Probability of measuring |0\u27e9?", "start", "1",
         "the state asked for is no start"},
        {"single_qubit_circuit", "From |0\u27e9 or |1\u27e9, apply H.", "start", std::nullopt, "two states: which one is not said"},
        {"single_qubit_circuit", "The state 0.6|0\u27e9 + 0.8|1\u27e9 goes through H.", "start", std::nullopt,
         "kets of a sum of states name none alone"},
        {"single_qubit_circuit", "The state (|0\u27e9 + |1\u27e9)/\u221a2 goes through H.", "start", std::nullopt, "bracketed"},
        {"single_qubit_circuit", "What is the probability of |1\u27e9 after H?", "start", std::nullopt,
         "the state asked for alone names no start"},
        {"single_qubit_circuit", "Qubit circuit with start = +i and gates H", "start", "+i", "written out"},
        {"two_qubit_circuit", "Two-qubit circuit: start = 10, then SWAP", "start", "10", "written out as digits"},
        {"two_qubit_circuit", "Two-qubit circuit: start = 12, then SWAP", "start", std::nullopt, "no choice"},
        {"particle_decay_length", "\u039b \u2192 p \u03c0\u207b with p = 1 GeV/c", "particle", std::nullopt,
         "the particles of a decay side by side"},
        {"particle_decay_length", "K\u207a \u2192 \u03c0\u207a \u03c0\u2070 with p = 1 GeV/c", "particle", std::nullopt,
         "a neutral one among them"},
        {"particle_decay_length", "A tau lepton with p = 10 GeV/c", "particle", "tau-",
         "the one choice of its letters, its sign left out"},
        {"particle_decay_length", "A K meson with p = 10 GeV/c", "particle", std::nullopt,
         "one Latin letter without its sign is no particle"},
        {"particle_decay_length", "A K_S\u2070 with p = 10 GeV/c", "particle", "K_S0", "the subscript's superscript digit"},
        {"relativistic_doppler", "A source approaches and then recedes at 0.5c; f = 1 GHz", "motion", std::nullopt,
         "both written"},
        {"de_broglie_accelerated", "Protons and electrons accelerated through 100 V", "particle", std::nullopt, "both"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(placed(read_in_model(model_procedure(r.key), r.question), r.symbol), r.choice) << r.question << ": " << r.why;
}

// The words a text input lists, written as a run in the ways a question writes one: each run of three of
// its words gives the input that run, a word with an argument written with one ("Rz(π/2)" as "Rz(pi/2)"),
// one with a qubit's digit with the digit against it or "on qubit 1". Over every text input with words.
TEST(ChoicesOfTheModel, ARunOfATextsWordsIsItsText) {
    std::size_t questions = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        for (const InputSpec& in : p.inputs) {
            if (in.type != "text" || in.words.empty()) continue;
            // Each word as written and as the text writes it, its name aside.
            std::vector<std::pair<std::string, std::string>> written;
            for (std::string word : in.words) {
                if (word.find('=') != std::string::npos) continue;
                const bool argument = word.ends_with("()");
                if (argument) word.resize(word.size() - 2);
                const bool qubit = word.ends_with('#');
                if (qubit) word.pop_back();
                std::string as_written = word, as_text = word;
                if (qubit) {
                    as_written += written.size() % 2 == 0 ? "1" : " on qubit 1";
                    as_text += "1";
                }
                if (argument) {
                    as_written += "(\u03c0/2)";
                    as_text += "(pi/2)";
                }
                written.emplace_back(as_written, as_text);
            }
            for (std::size_t k = 0; k + 2 < written.size(); ++k) {
                const auto& [a, ta] = written[k];
                const auto& [b, tb] = written[k + 1];
                const auto& [c, tc] = written[k + 2];
                const std::string text = ta + " " + tb + " " + tc;
                for (const std::string& question : {"Apply the gates " + a + ", " + b + " then " + c + ".",
                                                    "An " + a + " gate followed by a " + b + " gate and then " + c + ".",
                                                    p.name + ": " + in.symbol + " = " + a + " " + b + " " + c}) {
                    SCOPED_TRACE(p.key + ": " + question);
                    ++questions;
                    EXPECT_EQ(placed(read_in_model(p, question), in.symbol), text);
                }
            }
        }
    }
    EXPECT_GE(questions, 60u) << "too few text inputs with words";
}

TEST(ChoicesOfTheModel, WhatIsNoRunOfATextsWords) {
    struct Row {
        const char* key;
        const char* question;
        std::optional<std::string> text;
        const char* why;
    } rows[] = {
        {"single_qubit_circuit", "A qubit goes through a Hadamard gate and then T.", "H T", "a name of a word"},
        {"gate_rotation_axis", "Rotation of Rz then H?", std::nullopt, "a word without its argument: the run is not whole"},
        {"gate_rotation_axis", "Rotation of H then S, or of X then Y?", std::nullopt, "two runs"},
        {"gate_rotation_axis", "Rotation of H then S (the run H S)?", "H S", "one run written again"},
        {"two_qubit_circuit", "Apply H then CNOT01.", std::nullopt, "no qubit for H"},
        {"two_qubit_circuit", "Put H on qubit 1, then a CNOT controlled by 1 (H1 CNOT10).", "H1 CNOT10",
         "the bracket's whole run, which the first begins"},
        {"two_qubit_circuit", "Put H on qubit 1, then a CNOT controlled by 1.", std::nullopt, "only a broken run"},
        // A two-qubit gate with its qubits in words is read whole, with what comes before it, or not at all.
        {"two_qubit_circuit", "Send H to qubit 1 and then a CNOT from qubit 1 to qubit 0.", "H1 CNOT10",
         "the qubits from and to"},
        {"two_qubit_circuit", "X on qubit 0, then CNOT with control 0 and target 1, then H on qubit 1.",
         "X0 CNOT01 H1", "control and target, and a word after"},
        {"two_qubit_circuit", "H to qubit 0 and then a CNOT from qubit 0 to qubit 0.", std::nullopt,
         "one qubit twice: the gate cannot be read, so neither can the run"},
        {"two_qubit_circuit", "H to qubit 0 and then a CNOT from qubit 0.", std::nullopt, "no target"},
        {"gate_rotation_axis", "Rotation at T = 300 K by H", "H", "a symbol with its value is no word of the run"},
        {"gate_rotation_axis", "Rotation of Rz(pi/2 H", std::nullopt, "a bracket left open"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(placed(read_in_model(model_procedure(r.key), r.question), "gates"), r.text) << r.question << ": " << r.why;
}

// Long runs of kets and signs: linear work, and one choice or none.
TEST(ChoicesOfTheModel, BadInput) {
    std::string kets = "Start in";
    while (kets.size() < 1900) kets += " |0\u27e9";
    EXPECT_EQ(placed(read_in_model(model_procedure("single_qubit_circuit"), kets), "start"), "0");
    std::string signs = "A \u03c0";
    while (signs.size() < 1900) signs += "\u207a";
    EXPECT_EQ(placed(read_in_model(model_procedure("particle_decay_length"), signs), "particle"), std::nullopt);
    std::string open = "Start in |";
    while (open.size() < 1900) open += "0";
    EXPECT_EQ(placed(read_in_model(model_procedure("single_qubit_circuit"), open), "start"), std::nullopt);
    // A run as long as a question holds is read whole; a bracket as long, never closed, reads none.
    std::string run = "Gates";
    while (run.size() < 1900) run += " H then T,";
    const auto text = placed(read_in_model(model_procedure("gate_rotation_axis"), run), "gates");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("H T H T"));
    std::string bracket = "Gates Rz(";
    while (bracket.size() < 1900) bracket += "pi";
    EXPECT_EQ(placed(read_in_model(model_procedure("gate_rotation_axis"), bracket), "gates"), std::nullopt);
}

}  // namespace

}  // namespace ask_choices_package_test
