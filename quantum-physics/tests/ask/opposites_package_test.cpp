// Only the quantity asked, over the model's own package: for every output whose meaning names one side
// of an opposite pair (remaining and decayed, up and down, transmission and reflection, ...), the
// worked question that asks for the other side, in several wordings, is never answered with that
// output; and the same question in the output's own words is never refused for asking its opposite.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_replies.h"

namespace ask_opposites_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The words a meaning may name a side by, each with the word of the opposite side a question writes.
struct Opposite {
    std::string_view word;
    std::string_view other;
};
constexpr Opposite kOpposites[] = {
    {"remaining", "decayed"},     {"decayed", "remaining"},     {"up", "down"},
    {"down", "up"},               {"plus", "minus"},            {"minus", "plus"},
    {"transmission", "reflection"}, {"reflection", "transmission"}, {"transmitted", "reflected"},
    {"reflected", "transmitted"}, {"emitted", "absorbed"},      {"absorbed", "emitted"},
    {"emission", "absorption"},   {"absorption", "emission"},   {"maximum", "minimum"},
    {"minimum", "maximum"},       {"occupied", "empty"},        {"empty", "occupied"},
    {"occupation", "vacancy"},    {"ground", "excited"},        {"excited", "ground"},
    {"inside", "outside"},        {"outside", "inside"},        {"within", "beyond"},
    {"beyond", "within"},         {"between", "outside"},
};

bool is_word_char(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Where `word` stands in the text as a whole word ("ground" of "ground-state"), or npos.
std::size_t whole_word_at(std::string_view text, std::string_view word) {
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !is_word_char(text[at - 1]);
        const std::size_t end = at + word.size();
        if (starts && (end == text.size() || !is_word_char(text[end]))) return at;
    }
    return std::string_view::npos;
}

// The meaning with its first side word replaced by the opposite one, and that word; none when the
// meaning names no side, or names both sides of its pair, so that no opposite of it can be asked.
struct Swapped {
    std::string meaning;
    std::string_view word;
    std::string_view other;
};
std::optional<Swapped> swapped_meaning(std::string_view meaning) {
    for (const Opposite& o : kOpposites) {
        const std::size_t at = whole_word_at(meaning, o.word);
        if (at == std::string_view::npos) continue;
        if (whole_word_at(meaning, o.other) != std::string_view::npos) return std::nullopt;
        std::string swapped(meaning);
        swapped.replace(at, o.word.size(), o.other);
        return Swapped{std::move(swapped), o.word, o.other};
    }
    return std::nullopt;
}

std::optional<std::string> worked_question(std::string_view key) {
    return ask_replies::worked_question(registry().forms, key);
}

// The worked question followed by a question that asks for `quantity`, in several wordings.
std::vector<std::string> asking_for(const std::string& worked, const std::string& quantity) {
    return {worked + ". What is the " + quantity + "?", worked + ". Find the " + quantity + ".",
            worked + ". How large is the " + quantity + "?", "What is the " + quantity + "? " + worked + "."};
}

std::string text_member(const Json& reply, const char* name) {
    const Json* m = reply.find(name);
    return m != nullptr && m->is_string() ? m->text() : std::string();
}

TEST(OppositesOfTheModel, AQuestionForTheOppositeIsNeverAnsweredWithTheOutput) {
    std::size_t outputs = 0;
    std::size_t sides[std::size(kOpposites)] = {};
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = worked_question(p.key);
        ASSERT_TRUE(worked) << p.key << " has no answered worked question";
        for (const OutputSpec& out : p.outputs) {
            const auto swapped = swapped_meaning(out.meaning);
            if (!swapped) continue;
            ++outputs;
            for (std::size_t k = 0; k < std::size(kOpposites); ++k) sides[k] += kOpposites[k].word == swapped->word;
            for (const std::string& question : asking_for(*worked, swapped->meaning)) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                // The reader reaches the capability: the property is about which output it takes.
                EXPECT_EQ(text_member(reply, "capability"), p.key) << write_json(reply);
                EXPECT_FALSE(text_member(reply, "outcome") == "SOLVED" && text_member(reply, "target") == out.symbol)
                    << out.symbol << " (" << out.meaning << ") answers a question for the '" << swapped->other
                    << "' one: " << write_json(reply);
            }
            for (const std::string& question : asking_for(*worked, out.meaning)) {
                SCOPED_TRACE(question);
                const AskReply reply = ask_in_words(registry(), question);
                EXPECT_EQ(text_member(reply, "message").find("the question asks for the '"), std::string::npos)
                    << "asked in its own words: " << write_json(reply);
            }
        }
    }
    // What was checked: the model's outputs that name a side, across the pairs.
    EXPECT_GE(outputs, 20u);
    for (std::string_view word : {"remaining", "up", "transmission", "reflection", "emitted", "minimum", "maximum",
                                  "empty", "occupation", "ground", "excited", "inside", "outside", "within", "beyond"}) {
        std::size_t count = 0;
        for (std::size_t k = 0; k < std::size(kOpposites); ++k) count += kOpposites[k].word == word ? sides[k] : 0;
        EXPECT_GE(count, 1u) << "no output of the model names '" << word << "'";
    }
}

// Questions for what has gone, for the other spin and for one side by its other words, each with what the
// reply must say.
TEST(OppositesOfTheModel, QuestionsForWhatHasGoneOrTheOtherSpin) {
    struct Row {
        const char* question;
        const char* capability;
        const char* target;  // "" for none
        const char* outcome;
        const char* message_holds;
    } rows[] = {
        {"A lab keeps Cs-137 for 20 years. What fraction of it has decayed?", "nuclide_decay", "", "NEEDS_INPUT",
         "gives fraction, the fraction of the parent nuclide remaining"},
        {"A lab keeps Cs-137 for 20 years. What fraction of it remains?", "nuclide_decay", "fraction", "SOLVED", ""},
        {"Decay chain: T_half_P = 10 h, T_half_D = 1 h, N0 = 1e12, t = 5 h. How many parent nuclei have decayed?",
         "decay_chain_parent_daughter", "", "NEEDS_INPUT", "the 'decayed' one, and this capability gives N_parent"},
        {"Decay chain: T_half_P = 10 h, T_half_D = 1 h, N0 = 1e12, t = 5 h. What is the number of parent nuclei "
         "remaining?",
         "decay_chain_parent_daughter", "N_parent", "SOLVED", ""},
        {"Larmor precession: particle = proton, B = 1 T, t = 1 us. What is the probability of spin down along x?",
         "larmor_precession", "", "NEEDS_INPUT", "the 'down' one, and this capability gives P_plus_x"},
        {"Larmor precession: particle = proton, B = 1 T, t = 1 us. What is the probability of spin up along x?",
         "larmor_precession", "P_plus_x", "SOLVED", ""},
        {"Radioactive decay: T_half = 10 h, N0 = 1e12, t = 5 h. How many nuclei have decayed?", "radioactive_decay_law",
         "", "NEEDS_INPUT", "gives N, the nuclei remaining"},
        {"Spin measurement: theta = 90 deg, phi = 0 deg, theta_n = 0 deg, phi_n = 0 deg. What is the probability of "
         "spin down?",
         "spin_half_measurement", "P_down", "SOLVED", ""},
        {"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg. What is the tunnelling "
         "probability?",
         "barrier_transmission", "T", "SOLVED", ""},
        // The side words in all their forms, asked in a sentence of their own after the values.
        {"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg. Probability of reflection?",
         "barrier_transmission", "R", "SOLVED", ""},
        {"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg. Reflected fraction?",
         "barrier_transmission", "R", "SOLVED", ""},
        {"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg. Probability of being transmitted?",
         "barrier_transmission", "T", "SOLVED", ""},
        {"Potential step: E = 1 eV, V0 = 3 eV. Probability of being reflected?", "step_potential", "R", "SOLVED", ""},
        {"Band fraction: lam1 = 400 nm, lam2 = 700 nm, T = 5778 K. Fraction emitted inside the band?",
         "blackbody_band_fraction", "F_band", "SOLVED", ""},
        {"For hydrogen in its 3s state, find the probability that the electron is inside r = 0.2 nm.",
         "hydrogen_radial_probability", "P_inside", "SOLVED", ""},
        {"Larmor precession: particle = proton, B = 1 T, t = 1 us. Probability of finding the spin along -x?",
         "larmor_precession", "", "NEEDS_INPUT", "the 'minus' one, and this capability gives P_plus_x"},
        {"Larmor precession: particle = proton, B = 1 T, t = 1 us. Probability of finding the spin along minus x?",
         "larmor_precession", "", "NEEDS_INPUT", "the 'minus' one, and this capability gives P_plus_x"},
        {"Larmor precession: particle = proton, B = 1 T, t = 1 us. Probability of finding the spin along +x?",
         "larmor_precession", "P_plus_x", "SOLVED", ""},
        {"Band fraction: lam1 = 400 nm, lam2 = 700 nm, T = 5778 K. Fraction emitted outside the band?",
         "blackbody_band_fraction", "", "NEEDS_INPUT", "the 'outside' one, and this capability gives F_band"},
        {"Band fraction: lam1 = 400 nm, lam2 = 700 nm, T = 5778 K. What fraction is emitted beyond the band?",
         "blackbody_band_fraction", "", "NEEDS_INPUT", "the 'outside' one, and this capability gives F_band"},
        {"Hydrogen radial probability: n = 1, l = 0, Z = 1, R = 52.9 pm. What is the probability outside R?",
         "hydrogen_radial_probability", "P_outside", "NEEDS_INPUT", ""},
        {"Potential step: E = 6 eV, V0 = 2 eV. What fraction of the beam is transmitted?", "step_potential", "T",
         "SOLVED", ""},
        // A share of one side is that side's output; a quantity that is no share is not.
        {"Potential step: E = 6 eV, V0 = 2 eV. What percentage of the electrons is reflected?", "step_potential", "R",
         "SOLVED", ""},
        {"Potential step: E = 6 eV, V0 = 2 eV. What energy is transmitted?", "step_potential", "T", "NEEDS_INPUT",
         "the asked 'energy' is not a word of this capability"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(registry(), r.question);
        EXPECT_EQ(text_member(reply, "capability"), r.capability) << write_json(reply);
        EXPECT_EQ(text_member(reply, "target"), r.target) << write_json(reply);
        EXPECT_EQ(text_member(reply, "outcome"), r.outcome) << write_json(reply);
        EXPECT_NE(text_member(reply, "message").find(r.message_holds), std::string::npos) << write_json(reply);
    }
}

}  // namespace

}  // namespace ask_opposites_package_test
