// The maps of a short text over two inputs held to their capability's own answers: every map of the
// worked examples and their variants (one input scaled by 10^-7, 10^-2, 10^2 and 10^7), by capability,
// has each cell painted a category answer with it somewhere inside, and each blank cell answer nowhere
// inside; and the maps of questions a user found painted where nothing answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <tuple>

#include "map_truth.h"
#include "request_figures.h"

namespace figures_map_cells_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// The places across a cell at which the capability is computed again, beside the cell's point.
constexpr std::initializer_list<double> kPlaces = {0.1, 0.5, 0.9};

// The figure that shows a map; nullptr for a map built after the fourth figure, which is not shown.
const Figure* figure_of(const DrawnRequest& drawn, const DrawnMap& map) {
    if (!drawn.figures) return nullptr;
    const auto figure = std::ranges::find(*drawn.figures, map.title, &Figure::title);
    return figure == drawn.figures->end() ? nullptr : &*figure;
}

// The maps a request shows, each held against the capability; how many there are.
std::size_t check_request_maps(const ModelRegistry& registry, const std::string& request, const DrawnRequest& drawn,
                               MapTruth& truth) {
    const auto parsed = parse_json(request);
    const std::string key = model_test::text_of(*parsed, "key");
    const std::vector<ComputeInput> given = request_inputs(parsed->find("inputs"));
    std::size_t shown = 0;
    for (const DrawnMap& map : drawn.maps) {
        const Figure* figure = figure_of(drawn, map);
        if (!figure) continue;
        ++shown;
        const std::size_t before = truth.faults.size();
        auto text = [&](double x, double y) { return text_output_at(registry, key, given, map.a, x, &map.b, y); };
        check_map_cells(figure->svg, map, text, kPlaces, truth);
        for (std::size_t f = before; f < truth.faults.size(); ++f) truth.faults[f] += " of " + request;
    }
    return shown;
}

// Every capability that draws maps over the worked examples and their variants, with the fewest maps
// its requests draw: a capability that stops drawing them fails its row, as does a map that paints a cell
// where nothing inside answers or leaves blank one that answers.
TEST(MapCells, PaintedCellsAnswerWithTheirCategoryAndBlankCellsNowhere) {
    const struct {
        const char* key;
        std::size_t fewest_maps;
        const char* why;
    } rows[] = {
        {"barrier_transmission", 10, "regimes over energy, height and width; no answer below zero or past the doubles"},
        {"step_potential", 2, "regimes over energy and height, with E = V0 in one of them"},
        {"nuclear_reaction_threshold", 2, "a verdict over four masses"},
        {"hydrogen_transition", 1, "the series over two levels of whole numbers"},
        {"hydrogen_transition_reduced_mass", 2, "the same with the nucleus's mass"},
        {"chsh_bell_test", 6, "a verdict over angles of many turns"},
        {"spacetime_interval", 1, "the kind of an interval over time and distance"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::vector<FigureCase> cases = figure_cases(registry, {1e-7, 1e-2, 1e2, 1e7});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        MapTruth truth;
        std::size_t maps = 0;
        const std::string key = std::string("\"key\":\"") + row.key + "\"";
        for (const FigureCase& c : cases)
            if (c.request.find(key) != std::string::npos)
                maps += check_request_maps(registry, c.request, drawn_request(registry, c.request), truth);
        std::cout << row.key << ": " << maps << " maps, " << truth.cells << " cells, " << truth.painted
                  << " painted, " << truth.cut << " painted where their point has no answer\n";
        for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
        EXPECT_GE(maps, row.fewest_maps) << row.key;
        EXPECT_GT(truth.painted, 0u) << row.key;
    }
}

// The width of the one value a cell stands for along a side of separate values; none along a continuous
// side.
std::optional<double> level_of(const SweepAxis& axis) {
    if (axis.step) return *axis.step;
    if (axis.integer || axis.text) return 1.0;
    return std::nullopt;
}

// The faults of one map of two sides of separate values: a painted piece or a line that reaches past
// half a level of the levels it was computed at (onto a level between two samples, or a second one), and
// a computed pair painted other than the capability answers there.
std::vector<std::string> level_faults(const std::string& svg, const DrawnMap& map, const MapFunction& text) {
    std::vector<std::string> faults;
    const double ua = *level_of(map.a), ub = *level_of(map.b);
    constexpr double kRounding = 0.15;  // document units: coordinates are written to a tenth
    // The computed level whose cell holds document coordinate X (from `from` to `to`) on one side, if any.
    auto level_at = [&](const std::vector<double>& values, const AxisSpec& axis, double u, double from, double to) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const double a = axis_map(axis, values[k] - u / 2), b = axis_map(axis, values[k] + u / 2);
            if (std::min(from, to) >= std::min(a, b) - kRounding && std::max(from, to) <= std::max(a, b) + kRounding)
                return std::optional<std::size_t>(k);
        }
        return std::optional<std::size_t>();
    };
    auto where = [&](double X, double Y) {
        char at[160];
        std::snprintf(at, sizeof at, "%s = %.6g, %s = %.6g", map.a.input_name.c_str(), data_at(map.x, X),
                      map.b.input_name.c_str(), data_at(map.y, Y));
        return std::string(at);
    };
    for (const CategoryPiece& piece : category_pieces(svg))
        for (const auto& polygon : piece.polygons) {
            double l = INFINITY, r = -INFINITY, t = INFINITY, b = -INFINITY;
            for (const auto& [X, Y] : polygon) {
                l = std::min(l, X), r = std::max(r, X), t = std::min(t, Y), b = std::max(b, Y);
            }
            if (!level_at(map.xs, map.x, ua, l, r) || !level_at(map.ys, map.y, ub, t, b))
                faults.push_back("a piece of " + piece.cls + " from " + where(l, b) + " to " + where(r, t) +
                                 " covers more than a level it was computed at");
        }
    for (const Element& line : elements_of(svg, "line")) {
        if (!line.attr("class").starts_with("vornp-c")) continue;
        const auto i0 = level_at(map.xs, map.x, ua, line.num("x1"), line.num("x1"));
        const auto i1 = level_at(map.xs, map.x, ua, line.num("x2"), line.num("x2"));
        const auto j0 = level_at(map.ys, map.y, ub, line.num("y1"), line.num("y1"));
        const auto j1 = level_at(map.ys, map.y, ub, line.num("y2"), line.num("y2"));
        if (!i0 || !i1 || !j0 || !j1 || std::fabs(map.xs[*i0] - map.xs[*i1]) > ua || std::fabs(map.ys[*j0] - map.ys[*j1]) > ub)
            faults.push_back("a line from " + where(line.num("x1"), line.num("y1")) + " to " +
                             where(line.num("x2"), line.num("y2")) + " crosses a level it was not computed at");
    }
    const std::vector<CategoryPiece> pieces = category_pieces(svg);
    const auto lines = elements_of(svg, "line");
    for (const double x : map.xs)
        for (const double y : map.ys) {
            const DocPoint at{axis_map(map.x, x), axis_map(map.y, y)};
            const auto cls = category_class_at(pieces, at);
            std::optional<std::string> painted;
            for (const auto& [t, c] : map.classes)
                if (cls == c) painted = t;
            const bool on_a_line = std::ranges::any_of(lines, [&](const Element& e) {
                return e.attr("class").starts_with("vornp-c") &&
                       ((std::fabs(e.num("x1") - at.x) < 0.1 && std::fabs(e.num("y1") - at.y) < 0.1) ||
                        (std::fabs(e.num("x2") - at.x) < 0.1 && std::fabs(e.num("y2") - at.y) < 0.1));
            });
            const auto truth = text(x, y);
            if (painted != truth && !(on_a_line && truth && std::ranges::find(map.lines, *truth) != map.lines.end()))
                faults.push_back("the level " + where(at.x, at.y) + " is painted " + painted.value_or("blank") +
                                 " and answers " + truth.value_or("nothing"));
        }
    for (std::string& f : faults) f += "\n  in \"" + map.title + "\"";
    return faults;
}

// The worked examples, their variants and a scan of levels reaching 40 of the capabilities whose maps
// lie over two inputs of whole numbers, and the request of a hydrogen line whose series were mapped at
// every second lower level.
std::vector<std::string> whole_number_requests(const ModelRegistry& registry) {
    std::vector<std::string> requests;
    for (const FigureCase& c : figure_cases(registry, {1e-7, 1e-2, 1e2, 1e7})) requests.push_back(c.request);
    char request[240];
    for (const char* key : {"hydrogen_transition", "hydrogen_transition_reduced_mass"})
        for (const int z : {1, 3, 30, 40})
            for (const int upper : {3, 11, 25, 40, 41})
                for (const int lower : {1, 2, 10, upper - 1}) {
                    if (lower >= upper) continue;
                    std::snprintf(request, sizeof request, R"({"key":"%s","inputs":{"Z":%d,"n_upper":%d,"n_lower":%d%s},"target":null})",
                                  key, z, upper, lower, std::string_view(key).ends_with("mass") ? R"(,"M_u":2.01355)" : "");
                    requests.emplace_back(request);
                }
    requests.emplace_back(R"({"key":"hydrogen_transition","inputs":{"Z":2,"n_upper":10,"n_lower":8},"target":null})");
    return requests;
}

// A map of two inputs of whole numbers shown for a request: the request's capability and inputs, the map as
// drawn and the figure that shows it.
struct WholeNumberMap {
    const std::string& request;
    const std::string& key;
    const std::vector<ComputeInput>& given;
    const DrawnMap& map;
    const Figure& figure;
};
// Every map over two inputs of whole numbers (or steps) that the figures of whole_number_requests show,
// their figures drawn once in the program (drawn_request).
void for_each_whole_number_map(const ModelRegistry& registry, const std::function<void(const WholeNumberMap&)>& visit) {
    struct Drawn {
        std::string request, key;
        std::vector<ComputeInput> given;
    };
    static const std::vector<Drawn> requests = [&] {
        std::vector<Drawn> out;
        for (std::string& r : whole_number_requests(registry)) {
            const auto parsed = parse_json(r);
            out.push_back({r, model_test::text_of(*parsed, "key"), request_inputs(parsed->find("inputs"))});
        }
        return out;
    }();
    for (const Drawn& d : requests) {
        const DrawnRequest& drawn = drawn_request(registry, d.request);
        for (const DrawnMap& map : drawn.maps) {
            const Figure* figure = figure_of(drawn, map);
            if (figure && level_of(map.a) && level_of(map.b)) visit({d.request, d.key, d.given, map, *figure});
        }
    }
}

// What the capability answers at a pair of levels of a map of for_each_whole_number_map, computed once
// in the program: the tests of those maps ask at the same levels.
const std::optional<std::string>& level_answer(const ModelRegistry& registry, const WholeNumberMap& m, double x, double y) {
    static std::map<std::tuple<const DrawnMap*, double, double>, std::optional<std::string>> known;
    auto [at, fresh] = known.try_emplace({&m.map, x, y});
    if (fresh) at->second = text_output_at(registry, m.key, m.given, m.map.a, x, &m.map.b, y);
    return at->second;
}

// Every map over two inputs of whole numbers, of the worked examples, their variants and a scan of levels
// reaching 40: a cell covers the one level it was computed at, one unit wide, and no piece or line of a
// category reaches a level between two samples; each computed pair shows what the capability answers
// there. The series of a hydrogen line sampled at the lower levels 1, 4, 7 and 10 painted "Lyman" over
// level 2 (Balmer) and "Brackett" over 3 and 5.
TEST(MapCells, AWholeNumberCellCoversOnlyTheLevelItWasComputedAt) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t maps = 0, cells = 0;
    double highest = 0;
    for_each_whole_number_map(registry, [&](const WholeNumberMap& m) {
        const DrawnMap& map = m.map;
        ++maps;
        cells += map.xs.size() * map.ys.size();
        highest = std::max({highest, map.xs.back(), map.ys.back()});
        auto text = [&](double x, double y) { return level_answer(registry, m, x, y); };
        for (const std::string& fault : level_faults(m.figure.svg, map, text)) ADD_FAILURE() << fault << "\n  of " << m.request;
    });
    std::cout << maps << " maps over two inputs of whole numbers, " << cells << " levels, the highest " << highest << "\n";
    EXPECT_GT(maps, 20u) << "the maps are held to their levels";
    EXPECT_GE(highest, 40) << "the levels reach 40";
}


// Every map over two inputs of whole numbers, of the same requests: every pair of levels inside the plot
// is painted the text the capability answers there, or left blank where it answers nothing, so that
// "Blank cells admit no answer" holds for every blank cell shown (a level between two computed ones, or
// beyond them inside the plot, would be blank without being computed); the legend names each text painted
// (whole, or cut so that it names that one alone) and no other; and a side that shows fewer levels than
// its range holds says so. The series of a hydrogen line with Z = 2, n_upper = 10 and n_lower = 8 were
// mapped at the lower levels 2, 4, 6 and 8, leaving level 3 blank where it answers Paschen.
TEST(MapCells, EveryBlankLevelShownAdmitsNoAnswerAndTheLegendNamesWhatIsPainted) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t maps = 0, blank = 0, painted = 0, cut = 0;
    for_each_whole_number_map(registry, [&](const WholeNumberMap& m) {
        const DrawnMap& map = m.map;
        SCOPED_TRACE(m.request);
        ++maps;
        const std::vector<CategoryPiece> pieces = category_pieces(m.figure.svg);
        std::set<std::string> shown;  // the classes painted
        for (const CategoryPiece& piece : pieces) shown.insert(piece.cls);
        const double ua = *level_of(map.a), ub = *level_of(map.b);
        // The levels inside the plot along each side, from the user's value by whole steps.
        auto levels = [](const SweepAxis& side, const AxisSpec& axis, double u) {
            std::vector<double> out;
            const double lo = std::min(axis.lo, axis.hi), hi = std::max(axis.lo, axis.hi);
            for (double k = std::ceil((lo - side.value) / u); side.value + k * u <= hi; ++k) out.push_back(side.value + k * u);
            return out;
        };
        for (const double x : levels(map.a, map.x, ua))
            for (const double y : levels(map.b, map.y, ub)) {
                const DocPoint at{axis_map(map.x, x), axis_map(map.y, y)};
                std::optional<std::string> text_painted;
                if (const auto cls = category_class_at(pieces, at))
                    for (const auto& [t, c] : map.classes)
                        if (c == *cls) text_painted = t;
                const auto& truth = level_answer(registry, m, x, y);
                if (!text_painted) {
                    ++blank;
                    EXPECT_FALSE(truth) << "the blank level pair " << map.a.input_name << " = " << x << ", "
                                        << map.b.input_name << " = " << y << " answers " << *truth << " in \""
                                        << map.title << "\"";
                } else {
                    ++painted;
                    EXPECT_EQ(text_painted, truth) << map.a.input_name << " = " << x << ", " << map.b.input_name
                                                   << " = " << y << " in \"" << map.title << "\"";
                }
            }
        EXPECT_NE(m.figure.caption.find("Blank cells admit no answer."), std::string::npos) << m.figure.caption;
        // The legend: one entry for each class painted, naming its text and that text alone.
        const std::map<std::string, std::string> legend = legend_categories(m.figure.svg);
        for (const std::string& cls : shown) {
            const auto entry = legend.find(cls);
            if (entry == legend.end()) {
                ADD_FAILURE() << "the legend names no text painted in " << cls << " of \"" << map.title << "\"";
                continue;
            }
            std::size_t named = 0;
            std::string text;
            for (const auto& [t, c] : map.classes)
                if (reads_start_of(entry->second, t)) {
                    ++named;
                    if (c == cls) text = t;
                }
            EXPECT_EQ(named, 1u) << "\"" << entry->second << "\" names one text";
            EXPECT_FALSE(text.empty()) << "\"" << entry->second << "\" names the text painted in " << cls;
        }
        for (const auto& [cls, label] : legend) EXPECT_TRUE(shown.contains(cls)) << "\"" << label << "\" is painted";
        // A side that shows fewer levels than its range holds says so.
        for (const auto& [side, values, u] : {std::tuple{&map.a, &map.xs, ua}, std::tuple{&map.b, &map.ys, ub}}) {
            const auto [lo, hi] = sweep_range(*side);
            const double range_levels = std::floor((hi - side->value) / u) - std::ceil((lo - side->value) / u) + 1;
            if (static_cast<double>(values->size()) >= range_levels) continue;
            ++cut;
            const std::string said = sweep_axis_name(*side) + " is shown from " + shortest_number_text(values->front()) +
                                     " to " + shortest_number_text(values->back()) + " only";
            EXPECT_NE(m.figure.caption.find(said), std::string::npos) << said << "\n  " << m.figure.caption;
        }
    });
    std::cout << maps << " maps over two inputs of whole numbers, " << painted << " level pairs painted and " << blank
              << " blank held to the capability, " << cut << " sides cut short\n";
    EXPECT_GT(maps, 20u);
    EXPECT_GT(blank, 100u) << "blank cells are held to the capability";
    EXPECT_GT(cut, 0u) << "sides cut short are looked at";
}

// The maps a user found wrong: a column where every energy is below zero was painted "tunnelling", a
// cell half below zero was painted "partial transmission" over its answered half. Each is held against
// the capability, and the places named are painted as the capability answers there, or blank.
TEST(MapCells, ReportedMapsPaintOnlyWhereTheCapabilityAnswers) {
    const struct {
        const char* request;
        double e, v0;          // a place of the map, in eV
        const char* painted;   // its category there ("" blank)
        const char* why;
    } rows[] = {
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"5e-10 nm","m":"9.109e-31 kg"},"target":null})",
         -0.5, 10, "", "no energy below zero answers"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"5e-10 nm","m":"9.109e-31 kg"},"target":null})",
         0.5, 10, "tunnelling (E < V0)", "its answered part"},
        {R"({"key":"step_potential","inputs":{"E":"4.27708 eV","V0":"6.38222 eV"},"target":null})",
         -0.5, 1.6, "", "the half of the cell below zero"},
        {R"({"key":"step_potential","inputs":{"E":"4.27708 eV","V0":"6.38222 eV"},"target":null})",
         0.6, 1.6, "total reflection (E <= V0)", "the answered half of the same cell"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const DrawnRequest& drawn = drawn_request(registry, row.request);
        ASSERT_TRUE(drawn.figures) << row.request;
        MapTruth truth;
        ASSERT_EQ(check_request_maps(registry, row.request, drawn, truth), 1u) << row.request;
        for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
        const DrawnMap& map = drawn.maps.front();
        const Figure* figure = figure_of(drawn, map);
        ASSERT_TRUE(figure);
        const auto cls = category_class_at(figure->svg, {axis_map(map.x, row.e), axis_map(map.y, row.v0)});
        std::string painted;
        for (const auto& [text, c] : map.classes)
            if (cls == c) painted = text;
        EXPECT_EQ(painted, row.painted) << "at E = " << row.e << " eV, V0 = " << row.v0 << " eV";
    }
}

// The legends of maps of hydrogen lines over levels from 1 to 500: past the sixth level a series is named
// by the level it ends at, and four such names lack room in the row. Every entry reads the text its colour
// paints whole, or its start cut at its end, never cut in its middle. The lower levels reach from 1 to
// 499, round ones and some from the seed, each with upper levels just above it and at 500.
TEST(MapCells, ALegendEntryKeepsItsLeadingWordsOverOneTo500Levels) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::uint64_t seed = property_seed(61);
    std::vector<int> lowers{1, 2, 5, 6, 7, 9, 12, 30, 99, 250, 497, 499};
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> level(1, 498);
    for (int i = 0; i < 4; ++i) lowers.push_back(level(rng));
    std::size_t maps = 0, entries = 0, whole = 0;
    double highest = 0;
    char request[200];
    for (const int lower : lowers)
        for (const int upper : std::set<int>{lower + 1, std::min(lower + 4, 500), 500}) {
            if (upper <= lower) continue;
            std::snprintf(request, sizeof request,
                          R"({"key":"hydrogen_transition","inputs":{"Z":1,"n_upper":%d,"n_lower":%d},"target":null})", upper, lower);
            SCOPED_TRACE(std::string(request) + " (seed " + std::to_string(seed) + ")");
            const DrawnRequest& drawn = drawn_request(registry, request);
            for (const DrawnMap& map : drawn.maps) {
                const Figure* figure = figure_of(drawn, map);
                if (!figure) continue;
                ++maps;
                highest = std::max({highest, map.xs.back(), map.ys.back()});
                for (const PlacedText& t : placed_texts(figure->svg)) {
                    if (t.cls != "vornp-lt") continue;
                    const std::size_t cut = t.text.find("...");
                    EXPECT_TRUE(cut == std::string::npos || cut + 3 == t.text.size()) << "\"" << t.text << "\" in " << map.title;
                }
                for (const LegendReading& r : legend_readings(figure->svg)) {
                    const auto painted = std::ranges::find(map.classes, r.cls, &std::pair<std::string, std::string>::second);
                    ASSERT_NE(painted, map.classes.end()) << r.cls;
                    ++entries;
                    whole += r.reading == painted->first;
                    EXPECT_TRUE(reads_start_of(r.reading, painted->first))
                        << "\"" << r.reading << "\" for \"" << painted->first << "\" in " << map.title;
                }
            }
        }
    std::cout << maps << " maps of hydrogen lines up to level " << highest << ", " << entries << " legend entries, "
              << whole << " whole\n";
    EXPECT_GT(maps, 20u);
    EXPECT_GE(highest, 490) << "the levels reach 500";
    EXPECT_EQ(whole, entries) << "the names of series are short enough to keep whole";
}

}  // namespace

}  // namespace figures_map_cells_test
