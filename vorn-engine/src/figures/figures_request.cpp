// The figure entry's JSON side: the request read, the thread's last solved answer taken when it was
// computed for this very request, and the figures written as one compact list.
#include <cmath>

#include "engine/lib.h"
#include "figures/figures.h"
#include "runtime/pyfmt.h"

namespace vorn {

namespace {

// A number written as plain decimal digits (one leading "+" allowed) that fits in 64 bits unsigned.
std::optional<std::uint64_t> plain_count(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    std::string_view text = value.text();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return parse_digits_u64(text);
}

}  // namespace

FigureRequest read_figure_request(const Json& request) {
    FigureRequest read;
    if (!request.is_object()) return read;
    if (const Json* key = request.find("key"); key && key->is_string()) read.key = key->text();
    read.inputs = request_inputs(request.find("inputs"), kMaxFigureInputs);
    if (const Json* target = request.find("target"); target && target->is_string()) read.target = target->text();
    if (const Json* budget = request.find("budget")) read.budget = plain_count(*budget);
    if (const Json* ms = request.find("ms"); ms && ms->is_number()) {
        const std::optional<double> value = ms->number_as_double();
        if (value && std::isfinite(*value) && *value > 0) read.ms = *value;
    }
    return read;
}

std::string figure_list_json(const ModelRegistry& registry, std::string_view request_text, SweepClock clock) {
    auto parsed = parse_json(request_text);
    if (!parsed) return "[]";
    // The key text is of the request as written, as the compute entry stored it.
    std::optional<KnownAnswer> known;
    if (auto last = last_solved_answer(figure_cache_key(*parsed)))
        known = KnownAnswer{std::move(last->first), last->second};
    // Repeated member names are read as the compute entry reads them.
    if (has_duplicate_members(*parsed)) *parsed = collapse_duplicate_members(*parsed);
    const FigureRequest request = read_figure_request(*parsed);
    std::optional<std::string_view> target;
    if (request.target) target = *request.target;
    const std::vector<Figure> figures = figures_for_answer(registry, request.key, request.inputs, target,
                                                           request.budget, request.ms, std::move(known), std::move(clock));
    return figures.empty() ? std::string("[]") : write_figure_list(figures);
}

}  // namespace vorn
