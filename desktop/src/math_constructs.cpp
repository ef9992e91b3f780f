// Constructs that stack or shift boxes: scripts with primes, fractions, roots and large operators.
#include <algorithm>

#include "math_layout.h"
#include "runtime/utf8.h"

namespace zemrak {

using vorn::Json;

namespace {

// Scripts, limits and fraction parts never fall below half the size of the whole formula.
float script_size(const MathStyle& style) { return std::max(0.71f * style.size, 0.5f * style.base_size); }

// Scripts keep base_size and lose display style, which makes fractions and operators inside them
// compact. With a base size of 20, nested scripts come out at 14.2, then 10.08, then 10, where the
// lower bound takes hold.
MathStyle script_style(const MathStyle& style) { return {script_size(style), style.base_size, false}; }

// The node's text must be exactly one of these three characters; a prime followed by more text in
// the same node does not count.
bool is_prime(const Json& node) {
    if (!is_node_of_kind(node, "r")) return false;
    const std::string_view t = node_text(node);
    return t == "′" || t == "″" || t == "‴";
}

}  // namespace

// The items go into an inner array that is the node's single argument: two items a and b give
// ["g", [a, b]].
FormulaTree make_row_node(std::vector<FormulaTree> items) {
    return Json::array({Json::string("g"), Json::array(std::move(items))});
}

// Sets the scripts beside the base's right edge; offsets are measured from the baseline and grow
// downward. The node holds the kind, the base, then one script for "^" or "_", or the lower and
// the upper script for the other kind. The argument count is not checked here, so the tree must
// already be valid.
FormulaBox layout_scripts(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    const auto& args = node.items();
    const std::string& kind = args[0].text();
    const Json& base_node = args[1];
    const Json* sub = kind == "^" ? nullptr : &args[2];
    const Json* sup = kind == "_" ? nullptr : kind == "^" ? &args[2] : &args[3];

    // Scripts on a large operator are its limits, in place of the ones written inside it.
    if (is_node_of_kind(base_node, "L")) return layout_large_operator(ctx, node_text(base_node), sub, sup, style);

    const float F = style.size;
    FormulaBox base = layout_formula(ctx, base_node, style);
    bool single = base.single_italic;

    // A prime is set close to its base, raised a little, before any other superscript.
    Json rest;  // what follows a prime in a superscript row
    if (sup != nullptr) {
        const std::vector<Json>* sup_row = row_items(*sup);
        // The prime may be the whole superscript or the first item of a superscript row; one
        // further along the row is set as an ordinary script.
        const Json* prime = is_prime(*sup) ? sup : sup_row && !sup_row->empty() && is_prime(sup_row->front()) ? &sup_row->front() : nullptr;
        if (prime != nullptr) {
            FormulaBox p = layout_leaf(ctx.fonts, node_text(*prime), TextFamily::Math, 0.92f * F, ctx.math_ink);
            const float k = single ? 0.17f * F : 0.04f * F;
            // Read before the box is moved away; the advance below still needs it.
            const float pw = p.width;
            append_box(base, std::move(p), base.width + k, -0.06f * F);
            base.width += k + pw;
            // What follows now stands next to the prime, not the italic letter, so the wider
            // italic gap no longer applies.
            single = false;
            if (prime != sup && sup_row->size() > 1) {
                // `rest` is declared outside this block because `sup` points to it until the
                // superscript is laid out. In a row of a prime and 2, the prime joins the base and
                // the 2 alone remains as the superscript.
                rest = make_row_node(std::vector<Json>(sup_row->begin() + 1, sup_row->end()));
                sup = &rest;
            } else {
                sup = nullptr;
            }
            if (sup == nullptr && sub == nullptr) {
                base.single_italic = false;
                return base;
            }
        }
    }

    const MathStyle ss = script_style(style);
    FormulaBox sup_box = sup ? layout_formula(ctx, *sup, ss) : FormulaBox{};
    FormulaBox sub_box = sub ? layout_formula(ctx, *sub, ss) : FormulaBox{};

    // The rise is the largest of three needs: a minimum, staying near the top of a tall base, and
    // keeping the script's bottom 0.25 F above the baseline. With F 20, base height 30 and script
    // depth 2 the choices are 8.4, 24 and 7, so the rise is 24.
    const float u = std::max({0.42f * F, base.height - 0.3f * F, sup_box.depth + 0.25f * F});
    // The drop works the same way: a minimum, a little below a deep base, and the script's top no
    // more than 0.55 F above the baseline.
    float d = std::max({0.18f * F, base.depth + 0.06f * F, sub_box.height - 0.55f * F});
    if (sup && sub) {
        d = std::max(d, 0.25f * F);
        // Keep the two scripts clear of each other.
        const float gap = (u - sup_box.depth) - (sub_box.height - d);
        // Only the subscript moves, by exactly what is lacking. With F 20, a superscript bottom at
        // 5.4 and a subscript top at 5 above the baseline leave a gap of 0.4; 2.4 is wanted, so
        // the drop grows by 2.
        if (gap < 0.12f * F) d += 0.12f * F - gap;
    }
    const float kern = single ? 0.06f * F : 0.02f * F;
    const float a = sup ? std::max(kern + sup_box.width, 0.0f) : 0.0f;
    const float b = sub ? 0.02f * F + sub_box.width : 0.0f;
    FormulaBox out = std::move(base);
    const float base_width = out.width;
    if (sup) append_box(out, std::move(sup_box), base_width + kern, -u);
    if (sub) append_box(out, std::move(sub_box), base_width + 0.02f * F, d);
    // Both scripts start at the base's right edge, so the wider one decides the width, not their
    // sum.
    out.width = base_width + std::max(a, b) + 0.04f * F;
    out.single_italic = false;
    return out;
}

FormulaBox layout_fraction(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    const auto& args = node.items();
    const float F = style.size;
    // In display style the parts keep the full size but lose the display flag, so a fraction
    // nested in them shrinks: at size 20 the outer parts are 20 and the inner ones 14.2.
    const float c = style.display ? F : script_size(style);
    const MathStyle part{c, style.base_size, false};
    FormulaBox num = layout_formula(ctx, args[1], part);
    FormulaBox den = layout_formula(ctx, args[2], part);

    // The lower limit keeps the bar from getting thinner than one unit in small formulas: at F 10
    // the factor alone would give 0.55.
    const float t = std::max(0.055f * F, 1.0f);
    const float g = style.display ? 0.16f * F : 0.1f * F;
    const float p = 0.12f * F;
    const float axis = 0.3f * F;
    const float h = t / 2;
    const float W = std::max(num.width, den.width) + 2 * p;

    FormulaBox out;
    // Puts the numerator's bottom a gap g above the bar's upper edge. With F 20 in display style
    // and a depth of 4 this is -(6 + 0.55 + 3.2 + 4) = -13.75. The offsets are computed before the
    // boxes are moved.
    const float num_dy = -(axis + h + g + num.depth);
    const float den_dy = (h - axis) + g + den.height;
    const float num_dx = (W - num.width) / 2, den_dx = (W - den.width) / 2;
    append_box(out, std::move(num), num_dx, num_dy);
    append_box(out, std::move(den), den_dx, den_dy);
    // A third argument that reads as the integer 0 asks for no bar; the spacing stays.
    const bool no_bar = args.size() > 3 && args[3].number_as_i64() == 0;
    if (!no_bar) out.items.emplace_back(BoxRect{{p / 2, -axis - h}, {W - p / 2, -axis + h}});
    out.width = W;
    return out;
}

FormulaBox layout_root(const LayoutContext& ctx, const FormulaTree& node, const MathStyle& style) {
    const auto& args = node.items();
    const float F = style.size;
    FormulaBox radicand = layout_formula(ctx, args[1], style);
    const float a = 0.62f * F;
    const float top = radicand.height + 0.16f * F;
    const float bottom = radicand.depth + 0.04f * F;

    FormulaBox out;
    float shift = 0;
    if (args.size() > 2) {
        // The index is two script steps down.
        const float index_size = std::max(0.71f * script_size(style), 0.5f * style.base_size);
        FormulaBox index = layout_formula(ctx, args[2], {index_size, style.base_size, false});
        // The index may overlap the sign's left part by 0.35 a; only what is wider pushes the sign
        // right. At F 20 the overlap is 4.34, so an index 7 wide shifts the sign by 2.66 and one 4
        // wide not at all.
        shift = std::max(index.width - 0.35f * a, 0.0f);
        const float dy = -(0.15f * top + index.depth + 0.1f * F);
        append_box(out, std::move(index), 0, dy);
    }
    const float w = std::max(0.06f * F, 1.0f);
    const float rw = radicand.width;
    // One line draws the whole sign: the small tick, the stroke down to the bottom, the long
    // stroke up, and the rule over the radicand.
    out.items.emplace_back(BoxPolyline{{{shift, -0.3f * top},
                                        {shift + 0.18f * a, -0.4f * top},
                                        {shift + 0.48f * a, bottom},
                                        {shift + a, -top},
                                        {shift + a + rw + 0.1f * F, -top}},
                                       w});
    append_box(out, std::move(radicand), shift + a + 0.05f * F, 0);
    // The polyline is added to the items directly, not through append_box, so its extent, with the
    // line width on top, must be counted here.
    out.height = std::max(out.height, top + w);
    out.depth = std::max(out.depth, bottom);
    out.width = shift + a + rw + 0.16f * F;
    return out;
}

// Draws the operator with its limits above and below or at its side; a null limit is left out.
// layout_scripts also comes here when the base of a script is a large operator.
FormulaBox layout_large_operator(const LayoutContext& ctx, std::string_view symbol, const FormulaTree* lower,
                                 const FormulaTree* upper, const MathStyle& style) {
    const float F = style.size;
    const MathStyle ss = script_style(style);
    std::optional<FormulaBox> up, lo;
    if (upper) up = layout_formula(ctx, *upper, ss);
    if (lower) lo = layout_formula(ctx, *lower, ss);
    const bool integral = symbol == "∫" || symbol == "∬" || symbol == "∭" || symbol == "∮" || symbol == "∯";

    std::size_t i = 0;
    // Moves i past the first character, not the first byte: "∑" is three bytes long but ends
    // there, while "lim" has text left and counts as a word.
    if (!symbol.empty()) vorn::utf8_next_char(symbol, i);
    const bool several = i < symbol.size();  // "lim" and the like: a word with limits under it

    FormulaBox sign;
    bool stacked;
    if (several) {
        sign = layout_leaf(ctx.fonts, symbol, TextFamily::Math, F, ctx.math_ink);
        stacked = true;
    } else {
        const float factor = style.display ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
        FormulaBox glyph = layout_leaf(ctx.fonts, symbol, TextFamily::Math, F * factor, ctx.math_ink);
        // The sign's nominal extent is centred on the math axis.
        const float A = (integral ? 0.93f : 0.77f) * F * factor;
        const float D = (integral ? 0.26f : 0.25f) * F * factor;
        // Moves the glyph down so that the middle of its nominal extent lies 0.3 F above the
        // baseline. For a display sum at F 20, A is 22.33 and D is 7.25, so the shift is 1.54;
        // height 20.79 and depth 8.79 then reach 14.79 to either side of the axis.
        const float shift = (A - D) / 2 - 0.3f * F;
        const float gw = glyph.width;
        append_box(sign, std::move(glyph), 0, shift);
        sign.width = gw;
        sign.height = A - shift;
        sign.depth = D + shift;
        // Integrals keep their limits at the side even in display style; other signs stack them
        // only there.
        stacked = style.display && !integral;
    }

    FormulaBox out;
    // Copied first, because the sign is moved into `out` before the limits are placed.
    const float sw = sign.width, sh = sign.height, sd = sign.depth;
    const float uw = up ? up->width : 0, lw = lo ? lo->width : 0;
    if (stacked) {
        const float W = std::max({sw, uw, lw});
        append_box(out, std::move(sign), (W - sw) / 2, 0);
        if (up) {
            const float dy = -(sh + 0.12f * F + up->depth);
            append_box(out, std::move(*up), (W - uw) / 2, dy);
        }
        if (lo) {
            const float dy = sd + 0.12f * F + lo->height;
            append_box(out, std::move(*lo), (W - lw) / 2, dy);
        }
        out.width = W + 0.1f * F;
    } else {
        append_box(out, std::move(sign), 0, 0);
        if (up) {
            const float dy = -(sh - 0.35f * F + std::min(up->depth, 0.1f * F));
            append_box(out, std::move(*up), integral ? sw : sw + 0.04f * F, dy);
        }
        if (lo) {
            const float dy = sd - 0.1f * F + 0.5f * lo->height;
            // The lower limit of an integral is tucked back to the left, towards the foot of the
            // slanted sign, while the upper one starts at its right edge.
            append_box(out, std::move(*lo), integral ? sw - 0.18f * F : sw, dy);
        }
        out.width = sw + std::max({uw, lw, 0.0f}) + 0.12f * F;
    }
    return out;
}

}  // namespace zemrak
