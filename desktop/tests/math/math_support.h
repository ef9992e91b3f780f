// What the typesetter's tests share: a measurer with fixed metrics, trees read from JSON text, and
// finding the text runs and shapes of a box.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../content/content_support.h"
#include "math_layout.h"
#include "runtime/utf8.h"

namespace math_test {

using zemrak::BoxItem;
using zemrak::BoxPolyline;
using zemrak::BoxText;
using zemrak::FormulaBox;
using zemrak::TextFamily;

// Every character half the size wide and the baseline 0.8 of the size below the top, so expected
// positions can be worked out by hand.
class FakeMeasurer final : public zemrak::TextMeasurer {
public:
    zemrak::TextMetrics measure(std::string_view text, TextFamily family, float size) const override {
        calls.push_back({std::string(text), family, size});
        std::size_t n = 0;
        for (std::size_t i = 0; i < text.size(); ++n) vorn::utf8_next_char(text, i);
        zemrak::TextMetrics m;
        m.width = 0.5f * size * static_cast<float>(n);
        if (!text.empty()) m.baseline = 0.8f * size;
        m.font = this;
        return m;
    }

    struct Call {
        std::string text;
        TextFamily family;
        float size;
    };
    mutable std::vector<Call> calls;
};

inline const zemrak::Rgba kInk{10, 20, 30, 255};
inline const zemrak::Rgba kProseInk{200, 100, 50, 255};

inline zemrak::MathStyle display(float size) { return {size, size, true}; }
inline zemrak::MathStyle inline_style(float size, float base) { return {size, base, false}; }

// Lays out a tree given as JSON text; the tree must pass the check.
inline FormulaBox layout(const FakeMeasurer& fonts, std::string_view tree, zemrak::MathStyle style) {
    const vorn::Json t = content_test::parse(tree);
    EXPECT_EQ(zemrak::check_formula_tree(t), std::nullopt) << tree;
    return zemrak::layout_formula({fonts, kInk, kProseInk}, t, style);
}

// The text runs of a box in painting order.
inline std::vector<const BoxText*> texts(const FormulaBox& box) {
    std::vector<const BoxText*> out;
    for (const BoxItem& item : box.items)
        if (const auto* t = std::get_if<BoxText>(&item)) out.push_back(t);
    return out;
}

// The first text run with that text; fails the test when there is none.
inline const BoxText& text_run(const FormulaBox& box, std::string_view text) {
    for (const BoxText* t : texts(box))
        if (t->text == text) return *t;
    ADD_FAILURE() << "no text run " << text;
    static const BoxText none;
    return none;
}

// Where a run's baseline lies: its top plus the fake baseline.
inline float baseline_of(const BoxText& t) { return t.pos.y + 0.8f * t.size; }

template <class T>
std::vector<const T*> shapes(const FormulaBox& box) {
    std::vector<const T*> out;
    for (const BoxItem& item : box.items)
        if (const auto* s = std::get_if<T>(&item)) out.push_back(s);
    return out;
}

}  // namespace math_test
