// Larmor precession of a spin-1/2 that points along +x at time 0 in a field along z.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>

#include "lib.h"
#include "procedures/params.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The inputs read as typed.
constexpr ParamSlot kField = param_slot(params::larmor_precession, "B");
constexpr ParamSlot kTime = param_slot(params::larmor_precession, "t");

// The magnitudes of the CODATA gyromagnetic ratios, rad/(s T).
Result<PyValue> init_larmor_particles() {
    return make_dict({{str("electron"), PyValue::floating(176085962784.0)},
                      {str("proton"), PyValue::floating(267522187.08)}});
}

QUANTUM_PHYSICS_CONSTANT_CELL(larmor_particles, init_larmor_particles)

// cos(gamma B t) and cos(gamma B t/2). Past about 160 turns the doubles' product has lost digits to its two
// roundings, and past 2^53 rad every digit: there the angle is formed from gamma's decimal and the inputs
// as typed, at a precision that keeps 80 bits after the whole turns are taken off.
Result<std::pair<PyValue, PyValue>> precession_cosines(const RunContext& run, const PyValue& gamma, const PyValue& B,
                                                       const PyValue& t, const PyValue& angle) {
    const double gamma_f = TRY(value_to_f64(gamma)), B_f = TRY(value_to_f64(B)), t_f = TRY(value_to_f64(t));
    const std::optional<std::uint64_t> phase = phase_bits(std::log2(gamma_f) + std::log2(B_f) + std::log2(t_f));
    if (!phase || !std::isfinite(t_f)) {
        const PyValue whole = TRY(call_math_function("cos", angle));
        const PyValue half = TRY(call_math_function("cos", TRY(op_div(angle, PyValue::integer(2)))));
        return std::pair{whole, half};
    }
    const BigFloat exact = exact_to_bits(
        exact_product(exact_product(decimal_of(gamma_f), run.exact_input(kField, B_f)), run.exact_input(kTime, t_f)),
        *phase);
    // Whole multiples of 4 pi are whole turns of the half angle too.
    const double reduced = reduced_phase(exact, 4);
    return std::pair{PyValue::floating(std::cos(reduced)), PyValue::floating(std::cos(reduced / 2))};
}

}  // namespace

Result<PyValue> compute_larmor_precession(RunContext& run, PyValue particle, PyValue B, PyValue t) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(B, zero)) || TRY(op_lt(t, zero)))
        return value_error("the field must be positive and the time non-negative");

    const PyValue gamma = TRY(get_item(TRY(larmor_particles()), particle));
    PyValue omega_L = TRY(op_mul(gamma, B));
    const PyValue two_pi = TRY(op_mul(PyValue::integer(2), PyValue::floating(std::numbers::pi)));
    // Both are even in the precession angle, so its sense does not enter.
    PyValue angle = TRY(op_mul(omega_L, t)), f_L;
    if (TRY(is_infinite(omega_L))) {
        // gamma B beyond the doubles is asked for by nobody who asks the spin: it is left out, and the
        // frequency and the angle are formed from gamma, B and t apart.
        const Factor frequency[] = {{gamma}, {B, 1, "B"}, {two_pi, -1}};
        f_L = TRY(product_output(run, "f_L", "the Larmor frequency gamma B/(2 pi) in Hz", std::nullopt, frequency));
        const Factor turned[] = {{gamma}, {B}, {t}};
        angle = PyValue::floating(value_truthy(t) ? scaled_product(turned).value : 0.0);
        omega_L = TRY(left_out(run, "omega_L", "the Larmor angular frequency gamma B in rad/s",
                               TRY(log10_size(gamma)) + TRY(log10_size(B)), "give a weaker field"));
    } else {
        f_L = TRY(op_div(omega_L, two_pi));
    }
    const auto [cos_angle, cos_half] = TRY(precession_cosines(run, gamma, B, t, angle));
    const PyValue Sx_mean = TRY(snap_to_zero(cos_angle));
    const PyValue P_plus_x = TRY(snap_to_zero(TRY(op_pow(cos_half, PyValue::integer(2)))));

    return finish_outputs(make_dict({{str("omega_L"), omega_L},
                                     {str("f_L"), f_L},
                                     {str("Sx_mean"), Sx_mean},
                                     {str("P_plus_x"), P_plus_x}}));
}

}  // namespace quantum_physics
