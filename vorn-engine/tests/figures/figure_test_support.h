// Shared pieces of the figure tests: reading drawn elements back out of a body, wrapping a body into a
// document, and checking that a document is well-formed XML, renders, and writes no NaN or infinity.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "engine/units.h"
#include "figures/figures.h"

namespace vorn::test {

// One element of a body as written: its name, its attributes in order and, for a text, its content.
struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string text;

    const std::string& attr(const std::string& key) const {
        for (const auto& [k, v] : attrs)
            if (k == key) return v;
        static const std::string none = "<absent>";
        return none;
    }
    double num(const std::string& key) const { return std::stod(attr(key)); }
    std::vector<std::string> attr_names() const {
        std::vector<std::string> out;
        for (const auto& a : attrs) out.push_back(a.first);
        return out;
    }
};

// The opening or self-closing tags of a body in document order (closing tags are skipped).
inline std::vector<Element> parse_elements(const std::string& body) {
    std::vector<Element> out;
    std::size_t i = 0;
    while ((i = body.find('<', i)) != std::string::npos) {
        const std::size_t end = body.find('>', i);
        if (end == std::string::npos) break;
        if (body[i + 1] == '/') {
            i = end + 1;
            continue;
        }
        std::string tag = body.substr(i + 1, end - i - 1);
        if (!tag.empty() && tag.back() == '/') tag.pop_back();
        Element e;
        std::size_t p = tag.find(' ');
        e.name = tag.substr(0, p);
        while (p != std::string::npos && p < tag.size()) {
            const std::size_t eq = tag.find("=\"", p);
            if (eq == std::string::npos) break;
            const std::size_t close = tag.find('"', eq + 2);
            e.attrs.emplace_back(tag.substr(p + 1, eq - p - 1), tag.substr(eq + 2, close - eq - 2));
            p = close + 1;
        }
        if (e.name == "text" || e.name == "title" || e.name == "desc" || e.name == "style") {
            const std::size_t stop = body.find('<', end);
            e.text = body.substr(end + 1, stop - end - 1);
        }
        out.push_back(std::move(e));
        i = end + 1;
    }
    return out;
}

// The elements of one name, optionally of one class.
inline std::vector<Element> elements_of(const std::string& body, const std::string& name, const std::string& cls = "") {
    std::vector<Element> out;
    for (auto& e : parse_elements(body))
        if (e.name == name && (cls.empty() || e.attr("class") == cls)) out.push_back(std::move(e));
    return out;
}

// The bars of a chart: rectangles of the bar palette, the legend's swatches left out.
inline std::vector<Element> bar_rects(const std::string& body) {
    std::vector<Element> out;
    for (auto& e : elements_of(body, "rect"))
        if (e.attr("class").starts_with("vornp-b") && e.num("y") != kLegendSwatchTop) out.push_back(std::move(e));
    return out;
}

inline std::vector<std::string> texts_of(const std::string& body, const std::string& cls) {
    std::vector<std::string> out;
    for (const auto& e : elements_of(body, "text", cls)) out.push_back(e.text);
    return out;
}

// Whether a text element is a y tick label (right-aligned beside the plot, its baseline a tick's drop
// below a tick inside it) or an x tick label (on the baseline under the plot).
inline bool is_y_tick_label(const Element& e) {
    return e.attr("text-anchor") == "end" && e.num("y") >= kPlotTop && e.num("y") <= kPlotBottom + kYTickDrop + 0.05;
}
inline bool is_x_tick_label(const Element& e) { return e.num("y") == kXTickBaseline; }

// The y tick labels of a plot and its x tick labels.
inline std::vector<std::string> y_tick_labels(const std::string& body) {
    std::vector<std::string> out;
    for (const auto& e : elements_of(body, "text", "vornp-t"))
        if (is_y_tick_label(e)) out.push_back(e.text);
    return out;
}
inline std::vector<std::string> x_tick_labels(const std::string& body) {
    std::vector<std::string> out;
    for (const auto& e : elements_of(body, "text", "vornp-t"))
        if (is_x_tick_label(e)) out.push_back(e.text);
    return out;
}

// The text of an element's content: the five entities xml_escape and XML write turned back.
inline std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            const std::pair<std::string_view, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool found = false;
            for (const auto& [entity, c] : entities)
                if (s.substr(i).starts_with(entity)) {
                    out += c;
                    i += entity.size() - 1;
                    found = true;
                    break;
                }
            if (found) continue;
        }
        out += s[i];
    }
    return out;
}

// One text element of a figure with the rectangle it covers in the document (measured with the fonts
// of its class), or a reason it could not be measured.
struct PlacedText {
    std::string text;  // unescaped
    std::string cls;
    TextBox box;
    std::string problem;  // not empty when the element's placement is not understood
};

inline std::vector<PlacedText> placed_texts(const std::string& svg) {
    std::vector<PlacedText> out;
    for (const Element& e : parse_elements(svg)) {
        if (e.name != "text") continue;
        PlacedText t{unescaped(e.text), e.attr("class"), {}, {}};
        std::optional<double> size;
        if (e.attr("font-size") != "<absent>") size = std::stod(e.attr("font-size"));
        const TextFont font = class_font(t.cls, size);
        const std::string anchor = e.attr("text-anchor") == "<absent>" ? "" : e.attr("text-anchor");
        const std::string& transform = e.attr("transform");
        if (transform == "<absent>") {
            t.box = text_box(font, e.num("x"), e.num("y"), anchor, t.text);
        } else {
            // The one turned text of the figures: "translate(a,b) rotate(-90)", read upwards from (a, b).
            double a = 0, b = 0;
            char tail[16] = {};
            if (std::sscanf(transform.c_str(), "translate(%lf,%lf) rotate(-90%15s", &a, &b, tail) != 3 ||
                std::string(tail) != ")" || e.attr("x") != "<absent>" || e.attr("y") != "<absent>") {
                t.problem = "a transform not measured here: " + transform;
            } else {
                const TextBox along = text_box(font, 0, 0, anchor, t.text);
                t.box = {a + along.top, b - along.right, a + along.bottom, b - along.left};
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Whether a rectangle is a legend's swatch, by its size.
inline bool is_swatch(const Element& rect) {
    return rect.num("width") == kSwatchWidth && rect.num("height") == kSwatchHeight;
}

// What is wrong with the texts of a figure: a text that leaves the picture, two texts that overlap, a
// text over a legend's swatch. Empty when nothing is.
inline std::vector<std::string> text_placement_faults(const std::string& svg) {
    constexpr double kWidth = kFigureWidth, kHeight = kFigureHeight;
    auto show = [](const PlacedText& t) {
        std::ostringstream s;
        s << t.cls << " \"" << t.text << "\" [" << t.box.left << ", " << t.box.top << ", " << t.box.right << ", "
          << t.box.bottom << "]";
        return s.str();
    };
    // A text of no width (empty, or only blanks) draws nothing.
    auto drawn = [](const PlacedText& t) { return t.problem.empty() && t.box.right > t.box.left; };
    std::vector<std::string> faults;
    const std::vector<PlacedText> texts = placed_texts(svg);
    for (const PlacedText& t : texts) {
        if (!t.problem.empty()) faults.push_back(t.problem);
        else if (drawn(t) && (t.box.left < 0 || t.box.top < 0 || t.box.right > kWidth || t.box.bottom > kHeight))
            faults.push_back("outside the picture: " + show(t));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (drawn(texts[i]) && drawn(texts[j]) && boxes_meet(texts[i].box, texts[j].box))
                faults.push_back("over each other: " + show(texts[i]) + " and " + show(texts[j]));
    for (const Element& rect : elements_of(svg, "rect")) {
        if (!is_swatch(rect)) continue;
        const TextBox swatch{rect.num("x"), rect.num("y"), rect.num("x") + kSwatchWidth, rect.num("y") + kSwatchHeight};
        for (const PlacedText& t : texts)
            if (drawn(t) && boxes_meet(t.box, swatch))
                faults.push_back("over a swatch at " + rect.attr("x") + "," + rect.attr("y") + ": " + show(t));
    }
    return faults;
}

// ---- What a reader cannot read: a point label under a curve, tick labels that say nothing ----

// One straight piece of a drawn curve, in document units.
struct Segment {
    double x0, y0, x1, y1;
};

// The pieces of every curve (paths of the curve classes "vornp-c" to "vornp-c4"): "M" lifts the pen,
// "L" draws.
inline std::vector<Segment> curve_segments(const std::string& svg) {
    std::vector<Segment> out;
    for (const Element& e : elements_of(svg, "path")) {
        if (!e.attr("class").starts_with("vornp-c")) continue;
        std::string d = e.attr("d");
        for (char& c : d)
            if (c == ',') c = ' ';
        std::istringstream in(d);
        bool have = false;
        double x = 0, y = 0;
        for (std::string command; in >> command;) {
            const char op = command[0];
            double nx = 0, ny = 0;
            std::istringstream first(command.substr(1));
            if (!(first >> nx) || !(in >> ny)) break;
            if (op == 'L' && have) out.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
            have = true;
        }
    }
    return out;
}

// Whether the segment has a point inside the box or on its edge (Liang-Barsky clipping).
inline bool segment_meets(const Segment& s, const TextBox& box) {
    double t0 = 0, t1 = 1;
    const double d[2] = {s.x1 - s.x0, s.y1 - s.y0}, from[2] = {s.x0, s.y0};
    const double lo[2] = {box.left, box.top}, hi[2] = {box.right, box.bottom};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (from[k] < lo[k] || from[k] > hi[k]) return false;
            continue;
        }
        double enter = (lo[k] - from[k]) / d[k], leave = (hi[k] - from[k]) / d[k];
        if (enter > leave) std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        if (t0 > t1) return false;
    }
    return true;
}

// The label beside a marked point: a marker text (class "vornp-mt") that is not the headline.
// A label drawn with a halo (a stroke painted under its letters) is told apart.
struct PointLabel {
    PlacedText text;
    bool halo = false;
};

inline std::vector<PointLabel> point_labels(const std::string& svg) {
    std::vector<PointLabel> out;
    const std::vector<PlacedText> texts = placed_texts(svg);
    std::size_t i = 0;
    for (const Element& e : parse_elements(svg)) {
        if (e.name != "text") continue;
        const PlacedText& t = texts[i++];
        if (t.cls == "vornp-mt" && e.num("y") != kHeadlineBaseline) out.push_back({t, e.attr("paint-order") == "stroke"});
    }
    return out;
}

// A point label that a curve runs through (with a halo or without), or that leaves the plot area.
inline std::vector<std::string> point_label_faults(const std::string& svg) {
    std::vector<std::string> faults;
    const std::vector<Segment> segments = curve_segments(svg);
    for (const PointLabel& p : point_labels(svg)) {
        const TextBox& b = p.text.box;
        if (b.left < kPlotLeft || b.right > kPlotRight || b.top < kPlotTop || b.bottom > kPlotBottom)
            faults.push_back("a point label outside the plot area: \"" + p.text.text + "\"");
        for (const Segment& s : segments)
            if (segment_meets(s, b)) {
                faults.push_back("a curve through the point label \"" + p.text.text + "\"");
                break;
            }
    }
    return faults;
}

// Whether a label is a number written in exponent notation ("1e+04", "-2.5e-30").
inline bool exponent_notation(const std::string& label) { return label.find_first_of("eE") != std::string::npos; }
inline bool is_number_text(const std::string& label) {
    if (label.empty()) return false;
    char* end = nullptr;
    std::strtod(label.c_str(), &end);
    return end == label.c_str() + label.size();
}

// The rows of tick labels that must say something: the x tick labels (or the bar names, when the plot
// has no vertical grid line) and the y tick labels. Faults: two labels of one axis alike, an axis
// writing some numbers plainly and others with an exponent ("0" fits either), and two neighbouring x
// labels less than one unit apart.
inline std::vector<std::string> axis_label_faults(const std::string& svg) {
    std::vector<std::string> faults;
    bool vertical_grid = false;
    for (const Element& line : elements_of(svg, "line", "vornp-g"))
        vertical_grid = vertical_grid || line.attr("x1") == line.attr("x2");
    std::vector<PlacedText> xs, ys;
    const std::vector<PlacedText> texts = placed_texts(svg);
    std::size_t i = 0;
    for (const Element& e : parse_elements(svg)) {
        if (e.name != "text") continue;
        const PlacedText& t = texts[i++];
        if (t.cls != "vornp-t") continue;
        if (is_x_tick_label(e)) xs.push_back(t);
        else if (is_y_tick_label(e)) ys.push_back(t);
    }
    auto check = [&](std::vector<PlacedText>& row, const std::string& axis, const std::string& alike) {
        for (std::size_t a = 0; a < row.size(); ++a)
            for (std::size_t b = a + 1; b < row.size(); ++b)
                if (row[a].text == row[b].text) faults.push_back(alike + " \"" + row[a].text + "\" on the " + axis + " axis");
        bool numbers = !row.empty(), plain = false, exponent = false;
        for (const PlacedText& t : row) {
            numbers = numbers && is_number_text(t.text);
            if (t.text != "0") (exponent_notation(t.text) ? exponent : plain) = true;
        }
        if (numbers && plain && exponent) faults.push_back("tick labels in two notations on the " + axis + " axis");
    };
    check(xs, "x", vertical_grid ? "a repeated tick label" : "bars named alike");
    check(ys, "y", "a repeated tick label");
    std::sort(xs.begin(), xs.end(), [](const PlacedText& a, const PlacedText& b) { return a.box.left < b.box.left; });
    for (std::size_t k = 1; k < xs.size(); ++k)
        if (xs[k].box.left - xs[k - 1].box.right < 1)
            faults.push_back("x labels less than a unit apart: \"" + xs[k - 1].text + "\" and \"" + xs[k].text + "\"");
    return faults;
}

// ---- Axis titles and the numbers of point labels ----

// A y axis with tick labels whose title is left out.
inline std::vector<std::string> y_title_faults(const std::string& svg) {
    bool labelled = false, titled = false;
    for (const Element& e : elements_of(svg, "text")) {
        labelled = labelled || (e.attr("class") == "vornp-t" && is_y_tick_label(e));
        titled = titled || (e.attr("class") == "vornp-l" && e.attr("transform") != "<absent>");
    }
    if (labelled && !titled) return {"a y axis without its title"};
    return {};
}

// The number a text holds as a whole ("1.5e-10", "-3"), or nothing.
inline std::optional<double> number_of(const std::string& text) {
    if (!is_number_text(text)) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

// The value the labels of the y axis are written against: named in its title before the unit,
// "\u2212 1" for labels of the values less 1, "+ 0.5" for labels of the values plus 0.5, and how many of
// the value's units one unit of the labels is: a time's differences may be written in a unit of their own
// ("t \u2212 1 s (ns)": 1e-9). {0, 1} for none.
struct YTitleOffset {
    double value = 0;
    double label_scale = 1;
};
inline YTitleOffset y_title_offset_scaled(const std::string& svg) {
    const std::string minus = "\u2212 ";
    for (const Element& e : elements_of(svg, "text", "vornp-l")) {
        if (e.attr("transform") == "<absent>") continue;
        const std::string title = unescaped(e.text);
        for (const std::string& sign : {" " + minus, std::string(" + ")}) {
            const std::size_t at = title.rfind(sign);
            if (at == std::string::npos) continue;
            const std::size_t from = at + sign.size(), to = title.find(" (", from);
            std::string named = title.substr(from, to == std::string::npos ? std::string::npos : to - from);
            double label_scale = 1;
            if (const std::size_t blank = named.find(' '); blank != std::string::npos && to != std::string::npos) {
                const auto of_value = vorn::parse_unit(named.substr(blank + 1));
                const auto of_labels = vorn::parse_unit(title.substr(to + 2, title.size() - to - 3));
                if (!of_value || !of_labels) continue;
                label_scale = of_labels->scale / of_value->scale;
                named.resize(blank);
            }
            if (const auto v = number_of(named)) return {sign == " + " ? -*v : *v, label_scale};
        }
    }
    return {};
}
inline double y_title_offset(const std::string& svg) { return y_title_offset_scaled(svg).value; }

// The linear scale of one axis read back from its tick labels (the y labels multiplied by the power of
// ten above them and added to the value the title names): the value at a document coordinate, and the
// difference of neighbouring drawn labels. Nothing for fewer than two numeric labels or labels that are
// not evenly spaced (a logarithmic axis).
struct ReadScale {
    double at0 = 0, value0 = 0, per_unit = 0, step = 0;
    double value(double coordinate) const { return value0 + (coordinate - at0) * per_unit; }
};
inline std::optional<ReadScale> read_scale(const std::string& svg, bool y) {
    double factor = 1, offset = 0;
    if (y) {
        for (const Element& e : elements_of(svg, "text", "vornp-t"))
            if (e.num("y") < kPlotTop && e.text.starts_with("\u00d7")) factor = number_of(e.text.substr(2)).value_or(1);
        const YTitleOffset named = y_title_offset_scaled(svg);
        offset = named.value;
        factor *= named.label_scale;
    }
    // An x label moved in from an end of the axis no longer stands on its grid line: only those that do.
    std::vector<std::string> grid_xs;
    for (const Element& line : elements_of(svg, "line", "vornp-g"))
        if (line.attr("x1") == line.attr("x2")) grid_xs.push_back(line.attr("x1"));
    std::vector<std::pair<double, double>> ticks;  // coordinate, value
    for (const Element& e : elements_of(svg, "text", "vornp-t")) {
        if (y ? !is_y_tick_label(e) : !is_x_tick_label(e)) continue;
        if (!y && std::find(grid_xs.begin(), grid_xs.end(), e.attr("x")) == grid_xs.end()) continue;
        const auto v = number_of(unescaped(e.text));
        if (!v) continue;
        ticks.emplace_back(y ? e.num("y") - kYTickDrop : e.num("x"), *v * factor + offset);
    }
    if (ticks.size() < 2) return std::nullopt;
    std::sort(ticks.begin(), ticks.end());
    const double step = std::fabs(ticks[1].second - ticks[0].second);
    for (std::size_t i = 2; i < ticks.size(); ++i)
        if (std::fabs(std::fabs(ticks[i].second - ticks[i - 1].second) - step) > 1e-6 * step) return std::nullopt;
    const auto& a = ticks.front();
    const auto& b = ticks.back();
    return ReadScale{a.first, a.second, (b.second - a.second) / (b.first - a.first), step};
}

// A point label "T = 0.5 at E = 1" whose numbers do not read as the point it labels: each number further
// from the value at the marker's place on its axis than the axis's labels are apart (and the tenth of a
// unit the place is written to).
inline std::vector<std::string> point_number_faults(const std::string& svg) {
    std::vector<std::string> faults;
    const std::vector<Element> markers = elements_of(svg, "circle", "vornp-m");
    const std::vector<PointLabel> labels = point_labels(svg);
    if (markers.size() != 1 || labels.size() != 1) return faults;
    const std::string& text = labels[0].text.text;
    const std::size_t eq = text.find(" = "), at = text.find(" at ");
    const std::size_t eq2 = at == std::string::npos ? std::string::npos : text.find(" = ", at);
    // A value that says its unit ("t = 1.000000005 s") is in the one the axis's labels are read back in.
    std::string y_text = text.substr(eq + 3, at == std::string::npos ? std::string::npos : at - eq - 3);
    if (const std::size_t blank = y_text.find(' '); blank != std::string::npos && vorn::parse_unit(y_text.substr(blank + 1)))
        y_text.resize(blank);
    const auto y_value = number_of(y_text);
    const std::optional<double> x_value =
        eq2 == std::string::npos ? std::nullopt : number_of(text.substr(eq2 + 3));
    for (const bool y : {true, false}) {
        const std::optional<double> shown = y ? y_value : x_value;
        const std::optional<ReadScale> scale = read_scale(svg, y);
        if (!shown || !scale) continue;
        const double place = markers[0].num(y ? "cy" : "cx");
        const double slack = scale->step + 0.1 * std::fabs(scale->per_unit);
        if (std::fabs(*shown - scale->value(place)) > slack)
            faults.push_back(std::string("a point label whose ") + (y ? "value" : "input") + " does not read as its point: \"" +
                             text + "\"");
    }
    return faults;
}

// ---- The cells of a map ----

// The pieces of a map's categories in the order drawn: rectangles, and paths of one or more polygons
// ("M x,y L x,y ... Z", each "M" a polygon of its own, a place inside any of them painted), of a category
// class, the legend's swatches aside.
struct CategoryPiece {
    std::string cls;
    std::vector<std::vector<std::pair<double, double>>> polygons;
    bool part = false;  // a path: the part of a cell where the answers end or its category gives way
};
inline std::vector<CategoryPiece> category_pieces(const std::string& svg) {
    std::vector<CategoryPiece> out;
    for (const Element& e : parse_elements(svg)) {
        if (!e.attr("class").starts_with("vornp-b")) continue;
        if (e.name == "rect") {
            if (is_swatch(e)) continue;
            const double x = e.num("x"), y = e.num("y"), w = e.num("width"), h = e.num("height");
            out.push_back({e.attr("class"), {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}});
        } else if (e.name == "path") {
            CategoryPiece piece{e.attr("class"), {}, true};
            const std::string& d = e.attr("d");
            for (std::size_t k = 0; k < d.size();) {
                if (d[k] != 'M' && d[k] != 'L') {
                    ++k;
                    continue;
                }
                if (d[k] == 'M') piece.polygons.emplace_back();
                char* end = nullptr;
                const double x = std::strtod(d.c_str() + k + 1, &end);
                const double y = std::strtod(end + 1, &end);  // after the comma
                if (!piece.polygons.empty()) piece.polygons.back().emplace_back(x, y);
                k = static_cast<std::size_t>(end - d.c_str());
            }
            if (!piece.polygons.empty()) out.push_back(std::move(piece));
        }
    }
    return out;
}
// The class of the last piece that covers a document point; none where the background shows.
inline std::optional<std::string> category_class_at(std::span<const CategoryPiece> pieces, DocPoint p) {
    const CategoryPiece* last = nullptr;
    for (const CategoryPiece& piece : pieces)
        for (const auto& v : piece.polygons) {
            bool inside = false;
            for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                const auto [xi, yi] = v[i];
                const auto [xj, yj] = v[j];
                if ((yi > p.y) != (yj > p.y) && p.x < (xj - xi) * (p.y - yi) / (yj - yi) + xi) inside = !inside;
            }
            // On the edge of an upright rectangle counts as inside, as a neighbouring cell's edge meets it.
            if (v.size() == 4 && v[0].second == v[1].second && v[1].first == v[2].first && v[2].second == v[3].second &&
                v[3].first == v[0].first)
                inside = p.x >= std::min(v[0].first, v[1].first) && p.x <= std::max(v[0].first, v[1].first) &&
                         p.y >= std::min(v[0].second, v[2].second) && p.y <= std::max(v[0].second, v[2].second);
            if (inside) last = &piece;
        }
    if (!last) return std::nullopt;
    return last->cls;
}
inline std::optional<std::string> category_class_at(const std::string& svg, DocPoint p) {
    return category_class_at(category_pieces(svg), p);
}

// Whether a document point lies inside a piece of a map's categories.
inline bool covered_by_category(const std::string& svg, DocPoint p) { return category_class_at(svg, p).has_value(); }

// The entries of a legend in document order: each swatch's class and what the entry reads, the words
// several entries share (a text of the legend row with no swatch of its own, drawn after the entries it
// stands before) and then its own label ("ending at n =" and "8": "ending at n = 8").
struct LegendReading {
    std::string cls;
    std::string reading;
};
inline std::vector<LegendReading> legend_readings(const std::string& svg) {
    std::vector<LegendReading> out;
    const std::vector<Element> elements = parse_elements(svg);
    std::size_t since = 0;  // the first entry after the last shared words
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        if (e.name == "rect" && is_swatch(e) && i + 1 < elements.size() && elements[i + 1].name == "text") {
            out.push_back({e.attr("class"), unescaped(elements[++i].text)});
        } else if (e.name == "text" && e.attr("class") == "vornp-lt" && e.num("y") == kLegendBaseline) {
            for (std::size_t k = since; k < out.size(); ++k) out[k].reading = unescaped(e.text) + " " + out[k].reading;
            since = out.size();
        }
    }
    return out;
}

// Whether a legend is drawn inside the plot: it has swatches, and every one stands between the plot's
// top and bottom, none in the rows above it.
inline bool legend_inside_plot(const std::string& body) {
    std::size_t swatches = 0;
    for (const Element& rect : elements_of(body, "rect"))
        if (is_swatch(rect)) {
            ++swatches;
            if (!(rect.num("y") > kPlotTop && rect.num("y") < kPlotBottom)) return false;
        }
    return swatches > 0;
}

// The category text of each swatch class of a legend ("vornp-b2" -> "yes").
inline std::map<std::string, std::string> legend_categories(const std::string& svg) {
    std::map<std::string, std::string> out;
    for (LegendReading& r : legend_readings(svg)) out.emplace(std::move(r.cls), std::move(r.reading));
    return out;
}

// Whether a legend entry reads a text whole, or its start cut at its end ("ending at n..."): never cut
// in its middle, which loses the words that say what a colour means.
inline bool reads_start_of(std::string_view reading, std::string_view text) {
    if (reading == text) return true;
    if (!reading.ends_with("...")) return false;
    const std::string_view kept = reading.substr(0, reading.size() - 3);
    return kept.find("...") == std::string_view::npos && text.size() > kept.size() && text.starts_with(kept);
}

// A context of these outputs with a figure title, as the builders receive it.
inline FigureContext context_of(std::vector<OutputItem> outputs, std::string title = "A figure title") {
    FigureContext c;
    c.outputs = std::move(outputs);
    c.title = std::move(title);
    return c;
}

// A body in a whole figure document.
inline std::string document_of(const std::string& body, const std::string& title = "A figure") {
    std::vector<Figure> list;
    push_figure_svg(" Your inputs: x = 1.", "test-figure", list, FigurePart{title, body, "A caption."});
    return list.front().svg;
}

// The seed of a test's random places and requests: fixed, so every run draws the same ones; another one
// can be tried by setting VORN_PROPERTY_SEED.
inline std::uint64_t property_seed(std::uint64_t fixed) {
    if (const char* s = std::getenv("VORN_PROPERTY_SEED"); s != nullptr && *s != '\0') return std::strtoull(s, nullptr, 10);
    return fixed;
}

inline bool program_available(const char* name) {
    const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// Width and height from the header of a PNG file; zeros when it is not one.
inline std::pair<unsigned, unsigned> png_size(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (in.gcount() != 24 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be32 = [&](int at) { return unsigned(h[at]) << 24 | unsigned(h[at + 1]) << 16 | unsigned(h[at + 2]) << 8 | h[at + 3]; };
    return {be32(16), be32(20)};
}

// No coordinate or label of a document may be NaN or infinite: "nan" makes it unrenderable. Looks for
// "nan" and "inf" as whole words, in any case.
inline void expect_no_non_finite(const std::string& svg) {
    auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    for (std::size_t i = 0; i + 3 <= svg.size(); ++i) {
        std::string word = svg.substr(i, 3);
        for (char& c : word) c = static_cast<char>(c | 0x20);
        if (word != "nan" && word != "inf") continue;
        const bool alone = (i == 0 || !letter(svg[i - 1])) && (i + 3 == svg.size() || !letter(svg[i + 3]));
        EXPECT_FALSE(alone) << "\"" << svg.substr(i, 3) << "\" at " << i << " in " << svg;
    }
}

// Well-formed for xmllint and rendered by rsvg-convert at scale 2 to 1040 x 680, when the programs are
// installed (scripts/setup installs both). A batch is checked by one xmllint run and renderings four at
// a time: the renderer spends most of its time starting up.
inline void expect_valid_documents(const std::vector<std::string>& svgs) {
    for (const std::string& svg : svgs) expect_no_non_finite(svg);
    static const bool have_xmllint = program_available("xmllint");
    static const bool have_rsvg = program_available("rsvg-convert");
    if ((!have_xmllint && !have_rsvg) || svgs.empty()) return;
    char dir_template[] = "/tmp/vorn-figures-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> paths;
    std::string list;
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        paths.push_back(std::string(dir) + "/figure-" + std::to_string(i) + ".svg");
        std::ofstream(paths.back(), std::ios::binary) << svgs[i];
        list += " " + paths.back();
    }
    if (have_xmllint) {
        for (std::size_t i = 0; i < svgs.size(); ++i) {
            if (i % 64 != 0) continue;  // one run per 64 files keeps the command line short
            std::string some;
            for (std::size_t j = i; j < std::min(i + 64, svgs.size()); ++j) some += " " + paths[j];
            const std::string cmd = "xmllint --noout" + some + " 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << "xmllint refused one of the documents";
        }
    }
    if (have_rsvg) {
        const std::string cmd = "cd " + std::string(dir) +
                                " && ls *.svg | xargs -P 4 -I{} rsvg-convert -z 2 -o {}.png {} 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "rsvg-convert refused one of the documents";
        for (std::size_t i = 0; i < svgs.size(); ++i)
            EXPECT_EQ(png_size(paths[i] + ".png"), (std::pair<unsigned, unsigned>{1040, 680})) << svgs[i];
    }
    const std::string clean = "rm -rf " + std::string(dir);
    EXPECT_EQ(std::system(clean.c_str()), 0);
}

inline void expect_valid_document(const std::string& svg) { expect_valid_documents({svg}); }

inline void expect_valid_body(const std::string& body) { expect_valid_document(document_of(body)); }

// Documents gathered through a test and checked together when it ends.
class DocumentBatch {
public:
    DocumentBatch() = default;
    DocumentBatch(const DocumentBatch&) = delete;
    DocumentBatch& operator=(const DocumentBatch&) = delete;
    ~DocumentBatch() { expect_valid_documents(documents_); }
    void add(std::string svg) { documents_.push_back(std::move(svg)); }
    void add_body(const std::string& body) { documents_.push_back(document_of(body)); }

private:
    std::vector<std::string> documents_;
};

}  // namespace vorn::test
