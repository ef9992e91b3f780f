// Small text builders that several layers share: texts joined by a separator, and a text quoted the
// way debug prints show it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorn {

// The texts with the separator between them.
std::string join_texts(std::span<const std::string> items, std::string_view separator);
// "a, b or c": the names joined by commas, the last two by the word.
std::string joined_names(std::span<const std::string> names, std::string_view last_word);

// A text in double quotes as debug prints show it: backslash, quote, NUL, tab, line feed and carriage
// return escaped, and other code points that would not show as themselves written \u{hex}.
void append_debug_quoted(std::string& out, std::string_view text);

}  // namespace vorn
