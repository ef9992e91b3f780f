#!/usr/bin/env python3
"""Expected display texts of JSON values, as CPython shows the values json.loads gives.

Writes vorn-engine/tests/data/json_display.json: a list of rows
[why, JSON document text, display text, short value text or null].

The display text is CPython's repr() of the document read with json.loads, with the number rules of
given input values: an integer text within the signed 64-bit range stays an int, every other number
is a float, and a number that is not a finite double is nan. The short value text is the explanation
form: numbers with a point or an exponent by '%.6g', integer texts unchanged ("-0" as "0"), yes/no,
{"re", "im"} objects as "a + bi", nothing (null) for anything that holds a null.
"""
import json
import math
import os
import random

from oracle_common import ENGINE_DATA, write_json_rows

I64_MIN, I64_MAX = -(2 ** 63), 2 ** 63 - 1


def read_int(text):
    n = int(text)
    return n if I64_MIN <= n <= I64_MAX else read_float(text)


def read_float(text):
    x = float(text)
    return x if math.isfinite(x) else math.nan


def display(doc):
    return repr(json.loads(doc, parse_int=read_int, parse_float=read_float))


# ---- Documents as trees, so that number texts are kept exactly --------------------------------

def to_text(node, rng):
    kind = node[0]
    if kind == "null":
        return "null"
    if kind == "bool":
        return "true" if node[1] else "false"
    if kind == "num":
        return node[1]
    if kind == "str":
        return json.dumps(node[1], ensure_ascii=rng.random() < 0.5)
    sep = rng.choice([",", ", ", " ,\n "])
    if kind == "arr":
        return "[" + sep.join(to_text(x, rng) for x in node[1]) + "]"
    return "{" + sep.join(json.dumps(k) + ":" + to_text(v, rng) for k, v in node[1]) + "}"


def value_text(node):
    kind = node[0]
    if kind == "null":
        return None
    if kind == "bool":
        return "yes" if node[1] else "no"
    if kind == "num":
        t = node[1]
        if any(c in t for c in ".eE"):
            return "%.6g" % float(t)
        return "0" if t == "-0" else t
    if kind == "str":
        return node[1]
    if kind == "arr":
        items = [value_text(x) for x in node[1]]
        return None if None in items else "[" + ", ".join(items) + "]"
    members = node[1]
    keys = [k for k, _ in members]
    if len(members) == 2 and sorted(keys) == ["im", "re"]:
        parts = dict(members)
        if parts["re"][0] != "num" or parts["im"][0] != "num":
            return None
        re, im = float(parts["re"][1]), float(parts["im"][1])
        negative = im < 0 or (im == 0 and math.copysign(1.0, im) < 0)
        return "%.6g" % re + (" - " if negative else " + ") + "%.6g" % abs(im) + "i"
    texts = [value_text(v) for _, v in members]
    if None in texts:
        return None
    return "{" + ", ".join(k + ": " + t for k, t in zip(keys, texts)) + "}"


NUMBER_TEXTS = [
    "0", "-0", "7", "-42", "2.50", "1e2", "1E2", "-0.0", "0.1", "1e400", "-1e400", "1e-400", "5e-324",
    "1.7976931348623157e308", "9223372036854775807", "-9223372036854775808", "9223372036854775808",
    "18446744073709551616", "123456789012345678901234567890", "1e16", "1e15", "123e-7", "0.0001",
    "0.00001", "1234567.891", "100.0", "3.14159265358979", "-2.5E-3", "1e22", "1e-5",
]
CHARS = ["a", "Z", " ", "'", '"', "\\", "\n", "\t", "\r", "\x01", "\x08", "\x0c", "\x1f", "\x7f",
         "\u00e9", "\u4e2d", "\U0001F600", "/", "{", "}", ":", "x", "re", "im"]


def random_number(rng):
    r = rng.random()
    if r < 0.35:
        return rng.choice(NUMBER_TEXTS)
    if r < 0.55:
        return str(rng.randint(-10 ** rng.randint(1, 25), 10 ** rng.randint(1, 25)))
    if r < 0.8:
        return repr(rng.uniform(-1, 1) * 10 ** rng.randint(-30, 30))
    mantissa = str(rng.randint(0, 10 ** rng.randint(1, 20)))
    return mantissa + rng.choice(["", ".5", ".000"]) + rng.choice(["", "e" + str(rng.randint(-330, 330))])


def random_string(rng):
    return "".join(rng.choice(CHARS) for _ in range(rng.randint(0, 6)))


def random_node(rng, depth):
    r = rng.random()
    if depth >= 4 or r < 0.5:
        leaf = rng.random()
        if leaf < 0.08:
            return ("null",)
        if leaf < 0.16:
            return ("bool", rng.random() < 0.5)
        if leaf < 0.6:
            return ("num", random_number(rng))
        return ("str", random_string(rng))
    if r < 0.62:
        return ("obj", [("re", ("num", random_number(rng))), ("im", ("num", random_number(rng)))])
    if r < 0.8:
        return ("arr", [random_node(rng, depth + 1) for _ in range(rng.randint(0, 4))])
    keys = []
    for _ in range(rng.randint(0, 4)):
        k = random_string(rng)
        if k not in keys:
            keys.append(k)
    return ("obj", [(k, random_node(rng, depth + 1)) for k in keys])


HAND_PICKED = [
    ("the mixed list of the examples", '[1, "a", null, true, 2.5]'),
    ("an object of a list", '{"k": [1]}'),
    ("trailing zero of a float text", "2.50"),
    ("an exponent text is a float", "1e2"),
    ("beyond the double range reads as nan", "1e400"),
    ("negative zero integer text", "-0"),
    ("negative zero float text", "-0.0"),
    ("largest 64-bit integer", "9223372036854775807"),
    ("smallest 64-bit integer", "-9223372036854775808"),
    ("just beyond 64 bits becomes a float", "9223372036854775808"),
    ("2**64 becomes a float", "18446744073709551616"),
    ("a twenty-digit integer text", "12345678901234567890"),
    ("a single quote picks double quotes", '"it\'s"'),
    ("both quotes keep single quotes", '"it\'s \\"x\\""'),
    ("control characters are escaped", '"a\\tb\\nc\\u0001\\u007f"'),
    ("non-ASCII text stays", '"\\u00e9\\u4e2d\\ud83d\\ude00"'),
    ("a complex object", '{"re": 1.5, "im": -2}'),
    ("complex object with zero imaginary part", '{"re": 1, "im": 0}'),
    ("complex object with negative zero", '{"re": 1, "im": -0.0}'),
    ("complex object with a string part", '{"re": "a", "im": 1}'),
    ("complex members in the other order", '{"im": 3, "re": 0.5}'),
    ("a whole float", "2.0"),
    ("more than six significant digits", "1234567.891"),
    ("small float", "0.00001234"),
    ("true", "true"),
    ("false in a list", "[false, 0]"),
    ("null alone", "null"),
    ("null inside a list", "[1, null]"),
    ("empty containers", '[[], {}, ""]'),
    ("nested objects", '{"a": {"b": {"c": [1, 2.5e-7]}}}'),
]


def main():
    rng = random.Random(20240617)
    rows = []
    for why, doc in HAND_PICKED:
        node = tree_of(json.loads(doc, parse_int=as_num, parse_float=as_num, object_pairs_hook=lambda p: ("obj", p)))
        rows.append([why, doc, display(doc), value_text(node)])
    for _ in range(600):
        node = random_node(rng, 0)
        doc = to_text(node, rng)
        rows.append(["random", doc, display(doc), value_text(node)])
    write_json_rows(os.path.join(ENGINE_DATA, "json_display.json"), rows, ensure_ascii=True)


def as_num(text):
    return ("num", text)


def tree_of(v):
    """A json.loads result (numbers kept as text, objects as pairs) back into a tree."""
    if isinstance(v, tuple) and v[0] == "num":
        return v
    if isinstance(v, tuple) and v[0] == "obj":
        return ("obj", [(k, tree_of(x)) for k, x in v[1]])
    if v is None:
        return ("null",)
    if isinstance(v, bool):
        return ("bool", v)
    if isinstance(v, list):
        return ("arr", [tree_of(x) for x in v])
    if isinstance(v, str):
        return ("str", v)
    raise TypeError(v)


if __name__ == "__main__":
    main()
