// Crystalline solids: the Einstein oscillator in closed form, and the Debye heat capacity by a
// quadrature of the Debye integrand at 25 digits.

#include "procedures/solids.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "numeric/pympf_module.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> init_const_gas_r() { return PyValue::floating(8.31446261815324); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_gas_r, init_const_gas_r)

namespace {

// Below this x, (e^x - 1)^2 leaves the normal doubles and soon underflows to 0, where C/k would divide
// by it; n and C/k have long been T/theta_E and 1 to double precision: the classical limit is taken there.
constexpr double kSmallestEinsteinRatio = 1e-150;

// The mean energy k_B theta_E (n + 1/2) in eV; below about 1e-284 K k_B theta_E leaves the normal doubles,
// and k_B/e takes theta_E first.
Result<PyValue> einstein_energy_eV(const PyValue& theta_E, const PyValue& quanta) {
    const PyValue energy = TRY(op_mul(TRY(const_k_b()), theta_E));
    if (TRY(is_normal(energy))) return op_div(TRY(op_mul(energy, quanta)), TRY(const_e()));
    return op_mul(TRY(op_mul(TRY(op_div(TRY(const_k_b()), TRY(const_e()))), theta_E)), quanta);
}

// Far above theta_E (x = theta_E/T below 1e-150) the oscillator is classical to double precision: n =
// 1/x - 1/2 + x/12 is T/theta_E, the mean energy k_B T, C/k = 1 - x^2/12 is 1, and S/k = 1 - ln x. n alone
// can pass the largest double (T above 1.8e308 theta_E): it is not asked for, and is then left out.
Result<PyValue> einstein_classical(RunContext& run, const PyValue& theta_E, const PyValue& T) {
    const PyValue ratio = TRY(op_div(T, theta_E));
    const PyValue n =
        TRY(is_finite(ratio)) ? ratio
                              : TRY(left_out(run, "n_mean", "the mean occupation n = T/theta_E",
                                             TRY(log10_size(T)) - TRY(log10_size(theta_E)),
                                             "give a lower temperature or a higher Einstein temperature"));
    const PyValue U_eV = TRY(op_div(TRY(op_mul(TRY(const_k_b()), T)), TRY(const_e())));
    const PyValue C = PyValue::floating(1.0);
    const PyValue C_molar = TRY(op_mul(TRY(op_mul(PyValue::integer(3), TRY(const_gas_r()))), C));
    const PyValue log_ratio = TRY(op_sub(TRY(call_math_function("log", T)), TRY(call_math_function("log", theta_E))));
    const PyValue S = TRY(op_add(PyValue::integer(1), log_ratio));
    return finish_outputs(make_dict({{str("n_mean"), n},
                                     {str("U_eV"), U_eV},
                                     {str("C_over_k"), C},
                                     {str("C_molar"), C_molar},
                                     {str("S_over_k"), S}}));
}

// Below this x = theta_D/T, the quadrature's absolute error test stops before the integral x^3/3 has
// its twelve digits, and far below it x^4 underflows and (T/theta_D)^3 overflows: the heat capacity is
// taken from the series of the integrand there.
constexpr double kSmallestDebyeRatio = 1e-7;

// Far above theta_D the integrand t^4 e^t/(e^t - 1)^2 is t^2 (1 - t^2/12 + t^4/240 - ...), so that C_V/3R =
// 3 I/x^3 = 1 - x^2/20 + x^4/560 - ...: below x = 1e-7 the third term lies under 2e-31, and C_V is 3R to
// double precision. The integral I itself, x^3/3 times the same factor, leaves the normal doubles once x^3
// does (T above about 3.5e102 theta_D): it is not asked for, and is then shown as 0 for its size.
Result<PyValue> debye_far_above(RunContext& run, const PyValue& T, const PyValue& theta_D, const PyValue& x) {
    const PyValue C3 = TRY(op_sub(PyValue::integer(1), TRY(op_div(TRY(op_mul(x, x)), PyValue::integer(20)))));
    const PyValue C_molar = TRY(op_mul(TRY(op_mul(PyValue::integer(3), TRY(const_gas_r()))), C3));
    PyValue I = TRY(op_mul(TRY(op_div(TRY(op_mul(TRY(op_mul(x, x)), x)), PyValue::integer(3))), C3));
    if (TRY(below_normal(I))) {
        // From the inputs' sizes, as x itself may have left the normal doubles.
        const double size = 3 * (TRY(log10_size(theta_D)) - TRY(log10_size(T))) - std::log10(3.0);
        I = TRY(shown_as_zero(run, "debye_integral", "the Debye integral, about (theta_D/T)^3/3,", size,
                              "give a lower temperature or a higher Debye temperature"));
    }
    return finish_outputs(make_dict({{str("C_molar"), C_molar}, {str("C_over_3R"), C3}, {str("debye_integral"), I}}));
}

}  // namespace

Result<PyValue> compute_einstein_oscillator(RunContext& run, PyValue theta_E, PyValue T) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(theta_E, zero)) || TRY(op_le(T, zero)))
        return value_error("the Einstein temperature and the temperature must be positive");
    const PyValue x = TRY(op_div(theta_E, T));
    if (TRY(op_lt(x, PyValue::floating(kSmallestEinsteinRatio)))) return einstein_classical(run, theta_E, T);
    // n = 1/(e^x - 1), about e^-x and the smallest of the outputs once x is large (C/k, S/k and C_molar
    // are about x^2 e^-x, (x + 1) e^-x and 3R x^2 e^-x): beyond the bound it leaves the normal doubles, and
    // soon rounds to 0, though no output is 0 at any temperature. There the heat capacity, asked for, is
    // refused once it has left them too, and the others are formed through their exponents and shown as 0
    // where they have. Tested on x before the exponential.
    if (TRY(op_lt(PyValue::floating(kLargestNormalExponent), x))) {
        const std::string_view warmer = "give a higher temperature or a lower Einstein temperature";
        const PyValue three_R = TRY(op_mul(PyValue::integer(3), TRY(const_gas_r())));
        const PyValue log_x = TRY(call_math_function("log", x));
        // Where x is beyond the doubles so are the sizes.
        const double decay = TRY(is_infinite(x)) ? -std::numeric_limits<double>::infinity() : TRY(log10_of_exp_minus(x));
        const double C_size = std::isfinite(decay) ? 2 * TRY(log10_size(x)) + decay : decay;
        if (C_size + TRY(log10_size(three_R)) < kLog10SmallestNormal)
            return too_small_error("the molar heat capacity 3 R x^2 e^x/(e^x - 1)^2 in J/(mol K)",
                                   C_size + TRY(log10_size(three_R)), warmer);
        PyValue C = TRY(call_math_function("exp", TRY(op_sub(TRY(op_mul(PyValue::integer(2), log_x)), x))));
        // 3R x^2 e^-x with 3R inside the exponent: it keeps its digits wherever it is a normal double.
        const PyValue log_3R_x2 = TRY(op_add(TRY(call_math_function("log", three_R)), TRY(op_mul(PyValue::integer(2), log_x))));
        const PyValue C_molar = TRY(call_math_function("exp", TRY(op_sub(log_3R_x2, x))));
        if (TRY(below_normal(C))) C = TRY(shown_as_zero(run, "C_over_k", "the heat capacity C/k_B", C_size, warmer));
        PyValue S = TRY(call_math_function("exp", TRY(op_sub(TRY(call_math_function("log1p", x)), x))));
        if (TRY(below_normal(S)))
            S = TRY(shown_as_zero(
                run, "S_over_k", "the entropy S/k_B",
                std::isfinite(decay) ? TRY(log10_size(TRY(op_add(x, PyValue::integer(1))))) + decay : decay, warmer));
        const PyValue n =
            TRY(shown_as_zero(run, "n_mean", "the mean occupation n = 1/(e^x - 1), x = theta_E/T,", decay, warmer));
        const PyValue U_eV = TRY(einstein_energy_eV(theta_E, PyValue::floating(0.5)));
        return finish_outputs(make_dict({{str("n_mean"), n},
                                         {str("U_eV"), U_eV},
                                         {str("C_over_k"), C},
                                         {str("C_molar"), C_molar},
                                         {str("S_over_k"), S}}));
    }
    const PyValue em1 = TRY(call_math_function("expm1", x));
    const PyValue n = TRY(op_div(PyValue::integer(1), em1));

    // C/k = x^2 e^x/(e^x - 1)^2, and x^2 e^-x from x = 300 on (and for a NaN x), where the squares of
    // e^x would leave the doubles.
    PyValue C;
    if (TRY(op_lt(x, PyValue::integer(300)))) {
        const PyValue top = TRY(op_mul(TRY(op_mul(x, x)), TRY(call_math_function("exp", x))));
        const PyValue bottom = TRY(op_mul(em1, em1));
        C = TRY(op_div(top, bottom));
    } else {
        C = TRY(op_mul(TRY(op_mul(x, x)), TRY(call_math_function("exp", TRY(op_neg(x))))));
    }

    // U = k_B theta_E (n + 1/2), the zero-point energy included, in eV.
    const PyValue U_eV = TRY(einstein_energy_eV(theta_E, TRY(op_add(n, PyValue::floating(0.5)))));
    const PyValue C_molar = TRY(op_mul(TRY(op_mul(PyValue::integer(3), TRY(const_gas_r()))), C));

    // S/k = x n - ln(1 - e^-x). Above ln 2, 1 - e^-x is near 1 and log1p keeps the e^-x that the
    // logarithm of -expm1(-x) would lose; at or below it, -expm1(-x) is the accurate form.
    const PyValue x_n = TRY(op_mul(x, n));
    PyValue log_term;
    if (TRY(op_lt(PyValue::floating(std::numbers::ln2), x)))
        log_term = TRY(call_math_function("log1p", TRY(op_neg(TRY(call_math_function("exp", TRY(op_neg(x))))))));
    else
        log_term = TRY(call_math_function("log", TRY(op_neg(TRY(call_math_function("expm1", TRY(op_neg(x))))))));
    const PyValue S = TRY(op_sub(x_n, log_term));

    return finish_outputs(make_dict({{str("n_mean"), n},
                                     {str("U_eV"), U_eV},
                                     {str("C_over_k"), C},
                                     {str("C_molar"), C_molar},
                                     {str("S_over_k"), S}}));
}

Result<PyValue> debye_integrand(std::span<const PyValue> args) {
    const PyValue& x = args[0];
    if (value_eq(x, PyValue::integer(0))) return call_mpmath_function("mpf", {PyValue::integer(0)});
    const PyValue top = TRY(op_mul(TRY(op_pow(x, PyValue::integer(4))), TRY(call_mpmath_function("exp", {x}))));
    const PyValue bottom = TRY(op_pow(TRY(call_mpmath_function("expm1", {x})), PyValue::integer(2)));
    return op_div(top, bottom);
}

Result<PyValue> debye_quadrature(const PyValue& x, const PyValue& integrand) {
    const WorkPrecisionScope precision = TRY(enter_work_precision("workdps", PyValue::integer(25)));
    const PyValue middle = TRY(builtin_min_max(std::array{x, PyValue::integer(1)}, false));
    const PyValue points = make_list({PyValue::integer(0), middle, x});
    const PyValue q = TRY(call_mpmath_function("quad", {integrand, points}));
    return builtin_float(q);
}

Result<PyValue> compute_debye_heat_capacity(RunContext& run, PyValue T, PyValue theta_D) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(T, zero)) || TRY(op_le(theta_D, zero)))
        return value_error("the temperature and the Debye temperature must be positive");

    const PyValue x = TRY(op_div(theta_D, T));
    if (TRY(op_lt(PyValue::integer(600), x)))
        return value_error("T is below theta_D/600: use the T^3 law (the integral equals 4 pi^4/15 to double precision)");
    if (TRY(op_lt(x, PyValue::floating(kSmallestDebyeRatio)))) return debye_far_above(run, T, theta_D, x);

    const PyValue I = TRY(debye_quadrature(x, make_function(debye_integrand)));

    const PyValue t = TRY(op_div(T, theta_D));
    const PyValue C3 = TRY(op_mul(TRY(op_mul(PyValue::integer(3), TRY(op_pow(t, PyValue::integer(3))))), I));
    const PyValue C_molar = TRY(op_mul(TRY(op_mul(PyValue::integer(3), TRY(const_gas_r()))), C3));
    return finish_outputs(make_dict({{str("C_molar"), C_molar}, {str("C_over_3R"), C3}, {str("debye_integral"), I}}));
}

}  // namespace quantum_physics
