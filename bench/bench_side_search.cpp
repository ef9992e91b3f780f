// The desktop's search and questions: the side panel's cached search (the price of every frame), the
// same search when the text changed, and a documented question read on its own thread as the ask box
// reads it.
#include <benchmark/benchmark.h>

#include "app.h"

namespace {

using namespace zemrak;

// The frame's price with the text unchanged, for a short list and for a full one.
void BM_SearchModelCached(benchmark::State& bench, const char* query) {
    bench.counters["rows"] = static_cast<double>(search_model(query, kSidePanelHits).size());
    for (auto _ : bench) benchmark::DoNotOptimize(search_model(query, kSidePanelHits));
}
BENCHMARK_CAPTURE(BM_SearchModelCached, energy, "energy");
// A query of many common words, which fills the list.
BENCHMARK_CAPTURE(BM_SearchModelCached, sixty_rows, "energy photon spin decay particle state relativistic well");

// Another text between two timed calls (untimed), so each timed call misses the one-entry cache and
// asks the engine.
void BM_SearchModelUncached(benchmark::State& bench) {
    (void)search_model("energy", kSidePanelHits);
    for (auto _ : bench) {
        bench.PauseTiming();
        (void)search_model("x", 1);
        bench.ResumeTiming();
        benchmark::DoNotOptimize(search_model("energy", kSidePanelHits));
    }
}
BENCHMARK(BM_SearchModelUncached);

void BM_AskQuestionJoined(benchmark::State& bench) {
    (void)ask_question("Bohr level: Z = 2, n = 3");
    for (auto _ : bench)
        benchmark::DoNotOptimize(ask_on_worker([] { return ask_question("Bohr level: Z = 2, n = 3"); }));
}
BENCHMARK(BM_AskQuestionJoined)->Unit(benchmark::kMicrosecond);

void BM_AskQuestionHere(benchmark::State& bench) {
    (void)ask_question("Bohr level: Z = 2, n = 3");
    for (auto _ : bench) benchmark::DoNotOptimize(ask_question("Bohr level: Z = 2, n = 3"));
}
BENCHMARK(BM_AskQuestionHere)->Unit(benchmark::kMicrosecond);

}  // namespace
