// The layout core: combining boxes, text leaves measured by characters, rows with their spacing, and
// the dispatch over node kinds.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "math_layout.h"
#include "runtime/utf8.h"

namespace zemrak {

using vorn::Json;

void append_box(FormulaBox& parent, FormulaBox&& child, float dx, float dy) {
    parent.items.reserve(parent.items.size() + child.items.size());
    for (BoxItem& item : child.items) {
        std::visit(
            [&](auto& it) {
                using T = std::decay_t<decltype(it)>;
                auto move = [&](Point& p) { p = {p.x + dx, p.y + dy}; };
                if constexpr (std::is_same_v<T, BoxText>) move(it.pos);
                else if constexpr (std::is_same_v<T, BoxRect>) move(it.min), move(it.max);
                else if constexpr (std::is_same_v<T, BoxPolyline>) for (Point& p : it.points) move(p);
                else move(it.centre);
            },
            item);
        parent.items.push_back(std::move(item));
    }
    // fmax keeps the number when the other operand is NaN.
    parent.height = std::fmax(parent.height, child.height - dy);
    parent.depth = std::fmax(parent.depth, child.depth + dy);
    child.items.clear();
}

namespace {

constexpr std::u32string_view kTallSigns = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view kDeepSigns = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

bool is_tall(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    if (c >= 0xC0 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE)) return true;
    return kTallSigns.find(c) != std::u32string_view::npos;
}

bool is_deep(char32_t c) { return kDeepSigns.find(c) != std::u32string_view::npos; }

bool is_letter(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) vorn::utf8_next_char(text, i);
    return n;
}

// Two or more letters: a function or unit name ("sin", "ln", "eV"), set apart from its operands.
bool is_function_name(std::string_view text) {
    std::size_t i = 0, n = 0;
    while (i < text.size()) {
        if (!is_letter(vorn::utf8_next_char(text, i))) return false;
        ++n;
    }
    return n >= 2;
}

// The operators that join two operands; in unary position (a leading minus) they take no space.
constexpr std::u32string_view kBinaryOperators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

bool is_binary_operator(std::string_view text) {
    std::size_t i = 0;
    if (text.empty()) return false;
    const char32_t c = vorn::utf8_next_char(text, i);
    return i == text.size() && kBinaryOperators.find(c) != std::u32string_view::npos;
}

const std::string& kind_of(const Json& node) { return node.items()[0].text(); }

// Classes before which a function name is set apart, and the kinds after it that are.
bool in_gap_set(std::string_view cls) {
    static constexpr std::string_view kSet[] = {"^", "_", "^_", "a", "d", "f", "g", "i", "k", "n", "q", "close"};
    return std::find(std::begin(kSet), std::end(kSet), cls) != std::end(kSet);
}

bool in_unary_position(std::string_view cls) {
    return cls.empty() || cls == "open" || cls == "o" || cls == "p" || cls == "s";
}

// A row over any sequence of items: `at(i)` gives the i-th item.
template <class At>
FormulaBox row_of(const LayoutContext& ctx, std::size_t count, At at, const MathStyle& style) {
    const float s = style.size;
    const bool full_spacing = s >= 0.99f * style.base_size || style.display;
    FormulaBox row;
    float pen = 0;
    std::string_view previous;  // empty: no item yet
    for (std::size_t i = 0; i < count; ++i) {
        const Json& item = at(i);
        if (!is_node(item)) continue;
        const std::string& kind = kind_of(item);
        const std::string_view text = node_text(item);
        if (kind == "o") {
            float gap = is_binary_operator(text) ? (in_unary_position(previous) ? 0.0f : 0.22f * s) : 0.28f * s;
            if (!full_spacing) gap *= 0.6f;
            pen += gap;
            FormulaBox op = layout_leaf(ctx.fonts, text, TextFamily::Math, s, ctx.math_ink);
            const float w = op.width;
            append_box(row, std::move(op), pen, 0);
            pen += w + gap;
            previous = "o";
            continue;
        }
        const bool function_name = kind == "r" && is_function_name(text);
        if (function_name && in_gap_set(previous)) pen += 0.2f * s;
        FormulaBox box = layout_formula(ctx, item, style);
        const float w = box.width;
        append_box(row, std::move(box), pen, 0);
        pen += w;
        if (kind == "p") pen += 0.17f * s;
        if (function_name && i + 1 < count) {
            const Json& next = at(i + 1);
            if (is_node(next) && in_gap_set(kind_of(next))) pen += 0.2f * s;
        }
        if (kind == "r" && (text == "(" || text == "[" || text == "{")) previous = "open";
        else if (kind == "r" && (text == ")" || text == "]" || text == "}")) previous = "close";
        else previous = kind;
    }
    row.width = pen;
    return row;
}

}  // namespace

FormulaBox layout_leaf(const TextMeasurer& fonts, std::string_view text, TextFamily family, float size, Rgba ink) {
    const TextMetrics m = fonts.measure(text, family, size);
    const float baseline = m.baseline.value_or(0.93f * size);
    bool tall = false, deep = false;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = vorn::utf8_next_char(text, i);
        tall = tall || is_tall(c);
        deep = deep || is_deep(c);
    }
    FormulaBox box;
    box.items.emplace_back(BoxText{std::string(text), family, size, ink, m.font, {0, -baseline}});
    box.width = m.width;
    box.height = (tall ? 0.74f : 0.54f) * size;
    box.depth = (deep ? 0.22f : 0.02f) * size;
    return box;
}

FormulaBox layout_row(const LayoutContext& ctx, std::span<const Json> items, const MathStyle& style) {
    return row_of(ctx, items.size(), [&](std::size_t i) -> const Json& { return items[i]; }, style);
}

FormulaBox layout_row(const LayoutContext& ctx, std::span<const Json* const> items, const MathStyle& style) {
    return row_of(ctx, items.size(), [&](std::size_t i) -> const Json& { return *items[i]; }, style);
}

FormulaBox layout_formula(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    if (!is_node(node)) return {};
    const std::string& kind = kind_of(node);
    const auto& args = node.items();
    if (kind.size() == 2) return kind == "^_" ? layout_scripts(ctx, node, style) : FormulaBox{};
    if (kind.size() != 1) return {};
    const float size = style.size;
    switch (kind[0]) {
    case 'g':
        if (const std::vector<Json>* items = row_items(node)) return layout_row(ctx, *items, style);
        return {};
    case 'i': {
        const std::string_view text = node_text(node);
        FormulaBox box = layout_leaf(ctx.fonts, text, TextFamily::MathItalic, size, ctx.math_ink);
        box.single_italic = char_count(text) == 1;
        return box;
    }
    case 'k': return layout_leaf(ctx.fonts, node_text(node), TextFamily::MathBold, size, ctx.math_ink);
    case 'n': case 'o': case 'p': case 'r':
        return layout_leaf(ctx.fonts, node_text(node), TextFamily::Math, size, ctx.math_ink);
    case 't': return layout_leaf(ctx.fonts, node_text(node), TextFamily::Prose, 0.94f * size, ctx.prose_ink);
    case 's': {
        FormulaBox box;
        const auto em = args.size() > 1 ? args[1].number_as_double() : std::nullopt;
        box.width = static_cast<float>(em.value_or(0.0)) * size;
        return box;
    }
    case '_': case '^': return layout_scripts(ctx, node, style);
    case 'f': return layout_fraction(ctx, node, style);
    case 'q': return layout_root(ctx, node, style);
    case 'L': {
        auto limit = [&](std::size_t i) { return args.size() > i && !args[i].is_null() ? &args[i] : nullptr; };
        return layout_large_operator(ctx, node_text(node), limit(2), limit(3), style);
    }
    case 'd': return layout_delimited(ctx, node, style);
    case 'a': return layout_accent(ctx, node, style);
    case 'm': return layout_matrix(ctx, node, style);
    }
    return {};
}

}  // namespace zemrak
