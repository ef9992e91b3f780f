// Capability search over the model's package: building the index (once per process), fetching it from
// the cache (every search and question), and searches as they are typed into the side panel.
#include <benchmark/benchmark.h>

#include <string>

#include "ask/find/ask_index.h"
#include "ask/find/ask_search.h"
#include "lib.h"

namespace {

void BM_BuildSearchIndex(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    std::size_t terms = 0;
    for (auto _ : state) {
        auto index = vorn::build_search_index(registry);
        terms = index.vocabulary.size();
        benchmark::DoNotOptimize(index);
    }
    state.counters["capabilities"] = static_cast<double>(registry.procedures.size());
    state.counters["forms"] = static_cast<double>(registry.forms.size());
    state.counters["terms"] = static_cast<double>(terms);
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMillisecond);

void BM_SearchIndexCacheHit(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    vorn::search_index_for_model(registry);
    for (auto _ : state) {
        auto index = vorn::search_index_for_model(registry);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_SearchIndexCacheHit)->Unit(benchmark::kMicrosecond);

// The side panel asks for up to 60 rows; the warm-up thread for one.
void search(benchmark::State& state, const char* query) {
    const auto& registry = quantum_physics::model_registry();
    const auto limit = static_cast<std::size_t>(state.range(0));
    vorn::search_index_for_model(registry);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string reply = vorn::search_capabilities(registry, query, limit);
        bytes = reply.size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}

void BM_SearchEnergy(benchmark::State& state) { search(state, "energy"); }
BENCHMARK(BM_SearchEnergy)->Arg(60)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twelve words with typing errors and an unfinished last word.
void BM_SearchTwelveWordsWithTypos(benchmark::State& state) {
    search(state, "photn enrgy hydrogn transiton reducd mas zeeman splittin magnetc feld angulr momentu");
}
BENCHMARK(BM_SearchTwelveWordsWithTypos)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
