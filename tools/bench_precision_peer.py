#!/usr/bin/env python3
"""The oscillator's forbidden region and the Wigner small-d element written in CPython with mpmath, for
comparing with BM_Compute/oscillator_forbidden_n60 and BM_Compute/wigner_d_j20.

Each timed answer runs the procedure twice, as the program's check does: n = 60 (exact Hermite
coefficients as Python integers, 61 gammainc terms at 50 digits), and j = 20, m' = m = 0 at the double
nearest pi/2 (21 terms at 40 digits, exact factorials).

Run: python3 tools/bench_precision_peer.py
"""
import math
import sys
import timeit
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

from oracle_common import round12


def forbidden_probability(n):
    if n < 0 or 60 < n:
        raise ValueError("n must be a whole number from 0 to 60")
    table = [[1], [0, 2]]
    for k in range(1, n):
        a, b = table[k], table[k - 1]
        c = [0] * (k + 2)
        for i, a_i in enumerate(a):
            c[i + 1] += 2 * a_i
        for i, b_i in enumerate(b):
            c[i] = c[i] - (2 * k) * b_i
        table.append(c)
    h = table[n]
    s = [0] * (2 * len(h) - 1)
    for i, h_i in enumerate(h):
        for j, h_j in enumerate(h):
            s[i + j] += h_i * h_j
    with mp.workdps(50):
        X = mpf(2 * n + 1)
        total = mpf(0)
        for k in range(0, len(s), 2):
            c = s[k]
            if c:
                total += c * mpmath.gammainc(mpf(k + 1) / 2, 0, X)
        norm = (mpmath.sqrt(mp.pi) * mpf(2) ** n) * mpmath.factorial(n)
        inside = total / norm
        outside = 1 - inside
    return {"P_forbidden": round12(float(outside)), "P_allowed": round12(float(inside)),
            "xi_turning": round12(math.sqrt(2 * n + 1))}


def half_integer(x, name):
    t = 2 * x
    if not math.isfinite(t) or 1e-9 < abs(t - round(t)):
        raise ValueError(name + " must be a whole or half-whole number")
    return Fraction(int(round(t)), 2)


def wigner_d(j, mp_, m, beta):
    j, m, mp_ = half_integer(j, "j"), half_integer(m, "m"), half_integer(mp_, "mp")
    if j < 0 or j < abs(m) or j < abs(mp_) or (j - m).denominator != 1 or (j - mp_).denominator != 1:
        raise ValueError("need j >= 0, |m|, |m'| <= j with j - m and j - m' whole")
    if 20 < j:
        raise ValueError("j must be at most 20")
    fact = math.factorial
    with mp.workdps(40):
        b = mpf(beta)
        c, s = mpmath.cos(b / 2), mpmath.sin(b / 2)
        P = mpmath.sqrt(mpf(fact(int(j + mp_)) * fact(int(j - mp_)) * fact(int(j + m)) * fact(int(j - m))))
        total = mpf(0)
        delta = int(mp_ - m)
        for k in range(2 * int(j) + 2):
            f1, f2, f3, f4 = int(j + m) - k, k, delta + k, int(j - mp_) - k
            if f1 < 0 or f2 < 0 or f3 < 0 or f4 < 0:
                continue
            total += ((-1) ** (delta + k) * c ** (int(2 * j) + int(m - mp_) - 2 * k) * s ** (delta + 2 * k)
                      / (fact(f1) * fact(f2) * fact(f3) * fact(f4)))
        x = float(P * total)
    d = 0.0 if abs(x) <= 1e-12 else x
    return {"d": round12(d), "probability": round12(d * d)}


def timed(label, run, number):
    best = min(timeit.repeat(run, number=number, repeat=5)) / number
    print("%-34s %10.1f us" % (label + " (both runs)", best * 1e6))


def main():
    print("CPython", sys.version.split()[0], "mpmath", mpmath.__version__, "backend", mpmath.libmp.BACKEND)
    print("n = 60:", forbidden_probability(60))
    print("j = 20:", wigner_d(20, 0, 0, 1.5707963267948966))
    timed("oscillator_forbidden_n60", lambda: forbidden_probability(60) == forbidden_probability(60), 5)
    timed("wigner_d_j20", lambda: wigner_d(20, 0, 0, 1.5707963267948966) == wigner_d(20, 0, 0, 1.5707963267948966),
          200)


if __name__ == "__main__":
    main()
