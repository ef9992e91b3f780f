// The model runner: output rounding and the validators the procedures share, and the per-thread cells
// that hold the physical constants as runtime values.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/error.h"
#include "runtime/py.h"

namespace quantum_physics {

using vorn::PyError;
using vorn::PyValue;
using vorn::Result;

// ---- Output rounding and shared validators ------------------------------------------------------

// A new Dict with every value of d (anything with an `items` method) passed through round_output, in
// d's order; the first error ends it.
Result<PyValue> finish_outputs(const PyValue& d);

// The one shape every output takes: numbers cut to 12 significant digits and returned as Floats (any
// zero as 0.0), infinities and NaN unchanged, Bool and Str unchanged, Lists and Tuples rebuilt as Lists
// item by item, a Complex rounded part by part. Anything else that is no number is a Type error.
Result<PyValue> round_output(const PyValue& v);

// None when x >= 1, else a Value error "<name> must be a positive whole number".
Result<PyValue> require_positive_whole(const PyValue& x, const PyValue& name);

// Float 0.0 when abs(x) <= 1e-12 * scale, else x itself, of its own kind.
Result<PyValue> snap_to_zero(const PyValue& x, const PyValue& scale);

// A new List of the three items of v as Floats, or a Value error "<name> needs three components".
Result<PyValue> read_vector3(const PyValue& v, const PyValue& name);

// ---- Physical-constant cells --------------------------------------------------------------------------

// One constant per thread: runtime values never cross threads, so each thread builds its own copy on
// first use and drops it when the thread ends. After the first call a read is a state test and a copy.
class ConstantCell {
public:
    using Init = Result<PyValue> (*)();

    constexpr ConstantCell() noexcept {}
    ConstantCell(const ConstantCell&) = delete;
    ConstantCell& operator=(const ConstantCell&) = delete;
    ~ConstantCell() { drop_constant_cell(*this); }

    // A copy of the stored result, running init on the first call in this thread.
    Result<PyValue> get(Init init);

    friend void drop_constant_cell(ConstantCell& cell) noexcept;

private:
    enum class State : std::uint8_t { Uninitialised, Alive, Destroyed };

    State state_ = State::Uninitialised;
    std::optional<Result<PyValue>> stored_;  // every constant of this model stores a Float, never an error
};

// Defines `getter`, which reads its own thread-local cell set by `init`. Topics define their own cells
// (the atomic mass unit, the Bohr magneton) with it as well.
#define QUANTUM_PHYSICS_CONSTANT_CELL(getter, init)                  \
    ::vorn::Result<::vorn::PyValue> getter() {                       \
        static thread_local ::quantum_physics::ConstantCell cell;    \
        return cell.get(init);                                       \
    }

// The shared constants, in SI units.
Result<PyValue> const_hbar();         // reduced Planck constant, J s
Result<PyValue> const_h();            // Planck constant, J s
Result<PyValue> const_c();            // speed of light, m/s
Result<PyValue> const_e();            // elementary charge, C
Result<PyValue> const_e_alt();        // the elementary charge in a cell of its own, read by other procedures
Result<PyValue> const_k_b();          // Boltzmann constant, J/K
Result<PyValue> const_m_e();          // electron mass, kg
Result<PyValue> const_m_p();          // proton mass, kg
Result<PyValue> const_mev();          // one MeV in joules
Result<PyValue> const_rydberg();      // Rydberg constant, 1/m
Result<PyValue> const_bohr_radius();  // Bohr radius, m
Result<PyValue> const_alpha();        // fine-structure constant
Result<PyValue> const_zeta_3_2();     // zeta(3/2)

Result<PyValue> init_const_hbar();
Result<PyValue> init_const_h();
Result<PyValue> init_const_c();
Result<PyValue> init_const_e();  // both elementary-charge cells
Result<PyValue> init_const_k_b();
Result<PyValue> init_const_m_e();
Result<PyValue> init_const_m_p();
Result<PyValue> init_const_mev();
Result<PyValue> init_const_rydberg();
Result<PyValue> init_const_bohr_radius();
Result<PyValue> init_const_alpha();
Result<PyValue> init_const_zeta_3_2();

}  // namespace quantum_physics
