// Wrapped text as the window draws it, read back from the frame's draw lists: captions, explanations
// and messages break only at blanks, never inside a number or between a number and its unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app_support.h"
#include "runtime/utf8.h"

namespace app_wrap_test {

namespace {

using app_test::Headless;
using app_test::frame_with;
using app_test::palette;
using app_test::DrawnLine;
using app_test::drawn_lines;
using app_test::glyphs_of;

// Each of `numbers` (a number with its unit) drawn on one line, and the lines together giving `text`.
void expect_whole(const std::vector<DrawnLine>& lines, std::string_view text, const std::vector<std::string>& numbers) {
    std::u32string joined;
    for (const DrawnLine& line : lines) joined += line.glyphs;
    EXPECT_EQ(joined, glyphs_of(text)) << "the lines do not give the text back";
    for (const std::string& number : numbers) {
        const std::u32string whole = glyphs_of(number);
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const DrawnLine& line) {
            return line.glyphs.find(whole) != std::u32string::npos;
        });
        EXPECT_TRUE(found) << number << " is broken";
    }
}

const std::string kCaption =
    "How T changes with E; the dot marks your inputs. Your inputs: E = 0.659368 V, a = 1.243e-10 m, "
    "m = 9.1093837139e-31 kg, V0 = \u22123.204353268e-19 J.";
const std::vector<std::string> kNumbers = {"0.659368 V,", "1.243e-10 m,", "9.1093837139e-31 kg,",
                                           "\u22123.204353268e-19 J."};

// Captions, explanations and refusal messages at widths from a little more than the widest number with
// its unit to more than the whole text: every line within the width, every number whole.
TEST(WrappedText, NumbersStayWholeInCaptionsExplanationsAndMessages) {
    Headless app;
    const ImFont* body = zemrak::style_font(zemrak::TextStyle::Body);
    ASSERT_NE(body, nullptr);
    zemrak::FigureView figure;
    figure.figure.title = "Transmission";
    figure.figure.caption = kCaption;
    figure.texture = app_test::figure_texture();
    zemrak::ComputeResult refused;
    refused.outcome = "INVALID_INPUT";
    refused.message = "Transmission through a rectangular barrier: " + kCaption;

    struct Where {
        const char* name;
        std::function<void()> draw;
        std::string text;  // what it draws in the body style
    };
    const Where places[] = {
        {"figure caption", [&] { zemrak::draw_figure_view(figure, palette()); }, kCaption},
        {"explanation", [&] { zemrak::draw_explanation(kCaption); }, kCaption},
        {"refusal message", [&] { zemrak::draw_outcome_panel(refused, palette()); }, refused.message},
    };
    for (const Where& where : places) {
        for (float width = 170.0f; width <= 1100.0f; width += 23.0f) {
            SCOPED_TRACE(std::string(where.name) + " at " + std::to_string(width));
            float left = 0;
            frame_with(app, [&] {
                left = ImGui::GetCursorScreenPos().x;
                ImGui::BeginGroup();
                ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
                zemrak::RegionScope region(left + width);
                where.draw();
                ImGui::PopTextWrapPos();
                ImGui::EndGroup();
            });
            const std::vector<DrawnLine> lines = drawn_lines({body});
            ASSERT_FALSE(lines.empty());
            if (width < 600.0f) {
                EXPECT_GE(lines.size(), 2u) << "too wide to show a break";
            }
            for (const DrawnLine& line : lines) EXPECT_LE(line.right, left + width + 0.5f);
            expect_whole(lines, where.text, kNumbers);
        }
    }
}

}  // namespace

}  // namespace app_wrap_test
