/*
 * Checks how the text of a question becomes tokens, and the pieces this is built from: mending and
 * cutting UTF-8, reading decimal numbers and turning TeX into plain text. Hand-written tables
 * state whole token lists, which expect_tokens compares field by field. The TeX tests instead
 * tokenize a TeX text and its plain counterpart and require the same reading, so they lean on the
 * tables for what the plain text gives. Bad UTF-8, lower-casing and a large set of number texts
 * are compared with answers kept in data files. Other tests hold the limits on characters and
 * tokens with inputs that reach or pass them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../runtime/oracle_codec.h"
#include "ask/words/ask_tokens.h"

namespace ask_tokens_test {

using namespace vorn;

namespace {

// Marks a token that has no numeric value. NaN is unequal even to itself, so it has to be tested
// with std::isnan and never with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The value expected for a number too large for a double, such as 1e400. Such a text is still a
// Number token and not an error.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One expected token, in the shape the tables can write briefly. The first token of a text has
// after_space true although nothing stands before it, and the rows follow that rule.
struct Tok {
    TokenKind kind;
    std::string text;
    std::string raw;  // empty: the same as text
    double value;     // NaN for every kind but Number
    bool after_space;
};

// The helpers W, S, G and N keep a row close to the text it describes; sp says whether a blank
// came before the token. A raw is passed only where it differs from the text, as in W("e", true,
// "E"). S and G take none, so a group that is lower-cased, such as [A, B], is written out as a
// full Tok.
Tok W(std::string text, bool sp, std::string raw = "") { return {TokenKind::Word, std::move(text), std::move(raw), kNaN, sp}; }
Tok S(std::string text, bool sp) { return {TokenKind::Symbol, std::move(text), "", kNaN, sp}; }
Tok G(std::string text, bool sp) { return {TokenKind::Group, std::move(text), "", kNaN, sp}; }
// The value is a literal next to the text, so the compiler's reading of the number checks the
// tokenizer's. For "2.5E-3" a row gives the text 2.5e-3, the value 2.5e-3 and the raw spelling.
Tok N(std::string text, double v, bool sp, std::string raw = "") {
    return {TokenKind::Number, std::move(text), std::move(raw), v, sp};
}

const char* kind_name(TokenKind k) {
    // No default label, so that a compiler can warn when a new TokenKind lacks its case. The "?"
    // below is for a value outside the enumerators.
    switch (k) {
    case TokenKind::Word: return "Word";
    case TokenKind::Number: return "Number";
    case TokenKind::Group: return "Group";
    case TokenKind::Symbol: return "Symbol";
    }
    return "?";
}

// Shows both spellings of each token for a failure message, raw before text: a word E read as e
// prints as Word[E|e].
std::string describe(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const auto& t : tokens) out += std::string(kind_name(t.kind)) + "[" + t.raw + "|" + t.text + "] ";
    return out;
}

// Tokenizes the input and compares every field of every token. It returns nothing, as ASSERT_EQ
// requires, and a wrong count leaves only this helper: the caller's loop still goes on to its next
// row.
void expect_tokens(std::string_view input, const std::vector<Tok>& want, std::string_view why) {
    const auto got = normalize_and_tokenize(input);
    // The count has to match before the loop, which uses one index for both lists. The printed
    // tokens show where a text was split differently.
    ASSERT_EQ(got.size(), want.size()) << why << ": " << describe(got);
    for (std::size_t k = 0; k < want.size(); ++k) {
        const auto& g = got[k];
        const auto& w = want[k];
        // Adds the row's reason and the token's index to every failure inside the loop, as the
        // checks themselves name neither.
        SCOPED_TRACE(std::string(why) + ", token " + std::to_string(k));
        EXPECT_EQ(g.kind, w.kind) << kind_name(g.kind);
        EXPECT_EQ(g.text, w.text);
        // An empty raw in a row stands for "same as text", so a table cannot ask for a token whose
        // raw is really empty.
        EXPECT_EQ(g.raw, w.raw.empty() ? w.text : w.raw);
        if (std::isnan(w.value)) {
            EXPECT_TRUE(std::isnan(g.value)) << g.value;
        } else {
            EXPECT_EQ(g.value, w.value);
            // 0.0 and -0.0 compare equal, so the sign is checked apart. The row "-1e-400" needs
            // this: the number is too small for a double, becomes a zero, and must keep its minus.
            EXPECT_EQ(std::signbit(g.value), std::signbit(w.value));
        }
        EXPECT_EQ(g.after_space, w.after_space);
    }
}

struct Case {
    const char* why;
    const char* input;
    std::vector<Tok> tokens;
};

// Two choices run through these rows. A sign joins the number after it where no left operand
// stands before it: x=-5 gives x, = and -5, while x-5 gives x, - and 5. An exponent is taken only
// if what follows does not spoil it: 3e8m is 3e8 and the word m, but in 2e2e2 a second exponent
// follows, so the number ends at the mantissa 2 and e2e2 is left as a word.
TEST(QuestionTokens, TokenTable) {
    // The two kinds of group treat their text differently. A tuple in parentheses is rebuilt with
    // one blank after each comma, and raw and text alike keep its letter case: "( 1,2 , 3.5E1 )"
    // becomes "(1, 2, 3.5E1)". A list in square brackets keeps its raw spelling and is lower-cased
    // in text. If one part of a tuple is no number, no group is made and the parenthesis, parts
    // and commas come out as separate tokens.
    const Case cases[] = {
        {"a sentence: units glued to their numbers by / have no space before them",
         "A 3 kg object moves at 4 m/s.",
         {W("a", true, "A"), N("3", 3, true), W("kg", true), W("object", true), W("moves", true), W("at", true),
          N("4", 4, true), W("m", true), S("/", false), W("s", false), S(".", false)}},
        {"an upper-case exponent is lower-cased in text, kept in raw",
         "E = 2.5E-3 J",
         {W("e", true, "E"), S("=", true), N("2.5e-3", 2.5e-3, true, "2.5E-3"), W("j", true, "J")}},
        {"a sign after = belongs to the number", "x=-5", {W("x", true), S("=", false), N("-5", -5, false)}},
        {"a sign after a letter does not", "x-5", {W("x", true), S("-", false), N("5", 5, false)}},
        {"a sign after a digit does not", "3-5", {N("3", 3, true), S("-", false), N("5", 5, false)}},
        {"a sign after a plus sign does not", "a+5", {W("a", true), S("+", false), N("5", 5, false)}},
        {"a sign after ( [ { , : ; < > belongs", "(-1 [+2 {-3 ,-4 :-5 ;-6 <-7 >-8",
         {S("(", true), N("-1", -1, false), S("[", true), N("+2", 2, false), S("{", true), N("-3", -3, false),
          S(",", true), N("-4", -4, false), S(":", true), N("-5", -5, false), S(";", true), N("-6", -6, false),
          S("<", true), N("-7", -7, false), S(">", true), N("-8", -8, false)}},
        {"the minus sign U+2212 is a hyphen-minus", "\u22124", {N("-4", -4, true)}},
        {"a sign before a point and a digit", "-.5 +.5e+2", {N("-.5", -0.5, true), N("+.5e+2", 50, true)}},
        {"the multiplication sign is *", "10 \u00D7 3", {N("10", 10, true), S("*", true), N("3", 3, true)}},
        {"the middle dot and the dot operator are * too", "a\u00B7b\u22C5c",
         {W("a", true), S("*", false), W("b", false), S("*", false), W("c", false)}},
        {"an exponent before a word written against it: the number and its word", "3e8m",
         {N("3e8", 3e8, true), W("m", false)}},
        {"and a word that starts with e", "2e20atoms 1.5E3eV",
         {N("2e20", 2e20, true), W("atoms", false), N("1.5e3", 1.5e3, true, "1.5E3"), W("ev", false, "eV")}},
        {"a second exponent is no exponent: the mantissa and the letters, written wrong", "2e2e2 1e5e",
         {N("2", 2, true), W("e2e2", false), N("1", 1, true), W("e5e", false)}},
        {"an exponent before a blank", "3e8 m", {N("3e8", 3e8, true), W("m", true)}},
        {"an exponent without digits is a word", "2e", {N("2", 2, true), W("e", false)}},
        {"a point without a digit after it ends the number", "12.", {N("12", 12, true), S(".", false)}},
        {"a second point starts a number of its own", "1.2.3", {N("1.2", 1.2, true), N(".3", 0.3, false)}},
        {"beyond the double range: an infinity and a zero", "1e400 -1e-400",
         {N("1e400", kInf, true), N("-1e-400", -0.0, true)}},
        {"a tuple of numbers is one group", "(1, 2)", {G("(1, 2)", true)}},
        {"a tuple is rewritten with single blanks and keeps its case", "( 1,2 , 3.5E1 )", {G("(1, 2, 3.5E1)", true)}},
        {"a part such as 5. is accepted", "(5., -1e-3)", {G("(5., -1e-3)", true)}},
        {"one number in parentheses is no tuple but the number", "(1)", {N("1", 1, true)}},
        {"nor after an operator, whose operand it is", "1/(2)", {N("1", 1, true), S("/", false), S("(", false), N("2", 2, false), S(")", false)}},
        {"words in parentheses are no tuple", "(a, b)",
         {S("(", true), W("a", false), S(",", false), W("b", true), S(")", false)}},
        {"only the next parenthesis is looked at", "((1, 2))", {S("(", true), G("(1, 2)", false), S(")", false)}},
        {"one malformed part spoils the tuple", "(1.2.3, 4)",
         {S("(", true), N("1.2", 1.2, false), N(".3", 0.3, false), S(",", false), N("4", 4, true), S(")", false)}},
        {"an empty part spoils the tuple", "(1,,2)",
         {S("(", true), N("1", 1, false), S(",", false), S(",", false), N("2", 2, false), S(")", false)}},
        {"a bracketed list is one group, nested brackets included", "[1, [2, 3]]", {G("[1, [2, 3]]", true)}},
        {"a group is lower-cased in text", "[A, B]", {{TokenKind::Group, "[a, b]", "[A, B]", kNaN, true}}},
        {"an unmatched bracket is a symbol and its contents are read", "[1, 2",
         {S("[", true), N("1", 1, false), S(",", false), N("2", 2, true)}},
        {"≤ becomes two characters", "n\u22643", {W("n", true), S("<", false), S("=", false), N("3", 3, false)}},
        {"≥ too", "n \u2265 3", {W("n", true), S(">", true), S("=", false), N("3", 3, true)}},
        {"a Greek capital is lower-cased", "\u03A8", {W("\u03C8", true, "\u03A8")}},
        {"a final sigma", "\u039F\u03A3", {W("\u03BF\u03C2", true, "\u039F\u03A3")}},
        {"İ lower-cases to two characters", "\u0130", {W("i\u0307", true, "\u0130")}},
        {"hyphen and apostrophe inside a word", "spin-orbit planck's k-1",
         {W("spin-orbit", true), W("planck's", true), W("k", true), S("-", false), N("1", 1, false)}},
        {"a trailing apostrophe ends the word", "photons' h2o m\u00B2",
         {W("photons", true), S("'", false), W("h2o", true), W("m\u00B2", true)}},
        {"an underscore starts a word, digits never do", "_x1 2x",
         {W("_x1", true), N("2", 2, true), W("x", false)}},
        {"typographic quotes and dashes", "\u201Cx\u201D \u2018y\u2019 a\u2013b",
         {S("\"", true), W("x", false), S("\"", false), S("'", true), W("y", false), S("'", false),
          W("a-b", true)}},
        {"Unicode white space separates; a no-break space becomes a blank", "a\u3000b\u00A0c\u2003d",
         {W("a", true), W("b", true), W("c", true), W("d", true)}},
        {"other dashes stay as they are", "a\u2015b", {W("a", true), S("\u2015", false), W("b", false)}},
        {"empty text", "", {}},
        {"white space only", " \t\n\u3000", {}},
    };
    for (const auto& c : cases) expect_tokens(c.input, c.tokens, c.why);
}

// Powers of ten and thousands written as textbooks write them are one number each, whose text is the
// decimal form the engine reads; lists and products that are not such a number stay as they are.
TEST(QuestionTokens, NumbersAsPeopleWriteThem) {
    // A power of ten is joined to its mantissa as text, so the digits stay as typed: "3.0x10^8"
    // gives 3.0e8, and 140 times 10^-9 gives 140e-9. A bare 10^-10 gets the mantissa 1. Thousands
    // need a lead of one to three digits that does not begin with zero, then groups of exactly
    // three: 5,730 is 5730, but 1,000,2 falls back to 1 , 000 , 2 because one bad group spoils
    // them all. Before an exponent the comma counts as a decimal comma and is not joined, so
    // 9,109e-31 gives 9 , 109e-31.
    const Case cases[] = {
        {"x between mantissa and power", "4.2 x 10^-5 kg", {N("4.2e-5", 4.2e-5, true), W("kg", true)}},
        {"the multiplication sign and U+2212", "4.2 \u00D7 10^\u22125", {N("4.2e-5", 4.2e-5, true)}},
        {"written without blanks", "4.2\u00D710^\u22125 kg", {N("4.2e-5", 4.2e-5, true), W("kg", true)}},
        {"a star", "4.2*10^-5", {N("4.2e-5", 4.2e-5, true)}},
        {"a capital X glued to the ten", "6.02X10^23 mol", {N("6.02e23", 6.02e23, true), W("mol", true)}},
        {"x glued to the mantissa", "3.0x10^8 m/s",
         {N("3.0e8", 3.0e8, true), W("m", true), S("/", false), W("s", false)}},
        {"a middle dot and superscripts", "4.2 \u00B7 10\u207B\u2075 kg", {N("4.2e-5", 4.2e-5, true), W("kg", true)}},
        {"superscript digits of several kinds", "2.5 \u00D7 10\u207B\u00B3 kg",
         {N("2.5e-3", 2.5e-3, true), W("kg", true)}},
        {"a superscript plus and two digits", "1.5 x 10\u207A\u00B9\u2070", {N("1.5e10", 1.5e10, true)}},
        {"a plus sign after the caret", "2 x 10^+3", {N("2e3", 2e3, true)}},
        {"a signed mantissa", "x = -1.6 x 10^-19 C",
         {W("x", true), S("=", true), N("-1.6e-19", -1.6e-19, true), W("c", true, "C")}},
        {"ten to a power alone", "10^-10 m", {N("1e-10", 1e-10, true), W("m", true)}},
        {"TeX braces around the power", "140 \u00D710^{-9 }m", {N("140e-9", 140e-9, true), W("m", false)}},
        {"TeX's times sign before the power", "9.11 \\times 10^{-31} kg", {N("9.11e-31", 9.11e-31, true), W("kg", true)}},
        {"TeX's dot, written against", "6.6\\cdot10^{-34}", {N("6.6e-34", 6.6e-34, true)}},
        {"TeX's times sign between other numbers", "2 \\times 3",
         {N("2", 2, true), S("*", true), N("3", 3, true)}},
        {"a longer TeX command is no times sign", "2 \\timesx 3",
         {N("2", 2, true), S("\\", true), W("timesx", false), N("3", 3, true)}},
        {"TeX braces with U+2212", "1.7 x 10^{\u22124} M", {N("1.7e-4", 1.7e-4, true), W("m", true, "M")}},
        {"TeX braces after a bare ten", "3 \u00D7 10^{8} m/s",
         {N("3e8", 3e8, true), W("m", true), S("/", false), W("s", false)}},
        {"an unclosed brace stays", "10^{5 m",
         {N("10", 10, true), S("^", false), S("{", false), N("5", 5, false), W("m", true)}},
        {"ten to a superscript power alone", "10\u2075 Pa", {N("1e5", 1e5, true), W("pa", true, "Pa")}},
        {"a product by ten without a power is a product, its x a times sign", "2 x 10 m",
         {N("2", 2, true), S("*", true), N("10", 10, true), W("m", true)}},
        {"a product that is no power of ten stays", "10 \u00D7 3", {N("10", 10, true), S("*", true), N("3", 3, true)}},
        {"a word after the mantissa is no mark", "4.2 xenon 10^2",
         {N("4.2", 4.2, true), W("xenon", true), N("1e2", 100, true)}},
        {"a power of a hundred stays a product", "2 x 100^2",
         {N("2", 2, true), S("*", true), N("100", 100, true), S("^", false), N("2", 2, false)}},
        {"a fractional power stays", "10^0.5",
         {N("10", 10, true), S("^", false), N("0.5", 0.5, false)}},
        {"a mantissa with its own exponent takes no second one", "1e3 x 10^2",
         {N("1e3", 1e3, true), S("*", true), N("1e2", 100, true)}},
        {"x between numbers is the times sign", "2 x 3 m, 2x3, 1.5 X .5, 2e-3 x 4",
         {N("2", 2, true), S("*", true), N("3", 3, true), W("m", true), S(",", false), N("2", 2, true),
          S("*", false), N("3", 3, false), S(",", false), N("1.5", 1.5, true), S("*", true), N(".5", 0.5, true),
          S(",", false), N("2e-3", 2e-3, true), S("*", true), N("4", 4, true)}},
        {"an x that is no times sign keeps its letter", "x = 2 nm, 2 xenon, 2 x3, 2x, H2 x 3, x 2",
         {W("x", true), S("=", true), N("2", 2, true), W("nm", true), S(",", false), N("2", 2, true),
          W("xenon", true), S(",", false), N("2", 2, true), W("x3", true), S(",", false), N("2", 2, true),
          W("x", false), S(",", false), W("h2", true, "H2"), W("x", true), N("3", 3, true), S(",", false),
          W("x", true), N("2", 2, true)}},
        {"thousands with commas", "5,730 yr and 40,000 m", {N("5730", 5730, true), W("yr", true), W("and", true),
                                                            N("40000", 40000, true), W("m", true)}},
        {"several groups and a fraction", "1,234,567.5", {N("1234567.5", 1234567.5, true)}},
        {"thousands with a thin space", "1\u2009000\u2009000 s", {N("1000000", 1e6, true), W("s", true)}},
        {"thousands with a no-break space", "40\u00A0000 K", {N("40000", 40000, true), W("k", true, "K")}},
        {"thousands with a narrow no-break space", "3\u202F000", {N("3000", 3000, true)}},
        {"thousands with blanks", "N0 = 1 000 000 and 5 800 K",
         {W("n0", true, "N0"), S("=", true), N("1000000", 1e6, true), W("and", true), N("5800", 5800, true),
          W("k", true, "K")}},
        {"thirty digits in groups are one number", "1 000 000 000 000 000 000 000 000 000",
         {N("1000000000000000000000000000", 1e27, true)}},
        {"two blanks group nothing", "1  000", {N("1", 1, true), N("000", 0, true)}},
        {"a blank before a lone digit spoils the groups", "1 000 2", {N("1", 1, true), N("000", 0, true), N("2", 2, true)}},
        {"single digits apart are numbers of their own", "(2 1 1; 0 0 0)",
         {S("(", true), N("2", 2, false), N("1", 1, true), N("1", 1, true), S(";", false), N("0", 0, true),
          N("0", 0, true), N("0", 0, true), S(")", false)}},
        {"groups before a power of ten are a decimal comma, as before an exponent", "9,109 \u00D7 10^-31 kg",
         {N("9", 9, true), S(",", false), N("109e-31", 109e-31, false), W("kg", true)}},
        {"and a point between them keeps the groups", "1,000.5 \u00D7 10^3", {N("1000.5e3", 1000.5e3, true)}},
        {"a list with blanks stays", "n = 1, 2", {W("n", true), S("=", true), N("1", 1, true), S(",", false), N("2", 2, true)}},
        {"groups of other lengths are no thousands", "1,2,3 and 12,34",
         {N("1", 1, true), S(",", false), N("2", 2, false), S(",", false), N("3", 3, false), W("and", true),
          N("12", 12, true), S(",", false), N("34", 34, false)}},
        {"a leading zero is no thousands", "0,500", {N("0", 0, true), S(",", false), N("500", 500, false)}},
        {"a lead of four digits is no thousands", "1234,567", {N("1234", 1234, true), S(",", false), N("567", 567, false)}},
        {"a separator that makes no group spoils them all", "1,000,2",
         {N("1", 1, true), S(",", false), N("000", 0, false), S(",", false), N("2", 2, false)}},
        {"a group of four digits is none", "1,0000", {N("1", 1, true), S(",", false), N("0000", 0, false)}},
        {"nor a group before an exponent: a decimal comma", "9,109e-31 kg",
         {N("9", 9, true), S(",", false), N("109e-31", 109e-31, false), W("kg", true)}},
        {"nor with blanks", "1 000e5", {N("1", 1, true), N("000e5", 0, true)}},
        {"a point between groups and exponent", "1,000.5e3", {N("1000.5e3", 1000.5e3, true)}},
        {"groups before a unit that starts with e", "1,000 eV and 1,000eV",
         {N("1000", 1000, true), W("ev", true, "eV"), W("and", true), N("1000", 1000, true), W("ev", false, "eV")}},
        {"underscores join digits, as Python writes them", "m1 = 0.9382_72 and N0 = 1_000_000_000_000",
         {W("m1", true), S("=", true), N("0.938272", 0.938272, true), W("and", true), W("n0", true, "N0"), S("=", true),
          N("1000000000000", 1e12, true)}},
        {"in an exponent and before a power of ten", "1e1_0 and 2_5 x 10^3",
         {N("1e10", 1e10, true), W("and", true), N("25e3", 25e3, true)}},
        {"an underscore that joins no digits is no number's", "1__000 and 7_",
         {N("1", 1, true), W("__000", false), W("and", true), N("7", 7, true), W("_", false)}},
        {"digits joined after comma groups mix two groupings", "1,000_000",
         {N("1", 1, true), S(",", false), N("000000", 0, false)}},
        {"a number alone in brackets is the number, as the form reads it", "E = (7000) GeV or [ -5 ]",
         {W("e", true, "E"), S("=", true), N("7000", 7000, true), W("gev", true, "GeV"), W("or", true), N("-5", -5, true)}},
        {"a bracket against a word holds its argument", "sqrt(2) and N(0)",
         {W("sqrt", true), S("(", false), N("2", 2, false), S(")", false), W("and", true), W("n", true, "N"), S("(", false),
          N("0", 0, false), S(")", false)}},
        {"a fraction alone in square brackets is no list", "[1/2]",
         {S("[", true), N("1", 1, false), S("/", false), N("2", 2, false), S("]", false)}},
        {"a bracketed list stays one group", "[1, 2]", {G("[1, 2]", true)}},
        {"a tuple of thousands stays a tuple", "(1,000, 2)", {G("(1, 000, 2)", true)}},
    };
    // The number rows above pass no raw, so the joined form is expected there too: for 5,730 both
    // raw and text are 5730. Code that needs the spelling the user typed cannot get it from the
    // token.
    for (const auto& c : cases) expect_tokens(c.input, c.tokens, c.why);
}

TEST(QuestionTokens, ReadsAtMost2000CharactersAndMakesAtMost400Tokens) {
    // 5000 characters of one-letter words. The first 2000 characters alone hold 1000 words, so it
    // is the token limit that brings the result down to 400.
    std::string letters;
    for (int k = 0; k < 2500; ++k) letters += "a ";
    const auto spaced = normalize_and_tokenize(letters);
    EXPECT_EQ(spaced.size(), 400u);

    // One long word makes a single token, so here only the character limit can act: 2000 of the
    // 2500 letters remain.
    const auto word = normalize_and_tokenize(std::string(2500, 'a'));
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word[0].kind, TokenKind::Word);
    EXPECT_EQ(word[0].raw, std::string(2000, 'a'));

    // The count is over input characters: the 2000th is ≤, which still gives both of its characters.
    const auto le = normalize_and_tokenize(std::string(1999, 'b') + "\u22643");
    // The tokens are the 1999 letters, < and =. The digit 3 is character 2001 and is dropped; if
    // the limit were counted after ≤ has become two characters, the = would be lost as well.
    ASSERT_EQ(le.size(), 3u);
    EXPECT_EQ(le[1].raw, "<");
    EXPECT_EQ(le[2].raw, "=");

    // A character is counted once however many bytes it takes.
    std::string greek;
    for (int k = 0; k < 2100; ++k) greek += "\u03B1";
    const auto g = normalize_and_tokenize(greek);
    ASSERT_EQ(g.size(), 1u);
    // size() counts bytes. 2000 letters of two bytes each give 4000, so a limit on bytes would
    // leave only half of them.
    EXPECT_EQ(g[0].raw.size(), 4000u);
}

// Tokens alike in what the readers read: kinds, texts and values (the blanks TeX leaves may differ).
void expect_same_reading(std::string_view tex, std::string_view plain) {
    const auto got = normalize_and_tokenize(tex);
    const auto want = normalize_and_tokenize(plain);
    // A different count ends this helper at once, since the loop reads both lists by one index.
    // The message prints both token lists, because the TeX text alone does not show how it was
    // read.
    ASSERT_EQ(got.size(), want.size()) << tex << "\n  " << describe(got) << "\n  " << describe(want);
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(std::string(tex) + ", token " + std::to_string(k));
        EXPECT_EQ(got[k].kind, want[k].kind);
        EXPECT_EQ(got[k].text, want[k].text);
        // The kinds are already compared, so where the plain token has no value there is nothing
        // left to check. raw and after_space are not compared here; rows that care about them
        // belong in the tables above.
        if (!std::isnan(want[k].value)) {
            EXPECT_EQ(got[k].value, want[k].value);
        }
    }
}

TEST(QuestionTokens, TexReadsAsThePlainTextItTypesets) {
    // A fraction gets brackets only around a part that needs them to stay one operand: 1, -1 and
    // pi stand bare, while a+b, "2 c" and a nested fraction are bracketed. So \frac{a+b}{2 c}
    // becomes (a+b)/(2 c) and not a+b/2 c, which would divide only b. \mu has two readings:
    // written before a unit letter, as in "0.4 \mu m", it is the prefix sign joined to the unit,
    // and elsewhere it is the word mu.
    const std::pair<const char*, const char*> cases[] = {
        // Math delimiters are blanks; spacing commands too, "\!" nothing.
        {"$\\lambda = 500\\,\\mathrm{nm}$", "lambda = 500 nm"},
        {"\\(T = 310\\;\\text{K}\\)", "T = 310 K"},
        {"\\[E=3\\ \\mathrm{eV}\\]", "E=3 eV"},
        {"$$B = 2\\!\\:\\mathrm{T}$$", "B = 2 T"},
        {"a\\quad b\\qquad c \\\\ d", "a b c d"},
        // Products before a power of ten are one number; scripts keep their braces, which the readers read.
        {"$2.5 \\times 10^{-7}$ m", "2.5e-7 m"},
        {"v = 3\\cdot10^{6} m/s", "v = 3e6 m/s"},
        {"n = 8 \\times 10^{28}\\,\\mathrm{m^{-3}}", "n = 8e28 m^{-3}"},
        {"$T_{\\text{Einstein}} = 300$ K", "T_{Einstein} = 300 K"},
        {"$d^1_{1,0}$", "d^1_{1,0}"},
        // Greek letters by their names, apart from the letters before them; "\\mu" before a unit its sign.
        {"\\alpha \\beta \\Gamma \\varepsilon \\vartheta \\varphi \\Omega", "alpha beta Gamma epsilon theta phi Omega"},
        {"$\\hbar\\omega / k_B$", "hbar omega/k_B"},
        {"$\\Delta E = 2$ eV", "Delta E = 2 eV"},
        {"an \\alpha particle, 2\\pi", "an alpha particle, 2 pi"},
        {"0.4 \\mu m to 0.5\\,\\mu s", "0.4 \u03BCm to 0.5 \u03BCs"},
        {"\\mu = 3, \\mu_B", "mu = 3, mu_B"},
        // Fractions, nested and bare; degrees and percent.
        {"\\frac{1}{2}", "1/2"},
        {"\\dfrac{\\pi}{3} and \\tfrac12", "pi/3 and 1/2"},
        {"\\frac{a+b}{2 c}", "(a+b)/(2 c)"},
        {"\\frac{\\frac{1}{2}}{3}", "(1/2)/3"},
        {"\\frac{-1}{4}", "-1/4"},
        {"90^\\circ and 45^{\\circ}", "90\u00B0 and 45\u00B0"},
        {"50\\% of c", "50% of c"},
        // Commands it does not know stay as written, their groups with them.
        {"\\sqrt{2} \\langle 0|", "\\sqrt{2} \\langle 0|"},
        {"5 \\AA", "5 \\AA"},
    };
    for (const auto& [tex, plain] : cases) expect_same_reading(tex, plain);
}

// TeX's tie between a number and its unit is a blank, in math, after it, in TeX written without its
// marks, and after any unit a letter starts; a tilde anywhere else keeps its meaning (an estimate).
TEST(QuestionTokens, TexTieBetweenANumberAndItsUnitIsABlank) {
    for (const char* unit : {"TeV", "nm", "K", "\\mathrm{MeV}", "\u03BCs", "fm"}) {
        for (const char* number : {"7", "0.938", "2.5e3", "12"}) {
            // The reading each tied form has to reach: the number, one blank, the unit.
            const std::string n(number), u(unit), plain = n + " " + u;
            // The four places a tie can stand: bare text, after the closing dollar sign, inside
            // math, and behind "E = ". Only the last form begins with E, as the others begin with
            // a digit or a dollar sign, so starts_with is enough to choose the plain text to
            // compare with.
            for (const std::string& tied : {n + "~" + u, "$" + n + "$~" + u, "$" + n + "~" + u + "$", "E = " + n + "~" + u})
                expect_same_reading(tied, tied.starts_with("E") ? "E = " + plain : plain);
        }
    }
    // A tilde before a number, set apart, between numbers or after a word stays as written.
    for (const char* kept : {"~7 TeV", "E ~ 7 TeV", "7~ TeV", "7~8 TeV", "T~300 K", "$E$~7 TeV"}) {
        const auto tokens = normalize_and_tokenize(kept);
        // A tilde that was not taken for a tie survives as a token of its own, which is what tells
        // "about 7" from a plain 7. Were it turned into a blank, no token would have the raw text
        // "~".
        EXPECT_TRUE(std::ranges::any_of(tokens, [](const QuestionToken& t) { return t.raw == "~"; })) << kept;
    }
    // A tie after a thousand tildes and a question of tildes read in one pass, within the caps.
    std::string tildes = "7" + std::string(kMaxQuestionChars - 3, '~') + "nm";
    // One digit, kMaxQuestionChars - 3 tildes and two letters fill the character limit exactly, so
    // none of the text is cut off before it is read.
    const auto tokens = normalize_and_tokenize(tildes);
    EXPECT_LE(tokens.size(), kMaxQuestionTokens);
    // A run of tildes is no tie. Had they been read as blanks, nm would follow the 7 as a token
    // after a space and this check would fail.
    EXPECT_FALSE(std::ranges::any_of(tokens, [](const QuestionToken& t) { return t.raw == "nm" && t.after_space; }));
}

TEST(QuestionTokens, TexThatWritesNothingReadsAsNothingAndDeepTexStaysBounded) {
    // Dollar signs and spacing commands only turn into blanks, so such a text ends with no tokens
    // at all rather than with an empty one.
    EXPECT_TRUE(normalize_and_tokenize("$$$").empty());
    EXPECT_TRUE(normalize_and_tokenize("$ \\, \\; $").empty());
    // A lone command, an open group and a stray brace are read, never guessed at.
    expect_same_reading("\\lambda", "lambda");
    // The numerator of a fraction that never closes keeps its opening bracket, and no slash or
    // denominator is made up for it.
    expect_same_reading("\\frac{1", "(1");
    expect_same_reading("}\\", "}\\");

    // A thousand fractions nested in their numerators: one pass, every bracket in its place.
    std::string nested, plain;
    // With two levels the text would be \frac{\frac{1}{2}}{2}, whose plain form is (1/2)/2. The
    // innermost fraction stands bare and each level around it brackets its numerator, so 1000
    // levels give 999 opening brackets, 1/2, and then 999 times ")/2".
    for (int k = 0; k < 1000; ++k) nested += "\\frac{";
    nested += "1";
    for (int k = 0; k < 1000; ++k) nested += "}{2}";
    plain = std::string(999, '(') + "1/2";
    for (int k = 0; k < 999; ++k) plain += ")/2";
    // The text has 1000 * 6 + 1 + 1000 * 4 = 10001 characters, far above the question limit, so
    // the converter is called directly and the tokenizer would only see the start. Every character
    // is ASCII, so copying char by char into char32_t, and back below, changes nothing.
    std::vector<char32_t> text(nested.begin(), nested.end());
    // Works in place: the vector that held the TeX holds the plain text afterwards.
    read_tex_as_plain_text(text);
    EXPECT_EQ(std::string(text.begin(), text.end()), plain);

    // A TeX question of 2000 characters reads as its plain text, within the token cap.
    std::string question, expected;
    // A piece is 26 characters and a blank, and the condition asks room for the 26 only, so at
    // worst the last blank is cut off. With a limit of 2000 the loop adds 74 pieces, 1998
    // characters. Each gives four tokens, lambda, =, 5 and nm, so 296 in all, which stays below
    // the limit of 400.
    while (question.size() + 26 <= kMaxQuestionChars) {
        question += "$\\lambda = 5\\,\\mathrm{nm}$ ";
        expected += "lambda = 5 nm ";
    }
    // Brings the text to exactly the limit. The blanks added at the end make no tokens, so
    // expected needs no change.
    question.resize(kMaxQuestionChars, ' ');
    expect_same_reading(question, expected);
}

TEST(QuestionTokens, TexPlainTextIsNeverLongerThanItsTex) {
    // Every piece joined to every other, so that each follows each: the caps on characters and tokens
    // are counted on the TeX and hold for its plain text.
    const char* pieces[] = {"$", "$$", "\\(", "\\)", "\\,", "\\ ", "\\!", "\\\\", "\\frac", "\\frac12", "{", "}",
                            "^", "_", "\\circ", "\\mu", " ", "m", "1", "-", "\\lambda", "\\times", "\\sqrt", "\\%"};
    // All ordered triples of the 24 pieces are tried, 13824 texts, so that a command also meets
    // neighbours that make no sense, such as a \frac before a closing brace or a lone ^ at the end
    // of a group.
    for (const char* a : pieces)
        for (const char* b : pieces)
            for (const char* c : pieces) {
                // The tail closes a group that may be open and then offers another one, so that
                // \frac or \sqrt among the pieces can find an argument. Repeating a in it puts the
                // first piece inside braces as well.
                const std::string tex = std::string(a) + b + c + "}{" + a + "}";
                std::vector<char32_t> text(tex.begin(), tex.end());
                read_tex_as_plain_text(text);
                // Equality is allowed because unknown commands stay as written. Where brackets are
                // added, the command and its braces pay for them: \frac{a+b}{2 c} has 15
                // characters and (a+b)/(2 c) has 11. A new rule that writes more than it removes
                // would break the limits counted on the TeX.
                EXPECT_LE(text.size(), tex.size()) << tex;
            }
}

// One row of the data file: the reason, shown on failure, the text to read and the text expected
// from it.
struct MendRow {
    std::string why, input, want;
};

// Two digits make one byte, so "e282" gives the bytes E2 and 82. An odd digit at the end is
// ignored, and std::stoi throws if a pair does not start with a hex digit.
std::string from_hex(const std::string& hex) {
    std::string out;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2) out += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
    return out;
}

// Rows "mend" or "lower" of the table that CPython wrote (tools/gen_question_text_table.py).
std::vector<MendRow> table_rows(const std::string& kind) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/question_text.tsv");
    // EXPECT and not ASSERT, because ASSERT can only be used where the function returns nothing.
    // Without the file no rows come back, and the callers' checks on the row count then stop their
    // tests.
    EXPECT_TRUE(in) << "missing question_text.tsv";
    std::vector<MendRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string k, why, input, want;
        // The first three fields end at a tab and the last runs to the end of the line, so only
        // the last could contain a tab.
        std::getline(fields, k, '\t');
        std::getline(fields, why, '\t');
        std::getline(fields, input, '\t');
        std::getline(fields, want);
        if (k != kind) continue;
        // Rows of kind "mend" carry bytes that are not valid UTF-8 and could include a tab or a
        // line end, so both of their texts are stored as hex. The "lower" rows are stored as plain
        // text.
        if (kind == "mend") rows.push_back({why, from_hex(input), from_hex(want)});
        else rows.push_back({why, input, want});
    }
    return rows;
}

// The text in a buffer of exactly its size, so AddressSanitizer sees any read past its end.
std::string_view exact_copy(const std::string& s, std::unique_ptr<char[]>& buffer) {
    // The caller owns the buffer and must keep it alive as long as the returned view is used. An
    // empty text still gets one byte, and its view has length 0.
    buffer = std::make_unique<char[]>(s.size() + (s.empty() ? 1 : 0));
    std::copy(s.begin(), s.end(), buffer.get());
    return {buffer.get(), s.size()};
}

TEST(QuestionTokens, BadUtf8ReadsAsOneReplacementCharacterPerBadSequence) {
    const auto rows = table_rows("mend");
    // Keeps a missing or shortened table from passing the test with few rows or none.
    ASSERT_GT(rows.size(), 200u);
    for (const auto& r : rows) {
        std::unique_ptr<char[]> buffer;
        const std::string_view input = exact_copy(r.input, buffer);
        // truncate_to_chars mends bad sequences while it cuts, so its result shows the mended text
        // itself, before any splitting into tokens.
        EXPECT_EQ(truncate_to_chars(input, 1000), r.want) << r.why;
        // The tokens are those of the text CPython decoded.
        const auto got = normalize_and_tokenize(input);
        // r.want is already mended, so both calls should work on the same characters and agree in
        // kind, raw, text and spacing.
        const auto want = normalize_and_tokenize(r.want);
        ASSERT_EQ(got.size(), want.size()) << r.why;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].kind, want[k].kind) << r.why;
            EXPECT_EQ(got[k].raw, want[k].raw) << r.why;
            EXPECT_EQ(got[k].text, want[k].text) << r.why;
            EXPECT_EQ(got[k].after_space, want[k].after_space) << r.why;
        }
    }
    // A bad sequence is a symbol between the words around it.
    expect_tokens("a\xFF" "b", {W("a", true), S("\uFFFD", false), W("b", false)}, "bad byte");
    // E2 opens a sequence of three bytes and 82 continues it, but "(" cannot. The two bytes
    // together become one replacement character, and the bracket is read as itself instead of
    // being swallowed.
    expect_tokens("\xE2\x82(", {S("\uFFFD", true), S("(", false)}, "cut sequence");
}

TEST(QuestionTokens, WordsAreLowerCasedByTheFullUnicodeMapping) {
    // The full mapping may change the number of characters, as with İ in the token table, which
    // gives two. Lower-casing character for character, one to one, would fail on such rows.
    const auto rows = table_rows("lower");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const auto t = normalize_and_tokenize(r.input);
        // The whole input has to stay one word, so each character in it must count as part of a
        // word; raw keeps the capitals and only text is lower-cased.
        ASSERT_EQ(t.size(), 1u) << r.why;
        EXPECT_EQ(t[0].kind, TokenKind::Word) << r.why;
        EXPECT_EQ(t[0].raw, r.input) << r.why;
        EXPECT_EQ(t[0].text, r.want) << r.why;
    }
}

TEST(TruncateToChars, CutsAtWholeCharacters) {
    // n counts characters, not bytes: the emoji takes four bytes and survives whole with n = 1. In
    // the last row the cut sequence E2 82 counts as one character, so n = 2 keeps "a" and the
    // replacement character and drops b. That literal is split because b is a hex digit and would
    // otherwise extend the escape.
    struct Row {
        const char* text;
        std::size_t n;
        const char* want;
    } rows[] = {
        {"abc", 2, "ab"},
        {"\u03B1\u03B2\u03B3", 2, "\u03B1\u03B2"},
        {"ab", 5, "ab"},
        {"ab", 2, "ab"},
        {"abc", 0, ""},
        {"", 3, ""},
        {"\U0001F600x", 1, "\U0001F600"},
        {"a\xE2\x82" "b", 2, "a\uFFFD"},
    };
    for (const auto& r : rows) EXPECT_EQ(truncate_to_chars(r.text, r.n), r.want) << r.text << " " << r.n;
}

TEST(ReadDecimalText, TakesOnlyTheDecimalForm) {
    // nullopt means that the form is wrong, not that the value is out of range: 1e400 is well
    // formed and gives infinity. Forms that strtod would accept, such as inf, nan, 0x10 or a
    // leading blank, are refused. 9007199254740993 is 2^53 + 1, which no double can hold, so it
    // has to round as the compiler's literal does. The exponents of twenty digits do not fit 64
    // bits, so they must not wrap round while being read.
    struct Row {
        const char* text;
        std::optional<double> want;
    } rows[] = {
        {"5.5", 5.5}, {"5.", 5.0}, {".5", 0.5}, {"+1e5", 1e5}, {"-2.5E-3", -2.5e-3}, {"007", 7.0},
        {"1e400", kInf}, {"-1e400", -kInf}, {"1e-400", 0.0},
        {".", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"1e", std::nullopt},
        {"e5", std::nullopt}, {"1-2", std::nullopt}, {"1.2.3", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1e+", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x10", std::nullopt}, {"1_000", std::nullopt}, {"--1", std::nullopt},
        // Around the limits of the short exact path (15 digits, powers of ten up to 1e22); the
        // compiler reads the literals.
        {"123456789012345e22", 123456789012345e22}, {"123456789012345e23", 123456789012345e23},
        {"1234567890123456e-22", 1234567890123456e-22}, {"12345678901234.5e-22", 12345678901234.5e-22},
        {"9.99999999999999e-23", 9.99999999999999e-23}, {"0.000000000000000000000001", 1e-24},
        {"-0", -0.0}, {"-0.0e5", -0.0}, {"9007199254740993", 9007199254740993.0},
        {"1e99999999999999999999", kInf}, {"1e-99999999999999999999", 0.0},
    };
    for (const auto& r : rows) {
        const auto got = read_decimal_text(r.text);
        // Compared before the values, so that a refusal on one side only is reported and neither
        // optional is read while empty.
        EXPECT_EQ(got.has_value(), r.want.has_value()) << r.text;
        if (got && r.want) {
            EXPECT_TRUE(oracle::same_double(*got, *r.want)) << r.text << ": " << *got;
        }
    }
}

// Every text of CPython's float() corpus that the decimal reader takes reads as float() reads it.
TEST(ReadDecimalText, AgreesWithCPythonOnTheFloatCorpus) {
    const auto rows = oracle::read_table("float_text_corpus.tsv");
    // Guards against a table that is missing or cut short, with which the loop would check little.
    ASSERT_GT(rows.size(), 5000u);
    int read = 0;
    for (const auto& row : rows) {
        std::string_view cell = row[0];
        const std::string text = oracle::take_json_string(cell);
        const auto got = read_decimal_text(text);
        // The decimal form is narrower than what float() takes, so a refusal is no disagreement
        // and the row is passed over.
        if (!got) continue;
        ++read;
        // A text accepted here must have a number as its answer in the table; reading one marked
        // "none" would mean the reader takes too much.
        ASSERT_NE(row[1], "none") << text;
        // The answer's first character is skipped and strtod reads the number after it.
        EXPECT_TRUE(oracle::same_double(*got, std::strtod(row[1].c_str() + 1, nullptr))) << text << ": " << *got;
    }
    // Refused rows are skipped, so a reader that refused everything would pass the loop. This
    // count makes sure that enough texts were really compared.
    EXPECT_GT(read, 1500);  // the short texts take the exact path, the long ones the full reader
}

}  // namespace

}  // namespace ask_tokens_test
