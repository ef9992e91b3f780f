#!/usr/bin/env python3
"""Expected answers of the particle decay length, the two-body decay, the invariant mass, the decay law
and radioactive dating, the decay of a named nuclide, the reaction threshold and the liquid-drop
capability, as compute requests with their replies.

Every number is computed with mpmath at 50 digits from the exact doubles the engine hands the
procedures, by a form other than the program's:
- the decay length from E = sqrt(p^2 + m^2): gamma = E/m and beta = p/E, not hypot(1, p/m);
- the two-body momentum unfactored, sqrt((M^2 - (m1 + m2)^2)(M^2 - (m1 - m2)^2))/(2M), the energies
  as (M^2 + m1^2 - m2^2)/(2M) and the kinetic energies as E - m;
- the invariant mass as the sum of the two energies after a boost into the centre-of-mass frame, and
  that frame's gamma as 1/sqrt(1 - beta^2);
- the surviving fraction as exp(-lambda t), the age as ln(1/f)/lambda;
- the threshold from mass squares, ((m_Y + m_b)^2 - (m_a + m_X)^2)/(2 m_X), in place of -Q times the
  mass sum; the liquid-drop terms as in gen_nuclear_table.py.
Refusals come from the rules each capability states, in the order it tests them; the engine's own
refusals (a choice outside the list, a whole number out of bounds) from its message formats.

Writes quantum-physics/tests/data/particle_answers.tsv, tab-separated rows
  <kind> <why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]>
with kind
  request        numbers that agree to 1e-11 relative;
  request_cancel numbers that agree to 1e-9, where the program forms Q as a difference of rounded
                 masses;
  request_exact  the twelve-digit rounding of the exact value, which the program must give to the bit:
                 every exact value lies far from a rounding tie, and zeros are written +0.0.
"""
import json
import math
import os
import random

import mpmath
from mpmath import mp, mpf

from gen_nuclear_table import C, HALF_LIVES, HBAR_MEV_NS, PARTICLES, U_MEV, Refusal, semf
from oracle_common import (MODEL_DATA, SMALLEST_NORMAL, beyond_the_doubles, double_size, input_refusal, rounded_to_zero,
                           round12, settle_small, too_small, write_lines)

mp.dps = 50

DECAY_LENGTH = "Mean decay length of a relativistic unstable particle"
TWO_BODY = "Kinematics of a two-body decay"
INVARIANT = "Invariant mass of two particles"
DECAY_LAW = "Radioactive decay law"
DATING = "Age from the remaining fraction (radioactive dating)"
NUCLIDE = "Decay of a named radionuclide"
THRESHOLD = "Q value and threshold energy of a nuclear reaction"
SEMF_NAME = "Semi-empirical mass formula (liquid-drop binding energy)"

YEAR = 31557600  # the engine's yr
LN2 = mpmath.log(2)
MAX_DOUBLE = mpf(1.7976931348623157e308)

# The rows at the ends of the double range take differences of numbers far apart (E - m): enough digits
# for those.
EXTREME_DPS = 700


def x(v):
    """A double as mpmath holds it exactly."""
    return mpf(float(v))


def far_from_tie(v):
    """True when the twelve-digit rounding of v cannot flip under the program's double rounding: v is
    more than 1e-14 of itself away from every halfway point between twelve-digit neighbours."""
    if v == 0:
        return True
    unit = mpf(10) ** (mpmath.floor(mpmath.log10(abs(v))) - 11)
    frac = abs(v) / unit - mpmath.floor(abs(v) / unit)
    return abs(frac - mpf("0.5")) * unit > mpf("1e-14") * abs(v)


def package_spelling(choice, choices):
    """The engine passes a choice as the package spells it: 'k_l0' reaches the procedure as K_L0."""
    return next(c for c in choices if c.lower() == choice.lower())


def row(kind, why, key, name, fn, inputs, si):
    """A compute request with `inputs` as sent and `si` the numbers the procedure receives, each taken
    as the double the engine makes of it."""
    request = json.dumps({"key": key, "inputs": inputs})
    refused = input_refusal(inputs, key)
    if refused:
        return "\t".join([kind, why, request, "INVALID_INPUT", refused, "[]"])
    try:
        values = fn(*[x(v) for v in si])
    except Refusal as r:
        return "\t".join([kind, why, request, "INVALID_INPUT", f"{name}: {r}.", "[]"])
    assert not any(rounded_to_zero(v) for _, v in values), (why, "an output whose true value rounds to 0")
    if kind == "request_exact":
        for n, v in values:
            assert isinstance(v, str) or far_from_tie(v), (why, n, v)
        out = [[n, v if isinstance(v, str) else round12(float(v))] for n, v in values]
    else:
        out = [[n, v if isinstance(v, str) else float(v)] for n, v in values]
    assert not any(beyond_the_doubles(v) for _, v in out), (why, "an output no double holds to twelve digits")
    return "\t".join([kind, why, request, "SOLVED", "", json.dumps(out)])


def engine_row(why, key, inputs, message):
    """A request the engine refuses before the procedure runs."""
    return "\t".join(["request", why, json.dumps({"key": key, "inputs": inputs}), "INVALID_INPUT", message, "[]"])


# ---- Particle decay length -----------------------------------------------------------------------------

PARTICLE = {key: (x(mass), x(HBAR_MEV_NS / width)) for key, _, mass, width, _ in PARTICLES}


def decay_length(key):
    def run(p):
        if p < 0:
            raise Refusal("the momentum must be non-negative")
        m, tau_ns = PARTICLE[package_spelling(key, PARTICLE)]
        p_mev = p * 1000
        E = mpmath.sqrt(p_mev ** 2 + m ** 2)
        gamma, beta = E / m, p_mev / E
        tau = tau_ns * mpf("1e-9")
        if beta * gamma * C * tau > MAX_DOUBLE:
            raise Refusal("the momentum is too large for this particle: its mean decay length beta gamma c tau must "
                          "stay below 1.8e308 m")
        return [("gamma", gamma), ("beta", beta), ("beta_gamma", p_mev / m), ("lifetime_lab", gamma * tau),
                ("mean_decay_length", beta * gamma * C * tau), ("proper_lifetime", tau), ("mass_MeV", m)]
    return run


def decay_length_rows(rng):
    def r(kind, why, key, p):
        return row(kind, why, "particle_decay_length", DECAY_LENGTH, decay_length(key), {"particle": key, "p": p},
                   (p,))

    rows = [
        r("request_exact", "the muon at p = m c: beta gamma 1, L = c tau", "mu-", 0.1056583755),
        r("request_exact", "the structured example, a little below m c", "mu-", 0.105658),
        r("request_exact", "the template: K_S0 at 10 GeV/c", "K_S0", 10),
        r("request_exact", "the neutron at 1 GeV/c travels hundreds of millions of km", "n", 1),
        r("request_exact", "at rest: gamma 1, no length", "mu-", 0),
        r("request", "a choice written in another case", "k_l0", 2.5),
        r("request", "a negative momentum", "mu-", -1),
        r("request", "a negative momentum, before any particle", "B0", -1e-9),
        r("request", "beta gamma c beyond the doubles: the length as beta gamma (c tau)", "mu-", 1e300),
        r("request", "the decay length itself beyond the doubles", "n", 1e300),
        r("request", "p in MeV/c beyond the doubles", "mu-", 1e306),
    ]
    for _ in range(15):
        key = rng.choice(PARTICLES)[0]
        rows.append(r("request", "random", key, 10 ** rng.uniform(-4, 4)))
    return rows


# ---- Two-body decay ------------------------------------------------------------------------------------


def two_body(unit):
    @mpmath.workdps(EXTREME_DPS)
    def run(M, m1, m2):
        s = U_MEV if unit is not None and package_spelling(unit, ["MeV", "u"]) == "u" else 1
        M, m1, m2 = M * s, m1 * s, m2 * s
        if m1 < 0 or m2 < 0:
            raise Refusal("the product masses must be non-negative")
        Q = M - m1 - m2
        if Q <= 0:
            raise Refusal("the decay is forbidden: the parent is not heavier than the products")
        if M > 8e307:
            raise Refusal("the parent mass must be at most 8e307 MeV/c^2")
        p = mpmath.sqrt((M ** 2 - (m1 + m2) ** 2) * (M ** 2 - (m1 - m2) ** 2)) / (2 * M)
        # The kinetic energy asked for, p^2/(E1 + m1), is below the momentum: where that leaves the normal
        # doubles it is refused, without a size where the momentum is 0 in doubles.
        if p < SMALLEST_NORMAL:
            K1 = p ** 2 / (mpmath.sqrt(p ** 2 + mpf(m1) ** 2) + m1)
            raise Refusal(too_small("the kinetic energy K1 = p^2/(E1 + m1) in MeV",
                                    mpmath.log10(K1) if float(p) != 0 else mpf("-inf"),
                                    "give a heavier parent or lighter products"))
        E1 = (M ** 2 + m1 ** 2 - m2 ** 2) / (2 * M)
        E2 = (M ** 2 + m2 ** 2 - m1 ** 2) / (2 * M)
        return [("Q_MeV", Q), ("p_MeV", p), ("E1_MeV", E1), ("E2_MeV", E2), ("K1_MeV", E1 - m1), ("K2_MeV", E2 - m2)]
    return run


def two_body_rows(rng):
    def r(kind, why, M, m1, m2, unit=None):
        inputs = {"M": M, "m1": m1, "m2": m2}
        if unit is not None:
            inputs["unit"] = unit
        return row(kind, why, "two_body_decay", TWO_BODY, two_body(unit), inputs, (M, m1, m2))

    pion, muon = 139.57039, 105.6583755
    rows = [
        r("request_exact", "the structured example", 10, 3, 4),
        r("request_exact", "the same with the unit MeV given", 10, 3, 4, "MeV"),
        r("request_exact", "the template: pi+ -> mu+ nu, a massless second product", pion, muon, 0),
        r("request", "masses in u: Q is u/4", 1, 0.5, 0.25, "u"),
        r("request_exact", "two photons", 0.1349768, 0, 0),
        r("request", "a unit written in another case", 2, 0.5, 0.5, "U"),
        r("request", "a heavy product barely allowed: the factored momentum keeps its digits", 1000.0, 999.999999, 0),
        r("request_cancel", "in u, close to the threshold: Be-8 into two alphas", 8.00530510, 4.00260325413, 4.00260325413,
          "u"),
        r("request", "a negative first product before the threshold", 10, -1, 20),
        r("request", "a negative first product", 10, -1, 5),
        r("request", "a negative second product", 10, 5, -1),
        r("request", "a negative product mass in u", 10, 1, -0.5, "u"),
        r("request", "products heavier than the parent", 10, 6, 5),
        r("request", "Q = 0 is forbidden", 10, 5, 5),
        r("request", "nothing at all", 0, 0, 0),
        r("request", "a negative parent", -5, 1, 1),
        r("request", "M^4 beyond the doubles: p from two pairs of roots", 1e200, muon, 0),
        r("request", "masses near the top of the doubles", 1e300, 1e299, 1e298),
        r("request", "the largest parent", 8e307, 1, 0),
        r("request", "a parent beyond it", 9e307, 1, 0),
        r("request", "a parent beyond it once in MeV", 1e305, 1, 0, "u"),
        r("request", "M^4 below the normal doubles: p from two pairs of roots", 1e-81, 0, 0),
        r("request", "a parent of 1e-307 MeV: the momentum still a normal double", 1e-307, 0, 0),
        r("request", "the smallest parent: the momentum below the normal doubles", 2.2250738585072014e-308, 0, 0),
        r("request", "a parent below the normal doubles: refused before the procedure", 5e-324, 0, 0),
        r("request", "the product below the normal doubles, not 0", 1e-79, 1e-80, 0),
    ]
    for _ in range(12):
        M = 10 ** rng.uniform(-1, 4)
        m1 = M * rng.uniform(0, 0.6)
        m2 = rng.choice([0.0, (M - m1) * rng.uniform(0, 0.9)])
        rows.append(r("request", "random", M, m1, m2))
    for _ in range(6):
        M = rng.uniform(1, 250)
        m1 = M * rng.uniform(0.2, 0.6)
        rows.append(r("request_cancel", "random, in u", M, m1, (M - m1) * rng.uniform(0, 0.9), "u"))
    return rows


# ---- Invariant mass ------------------------------------------------------------------------------------


@mpmath.workdps(EXTREME_DPS)
def invariant_mass(E1, p1x, p1y, p1z, E2, p2x, p2y, p2z):
    p1, p2 = [p1x, p1y, p1z], [p2x, p2y, p2z]
    for k, (E, p) in enumerate(((E1, p1), (E2, p2)), start=1):
        if E <= 0 or E < mpmath.norm(p) * (1 - mpf(1e-12)):
            raise Refusal(f"particle {k} needs E >= |p| (a real, non-negative mass)")
    E = E1 + E2
    if E > MAX_DOUBLE:
        raise Refusal("the energies E1 + E2 must add up to less than 1.8e308")
    P = [a + b for a, b in zip(p1, p2)]
    if E ** 2 - sum(c * c for c in P) <= 0:
        raise Refusal("the pair has no rest frame (zero invariant mass)")
    beta = [c / E for c in P]
    b = mpmath.norm(beta)
    # |P| is 0 only for momenta that cancel: beta_cm below the normal doubles is shown as 0.
    smalls = [("beta_cm", mpmath.log10(b), "beta_cm = |P|/E", "give a larger total momentum or smaller energies")]
    gamma = 1 / mpmath.sqrt(1 - b ** 2)

    def rest_energy(E, p):  # the energy seen from the centre-of-mass frame
        return gamma * (E - sum(u * v for u, v in zip(beta, p)))

    return settle_small("invariant_mass", [("M", rest_energy(E1, p1) + rest_energy(E2, p2)), ("P", mpmath.norm(P)),
                                           ("beta_cm", b), ("gamma_cm", gamma)], smalls if 0 < b < SMALLEST_NORMAL else [])


def invariant_rows(rng):
    def r(kind, why, E1, p1, E2, p2, sent=None):
        inputs = {"E1": E1, "p1": p1, "E2": E2, "p2": p2}
        return row(kind, why, "invariant_mass", INVARIANT, invariant_mass, sent or inputs, (E1, *p1, E2, *p2))

    rows = [
        r("request", "beta_cm just above the smallest normal double", 1, [5e-308, 0, 0], 1, [0, 0, 0]),
        r("request", "beta_cm just below it, shown as 0", 1, [4e-308, 0, 0], 1, [0, 0, 0]),
        r("request", "beta_cm far below it, shown as 0 alike", 1e10, [1e-300, 0, 0], 1e10, [0, 0, 0]),
        r("request_exact", "the structured example: two massless particles back to back", 50, [30, 0, 40], 50,
          [-30, 0, -40]),
        r("request_exact", "massive particles moving together", 10, [0, 0, 6], 5, [0, 0, 3]),
        r("request_exact", "massless, head on", 1, [1, 0, 0], 1, [-1, 0, 0]),
        r("request_exact", "one particle at rest", 2, [0, 0, 0], 3, [1, 2, 2]),
        r("request_exact", "E short of |p| by 5e-13 passes as massless", 5 * (1 - 5e-13), [3, 0, 4], 5, [-3, 0, -4]),
        r("request", "momenta written as text", 10, [0, 0, 6], 5, [0, 0, 3],
          {"E1": 10, "p1": "0, 0, 6", "E2": 5, "p2": "[0, 0, 3]"}),
        r("request", "the second question: particle 1 below its momentum", 1, [3, 0, 4], 50, [0, 0, 0]),
        r("request", "no energy, no momentum", 0, [0, 0, 0], 1, [0, 0, 0]),
        r("request", "a negative energy", -1, [0, 0, 0], 1, [0, 0, 0]),
        r("request", "E short of |p| by 2e-12", 5 * (1 - 2e-12), [3, 0, 4], 5, [-3, 0, -4]),
        r("request", "particle 2 below its momentum", 5, [3, 0, 4], 1, [0, 1, 1]),
        r("request", "both below their momenta: particle 1 is named", 1, [3, 0, 4], 1, [0, 1, 1]),
        r("request", "two massless particles moving together", 1, [1, 0, 0], 1, [1, 0, 0]),
        r("request", "massless and parallel, of different energies", 5, [3, 0, 4], 10, [6, 0, 8]),
        r("request", "E^2 beyond the doubles: M from two roots", 5e251, [30, 0, 40], 50, [-30, 0, -40]),
        r("request", "momenta above 1e154: their lengths from hypot", 1e200, [3e199, 0, 4e199], 1e200,
          [-3e199, 0, -4e199]),
        r("request", "momenta below 1e-154: their lengths from hypot", 1e-160, [3e-161, 0, 4e-161], 1e-160,
          [0, 0, 0]),
        r("request", "M^2 below the normal doubles", 1e-160, [0, 0, 0], 1e-160, [0, 0, 0]),
        r("request", "the energies add up beyond the doubles", 1e308, [0, 0, 0], 1e308, [0, 0, 0]),
    ]
    for _ in range(15):
        def particle():
            p = [rng.uniform(-50, 50) for _ in range(3)]
            m = rng.choice([0.0, 10 ** rng.uniform(-3, 2)])
            return math.sqrt(sum(c * c for c in p) + m * m) * (1 + 1e-15) + m * 1e-9, p
        (E1, p1), (E2, p2) = particle(), particle()
        rows.append(r("request", "random", E1, p1, E2, p2))
    return rows


# ---- Decay law, dating and nuclides --------------------------------------------------------------------


def decay_law(T, N0, t):
    if T <= 0 or N0 <= 0 or t < 0:
        raise Refusal("the half-life and N0 must be positive and the time non-negative")
    if T > 3.1e307:
        raise Refusal("the half-life must be at most 3.1e307 s")
    lam = LN2 / T
    N = N0 * mpmath.exp(-lam * t)
    # Decayed as far as the normal doubles go: the fraction asked for is refused past 1022 half-lives; N, A0
    # and A, never 0, are shown as 0 below the normal doubles. The activities are not needed for the fraction
    # or the count: beyond the largest double each is left out.
    if t / T > 1022:
        decayed(t / T, "give a shorter time or a longer half-life")
    initial = "give a larger N0 or a shorter half-life"
    smalls = [(n, mpmath.log10(v), what, advice) for n, v, what, advice in (
        ("N", N, "the number of nuclei left N", "give a larger N0, a shorter time or a longer half-life"),
        ("A0", lam * N0, "the initial activity A0 in 1/s", initial),
        ("A", lam * N, "the activity A in 1/s", initial if lam * N0 < SMALLEST_NORMAL else "give a larger N0 or a shorter time"),
        ("half_lives", t / T, "the number of half-lives t/T_half", "give a longer time or a shorter half-life"))
        if 0 < float(v) < SMALLEST_NORMAL]
    values = [("N", N), ("fraction", N / N0), ("decay_constant", lam), ("mean_life", 1 / lam), ("A0", lam * N0),
              ("A", lam * N), ("half_lives", t / T)]
    return settle_small("radioactive_decay_law", [(n, v) for n, v in values if not v > MAX_DOUBLE], smalls)


def decayed(half_lives, advice):
    """The refusal of the fraction 2^(-t/T) left, the output asked for, past 1022 half-lives."""
    fraction = -half_lives * mpmath.log10(2) if half_lives <= MAX_DOUBLE else mpf("-inf")
    raise Refusal(too_small("the fraction left 2^(-t/T_half)", fraction, advice))


def snapped(v, scale):
    return mpf(0) if abs(v) <= mpf("1e-12") * scale else v


def dating(f, T):
    if T <= 0 or not 0 < f <= 1:
        raise Refusal("the remaining fraction must lie in (0, 1] and the half-life must be positive")
    if T < 3.9e-309:
        raise Refusal("the half-life must be at least 3.9e-309 s")
    if T > 3.1e307:
        raise Refusal("the half-life must be at most 3.1e307 s")
    lam = LN2 / T
    age = mpmath.log(1 / f) / lam
    if age > MAX_DOUBLE:
        raise Refusal("the age is too great for these numbers: T_half log2(1/fraction) must stay below 1.8e308 s")
    return [("t", snapped(age, T)), ("half_lives", snapped(age / T, 1)), ("decay_constant", lam)]


HALF_LIFE = {key: x(seconds) for key, _, _, seconds in HALF_LIVES}


def nuclide(key):
    def run(t):
        if t < 0:
            raise Refusal("the elapsed time must be non-negative")
        T = HALF_LIFE[package_spelling(key, HALF_LIFE)]
        lam = LN2 / T
        f = mpmath.exp(-lam * t)
        if t / T > 1022:
            decayed(t / T, "give a shorter time")
        smalls = [("specific_activity_per_atom", mpmath.log10(lam * f), "the activity per atom in 1/s",
                   "give a shorter time")]
        return settle_small("nuclide_decay", [("fraction", f), ("half_life", T), ("half_life_years", T / YEAR),
                                              ("decay_constant", lam), ("mean_life", 1 / lam),
                                              ("specific_activity_per_atom", lam * f)],
                            smalls if lam * f < SMALLEST_NORMAL else [])
    return run


def decay_rows(rng):
    def law(kind, why, T, N0, t, si):
        return row(kind, why, "radioactive_decay_law", DECAY_LAW, decay_law, {"T_half": T, "N0": N0, "t": t}, si)

    def age(kind, why, f, T, si):
        return row(kind, why, "radioactive_dating_age", DATING, dating, {"fraction": f, "T_half": T}, si)

    def nuc(kind, why, key, t, si):
        return row(kind, why, "nuclide_decay", NUCLIDE, nuclide(key), {"nuclide": key, "t": t}, (si,))

    i131 = HALF_LIFE["I-131"]
    rows = [
        law("request_exact", "the structured example: two half-lives", "10 s", 1000, "20 s", (10, 1000, 20)),
        law("request_exact", "no time elapsed", "10 s", 1000, "0 s", (10, 1000, 0)),
        law("request_exact", "carbon-14 over two half-lives in years", "5730 yr", 1e20, "11460 yr",
            (5730 * YEAR, 1e20, 11460 * YEAR)),
        law("request", "hours and days", "6 h", 5e9, "2.5 day", (6 * 3600, 5e9, 2.5 * 86400)),
        law("request", "no half-life", "0 s", 1e20, "5 s", (0, 1e20, 5)),
        law("request", "a negative half-life", "-1 s", 1e20, "5 s", (-1, 1e20, 5)),
        law("request", "no nuclei", "10 s", 0, "5 s", (10, 0, 5)),
        law("request", "a negative time", "10 s", 1000, "-1 s", (10, 1000, -1)),
        law("request", "every input wrong: one message", "0 s", -1, "-1 s", (0, -1, -1)),
        law("request", "the initial activity near the top of the doubles", "1e-290 s", 1e10, "0 s",
            (1e-290, 1e10, 0)),
        law("request", "the initial activity beyond the doubles, 1e300 half-lives on: the fraction refused", "1e-300 s", 1e10,
            "1 s", (1e-300, 1e10, 1)),
        law("request", "the initial activity beyond the doubles, left out beside the fraction and the count",
            "1e-300 s", 1e10, "1e-301 s", (1e-300, 1e10, 1e-301)),
        law("request", "the initial activity beyond the doubles, the activity a double after 1000 half-lives",
            "1e-300 s", 1e10, "1e-297 s", (1e-300, 1e10, 1e-297)),
        law("request", "t/T beyond the doubles", "1e-200 s", 1, "1e120 s", (1e-200, 1, 1e120)),
        law("request", "the longest half-life: its decay constant still a normal double", "3.1e307 s", 1e10, "1 s",
            (3.1e307, 1e10, 1)),
        law("request", "a half-life whose decay constant is below the normal doubles", "1e308 s", 1e10, "1 s",
            (1e308, 1e10, 1)),
        age("request_exact", "the structured example: a quarter left", 0.25, "5730 s", (0.25, 5730)),
        age("request_exact", "an eighth left: three half-lives", 0.125, "5730 s", (0.125, 5730)),
        age("request_exact", "the template in years", 0.25, "5730 yr", (0.25, 5730 * YEAR)),
        age("request_exact", "all left: no age, and no negative zero", 1, "5730 s", (1, 5730)),
        age("request_exact", "a rounding below 1: picoseconds snap to 0", 1 - 1e-15, "5730 s", (1 - 1e-15, 5730)),
        age("request", "a fraction written as a ratio", "1/8", "5730 yr", (0.125, 5730 * YEAR)),
        age("request", "no half-life", 0.25, "0 s", (0.25, 0)),
        age("request", "a negative half-life before a bad fraction", 1.5, "-5730 s", (1.5, -5730)),
        age("request", "nothing left", 0, "5730 yr", (0, 5730 * YEAR)),
        age("request", "more than there was", 1.5, "5730 yr", (1.5, 5730 * YEAR)),
        age("request", "a negative fraction", -0.25, "5730 yr", (-0.25, 5730 * YEAR)),
        age("request", "a percentage written without its sign is out of range", "25", "5730 yr", (25, 5730 * YEAR)),
        age("request", "a half-life below the normal doubles: refused before the procedure", 0.25, "3e-309 s",
            (0.25, 3e-309)),
        age("request", "an age near the top of the doubles", 0.1, "1e300 s", (0.1, 1e300)),
        age("request", "an age beyond the doubles", 1e-300, "1e306 s", (1e-300, 1e306)),
        age("request", "the longest half-life: its decay constant still a normal double", 0.25, "3.1e307 s",
            (0.25, 3.1e307)),
        age("request", "a half-life whose decay constant is below the normal doubles", 0.25, "1e308 s", (0.25, 1e308)),
        nuc("request_exact", "Tc-99m after one half-life", "Tc-99m", "21654 s", 21654),
        nuc("request_exact", "I-131 after exactly two of its half-lives", "I-131", repr(float(2 * i131)) + " s",
            2 * i131),
        nuc("request", "the structured example, a little below a quarter", "I-131", "1.38598e+06 s", 1.38598e6),
        nuc("request", "the first question", "I-131", "1385976.96 s", 1385976.96),
        nuc("request", "C-14 at the start: a little under 5700 years", "C-14", "0 s", 0),
        nuc("request_exact", "U-238 at the start", "U-238", "0 s", 0),
        nuc("request", "the template: C-14 after 1000 years", "C-14", "1000 yr", 1000 * YEAR),
        nuc("request", "a choice written in another case", "cs-137", "30 yr", 30 * YEAR),
        nuc("request", "a negative time", "Tc-99m", "-1 s", -1),
        nuc("request", "a negative time, whatever the nuclide", "U-238", "-1 yr", -YEAR),
        # 2^(-t/T) and the counts that are it times a factor on either side of the smallest normal double.
        law("request", "1021 half-lives: the activity just above the smallest normal double", "1 s", 1, "1021 s",
            (1, 1, 1021)),
        law("request", "1022 half-lives: the activity below it, shown as 0", "1 s", 1, "1022 s", (1, 1, 1022)),
        law("request", "a million half-lives: refused alike", "1 s", 1, "1e6 s", (1, 1, 1e6)),
        law("request", "few nuclei: N below the smallest normal double at the start", "1 s", 1e-300, "30 s",
            (1, 1e-300, 30)),
        law("request", "a time so short that t/T_half is below the smallest normal double", "1e300 s", 1e10,
            "1e-10 s", (1e300, 1e10, 1e-10)),
        nuc("request", "I-131 after 1000 half-lives: the activity per atom still normal", "I-131",
            repr(float(1000 * i131)) + " s", float(1000 * i131)),
        nuc("request", "after 1010: refused", "I-131", repr(float(1010 * i131)) + " s", float(1010 * i131)),
        nuc("request", "after a million: refused alike", "I-131", repr(float(1e6 * i131)) + " s", float(1e6 * i131)),
    ]
    for _ in range(10):
        T = 10 ** rng.uniform(-3, 15)
        N0, t = 10 ** rng.uniform(0, 25), T * rng.uniform(0, 40)
        rows.append(law("request", "random", T, N0, t, (T, N0, t)))
        f = rng.uniform(1e-6, 1)
        T = 10 ** rng.uniform(-3, 15)
        rows.append(age("request", "random", f, T, (f, T)))
        key = rng.choice(HALF_LIVES)[0]
        t = float(HALF_LIFE[key]) * rng.uniform(0, 30)
        rows.append(nuc("request", "random", key, t, t))
    return rows


# ---- Reaction threshold and the liquid-drop capability -------------------------------------------------


def threshold(m_a, m_X, m_Y, m_b):
    if min(m_a, m_X, m_Y, m_b) < 0 or m_X <= 0:
        raise Refusal("masses must be non-negative and the target mass positive")
    if max(m_a, m_X, m_Y, m_b) > 1e304:
        raise Refusal("the masses must be at most 1e304 u")
    Q = (m_a + m_X - m_Y - m_b) * U_MEV
    K = max(mpf(0), ((m_Y + m_b) ** 2 - (m_a + m_X) ** 2) / (2 * m_X) * U_MEV)
    values = [("Q_MeV", Q), ("K_threshold_MeV", K), ("endothermic", "yes" if Q < 0 else "no")]
    # The threshold is not asked for: beyond the doubles it is left out.
    return [(n, v) for n, v in values if not (n == "K_threshold_MeV" and v > MAX_DOUBLE)]


def threshold_rows(rng):
    def r(kind, why, a, X, Y, b):
        return row(kind, why, "nuclear_reaction_threshold", THRESHOLD, threshold, {"m_a": a, "m_X": X, "m_Y": Y, "m_b": b},
                   (a, X, Y, b))

    rows = [
        r("request_cancel", "the structured example: alpha + N-14 -> O-17 + p", 4.0026, 14.0031, 16.9991, 1.00783),
        r("request_cancel", "the first question", 4.002603254, 14.003074004, 16.999131757, 1.00782503207),
        r("request_cancel", "the template", 4.002603, 14.003074, 16.999131, 1.007825),
        r("request_exact", "exothermic: Q = u/2, no threshold", 2, 3, 4, 0.5),
        r("request_exact", "Q = 0: no threshold and not endothermic", 1, 2, 2, 1),
        r("request_cancel", "a photon in: gamma + d -> p + n", 0, 2.01410177812, 1.00782503223, 1.00866491606),
        r("request", "no target mass", 4, 0, 3, 1),
        r("request", "a negative target mass", 4, -1, 3, 1),
        r("request", "a negative projectile", -1, 14, 3, 1),
        r("request", "a negative heavy product", 4, 14, -1, 1),
        r("request", "a negative light product", 4, 14, 3, -1),
        r("request", "a huge endothermic reaction: the quotient taken first", 1e200, 1e200, 3e200, 1e200),
        r("request", "the largest masses", 1e304, 1e304, 1e304, 0),
        r("request", "a mass beyond them", 1, 14, 2e304, 1),
        r("request", "the threshold beyond the doubles, not asked for: left out", 1, 1e-300, 1e304, 0),
    ]
    for _ in range(12):
        a, X = rng.uniform(0, 5), rng.uniform(1, 250)
        Y = (a + X) * rng.uniform(0.5, 1.0)
        b = (a + X - Y) * rng.uniform(0.98, 1.02)
        rows.append(r("request_cancel", "random, close to Q = 0", a, X, Y, b))
        rows.append(r("request", "random", a, X, (a + X) * rng.uniform(0.2, 0.7), (a + X) * rng.uniform(0.0, 0.6)))
    return rows


def semf_rows():
    def r(kind, why, Z, A):
        return row(kind, why, "semi_empirical_mass_formula", SEMF_NAME, lambda Z, A: semf(int(Z), int(A)),
                   {"Z": Z, "A": A}, (Z, A))

    return [
        r("request_exact", "iron-56", 26, 56),
        r("request_exact", "the deuteron: no Coulomb term, pairing negative, B negative", 1, 2),
        r("request_exact", "nitrogen-15, odd A: no pairing", 7, 15),
        r("request", "the largest nucleus the bounds allow", 130, 400),
        r("request", "Z above A", 30, 20),
        engine_row("no protons", "semi_empirical_mass_formula", {"Z": 0, "A": 4}, "Z: must be at least 1, got 0."),
        engine_row("Z beyond the table", "semi_empirical_mass_formula", {"Z": 131, "A": 300},
                   "Z: must be at most 130, got 131."),
        engine_row("A beyond the table", "semi_empirical_mass_formula", {"Z": 26, "A": 401},
                   "A: must be at most 400, got 401."),
    ]


def engine_choice_rows():
    particles = ", ".join(p[0] for p in PARTICLES)
    nuclides = ", ".join(h[0] for h in HALF_LIVES)
    return [
        engine_row("a particle outside the table", "particle_decay_length", {"particle": "quark", "p": 10},
                   f"particle: one of {particles}; got 'quark'."),
        engine_row("a nuclide outside the table", "nuclide_decay", {"nuclide": "Xx-999", "t": "1 s"},
                   f"nuclide: one of {nuclides}; got 'Xx-999'."),
        engine_row("a unit outside the list", "two_body_decay", {"M": 10, "m1": 3, "m2": 4, "unit": "kg"},
                   "unit: one of MeV, u; got 'kg'."),
        # The fraction is a plain number: a percentage typed for it is its hundredth, as a question's is.
        row("request", "a percentage is its fraction", "radioactive_dating_age", DATING, dating,
            {"fraction": "25 %", "T_half": "5730 yr"}, (0.25, 5730 * YEAR)),
        row("request", "a percentage is its fraction, without a blank", "radioactive_dating_age", DATING, dating,
            {"fraction": "25%", "T_half": "5730 yr"}, (0.25, 5730 * YEAR)),
    ]


def main():
    rng = random.Random(8107)
    rows = (decay_length_rows(rng) + two_body_rows(rng) + invariant_rows(rng) + decay_rows(rng) + threshold_rows(rng)
            + semf_rows() + engine_choice_rows())
    write_lines(os.path.join(MODEL_DATA, "particle_answers.tsv"), rows)


if __name__ == "__main__":
    main()
