// Stand-ins for the symbolic operations behind the Expr and Poly operators and methods that are still
// to come: polynomial arithmetic, evaluation, substitution, calculus and functions made from
// expressions. No procedure makes an Expr or Poly value, so none of these is reached by one. Every
// algebraic operation refuses: with Unsupported where it can return an error, and otherwise with an
// internal fault, because returning an unchanged or made-up expression would be a wrong answer.
#include "sym/sym.h"

namespace vorn {

namespace {

std::string not_available(std::string_view what) {
    return std::string("the symbolic algebra is not available: ").append(what);
}

[[noreturn]] void not_built(std::string_view what) { throw InternalFault(not_available(what)); }

std::unexpected<PyError> declined(std::string_view what) { return unsupported(not_available(what)); }

}  // namespace

std::optional<Result<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    auto symbolic = [](const PyValue& v) { return v.is(Kind::Expr) || v.is(Kind::Poly); };
    if (!symbolic(a) && !symbolic(b)) return std::nullopt;
    return Result<PyValue>(type_error("unsupported operand for " + std::string(op)));
}

// Evaluation, which the runtime's float() and JSON forms reach with any Expr value: float() declines.
std::optional<double> sym_eval_f64(const SymExpr&, const SymBinding&) { return std::nullopt; }

PyError eval_point_error() { return PyError{ErrKind::Type, "eval() needs a point"}; }

ValueVec sqf_list_value(const SqfFactors& factors) {
    ValueVec out;
    out.reserve(factors.size());
    for (const auto& [f, m] : factors)
        out.push_back(make_tuple({poly_value(f), PyValue::integer(static_cast<std::int64_t>(m))}));
    return out;
}

Result<SymName> value_to_variable(const PyValue&) { return declined("value_to_variable"); }
Result<SymExpr> value_to_sym(const PyValue&) { return declined("value_to_sym"); }
Result<std::vector<SubsBinding>> collect_subs_pairs(std::span<const ValuePair>) { return declined("collect_subs_pairs"); }
Result<PyValue> sym_integrate(const SymExpr&, std::span<const PyValue>) { return declined("integrate"); }
Result<PyValue> call_sym_function(std::string_view name, std::span<const PyValue>) { return declined(name); }

bool sym_has(const SymExpr&, const SymExpr&) { not_built("sym_has"); }
SymExpr sym_subs(const SymExpr&, const std::vector<SubsBinding>&) { not_built("sym_subs"); }
SymExpr sym_expand(const SymExpr&) { not_built("sym_expand"); }
Poly poly_derivative(const Poly&) { not_built("poly_derivative"); }
Poly poly_integral(const Poly&) { not_built("poly_integral"); }
Poly poly_monic(const Poly&) { not_built("poly_monic"); }
Poly poly_sqf_part(const Poly&) { not_built("poly_sqf_part"); }
std::pair<SymExpr, SqfFactors> poly_sqf_list(const Poly&) { not_built("poly_sqf_list"); }
SymExpr poly_eval_rational(const std::vector<mpq_class>&, const SymExpr&) { not_built("poly_eval_rational"); }

// Functions made from expressions. None can exist yet, so expr_of_function answers none for every
// value and the numerical routes of diff and taylor take over; the rest is not reached before then.
std::optional<ExprFunctionParts> expr_of_function(const PyValue&) { return std::nullopt; }
Result<PyValue> sym_to_function(const SymExpr&, std::span<const SymName>) { return declined("sym_to_function"); }
SymExpr sym_diff(const SymExpr&, std::string_view) { not_built("sym_diff"); }
Result<double> sym_derivatives_at(const SymExpr&, std::span<const SymName>, std::span<const double>,
                                  std::span<const std::uint64_t>) {
    return declined("sym_derivatives_at");
}
std::expected<std::vector<double>, EvalFailure> sym_eval_jet(const SymExpr&, const JetSeed&, std::uint64_t) {
    not_built("sym_eval_jet");
}

PyError eval_failure_error(EvalFailure failure) {
    switch (failure) {
    case EvalFailure::ZeroDivisionError: return PyError{ErrKind::ZeroDivision, {}};
    case EvalFailure::OverflowError: return PyError{ErrKind::Value, "the expression is not defined there (OverflowError)"};
    case EvalFailure::ValueError: return PyError{ErrKind::Value, "the expression is not defined there (ValueError)"};
    case EvalFailure::NotReal: break;
    }
    return PyError{ErrKind::Value, "the expression is not real there"};
}

}  // namespace vorn
