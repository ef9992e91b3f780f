// Formulas as shown: a main formula broken into lines at its wide spaces and shrunk to fit, a
// condition shrunk to fit, the typesetting check, and the plain-text fallback's flow.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "math_layout.h"
#include "runtime/utf8.h"

namespace zemrak {

using vorn::Json;

namespace {

// A space of at least 0.99 em in the top row separates parts a long formula may be broken between.
bool is_break(const Json& item) {
    if (!is_node_of_kind(item, "s") || item.items().size() < 2) return false;
    const auto em = item.items()[1].number_as_double();
    return em && std::isfinite(*em) && *em >= 0.99;
}

const Json& line_space() {
    static const Json space = Json::array({Json::string("s"), Json::number(std::int64_t{1})});
    return space;
}

using Items = std::vector<const Json*>;

FormulaBox layout_items(const TextMeasurer& fonts, Rgba ink, const Items& items, float size) {
    const LayoutContext ctx{fonts, ink, ink};
    return layout_row(ctx, std::span<const Json* const>(items), MathStyle{size, size, true});
}

// Shortest decimal text of a float, never in exponent form.
std::string float_text(float x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace

std::vector<FormulaBox> layout_formula_lines(const TextMeasurer& fonts, Rgba ink, const FormulaTree& tree,
                                             float area_width) {
    const float W = formula_area_width(area_width);
    const LayoutContext ctx{fonts, ink, ink};
    std::vector<FormulaBox> lines;
    FormulaBox whole = layout_formula(ctx, tree, {kFormulaSize, kFormulaSize, true});
    if (whole.width <= W) {
        lines.push_back(std::move(whole));
        return lines;
    }

    std::vector<Items> segments;
    if (const std::vector<Json>* row = row_items(tree)) {
        Items current;
        for (const Json& item : *row) {
            if (is_break(item) && !current.empty()) {
                segments.push_back(std::move(current));
                current.clear();
            } else {
                current.push_back(&item);
            }
        }
        if (!current.empty()) segments.push_back(std::move(current));
    } else {
        segments.push_back({&tree});
    }

    // Fill the segments into lines, a 1-em space between two on one line.
    std::vector<Items> filled;
    Items line;
    float c = 0;
    for (const Items& segment : segments) {
        const float w = layout_items(fonts, ink, segment, kFormulaSize).width;
        if (!line.empty() && kFormulaSize + c + w > W) {
            filled.push_back(std::move(line));
            line.clear();
            c = 0;
        }
        if (!line.empty()) {
            line.push_back(&line_space());
            c += kFormulaSize;
        }
        line.insert(line.end(), segment.begin(), segment.end());
        c += w;
    }
    filled.push_back(std::move(line));

    for (const Items& items : filled) {
        FormulaBox box = layout_items(fonts, ink, items, kFormulaSize);
        if (box.width > W) {
            const float size = kFormulaSize * std::max(W / box.width, kSmallestShrink);
            box = layout_items(fonts, ink, items, size);
        }
        lines.push_back(std::move(box));
    }
    return lines;
}

FormulaBox layout_condition(const TextMeasurer& fonts, Rgba ink, const FormulaTree& tree, float area_width) {
    const float W = formula_area_width(area_width);
    const LayoutContext ctx{fonts, ink, ink};
    FormulaBox box = layout_formula(ctx, tree, {kConditionSize, kConditionSize, false});
    if (box.width > W) {
        const float size = std::max(kConditionSize * W / box.width, kSmallestConditionSize);
        box = layout_formula(ctx, tree, {size, size, false});
    }
    return box;
}

std::expected<FormulaExtent, std::string> formula_typesets(const TextMeasurer& fonts, const Json& value, float size) {
    if (auto fault = check_formula_tree(value)) return std::unexpected(std::move(*fault));
    const Rgba white{255, 255, 255, 255};
    const FormulaBox box = layout_formula({fonts, white, white}, value, {size, size, true});
    if (!std::isfinite(box.width) || !std::isfinite(box.height) || !std::isfinite(box.depth) || box.width <= 0)
        return std::unexpected("empty or not finite: " + float_text(box.width) + " x " + float_text(box.height) + "+" +
                               float_text(box.depth));
    return FormulaExtent{box.width, box.height, box.depth};
}

TextFlow layout_text_flow(const TextMeasurer& fonts, std::span<const FlowPiece> pieces, float wrap_width) {
    // Words (with the blank that follows them) are the units of wrapping; a word wider than the whole
    // line is cut between characters.
    struct Word {
        std::string text;
        std::uint8_t style;
        float width;
        const void* font;
    };
    auto size_of = [](std::uint8_t style) { return style == 1 || style == 2 ? kFlowScriptSize : kFlowSize; };
    auto measure = [&](std::string_view text, std::uint8_t style) {
        return fonts.measure(text, TextFamily::Prose, size_of(style));
    };

    std::vector<std::vector<Word>> lines(1);
    float x = 0;
    auto place = [&](std::string text, std::uint8_t style, const TextMetrics& m) {
        if (x > 0 && x + m.width > wrap_width) {
            lines.emplace_back();
            x = 0;
        }
        lines.back().push_back({std::move(text), style, m.width, m.font});
        x += m.width;
    };
    for (const FlowPiece& piece : pieces) {
        std::string_view rest = piece.text;
        while (!rest.empty()) {
            std::size_t end = rest.find(' ');
            end = end == std::string_view::npos ? rest.size() : end + 1;
            const std::string_view word = rest.substr(0, end);
            rest.remove_prefix(end);
            const TextMetrics m = measure(word, piece.style);
            if (m.width <= wrap_width) {
                place(std::string(word), piece.style, m);
                continue;
            }
            // Cut between characters, as many on each line as fit (at least one).
            std::size_t i = 0;
            while (i < word.size()) {
                std::size_t j = i, last_fit = i;
                while (j < word.size()) {
                    vorn::utf8_next_char(word, j);
                    if (last_fit > i && measure(word.substr(i, j - i), piece.style).width > wrap_width) break;
                    last_fit = j;
                }
                const std::string_view part = word.substr(i, last_fit - i);
                place(std::string(part), piece.style, measure(part, piece.style));
                i = last_fit;
            }
        }
    }

    TextFlow flow;
    float top = 0;
    for (const auto& line : lines) {
        float line_height = 0, pen = 0;
        for (const Word& w : line) line_height = std::max(line_height, size_of(w.style));
        for (const Word& w : line) {
            const float size = size_of(w.style);
            const float y = w.style == 1 ? top : w.style == 2 ? top + line_height - size : top + (line_height - size) / 2;
            flow.runs.push_back({w.text, size, {pen, y}, w.font});
            pen += w.width;
        }
        flow.width = std::max(flow.width, pen);
        top += line_height;
    }
    flow.height = top;
    return flow;
}

}  // namespace zemrak
