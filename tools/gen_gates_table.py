#!/usr/bin/env python3
"""Expected results of the gate-text readers and of the four qubit capabilities.

Writes two tables under quantum-physics/tests/data:

gate_texts.tsv, one gate text a line: "<reader>\t<why>\t<text as JSON>\t<expected>", reader "one" or
"two". expected is the repr of the parsed list, or "Value: <message>" for a refusal, as this file's
CPython transcription of the readers gives them (CPython's re, float() and complex arithmetic). A zero
divisor or an angle beyond the double range is refused as unreadable, and a name that only case
folding matched (U+0130, whose upper case stays U+0130) is refused as an unreadable gate.

two_qubit_states.tsv, one two-qubit gate text a line: "<text>\t<amplitudes>", the state that the text's
gates make of |00>, as the real and imaginary parts of the amplitudes of 00, 01, 10, 11, worked out at
40 digits with each gate's 4x4 matrix (the Kronecker product of a one-qubit gate with the identity,
qubit 0 the left factor; CNOT, CZ and SWAP as permutation and sign matrices).

readout.tsv, one single-qubit state a line: "<alpha re, im, beta re, im as doubles>\t<outputs JSON>":
the nine read-out outputs worked out at 40 digits from the state's density matrix (Bloch vector
tr(rho sigma)) and from the amplitudes turned by the conjugate phase of the first one above 1e-9.

qubit_answers.tsv, one compute request a line: "<why>\t<request JSON>\t<outcome>\t<message>\t<values
JSON>". The values are [name, value] pairs in output order, each worked out at 40 digits by a method
of its own, not by the procedures' formulas:
- gate_rotation_axis: the product of the gate matrices, the rotation of the Bloch sphere as the 3x3
  matrix R_ij = 1/2 Re tr(sigma_i U sigma_j U^dagger), its angle from the trace and the antisymmetric
  part, its axis from the antisymmetric part (from R + I at a half turn);
- chsh_bell_test: the singlet's expectation values of (cos x sigma_z + sin x sigma_x) (x) (cos y ...);
- grover_search: the state vector under the oracle and the diffusion, iterated (every item for small
  registers, the marked and unmarked amplitudes for large ones), the best count as the first maximum;
- larmor_precession: the state exp(-i omega t sigma_z / 2) |+x> by the matrix exponential.
Outputs are snapped and rounded as the model reports them (|x| <= 1e-12 is 0.0; 12 significant digits).

Run: python3 tools/gen_gates_table.py
"""
import cmath
import json
import math
import os
import random
import re

import mpmath
from mpmath import mp, mpf, mpc, matrix

from oracle_common import MODEL_DATA, input_refusal, round12, runtime_str_repr, write_lines

MAX_DOUBLE = 1.7976931348623157e308

# ---- The readers, transcribed ------------------------------------------------------------------------

H_ = 0.7071067811865475
GATE_MATRICES = {
    "I": ((1, 0), (0, 1)),
    "H": ((H_, H_), (H_, -H_)),
    "X": ((0, 1), (1, 0)),
    "Y": ((0, -1j), (1j, 0)),
    "Z": ((1, 0), (0, -1)),
    "S": ((1, 0), (0, 1j)),
    "SDG": ((1, 0), (0, -1j)),
    "T": ((1, 0), (0, complex(0.7071067811865476, 0.7071067811865475))),
    "TDG": ((1, 0), (0, complex(0.7071067811865476, -0.7071067811865475))),
}
GATE_NAMES = {"I", "H", "X", "Y", "Z", "S", "SDG", "T", "TDG", "RX", "RY", "RZ", "P"}
GATE_TOKEN = re.compile(r"\s*(SDG|TDG|RX|RY|RZ|H|X|Y|Z|S|T|I|P)(?:\s*\(([^)]*)\))?\s*(?:,|\s|$)", re.IGNORECASE)
TWO_QUBIT_TOKEN = re.compile(
    r"\s*(?:(CNOT|CX)(01|10)|(CZ)|(SWAP)|(SDG|TDG|RX|RY|RZ|H|X|Y|Z|S|T|I|P)([01])(?:\s*\(([^)]*)\))?)\s*(?:,|\s|$)",
    re.IGNORECASE)
ANGLE = re.compile(r"\s*([-+]?)\s*(\d+(?:\.\d*)?|\.\d+)?\s*\*?\s*(pi|π)?\s*(?:/\s*(\d+(?:\.\d*)?))?\s*")


class Refused(Exception):
    pass


def read_gate_angle(text):
    refusal = "cannot read the angle " + runtime_str_repr(text) + " (write e.g. 0.5, pi/4, -3pi/2)"
    m = ANGLE.fullmatch(text)
    if not m or (m.group(2) is None and m.group(3) is None):
        raise Refused(refusal)
    value = float(m.group(2)) if m.group(2) is not None else 1.0
    if m.group(3):
        value = value * 3.141592653589793
    if m.group(4) is not None:
        d = float(m.group(4))
        if d == 0:
            raise Refused(refusal)
        value = value / d
    if not math.isfinite(value):
        raise Refused(refusal)
    return -value if m.group(1) == "-" else value


def rotation_gate_matrix(name, t):
    c, s = math.cos(t / 2), math.sin(t / 2)
    if name == "RX":
        return ((c, (-0.0 - 1j) * s), ((-0.0 - 1j) * s, c))
    if name == "RY":
        return ((c, -s), (s, c))
    if name == "RZ":
        return ((cmath.exp(complex(-0.0, -0.5) * t), 0), (0, cmath.exp(0.5j * t)))
    return ((1, 0), (0, cmath.exp(1j * t)))


def unreadable(s, pos):
    return Refused("cannot read the gate at " + runtime_str_repr(s[pos:pos + 12]))


def gate_entry(name, angle_text, example):
    if name in ("RX", "RY", "RZ", "P"):
        if angle_text is None:
            raise Refused(name + " needs an angle, e.g. " + example + "(pi/2)")
        angle = read_gate_angle(angle_text)
        return angle, rotation_gate_matrix(name, angle)
    if angle_text is not None:
        raise Refused(name + " takes no angle")
    return None, GATE_MATRICES[name]


def read_tokens(text, pattern, empty_message, read_token):
    if not isinstance(text, str) or not text.strip():
        raise Refused(empty_message)
    s = text.strip()
    pos, items = 0, []
    while pos < len(s):
        m = pattern.match(s, pos)
        if not m or m.end() == pos:
            raise unreadable(s, pos)
        items.append(read_token(m, s, pos))
        pos = m.end()
    if len(items) > 500:
        raise Refused("at most 500 gates")
    return items


def parse_single_qubit_gates(text):
    def token(m, s, pos):
        name = m.group(1).upper()
        if name not in GATE_NAMES:
            raise unreadable(s, pos)
        angle, u = gate_entry(name, m.group(2), name)
        return (name, angle, u)
    return read_tokens(text, GATE_TOKEN, "give at least one gate (H, X, Y, Z, S, Sdg, T, Tdg, Rx(t), Ry(t), Rz(t), P(t))",
                       token)


def parse_two_qubit_gates(text):
    def token(m, s, pos):
        if m.group(1):
            return ("CNOT", int(m.group(2)[0]), int(m.group(2)[1]))
        if m.group(3):
            return ("CZ", 0, 1)
        if m.group(4):
            return ("SWAP", 0, 1)
        name, q = m.group(5).upper(), int(m.group(6))
        if name not in GATE_NAMES:
            raise unreadable(s, pos)
        angle, u = gate_entry(name, m.group(7), name + str(q))
        return (name, q, angle, u)
    return read_tokens(text, TWO_QUBIT_TOKEN, "give at least one gate (H0, X1, Rz0(pi/2), CNOT01, CNOT10, CZ, SWAP, ...)",
                       token)


def reader_outcome(reader, text):
    try:
        return repr(reader(text))
    except Refused as e:
        return "Value: " + str(e)


# ---- Gate texts: chosen and random ---------------------------------------------------------------------

CHOSEN_ONE = [
    ("one gate", "H"),
    ("commas, blanks, a trailing comma", "h, x"), ("", "h x"), ("", "H,X,"),
    ("SDG before S", "sdg Sdg tdg"),
    ("I is a gate", "I"),
    ("pi/2", "Rx(pi/2)"), ("sign last", "rz(-3pi/2)"), ("", "Ry(2*pi/3)"), ("", "P(.5)"),
    ("blanks inside", "Rx( pi / 4 )"), ("", "Rx(-pi)"), ("", "Rx(3/4)"), ("a bare times sign", "Rx(2*)"),
    ("", "Rx(*pi)"), ("π", "Rz(π/8)"), ("", "P(3.)"), ("negative zero", "Rx(-0)"),
    ("pi is lower case only", "rx(PI/2)"), ("empty angle", "Rx()"), ("no exponent", "Rx(1e-3)"),
    ("", "Rx(1.5.2)"), ("no angle", "Rx"), ("", "ry"), ("", "P"),
    ("a fixed gate takes no angle", "H()"), ("", "X(1)"),
    ("names need a separator", "HX"), ("", "Rx(pi/2)H"),
    ("twelve characters", "H," + "Q" * 20), ("", "H, " + "Q" * 20), ("", "H, ,X"), ("", "H, Q"),
    ("empty", ""), ("blanks only", "   \t\n"),
    ("a zero divisor", "Rx(pi/0)"), ("", "P(1/0.0)"), ("", "Rz(0/0)"),
    ("beyond the double range", "Rx(" + "9" * 400 + ")"), ("", "Ry(" + "1" * 400 + "/" + "1" * 400 + ")"),
    ("long but finite", "Rx(" + "1" * 300 + "pi/" + "7" * 300 + ")"),
    ("dotless i and long s fold to I and S", "\u0131 \u017f \u017fdg"),
    ("dotted I folds but names no gate", "H \u0130 X"), ("", "\u0130"),
    ("an angle over lines", "Rx(\npi\n/\n2\n)"),
    ("quotes in the excerpt", "H 'Q\"x"), ("", "H 'Qx"),
    ("non-ASCII excerpt", "H é" + "x" * 20),
]

CHOSEN_TWO = [
    ("Bell pair", "H0 CNOT01"),
    ("lower case, CX, commas", "cx10, cz swap"),
    ("", "rz1(pi/2)"), ("blank before the parenthesis", "Rz0 (pi/2)"),
    ("empty", ""), ("", "  "),
    ("separators", "H0X1"), ("", "CZ01"), ("", "CNOT00"), ("", "CNOT"), ("qubits 0 and 1 only", "H2"),
    ("two commas", "H0,,X1"), ("", "H0,"),
    ("needs an angle", "rx0"), ("", "P1"), ("takes no angle", "H1()"), ("", "Rx0()"),
    ("", "H0, Q1 X0"),
    ("a zero divisor", "Rx1(pi/0)"), ("beyond the double range", "Ry0(" + "5" * 400 + ")"),
    ("dotted I", "\u01300 X1"), ("dotless i and long s", "\u01310 \u017fwap \u017fdg1"),
    ("every gate", "I0 H1 X0 Y1 Z0 S1 SDG0 T1 TDG0 RX1(1) RY0(-2) RZ1(pi) P0(0.25) CNOT10 CX01 CZ SWAP"),
]

NAMES_ONE = ["H", "X", "Y", "Z", "S", "T", "I", "SDG", "TDG", "RX", "RY", "RZ", "P"]
GOOD_SEPARATORS = [" ", ",", ", ", "\t", "\n", "  ", " , ", "\u00a0", "\u3000"]
BAD_SEPARATORS = [",,", "", ", ,"]
JUNK = ["Q", "(", ")", "1", "é", "\u0130", "*", "/", "π", "pi", ".", "-", "HX", "CNOT"]
GOOD_ANGLES = ["0", "1", "-2", "+3", "3.", "0.25", ".5", "- 12.75", "007", "pi", "-pi", "π/8", "2*pi/3", "3 pi / 4",
               "-3pi/2", "*pi", "2*", "1/3", "0.5 / 7.25", "2pi/1.5"]
BAD_ANGLES = ["", " ", "1.5.2", "1e3", "PI/2", "Pi", "--1", "pi/", "/2", "pi/0", "1/0.0", "x"]


def random_case(name, rng):
    """name in random case; I and S sometimes as a letter that only case folding takes."""
    out = []
    for ch in name:
        r = rng.random()
        if ch == "I" and r < 0.1:
            out.append("\u0131" if r < 0.07 else "\u0130")
        elif ch == "S" and r < 0.1:
            out.append("\u017f")
        else:
            out.append(ch.lower() if r < 0.5 else ch.upper())
    return "".join(out)


def random_angle(rng):
    r = rng.random()
    if r < 0.08:
        # Long digit strings: beyond the double range as a number, or a finite quotient of two.
        digits = "".join(rng.choice("0123456789") for _ in range(rng.choice([25, 320, 400])))
        return rng.choice([digits, digits + "pi/" + digits[::-1].lstrip("0") + "1", "1/" + digits])
    if r < 0.9:
        return rng.choice(GOOD_ANGLES)
    return rng.choice(BAD_ANGLES)


def with_angle(text, name, rng):
    rotation = name in ("RX", "RY", "RZ", "P")
    if (rotation and rng.random() < 0.95) or (not rotation and rng.random() < 0.02):
        text += rng.choice(["", "", " "]) + "(" + random_angle(rng) + ")"
    return text


def random_gate_one(rng):
    if rng.random() < 0.02:
        return rng.choice(JUNK)
    name = rng.choice(NAMES_ONE)
    return with_angle(random_case(name, rng), name, rng)


def random_gate_two(rng):
    r = rng.random()
    if r < 0.02:
        return rng.choice(JUNK)
    if r < 0.2:
        digits = rng.choice(["01", "10"]) if rng.random() < 0.95 else rng.choice(["00", "11", "0", ""])
        return random_case(rng.choice(["CNOT", "CX"]), rng) + digits
    if r < 0.3:
        return random_case(rng.choice(["CZ", "SWAP"]), rng)
    name = rng.choice(NAMES_ONE)
    qubit = rng.choice("01") if rng.random() < 0.97 else rng.choice(["2", ""])
    return with_angle(random_case(name, rng) + qubit, name, rng)


def random_text(rng, gate):
    n = rng.choice([1, 2, 3, 4, 6, 9, 12])
    pieces = [rng.choice(["", " ", "\t"])]
    for k in range(n):
        pieces.append(gate(rng))
        if k + 1 < n or rng.random() < 0.3:
            pieces.append(rng.choice(GOOD_SEPARATORS) if rng.random() < 0.97 else rng.choice(BAD_SEPARATORS))
    return "".join(pieces)


def gate_text_rows():
    rows = []
    for reader_name, reader, chosen in (("one", parse_single_qubit_gates, CHOSEN_ONE),
                                        ("two", parse_two_qubit_gates, CHOSEN_TWO)):
        for why, text in chosen:
            rows.append((reader_name, why or "edge", text, reader_outcome(reader, text)))
    rng = random.Random(20240421)
    for reader_name, reader, gate in (("one", parse_single_qubit_gates, random_gate_one),
                                      ("two", parse_two_qubit_gates, random_gate_two)):
        for k in range(300):
            text = random_text(rng, gate)
            rows.append((reader_name, "random %d" % k, text, reader_outcome(reader, text)))
    return ["%s\t%s\t%s\t%s" % (r, why, json.dumps(text, ensure_ascii=False), expected) for r, why, text, expected in rows]


# ---- The capabilities at 40 digits -----------------------------------------------------------------------

mp.dps = 40
I2 = matrix([[1, 0], [0, 1]])
SX = matrix([[0, 1], [1, 0]])
SY = matrix([[0, mpc(0, -1)], [mpc(0, 1), 0]])
SZ = matrix([[1, 0], [0, -1]])
PAULI = [SX, SY, SZ]


def exact_gate(name, angle=None):
    """A gate's matrix at full precision; angle is an mpf."""
    i = mpc(0, 1)
    if name == "I":
        return matrix(I2)
    if name == "H":
        return matrix([[1, 1], [1, -1]]) / mpmath.sqrt(2)
    if name in ("X", "Y", "Z"):
        return matrix(PAULI["XYZ".index(name)])
    if name in ("S", "SDG", "T", "TDG"):
        phase = {"S": mpmath.pi / 2, "SDG": -mpmath.pi / 2, "T": mpmath.pi / 4, "TDG": -mpmath.pi / 4}[name]
        return matrix([[1, 0], [0, mpmath.expj(phase)]])
    if name == "P":
        return matrix([[1, 0], [0, mpmath.expj(angle)]])
    axis = PAULI["XYZ".index(name[1])]
    return mpmath.expm(-i * angle / 2 * axis)


def bloch_rotation(U):
    """Angle in [0, pi] and unit axis of the rotation U makes of the Bloch sphere."""
    Ud = U.H
    R = matrix(3, 3)
    for a in range(3):
        for b in range(3):
            R[a, b] = mpmath.re((PAULI[a] * U * PAULI[b] * Ud)[0, 0] + (PAULI[a] * U * PAULI[b] * Ud)[1, 1]) / 2
    v = [R[2, 1] - R[1, 2], R[0, 2] - R[2, 0], R[1, 0] - R[0, 1]]
    sin2 = mpmath.sqrt(sum(x * x for x in v))  # 2 sin(angle)
    cos1 = (R[0, 0] + R[1, 1] + R[2, 2] - 1) / 2
    angle = mpmath.atan2(sin2 / 2, cos1)
    if angle < mpf("1e-30"):
        return mpf(0), [mpf(0), mpf(0), mpf(1)]
    if sin2 > mpf("1e-20"):
        n = [x / sin2 for x in v]
    else:
        # A half turn: R + I = 2 n n^T; the column of the largest diagonal entry is the best-kept.
        k = max(range(3), key=lambda j: R[j, j])
        col = [R[j, k] + (1 if j == k else 0) for j in range(3)]
        norm = mpmath.sqrt(sum(x * x for x in col))
        n = [x / norm for x in col]
    if mpmath.pi - angle < mpf("1e-9"):
        first = next(x for x in n if abs(x) > mpf("1e-9"))
        if first < 0:
            n = [-x for x in n]
    return angle, n


def r12(x):
    return round12(float(x))


def snapped(x):
    x = float(x)
    return 0.0 if abs(x) <= 1e-12 else x


def rotation_values(gates):
    U = matrix(I2)
    for name, angle in gates:
        U = exact_gate(name, angle) * U
    angle, n = bloch_rotation(U)
    return [("angle", r12(angle)), ("angle_deg", r12(mpmath.degrees(angle))),
            ("nx", r12(snapped(n[0]))), ("ny", r12(snapped(n[1]))), ("nz", r12(snapped(n[2])))]


def chsh_values(a, a2, b, b2):
    singlet = matrix([0, 1, -1, 0]) / mpmath.sqrt(2)

    def setting(x):
        return mpmath.cos(x) * SZ + mpmath.sin(x) * SX

    def E(x, y):
        return mpmath.re((singlet.T * kron(setting(x), setting(y)) * singlet)[0, 0])

    e = [E(a, b), E(a, b2), E(a2, b), E(a2, b2)]
    S = e[0] - e[1] + e[2] + e[3]
    return [("S", r12(snapped(S))), ("abs_S", r12(snapped(abs(S)))),
            ("E_ab", r12(snapped(e[0]))), ("E_ab2", r12(snapped(e[1]))),
            ("E_a2b", r12(snapped(e[2]))), ("E_a2b2", r12(snapped(e[3]))),
            ("violates", "yes" if abs(S) > 2 + mpf("1e-9") else "no")]


def grover_values(n, M, k):
    N = 2 ** n
    if n <= 6 and k <= 40:
        # Every item: the first M are marked.
        def success(steps):
            amp = [1 / mpmath.sqrt(N)] * N
            for _ in range(steps):
                amp = [-x if j < M else x for j, x in enumerate(amp)]
                mean = sum(amp) / N
                amp = [2 * mean - x for x in amp]
            return sum(x * x for x in amp[:M])
    else:
        # The marked and the unmarked amplitudes stay equal among themselves: the state is two numbers.
        s = matrix([mpmath.sqrt(mpf(M) / N), mpmath.sqrt(mpf(N - M) / N)])
        G = (2 * s * s.T - matrix([[1, 0], [0, 1]])) * matrix([[-1, 0], [0, 1]])

        def success(steps):
            return ((G ** steps) * s)[0] ** 2
    theta = mpmath.asin(mpmath.sqrt(mpf(M) / N))
    if n <= 16:
        best = 0
        while success(best + 1) > success(best):
            best += 1
    else:
        best = int(mpmath.floor(mpmath.pi / (4 * theta)))
        assert success(best) > success(best - 1) and success(best) >= success(best + 1)
    return [("P_success", r12(success(k))), ("k_opt", float(best)), ("P_at_k_opt", r12(success(best))),
            ("theta", r12(theta))]


GAMMA = {"electron": mpf("176085962784.0"), "proton": mpf("267522187.08")}


def larmor_values(particle, B, t):
    omega = GAMMA[particle] * B
    psi = mpmath.expm(-mpc(0, 1) * omega * t / 2 * SZ) * (matrix([1, 1]) / mpmath.sqrt(2))
    plus_x = matrix([1, 1]) / mpmath.sqrt(2)
    sx = mpmath.re((psi.H * SX * psi)[0, 0])
    p = abs((plus_x.H * psi)[0, 0]) ** 2
    return [("omega_L", r12(omega)), ("f_L", r12(omega / (2 * mpmath.pi))),
            ("Sx_mean", r12(snapped(sx))), ("P_plus_x", r12(snapped(p)))]


def answer(why, key, inputs, values):
    request = json.dumps({"key": key, "inputs": inputs}, ensure_ascii=False)
    if input_refusal(inputs, key):
        return refusal(why, key, inputs, "INVALID_INPUT", "")
    return "%s\t%s\tSOLVED\t\t%s" % (why, request, json.dumps(values, ensure_ascii=False))


def refusal(why, key, inputs, outcome, message):
    """A refused request; a number input no normal double holds is refused by the engine before anything else."""
    request = json.dumps({"key": key, "inputs": inputs}, ensure_ascii=False)
    refused = input_refusal(inputs, key)
    if refused:
        outcome, message = "INVALID_INPUT", refused
    return "%s\t%s\t%s\t%s\t" % (why, request, outcome, message)


def angle_of(text):
    """The exact angle an angle text names: sign, number, pi, divisor."""
    m = ANGLE.fullmatch(text)
    value = mpf(m.group(2)) if m.group(2) else mpf(1)
    if m.group(3):
        value *= mpmath.pi
    if m.group(4):
        value /= mpf(m.group(4))
    return -value if m.group(1) == "-" else value


ROTATION_CASES = [
    ("the worked example", "H"), ("a quarter turn about z", "S"), ("", "T"), ("", "Sdg"), ("", "Tdg"),
    ("the template: H acts first", "H S"), ("the order matters", "H T"), ("", "T H"),
    ("half turns", "X"), ("", "Y"), ("", "Z"), ("-iZ and iZ", "X Y"), ("", "Y X"),
    ("the sign of a half turn's axis", "Rx(pi)"), ("", "Rx(-pi)"), ("", "Ry(-pi)"), ("", "Rz(-pi)"),
    ("past a half turn the axis reverses", "Rx(3pi/2)"), ("identity", "I"), ("", "H H"), ("", "Rx(2pi)"),
    ("", "Rz(2pi)"), ("phase gate", "P(pi/3)"), ("", "Ry(2*pi/3) Rz(0.25) H"),
]
RANDOM_ROTATION_NAMES = ["H", "X", "Y", "Z", "S", "SDG", "T", "TDG", "I", "RX", "RY", "RZ", "P"]


def rotation_rows():
    rows = []
    cases = list(ROTATION_CASES)
    rng = random.Random(7203)
    while len(cases) < len(ROTATION_CASES) + 40:
        gates = []
        for _ in range(rng.choice([1, 2, 3, 5, 8, 20])):
            name = rng.choice(RANDOM_ROTATION_NAMES)
            if name in ("RX", "RY", "RZ", "P"):
                angle = rng.choice(["%s%d.%02d" % (rng.choice(["", "-"]), rng.randint(0, 6), rng.randint(0, 99)),
                                    "%s%dpi/%d" % (rng.choice(["", "-"]), rng.randint(1, 7), rng.randint(1, 9))])
                gates.append("%s(%s)" % (name.capitalize() if name != "P" else name, angle))
            else:
                gates.append(name)
        text = " ".join(gates)
        U = matrix(I2)
        for g in gates:
            m = re.fullmatch(r"(\w+?)(?:\((.*)\))?", g)
            U = exact_gate(m.group(1).upper(), angle_of(m.group(2)) if m.group(2) else None) * U
        angle, _ = bloch_rotation(U)
        # Clear of the two places where the axis is decided by a rule rather than by U.
        if mpf("1e-6") < angle < mpmath.pi - mpf("1e-6"):
            cases.append(("random", text))
    for why, text in cases:
        gates = []
        for g in text.split():
            m = re.fullmatch(r"(\w+?)(?:\((.*)\))?", g)
            gates.append((m.group(1).upper(), angle_of(m.group(2)) if m.group(2) else None))
        rows.append(answer(why or "rotation", "gate_rotation_axis", {"gates": text}, rotation_values(gates)))
    name = "Bloch-sphere rotation of a single-qubit gate sequence"
    rows.append(refusal("the documented refusal", "gate_rotation_axis", {"gates": "Rx"}, "INVALID_INPUT",
                        name + ": RX needs an angle, e.g. RX(pi/2)."))
    rows.append(refusal("a zero divisor is unreadable", "gate_rotation_axis", {"gates": "H Rx(pi/0)"},
                        "INVALID_INPUT", name + ": cannot read the angle 'pi/0' (write e.g. 0.5, pi/4, -3pi/2)."))
    return rows


DEG = mpmath.pi / 180


def chsh_rows():
    rows = []
    cases = [
        ("the template", (0, 90, 45, 135), "deg"),
        ("the worked example", ("0", "1.5708", "0.785398", "2.35619"), "rad"),
        ("all zero: the limit itself", (0, 0, 0, 0), "deg"),
        ("right angles: every correlation 0", (0, 0, 90, 90), "deg"),
        ("aligned", (0, 90, 0, 90), "deg"),
        ("", (10, 20, 30, 40), "deg"),
        ("", ("0.3", "-1.2", "2.5", "7"), "rad"),
        ("turns", ("0.125", "0.375", "0.0625", "0.1875"), "rev"),
    ]
    rng = random.Random(7205)
    for _ in range(12):
        cases.append(("random", tuple("%.4f" % rng.uniform(-7, 7) for _ in range(4)), "rad"))
    # Settings of many turns: each is the decimal typed times the unit's exact scale, so whole turns come off
    # however many there are. The settings' decimals at enough digits to keep forty after the whole turns.
    cases += [("250 turns", (0, 90000, 45, 135), "deg"), ("1e5 deg", (0, -100000, 45, 99999.5), "deg"),
              ("many turns in radians", ("1000.25", "-1700", "1745.3", "3"), "rad"),
              ("a setting of 1e20 deg: its turns lie in the decimal, not in the scale's double",
               (0, "1e20", 45, 135), "deg"),
              ("just past 1e5 deg", (0, 90, "100000.001", 135), "deg"),
              ("past 1745.33 rad", ("1745.34", "0", "0", "0"), "rad"),
              ("1e9 turns", ("0", "0", "0", "1e9"), "rev")]
    for why, angles, unit in cases:
        decades = max(int(mpmath.log10(abs(mpf(str(v))) + 1)) for v in angles)
        with mp.workdps(60 + decades):
            scale = {"deg": DEG, "rad": mpf(1), "rev": 2 * mpmath.pi}[unit]
            x = [mpf(str(v)) * scale for v in angles]
            inputs = dict(zip(["a", "a2", "b", "b2"], ["%s %s" % (v, unit) for v in angles]))
            rows.append(answer(why or "chsh", "chsh_bell_test", inputs, chsh_values(*x)))
    return rows


def grover_rows():
    rows = []
    cases = [("the worked example", 2, 1, 1), ("", 3, 1, 0), ("the template", 4, 1, 3), ("", 3, 3, 2),
             ("", 5, 7, 4), ("", 6, 1, 6), ("", 10, 3, 17), ("", 20, 1, 804), ("", 30, 5, 1000),
             ("the largest register", 60, 1, 0), ("", 60, 2 ** 58, 3), ("the most iterations", 50, 3, 10 ** 7),
             ("", 44, 1000, 10 ** 7)]
    for why, n, M, k in cases:
        rows.append(answer(why or "grover", "grover_search", {"n_qubits": n, "M": M, "k": k}, grover_values(n, M, k)))
    name = "Success probability of Grover's search"
    marked = name + ": the number of marked items must be at least 1 and less than half the search space."
    iterations = name + ": the number of iterations must be between 0 and 10^7."
    for why, n, M, k, message in [("half the search space", 3, 4, 1, marked), ("one qubit: no M passes", 1, 1, 0, marked),
                                  ("", 60, 2 ** 59, 0, marked), ("", 4, 9, 0, marked),
                                  ("past 10^7 iterations", 3, 1, 10 ** 7 + 1, iterations)]:
        rows.append(refusal(why or "grover refused", "grover_search", {"n_qubits": n, "M": M, "k": k}, "INVALID_INPUT",
                            message))
    return rows


def larmor_rows():
    rows = []
    cases = [("the worked example", "proton", "1 T", "0 s"), ("", "electron", "1 T", "0 s"),
             ("the template", "proton", "1 T", "1 us"), ("the choice figure's other bar", "electron", "1 T", "1 us"),
             ("", "electron", "0.5 T", "1 ns"),
             ("", "proton", "3 T", "2.5 us"), ("", "electron", "25 mT", "3 ns"), ("", "proton", "1e-4 T", "1 ms")]
    units = {"T": mpf(1), "mT": mpf("1e-3"), "s": mpf(1), "us": mpf("1e-6"), "ns": mpf("1e-9"), "ms": mpf("1e-3")}

    def si(text):
        number, unit = text.split()
        return mpf(number) * units[unit]

    for why, particle, B, t in cases:
        rows.append(answer(why or "larmor", "larmor_precession", {"particle": particle, "B": B, "t": t},
                           larmor_values(particle, si(B), si(t))))
    # A quarter and a half period of the proton at 1 T.
    for why, fraction in (("a quarter period", 4), ("a half period", 2)):
        t = 2 * mpmath.pi / GAMMA["proton"] / fraction
        t_text = mpmath.nstr(t, 17)
        rows.append(answer(why, "larmor_precession", {"particle": "proton", "B": "1 T", "t": t_text + " s"},
                           larmor_values("proton", mpf(1), mpf(t_text))))
    name = "Larmor precession of a spin-1/2"
    message = name + ": the field must be positive and the time non-negative."
    for why, B, t in [("the documented refusal", "-1 T", "1 s"), ("no field", "0 T", "1 s"), ("", "1 T", "-1 s")]:
        rows.append(refusal(why or "larmor refused", "larmor_precession", {"particle": "proton", "B": B, "t": t},
                            "INVALID_INPUT", message))
    # gamma B a double up to about 1.8e308 rad/s: 6.7e299 T for the proton, 1e297 T for the electron.
    # Angles gamma B t of many turns, far beyond 2^53 rad and beyond the doubles: the decimals' angle, the
    # closed forms at enough digits to keep forty after the whole turns.
    for why, particle, B, t in [("a few million turns", "electron", "0.37 T", "0.0123 s"),
                                ("an angle of 2.7e23 rad", "proton", "1 T", "1e15 s"),
                                ("digits in every input", "electron", "3.7 T", "123456789.123 s"),
                                ("an angle beyond the doubles", "proton", "1e100 T", "1e200 s"),
                                ("far beyond them", "electron", "6e296 T", "1.5e300 s"),
                                # A unit whose conversion rounds once more: the typed decimal's angle.
                                ("2.3 us, whose seconds' double is not 2.3e-6", "electron", "1.7e9 T", "2.3 us"),
                                ("in milliseconds, many turns", "proton", "1.7e3 T", "2.3 ms")]:
        with mp.workdps(60 + int(mpmath.log10(GAMMA[particle] * si(B) * si(t)))):
            gamma = mpf(mpmath.nstr(GAMMA[particle], 15))  # the decimal again, at these digits
            angle = gamma * si(B) * si(t)
            values = [("omega_L", gamma * si(B)), ("f_L", gamma * si(B) / (2 * mpmath.pi)),
                      ("Sx_mean", mpmath.cos(angle)), ("P_plus_x", mpmath.cos(angle / 2) ** 2)]
            values = [(n, r12(snapped(v))) for n, v in values]
        rows.append(answer(why, "larmor_precession", {"particle": particle, "B": B, "t": t}, values))
    rows.append(answer("the strongest field for a proton", "larmor_precession",
                       {"particle": "proton", "B": "6e299 T", "t": "0 s"},
                       larmor_values("proton", mpf("6e299"), mpf(0))))
    # gamma B beyond the doubles is not needed for the spin: omega_L is left out, and so is f_L where it too
    # is beyond them (an electron at 1e300 T).
    for particle, B in (("proton", "1e300 T"), ("electron", "1.1e297 T"), ("electron", "1e300 T")):
        values = [(n, v) for n, v in larmor_values(particle, mpf(B.split()[0]), mpf(0)) if not v > MAX_DOUBLE]
        rows.append(answer("gamma B beyond the doubles, not asked for: left out", "larmor_precession",
                           {"particle": particle, "B": B, "t": "0 s"}, values))
    return rows


def kron(A, B):
    K = matrix(A.rows * B.rows, A.cols * B.cols)
    for i in range(A.rows):
        for j in range(A.cols):
            for k in range(B.rows):
                for l in range(B.cols):
                    K[B.rows * i + k, B.cols * j + l] = A[i, j] * B[k, l]
    return K


def permutation(images):
    """The 4x4 matrix sending basis state i to images[i]."""
    P = matrix(4, 4)
    for i, j in enumerate(images):
        P[j, i] = 1
    return P


TWO_QUBIT_TEXTS = [
    "H0 CNOT01", "H1 CNOT10", "X0", "X1", "H0 H1 CZ", "X0 SWAP", "Rx0(pi/3) Ry1(-1.25) CNOT01 Rz0(0.5) P1(2pi/3)",
    "H0 T0 H1 S1 CX10 CZ Y0 SDG1 TDG0 SWAP", "Ry0(1) Ry1(2) CNOT10 Rx1(pi/7) CZ I0 Z1", "H0 CNOT01 CNOT10 CNOT01",
]


def two_qubit_rows():
    rows = []
    rng = random.Random(7204)
    texts = list(TWO_QUBIT_TEXTS)
    for _ in range(15):
        ops = []
        for _ in range(rng.randint(1, 10)):
            r = rng.random()
            if r < 0.3:
                ops.append(rng.choice(["CNOT01", "CNOT10", "CZ", "SWAP"]))
            else:
                name = rng.choice(NAMES_ONE)
                angle = "(%.3f)" % rng.uniform(-7, 7) if name in ("RX", "RY", "RZ", "P") else ""
                ops.append("%s%d%s" % (name, rng.randint(0, 1), angle))
        texts.append(" ".join(ops))
    for text in texts:
        psi = matrix([1, 0, 0, 0])
        for token in text.split():
            m = re.fullmatch(r"(CNOT|CX)(01|10)|(CZ)|(SWAP)|([A-Z]+?)([01])(?:\((.*)\))?", token.upper())
            if m.group(1):
                G = permutation([0, 1, 3, 2] if m.group(2) == "01" else [0, 3, 2, 1])
            elif m.group(3):
                G = matrix([[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, -1]])
            elif m.group(4):
                G = permutation([0, 2, 1, 3])
            else:
                u = exact_gate(m.group(5), angle_of(m.group(7).lower()) if m.group(7) else None)
                G = kron(u, I2) if m.group(6) == "0" else kron(I2, u)
            psi = G * psi
        parts = []
        for z in psi:
            parts += [float(mpmath.re(z)), float(mpmath.im(z))]
        rows.append("%s\t%s" % (text, " ".join(repr(x) for x in parts)))
    return rows


READOUT_STATES = [(H_, 0.0, H_, 0.0), (1.0, 0.0, 0.0, 0.0), (0.0, 0.0, 1.0, 0.0), (-H_, 0.0, H_, 0.0),
                  (H_, 0.0, 0.0, -H_), (-0.0, -1.0, 0.0, 0.0), (1e-10, 0.0, 0.0, 1.0), (1e-10, 0.0, 1e-10, 0.0),
                  (0.0, 5e-10, 0.6, 0.8)]


def readout_rows():
    rows = []
    rng = random.Random(7202)
    states = list(READOUT_STATES)
    for _ in range(20):
        theta, phi, gamma = rng.uniform(0, math.pi), rng.uniform(-math.pi, math.pi), rng.uniform(-math.pi, math.pi)
        a = complex(math.cos(theta / 2)) * complex(math.cos(gamma), math.sin(gamma))
        b = complex(math.sin(theta / 2)) * complex(math.cos(gamma + phi), math.sin(gamma + phi))
        states.append((a.real, a.imag, b.real, b.imag))
    for ar, ai, br, bi in states:
        alpha, beta = mpc(ar, ai), mpc(br, bi)
        ref = next((z for z in (alpha, beta) if abs(z) > mpf("1e-9")), mpf(1))
        turn = abs(ref) / ref
        alpha_f, beta_f = alpha * turn, beta * turn
        psi = matrix([alpha, beta])
        bloch = [mpmath.re((psi.H * P * psi)[0, 0]) for P in PAULI]
        outputs = [("alpha_re", mpmath.re(alpha_f)), ("alpha_im", mpmath.im(alpha_f)), ("beta_re", mpmath.re(beta_f)),
                   ("beta_im", mpmath.im(beta_f)), ("p0", abs(alpha) ** 2), ("p1", abs(beta) ** 2),
                   ("bx", bloch[0]), ("by", bloch[1]), ("bz", bloch[2])]
        values = [[name, r12(snapped(v))] for name, v in outputs]
        rows.append("%s\t%s" % (" ".join(repr(x) for x in (ar, ai, br, bi)), json.dumps(values)))
    return rows


def main():
    write_lines(os.path.join(MODEL_DATA, "gate_texts.tsv"), gate_text_rows())
    write_lines(os.path.join(MODEL_DATA, "two_qubit_states.tsv"), two_qubit_rows())
    write_lines(os.path.join(MODEL_DATA, "readout.tsv"), readout_rows())
    write_lines(os.path.join(MODEL_DATA, "qubit_answers.tsv"), rotation_rows() + chsh_rows() + grover_rows() + larmor_rows())


if __name__ == "__main__":
    main()
