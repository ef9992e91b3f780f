// The question reader reads each question against many capabilities: what the question asks (the
// asked output, the asked words and the reading score) and the wording that points to another
// capability, here for one question against every capability of the model.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "ask/reading/ask_targets.h"
#include "lib.h"

namespace {

const char* const kQuestions[] = {
    "A 3 kg object moves at 4 m/s. What is its kinetic energy?",
    "What is the de Broglie wavelength of an electron moving at 2e6 m/s?",
    "Compute the CHSH value for the ratio of the two X-ray energies / 2",
};

// What the index adds for the readers when it is built: the words of every capability.
void BM_CapabilityWordsAllCapabilities(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    for (auto _ : state)
        for (const vorn::ProcedureSpec& p : registry.procedures) {
            auto words = vorn::capability_words(p);
            benchmark::DoNotOptimize(words);
        }
}
BENCHMARK(BM_CapabilityWordsAllCapabilities)->Unit(benchmark::kMicrosecond);

// The asked output alone, with the capabilities' words the index keeps.
void BM_AskedTargetsAllCapabilities(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    const auto index = vorn::search_index_for_model(registry);
    const auto tokens = vorn::normalize_and_tokenize(kQuestions[state.range(0)]);
    for (auto _ : state) {
        const vorn::AskedTerms asked = vorn::read_asked_terms(tokens);
        for (const vorn::CapabilityWords& words : index->reading_words) {
            auto target = vorn::read_procedure_targets(words, asked);
            benchmark::DoNotOptimize(target);
        }
    }
    state.counters["capabilities"] = static_cast<double>(index->reading_words.size());
}
BENCHMARK(BM_AskedTargetsAllCapabilities)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The question's words once, then a fresh reading per capability with the steps of this reader in
// their order.
void BM_AskedStepsAllCapabilities(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    const auto index = vorn::search_index_for_model(registry);
    const auto tokens = vorn::normalize_and_tokenize(kQuestions[state.range(0)]);
    std::size_t doubts = 0;
    for (auto _ : state) {
        doubts = 0;
        const vorn::QuestionWords question(tokens, *index);
        for (const vorn::ProcedureSpec& p : registry.procedures) {
            vorn::ProcedureReading reading(*index, registry, p, question);
            vorn::read_asked_target(reading);
            vorn::check_foreign_wording(reading);
            vorn::check_same_input_rivals(reading);
            vorn::read_asked_words(reading);
            doubts += reading.candidate.doubts.size();
            benchmark::DoNotOptimize(reading.candidate);
        }
    }
    state.counters["doubts"] = static_cast<double>(doubts);
}
BENCHMARK(BM_AskedStepsAllCapabilities)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
