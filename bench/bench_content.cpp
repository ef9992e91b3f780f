// The desktop's content: reading a model description of the full model's size (about 150 KB), building
// a capability's form, and checking every formula tree of a description. The large description repeats
// the embedded Bohr-level record and explanation under new keys, so its records and trees have the
// shape of the real ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "data.h"
#include "math.h"

namespace {

using namespace zemrak;
using vorn::Json;

// The embedded description with the Bohr level's record and explanation copied under new keys until
// the text reaches `bytes`.
std::string description_of_size(std::size_t bytes) {
    Json doc = *vorn::parse_json(embedded_description_text());
    Json *caps = nullptr, *explain = nullptr;
    for (auto& m : doc.members()) {
        if (m.key == "caps") caps = &m.value;
        if (m.key == "explain") explain = &m.value;
    }
    const Json record = *caps->find("bohr_energy_level");
    const Json text = *explain->find("bohr_energy_level");
    const std::size_t per_copy = vorn::write_json(record).size() + vorn::write_json(text).size();
    const std::size_t copies = (bytes - std::min(bytes, vorn::write_json(doc).size())) / per_copy + 1;
    for (std::size_t i = 0; i < copies; ++i) {
        caps->push_member("bohr_energy_level_" + std::to_string(i), record);
        explain->push_member("bohr_energy_level_" + std::to_string(i), text);
    }
    return vorn::write_json(doc);
}

const std::string& large_description() {
    static const std::string text = description_of_size(150'000);
    return text;
}

void BM_ParseDescription(benchmark::State& state) {
    const std::string& text = large_description();
    if (!parse_model_description(text)) state.SkipWithError("the large description does not parse");
    for (auto _ : state) {
        auto d = parse_model_description(text);
        benchmark::DoNotOptimize(d);
        state.PauseTiming();  // the program never frees its description: dropping it is not timed
        d = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ParseDescription)->Unit(benchmark::kMillisecond);

// The JSON reader's share of the above: the same text read into a JSON value only.
void BM_ParseDescriptionJsonOnly(benchmark::State& state) {
    const std::string& text = large_description();
    for (auto _ : state) {
        auto doc = vorn::parse_json(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_ParseDescriptionJsonOnly)->Unit(benchmark::kMillisecond);

void BM_BuildCapabilityForm(benchmark::State& state, const char* key) {
    if (!build_capability_form(key)) state.SkipWithError("no such capability");  // also loads both sources
    for (auto _ : state) {
        auto form = build_capability_form(key);
        benchmark::DoNotOptimize(form);
    }
}
BENCHMARK_CAPTURE(BM_BuildCapabilityForm, bohr_energy_level, "bohr_energy_level")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildCapabilityForm, clebsch_gordan, "clebsch_gordan")->Unit(benchmark::kMicrosecond);

// Every tree of a description: each record's formula and each condition tree that is not null.
std::size_t check_every_tree(const ModelDescription& d) {
    std::size_t faults = 0;
    for (const auto& [key, cap] : d.caps) {
        if (cap.math && check_formula_tree(*cap.math)) ++faults;
        for (const auto& tree : cap.cond_math)
            if (tree && check_formula_tree(*tree)) ++faults;
    }
    return faults;
}

void BM_CheckEveryTree(benchmark::State& state, bool large) {
    static const ModelDescription large_parsed = *parse_model_description(large_description());
    const ModelDescription& d = large ? large_parsed : model_description(0);
    std::size_t trees = 0;
    for (const auto& [key, cap] : d.caps) trees += (cap.math ? 1 : 0) + std::size_t(std::count_if(
        cap.cond_math.begin(), cap.cond_math.end(), [](const auto& t) { return t.has_value(); }));
    if (check_every_tree(d) != 0) state.SkipWithError("a tree does not check");
    for (auto _ : state) benchmark::DoNotOptimize(check_every_tree(d));
    state.counters["trees"] = double(trees);
}
BENCHMARK_CAPTURE(BM_CheckEveryTree, embedded, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckEveryTree, large, true)->Unit(benchmark::kMicrosecond);

}  // namespace
