// Expression evaluation belongs to the formula capabilities, which this build does not have yet. Until
// they come, every evaluation reports an error, so a condition never holds and an output expression
// is an internal error: nothing is ever shown from an expression this build cannot evaluate.

#include "engine/expr_eval.h"

namespace vorn {

std::expected<std::complex<double>, std::string> eval_complex(const ExprNode&, const ExprBindings&) {
    return std::unexpected(std::string("expression evaluation is not part of this build"));
}

std::optional<double> magnitude_estimate(const ExprNode&, const ExprBindings&) { return std::nullopt; }

}  // namespace vorn
