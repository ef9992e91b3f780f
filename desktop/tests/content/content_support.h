// What the content tests share: JSON texts read into values, and the committed files under tests/data.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace content_test {

// A parse failure fails the test and gives null.
inline vorn::Json parse(std::string_view text) {
    auto v = vorn::parse_json(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error());
    return v ? std::move(*v) : vorn::Json();
}

// The bytes of a file; a file that cannot be read fails the test.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string read_test_data(const std::string& name) { return read_file(std::string(VORN_TEST_DATA) + "/" + name); }

}  // namespace content_test
