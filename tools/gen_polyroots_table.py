#!/usr/bin/env python3
"""Writes vorn-engine/tests/data/numeric_polyroots.txt: degree-10 polynomials with the roots that
mpmath.polyroots gives at several working precisions. Run with python3 3.11 and mpmath 1.3.0:

    python3 tools/gen_polyroots_table.py

Row: <prec> <count> <count coefficients> then one root per item, `R <mpf>` for a real root and
`C <mpf re> <mpf im>` for a complex one, in mpmath's order. Coefficients are int:<n> or
float:<hex>; big floats are mpf:<sign><hex mantissa>p<exponent> as in the other numeric tables.

Only polynomials whose roots mpmath finds within its default 50 sweeps, and whose roots at the row's
precision agree with a 400-bit solution to that precision, are kept: the table pins the algorithm,
not the conditioning of random polynomials.
"""
import os
import random

import mpmath
from mpmath import mp, mpf

from oracle_common import ENGINE_DATA, float_text, mpf_text, mpmath_table_header

DEGREE = 10


def coefficient_text(c):
    return "int:%d" % c if isinstance(c, int) else float_text(c)


def random_coefficients(rng, kind):
    while True:
        if kind == "int":
            cs = [rng.randint(-9, 9) for _ in range(DEGREE + 1)]
        else:
            cs = [rng.uniform(-4.0, 4.0) for _ in range(DEGREE + 1)]
        if cs[0] != 0:
            return cs


def solve(cs, prec, maxsteps=50):
    mp.prec = prec
    try:
        return mpmath.polyroots(cs, maxsteps=maxsteps)
    except mpmath.NoConvergence:
        return None
    finally:
        mp.prec = 53


def well_conditioned(roots, reference, prec):
    """Every root within 2^(8 - prec) (relative to max(1, |root|)) of some reference root."""
    mp.prec = 400
    bound = mpf(2) ** (8 - prec)
    try:
        for r in roots:
            if min(abs(mpmath.mpc(r) - s) for s in reference) > bound * max(1, abs(r)):
                return False
        return True
    finally:
        mp.prec = 53


def row(prec, cs, roots):
    fields = [str(prec), str(len(cs))] + [coefficient_text(c) for c in cs]
    for r in roots:
        if isinstance(r, mpmath.mpc):
            fields += ["C", mpf_text(r.real), mpf_text(r.imag)]
        else:
            fields += ["R", mpf_text(r)]
    return " ".join(fields)


def main():
    rng = random.Random(20240611)
    path = os.path.join(ENGINE_DATA, "numeric_polyroots.txt")
    with open(path, "w") as f:
        mpmath_table_header(f, "mpmath.polyroots of degree-%d polynomials: prec count coefficients... roots..."
                            % DEGREE, "gen_polyroots_table.py")
        for prec, count in ((53, 16), (100, 16), (169, 8)):
            written = 0
            while written < count:
                kind = "int" if written % 4 != 3 else "float"
                cs = random_coefficients(rng, kind)
                roots = solve(cs, prec)
                if roots is None:
                    continue
                reference = solve(cs, 400, maxsteps=400)
                if reference is None or not well_conditioned(roots, reference, prec):
                    continue
                f.write(row(prec, cs, roots) + "\n")
                written += 1


if __name__ == "__main__":
    main()
