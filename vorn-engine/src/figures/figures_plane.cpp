// Data that live in a plane, on axes of one scale so that angles and distances look true: the rows of
// a two-column matrix input as points coloured by a label per point, with square points, star points
// and a separating line w.x + b = 0 (what classifiers and clustering take and give); else two-entry
// vectors drawn from the origin, the computed ones in colour and the given ones in grey.
#include <algorithm>
#include <cmath>

#include "figures/figures.h"
#include "runtime/num.h"

namespace vorn {

namespace {

// Turns a calculation's inputs and outputs into an SVG picture of points or arrows, with a title
// and caption. The entry function at the end coerces the given inputs once, sets two-entry vectors
// aside and looks for a matrix that can serve as the point set; finding one leads to the scatter
// picture, finding none to the arrows. Both paths gather their coordinates first, fit the axes to
// them, and only then append shapes, so later shapes lie over earlier ones. An empty result means
// that no figure fits the data.
constexpr std::size_t kMinPoints = 3, kMaxPoints = 400;
// Limits given matrices only; a two-column output matrix is drawn as squares whatever its number
// of rows.
constexpr std::size_t kMaxInputSquares = 20;
constexpr std::size_t kMaxVectors = 5;
constexpr std::size_t kMaxLegendClasses = 4;
// A line coefficient no larger than this counts as zero, which keeps it from being used as a
// divisor.
constexpr double kSmallest = 1e-300;

struct PlaneVector {
    std::string name;
    double x = 0;
    double y = 0;
    // True for a computed vector, false for a given one; it decides where the unit is looked up
    // and which colours are used.
    bool answer = false;
};

struct NamedPoints {
    std::string name;
    std::vector<DocPoint> points;
};

// Reads two entries of each row unchecked. Callers test the width of the first row only, so the
// rows must all be equally long.
std::vector<DocPoint> rows_as_points(const Matrix& rows) {
    std::vector<DocPoint> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back({row[0], row[1]});
    return out;
}

std::string pair_text(double x, double y) {
    std::string out = "(";
    out += label_number(x);
    out += ", ";
    out += label_number(y);
    out += ')';
    return out;
}

// ---- Vectors from the origin -------------------------------------------------------------------------

std::optional<FigurePart> vectors_figure(const FigureContext& context, std::vector<PlaneVector> vectors) {
    // Computed vectors go in behind the given ones. An output list of two that cannot be read as
    // numbers is passed over.
    for (const OutputItem& o : context.outputs) {
        if (!o.value.is_array() || o.value.items().size() != 2) continue;
        if (const auto xy = numbers_of_list(o.value.items())) vectors.push_back({o.name, (*xy)[0], (*xy)[1], true});
    }
    const auto first_answer = std::ranges::find_if(vectors, [](const PlaneVector& v) { return v.answer; });
    if (first_answer != vectors.end()) {
        // Only vectors of the answer's unit share the plane with it.
        auto unit_of = [&](const PlaneVector& v) -> std::string {
            // An answer finds its unit among the outputs, a given vector in the input
            // descriptions. One without an entry counts as having an empty unit, so it stays
            // beside a unitless answer.
            if (v.answer) {
                const OutputItem* o = find_output(context.outputs, v.name);
                return o ? o->unit : std::string();
            }
            const InputDesc* d = input_desc(context, v.name);
            return d ? d->unit : std::string();
        };
        // This must be a copy taken before the erase, which shifts the elements and leaves
        // first_answer unfit to read. The first answer alone sets the unit, so a later answer in
        // another unit is dropped too.
        const std::string unit = unit_of(*first_answer);
        std::erase_if(vectors, [&](const PlaneVector& v) { return unit_of(v) != unit; });
    }
    std::vector<std::string> zero;
    // A zero vector has no direction to draw, so its name moves to the caption. Running after the
    // unit filter keeps names of other units out of that list.
    std::erase_if(vectors, [&](const PlaneVector& v) {
        if (v.x != 0 || v.y != 0) return false;
        zero.push_back(v.name);
        return true;
    });
    // Counted after the removals: a given (1, 2) with a computed (0, 0) leaves one vector and so
    // no figure.
    if (vectors.size() < 2 || std::ranges::none_of(vectors, [](const PlaneVector& v) { return v.answer; }))
        return std::nullopt;
    if (vectors.size() > kMaxVectors) vectors.resize(kMaxVectors);

    // Starting from 0 puts the origin, where every arrow begins, within the values the axes are
    // fitted to.
    std::vector<double> xs{0}, ys{0};
    for (const PlaneVector& v : vectors) {
        xs.push_back(v.x);
        ys.push_back(v.y);
    }
    const auto fitted = equal_scale_axes(xs, ys);
    if (!fitted) return std::nullopt;
    const auto& [ax, ay] = *fitted;
    const auto origin = plot_point(ax, ay, 0, 0);
    if (!origin) return std::nullopt;

    FigurePart part;
    std::string& body = part.body;
    draw_axes(body, ax, ay, "First entry", "Second entry", context.title);
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        const PlaneVector& v = vectors[i];
        // Listed before the tip is tested, so the caption names a vector even when its tip has no
        // place in the plot.
        listed.push_back(v.name + " = " + pair_text(v.x, v.y));
        const auto tip = plot_point(ax, ay, v.x, v.y);
        if (!tip) continue;
        // Answers cycle through the first three classes by their place in the list; the fourth is
        // kept for given vectors, so the two kinds never share one.
        append_line(body, v.answer ? kCurveClasses[i % 3] : kCurveClasses[3], *origin, *tip);
        append_circle(body, v.answer ? kDotClasses[i % 3] : kDotClasses[3], *tip, "4.5");
        append_text(body, "vornp-bt", tip->x + 7, tip->y - 7, "", v.name + " " + pair_text(v.x, v.y));
    }
    part.title = "The vectors in the plane";
    part.caption = "Each vector drawn from the origin: " + join_texts(listed, ", ") + " (answers drawn bold).";
    if (!zero.empty()) part.caption += " Zero (not drawn): " + join_texts(zero, ", ") + ".";
    return part;
}

// ---- Points of a matrix input ----------------------------------------------------------------------------

struct PointLabels {
    std::string source;
    // One text per point, in row order; points with equal texts form one class.
    std::vector<std::string> texts;
};

// One label per point from the first output list of as many numbers or strings, else from the first
// vector input of as many entries.
std::optional<PointLabels> point_labels(const FigureContext& context, std::span<const std::optional<TypedInput>> typed,
                                        std::size_t count) {
    for (const OutputItem& o : context.outputs) {
        if (!o.value.is_array() || o.value.items().size() != count) continue;
        const auto& items = o.value.items();
        if (!std::ranges::all_of(items, [](const Json& j) { return j.is_number() || j.is_string(); })) continue;
        PointLabels labels{o.name, {}};
        // Every number yields a text, 0 standing in where no finite value is read, because the
        // texts are later indexed by point and must match the points in number.
        for (const Json& j : items) labels.texts.push_back(j.is_string() ? j.text() : label_number(finite_number(j).value_or(0)));
        return labels;
    }
    for (std::size_t k = 0; k < typed.size(); ++k) {
        // The index k serves both typed and context.given, which run in parallel. A point set has
        // at least three rows, so a two-entry vector is never taken for labels.
        const auto* entries = typed[k] ? std::get_if<TypedInput::Vector>(&typed[k]->v) : nullptr;
        if (!entries || entries->size() != count) continue;
        PointLabels labels{context.given[k].name, {}};
        for (double v : *entries) labels.texts.push_back(label_number(v));
        return labels;
    }
    return std::nullopt;
}

struct PointsScene {
    NamedPoints points;
    std::vector<std::optional<TypedInput>> typed;  // the coerced given inputs, in input order
    std::vector<PlaneVector> given_vectors;
};

std::optional<FigurePart> points_figure(const FigureContext& context, const PointsScene& scene) {
    const std::vector<DocPoint>& points = scene.points.points;
    const auto labels = point_labels(context, scene.typed, points.size());
    std::vector<std::string> classes;  // the distinct labels in order of first appearance
    // For each point, the index of its label in classes; it stays empty without labels, so it may
    // be read only when labels is set.
    std::vector<std::size_t> class_of;
    if (labels)
        for (const std::string& t : labels->texts) {
            // Labels "1", "0", "1" give classes {"1", "0"} and class_of {0, 1, 0}. The iterator
            // returned by insert is the one used afterwards, since growing the vector may
            // invalidate the old one.
            auto at = std::ranges::find(classes, t);
            if (at == classes.end()) at = classes.insert(classes.end(), t);
            class_of.push_back(static_cast<std::size_t>(at - classes.begin()));
        }

    std::vector<NamedPoints> squares;
    for (const OutputItem& o : context.outputs)
        if (const auto m = matrix_of_json(o.value); m && m->front().size() == 2) squares.push_back({o.name, rows_as_points(*m)});
    for (std::size_t k = 0; k < context.given.size(); ++k) {
        // The point set itself must not come back as squares, and an input that failed coercion
        // has nothing to read.
        if (context.given[k].name == scene.points.name || !scene.typed[k]) continue;
        const auto* rows = std::get_if<TypedInput::Matrix>(&scene.typed[k]->v);
        if (rows && !rows->empty() && rows->front().size() == 2 && rows->size() <= kMaxInputSquares)
            squares.push_back({context.given[k].name, rows_as_points(*rows)});
    }

    std::optional<std::pair<PlaneVector, double>> line;
    const auto w = std::ranges::find_if(scene.given_vectors, [](const PlaneVector& v) { return v.name == "w"; });
    const auto b = std::ranges::find_if(context.given, [](const ComputeInput& g) { return g.name == "b"; });
    // The line needs both a two-entry vector named w and an input named b whose text reads as a
    // number; otherwise line stays empty.
    if (w != scene.given_vectors.end() && b != context.given.end()) {
        const auto text = figures::input_value_text(b->value);
        if (const auto number = text ? parse_number_text(*text) : std::nullopt) line = std::pair{*w, number->value};
    }
    // The vector w holds the coefficients of a line, not a place in the plane, so it never becomes
    // a star, even when b is absent.
    std::vector<PlaneVector> stars;
    for (const PlaneVector& v : scene.given_vectors)
        if (v.name != "w") stars.push_back(v);

    std::vector<double> xs, ys;
    // Collects what the axes must cover. The separating line is left out, as it is computed later
    // from the fitted range and so cannot stretch it.
    auto take = [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    };
    for (const DocPoint& p : points) take(p.x, p.y);
    for (const NamedPoints& set : squares)
        for (const DocPoint& p : set.points) take(p.x, p.y);
    for (const PlaneVector& s : stars) take(s.x, s.y);
    const auto fitted = equal_scale_axes(xs, ys);
    if (!fitted) return std::nullopt;
    const auto& [ax, ay] = *fitted;

    FigurePart part;
    std::string& body = part.body;
    LegendLayout legend;
    std::vector<LegendEntry> inside;  // the entries the rows above cannot hold whole, drawn in the plot
    // With more classes than this the points are still coloured, but no legend is drawn.
    if (labels && classes.size() <= kMaxLegendClasses) {
        std::vector<LegendEntry> entries;
        for (std::size_t j = 0; j < classes.size(); ++j)
            entries.push_back({labels->source + " " + classes[j], palette_class(kDotClasses, j)});
        legend = lay_out_legend(entries, context.title);
        // Resetting the layout after moving the entries keeps them from being drawn twice, above
        // the plot and inside it.
        if (legend.cut) {
            inside = std::move(entries);
            legend = LegendLayout{};
        }
    }
    // Drawn before the clip group opens, so that titles and tick labels outside the plot area are
    // not cut off.
    draw_axes(body, ax, ay, "First column", "Second column", context.title, legend.headline_right);
    // What a legend in the plot keeps off: the line and every point drawn.
    std::vector<std::vector<DocPoint>> lines;
    std::vector<DocPoint> marks;
    body += kPlotClipOpen;
    bool line_drawn = false;
    if (line) {
        const auto& [wv, bv] = *line;
        std::optional<DocPoint> from, to;
        // Solves w.x + b = 0 for the height at both ends of the x axis: w = (1, 2), b = -4 gives 2
        // at x = 0 and 0 at x = 4. With no second coefficient the line is vertical: w = (2, 0), b
        // = -6 stands at x = 3. If both coefficients vanish, there is no line.
        if (std::fabs(wv.y) > kSmallest) {
            from = plot_point(ax, ay, ax.lo, -(wv.x * ax.lo + bv) / wv.y);
            to = plot_point(ax, ay, ax.hi, -(wv.x * ax.hi + bv) / wv.y);
        } else if (std::fabs(wv.x) > kSmallest) {
            from = plot_point(ax, ay, -bv / wv.x, ay.lo);
            to = plot_point(ax, ay, -bv / wv.x, ay.hi);
        }
        // Both ends are needed. The flag set here lets the caption mention the line only when it
        // was drawn.
        if (from && to) {
            append_line(body, "vornp-c4", *from, *to, "6 4");
            lines.push_back({*from, *to});
            line_drawn = true;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        if (const auto at = plot_point(ax, ay, points[i].x, points[i].y)) {
            append_circle(body, labels ? palette_class(kDotClasses, class_of[i]) : kDotClasses[0], *at, "5");
            marks.push_back(*at);
        }
    for (const NamedPoints& set : squares)
        for (const DocPoint& p : set.points)
            if (const auto at = plot_point(ax, ay, p.x, p.y)) {
                marks.push_back(*at);
                body += R"(<rect class="vornp-k" x=")";
                // An SVG rect is placed by its top left corner, so half of the 12 wide side is
                // taken off to centre it on the point.
                append_coord(body, at->x - 6);
                body += R"(" y=")";
                append_coord(body, at->y - 6);
                body += R"(" width="12" height="12"/>)";
            }
    for (const PlaneVector& s : stars)
        if (const auto at = plot_point(ax, ay, s.x, s.y)) {
            marks.push_back(*at);
            // The corners are in pen order, not around the outline: top, lower right, upper left,
            // upper right, lower left. Joined so, the strokes cross into a five-pointed star.
            // Heights grow downwards, so -9 is the top; a star at (100, 100) starts at (100, 91).
            const DocPoint corners[] = {{at->x, at->y - 9}, {at->x + 8, at->y + 6}, {at->x - 8, at->y - 3},
                                        {at->x + 8, at->y - 3}, {at->x - 8, at->y + 6}};
            std::string d;
            for (std::size_t k = 0; k < std::size(corners); ++k) {
                d += k == 0 ? "M" : " L";
                append_coord(d, corners[k].x);
                d += ',';
                append_coord(d, corners[k].y);
            }
            d += " Z";
            append_path(body, "vornp-m", d);
        }
    body += "</g>";
    draw_legend_rows(body, legend);
    // Comes after all shapes, since the legend picks its corner by what lines and marks hold, and
    // outside the clip group closed above.
    if (!inside.empty()) draw_legend_inside(body, inside, lines, marks);

    const std::string& name = scene.points.name;
    part.title = "The points of " + name + " in the plane";
    std::string& caption = part.caption;
    caption = "The " + std::to_string(points.size()) + " rows of " + name + " as points (first column across, second up)";
    if (labels) caption += ", coloured by " + labels->source;
    caption += ".";
    for (const NamedPoints& set : squares)
        caption += " Squares: " + set.name + " (" + std::to_string(set.points.size()) + " points).";
    for (const PlaneVector& s : stars) caption += " Star: " + s.name + " = " + pair_text(s.x, s.y) + ".";
    if (line_drawn) caption += " Line: where w.x + b = 0.";
    return part;
}

}  // namespace

std::optional<FigurePart> plane_points_figure(const FigureContext& context) {
    // An edges input makes the answer a network, which the network figure draws.
    for (const ComputeInput& g : context.given)
        for (const InputDesc& d : context.inputs)
            if (d.symbol == g.name && d.type == "edges") return std::nullopt;

    PointsScene scene;
    std::optional<NamedPoints> point_set;
    for (const ComputeInput& g : context.given) {
        // Pushed even when coercion fails, before the continue below, so that typed keeps the same
        // indices as context.given.
        scene.typed.push_back(coerced_input(context, g));
        const auto& typed = scene.typed.back();
        if (!typed) continue;
        if (const auto* v = std::get_if<TypedInput::Vector>(&typed->v); v && v->size() == 2)
            scene.given_vectors.push_back({g.name, (*v)[0], (*v)[1], false});
        // The first matrix that qualifies becomes the point set. Given matrices of 5 and then 3
        // rows, the first supplies the points and the second is drawn as squares.
        if (const auto* rows = std::get_if<TypedInput::Matrix>(&typed->v); rows && !point_set && !rows->empty() &&
                                                                             rows->front().size() == 2 &&
                                                                             rows->size() >= kMinPoints &&
                                                                             rows->size() <= kMaxPoints)
            point_set = NamedPoints{g.name, rows_as_points(*rows)};
    }
    // Without a point set the vectors can be moved away, as the scene is not used again on this
    // path.
    if (!point_set) return vectors_figure(context, std::move(scene.given_vectors));
    scene.points = std::move(*point_set);
    return points_figure(context, scene);
}

}  // namespace vorn
