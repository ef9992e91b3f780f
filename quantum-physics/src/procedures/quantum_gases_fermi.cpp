// The chemical potential of an ideal spin-1/2 Fermi gas from the degenerate to the classical regime:
// n lambda^3/2 = f_{3/2}(e^eta) solved for eta = mu/kT by a Newton iteration kept inside a bracket,
// with the Fermi-Dirac integral summed here rather than taken from a polylogarithm.

#include "procedures/quantum_gases.h"

#include <cmath>
#include <cstdint>

#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

Result<PyValue> min_of(const PyValue& a, const PyValue& b) {
    const PyValue args[] = {a, b};
    return builtin_min_max(args, false);
}

Result<PyValue> max_of(const PyValue& a, const PyValue& b) {
    const PyValue args[] = {a, b};
    return builtin_min_max(args, true);
}

// The counted operations of the sum: the product k h and its comparison with t_max before each node;
// in a node t, t t, the difference, the sign test, the two sums 1 + e with their quotients, for S and D
// each three products and the addition, and k + 1. exp, the negation and the power count none.
constexpr std::uint64_t kNodeTestSteps = 2, kNodeSteps = 17;

}  // namespace

Result<PyValue> fermi_dirac_half_integral(PyValue eta) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1), two = PyValue::integer(2);
    // The spacing shrinks as the step of the occupation at t = sqrt(eta) grows steeper; beyond the
    // cut-off the integrand is below e^(-46) of its size.
    const PyValue h = TRY(op_div(PyValue::floating(0.2),
                                 TRY(call_math_function("sqrt", TRY(max_of(eta, PyValue::floating(1.0)))))));
    const PyValue t_max = TRY(call_math_function(
        "sqrt", TRY(op_add(TRY(max_of(eta, PyValue::floating(0.0))), PyValue::floating(46.0)))));

    // x = t^2 turns sqrt(x) dx into 2 t^2 dt: a smooth integrand that vanishes at t = 0, so equal
    // weights from the first node on, without end corrections, are exact to double precision.
    PyValue S = PyValue::floating(0.0), D = PyValue::floating(0.0);
    if (eta.is(Kind::Float) && h.is(Kind::Float) && t_max.is(Kind::Float)) {
        // The Newton iteration asks for up to 398 nodes two hundred times. For a Float eta every step
        // is an IEEE operation on doubles, so it is done directly, with the library exp behind math.exp
        // and the runtime's own float power: the sums are the very Floats the runtime's operators give,
        // and each node still counts its operations against the work budget.
        const double eta_d = eta.as_float(), h_d = h.as_float(), t_max_d = t_max.as_float();
        double S_d = 0.0, D_d = 0.0;
        for (std::int64_t k = 1;; ++k) {
            TRY(budget_steps(kNodeTestSteps));
            if (!(static_cast<double>(k) * h_d <= t_max_d)) break;
            TRY(budget_steps(kNodeSteps));
            const double t = static_cast<double>(k) * h_d;
            const double u = t * t - eta_d;
            double f, f_prime;
            if (0.0 < u) {
                const double e = std::exp(-u);
                f = e / (1.0 + e);
                f_prime = e / TRY(float_pow(1.0 + e, 2.0)).as_float();
            } else {
                const double e = std::exp(u);
                f = 1.0 / (1.0 + e);
                f_prime = e / TRY(float_pow(1.0 + e, 2.0)).as_float();
            }
            S_d += ((2.0 * t) * t) * f;
            D_d += ((2.0 * t) * t) * f_prime;
        }
        S = PyValue::floating(S_d);
        D = PyValue::floating(D_d);
    } else {
        PyValue k = one;
        while (TRY(op_le(TRY(op_mul(k, h)), t_max))) {
            const PyValue t = TRY(op_mul(k, h));
            const PyValue u = TRY(op_sub(TRY(op_mul(t, t)), eta));
            // Both forms take exp of -|u|, so nothing overflows deep in the Fermi sea or far above it.
            PyValue f, f_prime;
            if (TRY(op_lt(zero, u))) {
                const PyValue e = TRY(call_math_function("exp", TRY(op_neg(u))));
                f = TRY(op_div(e, TRY(op_add(one, e))));
                f_prime = TRY(op_div(e, TRY(op_pow(TRY(op_add(one, e)), two))));
            } else {
                const PyValue e = TRY(call_math_function("exp", u));
                f = TRY(op_div(one, TRY(op_add(one, e))));
                f_prime = TRY(op_div(e, TRY(op_pow(TRY(op_add(one, e)), two))));
            }
            S = TRY(op_iadd(S, TRY(op_mul(TRY(op_mul(TRY(op_mul(two, t)), t)), f))));
            D = TRY(op_iadd(D, TRY(op_mul(TRY(op_mul(TRY(op_mul(two, t)), t)), f_prime))));
            k = TRY(op_iadd(k, one));
        }
    }
    const PyValue integral = TRY(op_mul(S, h));
    const PyValue derivative = TRY(op_mul(D, h));
    return make_tuple({integral, derivative});
}

namespace {

constexpr const char* kOutsideRange =
    "mu/kT lies outside -59 ... 59: the gas is either classical (use the Boltzmann limit) or fully degenerate";

}  // namespace

Result<PyValue> compute_fermi_gas_chemical_potential(RunContext&, PyValue n, PyValue T, PyValue m) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1), two = PyValue::integer(2),
                  three = PyValue::integer(3), pi = PyValue::floating(kPi);
    if (TRY(op_le(n, zero)) || TRY(op_le(T, zero)) || TRY(op_le(m, zero)))
        return value_error("density, temperature and mass must be positive");

    // lambda^3 leaves the doubles below about m T = 1.6e-250 kg K. The bound is tested before lambda,
    // which fails further down, where 2 pi m k T underflows to 0 and h is divided by its root.
    if (TRY(op_lt(TRY(op_mul(m, T)), PyValue::floating(1e-249)))) return value_error(kThermalWavelengthTooLong);
    // lambda = h/sqrt(2 pi m k T); y = n lambda^3/2 is what f_{3/2}(e^eta) must equal.
    const PyValue lam = TRY(op_div(TRY(const_h()), TRY(call_math_function("sqrt", TRY(thermal_product(m, T))))));
    // lambda^3 leaves the normal doubles for m T above about 1e147 kg K, where n lambda^3 may still be an
    // ordinary number: there n takes lambda one factor at a time.
    const PyValue lam_cubed = TRY(op_pow(lam, three));
    const PyValue n_lam_cubed = TRY(is_normal(lam_cubed)) ? TRY(op_mul(n, lam_cubed))
                                                          : TRY(op_mul(TRY(op_mul(TRY(op_mul(n, lam)), lam)), lam));
    const PyValue y = TRY(op_div(n_lam_cubed, two));

    // E_F = hbar^2 (3 pi^2 n)^(2/3)/(2m); beyond the bound 3 pi^2 n leaves the doubles, as for the
    // free-electron gas.
    if (TRY(op_lt(PyValue::floating(6e306), n))) return value_error("the density must be at most 6e306 m^-3");
    const PyValue two_thirds = TRY(op_div(two, three));
    const PyValue k_F_cubed = TRY(op_mul(TRY(op_mul(three, TRY(op_pow(pi, two)))), n));
    PyValue E_F = TRY(op_mul(TRY(op_pow(TRY(const_hbar()), two)), TRY(op_pow(k_F_cubed, two_thirds))));
    E_F = TRY(op_div(E_F, TRY(op_mul(two, m))));

    // Below 0.02 T_F mu is E_F up to the Sommerfeld correction, and the iteration would gain nothing.
    if (TRY(op_lt(TRY(op_mul(TRY(const_k_b()), T)), TRY(op_mul(PyValue::floating(0.02), E_F)))))
        return value_error(
            "T is below 0.02 T_F: the gas is fully degenerate (mu = E_F to within the Sommerfeld correction); "
            "give a higher temperature");

    // The equation solved: I(eta) = Gamma(3/2) y, Gamma(3/2) = sqrt(pi)/2.
    const PyValue target = TRY(op_div(TRY(op_mul(y, TRY(call_math_function("sqrt", pi)))), two));
    PyValue lo = PyValue::floating(-60.0), hi = PyValue::floating(60.0);

    // Start from the Boltzmann limit of a dilute gas or the leading term of a degenerate one.
    // A y below the normal doubles (0 where n lambda^3 underflows) is a gas far more dilute than e^-59:
    // eta is ln y to within y itself, below -700.
    if (!TRY(is_normal(y))) return value_error(kOutsideRange);
    PyValue eta;
    if (TRY(op_lt(y, one))) {
        eta = TRY(call_math_function("log", y));
    } else {
        PyValue lead = TRY(op_mul(TRY(op_mul(three, TRY(call_math_function("sqrt", pi)))), y));
        lead = TRY(op_div(lead, PyValue::integer(4)));
        eta = TRY(op_pow(lead, TRY(op_div(two, three))));
    }
    eta = TRY(min_of(TRY(max_of(eta, TRY(op_add(lo, one)))), TRY(op_sub(hi, one))));

    // I grows with eta, so the sign of g moves one end of the bracket; a Newton step that leaves the
    // bracket, or a derivative that is no help, falls back to bisection. Running out of iterations
    // leaves the last iterate to the range test below.
    const PyValue tolerance = PyValue::floating(1e-15), unit = PyValue::floating(1.0);
    for (int iteration = 0; iteration < 200; ++iteration) {
        const ValueVec pair = TRY(value_iterate(TRY(fermi_dirac_half_integral(eta))));
        const PyValue& I = pair[0];
        const PyValue& D = pair[1];
        const PyValue g = TRY(op_sub(I, target));
        if (TRY(op_lt(zero, g)))
            hi = TRY(min_of(hi, eta));
        else
            lo = TRY(max_of(lo, eta));
        PyValue c;
        if (TRY(op_lt(zero, D)))
            c = TRY(op_sub(eta, TRY(op_div(g, D))));
        else
            c = TRY(op_div(TRY(op_add(lo, hi)), two));
        if (!(TRY(op_lt(lo, c)) && TRY(op_lt(c, hi)))) c = TRY(op_div(TRY(op_add(lo, hi)), two));

        bool done = TRY(op_le(TRY(builtin_abs(TRY(op_sub(c, eta)))),
                              TRY(op_mul(tolerance, TRY(max_of(unit, TRY(builtin_abs(c))))))));
        if (!done)
            done = TRY(op_le(TRY(op_sub(hi, lo)), TRY(op_mul(tolerance, TRY(max_of(unit, TRY(builtin_abs(c))))))));
        eta = c;
        if (done) break;
    }

    const PyValue limit = PyValue::floating(59.0);
    if (!(TRY(op_lt(TRY(op_neg(limit)), eta)) && TRY(op_lt(eta, limit)))) return value_error(kOutsideRange);

    // mu/E_F and k_B T/E_F divide by E_F: below the normal doubles it has lost its digits, and it reaches 0
    // for a heavy enough particle while eta is still in range.
    if (TRY(op_lt(E_F, PyValue::floating(kSmallestNormal))))
        return too_small_error("the Fermi energy E_F in J",
                               2 * TRY(log10_size(TRY(const_hbar()))) + 2 * TRY(log10_size(k_F_cubed)) / 3 -
                                   TRY(log10_size(TRY(op_mul(two, m)))),
                               "give a higher density or a lighter particle");

    const PyValue mu = TRY(op_mul(TRY(op_mul(eta, TRY(const_k_b()))), T));
    // Each value before the Dict: an error must not leave a half-built initialiser list behind.
    const PyValue mu_eV = TRY(op_div(mu, TRY(const_e())));
    const PyValue E_F_eV = TRY(op_div(E_F, TRY(const_e())));
    const PyValue mu_over_EF = TRY(op_div(mu, E_F));
    const PyValue T_over_TF = TRY(op_div(TRY(op_mul(TRY(const_k_b()), T)), E_F));
    return finish_outputs(make_dict({{str("mu_eV"), mu_eV},
                                     {str("eta"), eta},
                                     {str("E_F_eV"), E_F_eV},
                                     {str("mu_over_EF"), mu_over_EF},
                                     {str("T_over_TF"), T_over_TF}}));
}

}  // namespace quantum_physics
