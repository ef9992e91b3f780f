// Taylor-mode differentiation: an expression evaluated on truncated Taylor series in doubles, with the
// classical recurrences for products, reciprocals, powers and the function kinds. Sums run in a fixed
// order (k from 1 up) so that results do not depend on the compiler's choices.
#include <cmath>

#include "runtime/num.h"
#include "sym/sym.h"

namespace vorn {

namespace {

using Jetted = std::expected<Jet, EvalFailure>;

// Jets of one evaluation, all of order n.
class JetEvaluator {
public:
    JetEvaluator(const JetSeed& seed, std::size_t n) : seed_(seed), n_(n) {}

    // Returns n + 1 Taylor coefficients, the k-th being the k-th derivative divided by k!. With x
    // seeded as (3, 1), x**2 at order 2 gives [9, 6, 1]; its second derivative is 2! * 1 = 2. A
    // failure in any subexpression ends the whole evaluation.
    Jetted eval(const SymExpr& e) {
        switch (e.tag()) {
        case SymTag::Num: return constant(rational_to_double(e.num()));
        case SymTag::Pi: return constant(3.141592653589793);
        case SymTag::E: return constant(2.718281828459045);
        case SymTag::Symbol: {
            // An empty seed function and a symbol the seed does not know both lead to ValueError.
            const std::optional<std::pair<double, double>> s = seed_ ? seed_(e.name().view()) : std::nullopt;
            if (!s) return eval_failed(EvalFailure::ValueError);
            Jet j = constant(s->first);
            // At order 0 the jet has a single slot, so there is no j[1] to write.
            if (n_ > 0) j[1] = s->second;
            return j;
        }
        case SymTag::Add: {
            Jet sum = constant(0.0);
            for (const SymExpr& t : e.items()) {
                const Jet u = TRY(eval(t));
                for (std::size_t k = 0; k <= n_; ++k) sum[k] += u[k];
            }
            return sum;
        }
        case SymTag::Mul: {
            Jet prod = constant(1.0);
            // A zero factor does not cut the loop short: a later factor that fails still makes the
            // product fail.
            for (const SymExpr& f : e.items()) prod = product(prod, TRY(eval(f)));
            return prod;
        }
        // The exponent is passed unevaluated because its form selects the method in power().
        case SymTag::Pow: return power(e.base(), e.exponent());
        case SymTag::Func: return function(e.func(), TRY(eval(e.arg())));
        case SymTag::ComplexInfinity: case SymTag::NaN: break;
        }
        return eval_failed(EvalFailure::ValueError);
    }

private:
    Jet constant(double c) const {
        Jet j(n_ + 1, 0.0);
        j[0] = c;
        return j;
    }

    // The Cauchy product: slot k gathers every pair of slots whose indices add up to k, and terms
    // beyond order n are dropped.
    Jet product(const Jet& u, const Jet& v) const {
        Jet w(n_ + 1);
        for (std::size_t k = 0; k <= n_; ++k) {
            double s = 0.0;
            for (std::size_t j = 0; j <= k; ++j) s += u[j] * v[k - j];
            w[k] = s;
        }
        return w;
    }

    // Solves u*w = 1 slot by slot; each w[i] needs only earlier slots of w. For u = [2, 1, 0] this
    // gives [0.5, -0.25, 0.125].
    Jetted reciprocal(const Jet& u) const {
        if (u[0] == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
        Jet w(n_ + 1);
        w[0] = 1.0 / u[0];
        for (std::size_t i = 1; i <= n_; ++i) {
            double s = 0.0;
            for (std::size_t k = 1; k <= i; ++k) s += u[k] * w[i - k];
            w[i] = -s / u[0];
        }
        return w;
    }

    // Comes from u*w' = e*u'*w for w = u**e, compared coefficient by coefficient. For u = [4, 1,
    // 0] and e = 0.5 it gives [2, 0.25, -0.015625]. The callers rule out a negative u[0], for
    // which std::pow would give NaN.
    Jetted real_power(const Jet& u, double e) const {
        // The recurrence divides by u[0], so a zero base is refused for every e, also at order 0.
        if (u[0] == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
        Jet w(n_ + 1);
        w[0] = std::pow(u[0], e);
        for (std::size_t i = 1; i <= n_; ++i) {
            const auto di = static_cast<double>(i);
            double s = 0.0;
            for (std::size_t k = 1; k <= i; ++k) {
                const auto dk = static_cast<double>(k);
                s += ((dk * e - (di - dk)) * u[k]) * w[i - k];
            }
            w[i] = s / (di * u[0]);
        }
        return w;
    }

    // w with w0 given and w' = u' g: wi = (sum k uk g(i-k)) / i. With g = w itself this is exp.
    Jet integral(const Jet& u, const Jet* g, double w0) const {
        Jet w(n_ + 1);
        w[0] = w0;
        for (std::size_t i = 1; i <= n_; ++i) {
            // Without g the factor is w itself. That works because k starts at 1, so only slots
            // below i are read, and those are already filled.
            const Jet& gg = g ? *g : w;
            double s = 0.0;
            for (std::size_t k = 1; k <= i; ++k) s += (static_cast<double>(k) * u[k]) * gg[i - k];
            w[i] = s / static_cast<double>(i);
        }
        return w;
    }

    Jet exponential(const Jet& u) const { return integral(u, nullptr, std::exp(u[0])); }

    // The sine and cosine (hyperbolic: sinh and cosh) of u, computed together.
    std::pair<Jet, Jet> sin_cos(const Jet& u, bool hyperbolic) const {
        Jet s(n_ + 1), c(n_ + 1);
        s[0] = hyperbolic ? std::sinh(u[0]) : std::sin(u[0]);
        c[0] = hyperbolic ? std::cosh(u[0]) : std::cos(u[0]);
        // Slot i of each series needs the lower slots of the other, so both must advance in the
        // same loop.
        for (std::size_t i = 1; i <= n_; ++i) {
            double ss = 0.0, cs = 0.0;
            for (std::size_t k = 1; k <= i; ++k) {
                const double ku = static_cast<double>(k) * u[k];
                ss += ku * c[i - k];
                cs += ku * s[i - k];
            }
            const auto di = static_cast<double>(i);
            s[i] = ss / di;
            // The circular cosine has derivative -sin, the hyperbolic one +sinh; this sign is the
            // sole difference between the two recurrences.
            c[i] = hyperbolic ? cs / di : -cs / di;
        }
        return {std::move(s), std::move(c)};
    }

    Jetted asin_jet(const Jet& u) const {
        // The bounds themselves are refused too: asin(1) is finite, but its derivative is not.
        if (std::fabs(u[0]) >= 1.0) return eval_failed(EvalFailure::NotReal);
        Jet one_minus = product(u, u);
        for (double& c : one_minus) c = -c;
        one_minus[0] += 1.0;
        // The derivative of asin is (1 - u*u)**(-1/2), which integral() then multiplies by u'. At
        // u[0] = 0.6, g[0] is 1/sqrt(0.64) = 1.25.
        const Jet g = TRY(real_power(one_minus, -0.5));
        return integral(u, &g, std::asin(u[0]));
    }

    Jetted function(FuncKind kind, const Jet& u) const {
        switch (kind) {
        case FuncKind::Sin: return sin_cos(u, false).first;
        case FuncKind::Cos: return sin_cos(u, false).second;
        case FuncKind::Tan: {
            auto [s, c] = sin_cos(u, false);
            return product(s, TRY(reciprocal(c)));
        }
        case FuncKind::Sec: return reciprocal(sin_cos(u, false).second);
        // A sine of exactly zero, as at u[0] = 0, surfaces as ZeroDivisionError from reciprocal().
        case FuncKind::Csc: return reciprocal(sin_cos(u, false).first);
        case FuncKind::Cot: {
            auto [s, c] = sin_cos(u, false);
            return product(c, TRY(reciprocal(s)));
        }
        case FuncKind::Asin: return asin_jet(u);
        case FuncKind::Acos: {
            Jet w = TRY(asin_jet(u));
            // acos is pi/2 - asin, so the higher slots are just negated; slot 0 is then
            // overwritten with the direct value.
            for (double& c : w) c = -c;
            w[0] = std::acos(u[0]);
            return w;
        }
        case FuncKind::Atan: {
            Jet one_plus = product(u, u);
            one_plus[0] += 1.0;
            // The leading slot is 1 + u[0]**2, at least 1, so the zero check in reciprocal() does
            // not fire.
            const Jet g = TRY(reciprocal(one_plus));
            return integral(u, &g, std::atan(u[0]));
        }
        case FuncKind::Sinh: return sin_cos(u, true).first;
        case FuncKind::Cosh: return sin_cos(u, true).second;
        case FuncKind::Tanh: {
            auto [s, c] = sin_cos(u, true);
            return product(s, TRY(reciprocal(c)));
        }
        case FuncKind::Exp: return exponential(u);
        case FuncKind::Log: {
            if (u[0] == 0.0) return eval_failed(EvalFailure::ZeroDivisionError);
            // reciprocal() would accept a negative value, so it has to be turned away here.
            if (u[0] < 0.0) return eval_failed(EvalFailure::NotReal);
            const Jet g = TRY(reciprocal(u));
            return integral(u, &g, std::log(u[0]));
        }
        case FuncKind::Abs: {
            // Abs has a corner at 0 and no Taylor series there, so it fails even at order 0.
            if (u[0] == 0.0) return eval_failed(EvalFailure::ValueError);
            // A NaN value is used as the sign itself so that it spreads to every slot; a plain
            // comparison would pick 1 and leave the higher slots looking valid.
            const double sign = std::isnan(u[0]) ? u[0] : (u[0] < 0.0 ? -1.0 : 1.0);
            Jet w = u;
            for (double& c : w) c *= sign;
            return w;
        }
        }
        return eval_failed(EvalFailure::ValueError);
    }

    Jetted power(const SymExpr& base, const SymExpr& exponent) {
        // Repeated products need no logarithm or division, so zero and negative bases work for
        // exponents from 0 up; exponent 0 gives 1 for any base that evaluates.
        if (exponent.is_integer()) {
            const Jet b = TRY(eval(base));
            const mpz_class& k = exponent.num().get_num();
            // Each unit of the exponent costs a jet product; beyond the cap the work is refused.
            if (mpz_cmpabs_ui(k.get_mpz_t(), kMaxJetIntegerPower) > 0) return eval_failed(EvalFailure::OverflowError);
            // Runs after the cap check because get_si() keeps only the low bits of a number too
            // large for long.
            const long count = std::labs(k.get_si());
            Jet w = constant(1.0);
            for (long i = 0; i < count; ++i) w = product(w, b);
            // Inverting once at the end costs one reciprocal; a zero base fails there with
            // ZeroDivisionError.
            if (sgn(k) < 0) return reciprocal(w);
            return w;
        }
        if (exponent.is(SymTag::Num)) {
            const Jet b = TRY(eval(base));
            // Every non-integer rational exponent of a negative base counts as not real, 1/3
            // included. A zero base passes this test and fails in real_power().
            if (b[0] < 0.0) return eval_failed(EvalFailure::NotReal);
            return real_power(b, rational_to_double(exponent.num()));
        }
        // b**x = exp(x log b), with log b in its canonical form (log(E) is 1, for one).
        const Jet l = TRY(eval(sym_func(FuncKind::Log, base)));
        const Jet x = TRY(eval(exponent));
        // For 2**x at x = 3, the product is about [2.079, 0.693] and the result about [8, 5.545].
        return exponential(product(x, l));
    }

    // Held by reference, so the seed must outlive the evaluator; sym_eval_jet uses the evaluator
    // only within one call.
    const JetSeed& seed_;
    std::size_t n_;
};

}  // namespace

std::expected<Jet, EvalFailure> sym_eval_jet(const SymExpr& e, const JetSeed& seed, std::uint64_t n) {
    return JetEvaluator(seed, static_cast<std::size_t>(n)).eval(e);
}

JetSeed taylor_seed(SymName name, double x) {
    // The name is moved into the closure, so the returned seed does not depend on the caller's
    // variable. The pair (x, 1) stands for x + t; every other symbol gets none, which eval()
    // reports as ValueError.
    return [name = std::move(name), x](std::string_view s) -> std::optional<std::pair<double, double>> {
        if (s == name.view()) return std::pair{x, 1.0};
        return std::nullopt;
    };
}

std::string_view eval_failure_name(EvalFailure failure) {
    switch (failure) {
    case EvalFailure::ZeroDivisionError: return "ZeroDivisionError";
    case EvalFailure::OverflowError: return "OverflowError";
    case EvalFailure::ValueError: return "ValueError";
    case EvalFailure::NotReal: break;
    }
    return "NotReal";
}

PyError eval_failure_error(EvalFailure failure) {
    if (failure == EvalFailure::ZeroDivisionError) return PyError{ErrKind::ZeroDivision, {}};
    if (failure == EvalFailure::NotReal) return PyError{ErrKind::Value, "the expression is not real there"};
    // OverflowError and ValueError share this message and differ only in the name inside the
    // parentheses.
    return PyError{ErrKind::Value, std::string("the expression is not defined there (")
                                       .append(eval_failure_name(failure))
                                       .append(")")};
}

}  // namespace vorn
