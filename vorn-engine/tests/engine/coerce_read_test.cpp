#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coerce_test_support.h"
#include "engine/coerce.h"

namespace engine_coerce_read_test {

using namespace vorn;
using namespace vorn::coerce_test;

namespace {

TEST(ReadInputNumber, ReadsNumbersAndNamesWhatItRefuses) {
    struct Case {
        const char* given;  // as request JSON
        std::variant<double, const char*> expected;
        const char* why;
    };
    const Case cases[] = {
        {"3", 3.0, "an Int"},
        {"9007199254740993", 9007199254740992.0, "an Int becomes the nearest double"},
        {"2.5", 2.5, "a Float"},
        {R"("−2.5")", -2.5, "the minus sign U+2212"},
        {R"("1,000")", 1000.0, "a digit-group comma"},
        {R"("1,000.5")", 1000.5, "a comma before the point"},
        {R"("1,429.06")", 1429.06, "groups before the point"},
        {R"("−1,000")", -1000.0, "the minus sign before groups"},
        {R"("1,5")", "x: '1,5' is not a number: a comma only separates groups of three digits; write a decimal point "
                     "('1.5')",
         "a decimal comma is refused, never read as 15"},
        {R"(",5,")", "x: ',5,' is not a number: a comma only separates groups of three digits; write a decimal point",
         "commas that group no digits, with no one point to write"},
        {R"(" 1e3 ")", 1000.0, "blanks at the ends and an exponent"},
        {R"("1_000.25")", 1000.25, "an underscore between digits"},
        {R"("1e-400")", 0.0, "an underflow is a finite zero"},
        {R"("abc")", "x: 'abc' is not a number", "a word, shown with its quotes"},
        {R"("")", "x: '' is not a number", "the empty text"},
        {R"("1__0")", "x: '1__0' is not a number", "two underscores"},
        {R"("1 000")", "x: '1 000' is not a number", "a blank inside"},
        {R"("3 m")", "x: '3 m' is not a number", "a unit is not read here"},
        {R"("it's")", R"(x: "it's" is not a number)", "a quote in the text picks the other quotes"},
        {"null", "x: None is not a number", "JSON null"},
        {"[1, 2]", "x: [1, 2] is not a number", "a JSON list"},
        {R"({"a": 1})", "x: {'a': 1} is not a number", "a JSON object"},
        {"true", "x: expected a number, got True", "JSON true"},
        {"false", "x: expected a number, got False", "JSON false"},
        {R"("inf")", "x: 'inf' is not a finite number", "infinity by name"},
        {R"("−inf")", "x: '−inf' is not a finite number", "negative infinity with the minus sign, shown as given"},
        {R"("NaN")", "x: 'NaN' is not a finite number", "NaN by name"},
        {R"("1e999")", "x: '1e999' is not a finite number", "beyond the double range"},
        {R"("1,000.5e999")", "x: '1,000.5e999' is not a finite number", "shown as given, comma included"},
        {R"("9,109e-31")", "x: '9,109e-31' is not a number: a comma only separates groups of three digits; write a "
                           "decimal point ('9.109e-31')",
         "a comma before an exponent is a decimal comma, never a group read as 9109e-31"},
        {"1e400", "x: 1e400 is not a finite number", "a request number beyond the range, named as written"},
    };
    for (const Case& c : cases) {
        const auto got = read_input_number(given(c.given), "x");
        if (const auto* x = std::get_if<double>(&c.expected)) {
            ASSERT_TRUE(got.has_value()) << c.why << ": " << got.error();
            EXPECT_EQ(*got, *x) << c.why;
            EXPECT_EQ(std::signbit(*got), std::signbit(*x)) << c.why;
        } else {
            ASSERT_FALSE(got.has_value()) << c.why << ": read " << *got;
            EXPECT_EQ(got.error(), std::get<const char*>(c.expected)) << c.why;
        }
    }
    // A Float that is not finite, made directly rather than read from a request.
    EXPECT_EQ(read_input_number(InputValue::floating(INFINITY), "E").error(), "E: inf is not a finite number");
    EXPECT_EQ(read_input_number(InputValue::floating(-INFINITY), "E").error(), "E: -inf is not a finite number");
    EXPECT_EQ(read_input_number(InputValue::floating(NAN), "E").error(), "E: nan is not a finite number");
}

// Texts as people type numbers: digit groups and the minus sign read, a comma that groups no digits
// refused with the point to write where one comma stands between digits, and the bad shapes refused.
TEST(NumberSpelling, GroupsAndMinusSignsAreReadAndDecimalCommasRefused) {
    using Kind = NumberSpelling::Kind;
    struct Case {
        const char* text;
        Kind kind;
        const char* mended;  // the mended text, or the text with its point for a misplaced comma
        const char* why;
    };
    const Case cases[] = {
        {"7000", Kind::as_typed, "", "no comma, no minus sign"},
        {"7,000", Kind::mended, "7000", "one group"},
        {"1,429.06", Kind::mended, "1429.06", "a group before the point"},
        {"12,345,678", Kind::mended, "12345678", "two groups"},
        {"−0.8", Kind::mended, "-0.8", "the minus sign"},
        {"1e−5", Kind::mended, "1e-5", "the minus sign of an exponent"},
        {"1/−2", Kind::mended, "1/-2", "the minus sign of a divisor"},
        {"7,000 MeV", Kind::mended, "7000 MeV", "groups before a unit"},
        {"3 m^−1", Kind::as_typed, "", "a minus sign in a unit is the unit's"},
        {"− 5", Kind::sign_apart, "−5", "a minus sign apart from its digits signs nothing: the text to type"},
        {"- 5", Kind::sign_apart, "-5", "nor does a hyphen"},
        {"+  .5 eV", Kind::sign_apart, "+.5 eV", "nor a plus sign, before a point and a unit"},
        {" -\u00A05", Kind::sign_apart, " -5", "a no-break space is white space too"},
        {"- 1,5", Kind::misplaced_comma, "-1.5", "a decimal comma after it: one text to type for both"},
        {"- x", Kind::as_typed, "", "a sign before no number"},
        {"(7000)", Kind::mended, "7000", "a number in round brackets is the number"},
        {"[7000]", Kind::mended, "7000", "and in square ones"},
        {" ( −5 ) GeV", Kind::mended, " -5 GeV", "with blanks, a minus sign and a unit after it"},
        {"(1,000)", Kind::mended, "1000", "groups inside"},
        {"[1,5]", Kind::misplaced_comma, "1.5", "a decimal comma inside"},
        {"(- 5)", Kind::sign_apart, "-5", "a sign apart inside"},
        {"(7000", Kind::as_typed, "", "a bracket never closed"},
        {"(7000]", Kind::as_typed, "", "brackets of two kinds"},
        {"(x)", Kind::as_typed, "", "no number inside"},
        {"()", Kind::as_typed, "", "nothing inside"},
        {"−−5", Kind::as_typed, "", "two signs sign nothing"},
        {"−inf", Kind::mended, "-inf", "a sign before a word, as Python's float reads one"},
        {"1,5", Kind::misplaced_comma, "1.5", "a decimal comma"},
        {"0,9", Kind::misplaced_comma, "0.9", "a decimal comma after 0"},
        {"2,5 nm", Kind::misplaced_comma, "2.5 nm", "a decimal comma before a unit"},
        {"0,500", Kind::misplaced_comma, "0.500", "three digits after 0 are a fraction, not a group"},
        {"7,0000", Kind::misplaced_comma, "7.0000", "four digits after the comma"},
        {",7", Kind::misplaced_comma, "", "a comma before the digits"},
        {"7,", Kind::misplaced_comma, "", "a comma after them"},
        {"7,,000", Kind::misplaced_comma, "", "two commas"},
        {"1,000,00", Kind::misplaced_comma, "", "a last group of two"},
        {"1.000,5", Kind::misplaced_comma, "", "a comma after the point"},
        {"1e1,000", Kind::misplaced_comma, "", "a comma in an exponent"},
        {"9,109e-31 kg", Kind::misplaced_comma, "9.109e-31 kg", "three digits and an exponent after the comma"},
        {"1,000e5", Kind::misplaced_comma, "1.000e5", "no group before an exponent"},
        {"1,5e3", Kind::misplaced_comma, "1.5e3", "one digit before an exponent"},
        {"1,000,000E+5", Kind::misplaced_comma, "", "two commas before an exponent: no one point to write"},
        {"1,000.5e3", Kind::mended, "1000.5e3", "a point between the groups and the exponent"},
        {"1,000 eV", Kind::mended, "1000 eV", "a unit after the groups"},
        {"1_000.25", Kind::mended, "1000.25", "an underscore between digits"},
        {"0.9382_72 GeV", Kind::mended, "0.938272 GeV", "in the fraction, before a unit"},
        {"1e1_0", Kind::mended, "1e10", "in the exponent"},
        {"1__000", Kind::as_typed, "", "two underscores join nothing"},
        {"_1", Kind::as_typed, "", "nor one before the digits"},
        {"1_", Kind::as_typed, "", "nor one after them"},
        {"1,000_000", Kind::misplaced_comma, "", "comma groups run on into joined digits"},
        {"3 GeV,", Kind::as_typed, "", "a comma among words is not the number's"},
    };
    for (const Case& c : cases) {
        const NumberSpelling got = read_number_spelling(c.text);
        EXPECT_EQ(got.kind, c.kind) << c.why << ": " << c.text;
        EXPECT_EQ(got.text, c.mended) << c.why << ": " << c.text;
    }
    EXPECT_EQ(misplaced_comma_advice(read_number_spelling("1,5")),
              ": a comma only separates groups of three digits; write a decimal point ('1.5')");
    EXPECT_EQ(misplaced_comma_advice(read_number_spelling("7,,000")),
              ": a comma only separates groups of three digits; write a decimal point");
}

// Ten thousand groups and more are read in one pass: a text of 100,000 groups reads, and one with a
// misplaced comma at its end is refused.
TEST(NumberSpelling, ManyGroupsAreReadInOnePass) {
    std::string text = "1";
    for (int k = 0; k < 100000; ++k) text += ",000";
    const NumberSpelling read = read_number_spelling(text);
    ASSERT_EQ(read.kind, NumberSpelling::Kind::mended);
    EXPECT_EQ(read.text.size(), 1 + 3 * 100000u);
    EXPECT_EQ(read_number_spelling(text + ",00").kind, NumberSpelling::Kind::misplaced_comma);
}

// The place of each minus sign is known as the text is read, never by looking back over what was read: a
// run of a hundred thousand of them is read in one pass. None signs a number but one where a number or its
// exponent starts.
TEST(NumberSpelling, ALongRunOfMinusSignsIsReadInOnePass) {
    constexpr int kSigns = 100000;
    std::string run, spaced;
    for (int k = 0; k < kSigns; ++k) {
        run += "\u2212";
        spaced += "\u2212 ";
    }
    EXPECT_EQ(read_number_spelling(run + "5 nm").kind, NumberSpelling::Kind::as_typed) << "a sign after a sign";
    EXPECT_EQ(read_number_spelling(spaced + "5").kind, NumberSpelling::Kind::as_typed) << "with blanks between";
    const NumberSpelling exponent = read_number_spelling(std::string(kSigns, ' ') + "1e\u22125");
    ASSERT_EQ(exponent.kind, NumberSpelling::Kind::mended);
    EXPECT_EQ(exponent.text, std::string(kSigns, ' ') + "1e-5") << "an exponent's sign after a long text";
    const NumberSpelling signed_number = read_number_spelling(run.substr(0, 3) + std::string(kSigns, ' ') + "/\u22125");
    ASSERT_EQ(signed_number.kind, NumberSpelling::Kind::mended);
    EXPECT_TRUE(signed_number.text.ends_with("/-5")) << "a divisor's sign after blanks";
}

TEST(LooksLikeIntegerText, SignThenDigitsAndSeparators) {
    struct Case {
        const char* text;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"1,000", true, "comma groups"},
        {"-5", true, "a minus"},
        {"−5", true, "the minus sign U+2212"},
        {"+5", true, "a plus"},
        {"1_000_000", true, "underscore groups"},
        {" 12 ", true, "trimmed first"},
        {"1,,_", true, "separators need no digit after them"},
        {"", false, "empty"},
        {"-", false, "a sign alone"},
        {"+-5", false, "one sign only"},
        {"1.0", false, "a point"},
        {"1e3", false, "an exponent"},
        {",5", false, "must begin with a digit"},
        {"_5", false, "not even an underscore"},
        {"5 000", false, "no blank inside"},
        {"٣", false, "only ASCII digits"},
    };
    for (const Case& c : cases) EXPECT_EQ(looks_like_integer_text(c.text), c.expected) << c.why;
    EXPECT_EQ(strip_digit_separators("1,000_000,"), "1000000");
    EXPECT_EQ(strip_digit_separators("-1.5"), "-1.5");
}

TEST(SplitListText, PiecesBetweenSeparators) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {"[1, 2, 3]", {"1", "2", "3"}, "brackets and commas"},
        {"1 2 3", {"1", "2", "3"}, "blanks"},
        {"1;2;3", {"1", "2", "3"}, "semicolons"},
        {"1,2 ,3", {"1", "2", "3"}, "separators next to each other give no empty pieces"},
        {"  [1, 2]  ", {"1", "2"}, "trimmed before the brackets are looked at"},
        {"[1, 2", {"[1", "2"}, "an unclosed bracket stays"},
        {"[[1, 2]]", {"[1", "2]"}, "only one pair of brackets is removed"},
        {"[]", {}, "no pieces"},
        {"1\t2\u00a03\u20034", {"1", "2", "3", "4"}, "Unicode white space separates"},
        {"é,ü", {"é", "ü"}, "letters beyond ASCII are kept whole"},
    };
    for (const Case& c : cases) EXPECT_EQ(split_list_text(c.text), c.expected) << c.why;
}

std::vector<std::string> texts_of(const std::optional<std::vector<InputValue>>& values) {
    std::vector<std::string> out;
    for (const auto& v : *values) out.push_back(input_value_text(v));
    return out;
}

TEST(InputValueItems, ListItemsAndMemberNames) {
    const auto list = input_value_items(given(R"([1, 2.5, "x", null, true, [3], 1e400])"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 7u);
    EXPECT_EQ(std::vector<InputValue>(list->begin(), list->begin() + 6),
              (std::vector<InputValue>{InputValue::integer(1), InputValue::floating(2.5), InputValue::text("x"),
                                       given("null"), given("true"), given("[3]")}));
    EXPECT_EQ(input_value_text(list->back()), "1e400") << "a list item beyond the range keeps its text";

    const auto members = input_value_items(given(R"({"a": 1, "b": [2], "a": 3})"));
    ASSERT_TRUE(members);
    EXPECT_EQ(texts_of(members), (std::vector<std::string>{"'a'", "'b'", "'a'"})) << "names in order, repeats kept";

    for (const char* none : {R"("12")", "12", "1.5", "null", "true", "false"})
        EXPECT_FALSE(input_value_items(given(none))) << none;
}

TEST(ValueAsRow, TextGivesItsCharacters) {
    EXPECT_EQ(texts_of(value_as_row(InputValue::text("12"))), (std::vector<std::string>{"'1'", "'2'"}));
    EXPECT_EQ(texts_of(value_as_row(InputValue::text("aé€"))), (std::vector<std::string>{"'a'", "'é'", "'€'"}));
    EXPECT_EQ(texts_of(value_as_row(InputValue::text(""))), std::vector<std::string>{});
    EXPECT_EQ(texts_of(value_as_row(given("[1, \"2\"]"))), (std::vector<std::string>{"1", "'2'"}));
    EXPECT_FALSE(value_as_row(InputValue::integer(12)));
    EXPECT_FALSE(value_as_row(given("null")));
}

TEST(MatrixRowTexts, SemicolonsAndBrackets) {
    struct Case {
        const char* text;
        bool bracketed;
        std::vector<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {"1 2; 3 4", false, {"1 2", " 3 4"}, "pieces keep their blanks"},
        {"1 2;;3 4;", false, {"1 2", "3 4"}, "blank pieces are dropped"},
        {"; \t;", false, {}, "only blank pieces"},
        {"[[1, 2], [3, 4]]", true, {"1, 2", "3, 4"}, "rows between brackets"},
        {"[[1,2][3,4]]", true, {"1,2", "3,4"}, "no comma between rows"},
        {"[[1, 2] , [3, 4]]", true, {"1, 2", "3, 4"}, "blanks around the comma"},
        {"[[1, 2]]", true, {"1, 2"}, "one row"},
        {"[[1, 2] x [3]]", true, {"1, 2] x [3"}, "a bracket not followed by a row start stays in the row"},
        {"[[1], [ ], [2]]", true, {"1", "2"}, "a blank row is dropped"},
        {"[[]]", true, {}, "no rows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bracketed ? split_bracketed_rows(c.text) : split_semicolon_rows(c.text), c.expected) << c.why;
    }
}

TEST(NumberRows, FirstRefusalEndsTheRowAndLengthsCompareWithTheFirst) {
    const std::vector<InputValue> row = {InputValue::text("1"), InputValue::text("y"), InputValue::text("z")};
    EXPECT_EQ(read_number_row(row, "M").error(), "M: 'y' is not a number");
    const std::vector<InputValue> good = {InputValue::integer(1), InputValue::text("2,500")};
    EXPECT_EQ(*read_number_row(good, "M"), (std::vector<double>{1, 2500}));
    const std::vector<InputValue> decimal_comma = {InputValue::integer(1), InputValue::text("2,5")};
    EXPECT_EQ(read_number_row(decimal_comma, "M").error(),
              "M: '2,5' is not a number: a comma only separates groups of three digits; write a decimal point ('2.5')");

    const std::vector<std::vector<double>> square = {{1, 2}, {3, 4}}, ragged = {{1, 2}, {3, 4}, {5}}, none = {};
    EXPECT_FALSE(rows_differ_in_length(square));
    EXPECT_TRUE(rows_differ_in_length(ragged));
    EXPECT_FALSE(rows_differ_in_length(none));
}

}  // namespace

}  // namespace engine_coerce_read_test
