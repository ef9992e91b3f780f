// The mean occupation of one single-particle state by fermions and by bosons, x = (E - mu)/kT, each
// evaluated where e^x alone would overflow or cancel.

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The advice where an occupation has left the normal doubles: E and mu nearer each other, or a higher
// temperature.
constexpr std::string_view kCloser = "give an energy closer to the chemical potential or a higher temperature";

}  // namespace

Result<PyValue> compute_fermi_dirac_occupation(RunContext& run, PyValue E, PyValue mu, PyValue T) {
    if (TRY(op_le(T, PyValue::integer(0)))) return value_error("the temperature must be positive");

    const PyValue difference = TRY(op_sub(E, mu));
    const PyValue x = TRY(over_k_b_t(difference, T));
    // x is an output too: where E differs from mu (the difference of two doubles is 0 only when they are
    // equal) a quotient below the normal doubles would keep a digit or two of it, or none: it is shown as
    // 0 for its size, and f and 1 - f are 1/2 to the doubles' precision.
    PyValue x_shown = x;
    if (value_truthy(difference) && TRY(below_normal(x))) {
        const double size = TRY(log10_size(difference)) - TRY(log10_size(TRY(const_k_b()))) - TRY(log10_size(T));
        x_shown = TRY(shown_as_zero(run, "x", "the exponent (E - mu)/(k_B T)", size,
                                    "give an energy further from the chemical potential or a lower temperature"));
    }
    // The smaller of f and 1 - f is e^-|x| to far below a double's precision once e^-|x| is below 1: it
    // leaves the normal doubles exactly where e^-|x| does, tested on |x| before the exponential. The
    // occupation, asked for, is refused there (an x beyond the doubles lies in the same range); the
    // vacancy is shown as 0 for its size, where x itself is still a double.
    if (TRY(op_lt(PyValue::floating(kLargestNormalExponent), TRY(builtin_abs(x))))) {
        const bool above = TRY(op_lt(PyValue::integer(0), x));
        const double size = TRY(log10_of_exp_minus(TRY(builtin_abs(x))));
        if (above) return too_small_error("the occupation f = 1/(e^x + 1)", size, kCloser);
        if (TRY(is_infinite(x)))
            return value_error("the exponent is too large for these numbers: (mu - E)/(k_B T) must stay below 1.8e308");
        const PyValue vacancy = TRY(shown_as_zero(run, "one_minus_f", "the vacancy 1 - f = 1/(e^-x + 1)", size,
                                                  kCloser));
        return finish_outputs(make_dict({{str("f"), PyValue::floating(1.0)}, {str("one_minus_f"), vacancy}, {str("x"), x}}));
    }
    // exp only of -|x|: f and 1 - f each from its own quotient, so a vacancy far below the spacing of
    // floats near 1 keeps its digits, and E and mu trading places swaps the two bit for bit.
    const PyValue one = PyValue::integer(1);
    PyValue f, g;
    if (TRY(op_lt(PyValue::integer(0), x))) {
        const PyValue e = TRY(call_math_function("exp", TRY(op_neg(x))));
        f = TRY(op_div(e, TRY(op_add(one, e))));
        g = TRY(op_div(one, TRY(op_add(one, e))));
    } else {
        const PyValue e = TRY(call_math_function("exp", x));
        f = TRY(op_div(one, TRY(op_add(one, e))));
        g = TRY(op_div(e, TRY(op_add(one, e))));
    }
    return finish_outputs(make_dict({{str("f"), f}, {str("one_minus_f"), g}, {str("x"), x_shown}}));
}

Result<PyValue> compute_bose_einstein_occupation(RunContext& run, PyValue E, PyValue mu, PyValue T) {
    if (TRY(op_le(T, PyValue::integer(0)))) return value_error("the temperature must be positive");

    // The test is on E - mu itself: a positive difference whose quotient by k_B T underflows still has
    // an occupation, about k_B T/(E - mu).
    const PyValue difference = TRY(op_sub(E, mu));
    if (TRY(op_le(difference, PyValue::integer(0)))) return value_error("a Bose-Einstein occupation needs E > mu");
    const PyValue x = TRY(over_k_b_t(difference, T));
    // n and its classical limit e^-x are one number once x is large, and leave the normal doubles together
    // (an x beyond the doubles too).
    if (TRY(op_lt(PyValue::floating(kLargestNormalExponent), x)))
        return too_small_error("the occupation n = 1/(e^x - 1)", TRY(log10_of_exp_minus(x)), kCloser);
    // Below the normal doubles x keeps a digit or two, or none: n = 1/x - 1/2 + ... is 1/x to the doubles'
    // precision, formed from the difference itself, and x is shown as 0 for its size. n leaves the doubles
    // where x falls below 1/1.8e308.
    if (TRY(below_normal(x))) {
        const PyValue k_b = TRY(const_k_b());
        PyValue n = TRY(op_div(T, difference));
        n = TRY(is_infinite(n)) ? TRY(op_div(TRY(op_mul(k_b, T)), difference)) : TRY(op_mul(k_b, n));
        if (TRY(is_infinite(n)))
            return value_error("the occupation is too large for these numbers: (E - mu)/(k_B T) must be at least 5.6e-309");
        const double size = TRY(log10_size(difference)) - TRY(log10_size(k_b)) - TRY(log10_size(T));
        const PyValue x_shown =
            TRY(shown_as_zero(run, "x", "the exponent (E - mu)/(k_B T)", size,
                              "give an energy further from the chemical potential or a lower temperature"));
        return finish_outputs(
            make_dict({{str("n"), n}, {str("x"), x_shown}, {str("classical_limit"), PyValue::floating(1.0)}}));
    }

    // expm1 keeps n = 1/x - 1/2 + ... for small x; from x = 700 on, e^-x equals 1/(e^x - 1) to double
    // precision and leaves expm1 well short of its overflow at 709.78.
    PyValue n;
    if (TRY(op_lt(x, PyValue::integer(700))))
        n = TRY(op_div(PyValue::integer(1), TRY(call_math_function("expm1", x))));
    else
        n = TRY(call_math_function("exp", TRY(op_neg(x))));
    const PyValue classical_limit = TRY(call_math_function("exp", TRY(op_neg(x))));
    return finish_outputs(make_dict({{str("n"), n}, {str("x"), x}, {str("classical_limit"), classical_limit}}));
}

}  // namespace quantum_physics
