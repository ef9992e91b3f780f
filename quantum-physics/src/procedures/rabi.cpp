// Rabi oscillation of a driven two-level system in the rotating-wave approximation, from the ground
// state: the excited-state probability after a time t, with the generalised Rabi frequency, the
// largest excitation and the period.

#include <cmath>
#include <optional>
#include <numbers>

#include "lib.h"
#include "procedures/params.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The inputs read as typed.
constexpr ParamSlot kOmega = param_slot(params::rabi_oscillation, "Omega");
constexpr ParamSlot kDelta = param_slot(params::rabi_oscillation, "Delta");
constexpr ParamSlot kTime = param_slot(params::rabi_oscillation, "t");

// sin(W t/2). Past about 160 turns the doubles' W t/2 has lost digits to its roundings (W itself is a root),
// and past 2^53 rad every digit: there it is formed from the inputs as typed, at a precision that keeps
// 80 bits after the whole turns are taken off.
Result<PyValue> half_turn_sine(const RunContext& run, const PyValue& Omega, const PyValue& Delta, const PyValue& t,
                               const PyValue& half_turn) {
    const double O_f = TRY(value_to_f64(Omega)), D_f = TRY(value_to_f64(Delta)), t_f = TRY(value_to_f64(t));
    // W/2 as the size, which stays a double where W does not.
    const double size = std::log2(std::hypot(O_f / 2, D_f / 2)) + std::log2(t_f);
    const std::optional<std::uint64_t> bits = phase_bits(size);
    if (!bits || !std::isfinite(t_f) || !std::isfinite(D_f)) return call_math_function("sin", half_turn);
    // Each step rounds once at a few bits more than the phase needs.
    const std::uint64_t working = *bits + 8;
    BigFloat O = exact_to_bits(run.exact_input(kOmega, O_f), working);
    BigFloat D = exact_to_bits(run.exact_input(kDelta, D_f), working);
    mpfr_sqr(O.get(), O.get(), MPFR_RNDN);
    mpfr_sqr(D.get(), D.get(), MPFR_RNDN);
    mpfr_add(O.get(), O.get(), D.get(), MPFR_RNDN);
    mpfr_sqrt(O.get(), O.get(), MPFR_RNDN);
    const BigFloat T = exact_to_bits(run.exact_input(kTime, t_f), working);
    mpfr_mul(O.get(), O.get(), T.get(), MPFR_RNDN);
    mpfr_div_2ui(O.get(), O.get(), 1, MPFR_RNDN);
    return PyValue::floating(phase_sin(O));
}

}  // namespace

Result<PyValue> compute_rabi_oscillation(RunContext& run, PyValue Omega, PyValue Delta, PyValue t) {
    const PyValue zero = PyValue::integer(0), two = PyValue::integer(2);
    // The detuning may have either sign: only its square enters.
    if (TRY(op_le(Omega, zero)) || TRY(op_lt(t, zero)))
        return value_error("the Rabi frequency must be positive and the time non-negative");

    // Every output is formed from W/2, which stays a double where W may not (W alone is then left out, as
    // no other output needs it); halving is exact, so elsewhere these are the values W itself gives.
    const PyValue half_W = TRY(math_hypot(TRY(op_div(Omega, two)), TRY(op_div(Delta, two))));
    PyValue W = TRY(op_mul(half_W, two));
    const double W_size = TRY(log10_size(half_W)) + std::log10(2.0);
    if (TRY(is_infinite(W)))
        W = TRY(left_out(
            run, "W", "the generalised Rabi frequency sqrt(Omega^2 + Delta^2) in rad/s", W_size,
            "give a smaller Rabi frequency or detuning"));
    PyValue P_max = TRY(op_pow(TRY(op_div(TRY(op_div(Omega, two)), half_W)), two));
    const PyValue half_turn = TRY(op_mul(half_W, t));
    const PyValue P_excited =
        TRY(op_mul(P_max, TRY(op_pow(TRY(half_turn_sine(run, Omega, Delta, t, half_turn)), two))));
    // Below it the period 2 pi/W is no double.
    if (TRY(op_lt(W, PyValue::floating(3.5e-308))))
        return value_error("the Rabi frequency is too small for these numbers: sqrt(Omega^2 + Delta^2) must be at "
                           "least 3.5e-308 rad/s");
    const PyValue period = TRY(op_div(PyValue::floating(std::numbers::pi), half_W));
    // The largest excitation is never 0: a detuning some 1e154 times the drive takes it below the normal
    // doubles, where it is shown as 0 for its size (the probability, snapped below 1e-12, is 0 there).
    if (TRY(below_normal(P_max)))
        P_max =
            TRY(shown_as_zero(run, "P_max", "the largest excitation Omega^2/W^2", 2 * (TRY(log10_size(Omega)) - W_size),
                              "give a larger Rabi frequency or a smaller detuning"));

    return finish_outputs(DictItems(4)
                              .add(str("P_excited"), TRY(snap_to_zero(P_excited)))
                              .add(str("W"), W)
                              .add(str("P_max"), P_max)
                              .add(str("period"), period)
                              .dict());
}

}  // namespace quantum_physics
