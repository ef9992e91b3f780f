"""Pieces the oracle-table generators in tools/ share: where the committed tables live, the program's
repr of a text, the model's rounding of an output, input values with units as the program binds them,
a compute request with its expected answer as a table row, and the rows of capabilities given by key,
the text forms of big floats and doubles in the numeric tables with their header, and the writers of
line files and JSON row lists."""
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENGINE_DATA = os.path.join(ROOT, "vorn-engine", "tests", "data")
MODEL_DATA = os.path.join(ROOT, "quantum-physics", "tests", "data")


def runtime_str_repr(text):
    """The program's repr of a text: CPython's quoting and escapes for the backslash, the quote, tab,
    line feed, carriage return and the other ASCII control characters; every non-ASCII character is
    written as itself (CPython would escape the unprintable ones, such as U+3000)."""
    quote = '"' if "'" in text and '"' not in text else "'"
    out = [quote]
    for ch in text:
        if ch == "\t":
            out.append("\\t")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\\":
            out.append("\\\\")
        elif ch == quote:
            out.append("\\" + ch)
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    out.append(quote)
    return "".join(out)


def round12(x):
    """An output as the model rounds it: float(format(x, '.12g')) + 0.0, any zero as 0.0."""
    return float(format(x, ".12g")) + 0.0


# The engine's scale of each unit the model tables write their inputs in, as a double (a prefix times
# its unit's scale).
UNIT_SCALES = {
    "": 1.0, "c": 299792458.0, "m/s": 1.0, "s": 1.0, "us": 1e-6, "ns": 1e-9, "m": 1.0, "km": 1000.0, "nm": 1e-9,
    "pm": 1e-12, "kg": 1.0, "g": 0.001, "J": 1.0, "eV": 1.602176634e-19, "MeV": 1e6 * 1.602176634e-19,
    "km/s": 1000.0, "kg*m/s": 1.0, "Hz": 1.0, "V": 1.0, "V/m": 1.0, "N/C": 1.0, "rad": 1.0, "rad/s": 1.0,
    "deg": 0.017453292519943295, "um": 1e-6, "mm": 1e-3, "K": 1.0, "m^2": 1.0, "m^-3": 1.0, "1/m^3": 1.0,
    "kg/m^3": 1.0, "g/mol": 0.001, "kg/mol": 1.0, "eV/c^2": 1.602176634e-19 / 299792458.0 ** 2.0,
}


# The speed units the tables write speeds next to c in, beyond those above, each with its scale as the engine
# forms it in doubles (left to right: prefix times table scale, then products and quotients)...
SPEED_UNIT_SCALES = {
    "cm/s": 0.01 / 1.0, "mm/s": 0.001 / 1.0, "km/h": 1000.0 / 3600.0, "km/hr": 1000.0 / 3600.0,
    "m/h": 1.0 / 3600.0, "m/min": 1.0 / 60.0, "km/min": 1000.0 / 60.0, "km/day": 1000.0 / 86400.0,
    "m/yr": 1.0 / 31557600.0, "mph": 0.44704, "mi/h": 1609.344 / 3600.0, "mi/s": 1609.344 / 1.0,
    "mi/min": 1609.344 / 60.0, "ft/s": 0.3048 / 1.0, "ft/min": 0.3048 / 60.0, "yd/s": 0.9144 / 1.0,
    "yd/h": 0.9144 / 3600.0, "um/us": 1e-6 / 1e-6, "nm/ns": 1e-9 / 1e-9, "mm/us": 0.001 / 1e-6,
    "Mm/s": 1e6 / 1.0, "Gm/s": 1e9 / 1.0, "km/ms": 1000.0 / 0.001, "m*Hz": 1.0 * 1.0, "W/N": 1.0 / 1.0,
    "%*c": 0.01 * 299792458.0, "hp/N": 745.6998715822702 / 1.0, "L/(m^2*s)": 0.001 / (1.0 * 1.0),
    "eV/(N*s)": 1.602176634e-19 / (1.0 * 1.0), "cal/(N*min)": 4.184 / (1.0 * 60.0),
    "mmHg*m^2*s/kg": 133.322387415 * 1.0 * 1.0 / 1.0, "(km/h)^2/(m/s)": (1000.0 / 3600.0) ** 2.0 / (1.0 / 1.0),
    "rev*m/(rad*s)": 6.283185307179586 * 1.0 / (1.0 * 1.0),
    "m*deg/(rad*h)": 1.0 * 0.017453292519943295 / (1.0 * 3600.0),
}
UNIT_SCALES.update(SPEED_UNIT_SCALES)


def exact_speed_scale(unit):
    """...and the same scales exactly, from the definitions of the units (the foot 0.3048 m, the mile 1609.344 m,
    the yard 0.9144 m, the hour 3600 s, the Julian year 31557600 s, the horsepower 550 ft lbf/s, the mmHg
    13.5951 g/cm^3 of mercury under standard gravity); the turn and the degree carry pi, taken at 400 digits."""
    import fractions
    import mpmath

    F = fractions.Fraction
    with mpmath.workdps(400):
        pi = F(mpmath.nstr(+mpmath.pi, 400))
    foot, mile, yard, hour = F("0.3048"), F("1609.344"), F("0.9144"), F(3600)
    horsepower = 550 * foot * F("0.45359237") * F("9.80665")
    return {
        "cm/s": F(1, 100), "mm/s": F(1, 1000), "km/h": F(1000) / hour, "km/hr": F(1000) / hour, "m/h": 1 / hour,
        "m/min": F(1, 60), "km/min": F(1000, 60), "km/day": F(1000, 86400), "m/yr": F(1, 31557600),
        "mph": mile / hour, "mi/h": mile / hour, "mi/s": mile, "mi/min": mile / 60, "ft/s": foot, "ft/min": foot / 60,
        "yd/s": yard, "yd/h": yard / hour, "um/us": F(1), "nm/ns": F(1), "mm/us": F(1000), "Mm/s": F(10 ** 6),
        "Gm/s": F(10 ** 9), "km/ms": F(10 ** 6), "m*Hz": F(1), "W/N": F(1), "%*c": F(299792458, 100),
        "hp/N": horsepower, "L/(m^2*s)": F(1, 1000), "eV/(N*s)": F("1.602176634e-19"), "cal/(N*min)": F("4.184") / 60,
        "mmHg*m^2*s/kg": F("13.5951") * F("9.80665") * 1000 / 1000, "(km/h)^2/(m/s)": (F(1000) / hour) ** 2,
        "rev*m/(rad*s)": 2 * pi, "m*deg/(rad*h)": pi / 180 / hour,
    }.get(unit)


def si(text):
    """A value text as the engine converts it: the number read as a double, times the unit's scale; a
    bare number as itself."""
    if not isinstance(text, str):
        return float(text)
    number, _, unit = text.strip().partition(" ")
    return float(number) * UNIT_SCALES[unit.strip()]


def exact_value(text):
    """A value text as its digits give it, exactly: the decimal number times the exact scale of its unit (the
    decimal the table writes, or the definition of a compound speed unit), as a Fraction; a plain number as its
    double. The engine hands a speed next to c on this way, since its distance from c lies in digits its double
    has no room for."""
    import decimal
    import fractions

    if not isinstance(text, str):
        return fractions.Fraction(text)
    number, _, unit = text.strip().partition(" ")
    with decimal.localcontext() as digits:
        digits.prec = 1000
        number = fractions.Fraction(decimal.Decimal(number))
    scale = exact_speed_scale(unit.strip())
    return number * (scale if scale is not None else fractions.Fraction(repr(UNIT_SCALES[unit.strip()])))


# The refusal of a speed whose distance from c, 1 - |v|/c, is below the smallest normal double.
SPEED_TOO_CLOSE = ("the speed lies too close to c for these numbers: 1 - |v|/c must be at least 2.2e-308; for a "
                   "particle closer to c give its momentum (Relativistic energy from momentum) or its kinetic energy "
                   "(Speed from relativistic kinetic energy)")


def quantity(x, unit):
    """A double as a value text in a unit whose scale is 1, so the program binds exactly x."""
    return "%r %s" % (x, unit)


class Refusal(Exception):
    """A capability's refusal of its inputs; the message is the procedure's own, without the full stop."""


LARGEST_DOUBLE = 1.7976931348623157e308
NUMBER_TEXT = re.compile(r"^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?(\s+\S.*)?$")


# The SI unit of each kind unit whose scale is not 1, as the engine names it in a refusal (the first unit of its
# table with that dimension and scale 1).
SI_UNIT_OF = {"eV": "J", "keV": "J", "MeV": "J", "GeV": "J", "fm": "m", "nm": "m", "pm": "m"}


def si_unit_of_input(key, symbol):
    """The SI unit a refusal states an input's value in: its kind's unit where that has scale 1, else the SI
    unit of its dimension; "" for a plain number."""
    with open(os.path.join(MODEL_PACKAGE, "caps", key + ".json"), encoding="utf-8") as f:
        package = json.load(f)["package"]
    with open(os.path.join(MODEL_PACKAGE, "kinds.json"), encoding="utf-8") as f:
        kinds = json.load(f)
    spec = next((i for i in package["inputs"] if i["symbol"] == symbol), None)
    if spec is None or spec.get("kind", "number") not in kinds:
        return ""
    unit = kinds[spec["kind"]]["unit"]
    return SI_UNIT_OF.get(unit, unit)


def small_bound(size):
    """The bound below the doubles as a message writes it beside a value of that size (log10): 2.2e-308, or the
    bound in full for a value between that and the bound itself, where the short one would be false."""
    return "2.2250738585072014e-308" if float(size) > math.log10(2.2) - 308 - 1e-12 else "2.2e-308"


def large_bound(size):
    """The bound above the doubles likewise: 1.8e308, or the largest double in full below that."""
    return "1.7976931348623157e+308" if float(size) < math.log10(1.8) + 308 + 1e-12 else "1.8e308"


def size_text(size):
    """A size (log10) as the messages write it: 1e<p>, or 10^(<p>) with three digits past nine digits."""
    p = power_of_ten(size)
    return "1e%d" % p if abs(p) < 1e9 else "10^(%.3g)" % p


def rational_log10(q):
    """log10 of the size of a Fraction that is not 0, far beyond the doubles too."""
    def log10_int(n):
        shift = max(n.bit_length() - 60, 0)
        return math.log10(n >> shift) + shift * math.log10(2)
    return log10_int(abs(q.numerator)) - log10_int(q.denominator)


def element_refusal(symbol, text):
    """The engine's refusal of a vector text (items between commas) whose first element it refuses: an infinite
    or NaN element, or one that is not 0 but below the smallest normal double (its size from its decimal), as
    a number input would be; None where every element is a finite number the doubles hold."""
    import fractions

    for item in (piece.strip() for piece in text.split(",")):
        lowered = item.lstrip("+-").lower()
        if lowered in ("inf", "infinity", "nan"):
            return f"{symbol}: {runtime_str_repr(item)} is not a finite number."
        exact = fractions.Fraction(item)
        if exact != 0 and abs(exact) < fractions.Fraction(SMALLEST_NORMAL):
            size = rational_log10(exact)
            # A negative element keeps its sign, and its size is what must grow.
            if exact < 0:
                return (f"{symbol}: {runtime_str_repr(item)} is about -{size_text(size)}, above -{small_bound(size)}, "
                        f"too small for these numbers: give a larger |component|, or 0.")
            return (f"{symbol}: {runtime_str_repr(item)} is about {size_text(size)}, below {small_bound(size)}, too small "
                    f"for these numbers: give a larger component, or 0.")
    return None


def input_refusal(inputs, key):
    """The engine's refusal of the first number input whose value in SI units, exactly as its text (or
    double) gives it, no normal double holds: not 0 but below the smallest normal double, or beyond the
    largest; its size and the bound in the SI unit of the input's kind, and the change that brings it back.
    None when every input is within the doubles. A text of a unit the tables do not list, and any other
    value (a name, a list), is left to the capability."""
    import fractions

    for symbol, value in (inputs.items() if isinstance(inputs, dict) else inputs):
        if isinstance(value, float):
            exact, display = fractions.Fraction(value), repr(value)
        elif isinstance(value, str) and NUMBER_TEXT.match(value):
            try:
                exact, display = exact_value(value), runtime_str_repr(value)
            except KeyError:
                continue
        else:
            continue
        small = exact != 0 and abs(exact) < fractions.Fraction(SMALLEST_NORMAL)
        # Halfway to the next power of two beyond the largest double, the nearest double is an infinity.
        large = abs(exact) >= fractions.Fraction(LARGEST_DOUBLE) + 2 ** 970
        if not small and not large:
            continue
        unit = si_unit_of_input(key, symbol)
        unit = " " + unit if unit else ""
        size = rational_log10(exact)
        bound = ("below %s%s, too small" % (small_bound(size), unit) if small else
                 "above %s%s, too large" % (large_bound(size), unit))
        advice = ("give a larger " if small else "give a smaller ") + symbol
        return f"{symbol}: {display} is about {size_text(size)}{unit}, {bound} for these numbers: {advice}."
    return None


def request_row(why, key, name, fn, inputs, si, kind="request"):
    """A compute request for capability `key` (display name `name`) with `inputs` as sent, and the answer
    that fn(*si) gives, `si` being the values the procedure receives. fn returns [(output, value), ...]
    with numbers or texts, or raises Refusal. An output beyond the double range is refused by the
    procedures, so fn must refuse it too.
    The row: <kind> <why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]>, the
    kind "request" unless a table keeps rows of different tolerances apart."""
    request = json.dumps({"key": key, "inputs": inputs})
    refused = input_refusal(inputs, key)
    if refused:
        return "\t".join([kind, why, request, "INVALID_INPUT", refused, "[]"])
    try:
        exact = fn(*si)
        primary = primary_output(key)
        assert not any(rounded_to_zero(v) for n, v in exact if n == primary), (why, "a target whose true value rounds to 0")
        values = [[n, as_doubles(v)] for n, v in exact]
        refusal = subnormal_refusal(key, values)
        if refusal:
            raise Refusal(refusal)
        # Any other output that the doubles hold as a subnormal or as 0 is shown as 0.
        values = [[n, zero_below_normal(v)] for n, v in values]
    except Refusal as r:
        return "\t".join([kind, why, request, "INVALID_INPUT", f"{name}: {r}.", "[]"])
    assert not any(beyond_the_doubles(v) for _, v in values), (why, "an output no double holds to twelve digits")
    return "\t".join([kind, why, request, "SOLVED", "", json.dumps(values)])


SMALLEST_NORMAL = 2.2250738585072014e-308
MODEL_PACKAGE = os.path.join(ROOT, "quantum-physics", "data")


# e^-x is a normal double exactly up to this x: the bound of a quantity that decays as e^-x.
LARGEST_NORMAL_EXPONENT = 708.3964185322641


def exp_minus_size(x):
    """log10 of e^-x, the size of a quantity that decays as e^-x far out; -inf where x itself is beyond the
    doubles, as the program then has no size to give."""
    import mpmath

    return -x / mpmath.log(10) if abs(x) <= 1.7976931348623157e308 else mpmath.mpf("-inf")


def power_of_ten(size):
    """A size (log10) to the nearest whole number, halves away from zero, as the refusals write it."""
    return int(math.copysign(math.floor(abs(size) + 0.5), size))


def too_small(what, size, advice):
    """A procedure's refusal of an output whose true value is not 0 but lies below the smallest normal double:
    its size to the nearest power of ten (size is log10 of the value; written 10^(p) with three digits past
    nine digits, and left out where it is beyond the doubles), the bound and what to change."""
    return size_refusal_text(what, size, advice, above=False)


def too_large(what, size, advice):
    """The same for an output above the largest double."""
    return size_refusal_text(what, size, advice, above=True)


def size_refusal_text(what, size, advice, above):
    size = float(size)
    side = "above %s, too large" % large_bound(size) if above else "below %s, too small" % small_bound(size)
    if math.isfinite(size):
        return "%s is about %s, %s for these numbers: %s" % (what, size_text(size), side, advice)
    return "%s is %s for these numbers: %s" % (what, "above 1.8e308, too large" if above else "below 2.2e-308, too small",
                                               advice)


def settle_sizes(key, values, named):
    """values: [(output, exact value), ...]; named: {output: (what, advice raising it, advice lowering it)}, the
    outputs that are never 0. One of them beyond the doubles refuses the answer where it is the output asked
    for (the primary); any other is shown as 0 below them and left out above them."""
    import mpmath

    primary = primary_output(key)
    out = []
    for name, v in values:
        if name in named and v != 0 and (abs(v) < SMALLEST_NORMAL or abs(v) > LARGEST_DOUBLE):
            size = mpmath.log10(abs(v))
            what, raise_it, lower_it = named[name]
            if name == primary:
                raise Refusal(too_small(what, size, raise_it) if size < 0 else too_large(what, size, lower_it))
            if size < 0:
                out.append((name, 0.0))
            continue
        out.append((name, v))
    return out


def double_size(x):
    """log10 of |x| as the program has it: -inf where that size is itself beyond the doubles."""
    import mpmath

    size = mpmath.log10(abs(x)) if x != 0 else mpmath.mpf("-inf")
    return size if abs(size) <= 1.7976931348623157e308 else mpmath.mpf("-inf")


def rounded_to_zero(v):
    """Whether an exact value (a big float, or a list of them) is not 0 but a double holds it as 0: the
    capability must refuse it before the program would show it as 0."""
    if isinstance(v, list):
        return any(rounded_to_zero(x) for x in v)
    try:
        import mpmath
    except ImportError:
        return False
    return isinstance(v, mpmath.mpf) and v != 0 and float(v) == 0.0


def primary_output(key):
    """The output a capability's answer is for: its primary output."""
    with open(os.path.join(MODEL_PACKAGE, "caps", key + ".json"), encoding="utf-8") as f:
        return json.load(f)["package"]["primary"]


def zero_below_normal(v):
    """A double (or a list of them) with every subnormal set to 0.0, as an answer shows an output below the
    normal doubles that it is not asked for."""
    if isinstance(v, list):
        return [zero_below_normal(x) for x in v]
    if isinstance(v, float) and v != 0 and abs(v) < SMALLEST_NORMAL:
        return 0.0
    return v


def settle_small(key, values, smalls):
    """values: [(output, value), ...]; smalls: [(output, size, what, advice), ...], the outputs that are not 0
    but lie below the normal doubles, each with its size (log10). The output asked for, the primary, refuses
    the answer with too_small of its own; any other is shown as 0."""
    primary = primary_output(key)
    for name, size, what, advice in smalls:
        if name == primary:
            raise Refusal(too_small(what, size, advice))
    small = {s[0] for s in smalls}
    return [(n, 0.0 if n in small else v) for n, v in values]


def first_subnormal(v):
    """The first number under v (a double or a list) that is not zero but below the smallest normal
    double, or None."""
    if isinstance(v, list):
        return next((x for x in map(first_subnormal, v) if x is not None), None)
    if isinstance(v, float) and v != 0 and abs(v) < SMALLEST_NORMAL:
        return v
    return None


def subnormal_refusal(key, values):
    """The engine's refusal of an answer that holds a subnormal double, which keeps a digit or two: the
    first such output in order, with its meaning, its size to the nearest power of ten and the unit of
    its kind, the bound, and the capability's number inputs to change; None for an answer without one."""
    with open(os.path.join(MODEL_PACKAGE, "caps", key + ".json"), encoding="utf-8") as f:
        package = json.load(f)["package"]
    with open(os.path.join(MODEL_PACKAGE, "kinds.json"), encoding="utf-8") as f:
        kinds = json.load(f)
    for name, v in values:
        x = first_subnormal(v)
        if x is None or name != package["primary"]:
            continue
        declared = next((o for o in package["outputs"] if o["symbol"] == name), None)
        kind = declared["kind"] if declared else ""
        unit = "" if kind == "number" or kind not in kinds else " " + kinds[kind]["unit"]
        power = math.log10(abs(x))
        power = int(math.copysign(math.floor(abs(power) + 0.5), power))  # halves away from zero
        text = "with these inputs, " + name
        if declared and declared.get("meaning"):
            text += " (" + declared["meaning"] + ")"
        text += " is about 1e%d%s, below %s%s, too small for these numbers: change %s to make it larger" % (
            power, unit, small_bound(math.log10(abs(x))), unit, inputs_to_change(package["inputs"]))
        return text
    return None


def inputs_to_change(inputs):
    """The symbols of the number inputs, "a, b or c"; of every input where none is a number."""
    symbols = [i["symbol"] for i in inputs if i.get("type", "") in ("", "number", "integer")]
    symbols = symbols or [i["symbol"] for i in inputs]
    return symbols[0] if len(symbols) == 1 else ", ".join(symbols[:-1]) + " or " + symbols[-1]


def beyond_the_doubles(v):
    """An expected output that no double holds to twelve digits: infinite, or not zero and below the
    smallest normal double, where the subnormal doubles keep fewer bits. The procedures and the engine
    refuse the inputs that lead there."""
    if isinstance(v, list):
        return any(beyond_the_doubles(x) for x in v)
    return isinstance(v, float) and (math.isinf(v) or (v != 0 and abs(v) < SMALLEST_NORMAL))


def bound_values(args):
    """The values a procedure receives for inputs sent as `args`: a value text with a unit as the engine
    converts it (see si), a plain number or a name (a particle, a choice) as given."""
    return [si(v) if isinstance(v, str) and " " in v else v for v in args]


class CapabilityRows:
    """The request and documented rows of the capabilities {key: (display name, fn, input symbols)}: the
    inputs go into the request as given, one per symbol, and fn receives them as bound_values binds them."""

    def __init__(self, capabilities):
        self.capabilities = capabilities

    def row(self, why, key, *args, **options):
        """An answer of fn (given `options` besides the inputs), or the refusal its rules give; see
        request_row."""
        name, fn, symbols = self.capabilities[key]
        return request_row(why, key, name, lambda *a: fn(*a, **options), dict(zip(symbols, args)),
                           bound_values(args))

    def documented(self, why, key, args, stated, scales=None):
        """The stated digits, confirmed against fn first; see documented_row."""
        _, fn, symbols = self.capabilities[key]
        return documented_row(why, key, fn, dict(zip(symbols, args)), bound_values(args), stated, scales)


def as_doubles(v):
    """An output value as the program gives it: a number as a double, a list item by item, a text as is."""
    if isinstance(v, str):
        return v
    if isinstance(v, list):
        return [as_doubles(x) for x in v]
    return float(v)


def agrees(program, exact, scale=None):
    """A stated double against the exact value: within 1e-11 of it, or of `scale` for a difference of two
    larger quantities; texts and lists alike item by item; an exact 0 must be stated as 0.0."""
    import mpmath

    if isinstance(program, str) or isinstance(exact, str):
        return program == exact
    if isinstance(program, list):
        return len(program) == len(exact) and all(agrees(p, e) for p, e in zip(program, exact))
    if scale is None:
        if float(exact) == 0.0:
            return program == 0.0
        scale = exact
    return abs(mpmath.mpf(program) - exact) <= mpmath.mpf("1e-11") * abs(scale)


def documented_row(why, key, fn, inputs, si, stated, scales=None):
    """The outputs a capability's documentation states for a request, confirmed against fn(*si) first
    (see agrees; `scales` names, for an output, the output whose size measures its error); the program
    must give them exactly. The row: documented <why> <request JSON> SOLVED <empty> <stated>."""
    exact = dict(fn(*si))
    assert not any(rounded_to_zero(v) for v in exact.values()), (why, "an output whose true value rounds to 0")
    for name, v in stated:
        scale = exact[scales[name]] if scales and name in scales else None
        if not agrees(v, exact[name], scale):
            sys.exit(f"{why}: the stated {name} {v!r} disagrees with {exact[name]}")
    request = json.dumps({"key": key, "inputs": inputs})
    return "\t".join(["documented", why, request, "SOLVED", "", json.dumps(stated)])


def mpf_text(x):
    """A big float exactly as mpmath holds it (never re-rounded at the current precision):
    mpf:<sign><hex mantissa>p<exponent>, or mpf:0 / mpf:inf / mpf:-inf / mpf:nan."""
    import mpmath  # only the numeric tables need it

    sign, man, exp, _ = x._mpf_
    if not man:
        if x == 0:
            return "mpf:0"
        if mpmath.isnan(x):
            return "mpf:nan"
        return "mpf:-inf" if x < 0 else "mpf:inf"
    return "mpf:%s%xp%d" % ("-" if sign else "", man, exp)


def float_text(x):
    """A double as float:<float.hex>."""
    return "float:" + float.hex(float(x))


def mpmath_table_header(f, what, tool):
    """The two comment lines that open a numeric table: what it holds, and which tool made it with
    which CPython and mpmath."""
    import mpmath

    f.write("# %s\n# Generated by tools/%s (CPython %s, mpmath %s); do not edit.\n"
            % (what, tool, sys.version.split()[0], mpmath.__version__))


def write_lines(path, lines):
    """One text line a row, UTF-8."""
    with open(path, "w", encoding="utf-8") as f:
        for line in lines:
            f.write(line + "\n")


def write_json_rows(path, rows, ensure_ascii):
    """A JSON list with one row a line."""
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n")
        f.write(",\n".join(json.dumps(r, ensure_ascii=ensure_ascii) for r in rows))
        f.write("\n]\n")


def si_constants():
    """h, hbar, c, e and k_B as the model's data writes them: exact decimals, hbar = h/(2 pi) at the
    precision in force when called."""
    import mpmath
    h = mpmath.mpf("6.62607015e-34")
    return h, h / (2 * mpmath.pi), mpmath.mpf(299792458), mpmath.mpf("1.602176634e-19"), mpmath.mpf("1.380649e-23")
