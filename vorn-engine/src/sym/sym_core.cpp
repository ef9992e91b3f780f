// The structural core of symbolic expressions that the value runtime relies on: numbers, equality,
// the symbolic form of a number, negation and the refusal of the operators. Canonical construction,
// evaluation and display belong to the symbolic algebra proper (stand-ins in sym_pending.cpp).
#include "sym/sym.h"

namespace vorn {

SymExpr sym_number(mpq_class q) {
    auto n = std::make_shared<SymNode>();
    n->tag = SymNode::Tag::Num;
    n->num = std::move(q);
    return n;
}

bool symexpr_eq(const SymExpr& a, const SymExpr& b) {
    if (a == b) return true;
    if (!a || !b || a->tag != b->tag) return false;
    using T = SymNode::Tag;
    switch (a->tag) {
    case T::Num: return a->num == b->num;
    case T::Symbol: return a->name == b->name;
    case T::Pi: case T::E: case T::ComplexInfinity: case T::NaN: return true;
    case T::Func:
        if (a->func != b->func) return false;
        [[fallthrough]];
    case T::Add: case T::Mul: case T::Pow:
        if (a->args.size() != b->args.size()) return false;
        for (std::size_t i = 0; i < a->args.size(); ++i)
            if (!symexpr_eq(a->args[i], b->args[i])) return false;
        return true;
    }
    return false;
}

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

std::optional<Result<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    auto symbolic = [](const PyValue& v) { return v.is(Kind::Expr) || v.is(Kind::Poly); };
    if (!symbolic(a) && !symbolic(b)) return std::nullopt;
    return Result<PyValue>(type_error("unsupported operand for " + std::string(op)));
}

SymExpr sym_neg(const SymExpr& e) {
    if (e->tag == SymNode::Tag::Num) return sym_number(-e->num);
    auto n = std::make_shared<SymNode>();
    n->tag = SymNode::Tag::Mul;
    n->args = {sym_number(-1), e};
    return n;
}

Poly poly_neg(const Poly& p) {
    Poly r = p;
    for (auto& c : r.coeffs) c = -c;
    if (p.sym_coeffs) {
        auto neg = std::make_shared<std::vector<SymExpr>>();
        for (const auto& c : *p.sym_coeffs) neg->push_back(sym_neg(c));
        r.sym_coeffs = std::move(neg);
    }
    return r;
}

}  // namespace vorn
