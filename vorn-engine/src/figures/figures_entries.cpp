// The lists of numbers an answer computed: one list against a strictly increasing one, or every entry
// of a list as a bar (a point beyond 40 entries) beside up to two lists that belong with it.
#include <algorithm>
#include <cmath>
#include <functional>

#include "figures/figures.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// An output list longer than this is no candidate at all; it is not cut down to fit.
constexpr std::size_t kMaxListEntries = 400;
constexpr std::size_t kMinXList = 4;
// The lists drawn against one x list; the x list itself does not count.
constexpr std::size_t kMaxYLists = 3;
// Counts the main list too, so at most two others join it.
constexpr std::size_t kMaxChartLists = 3;
constexpr std::size_t kMaxBars = 40;
// Caps the dots of one curve, not its path: a list of 400 entries gets its full curve, with dots
// on the first 200 points.
constexpr std::size_t kMaxDots = 200;
constexpr std::size_t kMaxStems = 40;
constexpr std::size_t kCaptionValues = 8;

// The item points into the context's outputs, so a NumberList must not outlive them; the values
// are its own.
struct NumberList {
    const OutputItem* item;
    std::vector<double> values;
};

std::optional<std::vector<double>> numeric_list(const Json& value) {
    if (!value.is_array() || value.items().empty() || value.items().size() > kMaxListEntries) return std::nullopt;
    return numbers_of_list(value.items());
}

// Infinity and NaN count as not whole, since subtracting their truncation gives NaN, which never
// equals 0. An empty list passes.
bool whole_list(std::span<const double> values) {
    return std::ranges::all_of(values, [](double v) { return v - std::trunc(v) == 0; });
}

// Looks for a neighbouring pair whose left value is not smaller: 1, 2, 2 fails on its last pair. A
// list of one entry passes, so the caller checks the length as well.
bool strictly_increasing(std::span<const double> values) {
    return std::ranges::adjacent_find(values, std::greater_equal<>()) == values.end();
}

// Names of one family: equal, the same first or last three characters, or both shorter than three.
bool related_names(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Lengths and cuts are in characters, not bytes, so that a name with multi-byte letters is
    // never split inside one.
    const std::size_t na = utf8_length(a), nb = utf8_length(b);
    if (na < 3 && nb < 3) return true;
    // Only one name is short here, so there are no three characters to compare: "ab" and "abc" are
    // not related.
    if (na < 3 || nb < 3) return false;
    if (a.substr(0, utf8_offset(a, 3)) == b.substr(0, utf8_offset(b, 3))) return true;
    // Both names have at least three characters by now, so the subtractions cannot wrap. "x_max"
    // and "y_max" match here through "max".
    return a.substr(utf8_offset(a, na - 3)) == b.substr(utf8_offset(b, nb - 3));
}

std::string plain_label(const FigureContext& context, const NumberList& list) {
    return series_label(context.outputs, SeriesRef{list.item->name, std::nullopt});
}
std::string plain_symbol(const FigureContext& context, const NumberList& list) {
    return series_symbol(context.outputs, SeriesRef{list.item->name, std::nullopt});
}

std::string joined_names(std::span<const NumberList* const> lists, std::string_view separator) {
    std::vector<std::string> names;
    for (const NumberList* l : lists) names.push_back(l->item->name);
    return join_texts(names, separator);
}

// Needs at least one y list, and none longer than the x list, because points are paired by index.
// The caller passes only lists of equal length.
FigurePart plot_against(const FigureContext& context, const NumberList& x_list,
                        std::span<const NumberList* const> y_lists) {
    const std::string x_title = plain_label(context, x_list), x_symbol = plain_symbol(context, x_list);
    const std::string y_title = y_lists.size() == 1 ? plain_label(context, *y_lists[0]) : "Value";
    const std::string y_symbol = y_lists.size() == 1 ? plain_symbol(context, *y_lists[0]) : "";
    const auto [x_lo, x_hi] = std::ranges::minmax(x_list.values);
    // Starting both bounds at 0 keeps zero in the y range: values from 5 to 9 give 0 to 9, and -3
    // to -1 give -3 to 0. The stems need that baseline.
    double y_lo = 0, y_hi = 0;
    for (const NumberList* l : y_lists) {
        const auto [lo, hi] = std::ranges::minmax(l->values);
        y_lo = std::min(y_lo, lo);
        y_hi = std::max(y_hi, hi);
    }
    const AxisSpec x = margin_axis(x_lo, x_hi, kPlotLeft, kPlotRight);
    const AxisSpec y = margin_axis(y_lo, y_hi, kPlotBottom, kPlotTop);

    std::string body;
    LegendLayout legend;
    std::vector<LegendEntry> inside;  // the entries the rows above cannot hold whole, drawn in the plot
    // A single curve is named by the y axis title, so only two or more need a legend.
    if (y_lists.size() >= 2) {
        std::vector<LegendEntry> entries;
        for (std::size_t i = 0; i < y_lists.size(); ++i)
            entries.push_back({y_lists[i]->item->name, palette_class(kBarClasses, i)});
        legend = lay_out_legend(entries, context.title);
        // The layout is emptied once its entries move into the plot, or they would be drawn twice.
        // This comes before the axes, which take the legend's right edge for the headline.
        if (legend.cut) {
            inside = std::move(entries);
            legend = LegendLayout{};
        }
    }
    draw_axes(body, x, y, AxisTitle{x_title, x_symbol}, AxisTitle{y_title, y_symbol}, context.title,
              legend.headline_right);
    // What a legend in the plot keeps off: the curves and their dots.
    std::vector<std::vector<DocPoint>> lines;
    std::vector<DocPoint> dots;
    const double y0 = axis_map(y, 0);
    for (std::size_t i = 0; i < y_lists.size(); ++i) {
        const std::vector<double>& ys = y_lists[i]->values;
        std::vector<SeriesPoint> points;
        for (std::size_t k = 0; k < ys.size(); ++k) points.push_back({true, x_list.values[k], ys[k]});
        append_path(body, palette_class(kCurveClasses, i), polyline_path(points, x, y));
        // Gathered only for a legend inside the plot; points that have no place in it are left
        // out.
        if (!inside.empty()) {
            std::vector<DocPoint>& line = lines.emplace_back();
            for (const SeriesPoint& p : points)
                if (const auto at = plot_point(x, y, p.x, p.y)) line.push_back(*at);
        }
        for (std::size_t k = 0; k < std::min(ys.size(), kMaxDots); ++k) {
            const auto at = plot_point(x, y, x_list.values[k], ys[k]);
            if (!at) continue;
            if (!inside.empty()) dots.push_back(*at);
            // The stem goes in before its dot, so the dot is painted over the stem's end.
            if (ys.size() <= kMaxStems && std::isfinite(y0)) append_line(body, "vornp-g", {at->x, y0}, *at);
            append_circle(body, palette_class(kDotClasses, i), *at, "3.5");
        }
    }
    draw_legend_rows(body, legend);
    // Comes after the loop, when the lines and dots of all the curves are known.
    if (!inside.empty()) draw_legend_inside(body, inside, lines, dots);
    FigurePart part;
    part.body = std::move(body);
    part.title = truncate_label(strip_paren_suffix(y_title), 50) + " against " +
                 lower_initial(truncate_label(strip_paren_suffix(x_title), 50));
    part.caption = "The computed " + joined_names(y_lists, " and ") + " plotted against " + x_list.item->name + " (" +
                   std::to_string(x_list.values.size()) + " points, from your inputs).";
    return part;
}

// The first candidate leads: it sets the length, unit and wholeness that the others must share,
// and its values are the ones quoted in the caption. The caller makes sure that it has at least
// two entries.
FigurePart entries_chart(const FigureContext& context, std::span<const NumberList> candidates) {
    const NumberList& main = candidates.front();
    const std::size_t n = main.values.size();
    const bool whole = whole_list(main.values);
    std::vector<const NumberList*> lists{&main};
    for (const NumberList& c : candidates.subspan(1)) {
        if (lists.size() == kMaxChartLists) break;
        // Lists on one axis must be comparable: five whole counts do not take in five fractions,
        // even with the same unit and a related name.
        if (c.values.size() == n && c.item->unit == main.item->unit && whole_list(c.values) == whole &&
            related_names(c.item->name, main.item->name))
            lists.push_back(&c);
    }

    // The first output made up of exactly n texts labels the bars; without one, they are numbered
    // from 1. The curve drawn for longer lists does not use these labels.
    std::vector<std::string> categories;
    for (const OutputItem& o : context.outputs) {
        if (!o.value.is_array() || o.value.items().size() != n) continue;
        if (!std::ranges::all_of(o.value.items(), [](const Json& j) { return j.is_string(); })) continue;
        for (const Json& j : o.value.items()) categories.push_back(j.text());
        break;
    }
    if (categories.empty())
        for (std::size_t k = 1; k <= n; ++k) categories.push_back(std::to_string(k));

    std::string y_title = "Value", y_symbol;
    if (lists.size() == 1) {
        y_title = plain_label(context, main);
        y_symbol = plain_symbol(context, main);
    } else if (unit_present(main.item->unit)) {
        // The lists share one unit, so the main list's unit speaks for them all.
        y_title += " (" + main.item->unit + ")";
    }

    FigurePart part;
    // 40 entries still give bars; 41 give points.
    if (n <= kMaxBars) {
        std::vector<BarSeries> bars;
        for (const NumberList* l : lists) bars.push_back({l->item->name, {l->values.begin(), l->values.end()}});
        part.body = draw_bars(categories, bars, {}, "Entry", AxisTitle{y_title, y_symbol}, context.title);
    } else {
        std::vector<PlotSeries> series;
        for (const NumberList* l : lists) {
            PlotSeries s{l->item->name, {}};
            // Entry numbers start at 1, to agree with the axis from 1 to n.
            for (std::size_t k = 0; k < n; ++k) s.points.push_back({true, static_cast<double>(k + 1), l->values[k]});
            series.push_back(std::move(s));
        }
        part.body = series_plot_figure(series, {}, "Entry", 1, static_cast<double>(n), AxisTitle{y_title, y_symbol},
                                       PlotMarker{}, "", context.title, true, false);
    }
    part.title = lists.size() == 1 ? computed_phrase(strip_paren_suffix(y_title))
                                   : "The computed " + joined_names(lists, ", ");
    std::vector<std::string> shown;
    // With 12 entries, the caption quotes the first eight and ends in an ellipsis.
    for (std::size_t k = 0; k < std::min(n, kCaptionValues); ++k) shown.push_back(label_number(main.values[k]));
    part.caption = "Every entry of " + joined_names(lists, ", ") + " as computed for your inputs (" + std::to_string(n) +
                   " entries" + (lists.size() > 1 ? ", " + main.item->name + " first" : std::string()) + ": " +
                   join_texts(shown, ", ") + (n > kCaptionValues ? ", ..." : "") + ").";
    return part;
}

}  // namespace

std::optional<FigurePart> entries_figure(const FigureContext& context) {
    std::vector<NumberList> candidates;
    for (const OutputItem& o : context.outputs) {
        auto values = numeric_list(o.value);
        // The first candidate needs two entries because it may become the main list. A later list
        // of one entry gets in but matches nothing, as both charts compare lengths.
        if (!values || (candidates.empty() && values->size() < 2)) continue;
        candidates.push_back({&o, std::move(*values)});
    }
    if (candidates.empty()) return std::nullopt;

    // Candidates keep the order of the outputs, and the first increasing list that has a partner
    // becomes x. With x of 0, 1, 2, 3, the list 0.5, 0.7, 1.1, 1.6 is a partner, but 1, 4, 9, 16
    // is not, being all whole. The name test also keeps x from partnering itself.
    for (const NumberList& x : candidates) {
        if (x.values.size() < kMinXList || !strictly_increasing(x.values)) continue;
        std::vector<const NumberList*> partners;
        for (const NumberList& p : candidates)
            if (partners.size() < kMaxYLists && p.item->name != x.item->name && p.values.size() == x.values.size() &&
                !whole_list(p.values))
                partners.push_back(&p);
        if (!partners.empty()) return plot_against(context, x, partners);
    }
    // Reached when no list can serve as x, so the entries are shown by their position instead.
    return entries_chart(context, candidates);
}

}  // namespace vorn
