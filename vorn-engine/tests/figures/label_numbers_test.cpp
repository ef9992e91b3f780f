// The numbers of figure labels and captions against the reference of tools/gen_figure_label_numbers.py:
// as many digits as keep a value from reading as another, values written together apart, a typed value
// from its own digits, and a value on an axis as fine as the axis; and a point's label cut in its
// names, never in its numbers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/json.h"
#include "figure_test_support.h"
#include "figures/figures.h"
#include "runtime/num.h"

namespace figures_label_numbers_test {

using namespace vorn;
using namespace vorn::test;

namespace {

class LabelNumbers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(VORN_TEST_DATA "/figure_label_numbers.json", std::ios::binary);
        ASSERT_TRUE(in) << "missing figure_label_numbers.json";
        std::stringstream buf;
        buf << in.rdbuf();
        auto parsed = parse_json(buf.str());
        ASSERT_TRUE(parsed) << parsed.error();
        table_ = new Json(std::move(*parsed));
    }
    static void TearDownTestSuite() {
        delete table_;
        table_ = nullptr;
    }
    // The rows of one kind, each without its kind.
    static std::vector<std::vector<const Json*>> rows(std::string_view kind) {
        std::vector<std::vector<const Json*>> out;
        if (!table_) return out;
        for (const Json& row : table_->items()) {
            if (row.items()[0].text() != kind) continue;
            std::vector<const Json*> cells;
            for (std::size_t i = 1; i < row.items().size(); ++i) cells.push_back(&row.items()[i]);
            out.push_back(std::move(cells));
        }
        return out;
    }
    static double number(const Json& text) { return decimal_text_to_double(text.text()); }
    static int whole(const Json& n) { return static_cast<int>(*n.number_as_double()); }

private:
    static inline Json* table_ = nullptr;
};

TEST_F(LabelNumbers, AValueNeverReadsAsARounderOneNorBeyondTheDoubles) {
    const auto table = rows("label");
    ASSERT_GT(table.size(), 100u);
    for (const auto& r : table) {
        const double v = number(*r[1]);
        EXPECT_EQ(label_number(v, whole(*r[2])), r[3]->text()) << r[0]->text() << ": " << r[1]->text();
        // The text reads back as a double, never an infinity.
        EXPECT_TRUE(std::isfinite(decimal_text_to_double(label_number(v, whole(*r[2]))))) << r[0]->text();
    }
}

TEST_F(LabelNumbers, ValuesWrittenTogetherReadApart) {
    const auto table = rows("distinct");
    ASSERT_GT(table.size(), 100u);
    for (const auto& r : table) {
        std::vector<double> values;
        std::vector<int> fewest;
        std::vector<std::string> expected;
        for (const Json& v : r[1]->items()) values.push_back(number(v));
        for (const Json& f : r[2]->items()) fewest.push_back(whole(f));
        for (const Json& t : r[3]->items()) expected.push_back(t.text());
        EXPECT_EQ(label_numbers(values, fewest), expected) << r[0]->text();
    }
}

TEST_F(LabelNumbers, ATypedValueIsWrittenFromItsOwnDigits) {
    const auto table = rows("typed");
    ASSERT_GT(table.size(), 10u);
    for (const auto& r : table) {
        const std::optional<std::string> got = typed_label_number(r[1]->text(), whole(*r[2]));
        if (r[3]->is_null()) {
            EXPECT_EQ(got, std::nullopt) << r[0]->text();
        } else {
            EXPECT_EQ(got, std::optional<std::string>(r[3]->text())) << r[0]->text();
        }
    }
}

TEST_F(LabelNumbers, AValueOnAnAxisReadsAsFinelyAsTheAxis) {
    const auto table = rows("step");
    ASSERT_GE(table.size(), 5u);
    for (const auto& r : table) {
        const AxisSpec axis{number(*r[2]), number(*r[3]), kPlotBottom, kPlotTop, false};
        EXPECT_EQ(label_digits_at_step(number(*r[1]), axis), whole(*r[4])) << r[0]->text();
    }
    const AxisSpec logarithmic{1, 1e6, kPlotBottom, kPlotTop, true};
    EXPECT_EQ(label_digits_at_step(123456.7, logarithmic), kFewestLabelDigits) << "a logarithmic axis has no step";
}

// The label beside a marked point: whole when it fits in 40 characters and the plot's width; else the
// value alone; else nothing (the caption holds it). A name is never cut, nor a number.
TEST(PointLabels, NamesAndNumbersAreNeverCut) {
    const std::string twenty = "abcdefghijklmnopqrst";
    const struct {
        std::string y_name, y_value, x_name, x_value, expected;
        const char* why;
    } cases[] = {
        {"T", "0.5", "E", "1", "T = 0.5 at E = 1", "a label that fits"},
        {"mean_decay_length", "5.395e+04", "p", "1e+06", "mean_decay_length = 5.395e+04",
         "42 characters: the input is left out, the value's name whole"},
        {"T", "0.999999999993", "the number in gates", "12", "T = 0.999999999993", "nor is the input's name cut"},
        {"a_long_output_name", "0.999999999993", "a_long_input_name", "0.999999999999",
         "a_long_output_name = 0.999999999993", "the value alone"},
        {"abcd", "1", twenty, "12345", "abcd = 1 at " + twenty + " = 12345", "40 characters exactly: whole"},
        {"abcd", "1", twenty, "123456", "abcd = 1", "41 characters: the value alone"},
        {std::string(36, 'y'), "1", "E", "1", std::string(36, 'y') + " = 1", "the value alone at 40 characters"},
        {std::string(37, 'y'), "1", "E", "1", "", "a value's name too long to stand whole: no label"},
        {std::string(37, 'y'), "1", "", "", "", "so without an input"},
        {"gamma", "707.1", "", "", "gamma = 707.1", "no input"},
    };
    for (const auto& c : cases) {
        const std::string label = point_label(c.y_name, c.y_value, c.x_name, c.x_value);
        EXPECT_EQ(label, c.expected) << c.why;
        EXPECT_LE(utf8_length(label), kPointLabelChars) << c.why;
        EXPECT_LE(text_advance(kMarkFont, label), kPlotRight - kPlotLeft) << c.why;
    }
    // Every length of either name around the bound: a label is empty, the value whole, or all of it whole.
    for (std::size_t y = 1; y <= 44; ++y)
        for (std::size_t x = 1; x <= 44; ++x) {
            const std::string y_name(y, 'v'), x_name(x, 'i');
            const std::string value = y_name + " = 0.25", whole = value + " at " + x_name + " = 3";
            const std::string label = point_label(y_name, "0.25", x_name, "3");
            const std::string expected = whole.size() <= kPointLabelChars ? whole
                                         : value.size() <= kPointLabelChars ? value
                                                                            : std::string();
            EXPECT_EQ(label, expected) << y << " and " << x << " characters";
        }
}

// Labels of outputs: a number that is not round keeps its digits; a list whose numbers take more
// digits shows fewer of them rather than a cut one.
TEST(PointLabels, OutputLabelsKeepTheirNumbers) {
    auto item = [](const char* name, const char* unit, const char* json) {
        return OutputItem{name, unit, "", *parse_json(json)};
    };
    const struct {
        OutputItem item;
        const char* expected;
        const char* why;
    } cases[] = {
        {item("beta", "1", "0.999999"), "beta = 0.999999", "0.999999 is not 1"},
        {item("W", "rad/s", "1.7976931348623157e308"), "W = 1.79769e+308 rad/s", "never beyond the largest double"},
        {item("v", "m", "[0.999999999991, 0.999999999992, 0.999999999993, 0.999999999994, 0.999999999995]"),
         "v = [0.999999999991, 0.999999999992, 0.999999999993, ...] m", "four numbers of 14 characters would pass 64: three shown"},
        {item("v", "m", "[1, 2, 3, 4, 5]"), "v = [1, 2, 3, 4, ...] m", "short numbers: four shown"},
    };
    for (const auto& c : cases) EXPECT_EQ(output_label(c.item), std::optional<std::string>(c.expected)) << c.why;
}

}  // namespace

}  // namespace figures_label_numbers_test
