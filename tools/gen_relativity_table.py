#!/usr/bin/env python3
"""Expected answers of the special-relativity capabilities: the Lorentz factor, time dilation and length
contraction, the spacetime interval, the rest energy, energy and momentum from a speed or a momentum,
the speed from a kinetic energy, velocity addition, the Doppler shift and aberration.

Every number is computed with mpmath at 50 digits (700 for the energies, whose extreme rows take differences
of numbers 1e300 apart) from a form other than the one the program uses:
- gamma as 1/sqrt(1 - beta^2), and every "minus" the program avoids (gamma - 1, t - t0, L0 - L,
  E - mc^2) as a plain difference, which 50 digits afford;
- s^2 as (c dt)^2 - dx^2;
- the speed from K through gamma = 1 + K/(mc^2) and beta = sqrt(1 - 1/gamma^2);
- velocity addition, the Doppler shift and aberration by boosting four-vectors with the Lorentz
  matrix: the object's (1, u'/c), the photon's (f, f) from the source frame, the photon's
  (1, cos theta, sin theta) into the moving frame.
Refusals follow the rules of each capability, in the order it tests them. Inputs go to the program as
texts with units; `si` converts them as the engine does (the number times the unit's double scale), so
both sides start from the same doubles, except for speeds: a speed is taken exactly as its text gives it
(a Fraction), since its distance from c lies in digits a double next to c has no room for, and beta,
1 - beta^2 and the Lorentz factor follow from it exactly or at enough digits.

The random cases keep away from where the program's specified forms lose digits by design: z of the
Doppler shift for tiny speeds (1/ratio - 1), velocities that nearly cancel, intervals close to the light
cone (except at speeds of light that are exact doubles), and sizes whose squares leave the double range.

Writes quantum-physics/tests/data/special_relativity_answers.tsv, tab-separated rows:
  request        <why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]>
  request_exact  the same, the values rounded to 12 digits as the program must give them to the bit
"""
import fractions
import json
import math
import os
import random

import mpmath
from mpmath import mp, mpf

from oracle_common import MODEL_DATA, SPEED_TOO_CLOSE, SPEED_UNIT_SCALES, UNIT_SCALES, CapabilityRows, Refusal, \
    bound_values, double_size, exact_speed_scale, exact_value, request_row, round12, settle_sizes, settle_small, si, too_small, \
    write_lines

mp.dps = 50

C = mpf(299792458)
MEV = mpf("1.602176634e-19") * 10 ** 6
KWH = mpf(3600000)
MAX_DOUBLE = mpf(1.7976931348623157e308)

# The energies at the ends of the double range take differences of numbers 1e300 apart (E - mc^2, 1 -
# 1/gamma^2), and so do the frames' four-vectors at speeds 1e-300 below c: enough digits for those.
EXTREME_DPS = 700

BELOW_C = "the speed must be smaller than the speed of light (|v| < c)"
MAGNITUDE = "give the speed as a magnitude (v >= 0)"
MASS = "the mass must be positive"


SMALLEST_NORMAL = 2.2250738585072014e-308
EXACT_C = fractions.Fraction(299792458)


def finite(x):
    return isinstance(x, fractions.Fraction) or math.isfinite(x)


def exact(x):
    """A Fraction or a double as an mpf at the working precision, its relative digits kept."""
    if isinstance(x, fractions.Fraction):
        return mpf(x.numerator) / x.denominator
    return mpf(x)


def speed_beta(v):
    """beta = v/c of a frame speed, exactly, with its refusals: not finite, or |v| >= c, or 1 - |v|/c below
    the smallest normal double once rounded to one."""
    if not finite(v) or abs(fractions.Fraction(v)) >= EXACT_C:
        raise Refusal(BELOW_C)
    beta = fractions.Fraction(v) / EXACT_C
    if float(1 - abs(beta)) < SMALLEST_NORMAL:
        raise Refusal(SPEED_TOO_CLOSE)
    return beta


def magnitude_beta(v):
    if v < 0:
        raise Refusal(MAGNITUDE)
    return speed_beta(v)


def lorentz_gamma(beta):
    """1/sqrt(1 - beta^2), the difference taken exactly for an exact beta."""
    if isinstance(beta, fractions.Fraction):
        return 1 / mpmath.sqrt(exact(1 - beta * beta))
    return 1 / mpmath.sqrt(1 - beta ** 2)


def boost(beta):
    """The Lorentz matrix on (ct, x) that carries a four-vector from a frame moving at beta (along +x)
    into the frame it moves in."""
    g = lorentz_gamma(beta)
    return mpmath.matrix([[g, g * exact(beta)], [g * exact(beta), g]])


# ---- Lorentz factor, time dilation, length contraction ----------------------------------------------

def tiny(what, x, advice):
    """The refusal of an output that is not 0 but lies below the normal doubles."""
    if x != 0 and abs(x) < SMALLEST_NORMAL:
        raise Refusal(too_small(what, mpmath.log10(abs(x)), advice))


def small(name, what, x, advice):
    """[(name, size, what, advice)] for an output that is not 0 but lies below the normal doubles, else []:
    the smalls of settle_small."""
    return [(name, mpmath.log10(abs(x)), what, advice)] if x != 0 and abs(x) < SMALLEST_NORMAL else []


@mpmath.workdps(EXTREME_DPS)  # gamma - 1, about beta^2/2, at speeds down to 1e-300 m/s
def lorentz_factor(v):
    beta = magnitude_beta(v)
    gamma = lorentz_gamma(beta)
    return settle_small("lorentz_factor", [("gamma", gamma), ("beta", exact(beta)), ("gamma_minus_1", gamma - 1)],
                        small("gamma_minus_1", "gamma - 1", gamma - 1, "give a higher speed"))


@mpmath.workdps(EXTREME_DPS)  # t - t0 where gamma reaches 1e153
def time_dilation(t0, v):
    if t0 <= 0:
        raise Refusal("the proper time must be positive")
    gamma = lorentz_gamma(magnitude_beta(v))
    t = gamma * mpf(t0)
    if t > MAX_DOUBLE:
        raise Refusal("the dilated time gamma t0 must stay below 1.8e308 s: give a shorter proper time or a lower "
                      "speed")
    return settle_small("time_dilation", [("t", t), ("gamma", gamma), ("difference", t - mpf(t0))],
                        small("difference", "the difference t - t0 = (gamma - 1) t0 in s", t - mpf(t0),
                              "give a higher speed or a longer proper time"))


@mpmath.workdps(EXTREME_DPS)
def length_contraction(L0, v):
    if L0 <= 0:
        raise Refusal("the proper length must be positive")
    beta = magnitude_beta(v)
    L = mpf(L0) / lorentz_gamma(beta)
    if L < SMALLEST_NORMAL:
        raise Refusal(too_small("the contracted length L0 sqrt(1 - v^2/c^2) in m", mpmath.log10(L),
                                "give a longer proper length or a lower speed"))
    return settle_small("length_contraction", [("L", L), ("gamma", lorentz_gamma(beta)), ("shortening", mpf(L0) - L)],
                        small("shortening", "the shortening L0 - L in m", mpf(L0) - L,
                              "give a higher speed or a longer proper length"))


# ---- Interval -----------------------------------------------------------------------------------------

def spacetime_interval(dt, dx):
    if not (finite(dt) and finite(dx)) or (dt == 0 and dx == 0):
        raise Refusal("the two events must be distinct")
    a, b = C * abs(mpf(dt)), abs(mpf(dx))
    s2 = (C * mpf(dt)) ** 2 - mpf(dx) ** 2
    if a > MAX_DOUBLE or abs(s2) > MAX_DOUBLE:
        raise Refusal("the events are too far apart to compute the interval")
    zero = mpf(0)
    if abs(a - b) <= mpf("1e-12") * (a + b):
        return [("s2", zero), ("nature", "lightlike"), ("tau", zero), ("proper_length", zero)]
    tiny("the interval s^2 in m^2", s2, "give events further apart")
    if s2 > 0:
        return [("s2", s2), ("nature", "timelike"), ("tau", mpmath.sqrt(s2) / C), ("proper_length", zero)]
    return [("s2", s2), ("nature", "spacelike"), ("tau", zero), ("proper_length", mpmath.sqrt(-s2))]


# ---- Energy and momentum ------------------------------------------------------------------------------

# The largest energy whose value in MeV is a double, as the program states it.
LARGEST_ENERGY_IN_MEV = mpf("2.88e295")


@mpmath.workdps(EXTREME_DPS)
def rest_energy(m):
    if not (m > 0 and finite(m)):
        raise Refusal(MASS)
    if m > 3.2e278:
        raise Refusal("the mass must be at most 3.2e278 kg")
    E = mpf(m) * C ** 2
    return [("E", E), ("E_MeV", E / MEV), ("E_kWh", E / KWH)]


@mpmath.workdps(EXTREME_DPS)
def momentum_energy(m, v):
    if m <= 0:
        raise Refusal(MASS)
    beta = magnitude_beta(v)
    gamma = lorentz_gamma(beta)
    if gamma * m > mpf("3.2e278"):
        raise Refusal("the mass times the Lorentz factor must be at most 3.2e278 kg")
    E0 = mpf(m) * C ** 2
    p = gamma * mpf(m) * exact(fractions.Fraction(v))
    E = gamma * E0
    # Neither is 0 but at rest: below the normal doubles each is shown as 0, K in MeV refused.
    faster = "give a higher speed or a larger mass"
    values = [("p", p), ("E", E), ("K", E - E0), ("E0", E0), ("gamma", gamma), ("E_MeV", E / MEV),
              ("K_MeV", (E - E0) / MEV), ("pc_MeV", p * C / MEV)]
    smalls = (small("p", "the momentum p = gamma m v in kg m/s", p, faster) +
              small("K", "the kinetic energy K = (gamma - 1) m c^2 in J", E - E0, faster) +
              small("K_MeV", "the kinetic energy K = (gamma - 1) m c^2 in MeV", (E - E0) / MEV, faster) +
              small("pc_MeV", "the momentum pc in MeV", p * C / MEV, faster)) if v != 0 else []
    return settle_small("relativistic_momentum_energy", values, smalls)


@mpmath.workdps(EXTREME_DPS)
def energy_from_momentum(m, p):
    if m <= 0:
        raise Refusal(MASS)
    if p < 0:
        raise Refusal("give the momentum as a magnitude (p >= 0)")
    mc2, pc = mpf(m) * C ** 2, mpf(p) * C
    E = mpmath.sqrt(pc ** 2 + mc2 ** 2)
    if E > LARGEST_ENERGY_IN_MEV:
        raise Refusal("the total energy sqrt((pc)^2 + (mc^2)^2) must be at most 2.88e295 J")
    larger = "give a larger momentum or a smaller mass"
    smalls = (small("K", "the kinetic energy K in J", E - mc2, larger) +
              small("v", "the speed v = pc^2/E in m/s", mpf(p) * C ** 2 / E, larger) +
              small("beta", "beta = pc/E", pc / E, larger) +
              small("K_MeV", "the kinetic energy K in MeV", (E - mc2) / MEV, larger)) if p != 0 else []
    # The other outputs need no gamma: beyond the doubles it is left out.
    values = [("E", E), ("K", E - mc2), ("v", mpf(p) * C ** 2 / E), ("beta", pc / E), ("gamma", E / mc2),
              ("E_MeV", E / MEV), ("K_MeV", (E - mc2) / MEV)]
    return settle_small("relativistic_energy_from_momentum",
                        [(n, v) for n, v in values if not (n == "gamma" and v > MAX_DOUBLE)], smalls)


@mpmath.workdps(EXTREME_DPS)
def speed_from_kinetic_energy(m, K):
    if m <= 0 or K < 0:
        raise Refusal("the mass must be positive and the kinetic energy non-negative")
    r = mpf(K) / (mpf(m) * C ** 2)
    gamma = 1 + r
    beta = mpmath.sqrt(r * (r + 2)) / (r + 1)
    tiny("beta = pc/(K + m c^2)", beta, "give a larger kinetic energy or a smaller mass")
    p = gamma * mpf(m) * beta * C
    # The outputs not asked for, gamma and the momentum, are left out where they pass the largest double; the
    # momentum's advice names the input its factors grew from: K where its energies are doubles, else m.
    mc2 = mpf(m) * C ** 2
    from_K = (p * C < MAX_DOUBLE and mpf(K) + mc2 < MAX_DOUBLE and r >= SMALLEST_NORMAL) or r > MAX_DOUBLE
    smaller = "give a smaller K" if from_K else "give a smaller m"
    return settle_sizes("relativistic_speed_from_kinetic_energy",
                        [("v", beta * C), ("beta", beta), ("gamma", gamma), ("p", p), ("pc_MeV", p * C / MEV)],
                        {"gamma": ("gamma = 1 + K/(m c^2)", "", "give a smaller kinetic energy or a larger mass"),
                         "p": ("the momentum pc/c in kg m/s", "", smaller),
                         "pc_MeV": ("the momentum pc in MeV", "", smaller)})


# ---- Frame transforms ---------------------------------------------------------------------------------

@mpmath.workdps(EXTREME_DPS)
def velocity_addition(u_prime, v):
    if not (finite(u_prime) and abs(fractions.Fraction(u_prime)) <= EXACT_C):
        raise Refusal("the object's speed in the moving frame cannot exceed c")
    beta = speed_beta(v)
    # The object's world line in the moving frame, (1, u'/c) per unit of ct', seen from the rest frame.
    t, x = boost(beta) * mpmath.matrix([1, exact(fractions.Fraction(u_prime) / EXACT_C)])
    return [("u", C * x / t), ("beta", x / t)]


@mpmath.workdps(EXTREME_DPS)
def doppler(f, v, motion):
    if f <= 0:
        raise Refusal("the source frequency must be positive")
    if v < 0:
        raise Refusal("give the speed as a magnitude and the direction as approaching or receding")
    beta = speed_beta(v)
    # A photon sent along +x towards the observer; the source moves along +x when it approaches.
    source_velocity = beta if motion == "approaching" else -beta
    f_obs, _ = boost(source_velocity) * mpmath.matrix([mpf(f), mpf(f)])
    if f_obs > MAX_DOUBLE:
        raise Refusal("the observed frequency must stay below 1.8e308 Hz: give a lower source frequency or a lower "
                      "speed")
    if f_obs < SMALLEST_NORMAL:
        raise Refusal(too_small("the observed frequency f_obs in Hz", mpmath.log10(f_obs),
                                "give a higher source frequency or a lower speed"))
    return settle_small("relativistic_doppler", [("f_obs", f_obs), ("ratio", f_obs / f), ("z", f / f_obs - 1)],
                        small("z", "the redshift z", f / f_obs - 1, "give a higher speed"))


@mpmath.workdps(EXTREME_DPS)
def aberration(theta, v):
    if not (0 <= theta <= 3.141592653589793):
        raise Refusal("the angle must lie between 0 and 180 degrees")
    beta = exact(speed_beta(v))
    g = lorentz_gamma(speed_beta(v))
    # Into the frame that moves at +beta: the inverse boost, on (E, kx, ky) of a photon of unit energy.
    into_moving = mpmath.matrix([[g, -g * beta, 0], [-g * beta, g, 0], [0, 0, 1]])
    th = mpf(theta)
    e, kx, ky = into_moving * mpmath.matrix([1, mpmath.cos(th), mpmath.sin(th)])
    assert abs(e ** 2 - kx ** 2 - ky ** 2) < mpf("1e-40"), "the boosted photon stays massless"
    theta_prime = mpmath.atan2(ky, kx)
    tiny("the angle theta' in rad", theta_prime, "give a larger angle")
    return [("theta_prime", theta_prime), ("theta_prime_deg", theta_prime * 180 / mpmath.pi), ("doppler_factor", e)]


# ---- Rows ---------------------------------------------------------------------------------------------

CAPS = {
    "lorentz_factor": ("Lorentz factor", lorentz_factor, ("v",)),
    "time_dilation": ("Time dilation", time_dilation, ("t0", "v")),
    "length_contraction": ("Length contraction", length_contraction, ("L0", "v")),
    "spacetime_interval": ("Spacetime interval between two events", spacetime_interval, ("dt", "dx")),
    "rest_energy": ("Rest energy (mass-energy equivalence)", rest_energy, ("m",)),
    "relativistic_momentum_energy": ("Relativistic momentum and energy", momentum_energy, ("m", "v")),
    "relativistic_energy_from_momentum": ("Relativistic energy from momentum", energy_from_momentum, ("m", "p")),
    "relativistic_speed_from_kinetic_energy": ("Speed from relativistic kinetic energy", speed_from_kinetic_energy,
                                               ("m", "K")),
    "relativistic_velocity_addition": ("Relativistic velocity addition", velocity_addition, ("u_prime", "v")),
    "relativistic_doppler": ("Relativistic Doppler shift", doppler, ("f", "v", "motion")),
    "relativistic_aberration": ("Relativistic aberration of light", aberration, ("theta", "v")),
}


# The inputs that are speeds: bound exactly, as the engine hands on a speed next to c.
SPEEDS = ("v", "u_prime")


class RelativityRows(CapabilityRows):
    """The rows of CapabilityRows, with every speed bound exactly as its text gives it."""

    def row(self, why, key, *args, **options):
        name, fn, symbols = self.capabilities[key]
        values = [exact_value(a) if s in SPEEDS else b for s, a, b in zip(symbols, args, bound_values(args))]
        return request_row(why, key, name, fn, dict(zip(symbols, args)), values)


ROWS = RelativityRows(CAPS)


def row(key, why, *values):
    return ROWS.row(why, key, *values)


def exact_row(key, why, *values):
    """A row whose values the program must give to the bit: the exact values rounded to 12 digits."""
    r = row(key, why, *values).split("\t")
    assert r[3] == "SOLVED", r
    rounded = [[n, v if isinstance(v, str) else round12(v)] for n, v in json.loads(r[5])]
    return "\t".join(["request_exact"] + r[1:5] + [json.dumps(rounded)])


def c_text(fraction):
    return f"{fraction!r} c"


def below_c_text(nines, last=""):
    """0.99...9 c with that many nines (and a last digit after them): 10^-nines below c."""
    return "0." + "9" * nines + last + " c"


def dilation_rows(rng):
    below_c = repr(math.nextafter(299792458.0, 0.0)) + " m/s"
    rows = [
        row("lorentz_factor", "0.6 c: 1.25, 0.6, 0.25", "0.6 c"),
        row("lorentz_factor", "0.8 c", "0.8 c"),
        row("lorentz_factor", "the worked example, a little below 0.6 c", "1.79875e+08 m/s"),
        row("lorentz_factor", "1 m/s: gamma - 1 is beta^2/2, not 0", "1 m/s"),
        row("lorentz_factor", "at rest", "0 m/s"),
        row("lorentz_factor", "minus zero is at rest too", "-0.0 m/s"),
        row("lorentz_factor", "a plain number is m/s", 2.0e8),
        row("lorentz_factor", "the shortest text of the largest double below c: 6e-8 m/s below c", below_c),
        row("lorentz_factor", "exactly c", "299792458 m/s"),
        row("lorentz_factor", "1.2 c", "1.2 c"),
        row("lorentz_factor", "3e8 m/s", "3e8 m/s"),
        row("lorentz_factor", "a negative speed", "-1 m/s"),
        row("lorentz_factor", "a negative fraction of c", "-0.5 c"),
        row("time_dilation", "1 s at 0.6 c: 1.25, 1.25, 0.25", "1 s", "0.6 c"),
        row("time_dilation", "a muon at 0.8 c", "2.2 us", "0.8 c"),
        row("time_dilation", "a muon at 0.99 c", "2.2 us", "0.99 c"),
        row("time_dilation", "the worked example", "1 s", "1.79875e+08 m/s"),
        row("time_dilation", "1 m/s: the difference does not vanish", "1 s", "1 m/s"),
        row("time_dilation", "a speed above c", "1 s", "3e8 m/s"),
        row("time_dilation", "a negative speed", "1 s", "-1 m/s"),
        row("time_dilation", "no proper time", "0 s", "0.6 c"),
        row("time_dilation", "the proper time before a negative speed", "0 s", "-1 m/s"),
        row("time_dilation", "the proper time before a speed above c", "-1 s", "2 c"),
        row("length_contraction", "100 m at 0.6 c: 80, 1.25, 20", "100 m", "0.6 c"),
        row("length_contraction", "5 m at 0.8 c: 3, 5/3, 2", "5 m", "0.8 c"),
        row("length_contraction", "the worked example", "100 m", "1.79875e+08 m/s"),
        row("length_contraction", "1 m/s: the shortening does not vanish", "1 km", "1 m/s"),
        row("length_contraction", "a negative length", "-5 m", "0.8 c"),
        row("length_contraction", "no length before a bad speed", "0 m", "-1 m/s"),
        row("length_contraction", "a negative speed", "5 m", "-0.8 c"),
        row("length_contraction", "exactly c", "5 m", "1 c"),
        row("time_dilation", "a dilated time beyond the doubles", "1e308 s", "0.99 c"),
        row("length_contraction", "L0 (gamma - 1) beyond the doubles: L0 ((gamma - 1) s)", "1e308 m", "0.99 c"),
    ]
    rows += near_c_dilation_rows()
    for _ in range(12):
        v = c_text(round(rng.uniform(0.0, 0.999), 6))
        rows.append(row("lorentz_factor", "random", v))
        rows.append(row("time_dilation", "random", f"{rng.uniform(0.1, 100.0)!r} ns", v))
        rows.append(row("length_contraction", "random", f"{rng.uniform(0.1, 100.0)!r} m", v))
    for _ in range(6):
        v = f"{10 ** rng.uniform(-3, 6)!r} m/s"
        rows.append(row("lorentz_factor", "random, slow", v))
        rows.append(row("time_dilation", "random, slow", "1 s", v))
        rows.append(row("length_contraction", "random, slow", "1 m", v))
    return rows


def near_c_dilation_rows():
    """Speeds whose distance from c lies beyond their doubles' digits: the text decides, down to the
    smallest normal distance; closer than that, the refusal with its bound."""
    return [
        row("lorentz_factor", "1e-12 below c: gamma 707106.781, not 707075", "0.999999999999 c"),
        row("lorentz_factor", "1e-15 below c: gamma 2.23607e7, not 2.23696e7", "0.999999999999999 c"),
        row("lorentz_factor", "1e-10 below c", "0.9999999999 c"),
        row("lorentz_factor", "0.1 m/s below c", "299792457.9 m/s"),
        row("lorentz_factor", "3e-4 m/s below c, written in m/s", "299792457.9997 m/s"),
        row("lorentz_factor", "3e-4 m/s below c, written in km/s", "299792.4579999997 km/s"),
        row("lorentz_factor", "within c/1024 of c", "0.9995 c"),
        row("lorentz_factor", "just outside c/1024 of c, where the double holds the digits", "0.999 c"),
        row("lorentz_factor", "1e-20 below c: closer than any double, whose value is c", below_c_text(20)),
        row("lorentz_factor", "1e-300 below c", below_c_text(300)),
        row("lorentz_factor", "3e-308 below c: the smallest distances a double holds", below_c_text(307, "7")),
        row("lorentz_factor", "1e-310 below c: refused with the bound", below_c_text(310)),
        row("lorentz_factor", "1e-400 below c: refused with the bound", below_c_text(400)),
        row("lorentz_factor", "just above c, although its double is c", "1.00000000000000000001 c"),
        row("lorentz_factor", "backwards next to c", "-0.999999999999 c"),
        row("lorentz_factor", "1e308 m/s", "1e308 m/s"),
        row("lorentz_factor", "no speed, in c", "0 c"),
        row("time_dilation", "1 s at 1e-12 below c", "1 s", "0.999999999999 c"),
        row("time_dilation", "a muon at 1e-15 below c", "2.2 us", "0.999999999999999 c"),
        row("time_dilation", "1 s at 1e-300 below c", "1 s", below_c_text(300)),
        row("time_dilation", "1e300 s at 1e-10 below c", "1e300 s", "0.9999999999 c"),
        row("time_dilation", "gamma t0 beyond the doubles", "1e300 s", below_c_text(20)),
        row("time_dilation", "the largest proper time at 0.9 c: gamma t0 beyond the doubles", "1e308 s", "0.9 c"),
        row("time_dilation", "the largest proper time at 0.6 c", "1e308 s", "0.6 c"),
        row("time_dilation", "a speed closer to c than the doubles", "1 s", below_c_text(310)),
        row("length_contraction", "1 m at 1e-12 below c", "1 m", "0.999999999999 c"),
        row("length_contraction", "1 km at 1e-15 below c", "1 km", "0.999999999999999 c"),
        row("length_contraction", "1e100 m at 1e-300 below c", "1e100 m", below_c_text(300)),
        row("length_contraction", "L0 sqrt(1 - v^2/c^2) below the normal doubles", "1e-300 m", below_c_text(20)),
        row("length_contraction", "a length 2.5e-308 m at 0.6 c: L below the normal doubles", "2.5e-308 m", "0.6 c"),
        row("length_contraction", "the smallest subnormal length, at rest", "5e-324 m", "0 m/s"),
        row("length_contraction", "a speed closer to c than the doubles", "1 m", below_c_text(400)),
    ]


def speed_unit_rows():
    """Every speed unit next to c: 1e-12 below c, and the largest double below c's value in the unit, each
    taken exactly with the unit's exact scale (km/h is 5/18 m/s, not the double 0.2777777777777778)."""
    units = ["m/s", "km/s", "c"] + list(SPEED_UNIT_SCALES)
    rows = []
    for unit in units:
        scale = exact_speed_scale(unit) or fractions.Fraction(repr(UNIT_SCALES[unit]))
        near = exact(EXACT_C * (1 - fractions.Fraction(1, 10 ** 12)) / scale)
        rows.append(row("lorentz_factor", "1e-12 below c in " + unit, mpmath.nstr(near, 30) + " " + unit))
        below = math.nextafter(float(exact(EXACT_C / scale)), 0.0)
        rows.append(row("lorentz_factor", "the largest double below c's value in " + unit, f"{below!r} {unit}"))
    below_c_kmh = mpmath.nstr(exact(EXACT_C * (1 - fractions.Fraction(1, 10 ** 12)) * 18 / 5), 30) + " km/h"
    return rows + [
        row("lorentz_factor", "exactly 299792457.9997 m/s, in km/h", "1079252848.79892 km/h"),
        row("time_dilation", "1 s at 1e-12 below c in km/h", "1 s", below_c_kmh),
        row("length_contraction", "1 m at 1e-12 below c in mph", "1 m", "670616629.3837 mph"),
        row("relativistic_velocity_addition", "km/h and mph next to c", "1079252848.79892 km/h",
            "-670616629.3837 mph"),
    ]


def interval_rows(rng):
    rows = [
        row("spacetime_interval", "three light-seconds in 5 s: tau 4", "5 s", "899377374 m"),
        row("spacetime_interval", "the worked example: tau a little above 4", "5 s", "8.99377e+08 m"),
        row("spacetime_interval", "9e8 m in 5 s: tau a little below 4", "5 s", "9e8 m"),
        row("spacetime_interval", "the signs play no part", "-5 s", "-9e8 m"),
        row("spacetime_interval", "one light-second in 1 s: lightlike", "1 s", "299792458 m"),
        row("spacetime_interval", "1e-13 beyond the light cone is still lightlike", "1 s", "299792458.00003 m"),
        row("spacetime_interval", "3e-12 beyond it is spacelike", "1 s", "299792458.0009 m"),
        row("spacetime_interval", "3e-12 inside it is timelike", "1 s", "299792457.9991 m"),
        row("spacetime_interval", "at the same time: spacelike", "0 s", "3 m"),
        row("spacetime_interval", "at the same place: timelike", "1 s", "0 m"),
        row("spacetime_interval", "a plain number is seconds and metres", 2.0, 1.0),
        row("spacetime_interval", "far apart but within the double range", "1e100 s", "1e108 m"),
        row("spacetime_interval", "the same event twice", "0 s", "0 m"),
        row("spacetime_interval", "minus zero is zero", "0 s", "-0.0 m"),
        row("spacetime_interval", "c dt beyond the double range, not lightlike", "1e301 s", "0 m"),
        row("spacetime_interval", "s2 beyond the double range", "1e200 s", "0 m"),
        row("spacetime_interval", "dx squared beyond the double range", "1 s", "1e200 m"),
    ]
    for _ in range(30):
        dt = rng.uniform(-10.0, 10.0)
        ratio = rng.choice([rng.uniform(0.0, 0.999), rng.uniform(1.001, 5.0)])
        dx = dt * 299792458.0 * ratio * rng.choice([-1, 1])
        rows.append(row("spacetime_interval", "random", f"{dt!r} s", f"{dx!r} m"))
    return rows


def energy_rows(rng):
    rows = [
        row("rest_energy", "an electron: close to 0.511 MeV", "9.1093837139e-31 kg"),
        row("rest_energy", "the worked example", "9.10938e-31 kg"),
        row("rest_energy", "one gram", "1 g"),
        row("rest_energy", "a mass in eV/c^2 far below the normal doubles in kg: refused with its size in kg",
            "1e-300 eV/c^2"),
        row("rest_energy", "a mass in eV/c^2 that is a normal double in kg", "1e-270 eV/c^2"),
        row("rest_energy", "one kilogram", "1 kg"),
        row("rest_energy", "the largest mass whose energy in MeV is a double", "3.2e278 kg"),
        row("rest_energy", "E in MeV beyond the double range", "3.3e278 kg"),
        row("rest_energy", "E itself beyond the double range", "3e291 kg"),
        row("rest_energy", "a tiny mass", "1e-300 kg"),
        row("rest_energy", "no mass", "0 kg"),
        row("rest_energy", "minus zero", "-0.0 kg"),
        row("rest_energy", "a negative mass", "-1 kg"),
        row("relativistic_momentum_energy", "1 kg at 0.6 c: gamma 1.25", "1 kg", "0.6 c"),
        row("relativistic_momentum_energy", "1 kg at 0.8 c", "1 kg", "0.8 c"),
        row("relativistic_momentum_energy", "the worked example: an electron below 0.6 c", "9.10938e-31 kg",
            "1.79875e+08 m/s"),
        row("relativistic_momentum_energy", "1 kg at 1 m/s: K 0.5 J, not 0", "1 kg", "1 m/s"),
        row("relativistic_momentum_energy", "at rest", "1 kg", "0 m/s"),
        row("relativistic_momentum_energy", "the shortest text of the largest double below c",
            "1 kg", repr(math.nextafter(299792458.0, 0.0)) + " m/s"),
        row("relativistic_momentum_energy", "1 kg at 1e-12 below c", "1 kg", "0.999999999999 c"),
        row("relativistic_momentum_energy", "an electron at 1e-15 below c", "9.1093837139e-31 kg",
            "0.999999999999999 c"),
        row("relativistic_momentum_energy", "a proton at 1e-300 below c", "1.67262192595e-27 kg", below_c_text(300)),
        row("relativistic_momentum_energy", "gamma m beyond the doubles in MeV, next to c", "1e150 kg",
            below_c_text(300)),
        row("relativistic_momentum_energy", "a speed closer to c than the doubles", "1 kg", below_c_text(310)),
        row("relativistic_momentum_energy", "exactly c", "1 kg", "299792458 m/s"),
        row("relativistic_momentum_energy", "1.5 c", "1 kg", "1.5 c"),
        row("relativistic_momentum_energy", "the mass before the speed", "0 kg", "-1 m/s"),
        row("relativistic_momentum_energy", "a negative speed", "1 kg", "-1 m/s"),
        row("relativistic_momentum_energy", "gamma m just within the doubles in MeV", "2.5e278 kg", "0.6 c"),
        row("relativistic_momentum_energy", "gamma m beyond them", "2.6e278 kg", "0.6 c"),
        row("relativistic_momentum_energy", "a huge mass, slow: gamma m is the mass", "3e278 kg", "1 m/s"),
        row("relativistic_momentum_energy", "a tiny mass, slow", "1e-300 kg", "1 m/s"),
        row("relativistic_energy_from_momentum", "p = 0.75 c kg m/s: beta 0.6", "1 kg", "224844343.5 kg*m/s"),
        row("relativistic_energy_from_momentum", "the worked example", "1 kg", "2.24844e+08 kg*m/s"),
        row("relativistic_energy_from_momentum", "a proton", "1.673e-27 kg", "5.0e-19 kg*m/s"),
        row("relativistic_energy_from_momentum", "no momentum", "1 kg", "0 kg*m/s"),
        row("relativistic_energy_from_momentum", "a tiny momentum: K without cancellation", "1 kg", "1e-3 kg*m/s"),
        row("relativistic_energy_from_momentum", "a huge momentum: E from hypot", "1 kg", "1e40 kg*m/s"),
        row("relativistic_energy_from_momentum", "no mass", "0 kg", "1 kg*m/s"),
        row("relativistic_energy_from_momentum", "the mass before the momentum", "-1 kg", "-1 kg*m/s"),
        row("relativistic_energy_from_momentum", "a negative momentum", "1 kg", "-1 kg*m/s"),
        row("relativistic_energy_from_momentum", "(pc)^2 beyond the doubles: K from pc (pc/(E + mc^2))", "1 kg",
            "1e200 kg*m/s"),
        row("relativistic_energy_from_momentum", "(pc)^2 below the normal doubles: K the same way", "1e-150 kg",
            "1e-165 kg*m/s"),
        row("relativistic_energy_from_momentum", "the largest energy in MeV", "1 kg", "9e286 kg*m/s"),
        row("relativistic_energy_from_momentum", "E in MeV beyond the doubles", "1e278 kg", "1e287 kg*m/s"),
        row("relativistic_energy_from_momentum", "gamma beyond the doubles, not asked for: left out", "1e-31 kg",
            "9e286 kg*m/s"),
        row("relativistic_speed_from_kinetic_energy", "0.25 c^2 J: beta 0.6", "1 kg", "22468879468420441 J"),
        row("relativistic_speed_from_kinetic_energy", "the worked example: a little above 0.6 c", "1 kg",
            "2.24689e+16 J"),
        row("relativistic_speed_from_kinetic_energy", "an electron of 1 MeV", "9.109e-31 kg", "1 MeV"),
        row("relativistic_speed_from_kinetic_energy", "1 J on 1 kg: sqrt(2) m/s while gamma is 1", "1 kg", "1 J"),
        row("relativistic_speed_from_kinetic_energy", "no kinetic energy", "1 kg", "0 J"),
        row("relativistic_speed_from_kinetic_energy", "far above mc^2 the speed saturates", "1 kg", "1e40 J"),
        row("relativistic_speed_from_kinetic_energy", "a negative kinetic energy", "1 kg", "-5 J"),
        row("relativistic_speed_from_kinetic_energy", "no mass", "0 kg", "1 J"),
        row("relativistic_speed_from_kinetic_energy", "one message for both", "-1 kg", "-1 J"),
        row("relativistic_speed_from_kinetic_energy", "K (K + 2 mc^2) just beyond the doubles", "1 kg", "1e160 J"),
        row("relativistic_speed_from_kinetic_energy", "K (K + 2 mc^2) far beyond them: the speed is c", "1 kg",
            "1e200 J"),
        row("relativistic_speed_from_kinetic_energy", "pc just within the doubles in MeV", "1 kg", "2.8e295 J"),
        row("relativistic_speed_from_kinetic_energy", "pc in MeV beyond the doubles, not asked for: left out", "1 kg",
            "1e296 J"),
        row("relativistic_speed_from_kinetic_energy", "a heavy mass: 2 mc^2 is a double", "1e291 kg",
            "22468879468420441 J"),
        row("relativistic_speed_from_kinetic_energy", "a heavier one: 2 mc^2 beyond the doubles, the speed from "
            "K/(m c^2)", "1.1e291 kg", "22468879468420441 J"),
        row("relativistic_speed_from_kinetic_energy", "the heaviest mass at 1 MeV: beta about 6e-165", "1e300 kg",
            "1 MeV"),
        row("relativistic_speed_from_kinetic_energy", "the heaviest mass at 1e300 J: pc in MeV left out",
            "1.7976931348623157e308 kg", "1e300 J"),
        row("relativistic_speed_from_kinetic_energy", "a mass beyond 2e291 kg at rest", "1e300 kg", "0 J"),
        row("relativistic_speed_from_kinetic_energy", "K (K + 2 mc^2) below the doubles: the speed survives",
            "1e-300 kg", "1e-300 J"),
        row("relativistic_speed_from_kinetic_energy", "gamma beyond the doubles", "1e-40 kg", "1e290 J"),
    ]
    for _ in range(12):
        m = f"{10 ** rng.uniform(-31, 3)!r} kg"
        v = c_text(round(rng.uniform(0.0, 0.999), 6))
        rows.append(row("rest_energy", "random", m))
        rows.append(row("relativistic_momentum_energy", "random", m, v))
        mass = si(m)
        rows.append(row("relativistic_energy_from_momentum", "random", m,
                        f"{mass * 299792458.0 * 10 ** rng.uniform(-6, 3)!r} kg*m/s"))
        rows.append(row("relativistic_speed_from_kinetic_energy", "random", m,
                        f"{mass * 299792458.0 ** 2 * 10 ** rng.uniform(-6, 3)!r} J"))
    return rows


def frame_rows(rng):
    rows = [
        row("relativistic_velocity_addition", "0.5 c and 0.5 c: 0.8 c", "0.5 c", "0.5 c"),
        row("relativistic_velocity_addition", "0.9 c and 0.9 c: 1.8/1.81", "0.9 c", "0.9 c"),
        row("relativistic_velocity_addition", "the worked example", "1.49896e+08 m/s", "1.49896e+08 m/s"),
        row("relativistic_velocity_addition", "at rest in both frames", "0 m/s", "0 m/s"),
        row("relativistic_velocity_addition", "a frame at rest keeps u'", "123456 m/s", "0 m/s"),
        row("relativistic_velocity_addition", "opposite velocities cancel", "0.5 c", "-0.5 c"),
        row("relativistic_velocity_addition", "the object's speed above c", "1.0000001 c", "0.5 c"),
        row("relativistic_velocity_addition", "the object's speed before the frame's", "2 c", "2 c"),
        row("relativistic_velocity_addition", "the frame at c", "0.5 c", "1.0 c"),
        row("relativistic_velocity_addition", "the frame above c", "0.5 c", "-1.5 c"),
        row("relativistic_velocity_addition", "opposite, 1e-12 and 2e-12 below c: 1/3 of c", "0.999999999999 c",
            "-0.999999999998 c"),
        row("relativistic_velocity_addition", "the same, mirrored", "-0.999999999999 c", "0.999999999998 c"),
        row("relativistic_velocity_addition", "opposite, 1e-12 and 1.1e-12 below c", "0.999999999999 c",
            "-0.9999999999989 c"),
        row("relativistic_velocity_addition", "opposite, 1e-300 and 2e-300 below c", below_c_text(300),
            "-" + below_c_text(299, "8")),
        row("relativistic_velocity_addition", "opposite next to c, written in m/s", "299792457.9997 m/s",
            "-299792457.9994 m/s"),
        row("relativistic_velocity_addition", "the same direction next to c", "0.999999999999 c", "0.999999999999 c"),
        row("relativistic_velocity_addition", "opposite, 0.9 c and 0.3 c", "0.9 c", "-0.3 c"),
        row("relativistic_velocity_addition", "the object just above c, although its double is c",
            "1.00000000000000000001 c", "0.5 c"),
        row("relativistic_velocity_addition", "the frame closer to c than the doubles", "0.5 c", below_c_text(310)),
        row("relativistic_doppler", "approaching at 0.6 c: doubled", "1e14 Hz", "0.6 c", "approaching"),
        row("relativistic_doppler", "receding at 0.6 c: halved", "1e14 Hz", "0.6 c", "receding"),
        row("relativistic_doppler", "the worked example", "1e+14 Hz", "1.79875e+08 m/s", "approaching"),
        row("relativistic_doppler", "at rest, approaching", "5e14 Hz", "0 m/s", "approaching"),
        row("relativistic_doppler", "at rest, receding", "5e14 Hz", "0 m/s", "receding"),
        row("relativistic_doppler", "no frequency", "0 Hz", "0.6 c", "approaching"),
        row("relativistic_doppler", "the frequency before a bad speed", "-1 Hz", "-1 m/s", "receding"),
        row("relativistic_doppler", "a negative speed", "1e14 Hz", "-1 m/s", "approaching"),
        row("relativistic_doppler", "the speed of light", "1e14 Hz", "1 c", "receding"),
        row("relativistic_doppler", "approaching 1e-12 below c", "1e14 Hz", "0.999999999999 c", "approaching"),
        row("relativistic_doppler", "receding 1e-12 below c", "1e14 Hz", "0.999999999999 c", "receding"),
        row("relativistic_doppler", "receding 1e-15 below c", "1 Hz", "0.999999999999999 c", "receding"),
        row("relativistic_doppler", "approaching 1e-300 below c", "1e14 Hz", below_c_text(300), "approaching"),
        row("relativistic_doppler", "receding 1e-300 below c", "1e14 Hz", below_c_text(300), "receding"),
        row("relativistic_doppler", "f_obs beyond the doubles next to c", "1e160 Hz", below_c_text(300), "approaching"),
        row("relativistic_doppler", "f_obs below the normal doubles next to c", "1e-160 Hz", below_c_text(300),
            "receding"),
        row("relativistic_doppler", "the largest frequency, approaching at 0.6 c", "1e308 Hz", "0.6 c", "approaching"),
        row("relativistic_doppler", "the largest frequency, receding at 0.6 c", "1e308 Hz", "0.6 c", "receding"),
        row("relativistic_doppler", "the smallest subnormal frequency, at rest", "5e-324 Hz", "0 m/s", "receding"),
        row("relativistic_doppler", "a speed closer to c than the doubles", "1 Hz", below_c_text(310), "receding"),
        row("relativistic_aberration", "90 deg at 0.6 c: acos(-0.6)", "90 deg", "0.6 c"),
        row("relativistic_aberration", "90 deg at -0.6 c: acos(0.6)", "90 deg", "-0.6 c"),
        row("relativistic_aberration", "the worked example", "1.5708 rad", "1.79875e+08 m/s"),
        row("relativistic_aberration", "along the motion", "0 deg", "0.6 c"),
        row("relativistic_aberration", "against the motion: 180 deg is accepted", "180 deg", "0.6 c"),
        row("relativistic_aberration", "beyond 90 degrees", "150 deg", "0.9 c"),
        row("relativistic_aberration", "a frame at rest", "1 rad", "0 m/s"),
        row("relativistic_aberration", "200 deg", "200 deg", "0.6 c"),
        row("relativistic_aberration", "a negative angle before a bad speed", "-1 deg", "2 c"),
        row("relativistic_aberration", "the frame at c", "90 deg", "-1 c"),
        row("relativistic_aberration", "along the motion 1e-12 below c: the Doppler factor", "0 deg",
            "0.999999999999 c"),
        row("relativistic_aberration", "a thousandth of a degree, 1e-12 below c", "0.001 deg", "0.999999999999 c"),
        row("relativistic_aberration", "90 deg, 1e-12 below c", "90 deg", "0.999999999999 c"),
        row("relativistic_aberration", "against a motion 1e-12 below c", "180 deg", "-0.999999999999 c"),
        row("relativistic_aberration", "1e-6 rad from against the motion, 1e-12 below c", "3.141591653589793 rad",
            "-0.999999999999 c"),
        row("relativistic_aberration", "1e-300 below c", "1 deg", below_c_text(300)),
        row("relativistic_aberration", "a speed closer to c than the doubles", "1 deg", "-" + below_c_text(310)),
    ]
    for _ in range(15):
        b1 = round(rng.uniform(-1.0, 1.0), 6)
        b2 = round(rng.uniform(-0.999, 0.999), 6)
        if abs(b1 + b2) < 0.01:
            continue
        rows.append(row("relativistic_velocity_addition", "random", c_text(b1), c_text(b2)))
        rows.append(row("relativistic_doppler", "random", f"{10 ** rng.uniform(3, 18)!r} Hz",
                        c_text(round(rng.uniform(0.01, 0.99), 6)), rng.choice(["approaching", "receding"])))
        rows.append(row("relativistic_aberration", "random", f"{rng.uniform(0.0, 180.0)!r} deg", c_text(b2)))
    return rows


def exact_rows():
    """Light stays at c: the composition must give beta 1 and u = c to the bit."""
    return [
        exact_row("relativistic_velocity_addition", "light and half of c", "1 c", "0.5 c"),
        exact_row("relativistic_velocity_addition", "light backwards", "-1 c", "0.5 c"),
        exact_row("relativistic_velocity_addition", "light against a frame close to -c", "1 c", "-0.99999 c"),
        exact_row("relativistic_velocity_addition", "light against the frame closest to -c", "299792458 m/s",
                  repr(-math.nextafter(299792458.0, 0.0)) + " m/s"),
        exact_row("relativistic_velocity_addition", "light against a frame 1e-15 below c", "1 c", "-0.999999999999999 c"),
    ]


def tail_rows():
    """Outputs that are never 0 but at rest (or off the light cone) on either side of the smallest normal
    double, and far below it, where the doubles once rounded them to 0."""
    rows = []
    for v, why in (("1e-145 m/s", "gamma - 1 just above the smallest normal double"),
                   ("5e-146 m/s", "gamma - 1 just below it: shown as 0"), ("1e-300 m/s", "far below it: shown as 0 alike")):
        rows += [row("lorentz_factor", why, v), row("time_dilation", why, "1 s", v),
                 row("length_contraction", why, "1 m", v)]
    return rows + [
        row("spacetime_interval", "s2 just above the smallest normal double", "0 s", "2e-154 m"),
        row("spacetime_interval", "s2 just below it: refused", "0 s", "1e-154 m"),
        row("spacetime_interval", "s2 far below it: refused alike", "0 s", "1e-300 m"),
        row("relativistic_momentum_energy", "K just above the smallest normal double", "1 kg", "3e-154 m/s"),
        row("relativistic_momentum_energy", "K just below it: shown as 0", "1 kg", "2e-154 m/s"),
        row("relativistic_momentum_energy", "K far below it: shown as 0 alike", "1 kg", "1e-300 m/s"),
        row("relativistic_energy_from_momentum", "K just above the smallest normal double", "1 kg", "2.2e-154 kg*m/s"),
        row("relativistic_energy_from_momentum", "K just below it: shown as 0", "1 kg", "2e-154 kg*m/s"),
        row("relativistic_energy_from_momentum", "K far below it: shown as 0 alike", "1 kg", "1e-300 kg*m/s"),
        row("relativistic_speed_from_kinetic_energy", "1e-320 J, below the normal doubles: refused, not answered with "
            "four digits", "9.1093837139e-31 kg", "1e-320 J"),
        row("relativistic_speed_from_kinetic_energy", "a kinetic energy below the normal doubles for the heaviest "
            "mass: refused before the procedure", "1e291 kg", "5e-324 J"),
        row("relativistic_doppler", "1e-10 m/s: z from 2 beta/(1 - beta), where 1/ratio - 1 rounded to 0", "1e15 Hz",
            "1e-10 m/s", "receding"),
        row("relativistic_doppler", "the same approaching", "1e15 Hz", "1e-10 m/s", "approaching"),
        row("relativistic_doppler", "z just above the smallest normal double", "1e15 Hz", "7e-300 m/s", "receding"),
        row("relativistic_doppler", "z just below it: shown as 0", "1e15 Hz", "6e-300 m/s", "approaching"),
        row("relativistic_doppler", "z far below it: shown as 0 alike", "1e15 Hz", "1e-310 m/s", "receding"),
    ]


def main():
    rng = random.Random(8101)
    rows = (dilation_rows(rng) + interval_rows(rng) + energy_rows(rng) + frame_rows(rng) + exact_rows() +
            tail_rows() + speed_unit_rows())
    write_lines(os.path.join(MODEL_DATA, "special_relativity_answers.tsv"), rows)


if __name__ == "__main__":
    main()
