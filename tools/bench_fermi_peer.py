#!/usr/bin/env python3
"""The Fermi gas chemical potential written in plain CPython, for comparing with
BM_Compute/fermi_gas_dilute and BM_Compute/fermi_gas_degenerate.

Each timed answer runs the procedure twice, as the program's check does. The gases are the
benchmark's, both of electrons: n = 1 m^-3 at 300 K (eta near -58.5) and n = 1e28 m^-3 at 1000 K
(eta near 19.6).

Run: python3 tools/bench_fermi_peer.py
"""
import math
import sys
import timeit

H = 6.62607015e-34
HBAR = H / (2.0 * math.pi)
K_B = 1.380649e-23
E = 1.602176634e-19
M_E = 9.1093837139e-31
PI = 3.141592653589793

NODES = [0]


def fermi_dirac_half_integral(eta):
    h = 0.2 / math.sqrt(max(eta, 1.0))
    t_max = math.sqrt(max(eta, 0.0) + 46.0)
    S = 0.0
    D = 0.0
    k = 1
    while k * h <= t_max:
        t = k * h
        u = t * t - eta
        if 0 < u:
            e = math.exp(-u)
            f = e / (1 + e)
            fp = e / (1 + e) ** 2
        else:
            e = math.exp(u)
            f = 1 / (1 + e)
            fp = e / (1 + e) ** 2
        S += 2 * t * t * f
        D += 2 * t * t * fp
        k += 1
    NODES[0] += k - 1
    return S * h, D * h


def fermi_gas_chemical_potential(n, T, m):
    if n <= 0 or T <= 0 or m <= 0:
        raise ValueError("density, temperature and mass must be positive")
    lam = H / math.sqrt(2 * PI * m * K_B * T)
    y = n * lam ** 3 / 2
    E_F = HBAR ** 2 * (3 * PI ** 2 * n) ** (2 / 3) / (2 * m)
    if K_B * T < 0.02 * E_F:
        raise ValueError("T is below 0.02 T_F: the gas is fully degenerate (mu = E_F to within the Sommerfeld "
                         "correction); give a higher temperature")
    target = y * math.sqrt(PI) / 2
    lo, hi = -60.0, 60.0
    if y < 1:
        eta = math.log(y)
    else:
        eta = (3 * math.sqrt(PI) * y / 4) ** (2 / 3)
    eta = min(max(eta, lo + 1), hi - 1)
    for _ in range(200):
        I, D = fermi_dirac_half_integral(eta)
        g = I - target
        if 0 < g:
            hi = min(hi, eta)
        else:
            lo = max(lo, eta)
        if 0 < D:
            c = eta - g / D
        else:
            c = (lo + hi) / 2
        if not (lo < c < hi):
            c = (lo + hi) / 2
        if abs(c - eta) <= 1e-15 * max(1.0, abs(c)) or hi - lo <= 1e-15 * max(1.0, abs(c)):
            eta = c
            break
        eta = c
    if not (-59.0 < eta < 59.0):
        raise ValueError("mu/kT lies outside -59 ... 59: the gas is either classical (use the Boltzmann limit) or "
                         "fully degenerate")
    mu = eta * K_B * T
    out = {"mu_eV": mu / E, "eta": eta, "E_F_eV": E_F / E, "mu_over_EF": mu / E_F, "T_over_TF": K_B * T / E_F}
    return {k: float(format(v, ".12g")) + 0.0 for k, v in out.items()}


def main():
    print("CPython", sys.version.split()[0])
    for name, n, T in (("fermi_gas_dilute", 1.0, 300.0), ("fermi_gas_degenerate", 1e28, 1000.0)):
        NODES[0] = 0
        result = fermi_gas_chemical_potential(n, T, M_E)
        nodes = NODES[0]

        def answer():
            return fermi_gas_chemical_potential(n, T, M_E) == fermi_gas_chemical_potential(n, T, M_E)

        number = 20
        best = min(timeit.repeat(answer, number=number, repeat=5)) / number
        print("%-22s eta %-20r nodes a run %5d   both runs %9.1f us" % (name, result["eta"], nodes, best * 1e6))


if __name__ == "__main__":
    main()
