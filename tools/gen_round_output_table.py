#!/usr/bin/env python3
"""Expected results of rounding procedure outputs to 12 significant digits, as CPython computes them.

Writes quantum-physics/tests/data/round_output.tsv: one line per case, "<why>\t<x>\t<expected>", both
numbers as Python's float repr (the shortest text that reads back as the same double). The expected
value is float(format(x, '.12g')) + 0.0.

The cases: doubles with random bits (any exponent, subnormals included), random decimals near
halfway points of the twelfth digit, and whole numbers around 10**12 where rounding starts to show;
then ties, powers of ten and runs of nines, with their neighbours, where the rounding is worked in
doubles.
"""
import math
import os
import random
import struct

from oracle_common import MODEL_DATA, round12, write_lines


def random_bits(rng):
    while True:
        x = struct.unpack("<d", rng.getrandbits(64).to_bytes(8, "little"))[0]
        if math.isfinite(x) and x != 0.0:
            return x


def nudge(x, steps):
    """x moved by `steps` ulps."""
    for _ in range(abs(steps)):
        x = math.nextafter(x, math.inf if steps > 0 else -math.inf)
    return x


def main():
    rng = random.Random(20240611)
    rows = []
    for _ in range(3000):
        rows.append(("random bits", random_bits(rng)))
    for _ in range(1500):
        # Twelve digits and a trailing 5, so the thirteenth digit sits on or next to a tie.
        mantissa = rng.randrange(10 ** 11, 10 ** 12)
        x = float(f"{mantissa}5e{rng.randrange(-320, 296)}")
        rows.append(("near a tie of the twelfth digit", x if rng.random() < 0.5 else -x))
    for _ in range(1500):
        x = rng.uniform(-1e3, 1e3) * 10.0 ** rng.randrange(-30, 31)
        rows.append(("a physical magnitude", x))
    for _ in range(300):
        rows.append(("a whole number with 12 to 17 digits", float(rng.randrange(10 ** 11, 10 ** 17))))
    for _ in range(200):
        rows.append(("a subnormal", struct.unpack("<d", rng.randrange(1, 2 ** 52).to_bytes(8, "little"))[0]))
    rows.append(("the largest double", 1.7976931348623157e308))
    rows.append(("0.1 + 0.2", 0.1 + 0.2))
    # Rounding is worked in doubles between about 1e-33 and 1e34, where the powers of ten it scales by
    # are exact or split in two: ties and their neighbours there, and the edges of that range.
    rng = random.Random(20250307)
    for _ in range(1500):
        mantissa = rng.randrange(10 ** 11, 10 ** 12)
        tie = float(f"{mantissa}5e{rng.randrange(-47, 24)}")
        steps = rng.choice((-2, -1, 0, 1, 2))
        rows.append(("a tie worked in doubles, or a few ulps beside it", nudge(tie, steps)))
    for k in range(-46, 37):
        for steps in (-1, 0, 1):
            rows.append(("a power of ten, or an ulp beside it", nudge(10.0 ** k, steps)))
            rows.append(("twelve nines, or an ulp beside them", nudge(999999999999.5 * 10.0 ** (k - 12), steps)))
    write_lines(os.path.join(MODEL_DATA, "round_output.tsv"), (f"{why}\t{x!r}\t{round12(x)!r}" for why, x in rows))


if __name__ == "__main__":
    main()
