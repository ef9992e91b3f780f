// Levels of the quantum harmonic oscillator: energy, zero-point energy, spacing, the classical turning
// point and the position spread of level n.

#include "lib.h"
#include "numeric/pymath.h"

namespace quantum_physics {

using namespace vorn;

Result<PyValue> compute_harmonic_oscillator_levels(RunContext& run, PyValue m, PyValue omega, PyValue n) {
    const PyValue zero = PyValue::integer(0);
    if (TRY(op_le(m, zero)) || TRY(op_le(omega, zero)))
        return value_error("the mass and the angular frequency must be positive");
    if (TRY(op_lt(n, zero))) return value_error("n must be a whole number >= 0");
    const PyValue half = PyValue::floating(0.5);
    const PyValue E = TRY(op_mul(TRY(op_mul(TRY(op_add(n, half)), TRY(const_hbar()))), omega));
    // x0 = sqrt(hbar/(m omega)), the oscillator length; where m omega or the quotient leaves the normal
    // doubles (a tiny mass, or a stiff oscillator, m omega above about 1e274 kg/s) x0 is
    // sqrt(hbar)/(sqrt(m) sqrt(omega)), which stays a double.
    const PyValue m_omega = TRY(op_mul(m, omega));
    const PyValue quotient =
        TRY(is_normal(m_omega)) ? TRY(op_div(TRY(const_hbar()), m_omega)) : PyValue::floating(0.0);
    const PyValue x0 =
        TRY(is_normal(quotient))
            ? TRY(call_math_function("sqrt", quotient))
            : TRY(op_div(TRY(call_math_function("sqrt", TRY(const_hbar()))),
                         TRY(op_mul(TRY(call_math_function("sqrt", m)), TRY(call_math_function("sqrt", omega))))));

    const PyValue E0 = TRY(op_mul(TRY(op_mul(half, TRY(const_hbar()))), omega));
    const PyValue spacing = TRY(op_mul(TRY(const_hbar()), omega));
    const PyValue two_n_plus_1 = TRY(op_add(TRY(op_mul(PyValue::integer(2), n)), PyValue::integer(1)));
    // x0 times a root, not one root of the product: the two can differ in the last bit.
    PyValue amplitude = TRY(op_mul(x0, TRY(call_math_function("sqrt", two_n_plus_1))));
    PyValue dx = TRY(op_mul(x0, TRY(call_math_function("sqrt", TRY(op_add(n, half))))));
    // dx is the smallest length shown; only an absurdly stiff oscillator, m omega above about 1e581 kg/s,
    // takes it, and then the amplitude, below the normal doubles, where each is shown as 0 for its size.
    if (TRY(below_normal(dx))) {
        const double x0_size = (TRY(log10_size(TRY(const_hbar()))) - TRY(log10_size(m)) - TRY(log10_size(omega))) / 2;
        const std::string_view softer = "give a lighter mass or a lower angular frequency";
        dx = TRY(shown_as_zero(run, "dx", "the position spread sqrt((n + 1/2) hbar/(m omega)) in m",
                               x0_size + TRY(log10_size(TRY(op_add(n, half)))) / 2, softer));
        if (TRY(below_normal(amplitude)))
            amplitude = TRY(shown_as_zero(run, "amplitude", "the amplitude sqrt((2n + 1) hbar/(m omega)) in m",
                                          x0_size + TRY(log10_size(two_n_plus_1)) / 2, softer));
    }
    // The usual oscillator: the zero-point energy in joules, the smallest energy, a normal double, and every
    // energy formed as it is. A slow enough one (omega below about 4e-274 rad/s) takes the energies in joules
    // below the normal doubles, and far slower ones those in eV: each is then formed from its factors, shown
    // as 0 where it has left them, the level in eV, asked for, refused.
    const PyValue e = TRY(const_e());
    PyValue E_shown = E, E_eV, E0_eV, spacing_eV;
    if (TRY(is_normal(E0))) {
        E_eV = TRY(op_div(E, e));
        E0_eV = TRY(op_div(E0, e));
        spacing_eV = TRY(op_div(spacing, e));
    } else {
        const PyValue hbar = TRY(const_hbar());
        const PyValue quanta = TRY(op_add(n, half));
        // count: the quanta (n + 1/2, of the input n), one half or one.
        const auto energy = [&](std::string_view output, std::string_view what, const PyValue& formed,
                                const PyValue& count, std::string_view count_input, bool in_eV) -> Result<PyValue> {
            std::optional<PyValue> shown;
            if (TRY(is_normal(formed))) shown = in_eV ? TRY(op_div(formed, e)) : formed;
            return product_output(
                run, output, what, shown,
                {{count, 1, count_input}, {hbar}, {omega, 1, "omega"}, {in_eV ? e : PyValue::integer(1), -1}});
        };
        E_shown = TRY(energy("E", "the level (n + 1/2) hbar omega in J", E, quanta, "n", false));
        E_eV = TRY(energy("E_eV", "the level (n + 1/2) hbar omega in eV", E, quanta, "n", true));
        E0_eV = TRY(energy("E0_eV", "the zero-point energy hbar omega/2 in eV", E0, half, "", true));
        spacing_eV = TRY(energy("spacing_eV", "the spacing hbar omega in eV", spacing, PyValue::integer(1), "", true));
    }
    return finish_outputs(DictItems(6).add(str("E"), E_shown)
                                      .add(str("E_eV"), E_eV)
                                      .add(str("E0_eV"), E0_eV)
                                      .add(str("spacing_eV"), spacing_eV)
                                      .add(str("amplitude"), amplitude)
                                      .add(str("dx"), dx)
                                      .dict());
}

}  // namespace quantum_physics
