// The inputs of a run as they were typed, for the phases of many turns that their doubles cannot give.

#include <cmath>
#include <numbers>

#include "lib.h"
#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/pyfrac.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// Whether an exact value rounds to about x: the engine's double is the typed number times the unit's
// scale, each rounded, so it lies within a few units of the last place of the exact value.
bool near_double(const PiRational& v, double x) {
    const double approximate =
        rational_to_double(v.ratio) * std::pow(std::numbers::pi, static_cast<double>(v.pi_power));
    return std::fabs(approximate - x) <= 0x1p-44 * std::fabs(x);
}

}  // namespace

PiRational decimal_of(double x) {
    auto q = shortest_decimal(x);
    return PiRational{q ? std::move(*q) : mpq_class(0), 0};
}

PiRational RunContext::exact_input(ParamSlot slot, double x) const {
    if (const vorn::TypedInput* input = typed_[slot.index])
        if (auto typed = typed_si_value(*input); typed && near_double(*typed, x)) return std::move(*typed);
    return decimal_of(x);
}

PiRational exact_product(PiRational a, const PiRational& b) {
    a.ratio *= b.ratio;
    a.pi_power += b.pi_power;
    return a;
}

BigFloat exact_to_bits(const PiRational& v, std::uint64_t bits) {
    BigFloat out(static_cast<mpfr_prec_t>(bits));
    mpfr_set_q(out.get(), v.ratio.get_mpq_t(), MPFR_RNDN);
    if (v.pi_power != 0) {
        BigFloat pi = mpf_pi_bits(bits);
        BigFloat power(static_cast<mpfr_prec_t>(bits));
        mpfr_pow_si(power.get(), pi.get(), static_cast<long>(v.pi_power), MPFR_RNDN);
        mpfr_mul(out.get(), out.get(), power.get(), MPFR_RNDN);
    }
    return out;
}

BigFloat exact_difference_to_bits(const PiRational& a, const PiRational& b, std::uint64_t bits) {
    if (a.pi_power == b.pi_power) return exact_to_bits(PiRational{a.ratio - b.ratio, a.pi_power}, bits);
    BigFloat difference = exact_to_bits(a, bits + 128);
    const BigFloat subtrahend = exact_to_bits(b, bits + 128);
    mpfr_sub(difference.get(), difference.get(), subtrahend.get(), MPFR_RNDN);
    BigFloat out(static_cast<mpfr_prec_t>(bits));
    mpfr_set(out.get(), difference.get(), MPFR_RNDN);
    return out;
}

double phase_cos(const BigFloat& phase) {
    BigFloat c(53);
    mpfr_cos(c.get(), phase.get(), MPFR_RNDN);
    return mpfr_get_d(c.get(), MPFR_RNDN);
}

double reduced_phase(const BigFloat& phase, unsigned long pi_multiple) {
    const auto bits = static_cast<std::uint64_t>(mpfr_get_prec(phase.get()));
    BigFloat period = mpf_pi_bits(bits);
    mpfr_mul_ui(period.get(), period.get(), pi_multiple, MPFR_RNDN);
    BigFloat turns(static_cast<mpfr_prec_t>(bits));
    mpfr_div(turns.get(), phase.get(), period.get(), MPFR_RNDN);
    mpfr_floor(turns.get(), turns.get());
    mpfr_mul(turns.get(), turns.get(), period.get(), MPFR_RNDN);
    BigFloat reduced(static_cast<mpfr_prec_t>(bits));
    mpfr_sub(reduced.get(), phase.get(), turns.get(), MPFR_RNDN);
    return mpfr_get_d(reduced.get(), MPFR_RNDN);
}

double phase_sin(const BigFloat& phase) {
    BigFloat s(53);
    mpfr_sin(s.get(), phase.get(), MPFR_RNDN);
    return mpfr_get_d(s.get(), MPFR_RNDN);
}

}  // namespace quantum_physics
