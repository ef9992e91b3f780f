// Canonical products: nested products opened, numbers gathered into one coefficient, powers of one base
// merged by adding their exponents, the factors in the total order behind the coefficient, and a
// coefficient times a lone sum multiplied out.
#include <algorithm>

#include "sym/sym.h"

namespace vorn {

namespace {

// A factor as a base raised to an exponent: exp(a) has the base E.
struct Power {
    SymExpr base;
    SymExpr exponent;
};

Power power_of(SymExpr f) {
    if (f.is(SymTag::Pow)) return {f.base(), f.exponent()};
    if (f.is(SymTag::Func) && f.func() == FuncKind::Exp) return {sym_e(), f.arg()};
    return {std::move(f), sym_integer(1)};
}

}  // namespace

SymExpr sym_mul(SymList factors) {
    SymList flat = sym_flatten(std::move(factors), SymTag::Mul);

    bool zero = false, infinity = false;
    for (const SymExpr& f : flat) {
        if (f.is(SymTag::NaN)) return sym_nan();
        if (f.is_num_zero()) zero = true;
        if (f.is(SymTag::ComplexInfinity)) infinity = true;
    }
    if (zero && infinity) return sym_nan();
    if (infinity) return sym_zoo();
    if (zero) return sym_integer(0);

    // Equal bases end up side by side; the stable sort keeps each base's exponents in the order met.
    mpq_class coeff = 1;
    std::vector<Power> powers;
    powers.reserve(flat.size());
    for (SymExpr& f : flat) {
        if (f.is(SymTag::Num)) {
            coeff *= f.num();
        } else {
            powers.push_back(power_of(std::move(f)));
        }
    }
    std::vector<std::uint32_t> order(powers.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return symexpr_cmp(powers[a].base, powers[b].base) < 0;
    });

    SymList out;
    out.reserve(powers.size());
    for (std::size_t i = 0; i < order.size();) {
        Power& head = powers[order[i]];
        std::size_t j = i + 1;
        while (j < order.size() && symexpr_eq(powers[order[j]].base, head.base)) ++j;
        SymExpr sum = sym_integer(0);
        if (j == i + 1) {
            sum = std::move(head.exponent);  // the sum of one canonical term is that term
        } else {
            SymList exponents;
            exponents.reserve(j - i);
            for (std::size_t k = i; k < j; ++k) exponents.push_back(std::move(powers[order[k]].exponent));
            sum = sym_add(std::move(exponents));
        }
        SymExpr p = sym_pow(std::move(head.base), std::move(sum));
        switch (p.tag()) {
        case SymTag::Num: coeff *= p.num(); break;
        case SymTag::Mul:
            for (const SymExpr& g : p.items()) {
                if (g.is(SymTag::Num)) {
                    coeff *= g.num();
                } else {
                    out.push_back(g);
                }
            }
            break;
        case SymTag::ComplexInfinity: return sym_zoo();
        default: out.push_back(std::move(p)); break;
        }
        i = j;
    }

    if (coeff == 0) return sym_integer(0);
    sym_sort(out);
    if (out.empty()) return sym_number(std::move(coeff));
    if (out.size() == 1 && coeff == 1) return std::move(out[0]);
    // A coefficient times a lone sum: multiplied out, term by term.
    if (out.size() == 1 && out[0].is(SymTag::Add)) return sym_scale_term(std::move(coeff), std::move(out[0]));
    if (coeff == 1) return sym_mul_node(std::move(out));
    out.insert(out.begin(), sym_number(std::move(coeff)));
    return sym_mul_node(std::move(out));
}

SymExpr sym_mul2(SymExpr a, SymExpr b) {
    SymList factors;
    factors.reserve(2);
    factors.push_back(std::move(a));
    factors.push_back(std::move(b));
    return sym_mul(std::move(factors));
}

}  // namespace vorn
