// One compute request through the JSON entry, as the desktop sends it: parse, bind and coerce, the
// procedure's two runs with the check, the reply text, for bohr_energy_level of the embedded model.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/lib.h"
#include "lib.h"

namespace {

using namespace vorn;
using namespace quantum_physics;

void BM_ComputeJson(benchmark::State& state, const char* request) {
    const ModelRegistry& registry = model_registry();
    if (compute_json(registry, request).find("\"SOLVED\"") == std::string::npos) state.SkipWithError("not solved");
    for (auto _ : state) {
        std::string reply = compute_json(registry, request);
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK_CAPTURE(BM_ComputeJson, bohr, R"({"key":"bohr_energy_level","inputs":{"Z":1,"n":2}})");
BENCHMARK_CAPTURE(BM_ComputeJson, bohr_pairs, R"({"key":"bohr_energy_level","inputs":[["Z",3],["n",7]]})");

void BM_ComputeJsonRefusal(benchmark::State& state) {
    const ModelRegistry& registry = model_registry();
    for (auto _ : state) {
        std::string reply = compute_json(registry, R"({"key":"bohr_energy_level","inputs":{"Z":1}})");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_ComputeJsonRefusal);

}  // namespace
