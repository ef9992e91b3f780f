// One formula-capability request through the JSON entry: parse, bind the quantities with their units,
// solve the relation from its closed form, polish on the residual, check the residual and the
// cancellation, write the reply. Figure sweeps run hundreds of these.
#include <benchmark/benchmark.h>

#include "engine/formula.h"
#include "engine/lib.h"

namespace {

using namespace vorn;

constexpr const char* kPackage = R"({
 "kinds": {
  "speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
  "length": {"unit": "m", "dim": ["0", "1"]},
  "time": {"unit": "s", "dim": ["0", "0", "1"]}
 },
 "relations": [{
  "key": "uniform_motion", "name": "Uniform motion", "equation": "v = d / t", "lhs": "v",
  "symbols": {"v": {"kind": "speed"}, "d": {"kind": "length"}, "t": {"kind": "time"}},
  "order": ["v", "d", "t"],
  "forms": {
   "v": [{"form": {"*": [{"s": "d"}, {"^": [{"s": "t"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
   "d": [{"form": {"*": [{"s": "v"}, {"s": "t"}]}, "terms": [], "bounded_terms": []}],
   "t": [{"form": {"*": [{"s": "d"}, {"^": [{"s": "v"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]
  },
  "residual_terms": [{"*": [{"s": "v"}, {"s": "t"}]}, {"*": [{"n": -1}, {"s": "d"}]}],
  "residual_bounded": [],
  "dimensions_consistent": true
 }]
})";

const ModelRegistry& registry() {
    static const ModelRegistry pack = load_model_package(kPackage).value();
    return pack;
}

void BM_FormulaComputeJson(benchmark::State& state, const char* request) {
    if (compute_json(registry(), request).find("\"SOLVED\"") == std::string::npos) state.SkipWithError("not solved");
    for (auto _ : state) {
        std::string reply = compute_json(registry(), request);
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK_CAPTURE(BM_FormulaComputeJson, uniform_motion_v,
                  R"({"key":"uniform_motion","inputs":{"d":"100 m","t":"9.58 s"}})");
BENCHMARK_CAPTURE(BM_FormulaComputeJson, uniform_motion_t_km_h,
                  R"({"key":"uniform_motion","inputs":{"d":"42.195 km","v":"20 km/h"}})");

// The solver alone, without reading the request or writing the reply.
void BM_SolveRelation(benchmark::State& state) {
    const RelationSpec& rel = registry().relations.front();
    const ExprBindings known{{"d", 100.0}, {"t", 9.58}};
    for (auto _ : state) {
        auto r = solve_relation(rel, "v", known);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SolveRelation);

}  // namespace
