// re.sub and findall over about 1 MB of text, the matching a procedure does on short texts, and a
// cache hit. The same workloads for CPython are in tools/bench_regex_peer.py.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "runtime/pyre.h"

using namespace vorn;

namespace {

// About 1 MB of lines shaped like a physics log: words, numbers with units, key=value pairs and a
// few non-ASCII characters.
const std::string& megabyte_text() {
    // A function-local static is built once, on the first call, and shared by the benchmarks that
    // use it. They call it while preparing their arguments, before the timed loop.
    static const std::string text = [] {
        const char* const lines[] = {
            "Hydrogen n=3 -> n=2: lambda = 656.28 nm, E = 1.889 eV (Balmer alpha)\n",
            "Compton shift at theta=90 deg: dlambda = 2.4263e-12 m for m_e = 9.109e-31 kg\n",
            "Barrier V0=5.0 eV, a=0.5 nm, E=3.2 eV: T = 0.0731; R = 0.9269\n",
            "Spin-\u00bd state |\u03c8\u27e9 = cos(\u03b8/2)|0\u27e9 + e^{i\u03c6} sin(\u03b8/2)|1\u27e9, \u03b8=1.2 rad\n",
            "Fermi energy of copper: E_F = 7.00 eV, T_F = 81200 K, v_F = 1.57e6 m/s\n",
        };
        std::string s;
        s.reserve(1 << 20);
        // Whole lines are added in rotation until the size reaches 1048576 bytes, so the text ends
        // with a newline and overshoots by less than one line.
        for (std::size_t i = 0; s.size() < (1u << 20); ++i) s += lines[i % std::size(lines)];
        return s;
    }();
    return text;
}

// Dereferences the result without a check, so the pattern has to be one that compiles.
PyValue compiled(std::string_view pattern) { return *regex_compile(pattern, 0); }

void run(benchmark::State& state, std::string_view pattern, std::string_view method,
         std::initializer_list<PyValue> args) {
    // Compiled ahead of the loop, so only the method call is timed. The span over args stays valid
    // because the caller's braced list lives until run returns.
    const PyValue p = compiled(pattern);
    for (auto _ : state) {
        auto r = regex_pattern_method(p, method, std::span<const PyValue>(args.begin(), args.size()));
        if (!r) state.SkipWithError(r.error().message.c_str());
        benchmark::DoNotOptimize(r);
    }
    // Counts the shared text once per round, so run suits only calls whose input is that text.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabyte_text().size()));
}

void BM_RegexSubNumbers(benchmark::State& state) {
    // A decimal point is required: "656.28" becomes "<x>", "2.4263e-12" becomes "<x>e-12", and
    // "n=3" stays.
    run(state, R"(\d+\.\d+)", "sub", {make_str(std::string_view("<x>")), make_str(megabyte_text())});
}

void BM_RegexSubGroupsTemplate(benchmark::State& state) {
    // Swaps the sides of key=value: "n=3 -> n=2:" becomes "3=n -> 2:=n", since \S+ also takes the
    // colon. "E = 1.889" has spaces and does not match.
    run(state, R"((\w+)=(\S+))", "sub", {make_str(std::string_view(R"(\2=\1)")), make_str(megabyte_text())});
}

void BM_RegexSubFunction(benchmark::State& state) {
    const PyValue upper = make_function([](std::span<const PyValue> args) -> Result<PyValue> {
        // With no arguments, group gives the whole match, so the text comes out unchanged and the
        // cost is in match objects and callbacks.
        return match_method(args[0], "group", {});
    });
    run(state, R"(\b[A-Z]\w+)", "sub", {upper, make_str(megabyte_text())});
}

void BM_RegexFindallWords(benchmark::State& state) {
    run(state, R"(\w+)", "findall", {make_str(megabyte_text())});
}

void BM_RegexFindallNumbersWithUnits(benchmark::State& state) {
    // Two groups make findall return pairs, such as ("656.28", "nm"). m/s must stand before m, or
    // "1.57e6 m/s" would stop at "m".
    run(state, R"((\d+(?:\.\d+)?(?:e-?\d+)?)\s*(eV|nm|K|m/s|kg|m)\b)", "findall", {make_str(megabyte_text())});
}

void BM_RegexSplitLines(benchmark::State& state) {
    // The text ends with a newline, so the last piece is empty.
    run(state, R"(\n)", "split", {make_str(megabyte_text())});
}

// What a procedure does with a short input: a fullmatch of a cached pattern, and reading a group.
void BM_RegexShortFullmatch(benchmark::State& state) {
    const PyValue text = make_str(std::string_view("3.25e-9 eV"));
    for (auto _ : state) {
        // Looked up inside the loop on purpose, so each round pays for the cache as a procedure
        // would. On this text group 1 is "3.25e-9" and group 2 is "eV".
        const PyValue p = *regex_compile(R"(\s*([-+]?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?)\s*(\w+)?\s*)", 0);
        auto m = regex_match_at(p.payload<RePattern>(), "fullmatch", text, 0);
        const PyValue one = PyValue::integer(1);
        auto g = match_group_value(*m, one);
        benchmark::DoNotOptimize(g);
    }
}

void BM_RegexCacheHit(benchmark::State& state) {
    for (auto _ : state) {
        auto p = regex_compile(R"(([A-Z][a-z]?)(\d*))", 0);
        benchmark::DoNotOptimize(p);
    }
}

}  // namespace

BENCHMARK(BM_RegexSubNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexSubGroupsTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexSubFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexFindallWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexFindallNumbersWithUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegexSplitLines)->Unit(benchmark::kMillisecond);
// These two keep the default nanoseconds, as they do not scan the large text.
BENCHMARK(BM_RegexShortFullmatch);
BENCHMARK(BM_RegexCacheHit);
