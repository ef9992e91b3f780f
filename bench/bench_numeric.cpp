// Numeric library throughput: Mpf arithmetic and elementary functions at 86 and 169 bits (workdps 25
// and 50), and math/cmath calls by name, each shaped as a procedure makes them.
#include <utility>

#include <benchmark/benchmark.h>

#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "numeric/pympf_module.h"

using namespace vorn;

namespace {

// The working precision of the benchmark, put back when it ends.
WorkPrecisionScope at_precision(std::uint64_t bits) { return WorkPrecisionScope(std::exchange(working_precision(), bits)); }

// sqrt(2) and sqrt(3) as Mpf values at the benchmark's precision.
struct MpfOperands {
    // Declared first, so the working precision is already set when the constructor body makes a
    // and b, and is put back only after both are destroyed.
    WorkPrecisionScope restore;
    PyValue a, b;
    explicit MpfOperands(std::uint64_t bits) : restore(at_precision(bits)) {
        // One scratch number of the benchmark's width serves both roots, so a is taken from it
        // before the second root overwrites it. Both roots are irrational, so rounding leaves no
        // short operands that would flatter the timings.
        BigFloat x(static_cast<mpfr_prec_t>(bits));
        mpfr_sqrt_ui(x.get(), 2, MPFR_RNDN);
        a = mpf_result_value(x.get());
        mpfr_sqrt_ui(x.get(), 3, MPFR_RNDN);
        b = mpf_result_value(x.get());
    }
};

void mpf_operator(benchmark::State& state, Result<PyValue> (*op)(const PyValue&, const PyValue&)) {
    // The benchmark argument is the precision in bits. v must outlive the loop, since its scope
    // holds that precision while op runs.
    const MpfOperands v(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) {
        auto r = op(v.a, v.b);
        benchmark::DoNotOptimize(r);
    }
}
// The second macro argument only names the case; the third is the operator passed in, here run at
// 86 and then 169 bits.
BENCHMARK_CAPTURE(mpf_operator, mul, op_mul)->Arg(86)->Arg(169);
BENCHMARK_CAPTURE(mpf_operator, add, op_add)->Arg(86)->Arg(169);
BENCHMARK_CAPTURE(mpf_operator, div, op_div)->Arg(86)->Arg(169);

// An Mpf-valued elementary function as procedures call it: mpmath.<name>(x) at the working precision.
void mpf_function(benchmark::State& state, const char* name) {
    const MpfOperands v(static_cast<std::uint64_t>(state.range(0)));
    for (auto _ : state) {
        // Finding the function by its name is part of every timed call. Only a is used, so the
        // argument is sqrt(2), which lies in the domain of exp, sin and log alike.
        auto r = call_mpmath_function(name, std::span<const PyValue>(&v.a, 1));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(mpf_function, exp, "exp")->Arg(86)->Arg(169)->Arg(200);
BENCHMARK_CAPTURE(mpf_function, sin, "sin")->Arg(86)->Arg(169)->Arg(200);
BENCHMARK_CAPTURE(mpf_function, log, "log")->Arg(86)->Arg(169)->Arg(200);

// mpmath.factorial of a whole number, as the radial probability's sums take it: an Mpf at the working
// precision.
void BM_MpfFactorial(benchmark::State& state, std::int64_t n) {
    const WorkPrecisionScope restore = at_precision(static_cast<std::uint64_t>(state.range(0)));
    const PyValue arg = PyValue::integer(n);
    for (auto _ : state) {
        auto r = call_mpmath_function("factorial", std::span<const PyValue>(&arg, 1));
        benchmark::DoNotOptimize(r);
    }
}
// 20! = 2432902008176640000 needs 62 bits, so it is exact at both precisions.
BENCHMARK_CAPTURE(BM_MpfFactorial, 20, 20)->Arg(169)->Arg(200);
// 60! needs 273 bits, and 217 even without its 56 trailing zero bits, so it has to be rounded at
// 169 and at 200 bits.
BENCHMARK_CAPTURE(BM_MpfFactorial, 60, 60)->Arg(169)->Arg(200);

void BM_MpfFromText(benchmark::State& state) {
    const WorkPrecisionScope restore = at_precision(static_cast<std::uint64_t>(state.range(0)));
    // This decimal has no finite binary form, so the conversion has to round.
    const PyValue text = make_str(std::string_view("1.602176634e-19"));
    for (auto _ : state) {
        auto r = mpf_from_value(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MpfFromText)->Arg(86);

void BM_MpPiCached(benchmark::State& state) {
    // The precision stays the same for the whole loop, so each round asks for the same value of
    // pi.
    const WorkPrecisionScope restore = at_precision(86);
    for (auto _ : state) {
        PyValue r = mp_pi();
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_MpPiCached);

void math_call(benchmark::State& state, const char* name, double x) {
    // The argument is an ordinary float, so no working precision is set up here.
    const PyValue arg = PyValue::floating(x);
    for (auto _ : state) {
        auto r = call_math_function(name, arg);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(math_call, sqrt, "sqrt", 2.0);
BENCHMARK_CAPTURE(math_call, sin, "sin", 0.7);
BENCHMARK_CAPTURE(math_call, exp, "exp", 1.3);
BENCHMARK_CAPTURE(math_call, log10, "log10", 123.4);
BENCHMARK_CAPTURE(math_call, gamma, "gamma", 4.7);
BENCHMARK_CAPTURE(math_call, lgamma, "lgamma", 37.25);
BENCHMARK_CAPTURE(math_call, floor, "floor", 2.5);

void cmath_call(benchmark::State& state, const char* name) {
    // Both parts are nonzero, which keeps the functions off the real and imaginary axes; the
    // phase, for example, is atan2(1.7, 0.3), about 1.40 rad.
    const PyValue arg = PyValue::complex(0.3, 1.7);
    for (auto _ : state) {
        auto r = call_cmath_function(name, arg);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK_CAPTURE(cmath_call, exp, "exp");
BENCHMARK_CAPTURE(cmath_call, sqrt, "sqrt");
BENCHMARK_CAPTURE(cmath_call, phase, "phase");
BENCHMARK_CAPTURE(cmath_call, atanh, "atanh");

void BM_Hypot(benchmark::State& state) {
    // A 3-4-5 triangle, whose result is exactly 5.
    const PyValue a = PyValue::floating(3.0), b = PyValue::floating(4.0);
    for (auto _ : state) {
        auto r = math_hypot(a, b);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Hypot);

}  // namespace
