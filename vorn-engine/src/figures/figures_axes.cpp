// The frame, grid lines, tick labels, axis titles, headline and legend around a plot, and the path
// text of a curve.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "figures/figures.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

void widen_degenerate(double& lo, double& hi) {
    if (lo >= hi || !std::isfinite(hi - lo)) {
        const double p = lo == 0 ? 1 : 0.1 * std::fabs(lo);
        lo -= p;
        hi += p;
    }
}

AxisSpec margin_axis(double lo, double hi, double from, double to) {
    widen_degenerate(lo, hi);
    const double q = kAxisMargin * (hi - lo);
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

// Where the axis titles stand: centred under the plot and beside its middle.
constexpr double kXTitleCentre = kPlotCentreX, kXTitleBaseline = 326;
constexpr double kYTitleX = 16, kYTitleCentre = (kPlotTop + kPlotBottom) / 2;
constexpr std::size_t kXTitleChars = 62, kYTitleChars = 34;
// The power of ten that factored y labels are multiplied by stands above them, clear of the highest
// (at the plot's top edge its box begins at 36) and left of the headline and the legend row.
constexpr double kFactorBaseline = 30;
// What a tick label moved in from an end keeps from the labels beside it, and the y labels from the y
// title (and from the picture's edge: left_inside_picture).
constexpr double kMovedLabelGap = 2;
// Neighbouring x tick labels closer than this read as one: every second (third, ...) is left out.
constexpr double kTickLabelGap = 6;
// The right edge of the y title's box: its letters rise leftwards from x 16, its descenders reach right.
constexpr double kYTitleRight = kYTitleX + kTextDescent * kAxisTitleFont.size;

// A tick label and where it is written (x for an x label's centre, the right end for a y label): moved
// in from an end of the axis so that it stays inside the picture, and not drawn where it would then
// stand on another label.
struct TickText {
    double at = 0;  // the grid line's coordinate
    std::string label;
    double x = 0;
    TextBox box{};
    bool drawn = false;
};

// The smallest step k (every k-th label drawn, from the first) at which no two drawn labels come
// closer than `gap`, along x or along y.
std::size_t thinning_stride(std::span<const TickText> ticks, double gap, bool along_y) {
    for (std::size_t stride = 1;; ++stride) {
        const TickText* previous = nullptr;
        bool apart = true;
        for (std::size_t i = 0; i < ticks.size() && apart; i += stride) {
            if (ticks[i].label.empty()) continue;
            if (previous) {
                const TextBox &a = previous->box, &b = ticks[i].box;
                const double between = along_y ? std::max(a.top - b.bottom, b.top - a.bottom) : b.left - a.right;
                apart = between >= gap;
            }
            previous = &ticks[i];
        }
        if (apart || stride >= ticks.size()) return stride;
    }
}

// The y tick labels, the power of ten they are written as multiples of ("" for none), and the value
// they are written against ("\u2212 1" when the labels are of the values minus 1; "" for none), with
// the unit of time the differences are written in where it is not the axis's ("\u2212 1 s" and "ns").
struct YTickTexts {
    std::vector<TickText> ticks;
    std::string factor;
    std::string offset;
    std::string unit;
    double left = kYTickRight;  // where the widest label starts
};

// The labels of some values, their widths and the widest, and the power of ten they are multiples of.
struct YLabels {
    std::vector<std::string> labels;
    std::vector<double> widths;
    double widest = 0;
    std::string factor;
};

void measure_labels(YLabels& y) {
    y.widths.clear();
    y.widths.reserve(y.labels.size());
    y.widest = 0;
    for (const std::string& l : y.labels) {
        y.widths.push_back(text_advance(kTickFont, l));
        y.widest = std::max(y.widest, y.widths.back());
    }
}

// The labels of the ticks of an axis. Labels with exponents wider than the room are written as
// multiples of the largest tick's power of ten when that makes them narrower.
YLabels y_labels(const AxisSpec& axis, std::span<const double> values, double room) {
    YLabels out{tick_labels(axis, values), {}, 0, {}};
    measure_labels(out);
    const bool exponents = std::ranges::any_of(out.labels, [](const std::string& l) { return l.find('e') != std::string::npos; });
    if (out.widest <= room || !exponents) return out;
    double largest = 0;
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    const int power = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) : 0;
    if (power == 0) return out;
    YLabels factored{tick_labels(axis, values, power), {}, 0, tick_factor_text(power)};
    measure_labels(factored);
    return factored.widest < out.widest ? factored : out;
}

// The value the labels of a linear axis are written against when its ticks differ only in far digits:
// the roundest number near the middle of the axis from which every tick lies within the power of ten
// that holds the axis's span (1 for ticks from 0.99999999985 to 1; 16999131757 for ticks from
// 16999131757.2 to 16999131757.8). Nothing when 0 would do.
std::optional<double> tick_offset(const AxisSpec& axis, std::span<const double> values) {
    const double span = axis.hi - axis.lo;
    if (axis.log || !(span > 0) || !std::isfinite(span)) return std::nullopt;
    double largest = 0;
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    if (!(largest > span)) return std::nullopt;
    const int low = static_cast<int>(std::ceil(std::log10(span)));
    const double reach = std::pow(10.0, low), middle = axis.lo + span / 2;
    for (int k = static_cast<int>(std::floor(std::log10(largest))) + 1; k >= low; --k) {
        const double unit = std::pow(10.0, k);
        const double offset = std::round(middle / unit) * unit;
        if (offset == 0 || !std::isfinite(offset)) continue;
        if (std::ranges::all_of(values, [&](double v) { return !std::isfinite(v) || std::fabs(v - offset) <= reach; }))
            return offset;
    }
    return std::nullopt;
}

// Right-aligned beside the frame, in the room the y title leaves them: labels too wide for it are
// written as multiples of a power of ten, or against a value that the title then names ("Transmission
// probability \u2212 1"), whichever is narrower. A label still wider than the room before the frame
// starts at the picture's edge. Without a title to name it no value is taken off. Differences of a time
// are written in the unit their numbers read in, at its own round steps ("t \u2212 1 s (ns)": 5, 10, 15),
// not in 5e-09 of the axis's unit.
YTickTexts y_tick_texts(const AxisSpec& axis, bool titled, std::string_view time_unit) {
    YTickTexts out;
    std::vector<double> values = axis_ticks(axis);
    const double room = kYTickRight - (titled ? kYTitleRight + kMovedLabelGap : kMovedLabelGap);
    YLabels written = y_labels(axis, values, room);
    const AxisSpec* labelled = &axis;  // the axis the ticks' values lie on: the differences' where re-ticked
    AxisSpec moved = axis;
    if (written.widest > room && titled)
        if (const std::optional<double> offset = tick_offset(axis, values)) {
            moved = {axis.lo - *offset, axis.hi - *offset, axis.from, axis.to, false};
            const std::optional<ShowingUnit> shown =
                time_unit.empty() ? std::nullopt : time_shown(time_unit, std::max(std::fabs(moved.lo), std::fabs(moved.hi)));
            std::vector<double> rest;
            if (shown) {
                moved.lo /= shown->factor;
                moved.hi /= shown->factor;
                rest = axis_ticks(moved);
            } else {
                // The value is a multiple of the step: a tick at it is 0, not what the sums of steps left
                // over (-1.11e-16 below 1).
                const double eps = 1e-3 * (values.size() > 1 ? values[1] - values[0] : axis.hi - axis.lo);
                rest.reserve(values.size());
                for (double v : values) rest.push_back(std::fabs(v - *offset) < eps ? 0.0 : v - *offset);
            }
            YLabels against = y_labels(moved, rest, room);
            if (against.widest < written.widest) {
                written = std::move(against);
                if (shown) {
                    values = std::move(rest);
                    labelled = &moved;
                }
                out.offset = *offset > 0 ? std::string(kMinusSign) : std::string("+");
                out.offset += ' ';
                out.offset += label_number(std::fabs(*offset), kMostLabelDigits);
                if (shown) {
                    out.offset += ' ';
                    out.offset += time_unit;
                    out.unit = shown->unit;
                }
            }
        }
    std::vector<std::string>& labels = written.labels;
    const std::vector<double>& widths = written.widths;
    out.factor = std::move(written.factor);
    out.ticks.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double Y = axis_map(*labelled, values[i]);
        if (!std::isfinite(Y)) continue;
        TickText t{Y, std::move(labels[i])};
        const double w = widths[i];
        t.x = std::max(kYTickRight, w + kMovedLabelGap);
        t.box = line_box(kTickFont, t.x - w, w, Y + kYTickDrop);
        out.left = std::min(out.left, t.box.left);
        out.ticks.push_back(std::move(t));
    }
    const std::size_t stride = thinning_stride(out.ticks, 0, true);
    for (std::size_t i = 0; i < out.ticks.size(); ++i) out.ticks[i].drawn = i % stride == 0 && !out.ticks[i].label.empty();
    return out;
}

std::vector<TickText> x_tick_texts(const AxisSpec& axis, std::span<const TickText> y_ticks) {
    const std::vector<double> values = axis_ticks(axis);
    std::vector<std::string> labels = tick_labels(axis, values);
    std::vector<TickText> out;
    out.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double X = axis_map(axis, values[i]);
        if (!std::isfinite(X)) continue;
        TickText t{X, std::move(labels[i]), X};
        const double w = text_advance(kTickFont, t.label);
        t.box = line_box(kTickFont, X - w / 2, w, kXTickBaseline);
        out.push_back(std::move(t));
    }
    // Thinned by where the labels stand under their ticks; then the ends are moved in.
    const std::size_t stride = thinning_stride(out, kTickLabelGap, false);
    std::optional<TextBox> previous;
    for (std::size_t i = 0; i < out.size(); ++i) {
        TickText& t = out[i];
        if (i % stride != 0 || t.label.empty()) continue;
        // Centred under the tick, as far as the picture's edges and the y labels in the corner allow;
        // a label no wider than the plot still covers its tick after the move.
        const TextBox row = t.box;
        const double w = row.right - row.left;
        double left = row.left;
        for (const TickText& y : y_ticks)
            if (y.drawn && boxes_meet(y.box, row)) left = std::max(left, y.box.right + kMovedLabelGap);
        left = left_inside_picture(left, w);
        if (left != row.left) t.x = left + w / 2;
        t.box = line_box(kTickFont, left, w, kXTickBaseline);
        t.drawn = t.box.right <= kFigureWidth && !(previous && t.box.left - previous->right < kMovedLabelGap);
        if (t.drawn) previous = t.box;
    }
    return out;
}

// A title cut to the room it has; when it ends in a unit part (" (m/s)") and the rest can still show
// something, the cut falls before that part, which stays whole when it takes at most half the room.
// From `whole_from` on (the value the labels are written against, and the unit) the title stays whole
// whatever it takes, its characters counted beyond `max_chars` where they must. The name before that
// part is shortened as a quantity's name is: before a clause that ends it, else at a word's end.
std::string fit_title(std::string_view title, double width, std::size_t max_chars,
                      std::optional<std::size_t> whole_from = std::nullopt) {
    const TextFont& font = kAxisTitleFont;
    const double whole = text_advance(font, title);
    if (utf8_length(title) <= max_chars && whole <= width) return std::string(title);
    constexpr std::size_t kShortestHead = 8;  // a few letters and the dots
    std::string_view head = title, tail;
    double room = width;
    std::size_t chars = max_chars;
    const std::size_t split = whole_from.value_or(strip_paren_suffix(title).size());
    if (split > 0 && split < title.size()) {
        // Measured as a part of the title: on its own its leading blank would not count.
        const double tail_width = whole - text_advance(font, title.substr(0, split));
        const std::size_t tail_chars = utf8_length(title.substr(split));
        const std::size_t most = whole_from ? std::max(max_chars, tail_chars + kShortestHead) : max_chars;
        const bool keep = whole_from ? tail_width < width : tail_width <= width / 2;
        if (keep && tail_chars + kShortestHead <= most) {
            head = title.substr(0, split);
            tail = title.substr(split);
            room = width - tail_width;
            chars = most - tail_chars;
        }
    }
    for (std::size_t n = std::min(utf8_length(head), chars); n >= kShortestHead; --n) {
        std::string cut = shortened_name(head, n);
        if (text_advance(font, cut) <= room) return cut + std::string(tail);
    }
    return fit_text(font, head, room, chars) + std::string(tail);
}

// The fixed stretches of what draw_axes writes, made once from the places of the layout: between the
// numbers that come from data, each element takes as few appends as its written text.
struct AxisPieces {
    std::string vertical_middle, vertical_end;       // a grid line at an x: `" y1="44" x2="`, `" y2="278"/>`
    std::string horizontal_start, horizontal_middle;  // a grid line at a y
    std::string x_label_end;                          // `" y="298" text-anchor="middle">`
    std::string y_label_start;                        // `<text class="vornp-t" x="90" y="`
    std::string factor_start;                         // the power of ten's text, up to its content
    std::string frame, x_title_start, y_title_start, headline_start;
    std::string legend_swatch_rest;  // after a swatch's x: its y and size, and its label up to the x
    std::string legend_label_rest;   // after the label's x: its baseline
};

std::string whole_text(double v) {
    std::string out;
    append_whole(out, v);
    return out;
}

const AxisPieces& axis_pieces() {
    static const AxisPieces pieces = [] {
        AxisPieces p;
        const std::string top = whole_text(kPlotTop), bottom = whole_text(kPlotBottom);
        const std::string left = whole_text(kPlotLeft), right = whole_text(kPlotRight);
        p.vertical_middle = "\" y1=\"" + top + "\" x2=\"";
        p.vertical_end = "\" y2=\"" + bottom + "\"/>";
        p.horizontal_start = "<line class=\"vornp-g\" x1=\"" + left + "\" y1=\"";
        p.horizontal_middle = "\" x2=\"" + right + "\" y2=\"";
        p.x_label_end = "\" y=\"" + whole_text(kXTickBaseline) + "\" text-anchor=\"middle\">";
        p.y_label_start = "<text class=\"vornp-t\" x=\"" + whole_text(kYTickRight) + "\" y=\"";
        p.factor_start = p.y_label_start + whole_text(kFactorBaseline) + "\" text-anchor=\"end\">";
        p.frame = "<rect class=\"vornp-f\" x=\"" + left + "\" y=\"" + top + "\" width=\"" +
                  whole_text(kPlotRight - kPlotLeft) + "\" height=\"" + whole_text(kPlotBottom - kPlotTop) + "\"/>";
        p.x_title_start = "<text class=\"vornp-l\" x=\"" + coord_text(kXTitleCentre) + "\" y=\"" +
                          whole_text(kXTitleBaseline) + "\" text-anchor=\"middle\">";
        p.y_title_start = "<text class=\"vornp-l\" transform=\"translate(";
        p.headline_start = "<text class=\"vornp-mt\" x=\"" + whole_text(kHeadlineX) + "\" y=\"" +
                           whole_text(kHeadlineBaseline) + "\">";
        p.legend_swatch_rest = "\" y=\"" + whole_text(kLegendSwatchTop) + "\" width=\"" + whole_text(kSwatchWidth) +
                               "\" height=\"" + whole_text(kSwatchHeight) + "\"/><text class=\"vornp-lt\" x=\"";
        p.legend_label_rest = "\" y=\"" + whole_text(kLegendBaseline) + "\">";
        return p;
    }();
    return pieces;
}

}  // namespace

std::string fitted_headline(std::string_view headline, double right) {
    const double room = right - kHeadlineX;
    if (text_advance(kMarkFont, headline) <= room) return std::string(headline);
    // Two labels that do not fit: the first whole, the second left out (the answer shows it); a single
    // label too long has its name cut, never its number; only a number wider than the room is cut, with
    // the dots.
    const std::string_view first = headline.substr(0, headline.find(kTitleSeparator));
    std::string text = fit_text(kMarkFont, first, room);
    if (const std::size_t eq = first.find(" = "); text != first && eq != std::string_view::npos) {
        constexpr std::size_t kShortestName = 4;  // a letter and the dots
        const std::string_view name = first.substr(0, eq), rest = first.substr(eq);
        for (std::size_t n = utf8_length(name); n-- > kShortestName;) {
            std::string cut = truncate_label(name, n) + std::string(rest);
            if (text_advance(kMarkFont, cut) <= room) return cut;
        }
    }
    return text;
}

void draw_headline(std::string& body, std::string_view headline, double right) {
    if (headline.empty()) return;
    body += axis_pieces().headline_start;
    body += xml_escape(fitted_headline(headline, right));
    body += "</text>";
}

void append_x_label(std::string& body, double x, std::string_view label) {
    body += R"(<text class="vornp-t" x=")";
    append_coord(body, x);
    body += axis_pieces().x_label_end;
    body += xml_escape(label);
    body += "</text>";
}

namespace {

// The room of an axis title, in document units: the title is centred, and stays inside the picture.
constexpr double kXTitleRoom = 2 * std::min(kXTitleCentre, kFigureWidth - kXTitleCentre);
constexpr double kYTitleRoom = 2 * std::min(kYTitleCentre, kFigureHeight - kYTitleCentre);

bool title_fits(std::string_view title, double room, std::size_t max_chars) {
    return utf8_length(title) <= max_chars && text_advance(kAxisTitleFont, title) <= room;
}

// The y title with the value its labels are written against named before its unit ("Transmission
// probability \u2212 1"), the unit their differences are written in where it is another ("t \u2212 1 s
// (ns)"), and where that named part begins: it stays whole.
std::pair<std::string, std::optional<std::size_t>> with_offset(std::string_view title, const YTickTexts& ticks) {
    if (ticks.offset.empty()) return {std::string(title), std::nullopt};
    const std::size_t head = strip_paren_suffix(title).size();
    std::string out(title.substr(0, head));
    out += ' ';
    out += ticks.offset;
    if (ticks.unit.empty()) {
        out += title.substr(head);
    } else {
        out += " (";
        out += ticks.unit;
        out += ')';
    }
    return {std::move(out), head};
}

}  // namespace

bool axis_title_fits(std::string_view title, bool y_axis) {
    return y_axis ? title_fits(title, kYTitleRoom, kYTitleChars) : title_fits(title, kXTitleRoom, kXTitleChars);
}

void draw_axes(std::string& body, const std::optional<AxisSpec>& x, const std::optional<AxisSpec>& y,
               const AxisTitle& x_title, const AxisTitle& y_title, std::string_view headline, double headline_right) {
    const AxisPieces& pieces = axis_pieces();
    const YTickTexts y_ticks = y ? y_tick_texts(*y, !y_title.words.empty(), y_title.time_unit) : YTickTexts{};
    if (x) {
        for (const TickText& t : x_tick_texts(*x, y_ticks.ticks)) {
            body += R"(<line class="vornp-g" x1=")";
            append_coord(body, t.at);
            body += pieces.vertical_middle;
            append_coord(body, t.at);
            body += pieces.vertical_end;
            if (t.drawn) append_x_label(body, t.x, t.label);
        }
    }
    for (const TickText& t : y_ticks.ticks) {
        body += pieces.horizontal_start;
        append_coord(body, t.at);
        body += pieces.horizontal_middle;
        append_coord(body, t.at);
        body += R"("/>)";
        if (!t.drawn) continue;
        if (t.x == kYTickRight) {
            body += pieces.y_label_start;
        } else {
            body += R"(<text class="vornp-t" x=")";
            append_coord(body, t.x);
            body += R"(" y=")";
        }
        append_coord(body, t.at + kYTickDrop);
        body += R"(" text-anchor="end">)";
        body += xml_escape(t.label);
        body += "</text>";
    }
    if (!y_ticks.factor.empty()) {
        body += pieces.factor_start;
        body += xml_escape(y_ticks.factor);
        body += "</text>";
    }
    body += pieces.frame;
    if (!x_title.words.empty()) {
        // The words where they fit whole, else the short form; only what neither fits is cut.
        const bool words = x_title.symbol.empty() || title_fits(x_title.words, kXTitleRoom, kXTitleChars);
        body += pieces.x_title_start;
        body += xml_escape(fit_title(words ? x_title.words : x_title.symbol, kXTitleRoom, kXTitleChars));
        body += "</text>";
    }
    // The y title and the y labels share the room left of the plot: the title moves left as far as the
    // picture allows, and is left out where the labels need even that. Labels written against a value
    // name it in the title, before the unit: "Transmission probability \u2212 1".
    const double title_x = std::min(kYTitleX, y_ticks.left - kMovedLabelGap - kTextDescent * kAxisTitleFont.size);
    if (!y_title.words.empty() && title_x - kTextAscent * kAxisTitleFont.size >= 0) {
        body += pieces.y_title_start;
        title_x == kYTitleX ? append_whole(body, title_x) : append_coord(body, title_x);
        body += ',';
        append_coord(body, kYTitleCentre);
        body += R"~() rotate(-90)" text-anchor="middle">)~";
        auto title = with_offset(y_title.words, y_ticks);
        if (!y_title.symbol.empty() && !title_fits(title.first, kYTitleRoom, kYTitleChars))
            title = with_offset(y_title.symbol, y_ticks);
        body += xml_escape(fit_title(title.first, kYTitleRoom, kYTitleChars, title.second));
        body += "</text>";
    }
    draw_headline(body, headline, headline_right);
}

std::optional<std::string> y_difference_unit(const AxisSpec& y, const AxisTitle& y_title) {
    if (y_title.time_unit.empty() || y_title.words.empty()) return std::nullopt;
    YTickTexts ticks = y_tick_texts(y, true, y_title.time_unit);
    if (ticks.unit.empty()) return std::nullopt;
    return std::move(ticks.unit);
}

namespace {

// The words the labels of a run share at their start, as the byte length of the shared start up to and
// with its last blank; 0 where they share no whole word or one of them would be left with nothing.
std::size_t shared_words(std::span<const std::string_view> labels) {
    std::string_view first = labels.front();
    std::size_t common = first.size();
    for (const std::string_view l : labels.subspan(1)) {
        std::size_t k = 0;
        while (k < common && k < l.size() && l[k] == first[k]) ++k;
        common = k;
    }
    const std::size_t blank = first.substr(0, common).rfind(' ');
    if (blank == std::string_view::npos || trim_white_space_end(first.substr(0, blank)).empty()) return 0;
    for (const std::string_view l : labels)
        if (l.size() <= blank + 1) return 0;
    return blank + 1;
}

}  // namespace

namespace {

// The legend's two rows: the lower at the place of the one row, the upper on the headline's row; what the
// headline keeps from the upper row's first swatch.
constexpr double kLowerLegendBaseline = kLegendBaseline, kUpperLegendBaseline = kHeadlineBaseline;
constexpr double kSwatchAboveBaseline = kLegendBaseline - kLegendSwatchTop;
constexpr double kHeadlineGap = 12;

}  // namespace

LegendLayout lay_out_legend(std::span<const LegendEntry> entries, std::string_view headline) {
    // The swatch and the gap before each label, and 6 after it; today's 7 units a character where a
    // label is no wider than that. Words shared by several labels stand before their swatches, 6 apart,
    // and 8 after the label before them, which sets the group apart.
    constexpr std::size_t kMaxEntries = 4, kLabelChars = 22, kShortestLabel = 4;
    constexpr double kSwatchAndGaps = kSwatchToLabel + 6, kUnitsPerChar = 7, kSharedGap = 6, kSharedLead = 8;
    constexpr double kRow = kPlotRight - kPlotLeft;
    std::array<const LegendEntry*, kMaxEntries> shown{};  // from the last entry leftwards
    std::size_t count = 0;
    for (auto it = entries.rbegin(); it != entries.rend() && count < kMaxEntries; ++it)
        if (!it->label.empty()) shown[count++] = &*it;
    auto width = [&](std::string_view text) {
        return std::max(kUnitsPerChar * static_cast<double>(utf8_length(text)), text_advance(kLabelFont, text));
    };
    // What each drawn item says, right to left: an entry's swatch and label, or the shared words that
    // stand left of the entries after them.
    struct Item {
        const LegendEntry* entry = nullptr;  // none for shared words
        std::string_view whole;
        std::string text;
        double slot = 0;
    };
    std::array<Item, 2 * kMaxEntries> items;
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i) items[n++] = {shown[i], shown[i]->label, {}, 0};
    constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
    // The width of items from..to (right to left) with their texts cut to so many characters.
    auto row_width = [&](std::size_t from, std::size_t to, std::size_t chars, std::size_t shared_chars) {
        double row = 0;
        for (std::size_t i = from; i < to; ++i) {
            items[i].text = truncate_label(items[i].whole, items[i].entry ? chars : shared_chars);
            items[i].slot = width(items[i].text) + (items[i].entry ? kSwatchAndGaps : kSharedLead + kSharedGap);
            row += items[i].slot;
        }
        return row;
    };
    auto fits = [&](std::size_t chars, std::size_t shared_chars) { return row_width(0, n, chars, shared_chars) <= kRow; };
    // Items placed leftwards from the plot's right end on a row.
    LegendLayout out;
    auto place = [&](std::size_t from, std::size_t to, double baseline) {
        double x = kPlotRight;
        for (std::size_t i = from; i < to; ++i) {
            x -= items[i].slot;
            out.items.push_back({std::move(items[i].text), items[i].entry ? items[i].entry->swatch_class : std::string_view{},
                                 items[i].entry ? x : x + kSharedLead, baseline});
        }
        return x;
    };
    if (fits(kWhole, kWhole)) {
        place(0, n, kLowerLegendBaseline);
        return out;
    }
    // Labels that share their leading words write them once ("ending at n =" before 7, 8 and 9), so that
    // each keeps its words whole; the labels that share them stand together, right of the labels that
    // share none, which no shared words could be read into.
    std::array<std::string_view, kMaxEntries> left_to_right;
    for (std::size_t i = 0; i < count; ++i) left_to_right[i] = shown[count - 1 - i]->label;
    std::array<std::size_t, kMaxEntries> group{}, head{};  // per label: the first of its group; per first: the words
    for (std::size_t i = 0; i < count; ++i) group[i] = i;
    for (std::size_t i = 0; i < count; ++i) {
        if (group[i] != i) continue;
        std::array<std::string_view, kMaxEntries> members{left_to_right[i]};
        std::size_t size = 1;
        for (std::size_t j = i + 1; j < count; ++j)
            if (group[j] == j && shared_words(std::array{left_to_right[i], left_to_right[j]}) > 0) {
                group[j] = i;
                members[size++] = left_to_right[j];
            }
        head[i] = size > 1 ? shared_words(std::span(members).first(size)) : 0;
        if (!head[i])
            for (std::size_t j = i + 1; j < count; ++j)
                if (group[j] == i) group[j] = j;
    }
    const bool sharing = std::ranges::any_of(std::span(head).first(count), [](std::size_t h) { return h > 0; });
    std::array<Item, 2 * kMaxEntries> shared_items;
    std::size_t shared_n = 0;
    for (std::size_t i = count; i-- > 0;) {  // groups from the right, their labels right to left
        if (!head[i]) continue;
        for (std::size_t k = count; k-- > i;)
            if (group[k] == i) {
                const LegendEntry* e = shown[count - 1 - k];
                shared_items[shared_n++] = {e, std::string_view(e->label).substr(head[i]), {}, 0};
            }
        shared_items[shared_n++] = {nullptr, trim_white_space_end(left_to_right[i].substr(0, head[i])), {}, 0};
    }
    for (std::size_t k = count; k-- > 0;)
        if (!head[group[k]]) shared_items[shared_n++] = {shown[count - 1 - k], left_to_right[k], {}, 0};
    if (sharing) {
        const std::array<Item, 2 * kMaxEntries> whole_items = items;
        const std::size_t whole_n = n;
        items = shared_items;
        n = shared_n;
        if (fits(kWhole, kWhole)) {
            place(0, n, kLowerLegendBaseline);
            return out;
        }
        items = whole_items;
        n = whole_n;
    }
    // Two rows of whole labels: the lower as many of the last entries as fit, the upper the rest, where
    // the headline keeps what it must to the left of it (its first label whole); else, where the first
    // entries are too wide beside the headline, they take the lower row and the last ones the upper.
    for (const bool first_above : {true, false})
        for (std::size_t m = 1; m < n; ++m) {  // entries on the upper row, fewest first
            // The upper row: the first m entries (the last m items), or the last m (the first m items).
            const std::size_t from = first_above ? n - m : 0, to = first_above ? n : m;
            const std::size_t lower_from = first_above ? 0 : m, lower_to = first_above ? n - m : n;
            if (row_width(lower_from, lower_to, kWhole, kWhole) > kRow) continue;
            const double upper = row_width(from, to, kWhole, kWhole);
            if (upper > kRow) continue;
            const std::string shown = fitted_headline(headline, kPlotRight - upper - kHeadlineGap);
            if (shown != headline && shown != headline.substr(0, headline.find(kTitleSeparator))) continue;
            place(lower_from, lower_to, kLowerLegendBaseline);
            const double left = place(from, to, kUpperLegendBaseline);
            out.headline_right = headline.empty() ? kFigureWidth : left - kHeadlineGap;
            return out;
        }
    // A text still too long is cut at its end, so that its leading words stay: the labels first, the
    // words they share once the labels are as short as they go.
    if (sharing) {
        items = shared_items;
        n = shared_n;
    }
    std::size_t chars = kLabelChars, shared_chars = kLabelChars;
    while (!fits(chars, kWhole) && chars > kShortestLabel) --chars;
    while (!fits(chars, shared_chars) && shared_chars > kShortestLabel) --shared_chars;
    place(0, n, kLowerLegendBaseline);
    out.cut = true;
    return out;
}

void draw_legend_rows(std::string& body, const LegendLayout& legend) {
    for (const LegendLayout::Item& item : legend.items) {
        const bool lower = item.baseline == kLowerLegendBaseline;
        if (item.swatch_class.empty()) {
            body += R"(<text class="vornp-lt" x=")";
            append_coord(body, item.x);
        } else {
            body += R"(<rect class=")";
            body += item.swatch_class;
            body += R"(" x=")";
            append_coord(body, item.x);
            if (lower) {
                body += axis_pieces().legend_swatch_rest;
            } else {
                body += R"(" y=")";
                append_whole(body, item.baseline - kSwatchAboveBaseline);
                body += R"(" width=")";
                append_whole(body, kSwatchWidth);
                body += R"(" height=")";
                append_whole(body, kSwatchHeight);
                body += R"("/><text class="vornp-lt" x=")";
            }
            append_coord(body, item.x + kSwatchToLabel);
        }
        if (lower) {
            body += axis_pieces().legend_label_rest;
        } else {
            body += R"(" y=")";
            append_whole(body, item.baseline);
            body += R"(">)";
        }
        body += xml_escape(item.text);
        body += "</text>";
    }
}

void draw_legend(std::string& body, std::span<const LegendEntry> entries) { draw_legend_rows(body, lay_out_legend(entries)); }

double distance_in_plot(const DocPoint& p, const DocPoint& a, const DocPoint& b) {
    const double top = std::min(kPlotTop, kPlotBottom), bottom = std::max(kPlotTop, kPlotBottom);
    const DocPoint q{p.x, std::clamp(p.y, top, bottom)};
    auto to_piece = [&](const DocPoint& u, const DocPoint& v) {
        const double dx = v.x - u.x, dy = v.y - u.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((q.x - u.x) * dx + (q.y - u.y) * dy) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(q.x - (u.x + t * dx), q.y - (u.y + t * dy));
    };
    // Where the segment crosses the two edges, in order along it: between two such places it is either
    // inside the plot or wholly beyond one edge, and held at that edge it is a straight piece again.
    double cross[2] = {1, 1};
    if (a.y != b.y) {
        cross[0] = std::clamp((top - a.y) / (b.y - a.y), 0.0, 1.0);
        cross[1] = std::clamp((bottom - a.y) / (b.y - a.y), 0.0, 1.0);
        if (cross[0] > cross[1]) std::swap(cross[0], cross[1]);
    }
    auto at = [&](double t) { return DocPoint{a.x + t * (b.x - a.x), std::clamp(a.y + t * (b.y - a.y), top, bottom)}; };
    const DocPoint p0 = at(0), p1 = at(cross[0]), p2 = at(cross[1]), p3 = at(1);
    double best = std::min(to_piece(p0, p1), to_piece(p2, p3));
    best = std::min(best, to_piece(p1, p2));
    return best;
}

std::vector<CurvePoint> curve_points(std::span<const SeriesPoint> points, const AxisSpec& x, const AxisSpec& y,
                                     bool followed) {
    // A jump across zero larger than this (0.6 of the plot height) is a pole, not a steep curve.
    constexpr double kBreakJump = 140.4;
    std::vector<CurvePoint> out;
    out.reserve(points.size());
    bool pen_down = false;
    bool drawn_before = false;
    double last_y = 0, last_Y = 0;
    for (const SeriesPoint& p : points) {
        double X = 0, Y = 0;
        bool drawable = p.present && (!x.log || p.x > 0);
        if (drawable) {
            X = axis_map(x, p.x);
            const auto at = curve_y(y, p.y, followed);
            drawable = std::isfinite(X) && at.has_value();
            Y = at.value_or(0);
        }
        if (!drawable) {
            pen_down = false;
            continue;
        }
        const bool jump = !followed && drawn_before && last_y * p.y < 0 && std::fabs(Y - last_Y) > kBreakJump;
        out.push_back({{X, Y}, !pen_down || jump});
        pen_down = drawn_before = true;
        last_y = p.y;
        last_Y = Y;
    }
    return out;
}

std::string curve_path(std::span<const CurvePoint> points) {
    constexpr std::size_t kCharsPerPoint = 14;  // "L123.4,56.7 "
    std::string d;
    d.reserve(points.size() * kCharsPerPoint);
    for (const CurvePoint& p : points) {
        append_path_point(d, p.move ? 'M' : 'L', p.at);
        d += ' ';
    }
    if (!d.empty()) d.pop_back();
    return d;
}

std::string polyline_path(std::span<const SeriesPoint> points, const AxisSpec& x, const AxisSpec& y) {
    return curve_path(curve_points(points, x, y));
}

}  // namespace vorn
