// Light as photons: the energy, frequency and momentum of one photon, the photoelectric effect with its
// threshold, the photon-number statistics of a coherent state, and Compton scattering by a free electron.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "lib.h"
#include "procedures/params.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "procedures/wells.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

// Every output is computed before its Dict is built: a TRY that leaves a braced list early would skip
// the destructors of the pairs already made there.

namespace {

// The inputs read as typed.
constexpr ParamSlot kAlpha = param_slot(params::coherent_state_photon_statistics, "alpha");

// h c, read from the cells anew at each use, h first.
Result<PyValue> planck_times_c() { return op_mul(TRY(const_h()), TRY(const_c())); }

// Joules per kiloelectronvolt: 1000.0 e.
Result<PyValue> joules_per_kev() { return op_mul(PyValue::floating(1000.0), TRY(const_e())); }

// ln P(n) = -|alpha|^2 + 2n ln|alpha| - ln n! and P(n) itself where its terms are large: in doubles each is
// off by about 1e-16 of its size, and for the n near |alpha|^2 that have a P_n to show they cancel to a
// number near 0 (sizes of 1.8e10 to about -11 at alpha 3e4, n 9e8). There they are formed from alpha and n
// as typed, at a precision that keeps 80 bits after they cancel; nothing where the doubles keep the digits.
std::optional<std::pair<double, double>> precise_log_probability(const RunContext& run, double alpha, double n,
                                                                 double largest_term) {
    if (!std::isfinite(alpha) || !std::isfinite(n) || !std::isfinite(largest_term)) return std::nullopt;
    const std::optional<std::uint64_t> bits = phase_bits(std::log2(largest_term));
    if (!bits) return std::nullopt;
    const std::uint64_t working = *bits + 8;
    const BigFloat A = exact_to_bits(run.exact_input(kAlpha, alpha), working);
    BigFloat N = exact_to_bits(decimal_of(n), working);  // a whole number: its double is its value
    BigFloat log_P(static_cast<mpfr_prec_t>(working)), term(static_cast<mpfr_prec_t>(working));
    mpfr_log(log_P.get(), A.get(), MPFR_RNDN);
    mpfr_mul(log_P.get(), log_P.get(), N.get(), MPFR_RNDN);
    mpfr_mul_2ui(log_P.get(), log_P.get(), 1, MPFR_RNDN);
    mpfr_sqr(term.get(), A.get(), MPFR_RNDN);
    mpfr_sub(log_P.get(), log_P.get(), term.get(), MPFR_RNDN);
    mpfr_add_ui(N.get(), N.get(), 1, MPFR_RNDN);
    mpfr_lngamma(term.get(), N.get(), MPFR_RNDN);
    mpfr_sub(log_P.get(), log_P.get(), term.get(), MPFR_RNDN);
    mpfr_exp(term.get(), log_P.get(), MPFR_RNDN);
    return std::pair{mpfr_get_d(log_P.get(), MPFR_RNDN), mpfr_get_d(term.get(), MPFR_RNDN)};
}

}  // namespace

Result<PyValue> compute_photon_energy(RunContext& run, PyValue lam) {
    // 0 < lam, then isfinite: zero, negative, NaN and infinite wavelengths share the one refusal.
    bool positive = TRY(op_lt(PyValue::integer(0), lam));
    if (positive) positive = value_truthy(TRY(call_math_function("isfinite", lam)));
    if (!positive) return value_error("the wavelength must be positive");

    // Each output is a constant over lam: a wavelength far out takes some of them beyond the doubles (f above
    // them below 1.7e-300 m, p below them above 2.9e274 m), each then shown as 0 or left out on its own,
    // and the energy in eV, asked for, refused only where it has left them itself.
    const PyValue hc = TRY(planck_times_c());
    const PyValue E_formed = TRY(op_div(hc, lam));
    // The usual photon: between these wavelengths every output is a normal double as formed.
    if (!TRY(op_lt(lam, PyValue::floating(1.7e-300))) && !TRY(op_lt(PyValue::floating(2.9e274), lam))) {
        const PyValue E_eV = TRY(op_div(E_formed, TRY(const_e())));
        const PyValue f = TRY(op_div(TRY(const_c()), lam));
        const PyValue p = TRY(op_div(TRY(const_h()), lam));
        return finish_outputs(make_dict({{str("E"), E_formed}, {str("E_eV"), E_eV}, {str("f"), f}, {str("p"), p}}));
    }
    const PyValue E =
        TRY(product_output(run, "E", "the photon energy h c/lam in J", E_formed, {{hc}, {lam, -1, "lam"}}));
    const PyValue e = TRY(const_e());
    std::optional<PyValue> E_eV_formed;
    if (TRY(is_normal(E_formed))) E_eV_formed = TRY(op_div(E_formed, e));
    const PyValue E_eV = TRY(
        product_output(run, "E_eV", "the photon energy h c/lam in eV", E_eV_formed, {{hc}, {e, -1}, {lam, -1, "lam"}}));
    const PyValue c = TRY(const_c());
    const PyValue f =
        TRY(product_output(run, "f", "the frequency c/lam in Hz", TRY(op_div(c, lam)), {{c}, {lam, -1, "lam"}}));
    const PyValue h = TRY(const_h());
    const PyValue p =
        TRY(product_output(run, "p", "the momentum h/lam in kg m/s", TRY(op_div(h, lam)), {{h}, {lam, -1, "lam"}}));
    return finish_outputs(make_dict({{str("E"), E}, {str("E_eV"), E_eV}, {str("f"), f}, {str("p"), p}}));
}

Result<PyValue> compute_photoelectric_effect(RunContext&, PyValue lam, PyValue W) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(lam, zero)) || TRY(op_le(W, zero)))
        return value_error("the wavelength and the work function must be positive");
    // The photon energy in eV and the threshold frequency W/h stay doubles.
    if (TRY(op_lt(lam, PyValue::floating(1e-314)))) return value_error("the wavelength must be at least 1e-314 m");
    if (TRY(op_lt(PyValue::floating(1e274), W))) return value_error("the work function must be at most 1e274 J");

    const PyValue E_ph = TRY(op_div(TRY(planck_times_c()), lam));
    PyValue K = TRY(op_sub(E_ph, W));
    // A photon short of the work function by at most 1e-12 of its energy is at the threshold: the
    // wavelength hc/W itself, read back from its decimal text, must not be refused.
    const PyValue tolerance = TRY(op_mul(TRY(op_neg(PyValue::floating(1e-12))), E_ph));
    if (TRY(op_lt(K, tolerance)))
        return value_error("no electrons are emitted: the photon energy is below the work function");
    const PyValue pair[] = {K, PyValue::floating(0.0)};
    K = TRY(builtin_min_max(pair, true));

    const PyValue lambda0 = TRY(op_div(TRY(planck_times_c()), W));
    const PyValue E_photon_eV = TRY(op_div(E_ph, TRY(const_e())));
    const PyValue K_max_eV = TRY(op_div(K, TRY(const_e())));
    const PyValue V_stop = TRY(op_div(K, TRY(const_e_alt())));
    const PyValue lambda0_nm = TRY(op_mul(lambda0, PyValue::floating(1000000000.0)));
    const PyValue f0 = TRY(op_div(W, TRY(const_h())));
    return finish_outputs(make_dict({{str("E_photon_eV"), E_photon_eV},
                                     {str("K_max_eV"), K_max_eV},
                                     {str("V_stop"), V_stop},
                                     {str("lambda_threshold"), lambda0},
                                     {str("lambda_threshold_nm"), lambda0_nm},
                                     {str("f_threshold"), f0}}));
}

Result<PyValue> compute_coherent_state_photon_statistics(RunContext& run, PyValue alpha, PyValue n) {
    const PyValue zero = PyValue::integer(0);
    // alpha < 0 rather than alpha >= 0: a NaN amplitude is computed, not refused.
    if (TRY(op_lt(alpha, zero))) return value_error("give |alpha| (a non-negative number)");
    if (TRY(op_lt(n, zero))) return value_error("n must be a whole number >= 0");
    // Beyond it the mean |alpha|^2 is no double.
    if (TRY(op_lt(PyValue::floating(1.3e154), alpha))) return value_error("|alpha| must be at most 1.3e154");

    const PyValue mean = TRY(op_mul(alpha, alpha));
    PyValue P, log_P_n, mean_shown = mean, variance = mean;
    if (value_eq(alpha, zero)) {
        // The vacuum: log(0) is no number, and the distribution is all at n = 0.
        P = PyValue::floating(value_eq(n, zero) ? 1.0 : 0.0);
    } else {
        // ln P(n) = -|alpha|^2 + 2n ln|alpha| - ln n!: neither |alpha|^(2n) nor n! is ever formed, so a
        // large n neither overflows nor underflows on the way.
        const PyValue minus_mean = TRY(op_neg(mean));
        const PyValue two_n_log =
            TRY(op_mul(TRY(op_mul(PyValue::integer(2), n)), TRY(call_math_function("log", alpha))));
        const PyValue log_power = TRY(op_add(minus_mean, two_n_log));
        const PyValue log_factorial = TRY(call_math_function("lgamma", TRY(op_add(n, PyValue::integer(1)))));
        log_P_n = TRY(op_sub(log_power, log_factorial));
        P = TRY(call_math_function("exp", log_P_n));
        const double mean_f = TRY(value_to_f64(mean)), two_n_log_f = TRY(value_to_f64(two_n_log)),
                     log_factorial_f = TRY(value_to_f64(log_factorial));
        const double largest_term = std::max({std::fabs(mean_f), std::fabs(two_n_log_f), std::fabs(log_factorial_f)});
        if (const auto precise =
                precise_log_probability(run, TRY(value_to_f64(alpha)), TRY(value_to_f64(n)), largest_term)) {
            log_P_n = PyValue::floating(precise->first);
            P = PyValue::floating(precise->second);
        }
    }
    PyValue P_0 = TRY(call_math_function("exp", TRY(op_neg(mean))));
    // For |alpha| > 0 no output is 0: the mean below the normal doubles for a faint state, P_0 for a bright
    // one, P_n in either; each is shown as 0 for its size, or refuses the answer where it is asked for.
    if (!value_eq(alpha, zero)) {
        if (TRY(below_normal(P))) {
            // P_n grows as |alpha|^2 nears n from either side.
            P = TRY(shown_as_zero(run, "P_n", "the probability P_n", -TRY(log10_of_exp_minus(log_P_n)),
                                  "give |alpha|^2 nearer n"));
        }
        if (TRY(below_normal(mean))) {
            const double size = 2 * TRY(log10_size(alpha));
            const std::string_view larger = "give a larger |alpha|";
            variance = TRY(shown_as_zero(run, "variance", "the variance |alpha|^2", size, larger));
            mean_shown = TRY(shown_as_zero(run, "mean_n", "the mean photon number |alpha|^2", size, larger));
        }
        if (TRY(below_normal(P_0)))
            P_0 = TRY(shown_as_zero(run, "P_0", "the vacuum probability P_0 = e^(-|alpha|^2)",
                                    TRY(log10_of_exp_minus(mean)), "give a smaller |alpha|"));
    }
    return finish_outputs(
        make_dict({{str("P_n"), P}, {str("mean_n"), mean_shown}, {str("variance"), variance}, {str("P_0"), P_0}}));
}

Result<PyValue> compute_compton_scattering(RunContext& run, PyValue lam, PyValue theta) {
    const PyValue zero = PyValue::integer(0), two = PyValue::integer(2);
    if (TRY(op_le(lam, zero))) return value_error("the wavelength must be positive");
    // 0 <= theta <= pi as a chain: a NaN fails the first link and is refused with the rest.
    bool in_range = TRY(op_le(zero, theta));
    if (in_range) in_range = TRY(op_le(theta, float_pi()));
    if (!in_range) return value_error("the scattering angle must lie between 0 and 180 degrees");
    const PyValue lambda_C = TRY(op_div(TRY(const_h()), TRY(op_mul(TRY(const_m_e()), TRY(const_c())))));
    // 2 lambda_C sin^2(theta/2) rather than lambda_C (1 - cos theta): no cancellation at small angles.
    const PyValue twice_lambda_C = TRY(op_mul(two, lambda_C));
    const PyValue half_sine = TRY(call_math_function("sin", TRY(op_div(theta, two))));
    const PyValue picometres = PyValue::floating(1e12);
    const PyValue shift_scale = TRY(op_mul(twice_lambda_C, picometres));
    const PyValue shift = TRY(op_mul(twice_lambda_C, TRY(op_pow(half_sine, two))));
    const PyValue lambda_prime = TRY(op_add(lam, shift));

    const PyValue E_in = TRY(op_div(TRY(planck_times_c()), lam));
    const PyValue E_out = TRY(op_div(TRY(planck_times_c()), lambda_prime));
    // The recoil energy E_in - E_out as E_in shift/lambda': the same without the difference of two
    // nearly equal energies.
    const PyValue recoil = TRY(op_div(TRY(op_mul(E_in, shift)), lambda_prime));
    // A wavelength far out takes the photon energies in J below the normal doubles (lam above about 8e282 m)
    // while in keV they are still ones, and the wavelength in pm beyond the doubles: each is then formed
    // from its factors, or refused or left out for its size.
    const PyValue lambda_prime_pm = TRY(product_output(run, "lambda_prime_pm", "the scattered wavelength in pm",
                                                       TRY(op_mul(lambda_prime, picometres)),
                                                       {{lambda_prime, 1, "lam"}, {picometres}}));
    PyValue shift_pm = TRY(op_mul(shift, picometres));
    const PyValue hc = TRY(planck_times_c()), keV = TRY(joules_per_kev());
    const PyValue E_in_keV =
        TRY(product_output(run, "E_in_keV", "the incoming photon energy h c/lam in keV",
                           TRY(is_normal(E_in)) ? std::optional(TRY(op_div(E_in, keV))) : std::nullopt,
                           {{hc}, {keV, -1}, {lam, -1, "lam"}}));
    const PyValue E_out_keV =
        TRY(product_output(run, "E_out_keV", "the scattered photon energy h c/lam' in keV",
                           TRY(is_normal(E_out)) ? std::optional(TRY(op_div(E_out, keV))) : std::nullopt,
                           {{hc}, {keV, -1}, {lambda_prime, -1, "lam"}}));
    PyValue K_keV = TRY(op_div(recoil, TRY(joules_per_kev())));
    // At a grazing angle or a long wavelength the shift in metres and the recoil in joules leave the normal
    // doubles before the outputs in pm and keV do: these are then formed in those units, the half sine
    // entering last. Below the normal doubles either is shown as 0 for its size, never 0 but at theta = 0.
    if (value_truthy(half_sine) && !(TRY(is_normal(shift)) && TRY(is_normal(recoil)) && TRY(is_normal(shift_pm)) &&
                                     TRY(is_normal(K_keV)))) {
        shift_pm = TRY(op_mul(TRY(op_mul(shift_scale, half_sine)), half_sine));
        // E_in 2 lambda_C/lambda' is beyond the doubles for the shortest wavelengths: there the half sine
        // enters each factor first, (2 lambda_C/lambda' sin) (E_in sin), both finite as the recoil is below E_in.
        const PyValue per_wavelength = TRY(op_div(twice_lambda_C, lambda_prime));
        const PyValue recoil_scale = TRY(op_mul(E_in_keV, per_wavelength));
        K_keV = TRY(is_finite(recoil_scale))
                    ? TRY(op_mul(TRY(op_mul(recoil_scale, half_sine)), half_sine))
                    : TRY(op_mul(TRY(op_mul(per_wavelength, half_sine)), TRY(op_mul(half_sine, E_in_keV))));
        const double sine_squared = 2 * TRY(log10_size(half_sine));
        const double shift_size = TRY(log10_size(shift_scale)) + sine_squared;
        if (TRY(below_normal(shift_pm)))
            shift_pm = TRY(shown_as_zero(run, "shift_pm", "the wavelength shift in pm", shift_size,
                                         "give a larger angle"));
        if (TRY(below_normal(K_keV))) {
            const double size = shift_size + TRY(log10_size(E_in_keV)) - TRY(log10_size(lambda_prime)) - 12;
            K_keV = TRY(shown_as_zero(run, "K_electron_keV", "the electron's recoil energy in keV", size,
                                      "give a larger angle or a shorter wavelength"));
        }
    }
    return finish_outputs(make_dict({{str("lambda_prime"), lambda_prime},
                                     {str("lambda_prime_pm"), lambda_prime_pm},
                                     {str("shift_pm"), shift_pm},
                                     {str("E_in_keV"), E_in_keV},
                                     {str("E_out_keV"), E_out_keV},
                                     {str("K_electron_keV"), K_keV}}));
}

}  // namespace quantum_physics
