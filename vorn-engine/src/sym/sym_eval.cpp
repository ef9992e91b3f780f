// An expression's value in doubles: plain double arithmetic with domain guards, where every node but an
// integer power must come out finite.
#include <cmath>
#include <limits>

#include "runtime/num.h"
#include "sym/sym.h"

namespace vorn {

namespace {

// Gives no value outside the real domain of asin, acos and log. Poles need no guard: csc at 0
// divides by zero, and the caller rejects the infinity.
std::optional<double> function_value(FuncKind k, double x) {
    switch (k) {
    case FuncKind::Sin: return std::sin(x);
    case FuncKind::Cos: return std::cos(x);
    case FuncKind::Tan: return std::tan(x);
    case FuncKind::Sec: return 1.0 / std::cos(x);
    case FuncKind::Csc: return 1.0 / std::sin(x);
    case FuncKind::Cot: return std::cos(x) / std::sin(x);
    case FuncKind::Asin:
        if (std::fabs(x) > 1.0) return std::nullopt;
        return std::asin(x);
    case FuncKind::Acos:
        if (std::fabs(x) > 1.0) return std::nullopt;
        return std::acos(x);
    case FuncKind::Atan: return std::atan(x);
    case FuncKind::Sinh: return std::sinh(x);
    case FuncKind::Cosh: return std::cosh(x);
    case FuncKind::Tanh: return std::tanh(x);
    case FuncKind::Exp: return std::exp(x);
    case FuncKind::Log:
        if (x <= 0.0) return std::nullopt;
        return std::log(x);
    case FuncKind::Abs: return std::fabs(x);
    }
    return std::nullopt;
}

// Each eval gives false for a failure, else the value in out.
class Evaluator {
public:
    explicit Evaluator(const SymBinding& binding) : binding_(binding) {}

    bool eval(const SymExpr& e, double& out) {
        switch (e.tag()) {
        case SymTag::Num: out = rational_to_double(e.num()); return std::isfinite(out);
        case SymTag::Pi: out = 3.141592653589793; return true;
        case SymTag::E: out = 2.718281828459045; return true;
        case SymTag::Symbol: {
            // An empty binding makes every symbol fail, so only expressions without symbols
            // evaluate.
            const std::optional<double> v = binding_ ? binding_(e.name().view()) : std::nullopt;
            if (!v) return false;
            out = *v;
            return std::isfinite(out);
        }
        case SymTag::Add: {
            double s = 0.0, v;
            for (const SymExpr& t : e.items()) {
                if (!eval(t, v)) return false;
                s += v;
            }
            out = s;
            // One test after the loop is enough, because a sum that has become infinite or NaN
            // cannot turn finite again.
            return std::isfinite(out);
        }
        case SymTag::Mul: {
            double p = 1.0, v;
            for (const SymExpr& f : e.items()) {
                if (!eval(f, v)) return false;
                p *= v;
            }
            out = p;
            // The factors are multiplied in stored order, so 1e200 * 1e200 * 1e-300 fails although
            // its exact product is finite.
            return std::isfinite(out);
        }
        case SymTag::Pow: return power(e.base(), e.exponent(), out);
        case SymTag::Func: {
            double x;
            if (!eval(e.arg(), x)) return false;
            const std::optional<double> y = function_value(e.func(), x);
            if (!y) return false;
            out = *y;
            return std::isfinite(out);
        }
        case SymTag::ComplexInfinity: case SymTag::NaN: break;
        }
        return false;
    }

private:
    bool power(const SymExpr& base, const SymExpr& exponent, double& out) {
        double b;
        if (!eval(base, b)) return false;
        // Handled before the exponent is evaluated, so that negative bases work and the exact
        // integer is used. Zero to the 0 gives 1.
        if (exponent.is_integer()) {
            // An integer power is passed up as computed, an infinity included: its parent tests it.
            const mpz_class& n = exponent.num().get_num();
            if (!mpz_fits_sint_p(n.get_mpz_t())) return false;
            const long k = n.get_si();
            if (b == 0.0 && k < 0) return false;
            out = f64_integer_power(b, k);
            return true;
        }
        if (is_num_half(exponent)) {
            if (b < 0.0) return false;
            out = std::sqrt(b);
            return std::isfinite(out);
        }
        double x;
        if (!eval(exponent, x)) return false;
        // A negative base needs a whole exponent to have a real value. An exponent that only
        // evaluates to a whole number passes: -3 to a symbol bound to 2 gives 9.
        if (b < 0.0 && std::trunc(x) != x) return false;
        if (b == 0.0 && x < 0.0) return false;
        out = std::pow(b, x);
        return std::isfinite(out);
    }

    // Held by reference, so the binding must outlive the evaluator.
    const SymBinding& binding_;
};

}  // namespace

double f64_integer_power(double b, std::int64_t n) {
    // Negating as unsigned keeps the smallest int64 in range: its magnitude, 2^63, does not fit
    // the signed type.
    std::uint64_t m = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    double r = 1.0;
    // Binary powering: f runs through b, b^2, b^4 and r takes those whose bit is set. For n = 5
    // (binary 101) r becomes b, then b * b^4. The last squaring is skipped because nothing would
    // use it.
    for (double f = b; m != 0; m >>= 1) {
        if (m & 1) r *= f;
        if (m > 1) f *= f;
    }
    // The reciprocal comes last, so a positive power that overflows gives 0 here, and a zero base
    // gives an infinity unless the caller excludes it, as power does.
    return n < 0 ? 1.0 / r : r;
}

// Clamping keeps sign and parity, so a negative base keeps the sign of its power: 2^40 becomes
// 2147483646, and 2^40 + 1 becomes 2147483647.
std::int64_t clamp_exponent_i32(const mpz_class& n) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (mpz_fits_sint_p(n.get_mpz_t())) return n.get_si();
    const bool odd = mpz_odd_p(n.get_mpz_t()) != 0;
    if (sgn(n) > 0) return odd ? hi : hi - 1;
    return odd ? lo + 1 : lo;
}

bool is_num_half(const SymExpr& e) {
    return e.is(SymTag::Num) && mpz_cmp_ui(e.num().get_num_mpz_t(), 1) == 0 &&
           mpz_cmp_ui(e.num().get_den_mpz_t(), 2) == 0;
}

// An integer power at the root is not tested for finiteness, so x**2 at 1e200 returns an infinity,
// not an empty result.
std::optional<double> sym_eval_f64(const SymExpr& e, const SymBinding& binding) {
    double v;
    if (!Evaluator(binding).eval(e, v)) return std::nullopt;
    return v;
}

}  // namespace vorn
