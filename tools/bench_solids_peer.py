#!/usr/bin/env python3
"""The Einstein oscillator, the Debye heat capacity and the two-level system written in CPython with
mpmath, for comparing with the BM_Compute lines debye_1K_500K, debye_300K_343K, einstein_oscillator and
two_level_thermodynamics of bench/bench_compute.cpp.

The Debye integral is the program's quadrature transcribed: tanh-sinh in doubles with mpmath's degree,
node rule and error estimate at the working precision of 25 digits (86 bits), over [0, min(x, 1), x],
the integrand x^4 e^x/(e^x - 1)^2 with mpmath's exp and expm1 at that precision. (mpmath's own quad
places other nodes; this compares the same work.) Each timed answer runs the procedure twice, as the
program's check does.

Run: python3 tools/bench_solids_peer.py
"""
import math
import sys
import timeit

import mpmath
from mpmath import mp

from oracle_common import round12

K_B = 1.380649e-23
E_CHARGE = 1.602176634e-19
R_GAS = 8.31446261815324
HALF_PI = 1.5707963267948966


def finish(d):
    return {k: round12(v) for k, v in d.items()}


# ---- The quadrature ------------------------------------------------------------------------------

def fmax(a, b):
    """C's fmax: a NaN operand is passed over."""
    if a != a:
        return b
    if b != b:
        return a
    return max(a, b)


def log10_or_minus_inf(v):
    return math.log10(v) if v > 0 else -math.inf


def level_error(results, magnitudes, eps, d3):
    rd, r1 = results[-1], results[-2]
    if len(results) == 2:
        return abs(rd - r1)
    r2 = results[-3]
    if rd == r1 == r2:
        return 0.0
    diff1, diff2 = abs(rd - r1), abs(rd - r2)
    d1, d2 = log10_or_minus_inf(diff1), log10_or_minus_inf(diff2)
    m = fmax(fmax(d1 * d1 / d2 if d2 != 0 else math.inf, 2 * d1), d3)
    e = 10.0 ** int(math.trunc(min(0.0, m)))
    s0 = max(magnitudes[-1], abs(rd), 2.2250738585072014e-308)
    if diff1 <= 1e-14 * s0 and diff2 <= 1e-13 * s0:
        e = min(e, eps)
    return e


def value(f, x):
    return float(f(x))


def guarded(f, x, a, b):
    if min(a, b) < x < max(a, b):
        return value(f, x)
    try:
        v = value(f, x)
    except (ValueError, ZeroDivisionError, OverflowError):
        return 0.0
    return v if math.isfinite(v) else 0.0


def tanh_sinh(f, a, b, prec):
    max_degree = int(max(math.log2(prec / 30.0), 0.0) + 4) + 2
    eps, tol, d3 = 2.0 ** (-prec - 2), 2.0 ** (-prec - 10), -float(prec)
    half, mid = (b - a) / 2, (a + b) / 2
    c = half * HALF_PI
    results, magnitudes = [], []
    for d in range(1, max_degree + 1):
        t0 = math.ldexp(1.0, -d)
        step = t0 if d == 1 else 2 * t0
        s, comp, mag = 0.0, 0.0, 0.0
        if d == 1:
            fm = value(f, mid)
            s, mag = fm * c, abs(fm) * abs(c)
        for k in range((20 << d) + 1):
            t = t0 + k * step
            u = HALF_PI * math.sinh(t)
            q = 2 / (math.exp(2 * u) + 1) if 2 * u < 709.0 else 0.0
            if q <= tol:
                break
            cu = math.cosh(u)
            w = c * math.cosh(t) / (cu * cu)
            f1 = guarded(f, b - half * q, a, b)
            f2 = guarded(f, a + half * q, a, b)
            v = (f1 + f2) * w
            total = s + v
            comp += (s - total) + v if abs(v) <= abs(s) else (v - total) + s
            s = total
            mag += abs(w) * (abs(f1) + abs(f2))
        h = math.ldexp(1.0, -d)
        prev = results[-1] if results else 0.0
        prev_mag = magnitudes[-1] if magnitudes else 0.0
        results.append(h * (prev / (2 * h) + (s + comp)))
        magnitudes.append(h * (prev_mag / (2 * h) + mag))
        if d >= 2 and level_error(results, magnitudes, eps, d3) <= eps:
            break
    return results[-1]


def quad(f, points):
    return sum(tanh_sinh(f, a, b, mp.prec) for a, b in zip(points, points[1:]) if a != b)


# ---- The procedures ------------------------------------------------------------------------------

def debye_integrand(x):
    if x == 0:
        return mpmath.mpf(0)
    return (x ** 4 * mpmath.exp(x)) / mpmath.expm1(x) ** 2


def debye_heat_capacity(T, theta_D):
    if T <= 0 or theta_D <= 0:
        raise ValueError("the temperature and the Debye temperature must be positive")
    x = theta_D / T
    if 600 < x:
        raise ValueError("T is below theta_D/600: use the T^3 law (the integral equals 4 pi^4/15 to double precision)")
    if x < 1e-7:
        raise ValueError("T is above 1e7 theta_D: use the Dulong-Petit law (C_V equals 3R to double precision)")
    with mp.workdps(25):
        I = float(quad(debye_integrand, [0, min(x, 1), x]))
    C3 = 3 * (T / theta_D) ** 3 * I
    return finish({"C_molar": 3 * R_GAS * C3, "C_over_3R": C3, "debye_integral": I})


def einstein_oscillator(theta_E, T):
    if theta_E <= 0 or T <= 0:
        raise ValueError("the Einstein temperature and the temperature must be positive")
    if theta_E < 1e-284:
        raise ValueError("the Einstein temperature must be at least 1e-284 K")
    x = theta_E / T
    if x < 1e-150:
        raise ValueError("T is above 1e150 theta_E: use the classical limit (n = T/theta_E and C/k = 1 to double "
                         "precision)")
    em1 = None
    if 709.782712893384 < x:
        n = math.exp(-x)
    else:
        em1 = math.expm1(x)
        n = 1 / em1
    if x < 300:
        C = ((x * x) * math.exp(x)) / (em1 * em1)
    else:
        C = (x * x) * math.exp(-x)
    U_eV = ((K_B * theta_E) * (n + 0.5)) / E_CHARGE
    if math.log(2) < x:
        S = x * n - math.log1p(-math.exp(-x))
    else:
        S = x * n - math.log(-math.expm1(-x))
    return finish({"n_mean": n, "U_eV": U_eV, "C_over_k": C, "C_molar": 3 * R_GAS * C, "S_over_k": S})


def two_level_thermodynamics(dE, T, g0, g1):
    if dE <= 0 or T <= 0 or g0 < 1 or g1 < 1:
        raise ValueError("the gap and temperature must be positive and the degeneracies at least 1")
    x = dE / (K_B * T)
    b = math.exp(-x)
    Z = g0 + g1 * b
    p1 = (g1 * b) / Z
    p0 = g0 / Z
    log_Z = math.log(g0) + math.log1p((g1 * b) / g0)
    return finish({"Z": Z, "p0": p0, "p1": p1, "ratio": (g1 / g0) * b, "U_eV": (dE * p1) / E_CHARGE,
                   "C_over_k": ((x * x) * p0) * p1, "S_over_k": log_Z + x * p1})


def both_runs(fn, *args):
    return fn(*args) == fn(*args)


def main():
    print("CPython", sys.version.split()[0], "mpmath", mpmath.__version__, "backend", mpmath.libmp.BACKEND)
    cases = [
        ("debye_1K_500K", debye_heat_capacity, (1.0, 500.0), 5),
        ("debye_300K_343K", debye_heat_capacity, (300.0, 343.0), 10),
        ("einstein_oscillator", einstein_oscillator, (240.0, 300.0), 20000),
        ("two_level_thermodynamics", two_level_thermodynamics, (0.025 * E_CHARGE, 300.0, 1, 1), 20000),
    ]
    for name, fn, args, number in cases:
        print("  %s: %s" % (name, fn(*args)))
        best = min(timeit.repeat(lambda: both_runs(fn, *args), number=number, repeat=5)) / number
        print("%-26s (both runs) %12.1f us" % (name, best * 1e6))


if __name__ == "__main__":
    main()
