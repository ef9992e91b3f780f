// The display text of expressions: "pi", "E", "zoo", "nan", square roots as sqrt(...), negative
// exponents turned into denominators, and the terms of a sum by descending degree joined with " + " and
// " - ". Total over every expression, canonical or not; numbers are written in full.
#include <algorithm>

#include "sym/sym.h"

namespace vorn {

namespace {

void put(std::string& out, const SymExpr& e);

void put_integer(std::string& out, const mpz_class& n) {
    const std::size_t at = out.size();
    out.resize(at + mpz_sizeinbase(n.get_mpz_t(), 10) + 2);
    mpz_get_str(out.data() + at, 10, n.get_mpz_t());
    out.resize(at + std::char_traits<char>::length(out.data() + at));
}

void put_number(std::string& out, const mpq_class& q) {
    put_integer(out, q.get_num());
    if (q.get_den() != 1) {
        out += '/';
        put_integer(out, q.get_den());
    }
}

void put_parenthesised(std::string& out, const SymExpr& e) {
    out += '(';
    put(out, e);
    out += ')';
}

void put_pow(std::string& out, const SymExpr& e) {
    const SymExpr& b = e.base();
    const SymExpr& x = e.exponent();
    const bool wrap_base = b.is(SymTag::Add) || b.is(SymTag::Mul) || b.is(SymTag::Pow) ||
                           (b.is(SymTag::Num) && (sgn(b.num()) < 0 || !b.is_integer()));
    auto put_base = [&] { wrap_base ? put_parenthesised(out, b) : put(out, b); };
    if (x.is(SymTag::Num)) {
        const mpq_class& q = x.num();
        if (q == mpq_class(1, 2)) {
            out += "sqrt(";
            put(out, b);
            out += ')';
        } else if (q == -1) {
            out += "1/";
            put_base();
        } else if (q == mpq_class(-1, 2)) {
            out += "1/sqrt(";
            put(out, b);
            out += ')';
        } else if (x.is_integer() && sgn(q) >= 0) {
            put_base();
            out += "**";
            put_number(out, q);
        } else {
            put_base();
            out += "**(";
            put_number(out, q);
            out += ')';
        }
        return;
    }
    put_base();
    switch (x.tag()) {
    case SymTag::Pi: case SymTag::E: case SymTag::Symbol:
        out += "**";
        put(out, x);
        break;
    default:
        out += "**";
        put_parenthesised(out, x);
        break;
    }
}

// One factor of a product: a sum in parentheses.
void put_factor(std::string& out, const SymExpr& f) {
    f.is(SymTag::Add) ? put_parenthesised(out, f) : put(out, f);
}

void put_mul(std::string& out, const SymExpr& e) {
    // The coefficient and the factors as sym_split_term gives them, read in place.
    static const mpq_class one = 1;
    const mpq_class* c = &one;
    std::span<const SymExpr> factors = e.items();
    if (!factors.empty() && factors[0].is(SymTag::Num)) {
        c = &factors[0].num();
        factors = factors.subspan(1);
    }

    std::vector<const SymExpr*> numerator;
    SymList denominator;
    for (const SymExpr& f : factors) {
        if (f.is(SymTag::Pow) && f.exponent().is(SymTag::Num) && sgn(f.exponent().num()) < 0) {
            denominator.push_back(sym_pow(f.base(), sym_number(-f.exponent().num())));
        } else {
            numerator.push_back(&f);
        }
    }

    if (sgn(*c) < 0) out += '-';
    bool first = true;
    if (mpz_cmpabs_ui(c->get_num_mpz_t(), 1) != 0 || numerator.empty()) {
        put_integer(out, abs(c->get_num()));
        first = false;
    }
    for (const SymExpr* f : numerator) {
        if (!first) out += '*';
        put_factor(out, *f);
        first = false;
    }

    const bool den_digits = c->get_den() != 1;
    const std::size_t den_count = denominator.size() + (den_digits ? 1 : 0);
    if (den_count == 0) return;
    out += den_count == 1 ? "/" : "/(";
    first = true;
    if (den_digits) {
        put_integer(out, c->get_den());
        first = false;
    }
    for (const SymExpr& f : denominator) {
        if (!first) out += '*';
        put_factor(out, f);
        first = false;
    }
    if (den_count > 1) out += ')';
}

// The degree a term is displayed by: a symbol has 1, a symbol to a number that number, a product the
// sum over its factors; everything else 0. Added into acc.
void add_display_degree(const SymExpr& t, mpq_class& acc) {
    switch (t.tag()) {
    case SymTag::Symbol: acc += 1; return;
    case SymTag::Pow:
        if (t.base().is(SymTag::Symbol) && t.exponent().is(SymTag::Num)) acc += t.exponent().num();
        return;
    case SymTag::Mul:
        for (const SymExpr& f : t.items()) add_display_degree(f, acc);
        return;
    default: return;
    }
}

// The same degree when every exponent in it is a small integer (the usual case), read without
// rational arithmetic; none otherwise.
std::optional<long> small_display_degree(const SymExpr& t) {
    switch (t.tag()) {
    case SymTag::Symbol: return 1;
    case SymTag::Pow:
        if (!t.base().is(SymTag::Symbol) || !t.exponent().is(SymTag::Num)) return 0;
        if (!t.exponent().is_integer() || !mpz_fits_sint_p(t.exponent().num().get_num_mpz_t())) return std::nullopt;
        return t.exponent().num().get_num().get_si();
    case SymTag::Mul: {
        long sum = 0;
        for (const SymExpr& f : t.items()) {
            const auto d = small_display_degree(f);
            if (!d) return std::nullopt;
            sum += *d;  // at most as many int-sized exponents as factors: no overflow
        }
        return sum;
    }
    default: return 0;
    }
}

void put_add(std::string& out, const SymExpr& e) {
    const auto terms = e.items();
    if (terms.empty()) {
        out += '0';
        return;
    }
    std::vector<long> small(terms.size());
    bool all_small = true;
    for (std::size_t i = 0; i < terms.size() && all_small; ++i) {
        const auto d = small_display_degree(terms[i]);
        all_small = d.has_value();
        if (d) small[i] = *d;
    }
    std::vector<mpq_class> degree;
    if (!all_small) {
        degree.resize(terms.size());
        for (std::size_t i = 0; i < terms.size(); ++i) add_display_degree(terms[i], degree[i]);
    }
    auto degree_cmp = [&](std::uint32_t s, std::uint32_t t) {
        return all_small ? (small[s] > small[t]) - (small[s] < small[t]) : cmp(degree[s], degree[t]);
    };
    std::vector<std::uint32_t> order(terms.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Higher degree first; among equal degrees numbers last; otherwise the stored order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t s, std::uint32_t t) {
        if (const int c = degree_cmp(s, t); c != 0) return c > 0;
        return !terms[s].is(SymTag::Num) && terms[t].is(SymTag::Num);
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t at = out.size();
        if (i != 0) out += " + ";
        put(out, terms[order[i]]);
        // A following term that begins with "-" is joined with " - " and loses that sign.
        if (i != 0 && out.size() > at + 3 && out[at + 3] == '-') {
            out[at + 1] = '-';
            out.erase(at + 3, 1);
        }
    }
}

void put(std::string& out, const SymExpr& e) {
    switch (e.tag()) {
    case SymTag::Num: put_number(out, e.num()); return;
    case SymTag::Pi: out += "pi"; return;
    case SymTag::E: out += 'E'; return;
    case SymTag::ComplexInfinity: out += "zoo"; return;
    case SymTag::NaN: out += "nan"; return;
    case SymTag::Symbol: out += e.name().view(); return;
    case SymTag::Func:
        out += func_name(e.func());
        put_parenthesised(out, e.arg());
        return;
    case SymTag::Pow: put_pow(out, e); return;
    case SymTag::Mul: put_mul(out, e); return;
    case SymTag::Add: put_add(out, e); return;
    }
}

}  // namespace

std::string symexpr_display(const SymExpr& e) {
    std::string out;
    put(out, e);
    return out;
}

}  // namespace vorn
