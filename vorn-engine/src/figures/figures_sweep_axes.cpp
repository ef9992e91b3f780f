// The sweep axes: which quantities of the user's inputs can be varied (whole numbers, entries of
// vectors and matrices, whole numbers written inside texts), which of them move the answer when probed
// on a few points, how each is to be swept, and in which order the sweep figures take them.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/coerce.h"
#include "engine/units.h"
#include "figures/figures.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxAxes = 10;
constexpr std::size_t kMaxTextAxes = 8;  // of the vector entries and numbers in texts
constexpr std::size_t kMaxVectorLength = 64;
constexpr std::size_t kVectorAxes = 6;
constexpr std::size_t kMaxMatrixCells = 400;
constexpr std::size_t kMatrixAxes = 4;
constexpr std::size_t kMaxTextBytes = 400;
constexpr std::size_t kNumbersPerText = 2;
constexpr std::size_t kMaxTextRunDigits = 6;
constexpr std::size_t kMaxEdgesRead = 200;
constexpr double kMaxWholeInput = 1e15;

constexpr std::uint64_t kScarce = 10;            // below this, only the first axis is planned
constexpr std::uint64_t kMinForProbe = 3;        // no probe set starts with fewer evaluations left
constexpr std::uint64_t kProbeStarts = 14;       // probe computations per axis before kinds 0 to 2 stop
constexpr std::size_t kWideAnswered = 8;         // answered values that end the wide-integer probe
constexpr double kChangeFloor = 1e-9;
constexpr std::size_t kMaxTextOutputs = 4;

bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

SweepAxis axis_base(const InputDesc& desc, const ComputeInput& given) {
    SweepAxis a;
    a.input_name = given.name;
    a.label = desc.label;
    return a;
}

// Runs of 1 to 6 ASCII digits that are no part of a decimal number, nor of a name (the qubit of "H0",
// "CNOT01": an index is no quantity to vary), at most two: their values and byte spans.
struct DigitRun {
    double value;
    std::size_t start, end;
};
std::vector<DigitRun> whole_numbers_in(std::string_view text) {
    std::vector<DigitRun> runs;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    while (i < text.size() && runs.size() < kNumbersPerText) {
        if (!digit(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && digit(text[i])) ++i;
        const bool after_point = start > 0 && text[start - 1] == '.';
        const bool before_fraction = i + 1 < text.size() && text[i] == '.' && digit(text[i + 1]);
        const bool in_name = start > 0 && (is_ascii_letter(text[start - 1]) || text[start - 1] == '_');
        if (i - start <= kMaxTextRunDigits && !after_point && !before_fraction && !in_name)
            runs.push_back({std::stod(std::string(text.substr(start, i - start))), start, i});
    }
    return runs;
}

// The node names of the edges inputs, read as the engine reads them.
std::vector<std::string> edge_node_names(const FigureContext& context) {
    std::vector<std::string> names;
    for (const InputDesc& d : context.inputs) {
        if (d.type != "edges" || !d.spec) continue;
        for (const ComputeInput& g : context.given) {
            if (g.name != d.symbol) continue;
            const auto typed = coerce_input(*d.spec, g.value);
            if (!typed) continue;
            const auto* edges = std::get_if<TypedInput::Edges>(&typed->v);
            if (!edges) continue;
            for (std::size_t k = 0; k < std::min(edges->size(), kMaxEdgesRead); ++k)
                for (const std::string* name : {&(*edges)[k].first, &(*edges)[k].second})
                    if (std::ranges::find(names, *name) == names.end()) names.push_back(*name);
        }
    }
    return names;
}

// ---- Probing -------------------------------------------------------------------------------------------

enum class ProbeKind : std::uint8_t { Near, Symmetric, Logarithmic, WideInteger };

struct ProbeSet {
    std::optional<double> step;
    ProbeKind kind;
    std::vector<double> values;
};

std::vector<ProbeSet> probe_sets(const SweepAxis& a) {
    const double v = a.value;
    std::vector<ProbeSet> sets;
    if (a.integer) {
        const double d = static_cast<double>(std::max<std::int64_t>(round_half_away(0.4 * std::fabs(v)), 1));
        for (double k : {d, 1.0, 2.0, 3.0, 4.0, 6.0}) sets.push_back({std::nullopt, ProbeKind::Near, {v - k, v + k}});
    } else if (v != 0) {
        for (double f : {0.4, 0.1, 0.01}) sets.push_back({std::nullopt, ProbeKind::Near, {(1 - f) * v, (1 + f) * v}});
    } else {
        sets.push_back({std::nullopt, ProbeKind::Near, {-0.5, 0.5}});
        sets.push_back({std::nullopt, ProbeKind::Near, {-0.05, 0.05}});
    }
    // Halves and wholes are the steps of a number that counts (a spin, a quantum number); a quantity
    // typed with a unit varies continuously, whatever its number: 1 MeV is no count of MeV.
    if (!a.integer && std::fabs(v) <= 50 && whole(2 * v) && !a.text && a.kind == SweepAxis::Kind::Whole &&
        a.typed_unit.empty() && !a.range) {
        sets.push_back({0.5, ProbeKind::Near, {v - 0.5, v + 0.5}});
        sets.push_back({1.0, ProbeKind::Near, {v - 1, v + 1}});
    }
    if (!a.integer) {
        const double h = v == 0 ? 3 : 2 * std::fabs(v);
        sets.push_back({std::nullopt, ProbeKind::Symmetric, {v - h, v + h}});
        if (v > 0 && !a.text && !a.matrix_columns)
            sets.push_back({std::nullopt, ProbeKind::Logarithmic, {v / 10, 10 * v, v / 3, 3 * v}});
    }
    if (a.integer && std::fabs(v) >= 10 && a.kind == SweepAxis::Kind::Whole && !a.text) {
        ProbeSet wide{std::nullopt, ProbeKind::WideInteger, {}};
        for (int k = 1; k <= 40; ++k) {
            wide.values.push_back(v - k);
            wide.values.push_back(v + k);
        }
        sets.push_back(std::move(wide));
    }
    return sets;
}

// The first up to four outputs of the user's answer with a short text, by name.
std::vector<std::string> short_text_outputs(std::span<const OutputItem> outputs) {
    std::vector<std::string> names;
    for (const OutputItem& o : outputs) {
        if (names.size() == kMaxTextOutputs) break;
        if (!short_text_value(o.value) || o.name.ends_with("_exact")) continue;
        if (std::ranges::find(names, o.name) == names.end()) names.push_back(o.name);
    }
    return names;
}

std::optional<std::string> short_text_of(std::span<const OutputItem> outputs, std::string_view name) {
    const OutputItem* o = find_output(outputs, name);
    return o ? short_text_value(o->value) : std::nullopt;
}

// Tries the axis's probe sets in order until one moves a series or a short text output; the axis with
// its sweep flags and what it moves, and the size of the change, or nothing.
std::optional<std::pair<double, SweepAxis>> probe_axis(SweepBudget& budget, const FigureContext& context,
                                                       SweepAxis axis) {
    const auto [lo, hi] = sweep_range(axis);
    const std::vector<std::string> texts = short_text_outputs(context.outputs);
    std::uint64_t started = 0;
    for (const ProbeSet& set : probe_sets(axis)) {
        const bool wide = set.kind == ProbeKind::WideInteger;
        if (remaining_evaluations(budget) < kMinForProbe) return std::nullopt;
        if (started >= kProbeStarts && !wide) return std::nullopt;

        std::vector<std::vector<OutputItem>> answers;
        for (double p : set.values) {
            if (axis.integer && !wide && !(lo <= p && p <= hi && p != axis.value)) continue;
            if (wide) {
                if (answers.size() >= kWideAnswered) break;
                if (remaining_evaluations(budget) < kMinForProbe) break;
                if ((axis.min && p < *axis.min) || (axis.max && p > *axis.max)) continue;
            }
            const std::uint64_t before = budget.count;
            auto answer = compute_within_budget(budget, axis_value_inputs(context.given, axis, p));
            started += budget.count - before;
            if (answer) answers.push_back(answer_outputs(*budget.registry, budget.key, std::move(*answer)));
        }

        std::vector<double> changes;
        for (const SeriesRef& s : context.series) {
            double c = 0;
            if (const auto b = series_value(context.outputs, s))
                for (const auto& outputs : answers)
                    if (const auto a = series_value(outputs, s))
                        c = std::max(c, std::fabs(*a - *b) / (std::fabs(*a) + std::fabs(*b) + 1e-300));
            changes.push_back(c);
        }
        double change = changes.empty() ? 0 : std::ranges::max(changes);
        std::optional<std::string> changed_text;
        for (const std::string& name : texts) {
            const auto mine = short_text_of(context.outputs, name);
            if (std::ranges::any_of(answers, [&](const auto& outputs) { return short_text_of(outputs, name) != mine; })) {
                changed_text = name;
                break;
            }
        }
        if (changed_text) change += 1.0;
        if (!(change > kChangeFloor)) continue;

        axis.symmetric = set.kind == ProbeKind::Symmetric;
        axis.logarithmic = set.kind == ProbeKind::Logarithmic;
        axis.wide_integer_steps = wide;
        axis.step = set.step;
        axis.series.clear();
        if (!context.series.empty()) {
            if (changes.front() > kChangeFloor || context.series.front().entry) {
                axis.series = context.series;
            } else {
                const auto best = std::ranges::max_element(changes);  // the first of equal ones
                axis.series.push_back(context.series[static_cast<std::size_t>(best - changes.begin())]);
            }
        }
        axis.text_output = changed_text ? changed_text : context.text_output;
        return std::pair{change, std::move(axis)};
    }
    return std::nullopt;
}

// Explicit samples for the one axis a scarce budget allows: a few fractions of a large whole value, or
// 30 % either side of a real one.
void scarce_candidates(SweepAxis& a, std::uint64_t r) {
    const double v = a.value;
    if (a.kind == SweepAxis::Kind::Whole && a.integer && v >= 16 && !a.text && r <= 2) {
        const double floor_value = a.min.value_or(0);
        std::vector<double> cs;
        for (double f : {1.0 / 2, 1.0 / 4, 3.0 / 4, 1.0 / 8, 3.0 / 8, 1.0 / 16, 7.0 / 8, 1.0 / 32}) {
            const double c = static_cast<double>(round_half_away(f * v));
            if (floor_value <= c && c < v && std::ranges::find(cs, c) == cs.end()) cs.push_back(c);
        }
        a.candidates = std::move(cs);
    } else if (!a.integer && v != 0 && r < 6) {
        a.candidates = std::vector<double>{0.7 * v, 1.3 * v};
    }
}

// ---- A time from 0 ---------------------------------------------------------------------------------------

// A time typed as 0 is where a motion starts and has no size of its own: the range around it in the unit
// it was typed in (-1 to 1) shows a precession of a period of microseconds as nothing when the 0 was typed
// in nanoseconds, and as a blur of swings when typed in seconds. Its range comes from the answer instead:
// from the period it gives, where it gives one, else from where it starts to move, as follows.
// The main series is computed at times a third of a decade apart, off the round numbers of every unit (a
// frequency of a round number of hertz is in phase at round times, and would look quiet there): first at
// every ninth, from 10^-30 to 10^24 seconds whatever the unit typed, and at a few places beyond the first
// that departs from the user's answer by a thousandth of its largest departure, which take the measure of
// the spread the answer takes. The places of the scan lie a thousand times apart, so a motion whose period
// one place meets a whole number of times, and a tenth more, meets it so at every later place as well and
// departs there by less than a tenth of its spread: the time the answer starts to move is looked for from
// the lowest of all the places computed that departs by a tenth of the spread. Downward from there, that time lies just below the lowest place that departs with three
// quiet places below it, their departures shrinking downward as an answer's do where it starts (a swing
// back to the user's answer far out is quiet by chance, never three times in a row with shrinking
// departures); halving finds it. The axis is swept from 0 over sixteen times that time, on each side that
// answers, in the unit a time of that size reads in. An answer that departs at the first place has its
// time below the scan, and has none of its own; one that departs first within a few decades of the last
// grows without bound, and is measured by the user's answer instead where that is not 0.
constexpr int kTimeSteps = 3;             // places a decade
constexpr double kTimeOffset = 0.1372;    // of a decade, off the round numbers
constexpr int kTimeScanFrom = -90, kTimeScanTo = 72, kTimeScanStride = 9;  // in places
constexpr int kTimeOpenPlaces = 18;
constexpr double kTimeSpreadFrom = 0.5, kTimeSpreadStep = 1.5;
constexpr int kTimeSpreadPlaces = 6;
constexpr double kTimeDepartShare = 0.1;
constexpr double kTimeOnsetShare = 1e-3;
constexpr int kTimeQuietPlaces = 3;
constexpr int kTimeMostPlaces = 30;
constexpr int kTimeHalvings = 3;
constexpr double kTimeReach = 16;  // a swing and a half or so of an oscillation, a decay to a fifth
constexpr std::uint64_t kTimeScaleEvaluations = 60;  // left before the search starts, so that sweeps keep theirs

double time_place(double step) { return std::pow(10.0, kTimeOffset + step / kTimeSteps); }

bool is_time(std::string_view unit) {
    const auto u = parse_unit(unit);
    return u && u->offset == 0 && u->dim == dimension_of({0, 0, 1, 0, 0, 0, 0, 0});
}

// A motion whose answer gives its period is swept from 0 over a swing and a half of it, the span fixed in
// seconds: the unit the 0 was typed in chooses only the unit the axis is shown in.
constexpr double kPeriodsShown = 1.5;

bool says(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The period in seconds of the motion an answer describes: an output of a time it calls a period, else
// 2 pi over an angular frequency, else one over an output of hertz it calls a frequency (a decay
// constant is of the same dimension, and no period); nothing where the answer gives none.
std::optional<double> answer_period(std::span<const OutputItem> outputs) {
    const Dimension time = dimension_of({0, 0, 1, 0, 0, 0, 0, 0});
    const Dimension angular = dimension_of({0, 0, -1, 0, 0, 0, 0, 1});
    const Dimension frequency = dimension_of({0, 0, -1, 0, 0, 0, 0, 0});
    for (int pass = 0; pass < 3; ++pass)
        for (const OutputItem& o : outputs) {
            const auto unit = parse_unit(o.unit);
            if (!unit || unit->offset != 0 || !(unit->scale > 0)) continue;
            const auto value = series_value(outputs, SeriesRef{o.name, std::nullopt});
            if (!value || !(*value > 0)) continue;
            const double v = *value * unit->scale;
            double period = 0;
            if (pass == 0 && unit->dim == time && (says(o.name, "period") || says(o.meaning, "period")))
                period = v;
            else if (pass == 1 && unit->dim == angular)
                period = 2 * std::numbers::pi / v;
            else if (pass == 2 && unit->dim == frequency && (says(o.name, "freq") || says(o.meaning, "frequency")))
                period = 1 / v;
            if (period > 0 && std::isfinite(period)) return period;
        }
    return std::nullopt;
}

// The axis swept over lo to hi seconds, shown in the unit a time of that reach reads in: the numbers are
// divided by that unit's own seconds, so every typed unit that shows it draws the same numbers.
std::optional<SweepAxis> time_window(const SweepAxis& axis, std::string_view unit, double typed_scale, double lo,
                                     double hi) {
    if (axis.min) lo = std::max(lo, *axis.min * typed_scale);
    if (axis.max) hi = std::min(hi, *axis.max * typed_scale);
    if (!(hi > lo) || !std::isfinite(hi - lo)) return std::nullopt;
    SweepAxis out = axis;
    double shown_scale = typed_scale;
    if (const auto choice = unit_reading(unit, std::max(std::fabs(lo), std::fabs(hi)) / typed_scale)) {
        const auto shown = parse_unit(choice->unit);
        if (shown && shown->scale > 0) {
            out.typed_unit = choice->unit;
            out.unit = choice->unit;
            shown_scale = shown->scale;
        }
    }
    const double factor = shown_scale / typed_scale;  // typed units in one shown unit
    if (out.min) *out.min /= factor;
    if (out.max) *out.max /= factor;
    out.range = std::pair{lo / shown_scale, hi / shown_scale};
    out.own_scale = true;
    return out;
}

// A time swept about a value of its own is shown in the unit its range reads in, as a time from 0 is:
// the unit typed where the range's reach reads from 1 to below 1000 in it, else the one unit_reading
// gives ("4.06e-13 ... 5.84e-13 yr" reads as 12.8 ... 18.4 us). Every value of the axis is divided into
// that unit, and its samples are written in it.
// A time typed without a unit is in its kind's.
void show_time_readably(SweepAxis& axis) {
    const std::string_view unit = axis.typed_unit.empty() ? std::string_view(axis.unit) : std::string_view(axis.typed_unit);
    if (axis.kind != SweepAxis::Kind::Whole || axis.integer || axis.text || axis.range || !is_time(unit)) return;
    // The reach of the range with the margin a map, or a plot of separate values, draws beyond it.
    const auto [lo, hi] = sweep_range(axis);
    const auto choice = unit_reading(unit, std::max(std::fabs(lo), std::fabs(hi)) + kAxisMargin * (hi - lo));
    if (!choice || !(choice->factor > 0) || !std::isfinite(choice->factor)) return;
    const double factor = choice->factor;  // typed units in one shown unit
    axis.value /= factor;
    for (std::optional<double>* v : {&axis.min, &axis.max, &axis.step})
        if (*v) **v /= factor;
    if (axis.candidates)
        for (double& c : *axis.candidates) c /= factor;
    axis.typed_unit = choice->unit;
    axis.unit = choice->unit;
}

}  // namespace

std::optional<SweepAxis> time_scale_axis(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis) {
    if (axis.value != 0 || axis.kind != SweepAxis::Kind::Whole || axis.integer || axis.text || axis.range ||
        axis.candidates || context.series.empty() || !is_time(axis.unit))
        return std::nullopt;
    const SeriesRef& main = context.series.front();
    const std::optional<double> y0 = series_value(context.outputs, main);
    if (!y0) return std::nullopt;
    const bool rises = !axis.max || *axis.max > 0, falls = !axis.min || *axis.min < 0;
    if (!rises && !falls) return std::nullopt;
    const double side = rises ? 1 : -1;  // the side searched; the other is looked at once at the end
    // The places are times in seconds, whatever the unit typed: the same answer gets the same range.
    const std::string_view unit = axis.typed_unit.empty() ? std::string_view(axis.unit) : std::string_view(axis.typed_unit);
    const auto typed = parse_unit(unit);
    if (!typed || !(typed->scale > 0)) return std::nullopt;
    const double per_second = 1 / typed->scale;

    if (const auto period = answer_period(context.outputs)) {
        const double reach = kPeriodsShown * *period;
        double lo = rises ? 0 : -reach, hi = rises ? reach : 0;
        if (rises && falls && budget_can_compute(budget)) {
            // Both sides answer where a time before 0 does: the range is centred on 0.
            const auto earlier = compute_within_budget(budget, axis_value_inputs(context.given, axis, -*period / typed->scale));
            if (earlier) lo = -reach;
        }
        return time_window(axis, unit, typed->scale, lo, hi);
    }
    if (remaining_evaluations(budget) < kTimeScaleEvaluations) return std::nullopt;

    bool spent = false;
    auto value_at = [&](double x) -> std::optional<double> {
        if (spent || !budget_can_compute(budget)) {
            spent = true;
            return std::nullopt;
        }
        auto answer = compute_within_budget(budget, axis_value_inputs(context.given, axis, x));
        if (!answer) return std::nullopt;
        return series_value(sample_outputs(*budget.registry, budget.key, std::move(*answer)), main);
    };
    double spread = 0;
    std::vector<std::pair<double, double>> known;  // place, departure: every place computed
    auto departure_at = [&](double step) -> std::optional<double> {
        const auto y = value_at(side * time_place(step) * per_second);
        if (!y) return std::nullopt;
        const double dep = std::fabs(*y - *y0);
        spread = std::max(spread, dep);
        known.emplace_back(step, dep);
        return dep;
    };

    for (int j = kTimeScanFrom; j <= kTimeScanTo && !spent; j += kTimeScanStride) departure_at(j);
    if (spent || known.empty() || !(spread > 0) || !std::isfinite(spread)) return std::nullopt;
    // Where the answer starts to move: a place the scan meets in phase with a motion departs by less than
    // a tenth of the spread, though by more than a thousandth of it.
    const auto first = std::ranges::find_if(known, [&](const auto& c) { return c.second > kTimeOnsetShare * spread; });
    const double first_place = first->first;  // one departs: the spread is the largest departure
    for (int i = 0; i < kTimeSpreadPlaces; ++i) departure_at(first_place + kTimeSpreadFrom + i * kTimeSpreadStep);
    if (spent || !std::isfinite(spread)) return std::nullopt;
    double threshold = kTimeDepartShare * spread;
    auto first_departing = [&] {
        double at = INFINITY;
        for (const auto& [place, dep] : known)
            if (dep > threshold) at = std::min(at, place);
        return at;
    };
    double far = first_departing();
    auto open = [&] { return far <= kTimeScanFrom || far > kTimeScanTo - kTimeOpenPlaces; };
    // An answer that grows without bound has no spread to measure by; where the user's answer is not 0,
    // it starts to move where it leaves that answer by a tenth of it (an interval of events apart starts
    // to change its kind about the light's time between them).
    if (open() && *y0 != 0) {
        threshold = kTimeDepartShare * std::fabs(*y0);
        far = first_departing();
    }
    if (open()) return std::nullopt;

    int quiet = 0;
    double last = 0;
    for (double j = far - 1, looked = 0; quiet < kTimeQuietPlaces && looked < kTimeMostPlaces; --j, ++looked) {
        const auto dep = departure_at(j);
        if (spent) return std::nullopt;
        if (dep && *dep > threshold) {
            far = j;
            quiet = 0;
        } else if (dep && j + quiet + 1 == far && (quiet == 0 || *dep <= last)) {
            last = *dep;
            ++quiet;
        } else {
            quiet = 0;  // a refusal, or a quiet place met by chance: the run starts again below a departure
        }
    }
    if (quiet < kTimeQuietPlaces) return std::nullopt;
    double near_at = time_place(far - 1) * per_second, far_at = time_place(far) * per_second;
    for (int h = 0; h < kTimeHalvings; ++h) {
        const double m = std::sqrt(near_at * far_at);
        const auto y = value_at(side * m);
        if (spent) return std::nullopt;
        if (!y) break;
        (std::fabs(*y - *y0) > threshold ? far_at : near_at) = m;
    }

    const double reach = kTimeReach * std::sqrt(near_at * far_at) * typed->scale;  // in seconds
    double lo = rises ? 0 : -reach, hi = rises ? reach : 0;
    if (rises && falls && value_at(-far_at)) lo = -reach;  // both sides answer: the range is centred on 0
    if (spent) return std::nullopt;
    return time_window(axis, unit, typed->scale, lo, hi);
}

std::vector<SweepAxis> find_sweep_axes(const FigureContext& context, std::span<const ComputeInput> given) {
    std::vector<SweepAxis> whole_axes, text_axes, matrix_axes;
    for (const ComputeInput& g : given) {
        const InputDesc* desc = input_desc(context, g.name);
        if (!desc) continue;
        const auto text = figures::input_value_text(g.value);
        const std::string& type = desc->type;
        if (type == "integer" || type == "number") {
            const auto number = text ? parse_number_text(*text) : std::nullopt;
            if (!number) continue;
            SweepAxis a = axis_base(*desc, g);
            a.value = number->value;
            a.min = desc->min;
            a.max = desc->max;
            if (type == "integer") {
                if (!number->unit.empty() || !whole(number->value) || std::fabs(number->value) > kMaxWholeInput) continue;
                a.integer = true;
            } else {
                a.typed_unit = number->unit;
                a.unit = number->unit.empty() ? desc->unit : number->unit;
            }
            whole_axes.push_back(std::move(a));
        } else if (type == "vector") {
            const auto typed = coerced_input(context, g);
            const auto* entries = typed ? std::get_if<TypedInput::Vector>(&typed->v) : nullptr;
            if (!entries || entries->empty() || entries->size() > kMaxVectorLength) continue;
            for (std::size_t k = 0; k < std::min(entries->size(), kVectorAxes); ++k) {
                SweepAxis a = axis_base(*desc, g);
                a.kind = SweepAxis::Kind::Entry;
                a.index = k;
                a.label = desc->label + ", entry " + std::to_string(k + 1);
                a.unit = desc->unit;
                a.entries = *entries;
                a.value = (*entries)[k];
                text_axes.push_back(std::move(a));
            }
        } else if (type == "matrix") {
            const auto typed = coerced_input(context, g);
            const auto* rows = typed ? std::get_if<TypedInput::Matrix>(&typed->v) : nullptr;
            if (!rows || rows->empty()) continue;
            const std::size_t columns = rows->front().size();
            if (columns == 0 || rows->size() * columns > kMaxMatrixCells) continue;
            std::vector<double> flat;
            for (const auto& row : *rows) flat.insert(flat.end(), row.begin(), row.end());
            for (std::size_t k = 0; k < std::min(flat.size(), kMatrixAxes); ++k) {
                SweepAxis a = axis_base(*desc, g);
                a.kind = SweepAxis::Kind::Entry;
                a.index = k;
                a.matrix_columns = columns;
                a.label = desc->label + ", row " + std::to_string(k / columns + 1) + " column " +
                          std::to_string(k % columns + 1);
                a.unit = desc->unit;
                a.entries = flat;
                a.value = flat[k];
                matrix_axes.push_back(std::move(a));
            }
        } else if (type == "text" && text) {
            if (text->size() > kMaxTextBytes || read_truth_assignment(*text) || parse_logic_formula(*text)) continue;
            for (const DigitRun& run : whole_numbers_in(*text)) {
                SweepAxis a = axis_base(*desc, g);
                a.value = run.value;
                a.integer = true;
                a.min = 0.0;
                a.text = *text;
                a.span_start = run.start;
                a.span_end = run.end;
                a.label = "the number " + std::to_string(static_cast<std::int64_t>(run.value)) + " in " + g.name +
                          " (" + truncate_label(*text, 24) + ")";
                text_axes.push_back(std::move(a));
            }
        }
    }

    std::vector<SweepAxis> axes = std::move(whole_axes);
    if (axes.size() < kMaxAxes) {
        const std::size_t take = std::min({kMaxTextAxes, kMaxAxes - axes.size(), text_axes.size()});
        std::move(text_axes.begin(), text_axes.begin() + static_cast<std::ptrdiff_t>(take), std::back_inserter(axes));
    }
    if (axes.size() > kMaxAxes) axes.resize(kMaxAxes);
    if (axes.empty()) {
        axes = std::move(matrix_axes);
        if (axes.size() > kMaxAxes) axes.resize(kMaxAxes);
    }

    const std::vector<std::string> nodes = edge_node_names(context);
    if (!nodes.empty()) {
        std::erase_if(axes, [&](const SweepAxis& a) {
            const InputDesc* d = input_desc(context, a.input_name);
            if (!d || (d->type != "number" && d->type != "vector")) return false;
            if (!whole(a.value) || std::fabs(a.value) > kMaxWholeInput) return false;
            return std::ranges::find(nodes, std::to_string(static_cast<std::int64_t>(a.value))) != nodes.end();
        });
    }
    return axes;
}

std::vector<SweepAxis> plan_sweep_axes(SweepBudget& budget, const FigureContext& context, std::vector<SweepAxis> axes) {
    const std::uint64_t r = remaining_evaluations(budget);
    const std::uint64_t affordable = std::max<std::uint64_t>(1, r / 10);
    if (axes.size() > affordable) axes.resize(affordable);
    if (axes.empty()) return axes;

    if (r < kScarce) {
        SweepAxis a = std::move(axes.front());
        a.series = context.series;
        a.text_output = context.text_output;
        scarce_candidates(a, r);
        show_time_readably(a);
        return {std::move(a)};
    }

    std::vector<std::pair<double, SweepAxis>> plan;
    for (SweepAxis& axis : axes) {
        if (remaining_evaluations(budget) < kMinForProbe) break;
        if (auto scaled = time_scale_axis(budget, context, axis)) axis = std::move(*scaled);
        if (auto entry = probe_axis(budget, context, std::move(axis))) {
            show_time_readably(entry->second);
            plan.push_back(std::move(*entry));
        }
    }
    std::ranges::stable_sort(plan, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<SweepAxis> out;
    out.reserve(plan.size());
    for (auto& [score, axis] : plan) out.push_back(std::move(axis));
    return out;
}

}  // namespace vorn
