#!/usr/bin/env python3
"""The workloads of bench/bench_mpmath.cpp run by mpmath, for comparing the figures.

Run: python3 tools/bench_mpmath_peer.py
"""
import timeit

import mpmath
from mpmath import mp


def best_us(fn, number):
    return min(timeit.repeat(fn, number=number, repeat=5)) / number * 1e6


def main():
    print("mpmath", mpmath.__version__, "backend", mpmath.libmp.BACKEND)
    mp.prec = 86
    f = lambda x: mpmath.exp(-x) * mpmath.cos(x)
    print("QuadSmooth86        %10.1f us" % best_us(lambda: mpmath.quad(f, [0, 2]), 20))
    mp.prec = 136
    cases = [("GammaincLower136", (5.5, 0, 7.25)), ("GammaincUpper136", (5.5, 30.0)),
             ("GammaincBetween136", (2.5, 3.0, 4.5))]
    for name, args in cases:
        print("%-19s %10.1f us" % (name, best_us(lambda: mpmath.gammainc(*args), 200)))
    mp.prec = 53


if __name__ == "__main__":
    main()
