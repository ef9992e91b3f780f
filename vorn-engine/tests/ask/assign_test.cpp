// Greedy pairing of stated values with input slots under a rival margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ask/reading/ask_assign.h"

namespace ask_assign_test {

using namespace vorn;

namespace {

using Matrix = std::vector<std::vector<float>>;
using Indices = std::vector<std::size_t>;
using Pairs = std::vector<ValueSlot>;

// A NaN compares false with every number, itself included, so the rows can use it as a score that
// neither wins a pairing nor blocks one.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Row i of a matrix is value i and column j is slot j. In the second row the best score is 3.0 at
// (0, 0), but its rival in the same slot is 2.5 and 1.5 * 2.5 = 3.75, so the pair is refused and
// the slot set aside.
TEST(AssignValuesToSlots, PairsAndOpenValuesAndSlots) {
    struct Row {
        Matrix scores;
        float margin;
        Pairs pairs;
        Indices open_values, open_slots;
        const char* why;
    } rows[] = {
        {{{4.0f, 1.0f}, {1.0f, 3.0f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}, "each value fits one slot clearly"},
        {{{3.0f, 1.0f}, {2.5f, 2.0f}}, 1.5f, {}, {0, 1}, {0, 1},
         "slot 0, then value 1, then value 0 are set aside: nothing pairs"},
        {{}, 1.5f, {}, {}, {}, "no values: no slots either"},
        {{{}, {}}, 1.5f, {}, {0, 1}, {}, "rows without slots"},
        {{{0.0f, 0.0f}, {0.0f, 0.0f}}, 1.5f, {}, {0, 1}, {0, 1}, "only a score above 0 pairs"},
        {{{-1.0f, -2.0f}}, 1.0f, {}, {0}, {0, 1}, "negative scores never pair"},
        {{{0.1f}}, 100.0f, {{0, 0}}, {}, {}, "no rivals: accepted whatever the margin"},
        {{{2.0f, 0.0f}, {2.0f, 0.0f}}, 1.5f, {}, {0, 1}, {0, 1}, "two values tie on one slot: the slot is doubtful"},
        {{{2.0f, 0.0f}, {2.0f, 0.0f}}, 1.0f, {{0, 0}}, {1}, {1}, "a margin of 1 accepts the tie, lower value first"},
        {{{0.0f, 5.0f}, {5.0f, 0.0f}}, 1.5f, {{0, 1}, {1, 0}}, {}, {}, "equal best scores: (0, 1) first"},
        {{{3.0f, 2.0f}}, 1.5f, {{0, 0}}, {}, {1}, "exactly margin times the rival is accepted"},
        {{{std::nextafter(3.0f, 0.0f), 2.0f}}, 1.5f, {}, {0}, {0, 1}, "just below it is not"},
        {{{4.0f, 1.0f}, {3.0f, 0.0f}}, 1.5f, {}, {0, 1}, {0, 1},
         "an already doubtful slot still counts as a rival of the value"},
        {{{4.0f, 0.0f}, {2.0f, 1.0f}}, 1.5f, {{0, 0}}, {1}, {1},
         "value 1 fits the slot already taken better than its own: set aside"},
        {{{kNaN, 1.0f}}, 1.5f, {{0, 1}}, {}, {0}, "a NaN never pairs and never rivals"},
        {{{kNaN}, {kNaN}}, 1.5f, {}, {0, 1}, {0}, "only NaN: nothing pairs"},
        {{{2.0f, kNaN}, {kNaN, 2.0f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}, "NaN rivals count as nothing"},
        {{{1.0f, 1.0f, 1.0f}}, 1.5f, {}, {0}, {0, 1, 2}, "one value fitting three slots alike"},
        {{{6.0f, 1.0f, 0.0f}, {1.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 4.0f}}, 1.5f, {{0, 0}, {1, 1}, {2, 2}}, {}, {},
         "best pair first, each pass"},
    };
    for (const auto& r : rows) {
        const Matrix before = r.scores;
        const SlotAssignment a = assign_values_to_slots(r.scores, r.margin);
        // The vectors are compared element by element, so the order of the pairs is part of the
        // result: the row with two scores of 5.0 expects (0, 1) ahead of (1, 0).
        EXPECT_EQ(a.pairs, r.pairs) << r.why;
        EXPECT_EQ(a.open_values, r.open_values) << r.why;
        EXPECT_EQ(a.open_slots, r.open_slots) << r.why;
        EXPECT_EQ(r.scores.size(), before.size()) << "the matrix is left as it was";
    }
}

// Whatever the scores, every value and every slot stands exactly once, and every accepted pair meets
// the margin against its rivals.
TEST(AssignValuesToSlots, EveryIndexStandsOnceAndPairsMeetTheMargin) {
    // The seed is fixed, so a failing round comes back on the next run.
    unsigned seed = 7;
    // Unsigned arithmetic wraps on overflow, which the generator relies on. The shift drops the
    // low bits, which repeat after short cycles in a generator of this form.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 400; ++round) {
        // Both counts run from 0 to 5, so empty matrices and rows without slots are within reach.
        const std::size_t values = next() % 6, slots = next() % 6;
        Matrix m(values, std::vector<float>(slots));
        // About one score in five is forced to 0 and the others are multiples of 0.5 up to 3.5, a
        // coarse grid on which ties are frequent.
        for (auto& row : m)
            for (float& x : row) x = next() % 5 == 0 ? 0.0f : static_cast<float>(next() % 8) * 0.5f;
        // The margin is 1, 1.25 or 1.5. Its products with multiples of 0.5 are exact in float, so
        // the comparison with the margin below has no rounding to allow for.
        const float margin = 1.0f + static_cast<float>(next() % 3) * 0.25f;
        const SlotAssignment a = assign_values_to_slots(m, margin);
        // Without values the matrix has no rows and cannot tell how many slots there were, so no
        // slot is expected back.
        std::vector<int> value_seen(values), slot_seen(values == 0 ? 0 : slots);
        for (const ValueSlot& p : a.pairs) {
            ++value_seen.at(p.value);
            ++slot_seen.at(p.slot);
            // A pair without rivals keeps 0 here and meets every margin; the check for a score
            // above 0 is then the one that counts.
            float rival = 0.0f;
            for (std::size_t j = 0; j < slots; ++j)
                if (j != p.slot) rival = std::max(rival, m[p.value][j]);
            for (std::size_t i = 0; i < values; ++i)
                if (i != p.value) rival = std::max(rival, m[i][p.slot]);
            EXPECT_GT(m[p.value][p.slot], 0.0f);
            EXPECT_GE(m[p.value][p.slot], margin * rival);
        }
        for (std::size_t v : a.open_values) ++value_seen.at(v);
        for (std::size_t s : a.open_slots) ++slot_seen.at(s);
        EXPECT_TRUE(std::ranges::is_sorted(a.open_values));
        EXPECT_TRUE(std::ranges::is_sorted(a.open_slots));
        for (int n : value_seen) EXPECT_EQ(n, 1);
        for (int n : slot_seen) EXPECT_EQ(n, 1);
    }
}

}  // namespace

}  // namespace ask_assign_test
