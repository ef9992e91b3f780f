// A drawn map of a short text over two inputs held against its function as a reader holds it: a cell
// painted a category has that category at some place inside it, and a cell left blank answers at none.
// What a cell is painted is read from the picture itself, the pieces whose middle lies inside the cell as
// drawn; the function is computed at a grid of places there (along an input of whole numbers or steps a
// cell is its value alone) and at the cell's point. The function is whatever the test hands
// in: the capability computed again, or an independent reference.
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
    std::vector<std::string> faults;
};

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
            if (painted.empty() && answers) out.faults.push_back(std::string(where) + " is blank and answers\n  in \"" + map.title + "\"");
            for (const auto& [category, found] : painted)
                if (!found)
                    out.faults.push_back(std::string(where) + " is painted " + category +
                                         ", which it never has inside\n  in \"" + map.title + "\"");
            out.painted += !painted.empty();
            out.cut += !painted.empty() && !map.texts[j * map.xs.size() + i];
        }
}

}  // namespace vorn::test
