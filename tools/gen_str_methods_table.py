#!/usr/bin/env python3
"""Writes the expected results of the str methods over a fixed corpus, as CPython computes them.

Output (committed, read by vorn-engine/tests/runtime/str_methods_cpython_test.cpp):
  vorn-engine/tests/data/str_methods_cpython.tsv  one method call per line
  vorn-engine/tests/data/str_chars_cpython.tsv    the properties of every corpus character

Where the runtime's rules deliberately differ from CPython (title splits words at blanks only and
upper-cases the first character; isdigit takes ASCII digits only; isupper/islower ask for an
alphabetic character rather than a cased one; split('') cuts at every character boundary) the
expected value is computed from CPython's own case mappings and character predicates by that rule,
and the line is marked "deviation" instead of "cpython".

Corpus choice: ICU 72 is Unicode 15 and CPython 3.11 is Unicode 14. The corpus holds no character
that is new in Unicode 15 or whose properties changed between the two; the character table lets the
test check that every corpus character has the same properties and mappings in both. It also leaves
out U+001C..U+001F (white space to CPython, not White_Space) and letter-like characters outside the
L* categories (Alphabetic but not str.isalpha), whose differences are tested apart.

Line format: fields separated by tabs. A value is one or more fields:
  s:TEXT  str (backslash, control characters, U+0085, U+2028, U+2029 written as \\u{hex}, \\\\)
  i:N  int    b:0 / b:1  bool    n:  None
  t:K / l:K / d:K  tuple, list or dict of K values (K key/value pairs) in the K (2K) fields after it
  e:KIND:TEXT  an error (KIND Value)
A call line: marker, method, receiver value, argument count, argument values, result value.

Run: python3 tools/gen_str_methods_table.py   (CPython 3.11)
"""
import os
import sys

from oracle_common import ENGINE_DATA

assert sys.version_info[:2] == (3, 11), "the table is made with CPython 3.11"


CORPUS = [
    # ASCII
    "", "a", "hello world", "  Hello,  World!\t\n", "abcabcab", "x-y_z 12 ab'cd", "HELLO",
    "MiXeD CaSe", "12345", "+42", "-7", "a\tb\nc\rd\x0be\x0cf", "   ", "aaaa", "they're 1st-rate",
    # Latin-1
    "héllo wörld", "Ça va? À bientôt", "ÿ", "µ", "ª º", "\xa0nbsp\xa0", "×÷", "¹²³", "ÀÉÎÕÜ",
    "\x85next\x85", "½ é",
    # Greek, with final sigma
    "ΟΔΟΣ", "ΑΣ ΣΑ Σ", "Σ", "ὈΔΥΣΣΕΎΣ", "ΐ", "καλημέρα κόσμε", "ΣΑΣ.ΣΑΣ", "άΣ'",
    # German sharp s
    "ß", "ßa", "straße STRASSE", "ẞ",
    # Turkish dotted and dotless i
    "İ", "İstanbul", "ıi", "DİYARBAKIR",
    # CJK and ideographic space
    "中文字符", "漢字 かな カナ", "日本語テキスト\u3000全角スペース", "１２３",
    # emoji (Unicode 14 or earlier only)
    "😀", "a😀b😀c", "👍🏽", "🇫🇷", "👨\u200d👩\u200d👧",
    # other case and space traits
    "ǅungla", "ﬁne ﬂow", "ŉ", "\u2003em\u2009thin\u3000", "\u2028line\u2029para", "\u1680ogham",
    "\u202f\u205f", "Ab\u00adc",
]

EXCLUDED = set(range(0x1C, 0x20))

ESCAPE = set(range(0x20)) | {0x7F, 0x85, 0x2028, 0x2029}


def esc(s):
    out = []
    for ch in s:
        cp = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif cp in ESCAPE:
            out.append("\\u{%x}" % cp)
        else:
            out.append(ch)
    return "".join(out)


def enc(v):
    if v is None:
        return ["n:"]
    if isinstance(v, bool):
        return ["b:%d" % v]
    if isinstance(v, int):
        return ["i:%d" % v]
    if isinstance(v, str):
        return ["s:" + esc(v)]
    if isinstance(v, tuple):
        return ["t:%d" % len(v)] + [f for x in v for f in enc(x)]
    if isinstance(v, list):
        return ["l:%d" % len(v)] + [f for x in v for f in enc(x)]
    if isinstance(v, dict):
        return ["d:%d" % len(v)] + [f for k, x in v.items() for f in enc(k) + enc(x)]
    raise TypeError(v)


def call(s, method, args):
    try:
        return getattr(s, method)(*args)
    except ValueError as e:
        return ("error", "Value", str(e))


def enc_result(r):
    if isinstance(r, tuple) and len(r) == 3 and r[0] == "error":
        return ["e:%s:%s" % (r[1], esc(r[2]))]
    return enc(r)


# ---- the runtime's own rules where they differ from CPython ------------------------------------------

def rule_title(s):
    words = []
    for w in s.split(" "):
        head = w[:1]
        low = w.lower()
        assert low.startswith(head.lower())
        words.append(head.upper() + low[len(head.lower()):])
    return " ".join(words)


def rule_isdigit(s):
    return s != "" and all("0" <= c <= "9" for c in s)


def alphabetic(c):
    return c.isalpha()  # the corpus holds no character where Alphabetic and str.isalpha differ


def rule_isupper(s):
    return any(alphabetic(c) for c in s) and not any(c.islower() for c in s)


def rule_islower(s):
    return any(alphabetic(c) for c in s) and not any(c.isupper() for c in s)


def rule_split(s, sep):
    if sep == "":
        return [""] + list(s) + [""]
    return s.split(sep)


RULES = {
    "title": lambda s, args: rule_title(s),
    "isdigit": lambda s, args: rule_isdigit(s),
    "isupper": lambda s, args: rule_isupper(s),
    "islower": lambda s, args: rule_islower(s),
}


def calls_for(s):
    n = len(s)
    chars = list(dict.fromkeys(s))[:3]
    subs = [""] + chars + [s[i:i + 2] for i in (0, n // 2) if n >= 2] + ["Q#"]
    starts = [None, -2, 1, n, n + 1]
    out = []
    for m in ("center", "ljust", "rjust"):
        for w in (n - 1, n + 1, n + 4, n + 5):
            out.append((m, (w,)))
            for fill in ("*", "中", "😀"):
                out.append((m, (w, fill)))
    for w in (0, n, n + 1, n + 3):
        out.append(("zfill", (w,)))
    for m in ("find", "index", "count"):
        for sub in subs:
            for st in starts:
                out.append((m, (sub,) if st is None else (sub, st)))
    suffixes = ["", s[-1:], s[-3:], "x", ("zz", s[-2:]), ()]
    for suf in suffixes:
        for st in (None, 1, -3, n + 1):
            out.append(("endswith", (suf,) if st is None else (suf, st)))
    out.append(("split", ()))
    for sep in [" ", ",", "ab", ""] + chars:
        out.append(("split", (sep,)))
    for m in ("strip", "lstrip", "rstrip"):
        out.append((m, ()))
        for cs in (" ", s[:2], s[-2:] + "x", ""):
            out.append((m, (cs,)))
    for m in ("upper", "lower", "title", "isalpha", "isascii", "isdigit", "islower", "isspace", "isupper"):
        out.append((m, ()))
    for old, new in [("", "-"), (s[:2], ""), ("zz", "y")] + [(c, "Ω") for c in chars] + [(c, c + c) for c in chars[:1]]:
        out.append(("replace", (old, new)))
    for items in (["x", "é", "😀"], ["a"], []):
        out.append(("join", (items,)))
    if s:
        table = {ord(s[0]): "XY", ord(s[-1]): None, ord("a"): ord("Ω"), ord("é"): "e"}
        out.append(("translate", (table,)))
    out.append(("translate", ({},)))
    return out


def main():
    for s in CORPUS:
        assert not (set(map(ord, s)) & EXCLUDED), s
    lines = []
    for s in CORPUS:
        extra = [("-", "join", (s,))]
        for recv, m, args in [(s, m, a) for m, a in calls_for(s)] + extra:
            if m == "split" and args == ("",):
                expected, cp = rule_split(recv, ""), None
                marker = "deviation"
            else:
                cp = call(recv, m, args)
                expected = RULES[m](recv, args) if m in RULES else cp
                marker = "cpython" if expected == cp else "deviation"
            fields = [marker, m] + enc(recv) + [str(len(args))]
            for a in args:
                fields += enc(a)
            fields += enc_result(expected)
            lines.append("\t".join(fields))
    with open(os.path.join(ENGINE_DATA, "str_methods_cpython.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

    chars = sorted({c for s in CORPUS for c in s} | {"中", "😀", "*", "Ω", "é", "x", "Q", "#"})
    rows = []
    for c in chars:
        rows.append("\t".join([
            "%x" % ord(c), str(int(c.isalpha())), str(int(c.isupper())), str(int(c.islower())),
            str(int(c.isspace())), "s:" + esc(c.upper()), "s:" + esc(c.lower())]))
    with open(os.path.join(ENGINE_DATA, "str_chars_cpython.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
