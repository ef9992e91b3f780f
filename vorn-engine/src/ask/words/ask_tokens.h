// Question tokens: every text that search and the question reader read (queries, questions, the
// package's example questions and indexed texts) becomes words, numbers, bracketed groups and single
// symbols here, with their lower-cased text. Total on any bytes, within fixed caps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class TokenKind : std::uint8_t { Word = 0, Number = 1, Group = 2, Symbol = 3 };

struct QuestionToken {
    // Lower-cased raw (full Unicode mapping, so it may differ in length); a tuple keeps raw's case.
    std::string text;
    // The characters as they stand in the normalised input; a tuple in its rewritten form "(1, 2)".
    std::string raw;
    // The number of a Number token, NaN for every other kind.
    double value = std::numeric_limits<double>::quiet_NaN();
    // The token starts the text or follows white space.
    bool after_space = false;
    TokenKind kind = TokenKind::Symbol;
};

// The characters of input read, and the tokens made, at most: longer questions are refused by the
// ask entry before tokenizing, and 400 tokens mean a question too long to read.
inline constexpr std::size_t kMaxQuestionChars = 2000;
inline constexpr std::size_t kMaxQuestionTokens = 400;

// Tokens in text order; an empty or all-blank text gives none. Bytes that are not UTF-8 read as one
// U+FFFD per bad sequence.
std::vector<QuestionToken> normalize_and_tokenize(std::string_view text);

// TeX written into a text read as the plain text it typesets, in place: "$\lambda = 500\,\mathrm{nm}$"
// is "λ = 500 nm", "2.5 \times 10^{-7}" is "2.5 * 10^-7", "\frac{1}{2}" is "1/2". The plain text is
// never longer than the TeX, so the caps on the characters read and the tokens made hold as written.
void read_tex_as_plain_text(std::vector<char32_t>& text);

// The first n characters of text (all of it when shorter), never splitting one; a bad UTF-8
// sequence counts as one character and is written as U+FFFD.
std::string truncate_to_chars(std::string_view text, std::size_t n);

// The raw text of tokens [from, to], blanks where the question has them: its words as a doubt or a reply
// quotes them.
std::string quoted_words(std::span<const QuestionToken> tokens, std::size_t from, std::size_t to);

// The value of a decimal text: an optional sign, digits with at most one point and at least one
// digit, an optional exponent, nothing else ("5.", ".5", "-1e3"). Beyond the double range an
// infinity, below it zero; none for any other text.
std::optional<double> read_decimal_text(std::string_view text);

// Whether the token is the word `text` (in small letters); at a position, false past the end. Asked of
// most words of every question, and inlined where asked.
[[gnu::always_inline]] inline bool is_word(const QuestionToken& t, std::string_view text) { return t.kind == TokenKind::Word && t.text == text; }
[[gnu::always_inline]] inline bool is_word(std::span<const QuestionToken> tokens, std::size_t k, std::string_view text) {
    return k < tokens.size() && is_word(tokens[k], text);
}

// Whether the token at k is written `raw`.
inline bool raw_is(std::span<const QuestionToken> tokens, std::size_t k, std::string_view raw) {
    return k < tokens.size() && tokens[k].raw == raw;
}

// Whether the token is a sign of one character among `marks` ("," of ",;").
inline bool is_mark(const QuestionToken& t, std::string_view marks) {
    return t.kind == TokenKind::Symbol && t.raw.size() == 1 && marks.find(t.raw[0]) != std::string_view::npos;
}

// Whether the word, or the sign, is one of the table's; inlined, as the tables are small and the
// words many.
[[gnu::always_inline]] inline bool in_word_table(std::span<const std::string_view> table, std::string_view word) {
    return std::ranges::find(table, word) != table.end();
}

// The digit a superscript digit character writes ("⁵" 5), or -1.
int superscript_digit(char32_t c);

}  // namespace vorn
