"""Answers whose outputs lie below the normal doubles, checked at 50 digits with mpmath: the output asked for
(the capability's primary) refuses the answer with a size that lies below the bound and the cause that
takes it there; any other such output is shown as 0 with one line naming it and its size; and requests
that once ended in a defect of the engine are answered or refused by a bound.

Writes quantum-physics/tests/data/small_values.tsv, one row a request:
<why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]> <lines JSON: [line, ...]>
the values those the row states (to twelve digits, an exact 0 for one shown as 0), the lines every
line the answer carries for an output shown as 0."""
import json
import math
import os

import mpmath
from mpmath import mp, mpf

from oracle_common import si_constants, MODEL_DATA, SMALLEST_NORMAL, power_of_ten, small_bound, write_lines

mp.dps = 50

H, HBAR, C, E_CHARGE, K_B = si_constants()
M_E = mpf("9.1093837139e-31")
A0 = mpf("5.29177210544e-11")
LN2 = mpmath.log(2)

OUT = os.path.join(MODEL_DATA, "small_values.tsv")


def about(size):
    """A size (log10) as the program writes it: 1e<p>, p the nearest whole number."""
    return "1e%d" % power_of_ten(size)


def shown_line(name, size):
    return "%s is about %s, below %s, too small for these numbers, and is shown as 0" % (name, about(size),
                                                                                       small_bound(size))


def refusal(name, what, size, advice):
    return "%s: %s is about %s, below %s, too small for these numbers: %s." % (name, what, about(size),
                                                                             small_bound(size), advice)


def row(why, key, inputs, outcome, message="", values=(), lines=()):
    vals = [[n, 0.0 if v == 0 else float(v)] for n, v in values]
    return "\t".join([why, json.dumps({"key": key, "inputs": inputs}), outcome, message, json.dumps(vals),
                      json.dumps(list(lines))])


def coherent(alpha, n):
    a2 = mpf(alpha) ** 2
    P = mpmath.exp(-a2) * a2 ** n / mpmath.factorial(n)
    p0 = -a2 / mpmath.log(10)
    assert P > SMALLEST_NORMAL and p0 < math.log10(SMALLEST_NORMAL)
    return row("P_n asked for and ordinary: P_0 = e^-%s shown as 0" % mpmath.nstr(a2, 6),
               "coherent_state_photon_statistics", {"alpha": alpha, "n": n}, "SOLVED",
               values=[("P_n", P), ("mean_n", a2), ("P_0", 0)], lines=[shown_line("P_0", p0)])


def field_emission_X(W, F):
    return 4 * mpmath.sqrt(2 * M_E) * W ** mpf(1.5) / (3 * E_CHARGE * HBAR * F)

CHAIN = "Parent-daughter decay chain (Bateman)"
CHAIN_OUTPUTS = ("N_parent", "N_daughter", "A_parent", "A_daughter", "activity_ratio")


def decay_chain(why, TP, TD, N0, t):
    """The two-member Bateman solution from pure parent, every output; N_daughter is the one asked for."""
    lP, lD, n0, tt = LN2 / mpf(TP), LN2 / mpf(TD), mpf(N0), mpf(t)
    x = (lD - lP) * tt
    rise = -mpmath.expm1(-x) / x if x != 0 else mpf(1)  # (1 - e^-x)/x
    NP = n0 * mpmath.exp(-lP * tt)
    ND = n0 * lP * tt * mpmath.exp(-lP * tt) * rise
    AP, AD = lP * NP, lD * ND
    value = dict(zip(CHAIN_OUTPUTS, (NP, ND, AP, AD, AD / AP)))
    inputs = {"T_half_P": TP + " s", "T_half_D": TD + " s", "N0": float(N0), "t": t + " s"}
    if 0 < ND < SMALLEST_NORMAL:
        # The count rises until ln(lam_D/lam_P)/(lam_D - lam_P) and falls after it.
        peak = 1 / lP if lD == lP else mpmath.log(lD / lP) / (lD - lP)
        return row(why, "decay_chain_parent_daughter", inputs, "INVALID_INPUT",
                   refusal(CHAIN, "the daughter's count", mpmath.log10(ND),
                           "give a larger N0 or a %s time" % ("longer" if tt < peak else "shorter")))
    small = [n for n in CHAIN_OUTPUTS if 0 < value[n] < SMALLEST_NORMAL]
    return row(why, "decay_chain_parent_daughter", inputs, "SOLVED",
               values=[(n, 0 if n in small else value[n]) for n in CHAIN_OUTPUTS],
               lines=[shown_line(n, mpmath.log10(value[n])) for n in small])


def rows():
    out = [coherent(27, 729), coherent(30, 900), coherent(32.24842359, 1000)]

    # Field emission: the exponent asked for; T = e^-X shown as 0 with log10_T as its size.
    W, F = 6 * E_CHARGE, mpf("5e7")
    X = field_emission_X(W, F)
    out.append(row("the exponent asked for; T about 1e-872 shown as 0", "wkb_field_emission",
                   {"W": "6 eV", "F": "5e7 N/C"}, "SOLVED",
                   values=[("exponent", X), ("T", 0), ("log10_T", -X / mpmath.log(10))],
                   lines=[shown_line("T", -X / mpmath.log(10))]))
    # A tiny barrier: W^1.5 is no normal double, the exponent one, and T is 1.
    W = mpf("4.5e-190") * E_CHARGE
    X = field_emission_X(W, mpf("5e9"))
    out.append(row("a tiny barrier: the exponent about 1e-284 is a normal double, T = 1", "wkb_field_emission",
                   {"W": "4.5e-190 eV", "F": "5e9 V/m"}, "SOLVED",
                   values=[("exponent", X), ("T", mpmath.exp(-X)), ("log10_T", -X / mpmath.log(10))]))

    # The decay law at t = 0: the fraction asked for is 1; the activities of a long half-life shown as 0.
    T, N0 = mpf("1e300"), mpf("1e-10")
    initial = LN2 / T * N0
    out.append(row("the fraction asked for is 1; A0 = A about 1e-310 shown as 0", "radioactive_decay_law",
                   {"T_half": "1e300 s", "N0": 1e-10, "t": "0 s"}, "SOLVED",
                   values=[("N", N0), ("fraction", 1), ("A0", 0), ("A", 0), ("half_lives", 0)],
                   lines=[shown_line("A0", mpmath.log10(initial)), shown_line("A", mpmath.log10(initial))]))

    # The band fraction at 49 K: F_band ordinary, the fraction below 400 nm shown as 0.
    def tail(x):  # the integral of u^3/(e^u - 1) from x on, by its exponential series
        return mpmath.nsum(lambda k: mpmath.exp(-k * x) * (x ** 3 / k + 3 * x ** 2 / k ** 2 + 6 * x / k ** 3 + 6 / k ** 4),
                           [1, mpmath.inf])

    hc_k = H * C / K_B
    x1, x2 = hc_k / (mpf("400e-9") * 49), hc_k / (mpf("700e-9") * 49)
    P = mpmath.pi ** 4 / 15
    F1, F2 = tail(x1) / P, tail(x2) / P
    out.append(row("the band asked for is about 7.7e-176; F_below_lam1 about 1e-311 shown as 0",
                   "blackbody_band_fraction", {"lam1": "400 nm", "lam2": "700 nm", "T": "49 K"}, "SOLVED",
                   values=[("F_band", F2 - F1), ("F_below_lam1", 0), ("F_below_lam2", F2)],
                   lines=[shown_line("F_below_lam1", mpmath.log10(F1))]))

    # A band far out on the long-wave tail: F_band = (15/pi^4)(x1^3 - x2^3)/3 to far below a double's
    # precision (x1 about 1.4e-104), refused with the changes that raise it there.
    for lam1, lam2, T in (("1e30", "2e30", "1e72"), ("5e40", "6e40", "1e60")):
        x1, x2 = hc_k / (mpf(lam1) * mpf(T)), hc_k / (mpf(lam2) * mpf(T))
        band = (x1 ** 3 - x2 ** 3) / 3 / P
        out.append(row("a band on the hot side below the doubles: a shorter lam1 or a lower temperature raises it",
                       "blackbody_band_fraction", {"lam1": lam1 + " m", "lam2": lam2 + " m", "T": T + " K"},
                       "INVALID_INPUT",
                       refusal("Fraction of blackbody radiation in a wavelength band", "the band's fraction F_band",
                               mpmath.log10(band), "give a shorter lam1 or a lower temperature")))

    # The parent's count and activity of a decay chain below the doubles, shown as 0 with their lines (the
    # advice each stands with is followed in the test). The daughter's count, asked for, is never 0 after a
    # time: where it too is below the doubles the answer is refused, with the way the time must go.
    for why, TP, TD, N0, t in (("at t = 0 the activity ln 2 N0/T_half_P about 1e-310", "1e300", "1", "1e-10", "0"),
                               ("lam_P t below 1: the activity about 1e-310, and the daughter's count about 1e-310",
                                "1e300", "1", "1e-10", "1e299"),
                               ("lam_P t below 1: the activity about 1e-310 beside a daughter as long-lived",
                                "1e300", "1e299", "1e-10", "1e299"),
                               ("lam_P t far above 1: count and activity about 1e-602, the daughter's about 1e-599",
                                "1", "1", "1", "2000")):
        out.append(decay_chain(why, TP, TD, N0, t))
    # The radial probability of 1s within 20 nm: 1, the rest e^-2r (1 + 2r + 2r^2) shown as 0.
    r = mpf("20e-9") / A0
    Q = mpmath.exp(-2 * r) * (1 + 2 * r + 2 * r ** 2)
    out.append(row("P_inside asked for is 1; P_outside about 1e-323 shown as 0", "hydrogen_radial_probability",
                   {"n": 1, "l": 0, "Z": 1, "R": "20 nm"}, "SOLVED",
                   values=[("P_inside", 1), ("P_outside", 0)], lines=[shown_line("P_outside", mpmath.log10(Q))]))

    # The barrier's transmission below the normal doubles for E far below V0 with kappa a about 128: the
    # prefactor 16 E (V0 - E)/V0^2 is the cause, and a higher energy the first change named.
    E, V0, a = mpf("1e-200"), mpf("1e100"), mpf("1e-67")
    kappa_a = mpmath.sqrt(2 * M_E * (V0 - E)) / HBAR * a
    assert 120 < kappa_a < 130
    k = mpmath.sqrt(2 * M_E * E) / HBAR
    kap = kappa_a / a
    T_exact = 1 / (1 + (k ** 2 + kap ** 2) ** 2 / (4 * k ** 2 * kap ** 2) * mpmath.sinh(kappa_a) ** 2)
    out.append(row("E far below the top: the prefactor, not kappa a (about 128), takes T below the doubles",
                   "barrier_transmission", {"E": "1e-200 J", "V0": "1e100 J", "a": "1e-67 m", "m": "9.1093837139e-31 kg"},
                   "INVALID_INPUT",
                   refusal("Transmission through a rectangular barrier",
                           "the transmission probability T = 16 E (V0 - E)/V0^2 e^(-2 kappa a)", mpmath.log10(T_exact),
                           "give a higher energy, a narrower barrier or a lighter particle")))

    # Compton scattering at a wavelength of 1e-170 m and an angle of 1e-150 deg: every output a double.
    lam, theta = mpf("1e-170"), mpf("1e-150") * mpmath.pi / 180
    shift = 2 * H / (M_E * C) * mpmath.sin(theta / 2) ** 2
    keV = 1000 * E_CHARGE
    E_in = H * C / lam
    out.append(row("a tiny wavelength at a grazing angle: answered, where the check once failed", "compton_scattering",
                   {"lam": "1e-170 m", "theta": "1e-150 deg"}, "SOLVED",
                   values=[("lambda_prime_pm", (lam + shift) * 10 ** 12), ("shift_pm", shift * 10 ** 12),
                           ("E_in_keV", E_in / keV), ("K_electron_keV", E_in * shift / (lam + shift) / keV)]))

    # A box of 1e171 m and an interval of 1e-179 m at its wall: P = (2/3) d^3/pi, d = pi x2/L.
    with mp.workdps(1200):  # d - sin d keeps d^3/6 of d, about 700 digits down
        L, x2 = mpf("1e171"), mpf("1e-179")
        d = mpmath.pi * x2 / L
        P = (d - mpmath.sin(d) + 2 * mpmath.sin(d / 2) ** 2 * mpmath.sin(d)) / mpmath.pi
    out.append(row("n pi (x1 + x2)/L underflows to 0: P refused with its size", "infinite_well_probability",
                   {"n": 1, "L": "1e180 nm", "x1": "0 m", "x2": "1e-170 nm"}, "INVALID_INPUT",
                   refusal("Probability of finding a particle in part of a box", "the probability P between x1 and x2",
                           mpmath.log10(P), "give a wider interval or a narrower box")))
    return out


if __name__ == "__main__":
    write_lines(OUT, rows())
