#!/usr/bin/env python3
"""The workloads of bench/bench_regex.cpp run by CPython's re, for comparing the figures.

Run: python3 tools/bench_regex_peer.py
"""
import re
import timeit

LINES = [
    "Hydrogen n=3 -> n=2: lambda = 656.28 nm, E = 1.889 eV (Balmer alpha)\n",
    "Compton shift at theta=90 deg: dlambda = 2.4263e-12 m for m_e = 9.109e-31 kg\n",
    "Barrier V0=5.0 eV, a=0.5 nm, E=3.2 eV: T = 0.0731; R = 0.9269\n",
    "Spin-\u00bd state |\u03c8\u27e9 = cos(\u03b8/2)|0\u27e9 + e^{i\u03c6} sin(\u03b8/2)|1\u27e9, \u03b8=1.2 rad\n",
    "Fermi energy of copper: E_F = 7.00 eV, T_F = 81200 K, v_F = 1.57e6 m/s\n",
]


def megabyte_text():
    parts, size, i = [], 0, 0
    while size < (1 << 20):
        line = LINES[i % len(LINES)]
        parts.append(line)
        size += len(line.encode("utf-8"))
        i += 1
    return "".join(parts)


def main():
    text = megabyte_text()
    short = "3.25e-9 eV"
    cases = [
        ("SubNumbers", lambda: re.compile(r"\d+\.\d+").sub("<x>", text)),
        ("SubGroupsTemplate", lambda: re.compile(r"(\w+)=(\S+)").sub(r"\2=\1", text)),
        ("SubFunction", lambda: re.compile(r"\b[A-Z]\w+").sub(lambda m: m.group(), text)),
        ("FindallWords", lambda: re.compile(r"\w+").findall(text)),
        ("FindallNumbersWithUnits",
         lambda: re.compile(r"(\d+(?:\.\d+)?(?:e-?\d+)?)\s*(eV|nm|K|m/s|kg|m)\b").findall(text)),
        ("SplitLines", lambda: re.compile(r"\n").split(text)),
    ]
    for name, fn in cases:
        n = 5
        t = min(timeit.repeat(fn, number=n, repeat=3)) / n
        print("%-26s %8.2f ms" % (name, t * 1e3))
    pat = re.compile(r"\s*([-+]?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?)\s*(\w+)?\s*")
    n = 200000
    t = min(timeit.repeat(lambda: re.compile(pat.pattern).fullmatch(short).group(1), number=n, repeat=3)) / n
    print("%-26s %8.0f ns" % ("ShortFullmatch", t * 1e9))
    t = min(timeit.repeat(lambda: re.compile(r"([A-Z][a-z]?)(\d*)"), number=n, repeat=3)) / n
    print("%-26s %8.0f ns" % ("CacheHit", t * 1e9))


if __name__ == "__main__":
    main()
