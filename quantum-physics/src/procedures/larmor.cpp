// Larmor precession of a spin-1/2 that points along +x at time 0 in a field along z.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>

#include "lib.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The magnitudes of the CODATA gyromagnetic ratios, rad/(s T).
Result<PyValue> init_larmor_particles() {
    return make_dict({{str("electron"), PyValue::floating(176085962784.0)},
                      {str("proton"), PyValue::floating(267522187.08)}});
}

QUANTUM_PHYSICS_CONSTANT_CELL(larmor_particles, init_larmor_particles)

// cos(gamma B t) and cos(gamma B t/2). Past about 160 turns the doubles' product has lost digits to its two
// roundings, and past 2^53 rad every digit: there the angle is formed from the decimals of gamma and the
// inputs at a precision that keeps 80 bits after the whole turns are taken off.
Result<std::pair<PyValue, PyValue>> precession_cosines(const PyValue& gamma, const PyValue& B, const PyValue& t,
                                                       const PyValue& angle) {
    const double gamma_f = TRY(value_to_f64(gamma)), B_f = TRY(value_to_f64(B)), t_f = TRY(value_to_f64(t));
    const double factors[] = {gamma_f, B_f, t_f};
    const std::optional<std::uint64_t> phase =
        phase_bits(std::log2(factors[0]) + std::log2(factors[1]) + std::log2(factors[2]));
    if (!phase) {
        const PyValue whole = TRY(call_math_function("cos", angle));
        const PyValue half = TRY(call_math_function("cos", TRY(op_div(angle, PyValue::integer(2)))));
        return std::pair{whole, half};
    }
    // One reduction serves both cosines: the angle less whole multiples of 4 pi is the half angle's too,
    // less whole turns, and as a double it keeps both cosines to about 1e-15.
    const std::uint64_t bits = *phase;
    BigFloat exact = decimal_product(factors, bits);
    BigFloat period = mpf_pi_bits(bits);
    mpfr_mul_ui(period.get(), period.get(), 4, MPFR_RNDN);
    BigFloat turns(static_cast<mpfr_prec_t>(bits));
    mpfr_div(turns.get(), exact.get(), period.get(), MPFR_RNDN);
    mpfr_floor(turns.get(), turns.get());
    mpfr_mul(turns.get(), turns.get(), period.get(), MPFR_RNDN);
    mpfr_sub(exact.get(), exact.get(), turns.get(), MPFR_RNDN);
    const double reduced = mpfr_get_d(exact.get(), MPFR_RNDN);
    const PyValue whole = PyValue::floating(std::cos(reduced));
    const PyValue half = PyValue::floating(std::cos(reduced / 2));
    return std::pair{whole, half};
}

}  // namespace

Result<PyValue> compute_larmor_precession(PyValue particle, PyValue B, PyValue t) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(B, zero)) || TRY(op_lt(t, zero)))
        return value_error("the field must be positive and the time non-negative");

    const PyValue gamma = TRY(get_item(TRY(larmor_particles()), particle));
    const PyValue omega_L = TRY(op_mul(gamma, B));
    if (TRY(is_infinite(omega_L)))
        return value_error("the field is too strong for these numbers: gamma B must stay below 1.8e308 rad/s");
    const PyValue f_L = TRY(op_div(omega_L, TRY(op_mul(PyValue::integer(2), PyValue::floating(std::numbers::pi)))));
    // Both are even in the precession angle, so its sense does not enter.
    const PyValue angle = TRY(op_mul(omega_L, t));
    const auto [cos_angle, cos_half] = TRY(precession_cosines(gamma, B, t, angle));
    const PyValue Sx_mean = TRY(snap_to_zero(cos_angle));
    const PyValue P_plus_x = TRY(snap_to_zero(TRY(op_pow(cos_half, PyValue::integer(2)))));

    return finish_outputs(make_dict({{str("omega_L"), omega_L},
                                     {str("f_L"), f_L},
                                     {str("Sx_mean"), Sx_mean},
                                     {str("P_plus_x"), P_plus_x}}));
}

}  // namespace quantum_physics
