// The question reader tokenizes every question typed into the ask box and reads the unit after each
// stated number; a question of the longest accepted length is the worst case. The documented
// questions of the package are built into templates once per index and matched against every question.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ask/find/ask_forms.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_tokens.h"
#include "lib.h"

namespace {

std::string long_question() {
    const std::string piece =
        "A 3 kg object moves at 4 m/s and 20 \u00B0C; E = 2.5E-3 J, \u03BB \u2264 500 nm, (0.6, 0.8), "
        "[1, 0] and 9.109e-31 kg*m^2/s. What is its kinetic energy? ";
    std::string q;
    while (q.size() < 2000) q += piece;
    return vorn::truncate_to_chars(q, vorn::kMaxQuestionChars);
}

void BM_TokenizeQuestion(benchmark::State& state) {
    const std::string q = long_question();
    for (auto _ : state) {
        auto tokens = vorn::normalize_and_tokenize(q);
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(BM_TokenizeQuestion)->Unit(benchmark::kMicrosecond);

void BM_TokenizeQuestionAndReadUnits(benchmark::State& state) {
    const std::string q = long_question();
    std::size_t numbers = 0;
    for (auto _ : state) {
        const auto tokens = vorn::normalize_and_tokenize(q);
        numbers = 0;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != vorn::TokenKind::Number) continue;
            ++numbers;
            auto unit = vorn::read_unit_after_number(tokens, k);
            benchmark::DoNotOptimize(unit);
        }
    }
    state.counters["numbers"] = static_cast<double>(numbers);
}
BENCHMARK(BM_TokenizeQuestionAndReadUnits)->Unit(benchmark::kMicrosecond);

// All documented questions of the package with their checks; "per_form" is the time of one entry, so
// the package's final 275 entries take about 275 times as long.
void BM_BuildDocumentedQuestions(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    std::size_t checks = 0;
    for (const auto& form : registry.forms)
        if (const auto* c = form.find("checks"); c && c->is_array()) checks += c->items().size();
    for (auto _ : state) {
        std::vector<vorn::DocumentedQuestion> built;
        built.reserve(registry.forms.size());
        for (const auto& form : registry.forms)
            if (auto dq = vorn::build_documented_questions(form, registry)) built.push_back(std::move(*dq));
        benchmark::DoNotOptimize(built);
    }
    const auto forms = static_cast<double>(registry.forms.size());
    state.counters["forms"] = forms;
    state.counters["checks"] = static_cast<double>(checks);
    state.counters["per_form"] =
        benchmark::Counter(forms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildDocumentedQuestions)->Unit(benchmark::kMicrosecond);

// One question with other values against every template, as the ask entry tries them.
void BM_MatchDocumentedQuestions(benchmark::State& state) {
    const auto& registry = quantum_physics::model_registry();
    std::vector<vorn::DocumentedQuestion> templates;
    for (const auto& form : registry.forms)
        if (auto dq = vorn::build_documented_questions(form, registry)) templates.push_back(std::move(*dq));
    const auto tokens =
        vorn::normalize_and_tokenize("Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg");
    const auto [first, end] = vorn::question_core_range(tokens);
    const std::span<const vorn::QuestionToken> core(tokens.data() + first, end - first);
    std::size_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (const auto& dq : templates) {
            auto read = vorn::match_documented_question(dq, core);
            matches += read.has_value();
            benchmark::DoNotOptimize(read);
        }
    }
    state.counters["templates"] = static_cast<double>(templates.size());
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["per_template"] = benchmark::Counter(static_cast<double>(templates.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatchDocumentedQuestions)->Unit(benchmark::kMicrosecond);

}  // namespace
