#!/usr/bin/env python3
"""Writes the oracle tables of the numeric library tests (vorn-engine/tests/data/numeric_*.txt).

Big-float rows come from mpmath at the row's precision; math and cmath rows from this CPython
(3.11): its own results, and the rows of its math_testcases.txt / cmath_testcases.txt with the
tolerances its test suite applies. Run with python3 3.11 and mpmath 1.3.0:

    python3 tools/gen_numeric_tables.py [path/to/cpython/Lib/test]
"""
import cmath
import math
import os
import random
import sys

import mpmath
from mpmath import mp, mpf

from oracle_common import ENGINE_DATA, float_text, mpf_text, mpmath_table_header

CPYTHON_TEST = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.__file__), "test")


def header(f, what):
    mpmath_table_header(f, what, "gen_numeric_tables.py")


def random_mpf(rng, bits, lo, hi):
    man = rng.getrandbits(bits) | (1 << (bits - 1))
    return mpf((rng.choice([-1, 1]) * man, rng.randint(lo, hi) - bits))


def write_mpf_ops(rng):
    """<prec> <op> <a> <b> <ulps> <expected>: Mpf arithmetic at the working precision."""
    path = os.path.join(ENGINE_DATA, "numeric_mpf_ops.txt")
    with open(path, "w") as f:
        header(f, "Mpf operators against mpmath: prec op a b ulps expected")
        for prec in (56, 86, 169, 300):
            mp.prec = prec
            rows = []
            for _ in range(60):
                a = random_mpf(rng, prec, -8, 8)
                b = random_mpf(rng, prec, -8, 8)
                for op in "+-*/":
                    rows.append((op, a, b))
            for _ in range(20):
                # far-apart exponents, and near cancellation in + and -
                a = random_mpf(rng, prec, -300, 300)
                b = random_mpf(rng, prec, -300, 300)
                rows += [("+", a, b), ("*", a, b), ("/", a, b)]
                c = a * (1 + mpf(2) ** -(prec // 2))
                rows += [("-", a, c), ("+", a, -c)]
            for _ in range(15):
                a = random_mpf(rng, prec, -3, 3)
                rows += [("*", a, rng.randint(-10**15, 10**15)), ("+", a, rng.randint(-10**6, 10**6)),
                         ("/", rng.randint(1, 10**9), a), ("-", rng.uniform(-100, 100), a),
                         ("*", a, rng.uniform(-1e10, 1e10))]
                for n in (0, 1, 2, 3, 5):
                    rows.append(("**", a, n))
            for op, a, b in rows:
                r = {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b,
                     "/": lambda: a / b, "**": lambda: a ** b}[op]()
                f.write("%d %s %s %s 0 %s\n" % (prec, op, enc(a), enc(b), mpf_text(r)))
            for _ in range(15):
                # The general power is not correctly rounded in mpmath: allow one unit.
                a = abs(random_mpf(rng, prec, -4, 4))
                b = random_mpf(rng, prec, -2, 3)
                f.write("%d ** %s %s 1 %s\n" % (prec, mpf_text(a), mpf_text(b), mpf_text(a ** b)))
    print("wrote", path)


def enc(v):
    if isinstance(v, mpmath.mpf):
        return mpf_text(v)
    if isinstance(v, int):
        return "int:%d" % v
    return float_text(v)


def write_mpf_funcs(rng):
    """<prec> <fn> <x> <expected>: exp, log, sin, cos, sqrt against mpmath (one unit allowed)."""
    path = os.path.join(ENGINE_DATA, "numeric_mpf_funcs.txt")
    with open(path, "w") as f:
        header(f, "Mpf elementary functions against mpmath: prec fn x expected")
        for prec in (56, 86, 169, 300, 1100):
            mp.prec = prec
            xs = {"exp": [], "log": [], "sin": [], "cos": [], "sqrt": []}
            for _ in range(40):
                xs["exp"].append(random_mpf(rng, prec, -6, 6))
                xs["log"].append(abs(random_mpf(rng, prec, -60, 60)))
                xs["sqrt"].append(abs(random_mpf(rng, prec, -200, 200)))
                for fn in ("sin", "cos"):
                    xs[fn].append(random_mpf(rng, prec, -4, 5))
            xs["exp"] += [mpf(700.25), mpf(-745.5), mpf(1e4) + mpf(1) / 3, mpf(-12345.678),
                          mpf(2) ** -70, -(mpf(2) ** -90), mpf(10) ** 5, mpf("0.6931471805599453094"),
                          mpf(1) / 3, mpf(10**6)]
            xs["log"] += [mpf(2) ** -1000 * 3, mpf(10) ** 300, 1 + mpf(2) ** -40, 1 - mpf(2) ** -60]
            for k in range(1, 9):
                near = mpmath.pi * k / 2
                for fn in ("sin", "cos"):
                    xs[fn] += [near, -near, near + mpf(2) ** -(prec // 2)]
            for fn in ("sin", "cos"):
                xs[fn] += [mpf(1e6) + mpf(1) / 7, mpf(123456789.125), mpf(2) ** 45 + 1, mpf(3e14),
                           mpf(2) ** -80, mpf(10) ** 16]
            for fn, values in xs.items():
                func = getattr(mpmath, fn)
                for x in values:
                    x = +x  # rounded to the row's precision
                    f.write("%d %s %s %s\n" % (prec, fn, mpf_text(x), mpf_text(func(x))))
    print("wrote", path)


def write_mpf_misc():
    """dps <n> <bits>; text <prec> <text> <expected>; pi <prec> <expected>."""
    path = os.path.join(ENGINE_DATA, "numeric_mpf_misc.txt")
    with open(path, "w") as f:
        header(f, "workdps bits, decimal text and pi against mpmath")
        for n in (0, 1, 5, 15, 16, 20, 25, 30, 40, 50, 100, 300):
            mp.dps = n
            f.write("dps %d %d\n" % (n, mp.prec))
        for prec in (56, 86, 100, 169, 300):
            mp.prec = prec
            for text in ("0.1", "1e-400", "-2.5e+30", "123456789012345678901234567890", "3.14159",
                         ".5", "7.", "-0", "1E5", "inf", "-inf", "0.30000000000000000000000001"):
                f.write("text %d %s %s\n" % (prec, text, mpf_text(mpf(text))))
            f.write("pi %d %s\n" % (prec, mpf_text(+mpmath.pi)))
            f.write("e %d %s\n" % (prec, mpf_text(+mpmath.e)))
    print("wrote", path)


def py_result(fn, *args):
    try:
        r = fn(*args)
    except ValueError as e:
        return "ValueError:" + str(e).replace(" ", "_")
    except OverflowError:
        return "OverflowError"
    if isinstance(r, bool):
        return "bool:%d" % r
    if isinstance(r, int):
        return "int:%d" % r
    if isinstance(r, float):
        return float_text(r)
    if isinstance(r, complex):
        return "complex:%s,%s" % (float.hex(r.real), float.hex(r.imag))
    if isinstance(r, tuple):
        return "tuple:%s,%s" % (float.hex(r[0]), float.hex(r[1]))
    raise TypeError(r)


MATH_NAMES = ("exp expm1 sinh cosh log log2 log10 log1p sqrt sin cos tan asin acos atan tanh asinh "
              "acosh atanh erf erfc fabs radians degrees gamma lgamma floor ceil trunc isnan isinf "
              "isfinite").split()


def write_math_grid(rng):
    """<name> <x> <CPython result>: every math name over a spread of doubles."""
    xs = [0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -2.0, 1.5, -1.5, 0.1, -0.1, 3.7, -3.7, 10.0, 100.5,
          -100.5, 700.0, 709.9, 710.0, -745.5, -800.0, 1e-300, -1e-300, 5e-324, 1e300, -1e300,
          math.inf, -math.inf, math.nan, 2.5, -2.5, 1e20, -1e20, 0.9999999999999999,
          1.0000000000000002, -0.9999999999999999, 22.0, 23.0, 24.0, 171.5, 172.0, -200.5, 1e-20,
          1e-21, 4.5e15, 9.2e18, -9.3e18, 1e-5, 0.71, 1.73, 3.0, 10.0 ** 22, 123456.789]
    xs += [rng.uniform(-30, 30) for _ in range(40)]
    path = os.path.join(ENGINE_DATA, "numeric_math_grid.txt")
    with open(path, "w") as f:
        header(f, "CPython math functions: name x result")
        for name in MATH_NAMES:
            fn = getattr(math, name)
            for x in xs:
                f.write("%s %s %s\n" % (name, float.hex(x), py_result(fn, x)))
    print("wrote", path)


def write_math_extras():
    """log <name> <int>, hypot <a> <b>, round <x>: big-integer logarithms, hypot and round()."""
    path = os.path.join(ENGINE_DATA, "numeric_math_extras.txt")
    with open(path, "w") as f:
        header(f, "CPython big-integer logarithms, hypot and round: kind args result")
        ints = [10 ** 400, -(10 ** 400), 2 ** 2000, 2 ** 1024, 2 ** 1024 - 1, 2 ** 1023 * 3, 3 ** 5000,
                10 ** 308, 2 ** 10000 - 1, 7 ** 700]
        for name in ("log", "log2", "log10"):
            for n in ints:
                f.write("log %s %d %s\n" % (name, n, py_result(getattr(math, name), n)))
        pairs = [(3.0, 4.0), (math.inf, math.nan), (math.nan, 1.0), (1e-320, 1e-320), (1e308, 1e308),
                 (-5.0, 12.0), (0.0, -0.0), (1e-300, 1e300), (5e-324, 5e-324), (0.1, 0.2),
                 (math.nan, -math.inf), (1.5e308, 1.5e308)]
        for a, b in pairs:
            f.write("hypot %s %s %s\n" % (float.hex(a), float.hex(b), py_result(math.hypot, a, b)))
        for x in (2.5, 3.5, -0.5, -1.5, 0.49999999999999994, 1e300, -1e300, 4503599627370497.0, math.nan,
                  math.inf, -math.inf, 1e16 + 2, -7.5):
            f.write("round %s %s\n" % (float.hex(x), py_result(round, x)))
    print("wrote", path)


def write_gamma_grid(rng):
    """<x> <gamma> <lgamma>: CPython's gamma and lgamma, to be matched bit for bit."""
    xs = [i * 0.173 for i in range(-1040, 1041)]
    xs += [k + d for k in range(-30, 31) for d in (-1e-10, 1e-10, -1e-5, 1e-5, 0.5)]
    xs += [1e-15, -1e-15, 1e-20, -1e-20, 9e-21, -9e-21, 1e-300, 5e-324, 1e-320, -5e-324]
    xs += [140 + 0.25 * i for i in range(130)] + [171.62, 171.7, 200.0, 200.5, -200.5, -199.5, -190.25,
                                                   1e308, -1e308, 1e6]
    xs += list(range(-5, 31))
    xs += [rng.uniform(-200, 200) for _ in range(400)] + [rng.uniform(-5, 5) for _ in range(200)]
    xs += [0.0, -0.0, math.inf, -math.inf, math.nan]
    path = os.path.join(ENGINE_DATA, "numeric_gamma_grid.txt")
    with open(path, "w") as f:
        header(f, "CPython math.gamma and math.lgamma: x gamma lgamma")
        for x in xs:
            x = float(x)
            f.write("%s %s %s\n" % (float.hex(x), py_result(math.gamma, x), py_result(math.lgamma, x)))
    print("wrote", path)


CMATH_NAMES = ("exp log log10 sqrt cos sin tan cosh sinh tanh acos asin atan acosh asinh atanh phase "
               "polar isnan isfinite").split()


def write_cmath_grid():
    """<name> <re> <im> <CPython result>: every cmath name over a grid of finite arguments."""
    parts = [0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -3.5, 1e-310, 1e-200, 1e10, -1e10, 1e200, 1e308,
             -1e308, 700.0, 710.0, -710.0, 0.7, 1.2]
    path = os.path.join(ENGINE_DATA, "numeric_cmath_grid.txt")
    with open(path, "w") as f:
        header(f, "CPython cmath functions: name re im result")
        for name in CMATH_NAMES:
            fn = getattr(cmath, name)
            for re in parts:
                for im in parts:
                    f.write("%s %s %s %s\n" % (name, float.hex(re), float.hex(im),
                                               py_result(fn, complex(re, im))))
    print("wrote", path)


def to_ulps(x):
    import struct
    n = struct.unpack("<q", struct.pack("<d", x))[0]
    if n < 0:
        n = ~(n + 2 ** 63)
    return n


def write_math_testcases():
    """The rows of CPython's math_testcases.txt: id fn x expected ulp_tol abs_tol CPython's result."""
    src = os.path.join(CPYTHON_TEST, "math_testcases.txt")
    path = os.path.join(ENGINE_DATA, "numeric_math_testcases.txt")
    with open(src, encoding="utf-8") as inp, open(path, "w") as f:
        header(f, "CPython's math_testcases.txt rows: id fn x expected ulp_tol abs_tol cpython")
        for line in inp:
            if "--" in line:
                line = line[:line.index("--")]
            if not line.strip():
                continue
            lhs, rhs = line.split("->")
            tid, fn, arg = lhs.split()
            pieces = rhs.split()
            x, flags = float(arg), pieces[1:]
            if "invalid" in flags or "divide-by-zero" in flags:
                expected = "ValueError"
            elif "overflow" in flags:
                expected = "OverflowError"
            else:
                expected = float_text(float(pieces[0]))
            ulp_tol, abs_tol = 5, 0.0
            if fn == "gamma":
                ulp_tol = 20
            elif fn == "lgamma":
                abs_tol = 1e-15
            elif fn == "erfc" and x >= 0.0:
                ulp_tol = 10 if x < 1.0 else 100 if x < 10.0 else 1000
            got = py_result(getattr(math, fn), x)
            f.write("%s %s %s %s %d %s %s\n" % (tid, fn, float.hex(x), expected, ulp_tol,
                                                float.hex(abs_tol), got.split(":")[0] if "Error" in got else got))
    print("wrote", path)


def write_cmath_testcases():
    """Rows of cmath_testcases.txt for our names: id fn re im exp_re exp_im flags cpython."""
    src = os.path.join(CPYTHON_TEST, "cmath_testcases.txt")
    path = os.path.join(ENGINE_DATA, "numeric_cmath_testcases.txt")
    names = set(CMATH_NAMES)
    kept = skipped = 0
    with open(src, encoding="utf-8") as inp, open(path, "w") as f:
        header(f, "Rows of CPython's cmath_testcases.txt: id fn re im exp_re exp_im flags cpython; rows "
                  "whose argument has an infinite or nan part are flagged nonfinite (refused by design)")
        for line in inp:
            if line.startswith("--") or not line.strip():
                continue
            lhs, rhs = line.split("->")
            tid, fn, ar, ai = lhs.split()
            pieces = rhs.split()
            ar, ai = float(ar), float(ai)
            if fn not in names:
                skipped += 1
                continue
            flags = ",".join(pieces[2:]) or "-"
            if fn != "polar" and not (math.isfinite(ar) and math.isfinite(ai)):
                # Answered by CPython from its special-value tables; refused here by design.
                flags = "nonfinite"
            if fn == "polar":
                got = py_result(lambda z: complex(*cmath.polar(z)), complex(ar, ai))
            else:
                got = py_result(getattr(cmath, fn), complex(ar, ai))
            if "Error" in got:
                got = got.split(":")[0]
            f.write("%s %s %s %s %s %s %s %s\n" % (tid, fn, float.hex(ar), float.hex(ai),
                                                   float.hex(float(pieces[0])), float.hex(float(pieces[1])),
                                                   flags, got))
            kept += 1
    print("wrote", path, kept, "rows;", skipped, "left out")


def main():
    rng = random.Random(20240611)
    write_mpf_ops(rng)
    write_mpf_funcs(rng)
    write_mpf_misc()
    write_math_grid(rng)
    write_math_extras()
    write_gamma_grid(rng)
    write_cmath_grid()
    write_math_testcases()
    write_cmath_testcases()


if __name__ == "__main__":
    main()
