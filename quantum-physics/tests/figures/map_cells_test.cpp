// The maps of a short text over two inputs held to their capability's own answers: every map of the
// worked examples and their variants (one input scaled by 10^-7, 10^-2, 10^2 and 10^7), by capability,
// has each cell painted a category answer with it somewhere inside, and each blank cell answer nowhere
// inside; and the maps of questions a user found painted where nothing answers.
#include <gtest/gtest.h>

#include <map>

#include "map_truth.h"
#include "request_figures.h"

namespace figures_map_cells_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// The places across a cell at which the capability is computed again, beside the cell's point.
constexpr std::initializer_list<double> kPlaces = {0.1, 0.5, 0.9};

// The figures of a request and the maps built for them.
struct RequestMaps {
    std::optional<std::vector<Figure>> figures;
    std::vector<DrawnMap> maps;
};
RequestMaps request_maps(const ModelRegistry& registry, const std::string& request) {
    SweepRecorder recorder;
    RequestMaps out;
    out.figures = figures_if_solved(registry, request.c_str());
    out.maps = std::move(recorder.maps);
    return out;
}

// The figure that shows a map; nullptr for a map built after the fourth figure, which is not shown.
const Figure* figure_of(const RequestMaps& drawn, const DrawnMap& map) {
    if (!drawn.figures) return nullptr;
    const auto figure = std::ranges::find(*drawn.figures, map.title, &Figure::title);
    return figure == drawn.figures->end() ? nullptr : &*figure;
}

// The maps a request shows, each held against the capability; how many there are.
std::size_t check_request_maps(const ModelRegistry& registry, const std::string& request, const RequestMaps& drawn,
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
                maps += check_request_maps(registry, c.request, request_maps(registry, c.request), truth);
        std::cout << row.key << ": " << maps << " maps, " << truth.cells << " cells, " << truth.painted
                  << " painted, " << truth.cut << " painted where their point has no answer\n";
        for (const std::string& fault : truth.faults) ADD_FAILURE() << fault;
        EXPECT_GE(maps, row.fewest_maps) << row.key;
        EXPECT_GT(truth.painted, 0u) << row.key;
    }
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
        const RequestMaps drawn = request_maps(registry, row.request);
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

}  // namespace

}  // namespace figures_map_cells_test
