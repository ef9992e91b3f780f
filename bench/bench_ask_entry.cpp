// A question in words answered end to end: a documented question settled by the forms and computed,
// and a question read by the readers against the best capabilities that ends needing input.
#include <benchmark/benchmark.h>

#include <string>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"

namespace {

void ask_repeatedly(benchmark::State& state, const char* question, const char* outcome) {
    const auto& registry = quantum_physics::model_registry();
    const vorn::AskReply first = vorn::ask_in_words(registry, question);  // the index is built here, untimed
    if (const vorn::Json* got = first.find("outcome"); got == nullptr || got->text() != outcome) {
        state.SkipWithError(("unexpected reply " + vorn::write_json(first)).c_str());
        return;
    }
    for (auto _ : state) {
        auto reply = vorn::ask_in_words(registry, question);
        benchmark::DoNotOptimize(reply);
    }
}

void BM_AskDocumentedQuestion(benchmark::State& state) {
    ask_repeatedly(state, "Bohr level: Z = 3, n = 4", "SOLVED");
}
BENCHMARK(BM_AskDocumentedQuestion)->Unit(benchmark::kMicrosecond);

void BM_AskReaderQuestionNeedingInput(benchmark::State& state) {
    ask_repeatedly(state, "What is the energy of a photon?", "NEEDS_INPUT");
}
BENCHMARK(BM_AskReaderQuestionNeedingInput)->Unit(benchmark::kMicrosecond);

}  // namespace
