// Stand-ins for the symbolic operations that are still to come: functions made from expressions, their
// jets and derivatives at a point. No procedure makes an Expr or Poly value, so none of these is reached
// by one. Every operation refuses: with Unsupported where it can return an error, and otherwise with an
// internal fault, because returning an unchanged or made-up expression would be a wrong answer.
#include "sym/pysym.h"

namespace vorn {

namespace {

std::string not_available(std::string_view what) {
    return std::string("the symbolic algebra is not available: ").append(what);
}

[[noreturn]] void not_built(std::string_view what) { throw InternalFault(not_available(what)); }

std::unexpected<PyError> declined(std::string_view what) { return unsupported(not_available(what)); }

}  // namespace

// Functions made from expressions. None can exist yet, so expr_of_function answers none for every
// value and the numerical routes of diff and taylor take over; the rest is not reached before then.
std::optional<ExprFunctionParts> expr_of_function(const PyValue&) { return std::nullopt; }
Result<PyValue> sym_to_function(const SymExpr&, std::span<const SymName>) { return declined("sym_to_function"); }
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
