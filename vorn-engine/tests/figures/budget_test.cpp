// The sweep budget: the request's limits, the count and cost limits, the step allowance of each
// computation, the time window, the rate estimate, and the thread's work limit around every metered
// computation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "figure_engine_support.h"
#include "figure_test_support.h"
#include "runtime/error.h"

namespace figures_budget_test {

using namespace vorn;
using namespace vorn::test;
using std::chrono::microseconds;

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

class Budget : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = figure_registry();
        // y = 2x, and a pure count beside it.
        runner_script().answer = [](const ProcedureInputs& in) {
            return solved({{"y", Json::number(2 * number_input(in, "x"))}, {"c", Json::number(3.0)}});
        };
    }
    void TearDown() override {
        set_budget_limit(kMax);
        clear_budget_hit();
    }

    SweepBudget budget(std::optional<std::uint64_t> cap = std::nullopt, std::optional<double> ms = std::nullopt,
                       SweepClock clock = frozen_clock()) {
        return make_sweep_budget(registry_, "track_height", std::nullopt, cap, ms, std::move(clock));
    }
    // A budget that starts from a known SOLVED answer costing `steps`.
    SweepBudget known(std::uint64_t steps, std::optional<std::uint64_t> cap = std::nullopt,
                      std::optional<double> ms = std::nullopt, SweepClock clock = frozen_clock()) {
        SweepBudget b = budget(cap, ms, std::move(clock));
        Answer a = new_answer(kSolved, "");
        EXPECT_TRUE(starting_answer(b, inputs_, KnownAnswer{std::move(a), steps}));
        return b;
    }
    std::size_t calls() const { return runner_script().calls.size(); }

    ModelRegistry registry_;
    std::vector<ComputeInput> inputs_{given("x", "2 m")};
};

TEST_F(Budget, RequestLimits) {
    struct Case {
        const char* request;
        std::optional<std::uint64_t> budget;
        std::uint64_t cap;
        std::optional<double> ms;
        const char* why;
    };
    const Case cases[] = {
        {R"({"budget": 1000})", 1000, 400, std::nullopt, "a larger budget is cut to 400"},
        {R"({"budget": 40})", 40, 40, std::nullopt, "a smaller one is the cap"},
        {R"({"budget": +40})", std::nullopt, 400, std::nullopt, "not JSON: the reader refuses the whole request"},
        {R"({"budget": "40"})", std::nullopt, 400, std::nullopt, "a string is absent"},
        {R"({"budget": 4.5})", std::nullopt, 400, std::nullopt, "a fraction"},
        {R"({"budget": 40.0})", std::nullopt, 400, std::nullopt, "a point"},
        {R"({"budget": -3})", std::nullopt, 400, std::nullopt, "a sign"},
        {R"({"budget": 1e3})", std::nullopt, 400, std::nullopt, "an exponent"},
        {R"({"budget": 0})", 0, 1, std::nullopt, "0 leaves one evaluation"},
        {R"({"budget": 18446744073709551615})", kMax, 400, std::nullopt, "the largest count"},
        {R"({"budget": 18446744073709551616})", std::nullopt, 400, std::nullopt, "beyond 64 bits"},
        {R"({"budget": 9, "budget": 12})", 12, 12, std::nullopt, "the last of repeated members, as the engine reads them"},
        {R"({"ms": 50})", std::nullopt, 400, 50.0, "a duration"},
        {R"({"ms": 0.5})", std::nullopt, 400, 0.5, "below a millisecond"},
        {R"({"ms": 0})", std::nullopt, 400, std::nullopt, "0 is absent"},
        {R"({"ms": -2})", std::nullopt, 400, std::nullopt, "a negative duration"},
        {R"({"ms": "5"})", std::nullopt, 400, std::nullopt, "a string"},
        {R"({"ms": 1e400})", std::nullopt, 400, std::nullopt, "infinite"},
        {R"([1, 2])", std::nullopt, 400, std::nullopt, "no object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto request = parse_json(c.request);
        const FigureLimits limits = request ? read_figure_limits(*request) : FigureLimits{};
        EXPECT_EQ(limits.budget, c.budget) << c.request;
        EXPECT_EQ(limits.ms, c.ms) << c.request;
        EXPECT_EQ(budget(limits.budget, limits.ms).cap, c.cap) << c.request;
    }
}

TEST_F(Budget, CountAndCostLimits) {
    struct Case {
        std::uint64_t steps;
        std::optional<std::uint64_t> cap;
        std::optional<double> ms;
        std::uint64_t base, count_limit, cost_limit;
        const char* why;
    };
    const Case cases[] = {
        {150, std::nullopt, std::nullopt, 2000, 400, 1'200'000, "a cheap answer counts as 2000 steps; L = 1.5 cap bases"},
        {30000, 5, 1000.0, 30000, 400, 13500, "costly with ms: 400 whatever the budget, L = 0.45 base"},
        {2000, 5, 0.5, 2000, 5, 800'000, "450/0.5 = 900 is capped at 400 bases; not costly, so the cap counts"},
        {19999, 5, 1.0, 19999, 5, 19999 * 400, "just below costly"},
        {20000, 5, 1.0, 20000, 400, 8'000'000, "costly from 20000 steps"},
        {2000, 0, std::nullopt, 2000, 1, 3000, "budget 0: cap 1"},
        {2000, std::nullopt, 1e300, 2000, 400, 0, "a huge duration leaves no steps"},
        {kMax / 2 + 1, std::nullopt, std::nullopt, kMax / 2 + 1, 400, kMax / 2, "the product saturates before the halving"},
        {kMax, std::nullopt, 1e-300, kMax, 400, kMax, "a double beyond 64 bits becomes the largest count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SweepBudget b = known(c.steps, c.cap, c.ms);
        EXPECT_EQ(b.base, c.base);
        EXPECT_EQ(b.spent, 0u);
        EXPECT_EQ(sweep_count_limit(b), c.count_limit);
        EXPECT_EQ(sweep_cost_limit(b), c.cost_limit);
    }
    EXPECT_EQ(calls(), 0u) << "a known SOLVED answer is not computed again";
}

// The decision for "budget" 0 with a known answer: the algorithm's cap 1 and L = 1.5 base leave one
// computation.
TEST_F(Budget, BudgetZeroLeavesOneComputation) {
    SweepBudget b = known(2000, 0);
    EXPECT_EQ(remaining_evaluations(b), 1u);
    EXPECT_TRUE(compute_within_budget(b, inputs_));
    EXPECT_EQ(remaining_evaluations(b), 0u);
    EXPECT_FALSE(budget_can_compute(b));
    EXPECT_FALSE(compute_within_budget(b, inputs_));
    EXPECT_EQ(calls(), 1u);
}

TEST_F(Budget, FirstComputationSetsTheBase) {
    runner_script().steps = [](const ProcedureInputs&) { return std::uint64_t{5000}; };
    SweepBudget b = budget();
    const auto answer = starting_answer(b, inputs_, KnownAnswer{new_answer(kInvalidInput, "no"), 10});
    ASSERT_TRUE(answer) << "a known answer that is not SOLVED is computed again";
    EXPECT_EQ(calls(), 1u);
    ASSERT_TRUE(b.base);
    EXPECT_GE(*b.base, 5000u);
    EXPECT_LT(*b.base, 5100u) << "the engine adds only a few steps of its own";
    EXPECT_EQ(b.spent, *b.base);
    EXPECT_EQ(b.count, 1u);
    EXPECT_EQ(b.runs, 0u) << "the first computation is not a limited one";

    runner_script().steps = {};
    SweepBudget cheap = budget();
    ASSERT_TRUE(starting_answer(cheap, inputs_, std::nullopt));
    EXPECT_EQ(cheap.base, 2000u);
}

TEST_F(Budget, RefusedFirstComputationDrawsNothing) {
    runner_script().answer = [](const ProcedureInputs&) { return refused("x is too short"); };
    const auto figures = figures_for_answer(registry_, "track_height", inputs_, std::nullopt, std::nullopt,
                                            std::nullopt, KnownAnswer{new_answer(kInvalidInput, "no"), 10},
                                            frozen_clock());
    EXPECT_TRUE(figures.empty());
    EXPECT_EQ(calls(), 1u);
}

TEST_F(Budget, AnswerWithoutOutputsDrawsNothing) {
    runner_script().answer = [](const ProcedureInputs&) { return solved({}); };
    EXPECT_TRUE(figures_for_answer(registry_, "track_height", inputs_, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, frozen_clock())
                    .empty());
}

// Budget 1 from a known answer of 2000 steps: L = 3000, and each computation may spend up to
// max(1.5 base, L / 8) = 3000 steps, no more than is left of L.
TEST_F(Budget, StepAllowance) {
    struct Case {
        std::uint64_t steps;
        bool answered;
        const char* why;
    };
    const Case cases[] = {
        {2900, true, "within the allowance"},
        {3500, false, "over it: refused although the runner answered SOLVED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        runner_script().steps = [&](const ProcedureInputs&) { return c.steps; };
        SweepBudget b = known(2000, 1);
        const auto answer = compute_within_budget(b, inputs_);
        EXPECT_EQ(answer.has_value(), c.answered);
        EXPECT_EQ(b.hit, !c.answered);
        EXPECT_GE(b.spent, std::min<std::uint64_t>(c.steps, 3001));
        EXPECT_EQ(b.total, b.spent);
        EXPECT_EQ(b.runs, 1u);
        EXPECT_EQ(work_budget().limit, kMax) << "the thread's limit is unlimited again";
        EXPECT_FALSE(budget_hit()) << "and its flag is cleared";
    }
}

TEST_F(Budget, CostLimitStopsComputations) {
    runner_script().steps = [](const ProcedureInputs&) { return std::uint64_t{2500}; };
    SweepBudget b = known(2000, 2);  // L = 6000: two runs of 2500 leave 1000 < one more run
    EXPECT_EQ(remaining_evaluations(b), 2u);
    EXPECT_TRUE(compute_within_budget(b, inputs_));
    EXPECT_EQ(remaining_evaluations(b), 1u) << "(6000 - ~2500) / the average run";
    EXPECT_TRUE(compute_within_budget(b, inputs_));
    EXPECT_EQ(remaining_evaluations(b), 0u);
    EXPECT_FALSE(compute_within_budget(b, inputs_));
    EXPECT_EQ(calls(), 2u);
}

TEST_F(Budget, TimeWindow) {
    ManualClock clock;
    SweepBudget b = known(2000, std::nullopt, std::nullopt, clock.clock());

    clock.advance(microseconds(-1'000'000));
    EXPECT_EQ(sweep_elapsed_micros(b), 0u) << "a clock that reads before the start";
    EXPECT_EQ(remaining_evaluations(b), 400u);
    EXPECT_TRUE(compute_within_budget(b, inputs_)) << "refuses nothing for time";

    clock.advance(microseconds(1'000'000 + 100'000));
    EXPECT_EQ(sweep_elapsed_micros(b), 100'000u);
    EXPECT_EQ(remaining_evaluations(b), 1u) << "one computation in 100 ms: 150 ms leave room for one more";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(compute_within_budget(b, inputs_));
    EXPECT_EQ(remaining_evaluations(b), 6u) << "four in 100 ms: 25 ms each, 150 ms left";

    clock.advance(microseconds(149'999));
    EXPECT_TRUE(budget_can_compute(b)) << "249.999 ms";
    clock.advance(microseconds(1));
    EXPECT_FALSE(budget_can_compute(b)) << "250 ms";
    EXPECT_EQ(remaining_evaluations(b), 0u);
    EXPECT_FALSE(compute_within_budget(b, inputs_));
    EXPECT_EQ(b.count, 4u) << "a refused computation is not started";
}

// The time spent tells the rate only once a quarter of the window has passed: before, what is left is
// sized by count and cost alone, however slowly the first computations went; from then on by the rate.
TEST_F(Budget, TimeSizesWhatIsLeftOnlyAfterAQuarterOfTheWindow) {
    const struct {
        std::int64_t elapsed;  // microseconds after one computation
        std::uint64_t remaining;
        const char* why;
    } cases[] = {
        {0, 399, "no time: the count left after one computation"},
        {1, 399, "a microsecond"},
        {30'000, 399, "30 ms for one computation: a slow start, not the rate"},
        {62'499, 399, "just before a quarter of the window"},
        {62'500, 3, "a quarter of the window: 187.5 ms left at 62.5 ms a computation"},
        {62'501, 2, "and past it"},
        {125'000, 1, "half the window: one more"},
        {249'999, 0, "the last microsecond holds no computation of this rate"},
    };
    for (const auto& c : cases) {
        ManualClock clock;
        SweepBudget b = known(2000, std::nullopt, std::nullopt, clock.clock());
        ASSERT_TRUE(compute_within_budget(b, inputs_));
        clock.advance(microseconds(c.elapsed));
        EXPECT_EQ(remaining_evaluations(b), c.remaining) << c.why;
        EXPECT_TRUE(budget_can_compute(b)) << c.why << ": only the window's end stops a computation";
    }
}

TEST_F(Budget, WorkLimitRestoredWhenTheEngineThrows) {
    runner_script().steps = [](const ProcedureInputs&) { return std::uint64_t{100}; };
    runner_script().answer = [](const ProcedureInputs&) -> ProcedureOutcome {
        throw InternalFault("a broken invariant");
    };
    SweepBudget b = known(2000, 1);
    EXPECT_THROW(compute_within_budget(b, inputs_), InternalFault);
    EXPECT_EQ(work_budget().limit, kMax);
    EXPECT_FALSE(budget_hit());
}

// Without a usable known answer the first computation is the only one "budget" 0 allows; every
// sweep then draws nothing and only the computed values are shown.
TEST_F(Budget, BudgetZeroEndToEnd) {
    struct Case {
        bool known;
        std::size_t calls;
        const char* why;
    };
    const Case cases[] = {
        {false, 1, "the first computation uses the only evaluation"},
        {true, 1, "with the known answer one sweep point is computed, too few for a sweep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        runner_script().calls.clear();
        std::optional<KnownAnswer> known_answer;
        if (c.known) {
            Answer a = compute_capability(registry_, "track_height", inputs_, std::nullopt);
            ASSERT_EQ(a.outcome, kSolved);
            known_answer = KnownAnswer{std::move(a), 2000};
            runner_script().calls.clear();
        }
        const auto figures = figures_for_answer(registry_, "track_height", inputs_, std::nullopt, 0, std::nullopt,
                                                std::move(known_answer), frozen_clock());
        EXPECT_EQ(calls(), c.calls);
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_EQ(figures[0].title, "The computed height of the track");
    }
}

// However the budget is set and whatever the computations cost, the runner is never asked more often
// than the cap allows.
TEST_F(Budget, CallsNeverExceedTheCap) {
    std::mt19937 rng(41);
    runner_script().answer = [](const ProcedureInputs& in) {
        const double x = number_input(in, "x");
        if (x > 3) return refused("x is beyond the track");
        return solved({{"y", Json::number(x * x)}, {"y2", Json::number(x * x + 1)}});
    };
    const std::optional<std::uint64_t> caps[] = {std::nullopt, 0, 1, 2, 3, 5, 9, 10, 11, 25, 60, 400, 1000};
    DocumentBatch documents;
    for (int round = 0; round < 2; ++round) {
        for (const auto& cap : caps) {
            const std::uint64_t cost = std::uniform_int_distribution<std::uint64_t>(0, 6000)(rng);
            runner_script().steps = [&, cost](const ProcedureInputs& in) {
                return number_input(in, "x") < 1 ? cost * 3 : cost;
            };
            const std::vector<ComputeInput> in{given("x", "2 m"), given("k", "12")};
            std::optional<KnownAnswer> k;
            if (round == 1) k = KnownAnswer{compute_capability(registry_, "track_height", in, std::nullopt), cost};
            runner_script().calls.clear();
            const auto figures = figures_for_answer(registry_, "track_height", in, std::nullopt, cap, std::nullopt,
                                                    std::move(k), frozen_clock());
            const std::uint64_t allowed = !cap ? 400 : *cap == 0 ? 1 : std::min<std::uint64_t>(*cap, 400);
            EXPECT_LE(calls(), allowed) << "cap " << (cap ? std::to_string(*cap) : "none") << ", cost " << cost;
            EXPECT_LE(figures.size(), 4u);
            for (const Figure& f : figures) documents.add(f.svg);
        }
    }
}

// Narrow peaks over a floor five decades below them, as resonances stand: a request that names its budget
// gets no computation beyond it for following the rises toward their tops.
TEST_F(Budget, TopsFollowedWithinARequestsBudget) {
    runner_script().answer = [](const ProcedureInputs& in) {
        const double s = std::sin(7 * number_input(in, "x"));
        return solved({{"y", Json::number(1 / (1 + 1e5 * s * s))}});
    };
    const std::vector<ComputeInput> in{given("x", "2 m")};
    for (const std::uint64_t cap : {100u, 10u}) {
        SCOPED_TRACE(cap);
        Answer a = compute_capability(registry_, "track_height", in, std::nullopt);
        ASSERT_EQ(a.outcome, kSolved);
        runner_script().calls.clear();
        SweepRecorder recorder;
        const auto figures = figures_for_answer(registry_, "track_height", in, std::nullopt, cap, std::nullopt,
                                                KnownAnswer{std::move(a), 2000}, frozen_clock());
        EXPECT_LE(calls(), cap);
        // The peaks stand where the sweep can follow them: a curve is drawn but with a budget of 10.
        EXPECT_EQ(recorder.drawn.size(), cap == 10u ? 0u : 1u);
    }
}

TEST_F(Budget, AnswerOutputs) {
    Answer a = compute_capability(registry_, "track_height", inputs_, std::nullopt);
    a.values.push_back({"extra", Json::string("not declared"), ""});
    const auto outputs = answer_outputs(registry_, "track_height", a);
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_EQ(outputs[0].name, "y");
    EXPECT_EQ(outputs[0].unit, "m");
    EXPECT_EQ(outputs[0].meaning, "height of the track");
    EXPECT_EQ(outputs[0].value, Json::number(4.0));
    EXPECT_EQ(outputs[1].unit, "1");
    EXPECT_EQ(outputs[1].meaning, "number of bends");
    EXPECT_EQ(outputs[2].meaning, "") << "an output the capability does not declare";
}

TEST_F(Budget, AnswerOutputsOfARelation) {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/formula_package.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto formulas = load_model_package(text);
    ASSERT_TRUE(formulas) << formulas.error();
    Answer a = new_answer(kSolved, "");
    a.value = 0.25;
    a.solved_for = "r";
    a.unit = "1";
    const auto outputs = answer_outputs(*formulas, "growth_rate", a);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].name, "r");
    EXPECT_EQ(outputs[0].unit, "1");
    EXPECT_EQ(outputs[0].meaning, "growth rate");
    EXPECT_EQ(outputs[0].value.number_as_double(), 0.25);

    EXPECT_EQ(answer_outputs(*formulas, "no_such_key", a)[0].meaning, "");
    a.value.reset();
    EXPECT_TRUE(answer_outputs(*formulas, "growth_rate", a).empty()) << "no numeric value, no output";
}

TEST(FigureList, MembersInOrder) {
    EXPECT_EQ(write_figure_list({}), "[]");
    const std::vector<Figure> figures{{"a-live-1", "T \"as\" E", "<svg/>", "one"}, {"a-live-2", "t2", "", "c2"}};
    EXPECT_EQ(write_figure_list(figures),
              R"([{"slug":"a-live-1","title":"T \"as\" E","svg":"<svg/>","caption":"one"},)"
              R"({"slug":"a-live-2","title":"t2","svg":"","caption":"c2"}])");
}

}  // namespace

}  // namespace figures_budget_test
