/*
 * Holds the word tables and the functions built on them to fixed answers. The tests climb from the
 * tables to normalize_word, which turns one word into its matching form, then to text_terms, whose
 * expected lists contain those forms, and end with the overlap count of two word sets. The table
 * tests pin sizes, duplicates and the exact order of the stop words, so adding or moving a word
 * there means changing the numbers or the list here too. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/words/ask_clauses.h"
#include "ask/find/ask_forms.h"
#include "ask/words/ask_terms.h"

namespace ask_terms_test {

using namespace vorn;

namespace {

// Cuts the list at each separator and keeps the order. With "a, b" and ", " the first pass stores
// "a" and drops three characters, and the second finds no separator, stores the rest, "b", and
// returns. A text without a separator gives one item. The separator must not be empty, since the
// loop would then never advance.
std::vector<std::string> split(std::string_view list, std::string_view sep) {
    std::vector<std::string> out;
    while (true) {
        const std::size_t at = list.find(sep);
        out.emplace_back(list.substr(0, at));
        if (at == std::string_view::npos) return out;
        list.remove_prefix(at + sep.size());
    }
}

// A WordSet keeps equal words once, so a result below the table's size means that some word is
// listed twice. The string is built from begin and end, so the entries may be any range of
// characters.
template <class Table>
std::size_t distinct_count(const Table& table) {
    WordSet set;
    for (const auto& w : table) set.insert(std::string(w.begin(), w.end()));
    return set.size();
}

// A size alone would miss a word overwritten by a copy of another: 110 entries with one such pair
// still count 110, but only 109 distinct.
TEST(WordTables, HoldTheirWordsOnceEach) {
    EXPECT_EQ(stop_words.size(), 110u);
    EXPECT_EQ(greek_letters.size(), 25u);
    EXPECT_EQ(std::ranges::count_if(greek_letters, [](const GreekLetter& g) { return g.small_term; }), 10);
    EXPECT_EQ(std::ranges::count_if(greek_letters, [](const GreekLetter& g) { return g.capital_term; }), 1);
    EXPECT_EQ(question_verbs.size(), 14u);
    EXPECT_EQ(statement_openers.size(), 50u);
    EXPECT_EQ(phrase_fillers.size(), 29u);
    EXPECT_EQ(phrase_breaks.size(), 55u);
    EXPECT_EQ(complement_connectors.size(), 5u);
    EXPECT_EQ(complement_fillers.size(), 11u);
    EXPECT_EQ(request_phrases.size(), 19u);
    EXPECT_EQ(distinct_count(stop_words), stop_words.size());
    EXPECT_EQ(distinct_count(question_verbs), question_verbs.size());
    EXPECT_EQ(distinct_count(statement_openers), statement_openers.size());
    EXPECT_EQ(distinct_count(phrase_fillers), phrase_fillers.size());
    EXPECT_EQ(distinct_count(phrase_breaks), phrase_breaks.size());
    EXPECT_EQ(distinct_count(complement_fillers), complement_fillers.size());
}

TEST(WordTables, StopWordsKeepTheirOrder) {
    const auto want = split(
        "a, an, the, of, in, on, at, to, for, and, or, is, are, was, were, be, been, by, with, from, as, that, "
        "this, these, those, it, its, what, which, who, whom, find, compute, calculate, determine, given, give, "
        "using, use, how, does, do, if, when, where, there, then, than, into, per, has, have, had, will, would, "
        "can, could, should, must, we, you, your, our, i, me, my, they, their, he, she, his, her, them, so, "
        "such, each, any, all, some, about, after, before, over, under, between, through, during, out, up, "
        "down, off, not, no, only, also, very, just, please, evaluate, obtain, get, whats, what's, let, "
        "suppose, assume, consider, value, result, answer",
        ", ");
    // Stops the test on a mismatch, because the loop below indexes stop_words by positions in
    // want.
    ASSERT_EQ(want.size(), stop_words.size());
    for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(stop_words[k], want[k]) << k;
    for (const auto& w : want) EXPECT_TRUE(is_stop_word(w)) << w;
    // The lookup is exact: it neither folds case nor strips a plural s, so a caller has to pass
    // words already lower-cased.
    for (const char* w : {"energy", "The", "thes", "", "what s"}) EXPECT_FALSE(is_stop_word(w)) << w;
}

// The rules depend on length. "ties" has four letters, too few for the ies rule, and so only loses
// its s, while "series" has six and becomes "sery". The result is a form to match by, not a
// dictionary word.
TEST(NormalizeWord, GreekNamesAndPlurals) {
    struct Row {
        const char* word;
        const char* want;
        const char* why;
    } rows[] = {
        {"gas", "gas", "fewer than 4 characters"},
        {"mass", "mass", "ss"},
        {"plus", "plus", "us"},
        {"axis", "axis", "is"},
        {"lens", "len", "a 4-letter word loses its s"},
        {"ties", "tie", "ies needs more than 4 characters"},
        {"series", "sery", "ies to y"},
        {"energies", "energy", "ies to y"},
        {"photons", "photon", "plural s"},
        {"times", "times", "kept whole"},
        {"\u03B1", "alpha", "Greek letter"},
        {"\u0394", "delta", "capital delta"},
        {"\u03B4", "delta", "small delta"},
        {"\u00B5", "mu", "micro sign"},
        {"\u03BC", "mu", "small mu"},
        {"\u03C3", "sigma", "small sigma"},
        {"\u03C8", "\u03C8", "not a listed letter"},
        {"\u03B1s", "\u03B1s", "two characters"},
        {"\u03B1\u03B1\u03B1s", "\u03B1\u03B1\u03B1", "characters are counted, not bytes"},
        {"Photons", "Photon", "only the final letter must be a lower-case s"},
        {"PHOTONS", "PHOTONS", "an upper-case S stays"},
        {"", "", "empty"},
    };
    for (const auto& r : rows) EXPECT_EQ(normalize_word(r.word), r.want) << r.word << ": " << r.why;
}

// Terms come in text order and repeats are kept. A hyphenated word gives itself first and then its
// pieces, each normalized and each tested against the stop words: "the-value" stays whole, but
// both of its pieces are stop words and vanish. Numbers, groups and symbols give nothing.
TEST(TextTerms, WordsWithoutStopWordsWithHyphenPieces) {
    struct Row {
        const char* text;
        std::vector<std::string> want;
    } rows[] = {
        {"Energies of the photons", {"energy", "photon"}},
        {"spin-orbit coupling", {"spin-orbit", "spin", "orbit", "coupling"}},
        {"What's the value of x?", {"x"}},
        {"3 kg", {"kg"}},
        {"[1, 2] (3, 4) = +", {}},
        {"the-value", {"the-value"}},
        {"The-photons", {"the-photon", "photon"}},
        {"Planck's constant", {"planck", "constant"}},
        {"x-ray x-ray", {"x-ray", "x", "ray", "x-ray", "x", "ray"}},
        {"\u0394 \u03BB", {"delta", "lambda"}},
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(text_terms(r.text), r.want) << r.text;
}

TEST(WordSets, CountTheWordsTwoSetsShare) {
    // Four words with "energy" twice make a set of three. Two of them, "photon" and "mass", are
    // also in b, and the count is the same whichever set comes first.
    const WordSet a = to_word_set({"energy", "photon", "energy", "mass"});
    const WordSet b = to_word_set({"photon", "mass", "spin"});
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(common_word_count(a, b), 2u);
    EXPECT_EQ(common_word_count(b, a), 2u);
    EXPECT_EQ(common_word_count(a, a), 3u);
    EXPECT_EQ(common_word_count(a, WordSet{}), 0u);
}

}  // namespace

}  // namespace ask_terms_test
