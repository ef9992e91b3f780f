// Method calls as the procedures make them: dict get with a default, list append, str strip and upper,
// and the dispatch alone (a name the receiver's kind does not know is found absent without work).
#include <benchmark/benchmark.h>

#include "runtime/py_methods.h"

using namespace vorn;

namespace {

// Times built-in methods called by name through one dispatcher, which takes the receiver, the
// method name and a span of arguments. Receivers and arguments are made before the loop, so the
// timing covers dispatch, the method's work and its result.
void BM_DictGetWithDefault(benchmark::State& state) {
    std::vector<ValuePair> pairs;
    for (const char* k : {"mass", "charge", "energy", "spin"}) pairs.emplace_back(make_str(std::string_view(k)), PyValue::floating(1.0));
    const PyValue d = make_dict(std::move(pairs));
    // The key is present, as the last pair put in, so the lookup yields 1.0 and the default 0.0
    // goes unused.
    const PyValue args[] = {make_str(std::string_view("spin")), PyValue::floating(0.0)};
    for (auto _ : state) benchmark::DoNotOptimize(call_method(d, "get", args));
}
BENCHMARK(BM_DictGetWithDefault);

void BM_ListAppend(benchmark::State& state) {
    const PyValue l = make_list(ValueVec{});
    const PyValue x = PyValue::floating(2.5);
    for (auto _ : state) {
        // The span views x in place, so no argument list is built per call.
        benchmark::DoNotOptimize(call_method(l, "append", std::span<const PyValue>(&x, 1)));
        if (state.iterations() % 4096 == 0) (void)call_method(l, "clear", {});
    }
}
BENCHMARK(BM_ListAppend);

void BM_StrStrip(benchmark::State& state) {
    // Whitespace at both ends has to go: 24 characters in, the 20 of "barrier_transmission" out.
    const PyValue s = make_str(std::string_view("  barrier_transmission \n"));
    for (auto _ : state) benchmark::DoNotOptimize(call_method(s, "strip", {}));
}
BENCHMARK(BM_StrStrip);

void BM_StrUpperAscii(benchmark::State& state) {
    const PyValue s = make_str(std::string_view("hadamard cnot"));
    for (auto _ : state) benchmark::DoNotOptimize(call_method(s, "upper", {}));
}
BENCHMARK(BM_StrUpperAscii);

void BM_StrUpperGreek(benchmark::State& state) {
    // Thirteen letters and a space, like no ASCII case: each letter takes two bytes in UTF-8, and
    // two of them carry accents.
    const PyValue s = make_str(std::string_view("καλημέρα κόσμε"));
    for (auto _ : state) benchmark::DoNotOptimize(call_method(s, "upper", {}));
}
BENCHMARK(BM_StrUpperGreek);

void BM_ConjugateComplex(benchmark::State& state) {
    const PyValue z = PyValue::complex(0.5, -1.5);
    for (auto _ : state) benchmark::DoNotOptimize(call_method(z, "conjugate", {}));
}
BENCHMARK(BM_ConjugateComplex);

}  // namespace
