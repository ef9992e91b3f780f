// Time sweeps from t = 0 over a scan of fields, Rabi frequencies, detunings and the units the 0 is typed
// in: the Larmor precession and the Rabi oscillation each draw a sweep over t that spans at least one
// period of the motion, in a unit whose numbers read from 1 to 1000, and whose curve lies on the closed
// form at random places: P(+x) = cos^2(gamma B t / 2) with the CODATA gyromagnetic ratios, and
// P = (Omega^2 / W^2) sin^2(W t / 2) with W = sqrt(Omega^2 + Delta^2). Every capability with a time
// input, that input typed as 0 in each unit the engine reads a time in, draws its time axes in the unit
// typed where their range reads in it, else in the nearest such unit, never in a multiple of the second,
// and over the same span in seconds whatever the unit typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <random>
#include <set>

#include "engine/units.h"
#include "request_figures.h"

namespace figures_time_sweeps_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// CODATA 2018, in rad/(s T): the magnitudes of the electron's and the proton's gyromagnetic ratios.
constexpr double kGammaElectron = 1.76085963023e11;
constexpr double kGammaProton = 2.6752218744e8;

// Seconds in one of each unit a time may be typed or shown in; a time drawn in another unit (ks, Ms, Gs)
// is drawn in a unit no one reads a time in.
const std::map<std::string, double, std::less<>>& seconds_per() {
    static const std::map<std::string, double, std::less<>> table{
        {"fs", 1e-15}, {"ps", 1e-12}, {"ns", 1e-9},   {"us", 1e-6},           {"ms", 1e-3}, {"s", 1},
        {"min", 60},   {"h", 3600},   {"day", 86400}, {"yr", 31557600}, {"", 1}, {"hr", 3600}, {"\u00B5s", 1e-6}, {"\u03BCs", 1e-6}};
    return table;
}

// The SI units in one of a unit the engine reads: seconds in one of a time (none: the SI unit itself).
double scale_of(std::string_view unit) {
    if (unit.empty()) return 1;
    const auto u = parse_unit(unit);
    return u ? u->scale : NAN;
}

// Every unit the engine reads a time in: the names of a time with each prefix the engine may put before
// them, those it reads as a time; and none.
std::vector<std::string> time_units_read() {
    const Dimension time = dimension_of({0, 0, 1, 0, 0, 0, 0, 0});
    std::vector<std::string> out{""};
    for (const char* name : {"s", "min", "h", "hr", "day", "yr"})
        for (const char* prefix : {"", "f", "p", "n", "u", "\u00B5", "\u03BC", "m", "c", "d", "k", "M", "G"}) {
            const std::string unit = std::string(prefix) + name;
            const auto u = parse_unit(unit);
            if (u && u->dim == time && u->offset == 0) out.push_back(unit);
        }
    return out;
}

// The span of a drawn time axis in seconds.
double span_seconds(const SweepAxis& axis, const AxisSpec& x) { return (x.hi - x.lo) * scale_of(axis.unit); }

// The units a time is typed in by the scans: every unit a time is read in, and none.
constexpr const char* kTypedTimeUnits[] = {"fs", "ps", "ns", "us", "ms", "s", "min", "h", "day", "yr", ""};

// The fields of the scan: round ones, the one a user found drawn over half a period from 0 s (its tenth of
// a period, 1.372 ms, lies where the search for the motion's time looks, and so does every thousandfold
// of it), and log-uniform ones from 1e-12 to 1e3 T from the run's seed.
std::vector<double> scan_fields(std::uint64_t seed) {
    std::vector<double> fields{1e-12, 1e-9, 1e-6, 1.71133e-6, 1e-3, 1.0, 1e3};
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> decades(-12, 3);
    for (int i = 0; i < 4; ++i) fields.push_back(std::pow(10.0, decades(rng)));
    return fields;
}

// One request of the scan: its text, the motion's period in seconds, and P at a time in seconds.
struct Motion {
    std::string request;
    double period;
    std::function<double(double)> p;
    std::size_t motion;  // the same motion typed in another unit has the same number
};

std::vector<Motion> scan(std::uint64_t seed) {
    std::vector<Motion> out;
    char request[256];
    const std::vector<double> fields = scan_fields(seed);
    std::size_t motions = 0;
    for (const auto& [particle, gamma] : {std::pair{"electron", kGammaElectron}, std::pair{"proton", kGammaProton}})
        for (const double b : fields)
            for (++motions; const char* unit : kTypedTimeUnits) {
                std::snprintf(request, sizeof request,
                              R"({"key":"larmor_precession","inputs":{"particle":"%s","B":"%.17g T","t":"0%s%s"},"target":null})",
                              particle, b, *unit ? " " : "", unit);
                const double w = gamma * b;
                out.push_back({request, 2 * std::numbers::pi / w, [w](double t) { return std::pow(std::cos(w * t / 2), 2); },
                               motions});
            }
    // Round Rabi frequencies and detunings, and log-uniform ones from 1e2 to 1e11 rad/s from the seed,
    // each detuning a share of its frequency from a hundredth to a hundred.
    std::vector<std::pair<double, double>> drives;
    for (const double omega : {1e2, 1e5, 1e8, 1e11})
        for (const double share : {0.0, 0.5, 3.0}) drives.emplace_back(omega, share * omega);
    std::mt19937_64 rng(seed + 1);
    std::uniform_real_distribution<double> decades(2, 11), shares(-2, 2);
    for (int i = 0; i < 6; ++i) {
        const double omega = std::pow(10.0, decades(rng));
        drives.emplace_back(omega, omega * std::pow(10.0, shares(rng)));
    }
    for (const auto& [omega, delta] : drives)
        for (std::size_t motion = ++motions; const char* unit : kTypedTimeUnits) {
                const double w = std::hypot(omega, delta);
                std::snprintf(request, sizeof request,
                              R"({"key":"rabi_oscillation","inputs":{"Omega":"%.17g rad/s","Delta":"%.17g rad/s","t":"0%s%s"},"target":null})",
                              omega, delta, *unit ? " " : "", unit);
                out.push_back({request, 2 * std::numbers::pi / w,
                               [omega, w](double t) { return omega * omega / (w * w) * std::pow(std::sin(w * t / 2), 2); },
                               motion});
            }
    return out;
}

TEST(TimeSweeps, FromZeroASweepSpansAPeriodInAUnitThatShowsIt) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::uint64_t seed = property_seed(98);
    std::size_t sweeps = 0;
    TruthReport truth;
    std::map<std::size_t, std::pair<double, std::string>> spans;  // per motion: its span in seconds, and where
    for (const Motion& m : scan(seed)) {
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
        // The window is decided in seconds: the same for the motion in whatever unit its 0 was typed.
        const double span = span_seconds(sweep->axis, sweep->x);
        const auto [first, added] = spans.try_emplace(m.motion, span, m.request);
        if (!added) {
            EXPECT_NEAR(span, first->second.first, 1e-9 * first->second.first)
                << "spans " << span << " s where " << first->second.second << " spans " << first->second.first << " s";
        }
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

// The units a time is read in, largest first.
constexpr const char* kReadTimeUnits[] = {"yr", "day", "h", "min", "s", "ms", "us", "ns", "ps", "fs"};

// Where a text names a multiple of the second: "ks", "Ms" or "Gs" as a word of its own.
std::optional<std::string> second_multiple_in(std::string_view text) {
    for (const std::string_view unit : {"ks", "Ms", "Gs"})
        for (std::size_t at = text.find(unit); at != std::string_view::npos; at = text.find(unit, at + 1)) {
            const bool starts = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const std::size_t end = at + unit.size();
            const bool ends = end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
            if (starts && ends) return std::string(text.substr(at > 20 ? at - 20 : 0, 40));
        }
    return std::nullopt;
}

// The unit an axis over a time is drawn in, against the reach of its range: the unit typed where the
// reach reads from 1 to below 1000 in it, else the largest unit a time is read in that it comes to once.
void expect_time_axis_unit(const SweepAxis& axis, std::string_view typed) {
    const auto [lo, hi] = sweep_range(axis);
    const auto unit = seconds_per().find(axis.unit);
    ASSERT_NE(unit, seconds_per().end()) << "the unit \"" << axis.unit << "\"";
    const double reach = std::max(std::fabs(lo), std::fabs(hi)) * unit->second;
    const double in_typed = reach / scale_of(typed);
    // A unit a time is read in, by any of its names ("hr", "\u00B5s"); a multiple of the second is none.
    const bool typed_read = std::ranges::any_of(kReadTimeUnits, [&](const char* u) { return scale_of(u) == scale_of(typed); });
    if (typed_read && in_typed >= 1 && in_typed < 1000) {
        EXPECT_EQ(axis.unit, typed.empty() ? "s" : typed) << "the unit typed reads " << in_typed;
        return;
    }
    const auto read = std::ranges::find(kReadTimeUnits, axis.unit);
    ASSERT_NE(read, std::end(kReadTimeUnits)) << axis.unit;
    if (read + 1 != std::end(kReadTimeUnits)) {
        EXPECT_GE(reach, unit->second) << axis.unit << ": the reach comes to one of it";
    }
    if (read != std::begin(kReadTimeUnits)) {
        EXPECT_LT(reach, seconds_per().find(*(read - 1))->second) << axis.unit << ": and to none of the next larger unit";
    }
}

// The period in seconds of the motion a worked example of the precession or the oscillation describes,
// from its closed form and its inputs as typed; nothing for another capability.
std::optional<double> closed_form_period(std::string_view key, const Json& inputs) {
    auto si = [&](const char* name) -> double {
        const Json* v = inputs.find(name);
        const auto number = v && v->is_string() ? parse_number_text(v->text()) : std::nullopt;
        return number ? number->value * scale_of(number->unit) : NAN;
    };
    if (key == "larmor_precession") {
        const Json* particle = inputs.find("particle");
        const double gamma = particle && particle->text() == "electron" ? kGammaElectron : kGammaProton;
        return 2 * std::numbers::pi / (gamma * si("B"));
    }
    if (key == "rabi_oscillation") return 2 * std::numbers::pi / std::hypot(si("Omega"), si("Delta"));
    return std::nullopt;
}

// A time input of the first worked example of each capability: its capability, the example's inputs and
// the input's place among them.
struct TimeInput {
    std::string key;
    const Json* inputs;
    std::size_t index;
    const std::string& name() const { return inputs->members()[index].key; }
};
std::vector<TimeInput> worked_time_inputs(const ModelRegistry& registry) {
    const Dimension time = dimension_of({0, 0, 1, 0, 0, 0, 0, 0});
    std::vector<TimeInput> out;
    std::vector<std::string> seen;
    for (const Json& form : registry.forms) {
        if (form.find("outcome")->text() != "SOLVED") continue;
        const std::string key = form.find("key")->text();
        if (std::ranges::find(seen, key) != seen.end()) continue;  // the first worked example of each
        seen.push_back(key);
        const ProcedureSpec* procedure = find_record_by_key(registry.procedures, key);
        const Json& inputs = *form.find("inputs");
        for (std::size_t i = 0; procedure && i < inputs.members().size(); ++i) {
            const auto spec = std::ranges::find(procedure->inputs, inputs.members()[i].key, &InputSpec::symbol);
            if (spec == procedure->inputs.end() || spec->type != "number") continue;
            const KindSpec* kind = registry.find_kind(spec->kind);
            if (kind && kind->dim == time) out.push_back({key, &inputs, i});
        }
    }
    return out;
}

TEST(TimeSweeps, ATimeFromZeroIsDrawnInAUnitATimeIsReadIn) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::vector<std::string> units = time_units_read();
    std::set<std::string> drawn_keys;
    std::size_t axes = 0;
    for (const TimeInput& input : worked_time_inputs(registry)) {
        const std::string& key = input.key;
        const Json& inputs = *input.inputs;
        const std::size_t i = input.index;
        const std::string& name = input.name();
        // The span in seconds of the sweep over the time, per unit typed: the same for every unit.
        std::vector<std::pair<std::string, double>> spans;
        const std::optional<double> period = closed_form_period(key, inputs);
        for (const std::string& unit : units) {
            std::string typed = "0";
            if (!unit.empty()) typed.append(" ").append(unit);
            const std::string request = request_text(Json::string(key), with_input(inputs, i, Json::string(typed)));
            SCOPED_TRACE(request);
            SweepRecorder recorder;
            const auto list = figures_if_solved(registry, request.c_str());
            if (!list) continue;
            // What the figures write, but the user's own inputs their captions repeat.
            std::string written = all_texts(*list);
            for (std::size_t at = written.find(" Your inputs: "); at != std::string::npos; at = written.find(" Your inputs: ", at))
                written.erase(at, written.find('<', at) - at);
            if (const auto named = second_multiple_in(written)) ADD_FAILURE() << "a time in \"" << *named << "\"";
            for (const DrawnSweep& d : recorder.drawn)
                if (d.axis.input_name == name && std::ranges::find(*list, d.title, &Figure::title) != list->end()) {
                    ++axes;
                    drawn_keys.insert(key);
                    expect_time_axis_unit(d.axis, unit);
                    spans.emplace_back(unit, span_seconds(d.axis, d.x));
                    if (period) {
                        EXPECT_GE(spans.back().second, *period) << "at least one period from 0";
                    }
                }
            for (const DrawnMap& m : recorder.maps)
                for (const SweepAxis* a : {&m.a, &m.b})
                    if (a->input_name == name && std::ranges::find(*list, m.title, &Figure::title) != list->end()) {
                        ++axes;
                        expect_time_axis_unit(*a, unit);
                    }
        }
        if (spans.empty()) continue;
        EXPECT_EQ(spans.size(), units.size()) << key << ": a sweep over " << name << " from 0 in every unit typed";
        for (const auto& [unit, span] : spans)
            EXPECT_NEAR(span, spans.front().second, 1e-9 * spans.front().second)
                << key << " from 0 " << unit << " spans " << span << " s, from 0 " << spans.front().first << " "
                << spans.front().second << " s";
    }
    std::cout << axes << " time axes from 0 of " << drawn_keys.size() << " capabilities held to their unit\n";
    EXPECT_GE(drawn_keys.size(), 5u) << "the decays, the precession and the oscillation draw their times";
}

// Seconds in one of a unit a plot shows a time in: the engine's units, and the thousands, millions and
// billions of years a plot names beyond them; NaN for a unit of no time.
double shown_seconds(std::string_view unit) {
    for (const auto& [name, years] : {std::pair{"kyr", 1e3}, std::pair{"Myr", 1e6}, std::pair{"Gyr", 1e9}})
        if (unit == name) return years * scale_of("yr");
    const auto u = parse_unit(unit);
    return u && u->offset == 0 && u->dim == dimension_of({0, 0, 1, 0, 0, 0, 0, 0}) ? u->scale : NAN;
}

// The faults of a time axis as a reader reads it: fewer than two tick labels, or a number that does not
// read in its unit, 0.01 to below 1000 (or 0); only a time beyond the largest unit a plot names, a billion
// years, or below the smallest, the femtosecond, has no unit that reads it. The decades of a logarithmic
// axis (labels that are all powers of ten) span more than any unit reads: its largest label reads.
std::vector<std::string> time_axis_faults(const std::vector<std::string>& labels, std::string_view unit) {
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, double>> numbers;
    for (const std::string& l : labels)
        if (const auto v = number_of(unescaped(l))) numbers.emplace_back(unescaped(l), *v);
    if (numbers.size() < 2) faults.push_back(std::to_string(numbers.size()) + " tick labels");
    const bool decades = numbers.size() > 2 && std::ranges::all_of(numbers, [](const auto& n) {
        const double e = std::log10(n.second);
        return n.second > 0 && std::fabs(e - std::round(e)) < 1e-9;
    });
    if (decades) numbers.erase(numbers.begin(), numbers.end() - 1);
    const double seconds = shown_seconds(unit);
    for (const auto& [label, v] : numbers) {
        const double m = std::fabs(v);
        const bool beyond = m >= 1000 && seconds >= shown_seconds("Gyr"), below = m < 0.01 && seconds <= scale_of("fs");
        if (m != 0 && (m < 0.01 || m >= 1000) && !beyond && !below) {
            faults.push_back("the tick label " + label + " in " + std::string(unit));
            break;
        }
    }
    return faults;
}

// The ends of every range a caption gives ("as t runs from 0.1707 to 1.195 h"), which must differ.
std::vector<std::pair<std::string, std::string>> caption_ranges(const std::string& caption) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = caption.find(" from "); at != std::string::npos; at = caption.find(" from ", at + 1)) {
        const std::size_t start = at + 6, to = caption.find(" to ", start);
        if (to == std::string::npos || !number_of(caption.substr(start, to - start))) continue;
        const std::size_t end = caption.find_first_of(" ,.", to + 4) == to + 4 ? to + 4 : caption.find(' ', to + 4);
        std::string high = caption.substr(to + 4, end - to - 4);
        while (!high.empty() && (high.back() == ',' || high.back() == '.')) high.pop_back();
        if (number_of(high)) out.emplace_back(caption.substr(start, to - start), high);
    }
    return out;
}

TEST(TimeSweeps, TheTimeAxisRuleSeesWhatItIsFor) {
    const struct {
        std::vector<std::string> labels;
        const char* unit;
        std::size_t faults;
    } axes[] = {
        {{"12", "14", "16", "18"}, "us", 0},
        {{"4.06e-13", "5e-13", "5.84e-13"}, "yr", 1},
        {{"2000", "4000"}, "s", 1},
        {{"2000", "4000"}, "yr", 1},
        {{"2", "4", "6"}, "Myr", 0},
        {{"2000", "4000"}, "Gyr", 0},
        {{"1e-12", "1e-09", "1e-06", "0.001", "1"}, "s", 0},
        {{"1e-12", "1e-09", "1e-06", "0.001"}, "s", 1},
        {{"0.005", "0.01"}, "fs", 0},
        {{"0", "0.2", "0.4"}, "h", 0},
        {{"0.0001356"}, "h", 2},
        {{"-1", "0", "1"}, "min", 0},
    };
    for (const auto& a : axes) EXPECT_EQ(time_axis_faults(a.labels, a.unit).size(), a.faults) << a.labels.front() << " " << a.unit;
    EXPECT_EQ(caption_ranges("T as t runs from 0.0001356 to 0.0001356 hr, every other input as you entered it."),
              (std::vector<std::pair<std::string, std::string>>{{"0.0001356", "0.0001356"}}));
    EXPECT_EQ(caption_ranges("Marked: your E = 5 eV. E is shown from 3 to 6 only: the levels beyond."),
              (std::vector<std::pair<std::string, std::string>>{{"3", "6"}}));
}

// The unit of time an axis title ends in ("Half-life (Myr)"), where it ends in one.
std::optional<std::string> title_time_unit(std::string_view title) {
    if (!title.ends_with(')')) return std::nullopt;
    const std::size_t open = title.rfind(" (");
    if (open == std::string_view::npos) return std::nullopt;
    std::string unit(title.substr(open + 2, title.size() - open - 3));
    if (std::isnan(shown_seconds(unit))) return std::nullopt;
    return unit;
}

// The titled time axes of a figure: its unit, whether it is the y axis, and its tick labels. An axis whose
// labels are written against a value its title names ("t \u2212 1 s (ns)") labels differences from it, in
// the unit its title ends in: they read in it as any other time's labels.
struct TimeAxisShown {
    std::string unit;
    bool y = false;
    std::vector<std::string> labels;
};
std::vector<TimeAxisShown> time_axes_shown(const std::string& svg) {
    std::vector<TimeAxisShown> out;
    for (const Element& e : elements_of(svg, "text", "vornp-l")) {
        const bool y = e.attr("transform").find("rotate") != std::string::npos;
        const std::string title = unescaped(e.text);
        const auto unit = title_time_unit(title);
        if (!unit) continue;
        out.push_back({*unit, y, y ? y_tick_labels(svg) : x_tick_labels(svg)});
    }
    return out;
}

// The value a caption says the marked point gives ("t = 4.5 ms", from "... gives t = 4.5 ms."), without
// what it adds in brackets; nothing where nothing is marked.
std::optional<std::string> marked_value(const std::string& caption) {
    const std::size_t marked = caption.find(" Marked: ");
    const std::size_t gives = marked == std::string::npos ? marked : caption.find(" gives ", marked);
    if (gives == std::string::npos) return std::nullopt;
    const std::size_t from = gives + std::string_view(" gives ").size();
    const std::size_t end = std::min({caption.find(". ", from), caption.size() - 1, caption.find(" (", from)});
    return caption.substr(from, end - from);
}

// A time about a value of its own, typed in every unit the engine reads a time in and scaled by three
// random powers of ten, is drawn in a unit its numbers read in: every time axis of the worked examples'
// figures, the times swept and the times answered (a half-life over the fraction left, a dilated time
// beside the proper one), shows at least two tick labels, each from 0.01 to below 1000 in the unit its title
// names (but beyond a billion years or below a femtosecond), every range a caption gives has two ends
// that differ, and the point a plot of a time answered marks is labelled with its value in the unit its
// axis shows, as the caption says it.
TEST(TimeSweeps, ATimeAboutAValueIsDrawnInAUnitItsNumbersReadIn) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::vector<std::string> units = time_units_read();
    const std::uint64_t seed = property_seed(120);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> decades(-4, 4);
    std::size_t axes = 0, y_axes = 0, ranges = 0, labels = 0;
    std::set<std::string> shown_in;
    for (const TimeInput& input : worked_time_inputs(registry)) {
        const std::string& key = input.key;
        const Json& inputs = *input.inputs;
        const std::size_t i = input.index;
        const std::string& name = input.name();
        const Json& value = inputs.members()[i].value;
        const auto typed = value.is_string() ? parse_number_text(value.text()) : std::nullopt;
        if (!typed || typed->value == 0) continue;
        const double seconds = typed->value * scale_of(typed->unit);
        for (const std::string& unit : units)
            for (int draw = 0; draw < 3; ++draw) {
                char text[64];
                std::snprintf(text, sizeof text, "%.6g%s%s", seconds * std::pow(10.0, decades(rng)) / scale_of(unit),
                              unit.empty() ? "" : " ", unit.c_str());
                const std::string request = request_text(Json::string(key), with_input(inputs, i, Json::string(text)));
                SCOPED_TRACE(request + " (seed " + std::to_string(seed) + ")");
                SweepRecorder recorder;
                const auto list = figures_if_solved(registry, request.c_str());
                if (!list) continue;
                std::size_t swept = 0;
                for (const Figure& f : *list) {
                    const std::vector<TimeAxisShown> timed = time_axes_shown(f.svg);
                    for (const TimeAxisShown& axis : timed) {
                        ++axes;
                        y_axes += axis.y;
                        shown_in.insert(axis.unit);
                        swept += !axis.y;
                        for (const std::string& fault : time_axis_faults(axis.labels, axis.unit))
                            ADD_FAILURE() << fault << " on the " << (axis.y ? "y" : "x") << " axis of \"" << f.title << "\"";
                    }
                    for (const auto& [low, high] : caption_ranges(f.caption)) {
                        ++ranges;
                        EXPECT_NE(low, high) << f.caption;
                    }
                    if (const auto value = marked_value(f.caption);
                        value && std::ranges::any_of(timed, [](const TimeAxisShown& a) { return a.y; })) {
                        ++labels;
                        const std::vector<PlacedText> texts = placed_texts(f.svg);
                        EXPECT_TRUE(std::ranges::any_of(texts, [&](const PlacedText& t) { return t.text.starts_with(*value); }))
                            << "no point labelled " << *value << " in \"" << f.title << "\"";
                    }
                }
                // Every sweep and map over the time typed is one of the time axes held.
                const auto over_name = [&](const SweepAxis& a) { return a.input_name == name; };
                const auto drawn_over = std::ranges::count_if(recorder.drawn, [&](const DrawnSweep& d) {
                    return over_name(d.axis) && std::ranges::find(*list, d.title, &Figure::title) != list->end();
                });
                EXPECT_GE(swept, static_cast<std::size_t>(drawn_over)) << "a time axis of " << name << " without its unit";
            }
    }
    std::cout << axes << " time axes held to their unit (" << y_axes << " of times answered), " << ranges
              << " caption ranges; shown in";
    for (const std::string& u : shown_in) std::cout << " " << u;
    std::cout << "\n";
    EXPECT_GT(axes, 200u) << "the times of the decays, the clocks and the motions are drawn";
    EXPECT_GT(y_axes, 100u) << "the half-lives and the dilated times are drawn";
    EXPECT_GT(labels, 50u) << "the marked points of times answered are read";
    EXPECT_GE(shown_in.size(), 10u) << "from femtoseconds to billions of years";
}

// Clocks far slower than light, whose dilated time differs from the proper time in its ninth digit or
// later: the y axis of the sweep over the speed writes the differences from the proper time in the unit
// they read in, at round steps ("t \u2212 1 s (ns)": 0, 5, 10, 15, not 5e-09 of a second), the marked point
// stands where those labels put the closed form t0 (gamma - 1), and its label and the caption give the
// dilated time with the unit it is written in, which the axis's numbers are not.
TEST(TimeSweeps, ADifferenceFromAValueIsDrawnInAUnitItsNumbersReadIn) {
    const struct {
        const char* request;
        const char* y_title;
        const char* marked;  // what the caption says the marked point gives
        double t0, beta;     // the proper time in its typed unit, and v/c
    } rows[] = {
        {R"({"key":"time_dilation","inputs":{"t0":"1 s","v":"1e-4 c"}})", "t \u2212 1 s (ns)", "t = 1.000000005 s", 1, 1e-4},
        {R"({"key":"time_dilation","inputs":{"t0":"2.2 us","v":"0.0008 c"}})", "t \u2212 2.2 us (ps)", "t = 2.2000007 us",
         2.2, 8e-4},
        // A difference of a year read in milliseconds: ticks at round milliseconds, not at round years.
        {R"({"key":"time_dilation","inputs":{"t0":"1 yr","v":"30 km/s"}})", "t \u2212 1 yr (ms)", "t = 1.000000005 yr", 1,
         3e4 / 299792458.0},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.request);
        const auto list = figures_of_request(registry, r.request);
        ASSERT_TRUE(list);
        const auto figure = std::ranges::find_if(*list, [&](const Figure& f) {
            return std::ranges::any_of(elements_of(f.svg, "text", "vornp-l"), [&](const Element& e) {
                return e.attr("transform").find("rotate") != std::string::npos && unescaped(e.text) == r.y_title;
            });
        });
        ASSERT_NE(figure, list->end()) << "no y axis titled " << r.y_title << " in\n" << all_texts(*list);
        const std::vector<TimeAxisShown> timed = time_axes_shown(figure->svg);
        const auto y = std::ranges::find_if(timed, [](const TimeAxisShown& a) { return a.y; });
        ASSERT_NE(y, timed.end());
        EXPECT_EQ(time_axis_faults(y->labels, y->unit), std::vector<std::string>{}) << "on the y axis of " << figure->title;
        // The labels, read back against the value the title names, put the marker on the closed form.
        const std::optional<ReadScale> scale = read_scale(figure->svg, true);
        const std::vector<Element> markers = elements_of(figure->svg, "circle", "vornp-m");
        ASSERT_TRUE(scale);
        ASSERT_EQ(markers.size(), 1u);
        const double difference = r.t0 * std::expm1(-0.5 * std::log1p(-r.beta * r.beta));
        EXPECT_NEAR(scale->value(markers[0].num("cy")) - r.t0, difference, 0.02 * scale->step);
        EXPECT_EQ(point_number_faults(figure->svg), std::vector<std::string>{});
        EXPECT_EQ(marked_value(figure->caption), r.marked) << figure->caption;
        const std::vector<PlacedText> texts = placed_texts(figure->svg);
        EXPECT_TRUE(std::ranges::any_of(texts, [&](const PlacedText& t) { return t.text.starts_with(std::string(r.marked) + " at "); }))
            << "no point labelled " << r.marked;
    }
}

}  // namespace

}  // namespace figures_time_sweeps_test
