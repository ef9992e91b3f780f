#!/usr/bin/env python3
"""Exact values of numbers as users type them, for the reader that keeps an input's typed decimal beside
its double: every place a zero can stand after the decimal point (right after it, between other digits,
at the end, past the nineteenth significant digit, before an exponent), with signs, exponents, blanks,
quotients of two plain decimals and units whose scale is an exact decimal, and seeded random decimals of
1 to 40 significant digits, about half of them zeros.

Every value comes from Python's fractions.Fraction read from the number's own text, times its unit's scale
as the unit's definition gives it (eV is 1.602176634e-19 J exactly); the double of a plain number that is
no quotient is Python's float of the same text, which rounds the decimal correctly.

Writes vorn-engine/tests/data/typed_decimals.tsv, one row a line, fields split by tabs:
"<symbol> <typed text> <exact SI value p/q> <double repr, or - > <why>"; symbol x is a plain number,
symbol E an energy in the unit its text names.

Run: python3 tools/gen_typed_decimals_table.py
"""
import os
import random
from fractions import Fraction

from oracle_common import ENGINE_DATA, write_lines

# Each energy unit's scale in J, from its definition.
ELECTRONVOLT = Fraction("1.602176634e-19")
ENERGY_UNITS = {
    "J": Fraction(1), "kJ": Fraction(1000), "uJ": Fraction(1, 10 ** 6), "nJ": Fraction(1, 10 ** 9),
    "eV": ELECTRONVOLT, "keV": 1000 * ELECTRONVOLT, "MeV": 10 ** 6 * ELECTRONVOLT,
}

# The normal doubles: a value the engine binds without refusing it as beyond them.
SMALLEST_NORMAL = Fraction(2) ** -1022
LARGEST = Fraction(2) ** 1023


def exact_number(number):
    """The number a text writes: a decimal, or a quotient of two decimals."""
    if "/" in number:
        top, bottom = number.split("/")
        return Fraction(top.strip()) / Fraction(bottom.strip())
    return Fraction(number.strip())


def within_doubles(value):
    return value == 0 or SMALLEST_NORMAL <= abs(value) <= LARGEST


def row(symbol, text, why):
    """A table row, or nothing where the value lies beyond the normal doubles."""
    if symbol == "x":
        value = exact_number(text)
        double = repr(float(text)) if "/" not in text else "-"
    else:
        number, _, unit = text.strip().rpartition(" ")
        value = exact_number(number) * ENERGY_UNITS[unit]
        double = "-"
    if not within_doubles(value):
        return None
    return "\t".join([symbol, text, f"{value.numerator}/{value.denominator}", double, why])


def placed_zeros():
    """One to 25 zeros after the point at each place they may stand: right after it, between other
    digits, ending the digits (the number is the same without them, its reading must be too), before an
    exponent, on either side of a quotient and before a unit."""
    rows = []
    for k in range(1, 26):
        zeros = "0" * k
        n = f"{k} zero" if k == 1 else f"{k} zeros"
        rows.append(row("x", f"0.{zeros}7", f"{n} right after the point"))
        rows.append(row("x", f"3.{zeros}7", f"{n} between the digits"))
        rows.append(row("x", f"12.{zeros}", f"{n} ending a whole number"))
        rows.append(row("x", f"4.5{zeros}", f"{n} ending the digits"))
        rows.append(row("x", f"9.8{zeros}1", f"{n} between digits after the point"))
        rows.append(row("x", f"-0.{zeros}25e3", f"{n} after the point, a sign and an exponent"))
        rows.append(row("x", f"0.{zeros}1/0.{zeros}3", f"{n} after the point on both sides of a quotient"))
        rows.append(row("x", f"1.{zeros}5 / 2", f"{n} after the point of a dividend"))
        rows.append(row("x", f"7 / 1.{zeros}1", f"{n} after the point of a divisor"))
        rows.append(row("E", f"2.{zeros}3 eV", f"{n} after the point in eV"))
        rows.append(row("E", f"0.{zeros}6 kJ", f"{n} after the point in kJ"))
    # Past the nineteenth significant digit: a zero only scales, any other digit needs more than 64 bits.
    for k in range(15, 24):
        rows.append(row("x", "1234567890." + "0" * (k - 10) + "5", f"a 5 after {k} significant digits"))
        rows.append(row("x", "0.1234567890" + "0" * (k - 10) + "2", f"a 2 after {k} significant digits and a zero"))
        rows.append(row("x", "1." + "0" * (k - 1) + "9e-5", f"a 9 after {k - 1} zeros, an exponent"))
        rows.append(row("x", "98765432109876543.21" + "0" * (k - 15), f"{k - 15} zeros after nineteen digits"))
    return rows


def written_forms():
    """One number in the other ways it may be written: blanks, signs, exponents, no digit before or after
    the point, and units."""
    texts = [
        ("x", ".05", "no digit before the point"), ("x", "-.005", "a sign and no digit before the point"),
        ("x", "5.", "no digit after the point"), ("x", "50.", "a zero before an empty fraction"),
        ("x", "+0.05", "a plus sign"), ("x", "  0.0500  ", "blanks around"),
        ("x", "0.05E2", "a capital exponent"), ("x", "0.05e+2", "an exponent with its sign"),
        ("x", "0.05e-02", "an exponent with a zero"), ("x", "500.0e-4", "zeros both sides of the point"),
        ("x", "0.0", "zero"), ("x", "0.000e9", "zero with an exponent"), ("x", "-0.0", "a negative zero"),
        ("x", "100.001", "zeros both sides of the point, inside"), ("x", "1.0", "a whole number with a point"),
        ("x", "0.10", "a tenth with a zero after it"), ("x", "0.01", "a hundredth"),
        ("x", "1.000000000000000000000000001", "a one after twenty-six zeros"),
        ("x", "0.000000000000000000000000001", "a one after twenty-six zeros, alone"),
        ("x", "10000000000000000000.5", "a half after twenty digits"),
        ("x", "-1.05/-2.0", "a negative quotient of negatives"),
        ("E", "1.05 J", "joules"), ("E", "1.05 uJ", "microjoules"), ("E", "0.0105 nJ", "nanojoules"),
        ("E", "-0.005 keV", "a negative energy in keV"), ("E", "10.010 MeV", "MeV"),
        ("E", "1.602176634 eV", "a tenth of the eV's digits"), ("E", "3.000000000000000000000001 J", "a 1 past 24 digits"),
    ]
    return [row(*t) for t in texts]


def random_decimal(rng):
    """A decimal of 1 to 40 significant digits, each a zero with even odds, its point anywhere, with an
    exponent, a sign or blanks now and then."""
    count = rng.randint(1, 40)
    digits = [str(rng.randint(1, 9))] + [("0" if rng.random() < 0.5 else str(rng.randint(1, 9))) for _ in range(count - 1)]
    digits = "0" * rng.choice([0, 0, 1, 3, 8]) + "".join(digits)
    point = rng.randint(0, len(digits))
    text = digits[:point] + "." + digits[point:]
    if text.startswith(".") and rng.random() < 0.7:
        text = "0" + text
    if rng.random() < 0.4:
        text += rng.choice("eE") + rng.choice(["", "+", "-"]) + str(rng.randint(0, 60))
    if rng.random() < 0.3:
        text = "-" + text
    return text


def random_rows(rng, count):
    rows = []
    while len(rows) < count:
        kind = rng.random()
        if kind < 0.5:
            r = row("x", random_decimal(rng), "a random decimal")
        elif kind < 0.75:
            r = row("x", random_decimal(rng).lstrip("-") + rng.choice(["/", " / "]) + random_decimal(rng).lstrip("-"),
                    "a random quotient")
        else:
            unit = rng.choice(sorted(ENERGY_UNITS))
            r = row("E", random_decimal(rng) + " " + unit, "a random energy")
        if r is not None:
            rows.append(r)
    return rows


def main():
    rng = random.Random(20240611)
    rows = [r for r in placed_zeros() + written_forms() if r is not None] + random_rows(rng, 300)
    header = "# symbol\ttyped text\texact SI value\tdouble\twhy (generated by tools/gen_typed_decimals_table.py)"
    write_lines(os.path.join(ENGINE_DATA, "typed_decimals.tsv"), [header] + rows)


if __name__ == "__main__":
    main()
