#include <gtest/gtest.h>

#include "../engine/json_test_support.h"
#include "figure_test_support.h"
#include "figures/figures.h"

namespace figures_side_by_side_test {

using namespace vorn;
using namespace vorn::test;

namespace {

OutputItem number(std::string name, std::string unit, std::string value, std::string meaning = "") {
    return {std::move(name), std::move(unit), std::move(meaning), parse(value)};
}

TEST(ValuesSideBySide, OneUnitGroupAsBars) {
    const auto part = values_side_by_side_figure(
        context_of({number("a", "eV", "1", "first energy"), number("b", "eV", "2"), number("c", "m", "3")},
                   "a = 1 eV;  b = 2 eV"),
        2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "The computed values side by side");
    EXPECT_EQ(part->caption, "Every answer of one unit for your inputs: a (first energy) = 1; b (b) = 2.");
    EXPECT_EQ(x_tick_labels(part->body), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(texts_of(part->body, "vornp-l"), (std::vector<std::string>{"Value (eV)"}));
    EXPECT_EQ(texts_of(part->body, "vornp-mt"), (std::vector<std::string>{"a = 1 eV;  b = 2 eV"}));
    EXPECT_EQ(elements_of(part->body, "rect", "vornp-b").size(), 2u);
    expect_valid_body(part->body);
}

// An approximation that shows other digits than the exact value is named in the caption by what it is.
TEST(ValuesSideBySide, AnApproximationSaysWhatItIs) {
    FigureContext context = context_of({number("lam", "nm", "0.00485262", "de Broglie wavelength h/(m v)"),
                                        number("lam_rel", "nm", "0.00420249", "relativistic wavelength")},
                                       "");
    context.approximations = {{"lam", "lam_rel", "non-relativistic approximation, h/(mv)", 0.00420249}};
    const auto part = values_side_by_side_figure(context, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->caption, "Every answer of one unit for your inputs: lam (non-relativistic approximation, h/(mv)) = "
                             "0.004853; lam_rel (relativistic wavelength) = 0.004202.");
}

TEST(ValuesSideBySide, TheLargestGroupFirstInTheAnswerWins) {
    const struct {
        std::vector<OutputItem> outputs;
        std::vector<std::string> bars;
        const char* why;
        std::string primary = "";
    } cases[] = {
        {{number("p", "eV", "1"), number("q", "m", "2"), number("r", "eV", "3"), number("s", "m", "4")}, {"p", "r"},
         "equal groups: eV comes first"},
        {{number("q", "m", "2"), number("p", "eV", "1"), number("r", "eV", "3"), number("s", "m", "4")}, {"q", "s"},
         "equal groups: m comes first"},
        {{number("p", "eV", "1"), number("q", "m", "2"), number("r", "m", "3")}, {"q", "r"}, "the larger group"},
        {{number("t", "1", "0.5"), number("u", "", "2"), number("v", "", "3")}, {"u", "v"}, "\"1\" and no unit are different texts"},
        {{number("big", "J", "1e400"), number("s", "J", "\"text\""), number("k", "J", "4"), number("l", "J", "5")}, {"k", "l"},
         "a number beyond the double range and a text take no part"},
        {{number("angle_deg", "", "120"), number("nx", "", "-0.57735026919"), number("ny", "", "-0.57735026919"),
          number("nz", "", "-0.57735026919")},
         {"nx", "ny", "nz"}, "an angle in degrees is no bar beside the components of an axis, too small to be seen"},
        {{number("angle_deg", "", "180"), number("nx", "", "0.707106781187"), number("ny", "", "0"),
          number("nz", "", "0.707106781187")},
         {"nx", "ny", "nz"}, "a zero stands beside any bars, never as the tallest"},
        {{number("p", "", "0.99"), number("q", "", "0.0098"), number("r", "", "0.01")}, {"p", "r"},
         "pure numbers down to a hundredth of the tallest"},
        {{number("p", "m", "120"), number("q", "m", "0.5"), number("r", "m", "-0.5")}, {"p", "q", "r"},
         "a unit makes them one quantity, however unlike their sizes"},
        {{number("gamma", "", "1.000018"), number("beta", "", "0.006"), number("g1", "", "1.8e-5")}, {"gamma", "beta", "g1"},
         "positive over more than four decades: a logarithmic axis shows every bar"},
        {{number("p", "", "1"), number("s", "", "0.5"), number("q", "", "0.0099"), number("r", "", "9.999e-5")},
         {"p", "s", "q", "r"}, "just past four decades"},
        {{number("p", "", "1"), number("s", "", "0.5"), number("q", "", "0.0099"), number("r", "", "1e-4")}, {"p", "s"},
         "four decades exactly: a linear axis, where bars under a hundredth of the tallest do not show"},
        {{number("p", "", "1"), number("s", "", "0.5"), number("q", "", "0.0099"), number("r", "", "-1e-7")}, {"p", "s"},
         "a negative value: a linear axis"},
        {{number("v", "m/s", "2.9e8"), number("u", "m/s", "1e8"), number("beta", "", "0.97"), number("gamma", "", "1.9e9"),
          number("g", "", "1e3")},
         {"v", "u"}, "numbers over decades do not outnumber the answer's unit", "v"},
        {{number("v", "m/s", "2.9e8"), number("u", "m/s", "1e8"), number("beta", "", "0.97"), number("gamma", "", "1.9e9"),
          number("g", "", "1e3")},
         {"beta", "gamma", "g"}, "the answer among them takes them onto a logarithmic axis", "gamma"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        FigureContext context = context_of(c.outputs);
        context.primary = c.primary;
        const auto part = values_side_by_side_figure(context, 2);
        ASSERT_TRUE(part) << c.why;
        EXPECT_EQ(x_tick_labels(part->body), c.bars) << c.why;
        documents.add_body(part->body);
    }
}

TEST(ValuesSideBySide, AtMostTwelveBars) {
    std::vector<OutputItem> outputs;
    // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
    for (int i = 1; i <= 13; ++i)
        outputs.push_back(number(std::string("v").append(std::to_string(i)), "s", std::to_string(i)));
    const auto part = values_side_by_side_figure(context_of(outputs), 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(elements_of(part->body, "rect", "vornp-b").size(), 12u);
    EXPECT_TRUE(part->caption.ends_with("v12 (v12) = 12.")) << part->caption;
    EXPECT_EQ(part->caption.find("v13"), std::string::npos);
    expect_valid_body(part->body);
}

TEST(ValuesSideBySide, SingleNumberOnlyAtMinimumOne) {
    const FigureContext ctx = context_of({number("T", "1", "0.25", "Transmission probability"), number("E", "eV", "3"),
                                          number("regime", "", "\"tunnelling\"")});
    EXPECT_FALSE(values_side_by_side_figure(ctx, 2)) << "no unit group of two";
    const auto part = values_side_by_side_figure(ctx, 1);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "The computed transmission probability");
    EXPECT_EQ(part->caption, "The answer for your inputs: T (Transmission probability) = 0.25.");
    EXPECT_EQ(texts_of(part->body, "vornp-l"), (std::vector<std::string>{"Value"})) << "unit \"1\"";
    expect_valid_body(part->body);

    EXPECT_FALSE(values_side_by_side_figure(context_of({number("s", "", "\"text\"")}), 1)) << "no number";
    EXPECT_FALSE(values_side_by_side_figure(context_of({}), 1)) << "no output";
}

}  // namespace

}  // namespace figures_side_by_side_test
