#!/usr/bin/env python3
"""Expected tick values and tick labels of plot axes.

Writes vorn-engine/tests/data/figure_ticks.json: a list of rows
[why, lo, hi, logarithmic, [tick values], [tick labels]], the values as Python's repr of a float.

Linear axes: a nice-number step found with exact rational arithmetic. The raw step is a fifth of the
span (the double span / 5); its decade 10^p is found by comparing integers, and the step is 1, 2, 5 or
10 times 10^p for a mantissa below 1.5, 3, 7 or above. The ticks are the exact multiples k * step that
lie in [lo, hi + step / 10^9], at most 12 of them, with the ends read as the decimals they are written
as (the shortest repr), not as their binary approximations. Logarithmic axes: the powers of ten, as the nearest
doubles, that lie between the ends, every ceil(n / 6)-th of the n of them; the geometric mean of the
ends when no power lies between. Labels are CPython's '%.4g' of each tick value.
"""
import math
import os
import random
from fractions import Fraction

from oracle_common import ENGINE_DATA, write_json_rows

MAX_TICKS = 12


def decade(x):
    """The integer p with 10^p <= x < 10^(p+1), for a positive Fraction x."""
    p = math.floor(math.log10(float(x))) if float(x) > 0 else -400
    while Fraction(10) ** p > x:
        p -= 1
    while Fraction(10) ** (p + 1) <= x:
        p += 1
    return p


def linear_step(lo, hi):
    raw = Fraction((hi - lo) / 5)
    p = decade(raw)
    f = raw / Fraction(10) ** p
    mult = 1 if f < Fraction(3, 2) else 2 if f < 3 else 5 if f < 7 else 10
    return mult * Fraction(10) ** p


def lo_on_a_tick(lo, hi):
    """Whether lo lies on a multiple of the step or within rounding of one: whether the tick at the
    lower end is drawn then depends on the last bit of a double quotient."""
    q = Fraction(repr(lo)) / linear_step(lo, hi)
    return abs(q - round(q)) < Fraction(1, 10 ** 6)


def label_on_a_tie(ticks):
    """Whether a tick lies within rounding of a tie at 4 significant digits (0.057875): its label
    then depends on the last bit of the summed value."""
    return any(label(t * (1 + 1e-12)) != label(t * (1 - 1e-12)) for t in ticks if t != 0)


def linear_ticks(lo, hi):
    span = hi - lo
    if not (span > 0 and math.isfinite(span)):
        return [lo]
    step = linear_step(lo, hi)
    limit = Fraction(repr(hi)) + step / 10 ** 9
    k = math.ceil(Fraction(repr(lo)) / step)
    ticks = []
    while k * step <= limit and len(ticks) < MAX_TICKS:
        ticks.append(float(k * step))
        k += 1
    return ticks


def power(k):
    """The double nearest to 10^k (0.0 and inf beyond the double range)."""
    try:
        return float(Fraction(10) ** k)
    except OverflowError:
        return math.inf


def log_ticks(lo, hi):
    a = math.ceil(math.log10(lo))
    while power(a - 1) >= lo:
        a -= 1
    while power(a) < lo:
        a += 1
    b = math.floor(math.log10(hi))
    while power(b + 1) <= hi:
        b += 1
    while power(b) > hi:
        b -= 1
    if b < a:
        return [math.exp((math.log(lo) + math.log(hi)) / 2)]
    n = b - a + 1
    if n < 2:
        n = 1
    stride = max(1, -(-n // 6))
    return [power(k) for k in range(a, b + 1, stride)]


def label(v):
    return "%.4g" % v


FIXED_LINEAR = [
    ("unit range: step 0.2", 0.0, 1.0),
    ("a range across zero: the tick near zero is 0", -0.7, 0.5),
    ("a tiny range still gets ticks", 0.0, 1e-12),
    ("lo = hi: the single value lo", 5.0, 5.0),
    ("mantissa exactly 1.5 gives 2", 0.0, 7.5),
    ("mantissa exactly 3 gives 5", 0.0, 15.0),
    ("mantissa exactly 7 gives 10", 0.0, 35.0),
    ("bars of zeros", -1.12, 1.12),
    ("bars of 2 and 5", -0.3, 5.3),
    ("a plot cut to 0..15 with its margin", -0.9, 15.9),
    ("negative range", -3.0, -1.0),
    ("large numbers", 0.0, 1e300),
    ("a range over most of the double range", -1e300, 1e300),
    ("a narrow range far from zero", 123456.0, 123457.0),
    ("decimals", 0.001, 0.0012),
    ("ten thousands", 1000.0, 100000.0),
    ("a margin around 4.5..5.5", 4.44, 5.56),
    ("ticks with exponent labels", 12000.0, 13000.0),
    ("labels of small values", 0.00001, 0.00009),
    ("span 0.3: a step of 0.05", 0.1, 0.4),
]

FIXED_LOG = [
    ("twelve decades: stride 3", 1.0, 1e12),
    ("no power of ten inside: the geometric mean", 2.0, 8.0),
    ("a plot of 1..5000", 1 / 1.3, 6500.0),
    ("bars of 1 and 1e5", 1 / 1.3, 1.3e5),
    ("sixty decades: stride 11", 1e-30, 1e30),
    ("one power inside", 0.02, 0.5),
    ("no power inside below one", 0.2, 0.5),
    ("a few decades", 3.0, 3000.0),
    ("small values", 1e-5, 1.0),
    ("near the top of the double range", 1e300, 1.3e308),
]


def random_linear(rng, count):
    rows = []
    while len(rows) < count:
        span = float("%.4g" % (10 ** rng.uniform(-9, 9) * rng.uniform(1, 10)))
        if rng.random() < 0.25:
            lo = 0.0
        else:
            lo = float("%.5g" % (rng.choice([-1, 1]) * 10 ** rng.uniform(-9, 9)))
        hi = float("%.6g" % (lo + span)) if abs(lo) < 1e6 * span else lo + span
        if hi <= lo:
            hi = lo + span
        if lo != 0 and lo_on_a_tick(lo, hi) or label_on_a_tie(linear_ticks(lo, hi)):
            continue  # the fixed rows hold ends on ticks, where the decimal ends are clear
        rows.append(("random linear axis %d" % len(rows), lo, hi))
    return rows


def random_log(rng, count):
    rows = []
    for i in range(count):
        lo = float("%.4g" % 10 ** rng.uniform(-40, 40))
        hi = float("%.4g" % (lo * 10 ** rng.uniform(0.1, 60)))
        rows.append(("random logarithmic axis %d" % i, lo, hi))
    return rows


def main():
    rng = random.Random(20240611)
    rows = []
    for why, lo, hi in FIXED_LINEAR + random_linear(rng, 300):
        ticks = linear_ticks(lo, hi)
        rows.append([why, repr(lo), repr(hi), False, [repr(t) for t in ticks], [label(t) for t in ticks]])
    for why, lo, hi in FIXED_LOG + random_log(rng, 150):
        ticks = log_ticks(lo, hi)
        rows.append([why, repr(lo), repr(hi), True, [repr(t) for t in ticks], [label(t) for t in ticks]])
    path = os.path.join(ENGINE_DATA, "figure_ticks.json")
    write_json_rows(path, rows, ensure_ascii=True)
    print("wrote %d rows to %s" % (len(rows), path))


if __name__ == "__main__":
    main()
