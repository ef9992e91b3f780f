// Univariate polynomials with exact rational coefficients: sums, products and powers, long division, the
// monic gcd, derivative and antiderivative, Yun's square-free factorisation, Horner's rule, and the
// expression a polynomial stands for.
#include <algorithm>

#include "sym/sym.h"

namespace vorn {

namespace {

using Coeffs = std::vector<mpq_class>;
using Ints = std::vector<mpz_class>;

void trim(Coeffs& c) {
    while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

Poly make(const SymName& gen, Coeffs c) {
    trim(c);
    return Poly{std::move(c), gen, {}};
}

bool is_integer(const mpq_class& q) { return mpz_cmp_ui(q.get_den_mpz_t(), 1) == 0; }

// The least common multiple of the denominators.
mpz_class common_denominator(std::span<const mpq_class> c) {
    mpz_class l = 1;
    for (const mpq_class& q : c)
        if (!is_integer(q)) mpz_lcm(l.get_mpz_t(), l.get_mpz_t(), q.get_den_mpz_t());
    return l;
}

// The integers l * c_k, for l a common denominator of c.
Ints scaled(std::span<const mpq_class> c, const mpz_class& l) {
    Ints out(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (is_integer(c[k])) {
            out[k] = c[k].get_num() * l;
        } else {
            mpz_divexact(out[k].get_mpz_t(), l.get_mpz_t(), c[k].get_den_mpz_t());
            out[k] *= c[k].get_num();
        }
    }
    return out;
}

// The integer convolution of x and y (neither empty); zero slots are skipped, as most factors of the
// usual powers are sparse.
Ints convolve(const Ints& x, const Ints& y) {
    Ints acc(x.size() + y.size() - 1);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (sgn(x[i]) == 0) continue;
        for (std::size_t j = 0; j < y.size(); ++j) {
            if (sgn(y[j]) == 0) continue;
            mpz_addmul(acc[i + j].get_mpz_t(), x[i].get_mpz_t(), y[j].get_mpz_t());
        }
    }
    return acc;
}

// The rationals n_k / l in lowest terms.
Coeffs divided(Ints n, const mpz_class& l) {
    Coeffs c(n.size());
    for (std::size_t k = 0; k < n.size(); ++k) {
        c[k].get_num().swap(n[k]);
        if (l != 1) {
            c[k].get_den() = l;
            c[k].canonicalize();
        }
    }
    return c;
}

}  // namespace

Poly poly_new(SymName gen, std::vector<mpq_class> coeffs) {
    trim(coeffs);
    return Poly{std::move(coeffs), std::move(gen), {}};
}

Poly poly_add(const Poly& a, std::span<const mpq_class> b) {
    Coeffs c(std::max(a.coeffs.size(), b.size()));
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (k < a.coeffs.size()) c[k] = a.coeffs[k];
        if (k < b.size()) c[k] += b[k];
    }
    return make(a.gen, std::move(c));
}

Poly poly_neg(const Poly& p) {
    Poly r = p;
    for (auto& c : r.coeffs) c = -c;
    if (p.sym_coeffs) {
        SymList neg;
        neg.reserve(p.sym_coeffs->size());
        for (const auto& c : *p.sym_coeffs) neg.push_back(sym_neg(c));
        r.sym_coeffs = SharedSymList(std::move(neg));
    }
    return r;
}

// Exact either way: the schoolbook convolution of the integers la*a and lb*b, each slot then divided by
// la*lb once, instead of a normalised rational product and sum per pair.
Poly poly_mul(const Poly& a, std::span<const mpq_class> b) {
    if (a.coeffs.empty() || b.empty()) return Poly{{}, a.gen, {}};
    const mpz_class la = common_denominator(a.coeffs), lb = common_denominator(b);
    return make(a.gen, divided(convolve(scaled(a.coeffs, la), scaled(b, lb)), la * lb));
}

// n products with p, on the integers l*p for p's common denominator l; the result is divided by l**n
// at the end.
Poly poly_pow(const Poly& p, std::uint32_t n) {
    if (n == 0) return Poly{{mpq_class(1)}, p.gen, {}};
    if (p.coeffs.empty()) return Poly{{}, p.gen, {}};
    const mpz_class l = common_denominator(p.coeffs);
    const Ints base = scaled(p.coeffs, l);
    Ints acc{mpz_class(1)};
    for (std::uint32_t k = 0; k < n; ++k) acc = convolve(acc, base);
    mpz_class ln;
    mpz_pow_ui(ln.get_mpz_t(), l.get_mpz_t(), n);
    return make(p.gen, divided(std::move(acc), ln));
}

std::pair<Poly, Poly> poly_divmod(const Poly& a, std::span<const mpq_class> b) {
    if (b.empty() || sgn(b.back()) == 0) throw InternalFault("polynomial division by zero");
    const std::size_t la = a.coeffs.size(), lb = b.size();
    if (la < lb) return {Poly{{}, a.gen, {}}, a};
    const mpq_class& lc = b.back();
    Coeffs q(la - lb + 1), r = a.coeffs;
    mpq_class t;
    for (std::size_t k = la - lb + 1; k-- > 0;) {
        q[k] = r[k + lb - 1] / lc;
        if (sgn(q[k]) == 0) continue;
        for (std::size_t j = 0; j < lb; ++j) {
            t = q[k] * b[j];
            r[k + j] -= t;
        }
    }
    return {make(a.gen, std::move(q)), make(a.gen, std::move(r))};
}

Poly poly_monic(const Poly& p) {
    if (p.coeffs.empty()) return p;
    const mpq_class inv = 1 / p.coeffs.back();
    Coeffs c = p.coeffs;
    for (auto& x : c) x *= inv;
    return make(p.gen, std::move(c));
}

Poly poly_gcd(const Poly& a, const Poly& b) {
    Poly x = a, y = b;
    while (!y.coeffs.empty()) {
        Poly r = poly_divmod(x, y.coeffs).second;
        x = std::move(y);
        y = std::move(r);
    }
    return poly_monic(x);
}

Poly poly_derivative(const Poly& p) {
    if (p.coeffs.size() < 2) return Poly{{}, p.gen, {}};
    Coeffs c(p.coeffs.size() - 1);
    for (std::size_t k = 0; k < c.size(); ++k) c[k] = p.coeffs[k + 1] * static_cast<unsigned long>(k + 1);
    return make(p.gen, std::move(c));
}

Poly poly_integral(const Poly& p) {
    Coeffs c(p.coeffs.size() + 1);
    for (std::size_t k = 0; k < p.coeffs.size(); ++k) c[k + 1] = p.coeffs[k] / static_cast<unsigned long>(k + 1);
    return make(p.gen, std::move(c));
}

namespace {

Poly quotient(const Poly& a, const Poly& b) { return poly_divmod(a, b.coeffs).first; }

Poly difference(const Poly& a, const Poly& b) { return poly_add(a, poly_neg(b).coeffs); }

}  // namespace

std::pair<mpq_class, SqfFactors> poly_sqf_list(const Poly& p) {
    if (p.coeffs.empty()) return {mpq_class(0), {}};
    if (p.coeffs.size() == 1) return {p.coeffs[0], {}};
    const Poly s = poly_monic(p);
    const Poly ds = poly_derivative(s);
    const Poly g = poly_gcd(s, ds);
    Poly b = quotient(s, g);
    Poly d = difference(quotient(ds, g), poly_derivative(b));
    SqfFactors out;
    // The multiplicity advances in every pass, also in one that finds only a constant.
    for (std::uint32_t i = 1; b.coeffs.size() >= 2; ++i) {
        Poly f = poly_gcd(b, d);
        b = quotient(b, f);
        d = difference(quotient(d, f), poly_derivative(b));
        if (f.coeffs.size() >= 2) out.emplace_back(std::move(f), i);
    }
    return {p.coeffs.back(), std::move(out)};
}

Poly poly_sqf_part(const Poly& p) {
    if (p.coeffs.size() < 2) return poly_monic(p);
    return poly_monic(quotient(p, poly_gcd(p, poly_derivative(p))));
}

mpq_class poly_eval_rational(std::span<const mpq_class> coeffs, const mpq_class& x) {
    mpq_class acc = 0;
    for (std::size_t k = coeffs.size(); k-- > 0;) {
        acc *= x;
        acc += coeffs[k];
    }
    return acc;
}

// The power rules turn gen**0 into 1 and gen**1 into gen; zero coefficients vanish in the sum.
SymExpr poly_to_expr(const Poly& p) {
    const SymExpr gen = sym_symbol(p.gen);
    SymList terms;
    if (p.sym_coeffs) {
        const SymList& cs = *p.sym_coeffs;
        terms.reserve(cs.size());
        for (std::size_t k = 0; k < cs.size(); ++k)
            terms.push_back(sym_mul2(cs[k], sym_pow(gen, sym_integer(static_cast<long>(k)))));
        return sym_add(std::move(terms));
    }
    terms.reserve(p.coeffs.size());
    for (std::size_t k = 0; k < p.coeffs.size(); ++k) {
        if (p.coeffs[k] == 0) continue;
        terms.push_back(sym_mul2(sym_number(p.coeffs[k]), sym_pow(gen, sym_integer(static_cast<long>(k)))));
    }
    return sym_add(std::move(terms));
}

}  // namespace vorn
