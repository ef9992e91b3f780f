#!/usr/bin/env python3
"""Expected values of the search index tests, written to vorn-engine/tests/data/search_oracle.json:

- "siphash13": byte strings (hex) and their SipHash-1-3 with zero keys, from CPython's own bytes hash.
  With PYTHONHASHSEED=0 CPython hashes a non-empty bytes object with SipHash-1-3 under an all-zero key
  (sys.hash_info.algorithm is 'siphash13'); the script re-runs itself under that seed.
- "fingerprints": the package fingerprint of vorn-engine/tests/data/search_package.json, and of the same
  package with the last character of its first procedure's key moved to the front of its name: the byte
  stream is built here from the package's JSON.
- "idf": ln(N / df + 1) in single precision (N and df as floats, the quotient rounded, plus one rounded,
  then the correctly rounded logarithm) for the fixture's N and every df from 1 to N, by mpmath."""
import json
import os
import subprocess
import sys

import mpmath

from oracle_common import ENGINE_DATA

FIXTURE = os.path.join(ENGINE_DATA, "search_package.json")
OUT = os.path.join(ENGINE_DATA, "search_oracle.json")


def siphash13(data):
    assert data, "CPython hashes the empty bytes object to 0, not by SipHash"
    h = hash(bytes(data))
    assert h != -2, "CPython writes a hash of -1 as -2"
    return h & 0xFFFFFFFFFFFFFFFF


def vectors():
    samples = [b"a", b"abc", b"abcdefg", b"abcdefgh", b"abcdefghi", b"\xff", b"\x00" * 8, b"\x00" * 15,
               bytes(range(64)), "Photon energy \u03bb \u2026".encode("utf-8"), b"\xff" * 17]
    # Every length from 1 to 24 exercises each tail length and the whole-word path.
    samples += [bytes((7 * k + 3) & 0xFF for k in range(n)) for n in range(1, 25)]
    return [[s.hex(), str(siphash13(s))] for s in samples]


def fingerprint_stream(package):
    out = bytearray()
    count = lambda n: n.to_bytes(8, "little")
    text = lambda s: s.encode("utf-8") + b"\xff"
    out += text(package.get("model", ""))
    out += text(package.get("version", ""))
    out += count(len(package.get("forms", [])))
    for r in package.get("relations", []):
        out += text(r["key"])
    for p in package.get("procedures", []):
        templates = [t for t in p.get("templates", []) if isinstance(t, str)]
        out += text(p["key"]) + text(p["name"]) + count(len(templates)) + count(len(p.get("inputs", [])))
    return bytes(out)


def fingerprints():
    with open(FIXTURE, encoding="utf-8") as f:
        package = json.load(f)
    base = siphash13(fingerprint_stream(package))
    first = package["procedures"][0]
    first["name"] = first["key"][-1] + first["name"]
    first["key"] = first["key"][:-1]
    moved = siphash13(fingerprint_stream(package))
    return {"base": str(base), "key_char_moved": str(moved)}, len(package["relations"]) + len(package["procedures"])


def f32(x):
    with mpmath.workprec(24):
        return +x


def idf_rows(n):
    rows = []
    for df in range(1, n + 1):
        q = f32(mpmath.mpf(n) / df)
        s = f32(q + 1)
        with mpmath.workprec(200):
            v = mpmath.log(s)
        rows.append([n, df, float(f32(v))])
    return rows


def main():
    if os.environ.get("PYTHONHASHSEED") != "0":
        env = dict(os.environ, PYTHONHASHSEED="0")
        sys.exit(subprocess.call([sys.executable] + sys.argv, env=env))
    assert sys.hash_info.algorithm == "siphash13", sys.hash_info
    prints, n = fingerprints()
    table = {"siphash13": vectors(), "fingerprints": prints, "idf": idf_rows(n)}
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("{\n")
        for k, (name, value) in enumerate(table.items()):
            if isinstance(value, list):
                body = "[\n  " + ",\n  ".join(json.dumps(r) for r in value) + "\n ]"
            else:
                body = json.dumps(value)
            f.write(" %s: %s%s\n" % (json.dumps(name), body, "," if k + 1 < len(table) else ""))
        f.write("}\n")


if __name__ == "__main__":
    main()
