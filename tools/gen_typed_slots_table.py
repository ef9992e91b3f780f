#!/usr/bin/env python3
"""Expected answers of every capability that reads inputs as typed, with each of those inputs typed to 17
to 20 significant digits whose exact value is not its double's: the answers lie in those digits, so an
input read from another input's place, or as its double, gives another answer.

The capabilities and their inputs read as typed are those capabilities.def marks typed(...). Each request
gives every such input in a unit of scale 1 (rad, rad/s, s, T, J, m, kg, or none), so that the double the
program binds is the text's own correctly rounded double. Every value is worked out with mpmath from the
typed texts themselves, exactly (the closed forms of tools/gen_typed_phases_table.py: the singlet's
correlations, Larmor's cosines, Rabi's excitation, the barrier above its top, the coherent state's P_n),
at enough digits to keep forty after the whole turns or the cancelling terms.

Beside each answer the row holds, for each input read as typed, the answer with that input read as the
shortest decimal of its double instead, as the program reads a value whose typed text it does not hold:
each differs from the answer by more than 1e-9 of some output, so a test to 1e-11 tells them apart. The
values are drawn from a fixed seed until that holds.

Writes quantum-physics/tests/data/typed_slots.tsv, one row a line, fields split by tabs:
"slots <why> <request JSON> SOLVED <empty message> <values JSON> <misread JSON>", the last an object from
each input read as typed to the values of the answer with that input read as its double.

Run: python3 tools/gen_typed_slots_table.py
"""
import json
import os
import random
import re
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

from gen_typed_phases_table import GAMMA, barrier, chsh, coherent, digits_for, larmor, rabi
from oracle_common import MODEL_DATA, ROOT, write_lines

mp.dps = 50

ROWS_PER_CAPABILITY = 6

# The least relative difference between the answer and the answer with one input read as its double.
DISTINCT = 1e-9

CAPABILITIES_DEF = os.path.join(ROOT, "quantum-physics", "src", "procedures", "capabilities.def")


def typed_inputs():
    """Each capability's inputs that capabilities.def marks typed(...), in order."""
    out = {}
    for line in open(CAPABILITIES_DEF, encoding="utf-8"):
        m = re.match(r"CAPABILITY\((\w+),(.*)\)\s*$", line)
        if not m:
            continue
        symbols = re.findall(r'typed\("(\w+)"\)', m.group(2))
        if symbols:
            out[m.group(1)] = symbols
    return out


def written(value, digits, unit):
    """value written with `digits` significant digits, in a unit of scale 1."""
    text = mpmath.nstr(value, digits, strip_zeros=False)
    return text + (" " + unit if unit else "")


def number_of(text):
    return text.split()[0] if isinstance(text, str) else text


def exact(text):
    """A typed value exactly: its decimal (every unit here has scale 1)."""
    return Fraction(number_of(text))


def as_double(text):
    """The shortest decimal of the double the program binds for a text."""
    return Fraction(repr(float(number_of(text))))


def not_its_double(text):
    return exact(text) != Fraction(float(number_of(text)))


def to_mp(q):
    return mpf(q.numerator) / q.denominator


def outputs_differ(a, b):
    """Whether two answers' outputs differ by more than DISTINCT of some output."""
    for (name, x), (_, y) in zip(a, b):
        if isinstance(x, str) or isinstance(y, str):
            if x != y:
                return True
            continue
        if abs(x - y) > DISTINCT * max(abs(x), abs(y)):
            return True
    return False


# ---- Each capability: its typed inputs drawn, and its answer from exact values ---------------------------

def draw_rabi(rng):
    Omega = written(mpf(rng.uniform(1e9, 3e9)), rng.randint(17, 20), "rad/s")
    Delta = written(mpf(rng.choice([-1, 1]) * rng.uniform(2e8, 8e8)), rng.randint(17, 20), "rad/s")
    t = written(mpf(rng.uniform(5, 20)), rng.randint(17, 20), "s")
    return {"Omega": Omega, "Delta": Delta, "t": t}, "W t/2 about 1e10 rad"


def answer_rabi(inputs, values):
    with mp.workdps(digits_for(*[str(float(v)) for v in values.values()]) + 20):
        return rabi(to_mp(values["Omega"]), to_mp(values["Delta"]), to_mp(values["t"]))


def draw_larmor(rng):
    particle = rng.choice(["electron", "proton"])
    B = rng.uniform(0.5, 3)
    t = 1e10 / (float(GAMMA[particle]) * B) * rng.uniform(0.5, 2)
    inputs = {"particle": particle, "B": written(mpf(B), rng.randint(17, 20), "T"),
              "t": written(mpf(t), rng.randint(17, 20), "s")}
    return inputs, "the %s, gamma B t about 1e10 rad" % particle


def answer_larmor(inputs, values):
    with mp.workdps(80):
        return larmor(inputs["particle"], to_mp(values["B"]), to_mp(values["t"]))


def draw_chsh(rng):
    # Four settings of 1e9 to 1e10 rad, each well apart from the others.
    settings = sorted(rng.uniform(1e9, 1e10) for _ in range(4))
    while min(b - a for a, b in zip(settings, settings[1:])) < 1e8:
        settings = sorted(rng.uniform(1e9, 1e10) for _ in range(4))
    rng.shuffle(settings)
    names = ["a", "a2", "b", "b2"]
    return ({n: written(mpf(x), rng.randint(17, 20), "rad") for n, x in zip(names, settings)},
            "settings of 1e9 to 1e10 rad")


def answer_chsh(inputs, values):
    with mp.workdps(80):
        return chsh(*(to_mp(values[n]) for n in ["a", "a2", "b", "b2"]))


def draw_coherent(rng):
    # |alpha|^2 about 1e14 and n twenty standard deviations above it: ln P_n moves by 40 per unit of alpha.
    alpha = mpf(rng.uniform(0.7e7, 1e7))
    n = int(alpha ** 2 + 20 * alpha)
    return {"alpha": written(alpha, rng.randint(17, 20), ""), "n": n}, "|alpha|^2 about 1e14, n 20 sigma above"


def answer_coherent(inputs, values):
    with mp.workdps(80):
        return coherent(to_mp(values["alpha"]), mpf(inputs["n"]))


ELECTRONVOLT = 1.602176634e-19


def draw_barrier(rng):
    E = mpf(rng.uniform(2, 3) * ELECTRONVOLT)
    V0 = mpf(rng.uniform(0.5, 1.5) * ELECTRONVOLT)
    a = mpf(rng.uniform(0.5, 2))
    m = mpf(rng.uniform(0.9, 1.1) * 9.1093837139e-31)
    return ({"E": written(E, rng.randint(17, 20), "J"), "V0": written(V0, rng.randint(17, 20), "J"),
             "a": written(a, rng.randint(17, 20), "m"), "m": written(m, rng.randint(17, 20), "kg")},
            "above the top, k a about 5e9 rad")


def answer_barrier(inputs, values):
    with mp.workdps(90):
        return barrier(*(to_mp(values[n]) for n in ["E", "V0", "a", "m"]))


CAPABILITIES = {
    "rabi_oscillation": (draw_rabi, answer_rabi),
    "larmor_precession": (draw_larmor, answer_larmor),
    "chsh_bell_test": (draw_chsh, answer_chsh),
    "coherent_state_photon_statistics": (draw_coherent, answer_coherent),
    "barrier_transmission": (draw_barrier, answer_barrier),
}


def rows_of(key, symbols, rng):
    draw, answer = CAPABILITIES[key]
    rows = []
    while len(rows) < ROWS_PER_CAPABILITY:
        inputs, why = draw(rng)
        if not all(not_its_double(inputs[s]) for s in symbols):
            continue
        values = {s: exact(inputs[s]) for s in symbols}
        expected = answer(inputs, values)
        misread = {}
        for s in symbols:
            as_its_double = dict(values)
            as_its_double[s] = as_double(inputs[s])
            misread[s] = answer(inputs, as_its_double)
        if not all(outputs_differ(expected, misread[s]) for s in symbols):
            continue
        digits = ", ".join("%s %d" % (s, len(re.sub(r"[^0-9]", "", number_of(inputs[s]).split("e")[0]).lstrip("0")))
                           for s in symbols)
        request = json.dumps({"key": key, "inputs": inputs}, ensure_ascii=False)
        rows.append("\t".join(["slots", "%s; digits typed: %s" % (why, digits), request, "SOLVED", "",
                               json.dumps(expected), json.dumps(misread)]))
    return rows


def main():
    typed = typed_inputs()
    missing = set(typed) - set(CAPABILITIES)
    if missing:
        raise SystemExit("no draw for the typed inputs of " + ", ".join(sorted(missing)))
    rng = random.Random(94)
    lines = []
    for key in sorted(typed):
        lines += rows_of(key, typed[key], rng)
    write_lines(os.path.join(MODEL_DATA, "typed_slots.tsv"), lines)
    print(len(lines), "rows")


if __name__ == "__main__":
    main()
