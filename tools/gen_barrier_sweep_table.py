#!/usr/bin/env python3
"""The transmission probability of the rectangular barrier along each input of its worked example, for
the figure tests that read the curves of the barrier's sweep figures back.

Writes quantum-physics/tests/data/barrier_sweep.tsv: "<input>\t<value>\t<T>" a line, the value in the
unit the worked example writes for that input (E and V0 in eV, a in nm, m in kg), every other input as in
the worked example (E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.1093837139e-31 kg). For each input, 2001
values spaced evenly in the logarithm from a twentieth to twenty times the worked value: every range a
sweep of one input can take lies within. T comes from the plane waves matched at the barrier's edges at
30 digits (the oracle of the wells table).
"""
from gen_wells_table import barrier
from oracle_common import MODEL_DATA, si, write_lines

EXAMPLE = {"E": (1.0, "eV"), "V0": (2.0, "eV"), "a": (0.5, "nm"), "m": (9.1093837139e-31, "kg")}
POINTS = 2001


def transmission(values):
    bound = {name: si("%r %s" % (v, EXAMPLE[name][1])) for name, v in values.items()}
    return dict(barrier(bound["E"], bound["V0"], bound["a"], bound["m"]))["T"]


def main():
    rows = []
    for name, (worked, _) in EXAMPLE.items():
        for i in range(POINTS):
            x = worked / 20 * 400 ** (i / (POINTS - 1))
            values = {n: v for n, (v, _) in EXAMPLE.items()}
            values[name] = x
            rows.append("%s\t%r\t%s" % (name, x, repr(float(transmission(values)))))
    write_lines(MODEL_DATA + "/barrier_sweep.tsv", rows)


if __name__ == "__main__":
    main()
