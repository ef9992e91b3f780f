// The one rule of digits written in groups, over the bytes of a typed value and over the code points of a
// question alike.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/num.h"
#include "runtime/utf8.h"

namespace runtime_digit_groups_test {

using namespace vorn;

namespace {

std::u32string code_points(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) out += utf8_next_char(text, i);
    return out;
}

// Where the first run of digits from `lead` ends.
template <class C>
std::size_t run_end(std::basic_string_view<C> text, std::size_t lead) {
    while (lead < text.size() && is_digit_unit(text[lead])) ++lead;
    return lead;
}

struct GroupCase {
    const char* text;
    GroupMarks marks;
    const char* whole;  // the grouped whole part: the characters up to where the groups end
    const char* why;
};

// Each text is read from its first digit (after a sign) as code points, and where it is ASCII as bytes
// too: both give the same whole part. A thin space is one code point: only a question's text, read so,
// groups with it.
void expect_groups(const GroupCase& c) {
    const std::string_view bytes(c.text);
    const std::u32string cps = code_points(bytes);
    const std::u32string_view cp_text(cps);
    const std::size_t cp_lead = cp_text.find_first_of(U"0123456789");
    ASSERT_NE(cp_lead, std::u32string_view::npos) << c.why;
    const std::size_t cp_end = grouped_digits_end(cp_text, cp_lead, run_end(cp_text, cp_lead), c.marks);
    EXPECT_EQ(cp_text.substr(0, cp_end), code_points(c.whole)) << c.why << ": " << c.text;
    if (cps.size() != bytes.size()) return;
    const std::size_t lead = bytes.find_first_of("0123456789");
    const std::size_t byte_end = grouped_digits_end(bytes, lead, run_end(bytes, lead), c.marks);
    EXPECT_EQ(bytes.substr(0, byte_end), c.whole) << c.why << " (bytes): " << c.text;
}

TEST(DigitGroups, GroupsOfThreeAfterALeadOfOneToThree) {
    const GroupCase cases[] = {
        {"7,000", GroupMarks::commas, "7,000", "one group"},
        {"12,345,678.5", GroupMarks::commas, "12,345,678", "two groups before a point"},
        {"-1,000 eV", GroupMarks::commas, "-1,000", "after a sign, before a unit"},
        {"999,999", GroupMarks::commas, "999,999", "a lead of three"},
        {"5", GroupMarks::commas, "5", "no mark"},
        {"0,500", GroupMarks::commas, "0", "a lead of 0 is a decimal comma"},
        {"1234,567", GroupMarks::commas, "1234", "a lead of four"},
        {"1,0000", GroupMarks::commas, "1", "a group of four"},
        {"1,00", GroupMarks::commas, "1", "a group of two"},
        {"1,000,2", GroupMarks::commas, "1", "a last mark that makes no group spoils them all"},
        {"1,000,00", GroupMarks::commas, "1", "a last group of two"},
        {"1,,000", GroupMarks::commas, "1", "two marks"},
        {"1, 000", GroupMarks::commas, "1", "a blank after the comma writes a list"},
        {"7,", GroupMarks::commas, "7", "a mark after the digits"},
        {"1,000,", GroupMarks::commas, "1,000", "a mark after the groups is not theirs"},
        {"40 000", GroupMarks::commas, "40", "blanks group nothing in a typed value"},
        {"40 000", GroupMarks::commas_and_blanks, "40 000", "in a question they do"},
        {"1\u2009000\u2009000 s", GroupMarks::commas_and_blanks, "1\u2009000\u2009000", "thin spaces"},
        {"3\u202F000", GroupMarks::commas_and_blanks, "3\u202F000", "a narrow no-break space"},
        {"1\u2009000", GroupMarks::commas, "1", "but not in a typed value"},
        {"1,000 000", GroupMarks::commas_and_blanks, "1,000", "the same mark throughout"},
        {"1  000", GroupMarks::commas_and_blanks, "1", "two blanks"},
        {"1 000 2", GroupMarks::commas_and_blanks, "1", "a lone digit after a blank"},
        {"9,109e-31", GroupMarks::commas, "9", "an exponent against the digits: a decimal comma"},
        {"1,000e5", GroupMarks::commas, "1", "an exponent without a sign"},
        {"1,000E+5", GroupMarks::commas, "1", "a capital E and a plus sign"},
        {"1 000e5", GroupMarks::commas_and_blanks, "1", "with blanks too"},
        {"1,000eV", GroupMarks::commas, "1,000", "a unit against the digits is no exponent"},
        {"1,000e", GroupMarks::commas, "1,000", "nor is an e without digits"},
        {"1,000.5e3", GroupMarks::commas, "1,000", "a point between the groups and the exponent"},
    };
    for (const GroupCase& c : cases) expect_groups(c);
}

TEST(DigitGroups, AnUnderscoreJoinsTwoDigits) {
    const struct {
        const char* text;
        std::size_t at;
        bool joins;
        const char* why;
    } cases[] = {
        {"1_000", 1, true, "between digits"},
        {"0.938_272", 5, true, "in a fraction"},
        {"1e1_0", 3, true, "in an exponent"},
        {"_1", 0, false, "at the start"},
        {"1_", 1, false, "at the end"},
        {"1__0", 1, false, "doubled"},
        {"1_.5", 1, false, "before a point"},
        {"m_1", 1, false, "after a letter"},
        {"1,000", 1, false, "a comma is no underscore"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(digits_joined_at(std::string_view(c.text), c.at), c.joins) << c.why << ": " << c.text;
        const std::u32string cps = code_points(c.text);
        EXPECT_EQ(digits_joined_at(std::u32string_view(cps), c.at), c.joins) << c.why << " (code points): " << c.text;
    }
}

}  // namespace

}  // namespace runtime_digit_groups_test
