// The mpmath module by function name and the builtin complex(); the special functions behind its
// names (zeta, e1, gammainc with the regularized incomplete gamma, besselj, legendre, chebyt) and the
// bracketing root finder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include <gmpxx.h>

#include "runtime/py.h"

namespace vorn {

// ---- The module ------------------------------------------------------------------------------------------

// mpmath.<name>(args...) with positional arguments; the name without the module prefix.
Result<PyValue> call_mpmath_function(std::string_view name, std::span<const PyValue> args);

// The same with the arguments written in place: call_mpmath_function("gammainc", {z, zero, x}).
inline Result<PyValue> call_mpmath_function(std::string_view name, std::initializer_list<PyValue> args) {
    return call_mpmath_function(name, std::span<const PyValue>(args.begin(), args.size()));
}

// Type "<name>() missing an argument": a call of a module function that stops before an argument it
// needs.
std::unexpected<PyError> mpmath_missing_argument(std::string_view name);

// The argument at i as a double, or mpmath_missing_argument(name) when the call stops before it.
Result<double> mpmath_arg_f64(std::span<const PyValue> args, std::size_t i, std::string_view name);

// The builtin complex(x) and complex(re, im); also mpmath.mpc.
Result<PyValue> complex(std::span<const PyValue> args);

// The n points i * (b - a) / (n - 1) + a of mpmath.linspace (n is 0 or at least 2).
PyValue linspace_points(double a, double b, std::uint64_t n);

// The largest point count linspace makes.
inline constexpr std::uint64_t kMaxLinspacePoints = 1048576;

// Above this many extra bits, expm1 and log1p refuse an argument: its magnitude is below 2^-4080.
inline constexpr std::uint64_t kMaxTinyArgumentBits = 4096;

// ---- Special functions -----------------------------------------------------------------------------------

// The Riemann zeta function of a real s > 1, by Euler-Maclaurin summation in doubles.
Result<double> mpmath_zeta(double s);

// The exponential integral E1 of a number: a Float at 53 bits or fewer, else an Mpf.
Result<PyValue> mpmath_e1(const PyValue& v);

// The integral from a to b of t^(z - 1) e^-t dt in doubles.
Result<double> mpmath_gammainc(double z, double a, double b);

// The regularized incomplete gamma functions (P(a, x), Q(a, x)) in doubles.
std::pair<double, double> incomplete_gamma_pq(double a, double x);

// mpmath.besselj(n, x), legendre(n, x) and chebyt(n, x) on the call's arguments.
Result<PyValue> mpmath_besselj(std::span<const PyValue> args);
Result<PyValue> mpmath_orthogonal(bool is_legendre, std::span<const PyValue> args);

// The Legendre or Chebyshev polynomial of degree n at an exact x, rounded once to the nearest double.
double orthogonal_polynomial(bool is_legendre, std::uint64_t n, const mpq_class& x);

// ---- Big-float incomplete gamma and factorial ------------------------------------------------------------

// gammainc(z, a, b) at the working precision (above 53 bits) as an Mpf: the arguments as the caller
// passed them (a and b may be absent) and their doubles as the double path reads them (0 and +inf for
// absent ends). Orders and failures are those of the double path.
Result<PyValue> mpmath_gammainc_mpf(std::span<const PyValue> args, double z, double a, double b);

// factorial(x) = gamma(x + 1) at the working precision (above 53 bits) as an Mpf, for an x the double
// path accepts (its gamma(x + 1) is finite).
Result<PyValue> mpmath_factorial_mpf(const PyValue& x);

// The largest number of terms the big-float series and continued fractions of gammainc take.
inline constexpr std::uint64_t kMaxGammaincTerms = 1000000;

// ---- findroot ---------------------------------------------------------------------------------------------

// Calls a Function value with the one argument Float(x) and reads the result as a double.
Result<double> call_function_f64(const PyValue& f, double x);

// A root of f between the two points of `bracket`, by bisection in doubles; a Float.
Result<PyValue> findroot(const PyValue& f, const PyValue& bracket);

}  // namespace vorn
