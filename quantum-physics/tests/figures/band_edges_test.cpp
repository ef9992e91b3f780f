// The shading of the sweep figures held against its capability: at 60 random places across every shaded
// sweep (at its separate values, where it has them), the text the capability computes there is the text
// of a band drawn there, or the place lies within a unit of an edge: of a band, or of its own text. Over the worked examples and the same questions with one input scaled
// by 10^±3 and 10^±6, over seeded random requests near the worked examples that shade, over bands whose
// change lies at the plot's edge and gate texts of 4,000 characters; and the changes users named stand
// where an exact formula puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "figure_test_support.h"
#include "lib.h"
#include "request_figures.h"

namespace figures_band_edges_test {

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr std::size_t kPlacesPerSweep = 60;
// How far a place may lie from a band's edge and still take the text of the band beside it, and the
// tenth of a unit the coordinates are written to.
constexpr double kEdgeUnits = 1;
constexpr double kWritten = 0.05;

// The places are drawn from a fixed seed, so every run checks the same ones.
std::uint64_t seed() { return property_seed(20250304); }

// A band as drawn: its left and right edge and the text of its legend entry.
struct Band {
    double left = 0, right = 0;
    std::string label;
};

// Whether a legend text names a category: the whole text, or its start cut short with "...".
bool names(const std::string& legend, const std::string& category) {
    constexpr std::string_view kCut = "...";
    if (legend == category) return true;
    return legend.ends_with(kCut) && category.starts_with(legend.substr(0, legend.size() - kCut.size()));
}

// The band rectangles of a figure (the plot's whole height), each with the text of the legend entry of
// its class: a swatch of that class followed by its text.
std::vector<Band> drawn_bands(const std::string& svg) {
    const std::vector<Element> elements = parse_elements(svg);
    auto shade = [](const Element& e) { return e.name == "rect" && e.attr("class").starts_with("vornp-s"); };
    std::vector<std::pair<std::string, std::string>> legend;  // class, text
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (shade(elements[i]) && elements[i].num("height") == kSwatchHeight && elements[i + 1].name == "text")
            legend.emplace_back(elements[i].attr("class"), unescaped(elements[i + 1].text));
    std::vector<Band> bands;
    for (const Element& e : elements) {
        if (!shade(e) || e.num("height") != kPlotBottom - kPlotTop) continue;
        const auto entry = std::ranges::find(legend, e.attr("class"), &std::pair<std::string, std::string>::first);
        bands.push_back({e.num("x"), e.num("x") + e.num("width"), entry == legend.end() ? "(no legend)" : entry->second});
    }
    return bands;
}

// The places checked, the shaded sweeps they lay in, and what was wrong.
struct BandReport {
    std::size_t sweeps = 0;
    std::size_t places = 0;
    std::vector<std::string> faults;
};

// A random place across the shaded span of a sweep: over a continuous quantity anywhere, over separate
// values one of them (whole numbers, or the user's value and whole steps from it), the only places a
// text is.
double random_place(const DrawnSweep& sweep, std::mt19937_64& rng) {
    const double lo = sweep.bands.front().x, hi = sweep.bands.back().x;
    if (!sweep.discrete) {
        const double from = std::max(kPlotLeft, axis_map(sweep.x, lo)), to = std::min(kPlotRight, axis_map(sweep.x, hi));
        return data_at(sweep.x, std::uniform_real_distribution<double>(from, to)(rng));
    }
    const double step = sweep.axis.step.value_or(1), origin = sweep.axis.step ? sweep.axis.value : 0;
    const auto first = static_cast<std::int64_t>(std::ceil((lo - origin) / step));
    const auto last = static_cast<std::int64_t>(std::floor((hi - origin) / step));
    if (last < first) return lo;
    return origin + step * static_cast<double>(std::uniform_int_distribution<std::int64_t>(first, last)(rng));
}

// Random places across the shaded span of one sweep against the bands its figure draws.
void check_places(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> given,
                  const DrawnSweep& sweep, const Figure& figure, std::mt19937_64& rng, BandReport& report) {
    const std::vector<Band> bands = drawn_bands(figure.svg);
    ++report.sweeps;
    if (!(sweep.bands.back().x > sweep.bands.front().x)) return;
    for (std::size_t k = 0; k < kPlacesPerSweep; ++k) {
        const double x = random_place(sweep, rng);
        const double X = axis_map(sweep.x, x);
        const std::optional<std::string> text = text_output_at(registry, key, given, sweep.axis, x);
        ++report.places;
        bool covered = false, own = false;
        double edge = INFINITY;  // to the nearest edge of a band inside the plot
        std::string drawn;
        for (const Band& b : bands) {
            const bool inside = b.left - kWritten <= X && X <= b.right + kWritten;
            covered = covered || inside;
            own = own || (inside && text && names(b.label, *text));
            if (inside) drawn += " \"" + b.label + "\"";
            for (const double e : {b.left, b.right})
                if (e > kPlotLeft + kWritten && e < kPlotRight - kWritten) edge = std::min(edge, std::fabs(X - e));
        }
        if (own || (!text && !covered) || edge <= kEdgeUnits + kWritten) continue;
        // A place within a unit of where its own text changes (a text that holds over less than a unit)
        // is as close to its edge as a drawing that locates changes to a unit can put it.
        if (!sweep.discrete && std::ranges::any_of(std::array{X - kEdgeUnits, X + kEdgeUnits}, [&](double near) {
                return text_output_at(registry, key, given, sweep.axis, data_at(sweep.x, near)) != text;
            }))
            continue;
        char fault[160];
        std::snprintf(fault, sizeof fault, "at x %.1f (%s = %.17g) the text is ", X, sweep.axis.input_name.c_str(), x);
        report.faults.push_back(fault + text.value_or("(no answer)") + ", drawn:" + (drawn.empty() ? " no band" : drawn) +
                                ", " + std::to_string(edge) + " units from an edge\n  in \"" + figure.title + "\"");
    }
}

// The figures of one request with every sweep recorded; each figure with bands is checked against the
// recorded sweep of its title. Whether a figure had bands.
bool check_request(const ModelRegistry& registry, const std::string& request, std::mt19937_64& rng, BandReport& report) {
    const DrawnRequest& drawn = drawn_request(registry, request);
    const auto& figures = drawn.figures;
    if (!figures) return false;
    const auto parsed = parse_json(request);
    const std::string key = model_test::text_of(*parsed, "key");
    const std::vector<ComputeInput> given = request_inputs(parsed->find("inputs"));
    const std::size_t before = report.faults.size();
    bool shaded = false;
    std::vector<bool> matched(drawn.sweeps.size(), false);
    for (const Figure& figure : *figures) {
        if (drawn_bands(figure.svg).empty()) continue;
        shaded = true;
        std::size_t at = 0;
        while (at < drawn.sweeps.size() &&
               (matched[at] || drawn.sweeps[at].bands.empty() || drawn.sweeps[at].title != figure.title))
            ++at;
        if (at == drawn.sweeps.size()) {
            report.faults.push_back("no recorded sweep shaded \"" + figure.title + "\"");
            continue;
        }
        matched[at] = true;
        check_places(registry, key, given, drawn.sweeps[at], figure, rng, report);
    }
    for (std::size_t f = before; f < report.faults.size(); ++f) report.faults[f] += " of " + request;
    return shaded;
}

void expect_no_faults(const BandReport& report) {
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault << "\n  (places seeded by " << seed() << ")";
}

TEST(BandEdges, WorkedExamplesAndTheirVariants) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::mt19937_64 rng(seed());
    BandReport report;
    for (const FigureCase& c : figure_cases(registry, {1e-6, 1e-3, 1e3, 1e6})) check_request(registry, c.request, rng, report);
    std::cout << report.sweeps << " shaded sweeps, " << report.places << " places checked\n";
    expect_no_faults(report);
    EXPECT_GT(report.sweeps, 40u) << "the shaded sweeps are found in the figures";
}

// The inputs of a worked example that shades, each number scaled by a random factor of up to 30 either
// way (a unit kept), one in four left as it is.
std::string random_request(const Json& form, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> decades(-1.5, 1.5), chance(0, 1);
    const Json& inputs = *form.find("inputs");
    Json varied = inputs;
    for (std::size_t i = 0; i < inputs.members().size(); ++i) {
        const Json& value = inputs.members()[i].value;
        if (chance(rng) < 0.25) continue;
        const double factor = std::pow(10.0, decades(rng));
        char text[64];
        if (const auto number = leading_number(value)) {
            std::snprintf(text, sizeof text, "%.6g", number->first * factor);
            varied = with_input(varied, i, Json::string(text + number->second));
        } else if (const auto x = value.is_number() ? value.number_as_double() : std::nullopt; x && *x != std::floor(*x)) {
            varied = with_input(varied, i, Json::number(*x * factor));  // a whole JSON number is a count: kept
        }
    }
    return request_text(*form.find("key"), varied);
}

TEST(BandEdges, SeededRandomRequests) {
    constexpr std::size_t kRequests = 200;
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::mt19937_64 rng(seed());
    BandReport report;
    std::vector<const Json*> shading;  // the worked examples that shade, checked as they are found
    for (const Json& form : registry.forms)
        if (form.find("outcome")->text() == "SOLVED" &&
            check_request(registry, request_text(*form.find("key"), *form.find("inputs")), rng, report))
            shading.push_back(&form);
    ASSERT_GT(shading.size(), 5u) << "worked examples that shade";
    std::uniform_int_distribution<std::size_t> pick(0, shading.size() - 1);
    std::size_t shaded = 0;
    for (std::size_t i = 0; i < kRequests; ++i) shaded += check_request(registry, random_request(*shading[pick(rng)], rng), rng, report);
    std::cout << kRequests << " random requests, " << shaded << " of them shaded; " << report.sweeps << " shaded sweeps, "
              << report.places << " places checked\n";
    expect_no_faults(report);
    EXPECT_GT(shaded, kRequests / 2) << "most random requests near a shading example shade";
}

// A change of category exactly at an end of the range, and gate texts of 4,000 characters: a figure
// whose bands hold, or none, with no coordinate that is no number.
TEST(BandEdges, BoundariesAtThePlotsEdgeAndLongGateTexts) {
    auto repeated = [](std::string_view unit) {
        std::string text;
        while (text.size() + unit.size() <= 4000) text += unit;
        return text;
    };
    const std::string requests[] = {
        // dx sweeps over a quarter to seven quarters of 856549880 m: its end is c times 5 s, the light cone.
        R"({"key":"spacetime_interval","inputs":{"dt":"5 s","dx":"856549880 m"},"target":null})",
        // dt sweeps from a quarter of 5 s: 1.25 s is dx / c.
        R"({"key":"spacetime_interval","inputs":{"dt":"5 s","dx":"374740572.5 m"},"target":null})",
        // E sweeps from a quarter of 12 eV, the height of the step.
        R"({"key":"step_potential","inputs":{"E":"12 eV","V0":"3 eV"},"target":null})",
        R"({"key":"gate_rotation_axis","inputs":{"gates":")" + repeated("H ") + R"("},"target":null})",
        R"({"key":"single_qubit_circuit","inputs":{"gates":")" + repeated("H T ") + R"("},"target":null})",
        R"({"key":"two_qubit_circuit","inputs":{"start":"00","gates":")" + repeated("H0 CNOT01 ") + R"("},"target":null})",
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::mt19937_64 rng(seed());
    BandReport report;
    std::size_t shaded = 0;
    for (const std::string& request : requests) {
        shaded += check_request(registry, request, rng, report);
        if (const auto figures = figures_if_solved(registry, request.c_str()))
            for (const Figure& f : *figures) expect_no_non_finite(f.svg);
    }
    expect_no_faults(report);
    EXPECT_GE(shaded, 3u) << "the requests with a change at an edge shade";
}

// The changes users found misplaced stand within a unit of where an exact formula puts them: the light
// cone at dx = c dt (c = 299792458 m/s exactly), Q = 0 where m_a + m_X = m_Y + m_b, the step and the
// barrier at E = V0.
TEST(BandEdges, ChangesWhereTheCategoryDoes) {
    const struct {
        const char* request;
        const char* input;
        double change;  // where the category changes, in the unit the sweep writes the input in
        const char* below;
        const char* above;
        const char* why;
    } cases[] = {
        {R"({"key":"spacetime_interval","inputs":{"dt":"5 s","dx":"9e8 m"},"target":null})", "dx", 299792458.0 * 5,
         "timelike", "spacelike", "dx = c 5 s lies at 481 units"},
        {R"({"key":"spacetime_interval","inputs":{"dt":"5 s","dx":"9e8 m"},"target":null})", "dt", 9e8 / 299792458.0,
         "spacelike", "timelike", "dt = 9e8 m / c"},
        {R"({"key":"nuclear_reaction_threshold","inputs":{"m_a":4.002603,"m_X":14.003074,"m_Y":16.999131,"m_b":1.007825},"target":null})",
         "m_a", 16.999131 + 1.007825 - 14.003074, "yes", "no", "Q = 0 at m_a = 4.003882 u, just above the user's"},
        {R"({"key":"nuclear_reaction_threshold","inputs":{"m_a":4.002603,"m_X":14.003074,"m_Y":16.999131,"m_b":1.007825},"target":null})",
         "m_X", 16.999131 + 1.007825 - 4.002603, "yes", "no", "Q = 0 at m_X = 14.004353 u"},
        {R"({"key":"step_potential","inputs":{"E":"4 eV","V0":"3 eV"},"target":null})", "E", 3,
         "total reflection (E <= V0)", "partial transmission (E > V0)", "the step's height"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"0.5 nm","m":"9.1093837139e-31 kg"},"target":null})",
         "V0", 1, "over the barrier (E > V0)", "tunnelling (E < V0)", "the barrier as high as the energy"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " in " + c.request);
        SweepRecorder recorder;
        const auto figures = figures_of_request(registry, c.request);
        ASSERT_TRUE(figures);
        const auto sweep = std::ranges::find_if(recorder.drawn, [&](const DrawnSweep& s) { return s.axis.input_name == c.input; });
        ASSERT_NE(sweep, recorder.drawn.end()) << "a sweep over " << c.input;
        const auto figure = std::ranges::find(*figures, sweep->title, &Figure::title);
        ASSERT_NE(figure, figures->end()) << "among the figures";
        // The edge where a band of the text below the change meets one of the text above it.
        std::optional<double> edge;
        const std::vector<Band> bands = drawn_bands(figure->svg);
        for (const Band& low : bands)
            for (const Band& high : bands)
                if (names(low.label, c.below) && names(high.label, c.above) && std::fabs(low.right - high.left) <= 2 * kWritten)
                    edge = (low.right + high.left) / 2;
        ASSERT_TRUE(edge) << "bands of \"" << c.below << "\" and \"" << c.above << "\" meet";
        EXPECT_NEAR(*edge, axis_map(sweep->x, c.change), kEdgeUnits) << c.input << " = " << c.change;
    }
}

}  // namespace

}  // namespace figures_band_edges_test
