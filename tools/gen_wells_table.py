#!/usr/bin/env python3
"""Expected answers of the well and tunnelling capabilities, from the physics itself at 30 digits.

Writes quantum-physics/tests/data/wells_answers.tsv, one compute request a line:
"<kind>\t<why>\t<request JSON>\t<outcome>\t<message>\t<values JSON>". The values are [name, value] pairs.

- kind "request": every output, in output order, from an independent computation with mpmath at 30
  digits (sympy for the box integrals): the rectangular barrier and the step by matching plane waves
  (a transfer matrix), field emission by quadrature of the WKB integral, the finite well by findroot on
  each bracket of the matching conditions, the box by exact integrals of the wavefunction, the oscillator
  by quadrature over the Hermite functions. The program must agree to 1e-11 relative; a value that
  underflows the doubles is 0.0 and must be 0.0.
- kind "documented": the outputs named, with the twelve digits the capabilities' documentation states.
  Each is checked here against the 30-digit value first (1e-11 relative); the program must give them
  exactly.
- outcome INVALID_INPUT: the capability's refusal, "<name>: <reason>.".

The physical constants are the doubles the program holds, taken exactly; an input written with a unit
is converted as the program converts it, number times the unit's scale in double arithmetic.
"""
import math
import random

import mpmath
import sympy
from mpmath import mp, mpf, mpc

from oracle_common import (request_row, settle_sizes, LARGEST_NORMAL_EXPONENT, MODEL_DATA, SMALLEST_NORMAL, CapabilityRows, Refusal,
                           double_size, exp_minus_size, quantity, settle_small, si, too_small, write_lines)

mp.dps = 30
MAX_DOUBLE = mpf(1.7976931348623157e308)

HBAR_D = 6.62607015e-34 / (2.0 * math.pi)
assert HBAR_D == 1.0545718176461565e-34
HBAR = mpf(HBAR_D)
H = mpf(6.62607015e-34)
C = mpf(299792458.0)
E_CHARGE_D = 1.602176634e-19
E_CHARGE = mpf(E_CHARGE_D)
M_E_D = 9.1093837139e-31
M_E = mpf(M_E_D)
M_P_D = 1.67262192595e-27

THICK_BARRIER = "the transmission probability T = 16 E (V0 - E)/V0^2 e^(-2 kappa a)"
THICK_ADVICE = "give a higher energy, a narrower barrier or a lighter particle"
HIGHER_OR_WEAKER = "give a higher barrier or a weaker field"


NAMES = {
    "barrier_transmission": "Transmission through a rectangular barrier",
    "step_potential": "Reflection and transmission at a potential step",
    "wkb_field_emission": "WKB tunnelling through a triangular barrier (field emission)",
    "finite_square_well": "Bound states of a finite square well",
    "infinite_well_levels": "Energy levels of a particle in a box",
    "infinite_well_transition": "Photon from a particle-in-a-box transition",
    "infinite_well_probability": "Probability of finding a particle in part of a box",
    "infinite_well_uncertainty": "Position and momentum spread in a box",
    "harmonic_oscillator_levels": "Quantum harmonic oscillator levels",
}


# ---- The rectangular barrier and the step: plane waves matched at the edges ---------------------------

def waves(k, x):
    """Values and slopes of the two solutions at x: e^{ikx}, e^{-ikx}, or 1 and x when k = 0."""
    if k == 0:
        return mpmath.matrix([[1, x], [0, 1]])
    p, q = mpmath.exp(1j * k * x), mpmath.exp(-1j * k * x)
    return mpmath.matrix([[p, q], [1j * k * p, -1j * k * q]])


def inverse2(w):
    det = w[0, 0] * w[1, 1] - w[0, 1] * w[1, 0]
    return mpmath.matrix([[w[1, 1] / det, -w[0, 1] / det], [-w[1, 0] / det, w[0, 0] / det]]), det


def barrier(E, V0, a, m):
    if not (E > 0 and V0 > 0 and a > 0 and m > 0):
        raise Refusal("the energy, barrier height, width and mass must be positive")
    E, V0, a, m = mpf(E), mpf(V0), mpf(a), mpf(m)
    # kappa a beyond the doubles: T has long left the normal doubles.
    if V0 > E and mpmath.sqrt(2 * m * (V0 - E)) / HBAR * a > MAX_DOUBLE:
        raise Refusal(too_small(THICK_BARRIER, mpf("-inf"), THICK_ADVICE))
    k = mpmath.sqrt(2 * m * E) / HBAR
    q = mpmath.sqrt(mpc(2 * m * (E - V0))) / HBAR if E != V0 else mpf(0)
    # Coefficients (A, B) of each region: c3 = P c1 with P = W3(a)^-1 W2(a) W2(0)^-1 W1(0).
    w3_inv, d3 = inverse2(waves(k, a))
    w2_0_inv, d20 = inverse2(waves(q, 0))
    w2_a, w1_0 = waves(q, a), waves(k, 0)
    P = w3_inv * w2_a * w2_0_inv * w1_0
    d2a = w2_a[0, 0] * w2_a[1, 1] - w2_a[0, 1] * w2_a[1, 0]
    d10 = w1_0[0, 0] * w1_0[1, 1] - w1_0[0, 1] * w1_0[1, 0]
    det_P = d2a * d10 / (d3 * d20)
    # Incident 1, reflected r, transmitted t, nothing coming from the right: 0 = P21 + P22 r.
    r = -P[1, 0] / P[1, 1]
    t = det_P / P[1, 1]
    T, R = abs(t) ** 2, abs(r) ** 2
    kappa_a = mpmath.sqrt(2 * m * (V0 - E)) / HBAR * a if V0 > E else mpf(0)
    # A transmission below the normal doubles is refused in the words of the form that computes it.
    if T < SMALLEST_NORMAL:
        if V0 > E and kappa_a > 30:
            raise Refusal(too_small(THICK_BARRIER, mpmath.log10(T), THICK_ADVICE))
        raise Refusal(too_small("the transmission probability T = 1/(1 + V0^2 sinh^2(kappa a)/(4 E (V0 - E)))",
                                mpmath.log10(T), "give a higher energy or a narrower barrier"))
    # Neither R nor, below the top, kappa a is ever 0: below the normal doubles each is shown as 0.
    smalls = []
    if R < SMALLEST_NORMAL:
        smalls.append(("R", mpmath.log10(R), "the reflection probability R",
                       "give a higher or wider barrier or a heavier particle"))
    if V0 > E and kappa_a < SMALLEST_NORMAL:
        smalls.append(("kappa_a", mpmath.log10(kappa_a), "kappa a", "give a wider barrier or a heavier particle"))
    regime = "tunnelling (E < V0)" if E < V0 else "E = V0" if E == V0 else "over the barrier (E > V0)"
    return settle_small("barrier_transmission", [("T", T), ("R", R), ("kappa_a", kappa_a), ("regime", regime)], smalls)


def step(E, V0):
    if not (0 < E and 0 < V0):
        raise Refusal("the energy and the step height must be positive")
    E, V0 = mpf(E), mpf(V0)
    # Far above the step k - q keeps only the digits beyond those k and q share: as many more digits as E/V0
    # has.
    with mp.workdps(mp.dps + max(0, int(mpmath.log10(E / V0)))):
        k = mpmath.sqrt(2 * M_E * E) / HBAR  # the mass cancels from every ratio
        q = mpmath.sqrt(mpc(2 * M_E * (E - V0))) / HBAR
        r = (k - q) / (k + q)
        t = 2 * k / (k + q)
        # Probability currents Im(conj(psi) psi') = |amplitude|^2 Re(q) of the transmitted and the incident
        # wave; an evanescent wave (q imaginary) carries none.
        j_t = abs(t) ** 2 * mpmath.re(q)
        T = +(j_t / k)
        R = +abs(r) ** 2
        ratio = +(mpmath.re(q) / k) if E > V0 else mpf(0)
    # Above the step R is never 0: below the normal doubles it is shown as 0.
    smalls = [("R", mpmath.log10(R), "the reflection probability R", "give an energy closer to the step height")]
    regime = "partial transmission (E > V0)" if E > V0 else "total reflection (E <= V0)"
    return settle_small("step_potential", [("R", R), ("T", T), ("k2_over_k1", ratio), ("regime", regime)],
                        smalls if R < SMALLEST_NORMAL else [])


# ---- Field emission: the WKB integral across the triangular barrier ------------------------------------

def field_emission(W, F):
    if not (W > 0 and F > 0):
        raise Refusal("the barrier height (work function) and the field must be positive")
    W, F = mpf(W), mpf(F)
    x_t = W / (E_CHARGE * F)
    # kappa(x) = sqrt(2 m_e (W - eFx))/hbar; the height is held at 0 where rounding takes it below at x_t.
    kappa = lambda x: mpmath.sqrt(2 * M_E * max(W - E_CHARGE * F * x, 0)) / HBAR
    X = 4 * mpmath.sqrt(2 * M_E) * W ** mpf(1.5) / (3 * E_CHARGE * HBAR * F)  # the integral in closed form
    if X > MAX_DOUBLE:
        raise Refusal("the exponent is too large for these numbers: 4 sqrt(2 m) W^1.5/(3 e hbar F) must stay below "
                      "1.8e308")
    if x_t * 10 ** 9 > MAX_DOUBLE:
        raise Refusal("the barrier is too wide for these numbers: its width W/(e F) must stay below 1.8e299 m")
    # None of the exponent, T, log10_T and the width is ever 0: each below the normal doubles is shown as 0,
    # the exponent, asked for, refused.
    ln10 = mpmath.log(10)
    values = [("exponent", X), ("T", mpmath.exp(-X)), ("log10_T", -X / ln10), ("width", x_t), ("width_nm", x_t * 10 ** 9)]
    smalls = []
    if X < SMALLEST_NORMAL:
        smalls.append(("exponent", double_size(X), "the exponent 4 sqrt(2 m) W^1.5/(3 e hbar F)", HIGHER_OR_WEAKER))
    if X > LARGEST_NORMAL_EXPONENT:
        smalls.append(("T", exp_minus_size(X), "the tunnelling probability T = exp(-exponent)",
                       "give a lower barrier or a stronger field"))
    if X / ln10 < SMALLEST_NORMAL:
        smalls.append(("log10_T", double_size(X / ln10), "log10_T = -exponent/ln 10", HIGHER_OR_WEAKER))
    if x_t < SMALLEST_NORMAL:
        smalls.append(("width", double_size(x_t), "the barrier's width W/(e F) in m", HIGHER_OR_WEAKER))
    if x_t * 10 ** 9 < SMALLEST_NORMAL:
        smalls.append(("width_nm", double_size(x_t * 10 ** 9), "the barrier's width W/(e F) in nm", HIGHER_OR_WEAKER))
    return settle_small("wkb_field_emission", values, smalls)


# ---- The finite well: one root of the matching condition in each bracket -------------------------------

def finite_well(V0, a, m):
    if not (V0 > 0 and a > 0 and m > 0):
        raise Refusal("the depth, width and mass must be positive")
    V0, a, m = mpf(V0), mpf(a), mpf(m)
    z0 = a / 2 * mpmath.sqrt(2 * m * V0) / HBAR
    if z0 > 200:
        raise Refusal("the well holds more than 127 bound states; give a shallower or narrower well")
    count = int(mpmath.ceil(z0 / (mpmath.pi / 2)))
    threshold = (count - 1) * mpmath.pi / 2
    if count > 1 and abs(z0 - threshold) <= mpf("1e-9") * z0:
        raise Refusal("a bound state sits exactly at the top of the well; its energy is not determined to the "
                      "stated precision")
    energies = []
    for i in range(count):
        lo, hi = i * mpmath.pi / 2, min((i + 1) * mpmath.pi / 2, z0)
        outside = lambda z: mpmath.sqrt(z0 * z0 - z * z)
        # Even states: k tan(ka/2) = kappa; odd: -k cot(ka/2) = kappa; multiplied through by cos or sin.
        if i % 2 == 0:
            g = lambda z: z * mpmath.sin(z) - outside(z) * mpmath.cos(z)
        else:
            g = lambda z: z * mpmath.cos(z) + outside(z) * mpmath.sin(z)
        z = mpmath.findroot(g, (lo, hi), solver="anderson")
        assert lo <= z <= hi, (i, lo, z, hi)
        energies.append(2 * HBAR ** 2 * z ** 2 / (m * a ** 2) / E_CHARGE)
    # The strength of a well far too weak or narrow for any particle, never 0, is shown as 0 below the doubles.
    return settle_sizes("finite_square_well",
                        [("n_bound", mpf(count)), ("E1_eV", energies[0]), ("energies_eV", energies), ("z0", z0)],
                        {"z0": ("the strength z0 = (a/2) sqrt(2 m V0)/hbar", "give a larger a, a larger m or a larger V0",
                                "")})


def well_depth_for(z0, a, m):
    """The depth in joules (a double) that gives the well strength z0."""
    return (2 * z0 * HBAR_D / a) ** 2 / (2 * m)


# ---- The box: integrals of the wavefunction ----------------------------------------------------------------

_x, _L, _x1, _x2 = sympy.symbols("x L x1 x2", positive=True)
_n = sympy.symbols("n", positive=True, integer=True)
_psi = sympy.sqrt(2 / _L) * sympy.sin(_n * sympy.pi * _x / _L)
BOX_P = sympy.integrate(_psi ** 2, (_x, _x1, _x2))
BOX_X = sympy.integrate(_x * _psi ** 2, (_x, 0, _L))
BOX_X2 = sympy.integrate(_x ** 2 * _psi ** 2, (_x, 0, _L))
BOX_P2 = sympy.integrate(_psi * -sympy.diff(_psi, _x, 2), (_x, 0, _L))  # <p^2> / hbar^2


def exact(v):
    return sympy.Rational(v) if isinstance(v, float) else sympy.Integer(v)


def box_value(expr, **subs):
    value = expr.subs({sympy.Symbol(k, **_assumptions(k)): exact(v) for k, v in subs.items()})
    return mpf(str(sympy.N(value, 40, maxn=2000)))


def _assumptions(name):
    return {"positive": True, "integer": True} if name == "n" else {"positive": True}


def box_levels(m, L, n):
    if not (m > 0 and L > 0):
        raise Refusal("the mass and the width must be positive")
    if n < 1:
        raise Refusal("n must be a positive whole number")
    p = HBAR * mpmath.sqrt(box_value(BOX_P2, n=n, L=L))
    E = p ** 2 / (2 * mpf(m))
    p1 = HBAR * mpmath.sqrt(box_value(BOX_P2, n=1, L=L))
    E1 = p1 ** 2 / (2 * mpf(m))
    if E / E_CHARGE > MAX_DOUBLE:
        raise Refusal("the level is too high for these numbers: (n pi hbar/L)^2/(2 m) must stay below 2.88e289 J")
    # Below the normal doubles E in joules is shown as 0, and so are the momentum and the ground level in eV;
    # the level in eV, asked for, is refused there. The wavelength 2 L/n of a box beyond the doubles' half is
    # left out.
    deeper = "give a narrower box or a lighter particle"
    return settle_sizes("infinite_well_levels",
                        [("E", E), ("E_eV", E / E_CHARGE), ("E1_eV", E1 / E_CHARGE), ("p", p),
                         ("wavelength", 2 * mpmath.pi * HBAR / p)],
                        {"E": ("the level (n pi hbar/L)^2/(2 m) in J", deeper, ""),
                         "E_eV": ("the level (n pi hbar/L)^2/(2 m) in eV", deeper, ""),
                         "E1_eV": ("the ground level (pi hbar/L)^2/(2 m) in eV", deeper, ""),
                         "p": ("the momentum n pi hbar/L in kg m/s", "give a narrower box", ""),
                         "wavelength": ("the wavelength 2 L/n in m", "", "give a smaller L or a larger n")})


def box_transition(m, L, n_upper, n_lower):
    if not (m > 0 and L > 0):
        raise Refusal("the mass and the width must be positive")
    if n_lower < 1:
        raise Refusal("n_lower must be a positive whole number")
    if n_upper <= n_lower:
        raise Refusal("the upper level must lie above the lower level")
    level = lambda n: HBAR ** 2 * box_value(BOX_P2, n=n, L=L) / (2 * mpf(m))
    dE = level(n_upper) - level(n_lower)
    if dE > MAX_DOUBLE:
        raise Refusal("the photon is too energetic for these numbers: (n_upper^2 - n_lower^2) (pi hbar/L)^2/(2 m) must "
                      "stay below 1.8e308 J")
    if dE >= SMALLEST_NORMAL:
        # An energetic photon takes the frequency and the energy in eV above the doubles, the wavelengths
        # below them: each left out or shown as 0, the wavelength in nm, asked for, refused.
        weaker = "give a wider box, a heavier particle or levels closer together"
        return settle_sizes("infinite_well_transition",
                            [("E_photon_eV", dE / E_CHARGE), ("lam", H * C / dE), ("lambda_nm", H * C / dE * 10 ** 9),
                             ("f", dE / H)],
                            {"E_photon_eV": ("the photon energy in eV", "", "give a smaller n_upper"),
                             "lam": ("the wavelength h c/dE in m", weaker, ""),
                             "lambda_nm": ("the wavelength h c/dE in nm", weaker, ""),
                             "f": ("the frequency dE/h in Hz", "", "give a smaller n_upper")})
    if H * C / dE * 10 ** 9 > MAX_DOUBLE:
        raise Refusal("the photon is too weak for these numbers: its wavelength h c/E must stay below 1.8e299 m")
    # A photon energy below the normal doubles is shown as 0 in eV and as a frequency where these are too.
    stronger = "give a narrower box, a lighter particle or levels further apart"
    smalls = [(k, mpmath.log10(v), what, stronger) for k, v, what in (
        ("E_photon_eV", dE / E_CHARGE, "the photon energy in eV"), ("f", dE / H, "the frequency in Hz"))
        if dE < SMALLEST_NORMAL and v < SMALLEST_NORMAL]
    return settle_small("infinite_well_transition", [("E_photon_eV", dE / E_CHARGE), ("lam", H * C / dE),
                                                     ("lambda_nm", H * C / dE * 10 ** 9), ("f", dE / H)], smalls)


def box_probability(n, L, x1, x2):
    if n < 1:
        raise Refusal("n must be a positive whole number")
    if not (L > 0 and 0 <= x1 < x2 <= L):
        raise Refusal("need 0 <= x1 < x2 <= L")
    P = box_value(BOX_P, n=n, L=L, x1=x1, x2=x2)
    classical = (mpf(x2) - mpf(x1)) / mpf(L)
    # Neither is 0 for x1 < x2: below the normal doubles P, asked for, is refused, the classical one shown as 0.
    wider = "give a wider interval or a narrower box"
    smalls = [(n, double_size(v), what, wider) for n, v, what in
              (("P", P, "the probability P between x1 and x2"), ("classical", classical, "the classical probability (x2 - x1)/L"))
              if v < SMALLEST_NORMAL]
    return settle_small("infinite_well_probability", [("P", P), ("classical", classical)], smalls)


def box_uncertainty(n, L):
    if n < 1:
        raise Refusal("n must be a positive whole number")
    if not L > 0:
        raise Refusal("the width must be positive")
    spread = box_value(sympy.sqrt(BOX_X2 - BOX_X ** 2), n=n, L=L)
    dp = HBAR * box_value(sympy.sqrt(BOX_P2), n=n, L=L)
    # A box far wider or narrower than any takes a spread or the centre, none of them asked for, below the
    # normal doubles: each shown as 0.
    return settle_sizes("infinite_well_uncertainty",
                        [("x_mean", box_value(BOX_X, n=n, L=L)), ("dx", spread), ("dx_over_L", spread / mpf(L)),
                         ("dp", dp), ("product_over_hbar", spread * dp / HBAR)],
                        {"x_mean": ("the mean position L/2 in m", "give a wider box", ""),
                         "dx": ("the position spread dx in m", "give a wider box", ""),
                         "dp": ("the momentum spread n pi hbar/L in kg m/s", "give a larger n or a smaller L", "")})


# ---- The oscillator: energies, the turning point, and <x^2> over the Hermite functions ------------------

def oscillator(m, omega, n):
    if not (m > 0 and omega > 0):
        raise Refusal("the mass and the angular frequency must be positive")
    m, omega = mpf(m), mpf(omega)
    E = (n + mpf(1) / 2) * HBAR * omega
    x0 = mpmath.sqrt(HBAR / (m * omega))
    if n <= 20:
        # <xi^2> of the normalised Hermite function of order n, by quadrature.
        norm = 2 ** n * mpmath.factorial(n) * mpmath.sqrt(mpmath.pi)
        xi2 = mpmath.quad(lambda s: s * s * mpmath.hermite(n, s) ** 2 * mpmath.exp(-s * s), [-mpmath.inf, 0, mpmath.inf]) / norm
    else:
        xi2 = n + mpf(1) / 2  # the ladder-operator value, checked against the quadrature below n = 21
    amplitude = mpmath.sqrt(2 * E / (m * omega ** 2))  # where m omega^2 A^2/2 = E
    # So stiff an oscillator takes the spread and the amplitude below the normal doubles: each shown as 0.
    softer = "give a lighter mass or a lower angular frequency"
    dx = x0 * mpmath.sqrt(xi2)
    smalls = [(k, mpmath.log10(v), what, softer) for k, v, what in (
        ("amplitude", amplitude, "the amplitude sqrt((2n + 1) hbar/(m omega)) in m"),
        ("dx", dx, "the position spread sqrt((n + 1/2) hbar/(m omega)) in m")) if v < SMALLEST_NORMAL]
    values = settle_small("harmonic_oscillator_levels",
                          [("E", E), ("E_eV", E / E_CHARGE), ("E0_eV", HBAR * omega / 2 / E_CHARGE),
                           ("spacing_eV", HBAR * omega / E_CHARGE), ("amplitude", amplitude), ("dx", dx)], smalls)
    # A slow enough oscillator takes the energies below the normal doubles: each shown as 0, the level in
    # eV, asked for, refused.
    return settle_sizes("harmonic_oscillator_levels", values,
                        {"E": ("the level (n + 1/2) hbar omega in J", "give a larger n or a larger omega", ""),
                         "E_eV": ("the level (n + 1/2) hbar omega in eV", "give a larger n or a larger omega", ""),
                         "E0_eV": ("the zero-point energy hbar omega/2 in eV", "give a larger omega", ""),
                         "spacing_eV": ("the spacing hbar omega in eV", "give a larger omega", "")})


FUNCS = {
    "barrier_transmission": (barrier, ["E", "V0", "a", "m"]),
    "step_potential": (step, ["E", "V0"]),
    "wkb_field_emission": (field_emission, ["W", "F"]),
    "finite_square_well": (finite_well, ["V0", "a", "m"]),
    "infinite_well_levels": (box_levels, ["m", "L", "n"]),
    "infinite_well_transition": (box_transition, ["m", "L", "n_upper", "n_lower"]),
    "infinite_well_probability": (box_probability, ["n", "L", "x1", "x2"]),
    "infinite_well_uncertainty": (box_uncertainty, ["n", "L"]),
    "harmonic_oscillator_levels": (oscillator, ["m", "omega", "n"]),
}


ROWS = CapabilityRows({key: (NAMES[key], fn, symbols) for key, (fn, symbols) in FUNCS.items()})
row = ROWS.row
documented = ROWS.documented


def barrier_far_above(E, V0, a, m):
    """Above the top with k a of many turns, from the inputs' decimals (texts in J, J, m, kg) and hbar =
    h/(2 pi) at enough digits to keep forty after the whole turns: T = 1/(1 + g), R = g/(1 + g), g =
    V0^2 sin^2(k a)/(4 E (E - V0)). Where 2 m a^2/hbar^2 is beyond the doubles, g needs E - V0 to keep its
    digits: below the normal doubles it does not, and the answer is refused. R below them is shown as 0."""
    if mpf(2) * mpf(m) * mpf(a) ** 2 / HBAR ** 2 > 1.7976931348623157e308 and mpf(E) - mpf(V0) < SMALLEST_NORMAL:
        raise Refusal("the barrier is too wide or the particle too heavy for these numbers: 2 m a^2/hbar^2 must "
                      "stay below 1.8e308")
    size = mpmath.sqrt(2 * mpf(m) * (mpf(E) - mpf(V0))) / HBAR * mpf(a)
    with mp.workdps(40 + int(mpmath.log10(size))):
        E, V0, a, m = mpf(E), mpf(V0), mpf(a), mpf(m)
        hbar = mpf("6.62607015e-34") / (2 * mpmath.pi)
        x = mpmath.sqrt(2 * m * (E - V0)) / hbar * a
        g = V0 ** 2 * mpmath.sin(x) ** 2 / (4 * E * (E - V0))
        R = g / (1 + g)
        return [("T", +(1 / (1 + g))), ("R", mpf(0) if R < SMALLEST_NORMAL else +R), ("kappa_a", mpf(0)),
                ("regime", "over the barrier (E > V0)")]


def barrier_far_rows():
    """Over the barrier with k a from a few million rad to far beyond 2^53 and beyond the doubles."""
    rows = []
    for why, E, V0, a, m in (
            ("k a about 1.6e7 rad", "1.6e-18", "3.2e-19", "1e-3", "9.1093837139e-31"),
            ("k a about 5e14 rad", "1.6e-9", "3.2e-19", "1", "9.1093837139e-31"),
            ("k a about 5e59 rad: every digit of the doubles' k a lost", "1.6e81", "3.2e-19", "1", "9.1093837139e-31"),
            ("k a beyond the doubles: g from sin(k a) and E - V0, past the width term", "1.6e81", "3.2e-19", "1e291",
             "9.1093837139e-31"),
            ("k a beyond the doubles for a heavy particle: R far below the doubles", "1e300", "1", "1", "1e300"),
            ("2 m a^2/hbar^2 beyond the doubles with k a a double", "3.204353268e-19", "1.602176634e-19", "1e200",
             "9.1e-31")):
        inputs = {"E": E + " J", "V0": V0 + " J", "a": a + " m", "m": m + " kg"}
        rows.append(request_row(why, "barrier_transmission", NAMES["barrier_transmission"], barrier_far_above, inputs,
                                (E, V0, a, m)))
    return rows


def barrier_rows(rng):
    m = "9.1093837139e-31 kg"
    rows = [
        documented("the worked example: tunnelling", "barrier_transmission", ["1 eV", "2 eV", "0.5 nm", m],
                   [["T", 0.0235471198377], ["R", 0.976452880162], ["kappa_a", 2.56158361158],
                    ["regime", "tunnelling (E < V0)"]]),
        documented("at the top: sinh(x)/x is 1", "barrier_transmission", ["2 eV", "2 eV", "0.5 nm", m],
                   [["T", 0.233598178407], ["R", 0.766401821593], ["kappa_a", 0.0], ["regime", "E = V0"]]),
        documented("over the barrier", "barrier_transmission", ["3 eV", "2 eV", "0.5 nm", m],
                   [["T", 0.908997661061], ["R", 0.0910023389388], ["kappa_a", 0.0],
                    ["regime", "over the barrier (E > V0)"]]),
        documented("a higher barrier", "barrier_transmission", ["1 eV", "3 eV", "0.5 nm", m],
                   [["T", 0.00253426630564], ["R", 0.997465733694], ["kappa_a", 3.62262628465]]),
        documented("a thick barrier: the exponential form", "barrier_transmission", ["1 eV", "2 eV", "10 nm", m],
                   [["T", 1.26705332698e-44], ["R", 1.0], ["kappa_a", 51.2316722316]]),
        row("so thick that T is far below the normal doubles: refused", "barrier_transmission", "1 eV", "2 eV",
            "100 nm", m),
        row("a proton through the worked barrier", "barrier_transmission", "1 eV", "2 eV", "0.5 nm", "1.67262192595e-27 kg"),
    ]
    # x on either side of 30, where the closed form hands over to the exponential form, and on either
    # side of 1e-6, where the series takes over, below and above the top.
    E, V0, m_d = si("1 eV"), si("2 eV"), M_E_D
    q = math.sqrt(2 * m_d * (V0 - E)) / HBAR_D
    for x in (29.99, 30.01, 5e-7, 2e-6):
        rows.append(row(f"x = {x} below the top", "barrier_transmission", "1 eV", "2 eV", quantity(x / q, "m"), m))
    # Next to the top V0 - E is formed from the decimals typed, "2 eV" exactly 3.204353268e-19 J, not from
    # the doubles, which share all but its last few digits.
    for E_over in (1 + 1e-9, 1 - 1e-9):
        E2 = V0 * E_over
        for a in (1e-10, 1e-13):
            inputs = {"E": quantity(E2, "J"), "V0": "2 eV", "a": quantity(a, "m"), "m": m}
            rows.append(request_row(f"E = V0 ({E_over!r}), a = {a} m: x = "
                                    f"{math.sqrt(2 * m_d * abs(V0 - E2)) / HBAR_D * a:.3g}",
                                    "barrier_transmission", NAMES["barrier_transmission"], barrier, inputs,
                                    [mpf(repr(E2)), 2 * mpf("1.602176634e-19"), a, si(m)]))
    # Random barriers in every regime, away from the resonances above the top where R vanishes.
    while len(rows) < 50:
        E = rng.uniform(0.05, 3.0) * si("1 eV")
        V0 = rng.uniform(0.05, 3.0) * si("1 eV")
        a = 10 ** rng.uniform(-11, -8)
        m_d = rng.choice([M_E_D, 2 * M_E_D, M_P_D])
        q2 = 2 * m_d * (V0 - E) / HBAR_D ** 2
        x = math.sqrt(abs(q2)) * a
        if x > 300 or (q2 < 0 and abs(math.sin(x)) < 0.05):
            continue
        rows.append(row(f"random barrier, x = {x:.3g}", "barrier_transmission", quantity(E, "J"), quantity(V0, "J"),
                        quantity(a, "m"), quantity(m_d, "kg")))
    for args, why in ((["-1 eV", "2 eV", "0.5 nm", "9.1e-31 kg"], "a negative energy"),
                      (["0 eV", "2 eV", "0.5 nm", m], "a zero energy"),
                      (["1 eV", "0 eV", "0.5 nm", m], "no barrier"),
                      (["1 eV", "2 eV", "-0.5 nm", m], "a negative width"),
                      (["1 eV", "2 eV", "0.5 nm", "0 kg"], "no mass")):
        rows.append(row(why, "barrier_transmission", *args))
    rows += [row("a mass whose q^2 leaves the doubles: kappa a from two roots", "barrier_transmission", "1 eV", "2 eV",
                 "0.5 nm", "1e265 kg"),
             row("kappa a beyond the doubles", "barrier_transmission", "1 eV", "2 eV", "1e300 m", "1e300 kg")]
    # Where T leaves the normal doubles: a thick barrier near kappa a = 354, on both sides of the bound and
    # of e^(-2 kappa a) leaving them first; prefactors that do.
    m_old = "9.1093837015e-31 kg"
    for a, why in (("30.9 nm", "kappa a = 354.0: e^(-2 kappa a) still normal"),
                   ("30.95 nm", "kappa a = 354.6: e^(-2 kappa a) below the normal doubles, T through the exponent"),
                   ("31 nm", "kappa a = 355.1: T just below the normal doubles"),
                   ("32.5 nm", "T of 1.6e-323 would keep a digit or two"),
                   ("35 nm", "T of 2.2e-348 would round to 0"),
                   ("50 nm", "T of 1.2e-497 would round to 0")):
        rows.append(row(why, "barrier_transmission", "5 eV", "10 eV", a, m_old))
    rows += [row("V0^2 below the normal doubles: the prefactor as 16 (E/V0) ((V0 - E)/V0)", "barrier_transmission",
                 "5e-164 J", "1e-163 J", "1e20 m", "1e60 kg"),
             row("E far below a thick barrier: the prefactor takes T below the normal doubles", "barrier_transmission",
                 "1e-300 J", "1 eV", "10 nm", m),
             row("E far below a thin barrier: 1/(1 + g) below the normal doubles", "barrier_transmission", "1e-160 J",
                 "1e150 J", "1 m", "1e-216 kg"),
             row("E far below a thin barrier, T still normal", "barrier_transmission", "1e-280 J", "1 eV", "1 nm", m),
             row("the smallest energy", "barrier_transmission", "5e-324 J", "1 eV", "1 nm", m)]
    return rows


def step_rows(rng):
    rows = [
        documented("the worked example: r = 1/2", "step_potential", ["4 eV", "3 eV"],
                   [["R", 0.111111111111], ["T", 0.888888888889], ["k2_over_k1", 0.5],
                    ["regime", "partial transmission (E > V0)"]]),
        documented("the first form", "step_potential", ["5 eV", "3 eV"],
                   [["R", 0.0506917239206], ["T", 0.949308276079], ["k2_over_k1", 0.632455532034]]),
        documented("E = V0 reflects totally", "step_potential", ["3 eV", "3 eV"],
                   [["R", 1.0], ["T", 0.0], ["k2_over_k1", 0.0], ["regime", "total reflection (E <= V0)"]]),
        documented("below the step", "step_potential", ["1 eV", "3 eV"],
                   [["R", 1.0], ["T", 0.0], ["k2_over_k1", 0.0], ["regime", "total reflection (E <= V0)"]]),
        row("just above the step: T near 4 k2/k1", "step_potential", quantity(si("3 eV") * (1 + 1e-10), "J"), "3 eV"),
        # 1 - r cancels as E/V0 grows: at 1e6 the last three of R's twelve digits are lost.
        row("far above the step: R near 0", "step_potential", "3000 eV", "3 eV"),
        row("further above: R from V0/E, no longer 1 - r", "step_potential", "3e6 eV", "3 eV"),
        row("R about 6e-34, where 1 - r rounds to 0", "step_potential", "3e16 eV", "3 eV"),
        row("R, about (V0/4E)^2, just above the smallest normal double", "step_potential", "1 J", "6.1e-154 J"),
        row("R just below it, shown as 0", "step_potential", "1 J", "5.9e-154 J"),
        row("R far below it, shown as 0 alike", "step_potential", "1e300 J", "1e-300 J"),
    ]
    for _ in range(14):
        E, V0 = 10 ** rng.uniform(-22, -17), 10 ** rng.uniform(-22, -17)
        rows.append(row("random step", "step_potential", quantity(E, "J"), quantity(V0, "J")))
    for args, why in ((["-1 eV", "3 eV"], "a negative energy"), (["0 eV", "3 eV"], "a zero energy"),
                      (["4 eV", "0 eV"], "no step"), (["4 eV", "-3 eV"], "a negative step")):
        rows.append(row(why, "step_potential", *args))
    return rows


def field_emission_rows(rng):
    rows = [
        documented("the worked example", "wkb_field_emission", ["4.5 eV", "5e9 V/m"],
                   [["exponent", 13.0414546247], ["T", 2.16854391025e-06], ["log10_T", -5.66383177952],
                    ["width", 9e-10], ["width_nm", 0.9]]),
        documented("a larger work function", "wkb_field_emission", ["6.27 eV", "5e9 V/m"],
                   [["exponent", 21.449075368], ["T", 4.83932651842e-10], ["log10_T", -9.31521507424],
                    ["width_nm", 1.254]]),
        documented("a stronger field", "wkb_field_emission", ["4.5 eV", "6e9 V/m"],
                   [["exponent", 10.867878854], ["T", 1.90607587134e-05], ["width_nm", 0.75]]),
        documented("a weak field: T near the bottom of the doubles", "wkb_field_emission", ["4.5 eV", "1e8 V/m"],
                   [["exponent", 652.072731237], ["T", 6.43296256525e-284], ["log10_T", -283.191588976],
                    ["width_nm", 45.0]]),
        row("weaker still: T about 1e-354 is shown as 0 with its line", "wkb_field_emission", "4.5 eV", "8e7 V/m"),
        row("the field in N/C", "wkb_field_emission", "4.5 eV", "5e9 N/C"),
    ]
    # T = e^-X on either side of its bound X = 708.396, and far beyond it, where T rounds to 0.
    W = si("4.5 eV")
    for X, why in ((708.39, "X = 708.39: T just above the smallest normal double"),
                   (708.40, "X = 708.40: T just below it, shown as 0"),
                   (1e4, "X = 1e4: T about 1e-4343, shown as 0 alike")):
        F = 4 * mpmath.sqrt(2 * M_E) * mpf(W) ** 1.5 / (3 * E_CHARGE * HBAR * X)
        rows.append(row(why, "wkb_field_emission", "4.5 eV", quantity(float(F), "V/m")))
    for why, W, F in (("a tiny barrier in a huge field: log10_T below the normal doubles", "1e-200 J", "1e200 V/m"),
                      ("further out: refused alike", "1e-210 J", "1e250 V/m")):
        rows.append(row(why, "wkb_field_emission", W, F))
    for _ in range(12):
        W, F = rng.uniform(1.0, 8.0), 10 ** rng.uniform(8.5, 10.5)
        rows.append(row("random work function and field", "wkb_field_emission", "%r eV" % W, "%r V/m" % F))
    for args, why in ((["0 eV", "5e9 V/m"], "no work function"), (["-4.5 eV", "5e9 V/m"], "a negative work function"),
                      (["4.5 eV", "0 V/m"], "no field"), (["4.5 eV", "-5e9 V/m"], "the documented negative field")):
        rows.append(row(why, "wkb_field_emission", *args))
    for why, W, F in (("a huge exponent still a double", "1e200 eV", "5e9 V/m"),
                      ("an exponent beyond the doubles", "1e207 eV", "5e9 V/m"),
                      ("further beyond, where W^1.5 is no double", "1e300 eV", "5e9 V/m"),
                      ("W^1.5 no double, the exponent one in a strong field", "1e300 eV", "1e300 V/m"),
                      ("the largest work function and field", "1.7e308 J", "1.7e308 V/m"),
                      ("a work function just above 3e205 J, past which X is formed from W^0.75", "3.1e205 J",
                       "1e200 V/m"),
                      ("(3 e hbar) F a subnormal double", "4.5 eV", "1e-260 V/m"),
                      ("(3 e hbar) F underflowing to 0", "4.5 eV", "1e-280 V/m"),
                      ("the weakest field the exponent of 4.5 eV takes", "4.5 eV", "4e-298 V/m"),
                      ("a weaker field: the exponent beyond the doubles", "4.5 eV", "1e-300 V/m"),
                      ("e F a subnormal double, a tiny work function", "1e-30 J", "1e-300 V/m"),
                      ("the width in nm beyond the doubles, the exponent not", "1e-26 J", "1e-307 V/m"),
                      ("the exponent beyond the doubles before the width", "1e-20 J", "1e-307 V/m")):
        rows.append(row(why, "wkb_field_emission", W, F))
    return rows


def finite_well_rows(rng):
    m = "9.1093837139e-31 kg"
    a, m_d = 5e-10, M_E_D
    rows = [
        row("a well too weak for z^2 in doubles: one state at its top, E1 = V0", "finite_square_well", "1e-250 eV",
            "0.5 nm", m),
        row("a well narrower than m a^2 in doubles: the energies as V0 (z/z0)^2", "finite_square_well", "1e250 eV",
            "1e-150 nm", m),
        row("a strength below the normal doubles, shown as 0", "finite_square_well", "1e-300 eV", "1e-150 nm", m),
        documented("the worked example: three states", "finite_square_well", ["10 eV", "0.5 nm", m],
                   [["n_bound", 3.0], ["E1_eV", 0.961042905305],
                    ["energies_eV", [0.961042905305, 3.75528284707, 7.95049450895]], ["z0", 4.05021931478]]),
        documented("the first form's mass", "finite_square_well", ["10 eV", "0.5 nm", "9.109e-31 kg"],
                   [["n_bound", 3.0], ["energies_eV", [0.961075042765, 3.75540337747, 7.95071122326]],
                    ["z0", 4.05013401033]]),
        documented("a deeper well", "finite_square_well", ["11 eV", "0.5 nm", "9.109e-31 kg"],
                   [["n_bound", 3.0], ["energies_eV", [0.979755883104, 3.83933163305, 8.20875687299]]]),
        row("a wider well: five states", "finite_square_well", "10 eV", "0.79 nm", "9.109e-31 kg"),
        row("a heavier particle: four states", "finite_square_well", "10 eV", "0.5 nm", "12.5793e-31 kg"),
        documented("a shallow well keeps one even state", "finite_square_well", ["1e-25 J", "5e-10 m", m],
                   [["n_bound", 1.0], ["E1_eV", 6.24150268395e-07], ["energies_eV", [6.24150268395e-07]],
                    ["z0", 0.00101186679272]]),
    ]
    top = 9.639467830458544e-19  # z0 = pi for this width and mass
    rows.append(row("z0 past pi by 5e-9: the third state is just bound", "finite_square_well",
                    quantity(top * (1 + 1e-8), "J"), "5e-10 m", m))
    rows.append(row("z0 just below pi: two states", "finite_square_well", quantity(top * (1 - 1e-8), "J"), "5e-10 m", m))
    rows.append(row("z0 past pi by a relative 5e-10: refused", "finite_square_well", quantity(top * (1 + 1e-9), "J"),
                    "5e-10 m", m))
    for z0, why in ((199.4, "127 states"), (199.6, "128 states, solved though above 127"),
                    (200.1, "beyond z0 = 200: refused")):
        rows.append(row(f"z0 = {z0}: {why}", "finite_square_well", quantity(well_depth_for(z0, a, m_d), "J"),
                        "5e-10 m", m))
    for _ in range(10):
        z0 = 10 ** rng.uniform(-1, 1.8)
        rows.append(row(f"random well, z0 = {z0:.4g}", "finite_square_well", quantity(well_depth_for(z0, a, m_d), "J"),
                        "5e-10 m", m))
    for args, why in ((["0 eV", "0.5 nm", m], "no depth"), (["-10 eV", "0.5 nm", "9.1e-31 kg"], "the documented negative depth"),
                      (["10 eV", "-0.5 nm", m], "a negative width"), (["10 eV", "0.5 nm", "0 kg"], "no mass")):
        rows.append(row(why, "finite_square_well", *args))
    return rows


def box_rows(rng):
    m = "9.1093837139e-31 kg"
    rows = [
        documented("the worked example: the ground level", "infinite_well_levels", [m, "1 nm", 1],
                   [["E", 6.02466739404e-20], ["E_eV", 0.376030162105], ["E1_eV", 0.376030162105], ["p", 3.313035075e-25],
                    ["wavelength", 2e-09]]),
        documented("n = 2: four times the ground level", "infinite_well_levels", [m, "1 nm", 2],
                   [["E", 2.40986695761e-19], ["E_eV", 1.50412064842], ["E1_eV", 0.376030162105],
                    ["p", 6.62607015e-25], ["wavelength", 1e-09]]),
        row("the highest level", "infinite_well_levels", m, "1 nm", 100000),
        row("a proton in a nucleus-sized box", "infinite_well_levels", "1.67262192595e-27 kg", "1e-14 m", 3),
        documented("the transition worked example", "infinite_well_transition", [m, "1 nm", 2, 1],
                   [["E_photon_eV", 1.12809048631], ["lam", 1.09906253033e-06], ["lambda_nm", 1099.06253033],
                    ["f", 272771066001000.0]]),
        documented("3 -> 1", "infinite_well_transition", [m, "1 nm", 3, 1],
                   [["E_photon_eV", 3.00824129684], ["lam", 4.12148448874e-07], ["lambda_nm", 412.148448874],
                    ["f", 727389509335000.0]]),
        row("neighbouring high levels", "infinite_well_transition", m, "1 nm", 100000, 99999),
        row("a wide box", "infinite_well_transition", "9.109e-31 kg", "1e-6 m", 7, 3),
        documented("the worked example: 1/2 + 1/pi", "infinite_well_probability", [1, "1 nm", "0.25 nm", "0.75 nm"],
                   [["P", 0.818309886184], ["classical", 0.5]]),
        documented("n = 2 over the middle half", "infinite_well_probability", [2, "1 nm", "0.25 nm", "0.75 nm"],
                   [["P", 0.5], ["classical", 0.5]]),
        documented("the whole box, n = 1", "infinite_well_probability", [1, "1 nm", "0 nm", "1 nm"],
                   [["P", 1.0], ["classical", 1.0]]),
        documented("the whole box, n = 7", "infinite_well_probability", [7, "1 nm", "0 nm", "1 nm"],
                   [["P", 1.0], ["classical", 1.0]]),
        documented("a short interval at the centre: the series", "infinite_well_probability", [1, "1 m", "0.5 m", "0.5001 m"],
                   [["P", 0.00019999999342], ["classical", 0.0001]]),
        documented("a short interval at the wall: twelve digits", "infinite_well_probability", [1, "1 m", "0 m", "0.0001 m"],
                   [["P", 6.57973613751e-12], ["classical", 0.0001]]),
        documented("n = 3 to the right wall", "infinite_well_probability", [3, "1 nm", "0.25 nm", "1 nm"],
                   [["P", 0.696948352303], ["classical", 0.75]]),
        # A high level over a tiny interval; at n = 1e5 the angles n pi x/L carry an absolute 1e-11 in
        # doubles, so P near a node is good to fewer digits, whatever the formula.
        row("a high level over a tiny interval", "infinite_well_probability", 1000, "1 nm", "0.3001 nm", "0.3001001 nm"),
        # At the wall P is about (2 pi^2/3) (x2/L)^3: on either side of the smallest normal double, and far below.
        row("P near the wall just above the smallest normal double", "infinite_well_probability", 1, "1 m", "0 m",
            "2e-103 m"),
        row("P just below it, refused", "infinite_well_probability", 1, "1 m", "0 m", "1e-103 m"),
        row("P far below it, refused alike", "infinite_well_probability", 1, "1 m", "0 m", "1e-200 m"),
        documented("the uncertainty worked example", "infinite_well_uncertainty", [1, "1 m"],
                   [["x_mean", 0.5], ["dx", 0.180756027596], ["dx_over_L", 0.180756027596], ["dp", 3.313035075e-34],
                    ["product_over_hbar", 0.567861808387]]),
        documented("n = 2 in a 1 nm box", "infinite_well_uncertainty", [2, "1 nm"],
                   [["x_mean", 5e-10], ["dx", 2.65834883674e-10], ["dx_over_L", 0.265834883674],
                    ["dp", 6.62607015e-25], ["product_over_hbar", 1.67028983524]]),
        documented("the highest level: dx/L near sqrt(1/12)", "infinite_well_uncertainty", [100000, "1 nm"],
                   [["dx_over_L", 0.288675134586], ["product_over_hbar", 90689.968209]]),
    ]
    for _ in range(6):
        n, L = rng.randint(1, 1000), 10 ** rng.uniform(-12, 0)
        rows.append(row("random level", "infinite_well_levels", quantity(10 ** rng.uniform(-31, -25), "kg"),
                        quantity(L, "m"), n))
        lower = rng.randint(1, 999)
        rows.append(row("random transition", "infinite_well_transition", m, quantity(L, "m"), lower + rng.randint(1, 50), lower))
        x1 = rng.uniform(0, L)
        x2 = rng.uniform(x1, L)
        rows.append(row("random interval", "infinite_well_probability", n, quantity(L, "m"), quantity(x1, "m"), quantity(x2, "m")))
        rows.append(row("random spread", "infinite_well_uncertainty", n, quantity(L, "m")))
    for key, args, why in (
            ("infinite_well_levels", ["0 kg", "1 nm", 1], "no mass"),
            ("infinite_well_levels", [m, "-1 nm", 1], "a negative width"),
            ("infinite_well_transition", ["0 kg", "1 nm", 2, 1], "no mass, before the levels"),
            ("infinite_well_transition", [m, "0 nm", 3, 5], "no width, before the levels"),
            ("infinite_well_transition", [m, "1 nm", 2, 2], "the same level twice"),
            ("infinite_well_transition", [m, "1 nm", 3, 5], "upward"),
            ("infinite_well_probability", [1, "1 nm", "0.75 nm", "0.25 nm"], "the documented reversed interval"),
            ("infinite_well_probability", [1, "1 nm", "0.5 nm", "0.5 nm"], "an empty interval"),
            ("infinite_well_probability", [1, "1 nm", "-0.1 nm", "0.5 nm"], "left of the wall"),
            ("infinite_well_probability", [1, "1 nm", "0.25 nm", "1.128 nm"], "beyond the right wall"),
            ("infinite_well_probability", [1, "0 nm", "0 nm", "0 nm"], "no box"),
            ("infinite_well_uncertainty", [1, "0 m"], "no width"),
            ("infinite_well_uncertainty", [1, "-1 nm"], "a negative width")):
        rows.append(row(why, key, *args))
    m_tiny = "1e-100 kg"
    rows += [row("a level near the top of the doubles in eV", "infinite_well_levels", "1e-50 kg", "1e-150 m", 1),
             row("a level beyond them", "infinite_well_levels", m_tiny, "1e-150 m", 1),
             row("a photon near the top of the doubles in Hz", "infinite_well_transition", "1e-10 kg", "1e-150 m",
                 2, 1),
             row("a photon beyond them: the frequency, not asked for, left out", "infinite_well_transition", "1e-45 kg",
                 "1e-150 m", 2, 1),
             row("the photon energy itself beyond the doubles", "infinite_well_transition", m_tiny, "1e-150 m", 2, 1),
             row("L^2 beyond the doubles: dx as L times a root", "infinite_well_uncertainty", 1, "1e155 m"),
             row("a wide box: dp still a normal double", "infinite_well_uncertainty", 3, "1e274 m"),
             row("a wider one: dp, not asked for, shown as 0", "infinite_well_uncertainty", 1, "1e275 m"),
             row("the widest box", "infinite_well_uncertainty", 1, "1.7976931348623157e308 m"),
             row("L^2 below the normal doubles", "infinite_well_uncertainty", 2, "1e-160 m")]
    # Energies beyond the normal doubles on either side, and the orders that keep them inside.
    rows += [row("(pi hbar/L)^2 beyond the doubles", "infinite_well_levels", m, "1e-190 m", 1),
             row("a level below the normal doubles", "infinite_well_levels", m, "1e150 m", 1),
             row("a mass whose 2 m is beyond the doubles", "infinite_well_levels", "1e308 kg", "1e-160 m", 1),
             row("a momentum whose square is below the normal doubles", "infinite_well_levels", "1e-300 kg", "1e130 m",
                 2),
             row("a photon below the normal doubles", "infinite_well_transition", "1e300 kg", "1e150 m", 2, 1),
             row("a photon whose (pi hbar/L)^2 is beyond the doubles", "infinite_well_transition", m, "1e-190 m", 2,
                 1),
             row("a photon from a momentum whose square is below the normal doubles", "infinite_well_transition",
                 "1e-300 kg", "1e130 m", 3, 2),
             row("a narrow box: dx still a normal double", "infinite_well_uncertainty", 1, "1.3e-307 m"),
             row("a narrower one: dx, not asked for, shown as 0", "infinite_well_uncertainty", 1, "1e-307 m"),
             row("the narrowest box: dx and the centre shown as 0", "infinite_well_uncertainty", 1,
                 "2.2250738585072014e-308 m"),
             row("a light particle in a box beyond the doubles' half: E about 3.4e-293 eV, E in J shown as 0",
                 "infinite_well_levels", "1e-306 kg", "1e275 m", 1),
             row("a box wider than the doubles' half: the level in eV, asked for, is below the doubles first",
                 "infinite_well_levels", "1e-300 kg", "1e308 m", 1),
             row("the smallest width", "infinite_well_uncertainty", 1, "5e-324 m")]
    return rows


def oscillator_rows(rng):
    m_p = "1.67262192595e-27 kg"
    rows = [
        documented("the worked example: the ground level", "harmonic_oscillator_levels", [m_p, "1e14 rad/s", 0],
                   [["E", 5.27285908823e-21], ["E_eV", 0.0329105978475], ["E0_eV", 0.0329105978475],
                    ["spacing_eV", 0.0658211956951], ["amplitude", 2.51095649273e-11], ["dx", 1.77551436327e-11]]),
        documented("n = 1", "harmonic_oscillator_levels", [m_p, "1e14 rad/s", 1],
                   [["E", 1.58185772647e-20], ["E_eV", 0.0987317935426], ["E0_eV", 0.0329105978475],
                    ["spacing_eV", 0.0658211956951], ["amplitude", 4.349104221e-11], ["dx", 3.07528108675e-11]]),
        documented("the first form", "harmonic_oscillator_levels", ["1.67e-27 kg", "5e14 rad/s", 0],
                   [["E_eV", 0.164552989238], ["spacing_eV", 0.329105978475], ["amplitude", 1.12381504735e-11],
                    ["dx", 7.94657240782e-12]]),
        row("a high level by quadrature", "harmonic_oscillator_levels", m_p, "1e14 rad/s", 20),
        row("the highest level", "harmonic_oscillator_levels", "9.1093837139e-31 kg", "3e15 rad/s", 100000),
    ]
    for _ in range(8):
        rows.append(row("random oscillator", "harmonic_oscillator_levels", quantity(10 ** rng.uniform(-31, -24), "kg"),
                        quantity(10 ** rng.uniform(11, 16), "rad/s"), rng.randint(0, 20)))
    for args, why in ((["0 kg", "1e14 rad/s", 0], "no mass"), (["-1e-27 kg", "1e14 rad/s", 0], "a negative mass"),
                      (["1e-27 kg", "0 rad/s", 0], "no frequency"),
                      (["1e-27 kg", "-1e14 rad/s", 0], "the documented negative frequency"),
                      ([m_p, "4.3e-274 rad/s", 0], "hbar omega/2 still a normal double"),
                      ([m_p, "4e-274 rad/s", 0], "a lower frequency: the energy in J, not asked for, shown as 0"),
                      ([m_p, "1e-290 rad/s", 0], "the energy in eV, asked for, a normal double"),
                      ([m_p, "1e-300 rad/s", 0], "a frequency far below: the energy in eV refused"),
                      ([m_p, "5e-324 rad/s", 0], "the smallest frequency"),
                      (["1e-200 kg", "1e-200 rad/s", 0], "m omega below the normal doubles: x0 from three roots"),
                      (["5e-324 kg", "1 rad/s", 2], "the smallest mass"),
                      (["1e200 kg", "1e200 rad/s", 3], "m omega beyond the doubles: x0 from three roots"),
                      (["1e300 kg", "1e300 rad/s", 0], "so stiff that the spread is below the normal doubles, shown as 0")):
        rows.append(row(why, "harmonic_oscillator_levels", *args))
    return rows


def main():
    # The ladder-operator <xi^2> = n + 1/2 that stands in for the quadrature above n = 20.
    for n in (0, 3, 20):
        assert abs(dict(oscillator(1.0, 1.0, n))["dx"] ** 2 * 1.0 / HBAR - (n + mpf(1) / 2)) < mpf("1e-25")
    rng = random.Random(6101)
    rows = (barrier_rows(rng) + barrier_far_rows() + step_rows(rng) + field_emission_rows(rng) + finite_well_rows(rng) + box_rows(rng) +
            oscillator_rows(rng))
    write_lines(MODEL_DATA + "/wells_answers.tsv", rows)


if __name__ == "__main__":
    main()
