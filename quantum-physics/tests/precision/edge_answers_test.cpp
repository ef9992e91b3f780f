// Answers at the far edges of the doubles against closed forms in mpmath from the typed text
// (tools/gen_edge_answers_table.py): values whose road passes below the normal doubles, asked values beside
// an output beyond them (left out or shown as 0 with its line), and inputs typed beyond them, with their sign.
#include <gtest/gtest.h>

#include "../test_support.h"

namespace precision_edge_answers_test {

namespace {

class EdgeAnswers : public model_test::FreshBudget {};

TEST_F(EdgeAnswers, ValuesLinesAndRefusalsMatchTheClosedForms) {
    model_test::expect_answers_with_lines("edge_answers.tsv", 20, /*any_order=*/true);
}

}  // namespace

}  // namespace precision_edge_answers_test
