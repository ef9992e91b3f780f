// Which values a sweep takes: the range around the user's value, the samples inside it, the order in
// which they are computed (coarse to fine), how a sample is written back into the inputs, the texts
// that name an axis, and a unit its range reads well in.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "engine/units.h"
#include "figures/figures.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxCandidates = 64;
constexpr std::size_t kMaxAxisTitleChars = 52;

}  // namespace

bool at_axis_value(const SweepAxis& axis, double x) {
    return std::fabs(x - axis.value) <= std::max(std::fabs(axis.value), 1e-300) * 1e-12;
}

std::int64_t round_half_away(double x) {
    if (std::isnan(x)) return 0;
    const double r = std::round(x);  // halves away from zero
    if (r >= 9223372036854775808.0) return INT64_MAX;
    if (r < -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(r);
}

std::pair<double, double> sweep_range(const SweepAxis& axis) {
    if (axis.range) return *axis.range;
    const double v = axis.value;
    double lo, hi;
    if (axis.step) {
        lo = v - 8 * *axis.step;
        hi = v + 8 * *axis.step;
    } else if (axis.logarithmic && v > 0) {
        lo = v / 10;
        hi = 10 * v;
    } else if (axis.symmetric) {
        const double d = v == 0 ? 3 : 2 * std::fabs(v);
        lo = v - d;
        hi = v + d;
    } else if (axis.integer && v >= 10) {
        lo = v - 20;
        hi = v + 20;
    } else if (axis.integer) {
        const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
        hi = v + d;
        lo = v >= 0 ? std::max(v - d, 0.0) : v - d;
    } else if (v == 0) {
        lo = -1;
        hi = 1;
    } else {
        lo = std::min(0.25 * v, 1.75 * v);
        hi = std::max(0.25 * v, 1.75 * v);
    }
    if (axis.min) lo = std::max(lo, *axis.min);
    if (axis.max) hi = std::min(hi, *axis.max);
    if (lo >= hi) hi = lo + (axis.integer ? 4 : 1);
    return {lo, hi};
}

std::vector<double> sweep_values(const SweepAxis& axis, std::size_t count) {
    const auto [lo, hi] = sweep_range(axis);
    std::vector<double> xs;
    if (axis.candidates) {
        for (double c : *axis.candidates)
            if (std::isfinite(c) && xs.size() < kMaxCandidates) xs.push_back(c);
    } else if (axis.step) {
        const double s = *axis.step;
        const auto h = static_cast<std::int64_t>(std::clamp<std::size_t>(count / 2, 1, 8));
        for (std::int64_t k = -h; k <= h; ++k) {
            const double x = axis.value + static_cast<double>(k) * s;
            if (lo <= x && x <= hi) xs.push_back(x);
        }
    } else if (axis.integer) {
        // The stride keeps the walk to about `count` values however wide the range.
        const double n = hi < lo ? 0 : std::floor(hi - lo) + 1;
        const double stride = std::max(1.0, std::ceil(n / static_cast<double>(count)));
        for (double k = 0; k < n; k += stride) xs.push_back(lo + k);
    } else if (axis.logarithmic && lo > 0) {
        const double d = static_cast<double>(std::max<std::size_t>(count - 1, 1));
        for (std::size_t i = 0; i < count; ++i) xs.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / d));
    } else {
        const double d = static_cast<double>(count - 1);
        for (std::size_t i = 0; i < count; ++i) xs.push_back((static_cast<double>(i) * (hi - lo)) / d + lo);
    }
    if (std::ranges::any_of(xs, [&](double x) { return at_axis_value(axis, x); })) return xs;
    xs.push_back(axis.value);
    std::ranges::sort(xs);
    return xs;
}

std::vector<std::size_t> sample_order(std::size_t n) {
    if (n == 0) return {};
    if (n == 1) return {0};
    std::vector<std::size_t> order{0, n - 1};
    order.reserve(n);
    std::deque<std::pair<std::size_t, std::size_t>> queue{{0, n - 1}};
    while (!queue.empty()) {
        const auto [a, b] = queue.front();
        queue.pop_front();
        const std::size_t m = a + (b - a) / 2;
        if (m == a || m == b) continue;
        order.push_back(m);
        queue.emplace_back(a, m);
        queue.emplace_back(m, b);
    }
    return order;
}

std::vector<ComputeInput> axis_value_inputs(std::span<const ComputeInput> inputs, const SweepAxis& axis, double x) {
    std::vector<ComputeInput> out(inputs.begin(), inputs.end());
    set_axis_value(out, axis, x);
    return out;
}

void set_axis_value(std::span<ComputeInput> inputs, const SweepAxis& axis, double x) {
    std::string text;
    if (axis.text) {
        const std::string& t = *axis.text;
        text = t.substr(0, axis.span_start) + std::to_string(round_half_away(x)) + t.substr(axis.span_end);
    } else if (axis.kind == SweepAxis::Kind::Entry) {
        std::vector<double> entries = axis.entries;
        if (axis.index < entries.size()) entries[axis.index] = x;
        const std::size_t columns = axis.matrix_columns ? std::max<std::size_t>(*axis.matrix_columns, 1) : 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0) text += columns == 0 ? ", " : i % columns == 0 ? "; " : " ";
            text += float_repr(entries[i]);
        }
    } else if (axis.integer) {
        text = std::to_string(round_half_away(x));
    } else {
        text = float_repr(x);
        if (!axis.typed_unit.empty()) {
            text += ' ';
            text += axis.typed_unit;
        }
    }
    for (ComputeInput& in : inputs)
        if (in.name == axis.input_name) in.value = InputValue::text(text);
}

std::vector<ComputeInput> inputs_with_text(std::span<const ComputeInput> inputs, std::string_view name,
                                           std::string_view text) {
    std::vector<ComputeInput> out(inputs.begin(), inputs.end());
    for (ComputeInput& in : out)
        if (in.name == name) in.value = InputValue::text(std::string(text));
    return out;
}

std::string sweep_axis_title(const SweepAxis& axis) {
    std::string title = shortened_name(capitalize_first(axis.label), kMaxAxisTitleChars);
    if (unit_present(axis.unit)) title += " (" + axis.unit + ")";
    return title;
}

std::optional<ShowingUnit> unit_showing(std::string_view typed, double reach) {
    constexpr std::string_view kPrefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G"};
    const auto typed_unit = parse_unit(typed);
    if (!typed_unit || typed_unit->offset != 0 || !(typed_unit->scale > 0)) return std::nullopt;
    if (reach >= 1 && reach < 1000) return std::nullopt;
    std::string_view base = typed;
    if (const BaseUnit* row = unit_by_name(typed); !row || !row->prefixable) {
        std::size_t first = 0;
        utf8_next_char(typed, first);
        const BaseUnit* rest = unit_by_name(typed.substr(first));
        if (!rest || !rest->prefixable) return std::nullopt;
        base = typed.substr(first);
    }
    for (const std::string_view prefix : kPrefixes) {
        std::string unit(prefix);
        unit += base;
        const auto parsed = parse_unit(unit);
        if (!parsed) continue;
        const double factor = parsed->scale / typed_unit->scale;
        if (reach / factor >= 1 && reach / factor < 1000) return ShowingUnit{std::move(unit), factor};
    }
    return std::nullopt;
}

namespace {

// The units a time is read in, largest first: no one reads a time in ks, Ms or Gs. Their seconds are the
// unit table's.
struct TimeUnit {
    std::string_view name;
    double seconds;
};
constexpr std::string_view kTimeUnitNames[] = {"yr", "day", "h", "min", "s", "ms", "us", "ns", "ps", "fs"};
const std::array<TimeUnit, std::size(kTimeUnitNames)>& time_units() {
    static const auto units = [] {
        std::array<TimeUnit, std::size(kTimeUnitNames)> read{};
        for (std::size_t k = 0; k < read.size(); ++k) read[k] = {kTimeUnitNames[k], parse_unit(kTimeUnitNames[k])->scale};
        return read;
    }();
    return units;
}

}  // namespace

std::optional<ShowingUnit> unit_reading(std::string_view typed, double reach) {
    const auto unit = parse_unit(typed);
    const bool time = unit && unit->offset == 0 && unit->dim == dimension_of({0, 0, 1, 0, 0, 0, 0, 0});
    if (!time) return unit_showing(typed, reach);
    const double seconds = reach * unit->scale;
    // A unit no time is read in ("ks", "cs") is never kept, however its numbers read.
    const bool read = std::ranges::any_of(time_units(), [&](const TimeUnit& u) { return u.seconds == unit->scale; });
    if ((read && reach >= 1 && reach < 1000) || !(unit->scale > 0) || !std::isfinite(seconds)) return std::nullopt;
    const TimeUnit* reads = &time_units().back();
    for (const TimeUnit& u : time_units())
        if (seconds >= u.seconds) {
            reads = &u;
            break;
        }
    if (reads->seconds == unit->scale) return std::nullopt;  // "hr" is the hour as well
    return ShowingUnit{std::string(reads->name), reads->seconds / unit->scale};
}

std::optional<ShowingUnit> time_shown(std::string_view unit, double reach) {
    const auto u = parse_unit(unit);
    if (!u || u->offset != 0 || !(u->dim == dimension_of({0, 0, 1, 0, 0, 0, 0, 0})) || !(reach > 0) || !std::isfinite(reach))
        return std::nullopt;
    ShowingUnit shown = unit_reading(unit, reach).value_or(ShowingUnit{std::string(unit), 1});
    // The engine's largest unit of time is the year: larger spans are named on the plot alone.
    constexpr std::pair<std::string_view, double> kYears[] = {{"Gyr", 1e9}, {"Myr", 1e6}, {"kyr", 1e3}};
    const auto in = parse_unit(shown.unit);
    const double years = reach / shown.factor;
    if (in && in->scale == time_units().front().seconds && years >= 1000)
        for (const auto& [name, count] : kYears)
            if (years >= count) {
                shown = ShowingUnit{std::string(name), shown.factor * count};
                break;
            }
    if (shown.factor == 1) return std::nullopt;
    return shown;
}

std::string sweep_axis_symbol(const SweepAxis& axis) {
    std::string title = sweep_axis_name(axis);
    if (unit_present(axis.unit)) title += " (" + axis.unit + ")";
    return title;
}

std::string sweep_axis_name(const SweepAxis& axis) {
    if (axis.text) return "the number in " + axis.input_name;
    if (axis.kind == SweepAxis::Kind::Whole) return axis.input_name;
    if (axis.matrix_columns) {
        const std::size_t columns = std::max<std::size_t>(*axis.matrix_columns, 1);
        return axis.input_name + "[" + std::to_string(axis.index / columns + 1) + "," +
               std::to_string(axis.index % columns + 1) + "]";
    }
    return axis.input_name + "[" + std::to_string(axis.index + 1) + "]";
}

}  // namespace vorn
