// The plainest figure of an answer: bars of the computed numbers that share one unit.
#include <algorithm>
#include <cmath>

#include "figures/figures.h"
#include "runtime/num.h"

namespace vorn {

std::optional<FigurePart> values_side_by_side_figure(const FigureContext& context, std::size_t min_count) {
    constexpr std::size_t kMaxBars = 12;
    struct Numeric {
        const OutputItem* item;
        double value;
    };
    std::vector<Numeric> numeric;
    for (const OutputItem& o : context.outputs) {
        if (!o.value.is_number()) continue;
        const auto v = o.value.number_as_double();
        if (v && std::isfinite(*v)) numeric.push_back({&o, *v});
    }
    if (numeric.empty()) return std::nullopt;

    // The largest group of one unit text; among groups of equal size the unit seen first wins. Pure
    // numbers share no unit that makes them one quantity (an angle in degrees, the components of an
    // axis): they stand together only where the smaller bars can be seen beside the tallest: on a
    // logarithmic axis every one, on a linear one those of at least a hundredth of it (zeros, drawn as
    // none, beside any). Only the answer's own value takes such numbers onto a logarithmic axis: spread
    // over decades, numbers of no one quantity would otherwise outnumber the answer and its unit.
    constexpr double kSeen = 1e-2;
    std::vector<Numeric> group;
    for (const Numeric& n : numeric) {
        const bool pure = !unit_present(n.item->unit);
        if (pure && n.value == 0 && std::ranges::any_of(numeric, [&](const Numeric& o) {
                return o.value != 0 && o.item->unit == n.item->unit;
            }))
            continue;  // a zero is no tallest bar while another is not zero
        const double tallest = std::fabs(n.value);
        std::vector<Numeric> same;
        double least = INFINITY;
        for (const Numeric& o : numeric) {
            if (o.item->unit != n.item->unit || (pure && std::fabs(o.value) > tallest)) continue;
            same.push_back(o);
            least = std::min(least, o.value);
        }
        const bool answer_among = context.primary.empty() ||
                                  std::ranges::any_of(same, [&](const Numeric& o) { return o.item->name == context.primary; });
        if (pure && !(answer_among && bars_call_for_log(least, n.value)))
            std::erase_if(same, [&](const Numeric& o) { return o.value != 0 && std::fabs(o.value) < kSeen * tallest; });
        if (same.size() > group.size()) group = std::move(same);
    }
    if (group.size() < min_count) return std::nullopt;
    if (group.size() > kMaxBars) group.resize(kMaxBars);

    // Times are shown in the unit the tallest bar reads in, and the caption writes them in it too.
    std::string unit = group.front().item->unit;
    double tallest = 0;
    for (const Numeric& n : group) tallest = std::max(tallest, std::fabs(n.value));
    const std::optional<ShowingUnit> shown = time_shown(unit, tallest);
    if (shown) {
        for (Numeric& n : group) n.value /= shown->factor;
        unit = shown->unit;
    }
    std::vector<std::string> categories;
    BarSeries bars;
    for (const Numeric& n : group) {
        categories.push_back(n.item->name);
        bars.values.push_back(n.value);
    }
    const std::string y_title = unit.empty() || unit == "1" ? "Value" : "Value (" + unit + ")";

    FigurePart part;
    part.body = draw_bars(categories, std::span(&bars, 1), {}, "", y_title, context.title);
    std::string subject;
    if (group.size() == 1) {
        part.title = computed_phrase(
            strip_paren_suffix(series_label(context.outputs, SeriesRef{group.front().item->name, std::nullopt})));
        subject = "The answer";
    } else {
        part.title = "The computed values side by side";
        subject = "Every answer of one unit";
    }
    part.caption = subject + " for your inputs: ";
    std::vector<double> values;
    for (const Numeric& n : group) values.push_back(n.value);
    const std::vector<std::string> numbers = label_numbers(values);
    for (std::size_t i = 0; i < group.size(); ++i) {
        const OutputItem& o = *group[i].item;
        if (i > 0) part.caption += "; ";
        // An approximation that shows other digits than the exact value, beside it, says what it is.
        const ApproximateOutput* approximate = approximation_of(context, SeriesRef{o.name, std::nullopt});
        part.caption += o.name + " (" + (approximate ? approximate->label : o.meaning.empty() ? o.name : o.meaning) +
                        ") = " + numbers[i];
        if (shown) part.caption += " " + unit;
    }
    part.caption += ".";
    return part;
}

}  // namespace vorn
