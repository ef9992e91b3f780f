// Numeric evaluation of expression trees over real symbol bindings, and the decimal magnitude
// estimate of an expression whose value underflows.
#pragma once

#include <complex>
#include <expected>
#include <optional>
#include <string>

#include "engine/expr.h"
#include "engine/pack.h"

namespace vorn {

// Symbol name to value; symbols are bound to real values only.
using ExprBindings = TextMap<double>;

// The value of the tree as a complex number, or the evaluation's error text.
std::expected<std::complex<double>, std::string> eval_complex(const ExprNode& tree, const ExprBindings& bindings);

// The decimal exponent of the expression's magnitude where its double value has underflowed, or none.
std::optional<double> magnitude_estimate(const ExprNode& tree, const ExprBindings& bindings);

}  // namespace vorn
