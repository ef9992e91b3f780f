#!/usr/bin/env python3
"""The workloads of bench/bench_sym.cpp run by sympy 1.14 (Add, Mul, Pow, str, expand, Poly powers,
numeric evaluation, the reading of typed expression text, and expressions read, differentiated and
called as functions, on the same inputs), for comparing the figures. Each is timed with sympy's cache cleared before every call (uncached) and with the cache left
warm (cached). The typed texts are those of vorn-engine/tests/data/sym/typed_texts.tsv, each rewritten
by gen_sym_tables.prepare and read by parse_expr as that table's values were made.

Run: python3 tools/bench_sym_peer.py [workload ...]   (read_diff_call, taylor; every one when none is named)
"""
import os
import statistics
import time
import timeit

import math

import mpmath
from sympy import Add, Integer, Mul, Poly, Pow, Rational, Symbol, atan, cos, diff, exp, expand, lambdify, log, pi, sin
from sympy.core.cache import clear_cache
from sympy.parsing.sympy_parser import parse_expr

from gen_sym_tables import OUT, X, Y, sympy_read

x, y, z = Symbol("x"), Symbol("y"), Symbol("z")
xs = [Symbol("x%d" % k) for k in range(20)]


def thousand_terms():
    return [(k % 7 + 1) * x**k for k in range(1000)]


def like_terms():
    return [Mul(k % 7 - 3, x**(k % 50), y**(k % 3)) for k in range(1000)]


def two_hundred_factors():
    out = []
    for k in range(200):
        out.append(xs[k % 20]**(k % 5 - 2))
        out.append(Integer(k % 3 + 1))
    return out


POW_CASES = [
    (Integer(12), Rational(1, 2)),
    (Rational(9, 2), Rational(3, 2)),
    (Integer(72), Rational(1, 3)),
    (Integer(2), Integer(1000)),
    (x**6, Rational(1, 2)),
    (Mul(2, x, y), Integer(5)),
    (x + 1, Integer(-1)),
    (x, y),
]

SPLITS = [
    ("SplitPerfectPower/0/2", Integer(2**127 - 1), Rational(1, 2)),
    ("SplitPerfectPower/0/3", Integer(2**127 - 1), Rational(1, 3)),
    ("SplitPerfectPower/1/2", Integer(2**607 - 1), Rational(1, 2)),
    ("SplitPerfectPower/2/2", Integer(2**4423 - 1), Rational(1, 2)),
    ("SplitPerfectPower/3/4294967295", Integer(10**30), Rational(1, 4294967295)),
]


def timed(fn, number):
    """Seconds per call: uncached (cache cleared before each call) and cached."""
    def uncached():
        clear_cache()
        fn()
    cold = min(timeit.repeat(uncached, number=number, repeat=3)) / number
    fn()
    warm = min(timeit.repeat(fn, number=number, repeat=3)) / number
    return cold, warm


def report(name, fn, number=20):
    cold, warm = timed(fn, number)
    print("%-34s uncached %10.1f us   cached %10.1f us" % (name, cold * 1e6, warm * 1e6))


def fifty_nodes():
    """The 50-node expression of BM_SymEvalF64FiftyNodes."""
    def lin(a, v, b):
        return a * v + b
    return (Rational(3, 2) * sin(lin(2, x, 1)) * y
            + Rational(-5, 7) * cos(lin(3, y, -2)) * x**Rational(1, 2)
            + pi * exp(Rational(-1, 3) * x) / y
            + 7 * log(lin(5, x, 3)) * x
            + Rational(2, 9) * atan(lin(4, y, 1)) * x**Rational(3, 2))


def main():
    terms, like, factors = thousand_terms(), like_terms(), two_hundred_factors()
    total = Add(*terms)
    report("SymAddThousandTerms", lambda: Add(*terms))
    report("SymAddLikeTerms", lambda: Add(*like))
    report("SymMulTwoHundredFactors", lambda: Mul(*factors))
    report("SymPowMix (8 powers)", lambda: [Pow(b, e) for b, e in POW_CASES], number=200)
    report("SymDisplayThousandTermSum", lambda: str(total), number=5)
    for name, n, e in SPLITS:
        report(name, lambda: Pow(n, e), number=5)

    four = (x + y + z + 1)**10
    assert len(expand(four).args) == 286
    report("SymExpandPowerOfFourTermSum", lambda: expand(four), number=3)
    p = Poly(x**2 + 1, x)
    assert (p**512).degree() == 1024
    report("PolyPow512", lambda: p**512, number=3)
    e = fifty_nodes()
    at = {x: 0.7, y: 1.3}
    f = lambdify((x, y), e, "math")
    assert abs(float(e.evalf(subs=at)) - f(0.7, 1.3)) < 1e-12
    report("SymEvalF64FiftyNodes (evalf)", lambda: e.evalf(subs=at), number=20)
    report("SymEvalF64FiftyNodes (lambdify)", lambda: f(0.7, 1.3), number=20000)
    reading()


def typed_texts(label):
    """The typed texts of the sympy table whose label starts with `label`."""
    with open(os.path.join(OUT, "typed_texts.tsv"), encoding="utf-8") as f:
        return [line.split("\t")[1] for line in f if line.startswith(label)]


def report_texts(name, texts, fn):
    """Median, 95th percentile and mean time of fn on one text, with sympy's cache cleared before each
    text (uncached) and left warm (cached)."""
    for cached in (False, True):
        if cached:
            for text in texts:
                fn(text)
        times = []
        for text in texts:
            if not cached:
                clear_cache()
            start = time.perf_counter()
            fn(text)
            times.append((time.perf_counter() - start) * 1e6)
        times.sort()
        print("%-34s %-8s median %8.1f us   p95 %8.1f us   mean %8.1f us   (%d texts)"
              % (name, "cached" if cached else "uncached", statistics.median(times),
                 times[len(times) * 95 // 100], statistics.mean(times), len(texts)))


def reading():
    report_texts("ParseTypedTexts", typed_texts("random "), sympy_read)
    report_texts("ParseLongTypedTexts", typed_texts("long "), sympy_read)
    read_diff_call()
    taylor()


POINTS = [(0.75 + 1e-4 * k, 1.25 + 1e-4 * k) for k in range(100)]


def road(text):
    """parse_expr, diff in x, lambdify with the math module and 100 calls: what
    BM_ReadDiffCallThousandTexts does with each text."""
    d = diff(parse_expr(text, local_dict={"x": X, "y": Y}), X)
    f = lambdify((X, Y), d, "math")
    out = []
    for a, b in POINTS:
        try:
            out.append(f(a, b))
        except (ValueError, ZeroDivisionError, OverflowError):
            out.append(math.nan)
    return out


def read_diff_call():
    with open(os.path.join(OUT, "diff_texts.tsv"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]
    at = [(0.75, 1.25), (1.625, 0.375), (-2.5, 2.25)]
    for r in rows:
        g = lambdify((X, Y), diff(parse_expr(r[1], local_dict={"x": X, "y": Y}), X), "math")
        for p, cell in zip(at, r[2:5]):
            want = float(cell)
            assert abs(g(*p) - want) <= 1e-9 * max(1.0, abs(want)), r[1]
    report_texts("ReadDiffCallThousandTexts", [r[1] for r in rows], road)


def taylor():
    """exp(sin x) at 0.5 to order 100 by mpmath.taylor (numerical differentiation at raised precision),
    the median of five runs. sympy's series of the expression to that order does not finish in minutes,
    so it has no figure here."""
    times = []
    for _ in range(5):
        start = time.perf_counter()
        mpmath.taylor(lambda v: mpmath.exp(mpmath.sin(v)), 0.5, 100)
        times.append((time.perf_counter() - start) * 1e3)
    print("%-34s mpmath.taylor median %10.1f ms" % ("TaylorExpSinOrder100", statistics.median(times)))


if __name__ == "__main__":
    import sys
    if sys.argv[1:]:
        for name in sys.argv[1:]:  # one workload alone: read_diff_call or taylor, say
            globals()[name]()
    else:
        main()
