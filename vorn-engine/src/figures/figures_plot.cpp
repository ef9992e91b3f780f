// The plot of one or more series over a common x axis: ranges chosen from the data, shading bands,
// curves and dots, a legend and one marked point.
#include <algorithm>
#include <cmath>

#include "figures/figures.h"
#include "runtime/py.h"

namespace vorn {

namespace {

AxisSpec plot_x_axis(double xmin, double xmax, bool discrete, bool log_x) {
    const bool logx = xmin > 0 && log_x && xmax > xmin;
    const bool pad = discrete || xmin == xmax;
    if (logx) {
        if (pad) {
            xmin /= 1.3;
            xmax *= 1.3;
        }
        return {xmin, xmax, kPlotLeft, kPlotRight, true};
    }
    widen_degenerate(xmin, xmax);
    if (pad) {
        const double q = 0.06 * (xmax - xmin);
        xmin -= q;
        xmax += q;
    }
    return {xmin, xmax, kPlotLeft, kPlotRight, false};
}

// The y axis over the values: logarithmic over more than three decades of positive values; else
// linear, with a robust range when a few values lie far from the rest (the marker's value always
// stays inside), and a 6 % margin.
AxisSpec plot_y_axis(const std::vector<double>& ys, const PlotMarker& marker, bool marker_counted) {
    auto [lo_it, hi_it] = std::ranges::minmax_element(ys);
    double ymin = *lo_it, ymax = *hi_it;
    if (ymin > 0 && ymax / ymin > 1000) return {ymin / 1.3, 1.3 * ymax, kPlotBottom, kPlotTop, true};
    if (ys.size() >= 10) {
        std::vector<double> sorted = ys;
        std::ranges::sort(sorted);
        const double a = sorted[sorted.size() / 10];
        const double b = sorted[9 * sorted.size() / 10];
        if (b > a && ymax - ymin > 8 * (b - a)) {
            ymin = std::max(ymin, a - (b - a));
            ymax = std::min(ymax, b + (b - a));
            if (marker_counted) {
                ymin = std::min(ymin, marker.y);
                ymax = std::max(ymax, marker.y);
            }
        }
    }
    widen_degenerate(ymin, ymax);
    const double q = 0.06 * (ymax - ymin);
    return {ymin - q, ymax + q, kPlotBottom, kPlotTop, false};
}

void draw_bands(std::string& body, std::span<const BandPoint> bands, const AxisSpec& x) {
    std::vector<std::string_view> labels;  // the different labels, in order of first appearance
    auto colour = [&](std::string_view label) {
        const auto it = std::ranges::find(labels, label);
        if (it != labels.end()) return static_cast<std::size_t>(it - labels.begin());
        labels.push_back(label);
        return labels.size() - 1;
    };
    const std::size_t n = bands.size();
    for (std::size_t s = 0; s < n;) {
        if (!bands[s].label) {
            ++s;
            continue;
        }
        const std::string& label = *bands[s].label;
        std::size_t e = s;
        while (e + 1 < n && bands[e + 1].label == label) ++e;
        const std::size_t c = colour(label);
        const double left = s == 0 ? bands[s].x : (bands[s - 1].x + bands[s].x) / 2;
        const double right = e == n - 1 ? bands[e].x : (bands[e].x + bands[e + 1].x) / 2;
        const double ml = axis_map(x, left), mr = axis_map(x, right);
        if (!std::isnan(ml) && !std::isnan(mr)) {
            const double L = std::max(kPlotLeft, ml), R = std::min(kPlotRight, mr);
            if (R > L) {
                body += R"(<rect class=")";
                body += palette_class(kBandClasses, c);
                body += R"(" x=")";
                append_coord(body, L);
                body += R"(" y="44" width=")";
                append_coord(body, R - L);
                body += R"(" height="234"/>)";
            }
        }
        s = e + 1;
    }
    const std::size_t rows = std::min<std::size_t>(labels.size(), 4);
    int y = 270 - 16 * (static_cast<int>(rows) - 1);
    for (std::size_t i = 0; i < rows; ++i, y += 16) {
        body += R"(<rect class=")";
        body += palette_class(kBandClasses, i);
        body += R"(" x="104" y=")";
        body += std::to_string(y - 9);
        body += R"(" width="12" height="10"/><text class="vornp-lt" x="120" y=")";
        body += std::to_string(y);
        body += R"(">)";
        body += xml_escape(truncate_label(labels[i], 40));
        body += "</text>";
    }
}

void draw_marker(std::string& body, double X, double Y, std::string_view text) {
    const std::string t = truncate_label(text, 40);
    const double w = 9.0 * static_cast<double>(utf8_length(t));
    std::string_view anchor;
    double tx;
    if (X + 10 + w <= kPlotRight) {
        anchor = "start";
        tx = X + 10;
    } else if (X - 10 - w >= kPlotLeft) {
        anchor = "end";
        tx = X - 10;
    } else {
        anchor = "middle";
        tx = std::clamp(300.0, kPlotLeft + w / 2, kPlotRight - w / 2);
    }
    const double ty = Y < 74 ? Y + 22 : Y - 10;
    append_circle(body, "vornp-m", {X, Y}, "6");
    append_text(body, "vornp-mt", tx, ty, anchor, t);
}

}  // namespace

std::string series_plot_figure(std::span<const PlotSeries> series, std::span<const BandPoint> bands,
                               std::string_view x_title, double xmin, double xmax, std::string_view y_title,
                               const PlotMarker& marker, std::string_view marker_text, std::string_view headline,
                               bool discrete, bool log_x) {
    constexpr std::size_t kMaxDots = 64, kDotsOnContinuous = 12;
    std::vector<double> ys;
    for (const PlotSeries& s : series)
        for (const SeriesPoint& p : s.points)
            if (p.present && std::isfinite(p.y)) ys.push_back(p.y);
    const bool marker_counted = marker.present && std::isfinite(marker.y);
    if (marker_counted) ys.push_back(marker.y);

    const AxisSpec x = plot_x_axis(xmin, xmax, discrete, log_x);
    std::optional<AxisSpec> y;
    if (!ys.empty()) y = plot_y_axis(ys, marker, marker_counted);

    std::string body;
    if (!bands.empty()) draw_bands(body, bands, x);
    draw_axes(body, x, y, x_title, y_title, headline);
    if (!y) return body;

    body += kPlotClipOpen;
    for (std::size_t k = 0; k < series.size(); ++k) {
        const PlotSeries& s = series[k];
        const std::string d = polyline_path(s.points, x, *y);
        if (!d.empty()) append_path(body, palette_class(kCurveClasses, k), d);
        const auto present = std::ranges::count_if(s.points, [](const SeriesPoint& p) { return p.present; });
        if (!discrete && static_cast<std::size_t>(present) > kDotsOnContinuous) continue;
        std::size_t visited = 0;
        for (const SeriesPoint& p : s.points) {
            if (!p.present) continue;
            if (visited++ == kMaxDots) break;
            if (y->log && !(p.y > 0)) continue;
            const double X = axis_map(x, p.x), Y = axis_map(*y, p.y);
            if (!std::isfinite(X) || !std::isfinite(Y)) continue;
            append_circle(body, palette_class(kDotClasses, k), {X, Y}, "3");
        }
    }
    body += "</g>";
    if (series.size() > 1) {
        std::vector<LegendEntry> legend;
        for (std::size_t k = 0; k < series.size(); ++k) legend.push_back({series[k].name, palette_class(kBarClasses, k)});
        draw_legend(body, legend);
    }
    if (marker_counted && !(y->log && marker.y <= 0)) {
        const double X = axis_map(x, marker.x), Y = axis_map(*y, marker.y);
        if (std::isfinite(X) && std::isfinite(Y)) draw_marker(body, X, Y, marker_text);
    }
    return body;
}

}  // namespace vorn
