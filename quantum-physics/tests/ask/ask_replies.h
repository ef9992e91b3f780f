// Readings and replies of the question reader as the tests compare them with their rows: the inputs of
// a reading as the compute request writes them, a worked input as written, and a member of an ask reply
// as text.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/find/ask_forms.h"
#include "ask/find/ask_index.h"
#include "ask/reading/ask_reading.h"
#include "ask/words/ask_tokens.h"
#include "lib.h"
#include "engine/json.h"

namespace ask_replies {

inline std::string inputs_json(const std::vector<vorn::ComputeInput>& inputs) {
    vorn::Json object = vorn::Json::object();
    for (const vorn::ComputeInput& in : inputs) object.push_member(in.name, vorn::input_value_to_json(in.value));
    return vorn::write_json(object);
}

// The value a worked question's inputs give one symbol, as written there: a text, or a number's JSON.
inline std::optional<std::string> value_text(const vorn::Json& inputs, std::string_view symbol) {
    const vorn::Json* v = inputs.find(symbol);
    if (v == nullptr) return std::nullopt;
    if (v->is_string()) return v->text();
    if (v->is_number()) return vorn::write_json(*v);
    return std::nullopt;
}

// A text member as its text, any other as its JSON ("null" for an asked output left open).
inline std::string text_member(const vorn::Json& object, const char* name) {
    const vorn::Json* m = object.find(name);
    if (m == nullptr) return "(missing)";
    return m->is_string() ? m->text() : vorn::write_json(*m);
}

// A capability's first answered worked question among the model's forms, without its final stop.
inline std::optional<std::string> worked_question(std::span<const vorn::Json> forms, std::string_view key) {
    for (const vorn::Json& form : forms) {
        const vorn::Json* k = form.find("key");
        const vorn::Json* q = form.find("q");
        const vorn::Json* outcome = form.find("outcome");
        if (k == nullptr || q == nullptr || outcome == nullptr || !k->is_string() || k->text() != key ||
            outcome->text() != "SOLVED")
            continue;
        std::string text = q->text();
        while (!text.empty() && (text.back() == '.' || text.back() == '?')) text.pop_back();
        return text;
    }
    return std::nullopt;
}

// The inputs of a capability's first answered worked question among the model's forms, each value as its
// text (a list as its JSON); none where it has none, or where `lists` is false and it takes a list or an
// object.
using WorkedValues = std::vector<std::pair<std::string, std::string>>;
inline std::optional<WorkedValues> worked_values(std::span<const vorn::Json> forms, std::string_view key,
                                                bool lists = true) {
    for (const vorn::Json& form : forms) {
        const vorn::Json* k = form.find("key");
        const vorn::Json* inputs = form.find("inputs");
        if (k == nullptr || !k->is_string() || k->text() != key || inputs == nullptr || !inputs->is_object()) continue;
        WorkedValues values;
        for (const vorn::JsonMember& m : inputs->members()) {
            if ((m.value.is_array() || m.value.is_object()) && !lists) return std::nullopt;
            values.emplace_back(m.key, m.value.is_string() ? m.value.text() : vorn::write_json(m.value));
        }
        return values;
    }
    return std::nullopt;
}

// The same for the model's own forms, none for a capability that takes a list.
inline std::optional<WorkedValues> worked_values(std::string_view key) {
    return worked_values(quantum_physics::model_registry().forms, key, false);
}

// The model's capabilities of one particle's mass that have a worked question: each with its mass input and
// the other worked values written out ("E = 2 eV, L = 1 nm").
struct MassCapability {
    const vorn::ProcedureSpec* capability = nullptr;
    const vorn::InputSpec* mass = nullptr;
    std::string others;
};
inline std::vector<MassCapability> particle_mass_capabilities() {
    std::vector<MassCapability> out;
    for (const vorn::ProcedureSpec& p : quantum_physics::model_registry().procedures) {
        const auto mass = std::ranges::find(p.inputs, vorn::QuantityRole::particle_mass, &vorn::InputSpec::role);
        const auto values = worked_values(p.key);
        if (mass == p.inputs.end() || !values) continue;
        std::string others;
        for (const auto& [symbol, value] : *values)
            if (symbol != mass->symbol) others += (others.empty() ? "" : ", ") + symbol + " = " + value;
        out.push_back({&p, &*mass, std::move(others)});
    }
    return out;
}

// The reading of a question on one capability of the model, as the reader makes it for that candidate.
inline vorn::AskCandidate read_in_model(const vorn::ProcedureSpec& p, const std::string& question) {
    const vorn::ModelRegistry& registry = quantum_physics::model_registry();
    return vorn::read_procedure_candidate(*vorn::search_index_for_model(registry), registry, p,
                                          vorn::normalize_and_tokenize(question));
}

}  // namespace ask_replies
