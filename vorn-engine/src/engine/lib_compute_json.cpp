// The JSON entry of compute requests: the request read, the computation measured in runtime
// operations, the thread's last solved answer kept, the reply written.

#include <algorithm>

#include "engine/lib.h"
#include "runtime/py.h"

namespace vorn {

// Turns a compute request text into a reply text. compute_json parses the request, folds repeated
// member names, picks out key, inputs and target, runs the computation and writes the reply, then
// hands the answer on to be kept. request_inputs supplies the inputs in request order, and
// figure_cache_key the text the answer is kept under. A request that does not parse returns before
// anything is computed or kept.
std::vector<ComputeInput> request_inputs(const Json* inputs, std::size_t limit) {
    std::vector<ComputeInput> given;
    if (!inputs) return given;
    if (inputs->is_object()) {
        given.reserve(std::min(limit, inputs->members().size()));
        for (const auto& m : inputs->members()) {
            if (given.size() == limit) break;
            given.push_back(ComputeInput{m.key, input_value_from_json(m.value)});
        }
    } else if (inputs->is_array()) {
        given.reserve(std::min(limit, inputs->items().size()));
        for (const Json& element : inputs->items()) {
            if (given.size() == limit) break;
            const bool pair = element.is_array();
            const auto& items = element.items();
            std::string name = pair && !items.empty() && items[0].is_string() ? items[0].text() : std::string();
            InputValue value = input_value_from_json(pair && items.size() >= 2 ? items[1] : Json::null());
            given.push_back(ComputeInput{std::move(name), std::move(value)});
        }
    }
    return given;
}

// Writes exactly three slots in a fixed order, so requests that differ only in other members share
// one key. An absent member and an explicit null look the same: {"target":"x","key":"a"} gives
// ["a",null,"x"].
std::string figure_cache_key(const Json& request) {
    std::string out = "[";
    const char* sep = "";
    for (std::string_view name : {"key", "inputs", "target"}) {
        out += sep;
        sep = ",";
        const Json* m = request.is_object() ? request.find_last(name) : nullptr;
        if (!m)
            out += "null";
        else if (has_duplicate_members(*m))
            write_json_to(out, collapse_duplicate_members(*m));
        else
            write_json_to(out, *m);
    }
    out += ']';
    return out;
}

std::string compute_json(const ModelRegistry& registry, std::string_view request_text) {
    auto parsed = parse_json(request_text);
    if (!parsed) return write_unrecognized_format_reply(parsed.error());
    // A request written by the program has no repeated member names; one written by hand may.
    if (has_duplicate_members(*parsed)) *parsed = collapse_duplicate_members(*parsed);
    const Json& request = *parsed;

    const Json* inputs_member = request.is_object() ? request.find("inputs") : nullptr;
    const Json* key_member = request.is_object() ? request.find("key") : nullptr;
    const Json* target_member = request.is_object() ? request.find("target") : nullptr;
    const std::vector<ComputeInput> inputs = request_inputs(inputs_member);
    // key and target are views into the parsed document, which lives until this function returns.
    // A key that is missing or no string becomes the empty key.
    const std::string_view key = key_member && key_member->is_string() ? std::string_view(key_member->text()) : "";
    std::optional<std::string_view> target;
    if (target_member && target_member->is_string()) target = target_member->text();

    // Reading the counter directly around the call keeps parsing and reply writing out of the
    // cost.
    const std::uint64_t before = budget_counter();
    Answer answer = compute_capability(registry, key, inputs, target);
    const std::uint64_t cost = budget_counter() - before;

    // The reply must be written first, because the next statement moves the answer away.
    std::string reply = write_compute_reply(answer);
    keep_last_solved_answer(std::move(answer), figure_cache_key(request), cost);
    return reply;
}

}  // namespace vorn
