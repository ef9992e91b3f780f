#!/usr/bin/env python3
"""Writes vorn-engine/tests/data/regex_oracle.tsv: what CPython's re answers for the SUCCEED/FAIL rows
of its own regular-expression test data (test/re_tests.py) and for a list of further cases (flags,
positions, VERBOSE comments, non-ASCII text), so the runtime's re module can be checked against it.

One line per question, tab-separated:
    label  flags  pattern  subject  op  pos  expected
pattern and subject are UTF-8 in hex. op is search, match or fullmatch (answered at character
position pos), or findall, split or sub (whole text; sub replaces every match by "<\\g<0>>").
expected for search/match/fullmatch: "-" for no match, else one "start:end" per group (group 0 first,
character positions, "x" for a group that took no part), then "|" and the named groups as
"name=index" joined by ",". For findall, split and sub: the value written as
    Str 's' + hex + "'", None N, tuple ( items ), list [ items ]   (items joined by one blank).
Those three are written only where CPython reports no empty match in the text (finditer), because the
runtime keeps the older iteration rule for empty matches on purpose.

Run: python3 tools/gen_regex_oracle.py  (CPython 3.11).
"""
import os
import re
import sys
import warnings

from test.re_tests import tests as re_tests, SUCCEED, FAIL

from oracle_common import ENGINE_DATA

OUT = os.path.join(ENGINE_DATA, "regex_oracle.tsv")

I, M, S, X = re.IGNORECASE, re.MULTILINE, re.DOTALL, re.VERBOSE

# (pattern, flags, subject, why). Each is asked by search, match and fullmatch at position 0 and, where
# a position is given as a fifth element, at that position too.
EXTRA = [
    # VERBOSE: a trailing comment, brackets and braces inside comments, escaped '#', inline (?x)
    ("a b c  # letters\n", X, "abc", "trailing comment ending in a newline"),
    ("a b c  # letters", X, "xabcx", "trailing comment without a newline"),
    ("(a) # one [ { (\n (b) # two ]\n", X, "ab", "brackets and braces inside comments"),
    ("a\\#b # a literal hash", X, "a#b", "escaped hash is not a comment"),
    ("[#] x", X, "#x", "hash inside a class is literal"),
    ("(?x) a  b # done", 0, "ab", "inline verbose flag"),
    ("a{2} # twice", X, "aa", "counted repeat before a comment"),
    ("x$ # end", X, "x\n", "dollar before a comment"),
    ("(?#a comment with $ and { and ()x", 0, "x", "comment group holds syntax characters"),
    # $ and \Z
    ("x$", 0, "x\n", "dollar before the final newline"),
    ("x$", 0, "x\n\n", "dollar not before an inner newline"),
    ("x\\Z", 0, "x\n", "\\Z only at the very end"),
    ("x\\Z", 0, "ax", "\\Z at the end"),
    ("^b$", M, "a\nb\nc", "multiline anchors"),
    ("(?m)^b$", 0, "a\nb\nc", "inline multiline keeps the engine's dollar"),
    ("(?m:b$)", 0, "b\nc", "scoped multiline"),
    ("^$", M, "a\n", "multiline caret after the final newline"),
    ("$", M, "a\nb\n", "multiline dollar"),
    # braces
    ("a{,3}", 0, "aaaa", "upper bound only"),
    ("a{2,}", 0, "aaaa", "lower bound only"),
    ("a{x}", 0, "a{x}", "letters are literal"),
    ("a{1,2,3}", 0, "a{1,2,3}", "two commas are literal"),
    ("a{", 0, "a{", "unclosed brace is literal"),
    ("a}", 0, "a}", "closing brace is literal"),
    ("{", 0, "{", "lone brace"),
    # classes
    ("[]a]+", 0, "]a]", "bracket first in a class"),
    ("[^]a]", 0, "]ab", "bracket first in a negated class"),
    ("[[]", 0, "[", "opening bracket inside a class"),
    ("[[:alpha:]]+", 0, "a:[hp", "no POSIX classes"),
    # flags
    ("abc", I, "xABCx", "ignorecase"),
    ("\u03b1\u03b2", I, "\u0391\u0392", "ignorecase beyond ASCII"),
    ("stra\u00dfe", I, "STRASSE", "no full case folding"),
    ("a.b", S, "a\nb", "dotall"),
    ("a.b", 0, "a\nb", "dot and newline"),
    ("(?i)b", 0, "aB", "inline ignorecase"),
    ("(?i:a)b", 0, "AbAB", "scoped ignorecase"),
    # positions in characters
    ("\u03b2", 0, "\u03b1\u03b2\u03b3", "two-byte characters"),
    ("(\u00e9+)(\U0001f600)", 0, "x\u00e9\u00e9\U0001f600y", "four-byte character"),
    ("b", 0, "ab", "match needs the start", 1),
    ("a", 0, "aba", "later match from a position", 1),
    ("b+", 0, "abb", "fullmatch from a position", 1),
    ("b+", 0, "abba", "fullmatch from a position fails", 1),
    ("", 0, "abc", "empty pattern beyond the text", 9),
    ("x", 0, "axbx", "negative position", -3),
    ("\u03b3", 0, "\u03b1\u03b2\u03b3\u03b3", "position in characters", 3),
    ("(?<=a)b", 0, "ab", "look-behind sees before the position", 1),
    ("\\bb", 0, "ab b", "word boundary sees before the position", 1),
    ("^b", 0, "ab", "caret is not the position", 1),
    ("\\Ab", 0, "ab", "\\A is not the position", 1),
    # Unicode classes
    ("\\w+", 0, "\u00e9t\u00e9 2", "word characters beyond ASCII"),
    ("\\d+", 0, "x\u0663\u0664", "Arabic-Indic digits"),
    ("\\s+", 0, "a\u00a0\u2003b", "Unicode spaces"),
    ("\\bdeg\\b", 0, "\u00e9deg deg", "word boundary beyond ASCII"),
    # groups, names, alternation, repetition
    ("(a)|(b)", 0, "b", "group that took no part"),
    ("(?P<x>a)(?P<y>b)?", 0, "ac", "named groups, one absent"),
    ("(?P<n>\\d+)\\.(?P=n)", 0, "12.12", "named back-reference"),
    ("(a*)*b", 0, "aab", "nested repeats"),
    ("(a|ab)(c|bcd)(d*)", 0, "abcd", "leftmost alternative first"),
    ("a|ab", 0, "ab", "fullmatch backtracks into the second alternative"),
    ("(?:(a)|b)+", 0, "ab", "group kept from an earlier iteration"),
    ("(a)?(?(1)b|c)", 0, "c", "conditional group"),
    ("a++b", 0, "aab", "possessive repeat"),
    ("(?>a+)b", 0, "aab", "atomic group"),
    ("(?<!x)y", 0, "xyay", "negative look-behind"),
    ("(?<=\u00e9)x", 0, "\u00e9x", "look-behind over a two-byte character"),
    ("\\x41\\u0042\\U00000043\\N{LATIN SMALL LETTER D}", 0, "ABCd", "Python's character escapes"),
    ("\\101\\0", 0, "A\0", "octal escapes"),
    ("[a\\d-]+", 0, "1-a", "class with an escape and a trailing hyphen"),
    ("\\v", 0, "\n\x0b", "\\v is the vertical tab only"),
    ("[\\v]", 0, "\n\x0b", "\\v in a class"),
    ("\\s", 0, "a\x1c", "information separator is a space to Python"),
    ("\\s", 0, "a\x85", "next-line is a space"),
    ("\\w+", 0, "e\u0301t\u00e9", "combining mark in a word"),
    ("\\w+", 0, "a\u00b2b", "superscript digit in a word"),
    ("\\d", 0, "\u00b2", "superscript two is no decimal digit"),
    ("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)\\11", 0, "abcdefghijkk", "two-digit back-reference"),
    ("(a)\\1010", 0, "aA0", "three octal digits are a character"),
    ("(?u)\\w+", 0, "\u00c4x", "inline unicode flag"),
    ("(?su)a.b", 0, "a\nb", "unicode flag beside another"),
    # possessive repeats of capturing groups (PCRE2's JIT reports stale captures for these)
    ("(^)*+$", 0, "{2", "possessive repeat of a group that matched nowhere"),
    ("(?!(|a)*+ b)c", 0, "xc", "possessive repeat inside a negative look-ahead"),
    ("(x)?(|y)*+z", 0, "ayyz", "possessive repeat of a group that can match empty"),
    # where the engines differ (left out by the test, each with its reason)
    ("\\B", 0, "", "\\B on an empty text"),
    ("(|\\n[ab]){,3}[a-c]?a?", 0, "\na", "a group repeated once more after matching empty"),
    # ignorecase and the Turkish letters I, which the engine does not fold
    ("I+", I, "x\u0131\u0130iIx", "ignorecase: the dotless and the dotted I are partners of I"),
    ("\u0131|\u0130", I, "iI", "and I and i of theirs"),
    ("(?i)si|SDG", 0, "\u017f\u0130\u017fdg", "the long s folds as the engine folds it"),
    ("(?P<id>i)(?P=id)(?(id)i|x)", I, "xIi\u0130", "group names keep their letter i"),
    ("(?i:i)(?-i:i)", 0, "\u0130\u0130 \u0130i", "only where ignorecase is on"),
]

# Texts for findall, split and sub.
SCAN_EXTRA = [
    ("a", 0, "banana"),
    ("(a)(n)?", 0, "banana"),
    ("n(a)", 0, "banana"),
    (",", 0, "a,b,,c"),
    ("(,)|(;)", 0, "a;b,c"),
    ("\\d+", 0, "12 ab 3\u00e94 \u0665"),
    ("(?P<k>\\w+)=(?P<v>\\w*);", 0, "a=1;b=;c=3;"),
    ("[\u03b1-\u03c9]+", 0, "x\u03b1\u03b2y\u03b3"),
    ("^\\w", M, "ab\ncd\n\nef"),
    ("\\w$", M, "ab\ncd\nef\n"),
    ("e # the letter e\n", X, "there they were"),
]


def hexs(s):
    return s.encode("utf-8").hex()


def enc(v):
    if v is None:
        return "N"
    if isinstance(v, str):
        return "'" + hexs(v) + "'"
    if isinstance(v, tuple):
        return "(" + " ".join(enc(x) for x in v) + ")"
    if isinstance(v, list):
        return "[" + " ".join(enc(x) for x in v) + "]"
    raise TypeError(v)


def match_answer(p, m):
    if m is None:
        return "-"
    spans = []
    for g in range(p.groups + 1):
        s, e = m.span(g)
        spans.append("x" if s < 0 else "%d:%d" % (s, e))
    names = ",".join("%s=%d" % (hexs(n), i) for n, i in sorted(p.groupindex.items(), key=lambda kv: kv[1]))
    return " ".join(spans) + "|" + names


def lines_for(label, pattern, flags, subject, positions, scans):
    p = re.compile(pattern, flags)
    out = []
    for pos in positions:
        for op in ("search", "match", "fullmatch"):
            m = getattr(p, op)(subject, pos)
            out.append((label, flags, pattern, subject, op, pos, match_answer(p, m)))
    if scans and not any(m.start() == m.end() for m in p.finditer(subject)):
        out.append((label, flags, pattern, subject, "findall", 0, enc(p.findall(subject))))
        out.append((label, flags, pattern, subject, "split", 0, enc(p.split(subject))))
        out.append((label, flags, pattern, subject, "sub", 0, enc(p.sub(r"<\g<0>>", subject))))
    return out


def main():
    # Some rows are nested-set look-alikes on purpose; CPython only warns about them.
    warnings.simplefilter("ignore", FutureWarning)
    rows = []
    for index, t in enumerate(re_tests):
        if len(t) < 3 or t[2] not in (SUCCEED, FAIL):
            continue
        pattern, subject = t[0], t[1]
        rows += lines_for("re_tests#%d" % index, pattern, 0, subject, [0], True)
    for k, case in enumerate(EXTRA):
        pattern, flags, subject = case[0], case[1], case[2]
        positions = [0] + ([case[4]] if len(case) > 4 else [])
        rows += lines_for("extra#%d" % k, pattern, flags, subject, positions, False)
    for k, (pattern, flags, subject) in enumerate(SCAN_EXTRA):
        rows += lines_for("scan#%d" % k, pattern, flags, subject, [0], True)

    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Generated by tools/gen_regex_oracle.py with CPython %s; do not edit.\n" % sys.version.split()[0])
        for label, flags, pattern, subject, op, pos, expected in rows:
            f.write("\t".join([label, str(int(flags)), hexs(pattern), hexs(subject), op, str(pos), expected]) + "\n")
    print("wrote %d lines to %s" % (len(rows), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
