// The characters the question scanner and its TeX pass tell apart, on code points: blanks, letters and
// ASCII letters and digits. Distinct names, so they sit beside any file's own in one unity build.
#pragma once

#include <unicode/uchar.h>

#include "runtime/utf8.h"

namespace vorn {

inline bool is_ascii_digit_cp(char32_t c) { return c >= '0' && c <= '9'; }

inline bool is_ascii_letter_cp(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

inline bool is_blank_cp(char32_t c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return is_white_space(c);
}

inline bool is_letter_cp(char32_t c) {
    if (c < 0x80) return is_ascii_letter_cp(c);
    return u_isUAlphabetic(static_cast<UChar32>(c));
}

}  // namespace vorn
