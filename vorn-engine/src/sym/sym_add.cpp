// Canonical sums: nested sums opened, numbers added exactly, like terms collected by their exact
// coefficients, vanished terms dropped and the rest in the total order.
#include <algorithm>

#include "sym/sym.h"

namespace vorn {

SymExpr sym_add(SymList terms) {
    SymList flat;
    flat.reserve(terms.size());
    for (SymExpr& t : terms) {
        if (t.is(SymTag::Add)) {
            // The terms of a canonical sum are never sums: one level is enough.
            for (const SymExpr& u : t.items()) flat.push_back(u);
        } else {
            flat.push_back(std::move(t));
        }
    }

    std::size_t infinities = 0;
    for (const SymExpr& t : flat) {
        if (t.is(SymTag::NaN)) return sym_nan();
        if (t.is(SymTag::ComplexInfinity)) ++infinities;
    }
    if (infinities >= 2) return sym_nan();
    if (infinities == 1) return sym_zoo();

    // Like terms share a monomial: sorting the split terms by monomial puts them side by side, and a
    // stable sort keeps each group in the order met.
    mpq_class number = 0;
    std::vector<TermSplit> split;
    split.reserve(flat.size());
    for (const SymExpr& t : flat) {
        if (t.is(SymTag::Num)) {
            number += t.num();
        } else {
            split.push_back(sym_split_term(t));
        }
    }
    std::vector<std::uint32_t> order(split.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return symexpr_cmp(split[a].monomial, split[b].monomial) < 0;
    });

    SymList out;
    out.reserve(split.size() + 1);
    if (number != 0) out.push_back(sym_number(std::move(number)));
    for (std::size_t i = 0; i < order.size();) {
        TermSplit& head = split[order[i]];
        std::size_t j = i + 1;
        for (; j < order.size() && symexpr_eq(split[order[j]].monomial, head.monomial); ++j)
            head.coeff += split[order[j]].coeff;
        if (head.coeff != 0) out.push_back(sym_scale_term(std::move(head.coeff), std::move(head.monomial)));
        i = j;
    }

    if (out.empty()) return sym_integer(0);
    if (out.size() == 1) return std::move(out[0]);
    std::stable_sort(out.begin(), out.end(), [](const SymExpr& a, const SymExpr& b) { return symexpr_cmp(a, b) < 0; });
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
