#!/usr/bin/env python3
"""Expected readings of edges texts, computed with CPython's re module.

Writes vorn-engine/tests/data/edges_oracle.json: a list of rows [text, outcome] where the outcome is
{"edges": [[u, v] or [u, v, weight text], ...]} or {"error": message} (the input's symbol is "g").

The text is trimmed of Unicode White_Space, split at the separator pattern as re.split does, and
every piece that is not blank is matched whole against the dash pattern, then the space pattern; the
groups that took part make the edge. A piece neither pattern matches ends the reading with the
message that shows the trimmed piece in quotes, escaped as the program's repr of a text does. The corpus holds hand-picked texts and random ones
built from pieces that exercise the patterns (Unicode digits and white space, dashes, signs).
"""
import os
import random
import re

from oracle_common import ENGINE_DATA, runtime_str_repr, write_json_rows

SEPARATOR = re.compile(r"[;,]\s*")
DASH = re.compile(r"\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*")
SPACE = re.compile(r"\s*(\S+)\s+(\S+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*")

# Unicode White_Space: what the program trims (Python's str.strip takes a wider set).
WHITE_SPACE = set(
    [chr(c) for c in range(0x09, 0x0E)]
    + [" ", "\u0085", "\u00a0", "\u1680"]
    + [chr(c) for c in range(0x2000, 0x200B)]
    + ["\u2028", "\u2029", "\u202f", "\u205f", "\u3000"]
)


def trim(text):
    start, end = 0, len(text)
    while start < end and text[start] in WHITE_SPACE:
        start += 1
    while end > start and text[end - 1] in WHITE_SPACE:
        end -= 1
    return text[start:end]


def read_edges(text):
    edges = []
    for piece in SEPARATOR.split(trim(text)):
        if not trim(piece):
            continue
        m = DASH.fullmatch(piece) or SPACE.fullmatch(piece)
        if m is None:
            return {"error": "g: cannot read the edge " + runtime_str_repr(trim(piece)) + "; write 'A-B 4' or 'A B 4'"}
        edges.append([g for g in m.groups() if g is not None])
    return {"edges": edges}


HAND_PICKED = [
    "A-B 4, B-C 2.5",
    "A B; B C",
    "A – B",
    "A-B-C",
    "A-B 4; ; B-C 2",
    "A",
    "A-B x",
    "A B C D",
    "A B −1",
    "A B +1e-3",
    "A-B 1.2.3",
    "A-B 1e",
    "A-B .5E+10",
    "",
    " , ; ",
    "A-B,",
    ",A-B",
    "A- B 4",
    "A -B",
    "A—B",  # an em dash is no separator of nodes
    "A−B",  # nor is the minus sign
    "Ä-Ö ٣",  # an Arabic-Indic digit is a digit to the pattern
    "A\u00a0B\u20032",
    "A\tB\n4",
    "A\u3000-\u3000B",
    "A\x1cB",  # a separator character Python counts as white space
    "x1-x2 0.25, x2-x3 0.5, x3-x1 0.75",
    "1 2 3",
    "1-2 3",
    "-1 2",
    "A B 4 5",
    "A,B",
    "A;B",
    "[A-B]",
    "A-B 4;B-C 2,C-D 1",
]

PIECES = [
    "A", "B", "CD", "x1", "é", "Σ", "1", "4", "2.5", "1e3", "e", "-", "–", "—", "−", "+", ".", ",", ";",
    " ", "  ", "\t", "\u00a0", "\u2003", "\u3000", "\x1c", "٣", "²", "_",
]


def random_texts(count, seed):
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        out.append("".join(rng.choice(PIECES) for _ in range(rng.randint(1, 10))))
    return out


def main():
    rows = [[t, read_edges(t)] for t in HAND_PICKED + random_texts(600, 20240611)]
    write_json_rows(os.path.join(ENGINE_DATA, "edges_oracle.json"), rows, ensure_ascii=False)


if __name__ == "__main__":
    main()
