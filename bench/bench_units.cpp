// Unit texts are parsed for every quantity of every computation, so a figure sweep parses hundreds.
#include <benchmark/benchmark.h>

#include "engine/units.h"

namespace {

void BM_ParseUnit(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        auto u = vorn::parse_unit(text);
        benchmark::DoNotOptimize(u);
    }
}

BENCHMARK_CAPTURE(BM_ParseUnit, simple, "eV");
BENCHMARK_CAPTURE(BM_ParseUnit, prefixed, "km/h");
BENCHMARK_CAPTURE(BM_ParseUnit, compound, "kg*m^2/s^2");
BENCHMARK_CAPTURE(BM_ParseUnit, unicode, "W/(m\u00B2\u00B7K^4)");

}  // namespace
