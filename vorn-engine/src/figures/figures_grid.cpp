// The two-input grid: the short text an answer reports (a regime, a verdict) over a square grid of value
// pairs of two inputs around the user's, one colour a text, blank where no answer exists.
#include <algorithm>
#include <array>
#include <cmath>

#include "figures/figures.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxCategories = 4;
constexpr std::size_t kMinSide = 5;
constexpr std::size_t kMaxSide = 11;
constexpr std::size_t kMinCells = 8;
constexpr std::size_t kMaxLevels = 41;  // along a side of separate values

struct GridCell {
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t category = 0;
};

// The width of the one value a cell stands for along a side of separate values (a whole number, or a
// step); none along a continuous side.
std::optional<double> level_width(const SweepAxis& axis) {
    if (axis.step) return *axis.step;
    if (axis.integer || axis.text) return 1.0;
    return std::nullopt;
}

// The two edges of cell k among the values: halfway to each neighbour, half a step beyond the outer ones.
// Along a side of separate values a cell covers the one value it was computed at and no more: the values
// between two samples (levels 2 and 3 between the samples 1 and 4) are none of theirs.
std::pair<double, double> cell_edges(std::span<const double> v, std::size_t k, std::optional<double> level) {
    const std::size_t n = v.size();
    double low = k > 0 ? (v[k - 1] + v[k]) / 2 : n == 1 ? v[0] : v[0] - (v[1] - v[0]) / 2;
    double high = k + 1 < n ? (v[k] + v[k + 1]) / 2 : k == 0 ? v[k] : v[k] + (v[k] - v[k - 1]) / 2;
    if (level) {
        low = std::max(low, v[k] - *level / 2);
        high = std::min(high, v[k] + *level / 2);
    }
    return {low, high};
}

// A map is checked between its samples the way a curve is: once inside every block of four
// neighbouring cells, at a place off the grid lines that no halving reaches (an oscillation in step with
// the grid would agree with places on them by chance), where the function must take one of the four
// cells' texts; a block that fails is probed along each side apart to tell which input the map cannot
// follow, and that input's range narrows around the user's value.
constexpr double kMapCheckX = 0.381966011250105, kMapCheckY = 0.292893218813452;
constexpr int kMapRounds = 3;
constexpr std::size_t kProbedBlocks = 4;

struct MapRange {
    double lo = 0, hi = 0;
};

// What the map samples: the values of each side, the text at every pair (absent: no answer), the
// distinct texts in order of first appearance, and the cells that have one.
struct MapSamples {
    std::vector<double> xs, ys;
    std::vector<std::optional<std::string>> texts;  // row by row: j * xs.size() + i
    std::vector<std::string> categories;
    std::vector<GridCell> cells;
    const std::optional<std::string>& text(std::size_t i, std::size_t j) const { return texts[j * xs.size() + i]; }
};

struct MapCheck {
    bool complete = true;  // every check was computed
    bool x_unresolved = false, y_unresolved = false;
    bool checked = false;                            // the map was checked off its grid lines at all
    std::array<bool, kMaxCategories> seen_off_grid{};  // which categories the places off the lines had
};

// Nothing lies between the values of an input of whole numbers, of steps, or written inside a text.
bool continuous(const SweepAxis& axis) { return !axis.integer && !axis.step && !axis.text; }

std::optional<MapRange> narrowed_range(const SweepBudget& budget, const SweepAxis& axis) {
    if (!continuous(axis)) return std::nullopt;
    for (const SweepBudget::NarrowedRange& r : budget.narrowed)
        if (r.label == axis.label) return MapRange{r.lo, r.hi};
    return std::nullopt;
}

// A side the map had to narrow, or whose texts along the line through the user's pair change and change
// back, is checked again along that line at these places between each two neighbours (apart from the
// blocks' own): a range many oscillations wide can pass the blocks by chance, as a block of mixed corners
// passes whatever the function does inside it.
constexpr double kLineChecks[] = {0.145898033750315, 0.527864045000421, 0.854101966249685};

// The largest side of a square map whose samples, and the checks between them (those of `lines` lines
// as well), fit in the evaluations the map may take (at most 11).
std::size_t map_side(std::uint64_t remaining, bool checked, std::size_t lines) {
    const std::uint64_t w = std::max<std::uint64_t>(std::min<std::uint64_t>(remaining, 25), remaining * 3 / 5);
    std::size_t side = 0;
    for (std::size_t s = 1; s <= kMaxSide; ++s) {
        const std::uint64_t cost = s * s + (checked ? (s - 1) * (s - 1) : 0) + lines * std::size(kLineChecks) * (s - 1);
        if (cost <= w) side = s;
    }
    return side;
}

// The values of one side: over the input's sweep range, or over a narrowed one, the user's value among
// them.
std::vector<double> map_values(const SweepAxis& axis, const std::optional<MapRange>& range, std::size_t side) {
    if (!range) return pick_evenly(sweep_values(axis, side - 1), side);
    std::vector<double> xs;
    const double d = static_cast<double>(side - 2);
    for (std::size_t i = 0; i + 1 < side; ++i) xs.push_back(range->lo + static_cast<double>(i) * (range->hi - range->lo) / d);
    if (std::ranges::none_of(xs, [&](double x) { return at_axis_value(axis, x); })) {
        xs.push_back(axis.value);
        std::ranges::sort(xs);
    }
    return pick_evenly(xs, side);
}

// Values a side can be drawn over: some, each finite, and a span whose margins stay within the doubles
// (a setting near the largest double has neighbours beyond them).
bool holds_a_map(std::span<const double> values) {
    if (values.empty() || !std::ranges::all_of(values, [](double v) { return std::isfinite(v); })) return false;
    return std::isfinite((values.back() - values.front()) * 2) && std::isfinite(std::fabs(values.front()) * 2) &&
           std::isfinite(std::fabs(values.back()) * 2);
}

// About two cells of the map on each side of the user's value.
MapRange narrower(const SweepAxis& axis, std::span<const double> values) {
    const double cell = (values.back() - values.front()) / static_cast<double>(values.size() - 1);
    MapRange r{axis.value - cell, axis.value + cell};
    if (axis.min) r.lo = std::max(r.lo, *axis.min);
    if (axis.max) r.hi = std::min(r.hi, *axis.max);
    return r;
}

// The short text at (x, y), or none where no answer exists; nothing when it is not computed: the budget
// allows no computation, or it would take too long (which is no refusal of the capability).
std::optional<std::optional<std::string>> map_text_at(SweepBudget& budget, const FigureContext& context,
                                                      const SweepAxis& a, const SweepAxis& b, double x, double y) {
    if (!budget_can_compute(budget)) return std::nullopt;
    std::vector<ComputeInput> inputs = axis_value_inputs(context.given, a, x);
    set_axis_value(inputs, b, y);
    auto answer = compute_within_budget(budget, inputs);
    if (!answer) {
        if (budget.hit) return std::nullopt;
        return std::optional<std::string>{};
    }
    return given_output_text(sample_outputs(*budget.registry, budget.key, std::move(*answer)), a.text_output);
}

// The categories of the map's texts in order of first appearance, row by row, and its cells that have one.
void sort_into_categories(MapSamples& map) {
    map.categories.clear();
    map.cells.clear();
    for (std::size_t j = 0; j < map.ys.size(); ++j)
        for (std::size_t i = 0; i < map.xs.size(); ++i) {
            const std::optional<std::string>& text = map.text(i, j);
            if (!text) continue;
            auto at = std::ranges::find(map.categories, *text);
            if (at == map.categories.end()) {
                map.categories.push_back(*text);
                at = map.categories.end() - 1;
            }
            map.cells.push_back({i, j, static_cast<std::size_t>(at - map.categories.begin())});
        }
}

// Every pair of the map computed. False when one is not: a blank cell is one computed that admits no
// answer. A map of two continuous sides is given up at its fifth text, for it would not read; one with
// a side of separate values may yet leave levels out (fit_colours).
bool sample_map(SweepBudget& budget, const FigureContext& context, const SweepAxis& a, const SweepAxis& b,
                MapSamples& map) {
    const bool both_continuous = continuous(a) && continuous(b);
    std::vector<std::string> seen;
    for (std::size_t j = 0; j < map.ys.size(); ++j)
        for (std::size_t i = 0; i < map.xs.size(); ++i) {
            auto text = map_text_at(budget, context, a, b, map.xs[i], map.ys[j]);
            if (!text) return false;
            map.texts.push_back(std::move(*text));
            const std::optional<std::string>& t = map.texts.back();
            if (!both_continuous || !t || std::ranges::find(seen, *t) != seen.end()) continue;
            if (seen.size() == kMaxCategories) return false;
            seen.push_back(*t);
        }
    sort_into_categories(map);
    return true;
}

bool among(const std::optional<std::string>& text, std::initializer_list<const std::optional<std::string>*> cells) {
    return std::ranges::any_of(cells, [&](const std::optional<std::string>* c) { return *c == text; });
}

// The index of the value nearest v (the first of equals).
std::size_t nearest_index(std::span<const double> values, double v) {
    return static_cast<std::size_t>(std::ranges::min_element(values, {}, [&](double x) { return std::fabs(x - v); }) -
                                    values.begin());
}

// The levels a side of separate values takes over its range, ascending: its whole numbers, or the user's
// value and its steps; the user's value among them.
std::vector<double> side_levels(const SweepAxis& axis) {
    const auto [lo, hi] = sweep_range(axis);
    std::vector<double> levels;
    if (axis.step) {
        const double step = *axis.step;
        for (double k = std::ceil((lo - axis.value) / step); axis.value + k * step <= hi && levels.size() < kMaxLevels; ++k)
            levels.push_back(axis.value + k * step);
    } else {
        for (double x = std::ceil(lo); x <= hi && levels.size() < kMaxLevels; ++x) levels.push_back(x);
    }
    if (std::ranges::none_of(levels, [&](double x) { return at_axis_value(axis, x); })) {
        levels.push_back(axis.value);
        std::ranges::sort(levels);
    }
    return levels;
}

// k neighbouring levels with the user's value among them, as evenly on both sides of it as the levels
// allow.
std::vector<double> level_window(std::span<const double> levels, double v, std::size_t k) {
    k = std::min(k, levels.size());
    const std::size_t own = nearest_index(levels, v);
    const std::size_t start = std::min(own - std::min(own, (k - 1) / 2), levels.size() - k);
    return {levels.begin() + static_cast<std::ptrdiff_t>(start), levels.begin() + static_cast<std::ptrdiff_t>(start + k)};
}

// How many values each side of the map takes. Two continuous sides make a square (map_side). A side of
// separate values takes every level of its range, a continuous one beside it up to kMaxSide values; then,
// while the map and its checks cost more evaluations than it may take, the side with more values gives
// up one, the level farthest from the user's (the levels not computed are left out of the map). Nothing
// when a side would fall below kMinSide values, or below its levels where it has fewer.
struct MapCounts {
    std::size_t x = 0, y = 0;
};
std::optional<MapCounts> map_counts(std::uint64_t remaining, const SweepAxis& a, const SweepAxis& b,
                                    std::size_t a_levels, std::size_t b_levels, bool x_narrowed, bool y_narrowed) {
    const bool ca = continuous(a), cb = continuous(b);
    if (ca && cb) {
        const std::size_t side = map_side(remaining, true, std::size_t{x_narrowed} + std::size_t{y_narrowed});
        if (side < kMinSide) return std::nullopt;
        return MapCounts{side, side};
    }
    const std::uint64_t w = std::max<std::uint64_t>(std::min<std::uint64_t>(remaining, 25), remaining * 3 / 5);
    MapCounts n{ca ? kMaxSide : a_levels, cb ? kMaxSide : b_levels};
    auto cost = [&](const MapCounts& m) {
        const std::uint64_t checks = ca || cb ? (m.x - 1) * (m.y - 1) : 0;
        const std::uint64_t lines = std::size(kLineChecks) * ((x_narrowed ? m.x - 1 : 0) + (y_narrowed ? m.y - 1 : 0));
        return std::uint64_t{m.x} * m.y + checks + lines;
    };
    const std::size_t least_x = ca ? kMinSide : std::min(a_levels, kMinSide);
    const std::size_t least_y = cb ? kMinSide : std::min(b_levels, kMinSide);
    while (cost(n) > w) {
        if (n.x >= n.y && n.x > least_x) --n.x;
        else if (n.y > least_y) --n.y;
        else if (n.x > least_x) --n.x;
        else return std::nullopt;
    }
    return n;
}

// A map of more texts than colours keeps, along its sides of separate values, the levels around the
// user's pair that hold four at most: an outer row or column of levels goes at a time, the one that holds
// the most texts found nowhere else in the map, else the one farthest from the user's pair. Which sides
// gave up levels; nothing when the texts still outnumber the colours and no side can give up another
// (each keeps the user's level and one more).
std::optional<std::pair<bool, bool>> fit_colours(const SweepAxis& a, const SweepAxis& b, MapSamples& map) {
    std::size_t i0 = 0, i1 = map.xs.size(), j0 = 0, j1 = map.ys.size();
    const std::size_t own_i = nearest_index(map.xs, a.value), own_j = nearest_index(map.ys, b.value);
    bool x_cut = false, y_cut = false;
    // How often each text occurs in the window, and in one of its lines.
    auto counts = [&](std::size_t ia, std::size_t ib, std::size_t ja, std::size_t jb) {
        std::vector<std::pair<std::string_view, std::size_t>> out;
        for (std::size_t j = ja; j < jb; ++j)
            for (std::size_t i = ia; i < ib; ++i)
                if (const auto& t = map.text(i, j)) {
                    const auto at = std::ranges::find(out, std::string_view(*t), &std::pair<std::string_view, std::size_t>::first);
                    if (at == out.end()) out.emplace_back(*t, 1);
                    else ++at->second;
                }
        return out;
    };
    for (auto all = counts(i0, i1, j0, j1); all.size() > kMaxCategories; all = counts(i0, i1, j0, j1)) {
        struct Line {
            bool along_x;   // a column of levels of the first side
            bool low;       // its lowest level, else its highest
            std::size_t k;  // the line's index
        };
        std::optional<Line> best;
        std::pair<std::size_t, std::size_t> best_score{};  // texts found only there, levels from the user's
        for (const Line line : {Line{true, true, i0}, Line{true, false, i1 - 1}, Line{false, true, j0}, Line{false, false, j1 - 1}}) {
            const bool separate = !continuous(line.along_x ? a : b);
            const std::size_t size = line.along_x ? i1 - i0 : j1 - j0, own = line.along_x ? own_i : own_j;
            if (!separate || size <= 2 || line.k == own) continue;
            const auto there = line.along_x ? counts(line.k, line.k + 1, j0, j1) : counts(i0, i1, line.k, line.k + 1);
            std::size_t only = 0;
            for (const auto& [text, n] : there)
                only += std::ranges::find(all, std::pair{text, n}) != all.end();
            const std::pair score{only, line.k > own ? line.k - own : own - line.k};
            if (!best || score > best_score) {
                best = line;
                best_score = score;
            }
        }
        if (!best) return std::nullopt;
        std::size_t& low = best->along_x ? i0 : j0;
        std::size_t& high = best->along_x ? i1 : j1;
        if (best->low) ++low;
        else --high;
        (best->along_x ? x_cut : y_cut) = true;
    }
    if (x_cut || y_cut) {
        MapSamples kept;
        kept.xs.assign(map.xs.begin() + static_cast<std::ptrdiff_t>(i0), map.xs.begin() + static_cast<std::ptrdiff_t>(i1));
        kept.ys.assign(map.ys.begin() + static_cast<std::ptrdiff_t>(j0), map.ys.begin() + static_cast<std::ptrdiff_t>(j1));
        for (std::size_t j = j0; j < j1; ++j)
            for (std::size_t i = i0; i < i1; ++i) kept.texts.push_back(std::move(map.texts[j * map.xs.size() + i]));
        map = std::move(kept);
        sort_into_categories(map);
    }
    return std::pair{x_cut, y_cut};
}

// The values of one side: every level of a side of separate values in a window around the user's, or the
// values over a continuous side's range.
std::vector<double> side_values(const SweepAxis& axis, const std::optional<MapRange>& range,
                                std::span<const double> levels, std::size_t count) {
    if (!continuous(axis)) return level_window(levels, axis.value, count);
    return map_values(axis, range, count);
}

// The axis of one side: a continuous side reaches 6 % of its span beyond its outer values; a side of
// separate values half a level, so that every level inside the plot is one the map computed, and its ticks
// stand on whole levels (or halves) only.
AxisSpec side_axis(const SweepAxis& axis, std::span<const double> values, double from, double to) {
    const std::optional<double> level = level_width(axis);
    if (!level) return margin_axis(values.front(), values.back(), from, to);
    AxisSpec out{values.front() - *level / 2, values.back() + *level / 2, from, to, false};
    const bool whole = std::ranges::all_of(values, [](double v) { return v == std::floor(v); });
    const bool halves = std::ranges::all_of(values, [](double v) { return 2 * v == std::floor(2 * v); });
    out.tick_unit = whole ? 1 : halves ? 0.5 : 0;
    return out;
}

MapCheck check_map(SweepBudget& budget, const FigureContext& context, const SweepAxis& a, const SweepAxis& b,
                   const MapSamples& map) {
    MapCheck out;
    const double fx = continuous(a) ? kMapCheckX : 0, fy = continuous(b) ? kMapCheckY : 0;
    if (fx == 0 && fy == 0) return out;
    const auto& xs = map.xs;
    const auto& ys = map.ys;
    auto at = [](std::span<const double> v, std::size_t k, double f) { return v[k] + f * (v[k + 1] - v[k]); };
    struct Failed {
        std::size_t i, j;
        double away;  // from the user's pair, in cells
    };
    std::vector<Failed> failed;
    const std::size_t own_i = nearest_index(xs, a.value), own_j = nearest_index(ys, b.value);
    for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const auto &c00 = map.text(i, j), &c10 = map.text(i + 1, j), &c01 = map.text(i, j + 1),
                       &c11 = map.text(i + 1, j + 1);
            if (!c00 && !c10 && !c01 && !c11) continue;  // nothing drawn around it
            const auto text = map_text_at(budget, context, a, b, at(xs, i, fx), at(ys, j, fy));
            if (!text) {
                out.complete = false;
                return out;
            }
            out.checked = true;
            if (*text) {
                const auto c = std::ranges::find(map.categories, **text);
                if (c != map.categories.end()) out.seen_off_grid[static_cast<std::size_t>(c - map.categories.begin())] = true;
            }
            if (!among(*text, {&c00, &c10, &c01, &c11}))
                failed.push_back({i, j, std::hypot(double(i) - double(own_i), double(j) - double(own_j))});
        }
    if (failed.empty()) return out;
    std::ranges::sort(failed, {}, &Failed::away);
    failed.resize(std::min(failed.size(), kProbedBlocks));
    for (const Failed& f : failed) {
        if (fx != 0 && !out.x_unresolved) {
            const auto text = map_text_at(budget, context, a, b, at(xs, f.i, fx), ys[f.j]);
            if (!text) return {false};
            out.x_unresolved = !among(*text, {&map.text(f.i, f.j), &map.text(f.i + 1, f.j)});
        }
        if (fy != 0 && !out.y_unresolved) {
            const auto text = map_text_at(budget, context, a, b, xs[f.i], at(ys, f.j, fy));
            if (!text) return {false};
            out.y_unresolved = !among(*text, {&map.text(f.i, f.j), &map.text(f.i, f.j + 1)});
        }
    }
    // A place off both lines that neither side alone explains: both narrow.
    if (!out.x_unresolved && !out.y_unresolved) {
        out.x_unresolved = fx != 0;
        out.y_unresolved = fy != 0;
    }
    return out;
}

// Whether the texts along one side's line through the user's pair change and change back: a text comes
// again after another (a place without an answer is none of them). Texts that follow one another once
// each (below, on and above a line) are no swing.
bool line_changes_back(const SweepAxis& a, const SweepAxis& b, const MapSamples& map, bool along_x) {
    const std::size_t own_i = nearest_index(map.xs, a.value), own_j = nearest_index(map.ys, b.value);
    const std::size_t n = along_x ? map.xs.size() : map.ys.size();
    std::vector<const std::string*> passed;  // the texts met, in order, each once
    for (std::size_t k = 0; k < n; ++k) {
        const auto& t = along_x ? map.text(k, own_j) : map.text(own_i, k);
        if (!t) continue;
        if (!passed.empty() && *passed.back() == *t) continue;
        if (std::ranges::any_of(passed, [&](const std::string* p) { return *p == *t; })) return true;
        passed.push_back(&*t);
    }
    return false;
}

// Whether the map follows one side along the line through the user's value of the other: every line
// check between two neighbours takes one of their texts. Nothing when the budget allows no computation.
std::optional<bool> follows_line(SweepBudget& budget, const FigureContext& context, const SweepAxis& a,
                                 const SweepAxis& b, const MapSamples& map, bool along_x) {
    const std::size_t own_i = nearest_index(map.xs, a.value), own_j = nearest_index(map.ys, b.value);
    const std::vector<double>& v = along_x ? map.xs : map.ys;
    for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        const auto& t0 = along_x ? map.text(k, own_j) : map.text(own_i, k);
        const auto& t1 = along_x ? map.text(k + 1, own_j) : map.text(own_i, k + 1);
        if (!t0 && !t1) continue;
        for (const double f : kLineChecks) {
            const double p = v[k] + f * (v[k + 1] - v[k]);
            const auto text = along_x ? map_text_at(budget, context, a, b, p, map.ys[own_j])
                                      : map_text_at(budget, context, a, b, map.xs[own_i], p);
            if (!text) return std::nullopt;
            if (!among(*text, {&t0, &t1})) return false;
        }
    }
    return true;
}

// A cell in quarters (the triangles toward its left, upper, right and lower neighbour, from the point it
// was computed at): runs of quarters of one category, each a polygon from that point round the cell's
// edge, a whole rectangle where all four agree; a quarter of no category is left blank.
void draw_quarters(std::string& body, const std::array<int, 4>& quarter, std::span<const std::size_t> places,
                   double L, double T, double R, double B, const DocPoint& centre,
                   std::array<bool, kMaxCategories>& painted) {
    if (std::ranges::all_of(quarter, [&](int q) { return q == quarter[0]; })) {
        if (quarter[0] >= 0) {
            append_rect(body, kBarClasses[places[static_cast<std::size_t>(quarter[0])]], L, T, R - L, B - T);
            painted[static_cast<std::size_t>(quarter[0])] = true;
        }
        return;
    }
    const DocPoint corner[4] = {{L, B}, {L, T}, {R, T}, {R, B}};
    std::size_t start = 0;
    while (quarter[start] == quarter[(start + 3) % 4]) ++start;
    for (std::size_t k = 0; k < 4;) {
        const std::size_t first = (start + k) % 4;
        std::size_t run = 1;
        while (k + run < 4 && quarter[(start + k + run) % 4] == quarter[first]) ++run;
        if (quarter[first] >= 0) {
            std::string d;
            append_path_point(d, 'M', centre);
            double area = 0;  // twice the fan's, from the centre
            for (std::size_t e = 0; e <= run; ++e) {
                append_path_point(d, 'L', corner[(first + e) % 4]);
                if (e > 0) {
                    const DocPoint &u = corner[(first + e - 1) % 4], &v = corner[(first + e) % 4];
                    area += (u.x - centre.x) * (v.y - centre.y) - (v.x - centre.x) * (u.y - centre.y);
                }
            }
            d += 'Z';
            // A quarter whose centre lies on its side of the cell covers nothing.
            if (area != 0) {
                append_path(body, kBarClasses[places[static_cast<std::size_t>(quarter[first])]], d);
                painted[static_cast<std::size_t>(quarter[first])] = true;
            }
        }
        k += run;
    }
}

// A category the places off the grid lines never had holds on a line (E = V0) only where places just
// beside its points, a tenth of the way toward each neighbour along either side, all have another text: a
// region too thin for the checks to meet (the corner of a triangle at the map's edge) has its own text
// beside some point of it. Its first and last cells are looked at; what the budget refuses leaves it a line.
constexpr double kBesidePoint = 0.1;
bool holds_on_a_line(SweepBudget& budget, const FigureContext& context, const SweepAxis& a, const SweepAxis& b,
                     const MapSamples& map, std::size_t category) {
    const auto beside = [](std::span<const double> v, std::size_t k, int side) {
        const std::size_t other = side < 0 ? (k > 0 ? k - 1 : k + 1) : (k + 1 < v.size() ? k + 1 : k - 1);
        return v[k] + side * kBesidePoint * std::fabs(v[other] - v[k]);
    };
    const auto own = [&](const GridCell& c) { return c.category == category; };
    const auto first = std::ranges::find_if(map.cells, own);
    const auto last = std::ranges::find_if(map.cells.rbegin(), map.cells.rend(), own);
    for (const GridCell* cell : {&*first, &*last})
        for (const int side : {-1, 1})
            for (const bool along_x : {true, false}) {
                if (!continuous(along_x ? a : b) || (along_x ? map.xs : map.ys).size() < 2) continue;
                const double x = along_x ? beside(map.xs, cell->i, side) : map.xs[cell->i];
                const double y = along_x ? map.ys[cell->j] : beside(map.ys, cell->j, side);
                const auto text = map_text_at(budget, context, a, b, x, y);
                if (!text) return true;
                if (*text == map.categories[category]) return false;
            }
    return true;
}

// What a cell shows takes a category only from places inside it where the capability answers. A cell
// whose point holds a category on a line is split by the line: each quarter of it (the triangle toward one
// side, from its point), or each half along an axis of separate values, takes the category of the place at
// its middle. Any other cell is its point's category whole, or blank where its point has no answer, unless
// a neighbour (across a corner too) differs from it in having an answer at its point, or in its category:
// then the places on its edges toward that neighbour are computed, and where the answers end, or one
// category gives way to another, along each way between its point and those places, and between those
// places along its edges, is located by halving. Each part of each quarter of the cell (from its point to a
// side, the corner and the next side) is painted its category, bounded by the places found, the first
// found without an answer (without the category). So a blank place admits no answer where the map looked,
// a painted one has its category within a sixteenth of the way of it (a border between two regimes falls
// where it lies, not halfway between two points), and neighbouring cells meet where they find the same
// places on their common edge.
constexpr int kLocateHalvings = 4;  // where the answers end, within a sixteenth of the way searched

// One painted piece of a cell: a rectangle in data values, or, for a cell split by a line, its quarters.
struct MapPiece {
    std::size_t i = 0, j = 0;
    int category = -1;
    double left = 0, right = 0, lower = 0, upper = 0;
    std::optional<std::array<int, 4>> quarters;  // toward the left, upper, right and lower side; -1 blank
    bool part = false;  // of a cell where the answers end: the parts of one category are drawn as one
    std::array<DocPoint, 6> outline{};  // such a part, convex, in data values
    std::size_t corners = 0;            // of the outline
};

struct PaintedMap {
    std::vector<MapPiece> pieces;
    bool too_many_texts = false;  // a place inside a cell had a fifth text: the map would not read
};

// The category of a text, a new one taking the next colour; none past the fourth.
std::optional<int> category_index(MapSamples& map, const std::string& text) {
    auto at = std::ranges::find(map.categories, text);
    if (at == map.categories.end()) {
        if (map.categories.size() == kMaxCategories) return std::nullopt;
        map.categories.push_back(text);
        at = map.categories.end() - 1;
    }
    return static_cast<int>(at - map.categories.begin());
}

// The extent of cell k along one side, cut where the plot ends.
std::pair<double, double> drawn_extent(std::span<const double> values, std::size_t k, const AxisSpec& axis,
                                       std::optional<double> level) {
    const auto [low, high] = cell_edges(values, k, level);
    return {std::max(low, std::min(axis.lo, axis.hi)), std::min(high, std::max(axis.lo, axis.hi))};
}

// A way searched between two places along one input, narrowed from both ends by halving to a sixteenth of
// it: `on` the end with what is looked for, `off` the other.
struct MapWay {
    bool along_x;
    double fixed, on, off, fine;
    MapWay(const DocPoint& from, const DocPoint& to)
        : along_x(from.y == to.y),
          fixed(along_x ? from.y : from.x),
          on(along_x ? from.x : from.y),
          off(along_x ? to.x : to.y),
          fine(std::fabs(off - on) / (1 << kLocateHalvings) * (1 + 1e-9)) {}
    DocPoint place(double v) const { return along_x ? DocPoint{v, fixed} : DocPoint{fixed, v}; }
};
bool same_place(const DocPoint& p, const DocPoint& q) { return p.x == q.x && p.y == q.y; }

// What painting a map has computed, kept for painting it again: the texts at places inside its cells,
// and the places found along the ways searched. Neighbouring cells share the places on their common edge
// and corners, and find the same places along that edge: each is computed once.
struct MapPaint {
    struct Known {
        double x, y;
        int category;
    };
    std::vector<Known> known;
    struct Search {
        DocPoint answering, refusing;
        std::pair<DocPoint, int> found;
    };
    std::vector<Search> searched;
    std::array<std::optional<std::pair<double, double>>, 2> last_found;  // along x and y: answering, refusing
    struct Change {
        DocPoint from, to, found;
    };
    std::vector<Change> changes;
};

// The pieces of the map's cells. Where the answers end is located in every cell; where one text gives
// way to another only with `borders`, cell by cell from the user's pair outwards while the budget lasts
// (a cell it does not reach is painted as its point is), and only between the categories of regions
// (`areas`: the checks off the grid lines met them): one found at the grid's points alone, or first at a
// place painting computed (E = V0 where an edge of a cell meets the diagonal), holds on a line or at a
// point, where a part of it would be a sliver of nothing. The pieces come in the order of the cells, row
// by row.
PaintedMap paint_map(SweepBudget& budget, const FigureContext& context, const SweepAxis& a, const SweepAxis& b,
                     MapSamples& map, const std::array<bool, kMaxCategories>& on_line, const AxisSpec& x,
                     const AxisSpec& y, MapPaint& memo, bool borders,
                     const std::array<bool, kMaxCategories>& areas = {}) {
    PaintedMap out;
    const std::size_t nx = map.xs.size(), ny = map.ys.size();
    const bool cx = continuous(a), cy = continuous(b);
    std::vector<int> centre(nx * ny, -1);
    for (const GridCell& c : map.cells) centre[c.j * nx + c.i] = static_cast<int>(c.category);
    auto inside = [&](std::ptrdiff_t i, std::ptrdiff_t j) {
        return i >= 0 && j >= 0 && i < std::ptrdiff_t(nx) && j < std::ptrdiff_t(ny);
    };
    auto answered = [&](std::ptrdiff_t i, std::ptrdiff_t j) {
        return inside(i, j) && centre[std::size_t(j) * nx + std::size_t(i)] >= 0;
    };
    bool budget_left = true;
    std::vector<MapPaint::Known>& known = memo.known;
    // The category at a place inside a cell: -1 where it has none, nothing when the budget is spent or
    // a fifth text appears.
    auto category_at = [&](double px, double py) -> std::optional<int> {
        for (const MapPaint::Known& k : known)
            if (k.x == px && k.y == py) return k.category;
        if (!budget_left) return std::nullopt;
        const auto text = map_text_at(budget, context, a, b, px, py);
        if (!text) {
            budget_left = false;
            return std::nullopt;
        }
        if (!*text) {
            known.push_back({px, py, -1});
            return -1;
        }
        const auto c = category_index(map, **text);
        if (!c) {
            out.too_many_texts = true;
            return c;
        }
        known.push_back({px, py, *c});
        return c;
    };
    // Where the answers end between a place with one (of this category) and a place without, to a
    // sixteenth of the way between them: the first place found without an answer (so a place left blank
    // has none), and the category of the last found with one. Every way
    // searched runs along one input. Where the answers ended on the last way along the same input is
    // looked at first (an edge of the answers runs on across cells: a bound such as E > 0 is found in a
    // computation or two), and halving finds the rest. Each way is searched once, so the cells on both
    // sides of an edge find the same place on it.
    std::vector<MapPaint::Search>& searched = memo.searched;
    auto& last_found = memo.last_found;
    auto located = [&](DocPoint answering, DocPoint refusing, int category) {
        for (const MapPaint::Search& s : searched)
            if (same_place(s.answering, answering) && same_place(s.refusing, refusing)) return s.found;
        MapWay way(answering, refusing);
        // Whether the place at v was computed (the budget allows it); it narrows the way.
        auto look = [&](double v) {
            const DocPoint at = way.place(v);
            const auto c = category_at(at.x, at.y);
            if (!c) return false;
            if (*c >= 0) {
                way.on = v;
                category = *c;
            } else {
                way.off = v;
            }
            return true;
        };
        const auto& last = last_found[way.along_x ? 0 : 1];
        if (last && (last->second - last->first) * (way.off - way.on) > 0 && std::fabs(last->second - last->first) <= way.fine)
            for (const double v : {last->first, last->second})
                if ((v - way.on) * (way.off - v) > 0 && !look(v)) break;
        for (int h = 0; h < kLocateHalvings && std::fabs(way.off - way.on) > way.fine; ++h)
            if (!look((way.on + way.off) / 2)) break;
        last_found[way.along_x ? 0 : 1] = std::pair{way.on, way.off};
        const std::pair found{way.place(way.off), category};
        searched.push_back({answering, refusing, found});
        return found;
    };
    // Where one text gives way to another between two places that answer with them, to a sixteenth of
    // the way: the first place found without the first text. A way is searched once, from either end.
    std::vector<MapPaint::Change>& changes = memo.changes;
    auto changed = [&](DocPoint from, DocPoint to, int category) {
        for (const MapPaint::Change& c : changes)
            if ((same_place(c.from, from) && same_place(c.to, to)) || (same_place(c.from, to) && same_place(c.to, from)))
                return c.found;
        MapWay way(from, to);
        for (int h = 0; h < kLocateHalvings && std::fabs(way.off - way.on) > way.fine; ++h) {
            const double v = (way.on + way.off) / 2;
            const DocPoint at = way.place(v);
            const auto c = category_at(at.x, at.y);
            if (!c) break;
            (*c == category ? way.on : way.off) = v;
        }
        changes.push_back({from, to, way.place(way.off)});
        return changes.back().found;
    };
    // The ways round a cell's point, in turn: toward each side and corner.
    constexpr std::pair<int, int> kAround[8] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    // The cells row by row, or from the user's pair outwards (nearest first by cells across and up).
    std::vector<std::pair<std::size_t, std::size_t>> order;
    order.reserve(nx * ny);
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i) order.emplace_back(i, j);
    if (borders) {
        const double own_i = static_cast<double>(nearest_index(map.xs, a.value));
        const double own_j = static_cast<double>(nearest_index(map.ys, b.value));
        std::ranges::stable_sort(order, {}, [&](const auto& c) {
            return std::hypot(static_cast<double>(c.first) - own_i, static_cast<double>(c.second) - own_j);
        });
    }
    // One cell's pieces, the borders between its texts looked for or not.
    auto region = [&](int c) { return c >= 0 && !on_line[static_cast<std::size_t>(c)] && areas[static_cast<std::size_t>(c)]; };
    auto paint_cell = [&](std::size_t i, std::size_t j, bool refine) {
        const auto [l, r] = drawn_extent(map.xs, i, x, level_width(a));
        const auto [lo, up] = drawn_extent(map.ys, j, y, level_width(b));
        if (!(r > l && up > lo)) return;
        const double px = map.xs[i], py = map.ys[j];
        const int own = centre[j * nx + i];
        MapPiece piece{i, j, own, l, r, lo, up, std::nullopt};
        if (own >= 0 && on_line[static_cast<std::size_t>(own)]) {
            // Split by its line: the quarters, or the halves along the continuous side.
            // A part the budget leaves uncomputed takes the category of the neighbour it faces across
            // the line, where that one is of an area: the line runs through the cell's point.
            auto beside = [&](int di, int dj) {
                const auto ii = std::ptrdiff_t(i) + di, jj = std::ptrdiff_t(j) + dj;
                if (!answered(ii, jj)) return -1;
                const int c = centre[std::size_t(jj) * nx + std::size_t(ii)];
                return on_line[static_cast<std::size_t>(c)] ? -1 : c;
            };
            if (cx && cy) {
                std::array<int, 4> quarter{-1, -1, -1, -1};
                const DocPoint middle[4] = {{(px + 2 * l) / 3, (py + lo + up) / 3},
                                            {(px + l + r) / 3, (py + 2 * up) / 3},
                                            {(px + 2 * r) / 3, (py + lo + up) / 3},
                                            {(px + l + r) / 3, (py + 2 * lo) / 3}};
                constexpr int kToward[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
                for (std::size_t k = 0; k < 4; ++k)
                    quarter[k] = category_at(middle[k].x, middle[k].y).value_or(beside(kToward[k][0], kToward[k][1]));
                piece.quarters = quarter;
                out.pieces.push_back(piece);
            } else {
                for (const int side : {-1, 1}) {
                    MapPiece half = piece;
                    (side < 0 ? (cx ? half.right : half.upper) : (cx ? half.left : half.lower)) = cx ? px : py;
                    half.category = category_at(cx ? (half.left + half.right) / 2 : px,
                                                cy ? (half.lower + half.upper) / 2 : py)
                                        .value_or(beside(cx ? side : 0, cy ? side : 0));
                    if (half.category >= 0) out.pieces.push_back(half);
                }
            }
            return;
        }
        // The places on its edges toward each side and corner, computed only where a neighbour touching
        // that place differs from the cell in having an answer at its point, or in the category of a region
        // (a category on a line runs through the points of its own cells), so every cell touching it
        // computes it, or none;
        // and on the map's edge (where no point beyond tells what holds) next to a place found to differ
        // from the cell's point; elsewhere a place is taken to be as the point.
        const bool point_answers = own >= 0;
        const bool with_borders = refine && (!point_answers || region(own));
        const DocPoint point{px, py};
        auto unlike = [&](std::ptrdiff_t p, std::ptrdiff_t q) {
            if (!inside(p, q)) return false;
            const int c = centre[std::size_t(q) * nx + std::size_t(p)];
            return (c >= 0) != point_answers || (with_borders && region(c) && c != own);
        };
        if (std::ranges::none_of(kAround, [&](const auto& d) { return unlike(std::ptrdiff_t(i) + d.first, std::ptrdiff_t(j) + d.second); })) {
            if (point_answers) out.pieces.push_back(piece);
            return;
        }
        std::array<DocPoint, 8> edge;
        std::array<int, 8> category{};  // of each place: -1 none
        std::array<bool, 8> outer{}, computed{};
        bool differs = false;
        auto compute = [&](std::size_t k) {
            computed[k] = true;
            // Uncomputed (the budget spent): as the point, as before the map looked closer. Where the point
            // answers, a place that answers is of its category but where a border between regions is looked for.
            category[k] = category_at(edge[k].x, edge[k].y).value_or(own);
            if (point_answers && category[k] >= 0 && !(with_borders && region(category[k]))) category[k] = own;
            differs = differs || category[k] != own;
        };
        for (std::size_t k = 0; k < 8; ++k) {
            const auto [dx, dy] = kAround[k];
            edge[k] = {dx < 0 ? l : dx > 0 ? r : px, dy < 0 ? lo : dy > 0 ? up : py};
            category[k] = own;
            if ((dx != 0 && !cx) || (dy != 0 && !cy) || (edge[k].x == px && edge[k].y == py)) continue;
            const auto ii = std::ptrdiff_t(i) + dx, jj = std::ptrdiff_t(j) + dy;
            const std::pair<std::ptrdiff_t, std::ptrdiff_t> touching[3] = {{ii, jj}, {ii, std::ptrdiff_t(j)}, {std::ptrdiff_t(i), jj}};
            outer[k] = std::ranges::any_of(touching, [&](const auto& t) { return !inside(t.first, t.second); });
            if (std::ranges::any_of(touching, [&](const auto& t) { return unlike(t.first, t.second); })) compute(k);
        }
        auto found_unlike = [&](std::size_t k) { return computed[k] && category[k] != own; };
        for (bool more = differs; more;) {
            more = false;
            for (std::size_t k = 0; k < 8; ++k)
                if (outer[k] && !computed[k] && (found_unlike((k + 1) % 8) || found_unlike((k + 7) % 8))) {
                    compute(k);
                    more = true;
                }
        }
        if (!differs) {
            if (point_answers) out.pieces.push_back(piece);
            return;
        }
        const std::size_t first_part = out.pieces.size();
        piece.part = true;
        if (cx && cy) {
            // Round each quarter (the point, a side's place, the corner's, the next side's). Where all four
            // answer: between two places of different categories, where the first gives way; each category
            // of the quarter paints its places and the changes beside them. Else: each place that answers,
            // and between two places of which one answers, where the answers end, make one part, of the
            // point's category where it answers (as the whole cell would be), else of the category most of
            // its places have (where the answers end, that of the last place found to answer). Places in
            // turn round a convex outline make a convex part.
            for (const std::size_t k : {0u, 2u, 4u, 6u}) {
                const DocPoint place[4] = {point, edge[k], edge[k + 1], edge[(k + 2) % 8]};
                const int of[4] = {own, category[k], category[k + 1], category[(k + 2) % 8]};
                if (std::ranges::all_of(of, region)) {
                    std::array<std::optional<DocPoint>, 4> change;  // between place t and the next
                    for (std::size_t t = 0; t < 4; ++t)
                        if (of[t] != of[(t + 1) % 4]) change[t] = changed(place[t], place[(t + 1) % 4], of[t]);
                    for (int c = 0; c < static_cast<int>(kMaxCategories); ++c) {
                        piece.corners = 0;
                        for (std::size_t t = 0; t < 4; ++t) {
                            if (of[t] == c) piece.outline[piece.corners++] = place[t];
                            if (change[t] && (of[t] == c || of[(t + 1) % 4] == c)) piece.outline[piece.corners++] = *change[t];
                        }
                        if (piece.corners < 3) continue;
                        piece.category = c;
                        out.pieces.push_back(piece);
                    }
                    continue;
                }
                std::array<int, kMaxCategories> votes{};
                piece.corners = 0;
                for (std::size_t t = 0; t < 4; ++t) {
                    const std::size_t u = (t + 1) % 4;
                    if (of[t] >= 0) {
                        piece.outline[piece.corners++] = place[t];
                        ++votes[static_cast<std::size_t>(of[t])];
                    }
                    if ((of[t] >= 0) == (of[u] >= 0)) continue;
                    const auto [end, c] = of[t] >= 0 ? located(place[t], place[u], of[t]) : located(place[u], place[t], of[u]);
                    piece.outline[piece.corners++] = end;
                    ++votes[static_cast<std::size_t>(c)];
                }
                if (piece.corners < 3) continue;
                piece.category = point_answers ? own : static_cast<int>(std::ranges::max_element(votes) - votes.begin());
                out.pieces.push_back(piece);
            }
        } else {
            // Along one continuous side, toward each of its ends: from the point to where its text gives
            // way and from there to the edge, as tall as the cell.
            auto slab = [&](const DocPoint& from, const DocPoint& to, int c) {
                piece.category = c;
                piece.outline = {cx ? DocPoint{from.x, lo} : DocPoint{l, from.y}, cx ? DocPoint{to.x, lo} : DocPoint{r, from.y},
                                 cx ? DocPoint{to.x, up} : DocPoint{r, to.y}, cx ? DocPoint{from.x, up} : DocPoint{l, to.y}};
                piece.corners = 4;
                out.pieces.push_back(piece);
            };
            for (const std::size_t k : cx ? std::array<std::size_t, 2>{4, 0} : std::array<std::size_t, 2>{6, 2}) {
                const int c = category[k];
                if (c == own) {
                    if (point_answers) slab(point, edge[k], own);
                } else if (point_answers && c >= 0) {
                    const DocPoint at = changed(point, edge[k], own);
                    slab(point, at, own);
                    slab(at, edge[k], c);
                } else if (point_answers) {
                    slab(point, located(point, edge[k], own).first, own);
                } else {
                    const auto [end, found] = located(edge[k], point, c);
                    slab(end, edge[k], found);
                }
            }
        }
        std::stable_sort(out.pieces.begin() + static_cast<std::ptrdiff_t>(first_part), out.pieces.end(),
                         [](const MapPiece& m, const MapPiece& n) { return m.category < n.category; });
    };
    for (const auto& [i, j] : order) {
        if (out.too_many_texts) break;
        const std::size_t first = out.pieces.size();
        paint_cell(i, j, borders && budget_left);
        // A cell the budget ran out in is painted as it was before its borders were looked for.
        if (borders && !budget_left) {
            out.pieces.resize(first);
            paint_cell(i, j, false);
        }
    }
    std::ranges::stable_sort(out.pieces, [](const MapPiece& m, const MapPiece& n) { return std::pair{m.j, m.i} < std::pair{n.j, n.i}; });
    return out;
}

// The pieces as drawn, then the lines through the points of the categories on a line, each pair of
// neighbouring points (across a corner too) once, a dot where a point has no such neighbour (none at the
// user's pair, which its marker covers). Which categories show: a place found inside a cell may have one
// no piece is painted with, and a category on a line may hold at the user's pair alone.
std::array<bool, kMaxCategories> draw_map_cells(std::string& body, const MapSamples& map, std::span<const MapPiece> pieces,
                    const std::array<bool, kMaxCategories>& on_line, std::span<const std::size_t> places,
                    const SweepAxis& a, const SweepAxis& b, const AxisSpec& x, const AxisSpec& y) {
    // The parts of one category in one cell overlap where they meet: one path of them all paints each
    // place once (its outlines wound alike), where overlapping parts would show darker. Edges are rounded
    // to the tenth the document writes before a width is taken, so that neighbouring cells meet on one
    // line rather than leave a tenth between them.
    auto tenth = [](double v) { return std::round(v * 10) / 10; };
    std::array<bool, kMaxCategories> painted{};
    std::string parts;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const MapPiece& p = pieces[k];
        const double L = tenth(std::max(kPlotLeft, axis_map(x, p.left)));
        const double R = tenth(std::min(kPlotRight, axis_map(x, p.right)));
        const double T = tenth(std::max(kPlotTop, axis_map(y, p.upper)));
        const double B = tenth(std::min(kPlotBottom, axis_map(y, p.lower)));
        if (p.part) {
            // Wound alike whichever side the part lies toward.
            std::array<DocPoint, 6> at;
            const std::size_t n = p.corners;
            for (std::size_t v = 0; v < n; ++v)
                at[v] = {std::clamp(axis_map(x, p.outline[v].x), kPlotLeft, kPlotRight),
                         std::clamp(axis_map(y, p.outline[v].y), kPlotTop, kPlotBottom)};
            double area = 0;
            for (std::size_t v = 0; v < n; ++v) area += at[v].x * at[(v + 1) % n].y - at[(v + 1) % n].x * at[v].y;
            if (area < 0) std::reverse(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(n));
            if (area != 0) {
                painted[static_cast<std::size_t>(p.category)] = true;
                append_path_point(parts, 'M', at[0]);
                for (std::size_t v = 1; v < n; ++v) append_path_point(parts, 'L', at[v]);
                parts += 'Z';
            }
        } else if (R > L && B > T) {
            if (p.quarters) {
                const DocPoint centre{std::clamp(axis_map(x, map.xs[p.i]), L, R), std::clamp(axis_map(y, map.ys[p.j]), T, B)};
                draw_quarters(body, *p.quarters, places, L, T, R, B, centre, painted);
            } else {
                append_rect(body, kBarClasses[places[static_cast<std::size_t>(p.category)]], L, T, R - L, B - T);
                painted[static_cast<std::size_t>(p.category)] = true;
            }
        }
        const bool last = k + 1 == pieces.size() || !pieces[k + 1].part || pieces[k + 1].i != p.i ||
                          pieces[k + 1].j != p.j || pieces[k + 1].category != p.category;
        if (p.part && last && !parts.empty()) {
            append_path(body, kBarClasses[places[static_cast<std::size_t>(p.category)]], parts);
            parts.clear();
        }
    }
    const std::size_t nx = map.xs.size(), ny = map.ys.size();
    auto category = [&](std::ptrdiff_t i, std::ptrdiff_t j) -> int {
        if (i < 0 || j < 0 || i >= std::ptrdiff_t(nx) || j >= std::ptrdiff_t(ny)) return -1;
        const auto& t = map.text(std::size_t(i), std::size_t(j));
        if (!t) return -1;
        return static_cast<int>(std::ranges::find(map.categories, *t) - map.categories.begin());
    };
    const std::string dot_radius = shortest_number_text(kDotRadius);
    const std::optional<double> x_level = level_width(a), y_level = level_width(b);
    auto neighbouring_levels = [](std::span<const double> v, std::size_t k, std::size_t m, std::optional<double> level) {
        return !level || k == m || std::fabs(v[k] - v[m]) <= *level * (1 + 1e-9);
    };
    for (const GridCell& c : map.cells) {
        if (!on_line[c.category]) continue;
        const DocPoint at{axis_map(x, map.xs[c.i]), axis_map(y, map.ys[c.j])};
        bool joined = false;
        for (const auto& [di, dj] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}, {-1, 0}, {0, -1}, {-1, -1}, {1, -1}}) {
            const auto p = std::ptrdiff_t(c.i) + di, q = std::ptrdiff_t(c.j) + dj;
            if (category(p, q) != static_cast<int>(c.category)) continue;
            // Along a side of separate values a line joins neighbouring levels only: across a level between
            // two samples it would claim the category there.
            if (!neighbouring_levels(map.xs, c.i, std::size_t(p), x_level) || !neighbouring_levels(map.ys, c.j, std::size_t(q), y_level))
                continue;
            joined = true;
            if (dj < 0 || (dj == 0 && di < 0)) continue;  // drawn from the other end
            append_line(body, palette_class(kCurveClasses, places[c.category]), at,
                        {axis_map(x, map.xs[std::size_t(p)]), axis_map(y, map.ys[std::size_t(q)])});
        }
        if (!joined) {
            // A point alone at the user's own pair lies under the marker of that pair: nothing of it shows.
            if (at_axis_value(a, map.xs[c.i]) && at_axis_value(b, map.ys[c.j])) continue;
            append_circle(body, palette_class(kDotClasses, places[c.category]), at, dot_radius);
        }
        painted[c.category] = true;
    }
    return painted;
}

// The map drawn: its cells, with the borders between their texts located as far as the budget allows,
// its axes, ring, legend and caption.
FigurePart draw_map(SweepBudget& budget, const FigureContext& context, const SweepAxis& a, const SweepAxis& b,
                    MapSamples& map, const std::array<bool, kMaxCategories>& on_line,
                    const std::array<bool, kMaxCategories>& areas, const AxisSpec& x, const AxisSpec& y,
                    MapPaint& memo, std::pair<bool, bool> coloured, std::size_t x_level_count, std::size_t y_level_count) {
    PaintedMap painted = paint_map(budget, context, a, b, map, on_line, x, y, memo, true, areas);
    // A border that ran into a text the map has no colour for is left where the cells meet.
    if (painted.too_many_texts) painted = paint_map(budget, context, a, b, map, on_line, x, y, memo, false);
    const std::vector<double>& xs = map.xs;
    const std::vector<double>& ys = map.ys;
    const std::vector<std::string>& categories = map.categories;
    const std::vector<GridCell>& cells = map.cells;
    // Colours by the page's order of categories where there is one, else by this map's.
    std::vector<std::size_t> places;
    if (context.categories) {
        const std::vector<std::string_view> names(categories.begin(), categories.end());
        places = context.categories->places(names);
    } else {
        for (std::size_t c = 0; c < categories.size(); ++c) places.push_back(c);
    }
    std::string body;
    const std::array<bool, kMaxCategories> shown = draw_map_cells(body, map, painted.pieces, on_line, places, a, b, x, y);
    // The legend names the categories painted.
    std::vector<LegendEntry> entries;
    for (std::size_t c = 0; c < categories.size(); ++c)
        if (shown[c]) entries.push_back({categories[c], kBarClasses[places[c]]});
    LegendLayout legend = lay_out_legend(entries, context.title);
    std::vector<LegendEntry> inside;  // the entries the rows above cannot hold whole, drawn in the map
    if (legend.cut) {
        inside = std::move(entries);
        legend = LegendLayout{};
    }
    const std::string a_title = sweep_axis_title(a), b_title = sweep_axis_title(b);
    const std::string a_symbol = sweep_axis_symbol(a), b_symbol = sweep_axis_symbol(b);
    draw_axes(body, x, y, AxisTitle{a_title, a_symbol}, AxisTitle{b_title, b_symbol}, context.title,
              legend.headline_right);
    const DocPoint ring{axis_map(x, a.value), axis_map(y, b.value)};
    const bool ringed = std::isfinite(ring.x) && std::isfinite(ring.y);
    if (ringed) {
        append_circle(body, "vornp-k", ring, "8");
        append_circle(body, "vornp-m", ring, "4");
    }
    draw_legend_rows(body, legend);
    if (!inside.empty()) draw_legend_inside(body, inside, {}, ringed ? std::span(&ring, 1) : std::span<const DocPoint>());

    const std::string name = capitalize_first(output_display_name(context.outputs, a.text_output.value_or("")));
    const std::string a_name = sweep_axis_name(a), b_name = sweep_axis_name(b);
    FigurePart part;
    part.title = shortened_name(capitalize_first(quantity_name(name)), 50) + " over " + a_name + " and " + b_name;
    part.caption = name + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) + " x " +
                   std::to_string(ys.size()) + " combinations of " + a_name + " and " + b_name +
                   " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                   given_output_text(context.outputs, a.text_output).value_or("") + ".";
    // The levels of a side's range the map leaves out: not computed, for want of evaluations, or computed
    // and given up for want of colours.
    for (const auto& [name_of, values, levels, cut] : {std::tuple{&a_name, &xs, x_level_count, coloured.first},
                                                        std::tuple{&b_name, &ys, y_level_count, coloured.second}})
        if (values->size() < levels)
            part.caption += " " + *name_of + " is shown from " + shortest_number_text(values->front()) + " to " +
                            shortest_number_text(values->back()) + " only: the levels beyond " +
                            (cut ? "give more texts than a map has colours." : "would take too long to compute here.");
    part.caption += " Blank cells admit no answer.";
    part.body = std::move(body);
    if (SweepRecorder* recorder = SweepRecorder::current()) {
        std::vector<std::string> lines;
        for (std::size_t c = 0; c < categories.size(); ++c)
            if (on_line[c]) lines.push_back(categories[c]);
        std::vector<std::pair<std::string, std::string>> classes;
        for (std::size_t c = 0; c < categories.size(); ++c) classes.emplace_back(categories[c], kBarClasses[places[c]]);
        recorder->maps.push_back({a, b, x, y, xs, ys, map.texts, std::move(lines), part.title, std::move(classes)});
    }
    return part;
}


}  // namespace

std::vector<double> pick_evenly(std::span<const double> values, std::size_t k) {
    if (values.size() <= k) return {values.begin(), values.end()};
    if (k == 0) return {};
    if (k == 1) return {values.front()};
    std::vector<double> out;
    out.reserve(k);
    for (std::size_t i = 0; i < k; ++i) out.push_back(values[i * (values.size() - 1) / (k - 1)]);
    return out;
}

std::optional<std::string> given_output_text(std::span<const OutputItem> outputs, const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const OutputItem* o = find_output(outputs, *name);
    if (!o) return std::nullopt;
    return short_text_value(o->value);
}

std::optional<MapFinish> grid_sweep_map(SweepBudget& budget, const FigureContext& context, const SweepAxis& a,
                                       const SweepAxis& b) {
    std::optional<MapRange> x_range = narrowed_range(budget, a), y_range = narrowed_range(budget, b);
    // Every level of a side of separate values over its range, of which the map draws those it computes.
    const std::vector<double> x_levels = continuous(a) ? std::vector<double>{} : side_levels(a);
    const std::vector<double> y_levels = continuous(b) ? std::vector<double>{} : side_levels(b);
    MapSamples map;
    MapCheck check;
    bool x_narrowed = false, y_narrowed = false;  // by this map, for a side it could not follow
    std::pair<bool, bool> coloured{};             // the sides that left levels out for want of colours
    for (int round = 0;; ++round) {
        if (round == kMapRounds) return std::nullopt;
        const auto counts = map_counts(remaining_evaluations(budget), a, b, x_levels.size(), y_levels.size(),
                                       x_narrowed, y_narrowed);
        if (!counts) return std::nullopt;
        map = MapSamples{};
        map.xs = side_values(a, x_range, x_levels, counts->x);
        map.ys = side_values(b, y_range, y_levels, counts->y);
        if (!holds_a_map(map.xs) || !holds_a_map(map.ys)) return std::nullopt;
        if (!sample_map(budget, context, a, b, map)) return std::nullopt;
        const auto fitted = fit_colours(a, b, map);
        if (!fitted) return std::nullopt;
        coloured = *fitted;
        if (map.categories.size() < 2 || map.cells.size() < kMinCells) return std::nullopt;
        check = check_map(budget, context, a, b, map);
        if (!check.complete) return std::nullopt;
        for (const bool along_x : {true, false}) {
            if (check.x_unresolved || check.y_unresolved || !continuous(along_x ? a : b)) continue;
            if (!(along_x ? x_narrowed : y_narrowed) && !line_changes_back(a, b, map, along_x)) continue;
            const auto follows = follows_line(budget, context, a, b, map, along_x);
            if (!follows) return std::nullopt;
            (along_x ? check.x_unresolved : check.y_unresolved) = !*follows;
        }
        if (!check.x_unresolved && !check.y_unresolved) break;
        x_narrowed = x_narrowed || check.x_unresolved;
        y_narrowed = y_narrowed || check.y_unresolved;
        // What the map could not follow narrows around the user's value to about two of its cells.
        if (check.x_unresolved) x_range = narrower(a, map.xs);
        if (check.y_unresolved) y_range = narrower(b, map.ys);
        // A range that closes up, or one beyond the doubles, holds no map.
        auto holds = [](const std::optional<MapRange>& r) {
            return !r || (std::isfinite(r->lo) && std::isfinite(r->hi) && r->hi > r->lo);
        };
        if (!holds(x_range) || !holds(y_range)) return std::nullopt;
    }
    const AxisSpec x = side_axis(a, map.xs, kPlotLeft, kPlotRight);
    const AxisSpec y = side_axis(b, map.ys, kPlotBottom, kPlotTop);
    // A category that the places off the grid lines never had holds on a line through the grid's
    // points (E = V0), not over whole cells.
    std::array<bool, kMaxCategories> on_line{};
    for (std::size_t c = 0; c < map.categories.size(); ++c)
        on_line[c] = check.checked && !check.seen_off_grid[c] && holds_on_a_line(budget, context, a, b, map, c);
    // Where the answers end is located now; the borders between texts when the map is drawn.
    MapPaint memo;
    if (paint_map(budget, context, a, b, map, on_line, x, y, memo, false).too_many_texts) return std::nullopt;
    std::array<bool, kMaxCategories> areas{};
    for (std::size_t c = 0; c < map.categories.size(); ++c) areas[c] = check.checked && check.seen_off_grid[c];
    const std::size_t x_level_count = x_levels.size(), y_level_count = y_levels.size();
    return MapFinish([&context, a, b, map, on_line, areas, x, y, memo, coloured, x_level_count,
                      y_level_count](SweepBudget& later) mutable {
        return draw_map(later, context, a, b, map, on_line, areas, x, y, memo, coloured, x_level_count, y_level_count);
    });
}

std::optional<FigurePart> grid_sweep_figure(SweepBudget& budget, const FigureContext& context, const SweepAxis& a,
                                            const SweepAxis& b) {
    auto map = grid_sweep_map(budget, context, a, b);
    if (!map) return std::nullopt;
    return (*map)(budget);
}

}  // namespace vorn
