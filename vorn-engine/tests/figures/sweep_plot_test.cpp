// The one-input sweep: grid passes in coarse-to-fine order with a refinement, the walk by whole steps,
// gaps, values that would take too long, shading by a short text, the marker and the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numbers>
#include <cmath>
#include <numeric>
#include <random>

#include "figure_engine_support.h"
#include "figure_test_support.h"
#include "sweep_truth.h"

namespace figures_sweep_plot_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// y and two companions of its unit, too far from it to be plotted with it unless an axis asks.
ProcedureOutcome heights(double y, double x, std::string regime = "") {
    std::vector<std::pair<std::string, Json>> out{{"y", Json::number(y)}, {"y2", Json::number(100 * (x + 1))},
                                                  {"y3", Json::number(1e-3 * (x + 1))}};
    if (!regime.empty()) out.push_back({"regime", Json::string(regime)});
    return solved(std::move(out));
}

// Whether some value in xs lies strictly between a and b: a drawn segment was checked inside.
bool checked_inside(const std::vector<double>& xs, double a, double b) {
    return std::ranges::any_of(xs, [&](double x) { return a < x && x < b; });
}

class Sweep : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = figure_registry();
        smooth();
    }
    // y = (x + k)^2, shaded low below 2 and high above.
    static void smooth() {
        runner_script().answer = [](const ProcedureInputs& in) {
            const double x = number_input(in, "x") + number_input(in, "k");
            return heights(x * x, x, x < 2 ? "low" : "high");
        };
    }

    // A known answer of these inputs (computed with the present script), a budget and the context.
    void start(std::vector<ComputeInput> in) {
        given_ = std::move(in);
        Answer a = compute_capability(registry_, "track_height", given_, std::nullopt);
        ASSERT_EQ(a.outcome, kSolved) << a.message;
        budget_ = make_sweep_budget(registry_, "track_height", std::nullopt, std::nullopt, std::nullopt, frozen_clock());
        const auto answer = starting_answer(budget_, given_, KnownAnswer{std::move(a), 2000});
        setting_ = build_figure_context(registry_, "track_height", *answer,
                                        answer_outputs(registry_, "track_height", *answer), given_);
        runner_script().calls.clear();
    }
    // The found axis of this input, linked as a plan with one axis would link it.
    SweepAxis axis(std::string_view name) {
        for (SweepAxis a : find_sweep_axes(setting_.context, given_))
            if (a.input_name == name) {
                a.series = setting_.context.series;
                a.text_output = setting_.context.text_output;
                return a;
            }
        ADD_FAILURE() << "no axis " << name;
        return {};
    }
    // The swept value of each runner call.
    std::vector<double> computed(std::string_view name) const {
        std::vector<double> out;
        for (const auto& in : runner_script().calls) out.push_back(number_input(in, name));
        return out;
    }

    ModelRegistry registry_;
    std::vector<ComputeInput> given_;
    SweepBudget budget_;
    FigureSetting setting_;
    DocumentBatch documents_;
};

TEST_F(Sweep, NothingToPlotCostsNothing) {
    start({given("x", "2 m")});
    SweepAxis a = axis("x");
    a.series.clear();
    a.text_output.reset();
    EXPECT_FALSE(sweep_plot_figure(budget_, setting_.context, a, 9));
    EXPECT_TRUE(runner_script().calls.empty());
    EXPECT_EQ(budget_.count, 0u);
}

// Two answered values (the user's and one more) draw a whole-number quantity, not a real one.
TEST_F(Sweep, TwoAnsweredValues) {
    struct Case {
        std::vector<ComputeInput> inputs;
        std::string name;
        double only;
        bool drawn;
        const char* why;
    };
    const Case cases[] = {
        {{given("x", "0 m"), given("k", "3")}, "k", 5, true, "an integer quantity"},
        {{given("x", "2 m")}, "x", 3.5, false, "a real one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        smooth();
        start(c.inputs);
        const SweepAxis a = axis(c.name);
        runner_script().answer = [&](const ProcedureInputs& in) {
            const double v = number_input(in, c.name);
            return v == c.only ? heights(v, v) : refused("no");
        };
        const auto part = sweep_plot_figure(budget_, setting_.context, a, 9);
        ASSERT_EQ(part.has_value(), c.drawn);
        if (!part) continue;
        EXPECT_NE(part->caption.find("(2 solutions)."), std::string::npos) << part->caption;
        EXPECT_NE(part->caption.find(" Values in this range where the inputs admit no answer (1 of 3) are left out."),
                  std::string::npos)
            << "3, 4 and 5 are kept, 4 is a gap; the gaps beyond 5 are dropped: " << part->caption;
        documents_.add_body(part->body);
    }
}

// Seventeen points: a grid of nine, and a check inside each of its segments.
TEST_F(Sweep, CurvesMarkerAndTexts) {
    start({given("x", "2 m")});
    SweepRecorder recorder;
    const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 17);
    ASSERT_TRUE(part);
    const std::vector<double> xs = computed("x");
    ASSERT_GE(xs.size(), 16u);
    EXPECT_EQ(std::vector<double>(xs.begin(), xs.begin() + 8),
              (std::vector<double>{0.5, 3.5, 1.25, 2.75, 0.875, 1.625, 2.375, 3.125}))
        << "ends first, then midpoints; the user's value is not recomputed";
    ASSERT_EQ(recorder.drawn.size(), 1u);
    const auto& points = recorder.drawn[0].curves.at(0).points;
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_TRUE(checked_inside(xs, points[i - 1].x, points[i].x)) << "the segment from " << points[i - 1].x << " is checked";
    EXPECT_EQ(part->title, "Height of the track as distance along the track varies");
    EXPECT_EQ(part->caption,
              "Height of the track as x runs from 0.5 to 3.5 m, every other input as you entered it (9 solutions). "
              "Marked: your x = 2 m gives y = 4. Shaded by kind of track: low, high.");
    EXPECT_EQ(texts_of(part->body, "vornp-l"),
              (std::vector<std::string>{"Distance along the track (m)", "Height of the track (m)"}));
    EXPECT_EQ(texts_of(part->body, "vornp-mt").back(), "y = 4 at x = 2");
    EXPECT_EQ(elements_of(part->body, "circle", "vornp-m").size(), 1u);
    ASSERT_EQ(elements_of(part->body, "path", "vornp-c").size(), 1u);
    const auto vertices = path_vertices(elements_of(part->body, "path", "vornp-c")[0].attr("d"));
    EXPECT_EQ(vertices.size(), 9u);
    documents_.add_body(part->body);

    SweepAxis three = axis("x");
    three.series = {{"y", std::nullopt}, {"y2", std::nullopt}, {"y3", std::nullopt}};
    const auto more = sweep_plot_figure(budget_, setting_.context, three, 5);
    ASSERT_TRUE(more);
    EXPECT_EQ(texts_of(more->body, "vornp-l")[1], "Value (m)") << "several series of one unit";
    EXPECT_EQ(elements_of(more->body, "path").size(), 3u);
    EXPECT_EQ(texts_of(more->body, "vornp-lt"), (std::vector<std::string>{"low", "high", "y3", "y2", "y"}))
        << "the shades' legend, then the curves', packed from the right";
    documents_.add_body(more->body);
}

// A number written inside a text is the user's under its own article: "your number in s", never
// "your the number in s".
TEST_F(Sweep, ANumberInATextReadsAsYours) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const std::string text = text_input(in, "s");
        const double n = std::stod(text.substr(text.find_first_of("0123456789")));
        return heights(n * n, n);
    };
    start({given("x", "2 m"), given("s", "repeat 3 times")});
    const auto part = sweep_plot_figure(budget_, setting_.context, axis("s"), 9);
    ASSERT_TRUE(part);
    EXPECT_NE(part->caption.find(" Marked: your number in s = 3 gives y = 9."), std::string::npos) << part->caption;
    EXPECT_EQ(part->caption.find("your the"), std::string::npos) << part->caption;
    documents_.add_body(part->body);
}

TEST_F(Sweep, ShadingOnly) {
    runner_script().answer = [](const ProcedureInputs& in) {
        return heights(1.0, 0, number_input(in, "x") < 2 ? "low" : "high");
    };
    start({given("x", "2 m")});
    const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 9);
    ASSERT_TRUE(part) << "a flat curve with a changing text";
    EXPECT_TRUE(elements_of(part->body, "path").empty());
    EXPECT_TRUE(elements_of(part->body, "circle").empty());
    EXPECT_EQ(std::ranges::count_if(elements_of(part->body, "rect"),
                                    [](const Element& e) { return e.attr("class").starts_with("vornp-s"); }),
              2 + 2)
        << "two bands and their swatches";
    EXPECT_EQ(part->title, "Kind of track as distance along the track varies");
    EXPECT_EQ(part->caption,
              "Kind of track as x runs from 0.5 to 3.5 m, every other input as you entered it (9 solutions). "
              "Shaded by kind of track: low, high.");
    documents_.add_body(part->body);

    runner_script().answer = [](const ProcedureInputs&) { return heights(1.0, 0, "same"); };
    start({given("x", "2 m")});
    EXPECT_FALSE(sweep_plot_figure(budget_, setting_.context, axis("x"), 9)) << "flat, and one text only";
}

TEST_F(Sweep, FiveTextsGiveNoShading) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double x = number_input(in, "x");
        return heights(x, x, "band " + std::to_string(static_cast<int>(x)));
    };
    start({given("x", "2 m")});
    const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 9);
    ASSERT_TRUE(part);
    EXPECT_NE(part->caption.find(" Shaded by kind of track: band 0, band 1, band 2, band 3."), std::string::npos)
        << "four texts shade: " << part->caption;
    start({given("x", "2.5 m")});  // the user's answer is the function's at the axis value
    SweepAxis wide = axis("x");
    wide.min = 0.0;
    wide.max = 4.9;
    wide.symmetric = true;  // 0 .. 4.9: five bands
    const auto five = sweep_plot_figure(budget_, setting_.context, wide, 21);
    ASSERT_TRUE(five);
    EXPECT_EQ(five->caption.find("Shaded"), std::string::npos);
    EXPECT_TRUE(std::ranges::none_of(elements_of(five->body, "rect"),
                                     [](const Element& e) { return e.attr("class").starts_with("vornp-s"); }));
    EXPECT_EQ(elements_of(five->body, "path", "vornp-c").size(), 1u) << "the curve is still drawn";
    documents_.add_body(five->body);
}

// The grid of x = 2 with 17 points is 0.5, 0.875, ..., 3.5; some of them, and some of the checks between
// them, exceed their step allowance: each is counted once in the caption, and never computed again.
TEST_F(Sweep, ValuesThatTakeTooLong) {
    struct Case {
        double from, to;
        bool counted;  // inside the plotted range
        const char* why;
    };
    const Case cases[] = {
        {2.7, 2.8, true, "the grid's 2.75"},
        {2.3, 3.2, true, "three of the grid's values and what is checked between them"},
        {3.4, 3.6, false, "beyond the plotted range: not counted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        start({given("x", "2 m")});
        runner_script().steps = [&](const ProcedureInputs& in) {
            const double x = number_input(in, "x");
            return c.from < x && x < c.to ? std::uint64_t{200000} : std::uint64_t{0};
        };
        const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 17);
        runner_script().steps = {};
        ASSERT_TRUE(part);
        const std::vector<double> xs = computed("x");
        const auto slow = std::ranges::count_if(xs, [&](double x) { return c.from < x && x < c.to; });
        EXPECT_GE(slow, 1);
        char sentence[96];
        std::snprintf(sentence, sizeof sentence, " %d %s", static_cast<int>(slow),
                      slow == 1 ? "value that would take too long to compute here is left out."
                                : "values that would take too long to compute here are left out.");
        if (!c.counted) {
            EXPECT_EQ(part->caption.find("too long"), std::string::npos) << part->caption;
        } else {
            EXPECT_NE(part->caption.find(sentence), std::string::npos) << part->caption;
        }
        EXPECT_EQ(part->caption.find("admit no answer"), std::string::npos) << "too long is no gap";
        for (const double x : xs)
            if (c.from < x && x < c.to) {
                EXPECT_EQ(std::ranges::count(xs, x), 1) << x << " is never retried";
            }
        documents_.add_body(part->body);
    }
}

// No answer between 2.3 and 2.9: the pen lifts once, and the curve reaches to within a pixel of both
// ends of the gap, where the last answers lie; no vertex stands for a refused point.
TEST_F(Sweep, GapsLiftThePen) {
    start({given("x", "2 m")});
    runner_script().answer = [](const ProcedureInputs& in) {
        const double x = number_input(in, "x");
        return 2.3 < x && x < 2.9 ? refused("no") : heights(x * x, x);
    };
    SweepRecorder recorder;
    const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 17);
    ASSERT_TRUE(part);
    EXPECT_NE(part->caption.find(" Values in this range where the inputs admit no answer ("), std::string::npos)
        << part->caption;
    const std::string d = elements_of(part->body, "path", "vornp-c")[0].attr("d");
    EXPECT_EQ(std::ranges::count(d, 'M'), 2) << d;
    ASSERT_EQ(recorder.drawn.size(), 1u);
    const auto& points = recorder.drawn[0].curves.at(0).points;
    EXPECT_EQ(path_vertices(d).size(), static_cast<std::size_t>(std::ranges::count_if(points, [](const SeriesPoint& p) { return p.present; })))
        << "no vertex stands for a refused point";
    const double pixel = 3.0 / (kPlotRight - kPlotLeft);
    double before = 0, after = 4;
    for (const SeriesPoint& p : points)
        if (p.present) {
            if (p.x <= 2.3) before = std::max(before, p.x);
            if (p.x >= 2.9) after = std::min(after, p.x);
        }
    EXPECT_LE(2.3 - before, pixel) << "the last answer before the gap";
    EXPECT_LE(after - 2.9, pixel) << "the first answer after it";
    documents_.add_body(part->body);
}

// Answers only between 1 and 1.4: the first pass over a grid of nine finds two answered, so the
// evaluations left go between 0.875 and 2.375, the samples around the answered ones (and so do the
// checks of what they answer); the user's own value at 2 keeps the plot to 2, and the curve reaches to
// within a pixel of 1.4, where its answers end.
TEST_F(Sweep, RefinementInsideTheAnsweredPart) {
    start({given("x", "2 m")});
    runner_script().answer = [](const ProcedureInputs& in) {
        const double x = number_input(in, "x");
        return 1 <= x && x <= 1.4 ? heights(x * x, x) : refused("no");
    };
    SweepRecorder recorder;
    const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 17);
    ASSERT_TRUE(part);
    const auto xs = computed("x");
    ASSERT_GE(xs.size(), 8u + 24u) << "the first pass and 24 positions of m = 25, then the checks";
    for (std::size_t i = 8; i < xs.size(); ++i) {
        EXPECT_GT(xs[i], 0.875);
        EXPECT_LT(xs[i], 2.375);
    }
    EXPECT_NE(part->caption.find("runs from 1.055 to 2 m"), std::string::npos) << part->caption;
    ASSERT_EQ(recorder.drawn.size(), 1u);
    double last = 0;
    for (const SeriesPoint& p : recorder.drawn[0].curves.at(0).points)
        if (p.present && p.x < 2) last = std::max(last, p.x);
    EXPECT_LE(1.4 - last, (2 - 1.055) / (kPlotRight - kPlotLeft)) << "the end of the answers, to the pixel";
    documents_.add_body(part->body);
}

TEST_F(Sweep, WalkByWholeSteps) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double k = number_input(in, "k");
        return heights(k, k);
    };
    start({given("x", "0 m"), given("k", "12")});
    SweepAxis a = axis("k");
    a.min = 10.0;
    a.wide_integer_steps = true;
    const auto part = sweep_plot_figure(budget_, setting_.context, a, 9);
    ASSERT_TRUE(part);
    std::vector<double> want{11, 13, 10, 14};
    for (int k = 15; k <= 25; ++k) want.push_back(k);
    EXPECT_EQ(computed("k"), want) << "9 and below are skipped at no cost; 16 answered end the walk";
    EXPECT_NE(part->caption.find("k runs from 10 to 25, every other input as you entered it (16 solutions)."),
              std::string::npos)
        << part->caption;
    documents_.add_body(part->body);
}

// A sweep the budget cuts short keeps evaluations for checking its segments, stops asking once the
// budget refuses, and draws only the checked part around the user's value: nothing when no segment
// could be checked (cap 3: two for the grid, one check), else that part without gaps, each segment
// checked somewhere inside it. The track's shading takes a quarter of what is left after the grid to
// locate its changes first, so 24 is the first cap of these rows that leaves the checks enough.
TEST_F(Sweep, BudgetCutsTheSweepShort) {
    const struct {
        std::uint64_t cap;
        bool drawn;
    } cases[] = {{3, false}, {24, true}, {40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        given_ = {given("x", "2 m")};
        Answer a = compute_capability(registry_, "track_height", given_, std::nullopt);
        budget_ = make_sweep_budget(registry_, "track_height", std::nullopt, c.cap, std::nullopt, frozen_clock());
        const auto answer = starting_answer(budget_, given_, KnownAnswer{std::move(a), 2000});
        setting_ = build_figure_context(registry_, "track_height", *answer,
                                        answer_outputs(registry_, "track_height", *answer), given_);
        runner_script().calls.clear();
        SweepRecorder recorder;
        const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 9);
        const std::vector<double> xs = computed("x");
        EXPECT_LE(xs.size(), c.cap);
        ASSERT_EQ(part.has_value(), c.drawn);
        if (!part) continue;
        EXPECT_EQ(part->caption.find("admit no answer"), std::string::npos) << "skipped positions are no gaps";
        ASSERT_EQ(recorder.drawn.size(), 1u);
        const auto& points = recorder.drawn[0].curves.at(0).points;
        for (std::size_t i = 1; i < points.size(); ++i)
            EXPECT_TRUE(checked_inside(xs, points[i - 1].x, points[i].x))
                << "the segment from " << points[i - 1].x << " to " << points[i].x << " is checked";
        documents_.add_body(part->body);
    }
}

// Curves of functions with bends, corners, jumps, poles, vertical tangents, dips and oscillations, swept
// over x from 0.5 to 3.5 with 41 points, held against their closed form: at random places and at the
// user's value the function lies within 2 units of the curve as drawn, inside every break of the pen it
// lies off the plot or within a unit of where the pen lifted, and every drawn segment was checked inside.
// A jump or a pole lifts the pen within a pixel of it, and nowhere else: a steep rise, a vertical
// tangent and a dip to zero on a logarithmic axis are drawn through. An oscillation far finer than the
// grid, or one whose every halving of the grid falls in step with it, is narrowed around the user's
// value to what the checks resolved, or not drawn.
TEST_F(Sweep, CurvesFollowTheirFunction) {
    // Zero at every place 0.5 + k 0.15 / 2^10: the grid of 21 and every halving of it, ten deep.
    static constexpr double kInStep = 0.15 / 1024;
    const struct {
        double (*f)(double);
        double jump;  // where the function jumps or has a pole (0: nowhere)
        bool narrowed;
        bool log_y;   // the values call for a logarithmic axis
        const char* why;
    } cases[] = {
        {[](double x) { return x * x; }, 0, false, false, "a parabola"},
        {[](double x) { return std::fabs(x - 1.7); }, 0, false, false, "a corner off the grid"},
        {[](double x) { return std::sqrt(std::max(x - 1.3, 0.0)); }, 0, false, false, "a vertical tangent at 1.3"},
        {[](double x) { return std::sqrt(std::max(3.05 - x, 0.0)); }, 0, false, false, "a vertical tangent ending the values"},
        {[](double x) { return x < 2.6 ? x : x + 3; }, 2.6, false, false, "a jump"},
        {[](double x) { return std::tanh((x - 2.8) * 2000); }, 0, false, false, "a steep rise, drawn steep"},
        {[](double x) { return std::tanh((x - 2.8) * 1e7); }, 2.8, false, false, "a rise too steep to tell from a jump"},
        {[](double x) { return 1 / (x - 3.2); }, 3.2, false, false, "a pole"},
        {[](double x) { return (x - 1.73) * (x - 1.73); }, 0, false, true, "a dip to zero on a logarithmic axis"},
        {[](double x) { return std::sin(300 * x); }, 0, true, false, "95 periods over the range"},
        {[](double x) { return std::sin(1e5 * x); }, 0, true, false, "far too fast to resolve"},
        {[](double x) { return x + std::sin(2 * std::numbers::pi * (x - 0.5) / kInStep); }, 0, true, false,
         "in step with every halving of the grid: a straight line at the grid and its middles"},
    };
    std::mt19937_64 rng(20240917);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        runner_script().answer = [&](const ProcedureInputs& in) { return solved({{"y", Json::number(c.f(number_input(in, "x")))}}); };
        start({given("x", "2 m")});
        SweepRecorder recorder;
        const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 41);
        const std::vector<double> xs = computed("x");
        if (!part) {
            EXPECT_TRUE(c.narrowed) << "drawn";
            continue;
        }
        documents_.add_body(part->body);
        ASSERT_EQ(recorder.drawn.size(), 1u);
        const DrawnSweep& drawn = recorder.drawn[0];
        EXPECT_EQ(drawn.y.log, c.log_y);
        TruthReport report;
        check_curve_truth(drawn, 0, [&](double x) { return std::optional(c.f(x)); }, rng, report);
        for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
        const auto& points = drawn.curves.at(0).points;
        std::size_t segments = 0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const SeriesPoint &a = points[i - 1], &b = points[i];
            if (!a.present || !b.present) continue;
            ++segments;
            EXPECT_TRUE(checked_inside(xs, a.x, b.x)) << "the segment from " << a.x << " to " << b.x << " is checked";
            const double wide = std::fabs(axis_map(drawn.x, b.x) - axis_map(drawn.x, a.x));
            if (c.jump != 0) {
                EXPECT_FALSE(a.x < c.jump && c.jump < b.x && wide > 1) << "no segment wider than a pixel spans the jump";
            }
        }
        const auto lifts = std::ranges::count_if(points, [](const SeriesPoint& p) { return !p.present; });
        if (c.jump != 0) EXPECT_GE(lifts, 1) << "the pen lifts at the jump";
        else EXPECT_EQ(lifts, 0) << "the pen lifts only at a jump";
        EXPECT_GT(segments, 8u);
        const double first = points.front().x, last = points.back().x;
        EXPECT_LE(first, 2);
        EXPECT_GE(last, 2);
        if (c.narrowed) EXPECT_LT(last - first, 0.5) << "narrowed from 3 to what was resolved";
        else EXPECT_EQ(std::pair(first, last), std::pair(0.5, 3.5)) << "the whole range";
    }
}

// An axis is counted unresolved only when its function proved finer than the sweep can follow, even over
// a few of its swings about the user's value: a function too fine for the whole range is drawn over those
// and recorded narrowed for a later map, while one that leaves the user's answer at every scale is not. A
// sweep the budget stopped (a clock that runs out the time window during the checks, or a count cap)
// proved nothing, and leaves the axis to a map or a sweep with fewer points; nothing it drew is narrowed
// for a later map either.
TEST_F(Sweep, OnlyAFunctionTooFineLeavesTheAxisUnresolved) {
    const struct {
        double (*f)(double);
        long step_us;  // what each computation advances the clock (0: never)
        std::optional<std::uint64_t> cap;
        bool unresolved;
        bool narrowed;
        const char* why;
    } cases[] = {
        {[](double x) { return std::sin(1e5 * x); }, 0, std::nullopt, false, true,
         "far too fast for the range, with the whole allowance: drawn over a few periods"},
        {[](double x) { return x == 2 ? 0 : 2 + std::sin(1e5 * x); }, 0, std::nullopt, true, false,
         "away from the user's answer at every scale"},
        {[](double x) { return std::sin(1e5 * x); }, 9000, std::nullopt, false, false, "the same, the window closing during the checks"},
        {[](double x) { return std::sin(1e5 * x); }, 0, 30, false, false, "the same, the count cap reached during the checks"},
        {[](double x) { return std::sin(300 * x); }, 6000, std::nullopt, false, false, "95 periods, the window closing"},
        {[](double x) { return x * x; }, 9000, std::nullopt, false, false, "a parabola, the window closing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        runner_script().answer = [&](const ProcedureInputs& in) { return solved({{"y", Json::number(c.f(number_input(in, "x")))}}); };
        given_ = {given("x", "2 m")};
        Answer a = compute_capability(registry_, "track_height", given_, std::nullopt);
        ManualClock clock;
        budget_ = make_sweep_budget(registry_, "track_height", std::nullopt, c.cap, std::nullopt, clock.clock());
        const auto answer = starting_answer(budget_, given_, KnownAnswer{std::move(a), 2000});
        setting_ = build_figure_context(registry_, "track_height", *answer,
                                        answer_outputs(registry_, "track_height", *answer), given_);
        runner_script().steps = [&](const ProcedureInputs&) {
            clock.advance(std::chrono::microseconds(c.step_us));
            return std::uint64_t{0};
        };
        const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 41);
        runner_script().steps = {};
        if (part) documents_.add_body(part->body);
        EXPECT_EQ(!budget_.unresolved.empty(), c.unresolved);
        if (c.narrowed) {
            EXPECT_TRUE(part) << "drawn over a few periods";
        }
        EXPECT_EQ(!budget_.narrowed.empty(), c.narrowed);
        for (const SweepBudget::NarrowedRange& r : budget_.narrowed)
            EXPECT_TRUE(r.lo < 2 && 2 < r.hi && r.hi - r.lo <= 12 * 2 * std::numbers::pi / 1e5)
                << "a few periods around the user's value: " << r.lo << " to " << r.hi;
    }
}

// A curve far finer than its range is swept again over a few of its swings about the user's value: from
// a value where the answers begin (no answer below 0), in a unit of the same kind that shows them, or
// around a value inside the range, in the unit typed. Its points are the function's, computed here in
// closed form.
TEST_F(Sweep, ACurveTooFineIsSweptAgainOverAFewSwings) {
    constexpr double kOmega = 2.6752218708e8;  // per metre: a period of 23.5 nm
    const struct {
        const char* x;
        double v;      // the user's value, in the unit drawn
        double scale;  // metres in one unit drawn
        const char* unit;
        const char* why;
    } cases[] = {
        {"0 m", 0, 1e-9, "nm", "from 0 in metres, read in nanometres"},
        {"0 um", 0, 1e-9, "nm", "from 0 in micrometres, read in nanometres"},
        {"2 m", 2, 1, "m", "around a value inside the range, in the unit typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto f = [](double x) { return 0.6 + 0.4 * std::cos(kOmega * x); };
        runner_script().answer = [&](const ProcedureInputs& in) {
            const double x = number_input(in, "x");
            if (x < 0) return refused("not before 0");
            return heights(f(x), x);
        };
        start({given("x", c.x)});
        SweepRecorder recorder;
        const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 41);
        ASSERT_TRUE(part);
        documents_.add_body(part->body);
        ASSERT_EQ(recorder.drawn.size(), 1u);
        const DrawnSweep& sweep = recorder.drawn.front();
        EXPECT_EQ(sweep.axis.unit, c.unit);
        std::string axis_title_end = "(";  // built by appends: g++ 12 warns falsely on "(" + std::string&&
        axis_title_end += c.unit;
        axis_title_end += ")</text>";
        EXPECT_NE(part->body.find(axis_title_end), std::string::npos) << "the x axis names it";
        const double period = 2 * std::numbers::pi / kOmega / c.scale;
        const double first = sweep.curves.front().points.front().x, last = sweep.curves.front().points.back().x;
        EXPECT_GE(last - first, 1.5 * period) << "a few periods";
        EXPECT_LE(last - first, 12 * period) << "a few periods";
        EXPECT_TRUE(first <= c.v && c.v <= last) << first << " to " << last;
        if (c.v == 0) {
            EXPECT_EQ(first, 0) << "from where the answers begin";
        }
        for (const SeriesPoint& p : sweep.curves.front().points) {
            if (!p.present) continue;
            EXPECT_NEAR(p.y, f(p.x * c.scale), 1e-6) << "at " << p.x;
        }
    }
}

// Shading by a text that changes along x is held against its function like a curve: between every two
// neighbouring samples of the drawn bands, at the quarters of the way, the text runs from the one the
// bands show at the first to the one at the second, changing once at most; a text that alternates far
// faster than the samples is narrowed around the user's value or not drawn.
TEST_F(Sweep, ShadingFollowsItsText) {
    const struct {
        double period;  // of the alternation (0: one change, at 2.6)
        bool narrowed;
        const char* why;
    } cases[] = {
        {0, false, "one change between two samples"},
        {0.07, true, "43 alternations over the range"},
        {1e-5, true, "far too fast to resolve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto text = [&](double x) {
            if (c.period == 0) return std::string(x < 2.6 ? "low" : "high");
            return std::string(std::sin(2 * std::numbers::pi * x / c.period + 0.3) > 0 ? "up" : "down");
        };
        runner_script().answer = [&](const ProcedureInputs& in) { return heights(1.0, 0, text(number_input(in, "x"))); };
        start({given("x", "2 m")});
        SweepRecorder recorder;
        const auto part = sweep_plot_figure(budget_, setting_.context, axis("x"), 41);
        if (!part) {
            EXPECT_TRUE(c.narrowed) << "drawn";
            continue;
        }
        documents_.add_body(part->body);
        ASSERT_EQ(recorder.drawn.size(), 1u);
        const std::vector<BandPoint>& bands = recorder.drawn[0].bands;
        ASSERT_GE(bands.size(), 3u);
        for (std::size_t i = 1; i < bands.size(); ++i) {
            ASSERT_TRUE(bands[i - 1].label && bands[i].label);
            const std::string &from = *bands[i - 1].label, &to = *bands[i].label;
            // The bands resolve a change to the span between two samples: over it the text runs from the
            // one to the other, once.
            std::vector<std::string> along{from};
            for (const double t : {0.25, 0.5, 0.75}) along.push_back(text(bands[i - 1].x + t * (bands[i].x - bands[i - 1].x)));
            along.push_back(to);
            std::size_t changes = 0;
            for (std::size_t k = 1; k < along.size(); ++k) {
                EXPECT_TRUE(along[k] == from || along[k] == to) << along[k] << " between " << from << " and " << to;
                changes += along[k] != along[k - 1];
            }
            EXPECT_LE(changes, 1u) << "from x = " << bands[i - 1].x << " to " << bands[i].x;
        }
        const double first = bands.front().x, last = bands.back().x;
        EXPECT_LE(first, 2);
        EXPECT_GE(last, 2);
        if (c.narrowed) EXPECT_LT(last - first, 3) << "narrowed from 3 to what was resolved";
        else EXPECT_EQ(std::pair(first, last), std::pair(0.5, 3.5)) << "the whole range";
    }
}

// The kinds of the axes are those of the range drawn: an axis logarithmic over its wide range, narrowed
// to a few periods of an oscillation around the user's value, is drawn linear, and the curve follows its
// function at the middle of every segment as drawn.
TEST_F(Sweep, NarrowedCurvesChooseTheirAxesAgain) {
    const struct {
        double (*f)(double);
        bool log_x;  // the axis as planned
        const char* why;
    } cases[] = {
        {[](double x) { return 2 + std::sin(300 * x); }, true, "an x axis over two decades, narrowed to far less than one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        runner_script().answer = [&](const ProcedureInputs& in) { return solved({{"y", Json::number(c.f(number_input(in, "x")))}}); };
        start({given("x", "2 m")});
        SweepAxis x = axis("x");
        x.logarithmic = c.log_x;
        SweepRecorder recorder;
        const auto part = sweep_plot_figure(budget_, setting_.context, x, 41);
        ASSERT_TRUE(part);
        documents_.add_body(part->body);
        ASSERT_EQ(recorder.drawn.size(), 1u);
        const DrawnSweep& drawn = recorder.drawn[0];
        EXPECT_FALSE(drawn.y.log) << "the values drawn span less than a decade";
        EXPECT_FALSE(drawn.x.log) << "the range drawn spans less than a decade";
        const auto& points = drawn.curves.at(0).points;
        ASSERT_GE(points.size(), 3u);
        EXPECT_LT(points.back().x - points.front().x, 0.5) << "narrowed";
        auto Y = [&](double v) { return std::clamp(axis_map(drawn.y, v), kPlotTop, kPlotBottom); };
        for (std::size_t i = 1; i < points.size(); ++i) {
            const SeriesPoint &a = points[i - 1], &b = points[i];
            if (!a.present || !b.present) continue;
            const double m = std::midpoint(a.x, b.x);  // the middle on a linear axis
            EXPECT_LE(std::fabs(Y(c.f(m)) - std::clamp((axis_map(drawn.y, a.y) + axis_map(drawn.y, b.y)) / 2, kPlotTop, kPlotBottom)), 2)
                << "at " << m;
        }
    }
}

}  // namespace

}  // namespace figures_sweep_plot_test
