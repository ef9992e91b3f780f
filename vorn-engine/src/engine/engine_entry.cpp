// The compute entries: the JSON entry with its per-thread copy of the last solved answer, and the
// dispatch of a capability key to the procedure road or the formula path.

#include <unordered_map>
#include <unordered_set>

#include "engine/engine.h"
#include "figures/figures.h"
#include "runtime/py.h"

namespace vorn {

namespace {

// The thread's last solved answer. The flag catches a read of the slot while it is being replaced,
// which only a re-entrant call on the same thread could cause.
struct LastSolvedSlot {
    std::optional<LastSolvedAnswer> value;
    bool busy = false;
};

LastSolvedSlot& last_solved_slot() {
    static thread_local LastSolvedSlot slot;
    return slot;
}

class SlotGuard {
public:
    explicit SlotGuard(LastSolvedSlot& s) : s_(s) {
        if (s_.busy) throw InternalFault("the last solved answer was used while it was being replaced");
        s_.busy = true;
    }
    ~SlotGuard() { s_.busy = false; }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    LastSolvedSlot& s_;
};

std::vector<ComputeInput> given_inputs(const Json* inputs) {
    std::vector<ComputeInput> given;
    if (!inputs) return given;
    if (inputs->is_object()) {
        given.reserve(inputs->members().size());
        for (const auto& m : inputs->members()) given.push_back(ComputeInput{m.key, input_value_from_json(m.value)});
    } else if (inputs->is_array()) {
        given.reserve(inputs->items().size());
        for (const Json& element : inputs->items()) {
            const bool pair = element.is_array();
            const auto& items = element.items();
            std::string name = pair && !items.empty() && items[0].is_string() ? items[0].text() : std::string();
            InputValue value = input_value_from_json(pair && items.size() >= 2 ? items[1] : Json::null());
            given.push_back(ComputeInput{std::move(name), std::move(value)});
        }
    }
    return given;
}

}  // namespace

Json collapse_duplicate_members(const Json& value) {
    switch (value.type()) {
    case Json::Type::Array: {
        std::vector<Json> items;
        items.reserve(value.items().size());
        for (const Json& item : value.items()) items.push_back(collapse_duplicate_members(item));
        return Json::array(std::move(items));
    }
    case Json::Type::Object: {
        std::vector<JsonMember> members;
        std::unordered_map<std::string_view, std::size_t> position;
        for (const auto& m : value.members()) {
            const auto [it, fresh] = position.try_emplace(m.key, members.size());
            if (fresh)
                members.push_back(JsonMember{m.key, collapse_duplicate_members(m.value)});
            else
                members[it->second].value = collapse_duplicate_members(m.value);
        }
        return Json::object(std::move(members));
    }
    default: return value;
    }
}

bool has_duplicate_members(const Json& value) {
    switch (value.type()) {
    case Json::Type::Array:
        for (const Json& item : value.items())
            if (has_duplicate_members(item)) return true;
        return false;
    case Json::Type::Object: {
        const auto& members = value.members();
        if (members.size() <= 16) {
            for (std::size_t i = 0; i < members.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (members[j].key == members[i].key) return true;
        } else {
            std::unordered_set<std::string_view> seen;
            for (const auto& m : members)
                if (!seen.insert(m.key).second) return true;
        }
        for (const auto& m : members)
            if (has_duplicate_members(m.value)) return true;
        return false;
    }
    default: return false;
    }
}

Answer compute_capability(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> inputs,
                          std::optional<std::string_view> target) {
    if (find_record_by_key(registry.procedures, key)) return compute_procedure(registry, key, inputs, target);
    if (const RelationSpec* relation = find_record_by_key(registry.relations, key))
        return compute_formula(registry, *relation, inputs, target);
    return new_answer(kInvalidInput, "unknown capability '" + std::string(key) + "'");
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
    const std::vector<ComputeInput> inputs = given_inputs(inputs_member);
    const std::string_view key = key_member && key_member->is_string() ? std::string_view(key_member->text()) : "";
    std::optional<std::string_view> target;
    if (target_member && target_member->is_string()) target = target_member->text();

    const std::uint64_t before = budget_counter();
    Answer answer = compute_capability(registry, key, inputs, target);
    const std::uint64_t cost = budget_counter() - before;

    std::string key_text = figure_cache_key(request);
    LastSolvedSlot& slot = last_solved_slot();
    {
        SlotGuard guard(slot);
        if (answer.outcome == kSolved)
            slot.value = LastSolvedAnswer{clone_answer(answer), std::move(key_text), cost};
        else
            slot.value.reset();
    }
    return write_compute_reply(answer);
}

std::optional<std::pair<Answer, std::uint64_t>> last_solved_answer(std::string_view key_text) {
    LastSolvedSlot& slot = last_solved_slot();
    SlotGuard guard(slot);
    if (!slot.value || slot.value->key != key_text) return std::nullopt;
    return std::pair{clone_answer(slot.value->answer), slot.value->cost};
}

}  // namespace vorn
