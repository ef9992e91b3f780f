// Coercion runs for every typed input of every computation, and again when a figure is drawn.
#include <benchmark/benchmark.h>

#include "engine/coerce.h"

namespace {

vorn::InputSpec spec_of(const char* type) {
    vorn::InputSpec s;
    s.symbol = "x";
    s.type = type;
    s.choices = {"electron", "proton", "neutron"};
    s.min = vorn::InputBound{1, "1"};
    s.max = vorn::InputBound{137, "137"};
    return s;
}

void BM_Coerce(benchmark::State& state, const char* type, const char* text) {
    const vorn::InputSpec spec = spec_of(type);
    const vorn::InputValue value = vorn::InputValue::text(text);
    for (auto _ : state) {
        auto t = vorn::coerce_input(spec, value);
        benchmark::DoNotOptimize(t);
    }
}

BENCHMARK_CAPTURE(BM_Coerce, integer, "integer", "12");
BENCHMARK_CAPTURE(BM_Coerce, integer_float_text, "integer", "1.2e1");
BENCHMARK_CAPTURE(BM_Coerce, choice, "choice", "Proton");
BENCHMARK_CAPTURE(BM_Coerce, vector, "vector", "[0.5, -1.25, 3e-3]");
BENCHMARK_CAPTURE(BM_Coerce, matrix, "matrix", "[[0, 1], [1, 0]]");
BENCHMARK_CAPTURE(BM_Coerce, edges, "edges", "A-B 4, B-C 2, C-A 1.5");

}  // namespace
