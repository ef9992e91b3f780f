// Bar charts over named categories, and the figure of an output made of named numbers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/figures.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

std::optional<double> drawable_value(const BarSeries& s, std::size_t k) {
    if (k >= s.values.size() || !s.values[k] || !std::isfinite(*s.values[k])) return std::nullopt;
    return s.values[k];
}

// The y axis of the chart: logarithmic when every value is positive and they span more than four
// decades, otherwise linear with room for 0 and a 6 % margin.
AxisSpec bar_axis(double min, double max) {
    if (bars_call_for_log(min, max)) return {min / 1.3, 1.3 * max, kPlotBottom, kPlotTop, true};
    double t = std::max(max, 0.0), u = std::min(min, 0.0);
    double span;
    if (t > u && std::isfinite(t - u)) {
        span = t - u;
    } else {
        const double pad = u == 0 ? 1 : 0.1 * std::fabs(u);
        u -= pad;
        t += pad;
        span = t - u;
    }
    const double margin = 0.06 * span;
    return {u - margin, t + margin, kPlotBottom, kPlotTop, false};
}

// Labels under the bars and texts over them keep this far from each other.
constexpr double kBarTextGap = 2;
// A bar is at most this wide, and at most this many categories are named under the bars (every
// second, third, ... name when there are more).
constexpr double kWidestBar = 60;
constexpr std::size_t kMostNamedCategories = 14;
// A value stands this far over its bar, or one line of its font under a negative bar; never higher
// than this baseline, which keeps it under the legend row.
constexpr double kValueOverBar = 4, kValueUnderBar = kBarTextFont.size, kHighestValueBaseline = 55;

// A category name cut to at most `chars` characters and `room` units wide: its first and last
// characters around "…", the first taking `head_share` of those kept (rounded up); the empty text when
// not even "…" fits.
std::string cut_between(std::string_view name, double room, std::size_t chars, double head_share) {
    constexpr std::string_view kEllipsis = "\u2026";
    const std::size_t length = utf8_length(name);
    if (length <= chars && text_advance(kTickFont, name) <= room) return std::string(name);
    if (chars == 0) return {};
    // One character is the ellipsis, and a cut keeps fewer than all of the name's.
    for (std::size_t kept = std::min(chars, length) - 1;; --kept) {
        const auto head = static_cast<std::size_t>(std::ceil(static_cast<double>(kept) * head_share));
        std::string out(trim_white_space_end(name.substr(0, utf8_offset(name, head))));
        out += kEllipsis;
        out += trim_white_space(name.substr(utf8_offset(name, length - (kept - head))));
        if (text_advance(kTickFont, out) <= room) return out;
        if (kept == 0) return {};
    }
}

// The labels under the bars: every stride-th category's, with the centre it is written at.
struct CategoryRow {
    std::vector<std::string> labels;
    std::vector<double> centres;
    std::size_t stride = 1;
};

// Whether no two labels of a row read alike unless their names do.
bool told_apart(const CategoryRow& row, std::span<const std::string> categories) {
    for (std::size_t i = 0; i < row.labels.size(); ++i)
        for (std::size_t j = i + 1; j < row.labels.size(); ++j)
            if (row.labels[i] == row.labels[j] && categories[i * row.stride] != categories[j * row.stride]) return false;
    return true;
}

// The names cut to `chars` at their ends, centred under their bars and moved in to stay under the
// plot, when that keeps them apart and told apart (as the labels have always been written); else each
// cut to its own room from the middle, the cut shifted towards the end or the start where that tells
// the names apart; else only every second (third, ...) category named.
CategoryRow category_row(std::span<const std::string> categories, double band, std::size_t stride, std::size_t chars) {
    const std::size_t n = categories.size();
    CategoryRow row;
    row.stride = stride;
    double previous_right = kPlotLeft;
    bool apart = true, cut = false;
    for (std::size_t k = 0; k < n; k += stride) {
        row.labels.push_back(truncate_label(categories[k], chars));
        cut = cut || row.labels.back().size() != categories[k].size();
        const double w = text_advance(kTickFont, row.labels.back());
        const double c = (static_cast<double>(k) + 0.5) * band + kPlotLeft;
        const double left = std::clamp(c - w / 2, kPlotLeft, kFigureWidth - kBarTextGap - w);
        apart = apart && left >= previous_right;
        previous_right = left + w + kBarTextGap;
        row.centres.push_back(left + w / 2);
    }
    // Names written whole read alike only where they are alike.
    if (apart && (!cut || told_apart(row, categories))) return row;

    constexpr double kHeadShares[] = {0.5, 1.0 / 3, 0.0, 2.0 / 3, 1.0};
    for (;; ++row.stride) {
        const double room = band * static_cast<double>(row.stride) - kBarTextGap;
        for (const double share : kHeadShares) {
            row.labels.clear();
            row.centres.clear();
            for (std::size_t k = 0; k < n; k += row.stride) {
                row.labels.push_back(cut_between(categories[k], room, chars, share));
                row.centres.push_back((static_cast<double>(k) + 0.5) * band + kPlotLeft);
            }
            if (told_apart(row, categories)) return row;
        }
        if (row.stride >= n) return row;
    }
}

}  // namespace

std::string draw_bars(std::span<const std::string> categories, std::span<const BarSeries> series,
                      std::span<const std::size_t> highlight, std::string_view x_title, const AxisTitle& y_title,
                      std::string_view headline) {
    const std::size_t n = categories.size();
    double min = std::numeric_limits<double>::infinity(), max = -min;
    for (const BarSeries& s : series)
        for (std::size_t k = 0; k < n; ++k)
            if (const auto v = drawable_value(s, k)) {
                min = std::min(min, *v);
                max = std::max(max, *v);
            }
    if (n == 0 || min > max) return {};

    const AxisSpec axis = bar_axis(min, max);
    std::string body;
    // A legend of the series, over the plot beside the headline.
    LegendLayout legend;
    std::vector<LegendEntry> inside;  // the entries the rows above cannot hold whole, drawn in the plot
    if (series.size() > 1) {
        std::vector<LegendEntry> entries;
        for (std::size_t j = 0; j < series.size(); ++j) entries.push_back({series[j].name, palette_class(kBarClasses, j)});
        legend = lay_out_legend(entries, headline);
        if (legend.cut) {
            inside = std::move(entries);
            legend = LegendLayout{};
        }
    }
    draw_axes(body, std::nullopt, axis, x_title, y_title, headline, legend.headline_right);

    const std::size_t m = std::max<std::size_t>(series.size(), 1);
    const double band = (kPlotRight - kPlotLeft) / static_cast<double>(n);
    const double w = std::min(0.78 * band / static_cast<double>(m), kWidestBar);
    const double y0 = axis.log ? kPlotBottom : (0 - axis.lo) / (axis.hi - axis.lo) * (kPlotTop - kPlotBottom) + kPlotBottom;
    const bool value_texts = n * m <= 16;
    const bool use_highlight = m == 1 && !highlight.empty();
    const std::size_t stride = std::max<std::size_t>((n + kMostNamedCategories - 1) / kMostNamedCategories, 1);
    const CategoryRow row = category_row(categories, band, stride, n < 9 ? 12 : 6);

    // The texts under and over the bars must not meet each other or another bar: with value texts,
    // what is drawn is kept to place them.
    std::vector<TextBox> taken;
    struct BarPlace {
        TextBox rect;
        double centre;  // of the bar's slot, a unit wider than the bar
        double value;
    };
    std::vector<BarPlace> drawn;
    std::vector<std::vector<DocPoint>> outlines;  // of the bars, which a legend in the plot keeps off
    if (value_texts) {
        taken.reserve(row.labels.size() + n * m);
        for (std::size_t i = 0; i < row.labels.size(); ++i)
            taken.push_back(text_box(kTickFont, row.centres[i], kXTickBaseline, "middle", row.labels[i]));
        drawn.reserve(n * series.size());
    }
    for (std::size_t k = 0; k < n; ++k) {
        const double c = (static_cast<double>(k) + 0.5) * band + kPlotLeft;
        for (std::size_t j = 0; j < series.size(); ++j) {
            const auto v = drawable_value(series[j], k);
            if (!v || (axis.log && *v <= 0)) continue;
            const double x = static_cast<double>(j) * w + (c - static_cast<double>(m) * w / 2);
            const double Y = axis_map(axis, *v);
            if (!std::isfinite(Y) || !std::isfinite(y0)) continue;
            const double top = std::min(Y, y0);
            const double height = std::max(std::fabs(Y - y0), 0.5);
            std::string_view cls = palette_class(kBarClasses, j);
            if (use_highlight)
                cls = std::ranges::find(highlight, k) != highlight.end() ? kBarClasses[0] : kBarClasses[3];
            append_rect(body, cls, x, top, std::max(w - 1, 1.0), height);
            if (!inside.empty()) {
                const double right = x + std::max(w - 1, 1.0), bottom = top + height;
                outlines.push_back({{x, bottom}, {x, top}, {right, top}, {right, bottom}});
            }
            if (value_texts) drawn.push_back({{x, top, x + std::max(w - 1, 1.0), top + height}, x + w / 2, *v});
        }
        if (k % row.stride == 0) append_x_label(body, row.centres[k / row.stride], row.labels[k / row.stride]);
    }
    if (!inside.empty()) taken.push_back(draw_legend_inside(body, inside, outlines, {}));
    // A value over its bar (under it when negative), kept over the plot; left out where it would stand
    // on a label, another value, another bar or the legend. Bars of different values read apart.
    if (value_texts) {
        std::vector<double> values;
        values.reserve(drawn.size());
        for (const BarPlace& bar : drawn) values.push_back(bar.value);
        const std::vector<std::string> texts = label_numbers(values);
        for (std::size_t b = 0; b < drawn.size(); ++b) {
            const BarPlace& bar = drawn[b];
            const double ty = bar.value < 0 && !axis.log ? bar.rect.bottom + kValueUnderBar : bar.rect.top - kValueOverBar;
            const std::string& text = texts[b];
            const double tw = text_advance(kBarTextFont, text);
            const double left = std::clamp(bar.centre - tw / 2, kPlotLeft,
                                           std::max(kPlotLeft, kPlotRight - tw));
            const double baseline = std::nearbyint(std::max(ty, kHighestValueBaseline) * 10) / 10;
            const double centre = std::nearbyint((left + tw / 2) * 10) / 10;
            const TextBox box = text_box(kBarTextFont, centre, baseline, "middle", text);
            bool clear = true;
            for (const TextBox& t : taken) clear = clear && !boxes_meet(t, box);
            for (std::size_t o = 0; o < drawn.size() && clear; ++o) clear = o == b || !boxes_meet(drawn[o].rect, box);
            if (!clear) continue;
            taken.push_back(box);
            append_text(body, "vornp-bt", centre, baseline, "middle", text);
        }
    }
    draw_legend_rows(body, legend);
    return body;
}

std::optional<FigurePart> bar_chart_figure(const FigureContext& context, std::size_t min_count) {
    constexpr std::size_t kMaxMembers = 30;
    for (const OutputItem& o : context.outputs) {
        const Json& v = o.value;
        if (!v.is_object() || (v.find("re") && v.find("im"))) continue;
        const std::size_t count = v.members().size();
        if (count < min_count || count > kMaxMembers) continue;
        std::vector<std::string> keys;
        std::vector<double> values;
        BarSeries series{o.name, {}};
        for (const JsonMember& member : v.members()) {
            const auto x = member.value.is_number() ? member.value.number_as_double() : std::nullopt;
            if (!x || !std::isfinite(*x)) continue;
            keys.push_back(member.key);
            series.values.push_back(*x);
            values.push_back(*x);
        }
        if (keys.size() < min_count) continue;

        const SeriesRef ref{o.name, std::nullopt};
        const std::string label = series_label(context.outputs, ref), symbol = series_symbol(context.outputs, ref);
        const std::string subject = strip_paren_suffix(label);
        FigurePart part;
        part.body = draw_bars(keys, std::span(&series, 1), {}, "", AxisTitle{label, symbol}, context.title);
        part.title = computed_phrase(subject);
        part.caption = capitalize_first(subject) + " for your inputs: ";
        const std::vector<std::string> numbers = label_numbers(values);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i > 0) part.caption += ", ";
            part.caption += keys[i] + " " + numbers[i];
        }
        part.caption += ".";
        return part;
    }
    return std::nullopt;
}

}  // namespace vorn
