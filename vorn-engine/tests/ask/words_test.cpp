/*
 * Checks the helpers that turn questions, phrases and input descriptions into words, weights,
 * numeric ranges and opposed sides. Question text goes through normalize_and_tokenize first, and
 * the resulting tokens, with an index into them where a value matters, go to the call under test;
 * phrases and meanings are passed as plain strings. Most tests run a local table of rows through
 * one call with EXPECT checks, so a failing row is reported with its text or reason and the later
 * rows still run. The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ask/find/ask_index.h"
#include "ask/words/ask_words.h"

namespace vorn {
// googletest finds this printer by argument-dependent lookup, which is why it stands in namespace
// vorn and not beside the tests. Without it a failed comparison of weighted words would show raw
// bytes in place of, say, "mass 0.8".
void PrintTo(const WeightedWord& w, std::ostream* os) { *os << w.word << " " << w.weight; }
}  // namespace vorn

namespace ask_words_test {

using namespace vorn;

namespace {

using Words = std::vector<std::string>;

// The first number, or else the first group.
std::size_t first_value_token(const std::vector<QuestionToken>& tokens) {
    // The kinds form the outer loop, so a number anywhere wins over an earlier group: in "[1, 2]
    // mass 5 kg" the result is the position of 5, not 0. The group is returned when no number
    // exists, as in "vectors [1, 2] of the lead".
    for (TokenKind kind : {TokenKind::Number, TokenKind::Group})
        for (std::size_t k = 0; k < tokens.size(); ++k)
            if (tokens[k].kind == kind) return k;
    // ADD_FAILURE marks the test as failed but lets it go on; a fatal ASSERT would not compile
    // here, because it returns without a value. The 0 after it merely gives the caller an index.
    ADD_FAILURE() << "no value token";
    return 0;
}

// Sorting gives a set one fixed order to compare. Expected lists checked through this helper must
// therefore be written in ascending byte order, digits before letters: "1", "initial", "t",
// "temperature".
Words set_words(const WordSet& set) { return sorted_words(set); }

TEST(GenericWords, TheTableHoldsTwentySixDistinctWordsByLength) {
    // The table as listed by length: 1 word of 3 letters, 3 of 4, 10 of 5, 6 of 6, 2 of 7, 1 of 9,
    // 1 of 10, 2 of 11.
    const std::map<std::size_t, std::size_t> by_length_expected = {{3, 1}, {4, 3}, {5, 10}, {6, 6},
                                                                   {7, 2}, {9, 1}, {10, 1}, {11, 2}};
    // The length counts include repeats while the set drops them. The expected counts add up to
    // 26, so a duplicated entry would either raise a count or bring the distinct number below 26.
    // A word of a length not listed, such as 8, adds a key and fails the map comparison.
    std::map<std::size_t, std::size_t> by_length;
    std::set<std::string_view> distinct;
    for (std::string_view w : generic_words) {
        ++by_length[w.size()];
        distinct.insert(w);
    }
    EXPECT_EQ(distinct.size(), 26u);
    EXPECT_EQ(by_length, by_length_expected);
    // The lookup neither lower-cases nor strips a plural, so a caller has to normalise a word
    // before asking about it.
    EXPECT_TRUE(is_generic_word("measurement"));
    EXPECT_FALSE(is_generic_word("values")) << "no plural forms";
    EXPECT_FALSE(is_generic_word("Value")) << "exact bytes";
}

// The apostrophe goes before the split at the hyphen, so "X-ray's" gives "x" and "rays". The
// plural-looking "rays" stays as it is: these words are lower-cased but not reduced to a singular,
// unlike the words value_context_words gives. Numbers, operators and bracketed groups yield no
// word, which leaves "3 + 4 = 7?" empty.
TEST(QuestionWords, WordTokensSplitAtHyphensWithoutApostrophes) {
    struct Row {
        const char* text;
        Words words;
    } rows[] = {
        {"the X-ray's energy", {"the", "x", "rays", "energy"}},
        {"don't", {"dont"}},
        {"x-ray", {"x", "ray"}},
        {"3 kg / 4 + [1, 2]", {"kg"}},
        {"3 + 4 = 7?", {}},
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(question_words(normalize_and_tokenize(r.text)), r.words) << r.text;
}

// The pieces keep their order and their repeats would matter, since vectors are compared.
// Lower-casing has to reach beyond ASCII: U+00C9 becomes U+00E9.
TEST(PhraseWords, HyphensAndUnderscoresAreBlanks) {
    EXPECT_EQ(phrase_words("angular_momentum-z"), (Words{"angular", "momentum", "z"}));
    EXPECT_EQ(phrase_words("Kinetic-Energy"), (Words{"kinetic", "energy"}));
    EXPECT_EQ(phrase_words("kinetic_energy"), (Words{"kinetic", "energy"}));
    EXPECT_EQ(phrase_words("\u00C9NERGIE"), (Words{"\u00E9nergie"})) << "full lower-casing";
    // Blanks next to each other or at the ends make no empty words, so a phrase of separators
    // alone gives an empty list.
    EXPECT_TRUE(phrase_words("_-_").empty());
}

// In the first row the walk back from 9.1e-31 reads "is", "electron", "the", "of", "mass": the
// second word has weight 1.0 and the fifth 0.8, while the stop words take up places without being
// returned. The sixth place still gives 0.8 and is the last one read. Forward, the first place
// weighs 1.5 and the next two 0.5, so in "5 kg mass of the ball" the places go to "mass", "of" and
// "the", and "ball" is out of reach.
TEST(ValueContextWords, NearestFirstWeightedByDistanceWithinTheSentence) {
    struct Row {
        const char* text;
        // The number of tokens right after the value that belong to its unit. The forward walk
        // starts behind them: with 1 in "5 kg heavy lead ball sphere" the first forward word is
        // "heavy" and not "kg". It is 0 where no unit follows the value.
        std::size_t unit_count;
        std::vector<WeightedWord> words;
        const char* why;
    } rows[] = {
        {"the mass of the electron is 9.1e-31 kg and its speed", 1, {{"electron", 1.0f}, {"mass", 0.8f}},
         "stop words count toward the weights, and the forward walk ends at 'and'"},
        {"5 kg mass of the ball", 1, {{"mass", 1.5f}}, "the first token: only forward words, three at most"},
        {"the mass, 5 kg of lead", 1, {{"lead", 0.5f}}, "a comma right before the value"},
        {"speed / mass 5", 0, {{"mass", 1.0f}, {"speed", 1.0f}}, "a slash does not cut the walk"},
        {"mass 5 kg 7 m", 1, {{"mass", 1.0f}}, "a number right after the unit ends the forward walk"},
        {"photon electron the of a an is 5", 0, {{"electron", 0.8f}},
         "the seventh word before the value is never read"},
        {"5 kg heavy lead ball sphere", 1, {{"heavy", 1.5f}, {"lead", 0.5f}, {"ball", 0.5f}},
         "forward weights 1.5, 0.5, 0.5"},
        {"the x-ray's energy 5 keV", 1, {{"energy", 1.0f}, {"x", 1.0f}, {"ray", 1.0f}},
         "hyphen pieces share their word's weight, apostrophes go, pieces are normalised"},
        {"mass and 5 kg", 1, {}, "'and' ends the backward walk"},
        {"energy; 5 J? yes", 1, {}, "sentence marks end both walks"},
        {"[1, 2] mass 5 kg", 1, {{"mass", 1.0f}}, "a group ends the walk"},
        {"vectors [1, 2] of the lead", 0, {{"vector", 1.0f}, {"lead", 0.5f}}, "a list value"},
        {"5 kg", 1, {}, "nothing around the value"},
        {"at 10 K copper theta = 428 K", 1, {{"copper", 1.5f}}, "a symbol written with its own value ends the forward walk"},
        {"at 10 K copper theta 428 K", 1, {{"copper", 1.5f}, {"theta", 0.5f}}, "without a sign it is a word of the value"},
        {"theta = 428 K", 1, {{"theta", 1.0f}}, "behind the value, its own symbol is one of its words"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The lists are compared in order as well as by content, so a change in the order in which
        // the two walks deliver their words fails here even if the weights stay right.
        EXPECT_EQ(value_context_words(tokens, first_value_token(tokens), r.unit_count), r.words) << r.text << ": " << r.why;
    }
}

// The digits of a name are no value: the walk goes on past them to the words that tell the value.
TEST(ValueContextWords, TheDigitsOfANameDoNotEndTheWalk) {
    const auto tokens = normalize_and_tokenize("the half-life of carbon-14 is 5730 yr");
    // The position is counted from the end, where "yr" is last and the value is just before it,
    // because a search for the first number could stop at the 14 of "carbon-14". The ASSERT below
    // confirms the position before it is used.
    const std::size_t value = tokens.size() - 2;
    ASSERT_EQ(tokens[value].raw, "5730");
    const std::vector<WeightedWord> want = {{"carbon", 1.0f}, {"half", 0.8f}, {"life", 0.8f}};
    EXPECT_EQ(value_context_words(tokens, value, 1), want);
    // The tokens are "the", "mass", "of", "2", "is", "5", "kg", so the value is at index 5.
    // Walking back meets "is", a stop word, and then the 2, which ends the walk before "mass" is
    // reached.
    const auto stated = normalize_and_tokenize("the mass of 2 is 5 kg");
    EXPECT_TRUE(value_context_words(stated, 5, 1).empty()) << "a stated number still ends it";
}

// A number is kept as a word when it belongs to a name and dropped when it states a quantity: in
// the first question 60 and 235 stay, while 10 goes and its unit "yr" remains. Choices and
// questions must be split alike for their words to meet, so both calls are held to the same forms
// here.
TEST(ChoiceWords, NamesKeepTheirDigits) {
    EXPECT_EQ(words_with_name_numbers(normalize_and_tokenize("A source of Co-60, not U-235, for 10 yr")),
              (Words{"a", "source", "of", "co", "60", "not", "u", "235", "for", "yr"}));
    EXPECT_EQ(choice_words("C-14"), (Words{"c", "14"}));
    EXPECT_EQ(choice_words("U-238"), (Words{"u", "238"}));
    // The underscore splits the name, but digits written inside a word stay attached, hence "s0"
    // and not "s" and "0".
    EXPECT_EQ(choice_words("K_S0"), (Words{"k", "s0"}));
    EXPECT_EQ(choice_words("pi+"), (Words{"pi", "+"})) << "the charge is part of the name";
    EXPECT_EQ(choice_words("mu-"), (Words{"mu", "-"}));
    EXPECT_EQ(words_with_name_numbers(normalize_and_tokenize("B. A B+ meson, a K- and a pi-meson")),
              (Words{"b", "a", "b", "+", "meson", "a", "k", "-", "and", "a", "pi", "meson"}))
        << "a part label has no sign, and a hyphen inside a word is none";
    EXPECT_EQ(choice_words("Spin-Up"), (Words{"spin", "up"}));
    // Five ways of writing a nuclide come out as symbol, then mass number. The name "Carbon"
    // becomes "c", and "90Sr", which has the number in front, is turned round to "sr", "90".
    EXPECT_EQ(words_with_name_numbers(normalize_and_tokenize("Carbon-14, ^{131}I, 90Sr, iodine -131 and ^14C")),
              (Words{"c", "14", "i", "131", "sr", "90", "i", "131", "and", "c", "14"}))
        << "a nuclide as its element's symbol and mass number, in the order the choices write it";
    EXPECT_EQ(words_with_name_numbers(normalize_and_tokenize("carbon and m^2 C")), (Words{"carbon", "and", "m", "c"}))
        << "an element without a mass number, and an exponent before a blank, stay as they are";
    EXPECT_TRUE(choice_words("0").empty()) << "a bare number is no name";
    // The same letter is judged at each place it stands. The "n" of "n = 2" and the "p" of "p: 3"
    // are dropped with their values, while the "n" before "decays" is kept.
    EXPECT_EQ(words_with_name_numbers(normalize_and_tokenize("For n = 2 and p: 3 GeV, a n decays")),
              (Words{"for", "and", "gev", "a", "n", "decays"}))
        << "a lone letter written with a value is a symbol; the same letter as a word is a name";
    EXPECT_EQ(words_with_name_numbers(normalize_and_tokenize("particle = n, nu = 2")), (Words{"particle", "n", "nu"}))
        << "a letter written as a value is a name, and a longer symbol stays";
}

// The name numbers a reader already holds give the same words as those found afresh, whichever way the
// question speaks of atomic states.
TEST(ChoiceWords, GivenNameNumbersGiveTheSameWords) {
    for (const char* question :
         {"A source of Co-60, not U-235, for 10 yr", "Carbon-14, ^{131}I, 90Sr, iodine -131 and ^14C",
          "carbon and m^2 C", "For n = 2 and p: 3 GeV, a n decays", "the 2p state of He+ and spin-1/2",
          "uranium 238 decays to thorium-234 in 4.5e9 years", "helium-4 at 2 K, 14C", "iron 56 and 56Fe 3 eV"}) {
        const auto tokens = normalize_and_tokenize(question);
        for (const bool atomic_states : {false, true}) {
            // One flag per token, at the token's own index. The flags must be found with the same
            // atomic_states setting as the call that uses them, since that setting is an input to
            // is_name_number too.
            std::vector<bool> name_numbers(tokens.size());
            for (std::size_t k = 0; k < tokens.size(); ++k) name_numbers[k] = is_name_number(tokens, k, atomic_states);
            // This shows that the two ways agree, not that the words are right.
            // NamesKeepTheirDigits spells out the expected words for the first four questions.
            EXPECT_EQ(words_with_name_numbers(tokens, atomic_states, &name_numbers),
                      words_with_name_numbers(tokens, atomic_states))
                << question << (atomic_states ? " (atomic states)" : "");
        }
    }
}

// The score is the sum, over distinct words that are in the set, of first weight times factor.
// With "energy" at 1.0 and "photon" at 0.5, neither in the factor map, it is 1.0 + 0.5 = 1.5;
// "energy" at 0.5 with factor 3 gives 1.5 as well.
TEST(WordOverlapScore, DistinctWordsAtTheirFirstWeightTimesTheirFactor) {
    // Every ordered comparison with a NaN is false, so the lower limit of 0.5 depends on how it is
    // written: std::max(factor, 0.5f) would return the NaN, and it would then spread into the
    // whole score.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const WordSet energy_set = {"energy", "photon"};
    struct Row {
        std::vector<WeightedWord> words;
        WordSet set;
        TextMap<float> factors;
        float score;
        const char* why;
    } rows[] = {
        {{{"energy", 1.5f}, {"energy", 0.5f}}, energy_set, {}, 1.5f, "a repeated word counts once, at its first weight"},
        {{{"energy", 1.0f}}, energy_set, {{"energy", 0.2f}}, 0.5f, "a factor below 0.5 counts as 0.5"},
        {{{"energy", 1.0f}}, energy_set, {{"energy", nan}}, 0.5f, "a factor that is no number counts as 0.5"},
        {{{"energy", 0.5f}}, energy_set, {{"energy", 3.0f}}, 1.5f, "a factor of 3 triples"},
        {{{"energy", 1.0f}, {"photon", 0.5f}}, energy_set, {{"mass", 3.0f}}, 1.5f, "words the map lacks have factor 1"},
        {{{"mass", 1.0f}, {"photon", 0.8f}}, energy_set, {}, 0.8f, "a word outside the set adds nothing"},
        {{{"energy", 1.0f}}, {}, {}, 0.0f, "an empty set"},
        {{}, energy_set, {}, 0.0f, "no words"},
    };
    for (const auto& r : rows) EXPECT_EQ(word_overlap_score(r.words, r.set, r.factors), r.score) << r.why;
}

// The words around a value are few, but a long hyphened word makes many: either way each word counts
// once, at the weight of its first place.
TEST(WordOverlapScore, ARepeatedWordCountsOnceHoweverManyWordsThereAre) {
    const WordSet set = {"energy", "photon"};
    const TextMap<float> factors = {{"photon", 2.0f}};
    const std::string_view cycle[] = {"energy", "mass", "photon"};
    // Running every length from 1 to 60 makes short and long lists agree wherever the handling of
    // repeats might change. With 2 words the list is "energy", "mass" and scores 1.0; the third
    // adds "photon" at 1/3, and the fourth is "energy" again, at 1/4, and adds nothing.
    for (std::size_t n = 1; n <= 60; ++n) {
        std::vector<WeightedWord> words;
        for (std::size_t k = 0; k < n; ++k) words.push_back({std::string(cycle[k % 3]), 1.0f / static_cast<float>(k + 1)});
        // "energy" first at 1.0; "photon" first at 1/3, doubled; later places add nothing.
        const float expected = n < 3 ? 1.0f : 1.0f + (1.0f / 3.0f) * 2.0f;
        // The comparison is exact, which works because the expected value is built with the same
        // float division and doubling as the weights and factor, not from a rounded decimal.
        EXPECT_EQ(word_overlap_score(words, set, factors), expected) << n << " words";
    }
}

TEST(UntakenInputs, EachFamilyYieldsItsFreeInputsInOrder) {
    auto input = [](const char* symbol, const char* type) {
        InputSpec in;
        in.symbol = symbol;
        in.type = type;
        return in;
    };
    const std::vector<InputSpec> inputs = {input("n", "integer"), input("v", "vector"), input("E", ""),
                                           input("mode", "choice"), input("M", "matrix"), input("x", "number"),
                                           input("g", "edges"), input("s", "choice"), input("t", "text")};
    // The forwarding reference accepts whatever range the call returns, even one that cannot be
    // iterated as const. The symbols are copied out before that temporary range ends.
    auto symbols = [](auto&& view) {
        Words out;
        for (const InputSpec& in : view) out.push_back(in.symbol);
        return out;
    };
    // With nothing read, the three predicates split the inputs into n, E, x and v, M, g and mode,
    // s, each in declaration order. The "text" input t falls into none of these families.
    const InputsRead none;
    EXPECT_EQ(symbols(untaken_inputs(inputs, none, is_number_input_type)), (Words{"n", "E", "x"}))
        << "an empty type is a number";
    EXPECT_EQ(symbols(untaken_inputs(inputs, none, is_list_input_type)), (Words{"v", "M", "g"}));
    EXPECT_EQ(symbols(untaken_inputs(inputs, none, is_choice_input_type)), (Words{"mode", "s"}));

    // An input counts as taken as soon as its symbol is a key, whatever kind of value is stored:
    // the number input E holds text here and the vector v a single number, and both drop out of
    // their lists.
    InputsRead read;
    read.emplace("E", InputValue::text("2 eV"));
    read.emplace("v", InputValue::floating(1.0));
    read.emplace("s", InputValue::text("up"));
    EXPECT_EQ(symbols(untaken_inputs(inputs, read, is_number_input_type)), (Words{"n", "x"}));
    EXPECT_EQ(symbols(untaken_inputs(inputs, read, is_list_input_type)), (Words{"M", "g"}));
    EXPECT_EQ(symbols(untaken_inputs(inputs, read, is_choice_input_type)), (Words{"mode"}));
}

TEST(InputSlotWords, MeaningTermsAndSymbolPieces) {
    struct Row {
        const char* symbol;
        const char* meaning;
        Words words;
        const char* why = "";
    } rows[] = {
        {"T_1", "initial temperature", {"1", "initial", "t", "temperature"}},
        {"n_upper", "upper level of the transitions", {"level", "n", "transition", "upper"}},
        {"E_k", "", {"e", "k"}},
        {"Energies__in", "", {"energy", "in"}},
        {"mu", "chemical potential (0 for photons and phonons)", {"chemical", "mu", "potential"},
         "the words of a value for a case are left out"},
        {"Z", "atomic number (nuclear charge; 1 for hydrogen, 2 for He+ ...)", {"atomic", "charge", "nuclear", "number", "z"},
         "each case up to its comma or bracket"},
        {"m2", "mass of product 2 (0 for a photon or neutrino)", {"m2", "mass", "product"},
         "a number that gives no case stays"},
        {"M_u", "mass in u (1.007276 for the proton, 2.013553 for the deuteron)", {"m", "mass", "u"}, "decimal values"},
        {"r0", "radius parameter (typically 1.2 fm)", {"fm", "parameter", "r0", "radius", "typically"},
         "a number that gives no case keeps its words"},
        {"f", "fraction for 2 cases", {"case", "f", "fraction"}, "a number after 'for' gives no case"},
    };
    // The symbol's pieces and the meaning's terms go into one set, so "upper" from "n_upper" and
    // from its meaning appears once. Pieces of the symbol are normalised but stop words among them
    // stay: "Energies__in" keeps "in", whereas the "in" of "mass in u" is left out.
    for (const auto& r : rows) {
        InputSpec in;
        in.symbol = r.symbol;
        in.meaning = r.meaning;
        EXPECT_EQ(set_words(input_slot_words(in)), r.words) << r.symbol << ": " << r.why;
    }
}

// The values a meaning gives for cases, each with the words that say when: they speak for that value
// alone.
TEST(InputSlotWords, ValuesTheMeaningGivesForCases) {
    struct Row {
        const char* meaning;
        // Pairs in a vector and not a map, because one value can belong to several cases: "0 for
        // photons and phonons" gives two entries of 0.0, in the order of the text. A case whose
        // words are all stop words is still listed, with no terms, as 2.0 is for "He+".
        std::vector<std::pair<double, Words>> cases;
        const char* why;
    } rows[] = {
        {"chemical potential (0 for photons and phonons)", {{0.0, {"photon"}}, {0.0, {"phonon"}}},
         "things joined by 'and' each a case of the value, to the bracket"},
        {"mass of product 2 (0 for a photon or neutrino)", {{0.0, {"photon"}}, {0.0, {"neutrino"}}}, "and by 'or'"},
        {"degeneracy (1 for non-degenerate, 2 for doubly degenerate)",
         {{1.0, {"non-degenerate", "non", "degenerate"}}, {2.0, {"doubly", "degenerate"}}},
         "a hyphened word whole and in pieces"},
        {"atomic number (nuclear charge; 1 for hydrogen, 2 for He+ ...)", {{1.0, {"hydrogen"}}, {2.0, {}}},
         "two cases, each to its comma or bracket; 'he' is a stop word"},
        {"mass in u (1.007276 for the proton, 2.013553 for the deuteron)",
         {{1.007276, {"proton"}}, {2.013553, {"deuteron"}}}, "decimal values"},
        {"emissivity (1 for a blackbody)", {{1.0, {"blackbody"}}}, "a stop word left out"},
        {"speed (may be written as a fraction of c, e.g. 0.8 c)", {}, "a number that gives no case"},
        {"number of qubits (search space N = 2^n)", {}, "nor does a power"},
        {"level 2for x", {}, "'for' must stand as a word"},
        {"", {}, "no meaning"},
    };
    for (const auto& r : rows) {
        std::vector<std::pair<double, Words>> got;
        for (const CaseValue& c : case_values(r.meaning)) got.emplace_back(c.value, c.terms);
        // The values are compared exactly, so the number read from "1.007276" has to be the same
        // double as the literal in the row.
        EXPECT_EQ(got, r.cases) << r.meaning << ": " << r.why;
    }
}

// The range an input declares: its bounds, and the comparisons its meaning writes between its letter and
// numbers.
TEST(DeclaredRanges, BoundsAndTheRangeAMeaningWrites) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* meaning;
        // Left empty when the input declares no such bound; that end then starts out infinite and
        // closed, and a comparison in the meaning may still narrow it.
        std::optional<double> min, max;
        double low, high;
        bool low_open, high_open;
        const char* why;
    } rows[] = {
        {"fraction remaining, 0 < f <= 1 (or a percentage)", {}, {}, 0.0, 1.0, true, false, "a chained comparison"},
        {"fraction, 0 \u2264 f < 1", {}, {}, 0.0, 1.0, false, true, "the sign U+2264"},
        {"orbital quantum number (0 <= l < n)", 0.0, 29.0, 0.0, 29.0, false, false, "a bound by a letter adds nothing"},
        {"speed, v > 0", {}, {}, 0.0, inf, true, false, "a letter greater than a number"},
        {"x >= -1 and x < 2", {}, {}, -1.0, 2.0, false, true, "a signed bound, and two comparisons"},
        {"principal quantum number", 1.0, 30.0, 1.0, 30.0, false, false, "the bounds alone"},
        {"number, 5 < n", 1.0, 30.0, 5.0, 30.0, true, false, "the meaning narrows a bound"},
        {"number, 0 < n", 1.0, {}, 1.0, inf, false, false, "a wider bound changes nothing"},
        {"energy of the state", {}, {}, -inf, inf, false, false, "no range"},
        {"2 < 3", {}, {}, -inf, inf, false, false, "two numbers compared bound no input"},
        {"x <", {}, {}, -inf, inf, false, false, "a comparison cut short"},
    };
    for (const auto& r : rows) {
        InputSpec in;
        in.meaning = r.meaning;
        if (r.min) in.min = InputBound{*r.min, ""};
        if (r.max) in.max = InputBound{*r.max, ""};
        // The declared bounds are closed ends, and a comparison in the meaning replaces an end
        // when it is tighter, bringing its own openness. For 1 to 30 with "5 < n" the low end
        // becomes 5 and open, and 30 stays closed. "0 < n" against a minimum of 1 is wider, so
        // neither the 1 nor its closed end changes.
        const DeclaredRange got = declared_range(in);
        EXPECT_EQ(got.low, r.low) << r.meaning << ": " << r.why;
        EXPECT_EQ(got.high, r.high) << r.meaning << ": " << r.why;
        EXPECT_EQ(got.low_open, r.low_open) << r.meaning << ": " << r.why;
        EXPECT_EQ(got.high_open, r.high_open) << r.meaning << ": " << r.why;
    }
    // The ends as the range holds them.
    DeclaredRange fraction;
    // Built by hand as 0 < f <= 1, so that holds is tested apart from the reading of a meaning.
    // high_open is left at its default, which must be false for 1.0 to be accepted.
    fraction.low = 0.0;
    fraction.low_open = true;
    fraction.high = 1.0;
    EXPECT_FALSE(fraction.holds(0.0)) << "an open end";
    EXPECT_TRUE(fraction.holds(1.0)) << "a closed end";
    EXPECT_TRUE(fraction.holds(0.75));
    EXPECT_FALSE(fraction.holds(1e20));
    // The test has to require that the value lies within the ends. Written as "not below and not
    // above" it would accept a NaN, since both comparisons are false for one.
    EXPECT_FALSE(fraction.holds(std::nan(""))) << "a NaN lies in no range";
    // A default range ends at infinity on both sides with closed ends, which is why infinity
    // itself is inside.
    EXPECT_TRUE(DeclaredRange{}.holds(inf)) << "no range holds everything but a NaN";
}

// A question asks for the opposite of a result when it names a side the result does not and the
// result names that side's opposite, which the question does not: the side it asks for, or "" for none.
TEST(OppositeSides, WhatTheQuestionAsksAgainstWhatTheResultIs) {
    struct Row {
        Words asked;   // the words of the asked clause, as phrase_words gives them
        Words result;  // the words of the result's meaning and symbol
        const char* opposed;
        const char* why;
    } rows[] = {
        {{"what", "fraction", "has", "decayed"}, {"fraction", "of", "the", "nuclide", "remaining"}, "decayed",
         "what has gone against what remains"},
        {{"how", "many", "remain"}, {"nuclei", "remaining"}, "", "another form of the same side"},
        {{"how", "many", "are", "left", "after", "half", "decayed"}, {"nuclei", "remaining"}, "",
         "a question that names both sides asks for neither against the other"},
        {{"what", "is", "the", "decay", "constant"}, {"nuclei", "remaining"}, "", "the process's noun is no side"},
        {{"probability", "of", "spin", "down"}, {"p", "plus", "x", "probability", "of", "spin", "up"}, "down",
         "down against up, the symbol's plus aside"},
        {{"probability", "of", "minus", "x"}, {"p", "plus", "x"}, "minus", "a side the symbol alone names"},
        {{"tunnelling", "probability"}, {"reflection", "probability"}, "transmitted", "tunnelling is transmission"},
        {{"reflected"}, {"partial", "transmission", "or", "total", "reflection"}, "", "a result of both sides"},
        {{"minimum", "kinetic", "energy"}, {"k", "max", "ev"}, "minimum", "a symbol's max"},
        {{"largest", "uncertainty"}, {"minimum", "momentum", "uncertainty"}, "maximum", "largest is the maximum"},
        {{"probability", "the", "state", "is", "empty"}, {"occupation", "probability"}, "empty", "empty against occupied"},
        {{"ground", "state", "probability"}, {"excited", "state", "probability"}, "ground", "ground against excited"},
        {{"excited", "from", "the", "ground", "state"}, {"excited", "state", "probability"}, "",
         "the result's side asked for beside its opposite"},
        {{"absorbed", "fraction"}, {"fraction", "emitted"}, "absorbed", "absorbed against emitted"},
        {{"absorption"}, {"total", "emission"}, "absorbed", "the nouns of the same sides"},
        {{"energy", "of", "the", "photon"}, {"photon", "energy"}, "", "no side at all"},
        {{"fraction", "of", "the", "nuclide", "remaining"}, {"fraction", "decayed"}, "remaining", "the other way round"},
        {{"spin", "up"}, {"probability", "of", "spin", "down"}, "up", "and again"},
    };
    for (const Row& r : rows) {
        // The question goes first and the result second, and the order matters: "decayed" asked of
        // a "remaining" result gives "decayed", and the reverse gives "remaining". In the spin row
        // the result names both "plus" and "up"; the question names "down" but nothing opposed to
        // "plus", so "down" alone comes back.
        const OppositeSides opposed = asked_opposites(opposite_sides_of(r.asked), opposite_sides_of(r.result));
        // Zero stands for no opposed side and is handled before a name is looked up. The name is
        // one fixed word for the side and not the word asked: "tunnelling" is reported as
        // "transmitted" and "largest" as "maximum".
        EXPECT_EQ(opposed == 0 ? std::string_view() : opposite_side_name(opposed), r.opposed) << r.why;
    }
}

TEST(DocumentHasTerm, AnyFieldOfTheDocumentAtThePosition) {
    std::vector<SearchDocument> docs(2);
    // Field 0 is left without terms and the words go into field 1, so a lookup that stopped at the
    // first field would miss "energy". The crossed checks with "mass" show that the position
    // selects one document.
    docs[0].fields.resize(2);
    docs[0].fields[1].terms = {"photon", "energy"};
    docs[1].fields.resize(1);
    docs[1].fields[0].terms = {"mass"};
    EXPECT_TRUE(document_has_term(docs, 0, "energy"));
    EXPECT_FALSE(document_has_term(docs, 0, "mass"));
    EXPECT_TRUE(document_has_term(docs, 1, "mass"));
    EXPECT_FALSE(document_has_term(docs, 1, "energy"));
}

// The forms of one verb share a stem, the consonant an ending doubles read once; the stems of other
// words differ.
TEST(WordStem, TheFormsOfOneVerbShareAStem) {
    const std::vector<Words> families = {
        {"observe", "observed", "observes", "observing"},
        {"emit", "emitted", "emits", "emitting"},
        {"scatter", "scattered", "scatters", "scattering"},
        {"measure", "measured", "measures", "measuring"},
        {"recede", "receded", "recedes", "receding"},
        {"pass", "passed", "passes", "passing"},
        {"transmit", "transmitted", "transmitting"},
        {"stop", "stopped", "stopping"},
        {"fill", "filled", "fills", "filling"},
    };
    // Each form is compared with the first of its family, so the text of a stem is free to change
    // as long as the forms agree. "emitted" has to lose its doubled t, yet "pass" and "fill",
    // which are double from the start, must still match "passes" and "filled".
    for (const Words& family : families)
        for (const std::string& form : family)
            EXPECT_EQ(word_stem(form), word_stem(family.front())) << form << " of " << family.front();
    // Starting b behind a compares each of the 36 pairs of families once. The first forms are
    // enough, since the loop above ties the others to them.
    for (std::size_t a = 0; a < families.size(); ++a)
        for (std::size_t b = a + 1; b < families.size(); ++b)
            EXPECT_NE(word_stem(families[a].front()), word_stem(families[b].front()));
    EXPECT_NE(word_stem("observation"), word_stem("observed")) << "a noun is another word";
}

// An empty result means that the word has no other form. "occupancy" leads to "occupation", whose
// own form is empty, so the two meet when a form is compared with a plain word; "ionisation" and
// "ionize" meet in the cut form "ioniz". An ending like that of "vacancy" or "fancy" is not enough
// to make a form.
TEST(WordForm, TheNounsOfOneVerbShareAForm) {
    const struct {
        const char* word;
        const char* form;
    } rows[] = {
        {"occupancy", "occupation"},  {"expectancy", "expectation"}, {"hesitancy", "hesitation"},
        {"ionisation", "ioniz"},      {"ionize", "ioniz"},           {"vacancy", ""},
        {"occupation", ""},           {"frequency", ""},             {"fancy", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(word_form(r.word), r.form) << r.word;
}

// Every form of a verb finds the noun a word list holds of it, whichever of the endings makes it; a noun
// already, a short word and a verb whose noun the list lacks find none.
TEST(NounOfVerb, EveryFormOfAVerbFindsItsNounAmongTheKnownWords) {
    // The nouns differ in how they are built on the verb: "addition" adds to it, "rotation"
    // replaces a final e, "combination" and "composition" put in a vowel, and "measurement" and
    // "movement" take another ending.
    const std::set<std::string> known = {"addition", "combination", "rotation", "composition", "measurement",
                                         "precession", "excitation", "movement"};
    const std::vector<std::pair<Words, std::string>> families = {
        {{"add", "adds", "added", "adding"}, "addition"},
        {{"combine", "combines", "combined", "combining"}, "combination"},
        {{"rotate", "rotated", "rotating"}, "rotation"},
        {{"compose", "composed", "composing"}, "composition"},
        {{"measure", "measured", "measuring"}, "measurement"},
        {{"precess", "precessed", "precessing"}, "precession"},
        {{"excite", "excited", "exciting"}, "excitation"},
        {{"move", "moved", "moving"}, "movement"},
    };
    for (const auto& [forms, noun] : families) {
        for (const std::string& form : forms) {
            std::vector<std::string> found;
            // The callback is offered candidate nouns and answers whether one is known; false
            // makes the search try another. Recording the accepted ones and comparing with a
            // single noun also shows that the search stops at the first hit.
            EXPECT_TRUE(any_noun_of_verb(form, [&](const std::string& n) {
                if (!known.contains(n)) return false;
                found.push_back(n);
                return true;
            })) << form;
            EXPECT_EQ(found, Words{noun}) << form;
        }
    }
    const auto finds = [&](std::string_view word) {
        return any_noun_of_verb(word, [&](const std::string& n) { return known.contains(n); });
    };
    for (std::string_view word : {"addition", "rotation", "ad", "emit", "decay", "velocity"}) EXPECT_FALSE(finds(word)) << word;
}

TEST(HyphenPieces, NormalisedPiecesInOrder) {
    // Normalising takes off the plural s by rule, so "lives" becomes "live" and not "life". The
    // pieces of "half-lives" and "half-life" therefore share "half" alone.
    EXPECT_EQ(normalized_hyphen_pieces("half-lives"), (Words{"half", "live"}));
    EXPECT_EQ(normalized_hyphen_pieces("x-rays"), (Words{"x", "ray"}));
    EXPECT_EQ(normalized_hyphen_pieces("photons"), (Words{"photon"}));
}

// Three characters are enough, so "gas" stays and "xi" goes. "sample" is left out as generic, and
// the second call shows the exclusion set removing a word that would otherwise pass.
TEST(DistinctiveWords, LongSpecificWordsOutsideTheExclusionSet) {
    const Words words = {"gas", "of", "sample", "when", "ideal", "xi"};
    EXPECT_EQ(distinctive_words(words, {}), (Words{"gas", "ideal"}));
    EXPECT_EQ(distinctive_words(words, {"gas"}), (Words{"ideal"}));
    // In UTF-8 the second word takes 3 bytes but has 2 characters, so a length test on bytes would
    // wrongly keep it.
    EXPECT_EQ(distinctive_words(Words{"\u00E9t\u00E9", "\u00E9t"}, {}), (Words{"\u00E9t\u00E9"}))
        << "characters, not bytes";
}

// Of "x-ray energy" the compound itself is left out and its pieces are judged alone: "ray" is long
// enough and "x" is not. "photons" is reduced to "photon", and the generic "sample" disappears.
TEST(ContentTerms, LongTermsWithoutCompoundsOrGenericWords) {
    struct Row {
        const char* text;
        Words terms;
    } rows[] = {
        {"x-ray energy", {"energy", "ray"}},
        {"the number of photons in a sample", {"photon"}},
        {"de Broglie wavelength from energy", {"broglie", "energy", "wavelength"}},
        {"", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(set_words(content_terms(r.text)), r.terms) << r.text;
}

TEST(AddContentWord, NormalisedFirstThenStopAndGenericWordsLeftOut) {
    WordSet set;
    // Unlike content_terms, this call has no lower limit on length, so "pi" is added.
    for (const char* w : {"pi", "value", "the", "does", "photons", "samples"}) add_content_word(set, w);
    // "samples" becomes the generic "sample"; "does" becomes "doe", no stop word.
    EXPECT_EQ(set_words(set), (Words{"doe", "photon", "pi"}));
}

// The first byte of U+00E9 in UTF-8 is 0xC3, above the 0x7A of "z", so that word comes last. This
// holds because std::string compares its bytes as unsigned; a signed comparison would put it
// first.
TEST(SortedWords, AscendingBytesProperPrefixFirst) {
    EXPECT_EQ(sorted_words({"momentum", "massive", "\u00E9nergie", "mass", "zeta"}),
              (Words{"mass", "massive", "momentum", "zeta", "\u00E9nergie"}));
}

}  // namespace

}  // namespace ask_words_test
