#!/usr/bin/env python3
"""gate_rotation_axis transcribed to CPython, timed on the 500-gate text of bench/bench_compute.cpp
(BM_Compute/gate_rotation_axis_500): the reader, the product of the matrices, the rotation, the
rounding of the outputs, and the check's second run with its comparison, as one compute request does.

Run: python3 tools/bench_gates_peer.py
"""
import cmath
import math
import timeit

from gen_gates_table import parse_single_qubit_gates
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


def deviation(a, b):
    d = abs(a - b)
    return 0.0 if d == 0 else d / max(abs(a), abs(b))


def compute_request(gates):
    first = compute_gate_rotation_axis(gates)
    again = compute_gate_rotation_axis({"gates": gates}["gates"])
    worst = 0.0
    for k, v in again.items():
        worst = max(worst, deviation(first[k], v))
    return first, worst


def main():
    gates = "H T Rz(pi/2) X S Ry(0.3) Sdg Rx(-pi/4) Tdg P(2pi/3) " * 50
    assert len(parse_single_qubit_gates(gates)) == 500
    print(compute_request(gates)[0])
    for name, fn in (("one run", lambda: compute_gate_rotation_axis(gates)),
                     ("run and check", lambda: compute_request(gates))):
        n = 200
        t = min(timeit.repeat(fn, number=n, repeat=5)) / n
        print("%-16s %8.1f us" % (name, t * 1e6))


if __name__ == "__main__":
    main()
