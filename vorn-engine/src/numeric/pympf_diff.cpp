// mpmath.diff and mpmath.taylor. Functions made from expressions are differentiated exactly (jets in
// doubles, or symbolic derivatives above double precision); any other callable allows its value and
// first derivative only: Ridders' extrapolation in doubles, a central difference at raised precision.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "numeric/pympf_calc.h"
#include "numeric/pympf_module.h"
#include "sym/pysym.h"

namespace vorn {

namespace {

// A number as a derivative order: its double saturated to a count.
Result<std::uint64_t> value_to_order(const PyValue& v) { return saturate_u64(TRY(value_to_f64(v))); }

bool is_sequence(const PyValue& v) noexcept { return v.is(Kind::List) || v.is(Kind::Tuple); }

// The total order of a derivative, saturating instead of wrapping.
std::uint64_t total_order(std::span<const std::uint64_t> orders) noexcept {
    std::uint64_t s = 0;
    for (std::uint64_t o : orders) {
        if (o > std::numeric_limits<std::uint64_t>::max() - s) return std::numeric_limits<std::uint64_t>::max();
        s += o;
    }
    return s;
}

// (f(x0 + h) - f(x0 - h)) / 2h with h = 2^-(p + 10), evaluated at 2p + 40 bits and rounded back to
// the working precision p, which is in force again on every way out.
Result<PyValue> central_difference(const PyValue& f, const PyValue& x0) {
    const std::uint64_t p = working_precision();
    // A precision that cannot be doubled is far above what workprec accepts, so it is refused there.
    const std::int64_t raised =
        p < (std::uint64_t{1} << 61) ? static_cast<std::int64_t>(2 * p + 40) : std::numeric_limits<std::int64_t>::max();
    Result<PyValue> d = [&]() -> Result<PyValue> {
        const WorkPrecisionScope restore = TRY(enter_work_precision("workprec", PyValue::integer(raised)));
        // h is made as a big float directly: as a double, 2^-(p + 10) would underflow to zero once p
        // passes 1064 bits.
        BigFloat step(64);
        mpfr_set_ui_2exp(step.get(), 1, -static_cast<long>(p) - 10, MPFR_RNDN);
        const PyValue h = mpf_result_value(step.get());
        const PyValue right = TRY(op_add(x0, h));
        const PyValue f1 = TRY(call_value(f, std::span<const PyValue>(&right, 1)));
        const PyValue left = TRY(op_sub(x0, h));
        const PyValue f2 = TRY(call_value(f, std::span<const PyValue>(&left, 1)));
        const PyValue rise = TRY(op_sub(f1, f2));
        const PyValue run = TRY(op_mul(PyValue::integer(2), h));
        return op_div(rise, run);
    }();
    const PyValue slope = TRY(std::move(d));
    const PyValue zero = TRY(mpf_from_value(PyValue::integer(0)));
    return op_add(slope, zero);
}

}  // namespace

Result<double> ridders_derivative(const PyValue& f, double x) {
    constexpr int kSteps = 12;
    constexpr double kShrink = 1.4, kFactor = 1.96;
    auto estimate = [&](double h) -> Result<double> {
        const double up = TRY(call_function_f64(f, x + h));
        const double down = TRY(call_function_f64(f, x - h));
        return (up - down) / (2.0 * h);
    };
    auto larger = [](double a, double b) {
        if (std::isnan(a)) return b;
        if (std::isnan(b)) return a;
        return std::max(a, b);
    };
    // Two columns of the extrapolation table: prev[j] = a[j][i - 1], cur[j] = a[j][i].
    std::array<double, kSteps> prev{}, cur{};
    double h = 0.1 * std::fmax(std::fabs(x), 1.0);
    prev[0] = TRY(estimate(h));
    double best = prev[0];
    double err = INFINITY;
    for (int i = 1; i < kSteps; ++i) {
        h /= kShrink;
        cur[0] = TRY(estimate(h));
        double fac = kFactor;
        for (int j = 1; j <= i; ++j) {
            cur[j] = (cur[j - 1] * fac - prev[j - 1]) / (fac - 1.0);
            fac *= kFactor;
            const double errt = larger(std::fabs(cur[j] - cur[j - 1]), std::fabs(cur[j] - prev[j - 1]));
            if (errt <= err) {
                err = errt;
                best = cur[j];
            }
        }
        if (std::fabs(cur[i] - prev[i - 1]) >= 2.0 * err) break;
        std::swap(prev, cur);
    }
    return best;
}

Result<PyValue> mpmath_diff(std::span<const PyValue> args) {
    if (args.size() < 2) return type_error("diff() needs a point");
    const PyValue& f = args[0];
    const PyValue& x = args[1];

    ValueVec point_values;
    if (is_sequence(x)) {
        point_values = TRY(value_iterate(x));
    } else {
        point_values.push_back(x);
    }
    std::vector<double> points;
    points.reserve(point_values.size());
    for (const PyValue& v : point_values) points.push_back(TRY(value_to_f64(v)));
    const std::size_t k = points.size();

    std::vector<std::uint64_t> orders;
    if (args.size() == 3) {
        const PyValue& n = args[2];
        if (is_sequence(n)) {
            for (const PyValue& item : TRY(value_iterate(n))) orders.push_back(TRY(value_to_order(item)));
        } else {
            orders.push_back(TRY(value_to_order(n)));
        }
    } else {
        orders.assign(k, 0);
        if (k > 0) orders[0] = 1;
    }
    if (orders.size() != k) return type_error("diff(): the orders do not match the point");
    if (total_order(orders) > kMaxDerivativeOrder) return unsupported("mpmath.diff of an order above 100");

    if (auto parts = expr_of_function(f); parts && parts->names.size() == k) {
        if (working_precision() <= 53)
            return PyValue::floating(TRY(sym_derivatives_at(parts->expr, parts->names, points, orders)));
        SymExpr e = sym_clone(parts->expr);
        std::uint64_t done = 0;
        for (std::size_t i = 0; i < k; ++i) e = TRY(sym_diff_times(std::move(e), parts->names[i].view(), orders[i], done));
        const PyValue derivative = TRY(sym_to_function(e, parts->names));
        return call_value(derivative, point_values);
    }

    if (k != 1 || orders[0] >= 2) return unsupported("mpmath.diff of higher order of a function with no expression");
    if (orders[0] == 0) {
        const PyValue at = PyValue::floating(points[0]);
        return call_value(f, std::span<const PyValue>(&at, 1));
    }
    if (working_precision() <= 53) return PyValue::floating(TRY(ridders_derivative(f, points[0])));
    return central_difference(f, point_values[0]);
}

Result<PyValue> mpmath_taylor(std::span<const PyValue> args) {
    if (args.size() < 2) return type_error("taylor() needs a point");
    const double x = TRY(value_to_f64(args[1]));
    if (args.size() != 3) return type_error("taylor() needs an order");
    const std::uint64_t n = TRY(value_to_order(args[2]));
    if (n > kMaxDerivativeOrder) return unsupported("mpmath.taylor of an order above 100");

    auto parts = expr_of_function(args[0]);
    if (!parts) return unsupported("mpmath.taylor of a function with no expression");
    if (parts->names.size() != 1) return unsupported("mpmath.taylor of several variables");
    auto jet = sym_eval_jet(parts->expr, taylor_seed(parts->names[0], x), n);
    if (!jet) return fail(eval_failure_error(jet.error()));
    return make_float_list(*jet);
}

}  // namespace vorn
