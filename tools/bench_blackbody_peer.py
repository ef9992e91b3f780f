#!/usr/bin/env python3
"""The blackbody capabilities written in plain CPython, for comparing with the BM_Compute lines of
wien_peak, planck_spectral_radiance, stefan_boltzmann, photon_gas, band_fraction_visible and
band_fraction_2001_terms, and with BM_BernoulliBuildOnFreshThread.

Each procedure is transcribed step by step (floats, fractions.Fraction and math.comb for the Bernoulli
table, the table built once per thread). An answer is timed once as one run and once as two runs, as
the program's check runs every procedure twice; the program's figure also parses the request and
writes the reply. The Bernoulli build is timed on a fresh thread each time, as the program's cell is
built on a thread's first Bernoulli-branch evaluation.

Run: python3 tools/bench_blackbody_peer.py
"""
import math
import sys
import threading
import timeit
from fractions import Fraction

from oracle_common import round12

H = 6.62607015e-34
C = 299792458.0
K_B = 1.380649e-23
HBAR = 6.62607015e-34 / (2.0 * math.pi)
E = 1.602176634e-19
WIEN_X = 4.965114231744276
WIEN_X_PRIME = 2.8214393721220787
SIGMA = 5.6703744191844314e-08
ZETA_3 = 1.2020569031595942
PI4_OVER_15 = 6.493939402266828
PI = 3.141592653589793


def finish(d):
    return {k: round12(v) for k, v in d.items()}


def wien_peak(T):
    if T <= 0:
        raise ValueError("the temperature must be positive")
    hc = H * C
    b = hc / (WIEN_X * K_B)
    return finish({"lambda_max": b / T, "lambda_max_nm": b / T * 1e9, "nu_max": WIEN_X_PRIME * K_B * T / H, "b": b})


def planck_spectral_radiance(lam, T):
    if lam <= 0 or T <= 0:
        raise ValueError("the wavelength and the temperature must be positive")
    x = H * C / (lam * K_B * T)
    occupation = math.exp(-x) if 700 < x else 1 / math.expm1(x)
    B = 2 * H * C * C / lam ** 5 * occupation
    return finish({"B_lambda": B, "B_lambda_per_nm": B * 1e-09, "occupation": occupation, "x": x})


def stefan_boltzmann(T, emissivity, A):
    if T <= 0 or A <= 0 or not (0 < emissivity <= 1):
        raise ValueError("T and A must be positive and the emissivity between 0 and 1")
    M = emissivity * SIGMA * T ** 4
    return finish({"sigma": SIGMA, "M": M, "P": M * A})


def photon_gas(T):
    if T <= 0:
        raise ValueError("the temperature must be positive")
    u = PI ** 2 / 15 * (K_B * T) ** 4 / (HBAR * C) ** 3
    n = 2 * ZETA_3 / PI ** 2 * (K_B * T / (HBAR * C)) ** 3
    return finish({"u": u, "n": n, "mean_E_eV": u / n / E, "mean_E_over_kT": u / (n * K_B * T), "pressure": u / 3})


_cells = threading.local()


def build_bernoulli():
    B = [Fraction(1)]
    for m in range(1, 60 + 1):
        S = sum([math.comb(m + 1, k) * B[k] for k in range(m)])
        B.append(-S / (m + 1))
    return B


def bernoulli_numbers():
    table = getattr(_cells, "bernoulli", None)
    if table is None:
        table = _cells.bernoulli = build_bernoulli()
    return table


def planck_tail_integral(x):
    if 1 <= x:
        total = 0.0
        k = 1
        while True:
            term = math.exp(-k * x) * (x ** 3 / k + 3 * x * x / k ** 2 + 6 * x / k ** 3 + 6 / k ** 4)
            total += term
            if term < 1e-18 * total or 2000 < k:
                return total
            k += 1
    total = 0.0
    for n, B in enumerate(bernoulli_numbers()):
        if B:
            total += (float(B) * x ** (n + 3)) / (math.factorial(n) * (n + 3))
    return PI4_OVER_15 - total


def blackbody_band_fraction(lam1, lam2, T):
    if not (0 < lam1 < lam2) or T <= 0:
        raise ValueError("need 0 < lambda1 < lambda2 and T > 0")
    x1 = H * C / (lam1 * K_B * T)
    x2 = H * C / (lam2 * K_B * T)
    I1 = planck_tail_integral(x1)
    I2 = planck_tail_integral(x2)
    F_band = (I2 - I1) / PI4_OVER_15
    return finish({"F_band": F_band, "F_below_lam1": I1 / PI4_OVER_15, "F_below_lam2": I2 / PI4_OVER_15,
                   "M_band": F_band * SIGMA * T ** 4})


CASES = [
    ("wien_peak", wien_peak, (5778.0,)),
    ("planck_spectral_radiance", planck_spectral_radiance, (500 * 1e-9, 5778.0)),
    ("stefan_boltzmann", stefan_boltzmann, (1000.0, 1.0, 1.0)),
    ("photon_gas", photon_gas, (2.725,)),
    ("band_fraction_visible", blackbody_band_fraction, (400 * 1e-9, 700 * 1e-9, 5778.0)),
    ("band_fraction_2001_terms", blackbody_band_fraction, (1e-12, 1.0, 5778.0)),
]


def best_of(fn, number):
    return min(timeit.repeat(fn, number=number, repeat=5)) / number


def build_on_fresh_thread():
    t = threading.Thread(target=bernoulli_numbers)
    t.start()
    t.join()


def main():
    print("CPython", sys.version.split()[0])
    assert blackbody_band_fraction(1e-12, 1.0, 5778.0)["F_band"] == 1.0
    print("%-28s %12s %12s" % ("", "one run", "two runs"))
    for name, fn, args in CASES:
        fn(*args)
        number = 20 if name == "band_fraction_2001_terms" else 20000
        one = best_of(lambda: fn(*args), number)
        two = best_of(lambda: (fn(*args), fn(*args)), number)
        print("%-28s %9.1f us %9.1f us" % (name, one * 1e6, two * 1e6))
    print("%-28s %9.1f us" % ("Bernoulli build, new thread", best_of(build_on_fresh_thread, 20) * 1e6))
    print("%-28s %9.1f us" % ("a new thread alone", best_of(lambda: (lambda t: (t.start(), t.join()))(
        threading.Thread(target=lambda: None)), 200) * 1e6))


if __name__ == "__main__":
    main()
