// Random texts through the tokenizer and the readers built on its tokens: whatever the bytes, every
// reading ends, stays within its caps and gives well-formed results.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <unicode/utf8.h>

#include "ask/words/ask_clauses.h"
#include "ask/find/ask_forms.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_terms.h"

namespace ask_reader_random_test {

using namespace vorn;

namespace {

// Independent of the reader's walker: ICU's own test of well-formed UTF-8.
std::size_t well_formed_length(const std::string& s) {
    std::size_t chars = 0;
    // U8_NEXT moves i past each character itself, so the loop header only counts. An empty string
    // gives 0.
    for (std::int32_t i = 0, n = static_cast<std::int32_t>(s.size()); i < n; ++chars) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(s.data()), i, n, c);
        // ICU sets c negative for an ill-formed sequence. SIZE_MAX stands for that: it is above
        // any real count, so an upper-bound check on the length fails for broken text too.
        if (c < 0) return SIZE_MAX;
    }
    return chars;
}

// Pieces are joined with no separator, so neighbours can merge into longer numbers, units or
// brackets. The ill-formed ones cover different faults: a three-byte and a four-byte character cut
// short, a byte that UTF-8 never uses, an overlong NUL and an encoded surrogate. 1e400 is too
// large for a double and 1e-400 too small.
const char* const kPieces[] = {
    " ", "  ", "\t", "\n", "\u3000", "\u00A0", "a", "E", "kg", "m/s", "eV", "\u00B0C", "%", "^", "^2", "*", "/",
    "-", "+", ".", ",", ":", ";", "=", "<", ">", "?", "'", "_", "e", "e5", "1", "2.5", "-3", "+.5", "1e400",
    "1e-400", "(", ")", "[", "]", "{", "(1, 2)", "[1, [2, 3]]", "[.5, +1,]", "\u03A3", "\u0130", "\u00B5",
    "\u2264", "\u2265", "\u2212", "\u00D7", "\u201C", "\u2019", "\xE2\x82", "\xFF", "\xC0\x80", "\xED\xA0\x80",
    "\xF0\x9F\x98\x80", "\xF0\x9F", "what", "is", "the", "of", "find", "state", "energy", "photons", "spin-orbit",
    "What's", "please",
};

// Draws 0 to 3 each build one special form; the other six in ten mix the pieces. The count may be
// 0, so the empty text can come up as well.
std::string random_text(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> shape(0, 9);
    std::uniform_int_distribution<int> count(0, 800);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
    std::string s;
    switch (shape(rng)) {
    case 0: {  // raw bytes
        std::uniform_int_distribution<int> byte(0, 255);
        for (int n = count(rng) * 5; n > 0; --n) s += static_cast<char>(byte(rng));
        break;
    }
    case 1: {  // bracket and parenthesis runs around numbers
        const int depth = count(rng) * 3;
        // The opening and closing characters are drawn separately, so the runs may not match, as
        // in "[[1, 2))". Depth reaches 2400, which would strain a reader that recurses once per
        // bracket.
        s = std::string(depth, shape(rng) < 5 ? '[' : '(') + "1, 2" + std::string(depth, shape(rng) < 5 ? ']' : ')');
        break;
    }
    case 2: {  // long digit runs with points and exponents
        std::uniform_int_distribution<int> digit('0', '9');
        // About one character in ten comes from the five in the literal, chosen by the loop
        // counter: n = 7 gives index 2, the minus sign. The remainder stays within 0 to 4, so the
        // closing NUL is not picked.
        for (int n = count(rng) * 6; n > 0; --n) s += static_cast<char>(shape(rng) == 0 ? ".e-+ "[n % 5] : digit(rng));
        break;
    }
    case 3:  // a tuple of many parts
        s = "(";
        for (int n = count(rng) * 6; n > 0; --n) s += "1,";
        s += "2)";
        break;
    default:
        for (int n = count(rng); n > 0; --n) s += kPieces[pick(rng)];
    }
    return s;
}

// The ASSERT macros return from this function only, so a caller must test HasFatalFailure to stop.
void check_reading(const std::string& text) {
    const auto tokens = normalize_and_tokenize(text);
    ASSERT_LE(tokens.size(), kMaxQuestionTokens);
    std::size_t chars = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        ASSERT_FALSE(t.raw.empty());
        const std::size_t raw_chars = well_formed_length(t.raw);
        ASSERT_NE(raw_chars, SIZE_MAX) << "raw is not UTF-8";
        ASSERT_NE(well_formed_length(t.text), SIZE_MAX) << "text is not UTF-8";
        chars += raw_chars;
        switch (t.kind) {
        case TokenKind::Number: {
            // NaN marks tokens without a value, so a Number must not hold it, while the other
            // kinds below must.
            ASSERT_FALSE(std::isnan(t.value));
            const auto v = read_decimal_text(t.raw);
            ASSERT_TRUE(v) << t.raw;
            ASSERT_EQ(*v, t.value);
            if (const auto u = read_unit_after_number(tokens, k)) {
                ASSERT_GE(u->token_count, 1u);
                ASSERT_LE(u->token_count, 7u);
                // The unit's last token sits at k + token_count, hence the strict bound: for a
                // number at index 3 of 5 tokens, a unit of one token fits and one of two does not.
                ASSERT_LT(k + u->token_count, tokens.size());
                ASSERT_TRUE(parse_unit(u->text)) << u->text;
            }
            static_cast<void>(is_name_number(tokens, k));  // under the sanitizers: it reads within the tokens
            break;
        }
        case TokenKind::Group: {
            ASSERT_TRUE(t.raw.front() == '[' || t.raw.front() == '(');
            ASSERT_TRUE(std::isnan(t.value));
            if (const auto list = read_list_value(t.raw)) {
                ASSERT_TRUE(list->is_array());
            }
            break;
        }
        case TokenKind::Symbol:
            // Counted in characters, not bytes, so a sign of several bytes passes.
            ASSERT_EQ(raw_chars, 1u) << t.raw;
            ASSERT_TRUE(std::isnan(t.value));
            break;
        case TokenKind::Word:
            ASSERT_TRUE(std::isnan(t.value));
            break;
        }
    }
    // Each input character gives at most two (≤ and ≥), and white space none.
    ASSERT_LE(chars, 2 * kMaxQuestionChars);

    // The range is half-open and is checked before noun_phrase_words uses it. It may be empty only
    // when there are no tokens.
    const auto [start, end] = asked_quantity_clause(tokens);
    ASSERT_LE(start, end);
    ASSERT_LE(end, tokens.size());
    if (!tokens.empty()) {
        ASSERT_LT(start, end);
    }
    const NounPhrase phrase = noun_phrase_words(tokens, start, end);
    ASSERT_LE(phrase.head_words.size(), 8u);
    ASSERT_LE(phrase.complement_words.size(), 6u);
    ASSERT_LE(asked_quantity_words(tokens).size(), 8u);
    const auto [first, last] = question_core_range(tokens);
    ASSERT_LE(first, last);
    ASSERT_LE(last, tokens.size());
    for (const auto& term : text_terms(text)) ASSERT_FALSE(term.empty());

    // The result must be well-formed even when the input is not, and the cut must not split a
    // character.
    const std::string cut = truncate_to_chars(text, 200);
    ASSERT_LE(well_formed_length(cut), 200u);
}

TEST(ReaderRandom, AnyBytesGiveTokensWithinTheCapsAndReadingsThatEnd) {
    // The fixed seed repeats the same engine output on each run, so a failing text can be produced
    // again.
    std::mt19937_64 rng(0x5eed34);
    for (int n = 0; n < 1500; ++n) {
        const std::string text = random_text(rng);
        SCOPED_TRACE(text.substr(0, 200));
        check_reading(text);
        if (HasFatalFailure()) return;
    }
}

// Pieces of numbers as people write them: powers of ten, thousands, units in words, names with digits.
const char* const kNumberPieces[] = {
    " ", "4.2", "10", "100", "1", "0", "000", "x", "X", "\u00D7", "*", "\u00B7", "^", "-", "+", "\u2212", "\u207B",
    "\u207A", "\u2075", "\u00B9", "\u00B2", "\u2070", ",", ".", "\u00A0", "\u2009", "\u202F", "e", "E5", "kg",
    "c", "C", "s", "p", "years", "nanometres", "electron", "volts", "per", "second", "squared", "degrees",
    "Celsius", "C-14", "carbon", "spin", "/", "2", "(", ")", "[", "]",
};

TEST(ReaderRandom, NumbersAsPeopleWriteThemStayWellFormed) {
    std::mt19937_64 rng(0x10e5);
    std::uniform_int_distribution<int> count(0, 900);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kNumberPieces) - 1);
    for (int n = 0; n < 1500; ++n) {
        std::string text;
        for (int k = count(rng); k > 0; --k) text += kNumberPieces[pick(rng)];
        SCOPED_TRACE(text.substr(0, 200));
        check_reading(text);
        if (HasFatalFailure()) return;
    }
}

}  // namespace

}  // namespace ask_reader_random_test
