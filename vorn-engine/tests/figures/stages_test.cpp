// The order of the figure stages through the whole entry, on scripted capabilities: where further
// sweeps start, which shape figures an answer gets, what the time window ends, and when the generic
// figures stand in.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <chrono>

#include <cmath>

#include "stage_figure_support.h"

namespace figures_stages_test {

using namespace vorn;
using namespace vorn::test;

namespace {

std::vector<std::string> titles_of(const std::vector<Figure>& figures) {
    std::vector<std::string> out;
    for (const Figure& f : figures) out.push_back(f.title);
    return out;
}

// The figures of a known answer of these inputs, on a clock that never moves unless one is given.
std::vector<Figure> figures_of(const ModelRegistry& registry, std::string_view key, const std::vector<ComputeInput>& in,
                               SweepClock clock = frozen_clock()) {
    Answer known = compute_capability(registry, key, in, std::nullopt);
    EXPECT_EQ(known.outcome, kSolved) << known.message;
    runner_script().calls.clear();
    auto figures = figures_for_answer(registry, key, in, std::nullopt, std::nullopt, std::nullopt,
                                      KnownAnswer{std::move(known), 2000}, std::move(clock));
    DocumentBatch documents;
    for (const Figure& f : figures) documents.add(f.svg);
    return figures;
}

TEST(FigureStages, AFirstSweepThatDrawsNothingIsTriedAgain) {
    const ModelRegistry registry = figure_registry();
    // Level at the 41 values of the first sweep (0.5 to 3.5 by 0.075), higher between them: the probes
    // at 1.2 and 2.8 see the change, the first sweep a flat line (its grid of 21 is level, so it takes
    // all 41 values), the grid of the next a curve.
    runner_script().answer = [](const ProcedureInputs& in) {
        const double steps = (number_input(in, "x") - 0.5) / 0.075;
        const bool on_first = std::fabs(steps - std::round(steps)) < 1e-6;
        return solved({{"y", Json::number(on_first ? 1.0 : 2.0)}});
    };
    const auto figures = figures_of(registry, "track_height", {given("x", "2 m")});
    ASSERT_EQ(titles_of(figures), (std::vector<std::string>{"Height of the track as distance along the track varies"}));
    std::vector<double> xs;
    for (const auto& in : runner_script().calls) xs.push_back(number_input(in, "x"));
    ASSERT_GT(xs.size(), 2u + 40u + 14u);
    EXPECT_EQ(std::vector<double>(xs.begin(), xs.begin() + 2), (std::vector<double>{1.2, 2.8})) << "two probes";
    for (std::size_t i = 2; i < 42; ++i) {
        const double steps = (xs[i] - 0.5) / 0.075;
        EXPECT_NEAR(steps, std::round(steps), 1e-6) << "the first sweep finds the curve level on its 41 values";
    }
    for (int k = 0; k <= 14; ++k) {
        if (k == 7) continue;  // the user's value
        EXPECT_NE(std::find(xs.begin() + 42, xs.end(), (k * 3.0) / 14 + 0.5), xs.end())
            << "the same axis again, on the grid of 15 of its 29 points: " << k;
    }
}

// A first sweep that finds its curve finer than its evaluations can follow over its range is drawn over a
// few of its periods around the user's value instead, and the same axis is not swept again with fewer
// points.
TEST(FigureStages, ACurveTooFineToFollowIsNarrowedNotSweptAgain) {
    const ModelRegistry registry = figure_registry();
    runner_script().answer = [](const ProcedureInputs& in) {
        return solved({{"y", Json::number(std::sin(1e5 * number_input(in, "x")))}});
    };
    SweepRecorder recorder;
    const auto figures = figures_of(registry, "track_height", {given("x", "2 m")});
    EXPECT_EQ(std::ranges::count_if(figures, [](const Figure& f) { return f.title.ends_with(" varies"); }), 1);
    ASSERT_EQ(recorder.drawn.size(), 1u);
    const double period = 2 * std::numbers::pi / 1e5;
    const DrawnSweep& sweep = recorder.drawn.front();
    EXPECT_LE(sweep.x.hi - sweep.x.lo, 12 * period) << "a few periods";
    EXPECT_TRUE(sweep.x.lo < 2 && 2 < sweep.x.hi) << "around the user's value";
    std::vector<double> xs;
    for (const auto& in : runner_script().calls) xs.push_back(number_input(in, "x"));
    EXPECT_NE(std::find(xs.begin(), xs.end(), 0.5 + (1 * 3.0) / 20), xs.end()) << "the grid of 21 of the first sweep";
    for (const int k : {1, 3, 5, 9, 11, 13})
        EXPECT_EQ(std::find(xs.begin(), xs.end(), (k * 3.0) / 14 + 0.5), xs.end()) << "no grid of 15 for a second: " << k;
}

// A busy spell over the probes and the first sweep's grid makes every computation seem slow: the first
// sweep gets far fewer evaluations than its curve of 19 periods needs and draws nothing. It proved nothing
// of its function, so the same axis is swept again with fewer points, as after any first sweep that
// draws nothing; a curve the checks found finer than they can follow is not (the test above).
TEST(FigureStages, ASweepTheTimeStoppedIsTriedAgain) {
    const ModelRegistry registry = figure_registry();
    runner_script().answer = [](const ProcedureInputs& in) {
        return solved({{"y", Json::number(std::sin(40 * number_input(in, "x")))}});
    };
    const struct {
        std::size_t busy;  // computations of 6 ms at the start; the rest take 20 us
        bool again;
        const char* why;
    } cases[] = {
        {0, false, "no busy spell: the first sweep narrows to what it follows"},
        {26, true, "the first sweep stopped for lack of time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ManualClock clock;
        std::size_t computed = 0;
        runner_script().steps = [&](const ProcedureInputs&) {
            clock.advance(std::chrono::microseconds(computed++ < c.busy ? 6000 : 20));
            return std::uint64_t{0};
        };
        const auto figures = figures_of(registry, "track_height", {given("x", "2 m")}, clock.clock());
        runner_script().steps = {};
        std::vector<double> xs;
        for (const auto& in : runner_script().calls) xs.push_back(number_input(in, "x"));
        // The second sweep's grid of 9 over 0.5 .. 3.5 (by 0.375) holds values off the first one's (by 0.15).
        const bool retried = std::ranges::count(xs, 0.875) + std::ranges::count(xs, 3.125) == 2;
        EXPECT_EQ(retried, c.again) << ::testing::PrintToString(titles_of(figures));
    }
}

TEST(FigureStages, NetworkAndPlaneTakeTheShapeGroup) {
    const ModelRegistry registry = figure_registry(kShapePackage);
    // The network of an output named like edges; the rows of P as points.
    runner_script().answer = [](const ProcedureInputs&) {
        return solved({{"value", Json::number(1.0)},
                       {"M", Json::object({{"a", Json::number(1.0)}, {"b", Json::number(2.0)}})},
                       {"distance", Json::string("bcd")},
                       {"edges", *parse_json("[[0, 1], [1, 2]]")}});
    };
    const auto figures = figures_of(registry, "shape_lab", {given("P", "0 0; 1 0; 2 1"), given("s1", "abc")});
    EXPECT_EQ(titles_of(figures),
              (std::vector<std::string>{"The computed edges as a graph", "The points of P in the plane"}));

    // Without the points the same answer gets the network, then the bars of M; without the network
    // either, the bars and the letter shift.
    EXPECT_EQ(titles_of(figures_of(registry, "shape_lab", {given("s1", "abc")})),
              (std::vector<std::string>{"The computed edges as a graph", "The computed transfer matrix"}));
    runner_script().answer = [](const ProcedureInputs&) {
        return solved({{"value", Json::number(1.0)},
                       {"M", Json::object({{"a", Json::number(1.0)}, {"b", Json::number(2.0)}})},
                       {"distance", Json::string("bcd")}});
    };
    EXPECT_EQ(titles_of(figures_of(registry, "shape_lab", {given("s1", "abc")})),
              (std::vector<std::string>{"The computed transfer matrix", "How far each letter of s1 moves"}));
}

TEST(FigureStages, PastTheTimeWindowBeforeTheFirstSweep) {
    const ModelRegistry registry = figure_registry();
    ManualClock clock;
    runner_script().answer = [clock](const ProcedureInputs& in) mutable {
        clock.advance(std::chrono::milliseconds(300));
        const double x = number_input(in, "x");
        return solved({{"y", Json::number(x * x)}, {"levels", *parse_json("[1.5, 2.5, 4.5]")}});
    };
    Answer known = compute_capability(registry, "track_height", std::vector<ComputeInput>{given("x", "2 m")}, std::nullopt);
    ASSERT_EQ(known.outcome, kSolved);
    runner_script().calls.clear();
    const std::vector<ComputeInput> in{given("x", "2 m")};
    const auto figures = figures_for_answer(registry, "track_height", in, std::nullopt, std::nullopt, std::nullopt,
                                            KnownAnswer{std::move(known), 2000}, clock.clock());
    EXPECT_EQ(runner_script().calls.size(), 1u) << "the one probe that passes the window; nothing after it";
    EXPECT_EQ(titles_of(figures), (std::vector<std::string>{"The computed energy levels"}))
        << "the planned axis is dropped, the entries chart still drawn";
}

class StageOrder : public StageFigureTest {};

TEST_F(StageOrder, ThreeFiguresBeforeTheFurtherSweeps) {
    // The first sweep, the choice and the entries chart; the second axis would be swept next.
    auto script = [](bool with_levels) {
        runner_script().answer = [with_levels](const ProcedureInputs& in) {
            const double e = number_input(in, "E"), v = number_input(in, "V");
            const double m = text_input(in, "mode") == "fast" ? 2 : 1;
            std::vector<std::pair<std::string, Json>> out{{"value", Json::number(m * e * e + v)}};
            if (with_levels) out.push_back({"levels", *parse_json("[1, 2, 3]")});
            return solved(std::move(out));
        };
    };
    const std::vector<ComputeInput> in{given("mode", "fast"), given("E", "4"), given("V", "3")};
    script(true);
    const auto three = titles_of(figures_of(registry_, "stage_lab", in));
    ASSERT_EQ(three.size(), 3u) << ::testing::PrintToString(three);
    EXPECT_EQ(three[0], "Value of the lab as kinetic energy varies");
    EXPECT_EQ(three[1], "Value of the lab for each choice of running mode");
    EXPECT_EQ(three[2], "The computed energy levels");

    script(false);
    const auto swept = titles_of(figures_of(registry_, "stage_lab", in));
    EXPECT_EQ(swept, (std::vector<std::string>{"Value of the lab as kinetic energy varies",
                                               "Value of the lab for each choice of running mode",
                                               "Value of the lab as height of the step varies"}))
        << "with two figures after the grid stage the second axis is swept";
}

TEST_F(StageOrder, TheGridComesBeforeTheFurtherSweeps) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double e = number_input(in, "E"), v = number_input(in, "V");
        return solved({{"value", Json::number(e * e + v)}, {"regime", Json::string(e > v ? "above" : "below")}});
    };
    const auto titles = titles_of(figures_of(registry_, "stage_lab", {given("E", "4"), given("V", "3")}));
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[1], "Kind of regime over E and V") << ::testing::PrintToString(titles);
}

TEST_F(StageOrder, FallBacksStopAtTheFirstThatDraws) {
    const struct {
        std::vector<std::pair<std::string, Json>> outputs;
        std::vector<std::string> titles;
        const char* why;
    } cases[] = {
        {{{"value", Json::number(1.0)}, {"parts", Json::object({{"a", Json::number(1.0)}})}},
         {"The computed named parts"},
         "the bars of one named number; the value alone is not drawn beside them"},
        {{{"value", Json::number(1.0)}}, {"The computed value of the lab"}, "the value alone"},
        {{{"value", Json::number(1.0)}, {"regime", Json::string("calm")}}, {"The computed value of the lab"},
         "a text output is not drawn"},
    };
    for (const auto& c : cases) {
        runner_script().answer = [outputs = c.outputs](const ProcedureInputs&) { return solved(outputs); };
        EXPECT_EQ(titles_of(figures_of(registry_, "stage_lab", {given("flag", "true"), given("word1", "abc")})), c.titles)
            << c.why;
    }
}

TEST_F(StageOrder, StagesThatCannotDrawLeaveTheRestToRun) {
    std::vector<Json> many;
    for (int k = 0; k < 401; ++k) many.push_back(Json::number(0.5 + k));
    runner_script().answer = [levels = Json::array(std::move(many))](const ProcedureInputs&) {
        return solved({{"value", Json::number(1.0)}, {"levels", levels}});
    };
    const auto titles =
        titles_of(figures_of(registry_, "stage_lab", {given("many", "c3"), given("word1", "ab1cd"), given("one", "only")}));
    EXPECT_EQ(titles, (std::vector<std::string>{"The computed value of the lab"}))
        << "13 choices, one choice, a word with a digit and a list of 401 numbers draw nothing";
}

}  // namespace

}  // namespace figures_stages_test
