#!/usr/bin/env python3
"""Checks the regression set of questions in words (quantum-physics/tests/data/ask_regression.json).

Each row is a question copied from public teaching material, with its source address, the capability
that answers it, the inputs the question states and every quantity it states.  The checks:

  * the file is a JSON array of at least MIN_ROWS objects, no question twice;
  * every row holds q, source, key, inputs, stated and optionally implied, note and asks, in that order and nothing
    else; asks, where given, names the output of key the question asks for;
  * q is a non-empty text under MAX_QUESTION characters, source an http(s) address;
  * key names one of the model's capability files, and every input symbol is one of its inputs;
  * a choice input holds one of the choices its capability lists, an integer input a bare integer,
    a number input a number with an optional unit, or, on an input of no kind, a fraction of whole
    numbers as the program reads one ("3/2"), and the unit names only what the unit table holds
    (the table, its special units and prefixes are read from the unit parser's source,
    vorn-engine/src/engine/units.cpp, so that the check knows every unit the program knows);
  * every stated quantity is a number (or a fraction) with an optional unit, and every input value (choices aside:
    they are names, not quantities) is among the stated quantities.  An input without a unit matches
    a stated quantity of the same number (a mass in MeV written as the bare number its input takes);
  * implied, where given, holds the inputs that what the question names gives rather than states (an
    electron's mass), each an input of key no stated input also holds, with a value as an input takes.

Run from the repository root or anywhere: python3 tools/ask_regression_check.py [file]
Exit status 0 when the file passes, 1 with one line per fault otherwise.
"""
import functools
import json
from fractions import Fraction
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "quantum-physics" / "tests" / "data" / "ask_regression.json"
CAPS = ROOT / "quantum-physics" / "data" / "caps"

MIN_ROWS = 100
MAX_QUESTION = 2000
MEMBERS = ["q", "source", "key", "inputs", "stated", "implied", "note", "asks"]
REQUIRED = MEMBERS[:5]

NUMBER = re.compile(r"^([+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)(?: (\S.*))?$")
FRACTION = re.compile(r"^([+-]?\d+)/(\d+)(?: (\S.*))?$")
INTEGER = re.compile(r"^[+-]?\d+$")

UNITS_SOURCE = ROOT / "vorn-engine" / "src" / "engine" / "units.cpp"


def cxx_text(literal):
    """The text of a C++ string literal's body: its \\uXXXX escapes decoded."""
    return re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), literal)


def table_entries(source, name, entry):
    """The entries of the constant array `name` in the unit parser's source, each as the groups of the
    pattern `entry`; every entry of the array must match it."""
    m = re.search(r"\b" + name + r"\[\]\s*=\s*\{(.*?)\n\};", source, re.S)
    if not m:
        raise ValueError(f"{UNITS_SOURCE}: no table {name}")
    found = re.findall(entry, m.group(1))
    if not found or len(found) != m.group(1).count('{"'):
        raise ValueError(f"{UNITS_SOURCE}: the entries of {name} do not read")
    return found


@functools.cache
def unit_table():
    """The unit parser's own tables, read from its source: each name with whether it takes an SI
    prefix, the special units (degrees, revolutions) and the prefixes."""
    source = UNITS_SOURCE.read_text(encoding="utf-8")
    names = {cxx_text(n): p == "true" for n, p in
             table_entries(source, "kUnitTable", r'\{"([^"]+)",\s*\{[^}]*\},\s*[^,{}]+,\s*(true|false)\}')}
    special = {cxx_text(n) for n in table_entries(source, "kSpecialUnits", r'\{"([^"]+)",\s*BaseDim::')}
    prefixes = [cxx_text(n) for n in table_entries(source, "kUnitPrefixes", r'\{"([^"]+)",\s*[0-9.e+-]+\}')]
    return names, special, prefixes


UNIT_TOKEN = re.compile(r"[^\s*/^()\d+\-.\u00b2\u00b3\u00b7\u22c5\u2212]+")


def unit_name_known(name):
    names, special, prefixes = unit_table()
    if name in names or name in special:
        return True
    return any(name.startswith(p) and names.get(name[len(p):]) for p in prefixes)


def unknown_unit_names(unit):
    return [tok for tok in UNIT_TOKEN.findall(unit) if not unit_name_known(tok)]


def load_capabilities():
    caps = {}
    for path in sorted(CAPS.glob("*.json")):
        package = json.loads(path.read_text(encoding="utf-8"))["package"]
        caps[package["key"]] = {i["symbol"]: i for i in package["inputs"]}
    return caps


def load_outputs():
    outputs = {}
    for path in sorted(CAPS.glob("*.json")):
        package = json.loads(path.read_text(encoding="utf-8"))["package"]
        outputs[package["key"]] = {o["symbol"] for o in package["outputs"]}
    return outputs


def split_quantity(text):
    """The number and the unit text (None without a unit) of 'number unit' or 'p/q unit', or None."""
    if not isinstance(text, str):
        return None
    m = NUMBER.match(text)
    if m:
        return float(m.group(1)), m.group(2)
    m = FRACTION.match(text)
    if not m or int(m.group(2)) == 0:
        return None
    return float(Fraction(int(m.group(1)), int(m.group(2)))), m.group(3)


def input_fault(value, entry):
    if not isinstance(value, str):
        return "is not a text"
    if entry.get("type") == "choice":
        return None if value in entry.get("choices", []) else "is none of the choices " + ", ".join(entry["choices"])
    if entry.get("type") == "integer":
        return None if INTEGER.match(value) else "is no bare integer"
    parsed = split_quantity(value)
    if parsed is None:
        return "is no number with an optional unit"
    number, unit = parsed
    if FRACTION.match(value) and (unit is not None or entry.get("kind") not in ("number", None)):
        return "is a fraction, which only a plain number input reads as written"
    if unit is None:
        # A dimensioned input takes a bare number only for zero, where the unit does not matter.
        if entry.get("kind") not in ("number", None) and number != 0.0:
            return "has no unit, but the input is a " + entry["kind"]
        return None
    unknown = unknown_unit_names(unit)
    if unknown:
        return "names no unit of the table: " + ", ".join(unknown)
    return None


def stated_match(value, stated):
    if value in stated:
        return True
    parsed = split_quantity(value)
    if parsed is None or parsed[1] is not None:
        return False
    return any((s := split_quantity(t)) is not None and s[0] == parsed[0] for t in stated)


def check_row(index, row, caps, outputs):
    where = f"row {index}"
    if not isinstance(row, dict):
        return [f"{where}: not an object"]
    faults = []
    names = list(row)
    missing = [m for m in REQUIRED if m not in row]
    if missing:
        faults.append(f"{where}: missing {', '.join(missing)}")
    extra = [m for m in names if m not in MEMBERS]
    if extra:
        faults.append(f"{where}: unknown members {', '.join(extra)}")
    if [m for m in MEMBERS if m in row] != [m for m in names if m in MEMBERS]:
        faults.append(f"{where}: members out of order (want {', '.join(MEMBERS)})")
    if faults:
        return faults

    q, source, key, inputs, stated = (row[m] for m in REQUIRED)
    if not isinstance(q, str) or not q.strip():
        faults.append(f"{where}: empty question")
    elif len(q) >= MAX_QUESTION:
        faults.append(f"{where}: question of {len(q)} characters")
    if not isinstance(source, str) or not re.match(r"^https?://\S+$", source):
        faults.append(f"{where}: source {source!r} is no http(s) address")
    if "note" in row and (not isinstance(row["note"], str) or not row["note"].strip()):
        faults.append(f"{where}: empty note")
    if not isinstance(stated, list) or not all(isinstance(s, str) for s in stated):
        faults.append(f"{where}: stated is no list of texts")
        stated = []
    for s in stated:
        if split_quantity(s) is None:
            faults.append(f"{where}: stated {s!r} is no number with an optional unit")
    if key not in caps:
        faults.append(f"{where}: key {key!r} names no capability")
        return faults
    if "asks" in row and row["asks"] not in outputs.get(key, ()):
        faults.append(f"{where}: asks {row['asks']!r} is no output of {key}")
    if not isinstance(inputs, dict):
        return faults + [f"{where}: inputs is no object"]
    for symbol, value in inputs.items():
        entry = caps[key].get(symbol)
        if entry is None:
            faults.append(f"{where}: {key} has no input {symbol!r}")
            continue
        fault = input_fault(value, entry)
        if fault:
            faults.append(f"{where}: {symbol} = {value!r} {fault}")
        elif entry.get("type") != "choice" and not stated_match(value, stated):
            faults.append(f"{where}: {symbol} = {value!r} is not among the stated quantities")
    implied = row.get("implied", {})
    if not isinstance(implied, dict):
        return faults + [f"{where}: implied is no object"]
    for symbol, value in implied.items():
        entry = caps[key].get(symbol)
        if entry is None:
            faults.append(f"{where}: {key} has no input {symbol!r}")
        elif symbol in inputs:
            faults.append(f"{where}: {symbol} is both stated and implied")
        elif fault := input_fault(value, entry):
            faults.append(f"{where}: implied {symbol} = {value!r} {fault}")
    return faults


def check(path):
    try:
        rows = json.loads(Path(path).read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        return [f"{path}: {e}"]
    if not isinstance(rows, list):
        return [f"{path}: not a JSON array"]
    caps = load_capabilities()
    outputs = load_outputs()
    try:
        unit_table()
    except (OSError, ValueError) as e:
        return [str(e)]
    faults = []
    seen = {}
    for i, row in enumerate(rows):
        faults += check_row(i, row, caps, outputs)
        q = row.get("q") if isinstance(row, dict) else None
        if isinstance(q, str):
            if q in seen:
                faults.append(f"row {i}: the question of row {seen[q]} again")
            seen.setdefault(q, i)
    if len(rows) < MIN_ROWS:
        faults.append(f"{path}: {len(rows)} rows, fewer than {MIN_ROWS}")
    return faults


def main(argv):
    path = argv[1] if len(argv) > 1 else DATA
    faults = check(path)
    for f in faults:
        print(f)
    if not faults:
        rows = json.loads(Path(path).read_text(encoding="utf-8"))
        print(f"{len(rows)} questions over {len({r['key'] for r in rows})} capabilities")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
