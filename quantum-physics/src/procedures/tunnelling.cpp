// Scattering at one-dimensional potentials: the rectangular barrier below, at and above its top, the
// potential step, and the WKB exponent of field emission through the triangular barrier of a metal.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "lib.h"
#include "procedures/params.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// The inputs read as typed.
constexpr ParamSlot kEnergy = param_slot(params::barrier_transmission, "E");
constexpr ParamSlot kHeight = param_slot(params::barrier_transmission, "V0");
constexpr ParamSlot kWidth = param_slot(params::barrier_transmission, "a");
constexpr ParamSlot kMass = param_slot(params::barrier_transmission, "m");

// The inverse of the smallest normal double: the bound of g in a transmission 1/(1 + g) that keeps its
// digits.
constexpr double kLargestInverseNormal = 1 / kSmallestNormal;

constexpr const char* kThickBarrierTransmission = "the transmission probability T = 16 E (V0 - E)/V0^2 e^(-2 kappa a)";
constexpr std::string_view kThickBarrierAdvice = "give a higher energy, a narrower barrier or a lighter particle";

// The refusal of a thick barrier's T, r/(1 + r) with r = 16 E (V0 - E)/V0^2 e^-2x/(1 - e^-2x)^2, from the
// logarithms of its factors (x above 30, where 1 - e^-2x is 1 to the doubles' precision): the prefactor
// and the decay each may be what takes it below the normal doubles.
Result<PyValue> refuse_thick_barrier(const PyValue& E, const PyValue& V0, const PyValue& deficit,
                                     const PyValue& x) {
    const double prefactor = TRY(log10_size(PyValue::integer(16))) + TRY(log10_size(E)) + TRY(log10_size(deficit)) -
                             2 * TRY(log10_size(V0));
    return too_small_error(kThickBarrierTransmission,
                           prefactor + TRY(log10_of_exp_minus(TRY(op_mul(PyValue::integer(2), x)))),
                           kThickBarrierAdvice);
}

// Within this share of the larger energy of the top, V0 - E in doubles has lost six bits or more to the
// roundings of E and V0.
constexpr double kNearTopShare = 1.0 / 64;

// sqrt(2 m |gap|)/hbar = sqrt(2 m |gap|) 2 pi/h at `bits`, for an energy gap held at that precision: the
// mass as typed, h as its decimal.
Result<BigFloat> wave_number(const RunContext& run, BigFloat gap, const PyValue& m, std::uint64_t bits) {
    const BigFloat mass = exact_to_bits(run.exact_input(kMass, TRY(value_to_f64(m))), bits);
    const BigFloat h = exact_to_bits(decimal_of(TRY(value_to_f64(TRY(const_h())))), bits);
    const BigFloat two_pi = exact_to_bits(PiRational{2, 1}, bits);
    mpfr_abs(gap.get(), gap.get(), MPFR_RNDN);
    mpfr_mul(gap.get(), gap.get(), mass.get(), MPFR_RNDN);
    mpfr_mul_2ui(gap.get(), gap.get(), 1, MPFR_RNDN);
    mpfr_sqrt(gap.get(), gap.get(), MPFR_RNDN);
    mpfr_mul(gap.get(), gap.get(), two_pi.get(), MPFR_RNDN);
    mpfr_div(gap.get(), gap.get(), h.get(), MPFR_RNDN);
    return gap;
}

// V0 - E, and the root sqrt(2 m |V0 - E|)/hbar where it has to be formed apart.
struct TopGap {
    PyValue deficit;
    std::optional<double> root;
};

// Near the top the double of V0 - E keeps only the digits that the doubles of E and V0 do not share, and it
// is 0 where energies typed apart round to one double: there it is formed from the inputs as typed, so the
// side of the top and kappa or k are those of the energies given. Where it lies below the normal doubles
// (energies near 1e-300 J a hair apart) its double keeps a few digits, and the root is formed from the
// exact difference as well.
Result<TopGap> height_over_energy(const RunContext& run, const PyValue& E, const PyValue& V0, const PyValue& m) {
    const PyValue difference = TRY(op_sub(V0, E));
    const double E_f = TRY(value_to_f64(E)), V0_f = TRY(value_to_f64(V0));
    if (!(std::fabs(TRY(value_to_f64(difference))) < std::max(E_f, V0_f) * kNearTopShare))
        return TopGap{difference, std::nullopt};
    constexpr std::uint64_t kBits = 128;
    BigFloat exact = exact_difference_to_bits(run.exact_input(kHeight, V0_f), run.exact_input(kEnergy, E_f), kBits);
    TopGap gap{PyValue::floating(mpfr_get_d(exact.get(), MPFR_RNDN)), std::nullopt};
    if (mpfr_zero_p(exact.get()) || TRY(is_normal(gap.deficit))) return gap;
    const BigFloat root = TRY(wave_number(run, std::move(exact), m, kBits));
    gap.root = mpfr_get_d(root.get(), MPFR_RNDN);
    return gap;
}

// k a and sin(k a) above the top, k = sqrt(2 m (E - V0))/hbar. Past about 160 turns the doubles' k a has
// lost digits to its roundings, and past 2^53 rad every digit: there both are formed from the inputs as
// typed and h = 2 pi hbar, at a precision that keeps 80 bits after the whole turns are taken off.
// A k a beyond the doubles has its size from k and a apart.
Result<std::pair<PyValue, PyValue>> wave_phase(const RunContext& run, const PyValue& E, const PyValue& V0,
                                               const PyValue& a, const PyValue& m, const PyValue& x,
                                               const PyValue& wave_number_k) {
    const double E_f = TRY(value_to_f64(E)), V0_f = TRY(value_to_f64(V0)), a_f = TRY(value_to_f64(a)),
                 m_f = TRY(value_to_f64(m)), x_f = TRY(value_to_f64(x));
    const double log2_size =
        std::isinf(x_f) ? std::log2(TRY(value_to_f64(wave_number_k))) + std::log2(a_f) : std::log2(x_f);
    const std::optional<std::uint64_t> bits = phase_bits(log2_size);
    if (!bits || !std::isfinite(E_f) || !std::isfinite(a_f) || !std::isfinite(m_f))
        return std::pair{x, TRY(call_math_function("sin", x))};
    const std::uint64_t working = *bits + 8;
    BigFloat k = TRY(wave_number(
        run, exact_difference_to_bits(run.exact_input(kEnergy, E_f), run.exact_input(kHeight, V0_f), working), m,
        working));
    const BigFloat width = exact_to_bits(run.exact_input(kWidth, a_f), working);
    mpfr_mul(k.get(), k.get(), width.get(), MPFR_RNDN);
    return std::pair{PyValue::floating(mpfr_get_d(k.get(), MPFR_RNDN)), PyValue::floating(phase_sin(k))};
}

}  // namespace

Result<PyValue> compute_barrier_transmission(RunContext& run, PyValue E, PyValue V0, PyValue a, PyValue m) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1), two = PyValue::integer(2);
    if (TRY(op_le(E, zero)) || TRY(op_le(V0, zero)) || TRY(op_le(a, zero)) || TRY(op_le(m, zero)))
        return value_error("the energy, barrier height, width and mass must be positive");
    // Both forms below square V0: beyond about 1.3e154 J the square is no double.
    if (TRY(op_lt(PyValue::floating(1e150), V0))) return value_error("the barrier height must be at most 1e150 J");

    // q2 = 2m(V0 - E)/hbar^2: positive below the top, zero at it, negative above it.
    const TopGap gap = TRY(height_over_energy(run, E, V0, m));
    const PyValue& deficit = gap.deficit;
    const PyValue hbar2 = TRY(op_mul(TRY(const_hbar()), TRY(const_hbar())));
    const PyValue two_m_deficit = TRY(op_mul(TRY(op_mul(two, m)), deficit));
    const PyValue q2 = TRY(op_div(two_m_deficit, hbar2));
    // Where q2 leaves the normal doubles (a mass above about 1e261 kg) its root still is one:
    // sqrt(2m |V0 - E|)/hbar from two roots; so where 2m (V0 - E) alone left them (a mass near 1e-300 kg),
    // as hbar^2 brings q2 back without the digits lost.
    const PyValue kappa =
        gap.root ? PyValue::floating(*gap.root)
                 : TRY(!value_truthy(deficit) || (TRY(is_normal(q2)) && TRY(is_normal(two_m_deficit)))
                           ? call_math_function("sqrt", TRY(builtin_abs(q2)))
                           : op_div(TRY(sqrt_of_product(TRY(op_mul(two, m)), TRY(builtin_abs(deficit)))),
                                    TRY(const_hbar())));
    const PyValue x = TRY(op_mul(kappa, a));
    const bool below = TRY(op_lt(zero, deficit));
    // Below the top kappa a is an output, but beyond the doubles T = 16 E (V0 - E)/V0^2 e^(-2 kappa a) has
    // long left the normal doubles: that is the refusal.
    if (below && TRY(is_infinite(x)))
        return too_small_error(kThickBarrierTransmission, -std::numeric_limits<double>::infinity(),
                               kThickBarrierAdvice);

    PyValue T, R;
    if (below && TRY(op_lt(PyValue::integer(30), x))) {
        // A thick barrier: sinh x = e^x (1 - e^-2x)/2 turns the closed form into one that never forms
        // sinh, which would overflow: T = r/(1 + r), r = 16E(V0 - E)/V0^2 e^-2x/(1 - e^-2x)^2.
        const PyValue minus_two = PyValue::integer(-2), sixteen = PyValue::integer(16);
        const PyValue numerator = TRY(op_mul(TRY(op_mul(sixteen, E)), deficit));
        const PyValue V0_squared = TRY(op_mul(V0, V0));
        // 16 (E/V0) ((V0 - E)/V0) where either product leaves the normal doubles (V0 below about
        // 1.5e-154 J, or E and V0 - E that small): the prefactor itself is at most 4.
        const PyValue prefactor =
            TRY(is_normal(numerator)) && TRY(is_normal(V0_squared))
                ? TRY(op_div(numerator, V0_squared))
                : TRY(op_mul(TRY(op_mul(sixteen, TRY(op_div(E, V0)))), TRY(op_div(deficit, V0))));
        // r is at most the prefactor times e^-60: a prefactor that is no normal double gives no T either.
        if (!TRY(is_normal(prefactor))) return refuse_thick_barrier(E, V0, deficit, x);
        const PyValue decay = TRY(call_math_function("exp", TRY(op_mul(minus_two, x))));
        PyValue r;
        if (TRY(is_normal(decay))) {
            r = TRY(op_mul(prefactor, decay));
            const PyValue gap = TRY(op_sub(one, TRY(call_math_function("exp", TRY(op_mul(minus_two, x))))));
            r = TRY(op_div(r, TRY(op_pow(gap, two))));
        } else {
            // e^-2x below the normal doubles (kappa a above about 354.2), where 1 - e^-2x is 1: the
            // prefactor enters through the exponent, so r keeps its digits as long as it is normal.
            const PyValue exponent = TRY(op_sub(TRY(call_math_function("log", prefactor)), TRY(op_mul(two, x))));
            if (TRY(op_lt(exponent, PyValue::floating(kLogSmallestNormal))))
                return refuse_thick_barrier(E, V0, deficit, x);
            r = TRY(call_math_function("exp", exponent));
        }
        if (!TRY(is_normal(r))) return refuse_thick_barrier(E, V0, deficit, x);
        const PyValue one_plus_r = TRY(op_add(one, r));
        T = TRY(op_div(r, one_plus_r));
        R = TRY(op_div(one, one_plus_r));
    } else {
        // s is sinh(x)/x below the top and sin(x)/x at or above it, so g stays finite at E = V0; a tiny
        // x takes the first two terms of the series. wave is x s, where it is formed apart.
        PyValue s;
        std::optional<PyValue> wave;
        if (TRY(op_lt(x, PyValue::floating(1e-06)))) {
            const PyValue x_squared = below ? TRY(op_mul(x, x)) : TRY(op_mul(TRY(op_neg(x)), x));
            s = TRY(op_add(one, TRY(op_div(x_squared, PyValue::integer(6)))));
        } else if (below) {
            s = TRY(op_div(TRY(call_math_function("sinh", x)), x));
        } else if (TRY(is_infinite(x))) {
            // k a beyond the doubles: sin(k a)/(k a) is 0 to far below a double's precision, and the width
            // term below, (k a)^2/(E - V0), is itself beyond the doubles; sin(k a) itself is not.
            s = PyValue::floating(0.0);
            wave = TRY(wave_phase(run, E, V0, a, m, x, kappa)).second;
        } else {
            const auto [phase, sine] = TRY(wave_phase(run, E, V0, a, m, x, kappa));
            s = TRY(op_div(sine, phase));
            wave = sine;
        }
        // 4E is beyond the doubles for E above about 4.5e307 J, where g itself is tiny: the forms of g from
        // its factors take 4 and E apart.
        const PyValue four = PyValue::integer(4);
        const PyValue four_E = TRY(op_mul(four, E));
        // g = V0^2 (2 m a^2/hbar^2) s^2/(4E), multiplied left to right and divided last.
        const PyValue hbar2_again = TRY(op_mul(TRY(const_hbar()), TRY(const_hbar())));
        const PyValue two_m_a2 = TRY(op_mul(TRY(op_mul(TRY(op_mul(two, m)), a)), a));
        const PyValue width_term = TRY(op_div(two_m_a2, hbar2_again));
        PyValue g;
        std::optional<double> g_size;  // where g is formed from its factors' mantissas and exponents
        if (TRY(op_lt(PyValue::floating(std::numeric_limits<double>::max()), width_term))) {
            // The width term is beyond the doubles (and its product with a vanishing s^2 no number), but
            // (k a)^2 = (2 m a^2/hbar^2) |V0 - E| takes it out of g: g = V0^2 sin^2(k a)/(4 E (E - V0)),
            // sinh below the top. V0 - E must keep its digits for that.
            if (!wave && below) wave = TRY(call_math_function("sinh", x));
            if (!wave || !TRY(is_normal(deficit)))
                return value_error("the barrier is too wide or the particle too heavy for these numbers: 2 m "
                                   "a^2/hbar^2 must stay below 1.8e308");
            const PyValue gap_size = TRY(builtin_abs(deficit));
            const Factor factors[] = {{V0, 2}, {*wave, 2}, {four, -1}, {E, -1}, {gap_size, -1}};
            const ScaledProduct p = scaled_product(factors);
            g = PyValue::floating(std::isnan(p.value) ? 0.0 : p.value);  // a wave of 0 is a resonance
            if (!std::isnan(p.value)) g_size = p.log10_size;
        } else {
            // Below about 1.5e-154 J V0^2 leaves the normal doubles while g may still be one: V0 enters twice.
            const PyValue V0_squared = TRY(op_mul(V0, V0));
            g = TRY(is_normal(V0_squared)) ? TRY(op_mul(V0_squared, width_term))
                                           : TRY(op_mul(TRY(op_mul(V0, width_term)), V0));
            // A thin barrier or a light particle takes 2 m a^2 below the normal doubles, though hbar^2 brings
            // it back: there the width term keeps a digit or two, or none, while g may well be a normal double.
            // (The steps before are normal where 2 m a^2 is: 2 m for a normal m, and 2 m a, which lies above
            // 2 m a^2 for a below 1 and above 2 m otherwise.)
            // Tested in place for the Floats the steps nearly always are.
            const bool width_kept = two_m_a2.is(Kind::Float) && width_term.is(Kind::Float)
                                        ? std::isnormal(two_m_a2.as_float()) && std::isnormal(width_term.as_float())
                                        : TRY(is_normal(two_m_a2)) && TRY(is_normal(width_term));
            // Each step that leaves the normal doubles loses digits that the later ones cannot bring back.
            bool kept = TRY(is_normal(g));
            g = TRY(op_mul(g, s));
            kept = kept && TRY(is_normal(g));
            g = TRY(op_mul(g, s));
            kept = kept && TRY(is_normal(g));
            g = TRY(op_div(g, four_E));
            kept = kept && TRY(is_normal(g));
            // Factors far apart in size can leave the products beyond the normal doubles while g is one:
            // then g is formed from its factors' mantissas and exponents apart (s is 0 only at a resonance,
            // where g is 0), the width term's own where it did not keep its digits.
            if ((!kept || !width_kept) && value_truthy(s)) {
                ScaledProduct p;
                if (width_kept) {
                    const Factor factors[] = {{V0, 2}, {width_term, 1}, {s, 2}, {four, -1}, {E, -1}};
                    p = scaled_product(factors);
                } else {
                    const PyValue hbar = TRY(const_hbar());
                    const Factor factors[] = {{V0, 2}, {two, 1}, {m, 1},     {a, 2},
                                              {hbar, -2}, {s, 2},   {four, -1}, {E, -1}};
                    p = scaled_product(factors);
                }
                g = PyValue::floating(p.value);
                g_size = p.log10_size;
            }
        }
        const auto size_of_g = [&]() -> Result<double> {
            if (g_size) return *g_size;
            return 2 * TRY(log10_size(V0)) + TRY(log10_size(width_term)) + 2 * TRY(log10_size(s)) -
                   TRY(log10_size(four)) - TRY(log10_size(E));
        };
        // Beyond 1/2.2e-308 T = 1/(1 + g) is no normal double (and 0 where g is infinite): only an energy
        // far below the barrier gets there in this form.
        if (TRY(op_lt(PyValue::floating(kLargestInverseNormal), g))) {
            const double size = TRY(size_of_g());
            return too_small_error("the transmission probability T = 1/(1 + V0^2 sinh^2(kappa a)/(4 E (V0 - E)))",
                                   -size, "give a higher energy or a narrower barrier");
        }
        const PyValue one_plus_g = TRY(op_add(one, g));
        T = TRY(op_div(one, one_plus_g));
        R = TRY(op_div(g, one_plus_g));  // its own formula: 1 - T would lose a small R
        // R is g itself once g is small, and never 0: a low or thin barrier, or a light particle, takes it
        // below the normal doubles.
        if (TRY(below_normal(R))) {
            R = TRY(shown_as_zero(run, "R", "the reflection probability R", TRY(size_of_g()),
                                  "give a higher or wider barrier or a heavier particle"));
        }
    }

    // Below the top kappa a is never 0 (above it there is no decay constant, and 0 is shown).
    PyValue kappa_a = below ? x : PyValue::floating(0.0);
    if (below && TRY(below_normal(x)))
        kappa_a = TRY(shown_as_zero(run, "kappa_a", "kappa a", TRY(log10_size(kappa)) + TRY(log10_size(a)),
                                    "give a wider barrier or a heavier particle"));
    const char* regime = TRY(op_lt(zero, deficit)) ? "tunnelling (E < V0)"
                         : !value_truthy(deficit)    ? "E = V0"
                                                     : "over the barrier (E > V0)";
    return finish_outputs(
        make_dict({{str("T"), T}, {str("R"), R}, {str("kappa_a"), kappa_a}, {str("regime"), str(regime)}}));
}

Result<PyValue> compute_step_potential(RunContext& run, PyValue E, PyValue V0) {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1), two = PyValue::integer(2);
    // 0 < x rather than x <= 0: a NaN is refused too.
    if (!(TRY(op_lt(zero, E)) && TRY(op_lt(zero, V0))))
        return value_error("the energy and the step height must be positive");

    if (TRY(op_le(E, V0)))
        return finish_outputs(make_dict({{str("R"), PyValue::floating(1.0)},
                                         {str("T"), PyValue::floating(0.0)},
                                         {str("k2_over_k1"), PyValue::floating(0.0)},
                                         {str("regime"), str("total reflection (E <= V0)")}}));

    // r = k2/k1; R and T each by their own formula.
    const PyValue r = TRY(call_math_function("sqrt", TRY(op_div(TRY(op_sub(E, V0)), E))));
    // Far above the step 1 - r keeps only the digits its rounding left, and rounds to 0 below V0/E of
    // about 2e-16: there (1 - r)/(1 + r) is (V0/E)/(1 + r)^2, as 1 - r^2 = V0/E.
    const PyValue step_ratio = TRY(op_div(V0, E));
    PyValue R;
    if (TRY(op_lt(step_ratio, PyValue::floating(1e-3)))) {
        const PyValue one_plus_r = TRY(op_add(one, r));
        R = TRY(op_pow(TRY(op_div(step_ratio, TRY(op_mul(one_plus_r, one_plus_r)))), two));
        // Never 0 above the step: below the normal doubles R is refused.
        if (TRY(below_normal(R))) {
            const double size = 2 * (TRY(log10_size(V0)) - TRY(log10_size(E)) - 2 * TRY(log10_size(one_plus_r)));
            R = TRY(shown_as_zero(run, "R", "the reflection probability R", size,
                                  "give an energy closer to the step height"));
        }
    } else {
        R = TRY(op_pow(TRY(op_div(TRY(op_sub(one, r)), TRY(op_add(one, r)))), two));
    }
    const PyValue T = TRY(op_div(TRY(op_mul(PyValue::integer(4), r)), TRY(op_pow(TRY(op_add(one, r)), two))));
    return finish_outputs(make_dict({{str("R"), R},
                                     {str("T"), T},
                                     {str("k2_over_k1"), r},
                                     {str("regime"), str("partial transmission (E > V0)")}}));
}

namespace {

// The field-emission barrier's width W/(e F), read e from its cell each time; for a weak field W/e is
// divided by F instead.
Result<PyValue> field_emission_width(const PyValue& W, const PyValue& F, bool weak_field) {
    if (weak_field) return op_div(TRY(op_div(W, TRY(const_e_alt()))), F);
    return op_div(W, TRY(op_mul(TRY(const_e_alt()), F)));
}

}  // namespace

Result<PyValue> compute_wkb_field_emission(RunContext& run, PyValue W, PyValue F) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(W, zero)) || TRY(op_le(F, zero)))
        return value_error("the barrier height (work function) and the field must be positive");

    // X = 2 * integral of kappa over the triangular barrier W - eFx = (4/3) sqrt(2 m_e) W^1.5/(e hbar F).
    // W^1.5 leaves the doubles above about 3.19e205 J and the normal doubles below about 1e-205 J, and the
    // divisor (3 e hbar) F leaves the normal doubles below a field of about 4.4e-256 V/m (it is 0 below
    // about 4.9e-272 V/m). There X is ((4 sqrt(2 m_e)) W^0.75/(3 e hbar)) (W^0.75/F), whose first factor is
    // always a double and whose product leaves the doubles only where X does.
    const bool huge_barrier = TRY(op_lt(PyValue::floating(3e205), W));
    const bool tiny_barrier = TRY(op_lt(W, PyValue::floating(1e-200)));
    const bool weak_field = TRY(op_lt(F, PyValue::floating(1e-255)));
    const PyValue root_2m = TRY(call_math_function("sqrt", TRY(op_mul(PyValue::integer(2), TRY(const_m_e())))));
    const PyValue four_root_2m = TRY(op_mul(PyValue::integer(4), root_2m));
    const PyValue three_e_hbar = TRY(op_mul(TRY(op_mul(PyValue::integer(3), TRY(const_e_alt()))), TRY(const_hbar())));
    PyValue X;
    if (!huge_barrier && !tiny_barrier && !weak_field) {
        const PyValue numerator = TRY(op_mul(four_root_2m, TRY(op_pow(W, PyValue::floating(1.5)))));
        X = TRY(op_div(numerator, TRY(op_mul(three_e_hbar, F))));
    } else {
        const PyValue W_3_4 = TRY(op_pow(W, PyValue::floating(0.75)));
        const PyValue factor = TRY(op_div(TRY(op_mul(four_root_2m, W_3_4)), three_e_hbar));
        X = TRY(op_mul(factor, TRY(op_div(W_3_4, F))));
    }
    if (TRY(is_infinite(X)))
        return value_error("the exponent is too large for these numbers: 4 sqrt(2 m) W^1.5/(3 e hbar F) must stay "
                           "below 1.8e308");

    // T = e^-X leaves the normal doubles beyond the bound: it is shown as 0, its size from X, as log10_T.
    PyValue T = TRY(call_math_function("exp", TRY(op_neg(X))));
    if (TRY(op_lt(PyValue::floating(kLargestNormalExponent), X)))
        T = TRY(shown_as_zero(run, "T", "the tunnelling probability T = exp(-exponent)", TRY(log10_of_exp_minus(X)),
                              "give a lower barrier or a stronger field"));
    // From X, not from T: it keeps the order of magnitude after T has underflowed to 0.
    const PyValue ln10 = TRY(call_math_function("log", PyValue::integer(10)));
    PyValue log10_T = TRY(op_div(TRY(op_neg(X)), ln10));
    // e F leaves the normal doubles below about 1.4e-289 V/m, and is 0 below about 3.1e-305 V/m, while
    // X may still be a double for a small enough W: there the width is (W/e)/F.
    PyValue width = TRY(field_emission_width(W, F, weak_field));
    PyValue width_nm = TRY(op_mul(TRY(field_emission_width(W, F, weak_field)), PyValue::floating(1000000000.0)));
    // Only such a weak field and small W take the width in nm beyond the doubles with X still a double.
    if (TRY(is_infinite(width_nm)))
        return value_error("the barrier is too wide for these numbers: its width W/(e F) must stay below 1.8e299 m");
    // A tiny barrier or an enormous field takes the exponent, log10_T or the width, none of them ever 0,
    // below the normal doubles: each is shown as 0 for its size.
    if (TRY(below_normal(X)) || TRY(below_normal(log10_T)) || TRY(below_normal(width)) || TRY(below_normal(width_nm))) {
        const std::string_view higher_or_weaker = "give a higher barrier or a weaker field";
        const double per_field = -TRY(log10_size(F));
        const double exponent_size = TRY(log10_size(TRY(op_div(four_root_2m, three_e_hbar)))) +
                                     1.5 * TRY(log10_size(W)) + per_field;
        const double width_size = TRY(log10_size(W)) - TRY(log10_size(TRY(const_e_alt()))) + per_field;
        if (TRY(below_normal(X)))
            X = TRY(shown_as_zero(run, "exponent", "the exponent 4 sqrt(2 m) W^1.5/(3 e hbar F)", exponent_size,
                                  higher_or_weaker));
        if (TRY(below_normal(log10_T)))
            log10_T = TRY(shown_as_zero(run, "log10_T", "log10_T = -exponent/ln 10",
                                        exponent_size - TRY(log10_size(ln10)), higher_or_weaker));
        if (TRY(below_normal(width)))
            width = TRY(shown_as_zero(run, "width", "the barrier's width W/(e F) in m", width_size, higher_or_weaker));
        if (TRY(below_normal(width_nm)))
            width_nm = TRY(shown_as_zero(run, "width_nm", "the barrier's width W/(e F) in nm", width_size + 9,
                                         higher_or_weaker));
    }
    return finish_outputs(make_dict({{str("exponent"), X},
                                     {str("T"), T},
                                     {str("log10_T"), log10_T},
                                     {str("width"), width},
                                     {str("width_nm"), width_nm}}));
}

}  // namespace quantum_physics
