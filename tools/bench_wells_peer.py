#!/usr/bin/env python3
"""The finite square well written in plain CPython, for comparing with BM_Compute/finite_well_z0_200.

Each timed answer runs the procedure twice, as the program's check does. The well is the benchmark's:
V0 = 3.9048e-15 J, a = 0.5 nm, the electron mass, z0 near 199.95 (128 bound states).

Run: python3 tools/bench_wells_peer.py
"""
import math
import sys
import timeit

HBAR = 6.62607015e-34 / (2.0 * math.pi)
E = 1.602176634e-19
PI = 3.141592653589793


def bisect_root(f, lo, hi):
    flo = f(lo)
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if mid <= lo or hi <= mid:
            break
        fmid = f(mid)
        if (fmid < 0) == (flo < 0):
            lo, flo = mid, fmid
        else:
            hi = mid
    return 0.5 * (lo + hi)


def finite_square_well(V0, a, m):
    if V0 <= 0 or a <= 0 or m <= 0:
        raise ValueError("the depth, width and mass must be positive")
    z0 = a / 2 * math.sqrt(2 * m * V0) / HBAR
    if 200 < z0:
        raise ValueError("the well holds more than 127 bound states; give a shallower or narrower well")
    n = 1
    while n * PI / 2 < z0:
        n += 1
    if abs(z0 - (n - 1) * PI / 2) <= 1e-9 * z0 and 1 < n:
        raise ValueError("a bound state sits exactly at the top of the well")

    def even(z):
        return z * math.sin(z) - math.sqrt(max(z0 * z0 - z * z, 0.0)) * math.cos(z)

    def odd(z):
        return z * math.cos(z) + math.sqrt(max(z0 * z0 - z * z, 0.0)) * math.sin(z)

    zs = []
    for i in range(n):
        lo = i * PI / 2
        hi = min((i + 1) * PI / 2, z0)
        zs.append(bisect_root(even if i % 2 == 0 else odd, lo, hi))
    energies = [2 * HBAR * HBAR * z * z / (m * a * a) for z in zs]
    out = {"n_bound": float(len(energies)), "E1_eV": energies[0] / E, "energies_eV": [x / E for x in energies],
           "z0": z0}
    return {k: [float(format(x, ".12g")) for x in v] if isinstance(v, list) else float(format(v, ".12g"))
            for k, v in out.items()}


def answer():
    first = finite_square_well(3.9048e-15, 5e-10, 9.1093837139e-31)
    second = finite_square_well(3.9048e-15, 5e-10, 9.1093837139e-31)
    return first == second


def main():
    result = finite_square_well(3.9048e-15, 5e-10, 9.1093837139e-31)
    print("CPython", sys.version.split()[0], "z0", result["z0"], "states", result["n_bound"])
    number = 20
    best = min(timeit.repeat(answer, number=number, repeat=5)) / number
    print("finite_well_z0_200 (both runs)  %10.1f us" % (best * 1e6))


if __name__ == "__main__":
    main()
