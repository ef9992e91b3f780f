// Where wrapped text may break: at line feeds and blanks only, never inside a number or between a
// number and its unit, and between characters only for what is wider than a whole line by itself.
#include <limits>

#include "engine/units.h"
#include "math_layout.h"
#include "runtime/utf8.h"

namespace zemrak {

namespace {

using vorn::is_ascii_digit;
using vorn::kMinusSign;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view text, std::size_t i, std::size_t end) {
    while (i < end && is_blank(text[i])) ++i;
    return i;
}

std::size_t skip_word(std::string_view text, std::size_t i, std::size_t end) {
    while (i < end && !is_blank(text[i])) ++i;
    return i;
}

// A sign: ASCII or the minus sign U+2212.
std::size_t sign_length(std::string_view w) {
    if (w.starts_with(kMinusSign)) return kMinusSign.size();
    return !w.empty() && (w.front() == '+' || w.front() == '-') ? 1 : 0;
}

// A number as the program writes one ("-0.5", "1.243e-10", "9.1093837139e-31"), perhaps after an
// opening bracket ("(300 K)").
bool is_number_word(std::string_view w) {
    while (!w.empty() && (w.front() == '(' || w.front() == '[')) w.remove_prefix(1);
    w.remove_prefix(sign_length(w));
    std::size_t i = 0, digits = 0;
    for (; i < w.size() && is_ascii_digit(w[i]); ++i) ++digits;
    if (i < w.size() && w[i] == '.')
        for (++i; i < w.size() && is_ascii_digit(w[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        i += sign_length(w.substr(i));
        const std::size_t first = i;
        while (i < w.size() && is_ascii_digit(w[i])) ++i;
        if (i == first) return false;
    }
    return i == w.size();
}

// A unit the unit reader knows, perhaps closing a clause or a bracket ("V,", "K)").
bool is_unit_word(std::string_view w) {
    while (!w.empty() && std::string_view(",.;:!?)]").find(w.back()) != std::string_view::npos) w.remove_suffix(1);
    return !w.empty() && !is_number_word(w) && vorn::parse_unit(w).has_value();
}

// Fills lines from left to right, each piece on the current line while it fits.
class LineFiller {
public:
    LineFiller(std::string_view text, float width, const MeasureSpan& measure, std::vector<TextLine>& lines)
        : text_(text), width_(width), measure_(measure), lines_(lines) {}

    // The paragraph [begin, end), a text without line feeds.
    void paragraph(std::size_t begin, std::size_t end) {
        std::size_t word = skip_blanks(text_, begin, end);
        std::size_t last = end;
        while (last > word && is_blank(text_[last - 1])) --last;
        // Most paragraphs fit on one line: measured once, as a whole, they need no look at their words.
        if (word == end || measure_(begin, last) <= width_) {
            lines_.push_back({begin, word == end ? begin : last});
            return;
        }
        // Leading blanks indent the first word; a piece runs on over every blank that may not break.
        std::size_t piece = begin;
        for (;;) {
            const std::size_t word_end = skip_word(text_, word, end);
            const std::size_t next = skip_blanks(text_, word_end, end);
            if (next == end) {
                place_piece(piece, word_end, end);
                break;
            }
            const std::size_t next_end = skip_word(text_, next, end);
            const bool joined = is_number_word(text_.substr(word, word_end - word)) &&
                                is_unit_word(text_.substr(next, next_end - next));
            if (!joined) {
                place_piece(piece, word_end, next);
                piece = next;
            }
            word = next;
        }
        flush();
    }

private:
    void flush() {
        if (begin_ != kNone) lines_.push_back({begin_, end_});
        begin_ = kNone;
        x_ = 0;
    }

    // Text [begin, end) of width `w`, then blanks up to `next`.
    void place(std::size_t begin, std::size_t end, std::size_t next, float w) {
        if (begin_ != kNone && x_ + blank_ + w > width_) flush();
        if (begin_ == kNone) {
            begin_ = begin;
            x_ = w;
        } else {
            x_ += blank_ + w;
        }
        end_ = end;
        blank_ = next > end ? measure_(end, next) : 0;
    }

    // A piece that breaks nowhere inside unless it is wider than a line: then a number parts from its
    // unit, and what still does not fit is cut between characters.
    void place_piece(std::size_t begin, std::size_t end, std::size_t next) {
        const float w = measure_(begin, end);
        if (w <= width_) {
            place(begin, end, next, w);
            return;
        }
        std::size_t word = skip_blanks(text_, begin, end);
        std::size_t part = begin;
        for (;;) {
            const std::size_t word_end = skip_word(text_, word, end);
            const std::size_t part_next = word_end == end ? next : skip_blanks(text_, word_end, end);
            const float part_width = measure_(part, word_end);
            if (part_width <= width_)
                place(part, word_end, part_next, part_width);
            else
                cut(part, word_end, part_next);
            if (word_end == end) return;
            part = word = part_next;
        }
    }

    // Text too wide for a line, as many characters on each line as fit (at least one).
    void cut(std::size_t begin, std::size_t end, std::size_t next) {
        flush();
        std::size_t i = begin;
        for (;;) {
            std::size_t j = i;
            float w = 0;
            while (j < end) {
                std::size_t k = j;
                vorn::utf8_next_char(text_, k);
                const float step = measure_(j, k);
                if (j > i && w + step > width_) break;
                w += step;
                j = k;
            }
            if (j == end) {
                place(i, end, next, w);
                return;
            }
            lines_.push_back({i, j});
            i = j;
        }
    }

    std::string_view text_;
    float width_;
    const MeasureSpan& measure_;
    std::vector<TextLine>& lines_;
    std::size_t begin_ = kNone;  // of the current line's text, kNone while it is empty
    std::size_t end_ = 0;
    float x_ = 0;      // the current line's width
    float blank_ = 0;  // of the blanks after it
};

}  // namespace

std::vector<TextLine> wrap_text(std::string_view text, float width, const MeasureSpan& measure) {
    std::vector<TextLine> lines;
    LineFiller filler(text, width, measure, lines);
    std::size_t start = 0;
    for (;;) {
        const std::size_t feed = text.find('\n', start);
        filler.paragraph(start, feed == std::string_view::npos ? text.size() : feed);
        if (feed == std::string_view::npos) break;
        start = feed + 1;
        if (start == text.size()) break;  // a final line feed ends the last line and opens none
    }
    return lines;
}

}  // namespace zemrak
