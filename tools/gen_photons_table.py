#!/usr/bin/env python3
"""Expected answers of the photon and matter-wave capabilities, from the physics itself at 30 digits.

Writes quantum-physics/tests/data/photons_answers.tsv, one compute request a line:
"<kind>\t<why>\t<request JSON>\t<outcome>\t<message>\t<values JSON>". The values are [name, value] pairs.

- kind "request": every output, in output order, computed with mpmath at 30 digits by forms other than
  the program's: the Compton shift by the full-angle form lambda_C (1 - cos theta) and the recoil
  energy as the difference E_in - E_out; the relativistic de Broglie wavelengths as h sqrt(1 - beta^2)/(m v)
  and hc/sqrt(K (K + 2 m c^2)); the Poisson probability exp(-|alpha|^2) |alpha|^(2n)/n! exactly, without
  logarithms; hbar as h/(2 pi). The program must agree to 1e-11 relative; a value that underflows the
  doubles is 0.0 and must be 0.0.
- kind "documented": the outputs named, with the twelve digits the capabilities' documentation states.
  Each is checked here against the 30-digit value first (1e-11 relative; a difference such as the
  photoelectron's kinetic energy relative to the photon energy it is taken from); the program must give
  them exactly.
- outcome INVALID_INPUT: the capability's refusal, "<name>: <reason>.", among them the inputs that would
  take an output beyond the doubles.

The physical constants are the doubles the program holds, taken exactly; an input written with a unit
is converted as the program converts it, number times the unit's scale in double arithmetic.
"""
import math
import random

import mpmath
from mpmath import mp, mpf

from oracle_common import (settle_sizes, SMALLEST_NORMAL, MODEL_DATA, SPEED_TOO_CLOSE, CapabilityRows, Refusal, double_size,
                           exact_value, quantity, settle_small, si, write_lines)

mp.dps = 30
MAX_DOUBLE = mpf(1.7976931348623157e308)

H = mpf(6.62607015e-34)
HBAR = H / (2 * mpmath.pi)
C_D = 299792458.0
C = mpf(C_D)
E_CHARGE_D = 1.602176634e-19
E_CHARGE = mpf(E_CHARGE_D)
M_E_D = 9.1093837139e-31
M_E = mpf(M_E_D)
M_P = mpf(1.67262192595e-27)

NAMES = {
    "photon_energy": "Photon energy from wavelength",
    "photoelectric_effect": "Photoelectric effect",
    "coherent_state_photon_statistics": "Photon-number distribution of a coherent state",
    "de_broglie_wavelength_mv": "de Broglie wavelength of a moving particle",
    "de_broglie_accelerated": "de Broglie wavelength of an accelerated particle",
    "heisenberg_minimum_uncertainty": "Minimum momentum uncertainty (Heisenberg)",
    "compton_scattering": "Compton scattering",
}


# ---- Photons ----------------------------------------------------------------------------------------------

def photon_energy(lam):
    if not (0 < lam and math.isfinite(lam)):
        raise Refusal("the wavelength must be positive")
    lam = mpf(lam)
    nu = C / lam
    E = H * nu
    # Each output a constant over lam: beyond the doubles each on its own, the energy in eV asked for.
    return settle_sizes("photon_energy", [("E", E), ("E_eV", E / E_CHARGE), ("f", nu), ("p", E / C)],
                        {"E": ("the photon energy h c/lam in J", "give a smaller lam", "give a larger lam"),
                         "E_eV": ("the photon energy h c/lam in eV", "give a smaller lam", "give a larger lam"),
                         "f": ("the frequency c/lam in Hz", "give a smaller lam", "give a larger lam"),
                         "p": ("the momentum h/lam in kg m/s", "give a smaller lam", "give a larger lam")})


def photoelectric(lam, W):
    if lam <= 0 or W <= 0:
        raise Refusal("the wavelength and the work function must be positive")
    if lam < 1e-314:
        raise Refusal("the wavelength must be at least 1e-314 m")
    if W > 1e274:
        raise Refusal("the work function must be at most 1e274 J")
    lam, W = mpf(lam), mpf(W)
    E_ph = H * C / lam
    K = E_ph - W
    # Within 1e-12 of the photon energy below the work function counts as the threshold itself.
    if K < -mpf("1e-12") * E_ph:
        raise Refusal("no electrons are emitted: the photon energy is below the work function")
    K = max(K, mpf(0))
    lambda0 = H * C / W
    return [("E_photon_eV", E_ph / E_CHARGE), ("K_max_eV", K / E_CHARGE), ("V_stop", K / E_CHARGE),
            ("lambda_threshold", lambda0), ("lambda_threshold_nm", lambda0 * 10 ** 9), ("f_threshold", W / H)]


def coherent(alpha, n):
    if alpha < 0:
        raise Refusal("give |alpha| (a non-negative number)")
    if n < 0:
        raise Refusal("n must be a whole number >= 0")
    # Beyond it |alpha|^2 is no double.
    if alpha > 1.3e154:
        raise Refusal("|alpha| must be at most 1.3e154")
    a2 = mpf(alpha) ** 2
    P = mpmath.exp(-a2) * a2 ** n / mpmath.factorial(n) if alpha != 0 else mpf(1 if n == 0 else 0)
    values = [("P_n", P), ("mean_n", a2), ("variance", a2), ("P_0", mpmath.exp(-a2))]
    # For |alpha| > 0 no output is 0: each below the normal doubles is shown as 0, P_n refused.
    if alpha == 0:
        return values
    smalls = []
    if P < SMALLEST_NORMAL:
        smalls.append(("P_n", double_size(P), "the probability P_n", "give |alpha|^2 nearer n"))
    if a2 < SMALLEST_NORMAL:
        smalls += [("mean_n", double_size(a2), "the mean photon number |alpha|^2", "give a larger |alpha|"),
                   ("variance", double_size(a2), "the variance |alpha|^2", "give a larger |alpha|")]
    if mpmath.exp(-a2) < SMALLEST_NORMAL:
        smalls.append(("P_0", -a2 / mpmath.log(10), "the vacuum probability P_0 = e^(-|alpha|^2)",
                       "give a smaller |alpha|"))
    return settle_small("coherent_state_photon_statistics", values, smalls)


def compton(lam, theta):
    if lam <= 0:
        raise Refusal("the wavelength must be positive")
    if not (0 <= theta <= math.pi):
        raise Refusal("the scattering angle must lie between 0 and 180 degrees")
    # E_in - E_out keeps as many digits fewer as lambda/shift has: worked with that many more.
    with mp.workdps(mp.dps + max(0, int(math.log10(lam)) + 12) + (0 if theta == 0 else -2 * int(math.log10(theta)))):
        lam, theta = mpf(lam), mpf(theta)
        lambda_C = H / (M_E * C)
        shift = 2 * lambda_C * mpmath.sin(theta / 2) ** 2
        lam2 = lam + shift
        keV = 1000 * E_CHARGE
        E_in, E_out = H * C / lam, H * C / lam2
        values = [("lambda_prime", +lam2), ("lambda_prime_pm", lam2 * 10 ** 12), ("shift_pm", shift * 10 ** 12),
                  ("E_in_keV", E_in / keV), ("E_out_keV", E_out / keV), ("K_electron_keV", E_in * shift / lam2 / keV)]
        # Neither the shift nor the recoil is 0 but at theta = 0: below the normal doubles each is shown as 0.
        shift_pm, K = values[2][1], values[5][1]
        smalls = []
        if theta != 0 and shift_pm < SMALLEST_NORMAL:
            smalls.append(("shift_pm", double_size(shift_pm), "the wavelength shift in pm", "give a larger angle"))
        if theta != 0 and K < SMALLEST_NORMAL:
            smalls.append(("K_electron_keV", double_size(K), "the electron's recoil energy in keV",
                           "give a larger angle or a shorter wavelength"))
        values = settle_small("compton_scattering", values, smalls)
        # A wavelength far out takes the photon energies in keV below the normal doubles, and the scattered
        # wavelength in pm, asked for, above them.
        return settle_sizes("compton_scattering", values,
                            {"lambda_prime_pm": ("the scattered wavelength in pm", "", "give a smaller lam"),
                             "E_in_keV": ("the incoming photon energy h c/lam in keV", "give a smaller lam", ""),
                             "E_out_keV": ("the scattered photon energy h c/lam' in keV", "give a smaller lam", "")})


# ---- Matter waves ------------------------------------------------------------------------------------------

def de_broglie_mv(m, v, exact_v=None):
    """exact_v: the speed as its text gives it (a Fraction), which the program keeps next to c, where
    the digits its double drops decide gamma; 1 - beta^2 is then taken exactly."""
    if not (0 < m and math.isfinite(m)):
        raise Refusal("the mass must be positive")
    if not 0 < v:
        raise Refusal("the speed must be positive")
    if not (math.isfinite(v) and abs(v if exact_v is None else exact_v) < C_D):
        raise Refusal("the speed must be smaller than the speed of light (|v| < c)")
    if exact_v is None:
        beta = mpf(v) / C
        one_minus_beta2 = 1 - beta ** 2
    else:
        exact_beta = exact_v / 299792458
        if float(1 - abs(exact_beta)) < 2.2250738585072014e-308:
            raise Refusal(SPEED_TOO_CLOSE)
        beta = mpf(exact_beta.numerator) / exact_beta.denominator
        exact_rest = 1 - exact_beta ** 2
        one_minus_beta2 = mpf(exact_rest.numerator) / exact_rest.denominator
    m, v = mpf(m), mpf(v)
    p = m * v
    lam = H / p
    values = [("p", p), ("p_rel", p / mpmath.sqrt(one_minus_beta2)), ("lam", lam), ("lambda_nm", lam * 10 ** 9),
              ("lambda_rel_nm", H * mpmath.sqrt(one_minus_beta2) / (m * v) * 10 ** 9), ("inv_lambda", 1 / lam),
              ("beta", beta)]
    # A heavy enough particle keeps its momentum at a speed whose beta is no normal double: shown as 0.
    smalls = [("beta", mpmath.log10(beta), "the speed as a fraction of c, beta = v/c,", "give a higher speed")]
    values = settle_small("de_broglie_wavelength_mv", values, smalls if beta < SMALLEST_NORMAL else [])
    # Every other output a product of m and v: beyond the doubles each on its own, the wavelength in nm asked for.
    up, down = "give a larger m or a larger v", "give a smaller m or a smaller v"
    return settle_sizes("de_broglie_wavelength_mv", values,
                        {"p": ("the momentum m v in kg m/s", up, down), "p_rel": ("the momentum gamma m v in kg m/s", up, down),
                         "lam": ("the wavelength h/(m v) in m", down, up),
                         "lambda_nm": ("the wavelength h/(m v) in nm", down, up),
                         "lambda_rel_nm": ("the wavelength h/(gamma m v) in nm", down, up),
                         "inv_lambda": ("the inverse wavelength m v/h in 1/m", up, down)})


def de_broglie_accelerated(V, particle):
    if V <= 0:
        raise Refusal("the accelerating voltage must be positive")
    m = M_E if particle == "electron" else M_P
    K = E_CHARGE * mpf(V)
    lam_nonrel = H / mpmath.sqrt(2 * m * K)
    lam_rel = H * C / mpmath.sqrt(K * (K + 2 * m * C ** 2))
    # A high enough voltage takes the wavelengths below the normal doubles, in m first: each shown as 0.
    lower = "give a lower voltage"
    return settle_sizes("de_broglie_accelerated",
                        [("lambda_nonrel", lam_nonrel), ("lambda_nonrel_nm", lam_nonrel * 10 ** 9), ("lambda_rel", lam_rel),
                         ("lambda_rel_nm", lam_rel * 10 ** 9), ("p", H / lam_rel), ("K_eV", K / E_CHARGE)],
                        {"lambda_nonrel": ("the wavelength h/sqrt(2 m e V) in m", lower, ""),
                         "lambda_nonrel_nm": ("the wavelength h/sqrt(2 m e V) in nm", lower, ""),
                         "lambda_rel": ("the wavelength h/p in m", lower, ""),
                         "lambda_rel_nm": ("the wavelength h/p in nm", lower, "")})


def uncertainty(dx, m):
    if dx <= 0 or m <= 0:
        raise Refusal("the position uncertainty and the mass must be positive")
    if dx < 1e-315:
        raise Refusal("the position uncertainty must be at least 1e-315 m")
    dp = HBAR / (2 * mpf(dx))
    if dp / mpf(m) > MAX_DOUBLE:
        raise Refusal("the mass and the position uncertainty are too small for these numbers: hbar/(2 m dx) must stay "
                      "below 1.8e308 m/s")
    # Neither spread is ever 0: below the normal doubles dv, asked for, is refused, dp shown as 0.
    smalls = []
    if dp / mpf(m) < SMALLEST_NORMAL:
        smalls.append(("dv", mpmath.log10(dp / mpf(m)), "the speed spread dv = hbar/(2 m dx) in m/s",
                       "give a smaller position uncertainty or a lighter particle"))
    if dp < SMALLEST_NORMAL:
        smalls.append(("dp", mpmath.log10(dp), "the momentum spread dp = hbar/(2 dx) in kg m/s",
                       "give a smaller position uncertainty"))
    return settle_small("heisenberg_minimum_uncertainty", [("dp", dp), ("dp_eV_per_c", dp * C / E_CHARGE),
                                                          ("dv", dp / mpf(m))], smalls)


FUNCS = {
    "photon_energy": (photon_energy, ["lam"]),
    "photoelectric_effect": (photoelectric, ["lam", "W"]),
    "coherent_state_photon_statistics": (coherent, ["alpha", "n"]),
    "compton_scattering": (compton, ["lam", "theta"]),
    "de_broglie_wavelength_mv": (de_broglie_mv, ["m", "v"]),
    "de_broglie_accelerated": (de_broglie_accelerated, ["V", "particle"]),
    "heisenberg_minimum_uncertainty": (uncertainty, ["dx", "m"]),
}


# ---- Rows ------------------------------------------------------------------------------------------------------

ROWS = CapabilityRows({key: (NAMES[key], fn, symbols) for key, (fn, symbols) in FUNCS.items()})
row = ROWS.row
documented = ROWS.documented


def photon_rows(rng):
    rows = [
        documented("the worked example", "photon_energy", ["5e-07 m"],
                   [["E", 3.9728917143e-19], ["E_eV", 2.47968396866], ["f", 599584916000000.0], ["p", 1.32521403e-27]]),
        documented("a radio photon", "photon_energy", ["0.1 m"],
                   [["E", 1.98644585715e-24], ["E_eV", 1.23984198433e-05], ["f", 2997924580.0], ["p", 6.62607015e-33]]),
        documented("the form's variant", "photon_energy", ["501 nm"], [["E_eV", 2.47473449966]]),
        row("the form in nm", "photon_energy", "500 nm"),
        row("a gamma ray", "photon_energy", "1 pm"),
    ]
    for _ in range(10):
        rows.append(row("random wavelength", "photon_energy", quantity(10 ** rng.uniform(-15, 3), "m")))
    for lam, why in (("0 m", "no wavelength"), ("-5e-07 m", "a negative wavelength"),
                     ("-500 nm", "the documented negative wavelength")):
        rows.append(row(why, "photon_energy", lam))
    rows += [row("the shortest wavelength whose frequency is a double", "photon_energy", "1.7e-300 m"),
             row("a wavelength below it: the frequency, not asked for, left out", "photon_energy", "1e-301 m"),
             row("far below it: the energy in eV still a double", "photon_energy", "1e-305 m"),
             row("the shortest wavelength of all, the energy in J still a double", "photon_energy", "2.3e-308 m"),
             row("a wavelength below the normal doubles: refused before the procedure", "photon_energy", "1e-320 m"),
             row("the longest wavelength whose momentum is a normal double", "photon_energy", "2.9e274 m"),
             row("a wavelength above it: the momentum, not asked for, shown as 0", "photon_energy", "3e274 m"),
             row("the energy in eV about 1e-281, a double", "photon_energy", "1e275 m"),
             row("the energy in J below the normal doubles, not asked for", "photon_energy", "1e283 m"),
             row("the energy in eV below them: refused, asked for", "photon_energy", "1e302 m"),
             row("the longest wavelength there is", "photon_energy", "1.7976931348623157e308 m")]
    return rows


def photoelectric_rows(rng):
    W = si("4.3 eV")
    at_threshold = 6.62607015e-34 * C_D / W  # hc/W as the program forms it
    K_scale = {"K_max_eV": "E_photon_eV", "V_stop": "E_photon_eV"}
    rows = [
        documented("the worked example: 2 eV below a 6 eV photon", "photoelectric_effect",
                   ["2.0664033072200046e-07 m", "3.204353268e-19 J"],
                   [["E_photon_eV", 6.0], ["K_max_eV", 4.0], ["V_stop", 4.0], ["lambda_threshold", 6.19920992166e-07],
                    ["lambda_threshold_nm", 619.920992166], ["f_threshold", 483597848417000.0]]),
        documented("the form: 250 nm on 4.3 eV", "photoelectric_effect", ["250 nm", "4.3 eV"],
                   [["E_photon_eV", 4.95936793733], ["K_max_eV", 0.659367937328], ["V_stop", 0.659367937328],
                    ["lambda_threshold", 2.88335345193e-07], ["lambda_threshold_nm", 288.335345193],
                    ["f_threshold", 1039735374100000.0]]),
        # At hc/W the photon just frees the electron; a wavelength longer by up to 1e-12 is still the
        # threshold, with nothing left over; longer by 1e-11 it is refused.
        documented("at the threshold wavelength hc/W", "photoelectric_effect", [quantity(at_threshold, "m"), "4.3 eV"],
                   [["E_photon_eV", 4.3], ["K_max_eV", 0.0], ["V_stop", 0.0]], K_scale),
        documented("longer than the threshold by 1e-13: still the threshold", "photoelectric_effect",
                   [quantity(at_threshold * (1 + 1e-13), "m"), "4.3 eV"],
                   [["E_photon_eV", 4.3], ["K_max_eV", 0.0], ["V_stop", 0.0]], K_scale),
        row("longer than the threshold by 1e-11: refused", "photoelectric_effect",
            quantity(at_threshold * (1 + 1e-11), "m"), "4.3 eV"),
        row("700 nm on 4.3 eV: below the threshold", "photoelectric_effect", "700 nm", "4.3 eV"),
        row("the form's variant in the wavelength", "photoelectric_effect", "251 nm", "4.3 eV"),
        # Doubling the work function, as variants of other forms do, would put this light below the
        # threshold: the form names its own variant.
        row("the form's variant in the work function", "photoelectric_effect", "250 nm", "4.4 eV"),
    ]
    for _ in range(10):
        W = rng.uniform(1.5, 6.0)
        E = W * rng.uniform(1.05, 20.0)
        rows.append(row("random light on a random metal", "photoelectric_effect",
                        quantity(1239.841984 / E * 1e-9, "m"), "%r eV" % W))
    for args, why in ((["0 nm", "4.3 eV"], "no wavelength"), (["-250 nm", "4.3 eV"], "a negative wavelength"),
                      (["250 nm", "0 eV"], "no work function"), (["250 nm", "-4.3 eV"], "a negative work function"),
                      (["0 nm", "0 eV"], "neither")):
        rows.append(row(why, "photoelectric_effect", *args))
    rows += [row("a tiny wavelength on a huge work function", "photoelectric_effect", "1e-300 m", "1e274 J"),
             row("a work function whose frequency is no double", "photoelectric_effect", "1e-300 m", "2e274 J"),
             row("a wavelength below the normal doubles: refused before the procedure", "photoelectric_effect", "1e-315 m",
                 "4.3 eV")]
    return rows


def coherent_rows(rng):
    key = "coherent_state_photon_statistics"
    rows = [
        documented("the worked example", key, [2, 3],
                   [["P_n", 0.195366814813], ["mean_n", 4.0], ["variance", 4.0], ["P_0", 0.0183156388887]]),
        documented("n = 4 equals n = 3 when |alpha|^2 = 4", key, [2, 4], [["P_n", 0.195366814813]]),
        documented("alpha = 3", key, [3, 3], [["P_n", 0.0149942911965], ["mean_n", 9.0], ["P_0", 0.000123409804087]]),
        documented("alpha = 1, no photons", key, [1, 0], [["P_n", 0.367879441171], ["P_0", 0.367879441171]]),
        documented("the vacuum: all at n = 0", key, [0, 0],
                   [["P_n", 1.0], ["mean_n", 0.0], ["variance", 0.0], ["P_0", 1.0]]),
        documented("the vacuum has no photons", key, [0, 5], [["P_n", 0.0], ["mean_n", 0.0], ["P_0", 1.0]]),
        row("the peak of a bright state", key, 10, 100),
        row("far in the tail", key, 0.5, 60),
        row("P_n just above the smallest normal double", key, 0.5, 133),
        row("P_n about 1e-309: refused", key, 0.5, 134),
        row("P_n about 1e-353: refused alike", key, 0.5, 150),
        row("P_n far below the normal doubles: refused alike", key, 0.5, 1000),
        row("P_0 just above the smallest normal double", key, 26.6, 3),
        row("P_0 just below it: shown as 0", key, 26.62, 3),
        row("P_0 and P_n alike below it: P_n named first", key, 26.62, 0),
        row("a faint state: the mean just above the smallest normal double", key, 1.5e-154, 0),
        row("fainter: the mean below it, shown as 0", key, 1e-154, 0),
    ]
    for _ in range(12):
        rows.append(row("random amplitude and count", key, round(rng.uniform(0.01, 15.0), 6), rng.randint(0, 200)))
    rows.append(row("the documented negative amplitude", key, -2, 3))
    rows.append(row("the largest amplitude: |alpha|^2 still a double", key, 1.3e154, 3))
    rows.append(row("an amplitude whose square is no double", key, 1e155, 3))
    return rows


def compton_rows(rng):
    key = "compton_scattering"
    rows = [
        documented("the form: 71 pm at 90 deg", key, ["71 pm", "90 deg"],
                   [["lambda_prime", 7.34263102354e-11], ["lambda_prime_pm", 73.4263102354], ["shift_pm", 2.42631023538],
                    ["E_in_keV", 17.4625631596], ["E_out_keV", 16.8855275494], ["K_electron_keV", 0.577035610183]]),
        documented("the worked example in radians", key, ["7.1e-11 m", "1.5707963267948966 rad"],
                   [["lambda_prime_pm", 73.4263102354], ["E_in_keV", 17.4625631596]]),
        documented("straight on: no shift", key, ["71 pm", "0 deg"],
                   [["lambda_prime_pm", 71.0], ["shift_pm", 0.0], ["E_in_keV", 17.4625631596],
                    ["E_out_keV", 17.4625631596], ["K_electron_keV", 0.0]]),
        documented("backward, 180 deg = pi: twice the Compton wavelength", key, ["71 pm", "180 deg"],
                   [["lambda_prime_pm", 75.8526204708], ["shift_pm", 4.85262047076], ["E_in_keV", 17.4625631596],
                    ["E_out_keV", 16.345407405], ["K_electron_keV", 1.1171557546]]),
        row("the form's variant", key, "72 pm", "90 deg"),
        row("a small angle", key, "71 pm", "0.001 rad"),
        row("a hard gamma ray", key, "0.5 pm", "60 deg"),
    ]
    for _ in range(10):
        rows.append(row("random wavelength and angle", key, quantity(10 ** rng.uniform(-14, -9), "m"),
                        quantity(rng.uniform(0.001, math.pi), "rad")))
    for args, why in ((["71 pm", "270 deg"], "the documented 270 deg"), (["71 pm", "181 deg"], "just past 180 deg"),
                      (["71 pm", "-1 deg"], "a negative angle"), (["0 pm", "90 deg"], "no wavelength"),
                      (["-71 pm", "90 deg"], "a negative wavelength"),
                      (["0 pm", "270 deg"], "the wavelength is tested before the angle")):
        rows.append(row(why, key, *args))
    rows += [row("the shortest normal wavelength", key, "2.2250738585072014e-308 m", "90 deg"),
             row("a wavelength below the normal doubles: refused before the procedure", key, "1e-317 m", "90 deg"),
             row("a shorter one", key, "1e-318 m", "90 deg"),
             row("the energy in J still a double", key, "8e282 m", "90 deg"),
             row("a longer wavelength: the energies in keV from their factors", key, "9e282 m", "90 deg"),
             row("a longer one straight on", key, "9e282 m", "0 deg"),
             row("the scattered wavelength in pm about 1e308, still a double", key, "1e296 m", "90 deg"),
             row("the longest wavelength: in pm, asked for, beyond the doubles", key, "1.7976931348623157e308 m",
                 "90 deg"),
             row("a grazing angle: the recoil just above the smallest normal double", key, "71 pm", "4e-154 rad"),
             row("a smaller angle: the recoil shown as 0", key, "71 pm", "2e-154 rad"),
             row("far smaller: shown as 0 alike", key, "71 pm", "1e-300 rad"),
             row("a long wavelength: the recoil below the normal doubles", key, "1e150 m", "90 deg")]
    return rows


def de_broglie_rows(rng):
    key = "de_broglie_wavelength_mv"
    rows = [
        row("a heavy body: beta just above the smallest normal double", key, "1e290 kg", "7e-300 m/s"),
        row("beta just below it, shown as 0", key, "1e290 kg", "6e-300 m/s"),
        row("beta far below it, shown as 0 alike", key, "1e300 kg", "1e-310 m/s"),
        documented("the worked example: an electron at 1e6 m/s", key, ["9.1093837139e-31 kg", "1e6 m/s"],
                   [["p", 9.1093837139e-25], ["lam", 7.27389509335e-10], ["lambda_nm", 0.727389509335],
                    ["lambda_rel_nm", 0.727385462674], ["inv_lambda", 1374779244.36], ["beta", 0.00333564095198]]),
        documented("a baseball", key, ["0.145 kg", "40 m/s"],
                   [["p", 5.8], ["lam", 1.14242588793e-34], ["lambda_nm", 1.14242588793e-25],
                    ["lambda_rel_nm", 1.14242588793e-25], ["inv_lambda", 8.75330304192e+33], ["beta", 1.33425638079e-07]]),
        row("the first form", key, "9.109e-31 kg", "2.0e6 m/s"),
        row("an electron at 0.99 c", key, "9.1093837139e-31 kg", quantity(0.99 * C_D, "m/s")),
        # The shortest text of the largest double below c, 6e-8 m/s below c: gamma about 4.998e7.
        row("the largest double below c, as its text gives it", key, "9.1093837139e-31 kg",
            quantity(math.nextafter(C_D, 0), "m/s"), exact_v=exact_value(quantity(math.nextafter(C_D, 0), "m/s"))),
        row("an electron 1e-12 below c: gamma 707106.78", key, "9.1093837139e-31 kg", "0.999999999999 c",
            exact_v=exact_value("0.999999999999 c")),
        row("an electron 1e-15 below c: gamma 2.23607e7", key, "9.1093837139e-31 kg", "0.999999999999999 c",
            exact_v=exact_value("0.999999999999999 c")),
        row("an electron 1e-300 below c", key, "9.1093837139e-31 kg", "0." + "9" * 300 + " c",
            exact_v=exact_value("0." + "9" * 300 + " c")),
        row("an electron closer to c than the doubles", key, "9.1093837139e-31 kg", "0." + "9" * 400 + " c",
            exact_v=exact_value("0." + "9" * 400 + " c")),
        row("gamma m v far above m v next to c: the wavelength with gamma below the doubles, shown as 0", key,
            "1e130 kg", "0." + "9" * 300 + " c", exact_v=exact_value("0." + "9" * 300 + " c")),
        documented("the largest double below c: beta reads 1.0", key,
                   ["9.1093837139e-31 kg", quantity(math.nextafter(C_D, 0), "m/s")], [["beta", 1.0]]),
    ]
    for _ in range(10):
        rows.append(row("random mass and speed", key, quantity(10 ** rng.uniform(-31, 2), "kg"),
                        quantity(C_D * 10 ** rng.uniform(-9, math.log10(0.99)), "m/s")))
    for args, why in ((["9.1e-31 kg", "1.2 c"], "the documented 1.2 c"),
                      (["9.1e-31 kg", "299792458 m/s"], "exactly c"),
                      (["9.1e-31 kg", "0 m/s"], "at rest"), (["9.1e-31 kg", "-1e6 m/s"], "a negative speed"),
                      (["0 kg", "1e6 m/s"], "no mass"), (["-9.1e-31 kg", "1e6 m/s"], "a negative mass"),
                      (["0 kg", "0 m/s"], "the mass is tested before the speed")):
        rows.append(row(why, key, *args))
    rows += [row("the largest momentum whose wavelength is a normal double", key, "1e268 kg", "1e6 m/s"),
             row("a momentum beyond it: the wavelength in m shown as 0, m v/h left out", key, "1e270 kg", "1e6 m/s"),
             row("the wavelength in nm asked for, below the doubles: refused", key, "1e290 kg", "1e8 m/s"),
             row("m v below the normal doubles: the wavelength in nm beyond them, refused", key, "1e-200 kg",
                 "1e-200 m/s"),
             row("m v below the normal doubles, shown as 0: the wavelength about 6.6e295 nm", key, "1e-300 kg",
                 "1e-20 m/s"),
             row("the smallest momentum", key, "1e-300 kg", "2.3e-8 m/s")]

    key = "de_broglie_accelerated"
    rows += [
        documented("the worked example: an electron through 100 V", key, ["100 V", "electron"],
                   [["lambda_nonrel", 1.22642596532e-10], ["lambda_nonrel_nm", 0.122642596532],
                    ["lambda_rel", 1.22636596833e-10], ["lambda_rel_nm", 0.122636596833], ["p", 5.40301208701e-24],
                    ["K_eV", 100.0]]),
        documented("a proton through 100 V", key, ["100 V", "proton"],
                   [["lambda_nonrel_nm", 0.0028621140919], ["lambda_rel_nm", 0.00286211401564]]),
        documented("an electron through 1 MV: the two wavelengths part", key, ["1e6 V", "electron"],
                   [["lambda_nonrel_nm", 0.00122642596532], ["lambda_rel_nm", 0.000871918692604]]),
        row("the form's variant", key, "101 V", "electron"),
        row("a proton through 1 GV", key, "1e9 V", "proton"),
    ]
    for _ in range(10):
        rows.append(row("random voltage", key, quantity(10 ** rng.uniform(-3, 9), "V"), rng.choice(["electron", "proton"])))
    for args, why in ((["0 V", "electron"], "no voltage"), (["-5 V", "electron"], "the documented negative voltage")):
        rows.append(row(why, key, *args))
    rows += [row("K (K + 2 m c^2) beyond the doubles: pc from two roots", key, "1e200 V", "electron"),
             row("the wavelengths in m still normal doubles", key, "5e301 V", "proton"),
             row("a higher voltage: the wavelengths in m, not asked for, shown as 0", key, "1e302 V", "electron"),
             row("the highest voltage", key, "1.7976931348623157e308 V", "electron"),
             row("2 m K below the normal doubles: p from two roots", key, "1e-276 V", "electron"),
             row("e V below the normal doubles: p from sqrt(2 m e) sqrt(V)", key, "1e-300 V", "proton"),
             row("the smallest voltage", key, "2.3e-308 V", "electron"),
             row("a smaller one", key, "5e-324 V", "electron")]
    return rows


def uncertainty_rows(rng):
    key = "heisenberg_minimum_uncertainty"
    rows = [
        documented("the worked example: an electron within 0.1 nm", key, ["1e-10 m", "9.1093837139e-31 kg"],
                   [["dp", 5.27285908823e-25], ["dp_eV_per_c", 986.634902297], ["dv", 578838.179819]]),
        documented("the first form's mass", key, ["0.1 nm", "9.109e-31 kg"],
                   [["dp", 5.27285908823e-25], ["dp_eV_per_c", 986.634902297], ["dv", 578862.563205]]),
        documented("one kilogram: dv equals dp", key, ["1e-10 m", "1 kg"], [["dp", 5.27285908823e-25], ["dv", 5.27285908823e-25]]),
        row("the form's variant", key, "0.2 nm", "9.109e-31 kg"),
    ]
    for _ in range(8):
        rows.append(row("random spread and mass", key, quantity(10 ** rng.uniform(-16, 0), "m"),
                        quantity(10 ** rng.uniform(-31, 1), "kg")))
    for args, why in ((["0 nm", "1 kg"], "the documented dx = 0"), (["-1e-10 m", "1 kg"], "a negative spread"),
                      (["1e-10 m", "0 kg"], "no mass"), (["1e-10 m", "-1 kg"], "a negative mass")):
        rows.append(row(why, key, *args))
    rows += [row("the smallest normal position spread", key, "2.2250738585072014e-308 m", "1 kg"),
             row("a spread below the normal doubles: refused before the procedure", key, "1e-315 m", "1 kg"),
             row("a smaller one", key, "1e-316 m", "1 kg"),
             row("a velocity spread beyond the doubles", key, "1e-300 m", "1e-300 kg"),
             row("a wide packet: dp just above the smallest normal double", key, "1e273 m", "1 kg"),
             row("a wider one: dp below it, refused", key, "1e274 m", "1 kg"),
             row("far wider: refused alike", key, "1e300 m", "1 kg"),
             row("a heavy particle: dv below the normal doubles, dp not", key, "1 m", "1e300 kg")]
    return rows


def main():
    rng = random.Random(6105)
    rows = (photon_rows(rng) + photoelectric_rows(rng) + coherent_rows(rng) + compton_rows(rng) +
            de_broglie_rows(rng) + uncertainty_rows(rng))
    write_lines(MODEL_DATA + "/photons_answers.tsv", rows)


if __name__ == "__main__":
    main()
