// The plot of one or more series over a common x axis: ranges chosen from the data, shading bands,
// curves and dots, a legend and one marked point.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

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
        const double q = kAxisMargin * (xmax - xmin);
        xmin -= q;
        xmax += q;
    }
    return {xmin, xmax, kPlotLeft, kPlotRight, false};
}

// The y axis over the values: logarithmic over more than three decades of positive values (or as the
// caller holds it, over the positive values); else linear, with a robust range when a few values lie
// far from the rest (the kept values always stay inside: the marker's, and the tops a sweep climbed to, as
// a narrow resonance is a few values far above the rest and what the plot is for), and a 6 % margin.
AxisSpec plot_y_axis(const std::vector<double>& ys, std::span<const double> kept, std::optional<bool> log,
                     std::optional<double> floor) {
    auto [lo_it, hi_it] = std::ranges::minmax_element(ys);
    double ymin = *lo_it, ymax = *hi_it;
    if (log.value_or(calls_for_log_y(ymin, ymax)) && ymax > 0) {
        double positive = ymax;
        if (floor && *floor > 0 && *floor < ymax) {
            positive = *floor;
        } else {
            for (const double v : ys)
                if (v > 0) positive = std::min(positive, v);
        }
        return {positive / 1.3, 1.3 * ymax, kPlotBottom, kPlotTop, true};
    }
    if (ys.size() >= 10) {
        std::vector<double> sorted = ys;
        std::ranges::sort(sorted);
        const double a = sorted[sorted.size() / 10];
        const double b = sorted[9 * sorted.size() / 10];
        if (b > a && ymax - ymin > 8 * (b - a)) {
            ymin = std::max(ymin, a - (b - a));
            ymax = std::min(ymax, b + (b - a));
            for (const double v : kept) {
                ymin = std::min(ymin, v);
                ymax = std::max(ymax, v);
            }
        }
    }
    widen_degenerate(ymin, ymax);
    const double q = 0.06 * (ymax - ymin);
    return {ymin - q, ymax + q, kPlotBottom, kPlotTop, false};
}

// The different labels of the bands, in order of first appearance (views into the band points), and
// the palette place of each: the page's when a page palette is given, else their order.
struct BandLabels {
    std::vector<std::string_view> labels;
    std::vector<std::size_t> places;
};

BandLabels band_labels(std::span<const BandPoint> bands, CategoryPalette* categories) {
    BandLabels out;
    for (const BandPoint& b : bands)
        if (b.label && std::ranges::find(out.labels, *b.label) == out.labels.end()) out.labels.push_back(*b.label);
    if (categories) {
        out.places = categories->places(out.labels);
    } else {
        for (std::size_t i = 0; i < out.labels.size(); ++i) out.places.push_back(i % kBandClasses.size());
    }
    return out;
}

// The shading: one rectangle per run of equal labels, changing halfway between two points of different
// labels on the axis as drawn. A label that holds at one point only holds there alone as far as the
// points tell: it is drawn as a line at that value, no wider than twice the unit within which a sweep
// locates a change (a place on it lies within that unit of its edge), and the runs beside it reach up
// to it.
// Which labels got a rectangle: a run that falls outside the plot is not drawn.
std::vector<bool> draw_band_rects(std::string& body, std::span<const BandPoint> bands, const BandLabels& labels,
                                  const AxisSpec& x) {
    constexpr double kLineWidth = 2;
    std::vector<bool> painted(labels.labels.size(), false);
    const std::size_t n = bands.size();
    auto place = [&](std::size_t i) {
        return static_cast<std::size_t>(std::ranges::find(labels.labels, *bands[i].label) - labels.labels.begin());
    };
    std::vector<std::size_t> samples(labels.labels.size(), 0);
    for (std::size_t i = 0; i < n; ++i)
        if (bands[i].label) ++samples[place(i)];
    auto single = [&](std::size_t i) { return bands[i].label && samples[place(i)] == 1; };
    auto rect = [&](std::size_t c, double L, double R) {
        L = std::max(kPlotLeft, L);
        R = std::min(kPlotRight, R);
        if (!(R > L)) return;
        painted[c] = true;
        body += R"(<rect class=")";
        body += kBandClasses[labels.places[c]];
        body += R"(" x=")";
        append_coord(body, L);
        body += R"(" y=")";
        append_whole(body, kPlotTop);
        body += R"(" width=")";
        append_coord(body, R - L);
        body += R"(" height=")";
        append_whole(body, kPlotBottom - kPlotTop);
        body += R"("/>)";
    };
    for (std::size_t s = 0; s < n;) {
        if (!bands[s].label) {
            ++s;
            continue;
        }
        const std::string& label = *bands[s].label;
        std::size_t e = s;
        while (e + 1 < n && bands[e + 1].label == label) ++e;
        const std::size_t c = place(s);
        if (s == e && single(s)) {
            const double at = axis_map(x, bands[s].x);
            if (!std::isnan(at)) rect(c, at - kLineWidth / 2, at + kLineWidth / 2);
        } else {
            auto at = [&](std::size_t i) { return axis_map(x, bands[i].x); };
            const double ml = s == 0 ? at(s) : single(s - 1) ? at(s - 1) : std::midpoint(at(s - 1), at(s));
            const double mr = e == n - 1 ? at(e) : single(e + 1) ? at(e + 1) : std::midpoint(at(e), at(e + 1));
            if (!std::isnan(ml) && !std::isnan(mr)) rect(c, ml, mr);
        }
        s = e + 1;
    }
    return painted;
}

bool segment_meets_box(const DocPoint& a, const DocPoint& b, const TextBox& box) {
    // Most segments lie wholly to one side of the box.
    if (std::max(a.x, b.x) < box.left || std::min(a.x, b.x) > box.right || std::max(a.y, b.y) < box.top ||
        std::min(a.y, b.y) > box.bottom)
        return false;
    // The segment's parameter range inside each pair of box edges, narrowed edge by edge.
    double t0 = 0, t1 = 1;
    const double d[2] = {b.x - a.x, b.y - a.y};
    const double from[2] = {a.x, a.y}, lo[2] = {box.left, box.top}, hi[2] = {box.right, box.bottom};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) continue;  // inside this pair of edges, as the test above found
        double enter = (lo[k] - from[k]) / d[k], leave = (hi[k] - from[k]) / d[k];
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) return false;
    }
    return true;
}

TextBox box_around(const DocPoint& p, double r) { return {p.x - r, p.y - r, p.x + r, p.y + r}; }

// A place in the picture rounded to the tenth it is written with (a coordinate far out, or NaN, as it
// is: no text stands there).
double to_tenths(double v) {
    constexpr double kNear = 1e6;
    if (!(std::fabs(v) < kNear)) return v;
    const double t = v * 10;
    return static_cast<double>(static_cast<long long>(t + (t < 0 ? -0.5 : 0.5))) / 10;
}

// Where curves and dots run over the plot area, in cells of 8 x 8 units: a box over no marked cell
// stands on none of them. What is marked holds all that is drawn, so the answer errs only towards
// "taken". A row of cells is one word, a bit a column, so that a band is read with a few; a piece of
// curve spans a row or two of a column, so it is marked row by row.
class PlotCells {
public:
    static constexpr int kColumns = 52, kRows = 31;  // over 408 x 234, and one beyond
    using Band = std::uint64_t;                     // a bit a column
    static_assert(kColumns <= 64 && kRows <= 64);

    // A curve as drawn: a piece within two neighbouring columns marks the rectangle it spans there,
    // which holds it; a longer one marks in each column the rows between the heights where it enters
    // and leaves the column.
    void mark_curve(std::span<const CurvePoint> curve) {
        int cp = 0, rp = 0;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const DocPoint& q = curve[i].at;
            const int cq = column(q.x), rq = row(q.y);
            if (i == 0 || curve[i].move) {
                mark(cq, rq, rq);
            } else if (cq - cp <= 1 && cp - cq <= 1) {
                const int low = std::min(rp, rq), high = std::max(rp, rq);
                mark(cp, low, high);
                mark(cq, low, high);
            } else {
                const DocPoint& p = curve[i - 1].at;
                const DocPoint& a = p.x <= q.x ? p : q;
                const DocPoint& b = p.x <= q.x ? q : p;
                const int ca = std::min(cp, cq), cb = std::max(cp, cq);
                const double slope = (b.y - a.y) / (b.x - a.x);
                int r = row(a.y);
                for (int c = ca; c <= cb; ++c) {
                    const int next = c == cb ? row(b.y) : row(a.y + slope * (kPlotLeft + kCellWidth * (c + 1) - a.x));
                    mark(c, std::min(r, next), std::max(r, next));
                    r = next;
                }
            }
            cp = cq;
            rp = rq;
        }
    }
    void mark_box(const TextBox& box) {
        const int r0 = row(box.top), r1 = row(box.bottom);
        for (int c = column(box.left); c <= column(box.right); ++c) mark(c, r0, r1);
    }
    // The columns with a marked cell between two heights.
    Band band(double top, double bottom) const {
        Band out = 0;
        for (int r = row(top); r <= row(bottom); ++r) out |= rows_[static_cast<std::size_t>(r)];
        return out;
    }
    // Whether a band leaves a box `width` wide room somewhere: a run of free columns as long as the
    // fewest a box that wide covers.
    static bool has_room(Band band, double width) {
        const int k = static_cast<int>(width * (1 / kCellWidth)) + 1;
        if (k > kColumns) return false;
        Band run = ~band & kBelow[kColumns];  // the free columns; then those that start a run of `len`
        for (int len = 1; len < k && run;) {
            const int step = std::min(len, k - len);
            run &= run >> step;
            len += step;
        }
        return run != 0;
    }
    // Whether a band has a marked column between two x.
    static bool taken(Band band, double left, double right) {
        return (band & kBelow[static_cast<std::size_t>(column(right) + 1)] & ~kBelow[static_cast<std::size_t>(column(left))]) != 0;
    }

private:
    static constexpr double kCellWidth = 8, kCellHeight = 8;
    // kBelow[k]: the bits before bit k.
    static constexpr std::array<std::uint64_t, 65> kBelow = [] {
        std::array<std::uint64_t, 65> out{};
        for (int k = 0; k <= 64; ++k) out[static_cast<std::size_t>(k)] = k == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << k) - 1;
        return out;
    }();
    // The cell of a coordinate, those beyond the plot (and NaN) taken as the outer ones: a place
    // reaching there is never free anyway.
    static int column(double x) {
        const double c = (x - kPlotLeft) * (1 / kCellWidth);
        return c > 0 ? static_cast<int>(std::min(c, double(kColumns - 1))) : 0;
    }
    static int row(double y) {
        const double r = (y - kPlotTop) * (1 / kCellHeight);
        return r > 0 ? static_cast<int>(std::min(r, double(kRows - 1))) : 0;
    }
    void mark(int c, int r0, int r1) {
        for (int r = r0; r <= r1; ++r) rows_[static_cast<std::size_t>(r)] |= Band{1} << c;
    }
    std::array<Band, kRows> rows_{};
};

// The marked point and its text.
struct MarkerPlace {
    DocPoint at;
    std::string text;
    std::string_view anchor;
    double tx = 0, ty = 0;
    TextBox box{};  // what the text covers; nothing when it is left out
};

// Where a text is written: its anchor, x and baseline.
struct TextSpot {
    std::string_view anchor;
    double x, baseline;
};

MarkerPlace placed(MarkerPlace m, const TextSpot& spot) {
    m.anchor = spot.anchor;
    m.tx = spot.x;
    m.ty = spot.baseline;
    m.box = text_box(kMarkFont, m.tx, m.ty, m.anchor, m.text);
    return m;
}

// The text beside the dot: where it has always stood (right of the dot and above it, else left of it,
// else centred over the plot; below the dot near the top) when that place is free, else the first free
// place above, below, right or left of the dot or on a diagonal, in rings 16 apart from the nearest
// outwards. A free place is inside the plot area and over no curve, no dot and not the marker itself.
// Where none is free, a point label ("T = 0.5 at E = 1") tries its value alone, the input being on its
// axis; then the text is left out: a curve through it would make it unreadable, and the caption holds
// what it says.
MarkerPlace place_marker(const DocPoint& at, std::string_view text, std::span<const std::vector<CurvePoint>> curves,
                         std::span<const DocPoint> dots) {
    constexpr double kApart = 10;  // from the dot's centre to the near end or the baseline of the text
    constexpr double kRingStep = 16;
    constexpr std::size_t kRings = 16;  // enough to reach the plot's top and bottom
    constexpr double kOldDrop = 22, kLowestOldTop = 74;
    const double X = at.x, Y = at.y;
    MarkerPlace m{at, fit_text(kMarkFont, text, kPlotRight - kPlotLeft, kPointLabelChars), {}};
    if (m.text.empty()) return m;
    const double w = text_advance(kMarkFont, m.text);
    const double ascent = kTextAscent * kMarkFont.size, descent = kTextDescent * kMarkFont.size;

    const double old_baseline = Y < kLowestOldTop ? Y + kOldDrop : Y - kApart;
    TextSpot old{"middle", std::clamp(kPlotCentreX, kPlotLeft + w / 2, kPlotRight - w / 2), old_baseline};
    if (X + kApart + w <= kPlotRight) old = {"start", X + kApart, old_baseline};
    else if (X - kApart - w >= kPlotLeft) old = {"end", X - kApart, old_baseline};

    const TextBox own = box_around(at, kMarkerRadius);
    auto inside_plot = [&](TextSpot& p, TextBox& box) {
        // Tested where it will be written, to the tenth.
        p.x = to_tenths(p.x);
        p.baseline = to_tenths(p.baseline);
        const double left = p.anchor == "start" ? p.x : p.anchor == "end" ? p.x - w : p.x - w / 2;
        box = line_box(kMarkFont, left, w, p.baseline);
        return box.left >= kPlotLeft && box.right <= kPlotRight && box.top >= kPlotTop && box.bottom <= kPlotBottom &&
               !boxes_meet(box, own);
    };

    // The old place, measured exactly against the curves and dots it would cover.
    std::optional<TextSpot> chosen;
    if (TextBox box; inside_plot(old, box)) {
        bool free = std::ranges::none_of(dots, [&](const DocPoint& d) { return boxes_meet(box, box_around(d, kDotRadius)); });
        for (const auto& curve : curves)
            for (std::size_t i = 1; i < curve.size() && free; ++i)
                free = curve[i].move || !segment_meets_box(curve[i - 1].at, curve[i].at, box);
        if (free) chosen = old;
    }
    if (chosen) return placed(std::move(m), *chosen);

    // Then rings of places farther out, measured against the cells the curves and dots pass through:
    // above and below the dot a text slides along to stay inside the plot; beside it, it cannot.
    PlotCells cells;
    for (const auto& curve : curves) cells.mark_curve(curve);
    for (const DocPoint& d : dots) cells.mark_box(box_around(d, kDotRadius));
    constexpr double kInset = 2;  // a text slid to an edge of the plot stays clear of the frame
    auto inside = [&](double left) {
        return std::clamp(left, kPlotLeft + kInset, std::max(kPlotLeft + kInset, kPlotRight - kInset - w));
    };
    // The marked columns of a band of rows, and whether the text finds room among them at all.
    struct BandCells {
        PlotCells::Band marked;
        bool room;
    };
    std::optional<BandCells> above_band, below_band, level_band;
    for (std::size_t ring = 0; ring < kRings; ++ring) {
        const double apart = kApart + kRingStep * static_cast<double>(ring);
        const double above = Y - apart, below = Y + apart + ascent, level = Y + (ascent - descent) / 2;
        if (above - ascent < kPlotTop && below + descent > kPlotBottom) break;  // the plot is left behind
        TextSpot places[] = {
            {"start", inside(X - w / 2), above},
            {"start", inside(X - w / 2), below},
            {"start", X + apart, level},
            {"end", X - apart, level},
            {"start", inside(X + apart), above},
            {"start", inside(X - apart - w), above},
            {"start", inside(X + apart), below},
            {"start", inside(X - apart - w), below},
        };
        // The places of a ring stand in three bands of height (above, below, level): each band's
        // cells are read once, the level one, the same in every ring, once in all, and a band without
        // room for the text anywhere is passed over.
        constexpr std::size_t kBandOf[] = {0, 1, 2, 2, 0, 0, 1, 1};
        std::optional<BandCells>* bands[3] = {&above_band, &below_band, &level_band};
        above_band.reset();
        below_band.reset();
        for (std::size_t i = 0; i < std::size(places); ++i) {
            auto& band = *bands[kBandOf[i]];
            if (!band) {
                const double baseline = to_tenths(places[i].baseline);
                const PlotCells::Band marked = cells.band(baseline - ascent, baseline + descent);
                band = BandCells{marked, PlotCells::has_room(marked, w)};
            }
            if (!band->room) continue;
            TextBox box;
            if (!inside_plot(places[i], box)) continue;
            if (!PlotCells::taken(band->marked, box.left, box.right)) return placed(std::move(m), places[i]);
        }
    }
    if (const std::size_t input = m.text.find(kPointLabelInput); input != std::string::npos)
        return place_marker(at, std::string_view(m.text).substr(0, input), curves, dots);
    m.text.clear();
    return m;
}

void draw_marker(std::string& body, const MarkerPlace& m) {
    append_circle(body, "vornp-m", m.at, shortest_number_text(kMarkerRadius));
    if (!m.text.empty()) append_text(body, "vornp-mt", m.tx, m.ty, m.anchor, m.text);
}

// What the band legend must not stand on: the curves, the dots, the marker and its text.
struct PlotMarks {
    std::vector<std::vector<CurvePoint>> curves;
    std::vector<DocPoint> dots;
    std::optional<MarkerPlace> marker;
};

// How much of the plot a legend box would cover, counted up to `enough`: a text under it counts more
// than everything else.
double covered(const TextBox& box, const PlotMarks& marks, double enough) {
    constexpr double kOverText = 1000;
    double hits = 0;
    if (marks.marker) {
        if (!marks.marker->text.empty() && boxes_meet(box, marks.marker->box)) hits += kOverText;
        if (boxes_meet(box, box_around(marks.marker->at, kMarkerRadius))) ++hits;
    }
    for (const DocPoint& p : marks.dots)
        if (boxes_meet(box, box_around(p, kDotRadius))) ++hits;
    for (const auto& curve : marks.curves)
        for (std::size_t i = 1; i < curve.size() && hits < enough; ++i)
            if (!curve[i].move && segment_meets_box(curve[i - 1].at, curve[i].at, box)) ++hits;
    return hits;
}

// A label as lines no wider than `width`, broken between words; a word wider than that alone is cut.
std::vector<std::string> wrapped_label(std::string_view label, double width) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at <= label.size();) {
        const std::size_t end = std::min(label.find(' ', at), label.size());
        const std::string_view word = label.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (line.empty() || text_advance(kLabelFont, longer) <= width) {
            line = std::move(longer);
        } else {
            lines.push_back(std::move(line));
            line = std::string(word);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    for (std::string& l : lines)
        if (text_advance(kLabelFont, l) > width) l = fit_text(kLabelFont, l, width);
    return lines;
}

constexpr std::size_t kMaxBandEntries = 4;

// A legend inside the plot: each entry a swatch and its label, a line a row, stacked 16 apart, a label
// too wide for the picture from the left-hand corners going on over further rows. It stands in the lower
// left corner of the plot unless it would cover a curve, a dot or the marker there; then in the first
// corner that leaves room, else in the row above the plot when that is free and holds the labels whole,
// else in the corner it covers least. Where the headline ends: before the legend's upper row above the
// plot.
double draw_plot_legend(std::string& body, std::span<const LegendEntry> entries, const PlotMarks& marks,
                        bool row_above_free, std::string_view headline, TextBox* inside = nullptr) {
    constexpr double kRowStep = 16, kSwatchDrop = 9, kTextAfter = kSwatchToLabel, kInset = 8, kMargin = 2, kGroundMargin = 1.5;
    constexpr double kLowestBaseline = 270, kHighestBaseline = 60;
    if (entries.empty()) return kFigureWidth;
    // The lines of each label, as wide as the picture leaves them from the left-hand corners.
    const double left = kPlotLeft + kInset;
    std::vector<std::vector<std::string>> texts;
    std::size_t rows = 0;
    double widest = 0;
    for (const LegendEntry& e : entries) {
        texts.push_back(wrapped_label(e.label, kFigureWidth - kMargin - left - kTextAfter));
        rows += texts.back().size();
        for (const std::string& line : texts.back()) widest = std::max(widest, text_advance(kLabelFont, line));
    }
    const double stack = kRowStep * static_cast<double>(rows - 1);
    struct Corner {
        double swatch_x, first_baseline;
    };
    const double right = kPlotRight - kInset - kTextAfter - widest;
    const Corner corners[] = {
        {left, kLowestBaseline - stack}, {left, kHighestBaseline}, {right, kHighestBaseline}, {right, kLowestBaseline - stack}};
    auto box_of = [&](const Corner& c) {
        const TextBox top = line_box(kLabelFont, c.swatch_x + kTextAfter, 0, c.first_baseline);
        return TextBox{c.swatch_x - kMargin, top.top - kMargin, c.swatch_x + kTextAfter + widest + kMargin,
                       c.first_baseline + stack + kTextDescent * kLabelFont.size + kMargin};
    };
    std::size_t best = 0;
    double least = covered(box_of(corners[0]), marks, std::numeric_limits<double>::infinity());
    for (std::size_t i = 1; i < std::size(corners) && least > 0; ++i) {
        if (corners[i].swatch_x < left) continue;  // labels too wide for the right-hand corners
        const double c = covered(box_of(corners[i]), marks, least);
        if (c < least) {
            least = c;
            best = i;
        }
    }
    if (least > 0 && row_above_free) {
        const LegendLayout legend = lay_out_legend(entries, headline);
        if (!legend.cut) {
            draw_legend_rows(body, legend);
            return legend.headline_right;
        }
    }
    const Corner& at = corners[best];
    if (inside) *inside = box_of(at);
    for (std::size_t i = 0, row = 0; i < entries.size(); row += texts[i].size(), ++i) {
        const double y = at.first_baseline + kRowStep * static_cast<double>(row);
        // The lower left corner is where the legend always stood, written in whole numbers as before.
        auto number = [&](double v) {
            if (best == 0) append_whole(body, v);
            else append_coord(body, v);
        };
        // The swatch stands on a band: a ground of the background under it, a little larger, shows its
        // colour as the band's own region shows it, not mixed with the band behind, and sets it off
        // from a band of its own colour.
        body += R"(<rect class=")";
        body += kBackgroundClass;
        body += R"(" x=")";
        append_coord(body, at.swatch_x - kGroundMargin);
        body += R"(" y=")";
        append_coord(body, y - kSwatchDrop - kGroundMargin);
        body += R"(" width=")";
        append_whole(body, kSwatchWidth + 2 * kGroundMargin);
        body += R"(" height=")";
        append_whole(body, kSwatchHeight + 2 * kGroundMargin);
        body += R"("/><rect class=")";
        body += entries[i].swatch_class;
        body += R"(" x=")";
        number(at.swatch_x);
        body += R"(" y=")";
        number(y - kSwatchDrop);
        body += R"(" width=")";
        append_whole(body, kSwatchWidth);
        body += R"(" height=")";
        append_whole(body, kSwatchHeight);
        body += R"("/>)";
        for (std::size_t k = 0; k < texts[i].size(); ++k) {
            body += R"(<text class="vornp-lt" x=")";
            number(at.swatch_x + kTextAfter);
            body += R"(" y=")";
            number(y + kRowStep * static_cast<double>(k));
            body += R"(">)";
            body += xml_escape(texts[i][k]);
            body += "</text>";
        }
    }
    return kFigureWidth;
}

}  // namespace

TextBox draw_legend_inside(std::string& body, std::span<const LegendEntry> entries,
                           std::span<const std::vector<DocPoint>> outlines, std::span<const DocPoint> dots) {
    PlotMarks marks;
    for (const std::vector<DocPoint>& outline : outlines) {
        std::vector<CurvePoint>& curve = marks.curves.emplace_back();
        for (const DocPoint& p : outline) curve.push_back({p, curve.empty()});
    }
    marks.dots.assign(dots.begin(), dots.end());
    TextBox box{};
    draw_plot_legend(body, entries, marks, false, {}, &box);
    return box;
}

std::string point_label(std::string_view y_name, std::string_view y_value, std::string_view x_name,
                        std::string_view x_value) {
    auto fits = [](const std::string& text) {
        return utf8_length(text) <= kPointLabelChars && text_advance(kMarkFont, text) <= kPlotRight - kPlotLeft;
    };
    std::string text(y_name);
    text += " = ";
    text += y_value;
    const std::size_t value_end = text.size();
    if (!x_value.empty()) {
        text += kPointLabelInput;
        text += x_name;
        text += " = ";
        text += x_value;
    }
    if (fits(text)) return text;
    // The input is on its axis and in the caption: the value alone, then nothing, rather than a name cut
    // to a letter that labels nothing.
    text.resize(value_end);
    if (fits(text)) return text;
    return {};
}

PlotAxes plot_axes(std::span<const PlotSeries> series, const PlotMarker& marker, double xmin, double xmax,
                   bool discrete, bool log_x, std::optional<bool> log_y, std::optional<double> log_floor) {
    std::vector<double> ys, kept;
    for (const PlotSeries& s : series)
        for (const SeriesPoint& p : s.points)
            if (p.present && std::isfinite(p.y)) {
                ys.push_back(p.y);
                if (p.top) kept.push_back(p.y);
            }
    if (marker.present && std::isfinite(marker.y)) {
        ys.push_back(marker.y);
        kept.push_back(marker.y);
    }
    PlotAxes axes{plot_x_axis(xmin, xmax, discrete, log_x), std::nullopt};
    // Separate values that are all whole numbers (or halves) get ticks at such values only.
    if (discrete && !axes.x.log) {
        bool whole = true, halves = true;
        for (const PlotSeries& s : series)
            for (const SeriesPoint& p : s.points)
                if (p.present) {
                    whole = whole && p.x == std::floor(p.x);
                    halves = halves && 2 * p.x == std::floor(2 * p.x);
                }
        axes.x.tick_unit = whole ? 1 : halves ? 0.5 : 0;
    }
    if (!ys.empty()) axes.y = plot_y_axis(ys, kept, log_y, log_floor);
    return axes;
}

std::string series_plot_figure(std::span<const PlotSeries> series, std::span<const BandPoint> bands,
                               const AxisTitle& x_title, double xmin, double xmax, const AxisTitle& y_title,
                               const PlotMarker& marker, std::string_view marker_text, std::string_view headline,
                               bool discrete, bool log_x, CategoryPalette* categories, std::optional<bool> log_y,
                               std::optional<double> log_floor) {
    constexpr std::size_t kMaxDots = 64, kDotsOnContinuous = 12;
    const bool marker_counted = marker.present && std::isfinite(marker.y);
    const PlotAxes axes = plot_axes(series, marker, xmin, xmax, discrete, log_x, log_y, log_floor);
    const AxisSpec& x = axes.x;
    const std::optional<AxisSpec>& y = axes.y;

    // Everything drawn over the plot is placed first, so that the band legend can keep clear of it.
    PlotMarks marks;
    std::vector<std::size_t> dots_of;  // where each series' dots begin in marks.dots
    if (y) {
        for (const PlotSeries& s : series) {
            marks.curves.push_back(curve_points(s.points, x, *y, s.followed));
            dots_of.push_back(marks.dots.size());
            const auto present = std::ranges::count_if(s.points, [](const SeriesPoint& p) { return p.present; });
            if (!discrete && static_cast<std::size_t>(present) > kDotsOnContinuous) continue;
            std::size_t visited = 0;
            for (const SeriesPoint& p : s.points) {
                if (!p.present) continue;
                if (visited++ == kMaxDots) break;
                if (y->log && !(p.y > 0)) continue;
                if (const auto at = plot_point(x, *y, p.x, p.y)) marks.dots.push_back(*at);
            }
        }
        dots_of.push_back(marks.dots.size());
        if (marker_counted && !(y->log && marker.y <= 0))
            if (const auto at = plot_point(x, *y, marker.x, marker.y))
                marks.marker = place_marker(*at, marker_text, marks.curves, marks.dots);
    }

    std::string body;
    // The series drawn: one whose points all fall off the axes leaves no mark to name.
    LegendLayout legend;
    std::vector<LegendEntry> entries;
    if (y && series.size() > 1) {
        for (std::size_t k = 0; k < series.size(); ++k)
            if (!marks.curves[k].empty() || dots_of[k + 1] > dots_of[k])
                entries.push_back({series[k].name, palette_class(kBarClasses, series[k].colour.value_or(k))});
        legend = lay_out_legend(entries, headline);
    }
    double headline_right = legend.headline_right;
    // The legend inside the plot: series whose names the rows above it cannot hold whole, and the texts
    // the shading shows, four at most.
    std::vector<LegendEntry> inside;
    const bool row_above_free = series.size() <= 1 || legend.cut;
    if (legend.cut) {
        inside = std::move(entries);
        legend = LegendLayout{};
        headline_right = kFigureWidth;
    }
    if (!bands.empty()) {
        const BandLabels labels = band_labels(bands, categories);
        const std::vector<bool> painted = draw_band_rects(body, bands, labels, x);
        for (std::size_t i = 0, named = 0; i < painted.size() && named < kMaxBandEntries; ++i)
            if (painted[i]) {
                inside.push_back({std::string(labels.labels[i]), kBandClasses[labels.places[i]]});
                ++named;
            }
    }
    headline_right = std::min(headline_right, draw_plot_legend(body, inside, marks, row_above_free, headline));
    draw_axes(body, x, y, x_title, y_title, headline, headline_right);
    if (!y) return body;

    body += kPlotClipOpen;
    const std::string dot_radius = shortest_number_text(kDotRadius);
    for (std::size_t k = 0; k < series.size(); ++k) {
        const std::size_t colour = series[k].colour.value_or(k);
        if (!marks.curves[k].empty()) append_path(body, palette_class(kCurveClasses, colour), curve_path(marks.curves[k]));
        for (std::size_t i = dots_of[k]; i < dots_of[k + 1]; ++i)
            append_circle(body, palette_class(kDotClasses, colour), marks.dots[i], dot_radius);
    }
    body += "</g>";
    draw_legend_rows(body, legend);
    if (marks.marker) draw_marker(body, *marks.marker);
    return body;
}

}  // namespace vorn
