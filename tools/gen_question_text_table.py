#!/usr/bin/env python3
"""Expected readings of raw question text, from CPython.

Writes vorn-engine/tests/data/question_text.tsv, one row a line, tab-separated:
  mend  <why>  <input bytes in hex>  <hex of the UTF-8 of bytes.decode('utf-8', errors='replace')>
  lower <why>  <word>                <word.lower()>

CPython replaces each maximal subpart of an ill-formed sequence by one U+FFFD, as Unicode recommends,
and its str.lower() is the full Unicode lower-case mapping with the final-sigma context.
"""
import os
import random

from oracle_common import ENGINE_DATA, write_lines

HAND = [
    ("truncated three-byte sequence", b"\xe2\x82"),
    ("bad byte between letters", b"a\xffb"),
    ("overlong NUL", b"\xc0\x80"),
    ("encoded surrogate", b"\xed\xa0\x80"),
    ("four-byte sequence cut at the end", b"x\xf0\x9f"),
    ("stray continuation after a whole character", b"\xf0\x9f\x98\x80\x80"),
    ("cut sequence before a parenthesis", b"\xe2\x82("),
    ("above U+10FFFF", b"\xf4\x90\x80\x80"),
    ("lead bytes F5 to FF", bytes(range(0xF5, 0x100))),
    ("lone continuation bytes", b"\x80\xbf\x80"),
    ("valid text", "E = 2 eV, \u03bb \u2264 3 \u00b5m".encode()),
]

PIECES = [b"a", b"1", b" ", b"(", b"[", b"\xc3", b"\xa9", b"\xe2", b"\x82", b"\xac", b"\xf0", b"\x9f",
          b"\x98", b"\x80", b"\xed", b"\xa0", b"\xc0", b"\xf4", b"\x90", b"\xff", "\u03a3".encode(),
          "\u20ac".encode(), "\U0001f600".encode()]

WORDS = [
    ("final sigma", "\u039f\u03a3"),
    ("final sigma inside a word stays medial", "\u039f\u03a3\u039f"),
    ("two final sigmas", "\u0391\u03a3\u03a3"),
    ("capital I with dot above", "\u0130stanbul"),
    ("title-case digraph", "\u01c5"),
    ("capital sharp s", "\u1e9e"),
    ("Greek capitals", "\u0394\u03a8\u03a9"),
    ("Cyrillic", "\u042d\u041d\u0415\u0420\u0413\u0418\u042f"),
    ("Latin with accents", "\u00c9NERGIE"),
    ("ASCII", "PhotonS"),
]


def main():
    rng = random.Random(20240611)
    lines = []
    for why, data in HAND:
        lines.append("\t".join(["mend", why, data.hex(), data.decode("utf-8", errors="replace").encode().hex()]))
    for k in range(200):
        data = b"".join(rng.choice(PIECES) for _ in range(rng.randint(1, 12)))
        lines.append("\t".join(["mend", "random %d" % k, data.hex(),
                                data.decode("utf-8", errors="replace").encode().hex()]))
    for why, word in WORDS:
        lines.append("\t".join(["lower", why, word, word.lower()]))
    write_lines(os.path.join(ENGINE_DATA, "question_text.tsv"), lines)


if __name__ == "__main__":
    main()
