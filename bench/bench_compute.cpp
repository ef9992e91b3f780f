// One compute request through the JSON entry, as the desktop sends it: parse, bind and coerce, the
// procedure's two runs with the check, the reply text. The capability is bohr_energy_level of the
// embedded package; its procedure here is a stand-in of the same shape (two whole numbers, constant
// cells, runtime operators, six rounded outputs) until the model's own procedure is built.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/lib.h"
#include "lib.h"

namespace {

using namespace vorn;
using namespace quantum_physics;

Result<PyValue> compute_levels(PyValue Z, PyValue n) {
    const PyValue z_name = make_str(std::string_view("Z")), n_name = make_str(std::string_view("n"));
    TRY(require_positive_whole(Z, z_name));
    TRY(require_positive_whole(n, n_name));
    const PyValue h = TRY(const_h()), c = TRY(const_c()), e = TRY(const_e());
    const PyValue R = TRY(const_rydberg()), a0 = TRY(const_bohr_radius()), alpha = TRY(const_alpha());
    const PyValue Z2 = TRY(op_mul(Z, Z));
    const PyValue n2 = TRY(op_mul(n, n));
    const PyValue Rhc = TRY(op_mul(TRY(op_mul(R, h)), c));
    const PyValue E = TRY(op_neg(TRY(op_div(TRY(op_mul(Z2, Rhc)), n2))));
    const PyValue E_eV = TRY(op_div(E, e));
    const PyValue ionization_eV = TRY(op_neg(E_eV));
    const PyValue r = TRY(op_div(TRY(op_mul(n2, a0)), Z));
    const PyValue r_nm = TRY(op_mul(r, PyValue::floating(1e9)));
    const PyValue v = TRY(op_div(TRY(op_mul(TRY(op_mul(Z, alpha)), c)), n));
    auto str = [](const char* s) { return make_str(std::string_view(s)); };
    return finish_outputs(make_dict({{str("E_eV"), E_eV}, {str("E"), E}, {str("ionization_eV"), ionization_eV},
                                     {str("r"), r}, {str("r_nm"), r_nm}, {str("v"), v}}));
}

constexpr ProcedureParam kLevelParams[] = {required("Z"), required("n")};
constexpr CapabilityTable kBenchTable{std::array{capability<&compute_levels>("bohr_energy_level", kLevelParams)}};

ProcedureOutcome bench_runner(std::string_view key, const ProcedureInputs& inputs) {
    return dispatch_procedure(kBenchTable, key, inputs);
}

void BM_ComputeJson(benchmark::State& state, const char* request) {
    ModelRegistry registry = model_registry();
    registry.runner = &bench_runner;
    if (compute_json(registry, request).find("\"SOLVED\"") == std::string::npos) state.SkipWithError("not solved");
    for (auto _ : state) {
        std::string reply = compute_json(registry, request);
        benchmark::DoNotOptimize(reply);
    }
}

BENCHMARK_CAPTURE(BM_ComputeJson, bohr_shape, R"({"key":"bohr_energy_level","inputs":{"Z":1,"n":2}})");
BENCHMARK_CAPTURE(BM_ComputeJson, bohr_shape_pairs, R"({"key":"bohr_energy_level","inputs":[["Z",3],["n",7]]})");

// The refusals end before the runner: the cost of parsing, binding and the reply alone.
void BM_ComputeJsonRefusal(benchmark::State& state) {
    const ModelRegistry& registry = model_registry();
    for (auto _ : state) {
        std::string reply = compute_json(registry, R"({"key":"bohr_energy_level","inputs":{"Z":1}})");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_ComputeJsonRefusal);

}  // namespace
