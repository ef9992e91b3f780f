// A particle in a box of width L with infinitely high walls: its levels, the photon of a drop between
// two of them, the probability of finding it in part of the box, and its position and momentum spreads.

#include <cmath>

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/wells.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

Result<PyValue> sin_of(const PyValue& x) { return call_math_function("sin", x); }

Result<PyValue> require_mass_and_width(const PyValue& m, const PyValue& L) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(m, zero)) || TRY(op_le(L, zero))) return value_error("the mass and the width must be positive");
    return PyValue::none();
}

// n pi hbar/L, the momentum of level n.
Result<PyValue> level_momentum(const PyValue& n, const PyValue& L) {
    return op_div(TRY(op_mul(TRY(op_mul(n, float_pi())), TRY(const_hbar()))), L);
}

// factor (n pi hbar/L)^2/(2 m), the square taken by the power. Where the momentum, its square or 2 m is
// no normal double (an absurdly narrow or wide box, an absurd mass) it is factor u u with
// u = (n pi hbar/(sqrt(2) sqrt(m)))/L, which leaves the normal doubles only where the energy does.
Result<PyValue> kinetic_energy(const PyValue& factor, const PyValue& n, const PyValue& L, const PyValue& m) {
    const PyValue p = TRY(level_momentum(n, L));
    const PyValue p2 = TRY(op_mul(p, p));
    const PyValue two_m = TRY(op_mul(PyValue::integer(2), m));
    if (TRY(is_normal(p)) && TRY(is_normal(p2)) && TRY(is_normal(TRY(op_mul(factor, p2)))) && TRY(is_normal(two_m)))
        return op_div(TRY(op_mul(factor, TRY(op_pow(p, PyValue::integer(2))))), two_m);
    const PyValue root_2m = TRY(op_mul(TRY(call_math_function("sqrt", PyValue::integer(2))),
                                       TRY(call_math_function("sqrt", m))));
    const PyValue u = TRY(op_div(TRY(op_div(TRY(op_mul(TRY(op_mul(n, float_pi())), TRY(const_hbar()))), root_2m)), L));
    return op_mul(TRY(op_mul(factor, u)), u);
}

constexpr std::string_view kWiderInterval = "give a wider interval or a narrower box";


}  // namespace

Result<PyValue> compute_infinite_well_levels(RunContext& run, PyValue m, PyValue L, PyValue n) {
    const PyValue two = PyValue::integer(2);
    TRY(require_mass_and_width(m, L));
    TRY(require_positive_whole(n, str("n")));

    const PyValue one = PyValue::integer(1);
    const PyValue E_formed = TRY(kinetic_energy(one, n, L, m));
    const PyValue E1_formed = TRY(kinetic_energy(one, one, L, m));
    const PyValue e = TRY(const_e());
    const PyValue E_eV_formed = TRY(op_div(E_formed, e));
    if (TRY(is_infinite(E_eV_formed)))
        return value_error("the level is too high for these numbers: (n pi hbar/L)^2/(2 m) must stay below 2.88e289 J");
    const PyValue p_formed = TRY(level_momentum(n, L));
    const PyValue wavelength_formed = TRY(op_div(TRY(op_mul(two, L)), n));
    // The usual box: every output, and the ground level in joules on its way, a normal double as formed.
    if (TRY(is_normal(E1_formed)) && TRY(is_normal(p_formed)) && TRY(is_normal(wavelength_formed)))
        return finish_outputs(DictItems(5).add(str("E"), E_formed)
                                          .add(str("E_eV"), E_eV_formed)
                                          .add(str("E1_eV"), TRY(op_div(E1_formed, e)))
                                          .add(str("p"), p_formed)
                                          .add(str("wavelength"), wavelength_formed)
                                          .dict());
    // Every output is a product of n, m, L and constants, never 0. E in joules is the smallest energy shown:
    // below the normal doubles it is shown as 0 for its size, the energies in eV then formed from the factors
    // (n^2 E1 with n below 2^17, so E1 in eV stays normal while E in eV does), and the level in eV, asked for,
    // refused below them. The momentum of a wide box, and the wavelength 2 L/n of a box beyond the doubles'
    // half, leave them alike, not asked for.
    const PyValue pi_hbar = TRY(op_mul(float_pi(), TRY(const_hbar())));
    const std::string_view deeper = "give a narrower box or a lighter particle";
    const auto level = [&](bool ground, std::optional<PyValue> formed, std::string_view output, std::string_view what,
                           bool in_eV) -> Result<PyValue> {
        return product_output(run, output, what, formed,
                              {{ground ? one : n, 2, ground ? "" : "n"}, {pi_hbar, 2}, {two, -1}, {m, -1, "m"},
                               {L, -2, "L"}, {in_eV ? e : one, -1}}, deeper);
    };
    const bool E_normal = TRY(is_normal(E_formed)), E1_normal = TRY(is_normal(E1_formed));
    const PyValue E = TRY(level(false, E_formed, "E", "the level (n pi hbar/L)^2/(2 m) in J", false));
    const PyValue E_eV = TRY(level(false, E_normal ? std::optional(E_eV_formed) : std::nullopt, "E_eV",
                                   "the level (n pi hbar/L)^2/(2 m) in eV", true));
    const PyValue E1_eV = TRY(level(true, E1_normal ? std::optional(TRY(op_div(E1_formed, e))) : std::nullopt, "E1_eV",
                                    "the ground level (pi hbar/L)^2/(2 m) in eV", true));
    const std::string_view narrower = "give a narrower box";
    const PyValue p = TRY(product_output(run, "p", "the momentum n pi hbar/L in kg m/s", p_formed,
                                         {{n, 1, "n"}, {pi_hbar}, {L, -1, "L"}}, narrower));
    const PyValue wavelength = TRY(product_output(run, "wavelength", "the wavelength 2 L/n in m", wavelength_formed,
                                                  {{two}, {L, 1, "L"}, {n, -1, "n"}}));
    return finish_outputs(DictItems(5).add(str("E"), E)
                                      .add(str("E_eV"), E_eV)
                                      .add(str("E1_eV"), E1_eV)
                                      .add(str("p"), p)
                                      .add(str("wavelength"), wavelength)
                                      .dict());
}

Result<PyValue> compute_infinite_well_transition(RunContext& run, PyValue m, PyValue L, PyValue n_upper,
                                                 PyValue n_lower) {
    TRY(require_mass_and_width(m, L));
    TRY(require_positive_whole(n_lower, str("n_lower")));
    if (TRY(op_le(n_upper, n_lower))) return value_error("the upper level must lie above the lower level");

    // n_u^2 - n_l^2 in factored form: exact for whole levels, with no cancellation between squares.
    const PyValue dn2 = TRY(op_mul(TRY(op_sub(n_upper, n_lower)), TRY(op_add(n_upper, n_lower))));
    const PyValue dE = TRY(kinetic_energy(dn2, PyValue::integer(1), L, m));
    if (TRY(is_infinite(dE)))
        return value_error("the photon is too energetic for these numbers: (n_upper^2 - n_lower^2) (pi hbar/L)^2/(2 m) "
                           "must stay below 1.8e308 J");
    if (!TRY(below_normal(dE))) {
        // The usual photon: its frequency a double and its wavelength in m a normal one as formed.
        const PyValue f_formed = TRY(op_div(dE, TRY(const_h())));
        const PyValue lam_formed = TRY(op_div(TRY(op_mul(TRY(const_h()), TRY(const_c()))), dE));
        if (TRY(is_finite(f_formed)) && TRY(is_normal(lam_formed))) {
            const PyValue E_photon_eV = TRY(op_div(dE, TRY(const_e())));
            const PyValue lambda_nm = TRY(op_mul(lam_formed, PyValue::floating(1000000000.0)));
            return finish_outputs(DictItems(4).add(str("E_photon_eV"), E_photon_eV)
                                              .add(str("lam"), lam_formed)
                                              .add(str("lambda_nm"), lambda_nm)
                                              .add(str("f"), f_formed)
                                              .dict());
        }
        // An energetic enough photon takes the frequency dE/h above the doubles (dE above about 1.19e274 J),
        // the wavelength in m below them, then the energy in eV above and the wavelength in nm, asked for,
        // below: each is then left out or shown as 0 for its size, the asked one refused.
        const std::string_view weaker = "give a wider box, a heavier particle or levels closer together";
        const PyValue h = TRY(const_h()), hc = TRY(op_mul(TRY(const_h()), TRY(const_c())));
        const PyValue e = TRY(const_e()), nm = PyValue::floating(1000000000.0);
        const PyValue f =
            TRY(product_output(run, "f", "the frequency dE/h in Hz", f_formed, {{dE, 1, "n_upper"}, {h, -1}}));
        const PyValue lam = TRY(
            product_output(run, "lam", "the wavelength h c/dE in m", lam_formed, {{hc}, {dE, -1, "n_upper"}}, weaker));
        const PyValue lambda_nm =
            TRY(product_output(run, "lambda_nm", "the wavelength h c/dE in nm",
                               TRY(is_normal(lam_formed)) ? std::optional(TRY(op_mul(lam_formed, nm))) : std::nullopt,
                               {{hc}, {nm}, {dE, -1, "n_upper"}}, weaker));
        const PyValue E_photon_eV = TRY(product_output(run, "E_photon_eV", "the photon energy in eV",
                                                       TRY(op_div(dE, e)), {{dE, 1, "n_upper"}, {e, -1}}));
        return finish_outputs(DictItems(4).add(str("E_photon_eV"), E_photon_eV)
                                          .add(str("lam"), lam)
                                          .add(str("lambda_nm"), lambda_nm)
                                          .add(str("f"), f)
                                          .dict());
    }
    // Below the normal doubles the photon energy in joules has lost its digits (and at 0 the wavelength
    // hc/dE is no number): the frequency and the energy in eV are formed from its logarithm,
    // ln(dn2) + 2 ln(pi hbar/L) - ln(2 m), the wavelength as c/f, and each output that has left the normal
    // doubles is shown as 0 for its size.
    const auto ln = [](const PyValue& v) -> Result<PyValue> { return call_math_function("log", v); };
    PyValue log_dE = TRY(op_add(TRY(ln(dn2)), TRY(op_mul(PyValue::integer(2), TRY(op_sub(TRY(ln(TRY(op_mul(float_pi(), TRY(const_hbar()))))), TRY(ln(L))))))));
    log_dE = TRY(op_sub(log_dE, TRY(ln(TRY(op_mul(PyValue::integer(2), m))))));
    const PyValue log_f = TRY(op_sub(log_dE, TRY(ln(TRY(const_h())))));
    // c/f in nm stays below the largest double for f above about 1.7e-291 Hz; e^ln f is 0 below e^-745.
    const char* const kTooWeak = "the photon is too weak for these numbers: its wavelength h c/E must stay below 1.8e299 m";
    if (TRY(op_lt(log_f, PyValue::floating(-745.0)))) return value_error(kTooWeak);
    const PyValue f_kept = TRY(call_math_function("exp", log_f));
    const PyValue lam = TRY(op_div(TRY(const_c()), f_kept));
    const PyValue lambda_nm = TRY(op_mul(lam, PyValue::floating(1000000000.0)));
    if (TRY(is_infinite(lambda_nm))) return value_error(kTooWeak);
    const std::string_view stronger = "give a narrower box, a lighter particle or levels further apart";
    const double dE_size = TRY(value_to_f64(log_dE)) / std::log(10.0);
    PyValue E_photon_eV = TRY(call_math_function("exp", TRY(op_sub(log_dE, TRY(ln(TRY(const_e())))))));
    if (TRY(below_normal(E_photon_eV)))
        E_photon_eV = TRY(shown_as_zero(run, "E_photon_eV", "the photon energy in eV",
                                        dE_size - TRY(log10_size(TRY(const_e()))), stronger));
    PyValue f_shown = f_kept;
    if (TRY(below_normal(f_kept)))
        f_shown =
            TRY(shown_as_zero(run, "f", "the frequency in Hz", dE_size - TRY(log10_size(TRY(const_h()))), stronger));
    return finish_outputs(
        DictItems(4).add(str("E_photon_eV"), E_photon_eV).add(str("lam"), lam).add(str("lambda_nm"), lambda_nm).add(str("f"), f_shown).dict());
}

Result<PyValue> compute_infinite_well_probability(RunContext& run, PyValue n, PyValue L, PyValue x1, PyValue x2) {
    const PyValue zero = PyValue::integer(0), two = PyValue::integer(2);
    TRY(require_positive_whole(n, str("n")));
    // 0 <= x1 < x2 <= L link by link; a NaN breaks a link and is refused with the rest.
    const bool inside =
        !TRY(op_le(L, zero)) && TRY(op_le(zero, x1)) && TRY(op_lt(x1, x2)) && TRY(op_le(x2, L));
    if (!inside) return value_error("need 0 <= x1 < x2 <= L");

    // With d = n pi (x2 - x1)/L and s = n pi (x1 + x2)/L the difference of the two sines is 2 cos s sin d,
    // so P = [(d - sin d) + 2 sin^2(s/2) sin d]/(n pi): no two nearly equal sines are ever subtracted.
    const PyValue d = TRY(op_div(TRY(op_mul(TRY(op_mul(n, float_pi())), TRY(op_sub(x2, x1)))), L));
    const PyValue s = TRY(op_div(TRY(op_mul(TRY(op_mul(n, float_pi())), TRY(op_add(x1, x2)))), L));

    PyValue D;
    if (TRY(op_lt(PyValue::floating(0.001), d))) {
        D = TRY(op_sub(d, TRY(sin_of(d))));
    } else {
        // d - sin d by its series, where the subtraction would cancel.
        const PyValue d3 = TRY(op_div(TRY(op_pow(d, PyValue::integer(3))), PyValue::integer(6)));
        const PyValue d5 = TRY(op_div(TRY(op_pow(d, PyValue::integer(5))), PyValue::integer(120)));
        const PyValue d7 = TRY(op_div(TRY(op_pow(d, PyValue::integer(7))), PyValue::integer(5040)));
        D = TRY(op_add(TRY(op_sub(d3, d5)), d7));
    }
    const PyValue sin_half_s = TRY(sin_of(TRY(op_div(s, two))));
    const PyValue term = TRY(op_mul(TRY(op_mul(two, TRY(op_pow(sin_half_s, two)))), TRY(sin_of(d))));
    const PyValue numerator = TRY(op_add(D, term));
    const PyValue n_pi = TRY(op_mul(n, float_pi()));
    const PyValue P = TRY(op_div(numerator, n_pi));
    const PyValue classical = TRY(op_div(TRY(op_sub(x2, x1)), L));
    // Neither probability is 0 for x1 < x2: in a box far wider than the interval both leave the normal
    // doubles, P, asked for, refused, the classical one shown as 0 for its size. The bracket is
    // d (s^2/2 + d^2/6) to far below a double's precision once it is that small (s >= d, both tiny), sized
    // through the logarithms of the inputs, as d, s and their powers may all underflow.
    PyValue classical_shown = classical;
    if (TRY(below_normal(P)) || TRY(below_normal(classical))) {
        const double n_pi_size = TRY(log10_size(n_pi)), L_size = TRY(log10_size(L));
        const double d_size = n_pi_size + TRY(log10_size(TRY(op_sub(x2, x1)))) - L_size;
        const double s_size = n_pi_size + TRY(log10_size(TRY(op_add(x1, x2)))) - L_size;
        const double ratio = std::pow(10.0, d_size - s_size);
        const double bracket = TRY(is_normal(numerator)) ? TRY(log10_size(numerator))
                                                         : d_size + 2 * s_size + std::log10(0.5 + ratio * ratio / 6);
        if (TRY(below_normal(P)))
            return too_small_error("the probability P between x1 and x2", bracket - n_pi_size, kWiderInterval);
        classical_shown = TRY(shown_as_zero(run, "classical", "the classical probability (x2 - x1)/L",
                                            d_size - n_pi_size, kWiderInterval));
    }
    return finish_outputs(DictItems(2).add(str("P"), P).add(str("classical"), classical_shown).dict());
}

Result<PyValue> compute_infinite_well_uncertainty(RunContext& run, PyValue n, PyValue L) {
    const PyValue one = PyValue::integer(1), two = PyValue::integer(2);
    TRY(require_positive_whole(n, str("n")));
    if (TRY(op_le(L, PyValue::integer(0)))) return value_error("the width must be positive");
    // <x^2> = L^2 (1/3 - 1/(2 (n pi)^2)); dx = sqrt(<x^2> - L^2/4).
    const PyValue L2 = TRY(op_mul(L, L));
    const PyValue third = TRY(op_div(one, PyValue::integer(3)));
    const PyValue correction = TRY(op_div(one, TRY(op_mul(two, TRY(op_pow(TRY(op_mul(n, float_pi())), two))))));
    PyValue dx, dx_over_L;
    if (TRY(is_normal(L2))) {
        const PyValue x2_mean = TRY(op_mul(L2, TRY(op_sub(third, correction))));
        const PyValue centre2 = TRY(op_div(TRY(op_mul(L, L)), PyValue::integer(4)));
        dx = TRY(call_math_function("sqrt", TRY(op_sub(x2_mean, centre2))));
        dx_over_L = TRY(op_div(dx, L));
    } else {
        // L^2 beyond the normal doubles (L above about 1e154 m or below 1e-154 m): L times the root of
        // the same bracket, which is dx/L itself.
        const PyValue spread = TRY(op_sub(TRY(op_sub(third, correction)), TRY(op_div(one, PyValue::integer(4)))));
        dx_over_L = TRY(call_math_function("sqrt", spread));
        dx = TRY(op_mul(L, dx_over_L));
    }
    // A box far wider than any takes the momentum spread n pi hbar/L below the normal doubles (above about
    // 1e274 m), and one far narrower the spread dx, at least 0.18 L, and the centre L/2: none of them is asked
    // for, and each is then shown as 0 for its size. Their product over hbar, (dx/L) n pi, needs neither.
    const PyValue pi_hbar = TRY(op_mul(float_pi(), TRY(const_hbar())));
    const PyValue dp = TRY(product_output(run, "dp", "the momentum spread n pi hbar/L in kg m/s",
                                          TRY(level_momentum(n, L)), {{n, 1, "n"}, {pi_hbar}, {L, -1, "L"}}));
    const std::string_view wider = "give a wider box";
    const bool spreads_normal = TRY(is_normal(dx)) && TRY(is_normal(dp));
    const PyValue product = spreads_normal ? TRY(op_div(TRY(op_mul(dx, dp)), TRY(const_hbar())))
                                           : TRY(op_mul(TRY(op_mul(dx_over_L, n)), float_pi()));
    if (TRY(below_normal(dx)))
        dx = TRY(shown_as_zero(run, "dx", "the position spread dx in m",
                               TRY(log10_size(L)) + TRY(log10_size(dx_over_L)), wider));
    PyValue x_mean = TRY(op_div(L, two));
    if (TRY(below_normal(x_mean)))
        x_mean = TRY(
            shown_as_zero(run, "x_mean", "the mean position L/2 in m", TRY(log10_size(L)) - std::log10(2.0), wider));

    return finish_outputs(DictItems(5).add(str("x_mean"), x_mean)
                                      .add(str("dx"), dx)
                                      .add(str("dx_over_L"), dx_over_L)
                                      .add(str("dp"), dp)
                                      .add(str("product_over_hbar"), product)
                                      .dict());
}

}  // namespace quantum_physics
