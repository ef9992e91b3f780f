// The figure text made safe before drawing: which attributes are clamped, how far-reaching straight
// paths are clipped, how coordinates are written, and the dark theme's greys.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "compute_raster.h"
#include "figures/figures.h"

namespace raster_sanitize_test {

namespace {

using zemrak::clamp_attribute_numbers;
using zemrak::clip_path_data;
using zemrak::dark_figure_colours;
using zemrak::format_coordinate;
using zemrak::sanitize_figure_svg;

// A row of the text tables below: the call on `input` must give `expected` character for
// character. `why` is only streamed into the failure message.
struct TextCase {
    const char* input;
    const char* expected;
    const char* why;
};

// Each input is a whole tag, so the attribute stands after a blank as the figures write it.
TEST(FigureSanitise, Attributes) {
    // The clip box ends at x = 4520 and y = 4340, so the diagonal to 1e7,1e7 leaves at the bottom
    // first and stops at 4340,4340. A path that is not simple is never clipped, only held to
    // ±100000, which is why 9000 survives after a Z. Two rows depend on how their literals are
    // typed: the transform row needs the `x` delimiter because its text holds a bracket followed
    // by a quote, and the row about a tab holds a real one, which must not be turned into a blank.
    const TextCase cases[] = {
        {R"(<path d="M0,0 L10,10"/>)", R"(<path d="M0,0 L10,10"/>)", "a path near the figure is copied"},
        {R"(<path d="M10,10 L10000,10"/>)", R"(<path d="M10,10 L4520,10"/>)", "clipped at the right edge"},
        {R"(<path d="M0,0 L1e7,1e7"/>)", R"(<path d="M0,0 L4340,4340"/>)", "clipped where it leaves at the bottom"},
        {R"(<path d="M-5000,0 L-4500,0"/>)", R"(<path d="M0,0"/>)", "both points outside: nothing is left"},
        {R"(<path d="M5000,10 L4000,10"/>)", R"(<path d="M4520,10 L4000,10"/>)", "the line enters at x = 4520"},
        {R"(<path d="M0 0 l5000 0"/>)", R"(<path d="M0 0 l5000 0"/>)", "lower case is not simple: only clamped"},
        {R"(<path d="M0 0 l1e6 0"/>)", R"(<path d="M0 0 l100000 0"/>)", "and clamped it is"},
        {R"(<path d="M0,0 L3000,-3000"/>)", R"(<path d="M0,0 L3000,-3000"/>)", "3000 is still copied as written"},
        {R"(<path d="M0,0 L3000.5,1"/>)", R"(<path d="M0,0 L3000.5,1"/>)", "inside the box, only reformatted"},
        {R"(<path d="M0,0 L0,9000 L9000,9000 L9000,0"/>)", R"(<path d="M0,0 L0,4340"/>)",
         "later lines outside leave nothing"},
        {R"(<path d="M0,9000 L0,0 L10000,0"/>)", R"(<path d="M0,4340 L0,0 L4520,0"/>)",
         "a line that starts where the last ended needs no new move"},
        {R"(<path d="M0,0 L1e999,5"/>)", R"(<path d="M0,0 L0,5"/>)", "an infinite coordinate: clamped to 0, not clipped"},
        {R"(<path d="M0,0 Z L9000,0"/>)", R"(<path d="M0,0 Z L9000,0"/>)", "Z makes it not simple; 9000 stays"},
        {R"(<path d="M0,0 L9000"/>)", R"(<path d="M0,0 L9000"/>)", "an odd count is not simple"},
        {R"(<path d=""/>)", R"(<path d=""/>)", "an empty path stays empty"},
        {R"(<rect x="1e7"/>)", R"(<rect x="100000"/>)", "clamped to the limit"},
        {R"(<rect x="-2e5"/>)", R"(<rect x="-100000"/>)", "and from below"},
        {R"(<rect x="1e999"/>)", R"(<rect x="0"/>)", "infinite becomes 0"},
        {R"(<rect x="12.25" width="520"/>)", R"(<rect x="12.25" width="520"/>)", "ordinary values stay"},
        {R"(<rect y="1-200000"/>)", R"(<rect y="1-100000"/>)", "a sign after a number starts the next one"},
        {R"(<rect y="+5e+6"/>)", R"(<rect y="100000"/>)", "signs in front and in the exponent belong to the number"},
        {R"(<polyline points="0,0 2e6,5 7,-9e9"/>)", R"(<polyline points="0,0 100000,5 7,-100000"/>)",
         "every number of a list"},
        {R"x(<g transform="translate(1e7,0)"/>)x", R"x(<g transform="translate(1e7,0)"/>)x", "transform is not listed"},
        {R"(<rect	x="1e7"/>)", R"(<rect	x="1e7"/>)", "after a tab it does not count"},
        {R"(x="1e7")", R"(x="1e7")", "nor at the very start"},
        {R"(<rect X="1e7"/>)", R"(<rect X="1e7"/>)", "names are case-sensitive"},
        {R"(<rect rx="1e7)", R"(<rect rx="1e7)", "no closing quote: the rest is copied"},
        {R"(<t font-size="1e7">x="1e7"</t>)", R"(<t font-size="1e7">x="1e7"</t>)",
         "a listed name not after a blank is not the attribute"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(sanitize_figure_svg(c.input), c.expected) << c.why;
}

// Takes clamping and clipping apart, each on a bare attribute value with no tag around it.
TEST(FigureSanitise, ClampedNumbersAndClippedPaths) {
    // A finite number is rewritten only beyond the limit; at or inside it, its spelling is kept.
    // In 3e5px the number is 300000, so it becomes 100000 and px is copied behind it. 1.5.5e9 is
    // taken as one piece that is no number, so its tail is not clamped either.
    const TextCase clamps[] = {
        {"", "", "nothing"},
        {"e5", "e5", "an exponent without digits is copied"},
        {"1.5.5e9", "1.5.5e9", "a text that does not read stays"},
        {"100000.5", "100000", "just above the limit"},
        {"-100000", "-100000", "at the limit it stays as written"},
        {"3e5px", "100000px", "letters end the number"},
    };
    for (const TextCase& c : clamps) EXPECT_EQ(clamp_attribute_numbers(c.input), c.expected) << c.why;

    // In the row from 4600 the first line lies wholly outside and writes nothing. The second must
    // then start from 4700 as read, and enters the box at 4520, where the one move is written.
    const TextCase clips[] = {
        {"", "M0,0", "no pair at all"},
        {"L5,5 L6,6", "M5,5 L6,6", "the first pair is a move even under L"},
        {"M1,1 2,2", "M1,1 L2,2", "the later pairs of a move are lines"},
        {"M4600,0 L4700,0 L0,0", "M4520,0 L0,0", "the last line starts at the point as read, not as clipped"},
        {"M0.001,0 L0.125,0.5", "M0,0 L0.12,0.5", "coordinates with two decimals"},
    };
    for (const TextCase& c : clips) EXPECT_EQ(clip_path_data(c.input), c.expected) << c.why;
}

// At most two decimals are written and trailing zeros are dropped; a value that is not finite
// becomes 0.
TEST(FigureSanitise, FormatCoordinate) {
    // Ties depend on the stored double: 0.125 is exact and goes to the even 0.12, while 2.675 is
    // stored slightly below its decimal text and gives 2.67. A small negative keeps its sign, so
    // -0.001 gives -0.
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {4520, "4520"},  {0.5, "0.5"}, {12.345, "12.35"}, {0.125, "0.12"}, {-0.001, "-0"},       {0, "0"},
        {-100000, "-100000"}, {1e-9, "0"},  {2.675, "2.67"}, {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_coordinate(c.x), c.text) << c.x;
}

// Colours are matched as lower-case text wherever they stand, not by parsing attributes. The order
// of the greys turns round: #7f7c8a, the darkest on a light ground, becomes the lightest, #b9b6c4.
TEST(FigureSanitise, DarkGreys) {
    EXPECT_EQ(dark_figure_colours(R"(<line stroke="#8a879455"/>)"), R"(<line stroke="#a19eac55"/>)")
        << "the alpha suffix is kept";
    EXPECT_EQ(dark_figure_colours("<text>#85828f</text>"), "<text>#b4b1bf</text>") << "text content too";
    EXPECT_EQ(dark_figure_colours(".a{fill:#7f7c8a}.b{fill:#8a8794}"), ".a{fill:#b9b6c4}.b{fill:#a19eac}");
    EXPECT_EQ(dark_figure_colours("#8A8794 #e0306f #18a874 #7a5cf0"), "#8A8794 #e0306f #18a874 #7a5cf0")
        << "upper case and the series colours stay";
    EXPECT_EQ(dark_figure_colours(R"(<style>.vornp-bg{fill:#ffffff}</style><rect fill="#ffffff"/>)"),
              R"(<style>.vornp-bg{fill:#1d1c25}</style><rect fill="#1d1c25"/>)")
        << "the ground of swatches becomes the dark card's colour, in the style sheet or anywhere else";
    // This ties the replacement to the real style sheet: if its background rule were written with
    // another colour or spacing, the search would find nothing.
    EXPECT_NE(dark_figure_colours(vorn::FIGURE_CSS).find("{fill:#1d1c25}"), std::string::npos)
        << "the figures' own style sheet paints its background class with it";
}

}  // namespace

}  // namespace raster_sanitize_test
