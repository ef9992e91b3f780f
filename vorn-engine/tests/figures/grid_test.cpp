// The two-input grid: its size from the evaluations left, the values it takes, the colours by first
// appearance, when it is given up, and where its cells and ring stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>

#include "map_truth.h"
#include "stage_figure_support.h"

namespace figures_grid_test {

using namespace vorn;
using namespace vorn::test;

namespace {

TEST(PickEvenly, FirstAndLastAlwaysTaken) {
    const std::vector<double> nine{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<double> seven{0, 1, 2, 3, 4, 5, 6};
    const std::vector<double> four{0, 1, 2, 3};
    EXPECT_EQ(pick_evenly(nine, 5), (std::vector<double>{0, 2, 4, 6, 8}));
    EXPECT_EQ(pick_evenly(seven, 5), (std::vector<double>{0, 1, 3, 4, 6}));
    EXPECT_EQ(pick_evenly(four, 5), four) << "fewer than asked: all of them";
    EXPECT_EQ(pick_evenly(four, 2), (std::vector<double>{0, 3}));
}

// The legend as (label, swatch class) pairs, from the right end of the plot leftwards.
std::vector<std::pair<std::string, std::string>> legend_of(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto elements = parse_elements(body);
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (elements[i].name == "rect" && elements[i].num("y") == kLegendSwatchTop)
            out.emplace_back(elements[i + 1].text, elements[i].attr("class"));
    return out;
}

class Grid : public StageFigureTest {
protected:
    // No answer above the line V = E + 0.5 (the corner of high V and low E); elsewhere `regime` of E and V.
    template <class Regime>
    static void refused_above_the_diagonal(Regime regime) {
        runner_script().answer = [regime](const ProcedureInputs& in) {
            const double e = number_input(in, "E"), v = number_input(in, "V");
            if (v > e + 0.5) return refused("not here");
            return solved({{"value", Json::number(e)}, {"regime", Json::string(regime(e, v))}});
        };
    }
    // regime: which of E and V is larger; value: E.
    static void regime_by_size() {
        runner_script().answer = [](const ProcedureInputs& in) {
            const double e = number_input(in, "E"), v = number_input(in, "V");
            return solved({{"value", Json::number(e)}, {"regime", Json::string(e > v ? "partial" : "total")}});
        };
    }
    // A given text per call of the 5 x 5 map, in call order, "" for a refusal; the checks between the
    // cells that follow find what the nearest of those calls found, so that the map is true to them.
    static void texts_in_call_order(std::vector<std::string> texts) {
        constexpr std::size_t kCells = 25;
        runner_script().answer = [texts = std::move(texts), cells = std::vector<std::array<double, 2>>{}](
                                     const ProcedureInputs& in) mutable {
            std::size_t k = runner_script().calls.size() - 1;
            const std::array<double, 2> at{number_input(in, "E"), number_input(in, "V")};
            if (k < kCells) {
                cells.push_back(at);
            } else {
                auto away = [&](const std::array<double, 2>& c) { return std::hypot(c[0] - at[0], c[1] - at[1]); };
                k = static_cast<std::size_t>(std::ranges::min_element(cells, {}, away) - cells.begin());
            }
            if (k >= texts.size() || texts[k].empty()) return refused("not here");
            return solved({{"value", Json::number(1.0)}, {"regime", Json::string(texts[k])}});
        };
    }
    // The axes E and V, both linked to the text output as a plan would link them.
    std::vector<SweepAxis> grid_axes(bool v_whole_numbers) {
        std::vector<SweepAxis> axes = find_sweep_axes(context(), given_);
        EXPECT_EQ(axes.size(), 2u);
        for (SweepAxis& a : axes) a.text_output = "regime";
        if (axes.size() == 2) axes[1].integer = v_whole_numbers;
        runner_script().calls.clear();
        return axes;
    }
    // The grid over E and V.
    std::optional<FigurePart> grid(bool v_whole_numbers = false) {
        const std::vector<SweepAxis> axes = grid_axes(v_whole_numbers);
        if (axes.size() < 2) return std::nullopt;
        auto part = grid_sweep_figure(budget_, context(), axes[0], axes[1]);
        keep(part);
        return part;
    }
    void start(std::optional<std::uint64_t> cap = std::nullopt) { solve({given("E", "4"), given("V", "3")}, cap); }
    // The map over E and V of whole numbers only, answered by a text of the two (none: no answer) that
    // costs `steps` work steps, for the user's E and V; what it drew, when it drew.
    struct WholeMap {
        std::optional<FigurePart> part;
        std::optional<DrawnMap> map;
    };
    using PairText = std::function<std::optional<std::string>(double e, double v)>;
    WholeMap whole_map(const PairText& text, const char* e, const char* v, std::optional<std::uint64_t> cap,
                       std::function<std::uint64_t(double, double)> steps = {}) {
        runner_script().answer = [text](const ProcedureInputs& in) {
            const auto t = text(number_input(in, "E"), number_input(in, "V"));
            if (!t) return refused("not here");
            return solved({{"value", Json::number(1.0)}, {"regime", Json::string(*t)}});
        };
        solve({given("E", e), given("V", v)}, cap);
        if (steps)
            runner_script().steps = [steps](const ProcedureInputs& in) { return steps(number_input(in, "E"), number_input(in, "V")); };
        std::vector<SweepAxis> axes = find_sweep_axes(context(), given_);
        EXPECT_EQ(axes.size(), 2u);
        if (axes.size() < 2) return {};
        for (SweepAxis& a : axes) {
            a.text_output = "regime";
            a.integer = true;
        }
        runner_script().calls.clear();
        SweepRecorder recorder;
        WholeMap out;
        out.part = grid_sweep_figure(budget_, context(), axes[0], axes[1]);
        keep(out.part);
        runner_script().steps = {};
        if (!recorder.maps.empty()) out.map = recorder.maps.front();
        return out;
    }
    // The map over E and V of the real numbers near E = 4 and V = 3, answered by a text of the two (none: no
    // answer), with 400 evaluations left; what it drew.
    WholeMap real_map(const PairText& text) {
        runner_script().answer = [text](const ProcedureInputs& in) {
            const auto t = text(number_input(in, "E"), number_input(in, "V"));
            if (!t) return refused("not here");
            return solved({{"value", Json::number(1.0)}, {"regime", Json::string(*t)}});
        };
        solve({given("E", "4"), given("V", "3")}, 400);
        SweepRecorder recorder;
        WholeMap out;
        out.part = grid();
        if (!recorder.maps.empty()) out.map = recorder.maps.front();
        return out;
    }
    // The 5 x 5 grid (69 evaluations left: its 25 cells and the 16 checks between them take 41) whose
    // computations give these texts in turn.
    std::optional<FigurePart> grid_of_texts(std::vector<std::string> texts) {
        regime_by_size();
        start(69);
        texts_in_call_order(std::move(texts));
        return grid();
    }
};

// A side of s cells takes s * s computations and (s - 1) * (s - 1) checks between them, within the
// larger of 25 and three fifths of the evaluations left; where the texts give way to one another (E = V
// here) is located when the map is drawn, with what is left then, and never beyond it.
TEST_F(Grid, SideFromTheEvaluationsLeft) {
    const struct {
        std::uint64_t left;
        std::size_t side;  // 0: no grid
    } cases[] = {{24, 0}, {41, 0}, {68, 0}, {69, 5}, {101, 5}, {102, 6}, {200, 8}, {400, 11}};
    for (const auto& c : cases) {
        regime_by_size();
        start(c.left);
        const std::vector<SweepAxis> axes = grid_axes(false);
        ASSERT_EQ(axes.size(), 2u);
        auto map = grid_sweep_map(budget_, context(), axes[0], axes[1]);
        if (c.side == 0) {
            EXPECT_FALSE(map) << c.left;
            EXPECT_EQ(calls(), 0u) << "nothing is computed for a grid too small";
            continue;
        }
        ASSERT_TRUE(map) << c.left;
        EXPECT_EQ(calls(), c.side * c.side + (c.side - 1) * (c.side - 1))
            << "the user's pair is computed too, and the map that agrees with every check is kept";
        const std::optional<FigurePart> part = (*map)(budget_);
        keep(part);
        const std::string n = std::to_string(c.side);
        const std::string cells = std::to_string(c.side * c.side);
        EXPECT_NE(part->caption.find("for " + cells + " " + n + " x " + n + " combinations of E and V"),
                  std::string::npos)
            << c.left << ": " << part->caption;
        EXPECT_LE(calls(), c.left) << "the borders take what is left, and no more";
        EXPECT_GT(calls(), c.side * c.side + (c.side - 1) * (c.side - 1)) << "the border E = V is looked for";
    }
}

TEST_F(Grid, CellsRingLegendAndTexts) {
    regime_by_size();
    start(69);
    const auto part = grid();
    ASSERT_TRUE(part);
    // E takes 2, 11/3, 4, 16/3, 7 (its minimum is 2) and V 0.75, 1.83, 2.92, 3, 4 (its maximum is 4);
    // each axis reaches 6 % beyond its values.
    const auto rects = elements_of(part->body, "rect");
    EXPECT_EQ(rects[0].attrs, (decltype(rects[0].attrs){
                                  {"class", "vornp-b"}, {"x", "96.0"}, {"y", "230.6"}, {"width", "82.6"}, {"height", "47.4"}}))
        << "the first cell, E = 2 over V = 0.75, is cut at the left and bottom of the plot";
    // The user's cell, split where E = V gives way to its neighbour above: its pieces reach halfway to
    // its neighbours, from x 251.4 to 312.1 and from y 88.7 to 123.5.
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const CategoryPiece& piece : category_pieces(part->body))
        for (const auto& polygon : piece.polygons) {
            double mx = 0, my = 0;
            for (const auto& [x, y] : polygon) {
                mx += x / double(polygon.size());
                my += y / double(polygon.size());
            }
            if (!(mx > 251.4 && mx < 312.1 && my > 88.7 && my < 123.5)) continue;
            for (const auto& [x, y] : polygon) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_EQ((std::array<double, 4>{left, right, top, bottom}), (std::array<double, 4>{251.4, 312.1, 88.7, 123.5}))
        << "the user's cell reaches halfway to its neighbours";
    const auto ring = elements_of(part->body, "circle");
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_EQ(ring[0].attrs, (decltype(ring[0].attrs){{"class", "vornp-k"}, {"cx", "263.6"}, {"cy", "120.8"}, {"r", "8"}}));
    EXPECT_EQ(ring[1].attrs, (decltype(ring[1].attrs){{"class", "vornp-m"}, {"cx", "263.6"}, {"cy", "120.8"}, {"r", "4"}}));
    EXPECT_EQ(legend_of(part->body), (std::vector<std::pair<std::string, std::string>>{{"total", "vornp-b2"},
                                                                                       {"partial", "vornp-b"}}))
        << "the colours in order of first appearance";
    EXPECT_EQ(part->title, "Kind of regime over E and V");
    EXPECT_EQ(part->caption,
              "Kind of regime for 25 5 x 5 combinations of E and V around your inputs (the other inputs as entered); "
              "the ring marks your inputs, which give partial. Blank cells admit no answer.");
}

TEST_F(Grid, WhenTheGridIsGivenUp) {
    std::vector<std::string> five(25, "t1");
    five[1] = "t2", five[2] = "t3", five[3] = "t4", five[12] = "t5";
    EXPECT_FALSE(grid_of_texts(five)) << "a fifth text";
    EXPECT_EQ(calls(), 13u) << "abandoned at the fifth text";

    std::vector<std::string> fifth_last(25, "t1");
    fifth_last[1] = "t2", fifth_last[2] = "t3", fifth_last[3] = "t4", fifth_last[24] = "t5";
    EXPECT_FALSE(grid_of_texts(fifth_last)) << "a fifth text in the last cell";
    EXPECT_FALSE(grid_of_texts({"a", "b", "a", "b", "a", "b", "a"})) << "7 coloured cells";
    EXPECT_FALSE(grid_of_texts(std::vector<std::string>(25, "same"))) << "one text only";
}

TEST_F(Grid, EightCellsAreEnoughAndColoursFollowFirstAppearance) {
    const auto part = grid_of_texts({"", "high", "low", "high", "low", "high", "low", "high", "low"});
    ASSERT_TRUE(part);
    // The cells of the two texts (beside blank ones, their parts that answer), and the parts of the blank
    // cells beside them where the texts hold.
    const std::vector<CategoryPiece> cells = category_pieces(part->body);
    ASSERT_GE(cells.size(), 8u);
    EXPECT_EQ(cells[0].cls, "vornp-b") << "the first coloured cell is high";
    for (const char* cls : {"vornp-b", "vornp-b2"})
        EXPECT_GE(std::ranges::count(cells, std::string(cls), &CategoryPiece::cls), 4) << cls;
    EXPECT_EQ(legend_of(part->body),
              (std::vector<std::pair<std::string, std::string>>{{"low", "vornp-b2"}, {"high", "vornp-b"}}));
    EXPECT_NE(part->caption.find("for 8 5 x 5 combinations"), std::string::npos) << part->caption;
}

// A text that holds only where E equals V exactly is met at the user's pair and at no place off the
// grid lines: it holds on a line, so its cell is no square of it, the cell shared by the texts of the
// cells beside it. Met at the user's pair alone, it is no dot either (the marker of the pair would cover
// it): the caption names it, and the legend, naming only what is painted, does not.
TEST_F(Grid, ATextOnALineIsNoCell) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double e = number_input(in, "E"), v = number_input(in, "V");
        return solved({{"value", Json::number(e)}, {"regime", Json::string(e == v ? "equal" : e > v ? "partial" : "total")}});
    };
    solve({given("E", "3"), given("V", "3")}, 69);
    const auto part = grid();
    ASSERT_TRUE(part);
    const auto legend = legend_of(part->body);
    EXPECT_EQ(std::ranges::find(legend, std::string("equal"), &std::pair<std::string, std::string>::first), legend.end())
        << part->body;
    EXPECT_NE(part->caption.find("the ring marks your inputs, which give equal."), std::string::npos) << part->caption;
    for (const Element& e : parse_elements(part->body)) {
        EXPECT_FALSE(e.attr("class").starts_with("vornp-d")) << "no dot under the marker of the pair";
        if (e.name == "rect" && is_swatch(e)) {
            EXPECT_TRUE(std::ranges::any_of(legend, [&](const auto& l) { return l.second == e.attr("class"); }));
        }
    }
    std::vector<std::string> split;
    for (const Element& e : elements_of(part->body, "path")) split.push_back(e.attr("class"));
    std::ranges::sort(split);
    std::vector<std::string> expected;  // the classes of partial and total
    for (const auto& [text, swatch] : legend)
        if (text != "equal") expected.push_back(swatch);
    ASSERT_EQ(expected.size(), 2u);
    std::ranges::sort(expected);
    EXPECT_EQ(split, expected) << "the cell split between the texts beside it, one piece each";
}

TEST_F(Grid, NoTextForTheUsersPair) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double e = number_input(in, "E"), v = number_input(in, "V");
        std::vector<std::pair<std::string, Json>> out{{"value", Json::number(e)}};
        if (e != 4 || v != 3) out.push_back({"regime", Json::string(e > v ? "partial" : "total")});
        return solved(std::move(out));
    };
    start(69);
    const auto part = grid();
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->caption.ends_with("which give . Blank cells admit no answer.")) << part->caption;
    EXPECT_NE(part->caption.find("for 24 5 x 5"), std::string::npos) << "the user's cell is blank";
}

// The whole numbers from a to b.
std::vector<double> levels_from(double a, double b) {
    std::vector<double> out;
    for (double x = a; x <= b; ++x) out.push_back(x);
    return out;
}

// Along two sides of whole numbers a map computes every level it shows, each once and nothing between:
// every level of both ranges where the evaluations allow, else a run of levels about the user's pair, the
// caption saying which levels it shows; each side reaches half a level beyond its outer ones, so every
// level pair inside the plot is painted the text the function has there, or blank where it has none.
TEST_F(Grid, WholeNumberSidesComputeEveryLevelTheyShow) {
    // No answer where E + V is odd: a map that skipped levels would show blank pairs that answer.
    const PairText text = [](double e, double v) -> std::optional<std::string> {
        if (std::fmod(e + v, 2) != 0) return std::nullopt;
        return std::string(std::fmod(e, 4) < 2 ? "low" : "high");
    };
    const struct {
        const char* e;
        const char* v;
        std::uint64_t cap;
        double x0, x1, y0, y1;  // the levels of E and V shown
        const char* said;       // the caption's sentence on levels left out ("" none)
        const char* why;
    } rows[] = {
        {"4", "4", 400, 2, 8, 0, 4, "", "every level of both ranges: E from its minimum 2, V up to its maximum 4"},
        {"30", "4", 400, 10, 50, 0, 4, "", "41 levels of E by 5 of V, 205 pairs, within the 240 evaluations"},
        {"30", "4", 100, 25, 36, 0, 4, " E is shown from 25 to 36 only: the levels beyond would take too long to compute here.",
         "60 evaluations: E keeps the 12 levels about 30"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        const WholeMap drawn = whole_map(text, r.e, r.v, r.cap);
        ASSERT_TRUE(drawn.part && drawn.map);
        const DrawnMap& map = *drawn.map;
        EXPECT_EQ(map.xs, levels_from(r.x0, r.x1));
        EXPECT_EQ(map.ys, levels_from(r.y0, r.y1));
        EXPECT_EQ(calls(), map.xs.size() * map.ys.size()) << "each pair once, and no place between two levels";
        EXPECT_EQ(map.x.lo, r.x0 - 0.5);
        EXPECT_EQ(map.x.hi, r.x1 + 0.5);
        EXPECT_EQ(map.y.lo, r.y0 - 0.5);
        EXPECT_EQ(map.y.hi, r.y1 + 0.5);
        const std::map<std::string, std::string> legend = legend_categories(drawn.part->body);
        const std::vector<CategoryPiece> pieces = category_pieces(drawn.part->body);
        for (double e = std::ceil(map.x.lo); e <= map.x.hi; ++e)
            for (double v = std::ceil(map.y.lo); v <= map.y.hi; ++v) {
                const auto cls = category_class_at(pieces, {axis_map(map.x, e), axis_map(map.y, v)});
                const std::optional<std::string> painted = cls ? std::optional(legend.at(*cls)) : std::nullopt;
                EXPECT_EQ(painted, text(e, v)) << "E = " << e << ", V = " << v;
            }
        if (*r.said) {
            EXPECT_NE(drawn.part->caption.find(r.said), std::string::npos) << drawn.part->caption;
        } else {
            EXPECT_EQ(drawn.part->caption.find(" is shown from "), std::string::npos) << drawn.part->caption;
        }
        EXPECT_TRUE(drawn.part->caption.ends_with(". Blank cells admit no answer.")) << drawn.part->caption;
    }
}

// Levels of whole numbers whose texts outnumber the colours: the map keeps the run of levels about the
// user's pair that holds four of them (giving up the outer level whose text is found nowhere else, the
// farther of two), says which it shows, and its legend names the four it paints.
TEST_F(Grid, MoreTextsThanColoursLeaveLevelsOut) {
    const PairText text = [](double e, double v) -> std::optional<std::string> {
        if (v > e) return std::nullopt;
        return "level " + std::to_string(static_cast<int>(e));
    };
    const WholeMap drawn = whole_map(text, "4", "3", 400);
    ASSERT_TRUE(drawn.part && drawn.map);
    EXPECT_EQ(drawn.map->xs, levels_from(3, 6)) << "E from 2 to 8 holds seven texts";
    EXPECT_EQ(drawn.map->ys, levels_from(0, 4)) << "a row of V holds every text: V keeps its levels";
    EXPECT_NE(drawn.part->caption.find(" E is shown from 3 to 6 only: the levels beyond give more texts than a map has colours."),
              std::string::npos)
        << drawn.part->caption;
    std::set<std::string> named;
    for (const auto& [cls, label] : legend_categories(drawn.part->body)) named.insert(label);
    EXPECT_EQ(named, (std::set<std::string>{"level 3", "level 4", "level 5", "level 6"}));
}

// A pair that would take too long to compute is no pair the function refuses: a map of whole numbers that
// meets one is given up rather than leave it blank beside the blank cells that admit no answer.
TEST_F(Grid, AMapWithAPairTooLongToComputeIsGivenUp) {
    const PairText text = [](double e, double v) { return std::optional<std::string>(e > v ? "far" : "near"); };
    for (const bool too_long : {false, true}) {
        SCOPED_TRACE(too_long ? "E = 6, V = 1 takes too long" : "every pair computed");
        const WholeMap drawn = whole_map(text, "4", "3", 400, [&](double e, double v) -> std::uint64_t {
            return too_long && e == 6 && v == 1 ? 1'000'000 : 0;
        });
        EXPECT_EQ(drawn.part.has_value(), !too_long);
    }
}

// A map takes a category only from places inside a cell where the function answers: a cell whose every
// place refuses is blank, and a cell where the answers begin, whether its point answers or not, shows
// only its part beyond that place, located within a sixteenth of the way from its point to its edge. Over answers
// that end along E off the grid values, above a diagonal, and along E with V of whole numbers (where a cell
// takes nothing along V).
TEST_F(Grid, CellsArePaintedOnlyWhereTheFunctionAnswers) {
    const struct {
        double below;        // no answer for E below this
        bool diagonal;       // nor above V = E + 0.5
        bool v_whole;        // V takes whole numbers
        bool cut;            // a cell whose point refuses answers in part
        const char* why;
    } cases[] = {
        {2.6, false, false, true, "the answers begin at E = 2.6, between the second column's point and its edge"},
        {2.1, false, false, true, "and inside the first column"},
        {3.25, false, false, false, "between the fourth column's edge and its point, which answers"},
        {0, true, false, true, "no answer above a diagonal: cells cut across a corner"},
        {0, true, true, true, "the same with V of whole numbers"},
    };
    std::size_t located = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto text = [&](double e, double v) -> std::optional<std::string> {
            if (e < c.below || (c.diagonal && v > e + 0.5)) return std::nullopt;
            return std::string(e > v ? "partial" : "total");
        };
        runner_script().answer = [&](const ProcedureInputs& in) {
            const auto t = text(number_input(in, "E"), number_input(in, "V"));
            if (!t) return refused("not here");
            return solved({{"value", Json::number(1.0)}, {"regime", Json::string(*t)}});
        };
        solve({given("E", "3.5"), given("V", "3")}, 400);
        SweepRecorder recorder;
        const auto part = grid(c.v_whole);
        ASSERT_TRUE(part);
        ASSERT_EQ(recorder.maps.size(), 1u);
        const DrawnMap& map = recorder.maps[0];
        MapTruth truth;
        check_map_cells(part->body, map, text, {0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95}, truth);
        for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
        if (c.cut) {
            EXPECT_GE(truth.cut, 1u) << "cells whose point refuses show their answered part";
        }
        // Along the middle row: a column left of where the answers begin is blank, and the column they
        // begin in shows its part beyond that place.
        const std::size_t j = map.ys.size() / 2;
        const double Y = axis_map(map.y, map.ys[j]);
        for (std::size_t k = 0; c.below > 0 && k + 1 < map.xs.size(); ++k) {
            const double edge = (map.xs[k] + map.xs[k + 1]) / 2, X = axis_map(map.x, map.xs[k]);
            const double left = k > 0 ? (map.xs[k - 1] + map.xs[k]) / 2 : -INFINITY;
            if (edge < c.below) {
                EXPECT_FALSE(covered_by_category(part->body, {X, Y})) << "the column at E " << map.xs[k] << " is blank";
            } else if (left < c.below) {
                double first = NAN;
                const double from = std::max(kPlotLeft, k > 0 ? axis_map(map.x, left) : 2 * X - axis_map(map.x, edge));
                for (double at = from; at < axis_map(map.x, edge); at += 0.05)
                    if (covered_by_category(part->body, {at, Y})) {
                        first = at;
                        break;
                    }
                EXPECT_NEAR(first, axis_map(map.x, c.below), std::max(axis_map(map.x, edge) - X, X - from) / 16 + 0.1)
                    << "the answered part begins within a sixteenth of the way to the edge of where the answers do";
                ++located;
            }
        }
        EXPECT_NE(part->caption.find("Blank cells admit no answer."), std::string::npos);
    }
    EXPECT_EQ(located, 3u) << "where the answers begin is looked at in every map that has it";
}

// Where one text gives way to another between the cells' points, the map draws the border where it lies,
// not halfway between the points: along the line through each column's point it lies within a unit of the
// document (a pixel) of the function's, located by halving from the user's pair outwards while the budget
// lasts; the parts of the cells it splits hold their texts, their slivers at a corner too.
TEST_F(Grid, ABorderBetweenTextsIsDrawnWhereItLies) {
    const struct {
        double slope, offset;  // "total" above V = slope E + offset, "partial" below
        const char* why;
    } cases[] = {
        {0.5, 1.3, "a shallow border"},
        {1.7, -3.6, "a steep one, crossing the cells' rows"},
        {0, 3.31, "a level one just above the user's row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const PairText text = [&](double e, double v) -> std::optional<std::string> {
            return std::string(v > c.slope * e + c.offset ? "total" : "partial");
        };
        const WholeMap drawn = real_map(text);
        ASSERT_TRUE(drawn.part && drawn.map);
        const auto& part = drawn.part;
        const DrawnMap& map = *drawn.map;
        const std::vector<CategoryPiece> pieces = category_pieces(part->body);
        std::size_t columns = 0;
        for (const double e : map.xs) {
            const double X = axis_map(map.x, e), border = axis_map(map.y, c.slope * e + c.offset);
            if (!(border > kPlotTop + 1 && border < kPlotBottom - 1)) continue;
            // Down the column: the first place painted as the texts below the border are.
            const auto above = category_class_at(pieces, {X, kPlotTop + 1});
            double found = NAN;
            for (double Y = kPlotTop + 1; Y < kPlotBottom; Y += 0.05)
                if (category_class_at(pieces, {X, Y}) != above) {
                    found = Y;
                    break;
                }
            EXPECT_NEAR(found, border, 1.0) << "at E = " << e;
            ++columns;
        }
        EXPECT_GE(columns, 4u) << "the border crosses the map";
        MapTruth truth;
        check_map_cells(part->body, map, text, {0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95}, truth);
        for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
        EXPECT_GT(truth.part_corners, 0u) << "the parts of the split cells are held to the function";
    }
}

// The legend names the categories the map paints, and no other: a text found only at a place the map
// computed inside a cell, on the way to where the answers end, takes no part of it (the part beside the
// cell's point is the point's), so it is not named.
TEST_F(Grid, TheLegendNamesOnlyWhatIsPainted) {
    // No answer beyond E = 6.1, between the last two columns (53/9 and 58/9); halfway from the one before
    // to its edge (E = 217/36), a text of its own in the first row, where the search begins.
    const PairText text = [](double e, double v) -> std::optional<std::string> {
        if (e > 6.1) return std::nullopt;
        if (std::fabs(e - 217.0 / 36) < 1e-9 && v < 1) return std::string("rare");
        return std::string(v > 3.5 ? "total" : "partial");
    };
    const WholeMap drawn = real_map(text);
    ASSERT_TRUE(drawn.part && drawn.map);
    const auto& part = drawn.part;
    const DrawnMap& map = *drawn.map;
    ASSERT_TRUE(std::ranges::any_of(map.classes, [](const auto& c) { return c.first == "rare"; }))
        << "the map met the text inside a cell";
    const auto legend = legend_of(part->body);
    EXPECT_EQ(legend, (std::vector<std::pair<std::string, std::string>>{{"total", "vornp-b2"}, {"partial", "vornp-b"}}));
    const std::vector<CategoryPiece> pieces = category_pieces(part->body);
    for (const auto& [label, cls] : legend)
        EXPECT_TRUE(std::ranges::any_of(pieces, [&](const CategoryPiece& p) { return p.cls == cls; })) << label;
    MapTruth truth;
    check_map_cells(part->body, map, text, {0.05, 0.35, 0.65, 0.95}, truth);
    for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
}

// Category names the two rows above the map cannot hold whole stand whole in the map, as a sweep's legend
// does, off the ring that marks the user's inputs.
TEST_F(Grid, NamesTwoRowsCannotHoldStandWholeInTheMap) {
    const std::vector<std::string> names = {"transmitted over the top of the barrier", "reflected back from the barrier's wall",
                                            "tunnelling through the barrier", "trapped between the two barriers"};
    const PairText text = [&](double e, double v) -> std::optional<std::string> {
        return names[(e > 4 ? 1 : 0) + (v > 3 ? 2 : 0)];
    };
    const WholeMap drawn = real_map(text);
    ASSERT_TRUE(drawn.part);
    const std::string& body = drawn.part->body;
    const std::vector<LegendReading> readings = legend_readings(body);
    ASSERT_EQ(readings.size(), names.size());
    for (const LegendReading& r : readings) EXPECT_NE(std::ranges::find(names, r.reading), names.end()) << r.reading;
    EXPECT_TRUE(legend_inside_plot(body));
    const auto ring = elements_of(body, "circle", "vornp-k");
    ASSERT_EQ(ring.size(), 1u);
    const TextBox around{ring[0].num("cx") - 8, ring[0].num("cy") - 8, ring[0].num("cx") + 8, ring[0].num("cy") + 8};
    for (const PlacedText& t : placed_texts(document_of(body))) {
        if (t.cls == "vornp-lt") {
            EXPECT_FALSE(boxes_meet(t.box, around)) << t.text << " on the ring";
        }
    }
    EXPECT_EQ(text_placement_faults(document_of(body)), std::vector<std::string>{});
}

// A category that holds only on a line splits the cells it passes: each quarter takes the category of a
// place inside it, not of the cell beside it. A function whose texts beside the line are the other way
// round from the neighbours' (a band one cell wide along it) shows which: the quarters have the band's.
TEST_F(Grid, ACellOnALineTakesItsQuartersFromInsideIt) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double e = number_input(in, "E"), v = number_input(in, "V");
        const char* t = e == v ? "equal" : std::fabs(e - v) < 0.3 ? "near" : e > v ? "partial" : "total";
        return solved({{"value", Json::number(e)}, {"regime", Json::string(t)}});
    };
    solve({given("E", "3"), given("V", "3")}, 400);
    SweepRecorder recorder;
    const auto part = grid();
    ASSERT_TRUE(part);
    const auto legend = legend_categories(part->body);
    std::vector<std::string> around;  // the categories painted round the user's pair, a few units off it
    const auto ring = elements_of(part->body, "circle", "vornp-k");
    ASSERT_EQ(ring.size(), 1u);
    const DocPoint at{ring[0].num("cx"), ring[0].num("cy")};
    for (const DocPoint d : {DocPoint{-5, 0}, {5, 0}, {0, -5}, {0, 5}})
        if (const auto cls = category_class_at(part->body, {at.x + d.x, at.y + d.y})) around.push_back(legend.at(*cls));
    EXPECT_EQ(around, std::vector<std::string>(4, "near")) << "the quarters of the user's cell lie in the band";
    ASSERT_EQ(recorder.maps.size(), 1u);
    auto text = [](double e, double v) -> std::optional<std::string> {
        return std::string(e == v ? "equal" : std::fabs(e - v) < 0.3 ? "near" : e > v ? "partial" : "total");
    };
    MapTruth truth;
    check_map_cells(part->body, recorder.maps[0], text, {0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.95}, truth);
    for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
}

// A text that alternates along E with a period far finer than the cells agrees with the map at every
// cell and disagrees between them: the map narrows E around the user's value until the checks between
// its cells agree (V, which the text follows smoothly, keeps its range), or it is left out. A drawn map
// has, at places inside each cell off the computed ones, a text of that cell or of a neighbour.
TEST_F(Grid, AnOscillationFinerThanTheCellsNarrowsOrIsLeftOut) {
    const struct {
        double period;  // of the text along E
        bool drawn;
        const char* why;
    } cases[] = {
        {0.5, true, "about a period a cell at first: narrowed once"},
        {1e-4, false, "thousands of periods a cell: more narrowing than the budget allows"},
        {1e6, true, "no oscillation over the range: the whole range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto text = [&](double e, double v) {
            if (v > 3.5) return std::string("high");
            return std::string(std::sin(2 * std::numbers::pi * e / c.period + 0.3) > 0 ? "up" : "down");
        };
        runner_script().answer = [&](const ProcedureInputs& in) {
            return solved({{"value", Json::number(1.0)},
                           {"regime", Json::string(text(number_input(in, "E"), number_input(in, "V")))}});
        };
        start(400);
        SweepRecorder recorder;
        const auto part = grid();
        ASSERT_EQ(part.has_value(), c.drawn);
        if (!part) continue;
        ASSERT_EQ(recorder.maps.size(), 1u);
        const DrawnMap& map = recorder.maps.front();
        const double e_span = map.xs.back() - map.xs.front(), v_span = map.ys.back() - map.ys.front();
        if (c.period < 1) {
            EXPECT_LE(e_span, 4 * c.period) << "narrowed to a few periods";
        } else {
            EXPECT_DOUBLE_EQ(e_span, 5) << "E over 2 to 7";
        }
        EXPECT_DOUBLE_EQ(v_span, 3.25) << "V keeps its range, 0.75 to 4";
        EXPECT_NE(std::ranges::find(map.xs, 4.0), map.xs.end()) << "the user's E is a cell";
        const std::size_t nx = map.xs.size(), ny = map.ys.size();
        for (std::size_t j = 0; j < ny; ++j)
            for (std::size_t i = 0; i < nx; ++i) {
                ASSERT_TRUE(map.texts[j * nx + i]);
                EXPECT_EQ(*map.texts[j * nx + i], text(map.xs[i], map.ys[j]));
                std::vector<std::string> near;
                for (std::size_t q = j == 0 ? 0 : j - 1; q <= std::min(j + 1, ny - 1); ++q)
                    for (std::size_t p = i == 0 ? 0 : i - 1; p <= std::min(i + 1, nx - 1); ++p)
                        near.push_back(*map.texts[q * nx + p]);
                for (const double f : {-0.3, 0.3}) {
                    const std::size_t ni = f < 0 ? (i == 0 ? i : i - 1) : std::min(i + 1, nx - 1);
                    const std::size_t nj = f < 0 ? (j == 0 ? j : j - 1) : std::min(j + 1, ny - 1);
                    const double e = map.xs[i] + std::fabs(f) * (map.xs[ni] - map.xs[i]);
                    const double v = map.ys[j] + std::fabs(f) * (map.ys[nj] - map.ys[j]);
                    EXPECT_NE(std::ranges::find(near, text(e, v)), near.end()) << "inside the cell at E = " << e << ", V = " << v;
                }
            }
    }
}

}  // namespace

}  // namespace figures_grid_test
