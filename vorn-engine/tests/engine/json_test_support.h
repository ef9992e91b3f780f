// Reading JSON text in tests: a parse failure fails the test and yields null.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/json.h"

namespace vorn::test {

inline Json parse(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v) << text;
    return v ? std::move(*v) : Json();
}

}  // namespace vorn::test
