// Time sweeps from t = 0 over a scan of fields, Rabi frequencies, detunings and the units the 0 is typed
// in: the Larmor precession and the Rabi oscillation each draw a sweep over t that spans at least one
// period of the motion, in a unit whose numbers read from 1 to 1000, and whose curve lies on the closed
// form at random places: P(+x) = cos^2(gamma B t / 2) with the CODATA gyromagnetic ratios, and
// P = (Omega^2 / W^2) sin^2(W t / 2) with W = sqrt(Omega^2 + Delta^2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <random>

#include "request_figures.h"

namespace figures_time_sweeps_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// CODATA 2018, in rad/(s T): the magnitudes of the electron's and the proton's gyromagnetic ratios.
constexpr double kGammaElectron = 1.76085963023e11;
constexpr double kGammaProton = 2.6752218744e8;

// Seconds in one of each unit a time may be typed or shown in.
const std::map<std::string, double, std::less<>>& seconds_per() {
    static const std::map<std::string, double, std::less<>> table{
        {"fs", 1e-15}, {"ps", 1e-12}, {"ns", 1e-9}, {"us", 1e-6}, {"ms", 1e-3}, {"s", 1},
        {"ks", 1e3},   {"Ms", 1e6},   {"Gs", 1e9},  {"min", 60},  {"h", 3600}, {"", 1}};
    return table;
}

// One request of the scan: its text, the motion's period in seconds, and P at a time in seconds.
struct Motion {
    std::string request;
    double period;
    std::function<double(double)> p;
};

std::vector<Motion> scan() {
    const char* typed[] = {"fs", "ps", "ns", "us", "ms", "s", "min", "h", ""};
    std::vector<Motion> out;
    char request[256];
    for (const auto& [particle, gamma] : {std::pair{"electron", kGammaElectron}, std::pair{"proton", kGammaProton}})
        for (const double b : {1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3})
            for (const char* unit : typed) {
                std::snprintf(request, sizeof request,
                              R"({"key":"larmor_precession","inputs":{"particle":"%s","B":"%.17g T","t":"0%s%s"},"target":null})",
                              particle, b, *unit ? " " : "", unit);
                const double w = gamma * b;
                out.push_back({request, 2 * std::numbers::pi / w, [w](double t) { return std::pow(std::cos(w * t / 2), 2); }});
            }
    for (const double omega : {1e2, 1e5, 1e8, 1e11})
        for (const double share : {0.0, 0.5, 3.0})
            for (const char* unit : {"ps", "us", "s", "h"}) {
                const double delta = share * omega, w = std::hypot(omega, delta);
                std::snprintf(request, sizeof request,
                              R"({"key":"rabi_oscillation","inputs":{"Omega":"%.17g rad/s","Delta":"%.17g rad/s","t":"0 %s"},"target":null})",
                              omega, delta, unit);
                out.push_back({request, 2 * std::numbers::pi / w, [omega, w](double t) {
                                   return omega * omega / (w * w) * std::pow(std::sin(w * t / 2), 2);
                               }});
            }
    return out;
}

TEST(TimeSweeps, FromZeroASweepSpansAPeriodInAUnitThatShowsIt) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::uint64_t seed = property_seed(98);
    std::size_t sweeps = 0;
    TruthReport truth;
    for (const Motion& m : scan()) {
        SCOPED_TRACE(m.request + " (seed " + std::to_string(seed) + ")");
        SweepRecorder recorder;
        const auto list = figures_of_request(registry, m.request.c_str());
        ASSERT_TRUE(list);
        const DrawnSweep* sweep = nullptr;
        for (const DrawnSweep& d : recorder.drawn)
            if (d.axis.input_name == "t" && !d.curves.empty() && std::ranges::find(*list, d.title, &Figure::title) != list->end())
                sweep = &d;
        if (!sweep) {
            ADD_FAILURE() << "no sweep over t is drawn";
            continue;
        }
        ++sweeps;
        // The axis shows the unit its samples are written in: the one typed, or the second where none was.
        EXPECT_TRUE(sweep->axis.unit == sweep->axis.typed_unit || (sweep->axis.typed_unit.empty() && sweep->axis.unit == "s"))
            << sweep->axis.unit << " for " << sweep->axis.typed_unit;
        const auto unit = seconds_per().find(sweep->axis.unit);
        ASSERT_NE(unit, seconds_per().end()) << "the unit \"" << sweep->axis.unit << "\"";
        double lo = INFINITY, hi = -INFINITY;
        for (const SeriesPoint& p : sweep->curves.front().points)
            if (p.present) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
        EXPECT_EQ(lo, 0) << "the sweep starts at the user's t = 0";
        EXPECT_GE((hi - lo) * unit->second, m.period) << "drawn up to " << hi << " " << unit->first;
        EXPECT_GE(hi, 1) << unit->first;
        EXPECT_LT(hi, 1000) << unit->first;
        std::mt19937_64 rng(truth_seed(m.request, seed));
        const std::size_t before = truth.faults.size();
        const double scale = unit->second;
        check_curve_truth(*sweep, 0, [&](double t) -> std::optional<double> { return m.p(t * scale); }, rng, truth);
        for (std::size_t f = before; f < truth.faults.size(); ++f) ADD_FAILURE() << truth.faults[f];
    }
    std::cout << sweeps << " sweeps over t from 0, " << truth.points << " places held to the closed form\n";
    EXPECT_GT(truth.points, sweeps * 20) << "the curves are held at their places";
}

// The requests a user found wrong: a proton at a microtesla with t = 0 typed in nanoseconds drew no
// sweep; an electron there drew 0 to 3 ns of a precession of 35.7 us, a parabola of P - 1 down to -7e-8.
TEST(TimeSweeps, ReportedRequestsShowThePrecession) {
    const struct {
        const char* request;
        double period;  // seconds
    } rows[] = {
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1e-06 T","t":"0 ns"}})",
         2 * std::numbers::pi / (kGammaProton * 1e-6)},
        {R"({"key":"larmor_precession","inputs":{"particle":"electron","B":"1e-06 T","t":"0 ns"}})",
         2 * std::numbers::pi / (kGammaElectron * 1e-6)},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.request);
        SweepRecorder recorder;
        const auto list = figures_of_request(registry, r.request);
        ASSERT_TRUE(list);
        const auto sweep = std::ranges::find_if(recorder.drawn, [](const DrawnSweep& d) { return d.axis.input_name == "t"; });
        ASSERT_NE(sweep, recorder.drawn.end()) << "a sweep over t";
        ASSERT_FALSE(sweep->curves.empty());
        double hi = 0, low = INFINITY, high = -INFINITY;
        for (const SeriesPoint& p : sweep->curves.front().points)
            if (p.present) {
                hi = std::max(hi, p.x);
                low = std::min(low, p.y);
                high = std::max(high, p.y);
            }
        EXPECT_GE(hi * seconds_per().at(sweep->axis.unit), r.period) << sweep->axis.unit;
        EXPECT_GT(high - low, 0.9) << "P swings from 1 down to 0 and back";
    }
}

}  // namespace

}  // namespace figures_time_sweeps_test
