// float(), int(), int(text, base), abs(), Fraction(): the rules where the runtime has its own limits
// or texts, beside the CPython table.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "oracle_codec.h"
#include "runtime/py_builtins.h"
#include "runtime/pyfrac.h"

namespace runtime_conv_test {

using namespace vorn;

namespace {

std::string digits(std::size_t n, char d = '7') { return std::string(n, d); }

// `before`, n digits d, then `after`: built by appending, which g++ 12 at -O3 reads without the false
// overflow warning it gives a literal put in front of a temporary string.
std::string with_digits(std::string_view before, std::size_t n, char d = '7', std::string_view after = "") {
    std::string s(before);
    s.append(n, d);
    s += after;
    return s;
}

PyValue text(std::string_view s) { return make_str(s); }

}  // namespace

TEST(IntOfText, FourThousandThreeHundredDigitLimit) {
    struct Case {
        std::string text;
        const char* want;
        const char* why;
    };
    const std::string limit_4301 =
        "!Value:\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use "
        "sys.set_int_max_str_digits() to increase the limit\"";
    const Case cases[] = {
        {digits(4300), "I*", "4300 digits convert"},
        {with_digits("-", 4300), "I*", "the sign is not counted"},
        {with_digits(digits(2150).append("_"), 2150), "I*", "underscores are not counted"},
        {digits(4301), limit_4301.c_str(), "4301 digits are refused with the count"},
        {with_digits("  +", 4301, '7', "\n"), limit_4301.c_str(), "after trimming and the sign"},
    };
    for (const Case& c : cases) {
        const auto r = builtin_int(text(c.text));
        if (std::string_view(c.want) == "I*") {
            EXPECT_TRUE(r && r->is(Kind::BigInt)) << c.why;
        } else {
            EXPECT_EQ(oracle::mismatch(r, c.want), "") << c.why;
        }
    }
}

TEST(IntOfText, InvalidLiteralQuotesTheTextBeforeTrimming) {
    const auto r = builtin_int(text(" 1__000 "));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (PyError{ErrKind::Value, "invalid literal for int() with base 10: ' 1__000 '"}));
    const auto nondigit = builtin_int(text("\xd9\xa3"));  // ARABIC-INDIC DIGIT THREE
    ASSERT_FALSE(nondigit) << "only ASCII digits are read";
}

TEST(IntOfText, BaseTwoHasNoDigitLimitButTheSizeCap) {
    EXPECT_TRUE(builtin_int_base(text(with_digits("1", 10000, '0')), 2));
    const auto big = builtin_int_base(text(with_digits("1", 4194304, '0')), 2);
    EXPECT_EQ(oracle::mismatch(big, "!Unsupported:\"an integer beyond 64 bits\""), "") << "2^4194304 needs 4194305 bits";
    EXPECT_EQ(oracle::mismatch(builtin_int_base(text("12"), 99), "!Value"), "") << "a base outside 2 to 36";
}

TEST(FloatToInt, SixtyFourBitPathAndExactPath) {
    struct Case {
        double x;
        const char* want;
    };
    const Case cases[] = {
        {-3.9, "i-3"},
        {9.2e18, "i9200000000000000000"},
        {-9.2e18, "i-9200000000000000000"},
        {9.223372036854775e18, "i9223372036854774784"},
        {1e19, "I10000000000000000000"},
        {-0x1p63, "i-9223372036854775808"},
        {1e300, "I1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {HUGE_VAL, "!Unsupported:\"an integer beyond 64 bits\""},
        {NAN, "!Unsupported:\"an integer beyond 64 bits\""},
    };
    for (const Case& c : cases) EXPECT_EQ(oracle::mismatch(float_to_int(c.x), c.want), "") << c.x;
}

TEST(Abs, EveryNumericKind) {
    struct Case {
        const char* v;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {"i-9223372036854775808", "I9223372036854775808", "abs(INT64_MIN) leaves the 64-bit range"},
        {"f-0.0", "f0.0", "sign bit cleared"},
        {"c3.0j4.0", "f5.0", "modulus"},
        {"cinfjnan", "finf", "an infinity wins over NaN"},
        {"cnanj1.0", "fnan", "then NaN"},
        {"c1.5e+308j1.5e+308", "!Overflow", "finite parts, infinite modulus"},
        {"q-3/4", "q3/4", "Fraction"},
        {"T", "i1", "Bool"},
        {"s\"x\"", "!Type:\"unsupported operand for abs\"", "no rule for a Str"},
    };
    for (const Case& c : cases) EXPECT_EQ(oracle::mismatch(builtin_abs(oracle::decode(c.v)), c.want), "") << c.why;
}

TEST(FractionText, RulesOfTheExactText) {
    struct Case {
        const char* text;
        const char* want;
        const char* why;
    };
    const Case cases[] = {
        {"1.25", "q5/4", "decimal"},
        {" -3/4 ", "q-3/4", "ratio with blanks around it"},
        {"1.5e-3", "q3/2000", "exponent"},
        {"10/4", "q5/2", "lowest terms"},
        {"3/0", "!ZeroDivision", "zero denominator"},
        {"1e100001", "!Unsupported:\"a decimal exponent beyond 100000\"", "exponent bound"},
        {"1.5e100002", "!Unsupported:\"a decimal exponent beyond 100000\"", "less one fraction digit: 100001"},
        {"1.5e100001", "q*", "the adjusted exponent 100000 is accepted"},
        {"1_0", "!Value:\"Invalid literal for Fraction: '1_0'\"", "no underscores"},
        {"1 / 2", "!Value:\"Invalid literal for Fraction: '1 / 2'\"", "no blanks around the slash"},
        {"3/-4", "!Value:\"Invalid literal for Fraction: '3/-4'\"", "signed denominator"},
        {"1e99999999999999999999", "!Value:\"Invalid literal for Fraction: '1e99999999999999999999'\"",
         "an exponent beyond 64 bits is an invalid literal"},
        {"inf", "!Value:\"Invalid literal for Fraction: 'inf'\"", "no infinity"},
    };
    for (const Case& c : cases) {
        const auto r = builtin_fraction(text(c.text));
        if (std::string_view(c.want) == "q*")
            EXPECT_TRUE(r && r->is(Kind::Fraction)) << c.why;
        else
            EXPECT_EQ(oracle::mismatch(r, c.want), "") << c.why;
    }
}

TEST(FractionOf, OneAndTwoArguments) {
    EXPECT_EQ(oracle::mismatch(builtin_fraction(PyValue::integer(3)), "q3/1"), "") << "stays a Fraction";
    EXPECT_EQ(oracle::mismatch(builtin_fraction(PyValue::floating(0.1)), "q3602879701896397/36028797018963968"), "");
    EXPECT_EQ(oracle::mismatch(builtin_fraction(PyValue::floating(1.5), PyValue::integer(2)),
                               "!Type:\"unsupported operand for Fraction\""),
              "");
    EXPECT_EQ(oracle::mismatch(builtin_fraction(PyValue::none()), "!Type:\"argument should be a string or a Rational instance\""),
              "");
    EXPECT_EQ(oracle::mismatch(builtin_fraction(PyValue::integer(1), PyValue::integer(0)), "!ZeroDivision"), "");
}

TEST(FloatOf, TextAndOtherKinds) {
    EXPECT_EQ(oracle::mismatch(builtin_float(text("1__0")), "!Value:\"could not convert string to float: '1__0'\""), "");
    EXPECT_EQ(oracle::mismatch(builtin_float(text("-nan")), "fnan"), "");
    EXPECT_EQ(oracle::mismatch(builtin_float(PyValue::none()), "!Type:\"a number is required\""), "");
    EXPECT_EQ(oracle::mismatch(builtin_float(PyValue::complex(1, 2)), "!Type:\"a number is required\""), "");
}

TEST(IntOf, KindsWithoutAnIntegerValue) {
    EXPECT_EQ(oracle::mismatch(builtin_int(PyValue::complex(1, 0)), "!Type:\"unsupported operand for int\""), "");
    EXPECT_EQ(oracle::mismatch(builtin_int(PyValue::floating(NAN)), "!Value:\"cannot convert float NaN to integer\""), "");
    EXPECT_EQ(oracle::mismatch(builtin_int(PyValue::floating(-HUGE_VAL)), "!Overflow"), "");
}

}  // namespace runtime_conv_test
