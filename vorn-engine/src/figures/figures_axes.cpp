// The frame, grid lines, tick labels, axis titles, headline and legend around a plot, and the path
// text of a curve.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "figures/figures.h"
#include "runtime/num.h"
#include "runtime/py.h"

namespace vorn {

double axis_map(const AxisSpec& axis, double v) {
    const double t = axis.log ? (std::log10(v) - std::log10(axis.lo)) / (std::log10(axis.hi) - std::log10(axis.lo))
                              : (v - axis.lo) / (axis.hi - axis.lo);
    return axis.from + t * (axis.to - axis.from);
}

void widen_degenerate(double& lo, double& hi) {
    if (lo >= hi || !std::isfinite(hi - lo)) {
        const double p = lo == 0 ? 1 : 0.1 * std::fabs(lo);
        lo -= p;
        hi += p;
    }
}

AxisSpec margin_axis(double lo, double hi, double from, double to) {
    widen_degenerate(lo, hi);
    const double q = 0.06 * (hi - lo);
    return {lo - q, hi + q, from, to, false};
}

std::optional<DocPoint> plot_point(const AxisSpec& x, const AxisSpec& y, double vx, double vy) {
    const double X = axis_map(x, vx), Y = axis_map(y, vy);
    if (!std::isfinite(X) || !std::isfinite(Y)) return std::nullopt;
    return DocPoint{X, Y};
}

std::optional<std::pair<AxisSpec, AxisSpec>> equal_scale_axes(std::span<const double> xs, std::span<const double> ys) {
    // The height holds 1.16 spans: the data keep a margin of 8 % of the span above and below.
    constexpr double kHalfHeight = 0.58, kSmallestSpan = 1e-300;
    auto extent = [](std::span<const double> vs) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (double v : vs)
            if (!std::isnan(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        return std::pair{lo, hi};
    };
    const auto [x0, x1] = extent(xs);
    const auto [y0, y1] = extent(ys);
    if (x0 > x1 || y0 > y1) return std::nullopt;
    const double span = std::max({x1 - x0, y1 - y0, kSmallestSpan});
    const double h = kHalfHeight * span;
    double w = h * (kPlotRight - kPlotLeft) / (kPlotBottom - kPlotTop);
    if (!std::isfinite(w)) w = h * ((kPlotRight - kPlotLeft) / (kPlotBottom - kPlotTop));  // the product overflowed
    const double cx = x0 + (x1 - x0) / 2, cy = y0 + (y1 - y0) / 2;
    double xlo = cx - w, xhi = cx + w, ylo = cy - h, yhi = cy + h;
    widen_degenerate(xlo, xhi);
    widen_degenerate(ylo, yhi);
    if (!std::isfinite(xhi - xlo) || !std::isfinite(yhi - ylo)) return std::nullopt;
    return std::pair{AxisSpec{xlo, xhi, kPlotLeft, kPlotRight, false}, AxisSpec{ylo, yhi, kPlotBottom, kPlotTop, false}};
}

namespace {

constexpr std::size_t kMaxTicks = 12;

// Decimal exponents of a logarithmic axis are kept to ±400: every double lies within, and an axis end
// beyond the double range (an infinity) no longer turns the tick walk into billions of steps.
constexpr std::int64_t kMaxTickExponent = 400;

std::int64_t tick_exponent(double e) {
    if (std::isnan(e)) return 0;
    return static_cast<std::int64_t>(std::clamp(e, double(-kMaxTickExponent), double(kMaxTickExponent)));
}

// 10^k by repeated multiplication, a negative k as the reciprocal of 10^|k|.
double power_of_ten(std::int64_t k) {
    double p = 1.0;
    for (std::int64_t i = 0; i < (k < 0 ? -k : k); ++i) p *= 10.0;
    return k < 0 ? 1.0 / p : p;
}

std::vector<double> linear_ticks(const AxisSpec& axis) {
    const double span = axis.hi - axis.lo;
    if (!(span > 0) || !std::isfinite(span)) return {axis.lo};
    const double raw = span / 5;
    const double e = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / e;
    const double multiplier = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    const double step = e * multiplier;
    const double eps = 1e-9 * step;
    const double limit = axis.hi + eps;
    std::vector<double> ticks;
    // Repeated addition, not k * step: the sums decide which ticks land on round values.
    for (double v = std::ceil(axis.lo / step) * step; v <= limit && ticks.size() < kMaxTicks; v += step)
        ticks.push_back(std::fabs(v) < eps ? 0.0 : v);
    return ticks;
}

std::vector<double> log_ticks(const AxisSpec& axis) {
    const std::int64_t a = tick_exponent(std::ceil(std::log10(axis.lo)));
    const std::int64_t b = tick_exponent(std::floor(std::log10(axis.hi)));
    if (b < a) return {std::sqrt(axis.hi / axis.lo) * axis.lo};
    std::int64_t n = b - a + 1;
    if (n < 2) n = 1;
    const std::int64_t stride = std::max<std::int64_t>(1, (n + 5) / 6);
    std::vector<double> ticks;
    for (std::int64_t k = a; k <= b; k += stride) ticks.push_back(power_of_ten(k));
    return ticks;
}

void append_tick_label(std::string& body, double v) { body += xml_escape(format_significant(4, v)); }

}  // namespace

std::vector<double> axis_ticks(const AxisSpec& axis) { return axis.log ? log_ticks(axis) : linear_ticks(axis); }

void draw_headline(std::string& body, std::string_view headline) {
    if (headline.empty()) return;
    body += R"(<text class="vornp-mt" x="96" y="20">)";
    body += xml_escape(headline);
    body += "</text>";
}

void draw_axes(std::string& body, const std::optional<AxisSpec>& x, const std::optional<AxisSpec>& y,
               std::string_view x_title, std::string_view y_title, std::string_view headline) {
    if (x) {
        for (double v : axis_ticks(*x)) {
            const double X = axis_map(*x, v);
            if (!std::isfinite(X)) continue;
            body += R"(<line class="vornp-g" x1=")";
            append_coord(body, X);
            body += R"(" y1="44" x2=")";
            append_coord(body, X);
            body += R"(" y2="278"/><text class="vornp-t" x=")";
            append_coord(body, X);
            body += R"(" y="298" text-anchor="middle">)";
            append_tick_label(body, v);
            body += "</text>";
        }
    }
    if (y) {
        for (double v : axis_ticks(*y)) {
            const double Y = axis_map(*y, v);
            if (!std::isfinite(Y)) continue;
            body += R"(<line class="vornp-g" x1="96" y1=")";
            append_coord(body, Y);
            body += R"(" x2="504" y2=")";
            append_coord(body, Y);
            body += R"("/><text class="vornp-t" x="90" y=")";
            append_coord(body, Y + 5);
            body += R"(" text-anchor="end">)";
            append_tick_label(body, v);
            body += "</text>";
        }
    }
    body += R"(<rect class="vornp-f" x="96" y="44" width="408" height="234"/>)";
    if (!x_title.empty()) {
        body += R"(<text class="vornp-l" x="300.0" y="326" text-anchor="middle">)";
        body += xml_escape(truncate_label(x_title, 62));
        body += "</text>";
    }
    if (!y_title.empty()) {
        body += R"~(<text class="vornp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)~";
        body += xml_escape(truncate_label(y_title, 34));
        body += "</text>";
    }
    draw_headline(body, headline);
}

void draw_legend(std::string& body, std::span<const LegendEntry> entries) {
    constexpr int kMaxEntries = 4;
    double x = 504;
    int drawn = 0;
    for (auto it = entries.rbegin(); it != entries.rend() && drawn < kMaxEntries; ++it) {
        if (it->label.empty()) continue;
        const std::string label = truncate_label(it->label, 22);
        x -= 7.0 * static_cast<double>(utf8_length(label)) + 22;
        body += R"(<rect class=")";
        body += it->swatch_class;
        body += R"(" x=")";
        append_coord(body, x);
        body += R"(" y="28" width="12" height="10"/><text class="vornp-lt" x=")";
        append_coord(body, x + 16);
        body += R"(" y="37">)";
        body += xml_escape(label);
        body += "</text>";
        ++drawn;
    }
}

std::string polyline_path(std::span<const SeriesPoint> points, const AxisSpec& x, const AxisSpec& y) {
    // A jump across zero larger than this (0.6 of the plot height) is a pole, not a steep curve.
    constexpr double kBreakJump = 140.4;
    std::string d;
    bool pen_down = false;
    bool drawn_before = false;
    double last_y = 0, last_Y = 0;
    for (const SeriesPoint& p : points) {
        double X = 0, Y = 0;
        bool drawable = p.present && (!x.log || p.x > 0) && (!y.log || p.y > 0);
        if (drawable) {
            X = axis_map(x, p.x);
            Y = axis_map(y, p.y);
            drawable = std::isfinite(X) && std::isfinite(Y);
        }
        if (!drawable) {
            pen_down = false;
            continue;
        }
        const bool jump = drawn_before && last_y * p.y < 0 && std::fabs(Y - last_Y) > kBreakJump;
        d += !pen_down || jump ? 'M' : 'L';
        append_coord(d, X);
        d += ',';
        append_coord(d, Y);
        d += ' ';
        pen_down = drawn_before = true;
        last_y = p.y;
        last_Y = Y;
    }
    if (!d.empty()) d.pop_back();
    return d;
}

}  // namespace vorn
