/*
 * Checks how the text of a question becomes numbers, units, fractions, names, expressions,
 * notations and lists. Typically a test is a table: each row's text goes through
 * normalize_and_tokenize, a helper finds the index of the number to ask about, and the reader
 * under test is called with the tokens and that index. Later readers depend on earlier ones, since
 * where an expression or a comparison is looked for follows from the fraction and the unit read
 * first. The list, value and element tests at the end take text or values directly, without
 * tokens. The tests share helpers but no changing state, so they may run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/words/ask_numbers.h"

namespace ask_numbers_test {

using namespace vorn;

namespace {

// The first Number token of the text.
std::size_t first_number(const std::vector<QuestionToken>& tokens) {
    // The result is an index into the tokens, not the number itself, because the readers take a
    // position and look at the neighbours too. In "a 1.0-kg mass" the word "a" is token 0, so the
    // index returned is 1.
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Number) return k;
    // ADD_FAILURE records the failure and lets the function go on. An ASSERT macro could not stand
    // here, because on failure it returns without a value and this function returns an index.
    ADD_FAILURE() << "no number";
    // Index 0 only gives the caller something to go on with. The row has already failed by then,
    // so whatever is read from token 0 does not change the outcome.
    return 0;
}

// The unit read after the first number of each question, and the tokens it takes.
struct UnitRow {
    // Only the first number of the text is asked about, so the part to be read must follow that
    // one. "3 4 m" has no reading for this reason: the token after the 3 is another number, and
    // the unit behind the 4 is not reached.
    const char* question;
    // The expected text is the unit as the reader spells it, which can differ from what was typed.
    // "6.6 x 10^-34 J s" gives "J*s", "9 m^{-3}" gives "m^(-3)" and "3,000 years" gives "yr". A
    // new row has to use the reader's spelling.
    const char* unit;  // nullptr: no reading
    // Counted from the token right after the number, with everything the reading takes along. In
    // "19.6 ± 0.1 mi/h" it is 5: the sign, 0.1, mi, the slash and h. In "a 1.0-kg mass" the
    // joining hyphen counts, so it is 2. Rows with no unit write 0 here, and that 0 is not
    // compared with anything.
    std::size_t tokens;
    // Printed with the question when a row fails, so it should name the rule the row stands for
    // and not repeat the input.
    const char* why;
};

// Takes a span so that tables of different lengths share one checker. Text and token count are
// checked separately, since a reader can spell the unit correctly and still take a token too many
// or too few, which would shift everything a caller reads after the unit.
void expect_unit_readings(std::span<const UnitRow> rows) {
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.question);
        const auto got = read_unit_after_number(tokens, first_number(tokens));
        if (!r.unit) {
            // The streamed text is evaluated only when the expectation fails, that is, when a
            // reading exists. So got->text is not touched for a row that has no reading, as it
            // should be.
            EXPECT_FALSE(got) << r.question << ": " << r.why << "; read " << got->text;
            continue;
        }
        // Guards the two dereferences below. On failure it returns from this helper only: the rest
        // of this table is skipped, while the calling test goes on with what follows the call.
        ASSERT_TRUE(got) << r.question << ": " << r.why;
        EXPECT_EQ(got->text, r.unit) << r.question << ": " << r.why;
        EXPECT_EQ(got->token_count, r.tokens) << r.question << ": " << r.why;
    }
}

// The rows fix a reading that keeps the last accepted text while it tries longer ones. For "2
// m^-3" the texts "m^" and "m^-" are no units, yet the reading must go on to "m^-3" with 4 tokens.
// For "2 N*m-" the longer text never becomes a unit, so "N*m" with 3 tokens stands. Stopping at
// the first text that fails would break the former, and keeping the longest text tried would break
// the latter.
TEST(UnitAfterNumber, LongestAcceptedRunWithoutBlanks) {
    // The cap on length shows in "1 m*m*m*m*m": nine tokens follow the number, only seven are
    // looked at, and those are four letters and three stars, hence "m*m*m*m". Blanks matter as
    // much as characters: "4 m/s" takes three tokens, while "4 m / s" takes one.
    const UnitRow rows[] = {
        {"5 kg", "kg", 1, "one word"},
        {"5kg", "kg", 1, "the first unit token may follow without a blank"},
        {"4 m/s", "m/s", 3, "a quotient written without blanks"},
        {"4 m / s", "m", 1, "a blank after the first unit token ends the unit"},
        {"4 m per s", "m", 1, "words after a blank are not taken"},
        {"20 \u00B0C", "\u00B0C", 2, "degree sign first, then the letter"},
        {"90 \u00B0", "\u00B0", 1, "the degree sign alone"},
        {"50 %", "%", 1, "percent"},
        {"3 m^2", "m^2", 3, "a number inside the unit"},
        {"3 m^", "m", 1, "a text ending in ^ is never parsed"},
        {"2 m^-3", "m^-3", 4, "incomplete texts are passed over until the number completes them"},
        {"1 m/(s)", "m/(s)", 5, "a text that fails in the middle does not stop the reading"},
        {"2 N*m-", "N*m", 3, "a text that ends incomplete leaves the last accepted one"},
        {"1 eV, 2 nm", "eV", 1, "a comma is no unit character"},
        {"1 m*m*m*m*m", "m*m*m*m", 7, "seven tokens at most"},
        {"3 kgm", nullptr, 0, "a word that is no unit"},
        {"2 N-m", nullptr, 0, "a hyphenated word is one token, and no unit"},
        {"3 4 m", nullptr, 0, "a number first stops the reading"},
        {"5 /s", nullptr, 0, "only % and \u00B0 may come first among the symbols"},
        {"5 (kg)", nullptr, 0, "a parenthesis may not come first"},
        {"5 [1, 2]", nullptr, 0, "a group stops the reading"},
        {"mass 3", nullptr, 0, "nothing after the number"},
        {"3.", nullptr, 0, "a full stop is no unit"},
        {"a 1.0-kg mass", "kg", 2, "a unit joined by a hyphen, as before a noun"},
        {"a 10-eV electron", "eV", 2, "an energy so written"},
        {"the 2.2-\u03BCs lifetime", "\u03BCs", 2, "a prefixed unit"},
        {"a 1-gram sample", "g", 2, "a unit word"},
        {"a 5-m/s wind", "m/s", 4, "a quotient"},
        {"14-C", nullptr, 0, "carbon, not coulombs"},
        {"a 2-level system", nullptr, 0, "a word that is no unit"},
        {"5 -kg", nullptr, 0, "a hyphen after a blank joins nothing"},
        {"5- kg", nullptr, 0, "nor one before a blank"},
        {"19.6 \u00B1 0.1 mi/h", "mi/h", 5, "the unit after an uncertainty, which it takes along"},
        {"19.6\u00B10.1 mi/h", "mi/h", 5, "written without blanks"},
        {"19.6 \u00B1 0.1", nullptr, 0, "an uncertainty without a unit"},
        {"19.6 \u00B1 mi/h", nullptr, 0, "a sign without its uncertainty"},
    };
    expect_unit_readings(rows);
}

// A unit that textbooks write as a product with blanks or a product sign between its factors is read
// whole; a symbol that a sign names, or a number, ends it.
TEST(UnitAfterNumber, ProductsWrittenWithBlanks) {
    // A blank is no token, but the text gets a "*" in its place: "6.6e-24 kg m/s" reads as
    // "kg*m/s" from the four tokens kg, m, slash and s. A written product sign does count, so "J ·
    // s" takes 3 tokens where "J s" takes 2. The rows after the products guard against reading too
    // far: in "2 kg m = 3 kg" the m is a symbol being given a value, so only "kg" belongs to the
    // 2.
    const UnitRow rows[] = {
        {"6.6 x 10^-34 J s", "J*s", 2, "a blank between two units"},
        {"6.6e-24 kg m/s, v", "kg*m/s", 4, "and a quotient after it"},
        {"6.626e-34 J \u00B7 s", "J*s", 3, "a product sign between blanks"},
        {"4.14e-15 eV s", "eV*s", 2, "a prefixed energy and a time"},
        {"5 N m s", "N*m*s", 3, "three factors"},
        {"2 kg m = 3 kg", "kg", 1, "a symbol a sign names after the unit"},
        {"2 kg m: 3 kg", "kg", 1, "after a colon as well"},
        {"5 m 3 m", "m", 1, "a number after the unit"},
        {"2 kg T 300 K", "kg", 1, "a symbol with its number after it"},
        {"2 kg mass", "kg", 1, "a word that is no unit"},
    };
    expect_unit_readings(rows);
}

// A unit written in words reads as its unit table name; words that name no unit, or only a part of
// the unit written, give no reading.
TEST(UnitAfterNumber, UnitsWrittenAsWords) {
    // Token counts here are counts of words and signs: "times the speed of light" is 5 and "free
    // conduction electrons per m^3" is 7, with the caret and the 3 counted singly. A count per
    // size is spelled 1/(...), and the brackets keep a power inside the divisor, as in "1/(m^3)".
    // When a phrase is only partly understood the answer is no reading at all: "5 metres per mole"
    // must not come back as 5 m, for that would give the value another dimension.
    const UnitRow rows[] = {
        {"0.1 tesla", "T", 1, "a name"},
        {"3,000 years", "yr", 1, "a plural"},
        {"1 Year", "yr", 1, "any case"},
        {"10 seconds", "s", 1, "second"},
        {"5 minutes", "min", 1, "minute"},
        {"2 hours", "h", 1, "hour"},
        {"3 days", "day", 1, "day"},
        {"1 day", "day", 1, "a table name read as before"},
        {"500 nanometres", "nm", 1, "a prefix word"},
        {"500 nanometers", "nm", 1, "the American spelling"},
        {"2 micrometers", "\u00B5m", 1, "micro"},
        {"0.5 microns", "\u00B5m", 1, "the micron, the micrometre's old name"},
        {"5 feet", "ft", 1, "a unit of the table outside SI, by its name's plural"},
        {"1 foot", "ft", 1, "and its singular"},
        {"60 miles per hour", "mi/h", 3, "a quotient of such names"},
        {"3 yards", "yd", 1, "the yard"},
        {"2 millilitres", "mL", 1, "a prefixed litre"},
        {"200 kilocalories", "kcal", 1, "a prefixed calorie"},
        {"1 micron", "\u00B5m", 1, "the micron, singular"},
        {"6 kilograms", "kg", 1, "kilo and gram"},
        {"300 kelvin", "K", 1, "kelvin"},
        {"2 electron volts", "eV", 2, "the two-word electron volt"},
        {"2 electron-volts", "eV", 1, "hyphenated"},
        {"5 kiloelectronvolts", "keV", 1, "a prefixed electronvolt"},
        {"1 megaelectronvolt", "MeV", 1, "mega"},
        {"3 megaelectron volts", "MeV", 2, "a prefix on the two-word electron volt"},
        {"3 kiloelectron volt", "keV", 2, "kilo, singular"},
        {"7 teraelectron volts", nullptr, 0, "a prefix the words' reader lacks: nothing"},
        {"5 light years", nullptr, 0, "a unit the table lacks: nothing"},
        {"1.5 volts", "V", 1, "volt"},
        {"2 kilovolts", "kV", 1, "kilovolt"},
        {"20 hertz", "Hz", 1, "hertz has no plural s"},
        {"3 megahertz", "MHz", 1, "megahertz"},
        {"10 watts", "W", 1, "watt"},
        {"2 newtons", "N", 1, "newton"},
        {"1 pascal", "Pa", 1, "pascal"},
        {"5 coulombs", "C", 1, "coulomb"},
        {"0.5 amperes", "A", 1, "ampere"},
        {"3 joules", "J", 1, "joule"},
        {"4 microseconds", "\u00B5s", 1, "microsecond"},
        {"90 degrees", "deg", 1, "an angle"},
        {"1 radian", "rad", 1, "radian"},
        {"20 degrees Celsius", "\u00B0C", 2, "a temperature in degrees"},
        {"20 degrees C", "\u00B0C", 2, "Celsius by its letter"},
        {"4 metres per second", "m/s", 3, "a quotient in words"},
        {"2 metres/second", "m/s", 3, "a quotient with a slash"},
        {"9.8 metres per second squared", "m/s^2", 4, "a squared unit"},
        {"100 kilometres per hour", "km/h", 3, "prefix and a unit without one"},
        {"30 degrees per second", "deg/s", 3, "an angle per time"},
        {"5 metres per mole", nullptr, 0, "a quotient whose second word is no unit: nothing"},
        {"70 degrees Fahrenheit", nullptr, 0, "a scale the table lacks: nothing"},
        {"4 m per second", "m", 1, "a unit written as a symbol is read as before"},
        {"3 electrons", nullptr, 0, "a word that names no unit"},
        {"2 millihours", nullptr, 0, "an hour takes no prefix"},
        {"5 teraseconds", nullptr, 0, "no prefix for tera"},
        {"2 secondary", nullptr, 0, "only the name or its plural"},
        {"10^11 atoms per cm^3", "1/(cm^3)", 5, "a number density: a count per a unit"},
        {"5 electrons per metre", "1/(m)", 3, "per a unit word"},
        {"5 apples per m", nullptr, 0, "only things a physics count is of"},
        {"5 atoms per", nullptr, 0, "a count without its unit"},
        {"0.6 times the speed of light", "c", 5, "a fraction of the speed of light"},
        {"0.6 times the speed of sound", nullptr, 0, "only of light"},
        {"0.5 the speed of light", "c", 4, "the speed of light alone, as numbers in words write it"},
        {"1 square metre", "m^2", 2, "a square of a unit in words"},
        {"2 cubic centimetres", "cm^3", 2, "a cube of a prefixed one"},
        {"1 square apple", nullptr, 0, "square before no unit"},
        {"8 percent", "%", 1, "per cent in a word"},
        {"8 per cent", "%", 2, "and in two"},
        {"8 per second", nullptr, 0, "per alone starts no unit of time"},
        {"8 per cubic metre", "1/(m^3)", 3, "but a count per a volume"},
        {"8 per m^3", "1/(m^3)", 4, "in symbols too"},
        {"8 per square centimetre", "1/(cm^2)", 3, "per an area"},
        {"8 per cent", "%", 2, "per cent stays a share"},
        {"8 per kilogram", nullptr, 0, "per a mass is no count per a size"},
        {"8e28 conduction electrons per cubic metre", "1/(m^3)", 5, "a count of things described by a word"},
        {"8e28 free conduction electrons per m^3", "1/(m^3)", 7, "by two words"},
        {"8e28 very free conduction electrons per m^3", nullptr, 0, "by three: too far"},
        {"8e28 kg electrons per m^3", "kg", 1, "a unit before them is the number's own"},
        {"8e28 of the electrons per m^3", nullptr, 0, "a small word breaks the phrase"},
        {"5 conduction apples per m", nullptr, 0, "still only things a physics count is of"},
        {"70 yrs", "yr", 1, "the short form of years"},
        {"20 secs", "s", 1, "of seconds"},
        {"1 sec", "s", 1, "the short form alone"},
        {"12 hrs", "h", 1, "of hours"},
        {"5 mins", "min", 1, "of minutes"},
        {"8.1 d", "day", 1, "the day's own symbol after a blank"},
        {"8.1 d)", "day", 1, "in brackets"},
        {"3d", nullptr, 0, "written against the number, d names an orbital"},
        {"2 D", nullptr, 0, "only the small letter"},
        {"30. days", "day", 2, "a point marking significant figures before a unit word"},
        {"30. d", "day", 2, "before the day's symbol as well"},
        {"30. Days", nullptr, 0, "a capital after the point starts a sentence"},
        {"30 . days", nullptr, 0, "a point after a blank ends a sentence"},
        {"30.days", nullptr, 0, "the word must follow the point after a blank"},
    };
    expect_unit_readings(rows);
    // The parsed unit is the table's: a kilometre per hour is 1000/3600 m/s, a year 365.25 days.
    const auto kmh = normalize_and_tokenize("100 kilometres per hour");
    // Compared for exact equality, so the scale has to be the very double that 1000.0 / 3600.0
    // gives, about 0.2778, and not one a rounding step away. Index 0 is right because the text
    // begins with its number.
    EXPECT_EQ(read_unit_after_number(kmh, 0)->unit.scale, 1000.0 / 3600.0);
    // 365.25 days of 86400 s are 31,557,600 s, a whole number that a double holds exactly, so
    // equality is a fair demand here.
    EXPECT_EQ(read_unit_after_number(normalize_and_tokenize("2 years"), 0)->unit.scale, 365.25 * 86400.0);
}

// Powers written in superscripts or in TeX's braces after a unit's first token are the unit's power.
TEST(UnitAfterNumber, PowersInSuperscriptsAndBraces) {
    // The caret in the expected text need not be a token. "m⁻³" takes 3 tokens, the unit, the
    // raised sign and the raised digit, though it is spelled "m^-3". Raised digits count one by
    // one, so "cm⁻¹⁰" takes 4. In "m^{-3}" the number keeps its sign as one token, so the letter,
    // the caret, two braces and the number make 5, just as in "m^{2}".
    const UnitRow rows[] = {
        {"2e19 m\u207B\u00B3 of gas", "m^-3", 3, "a negative power in superscripts"},
        {"5 rad s\u207B\u00B9", "rad*s^-1", 4, "a further factor with its power"},
        {"4 s\u207B\u00B2.", "s^-2", 3, "the square"},
        {"4 s\u207B\u2074", "s^-4", 3, "a superscript digit of U+2074 to U+2079"},
        {"7 cm\u207B\u00B9\u2070", "cm^-10", 4, "two superscript digits"},
        {"9 m^{-3} and", "m^(-3)", 5, "TeX braces after the caret"},
        {"9 m^{2}", "m^(2)", 5, "a positive power in braces"},
        {"9 m{2}", "m", 1, "a brace without the caret is no power"},
        {"9 s\u207B", "s", 1, "a sign without its digits"},
        {"9 \u207B\u00B3", nullptr, 0, "a superscript never starts a unit"},
        {"9 m }", "m", 1, "a closing brace after a blank"},
    };
    expect_unit_readings(rows);
}

// A multiple of pi or of c that stands as a value is made the number and unit it writes; anything that
// makes it a part of an expression, or a name, leaves the tokens as written.
TEST(ConstantMultiples, ReadAsTheNumberTheyWrite) {
    // Angles come out in degrees when the decimal ends and in radians when it does not. 5π/8 is 5
    // * 180 / 8 = 112.5, which is written exactly. π/7 would be 180 / 7 = 25.714285 and so on
    // without end, so the radians' double 0.4487989505128276 is given instead. A share of c has no
    // second unit to turn to, so 2c/3 is simply the double nearest to it.
    struct Row {
        const char* text;
        // Number and unit are joined by one blank, which is how the loop below puts the two tokens
        // together before it compares.
        const char* value;  // "number unit" of the one multiple read; nullptr: none
        const char* why;
    } rows[] = {
        {"phi = \u03C0/4 here", "45 deg", "pi over a whole number, in exact degrees"},
        {"phi = pi/6", "30 deg", "pi in letters"},
        {"turned through 5\u03C0/8 radians", "112.5 deg", "a numerator and the radians taken"},
        {"at \u03C0/2 rad.", "90 deg", "the radian symbol, before a full stop"},
        {"phi = 2\u03C0", "360 deg", "a whole multiple"},
        {"phi = \u03C0", "180 deg", "pi alone after '='"},
        {"phi \u03C0 rad", "180 deg", "or with its radian"},
        {"phi = \u03C0/7", "0.4487989505128276 rad", "degrees that do not end: the radians' double"},
        {"u = c/4 now", "0.25 c", "c over a whole number"},
        {"u = 3c/8", "0.375 c", "with a numerator"},
        {"u = 2c/3", "0.6666666666666666 c", "a share that does not end: its double"},
        {"the \u03C0 meson", nullptr, "pi alone is a pion as often"},
        {"u = 0.5c", nullptr, "a number in c already"},
        {"u = c", nullptr, "c alone is no multiple"},
        {"hbar = h/2\u03C0", nullptr, "an operand of a quotient"},
        {"sin(\u03C0/3)", nullptr, "an argument in brackets"},
        {"Rx(\u03C0/2) then H", nullptr, "a gate's argument"},
        {"cos \u03C0/3", nullptr, "a function's argument"},
        {"phi = -\u03C0/2", nullptr, "a sign before it"},
        {"phi = minus \u03C0/2", nullptr, "a sign in words"},
        {"phi = 2 * \u03C0/3", nullptr, "a product"},
        {"phi = \u03C0/2 + 0.1", nullptr, "an expression goes on after it"},
        {"phi = \u03C0/3x", nullptr, "letters written against it"},
        {"phi = \u03C0/2.5", nullptr, "a denominator that is no whole number"},
        {"phi = \u03C0/0", nullptr, "a zero denominator"},
        {"phi = 0\u03C0/2", nullptr, "a zero numerator"},
        {"phi = \u03C0/20000000", nullptr, "a denominator past the bound"},
        {"phi = \u03C0/2 s", nullptr, "a unit other than the radian after it"},
        {"u = c/2 m/s", nullptr, "a unit after a multiple of c"},
        {"u = C/2", nullptr, "a capital C is the coulomb"},
        {"phi = \u03C0/2 kg", nullptr, "a unit in symbols after pi"},
        {"phi = \u03C0 metres", nullptr, "a unit in words after pi"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The result is empty when there is no multiple to replace, so a caller can keep using its
        // own tokens. When there is one, it holds a whole new token sequence, with the number and
        // its unit standing where the multiple stood.
        const auto read = with_constant_multiples(tokens);
        if (r.value == nullptr) {
            EXPECT_FALSE(read) << r.text << ": " << r.why;
            continue;
        }
        ASSERT_TRUE(read) << r.text << ": " << r.why;
        // Looks for the first token whose kind is Number, by projecting each token to its kind.
        // The rows that expect a value write a single multiple and no other number, so the first
        // one found is the one that was made.
        const auto number = std::ranges::find(*read, TokenKind::Number, &QuestionToken::kind);
        // find returns the end when nothing matches. This check and the next must come before the
        // comparison, which dereferences both the number and the token after it.
        ASSERT_NE(number, read->end()) << r.text;
        ASSERT_NE(number + 1, read->end()) << r.text;
        EXPECT_EQ(number->raw + " " + (number + 1)->raw, r.value) << r.text << ": " << r.why;
        // A token carries its number twice, as text and as a double. Readers may use either one,
        // so a token that is made up rather than read has to keep them equal: for π/4 the text
        // "45" and the value 45.0.
        EXPECT_EQ(number->value, *read_decimal_text(number->raw)) << r.text << ": the token's value is its text's";
    }
    // The tokens around it stay as written, and each of several multiples is read.
    const auto tokens = normalize_and_tokenize("theta = \u03C0/3, u = c/2 and v = c/5?");
    // Three multiples in one text: π/3 is 180 / 3 = 60 deg, c/2 is 0.5 c and c/5 is 0.2 c.
    const auto read = with_constant_multiples(tokens);
    ASSERT_TRUE(read);
    std::string joined;
    // Puts a blank between tokens but none before the first. The brackets around the conditional
    // are needed, since + binds more tightly than ?: and would otherwise take the " " for itself.
    // Commas and the question mark are tokens of their own, which is why the expected text has
    // blanks before them.
    for (const QuestionToken& t : *read) joined += (joined.empty() ? "" : " ") + t.raw;
    EXPECT_EQ(joined, "theta = 60 deg , u = 0.5 c and v = 0.2 c ?");
    // The degrees are exact: pi/3 rad read in degrees is pi/3 rad.
    const auto deg = parse_unit("deg");
    ASSERT_TRUE(deg);
    // The scale of a degree is itself a rounded double, so the product is compared within 1e-15.
    // That is about four steps between neighbouring doubles near 1.047, tight enough to catch a
    // conversion done with a shortened value of pi.
    EXPECT_NEAR(60.0 * deg->scale, std::numbers::pi / 3, 1e-15);
}

// A long run of pi, c, slashes and numbers is read in one pass and each multiple read once.
TEST(ConstantMultiples, LongRunsAreReadInOnePass) {
    // Ninety multiples parted by commas, each to become 90 deg. The comma matters: without it one
    // multiple would run into the next, and the rows above show that a multiple inside a longer
    // expression is left as it stands.
    std::string text = "phi =";
    for (int k = 0; k < 90; ++k) text += " \u03C0/2,";
    const auto tokens = normalize_and_tokenize(text);
    const auto read = with_constant_multiples(tokens);
    ASSERT_TRUE(read);
    // Counts the unit tokens, not the numbers. Exactly 90 means that no multiple was passed over
    // and none was replaced twice.
    EXPECT_EQ(std::ranges::count(*read, std::string("deg"), &QuestionToken::raw), 90);
    std::string bad;
    // Here each constant stands beside a slash that leads on to another constant, so nothing in
    // the run is a value by itself. The time taken is not measured; reading that went back over
    // the run again and again would show only as a slow test.
    for (int k = 0; k < 130; ++k) bad += "\u03C0/\u03C0/c/";
    EXPECT_FALSE(with_constant_multiples(normalize_and_tokenize(bad))) << "no multiple in a run of operators";
}

TEST(UnitAfterNumber, CarriesTheParsedUnitAndReadsOnlyAfterTheNumber) {
    // Token indices, which the calls below write out: kg 0, 3 at 1, in 2, 20 at 3, the degree sign
    // 4, C 5, and 6, 500 at 7, nm 8. The degree sign and its letter are two tokens, so changing
    // that part of the text moves the 7 used further down.
    const auto tokens = normalize_and_tokenize("kg 3 in 20 \u00B0C and 500 nm");
    const auto c = read_unit_after_number(tokens, 3);
    ASSERT_TRUE(c);
    // A Celsius reading needs an offset besides its scale, because its zero is at 273.15 K. Its
    // dimension is still that of the kelvin, so it fits wherever a temperature is wanted.
    EXPECT_EQ(c->unit.offset, 273.15);
    EXPECT_TRUE(dimensions_equal(c->unit.dim, parse_unit("K")->dim));
    const auto nm = read_unit_after_number(tokens, 7);
    ASSERT_TRUE(nm);
    EXPECT_EQ(nm->unit.scale, 1e-9);
    EXPECT_FALSE(is_dimensionless(nm->unit.dim));
    // Percent is a unit that was read and yet has no dimension. "Has a unit" and "has a dimension"
    // are therefore different questions, and a caller must not answer one with the other.
    EXPECT_TRUE(is_dimensionless(read_unit_after_number(normalize_and_tokenize("50 %"), 0)->unit.dim));
    // Positions at or past the end read nothing.
    EXPECT_FALSE(read_unit_after_number(tokens, tokens.size() - 1));
    EXPECT_FALSE(read_unit_after_number(tokens, tokens.size()));
    // With no tokens even index 0 is past the end, so the bound has to be tested before the
    // position is looked at.
    EXPECT_FALSE(read_unit_after_number({}, 0));
}

// Digits that belong to a name are told from stated values by how they are joined to letters.
TEST(NameNumbers, DigitsJoinedToLettersNameSomething) {
    // Each Number token of the text goes into exactly one of the two lists, so a row also fixes
    // how the text is cut up. "-131" is one number with its sign, while "1/2" gives two, and both
    // of them belong to the name in "spin-1/2".
    struct Row {
        const char* text;
        std::vector<std::string> names;   // raw texts of the numbers that are part of a name, in order
        std::vector<std::string> values;  // and of the others
        const char* why;
    } rows[] = {
        {"carbon-14 after 5730 yr", {"14"}, {"5730"}, "a hyphen after a word"},
        {"C-14, U-235 and He-4", {"14", "235", "4"}, {}, "nuclides by their symbols"},
        {"Co-60 is stored for 10 yr", {"60"}, {"10"}, "the name, then a value"},
        {"a spin-1/2 particle in 0.5 T", {"1", "2"}, {"0.5"}, "the denominator belongs to the name too"},
        {"a 1.0-kg mass and a 10-eV electron", {}, {"1.0", "10"}, "a unit after the hyphen makes a quantity"},
        {"carbon 14, iodine -131 and carbon- 14", {"14", "-131", "14"}, {},
         "after an element's name the hyphen may be left out or broken"},
        {"iron 5 kg, lead 2.5 and iron +3", {}, {"5", "2.5", "+3"}, "a unit, a fraction or a plus sign makes a value"},
        {"the energy 14 and x -131", {}, {"14", "-131"}, "after a word that names no element"},
        {"a 2-level system at 300 K", {"2"}, {"300"}, "a hyphen before a word"},
        {"14C and ^14C", {"14", "14"}, {}, "carbon written against its mass number, not a coulomb"},
        {"the 2p and 1s states", {"2", "1"}, {}, "orbitals"},
        {"The pilot measures a time of 5s while moving at 0.8c.", {}, {"5", "0.8"}, "seconds outside atoms"},
        {"a time of 1s, then 7s", {}, {"1", "7"}, "no word of atoms: seconds"},
        {"the 1s, 2s and 3s orbitals", {"1", "2", "3"}, {}, "a question of orbitals"},
        {"the 3s sub-shell and the 4s shells", {"3", "4"}, {}, "shells, hyphened and plural"},
        {"its electron configuration ends in 4s", {"4"}, {}, "an electron configuration"},
        {"an electron in the 1s state", {"1"}, {}, "the state of an electron"},
        {"a 2s electron", {"2"}, {}, "the name before its electron"},
        {"a hydrogen atom's state after 5s", {}, {"5"}, "a state of an atom, but after a word of time: seconds"},
        {"a hydrogen atom's 5s state", {"5"}, {}, "a state of an atom: an orbital, not seconds"},
        {"A hydrogen atom in the 2s state decays after 2s, in 3s, for 4s, within 5s", {"2"}, {"2", "3", "4", "5"},
         "the name before its state; after words of time, seconds"},
        {"the 2s orbital of hydrogen, then for 3 s", {"2"}, {"3"}, "an orbital, and seconds after a blank"},
        {"the atom's electron configuration ends in 4s after 2s", {"4", }, {"2"},
         "'in' beside the words of shells writes where an electron is"},
        {"a spin state precesses for 5s", {}, {"5"}, "a state of no atom"},
        {"an electron moves for 5s", {}, {"5"}, "an electron, but no state of it"},
        {"5.0s and 8s in an orbital", {}, {"5.0", "8"}, "only the digits 1 to 7 alone name an s orbital"},
        {"the 1s state at 300K", {"1"}, {"300"}, "other units stay values beside an orbital"},
        {"235U and 4He", {"235", "4"}, {}, "letters that are no unit"},
        {"a 5kg mass at 0.85c and 300K for 10s or 8s", {}, {"5", "0.85", "300", "10", "8"},
         "units written against their numbers"},
        {"between 400-700 nm", {}, {"400", "700"}, "a range joins two numbers, not a word"},
        {"n = 1, 2 and 2 p", {}, {"1", "2", "2"}, "a blank parts a number from the letters"},
        {"1/2 of 5 kg", {}, {"1", "2", "5"}, "a fraction without a name"},
        {"For the 1s wavefunction of hydrogen, what is the probability within r = 0.5 a0?", {"1"}, {"0.5"},
         "the name before its wavefunction"},
        {"What is the most probable radius of a 1s hydrogen electron?", {"1"}, {}, "an atom right after it"},
        {"Hydrogen 2s: what is the energy?", {"2"}, {}, "an atom right before it"},
        {"the energy of He+ 2s", {"2"}, {}, "an element's symbol with its charge"},
        {"the energy of He+ in 2s", {}, {"2"}, "in 2s is a time: the ion stands apart from it"},
        {"a Li2+ 1s energy", {"1"}, {}, "a charge of two"},
        {"What energy has an ion 2s?", {"2"}, {}, "an ion"},
        {"What energy has an ion in 2s?", {}, {"2"}, "in 2s, apart from the ion, is a time"},
        {"helium 3s", {"3"}, {}, "helium"},
        {"the sodium 3s energy", {"3"}, {}, "an element by its name"},
        {"He 5s later", {}, {"5"}, "a symbol without a charge is no atom: he"},
        {"hydrogen gas is then heated for 5s", {}, {"5"}, "an atom far from the name"},
        {"A sample of 1000 radioactive atoms has a half-life of 3 s. Find the number N of undecayed atoms after 5s.",
         {}, {"1000", "3", "5"}, "atoms two words before it: after 5s is a time"},
        {"the atoms decay in 5s", {}, {"5"}, "in 5s, right after a word of atoms that is not beside it"},
        {"the 2s state of He+ and the 3s orbital", {"2", "3"}, {}, "names before their state and orbital"},
        {"hydrogen. After 5s", {}, {"5"}, "a full stop ends the words beside the name"},
        {"An electron, initially in the spin-up state along z, precesses in a field of 1 T. What is the "
         "probability it is spin-up after 2s?",
         {}, {"1", "2"}, "a state of an electron's spin, and no atom: seconds"},
    };
    // The judgement is made for a position, not for a text. In the row of the atom in the 2s state
    // that decays after 2s, the same "2" must end up once among the names and once among the
    // values, so a lookup by spelling could not give the right answer.
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        std::vector<std::string> names, values;
        // The conditional chooses which vector to append to. Both are lvalues of one type, so
        // push_back acts on the vector itself and not on a copy.
        for (std::size_t k = 0; k < tokens.size(); ++k)
            if (tokens[k].kind == TokenKind::Number) (is_name_number(tokens, k) ? names : values).push_back(tokens[k].raw);
        EXPECT_EQ(names, r.names) << r.text << ": " << r.why;
        EXPECT_EQ(values, r.values) << r.text << ": " << r.why;
    }
    const auto words = normalize_and_tokenize("C-14");
    // The function may be asked about any index, so a token of another kind and an index past the
    // end both answer false instead of being conditions the caller has to meet.
    EXPECT_FALSE(is_name_number(words, 0)) << "a word is no number";
    EXPECT_FALSE(is_name_number(words, words.size())) << "past the end";
}

// A reader that looks at many numbers passes what the whole question says of atoms, worked out once; the
// word after the name still makes it an orbital. ("at 3s": no word of time stands before the name.)
TEST(NameNumbers, WhatTheQuestionSaysOfAtomsGivenOnce) {
    // The column gives two answers at once: what the whole text says of atoms, and whether the 3
    // in "3s" is then part of a name. They can share a column because the words right around the 3
    // decide nothing in these rows.
    struct Row {
        const char* text;
        bool atomic_states;  // speaks_of_atomic_states of the text
        const char* why;
    } rows[] = {
        {"a time of 3s", false, "no word of atoms"},
        {"orbitals filled in 3s", true, "orbitals"},
        {"a helium atom in a state at 3s", true, "a state of an atom"},
        {"an electron in a field at 3s", false, "an electron alone"},
        {"a spin state at 3s", false, "a state alone"},
        {"an electron state at 3s", true, "a state of an electron"},
        {"an electron in the spin-up state at 3s", false, "a state of an electron's spin"},
        {"a hydrogen atom whose spin state is then measured at 3s", true, "spin, but an atom too"},
        {"the spin state of an electron in a p orbital, at 3s", true, "spin, but an orbital too"},
        {"an ion in a state at 3s", true, "a word of the tables that starts with a letter no other starts with"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        EXPECT_EQ(speaks_of_atomic_states(tokens), r.atomic_states) << r.text << ": " << r.why;
        const std::size_t three = first_number(tokens);
        // Called without the third argument, the function works out the answer for the whole text
        // itself. It has to agree with the row just as speaks_of_atomic_states does, or a reader
        // that passes the answer and one that does not would treat the same "3s" differently.
        EXPECT_EQ(is_name_number(tokens, three), r.atomic_states) << r.text << ": worked out where needed";
        // An answer that is passed in is taken as given, even where the text says otherwise: "a
        // time of 3s" becomes a name here. A caller must therefore pass the answer for the same
        // tokens and not one left from another question.
        EXPECT_TRUE(is_name_number(tokens, three, true)) << r.text << ": told it speaks of atoms";
        EXPECT_FALSE(is_name_number(tokens, three, false)) << r.text << ": told it does not";
    }
    // The passed answer matters only where the neighbouring words leave the matter open. Here
    // "state" comes right after "3s" and settles it, so false changes nothing.
    const auto state = normalize_and_tokenize("the 3s state");
    EXPECT_TRUE(is_name_number(state, 1, false)) << "the name before its state, whatever the question says";
}

// A unit fits a dimension as it is, and a C written for a temperature reads as degrees Celsius.
TEST(UnitAfterNumber, TheUnitTextAnInputOfADimensionTakes) {
    // Reads at index 0 and dereferences at once, so the text must begin with a number and have a
    // unit that can be read. Texts meant to have no reading do not belong here.
    const auto reading = [](const char* text) { return *read_unit_after_number(normalize_and_tokenize(text), 0); };
    // The dimensions are taken from parsed units and not written out by hand, so the comparisons
    // stay true to the unit table whatever form a Dimension has.
    const Dimension temperature = parse_unit("K")->dim, charge = parse_unit("C")->dim, length = parse_unit("m")->dim;
    // The same reading answers differently for different inputs: "°C" where a temperature is
    // wanted, "C" for a charge and nothing for a length. The reading itself need not settle what
    // the letter means, because that is decided only once the input's dimension is known.
    EXPECT_EQ(unit_text_for(reading("32 C"), temperature), "\u00B0C");
    EXPECT_EQ(unit_text_for(reading("32 C"), charge), "C") << "a coulomb for a charge";
    EXPECT_EQ(unit_text_for(reading("300 K"), temperature), "K");
    EXPECT_EQ(unit_text_for(reading("20 \u00B0C"), temperature), "\u00B0C");
    EXPECT_EQ(unit_text_for(reading("32 C"), length), std::nullopt);
    // "mC" could be a charge, but a prefix rules out the temperature. Taking each text that ends
    // in C for degrees would turn 32 millicoulombs into a temperature.
    EXPECT_EQ(unit_text_for(reading("32 mC"), temperature), std::nullopt) << "only the letter C alone";
}

// percent_tokens gives the number of tokens the per cent sign or words take, with 0 for none, so a
// caller can step over them by adding the result. In "3 %/s" only the sign counts, which gives 1.
// "2 persons" gives 0, since a word that merely begins with "per" does not write a percentage.
TEST(UnitAfterNumber, PercentWrittenAsASignOrInWords) {
    const auto tokens = normalize_and_tokenize("40 % and 8 percent, 5 per cent, 3 %/s, 2 persons, 7");
    std::vector<std::string> percent;
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Number)
            percent.push_back(tokens[k].raw + ":" + std::to_string(percent_tokens(tokens, k)));
    EXPECT_EQ(percent, (std::vector<std::string>{"40:1", "8:1", "5:2", "3:1", "2:0", "7:0"}));
    EXPECT_EQ(percent_tokens(tokens, tokens.size()), 0u) << "past the end";
}

// A word shaped like a unit that no reader reads: a prefix the unit table lacks, a prefix on a unit
// that takes none, a unit the table does not hold, a unit's letters run on. Every unit the program
// reads, and ordinary words, are no such word.
TEST(UnreadUnits, WordsShapedLikeAUnitNoReaderReads) {
    // Such words matter because a number before one would otherwise pass as a bare number: "7 TeV"
    // would become 7. The opposite mistake is as costly, since an ordinary word or an element's
    // symbol taken for a unit would spoil a readable value. That is why close pairs stand here,
    // such as "AU" beside "Au" and "TW" beside "Tm".
    struct Row {
        const char* word;
        bool unread;
        const char* why;
    } rows[] = {
        {"TeV", true, "tera, a prefix the table lacks"},
        {"PeV", true, "peta"},
        {"EeV", true, "exa"},
        {"THz", true, "tera on another unit"},
        {"TW", true, "a capital prefix on a one-letter unit"},
        {"Tm", false, "thulium, an element's symbol"},
        {"Gyr", true, "a year takes no prefix"},
        {"kyr", true, "nor does it take kilo"},
        {"Myr", true, "or mega"},
        {"hPa", true, "hecto"},
        {"\u00C5", true, "the \u00E5ngstr\u00F6m sign"},
        {"\u212B", true, "the \u00E5ngstr\u00F6m sign of its own code point"},
        {"\u00E5ngstr\u00F6m", true, "its name"},
        {"angstroms", true, "its name without marks, plural"},
        {"erg", true, "a unit of another system"},
        {"teraelectronvolts", true, "a prefix name the words lack"},
        {"gigayears", true, "a prefix name on a unit that takes none"},
        {"attoseconds", true, "atto"},
        {"kiloparsecs", true, "a prefix name on a unit the table lacks"},
        {"millibarns", true, "milli on the barn"},
        {"kilogauss", true, "kilo on the gauss"},
        {"fermis", true, "the fermi"},
        {"miles", false, "read by the words' own table as the table's mi"},
        {"feet", false, "a plural of its own, read as ft"},
        {"inches", true, "a unit the table lacks, with a plural of its own"},
        {"calories", false, "read as cal"},
        {"litres", false, "read as L"},
        {"weeks", true, "a time the table lacks"},
        {"months", true, "and another"},
        {"decades", true, "and another"},
        {"u", true, "the atomic mass unit"},
        {"amu", true, "its other name"},
        {"Da", true, "the dalton"},
        {"kpc", true, "the parsec with a prefix"},
        {"Mpc", true, "mega"},
        {"AU", true, "the astronomical unit"},
        {"ly", true, "the light year"},
        {"Au", false, "gold"},
        {"times", false, "an ordinary word after a number"},
        {"electrons", false, "a counted thing"},
        {"kilometres", false, "read by the words' own table"},
        {"megaelectron", false, "one word of a unit in two, looked at with its other"},
        {"TeVV", true, "a unit's letters run on"},
        {"GeVs", true, "a unit with a plural letter"},
        {"tev", true, "tera in small letters"},
        {"gev", true, "a unit the table reads only as GeV"},
        {"ev", true, "eV in small letters"},
        {"KHZ", true, "a unit in capitals"},
        {"kpa", true, "the pascal in small letters"},
        {"aft", false, "a unit of small letters after a prefix is a word's shape"},
        {"grad", false, "and so is this one"},
        {"hbar", false, "hecto on a bar: a word's shape"},
        {"GeV", false, "read by the unit table"},
        {"keV", false, "read by the unit table"},
        {"ms", false, "read by the unit table"},
        {"kiloelectronvolts", false, "read by the words' own table"},
        {"protons", false, "an ordinary word"},
        {"am", false, "atto on a metre has the shape of a word"},
        {"as", false, "and so has atto on a second"},
        {"dm", false, "deci on a metre has a word's shape too"},
        {"Tc", false, "technetium, an element's symbol"},
        {"Es", false, "einsteinium"},
        {"He", false, "helium"},
        {"decagons", false, "deca and letters that name no unit"},
        {"McDonald", false, "mixed case, but no unit's letters"},
        {"NaCl", false, "a compound"},
        {"pi", false, "a constant"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.word);
        // The check below looks at token 0 alone, so a row must hold exactly one word. A unit of
        // two words, or one joined by a sign, would be judged by its first part only.
        ASSERT_EQ(tokens.size(), 1u) << r.word;
        // The function sees a single token and no neighbours. That explains "megaelectron", which
        // must be false by itself: it is half of a unit that can be read, and only a reader that
        // also sees the next word can judge the pair.
        EXPECT_EQ(is_unread_unit_word(tokens[0]), r.unread) << r.word << ": " << r.why;
    }
    // The temporary vector lives until the end of the whole statement, so its token 0 is still
    // there while the function looks at it.
    EXPECT_FALSE(is_unread_unit_word(normalize_and_tokenize("7")[0])) << "a number is no word";
    // Every unit a number reads is no unread unit, whatever its prefix.
    for (const char* unit : {"eV", "meV", "MeV", "GeV", "J", "kJ", "s", "us", "ns", "fs", "m", "nm", "pm", "fm", "km",
                             "K", "T", "mT", "Hz", "kHz", "GHz", "yr", "day", "h", "min", "g", "kg", "mg", "Pa", "kPa",
                             "V", "kV", "W", "MW", "mol", "rad", "deg", "atm", "bar", "mbar", "c"}) {
        // The "1 " puts the unit at index 1 and gives the unit reader a number to start from. Both
        // functions then judge the same token, and they must not both claim it: a unit that can be
        // read and is also reported as unread would make a good value look faulty.
        const auto tokens = normalize_and_tokenize(std::string("1 ") + unit);
        ASSERT_TRUE(read_unit_after_number(tokens, 0)) << unit;
        EXPECT_FALSE(is_unread_unit_word(tokens[1])) << unit;
    }
}

// Digits that raise what stands before them to a power state no value.
TEST(PowerNumbers, ExponentsAndPowersOfBrackets) {
    // A row lists only the numbers taken for powers; other numbers may stand in the text unlisted.
    // In "3 m^2 and 5 kg" the 3 and the 5 are values, and only the 2 after the caret is a power.
    // If it were taken for a stated value, the question would seem to give a number nobody gave.
    struct Row {
        const char* text;
        std::vector<std::string> powers;  // raw texts of the numbers that are powers, in order
        const char* why;
    } rows[] = {
        {"3 m^2 and 5 kg", {"2"}, "after a caret"},
        {"3 m^{2} of ^{14}C", {"2", "14"}, "after a caret and TeX's brace"},
        {"a set {2, 3}", {}, "a brace without a caret"},
        {"E2 = p2c2 + (mc2)2", {"2"}, "a bracket squared, its superscript lost in copying"},
        {"(v/c)2 for 0.5 c", {"2"}, "any bracket"},
        {"(a) 2 kg", {}, "a blank after the bracket: a stated value"},
        {"(1, 2) 3", {}, "a tuple is no bracket symbol"},
        {"2 kg (3 m)", {}, "a number inside brackets"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        std::vector<std::string> powers;
        // Asks about each token, words and brackets included, so the rows also show that tokens of
        // other kinds are not taken for powers.
        for (std::size_t k = 0; k < tokens.size(); ++k)
            if (is_power_number(tokens, k)) powers.push_back(tokens[k].raw);
        EXPECT_EQ(powers, r.powers) << r.text << ": " << r.why;
    }
    // Whether a number is a power depends on the token before it, so index 0 has to be answered
    // before anything looks one place back.
    EXPECT_FALSE(is_power_number(normalize_and_tokenize("2"), 0)) << "the first token follows nothing";
    EXPECT_FALSE(is_power_number(normalize_and_tokenize("^x"), 1)) << "a word is no number";
}

// Where the value that starts at the number at p ends, as the readers read it: its fraction and its unit.
std::size_t after_value(const std::vector<QuestionToken>& tokens, std::size_t p) {
    // The position returned is the first one not taken by the value, which is where the operator
    // and comparison readers start. The unit is looked for after the last token of the number, so
    // for a fraction `last` has to be the denominator. For "2 eV" with the 2 at p, `last` is p,
    // the unit takes 1 token, and the result is p + 2. At the end of the text the result equals
    // the number of tokens, so it cannot be used as an index without a check.
    const std::size_t last = read_fraction(tokens, p) ? p + kFractionTokens : p;
    const auto unit = read_unit_after_number(tokens, last);
    return last + 1 + (unit ? unit->token_count : 0);
}

// The first Number token whose raw text is `raw`.
std::size_t number_written(const std::vector<QuestionToken>& tokens, std::string_view raw) {
    // Used where a row asks about a number other than the first. The text must match as the token
    // holds it, sign and exponent included: "3.00 x 10^8" is found as "3.00e8" and "sin(-0.5)" by
    // "-0.5". When the same text occurs twice the first is taken, so a row that means a later one
    // must write it differently.
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (tokens[k].kind == TokenKind::Number && tokens[k].raw == raw) return k;
    ADD_FAILURE() << "no number " << raw;
    return 0;
}

// Whole numbers over a whole number above zero, written without blanks, are one number; no other text
// with a slash is one.
TEST(Fractions, AWholeNumberOverAWholeNumberIsOneNumber) {
    // Whether the parts touch decides much here: "1/2" is a fraction, while "1 / 2" and "1/ 2" are
    // not. What stands around it counts too, since the same digits are refused after "spin-",
    // after a caret and inside a chain of slashes.
    struct Row {
        const char* text;
        const char* fraction;  // its text at the first number; nullptr: none there
        // Compared for exact equality, so 1/3 has to be the double that 1.0 / 3.0 gives. The bound
        // on the parts serves this: up to 2^53 - 1 = 9007199254740991 each whole number has its
        // own double, while from 2^53 on neighbours begin to share one. Rows without a fraction
        // write 0.0, which is not compared.
        double value;
        const char* why;
    } rows[] = {
        {"j1 = 1/2", "1/2", 0.5, "a half"},
        {"M = -1/2", "-1/2", -0.5, "a sign belongs to the numerator"},
        {"m = \u22123/2", "-3/2", -1.5, "the minus sign U+2212"},
        {"m = +3/2", "+3/2", 1.5, "a plus sign"},
        {"<j1=1/2, m1=1/2; j2=1", "1/2", 0.5, "in a bracket of a coupling"},
        {"3/2 kg", "3/2", 1.5, "a unit after it is its own"},
        {"at 4/5c", "4/5", 0.8, "a unit written against it"},
        {"(3/5)|0>", "3/5", 0.6, "in brackets"},
        {"1/3", "1/3", 1.0 / 3.0, "the double nearest a third"},
        {"0/2", "0/2", 0.0, "zero over a whole number"},
        {"9007199254740991/2", "9007199254740991/2", 9007199254740991.0 / 2.0, "parts below 2^53 read exactly"},
        {"9007199254740992/2", nullptr, 0.0, "a part of 2^53"},
        {"1/99999999999999999999", nullptr, 0.0, "a huge denominator"},
        {"1/0", nullptr, 0.0, "a zero denominator"},
        {"1/1e400", nullptr, 0.0, "a denominator that is no whole number as written"},
        {"1/2.5", nullptr, 0.0, "a decimal denominator"},
        {"1.5/2", nullptr, 0.0, "a decimal numerator"},
        {"1e3/2", nullptr, 0.0, "a numerator with an exponent"},
        {"1//2", nullptr, 0.0, "two slashes"},
        {"1/2/3", nullptr, 0.0, "a chain of slashes"},
        {"1/", nullptr, 0.0, "no denominator"},
        {"1 / 2", nullptr, 0.0, "blanks part the numbers"},
        {"1/ 2", nullptr, 0.0, "a blank before the denominator"},
        {"1/-2", nullptr, 0.0, "a sign after the slash"},
        {"a spin-1/2 particle", nullptr, 0.0, "the digits of a name"},
        {"m^1/2", nullptr, 0.0, "a power"},
        {"V(x) = 1/2mw^2", nullptr, 0.0, "a denominator written against letters that are no unit"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        const auto got = read_fraction(tokens, first_number(tokens));
        if (!r.fraction) {
            EXPECT_FALSE(got) << r.text << ": " << r.why << "; read " << got->text;
            continue;
        }
        ASSERT_TRUE(got) << r.text << ": " << r.why;
        EXPECT_EQ(got->text, r.fraction) << r.text << ": " << r.why;
        EXPECT_EQ(got->value, r.value) << r.text << ": " << r.why;
    }
    // The tokens are 2, slash, 1, slash, 2, so index 2 is the 1. Looking only forward from there
    // finds a perfect "1/2"; the slash before it has to be seen as well.
    const auto chain = normalize_and_tokenize("2/1/2");
    EXPECT_FALSE(read_fraction(chain, 2)) << "the 1/2 inside a chain";
    // Three tokens at indices 0 to 2. Only index 0 starts the fraction, so a loop over all tokens
    // reads it once and does not start again at the slash or the denominator.
    const auto half = normalize_and_tokenize("1/2");
    EXPECT_FALSE(read_fraction(half, 1)) << "a slash is no number";
    EXPECT_FALSE(read_fraction(half, 2)) << "nor is a denominator a numerator";
    EXPECT_FALSE(read_fraction(half, 3)) << "past the end";
    // The tokens are after, 1, slash, 2 and s, so the fraction starts at index 1. The "2s" inside
    // it can be half of "1/2 s" or the name of an orbital, and the third argument tells which to
    // believe, as it does for is_name_number.
    const auto orbital = normalize_and_tokenize("after 1/2s");
    EXPECT_TRUE(read_fraction(orbital, 1, false)) << "told the question speaks of no atom: 1/2 s";
    EXPECT_FALSE(read_fraction(orbital, 1, true)) << "told it does: the 2 names an orbital";
}

// A value followed by an operator and a further operand is the first operand of an expression, which runs
// on over every operator and operand; a sign before a number, an exponent, a range and a unit are none.
TEST(Expressions, AnOperatorAndAnotherOperandAfterAValue) {
    // The rows come in pairs that differ by very little. "2 x 3" is a product, "2 x 10^-10" one
    // number and "2 nm" after "x =" just a value. "600 nm -100 nm" is a difference, "400-700 nm" a
    // range. A slash written against its number, as in "x = 1/", already counts as an expression
    // though nothing follows, while "x = 5 /" with a blank does not.
    struct Row {
        const char* text;
        const char* last;  // the raw text of the expression's last token; nullptr: no expression
        const char* why;
    } rows[] = {
        {"Z = 3-1", "1", "a difference of numbers"},
        {"n = 2+1", "1", "a sum"},
        {"lam = 600 nm - 100 nm", "nm", "a difference of quantities"},
        {"lam = 600 nm \u2212 100 nm.", "nm", "with the minus sign U+2212"},
        {"lam = 600 nm -100 nm", "nm", "a signed number after a value"},
        {"x = 2 * 3", "3", "a product"},
        {"x = 2 \u00D7 3", "3", "the multiplication sign"},
        {"x = 2 to the power 3, y", "3", "a power in words"},
        {"x = 2 to the power of 3 m and", "m", "with 'of', up to the operand's unit"},
        {"x = 2 x 3", "3", "the letter x between numbers"},
        {"x = 2x3 m", "m", "the letter x written against both"},
        {"x = 2^3", "3", "a power of a value"},
        {"x = 1//2", "2", "two slashes"},
        {"x = 1/(2) or", ")", "a bracketed operand"},
        {"x = 1/2/3", "3", "a chain of slashes"},
        {"x = 1 + 1/2 + 3 eV, y = 2", "eV", "every operand with its unit, up to the comma"},
        {"x = 1/0 and", "0", "a zero denominator"},
        {"x = 1/1e400", "1e400", "a huge denominator"},
        {"x = 1/, y", "/", "a slash with nothing to take"},
        {"x = 1/", "/", "a slash at the end"},
        {"x = 2*.", "*", "a product with nothing to take"},
        {"E = 3/2 eV - 1/2 eV", "eV", "fractions as operands"},
        {"E = -13.6 eV", nullptr, "a sign before the number"},
        {"M = -1/2", nullptr, "a sign before a fraction"},
        {"j = 1/2, m = 1/2", nullptr, "a fraction is no expression"},
        {"t = 1e-3 s", nullptr, "an exponent"},
        {"n = 10^-8", nullptr, "a power of ten"},
        {"lam = 2.5\u00D710^-7 m", nullptr, "a power of ten with the multiplication sign"},
        {"lam = 2 x 10^-10 m", nullptr, "a power of ten with the letter x"},
        {"h = 6.6 x 10^-34 J s", nullptr, "the letter x before a power of ten and a unit"},
        {"x = 2 nm", nullptr, "a variable named x"},
        {"I = 3 kg m^2", nullptr, "a unit written as a product"},
        {"n = 1e25 m^-3", nullptr, "a unit with a negative power"},
        {"between 400-700 nm", nullptr, "a range"},
        {"x = 5 -", nullptr, "a minus sign without an operand"},
        {"x = 5 /", nullptr, "a slash after a blank, without an operand"},
        {"x = 5+ and", nullptr, "a plus sign without an operand"},
        {"E = 2 eV, -3 eV", nullptr, "a comma parts two values"},
        {"v = 4 m/s", nullptr, "the slash of a unit"},
        {"6.626e-34 J \u00B7 s", nullptr, "a product of units"},
        {"alpha = 1/sqrt(2), n = 2", ")", "a function after an operator, with its brackets"},
        {"alpha = 1/\u221A2 and", "2", "the root sign after an operator"},
        {"x = 2 pi, y", "pi", "a constant right after a value"},
        {"x = 2\u03C0.", "\u03C0", "the letter pi written against it"},
        {"x = 3 sqrt(2) m", ")", "a function right after a value"},
        {"x = 2*pi/3", "3", "a constant as an operand, and a further operand"},
        {"x = 1 + exp(exp(1)) and", ")", "functions inside functions"},
        {"x = 2 ln 2", "2", "a function without brackets"},
        {"x = 1/sqrt(", "(", "a function with nothing to take"},
        {"x = 2/e^2", "2", "e raised to a power"},
        {"a 140 MeV pi+ meson", nullptr, "the pion is no constant"},
        {"a 5 GeV e- beam", nullptr, "nor is the electron"},
        {"x = 3 e", nullptr, "e alone, raised to nothing"},
        {"x = 3 sec", nullptr, "seconds are no secant"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The operator is looked for after the value's fraction and unit, not right after the
        // number. Without that step the slash in "4 m/s", or the one inside "1/2", would be taken
        // for a division.
        const std::size_t after = after_value(tokens, first_number(tokens));
        EXPECT_EQ(continues_expression(tokens, after), r.last != nullptr) << r.text << ": " << r.why;
        // The result is the index of the last token that belongs, not the one after it. For "Z =
        // 3-1" it is the index of the 1, so a caller that wants to go on reading has to add one.
        const std::size_t end = expression_end(tokens, after);
        if (r.last != nullptr) {
            // With an expression the end has to be a real token, because the next line indexes
            // with it. This matters in rows such as "x = 1/", where the operator is the last token
            // of the text and there is no operand to stop at.
            ASSERT_LT(end, tokens.size()) << r.text;
            EXPECT_EQ(tokens[end].raw, r.last) << r.text << ": " << r.why;
        } else {
            // Without an expression the end is the value's own last token. In "E = -13.6 eV" the
            // tokens are E, =, -13.6 and eV, so `after` is 4 and the end is 3. A caller can thus
            // use the result in both cases without asking first.
            EXPECT_EQ(end, after - 1) << r.text << ": " << r.why;
        }
    }
    EXPECT_FALSE(continues_expression({}, 0)) << "no tokens";
}

// A number after an operator that no value before it takes is an operand too.
TEST(Expressions, AnOperandWithoutTheOneBeforeIt) {
    // Looks the other way from the test above: it starts at the number and asks what stands before
    // it. This catches operands whose first operand is no readable value, as in "j1 = /2", where
    // the 2 alone must not be taken for the value of j1.
    struct Row {
        const char* text;
        const char* number;
        bool operand;
        const char* why;
    } rows[] = {
        {"j1 = /2", "2", true, "a slash before it"},
        {"E = - 13.6 eV", "13.6", true, "a minus sign standing alone"},
        {"3-1", "1", true, "the second operand"},
        {"in m^-3", "3", true, "the power of a unit read on its own"},
        {"between 400-700 nm", "700", false, "the end of a range"},
        {"a B+ 5 GeV", "5", false, "a charge sign ends the name before it"},
        {"E = -13.6 eV", "-13.6", false, "a signed number"},
        {"5 kg", "5", false, "nothing before it"},
        {"x 5 kg", "5", false, "a word before it"},
    };
    for (const auto& r : rows) {
        // The blank after a sign decides what the token is. "- 13.6" leaves the sign as a token of
        // its own and the number is "13.6", an operand; "-13.6" is one token whose sign belongs to
        // it, and nothing stands between it and the "=".
        const auto tokens = normalize_and_tokenize(r.text);
        EXPECT_EQ(follows_operator(tokens, number_written(tokens, r.number)), r.operand) << r.text << ": " << r.why;
    }
    // Index 1 is a word that follows an operator, index 0 the operator itself with nothing before
    // it. Both answer false, so the function can be called for any token without sorting them
    // first.
    const auto words = normalize_and_tokenize("+ x");
    EXPECT_FALSE(follows_operator(words, 1)) << "a word is no number";
    EXPECT_FALSE(follows_operator(words, 0)) << "nothing before the first token";
}

// A number inside a function's argument is an operand too: written right after the function, or inside
// its brackets.
TEST(Expressions, TheArgumentOfAFunction) {
    // Without this check "alpha = sqrt(3)" would give alpha the value 3. The way back from the
    // number to the function may pass several tokens: for "exp(exp(exp(1)))" three opening
    // brackets, for "the square root of 3" the word "of". It must not pass ordinary words, so in
    // "the log of 5 readings" the 5 stays a value.
    struct Row {
        const char* text;
        const char* number;
        bool argument;
        const char* why;
    } rows[] = {
        {"alpha = sqrt(3)", "3", true, "in brackets"},
        {"alpha = sqrt 3", "3", true, "without brackets"},
        {"alpha = \u221A2", "2", true, "the root sign"},
        {"alpha = \u221A\u221A2", "2", true, "two root signs"},
        {"alpha = \u221B(8)", "8", true, "the cube root sign"},
        {"E = exp(exp(exp(1)))", "1", true, "functions inside functions"},
        {"t = ln 2 / lam", "2", true, "a logarithm"},
        {"theta = sin(-0.5)", "-0.5", true, "a signed argument"},
        {"alpha = the square root of 3", "3", true, "a root in words"},
        {"alpha = cube root of 8", "8", true, "a cube root in words"},
        {"alpha = root 2", "2", true, "the root alone"},
        {"alpha = e to the power 2", "2", true, "a power in words"},
        {"alpha = e to the power of 2", "2", true, "with 'of'"},
        {"alpha = \\sqrt{2}", "2", true, "a TeX root"},
        {"alpha = \\frac{1}{2}", "1", false, "a TeX fraction reads as the fraction it writes"},
        {"a laser power of 5 mW", "5", false, "a power that is a quantity"},
        {"the root mean square speed is 500 m/s", "500", false, "a root with words after it"},
        {"the square of 3", "3", false, "a square is no root"},
        {"a mass (3 kg)", "3", false, "a bracket after a word that is no function"},
        {"the log of 5 readings", "5", false, "a word between the function and the number"},
        {"(3) kg", "3", false, "a bracket at the start"},
        {"5 kg", "5", false, "nothing before it"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        EXPECT_EQ(follows_function(tokens, number_written(tokens, r.number)), r.argument) << r.text << ": " << r.why;
    }
    // The two tokens are a function and a word, so index 1 is a token of the wrong kind in the
    // right place, and index 2 is past the end.
    const auto words = normalize_and_tokenize("sqrt x");
    EXPECT_FALSE(follows_function(words, 1)) << "a word is no number";
    EXPECT_FALSE(follows_function(words, 2)) << "past the end";
}

// A value may start with its function past an article, a root's degree and a TeX backslash.
TEST(Expressions, WhereAFunctionStarts) {
    // The index returned is that of the function or constant, not of the word the phrase starts
    // with. In "the square root of 3" the search starts at 0, steps over "the" and "square", and
    // returns 2, the index of "root". That index is what is_function_token and
    // function_expression_end work from.
    struct Row {
        const char* text;
        const char* start;  // the raw text of the function or constant; nullptr: none
        const char* why;
    } rows[] = {
        {"sqrt(2)", "sqrt", "a function at once"},
        {"the square root of 3", "root", "an article and a degree"},
        {"cube root of 8", "root", "a degree"},
        {"\\sqrt{2}", "sqrt", "a TeX command"},
        {"\\pi", "pi", "a TeX constant"},
        {"e to the power 2", "e", "e raised in words"},
        {"the mass", nullptr, "an article before a word"},
        {"square of 2", nullptr, "a square is no root"},
        {"\\alpha", nullptr, "a TeX letter"},
        {"\\ sqrt 2", "sqrt", "TeX's blank before the word"},
        {"e to the max", nullptr, "no power"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        const auto start = function_start(tokens, 0);
        // Compares presence first and stops the test when it is wrong, so the `if` below is
        // entered exactly for the rows that name a start, and r.start is not nullptr inside it.
        ASSERT_EQ(start.has_value(), r.start != nullptr) << r.text << ": " << r.why;
        if (start) {
            EXPECT_EQ(tokens[*start].raw, r.start) << r.text << ": " << r.why;
        }
    }
    // After the article is stepped over the position equals the number of tokens. The search has
    // to notice this before it looks for a function there, and the empty text asks for the same
    // check at index 0.
    EXPECT_FALSE(function_start(normalize_and_tokenize("the"), 0).has_value()) << "an article alone";
    EXPECT_FALSE(function_start(normalize_and_tokenize(""), 0).has_value()) << "nothing";
}

// An expression that a function or a constant starts reaches to its last operand, brackets and all.
TEST(Expressions, WhatAFunctionStarts) {
    // The expression is followed from its function onward, past nested brackets and further
    // operands, to the index of its last token. In "sqrt 3 + 1, n" that is the 1, since the comma
    // ends it. Where the argument cannot be read the end stays at the last token that clearly
    // belongs: the "(" in "sqrt(" and the function itself in "sqrt of 2".
    struct Row {
        const char* text;
        const char* last;  // the raw text of the expression's last token
        const char* why;
    } rows[] = {
        {"sqrt(3), n = 2", ")", "a function and its bracketed argument"},
        {"sqrt 3 + 1, n", "1", "an argument without brackets, and an operand after it"},
        {"\u221A\u221A2 and", "2", "root signs"},
        {"exp(exp(exp(1))) more", ")", "every closing bracket"},
        {"pi/2 rad", "rad", "a constant, an operator and an operand with its unit"},
        {"e^2 is", "2", "e raised to a power"},
        {"sqrt(", "(", "an opened bracket and nothing in it"},
        {"\u221A", "\u221A", "a root sign alone"},
        {"sqrt of 2", "sqrt", "a word after the function takes nothing"},
        {"root of 2 and", "2", "a root takes its argument after 'of'"},
        {"frac{1}{2} and", "}", "TeX braces close the argument"},
        {"e to the power 2 m and", "m", "e raised in words"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // Checks the precondition of the call below: token 0 has to be a function or a constant.
        // If it were neither, the result would be 0 and the row would be compared with the wrong
        // token.
        ASSERT_TRUE(is_function_token(tokens, 0) || is_constant_token(tokens, 0)) << r.text;
        const std::size_t end = function_expression_end(tokens, 0);
        ASSERT_LT(end, tokens.size()) << r.text;
        EXPECT_EQ(tokens[end].raw, r.last) << r.text << ": " << r.why;
    }
    const auto plain = normalize_and_tokenize("x 3 sqrt(2)");
    // The answer 0 means that no such expression starts at the given index. A root sign alone at
    // index 0 also ends at 0, so the number by itself does not tell the two cases apart; that
    // takes is_function_token or is_constant_token.
    EXPECT_EQ(function_expression_end(plain, 1), 0u) << "a number starts no function's expression";
    EXPECT_EQ(function_expression_end(plain, 0), 0u) << "nor does a word at the start";
    EXPECT_FALSE(is_function_token(plain, plain.size())) << "past the end";
    EXPECT_FALSE(is_constant_token(plain, plain.size())) << "past the end";
}

// A number as it is written, read once for every reader: where it ends, whether it is an expression, a
// unit no reader reads after it, a word that writes it as what has gone.
TEST(WrittenValues, WhatANumberWritesOfItself) {
    // One call gathers what the earlier tests check piece by piece, so that readers agree on where
    // a value ends. The same text may stand in two rows with different numbers: in "5 eV plus or
    // minus 0.1 eV" the 5 is a plain value, while the 0.1 counts as an operand.
    struct Row {
        const char* text;
        const char* number;  // the raw text of the value's number
        // The last token of the value and of what is read with it, itself included. For "Z = 3-1"
        // it is the 1, as the whole expression belongs. For "sqrt(3)" it is the 3 itself, since
        // the closing bracket belongs to the function around the value. A unit that no reader
        // reads is included as well, so "7 TeV" ends at "TeV".
        const char* end;     // the raw text of its last token
        // True for an operand in any place: the first, as in "3-1", a later one, as in "minus 1
        // m/s" after a name, or a function's argument. In each case the number alone is not the
        // value the question means.
        bool expression;
        // The unit's text as written, with both words where it has two and with TeX's backslash
        // where that touches the letters; empty when there is none. What follows counts too: in "v
        // 0.5 u 0.3" the u has a value of its own, so it is a symbol and not the atomic mass unit.
        const char* unread_unit;
        // The word itself and not just a yes or no; empty when none applies. It turns the meaning
        // round: "75% decayed" leaves 25 % over. That is why words such as "remains", a comma or a
        // new clause have to end the search before it reaches a word that belongs to something
        // else.
        const char* gone;
        const char* why;
    } rows[] = {
        {"E = 2 eV, V0 = 3 eV", "2", "eV", false, "", "", "a number and its unit"},
        {"j = 3/2, m", "3", "2", false, "", "", "a fraction"},
        {"eta = 40 %.", "40", "%", false, "", "", "a per cent sign"},
        {"eta = 40 per cent.", "40", "cent", false, "", "", "per cent in words"},
        {"r = 3 %/s", "3", "%", false, "", "", "the per cent sign takes its one token"},
        {"Z = 3-1, n", "3", "1", true, "", "", "an operand"},
        {"alpha = 1/sqrt(2), n", "1", ")", true, "", "", "an operand of a function"},
        {"alpha = sqrt(3), n", "3", "3", true, "", "", "the argument of a function"},
        {"alpha = 2 pi", "2", "pi", true, "", "", "a value times a constant"},
        {"at the speed of light minus 1 m/s", "1", "s", true, "", "", "an operand after 'minus' in words"},
        {"5 eV plus or minus 0.1 eV", "0.1", "eV", true, "", "", "an uncertainty after 'plus or minus'"},
        {"5 eV plus or minus 0.1 eV", "5", "eV", false, "", "", "the value before it"},
        {"3e8 m/s minus 100 m/s", "3e8", "s", true, "", "", "the first operand of 'minus' in words"},
        {"0.5 c plus 0.3 c, so", "0.5", "c", true, "", "", "the first operand of 'plus' in words"},
        {"E1 = 7 TeV, m2", "7", "TeV", false, "TeV", "", "a unit no reader reads"},
        {"a 7TeV beam", "7", "TeV", false, "TeV", "", "written against the number"},
        {"E1 = 7e3 GeV", "7e3", "GeV", false, "", "", "a unit the table reads"},
        {"7 protons", "7", "7", false, "", "", "an ordinary word"},
        {"of mass 2 u and", "2", "u", false, "u", "", "the atomic mass unit, which the table lacks"},
        {"remaining after 1 week", "1", "week", false, "week", "", "a week"},
        {"v 0.5 u 0.3", "0.5", "0.5", false, "", "", "a word a value is written for is a symbol, not a unit"},
        {"E1 = 7 teraelectron volts, m2", "7", "volts", false, "teraelectron volts", "", "a unit no reader reads in two words"},
        {"a star 5 light years away", "5", "years", false, "light years", "", "the light year in two words"},
        {"a galaxy 3 kiloparsecs away", "3", "kiloparsecs", false, "kiloparsecs", "", "a prefix name on a foreign unit"},
        {"a wavelength 22 \\AA (given", "22", "AA", false, "\\AA", "", "TeX's \u00E5ngstr\u00F6m"},
        {"a wavelength 22 \\ AA", "22", "AA", false, "AA", "", "TeX's blank before the letters, which stay as written"},
        {"E1 = 3 megaelectron volts, m2", "3", "volts", false, "", "", "a prefixed electron volt the words read"},
        {"3 times the speed", "3", "3", false, "", "", "an ordinary word after the number"},
        {"fraction = 75% decayed", "75", "%", false, "", "decayed", "what has decayed"},
        {"75 % decayed 25 % remains", "25", "%", false, "", "", "the 25 % that remains"},
        {"75 % decayed 25 % remains", "75", "%", false, "", "decayed", "the 75 % that decayed"},
        {"in which 10% of C-14 originally present have decayed.", "10", "%", false, "", "decayed",
         "past a name's digits, within eight words"},
        {"75% of its activity has been lost", "75", "%", false, "", "lost", "lost"},
        {"0.3 of the fuel is used up", "0.3", "0.3", false, "", "used", "used"},
        {"the fraction that has decayed is 0.75", "0.75", "0.75", false, "", "decayed", "the words before 'is'"},
        {"fraction decayed = 0.75", "0.75", "0.75", false, "", "decayed", "the words before '='"},
        {"remaining fraction = 0.75", "0.75", "0.75", false, "", "", "the words before say it remains"},
        {"80% of the nuclei remain undecayed", "80", "%", false, "", "", "a word of what remains comes first"},
        {"0.25 remains after the rest decayed", "0.25", "0.25", false, "", "", "what remains, then another clause"},
        {"0.25, and the rest decayed", "0.25", "0.25", false, "", "", "a comma ends the words after it"},
        {"0.25 when the sample decayed", "0.25", "0.25", false, "", "", "a clause of its own"},
        {"the sample decayed to 0.25", "0.25", "0.25", false, "", "", "'to' names no phrase the value completes"},
        {"75 % gone after 3 h", "75", "%", false, "", "gone", "gone"},
        {"how long for 75% of the initial number to decay?", "75", "%", false, "", "decay", "the verb after 'to'"},
        {"until 75 % of the sample decays", "75", "%", false, "", "decays", "the verb's present"},
        {"75% has disappeared", "75", "%", false, "", "disappeared", "disappeared"},
        {"25% remains, the decay constant is 2/s", "25", "%", false, "", "", "a mark ends the words"},
        {"25% of the decay products", "25", "%", false, "", "", "the noun"},
        {"25% remains to decay", "25", "%", false, "", "", "a word of what remains comes first"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        const WrittenValue w = read_written_value(tokens, number_written(tokens, r.number));
        // The end is used as an index on the next line, so it must be a token of the text even
        // when the value is the last thing written.
        ASSERT_LT(w.end, tokens.size()) << r.text;
        EXPECT_EQ(tokens[w.end].raw, r.end) << r.text << ": " << r.why;
        EXPECT_EQ(w.expression, r.expression) << r.text << ": " << r.why;
        EXPECT_EQ(w.unread_unit, r.unread_unit) << r.text << ": " << r.why;
        // Takes the whole written value and not just the number's index, because the search runs
        // in both directions: forward from where the value ends, as in "75 % gone", and back from
        // where it begins, as in "fraction decayed = 0.75".
        EXPECT_EQ(gone_word(tokens, w), r.gone) << r.text << ": " << r.why;
    }
    // The tokens are n, =, 3, slash, 2 and kg at indices 0 to 5. So the number is at 2, its
    // denominator at 4, and the position after the unit is 6, which is also the number of tokens
    // and therefore no index to read from.
    const auto half = normalize_and_tokenize("n = 3/2 kg");
    const WrittenValue w = read_written_value(half, 2);
    EXPECT_EQ(w.number_value(half), 1.5) << "a fraction's value";
    EXPECT_EQ(w.last, 4u) << "its denominator";
    EXPECT_EQ(w.after, 6u) << "the token after its unit";
    EXPECT_FALSE(w.plain()) << "a unit of mass";
}

// Two numbers joined by a comma with no blank, which no group of three digits makes one number ("1,5",
// "0,25"), are most likely a decimal comma: neither is a value (1 or 5 would be many times off). Beside
// them, over the same digits: a comma with a blank separates two values, three or more joined are a list,
// a pair inside braces is a vector, and a value elsewhere in the question is read as ever.
TEST(WrittenValues, ADecimalCommaMakesNeitherNumberAValue) {
    // The expression flag of every Number token, in order.
    const auto expressions = [](const std::string& text) {
        // Gives one flag for each Number token, so the length of the result is checked along with
        // the flags. If the tokenizer joined "1,5" into a single number, the result would be one
        // flag instead of two and the comparison would fail.
        const auto tokens = normalize_and_tokenize(text);
        std::vector<bool> out;
        for (std::size_t k = 0; k < tokens.size(); ++k)
            if (tokens[k].kind == TokenKind::Number) out.push_back(read_written_value(tokens, k).expression);
        return out;
    };
    using Flags = std::vector<bool>;
    // Five whole parts and four decimal parts make 20 pairs, each tried in the eight settings
    // below. None of the decimal parts has three digits, because a comma before three digits
    // groups thousands, as in "3,000 years", and makes one number. "0001" has four and so stays on
    // this side of the rule.
    for (const char* whole : {"0", "1", "2", "12", "250"})
        for (const char* part : {"5", "25", "75", "0001"}) {
            const std::string pair = std::string(whole) + "," + part;
            SCOPED_TRACE(pair);
            EXPECT_EQ(expressions("E = " + pair + " eV"), (Flags{true, true})) << "a decimal comma";
            // The value in front keeps its flag false: the doubt about the pair must not spread to
            // a value that only stands in the same question.
            EXPECT_EQ(expressions("x = 3 m, E = " + pair + " eV"), (Flags{false, true, true})) << "after a value";
            EXPECT_EQ(expressions("E = " + pair), (Flags{true, true})) << "without a unit";
            EXPECT_EQ(expressions("E = " + std::string(whole) + ", " + part + " eV"), (Flags{false, false}))
                << "a blank after the comma";
            EXPECT_EQ(expressions("E = " + std::string(whole) + " ," + part + " eV"), (Flags{false, false}))
                << "a blank before the comma";
            // A third joined number turns the same characters into a list, so the pair cannot be
            // judged by itself; the reader has to see whether another comma and number follow. The
            // next line puts a number in front as well, as in "4,1,5,3", so the pair is inside the
            // list and the look has to go both ways.
            EXPECT_EQ(expressions("E = " + pair + ",3 eV"), (Flags{false, false, false})) << "a list of three";
            EXPECT_EQ(expressions("4," + pair + ",3"), (Flags{false, false, false, false})) << "a list of four";
            // Same characters, but the braces around them say what the comma is for, so {1,5} is
            // two components and both numbers count.
            EXPECT_EQ(expressions("v = {" + pair + "} m/s"), (Flags{false, false})) << "a vector in braces";
        }
}

// A sign written as a word before a number is its sign where nothing before the word is an operand it
// could take; after a value or a name the word is an operator and the number an operand.
// A value its clause says remains, by a word after it or a verb of remaining right before it; a mark, a
// word of what has gone or another clause comes between first.
TEST(WrittenValues, AValueWrittenAsWhatRemains) {
    // A yes means the value is the share still there, a no only that the text does not say so. It
    // is not the opposite of gone_word: for "30 % of the sample" nothing is said either way.
    // Distance counts as well, for in "30 % a b c d e f g h remains" eight words stand between and
    // the ninth is no longer looked at.
    struct Row {
        const char* text;
        const char* number;
        bool remains;
        const char* why;
    } rows[] = {
        {"30 % of the sample remains", "30", true, "the verb at the end of the clause"},
        {"0.4 of the nuclei survive", "0.4", true, "survive"},
        {"only 12% is left", "12", true, "left"},
        {"the bone retains 0.3 of its carbon", "0.3", true, "a verb of remaining right before it"},
        {"a sample retained 25 % of it", "25", true, "the past"},
        {"30 %, and the rest remains", "30", false, "a mark ends the clause"},
        {"30 % of the sample decayed and the rest remains", "30", false, "a word of what has gone comes first"},
        {"30 % when the sample remains", "30", false, "another clause"},
        {"30 % of the sample", "30", false, "nothing says it remains"},
        {"remaining after 30 % of", "30", false, "a word of remaining not right before the value"},
        {"30 % a b c d e f g h remains", "30", false, "too far after it"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The written value is read first because the search starts at its edges: a word after it
        // is looked for behind the unit or per cent sign, and a verb such as "retains" has to
        // stand right before the number.
        const WrittenValue w = read_written_value(tokens, number_written(tokens, r.number));
        EXPECT_EQ(written_as_remaining(tokens, w), r.remains) << r.text << ": " << r.why;
    }
    // A long run of words: the walk ends within its bound.
    std::string run = "10 %";
    // Puts 3000 plain words between the value and "remains", with no mark or new clause to end the
    // search early. Only the limit on distance can give the false expected below, whatever the
    // length of the question.
    for (int k = 0; k < 3000; ++k) run += " word";
    const auto tokens = normalize_and_tokenize(run + " remains");
    EXPECT_FALSE(written_as_remaining(tokens, read_written_value(tokens, 0)));
}

// Each row checks three things together: the value, the text to show for it and whether the number
// is an operand. "m2 = minus 1/2" gives -0.5 and "-1/2" and is a plain value. After "the speed of
// light" the same word is an operator, so the 1 stays positive and is marked as an operand
// instead. Doing both at once would count the minus twice.
TEST(WrittenValues, ASignWrittenAsAWord) {
    struct Row {
        const char* text;
        // The token keeps what was written, so the number is looked up as "1" even where the value
        // expected is -0.5. The sign from the word is held by the written value and not by the
        // token, so code that takes the number from the token alone would lose it.
        const char* number;  // the raw text of the value's number
        double value;
        const char* written;  // number_text
        bool expression;
        const char* why;
    } rows[] = {
        {"m2 = minus 1/2, J", "1", -0.5, "-1/2", false, "after '='"},
        {"m2 = negative 1/2, J", "1", -0.5, "-1/2", false, "negative"},
        {"at minus 100 degrees Celsius", "100", -100.0, "-100", false, "after a small word"},
        {"Minus 40 K is cold", "40", -40.0, "-40", false, "at the start"},
        {"a negative 2 V bias", "2", -2.0, "-2", false, "negative after a word that names nothing"},
        {"m = plus 1/2", "1", 0.5, "1/2", false, "plus as a sign"},
        {"m = positive 3", "3", 3.0, "3", false, "positive"},
        {"E = (minus 3 eV)", "3", -3.0, "-3", false, "after a bracket"},
        {"the speed of light minus 1 m/s", "1", 1.0, "1", true, "after a name: an operand"},
        {"3e8 m/s minus 100 m/s", "100", 100.0, "100", true, "after a value: an operand"},
        {"5 eV plus or minus 0.1 eV", "0.1", 0.1, "0.1", true, "an uncertainty"},
        {"m2 = minus -1/2", "-1", -0.5, "-1/2", true, "a signed number after the word: an operand"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        const WrittenValue w = read_written_value(tokens, number_written(tokens, r.number));
        // Equality is exact here. The halves and whole numbers have exact doubles, and 0.1 is the
        // same double on both sides, so a sign or a fraction applied in the reading adds no
        // rounding of its own.
        EXPECT_EQ(w.number_value(tokens), r.value) << r.text << ": " << r.why;
        EXPECT_EQ(w.number_text(tokens), r.written) << r.text << ": " << r.why;
        EXPECT_EQ(w.expression, r.expression) << r.text << ": " << r.why;
    }
    // The tokens are at, minus, 100, degrees and Celsius, so the number is at index 2. The sign
    // before it must not keep the two words after it from being read as its unit.
    const auto celsius = normalize_and_tokenize("at minus 100 degrees Celsius");
    const WrittenValue w = read_written_value(celsius, 2);
    ASSERT_TRUE(w.unit);
    EXPECT_EQ(w.unit->text, "\u00B0C") << "the unit after the number is still read";
}

// A value written for a constant of nature, by its name or symbol before or after it, is the constant's:
// only where the value agrees with the constant, so a symbol that also names a quantity keeps its value.
TEST(WrittenValues, AValueForAConstantOfNature) {
    // A name alone is not enough, nor is a matching value. 3.00e8 m/s is within 0.07 % of the
    // speed of light and counts as it, while 2.4e8 m/s is 20 % below and keeps its own meaning
    // even after "c =". On the other side, "the speed is 3e8 m/s" has the right value but no name
    // of the constant. Units are allowed for: Planck's constant is also recognised as 4.14e-15 eV
    // s.
    struct Row {
        const char* text;
        const char* number;    // the raw text of the value's number
        const char* constant;  // the constant's name, empty for none
        const char* why;
    } rows[] = {
        {"The speed of light is 3.00 x 10^8 m/s.", "3.00e8", "the speed of light", "named before, with 'is'"},
        {"the speed of light is about 3e5 km/s", "3e5", "the speed of light", "in another unit, after 'about'"},
        {"Take c = 3e8 m/s.", "3e8", "the speed of light", "by its symbol"},
        {"use 3 x 10^8 m/s for the speed of light", "3e8", "the speed of light", "named after it"},
        {"taking 3e8 m/s as c", "3e8", "the speed of light", "its symbol after 'as'"},
        {"Using h = 6.63 x 10^-34 J s, find", "6.63e-34", "Planck's constant", "Planck's constant by its symbol"},
        {"Planck's constant has the value 4.14e-15 eV s", "4.14e-15", "Planck's constant", "in eV s"},
        {"hbar = 1.055e-34 J s", "1.055e-34", "the reduced Planck constant", "the reduced constant"},
        {"k_B = 1.38e-23 J/K", "1.38e-23", "Boltzmann's constant", "Boltzmann's constant"},
        {"the elementary charge is 1.6e-19 C", "1.6e-19", "the elementary charge", "the charge"},
        {"a particle moves at 2.4e8 m/s", "2.4e8", "", "a speed is no constant"},
        {"c = 2.4e8 m/s", "2.4e8", "", "a value that is not the constant's"},
        {"h = 2 m", "2", "", "a height named h"},
        {"g = 9.8 m/s^2", "9.8", "", "the acceleration of gravity"},
        {"the speed is 3e8 m/s", "3e8", "", "a speed named by no constant's words"},
        {"moves at 0.999 c", "0.999", "", "c as a unit after the value"},
        {"the speed of light 3e8 m/s", "3e8", "", "no word links the name to the value"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        const WrittenValue w = read_written_value(tokens, number_written(tokens, r.number));
        EXPECT_EQ(w.constant, r.constant) << r.text << ": " << r.why;
    }
}

// What the words after a value compare it with: an energy level, a reference it is measured from, a
// number, or a thing the phrase names by its last word.
TEST(Comparisons, WhatTheWordsAfterAValueCompareItWith) {
    // The three flags say what kind of thing the value is measured from, and in these rows no more
    // than one of them is set. With none set the comparison still stands, as in "2 eV above the
    // work function", where the head alone says what is meant, or in "2 eV above", where nothing
    // is named.
    struct Row {
        const char* text;
        bool compared;
        bool level;
        bool reference;
        bool number;
        // The last word of the phrase in small letters, up to a word that ends it. "The top of a 3
        // eV barrier" gives "top", since "of" ends the phrase, and "the conduction band edge"
        // gives "edge". A symbol is written out, so µ becomes "mu". It is empty when a number
        // follows or nothing is named.
        const char* head;
        const char* why;
    } rows[] = {
        {"0.1 eV above the chemical potential at 300 K", true, true, false, false, "potential", "the chemical potential"},
        {"0.25 eV above the Fermi energy.", true, true, false, false, "energy", "the Fermi energy"},
        {"0.25 eV above the Fermi energy level (E - EF = 0.25 eV)", true, true, false, false, "level", "a level"},
        {"1 eV below the top of a 3 eV barrier", true, true, false, false, "top", "the barrier's top"},
        {"2 eV higher than the barrier height", true, true, false, false, "height", "the barrier's height"},
        {"10.2 eV above the ground-state energy", true, true, false, false, "energy", "the ground state"},
        {"0.01 eV greater than \u00B5", true, true, false, false, "mu", "the chemical potential by its symbol"},
        {"0.1 eV above EF", true, true, false, false, "ef", "the Fermi energy by its symbol"},
        {"60 degrees above the incident direction.", true, false, true, false, "direction", "a direction"},
        {"30 degrees above the direction of motion", true, false, true, false, "direction", "up to the stop word"},
        {"100 V above ground.", true, false, true, false, "ground", "the ground"},
        {"3 eV less than 4 eV", true, false, false, true, "", "a number"},
        {"2 eV above the work function", true, false, false, false, "function", "a thing named by its last word"},
        {"7 more than the last", true, false, false, false, "last", "a thing of no level"},
        {"2 eV above", true, false, false, false, "", "nothing named"},
        {"2 eV lower than its", true, false, false, false, "", "stop words only"},
        {"7 more", false, false, false, false, "", "more without than"},
        {"7 more energy than", false, false, false, false, "", "than not right after the word"},
        {"5 eV and above", false, false, false, false, "", "a word between"},
        {"0.2 eV above the conduction band edge", true, true, false, false, "edge", "a band's edge"},
        {"0.3 eV below the valence band maximum.", true, true, false, false, "maximum", "a band's maximum"},
        {"1.1 eV above the gap", true, true, false, false, "gap", "a gap"},
        {"2 eV above threshold", true, true, false, false, "threshold", "a threshold"},
        {"4 eV below the vacuum level", true, true, false, false, "level", "the vacuum level"},
        {"0.5 eV above the minimum", true, true, false, false, "minimum", "a minimum"},
        {"1 eV above the bottom of the well", true, true, false, false, "bottom", "the bottom of a well"},
        {"2000 V below ground", true, false, true, false, "ground", "the ground stays a reference"},
        {"30 degrees above the x axis", true, false, true, false, "axis", "and so does an axis"},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // The comparing word has to come directly after the value, so the position is taken behind
        // the unit. "5 eV and above" has a word between and gives nothing; for "7 more than the
        // last" there is no unit and the position is simply the next token.
        const auto got = read_comparison(tokens, after_value(tokens, first_number(tokens)));
        ASSERT_EQ(got.has_value(), r.compared) << r.text << ": " << r.why;
        if (!got) continue;
        EXPECT_EQ(got->level, r.level) << r.text << ": " << r.why;
        EXPECT_EQ(got->reference, r.reference) << r.text << ": " << r.why;
        EXPECT_EQ(got->number, r.number) << r.text << ": " << r.why;
        EXPECT_EQ(got->head, r.head) << r.text << ": " << r.why;
    }
    // One token, so index 1 is past the end. This happens in use whenever a value closes the
    // question, since the position after it is then the number of tokens.
    EXPECT_FALSE(read_comparison(normalize_and_tokenize("above"), 1)) << "past the end";
}

// The bracket notations of coupled angular momenta: the numbers of a whole one in the order j1, m1, j2,
// m2, J, M as they are written; a broken one is found with its marks; a bracket without them opens none.
TEST(Notations, ReadWholeOrMarkedBroken) {
    // Three outcomes have to be kept apart: a whole notation, a broken one and none. Numbers with
    // the marks of a notation but the wrong count are reported as broken, so "(2 1 1; 0 0" is not
    // quietly read as loose numbers. Symbols in the same shape give none, as ordinary brackets may
    // hold words and a semicolon too.
    struct Row {
        const char* text;
        std::vector<std::string> notations;  // each as notation_text writes it, "!" before a broken one
        // A 3j symbol is written by rows but its values are kept in pairs, so the order changes.
        // In "(2 1 1; 0 0 0)" the written places 0 to 5 are taken as 0, 3, 1, 4, 2, 5, which gives
        // 2 0 1 0 1 0. In a bra-ket the pairs already stand in order, and only the conjugate has
        // its J and M moved from the front to the end.
        std::vector<std::string> values;     // the raw numbers of the first whole one, in input order
        const char* why;
    } rows[] = {
        {"Compute the Wigner 3j symbol (2 1 1; 0 0 0)", {"(2 1 1; 0 0 0)"}, {"2", "0", "1", "0", "1", "0"},
         "the rows j1 j2 J and m1 m2 M"},
        {"(1/2, 1/2, 1; 1/2, -1/2, 0)", {"(1/2, 1/2, 1; 1/2, -1/2, 0)"}, {"1", "1", "1", "-1", "1", "0"},
         "fractions and commas; each value by its numerator's token"},
        {"\u27E81 1; 1 \u22121|0 0\u27E9", {"\u27E81 1; 1 -1|0 0\u27E9"}, {"1", "1", "1", "-1", "0", "0"},
         "a bra-ket: the pairs, then J and M"},
        {"<1 1 1 -1|0 0>", {"<1 1 1 -1|0 0>"}, {"1", "1", "1", "-1", "0", "0"}, "angle signs, the ';' left out"},
        {"\u27E80 0|1 1; 1 -1\u27E9", {"\u27E80 0|1 1; 1 -1\u27E9"}, {"1", "1", "1", "-1", "0", "0"},
         "the conjugate: J and M in the bra"},
        {"\\langle 1/2 1/2; 1/2 -1/2 | 1 0 \\rangle", {"\\langle 1/2 1/2; 1/2 -1/2 | 1 0 \\rangle"},
         {"1", "1", "1", "-1", "1", "0"}, "TeX's angle brackets"},
        {"(2 1 1; 0 0", {"!(2 1 1; 0 0"}, {}, "a 3j symbol cut short"},
        {"\u27E81 1; 1 \u22121|", {"!\u27E81 1; 1 -1|"}, {}, "a bra without its ket"},
        {"(2 1 1; 0 0 0 0)", {"!(2 1 1; 0 0 0 0)"}, {}, "a row too long"},
        {"<1 1; 1 -1|1 1; 0 0>", {"!<1 1; 1 -1|1 1; 0 0>"}, {}, "pairs on both sides"},
        {"(2 1; 1 0 0 0)", {"!(2 1; 1 0 0 0)"}, {}, "the ';' in the wrong place"},
        {"(2 1 1;; 0 0 0)", {"!(2 1 1;; 0 0 0)"}, {}, "a ';' twice"},
        {"(2 eV) at (3 K)", {}, {}, "brackets of quantities open none"},
        {"x < 5; y = 2", {}, {}, "a less-than sign with a ';' after its number is no bra"},
        {"E < 5 eV", {}, {}, "nor with a unit"},
        {"(5; 6)", {}, {}, "one number before the ';' is no row"},
        {"What is <0|X|1> and \u27E80|1\u27E9?", {}, {}, "the bra-kets of qubit states hold no pair"},
        {"(2 1 1) and (0 0 0)", {}, {}, "rows apart are no 3j symbol"},
        {"<j1=1/2, m1=1/2; j2=1, m2=0 | J=3/2, M=1/2>", {}, {}, "assignments inside a bra-ket are read one by one"},
        // Written with symbols, a notation is whole or none.
        {"Find \u27E8j\u2081 m\u2081; j\u2082 m\u2082 | J M\u27E9 for j\u2081 = 1",
         {"\u27E8j\u2081 m\u2081; j\u2082 m\u2082 | J M\u27E9"},
         {"j\u2081", "m\u2081", "j\u2082", "m\u2082", "J", "M"}, "a bra-ket of symbols, subscripts as typed"},
        {"Find (j1 j2 J; m1 m2 M).", {"(j1 j2 J; m1 m2 M)"}, {"j1", "m1", "j2", "m2", "J", "M"},
         "a 3j symbol of symbols, in the order of its meaning"},
        {"(see eq 3; page 4)", {}, {}, "words and numbers in brackets make no notation"},
        {"(j1 j2 J; m1 m2)", {}, {}, "a row of symbols too short is no notation, not a broken one"},
        {"(energy mass time; speed length force)", {}, {}, "long words are no symbols"},
        {"\u27E8a b; c d|", {}, {}, "a bra of symbols without its ket"},
    };
    for (const Row& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        const std::vector<WrittenNotation> found = read_notations(tokens, false);
        std::vector<std::string> texts;
        for (const WrittenNotation& n : found) {
            // Marks a broken notation with "!" so that one list of texts holds both the notations
            // found and their state. A row fails if a broken one is taken for whole, even when its
            // text is right.
            std::string text = n.whole ? "" : "!";
            texts.push_back(text + notation_text(tokens, n));
        }
        EXPECT_EQ(texts, r.notations) << r.text << ": " << r.why;
        std::vector<std::string> values;
        // The values are token indices, not numbers, so they are turned back into text here. A
        // fraction is represented by its numerator's token, which is why 1/2 appears as "1" in the
        // rows.
        if (!found.empty() && found.front().whole)
            for (std::size_t v : found.front().values) values.push_back(tokens[v].raw);
        EXPECT_EQ(values, r.values) << r.text << ": " << r.why;
    }
}

// A capability's notation as its model writes it: the symbol each value goes to, in the order of the
// notation's meaning, from a text that is one whole notation of symbols.
TEST(Notations, ShapesAModelWrites) {
    // Here the notation is a pattern and not a set of values: it says which symbol each place
    // stands for. So it has to fill the text completely, and numbers are refused because a number
    // names no input.
    struct Row {
        const char* text;
        std::optional<NotationKind> kind;  // none: no shape
        // Filled in the order j1, m1, j2, m2, J, M whatever the way of writing. The 3j row "(a b
        // c; d e f)" becomes a, d, b, e, c, f, since a and d stand above each other. Code that
        // pairs these symbols with the values of a notation read from a question relies on both
        // using this order.
        std::array<const char*, kNotationValues> symbols;
        const char* why;
    } rows[] = {
        {"\u27E8j1 m1; j2 m2|J M\u27E9", NotationKind::bra_ket, {"j1", "m1", "j2", "m2", "J", "M"}, "a bra-ket"},
        {"\u27E8J M|j1 m1; j2 m2\u27E9", NotationKind::bra_ket, {"j1", "m1", "j2", "m2", "J", "M"}, "its conjugate"},
        {"(a b c; d e f)", NotationKind::three_j, {"a", "d", "b", "e", "c", "f"}, "a 3j symbol's rows, any symbols"},
        {"(1 2 3; 0 0 0)", std::nullopt, {}, "numbers are no shape"},
        {"the (a b c; d e f)", std::nullopt, {}, "nothing before it"},
        {"(a b c; d e f) here", std::nullopt, {}, "nor after it"},
        {"(a b c; d e)", std::nullopt, {}, "nor a broken one"},
        {"", std::nullopt, {}, "nor nothing"},
    };
    for (const Row& r : rows) {
        const auto shape = read_notation_shape(r.text);
        ASSERT_EQ(shape.has_value(), r.kind.has_value()) << r.text << ": " << r.why;
        // Rows without a shape leave their symbols empty, so the comparisons below must not be
        // reached for them.
        if (!shape) continue;
        EXPECT_EQ(shape->kind, *r.kind) << r.text << ": " << r.why;
        EXPECT_EQ(shape->text, r.text) << r.why;
        for (std::size_t k = 0; k < kNotationValues; ++k) EXPECT_EQ(shape->symbols[k], r.symbols[k]) << r.text << ": " << r.why;
    }
}

// Long runs of brackets and numbers are read in one pass: every notation of them, and no other.
TEST(Notations, LongRunsOfBracketsAndNumbers) {
    // Each text repeats what might lead a reader to start over: 240 openings without a semicolon
    // or a bar, one opening before a row of 390 numbers, and 40 complete symbols one after the
    // other.
    std::string brackets, numbers = "(";
    for (int k = 0; k < 120; ++k) brackets += "(1 (";
    for (int k = 0; k < 390; ++k) numbers += " 1";
    std::string many;
    for (int k = 0; k < 40; ++k) many += "(1 1 1; 0 0 0) ";
    EXPECT_TRUE(read_notations(normalize_and_tokenize(brackets), false).empty()) << "openings with no marks";
    const auto long_row = read_notations(normalize_and_tokenize(numbers + "; 1"), false);
    // One bracket gives one broken notation. It must not be reported again from within the row,
    // and the long run of numbers must not be searched for a piece that would fit.
    ASSERT_EQ(long_row.size(), 1u);
    EXPECT_FALSE(long_row.front().whole) << "a row of hundreds of numbers is no 3j symbol";
    const auto repeated = read_notations(normalize_and_tokenize(many), false);
    EXPECT_EQ(repeated.size(), 40u);
    EXPECT_TRUE(std::ranges::all_of(repeated, &WrittenNotation::whole));
    // The same of symbols: brackets of words that open none, and many notations of symbols.
    std::string words = "(", symbols;
    // The same length of row as with the numbers, but of words. Here the answer is no notation at
    // all rather than a broken one, in line with the rule for symbols shown in the rows further
    // up.
    for (int k = 0; k < 390; ++k) words += " a";
    for (int k = 0; k < 40; ++k) symbols += "(a b c; d e f) ";
    EXPECT_TRUE(read_notations(normalize_and_tokenize(words + "; b"), false).empty());
    const auto of_symbols = read_notations(normalize_and_tokenize(symbols), false);
    EXPECT_EQ(of_symbols.size(), 40u);
    EXPECT_TRUE(std::ranges::all_of(of_symbols, &WrittenNotation::symbols));
}

// Two readings show in the expected texts. A list that is JSON keeps its numbers as written, so
// "[1, 2, 3]" gives 1 and not 1.0, and even 1e400 survives. Any item that JSON does not allow,
// such as ".5", "+1" or a trailing comma, puts the whole list through the loose reader, which
// turns items into doubles: "[+1, 2,]" gives [1.0,2.0]. That is why "[1e999, +1]" fails while
// "[1e400]" does not.
TEST(ListValue, ArraysOfNumbersAtMostThreeDeep) {
    struct Row {
        std::string text;
        const char* want;  // compact JSON, nullptr: none
        const char* why;
    } rows[] = {
        {"[1, 2, 3]", "[1,2,3]", "JSON keeps the numbers' texts"},
        {"(1,2)", "[1,2]", "a tuple is read as a list"},
        {"  (0.6, 0.8) ", "[0.6,0.8]", "white space is trimmed first"},
        {"[]", "[]", "the empty list"},
        {"()", "[]", "empty parentheses"},
        {"[1, [2, [3]]]", "[1,[2,[3]]]", "three levels"},
        {"[[1, 0], [0, 1]]", "[[1,0],[0,1]]", "a matrix"},
        {"[1e400]", "[1e400]", "JSON keeps a number beyond the double range as written"},
        {"[.5, -1e3]", "[0.5,-1000.0]", "the loose reader takes numbers JSON does not"},
        {"[+1, 2,]", "[1.0,2.0]", "a sign and a comma before the bracket"},
        {"[ [1] , ]", "[[1.0]]", "loose nesting with blanks"},
        {"[\u30001,\u20032]", "[1.0,2.0]", "Unicode blanks between items"},
        {"[5., 1E2]", "[5.0,100.0]", "loose number forms"},
        {"[[[[1]]]]", nullptr, "a fourth level"},
        {"[[[[.1]]]]", nullptr, "a fourth level read loosely"},
        {"[1, \"a\"]", nullptr, "a string item"},
        {"[1, {}]", nullptr, "an object item"},
        {"[true]", nullptr, "a boolean item"},
        {"5", nullptr, "a bare number"},
        {"\"[1]\"", nullptr, "a string"},
        {"1, 2", nullptr, "no brackets"},
        {"[1 2]", nullptr, "no comma"},
        {"[1, a]", nullptr, "a word"},
        {"[1,,2]", nullptr, "an empty item"},
        {"[,]", nullptr, "a comma alone"},
        {"[1e999, +1]", nullptr, "a loose number beyond the double range"},
        {"[1-2, +1]", nullptr, "a run that is no number"},
        {"[1, 2] x", nullptr, "characters after the list"},
        {"[1, 2", nullptr, "unclosed"},
        {"(1, 2", nullptr, "a parenthesis not closed"},
    };
    for (const auto& r : rows) {
        const auto got = read_list_value(r.text);
        if (!r.want) {
            // Writing the list out is left to the failure message, which is only built when a list
            // was read against expectation, so there is something to dereference.
            EXPECT_FALSE(got) << r.text << ": " << r.why << "; read " << write_json(*got);
        } else {
            ASSERT_TRUE(got) << r.text << ": " << r.why;
            EXPECT_EQ(write_json(*got), r.want) << r.text << ": " << r.why;
        }
    }
}

// The depth counts arrays along the first items only, so a list's depth tells a vector from a matrix.
TEST(ListValue, DepthAlongTheFirstItems) {
    // Following only the first items means that the depth describes a list well only if its items
    // are alike. "[1, [2, [3]]]" has depth 1 although it is nested three deep, so this number
    // cannot replace the check on nesting that read_list_value makes.
    struct Row {
        const char* text;
        std::size_t depth;
        const char* why;
    } rows[] = {
        {"[1, 2, 3]", 1, "a vector"},
        {"[[1, 2], [3, 4]]", 2, "a matrix"},
        {"[]", 1, "the empty list is one array"},
        {"[[]]", 2, "an empty array inside"},
        {"[1, [2, [3]]]", 1, "only the first item is followed"},
        {"[[[1]], 2]", 3, "three arrays along the first items"},
        {"5", 0, "no array"},
        {"\"[1]\"", 0, "a string"},
    };
    for (const auto& r : rows) {
        // Uses the general JSON parser and not read_list_value, so that the function is also tried
        // on values that are no lists; for a number or a string it has to give 0.
        const auto value = parse_json(r.text);
        ASSERT_TRUE(value) << r.text;
        EXPECT_EQ(list_depth(*value), r.depth) << r.text << ": " << r.why;
    }
}

// Writes n ones and then `last`, so the list has n + 1 items: numbers_list(2, "7") is "[1, 1, 7]".
// The tests below therefore pass 1999 for a list of exactly 2000 items.
std::string numbers_list(std::size_t n, std::string_view last) {
    std::string s = "[";
    for (std::size_t k = 0; k < n; ++k) s += "1, ";
    return s + std::string(last) + "]";
}

// The limit has to hold on both ways of reading. A last item "2" keeps the list JSON, while ".2"
// is not JSON and sends the same length through the loose reader. On each way 2000 items are
// accepted and 2001 refused. The last line holds only one item at the top, so it passes the limit
// there and fails on the array inside.
TEST(ListValue, AtMost2000ItemsAnArray) {
    EXPECT_TRUE(read_list_value(numbers_list(1999, "2")));
    EXPECT_FALSE(read_list_value(numbers_list(2000, "2")));
    EXPECT_TRUE(read_list_value(numbers_list(1999, ".2")));  // loose
    EXPECT_FALSE(read_list_value(numbers_list(2000, ".2")));
    EXPECT_FALSE(read_list_value("[" + numbers_list(2000, "2") + "]"));  // an inner array too
}

// All the depths tried are beyond the three levels allowed, so the answer is always no list; what
// matters is how it is reached. A reader that called itself once for each bracket without a limit
// could use up the stack at 100000 levels and end the whole test run. Item "1" tries this on JSON
// and ".1" on the loose reader.
TEST(ListValue, DeepNestingGivesNoListAndNoDeepRecursion) {
    for (std::size_t depth : {5u, 127u, 128u, 129u, 1000u, 100000u}) {
        const std::string json = std::string(depth, '[') + "1" + std::string(depth, ']');
        EXPECT_FALSE(read_list_value(json)) << depth;
        const std::string loose = std::string(depth, '[') + ".1" + std::string(depth, ']');
        EXPECT_FALSE(read_list_value(loose)) << depth;
    }
    // The longest group a question can hold nests 999 deep.
    const auto tokens = normalize_and_tokenize(std::string(999, '[') + "1" + std::string(999, ']'));
    // The whole text, 999 opening brackets, the digit and 999 closing ones, has to arrive as a
    // single Group token. Otherwise token 0 would be only a part of it, and the check below would
    // refuse the wrong thing.
    ASSERT_EQ(tokens.size(), 1u);
    ASSERT_EQ(tokens[0].kind, TokenKind::Group);
    EXPECT_FALSE(read_list_value(tokens[0].raw));
}

// The tolerance is relative to the size of the numbers. -5 and -5.000000004 differ by 4e-9, more
// than one billionth, but that is 8e-10 of their size and so they agree. Near zero a relative rule
// has nothing to measure by, and there 1e-310 counts as zero while 1e-290 does not. Lists agree
// item by item and only with equal lengths.
TEST(ValuesEqual, NumbersAgreeWithinOneBillionth) {
    struct Row {
        const char* a;
        const char* b;
        // False also for some values compared with themselves: strings, null, booleans, objects
        // and a number beyond the double range. The function says whether two numeric values
        // agree, so it cannot serve as a general test that two JSON values are the same.
        bool want;
    } rows[] = {
        {"1", "1.0000000005", true},
        {"1", "1.000000002", false},
        {"0", "1e-310", true},
        {"0", "1e-290", false},
        {"-5", "-5.000000004", true},
        {"-5", "5", false},
        {"1e400", "1e400", false},
        {"\"x\"", "\"x\"", false},
        {"null", "null", false},
        {"true", "true", false},
        {"{}", "{}", false},
        {"1", "\"1\"", false},
        {"[]", "[]", true},
        {"[1, [2, 3]]", "[1.0, [2, 3.0000000001]]", true},
        {"[1, [2, 3]]", "[1, [2, 3.1]]", false},
        {"[1, 2]", "[1, 2, 3]", false},
        {"[1, \"a\"]", "[1, \"a\"]", false},
    };
    for (const auto& r : rows) {
        const Json a = *parse_json(r.a), b = *parse_json(r.b);
        EXPECT_EQ(values_equal(a, b), r.want) << r.a << " vs " << r.b;
        // The same pair the other way round, because a tolerance measured by only one of the two
        // numbers could give a different answer when they change places.
        EXPECT_EQ(values_equal(b, a), r.want) << r.b << " vs " << r.a;
    }
}

// 2.0 and 2.0000015 differ by 7.5e-7 of their size, so they agree within 1e-6 but not within the
// default tolerance. NaN and infinity agree with nothing, not even with themselves, so a
// computation that failed twice in the same way does not pass for a confirmed result.
TEST(ValuesAgree, ToleranceAndNonFiniteNumbers) {
    EXPECT_TRUE(values_agree(2.0, 2.0000015, 1e-6));
    EXPECT_FALSE(values_agree(2.0, 2.0000015));
    EXPECT_FALSE(values_agree(std::nan(""), std::nan("")));
    EXPECT_FALSE(values_agree(HUGE_VAL, HUGE_VAL));
    EXPECT_TRUE(values_agree(-0.0, 0.0));
}

// Converting a double outside the range of the integer type is undefined in C++, so the limits
// must be tested before the cast. NaN fails each ordered comparison and needs a case of its own,
// here 0.
TEST(Int64TowardZero, TruncatesAndSaturatesEveryDouble) {
    // This is 2^63. The largest int64 is one less and has no double of its own; converted to
    // double it rounds up to 2^63. A check written as x > max would therefore let 2^63 itself
    // through to the cast, which is why that value stands among the rows. The smallest int64,
    // -2^63, is an exact double and is reached without saturating.
    constexpr double kTwo63 = 9223372036854775808.0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        double x;
        std::int64_t expected;
    } rows[] = {
        {7.0, 7},
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {std::nan(""), 0},
        {1e30, kMax},
        {-1e30, kMin},
        {INFINITY, kMax},
        {-INFINITY, kMin},
        {kTwo63, kMax},
        {-kTwo63, kMin},
        {std::nextafter(kTwo63, 0.0), 9223372036854774784},
        {std::nextafter(-kTwo63, 0.0), -9223372036854774784},
    };
    // The last two rows are the doubles next to the limits. Just below 2^63 doubles lie 1024
    // apart, so nextafter gives 9223372036854775808 - 1024 = 9223372036854774784, which fits and
    // has to come out exactly, not as the limit.
    for (const auto& r : rows) EXPECT_EQ(int64_toward_zero(r.x), r.expected) << r.x;
}

}  // namespace

// Every symbol gives its element's atomic number, in the periodic table's order; a word that is no
// symbol (a symbol in other case, with a letter more, or a unit's) gives none.
TEST(AskElements, SymbolsGiveAtomicNumbersInTableOrder) {
    // The position in this table is the expected answer, so an entry left out or swapped would
    // shift every number after it. It is written out here, apart from the code it checks, so that
    // a slip in one is not repeated in the other.
    constexpr std::string_view kTable[] = {
        "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl",
        "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se",
        "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb",
        "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er",
        "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At",
        "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No",
        "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
    // Fails at compile time if an entry is lost or doubled, before any of the shifted numbers
    // could be compared.
    static_assert(std::size(kTable) == 118);
    for (std::size_t k = 0; k < std::size(kTable); ++k) {
        SCOPED_TRACE(std::string(kTable[k]));
        // Atomic numbers start at 1 and the index at 0, so hydrogen at index 0 gives 1 and the
        // last entry at index 117 gives 118.
        EXPECT_EQ(atomic_number_of_symbol(kTable[k]), std::int64_t(k + 1));
        EXPECT_TRUE(is_element_symbol(kTable[k]));
        // The neighbours: lower case, upper case, a letter more.
        std::string lower(kTable[k]), upper(kTable[k]);
        // In ASCII the two cases of a letter differ only in the bit 0x20: H is 0x48 and h is 0x68.
        // Setting the bit gives the small letter and clearing it, on the next line, the capital.
        // This holds for letters only, and the table has nothing else.
        std::ranges::transform(lower, lower.begin(), [](char c) { return char(c | 0x20); });
        std::ranges::transform(upper, upper.begin(), [](char c) { return char(c & ~0x20); });
        EXPECT_FALSE(atomic_number_of_symbol(lower).has_value());
        // A symbol of one letter, such as "H", is already its own capital form, so expecting it to
        // be refused would contradict the check above. With two letters the capitals make another
        // word, as with "HE", which must give nothing.
        if (upper != kTable[k]) {
            EXPECT_FALSE(atomic_number_of_symbol(upper).has_value());
        }
        // No symbol in the table contains a q, so adding one never turns a symbol into another
        // valid one, as adding an "e" to "H" would.
        EXPECT_FALSE(atomic_number_of_symbol(std::string(kTable[k]) + "q").has_value());
        EXPECT_FALSE(is_element_symbol(lower + "q"));
    }
    // Covers what the loop cannot produce: the empty text, single letters that stand for no
    // element, a unit such as "Hz", and longer words that begin with a symbol, such as "Heli",
    // which must not be matched by their first letters.
    for (std::string_view none : {"", "A", "E", "J", "Q", "T", "Hz", "Aa", "Zz", "Uuu", "Heli"}) {
        EXPECT_FALSE(atomic_number_of_symbol(none).has_value()) << none;
        EXPECT_FALSE(is_element_symbol(none)) << none;
    }
}

}  // namespace ask_numbers_test
