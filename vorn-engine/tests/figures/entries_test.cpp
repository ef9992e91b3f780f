// The chart of computed lists: one list plotted against a strictly increasing one, or every entry of a
// list as bars (points beyond 40) beside the lists that belong with it.
#include <gtest/gtest.h>

#include <algorithm>

#include "figure_test_support.h"

namespace figures_entries_test {

using namespace vorn;
using namespace vorn::test;

namespace {

Json list(std::vector<double> values) {
    std::vector<Json> items;
    for (double v : values) items.push_back(Json::number(v));
    return Json::array(std::move(items));
}

OutputItem item(std::string name, Json value, std::string unit = "", std::string meaning = "") {
    return {std::move(name), std::move(unit), std::move(meaning), std::move(value)};
}

std::vector<double> counting(std::size_t n, double from = 1) {
    std::vector<double> out;
    for (std::size_t k = 0; k < n; ++k) out.push_back(from + static_cast<double>(k));
    return out;
}

bool legend_free(const std::string& body) {
    return std::ranges::none_of(elements_of(body, "rect"), [](const Element& r) { return r.num("y") == kLegendSwatchTop; });
}

class Entries : public ::testing::Test {
protected:
    std::optional<FigurePart> draw(std::vector<OutputItem> outputs) {
        context_ = context_of(std::move(outputs));
        auto part = entries_figure(context_);
        if (part) documents_.add_body(part->body);
        return part;
    }
    FigureContext context_;
    DocumentBatch documents_;
};

TEST_F(Entries, OneListAgainstAnother) {
    const auto part = draw({item("x", list({0, 1, 2, 3, 4})), item("y", list({0.5, 1.5, 2.5, 3.5, 4.5}))});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->caption, "The computed y plotted against x (5 points, from your inputs).");
    EXPECT_EQ(part->title, "Y against X") << "a one-letter name keeps its capital";
    EXPECT_EQ(elements_of(part->body, "path", "vornp-c").size(), 1u);
    const auto stems = elements_of(part->body, "line", "vornp-g");
    const auto dots = elements_of(part->body, "circle", "vornp-d");
    ASSERT_EQ(dots.size(), 5u);
    // The stems stand on y = 0, drawn after the grid lines of the axes.
    ASSERT_GE(stems.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const auto& stem = stems[stems.size() - 5 + k];
        EXPECT_EQ(stem.attr_names(), (std::vector<std::string>{"class", "x1", "y1", "x2", "y2"}));
        EXPECT_EQ(stem.attr("x1"), dots[k].attr("cx"));
        EXPECT_EQ(stem.attr("y2"), dots[k].attr("cy"));
        EXPECT_EQ(dots[k].attr("r"), "3.5");
    }
    EXPECT_TRUE(legend_free(part->body)) << "one curve needs no legend";
}

// Names of lists the two rows above the plot cannot hold whole stand whole in the plot, off the curves
// where a corner leaves room.
TEST_F(Entries, NamesTwoRowsCannotHoldStandWholeInThePlot) {
    const std::vector<std::string> names = {"occupation_of_the_lowest_band_at_each_step",
                                            "occupation_of_the_second_band_at_each_step",
                                            "occupation_of_the_highest_band_at_each_step"};
    const auto part = draw({item("t", list({1, 2, 3, 4})), item(names[0], list({4, 3.5, 3, 2.5})),
                            item(names[1], list({3, 2.8, 2.6, 2.4})), item(names[2], list({2, 2.1, 2.2, 2.3}))});
    ASSERT_TRUE(part);
    const std::vector<LegendReading> readings = legend_readings(part->body);
    ASSERT_EQ(readings.size(), names.size());
    for (const LegendReading& r : readings) EXPECT_NE(std::ranges::find(names, r.reading), names.end()) << r.reading;
    EXPECT_TRUE(legend_free(part->body)) << "nothing in the rows above the plot";
    EXPECT_EQ(text_placement_faults(document_of(part->body)), std::vector<std::string>{});
    for (const std::string& fault : point_label_faults(document_of(part->body))) ADD_FAILURE() << fault;
}

TEST_F(Entries, ThreeCurvesAtMost) {
    const auto part = draw({item("t", list({1, 2, 3, 4})), item("a", list({0.5, 1, 2, 3})), item("b", list({1.5, 2, 3, 4})),
                            item("c", list({2.5, 3, 4, 5})), item("d", list({3.5, 4, 5, 6}))});
    ASSERT_TRUE(part);
    EXPECT_EQ(elements_of(part->body, "path").size(), 3u) << "a fourth partner is left out";
    EXPECT_EQ(texts_of(part->body, "vornp-l").at(1), "Value");
    EXPECT_EQ(texts_of(part->body, "vornp-lt"), (std::vector<std::string>{"c", "b", "a"})) << "the legend";
    std::vector<std::string> swatches;
    for (const auto& r : elements_of(part->body, "rect"))
        if (r.num("y") == kLegendSwatchTop) swatches.push_back(r.attr("class"));
    EXPECT_EQ(swatches, (std::vector<std::string>{"vornp-b3", "vornp-b2", "vornp-b"}));
    EXPECT_EQ(part->caption, "The computed a and b and c plotted against t (4 points, from your inputs).");
}

TEST_F(Entries, TheYAxisHoldsZero) {
    const auto part = draw({item("x", list({1, 2, 3, 4})), item("y", list({2, 3.5, 4, 5}))});
    ASSERT_TRUE(part);
    const auto labels = y_tick_labels(part->body);
    EXPECT_NE(std::ranges::find(labels, "0"), labels.end()) << "values from 2 to 5";
}

TEST_F(Entries, NoPlotAgainstAListThatCannotBeAnAxis) {
    const struct {
        std::vector<OutputItem> outputs;
        const char* caption;
        const char* why;
    } cases[] = {
        {{item("x", list({0, 1, 2, 3, 4})), item("n", list({1, 2, 3, 4, 5}))},
         "Every entry of x, n as computed for your inputs (5 entries, x first: 0, 1, 2, 3, 4).",
         "two whole lists of short names: side by side"},
        {{item("x", list({0, 1, 2})), item("y", list({0.5, 1.5, 2.5}))},
         "Every entry of x as computed for your inputs (3 entries: 0, 1, 2).", "three values are too few for an x list"},
        {{item("x", list({0, 1, 1, 3})), item("y", list({0.5, 1.5, 2.5, 3.5}))},
         "Every entry of x as computed for your inputs (4 entries: 0, 1, 1, 3).", "x is not strictly increasing"},
        {{item("E_up", list({1.5, 2.5}), "eV"), item("E_down", list({0.5, 1.5}), "eV")},
         "Every entry of E_up as computed for your inputs (2 entries: 1.5, 2.5).", "E_up and E_down share only 2 characters"},
        {{item("level_a", list({1.5, 2.5}), "eV"), item("level_b", list({0.5, 1.5}), "eV")},
         "Every entry of level_a, level_b as computed for your inputs (2 entries, level_a first: 1.5, 2.5).",
         "the same first three characters"},
        {{item("a_level", list({1.5, 2.5}), "eV"), item("b_level", list({0.5, 1.5}), "J")},
         "Every entry of a_level as computed for your inputs (2 entries: 1.5, 2.5).", "another unit"},
        {{item("one", list({7})), item("pair", list({1.5, 2.5})), item("pai", list({3}))},
         "Every entry of pair as computed for your inputs (2 entries: 1.5, 2.5).",
         "a one-entry list before the main list is no candidate; one of another length does not belong"},
        {{item("E", list(counting(12, 0.5)))},
         "Every entry of E as computed for your inputs (12 entries: 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, ...).",
         "eight values and an ellipsis"},
    };
    for (const auto& c : cases) {
        const auto part = draw(c.outputs);
        ASSERT_TRUE(part) << c.why;
        EXPECT_EQ(part->caption, c.caption) << c.why;
        EXPECT_TRUE(elements_of(part->body, "path").empty()) << c.why;
    }
}

TEST_F(Entries, BarsSideBySide) {
    const auto part = draw({item("x", list({0, 1, 2, 3, 4})), item("n", list({1, 2, 3, 4, 5}))});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->title, "The computed x, n");
    std::size_t first = 0, second = 0;
    for (const auto& r : bar_rects(part->body)) {
        first += r.attr("class") == "vornp-b";
        second += r.attr("class") == "vornp-b2";
    }
    EXPECT_EQ(first, 5u) << "x's 0 is a bar too, of the least height";
    EXPECT_EQ(second, 5u);
    EXPECT_EQ(x_tick_labels(part->body), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(texts_of(part->body, "vornp-l").at(0), "Entry");
}

TEST_F(Entries, CategoriesFromAListOfTexts) {
    const auto part = draw({item("levels", list({1, 4, 9}), "eV", "energy levels"),
                            item("names", Json::array({Json::string("ground state"), Json::string("first"),
                                                       Json::string("second")}))});
    ASSERT_TRUE(part);
    EXPECT_EQ(x_tick_labels(part->body), (std::vector<std::string>{"ground state", "first", "second"}))
        << "12 characters fit a third of the plot";
    EXPECT_EQ(part->title, "The computed energy levels");
    EXPECT_EQ(texts_of(part->body, "vornp-l").at(1), "Energy levels (eV)");
}

TEST_F(Entries, ManyEntriesArePoints) {
    const auto part = draw({item("E", list(counting(41)))});
    ASSERT_TRUE(part);
    EXPECT_TRUE(elements_of(part->body, "rect", "vornp-b").empty());
    EXPECT_EQ(elements_of(part->body, "circle", "vornp-d").size(), 41u);
    const auto ticks = x_tick_labels(part->body);
    ASSERT_FALSE(ticks.empty());
    EXPECT_LE(std::stod(ticks.front()), 1.0);
    EXPECT_GE(std::stod(ticks.back()), 40.0) << "x from 1 to 41";
}

TEST_F(Entries, NoMainList) {
    const struct {
        std::vector<OutputItem> outputs;
        const char* why;
    } cases[] = {
        {{item("E", Json::number(1.0)), item("one", list({1}))}, "a list of one number"},
        {{item("big", list(counting(401)))}, "401 numbers"},
        {{item("gap", Json::array({Json::number(1.0), Json::string("2")}))}, "a text among the numbers"},
        {{item("inf", Json::array({Json::number(1.0), Json::number_text("1e999")}))}, "a value that is not finite"},
        {{}, "no outputs"},
    };
    for (const auto& c : cases) EXPECT_FALSE(draw(c.outputs)) << c.why;
}

}  // namespace

}  // namespace figures_entries_test
