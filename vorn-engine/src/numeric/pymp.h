// Numerical integration of the mpmath module: quad (tanh-sinh on finite intervals, a substitution
// and adaptive Gauss-Kronrod where an end is infinite), all in doubles; and fsum in big floats.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/py.h"

namespace vorn {

// mpmath.quad(f, points): the sum of the integrals between consecutive points; a Float, or a Complex
// when the integrand has complex values.
Result<PyValue> mpmath_quad(const PyValue& f, const PyValue& points);

// The last degree of the tanh-sinh rule at a working precision of p bits.
int quad_max_degree(std::uint64_t p) noexcept;

// f(x) as a complex double: a Complex result gives its parts, any other number (v, 0).
Result<Complex> quad_eval(const PyValue& f, double x);

// quad_eval at a node; a node that rounded onto or past an end of (a, b) counts as 0 when f fails
// there or gives a non-finite value.
Result<Complex> quad_eval_guarded(const PyValue& f, double x, double a, double b);

// An integral with its error estimate.
struct QuadEstimate {
    Complex value;
    double error;
};

// The integrands of the adaptive rule: f itself, or f after the substitution x = c +- (1 - t) / t
// that maps an infinite end onto t = 0.
struct QuadIntegrand {
    enum class Form : std::uint8_t { Direct, Upper, Lower };
    const PyValue* f;
    Form form;
    double c;
    Result<Complex> operator()(double t) const;
};
Result<Complex> quad_eval_at(const PyValue& f, double x);
Result<Complex> quad_upper_infinite_point(const PyValue& f, double c, double t);
Result<Complex> quad_lower_infinite_point(const PyValue& f, double c, double t);

// The integral over [a, b] when an end is not finite.
Result<QuadEstimate> quad_infinite_interval(const PyValue& f, double a, double b);

// Globally adaptive 7-point Gauss / 15-point Kronrod integration, and one application of the rule.
Result<QuadEstimate> adaptive_gauss_kronrod(const QuadIntegrand& g, double a, double b);
Result<QuadEstimate> gauss_kronrod_15(const QuadIntegrand& g, double a, double b);

// The largest number of interval splits of the adaptive rule.
inline constexpr int kMaxGaussKronrodSplits = 4000;

// mpmath.fsum of the items above 53 bits: the sum at the working precision plus 64 bits, rounded
// once, as an Mpf. (At 53 bits or fewer the double sum answers.)
Result<PyValue> mpmath_fsum(std::span<const PyValue> items);

}  // namespace vorn
