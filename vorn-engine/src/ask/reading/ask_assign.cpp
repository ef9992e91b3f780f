/*
 * Pairs values with slots by repeatedly taking the highest score left between candidates. Each
 * pass either accepts that pair and closes both sides, or marks one side doubtful, which keeps it
 * out of later passes. Whatever is still open at the end is reported by index.
 */
#include "ask/reading/ask_assign.h"

#include <cmath>

namespace vorn {

namespace {

// Two flags, because a doubtful entry is no longer a candidate yet still counts as open in the
// result.
struct Flags {
    bool open = true;
    bool doubtful = false;
    bool candidate() const { return open && !doubtful; }
};

}  // namespace

SlotAssignment assign_values_to_slots(std::span<const std::vector<float>> scores, float margin) {
    const std::size_t values = scores.size();
    const std::size_t slots = values == 0 ? 0 : scores.front().size();
    auto at = [&](std::size_t v, std::size_t s) { return s < scores[v].size() ? scores[v][s] : 0.0f; };
    std::vector<Flags> value_flags(values), slot_flags(slots);
    SlotAssignment result;

    // Every pass closes or sets aside a value or a slot, so the candidates run out within V + S passes.
    for (std::size_t pass = 0; values > 0 && slots > 0 && pass < values + slots; ++pass) {
        float best = 0.0f;
        std::size_t v = 0, s = 0;
        for (std::size_t i = 0; i < values; ++i) {
            if (!value_flags[i].candidate()) continue;
            for (std::size_t j = 0; j < slots; ++j) {
                const float x = at(i, j);
                // A NaN fails the comparison, so it never becomes the best.
                if (!slot_flags[j].candidate() || !(x > best)) continue;
                // The comparison is strict, so equal scores go to the lowest value, then to its
                // lowest slot.
                best = x;
                v = i;
                s = j;
            }
        }
        // Only a score above 0.0 makes a pair.
        if (!(best > 0.0f)) break;

        float value_rival = 0.0f, slot_rival = 0.0f;
        for (std::size_t j = 0; j < slots; ++j)
            if (const float x = at(v, j); j != s && x > value_rival) value_rival = x;
        for (std::size_t i = 0; i < values; ++i)
            if (const float x = at(i, s); i != v && x > slot_rival) slot_rival = x;

        // With a margin of 1.2, a best of 0.9 fails against a rival of 0.8 (0.96) and passes
        // against 0.7 (0.84). Where both sides fail, this pass sets only the value aside.
        if (best < margin * value_rival) {
            value_flags[v].doubtful = true;
        } else if (best < margin * slot_rival) {
            slot_flags[s].doubtful = true;
        } else {
            value_flags[v].open = false;
            slot_flags[s].open = false;
            result.pairs.push_back({v, s});
        }
    }

    for (std::size_t i = 0; i < values; ++i)
        if (value_flags[i].open) result.open_values.push_back(i);
    for (std::size_t j = 0; j < slots; ++j)
        if (slot_flags[j].open) result.open_slots.push_back(j);
    return result;
}

}  // namespace vorn
