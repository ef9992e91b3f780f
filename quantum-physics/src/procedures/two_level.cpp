// A system of two energy levels in equilibrium: partition function, Boltzmann populations, mean
// energy, the Schottky heat capacity and the entropy.

#include <cmath>
#include <initializer_list>

#include "lib.h"
#include "numeric/pymath.h"
#include "procedures/procedures.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The values of the two-level outputs, and what the sizes of those far below the normal doubles need.
struct TwoLevelValues {
    PyValue dE, x, g0, g1, Z, p0, p1, ratio, U_eV, C, S;
};

// Every output that has left the normal doubles shown as 0 for its size: its own where it is still a
// double that keeps its digits, else the size its formula gives in logarithms, e^-x entering through its
// exponent. The ratio, asked for, refuses the answer there.
Result<bool> show_small_two_level(RunContext& run, TwoLevelValues& v) {
    const auto size = [](const PyValue& value, double formula) -> Result<double> {
        if (TRY(is_normal(value))) return log10_size(value);
        return formula;
    };
    const double log_Z = TRY(log10_size(v.Z));
    const double p0 = TRY(size(v.p0, TRY(log10_size(v.g0)) - log_Z));
    const PyValue log_g1 = TRY(call_math_function("log", v.g1));
    const double p1 = TRY(size(v.p1, TRY(log10_of_exp_minus(TRY(op_sub(v.x, log_g1)))) - log_Z));
    // ratio is p1 Z/g0, never below p1: sized from it, so that rounding never puts it below. Where x is
    // beyond the doubles p1 has no size, nor has anything it enters.
    const bool sized = std::isfinite(p1);
    const double ratio = sized ? p1 + TRY(log10_size(TRY(op_div(v.Z, v.g0)))) : p1;
    const double U = sized ? TRY(size(v.U_eV, TRY(log10_size(TRY(op_div(v.dE, TRY(const_e()))))) + p1)) : p1;
    const double C = sized ? TRY(size(v.C, 2 * TRY(log10_size(v.x)) + p0 + p1)) : p1;
    const double S = sized ? TRY(size(v.S, TRY(log10_size(TRY(op_add(PyValue::integer(1), v.x)))) + p1)) : p1;
    // The heat capacity peaks near x = 2.4: below it a larger x raises it, above it a smaller one.
    const bool cold = TRY(op_lt(PyValue::floating(2.4), v.x));
    const std::string_view warmer = "give a higher temperature or a smaller gap";
    const std::string_view colder = "give a lower temperature or a larger gap";
    const std::string_view hotter = "give a higher temperature";
    struct Small {
        PyValue* value;
        const char* output;
        double size;
        const char* what;
        std::string_view advice;
    };
    const Small outputs[] = {
        {&v.p0, "p0", p0, "the lower level's population p0", colder},
        {&v.p1, "p1", p1, "the upper level's population p1", warmer},
        {&v.ratio, "ratio", ratio, "the population ratio p1/p0", warmer},
        {&v.U_eV, "U_eV", U, "the mean energy U in eV", hotter},
        {&v.C, "C_over_k", C, "the heat capacity C/k_B", cold ? warmer : colder},
        {&v.S, "S_over_k", S, "the entropy S/k_B", hotter},
    };
    for (const Small& o : outputs)
        if (TRY(below_normal(*o.value))) *o.value = TRY(shown_as_zero(run, o.output, o.what, o.size, o.advice));
    return true;
}

}  // namespace

Result<PyValue> compute_two_level_thermodynamics(RunContext& run, PyValue dE, PyValue T, PyValue g0, PyValue g1) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1);
    if (TRY(op_le(dE, zero)) || TRY(op_le(T, zero)) || TRY(op_lt(g0, one)) || TRY(op_lt(g1, one)))
        return value_error("the gap and temperature must be positive and the degeneracies at least 1");

    const PyValue x = TRY(over_k_b_t(dE, T));
    const PyValue b = TRY(call_math_function("exp", TRY(op_neg(x))));
    PyValue g1_b, ratio;
    if (TRY(is_normal(b)) || !TRY(is_finite(x))) {
        g1_b = TRY(op_mul(g1, b));
        ratio = TRY(op_mul(TRY(op_div(g1, g0)), b));
    } else {
        // e^-x below the normal doubles keeps a few digits, which a large degeneracy would multiply:
        // g1 e^-x and (g1/g0) e^-x through the exponent instead.
        g1_b = TRY(call_math_function("exp", TRY(op_sub(TRY(call_math_function("log", g1)), x))));
        ratio = TRY(call_math_function("exp", TRY(op_sub(TRY(call_math_function("log", TRY(op_div(g1, g0)))), x))));
    }
    const PyValue Z = TRY(op_add(g0, g1_b));
    const PyValue p1 = TRY(op_div(g1_b, Z));
    const PyValue p0 = TRY(op_div(g0, Z));
    // dE p1 below the normal doubles would keep a digit or two, or none, of a mean energy that is still one
    // in eV.
    const PyValue dE_p1 = TRY(op_mul(dE, p1));
    const bool subnormal = value_truthy(p1) && TRY(below_normal(dE_p1));
    const PyValue U_eV = subnormal ? TRY(op_mul(TRY(op_div(dE, TRY(const_e()))), p1))
                                   : TRY(op_div(dE_p1, TRY(const_e())));

    // ln Z as ln g0 + ln(1 + g1 e^-x/g0): the second term survives where g0 + g1 e^-x rounds to g0.
    const PyValue log_g0 = TRY(call_math_function("log", g0));
    const PyValue log_Z = TRY(op_add(log_g0, TRY(call_math_function("log1p", TRY(op_div(g1_b, g0))))));
    // Where e^-x has underflowed the upper level is empty, which is refused below; C and S are not formed
    // then, as x or x^2 may have left the doubles.
    PyValue C = PyValue::floating(0.0), S = log_Z;
    if (value_truthy(p1)) {
        C = TRY(op_mul(TRY(op_mul(TRY(op_mul(x, x)), p0)), p1));
        S = TRY(op_add(log_Z, TRY(op_mul(x, p1))));
    }

    // Every output is above 0 at any temperature: one below the normal doubles (the upper level far above
    // k_B T, the heat capacity far below the gap's temperature, or absurd degeneracies) is shown as 0.
    TwoLevelValues v{dE, x, g0, g1, Z, p0, p1, ratio, U_eV, C, S};
    for (const PyValue* output : std::initializer_list<const PyValue*>{&p0, &p1, &ratio, &U_eV, &C, &S}) {
        if (TRY(below_normal(*output))) {
            TRY(show_small_two_level(run, v));
            break;
        }
    }
    return finish_outputs(make_dict({{str("Z"), v.Z},
                                     {str("p0"), v.p0},
                                     {str("p1"), v.p1},
                                     {str("ratio"), v.ratio},
                                     {str("U_eV"), v.U_eV},
                                     {str("C_over_k"), v.C},
                                     {str("S_over_k"), v.S}}));
}

}  // namespace quantum_physics
