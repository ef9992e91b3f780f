#include "runtime/utf8.h"

#include <algorithm>
#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vorn {

namespace {

// U8_NEXT decodes one character and, on an ill-formed sequence, steps over its maximal subpart. It
// looks at no more than 4 bytes, so it is handed only those: its 32-bit positions then hold for a text
// of any size.
char32_t decode_next(std::string_view text, std::size_t& i, bool whole_subpart) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data() + i);
    const auto len = static_cast<std::int32_t>(std::min<std::size_t>(text.size() - i, 4));
    std::int32_t pos = 0;
    UChar32 c;
    U8_NEXT(s, pos, len, c);
    if (c < 0) {
        i += whole_subpart ? static_cast<std::size_t>(pos) : 1;
        return U'\uFFFD';
    }
    i += static_cast<std::size_t>(pos);
    return static_cast<char32_t>(c);
}

}  // namespace

char32_t utf8_next_char(std::string_view text, std::size_t& i) { return decode_next(text, i, false); }

char32_t utf8_next_char_mended(std::string_view text, std::size_t& i) { return decode_next(text, i, true); }

bool is_white_space(char32_t c) {
    // The ASCII members of White_Space are the blank and tab to carriage return; most text is ASCII.
    if (c < 0x80) return c == U' ' || (c >= U'\t' && c <= U'\r');
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool is_alphanumeric(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    if (u_isUAlphabetic(u)) return true;
    const auto t = u_charType(u);
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

std::string_view trim_white_space_end(std::string_view text) {
    // An ASCII byte is a character of its own under any reading of the bytes before it, so trailing
    // ASCII is judged from the end; the walk over the whole text is left for a text that ends in
    // other bytes.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80) {
        if (!is_white_space(static_cast<char32_t>(text.back()))) return text;
        text.remove_suffix(1);
    }
    // Walk forward to find where the trailing white space begins: UTF-8 is not decodable backwards
    // with the same forgiving rule for ill-formed bytes.
    std::size_t end = 0, i = 0;
    while (i < text.size()) {
        const char32_t c = utf8_next_char(text, i);
        if (!is_white_space(c)) end = i;
    }
    return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!is_white_space(utf8_next_char(text, next))) break;
        start = next;
    }
    return trim_white_space_end(text.substr(start));
}

}  // namespace vorn
