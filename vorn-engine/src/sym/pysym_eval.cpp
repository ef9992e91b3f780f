// The double value of an expression as N, sign and functions made from expressions see it: unlike
// float() of an expression, non-finite values pass (log 0 is -inf, NaN flows through) and a failure
// names its class, so each caller can word it.
#include <cmath>
#include <limits>

#include "runtime/num.h"
#include "sym/pysym.h"

namespace vorn {

namespace {

using Evaluated = std::expected<double, EvalFailure>;

class NumberEvaluator {
public:
    explicit NumberEvaluator(const SymBinding& lookup) : lookup_(lookup) {}

    Evaluated eval(const SymExpr& e) {
        switch (e.tag()) {
        case SymTag::Num: return rational_to_double(e.num());
        case SymTag::Pi: return 3.141592653589793;
        case SymTag::E: return 2.718281828459045;
        case SymTag::Symbol: {
            const std::optional<double> v = lookup_ ? lookup_(e.name().view()) : std::nullopt;
            if (!v) return eval_failed(EvalFailure::ValueError);
            return *v;
        }
        case SymTag::Add: {
            double s = 0.0;
            for (const SymExpr& t : e.items()) s += TRY(eval(t));
            return s;
        }
        case SymTag::Mul: {
            double p = 1.0;
            for (const SymExpr& f : e.items()) p *= TRY(eval(f));
            return p;
        }
        case SymTag::Pow: return power(e.base(), e.exponent());
        case SymTag::Func: return function(e.func(), TRY(eval(e.arg())));
        case SymTag::ComplexInfinity: case SymTag::NaN: break;
        }
        return eval_failed(EvalFailure::ValueError);
    }

private:
    Evaluated power(const SymExpr& base, const SymExpr& exponent) {
        const double b = TRY(eval(base));
        if (exponent.is_integer()) {
            const std::int64_t n = clamp_exponent_i32(exponent.num().get_num());
            if (b == 0.0 && n < 0) return eval_failed(EvalFailure::ZeroDivisionError);
            return f64_integer_power(b, n);
        }
        if (is_num_half(exponent)) {
            if (b < 0.0) return eval_failed(EvalFailure::NotReal);
            return std::sqrt(b);
        }
        const double t = TRY(eval(exponent));
        if (b == 0.0 && t < 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
        if (b < 0.0 && std::isfinite(t) && std::trunc(t) != t) return eval_failed(EvalFailure::NotReal);
        return std::pow(b, t);
    }

    static Evaluated function(FuncKind k, double a) {
        switch (k) {
        case FuncKind::Sin: return std::sin(a);
        case FuncKind::Cos: return std::cos(a);
        case FuncKind::Tan: return std::tan(a);
        case FuncKind::Sec: return 1.0 / std::cos(a);
        case FuncKind::Csc: {
            const double s = std::sin(a);
            if (s == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
            return 1.0 / s;
        }
        case FuncKind::Cot: {
            const double s = std::sin(a);
            if (s == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
            return std::cos(a) / s;
        }
        case FuncKind::Asin:
            if (std::fabs(a) > 1.0) return eval_failed(EvalFailure::NotReal);
            return std::asin(a);
        case FuncKind::Acos:
            if (std::fabs(a) > 1.0) return eval_failed(EvalFailure::NotReal);
            return std::acos(a);
        case FuncKind::Atan: return std::atan(a);
        case FuncKind::Sinh: return std::sinh(a);
        case FuncKind::Cosh: return std::cosh(a);
        case FuncKind::Tanh: return std::tanh(a);
        case FuncKind::Exp: return std::exp(a);
        case FuncKind::Log:
            if (a < 0.0) return eval_failed(EvalFailure::NotReal);
            if (a == 0.0) return -std::numeric_limits<double>::infinity();
            return std::log(a);
        case FuncKind::Abs: return std::fabs(a);
        }
        return eval_failed(EvalFailure::ValueError);
    }

    const SymBinding& lookup_;
};

}  // namespace

std::expected<double, EvalFailure> sym_eval_number(const SymExpr& e, const SymBinding& lookup) {
    return NumberEvaluator(lookup).eval(e);
}

}  // namespace vorn
