// The procedure candidate reader on a long question that states many values, read against one
// capability and against the twelve capabilities that its exact terms retrieve best, as the ask entry
// reads them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "ask/find/ask_search.h"
#include "lib.h"

namespace {

constexpr const char* kLongQuestion =
    "An electron with kinetic energy E = 2 eV meets a rectangular barrier of height 3 eV and width 0.5 nm; "
    "its mass is 9.109e-31 kg, it moves at 8.4e5 m/s, the temperature is 300 K, the field is 2 T, "
    "the angle is 30 deg, the lists [1, 0, 0] and [0, 1, 0] and the numbers 1, 2, 3 and 4 are given, "
    "n = 3, l = 1, 40 % of it is reflected, and the area is 2 m^2. What is the transmission probability?";

const vorn::ProcedureSpec& procedure(const vorn::ModelRegistry& registry, std::string_view key) {
    return *vorn::find_record_by_key(registry.procedures, key);
}

// The twelve best documents for the question's terms, matched exactly.
std::vector<const vorn::ProcedureSpec*> best_twelve(const vorn::ModelRegistry& registry, const vorn::SearchIndex& index) {
    std::vector<std::vector<vorn::TermMatch>> query;
    for (std::string& term : vorn::text_terms(kLongQuestion))
        if (index.idf.contains(term)) query.push_back({{std::move(term), vorn::kExactMatch}});
    std::vector<const vorn::ProcedureSpec*> best;
    for (const vorn::ScoredDocument& d : vorn::score_documents(index, query)) {
        if (best.size() == 12) break;
        if (const auto* p = vorn::find_record_by_key(registry.procedures, index.documents[d.document].key)) best.push_back(p);
    }
    return best;
}

void BM_ProcedureCandidateOneCapability(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    const auto index = vorn::search_index_for_model(registry);
    const auto tokens = vorn::normalize_and_tokenize(kLongQuestion);
    const vorn::ProcedureSpec& barrier = procedure(registry, "barrier_transmission");
    for (auto _ : state) {
        auto c = vorn::read_procedure_candidate(*index, registry, barrier, tokens);
        benchmark::DoNotOptimize(c);
    }
    state.counters["tokens"] = static_cast<double>(tokens.size());
}
BENCHMARK(BM_ProcedureCandidateOneCapability)->Unit(benchmark::kMicrosecond);

// The question's words once, then one reading per capability; the time per reading is the counter.
void BM_ProcedureCandidateTwelveBest(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    const auto index = vorn::search_index_for_model(registry);
    const auto tokens = vorn::normalize_and_tokenize(kLongQuestion);
    const auto best = best_twelve(registry, *index);
    for (auto _ : state) {
        const vorn::QuestionWords question(tokens, *index);
        for (const vorn::ProcedureSpec* p : best) {
            auto c = vorn::read_procedure_candidate(*index, registry, *p, question);
            benchmark::DoNotOptimize(c);
        }
    }
    state.counters["readings"] = static_cast<double>(best.size());
    state.counters["per_reading"] = benchmark::Counter(static_cast<double>(state.iterations() * best.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProcedureCandidateTwelveBest)->Unit(benchmark::kMicrosecond);

}  // namespace
