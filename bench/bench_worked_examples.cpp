// Every capability's worked example as the desktop sends it, through the JSON entry: the request the
// capability form holds when it opens (each input's example value with its unit), parsed, bound,
// computed twice and checked, and the reply written. One benchmark a capability, named after its key.
#include <benchmark/benchmark.h>

#include <string>

#include "data.h"
#include "engine/lib.h"
#include "lib.h"

namespace {

using vorn::Json;

// The JSON request of a capability form filled with its worked example.
std::string worked_example_request(const zemrak::CapFormInit& form) {
    Json inputs = Json::object();
    for (const auto& field : form.inputs) {
        if (field.example_value.empty()) continue;
        const std::string text = field.example_unit.empty() ? field.example_value : field.example_value + " " + field.example_unit;
        inputs.push_member(field.name, Json::string(text));
    }
    Json request = Json::object();
    request.push_member("key", Json::string(form.capability_key));
    request.push_member("inputs", std::move(inputs));
    if (form.example_target) request.push_member("target", Json::string(*form.example_target));
    return vorn::write_json(request);
}

void BM_WorkedExample(benchmark::State& state, const std::string& request) {
    const auto& registry = quantum_physics::model_registry();
    const std::string first = vorn::compute_json(registry, request);
    if (first.find("\"SOLVED\"") == std::string::npos) state.SkipWithError((request + " -> " + first).c_str());
    for (auto _ : state) {
        std::string reply = vorn::compute_json(registry, request);
        benchmark::DoNotOptimize(reply);
    }
}

const bool kRegistered = [] {
    const auto& registry = quantum_physics::model_registry();
    auto add = [](const std::string& key) {
        const auto form = zemrak::build_capability_form(key);
        if (!form) return;
        benchmark::RegisterBenchmark(("BM_WorkedExample/" + key).c_str(), BM_WorkedExample, worked_example_request(*form))
            ->Unit(benchmark::kMicrosecond);
    };
    for (const auto& procedure : registry.procedures) add(procedure.key);
    for (const auto& relation : registry.relations) add(relation.key);
    return true;
}();

}  // namespace
