#!/usr/bin/env python3
"""Expected answers of the spin and qubit-state capabilities and of the one- and two-qubit circuits.

Writes quantum-physics/tests/data/spin_qubit_answers.tsv, one compute request a line:
"<why>\t<request JSON>\t<outcome>\t<message>\t<values JSON>", the values as [name, value] pairs in
output order. Every value is worked out at 40 digits by a method of its own, not by the procedures'
closed forms:
- spin_half_measurement: the state cos(t/2)|0> + e^(ip) sin(t/2)|1>, its overlap with the +1
  eigenvector of n.sigma and the expectation of n.sigma;
- qubit_state_bloch: the density matrix of the normalised state, tr(rho sigma_i) for the Bloch
  vector, its polar angle by acos and its azimuth by atan2;
- qubit_fidelity: (tr sqrt(sqrt(rho) sigma sqrt(rho)))^2 of the two density matrices by sqrtm (an
  eigen-decomposition where a matrix is singular), the trace distance from the eigenvalues of rho - sigma;
- qubit_entropy_purity: the eigenvalues of the density matrix, tr(rho^2) and -sum l log2 l;
- rabi_oscillation: the propagator expm(-i H t) of H = (-Delta sigma_z + Omega sigma_x)/2 applied to
  the ground state;
- single_qubit_circuit and two_qubit_circuit: the state vector under each gate's exact matrix (the
  Kronecker product with the identity for one qubit of two, qubit 0 the left factor), the global phase
  of the first amplitude above 1e-9 removed, the Bloch vector from the density matrix, the concurrence
  as |psi^T (sigma_y x sigma_y) psi| and the marginals as partial traces.
Inputs are taken as the doubles the engine reads. Outputs are snapped and rounded as the model reports
them (|x| <= 1e-12 is 0.0; 12 significant digits). Random cases whose exact outputs lie so near a
rounding boundary of the twelfth digit (or of the snapping threshold) that a double-precision
evaluation could fall on either side are left out. Sums of doubles go through math.fsum: CPython 3.11's
sum adds them naively.

Run: python3 tools/gen_qubits_table.py
"""
import math
import os
import random
import sys

import mpmath
from mpmath import mp, mpf, mpc, matrix

from gen_gates_table import (H_, I2, NAMES_ONE, PAULI, SX, SY, SZ, angle_of, answer, exact_gate, kron, permutation,
                             refusal)
from oracle_common import MODEL_DATA, SMALLEST_NORMAL, element_refusal, round12, subnormal_refusal, write_lines

mp.dps = 40

UNITS = {"rad": mpf(1), "deg": mpmath.pi / 180, "rad/s": mpf(1), "s": mpf(1), "us": mpf("1e-6"), "ns": mpf("1e-9")}


def si(text):
    """A number with a unit as the engine reads it: the number as a double, then the unit's scale."""
    number, unit = text.split(" ", 1)
    return mpf(float(number)) * UNITS[unit]


# The outputs that are reported as they come; every other one is snapped to 0.0 at or below 1e-12.
UNSNAPPED = {"theta", "phi", "norm", "W", "P_max", "period", "length", "purity", "lambda_max"}


def reported(name, x):
    """The model's report of an exact value: 12 significant digits, after the snapping."""
    x = mpf(x)
    return 0.0 if name not in UNSNAPPED and abs(x) <= mpf("1e-12") else round12(float(x))


def settled(pairs, absolute, relative=mpf("1e-14")):
    """Whether every value within `relative` (plus `absolute`) of the exact one is reported as it is."""
    for name, x in pairs:
        x = mpf(x)
        if x == 0:
            continue  # an exact zero: the closed forms meet it exactly or snap what they leave
        delta = abs(x) * relative + absolute
        if not reported(name, x - delta) == reported(name, x) == reported(name, x + delta):
            return False
    return True


def kept(why, values, absolute, fit=True):
    """A random case is kept when it fits and its values are settled within `absolute` as well; a
    chosen case is kept anyway, with a warning when a relative 1e-14 unsettles it (its small values
    are ones the closed forms reach to full relative precision)."""
    if why == "random":
        return fit and settled(values, absolute)
    if not settled(values, 0):
        sys.stderr.write("warning: a chosen case lies near a rounding boundary: %s\n" % why)
    return True


def values_of(pairs):
    return [[name, reported(name, v)] for name, v in pairs]


def hermitian_sqrt(A):
    """The positive square root of a positive semidefinite Hermitian matrix: sqrtm, or for a singular
    or nearly singular one (a pure state) the eigen-decomposition with the square roots of the eigenvalues, those that
    rounding made negative taken as 0."""
    try:
        if abs(mpmath.det(A)) > mpf("1e-30"):
            return mpmath.sqrtm(A)
    except (ZeroDivisionError, mpmath.libmp.NoConvergence):
        pass  # nearly singular: the iteration does not settle
    E, Q = mp.eighe(A)
    D = matrix(A.rows, A.rows)
    for k in range(A.rows):
        D[k, k] = mpmath.sqrt(max(E[k], 0))
    return Q * D * Q.H


def density(bloch):
    rho = matrix(I2) / 2
    for c, P in zip(bloch, PAULI):
        rho += c * P / 2
    return rho


def expectation(psi, A):
    return mpmath.re((psi.H * A * psi)[0, 0])


# ---- Spin-1/2 measurement ---------------------------------------------------------------------------------

def spin_values(theta, phi, theta_n, phi_n):
    psi = matrix([mpmath.cos(theta / 2), mpmath.expj(phi) * mpmath.sin(theta / 2)])
    up_n = matrix([mpmath.cos(theta_n / 2), mpmath.expj(phi_n) * mpmath.sin(theta_n / 2)])
    n = [mpmath.sin(theta_n) * mpmath.cos(phi_n), mpmath.sin(theta_n) * mpmath.sin(phi_n), mpmath.cos(theta_n)]
    n_sigma = n[0] * SX + n[1] * SY + n[2] * SZ
    p_up = abs((up_n.H * psi)[0, 0]) ** 2
    return [("P_up", p_up), ("P_down", 1 - p_up), ("expectation", expectation(psi, n_sigma))]


SPIN_NAME = "Spin-1/2 measurement along an axis"


def spin_rows(rng):
    rows = []
    cases = [
        ("the template", "90 deg", "0 deg", "0 deg", "0 deg"),
        ("the documented question", "60 deg", "0 deg", "0 deg", "0 deg"),
        ("the worked example in radians", "1.5707963267948966 rad", "0 rad", "0 rad", "0 rad"),
        ("along the axis", "0 rad", "0 rad", "0 rad", "0 rad"),
        ("against the axis", "180 deg", "0 deg", "0 deg", "0 deg"),
        ("pi itself is inside", "3.141592653589793 rad", "0 rad", "0 rad", "0 rad"),
        ("parallel: the dot product is clamped", "37 deg", "123 deg", "37 deg", "123 deg"),
        ("an azimuth beyond a turn", "60 deg", "390 deg", "45 deg", "10 deg"),
        ("", "60 deg", "30 deg", "45 deg", "10 deg"),
        ("a negative azimuth", "120 deg", "-45 deg", "30 deg", "200 deg"),
    ]
    while len(cases) < 30:
        unit = rng.choice(["deg", "rad"])
        top = 179.9 if unit == "deg" else 3.1415
        cases.append(("random", "%.4f %s" % (rng.uniform(0, top), unit), "%.4f %s" % (rng.uniform(-7, 7), unit),
                      "%.4f %s" % (rng.uniform(0, top), unit), "%.4f %s" % (rng.uniform(-7, 7), unit)))
    for why, *angles in cases:
        values = spin_values(*(si(a) for a in angles))
        if not kept(why, values, mpf("1e-15")):
            continue
        inputs = dict(zip(["theta", "phi", "theta_n", "phi_n"], angles))
        rows.append(answer(why or "spin", "spin_half_measurement", inputs, values_of(values)))
    for why, theta, theta_n, name in [("the documented refusal", "200 deg", "0 deg", "theta"),
                                      ("below 0", "60 deg", "-0.01 rad", "theta_n"),
                                      ("both outside: theta first", "200 deg", "-1 deg", "theta"),
                                      ("just past pi", "3.1415926535897936 rad", "0 rad", "theta")]:
        rows.append(refusal(why, "spin_half_measurement",
                            {"theta": theta, "phi": "0 deg", "theta_n": theta_n, "phi_n": "0 deg"}, "INVALID_INPUT",
                            SPIN_NAME + ": " + name + " (polar angle) must lie between 0 and 180 degrees."))
    return rows


# ---- Qubit state on the Bloch sphere ----------------------------------------------------------------------

def bloch_values(a_re, a_im, b_re, b_im):
    alpha, beta = mpc(a_re, a_im), mpc(b_re, b_im)
    norm = mpmath.sqrt(abs(alpha) ** 2 + abs(beta) ** 2)
    psi = matrix([alpha / norm, beta / norm])
    x, y, z = (expectation(psi, P) for P in PAULI)
    # From the moduli, not acos(z): beside a pole z rounds to 1 even at 40 digits.
    theta = 2 * mpmath.atan2(abs(beta), abs(alpha))
    # At a pole the azimuth is 0; a phase difference a hair below a full turn is 0 as well.
    phi = mpf(0)
    if abs(psi[0]) >= mpf("1e-12") and abs(psi[1]) >= mpf("1e-12"):
        phi = mpmath.atan2(y, x) % (2 * mpmath.pi)
    if phi > 2 * mpmath.pi - mpf("1e-12"):
        phi = mpf(0)
    p0 = abs(psi[0]) ** 2
    return [("p0", p0), ("p1", 1 - p0), ("x", x), ("y", y), ("z", z), ("theta", theta), ("phi", phi), ("norm", norm)]


BLOCH_NAME = "Qubit state on the Bloch sphere"


def bloch_rows(rng):
    rows = []
    cases = [
        ("the worked example", (0.6, 0, 0, 0.8)), ("unnormalised", (3, 0, 4, 0)),
        ("the form's first variant", (0.92, 0, 0, 0.8)),
        ("|0>", (1, 0, 0, 0)), ("|1>", (0, 0, 1, 0)), ("", (1, 0, -1, 0)), ("", (1, 0, 0, -1)),
        ("a global phase does not matter", (0, 1, 1, 0)),
        ("a phase a hair below a turn is 0", (1, 1e-13, 1, 0)), ("", (1, 1e-11, 1, 0)),
        ("near a pole: x snapped, theta not", (1, 0, 1e-13, 0)), ("large but finite", (3e150, 0, 0, -4e150)),
    ]
    while len(cases) < 40:
        cases.append(("random", tuple(float("%.4f" % rng.uniform(-2, 2)) for _ in range(4))))
    for why, amps in cases:
        values = bloch_values(*(mpf(a) for a in amps))
        if not kept(why, values, mpf("1e-15")):
            continue
        rows.append(answer(why or "bloch", "qubit_state_bloch", dict(zip(["a_re", "a_im", "b_re", "b_im"], amps)),
                           values_of(values)))
    # Amplitudes whose squares leave the normal doubles are divided by the largest part first; the state
    # is the same, and so are its values, but for the norm.
    for why, amps in [("the squares would underflow: the parts scaled first", (1e-170, 0, 0, 0)),
                      ("the sum of squares would overflow", (1e154, 0, 1e154, 0)),
                      ("a square would overflow", (2e154, 0, 0, 0)),
                      ("the largest parts, a relative phase", (-1e308, 0, 0, 1e308)),
                      ("a subnormal part beside a normal one: refused before the procedure", (1, 0, 5e-324, 0)),
                      ("theta just above the smallest normal double", (2, 0, 2.3e-308, 0)),
                      ("theta just below it", (4, 0, 2.3e-308, 0)),
                      ("parts far apart below the normal squares", (3e-200, 4e-200, 0, 5e-160))]:
        exact = bloch_values(*(mpf(a) for a in amps))
        values = values_of(exact)
        inputs = dict(zip(["a_re", "a_im", "b_re", "b_im"], amps))
        # theta is 0 only for b = 0: below the normal doubles it is shown as 0.
        theta = dict(exact)["theta"]
        if (amps[2] or amps[3]) and theta < SMALLEST_NORMAL:
            values = [[n, 0.0 if n == "theta" else v] for n, v in values]
        message = subnormal_refusal("qubit_state_bloch", values)
        rows.append(refusal(why, "qubit_state_bloch", inputs, "INVALID_INPUT", BLOCH_NAME + ": " + message + ".")
                    if message else answer(why, "qubit_state_bloch", inputs, values))
    zero_state = BLOCH_NAME + ": the state needs at least one non-zero amplitude."
    for why, amps, message in [
            ("the documented refusal", (0, 0, 0, 0), zero_state),
            ("a norm beyond the doubles", (1.5e308, 0, 1.5e308, 0),
             BLOCH_NAME + ": the amplitudes are too large for these numbers: their norm must stay below 1.8e308."),
]:
        inputs = dict(zip(["a_re", "a_im", "b_re", "b_im"], amps))
        rows.append(refusal(why, "qubit_state_bloch", inputs, "INVALID_INPUT", message))
    return rows


# ---- Fidelity and trace distance ---------------------------------------------------------------------------

def fidelity_values(r, s):
    rho, sigma = density(r), density(s)
    root = hermitian_sqrt(rho)
    M = hermitian_sqrt(root * sigma * root)
    F = mpmath.re(M[0, 0] + M[1, 1]) ** 2
    D = mpmath.fsum(abs(e) for e in mp.eighe(rho - sigma)[0]) / 2
    return [("F", F), ("sqrt_F", mpmath.sqrt(F)), ("trace_distance", D)]


def entropy_values(r):
    eigenvalues = [max(mpmath.re(e), 0) for e in mp.eighe(density(r))[0]]
    rho = density(r)
    square = rho * rho
    return [("length", max(eigenvalues) - min(eigenvalues)), ("purity", mpmath.re(square[0, 0] + square[1, 1])),
            ("S_bits", -mpmath.fsum(e * mpmath.log(e, 2) for e in eigenvalues if e > 0)),
            ("lambda_max", max(eigenvalues)), ("lambda_min", min(eigenvalues))]


def vector_text(v):
    return ", ".join(repr(x) if isinstance(x, float) else str(x) for x in v)


def random_bloch_vector(rng, pure):
    """A random direction, scaled to a random length below 0.99 or, for a pure state, left at 1."""
    while True:
        v = [rng.gauss(0, 1) for _ in range(3)]
        length = math.sqrt(math.fsum(x * x for x in v))
        if length > 1e-3:  # a direction needs a vector clear of 0
            break
    scale = 1.0 if pure else rng.uniform(0.05, 0.99)
    return [x / length * scale for x in v]


FIDELITY_NAME = "Fidelity and trace distance of two qubit states"
ENTROPY_NAME = "Purity and entropy of a qubit state"
TOO_LONG = ": a Bloch vector has length at most 1."


def fidelity_rows(rng):
    rows = []
    cases = [
        ("the worked example", "0, 0, 1", "1, 0, 0"), ("identical", "0, 0, 1", "0, 0, 1"),
        ("", "0.6, 0, 0", "0.6, 0, 0"),
        ("opposite pure states", "0, 0, 1", "0, 0, -1"), ("maximally mixed", "0, 0, 0", "0, 0, 0"),
        ("", "0, 0, 0", "0, 0, 1"), ("mixed states", "0.3, 0.4, 0", "0, 0, 0.5"),
        ("nearly opposite: F snapped, sqrt_F not", "0, 0, 1", "0, 0, -0.9999999999996"),
        ("within the tolerance", "1.0000000000005, 0, 0", "1, 0, 0"),
    ]
    while len(cases) < 40:
        # Mixed with mixed, or pure with pure: the root of 1 - |s|^2 turns the last bit of a length
        # that rounds to 1 into the ninth digit of F, so a pure state beside a mixed one says nothing.
        pure = rng.random() < 0.2
        r = vector_text(random_bloch_vector(rng, pure))
        cases.append(("random", r, vector_text(random_bloch_vector(rng, pure))))
    for why, r, s in cases:
        values = fidelity_values([mpf(float(x)) for x in r.split(",")], [mpf(float(x)) for x in s.split(",")])
        # The closed form cancels near F = 0; such draws say nothing about the twelfth digit.
        if not kept(why, values, mpf("1e-15"), values[0][1] >= mpf("1e-3")):
            continue
        rows.append(answer(why or "fidelity", "qubit_fidelity", {"r": r, "s": s}, values_of(values)))
    for why, r, s in [("the documented refusal", "0, 0, 2", "1, 0, 0"), ("length sqrt 2", "1, 0, 1", "1, 0, 0"),
                      ("s too long", "0, 0, 1", "2, 0, 0"), ("", "0, 0, 1", "1, 1, 0"),
                      ("just past the tolerance", "1.000000000002, 0, 0", "1, 0, 0"),
                      ("a square overflows to infinity", "1e200, 0, 0", "1, 0, 0")]:
        rows.append(refusal(why or "fidelity refused", "qubit_fidelity", {"r": r, "s": s}, "INVALID_INPUT",
                            FIDELITY_NAME + TOO_LONG))
    # An element is a number like any other: below the normal doubles, infinite or NaN, it is refused by the
    # engine before the procedure runs, named as written with its size.
    for why, r, s in [("an element below the normal doubles", "1e-310, 0, 0", "1, 0, 0"),
                      ("the smallest subnormal element, in s", "0, 0, 1", "0, 5e-324, 0"),
                      ("an element that is no zero though it reads as 0", "0, 0, 1e-400", "1, 0, 0"),
                      ("a negative element keeps its sign", "0, -1e-310, 0", "1, 0, 0"),
                      ("an infinite element", "inf, 0, 0", "1, 0, 0"), ("a NaN element", "0, nan, 0", "1, 0, 0"),
                      ("zeros however written are zeros", "0, -0.0, 0e-400", "1, 0, 0")]:
        message = element_refusal("r", r) or element_refusal("s", s)
        if message is None:
            values = fidelity_values([mpf(float(x)) for x in r.split(",")], [mpf(float(x)) for x in s.split(",")])
            rows.append(answer(why, "qubit_fidelity", {"r": r, "s": s}, values_of(values)))
        else:
            rows.append(refusal(why, "qubit_fidelity", {"r": r, "s": s}, "INVALID_INPUT", message))
    return rows


def entropy_rows(rng):
    rows = []
    cases = [
        ("the worked example", "0.6, 0, 0"), ("the form's first variant", "0.92, 0, 0"), ("maximally mixed", "0, 0, 0"),
        ("pure", "0, 0, 1"), ("", "0.6, 0.8, 0"), ("within the tolerance: clamped", "1.0000000000005, 0, 0"),
        ("", "0.5, 0.5, 0.5"),
    ]
    while len(cases) < 30:
        cases.append(("random", vector_text(random_bloch_vector(rng, False))))
    for why, r in cases:
        values = entropy_values([mpf(float(x)) for x in r.split(",")])
        if not kept(why, values, mpf("1e-15")):
            continue
        rows.append(answer(why or "entropy", "qubit_entropy_purity", {"r": r}, values_of(values)))
    for why, r in [("the documented refusal", "1, 1, 0"), ("", "0.6, 1, 0"), ("", "0.6, 0, 1")]:
        rows.append(refusal(why or "entropy refused", "qubit_entropy_purity", {"r": r}, "INVALID_INPUT",
                            ENTROPY_NAME + TOO_LONG))
    return rows


# ---- Rabi oscillation --------------------------------------------------------------------------------------

def rabi_values(Omega, Delta, t):
    H = (-Delta * SZ + Omega * SX) / 2
    psi = mpmath.expm(-mpc(0, 1) * H * t) * matrix([1, 0])
    W = mpmath.sqrt(Omega ** 2 + Delta ** 2)
    # The largest excitation, over one period of the propagator, sampled where it peaks.
    peak = mpmath.expm(-mpc(0, 1) * H * (mpmath.pi / W)) * matrix([1, 0])
    return [("P_excited", abs(psi[1]) ** 2), ("W", W), ("P_max", abs(peak[1]) ** 2), ("period", 2 * mpmath.pi / W)]


RABI_NAME = "Rabi oscillation of a driven two-level system"


def rabi_far_values(Omega, Delta, t):
    """The closed form of a phase W t/2 far beyond 2^53 rad, from the inputs' decimals (texts), at enough
    digits to keep forty after its whole turns are taken off: expm would square a propagator of that
    size."""
    def decimal(x):
        number, unit = x.split()
        return mpf(number) * UNITS[unit]

    digits = 60 + int(mpmath.log10(max(abs(decimal(Omega)), abs(decimal(Delta))) * decimal(t) + 1))
    with mp.workdps(digits):
        O, D, T = decimal(Omega), decimal(Delta), decimal(t)
        W = mpmath.sqrt(O ** 2 + D ** 2)
        P_max = O ** 2 / W ** 2
        values = [("P_excited", P_max * mpmath.sin(W * T / 2) ** 2), ("W", W), ("P_max", P_max),
                  ("period", 2 * mpmath.pi / W)]
        return [(n, +v) for n, v in values]


def rabi_rows(rng):
    rows = []
    cases = [
        ("the worked example", "1e6 rad/s", "0 rad/s", "3.1415926535897933e-06 s"),
        ("the template", "1e6 rad/s", "0 rad/s", "1.5708 us"), ("", "1e6 rad/s", "0 rad/s", "1.5707963267948966 us"),
        ("detuned", "1e6 rad/s", "1e6 rad/s", "1 us"), ("a negative detuning", "1e6 rad/s", "-1e6 rad/s", "1 us"),
        ("no time yet", "1e6 rad/s", "3e5 rad/s", "0 s"),
        ("at most 1e-12: snapped", "1e6 rad/s", "0 rad/s", "1e-12 s"),
        ("just above", "1e6 rad/s", "0 rad/s", "3e-12 s"),
    ]
    while len(cases) < 36:
        Omega = 10 ** rng.uniform(3, 9)
        Delta = rng.choice([0.0, Omega * rng.uniform(-3, 3)])
        t = rng.uniform(0, 50) / math.hypot(Omega, Delta)
        cases.append(("random", "%.6g rad/s" % Omega, "%.6g rad/s" % Delta, "%.6g s" % t))
    for why, Omega, Delta, t in cases:
        values = rabi_values(si(Omega), si(Delta), si(t))
        # sin of W t / 2 up to 25 rad: its argument carries a few units of 1e-15.
        fit = settled(values[:1], mpf("1e-14")) and settled(values[2:3], mpf("1e-15"))
        if not kept(why, values, 0, fit):
            continue
        inputs = {"Omega": Omega, "Delta": Delta, "t": t}
        rows.append(answer(why or "rabi", "rabi_oscillation", inputs, values_of(values)))
    refused = RABI_NAME + ": the Rabi frequency must be positive and the time non-negative."
    for why, Omega, Delta, t, message in [
            ("the documented refusal", "-1e6 rad/s", "0 rad/s", "1 us", refused),
            ("no drive", "0 rad/s", "0 rad/s", "1 us", refused),
            ("a negative time", "1e6 rad/s", "0 rad/s", "-1 us", refused),
            ("the period 2 pi/W beyond the doubles", "3e-308 rad/s", "0 rad/s", "1 s",
             RABI_NAME + ": the Rabi frequency is too small for these numbers: sqrt(Omega^2 + Delta^2) must be at "
             "least 3.5e-308 rad/s.")]:
        inputs = {"Omega": Omega, "Delta": Delta, "t": t}
        rows.append(refusal(why, "rabi_oscillation", inputs, "INVALID_INPUT", message))
    # Phases of many turns: the doubles' W t/2 carries its roundings into the digits from a few turns on,
    # every digit from 2^53 rad, and leaves the doubles from 1.8e308; the answer is that of the decimals.
    for why, Omega, Delta, t in [
            ("a few thousand turns, detuned", "6.283e6 rad/s", "1e5 rad/s", "0.0037 s"),
            ("W t/2 about 5e20 rad, detuned", "1e9 rad/s", "3e8 rad/s", "1e12 s"),
            ("W t/2 about 2e21 rad with digits in every input", "123456.789 rad/s", "-98765.4321 rad/s", "3.3e16 s"),
            ("a time no double holds: its decimal 1e23", "2e6 rad/s", "1e5 rad/s", "1e23 s"),
            ("W t beyond the doubles", "1e200 rad/s", "0 rad/s", "1e200 s"),
            ("W t far beyond the doubles, detuned", "1e300 rad/s", "7e299 rad/s", "1e300 s"),
            # W itself, asked for by no other output, is left out.
            ("W itself beyond the doubles, left out", "1.7976931348623157e+308 rad/s", "1.7976931348623157e+308 rad/s",
             "1 s")]:
        inputs = {"Omega": Omega, "Delta": Delta, "t": t}
        values = [(n, v) for n, v in rabi_far_values(Omega, Delta, t) if not v > mpf(1.7976931348623157e308)]
        rows.append(answer(why, "rabi_oscillation", inputs, values_of(values)))
    inputs = {"Omega": "3.5e-308 rad/s", "Delta": "0 rad/s", "t": "0 s"}
    rows.append(answer("the smallest Rabi frequency taken: the period near the top of the doubles", "rabi_oscillation",
                       inputs, values_of(rabi_values(si(inputs["Omega"]), mpf(0), mpf(0)))))
    return rows


# ---- Circuits ---------------------------------------------------------------------------------------------

START_ONE = {"0": (1, 0), "1": (0, 1), "+": (1, 1), "-": (1, -1), "+i": (1, mpc(0, 1)), "-i": (1, mpc(0, -1))}


def start_one(start):
    a, b = START_ONE[start]
    # The program's start states hold 0.7071067811865475, not 1/sqrt(2).
    scale = mpf(H_) if start not in ("0", "1") else mpf(1)
    return matrix([a * scale, b * scale])


def exact_one(token):
    """The matrix of one single-qubit gate token (name with an optional angle text)."""
    name, _, angle = token.partition("(")
    return exact_gate(name.upper(), angle_of(angle[:-1]) if angle else None)


def single_values(start, tokens):
    psi = start_one(start)
    for token in tokens:
        psi = exact_one(token) * psi
    ref = next((z for z in psi if abs(z) > mpf("1e-9")), mpf(1))
    turned = [z * abs(ref) / ref for z in psi]
    # The read-out snaps the parts of the turned amplitudes before it forms anything from them.
    parts = [mpf(0) if abs(p) <= mpf("1e-12") else p
             for z in turned for p in (mpmath.re(z), mpmath.im(z))]
    a, b = mpc(parts[0], parts[1]), mpc(parts[2], parts[3])
    v = matrix([a, b])
    bloch = [expectation(v, P) for P in PAULI]
    return [("alpha_re", parts[0]), ("alpha_im", parts[1]), ("beta_re", parts[2]), ("beta_im", parts[3]),
            ("p0", abs(a) ** 2), ("p1", abs(b) ** 2), ("bx", bloch[0]), ("by", bloch[1]), ("bz", bloch[2])]


TWO_FIXED = {"CNOT01": permutation([0, 1, 3, 2]), "CNOT10": permutation([0, 3, 2, 1]),
             "CX01": permutation([0, 1, 3, 2]), "CX10": permutation([0, 3, 2, 1]), "SWAP": permutation([0, 2, 1, 3]),
             "CZ": matrix([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, -1]])}


def two_values(start, tokens):
    psi = matrix(4, 1)
    psi[int(start, 2)] = 1
    for token in tokens:
        name, _, angle = token.partition("(")
        if name.upper() in TWO_FIXED:
            G = TWO_FIXED[name.upper()]
        else:
            u = exact_gate(name[:-1].upper(), angle_of(angle[:-1]) if angle else None)
            G = kron(u, I2) if name[-1] == "0" else kron(I2, u)
        psi = G * psi
    p = [abs(z) ** 2 for z in psi]
    concurrence = abs((psi.T * kron(SY, SY) * psi)[0, 0])
    return [("p00", p[0]), ("p01", p[1]), ("p10", p[2]), ("p11", p[3]), ("concurrence", concurrence),
            ("p_q0_is_1", p[2] + p[3]), ("p_q1_is_1", p[1] + p[3])]


def random_angle_text(rng):
    return rng.choice(["%s%d.%03d" % (rng.choice(["", "-"]), rng.randint(0, 6), rng.randint(0, 999)),
                       "%s%dpi/%d" % (rng.choice(["", "-"]), rng.randint(1, 7), rng.randint(1, 9)), "pi/2", "-pi/4"])


def random_one_token(rng):
    name = rng.choice(NAMES_ONE)
    spelled = name.capitalize() if rng.random() < 0.5 else name.lower()
    return spelled + ("(" + random_angle_text(rng) + ")" if name in ("RX", "RY", "RZ", "P") else "")


def random_two_token(rng):
    if rng.random() < 0.3:
        return rng.choice(["CNOT01", "CNOT10", "cx01", "CX10", "CZ", "swap"])
    name = rng.choice(NAMES_ONE)
    return name.capitalize() + str(rng.randint(0, 1)) + (
        "(" + random_angle_text(rng) + ")" if name in ("RX", "RY", "RZ", "P") else "")


def join_tokens(tokens, rng):
    return "".join(t + (rng.choice([" ", ", ", ",", "  "]) if k + 1 < len(tokens) else "")
                   for k, t in enumerate(tokens))


def circuit_answers(key, cases, values_of_state, rounding_per_gate, rng):
    """The answer rows of (why, start, gates) cases; a random case's gates are a token list, joined here
    with random separators, and its error bound grows by `rounding_per_gate` units of 1e-16 a gate."""
    rows = []
    for why, start, gates in cases:
        tokens = gates if isinstance(gates, list) else gates.replace(",", " ").split()
        text = join_tokens(tokens, rng) if isinstance(gates, list) else gates
        values = values_of_state(start, tokens)
        if kept(why, values, mpf("1e-16") * (10 + rounding_per_gate * len(tokens))):
            rows.append(answer(why or "circuit", key, {"start": start, "gates": text}, values_of(values)))
    return rows


def circuit_rows(rng):
    rows = []
    one = "State of a qubit after a sequence of gates"
    cases = [("the worked example", "0", "H"), ("", "1", "H"), ("back to |1> up to phase", "1", "H Z H"),
             ("the template", "0", "H T H"), ("lower case reads the same", "0", "h t h"),
             ("the phase turned out of -i s", "-i", "X"), ("", "+", "S"), ("", "+i", "Rx(pi/2)"),
             ("", "-", "Ry(-pi/3) P(2pi/3)"),
             ("commas", "0", "H,T, S ,X"), ("every gate", "+", "I H X Y Z S Sdg T Tdg Rx(1) Ry(-2) Rz(pi) P(0.25)"),
             ("500 gates are accepted", "0", " ".join(["Sdg", "Rz(-2pi/5)", "H", "S", "T"] * 100))]
    while len(cases) < 45:
        start = rng.choice(list(START_ONE))
        cases.append(("random", start, [random_one_token(rng) for _ in range(rng.choice([1, 2, 4, 8, 16, 40]))]))
    rows += circuit_answers("single_qubit_circuit", cases, single_values, 4, rng)
    for why, gates, message in [
            ("the documented refusal", "H Q", "cannot read the gate at 'Q'"),
            ("blank", "   ", "give at least one gate (H, X, Y, Z, S, Sdg, T, Tdg, Rx(t), Ry(t), Rz(t), P(t))"),
            ("no angle", "H Rz", "RZ needs an angle, e.g. RZ(pi/2)"), ("", "p", "P needs an angle, e.g. P(pi/2)"),
            ("an angle on a fixed gate", "H(1)", "H takes no angle"),
            ("a zero divisor", "Rz(pi/0)", "cannot read the angle 'pi/0' (write e.g. 0.5, pi/4, -3pi/2)"),
            ("", "H Rx(1e3)", "cannot read the angle '1e3' (write e.g. 0.5, pi/4, -3pi/2)"),
            ("names need a separator", "HX", "cannot read the gate at 'HX'"),
            ("501 gates", " ".join(["H"] * 501), "at most 500 gates"),
            ("an unreadable token wins over the count", " ".join(["H"] * 600) + " Q", "cannot read the gate at 'Q'")]:
        rows.append(refusal(why or "one qubit refused", "single_qubit_circuit", {"start": "0", "gates": gates},
                            "INVALID_INPUT", one + ": " + message + "."))

    two = "Two-qubit circuit: probabilities and entanglement"
    cases = [("a Bell pair", "00", "H0 CNOT01"), ("", "01", "X0 CNOT01"), ("", "10", "CNOT01"),
             ("control q1", "01", "CNOT10"),
             ("", "01", "SWAP"), ("a phase only", "11", "CZ"), ("a product state", "00", "H1"),
             ("CX, lower case, commas", "00", "h0, cx01"), ("", "11", "H0 H1 CZ H1"),
             ("every gate", "10", "I0 H1 X0 Y1 Z0 S1 SDG0 T1 TDG0 RX1(1) RY0(-2) RZ1(pi) P0(0.25) CNOT10 CX01 CZ SWAP"),
             ("500 gates are accepted", "00", " ".join(["X1", "S0", "CNOT01", "H1", "Rx0(pi/3)"] * 100))]
    while len(cases) < 45:
        cases.append(("random", rng.choice(["00", "01", "10", "11"]),
                      [random_two_token(rng) for _ in range(rng.choice([1, 2, 4, 8, 16, 40]))]))
    rows += circuit_answers("two_qubit_circuit", cases, two_values, 8, rng)
    for why, gates, message in [
            ("the documented refusal: qubits 0 and 1 only", "H2", "cannot read the gate at 'H2'"),
            ("blank", " \t ", "give at least one gate (H0, X1, Rz0(pi/2), CNOT01, CNOT10, CZ, SWAP, ...)"),
            ("no angle", "H0 Rz0", "RZ needs an angle, e.g. RZ0(pi/2)"),
            ("an angle on a fixed gate", "H1(1)", "H takes no angle"),
            ("a zero divisor", "Rz0(pi/0)", "cannot read the angle 'pi/0' (write e.g. 0.5, pi/4, -3pi/2)"),
            ("equal qubits", "CNOT00", "cannot read the gate at 'CNOT00'"),
            ("501 gates", " ".join(["CZ"] * 501), "at most 500 gates")]:
        rows.append(refusal(why, "two_qubit_circuit", {"start": "00", "gates": gates}, "INVALID_INPUT",
                            two + ": " + message + "."))
    return rows


def main():
    rng = random.Random(7101)
    rows = (spin_rows(rng) + bloch_rows(rng) + fidelity_rows(rng) + entropy_rows(rng) + rabi_rows(rng) +
            circuit_rows(rng))
    write_lines(os.path.join(MODEL_DATA, "spin_qubit_answers.tsv"), rows)


if __name__ == "__main__":
    main()
