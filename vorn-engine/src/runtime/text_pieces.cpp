#include "runtime/text_pieces.h"

#include <cstdio>

#include <unicode/uchar.h>

#include "runtime/utf8.h"

namespace vorn {

namespace {

// The characters a debug text writes as \u{...}: controls, and what is not printable on its own
// (format characters, separators other than the blank, unassigned and private code points, combining
// marks that would attach to the quote or the previous character).
bool escaped_in_debug_text(char32_t cp) {
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return true;
    if (cp < 0xA0) return false;
    const auto c = static_cast<UChar32>(cp);
    switch (u_charType(c)) {
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR: return true;
    default: return u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND);
    }
}

}  // namespace

std::string joined_names(std::span<const std::string> names, std::string_view last_word) {
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k + 1 == names.size() && k > 0) {
            out += ' ';
            out += last_word;
            out += ' ';
        } else if (k > 0) {
            out += ", ";
        }
        out += names[k];
    }
    return out;
}

std::string join_texts(std::span<const std::string> items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

void append_debug_quoted(std::string& out, std::string_view text) {
    out += '"';
    // Decode UTF-8 so non-printable code points can be written as \u{...}.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = utf8_char_end(text, i);
        const char32_t cp = utf8_decode(text, i, end);
        switch (cp) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case 0: out += "\\0"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (escaped_in_debug_text(cp)) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
                out += buf;
            } else {
                out.append(text.substr(i, end - i));
            }
        }
        i = end;
    }
    out += '"';
}

}  // namespace vorn
