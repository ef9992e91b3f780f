// The common roads of format(), powers and sums as the procedures take them.
#include <benchmark/benchmark.h>

#include "runtime/py_builtins.h"
#include "runtime/pyfmt.h"

using namespace vorn;

namespace {

// Times single runtime calls on fixed operands: number formatting under several specs, powers, and
// sums over a list. Operands are built before the timed loop, so a round costs the call and its
// result. The two list benchmarks also report a rate per element.
void BM_FormatEmptySpecFloat(benchmark::State& state) {
    const PyValue x = PyValue::floating(6.62607015e-34);
    for (auto _ : state) benchmark::DoNotOptimize(format_value(x, ""));
}
BENCHMARK(BM_FormatEmptySpecFloat);

void BM_FormatTwelveSignificant(benchmark::State& state) {
    const PyValue x = PyValue::floating(1.0 / 3.0);
    for (auto _ : state) benchmark::DoNotOptimize(format_value(x, ".12g"));
}
BENCHMARK(BM_FormatTwelveSignificant);

void BM_FormatFixedWithWidth(benchmark::State& state) {
    const PyValue x = PyValue::floating(-1234.5678);
    // By Python's format rules this gives "-1,234.568", 10 characters, padded on the left to 12.
    for (auto _ : state) benchmark::DoNotOptimize(format_value(x, ">12,.3f"));
}
BENCHMARK(BM_FormatFixedWithWidth);

void BM_PowFloatInt(benchmark::State& state) {
    const PyValue x = PyValue::floating(1.0000001), n = PyValue::integer(3);
    for (auto _ : state) benchmark::DoNotOptimize(op_pow(x, n));
}
BENCHMARK(BM_PowFloatInt);

void BM_PowSmallInt(benchmark::State& state) {
    // 7^20 = 79792266297612001 fits in 64 signed bits but is beyond what a double holds exactly.
    const PyValue x = PyValue::integer(7), n = PyValue::integer(20);
    for (auto _ : state) benchmark::DoNotOptimize(op_pow(x, n));
}
BENCHMARK(BM_PowSmallInt);

void BM_SumOfFloats(benchmark::State& state) {
    ValueVec xs;
    for (int i = 0; i < 1000; ++i) xs.push_back(PyValue::floating(0.1 * i));
    const PyValue list = make_list(std::move(xs));
    for (auto _ : state) benchmark::DoNotOptimize(builtin_sum(list));
    // A round handles 1000 elements, so the reported rate is per element, not per call.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SumOfFloats);

void BM_FloatFsum(benchmark::State& state) {
    ValueVec xs;
    // Alternating signs make neighbours nearly cancel: 0 - 1.1, 2.2 - 3.3 and so on, 500 pairs of
    // about -1.1, for a total near -550 from terms as large as 1098.9.
    for (int i = 0; i < 1000; ++i) xs.push_back(PyValue::floating((i % 2 ? -1.0 : 1.0) * 1.1 * i));
    const PyValue list = make_list(std::move(xs));
    for (auto _ : state) benchmark::DoNotOptimize(float_fsum(list));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FloatFsum);

}  // namespace
