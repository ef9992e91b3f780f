#!/usr/bin/env python3
"""Numbers as questions write them, with the exact values they write, for the readers of numbers in words
and in e-notation.

Writes three tables:

vorn-engine/tests/data/number_words.tsv, one row a line, fields split by tabs:
  "<text> <exact value p/q, or -> <double repr, or -> <why>"
  The text is a number written in words (or digits and a scale word) followed by " kelvin"; the exact
  value is what the words write, the double its nearest double; "-" where the words write no one number
  (then no part of them may be read as a number). Every number word is in it (units, teens, tens,
  hundreds, thousands, millions, billions, fractions), with "and", hyphens, commas, "a" for one, "point",
  fractions of scales and of fractions.

vorn-engine/tests/data/ordinal_words.tsv, one row a line: "<ordinal> <the number it counts>", for every
  ordinal the readers know ("first" to "twentieth", the scales' "hundredth" to "billionth", and tens with a
  unit, "twenty-first" and "twenty first" to "ninety-ninth"), spelled by this script's grammar; the same ordinals from "third" on are the fractions of the first table.

quantum-physics/tests/data/ask_generated_numbers.json, a JSON list of rows
  {"q", "key", "input", "value", "family", "why"}:
  questions to one capability that state one value of one input in words, as a fraction of a scale, as a
  share of a unit, or in e-notation with a word or unit written against its exponent; "value" is the
  value the input must take (its nearest double's repr and the unit, "750000 K"), or null where the
  question writes no number the reader can read whole (then the input must stay open).

Every value is computed here, from the words by this script's own English number grammar and Python's
fractions; nothing comes from the program.

Run: python3 tools/gen_number_words_table.py
"""
import os
from fractions import Fraction

from oracle_common import ENGINE_DATA, MODEL_DATA, write_json_rows, write_lines

UNITS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
TEENS = ["ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
         "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
SCALES = [(10 ** 9, "billion"), (10 ** 6, "million"), (10 ** 3, "thousand")]
# The ordinals that do not end in the cardinal and "th".
IRREGULAR_ORDINALS = {1: "first", 2: "second", 3: "third", 5: "fifth", 8: "eighth", 9: "ninth", 12: "twelfth"}
# The ordinals the readers know: of the numbers to twenty and of the scales below a billion.
ORDINAL_NUMBERS = list(range(1, 21)) + [100, 1000, 10 ** 6, 10 ** 9]


def ordinal_words(n):
    """The ordinal of a number to twenty or of a scale: "fourth", "twentieth", "hundredth"."""
    if n in IRREGULAR_ORDINALS:
        return IRREGULAR_ORDINALS[n]
    cardinal = below_hundred(n) if n < 100 else {100: "hundred", 1000: "thousand", 10 ** 6: "million", 10 ** 9: "billion"}[n]
    return cardinal[:-1] + "ieth" if cardinal.endswith("y") else cardinal + "th"


def compound_ordinals():
    """The ordinals of tens and a unit, hyphenated and apart: "twenty-third", "twenty third" 23."""
    for n in range(21, 100):
        tens, unit = divmod(n, 10)
        if unit != 0:
            for mark in ("-", " "):
                yield n, TENS[tens] + mark + ordinal_words(unit)


def fraction_names():
    """Each denominator's singular and plural fraction word: "half", "quarter", and the ordinals from
    "third" on ("a fifth", "two fifths"); "quarter" and "fourth" both write a fourth."""
    names = {2: ("half", "halves"), 4: ("quarter", "quarters")}
    for n in ORDINAL_NUMBERS:
        if n >= 3 and n != 4:
            names[n] = (ordinal_words(n), ordinal_words(n) + "s")
    return dict(sorted(names.items()))


def below_hundred(n, hyphen=True):
    if n < 10:
        return UNITS[n]
    if n < 20:
        return TEENS[n - 10]
    tens, unit = divmod(n, 10)
    if unit == 0:
        return TENS[tens]
    return TENS[tens] + ("-" if hyphen else " ") + UNITS[unit]


def below_thousand(n, hyphen=True, conjunction=True, article=False):
    hundreds, rest = divmod(n, 100)
    if hundreds == 0:
        return below_hundred(rest, hyphen)
    head = ("a" if article and hundreds == 1 else UNITS[hundreds]) + " hundred"
    if rest == 0:
        return head
    return head + (" and " if conjunction else " ") + below_hundred(rest, hyphen)


def whole_words(n, hyphen=True, conjunction=True, commas=False, article=False):
    """An English whole number below a million million: "two thousand, eight hundred and five"."""
    if n < 1000:
        return below_thousand(n, hyphen, conjunction, article)
    parts = []
    rest = n
    for scale, name in SCALES:
        group, rest = divmod(rest, scale)
        if group:
            lead = "a" if article and group == 1 and not parts else below_thousand(group, hyphen, conjunction)
            parts.append(lead + " " + name)
    if rest:
        # The British "and" before a last group below a hundred; a comma before any other.
        if rest < 100 and conjunction:
            parts.append("and " + below_hundred(rest, hyphen))
        else:
            parts.append(below_thousand(rest, hyphen, conjunction))
    out = parts[0]
    for p in parts[1:]:
        out += ("," if commas and not p.startswith("and") else "") + " " + p
    return out


def fraction_words(num, den, form="number"):
    """"three quarters", "a third", "one half", "half"; form "article" writes one as "a"."""
    singular, plural = FRACTIONS[den]
    if num == 1:
        if form == "bare":
            return singular
        return ("a " if form == "article" else "one ") + singular
    return below_hundred(num) + " " + plural


def repr_double(value):
    return repr(float(value))


def exact_text(value):
    return "%d/%d" % (value.numerator, value.denominator)


FRACTIONS = fraction_names()


# ---- the words table ------------------------------------------------------------------------------

def word_rows():
    rows = []

    def add(words, value, why):
        text = words + " kelvin"
        if value is None:
            rows.append("\t".join([text, "-", "-", why]))
        else:
            rows.append("\t".join([text, exact_text(value), repr_double(value), why]))

    # Every word alone, and every number below a hundred in both spellings of its tens.
    for n in range(0, 100):
        add(below_hundred(n), Fraction(n), "below a hundred")
        if n > 20 and n % 10:
            add(below_hundred(n, hyphen=False), Fraction(n), "tens and a unit apart")
    for h in range(1, 10):
        for rest in (0, 1, 7, 12, 40, 99):
            n = 100 * h + rest
            add(below_thousand(n), Fraction(n), "hundreds with and")
            if rest:
                add(below_thousand(n, conjunction=False), Fraction(n), "hundreds without and")
    add("a hundred", Fraction(100), "an article for one hundred")
    add("a hundred and five", Fraction(105), "an article and a conjunction")
    # Hundreds counted past ten ("fifteen hundred").
    for lead in range(11, 100, 7):
        add(below_hundred(lead) + " hundred", Fraction(lead * 100), "hundreds counted past ten")
    # Thousands, millions and billions, with and without commas and "and".
    samples = [1000, 2800, 2005, 10000, 12345, 99999, 100000, 250000, 999999, 1000000, 1200005, 2000000,
               7654321, 40000000, 999999999, 1000000000, 2000000000, 4500000000, 123456789012, 999999999999]
    for n in samples:
        add(whole_words(n), Fraction(n), "scales")
        add(whole_words(n, commas=True), Fraction(n), "scales with commas")
        add(whole_words(n, conjunction=False, hyphen=False), Fraction(n), "scales without and or hyphens")
        if str(n).startswith("1"):
            add(whole_words(n, article=True), Fraction(n), "an article for one of the first scale")
    # Fractions: every fraction word, singular with "a" or "one", plural with its multiplier.
    for den in FRACTIONS:
        add(fraction_words(1, den, "article"), Fraction(1, den), "a fraction with an article")
        add(fraction_words(1, den), Fraction(1, den), "a fraction with one")
        for num in (2, 3, 7):
            if num < den:
                add(fraction_words(num, den), Fraction(num, den), "a plural fraction")
                add(below_hundred(num) + "-" + FRACTIONS[den][1], Fraction(num, den), "a hyphenated fraction")
    add("half", Fraction(1, 2), "half alone")
    add("three fourths", Fraction(3, 4), "fourths")
    # A whole and a fraction; a fraction of a scale, of a fraction; a scale and a fraction of it.
    for whole in (1, 2, 7, 21):
        for den in (2, 4):
            add(below_hundred(whole) + " and a " + FRACTIONS[den][0], whole + Fraction(1, den), "a whole and a fraction")
    add("one and one half", Fraction(3, 2), "one and one half")
    for scale, name in SCALES:
        add("half a " + name, Fraction(scale, 2), "half a scale")
        add("a quarter " + name, Fraction(scale, 4), "a fraction before a scale")
        add("three quarters of a " + name, Fraction(3 * scale, 4), "a fraction of a scale")
        add("two thirds of a " + name, Fraction(2 * scale, 3), "a fraction of a scale that no decimal ends")
        add("a tenth of a " + name, Fraction(scale, 10), "a tenth of a scale")
        add("a " + name + " and a half", Fraction(3 * scale, 2), "a scale and a half of it")
        add("two " + name + " and a quarter", Fraction(9 * scale, 4), "scales and a quarter of one")
        add("one and a half " + name, Fraction(3 * scale, 2), "one and a half of a scale")
        add("two point five " + name, Fraction(5 * scale, 2), "a decimal of a scale")
        add("three quarters of two " + name, Fraction(3 * scale, 2), "a fraction of scales")
    add("three quarters of three quarters", Fraction(9, 16), "a fraction of a fraction")
    add("half of a half of a half", Fraction(1, 8), "fractions three deep")
    add("a third of a half", Fraction(1, 6), "a fraction of a fraction that no decimal ends")
    add("two thirds of two hundred", Fraction(400, 3), "a fraction of a whole")
    # Decimals in words.
    add("two point five", Fraction(5, 2), "a decimal")
    add("zero point zero five", Fraction(1, 20), "zeros after the point")
    add("point five", Fraction(1, 2), "a decimal without its whole")
    add("point zero zero one", Fraction(1, 1000), "zeros after a point without its whole")
    add("nought point seven", Fraction(7, 10), "nought")
    add("twelve point three four", Fraction(1234, 100), "a teen and two decimals")
    # Digits with a scale after them.
    add("5 thousand", Fraction(5000), "digits and a scale")
    add("2 thousand eight hundred", Fraction(2800), "digits, a scale and a group")
    add("4.5 billion", Fraction(4500000000), "a decimal and a scale")
    add("1.25 million", Fraction(1250000), "a decimal and a scale")
    add("999 million", Fraction(999000000), "the largest group before a scale")
    # A dozen multiplies as a scale does.
    add("a dozen", Fraction(12), "a dozen with its article")
    for n in (1, 2, 7, 10):
        add(below_hundred(n) + " dozen", Fraction(12 * n), "dozens")
    add("3 dozen", Fraction(36), "digits and a dozen")
    # Words that write no one number: none of them may be read.
    for words, why in [
            ("thousand", "a scale alone"), ("quarter", "a fraction without its article"),
            ("halves", "a plural fraction alone"), ("half half", "two halves"), ("one one one", "units in a row"),
            ("two and three", "two numbers joined by and"), ("twenty thirty", "tens in a row"),
            ("five four", "units in a row"), ("one thirds", "a plural after one"), ("two third", "a singular after two"),
            ("zero thirds", "no fraction of zero"), ("a hundred and a half", "100.5 or 150"),
            ("one thousand, two thousand", "a list of thousands"), ("two thousand three thousand", "scales not falling"),
            ("point point five", "a point twice"), ("two point", "a point with no digit"),
            ("one million thousand", "scales in a row"), ("a half a half", "fractions without of"),
            ("nineteen hundred thousand", "a group of a thousand or more before a scale"),
            ("2 and a half", "a part of a number in digits"), ("2 point five", "a decimal of digits"),
            ("5 thousand 3 hundred", "digits between words"), ("2.5 thousand eight hundred", "a decimal before a group")]:
        add(words, None, why)
    return rows


# ---- the generated questions ----------------------------------------------------------------------

def question_rows():
    rows = []

    def add(family, q, key, inp, value, unit, why):
        rows.append({"q": q, "key": key, "input": inp,
                     "value": None if value is None else repr_double(value) + (" " + unit if unit else ""),
                     "family": family, "why": why})

    # Fractions of scales and of fractions, and shares of a unit.
    scale_phrases = []
    for scale, name in SCALES[1:]:
        for num, den in [(1, 2), (3, 4), (1, 4), (2, 3), (9, 10), (1, 10), (3, 8)]:
            v = Fraction(num * scale, den)
            scale_phrases.append((fraction_words(num, den, "article") + " of a " + name, v, "a fraction of a scale"))
            if num == 1 and den == 2:
                scale_phrases.append(("half a " + name, v, "half a scale"))
            if num == 1:
                scale_phrases.append((FRACTIONS[den][0] + " a " + name, v if den == 2 else None,
                                      "a fraction without its article"))
        for whole in (1, 2, 3):
            for den in (2, 4):
                lead = "a" if whole == 1 else below_hundred(whole)
                scale_phrases.append((lead + " " + name + " and a " + FRACTIONS[den][0],
                                      (whole + Fraction(1, den)) * scale, "scales and a fraction of one"))
                scale_phrases.append((below_hundred(whole) + " and a " + FRACTIONS[den][0] + " " + name,
                                      (whole + Fraction(1, den)) * scale, "a whole and a fraction, of a scale"))
        for decimal in ("1.5", "2.25", "4.5", "0.75"):
            scale_phrases.append((decimal + " " + name, Fraction(decimal) * scale, "a decimal and a scale"))
        scale_phrases.append(("two " + name + ", eight hundred thousand" if name == "million" else
                              "two thousand, eight hundred", Fraction(2800000 if name == "million" else 2800),
                              "groups after a comma"))
    scale_phrases.append(("a hundred and a half thousand", None, "no number the words write whole"))
    scale_phrases.append(("one thousand, two thousand", None, "a list of thousands"))
    scale_phrases.append(("three quarters of a million thousand", None, "scales in a row"))
    for words, value, why in scale_phrases:
        add("fraction of a scale", "What is the peak wavelength of a blackbody at " + words + " kelvin?", "wien_peak", "T",
            value, "K", why)
        add("fraction of a scale", "Wien's law: a star at " + words + " K. Where does its spectrum peak?", "wien_peak", "T",
            value, "K", why)
        add("fraction of a scale", "Photon gas: T = " + words + " kelvin. Photon number density?", "photon_gas", "T",
            value, "K", why)

    speed_phrases = []
    for num, den in [(1, 2), (3, 4), (1, 3), (2, 3), (9, 10), (1, 10), (4, 5), (3, 5), (7, 8), (99, 100)]:
        if num == 1:
            speed_phrases.append((fraction_words(num, den, "article") + " of", Fraction(num, den), "a fraction of c"))
            speed_phrases.append((fraction_words(num, den) + " of", Fraction(num, den), "one fraction of c"))
        else:
            speed_phrases.append((fraction_words(num, den) + " of", Fraction(num, den), "a fraction of c"))
            speed_phrases.append((below_hundred(num) + "-" + FRACTIONS[den][1] + " of", Fraction(num, den),
                                  "a hyphenated fraction of c"))
    for outer in [(3, 4), (1, 2), (2, 3)]:
        for inner in [(3, 4), (1, 2), (9, 10)]:
            words = (fraction_words(outer[0], outer[1], "article") + " of " + fraction_words(inner[0], inner[1], "article")
                     + " of")
            speed_phrases.append((words, Fraction(*outer) * Fraction(*inner), "a fraction of a fraction of c"))
    speed_phrases.append(("half of a half of a half of", Fraction(1, 8), "fractions three deep"))
    speed_phrases.append(("half", Fraction(1, 2), "half c"))
    for percent in ("60", "99.5", "10", "80", "0.5", "33.3"):
        speed_phrases.append((percent + "% of", Fraction(percent) / 100, "a share of c"))
        speed_phrases.append((percent + " percent of", Fraction(percent) / 100, "a share of c in words"))
    for words, value in [("sixty percent of", Fraction(3, 5)), ("ninety per cent of", Fraction(9, 10)),
                         ("point six", Fraction(3, 5)), ("zero point eight", Fraction(4, 5))]:
        speed_phrases.append((words, value, "a share or a decimal in words"))
    speed_phrases.append(("60%% of", None, "a share written with two signs"))
    speed_phrases.append(("half half of", None, "two halves"))
    speed_phrases.append(("a half a half of", None, "fractions without of"))
    for words, value, why in speed_phrases:
        for light in ("the speed of light", "c"):
            add("fraction of c", "A muon flies at " + words + " " + light + ". Its Lorentz factor?",
                "lorentz_factor", "v", value, "c", why)
        add("fraction of c", "Length contraction: L0 = 100 m, v = " + words + " c. Contracted length?",
            "length_contraction", "v", value, "c", why)

    # E-notation with a word or unit written against the exponent, beside the same with a blank.
    mantissas = ["2", "1.5", "6.02", "0.0100728", "9.1"]
    for m in mantissas:
        for e in ("20", "+20", "12", "E15"):
            exponent = ("e" + e) if not e.startswith("E") else e
            value = Fraction(m) * Fraction(10) ** int(exponent[1:].lstrip("+"))
            for word in ("atoms", "nuclei", "particles"):
                for blank in ("", " "):
                    add("e-notation", "Radioactive decay law: T_half = 5730 yr, N0 = " + m + exponent + blank + word +
                        ", t = 11460 yr", "radioactive_decay_law", "N0", value, "",
                        "a count in e-notation" + (" with a blank" if blank else " with its word against it"))
            add("e-notation", "A source holds " + m + exponent + "atoms of an isotope whose half-life is 12.3 years. "
                "How many are left after 36.9 years?", "radioactive_decay_law", "N0", value, "",
                "a count in prose with its word against it")
    for m in mantissas:
        for e, scale in (("e2", 2), ("e-1", -1), ("E1", 1), ("e+0", 0)):
            value = Fraction(m) * Fraction(10) ** scale
            add("e-notation", "Nuclear reaction threshold: m_a = " + m + e + "u, m_X = 14.003074 u, m_Y = 16.999131 u, "
                "m_b = 1.007825 u", "nuclear_reaction_threshold", "m_a", value, "",
                "a mass in u with the unit against the exponent")
        for e, scale in (("e3", 3), ("E4", 4), ("e-2", -2)):
            value = Fraction(m) * Fraction(10) ** scale
            for unit, word in (("K", "K"), ("kelvin", "K")):
                add("e-notation", "Wien peak: T = " + m + e + unit, "wien_peak", "T", value, word,
                    "a temperature with its unit against the exponent")
        for e, scale in (("e2", 2), ("e-7", -7)):
            value = Fraction(m) * Fraction(10) ** scale
            unit = "nm" if scale > 0 else "m"
            add("e-notation", "Photon energy: lambda = " + m + e + unit, "photon_energy", "lam", value, unit,
                "a wavelength with its unit against the exponent")
    # Written wrong: a second exponent, or an exponent's letter with nothing after it.
    for m in mantissas:
        for bad in ("e2e2", "e2e2e2e2", "e20e", "E3e-2", "e2e20atoms"):
            add("e-notation", "Radioactive decay law: T_half = 5730 yr, N0 = " + m + bad + ", t = 11460 yr",
                "radioactive_decay_law", "N0", None, "", "a second exponent")
            add("e-notation", "Wien peak: T = " + m + bad + " K", "wien_peak", "T", None, "K", "a second exponent")
    return rows


def first_of_each(rows, key):
    """The rows in order, each text once."""
    seen = set()
    out = []
    for r in rows:
        if key(r) not in seen:
            seen.add(key(r))
            out.append(r)
    return out


def main():
    words = first_of_each(word_rows(), lambda r: r.split("\t")[0])
    write_lines(os.path.join(ENGINE_DATA, "number_words.tsv"),
                ["# text\texact value\tdouble\twhy (generated by tools/gen_number_words_table.py)"] + words)
    write_lines(os.path.join(ENGINE_DATA, "ordinal_words.tsv"),
                ["# ordinal\tnumber (generated by tools/gen_number_words_table.py)"] +
                ["%s\t%d" % (ordinal_words(n), n) for n in ORDINAL_NUMBERS] +
                ["%s\t%d" % (words, n) for n, words in compound_ordinals()])
    questions = first_of_each(question_rows(), lambda r: r["q"])
    write_json_rows(os.path.join(MODEL_DATA, "ask_generated_numbers.json"), questions, ensure_ascii=False)


if __name__ == "__main__":
    main()
