// Work-budget steps counted in bulk.

#include "lib.h"

namespace quantum_physics {

using namespace vorn;

Result<void> budget_steps(std::uint64_t n) {
    WorkBudget& b = work_budget();
    if (b.counter <= b.limit && n <= b.limit - b.counter) {
        b.counter += n;
        return {};
    }
    if (b.counter < b.limit) b.counter = b.limit;
    return budget_step();
}

}  // namespace quantum_physics
