// Numbers written in words: a run of number words that states a value becomes the one Number token it
// writes; any other run of them, and a number word with nothing of a value after it, stays words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <optional>
#include <string>
#include <vector>

#include "../runtime/value_builders.h"
#include "ask/words/ask_numbers.h"

namespace ask_numbers_words_test {

using namespace vorn;

namespace {

// The tokens as a short text: a Number as "#<raw>", any other token as its raw text.
std::string shape(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const QuestionToken& t : tokens) {
        if (!out.empty()) out += ' ';
        out += (t.kind == TokenKind::Number ? "#" : "") + t.raw;
    }
    return out;
}

struct Row {
    const char* text;
    const char* tokens;            // shape() of the tokens
    std::optional<double> value;   // of the first Number, when one is made
    const char* why;
};

void expect_rows(std::span<const Row> rows) {
    for (const Row& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        EXPECT_EQ(shape(tokens), r.tokens) << r.text << ": " << r.why;
        if (!r.value) continue;
        const auto number = std::ranges::find(tokens, TokenKind::Number, &QuestionToken::kind);
        ASSERT_NE(number, tokens.end()) << r.text;
        EXPECT_EQ(number->value, *r.value) << r.text << ": " << r.why;
        // Its text is its decimal, which reads as its value.
        EXPECT_EQ(read_decimal_text(number->raw), number->value) << r.text;
        EXPECT_EQ(number->text, number->raw) << r.text;
    }
}

TEST(NumbersInWords, WithAUnitAfterThem) {
    const Row rows[] = {
        {"a half-life of two hours", "a half-life of #2 hours", 2.0, "a digit word before a unit in words"},
        {"ten thousand kelvin", "#10000 kelvin", 10000.0, "a teen word times a scale"},
        {"two thousand eight hundred kelvin", "#2800 kelvin", 2800.0, "thousands and hundreds"},
        {"twenty-eight hundred kelvin", "#2800 kelvin", 2800.0, "hundreds counted past ten, hyphenated"},
        {"fifteen hundred K.", "#1500 K .", 1500.0, "a unit symbol"},
        {"one thousand volts", "#1000 volts", 1000.0, "one thousand"},
        {"a thousand volts", "#1000 volts", 1000.0, "an article before a scale is one"},
        {"a hundred and five volts", "#105 volts", 105.0, "and after hundred"},
        {"two thousand and three hundred volts", "#2300 volts", 2300.0, "and after thousand"},
        {"nine hundred ninety-nine million nine hundred ninety-nine thousand nine hundred ninety-nine m",
         "#999999999 m", 999999999.0, "the largest number the words write"},
        {"one million two hundred thousand and five s", "#1200005 s", 1200005.0, "every scale"},
        {"V_0 = ten eV", "V_0 = #10 eV", 10.0, "a unit symbol after a symbol's value"},
        {"seventeen nanometres", "#17 nanometres", 17.0, "a prefixed unit in words"},
        {"forty five degrees", "#45 degrees", 45.0, "tens and a digit apart"},
        {"two point five nm", "#2.5 nm", 2.5, "a decimal point in words"},
        {"zero point zero five m", "#0.05 m", 0.05, "and after zero"},
        {"seven TeV", "#7 TeV", 7.0, "a unit no reader reads, as after digits"},
        {"fifty percent", "#50 percent", 50.0, "per cent in a word"},
        {"Twenty Kelvin", "#20 Kelvin", 20.0, "capitals"},
        {"one square metre", "#1 square metre", 1.0, "a squared unit in words"},
        {"5 thousand kelvin", "#5000 kelvin", 5000.0, "digits and a scale"},
        {"after 4.5 billion years", "after #4500000000 years", 4.5e9, "a decimal and a scale, shifted exactly"},
        {"two thousand, eight hundred kelvin", "#2800 kelvin", 2800.0, "a comma between the groups"},
        {"at point five micrometres", "at #0.5 micrometres", 0.5, "a decimal without its whole"},
        {"two billion kelvin", "#2000000000 kelvin", 2e9, "billions"},
    };
    expect_rows(rows);
}

TEST(NumbersInWords, FractionsAndTheSpeedOfLight) {
    const Row rows[] = {
        {"half the speed of light", "#0.5 the speed of light", 0.5, "half of c, the speed of light in words"},
        {"half of the speed of light", "#0.5 the speed of light", 0.5, "the of after a fraction is taken"},
        {"three quarters of c", "#0.75 c", 0.75, "a plural fraction of the symbol c"},
        {"three-quarters of c", "#0.75 c", 0.75, "hyphenated"},
        {"a third of the speed of light", "#0.3333333333333333 the speed of light", 1.0 / 3.0, "a third"},
        {"two thirds of c", "#0.6666666666666666 c", 2.0 / 3.0, "two thirds"},
        {"a quarter of c", "#0.25 c", 0.25, "a quarter"},
        {"one half of c", "#0.5 c", 0.5, "one half"},
        {"half an hour", "#0.5 hour", 0.5, "an article after half before a unit"},
        {"three quarters of an hour", "#0.75 hour", 0.75, "of and an article"},
        {"one and a half hours", "#1.5 hours", 1.5, "a whole and a half"},
        {"two and a quarter eV", "#2.25 eV", 2.25, "a whole and a quarter"},
        {"three quarters of a million kelvin", "#750000 kelvin", 750000.0, "a fraction of a scale"},
        {"three quarters of three quarters of the speed of light", "#0.5625 the speed of light", 0.5625,
         "a fraction of a fraction"},
        {"a million and a half kelvin", "#1500000 kelvin", 1500000.0, "a half of the scale before it"},
        {"half a million kelvin", "#500000 kelvin", 500000.0, "half a scale"},
        {"one tenth of the speed of light", "#0.1 the speed of light", 0.1, "tenths"},
        {"nine-tenths of c", "#0.9 c", 0.9, "hyphenated tenths"},
        {"one-eighth of a nanometre", "#0.125 nanometre", 0.125, "eighths"},
        // The share of a whole that remains.
        {"only a third remains", "only #0.3333333333333333 remains", 1.0 / 3.0, "what remains"},
        {"three fifths remain", "#0.6 remain", 0.6, "a plural fraction"},
        {"a half is left", "#0.5 is left", 0.5, "what is left"},
        {"one-eighth are left", "#0.125 are left", 0.125, "hyphenated"},
    };
    expect_rows(rows);
}

TEST(NumbersInWords, WrittenForASymbolOrAZeroOfAQuantity) {
    const Row rows[] = {
        {"atomic number twenty", "atomic number #20", 20.0, "after the number of a quantity"},
        {"mass number two hundred and thirty-five of", "mass number #235 of", 235.0, "and whatever follows"},
        {"the energy of level five?", "the energy of level #5 ?", 5.0, "a level at the end of its clause"},
        {"Z is twenty.", "Z is #20 .", 20.0, "after is, at the end of a clause"},
        {"n = three", "n = #3", 3.0, "after = a number in words is the symbol's value"},
        {"Z = twenty six", "Z = #26", 26.0, "tens and a digit"},
        {"zero detuning", "#0 detuning", 0.0, "a zero said of the quantity after it"},
        {"the detuning is zero.", "the detuning is #0 .", 0.0, "and after the quantity"},
        {"a detuning of zero", "a detuning of #0", 0.0, "of zero"},
        {"Delta = zero", "Delta = #0", 0.0, "a symbol's zero"},
    };
    expect_rows(rows);
}

TEST(NumbersInWords, NoValueStaysWords) {
    const Row rows[] = {
        {"one electron", "one electron", std::nullopt, "a number word with nothing of a value after it"},
        {"Two electrons and one proton", "Two electrons and one proton", std::nullopt, "things counted"},
        {"a third particle", "a third particle", std::nullopt, "an ordinal"},
        {"the third excited state", "the third excited state", std::nullopt, "an ordinal after the"},
        {"which one is heavier", "which one is heavier", std::nullopt, "a pronoun"},
        {"half half the speed of light", "half half the speed of light", std::nullopt, "two halves write no number"},
        {"one one one kelvin", "one one one kelvin", std::nullopt, "a run that writes no number"},
        {"two and three kelvin", "two and three kelvin", std::nullopt, "two numbers joined by and"},
        {"thousand kelvin", "thousand kelvin", std::nullopt, "a scale without its multiplier"},
        {"quarter of c", "quarter of c", std::nullopt, "a quarter without its article"},
        {"a quarter of the nuclei", "a quarter of the nuclei", std::nullopt, "a share of a thing"},
        {"a third is", "a third is", std::nullopt, "is without left"},
        {"two-body decay", "two-body decay", std::nullopt, "a name with a number word"},
        {"its half-life", "its half-life", std::nullopt, "half-life is one word"},
        {"the zero point energy", "the zero point energy", std::nullopt, "the zero-point energy unhyphenated"},
        {"the zero of the function", "the zero of the function", std::nullopt, "a noun"},
        {"the number two electron", "the number two electron", std::nullopt, "the number of no quantity"},
        {"Z is twenty for helium", "Z is twenty for helium", std::nullopt, "a clause going on"},
        {"which one of them", "which one of them", std::nullopt, "a pronoun before of"},
        {"quarter a million kelvin", "quarter a million kelvin", std::nullopt, "a fraction without its article"},
        {"a hundred and a half kelvin", "a hundred and a half kelvin", std::nullopt, "100.5 or 150"},
        {"point point five micrometres", "point point five micrometres", std::nullopt, "a point twice"},
        {"two thousand, three thousand kelvin", "two thousand , three thousand kelvin", std::nullopt,
         "a list, not one number"},
        {"2 and a half hours", "#2 and a half hours", std::nullopt, "a part of a number in digits is none"},
        {"2 point five nm", "#2 point five nm", std::nullopt, "nor a decimal of one"},
        {"5 thousand 3 hundred kelvin", "#5 thousand #3 hundred kelvin", std::nullopt, "nor digits between words"},
        {"two H atoms", "two H atoms", std::nullopt, "an element's symbol before a noun is no unit"},
        {"one C atom and two H", "one C atom and #2 H", std::nullopt, "but a unit at the end of a clause"},
    };
    expect_rows(rows);
}

// Every number word, with "and", hyphens, commas, "a" for one, "point", fractions of scales and of
// fractions, digits before a scale: each written before "kelvin" is one Number of exactly the value its
// words write (tools/gen_number_words_table.py), so that no word of it can be misread ("twelve" as 2).
// Words that write no one number leave no number of their own before the unit: the digits written
// stay as they are, and none of them takes the unit.
TEST(NumbersInWords, EveryNumberWordReadsAsItsValue) {
    const auto rows = test::table_rows("number_words.tsv");
    ASSERT_GT(rows.size(), 400u) << "the table was read whole";
    std::size_t values = 0, nothing = 0;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        const std::string &text = row[0], &exact = row[1], &double_text = row[2];
        SCOPED_TRACE(text + ": " + row[3]);
        const auto tokens = normalize_and_tokenize(text);
        ASSERT_FALSE(tokens.empty());
        ASSERT_EQ(tokens.back().raw, "kelvin");
        if (exact != "-") {
            ++values;
            ASSERT_EQ(tokens.size(), 2u) << shape(tokens);
            ASSERT_EQ(tokens[0].kind, TokenKind::Number) << shape(tokens);
            const auto want = read_decimal_text(double_text);
            ASSERT_TRUE(want.has_value());
            EXPECT_EQ(tokens[0].value, *want) << shape(tokens) << ", exactly " << exact;
            EXPECT_EQ(read_decimal_text(tokens[0].raw), tokens[0].value) << "the text reads as the value";
            continue;
        }
        ++nothing;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Number) continue;
            EXPECT_NE(text.find(tokens[k].raw), std::string::npos) << "a number made of words: " << shape(tokens);
            EXPECT_NE(k + 2, tokens.size()) << "a number takes the unit: " << shape(tokens);
        }
    }
    EXPECT_GT(values, 350u);
    EXPECT_GT(nothing, 15u);
}

// One of a unit named in words after "a" or "an", where nothing after it makes the article a thing's; a
// share of a unit in per cent as that many hundredths of it, the decimal shifted exactly.
TEST(NumbersInWords, OneOfAUnitAndSharesOfAUnit) {
    const Row rows[] = {
        {"in a second", "in #1 second", 1.0, "a second after a word of time"},
        {"after an hour.", "after #1 hour .", 1.0, "an hour"},
        {"a year later", "#1 year later", 1.0, "a word of what it measures after it"},
        {"a year's", "a year's", std::nullopt, "a possessive"},
        {"a box a nanometre wide", "a box #1 nanometre wide", 1.0, "a length"},
        {"a second photon", "a second photon", std::nullopt, "a second thing"},
        {"in a second experiment", "in a second experiment", std::nullopt, "a second thing after a word of time"},
        {"a second, longer", "a second , longer", std::nullopt, "second with no word of time before it"},
        {"a metre stick", "a metre stick", std::nullopt, "a thing named by its unit"},
        {"a degree of freedom", "a degree of freedom", std::nullopt, "degrees name other things"},
        {"a gram of gold", "a gram of gold", std::nullopt, "of after it: what the unit measures"},
        {"a m", "a m", std::nullopt, "a unit's symbol"},
        {"60% of the speed of light", "#0.6 the speed of light", 0.6, "a share of c"},
        {"sixty percent of c", "#0.6 c", 0.6, "in words"},
        {"99.5 per cent of c", "#0.995 c", 0.995, "per cent in two words"},
        {"60% of the nuclei", "#60 % of the nuclei", 60.0, "a share of things stays a percentage"},
        {"60%% of c", "#60 % % of c", 60.0, "two signs: no share of c"},
        {"10% of C-14", "#10 % of C - #14", 10.0, "a share of a nuclide, not of coulombs"},
        {"1/60% of c", "#1 / #60 % of c", 1.0, "the denominator of a fraction is no share"},
    };
    expect_rows(rows);
}

// Whole numbers in words left before the names of things are counts of them; a number word before a
// linking word, a fraction or an element's symbol is none.
TEST(NumbersInWords, CountsOfThings) {
    struct Case {
        const char* text;
        std::vector<double> counts;
        const char* why;
    } cases[] = {
        {"three photons", {3.0}, "a count"},
        {"five qubits, one marked item and two Grover iterations", {5.0, 1.0, 2.0}, "three counts"},
        {"twenty-five electrons", {25.0}, "hyphened tens"},
        {"zero photons", {}, "a zero said of a quantity is a number already"},
        {"one of the electrons", {}, "one of"},
        {"which one is heavier", {}, "a pronoun"},
        {"a third particle", {}, "an ordinal, or a fraction"},
        {"two H atoms", {}, "an element's symbol after it"},
        {"two-body decay", {}, "a name"},
        {"2 and three photons", {}, "after digits and \"and\" a part of a number written in digits"},
        {"two point five photons", {}, "no whole number"},
        {"ten kelvin", {}, "a value, made a number"},
        {"a single photon", {1.0}, "single, with its article"},
        {"single photons", {1.0}, "single alone"},
        {"a single single photon", {}, "single twice is no count"},
        {"a tagged decay product", {1.0}, "an article before two words that may name a thing"},
        {"a photon of light", {}, "an article before one word"},
        {"two dozen photons", {24.0}, "a dozen multiplies"},
        {"four thousand photons", {4000.0}, "a scale"},
    };
    for (const Case& c : cases) {
        const auto tokens = normalize_and_tokenize(c.text);
        std::vector<double> got;
        for (const CountInWords& count : read_counts_in_words(tokens)) got.push_back(count.value);
        EXPECT_EQ(got, c.counts) << c.text << ": " << c.why;
    }
}

// Digits before every scale word the number words know are one number wherever a number is read: before
// a unit, before what they count, after "="; a decimal before a scale is shifted or multiplied exactly.
// Digits after a number word, an operand, or a scale with nothing of a value after it stay as written.
TEST(NumbersInWords, DigitsBeforeEveryScaleWordAreOneNumber) {
    struct Scale {
        const char* word;
        double value;
    };
    const Scale scales[] = {{"hundred", 100.0}, {"thousand", 1e3}, {"million", 1e6}, {"billion", 1e9}, {"dozen", 12.0}};
    struct Digits {
        const char* raw;
        double value;
    };
    const Digits digits[] = {{"1", 1.0}, {"5", 5.0}, {"12", 12.0}, {"999", 999.0}, {"2.5", 2.5}, {"0.75", 0.75}};
    for (const Scale& s : scales) {
        for (const Digits& d : digits) {
            const std::string number = std::string(d.raw) + " " + s.word;
            for (const std::string& text : {number + " kelvin", number + " nuclei", "N = " + number, "after " + number + " years"}) {
                SCOPED_TRACE(text);
                const auto tokens = normalize_and_tokenize(text);
                const auto count = std::ranges::count(tokens, TokenKind::Number, &QuestionToken::kind);
                ASSERT_EQ(count, 1) << shape(tokens);
                const auto n = std::ranges::find(tokens, TokenKind::Number, &QuestionToken::kind);
                EXPECT_EQ(n->value, d.value * s.value);
                EXPECT_EQ(read_decimal_text(n->raw), n->value);
                EXPECT_TRUE(std::ranges::none_of(tokens, [&](const QuestionToken& t) { return t.text == s.word; }));
            }
            // The rest of a number half in words, an operand, a scale that states nothing: no part read.
            for (const std::string& text : {"5 thousand " + number + " kelvin", "x^" + number + " kelvin", number}) {
                const auto tokens = normalize_and_tokenize(text);
                EXPECT_TRUE(std::ranges::any_of(tokens, [&](const QuestionToken& t) { return t.text == s.word; }))
                    << text << ": " << shape(tokens);
            }
        }
    }
}

// "two halves" reads as a whole only where the words write it: the plural takes a multiplier above one.
TEST(NumbersInWords, PluralFractionsTakeAMultiplierAboveOne) {
    const Row rows[] = {
        {"two halves of c", "#1 c", 1.0, "two halves"},
        {"one thirds of c", "one thirds of c", std::nullopt, "a plural after one"},
        {"two third of c", "two third of c", std::nullopt, "a singular after two"},
        {"zero thirds of c", "zero thirds of c", std::nullopt, "no fraction of zero"},
    };
    expect_rows(rows);
}

// Five thousand number words in a row, built past the tokenizer's caps: no value, each word kept, and
// the runs that do write values each read once.
TEST(NumbersInWords, LongRunsReadInOnePass) {
    std::vector<QuestionToken> words;
    for (int k = 0; k < 5000; ++k) {
        QuestionToken t;
        t.kind = TokenKind::Word;
        t.text = t.raw = k % 2 == 0 ? "one" : "half";
        t.after_space = true;
        words.push_back(t);
    }
    QuestionToken kelvin;
    kelvin.kind = TokenKind::Word;
    kelvin.text = "kelvin";
    kelvin.raw = "kelvin";
    kelvin.after_space = true;
    words.push_back(kelvin);
    std::vector<QuestionToken> tokens = words;
    read_numbers_in_words(tokens);
    EXPECT_EQ(tokens.size(), words.size());
    EXPECT_TRUE(std::ranges::none_of(tokens, [](const QuestionToken& t) { return t.kind == TokenKind::Number; }));

    // Five thousand values, "two kelvin," each.
    std::vector<QuestionToken> values;
    for (int k = 0; k < 5000; ++k) {
        for (const char* w : {"two", "kelvin", ","}) {
            QuestionToken t;
            t.kind = std::string_view(w) == "," ? TokenKind::Symbol : TokenKind::Word;
            t.text = t.raw = w;
            t.after_space = std::string_view(w) != ",";
            values.push_back(t);
        }
    }
    read_numbers_in_words(values);
    ASSERT_EQ(values.size(), 15000u);
    for (std::size_t k = 0; k < values.size(); k += 3) {
        ASSERT_EQ(values[k].kind, TokenKind::Number) << k;
        ASSERT_EQ(values[k].value, 2.0) << k;
    }

    // "a half of a half of ... of c" a thousand deep, past the tokenizer's caps: 2^-1000 is no exact
    // fraction the words are read with, so no number, and every word kept; twenty deep is 2^-20 exactly.
    const auto halves = [](int depth) {
        std::vector<QuestionToken> out;
        for (int k = 0; k < depth; ++k) {
            for (const char* w : {"a", "half", "of"}) {
                QuestionToken t;
                t.kind = TokenKind::Word;
                t.text = t.raw = w;
                t.after_space = true;
                out.push_back(t);
            }
        }
        QuestionToken c;
        c.kind = TokenKind::Word;
        c.text = c.raw = "c";
        c.after_space = true;
        out.push_back(c);
        return out;
    };
    std::vector<QuestionToken> deep = halves(1000);
    const std::size_t deep_size = deep.size();
    read_numbers_in_words(deep);
    EXPECT_EQ(deep.size(), deep_size);
    EXPECT_TRUE(std::ranges::none_of(deep, [](const QuestionToken& t) { return t.kind == TokenKind::Number; }));
    std::vector<QuestionToken> twenty = halves(20);
    read_numbers_in_words(twenty);
    ASSERT_EQ(twenty.size(), 2u);
    EXPECT_EQ(twenty[0].value, std::ldexp(1.0, -20));
    EXPECT_EQ(read_decimal_text(twenty[0].raw), twenty[0].value);

    // Through the tokenizer, a question of number words as long as it reads stays words.
    std::string question;
    for (int k = 0; k < 300; ++k) question += "one ";
    question += "kelvin";
    const auto read = normalize_and_tokenize(question);
    EXPECT_EQ(read.size(), 301u);
    EXPECT_TRUE(std::ranges::none_of(read, [](const QuestionToken& t) { return t.kind == TokenKind::Number; }));
    // At the cap of 400 tokens, where the question is too long to read, no words are joined.
    std::string cut;
    for (int k = 0; k < 300; ++k) cut += "two K ";
    const auto at_cap = normalize_and_tokenize(cut);
    ASSERT_EQ(at_cap.size(), kMaxQuestionTokens);
    EXPECT_EQ(at_cap.front().kind, TokenKind::Word);
}

// The fraction words name their parts from the one table of number words: every denominator an
// ordinal names, "half" and "quarter"; a plural, an ordinal below three or another word names none.
TEST(NumbersInWords, AFractionWordNamesItsParts) {
    const std::pair<std::string_view, std::optional<std::uint64_t>> rows[] = {
        {"half", 2},      {"third", 3},   {"quarter", 4},   {"fifth", 5},     {"twelfth", 12},  {"twentieth", 20},
        {"hundredth", 100}, {"thirds", {}}, {"halves", {}}, {"second", {}}, {"first", {}}, {"fifty", {}}, {"whole", {}}};
    for (const auto& [word, parts] : rows) EXPECT_EQ(fraction_word_parts(word), parts) << word;
}

// "Two", "both" and the digit 2 count two of what follows; other counts and other twos do not.
TEST(NumbersInWords, TheWordsThatCountTwo) {
    const auto tokens = normalize_and_tokenize("two both 2 three twice second 2.0 pair");
    const std::vector<bool> two = {true, true, true, false, false, false, false, false};
    ASSERT_EQ(tokens.size(), two.size());
    for (std::size_t k = 0; k < tokens.size(); ++k) EXPECT_EQ(counts_two(tokens[k]), two[k]) << tokens[k].raw;
}

}  // namespace

}  // namespace ask_numbers_words_test
