// A drawn map of a short text over two inputs held against its function as a reader holds it: a cell
// painted a category has that category at some place inside it, and a cell left blank answers at none.
// What a cell is painted is read from the picture itself, the pieces whose middle lies inside the cell as
// drawn; the function is computed at a grid of places there (along an input of whole numbers or steps a
// cell is its value alone) and at the cell's point. A cell beside a refusal (its point, or a neighbour's,
// has no answer) may be crossed by where the answers end, and is looked at closer: every corner of its
// painted pieces, moved a little toward the piece's middle, answers, and of a finer grid of places across
// it those painted answer and those blank do not, unless the function turns from answering to not within
// a sixteenth of the cell of the place (as finely as a map locates where the answers end). A cell split
// where one category gives way to another (its parts beside the point's) is held so as well: every corner
// of such a part, moved a little toward the part's middle, has the part's category, unless the function
// changes within a sixteenth of the cell of the place; a category is found inside the cell there too (a
// part may be a sliver at a corner, narrower than the places a cell is sampled at). The function is
// whatever the test hands in: the capability computed again, or an independent reference.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "figure_test_support.h"
#include "sweep_truth.h"

namespace vorn::test {

// The text at (x, y) of the map's two inputs; nothing where no answer exists.
using MapFunction = std::function<std::optional<std::string>(double x, double y)>;

struct MapTruth {
    std::size_t cells = 0;    // cells checked
    std::size_t painted = 0;  // of them with a category
    std::size_t cut = 0;      // painted though their point has no text
    std::size_t beside_refusals = 0;  // of them looked at closer
    std::size_t part_corners = 0;     // corners of parts where a category gives way, held to the function
    std::vector<std::string> faults;
};

// The places across a cell beside a refusal where what is painted is held to the function, and how far a
// corner of a piece moves toward the piece's middle to lie inside it.
inline constexpr double kCloserPlaces[] = {0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875, 0.8125, 0.9375};
inline constexpr double kInsidePiece = 0.1;
// Where answering and refusing lie this near each other (a part of the cell's width and height), a place
// on the wrong side of the drawn edge is within what the map can locate.
inline constexpr double kLocatedWithin = 1.0 / 16;

// The cells of one drawn map against the function, at `places` fractions across each cell (and its
// point).
inline void check_map_cells(const std::string& svg, const DrawnMap& map, const MapFunction& text,
                            std::initializer_list<double> places, MapTruth& out) {
    std::map<std::string, std::string> category;  // of each class
    for (const auto& [text, cls] : map.classes) category.emplace(cls, text);
    const std::vector<CategoryPiece> pieces = category_pieces(svg);
    // The cell's extent in document units, cut where the plot ends.
    auto extent = [](const std::vector<double>& v, std::size_t k, const AxisSpec& axis) {
        const double low = k > 0 ? (v[k - 1] + v[k]) / 2 : v.size() > 1 ? v[0] - (v[1] - v[0]) / 2 : v[0];
        const double high = k + 1 < v.size() ? (v[k] + v[k + 1]) / 2 : k > 0 ? v[k] + (v[k] - v[k - 1]) / 2 : v[k];
        const double a = axis_map(axis, low), b = axis_map(axis, high);
        const double lo = std::min(axis.from, axis.to), hi = std::max(axis.from, axis.to);
        return std::pair{std::clamp(std::min(a, b), lo, hi), std::clamp(std::max(a, b), lo, hi)};
    };
    auto continuous = [](const SweepAxis& s) { return !s.integer && !s.step && !s.text; };
    for (std::size_t j = 0; j < map.ys.size(); ++j)
        for (std::size_t i = 0; i < map.xs.size(); ++i) {
            const auto [L, R] = extent(map.xs, i, map.x);
            const auto [T, B] = extent(map.ys, j, map.y);
            if (!(R > L && B > T)) continue;
            ++out.cells;
            const DocPoint own{axis_map(map.x, map.xs[i]), axis_map(map.y, map.ys[j])};
            // Along an input of separate values a cell is its value: its row or column through the point.
            auto across = [&](double lo, double hi, double at, bool whole, double f) { return whole ? lo + f * (hi - lo) : at; };
            // A piece lies inside one cell: the one its middle is in.
            std::map<std::string, bool> painted;  // category -> the function has it somewhere inside
            for (const CategoryPiece& piece : pieces) {
                double cx = 0, cy = 0, n = 0;
                for (const auto& polygon : piece.polygons)
                    for (const auto& [vx, vy] : polygon) {
                        cx += vx;
                        cy += vy;
                        ++n;
                    }
                cx /= n;
                cy /= n;
                if (cx > L && cx < R && cy > T && cy < B) painted.emplace(category.at(piece.cls), false);
            }
            std::vector<DocPoint> at{own};
            for (const double f : places)
                for (const double g : places)
                    at.push_back({across(L, R, own.x, continuous(map.a), f), across(T, B, own.y, continuous(map.b), g)});
            bool answers = false;
            for (const DocPoint& P : at) {
                const std::optional<std::string> t = text(data_at(map.x, P.x), data_at(map.y, P.y));
                answers = answers || t;
                if (t && painted.contains(*t)) painted[*t] = true;
            }
            char where[160];
            std::snprintf(where, sizeof where, "the cell at %s = %.9g, %s = %.9g", map.a.input_name.c_str(), map.xs[i],
                          map.b.input_name.c_str(), map.ys[j]);
            const bool cx = continuous(map.a), cy = continuous(map.b);
            const double dX = cx ? (R - L) * kLocatedWithin : 0, dY = cy ? (B - T) * kLocatedWithin : 0;
            // The corners of a polygon whose middle lies inside the cell, moved toward that middle (along an
            // input of separate values a corner stands for the cell's value); none for another cell's.
            auto corners_inside = [&](const std::vector<std::pair<double, double>>& polygon) {
                std::vector<DocPoint> out;
                double mx = 0, my = 0;
                for (const auto& [vx, vy] : polygon) {
                    mx += vx / double(polygon.size());
                    my += vy / double(polygon.size());
                }
                if (!(mx > L && mx < R && my > T && my < B)) return out;
                for (const auto& [vx, vy] : polygon)
                    out.push_back({cx ? vx + kInsidePiece * (mx - vx) : own.x, cy ? vy + kInsidePiece * (my - vy) : own.y});
                return out;
            };
            auto text_at = [&](DocPoint P) { return text(data_at(map.x, P.x), data_at(map.y, P.y)); };
            // Whether some place within the located distance of P (across a continuous input) is another.
            auto near_another = [&](DocPoint P, const auto& another) {
                for (const double sx : {-1.0, 0.0, 1.0})
                    for (const double sy : {-1.0, 0.0, 1.0})
                        if ((sx != 0 || sy != 0) && (sx == 0 || dX > 0) && (sy == 0 || dY > 0) &&
                            another(DocPoint{P.x + sx * dX, P.y + sy * dY}))
                            return true;
                return false;
            };
            // Whether the function changes within the located distance of P: some place that near has
            // another text, or none where P has one.
            auto changes_near = [&](DocPoint P, const std::optional<std::string>& t) {
                return near_another(P, [&](DocPoint Q) { return text_at(Q) != t; });
            };
            auto place_text = [&](DocPoint P) {
                char at[160];
                std::snprintf(at, sizeof at, "%s = %.9g, %s = %.9g", map.a.input_name.c_str(), data_at(map.x, P.x),
                              map.b.input_name.c_str(), data_at(map.y, P.y));
                return std::string(at);
            };
            bool beside = false;  // a refusal at the cell's point or a neighbour's
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    const auto ii = std::ptrdiff_t(i) + di, jj = std::ptrdiff_t(j) + dj;
                    if (ii >= 0 && jj >= 0 && ii < std::ptrdiff_t(map.xs.size()) && jj < std::ptrdiff_t(map.ys.size()))
                        beside = beside || !map.texts[std::size_t(jj) * map.xs.size() + std::size_t(ii)];
                }
            // The parts where the cell's category gives way (in a cell whose neighbours all answer): their
            // corners, moved toward their middles.
            const std::optional<std::string>& own_text = map.texts[j * map.xs.size() + i];
            const bool on_a_line = own_text && std::ranges::find(map.lines, *own_text) != map.lines.end();
            bool part_fault = false;
            for (const CategoryPiece& piece : pieces) {
                if (!piece.part || on_a_line || beside) continue;
                const std::string& category_of = category.at(piece.cls);
                for (const auto& polygon : piece.polygons)
                    for (const DocPoint& P : corners_inside(polygon)) {
                        const std::optional<std::string> t = text_at(P);
                        ++out.part_corners;
                        if (t == category_of) {
                            painted[category_of] = true;
                        } else if (t && !part_fault && !changes_near(P, t)) {
                            part_fault = true;
                            out.faults.push_back(std::string(where) + " is painted " + category_of + " at " + place_text(P) +
                                                 ", which has " + *t + "\n  in \"" + map.title + "\"");
                        }
                    }
            }
            if (painted.empty() && answers) out.faults.push_back(std::string(where) + " is blank and answers\n  in \"" + map.title + "\"");
            for (const auto& [category, found] : painted)
                if (!found)
                    out.faults.push_back(std::string(where) + " is painted " + category +
                                         ", which it never has inside\n  in \"" + map.title + "\"");
            out.painted += !painted.empty();
            out.cut += !painted.empty() && !map.texts[j * map.xs.size() + i];

            // Beside a refusal: the painted part answers and the blank part does not, up to where the
            // answers end, wherever that crosses the cell.
            if (!beside) continue;
            ++out.beside_refusals;
            auto answers_at = [&](DocPoint P) { return text_at(P).has_value(); };
            // Whether the function turns within the located distance of P: some place that near answers
            // otherwise than P does.
            auto turns_near = [&](DocPoint P, bool answers) {
                return near_another(P, [&](DocPoint Q) { return answers_at(Q) != answers; });
            };
            std::size_t found = 0;  // one fault of each kind a cell tells enough
            auto hold = [&](DocPoint P, bool shown, const char* kind) {
                if ((found & (shown ? 1 : 2)) != 0) return;
                const bool answers = answers_at(P);
                if (answers == shown || turns_near(P, answers)) return;
                found |= shown ? 1 : 2;
                out.faults.push_back(std::string(where) + " is " + kind + " at " + place_text(P) +
                                     (shown ? ", where nothing answers" : ", which answers") + "\n  in \"" + map.title + "\"");
            };
            for (const CategoryPiece& piece : pieces)
                for (const auto& polygon : piece.polygons)
                    for (const DocPoint& P : corners_inside(polygon)) hold(P, true, "painted");
            for (const double f : kCloserPlaces)
                for (const double g : kCloserPlaces) {
                    const DocPoint P{across(L, R, own.x, cx, f), across(T, B, own.y, cy, g)};
                    const bool shown = category_class_at(pieces, P).has_value();
                    hold(P, shown, shown ? "painted" : "blank");
                }
        }
}

}  // namespace vorn::test
