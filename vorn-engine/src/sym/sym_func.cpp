// Function applications: exact special values (sines and cosines at multiples of pi/6 and pi/4, exp and
// log of each other, inverse functions at 0 and +-1, absolute values), a leading minus sign moved out of
// odd functions and dropped inside even ones; everything else stays an unevaluated node.
#include "sym/sym.h"

namespace vorn {

namespace {

// k with the argument equal to k*pi: pi, c*pi or 0; none otherwise.
std::optional<mpq_class> pi_multiple(const SymExpr& a) {
    if (a.is(SymTag::Pi)) return mpq_class(1);
    if (a.is_num_zero()) return mpq_class(0);
    if (a.is(SymTag::Mul)) {
        const auto f = a.items();
        // Relies on canonical products keeping their numeric coefficient first: pi/6 is the pair
        // (1/6, pi) and gives 1/6. A product with any further factor, such as x*pi/6, gives none.
        if (f.size() == 2 && f[0].is(SymTag::Num) && f[1].is(SymTag::Pi)) return f[0].num();
    }
    return std::nullopt;
}

SymExpr pi_over(long n) { return sym_div(sym_pi(), sym_integer(n)); }

// The square root of n over 2: n = 2 gives the sine of pi/4, n = 3 the sine of pi/3.
SymExpr half_root(long n) {
    return sym_mul2(sym_pow(sym_integer(n), sym_number(mpq_class(1, 2))), sym_pow(sym_integer(2), sym_integer(-1)));
}

// Depends on the order of the FuncKind enumerators: every kind up to Cot is routed to
// trigonometric(), so a new kind must not be placed among them unless that function handles it.
bool is_trigonometric(FuncKind k) { return k <= FuncKind::Cot; }

SymExpr trigonometric(FuncKind f, SymExpr a) {
    if (auto k = pi_multiple(a)) {
        auto s = sin_pi_multiple(*k);
        // cos(k*pi) is sin((k + 1/2)*pi), so one table serves both. For k = 1/3 the shifted value
        // is 5/6, which folds back to 1/6 and gives 1/2.
        auto c = sin_pi_multiple(*k + mpq_class(1, 2));
        if (s && c) {
            switch (f) {
            case FuncKind::Sin: return std::move(*s);
            case FuncKind::Cos: return std::move(*c);
            // A zero denominator is a pole and must be caught before dividing. For tan(pi/2), c is
            // sin(pi) = 0, so the result is complex infinity.
            case FuncKind::Tan: return c->is_num_zero() ? sym_zoo() : sym_div(std::move(*s), std::move(*c));
            case FuncKind::Sec: return c->is_num_zero() ? sym_zoo() : sym_div(sym_integer(1), std::move(*c));
            case FuncKind::Csc: return s->is_num_zero() ? sym_zoo() : sym_div(sym_integer(1), std::move(*s));
            case FuncKind::Cot: return s->is_num_zero() ? sym_zoo() : sym_div(std::move(*c), std::move(*s));
            default: break;
            }
        }
    }
    // Reached when the argument is no tabulated multiple of pi. The recursion ends because the
    // extracted form does not give up a minus sign again. Cos and Sec are even and drop the sign;
    // the other four are odd and carry it outside.
    if (auto y = extract_minus_sign(a)) {
        SymExpr fy = sym_func(f, std::move(*y));
        if (f == FuncKind::Cos || f == FuncKind::Sec) return fy;
        return sym_neg(std::move(fy));
    }
    return sym_func_node(f, std::move(a));
}

}  // namespace

// Folds k into [0, 1/2], where five values are tabulated, using the period 2, sin(t + pi) =
// -sin(t) and sin(pi - t) = sin(t). For k = 5/3, m becomes 2/3 with sign -1, then 1/3, so the
// result is -sqrt(3)/2.
std::optional<SymExpr> sin_pi_multiple(const mpq_class& k) {
    // m = k mod 2, in [0, 2).
    mpz_class two_den = 2 * k.get_den(), whole;
    // Floor division, not truncation, keeps m non-negative for negative k: -7/4 gives floor(-7/8)
    // = -1 and m = 1/4.
    mpz_fdiv_q(whole.get_mpz_t(), k.get_num_mpz_t(), two_den.get_mpz_t());
    mpq_class m = k - 2 * mpq_class(whole);
    long sign = 1;
    if (m >= 1) {
        m -= 1;
        sign = -1;
    }
    if (m > mpq_class(1, 2)) m = 1 - m;
    SymExpr v = sym_integer(0);
    if (m == 0) {
        v = sym_integer(0);
    } else if (m == mpq_class(1, 6)) {
        v = sym_number(mpq_class(1, 2));
    } else if (m == mpq_class(1, 4)) {
        v = half_root(2);
    } else if (m == mpq_class(1, 3)) {
        v = half_root(3);
    } else if (m == mpq_class(1, 2)) {
        v = sym_integer(1);
    } else {
        // Other multiples, such as 1/5, have no entry here, and the caller then keeps the function
        // unevaluated.
        return std::nullopt;
    }
    return sym_mul2(sym_integer(sign), std::move(v));
}

bool has_minus_sign(const SymExpr& x) {
    if (sgn(sym_split_term(x).coeff) < 0) return true;
    if (x.is(SymTag::Add)) {
        // The first term that is no number decides for the whole sum, so 1 - x counts as negative
        // and sin(1 - x) becomes -sin(x - 1).
        for (const SymExpr& t : x.items())
            if (!t.is(SymTag::Num)) return sgn(sym_split_term(t).coeff) < 0;
    }
    return false;
}

// The result is -x, not x: the caller has to put the sign back for an odd function or drop it for
// an even one.
std::optional<SymExpr> extract_minus_sign(const SymExpr& x) {
    if (!has_minus_sign(x)) return std::nullopt;
    SymExpr y = sym_neg(x);
    // A sum that reads negative both ways keeps the form that orders first, so it never flips back.
    if (has_minus_sign(y) && symexpr_cmp(y, x) > 0) return std::nullopt;
    return y;
}

SymExpr sym_func(FuncKind f, SymExpr a) {
    // Must come before the per-kind rules. Log and Abs grow without bound there; the other kinds
    // have no single limit, hence NaN.
    if (a.is(SymTag::ComplexInfinity))
        return (f == FuncKind::Log || f == FuncKind::Abs) ? sym_zoo() : sym_nan();
    if (a.is(SymTag::NaN)) return sym_nan();
    if (is_trigonometric(f)) return trigonometric(f, std::move(a));

    switch (f) {
    case FuncKind::Asin: case FuncKind::Atan: case FuncKind::Sinh: case FuncKind::Tanh:
        if (a.is_num_zero()) return sym_integer(0);
        if (f == FuncKind::Atan && a.is_num_one()) return pi_over(4);
        if (f == FuncKind::Atan && a.is_num(-1)) return sym_neg(pi_over(4));
        if (f == FuncKind::Asin && a.is_num_one()) return pi_over(2);
        if (f == FuncKind::Asin && a.is_num(-1)) return sym_neg(pi_over(2));
        if (auto y = extract_minus_sign(a)) return sym_neg(sym_func(f, std::move(*y)));
        break;
    // Acos is neither odd nor even (acos(-y) = pi - acos(y)), so it has no minus-sign step.
    case FuncKind::Acos:
        if (a.is_num_zero()) return pi_over(2);
        if (a.is_num_one()) return sym_integer(0);
        if (a.is_num(-1)) return sym_pi();
        break;
    case FuncKind::Cosh:
        if (a.is_num_zero()) return sym_integer(1);
        if (auto y = extract_minus_sign(a)) return sym_func(f, std::move(*y));
        break;
    case FuncKind::Exp:
        if (a.is_num_zero()) return sym_integer(1);
        if (a.is_num_one()) return sym_e();
        if (a.is(SymTag::Func) && a.func() == FuncKind::Log) return a.arg();
        break;
    case FuncKind::Log:
        if (a.is_num_one()) return sym_integer(0);
        // The pole is returned as a value, not an error; evaluating it as a jet later ends in
        // ValueError.
        if (a.is_num_zero()) return sym_zoo();
        if (a.is(SymTag::E)) return sym_integer(1);
        if (a.is(SymTag::Func) && a.func() == FuncKind::Exp) return a.arg();
        break;
    case FuncKind::Abs:
        if (a.is(SymTag::Num)) return sym_number(abs(a.num()));
        if (auto y = extract_minus_sign(a)) return sym_func(f, std::move(*y));
        // An even integer power of a real base is never negative, so the Abs falls away. The
        // integer test has to precede the parity test: x**(2/3) also has an even numerator.
        if (a.is(SymTag::Pow) && a.exponent().is(SymTag::Num) && a.exponent().is_integer() &&
            mpz_even_p(a.exponent().num().get_num_mpz_t()))
            return a;
        if (a.is(SymTag::Func) && a.func() == FuncKind::Abs) return a;
        break;
    default: break;
    }
    return sym_func_node(f, std::move(a));
}

}  // namespace vorn
