// mpmath.polyroots of a degree-10 polynomial as a procedure calls it: the double method at 53 bits
// and the big-float method at 100 and 169 bits (whole call: reading the List, sweeps, result List).
#include <utility>

#include <benchmark/benchmark.h>

#include "numeric/pympf.h"
#include "numeric/pympf_calc.h"

using namespace vorn;

namespace {

// Integer coefficients with two real roots and four conjugate pairs.
PyValue degree10() {
    ValueVec cs;
    for (std::int64_t c : {1, -1, -5, 2, 2, 1, -9, -2, 0, -6, -8}) cs.push_back(PyValue::integer(c));
    return make_list(std::move(cs));
}

void BM_Polyroots(benchmark::State& state) {
    const PyValue coefficients = degree10();
    const WorkPrecisionScope restore(std::exchange(working_precision(), static_cast<std::uint64_t>(state.range(0))));
    for (auto _ : state) {
        auto r = polyroots(coefficients);
        if (!r) state.SkipWithError("polyroots failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Polyroots)->Arg(53)->Arg(100)->Arg(169)->Unit(benchmark::kMicrosecond);

}  // namespace
