/*
 * Pins down the unit parser with tables of texts and the results they must give, working upwards
 * from its parts: exponent texts, exact arithmetic on dimensions, whole unit texts with their
 * refusals and length limit, then the exact rational scales and offsets. Most tests loop over a
 * table whose last column says why the row is there and is printed on failure. Two tests share the
 * rows that oracle_rows reads from a data file: one compares doubles within a tolerance, the other
 * compares rationals. The oracle's exponents pass through parse_dimension_exponent, so a failure
 * in the exponent tests should be looked at first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/units.h"
#include "runtime/num.h"
#include "runtime/pyfrac.h"

namespace engine_units_test {

using namespace vorn;

namespace {

// ---- Exponent texts ----

struct ExponentCase {
    const char* text;
    // When false, num and den are not compared; the rows hold 0, 0 there.
    bool ok;
    // The expected value in lowest terms, with the sign in num and den at least 1.
    std::int64_t num, den;
    const char* why;
};

// The limits can be worked out by hand. 18 fraction digits mean a denominator of 10^18, which fits
// 64 bits, while 19 would need 10^19, above 2^63. 0.123456789012345678 is 123456789012345678/10^18
// and halves to 61728394506172839/(5*10^17). In 922337203685477580.8 the digits joined without the
// point make 2^63, one too many, although the reduced fraction 2^62/5 would fit.
const ExponentCase kExponents[] = {
    {"2", true, 2, 1, "a whole number"},
    {"-3", true, -3, 1, "a negative whole number"},
    {"+2", true, 2, 1, "a plus sign is allowed"},
    {" 2 ", true, 2, 1, "surrounding blanks are trimmed"},
    {"\u3000" "2\u00A0", true, 2, 1, "Unicode white space is trimmed too"},
    {"0", true, 0, 1, "zero"},
    {"1/2", true, 1, 2, "a fraction"},
    {"-1/2", true, -1, 2, "a negative fraction"},
    {"2/-4", true, -1, 2, "a negative denominator moves its sign and reduces"},
    {"6/4", true, 3, 2, "reduced to lowest terms"},
    {" 1 / 2 ", true, 1, 2, "blanks around both sides"},
    {"0/5", true, 0, 1, "zero over anything is 0/1"},
    {"1/0", false, 0, 0, "a zero denominator"},
    {"1/", false, 0, 0, "no denominator"},
    {"/2", false, 0, 0, "no numerator"},
    {"1.5/2", false, 0, 0, "a decimal side of a fraction"},
    {"1/2/3", false, 0, 0, "the denominator 2/3 is not an integer"},
    {"0.5", true, 1, 2, "a decimal"},
    {"-0.5", true, -1, 2, "a negative decimal"},
    {"1.25", true, 5, 4, "a decimal with two places"},
    {".5", true, 1, 2, "no integer part"},
    {"5.", true, 5, 1, "no fraction part"},
    {"-.5", true, -1, 2, "a sign and no integer part"},
    {"2.0", true, 2, 1, "a whole decimal"},
    {".", false, 0, 0, "a lone point"},
    {"1.2.3", false, 0, 0, "two points"},
    {"0.1234567890123456789", false, 0, 0, "19 fraction digits do not fit"},
    {"0.123456789012345678", true, 61728394506172839, 500000000000000000, "18 fraction digits are read"},
    {"", false, 0, 0, "empty"},
    {"   ", false, 0, 0, "blanks only"},
    {"x", false, 0, 0, "a letter"},
    {"1e3", false, 0, 0, "no exponent notation"},
    {"- 1", false, 0, 0, "a sign apart from its digits"},
    {"9223372036854775807", true, INT64_MAX, 1, "the largest 64-bit integer"},
    {"-9223372036854775808", true, INT64_MIN, 1, "the smallest 64-bit integer"},
    {"9223372036854775808", false, 0, 0, "one beyond the 64-bit range"},
    {"1/-9223372036854775808", false, 0, 0, "moving the sign would leave the 64-bit range"},
    {"-9223372036854775808/-1", false, 0, 0, "the quotient 2^63 does not fit"},
    {"-9223372036854775808/-2", true, 1LL << 62, 1, "reduced first, then it fits"},
    {"922337203685477580.8", false, 0, 0, "the joined digits leave the 64-bit range"},
};

TEST(DimensionExponent, ReadsTexts) {
    for (const auto& c : kExponents) {
        const auto e = parse_dimension_exponent(c.text);
        // This assertion leaves the test on a mismatch, so wherever c.ok holds below, e is known
        // to have a value and may be dereferenced.
        ASSERT_EQ(e.has_value(), c.ok) << c.why << " [" << c.text << "]";
        if (c.ok) {
            EXPECT_EQ(e->num, c.num) << c.why;
            EXPECT_EQ(e->den, c.den) << c.why;
        }
    }
}

// ---- Dimension arithmetic ----

Dimension one(BaseDim d, std::int64_t num, std::int64_t den = 1) {
    // Just the one exponent is set, and it is stored as given without reduction, so callers pass
    // lowest terms when they build an expected value.
    Dimension x;
    x[d] = DimExponent{num, den};
    return x;
}

TEST(DimensionArithmetic, ExactRationalResults) {
    const auto half_l = one(BaseDim::Length, 1, 2);
    EXPECT_EQ(dimension_product(half_l, half_l), one(BaseDim::Length, 1)) << "1/2 + 1/2 is 1/1";
    const auto q = dimension_quotient(one(BaseDim::Time, 1), one(BaseDim::Time, 1));
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->is_dimensionless()) << "T/T";
    EXPECT_EQ(q->exp[2], (DimExponent{0, 1})) << "zero is stored as 0/1";
    // An exponent is multiplied by the fraction given as two integers: -1 times 3/2 is -3/2, and
    // 2/3 times 3/4 is 6/12, kept as 1/2.
    EXPECT_EQ(scale_dimension(one(BaseDim::Time, -1), 3, 2), one(BaseDim::Time, -3, 2));
    EXPECT_EQ(scale_dimension(one(BaseDim::Mass, 2, 3), 3, 4), one(BaseDim::Mass, 1, 2)) << "reduced after scaling";
}

// Results that leave the 64-bit range are refused instead of wrapping around.
TEST(DimensionArithmetic, RefusesResultsBeyond64Bits) {
    // The names stand for the two ends of the signed range. They are not symmetric: INT64_MIN is
    // -2^63 while INT64_MAX is 2^63 - 1, which is why negating the smallest is refused below.
    const auto big = one(BaseDim::Length, INT64_MAX);
    const auto small = one(BaseDim::Length, INT64_MIN);
    EXPECT_FALSE(dimension_product(big, one(BaseDim::Length, 1))) << "MAX + 1";
    EXPECT_FALSE(dimension_quotient(small, one(BaseDim::Length, 1))) << "MIN - 1";
    EXPECT_EQ(dimension_product(big, small), one(BaseDim::Length, -1)) << "an intermediate beyond 64 bits is fine";
    EXPECT_FALSE(scale_dimension(small, -1, 1)) << "negating MIN";
    EXPECT_FALSE(scale_dimension(big, 2, 1)) << "doubling MAX";
    // The range applies to the reduced result, not to the steps: 2 * MAX is 2^64 - 2, too large by
    // itself, but over 2 it is MAX again.
    EXPECT_EQ(scale_dimension(big, 2, 2), big) << "2/2 reduces the product back into range";
    // MAX and MAX - 1 are neighbours and so share no factor. Their common denominator is the full
    // product, close to 2^126, and the difference -1/(MAX * (MAX - 1)) cannot be reduced.
    const auto a = one(BaseDim::Time, 1, INT64_MAX), b = one(BaseDim::Time, 1, INT64_MAX - 1);
    EXPECT_FALSE(dimension_quotient(a, b)) << "the common denominator does not fit";
    // The sum is 2/MAX, already in lowest terms because MAX is odd. Multiplying the denominators
    // without reducing would have left the range.
    EXPECT_EQ(dimension_product(a, a), one(BaseDim::Time, 2, INT64_MAX)) << "equal denominators reduce";
}

// ---- Unit texts ----

struct UnitCase {
    const char* text;
    const char* dim;  // dimension_text of the result
    // Compared with ==, so it must be the very double the parser's arithmetic gives, not a rounded
    // textbook value.
    double scale;
    double offset;
    const char* why;
};

// pi/180 as a double. The row for deg^2 squares it in double arithmetic, so its expected scale
// carries the same rounding as the product of two degree scales.
constexpr double kDeg = 0.017453292519943295;

// The scales record double arithmetic, last digit included: MeV is 1.6021766339999998e-13, not
// 1.602176634e-13, because 1e6 times the eV scale rounds that way. A change in the order of the
// parser's multiplications can therefore fail a row without being wrong by more than a rounding.
// ReadingAgainGivesTheSameUnit reads these texts as well, so a new row is covered there too.
const UnitCase kUnits[] = {
    {"m/s^2", "L T^-2", 1.0, 0.0, "a quotient with a power"},
    {"kg*m^2/s^2", "M L^2 T^-2", 1.0, 0.0, "the dimension of J"},
    {"km/h", "L T^-1", 0.2777777777777778, 0.0, "scale 1000/3600 in double arithmetic"},
    {"kWh", "M L^2 T^-2", 3600000.0, 0.0, "a prefix before a prefixable table name"},
    {"kcal", "M L^2 T^-2", 4184.0, 0.0, "the same as Cal"},
    {"Cal", "M L^2 T^-2", 4184.0, 0.0, "names are case-sensitive: Cal is not cal"},
    {"MeV", "M L^2 T^-2", 1.6021766339999998e-13, 0.0, "1e6 times the eV scale"},
    {"mmHg", "M L^-1 T^-2", 133.322387415, 0.0, "a table name wins over the prefix m"},
    {"min", "T", 60.0, 0.0, "the minute, not a milli-in"},
    {"mi", "L", 1609.344, 0.0, "the mile"},
    {"cd", "J", 1.0, 0.0, "the candela, not a centi-day"},
    {"c", "L T^-1", 299792458.0, 0.0, "the speed of light, a whole name"},
    {"cm", "L", 0.01, 0.0, "c before a prefixable name is still the centi prefix"},
    {"cm/c", "T", 0.01 / 299792458.0, 0.0, "the centimetre and the speed of light side by side"},
    {"Pa", "M L^-1 T^-2", 1.0, 0.0, "the pascal"},
    {"ms", "T", 0.001, 0.0, "the millisecond"},
    {"Mm", "L", 1e6, 0.0, "the megametre"},
    {"mT", "M T^-2 I^-1", 0.001, 0.0, "the millitesla"},
    {"\u00B5m", "L", 1e-6, 0.0, "micro sign"},
    {"\u03BCm", "L", 1e-6, 0.0, "Greek mu"},
    {"um", "L", 1e-6, 0.0, "ASCII u for micro"},
    {"k\u03A9", "M L^2 T^-3 I^-2", 1000.0, 0.0, "Greek capital omega"},
    {"kohm", "M L^2 T^-3 I^-2", 1000.0, 0.0, "ohm spelled out"},
    {"m\u00B2", "L^2", 1.0, 0.0, "superscript two"},
    {"m\u00B3", "L^3", 1.0, 0.0, "superscript three"},
    {"N\u00B7m", "M L^2 T^-2", 1.0, 0.0, "middle dot is a product"},
    {"N\u22C5m", "M L^2 T^-2", 1.0, 0.0, "dot operator is a product"},
    {"s^\u22121", "T^-1", 1.0, 0.0, "the minus sign U+2212"},
    {"m**2", "L^2", 1.0, 0.0, "** is a power"},
    {"1/s", "T^-1", 1.0, 0.0, "the lone 1"},
    {"1^2", "1", 1.0, 0.0, "1 raised to a power"},
    {"(m/s)^2", "L^2 T^-2", 1.0, 0.0, "a parenthesised power"},
    {"m^-1", "L^-1", 1.0, 0.0, "a negative power"},
    {"m^(1/2)", "L^1/2", 1.0, 0.0, "a fractional power in parentheses"},
    {"m^0.5", "L^1/2", 1.0, 0.0, "a decimal power"},
    {"s^(-1/2)", "T^-1/2", 1.0, 0.0, "a negative fraction"},
    {"m^( 1 / 2 )", "L^1/2", 1.0, 0.0, "blanks inside the parentheses"},
    {"m^(3)", "L^3", 1.0, 0.0, "a parenthesised whole power"},
    {"km^2", "L^2", 1e6, 0.0, "the prefix is inside the power"},
    {"m^(1/9223372036854775807)", "L^1/9223372036854775807", 1.0, 0.0, "the largest denominator"},
    {"m^-9223372036854775808", "L^-9223372036854775808", 1.0, 0.0, "the smallest exponent"},
    {"degC", "\u0398", 1.0, 273.15, "Celsius"},
    {"\u00B0C", "\u0398", 1.0, 273.15, "Celsius with the degree sign"},
    {"(degC)", "\u0398", 1.0, 273.15, "parentheses keep the offset"},
    {"K", "\u0398", 1.0, 0.0, "kelvin has no offset"},
    {"deg", "angle", kDeg, 0.0, "degree"},
    {"\u00B0", "angle", kDeg, 0.0, "the degree sign alone"},
    {"deg^2", "angle^2", kDeg * kDeg, 0.0, "a power of degrees"},
    {"rev/s", "T^-1 angle", 6.283185307179586, 0.0, "revolutions per second"},
    {"rpm", "T^-1 angle", 0.10471975511965977, 0.0, "rpm carries the angle"},
    {"Hz", "T^-1", 1.0, 0.0, "hertz does not"},
    {"%", "1", 0.01, 0.0, "percent"},
    {"  m  ", "L", 1.0, 0.0, "blanks around the text"},
    {"m / s", "L T^-1", 1.0, 0.0, "blanks between tokens"},
};

TEST(ParseUnit, ReadsTheTableAndTheGrammar) {
    for (const auto& c : kUnits) {
        const auto u = parse_unit(c.text);
        // The text after << is evaluated just when the assertion fails, which is when u holds an
        // error; calling error() on an accepted unit would be undefined.
        ASSERT_TRUE(u) << c.why << " [" << c.text << "]: " << u.error();
        EXPECT_EQ(dimension_text(u->dim), c.dim) << c.why;
        EXPECT_EQ(u->scale, c.scale) << c.why;
        EXPECT_EQ(u->offset, c.offset) << c.why;
    }
}

TEST(ParseUnit, EveryTableNameReadsAsItsRow) {
    // The names are listed by hand, so a name added to the table is not covered until it is added
    // here and in RoundsToTheTablesDoubles.
    for (const char* name : {"%", "A", "C", "s", "F", "H", "J", "K", "L", "N", "S", "T", "V", "W", "g", "h", "m",
                             "t", "c", "kg", "cd", "hr", "Pa", "Hz", "\u03A9", "Wb", "eV", "Wh", "Nm", "ft", "mi", "yd",
                             "hp", "yr", "VA", "mol", "rad", "min", "day", "atm", "bar", "ohm", "mph", "cal", "Cal",
                             "rpm", "var", "VAr", "mho", "mmHg"}) {
        const BaseUnit* row = unit_by_name(name);
        // Stops before row is dereferenced below if the lookup finds nothing.
        ASSERT_NE(row, nullptr) << name;
        const auto u = parse_unit(name);
        ASSERT_TRUE(u) << name;
        // The row keeps its exponents in a form of its own; dimension_of turns them into a
        // Dimension, so both sides compare as the same type.
        EXPECT_EQ(u->dim, dimension_of(row->exps)) << name;
        EXPECT_EQ(u->scale, row->scale) << name;
    }
    EXPECT_EQ(unit_by_name("pa"), nullptr) << "lookup is case-sensitive";
    // The two characters usually look alike in print. The table knows U+03A9, and the lookup does
    // not map one to the other.
    EXPECT_EQ(unit_by_name("\u2126"), nullptr) << "the ohm sign U+2126 is not the omega";
}

// Read again and again, in turns longer than the few texts kept, every unit text reads as it did the
// first time, refusals included.
TEST(ParseUnit, ReadingAgainGivesTheSameUnit) {
    std::vector<std::string> texts;
    for (const auto& c : kUnits) texts.push_back(c.text);
    // Refusals of different kinds: an unknown name, a missing atom, a scale that overflows and a
    // Celsius in a product. Their messages must come back unchanged as well.
    for (const char* t : {"parsec", "m/", "km^200/km^199", "degC*m"}) texts.push_back(t);
    // Sixty letters is the longest text the length limit lets through.
    texts.push_back(std::string(60, 'm'));
    std::vector<std::expected<Unit, std::string>> first;
    // The reference answers are taken in one pass before any text is read a second time.
    for (const std::string& t : texts) first.push_back(parse_unit(t));
    // The step grows with the turn: 0, 1, 2, then 0, 2, 4, then 0, 3, 6 and so on. Each turn so
    // meets the texts in another sequence, and an answer kept for one text but returned for
    // another would show up as a difference.
    for (int turn = 0; turn < 3; ++turn)
        for (std::size_t k = 0; k < texts.size(); k += 1 + static_cast<std::size_t>(turn)) {
            const auto again = parse_unit(texts[k]);
            ASSERT_EQ(again.has_value(), first[k].has_value()) << texts[k];
            if (!again) {
                EXPECT_EQ(again.error(), first[k].error()) << texts[k];
                // A refusal has no unit, so the comparisons below must be skipped.
                continue;
            }
            EXPECT_EQ(again->dim, first[k]->dim) << texts[k];
            EXPECT_EQ(again->scale, first[k]->scale) << texts[k];
            EXPECT_EQ(again->offset, first[k]->offset) << texts[k];
        }
}

struct Refusal {
    const char* text;
    // The whole message, compared for equality. "not a unit" quotes the caller's text with its
    // blanks and original characters, while "unknown unit" quotes just the name that was not
    // found.
    const char* message;
    const char* why;
};

// The rows on range can be checked by hand. km^200 is 10^600, beyond the largest double near
// 1.8e308, so km^200/km^199 becomes inf/inf, which is no number, though the true ratio is 1000.
// km^-110 is 10^-330, below the smallest positive double near 4.9e-324, and becomes zero. In
// m^9223372036854775807*m the exponents would add up to 2^63, one more than fits.
const Refusal kRefusals[] = {
    {"N m", "not a unit: N m", "no implied product"},
    {"m 2", "not a unit: m 2", "no bare exponent"},
    {"1 m", "not a unit: 1 m", "1 followed by a unit"},
    {"s\u22121", "not a unit: s\u22121", "a minus sign that is not a power; the text is quoted unchanged"},
    {"10/s", "not a unit: 10/s", "only a lone 1 is a number"},
    {"1.5 m", "not a unit: 1.5 m", "1 followed by a point"},
    {"1m", "not a unit: 1m", "1 followed by a letter"},
    {"1_m", "not a unit: 1_m", "1 followed by an underscore"},
    {"m2", "not a unit: m2", "digits never belong to a name"},
    {"m^(1.5)", "not a unit: m^(1.5)", "no decimal point inside parentheses"},
    {"m^ 2", "not a unit: m^ 2", "no blank after ^"},
    {"m^+2", "not a unit: m^+2", "no plus sign in a power"},
    {"m^2^3", "not a unit: m^2^3", "a second power is left over"},
    {"m^(1/)", "not a unit: m^(1/)", "an incomplete fraction"},
    {"m^(1/2", "not a unit: m^(1/2", "an unclosed power"},
    {"m)", "not a unit: m)", "a closing parenthesis left over"},
    {"/s", "not a unit: /s", "an operator where an atom belongs"},
    {"m/", "not a unit: m/", "an atom missing at the end"},
    {"m*", "not a unit: m*", "an atom missing at the end"},
    {"^2", "not a unit: ^2", "a power where an atom belongs"},
    {"\u00C5", "not a unit: \u00C5", "a non-Latin letter starts no token"},
    {"m,s", "not a unit: m,s", "a comma"},
    {"m-s", "not a unit: m-s", "a hyphen"},
    {"m\u2070", "not a unit: m\u2070", "other superscripts stay and are refused"},
    {"m\u00B9", "not a unit: m\u00B9", "superscript one is not normalised"},
    {" N m ", "not a unit:  N m ", "the quoted text is the caller's, untrimmed"},
    {"m^9223372036854775807*m", "not a unit: m^9223372036854775807*m", "the exponent sum leaves 64 bits"},
    {"(m^-9223372036854775808)^-1", "not a unit: (m^-9223372036854775808)^-1", "negating the smallest exponent"},
    {"m^(1/9223372036854775807)/m^(1/999999999999999989)", "not a unit: m^(1/9223372036854775807)/m^(1/999999999999999989)",
     "the common denominator leaves 64 bits"},
    {"m^99999999999999999999", "not a unit: m^99999999999999999999", "an exponent beyond 64 bits"},
    {"km^200/km^199", "not a unit: km^200/km^199", "the scale overflows to inf/inf"},
    {"km^-110*m", "not a unit: km^-110*m", "the scale underflows to zero"},
    {"min^-9223372036854775808*min^9223372036854775807", "not a unit: min^-9223372036854775808*min^9223372036854775807",
     "zero times infinity"},
    {"mh", "unknown unit: mh", "the hour takes no prefix"},
    {"kt", "unknown unit: kt", "the tonne takes no prefix"},
    {"kkg", "unknown unit: kkg", "kg takes no prefix"},
    {"mcd", "unknown unit: mcd", "the candela takes no prefix"},
    {"mc", "unknown unit: mc", "the speed of light takes no prefix"},
    {"kc", "unknown unit: kc", "nor a kilo"},
    {"kNm", "unknown unit: kNm", "Nm takes no prefix"},
    {"mmi", "unknown unit: mmi", "the mile takes no prefix"},
    {"x", "unknown unit: x", "not a name at all"},
    {"Tm", "unknown unit: Tm", "there is no tera prefix"},
    {"hPa", "unknown unit: hPa", "there is no hecto prefix"},
    {"kdeg", "unknown unit: kdeg", "special names take no prefix"},
    {"m/x", "unknown unit: x", "the name as normalised"},
    {"(m", "unbalanced parenthesis", "an unclosed parenthesis"},
    {"((m)", "unbalanced parenthesis", "one of two unclosed"},
    {"degC/s", "an offset unit cannot be combined with another unit", "Celsius in a quotient"},
    {"K*degC", "an offset unit cannot be combined with another unit", "Celsius in a product"},
    {"degC^1", "an offset unit cannot be raised to a power", "even the power 1"},
    {"(\u00B0C)^2", "an offset unit cannot be raised to a power", "a parenthesised Celsius"},
    {"", "empty or oversized unit", "empty"},
    {" \t ", "empty or oversized unit", "blanks only"},
    {"\u3000", "empty or oversized unit", "Unicode white space only"},
};

TEST(ParseUnit, RefusesWithItsTexts) {
    for (const auto& c : kRefusals) {
        const auto u = parse_unit(c.text);
        ASSERT_FALSE(u) << c.why << " [" << c.text << "]";
        EXPECT_EQ(u.error(), c.message) << c.why;
    }
}

// The limit is 60 characters of the normalised, trimmed text, counted as characters, not bytes.
TEST(ParseUnit, SixtyCharacterLimit) {
    // 4 characters plus 28 times 2 make 60, exactly the limit. The exponents add up to 10 + 28 =
    // 38.
    std::string text = "m^10";
    for (int i = 0; i < 28; ++i) text += "*m";
    ASSERT_EQ(text.size(), 60u);
    const auto ok = parse_unit(text);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(dimension_text(ok->dim), "L^38");
    // The added letter turns the last "*m" into "*mm". The millimetre is a valid unit, so nothing
    // but the length can refuse this text.
    EXPECT_EQ(parse_unit(text + "m").error(), "empty or oversized unit") << "61 characters";
    EXPECT_TRUE(parse_unit("   " + text + "\t\u3000")) << "trimmed before counting";

    // 31 micro signs are 62 bytes but 31 characters: within the limit, so the name is looked up.
    std::string micro;
    // Counted in bytes, these would be 62 and over the limit. The expected message also shows that
    // the micro sign is quoted as it came, not replaced by the Greek mu.
    for (int i = 0; i < 31; ++i) micro += "\u00B5";
    EXPECT_EQ(parse_unit(micro).error(), "unknown unit: " + micro);
    // "²" is one character but becomes the two characters "^2"; the limit counts after that.
    std::string squares = "m";
    for (int i = 0; i < 29; ++i) squares += "\u00B2";  // 1 + 58 = 59 after normalisation
    // The 59 characters are within the limit, so the text gets as far as the grammar, which allows
    // one power after an atom. With one more superscript the count is 1 + 60 = 61 and the length
    // message takes over.
    EXPECT_EQ(parse_unit(squares).error(), "not a unit: " + squares) << "counted, then refused for the second power";
    EXPECT_EQ(parse_unit(squares + "\u00B2").error(), "empty or oversized unit") << "61 characters after normalisation";
}

// ---- The oracle table from an independent unit system ----

DimExponent read_fraction(const std::string& s) {
    // An EXPECT is used because ASSERT returns without a value and this function has to return
    // one. A bad text is recorded as a failure and the default exponent lets the reading go on.
    const auto e = parse_dimension_exponent(s);
    EXPECT_TRUE(e) << s;
    return e.value_or(DimExponent{});
}

struct OracleRow {
    std::string text;
    // The scale as a double, used for the comparison within a tolerance; the exact test uses the
    // field exact instead.
    double scale;
    Dimension dim;
    std::string exact;  // p/q, ~ and 60 digits where pi stays in the scale, or - for no rational
};

std::vector<OracleRow> oracle_rows() {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/unit_oracle.tsv");
    // A missing file is recorded here and then yields no rows. The callers' check for more than
    // 100 rows ends their tests, so an empty table cannot pass unnoticed.
    EXPECT_TRUE(in) << "missing unit_oracle.tsv";
    std::vector<OracleRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A row has four fields separated by tabs: the unit text, its scale, its exponents and the
        // exact scale. The last one is read without a tab as delimiter and takes the rest of the
        // line.
        std::istringstream fields(line);
        OracleRow row;
        std::string scale_text, exps_text;
        std::getline(fields, row.text, '\t');
        std::getline(fields, scale_text, '\t');
        std::getline(fields, exps_text, '\t');
        std::getline(fields, row.exact);
        row.scale = std::strtod(scale_text.c_str(), nullptr);
        std::istringstream exps(exps_text);
        // The exponents stand in the order of Dimension::exp with white space between them, so a
        // fraction such as 1/2 must be written without blanks. If one is missing, f stays empty,
        // and read_fraction reports it because an empty exponent text is refused.
        for (auto& e : row.dim.exp) {
            std::string f;
            exps >> f;
            e = read_fraction(f);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(ParseUnit, AgreesWithAnIndependentConversionTable) {
    const auto rows = oracle_rows();
    ASSERT_GT(rows.size(), 100u) << "the table was not read whole";
    for (const auto& row : rows) {
        const auto u = parse_unit(row.text);
        ASSERT_TRUE(u) << row.text << ": " << u.error();
        EXPECT_EQ(u->dim, row.dim) << row.text << ": " << dimension_text(u->dim) << " vs " << dimension_text(row.dim);
        // The tolerance is relative, so it suits tiny and huge scales alike: for km/h, near 0.278,
        // it allows a difference of about 2.8e-13. Exact equality would demand that both sides
        // round in the same order.
        EXPECT_LE(std::fabs(u->scale - row.scale), 1e-12 * std::fabs(row.scale)) << row.text;
        EXPECT_EQ(u->offset, 0.0) << row.text;
    }
}

// The exact scale of every unit of the table: equal to the oracle's rational, within 1e-55 where pi stays in
// it, and none for a root that is no rational. km/h is 5/18, where its double is 0.2777777777777778.
TEST(ExactUnitScale, AgreesWithTheIndependentTableExactly) {
    const auto rows = oracle_rows();
    ASSERT_GT(rows.size(), 100u) << "the table was not read whole";
    int irrational = 0, with_pi = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto got = exact_unit_scale(row.text);
        // A lone "-" marks a scale that is no rational, such as a root that does not come out
        // even; the function must then return nothing rather than an approximation.
        if (row.exact == "-") {
            EXPECT_FALSE(got) << got->get_str();
            ++irrational;
            continue;
        }
        ASSERT_TRUE(got);
        if (row.exact.starts_with("~")) {
            // The "~" is cut off before the digits are read.
            const auto want = parse_rational_text(row.exact.substr(1));
            ASSERT_TRUE(want);
            // The bound is relative: the expected value divided by 10^55, the integer written as a
            // 1 and 55 zeros. The comparison runs in rationals, since a double holds some 16
            // digits and could not tell such values apart; get_d just serves the message.
            EXPECT_LT(abs(*got - *want), *want / mpq_class(mpz_class(std::string(1, '1').append(55, '0')))) << got->get_d();
            ++with_pi;
        } else {
            mpq_class want(row.exact);
            // GMP compares rationals on the assumption that both are in lowest terms, and reading
            // one from a string does not reduce it. Without this call 10/36 would not equal 5/18.
            want.canonicalize();
            EXPECT_EQ(*got, want) << got->get_str() << " vs " << row.exact;
        }
    }
    // These counts make sure that both special kinds of row were met; a table without them would
    // pass the loop without testing those branches.
    EXPECT_GE(irrational, 3);
    EXPECT_GE(with_pi, 5);
}

// Every name of the table and every special name: the exact scale rounds to the double the table gives
// (rpm's double, 2 pi/60 formed in doubles, lies one unit in the last place from the nearest to pi/30).
// Offset units and texts parse_unit refuses for their form have none.
TEST(ExactUnitScale, RoundsToTheTablesDoubles) {
    for (const char* name : {"%", "A", "C", "s", "F", "H", "J", "K", "L", "N", "S", "T", "V", "W", "g", "h", "m",
                             "t", "c", "kg", "cd", "hr", "Pa", "Hz", "\u03A9", "Wb", "eV", "Wh", "Nm", "ft", "mi", "yd",
                             "hp", "yr", "VA", "mol", "rad", "min", "day", "atm", "bar", "ohm", "mph", "cal", "Cal",
                             "rpm", "var", "VAr", "mho", "mmHg", "\u00B0", "deg", "rev", "km", "um", "fm", "GWh"}) {
        const auto exact = exact_unit_scale(name);
        ASSERT_TRUE(exact) << name;
        const double scale = parse_unit(name)->scale;
        const double nearest = rational_to_double(*exact);
        // Wrapped in a string_view to compare the characters; == on two const char pointers would
        // compare addresses.
        if (std::string_view(name) == "rpm") {
            // The scale is about 0.105, so a step towards 1.0 is the next double above it.
            EXPECT_EQ(nearest, std::nextafter(scale, 1.0)) << name;
        } else {
            EXPECT_EQ(nearest, scale) << name;
        }
    }
    struct Case {
        const char* text;
        const char* why;
    };
    // Two reasons for having no exact scale are easy to mix up: km^100000 is the rational
    // 10^300000 but too large to be built, while m^(1/2)*km^(1/2) is small but irrational.
    const Case none[] = {
        {"degC", "an offset unit"},
        {"\u00B0C", "so is this"},
        {"m/", "a text parse_unit refuses"},
        {"furlong", "an unknown unit"},
        {"km^100000", "a power beyond the size bound"},
        {"(km/h)^-70000", "a negative one"},
        {"m^(1/2)*km^(1/2)", "sqrt(1000)"},
    };
    for (const auto& c : none) EXPECT_FALSE(exact_unit_scale(c.text)) << c.why << " [" << c.text << "]";
    // 1000^200 over 1000^199 leaves 1000. parse_unit refuses the same text because its doubles
    // overflow on the way, so the two functions differ here on purpose.
    EXPECT_EQ(exact_unit_scale("km^200/km^199"), mpq_class(1000)) << "the double's range is parse_unit's to test";
    // (5/18)^4 is 625/104976, and its fourth root is 5/18 again; a root is accepted when it comes
    // out as a rational.
    EXPECT_EQ(exact_unit_scale("((km/h)^4)^(1/4)"), mpq_class(5, 18)) << "a root of a rational fourth power";
    EXPECT_EQ(exact_unit_scale("(km/h)^-2"), mpq_class(324, 25)) << "a negative power";
    // The metre's scale is 1, so huge powers do not make the number grow and are not stopped by
    // the size bound. The exponents themselves leave 2^63 - 1 minus 2^63 - 2, which is 1.
    EXPECT_EQ(exact_unit_scale("m^9223372036854775807/m^9223372036854775806"), mpq_class(1)) << "1 to any power";
}

// The same scales with their power of pi apart, for values held to more digits than 400 decimals of pi
// give: deg is pi/180 exactly, and pi cancels where a unit divides it out.
TEST(ExactUnitScale, KeepsItsPowerOfPiApart) {
    struct Case {
        const char* text;
        const char* ratio;  // p/q, or nullptr for none
        // The scale is ratio times pi to this power, so deg is 1/180 with power 1 and deg^2 is
        // 1/32400 with power 2.
        std::int64_t pi_power;
        const char* why;
    };
    // rpm is 2 pi/60, hence 1/30 with one pi. rev/deg is 2 pi over pi/180: the powers 1 - 1 leave
    // 0 and the ratio is 2 * 180 = 360.
    const Case cases[] = {
        {"deg", "1/180", 1, "the degree"},
        {"\u00B0", "1/180", 1, "its sign"},
        {"rev", "2", 1, "a turn"},
        {"rpm", "1/30", 1, "a turn a minute"},
        {"mrad", "1/1000", 0, "no pi in a prefixed radian"},
        {"deg/s", "1/180", 1, "a rate"},
        {"deg^2", "1/32400", 2, "a square"},
        {"m*deg/(rad*s)", "1/180", 1, "the radian brings none"},
        {"rev/deg", "360", 0, "pi cancels"},
        {"us", "1/1000000", 0, "a unit whose double rounds"},
        {"km/h", "5/18", 0, "a quotient"},
        {"degC", nullptr, 0, "an offset unit"},
        {"m^(1/2)*km^(1/2)", nullptr, 0, "sqrt(1000)"},
        {"furlong", nullptr, 0, "an unknown unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto got = exact_unit_scale_over_pi(c.text);
        // Must come before the ratio text is used, because a null pointer cannot be read as a
        // rational.
        if (c.ratio == nullptr) {
            EXPECT_FALSE(got) << c.text;
            continue;
        }
        ASSERT_TRUE(got) << c.text;
        mpq_class want(c.ratio);
        want.canonicalize();
        // Ratio and power are compared apart, without putting a value of pi into either, so the
        // test is exact.
        EXPECT_EQ(got->ratio, want) << got->ratio.get_str();
        EXPECT_EQ(got->pi_power, c.pi_power);
    }
}

// An offset unit's offset as its decimal: the double 273.15 is 2.3e-14 below it.
TEST(ExactUnitOffset, IsTheDecimalOfTheOffset) {
    // Written in lowest terms, since this constructor does not reduce: 27315/100 divided by 5 is
    // 5463/20.
    const mpq_class celsius(5463, 20);  // 273.15
    for (const char* text : {"degC", "\u00B0C", "(degC)", " degC "})
        EXPECT_TRUE(exact_unit_offset(text) && *exact_unit_offset(text) == celsius) << text;
    // A null pointer covers both cases: a unit without an offset, such as K, and a text that is no
    // unit or combines an offset unit with another. It does not tell the two apart.
    for (const char* text : {"K", "deg", "\u00B0", "rev", "degC*m", "furlong"})
        EXPECT_EQ(exact_unit_offset(text), nullptr) << text;
}

}  // namespace

}  // namespace engine_units_test
