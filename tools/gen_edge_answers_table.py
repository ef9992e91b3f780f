"""Answers at the far edges of the doubles, checked against closed forms in mpmath from the typed text: an
output whose value needs a step that leaves the normal doubles (a subnormal intermediate, a square that
underflows, a snapping scale far above the value's own terms), and an ordinary asked output beside an
intermediate or another output beyond the doubles, which is left out with its line instead of refusing the
answer. Neighbours of each request (the next unit, another output, just past the bound and far past) are
rows too, and so are the refusals of inputs typed beyond the doubles with their sign.

Writes quantum-physics/tests/data/edge_answers.tsv, one row a request:
<why> <request JSON> <outcome> <message> <values JSON: [[name, value], ...]> <lines JSON: [line, ...]>
the values to twelve digits, the lines every line the answer carries after the capability's assumptions
(an output left out or shown as 0), in any order."""
import json
import os

import mpmath
from mpmath import mp, mpf

from oracle_common import si_constants, MODEL_DATA, large_bound, size_text, small_bound, write_lines

mp.dps = 60

H, HBAR, C, E_CHARGE, K_B = si_constants()
MEV = mpf("1.602176634e-13")
GAMMA_ELECTRON = mpf("176085962784")
LN2 = mpmath.log(2)

OUT = os.path.join(MODEL_DATA, "edge_answers.tsv")

# The units' exact scales as decimals, read at the working precision of each use.
UNITS = {"J": "1", "eV": "1.602176634e-19", "MeV": "1.602176634e-13", "m": "1", "mm": "1e-3", "nm": "1e-9",
         "kg": "1", "mg": "1e-6", "s": "1", "T": "1", "K": "1", "m^2": "1", "rad/s": "1", "kg*m/s": "1",
         "pm": "1e-12", "us": "1e-6", "c": "299792458"}


def value(text):
    """The SI value of a typed quantity ("2e-156 MeV") or plain number, at the working precision."""
    number, _, unit = str(text).partition(" ")
    return mpf(number) * mpf(UNITS[unit]) if unit else mpf(number)


def line(name, x, above):
    size = float(mpmath.log10(abs(x)))
    if above:
        return "%s is about %s, above %s, too large for these numbers, and is left out" % (name, size_text(size),
                                                                                          large_bound(size))
    return "%s is about %s, below %s, too small for these numbers, and is shown as 0" % (name, size_text(size),
                                                                                       small_bound(size))


def row(why, key, inputs, outcome="SOLVED", message="", values=(), lines=()):
    vals = [[n, 0.0 if v == 0 else float(v)] for n, v in values]
    return "\t".join([why, json.dumps({"key": key, "inputs": inputs}), outcome, message, json.dumps(vals),
                      json.dumps(list(lines))])


def finite_well(why, V0, a, m):
    z0 = value(a) / 2 * mpmath.sqrt(2 * value(m) * value(V0)) / HBAR
    assert z0 < mpf("1e-119")  # one state at the top: E1 = V0
    return row(why, "finite_square_well", {"V0": V0, "a": a, "m": m},
               values=[("z0", z0), ("n_bound", 1), ("E1_eV", value(V0) / E_CHARGE)])


def barrier(why, E, V0, a, m, dps=60, kappa_a=False):
    """T and R, and with kappa_a the decay constant times the width (below the top)."""
    with mp.workdps(dps):
        e, v, w, mass = value(E), value(V0), value(a), value(m)
        # hbar and every input again at this precision: k a about 1e149 needs all its digits.
        q = 2 * mass * (e - v) / (mpf("6.62607015e-34") / (2 * mpmath.pi)) ** 2
        wave = mpmath.sin(mpmath.sqrt(q) * w) if q > 0 else mpmath.sinh(mpmath.sqrt(-q) * w)
        g = v ** 2 * wave ** 2 / (4 * e * abs(e - v))
        R = g / (1 + g)
        # R below the normal doubles is shown as 0 with its line.
        tiny = R < mpf("2.2250738585072014e-308")
        values = [("T", 1 / (1 + g)), ("R", 0 if tiny else R)]
        if kappa_a:
            assert q < 0  # below the top
            values.append(("kappa_a", mpmath.sqrt(-q) * w))
        return row(why, "barrier_transmission", {"E": E, "V0": V0, "a": a, "m": m},
                   values=values, lines=[line("R", R, False)] if tiny else [])


def bateman(TP, TD, N0, t):
    lP, lD, n0, tt = LN2 / value(TP), LN2 / value(TD), value(N0), value(t)
    NP = n0 * mpmath.exp(-lP * tt)
    # The difference of exponentials as e^(-lP t) (1 - e^-x): a moment after the start it cancels to 1e-300.
    ND = n0 * lP / (lD - lP) * mpmath.exp(-lP * tt) * -mpmath.expm1(-(lD - lP) * tt)
    return NP, ND, lP * NP, lD * ND


def decay_chain(why, TP, TD, N0, t, names):
    NP, ND, AP, AD = bateman(TP, TD, N0, t)
    everything = {"N_daughter": ND, "A_daughter": AD, "A_parent": AP, "N_parent": NP, "activity_ratio": AD / AP}
    return row(why, "decay_chain_parent_daughter", {"T_half_P": TP, "T_half_D": TD, "N0": N0, "t": t},
               values=[(n, everything[n]) for n in names])


def main():
    rows = []
    for a in ("3e-300 m", "5e-300 m", "7e-300 m", "3e-299 m"):
        rows.append(finite_well("z0 from a product whose first step is subnormal: a = %s" % a, "10 eV", a,
                                "9.1093837139e-31 kg"))
    rows.append(finite_well("the same in the next unit of width", "10 eV", "3e-297 mm", "9.1093837139e-31 kg"))

    rows.append(barrier("V0^2 underflows on the way to R", "1.602176634e-19 J", "2e-156 MeV", "5e-07 mm",
                        "2.041916193e-30 mg"))
    rows.append(barrier("V0^2 underflows on the way to R, V0 a decade higher", "1 eV", "2e-155 MeV", "5e-07 mm",
                        "2.041916193e-30 mg"))
    rows.append(barrier("above the top at k a about 1e149: 2 m a^2/hbar^2 is beyond the doubles", "2 eV", "1 eV",
                        "1e140 m", "9.1093837139e-31 kg", dps=250))
    rows.append(barrier("above the top at k a beyond the doubles", "2 eV", "1 eV", "1e300 m",
                        "9.1093837139e-31 kg", dps=420))
    # A thin barrier or a light particle takes 2 m a^2 below the doubles, where hbar^2 brings it back: R, and T
    # with it, from factors that stay inside; the size a line gives is R's own.
    rows.append(barrier("2 m a^2 far below the doubles, R a normal double", "1 eV", "2 eV", "1e-150 nm", "9.109e-31 kg"))
    rows.append(barrier("the same in J and m", "1.602176634e-19 J", "3.204353268e-19 J", "1e-159 m", "9.109e-31 kg"))
    rows.append(barrier("a width ten decades thinner: R below the normal doubles, with its size", "1 eV", "2 eV",
                        "1e-160 nm", "9.109e-31 kg"))
    rows.append(barrier("V0 a = 1 eV nm with V0 = 1e150 eV: T as at V0 = 2 eV, a = 0.5 nm", "1 eV", "1e150 eV",
                        "1e-150 nm", "9.109e-31 kg"))
    rows.append(barrier("V0 a = 1 eV nm with V0 = 1e20 eV", "1 eV", "1e20 eV", "1e-20 nm", "9.109e-31 kg"))
    rows.append(barrier("an energy of 1e-200 eV under a barrier 5e-201 nm wide", "1e-200 eV", "2 eV", "5e-201 nm",
                        "9.109e-31 kg"))
    rows.append(barrier("an energy of 1e200 eV and a mass of 9.109e-231 kg", "1e200 eV", "2 eV", "0.5 nm",
                        "9.109e-231 kg"))
    rows.append(barrier("a mass of 9.109e69 kg across 5e-201 nm", "1 eV", "2 eV", "5e-201 nm", "9.109e69 kg"))
    # A mass near 1e-300 kg takes 2 m (V0 - E) below the doubles, where hbar^2 brings it back: kappa a keeps
    # its digits, however far apart E and V0 lie.
    for V0 in ("2 eV", "1e9 eV"):
        rows.append(barrier("2 m (V0 - E) below the doubles: kappa a from two roots, V0 = %s" % V0, "1 eV", V0,
                            "0.5 nm", "9.109e-300 kg", kappa_a=True))
    rows.append(barrier("a mass of 9.109e-288 kg: 2 m (V0 - E) a normal double", "1 eV", "2 eV", "0.5 nm",
                        "9.109e-288 kg", kappa_a=True))
    for E in ("1e+308 J", "1.7e308 J"):
        rows.append(barrier("an energy so high that 4E is beyond the doubles: R far below them", E, "2 eV", "0.5 nm",
                            "9.109e-31 kg", dps=120))

    rows.append(decay_chain_lines("a parent half-life of 1e-20 s: the daughter's activity is not snapped against "
                                  "the parent's", "1e-20 s", "3600 s", "1e+12", "18000 s"))
    rows.append(decay_chain("a daughter half-life of 1e-20 s: its activity equals the parent's", "3600 s",
                            "1e-20 s", "1e+12", "18000 s",
                            ["N_daughter", "A_daughter", "A_parent", "N_parent", "activity_ratio"]))
    rows.append(decay_chain("a daughter long after its parent has decayed, far below N0", "2 s", "1 s", "1",
                            "200 s", ["N_daughter", "A_daughter", "activity_ratio"]))
    rows.append(decay_chain("a moment after the start: the count and the ratio far below 1e-12", "2 s", "1 s", "1",
                            "2e-300 s", ["N_daughter", "A_daughter", "activity_ratio"]))

    B, t = mpf("1e298"), mpf("1e-300")
    angle = GAMMA_ELECTRON * B * t
    rows.append(row("gamma B beyond the doubles is left out; the spin is asked", "larmor_precession",
                    {"particle": "electron", "B": "1e298 T", "t": "1e-300 s"},
                    values=[("P_plus_x", mpmath.cos(angle / 2) ** 2), ("Sx_mean", mpmath.cos(angle))],
                    lines=[line("f_L", GAMMA_ELECTRON * B / (2 * mpmath.pi), True),
                           line("omega_L", GAMMA_ELECTRON * B, True)]))
    B = mpf("1e297")
    rows.append(row("gamma B just inside the doubles: f_L and omega_L are answered", "larmor_precession",
                    {"particle": "electron", "B": "1e297 T", "t": "1e-300 s"},
                    values=[("P_plus_x", mpmath.cos(GAMMA_ELECTRON * B * t / 2) ** 2),
                            ("omega_L", GAMMA_ELECTRON * B), ("f_L", GAMMA_ELECTRON * B / (2 * mpmath.pi))]))

    for T, n0, tt in (("1e-300 s", "1e12", "1e-301 s"), ("1e-300 s", "1e12", "1e-298 s")):
        Th, N0, ti = value(T), value(n0), value(tt)
        frac = mpf(2) ** (-ti / Th)
        A0 = LN2 / Th * N0
        A = A0 * frac
        lines = [line("A0", A0, True)] + ([line("A", A, True)] if A > mpf("1.7976931348623157e308") else [])
        vals = [("fraction", frac), ("N", N0 * frac)] + ([] if lines[1:] else [("A", A)])
        rows.append(row("an initial activity beyond the doubles is left out after %s half-lives" % mpmath.nstr(ti / Th, 3),
                        "radioactive_decay_law", {"T_half": T, "N0": n0, "t": tt}, values=vals, lines=lines))

    O, D, t = mpf("1.5e308"), mpf("1.5e308"), mpf("1e-307")
    W = mpmath.sqrt(O ** 2 + D ** 2)
    rows.append(row("W beyond the doubles is left out", "rabi_oscillation",
                    {"Omega": "1.5e308 rad/s", "Delta": "1.5e308 rad/s", "t": "1e-307 s"},
                    values=[("P_excited", O ** 2 / W ** 2 * mpmath.sin(W * t / 2) ** 2), ("P_max", O ** 2 / W ** 2),
                            ("period", 2 * mpmath.pi / W)],
                    lines=[line("W", W, True)]))

    m, p = mpf("1e-300"), mpf("1e100")
    mc2, pc = m * C ** 2, p * C
    E = mpmath.sqrt(pc ** 2 + mc2 ** 2)
    rows.append(row("gamma beyond the doubles is left out", "relativistic_energy_from_momentum",
                    {"m": "1e-300 kg", "p": "1e100 kg*m/s"},
                    values=[("E", E), ("E_MeV", E / MEV), ("K", E - mc2), ("beta", pc / E)],
                    lines=[line("gamma", E / mc2, True)]))

    sigma = 2 * mpmath.pi ** 5 * K_B ** 4 / (15 * H ** 3 * C ** 2)
    T, A = mpf("1e80"), mpf("1e-200")
    rows.append(row("an exitance beyond the doubles is left out; the power of a small area is asked",
                    "stefan_boltzmann", {"T": "1e80 K", "emissivity": "1", "A": "1e-200 m^2"},
                    values=[("P", sigma * A * T ** 4), ("sigma", sigma)], lines=[line("M", sigma * T ** 4, True)]))
    rows.append(row("the power itself beyond the doubles is refused", "stefan_boltzmann",
                    {"T": "1e80 K", "emissivity": "1", "A": "1e10 m^2"}, "INVALID_INPUT",
                    "Radiated power (Stefan-Boltzmann law): the radiated power e sigma A T^4 must stay below 1.8e308 W."))

    for text, size, small in (("-1e-310 J", -310, True), ("-1e400 J", 400, False)):
        bound = "-2.2e-308 J" if small else "-1.8e308 J"
        # A negative input's advice names its size, |E|: "a larger E" would point toward 0 and past it.
        rows.append(row("an input typed beyond the doubles keeps its sign", "barrier_transmission",
                        {"E": text, "V0": "1 eV", "a": "1 nm", "m": "1 kg"}, "INVALID_INPUT",
                        "E: '%s' is about -1e%d J, %s %s, too %s for these numbers: give a %s |E|." % (
                            text, size, "above" if small else "below", bound, "small" if small else "large",
                            "larger" if small else "smaller")))
    rows += edge_of_the_doubles_rows()
    write_lines(OUT, rows)


def edge_of_the_doubles_rows():
    """Worked examples with one number set to an edge of the doubles (1.7e308, 1e308), or to a decimal of 20
    digits a hair from its own value, where the closed form is at hand: the outputs that stay doubles are
    answered to their digits, the others named in their lines."""
    rows = []
    E1 = mpf("1.7e308")
    rows.append(row("an energy of 1.7e308 beside one of 50: M is the sum, the momenta cancel", "invariant_mass",
                    {"E1": "1.7e+308", "p1": [30, 0, 40], "E2": 50, "p2": [-30, 0, -40]},
                    values=[("M", E1 + 50), ("P", 0), ("beta_cm", 0), ("gamma_cm", 1)]))
    L0, beta = mpf("1.7e308"), mpf("0.6")
    gamma = 1 / mpmath.sqrt(1 - beta ** 2)
    rows.append(row("a length of 1.7e308 m contracted at 0.6 c", "length_contraction", {"L0": "1.7e+308 m", "v": "0.6 c"},
                    values=[("L", L0 / gamma), ("gamma", gamma), ("shortening", L0 - L0 / gamma)]))
    m, omega = value("1.67262192595e-27 kg"), value("1.7e+308 rad/s")
    rows.append(row("an angular frequency of 1.7e308 rad/s: the levels near the top of the doubles, the spread "
                    "near their foot", "harmonic_oscillator_levels",
                    {"m": "1.67262192595e-27 kg", "omega": "1.7e+308 rad/s", "n": 0},
                    values=[("E", HBAR * omega / 2), ("E_eV", HBAR * omega / 2 / E_CHARGE),
                            ("E0_eV", HBAR * omega / 2 / E_CHARGE), ("spacing_eV", HBAR * omega / E_CHARGE),
                            ("amplitude", mpmath.sqrt(HBAR / (m * omega))), ("dx", mpmath.sqrt(HBAR / (2 * m * omega)))]))
    lam = value("1.7e+308 nm")
    rows.append(row("a wavelength of 1.7e308 nm: the energy in eV answered, in J and the momentum shown as 0",
                    "photon_energy", {"lam": "1.7e+308 nm"},
                    values=[("E", 0), ("E_eV", H * C / lam / E_CHARGE), ("f", C / lam), ("p", 0)],
                    lines=[line("E", H * C / lam, False), line("p", H / lam, False)]))
    lam = value("1e+308 pm")
    shift = H / (mpf("9.1093837139e-31") * C)  # at 90 degrees
    keV = 1000 * E_CHARGE
    rows.append(row("a wavelength of 1e308 pm at 90 degrees: the recoil far below the doubles", "compton_scattering",
                    {"lam": "1e+308 pm", "theta": "90 deg"},
                    values=[("lambda_prime", lam + shift), ("lambda_prime_pm", (lam + shift) * 10 ** 12),
                            ("shift_pm", shift * 10 ** 12), ("E_in_keV", H * C / lam / keV),
                            ("E_out_keV", H * C / (lam + shift) / keV), ("K_electron_keV", 0)],
                    lines=[line("K_electron_keV", H * C * shift / (lam * (lam + shift)) / keV, False)]))
    V0, E = value("3 eV"), value("1.7e+308 eV")
    k, q = mpmath.sqrt(E), mpmath.sqrt(E - V0)
    rows.append(row("a step far below an energy of 1.7e308 eV: R far below the doubles", "step_potential",
                    {"E": "1.7e+308 eV", "V0": "3 eV"},
                    values=[("R", 0), ("T", 4 * k * q / (k + q) ** 2), ("k2_over_k1", q / k)],
                    lines=[line("R", (V0 / (k + q) ** 2) ** 2, False)]))  # (k - q)/(k + q), without cancelling
    B = mpf("1.7e308")
    gamma_p = mpf("267522187.08")
    rows.append(row("a field of 1.7e308 T: omega_L and f_L left out, the spin at t = 0 answered", "larmor_precession",
                    {"particle": "proton", "B": "1.7e+308 T", "t": "0 s"},
                    values=[("Sx_mean", 1), ("P_plus_x", 1)],
                    lines=[line("f_L", gamma_p * B / (2 * mpmath.pi), True), line("omega_L", gamma_p * B, True)]))
    O, D = value("1e6 rad/s"), value("1e+308 rad/s")
    W = mpmath.sqrt(O ** 2 + D ** 2)
    # P_excited, below 1e-12, is 0 by the capability's own rule, and has no line.
    rows.append(row("a detuning of 1e308 rad/s: the largest excitation far below the doubles", "rabi_oscillation",
                    {"Omega": "1e6 rad/s", "Delta": "1e+308 rad/s", "t": "1.5707963267948966 us"},
                    values=[("P_excited", 0), ("W", W), ("P_max", 0), ("period", 2 * mpmath.pi / W)],
                    lines=[line("P_max", O ** 2 / W ** 2, False)]))
    sigma = 2 * mpmath.pi ** 5 * K_B ** 4 / (15 * H ** 3 * C ** 2)
    for T in ("1000.0000000000000001 K", "999.99999999999999999 K"):
        rows.append(row("a temperature of 20 digits a hair from the worked example's", "stefan_boltzmann",
                        {"T": T, "emissivity": 1, "A": "1 m^2"},
                        values=[("sigma", sigma), ("M", sigma * value(T) ** 4), ("P", sigma * value(T) ** 4)]))
    return rows


def decay_chain_lines(why, TP, TD, N0, t):
    NP, ND, AP, AD = bateman(TP, TD, N0, t)
    return row(why, "decay_chain_parent_daughter", {"T_half_P": TP, "T_half_D": TD, "N0": N0, "t": t},
               values=[("N_daughter", ND), ("A_daughter", AD)],
               lines=[line("N_parent", NP, False), line("A_parent", AP, False), line("activity_ratio", AD / AP, True)])


if __name__ == "__main__":
    main()
