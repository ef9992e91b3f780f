// Thermal radiation taken as a whole: the power a surface radiates (Stefan-Boltzmann law) and the
// energy, photon number, mean photon energy and pressure of the photon gas at a temperature.

#include "procedures/blackbody.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

// 2 pi^5 k_B^4/(15 h^3 c^2) as doubles give it from the exact SI values of k_B, h and c.
Result<PyValue> init_const_sigma() { return PyValue::floating(5.6703744191844314e-08); }
Result<PyValue> init_const_zeta_3() { return PyValue::floating(1.2020569031595942); }

QUANTUM_PHYSICS_CONSTANT_CELL(const_sigma, init_const_sigma)
QUANTUM_PHYSICS_CONSTANT_CELL(const_zeta_3, init_const_zeta_3)

Result<PyValue> compute_stefan_boltzmann(RunContext& run, PyValue T, PyValue emissivity, PyValue A) {
    const PyValue zero = PyValue::integer(0);
    // A NaN T or A passes its test; a NaN emissivity fails 0 < e and is refused.
    bool refused = TRY(op_le(T, zero)) || TRY(op_le(A, zero));
    if (!refused) refused = !(TRY(op_lt(zero, emissivity)) && TRY(op_le(emissivity, PyValue::integer(1))));
    if (refused) return value_error("T and A must be positive and the emissivity between 0 and 1");
    const PyValue e_sigma = TRY(op_mul(emissivity, TRY(const_sigma())));
    PyValue M;
    if (TRY(op_le(T, PyValue::floating(1.15e77)))) {
        const PyValue T4 = TRY(op_pow(T, PyValue::integer(4)));
        // An emissivity so small that e sigma leaves the normal doubles would leave M a digit or two:
        // e (sigma T^4) there.
        M = TRY(is_normal(e_sigma)) ? TRY(op_mul(e_sigma, T4))
                                    : TRY(op_mul(emissivity, TRY(op_mul(TRY(const_sigma()), T4))));
    } else {
        // T^4 is beyond the largest double, e sigma T^4 not always: T enters one factor at a time, and
        // a product that passes the largest double stays there.
        M = e_sigma;
        for (int k = 0; k < 4; ++k) M = TRY(op_mul(M, T));
    }
    const PyValue sigma = TRY(const_sigma());
    // An exitance beyond the doubles is left out where a small area keeps the power one: ((e sigma) A) T^4
    // from its factors' mantissas and exponents apart.
    if (TRY(is_infinite(M))) {
        const Factor power[] = {{emissivity, 1, "emissivity"}, {sigma}, {A, 1, "A"}, {T, 4, "T"}};
        const ScaledProduct p = scaled_product(power);
        if (std::isinf(p.value)) return value_error("the radiated power e sigma A T^4 must stay below 1.8e308 W");
        const PyValue M_left_out = TRY(left_out(
            run, "M", "the radiant exitance e sigma T^4 in W/m^2",
            TRY(log10_size(emissivity)) + TRY(log10_size(sigma)) + 4 * TRY(log10_size(T)),
            "give a lower temperature or emissivity"));
        return finish_outputs(
            make_dict({{str("sigma"), sigma}, {str("M"), M_left_out}, {str("P"), PyValue::floating(p.value)}}));
    }
    // Neither the exitance nor the power is ever 0 for T, e and A above 0. The power, asked for, is refused
    // below the normal doubles; the exitance there is shown as 0 for its size, the power then formed as
    // ((e sigma) A) T T T T, where a large area may keep it a normal double.
    PyValue P = TRY(op_mul(M, A));
    PyValue M_shown = M;
    if (TRY(below_normal(M))) {
        // ((e sigma) A) T T T T, or e (((sigma A) T T T T) where e sigma has itself left the normal doubles.
        P = TRY(is_normal(e_sigma)) ? TRY(op_mul(e_sigma, A)) : TRY(op_mul(TRY(const_sigma()), A));
        for (int k = 0; k < 4; ++k) P = TRY(op_mul(P, T));
        if (!TRY(is_normal(e_sigma))) P = TRY(op_mul(emissivity, P));
        const double size = TRY(log10_size(emissivity)) + TRY(log10_size(sigma)) + 4 * TRY(log10_size(T));
        if (!TRY(below_normal(P)))
            M_shown = TRY(shown_as_zero(run, "M", "the radiant exitance e sigma T^4 in W/m^2", size,
                                        "give a higher temperature or emissivity"));
    }
    if (TRY(is_infinite(P)))
        return value_error("the radiated power e sigma A T^4 must stay below 1.8e308 W");
    if (TRY(below_normal(P))) {
        const double size = TRY(log10_size(emissivity)) + TRY(log10_size(sigma)) + TRY(log10_size(A)) +
                            4 * TRY(log10_size(T));
        return too_small_error("the radiated power e sigma A T^4 in W", size,
                               "give a higher temperature, a higher emissivity or a larger area");
    }
    return finish_outputs(make_dict({{str("sigma"), sigma}, {str("M"), M_shown}, {str("P"), P}}));
}

Result<PyValue> compute_photon_gas(RunContext& run, PyValue T) {
    if (TRY(op_le(T, PyValue::integer(0)))) return value_error("the temperature must be positive");
    // The energy density a T^4 leaves the doubles from about 6.98e80 K, tested before the power (k_B T)^4
    // fails above about 8.4e99 K.
    if (TRY(op_lt(PyValue::floating(6.9e80), T))) return value_error("the temperature must be at most 6.9e80 K");
    const PyValue pi = PyValue::floating(kPi);
    const PyValue two = PyValue::integer(2), three = PyValue::integer(3), four = PyValue::integer(4);
    // u = ((pi^2/15) (k_B T)^4)/(hbar c)^3
    const PyValue pi2_over_15 = TRY(op_div(TRY(op_pow(pi, two)), PyValue::integer(15)));
    const PyValue kT4 = TRY(op_pow(TRY(op_mul(TRY(const_k_b()), T)), four));
    PyValue u;
    if (TRY(is_normal(kT4))) {
        const PyValue u_numerator = TRY(op_mul(pi2_over_15, kT4));
        u = TRY(op_div(u_numerator, TRY(op_pow(TRY(op_mul(TRY(const_hbar()), TRY(const_c()))), three))));
    } else {
        // (k_B T)^4 leaves the normal doubles below about 8.9e-55 K, long before u does: there u is
        // ((pi^2/15) (k_B T/(hbar c))^4) hbar c.
        const PyValue hbar_c = TRY(op_mul(TRY(const_hbar()), TRY(const_c())));
        const PyValue q = TRY(op_div(TRY(op_mul(TRY(const_k_b()), T)), hbar_c));
        u = TRY(op_mul(TRY(op_mul(pi2_over_15, TRY(op_pow(q, four)))), hbar_c));
    }

    // n = ((2 zeta(3))/pi^2) (k_B T/(hbar c))^3, the constants read again
    const PyValue n_factor = TRY(op_div(TRY(op_mul(two, TRY(const_zeta_3()))), TRY(op_pow(pi, two))));
    const PyValue kT = TRY(op_mul(TRY(const_k_b()), T));
    const PyValue hbar_c = TRY(op_mul(TRY(const_hbar()), TRY(const_c())));
    PyValue n = TRY(op_mul(n_factor, TRY(op_pow(TRY(op_div(kT, hbar_c)), three))));

    // Below about 9.5e-74 K the pressure u/3, and then u, leave the normal doubles (further down they round
    // to 0), and below about 1e-105 K the density asked for: each is sized from the logarithms of
    // q = (k_B/(hbar c)) T, and the mean energy is taken from its ratio to k_B T, pi^4/(30 zeta(3)).
    if (TRY(below_normal(TRY(op_div(u, three)))) || TRY(below_normal(n))) {
        const std::string_view hotter = "give a higher temperature";
        const double q_size = TRY(log10_size(TRY(op_div(TRY(const_k_b()), hbar_c)))) + TRY(log10_size(T));
        const double n_size = TRY(log10_size(n_factor)) + 3 * q_size;
        if (TRY(below_normal(n))) return too_small_error("the photon density n in m^-3", n_size, hotter);
        const PyValue ratio = TRY(op_div(pi2_over_15, n_factor));
        const double u_size = TRY(log10_size(pi2_over_15)) + 4 * q_size + TRY(log10_size(hbar_c));
        PyValue pressure = TRY(op_div(u, three));
        if (TRY(below_normal(pressure)))
            pressure =
                TRY(shown_as_zero(run, "pressure", "the pressure u/3 in Pa", u_size - TRY(log10_size(three)), hotter));
        if (TRY(below_normal(u))) u = TRY(shown_as_zero(run, "u", "the energy density u in J/m^3", u_size, hotter));
        const PyValue mean_E_eV = TRY(op_div(TRY(op_mul(TRY(op_mul(ratio, TRY(const_k_b()))), T)), TRY(const_e())));
        return finish_outputs(make_dict({{str("u"), u},
                                         {str("n"), n},
                                         {str("mean_E_eV"), mean_E_eV},
                                         {str("mean_E_over_kT"), ratio},
                                         {str("pressure"), pressure}}));
    }

    const PyValue mean_E_eV = TRY(op_div(TRY(op_div(u, n)), TRY(const_e())));
    // pi^4/(30 zeta(3)) in exact arithmetic; formed from u and n, as the outputs it relates.
    const PyValue mean_E_over_kT = TRY(op_div(u, TRY(op_mul(TRY(op_mul(n, TRY(const_k_b()))), T))));
    const PyValue pressure = TRY(op_div(u, three));
    return finish_outputs(make_dict({{str("u"), u},
                                     {str("n"), n},
                                     {str("mean_E_eV"), mean_E_eV},
                                     {str("mean_E_over_kT"), mean_E_over_kT},
                                     {str("pressure"), pressure}}));
}

}  // namespace quantum_physics
