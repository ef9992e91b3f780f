#!/usr/bin/env python3
"""Expected values of the Lorentz helpers, the fixed-target collision energy, the Coulomb barrier, the
parent-daughter decay chain, the liquid-drop binding energy and the nuclear data tables.

Every number is computed with mpmath at 50 digits from a form other than the one the program uses:
- gamma - 1 as 1/sqrt(1 - beta^2) - 1 (the program never forms that difference), beta as v/c, and
  1 - |beta| as that difference at 50 digits (the program forms it from the speed, as (c - |v|)/c);
- sqrt(s) as the invariant mass sqrt((E1 + m2)^2 - p1^2) with p1^2 = E1^2 - m1^2, and the frame's
  gamma as 1/sqrt(1 - beta^2);
- the barrier by Coulomb's law Z1 Z2 e^2/(4 pi eps0 R), with eps0 = e^2/(2 alpha h c) and exact cube
  roots;
- the daughter count by the direct Bateman difference of exponentials (its limit for equal half-lives);
- the most stable Z as the root of dB/dZ, found numerically.
Refusals come from the rules each capability states. The nuclide and particle tables are the values
times their unit lengths (or hbar over the widths) in double arithmetic.

Writes, under quantum-physics/tests/data/, tab-separated rows whose first field says what they hold:
relativity_answers.tsv
  speed    <why> <v> <beta> <1 - |beta|>
  speed_exact  <why> <v as a decimal text, given exactly> <beta> <1 - |beta|>
  beta     <why> <beta> <gamma> <gamma - 1>
  gap      <why> <1 - beta> <gamma> <gamma - 1>   (beta = 1 - gap, positive)
  request  <why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]>
nuclear_answers.tsv
  request  (as above)
  request_exact  a request whose values are CPython's own floats with the program's grouping, to the bit
  semf     <why> <Z> <A> <Z(Z - 1) form: True, or False for Z^2> <outcome> <message> <values JSON>
  nuclide  <key> <seconds>
  particle <key> <label> <mass MeV> <lifetime ns>
Numbers are written by their repr, so they read back as the same doubles.
"""
import decimal
import fractions
import json
import math
import os
import random
import sys

import mpmath
from mpmath import mp, mpf

from oracle_common import (MODEL_DATA, SMALLEST_NORMAL, Refusal, exp_minus_size, request_row, round12,
                           settle_sizes, settle_small, write_lines)

mp.dps = 50

C = mpf(299792458)
H = mpf("6.62607015e-34")
E_CHARGE = mpf("1.602176634e-19")
ALPHA = mpf("0.0072973525643")
EPS0 = E_CHARGE ** 2 / (2 * ALPHA * H * C)
MEV = E_CHARGE * 10 ** 6
U_MEV = mpf("931.49410372")
M_H_U = mpf("1.00782503223")
M_N_U = mpf("1.00866491606")
SEMF = {"aV": mpf("15.75"), "aS": mpf("17.8"), "aC": mpf("0.711"), "aA": mpf("23.7"), "aP": mpf("11.18")}

MAX_DOUBLE = mpf(1.7976931348623157e308)

FIXED_TARGET = "Centre-of-mass energy of a fixed-target collision"
COULOMB = "Coulomb barrier between two nuclei"
CHAIN = "Parent-daughter decay chain (Bateman)"


def num(x):
    """A value as the tables write it: the repr of the nearest double."""
    return repr(float(x))


# ---- Lorentz helpers ---------------------------------------------------------------------------------

def speed_rows():
    below_c = math.nextafter(299792458.0, 0.0)
    cases = [
        ("at rest", 0.0),
        ("half the speed of light, backwards", -299792458.0 / 2),
        ("an ordinary speed", 3.0e7),
        ("a slow speed", 1.0),
        ("the largest double below c", below_c),
        ("the same, backwards", -below_c),
    ]
    rows = []
    for why, v in cases:
        beta = mpf(v) / C
        rows.append("\t".join(["speed", why, repr(v), num(beta), num(1 - abs(beta))]))
    # The largest speed accepted gives the largest beta below 1, and 1 - |beta| is not 1 minus that beta.
    assert float(mpf(below_c) / C) == 1 - 2.0 ** -52
    assert float(1 - mpf(below_c) / C) != 2.0 ** -52
    # Speeds with more digits than their doubles hold, as the engine hands them on: exactly.
    exact = [
        ("1e-12 below c", "0.999999999999 c"),
        ("1e-15 below c", "0.999999999999999 c"),
        ("1e-10 below c", "0.9999999999 c"),
        ("0.1 m/s below c", "299792457.9 m/s"),
        ("closer to c than any double: the double is c itself", "0.99999999999999999999 c"),
        ("1e-300 below c", "0." + "9" * 300 + " c"),
        ("backwards, 1e-12 below c", "-0.999999999999 c"),
    ]
    with decimal.localcontext() as exact_digits:
        exact_digits.prec = 1000
        for why, text in exact:
            number, unit = text.split(" ")
            v = decimal.Decimal(number) * (299792458 if unit == "c" else 1)
            beta = fractions.Fraction(v) / 299792458
            rows.append("\t".join(["speed_exact", why, str(v), repr(float(beta)), repr(float(1 - abs(beta)))]))
    return rows


def beta_rows(rng):
    cases = [
        ("zero", 0.0), ("0.6: gamma 1.25", 0.6), ("negative", -0.5), ("tiny: gamma - 1 is beta^2/2", 1e-10),
        ("small", 1e-5), ("0.1", 0.1), ("0.9", 0.9), ("0.99", 0.99), ("close to 1", 0.999999),
        ("the largest accepted", 1 - 2.0 ** -52), ("the same, negative", -(1 - 2.0 ** -52)),
    ]
    for _ in range(20):
        cases.append(("random", rng.uniform(-1, 1)))
    for _ in range(10):
        cases.append(("random, small", 10 ** rng.uniform(-12, -2)))
    rows = []
    for why, b in cases:
        bm = mpf(b)
        gamma = 1 / mpmath.sqrt(1 - bm * bm)
        rows.append("\t".join(["beta", why, repr(b), num(gamma), num(gamma - 1)]))
    return rows


@mp.workdps(700)  # 1 - beta^2 with beta = 1 - 2.2e-308
def gap_rows():
    """Betas next to 1 given by their gaps 1 - beta, down to the smallest normal double."""
    cases = [
        ("1e-12: gamma 707106.78", 1e-12), ("1e-15", 1e-15),
        ("the largest double below c", float(1 - mpf(math.nextafter(299792458.0, 0.0)) / C)),
        ("1e-100", 1e-100), ("1e-300", 1e-300), ("the smallest normal gap", 2.2250738585072014e-308),
        ("a half", 0.5),
    ]
    rows = []
    for why, g in cases:
        gm = mpf(g)
        gamma = 1 / mpmath.sqrt(1 - (1 - gm) ** 2)
        rows.append("\t".join(["gap", why, repr(g), num(gamma), num(gamma - 1)]))
    return rows


# ---- Requests ------------------------------------------------------------------------------------------

@mp.workdps(700)  # 1 - beta^2 at the ends of the double range
def fixed_target(m1, E1, m2):
    if not (m1 >= 0 and m2 > 0 and E1 >= m1 and E1 > 0):
        raise Refusal("masses must be non-negative (target positive) and the beam energy at least the beam mass")
    if E1 > 8e307 or m2 > 8e307:
        raise Refusal("the beam energy and the target mass must be at most 8e307 GeV")
    m1, E1, m2 = mpf(m1), mpf(E1), mpf(m2)
    p1_squared = E1 ** 2 - m1 ** 2
    sqrt_s = mpmath.sqrt((E1 + m2) ** 2 - p1_squared)
    beta = mpmath.sqrt(p1_squared) / (E1 + m2)
    gamma = 1 / mpmath.sqrt(1 - beta ** 2)
    if gamma > MAX_DOUBLE:
        raise Refusal("the centre of mass moves too fast for these numbers: gamma_cm = (E1 + m2)/sqrt(s) must stay "
                      "below 1.8e308")
    # Both are 0 only for a beam at rest: below the normal doubles each is shown as 0.
    available = sqrt_s - m1 - m2
    smalls = [(n, mpmath.log10(v), what, advice) for n, v, what, advice in (
        ("available", available, "the energy available sqrt(s) - m1 - m2 in GeV", "give a higher beam energy"),
        ("beta_cm", beta, "beta_cm", "give a higher beam energy or a lighter target")) if E1 != m1 and v < SMALLEST_NORMAL]
    return settle_small("fixed_target_cm_energy", [("sqrt_s", sqrt_s), ("available", available), ("beta_cm", beta),
                                                   ("gamma_cm", gamma)], smalls)


def fixed_target_rows(rng):
    def row(why, m1, E1, m2):
        return request_row(why, "fixed_target_cm_energy", FIXED_TARGET, fixed_target, {"m1": m1, "E1": E1, "m2": m2},
                           (m1, E1, m2))

    rows = [
        row("the worked example", 1, 7, 1),
        row("a 7000 GeV proton on a proton at rest", 0.938272, 7000, 0.938272),
        row("the beam at rest: nothing available", 1, 1, 1),
        row("a massless beam", 0, 1, 1),
        row("a heavy target", 0.000511, 2.0, 176.0),
        row("the energy below the beam mass", 2, 1, 1),
        row("no target mass", 1, 7, 0),
        row("a negative beam mass", -0.1, 7, 1),
        row("a massless beam without energy", 0, 0, 1),
        row("s beyond the doubles: sqrt(s) from hypot", 1, 1e200, 1e200),
        row("(E1 - m1)(E1 + m1) beyond the doubles: p1 from two roots", 0.5, 1e200, 1),
        row("the largest beam energy", 0, 8e307, 1),
        row("a beam energy beyond it", 0, 9e307, 1),
        row("a target mass beyond it", 1, 7, 9e307),
        row("a huge beam on a target of almost no mass: gamma_cm still a double", 0, 1e307, 1e-300),
        row("a target below the normal doubles, where gamma_cm would leave them: refused before the procedure", 0, 1e307,
            1e-320),
        row("a barely moving beam: available from 2 (E1 - m1) m2/(sqrt(s) + m1 + m2)", 1, 1.000001, 1),
        row("a heavy target: beta_cm just above the smallest normal double", 0, 1e-150, 1e157),
        row("a heavier one: beta_cm below it, shown as 0", 0, 1e-150, 1e158),
        row("far heavier: shown as 0 alike", 0, 1e-150, 1e300),
    ]
    for _ in range(30):
        m1 = rng.choice([0.0, rng.uniform(0.0, 10.0)])
        m2 = rng.uniform(0.1, 200.0)
        E1 = m1 + 10 ** rng.uniform(-1, 4)
        rows.append(row("random", m1, E1, m2))
    return rows


def coulomb(Z1, A1, Z2, A2, r0):
    if A1 < Z1 or A2 < Z2:
        raise Refusal("Z cannot exceed A")
    if r0 <= 0:
        raise Refusal("the radius parameter must be positive")
    R = mpf(r0) * (mpmath.cbrt(A1) + mpmath.cbrt(A2))
    V = Z1 * Z2 * E_CHARGE ** 2 / (4 * mpmath.pi * EPS0 * R)
    if V / MEV > MAX_DOUBLE:
        raise Refusal("the nuclei are too small for these numbers: the barrier Z1 Z2 alpha hbar c/R must stay below "
                      "1.8e308 MeV")
    # Below the normal doubles the radius is shown as 0; nuclei far larger than any take the radius in fm and
    # in m beyond the doubles, left out, and the barrier in MeV, asked for, below them.
    smalls = [("R", mpmath.log10(R), "the radius r0 (A1^(1/3) + A2^(1/3)) in m", "give a larger radius parameter")]
    values = settle_small("coulomb_barrier", [("V_MeV", V / MEV), ("R", R), ("R_fm", R * mpf(10) ** 15)],
                          smalls if R < SMALLEST_NORMAL else [])
    return settle_sizes("coulomb_barrier", values,
                        {"V_MeV": ("the barrier Z1 Z2 alpha hbar c/R in MeV", "give a smaller r0", ""),
                         "R": ("the radius r0 (A1^(1/3) + A2^(1/3)) in m", "", "give a smaller r0"),
                         "R_fm": ("the radius r0 (A1^(1/3) + A2^(1/3)) in fm", "", "give a smaller r0")})


def coulomb_as_doubles(Z1, A1, Z2, A2, r0):
    """The barrier in CPython floats with the program's grouping: A^(1/3) is the float power."""
    hbar = 6.62607015e-34 / (2 * math.pi)
    R = r0 * (A1 ** (1 / 3) + A2 ** (1 / 3))
    V = Z1 * Z2 * 0.0072973525643 * (hbar * 299792458.0) / R
    return [("V_MeV", V / (1.602176634e-19 * 1e6)), ("R", R), ("R_fm", R * 1e15)]


def power_root_row():
    """64 ** (1/3) is 3.9999999999999996, not 4: two such nuclei at this r0 touch at an R that rounds
    down at the twelfth digit, where exact cube roots would round up."""
    r0 = 9.04184184946875e-16
    values = [[n, round12(v)] for n, v in coulomb_as_doubles(1, 64, 1, 64, r0)]
    assert round12(r0 * 8) != dict(values)["R"]
    request = json.dumps({"key": "coulomb_barrier", "inputs": {"Z1": 1, "A1": 64, "Z2": 1, "A2": 64, "r0": r0}})
    why = "A = 64 adds 3.9999999999999996 to the sum of roots"
    return "\t".join(["request_exact", why, request, "SOLVED", "", json.dumps(values)])


def coulomb_rows(rng):
    def row(why, Z1, A1, Z2, A2, r0, r0_si):
        return request_row(why, "coulomb_barrier", COULOMB, coulomb, {"Z1": Z1, "A1": A1, "Z2": Z2, "A2": A2, "r0": r0},
                           (Z1, A1, Z2, A2, r0_si))

    rows = [
        row("the worked example: R = 2 fm", 1, 1, 1, 1, "1e-15 m", mpf("1e-15")),
        row("alpha on gold", 2, 4, 79, 197, "1.2 fm", mpf("1.2e-15")),
        row("gold on alpha: the same", 79, 197, 2, 4, "1.2 fm", mpf("1.2e-15")),
        row("Z equal to A", 2, 2, 3, 3, "1.2 fm", mpf("1.2e-15")),
        row("cube roots of 1, 8, 27 and 64", 8, 64, 9, 27, "1.25 fm", mpf("1.25e-15")),
        row("a plain number is metres", 1, 8, 1, 1, 1.4e-15, 1.4e-15),
        row("Z1 above A1", 5, 4, 79, 197, "1.2 fm", mpf("1.2e-15")),
        row("Z2 above A2", 1, 1, 2, 1, "1.2 fm", mpf("1.2e-15")),
        row("a charge above its mass before the radius", 5, 4, 1, 1, 0, 0),
        row("no radius", 1, 1, 1, 1, 0, 0),
        row("a negative radius", 1, 1, 1, 1, "-1e-15 m", mpf("-1e-15")),
        row("large nuclei: two protons' barrier in J still a normal double", 1, 1, 1, 1, "5e279 m", mpf("5e279")),
        row("larger ones: the barrier in MeV from its factors", 1, 1, 1, 1, "5.1e279 m", mpf("5.1e279")),
        row("the radius in fm beyond the doubles, not asked for: left out", 1, 1, 1, 1, "1e293 m", mpf("1e293")),
        row("the barrier in MeV, asked for, below them: refused", 1, 1, 1, 1, "1e300 m", mpf("1e300")),
        power_root_row(),
        row("a radius parameter below the normal doubles: refused before the procedure", 2, 4, 79, 197, "3.2e-309 m",
            mpf(3.2e-309)),
        row("nuclei smaller still", 1, 1, 1, 1, "1e-308 m", mpf(1e-308)),
        row("the smallest radius parameter", 2, 4, 79, 197, "5e-324 m", mpf(5e-324)),
    ]
    for _ in range(30):
        A1, A2 = rng.randint(1, 300), rng.randint(1, 300)
        Z1, Z2 = rng.randint(1, A1), rng.randint(1, A2)
        r0 = rng.uniform(0.8, 1.6)
        rows.append(row("random", Z1, A1, Z2, A2, f"{r0!r} fm", mpf(repr(r0)) * mpf("1e-15")))
    return rows


def decay_chain(TP, TD, N0, t):
    if TP <= 0 or TD <= 0 or N0 <= 0 or t < 0:
        raise Refusal("half-lives and N0 must be positive and the time non-negative")
    if TP < 3.9e-309 or TD < 3.9e-309:
        raise Refusal("the half-lives must be at least 3.9e-309 s")
    TP, TD, N0, t = mpf(TP), mpf(TD), mpf(N0), mpf(t)
    if mpmath.log(2) * N0 * (1 / TP + 1 / TD) > MAX_DOUBLE:
        raise Refusal("the activities ln 2 N0/T_half of parent and daughter must together stay below 1.8e308 per "
                      "second")
    with mp.workdps(120):  # the direct difference cancels for close half-lives
        lP, lD = mpmath.log(2) / TP, mpmath.log(2) / TD
        N_P = N0 * mpmath.exp(-lP * t)
        if lP == lD:
            N_D = N0 * lP * t * mpmath.exp(-lP * t)
        else:
            N_D = N0 * lP / (lD - lP) * (mpmath.exp(-lP * t) - mpmath.exp(-lD * t))
        A_P, A_D = lP * N_P, lD * N_D
        # The parent's count and activity are never 0: below the normal doubles each is shown as 0.
        count = mpmath.log10(N0) + exp_minus_size(lP * t)
        # The activity grows with a shorter half-life while lam_P t < 1, with a longer one beyond.
        livelier = ("give a larger N0 or a shorter parent half-life" if t == 0 else
                    "give a larger N0, a shorter time or a %s parent half-life" % ("shorter" if lP * t < 1 else "longer"))
        smalls = [(n, size, what, advice) for n, v, size, what, advice in (
            ("N_parent", N_P, count, "the parent's count N0 e^(-lam_P t)",
             "give a larger N0, a shorter time or a longer parent half-life"),
            ("A_parent", A_P, count + mpmath.log10(lP), "the parent's activity in 1/s", livelier))
            if float(v) < SMALLEST_NORMAL]
        # After any time the daughter's count, its activity and the ratio are not 0, however small beside N0:
        # below the normal doubles each is shown as 0, and the count, asked for, refuses the answer. The
        # count rises until ln(lam_D/lam_P)/(lam_D - lam_P) and falls after it.
        peak = 1 / lP if lP == lD else mpmath.log(lD / lP) / (lD - lP)
        more = "give a larger N0 or a %s time" % ("longer" if t < peak else "shorter")
        ratio = A_D / A_P if t != 0 else mpf(0)
        smalls += [(n, mpmath.log10(v), what, advice) for n, v, what, advice in (
            ("N_daughter", N_D, "the daughter's count", more),
            ("A_daughter", A_D, "the daughter's activity in 1/s", more),
            ("activity_ratio", ratio, "the activity ratio A_daughter/A_parent", "give a longer time"))
            if 0 < v < SMALLEST_NORMAL]
        values = settle_small("decay_chain_parent_daughter",
                              [("N_parent", N_P), ("N_daughter", N_D), ("A_parent", A_P), ("A_daughter", A_D),
                               ("activity_ratio", ratio)], smalls)
        # Once the parent has all but decayed the ratio, not asked for, passes the largest double: left out.
        return [(n, v) for n, v in values if not (n == "activity_ratio" and v > MAX_DOUBLE)]


def chain_as_doubles(TP, TD, N0, t, form):
    """The chain in CPython floats with the program's grouping, N_D in the given form."""
    lP, lD = math.log(2) / TP, math.log(2) / TD
    N_P = N0 * math.exp(-lP * t)
    x = (lD - lP) * t
    if form == "direct":
        N_D = ((N0 * lP) / (lD - lP)) * (math.exp(-lP * t) - math.exp(-lD * t))
    else:
        g = ((1 - x / 2) + (x * x) / 6) - x ** 3 / 24 if form == "series" else -math.expm1(-x) / x
        N_D = (((N0 * lP) * t) * math.exp(-lP * t)) * g
    A_P, A_D = lP * N_P, lD * N_D
    return [("N_parent", N_P), ("N_daughter", N_D), ("A_parent", A_P), ("A_daughter", A_D),
            ("activity_ratio", A_D / A_P)]


def time_for_x(TP, TD, x):
    """A time at which the program's x = (ln 2/T_D - ln 2/T_P) t is exactly x."""
    d = math.log(2) / TD - math.log(2) / TP
    t = x / d
    for _ in range(16):
        if d * t == x:
            return t
        t = math.nextafter(t, math.inf if (d * t < x) == (d > 0) else -math.inf)
    raise AssertionError("no time gives x = %r" % x)


def form_boundary_rows(rng):
    """x on either side of where the form of N_D changes: the two forms there differ in the last bits, so
    an N0 is sought at which they round apart at the twelfth digit, and the row shows which form ran."""
    cases = [
        ("|x| exactly 1 takes the expm1 form", 1.0, "expm1", "direct"),
        ("|x| just above 1 takes the direct form", math.nextafter(1.0, 2.0), "direct", "expm1"),
        ("|x| exactly 1e-5 takes the expm1 form", 1e-5, "expm1", "series"),
        ("|x| just below 1e-5 takes the series form", math.nextafter(1e-5, 0.0), "series", "expm1"),
    ]
    rows = []
    for why, x, form, other in cases:
        for TP, TD, sign in ((2.0, 1.0, "x > 0"), (1.0, 2.0, "x < 0")):
            t = time_for_x(TP, TD, x if TP > TD else -x)
            for _ in range(100000):
                N0 = float(repr(rng.uniform(1.0, 10.0)))
                want = [[n, round12(v)] for n, v in chain_as_doubles(TP, TD, N0, t, form)]
                if want != [[n, round12(v)] for n, v in chain_as_doubles(TP, TD, N0, t, other)]:
                    break
            else:
                # At x = -1e-5 both forms give the same g to the bit: no input can tell them apart.
                print("no N0 tells the forms apart:", why, sign, file=sys.stderr)
                continue
            request = json.dumps({"key": "decay_chain_parent_daughter",
                                  "inputs": {"T_half_P": TP, "T_half_D": TD, "N0": N0, "t": t}})
            rows.append("\t".join(["request_exact", f"{why}, {sign}", request, "SOLVED", "", json.dumps(want)]))
    return rows


def chain_rows(rng):
    def row(why, TP, TD, N0, t, si):
        return request_row(why, "decay_chain_parent_daughter", CHAIN, decay_chain,
                           {"T_half_P": TP, "T_half_D": TD, "N0": N0, "t": t}, si)

    rows = [
        row("the worked example", "2 s", "1 s", 1, "2 s", (2, 1, 1, 2)),
        row("hours: the direct form", "10 h", "1 h", 1e12, "5 h", (36000, 3600, 1e12, 18000)),
        row("equal half-lives: ratio ln 2", "2 s", "2 s", 1, "2 s", (2, 2, 1, 2)),
        row("at t = 0 there is no daughter", "2 s", "1 s", 5, "0 s", (2, 1, 5, 0)),
        row("a longer-lived daughter", "1 s", "5 s", 1000, "3 s", (1, 5, 1000, 3)),
        row("close half-lives", 100.0, 100.000001, 1e6, 50.0, (100.0, 100.000001, 1e6, 50.0)),
        row("secular equilibrium", 1e9, 1.0, 1e20, 100.0, (1e9, 1.0, 1e20, 100.0)),
        row("a daughter a moment after the start, far below N0: not snapped to 0", 2.0, 1.0, 1.0, 1e-20, (2.0, 1.0, 1.0, 1e-20)),
        row("minutes", "30 min", "5 min", 2.5e9, "2 h", (1800, 300, 2.5e9, 7200)),
        row("the parent's activity just above the smallest normal double", "1 s", "2 s", 1, "1021 s", (1, 2, 1, 1021)),
        row("just below it: refused", "1 s", "2 s", 1, "1022 s", (1, 2, 1, 1022)),
        row("a parent decayed far beyond the doubles: the daughter's count 2^-999 answered", "1 s", "2 s", 1, "2000 s", (1, 2, 1, 2000)),
        row("a negative half-life", "2 s", "-1 s", 1, "2 s", (2, -1, 1, 2)),
        row("no parent half-life", 0, 1, 1, 2, (0, 1, 1, 2)),
        row("no nuclei", 2, 1, 0, 2, (2, 1, 0, 2)),
        row("a negative time", 2, 1, 1, -1, (2, 1, 1, -1)),
        row("a parent half-life below the normal doubles: refused before the procedure", "3e-309 s", "1 s", 1, "2 s",
            (3e-309, 1, 1, 2)),
        row("the activities near the top of the doubles", "1e-290 s", "1 s", 1e10, "0 s", (1e-290, 1, 1e10, 0)),
        row("the activities beyond the doubles", "1e-300 s", "1 s", 1e10, "0 s", (1e-300, 1, 1e10, 0)),
        row("e^(-lam_P t) below the normal doubles, N_P not: the exponential in halves", "1 s", "1e6 s", 1e300,
            "1040 s", (1, 1e6, 1e300, 1040)),
        row("N0 lam_P/(lam_D - lam_P) beyond the doubles: N_D from the slower count", "10 h", "8708.862630839267 h",
            1.7976931348623157e308, "101213.80337169382 s", (36000, 31351905.47102136, 1.7976931348623157e308,
                                                             101213.80337169382)),
        row("equal half-lives with N0 lam t beyond the doubles", "1 s", "1 s", 1e308, "1000 s", (1, 1, 1e308, 1000)),
        row("a parent so nearly decayed that its activity is shown as 0 and the ratio left out", "17.023726559053923 s",
            "3600 s", 757453934807.3782, "18000 s", (17.023726559053923, 3600, 757453934807.3782, 18000)),
        row("half-lives 1e600 apart: lam_D/(lam_P - lam_D) underflows, the ratio left out by its size",
            "1e-300 s", "1e300 s", 1, "2 s", (1e-300, 1e300, 1, 2)),
        row("a long-lived daughter with the ratio still a double", "1 s", "1e300 s", 1, "1000 s", (1, 1e300, 1, 1000)),
        row("a short-lived parent five hours on: the daughter asked for, the ratio about 1e1501 left out", "3.6 s",
            "1 h", "1e12", "18000 s", (3.6, 3600, 1e12, 18000)),
        row("equal half-lives with lam t itself beyond the doubles: the daughter's count, asked for, refused without a size",
            "1e-300 s", "1e-300 s", 1, "1e25 s", (1e-300, 1e-300, 1, 1e25)),
    ]
    for regime, low, high in (("direct", 1.5, 30.0), ("expm1", 2e-5, 0.9), ("series", 1e-9, 5e-6)):
        for _ in range(12):
            TP = 10 ** rng.uniform(0, 6)
            t = TP * rng.uniform(0.05, 5.0)
            x = rng.choice([-1, 1]) * rng.uniform(low, high)
            lD = math.log(2) / TP + x / t
            if lD <= 0:
                continue
            TD = math.log(2) / lD
            N0 = 10 ** rng.uniform(0, 20)
            rows.append(row("random, " + regime, TP, TD, N0, t, (TP, TD, N0, t)))
    return rows


# ---- Liquid-drop core ----------------------------------------------------------------------------------

def semf(Z, A, z_z_minus_1=True):
    if A < 2 or Z < 1 or A < Z:
        raise Refusal("give 1 <= Z <= A and A >= 2")
    c = SEMF
    A13 = mpmath.cbrt(A)
    volume = c["aV"] * A
    surface = c["aS"] * A13 ** 2
    coulomb_term = c["aC"] * (Z * (Z - 1) if z_z_minus_1 else Z * Z) / A13
    asymmetry = c["aA"] * (A - 2 * Z) ** 2 / A
    if A % 2:
        pairing = mpf(0)
    else:
        pairing = (1 if Z % 2 == 0 else -1) * c["aP"] / mpmath.sqrt(A)
    B = volume - surface - coulomb_term - asymmetry + pairing

    def binding(z):  # the terms that depend on Z, continuous in Z; the stable Z is the Z(Z - 1) form's
        return -c["aC"] * z * (z - 1) / A13 - c["aA"] * (A - 2 * z) ** 2 / A

    Z_stable = mpmath.findroot(lambda z: mpmath.diff(binding, z), mpf(A) / 2)
    return [("B_MeV", B), ("B_per_A_MeV", B / A), ("mass_u", Z * M_H_U + (A - Z) * M_N_U - B / U_MEV),
            ("volume_MeV", volume), ("surface_MeV", surface), ("coulomb_MeV", coulomb_term),
            ("asymmetry_MeV", asymmetry), ("pairing_MeV", pairing), ("Z_stable", Z_stable)]


def semf_rows(rng):
    def row(why, Z, A, z_z_minus_1=True):
        form = "True" if z_z_minus_1 else "False"
        try:
            values = [[n, float(v)] for n, v in semf(Z, A, z_z_minus_1)]
            return "\t".join(["semf", why, str(Z), str(A), form, "SOLVED", "", json.dumps(values)])
        except Refusal as r:
            return "\t".join(["semf", why, str(Z), str(A), form, "INVALID_INPUT", str(r), "[]"])

    rows = [
        row("iron-56, even-even", 26, 56), row("odd-odd", 27, 56), row("odd A", 26, 57),
        row("the deuteron: no Coulomb term, B negative", 1, 2), row("Z = A", 2, 2),
        row("uranium-238", 92, 238), row("the largest A", 92, 400), row("A = 64", 29, 64),
        row("Z above A", 30, 20), row("A below 2", 1, 1), row("Z zero", 0, 4),
        row("the Coulomb term with Z^2", 26, 56, False), row("Z^2 gives hydrogen a Coulomb term", 1, 2, False),
    ]
    while len(rows) < 50:
        A = rng.randint(2, 400)
        Z = rng.randint(1, min(A, 130))
        # Binding energies near zero are the difference of terms of hundreds of MeV: skip them.
        if abs(semf(Z, A)[0][1]) > 1:
            rows.append(row("random", Z, A))
    return rows


# ---- Tables ---------------------------------------------------------------------------------------------

YEAR = 365.2422 * 86400
UNITS = {"years": YEAR, "days": 86400.0, "hours": 3600.0, "minutes": 60.0}

# (key, value, unit, the stored seconds as published with the table)
HALF_LIVES = [
    ("C-14", 5700, "years", 179874478656.0), ("H-3", 12.32, "years", 388781329.30560005),
    ("Co-60", 5.2713, "years", 166346024.445504), ("Cs-137", 30.1671, "years", 951980944.7479681),
    ("Sr-90", 28.79, "years", 908523901.8432001), ("I-131", 8.0207, "days", 692988.48),
    ("Rn-222", 3.8235, "days", 330350.4), ("Ra-226", 1600, "years", 50491081728.0),
    ("U-238", 4.468e9, "years", 1.4099634572544002e+17), ("U-235", 7.04e8, "years", 2.221607596032e+16),
    ("Pu-239", 24110, "years", 760837487788.8), ("K-40", 1.251e9, "years", 3.947771452608e+16),
    ("Am-241", 432.2, "years", 13638903451.776001), ("Tc-99m", 6.015, "hours", 21654.0),
    ("F-18", 109.77, "minutes", 6586.2), ("P-32", 14.263, "days", 1232323.2),
    ("Po-210", 138.376, "days", 11955686.4), ("Th-232", 1.405e10, "years", 4.43374811424e+17),
    ("Na-22", 2.6019, "years", 82107965.967552), ("Ir-192", 73.827, "days", 6378652.8),
    ("Kr-85", 10.756, "years", 339426296.91648), ("Xe-133", 5.243, "days", 452995.2),
    ("Tl-201", 3.038, "days", 262483.2), ("Ga-67", 3.2612, "days", 281767.68),
    ("In-111", 2.8047, "days", 242326.08), ("Pb-210", 22.2, "years", 700563758.9760001),
    ("Be-7", 53.22, "days", 4598208.0), ("Ni-63", 100.1, "years", 3158848300.608),
    ("Fe-55", 2.737, "years", 86371306.68096001), ("Cl-36", 301000, "years", 9498634750080.0),
]

HBAR_MEV_NS = 6.582119569509066e-13

# (key, label, mass MeV, width MeV, the stored lifetime as published with the table)
PARTICLES = [
    ("pi+", "pi+", 139.57039, 2.5284e-14, 26.032746280292145),
    ("K+", "K+", 493.677, 5.317e-14, 12.379386062646352),
    ("K_S0", "K(S)0", 497.611, 7.3508e-12, 0.0895429010381056),
    ("K_L0", "K(L)0", 497.611, 1.287e-14, 51.143120198205644),
    ("mu-", "mu-", 105.6583755, 2.9959836e-16, 2196.981174899978),
    ("tau-", "tau-", 1776.93, 2.267e-9, 0.0002903449302827113),
    ("n", "n", 939.5654219, 7.494e-25, 878318597479.1921),
    ("Lambda", "Lambda", 1115.683, 2.515e-12, 0.26171449580552947),
    ("Sigma+", "Sigma+", 1189.37, 8.209e-12, 0.08018174649176595),
    ("Xi-", "Xi-", 1321.71, 4.02e-12, 0.16373431764947924),
    ("Omega-", "Omega-", 1672.45, 8.02e-12, 0.08207131632804322),
    ("D+", "D+", 1869.66, 6.37e-10, 0.0010332997754331345),
    ("D0", "D0", 1864.84, 1.604e-9, 0.0004103565816402161),
    ("B+", "B+", 5279.41, 4.021e-10, 0.0016369359784901931),
    ("B0", "B0", 5279.72, 4.355e-10, 0.0015113937013798086),
]


def table_rows():
    rows = []
    for key, value, unit, published in HALF_LIVES:
        seconds = value * UNITS[unit]
        assert seconds == published, key
        rows.append("\t".join(["nuclide", key, repr(seconds)]))
    for key, label, mass, width, published in PARTICLES:
        lifetime = HBAR_MEV_NS / width
        assert lifetime == published, key
        rows.append("\t".join(["particle", key, label, repr(mass), repr(lifetime)]))
    return rows


def main():
    rng = random.Random(8201)
    write_lines(os.path.join(MODEL_DATA, "relativity_answers.tsv"),
                speed_rows() + beta_rows(rng) + gap_rows() + fixed_target_rows(rng))
    write_lines(os.path.join(MODEL_DATA, "nuclear_answers.tsv"),
                coulomb_rows(rng) + chain_rows(rng) + form_boundary_rows(rng) + semf_rows(rng) + table_rows())


if __name__ == "__main__":
    main()
