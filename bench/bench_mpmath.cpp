// The mpmath module as procedures call it: quad of a smooth integrand at 86 bits (workdps 25), where
// the integration runs in doubles, and gammainc at 136 bits (workdps 40) and 200 bits in big floats. The same
// workloads in mpmath: tools/bench_mpmath_peer.py.
#include <cmath>
#include <utility>

#include <benchmark/benchmark.h>

#include "numeric/pympf.h"
#include "numeric/pympf_module.h"

using namespace vorn;

namespace {

// exp(-x) cos(x) over [0, 2], with the integrand's arithmetic done by the runtime's operators as a
// procedure's would be.
void BM_QuadSmooth86(benchmark::State& state) {
    const WorkPrecisionScope restore(std::exchange(working_precision(), 86));
    const PyValue f = make_function([](std::span<const PyValue> a) -> Result<PyValue> {
        const PyValue neg = TRY(op_neg(a[0]));
        const PyValue e = TRY(call_mpmath_function("exp", std::span<const PyValue>(&neg, 1)));
        const PyValue c = TRY(call_mpmath_function("cos", a.subspan(0, 1)));
        return op_mul(e, c);
    });
    const ValueVec args = {f, make_list({PyValue::integer(0), PyValue::integer(2)})};
    for (auto _ : state) {
        auto r = call_mpmath_function("quad", args);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_QuadSmooth86)->Unit(benchmark::kMicrosecond);

void run_gammainc(benchmark::State& state, ValueVec args, std::uint64_t bits = 136) {
    const WorkPrecisionScope restore(std::exchange(working_precision(), bits));
    for (auto _ : state) {
        auto r = call_mpmath_function("gammainc", args);
        benchmark::DoNotOptimize(r);
    }
}

// The lower integral (series), the upper one (continued fraction) and a two-sided one.
void BM_GammaincLower136(benchmark::State& state) {
    run_gammainc(state, {PyValue::floating(5.5), PyValue::integer(0), PyValue::floating(7.25)});
}
BENCHMARK(BM_GammaincLower136)->Unit(benchmark::kMicrosecond);

void BM_GammaincLower200(benchmark::State& state) {
    run_gammainc(state, {PyValue::floating(5.5), PyValue::integer(0), PyValue::floating(7.25)}, 200);
}
BENCHMARK(BM_GammaincLower200)->Unit(benchmark::kMicrosecond);

void BM_GammaincUpper136(benchmark::State& state) {
    run_gammainc(state, {PyValue::floating(5.5), PyValue::floating(30.0)});
}
BENCHMARK(BM_GammaincUpper136)->Unit(benchmark::kMicrosecond);

void BM_GammaincBetween136(benchmark::State& state) {
    run_gammainc(state, {PyValue::floating(2.5), PyValue::floating(3.0), PyValue::floating(4.5)});
}
BENCHMARK(BM_GammaincBetween136)->Unit(benchmark::kMicrosecond);

}  // namespace
