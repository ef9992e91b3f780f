#include <cstring>

#include <gtest/gtest.h>

#include "runtime/num.h"

namespace {

// Leaves digits on the stack where the next call's text buffer is likely to lie, so a reader that
// runs past the end of the digits it was given picks them up.
[[gnu::noinline]] void dirty_stack() {
    volatile char junk[16384];
    for (auto& c : junk) c = '7';
}

TEST(FloatRepr, ExponentIsReadFromTheDigitsAlone) {
    struct Case {
        double x;
        const char* repr;
    } cases[] = {{2.0, "2.0"}, {1e22, "1e+22"}, {2.5e-7, "2.5e-07"}, {123.0, "123.0"}, {5e-324, "5e-324"}};
    for (const auto& c : cases) {
        dirty_stack();
        EXPECT_EQ(vorn::float_repr(c.x), c.repr);
    }
}

}  // namespace
