// The spectrum of a blackbody: where it peaks (Wien's displacement law, per wavelength and per
// frequency) and its spectral radiance at one wavelength (Planck's law).

#include "numeric/pymath.h"
#include "procedures/blackbody.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

// The roots are stored: solving x = 5(1 - e^-x) at run time would only reproduce these doubles.
Result<PyValue> init_const_wien_x_wavelength() { return PyValue::floating(4.965114231744276); }
Result<PyValue> init_const_wien_x_frequency() { return PyValue::floating(2.8214393721220787); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_wien_x_wavelength, init_const_wien_x_wavelength)
QUANTUM_PHYSICS_CONSTANT_CELL(const_wien_x_frequency, init_const_wien_x_frequency)

Result<PyValue> planck_exponent(const PyValue& lam, const PyValue& T) {
    const PyValue hc = TRY(op_mul(TRY(const_h()), TRY(const_c())));
    const PyValue lam_k = TRY(op_mul(lam, TRY(const_k_b())));
    return op_div(hc, TRY(op_mul(lam_k, T)));
}

Result<PyValue> compute_wien_peak(RunContext& run, PyValue T) {
    if (TRY(op_le(T, PyValue::integer(0)))) return value_error("the temperature must be positive");
    const PyValue hc = TRY(op_mul(TRY(const_h()), TRY(const_c())));
    const PyValue b = TRY(op_div(hc, TRY(op_mul(TRY(const_wien_x_wavelength()), TRY(const_k_b())))));
    // A temperature far out takes an output beyond the doubles on its own: the peak wavelength in m below them
    // above about 1.3e305 K, the peak frequency above them above about 3e297 K (and x' k_B T on its way below
    // them under 6e-286 K); each not asked for is then formed from its factors, shown as 0 or left out, and
    // the peak wavelength in nm, asked for, refused only where it has left them itself.
    const PyValue in_m = TRY(op_div(b, T));
    const PyValue lambda_max =
        TRY(product_output(run, "lambda_max", "the peak wavelength b/T in m", in_m, {{b}, {T, -1, "T"}}));
    const PyValue nm = PyValue::floating(1e9);
    const PyValue lambda_max_nm = TRY(product_output(
        run, "lambda_max_nm", "the peak wavelength b/T in nm",
        TRY(is_normal(in_m)) ? std::optional(TRY(op_mul(in_m, nm))) : std::nullopt, {{b}, {nm}, {T, -1, "T"}}));
    // The frequency peak has its own root: nu_max is not c / lambda_max.
    const PyValue x_k = TRY(op_mul(TRY(const_wien_x_frequency()), TRY(const_k_b())));
    const PyValue x_k_T = TRY(op_mul(x_k, T));
    const PyValue h = TRY(const_h());
    const PyValue nu_max = TRY(product_output(
        run, "nu_max", "the peak frequency x' k_B T/h in Hz",
        TRY(is_normal(x_k_T)) ? std::optional(TRY(op_div(x_k_T, h))) : std::nullopt, {{x_k}, {T, 1, "T"}, {h, -1}}));
    return finish_outputs(make_dict({{str("lambda_max"), lambda_max},
                                     {str("lambda_max_nm"), lambda_max_nm},
                                     {str("nu_max"), nu_max},
                                     {str("b"), b}}));
}

namespace {

// x as ((h c)/k_B)/lam/T, a double or infinite where lam k_B T would underflow: for sizing x far out.
Result<PyValue> exponent_by_quotients(const PyValue& lam, const PyValue& T) {
    const PyValue hc_over_k = TRY(op_div(TRY(op_mul(TRY(const_h()), TRY(const_c()))), TRY(const_k_b())));
    return op_div(TRY(op_div(hc_over_k, lam)), T);
}

// The advice where the radiance has left the normal doubles: on the short side of the peak (x above about
// 4.97) a longer wavelength raises it, on the long side a shorter one; a higher temperature raises it on both.
constexpr std::string_view kNearerThePeak = "give a wavelength nearer the peak of the spectrum or a higher temperature";

// The spectral radiance in W/m^3, never 0 at a positive wavelength and temperature, where the occupation
// (its size occupation_size, log10) takes it below the normal doubles: refused with the size of the
// occupation times 2 h c^2/lam^5.
Result<PyValue> refuse_small_radiance(const PyValue& lam, double occupation_size) {
    const PyValue scale = TRY(op_mul(TRY(op_mul(TRY(op_mul(PyValue::integer(2), TRY(const_h()))), TRY(const_c()))),
                                     TRY(const_c())));
    const double size = occupation_size + TRY(log10_size(scale)) - 5 * TRY(log10_size(lam));
    return too_small_error("the spectral radiance in W/m^3", size, kNearerThePeak);
}

}  // namespace

Result<PyValue> compute_planck_spectral_radiance(RunContext& run, PyValue lam, PyValue T) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(lam, zero)) || TRY(op_le(T, zero)))
        return value_error("the wavelength and the temperature must be positive");
    const PyValue lam_T = TRY(op_mul(lam, T));
    // x divides by lam k_B T: below the normal doubles that product loses the digits of x, and at about
    // lam T = 1.8e-301 m K it is 0. Below the bound x is above 8.5e282, and the occupation and the radiance
    // lie so far below the normal doubles that x by quotients, a double or beyond them, sizes them.
    if (TRY(op_lt(lam_T, PyValue::floating(1.7e-285))))
        return refuse_small_radiance(lam, TRY(log10_of_exp_minus(TRY(exponent_by_quotients(lam, T)))));
    // Above it x falls below the normal doubles and the occupation 1/(e^x - 1), about 1/x, leaves them;
    // where the radiance, 2 c k_B T/lam^4 there, has left them first, that is refused.
    if (TRY(op_lt(PyValue::floating(6e305), lam_T))) {
        const PyValue rayleigh_jeans = TRY(op_mul(TRY(op_mul(PyValue::integer(2), TRY(const_c()))), TRY(const_k_b())));
        const double size = TRY(log10_size(rayleigh_jeans)) + TRY(log10_size(T)) - 4 * TRY(log10_size(lam));
        if (size < kLog10SmallestNormal)
            return too_small_error("the spectral radiance in W/m^3", size, kNearerThePeak);
        return value_error("the wavelength times the temperature must be at most 6e305 m K");
    }
    // lam^5 leaves the normal doubles below 3e-62 m, where the radiance could only be refused as too large
    // or, where the occupation has left the normal doubles, too small; 2 h c^2/lam^5 leaves them above
    // about 1.4e58 m, where the radiance itself is still a double.
    if (TRY(op_lt(lam, PyValue::floating(3e-62)))) {
        const PyValue x = TRY(exponent_by_quotients(lam, T));
        if (TRY(op_lt(PyValue::floating(kLargestNormalExponent), x)))
            return refuse_small_radiance(lam, TRY(log10_of_exp_minus(x)));
        return value_error("the wavelength must be at least 3e-62 m");
    }
    const bool beyond_lam5 = TRY(op_lt(PyValue::floating(1e58), lam));
    const PyValue x = TRY(planck_exponent(lam, T));
    // 1/(e^x - 1) from expm1 keeps its precision where x is small; above x = 700 it equals e^-x to far
    // below a double's precision, and e^-x never overflows.
    PyValue occupation;
    if (TRY(op_lt(PyValue::integer(700), x)))
        occupation = TRY(call_math_function("exp", TRY(op_neg(x))));
    else
        occupation = TRY(op_div(PyValue::integer(1), TRY(call_math_function("expm1", x))));
    PyValue B = TRY(op_mul(PyValue::integer(2), TRY(const_h())));
    B = TRY(op_mul(B, TRY(const_c())));
    B = TRY(op_mul(B, TRY(const_c())));
    if (!beyond_lam5) {
        B = TRY(op_mul(TRY(op_div(B, TRY(op_pow(lam, PyValue::integer(5))))), occupation));
    } else {
        // 2 h c^2 (e^x - 1)^-1 divided by lam five times: every quotient is larger than the radiance, so
        // none leaves the doubles before it does.
        B = TRY(op_mul(B, occupation));
        for (int k = 0; k < 5; ++k) B = TRY(op_div(B, lam));
    }
    if (TRY(is_infinite(B)))
        return value_error("the spectral radiance is too large for these numbers: 2 h c^2/(lam^5 (e^x - 1)) must "
                           "stay below 1.8e308 W/m^3");
    PyValue B_per_nm = TRY(op_mul(B, PyValue::floating(1e-09)));
    // Neither the occupation nor the radiance is ever 0 at a positive wavelength and temperature: below the
    // normal doubles (the occupation from x above about 708.4, the radiance far out on either side of the
    // peak) the radiance refuses the answer, and the others are shown as 0 for their size.
    if (TRY(below_normal(occupation)) || TRY(below_normal(B_per_nm))) {
        const bool from_exponent = TRY(op_lt(PyValue::integer(700), x));
        const double occupation_size = from_exponent ? TRY(log10_of_exp_minus(x)) : TRY(log10_size(occupation));
        if (TRY(below_normal(B))) return refuse_small_radiance(lam, occupation_size);
        if (TRY(below_normal(B_per_nm)))
            B_per_nm = TRY(
                shown_as_zero(run, "B_lambda_per_nm", "the spectral radiance in W/(m^2 sr nm)", TRY(log10_size(B)) - 9,
                              kNearerThePeak));
        if (TRY(below_normal(occupation)))
            occupation = TRY(shown_as_zero(run, "occupation", "the occupation 1/(e^x - 1)", occupation_size,
                                           "give a longer wavelength or a higher temperature"));
    }
    return finish_outputs(make_dict(
        {{str("B_lambda"), B}, {str("B_lambda_per_nm"), B_per_nm}, {str("occupation"), occupation}, {str("x"), x}}));
}

}  // namespace quantum_physics
