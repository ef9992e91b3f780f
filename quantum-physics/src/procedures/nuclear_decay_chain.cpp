// A radioactive parent and its radioactive daughter a time t after starting from pure parent: the
// two-member Bateman solution, evaluated without cancellation when the decay constants are close.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// N e^(-k) for k >= 0, with e^(-k) below the normal doubles taken as two halves, (N e^(-k/2)) e^(-k/2): a
// count far above 1 keeps its digits when the exponential alone would have lost them.
Result<PyValue> decayed(const PyValue& N, const PyValue& k) {
    // An exponent beyond the doubles leaves nothing of any count, however large (lam t e^(-lam t) with lam t
    // itself beyond them): 0, where the halves would multiply an infinity by 0.
    if (TRY(is_infinite(k))) return PyValue::floating(0.0);
    const PyValue e = TRY(call_math_function("exp", TRY(op_neg(k))));
    if (TRY(is_normal(e)) || !value_truthy(N)) return op_mul(N, e);
    const PyValue half = TRY(call_math_function("exp", TRY(op_neg(TRY(op_div(k, PyValue::integer(2)))))));
    return op_mul(TRY(op_mul(N, half)), half);
}

// (1 - e^-x)/x by its series 1 - x/2 + x^2/6 - x^3/24, for |x| below 1e-5, where equal half-lives (x = 0)
// need no division.
Result<PyValue> rise_series(const PyValue& x) {
    PyValue g = TRY(op_sub(PyValue::integer(1), TRY(op_div(x, PyValue::integer(2)))));
    g = TRY(op_add(g, TRY(op_div(TRY(op_mul(x, x)), PyValue::integer(6)))));
    return op_sub(g, TRY(op_div(TRY(op_pow(x, PyValue::integer(3))), PyValue::integer(24))));
}

}  // namespace

Result<PyValue> compute_decay_chain_parent_daughter(RunContext& run, PyValue T_half_P, PyValue T_half_D, PyValue N0,
                                                    PyValue t) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(T_half_P, zero)) || TRY(op_le(T_half_D, zero)) || TRY(op_le(N0, zero)) || TRY(op_lt(t, zero)))
        return value_error("half-lives and N0 must be positive and the time non-negative");

    // Below it ln 2/T is no double.
    const PyValue shortest = PyValue::floating(3.9e-309);
    if (TRY(op_lt(T_half_P, shortest)) || TRY(op_lt(T_half_D, shortest)))
        return value_error("the half-lives must be at least 3.9e-309 s");

    const PyValue lam_P = TRY(op_div(TRY(call_math_function("log", PyValue::integer(2))), T_half_P));
    const PyValue lam_D = TRY(op_div(TRY(call_math_function("log", PyValue::integer(2))), T_half_D));
    // The activities stay doubles.
    const PyValue activity_scale = TRY(op_add(TRY(op_mul(lam_P, N0)), TRY(op_mul(lam_D, N0))));
    if (TRY(is_infinite(activity_scale)))
        return value_error("the activities ln 2 N0/T_half of parent and daughter must together stay below 1.8e308 "
                           "per second");
    const PyValue N_P = TRY(decayed(N0, TRY(op_mul(lam_P, t))));

    // x = (lam_D - lam_P) t decides the form of N_D = N0 lam_P t e^(-lam_P t) (1 - e^(-x))/x: the direct
    // difference of exponentials when |x| > 1, else the factor g = (1 - e^(-x))/x from expm1, or from
    // its series below 1e-5, where equal half-lives (x = 0) need no division.
    const PyValue x = TRY(op_mul(TRY(op_sub(lam_D, lam_P)), t));
    PyValue N_D;
    if (TRY(op_lt(PyValue::integer(1), TRY(builtin_abs(x))))) {
        const PyValue scale = TRY(op_div(TRY(op_mul(N0, lam_P)), TRY(op_sub(lam_D, lam_P))));
        const PyValue e_P = TRY(call_math_function("exp", TRY(op_mul(TRY(op_neg(lam_P)), t))));
        const PyValue e_D = TRY(call_math_function("exp", TRY(op_mul(TRY(op_neg(lam_D)), t))));
        const bool slow_normal = TRY(is_normal(TRY(op_lt(e_P, e_D)) ? e_D : e_P));
        if (!TRY(is_infinite(scale)) && slow_normal) {
            N_D = TRY(op_mul(scale, TRY(op_sub(e_P, e_D))));
        } else {
            // N0 (lam_P/|lam_D - lam_P|)(1 - e^-|x|) e^(-lam_slow t), at most N0, where N0 lam_P/(lam_D - lam_P)
            // may pass the largest double and the slower exponential leave the normal doubles: that
            // exponential taken in halves, after the factor or, where N0 times it passes the largest
            // double, before it.
            const PyValue gap = TRY(builtin_abs(TRY(op_sub(lam_D, lam_P))));
            const PyValue rise = TRY(op_neg(TRY(call_math_function("expm1", TRY(op_neg(TRY(builtin_abs(x))))))));
            const PyValue factor = TRY(op_mul(TRY(op_div(lam_P, gap)), rise));
            const PyValue count = TRY(op_mul(N0, factor));
            const PyValue slow_t = TRY(op_mul(TRY(op_lt(lam_P, lam_D)) ? lam_P : lam_D, t));
            N_D = TRY(is_infinite(count)) ? TRY(op_mul(TRY(decayed(N0, slow_t)), factor)) : TRY(decayed(count, slow_t));
        }
    } else {
        PyValue g;
        if (TRY(op_lt(TRY(builtin_abs(x)), PyValue::floating(1e-5)))) {
            g = TRY(rise_series(x));
        } else {
            g = TRY(op_div(TRY(op_neg(TRY(call_math_function("expm1", TRY(op_neg(x)))))), x));
        }
        // N0 lam_P t passes the largest double only where lam_P t is far above 1: there the count is
        // N0 ((lam_P t) e^(-lam_P t)), which stays below N0/e.
        const PyValue lam_P_t = TRY(op_mul(lam_P, t));
        N_D = TRY(op_mul(TRY(op_mul(N0, lam_P)), t));
        N_D = TRY(is_infinite(N_D)) ? TRY(op_mul(N0, TRY(decayed(lam_P_t, lam_P_t)))) : TRY(decayed(N_D, lam_P_t));
        N_D = TRY(op_mul(N_D, g));
    }

    const PyValue A_P = TRY(op_mul(lam_P, N_P));
    const PyValue A_D = TRY(op_mul(lam_D, N_D));

    // Nothing here is snapped to 0: a value is snapped only against the scale of its own terms, and no form
    // above cancels (the difference of exponentials is taken only where they are a factor e apart).
    // Against N0, or the activities of N0, a daughter far shorter- or longer-lived than its parent
    // (half-lives of 1e-20 s and an hour) would lose a count or an activity of millions.
    PyValue N_daughter = N_D, A_daughter = A_D;
    // The ratio A_D/A_P = lam_D/(lam_D - lam_P) (1 - e^-x), x = (lam_D - lam_P) t, needs no count: it holds
    // where the parent's count or activity has left the normal doubles. lam_D t for a tiny x, by the same
    // series as N_D; beyond the doubles where the daughter lives longer and e^-x passes them.
    // Where the daughter outlives the parent the ratio grows as e^((lam_P - lam_D) t) and passes the largest
    // double once the parent has all but decayed: it is not asked for, and is then left out for its size,
    // taken from the logarithms of its factors.
    PyValue ratio;
    std::optional<double> ratio_size;
    if (TRY(op_lt(TRY(builtin_abs(x)), PyValue::floating(1e-5)))) {
        const PyValue series = TRY(rise_series(x));
        ratio = TRY(op_mul(TRY(op_mul(lam_D, t)), series));
        if (TRY(is_infinite(ratio))) ratio_size = TRY(log10_size(lam_D)) + TRY(log10_size(t)) + TRY(log10_size(series));
    } else if (TRY(op_lt(x, PyValue::floating(-700.0)))) {
        // e^-x - 1 is e^-x there, past the doubles on its own: lam_D/(lam_P - lam_D) enters its exponent,
        // by the logarithms of its two sides, as the quotient itself may underflow (half-lives 1e600 apart).
        const PyValue log_ratio = TRY(op_sub(TRY(op_sub(TRY(call_math_function("log", lam_D)),
                                                        TRY(call_math_function("log", TRY(op_sub(lam_P, lam_D)))))),
                                             x));
        if (TRY(op_lt(PyValue::floating(709.78), log_ratio))) {
            ratio = PyValue::floating(HUGE_VAL);
            ratio_size = TRY(value_to_f64(log_ratio)) / std::numbers::ln10;
        } else {
            ratio = TRY(call_math_function("exp", log_ratio));
        }
    } else {
        const PyValue rise = TRY(op_neg(TRY(call_math_function("expm1", TRY(op_neg(x))))));
        const PyValue gap = TRY(op_sub(lam_D, lam_P));
        ratio = TRY(op_mul(TRY(op_div(lam_D, gap)), rise));
        if (TRY(is_infinite(ratio))) ratio_size = TRY(log10_size(lam_D)) - TRY(log10_size(gap)) + TRY(log10_size(rise));
    }
    PyValue activity_ratio =
        ratio_size ? TRY(left_out(run, "activity_ratio", "the activity ratio A_daughter/A_parent", *ratio_size,
                                  "give a shorter time"))
                   : ratio;
    // After any time the daughter's count, its activity and the ratio are not 0: unsnapped, a small N0 or a
    // short time can take them below the normal doubles, where each is shown as 0 for its size (an
    // activity lam_D N_D of a count that kept a digit or two is the ratio times the parent's instead).
    if (value_truthy(t) && (TRY(below_normal(N_D)) || TRY(below_normal(A_D)) || TRY(below_normal(activity_ratio)))) {
        const double lP = TRY(value_to_f64(lam_P)), lD = TRY(value_to_f64(lam_D)), t_f = TRY(value_to_f64(t)),
                     x_f = TRY(value_to_f64(x));
        // log10 N_D from its factors: N0 (lam_P/|lam_D - lam_P|) (1 - e^-|x|) e^(-lam_slow t), or
        // N0 lam_P t e^(-lam_P t) where the decay constants are all but equal.
        const double count_size =
            TRY(log10_size(N0)) + std::log10(lP) +
            (std::fabs(x_f) > 1e-5 ? std::log10(-std::expm1(-std::fabs(x_f))) - std::log10(std::fabs(lD - lP)) -
                                         std::min(lP, lD) * t_f / std::numbers::ln10
                                   : std::log10(t_f) - lP * t_f / std::numbers::ln10);
        // The count rises until ln(lam_D/lam_P)/(lam_D - lam_P) and falls after it.
        const double peak = lD == lP ? 1 / lP : std::log(lD / lP) / (lD - lP);
        const std::string_view more =
            t_f < peak
                ? "give a larger N0 or a longer time"
                : "give a larger N0 or a shorter time";
        if (TRY(below_normal(N_D))) {
            if (!ratio_size && TRY(is_normal(ratio)) && TRY(is_normal(A_P))) A_daughter = TRY(op_mul(ratio, A_P));
            N_daughter = TRY(shown_as_zero(run, "N_daughter", "the daughter's count", count_size, more));
        }
        if (TRY(below_normal(A_daughter)))
            A_daughter = TRY(
                shown_as_zero(run, "A_daughter", "the daughter's activity in 1/s", count_size + std::log10(lD), more));
        // The ratio lam_D t (1 - e^-x)/x grows with the time.
        if (!ratio_size && TRY(below_normal(activity_ratio)))
            activity_ratio =
                TRY(shown_as_zero(run, "activity_ratio", "the activity ratio A_daughter/A_parent",
                                  std::log10(lD) + std::log10(t_f), "give a longer time"));
    }
    // The parent's count N0 e^(-lam_P t) and activity are never 0: once either has left the normal doubles
    // it is shown as 0 for its size.
    PyValue N_parent = N_P, A_parent = A_P;
    if (TRY(below_normal(N_P)) || TRY(below_normal(A_P))) {
        const double count = TRY(log10_size(N0)) + TRY(log10_of_exp_minus(TRY(op_mul(lam_P, t))));
        if (TRY(below_normal(N_P)))
            N_parent =
                TRY(shown_as_zero(run, "N_parent", "the parent's count N0 e^(-lam_P t)", count,
                                  "give a larger N0, a shorter time or a longer parent half-life"));
        // The activity lam_P N0 e^(-lam_P t) grows with a larger N0 and a shorter time, and with a shorter
        // parent half-life while lam_P t < 1 (at t = 0 always), a longer one beyond.
        const PyValue lam_P_t = TRY(op_mul(lam_P, t));
        const std::string_view livelier =
            !value_truthy(lam_P_t) ? "give a larger N0 or a shorter parent half-life"
            : TRY(op_lt(lam_P_t, PyValue::integer(1)))
                ? "give a larger N0, a shorter time or a shorter parent half-life"
                : "give a larger N0, a shorter time or a longer parent half-life";
        if (TRY(below_normal(A_P)))
            A_parent = TRY(shown_as_zero(run, "A_parent", "the parent's activity in 1/s",
                                         count + TRY(log10_size(lam_P)), livelier));
    }

    return finish_outputs(make_dict({{str("N_parent"), N_parent},
                                     {str("N_daughter"), N_daughter},
                                     {str("A_parent"), A_parent},
                                     {str("A_daughter"), A_daughter},
                                     {str("activity_ratio"), activity_ratio}}));
}

}  // namespace quantum_physics
