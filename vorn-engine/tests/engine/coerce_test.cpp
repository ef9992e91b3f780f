/*
 * Pins how a request value becomes a typed input under an InputSpec, or is refused with an exact
 * sentence. A table test builds a spec, lists rows of JSON with the outcome wanted, and hands both
 * to run_cases, which parses each value, coerces it and compares the whole outcome, message
 * included. Texts too long for a row are built in loops and go to coerce_input directly as
 * InputValue::text. Small builders make the expected typed values, so a row checks the type as
 * well as the number. Many rows break two rules at once, which fixes the order of the checks and
 * not just their results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "coerce_test_support.h"
#include "engine/coerce.h"

namespace engine_coerce_test {

using namespace vorn;
using namespace vorn::coerce_test;

namespace {

// The JSON decides the type of the value, so a text needs its own quotes inside the raw string:
// R"("12")" is the text 12, while "12" is the Int.
struct Case {
    const char* given;  // as request JSON
    // Either ok with a typed value or a refusal. refused(...) carries its sentence, while
    // wrong_kind() carries none and leaves the wording to coerce_refusal_text, so the two never
    // stand for each other in a row.
    Outcome expected;
    const char* why;
};

// Uses EXPECT and not ASSERT, so one failing row does not hide the rows after it. The reason, the
// JSON and both outcomes are printed because the line number of a failure is the same for every
// row.
void run_cases(const InputSpec& spec, std::span<const Case> cases) {
    for (const Case& c : cases) {
        // The given called here is the helper that parses JSON; c.given is the row's text.
        const Outcome got = coerce_input(spec, given(c.given));
        EXPECT_EQ(got, c.expected) << c.why << "\n  given " << c.given << "\n  got      " << describe(got)
                                   << "\n  expected " << describe(c.expected);
    }
}

// Takes 64 bits so that rows can state INT64_MIN and INT64_MAX without passing through a double,
// which would round the largest one up to 2^63.
TypedInput integer(std::int64_t n) { return TypedInput{n}; }
// A bare bool converts silently to an integer, so the flag is wrapped in its own type. That keeps
// the expected true distinct from the expected integer 1.
TypedInput boolean(bool b) { return TypedInput{TypedInput::Boolean{b}}; }
TypedInput text(std::string t) { return TypedInput{std::move(t)}; }
// Whole-number literals in a braced list become doubles here, so vector({1, 2, 3}) is a list of
// doubles like the one the coercion returns.
TypedInput vector(std::vector<double> xs) { return TypedInput{std::move(xs)}; }
TypedInput matrix(std::vector<std::vector<double>> rows) { return TypedInput{std::move(rows)}; }
TypedInput edges(std::vector<Edge> es) { return TypedInput{std::move(es)}; }

TEST(CoerceInput, TypesItDoesNotKnowAreRefusedByName) {
    // The value 3 would suit an integer input, so the refusal can only come from the type name.
    // Names are matched exactly: "Integer" fails on its capital and "vectors" on its last letter.
    // The empty name leaves the sentence ending in a blank.
    for (const char* type : {"number", "date", "", "Integer", "vectors"}) {
        const Outcome got = coerce_input(spec_of("x", type), given("3"));
        EXPECT_EQ(got, refused(std::string("x: unknown input type ") + type)) << describe(got);
    }
}

TEST(CoerceInput, Text) {
    // The same two bounds count characters here and entries in a list input, and the message says
    // "entries" for both. Since blanks are kept, they count towards the length too.
    InputSpec spec = spec_of("s", "text");
    spec.min_length = 1;
    spec.max_length = 4000;
    const Case cases[] = {
        {R"("hello")", ok(text("hello")), "a text within the bounds"},
        {R"("  padded  ")", ok(text("  padded  ")), "the text is kept untrimmed"},
        {R"("")", refused("s: needs at least 1 entries, got 0"), "shorter than min_length"},
        {"5", refused("s: expected text, got 5"), "an Int is not turned into text"},
        {"2.5", refused("s: expected text, got 2.5"), "nor is a Float"},
        {"null", refused("s: expected text, got None"), "JSON null is shown as Python shows it"},
        {"[\"a\"]", refused("s: expected text, got ['a']"), "a list is shown with its items"},
    };
    run_cases(spec, cases);

    // One character over the limit and then exactly at it: 4001 is refused and 4000 accepted, so
    // max_length is inclusive.
    const std::string long_text(4001, 'x');
    EXPECT_EQ(coerce_input(spec, InputValue::text(long_text)), refused("s: allows at most 4000 entries, got 4001"));
    EXPECT_EQ(coerce_input(spec, InputValue::text(std::string(4000, 'x'))), ok(text(std::string(4000, 'x'))));

    // Characters are counted, not bytes: 4000 two-byte letters fit, 4001 do not.
    std::string accents;
    // In UTF-8 this makes 8000 bytes for 4000 characters. A length taken from std::string::size()
    // would refuse it at twice the limit.
    for (int i = 0; i < 4000; ++i) accents += "é";
    EXPECT_TRUE(coerce_input(spec, InputValue::text(accents)).has_value());
    EXPECT_EQ(coerce_input(spec, InputValue::text(accents + "é")), refused("s: allows at most 4000 entries, got 4001"));
    // The smallest form of the same rule: one character in two bytes fits a limit of one.
    InputSpec one = spec_of("s", "text");
    one.max_length = 1;
    EXPECT_EQ(coerce_input(one, InputValue::text("é")), ok(text("é")));
}

// The bounds of the model's integer inputs carry the text the package wrote them with.
InputSpec integer_spec(std::optional<InputBound> min, std::optional<InputBound> max) {
    // The name is fixed because the expected messages start with "Z:". Passing nullopt leaves that
    // side unbounded. Each bound holds a number to compare with and a text to print, and the two
    // may be written differently.
    InputSpec spec = spec_of("Z", "integer");
    spec.min = std::move(min);
    spec.max = std::move(max);
    return spec;
}

// The value is read first and bounded afterwards: "1e3" becomes 1000 and only then fails the
// maximum. A bound message prints the number that was read, to six significant digits, while a
// message about reading quotes what was typed.
TEST(CoerceInput, IntegerWithinBounds) {
    // 0 and 138 are the nearest integers outside these bounds, so the rows below would catch a
    // limit that is off by one.
    const InputSpec spec = integer_spec(InputBound{1, "1"}, InputBound{137, "137"});
    // A comma must be followed by a group of three digits. Otherwise it is taken for a decimal
    // comma, and the message offers a replacement only if that reading is whole: '1,0' means 1.0,
    // so '1' is advised; '12,00' gives '12'; '1,2' means 1.2, so nothing is advised. Dropping the
    // comma would silently turn 1,0 into 10.
    const Case cases[] = {
        {R"("12")", ok(integer(12)), "a whole-number text"},
        {R"("+12")", ok(integer(12)), "a plus sign"},
        {R"(" 1,2 ")", refused("Z: ' 1,2 ' is not a number: a comma only separates groups of three digits"),
         "a comma that groups no three digits is refused, as a decimal comma would be; 1.2 is no whole number to "
         "advise"},
        {R"("1,0")",
         refused("Z: '1,0' is not a number: a comma only separates groups of three digits; write the whole number "
                 "('1')"),
         "a decimal comma before a zero: the whole number meant, never 10"},
        {R"("12,00")",
         refused("Z: '12,00' is not a number: a comma only separates groups of three digits; write the whole number "
                 "('12')"),
         "and before two zeros, never 1200"},
        {R"("1_2")", ok(integer(12)), "an underscore between digits"},
        {R"("12.0")", ok(integer(12)), "a whole number written with a point"},
        {R"("12.")", ok(integer(12)), "a trailing point"},
        {"12", ok(integer(12)), "an Int"},
        {"12.0", ok(integer(12)), "a whole Float"},
        {R"("0")", refused("Z: must be at least 1, got 0"), "below min"},
        {R"("138")", refused("Z: must be at most 137, got 138"), "above max"},
        {R"("1e3")", refused("Z: must be at most 137, got 1000"), "1e3 is read as 1000, then bounded"},
        {"-5", refused("Z: must be at least 1, got -5"), "a negative Int below min"},
        {"9223372036854775807", refused("Z: must be at most 137, got 9.22337e+18"),
         "the value in the message has six significant digits"},
        {R"("12.5")", refused("Z: expected a whole number written exactly, got '12.5'"), "a fraction"},
        {R"("1e30")", refused("Z: expected a whole number written exactly, got '1e30'"), "beyond 2^53"},
        {R"("99999999999999999999")", refused("Z: expected a whole number written exactly, got '99999999999999999999'"),
         "digits beyond 64 bits"},
        {"true", refused("Z: expected a whole number, got True"), "JSON true is no number here"},
        {"false", refused("Z: expected a whole number, got False"), "nor is false"},
        {R"("abc")", refused("Z: 'abc' is not a number"), "the number reader's message passes through"},
        {R"("- 5")", refused("Z: '- 5' is not a number: write the sign against its digits ('-5')"),
         "a sign apart from its digits, with the text to type"},
        {R"j("(12)")j", ok(integer(12)), "a number in brackets is the number"},
        {R"("0x10")", refused("Z: '0x10' is not a number"), "no hexadecimal"},
        {"null", refused("Z: None is not a number"), "JSON null"},
        {"[12]", refused("Z: [12] is not a number"), "a list holding a number"},
    };
    run_cases(spec, cases);
}

// Plain digits are read as a 64-bit integer, so the whole range up to INT64_MAX is exact. A Float,
// or a text with a point or an exponent, goes through a double and is accepted only up to 2^53 in
// size.
TEST(CoerceInput, IntegerWithoutBoundsAtTheEdgesOfExactness) {
    // Without bounds, every refusal below comes from the reading itself and none from a limit.
    const InputSpec spec = integer_spec(std::nullopt, std::nullopt);
    // Above 2^53 doubles lie two apart, so 9007199254740993 has no double of its own and a Float
    // there may stand for a neighbour. That is why ...992.0 passes and ...994.0 does not, although
    // both are whole. For '1,000e5' the decimal comma gives 1.000 times 10^5, hence the advice
    // '100000'; read as a group it would be a thousand times larger.
    const Case cases[] = {
        {R"("1,000")", ok(integer(1000)), "comma groups"},
        {R"("1_000_000")", ok(integer(1000000)), "underscore groups"},
        {R"("1__0")", refused("Z: '1__0' is not a number"),
         "an underscore joins two digits, as in every number typed: two join none"},
        {R"("1_")", refused("Z: '1_' is not a number"), "nor does one after the digits"},
        {R"("−5")", ok(integer(-5)), "the minus sign U+2212"},
        {R"("-0")", ok(integer(0)), "negative zero"},
        {"-0.0", ok(integer(0)), "the Float negative zero"},
        {R"("9223372036854775807")", ok(integer(INT64_MAX)), "the largest 64-bit integer, read exactly"},
        {R"("-9223372036854775808")", ok(integer(INT64_MIN)), "the smallest 64-bit integer"},
        {R"("9223372036854775808")", refused("Z: expected a whole number written exactly, got '9223372036854775808'"),
         "one beyond the largest"},
        {"9007199254740992.0", ok(integer(9007199254740992)), "2^53 as a Float is still exact"},
        {"-9007199254740992.0", ok(integer(-9007199254740992)), "and -2^53"},
        {"9007199254740994.0", refused("Z: expected a whole number written exactly, got 9007199254740994.0"),
         "beyond 2^53 a Float may not be the integer meant"},
        {R"("9007199254740995.0")", refused("Z: expected a whole number written exactly, got '9007199254740995.0'"),
         "a text with a point goes through the double, which lands beyond 2^53"},
        {"1e20", refused("Z: expected a whole number written exactly, got 1e+20"), "a large Float"},
        {R"("1e3")", ok(integer(1000)), "an exponent"},
        {R"("1,5")", refused("Z: '1,5' is not a number: a comma only separates groups of three digits"),
         "a comma between groups of three digits only; the fraction it writes is no whole number to advise"},
        {R"("−2,0")",
         refused("Z: '−2,0' is not a number: a comma only separates groups of three digits; write the whole number "
                 "('-2')"),
         "a negative whole number after the minus sign"},
        {R"("1,000e5")",
         refused("Z: '1,000e5' is not a number: a comma only separates groups of three digits; write the whole "
                 "number ('100000')"),
         "a comma before an exponent is a decimal comma here too"},
        {R"("7,,0")", refused("Z: '7,,0' is not a number: a comma only separates groups of three digits"),
         "two commas give no one number to advise"},
        {R"("−1,000,000")", ok(integer(-1000000)), "groups after the minus sign"},
        {"2.5", refused("Z: expected a whole number written exactly, got 2.5"), "a Float fraction"},
    };
    run_cases(spec, cases);
}

// A number that is not finite never becomes an integer input: it is refused by name with the value
// as the user wrote it.
TEST(CoerceInput, IntegerRefusesNumbersThatAreNotFinite) {
    // The bounds are kept so that the rows also fix the order: infinity is refused as not finite,
    // not as more than 137. NaN needs that earlier test, since it compares false with every number
    // and a plain "below min or above max" check would let it pass.
    const InputSpec spec = integer_spec(InputBound{1, "1"}, InputBound{137, "137"});
    const Case cases[] = {
        {R"("inf")", refused("Z: 'inf' is not a finite number"), "infinity by name"},
        {R"("-Infinity")", refused("Z: '-Infinity' is not a finite number"), "negative infinity"},
        {R"("nan")", refused("Z: 'nan' is not a finite number"), "NaN by name"},
        {R"("1e999")", refused("Z: '1e999' is not a finite number"), "beyond the double range"},
        {"1e400", refused("Z: 1e400 is not a finite number"), "a request number beyond the range, named as written"},
    };
    run_cases(spec, cases);
}

TEST(CoerceInput, IntegerBoundTextsComeFromThePackage) {
    // The maximum is the number 1000 with the text "1000.0", so a message built by formatting the
    // number would differ from the one expected. The minimum is a fraction, so converting it to an
    // integer before comparing would lose the difference between -2.5 and -2.
    const InputSpec spec = integer_spec(InputBound{-2.5, "-2.5"}, InputBound{1000, "1000.0"});
    const Case cases[] = {
        {"1001", refused("Z: must be at most 1000.0, got 1001"), "the max text as written"},
        {"1000", ok(integer(1000)), "the bound itself is allowed"},
        {"-2", ok(integer(-2)), "bounds compare as doubles: -2 > -2.5"},
        {"-3", refused("Z: must be at least -2.5, got -3"), "the min text as written"},
        {R"("1234567")", refused("Z: must be at most 1000.0, got 1.23457e+06"), "six significant digits"},
    };
    run_cases(spec, cases);
}

// The value is compared through its text, trimmed and without regard to case, against true, yes, 1
// and false, no, 0. That is why the Int 1 is accepted while the Float 1.0, whose text is "1.0", is
// refused. The refusal still shows the value as it was given, with quotes around a text.
TEST(CoerceInput, Boolean) {
    const InputSpec spec = spec_of("b", "boolean");
    const Case cases[] = {
        {"true", ok(boolean(true)), "JSON true"},
        {"false", ok(boolean(false)), "JSON false"},
        {R"("TRUE")", ok(boolean(true)), "case does not matter"},
        {R"("yes")", ok(boolean(true)), "yes"},
        {R"(" Yes ")", ok(boolean(true)), "trimmed before it is compared"},
        {R"("1")", ok(boolean(true)), "the text 1"},
        {"1", ok(boolean(true)), "the Int 1"},
        {R"("False")", ok(boolean(false)), "False"},
        {R"("no")", ok(boolean(false)), "no"},
        {R"("0")", ok(boolean(false)), "the text 0"},
        {"0", ok(boolean(false)), "the Int 0"},
        {R"("y")", refused("b: expected true or false, got 'y'"), "only the full words"},
        {"0.0", refused("b: expected true or false, got 0.0"), "a Float's text is 0.0, not 0"},
        {"1.0", refused("b: expected true or false, got 1.0"), "and 1.0 is not 1"},
        {"2", refused("b: expected true or false, got 2"), "other integers"},
        {"null", refused("b: expected true or false, got None"), "JSON null"},
    };
    run_cases(spec, cases);
}

TEST(CoerceInput, Choice) {
    // A match returns the declared spelling and not the typed one, so code that reads the result
    // can compare it with the declared choices directly.
    InputSpec spec = spec_of("p", "choice");
    spec.choices = {"electron", "proton"};
    const Case cases[] = {
        {R"("Electron")", ok(text("electron")), "case does not matter"},
        {R"(" proton ")", ok(text("proton")), "the given text is trimmed"},
        {R"("neutron")", refused("p: one of electron, proton; got 'neutron'"), "not a declared choice"},
        {"3", refused("p: one of electron, proton; got 3"), "an Int shown as itself"},
    };
    run_cases(spec, cases);

    // Each choice tests one part of the comparison: a capital and an underscore, a digit that an
    // Int can match by its text, a letter outside ASCII, and blanks inside the declaration. In the
    // refusal, " x " follows the separator ", ", which is why two blanks stand before the x.
    InputSpec particles = spec_of("q", "choice");
    particles.choices = {"K_S0", "0", "ΔE", " x "};
    const Case more[] = {
        {R"("k_s0")", ok(text("K_S0")), "the choice comes back as declared"},
        {"0", ok(text("0")), "an Int matches a choice by its text"},
        {R"("δe")", ok(text("ΔE")), "Unicode letters are lower-cased on both sides"},
        {R"(" x ")", refused("q: one of K_S0, 0, ΔE,  x ; got ' x '"),
         "the given text is trimmed but the declared choice is not"},
    };
    run_cases(particles, more);
}

// The kind of the value is tested first, then the items in order, then the count. "1, x" has too
// few entries as well as a bad one, and the bad one is reported. The count can therefore be
// trusted to be a count of readable numbers.
TEST(CoerceInput, Vector) {
    InputSpec spec = spec_of("v", "vector");
    // Equal bounds ask for exactly three entries, so both a shorter and a longer list can be
    // refused under one spec.
    spec.min_length = 3;
    spec.max_length = 3;
    // Nonzero numbers smaller than the smallest normal double, about 2.2e-308, are refused rather
    // than kept with fewer digits or turned into 0. Whether a number is zero is decided from its
    // written digits: 0e-400 is zero, but 1e-400 is not, although both become the double 0. For
    // negative numbers the message says "above" and asks for a larger |component|, because it is
    // the size that has to grow.
    const Case cases[] = {
        {R"("1, 2, 3")", ok(vector({1, 2, 3})), "commas and blanks"},
        {R"("[1 2 3]")", ok(vector({1, 2, 3})), "brackets and blanks"},
        {R"("1;2;3")", ok(vector({1, 2, 3})), "semicolons"},
        {R"("1 −2 3e-1")", ok(vector({1, -2, 0.3})), "the minus sign and exponents"},
        {"[1, 2, 3]", ok(vector({1, 2, 3})), "a JSON list"},
        {R"([1, "2", 3.5])", ok(vector({1, 2, 3.5})), "number texts inside a list"},
        {R"({"1": 0, "2": 0, "3": 0})", ok(vector({1, 2, 3})), "an object gives its member names"},
        {R"("1, 2")", refused("v: needs at least 3 entries, got 2"), "too few"},
        {"[1, 2, 3, 4]", refused("v: allows at most 3 entries, got 4"), "too many"},
        {R"("1, x, 3")", refused("v: 'x' is not a number"), "the first bad item is named"},
        {R"("1, x")", refused("v: 'x' is not a number"), "a bad number is found before the count"},
        {"[1, true, 3]", refused("v: expected a number, got True"), "a JSON true item"},
        {"[1, null, 3]", refused("v: None is not a number"), "a JSON null item"},
        {"[1, [2], 3]", refused("v: [2] is not a number"), "a nested list item"},
        {"[1, 1e400, 3]", refused("v: 1e400 is not a finite number"), "an item beyond the double range, named as written"},
        {R"("1, inf, 3")", refused("v: 'inf' is not a finite number"), "an infinite item"},
        {R"("1, nan, 3")", refused("v: 'nan' is not a finite number"), "a NaN item"},
        {R"("1e-310, 0, 0")",
         refused("v: '1e-310' is about 1e-310, below 2.2e-308, too small for these numbers: give a larger component, or 0"),
         "a subnormal item is a number too small for these numbers, like any other"},
        {R"("0, −5e-324, 0")",
         refused("v: '−5e-324' is about -1e-323, above -2.2e-308, too small for these numbers: give a larger "
                 "|component|, or 0"),
         "the smallest, of either sign: a negative one keeps its sign, and its size is what must grow"},
        {R"("-1e-310, 0.0216, -4.257")",
         refused("v: '-1e-310' is about -1e-310, above -2.2e-308, too small for these numbers: give a larger "
                 "|component|, or 0"),
         "a negative component as a plain input keeps it"},
        {R"("1, -1e-400, 3")",
         refused("v: '-1e-400' is about -1e-400, above -2.2e-308, too small for these numbers: give a larger "
                 "|component|, or 0"),
         "a negative one whose double is -0"},
        {"[1, 1e-400, 3]",
         refused("v: 1e-400 is about 1e-400, below 2.2e-308, too small for these numbers: give a larger component, or 0"),
         "a JSON number that is no zero, though its double is"},
        {R"("1, 1e-100001, 3")",
         refused("v: '1e-100001' is below 2.2e-308, too small for these numbers: give a larger component, or 0"),
         "one whose size no rational reads"},
        {R"("0, -0.0, 0e-400")", ok(vector({0, -0.0, 0})), "zeros are zeros, however written"},
        {R"("2.2250738585072014e-308, 1, 1")", ok(vector({2.2250738585072014e-308, 1, 1})), "the smallest normal double"},
        {"3", wrong_kind(), "an Int is not a list"},
        {"3.5", wrong_kind(), "nor a Float"},
        {"null", wrong_kind(), "nor null"},
        {"true", wrong_kind(), "nor a boolean"},
    };
    run_cases(spec, cases);

    // A fresh spec without length bounds, so empty lists can pass. Under the spec above they would
    // be refused for having no entries.
    const InputSpec free = spec_of("v", "vector");
    // In a list the comma is a separator before it is anything else: "1,000 2" splits into 1, 000
    // and 2, and 000 reads as 0. An integer input reads the same "1,000" as one thousand.
    const Case unbounded[] = {
        {R"("[]")", ok(vector({})), "an empty list is a vector when nothing forbids it"},
        {"[]", ok(vector({})), "so is an empty JSON list"},
        {R"("")", ok(vector({})), "and an empty text"},
        {R"("1,000 2")", ok(vector({1, 0, 2})), "in a list text the comma separates items"},
    };
    run_cases(free, unbounded);
}

// A list whose meaning names its unit ("px, py, pz in GeV/c") takes that unit after the list, however
// spelled or without its power of c, and a unit a power of ten away with each number shifted exactly;
// another unit is refused with the unit to write the list in, and a number no normal double holds in the
// named unit with its size there.
TEST(CoerceInput, VectorInTheUnitItsMeaningNames) {
    InputSpec spec = spec_of("p1", "vector");
    spec.min_length = 3;
    spec.max_length = 3;
    // The result is in this unit whatever unit was typed, and it carries no unit of its own: 3000
    // MeV/c comes out as the plain number 3.
    spec.unit = "GeV/c";
    // A bad piece is reported before the count, and the count before the unit, so advice to
    // rewrite the list is given only for a list of the right length. Brackets are removed only as
    // a pair; a lone one stays attached to its number, as in '(3' or '4)'. The size limit applies
    // after the shift: 1e-306 MeV/c is an ordinary double but becomes 1e-309 GeV/c, which is not,
    // while 2.3e-305 becomes 2.3e-308 and just fits.
    const Case cases[] = {
        {R"("3, 0, 4 GeV/c")", ok(vector({3, 0, 4})), "the unit the meaning names"},
        {R"("3 0 4GeV/c")", ok(vector({3, 0, 4})), "written against the last number"},
        {R"("[3, 0, -4] GeV")", ok(vector({3, 0, -4})), "after brackets, and without its power of c"},
        {R"("3, 0, 4 GeV / c")", ok(vector({3, 0, 4})), "with blanks inside the unit"},
        {R"("1e3, 0, 4e-2 GeV/c")", ok(vector({1000, 0, 0.04})), "numbers with exponents"},
        {R"("3, 0, 4")", ok(vector({3, 0, 4})), "without a unit, as before"},
        {R"("3000, 0, -4000 MeV/c")", ok(vector({3, 0, -4})), "a power of ten away: each number shifted"},
        {R"("(3000, 0, −4000) MeV/c")", ok(vector({3, 0, -4})), "in round brackets, with a minus sign"},
        {R"("(0.003, 0, 0.004) TeV/c")", ok(vector({3, 0, 4})), "a prefix the unit table lacks"},
        {R"j("(3, 0, 4)")j", ok(vector({3, 0, 4})), "round brackets without a unit"},
        {R"("3, 0, 4 kg*m/s")", refused("p1='3, 0, 4 kg*m/s' is not a list in GeV/c: write p1 in GeV/c"),
         "a unit of that kind another factor away"},
        {R"("3, 0, 4 m")", refused("p1='3, 0, 4 m' is not a list in GeV/c: write p1 in GeV/c"), "a unit of another kind"},
        {R"("(3, 0, 4")", refused("p1: '(3' is not a number"), "a bracket left open"},
        {R"("3, 0, 4) GeV/c")", refused("p1: '4)' is not a number"), "a bracket closed that never opened"},
        {R"("3, x, 4 MeV/c")", refused("p1: 'x' is not a number"), "a piece that is no number, before the unit"},
        {R"("3, 1e-306, 4 MeV/c")",
         refused("p1: '1e-306 MeV/c' is about 1e-309 GeV/c, below 2.2e-308 GeV/c, too small for these numbers: give a "
                 "larger component, or 0"),
         "a number the advice would name below the normal doubles: its size in the named unit instead"},
        {R"("3, 0, -1e-306 MeV/c")",
         refused("p1: '-1e-306 MeV/c' is about -1e-309 GeV/c, above -2.2e-308 GeV/c, too small for these numbers: "
                 "give a larger |component|, or 0"),
         "and a negative one with its sign"},
        {R"("3, 2.3e-305, 4 MeV/c")", ok(vector({0.003, 2.3e-308, 0.004})),
         "just above the smallest normal double the numbers are read"},
        {R"("3, 0, 4 GeV/c, 5")", refused("p1: allows at most 3 entries, got 4"),
         "a unit inside the list is its entry's, and the entries are counted"},
        {R"("30, 0, 40, 5 MeV/c")", refused("p1: allows at most 3 entries, got 4"),
         "a count the form refuses before the unit: no list of four to write"},
        {R"("30, 0 MeV/c")", refused("p1: needs at least 3 entries, got 2"), "nor of two"},
        {R"("30, 0 GeV/c")", refused("p1: needs at least 3 entries, got 2"), "as in the unit the meaning names"},
    };
    run_cases(spec, cases);

    // With the smaller unit named, the shift now multiplies by 1000 and the upper end of the range
    // can be reached. The three-entry bounds stay in force.
    spec.unit = "MeV/c";
    // 1e305 GeV/c becomes 1e308 MeV/c, which a double holds. The last row gives
    // 1.7976931348623158e308, slightly above the largest double but nearer to it than to the next
    // step, so it rounds down to that double and is accepted.
    const Case larger[] = {
        {R"("2e306, 0, 0 GeV/c")",
         refused("p1: '2e306 GeV/c' is about 1e309 MeV/c, above 1.8e308 MeV/c, too large for these numbers: give a "
                 "smaller component"),
         "a number the advice would name beyond the largest double: its size instead"},
        {R"("1e305, 0, 0 GeV/c")", ok(vector({1e308, 0, 0})), "just inside it, the numbers"},
        {R"("1.7976931348623158e305, 0, 0 GeV/c")", ok(vector({1.7976931348623157e308, 0, 0})),
         "a number a hair above the largest double that reads as it is one the form reads"},
    };
    run_cases(spec, larger);

    // A list whose meaning names no unit reads a unit after it as a piece like any other.
    const Case no_unit[] = {{R"("3, 0, 4 GeV/c")", refused("p1: 'GeV/c' is not a number"), "no unit named"}};
    // Uses a fresh spec because the one above still names a unit. The numbers 3, 0 and 4 read
    // well, so the unit is the first piece that fails.
    run_cases(spec_of("p1", "vector"), no_unit);
}

// A list with a unit after each entry, or some of them: each entry converted exactly to the named unit from
// its own, whatever the units of the others; a bare 0 is 0 in any of them, and any other bare entry is
// refused with the text to type, never read in a unit guessed from its neighbours. A unit on the last entry
// alone is the whole list's, inside the brackets as without them.
TEST(CoerceInput, VectorWithAUnitAfterEachEntry) {
    // Same name, bounds and unit as in the test for a unit after the whole list, so the two forms
    // can be compared row by row.
    InputSpec spec = spec_of("p1", "vector");
    spec.min_length = 3;
    spec.max_length = 3;
    spec.unit = "GeV/c";
    // A unit on an earlier entry is what makes a bare number ambiguous: [30, 0, 40 GeV/c] passes,
    // but in [5, 30 MeV/c, 40 GeV/c] the 5 is refused. The advice takes the first unit written in
    // the text, here MeV/c, even though the result is in GeV/c. A known unit of the wrong kind
    // refuses the whole list, even on a 0, while an unreadable unit names only its entry.
    const Case cases[] = {
        {R"("[30 GeV/c, 0 GeV/c, 40 GeV/c]")", ok(vector({30, 0, 40})), "each in the named unit"},
        {R"j("(1000 MeV/c, 2000 MeV/c, 3000 MeV/c)")j", ok(vector({1, 2, 3})), "each a power of ten away, shifted"},
        {R"("1 GeV/c, 500 MeV/c, 0.25 TeV/c")", ok(vector({1, 0.5, 250})), "mixed units of the kind, no brackets"},
        {R"("[0.1 GeV/c; 1e2 MeV/c; −3e5 keV/c]")", ok(vector({0.1, 0.1, -0.3})),
         "semicolons, exponents and the minus sign"},
        {R"("[30GeV/c, 0 GeV, 40 GeV / c]")", ok(vector({30, 0, 40})),
         "written against the number, without its power of c, with blanks inside"},
        {R"("[30 GeV/c, 0, 40 GeV/c]")", ok(vector({30, 0, 40})), "a bare 0 is 0 in every unit"},
        {R"("[30 GeV/c, 0.0, 40 MeV/c]")", ok(vector({30, 0, 0.04})), "however written, beside mixed units"},
        {R"("[30, 0, 40 GeV/c]")", ok(vector({30, 0, 40})), "a unit on the last entry alone is the list's"},
        {R"("[30 GeV/c, 0 GeV/c, 40 GeV/c,]")", ok(vector({30, 0, 40})), "an empty piece dropped, as without units"},
        {R"("[30 GeV/c, 5, 40 GeV/c]")",
         refused("p1='[30 GeV/c, 5, 40 GeV/c]': 5 is written without a unit beside entries written with one; write "
                 "each entry with its unit ('5 GeV/c' where it is in GeV/c)"),
         "another bare entry: refused with the text to type"},
        {R"("[5, 0, 40 MeV/c, 1 GeV/c]")", refused("p1: allows at most 3 entries, got 4"), "the count first"},
        {R"("[5, 30 MeV/c, 40 GeV/c]")",
         refused("p1='[5, 30 MeV/c, 40 GeV/c]': 5 is written without a unit beside entries written with one; write "
                 "each entry with its unit ('5 MeV/c' where it is in MeV/c)"),
         "a bare first entry names the first unit written"},
        {R"("[30 GeV/c, 0 kg*m/s, 40 GeV/c]")",
         refused("p1='[30 GeV/c, 0 kg*m/s, 40 GeV/c]' is not a list in GeV/c: write p1 in GeV/c"),
         "a unit of the kind another factor away, even on a 0"},
        {R"("[30 GeV/c, 0 m, 40 GeV/c]")",
         refused("p1='[30 GeV/c, 0 m, 40 GeV/c]' is not a list in GeV/c: write p1 in GeV/c"), "a unit of another kind"},
        {R"("[30 GeV/c, 0 GeVV/c, 40 GeV/c]")", refused("p1: '0 GeVV/c' is not a number"), "a unit no reader reads"},
        {R"("(30 GeV/c, 0 GeV/c, 40 GeV/c")", refused("p1: '(30 GeV/c' is not a number"), "a bracket left open"},
        {R"("[30 GeV/c, 1e-306 MeV/c, 40 GeV/c]")",
         refused("p1: '1e-306 MeV/c' is about 1e-309 GeV/c, below 2.2e-308 GeV/c, too small for these numbers: give a "
                 "larger component, or 0"),
         "a number no normal double holds in the named unit, with its size there"},
    };
    run_cases(spec, cases);
    // A list whose meaning names no unit reads no unit inside it either.
    const Case no_unit[] = {{R"("[3 m, 0 m, 4 m]")", refused("p1: 'm' is not a number"), "no unit named"}};
    // Without a named unit the text is split at blanks as well, so "3 m" is two pieces: 3 reads as
    // a number and m is the first that does not.
    run_cases(spec_of("p1", "vector"), no_unit);
}

// A list with a unit and a long tail after it, or many numbers before its unit: the unit is looked for
// once along the text, so texts of a hundred thousand groups are read at once (a reading once per letter
// would take minutes here).
TEST(CoerceInput, LongListTextsAreReadInOnePass) {
    // The maximum of three makes the long lists fail on their count, and the counts in the
    // messages show that every entry was still read and counted.
    InputSpec spec = spec_of("p1", "vector");
    spec.min_length = 3;
    spec.max_length = 3;
    spec.unit = "GeV/c";
    // The unit is followed by 200,000 characters without a blank, each "1e" looking like the start
    // of a number. As the unit does not end the text, it is no unit of the list, and 'MeV' becomes
    // the first bad piece.
    std::string tail = "3e4, 0, 4e4 MeV ";
    for (int k = 0; k < 100000; ++k) tail += "1e";
    // Here the unit does end the text, after 100,000 numbers. The count is reported and not the
    // unit, as for short lists.
    std::string many;
    for (int k = 0; k < 100000; ++k) many += "3e4 ";
    many += "MeV";
    // Each "1,000" splits into 1 and 000, so 100,000 groups count as 200,000 entries.
    std::string groups;
    for (int k = 0; k < 100000; ++k) groups += "1,000 ";
    groups += "GeV/c";
    // Ten thousand entries, each with its unit.
    std::string entries = "[";
    // Each turn adds two entries, so 5000 turns and the closing 0 make 10,001.
    for (int k = 0; k < 5000; ++k) entries += "3 GeV/c, 4000 MeV/c, ";
    entries += "0 GeV/c]";
    // Its own row type, because these inputs are built strings and not JSON literals. The text
    // member is a reference, which avoids copying the long strings; they are declared before the
    // table and so outlive it.
    const struct {
        const std::string& text;
        Outcome expected;
        const char* why;
    } cases[] = {
        {tail, refused("p1: 'MeV' is not a number"), "junk after the unit"},
        {many, refused("p1: allows at most 3 entries, got 100000"), "many numbers before the unit"},
        {groups, refused("p1: allows at most 3 entries, got 200000"), "digit groups split at their commas in a list"},
        {entries, refused("p1: allows at most 3 entries, got 10001"), "entries each with a unit"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(coerce_input(spec, InputValue::text(c.text))), describe(c.expected)) << c.why;
    // Without a bound on the count, every entry is read in the named unit.
    spec.max_length.reset();
    const auto read = coerce_input(spec, InputValue::text(entries));
    // Must be ASSERT: the next line dereferences the result, which is not allowed when it holds a
    // refusal.
    ASSERT_TRUE(read.has_value()) << describe(read);
    const auto& numbers = std::get<TypedInput::Vector>(read->v);
    // Stops here on a wrong size, since the loop and back() below rely on the entries being where
    // they were written.
    ASSERT_EQ(numbers.size(), 10001u);
    // Even positions were written as 3 GeV/c and odd ones as 4000 MeV/c, so they must read as 3
    // and 4. The comparison is exact, with no tolerance, because the shift is a power of ten and
    // not a rounded product. The last entry is left out and checked on its own; ASSERT keeps one
    // fault from printing thousands of lines.
    for (std::size_t k = 0; k + 1 < numbers.size(); ++k) ASSERT_EQ(numbers[k], k % 2 == 0 ? 3.0 : 4.0) << k;
    EXPECT_EQ(numbers.back(), 0.0);
}

// The checks run in three passes: first that every row is a list of some kind, then that every
// item is a number, then that the rows are equally long and not empty. So [["x", 2], 3] is the
// wrong kind despite its earlier "x", and [["x"], [1, 2]] reports 'x' although its rows also
// differ in length.
TEST(CoerceInput, Matrix) {
    InputSpec spec = spec_of("M", "matrix");
    // The matrices accepted below have at most two rows and four numbers, so applying this bound
    // to either count would show up as a refusal.
    spec.min_length = 5;  // not applied to matrices
    // One value for many spellings. The row "12" gives the items 1 and 2, not twelve, because a
    // text used as a row is taken character by character.
    const TypedInput two_by_two = matrix({{1, 2}, {3, 4}});
    const Case cases[] = {
        {R"("1 2; 3 4")", ok(two_by_two), "rows between semicolons"},
        {R"("[[1, 2], [3, 4]]")", ok(two_by_two), "rows in brackets"},
        {R"(" [[1,2][3,4]] ")", ok(two_by_two), "brackets without a comma between rows"},
        {R"("[[1, 2] , [3, 4]]")", ok(two_by_two), "blanks around the comma between rows"},
        {R"("1 2;;3 4;")", ok(two_by_two), "empty rows are dropped"},
        {"[[1, 2], [3, 4]]", ok(two_by_two), "a JSON list of lists"},
        {R"(["12", "34"])", ok(two_by_two), "a text row gives its characters"},
        {R"([{"1": 0, "2": 0}, [3, 4]])", ok(two_by_two), "an object row gives its member names"},
        {R"({"12": 0, "34": 0})", ok(two_by_two), "an object's member names are the rows"},
        {R"("[[1, 2]]")", ok(matrix({{1, 2}})), "one row in brackets"},
        {R"("1 2; 3")", refused("M: expected a rectangular matrix (rows of equal length)"), "ragged rows"},
        {R"("1 2; 3 1e-320")",
         refused("M: '1e-320' is about 1e-320, below 2.2e-308, too small for these numbers: give a larger component, or 0"),
         "an element below the normal doubles, as in a vector"},
        {R"("")", refused("M: expected a rectangular matrix (rows of equal length)"), "no rows"},
        {"[]", refused("M: expected a rectangular matrix (rows of equal length)"), "an empty JSON list"},
        {"[[]]", refused("M: expected a rectangular matrix (rows of equal length)"), "a row without items"},
        {R"("1 x; 3 4")", refused("M: 'x' is not a number"), "a bad number is named"},
        {R"([["x"], [1, 2]])", refused("M: 'x' is not a number"), "numbers are read before the shape is tested"},
        {"[[1, 2], 3]", wrong_kind(), "a row that is no list"},
        {R"([["x", 2], 3])", wrong_kind(), "a row of the wrong kind outranks a bad number in an earlier row"},
        {"7", wrong_kind(), "an Int"},
        {"null", wrong_kind(), "null"},
    };
    run_cases(spec, cases);
}

// A missing weight is nullopt and not 0, so an edge without a weight differs from one whose weight
// is zero.
Edge edge(std::string u, std::string v, std::optional<double> w = std::nullopt) { return Edge{u, v, w}; }

// A text is cut at commas and semicolons and each piece matched as an edge; a JSON list gives each
// edge as its two or three items. The two ways have their own refusals: a text piece is quoted
// with an example of what to write, a list edge is shown with its items. Both end in the same rule
// that either all edges have weights or none do.
TEST(CoerceInput, Edges) {
    const InputSpec spec = spec_of("g", "edges");
    // A piece is a dash edge only if what follows looks like a weight. "A-B x" does not, so it is
    // read as two names, "A-B" and "x". "A-B 1.2.3" does look like one, and it is then the number
    // reader that refuses it.
    const Case cases[] = {
        {R"("A-B 4, B-C 2")", ok(edges({edge("A", "B", 4), edge("B", "C", 2)})), "weighted edges in a text"},
        {R"("A B; B C")", ok(edges({edge("A", "B"), edge("B", "C")})), "edges written with a blank"},
        {R"("A – B")", ok(edges({edge("A", "B")})), "an en dash"},
        {R"("A-B 4; ; B-C 2.5")", ok(edges({edge("A", "B", 4), edge("B", "C", 2.5)})), "an empty piece is skipped"},
        {R"("A B −1")", ok(edges({edge("A", "B", -1)})), "a weight with the minus sign"},
        {R"("A-B 1e3")", ok(edges({edge("A", "B", 1000)})), "a weight with an exponent"},
        {R"("A-B x")", ok(edges({edge("A-B", "x")})), "not a dash edge with a weight, but a blank edge"},
        {R"("")", ok(edges({})), "no edges"},
        {R"([["A", "B", 2], ["B", "C", 1.5]])", ok(edges({edge("A", "B", 2), edge("B", "C", 1.5)})), "JSON lists"},
        {R"(["AB", "BC"])", ok(edges({edge("A", "B"), edge("B", "C")})), "a text of two characters"},
        {R"([{"A": 1, "B": 2}])", ok(edges({edge("A", "B")})), "an object's member names"},
        {R"([[" A ", "B "]])", ok(edges({edge("A", "B")})), "node names are trimmed"},
        {R"([[1, 2, "3"]])", ok(edges({edge("1", "2", 3)})), "numbers as node names, a weight text"},
        {R"("A-B 4, B-C")", refused("g: give a weight for every edge or for none"), "a weight missing in a text"},
        {R"([["A", "B"], ["B", "C", 1.5]])", refused("g: give a weight for every edge or for none"),
         "a weight missing in a list"},
        {R"([["A"]])", refused("g: each edge is (u, v) or (u, v, weight); got ['A']"), "one item"},
        {R"([["A", "B", 1, 2]])", refused("g: each edge is (u, v) or (u, v, weight); got ['A', 'B', 1, 2]"),
         "four items"},
        {R"(["ABCD"])", refused("g: each edge is (u, v) or (u, v, weight); got ['A', 'B', 'C', 'D']"),
         "a text of four characters"},
        {R"([["A", " "]])", refused("g: an edge needs two node names; got ['A', ' ']"), "a blank node name"},
        {R"([["A", "B", "x"]])", refused("g: 'x' is not a number"), "a weight that is no number"},
        {R"([["A", "B", true]])", refused("g: expected a number, got True"), "a weight that is a boolean"},
        {R"([["A"], ["B", "C", "x"]])", refused("g: each edge is (u, v) or (u, v, weight); got ['A']"),
         "edges are checked in order"},
        {R"("A")", refused("g: cannot read the edge 'A'; write 'A-B 4' or 'A B 4'"), "one node name"},
        {R"("A-B, A-B-C")", refused("g: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'"),
         "a path is not an edge"},
        {R"("A B C D")", refused("g: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'"), "four words"},
        {R"("A-B 1.2.3")", refused("g: '1.2.3' is not a number"), "the weight pattern admits a text that is no number"},
        {"3", wrong_kind(), "an Int"},
        {"[3]", wrong_kind(), "a list holding an Int"},
        {"[null]", wrong_kind(), "a list holding null"},
        {"true", wrong_kind(), "a boolean"},
    };
    run_cases(spec, cases);
}

TEST(CoerceInput, ListLengthBoundsAfterReading) {
    // Two edges at most and one at least, so the empty text, accepted without bounds, is now
    // refused.
    InputSpec spec = spec_of("g", "edges");
    spec.min_length = 1;
    spec.max_length = 2;
    // The last row has three edges, one too many, and weights on only one of them. The refusal
    // about weights shows that the count comes last, as it does for vectors.
    const Case cases[] = {
        {R"("")", refused("g: needs at least 1 entries, got 0"), "no edges"},
        {R"("A-B, B-C, C-D")", refused("g: allows at most 2 entries, got 3"), "three edges"},
        {R"("A-B 1, B-C, C-D")", refused("g: give a weight for every edge or for none"),
         "the weights are checked before the count"},
    };
    run_cases(spec, cases);
}

// coerce_refusal_text turns a refusal into the finished sentence and adds the full stop, which is
// why the messages elsewhere in these tests end without one.
TEST(CoerceInput, RefusalSentences) {
    const InputSpec vec = spec_of("v", "vector");
    const InputSpec gr = spec_of("g", "edges");
    // A wrong-kind refusal holds no words, so the sentence is put together from the name and type
    // in the spec and from the given value, shown as Python shows it.
    EXPECT_EQ(coerce_refusal_text(vec, given("3"), CoerceRefusal::wrong_kind()), "v: expected a vector, got 3.");
    EXPECT_EQ(coerce_refusal_text(gr, given("true"), CoerceRefusal::wrong_kind()), "g: expected a edges, got True.");
    // A refusal that already has its text is used as it is; the given [1] does not appear in the
    // sentence.
    EXPECT_EQ(coerce_refusal_text(vec, given("[1]"), CoerceRefusal::text("v: 'x' is not a number")),
              "v: 'x' is not a number.");
}

// Each worker thread compiles the edge patterns into its own cache; coercions on several threads at
// once give the same answers.
TEST(CoerceInput, EdgesOnSeveralThreads) {
    // The spec and the expected outcome are shared by all threads without a lock, which holds only
    // because nothing writes to them while the threads run.
    const InputSpec spec = spec_of("g", "edges");
    const Outcome expected = ok(edges({edge("A", "B", 4), edge("B", "C", 2)}));
    // One counter per thread, sized before any thread starts. Each thread writes only its own
    // element, so no lock is needed; growing the vector while they run would move the counters
    // under them.
    std::vector<int> good(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads are running. The
        // rest is captured by reference and must outlive the join below.
        threads.emplace_back([&, t] {
            // The comparison adds 1 when the outcome is right. The threads only count, and the
            // checks are left to the main thread.
            for (int k = 0; k < 200; ++k) good[t] += coerce_input(spec, InputValue::text("A-B 4, B-C 2")) == expected;
        });
    }
    // The counters may be read only after this. A thread still joinable when the vector is
    // destroyed would also end the program through std::terminate.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(good[t], 200) << "thread " << t;
}

}  // namespace

}  // namespace engine_coerce_test
