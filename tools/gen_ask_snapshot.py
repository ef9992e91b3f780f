#!/usr/bin/env python3
"""Writes the question set whose readings the reader's snapshot keeps
(quantum-physics/tests/data/ask_snapshot.json).

The set is generated from the model's own data, so that a change of the reader is held to every input
of every capability:

  * every documented question of every capability, as written;
  * every answered one with each input written with each symbol the capability knows it by (its own,
    the display's, the textbook symbols beside them, a plain number in the
    unit a textbook symbol names: "β = 0.6" for v = 0.6 c), in each form a physicist types it (a Greek
    letter or its name, a subscript after "_", in braces, run together, in subscript characters, "½"
    for 1/2, primes);
  * every answered one with each plain number whose meaning names a unit written with that unit, and
    with it less its power of c ("m1 = 0.938 GeV" for a mass in GeV/c^2);
  * the first answered one of each capability asked as a textbook and as a homework page asks it, with
    each input's symbols in their plain form;
  * the regression set of questions copied from teaching material;
  * the textbook set: questions in the wordings of textbooks and homework pages, each with the
    capability it is about and the values it states, and those what it names gives ("implied").

Each row is {"q", "key", "inputs"} (the capability that answers it and the value of each input the
question states, as the documented question gives it), "asks" where the question names the output it
asks for (empty where it asks for no output of its capability, only the other side of one), then what
the reader made of it ("read", written by the snapshot test with
VORN_ASK_SNAPSHOT_UPDATE set). A row the set keeps keeps its "read" when the set is written again, and
a row the data no longer writes is kept as it stands, so that no question is lost: with
--drop-unwritten those rows are dropped, each named.

Run from anywhere: python3 tools/gen_ask_snapshot.py [--drop-unwritten]
"""
import sys
import json
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "quantum-physics" / "data"
OUT = ROOT / "quantum-physics" / "tests" / "data" / "ask_snapshot.json"
REGRESSION = ROOT / "quantum-physics" / "tests" / "data" / "ask_regression.json"
TEXTBOOK = ROOT / "quantum-physics" / "tests" / "data" / "ask_textbook.json"

GREEK = {
    "alpha": ("\u03b1", "\u0391"), "beta": ("\u03b2", "\u0392"), "gamma": ("\u03b3", "\u0393"),
    "delta": ("\u03b4", "\u0394"), "epsilon": ("\u03b5", "\u0395"), "zeta": ("\u03b6", "\u0396"),
    "eta": ("\u03b7", "\u0397"), "theta": ("\u03b8", "\u0398"), "kappa": ("\u03ba", "\u039a"),
    "lambda": ("\u03bb", "\u039b"), "mu": ("\u03bc", "\u039c"), "nu": ("\u03bd", "\u039d"),
    "xi": ("\u03be", "\u039e"), "pi": ("\u03c0", "\u03a0"), "rho": ("\u03c1", "\u03a1"),
    "sigma": ("\u03c3", "\u03a3"), "tau": ("\u03c4", "\u03a4"), "phi": ("\u03c6", "\u03a6"),
    "chi": ("\u03c7", "\u03a7"), "psi": ("\u03c8", "\u03a8"), "omega": ("\u03c9", "\u03a9"),
}
SUBSCRIPT = dict(zip("0123456789aeoxhklmnpstiruvj",
                     "\u2080\u2081\u2082\u2083\u2084\u2085\u2086\u2087\u2088\u2089"
                     "\u2090\u2091\u2092\u2093\u2095\u2096\u2097\u2098\u2099\u209a\u209b\u209c"
                     "\u1d62\u1d63\u1d64\u1d65\u2c7c"))
# Words a run-together symbol would spell that read as words ("a" and "re", "M" and "u").
WORDS = {"at", "as", "an", "and", "in", "is", "it", "of", "on", "or", "to", "by", "be", "if", "no", "so",
         "the", "for", "are", "was", "all", "per", "its", "mu", "nu", "xi", "pi", "eta", "tau", "phi", "chi", "psi"}


def base_forms(base):
    """A Greek letter stands for its name and the name for the letter, in either case."""
    for name, (small, capital) in GREEK.items():
        if base in (small, name):
            return [small, name]
        if base in (capital, name.capitalize()):
            return [capital, name.capitalize()]
    return [base]


def written_forms(text):
    """Every way the symbol is typed; a text with signs no typed symbol holds only as it is."""
    if re.search(r"[\^+\-\u2192\u221a. ]", text):
        return [text]
    primes = ""
    while len(text) > 1 and text.endswith("'"):
        primes += "'"
        text = text[:-1]
    base, sub = text, ""
    if "_" in text[1:]:
        base, sub = text.split("_", 1)
    elif len(text) >= 2 and text[0].isascii() and text[0].isalpha() and text[1:].isdigit():
        base, sub = text[0], text[1:]
    elif text and not text[0].isascii():
        base, sub = text[0], text[1:]
    forms = []
    for b in base_forms(base):
        if not sub:
            forms.append(b + primes)
            continue
        forms += [f"{b}_{sub}{primes}", f"{b}_{{{sub}}}{primes}"]
        if len(b) != 1:
            continue
        together = b + sub
        if "_" not in sub and together.lower() not in GREEK and together.lower() not in WORDS:
            forms.append(together + primes)
        if all(c in SUBSCRIPT for c in sub):
            forms.append(b + "".join(SUBSCRIPT[c] for c in sub) + primes)
        if sub == "1/2":
            forms.append(b + "\u00bd" + primes)
    return list(dict.fromkeys(forms))


def input_symbols(cap, symbol):
    """The symbols an input is known by, each with the unit a plain number written with it is in (or
    None): its own, then the display's and the textbooks' for it."""
    out = [(symbol, None)]
    display = cap.get("display", {})
    for written, stands in display.get("symbols", {}).items():
        parts = stands.split(" ")
        if len(parts) >= 2 and parts[0] == "in" and parts[1] == symbol:
            out.append((written, None))
    for text in display.get("textbook_symbols", {}).get("in", {}).get(symbol, []):
        written, _, unit = text.partition(" ")
        out.append((written, unit or None))
    return list(dict.fromkeys(out))


def value_for(value, unit):
    """The value as written with a symbol whose plain number is in `unit` ("0.6 c" as 0.6 for β), or
    None where the value is in another unit."""
    if unit is None:
        return value
    number, _, written_unit = str(value).partition(" ")
    return number if written_unit == unit else None


NAMED_UNIT = re.compile(r"^(u|[kMGT]?eV(/c(\^2)?)?)$")


def named_unit(meaning):
    """The unit a plain number's meaning says it is in, "(u)", "(GeV/c^2)", "in GeV/c"; None for none."""
    for m in re.finditer(r"\(([^()]*)\)|(?:^| |\()in ([^ ,;)]+)", meaning):
        text = m.group(1) if m.group(1) is not None else m.group(2)
        if NAMED_UNIT.match(text):
            return text
    return None


def unit_forms(unit):
    """The named unit as written, and without its power of c where it has one ("GeV" for "GeV/c^2")."""
    bare = re.sub(r"/c(\^2)?$", "", unit)
    return [unit] if bare == unit else [unit, bare]


def items_of(q, known):
    """The "symbol = value" items of a documented question "Name: a = 1, b = 2" in order, each as
    (written symbol, value text, the input it writes or None), and the question's head; None for a
    question of another shape. `known` maps every written form of every input's symbols to the input."""
    head, sep, rest = q.partition(": ")
    if not sep:
        return None
    starts = [(m.start(1), m.group(1)) for m in re.finditer(r"(?:^|, |; )([^\s=,;]+) = ", rest)]
    if not starts or starts[0][0] != 0:
        return None
    items = []
    for k, (at, s) in enumerate(starts):
        end = starts[k + 1][0] if k + 1 < len(starts) else len(rest)
        text = rest[at:end].rstrip(",; ")
        items.append((s, text[len(s) + 3:], known.get(s)))
    return head, items


def joined(items):
    return ", ".join(f"{s} = {v}" for s, v, _ in items)


def with_and(items):
    texts = [f"{s} = {v}" for s, v, _ in items]
    return texts[0] if len(texts) == 1 else ", ".join(texts[:-1]) + " and " + texts[-1]


def primary_meaning(record):
    for out in record["outputs"]:
        if out["symbol"] == record.get("primary"):
            return out["meaning"]
    return record["outputs"][0]["meaning"]


def rows_of_capability(cap):
    """The capability's rows, each (q, key, inputs, asks): asks is the output the question names, or None."""
    record = cap["package"]
    key = record["key"]
    known = {}
    for i in record["inputs"]:
        for written, _ in input_symbols(cap, i["symbol"]):
            for form_text in written_forms(written):
                known.setdefault(form_text, i["symbol"])
    rows = []
    first_answered = True
    for form in cap["forms"]:
        q = form["q"]
        parsed = items_of(q, known)
        if form["outcome"] == "SOLVED":
            inputs = form["inputs"]
        elif parsed is not None and all(symbol is not None for _, _, symbol in parsed[1]):
            # A question the capability refuses or lacks a value for still states the values it writes.
            inputs = {symbol: value for _, value, symbol in parsed[1]}
        else:
            inputs = {}
        rows.append((q, key, inputs, None))
        if form["outcome"] != "SOLVED" or parsed is None:
            continue
        head, items = parsed
        for k, (_, value, symbol) in enumerate(items):
            if symbol is None:
                continue
            for written, unit in input_symbols(cap, symbol):
                written_value = value_for(value, unit)
                if written_value is None:
                    continue
                for form_text in written_forms(written):
                    changed = list(items)
                    changed[k] = (form_text, written_value, symbol)
                    rows.append((f"{head}: {joined(changed)}", key, inputs, None))
        # Each plain number written with the unit its meaning names.
        for k, (written, value, symbol) in enumerate(items):
            spec = next((i for i in record["inputs"] if i["symbol"] == symbol), None)
            unit = named_unit(spec["meaning"]) if spec and spec.get("kind") in ("", "number") and spec["type"] == "number" else None
            if unit is None:
                continue
            for unit_text in unit_forms(unit):
                changed = list(items)
                changed[k] = (written, f"{value} {unit_text}", symbol)
                rows.append((f"{head}: {joined(changed)}", key, inputs, None))
        if not first_answered:
            continue
        first_answered = False
        meaning = primary_meaning(record)
        variants = [list(items)]
        for k, (_, value, symbol) in enumerate(items):
            if symbol is None:
                continue
            for written, unit in input_symbols(cap, symbol)[1:]:
                written_value = value_for(value, unit)
                if written_value is None:
                    continue
                changed = list(items)
                changed[k] = (written_forms(written)[0], written_value, symbol)
                variants.append(changed)
        for changed in variants:
            primary = record.get("primary")
            rows.append((f"Find the {meaning} for {with_and(changed)}.", key, inputs, primary))
            rows.append((f"{record['name']} problem: given {with_and(changed)}, what is the {meaning}?", key, inputs,
                         primary))
    return rows


def main():
    drop_unwritten = "--drop-unwritten" in sys.argv[1:]
    manifest = json.loads((DATA / "manifest.json").read_text(encoding="utf-8"))
    rows = []
    for key in manifest["procedures"]:
        cap = json.loads((DATA / "caps" / f"{key}.json").read_text(encoding="utf-8"))
        rows += rows_of_capability(cap)
    # A value what the question names gives ("an electron": its mass) is a value of the row as well.
    for r in json.loads(REGRESSION.read_text(encoding="utf-8")):
        rows.append((r["q"], r["key"], {**r["inputs"], **r.get("implied", {})}, r.get("asks")))
    for r in json.loads(TEXTBOOK.read_text(encoding="utf-8")):
        rows.append((r["q"], r["key"], {**r["inputs"], **r.get("implied", {})}, r.get("asks")))

    old_rows = json.loads(OUT.read_text(encoding="utf-8")) if OUT.exists() else []
    kept = {(r["q"], r["key"]): r for r in old_rows}
    seen = set()
    out = []
    for q, key, inputs, asks in rows:
        if (q, key) in seen:
            continue
        seen.add((q, key))
        row = {"q": q, "key": key, "inputs": inputs}
        if asks is not None:
            row["asks"] = asks
        old = kept.get((q, key))
        if old is not None and old.get("inputs") == inputs and old.get("asks") in (None, asks) and "read" in old:
            row["read"] = old["read"]
        out.append(row)
    unwritten = [r for r in old_rows if (r["q"], r["key"]) not in seen]
    for r in unwritten:
        print(f"{'dropped' if drop_unwritten else 'kept'}, no longer written: {r['key']}: {r['q']}")
        if not drop_unwritten:
            out.append({m: r[m] for m in ("q", "key", "inputs", "asks", "read") if m in r})
    lines = [json.dumps(row, ensure_ascii=False, separators=(",", ":")) for row in out]
    OUT.write_text("[\n" + ",\n".join(lines) + "\n]\n", encoding="utf-8")
    print(f"{OUT}: {len(lines)} questions (the snapshot test's kSnapshotRows)")


if __name__ == "__main__":
    main()
