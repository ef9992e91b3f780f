#!/usr/bin/env python3
"""Expected answers of the blackbody capabilities: Wien's peak, Planck's spectral radiance, the
Stefan-Boltzmann law, the photon gas and the band fraction, with the tail of the Planck integral and the
Bernoulli numbers behind it.

Every number is computed with mpmath at 30 digits from a form other than the one the program uses:
- the Wien roots as 5 + W(-5 e^-5) and 3 + W(-3 e^-3) with the Lambert W function, where the program
  stores two doubles;
- sigma as 2 pi^5 k^4/(15 h^3 c^2) and hbar as h/(2 pi) from the exact SI values, where the program
  stores doubles;
- the mean photon energy over kT as pi^4/(30 zeta(3)), where the program divides u by n k T;
- the Planck tail I(x), the integral of t^3/(e^t - 1) from x to infinity, by quadrature below x = 30
  and by nsum of sum_k e^(-kx) (x^3/k + 3x^2/k^2 + 6x/k^3 + 6/k^4) above, where the program sums
  its exponential series in doubles or the Bernoulli series from a table built by a recurrence;
- the Bernoulli numbers by mpmath's bernfrac (B_1 = -1/2).
Refusals follow the rules of each capability, in the order it tests them. Inputs go to the program as
texts with units or as plain SI numbers; `si` converts them as the engine does (the number times the
unit's double scale), so both sides start from the same doubles.

The random cases keep away from where doubles lose digits by design: occupations and tails that are
subnormal or underflow, and bands so narrow that F_band is a difference of nearly equal fractions.

Writes quantum-physics/tests/data/blackbody_answers.tsv, tab-separated rows:
  request    <why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]>
  tail       <why> <x> <I(x)>                 (x as the program's double, I(x) to 20 digits)
  bernoulli  <n> <numerator> <denominator>
  constant   <name> <value to 25 digits>      (the Wien roots, sigma, zeta(3), pi^4/15)
and quantum-physics/tests/data/blackbody_band.tsv, rows of F_band alone, from the band's own integral:
  band       <why> <lam1> <lam2> <T> <F_band to 30 digits>   (the inputs as the procedure's doubles)
"""
import json
import math
import os
import random

import mpmath
from mpmath import mp, mpf

from oracle_common import (LARGEST_NORMAL_EXPONENT, SMALLEST_NORMAL, MODEL_DATA, Refusal, exp_minus_size, request_row,
                           settle_sizes, settle_small, si, too_small, write_lines)

mp.dps = 30

H = mpf("6.62607015e-34")
C = mpf(299792458)
K_B = mpf("1.380649e-23")
E_CHARGE = mpf("1.602176634e-19")
HBAR = H / (2 * mpmath.pi)
SIGMA = 2 * mpmath.pi ** 5 * K_B ** 4 / (15 * H ** 3 * C ** 2)
PI4_OVER_15 = mpmath.pi ** 4 / 15

WIEN = "Peak of blackbody radiation (Wien's displacement law)"
PLANCK = "Spectral radiance of a blackbody (Planck's law)"
STEFAN = "Radiated power (Stefan-Boltzmann law)"
PHOTON_GAS = "Energy and photon density of blackbody radiation"
BAND = "Fraction of blackbody radiation in a wavelength band"


MAX_DOUBLE = mpf(1.7976931348623157e308)
NEARER_PEAK = "give a wavelength nearer the peak of the spectrum or a higher temperature"


def small_radiance(lam, occupation_size):
    """The refusal of the radiance in W/m^3, the output asked for, the occupation times 2 h c^2/lam^5."""
    factor = mpmath.log10(2 * H * C ** 2) - 5 * mpmath.log10(mpf(lam))
    return too_small("the spectral radiance in W/m^3", occupation_size + factor, NEARER_PEAK)


def wien_roots():
    x = 5 + mpmath.lambertw(-5 * mpmath.exp(-5)).real
    x_prime = 3 + mpmath.lambertw(-3 * mpmath.exp(-3)).real
    assert abs(x - 5 * (1 - mpmath.exp(-x))) < mpf(10) ** -25
    assert abs(x_prime - 3 * (1 - mpmath.exp(-x_prime))) < mpf(10) ** -25
    return x, x_prime


# ---- Wien and Planck -------------------------------------------------------------------------------

def wien(T):
    if T <= 0:
        raise Refusal("the temperature must be positive")
    x, x_prime = wien_roots()
    b = H * C / (x * K_B)
    T = mpf(T)
    # Each output beyond the doubles on its own: the peak wavelength in nm asked for.
    return settle_sizes("wien_peak",
                        [("lambda_max", b / T), ("lambda_max_nm", b / T * 10 ** 9), ("nu_max", x_prime * K_B * T / H),
                         ("b", b)],
                        {"lambda_max": ("the peak wavelength b/T in m", "give a smaller T", "give a larger T"),
                         "lambda_max_nm": ("the peak wavelength b/T in nm", "give a smaller T", "give a larger T"),
                         "nu_max": ("the peak frequency x' k_B T/h in Hz", "give a larger T", "give a smaller T")})


def planck(lam, T):
    if lam <= 0 or T <= 0:
        raise Refusal("the wavelength and the temperature must be positive")
    x = H * C / (mpf(lam) * K_B * mpf(T))
    # The products of the two doubles, as the program forms them. Below the first bound x is above 8.5e282.
    if lam * T < 1.7e-285:
        raise Refusal(small_radiance(lam, exp_minus_size(x)))
    if lam * T > 6e305:
        # x is below the normal doubles; the radiance, 2 c k_B T/lam^4 there, may have left them first.
        size = mpmath.log10(2 * C * K_B) + mpmath.log10(T) - 4 * mpmath.log10(lam)
        if size < mpmath.log10(SMALLEST_NORMAL):
            raise Refusal(too_small("the spectral radiance in W/m^3", size, NEARER_PEAK))
        raise Refusal("the wavelength times the temperature must be at most 6e305 m K")
    if lam < 3e-62:
        if x > LARGEST_NORMAL_EXPONENT:
            raise Refusal(small_radiance(lam, exp_minus_size(x)))
        raise Refusal("the wavelength must be at least 3e-62 m")
    lam, T = mpf(lam), mpf(T)
    occupation = 1 / mpmath.expm1(x)
    B = 2 * H * C ** 2 / lam ** 5 * occupation
    if B > MAX_DOUBLE:
        raise Refusal("the spectral radiance is too large for these numbers: 2 h c^2/(lam^5 (e^x - 1)) must stay "
                      "below 1.8e308 W/m^3")
    if B < SMALLEST_NORMAL:
        raise Refusal(small_radiance(lam, mpmath.log10(occupation)))
    smalls = [(n, mpmath.log10(v), what, advice) for n, v, what, advice in (
        ("B_lambda_per_nm", B / 10 ** 9, "the spectral radiance in W/(m^2 sr nm)", NEARER_PEAK),
        ("occupation", occupation, "the occupation 1/(e^x - 1)", "give a longer wavelength or a higher temperature"))
        if v < SMALLEST_NORMAL]
    return settle_small("planck_spectral_radiance", [("B_lambda", B), ("B_lambda_per_nm", B / 10 ** 9),
                                                     ("occupation", occupation), ("x", x)], smalls)


def lam_near_x(x, T):
    """A wavelength at which x is about the given value."""
    return 6.62607015e-34 * 299792458.0 / (x * 1.380649e-23 * T)


def lam_for_x(x, T):
    """A wavelength at which the program's x = (h c)/((lam k_B) T) is exactly the double x."""
    hc = 6.62607015e-34 * 299792458.0
    lam = hc / (x * 1.380649e-23 * T)
    for _ in range(64):
        got = hc / ((lam * 1.380649e-23) * T)
        if got == x:
            return lam
        lam = math.nextafter(lam, math.inf if got > x else 0.0)
    raise AssertionError("no wavelength gives x = %r" % x)


def spectrum_rows(rng):
    def wien_row(why, T):
        return request_row(why, "wien_peak", WIEN, wien, {"T": T}, (si(T),))

    def planck_row(why, lam, T):
        return request_row(why, "planck_spectral_radiance", PLANCK, planck, {"lam": lam, "T": T}, (si(lam), si(T)))

    rows = [
        wien_row("the worked example", "5778 K"),
        wien_row("the documented check variant", "5779 K"),
        wien_row("T = 1 K: lambda_max is b", "1 K"),
        wien_row("the cosmic background", "2.725 K"),
        wien_row("a plain number is kelvin", 3000),
        wien_row("a very hot body", "1e9 K"),
        wien_row("a negative temperature", "-5 K"),
        wien_row("zero temperature", "0 K"),
        wien_row("T = 1e-310 K, below the normal doubles: refused before the procedure", "1e-310 K"),
        wien_row("x' k_B T still a normal double", "6e-286 K"),
        wien_row("a colder body: the peak frequency from its factors", "5e-286 K"),
        wien_row("the coldest with the peak wavelength in nm a double", "1.7e-302 K"),
        wien_row("a colder one: the wavelength in nm, asked for, beyond the doubles", "1e-303 K"),
        wien_row("the hottest body whose peak frequency is a double", "3e297 K"),
        wien_row("a hotter one: the peak frequency, not asked for, left out", "4e297 K"),
        wien_row("the hottest of all: the peak wavelength in m shown as 0", "1.7976931348623157e308 K"),
        planck_row("the worked example", "500 nm", "5778 K"),
        planck_row("the documented check variant of lam", "501 nm", "5779 K"),
        planck_row("long wavelength: occupation near 1/x - 1/2", "1 m", "300 K"),
        planck_row("x near 1e-11: expm1 keeps the occupation", "1000 m", "1e6 K"),
        planck_row("x = 700 exactly", lam_for_x(700.0, 1.0), 1.0),
        planck_row("x just above 700", lam_for_x(math.nextafter(700.0, 800.0), 1.0), 1.0),
        planck_row("x = 702: the exponential form", lam_near_x(702.0, 1.0), 1.0),
        planck_row("x beyond 745: the occupation, never 0, is refused", "1e-07 m", "100 K"),
        planck_row("x = 708.39 at 100 K: the occupation just inside the bound", lam_for_x(708.39, 100.0), 100.0),
        planck_row("x = 708.40 at 100 K: the occupation shown as 0", lam_for_x(708.40, 100.0), 100.0),
        planck_row("the visible at 1 K: the occupation far below", "500 nm", "1 K"),
        planck_row("x = 708.39 at 1 K: the radiance per nm shown as 0", lam_for_x(708.39, 1.0), 1.0),
        planck_row("x = 700 at 1 K: the radiance per nm just inside", lam_for_x(700.0, 1.0), 1.0),
        planck_row("far on the long side the radiance, 2 c k_B T/lam^4, just inside", "1e72 m", "5778 K"),
        planck_row("beyond it, refused", "1e74 m", "5778 K"),
        planck_row("far beyond it, refused alike", "1e100 m", "5778 K"),
        planck_row("the infrared at room temperature", "10 um", "300 K"),
        planck_row("zero temperature", "500 nm", "0 K"),
        planck_row("zero wavelength", "0 m", "5778 K"),
        planck_row("a negative wavelength", "-500 nm", "-1 K"),
        planck_row("a negative temperature", "500 nm", "-1 K"),
        planck_row("lam T = 1.7e-285 m K, the smallest taken: x near 8.5e282, the radiance far below the doubles", "1 m", "1.7e-285 K"),
        planck_row("lam T below 1.7e-285 m K: x would lose its digits", "1 m", "1.6e-285 K"),
        planck_row("T = 1e-300 K: lam k_B T would be 0", "500 nm", "1e-300 K"),
        planck_row("lam = 1e-300 m: refused before lam^5 would underflow", "1e-300 m", "5778 K"),
        planck_row("lam T = 6e305 m K, the largest taken: x still a normal double", "1 m", "6e305 K"),
        planck_row("lam T beyond it: the occupation would leave the doubles", "1e21 m", "1e300 K"),
        planck_row("the radiance itself beyond the doubles", "500 nm", "1e300 K"),
        planck_row("lam^5 below the normal doubles: refused", "1e-66 m", "300 K"),
        planck_row("the shortest wavelength taken", "3e-62 m", "1e60 K"),
        planck_row("the longest wavelength divided by lam^5 at once", "1e58 m", "1 K"),
        planck_row("2 h c^2/lam^5 below the normal doubles, lam^5 not: five divisions", "4.4e61 m", "1 K"),
        planck_row("lam^5 beyond the doubles: the radiance by five divisions", "1e62 m", "1 K"),
        planck_row("lam^5 far beyond the doubles, the radiance still a double", "1e70 m", "1e100 K"),
        planck_row("the radiance per nm below the normal doubles", "1e100 m", "1e-100 K"),
    ]
    for _ in range(25):
        T = 10 ** rng.uniform(-1, 7)
        x = 10 ** rng.uniform(-9, math.log10(600))
        rows.append(planck_row("random", repr(lam_near_x(x, T)) + " m", repr(T) + " K"))
    for _ in range(15):
        rows.append(wien_row("random", repr(10 ** rng.uniform(-3, 9)) + " K"))
    return rows


# ---- Stefan-Boltzmann and the photon gas ------------------------------------------------------------

def stefan_boltzmann(T, emissivity, A):
    if T <= 0 or A <= 0 or not (0 < emissivity <= 1):
        raise Refusal("T and A must be positive and the emissivity between 0 and 1")
    M = mpf(emissivity) * SIGMA * mpf(T) ** 4
    P = M * mpf(A)
    if P > MAX_DOUBLE:
        raise Refusal("the radiated power e sigma A T^4 must stay below 1.8e308 W")
    # The power, asked for, is refused below the normal doubles; the exitance shown as 0.
    if P < SMALLEST_NORMAL:
        raise Refusal(too_small("the radiated power e sigma A T^4 in W", mpmath.log10(P),
                                "give a higher temperature, a higher emissivity or a larger area"))
    smalls = [("M", mpmath.log10(M), "the radiant exitance e sigma T^4 in W/m^2",
               "give a higher temperature or emissivity")] if M < SMALLEST_NORMAL else []
    # An exitance beyond the doubles, not asked for, is left out where the power is a double.
    return settle_small("stefan_boltzmann", [("sigma", SIGMA)] + ([("M", M)] if M <= MAX_DOUBLE else []) + [("P", P)],
                        smalls)


def photon_gas(T):
    if T <= 0:
        raise Refusal("the temperature must be positive")
    if T > 6.9e80:
        raise Refusal("the temperature must be at most 6.9e80 K")
    kT = K_B * mpf(T)
    u = mpmath.pi ** 2 / 15 * kT ** 4 / (HBAR * C) ** 3
    n = 2 * mpmath.zeta(3) / mpmath.pi ** 2 * (kT / (HBAR * C)) ** 3
    mean_over_kT = mpmath.pi ** 4 / (30 * mpmath.zeta(3))
    # Far below 1e-73 K the pressure and u, and then n, the density asked for, leave the normal doubles.
    smalls = [(k, mpmath.log10(v), what, "give a higher temperature") for k, v, what in (
        ("n", n, "the photon density n in m^-3"), ("u", u, "the energy density u in J/m^3"),
        ("pressure", u / 3, "the pressure u/3 in Pa")) if v < SMALLEST_NORMAL]
    return settle_small("photon_gas", [("u", u), ("n", n), ("mean_E_eV", mean_over_kT * kT / E_CHARGE),
                                       ("mean_E_over_kT", mean_over_kT), ("pressure", u / 3)], smalls)


def total_rows(rng):
    def sb_row(why, T, emissivity, A):
        inputs = {"T": T, "emissivity": emissivity, "A": A}
        return request_row(why, "stefan_boltzmann", STEFAN, stefan_boltzmann, inputs, (si(T), si(emissivity), si(A)))

    def gas_row(why, T):
        return request_row(why, "photon_gas", PHOTON_GAS, photon_gas, {"T": T}, (si(T),))

    rows = [
        sb_row("the worked example: M equals P", "1000 K", 1, "1 m^2"),
        sb_row("the Sun", "5778 K", 1.0, "6.09e18 m^2"),
        sb_row("twice the area", "1000 K", 1, "2 m^2"),
        sb_row("a grey body", "300 K", 0.5, "1.5 m^2"),
        sb_row("emissivity 1 is accepted", "1 K", 1, "1 m^2"),
        sb_row("T = 1e-100 K: T^4 underflows to 0.0, and M, never 0, is refused", "1e-100 K", 1, "1 m^2"),
        sb_row("T = 1e-75 K: M just inside the bound", "1e-75 K", 1, "1 m^2"),
        sb_row("T = 5e-76 K: M below it, refused", "5e-76 K", 1, "1 m^2"),
        sb_row("an emissivity so small that e sigma is subnormal: e (sigma T^4)", "1000 K", 1e-305, "1 m^2"),
        sb_row("the same at 1 K: M refused", "1 K", 1e-305, "1 m^2"),
        sb_row("an emissivity below the normal doubles: refused before the procedure", "1000 K", 1e-310, "1 m^2"),
        sb_row("a tiny area: P just inside the bound", "1000 K", 1, "1e-300 m^2"),
        sb_row("a tinier one at 1 K: P refused", "1 K", 1, "1e-305 m^2"),
        sb_row("an area below the normal doubles: refused before the procedure", "1000 K", 1, "1e-315 m^2"),
        sb_row("an area so large that P would leave the double range", "1000 K", 1, "1e304 m^2"),
        sb_row("an area just small enough", "1000 K", 1, "3e303 m^2"),
        sb_row("emissivity 1.5", "1000 K", 1.5, "1 m^2"),
        sb_row("emissivity 2, the documented check variant", "5778 K", 2.0, "6.09e18 m^2"),
        sb_row("emissivity 0", "1000 K", 0, "1 m^2"),
        sb_row("a negative emissivity", "1000 K", -0.5, "1 m^2"),
        sb_row("zero temperature", "0 K", 1, "1 m^2"),
        sb_row("zero area", "1000 K", 1, "0 m^2"),
        sb_row("a negative area before the emissivity", "1000 K", 7, "-1 m^2"),
        sb_row("T^4 beyond the doubles, e sigma T^4 not", "1e78 K", 1, "1 m^2"),
        sb_row("the power from it beyond the doubles", "1e78 K", 1, "1e4 m^2"),
        sb_row("a small emissivity keeps e sigma T^4 a double", "1e80 K", 1e-10, "1 m^2"),
        sb_row("e sigma T^4 beyond the doubles, and the power of a square metre", "1e100 K", 1, "1 m^2"),
        sb_row("a tiny area keeps the power a double: the exitance left out", "1e100 K", 1, "1e-300 m^2"),
        gas_row("the cosmic background", "2.725 K"),
        gas_row("the documented check variant", "3.8333 K"),
        gas_row("room temperature", "300 K"),
        gas_row("the solar surface", "5778 K"),
        gas_row("zero temperature", "0 K"),
        gas_row("a negative temperature", "-3 K"),
        gas_row("below 1e-77 K n k_B T would be 0", "9e-78 K"),
        gas_row("T = 1e-73 K, the coldest taken: the pressure near 2.5e-308 Pa", "1e-73 K"),
        gas_row("just below it the pressure leaves the normal doubles", "9.9e-74 K"),
        gas_row("1e-60 K: (k_B T)^4 below the normal doubles, u formed from k_B T/(hbar c)", "1e-60 K"),
        gas_row("1e-50 K: (k_B T)^4 a normal double", "1e-50 K"),
        gas_row("5.4e-111 K: n is still a number, n k_B T is 0", "5.4e-111 K"),
        gas_row("the hottest gas whose energy density is a double", "6.9e80 K"),
        gas_row("a hotter one", "7e80 K"),
        gas_row("colder than 5.3e-111 K, where n is 0.0: refused as at 1e-100 K", "1e-120 K"),
        gas_row("far colder still", "1e-300 K"),
        gas_row("hotter than 8.4e99 K, where (k_B T)^4 is no double: refused as at 1e90 K", "1e100 K"),
        gas_row("far hotter still", "1e300 K"),
    ]
    for _ in range(15):
        rows.append(sb_row("random", repr(10 ** rng.uniform(-2, 5)) + " K", rng.uniform(0.01, 1.0),
                           repr(10 ** rng.uniform(-6, 6)) + " m^2"))
    for _ in range(15):
        rows.append(gas_row("random", repr(10 ** rng.uniform(-20, 20)) + " K"))
    return rows


# ---- Band fraction ---------------------------------------------------------------------------------

def tail_by_quad(x):
    return mpmath.quad(lambda t: t ** 3 / mpmath.expm1(t), [x, x + 1, x + 10, mpmath.inf])


def tail_by_series(x):
    def term(k):
        return mpmath.exp(-k * x) * (x ** 3 / k + 3 * x ** 2 / k ** 2 + 6 * x / k ** 3 + 6 / k ** 4)

    return mpmath.nsum(term, [1, mpmath.inf])


def planck_tail(x):
    """I(x) at 30 digits: quadrature below x = 30, the exponential series by nsum above."""
    x = mpf(x)
    return tail_by_quad(x) if x < 30 else tail_by_series(x)


def check_tail_methods():
    """Both methods agree where they meet, and the quadrature gives the whole integral at 0."""
    for x in (mpf(20), mpf(29.5)):
        assert abs(tail_by_quad(x) / tail_by_series(x) - 1) < mpf(10) ** -25, x
    assert abs(planck_tail(mpf(10) ** -20) / PI4_OVER_15 - 1) < mpf(10) ** -25


def band_fraction(lam1, lam2, T):
    if not (0 < lam1 < lam2) or T <= 0:
        raise Refusal("need 0 < lambda1 < lambda2 and T > 0")
    if T > 1e77:
        raise Refusal("need T <= 1e77 K")
    lam1, lam2, T = mpf(lam1), mpf(lam2), mpf(T)
    I1 = planck_tail(H * C / (lam1 * K_B * T))
    I2 = planck_tail(H * C / (lam2 * K_B * T))
    F_band = (I2 - I1) / PI4_OVER_15
    values = [("F_band", F_band), ("F_below_lam1", I1 / PI4_OVER_15), ("F_below_lam2", I2 / PI4_OVER_15),
              ("M_band", F_band * SIGMA * T ** 4)]
    # No fraction is 0 at a positive temperature: each below the normal doubles is shown as 0 (the worked
    # example's, about 1e-1081416 below 1e-12 m at 5778 K, among them), the band's refused.
    hotter = {"F_band": ("the band's fraction F_band", "give a longer lam2 or a higher temperature"),
              "F_below_lam1": ("the fraction below lam1", "give a longer lam1 or a higher temperature"),
              "F_below_lam2": ("the fraction below lam2", "give a longer lam2 or a higher temperature"),
              "M_band": ("the band's exitance M_band in W/m^2", "give a higher temperature")}
    # On the hot side, the fraction below lam2 ordinary, the band grows as lam1 shortens or T falls.
    if I2 / PI4_OVER_15 >= SMALLEST_NORMAL:
        hotter["F_band"] = ("the band's fraction F_band", "give a shorter lam1 or a lower temperature")
    smalls = [(n, mpmath.log10(v)) + hotter[n] for n, v in values if 0 < v < SMALLEST_NORMAL]
    return settle_small("blackbody_band_fraction", values, smalls)


def band_rows(rng):
    def row(why, lam1, lam2, T):
        return request_row(why, "blackbody_band_fraction", BAND, band_fraction, {"lam1": lam1, "lam2": lam2, "T": T},
                           (si(lam1), si(lam2), si(T)))

    x1 = lam_for_x(1.0, 1.0)
    rows = [
        row("the worked example: the whole spectrum", "1e-12 m", "1 m", "5778 K"),
        row("the documented question: visible sunlight", "400 nm", "700 nm", "5778 K"),
        row("the documented check variant of lam1", "401 nm", "700 nm", "5778 K"),
        row("the documented check variant of lam2", "400 nm", "701 nm", "5778 K"),
        row("the documented check variant of T", "400 nm", "700 nm", "5779 K"),
        row("both wavelengths take the Bernoulli series", "3 um", "1 m", "5778 K"),
        row("the band straddles x = 1", "1 um", "10 um", "5778 K"),
        row("x = 1 exactly at lam2", x1 / 2, x1, 1.0),
        row("x just below 1 at lam2", x1 / 2, lam_for_x(math.nextafter(1.0, 0.0), 1.0), 1.0),
        row("both x beyond 745: every term 0.0", "1 nm", "2 nm", "10 K"),
        row("lam1 beyond x = 745 and lam2 in the visible", "1 nm", "700 nm", "5778 K"),
        row("the thermal infrared", "8 um", "14 um", "300 K"),
        row("the documented refusal: lam1 above lam2", "700 nm", "400 nm", "5778 K"),
        row("equal wavelengths", "500 nm", "500 nm", "5778 K"),
        row("lam1 zero", "0 m", "700 nm", "5778 K"),
        row("a negative lam1; lam2 is not compared", "-400 nm", "-700 nm", "5778 K"),
        row("zero temperature", "400 nm", "700 nm", "0 K"),
        row("minus zero temperature", "400 nm", "700 nm", "-0.0 K"),
        row("a negative temperature", "400 nm", "700 nm", "-5778 K"),
    ]
    while len(rows) < 50:
        T = 10 ** rng.uniform(0, 5)
        xa, xb = sorted(10 ** rng.uniform(-3, math.log10(60)) for _ in range(2))
        lam1, lam2 = lam_near_x(xb, T), lam_near_x(xa, T)
        # Below x = 1 both fractions are 1 minus a small power series: a band far below 1e-3 of the
        # emission is their difference, known to a few 1e-16 absolute only.
        if xb / xa < 1.05 or float(band_fraction(lam1, lam2, T)[0][1]) < 1e-3:
            continue
        rows.append(row("random", repr(lam1) + " m", repr(lam2) + " m", repr(T) + " K"))
    return rows + [
        row("T = 1e77 K, the hottest taken: sigma T^4 near 5.7e300", "1e-79 m", "1e-78 m", "1e77 K"),
        row("T above 1e77 K: T^4 is no double", "1e-79 m", "1e-78 m", "1.1e77 K"),
        row("a body at 1e300 K", "400 nm", "700 nm", "1e300 K"),
        row("x^3 of x near 1.4e108 beyond the doubles: both tails 0", "1e-110 m", "1e-100 m", "1 K"),
        row("lam1 k_B T below the doubles, lam2 in the visible", "1e-300 m", "700 nm", "5778 K"),
        row("lam1 k_B T below the doubles: both tails 0", "1e-160 m", "1e-150 m", "1e-145 K"),
        row("a body at 1e-10 K: x near 3.6e14, both tails 0", "400 nm", "700 nm", "1e-10 K"),
        row("x near 715 at lam2: e^-x below the normal doubles, the tail not", "400 nm", "700 nm", "28.746 K"),
        row("x near 750 at lam2: the tail itself below the normal doubles", "400 nm", "700 nm", "27.4 K"),
        row("colder, x near 3.6e104: both tails 0 still", "400 nm", "700 nm", "1e-100 K"),
        row("colder still, lam k_B T below the doubles", "400 nm", "700 nm", "1e-300 K"),
        row("tiny wavelengths at 1e100 K: T is refused", "1e-250 m", "1e-240 m", "1e100 K"),
    ]


def band_by_quad(x_low, x_high):
    """The band's own integral, the integral of t^3/(e^t - 1) from x_low to x_high: no difference of tails.
    The quadrature's error test is absolute, so the integrand is taken relative to its value at x_low over the
    band mapped onto [0, 1]; that is cut where t passes x_low + 1, 2, 3, ..., so that the integrand falls by
    at most e on each piece, and past x_low + 80 the rest, below e^-80 of the whole, is one piece."""
    def f(t):
        return t ** 3 / mpmath.expm1(t)

    width, f_low = x_high - x_low, f(x_low)
    points = [k / width for k in range(81) if k < width]
    return f_low * width * mpmath.quad(lambda s: f(x_low + width * s) / f_low, points + [1])


def check_band_methods():
    """The band's quadrature agrees with the difference of the tails, by quadrature below x = 30 and by the
    exponential series above, taken at enough digits to spare."""
    for x_low, x_high in ((mpf("1e-9"), mpf("2e-9")), (mpf("0.5"), mpf("3")), (mpf(20), mpf(21)), (mpf(3), mpf(40)),
                          (mpf(400), mpf(750)), (mpf("1e-3"), mpf(100))):
        with mpmath.workdps(80):
            by_tails = planck_tail(x_low) - planck_tail(x_high)
        assert abs(band_by_quad(x_low, x_high) / by_tails - 1) < mpf(10) ** -25, (x_low, x_high)


def hot_band_rows():
    """F_band = (15/pi^4) times the integral of t^3/(e^t - 1) over the band, at 30 digits, for bands that reach
    far into the hot limit (where both fractions below lie near 1 or near 0 and their difference keeps none of
    the band's digits) and for bands so narrow that the two tails nearly cancel. The inputs are the doubles
    the procedure receives."""
    def row(why, lam1, lam2, T):
        x1 = H * C / (mpf(lam1) * K_B * mpf(T))
        x2 = H * C / (mpf(lam2) * K_B * mpf(T))
        F_band = band_by_quad(x2, x1) / PI4_OVER_15
        return "\t".join(["band", why, repr(lam1), repr(lam2), repr(T), mpmath.nstr(F_band, 30)])

    rows = []
    for e in range(3, 13):
        rows.append(row("visible light at 1e%d K" % e, 4e-7, 7e-7, 10.0 ** e))
        rows.append(row("1 um to 1 mm at 1e%d K" % e, 1e-6, 1e-3, 10.0 ** e))
    for T in (5.778e6, 5.778e8, 5.778e9, 5.778e12):
        rows.append(row("visible light at %r K: the fractions below hold none of the band's digits" % T, 4e-7, 7e-7,
                        T))
    rows += [
        row("visible light at 49 K: the band far below 1, both x far above 1", 4e-7, 7e-7, 49.0),
        row("visible light at 1e77 K, the hottest taken", 4e-7, 7e-7, 1e77),
        row("1 pm to 1 m at 1e12 K", 1e-12, 1.0, 1e12),
        row("a band 1e-8 of its wavelength wide in sunlight", 5e-7, 5.000000050000001e-07, 5778.0),
        row("a band 1e-12 of its wavelength wide at 1e9 K", 5e-7, 5.000000000005e-07, 1e9),
        row("a band 1e-6 wide at x near 500", 2.87e-6, 2.8700029e-06, 10.0),
        row("a narrow band across x = 2", 3.59e-3, 3.6e-3, 2.0),
        row("a narrow band across x = 1", 7.19e-3, 7.2e-3, 2.0),
        row("a band 2 wide in x, from x = 1", 4.796e-3, 1.4388e-2, 1.0),
        row("a band just over 2 wide in x, from x = 3", 2.877e-3, 4.796e-3, 1.0),
    ]
    return rows


def tail_rows(rng):
    def row(why, x):
        return "\t".join(["tail", why, repr(x), mpmath.nstr(planck_tail(x), 20)])

    rows = [
        row("x = 1 takes the exponential series", 1.0),
        row("the largest x below 1 takes the Bernoulli series", math.nextafter(1.0, 0.0)),
        row("a small x", 1e-3),
        row("x = 0.5", 0.5),
        row("x = 2", 2.0),
        row("x = 30, where the oracle changes method", 30.0),
        row("x = 100", 100.0),
        row("x = 700", 700.0),
    ]
    for _ in range(20):
        rows.append(row("random", 10 ** rng.uniform(-4, math.log10(700))))
    return rows


def bernoulli_rows():
    rows = []
    for n in range(61):
        b = mpmath.bernfrac(n)
        rows.append("\t".join(["bernoulli", str(n), str(b[0]), str(b[1])]))
    return rows


def constant_rows():
    x, x_prime = wien_roots()
    values = [("wien_x_wavelength", x), ("wien_x_frequency", x_prime), ("sigma", SIGMA), ("zeta_3", mpmath.zeta(3)),
              ("pi4_over_15", PI4_OVER_15)]
    return ["\t".join(["constant", name, mpmath.nstr(v, 25)]) for name, v in values]


def main():
    check_tail_methods()
    check_band_methods()
    rng = random.Random(9101)
    write_lines(os.path.join(MODEL_DATA, "blackbody_answers.tsv"),
                spectrum_rows(rng) + total_rows(rng) + band_rows(rng) + tail_rows(rng) + bernoulli_rows()
                + constant_rows())
    write_lines(os.path.join(MODEL_DATA, "blackbody_band.tsv"), hot_band_rows())


if __name__ == "__main__":
    main()
