#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/json.h"
#include "figure_test_support.h"
#include "figures/figures.h"
#include "runtime/num.h"

namespace figures_axes_test {

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

AxisSpec x_axis(double lo, double hi, bool log = false) { return {lo, hi, kPlotLeft, kPlotRight, log}; }
AxisSpec y_axis(double lo, double hi, bool log = false) { return {lo, hi, kPlotBottom, kPlotTop, log}; }

// Ticks and labels against the reference of tools/gen_figure_ticks.py (exact nice-number steps, labels
// rounded by CPython with as many digits as tell them apart); the x labels that draw_axes writes are the
// same list, thinned where neighbours would come closer than 6 units.
TEST(AxisTicks, MatchTheReferenceTable) {
    std::ifstream in(VORN_TEST_DATA "/figure_ticks.json", std::ios::binary);
    ASSERT_TRUE(in) << "missing figure_ticks.json";
    std::stringstream buf;
    buf << in.rdbuf();
    const auto rows = parse_json(buf.str());
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_GT(rows->items().size(), 400u);
    for (const Json& row : rows->items()) {
        const auto& r = row.items();
        const std::string& why = r[0].text();
        const double lo = decimal_text_to_double(r[1].text()), hi = decimal_text_to_double(r[2].text());
        const AxisSpec axis = x_axis(lo, hi, r[3].as_bool());
        const std::vector<double> ticks = axis_ticks(axis);
        std::vector<double> want;
        std::vector<std::string> want_labels, want_factored;
        for (const Json& t : r[4].items()) want.push_back(decimal_text_to_double(t.text()));
        for (const Json& t : r[5].items()) want_labels.push_back(t.text());
        for (const Json& t : r[7].items()) want_factored.push_back(t.text());
        const int power = static_cast<int>(*r[6].number_as_double());
        ASSERT_EQ(ticks.size(), want.size()) << why << " " << lo << ".." << hi;
        const double step = want.size() > 1 ? want[1] - want[0] : 1;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Repeated addition gathers a few units in the last place of the tick.
            const double tol = axis.log ? 1e-12 * std::fabs(want[i]) : std::max(1e-9 * std::fabs(step), 1e-14 * std::fabs(want[i]));
            EXPECT_NEAR(ticks[i], want[i], tol) << why << " tick " << i;
        }
        EXPECT_EQ(tick_labels(axis, ticks), want_labels) << why;
        EXPECT_EQ(tick_labels(axis, ticks, power), want_factored) << why << ", divided by 1e" << power;
        if (hi > lo) {  // a degenerate axis maps nothing to a finite coordinate
            std::string body;
            draw_axes(body, axis, std::nullopt, "", "", "");
            // Labels of 1233 / 2048 x 14 units a character, centred under their ticks: drawn as they are
            // when they stand 6 apart inside the picture; else some are left out, never one too many.
            const double per_char = 1233.0 / 2048 * 14;
            bool apart = true;
            double previous = -1e9;
            std::vector<std::string> shown;
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                if (want_labels[i].empty()) continue;
                const double X = axis_map(axis, ticks[i]), half = per_char * double(want_labels[i].size()) / 2;
                apart = apart && X - half >= previous + 6 && X + half <= 520;
                previous = X + half;
                shown.push_back(want_labels[i]);
            }
            const std::vector<std::string> drawn = x_tick_labels(body);
            if (apart) {
                EXPECT_EQ(drawn, shown) << why;
            } else {
                std::size_t matched = 0;
                for (const std::string& label : shown)
                    if (matched < drawn.size() && drawn[matched] == label) ++matched;
                EXPECT_EQ(matched, drawn.size()) << "the drawn labels are some of the ticks', in order: " << why;
                EXPECT_EQ(drawn.front(), shown.front()) << why;
            }
            const std::string svg = document_of(body);
            EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << why;
            EXPECT_EQ(axis_label_faults(svg), std::vector<std::string>{}) << why;
        }
    }
}

TEST(AxisTicks, RepeatedAdditionAndTheSnapToZero) {
    const auto unit = axis_ticks(x_axis(0, 1));
    ASSERT_EQ(unit.size(), 6u);
    EXPECT_EQ(unit[3], 0.6000000000000001) << "the third sum of 0.2 is not 0.6";
    EXPECT_EQ(tick_labels(x_axis(0, 1), unit), (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));

    const auto across = axis_ticks(x_axis(-0.7, 0.5));
    ASSERT_EQ(across.size(), 6u);
    EXPECT_EQ(across[0], -0.6000000000000001);
    EXPECT_EQ(across[3], 0.0);
    EXPECT_FALSE(std::signbit(across[3])) << "a snapped tick is +0, never labelled -0";
    EXPECT_EQ(tick_labels(x_axis(-0.7, 0.5), across), (std::vector<std::string>{"-0.6", "-0.4", "-0.2", "0", "0.2", "0.4"}));
}

TEST(AxisTicks, LogarithmicAxes) {
    const AxisSpec twelve_decades = x_axis(1, 1e12, true);
    EXPECT_EQ(tick_labels(twelve_decades, axis_ticks(twelve_decades)),
              (std::vector<std::string>{"1e+00", "1e+03", "1e+06", "1e+09", "1e+12"}))
        << "one notation for the axis: 1000000000000 would be too long";
    EXPECT_EQ(axis_ticks(x_axis(2, 8, true)), (std::vector<double>{4}));
}

TEST(AxisTicks, NeverMoreThanTwelve) {
    // A step far below the spacing of doubles near lo cannot advance: the count still stops at 12.
    for (const AxisSpec& a : {x_axis(1e20, 1e20 + 65536), x_axis(0, 1), x_axis(-1e300, 1e300), x_axis(3, 3.0000000000000004)})
        EXPECT_LE(axis_ticks(a).size(), 12u) << a.lo << ".." << a.hi;
}

// Ends beyond the double range once made the tick walk run about 2^31 multiplications and wrote "nan"
// coordinates: exponents are clamped and a tick without a finite coordinate is left out.
TEST(AxisTicks, EndsBeyondTheDoubleRangeStayBounded) {
    const struct {
        AxisSpec axis;
        const char* why;
    } cases[] = {
        {y_axis(1 / 1.3, 1.3 * 1.5e308, true), "hi is infinite (1.3 x 1.5e308)"},
        {y_axis(0, 1e10, true), "lo 0 on a logarithmic axis"},
        {y_axis(-5, 10, true), "negative lo on a logarithmic axis"},
        {y_axis(1e-320, 1e300, true), "a subnormal lo"},
        {y_axis(std::nan(""), 1, true), "NaN end"},
        {y_axis(-kInf, kInf), "infinite linear ends"},
        {y_axis(0, kInf), "infinite linear span"},
        {y_axis(std::nan(""), std::nan("")), "NaN linear ends"},
    };
    DocumentBatch documents;
    for (const auto& c : cases) {
        EXPECT_LE(axis_ticks(c.axis).size(), 12u) << c.why;
        std::string body;
        draw_axes(body, x_axis(0, 1), c.axis, "x", "y", "");
        for (const auto& e : elements_of(body, "line", "vornp-g")) {
            EXPECT_TRUE(std::isfinite(e.num("y1"))) << c.why;
            EXPECT_TRUE(std::isfinite(e.num("x1"))) << c.why;
        }
        documents.add_body(body);
    }
}

TEST(DrawAxes, ElementsAttributesAndOrder) {
    std::string body;
    draw_axes(body, x_axis(0, 1), y_axis(0, 10), "Energy <E>", "T", "Head & line");
    const std::string expected =
        R"(<line class="vornp-g" x1="96.0" y1="44" x2="96.0" y2="278"/><text class="vornp-t" x="96.0" y="298" text-anchor="middle">0</text>)"
        R"(<line class="vornp-g" x1="177.6" y1="44" x2="177.6" y2="278"/><text class="vornp-t" x="177.6" y="298" text-anchor="middle">0.2</text>)";
    EXPECT_TRUE(body.starts_with(expected)) << body;
    const auto ylines = elements_of(body, "line");
    ASSERT_EQ(ylines.size(), 6u + 6u);  // x: 0, 0.2, ..., 1; y: 0, 2, ..., 10
    EXPECT_EQ(ylines[6].attrs, (decltype(ylines[6].attrs){{"class", "vornp-g"}, {"x1", "96"}, {"y1", "278.0"}, {"x2", "504"}, {"y2", "278.0"}}));
    const std::string tail =
        R"(<rect class="vornp-f" x="96" y="44" width="408" height="234"/>)"
        R"(<text class="vornp-l" x="300.0" y="326" text-anchor="middle">Energy &lt;E&gt;</text>)"
        R"~(<text class="vornp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">T</text>)~"
        R"(<text class="vornp-mt" x="96" y="20">Head &amp; line</text>)";
    EXPECT_TRUE(body.ends_with(tail)) << body;
    const auto ytext = elements_of(body, "text", "vornp-t").at(6);
    EXPECT_EQ(ytext.attrs, (decltype(ytext.attrs){{"class", "vornp-t"}, {"x", "90"}, {"y", "283.0"}, {"text-anchor", "end"}}));
    EXPECT_EQ(ytext.text, "0");
    expect_valid_body(body);
}

TEST(DrawAxes, TitlesAreCutAndEmptyPartsLeftOut) {
    // Narrow letters: 62 and 34 characters fit the picture, so the character counts decide the cut.
    std::string body;
    draw_axes(body, std::nullopt, std::nullopt, std::string(70, 'i'), std::string(40, 'i'), "");
    EXPECT_EQ(texts_of(body, "vornp-l"), (std::vector<std::string>{std::string(59, 'i') + "...", std::string(31, 'i') + "..."}));
    EXPECT_TRUE(elements_of(body, "line").empty());
    EXPECT_TRUE(elements_of(body, "text", "vornp-mt").empty());

    std::string head;
    draw_headline(head, "");
    EXPECT_EQ(head, "");
    // 46 characters of DejaVu Sans Mono at 15 (1233 units of 2048 each) fill 415.5 of the 424 after x 96.
    draw_headline(head, std::string(46, 'h'));
    EXPECT_EQ(texts_of(head, "vornp-mt"), (std::vector<std::string>{std::string(46, 'h')})) << "a headline that fits";
}

// The tick labels at the ends of an x axis: moved in to stay inside the picture, clear of the y labels
// in the corner, and left out where a moved label would stand on the one before it.
TEST(DrawAxes, TickLabelsAtTheEndsStayInside) {
    const struct {
        AxisSpec x;
        std::optional<AxisSpec> y;
        std::vector<std::string> labels;
        std::vector<std::string> xs;  // written centres, in tick order
        const char* why;
    } cases[] = {
        {x_axis(0, 1), std::nullopt, {"0", "0.2", "0.4", "0.6", "0.8", "1"},
         {"96.0", "177.6", "259.2", "340.8", "422.4", "504.0"}, "labels that fit stay under their ticks"},
        // 2.5e-25, 59 units wide, would end at 527.8: it ends 2 inside the edge, centred at 488.5.
        {x_axis(4e-26, 2.53e-25), std::nullopt, {"5e-26", "1e-25", "1.5e-25", "2e-25", "2.5e-25"},
         {"115.2", "210.9", "306.7", "402.5", "488.5"}, "the last label moved in from the right edge"},
        {x_axis(1500, 10000), std::nullopt, {"2000", "4000", "6000", "8000", "10000"},
         {"120.0", "216.0", "312.0", "408.0", "496.9"}, "moved in, still clear of the label before it"},
        {x_axis(1500, 9900), std::nullopt, {"2000", "4000", "6000", "8000"}, {"120.3", "217.4", "314.6", "411.7"},
         "no tick at the end"},
        // Labels of 8 characters (67.4 units) 81.6 apart: moved in to 484.3, -1.2e-05 would reach back
        // to 450.6, past the end of -1.3e-05 at 456.1.
        {x_axis(-1.7e-5, -1.2e-5), std::nullopt, {"-1.7e-05", "-1.6e-05", "-1.5e-05", "-1.4e-05", "-1.3e-05"},
         {"96.0", "177.6", "259.2", "340.8", "422.4"}, "the last label left out: moved in it would stand on the one before"},
        // The y label 1e-17 sits on the frame's lower edge and ends at 90; -1 at 96 would reach back to
        // 87.6: it starts 2 after the y label instead, centred at 92 + 8.4.
        {x_axis(-1, 4), y_axis(1e-17, 1e-16, true), {"-1", "0", "1", "2", "3", "4"},
         {"100.4", "177.6", "259.2", "340.8", "422.4", "504.0"}, "moved clear of the y labels in the corner"},
    };
    for (const auto& c : cases) {
        std::string body;
        draw_axes(body, c.x, c.y, "", "", "");
        EXPECT_EQ(x_tick_labels(body), c.labels) << c.why;
        std::vector<std::string> xs;
        for (const auto& e : elements_of(body, "text", "vornp-t"))
            if (is_x_tick_label(e)) xs.push_back(e.attr("x"));
        EXPECT_EQ(xs, c.xs) << c.why;
        EXPECT_EQ(elements_of(body, "line").size(), axis_ticks(c.x).size() + (c.y ? axis_ticks(*c.y).size() : 0))
            << "every tick keeps its grid line: " << c.why;
        EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{}) << c.why;
    }
}

// The y title and the y labels share the room left of the plot. Labels with exponents too wide for it
// are written as multiples of a power of ten, which stands above them; labels of ticks that differ only
// in far digits are written against a round value, which the title names before its unit (the
// differences of a time in the unit their numbers read in, at its round steps); without a title a label
// wider than the room before the frame starts 2 from the edge.
TEST(DrawAxes, TheYTitleAndTheYLabelsShareTheirRoom) {
    const struct {
        AxisSpec y;
        const char* title;
        std::vector<std::string> labels;
        const char* factor;  // nullptr: none
        const char* right;   // where the widest label ends
        const char* drawn_title;  // nullptr: none
        const char* why;
        const char* time_unit = "";  // the unit of the numbers, where they are a time
    } cases[] = {
        {y_axis(0, 10), "Energy (eV)", {"0", "2", "4", "6", "8", "10"}, nullptr, "90", "Energy (eV)", "labels that fit: as always"},
        {y_axis(-1.2345e300, -1.2245e300), "", {"-1.234", "-1.232", "-1.23", "-1.228", "-1.226"}, "\u00d71e+300", "90", nullptr,
         "-1.234e+300 (11 characters, 92.7 units) is wider than the 88 before the frame: multiples of 1e+300"},
        {y_axis(4.9995e14, 5.0005e14), "Observed frequency (Hz)", {"4.9996", "4.9998", "5", "5.0002", "5.0004"},
         "\u00d71e+14", "90", "Observed frequency (Hz)", "4.9996e+14 would run over the title: multiples of 1e+14"},
        // The ticks lie within 10^-7, the power of ten that holds the span, of 0.5 and not of 1.
        {y_axis(0.500000005, 0.500000045), "Occupation", {"1e-08", "2e-08", "3e-08", "4e-08"}, nullptr, "90",
         "Occupation \u2212 0.5", "plain labels of 84 units are written against 0.5"},
        {y_axis(-0.500000045, -0.500000005), "Energy (eV)", {"-4e-08", "-3e-08", "-2e-08", "-1e-08"}, nullptr, "90",
         "Energy + 0.5 (eV)", "a negative value taken off is added, before the unit"},
        // Ticks 0.99999999985 to 1 a step of 5e-11 apart lie within 10^-9 of 1; "-1.5e-10" is 67.4 units.
        {y_axis(0.99999999984, 1.00000000001), "Transmission probability", {"-1.5e-10", "-1e-10", "-5e-11", "0"}, nullptr,
         "90", "Transmission probability \u2212 1", "values just below 1 are written against 1, the tick at 1 as 0"},
        // Ticks 16999131757.2 to .8 a step of 0.2 apart lie within 1 of 16999131757, not of 16999131760.
        {y_axis(16999131757.05, 16999131757.85), "Mass (u)", {"0.2", "0.4", "0.6", "0.8"}, nullptr, "90",
         "Mass \u2212 16999131757 (u)", "eleven digits in common are taken off"},
        // Differences from a second of a few nanoseconds read in ns; of a year of a few tenths of a second,
        // in ms at round steps of it, not at the steps of a year's.
        {y_axis(1.000000001, 1.0000000155), "t (s)", {"2", "4", "6", "8", "10", "12", "14"}, nullptr, "90",
         "t \u2212 1 s (ns)", "steps of 2e-09 s are 2 ns", "s"},
        {y_axis(1.000000002, 1.000000016), "t (yr)", {"100", "200", "300", "400", "500"}, nullptr, "90",
         "t \u2212 1 yr (ms)", "1.6e-08 yr is 505 ms", "yr"},
        {y_axis(-0.500000045, -0.500000005), "Energy (eV)", {"-4e-08", "-3e-08", "-2e-08", "-1e-08"}, nullptr, "90",
         "Energy + 0.5 (eV)", "differences of another quantity stay in its unit", "eV"},
        {y_axis(-0.500000045, -0.500000005), "", {"-0.50000004", "-0.50000003", "-0.50000002", "-0.50000001"}, nullptr,
         "94.7", nullptr, "11 characters (92.7 units) without a title to name a value start 2 from the edge"},
    };
    for (const auto& c : cases) {
        std::string body;
        draw_axes(body, std::nullopt, c.y, "", AxisTitle{c.title, {}, c.time_unit}, "");
        EXPECT_EQ(y_tick_labels(body), c.labels) << c.why;
        std::vector<std::string> factors;
        std::string widest_right = "90";
        double widest = 0;
        for (const auto& e : elements_of(body, "text", "vornp-t")) {
            if (e.num("y") < kPlotTop) factors.push_back(e.text);
            else if (e.text.size() > widest) {
                widest = double(e.text.size());
                widest_right = e.attr("x");
            }
        }
        EXPECT_EQ(factors, c.factor ? std::vector<std::string>{c.factor} : std::vector<std::string>{}) << c.why;
        EXPECT_EQ(widest_right, c.right) << c.why;
        EXPECT_EQ(texts_of(body, "vornp-l"), c.drawn_title ? std::vector<std::string>{c.drawn_title} : std::vector<std::string>{})
            << c.why;
        const std::string svg = document_of(body);
        EXPECT_EQ(text_placement_faults(svg), std::vector<std::string>{}) << c.why;
        EXPECT_EQ(axis_label_faults(svg), std::vector<std::string>{}) << c.why;
    }
}

// Entries packed leftwards from the plot's right end: a label takes 7 units a character, or its measured
// width where that is more, plus 22 for the swatch and the gaps.
TEST(DrawLegend, LastFourPackedLeftwardsFromTheRight) {
    const std::vector<LegendEntry> entries = {
        {"first", "vornp-b"}, {"second", "vornp-b2"}, {"", "vornp-b3"}, {"fourth", "vornp-b4"},
        {"a longer series label", "vornp-b"}, {"<six>", "vornp-b2"},
    };
    std::string body;
    draw_legend(body, entries);
    const auto rects = elements_of(body, "rect");
    const auto texts = elements_of(body, "text", "vornp-lt");
    ASSERT_EQ(rects.size(), 4u);
    // Walked from the last entry: "<six>" (5 characters), the long label (21), "fourth" (6), "second" (6);
    // the empty label takes no place, so "first" is the fifth and is left out.
    EXPECT_EQ(texts[0].text, "&lt;six&gt;");
    // DejaVu Sans at 13: < 1716, s 1067, i 569, x 1212, > 1716 units of 2048: 39.9, more than 7 x 5.
    EXPECT_EQ(rects[0].attr("x"), "442.1");  // 504 - (39.86 + 22)
    EXPECT_EQ(texts[0].attr("x"), "458.1");
    EXPECT_EQ(texts[1].text, "a longer series label") << "whole: the row has room for it";
    EXPECT_EQ(rects[1].attr("x"), "273.1");  // narrower than 7 x 21: 442.1 - (7 x 21 + 22)
    EXPECT_EQ(texts[2].text, "fourth");
    EXPECT_EQ(texts[3].text, "second");
    EXPECT_EQ(rects[3].attr("class"), "vornp-b2");
    EXPECT_EQ(rects[0].attrs, (decltype(rects[0].attrs){{"class", "vornp-b2"}, {"x", "442.1"}, {"y", "28"}, {"width", "12"}, {"height", "10"}}));
    EXPECT_EQ(texts[0].attr_names(), (std::vector<std::string>{"class", "x", "y"}));
    EXPECT_EQ(texts[0].attr("y"), "37");
    EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{});
    expect_valid_body(body);
}

// Where the row lacks room, labels that share their leading words write them once before their swatches
// ("ending at n =" before 7, 8 and 9), right of the labels that share none; a label still too long is cut
// at its end, never in its middle: each entry reads its label whole, or its start. A hydrogen map past the
// sixth level read "endin...= 7" beside "endin...= 8".
TEST(DrawLegend, AnEntryKeepsItsLeadingWords) {
    const struct {
        std::vector<LegendEntry> entries;
        std::vector<std::string> shared;  // the texts written once, right to left
        bool whole;                       // every entry reads its label whole
        const char* why;
    } cases[] = {
        {{{"Humphreys", "vornp-b"}, {"ending at n = 7", "vornp-b2"}, {"ending at n = 8", "vornp-b3"},
          {"ending at n = 9", "vornp-b4"}},
         {"ending at n ="}, true, "the series of a hydrogen line past the sixth level"},
        {{{"ending at n = 498", "vornp-b"}, {"ending at n = 499", "vornp-b2"}, {"Humphreys", "vornp-b3"},
          {"ending at n = 500", "vornp-b4"}},
         {"ending at n ="}, true, "the runs that share stand right of a label between them"},
        {{{"Transmission of the first", "vornp-b"}, {"Transmission of the second", "vornp-b2"},
          {"Transmission of the third", "vornp-b3"}, {"Transmission of the fourth", "vornp-b4"}},
         {"Transmission of the"}, true, "four labels alike but in their ends"},
        {{{"Transmission probability of the first", "vornp-b"}, {"Transmission probability of the second", "vornp-b2"},
          {"Transmission probability of the third", "vornp-b3"}, {"Transmission probability of the fourth", "vornp-b4"}},
         {"Transmission probab..."}, false, "the labels are cut at their ends before the words they share"},
        {{{"ending at n = 17", "vornp-b"}, {"T at the left", "vornp-b2"}, {"ending at n = 18", "vornp-b3"},
          {"T at the right", "vornp-b4"}},
         {"T at the", "ending at n ="}, true, "two groups, each with its shared words"},
        {{{"First transmission probability", "vornp-b"}, {"Second transmission probability", "vornp-b2"},
          {"Third transmission probability", "vornp-b3"}, {"Fourth transmission probability", "vornp-b4"}},
         {}, false, "labels that differ in their starts are cut at their ends"},
        {{{"ending at n = 7", "vornp-b"}, {"ending at n = 8", "vornp-b2"}}, {}, true, "a row with room keeps every label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::string body;
        draw_legend(body, c.entries);
        const auto rects = elements_of(body, "rect");
        ASSERT_EQ(rects.size(), c.entries.size());
        for (const Element& r : rects) EXPECT_GE(r.num("x"), 96) << "the row starts above the plot";
        std::vector<std::string> shared;
        const std::vector<Element> elements = parse_elements(body);
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].name == "text" && i > 0 && elements[i - 1].name != "rect") {
                shared.push_back(elements[i].text);
                // Shared words stand left of the swatches they lead, and right of every label that lacks them.
                EXPECT_LT(elements[i].num("x") + text_advance(kLabelFont, elements[i].text), elements[i - 2].num("x"))
                    << elements[i].text;
                if (i + 1 < elements.size()) {
                    EXPECT_LT(elements[i + 1].num("x"), elements[i].num("x"));
                }
            }
        EXPECT_EQ(shared, c.shared);
        const std::vector<LegendReading> readings = legend_readings(body);
        ASSERT_EQ(readings.size(), c.entries.size());
        for (const Element& t : elements_of(body, "text", "vornp-lt")) {
            const std::size_t cut = t.text.find("...");
            EXPECT_TRUE(cut == std::string::npos || cut + 3 == t.text.size()) << t.text << " is cut at its end";
        }
        for (const LegendReading& r : readings) {
            const auto entry = std::ranges::find(c.entries, r.cls, &LegendEntry::swatch_class);
            ASSERT_NE(entry, c.entries.end());
            // An entry whose shared words had to be cut reads them cut, and then its label.
            const std::size_t cut = r.reading.find("...");
            if (cut == std::string::npos || cut + 3 == r.reading.size()) {
                EXPECT_TRUE(reads_start_of(r.reading, entry->label)) << r.reading << " for " << entry->label;
            }
            if (c.whole) {
                EXPECT_EQ(r.reading, entry->label);
            }
        }
        EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{});
    }
}

// Labels whole that one row cannot hold take two: the lower holds as many of the last as fit, the upper
// the rest, on the headline's row right of it; the headline keeps to the left, its second label left out
// where it must be. Only where two rows cannot hold them either is a label cut, at its end.
TEST(DrawLegend, LabelsTooLongForOneRowTakeTwo) {
    const struct {
        std::vector<LegendEntry> entries;
        const char* headline;
        std::size_t upper;     // entries on the upper row
        const char* shown;     // the headline as drawn
        bool whole;            // every label whole
        const char* why;
    } cases[] = {
        {{{"over the barrier (E > V0)", "vornp-b"}, {"tunnelling (E < V0)", "vornp-b3"}, {"E = V0", "vornp-b2"}},
         "T = 0.0001139;  R = 0.9999", 1, "T = 0.0001139", true, "a barrier map at E = V0"},
        {{{"partial transmission (E > V0)", "vornp-b2"}, {"total reflection (E <= V0)", "vornp-b"}},
         "T = 0.9493;  R = 0.05069", 1, "T = 0.9493", true, "a step map"},
        {{{"E = V0", "vornp-b2"}, {"tunnelling (E < V0)", "vornp-b3"}, {"over the barrier (E > V0)", "vornp-b"}},
         "T = 1", 1, "T = 1", true, "a short headline stays whole"},
        {{{"tunnelling (E < V0)", "vornp-b2"}, {"over the barrier (E > V0)", "vornp-b"}},
         "T = 0.0001139;  R = 0.9999", 0, "T = 0.0001139;  R = 0.9999", true, "labels that fit one row keep it"},
        {{{"lambda_nm: non-relativistic approximation, h/(mv)", "vornp-b"}, {"lambda_rel_nm", "vornp-b3"}},
         "lambda_nm = 0.3637 nm;  p = 1.822e-24 kg*m/s", 1, "lambda_nm = 0.3637 nm", true,
         "a first entry too wide beside the headline takes the lower row"},
        {{{"First transmission probability", "vornp-b"}, {"Second transmission probability", "vornp-b2"},
          {"Third transmission probability", "vornp-b3"}, {"Fourth transmission probability", "vornp-b4"}},
         "T = 1", 0, "T = 1", false, "four long labels two rows cannot hold are cut at their ends"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const LegendLayout legend = lay_out_legend(c.entries, c.headline);
        std::string body;
        draw_axes(body, AxisSpec{0, 1, 96, 504, false}, AxisSpec{0, 1, 278, 44, false}, "x", "y", c.headline,
                  legend.headline_right);
        draw_legend_rows(body, legend);
        const std::vector<Element> headline = elements_of(body, "text", "vornp-mt");
        ASSERT_EQ(headline.size(), 1u);
        EXPECT_EQ(unescaped(headline[0].text), c.shown);
        const double headline_right = headline[0].num("x") + text_advance(kMarkFont, unescaped(headline[0].text));
        std::size_t upper = 0;
        const std::vector<Element> elements = parse_elements(body);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const Element& e = elements[i];
            if (e.name != "rect" || !is_swatch(e)) continue;
            EXPECT_GE(e.num("x"), kPlotLeft) << "inside the plot's width";
            if (e.num("y") == kLegendSwatchTop) continue;
            ++upper;
            EXPECT_EQ(elements[i + 1].num("y"), kHeadlineBaseline) << "the upper row stands on the headline's";
            EXPECT_GT(e.num("x"), headline_right) << "right of the headline";
        }
        EXPECT_EQ(upper, c.upper);
        const std::vector<LegendReading> readings = legend_readings(body);
        ASSERT_EQ(readings.size(), c.entries.size());
        for (const LegendReading& r : readings) {
            const auto entry = std::ranges::find(c.entries, r.cls, &LegendEntry::swatch_class);
            ASSERT_NE(entry, c.entries.end());
            EXPECT_TRUE(reads_start_of(r.reading, entry->label)) << r.reading;
            if (c.whole) {
                EXPECT_EQ(r.reading, entry->label);
            }
        }
        EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{});
    }
}

TEST(PolylinePath, CommandsGapsAndBreaks) {
    const AxisSpec x = x_axis(0, 4), y = y_axis(-1000, 1000);
    const AxisSpec ylog = y_axis(1, 100, true), xlog = x_axis(1, 100, true);
    const struct {
        std::vector<SeriesPoint> points;
        AxisSpec x, y;
        const char* expected;
        const char* why;
    } cases[] = {
        {{{true, 1, 1}, {false, 0, 0}, {true, 2, 2}}, x, y, "M198.0,160.9 M300.0,160.8", "an absent point lifts the pen"},
        {{{true, 0, 0}, {true, 1, 500}, {true, 2, 1000}}, x, y, "M96.0,161.0 L198.0,102.5 L300.0,44.0", "a connected run"},
        {{{true, 1, 1000}, {true, 2, -1000}}, x, y, "M198.0,44.0 M300.0,278.0", "a sign change with a jump of 234 breaks"},
        {{{true, 1, 100}, {true, 2, -100}}, x, y, "M198.0,149.3 L300.0,172.7", "a sign change with a small jump continues"},
        {{{true, 1, 1000}, {true, 1.5, 0}, {true, 2, -1000}}, x, y, "M198.0,44.0 L249.0,161.0 L300.0,278.0",
         "a zero between the signs is no sign change"},
        {{{true, 1, 10}, {true, 2, 0}, {true, 3, 100}}, x_axis(0, 4), ylog, "M198.0,161.0 M402.0,44.0",
         "a value that is not positive is a gap on a logarithmic y axis"},
        {{{true, 0, 1}, {true, 10, 1}}, xlog, y, "M300.0,160.9", "x not positive on a logarithmic x axis"},
        {{{true, 1, std::nan("")}, {true, 2, kInf}, {true, 3, 1}}, x, y, "M402.0,160.9", "non-finite coordinates are gaps"},
        {{{false, 1, 1}}, x, y, "", "no drawable point: the empty text"},
        {{}, x, y, "", "no point at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(polyline_path(c.points, c.x, c.y), c.expected) << c.why;
}

// A followed curve lifts its pen only at its absent points: a steep sign change stays joined, and a value
// of 0 or less on a logarithmic axis is drawn one plot height below the floor, where the clip cuts the dip.
TEST(PolylinePath, AFollowedCurveDrawsThroughSteepRisesAndDips) {
    const AxisSpec x = x_axis(0, 4), y = y_axis(-1000, 1000), ylog = y_axis(1, 100, true);
    const struct {
        std::vector<SeriesPoint> points;
        AxisSpec y;
        const char* expected;
        const char* why;
    } cases[] = {
        {{{true, 1, 1000}, {true, 2, -1000}}, y, "M198.0,44.0 L300.0,278.0", "a sign change with a jump of 234 stays joined"},
        {{{true, 1, 10}, {true, 2, 0}, {true, 3, 100}}, ylog, "M198.0,161.0 L300.0,512.0 L402.0,44.0",
         "a dip to 0 on a logarithmic axis goes below the floor and back"},
        {{{true, 1, 10}, {true, 2, -3}, {true, 3, 10}}, ylog, "M198.0,161.0 L300.0,512.0 L402.0,161.0",
         "and so does a value below 0"},
        {{{true, 1, 10}, {false, 2, 0}, {true, 3, 10}}, ylog, "M198.0,161.0 M402.0,161.0", "an absent point still lifts the pen"},
        {{{true, 1, std::nan("")}, {true, 3, 10}}, ylog, "M402.0,161.0", "no number is no point"},
    };
    for (const auto& c : cases) EXPECT_EQ(curve_path(curve_points(c.points, x, c.y, true)), c.expected) << c.why;
}

// How far a point lies from a segment as the plot shows it: the point held inside the plot's height, the
// segment held there pointwise, so that the part of it beyond an edge runs along that edge.
TEST(DistanceInPlot, TheSegmentHeldInsideThePlot) {
    const struct {
        DocPoint p, a, b;
        double distance;
        const char* why;
    } cases[] = {
        {{150, 100}, {100, 100}, {200, 100}, 0, "on a level segment"},
        {{150, 110}, {100, 100}, {200, 100}, 10, "below it"},
        {{100.05, 60}, {100, 50}, {101, 250}, 0, "on a segment below the pixel, within its height"},
        {{300, 300}, {200, 200}, {400, 400}, 0, "below the floor, where the segment runs beyond it too"},
        {{350, 278}, {200, 200}, {400, 400}, 0, "held at the floor, where the segment runs along it"},
        {{210, 278}, {200, 200}, {400, 400}, 68 / std::sqrt(2.0), "nearest the part inside the plot"},
        {{150, 30}, {100, 100}, {200, 100}, 56, "above the plot: held at its top, 44"},
        {{300, 278}, {100, 100}, {200, 100}, std::hypot(100.0, 178.0), "beyond the segment's end"},
    };
    for (const auto& c : cases) EXPECT_NEAR(distance_in_plot(c.p, c.a, c.b), c.distance, 1e-9) << c.why;
}

}  // namespace

}  // namespace figures_axes_test
