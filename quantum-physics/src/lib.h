// The model runner: the process-wide registry of the model, the dispatch from a capability key to its
// procedure and the check that runs every procedure a second time, output rounding and the validators
// the procedures share, and the per-thread cells that hold the physical constants as runtime values.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "runtime/error.h"
#include "runtime/num.h"
#include "runtime/py.h"

namespace vorn {
class BigFloat;
}  // namespace vorn

namespace quantum_physics {

using vorn::ProcedureInputs;
using vorn::ProcedureOutcome;
using vorn::PyError;
using vorn::PyValue;
using vorn::Result;

// ---- Registry -----------------------------------------------------------------------------------

using ModelRegistry = vorn::ModelRegistry;

// The model package with its runner set to run_procedure: loaded on the first call in the process
// (other threads wait for it), read-only afterwards and shared by every thread.
const ModelRegistry& model_registry();

// Loads the embedded package and sets its runner; a package that does not load stops the program.
ModelRegistry init_model_registry();

// The model's runner: the procedure of the capability `key` run on the bound inputs, then its check.
ProcedureOutcome run_procedure(std::string_view key, const ProcedureInputs& inputs);

// The first run alone: the procedure of `key` on the bound inputs, unchecked; nothing for a key the
// model does not have or a required input that is missing. What the check saw can be looked at with it.
std::optional<Result<PyValue>> run_procedure_unchecked(std::string_view key, const ProcedureInputs& inputs);

// ---- Procedures and their dispatch ----------------------------------------------------------------

// Where a procedure's parameter comes from.
enum class ParamSource : std::uint8_t {
    Required,     // the bound input of that symbol; without it the procedure does not run
    OptionalText, // the bound input, or a Str default when it is absent
    AlwaysFalse,  // the first run passes False without looking; the check's run asks the inputs with get()
};

struct ProcedureParam {
    std::string_view symbol;
    ParamSource source = ParamSource::Required;
    std::string_view default_text;  // OptionalText only
    bool as_typed = false;          // the procedure also reads the number as it was typed
};

constexpr ProcedureParam required(std::string_view symbol) { return {symbol, ParamSource::Required, {}}; }
// A required number whose digits as typed the procedure reads where its double drops them.
constexpr ProcedureParam typed(std::string_view symbol) { return {symbol, ParamSource::Required, {}, true}; }
constexpr ProcedureParam optional_text(std::string_view symbol, std::string_view default_text) {
    return {symbol, ParamSource::OptionalText, default_text};
}
constexpr ProcedureParam always_false(std::string_view symbol) { return {symbol, ParamSource::AlwaysFalse, {}}; }

// The parameters of a capability never exceed this count (six angular momenta, or two inputs and a flag).
inline constexpr std::size_t kMaxProcedureParams = 8;

// The slot of a procedure's parameter: the position of its symbol among the capability's parameters. A
// procedure names the inputs it reads as typed by their slots, found when it is compiled, so that a symbol
// the capability does not take as typed stops the build instead of falling back to the rounded double.
struct ParamSlot {
    std::uint8_t index;
};
template <std::size_t N>
consteval ParamSlot param_slot(const ProcedureParam (&params)[N], std::string_view symbol) {
    for (std::size_t k = 0; k < N; ++k)
        if (params[k].symbol == symbol) {
            if (!params[k].as_typed) throw "the capability does not take this input as typed";
            return ParamSlot{static_cast<std::uint8_t>(k)};
        }
    throw "the capability takes no input of this symbol";
}

using vorn::PiRational;

struct Capability;

// Which of a computation's two runs binds a procedure's arguments: the first passes False for an
// always-false flag without looking; the check's second run reads every parameter from the inputs, as the
// dictionary it re-runs from would (an absent optional one by get() with its default).
enum class RunOf : std::uint8_t { First, Check };

// What one call of a procedure carries beside its arguments, passed to it explicitly: the bound inputs of
// its parameters as they were typed, and the outputs it shows as 0 or leaves out for their size. The
// check's second call has a context of its own.
class RunContext {
public:
    RunContext() = default;  // no inputs as typed: a procedure called directly

    // A phase of many turns lies in digits of its inputs that their SI doubles round away (the 16th digit
    // of 3.000000000000001e9 rad/s, the unit's own rounding of 2.3 us): the input at `slot` exactly, the
    // decimal it was typed as times its unit's exact scale, formed only where a procedure asks, so that a
    // run whose doubles suffice pays nothing for it. x is the run's double of that input, finite. Where the
    // run holds no texts that give x (a double given as such, a procedure called directly, inputs bound by
    // hand with another number's texts), the shortest decimal that reads back to x stands for it: the
    // double is the value the procedure computes with, and texts only ever add the digits it drops.
    PiRational exact_input(ParamSlot slot, double x) const;

    // The outputs shown as 0 or left out for their size, in the order the procedure met them.
    std::vector<vorn::OutputBeyondDoubles> beyond;

private:
    friend std::optional<Result<PyValue>> run_once(const Capability& capability, const ProcedureInputs& inputs,
                                                   RunOf which, RunContext& run);
    std::array<const vorn::TypedInput*, kMaxProcedureParams> typed_{};
};

// A procedure takes its run's context and its parameters as runtime values, in order, and owns them; it
// returns the Dict of its outputs (already through finish_outputs) or an error, a Value error when it
// refuses its inputs.
template <std::size_t>
using ProcedureArg = PyValue;
template <class Seq>
struct ProcedureSignatureOf;
template <std::size_t... I>
struct ProcedureSignatureOf<std::index_sequence<I...>> {
    using type = Result<PyValue>(RunContext&, ProcedureArg<I>...);
};
template <std::size_t N>
using ProcedureSignature = typename ProcedureSignatureOf<std::make_index_sequence<N>>::type;

template <class... P>
consteval std::size_t param_count(P...) {
    return sizeof...(P);
}

// Calls a procedure with the arguments moved out of `args`, which holds exactly its parameter count.
using ProcedureCall = Result<PyValue> (*)(RunContext& run, std::span<PyValue> args);

namespace detail {
template <class F>
struct Arity;
template <class... A>
struct Arity<Result<PyValue> (*)(RunContext&, A...)> : std::integral_constant<std::size_t, sizeof...(A)> {};
}  // namespace detail

template <auto F>
Result<PyValue> call_spread(RunContext& run, std::span<PyValue> args) {
    constexpr std::size_t n = detail::Arity<decltype(F)>::value;
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return F(run, std::move(args[I])...); }(
        std::make_index_sequence<n>{});
}

// One capability of a dispatch table: its key, its procedure's parameters and the procedure.
struct Capability {
    std::string_view key;
    std::span<const ProcedureParam> params;
    ProcedureCall call = nullptr;
};

// A capability whose parameter list matches its procedure's arity, checked when the table is built.
template <auto F>
consteval Capability capability(std::string_view key, std::span<const ProcedureParam> params) {
    if (params.size() != detail::Arity<decltype(F)>::value) throw "the parameter list does not match the procedure";
    if (params.size() > kMaxProcedureParams) throw "too many parameters";
    return Capability{key, params, &call_spread<F>};
}

// A fixed set of capabilities, found by key without hashing or allocation: the key's length selects a
// bucket, then whole keys of that length are compared.
template <std::size_t N>
class CapabilityTable {
public:
    static constexpr std::size_t kMaxKeyLength = 64;

    consteval explicit CapabilityTable(std::array<Capability, N> entries) : entries_(entries), start_{} {
        std::sort(entries_.begin(), entries_.end(),
                  [](const Capability& a, const Capability& b) { return a.key.size() < b.key.size(); });
        for (std::size_t i = 0; i < N; ++i) {
            if (entries_[i].key.size() > kMaxKeyLength) throw "capability key too long";
            for (std::size_t j = 0; j < i; ++j)
                if (entries_[j].key == entries_[i].key) throw "capability key listed twice";
        }
        std::size_t k = 0;
        for (std::size_t len = 0; len <= kMaxKeyLength + 1; ++len) {
            while (k < N && entries_[k].key.size() < len) ++k;
            start_[len] = static_cast<std::uint16_t>(k);
        }
    }

    const Capability* find(std::string_view key) const noexcept {
        const std::size_t len = key.size();
        if (len > kMaxKeyLength) return nullptr;
        for (std::size_t i = start_[len]; i < start_[len + 1]; ++i)
            if (std::memcmp(entries_[i].key.data(), key.data(), len) == 0) return &entries_[i];
        return nullptr;
    }

    std::span<const Capability> entries() const noexcept { return entries_; }

private:
    std::array<Capability, N> entries_;
    std::array<std::uint16_t, kMaxKeyLength + 2> start_;
};

// The capability's procedure run once on the bound inputs, with `run` as its context: the one binding of
// inputs to parameters, which both runs of a computation use, each input the capability takes as typed bound
// to its slot in `run`. Nothing where a required input is missing.
std::optional<Result<PyValue>> run_once(const Capability& capability, const ProcedureInputs& inputs, RunOf which,
                                        RunContext& run);

// Runs the capability's procedure once on the bound inputs and returns its check's outcome; a
// required input that is missing gives Unhandled without running anything.
ProcedureOutcome run_capability(const Capability& capability, const ProcedureInputs& inputs);

// run_capability of the table's capability `key`, or Unhandled for a key the table does not have.
template <std::size_t N>
ProcedureOutcome dispatch_procedure(const CapabilityTable<N>& table, std::string_view key,
                                    const ProcedureInputs& inputs) {
    if (const Capability* c = table.find(key)) return run_capability(*c, inputs);
    return ProcedureOutcome{ProcedureOutcome::Unhandled{}};
}

// ---- Result check ---------------------------------------------------------------------------------

// The first result, of the run with context `run`, as an outcome: a Value error is the user's (Invalid,
// its message unchanged), any other error or a result that is no Dict an internal one (Unhandled); a Dict
// is Solved, with the outputs the run showed as 0 or left out for their size, and the largest deviation of
// a second run from the same inputs as its residual (+inf when an output is infinite or NaN).
ProcedureOutcome check_result(Result<PyValue> first, RunContext run, const ProcedureInputs& inputs,
                              const Capability& capability);

// The relative deviation of one output between the two runs, as a Float.
Result<PyValue> output_deviation(const PyValue& a, const PyValue& b);

// The debug form of an error in the check's diagnostics: Value("message"), ZeroDivision, ...
std::string fmt_py_error_debug(const PyError& error);

// ---- Output rounding and shared validators ------------------------------------------------------

// A Str value: the names the validators quote and the keys of the outputs. The thread keeps the Str of
// each recent text, so a literal read on every run is a new reference instead of a new string.
PyValue str(std::string_view s);

// A new Dict with every value of d (anything with an `items` method) passed through round_output, in
// d's order; the first error ends it.
Result<PyValue> finish_outputs(const PyValue& d);

// The (key, value) pairs of d.items(), in order; an item that is no pair is Python's unpacking error.
Result<std::vector<vorn::ValuePair>> item_pairs(const PyValue& d);

// Python stops runaway recursion at about this depth; only an output that holds itself gets there.
inline constexpr int kMaxOutputNesting = 1000;

// The one shape every output takes: numbers cut to 12 significant digits and returned as Floats (any
// zero as 0.0), infinities and NaN unchanged, Bool and Str unchanged, Lists and Tuples rebuilt as Lists
// item by item, a Complex rounded part by part. Anything else that is no number is a Type error.
Result<PyValue> round_output(const PyValue& v);

// float(format(x, ".12g")): x cut to 12 significant digits, half to even, as the nearest double.
double round_to_12_digits(double x);

// None when x >= 1, else a Value error "<name> must be a positive whole number".
Result<PyValue> require_positive_whole(const PyValue& x, const PyValue& name);

// math.isfinite(x) as a test: false for NaN and the infinities; a value that is no number is its error.
Result<bool> is_finite(const PyValue& x);

// Whether x is an infinity, where an arithmetic step left the doubles; a NaN is not one. A value that is
// no number is isfinite's error.
Result<bool> is_infinite(const PyValue& x);

// Whether x is a normal double: finite, not zero, and not so small that it keeps fewer than a double's
// 53 bits (below about 2.2e-308). A value that is no number is isfinite's error.
Result<bool> is_normal(const PyValue& x);

// sqrt(a b), or sqrt(a) sqrt(b) where the product of two non-zero factors is no normal double (it
// overflows, or underflows below the doubles' full precision) although the root may well be one.
// a, b >= 0.
Result<PyValue> sqrt_of_product(const PyValue& a, const PyValue& b);

// x^2/d, or x (x/d) where the square of a non-zero x is no normal double although the quotient may
// well be one.
Result<PyValue> square_over(const PyValue& x, const PyValue& d);

// energy/(k_B T), or (energy/k_B)/T where k_B T leaves the normal doubles (T below about 1.6e-285 K),
// so that a temperature far below any other still gives the quotient it stands for.
Result<PyValue> over_k_b_t(const PyValue& energy, const PyValue& T);

// A phase beyond this many radians loses digits of its sine when formed and reduced in doubles: the
// product's rounding alone moves it by about 1e-13 rad here, at the edge of twelve digits. Below it the
// doubles' own sine is kept, which costs a fraction of the big-float one.
inline constexpr double kLargestDoublePhase = 1024.0;

// The working precision in bits at which a phase of about 2^log2_size rad keeps 80 bits after its whole
// turns are taken off; 96 for a small one. Nothing up to kLargestDoublePhase (or for NaN), where the
// doubles' own phase keeps its digits.
std::optional<std::uint64_t> phase_bits(double log2_size);

// ---- Exact values of inputs ----------------------------------------------------------------------------

// The shortest decimal that reads back to a finite x, exactly: the number a constant written in the code
// stands for.
PiRational decimal_of(double x);

// a times b, exactly.
PiRational exact_product(PiRational a, const PiRational& b);

// v rounded to `bits`: its rational once, times pi to its power at that precision.
vorn::BigFloat exact_to_bits(const PiRational& v, std::uint64_t bits);

// a - b rounded to `bits`: exactly where both hold the same power of pi, which takes away any cancellation
// (two energies typed a hair apart); from 128 bits more otherwise.
vorn::BigFloat exact_difference_to_bits(const PiRational& a, const PiRational& b, std::uint64_t bits);

// The cosine and sine of a phase, each the double nearest to it: the phase is held at the precision its
// size needs (phase_bits), and the big floats take its whole turns off themselves.
double phase_cos(const vorn::BigFloat& phase);
double phase_sin(const vorn::BigFloat& phase);

// The phase less whole multiples of pi_multiple * pi, as a double: one reduction at the phase's precision
// serves the cosines of the phase and of its half (pi_multiple 4), each then to about 1e-15.
double reduced_phase(const vorn::BigFloat& phase, unsigned long pi_multiple);

// The bound of the normal doubles (2.2250738585072014e-308) and its logarithms, shared with the engine:
// e^-x is a normal double exactly for x <= kLargestNormalExponent, the exponent's bound of a quantity
// that decays as e^-x; a size whose log10 lies below kLog10SmallestNormal is refused.
using vorn::kLog10SmallestNormal;
using vorn::kLogSmallestNormal;
using vorn::kSmallestNormal;
inline constexpr double kLargestNormalExponent = -kLogSmallestNormal;

// Whether x is finite but no normal double: 0, or a subnormal that keeps a digit or two. Where the true
// value of an output is not 0, that is the range the procedure refuses. A value that is no number is
// isfinite's error.
Result<bool> below_normal(const PyValue& x);

using vorn::kLargestDoubleText;
using vorn::kLog10LargestDouble;

// The refusal of a value whose true value is not 0 but lies below the smallest normal double, where a
// double would keep a digit or two of it or round it to 0: "<what> is about 1e<p>, below 2.2e-308, too
// small for these numbers: <advice>", p being log10 of its size to the nearest whole number (halves away
// from 0), written as 10^(<p>) with three digits where it has more than nine; "<what> is below 2.2e-308,
// ..." where the size itself is beyond the doubles (-inf). The advice says what to change ("give a higher
// speed"). Every refusal for size is formed here: a size that is not below the bound (or NaN) would make
// the message false, and is an internal error instead.
std::unexpected<vorn::PyError> too_small_error(std::string_view what, double log10_size, std::string_view advice);

// The same for a value above the largest double: "<what> is about 1e<p>, above 1.8e308, too large for these
// numbers: <advice>" ("is above 1.8e308" where the size is +inf); a size that is not above the bound is an
// internal error.
std::unexpected<vorn::PyError> too_large_error(std::string_view what, double log10_size, std::string_view advice);

// An output that is not 0 but lies below the normal doubles (its size, log10, -inf where even that is
// beyond the doubles) is shown as 0: this records it as such, with its size and the message of
// too_small_error(what, log10_size, advice), the refusal that stands for the answer where it is the output
// asked for, and gives Float 0.0. The error is that refusal's own where the size is no true one.
Result<PyValue> shown_as_zero(RunContext& run, std::string_view output, std::string_view what, double log10_size,
                              std::string_view advice);

// An output above the largest double (its size, log10, +inf where even that is beyond the doubles) is left
// out of the answer: this records it as such, with its size and the message of too_large_error(what,
// log10_size, advice), the refusal that stands for the answer where it is the output asked for, and gives
// Float inf, which the runner takes out of the outputs. The error is that refusal's own where the size is
// no true one.
Result<PyValue> left_out(RunContext& run, std::string_view output, std::string_view what, double log10_size,
                         std::string_view advice);

// One factor of an output formed as a product of powers: its value, its power (a whole or half-whole
// number), and the input it is (its symbol), empty for a constant. The sign of the power tells which way the
// input raises the product.
struct Factor {
    PyValue value;
    double power = 1.0;
    std::string_view input{};
};

// The product of the factors' powers formed from their mantissas and binary exponents apart, so that no
// step leaves the doubles: the nearest double to it (0 or an infinity where it is beyond them, a subnormal
// between) and its size (log10); NaN for both where a factor is 0, NaN or infinite.
struct ScaledProduct {
    double value;
    double log10_size;
};
ScaledProduct scaled_product(std::span<const Factor> factors);

// An output that is never 0, the product of the factors' powers: `formed`, the procedure's own value of it in
// its own order, where that is a normal double; else the scaled product where that is one (a step of the
// procedure's order may have left the doubles on the way, or `formed` is none because one would); else the
// output is shown as 0 or left out for its size, with the refusal that stands for it where it is asked for:
// `what` and the advice that follows from the inputs among the factors ("give a larger m or a smaller v"),
// or `raise`, where not empty, for an output below them.
Result<PyValue> product_output(RunContext& run, std::string_view output, std::string_view what,
                               const std::optional<PyValue>& formed, std::span<const Factor> factors,
                               std::string_view raise = {});
inline Result<PyValue> product_output(RunContext& run, std::string_view output, std::string_view what,
                                      const std::optional<PyValue>& formed, std::initializer_list<Factor> factors,
                                      std::string_view raise = {}) {
    return product_output(run, output, what, formed, std::span<const Factor>(factors.begin(), factors.size()), raise);
}

// log10(|x|) as a double, for the size a refusal names; -inf for 0.
Result<double> log10_size(const PyValue& x);

// -x/ln 10, the log10 of the size of e^-x.
Result<double> log10_of_exp_minus(const PyValue& x);

// Float 0.0 when abs(x) <= 1e-12 * scale, else x itself, of its own kind.
Result<PyValue> snap_to_zero(const PyValue& x, const PyValue& scale);
// The same at the scale 1.0, which most callers use.
inline Result<PyValue> snap_to_zero(const PyValue& x) { return snap_to_zero(x, PyValue::floating(1.0)); }

// A new List of the three items of v as Floats, or a Value error "<name> needs three components".
Result<PyValue> read_vector3(const PyValue& v, const PyValue& name);

// The procedures' exact arithmetic on big integers, done directly in place of the runtime operations it
// stands for, pays the work budget in bulk with the runtime's own charge.
using vorn::budget_steps;

// ---- Physical-constant cells --------------------------------------------------------------------------

// One constant or table per thread: runtime values never cross threads, so each thread builds its own
// copy on first use and drops it when the thread ends. After the first successful call a read is a
// state test and a copy (for a table, a new reference to the same payload).
class ConstantCell {
public:
    using Init = Result<PyValue> (*)();

    constexpr ConstantCell() noexcept {}
    ConstantCell(const ConstantCell&) = delete;
    ConstantCell& operator=(const ConstantCell&) = delete;
    ~ConstantCell() { drop_constant_cell(*this); }

    // A copy of the stored value, running init while the cell holds none. A failed init (a table build
    // stopped by the work limit) returns its error and leaves the cell unset, so the next read builds
    // again instead of repeating that error for the rest of the thread.
    Result<PyValue> get(Init init);

    friend void drop_constant_cell(ConstantCell& cell) noexcept;

private:
    enum class State : std::uint8_t { Uninitialised, Alive, Destroyed };

    State state_ = State::Uninitialised;
    std::optional<PyValue> stored_;  // set only by a successful init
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
Result<PyValue> const_e_alt();        // the elementary charge under the second name some procedures read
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
Result<PyValue> init_const_e();
Result<PyValue> init_const_k_b();
Result<PyValue> init_const_m_e();
Result<PyValue> init_const_m_p();
Result<PyValue> init_const_mev();
Result<PyValue> init_const_rydberg();
Result<PyValue> init_const_bohr_radius();
Result<PyValue> init_const_alpha();
Result<PyValue> init_const_zeta_3_2();

}  // namespace quantum_physics
