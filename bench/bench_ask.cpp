// The question reader tokenizes every question typed into the ask box and reads the unit after each
// stated number; a question of the longest accepted length is the worst case.
#include <benchmark/benchmark.h>

#include <string>

#include "ask/ask_numbers.h"
#include "ask/ask_tokens.h"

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

}  // namespace
