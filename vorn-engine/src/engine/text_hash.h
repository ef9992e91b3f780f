// Hashing of texts that a set or map keyed by owned text can be searched with by view, without
// building a text for the look-up.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn {

// A text with its hash worked out once, for a text looked up in many sets.
struct HashedText {
    std::string_view text;
    std::size_t hash;
    friend bool operator==(const HashedText& a, std::string_view b) noexcept { return a.text == b; }
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const HashedText& h) const noexcept { return h.hash; }
};

template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

}  // namespace vorn
