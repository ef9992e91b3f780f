// The figures of worked examples whose inputs or outputs call for a particular figure: a choice of
// particle, a regime over two energies, the list of bound-state energies, gate texts that grow by whole
// gates, levels that are whole numbers, and a category that holds at one value alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "figure_test_support.h"
#include "request_figures.h"

namespace figures_stage_figures_test {

using namespace vorn;
using namespace vorn::test;

namespace {

const Figure* titled(const std::vector<Figure>& figures, std::string_view part) {
    for (const Figure& f : figures)
        if (f.title.find(part) != std::string::npos) return &f;
    return nullptr;
}

std::string titles(const std::vector<Figure>& figures) {
    std::string out;
    for (const Figure& f : figures) out += "\n  " + f.title;
    return out;
}

class StageFigures : public ::testing::Test {
protected:
    std::vector<Figure> figures(const char* request) {
        auto drawn = figures_of_request(quantum_physics::model_registry(), request);
        if (!drawn) return {};
        EXPECT_LE(drawn->size(), 4u);
        for (const Figure& f : *drawn) documents_.add(f.svg);
        return std::move(*drawn);
    }
    DocumentBatch documents_;
};

TEST_F(StageFigures, LarmorPrecessionForEachParticle) {
    // At t = 0 every particle gives P(+x) = 1: the bars would all be equal, so no choice figure is drawn.
    const auto at_start =
        figures(R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 s"},"target":null})");
    EXPECT_EQ(titled(at_start, " for each choice of "), nullptr) << titles(at_start);

    const auto list = figures(R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"1 us"},"target":null})");
    const Figure* choice = titled(list, " for each choice of the spin-1/2 particle");
    ASSERT_NE(choice, nullptr) << titles(list);
    EXPECT_EQ(x_tick_labels(choice->svg), (std::vector<std::string>{"electron", "proton"}));
    const auto bars = elements_of(choice->svg, "rect", "vornp-b");
    const auto others = elements_of(choice->svg, "rect", "vornp-b4");
    ASSERT_EQ(bars.size(), 1u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_GT(bars[0].num("x"), others[0].num("x")) << "the second bar, proton, is the user's";

    // The bar values, written with 4 significant digits, against P(+x) of the oracle table.
    std::map<std::string, double> oracle;
    for (const auto& row : model_test::read_tsv("qubit_answers.tsv")) {
        const auto request = parse_json(row.at(1));
        if (!request || model_test::text_of(*request, "key") != "larmor_precession") continue;
        const Json& in = *request->find("inputs");
        if (model_test::text_of(in, "B") != "1 T" || model_test::text_of(in, "t") != "1 us") continue;
        const auto values = parse_json(row.at(4));
        for (const Json& pair : values->items())
            if (pair.items().at(0).text() == "P_plus_x")
                oracle[model_test::text_of(in, "particle")] = *pair.items().at(1).number_as_double();
    }
    const auto written = texts_of(choice->svg, "vornp-bt");
    ASSERT_EQ(written.size(), 2u);
    ASSERT_EQ(oracle.size(), 2u);
    EXPECT_NEAR(std::stod(written[0]), oracle.at("electron"), 5e-4 * oracle.at("electron"));
    EXPECT_NEAR(std::stod(written[1]), oracle.at("proton"), 5e-4 * oracle.at("proton"));
}

TEST_F(StageFigures, StepPotentialRegimeOverBothEnergies) {
    const auto list = figures(R"({"key":"step_potential","inputs":{"E":"4 eV","V0":"3 eV"},"target":null})");
    const Figure* grid = titled(list, " over ");
    ASSERT_NE(grid, nullptr) << titles(list);
    // The legend writes its labels whole, on two rows where one lacks room.
    const auto legend = texts_of(grid->svg, "vornp-lt");
    for (const char* text : {"partial transmission (E > V0)", "total reflection (E <= V0)"})
        EXPECT_NE(std::ranges::find(legend, xml_escape(text)), legend.end()) << text;
    EXPECT_NE(grid->caption.find("which give partial transmission (E > V0)."), std::string::npos) << grid->caption;
}

TEST_F(StageFigures, FiniteSquareWellEnergies) {
    const auto list = figures(
        R"({"key":"finite_square_well","inputs":{"V0":"10 eV","a":"0.5 nm","m":"9.1093837139e-31 kg"},"target":null})");
    const Figure* chart = nullptr;
    for (const Figure& f : list)
        if (f.caption.starts_with("Every entry of energies_eV")) chart = &f;
    ASSERT_NE(chart, nullptr) << titles(list);
    EXPECT_EQ(x_tick_labels(chart->svg), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(elements_of(chart->svg, "rect", "vornp-b").size(), 3u);
}

TEST_F(StageFigures, SingleQubitCircuitForGrowingPrefixes) {
    const auto list =
        figures(R"({"key":"single_qubit_circuit","inputs":{"start":"0","gates":"H T H"},"target":null})");
    const Figure* prefixes = titled(list, " for growing prefixes of gates");
    ASSERT_NE(prefixes, nullptr) << titles(list);
    EXPECT_NE(prefixes->caption.find("words of gates; the last point is your full input (p0 = "), std::string::npos)
        << prefixes->caption;
    EXPECT_EQ(x_tick_labels(prefixes->svg), (std::vector<std::string>{"1", "2", "3"})) << "whole gates, not characters";
}

// Prefixes of a gate text are whole gates: four points over 1 to 4, a tick at each.
TEST_F(StageFigures, GateRotationAxisForWholeGates) {
    const auto list = figures(R"({"key":"gate_rotation_axis","inputs":{"gates":"H S T X"},"target":null})");
    const Figure* prefixes = titled(list, " for growing prefixes of gates");
    ASSERT_NE(prefixes, nullptr) << titles(list);
    EXPECT_EQ(x_tick_labels(prefixes->svg), (std::vector<std::string>{"1", "2", "3", "4"}));
    const auto curve = elements_of(prefixes->svg, "path", "vornp-c");
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(path_vertices(curve[0].attr("d")).size(), 4u);
}

// The shading of each category, by its legend label: the rectangles over the plot's height in the
// swatch's class.
std::map<std::string, std::vector<Element>> category_bands(const std::string& svg) {
    std::map<std::string, std::vector<Element>> out;
    const std::vector<Element> elements = parse_elements(svg);
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        const Element& swatch = elements[i];
        if (swatch.name != "rect" || !swatch.attr("class").starts_with("vornp-s") || elements[i + 1].name != "text") continue;
        if (swatch.attr("height") == "234") continue;
        for (const Element& e : elements_of(svg, "rect", swatch.attr("class")))
            if (e.attr("height") == "234") out[unescaped(elements[i + 1].text)].push_back(e);
    }
    return out;
}

// The hydrogen transition over its lower level: whole numbers only, a tick at each, and each series
// (true at one level alone) a line at it, not a band reaching halfway to the next.
TEST_F(StageFigures, HydrogenTransitionOverWholeLevels) {
    const auto list = figures(R"({"key":"hydrogen_transition","inputs":{"Z":1,"n_upper":3,"n_lower":2},"target":null})");
    const Figure* sweep = titled(list, " as lower level varies");
    ASSERT_NE(sweep, nullptr) << titles(list);
    EXPECT_EQ(x_tick_labels(sweep->svg), (std::vector<std::string>{"1", "2"}));
    std::vector<double> dots;
    for (const auto& d : elements_of(sweep->svg, "circle")) dots.push_back(d.num("cx"));
    const auto bands = category_bands(sweep->svg);
    ASSERT_EQ(bands.size(), 2u);
    for (const char* series : {"Lyman", "Balmer"}) {
        ASSERT_EQ(bands.at(series).size(), 1u) << series;
        const Element& line = bands.at(series)[0];
        EXPECT_EQ(line.attr("width"), "2.0") << series;
        const double centre = line.num("x") + 1;
        EXPECT_TRUE(std::ranges::any_of(dots, [&](double x) { return std::fabs(x - centre) < 0.11; }))
            << series << " stands at a level";
    }
}

// A barrier so thin that only one height of the sweep gives E = V0: that category is a line there.
TEST_F(StageFigures, BarrierCategoryOfOneHeightIsALine) {
    const auto list = figures(
        R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"0.1 fm","m":"9.109e-31 kg"},"target":null})");
    std::size_t lines = 0;
    for (const Figure& f : list) {
        const auto bands = category_bands(f.svg);
        const auto at = bands.find("E = V0");
        if (at == bands.end()) continue;
        for (const Element& e : at->second) {
            EXPECT_EQ(e.attr("width"), "2.0") << f.title;
            ++lines;
        }
    }
    EXPECT_GE(lines, 1u) << titles(list);
}

}  // namespace

}  // namespace figures_stage_figures_test
