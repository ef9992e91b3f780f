// Radioactive decay in its half-life form: the nuclei left after a time (for any half-life, or for a
// tabulated radionuclide) and the age from the fraction left. The fraction is 2^(-t/T), never
// exp(-lambda t); ln 2 enters only the decay constant.

#include <cmath>

#include "numeric/pymath.h"
#include "procedures/nuclear.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr const char* kLongestHalfLife = "the half-life must be at most 3.1e307 s";
constexpr std::string_view kShorterTime = "give a shorter time or a longer half-life";

// 2^-1022, the smallest normal double: the fraction left leaves the normal doubles past this many
// half-lives.
constexpr double kMostHalfLives = 1022.0;

// 2.0 ** ((-t) / T): the time negated first, then divided by the half-life.
Result<PyValue> surviving_fraction(const PyValue& t, const PyValue& T) {
    return op_pow(PyValue::floating(2.0), TRY(op_div(TRY(op_neg(t)), T)));
}

// ln 2 / T, with the logarithm taken of the integer 2 at every call.
Result<PyValue> decay_constant(const PyValue& T) {
    return op_div(TRY(call_math_function("log", PyValue::integer(2))), T);
}

// log10 of the fraction 2^(-t/T) left after this many half-lives: past 1022 of them the fraction is below
// 2^-1022, the smallest normal double, and so is every count and activity that is it times a factor.
Result<double> fraction_size(const PyValue& half_lives) { return -TRY(value_to_f64(half_lives)) * std::log10(2.0); }

// The refusal of the fraction left, the output these capabilities are asked for, past 1022 half-lives.
Result<PyValue> refuse_decayed(const PyValue& half_lives, std::string_view advice) {
    return too_small_error("the fraction left 2^(-t/T_half)", TRY(fraction_size(half_lives)), advice);
}

}  // namespace

Result<PyValue> compute_radioactive_decay_law(RunContext& run, PyValue T_half, PyValue N0, PyValue t) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(T_half, zero)) || TRY(op_le(N0, zero)) || TRY(op_lt(t, zero)))
        return value_error("the half-life and N0 must be positive and the time non-negative");
    // Beyond it the decay constant ln 2/T_half is no normal double, and the mean life its inverse.
    if (TRY(op_lt(PyValue::floating(3.1e307), T_half))) return value_error(kLongestHalfLife);

    const PyValue lam = TRY(decay_constant(T_half));
    const PyValue frac = TRY(surviving_fraction(t, T_half));
    const PyValue N = TRY(op_mul(N0, frac));
    const PyValue mean_life = TRY(op_div(PyValue::integer(1), lam));
    PyValue A0 = TRY(op_mul(lam, N0));
    // The initial activity times the fraction, not lam N.
    PyValue A = TRY(op_mul(TRY(op_mul(lam, N0)), frac));
    const PyValue half_lives = TRY(op_div(t, T_half));
    // An initial activity beyond the doubles is left out, and so is the activity where the time has not
    // brought it back: neither is needed for the fraction or the count.
    if (TRY(is_infinite(A0))) {
        const std::string_view fewer = "give a smaller N0 or a longer half-life";
        const double A0_size = TRY(log10_size(N0)) + TRY(log10_size(lam));
        if (!TRY(is_infinite(half_lives)) && !TRY(op_lt(PyValue::floating(kMostHalfLives), half_lives))) {
            const Factor activity[] = {{lam}, {N0}, {frac}};
            const ScaledProduct p = scaled_product(activity);
            A = std::isinf(p.value) ? TRY(left_out(run, "A", "the activity A in 1/s", p.log10_size, fewer))
                                    : PyValue::floating(p.value);
        }
        A0 = TRY(left_out(run, "A0", "the initial activity ln 2 N0/T_half in 1/s", A0_size, fewer));
    }
    // Decayed as far as the normal doubles go: past 1022 half-lives the fraction itself, a time beyond the
    // doubles in half-lives among them.
    if (TRY(op_lt(PyValue::floating(kMostHalfLives), half_lives)))
        return refuse_decayed(half_lives, kShorterTime);
    // A small N0 or a long half-life takes the counts and activities, none of them 0, below the normal
    // doubles: each is shown as 0 for its size.
    PyValue N_shown = N, A0_shown = A0, A_shown = A;
    if (TRY(below_normal(N)) || TRY(below_normal(A0)) || TRY(below_normal(A))) {
        const double N_size = TRY(fraction_size(half_lives)) + TRY(log10_size(N0));
        const double A0_size = TRY(log10_size(N0)) + TRY(log10_size(lam));
        const std::string_view larger_initial = "give a larger N0 or a shorter half-life";
        if (TRY(below_normal(N)))
            N_shown =
                TRY(shown_as_zero(run, "N", "the number of nuclei left N", N_size,
                                  "give a larger N0, a shorter time or a longer half-life"));
        if (TRY(below_normal(A0)))
            A0_shown = TRY(shown_as_zero(run, "A0", "the initial activity A0 in 1/s", A0_size, larger_initial));
        // A shorter time helps the activity only where the initial activity is itself a normal double.
        if (TRY(below_normal(A)))
            A_shown = TRY(shown_as_zero(run, "A", "the activity A in 1/s", N_size + TRY(log10_size(lam)),
                                        TRY(below_normal(A0))
                                            ? larger_initial
                                            : "give a larger N0 or a shorter time"));
    }
    if (TRY(is_infinite(half_lives)))
        return value_error("the time is too long for this half-life: t/T_half must stay below 1.8e308");
    // A time so short that t/T_half leaves the normal doubles (0 only for t = 0).
    PyValue half_lives_shown = half_lives;
    if (value_truthy(t) && TRY(below_normal(half_lives)))
        half_lives_shown = TRY(shown_as_zero(
            run, "half_lives", "the number of half-lives t/T_half", TRY(log10_size(t)) - TRY(log10_size(T_half)),
            "give a longer time or a shorter half-life"));
    return finish_outputs(make_dict({{str("N"), N_shown},
                                     {str("fraction"), frac},
                                     {str("decay_constant"), lam},
                                     {str("mean_life"), mean_life},
                                     {str("A0"), A0_shown},
                                     {str("A"), A_shown},
                                     {str("half_lives"), half_lives_shown}}));
}

Result<PyValue> compute_radioactive_dating_age(RunContext&, PyValue fraction, PyValue T_half) {
    // The half-life first; 0 < fraction <= 1 as a chained comparison, so a NaN fraction is refused.
    if (TRY(op_le(T_half, PyValue::integer(0))) || !TRY(op_lt(PyValue::integer(0), fraction)) ||
        !TRY(op_le(fraction, PyValue::integer(1))))
        return value_error("the remaining fraction must lie in (0, 1] and the half-life must be positive");

    // Below it the decay constant ln 2/T_half is no double; beyond the other it is no normal double.
    if (TRY(op_lt(T_half, PyValue::floating(3.9e-309))))
        return value_error("the half-life must be at least 3.9e-309 s");
    if (TRY(op_lt(PyValue::floating(3.1e307), T_half))) return value_error(kLongestHalfLife);

    // A fraction of 1 gives -0.0 here, and a fraction a rounding below 1 a few picoseconds: both snap.
    const PyValue t = TRY(op_mul(TRY(op_neg(T_half)), TRY(call_math_function("log2", fraction))));
    if (TRY(is_infinite(t)))
        return value_error("the age is too great for these numbers: T_half log2(1/fraction) must stay below 1.8e308 s");
    const PyValue age = TRY(snap_to_zero(t, T_half));
    const PyValue half_lives = TRY(snap_to_zero(TRY(op_div(t, T_half)), PyValue::floating(1.0)));
    return finish_outputs(DictItems(3).add(str("t"), age)
                                      .add(str("half_lives"), half_lives)
                                      .add(str("decay_constant"), TRY(decay_constant(T_half)))
                                      .dict());
}

Result<PyValue> compute_nuclide_decay(RunContext& run, PyValue nuclide, PyValue t) {
    if (TRY(op_lt(t, PyValue::integer(0)))) return value_error("the elapsed time must be non-negative");

    const PyValue T = TRY(get_item(TRY(get_nuclide_half_lives()), nuclide));
    const PyValue lam = TRY(decay_constant(T));
    const PyValue fraction = TRY(surviving_fraction(t, T));
    // The table's years are ICRP-107 years, shorter than this Julian one: C-14 shows a little under 5700.
    const PyValue years = TRY(op_div(T, PyValue::floating(31557600.0)));
    const PyValue mean_life = TRY(op_div(PyValue::integer(1), lam));
    // The power is evaluated again for the activity, as the fraction was.
    const PyValue activity = TRY(op_mul(lam, TRY(surviving_fraction(t, T))));
    // Decayed as far as the normal doubles go: past 1022 half-lives the fraction, and, as lam is below 1
    // for all but the shortest lives, a little earlier the activity, shown as 0 for its size.
    const PyValue half_lives = TRY(op_div(t, T));
    if (TRY(op_lt(PyValue::floating(kMostHalfLives), half_lives)))
        return refuse_decayed(half_lives, "give a shorter time");
    PyValue activity_shown = activity;
    if (TRY(below_normal(activity)))
        activity_shown = TRY(shown_as_zero(run, "specific_activity_per_atom", "the activity per atom in 1/s",
                                           TRY(fraction_size(half_lives)) + TRY(log10_size(lam)),
                                           "give a shorter time"));
    return finish_outputs(make_dict({{str("fraction"), fraction},
                                     {str("half_life"), T},
                                     {str("half_life_years"), years},
                                     {str("decay_constant"), lam},
                                     {str("mean_life"), mean_life},
                                     {str("specific_activity_per_atom"), activity_shown}}));
}

}  // namespace quantum_physics
