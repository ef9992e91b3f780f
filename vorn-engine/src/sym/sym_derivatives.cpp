// Partial derivatives of an expression at a point from Taylor jets along straight lines: the order-s
// coefficient of a jet along a direction d is the directional derivative sum over |b| = s of
// s!/b! d^b f^(b), so one axis gives a pure derivative and a grid of directions, fitted by least
// squares, gives the mixed ones.
#include <cmath>

#include "sym/sym.h"

namespace vorn {

namespace {

double factorial(std::uint64_t k) {
    if (k < 2) return 1.0;
    double p = 1.0;
    for (std::uint64_t j = 2; j < k; ++j) p *= static_cast<double>(j);
    return static_cast<double>(k) * p;
}

// The seed that moves each name from its coordinate along the direction (a name is looked up at its
// first position).
JetSeed line_seed(std::span<const SymName> names, std::span<const double> point, std::span<const double> direction) {
    return [names, point, direction](std::string_view name) -> std::optional<std::pair<double, double>> {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].view() == name) return std::pair{point[i], direction[i]};
        return std::nullopt;
    };
}

Result<double> directional_derivative(const SymExpr& e, std::span<const SymName> names, std::span<const double> point,
                                      std::span<const double> direction, std::uint64_t s) {
    auto jet = sym_eval_jet(e, line_seed(names, point, direction), s);
    if (!jet) return fail(eval_failure_error(jet.error()));
    return (*jet)[s] * factorial(s);
}

// Every vector of g non-negative integers with sum s, the first component slowest.
void multi_indices(std::size_t g, std::uint64_t s, std::vector<std::uint64_t>& prefix,
                   std::vector<std::vector<std::uint64_t>>& out) {
    if (prefix.size() + 1 == g) {
        prefix.push_back(s);
        out.push_back(prefix);
        prefix.pop_back();
        return;
    }
    for (std::uint64_t b = 0; b <= s; ++b) {
        prefix.push_back(b);
        multi_indices(g, s - b, prefix, out);
        prefix.pop_back();
    }
}

// Solves a x = r in place by Gaussian elimination with partial pivoting (a later row wins a tie).
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> r) {
    const std::size_t m = r.size();
    for (std::size_t j = 0; j < m; ++j) {
        std::size_t pivot = j;
        for (std::size_t k = j + 1; k < m; ++k)
            if (std::fabs(a[k][j]) >= std::fabs(a[pivot][j])) pivot = k;
        std::swap(a[j], a[pivot]);
        std::swap(r[j], r[pivot]);
        for (std::size_t k = j + 1; k < m; ++k) {
            const double f = a[k][j] / a[j][j];
            for (std::size_t c = j; c < m; ++c) a[k][c] -= f * a[j][c];
            r[k] -= f * r[j];
        }
    }
    std::vector<double> x(m);
    for (std::size_t k = m; k-- > 0;) {
        double sum = 0.0;
        for (std::size_t l = k + 1; l < m; ++l) sum += a[k][l] * x[l];
        x[k] = (r[k] - sum) / a[k][k];
    }
    return x;
}

Result<double> mixed_partial(const SymExpr& e, std::span<const SymName> names, std::span<const double> point,
                             std::span<const std::uint64_t> orders, std::span<const std::size_t> active,
                             std::uint64_t s) {
    const std::size_t g = active.size();
    std::vector<std::vector<std::uint64_t>> betas;
    std::vector<std::uint64_t> prefix;
    multi_indices(g, s, prefix, betas);
    std::vector<std::uint64_t> wanted;
    for (std::size_t i : active) wanted.push_back(orders[i]);
    std::size_t h = 0;
    while (betas[h] != wanted) ++h;

    const std::size_t m = betas.size();
    std::vector<std::vector<double>> a(m, std::vector<double>(m, 0.0));
    std::vector<double> r(m, 0.0), w(m), full(names.size(), 0.0);
    const double s_factorial = factorial(s);
    std::size_t count = 1;
    for (std::size_t j = 0; j < g; ++j) count *= 5;
    std::vector<double> d(g);
    for (std::size_t u = 0; u < count; ++u) {
        std::size_t rest = u;
        for (std::size_t j = 0; j < g; ++j, rest /= 5) d[j] = static_cast<double>(rest % 5) - 2.0;
        if (!(d[0] > 0.0)) continue;
        for (std::size_t j = 0; j < g; ++j) full[active[j]] = d[j];
        const double v = TRY(directional_derivative(e, names, point, full, s));
        for (std::size_t k = 0; k < m; ++k) {
            double wk = s_factorial;
            for (std::size_t j = 0; j < g; ++j)
                wk *= f64_integer_power(d[j], static_cast<std::int64_t>(betas[k][j])) / factorial(betas[k][j]);
            w[k] = wk;
        }
        // The matrix is symmetric (w_l w_k is w_k w_l to the bit): half of it is accumulated here.
        for (std::size_t k = 0; k < m; ++k) {
            r[k] += v * w[k];
            for (std::size_t l = k; l < m; ++l) a[k][l] += w[l] * w[k];
        }
    }
    for (std::size_t k = 0; k < m; ++k)
        for (std::size_t l = 0; l < k; ++l) a[k][l] = a[l][k];
    return solve(std::move(a), std::move(r))[h];
}

}  // namespace

Result<double> sym_derivatives_at(const SymExpr& e, std::span<const SymName> names, std::span<const double> point,
                                  std::span<const std::uint64_t> orders) {
    if (point.size() != names.size() || orders.size() != names.size())
        throw InternalFault("sym_derivatives_at: one coordinate and one order per variable");
    std::uint64_t s = 0;
    std::vector<std::size_t> active;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        if (orders[i] == 0) continue;
        active.push_back(i);
        s = orders[i] > UINT64_MAX - s ? UINT64_MAX : s + orders[i];
    }
    if (active.size() > kMaxActiveVariables) return unsupported("mpmath.diff of more than 6 variables");
    // Beyond order 6 the direction grid no longer determines every mixed partial.
    if (active.size() >= 2 && s > kMaxMixedOrder)
        return value_error("mixed partial derivatives of total order 7 or more are not supported");

    if (active.empty()) {
        const std::vector<double> still(names.size(), 0.0);
        return directional_derivative(e, names, point, still, 0);
    }
    if (active.size() == 1) {
        std::vector<double> axis(names.size(), 0.0);
        axis[active[0]] = 1.0;
        return directional_derivative(e, names, point, axis, s);
    }
    return mixed_partial(e, names, point, orders, active, s);
}

}  // namespace vorn
