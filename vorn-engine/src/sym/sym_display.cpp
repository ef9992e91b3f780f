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
    const TermSplit split = sym_split_term(e);
    const mpq_class& c = split.coeff;
    std::span<const SymExpr> factors(&split.monomial, 1);
    if (split.monomial.is(SymTag::Mul)) factors = split.monomial.items();

    SymList numerator, denominator;
    for (const SymExpr& f : factors) {
        if (f.is(SymTag::Pow) && f.exponent().is(SymTag::Num) && sgn(f.exponent().num()) < 0) {
            denominator.push_back(sym_pow(f.base(), sym_number(-f.exponent().num())));
        } else {
            numerator.push_back(f);
        }
    }

    if (sgn(c) < 0) out += '-';
    const mpz_class num_abs = abs(c.get_num());
    bool first = true;
    if (num_abs != 1 || numerator.empty()) {
        put_integer(out, num_abs);
        first = false;
    }
    for (const SymExpr& f : numerator) {
        if (!first) out += '*';
        put_factor(out, f);
        first = false;
    }

    const bool den_digits = c.get_den() != 1;
    const std::size_t den_count = denominator.size() + (den_digits ? 1 : 0);
    if (den_count == 0) return;
    out += den_count == 1 ? "/" : "/(";
    first = true;
    if (den_digits) {
        put_integer(out, c.get_den());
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
// sum over its factors; everything else 0.
mpq_class display_degree(const SymExpr& t) {
    switch (t.tag()) {
    case SymTag::Symbol: return 1;
    case SymTag::Pow:
        if (t.base().is(SymTag::Symbol) && t.exponent().is(SymTag::Num)) return t.exponent().num();
        return 0;
    case SymTag::Mul: {
        mpq_class sum = 0;
        for (const SymExpr& f : t.items()) sum += display_degree(f);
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
    std::vector<std::pair<mpq_class, std::size_t>> order;
    order.reserve(terms.size());
    for (std::size_t i = 0; i < terms.size(); ++i) order.emplace_back(display_degree(terms[i]), i);
    // Higher degree first; among equal degrees numbers last; otherwise the stored order.
    std::stable_sort(order.begin(), order.end(), [&](const auto& s, const auto& t) {
        if (const int c = cmp(s.first, t.first); c != 0) return c > 0;
        return !terms[s.second].is(SymTag::Num) && terms[t.second].is(SymTag::Num);
    });
    std::string text;
    for (std::size_t i = 0; i < order.size(); ++i) {
        text.clear();
        put(text, terms[order[i].second]);
        if (i == 0) {
            out += text;
        } else if (!text.empty() && text[0] == '-') {
            out += " - ";
            out.append(text, 1);
        } else {
            out += " + ";
            out += text;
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
