// Constructs that draw shapes of their own: delimited groups with drawn delimiters, accents and
// matrices.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "math_layout.h"

namespace zemrak {

using vorn::Json;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// smoothstep: 0 at 0, 1 at 1, flat at both ends.
float smooth(float z) { return z * z * (3 - 2 * z); }

// How far a brace reaches out (in widths) at a height u from its middle (0 middle, 1 ends): straight
// arms at 0.45, the ends curling out to 0.82 and the point in to 0.08.
float brace_profile(float u) {
    if (u > 0.82f) return 0.45f + 0.37f * smooth((u - 0.82f) / 0.18f);
    if (u < 0.18f) return 0.45f - 0.37f * smooth((0.18f - u) / 0.18f);
    return 0.45f;
}

// The content between its delimiters, `gap` from each, side by side on the baseline.
FormulaBox enclose(FormulaBox&& open, float gap, FormulaBox&& content, FormulaBox&& close) {
    FormulaBox out;
    float pen = 0;
    for (FormulaBox* part : {&open, &content, &close}) {
        const float w = part->width;
        append_box(out, std::move(*part), pen, 0);
        pen += w + (part != &close ? gap : 0.0f);
    }
    out.width = pen;
    return out;
}

}  // namespace

FormulaBox draw_delimiter(const TextMeasurer& fonts, Rgba ink, std::string_view text, float height, float depth,
                          float size) {
    const float w = 0.45f * size;
    const float sw = std::max(0.075f * size, 1.3f);
    const float T = -height, Y = depth, M = (depth - height) / 2;
    FormulaBox box;
    box.width = w;
    box.height = height;
    box.depth = depth;
    auto line = [&](std::vector<Point> points) { box.items.emplace_back(BoxPolyline{std::move(points), sw}); };
    auto at = [&](float fx, float y) { return Point{fx * w, y}; };

    if (text == "(" || text == ")") {
        std::vector<Point> points;
        for (int i = 0; i <= 16; ++i) {
            const float t = static_cast<float>(i) / 16;
            const float bulge = 0.45f * w * std::sin(kPi * t);
            points.push_back({text == "(" ? 0.7f * w - bulge : 0.3f * w + bulge, T + t * (Y - T)});
        }
        line(std::move(points));
    } else if (text == "[") line({at(0.8f, T), at(0.35f, T), at(0.35f, Y), at(0.8f, Y)});
    else if (text == "]") line({at(0.2f, T), at(0.65f, T), at(0.65f, Y), at(0.2f, Y)});
    else if (text == "⌈") line({at(0.8f, T), at(0.35f, T), at(0.35f, Y)});
    else if (text == "⌊") line({at(0.35f, T), at(0.35f, Y), at(0.8f, Y)});
    else if (text == "⌉") line({at(0.2f, T), at(0.65f, T), at(0.65f, Y)});
    else if (text == "⌋") line({at(0.65f, T), at(0.65f, Y), at(0.2f, Y)});
    else if (text == "⟨") line({at(0.8f, T), at(0.25f, M), at(0.8f, Y)});
    else if (text == "⟩") line({at(0.2f, T), at(0.75f, M), at(0.2f, Y)});
    else if (text == "|") line({at(0.5f, T), at(0.5f, Y)});
    else if (text == "‖") {
        line({at(0.35f, T), at(0.35f, Y)});
        line({at(0.65f, T), at(0.65f, Y)});
    } else if (text == "{" || text == "}") {
        const float half = (height + depth) / 2;
        std::vector<Point> points;
        for (int i = 0; i <= 48; ++i) {
            const float y = static_cast<float>(i) / 48 * (height + depth) - height;
            const float p = brace_profile(std::min(std::fabs(y - M) / half, 1.0f));
            points.push_back({(text == "{" ? p : 1 - p) * w, y});
        }
        line(std::move(points));
    } else {
        return layout_leaf(fonts, text, TextFamily::Math, size, ink);
    }
    return box;
}

FormulaBox layout_delimited(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    const float F = style.size;
    FormulaBox content = layout_formula(ctx, node.items()[3], style);
    // Only content taller than a bracket glyph gets drawn delimiters.
    const bool stretched = content.height + content.depth > 1.15f * F;
    const float h = std::max(content.height, 0.74f * F);
    const float d = std::max(content.depth, 0.22f * F);
    auto delimiter = [&](std::string_view text) {
        if (text.empty()) {
            FormulaBox blank;
            blank.width = 0.05f * F;
            return blank;
        }
        if (stretched) return draw_delimiter(ctx.fonts, ctx.math_ink, text, h + 0.08f * F, d + 0.08f * F, F);
        return layout_leaf(ctx.fonts, text, TextFamily::Math, F, ctx.math_ink);
    };
    const float inner = stretched ? 0.1f * F : 0.04f * F;
    FormulaBox open = delimiter(node_text(node, 1));
    FormulaBox close = delimiter(node_text(node, 2));
    return enclose(std::move(open), inner, std::move(content), std::move(close));
}

FormulaBox layout_accent(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    const float F = style.size;
    const std::string_view name = node_text(node, 1);
    FormulaBox out = layout_formula(ctx, node.items()[2], style);
    const float T = out.height + 0.1f * F;
    // An italic letter leans right: its accent follows it.
    const float cx = out.width / 2 + (out.single_italic ? 0.08f * F : 0.0f);
    const float hw = std::clamp(0.45f * out.width, 0.18f * F, 2.0f * F);
    const float sw = std::max(0.05f * F, 1.0f);
    auto& items = out.items;

    if (name == "hat") {
        items.emplace_back(BoxPolyline{{{cx - hw, -T}, {cx, -T - 0.16f * F}, {cx + hw, -T}}, sw});
    } else if (name == "bar") {
        items.emplace_back(BoxRect{{cx - hw, -T - sw}, {cx + hw, -T}});
    } else if (name == "vec") {
        const float y = -T - 0.08f * F;
        items.emplace_back(BoxPolyline{{{cx - hw, y}, {cx + hw, y}}, sw});
        items.emplace_back(BoxPolyline{{{cx + hw - 0.12f * F, y - 0.08f * F}, {cx + hw, y}, {cx + hw - 0.12f * F, y + 0.08f * F}}, sw});
    } else if (name == "dot") {
        items.emplace_back(BoxDisc{{cx, -T - 0.06f * F}, 0.055f * F});
    } else if (name == "ddot") {
        items.emplace_back(BoxDisc{{cx - 0.12f * F, -T - 0.06f * F}, 0.055f * F});
        items.emplace_back(BoxDisc{{cx + 0.12f * F, -T - 0.06f * F}, 0.055f * F});
    } else if (name == "ring") {
        items.emplace_back(BoxRing{{cx, -T - 0.09f * F}, 0.08f * F, 0.8f * sw});
    } else {
        // A wave of one full period, rising first.
        std::vector<Point> points;
        for (int k = 0; k <= 12; ++k)
            points.push_back({cx - hw + 2 * hw * static_cast<float>(k) / 12,
                              -T - 0.08f * F - 0.06f * F * std::sin(static_cast<float>(k) * kPi / 6)});
        items.emplace_back(BoxPolyline{std::move(points), sw});
    }
    out.height = std::max(out.height, T + 0.22f * F);
    out.single_italic = false;
    return out;
}

FormulaBox layout_matrix(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    const float F = style.size;
    const auto& args = node.items();
    const std::string_view open = node_text(node, 2), close = node_text(node, 3);
    const std::string_view align = args.size() > 4 && args[4].is_string() ? std::string_view(args[4].text()) : "c";
    const MathStyle cell_style{F, style.base_size, false};

    // Cells by row; a row that is not an array has no cells.
    std::vector<std::vector<FormulaBox>> cells;
    if (args.size() > 1 && args[1].is_array())
        for (const Json& row : args[1].items()) {
            auto& out_row = cells.emplace_back();
            if (row.is_array())
                for (const Json& cell : row.items()) out_row.push_back(layout_formula(ctx, cell, cell_style));
        }

    std::size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    std::vector<float> col_width(columns, 0.0f);
    std::vector<float> row_height, row_depth;
    for (const auto& row : cells) {
        float h = 0.7f * F, d = 0.2f * F;
        for (std::size_t j = 0; j < row.size(); ++j) {
            col_width[j] = std::max(col_width[j], row[j].width);
            h = std::max(h, row[j].height);
            d = std::max(d, row[j].depth);
        }
        row_height.push_back(h);
        row_depth.push_back(d);
    }
    const float row_gap = 0.28f * F;
    float total = 0;
    for (std::size_t r = 0; r < cells.size(); ++r) total += row_height[r] + row_depth[r];
    if (!cells.empty()) total += row_gap * static_cast<float>(cells.size() - 1);
    // The grid is centred on the math axis.
    const float top = total / 2 + 0.3f * F;

    auto gap_after = [&](std::size_t j) {
        if (align == "l") return F;
        if (align == "rl") return j % 2 == 0 ? F : 0.0f;
        return 0.8f * F;
    };
    std::vector<float> col_x(columns, 0.0f);
    float grid_width = 0;
    for (std::size_t j = 0; j < columns; ++j) {
        col_x[j] = grid_width;
        grid_width += col_width[j] + (j + 1 < columns ? gap_after(j) : 0.0f);
    }

    FormulaBox grid;
    float acc = 0;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        const float baseline = acc - top + row_height[r];
        for (std::size_t j = 0; j < cells[r].size(); ++j) {
            FormulaBox& cell = cells[r][j];
            const float spare = col_width[j] - cell.width;
            float offset = spare / 2;
            if (align == "l" || (align == "rl" && j % 2 == 1)) offset = 0;
            else if (align == "rl") offset = spare;
            append_box(grid, std::move(cell), col_x[j] + offset, baseline);
        }
        acc += row_height[r] + row_depth[r] + row_gap;
    }
    grid.width = grid_width;
    grid.height = std::max(grid.height, top);
    grid.depth = std::max(grid.depth, total - top);

    if (open.empty() && close.empty()) return grid;
    // A missing side is an empty box; the gaps stay.
    const float reach_up = grid.height + 0.06f * F, reach_down = grid.depth + 0.06f * F;
    auto delimiter = [&](std::string_view text) {
        return text.empty() ? FormulaBox{} : draw_delimiter(ctx.fonts, ctx.math_ink, text, reach_up, reach_down, F);
    };
    FormulaBox left = delimiter(open), right = delimiter(close);
    return enclose(std::move(left), 0.18f * F, std::move(grid), std::move(right));
}

}  // namespace zemrak
