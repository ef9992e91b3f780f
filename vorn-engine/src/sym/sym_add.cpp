// Canonical sums: nested sums opened, numbers added exactly, like terms collected by their exact
// coefficients, vanished terms dropped and the rest in the total order.
#include <algorithm>

#include "sym/sym.h"

namespace vorn {

namespace {

// A term read as sym_split_term reads it, without building the monomial: the coefficient is the
// term's leading number (none for 1), the monomial either one expression or the remaining factors of
// a product.
struct TermView {
    const SymExpr* term;
    const mpq_class* coeff;
    const SymExpr* single;         // the monomial when it is one expression
    std::span<const SymExpr> list;  // otherwise the factors of the monomial, a product

    static TermView of(const SymExpr& t) {
        if (t.is(SymTag::Mul)) {
            const auto f = t.items();
            if (!f.empty() && f[0].is(SymTag::Num)) {
                if (f.size() == 2) return {&t, &f[0].num(), &f[1], {}};
                return {&t, &f[0].num(), nullptr, f.subspan(1)};
            }
            return {&t, nullptr, nullptr, f};
        }
        return {&t, nullptr, &t, {}};
    }

    SymTag monomial_tag() const { return single ? single->tag() : SymTag::Mul; }

    SymExpr monomial() const { return single ? *single : sym_mul_node(SymList(list.begin(), list.end())); }
};

// The total order of the monomials of two terms.
std::strong_ordering monomial_cmp(const TermView& a, const TermView& b) {
    const SymTag ta = a.monomial_tag(), tb = b.monomial_tag();
    if (ta != tb) return ta <=> tb;
    if (ta == SymTag::Mul) {
        return symexpr_list_cmp(a.single ? a.single->items() : a.list, b.single ? b.single->items() : b.list);
    }
    return symexpr_cmp(*a.single, *b.single);
}

}  // namespace

SymExpr sym_add(SymList terms) {
    const SymList flat = sym_flatten(std::move(terms), SymTag::Add);

    std::size_t infinities = 0;
    for (const SymExpr& t : flat) {
        if (t.is(SymTag::NaN)) return sym_nan();
        if (t.is(SymTag::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return sym_nan();
    if (infinities == 1) return sym_zoo();

    // Like terms share a monomial: sorting the terms by monomial puts them side by side, and a stable
    // sort keeps each group in the order met.
    mpq_class number = 0;
    std::vector<TermView> views;
    views.reserve(flat.size());
    for (const SymExpr& t : flat) {
        if (t.is(SymTag::Num)) {
            number += t.num();
        } else {
            views.push_back(TermView::of(t));
        }
    }
    auto by_monomial = [](const TermView& a, const TermView& b) { return monomial_cmp(a, b) < 0; };
    if (!std::is_sorted(views.begin(), views.end(), by_monomial))
        sym_detail::stable_sort_short(views.begin(), views.end(), by_monomial);

    SymList out;
    out.reserve(views.size() + 1);
    if (number != 0) out.push_back(sym_number(std::move(number)));
    for (std::size_t i = 0; i < views.size();) {
        std::size_t j = i + 1;
        while (j < views.size() && monomial_cmp(views[j], views[i]) == 0) ++j;
        if (j == i + 1) {
            // A term alone with its monomial is its own canonical scaled term.
            out.push_back(*views[i].term);
        } else {
            mpq_class coeff = 0;
            for (std::size_t k = i; k < j; ++k) {
                if (views[k].coeff) {
                    coeff += *views[k].coeff;
                } else {
                    coeff += 1;
                }
            }
            if (coeff != 0) out.push_back(sym_scale_term(std::move(coeff), views[i].monomial()));
        }
        i = j;
    }

    if (out.empty()) return sym_integer(0);
    if (out.size() == 1) return std::move(out[0]);
    sym_sort(out);
    return sym_add_node(std::move(out));
}

SymExpr sym_scale_term(mpq_class coeff, SymExpr monomial) {
    if (coeff == 0) return sym_integer(0);
    if (monomial.is_num_one()) return sym_number(std::move(coeff));
    if (coeff == 1) return monomial;
    if (monomial.is(SymTag::Add)) {
        SymList products;
        products.reserve(monomial.items().size());
        for (const SymExpr& t : monomial.items()) products.push_back(sym_mul2(sym_number(coeff), t));
        return sym_add(std::move(products));
    }
    // coeff is neither 0 nor 1 and the monomial has no number of its own: already canonical.
    SymList factors;
    if (monomial.is(SymTag::Mul)) {
        factors.reserve(monomial.items().size() + 1);
        factors.push_back(sym_number(std::move(coeff)));
        for (const SymExpr& f : monomial.items()) factors.push_back(f);
    } else {
        factors.reserve(2);
        factors.push_back(sym_number(std::move(coeff)));
        factors.push_back(std::move(monomial));
    }
    return sym_mul_node(std::move(factors));
}

}  // namespace vorn

namespace vorn {

SymExpr sym_add2(SymExpr a, SymExpr b) {
    SymList terms;
    terms.reserve(2);
    terms.push_back(std::move(a));
    terms.push_back(std::move(b));
    return sym_add(std::move(terms));
}

SymExpr sym_sub(SymExpr a, SymExpr b) { return sym_add2(std::move(a), sym_neg(std::move(b))); }

}  // namespace vorn
