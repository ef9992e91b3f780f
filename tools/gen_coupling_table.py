#!/usr/bin/env python3
"""Exact Clebsch-Gordan coefficients and Wigner 3j symbols from sympy.physics.wigner, for j up to 6.

Writes quantum-physics/tests/data/coupling_exact.tsv, one line a case:
"<capability>\t<j1>\t<m1>\t<j2>\t<m2>\t<J>\t<M>\t<sign>\t<square>", the six inputs as decimals (0.5,
-1.5, 2), sign 1 or -1 (1 for a zero value) and square the exact square of the value as "n/d" or "n".
The capability is clebsch_gordan (the value <j1 m1; j2 m2 | J M>) or wigner_3j_symbol (the value
(j1 j2 J; m1 m2 M)).

Every case with j1, j2 <= 3/2 is listed; above that, up to 6, a fixed random sample, weighted so the
largest j appear often; and a few inputs that the selection rules make zero.
"""
import os
import random

from sympy import Rational, S
from sympy.physics.wigner import clebsch_gordan, wigner_3j

from oracle_common import MODEL_DATA, write_lines

HALVES = [Rational(k, 2) for k in range(13)]


def text(q):
    """0.5, -1.5, 2: the decimal a request states."""
    if q.q == 1:
        return str(q.p)
    return f"{q.p / 2:g}"


def exact_square(value):
    square = S(value) ** 2
    square = Rational(square)  # a sympy value whose square is rational
    sign = -1 if S(value).is_negative else 1
    q = square
    return sign, (f"{q.p}/{q.q}" if q.q != 1 else f"{q.p}")


def cases_of(j1, j2):
    out = []
    J = abs(j1 - j2)
    while J <= j1 + j2:
        for a in range(int(2 * j1) + 1):
            m1 = -j1 + a
            for b in range(int(2 * j2) + 1):
                m2 = -j2 + b
                if abs(m1 + m2) <= J:
                    out.append((j1, m1, j2, m2, J))
        J += 1
    return out


def row(capability, j1, m1, j2, m2, J, M):
    if capability == "clebsch_gordan":
        value = clebsch_gordan(j1, j2, J, m1, m2, M)
    else:
        value = wigner_3j(j1, j2, J, m1, m2, M)
    sign, square = exact_square(value)
    fields = [capability] + [text(x) for x in (j1, m1, j2, m2, J, M)] + [str(sign), square]
    return "\t".join(fields)


def main():
    rng = random.Random(5102)
    small, large = [], []
    for j1 in HALVES:
        for j2 in HALVES:
            for c in cases_of(j1, j2):
                (small if j1 <= Rational(3, 2) and j2 <= Rational(3, 2) else large).append(c)
    big = [c for c in large if max(c[0], c[2]) >= 5]
    sample = rng.sample(large, 2200) + rng.sample(big, 800)

    rows = []
    for j1, m1, j2, m2, J in small + sample:
        rows.append(row("clebsch_gordan", j1, m1, j2, m2, J, m1 + m2))
        rows.append(row("wigner_3j_symbol", j1, m1, j2, m2, J, -(m1 + m2)))
    # Zero by a selection rule: the projections do not add up, or J leaves the triangle.
    zero_cases = [
        (Rational(1), Rational(0), Rational(1), Rational(0), Rational(1), Rational(1)),
        (Rational(3, 2), Rational(1, 2), Rational(1, 2), Rational(1, 2), Rational(1), Rational(0)),
        (Rational(1), Rational(1), Rational(1), Rational(0), Rational(3), Rational(1)),
        (Rational(2), Rational(0), Rational(1), Rational(0), Rational(0), Rational(0)),
        (Rational(6), Rational(6), Rational(6), Rational(-6), Rational(2), Rational(1)),
    ]
    for j1, m1, j2, m2, J, M in zero_cases:
        rows.append(row("clebsch_gordan", j1, m1, j2, m2, J, M))
        rows.append(row("wigner_3j_symbol", j1, m1, j2, m2, J, M))
    write_lines(os.path.join(MODEL_DATA, "coupling_exact.tsv"), rows)


if __name__ == "__main__":
    main()
