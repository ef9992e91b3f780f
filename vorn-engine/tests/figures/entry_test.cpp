// The figure entry end to end with a clock that never moves: the first sweep takes up to 41 points, a
// further sweep of the next axis up to 29 (a curve half of them on its grid, half on the middles of its
// segments), and the plain bars of the values only stand in when fewer than two figures exist.
#include <gtest/gtest.h>

#include "figure_engine_support.h"
#include "figure_test_support.h"

namespace figures_entry_test {

using namespace vorn;
using namespace vorn::test;

namespace {

TEST(FigureEntry, SweepsThenFallBacks) {
    const ModelRegistry registry = figure_registry();
    runner_script().answer = [](const ProcedureInputs& in) {
        const double s = number_input(in, "x") + number_input(in, "k");
        return solved({{"y", Json::number(s * s)}, {"c", Json::number(7.0)}});
    };
    const std::vector<ComputeInput> in{given("x", "2 m"), given("k", "3")};
    Answer known = compute_capability(registry, "track_height", in, std::nullopt);
    runner_script().calls.clear();

    const auto figures = figures_for_answer(registry, "track_height", in, std::nullopt, std::nullopt, std::nullopt,
                                            KnownAnswer{std::move(known), 2000}, frozen_clock());
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_EQ(figures[0].title, "Height of the track as number of turns varies")
        << "k moves y by 22 %, x by 17 %: k is swept first";
    EXPECT_EQ(figures[0].slug, "track-height-live-1");
    EXPECT_NE(figures[0].caption.find("k runs from 0 to 7, every other input as you entered it (8 solutions). "
                                      "Marked: your k = 3 gives y = 25. Your inputs: x = 2 m, k = 3."),
              std::string::npos)
        << figures[0].caption;
    EXPECT_EQ(figures[1].title, "Height of the track as distance along the track varies");
    EXPECT_NE(figures[1].caption.find("x runs from 0.5 to 3.5 m, every other input as you entered it (15 solutions)."),
              std::string::npos)
        << "29 points further on: a grid of 15, and the middles of its segments";
    EXPECT_EQ(runner_script().calls.size(), 4u + 7u + 14u + 14u + 2u)
        << "two probes an axis, the whole numbers of k, then x: its grid, the middles of its 14 segments (all within "
           "a unit of the parabola) and a check at a spot on either side of x = 2";

    DocumentBatch documents;
    for (const Figure& f : figures) documents.add(f.svg);

    // Nothing to vary: the values side by side stand in.
    runner_script().calls.clear();
    const std::vector<ComputeInput> only_text{given("x", "2 m"), given("s", "H T H")};
    runner_script().answer = [](const ProcedureInputs&) {
        return solved({{"y", Json::number(2.0)}, {"y2", Json::number(3.0)}, {"c", Json::number(7.0)}});
    };
    const auto plain = figures_for_answer(registry, "track_height", only_text, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, frozen_clock());
    ASSERT_EQ(plain.size(), 1u) << "x moves nothing";
    EXPECT_EQ(plain[0].title, "The computed values side by side");
    documents.add(plain[0].svg);
}

// A sample's outputs are the answer's outputs without their meanings: the same names, units and values
// in the same order, for a procedure's values and for an answer of one value alike.
TEST(FigureEntry, SampleOutputsAreTheAnswersValues) {
    const ModelRegistry registry = figure_registry();
    runner_script().answer = [](const ProcedureInputs& in) {
        return solved({{"y", Json::number(number_input(in, "x") / 3)}, {"c", Json::number(-0.0)}});
    };
    Answer solved_answer = compute_capability(registry, "track_height", {{given("x", "2 m"), given("k", "3")}}, std::nullopt);
    ASSERT_EQ(solved_answer.outcome, kSolved);
    Answer one_value = new_answer(kSolved, {});
    one_value.value = 2.5;
    one_value.unit = "m";
    one_value.solved_for = "h";
    for (auto [key, answer] : {std::pair{"track_height", &solved_answer}, std::pair{"no_such_key", &one_value}}) {
        const std::vector<OutputItem> full = answer_outputs(registry, key, *answer);
        const std::vector<OutputItem> sample = sample_outputs(registry, key, clone_answer(*answer));
        ASSERT_EQ(sample.size(), full.size()) << key;
        ASSERT_FALSE(full.empty()) << key;
        for (std::size_t i = 0; i < full.size(); ++i) {
            EXPECT_EQ(sample[i].name, full[i].name) << key;
            EXPECT_EQ(sample[i].unit, full[i].unit) << key;
            EXPECT_EQ(sample[i].value, full[i].value) << key;
            EXPECT_TRUE(sample[i].meaning.empty()) << key;
        }
    }
}

}  // namespace

}  // namespace figures_entry_test
