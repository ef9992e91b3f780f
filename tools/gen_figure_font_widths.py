#!/usr/bin/python3
"""Glyph advance widths of the three faces figure texts are drawn in.

Writes vorn-engine/src/figures/figures_font_widths.cpp from the TrueType files the program ships in
desktop/assets/fonts: DejaVu Sans (plain texts), DejaVu Sans Bold (texts of weight 600) and DejaVu
Sans Mono (the monospace texts), with the SHA-256 digest of each file, which a test of the desktop
compares with the fonts it embeds. Needs fontTools (Debian: python3-fonttools, run with
/usr/bin/python3).

For every code point of a few ranges (ASCII, Latin-1 and Latin Extended, Greek, punctuation, super-
and subscripts, letter-like symbols, arrows, mathematical operators, angle brackets, the replacement
character) each face gets one number, in font units (2048 to the em):

- the advance of the glyph the face maps the code point to;
- plus the largest positive pair kerning that glyph takes as the first of a pair (the shaper may add
  it; negative kerning only shortens a text), so a sum of these numbers is never shorter than the text;
- for a code point the face has no glyph for, the wider of the two DejaVu Sans faces' advances (the
  fallback face the private font configuration appends to every family), and when neither has one
  the width of the box the text layout draws for a missing glyph.

Every other code point of the Basic Multilingual Plane counts as the widest of the 128 code points
around it, and one beyond it as the widest glyph of all three faces: never too narrow.

It also writes vorn-engine/tests/data/figure_text_fits.json, the reference the figure tests read:
rows [kind, face, size, room, characters, text, expected]. A "width" row holds a text's width in
user units, measured straight from the font data by the rules above, white space collapsed as SVG
draws it (a run of blanks, tabs and line breaks is one blank, none at either end). A "fit" row holds
the longest cut of a text by truncate_label (n - 3 characters, trailing blanks dropped, and "...")
that keeps within the room and the character count, or the text itself when it fits, or the empty
text when not even "..." does. "x title" and
"y title" rows hold an axis title as drawn: whole when it fits, else cut before a closing unit part
" (...)" that takes at most half the room and leaves 8 characters for the rest, the name before it (or
the whole title) shortened as a quantity's name to the longest that fits: before a clause that ends it
(" at ", " along ", " between " ...) where two words or more remain, else at a word's end with "...";
"headline" rows the headline: whole when it fits, else its first label (before ";  ") with its name cut
to fit (down to a letter and the dots), the number and unit after " = " whole, else the label cut.
"""
import hashlib
import os
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from oracle_common import ENGINE_DATA, write_json_rows  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FONTS = os.path.join(ROOT, "desktop", "assets", "fonts")
OUT = os.path.join(ROOT, "vorn-engine", "src", "figures", "figures_font_widths.cpp")
REFERENCE = os.path.join(ENGINE_DATA, "figure_text_fits.json")

FACES = [("Sans", "DejaVuSans.ttf"), ("SansBold", "DejaVuSans-Bold.ttf"), ("Mono", "DejaVuSansMono.ttf")]
RANGES = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x03FF),  # Latin-1, Latin Extended, IPA, modifiers, combining marks, Greek
    (0x2000, 0x214F),  # punctuation, super- and subscripts, currency, letter-like symbols
    (0x2190, 0x22FF),  # arrows, mathematical operators
    (0x27E6, 0x27EF),  # mathematical brackets
    (0xFFFD, 0xFFFD),  # the replacement character xml_escape writes
]
# Other code points of the Basic Multilingual Plane count as the widest of their page of 128.
PAGE, PAGES = 128, 512
# The box the text layout draws for a code point no face has (a few hexadecimal digits in a frame)
# measures 0.7 em for four digits and 1.04 em for five or six; 1.25 em bounds it.
MISSING_GLYPH = 2560


def positive_kerning(font):
    """The largest positive x-advance adjustment of each glyph as the first glyph of a pair."""
    best = {}
    if "GPOS" not in font:
        return best

    def note(glyph, value):
        adv = (getattr(value, "XAdvance", 0) or 0) if value is not None else 0
        if adv > best.get(glyph, 0):
            best[glyph] = adv

    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if sub.LookupType != 2:
                continue
            first = sub.Coverage.glyphs
            if sub.Format == 1:
                for glyph, pairs in zip(first, sub.PairSet):
                    for record in pairs.PairValueRecord:
                        note(glyph, record.Value1)
            else:
                classes1 = sub.ClassDef1.classDefs
                for glyph in first:
                    row = sub.Class1Record[classes1.get(glyph, 0)]
                    for record in row.Class2Record:
                        note(glyph, record.Value1)
    if "kern" in font:
        for table in font["kern"].kernTables:
            for (left, _right), value in getattr(table, "kernTable", {}).items():
                if value > best.get(left, 0):
                    best[left] = value
    return best


def face_widths(path):
    font = TTFont(path)
    assert font["head"].unitsPerEm == 2048, path
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    kern = positive_kerning(font)
    widths = {cp: metrics[glyph][0] + kern.get(glyph, 0) for cp, glyph in cmap.items()}
    return widths, max(widths.values())


def main():
    faces = {name: face_widths(os.path.join(FONTS, file)) for name, file in FACES}
    sans, bold = faces["Sans"][0], faces["SansBold"][0]
    beyond = max(MISSING_GLYPH, *(widest for _, widest in faces.values()))
    columns = {}
    for name, (widths, _) in faces.items():

        def width(cp):
            if cp in widths:
                return widths[cp]
            if cp in sans or cp in bold:
                return max(sans.get(cp, 0), bold.get(cp, 0))
            return MISSING_GLYPH

        column = [width(cp) for first, last in RANGES for cp in range(first, last + 1)]
        pages = [max(width(cp) for cp in range(page * PAGE, (page + 1) * PAGE)) for page in range(PAGES)]
        columns[name] = (column, pages)

    count = sum(last - first + 1 for first, last in RANGES)
    lines = [
        "// Generated by tools/gen_figure_font_widths.py from the DejaVu faces in desktop/assets/fonts; do not edit.",
        "// Widths in font units (2048 to the em), positive pair kerning included: one per code point of the",
        "// ranges below, else the widest of the code point's page of %d, else (beyond the first %d pages) %d." % (PAGE, PAGES, beyond),
        "#include <array>",
        "#include <cstdint>",
        "",
        '#include "figures/figures_font_widths.h"',
        "",
        "namespace vorn::font_widths {",
        "",
        "static_assert(kPageSize == %d && kPages == %d && kBeyondPages == %d);" % (PAGE, PAGES, beyond),
        "static_assert(kCodePoints == %d);" % count,
        "",
        "const std::array<FontSource, %d> kSources = {{" % len(FACES),
    ]
    for _, file in FACES:
        with open(os.path.join(FONTS, file), "rb") as font_file:
            digest = hashlib.sha256(font_file.read()).hexdigest()
        lines.append('    {"%s", "%s"},' % (file, digest))
    lines += [
        "}};",
        "",
        "const std::array<CodeRange, %d> kRanges = {{" % len(RANGES),
    ]
    offset = 0
    for first, last in RANGES:
        lines.append("    {0x%04X, 0x%04X, %d}," % (first, last, offset))
        offset += last - first + 1
    lines.append("}};")
    lines.append("")

    def numbers(values):
        return ["    " + ", ".join(str(w) for w in values[i : i + 16]) + "," for i in range(0, len(values), 16)]

    for name, (column, pages) in columns.items():
        lines.append("const FaceWidths k%s = {{" % name)
        lines.extend(numbers(column))
        lines.append("}, {")
        lines.extend(numbers(pages))
        lines.append("}};")
        lines.append("")
    lines.append("}  // namespace vorn::font_widths")
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    print("wrote", OUT, count, "code points")
    write_json_rows(REFERENCE, reference_rows(Measure(faces)), ensure_ascii=True)
    print("wrote", REFERENCE)


# ---- The reference of the figure tests -------------------------------------------------------------

class Measure:
    """Widths by the rules above, looked up in the font data itself rather than in the written table."""

    def __init__(self, faces):
        self.faces = faces
        sans, bold = faces["Sans"][0], faces["SansBold"][0]
        self.beyond = max(MISSING_GLYPH, *(widest for _, widest in faces.values()))
        self.sans, self.bold = sans, bold

    def units(self, face, cp):
        if cp < 0x20:
            cp = 0xFFFD
        if not any(first <= cp <= last for first, last in RANGES):
            if cp >= PAGE * PAGES:
                return self.beyond
            return max(self.own(face, c) for c in range(cp - cp % PAGE, cp - cp % PAGE + PAGE))
        return self.own(face, cp)

    def own(self, face, cp):
        widths = self.faces[face][0]
        if cp in widths:
            return widths[cp]
        if cp in self.sans or cp in self.bold:
            return max(self.sans.get(cp, 0), self.bold.get(cp, 0))
        return MISSING_GLYPH

    def width(self, face, size, text):
        drawn = " ".join(text.replace("\t", " ").replace("\n", " ").replace("\r", " ").split(" "))
        drawn = " ".join(part for part in drawn.split(" ") if part)
        return sum(self.units(face, ord(c)) for c in drawn) * size / 2048


def truncate_label(text, n):
    if len(text) <= n:
        return text
    return text[: max(n - 3, 0)].rstrip() + "..."


def fit(measure, face, size, text, room, chars):
    if len(text) <= chars and measure.width(face, size, text) <= room:
        return text
    if chars < 3 or measure.width(face, size, "...") > room:
        return ""
    best = 3
    for n in range(4, min(chars, len(text) - 1) + 1):
        if measure.width(face, size, truncate_label(text, n)) <= room:
            best = n
    return truncate_label(text, best)


def word_truncate(text, n):
    """At most n characters: a cut inside a word goes back to the last blank where half is kept."""
    if len(text) <= n or n < 4:
        return truncate_label(text, n)
    kept = text[: n - 3]
    if text[n - 3] != " " and " " in kept and 2 * kept.rfind(" ") >= n - 3:
        return kept[: kept.rfind(" ")].rstrip() + "..."
    return truncate_label(text, n)


CLAUSE_OPENERS = [" at ", " after ", " along ", " between ", " above ", " below ", " outside ", " inside ",
                  " within ", " when ", " where "]


def shortened_name(name, n):
    """Cut before the last clause opener that leaves two words or more in n characters, else at a word end."""
    if len(name) <= n:
        return name
    cuts = [at for opener in CLAUSE_OPENERS for at in range(len(name)) if name.startswith(opener, at)]
    cuts = [at for at in cuts if " " in name[:at] and at <= n]
    if cuts:
        return name[: max(cuts)]
    return word_truncate(name, n)


def title(measure, text, room, chars):
    face, size = "SansBold", 15
    if len(text) <= chars and measure.width(face, size, text) <= room:
        return text
    head, unit = text, ""
    if text.endswith(")") and " (" in text:
        name = text[: text.rfind(" (")]
        unit_width = measure.width(face, size, text) - measure.width(face, size, name)
        if name and unit_width <= room / 2 and len(text) - len(name) + 8 <= chars:
            head, unit = name, text[len(name) :]
            room, chars = room - unit_width, chars - len(unit)
    # The name is shortened as a quantity's name, to the longest that fits.
    for n in range(min(len(head), chars), 7, -1):
        cut = shortened_name(head, n)
        if measure.width(face, size, cut) <= room:
            return cut + unit
    return fit(measure, face, size, head, room, chars) + unit


def headline(measure, text):
    room = 520 - 96
    if measure.width("Mono", 15, text) <= room:
        return text
    first = text.split(";  ")[0]
    cut = fit(measure, "Mono", 15, first, room, 10**6)
    if cut != first and " = " in first:
        # The name is cut, down to a letter and the dots, never the number after it.
        name, rest = first[: first.find(" = ")], first[first.find(" = ") :]
        for n in range(len(name) - 1, 3, -1):
            if measure.width("Mono", 15, truncate_label(name, n) + rest) <= room:
                return truncate_label(name, n) + rest
    return cut


WIDTH_TEXTS = [
    ("Sans", 13, "K_max_eV"),
    ("Sans", 13, "E_photon_eV"),
    ("Sans", 12, "a  b"),
    ("Sans", 12, "  lead and trail  "),
    ("Sans", 12, "tab\tand\nbreak\r"),
    ("Sans", 12, "control \x01 character"),
    ("Sans", 12, "Avo-Odo"),
    ("SansBold", 15, "Speed (may be written as a fraction of c, e.g. 0.8c) (m/s)"),
    ("SansBold", 13, "\u03bb_max = 5 \u00b5m, \u0127\u03c9 \u2264 1"),
    ("Mono", 14, "2.5e-25"),
    ("Mono", 15, "lambda_max_nm = 501.5 nm;  lambda_max = 5.015e-07 m"),
    ("Mono", 13, "\u210f \u27e8\u03c8\u27e9 \ufffd"),
    ("Mono", 14, "\u6ce2 and \u0416"),
    ("Sans", 13, "\U0001f600 beyond the plane"),
]

FIT_CASES = [
    ("Mono", 15, 424, 10**6, "B_lambda = 2.638e+13 W/m^3;  B_lambda_per_nm = 2.638e+04"),
    ("Mono", 14, 40.8, 6, "category-3"),
    ("Mono", 14, 51, 12, "a long category 0"),
    ("Mono", 14, 58.3, 12, "concurrence"),
    ("Sans", 13, 30, 22, "ab   cdefghijk"),
    ("SansBold", 15, 100, 62, "abc"),
    ("SansBold", 15, 10, 62, "abcdefgh"),
    ("Mono", 14, 25.2, 12, "category-1"),
    ("Mono", 14, 25.3, 12, "category-1"),
    ("Mono", 14, 200, 2, "category-1"),
]

TITLE_CASES = [
    ("x title", "Speed (may be written as a fraction of c, e.g. 0.8c) (m/s)"),
    ("x title", "Speed (may be written as a fraction of c, e.g. 0.... (m/s)"),
    ("x title", "Chemical potential (0 for photons and phonons) (eV)"),
    ("x title", "Barrier height (eV)"),
    ("x title", "W" * 40),
    ("x title", "i" * 70),
    ("x title", "Width (" + "kilogram metre per second squared " * 3 + ")"),
    ("x title", "Speed of the rod (may be written as a fraction of c)"),
    ("y title", "Transmission probability, entry 2 (eV)"),
    ("y title", "Mean energy of the particles in the box (J)"),
    ("y title", "i" * 40),
    ("y title", "Probability of measuring spin up along +x at time t"),
    ("y title", "Fraction of the total emission between lambda1 and lambda2"),
    ("y title", "Centre-of-mass energy sqrt(s) (GeV)"),
    ("y title", "Probability outside the turning points"),
]

HEADLINES = [
    "lambda_max_nm = 501.5 nm;  lambda_max = 5.015e-07 m",
    "lambda_prime_pm = 73.43 pm;  lambda_prime = 7.343e-11 m",
    "Q_MeV = -1.191 MeV;  K_threshold_MeV = 1.532 MeV",
    "gamma = 1.342;  beta = 0.6671",
    "a_very_long_name_for_one_output = 1.234e-05 kg*m^2/s",
    "a_very_long_name_for_one_output = 0.999999999993 kg*m^2/s;  second = 1",
    "name = " + "9" * 60,
    "h" * 100,
]


def reference_rows(measure):
    rows = []
    for face, size, text in WIDTH_TEXTS:
        rows.append(["width", face, size, 0, 0, text, measure.width(face, size, text)])
    for face, size, room, chars, text in FIT_CASES:
        rows.append(["fit", face, size, room, min(chars, 10**6), text, fit(measure, face, size, text, room, chars)])
    for kind, text in TITLE_CASES:
        room, chars = (440, 62) if kind == "x title" else (322, 34)
        rows.append([kind, "SansBold", 15, room, chars, text, title(measure, text, room, chars)])
    for text in HEADLINES:
        rows.append(["headline", "Mono", 15, 424, 0, text, headline(measure, text)])
    return rows


if __name__ == "__main__":
    main()
