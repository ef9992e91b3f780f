// Scalar operator throughput: a chain of mixed Float/Int operators shaped like a physics formula.
#include <benchmark/benchmark.h>

#include "runtime/py.h"

using namespace vorn;

namespace {

// E_n = -(m e^4) / (8 eps0^2 h^2) * Z^2 / n^2, evaluated with runtime values four times over and
// summed: 14 operators a round (10 *, 2 /, unary - and +), 56 a chain.
Result<PyValue> formula(const PyValue& m, const PyValue& e, const PyValue& eps0, const PyValue& h,
                        const PyValue& z, const PyValue& n) {
    PyValue acc = PyValue::integer(0);
    for (int round = 0; round < 4; ++round) {
        PyValue e2 = TRY(op_mul(e, e));
        PyValue e4 = TRY(op_mul(e2, e2));
        PyValue num = TRY(op_mul(m, e4));
        PyValue eps2 = TRY(op_mul(eps0, eps0));
        PyValue h2 = TRY(op_mul(h, h));
        PyValue den = TRY(op_mul(PyValue::integer(8), eps2));
        den = TRY(op_mul(den, h2));
        PyValue z2 = TRY(op_mul(z, z));
        PyValue n2 = TRY(op_mul(n, n));
        PyValue t = TRY(op_div(num, den));
        t = TRY(op_mul(t, z2));
        t = TRY(op_div(t, n2));
        t = TRY(op_neg(t));
        acc = TRY(op_add(acc, t));
    }
    return acc;
}

void BM_MixedFormulaChain(benchmark::State& state) {
    const PyValue m = PyValue::floating(9.1093837015e-31), e = PyValue::floating(1.602176634e-19),
                  eps0 = PyValue::floating(8.8541878128e-12), h = PyValue::floating(6.62607015e-34),
                  z = PyValue::integer(1), n = PyValue::integer(2);
    for (auto _ : state) {
        auto r = formula(m, e, eps0, h, z, n);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * 56);  // operators per chain
}
BENCHMARK(BM_MixedFormulaChain);

}  // namespace
