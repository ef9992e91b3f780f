// Sweep ranges and sample points: the range around the user's value, the samples in it, their order,
// the inputs written for one sample, and the names of an axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "figure_engine_support.h"

namespace figures_samples_test {

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

SweepAxis real_axis(double v) {
    SweepAxis a;
    a.value = v;
    // A string moved in: copying the literal into the empty name makes g++ 12 at -O3 warn of an
    // overflow that cannot happen.
    a.input_name = std::string("x");
    return a;
}
SweepAxis integer_axis(double v) {
    SweepAxis a = real_axis(v);
    a.integer = true;
    return a;
}
SweepAxis with(SweepAxis a, std::optional<double> min, std::optional<double> max) {
    a.min = min;
    a.max = max;
    return a;
}

// Equal to the last bit or within a relative 4e-16: the linear spacing's last value "equals hi within
// the last bit".
::testing::AssertionResult same_values(const std::vector<double>& got, const std::vector<double>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " values, want " << want.size();
    // The tolerance scales with the wanted value, so a wanted 0 must be met exactly. A NaN fails
    // too, since the comparisons are negated as a whole.
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!(got[i] == want[i] || std::fabs(got[i] - want[i]) <= 4e-16 * std::fabs(want[i])))
            return ::testing::AssertionFailure() << "value " << i << ": " << got[i] << " vs " << want[i];
    return ::testing::AssertionSuccess();
}

TEST(SweepRange, ByKindOfAxis) {
    SweepAxis stepped = real_axis(1);
    stepped.step = 0.5;
    SweepAxis logarithmic = real_axis(2);
    logarithmic.logarithmic = true;
    SweepAxis log_negative = real_axis(-2);
    log_negative.logarithmic = true;
    SweepAxis symmetric = real_axis(-3);
    symmetric.symmetric = true;
    SweepAxis symmetric_zero = real_axis(0);
    symmetric_zero.symmetric = true;
    struct Case {
        SweepAxis axis;
        double lo, hi;
        const char* why;
    };
    // An ordinary real axis reaches 0.75 times the size of its value either side: 5 gives 1.25 to
    // 8.75, and -2 gives -3.5 to -0.5. Limits cut that range afterwards. A minimum of 10 on the
    // value 5 would leave 10 to 8.75, which is upside down, so the top becomes 11. For the whole
    // number 5 the range is 1 to 9, and a minimum of 20 gives 20 to 24.
    const Case cases[] = {
        {stepped, -3, 5, "a step: 8 steps either side"},
        {logarithmic, 0.2, 20, "a decade either side"},
        {log_negative, -3.5, -0.5, "not positive: the ordinary range"},
        {symmetric, -9, 3, "twice the value either side"},
        {symmetric_zero, -3, 3, "3 either side of 0"},
        {integer_axis(12), -8, 32, "a large whole value: 20 either side"},
        {integer_axis(3), 0, 7, "a small one: 4 either side, not below 0"},
        {integer_axis(-3), -7, 1, "a negative one is not clamped"},
        {integer_axis(8), 2, 14, "ceil(0.75 x 8) = 6"},
        {integer_axis(0), 0, 4, "0 as a whole number"},
        {real_axis(0), -1, 1, "0 as a real number"},
        {with(real_axis(0), 0.0, std::nullopt), 0, 1, "cut by the minimum"},
        {real_axis(-2), -3.5, -0.5, "a negative real value"},
        {with(real_axis(5), std::nullopt, 5.0), 1.25, 5, "cut by the maximum"},
        {with(real_axis(5), 6.0, std::nullopt), 6, 8.75, "a minimum above the value"},
        {with(real_axis(5), 10.0, std::nullopt), 10, 11, "a range cut to nothing is widened by 1"},
        {with(integer_axis(5), 20.0, std::nullopt), 20, 24, "by 4 for whole numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto [lo, hi] = sweep_range(c.axis);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST(SweepValues, Samples) {
    SweepAxis stepped = real_axis(1);
    stepped.step = 0.5;
    SweepAxis logarithmic = real_axis(2);
    logarithmic.logarithmic = true;
    SweepAxis candidates = real_axis(2);
    candidates.candidates = std::vector<double>{2.6, kNaN, 1.4, kInf};
    SweepAxis many = integer_axis(40);
    many.candidates = std::vector<double>();
    for (int i = 0; i < 100; ++i) many.candidates->push_back(i);
    std::vector<double> first64;
    for (int i = 0; i < 64; ++i) first64.push_back(i);
    std::vector<double> steps;
    for (int k = -8; k <= 8; ++k) steps.push_back(1 + 0.5 * k);

    struct Case {
        SweepAxis axis;
        std::size_t count;
        std::vector<double> values;
        const char* why;
    };
    // The count is not a hard limit, because the user's value joins the samples when the spacing
    // misses it. The value 10 spans -10 to 30, 41 whole values; in 4 samples that is a stride of
    // 11, giving -10, 1, 12 and 23, and 10 makes a fifth. With few whole values none is repeated
    // to reach the count: 31 asked on 0 to 7 gives 8. For 0.5 the spacing is (0.875 - 0.125) / 4 =
    // 0.1875.
    const Case cases[] = {
        {integer_axis(12), 9, {-8, -3, 2, 7, 12, 17, 22, 27, 32}, "41 values with a stride of 5"},
        {integer_axis(3), 31, {0, 1, 2, 3, 4, 5, 6, 7}, "every whole value, the user's among them"},
        {integer_axis(10), 4, {-10, 1, 10, 12, 23}, "stride 11: the user's 10 is added and the list sorted"},
        {real_axis(0.5), 5, {0.125, 0.3125, 0.5, 0.6875, 0.875}, "evenly spaced, 0.5 among them"},
        {real_axis(1), 4, {0.25, 0.75, 1, 1.25, 1.75}, "1 is not among 0.25 .. 1.75 in 4: added"},
        {with(real_axis(5), 6.0, std::nullopt), 2, {5, 6, 8.75}, "the user's value below the range"},
        {logarithmic, 3, {0.2, 2, 20}, "logarithmic"},
        {stepped, 40, steps, "a step: at most 8 either side"},
        {stepped, 5, {0, 0.5, 1, 1.5, 2}, "count 5: 2 either side"},
        {candidates, 9, {1.4, 2, 2.6}, "candidates without NaN and infinities, then the value appended and sorted"},
        {many, 9, first64, "the first 64 finite candidates; 40 is among them: no sort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(same_values(sweep_values(c.axis, c.count), c.values));
    }
}

TEST(SampleOrder, CoarseToFine) {
    struct Case {
        std::size_t n;
        std::vector<std::size_t> order;
    };
    // Both ends come first, then the middles of the gaps left, halving each time: for 9 samples 0
    // and 8, then 4, then 2 and 6, then the odd ones. A sweep stopped after the first few
    // therefore has samples spread over the range rather than bunched at one end.
    const Case cases[] = {
        {0, {}}, {1, {0}}, {2, {0, 1}}, {3, {0, 2, 1}}, {5, {0, 4, 2, 1, 3}}, {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    };
    for (const Case& c : cases) EXPECT_EQ(sample_order(c.n), c.order) << c.n;
    for (std::size_t n = 0; n <= 70; ++n) {
        auto order = sample_order(n);
        // After sorting, a complete order without repeats has the index i at place i.
        std::ranges::sort(order);
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(order[i], i) << "every index once, n = " << n;
        ASSERT_EQ(order.size(), n);
    }
}

TEST(RoundHalfAway, IntoSixtyFourBits) {
    // 0.49999999999999994 is the largest double below 0.5, and adding 0.5 before cutting off the
    // fraction would make it 1. 9223372036854775807.0 is stored as 2^63, one more than the largest
    // result, so it is held at the limit, as 1e300 and minus infinity are at theirs. NaN gives 0.
    const struct {
        double x;
        std::int64_t want;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {1.25, 1}, {0.49999999999999994, 0}, {kNaN, 0},
                 {1e300, INT64_MAX}, {-kInf, INT64_MIN}, {9223372036854775807.0, INT64_MAX}};
    for (const auto& c : cases) EXPECT_EQ(round_half_away(c.x), c.want) << c.x;
}

TEST(AxisValueInputs, WriteTheSample) {
    // The name x appears twice because a sample must be written to both.
    const std::vector<ComputeInput> inputs{given("x", "2 eV"), given("n", "12"), given("x", "again"),
                                           ComputeInput{"v", InputValue::json(*parse_json("[1, 2, 3]"))}};
    SweepAxis energy = real_axis(2);
    energy.typed_unit = "eV";
    SweepAxis bare = real_axis(2);
    SweepAxis count = integer_axis(12);
    count.input_name = "n";
    SweepAxis in_text = integer_axis(12);
    in_text.input_name = "n";
    in_text.text = "n = 12 items";
    // The span is half-open: characters 4 and 5 of the text hold the 12, and only they are
    // replaced.
    in_text.span_start = 4;
    in_text.span_end = 6;
    SweepAxis entry = real_axis(2);
    entry.kind = SweepAxis::Kind::Entry;
    entry.input_name = "v";
    // Entries count from 0, so this is the 2 in 1, 2, 3.
    entry.index = 1;
    entry.entries = {1, 2, 3};
    SweepAxis cell = entry;
    cell.entries = {1, 2, 3, 4, 5, 6};
    // The matrix is stored row by row: with 3 columns, entry 5 is row 5 / 3 = 1 and column 5 % 3 =
    // 2, the last cell of the second row.
    cell.index = 5;
    cell.matrix_columns = 3;

    struct Case {
        SweepAxis axis;
        double x;
        std::string name, text;
        const char* why;
    };
    const Case cases[] = {
        {energy, 2.5, "x", "2.5 eV", "a number with the unit the user typed"},
        {energy, 1e-5, "x", "1e-05 eV", "Python's float repr"},
        {bare, 3, "x", "3.0", "no unit"},
        {count, 14.5, "n", "15", "a whole number rounded half away from zero"},
        {count, -2.5, "n", "-3", "also below zero"},
        {in_text, 15, "n", "n = 15 items", "a number inside a text"},
        {in_text, kNaN, "n", "n = 0 items", "NaN as 0"},
        {entry, 7.5, "v", "1.0, 7.5, 3.0", "a vector entry"},
        {cell, 0.5, "v", "1.0 2.0 3.0; 4.0 5.0 0.5", "a matrix entry, rows of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto out = axis_value_inputs(inputs, c.axis, c.x);
        ASSERT_EQ(out.size(), inputs.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].name, inputs[i].name) << "same order";
            if (out[i].name == c.name)
                EXPECT_EQ(out[i].value, InputValue::text(c.text)) << "every input of the name";
            else
                EXPECT_EQ(out[i].value, inputs[i].value) << "the others unchanged";
        }
    }
    // A whole text is written here instead of a number, again to both inputs named x, while n
    // keeps its value.
    const auto replaced = inputs_with_text(inputs, "x", "H T H");
    EXPECT_EQ(replaced[0].value, InputValue::text("H T H"));
    EXPECT_EQ(replaced[2].value, InputValue::text("H T H"));
    EXPECT_EQ(replaced[1].value, inputs[1].value);
}

TEST(AxisNames, TitleAndSymbol) {
    SweepAxis width = real_axis(0.5);
    width.input_name = "a";
    width.label = "barrier width";
    width.unit = "nm";
    SweepAxis pure = width;
    // A unit of 1 marks a pure number and adds no brackets to the title, just like an empty unit.
    pure.unit = "1";
    SweepAxis long_label = width;
    // Too long for a title: the first 49 characters are kept, the first in upper case, and three
    // dots follow, 52 in all.
    long_label.label = std::string(60, 'l');
    long_label.unit = "";
    SweepAxis entry = width;
    entry.kind = SweepAxis::Kind::Entry;
    entry.input_name = "v";
    // Names shown to the user count from 1, so entry 0 becomes v[1].
    entry.index = 0;
    SweepAxis cell = entry;
    cell.input_name = "M";
    // Row 5 / 3 + 1 = 2 and column 5 % 3 + 1 = 3, hence M[2,3].
    cell.index = 5;
    cell.matrix_columns = 3;
    SweepAxis in_text = width;
    // A text on the axis changes only its name, which then speaks of the number in the input; the
    // title is still built from label and unit.
    in_text.text = "n = 12";
    in_text.input_name = "gates";

    struct Case {
        SweepAxis axis;
        std::string title, name;
    };
    const Case cases[] = {
        {width, "Barrier width (nm)", "a"},
        {pure, "Barrier width", "a"},
        {long_label, "L" + std::string(48, 'l') + "...", "a"},
        {entry, "Barrier width (nm)", "v[1]"},
        {cell, "Barrier width (nm)", "M[2,3]"},
        {in_text, "Barrier width (nm)", "the number in gates"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sweep_axis_title(c.axis), c.title);
        EXPECT_EQ(sweep_axis_name(c.axis), c.name);
    }
}

}  // namespace

}  // namespace figures_samples_test
