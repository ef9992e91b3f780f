// The compute entry: the dispatch of a capability key to the procedure road or the formula path; the
// per-thread copy of the last solved answer; the reading rule of request objects.

#include <unordered_map>
#include <unordered_set>

#include "engine/engine.h"
#include "runtime/error.h"

namespace vorn {

namespace {

// The thread's last solved answer. The flag catches a read of the slot while it is being replaced,
// which only a re-entrant call on the same thread could cause.
struct LastSolvedSlot {
    std::optional<LastSolvedAnswer> value;
    bool busy = false;
};

// The slot is made on a thread's first use and belongs to that thread alone, so answers do not
// cross threads and no lock is needed.
LastSolvedSlot& last_solved_slot() {
    static thread_local LastSolvedSlot slot;
    return slot;
}

class SlotGuard {
public:
    explicit SlotGuard(LastSolvedSlot& s) : s_(s) {
        // The throw comes before the flag is set, and a constructor that throws runs no
        // destructor, so the outer guard's flag stays set until that guard ends.
        if (s_.busy) throw InternalFault("the last solved answer was used while it was being replaced");
        s_.busy = true;
    }
    ~SlotGuard() { s_.busy = false; }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    LastSolvedSlot& s_;
};

}  // namespace

// Returns a rebuilt value in which each object has one member per name, at the first one's
// position with the last one's value: {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}. The rule applies
// at every depth, and the argument is left unchanged.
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
        // The keys are views into the names held by value, which stays put. Views into members
        // would dangle when that vector grows and moves its short strings.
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

// True exactly when collapse_duplicate_members would drop a member somewhere in the tree; it
// builds no new Json to find out.
bool has_duplicate_members(const Json& value) {
    switch (value.type()) {
    case Json::Type::Array:
        for (const Json& item : value.items())
            if (has_duplicate_members(item)) return true;
        return false;
    case Json::Type::Object: {
        const auto& members = value.members();
        // Up to 16 members are compared pair by pair, at most 120 comparisons and no allocation.
        // Larger objects use a hash set, so the cost does not grow with the square of the size.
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

// Procedures are looked up first, so a key present in both tables runs the procedure.
Answer compute_capability(const ModelRegistry& registry, std::string_view key, std::span<const ComputeInput> inputs,
                          std::optional<std::string_view> target) {
    if (find_record_by_key(registry.procedures, key)) return compute_procedure(registry, key, inputs, target);
    if (const RelationSpec* relation = find_record_by_key(registry.relations, key))
        return compute_formula(registry, *relation, inputs, target);
    return new_answer(kInvalidInput, "unknown capability '" + std::string(key) + "'");
}

// Keeps one answer per thread, whatever its key. An unsolved answer empties the slot, so an
// earlier success is not handed out after a later failure.
void keep_last_solved_answer(Answer answer, std::string key_text, std::uint64_t cost) {
    LastSolvedSlot& slot = last_solved_slot();
    SlotGuard guard(slot);
    if (answer.outcome == kSolved)
        slot.value = LastSolvedAnswer{std::move(answer), std::move(key_text), cost};
    else
        slot.value.reset();
}

// The key text must match in full; another key yields nothing and leaves the slot as it is. The
// caller gets a copy, so the same answer can be asked for again.
std::optional<std::pair<Answer, std::uint64_t>> last_solved_answer(std::string_view key_text) {
    LastSolvedSlot& slot = last_solved_slot();
    SlotGuard guard(slot);
    if (!slot.value || slot.value->key != key_text) return std::nullopt;
    return std::pair{clone_answer(slot.value->answer), slot.value->cost};
}

}  // namespace vorn
