// mpmath.findroot: bisection of a bracket in doubles, whatever the working precision.
#include <algorithm>
#include <cmath>

#include "numeric/pympf_module.h"

namespace vorn {

namespace {

constexpr int kMaxEvaluations = 200;

// NaN for NaN, else +-1 by the sign bit: two NaN signs never compare equal.
double sign_of(double v) noexcept { return std::isnan(v) ? v : std::copysign(1.0, v); }

}  // namespace

Result<double> call_function_f64(const PyValue& f, double x) {
    if (!f.is(Kind::Function)) return type_error("object is not callable");
    const PyValue arg = PyValue::floating(x);
    const PyValue r = TRY(call_value(f, std::span<const PyValue>(&arg, 1)));
    return value_to_f64(r);
}

Result<PyValue> findroot(const PyValue& f, const PyValue& bracket) {
    double a, b;
    {
        const ValueVec items = TRY(value_iterate(bracket));
        if (items.size() != 2) return unsupported("mpmath.findroot without a bracket");
        a = TRY(value_to_f64(items[0]));
        b = TRY(value_to_f64(items[1]));
    }
    double fa = TRY(call_function_f64(f, a));
    const double fb = TRY(call_function_f64(f, b));
    if (fa == 0.0) return PyValue::floating(a);
    if (fb == 0.0) return PyValue::floating(b);
    if (sign_of(fa) == sign_of(fb)) return unsupported("mpmath.findroot: no sign change in the bracket");
    for (int n = 0; n < kMaxEvaluations; ++n) {
        const double mid = (b + a) * 0.5;
        // fmin/fmax ignore a NaN end; a NaN midpoint fails both tests and is evaluated.
        const double lo = std::fmin(a, b), hi = std::fmax(a, b);
        if (lo >= mid || mid >= hi) return PyValue::floating(mid);
        const double fm = TRY(call_function_f64(f, mid));
        if (fm == 0.0) return PyValue::floating(mid);
        if (sign_of(fm) == sign_of(fa)) {
            a = mid;
            fa = fm;
        } else {
            b = mid;
        }
    }
    return PyValue::floating((b + a) * 0.5);
}

}  // namespace vorn
