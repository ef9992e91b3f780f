#include <gtest/gtest.h>

#include <cmath>

#include "../engine/json_test_support.h"
#include "figure_test_support.h"
#include "figures/figures.h"

namespace figures_bars_test {

using namespace vorn;
using namespace vorn::test;

namespace {

std::string one_series(const std::vector<std::string>& categories, const std::vector<double>& values,
                       const std::vector<std::size_t>& highlight = {}) {
    BarSeries s{"s", {}};
    for (double v : values) s.values.push_back(v);
    return draw_bars(categories, std::span(&s, 1), highlight, "Category", "Value", "Headline");
}

// The document y of a value on a linear axis lo..hi drawn from 278 up to 44.
double linear_y(double v, double lo, double hi) { return 278 - (v - lo) / (hi - lo) * 234; }

TEST(DrawBars, LinearAxisHoldsZeroWithAMargin) {
    const std::string body = one_series({"a", "b"}, {2, 5});
    const auto bars = elements_of(body, "rect", "vornp-b");
    ASSERT_EQ(bars.size(), 2u);
    // Axis -0.3 .. 5.3: t 5, u 0, span 5, margin 0.3; the bars stand on the mapped 0.
    const double y0 = linear_y(0, -0.3, 5.3), y5 = linear_y(5, -0.3, 5.3);
    EXPECT_NEAR(bars[1].num("y"), y5, 0.05);
    EXPECT_NEAR(bars[1].num("y") + bars[1].num("height"), y0, 0.1);
    EXPECT_NEAR(bars[0].num("y"), linear_y(2, -0.3, 5.3), 0.05);
    EXPECT_EQ(bars[0].attrs, (decltype(bars[0].attrs){{"class", "vornp-b"}, {"x", "168.0"}, {"y", "181.9"}, {"width", "59.0"}, {"height", "83.6"}}));
    EXPECT_EQ(y_tick_labels(body), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    // Value texts above the bars, never above y 55; category labels under the plot.
    const auto values = elements_of(body, "text", "vornp-bt");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].attrs, (decltype(values[0].attrs){{"class", "vornp-bt"}, {"x", "198.0"}, {"y", "177.9"}, {"text-anchor", "middle"}}));
    EXPECT_EQ(values[1].attr("y"), "55.0");
    EXPECT_EQ(values[1].text, "5");
    EXPECT_EQ(x_tick_labels(body), (std::vector<std::string>{"a", "b"}));
    expect_valid_body(body);
}

TEST(DrawBars, AxisChoices) {
    const struct {
        std::vector<double> values;
        std::vector<std::string> ticks;
        std::size_t bar;
        double bottom;  // where that bar ends below
        const char* why;
    } cases[] = {
        {{0, 0}, {"-1", "-0.5", "0", "0.5", "1"}, 0, 161.5, "all zeros: pad 1, axis -1.12 .. 1.12; a bar of 0 is 0.5 high"},
        {{1, 1e5}, {"1", "10", "100", "1000", "10000", "100000"}, 0, 278.0,
         "ratio above 1e4: logarithmic, baseline 278; six characters are still written plainly"},
        {{1, 1e4}, {"0", "2000", "4000", "6000", "8000", "10000"}, 1, linear_y(0, -600, 10600),
         "ratio exactly 1e4: linear, one notation"},
        {{-3, -1}, {"-3", "-2.5", "-2", "-1.5", "-1", "-0.5", "0"}, 0, linear_y(-3, -3.18, 0.18), "negative values hang from 0"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        const std::string body = one_series({"p", "q"}, c.values);
        EXPECT_EQ(y_tick_labels(body), c.ticks) << c.why;
        const auto bar = elements_of(body, "rect", "vornp-b").at(c.bar);
        EXPECT_NEAR(bar.num("y") + bar.num("height"), c.bottom, 0.1) << c.why;
        documents.add_body(body);
    }
    const auto zero = elements_of(one_series({"p"}, {0}), "rect", "vornp-b").at(0);
    EXPECT_EQ(zero.attr("height"), "0.5") << "a zero bar keeps a visible height";
    EXPECT_EQ(zero.attr("y"), "161.0");
}

TEST(DrawBars, ValueTextsBelowNegativeBarsAndOnlyForSixteenBars) {
    const std::string body = one_series({"neg", "pos"}, {-3, 2});
    const auto bars = elements_of(body, "rect", "vornp-b");
    const auto texts = elements_of(body, "text", "vornp-bt");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[0].num("y"), bars[0].num("y") + bars[0].num("height") + 13, 0.11);
    EXPECT_EQ(texts[0].text, "-3");

    auto grid = [](std::size_t n, std::size_t m) {
        std::vector<std::string> cats(n, "c");
        std::vector<BarSeries> series(m, BarSeries{"s", std::vector<std::optional<double>>(n, 1.0)});
        return draw_bars(cats, series, {}, "", "", "");
    };
    const std::string sixteen = grid(4, 4), twenty = grid(5, 4);
    EXPECT_EQ(elements_of(sixteen, "text", "vornp-bt").size(), 16u);
    EXPECT_TRUE(elements_of(twenty, "text", "vornp-bt").empty()) << "20 bars have no value texts";
    DocumentBatch documents;
    for (const std::string* b : {&body, &sixteen, &twenty}) documents.add_body(*b);
}

// Category labels on every stride-th category, cut to 12 characters (6 from 9 categories on); where
// labels cut so would stand on each other, each is cut to the room of its categories.
// Names under the bars: whole, or cut at their ends to 12 characters (6 from nine categories on) where
// that keeps them apart and told apart, as they have always been written; else cut to the room of their
// own categories from the middle ("al…re"), the cut moved towards the end or the start where that
// tells them apart.
TEST(DrawBars, CategoryLabelsStrideAndCut) {
    auto named = [](const std::string& stem, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(stem + std::to_string(i));
        return out;
    };
    const struct {
        std::vector<std::string> categories;
        std::vector<std::string> labels;
        const char* why;
    } cases[] = {
        {{"approaching", "receding"}, {"approaching", "receding"}, "names that fit stay whole"},
        {{"a long category name", "short"}, {"a long ca...", "short"}, "cut at the end to 12 where the names stay apart"},
        {named("a long category ", 3), {"a long\u2026ory 0", "a long\u2026ory 1", "a long\u2026ory 2"},
         "\"a long ca...\" three times: 12 characters cut from the middle"},
        {named("c-", 20), {"c-0", "c-2", "c-4", "c-6", "c-8", "c-10", "c-12", "c-14", "c-16", "c-18"},
         "every second category; short labels whole"},
        // Two categories give 40.8 units, 38.8 clear of the neighbours: 4 characters. "ca…0" would name
        // category-0 and category-10 alike, so the cut keeps two characters of the end.
        {named("category-", 20),
         {"c\u2026-0", "c\u2026-2", "c\u2026-4", "c\u2026-6", "c\u2026-8", "c\u202610", "c\u202612", "c\u202614", "c\u202616",
          "c\u202618"},
         "cut where the names differ"},
        {{"alpha_re", "alpha_im", "beta_re", "beta_im", "p0", "p1", "bx", "by", "bz"},
         {"al\u2026re", "al\u2026im", "be\u2026re", "be\u2026im", "p0", "p1", "bx", "by", "bz"},
         "a qubit's values: 45.3 units each hold 5 characters"},
        {{"p00", "p01", "p10", "p11", "concurrence", "p_q0_is_1", "p_q1_is_1"},
         {"p00", "p01", "p10", "p11", "conc\u2026e", "p_q0\u20261", "p_q1\u20261"},
         "two qubits: the names differ only in their fourth character"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        const std::string body = one_series(c.categories, std::vector<double>(c.categories.size(), 1));
        EXPECT_EQ(x_tick_labels(body), c.labels) << c.why;
        const std::string svg = document_of(body);
        EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << c.why;
        EXPECT_EQ(axis_label_faults(svg), std::vector<std::string>{}) << c.why;
        documents.add(svg);
    }
}

// Forty categories whose names differ only at their ends, and eight whose last name is long: every
// label inside the picture and apart, no two alike.
TEST(DrawBars, ManyOrLongNamesStayInsideAndApart) {
    std::vector<std::string> forty, eight;
    for (int i = 0; i < 40; ++i) forty.push_back("measurement outcome number " + std::to_string(i));
    // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
    for (int i = 0; i < 7; ++i) eight.push_back(std::string("c").append(std::to_string(i)));
    eight.push_back("eleven char");
    for (const auto* names : {&forty, &eight}) {
        const std::string svg = document_of(one_series(*names, std::vector<double>(names->size(), 2)));
        EXPECT_FALSE(x_tick_labels(svg).empty());
        EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << names->back();
        EXPECT_EQ(axis_label_faults(svg), std::vector<std::string>{}) << names->back();
    }
}

// Values written over narrow bars: a value that would stand on another value, on a neighbouring bar or
// on a name is left out; the others stay over their bars, inside the plot.
TEST(DrawBars, ValueTextsKeepApart) {
    const struct {
        std::vector<double> values;
        std::size_t shown;
        const char* why;
    } cases[] = {
        {{0.7071, 0, 0.7071, 0, 0.5, 0.5, 1, 0, 0}, 9, "values at different heights never meet"},
        {{0.7071, 0.7071, 0.7071, 0.7071, 0.7071, 0.7071, 0.7071, 0.7071, 0.7071}, 5,
         "wide values side by side at one height: every second one"},
        {{0.70710678, 0.70710677, 0.70710676, 0.70710675, 0.70710674, 0.70710673, 0.70710672, 0.70710671, 0.7071067},
         0, "values apart in their eighth digit are written apart, too wide to stand clear of the bars beside them"},
        {{1, 2, 3, 4, 5, 6, 7, 8.5, 9, 10, 11, 12, 13, 14, 15, 16}, 16, "sixteen rising bars"},
        {{16.25, 1.125, 16.25, 1.125, 16.25, 1.125, 16.25, 1.125, 16.25, 1.125, 16.25, 1.125, 16.25, 1.125, 16.25, 1.125}, 8,
         "1.125, wider than its bar, would stand on the tall neighbours"},
        {{16, 1, 16, 1, 16, 1, 16, 1, 16, 1, 16, 1, 16, 1, 16, 1}, 16, "a value as narrow as its bar stays"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (std::size_t k = 0; k < c.values.size(); ++k) names.push_back(std::string("v").append(std::to_string(k)));
        const std::string body = one_series(names, c.values);
        const auto texts = elements_of(body, "text", "vornp-bt");
        EXPECT_EQ(texts.size(), c.shown) << c.why;
        const std::string svg = document_of(body);
        EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << c.why;
        const auto bars = bar_rects(body);
        for (const auto& t : texts) {
            const TextBox box = text_box(kBarTextFont, t.num("x"), t.num("y"), "middle", t.text);
            EXPECT_GE(box.left, kPlotLeft) << t.text << ": " << c.why;
            EXPECT_LE(box.right, kPlotRight) << t.text << ": " << c.why;
            std::size_t under = 0;  // bars the text stands on: at most its own
            for (const auto& b : bars)
                under += boxes_meet(box, {b.num("x"), b.num("y"), b.num("x") + b.num("width"), b.num("y") + b.num("height")});
            EXPECT_LE(under, 1u) << t.text << ": " << c.why;
        }
    }
}

TEST(DrawBars, HighlightAndPalette) {
    auto classes = [](const std::string& body) {
        std::vector<std::string> out;
        for (const auto& e : elements_of(body, "rect"))
            if (e.attr("class").starts_with("vornp-b")) out.push_back(e.attr("class"));
        return out;
    };
    EXPECT_EQ(classes(one_series({"a", "b", "c", "d"}, {1, 2, 3, 4}, {2})),
              (std::vector<std::string>{"vornp-b4", "vornp-b4", "vornp-b", "vornp-b4"}));
    EXPECT_EQ(classes(one_series({"a", "b"}, {1, 2})), (std::vector<std::string>{"vornp-b", "vornp-b"}));

    const std::vector<BarSeries> two = {{"first", {1.0, 2.0}}, {"second", {3.0, std::nullopt}}};
    const std::vector<std::size_t> highlight = {1};
    const std::string body = draw_bars(std::vector<std::string>{"a", "b"}, two, highlight, "", "", "");
    // Two series ignore the highlight; the missing value draws no bar; the legend names both series.
    EXPECT_EQ(classes(body), (std::vector<std::string>{"vornp-b", "vornp-b2", "vornp-b", "vornp-b2", "vornp-b"}));
    EXPECT_EQ(texts_of(body, "vornp-lt"), (std::vector<std::string>{"second", "first"}));
    expect_valid_body(body);
}

// Series names the two rows above the plot cannot hold whole stand whole in the plot, as a sweep's do,
// where they cover the fewest bars, and no value over a bar stands on them.
TEST(DrawBars, NamesTwoRowsCannotHoldStandWholeInThePlot) {
    const std::vector<BarSeries> four = {{"transmission into the first well of the lattice", {1.0, 0.9}},
                                         {"transmission into the second well of the lattice", {0.8, 0.7}},
                                         {"reflection back from the first barrier", {0.2, 0.3}},
                                         {"absorption inside the second barrier", {0.1, 0.05}}};
    const std::string body =
        draw_bars(std::vector<std::string>{"a", "b"}, four, {}, "", "Probability", "T = 0.9;  R = 0.1");
    const std::vector<LegendReading> readings = legend_readings(body);
    ASSERT_EQ(readings.size(), four.size());
    for (const LegendReading& r : readings) {
        EXPECT_TRUE(std::ranges::any_of(four, [&](const BarSeries& s) { return s.name == r.reading; })) << r.reading;
        EXPECT_EQ(r.cls.substr(0, 7), "vornp-b");
    }
    EXPECT_TRUE(legend_inside_plot(body));
    EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{});
    expect_valid_body(body);
}

TEST(DrawBars, NothingToDraw) {
    const std::vector<BarSeries> none = {{"s", {std::nullopt, std::nan(""), HUGE_VAL}}};
    EXPECT_EQ(draw_bars(std::vector<std::string>{"a", "b", "c"}, none, {}, "x", "y", "h"), "");
    const std::vector<BarSeries> some = {{"s", {1.0}}};
    EXPECT_EQ(draw_bars({}, some, {}, "x", "y", "h"), "") << "no category";
}

TEST(BarChartFigure, NamedNumbersOfAnOutput) {
    const FigureContext ctx = context_of(
        {
            {"z", "", "", parse(R"({"re": 1, "im": 2})")},
            {"counts", "1", "counts by outcome", parse(R"({"up": 3, "note": "x", "down-the-longest": 1.5})")},
        },
        "counts = ...");
    const auto part = bar_chart_figure(ctx, 2);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "The computed counts by outcome");
    EXPECT_EQ(part->caption, "Counts by outcome for your inputs: up 3, down-the-longest 1.5.");
    EXPECT_EQ(x_tick_labels(part->body), (std::vector<std::string>{"up", "down-the-..."}));
    EXPECT_EQ(texts_of(part->body, "vornp-mt"), (std::vector<std::string>{"counts = ..."}));
    EXPECT_EQ(texts_of(part->body, "vornp-l"), (std::vector<std::string>{"Counts by outcome"}));
    expect_valid_body(part->body);
}

TEST(BarChartFigure, OutputsThatAreNoBarChart) {
    std::string wide = "{";
    for (int i = 0; i < 31; ++i) {
        if (i) wide += ',';
        wide += "\"k";
        wide += std::to_string(i);
        wide += "\": 1";
    }
    const struct {
        const char* value;
        std::size_t min_count;
        const char* why;
    } cases[] = {
        {R"({"re": 1, "im": 2})", 1, "a complex number"},
        {R"({"a": 1, "b": "x"})", 2, "one numeric member under a minimum of 2"},
        {R"({"a": 1e400, "b": 1e400})", 1, "members beyond the double range"},
        {"[1, 2]", 1, "a list"},
        {"{}", 1, "no member"},
    };
    for (const auto& c : cases) EXPECT_FALSE(bar_chart_figure(context_of({{"o", "", "", parse(c.value)}}), c.min_count)) << c.why;
    EXPECT_FALSE(bar_chart_figure(context_of({{"o", "", "", parse(wide + "}")}}), 1)) << "31 members";
    EXPECT_TRUE(bar_chart_figure(context_of({{"o", "", "", parse(R"({"a": 1, "b": "x"})")}}), 1)) << "one member is enough at 1";
}

TEST(MatrixOfJson, RectangularFiniteUpToForty) {
    std::string rows41 = "[";
    for (int i = 0; i < 41; ++i) rows41 += (i ? ",[1]" : "[1]");
    const struct {
        std::string json;
        bool ok;
    } cases[] = {
        {"[[1, 2], [3, 4]]", true},
        {"[[1]]", true},
        {"[[1, 2], [3]]", false},
        {"[]", false},
        {"[[]]", false},
        {"[[1, \"2\"]]", false},
        {"[[1e400]]", false},
        {"[1, 2]", false},
        {rows41 + "]", false},
    };
    for (const auto& c : cases) EXPECT_EQ(matrix_of_json(parse(c.json)).has_value(), c.ok) << c.json;
    EXPECT_EQ(*matrix_of_json(parse("[[1, 2], [3, 4]]")), (Matrix{{1, 2}, {3, 4}}));
}

TEST(MatrixHeatmap, CellsTextsAndLabels) {
    const Matrix m = {{2, -2, 0}, {4, 0.5, -4}, {2, 2, 2}};
    const std::vector<std::string> rows = {"r1", "r2", "r<3>"}, cols = {"a", "b", "abcdefghijk"};
    const std::string body = matrix_heatmap_figure(m, rows, cols, "Head");
    const auto rects = elements_of(body, "rect");
    ASSERT_EQ(rects.size(), 9u);
    // cell = min(394 / 3, 254 / 3, 70) = 70; x0 = 110 + (394 - 210) / 2 = 202; the grid's top is 52.
    EXPECT_EQ(rects[0].attrs, (decltype(rects[0].attrs){{"class", "vornp-hp"}, {"x", "202.0"}, {"y", "52.0"},
                                                        {"width", "69.0"}, {"height", "69.0"}, {"fill-opacity", "0.51"}}));
    EXPECT_EQ(rects[1].attr("class"), "vornp-hn");
    EXPECT_EQ(rects[5].attr("fill-opacity"), "0.90") << "the largest magnitude";
    EXPECT_EQ(rects[2].attr("fill-opacity"), "0.12") << "a zero";
    const auto texts = elements_of(body, "text", "vornp-ht");
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[0].attrs, (decltype(texts[0].attrs){{"class", "vornp-ht"}, {"x", "237.0"}, {"y", "91.9"},
                                                        {"text-anchor", "middle"}, {"font-size", "14"}}));
    EXPECT_EQ(texts[1].text, "-2");
    const auto labels = elements_of(body, "text", "vornp-lt");
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].attrs, (decltype(labels[0].attrs){{"class", "vornp-lt"}, {"x", "197.0"}, {"y", "91.0"},
                                                          {"text-anchor", "end"}, {"font-size", "12"}}));
    EXPECT_EQ(labels[2].text, "r&lt;3&gt;");
    EXPECT_EQ(labels[3].attr("y"), "277.0");  // cell x 3 + 67
    EXPECT_EQ(labels[5].text, "..fghijk") << "column labels keep their end, at most 8 characters";
    EXPECT_EQ(texts_of(body, "vornp-mt"), (std::vector<std::string>{"Head"}));
    expect_valid_body(body);
}

TEST(MatrixHeatmap, SizesStridesAndEmptyCells) {
    auto square = [](std::size_t r, std::size_t c, double v) { return Matrix(r, std::vector<double>(c, v)); };
    DocumentBatch documents;
    const std::string six = matrix_heatmap_figure(square(6, 6, 1), {}, {}, "");
    documents.add_body(six);
    EXPECT_EQ(elements_of(six, "text", "vornp-ht").at(0).attr("font-size"), "13.546666666666667");

    EXPECT_TRUE(elements_of(matrix_heatmap_figure(square(13, 12, 1), {}, {}, ""), "text", "vornp-ht").empty())
        << "156 cells show no values";
    const std::vector<std::string> rows20(20, "row");
    EXPECT_EQ(elements_of(matrix_heatmap_figure(square(20, 3, 1), rows20, {}, ""), "text", "vornp-lt").size(), 10u)
        << "20 rows: every second row label";

    for (const auto& e : elements_of(matrix_heatmap_figure(square(2, 2, 0), {}, {}, ""), "rect"))
        EXPECT_EQ(e.attr("fill-opacity"), "0.12");

    Matrix holes = {{1, std::nan("")}, {HUGE_VAL, -1}};
    const std::string body = matrix_heatmap_figure(holes, std::vector<std::string>{"a", "b"}, std::vector<std::string>{"c", "d"}, "");
    const auto empty = elements_of(body, "rect", "vornp-f");
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(empty[0].attr("width"), "70.0") << "an empty cell is framed at full size";
    EXPECT_EQ(elements_of(body, "text", "vornp-ht").size(), 2u);
    documents.add_body(body);
    documents.add_body(matrix_heatmap_figure({}, std::vector<std::string>{"lonely"}, {}, "No rows"));
}

}  // namespace

}  // namespace figures_bars_test
