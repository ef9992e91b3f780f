// The probability of finding a harmonic oscillator in level n beyond its classical turning points: the
// exact Hermite polynomial H_n, squared, integrated against exp(-xi^2) over |xi| < sqrt(2n + 1) term by
// term with the lower incomplete gamma function at 50 digits.

#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "numeric/pympf_module.h"
#include "procedures/procedures.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The coefficients of H_n(xi)^2 in ascending powers, exact. H_n comes from the recurrence
// H_(k+1) = 2 xi H_k - 2k H_(k-1) on coefficient lists, the square from the list times itself. Both run
// on big integers directly (the coefficients reach about 6e106); the runtime operations they stand for
// still count against the work budget.
Result<std::vector<mpz_class>> hermite_square(std::int64_t n) {
    std::vector<mpz_class> lower{1};     // H_(k-1)
    std::vector<mpz_class> upper{0, 2};  // H_k
    for (std::int64_t k = 1; k < n; ++k) {
        // k - 1 and the new list of k + 2 zeros; per coefficient of H_k its index, the doubling and the
        // sum; per coefficient of H_(k-1) the factor 2k, the product and the difference.
        const auto size = static_cast<std::uint64_t>(k);
        TRY(budget_steps(3 + 3 * (size + 1) + 3 * size));
        std::vector<mpz_class> next(upper.size() + 1);
        for (std::size_t i = 0; i < upper.size(); ++i) next[i + 1] += upper[i] * 2;
        const auto twice_k = static_cast<unsigned long>(2 * k);
        for (std::size_t i = 0; i < lower.size(); ++i)
            mpz_submul_ui(next[i].get_mpz_t(), lower[i].get_mpz_t(), twice_k);
        lower = std::move(upper);
        upper = std::move(next);
    }
    const std::vector<mpz_class>& h = n == 0 ? lower : upper;

    // The list of 2 len(h) - 1 zeros; per pair of coefficients the index, the product and the sum.
    const std::uint64_t len = h.size();
    TRY(budget_steps(3 + 3 * len * len));
    std::vector<mpz_class> square(2 * h.size() - 1);
    for (std::size_t i = 0; i < h.size(); ++i) {
        if (h[i] == 0) continue;  // every other coefficient of H_n vanishes
        for (std::size_t j = 0; j < h.size(); ++j)
            mpz_addmul(square[i + j].get_mpz_t(), h[i].get_mpz_t(), h[j].get_mpz_t());
    }
    return square;
}

}  // namespace

Result<PyValue> compute_harmonic_oscillator_forbidden_probability(RunContext&, PyValue n) {
    // A second guard of the package's bounds, made before the precision changes.
    if (TRY(op_lt(n, PyValue::integer(0))) || TRY(op_lt(PyValue::integer(60), n)))
        return value_error("n must be a whole number from 0 to 60");
    const std::vector<mpz_class> square = TRY(hermite_square(TRY(value_to_i64(n))));
    const PyValue two_n_plus_1 = TRY(op_add(TRY(op_mul(PyValue::integer(2), n)), PyValue::integer(1)));

    // The terms of the sum exceed their total by up to 26 orders of magnitude (n = 60), which 50 digits
    // absorb. The caller's precision comes back on every way out of this block; the probabilities are
    // converted to floats after it.
    PyValue inside, outside;
    {
        const WorkPrecisionScope precision = TRY(enter_work_precision("workdps", PyValue::integer(50)));
        const PyValue X = TRY(call_mpmath_function("mpf", {two_n_plus_1}));  // the turning point squared
        const PyValue zero = PyValue::integer(0);
        const PyValue two = PyValue::integer(2);
        PyValue total = TRY(call_mpmath_function("mpf", {zero}));
        // Over |xi| < sqrt(X) the power xi^k (k even) integrates against exp(-xi^2) to gammainc((k + 1)/2, 0, X).
        for (std::size_t k = 0; k < square.size(); k += 2) {
            if (square[k] == 0) continue;
            const PyValue k_plus_1 = TRY(op_add(PyValue::integer(static_cast<std::int64_t>(k)), PyValue::integer(1)));
            const PyValue z = TRY(op_div(TRY(call_mpmath_function("mpf", {k_plus_1})), two));
            const PyValue below = TRY(call_mpmath_function("gammainc", {z, zero, X}));
            total = TRY(op_iadd(total, TRY(op_mul(bigint_normalize(square[k]), below))));
        }
        // The integral over the whole line, 2^n n! sqrt(pi).
        const PyValue root_pi = TRY(call_mpmath_function("sqrt", {mp_pi()}));
        const PyValue power = TRY(op_pow(TRY(call_mpmath_function("mpf", {two})), n));
        const PyValue norm = TRY(op_mul(TRY(op_mul(root_pi, power)), TRY(call_mpmath_function("factorial", {n}))));
        inside = TRY(op_div(total, norm));
        // From the 50-digit difference, not from the rounded inside: the smaller probability keeps its
        // own twelve digits.
        outside = TRY(op_sub(PyValue::integer(1), inside));
    }

    const PyValue P_forbidden = TRY(builtin_float(outside));
    const PyValue P_allowed = TRY(builtin_float(inside));
    const PyValue xi_turning = TRY(call_math_function("sqrt", two_n_plus_1));
    return finish_outputs(make_dict(
        {{str("P_forbidden"), P_forbidden}, {str("P_allowed"), P_allowed}, {str("xi_turning"), xi_turning}}));
}

}  // namespace quantum_physics
