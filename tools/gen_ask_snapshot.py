#!/usr/bin/env python3
"""Writes the question set whose readings the reader's snapshot keeps
(quantum-physics/tests/data/ask_snapshot.json).

The set is generated from the model's own data, so that a change of the reader is held to every input
of every capability:

  * every documented question of every capability, as written;
  * every answered one with each input written with each symbol the capability knows it by (its own,
    the display's, the textbook symbols beside them), in each form a physicist types it (a Greek
    letter or its name, a subscript after "_", in braces, run together, in subscript characters, "½"
    for 1/2, primes);
  * the first answered one of each capability asked as a textbook and as a homework page asks it, with
    each input's symbols in their plain form;
  * the regression set of questions copied from teaching material.

Each row is {"q", "key", "inputs"} (the capability that answers it and the value of each input the
question states, as the documented question gives it), then what the reader made of it ("read", written
by the snapshot test with VORN_ASK_SNAPSHOT_UPDATE set) and, where a reading was let get worse, "why".
A row the set keeps keeps its "read" and "why" when the set is written again.

Run from anywhere: python3 tools/gen_ask_snapshot.py
"""
import json
import re
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA = ROOT / "quantum-physics" / "data"
OUT = ROOT / "quantum-physics" / "tests" / "data" / "ask_snapshot.json"
REGRESSION = ROOT / "quantum-physics" / "tests" / "data" / "ask_regression.json"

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
    """The symbols an input is known by: its own, then the display's and the textbook's for it."""
    out = [symbol]
    display = cap.get("display", {})
    for table in ("symbols", "textbook_symbols"):
        for written, stands in display.get(table, {}).items():
            parts = stands.split(" ")
            if len(parts) >= 2 and parts[0] == "in" and parts[1] == symbol:
                out.append(written)
    return list(dict.fromkeys(out))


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
    record = cap["package"]
    key = record["key"]
    known = {}
    for i in record["inputs"]:
        for written in input_symbols(cap, i["symbol"]):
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
        rows.append((q, key, inputs))
        if form["outcome"] != "SOLVED" or parsed is None:
            continue
        head, items = parsed
        for k, (_, value, symbol) in enumerate(items):
            if symbol is None:
                continue
            for written in input_symbols(cap, symbol):
                for form_text in written_forms(written):
                    changed = list(items)
                    changed[k] = (form_text, value, symbol)
                    rows.append((f"{head}: {joined(changed)}", key, inputs))
        if not first_answered:
            continue
        first_answered = False
        meaning = primary_meaning(record)
        variants = [list(items)]
        for k, (_, value, symbol) in enumerate(items):
            if symbol is None:
                continue
            for written in input_symbols(cap, symbol)[1:]:
                changed = list(items)
                changed[k] = (written_forms(written)[0], value, symbol)
                variants.append(changed)
        for changed in variants:
            rows.append((f"Find the {meaning} for {with_and(changed)}.", key, inputs))
            rows.append((f"{record['name']} problem: given {with_and(changed)}, what is the {meaning}?", key, inputs))
    return rows


def main():
    manifest = json.loads((DATA / "manifest.json").read_text(encoding="utf-8"))
    rows = []
    for key in manifest["procedures"]:
        cap = json.loads((DATA / "caps" / f"{key}.json").read_text(encoding="utf-8"))
        rows += rows_of_capability(cap)
    for r in json.loads(REGRESSION.read_text(encoding="utf-8")):
        rows.append((r["q"], r["key"], r["inputs"]))

    kept = {}
    if OUT.exists():
        for r in json.loads(OUT.read_text(encoding="utf-8")):
            kept[(r["q"], r["key"])] = r
    seen = set()
    lines = []
    for q, key, inputs in rows:
        if (q, key) in seen:
            continue
        seen.add((q, key))
        row = {"q": q, "key": key, "inputs": inputs}
        old = kept.get((q, key))
        if old is not None and old.get("inputs") == inputs:
            for member in ("read", "why"):
                if member in old:
                    row[member] = old[member]
        lines.append(json.dumps(row, ensure_ascii=False, separators=(",", ":")))
    OUT.write_text("[\n" + ",\n".join(lines) + "\n]\n", encoding="utf-8")
    print(f"{OUT}: {len(lines)} questions")


if __name__ == "__main__":
    main()
