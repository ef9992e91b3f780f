// Calculus on expressions: derivatives by the sum, product, power and chain rules, the multiplying out
// of products and integer powers of sums (within a term estimate and the work budget), and
// antiderivatives of polynomials and of single sin, cos and exp factors of a linear argument.
#include "sym/sym.h"

namespace vorn {

namespace {

// A power of a sum is multiplied out only up to this exponent.
constexpr long kMaxExpandPower = 64;

SymExpr one() { return sym_integer(1); }
SymExpr minus_one() { return sym_integer(-1); }
SymExpr half() { return sym_number(mpq_class(1, 2)); }

// f'(u) of the function kinds, each part through the canonical constructors.
SymExpr outer_derivative(FuncKind k, const SymExpr& u) {
    auto f = [&](FuncKind g) { return sym_func(g, u); };
    auto square = [](SymExpr x) { return sym_pow(std::move(x), sym_integer(2)); };
    // (1 - u**2)**(-1/2)
    auto inverse_root = [&] { return sym_pow(sym_add2(one(), sym_neg(square(u))), sym_neg(half())); };
    switch (k) {
    case FuncKind::Sin: return f(FuncKind::Cos);
    case FuncKind::Cos: return sym_neg(f(FuncKind::Sin));
    case FuncKind::Tan: return sym_add2(one(), square(f(FuncKind::Tan)));
    case FuncKind::Sec: return sym_mul2(f(FuncKind::Sec), f(FuncKind::Tan));
    case FuncKind::Csc: return sym_neg(sym_mul2(f(FuncKind::Cot), f(FuncKind::Csc)));
    case FuncKind::Cot: return sym_neg(sym_add2(one(), square(f(FuncKind::Cot))));
    case FuncKind::Asin: return inverse_root();
    case FuncKind::Acos: return sym_neg(inverse_root());
    case FuncKind::Atan: return sym_pow(sym_add2(one(), square(u)), minus_one());
    case FuncKind::Sinh: return f(FuncKind::Cosh);
    case FuncKind::Cosh: return f(FuncKind::Sinh);
    case FuncKind::Tanh: return sym_add2(one(), sym_neg(square(f(FuncKind::Tanh))));
    case FuncKind::Exp: return f(FuncKind::Exp);
    case FuncKind::Log: return sym_pow(u, minus_one());
    case FuncKind::Abs: return sym_mul2(u, sym_pow(f(FuncKind::Abs), minus_one()));
    }
    return sym_nan();
}

}  // namespace

SymExpr sym_diff(const SymExpr& e, std::string_view v) {
    switch (e.tag()) {
    case SymTag::Num: case SymTag::Pi: case SymTag::E: case SymTag::ComplexInfinity: case SymTag::NaN:
        return sym_integer(0);
    case SymTag::Symbol: return sym_integer(e.name().view() == v ? 1 : 0);
    case SymTag::Add: {
        SymList terms;
        terms.reserve(e.items().size());
        for (const SymExpr& t : e.items()) terms.push_back(sym_diff(t, v));
        return sym_add(std::move(terms));
    }
    case SymTag::Mul: {
        const auto f = e.items();
        SymList terms;
        for (std::size_t i = 0; i < f.size(); ++i) {
            SymExpr d = sym_diff(f[i], v);
            if (d.is_num_zero()) continue;
            SymList factors;
            factors.reserve(f.size());
            for (std::size_t j = 0; j < f.size(); ++j)
                if (j != i) factors.push_back(f[j]);
            factors.push_back(std::move(d));
            terms.push_back(sym_mul(std::move(factors)));
        }
        return sym_add(std::move(terms));
    }
    case SymTag::Pow: {
        const SymExpr& b = e.base();
        const SymExpr& t = e.exponent();
        SymExpr db = sym_diff(b, v), dt = sym_diff(t, v);
        if (dt.is_num_zero()) return sym_mul({t, sym_pow(b, sym_add2(t, sym_neg(one()))), std::move(db)});
        SymExpr logarithmic = sym_mul({std::move(dt), sym_func(FuncKind::Log, b)});
        SymExpr power = sym_div(sym_mul({t, std::move(db)}), b);
        return sym_mul({sym_pow(b, t), sym_add2(std::move(logarithmic), std::move(power))});
    }
    case SymTag::Func: {
        SymExpr du = sym_diff(e.arg(), v);
        if (du.is_num_zero()) return sym_integer(0);
        return sym_mul({outer_derivative(e.func(), e.arg()), std::move(du)});
    }
    }
    return sym_integer(0);
}

// ---- Expansion ---------------------------------------------------------------------------------------------

namespace {

std::unexpected<PyError> too_many_terms() { return unsupported("expand beyond 100000 terms"); }

// The number of monomials of degree n in m variables, C(n + m - 1, m - 1), or anything above the
// limit once it passes it.
std::uint64_t multinomial_count(std::uint64_t n, std::uint64_t m) {
    unsigned __int128 c = 1;
    for (std::uint64_t i = 1; i < m; ++i) {
        c = c * (n + i) / i;  // exact: a product of i consecutive integers over i!
        if (c > kMaxExpandTerms) break;
    }
    return static_cast<std::uint64_t>(std::min<unsigned __int128>(c, kMaxExpandTerms + 1));
}

// Every term of a times every term of b, in one canonical sum. Each product is a step of the work
// budget, all of them paid before the first is made: the term estimate bounds the result, the budget
// the work of the products that lead to it (a power is n such rounds).
Result<SymExpr> multiply_out(const SymExpr& a, const SymExpr& b) {
    const std::span<const SymExpr> ta = a.is(SymTag::Add) ? a.items() : std::span<const SymExpr>(&a, 1);
    const std::span<const SymExpr> tb = b.is(SymTag::Add) ? b.items() : std::span<const SymExpr>(&b, 1);
    TRY(budget_steps(ta.size() * tb.size()));
    SymList products;
    products.reserve(ta.size() * tb.size());
    for (const SymExpr& s : ta)
        for (const SymExpr& r : tb) products.push_back(sym_mul2(s, r));
    return sym_add(std::move(products));
}

}  // namespace

Result<SymExpr> expand_mul2(const SymExpr& a, const SymExpr& b) {
    if (sym_term_count(a) * sym_term_count(b) > kMaxExpandTerms) return too_many_terms();
    return multiply_out(a, b);
}

Result<SymExpr> sym_expand(const SymExpr& e) {
    switch (e.tag()) {
    case SymTag::Add: {
        SymList terms;
        terms.reserve(e.items().size());
        for (const SymExpr& t : e.items()) terms.push_back(TRY(sym_expand(t)));
        return sym_add(std::move(terms));
    }
    case SymTag::Mul: {
        SymExpr acc = one();
        for (const SymExpr& f : e.items()) acc = TRY(expand_mul2(acc, TRY(sym_expand(f))));
        return acc;
    }
    case SymTag::Pow: {
        SymExpr b = TRY(sym_expand(e.base()));
        const SymExpr& t = e.exponent();
        if (b.is(SymTag::Add) && t.is_integer() && t.num() >= 1 && t.num() <= kMaxExpandPower) {
            const long n = t.num().get_num().get_si();
            // The estimate of a power is its number of monomials; its steps are not checked one by one.
            if (multinomial_count(static_cast<std::uint64_t>(n), b.items().size()) > kMaxExpandTerms)
                return too_many_terms();
            SymExpr acc = one();
            for (long k = 0; k < n; ++k) acc = TRY(multiply_out(acc, b));
            return acc;
        }
        return sym_pow(std::move(b), t);
    }
    case SymTag::Func: return sym_func(e.func(), TRY(sym_expand(e.arg())));
    case SymTag::Num: case SymTag::Pi: case SymTag::E: case SymTag::Symbol: case SymTag::ComplexInfinity:
    case SymTag::NaN:
        break;
    }
    return e;
}

// ---- Integration -----------------------------------------------------------------------------------------

namespace {

std::unexpected<PyError> not_integrable() { return unsupported("integrate of a non-polynomial"); }

std::span<const SymExpr> terms_of(const SymExpr& e) {
    return e.is(SymTag::Add) ? e.items() : std::span<const SymExpr>(&e, 1);
}

// c * F(u) / a for a term c * f(u), f one of sin, cos, exp and u = b + a*v.
Result<SymExpr> integrate_function_term(const SymExpr& term, const SymName& v) {
    const std::span<const SymExpr> factors = term.is(SymTag::Mul) ? term.items() : std::span<const SymExpr>(&term, 1);
    SymList constants;
    const SymExpr* varying = nullptr;
    for (const SymExpr& f : factors) {
        if (!sym_contains_symbol(f, v.view())) {
            constants.push_back(f);
        } else if (varying) {
            return not_integrable();
        } else {
            varying = &f;
        }
    }
    if (!varying) return not_integrable();
    // exp(u) and a raw power E**u alike.
    FuncKind kind = FuncKind::Exp;
    const SymExpr* u = nullptr;
    if (varying->is(SymTag::Func)) {
        kind = varying->func();
        u = &varying->arg();
    } else if (varying->is(SymTag::Pow) && varying->base().is(SymTag::E)) {
        u = &varying->exponent();
    }
    if (!u || (kind != FuncKind::Sin && kind != FuncKind::Cos && kind != FuncKind::Exp)) return not_integrable();
    const auto line = TRY(sym_poly_coeffs_counted(TRY(sym_expand(*u)), v.view()));
    if (!line || line->size() != 2 || (*line)[1].is_num_zero()) return not_integrable();
    SymExpr antiderivative = kind == FuncKind::Sin   ? sym_neg(sym_func(FuncKind::Cos, *u))
                             : kind == FuncKind::Cos ? sym_func(FuncKind::Sin, *u)
                                                     : sym_func(FuncKind::Exp, *u);
    return sym_div(sym_mul2(sym_mul(std::move(constants)), std::move(antiderivative)), (*line)[1]);
}

}  // namespace

SymExpr integrate_coeffs(std::span<const SymExpr> coeffs, const SymName& var) {
    const SymExpr v = sym_symbol(var);
    SymList terms;
    terms.reserve(coeffs.size());
    for (std::size_t k = 0; k < coeffs.size(); ++k) {
        const auto up = static_cast<long>(k + 1);
        SymExpr c = sym_mul2(coeffs[k], sym_number(mpq_class(1, static_cast<unsigned long>(up))));
        terms.push_back(sym_mul2(std::move(c), sym_pow(v, sym_integer(up))));
    }
    return sym_add(std::move(terms));
}

namespace {

// The antiderivative of a polynomial by its coefficients, each term (a coefficient times a rational
// and a power) paid to the work budget by the coefficient's terms: the rational multiplies out a
// coefficient that is a sum.
Result<SymExpr> integrate_polynomial(std::span<const SymExpr> coeffs, const SymName& var) {
    TRY(budget_steps(sym_term_total(coeffs)));
    return integrate_coeffs(coeffs, var);
}

}  // namespace

Result<SymExpr> poly_antiderivative(const SymExpr& e, const SymName& var) {
    const SymExpr x = TRY(sym_expand(e));
    if (auto whole = TRY(sym_poly_coeffs_counted(x, var.view()))) return integrate_polynomial(*whole, var);
    SymList polynomial, integrated;
    for (const SymExpr& t : terms_of(x)) {
        if (TRY(sym_poly_coeffs_counted(t, var.view()))) {
            polynomial.push_back(t);
        } else {
            integrated.push_back(TRY(integrate_function_term(t, var)));
        }
    }
    if (!polynomial.empty()) {
        auto coeffs = TRY(sym_poly_coeffs_counted(sym_add(std::move(polynomial)), var.view()));
        if (!coeffs) return not_integrable();
        integrated.push_back(TRY(integrate_polynomial(*coeffs, var)));
    }
    return sym_add(std::move(integrated));
}

}  // namespace vorn
