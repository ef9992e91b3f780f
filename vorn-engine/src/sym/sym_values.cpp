// Expressions and polynomials as runtime values: the value makers, the exact symbolic form of a number
// or expression value, and the expression of a polynomial that its text shows.
#include "sym/sym.h"

namespace vorn {

std::optional<SymExpr> value_as_sym(const PyValue& v) {
    switch (v.kind()) {
    case Kind::Bool: case Kind::Int: case Kind::BigInt: return sym_number(mpq_class(*value_to_bigint(v)));
    case Kind::Float: {
        auto r = float_as_integer_ratio(v.as_float());
        if (!r) return std::nullopt;
        return sym_number(std::move(*r));
    }
    case Kind::Fraction: return sym_number(v.as_fraction());
    case Kind::Expr: return sym_clone(v.payload<ExprCell>().e);
    default: return std::nullopt;
    }
}

PyValue sym_value(SymExpr e) { return PyValue::from_cell(Kind::Expr, new ExprCell(std::move(e))); }
PyValue poly_value(Poly p) { return PyValue::from_cell(Kind::Poly, new PolyCell(std::move(p))); }

// The sum of c_k * gen**k over the nonzero coefficients; the power rules turn gen**0 into 1 and gen**1
// into gen.
SymExpr poly_to_expr(const Poly& p) {
    const SymExpr gen = sym_symbol(p.gen);
    SymList terms;
    terms.reserve(p.coeffs.size());
    for (std::size_t k = 0; k < p.coeffs.size(); ++k) {
        if (p.coeffs[k] == 0) continue;
        terms.push_back(sym_mul2(sym_number(p.coeffs[k]), sym_pow(gen, sym_integer(static_cast<long>(k)))));
    }
    return sym_add(std::move(terms));
}

Poly poly_neg(const Poly& p) {
    Poly r = p;
    for (auto& c : r.coeffs) c = -c;
    if (p.sym_coeffs) {
        auto neg = std::make_shared<SymList>();
        neg->reserve(p.sym_coeffs->size());
        for (const auto& c : *p.sym_coeffs) neg->push_back(sym_neg(c));
        r.sym_coeffs = std::move(neg);
    }
    return r;
}

}  // namespace vorn
