// The radial distribution of a hydrogen-like state: the probability inside a radius and the
// closed-form expectation values of r, r^2 and 1/r.

#include <cmath>
#include <limits>

#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "numeric/pympf_module.h"
#include "procedures/hydrogen.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The coefficients of the square of the associated Laguerre polynomial of degree k = passes - 1 and
// order 2l + 1, in ascending powers, exact and reduced: the polynomial's are (-1)^i C(n + l, k - i) / i!.
// Both lists are formed on integers over the common denominator k! (squared for the square), which
// gives the same reduced fractions as products and sums of fractions would, at a fraction of the cost;
// the operations those would take still count against the work budget.
Result<std::vector<mpq_class>> laguerre_square(std::int64_t passes, const PyValue& n_plus_l) {
    if (passes <= 0) return std::vector<mpq_class>{};
    const std::int64_t k = passes - 1;
    const std::int64_t top = TRY(value_to_i64(n_plus_l));
    // Each pass: the sign times the binomial, n + l and k - i; the square's list: 2k + 1 and the
    // repetition; each pair of the square: its index twice, the product and the sum.
    const auto steps = static_cast<std::uint64_t>(passes);
    TRY(budget_steps(3 * steps + 3 + 4 * steps * steps));

    mpz_class k_factorial;
    mpz_fac_ui(k_factorial.get_mpz_t(), static_cast<unsigned long>(k));
    std::vector<mpz_class> b(static_cast<std::size_t>(passes));
    for (std::int64_t i = 0; i <= k; ++i) {
        mpz_class binomial, falling;
        mpz_bin_uiui(binomial.get_mpz_t(), static_cast<unsigned long>(top), static_cast<unsigned long>(k - i));
        falling = product_range(i + 1, k);  // k! / i!
        b[static_cast<std::size_t>(i)] = binomial * falling;
        if (i % 2 == 1) b[static_cast<std::size_t>(i)] = -b[static_cast<std::size_t>(i)];
    }
    std::vector<mpz_class> c(static_cast<std::size_t>(2 * k + 1));
    // The square's products in pairs: b_i b_j and b_j b_i are one product, added twice.
    mpz_class product;
    for (std::size_t i = 0; i < b.size(); ++i) {
        mpz_addmul(c[2 * i].get_mpz_t(), b[i].get_mpz_t(), b[i].get_mpz_t());
        for (std::size_t j = i + 1; j < b.size(); ++j) {
            mpz_mul(product.get_mpz_t(), b[i].get_mpz_t(), b[j].get_mpz_t());
            mpz_addmul_ui(c[i + j].get_mpz_t(), product.get_mpz_t(), 2);
        }
    }
    const mpz_class den = k_factorial * k_factorial;
    std::vector<mpq_class> out;
    out.reserve(c.size());
    for (const mpz_class& x : c) {
        mpq_class q(x, den);
        q.canonicalize();
        out.push_back(std::move(q));
    }
    return out;
}

// The largest radius whose R/a0 (and its twelve-digit rounding) is still a finite double.
constexpr double kMaxRadiusMetres = 9.5e297;

}  // namespace

Result<PyValue> require_hydrogen_numbers(const PyValue& n, const PyValue& l, const PyValue& Z) {
    TRY(require_positive_whole(n, str("n")));
    TRY(require_positive_whole(Z, str("Z")));
    // 0 <= l < n, left to right: l < n is not asked once 0 <= l fails.
    bool ok = TRY(op_le(PyValue::integer(0), l));
    if (ok) ok = TRY(op_lt(l, n));
    if (!ok) return value_error("the orbital quantum number must satisfy 0 <= l <= n - 1");
    return PyValue::none();
}

Result<PyValue> compute_hydrogen_radial_probability(RunContext& run, PyValue n, PyValue l, PyValue Z, PyValue R) {
    TRY(require_hydrogen_numbers(n, l, Z));
    if (TRY(op_le(R, PyValue::integer(0)))) return value_error("the radius must be positive");
    // R/a0 is an output: beyond a0 times the largest double it would be no number at all.
    if (TRY(op_lt(PyValue::floating(kMaxRadiusMetres), R)))
        return value_error("the radius must be at most 9.5e297 m");
    const PyValue one = PyValue::integer(1);
    const PyValue k = TRY(op_sub(TRY(op_sub(n, l)), one));
    const std::int64_t passes = TRY(value_to_i64(TRY(op_add(k, one))));
    const std::vector<mpq_class> squared = TRY(laguerre_square(passes, TRY(op_add(n, l))));

    // Each power of the reduced radius integrated in closed form, at 40 digits: the coefficients
    // alternate in sign and the sums cancel more and more as n - l grows. The caller's precision comes
    // back on every way out, before anything is converted to a float.
    PyValue P, Q;
    // The size of a P below the normal doubles, where a tiny radius leaves the sums' cancellation no digit:
    // its first term coef rho^order/order over the total, from logarithms.
    double small_P_size = -std::numeric_limits<double>::infinity();
    {
        const WorkPrecisionScope precision = TRY(enter_work_precision("workdps", PyValue::integer(40)));
        const PyValue a0 = TRY(const_bohr_radius());
        const PyValue twice_Z = TRY(op_mul(TRY(call_mpmath_function("mpf", {PyValue::integer(2)})), Z));
        const PyValue top = TRY(op_mul(twice_Z, TRY(call_mpmath_function("mpf", {R}))));
        const PyValue rho = TRY(op_div(top, TRY(op_mul(n, TRY(call_mpmath_function("mpf", {a0}))))));
        PyValue inside = TRY(call_mpmath_function("mpf", {PyValue::integer(0)}));
        PyValue total = TRY(call_mpmath_function("mpf", {PyValue::integer(0)}));
        const PyValue base = TRY(op_add(TRY(op_mul(PyValue::integer(2), l)), PyValue::integer(2)));
        std::vector<std::pair<PyValue, PyValue>> terms;  // (s + 1, coef) of each nonzero coefficient
        terms.reserve(squared.size());
        for (std::size_t j = 0; j < squared.size(); ++j) {
            const mpq_class& c = squared[j];
            if (c == 0) continue;
            const PyValue s = TRY(op_add(base, PyValue::integer(static_cast<std::int64_t>(j))));
            const PyValue numerator = bigint_normalize(c.get_num());
            const PyValue coef =
                TRY(op_div(TRY(call_mpmath_function("mpf", {numerator})), bigint_normalize(c.get_den())));
            const PyValue order = TRY(op_add(s, one));
            const PyValue below = TRY(call_mpmath_function("gammainc", {order, PyValue::integer(0), rho}));
            inside = TRY(op_add(inside, TRY(op_mul(coef, below))));
            total = TRY(op_add(total, TRY(op_mul(coef, TRY(call_mpmath_function("factorial", {s}))))));
            terms.emplace_back(order, coef);
        }
        P = TRY(op_div(inside, total));
        if (!terms.empty() && TRY(op_lt(P, PyValue::floating(kSmallestNormal)))) {
            const auto ln = [](const PyValue& v) -> Result<PyValue> { return call_mpmath_function("log", {v}); };
            const auto& [order, coef] = terms.front();
            PyValue log_P = TRY(op_add(TRY(ln(coef)), TRY(op_mul(order, TRY(ln(rho))))));
            log_P = TRY(op_sub(log_P, TRY(op_add(TRY(ln(order)), TRY(ln(total))))));
            small_P_size = TRY(value_to_f64(log_P)) / std::log(10.0);
        }
        if (TRY(op_le(P, PyValue::floating(0.5)))) {
            Q = TRY(op_sub(one, P));
        } else {
            // Beyond the bulk of the state the probability outside is small, and 1 - P would keep only
            // the digits the sums' cancellation left in P: integrate from R to infinity instead.
            PyValue outside = TRY(call_mpmath_function("mpf", {PyValue::integer(0)}));
            for (const auto& [order, coef] : terms) {
                const PyValue beyond = TRY(call_mpmath_function("gammainc", {order, rho}));
                outside = TRY(op_add(outside, TRY(op_mul(coef, beyond))));
            }
            Q = TRY(op_div(outside, total));
            P = TRY(op_sub(one, Q));
        }
        // The smaller probability can overshoot 0 by a rounding of the sums; none is shown below 0.
        if (TRY(op_lt(P, PyValue::integer(0)))) {
            P = PyValue::integer(0);
            Q = one;
        }
        if (TRY(op_lt(Q, PyValue::integer(0)))) {
            Q = PyValue::integer(0);
            P = one;
        }
    }

    // Neither probability is ever 0 at a positive radius: below the normal doubles (the state barely
    // reached by a tiny radius, or all but enclosed by a large one) the one within R, asked for, is refused,
    // and the one beyond it shown as 0 for its size. Their big floats hold the size; where the sums
    // underflowed even these there is none to name.
    const auto size_of = [](const PyValue& p) -> Result<double> {
        if (!value_truthy(p)) return -std::numeric_limits<double>::infinity();
        return TRY(value_to_f64(TRY(call_mpmath_function("log", {p})))) / std::log(10.0);
    };
    if (TRY(op_lt(P, PyValue::floating(kSmallestNormal))))
        return too_small_error("the probability within R", small_P_size, "give a larger radius");
    PyValue outside = TRY(builtin_float(Q));
    if (TRY(op_lt(Q, PyValue::floating(kSmallestNormal))))
        outside = TRY(shown_as_zero(run, "P_outside", "the probability beyond R", TRY(size_of(Q)),
                                    "give a smaller radius"));

    const PyValue a0 = TRY(const_bohr_radius());
    return finish_outputs(DictItems(3).add(str("P_inside"), TRY(builtin_float(P)))
                                      .add(str("P_outside"), outside)
                                      .add(str("R_a0"), TRY(op_div(R, a0)))
                                      .dict());
}

Result<PyValue> compute_hydrogen_radial_expectations(RunContext&, PyValue n, PyValue l, PyValue Z) {
    TRY(require_hydrogen_numbers(n, l, Z));
    const PyValue one = PyValue::integer(1);

    // Exact integers up to each division, which rounds once.
    // <r>/a0 = (3n^2 - l(l+1)) / (2Z)
    const PyValue three_n2 = TRY(op_mul(TRY(op_mul(PyValue::integer(3), n)), n));
    const PyValue l_l1 = TRY(op_mul(l, TRY(op_add(l, one))));
    const PyValue r_mean_a0 = TRY(op_div(TRY(op_sub(three_n2, l_l1)), TRY(op_mul(PyValue::integer(2), Z))));

    // <r^2>/a0^2 = n^2 (5n^2 + 1 - 3l(l+1)) / (2Z^2)
    const PyValue n2 = TRY(op_mul(n, n));
    const PyValue five_n2_1 = TRY(op_add(TRY(op_mul(TRY(op_mul(PyValue::integer(5), n)), n)), one));
    const PyValue three_l_l1 = TRY(op_mul(TRY(op_mul(PyValue::integer(3), l)), TRY(op_add(l, one))));
    const PyValue r2_top = TRY(op_mul(n2, TRY(op_sub(five_n2_1, three_l_l1))));
    const PyValue r2_bottom = TRY(op_mul(TRY(op_mul(PyValue::integer(2), Z)), Z));
    const PyValue r2_mean_a0sq = TRY(op_div(r2_top, r2_bottom));

    const PyValue inv_r_mean_per_a0 = TRY(op_div(Z, TRY(op_mul(n, n))));
    const PyValue r_mean = TRY(op_mul(r_mean_a0, TRY(const_bohr_radius())));
    const PyValue spread = TRY(op_sub(r2_mean_a0sq, TRY(op_mul(r_mean_a0, r_mean_a0))));
    const PyValue dr_a0 = TRY(call_math_function("sqrt", spread));

    return finish_outputs(make_dict({{str("r_mean_a0"), r_mean_a0},
                                     {str("r2_mean_a0sq"), r2_mean_a0sq},
                                     {str("inv_r_mean_per_a0"), inv_r_mean_per_a0},
                                     {str("r_mean"), r_mean},
                                     {str("dr_a0"), dr_a0}}));
}

}  // namespace quantum_physics
