#!/usr/bin/env python3
"""gate_rotation_axis and two_qubit_circuit transcribed to CPython, timed on the 500-gate texts of
bench/bench_compute.cpp (BM_Compute/gate_rotation_axis_500 and BM_Compute/two_qubit_circuit_500): the
reader, the gates applied one by one, the outputs and their rounding, and the check's second run with
its comparison, as one compute request does.

Run: python3 tools/bench_gates_peer.py
"""
import cmath
import math
import timeit

from gen_gates_table import parse_single_qubit_gates, parse_two_qubit_gates
from oracle_common import round12


def snap(x, scale=1.0):
    return 0.0 if abs(x) <= 1e-12 * scale else x


def compute_gate_rotation_axis(gates):
    U = ((1, 0), (0, 1))
    for _, _, m in parse_single_qubit_gates(gates):
        U = ((m[0][0] * U[0][0] + m[0][1] * U[1][0], m[0][0] * U[0][1] + m[0][1] * U[1][1]),
             (m[1][0] * U[0][0] + m[1][1] * U[1][0], m[1][0] * U[0][1] + m[1][1] * U[1][1]))
    det = U[0][0] * U[1][1] - U[0][1] * U[1][0]
    s = cmath.sqrt(det)
    V = [[U[i][j] / s for j in range(2)] for i in range(2)]
    a0 = ((V[0][0] + V[1][1]) / 2).real
    a1 = ((1j * (V[0][1] + V[1][0])) / 2).real
    a2 = ((V[1][0] - V[0][1]) / 2).real
    a3 = ((V[1][1] - V[0][0]) / 2j).real
    if a0 < 0:
        a0, a1, a2, a3 = -a0, -a1, -a2, -a3
    norm = math.sqrt(a1 * a1 + a2 * a2 + a3 * a3)
    if norm < 1e-12:
        out = {"angle": 0.0, "angle_deg": 0.0, "nx": 0.0, "ny": 0.0, "nz": 1.0}
    else:
        angle = 2 * math.atan2(norm, a0)
        n = [a1 / norm, a2 / norm, a3 / norm]
        if math.pi - angle < 1e-9:
            first = next(c for c in n if abs(c) > 1e-9)
            if first < 0:
                n = [-c for c in n]
        n = [snap(c) for c in n]
        out = {"angle": angle, "angle_deg": math.degrees(angle), "nx": n[0], "ny": n[1], "nz": n[2]}
    return {k: round12(v) for k, v in out.items()}


def apply_two_qubit_gate(op, state):
    s = list(state)
    if op[0] == "CNOT":
        _, c, t = op
        out = list(s)
        for i in range(4):
            b = [(i >> 1) & 1, i & 1]
            if b[c] == 1:
                b[t] ^= 1
                out[2 * b[0] + b[1]] = s[i]
            else:
                out[i] = s[i]
        return out
    if op[0] == "CZ":
        return [s[0], s[1], s[2], -s[3]]
    if op[0] == "SWAP":
        return [s[0], s[2], s[1], s[3]]
    _, q, _, m = op
    out = [0j] * 4
    for i in range(4):
        bits = [(i >> 1) & 1, i & 1]
        lo, hi = list(bits), list(bits)
        lo[q], hi[q] = 0, 1
        row = m[bits[q]]
        out[i] = out[i] + row[0] * s[2 * lo[0] + lo[1]]
        out[i] = out[i] + row[1] * s[2 * hi[0] + hi[1]]
    return out


def compute_two_qubit_circuit(start, gates, reverse=False):
    ops = parse_two_qubit_gates(gates)
    state = [0j] * 4
    state[int(start, 2)] = 1.0
    for op in ops:
        state = apply_two_qubit_gate(op, state)
    probs = [abs(a) ** 2 for a in state]
    concurrence = 2 * abs(state[0] * state[3] - state[1] * state[2])
    out = {"p00": probs[0], "p01": probs[1], "p10": probs[2], "p11": probs[3], "concurrence": concurrence,
           "p_q0_is_1": probs[2] + probs[3], "p_q1_is_1": probs[1] + probs[3]}
    return {k: round12(snap(v)) for k, v in out.items()}


def deviation(a, b):
    d = abs(a - b)
    return 0.0 if d == 0 else d / max(abs(a), abs(b))


def checked(compute, inputs):
    """The first run, then the check's second run from the inputs and the largest deviation."""
    first = compute(**inputs)
    again = compute(**dict(inputs))
    worst = 0.0
    for k, v in again.items():
        worst = max(worst, deviation(first[k], v))
    return first, worst


ROTATION_500 = "H T Rz(pi/2) X S Ry(0.3) Sdg Rx(-pi/4) Tdg P(2pi/3) " * 50
TWO_QUBIT_500 = "H0 CNOT01 Rz1(pi/2) X0 CZ Ry0(0.3) S1 SWAP Tdg0 P1(2pi/3) " * 50


def time_it(name, fn):
    n = 200
    t = min(timeit.repeat(fn, number=n, repeat=5)) / n
    print("%-36s %8.1f us" % (name, t * 1e6))


def main():
    assert len(parse_single_qubit_gates(ROTATION_500)) == 500
    assert len(parse_two_qubit_gates(TWO_QUBIT_500)) == 500
    rotation = {"gates": ROTATION_500}
    circuit = {"start": "00", "gates": TWO_QUBIT_500}
    print(checked(compute_gate_rotation_axis, rotation)[0])
    print(checked(compute_two_qubit_circuit, circuit)[0])
    time_it("gate_rotation_axis one run", lambda: compute_gate_rotation_axis(**rotation))
    time_it("gate_rotation_axis run and check", lambda: checked(compute_gate_rotation_axis, rotation))
    time_it("two_qubit_circuit one run", lambda: compute_two_qubit_circuit(**circuit))
    time_it("two_qubit_circuit run and check", lambda: checked(compute_two_qubit_circuit, circuit))


if __name__ == "__main__":
    main()
