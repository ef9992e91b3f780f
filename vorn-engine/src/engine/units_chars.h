// Character-level helpers of the unit readers: UTF-8 decoding and the Unicode properties they test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorn::units_chars {

// Decodes the character at text[i] and advances i past it; an ill-formed sequence counts as one
// U+FFFD character of one byte, so every byte string can be walked.
char32_t next_char(std::string_view text, std::size_t& i);
// The same walk for text that a user typed or pasted: an ill-formed sequence is taken whole (its
// maximal subpart, the longest start of a well-formed sequence, or else one byte), so each bad
// sequence reads as one U+FFFD, as Unicode recommends.
char32_t next_char_mended(std::string_view text, std::size_t& i);

bool is_white_space(char32_t c);
// Letters and numbers in the Unicode sense (Alphabetic, or a number category).
bool is_alphanumeric(char32_t c);

}  // namespace vorn::units_chars
