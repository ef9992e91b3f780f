#!/usr/bin/env python3
"""Expected answers of the two capabilities that compute beyond double precision, the oscillator's
classically forbidden region and the Wigner small-d element, by methods other than the program's.

Writes quantum-physics/tests/data/precision_answers.tsv, one row a line, fields split by tabs:

- kind "oscillator": harmonic_oscillator_forbidden_probability for every n from 0 to 60, as
  "<kind> <why> <request JSON> <outcome> <message> <values JSON>". The probability inside the turning
  points is the Gauss-Legendre quadrature of H_n(xi)^2 exp(-xi^2) over |xi| < sqrt(2n + 1) at 60 digits,
  H_n evaluated at each node by its three-term recurrence (no coefficient lists, no incomplete gamma),
  divided by the whole-line integral 2^n n! sqrt(pi); outside is 1 minus it. The values are the 60-digit
  ones rounded to the nearest double and then to 12 significant digits, as the program rounds its own;
  each is confirmed to lie far from a rounding boundary of the doubles, so the program must give it
  exactly (well within the 1e-12 absolute the capability promises). The table also confirms that the
  probability outside is positive and falls with n.
- kind "rotation": spin_rotation_wigner_d requests with angles in degrees and radians, the element from
  the matrix exponential below; the program must agree to 1e-11 relative.
- kind "documented": the outputs named, with the digits the capabilities' documentation states, each
  checked here against the independent value first; the program must give them exactly.
- kind "wigner": "wigner <2j> <beta> <elements>": every element d^j_(m'm)(beta) = <j m'| exp(-i beta J_y)
  |j m> for one j up to 20 and one angle, as the matrix exponential of -i beta J_y at 40 digits (mpmath's
  expm of the real matrix -beta (J+ - J-)/2 in the basis m = j, j - 1, ..., -j), m' by rows and m by
  columns, all from j down to -j, separated by blanks, with 13 decimals (trailing zeros dropped). The
  program must agree to 1e-12 absolute. sympy's wigner_d_small would give the transpose.

Run: python3 tools/gen_precision_table.py  (a few minutes on three processes; the j = 20 exponentials dominate)
"""
import functools
import math
import os
import sys
from concurrent.futures import ProcessPoolExecutor

import mpmath
from mpmath import mp, mpf

from oracle_common import MODEL_DATA, documented_row, request_row, round12, si, write_lines

mp.dps = 40

OSCILLATOR = "harmonic_oscillator_forbidden_probability"
OSCILLATOR_NAME = "Probability beyond the classical turning points (harmonic oscillator)"
WIGNER = "spin_rotation_wigner_d"
WIGNER_NAME = "Spin rotation amplitude (Wigner small-d matrix)"

# The angles of the full tables: a small one, the double nearest pi/2 (where the sum cancels most),
# and one beyond pi, where cos(beta/2) is negative.
TABLE_ANGLES = [0.3, 1.5707963267948966, 4.0]


# ---- The oscillator --------------------------------------------------------------------------------------

def hermite_at(n, x):
    """H_n(x) by H_(k+1) = 2x H_k - 2k H_(k-1)."""
    lower, upper = mpf(1), 2 * x
    if n == 0:
        return lower
    for k in range(1, n):
        lower, upper = upper, 2 * x * upper - 2 * k * lower
    return upper


OSCILLATOR_VALUES = {}  # n -> oscillator_exact(n), filled by the workers


def oscillator_exact(n):
    """(outside, inside, turning point) at 60 digits."""
    if n in OSCILLATOR_VALUES:
        return OSCILLATOR_VALUES[n]
    with mp.workdps(60):
        a = mpmath.sqrt(2 * n + 1)
        # The integrand oscillates through n/2 zeros on [0, a]: pieces short enough for the rule.
        pieces = max(2, n // 4 + 2)
        points = [a * i / pieces for i in range(pieces + 1)]
        half, err = mpmath.quad(lambda x: hermite_at(n, x) ** 2 * mpmath.exp(-x * x), points,
                                method="gauss-legendre", error=True)
        norm = 2 ** n * mpmath.factorial(n) * mpmath.sqrt(mpmath.pi)
        if not err <= half * mpf("1e-45"):
            sys.exit(f"oscillator n = {n}: the quadrature's error estimate {err} is too large")
        inside = 2 * half / norm
        return +(1 - inside), +inside, +a


def double_far_from_boundary(x):
    """The nearest double of x, which must not change when x moves by 1e-30 of itself."""
    lo, hi = float(x * (1 - mpf("1e-30"))), float(x * (1 + mpf("1e-30")))
    if lo != hi:
        sys.exit(f"{x} lies at a rounding boundary of the doubles")
    return lo


def oscillator(n):
    if n < 0 or 60 < n:
        raise AssertionError("only levels the program answers")
    outside, inside, a = oscillator_exact(n)
    return [("P_forbidden", round12(double_far_from_boundary(outside))),
            ("P_allowed", round12(double_far_from_boundary(inside))),
            ("xi_turning", round12(double_far_from_boundary(a)))]


def oscillator_rows():
    rows = []
    previous = None
    for n in range(61):
        outside = oscillator_exact(n)[0]
        if not outside > 0 or (previous is not None and not outside < previous):
            sys.exit(f"n = {n}: the probability outside is not positive and falling")
        previous = outside
        rows.append(request_row(f"level {n}", OSCILLATOR, OSCILLATOR_NAME, oscillator, {"n": n}, [n],
                                kind="oscillator"))
    stated = {
        0: [["P_forbidden", 0.15729920705], ["P_allowed", 0.84270079295], ["xi_turning", 1.0]],
        1: [["P_forbidden", 0.111610225095], ["P_allowed", 0.888389774905], ["xi_turning", 1.73205080757]],
        2: [["P_forbidden", 0.0950694348857], ["P_allowed", 0.904930565114], ["xi_turning", 2.2360679775]],
        60: [["P_forbidden", 0.0339323151547], ["P_allowed", 0.966067684845], ["xi_turning", 11.0]],
    }
    for n, values in stated.items():
        rows.append(documented_row(f"level {n} as documented", OSCILLATOR,
                                   lambda n: list(zip(("P_forbidden", "P_allowed", "xi_turning"),
                                                      oscillator_exact(n))),
                                   {"n": n}, [n], values))
    return rows


# ---- Wigner small-d ---------------------------------------------------------------------------------------

def reduced_angle(beta):
    """beta modulo 4 pi, exactly as the double it is: d^j(beta + 4 pi) = d^j(beta) for every j."""
    with mp.workdps(400):  # enough for the quotient of the largest double angle
        four_pi = 4 * mpmath.pi
        b = mpf(beta)
        return b - four_pi * mpmath.floor(b / four_pi)


@functools.lru_cache(maxsize=None)
def wigner_matrix(j2, beta):
    """exp(-i beta J_y) for j = j2/2 at 40 digits; rows and columns m = j, j - 1, ..., -j."""
    with mp.workdps(40):
        n = j2 + 1
        j = mpf(j2) / 2
        half = reduced_angle(beta) / 2
        A = mpmath.zeros(n, n)
        for a in range(1, n):
            m = j - a  # J+ takes |m> (index a) to sqrt((j - m)(j + m + 1)) |m + 1> (index a - 1)
            c = mpmath.sqrt((j - m) * (j + m + 1))
            A[a - 1, a] = -half * c
            A[a, a - 1] = half * c
        return mpmath.expm(A)


def wigner_exact(j, mp_, m, beta):
    j2 = int(round(2 * j))
    return wigner_matrix(j2, beta)[int(round(j - mp_)), int(round(j - m))]


def wigner(j, mp_, m, beta):
    d = wigner_exact(j, mp_, m, beta)
    if abs(d) <= mpf("1e-12"):
        d = mpf(0)
    return [("d", d), ("probability", d * d)]


def decimals(x):
    text = "%.13f" % float(x)
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "0", "") else text


def table_row(job):
    j2, beta = job
    D = wigner_matrix(j2, beta)
    values = [decimals(D[a, b]) for a in range(j2 + 1) for b in range(j2 + 1)]
    # The matrix is orthogonal: a loose exponential would show in its first column.
    column = sum(D[a, 0] ** 2 for a in range(j2 + 1))
    if abs(column - 1) > mpf("1e-35"):
        sys.exit(f"j2 = {j2}, beta = {beta}: the exponential is not orthogonal")
    return "\t".join(["wigner", str(j2), repr(beta), " ".join(values)])


def wigner_rows():
    rows = []
    requests = [
        ("the worked example in degrees", {"j": 0.5, "mp": 0.5, "m": 0.5, "beta": "90 deg"}),
        ("one radian", {"j": 2, "mp": 1, "m": -1, "beta": "1 rad"}),
        ("half-whole j", {"j": 1.5, "mp": -0.5, "m": 1.5, "beta": "30 deg"}),
        ("beyond pi", {"j": 20, "mp": 3, "m": -7, "beta": "200 deg"}),
        ("a negative angle", {"j": 7.5, "mp": 2.5, "m": -0.5, "beta": "-2 rad"}),
        ("a full turn flips a half-whole spin", {"j": 4.5, "mp": 4.5, "m": 4.5, "beta": "360 deg"}),
        ("a large angle", {"j": 3, "mp": 1, "m": 2, "beta": "1000 rad"}),
        ("an angle near the top of the doubles", {"j": 2.5, "mp": 0.5, "m": -1.5, "beta": "1e300 rad"}),
        ("j written as a whole number", {"j": 12, "mp": -5, "m": 0, "beta": "0.7 rad"}),
    ]
    for why, inputs in requests:
        values = [si(inputs[k]) for k in ("j", "mp", "m", "beta")]
        rows.append(request_row(why, WIGNER, WIGNER_NAME, wigner, inputs, values, kind="rotation"))
    half_pi = 1.5707963267948966
    stated = [
        ("the worked example", {"j": 0.5, "mp": 0.5, "m": 0.5, "beta": half_pi},
         [["d", 0.707106781187], ["probability", 0.5]]),
        ("the sign convention: m' below m", {"j": 0.5, "mp": -0.5, "m": 0.5, "beta": half_pi},
         [["d", 0.707106781187]]),
        ("the sign convention: m' above m", {"j": 0.5, "mp": 0.5, "m": -0.5, "beta": half_pi},
         [["d", -0.707106781187]]),
        ("j 1 from m 0 to 1", {"j": 1, "mp": 1, "m": 0, "beta": half_pi}, [["d", -0.707106781187], ["probability", 0.5]]),
        ("j 1 stays at 1", {"j": 1, "mp": 1, "m": 1, "beta": half_pi}, [["d", 0.5], ["probability", 0.25]]),
        ("cos of the double nearest pi/2 is snapped away", {"j": 1, "mp": 0, "m": 0, "beta": half_pi},
         [["d", 0.0], ["probability", 0.0]]),
        ("one radian", {"j": 2, "mp": 1, "m": -1, "beta": 1.0},
         [["d", 0.478224571208], ["probability", 0.228698740507]]),
        ("j 0 at any angle", {"j": 0, "mp": 0, "m": 0, "beta": 2.5}, [["d", 1.0], ["probability", 1.0]]),
        ("no rotation keeps m", {"j": 3.5, "mp": 1.5, "m": 1.5, "beta": 0.0}, [["d", 1.0], ["probability", 1.0]]),
        ("no rotation never changes m", {"j": 3.5, "mp": 0.5, "m": 1.5, "beta": 0.0}, [["d", 0.0], ["probability", 0.0]]),
        ("the corner element: a probability below 1e-12 is not snapped", {"j": 20, "mp": 20, "m": -20, "beta": half_pi},
         [["d", 9.53674316406e-07], ["probability", 9.09494701773e-13]]),
        ("the centre element: 184756/2^20 to the last digit", {"j": 20, "mp": 0, "m": 0, "beta": half_pi},
         [["d", 0.176197052002], ["probability", 0.0310454011342]]),
        ("a j within 1e-9 of a half is the half", {"j": 0.5000000001, "mp": 0.5, "m": 0.5, "beta": half_pi},
         [["d", 0.707106781187], ["probability", 0.5]]),
    ]
    for why, inputs, values in stated:
        exact_inputs = dict(inputs, j=round(2 * inputs["j"]) / 2)
        rows.append(documented_row(why, WIGNER, wigner, inputs,
                                   [exact_inputs[k] for k in ("j", "mp", "m", "beta")], values))
    return rows


def main():
    jobs = [(j2, beta) for beta in TABLE_ANGLES for j2 in range(41)]
    # The largest pieces of work first, so the workers finish together.
    jobs.sort(key=lambda job: -job[0])
    levels = list(range(60, -1, -1))
    workers = min(3, os.cpu_count() or 1)
    with ProcessPoolExecutor(max_workers=workers) as pool:
        OSCILLATOR_VALUES.update(zip(levels, pool.map(oscillator_exact, levels)))
        table = dict(zip(jobs, pool.map(table_row, jobs)))
    rows = oscillator_rows() + wigner_rows()
    rows += [table[(j2, beta)] for beta in TABLE_ANGLES for j2 in range(41)]
    path = os.path.join(MODEL_DATA, "precision_answers.tsv")
    write_lines(path, rows)
    print(f"{len(rows)} rows to {path}")


if __name__ == "__main__":
    main()
