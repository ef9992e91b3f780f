// Numeric evaluation of expression trees over real symbol bindings: complex values, values with a
// forward error bound, the complex elementary functions and the real Lambert W they share, and the
// analysis of magnitudes, signs and cancellation that tells a trustworthy double from one spoiled by
// overflow or rounding.
#pragma once

#include <complex>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/expr.h"
#include "engine/pack.h"

namespace vorn {

// Symbol name to value; symbols are bound to real values only.
using ExprBindings = TextMap<double>;

// A value with a non-negative bound on its absolute error (possibly +inf).
struct BoundedValue {
    double re = 0.0;
    double im = 0.0;
    double err = 0.0;
};

// The value of the tree as a complex number, or the evaluation's error text ("no value for x",
// "complex atan", ...); the first error met ends the walk. Results whose imaginary parts are all
// exactly zero stay exactly real. (Products are formed component-wise, never with std::complex's
// operators, whose infinity and NaN recovery would change the values.)
std::expected<std::complex<double>, std::string> eval_complex(const ExprNode& tree, const ExprBindings& bindings);

// The same value with a forward bound on the error that double arithmetic and the rounding of the
// inputs may have put into it.
std::expected<BoundedValue, std::string> eval_with_error(const ExprNode& tree, const ExprBindings& bindings);

// Complex elementary functions; out-of-domain arguments give infinities or NaNs, never an error.
std::complex<double> cx_sin(std::complex<double> z);
std::complex<double> cx_cos(std::complex<double> z);
std::complex<double> cx_exp(std::complex<double> z);
std::complex<double> cx_log(std::complex<double> z);
std::complex<double> cx_pow(std::complex<double> base, std::complex<double> exponent);
std::complex<double> cx_asin(std::complex<double> z);
std::complex<double> cx_acos(std::complex<double> z);

// The real Lambert W function: the principal branch W0, or W-1 when `lower`.
std::expected<double, std::string> lambert_w_real(double x, bool lower);

// ---- Magnitude and cancellation analysis ----

// The error bound is at most half the value's modulus.
bool value_is_reliable(const ExprNode& tree, const ExprBindings& bindings);
// log10 of the modulus when the value is finite and not zero.
std::optional<double> direct_magnitude(const ExprNode& tree, const ExprBindings& bindings);
// The decimal exponent of the value, followed through products, powers and exponentials even where
// the value itself overflows or underflows the double range.
std::optional<double> magnitude_estimate(const ExprNode& tree, const ExprBindings& bindings);
// Whether magnitude_estimate can be trusted to within half a decade.
bool magnitude_is_reliable(const ExprNode& tree, const ExprBindings& bindings);
// +1 or -1 when the sign of the value can be decided.
std::optional<double> sign_estimate(const ExprNode& tree, const ExprBindings& bindings);
bool contains_log1p(const ExprNode& tree);

// The terms evaluated with `name` bound to `value`: (sum of values, sum of error bounds), or none
// when a term fails or is not a finite real.
std::optional<std::pair<double, double>> residual_sum_at(const std::vector<ExprNode>& terms,
                                                         const ExprBindings& bindings, std::string_view name,
                                                         double value);

// How far the bindings are from satisfying the relation: (relative residual, its relative error bound).
std::optional<std::pair<double, double>> relation_residual(const RelationSpec& relation, const ExprBindings& bindings);

}  // namespace vorn
