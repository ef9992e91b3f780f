// What the figures draw of the values themselves: a curve within a few parts in 10^11 of a whole number is
// drawn from the output that holds its difference (R beside T, gamma_minus_1 beside gamma), which
// committed mpmath tables give; a category that holds on a line of a map is drawn as a line; a quantity
// typed with a unit is swept continuously, a qubit index not at all; and pure numbers stand side by side
// only where each bar can be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/units.h"
#include "figure_test_support.h"
#include "lib.h"
#include "request_figures.h"

namespace figures_drawn_values_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// A difference along one input from tools/gen_figure_differences_table.py: (value, difference) ascending,
// by question and input.
using Curve = std::vector<std::pair<double, double>>;
std::map<std::pair<std::string, std::string>, Curve> difference_curves() {
    std::map<std::pair<std::string, std::string>, Curve> curves;
    for (const auto& row : model_test::read_tsv("figure_differences.tsv"))
        curves[{row.at(0), row.at(1)}].emplace_back(std::stod(row.at(2)), std::stod(row.at(3)));
    return curves;
}

// The difference at x, interpolated in the logarithms between the table's neighbours.
double difference_at(const Curve& curve, double x) {
    const auto hi = std::ranges::lower_bound(curve, x, {}, &std::pair<double, double>::first);
    if (hi == curve.end()) return NAN;
    if (hi->first == x) return hi->second;
    if (hi == curve.begin()) return NAN;
    const auto lo = std::prev(hi);
    const double t = (std::log(x) - std::log(lo->first)) / (std::log(hi->first) - std::log(lo->first));
    return std::exp(std::log(lo->second) + t * (std::log(hi->second) - std::log(lo->second)));
}

// The figures of a request with its sweeps recorded.
struct Drawn {
    std::vector<Figure> figures;
    std::vector<DrawnSweep> sweeps;
    std::vector<DrawnMap> maps;
};
Drawn drawn(const char* request) {
    SweepRecorder recorder;
    auto figures = figures_of_request(quantum_physics::model_registry(), request);
    return {figures.value_or(std::vector<Figure>{}), std::move(recorder.drawn), std::move(recorder.maps)};
}

// Every point of the curves over these inputs lies on the difference: within a thousandth of it, and the
// rounding of a double near 1. The 12 digits of the value itself would be off by up to a quarter of it.
TEST(DrawnValues, DifferencesFromTheOutputThatHoldsThem) {
    const struct {
        const char* request;
        const char* question;
        std::vector<const char*> inputs;
        double whole, sign;  // the value drawn is whole - sign * difference
        const char* why;
    } cases[] = {
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"5e-07 nm","m":"9.109e-31 kg"},"target":null})",
         "barrier_thin", {"E", "V0"}, 1, 1, "T = 1 - R with R = 6.56e-12"},
        {R"({"key":"lorentz_factor","inputs":{"v":"1e-5 c"},"target":null})", "lorentz_slow", {"v"}, 1, -1,
         "gamma = 1 + 5e-11"},
    };
    constexpr double kRelative = 1e-3, kDoubleNearOne = 4.5e-16;
    const auto curves = difference_curves();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " in " + c.request);
        const Drawn d = drawn(c.request);
        for (const char* input : c.inputs) {
            const auto sweep = std::ranges::find_if(d.sweeps, [&](const DrawnSweep& s) { return s.axis.input_name == input; });
            ASSERT_NE(sweep, d.sweeps.end()) << "a sweep over " << input;
            EXPECT_FALSE(sweep->discrete) << input << " is typed with a unit";
            const Curve& curve = curves.at({c.question, input});
            std::size_t checked = 0;
            for (const SeriesPoint& p : sweep->curves.at(0).points) {
                if (!p.present) continue;
                const double expected = difference_at(curve, p.x);
                ASSERT_TRUE(std::isfinite(expected)) << input << " = " << p.x << " lies in the table";
                const double got = (c.whole - p.y) / c.sign;
                EXPECT_NEAR(got, expected, kRelative * expected + kDoubleNearOne) << input << " = " << p.x;
                ++checked;
            }
            EXPECT_GE(checked, 9u) << input;
        }
    }
}

// The legend text's class of a figure: the swatch just before the text.
std::string swatch_class(const std::string& svg, const std::string& text) {
    const std::vector<Element> elements = parse_elements(svg);
    for (std::size_t i = 1; i < elements.size(); ++i)
        if (elements[i].name == "text" && unescaped(elements[i].text) == text && elements[i - 1].name == "rect")
            return elements[i - 1].attr("class");
    return {};
}

// E = V0 holds on the diagonal of a map over V0 and E with the same values on both sides: a line through
// the points of its cells, the cells themselves split between the two regimes beside them.
TEST(DrawnValues, ACategoryOfALineIsDrawnAsALine) {
    const Drawn d = drawn(
        R"({"key":"barrier_transmission","inputs":{"E":"2 eV","V0":"2 eV","a":"5e-07 nm","m":"9.109e-31 kg"},"target":null})");
    ASSERT_EQ(d.maps.size(), 1u);
    const DrawnMap& map = d.maps[0];
    EXPECT_EQ(map.lines, (std::vector<std::string>{"E = V0"}));
    const auto figure = std::ranges::find(d.figures, map.title, &Figure::title);
    ASSERT_NE(figure, d.figures.end());
    const std::string cls = swatch_class(figure->svg, "E = V0");
    ASSERT_TRUE(cls.starts_with("vornp-b")) << cls;
    EXPECT_TRUE(elements_of(figure->svg, "rect", cls).size() == 1) << "only the legend's swatch is a rectangle of E = V0";
    const std::string line_class = "vornp-c" + cls.substr(std::string("vornp-b").size());
    const auto lines = elements_of(figure->svg, "line", line_class);
    std::size_t on_diagonal = 0;
    for (std::size_t i = 0; i < map.xs.size(); ++i)
        for (std::size_t j = 0; j < map.ys.size(); ++j)
            on_diagonal += map.texts[j * map.xs.size() + i] == std::optional<std::string>("E = V0");
    ASSERT_GE(on_diagonal, 3u);
    EXPECT_EQ(lines.size(), on_diagonal - 1) << "a segment between each two neighbouring points";
    for (const Element& l : lines) {
        // Along E = V0: both ends at equal values of the two inputs.
        const double v0a = data_at(map.x, l.num("x1")), ea = data_at(map.y, l.num("y1"));
        const double v0b = data_at(map.x, l.num("x2")), eb = data_at(map.y, l.num("y2"));
        EXPECT_NEAR(v0a, ea, 0.01 * ea);
        EXPECT_NEAR(v0b, eb, 0.01 * eb);
    }
    EXPECT_FALSE(elements_of(figure->svg, "path").empty()) << "the cells on the line are split";
}

// Two events are spacelike apart where |dt| < |dx| / c: a map over dt and dx draws that border where it
// lies, not halfway between its points, along the line through the user's pair within a unit of the
// document (a pixel) on each side, as the sweep over dt beside it shades it.
TEST(DrawnValues, TheLightConeOfAMapLiesAtDxOverC) {
    constexpr double kC = 299792458;
    const struct {
        const char* request;
        double dx;  // m
    } rows[] = {
        {R"({"key":"spacetime_interval","inputs":{"dt":"0 ms","dx":"9e8 m"},"target":null})", 9e8},
        {R"({"key":"spacetime_interval","inputs":{"dt":"2 s","dx":"9e8 m"},"target":null})", 9e8},
        {R"({"key":"spacetime_interval","inputs":{"dt":"0 s","dx":"3e8 m"},"target":null})", 3e8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.request);
        const Drawn d = drawn(r.request);
        ASSERT_EQ(d.maps.size(), 1u);
        const DrawnMap& map = d.maps[0];
        const auto figure = std::ranges::find(d.figures, map.title, &Figure::title);
        ASSERT_NE(figure, d.figures.end());
        const bool dt_across = map.a.input_name == "dt";
        const SweepAxis& dt = dt_across ? map.a : map.b;
        ASSERT_EQ((dt_across ? map.b : map.a).input_name, "dx");
        const auto unit = parse_unit(dt.unit);
        ASSERT_TRUE(unit) << dt.unit;
        const auto ring = elements_of(figure->svg, "circle", "vornp-k");
        ASSERT_EQ(ring.size(), 1u);
        const std::vector<CategoryPiece> pieces = category_pieces(figure->svg);
        // Along the line through the ring, across dt: where the painted category changes.
        const AxisSpec& along = dt_across ? map.x : map.y;
        const double lo = std::min(along.from, along.to) + 1, hi = std::max(along.from, along.to) - 1;
        auto at = [&](double c) { return dt_across ? DocPoint{c, ring[0].num("cy")} : DocPoint{ring[0].num("cx"), c}; };
        std::vector<double> changes;
        std::optional<std::string> last = category_class_at(pieces, at(lo));
        for (double c = lo; c <= hi; c += 0.05)
            if (const auto cls = category_class_at(pieces, at(c)); cls != last) {
                changes.push_back(c);
                last = cls;
            }
        std::size_t borders = 0;
        for (const double side : {-1.0, 1.0}) {
            const double border = axis_map(along, side * std::fabs(r.dx) / kC / unit->scale);
            if (!(border > lo && border < hi)) continue;
            ++borders;
            const auto nearest = std::ranges::min(changes, {}, [&](double c) { return std::fabs(c - border); });
            EXPECT_NEAR(nearest, border, 1.0) << "the border at dt = " << side * std::fabs(r.dx) / kC << " s";
        }
        EXPECT_EQ(changes.size(), borders) << "spacelike between the two borders, timelike beyond";
        EXPECT_GE(borders, 1u);
    }
}

// The quantities users saw swept the wrong way: a kinetic energy typed in MeV is no count of MeV, a
// qubit index is no quantity, and an angle in degrees no bar beside an axis's components.
TEST(DrawnValues, WhatIsSweptAndSetSideBySide) {
    {
        SCOPED_TRACE("K = 1 MeV of a particle whose speed is c to eleven digits over every K near it");
        const Drawn d = drawn(
            R"({"key":"relativistic_speed_from_kinetic_energy","inputs":{"K":"1 MeV","m":"9.109e-37 kg"},"target":null})");
        for (const DrawnSweep& s : d.sweeps) {
            if (s.axis.input_name != "K") continue;
            EXPECT_FALSE(s.discrete) << "K in whole MeV";
            for (const PlotSeries& curve : s.curves)
                for (const SeriesPoint& p : curve.points) EXPECT_FALSE(p.present && p.x == 0 && p.y == 0) << "beta = 0 at K = 0 joined to 1";
        }
    }
    {
        SCOPED_TRACE("qubit indices of gates");
        const Drawn d = drawn(R"({"key":"two_qubit_circuit","inputs":{"start":"00","gates":"H0 CNOT01 X1 H1"},"target":null})");
        ASSERT_FALSE(d.figures.empty());
        for (const DrawnSweep& s : d.sweeps) EXPECT_FALSE(s.axis.text) << s.title;
        for (const Figure& f : d.figures) EXPECT_EQ(f.caption.find("your the"), std::string::npos) << f.caption;
    }
    {
        SCOPED_TRACE("a rotation of 120 degrees about (-1, -1, -1)/sqrt(3)");
        const Drawn d = drawn(R"({"key":"gate_rotation_axis","inputs":{"gates":"H S"},"target":null})");
        const auto bars = std::ranges::find(d.figures, std::string("The computed values side by side"), &Figure::title);
        ASSERT_NE(bars, d.figures.end());
        EXPECT_EQ(x_tick_labels(bars->svg), (std::vector<std::string>{"nx", "ny", "nz"}));
        EXPECT_EQ(bars->caption.find("angle_deg"), std::string::npos) << bars->caption;
    }
}

}  // namespace

}  // namespace figures_drawn_values_test
