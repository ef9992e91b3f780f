#include <gtest/gtest.h>

#include <cmath>

#include "figure_test_support.h"
#include "figures/figures.h"

namespace figures_plot_test {

using namespace vorn;
using namespace vorn::test;

namespace {

PlotSeries series_of(std::string name, const std::vector<std::pair<double, double>>& points) {
    PlotSeries s{std::move(name), {}};
    for (auto [x, y] : points) s.points.push_back({true, x, y});
    return s;
}

// One series y_k at x = k.
PlotSeries line_of(const std::vector<double>& ys, std::string name = "s") {
    std::vector<std::pair<double, double>> points;
    for (std::size_t k = 0; k < ys.size(); ++k) points.emplace_back(double(k), ys[k]);
    return series_of(std::move(name), points);
}

struct Plot {
    std::vector<PlotSeries> series;
    std::vector<BandPoint> bands;
    double xmin = 0, xmax = 1;
    PlotMarker marker;
    std::string marker_text;
    bool discrete = false, log_x = false;
    std::string headline = "Headline";

    std::string draw() const {
        return series_plot_figure(series, bands, "x title", xmin, xmax, "y title", marker, marker_text, headline,
                                  discrete, log_x);
    }
};

double log_y(double v, double lo, double hi) {
    return 278 - (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo)) * 234;
}

TEST(SeriesPlot, YRangeFromTheValues) {
    const struct {
        std::vector<double> ys;
        PlotMarker marker;
        std::vector<std::string> ticks;
        const char* why;
    } cases[] = {
        {{1, 10, 100, 1000, 5000}, {}, {"1", "10", "100", "1000"}, "more than three decades: logarithmic 1/1.3 .. 6500"},
        {{0, 10, 100, 1000, 5000}, {}, {"0", "1000", "2000", "3000", "4000", "5000"}, "a zero keeps the axis linear"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 1000}, {}, {"0", "200", "400", "600", "800", "1000"},
         "a = 1, b = 1000: 1000 is not more than 8 x 999, no cut"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 1e6}, {true, 3, 4}, {"0", "5", "10", "15"},
         "a = 1, b = 8 with the marker's 4 counted: cut to 0 .. 15 before the margin"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 1e6}, {true, 3, -50}, {"-50", "-40", "-30", "-20", "-10", "0", "10"},
         "a = 0, b = 8: cut to -8 .. 16, and the marker's -50 brought back in"},
        {{3, 3}, {}, {"2.7", "2.8", "2.9", "3", "3.1", "3.2", "3.3"}, "equal values: widened by a tenth, then the margin"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        Plot p;
        p.series = {line_of(c.ys)};
        p.xmax = double(c.ys.size() - 1);
        p.marker = c.marker;
        p.marker_text = "mark";
        const std::string body = p.draw();
        EXPECT_EQ(y_tick_labels(body), c.ticks) << c.why;
        documents.add_body(body);
    }

    Plot p;
    p.series = {line_of({1, 10, 100, 1000, 5000})};
    p.xmax = 4;
    const auto dots = elements_of(p.draw(), "circle", "vornp-d");
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_NEAR(dots[0].num("cy"), log_y(1, 1 / 1.3, 6500), 0.05);
    EXPECT_NEAR(dots[4].num("cy"), log_y(5000, 1 / 1.3, 6500), 0.05);
}

TEST(SeriesPlot, XRangeFromTheCaller) {
    const struct {
        double xmin, xmax;
        bool discrete, log_x;
        double x;           // a point's x
        double expected_X;  // its document x
        const char* why;
    } cases[] = {
        {0, 0, false, false, 1, 96 + (1 + 1.12) / 2.24 * 408, "equal ends at 0: -1 .. 1, then the margin: -1.12 .. 1.12"},
        {5, 5, false, false, 5, 300, "equal ends at 5: 4.5 .. 5.5, then 4.44 .. 5.56"},
        {5, 5, false, false, 4.44, 96, "the left end of 4.44 .. 5.56"},
        {2, 7, false, false, 7, 504, "a continuous range is used unchanged"},
        {0, 10, true, false, 0, 96 + 0.6 / 11.2 * 408, "a discrete range gets the 6 % margin"},
        {1, 100, true, true, 1, 96 + std::log10(1.3) / std::log10(130 * 1.3) * 408, "discrete logarithmic 1/1.3 .. 130"},
        {1, 100, false, true, 10, 300, "logarithmic without margin"},
        {0, 100, false, true, 50, 300, "xmin 0 cannot be logarithmic"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        Plot p;
        p.series = {series_of("s", {{c.x, 1}, {c.x, 2}})};
        p.xmin = c.xmin;
        p.xmax = c.xmax;
        p.discrete = c.discrete;
        p.log_x = c.log_x;
        const std::string body = p.draw();
        const auto dots = elements_of(body, "circle", "vornp-d");
        ASSERT_EQ(dots.size(), 2u) << c.why;
        EXPECT_NEAR(dots[0].num("cx"), c.expected_X, 0.051) << c.why;
        documents.add_body(body);
    }
}

TEST(SeriesPlot, BandsAreRunsOfEqualLabels) {
    Plot p;
    p.xmax = 4;
    p.series = {line_of({5, 4, 3, 2, 1})};  // falling: the lower left corner stays free for the legend
    for (auto [x, label] : std::vector<std::pair<double, const char*>>{{0, "A"}, {1, "A"}, {2, "B"}, {3, nullptr}, {4, "B"}})
        p.bands.push_back({x, label ? std::optional<std::string>(label) : std::nullopt});
    const std::string body = p.draw();
    std::vector<Element> rects;
    for (const auto& e : elements_of(body, "rect"))
        if (e.attr("class").starts_with("vornp-s")) rects.push_back(e);
    ASSERT_EQ(rects.size(), 5u) << "three bands and two legend swatches";
    // x maps to 96 + 102 x: A from 0 to the midpoint 1.5, B from 1.5 to 2.5, B again from 3.5 to 4.
    const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
        {{"class", "vornp-s"}, {"x", "96.0"}, {"y", "44"}, {"width", "153.0"}, {"height", "234"}},
        {{"class", "vornp-s2"}, {"x", "249.0"}, {"y", "44"}, {"width", "102.0"}, {"height", "234"}},
        {{"class", "vornp-s2"}, {"x", "453.0"}, {"y", "44"}, {"width", "51.0"}, {"height", "234"}},
        {{"class", "vornp-s"}, {"x", "104"}, {"y", "245"}, {"width", "12"}, {"height", "10"}},
        {{"class", "vornp-s2"}, {"x", "104"}, {"y", "261"}, {"width", "12"}, {"height", "10"}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rects[i].attrs, expected[i]) << i;
    const auto legend = elements_of(body, "text", "vornp-lt");
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].attrs, (decltype(legend[0].attrs){{"class", "vornp-lt"}, {"x", "120"}, {"y", "254"}}));
    EXPECT_EQ(legend[1].text, "B");
    EXPECT_LT(body.find("vornp-s"), body.find("vornp-f")) << "bands lie behind the axes";
    expect_valid_body(body);
}

// A label that holds at one sample only is a line 2 units wide at it (a place on it lies within a unit of
// its edge, the unit a sweep locates a change to), and the runs beside it reach up to it; at an end of
// the axis the line is cut by the plot's edge.
TEST(SeriesPlot, ALabelOfOneSampleIsALine) {
    const struct {
        std::vector<const char*> labels;  // at x = 0, 1, 2, ...
        std::vector<std::pair<std::string, std::string>> rects;  // x and width of the bands, in order
        const char* why;
    } cases[] = {
        {{"A", "A", "B", "C", "C"}, {{"96.0", "204.0"}, {"299.0", "2.0"}, {"300.0", "204.0"}}, "B at 2 alone"},
        {{"A", "A", "A", "A", "B"}, {{"96.0", "408.0"}, {"503.0", "1.0"}}, "B at the right end"},
        {{"A", "B", "C", "D", "D"}, {{"96.0", "1.0"}, {"197.0", "2.0"}, {"299.0", "2.0"}, {"300.0", "204.0"}},
         "three labels of one sample each, and D reaching back to C"},
        {{"A", "A", "B", "B", "A"}, {{"96.0", "153.0"}, {"249.0", "204.0"}, {"453.0", "51.0"}},
         "A at three samples, apart: a band each time"},
    };
    for (const auto& c : cases) {
        Plot p;
        p.xmax = 4;
        p.series = {line_of({5, 4, 3, 2, 1})};
        for (std::size_t i = 0; i < c.labels.size(); ++i) p.bands.push_back({double(i), std::string(c.labels[i])});
        const std::string body = p.draw();
        std::vector<std::pair<std::string, std::string>> rects;
        for (const auto& e : elements_of(body, "rect"))
            if (e.attr("class").starts_with("vornp-s") && e.attr("height") == "234") rects.emplace_back(e.attr("x"), e.attr("width"));
        EXPECT_EQ(rects, c.rects) << c.why;
        expect_valid_body(body);
    }
}

// Bands change halfway between two points of different labels as the axis is drawn: between separate
// values, and on a logarithmic axis halfway in the logarithm, not in value.
TEST(SeriesPlot, BandsChangeHalfwayAsDrawn) {
    const struct {
        std::vector<double> xs;
        std::vector<const char*> labels;
        bool discrete, log_x;
        std::vector<std::pair<double, double>> rects;  // left and right edge of the bands, in order
        const char* why;
    } cases[] = {
        // 0 .. 4 with the 6 % margin: x = 0 is 96 + 0.24 / 4.48 * 408.
        {{0, 1, 2, 3, 4}, {"A", "A", "B", "B", "B"}, true, false, {{117.86, 254.46}, {254.46, 482.14}},
         "separate values: A up to 1.5"},
        // 1 .. 1000 in three decades of 136 units: the change between 10 and 100 lies at 10^1.5, not at 55.
        {{1, 10, 100, 1000}, {"A", "A", "B", "B"}, false, true, {{96, 300}, {300, 504}}, "a logarithmic axis"},
    };
    for (const auto& c : cases) {
        Plot p;
        p.xmin = c.xs.front();
        p.xmax = c.xs.back();
        p.discrete = c.discrete;
        p.log_x = c.log_x;
        for (std::size_t i = 0; i < c.xs.size(); ++i) p.bands.push_back({c.xs[i], std::string(c.labels[i])});
        const std::string body = p.draw();
        std::vector<std::pair<double, double>> rects;
        for (const auto& e : elements_of(body, "rect"))
            if (e.attr("class").starts_with("vornp-s") && e.attr("height") == "234")
                rects.emplace_back(e.num("x"), e.num("x") + e.num("width"));
        ASSERT_EQ(rects.size(), c.rects.size()) << c.why;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            EXPECT_NEAR(rects[i].first, c.rects[i].first, 0.11) << c.why << ", band " << i;
            EXPECT_NEAR(rects[i].second, c.rects[i].second, 0.11) << c.why << ", band " << i;
        }
        expect_valid_body(body);
    }
}

// The x ticks of separate values stand where values can: at whole numbers, or halves, never between.
TEST(SeriesPlot, TicksOfSeparateValues) {
    const struct {
        std::vector<double> xs;
        bool discrete;
        std::vector<std::string> ticks;
        const char* why;
    } cases[] = {
        {{1, 2}, true, {"1", "2"}, "two levels: no tick at 1.2 or 1.5"},
        {{1, 2, 3, 4}, true, {"1", "2", "3", "4"}, "four gates"},
        {{-0.5, 0, 0.5, 1}, true, {"-0.5", "0", "0.5", "1"}, "halves"},
        {{0, 10, 20, 30, 40}, true, {"0", "10", "20", "30", "40"}, "a wide range keeps its round step"},
        {{1, 2}, false, {"1", "1.2", "1.4", "1.6", "1.8", "2"}, "a continuous quantity between 1 and 2"},
        {{0.1, 0.2, 0.3}, true, {"0.1", "0.15", "0.2", "0.25", "0.3"}, "separate values of no unit: round steps"},
    };
    for (const auto& c : cases) {
        Plot p;
        std::vector<std::pair<double, double>> points;
        for (const double x : c.xs) points.emplace_back(x, x * x);
        p.series = {series_of("s", points)};
        p.xmin = c.xs.front();
        p.xmax = c.xs.back();
        p.discrete = c.discrete;
        const std::string body = p.draw();
        EXPECT_EQ(x_tick_labels(body), c.ticks) << c.why;
        expect_valid_body(body);
    }
}

TEST(SeriesPlot, BandLegendShowsFourLabelsAndBandsWithoutValues) {
    Plot p;
    p.xmax = 5;
    for (int i = 0; i < 6; ++i) p.bands.push_back({double(i), "<label " + std::to_string(i) + ">"});
    const std::string body = p.draw();
    const auto legend = elements_of(body, "text", "vornp-lt");
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[0].attr("y"), "222");  // 270 - 16 x 3
    EXPECT_EQ(legend[0].text, "&lt;label 0&gt;");
    EXPECT_EQ(elements_of(body, "rect", "vornp-s").size(), 3u) << "the colour of the fifth label repeats the first";
    // No values: the bands, an x axis without y ticks and the headline, but no clip group and no curve.
    EXPECT_TRUE(y_tick_labels(body).empty());
    EXPECT_FALSE(x_tick_labels(body).empty());
    EXPECT_EQ(body.find("clipPath"), std::string::npos);
    EXPECT_EQ(texts_of(body, "vornp-mt"), (std::vector<std::string>{"Headline"}));
    expect_valid_body(body);
}

TEST(SeriesPlot, CurvesDotsLegendAndClip) {
    auto count_dots = [](const Plot& p) { return elements_of(p.draw(), "circle").size(); };
    Plot p;
    p.xmax = 100;
    p.series = {line_of(std::vector<double>(13, 1.0))};
    p.series[0].points[0].y = 0;
    EXPECT_EQ(count_dots(p), 0u) << "13 present points on a continuous axis: no dots";
    p.series[0].points[5].present = false;
    EXPECT_EQ(count_dots(p), 12u) << "12 present points get dots";
    p.series = {line_of(std::vector<double>(70, 1.0))};
    p.discrete = true;
    EXPECT_EQ(count_dots(p), 64u) << "a discrete series: dots, at most 64";

    Plot five;
    five.xmax = 3;
    for (int k = 0; k < 5; ++k) five.series.push_back(line_of({1.0 + k, 2.0 + k, 3.0 + k, 4.0 + k}, "series " + std::to_string(k + 1)));
    const std::string body = five.draw();
    const auto paths = elements_of(body, "path");
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[4].attr("class"), "vornp-c") << "the fifth curve takes the first colour";
    EXPECT_EQ(paths[0].attr_names(), (std::vector<std::string>{"class", "d"}));
    EXPECT_EQ(texts_of(body, "vornp-lt"), (std::vector<std::string>{"series 5", "series 4", "series 3", "series 2"}));
    // Series 2 starts at (0, 2); the values 1 .. 8 give the axis 0.58 .. 8.42: 278 - 1.42 / 7.84 x 234.
    const auto dots = elements_of(body, "circle");
    EXPECT_EQ(dots[4].attrs, (decltype(dots[4].attrs){{"class", "vornp-d2"}, {"cx", "96.0"}, {"cy", "235.6"}, {"r", "3"}}));
    const std::string clip = R"~(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)"><path class="vornp-c" d="M96.0)~";
    EXPECT_NE(body.find(clip), std::string::npos);
    EXPECT_LT(body.find("</g>"), body.find("series 5")) << "the legend follows the clipped group";
    Plot single;
    single.series = {line_of({1, 2})};
    EXPECT_TRUE(texts_of(single.draw(), "vornp-lt").empty()) << "a single series has no legend";
    expect_valid_body(body);
}

// Series names the rows above the plot cannot hold whole are named inside it, each whole: a name wider
// than the picture leaves from the plot's left corners goes on over the rows below its first, broken
// between words; the texts a shading shows stand in the same legend, under the series; the headline keeps
// its place above.
TEST(SeriesPlot, NamesTooLongForTheRowsStandInsideThePlotWhole) {
    const std::string long_name = "lambda_nonrel_nm: non-relativistic approximation, h/sqrt(2meV)";
    const struct {
        std::vector<std::string> shading;  // the band of each point, none where empty
        const char* why;
    } cases[] = {
        {{}, "no shading"},
        {{"below the step", "below the step", "above the step", "above the step"}, "the shading's two texts after the series"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Plot p;
        p.xmax = 3;
        p.headline = "lambda_rel_nm = 0.0008719 nm";
        p.series = {line_of({1, 2, 3, 4}, "lambda_rel_nm"), line_of({4, 3, 2, 1}, long_name)};
        std::string expected = "lambda_rel_nm " + long_name;
        for (std::size_t i = 0; i < c.shading.size(); ++i) {
            p.bands.push_back({double(i), c.shading[i]});
            if (i == 0 || c.shading[i] != c.shading[i - 1]) expected.append(" ").append(c.shading[i]);
        }
        const std::string body = p.draw();
        std::string written;  // the legend's texts in order
        const auto lines = elements_of(body, "text", "vornp-lt");
        for (const Element& e : lines) {
            if (!written.empty()) written += ' ';
            written += unescaped(e.text);
        }
        EXPECT_EQ(written, expected);
        ASSERT_EQ(lines.size(), 3u + (c.shading.empty() ? 0 : 2)) << "the long name on two rows";
        EXPECT_EQ(lines[1].attr("x"), lines[2].attr("x")) << "its second row under its first";
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].num("y"), lines[i - 1].num("y")) << "a row each";
        for (const Element& e : lines) {
            EXPECT_GT(e.num("y"), kPlotTop) << "inside the plot";
            EXPECT_LT(e.num("y"), kPlotBottom);
        }
        EXPECT_EQ(texts_of(body, "vornp-mt").front(), p.headline);
        EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{});
    }
}

// A series given a palette place draws its curve, its dots and its legend swatch in that place's colour;
// the others keep their own place.
TEST(SeriesPlot, ASeriesGivenAColourDrawsEveryMarkInIt) {
    Plot p;
    p.xmax = 3;
    p.discrete = true;
    p.series = {line_of({1, 2, 3, 4}, "main"), line_of({2, 3, 4, 5}, "partner"), line_of({3, 4, 5, 6}, "third")};
    p.series[1].colour = 2;
    p.series[2].colour = 1;
    const std::string body = p.draw();
    const auto paths = elements_of(body, "path");
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0].attr("class"), "vornp-c");
    EXPECT_EQ(paths[1].attr("class"), "vornp-c3");
    EXPECT_EQ(paths[2].attr("class"), "vornp-c2");
    EXPECT_EQ(elements_of(body, "circle", "vornp-d3").size(), 4u) << "the partner's dots";
    EXPECT_EQ(elements_of(body, "circle", "vornp-d2").size(), 4u) << "the third's dots";
    // The legend, right to left: each label after the swatch of its curve's colour.
    const std::vector<Element> elements = parse_elements(body);
    std::vector<std::pair<std::string, std::string>> legend;
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (elements[i].name == "rect" && elements[i].attr("class").starts_with("vornp-b"))
            legend.emplace_back(elements[i].attr("class"), elements[i + 1].text);
    EXPECT_EQ(legend, (std::vector<std::pair<std::string, std::string>>{
                          {"vornp-b2", "third"}, {"vornp-b3", "partner"}, {"vornp-b", "main"}}));
    expect_valid_body(body);
}

// The text beside the marked point keeps the place it has always had (right of the dot and above it,
// else left of it, else centred; below the dot near the top) where no curve runs through it; else it
// takes the nearest free place around the dot; where none is free it is left out, the dot kept.
TEST(SeriesPlot, MarkerTextClearOfTheCurves) {
    // A line from (0, 0) to (408, 10): the y axis is -0.6 .. 10.6 with its margin, the marker's y 5 at
    // 161, and the line at height Y lies at x 96 + 40.8 ((278 - Y) / 234 x 11.2 - 0.6).
    const PlotSeries line = series_of("s", {{0, 0}, {408, 10}});
    std::vector<std::pair<double, double>> teeth;  // up and down at every step: no place is free
    for (int k = 0; k <= 408; k += 4) teeth.emplace_back(k, k % 8 ? 10 : 0);
    // The same with a flat floor from 160 to 248: a column 88 wide over it is free.
    std::vector<std::pair<double, double>> gap;
    for (const auto& [x, y] : teeth) gap.emplace_back(x, x > 160 && x < 248 ? 0 : y);
    const struct {
        PlotSeries series;
        double x, y;
        std::string text;
        const char* anchor;
        const char* tx;
        const char* ty;  // nothing: the text is left out
        const char* why;
        std::string shown = "";  // the text drawn, where it is not the text given
    } cases[] = {
        {line, 384, 5, "ten chars!", "end", "470.0", "151.0",
         "X 480: 480 + 10 + 90 > 504, so the text ends at 470; the line passes above it"},
        {line, 4, 5, "ten chars!", "start", "110.0", "151.0", "room on the right: it starts at X + 10, the line below it"},
        {line, 200, 10, "top", "start", "306.0", "78.5", "Y below 74: the text goes 22 under the marker"},
        // 361 units centred at 300 would meet the line at x 312 .. 346; every ring of places around the
        // dot meets it too until the sixth, 90 above the dot, where the line has passed x 459.
        {line, 54, 5, std::string(40, 'w'), "start", "98.0", "71.0",
         "a text too wide to stand beside the dot moves up until the line has left its width"},
        {line, 54, 5, std::string(50, 'w'), "start", "98.0", "71.0", "cut to 40 characters first",
         std::string(37, 'w') + "..."},
        {series_of("s", teeth), 202.5, 5, "ten chars!", "", "", nullptr,
         "teeth over the whole plot: no place is free, and a text a curve runs through is left out"},
        {series_of("s", teeth), 202.5, 5, std::string(40, 'w'), "", "", nullptr, "nor is a wide one kept over them"},
        {series_of("s", gap), 204, 5, "T = 0.5 at E = 1", "start", "268.4", "151.0",
         "144 units find no place between the teeth: the value alone, 63 wide, stands centred over the dot",
         "T = 0.5"},
        {series_of("s", gap), 204, 5, "T = 0.5 beside E = 1", "", "", nullptr, "a text that is no point label is not cut"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        Plot p;
        p.series = {c.series};
        p.xmax = 408;
        p.marker = {true, c.x, c.y};
        p.marker_text = c.text;
        const std::string body = p.draw();
        const auto marks = elements_of(body, "circle", "vornp-m");
        ASSERT_EQ(marks.size(), 1u) << c.why;
        EXPECT_EQ(marks[0].attr("r"), "6");
        const auto texts = elements_of(body, "text", "vornp-mt");
        const std::string svg = document_of(body);
        EXPECT_EQ(point_label_faults(svg), std::vector<std::string>{}) << c.why;
        EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << c.why;
        if (c.ty == nullptr) {
            EXPECT_EQ(texts.size(), 1u) << c.why << ": the headline alone";
            EXPECT_TRUE(body.ends_with(R"(r="6"/>)")) << "the marker's dot closes the body";
            documents.add(svg);
            continue;
        }
        ASSERT_EQ(texts.size(), 2u) << c.why;  // the headline, then the marker text
        EXPECT_EQ(texts[1].attr_names(), (std::vector<std::string>{"class", "x", "y", "text-anchor"})) << c.why;
        EXPECT_EQ(texts[1].attr("text-anchor"), c.anchor) << c.why;
        EXPECT_EQ(texts[1].attr("x"), c.tx) << c.why;
        EXPECT_EQ(texts[1].attr("y"), c.ty) << c.why;
        EXPECT_EQ(texts[1].text, c.shown.empty() ? c.text : c.shown) << c.why;
        EXPECT_TRUE(body.ends_with("</text>")) << "the marker closes the body";
        documents.add(svg);
    }
}

// The text is measured with the widths it is drawn with: glyphs the monospace face lacks are wider than
// its 9 units, and a text of them is cut to the plot and kept inside it.
TEST(SeriesPlot, MarkerTextOfWideGlyphsStaysInsideThePlot) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"\u6ce2 = 1 at " + std::string(24, 'x'), "one wide glyph among ASCII"},
        {[] { std::string s; for (int i = 0; i < 30; ++i) s += "\u6ce2"; return s; }(), "thirty wide glyphs: 562 units, cut"},
        {"\u0416\u03bb = 2.5 at \u210f = 1", "Cyrillic, Greek and letter-like symbols"},
    };
    for (const auto& c : cases) {
        for (const double x : {10.0, 200.0, 398.0}) {
            Plot p;
            p.series = {series_of("s", {{0, 0}, {408, 10}})};
            p.xmax = 408;
            p.marker = {true, x, 3};
            p.marker_text = c.text;
            const std::string svg = document_of(p.draw());
            EXPECT_EQ(point_label_faults(svg), std::vector<std::string>{}) << c.why << " at x " << x;
            EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << c.why << " at x " << x;
        }
    }
}

// Where the band legend stands: the lower left corner unless a curve, a dot or the marker with its text
// is there; then the first free corner (top left, top right, bottom right), then the row above the
// plot when a single series leaves it free, else the corner covered least.
TEST(SeriesPlot, BandLegendMovesToWhereThePlotLeavesRoom) {
    // Zigzags over the whole width reach every corner; x 0 .. 8 over 408 units.
    const std::vector<double> zigzag = {0, 10, 0, 10, 0, 10, 0, 10, 0};
    const struct {
        std::vector<PlotSeries> series;
        PlotMarker marker;
        const char* marker_text;
        const char* swatch_x;
        const char* first_y;  // of the first row's text
        const char* why;
    } cases[] = {
        {{line_of({10, 8, 6, 4, 2, 0, 0, 0, 0})}, {}, "", "104", "254", "the curve leaves the lower left corner free"},
        {{line_of({0, 2, 4, 6, 8, 10, 10, 10, 10})}, {}, "", "104.0", "60.0", "a rising curve: to the top left"},
        {{line_of({0, 0, 0, 0, 0, 10, 10, 10, 10}), line_of({10, 10, 10, 10, 10, 10, 10, 10, 10})},
         {},
         "",
         nullptr,
         "254.0",
         "the left corners and the top right taken: to the bottom right"},
        {{line_of({5, 5, 5, 5, 5, 5, 5, 5, 9})}, {true, 0.5, 1}, "a marked value here", "104.0", "60.0",
         "the marker and its text in the lower left corner"},
        {{line_of(zigzag)}, {}, "", "above", "37", "every corner covered, one series: the row above the plot"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        Plot p;
        p.xmax = 8;
        p.series = c.series;
        p.marker = c.marker;
        p.marker_text = c.marker_text;
        for (int i = 0; i <= 8; ++i) p.bands.push_back({double(i), i < 4 ? "below the step" : "above the step"});
        const std::string body = p.draw();
        std::vector<Element> swatches, labels;
        for (const auto& e : elements_of(body, "rect"))
            if (e.attr("class").starts_with("vornp-s") && e.attr("height") == "10") swatches.push_back(e);
        for (const auto& e : elements_of(body, "text", "vornp-lt"))
            if (e.text.ends_with("the step")) labels.push_back(e);
        ASSERT_EQ(swatches.size(), 2u) << c.why;
        ASSERT_EQ(labels.size(), 2u) << c.why;
        if (c.swatch_x && std::string_view(c.swatch_x) == "above") {
            EXPECT_EQ(swatches[0].attr("y"), "28") << c.why;
            EXPECT_EQ(labels[0].text, "above the step") << "packed from the right, the last label first";
        } else {
            EXPECT_EQ(labels[0].text, "below the step") << c.why;
            if (c.swatch_x) EXPECT_EQ(swatches[0].attr("x"), c.swatch_x) << c.why;
            else EXPECT_GT(swatches[0].num("x"), 300) << c.why;
            EXPECT_EQ(labels[1].num("y") - labels[0].num("y"), 16) << c.why;
        }
        EXPECT_EQ(labels[0].attr("y"), c.first_y) << c.why;
        EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{}) << c.why;
        documents.add_body(body);
    }
}

TEST(SeriesPlot, BandLegendInTheCornerCoveredLeastWhenNothingIsFree) {
    // A flat line of 41 points along the bottom crosses a lower corner's legend in many short pieces, one
    // of two points along the top in one piece; the series legend takes the row above the plot.
    std::vector<std::pair<double, double>> bottom, top = {{0, 10}, {8, 10}};
    for (int i = 0; i <= 40; ++i) bottom.emplace_back(i * 0.2, 0);
    Plot p;
    p.xmax = 8;
    p.series = {series_of("a", bottom), series_of("b", top)};
    for (int i = 0; i <= 8; ++i) p.bands.push_back({double(i), i % 2 ? "odd" : "even"});
    const std::string body = p.draw();
    std::vector<Element> swatches;
    for (const auto& e : elements_of(body, "rect"))
        if (e.attr("class").starts_with("vornp-s") && e.attr("height") == "10") swatches.push_back(e);
    ASSERT_EQ(swatches.size(), 2u);
    EXPECT_EQ(swatches[0].attr("x"), "104.0") << "of the two top corners, the first";
    EXPECT_EQ(swatches[0].attr("y"), "51.0");
    expect_valid_body(body);
}

}  // namespace

}  // namespace figures_plot_test
