// How wide a figure text is drawn: the glyph widths of the shipped faces, looked up per character, and
// the cut of a text that keeps it inside a width.
#include <algorithm>

#include "figures/figures.h"
#include "figures/figures_font_widths.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

const font_widths::FaceWidths& face_widths(FigureFace face) {
    switch (face) {
    case FigureFace::SansBold: return font_widths::kSansBold;
    case FigureFace::Mono: return font_widths::kMono;
    case FigureFace::Sans: break;
    }
    return font_widths::kSans;
}

// Font units of one character: its own width within the table's ranges, else the widest of its page.
std::uint16_t char_units(const font_widths::FaceWidths& widths, char32_t c) {
    // A control character other than white space is written as U+FFFD (xml_escape).
    if (c < 0x20) c = 0xFFFD;
    for (const font_widths::CodeRange& r : font_widths::kRanges)
        if (c >= r.first && c <= r.last) return widths.advance[r.offset + (c - r.first)];
    const std::size_t page = c / font_widths::kPageSize;
    return page < font_widths::kPages ? widths.page[page] : font_widths::kBeyondPages;
}

bool xml_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Walks a text character by character as a drawing collapses it: white space at the start is dropped
// and a run of it counts as one blank, which is only counted once a character follows it.
class Advance {
public:
    explicit Advance(const TextFont& font) : widths_(face_widths(font.face)), scale_(font.size / font_widths::kUnitsPerEm) {}
    void add(char32_t c) {
        if (xml_space(c)) {
            pending_blank_ = units_ > 0;
            return;
        }
        if (pending_blank_) units_ += char_units(widths_, ' ');
        pending_blank_ = false;
        units_ += char_units(widths_, c);
    }
    double width() const { return static_cast<double>(units_) * scale_; }

private:
    const font_widths::FaceWidths& widths_;
    double scale_;
    std::uint64_t units_ = 0;
    bool pending_blank_ = false;
};

char32_t char_at(std::string_view text, std::size_t i, std::size_t end) { return utf8_decode(text, i, end); }

}  // namespace

TextFont class_font(std::string_view cls, std::optional<double> font_size) {
    // The style sheet's text classes; its sizes win over a font-size attribute, as CSS rules do over
    // presentation attributes.
    if (cls == "vornp-t") return kTickFont;
    if (cls == "vornp-l") return kAxisTitleFont;
    if (cls == "vornp-mt") return kMarkFont;
    if (cls == "vornp-bt") return kBarTextFont;
    if (cls == "vornp-lt") return kLabelFont;
    if (cls == "vornp-vt") return kValueFont;
    const double size = font_size.value_or(kDocumentFont.size);
    if (cls == "vornp-ht") return {FigureFace::Mono, size};
    return {kDocumentFont.face, size};
}

double text_advance(const TextFont& font, std::string_view text) {
    Advance advance(font);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = utf8_char_end(text, i);
        advance.add(char_at(text, i, end));
        i = end;
    }
    return advance.width();
}

TextBox text_box(const TextFont& font, double x, double baseline, std::string_view anchor, std::string_view text) {
    const double w = text_advance(font, text);
    const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
    return line_box(font, left, w, baseline);
}

TextBox line_box(const TextFont& font, double left, double width, double baseline) {
    return {left, baseline - kTextAscent * font.size, left + width, baseline + kTextDescent * font.size};
}

double left_inside_picture(double left, double width) {
    constexpr double kEdgeGap = 2;
    if (left + width > kFigureWidth) left = kFigureWidth - kEdgeGap - width;
    if (left < 0) left = kEdgeGap;
    return left;
}

bool boxes_meet(const TextBox& a, const TextBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string fit_text(const TextFont& font, std::string_view text, double width, std::size_t max_chars) {
    const std::size_t length = utf8_length(text);
    if (length <= max_chars && text_advance(font, text) <= width) return std::string(text);
    // truncate_label(text, n) keeps n - 3 characters and adds "...": the largest n whose kept part and
    // the dots fit (blanks the cut leaves at the end are not counted: truncate_label drops them).
    // A text of n characters or fewer would come back whole, so n stays below its length.
    const double dots = text_advance(font, "...");
    Advance kept(font);
    std::size_t n = 3, chars = 0;
    for (std::size_t i = 0; i < text.size() && chars + 4 <= max_chars && chars + 4 < length;) {
        const std::size_t end = utf8_char_end(text, i);
        kept.add(char_at(text, i, end));
        ++chars;
        i = end;
        if (kept.width() + dots > width) break;
        n = chars + 3;
    }
    // Not even the dots fit: nothing, rather than a text wider than its room.
    if (n == 3 && (dots > width || max_chars < 3)) return {};
    return truncate_label(text, n);
}

}  // namespace vorn
