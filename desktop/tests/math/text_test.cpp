// Where wrapped text breaks, measured with every character one point wide: at line feeds and blanks,
// never inside a number or between a number and its unit, and between characters only for what a
// whole line cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math_layout.h"
#include "runtime/utf8.h"

namespace math_text_test {

namespace {

std::vector<std::string> lines_of(std::string_view text, float width) {
    const zemrak::MeasureSpan measure = [&](std::size_t begin, std::size_t end) {
        float n = 0;
        for (std::size_t i = begin; i < end; ++n) vorn::utf8_next_char(text.substr(0, end), i);
        return n;
    };
    std::vector<std::string> out;
    for (const zemrak::TextLine& line : zemrak::wrap_text(text, width, measure)) {
        EXPECT_LE(line.begin, line.end);
        out.emplace_back(text.substr(line.begin, line.end - line.begin));
    }
    return out;
}

TEST(WrapText, BreaksOnlyAtBlanksAndKeepsNumbersWithTheirUnits) {
    struct Case {
        const char* why;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"words fill a line while they fit", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"a text exactly as wide as the line is one line", "at 0.5 V", 8, {"at 0.5 V"}},
        {"a text that fits keeps its leading blanks and drops its trailing ones", "  ab cd  ", 100, {"  ab cd"}},
        {"trailing blanks wider than the line make no break", "ab  ", 2, {"ab"}},
        {"the blanks at a break are dropped", "ab   cd", 3, {"ab", "cd"}},
        {"leading blanks indent the first line", "  ab cd", 4, {"  ab", "cd"}},
        {"a decimal point is no break", "at 0.659368 V now", 10, {"at", "0.659368 V", "now"}},
        {"a mass and its unit", "m = 9.1093837139e-31 kg", 20, {"m =", "9.1093837139e-31 kg"}},
        {"a minus sign and an exponent sign", "E = \u22121.5e+3 eV", 10, {"E =", "\u22121.5e+3 eV"}},
        {"a unit closing a bracket or a clause", "(at 300 K), done", 8, {"(at", "300 K),", "done"}},
        {"a percentage", "a share of 25 % here", 10, {"a share of", "25 % here"}},
        {"a word that is no unit may go", "is 5 and 6", 5, {"is 5", "and 6"}},
        {"a number after a number may go", "1 2 3", 3, {"1 2", "3"}},
        {"a number ending a clause may go", "x = 0.5, y", 6, {"x =", "0.5, y"}},
        {"a hyphen is no break", "a well-known one", 10, {"a", "well-known", "one"}},
        {"a number and its unit too wide together part", "at 1.243e-10 m", 9, {"at", "1.243e-10", "m"}},
        {"a number too wide for a line is cut last", "x 123456789 y", 4, {"x", "1234", "5678", "9 y"}},
        {"a line feed ends a line", "ab\ncd", 100, {"ab", "cd"}},
        {"a final line feed opens no line", "ab\n", 100, {"ab"}},
        {"empty lines between line feeds", "\n\nx", 100, {"", "", "x"}},
        {"an empty text is one empty line", "", 100, {""}},
        {"blanks alone are an empty line", "   ", 100, {""}},
        {"narrower than a character: one a line", "ab", 0.5f, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.width), c.lines) << c.why;
}

// A caption with long numbers: at every width from the longest number-and-unit (with the "," or ";"
// after it) up, each line fits, the lines joined by one blank give the caption back (so every break
// was at a blank), and every number stays whole beside its unit.
TEST(WrapText, ACaptionWithLongNumbersNeverBreaksInsideOne) {
    const std::string caption =
        "Transmission T against the energy E, with V0 = 0.659368 V, a = 1.243e-10 m and m = 9.1093837139e-31 kg; "
        "the marker is at E = 1.602176634e-19 J, where T = 0.0235471.";
    const std::vector<std::string> whole = {"0.659368 V", "1.243e-10 m", "9.1093837139e-31 kg", "1.602176634e-19 J",
                                            "0.0235471."};
    for (float width = 20; width <= 140; width += 1) {
        SCOPED_TRACE(width);
        const std::vector<std::string> lines = lines_of(caption, width);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(static_cast<float>(line.size()), width) << line;  // ASCII: a byte a character
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, caption);
        for (const std::string& number : whole) {
            bool on_one_line = false;
            for (const std::string& line : lines) on_one_line = on_one_line || line.find(number) != std::string::npos;
            EXPECT_TRUE(on_one_line) << number;
        }
    }
}

}  // namespace

}  // namespace math_text_test
