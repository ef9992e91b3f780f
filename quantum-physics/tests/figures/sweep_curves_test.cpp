// The curves of the sweep figures held against their capability: at 40 random places along every drawn
// curve, and at the user's value, the function computed again lies within 2 units of the curve as the
// plot shows it, and inside every break of the pen it lies off the plot or within a unit of where the
// pen lifted; the shading between two samples runs from the text of the one to that of the other, a
// map's cell has its text at its centre and one of its neighbourhood inside it, and a sweep over
// separate values draws the function at each. Over the worked examples and the same questions with one
// input scaled by a thousand and a million either way, over 200 seeded random requests, over inputs at
// the ends of what the capabilities take, and over oscillations far faster than the range they are swept
// over, which are narrowed around the user's value or left out; no figure call costs more than its
// budget of computations. Every fault names the request that drew it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include "figure_test_support.h"
#include "lib.h"
#include "request_figures.h"
#include "sweep_truth.h"

namespace figures_sweep_curves_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// How far a separate value's point may lie from the function, in document units.
constexpr double kNearUnits = 2;
// How far apart, in document units, the two places either side of a change of the shading may lie: a
// band's edge halfway between them is then within half a unit of where the text changes.
constexpr double kEdgeUnits = 1;

// The seed of the random places and requests: fixed, so every run draws the same ones.
std::uint64_t truth_run_seed() { return property_seed(20240917); }

// The checks made, the faults found, the sweeps whose curves or shading stood in a figure, and the maps
// and their cells checked.
struct CurveReport {
    TruthReport truth;
    std::size_t sweeps = 0;
    std::size_t bands = 0;
    std::size_t edges = 0;   // changes of the shading over a continuous quantity, checked as located
    std::size_t points = 0;  // of sweeps over separate values
    std::size_t maps = 0;
    std::size_t cells = 0;
    std::vector<std::string> faults;
};

// The shading between every two neighbouring samples that carry a text: it changes from the one to the
// other halfway, which resolves a change to the span between them, so at the given fractions of the way
// the text runs from the one to the other, changing once at most (a text between them, or a change and
// back, would be hidden).
void check_bands(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> given,
                 const DrawnSweep& sweep, std::span<const double> fractions, CurveReport& report) {
    for (std::size_t i = 1; i < sweep.bands.size(); ++i) {
        const BandPoint &a = sweep.bands[i - 1], &b = sweep.bands[i];
        if (!a.label || !b.label) continue;
        ++report.bands;
        const double A = axis_map(sweep.x, a.x), B = axis_map(sweep.x, b.x);
        std::vector<std::optional<std::string>> along{a.label};
        for (const double t : fractions)
            along.push_back(text_output_at(registry, key, given, sweep.axis, data_at(sweep.x, A + t * (B - A))));
        along.push_back(b.label);
        std::size_t changes = 0;
        bool between = true;
        for (std::size_t k = 1; k < along.size(); ++k) {
            between = between && (along[k] == a.label || along[k] == b.label);
            changes += along[k] != along[k - 1];
        }
        if (between && changes <= 1) continue;
        std::string texts;
        for (const auto& t : along) {
            texts += ' ';
            texts += t ? std::string_view(*t) : std::string_view("(no answer)");
        }
        report.faults.push_back("shaded " + *a.label + " to " + *b.label + " over " + sweep.axis.input_name + " from " +
                                std::to_string(a.x) + " to " + std::to_string(b.x) + ", where the texts run" + texts);
    }
}

// Every change of the shading over a continuous quantity is located: the neighbouring places with
// different texts (or an answer beside none) lie within a unit of each other on the axis as drawn, or no
// double lies between them, and the function has there the texts drawn. The midpoints of two samples a
// band would change at unlocated hold one text or the other just as well, which the check above accepts.
void check_band_edges(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> given,
                      const DrawnSweep& sweep, CurveReport& report) {
    for (std::size_t i = 1; i < sweep.bands.size(); ++i) {
        const BandPoint &a = sweep.bands[i - 1], &b = sweep.bands[i];
        if (a.label == b.label) continue;
        ++report.edges;
        const double apart = std::fabs(axis_map(sweep.x, b.x) - axis_map(sweep.x, a.x));
        const std::optional<std::string> at_a = text_output_at(registry, key, given, sweep.axis, a.x);
        const std::optional<std::string> at_b = text_output_at(registry, key, given, sweep.axis, b.x);
        if ((apart <= kEdgeUnits || std::nextafter(a.x, b.x) == b.x) && at_a == a.label && at_b == b.label) continue;
        char fault[240];
        std::snprintf(fault, sizeof fault, "a change from %s to %s over %s between %.17g and %.17g, %.2f units apart, "
                      "where the texts are %s and %s", a.label.value_or("(no answer)").c_str(),
                      b.label.value_or("(no answer)").c_str(), sweep.axis.input_name.c_str(), a.x, b.x, apart,
                      at_a.value_or("(no answer)").c_str(), at_b.value_or("(no answer)").c_str());
        report.faults.push_back(fault);
    }
}

// A sweep over separate values draws the function at each of them alone: every point drawn lies within
// 2 units of the function computed again there, and every shaded sample has its text.
void check_separate_values(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> given,
                           const DrawnSweep& sweep, CurveReport& report) {
    for (std::size_t k = 0; k < sweep.curves.size(); ++k)
        for (const SeriesPoint& p : sweep.curves[k].points) {
            if (!p.present) continue;
            ++report.points;
            const Answer answer = compute_capability(registry, key, axis_value_inputs(given, sweep.axis, p.x), std::nullopt);
            std::optional<double> value;
            if (answer.outcome == kSolved) value = series_value(answer_outputs(registry, key, answer), sweep.series[k]);
            const double Y = value && (!sweep.y.log || *value > 0) ? axis_map(sweep.y, *value) : NAN;
            const double drawn = axis_map(sweep.y, p.y);
            auto inside = [](double v) { return std::clamp(v, kPlotTop, kPlotBottom); };
            if (std::isfinite(Y) && std::fabs(inside(Y) - inside(drawn)) <= kNearUnits) continue;
            char fault[200];
            std::snprintf(fault, sizeof fault, "%s at %s = %.17g: the function is at y %.1f, the point at %.1f",
                          sweep.curves[k].name.c_str(), sweep.axis.input_name.c_str(), p.x, Y, drawn);
            report.faults.push_back(fault);
        }
    for (const BandPoint& b : sweep.bands) {
        if (!b.label) continue;
        ++report.points;
        const std::optional<std::string> text = text_output_at(registry, key, given, sweep.axis, b.x);
        if (text == b.label) continue;
        report.faults.push_back("shaded " + *b.label + " at " + sweep.axis.input_name + " = " + std::to_string(b.x) +
                                ", where the text is " + text.value_or("(no answer)"));
    }
}

// The values of one side of a map a fraction of the way from value k to each neighbour: inside the
// drawn cell of value k, off the places the map was computed at. None along an input of separate values.
std::vector<double> inside_cell(std::span<const double> values, std::size_t k, bool continuous, double fraction) {
    std::vector<double> out{values[k]};
    if (!continuous) return out;
    if (k > 0) out.push_back(values[k] - fraction * (values[k] - values[k - 1]));
    if (k + 1 < values.size()) out.push_back(values[k] + fraction * (values[k + 1] - values[k]));
    return out;
}

// Every cell of a map against the function: at its centre the function has the cell's text, and at
// places inside it one of the texts of the cell and its neighbours (the map resolves no finer than a
// cell).
void check_map(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> given,
               const DrawnMap& map, double fraction, CurveReport& report) {
    ++report.maps;
    const std::size_t nx = map.xs.size(), ny = map.ys.size();
    auto continuous = [](const SweepAxis& s) { return !s.integer && !s.step && !s.text; };
    for (std::size_t j = 0; j < ny; ++j)
        for (std::size_t i = 0; i < nx; ++i) {
            const std::optional<std::string>& drawn = map.texts[j * nx + i];
            if (!drawn) continue;
            ++report.cells;
            std::vector<std::optional<std::string>> near;
            for (std::size_t q = j == 0 ? 0 : j - 1; q <= std::min(j + 1, ny - 1); ++q)
                for (std::size_t p = i == 0 ? 0 : i - 1; p <= std::min(i + 1, nx - 1); ++p) near.push_back(map.texts[q * nx + p]);
            for (const double x : inside_cell(map.xs, i, continuous(map.a), fraction))
                for (const double y : inside_cell(map.ys, j, continuous(map.b), fraction)) {
                    const std::optional<std::string> text = text_output_at(registry, key, given, map.a, x, &map.b, y);
                    const bool centre = x == map.xs[i] && y == map.ys[j];
                    if (centre ? text == drawn : std::ranges::find(near, text) != near.end()) continue;
                    char fault[200];
                    std::snprintf(fault, sizeof fault, "a cell drawn %s at %s = %.17g, %s = %.17g, where the text is %s",
                                  drawn->c_str(), map.a.input_name.c_str(), x, map.b.input_name.c_str(), y,
                                  text.value_or("(no answer)").c_str());
                    report.faults.push_back(std::string(fault) + "\n  in \"" + map.title + "\"");
                }
        }
}

// The capability computed again with the axis's quantity at x: series k of the sweep, or nothing. A
// series the answer also gives as a small difference from a whole number is read from that difference,
// as its own 12 digits hold only a staircase of their rounding near the whole number (T beside R).
SeriesFunction capability_function(const ModelRegistry& registry, std::string_view key,
                                   std::span<const ComputeInput> given, const DrawnSweep& sweep, std::size_t k) {
    // The difference is the one the user's answer gives, as the sweep draws it.
    std::optional<SeriesDifference> difference;
    if (const Answer own = compute_capability(registry, key, given, std::nullopt); own.outcome == kSolved)
        difference = series_difference(answer_outputs(registry, key, own), sweep.series[k]);
    return [&registry, key, given, &sweep, k, difference](double x) -> std::optional<double> {
        const Answer answer = compute_capability(registry, key, axis_value_inputs(given, sweep.axis, x), std::nullopt);
        if (answer.outcome != kSolved) return std::nullopt;
        return series_value(answer_outputs(registry, key, answer), sweep.series[k], difference);
    };
}

// A sweep plot among the figures: a title "... as ... varies" over a curve or shading (the roots traced
// in the complex plane are drawn another way).
bool sweep_plot_with_curve(const Figure& figure) {
    return figure.title.ends_with(" varies") && !figure.title.starts_with("The roots in the complex plane") &&
           (!elements_of(figure.svg, "path", "vornp-c").empty() || !elements_of(figure.svg, "rect", "vornp-s").empty());
}

// A map of a short text over two inputs among the figures.
bool map_figure(const Figure& figure) { return figure.title.find(" over ") != std::string::npos && figure.title.find(" and ") != std::string::npos && !elements_of(figure.svg, "rect", "vornp-b").empty(); }

// The figures of one request, the recorded sweeps that stand among them, and the runner's calls the
// request and its figures took (the checks' own are not counted).
struct CheckedRequest {
    std::optional<std::vector<Figure>> figures;
    std::vector<DrawnSweep> sweeps;
    std::vector<DrawnMap> maps;
    std::uint64_t calls = 0;
};

// The figures of one request with every sweep recorded: each sweep plot with a curve or shading among
// them has its recorded curves checked, each curve of a continuous quantity segment by segment, and its
// shading between every two samples; each map among them has its cells checked.
CheckedRequest check_request(const ModelRegistry& registry, const std::string& request,
                             std::span<const double> fractions, CurveReport& report, double cell_fraction = 0.3) {
    std::mt19937_64 rng(truth_seed(request, truth_run_seed()));
    CheckedRequest out;
    const DrawnRequest& drawn = drawn_request(registry, request);
    out.figures = drawn.figures;
    out.calls = drawn.calls;
    if (!out.figures) return out;
    const std::vector<Figure>& figures = *out.figures;
    const auto parsed = parse_json(request);
    const std::string key = model_test::text_of(*parsed, "key");
    const std::vector<ComputeInput> given = request_inputs(parsed->find("inputs"));
    std::vector<bool> matched(figures.size(), false);
    for (const DrawnSweep& sweep : drawn.sweeps) {
        const std::string d = sweep.curves.empty() ? std::string()
                                                   : "d=\"" + curve_path(curve_points(sweep.curves.front().points, sweep.x, sweep.y, sweep.curves.front().followed)) + "\"";
        auto shows = [&](const Figure& f) {
            return d.empty() ? f.title == sweep.title : f.svg.find(d) != std::string::npos;
        };
        std::size_t at = 0;
        while (at < figures.size() && (matched[at] || !shows(figures[at]))) ++at;
        if (at == figures.size()) continue;  // built after the fourth figure: not shown
        matched[at] = true;
        const Figure* figure = &figures[at];
        ++report.sweeps;
        const std::size_t before = report.faults.size(), truth_before = report.truth.faults.size();
        if (!sweep.discrete) {
            for (std::size_t k = 0; k < sweep.curves.size(); ++k)
                check_curve_truth(sweep, k, capability_function(registry, key, given, sweep, k), rng, report.truth);
            check_bands(registry, key, given, sweep, fractions, report);
            check_band_edges(registry, key, given, sweep, report);
        } else {
            check_separate_values(registry, key, given, sweep, report);  // nothing lies between two of them
        }
        const std::string where = "\n  in \"" + figure->title + "\" of " + request + " (seed " + std::to_string(truth_run_seed()) + ")";
        for (std::size_t f = before; f < report.faults.size(); ++f) report.faults[f] += where;
        for (std::size_t f = truth_before; f < report.truth.faults.size(); ++f) report.truth.faults[f] += where;
        out.sweeps.push_back(sweep);
    }
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (sweep_plot_with_curve(figures[i]) && !matched[i])
            report.faults.push_back("no recorded sweep drew \"" + figures[i].title + "\" of " + request);
    std::vector<bool> mapped(figures.size(), false);
    for (const DrawnMap& map : drawn.maps) {
        std::size_t at = 0;
        while (at < figures.size() && (mapped[at] || figures[at].title != map.title)) ++at;
        if (at == figures.size()) continue;
        mapped[at] = true;
        const std::size_t before = report.faults.size();
        check_map(registry, key, given, map, cell_fraction, report);
        for (std::size_t f = before; f < report.faults.size(); ++f) report.faults[f] += " of " + request;
        out.maps.push_back(map);
    }
    for (std::size_t i = 0; i < figures.size(); ++i)
        if (map_figure(figures[i]) && !mapped[i])
            report.faults.push_back("no recorded map drew \"" + figures[i].title + "\" of " + request);
    return out;
}

void expect_no_faults(const CurveReport& report) {
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    for (const std::string& fault : report.truth.faults) ADD_FAILURE() << fault;
}

constexpr double kMiddle[] = {0.5};
constexpr double kQuarters[] = {0.25, 0.5, 0.75};

void print_totals(const CurveReport& report) {
    std::cout << report.sweeps << " sweep figures, " << report.truth.curves << " curves at " << report.truth.points
              << " places and in " << report.truth.breaks << " breaks, " << report.bands << " shaded spans, "
              << report.edges << " located changes of shading and "
              << report.points << " separate values checked; " << report.maps << " maps, " << report.cells
              << " cells checked\n";
}

TEST(SweepCurves, WorkedExamplesAndTheirVariantsFollowTheirFunction) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    CurveReport report;
    for (const FigureCase& c : figure_cases(registry, {1e-6, 1e-3, 1e3, 1e6})) check_request(registry, c.request, kMiddle, report);
    print_totals(report);
    expect_no_faults(report);
    EXPECT_GT(report.sweeps, 500u) << "the sweeps are found in the figures";
    EXPECT_GT(report.truth.points, 20000u) << "the curves are checked";
    EXPECT_GT(report.truth.breaks, 10u) << "the breaks are checked";
    EXPECT_GT(report.bands, 100u) << "the shading is checked";
    EXPECT_GT(report.edges, 40u) << "the changes of the shading are checked";
    EXPECT_GT(report.points, 100u) << "the sweeps over separate values are checked";
    EXPECT_GT(report.maps, 5u) << "the maps are checked";
}

// A worked example with each number it starts with scaled, with even odds, by a random factor between
// 1e-3 and 1e3 (its unit kept), from the run's seed: 200 that are solved.
std::vector<std::string> random_requests(const ModelRegistry& registry, std::uint64_t seed, std::size_t count) {
    std::vector<const Json*> forms;
    for (const Json& form : registry.forms)
        if (form.find("outcome")->text() == "SOLVED") forms.push_back(&form);
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, forms.size() - 1);
    std::uniform_real_distribution<double> decades(-3, 3);
    std::bernoulli_distribution scale(0.5);
    std::vector<std::string> out;
    for (std::size_t attempt = 0; out.size() < count && attempt < 20 * count; ++attempt) {
        const Json& form = *forms[pick(rng)];
        Json inputs = *form.find("inputs");
        for (std::size_t i = 0; i < inputs.members().size(); ++i) {
            const auto number = leading_number(inputs.members()[i].value);
            if (!number || !scale(rng)) continue;
            char scaled[64];
            std::snprintf(scaled, sizeof scaled, "%.6g", number->first * std::pow(10.0, decades(rng)));
            inputs = with_input(inputs, i, Json::string(scaled + number->second));
        }
        std::string request = request_text(*form.find("key"), inputs);
        const auto reply = parse_json(compute_json(registry, request));
        if (reply && model_test::text_of(*reply, "outcome") == "SOLVED") out.push_back(std::move(request));
    }
    return out;
}

TEST(SweepCurves, RandomRequestsFollowTheirFunction) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::vector<std::string> requests = random_requests(registry, truth_run_seed(), 200);
    ASSERT_EQ(requests.size(), 200u) << "seed " << truth_run_seed();
    CurveReport report;
    for (const std::string& request : requests) check_request(registry, request, kMiddle, report);
    print_totals(report);
    expect_no_faults(report);
    EXPECT_GT(report.truth.points, 3000u) << "the curves are checked";
    EXPECT_GT(report.edges, 10u) << "the changes of the shading are checked";
}

// Oscillations far faster than the range a sweep would take: either no curve, or one narrowed around the
// user's value to a few periods that follows its function at random places (a curve of a wrong period
// agrees with the function at the middles of a halved grid), with its shading checked at the quarters of
// every span, on axes of the kinds its narrowed range calls for; a map over such an input holds at places
// inside its cells, and a side of it over the input spans a few periods too. Where a few dozen periods
// stand around the user's value the curve is drawn, narrowed to a range that holds that value, and
// checked; farther out it may be left out. A time from 0 over millions of periods is drawn over a few of
// them, in a unit that shows them.
TEST(SweepCurves, FastOscillationsAreNarrowedOrLeftOut) {
    const double proton_period = 2 * std::numbers::pi / 2.6752218708e8;  // s, at 1 T
    const char* const larmor_us =
        R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"1 us"},"target":null})";
    const char* const rabi =
        R"({"key":"rabi_oscillation","inputs":{"Omega":"1e6 rad/s","Delta":"0 rad/s","t":"1000 us"},"target":null})";
    // The electron's gyromagnetic ratio, CODATA 2018, in rad/(s T).
    const double electron_period = 2 * std::numbers::pi / (1.76085963023e11 * 1e-3);  // s, at 0.001 T
    const struct {
        const char* request;
        const char* input;
        double period;  // of the function in the swept input, in the unit the sweep writes it in
        bool drawn;     // a narrowed curve over the input must be drawn; else it may be left out
        double fewest;  // periods a drawn curve over the input spans at least
        const char* unit;  // the unit the sweep writes the input in, where it is not the typed one
        const char* why;
    } cases[] = {
        {larmor_us, "t", proton_period * 1e6, true, 0, nullptr, "64 periods over the first range"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"1000 us"},"target":null})", "t",
         proton_period * 1e6, false, 0, nullptr,
         "64,000 periods, which the grid would draw as a smooth curve of a false period"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 s"},"target":null})", "t",
         proton_period * 1e9, true, 1.5, "ns", "some ten million periods from 0: a few of them, read in ns"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 us"},"target":null})", "t",
         proton_period * 1e9, true, 1.5, "ns", "the same typed in us"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 ms"},"target":null})", "t",
         proton_period * 1e9, true, 1.5, "ns", "the same typed in ms"},
        {R"({"key":"larmor_precession","inputs":{"particle":"electron","B":"0.001 T","t":"0 s"},"target":null})", "t",
         electron_period * 1e9, true, 1.5, "ns", "an electron at 0.001 T"},
        {rabi, "t", 2 * std::numbers::pi / 1e6 * 1e6, true, 0, nullptr, "a Rabi period of 6.3 us over 1.5 ms"},
        {rabi, "Omega", 2 * std::numbers::pi / 1e-3, true, 0, nullptr, "the same over Omega"},
        {R"({"key":"chsh_bell_test","inputs":{"a":"0 deg","a2":"90000 deg","b":"45 deg","b2":"135 deg"},"target":null})",
         "a2", 360, false, 0, nullptr, "an angle of 250 turns"},
        {R"({"key":"chsh_bell_test","inputs":{"a":"100001 deg","a2":"90 deg","b":"45 deg","b2":"135 deg"},"target":null})",
         "a", 360, false, 0, nullptr, "278 turns, over which blocks of mixed texts agree with any function"},
        {R"({"key":"chsh_bell_test","inputs":{"a":"0 mrad","a2":"737892.335665 deg","b":"298565.134258 deg","b2":"10866.7 deg"},"target":null})",
         "b", 360, true, 0, nullptr, "1,244 turns over the first range, once drawn flat where a segment nine turns wide agreed at its check and spot"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CurveReport report;
        const CheckedRequest checked = check_request(registry, c.request, kQuarters, report);
        expect_no_faults(report);
        std::size_t over_input = 0;  // the sweeps over the input drawn and checked
        for (const DrawnSweep& sweep : checked.sweeps) {
            if (sweep.axis.input_name != c.input) continue;
            ++over_input;
            const double left = data_at(sweep.x, kPlotLeft), right = data_at(sweep.x, kPlotRight);
            std::cout << c.input << " over " << (right - left) / c.period << " periods\n";
            EXPECT_LE(right - left, 12 * c.period) << c.request << ": a few periods at most";
            EXPECT_GE(right - left, c.fewest * c.period) << c.request << ": a few periods";
            if (c.unit) {
                EXPECT_EQ(sweep.axis.unit, c.unit) << c.request;
            }
            EXPECT_TRUE(left <= sweep.axis.value && sweep.axis.value <= right)
                << c.request << ": around the user's " << c.input << " = " << sweep.axis.value << ", not " << left
                << " to " << right;
            // The kinds of the axes are those of what is drawn, not of the wide range it was narrowed from.
            if (sweep.x.log) {
                EXPECT_GE(sweep.x.hi / sweep.x.lo, 10) << c.request << ": a logarithmic x axis over a decade";
            }
            if (sweep.y.log) {
                double lo = INFINITY, hi = 0;
                for (const PlotSeries& curve : sweep.curves)
                    for (const SeriesPoint& p : curve.points)
                        if (p.present && p.y > 0) {
                            lo = std::min(lo, p.y);
                            hi = std::max(hi, p.y);
                        }
                EXPECT_GT(hi / lo, 1000) << c.request << ": a logarithmic y axis over more than three decades";
            }
        }
        // A map's cells are no finer than a curve's samples: a side over the input spans a few periods.
        for (const DrawnMap& map : checked.maps)
            for (const auto& [axis, values] : {std::pair{&map.a, &map.xs}, std::pair{&map.b, &map.ys}})
                if (axis->input_name == c.input) {
                    EXPECT_LE(values->back() - values->front(), 12 * c.period) << c.request << ": the map's " << c.input;
                }
        if (c.drawn) {
            EXPECT_GE(over_input, 1u) << c.request << ": a narrowed curve over " << c.input << " is drawn";
            EXPECT_GE(report.truth.points, kTruthPoints * over_input) << c.request << ": its curves are checked";
        }
    }
}

// The sweeps users found missing or false, held to closed forms at random places along them: the
// probability of spin up along +x, cos^2(gamma B t / 2), over a time from 0 read in ns (CODATA 2018
// gyromagnetic ratios); the CHSH value, -cos(a - b) + cos(a - b') - cos(a' - b) - cos(a' - b'), over
// Bob's first setting, which once drew a flat line where it swings with a period of 360 degrees.
TEST(SweepCurves, ReportedSweepsFollowTheirClosedForms) {
    constexpr double kProton = 2.6752218744e8, kElectron = 1.76085963023e11;  // rad/(s T)
    constexpr double kDegree = std::numbers::pi / 180;
    auto larmor = [](double gamma, double field) {
        return SeriesFunction([=](double ns) -> std::optional<double> {
            if (ns < 0) return std::nullopt;
            return std::pow(std::cos(gamma * field * ns * 1e-9 / 2), 2);
        });
    };
    const double a = 0, a2 = 737892.335665 * kDegree, b2 = 10866.7 * kDegree;
    const SeriesFunction chsh = [&](double b_deg) -> std::optional<double> {
        const double b = b_deg * kDegree;
        return -std::cos(a - b) + std::cos(a - b2) - std::cos(a2 - b) - std::cos(a2 - b2);
    };
    const struct {
        const char* request;
        const char* input;
        const char* series;
        SeriesFunction f;
        const char* why;
    } cases[] = {
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 s"},"target":null})", "t",
         "P_plus_x", larmor(kProton, 1), "a proton from t = 0 s"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 us"},"target":null})", "t",
         "P_plus_x", larmor(kProton, 1), "from 0 us"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 ms"},"target":null})", "t",
         "P_plus_x", larmor(kProton, 1), "from 0 ms"},
        {R"({"key":"larmor_precession","inputs":{"particle":"electron","B":"0.001 T","t":"0 s"},"target":null})", "t",
         "P_plus_x", larmor(kElectron, 1e-3), "an electron at 0.001 T"},
        {R"({"key":"chsh_bell_test","inputs":{"a":"0 mrad","a2":"737892.335665 deg","b":"298565.134258 deg","b2":"10866.7 deg"},"target":null})",
         "b", "S", chsh, "Bob's first setting, 830 turns from 0"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CurveReport report;
        const CheckedRequest checked = check_request(registry, c.request, kQuarters, report);
        expect_no_faults(report);
        std::mt19937_64 rng(truth_seed(c.request, truth_run_seed()));
        TruthReport truth;
        std::size_t drawn = 0;
        for (const DrawnSweep& sweep : checked.sweeps) {
            if (sweep.axis.input_name != c.input) continue;
            for (std::size_t k = 0; k < sweep.curves.size(); ++k)
                if (sweep.series[k].name == c.series) {
                    ++drawn;
                    check_curve_truth(sweep, k, c.f, rng, truth);
                }
        }
        EXPECT_EQ(drawn, 1u) << c.request << ": the curve of " << c.series << " over " << c.input;
        EXPECT_GE(truth.points, std::size_t{kTruthPoints}) << c.request;
        for (const std::string& fault : truth.faults) ADD_FAILURE() << fault << "\n  of " << c.request;
    }
}

// The transmission probability of a rectangular barrier, the textbook closed form in SI units with the
// exact h and e of the SI: over the barrier sin, under it sinh, and its limit where E = V0.
double barrier_transmission_t(double e, double v0, double a, double m) {
    const double hbar = 6.62607015e-34 / (2 * std::numbers::pi);
    if (e > v0) {
        const double s = std::sin(std::sqrt(2 * m * (e - v0)) / hbar * a);
        return 1 / (1 + v0 * v0 * s * s / (4 * e * (e - v0)));
    }
    if (e < v0) {
        const double s = std::sinh(std::sqrt(2 * m * (v0 - e)) / hbar * a);
        return 1 / (1 + v0 * v0 * s * s / (4 * e * (v0 - e)));
    }
    return 1 / (1 + m * a * a * v0 / (2 * hbar * hbar));
}

// How far, in document units, a resonance may lie below where the plot draws T = 1.
constexpr double kResonanceUnits = 3;

// The resonances of a barrier a wide for a particle of mass m, where T = 1: sqrt(2 m (E - V0)) a / hbar = n pi,
// so E - V0 = n^2 c with c = (pi hbar / a)^2 / (2 m), in J.
double resonance_spacing(double a, double m) {
    const double hbar = 6.62607015e-34 / (2 * std::numbers::pi);
    return std::pow(std::numbers::pi * hbar / a, 2) / (2 * m);
}
// Where they lie on a sweep over V0 or E (`scale` joules to the axis's unit): over V0 under the particle's
// energy e at e - n^2 c, over E above the barrier v0 at v0 + n^2 c; n need not be whole.
struct ResonanceLadder {
    double c, e, v0, scale;
    bool over_e;
    double least, most;  // the n^2 c that put a place inside the axis's range
    double place(double n) const { return (over_e ? v0 + n * n * c : e - n * n * c) / scale; }
    // The first resonance inside the range.
    double first() const { return std::max(1.0, std::ceil(std::sqrt(std::max(least, 0.0) / c))); }
};
ResonanceLadder resonance_ladder(const DrawnSweep& sweep, double e, double v0, double a, double m, double scale) {
    const bool over_e = sweep.axis.input_name == "E";
    const double lo = std::min(sweep.x.lo, sweep.x.hi), hi = std::max(sweep.x.lo, sweep.x.hi);
    return {resonance_spacing(a, m), e, v0, scale, over_e, over_e ? lo * scale - v0 : e - hi * scale,
            over_e ? hi * scale - v0 : e - lo * scale};
}

// Each resonance inside the plot of curve k of a sweep over V0 or E (`scale` joules to
// the axis's unit) is reached: within a unit either side of its place the curve comes within
// kResonanceUnits of T = 1, which lies inside the plot: an axis cut below it, as a range robust to a few
// values far above the rest would be, hides every top. The faults name each one missed; `count` counts
// those checked.
std::vector<std::string> unreached_resonances(const DrawnSweep& sweep, std::size_t k, double e, double v0, double a,
                                              double m, double scale, std::size_t& count) {
    const ResonanceLadder ladder = resonance_ladder(sweep, e, v0, a, m, scale);
    const std::vector<CurvePoint> drawn = curve_points(sweep.curves[k].points, sweep.x, sweep.y, true);
    const double top = axis_map(sweep.y, 1.0);
    const double lo = std::min(sweep.x.lo, sweep.x.hi), hi = std::max(sweep.x.lo, sweep.x.hi);
    std::vector<std::string> faults;
    bool cut = false;
    for (double n = ladder.first(); n * n * ladder.c <= ladder.most; ++n) {
        const double x = ladder.place(n);
        const double X = axis_map(sweep.x, x);
        if (!(x > 0) || x < lo || x > hi || X < kPlotLeft || X > kPlotRight) continue;
        ++count;
        if (top < kPlotTop - kResonanceUnits) {
            if (!cut) faults.push_back("T = 1 lies above the plot over " + sweep.axis.input_name + ": its y axis ends at " + std::to_string(sweep.y.hi));
            cut = true;
            continue;
        }
        double highest = INFINITY;  // the least document y the curve takes within a unit of X
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            if (drawn[i].move) continue;
            DocPoint p = drawn[i - 1].at, q = drawn[i].at;
            if (q.x < p.x) std::swap(p, q);
            if (q.x < X - 1 || p.x > X + 1) continue;
            for (const double x : {std::max(p.x, X - 1), std::min(q.x, X + 1)}) {
                const double y = q.x == p.x ? std::min(p.y, q.y) : p.y + (x - p.x) / (q.x - p.x) * (q.y - p.y);
                highest = std::min(highest, std::clamp(y, double(kPlotTop), double(kPlotBottom)));
            }
        }
        if (highest - top > kResonanceUnits)
            faults.push_back("the resonance n = " + std::to_string(static_cast<long>(n)) + " at " + sweep.axis.input_name +
                             " = " + std::to_string(x) + " " + sweep.axis.unit + " is drawn " +
                             (std::isfinite(highest) ? std::to_string(highest - top) + " units below T = 1" : "nowhere"));
    }
    return faults;
}

// The floors between the resonances of a sweep over V0 or E, where sqrt(2 m (E - V0)) a / hbar = (n + 1/2) pi,
// midway in phase between two of them: wherever the plot draws the two resonances either side more than
// kFloorApartUnits apart, the curve at the floor's place lies within kResonanceUnits of the function there,
// not on a line from one top to the next. The faults name each floor missed; `count` counts those checked.
constexpr double kFloorApartUnits = 4;
std::vector<std::string> missed_floors(const DrawnSweep& sweep, std::size_t k, double e, double v0, double a, double m,
                                       double scale, std::size_t& count) {
    const ResonanceLadder ladder = resonance_ladder(sweep, e, v0, a, m, scale);
    const std::vector<CurvePoint> drawn = curve_points(sweep.curves[k].points, sweep.x, sweep.y, true);
    std::vector<std::string> faults;
    for (double n = ladder.first(); (n + 1) * (n + 1) * ladder.c <= ladder.most; ++n) {
        const double x = ladder.place(n + 0.5), X = axis_map(sweep.x, x);
        if (std::fabs(axis_map(sweep.x, ladder.place(n + 1)) - axis_map(sweep.x, ladder.place(n))) <= kFloorApartUnits ||
            X < kPlotLeft || X > kPlotRight)
            continue;
        double ex = e, v0x = v0;
        (ladder.over_e ? ex : v0x) = x * scale;
        const double Y = std::clamp(axis_map(sweep.y, barrier_transmission_t(ex, v0x, a, m)), double(kPlotTop), double(kPlotBottom));
        ++count;
        // The curve where it crosses X: the farthest from the function of the pieces through it.
        double off = INFINITY;
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            if (drawn[i].move) continue;
            DocPoint p = drawn[i - 1].at, q = drawn[i].at;
            if (q.x < p.x) std::swap(p, q);
            if (X < p.x || X > q.x) continue;
            const double y = q.x == p.x ? p.y : p.y + (X - p.x) / (q.x - p.x) * (q.y - p.y);
            const double d = std::fabs(std::clamp(y, double(kPlotTop), double(kPlotBottom)) - Y);
            off = std::isfinite(off) ? std::max(off, d) : d;
        }
        if (!(off <= kResonanceUnits))
            faults.push_back("the floor after the resonance n = " + std::to_string(static_cast<long>(n)) + " at " +
                             sweep.axis.input_name + " = " + std::to_string(x) + " " + sweep.axis.unit + " is drawn " +
                             (std::isfinite(off) ? std::to_string(off) + " units off the function" : "nowhere"));
    }
    return faults;
}

// A sweep in J over `input`, V0 or E, on a linear T axis from 0 to 1, whose range holds the n^2 c of the
// resonances from `least` to `most` (ResonanceLadder), for the reach checks to be tried on curves of one's own.
DrawnSweep resonance_sweep(const char* input, double e, double v0, double c, double least, double most) {
    const bool over_e = std::string_view(input) == "E";
    DrawnSweep sweep;
    sweep.axis.input_name = input;
    sweep.axis.unit = "J";
    sweep.x = over_e ? AxisSpec{v0 + least * c, v0 + most * c, kPlotLeft, kPlotRight, false}
                     : AxisSpec{e - most * c, e - least * c, kPlotLeft, kPlotRight, false};
    sweep.y = {0, 1, kPlotBottom, kPlotTop, false};
    return sweep;
}

// The reach of the resonances sees what it is for: a curve over V0 or E drawn on the floor either side of
// a resonance misses it by the plot's height, one through its top reaches it, and one whose top stands
// more than kResonanceUnits below T = 1 misses it; a resonance outside the plot is not counted.
TEST(SweepCurves, ResonanceReachSeesAMissedTop) {
    constexpr double kEv = 1.602176634e-19, e = 1.91997 * kEv, v0 = 1.5 * kEv, a = 12.31e-9, m = 1.6726e-27;
    const double c = resonance_spacing(a, m);
    for (const char* input : {"V0", "E"}) {
        SCOPED_TRACE(input);
        DrawnSweep sweep = resonance_sweep(input, e, v0, c, 5, 15);
        // The resonance n = 3, the one inside the plot: under the energy over V0, above the barrier over E.
        const double third = resonance_ladder(sweep, e, v0, a, m, 1.0).place(3);
        const double half_unit = 0.5 * (sweep.x.hi - sweep.x.lo) / (kPlotRight - kPlotLeft);
        const struct {
            std::vector<SeriesPoint> points;
            std::size_t missed;
            const char* why;
        } cases[] = {
            {{{true, sweep.x.lo, 0.01}, {true, sweep.x.hi, 0.01}}, 1, "the floor either side"},
            {{{true, sweep.x.lo, 0.01}, {true, third + half_unit, 1}, {true, sweep.x.hi, 0.01}}, 0, "through its top"},
            {{{true, sweep.x.lo, 0.01}, {true, third, 0.98}, {true, sweep.x.hi, 0.01}}, 1, "a top 4.7 units low"},
            {{{true, sweep.x.lo, 0.01}, {true, third, 0.995}, {true, sweep.x.hi, 0.01}}, 0, "a top 1.2 units low"},
        };
        for (const auto& row : cases) {
            sweep.curves = {PlotSeries{"T", row.points, true}};
            std::size_t count = 0;
            EXPECT_EQ(unreached_resonances(sweep, 0, e, v0, a, m, 1.0, count).size(), row.missed) << row.why;
            EXPECT_EQ(count, 1u) << row.why;
        }
    }
}

// The reach of the floors sees what it is for: a curve through the closed form passes, and one drawn from
// top to top, or along T = 1, misses each floor between resonances far apart.
TEST(SweepCurves, FloorReachSeesATopToTopLine) {
    constexpr double kEv = 1.602176634e-19, e = 1.91997 * kEv, v0 = 1.5 * kEv, a = 12.31e-9, m = 1.6726e-27;
    for (const char* input : {"V0", "E"}) {
        SCOPED_TRACE(input);
        const bool over_e = std::string_view(input) == "E";
        // The resonances n = 2 to 5 inside the plot, and the three floors between them.
        DrawnSweep sweep = resonance_sweep(input, e, v0, resonance_spacing(a, m), 3, 30);
        const ResonanceLadder ladder = resonance_ladder(sweep, e, v0, a, m, 1.0);
        std::vector<SeriesPoint> closed, tops, level;
        for (int i = 0; i <= 4000; ++i) {
            const double x = sweep.x.lo + (sweep.x.hi - sweep.x.lo) * i / 4000;
            closed.push_back({true, x, barrier_transmission_t(over_e ? x : e, over_e ? v0 : x, a, m)});
        }
        for (const double n : {2.0, 3.0, 4.0, 5.0}) tops.push_back({true, ladder.place(n), 1});
        std::ranges::sort(tops, {}, &SeriesPoint::x);
        level = {{true, sweep.x.lo, 1}, {true, sweep.x.hi, 1}};
        const struct {
            std::vector<SeriesPoint> points;
            std::size_t missed;
            const char* why;
        } cases[] = {{closed, 0, "the closed form"}, {tops, 3, "from top to top"}, {level, 3, "along T = 1"}};
        for (const auto& row : cases) {
            sweep.curves = {PlotSeries{"T", row.points, true}};
            std::size_t count = 0;
            EXPECT_EQ(missed_floors(sweep, 0, e, v0, a, m, 1.0, count).size(), row.missed) << row.why;
            EXPECT_EQ(count, 3u) << row.why;
        }
    }
}

// What the figures of a barrier request draw of T: every curve of it held to the closed form at random
// places, every resonance inside a sweep over V0 or over E reached (unreached_resonances), and how many
// curves over V0 there are and how high they rise. e, v0, a and m are the request's values in SI units.
struct BarrierCurves {
    TruthReport truth;
    std::vector<std::string> unreached;  // the resonances missed
    std::vector<std::string> floors;     // the floors between resonances missed (missed_floors)
    std::size_t over_v0 = 0;
    std::size_t resonances = 0;  // checked, over V0 and over E
    std::size_t floors_checked = 0;
    double highest_over_v0 = -INFINITY;
    // Every kind of fault.
    std::vector<std::string> faults() const {
        std::vector<std::string> all = truth.faults;
        all.insert(all.end(), unreached.begin(), unreached.end());
        all.insert(all.end(), floors.begin(), floors.end());
        return all;
    }
};
BarrierCurves barrier_curves(const ModelRegistry& registry, const char* request, double e, double v0, double a, double m) {
    constexpr double kEv = 1.602176634e-19;
    BarrierCurves out;
    SweepRecorder recorder;
    const auto figures = figures_of_request(registry, request);
    if (!figures) return out;
    std::mt19937_64 rng(truth_seed(request, truth_run_seed()));
    for (const DrawnSweep& sweep : recorder.drawn) {
        if (sweep.discrete || std::ranges::none_of(*figures, [&](const Figure& f) { return f.title == sweep.title; }))
            continue;
        const std::string& input = sweep.axis.input_name;
        const std::string& unit = sweep.axis.unit;
        const double scale = unit == "eV" ? kEv : unit == "nm" ? 1e-9 : unit == "J" || unit == "kg" ? 1.0 : NAN;
        if (std::isnan(scale)) {
            ADD_FAILURE() << input << " in " << unit << " of " << request;
            continue;
        }
        for (std::size_t k = 0; k < sweep.curves.size(); ++k) {
            if (sweep.series[k].name != "T") continue;
            const SeriesFunction f = [&, scale](double x) -> std::optional<double> {
                double ex = e, v0x = v0, ax = a, mx = m;
                (input == "E" ? ex : input == "V0" ? v0x : input == "a" ? ax : mx) = x * scale;
                if (!(ex > 0 && v0x > 0 && ax > 0 && mx > 0)) return std::nullopt;
                return barrier_transmission_t(ex, v0x, ax, mx);
            };
            check_curve_truth(sweep, k, f, rng, out.truth);
            if (input == "V0" || input == "E") {
                for (std::string& fault : unreached_resonances(sweep, k, e, v0, a, m, scale, out.resonances))
                    out.unreached.push_back(std::move(fault));
                for (std::string& fault : missed_floors(sweep, k, e, v0, a, m, scale, out.floors_checked))
                    out.floors.push_back(std::move(fault));
            }
            if (input != "V0") continue;
            ++out.over_v0;
            for (const SeriesPoint& p : sweep.curves[k].points)
                if (p.present) out.highest_over_v0 = std::max(out.highest_over_v0, p.y);
        }
    }
    return out;
}

// A barrier request with E and V0 in eV, a in nm and m in kg, written to six, six, five and five digits.
std::string barrier_request(double e_ev, double v0_ev, double a_nm, double m_kg) {
    char request[300];
    std::snprintf(request, sizeof request,
                  R"({"key":"barrier_transmission","inputs":{"E":"%.6g eV","V0":"%.6g eV","a":"%.5g nm","m":"%.5g kg"},"target":null})",
                  e_ev, v0_ev, a_nm, m_kg);
    return request;
}

// That request and its curves, as barrier_curves checks them.
std::pair<std::string, BarrierCurves> drawn_barrier(double e_ev, double v0_ev, double a_nm, double m_kg) {
    constexpr double kEv = 1.602176634e-19;
    std::string request = barrier_request(e_ev, v0_ev, a_nm, m_kg);
    BarrierCurves drawn = barrier_curves(quantum_physics::model_registry(), request.c_str(), e_ev * kEv, v0_ev * kEv,
                                         a_nm * 1e-9, m_kg);
    return {std::move(request), std::move(drawn)};
}

// A barrier request of a table of them (E and V0 in eV, a in nm, m in kg), and what it shows.
struct BarrierRow {
    double e_ev, v0_ev, a_nm, m_kg;
    const char* why;
};
std::pair<std::string, BarrierCurves> drawn_barrier(const BarrierRow& row) {
    return drawn_barrier(row.e_ev, row.v0_ev, row.a_nm, row.m_kg);
}

// Every resonance of the request's sweeps over V0 and E is reached (unreached_resonances), and every floor
// between them (missed_floors).
void expect_every_top_and_floor(const std::string& request, const BarrierCurves& drawn) {
    for (const std::string& fault : drawn.unreached) ADD_FAILURE() << fault << "\n  of " << request;
    for (const std::string& fault : drawn.floors) ADD_FAILURE() << fault << "\n  of " << request;
}

// Rows of resonances narrower than the pixel, whose tops are reached by foretelling each from the row and by
// climbing the flanks the checks find. Every resonance inside a sweep over V0 or E is reached
// (unreached_resonances). The curves are not held to their function here: between tops closer than the
// pixel, random places lie 2 to 4 units from them, as they did before.
TEST(SweepCurves, RowsOfTopsKeepTheHeightOfTheirResonances) {
    const struct {
        double e_ev, v0_ev, a_nm, m_kg;
        std::size_t resonances;  // at least this many inside the sweeps
        const char* why;
    } rows[] = {
        // Each value found a little below its top once lowered the level foretold for the next, and the row
        // ran down the flanks of its resonances: on a logarithmic axis 75 of them 3 to 4 units low, and on a
        // linear one 44 of 123, up to the whole plot's height.
        {298.755, 298.759, 15.696, 1.6726e-27, 800, "a proton 13 ppm under the barrier: 75 resonances over V0 once low"},
        {120.091, 120.094, 2.2669, 1.6726e-27, 120, "a proton 25 ppm under the barrier: 44 resonances over E once low"},
        // A climb whose step beside the middle found less went on to the golden section of the other side,
        // far wider than the top, and ran out of steps below it: in the row above one top was left at 0.97,
        // 6 units low. Looking as far on the other side also reaches the 12 resonances here once 4 units low.
        {10.7891, 10.7897, 18.33, 1.6726e-27, 3000, "a proton 56 ppm under the barrier: 12 resonances over V0 once 4 units low"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto [request, drawn] = drawn_barrier(row.e_ev, row.v0_ev, row.a_nm, row.m_kg);
        for (const std::string& fault : drawn.unreached) ADD_FAILURE() << fault << "\n  of " << request;
        EXPECT_GE(drawn.resonances, row.resonances) << request;
    }
}

// A proton at the top of a barrier 14.737 nm wide: 582 resonances lie inside the sweep over V0, spaced from
// 1.4 units at its far end down to hundredths of a unit near the particle's energy. Reaching every top in
// turn, the row ran out of evaluations and left 246 on the floor, the 122 nearest the energy and those past
// n = 425. A row that strides over tops closer than the pixel reached all but those in the last two units
// before the energy, where each unit holds tens of them (n^2 c within 2 units of 7.85e-4 eV, with
// c = 9.43e-7 eV: n <= 40). There the row strides over every other top, eight at a time, and the growth of
// its gaps, carried from its first tops far up the row, was a little off: the stride from
// n = 36 foretold its top at n = 19.6, and n = 1 to 21 were left on the floor. Each stride measures the
// growth again, and every resonance is reached.
TEST(SweepCurves, ARowCloserThanThePixelStridesOverItsTops) {
    const auto [request, drawn] = drawn_barrier(32.836, 32.836, 14.737, 1.6726e-27);
    EXPECT_GE(drawn.resonances, 582u) << request;
    expect_every_top_and_floor(request, drawn);
}

// An alpha particle at the top of a barrier 0.78628 nm wide: 425 resonances lie inside the sweep over V0,
// spaced from 1.9 units at its far end to a few thousandths of one near the particle's energy. The climbs
// reached tops one to four resonances apart and no three of them spaced as a row, so no row was followed:
// every resonance from n = 116 on was left on the floor save 6. A gap holding a whole number of the gap
// beside it is looked in for the tops passed over, and the rows they make run from n = 85 on. Where the row
// goes one top at a time, its last top foretells the next from its own gap, at one evaluation a top where
// triples took three; it reached n = 288 before the rows' evaluations ran out, not n = 271, and with more
// of them reaches the last, n = 425. Toward the energy the row strides, and its height was that of a top
// found at T = 0.989, two units low: at n = 87 the value found at T = 1, three times, was refused as lying
// above the row, and the row stopped there, leaving n = 1-35 and 78-84 under T = 1. A value above the
// row's height is its top all the more, and every resonance is reached.
TEST(SweepCurves, TopsAWholeNumberOfGapsApartStartARow) {
    const auto [request, drawn] = drawn_barrier(663.507, 663.507, 0.78628, 6.6447e-27);
    EXPECT_GE(drawn.resonances, 425u) << request;
    expect_every_top_and_floor(request, drawn);
}

// An alpha particle 5.6 meV under a barrier 4.5952 nm wide: over E, the resonances from n = 56 on lie 1.4
// units apart and more. The row the climbs started there reached every other one: n = 57, 59, 61 and 63
// were drawn, and the floor between each two of them was taken to lie where a sample a seventh of a
// resonance off the middle showed it, under the resonance there. The middle between two tops is computed,
// and every resonance of that row is reached. Further on the tops lie two to four units apart over floors
// 3 to 5 units under them, and rows the climbs started over tops not all neighbours foretold places a tenth
// of a gap off: the step beside such a place found less, the two values put the top short of it, and the
// climb from there, between samples on floors far either side, ran out of steps. 65 resonances were left
// on their floors. A step that finds less turns to the other side, and the three values found place the
// top again.
TEST(SweepCurves, ARowOnEveryOtherTopHasTheTopsBetweenComputed) {
    const auto [request, drawn] = drawn_barrier(39.1843, 39.1899, 4.5952, 6.6447e-27);
    EXPECT_GE(drawn.resonances, 176u) << request;
    expect_every_top_and_floor(request, drawn);
}

// A resonance in the segment at an end of a sweep: no climb starts from an end sample, and the segment's
// check lay where the function's rise toward the end, straight on the logarithmic axis, agreed with it. From
// an end standing above the sample beside it, the top is looked for inward with the curvature of the
// nearest top reached.
TEST(SweepCurves, ATopBesideAnEndIsLookedFor) {
    const BarrierRow rows[] = {
        // Over E the range ends 0.2 units past n = 3; its last segment ran from T = 2.4e-5 to T = 9.5e-4 at
        // the end, and the function at its check, 1.4e-4, lay on it. n = 3 was drawn 11 units low.
        {390.258, 390.349, 6.6534, 4.3001e-29, "n = 3 inside the last segment over E"},
        // Over V0 the first segment held n = 3 and n = 2; n = 3 was drawn 44 units low.
        {52.9005, 52.9024, 1.0293, 6.6447e-27, "n = 3 inside the first segment over V0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto [request, drawn] = drawn_barrier(row);
        EXPECT_GE(drawn.resonances, 3u) << request;
        expect_every_top_and_floor(request, drawn);
    }
}

// Resonances narrower than the pixel are drawn as needles: their sides half a unit from the top are
// computed where no sample shows the fall there. Both requests are drawn without a fault of any kind.
TEST(SweepCurves, ATopIsDrawnAsNarrowAsItsResonance) {
    const BarrierRow rows[] = {
        // A climb left four samples within the pixel of a top, all near T = 1. The side was taken as shown
        // by the nearest of them, and the flank was drawn from there to the floor's middle: two resonances
        // drawn as triangles 10 to 18 units wide, and one floor 3 units off.
        {600.815, 600.815, 1.8923, 1.6726e-27, "a proton at the top: tops with several samples on them"},
        // A parabola through samples far on either side put its vertex on its middle sample and foretold the
        // value found there, T = 0.958, as the top: the resonance at T = 1 was left 9 units low once the
        // sides of that false top were computed.
        {8.06608, 8.06608, 7.2958, 6.6447e-27, "an alpha particle at the top: a vertex on the middle sample"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto [request, drawn] = drawn_barrier(row);
        EXPECT_GT(drawn.resonances, 0u) << request;
        for (const std::string& fault : drawn.faults()) ADD_FAILURE() << fault << "\n  of " << request;
    }
}

// Particles of 10^8 to 10^11 proton masses at the top of a barrier: T over E runs from its floor to its
// tops between neighbouring doubles. The sweep over E was once cut to 19 doubles around the user's value,
// drawn under one tick label with a curve that broke at every other sample and missed the user's answer,
// and the map over E and V0 on that range. A range of fewer doubles than the plot has units is left out
// and named so, as at the masses either side; what is drawn follows its function.
TEST(SweepCurves, ARangeOfAFewDoublesIsLeftOut) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const char* mass : {"1.6726e-16", "1.6726e-17", "1.6726e-18", "1.6726e-19"}) {
        char request[300];
        std::snprintf(request, sizeof request,
                      R"({"key":"barrier_transmission","inputs":{"E":"1.91997 eV","V0":"1.91997 eV","a":"12.31 nm","m":"%s kg"},"target":null})",
                      mass);
        SCOPED_TRACE(request);
        CurveReport report;
        const CheckedRequest checked = check_request(registry, request, kQuarters, report);
        ASSERT_TRUE(checked.figures && !checked.figures->empty());
        for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
        for (const std::string& fault : report.truth.faults) ADD_FAILURE() << fault;
        for (const DrawnSweep& sweep : checked.sweeps) {
            const double lo = std::min(sweep.x.lo, sweep.x.hi), hi = std::max(sweep.x.lo, sweep.x.hi);
            const double largest = std::max(std::fabs(lo), std::fabs(hi));
            EXPECT_GE(hi - lo, (kPlotRight - kPlotLeft) * (std::nextafter(largest, INFINITY) - largest)) << sweep.title;
            EXPECT_NE(sweep.axis.input_name, "E") << sweep.title;
        }
        const std::string& caption = checked.figures->front().caption;
        EXPECT_TRUE(caption.contains("The sweeps over E, V0 are left out") || caption.contains("The sweeps over V0, E are left out"))
            << caption;
    }
}

// Rows of resonances far apart on the plot, whose tops the rows reached spent every evaluation on: they
// were joined top to top, or flank to flank, over the floors between them (missed_floors), 3 to 7 units
// off on a logarithmic axis and up to 203 on a linear one. Only the floors are held here: a few random
// places of these curves elsewhere still lie 2 to 8 units from the function.
TEST(SweepCurves, FloorsBetweenTopsFarApartAreDrawn) {
    const struct {
        double e_ev, v0_ev, a_nm;
        const char* why;
    } rows[] = {
        {525.105, 525.11, 7.2867, "10 ppm under the barrier: 14 floors over V0 once 7 units off"},
        {605.234, 605.283, 2.7002, "80 ppm under the barrier: 14 floors over E once 3 to 6 units off"},
        {74.6981, 74.6981, 1.2609, "at the top: a floor over V0 once 66 units off"},
        // Flank to floor: a sample near the middle of the gap, the segment to it from high on a flank.
        {120.091, 120.094, 2.2669, "25 ppm under the barrier: 15 of 48 floors over E once up to 203 units off"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const auto [request, drawn] = drawn_barrier(row.e_ev, row.v0_ev, row.a_nm, 1.6726e-27);
        for (const std::string& fault : drawn.floors) ADD_FAILURE() << fault << "\n  of " << request;
        EXPECT_GE(drawn.floors_checked, 10u) << request << ": floors far apart are checked";
    }
}

// A proton at 1.91997 eV within a few millionths of the top of a barrier 12.31 nm wide: over the barrier
// T rises to 1 at resonances a few hundredths of the spacing between them wide, over a floor a thousand
// times lower, and below it T falls as a tunnelling probability does. The sweep over V0 once drew a flat
// line near 0 with a spike at its left end, 43 units off the curve at random places; and its neighbours
// (the user on either side of the top, other energies, widths and masses). Every curve drawn over an input
// of the barrier among the figures follows the closed form at random places (the axis's unit read from a
// table of the four units the requests use), and the sweep over V0 of the request that was found wrong
// keeps a resonance: it rises to T = 1/2 and more, as do those of heights a little under particles of
// other masses, where tens to hundreds of resonances lie inside the sweep. Every resonance inside a sweep
// over V0 or over E is drawn reaching T = 1 (unreached_resonances): a sample on the floor either side of a
// narrow one would hide it. The user's V0 is also taken at sixteen heights evenly spread from 0.2 % below the
// particle's energy to 55 ppm above it, where a sweep narrowed to a range without zeros kept a linear
// axis and drew the floor between resonances as a flat line along its foot.
TEST(SweepCurves, BarrierResonancesFollowTheClosedForm) {
    constexpr double kEv = 1.602176634e-19;
    struct Row {
        double e_ev, v0_j, a_nm, m_kg;
        bool resonance;  // a sweep over V0 is drawn, and keeps a resonance
        const char* why;
        bool drawn = true;  // a curve of T is drawn (one far finer than its range may be left out)
        const char* v0_text = nullptr;  // V0 as the user wrote it, where a few digits in J would move it
    };
    std::vector<Row> rows = {
        {1.91997, 3.07614e-19, 12.31, 1.6726e-27, true, "as reported: the user 4 resonance spacings above the top"},
        {1.91997, 3.0755e-19, 12.31, 1.6726e-27, false, "the user over the barrier, between resonances"},
        {1.9199, 3.07614e-19, 12.31, 1.6726e-27, false, "a lower energy"},
        {1.92, 3.07614e-19, 12.31, 1.6726e-27, false, "a higher energy, the user over the barrier"},
        {1.91997, 3.07614e-19, 20, 1.6726e-27, false, "a wider barrier, its resonances closer"},
        {1.91997, 3.07614e-19, 5, 1.6726e-27, false, "a narrower one"},
        {1.91997, 3.07614e-19, 12.31, 9.109e-31, false, "an electron: broad resonances"},
        {1.91997, 3.07614e-19, 12.31, 3.3e-27, false, "a heavier particle"},
        {1.91997, 3.07357e-19, 12.31, 1.6726e-27, false, "830 ppm over the barrier, once 18 units off along the foot of the plot"},
        {1.91997, 3.0763e-19, 12.31, 1.6726e-27, false, "the energy 5 ppm below the top, once 96 units off"},
        {0.0509066, 8.15604e-21, 4.811, 1.6726e-27, true, "a proton 12 ppm over a barrier: 65 resonances in the sweep over V0"},
        {21.5322, 3.44984e-18, 0.76441, 1.6726e-27, true, "a height at the particle's energy: 214 resonances"},
        {0.00423592, 6.78644e-22, 12.324, 6.6447e-27, true, "an alpha particle 38 ppm over a wide barrier: 96 resonances"},
        // Sweeps over V0 drawn after the others, where a narrow resonance lay between two samples on its
        // floor, its flanks a few units tall on a logarithmic axis over tens to hundreds of decades.
        {0.105437, 1.68929e-20, 0.35784, 5.0472e-27, true, "the height at the energy: the first resonance once 12 units low"},
        {154.349, 2.49105e-17, 0.28462, 6.6447e-27, true, "the user under the top: 23 of 425 resonances once missed"},
        {1.47304, 2.31841e-19, 6.6686, 9.10938e-31, true, "an electron 2 % over the barrier: 3 of 11 once missed"},
        {0.322293, 5.14369e-20, 0.48139, 1.6726e-27, true, "a proton 0.4 % over the barrier: 3 of 16 once missed"},
        {0.756615, 1.21223e-19, 9.5339, 7.1984e-31, true, "a light particle a millionth under the top: 2 of 10 once missed"},
        {5.39866, 8.64509e-19, 13.423, 9.10938e-31, true, "an electron 500 ppm over the barrier: 3 of 44 once missed"},
        // A sweep over V0 drawn first, before the stages whose evaluations it must leave alone, and one
        // drawn last that once ran out of them.
        {127.319, 2.03988e-17, 0.36204, 9.1093837139e-31, true, "an electron at the top, drawn first: 1 of 5 once missed"},
        {0.550942, 8.82697e-20, 6.3136, 3.645e-28, true, "a light particle, drawn last: 8 of 37 once missed"},
        // Drawn last, where a sample stood on the flank of a resonance far narrower than the samples'
        // spacing and the checks' halving ran out of evaluations before its top.
        {0.00154878, 2.50286e-22, 5.6707, 1.6726e-27, true, "a proton 0.9 % under the top: 2 of 13 once 9 units low"},
        {87.6467, 1.40523e-17, 6.2001, 1.9887e-31, true, "a light particle 0.07 % under the top: 1 of 2 once missed"},
        // Tops between samples that the checks' second places and the climbs once ran out of evaluations
        // for, where the rows of the tops reached leave them enough.
        {0.598074, 9.57953e-20, 6.3172, 3.7864e-29, true, "a light particle 0.03 % over the barrier: 2 of 44 once missed"},
        {134.83, 2.16273e-17, 0.43118, 6.6447e-27, true, "an alpha particle 0.1 % under the top: 5 of 11 once 12 units low"},
        {0.00449726, 7.71733e-22, 2.9404, 6.6447e-27, true, "an alpha particle 7 % under the top: 1 of 22 over E once missed"},
        {0.716981, 1.14873e-19, 13.282, 1.5236e-29, true, "a light particle at the top: 1 of 4 over E once missed"},
        {14.1099, 2.75882e-18, 0.73146, 2.3494e-29, true, "a light particle 18 % under the top: 1 of 16 over E once 6 units low"},
        // A top climbed far above the largest value the plot had, whose flanks the checks judged along the
        // former top edge of the plot, where every one of them agreed.
        {0.0234698, 3.7606e-21, 2.2835, 1.6726e-27, true, "a proton 85 ppm over the barrier: drawn to T = 0.21 once"},
        // Tops climbed above the axis the plot had settled, whose values a comparison along its top edge
        // found at the level their row foretold, on a linear axis where the floor stands at its foot; rows
        // that start at the first resonance, their spacings 3 : 5 : 7.
        {74.4074, 0, 19.643, 6.6447e-27, true, "an alpha particle at the top: 4 of 19 once not drawn at all", true, "74.4074 eV"},
        {99.1314, 0, 2.1256, 1.1604e-28, true, "a light particle 1 ppm over the barrier: 17 of 27 over E once low", true, "99.1313 eV"},
        {117.245, 0, 13.352, 6.6447e-27, true, "an alpha particle 9 ppm under the top: 2 of 5 over E once missed", true, "117.246 eV"},
        {4.02499, 0, 3.0983, 1.0625e-29, true, "a light particle 2 ppm over the barrier: the first resonance over E once missed", true, "4.02498 eV"},
        {0.0156104, 0, 7.2548, 5.0182e-29, true, "a light particle at the top: the fourth of a row once missed", true, "0.0156104 eV"},
        // A resonance climbed on a linear axis that a range robust to a few values far above the rest cut at
        // T = 0.04.
        {1.27023, 0, 6.7535, 6.6447e-27, true, "an alpha particle at the top: its one resonance once above the plot", true, "1.27023 eV"},
        // Log axes over tens to hundreds of decades, whose top six were drawn within two units, where no
        // segment was checked for a top: two tops in a gap one check passed, and a sweep drawn last from
        // two samples.
        {1.51723, 0, 11.774, 3.432e-31, true, "a light particle 0.65 % over the barrier: 2 of 12 once 6 units low", true, "1.50736 eV"},
        {0.290021, 0, 2.2112, 6.6447e-27, true, "an alpha particle 55 ppm over the barrier, drawn last: its one resonance once missed", true, "0.290005 eV"},
        // A resonance between the end of the range and the sample beside it, both on its floor and higher
        // than every other: a check found T = 0.82 there, above the plot, and no climb starts at an end.
        {0.0112631, 0, 16.944, 5.4279e-29, true, "a light particle 0.2 % under the top: its one resonance once cut off", true, "0.0112845 eV"},
        // Rows of hundreds of resonances narrower than the pixel, whose tops the evaluations lent to them
        // once left a few to ten units low.
        {11.1102, 0, 9.2579, 1.0138e-27, true, "a particle of 0.6 proton masses 0.1 % under the top: 16 of 42 over E once low", true, "11.1213 eV"},
        {54.7751, 0, 1.1188, 1.6726e-27, true, "a proton 0.08 % under the top: 4 of 501 over V0 once low", true, "54.8201 eV"},
        // A row of tops foretold past the first answer of a sweep whose answers start inside its range: the
        // tops reached there widened the plot over floors no check had followed, drawn as a zig-zag.
        {521.448, 0, 0.77287, 6.6447e-27, false, "an alpha particle 0.02 % over the barrier: the sweep over E once widened off its curve", true, "521.331 eV"},
        // A last sweep narrowed beside the user's value, whose one segment there stretched over most of the
        // plot with its check and spot on the floor between three resonances.
        {546.735, 0, 1.076, 3.9528e-28, true, "a light particle 0.2 % under the energy: three resonances once drawn as a straight line", true, "545.447 eV"},
        // The same in a last sweep over E, whose samples then met two resonances only on their flanks, 70
        // times above the floor: too few for their tops to be followed.
        {111.533, 0, 0.51209, 1.6726e-27, true, "a proton 0.15 % over the barrier: nine resonances over E once missed", true, "111.368 eV"},
        // Rows of broad resonances over an axis of tens of decades, which draws a flank a fifth below a top
        // within the unit: a value found there was once taken for a top foretold, and the row placed the
        // tops after it wrong.
        {0.0870348, 0, 0.24099, 6.6447e-27, true, "an alpha particle 11 % under the barrier: a resonance over V0 once 3 units low", true, "0.0975328 eV"},
        {116.251, 0, 3.352, 1.1139e-27, false, "a light particle 0.03 % under the barrier: six resonances over E once up to 6 units low", true, "116.284 eV"},
        // Sweeps over E whose pieces below the pixel missed the curve where it rose toward a resonance: the
        // checks gave them up as a miss finer than the plot, not as a rise toward a top.
        {7.97481, 0, 12.074, 1.6726e-27, true, "a proton 29 ppm under the barrier: the first resonance over E once left above the plot", true, "7.97504 eV"},
        {6.49446, 0, 6.0604, 1.6726e-27, false, "a proton 0.06 % under the barrier: ten resonances over E beside the user once 3.3 units low", true, "6.49864 eV"},
        {82.4913, 0, 12.163, 1.6726e-27, true, "a proton 0.02 % under the barrier: a resonance over E once 3.2 units low", true, "82.5058 eV"},
        // Last sweeps narrowed beside the user's value, one segment there stretched over most of the plot with
        // its check and spot on the floor, while the samples elsewhere showed a top far above it: the tops'
        // checks looked at that segment only where the two lay, and it was drawn as a straight line across
        // its resonances.
        {498.111, 0, 0.12955, 6.6447e-27, true, "an alpha particle 8 ppm over the barrier: the sweep over E once 220 units off", true, "498.107 eV"},
        {226.339, 0, 11.642, 3.0573e-28, false, "a light particle 1 % over the barrier: the sweep over the mass once 92 units off", true, "224.021 eV"},
        // Segments toward the top drawn over more than an eighth of the plot, each with one check where the
        // floor beside a resonance met it by chance: the resonance between the check and an end was drawn as
        // the floor.
        {101.869, 0, 2.0924, 9.1093837139e-31, true, "an electron 29 ppm over the barrier: the first resonance over E once 5.9 units low", true, "101.866 eV"},
        {1.22055, 0, 0.4525, 1.6089e-27, false, "a particle of 0.96 proton masses 8 ppm over the barrier: the first resonance over E once 6.2 units low", true, "1.22054 eV"},
    };
    for (int k = 0; k <= 15; ++k)
        rows.push_back({1.91997, 3.0700e-19 + k * (3.0763e-19 - 3.0700e-19) / 15, 12.31, 1.6726e-27, false,
                        "a height of the scan across the top", false});
    const ModelRegistry& registry = quantum_physics::model_registry();
    const auto v0_text = [](const Row& row) {
        if (row.v0_text) return std::string(row.v0_text);
        char text[40];
        std::snprintf(text, sizeof text, "%.6g J", row.v0_j);
        return std::string(text);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        char request[300];
        std::snprintf(request, sizeof request,
                      R"({"key":"barrier_transmission","inputs":{"E":"%.6g eV","V0":"%s","a":"%.6g nm","m":"%.6g kg"},"target":null})",
                      row.e_ev, v0_text(row).c_str(), row.a_nm, row.m_kg);
        const double v0 = row.v0_text ? std::strtod(row.v0_text, nullptr) * kEv : row.v0_j;
        const BarrierCurves drawn = barrier_curves(registry, request, row.e_ev * kEv, v0, row.a_nm * 1e-9, row.m_kg);
        for (const std::string& fault : drawn.faults()) ADD_FAILURE() << fault << "\n  of " << request;
        if (row.drawn) {
            EXPECT_GE(drawn.truth.points, std::size_t{kTruthPoints}) << request << ": a curve of T is checked";
        }
        if (row.resonance) {
            EXPECT_EQ(drawn.over_v0, 1u) << request << ": the curve of T over V0";
            EXPECT_GE(drawn.highest_over_v0, 0.5) << request << ": a resonance is drawn";
            EXPECT_GT(drawn.resonances, 0u) << request << ": the resonances inside the sweeps are checked";
        }
    }
}

// An alpha particle at the top of barriers of several heights and widths: the map over E and V0 meets,
// along the line through the user's pair, the texts below, on and above the top once each, which is no
// swing to check that line again for; such checks once took the evaluations of the sweep over V0, which
// was left out. The sweep over E, the map and the sweep over V0 are drawn, none named left out, and the
// curves of T follow the closed form with every resonance reached.
TEST(SweepCurves, AMapAtTheTopOfTheBarrierLeavesTheHeightItsSweep) {
    constexpr double kEv = 1.602176634e-19;
    struct Row {
        double e_ev, a_nm;
    };
    const Row rows[] = {{0.0135, 7.3}, {0.1, 2.4}, {1.25, 0.76}, {1.3, 0.76}, {16.5, 0.2}, {130, 0.2}};
    std::size_t checked = 0;
    constexpr double kAlpha = 6.6447e-27;
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const Row& row : rows) {
        char request[300];
        std::snprintf(request, sizeof request,
                      R"({"key":"barrier_transmission","inputs":{"E":"%g eV","V0":"%g eV","a":"%g nm","m":"%g kg"},"target":null})",
                      row.e_ev, row.e_ev, row.a_nm, kAlpha);
        SCOPED_TRACE(request);
        const DrawnRequest& drawn = drawn_request(registry, request);
        ASSERT_TRUE(drawn.figures);
        std::vector<std::string> titles;
        for (const Figure& f : *drawn.figures) {
            titles.push_back(f.title);
            EXPECT_EQ(f.caption.find(" left out"), std::string::npos) << f.caption;
        }
        // In either order of the two axes, which the first sweep decides.
        std::ranges::sort(titles);
        const bool e_first = titles.size() == 3 && titles[2].ends_with("over E and V0");
        EXPECT_EQ(titles, (std::vector<std::string>{"Transmission probability as barrier height varies",
                                                     "Transmission probability as kinetic energy of the incident particle varies",
                                                     e_first ? "Tunnelling (E < V0) or over the barrier over E and V0"
                                                             : "Tunnelling (E < V0) or over the barrier over V0 and E"}));
        const BarrierCurves curves = barrier_curves(registry, request, row.e_ev * kEv, row.e_ev * kEv, row.a_nm * 1e-9, kAlpha);
        for (const std::string& fault : curves.faults()) ADD_FAILURE() << fault;
        EXPECT_EQ(curves.over_v0, 1u) << "the curve of T over V0";
        checked += curves.truth.points > 0;
    }
    EXPECT_EQ(checked, std::size(rows)) << "every request's curves are held to the closed form";
}

// Barrier requests around E = V0 from a generator of fixed seed (VORN_PROPERTY_SEED sets another):
// energies over six decades, the height at the energy or a relative distance from 1e-7 to a half from it on
// either side, widths from 0.1 to 20 nm, an electron, a proton, an alpha particle or a mass from 1e-31 to
// 1e-26 kg, written as a user would. Every curve of T follows the closed form, and every resonance inside
// a sweep over V0 or over E, be it one of a few or of hundreds, is drawn reaching T = 1.
TEST(SweepCurves, GeneratedBarrierRequestsReachEveryResonance) {
    constexpr double kEv = 1.602176634e-19;
    constexpr int kRequests = 120;
    const char* const kMasses[] = {"9.1093837139e-31", "1.6726e-27", "6.6447e-27"};
    std::mt19937_64 rng(property_seed(20261216));
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t resonances = 0, over_v0 = 0;
    for (int i = 0; i < kRequests; ++i) {
        const double e = std::pow(10.0, between(-3, 3));
        const bool at_top = unit(rng) < 0.35;
        const double v0 = at_top ? e : e * (1 + (unit(rng) < 0.5 ? -1 : 1) * std::pow(10.0, between(-7, -0.3)));
        const double a = std::pow(10.0, between(-1, 1.3));
        char m[32];
        if (unit(rng) < 0.7) std::snprintf(m, sizeof m, "%s", kMasses[static_cast<std::size_t>(unit(rng) * 3) % 3]);
        else std::snprintf(m, sizeof m, "%.5g", std::pow(10.0, between(-31, -26)));
        char texts[3][32];
        std::snprintf(texts[0], sizeof texts[0], "%.6g", e);
        std::snprintf(texts[1], sizeof texts[1], "%.6g", at_top ? e : v0);
        std::snprintf(texts[2], sizeof texts[2], "%.5g", a);
        char request[300];
        std::snprintf(request, sizeof request,
                      R"({"key":"barrier_transmission","inputs":{"E":"%s eV","V0":"%s eV","a":"%s nm","m":"%s kg"},"target":null})",
                      texts[0], texts[1], texts[2], m);
        SCOPED_TRACE(request);
        // A barrier whose T lies below the doubles is answered with a message, and drawn nothing.
        if (compute_json(registry, request).find(R"("outcome":"SOLVED")") == std::string::npos) continue;
        // The closed form at the values as written.
        const BarrierCurves drawn = barrier_curves(registry, request, std::strtod(texts[0], nullptr) * kEv,
                                                   std::strtod(texts[1], nullptr) * kEv, std::strtod(texts[2], nullptr) * 1e-9,
                                                   std::strtod(m, nullptr));
        for (const std::string& fault : drawn.faults()) ADD_FAILURE() << fault;
        resonances += drawn.resonances;
        over_v0 += drawn.over_v0;
    }
    // The property reaches what it is for: sweeps over V0, and resonances by the thousand.
    EXPECT_GE(over_v0, std::size_t{kRequests} / 2);
    EXPECT_GE(resonances, 1000u);
}

// A request's "budget" b holds its answer and its figures to 1 + b computations, however many resonances
// its sweeps could follow: barriers a few to a hundred ppm from the particle's energy, whose sweeps each
// once took 270 computations of a budget of 100. With 100 sweeps are still drawn; with 10 none is.
TEST(SweepCurves, ARequestsBudgetHoldsItsFigures) {
    const char* const requests[] = {
        R"({"key":"barrier_transmission","inputs":{"E":"0.178582 eV","V0":"0.17854 eV","a":"3.3955 nm","m":"6.6447e-27 kg"},"target":null)",
        R"({"key":"barrier_transmission","inputs":{"E":"0.598074 eV","V0":"0.597907 eV","a":"6.3172 nm","m":"3.7864e-29 kg"},"target":null)",
        R"({"key":"barrier_transmission","inputs":{"E":"1.24259 eV","V0":"1.24256 eV","a":"5.2724 nm","m":"3.0564e-28 kg"},"target":null)",
        R"({"key":"barrier_transmission","inputs":{"E":"0.0509066 eV","V0":"8.15604e-21 J","a":"4.811 nm","m":"1.6726e-27 kg"},"target":null)",
    };
    const ModelRegistry& registry = counting_registry();
    for (const char* request : requests)
        for (const std::uint64_t budget : {100, 10}) {
            const std::string text = request + (R"(,"budget":)" + std::to_string(budget) + "}");
            SCOPED_TRACE(text);
            const std::uint64_t calls = runner_calls();
            ASSERT_NE(compute_json(registry, text).find(R"("outcome":"SOLVED")"), std::string::npos);
            const auto list = parse_json(figure_list_json(registry, text, still_sweep_clock()));
            EXPECT_LE(runner_calls() - calls, 1 + budget);
            ASSERT_TRUE(list && list->is_array());
            std::size_t sweeps = 0;
            for (const Json& figure : list->items()) sweeps += figure.find("title")->text().ends_with(" varies");
            if (budget == 100) EXPECT_GE(sweeps, 1u);
            else EXPECT_EQ(sweeps, 0u);
        }
}

// Every worked example with one number input at an end of the doubles (its unit kept), every integer
// input at its bounds, just past them and far past them, and gate texts of 4,000 characters: a figure
// whose curves follow their function, or none, and never more computations than the budget allows.
TEST(SweepCurves, InputsAtTheirExtremes) {
    ModelRegistry registry = quantum_physics::model_registry();
    registry.runner = &counting_runner;
    std::vector<std::string> requests;
    std::vector<std::string> seen;
    for (const Json& form : registry.forms) {
        if (form.find("outcome")->text() != "SOLVED") continue;
        const Json& key = *form.find("key");
        if (std::ranges::find(seen, key.text()) != seen.end()) continue;  // the first worked example of each
        seen.push_back(key.text());
        const Json& inputs = *form.find("inputs");
        const ProcedureSpec* procedure = find_record_by_key(registry.procedures, key.text());
        for (std::size_t i = 0; i < inputs.members().size(); ++i) {
            const Json& value = inputs.members()[i].value;
            if (const auto number = leading_number(value)) {
                for (const char* extreme : {"-1.7976931348623157e308", "2.2250738585072014e-308", "1.7976931348623157e308"})
                    requests.push_back(request_text(key, with_input(inputs, i, Json::string(extreme + number->second))));
            }
            const InputSpec* spec = nullptr;
            if (procedure)
                for (const InputSpec& s : procedure->inputs)
                    if (s.symbol == inputs.members()[i].key) spec = &s;
            if (!spec) continue;
            if (spec->type == "integer") {
                std::vector<std::int64_t> values{-1'000'000'000'000'000, 1'000'000'000'000'000};  // far past
                if (spec->min) values.insert(values.end(), {std::llround(spec->min->value), std::llround(spec->min->value) - 1});
                if (spec->max) values.insert(values.end(), {std::llround(spec->max->value), std::llround(spec->max->value) + 1});
                for (const std::int64_t v : values)
                    requests.push_back(request_text(key, with_input(inputs, i, Json::number(v))));
            } else if (spec->type == "text" && value.is_string()) {
                std::string long_text;
                while (long_text.size() < 4000) long_text += value.text() + " ";
                requests.push_back(request_text(key, with_input(inputs, i, Json::string(long_text.substr(0, 4000)))));
            }
        }
    }
    requests.push_back(
        R"({"key":"rabi_oscillation","inputs":{"Omega":"1.7976931348623157e308 rad/s","Delta":"0 rad/s","t":"1.5708 us"},"target":null})");

    CurveReport report;
    std::size_t drawn = 0;
    for (const std::string& request : requests) {
        const CheckedRequest checked = check_request(registry, request, kMiddle, report);
        const auto& figures = checked.figures;
        if (!figures) continue;
        drawn += figures->size();
        // The known answer's own computation is the first call.
        EXPECT_LE(checked.calls, 1 + kSweepCap) << request;
        for (const Figure& f : *figures) expect_no_non_finite(f.svg);
    }
    std::cout << requests.size() << " requests, " << drawn << " figures, " << report.sweeps << " sweeps, "
              << report.truth.points << " places checked\n";
    expect_no_faults(report);
    EXPECT_GT(drawn, 100u) << "the extremes that solve draw figures";
}

}  // namespace

}  // namespace figures_sweep_curves_test
