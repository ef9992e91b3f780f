/*
 * Checks, mostly in tables of questions, how a tokenized question is cut down to what it asks: the
 * range of its asking clause, the noun phrase in a range, the words asked for, the tokens that
 * name a state, and the core left without request phrases and closing marks. The tests share one
 * path: normalize_and_tokenize turns the text into tokens, the function under test reads them, and
 * its answer is compared with the expected one. Positions are token indexes, not characters, and
 * ranges leave out their end. No state passes between the tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/words/ask_clauses.h"
#include "ask/find/ask_forms.h"

namespace ask_clauses_test {

using namespace vorn;

namespace {

using Words = std::vector<std::string>;

// The raw texts of tokens[from, to) joined by blanks.
std::string span_text(const std::vector<QuestionToken>& tokens, std::size_t from, std::size_t to) {
    // An empty range gives an empty string. The index is not checked, so the caller must make sure
    // that to is at most tokens.size().
    std::string out;
    // The blank goes before every token but the first, so the result can differ from the
    // question's own spacing: "transmission:" comes back as "transmission :".
    for (std::size_t k = from; k < to; ++k) out += (k > from ? " " : "") + tokens[k].raw;
    return out;
}

// In "What is the energy? Find the wavelength." the tokens What, is, the, energy and ? take 0 to
// 4, so Find is 5 and the closing full stop is 8: the clause is [5, 8). The verb itself belongs to
// the clause, the mark that ends it does not. With no verb the start falls back to 0.
TEST(AskedClause, FromTheLastQuestionVerbToTheEndOfItsSentence) {
    struct Row {
        const char* question;
        // Count tokens, not words, when adding a row: marks count too, and "m/s" counts as three,
        // which is why the second "What" in the moving object's row stands at 11. Where no mark
        // ends the clause, end is the number of tokens.
        std::size_t start, end;
        const char* why;
    } rows[] = {
        {"What is the energy? Find the wavelength.", 5, 8, "the last verb wins"},
        {"A 3 kg object moves at 4 m/s. What is its kinetic energy?", 11, 16, "a full stop before the verb plays no part"},
        {"Compute the energy. Then find the wavelength.", 5, 8, "find after a sentence"},
        {"What is x, y and z", 0, 7, "a comma does not end the clause"},
        {"What is x; and y", 0, 3, "a semicolon does"},
        {"What is x! y", 0, 3, "an exclamation mark does"},
        {"energy of a photon", 0, 4, "no verb: from the first token"},
        {"energy. find", 2, 3, "a verb as the last token"},
        {"WHAT IS THE ENERGY", 0, 4, "capitals"},
        {"What's the energy?", 0, 3, "a contraction is no verb"},
        {"Give the state of the qubit.", 0, 6, "state after an article is a noun: give is the verb"},
        {"Now state the energy of the level.", 1, 7, "state after a word that opens a clause is the verb"},
        {"(b) Estimate the energy of the level.", 3, 9, "so is one after a closing bracket"},
        {"", 0, 0, "no tokens"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every row that fails,
    // with its question and reason.
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.question);
        const auto [start, end] = asked_quantity_clause(tokens);
        EXPECT_EQ(start, r.start) << r.question << ": " << r.why;
        EXPECT_EQ(end, r.end) << r.question << ": " << r.why;
    }
}

// Fillers are dropped before the first head word, then up to eight words are taken until a break,
// a symbol or a connector such as "of" or "for". In "a b c d e f g h i of j" the "a" is a filler,
// b to i fill the head, and "of" still opens the complement with j. Without the "of", j is simply
// lost.
TEST(NounPhrase, HeadWordsAndOfComplement) {
    struct Row {
        const char* text;
        // Expected words are in lower case and without apostrophes, so "electron's" is written
        // "electrons". An empty complement means that no connector followed the head, or that
        // nothing usable came after it.
        Words head, complement;
        const char* why;
    } rows[] = {
        {"the de Broglie wavelength of an electron moving at 2e6 m/s",
         {"de", "broglie", "wavelength"}, {"electron", "moving"}, "a filler inside the complement, a break ends it"},
        {"is its kinetic energy", {"kinetic", "energy"}, {}, "fillers before the head"},
        {"much energy does the photon carry", {"energy"}, {}, "does is a break, not a connector"},
        {"the value of x", {"of", "x"}, {}, "breaks are not consulted before the first head word"},
        {"3 50 % ' mass", {"mass"}, {}, "numbers, % and ' before the head are passed over"},
        {"[1, 2] mass", {}, {}, "a group before the head ends the phrase"},
        {"mass, speed", {"mass"}, {}, "a symbol after the head ends it"},
        {"a b c d e f g h i j", {"b", "c", "d", "e", "f", "g", "h", "i"}, {}, "eight head words at most"},
        {"a b c d e f g h i of j", {"b", "c", "d", "e", "f", "g", "h", "i"}, {"j"},
         "after the eighth word a connector still opens a complement"},
        {"a b c d e f g h of j", {"b", "c", "d", "e", "f", "g", "h"}, {"j"}, "seven words, then a complement"},
        {"energy of aa bb cc dd ee ff gg", {"energy"}, {"aa", "bb", "cc", "dd", "ee", "ff"}, "six complement words"},
        {"energy for the photons in a box", {"energy"}, {"photons"}, "in ends the complement"},
        {"energy of a photon for each mode", {"energy"}, {"photon", "mode"}, "for and each are fillers there"},
        {"energy OF the electron's spin", {"energy"}, {"electrons", "spin"}, "capitals and an apostrophe"},
        {"energy of 3 photons", {"energy"}, {}, "a number ends the complement"},
        {"it's energy", {"energy"}, {}, "it's without its apostrophe is a filler"},
        {"", {}, {}, "nothing"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The range spans all the tokens, so whatever ends the phrase early in these rows is a
        // rule about words or limits, not the end of the range.
        const NounPhrase p = noun_phrase_words(tokens, 0, tokens.size());
        EXPECT_EQ(p.head_words, r.head) << r.text << ": " << r.why;
        EXPECT_EQ(p.complement_words, r.complement) << r.text << ": " << r.why;
    }
}

// The nine tokens are find 0, the 1, energy 2, of 3, a 4, photon 5, the full stop 6, Then 7 and
// more 8. An end of 100 must therefore act like 9, with no read past the vector.
TEST(NounPhrase, RangeIsCutAtTheEndOfTheTokens) {
    const auto tokens = normalize_and_tokenize("find the energy of a photon. Then more");
    // One-word lists can stand bare inside the macro. A list of two would need parentheses around
    // it, because the preprocessor splits macro arguments at commas within braces.
    EXPECT_EQ(noun_phrase_words(tokens, 1, 100).head_words, Words{"energy"});
    // The full stop at 6 ends the complement, so "Then more" stays out although the range reaches
    // it.
    EXPECT_EQ(noun_phrase_words(tokens, 1, 100).complement_words, Words{"photon"});
    EXPECT_EQ(noun_phrase_words(tokens, 1, 3).complement_words, Words{});  // the range ends before "of"
    // The end is exclusive: 6 is the smallest end that still lets in photon at 5.
    EXPECT_EQ(noun_phrase_words(tokens, 2, 6).complement_words, Words{"photon"});
    // A start beyond the last token must give an empty phrase, even though the end is cut back to
    // 9 and so falls before the start.
    const NounPhrase past = noun_phrase_words(tokens, 50, 100);
    EXPECT_TRUE(past.head_words.empty() && past.complement_words.empty());
    // A start after the end counts as an empty range as well.
    const NounPhrase reversed = noun_phrase_words(tokens, 3, 1);
    EXPECT_TRUE(reversed.head_words.empty() && reversed.complement_words.empty());
}

// Works on the whole question, so the choice of clause and the reading of the head are tested
// together. In "What is the energy deposited in the detector?" the head stops before the
// participle and leaves energy, while "transmitted" stays in "fraction transmitted" because it
// tells which fraction is meant.
TEST(AskedWords, HeadOfThePhraseTheQuestionAsks) {
    struct Row {
        const char* question;
        // An empty list is a proper answer: the question asks for no quantity that can be named,
        // as with a statement or bare values. A number in front matters here when there is no
        // verb: "3 kg mass moves" gives nothing, though noun_phrase_words alone passes over
        // leading numbers.
        Words want;
        const char* why;
    } rows[] = {
        {"A 3 kg object moves at 4 m/s. What is its kinetic energy?", {"kinetic", "energy"}, "after the verb"},
        {"What is the energy? Find the wavelength.", {"wavelength"}, "the last verb"},
        {"Give the state of the qubit.", {"state"}, "state after an article is a noun: give asks"},
        {"What is the energy of the ground state?", {"energy"}, "a state after its adjective is a noun"},
        {"State the energy of the level.", {"energy"}, "state opening the question asks"},
        {"The level is known. Now state its energy.", {"energy"}, "state after 'now' opens a clause"},
        {"Find the occupation of a state 0.02 eV below the Fermi level.", {"occupation"}, "a state with a value is a noun"},
        {"What is the occupancy of a state with energy 5.1 eV?", {"occupancy"}, "so is a state with a quantity"},
        {"Give a rough estimate of the energy.", {"rough", "estimate"}, "an estimate after an article is a noun"},
        {"What is the ground state energy of the electron?", {"ground", "state", "energy"}, "a noun state in the head"},
        {"What is the ground state?", {"ground", "state"}, "a state that ends the head is asked"},
        {"What is the stated energy of the level?", {"stated", "energy"}, "stated is no noun state"},
        // A participle after the head says what befalls the quantity.
        {"Find the stopping potential developed by it.", {"stopping", "potential"}, "a participle ends the head"},
        {"What is the energy deposited in the detector?", {"energy"}, "so does one before 'in'"},
        {"What is the wavelength emitted?", {"wavelength", "emitted"}, "emitted names a side"},
        {"What is the energy released?", {"energy"}, "and one that ends the question"},
        {"What is the fraction transmitted?", {"fraction", "transmitted"}, "one that names a side is the side asked"},
        {"What is the relativistic speed?", {"relativistic", "speed"}, "a noun in -eed is no participle"},
        {"What is the excited energy?", {"excited", "energy"}, "a participle before the head describes it"},
        {"The well is given. Now state the level energy.", {"level", "energy"}, "state opening a clause is the verb"},
        {"What's the energy?", {"whats", "the", "energy"}, "no verb, no statement opener"},
        {"Is the photon energy 2 eV?", {}, "a statement opener"},
        {"Suppose an electron moves at 2e6 m/s.", {}, "a statement opener"},
        {"Kinetic energy of a 3 kg ball at 4 m/s?", {"kinetic", "energy"}, "no verb: from the first word"},
        {"3 kg mass moves", {}, "no verb and a number first"},
        {"what 50 % of the energy", {"of", "the", "energy"}, "a number and % before the head"},
        {"WHAT IS THE ENERGY", {"energy"}, "capitals"},
        {"How much energy does the photon carry?", {"energy"}, "much is a filler"},
        {"What is [1, 2] times 3?", {}, "a group right after the verb"},
        // Symbols written with their values state givens, never what is asked.
        {"\u0398_E = 240 K, T = 300 K, Einstein heat capacity", {"einstein", "heat", "capacity"},
         "past the values it opens with"},
        {"theta_D is 428 K and Debye heat capacity", {"debye", "heat", "capacity"}, "a symbol with 'is', then 'and'"},
        {"V\u2080\u2080\u2080 = 3 eV", {}, "values alone ask nothing"},
        {"n = 1, 2", {}, "nor does a list of them"},
        {"E: 5 eV", {}, "after a colon"},
        {"Temperature 300 K", {"temperature"}, "a word before its value with no sign is still asked"},
        {"", {}, "no tokens"},
    };
    for (const auto& r : rows) EXPECT_EQ(asked_quantity_words(normalize_and_tokenize(r.question)), r.want) << r.question << ": " << r.why;
}

// A state is what a quantum result is of: the noun "state" and the words right before it that say which
// one name no other thing the question asks about. The verb that opens a clause and "stated" do not.
TEST(AskedWords, TheWordsThatSayWhichStateNameIt) {
    struct Row {
        const char* question;
        Words naming;  // the raw texts of the tokens that name a state, in order
        const char* why;
    } rows[] = {
        {"the probability of a single-particle state being occupied", {"single-particle", "state"}, "a hyphened word before it"},
        {"the energy of the 2p state of hydrogen", {"p", "state"}, "the orbital's letter after its number says which"},
        {"the ground state energy", {"ground", "state"}, "the head after it is no word of the state"},
        {"its n = 1 quantum state", {"quantum", "state"}, "a value before it"},
        {"two coherent excited states", {"coherent", "excited", "states"}, "two words and the plural"},
        {"Now state the energy", {}, "the verb after a word that opens a clause"},
        {"the stated energy", {}, "a participle"},
        {"an electron in a state", {"state"}, "an article and a preposition say nothing of which"},
    };
    for (const Row& r : rows) {
        const std::vector<QuestionToken> tokens = normalize_and_tokenize(r.question);
        // Collects the raw texts, so a wrong answer shows which words were taken or missed rather
        // than just a position.
        Words naming;
        // The whole vector goes in with the position because the answer hangs on the neighbours:
        // "state" counts in "in a state" but not in "Now state the energy". In "the 2p state" the
        // 2 and the p are separate tokens, and only the p is expected beside "state".
        for (std::size_t k = 0; k < tokens.size(); ++k)
            if (names_a_state(tokens, k)) naming.push_back(tokens[k].raw);
        EXPECT_EQ(naming, r.naming) << r.question << ": " << r.why;
    }
}

// Phrases are skipped from the front again and again, but only while a token remains after them.
// "Please calculate the energy of a photon?" loses Please, calculate and the, then the question
// mark at the end. In "Compute." the verb goes because the full stop follows it, and that mark
// then stays as the first token of the core.
TEST(QuestionCore, RequestPhrasesAndClosingMarksAreCut) {
    struct Row {
        const char* question;
        // Written as span_text joins it, with a blank around marks that are tokens of their own,
        // hence "Energy , please".
        const char* core;
        const char* why;
    } rows[] = {
        {"Please calculate the energy of a photon?", "energy of a photon", "three phrases and the question mark"},
        {"What is the energy?", "energy", "a two-word phrase"},
        {"the", "the", "a phrase needs a token after it"},
        {"the the", "the", "and is tried again after each skip"},
        {"Find me the wavelength.", "wavelength", "me is a phrase of its own"},
        {"Can you tell me the energy?!", "energy", "several closing marks"},
        {"What's the energy", "energy", "a contraction"},
        {"what are you", "you", "what are"},
        {"Barrier transmission: E = 1 eV.", "Barrier transmission : E = 1 eV", "no phrase at the start"},
        {"Energy, please.", "Energy , please", "phrases only at the start"},
        {"the energy .!", "energy", "a full stop after a blank"},
        {"Compute.", ".", "a closing mark at the start is kept"},
        {"", "", "no tokens"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.question);
        const auto [first, end] = question_core_range(tokens);
        // A reversed range would make span_text return an empty string, which would pass unnoticed
        // in the row with no tokens.
        ASSERT_LE(first, end) << r.question;
        // ASSERT_LE leaves the test at once, so span_text below never indexes past the tokens. The
        // price is that the rows after a bad range are not run.
        ASSERT_LE(end, tokens.size()) << r.question;
        EXPECT_EQ(span_text(tokens, first, end), r.core) << r.question << ": " << r.why;
    }
}

}  // namespace

}  // namespace ask_clauses_test
