// The figures drawn from the shapes of inputs: a network of 60 weighted edges among 32 nodes, and the
// Karnaugh figure of a six-variable truth assignment over a runner that costs nothing, timed apart from
// the 63 computations it makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/coerce.h"
#include "engine/lib.h"
#include "figures/figures.h"

using namespace vorn;

namespace {

const char* const kShapesPackage = R"pkg({
  "kinds": {},
  "relations": [],
  "procedures": [
    {"key": "shapes", "name": "Shapes", "method": "as given", "primary": "value", "native": true,
     "inputs": [{"symbol": "G", "kind": "number", "meaning": "graph", "type": "edges", "required": false},
                {"symbol": "s", "kind": "number", "meaning": "assignment", "type": "text", "required": false}],
     "outputs": [{"symbol": "value", "kind": "number", "meaning": "number of true variables"}]}
  ]
})pkg";

// The number of "1" characters in the assignment: every cell of the table tells its combination apart.
ProcedureOutcome counting_ones(std::string_view, const ProcedureInputs& in) {
    double ones = 0;
    if (const auto it = in.find("s"); it != in.end())
        if (const auto* t = std::get_if<TypedInput::Text>(&it->second.v)) ones = double(std::ranges::count(*t, '1'));
    return ProcedureOutcome{ProcedureOutcome::Solved{{{"value", Json::number(ones)}}, 0.0}};
}

ModelRegistry shapes_registry() {
    auto loaded = load_model_package(kShapesPackage);
    ModelRegistry registry = loaded ? std::move(*loaded) : ModelRegistry{};
    registry.runner = &counting_ones;
    return registry;
}

// A ring of 32 nodes and 28 chords, every edge weighted.
std::string sixty_edges() {
    std::string text;
    for (int i = 0; i < 32; ++i) text += (i ? ", n" : "n") + std::to_string(i) + "-n" + std::to_string((i + 1) % 32) + " 1.5";
    for (int i = 0; i < 28; ++i) text += ", n" + std::to_string(i) + "-n" + std::to_string((i + 7) % 32) + " 2";
    return text;
}

// The figure reads the edges through the engine's coercion of the edges text; "coercion_us" is that
// reading alone, timed after the figure in each iteration.
void BM_NetworkFigure60Edges32Nodes(benchmark::State& state) {
    const ModelRegistry registry = shapes_registry();
    const std::vector<ComputeInput> inputs{{"G", InputValue::text(sixty_edges())}};
    const Answer answer = compute_capability(registry, "shapes", inputs, std::nullopt);
    const FigureSetting setting =
        build_figure_context(registry, "shapes", answer, answer_outputs(registry, "shapes", answer), inputs);
    const InputSpec& spec = *setting.context.inputs.front().spec;
    double coercion_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto part = network_figure(setting.context);
        const auto t1 = std::chrono::steady_clock::now();
        if (!part) {
            state.SkipWithError("no network figure");
            return;
        }
        benchmark::DoNotOptimize(part);
        benchmark::DoNotOptimize(coerce_input(spec, inputs.front().value));
        coercion_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["coercion_us"] = coercion_seconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NetworkFigure60Edges32Nodes)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The whole figure is timed; the same 63 computations, each as the figure makes it (metered by a budget,
// its outputs read), are timed after it, and "beyond_computations_us" is the difference.
void BM_KarnaughSixVariables(benchmark::State& state) {
    const ModelRegistry registry = shapes_registry();
    const std::string text = "a=0 b=1 c=0 d=0 e=1 f=1";
    const std::vector<ComputeInput> inputs{{"s", InputValue::text(text)}};
    const Answer answer = compute_capability(registry, "shapes", inputs, std::nullopt);
    const TruthAssignment assignment = *read_truth_assignment(text);
    std::vector<std::vector<ComputeInput>> rows;
    for (std::uint64_t r = 0; r < 64; ++r)
        if (r != 0b010011) rows.push_back(inputs_with_text(inputs, "s", rewrite_truth_assignment(text, assignment, row_bits(r, 6))));

    double figure_seconds = 0, computation_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        SweepBudget budget = make_sweep_budget(registry, "shapes", std::nullopt, std::nullopt, std::nullopt);
        const auto known = starting_answer(budget, inputs, KnownAnswer{clone_answer(answer), 2000});
        const FigureSetting setting =
            build_figure_context(registry, "shapes", *known, answer_outputs(registry, "shapes", *known), inputs);
        auto part = truth_table_figure(setting.context, budget);
        const auto t1 = std::chrono::steady_clock::now();
        if (!part || budget.count != 63) {
            state.SkipWithError("the figure did not make its 63 computations");
            return;
        }
        benchmark::DoNotOptimize(part);

        SweepBudget alone = make_sweep_budget(registry, "shapes", std::nullopt, std::nullopt, std::nullopt);
        (void)starting_answer(alone, inputs, KnownAnswer{clone_answer(answer), 2000});
        for (const auto& row : rows) {
            auto a = compute_within_budget(alone, row);
            if (!a) {
                state.SkipWithError("a computation was refused");
                return;
            }
            benchmark::DoNotOptimize(answer_outputs(registry, "shapes", std::move(*a)));
        }
        const auto t2 = std::chrono::steady_clock::now();
        const double f = std::chrono::duration<double>(t1 - t0).count();
        figure_seconds += f;
        computation_seconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(f);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["computations_us"] = computation_seconds * 1e6 / n;
    state.counters["beyond_computations_us"] = (figure_seconds - computation_seconds) * 1e6 / n;
}
BENCHMARK(BM_KarnaughSixVariables)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
