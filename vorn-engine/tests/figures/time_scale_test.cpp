// A time typed as 0 takes its range from where the answer moves: over the swings of an oscillation or the
// length of a decay, in a unit that shows it, whatever unit the 0 was typed in; and an answer with no
// time of its own (one that grows without bound, one that never moves, one whose time lies beyond the
// scan) leaves the axis as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/units.h"
#include "figure_engine_support.h"

namespace figures_time_scale_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// A signal over a time from 0 (t), over a time of either sign (s), and over a length (d).
constexpr const char* kClockPackage = R"pkg({
  "kinds": {
    "time": {"unit": "s", "dim": ["0", "0", "1"]},
    "length": {"unit": "m", "dim": ["0", "1"]},
    "count": {"unit": "1", "dim": []}
  },
  "relations": [],
  "procedures": [
    {"key": "clock_signal", "name": "Clock signal", "method": "y = f(t)", "primary": "y", "native": true,
     "inputs": [
       {"symbol": "t", "kind": "time", "meaning": "time since the start", "type": "number", "min": 0},
       {"symbol": "s", "kind": "time", "meaning": "time from the middle", "type": "number", "required": false},
       {"symbol": "d", "kind": "length", "meaning": "distance", "type": "number", "required": false}
     ],
     "outputs": [{"symbol": "y", "kind": "count", "meaning": "signal"}]}
  ]
})pkg";

using Signal = std::function<double(double seconds)>;

class TimeScale : public ::testing::Test {
protected:
    void SetUp() override { registry_ = figure_registry(kClockPackage); }

    // The time-scaled axis of the given input of the given inputs, the signal a function of it.
    std::optional<SweepAxis> scaled(const std::vector<ComputeInput>& in, const std::string& input, Signal f,
                                    std::optional<std::uint64_t> cap = std::nullopt) {
        given_ = in;
        runner_script().answer = [f, input](const ProcedureInputs& p) {
            return solved({{"y", Json::number(f(number_input(p, input)))}});
        };
        Answer a = compute_capability(registry_, "clock_signal", given_, std::nullopt);
        EXPECT_EQ(a.outcome, kSolved) << a.message;
        budget_ = make_sweep_budget(registry_, "clock_signal", std::nullopt, cap, std::nullopt, frozen_clock());
        const auto answer = starting_answer(budget_, given_, KnownAnswer{std::move(a), 2000});
        setting_ = build_figure_context(registry_, "clock_signal", *answer,
                                        answer_outputs(registry_, "clock_signal", *answer), given_);
        for (const SweepAxis& axis : find_sweep_axes(setting_.context, given_))
            if (axis.input_name == input) return time_scale_axis(budget_, setting_.context, axis);
        ADD_FAILURE() << "no axis of " << input;
        return std::nullopt;
    }

    ModelRegistry registry_;
    std::vector<ComputeInput> given_;
    FigureSetting setting_;
    SweepBudget budget_;
};

// Seconds in one of the unit.
double seconds_in(const std::string& unit) {
    const auto u = parse_unit(unit);
    EXPECT_TRUE(u.has_value()) << unit;
    return u ? u->scale : NAN;
}

// cos^2(pi t / T), period T: at rest at 0, swinging from 1 to 0 and back.
Signal swing(double period) {
    return [period](double t) { return std::pow(std::cos(std::numbers::pi * t / period), 2); };
}

// The units a time is read in, largest first.
constexpr const char* kReadTimeUnits[] = {"yr", "day", "h", "min", "s", "ms", "us", "ns", "ps", "fs"};

// A time axis is drawn in the unit typed where its reach reads from 1 to below 1000 in it, and else in the
// largest of the units a time is read in that its reach comes to once (the smallest where it reaches
// none); never in a multiple of the second such as ks.
void expect_time_unit_reads(std::string_view typed_text, const SweepAxis& axis) {
    const auto number = parse_number_text(typed_text);
    ASSERT_TRUE(number.has_value());
    const std::string typed = number->unit.empty() ? "s" : number->unit;
    ASSERT_TRUE(axis.range.has_value());
    const double reach = std::max(std::fabs(axis.range->first), std::fabs(axis.range->second)) * seconds_in(axis.unit);
    const double in_typed = reach / seconds_in(typed);
    if (in_typed >= 1 && in_typed < 1000) {
        EXPECT_EQ(axis.unit, typed) << "the typed unit reads " << in_typed;
        return;
    }
    const auto read = std::ranges::find(kReadTimeUnits, axis.unit);
    ASSERT_NE(read, std::end(kReadTimeUnits)) << "the unit \"" << axis.unit << "\"";
    if (read + 1 != std::end(kReadTimeUnits)) {
        EXPECT_GE(reach, seconds_in(axis.unit)) << axis.unit;
    }
    if (read != std::begin(kReadTimeUnits)) {
        EXPECT_LT(reach, seconds_in(*(read - 1))) << axis.unit;
    }
}

// The unit a range of a reach in the typed unit is drawn in, and how many typed units one of it is: a
// time in the typed unit where it reads from 1 to 1000, else in the largest of yr, day, h, min, s, ms,
// us, ns, ps and fs it comes to; another quantity with a prefix of its base unit.
TEST(UnitReading, ATimeReadsInTheUnitTypedOrTheNearestOneTimesAreWrittenIn) {
    const struct {
        const char* typed;
        double reach;
        const char* unit;  // "" for the typed unit
        double factor;
    } rows[] = {
        {"s", 72800, "h", 3600},          {"s", 1.2e13, "yr", 31557600},  {"s", 0.0230225, "ms", 1e-3},
        {"s", 5e-16, "fs", 1e-15},        {"s", 999, "", 1},              {"s", 1, "", 1},
        {"s", 1000, "min", 60},           {"ms", 8.64e7, "day", 86400e3}, {"yr", 14279.6, "", 1},
        {"yr", 0.5, "day", 86400 / 31557600.0}, {"us", 1e15, "yr", 31557600e6}, {"min", 300, "", 1},
        {"min", 0.5, "s", 1.0 / 60},      {"h", 1e-3, "s", 1.0 / 3600},   {"hr", 5000, "day", 24},
        {"h", 24, "", 1},                 {"day", 4000, "yr", 365.25},    {"ns", 2e-4, "fs", 1e-6},
        {"eV", 5000, "keV", 1000},        {"nm", 0.02, "pm", 1e-3},       {"eV", 5, "", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + " over " + std::to_string(r.reach));
        const auto choice = unit_reading(r.typed, r.reach);
        if (*r.unit == '\0') {
            EXPECT_FALSE(choice.has_value()) << choice->unit;
            continue;
        }
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->unit, r.unit);
        EXPECT_NEAR(choice->factor, r.factor, 1e-12 * r.factor);
    }
    EXPECT_FALSE(unit_reading("s", NAN).has_value()) << "no reach, no unit";
}

// The unit a plot shows a time of a reach in: as unit_reading reads it, and beyond a thousand years in
// thousands, millions or billions of them, names the plot alone writes; nothing for another quantity, for
// no reach, or where the unit serves.
TEST(UnitReading, APlotShowsATimeBeyondAThousandYearsInThousandsMillionsOrBillionsOfThem) {
    constexpr double kYear = 31557600;
    const struct {
        const char* unit;
        double reach;
        const char* shown;  // "" for none
        double factor;
        bool reads = true;  // below a thousand in the unit shown: beyond a thousand billion years no unit is
    } rows[] = {
        {"s", 7200, "h", 3600},        {"s", 2.5e11, "kyr", 1e3 * kYear},  {"s", 1.42e17, "Gyr", 1e9 * kYear},
        {"yr", 5730, "kyr", 1e3},      {"yr", 4.468e9, "Gyr", 1e9},        {"yr", 2.1e6, "Myr", 1e6},
        {"yr", 999, "", 1},            {"yr", 2e13, "Gyr", 1e9, false},       {"day", 4e6, "kyr", 1e3 * 365.25},
        {"us", 1e15, "yr", kYear * 1e6}, {"s", 5, "", 1},                  {"s", 0.02, "ms", 1e-3},
        {"eV", 5000, "", 1},           {"s", 0, "", 1},                    {"yr", NAN, "", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.unit) + " over " + std::to_string(r.reach));
        const auto shown = time_shown(r.unit, r.reach);
        if (*r.shown == '\0') {
            EXPECT_FALSE(shown.has_value()) << shown->unit;
            continue;
        }
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->unit, r.shown);
        EXPECT_NEAR(shown->factor, r.factor, 1e-12 * r.factor);
        const double read = r.reach / shown->factor;
        EXPECT_GE(read, 1);
        EXPECT_EQ(read < 1000, r.reads) << read;
    }
}

TEST_F(TimeScale, TheRangeSpansTheMotionInAUnitThatShowsIt) {
    const struct {
        const char* typed;
        Signal f;
        double least, most;  // the span it must cover, in seconds
        const char* why;
        bool shown = true;  // a unit of seconds with a prefix reads it from 1 to 1000
    } rows[] = {
        {"0 ns", swing(35.7e-6), 35.7e-6, 5 * 35.7e-6, "a precession of 35.7 us typed in nanoseconds"},
        {"0 s", swing(35.7e-6), 35.7e-6, 5 * 35.7e-6, "the same typed in seconds"},
        {"0 h", swing(35.7e-6), 35.7e-6, 5 * 35.7e-6, "in a unit that takes no prefix"},
        {"0", swing(35.7e-6), 35.7e-6, 5 * 35.7e-6, "typed without a unit"},
        {"0 fs", swing(1.0 / 28e9), 1.0 / 28e9, 5.0 / 28e9, "a frequency of a round number of hertz"},
        {"0 ms", swing(1.0 / 28.025e9), 1.0 / 28.025e9, 5.0 / 28.025e9, "28.025 GHz, in phase at every round time"},
        {"0 ps", swing(3e3), 3e3, 5 * 3e3, "a swing of hours typed in picoseconds"},
        {"0 us", [](double t) { return std::exp(-t / 3e-3); }, 3e-3, 10 * 3e-3, "a decay of 3 ms"},
        {"0 s", [](double t) { return 1 - std::exp(-t / 2e-9); }, 2e-9, 10 * 2e-9, "a rise of 2 ns"},
        {"0 s", swing(1e-28), 1e-28, 5e-28, "a swing near the short end of the scan, below every prefix", false},
        {"0 s", swing(1e15), 1e15, 5e15, "a swing of thirty million years, beyond every prefix", false},
        {"0 yr", [](double t) { return std::exp(-t / 2.61e11); }, 2.61e11, 10 * 2.61e11, "a decay of 8,270 years", false},
        {"0 us", [](double t) { return std::exp(-t / 2.4e8); }, 2.4e8, 10 * 2.4e8, "a decay of 7.6 years typed in us"},
        {"0 s", [](double t) { return std::exp(-t / 41500.0); }, 41500, 10 * 41500.0, "a decay of 11.5 hours"},
        {"0 min", [](double t) { return std::exp(-t / 3e5); }, 3e5, 10 * 3e5, "a decay of 3.5 days"},
        // 1.372 ms, where the scan's places lie, is a tenth of the period, and so is every place a thousand
        // times later: the scan meets the motion there as it does at its start.
        {"0 s", swing(0.013724176599070001), 0.013724176599070001, 5 * 0.013724176599070001,
         "a period whose tenth is a place of the scan"},
        {"0 ns", swing(0.013724176599070001), 0.013724176599070001, 5 * 0.013724176599070001, "the same typed in ns"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.why) + ", typed \"" + r.typed + "\"");
        const auto axis = scaled({given("t", r.typed)}, "t", r.f);
        ASSERT_TRUE(axis.has_value());
        ASSERT_TRUE(axis->range.has_value());
        EXPECT_TRUE(axis->own_scale);
        const auto [lo, hi] = *axis->range;
        EXPECT_EQ(lo, 0) << "a time from 0 answers on one side";
        if (r.shown) {
            EXPECT_GE(hi, 1) << axis->unit;
            EXPECT_LT(hi, 1000) << axis->unit;
        }
        EXPECT_EQ(axis->unit, axis->typed_unit) << "the samples are written in the unit shown";
        expect_time_unit_reads(r.typed, *axis);
        const double span = (hi - lo) * seconds_in(axis->unit);
        EXPECT_GE(span, r.least);
        EXPECT_LE(span, r.most);
        // The samples written back read as the times they stand for.
        const std::vector<ComputeInput> at_end = axis_value_inputs(given_, *axis, hi);
        const auto written = parse_number_text(*figures::input_value_text(at_end.front().value));
        ASSERT_TRUE(written.has_value());
        EXPECT_NEAR(written->value * seconds_in(written->unit), span, 1e-9 * span);
    }
}

TEST_F(TimeScale, AnAnswerWithoutATimeOfItsOwnLeavesTheAxis) {
    const struct {
        std::vector<ComputeInput> in;
        const char* input;
        Signal f;
        std::optional<std::uint64_t> cap;
        const char* why;
    } rows[] = {
        {{given("t", "0 s")}, "t", [](double t) { return t; }, {}, "a ramp grows without bound"},
        {{given("t", "0 s")}, "t", [](double t) { return std::sqrt(t); }, {}, "so does a root"},
        {{given("t", "0 s")}, "t", [](double) { return 0.5; }, {}, "a constant never moves"},
        {{given("t", "0 s")}, "t", swing(1e-40), {}, "a swing below the scan moves at its first place"},
        {{given("t", "0 s")}, "t", swing(1e40), {}, "one far beyond it moves nowhere the scan looks"},
        {{given("t", "0 s")}, "t", swing(1e-6), 50, "too few evaluations left for the search"},
        {{given("t", "2 us")}, "t", swing(1e-6), {}, "a time not typed as 0 has its own size"},
        {{given("t", "1 s"), given("d", "0 m")}, "d", [](double d) { return std::pow(std::cos(d), 2); }, {},
         "a length from 0 keeps its range"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_FALSE(scaled(r.in, r.input, r.f, r.cap).has_value());
    }
}

TEST_F(TimeScale, ATimeOfEitherSignIsCentredOnZero) {
    // A line of width 4 us about 0, answering on both sides.
    const auto axis = scaled({given("t", "1 s"), given("s", "0 ms")}, "s",
                             [](double s) { return 1 / (1 + std::pow(s / 4e-6, 2)); });
    ASSERT_TRUE(axis && axis->range);
    EXPECT_EQ(axis->range->first, -axis->range->second);
    EXPECT_GE(axis->range->second * seconds_in(axis->unit), 4e-6);
    EXPECT_EQ(axis->unit, "us");
}

}  // namespace

}  // namespace figures_time_scale_test
