// Pairing stated values with input slots: greedily, best score first, leaving open a value or slot
// whose rival scores nearly as well instead of guessing between them.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace vorn {

struct ValueSlot {
    std::size_t value = 0;
    std::size_t slot = 0;
    friend bool operator==(const ValueSlot&, const ValueSlot&) = default;
};

struct SlotAssignment {
    std::vector<ValueSlot> pairs;          // in the order they were accepted
    std::vector<std::size_t> open_values;  // ascending
    std::vector<std::size_t> open_slots;   // ascending
    friend bool operator==(const SlotAssignment&, const SlotAssignment&) = default;
};

// One row per value, one score per slot (the slots are counted by the first row). Only a score above
// 0.0 makes a pair, and a pair is taken only when its score is at least `margin` times the best other
// score of its value and of its slot, paired or not; a value or slot that fails is left open for good.
// NaN scores neither pair nor rival; an entry missing from a short row counts as 0.0.
SlotAssignment assign_values_to_slots(std::span<const std::vector<float>> scores, float margin);

}  // namespace vorn
