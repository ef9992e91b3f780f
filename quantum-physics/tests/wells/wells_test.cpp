// Wells and tunnelling: every capability against an independent 30-digit computation of the physics,
// the digits its documentation states, its refusals word for word, the outcomes the engine and the
// runtime decide, and the bisection through Function values behind the finite well.
#include <bit>
#include <cmath>
#include <vector>

#include "../test_support.h"
#include "procedures/procedures.h"
#include "procedures/wells.h"
#include "runtime/py_builtins.h"

namespace wells_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::number;
using model_test::outcome_text;
using model_test::output;
using model_test::reply_to;
using model_test::text_of;

namespace {

// As a relative difference this leaves room for both sources of error: rounding to twelve
// significant digits moves a value by at most 5e-12 of itself, worst just above a power of ten,
// and the other half is for the arithmetic.
constexpr double kAgreement = 1e-11;  // twelve rounded digits and the double arithmetic before them

TEST(WellsAnswers, AgreeWithTheIndependentComputation) {
    model_test::expect_table_answers("wells_answers.tsv", "request", 120, kAgreement);
}

TEST(WellsAnswers, DocumentedDigitsToTheLast) { model_test::expect_documented_answers("wells_answers.tsv", 30); }

// What the engine settles before a procedure runs, and what runtime errors inside one become.
TEST(WellsAnswers, OutcomesOfTheEngineAndTheRuntime) {
    // Each row gives the request, the expected outcome, the exact message and the reason for the
    // row; a SOLVED row has an empty message. Many inputs are chosen so that an intermediate
    // leaves the doubles while the answer does not. In the second row V0*V0 = 1e-326 J^2
    // underflows to 0, yet E/V0 = 0.5 and (V0 - E)/V0 = 0.5 are ordinary numbers and give the
    // prefactor 16 * 0.5 * 0.5 = 4. Rewriting a formula into a form that looks equivalent can
    // therefore break a row here while the everyday answers still agree.
    const model_test::ExpectedReply cases[] = {
        {R"({"key":"barrier_transmission","inputs":{"E":"1e300 J","V0":"1 J","a":"1 m","m":"1e300 kg"}})", "SOLVED", "",
         "above the top with k a and the width term beyond the doubles: g from sin(k a) and E - V0"},
        {R"({"key":"barrier_transmission","inputs":{"E":"5e-164 J","V0":"1e-163 J","a":"1e20 m","m":"1e60 kg"}})",
         "SOLVED", "", "a thick barrier whose V0*V0 underflows: the prefactor as 16 (E/V0) ((V0 - E)/V0)"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 J","V0":"1e151 J","a":"1 nm","m":"9.1e-31 kg"}})",
         "INVALID_INPUT", "Transmission through a rectangular barrier: the barrier height must be at most 1e150 J.",
         "V0^2 would be beyond the largest double in either form"},
        {R"({"key":"barrier_transmission","inputs":{"E":"2 eV","V0":"1 eV","a":"1e200 m","m":"9.1e-31 kg"}})", "SOLVED",
         "", "above the top with x finite, 2 m a^2/hbar^2 overflows: g without it, never a vanishing s^2 times it"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 J","V0":"1 J","a":"1 m","m":"1e300 kg"}})", "INVALID_INPUT",
         "Transmission through a rectangular barrier: the barrier is too wide or the particle too heavy for these "
         "numbers: 2 m a^2/hbar^2 must stay below 1.8e308.",
         "at the top, where g needs the width term itself"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"0.5 nm"}})", "NEEDS_INPUT",
         "barrier_transmission needs m (particle mass). Example: solve('barrier_transmission', "
         "E='1.60218e-19 J', V0='3.20435e-19 J', a='5e-10 m', m='9.10938e-31 kg').",
         "the documented question without a mass"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1e999 eV","V0":"2 eV","a":"0.5 nm","m":"9.1e-31 kg"}})",
         "INVALID_INPUT",
         "E: '1e999 eV' is about 1e980 J, above 1.8e308 J, too large for these numbers: give a smaller E.",
         "an energy beyond the doubles never reaches the procedure"},
        {R"({"key":"step_potential","inputs":{"E":"nan eV","V0":"3 eV"}})", "INVALID_INPUT",
         "cannot read E='nan eV': give a number and a unit of energy (e.g. '3 J').", "nor does a NaN"},
        {R"({"key":"step_potential","inputs":{"E":"4 eV"}})", "NEEDS_INPUT",
         "step_potential needs V0 (height of the step). Example: "
         "solve('step_potential', E='6.40871e-19 J', V0='4.80653e-19 J').",
         "the documented question without a step"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"1e210 J","F":"5e9 V/m"}})", "INVALID_INPUT",
         "WKB tunnelling through a triangular barrier (field emission): the exponent is too large for these numbers: "
         "4 sqrt(2 m) W^1.5/(3 e hbar F) must stay below 1.8e308.",
         "W**1.5 would overflow: the exponent asked for is beyond the doubles"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"2.2250738585072014e-308 V/m"}})", "INVALID_INPUT",
         "WKB tunnelling through a triangular barrier (field emission): the exponent is too large for these numbers: "
         "4 sqrt(2 m) W^1.5/(3 e hbar F) must stay below 1.8e308.",
         "the smallest field: the exponent asked for (mpmath: 2.9e318) is beyond the doubles"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"1e-30 J","F":"2.2250738585072014e-308 V/m"}})", "SOLVED", "",
         "the smallest field: neither (3 e hbar) F nor e F is divided by"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"5e9 T"}})", "INVALID_INPUT",
         "F is a electric field: its unit must be like N/C, not 'T'.", "a field in the wrong unit"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV"}})", "NEEDS_INPUT",
         "wkb_field_emission needs F (applied electric field (V/m)). "
         "Example: solve('wkb_field_emission', W='7.20979e-19 J', F='5e+09 N/C').",
         "the documented question without a field"},
        {R"({"key":"finite_square_well","inputs":{"V0":"1e300 J","a":"1 m","m":"1e300 kg"}})", "INVALID_INPUT",
         "Bound states of a finite square well: the well holds more than 127 bound states; give a shallower or "
         "narrower well.",
         "an infinite z0 is past the size limit too"},
        {R"({"key":"finite_square_well","inputs":{"V0":"10 eV","a":"1e-300 m","m":"9.109e-31 kg"}})", "SOLVED", "",
         "m a^2 underflows to 0: a well this weak binds one state at its top, E1 = V0, without dividing by it"},
        {R"({"key":"finite_square_well","inputs":{"V0":"1e-300 J","a":"1e-100 m","m":"1 kg"}})", "SOLVED", "",
         "2 hbar^2 z^2 underflows: E1 = V0 (z/z0)^2 is V0, never 0"},
        {R"({"key":"finite_square_well","inputs":{"V0":"10 eV","a":"0.5 nm"}})", "NEEDS_INPUT",
         "finite_square_well needs m (particle mass). Example: solve('finite_square_well', "
         "V0='1.60218e-18 J', a='5e-10 m', m='9.10938e-31 kg').",
         "the documented question without a mass"},
        {R"({"key":"infinite_well_levels","inputs":{"m":"9.1e-31 kg","L":"1 nm","n":0}})", "INVALID_INPUT",
         "n: must be at least 1, got 0.", "the documented n = 0 is refused by the bounds"},
        {R"({"key":"infinite_well_levels","inputs":{"m":"9.1e-31 kg","L":"1 nm","n":100001}})", "INVALID_INPUT",
         "n: must be at most 100000, got 100001.", "above the bounds"},
        {R"({"key":"infinite_well_levels","inputs":{"m":"9.1e-31 kg","L":"1 nm","n":1.5}})", "INVALID_INPUT",
         "n: expected a whole number written exactly, got 1.5.", "a level must be whole"},
        {R"({"key":"infinite_well_levels","inputs":{"m":"9.1e-31 kg","L":"1e-190 m","n":1}})", "INVALID_INPUT",
         "Energy levels of a particle in a box: the level is too high for these numbers: (n pi hbar/L)^2/(2 m) must "
         "stay below 2.88e289 J.",
         "(pi hbar/L)^2 is beyond the doubles: the energy as u u, refused as the level it gives"},
        {R"({"key":"infinite_well_levels","inputs":{"m":"9.1e-31 kg","L":"1 nm"}})", "NEEDS_INPUT",
         "infinite_well_levels needs n (quantum number (1, 2, 3, ...)). Example: "
         "solve('infinite_well_levels', m='9.10938e-31 kg', L='1e-09 m', n=1).",
         "the documented question without a level"},
        {R"({"key":"infinite_well_transition","inputs":{"m":"9.1e-31 kg","L":"1 nm","n_upper":1,"n_lower":2}})",
         "INVALID_INPUT", "n_upper: must be at least 2, got 1.", "the documented upward question: the bounds first"},
        {R"({"key":"infinite_well_transition","inputs":{"m":"1e300 kg","L":"1e150 m","n_upper":2,"n_lower":1}})",
         "INVALID_INPUT",
         "Photon from a particle-in-a-box transition: the photon is too weak for these numbers: its wavelength h c/E "
         "must stay below 1.8e299 m.",
         "a photon energy of about 1.6e-667 J: the wavelength hc/dE is beyond the doubles"},
        {R"({"key":"infinite_well_transition","inputs":{"m":"9.1e-31 kg","L":"1 nm","n_upper":2}})", "NEEDS_INPUT",
         "infinite_well_transition needs n_lower (lower level). Example: "
         "solve('infinite_well_transition', m='9.10938e-31 kg', L='1e-09 m', n_upper=2, n_lower=1).",
         "the documented question without a lower level"},
        {R"({"key":"infinite_well_probability","inputs":{"n":1,"L":"1 nm","x1":"0.25 nm"}})", "NEEDS_INPUT",
         "infinite_well_probability needs x2 (right end of the interval). Example: "
         "solve('infinite_well_probability', n=1, L='1e-09 m', x1='2.5e-10 m', x2='7.5e-10 m').",
         "the documented question without its right end"},
        {R"({"key":"infinite_well_uncertainty","inputs":{"n":0,"L":"1 nm"}})", "INVALID_INPUT",
         "n: must be at least 1, got 0.", "the documented n = 0"},
        {R"({"key":"infinite_well_uncertainty","inputs":{"n":1,"L":"1e275 m"}})", "SOLVED", "",
         "n pi hbar/L below the normal doubles, not asked for: shown as 0"},
        {R"({"key":"infinite_well_uncertainty","inputs":{"n":1}})", "NEEDS_INPUT",
         "infinite_well_uncertainty needs L (width of the box). Example: "
         "solve('infinite_well_uncertainty', n=1, L='1 m').",
         "the documented question without a width"},
        {R"({"key":"harmonic_oscillator_levels","inputs":{"m":"1e-200 kg","omega":"1e-200 rad/s","n":0}})",
         "SOLVED", "", "m omega underflows: x0 as sqrt(hbar)/(sqrt(m) sqrt(omega))"},
        {R"({"key":"harmonic_oscillator_levels","inputs":{"m":"1e-27 kg","omega":"1e14 rad/s","n":-1}})",
         "INVALID_INPUT", "n: must be at least 0, got -1.", "a negative level never reaches the procedure"},
        {R"({"key":"harmonic_oscillator_levels","inputs":{"m":"1e-27 kg","n":0}})", "NEEDS_INPUT",
         "harmonic_oscillator_levels needs omega (angular frequency). Example: "
         "solve('harmonic_oscillator_levels', m='1.67262e-27 kg', omega='1e+14 rad/s', n=0).",
         "the documented question without a frequency"},
    };
    model_test::expect_replies(cases);
}

// A thin barrier whose T = 1/(1 + g) falls below the normal doubles is refused whether g passes the
// largest double or not, with its size (mpmath: 10^-320.44 and 10^-308.01); a little further from the bound
// it answers.
TEST(WellsAnswers, AThinBarrierRefusesItsWholeRangeBelowTheNormalDoubles) {
    // The expected message is put together from three pieces, since only the size in the middle
    // differs between the cases. That size is a bare power of ten: a T of 10^-320.44 is expected
    // as 1e-320 and one of 10^-308.01 as 1e-308.
    const std::string refusal =
        "Transmission through a rectangular barrier: the transmission probability T = 1/(1 + V0^2 sinh^2(kappa a)/"
        "(4 E (V0 - E))) is about ";
    const std::string advice = ", below 2.2e-308, too small for these numbers: give a higher energy or a narrower barrier.";
    // The two cases lie on either side of the overflow of g. In the first, kappa a is about 13.4
    // and sinh^2 about 1.1e11, so g = 1e300 * 1.1e11/(4e-10), about 2.8e320, which no double
    // holds. In the second, kappa a is about 2.56 and sinh^2 about 41, so g is about 41/(4e-307) =
    // 1.0e308, still finite, but 1/(1 + g) is about 9.7e-309 and so below the smallest normal
    // double 2.2e-308.
    struct Case {
        const char* request;
        const char* size;
        const char* why;
    } cases[] = {
        {R"({"key":"barrier_transmission","inputs":{"E":"1e-160 J","V0":"1e150 J","a":"1 m","m":"1e-216 kg"}})",
         "1e-320", "g beyond the largest double, where T would be 0"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1e-307 J","V0":"1 J","a":"2e-19 m","m":"9.1e-31 kg"}})",
         "1e-308", "g about 1e308: T would be a subnormal double"},
    };
    // Both cases must give the same wording, so a caller cannot tell from the reply whether g
    // overflowed or T merely became subnormal. The first expectation prints the whole reply,
    // because an unexpected SOLVED has its outputs there and not in a message.
    for (const Case& c : cases) {
        const Json reply = reply_to(c.request);
        EXPECT_EQ(text_of(reply, "outcome"), "INVALID_INPUT") << c.why << ": " << write_json(reply);
        EXPECT_EQ(text_of(reply, "message"), refusal + c.size + advice) << c.why;
    }
    // The counterpart that must still be answered: V0 = 1 eV over 1 nm gives kappa a of about 5.1
    // and sinh^2 of about 7000, so T is about 4 E/(V0 sinh^2), near 3.5e-265. That is tiny, but a
    // normal double.
    const Json answered = reply_to(
        R"({"key":"barrier_transmission","inputs":{"E":"1e-280 J","V0":"1 eV","a":"1 nm","m":"9.1093837139e-31 kg"}})");
    // This has to stop the test on failure, since the outputs read below exist only in a solved
    // reply.
    ASSERT_EQ(text_of(answered, "outcome"), "SOLVED") << write_json(answered);
    // The bound on kappa a pins the branch as well as the value: if the inputs were changed so
    // that the barrier became thick, T could still pass its own test without the thin-barrier form
    // having run.
    EXPECT_LT(number(output(answered, "kappa_a")), 30.0) << "the thin-barrier form";
    EXPECT_GT(number(output(answered, "T")), 2.2250738585072014e-308);
}

TEST(WellsAnswers, AnOscillatorSoStiffThatMOmegaLeavesTheDoubles) {
    // m omega = 1e400: x0 = sqrt(hbar)/(sqrt(m) sqrt(omega)) = sqrt(hbar) 1e-200, not sqrt(hbar/inf) = 0.
    const Json reply =
        reply_to(R"({"key":"harmonic_oscillator_levels","inputs":{"m":"1e200 kg","omega":"1e200 rad/s","n":3}})");
    ASSERT_EQ(text_of(reply, "outcome"), "SOLVED") << write_json(reply);
    // The expected values use this literal and the known product 1e-200, so they never form m
    // omega and cannot overflow along with the code they test.
    constexpr double kHbar = 1.0545718176461565e-34;
    // The classical turning point is sqrt(2n + 1) x0 and the position spread sqrt(n + 1/2) x0.
    // With n = 3 these are sqrt(7) x0 here and sqrt(3.5) x0 for dx below.
    EXPECT_TRUE(model_test::twelve_digits(number(output(reply, "amplitude")), std::sqrt(7 * kHbar) * 1e-200));
    EXPECT_TRUE(model_test::twelve_digits(number(output(reply, "dx")), std::sqrt(3.5 * kHbar) * 1e-200));
}

// Values the engine's bounds and checks never let through, straight into the procedures; the first
// failing test decides the message.
TEST(WellsProcedures, RefuseInTheirOrder) {
    const double nan = std::nan("");
    // The results are stored in the table itself, so all the procedures have run by the time the
    // first expectation is checked. Where a row breaks several rules at once, the wanted message
    // shows which guard comes first; swapping two guards in a procedure makes such a row fail even
    // though the input is still refused.
    struct Case {
        Result<PyValue> got;
        const char* want;
        const char* why;
    } cases[] = {
        {compute_barrier_transmission(direct_run(), f(0.0), f(-1.0), f(0.0), f(0.0)),
         "Value: the energy, barrier height, width and mass must be positive", "all four at once"},
        {compute_step_potential(direct_run(), f(nan), f(1.0)), "Value: the energy and the step height must be positive",
         "0 < E refuses a NaN"},
        {compute_step_potential(direct_run(), f(1.0), f(nan)), "Value: the energy and the step height must be positive", ""},
        {compute_wkb_field_emission(direct_run(), f(-1.0), f(-1.0)),
         "Value: the barrier height (work function) and the field must be positive", ""},
        {compute_finite_square_well(direct_run(), f(0.0), f(0.0), f(0.0)), "Value: the depth, width and mass must be positive", ""},
        {compute_infinite_well_levels(direct_run(), f(0.0), f(1.0), i(0)), "Value: the mass and the width must be positive",
         "the mass before n"},
        {compute_infinite_well_levels(direct_run(), f(1.0), f(1.0), i(0)), "Value: n must be a positive whole number", ""},
        {compute_infinite_well_transition(direct_run(), f(1.0), f(-1.0), i(0), i(0)), "Value: the mass and the width must be positive",
         "the width before the levels"},
        {compute_infinite_well_transition(direct_run(), f(1.0), f(1.0), i(0), i(0)), "Value: n_lower must be a positive whole number",
         "n_lower before the order of the levels"},
        {compute_infinite_well_transition(direct_run(), f(1.0), f(1.0), i(-3), i(1)),
         "Value: the upper level must lie above the lower level", "n_upper has no test of its own"},
        {compute_infinite_well_probability(direct_run(), i(0), f(0.0), f(0.0), f(0.0)), "Value: n must be a positive whole number",
         "n before the interval"},
        {compute_infinite_well_probability(direct_run(), i(1), f(1.0), f(nan), f(0.5)), "Value: need 0 <= x1 < x2 <= L",
         "a NaN breaks the chain"},
        {compute_infinite_well_probability(direct_run(), i(1), f(nan), f(0.0), f(0.5)), "Value: need 0 <= x1 < x2 <= L",
         "a NaN width passes L <= 0 but not x2 <= L"},
        {compute_infinite_well_uncertainty(direct_run(), i(0), f(0.0)), "Value: n must be a positive whole number", "n before L"},
        {compute_infinite_well_uncertainty(direct_run(), i(1), f(0.0)), "Value: the width must be positive", ""},
        {compute_harmonic_oscillator_levels(direct_run(), f(1.0), f(0.0), i(-1)),
         "Value: the mass and the angular frequency must be positive", "the frequency before n"},
        {compute_harmonic_oscillator_levels(direct_run(), f(1.0), f(1.0), i(-1)), "Value: n must be a whole number >= 0",
         "the second guard of n"},
    };
    // An error is compared as its kind, a colon and its message, so the rows pin the kind of error
    // (Value) as well as the wording.
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;
}

// The other side of the NaN rows above. A guard written as 0 < x refuses a NaN, because the
// comparison is false, while one written as x <= 0 refuses only when the comparison is true and so
// lets it pass. Turning one form into the other changes what a procedure does with a NaN, and one
// of these two tests will then fail.
TEST(WellsProcedures, SignTestsLetANaNThroughWhereTheyCompareWithLessOrEqual) {
    const double nan = std::nan("");
    // x <= 0 is false for a NaN: the barrier computes, and its outputs are NaN (the check withholds them).
    const auto barrier = compute_barrier_transmission(direct_run(), f(nan), f(1.0), f(1.0), f(1.0));
    // Success is required before the result is dereferenced on the next line; a refusal would have
    // no dictionary to look T up in.
    ASSERT_TRUE(barrier) << outcome_text(barrier);
    EXPECT_TRUE(std::isnan(get_item(*barrier, str("T"))->as_float()));
    // Here the mass is the NaN and the width and level are ordinary, so the energy can only be NaN
    // through the mass.
    const auto box = compute_infinite_well_levels(direct_run(), f(nan), f(1e-9), i(1));
    ASSERT_TRUE(box) << outcome_text(box);
    EXPECT_TRUE(std::isnan(get_item(*box, str("E"))->as_float()));
}

TEST(WellsProcedures, IntInputsWorkAndOutputsAreFloats) {
    // Int inputs run through the same operators; every output comes back a Float, the count included.
    const auto well = compute_finite_square_well(direct_run(), f(1.602176634e-18), f(5e-10), f(9.1093837139e-31));
    ASSERT_TRUE(well) << outcome_text(well);
    // The text is compared rather than the number, because 3 and 3.0 are equal as numbers and only
    // the text shows that the count is a Float.
    EXPECT_EQ(outcome_text(get_item(*well, str("n_bound"))), "3.0");
    // With E = 4 and V0 = 3 the ratio k2/k1 is sqrt((4 - 3)/4) = 0.5, so R = ((1 - 0.5)/(1 +
    // 0.5))^2 = 1/9 and T = 8/9. The ratio of two Ints must not be cut to a whole number on the
    // way. The comparison covers the order of the keys and the regime text too.
    const auto step = compute_step_potential(direct_run(), i(4), i(3));
    EXPECT_EQ(outcome_text(step), "{'R': 0.111111111111, 'T': 0.888888888889, 'k2_over_k1': 0.5, "
                                  "'regime': 'partial transmission (E > V0)'}");
}

// Adds nothing of its own to the fixture it derives from; it groups the tests that call the root
// finder and the state equations directly, several of which read or limit the work counter.
class FiniteWellBisection : public model_test::FreshBudget {};

// A Function value that records where it is called: f(z) = z - root.
PyValue recording_line(double root, std::vector<double>& calls) {
    // The root is copied into the Function but the vector is held by reference, so the caller's
    // vector must outlive the Function made here.
    return make_function([root, &calls](std::span<const PyValue> args) -> Result<PyValue> {
        // The argument is noted before the value is computed, so the vector holds the points in
        // the order in which the root finder asked for them. One argument is assumed; it is read
        // without a test of the size.
        calls.push_back(args[0].as_float());
        return op_sub(args[0], f(root));
    });
}

TEST_F(FiniteWellBisection, EvaluatesTheLowerEndOnceAndNeverTheUpper) {
    std::vector<double> calls;
    // The line is -1 at the lower end and 2 at the upper, so the bracket holds one change of sign.
    // The search may rely on that without looking at the upper end, which matters for equations
    // that have a pole there.
    const auto root = bisect_root(recording_line(1.0, calls), f(0.0), f(3.0));
    ASSERT_TRUE(root) << outcome_text(root);
    // Doubles just above 1 are 2.2e-16 apart and those just below it 1.1e-16, so this accepts the
    // root and its nearest neighbours only.
    EXPECT_LE(std::abs(root->as_float() - 1.0), 4e-16);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), 0.0);
    // Starts at the second call because the first one is the lower end, checked above. The upper
    // end is not among the recorded points at all, as the first one is 0 and the others are tested
    // here.
    for (std::size_t k = 1; k < calls.size(); ++k) {
        EXPECT_NE(calls[k], 0.0) << "the lower end is evaluated once";
        EXPECT_NE(calls[k], 3.0) << "the upper end is never evaluated";
    }
    // Halving until the bracket is two adjacent doubles takes fewer than 60 steps on [0, 3].
    EXPECT_LT(calls.size(), 60u);
}

TEST_F(FiniteWellBisection, AZeroCountsAsNonNegativeAndTheLoopGoesOn) {
    // f(1.5) = 0 on the first halving: no early exit, the bracket shrinks towards lo's side.
    std::vector<double> calls;
    const auto root = bisect_root(recording_line(1.5, calls), f(0.0), f(3.0));
    ASSERT_TRUE(root);
    // Stopping at the exact zero would have taken two calls, the lower end and 1.5. The value at
    // the lower end is negative, so a zero falls on the side of the upper end: that end moves to
    // 1.5 and the lower one climbs towards it for the remaining halvings.
    EXPECT_GT(calls.size(), 50u);
    // The answer may be the neighbour just below 1.5, one spacing of 2.2e-16 away, since the lower
    // end approaches the zero without reaching it.
    EXPECT_LE(std::abs(root->as_float() - 1.5), 4e-16);
}

TEST_F(FiniteWellBisection, AnErrorOfTheFunctionEndsIt) {
    int calls = 0;
    // The first two calls return -1, the same sign as at the lower end, so the bracket moves
    // upwards: the calls come at 0, then 0.5, then 0.75, and the third one fails.
    const PyValue failing = make_function([&calls](std::span<const PyValue>) -> Result<PyValue> {
        if (++calls == 3) return value_error("math domain error");
        return f(-1.0);
    });
    EXPECT_EQ(outcome_text(bisect_root(failing, f(0.0), f(1.0))), "Value: math domain error");
    // Exactly three calls show that the search neither tries again nor goes on halving after the
    // error, which it hands back unchanged.
    EXPECT_EQ(calls, 3);
    // A Float in the place of the Function gives an ordinary error of the runtime, as a Result
    // like the others.
    EXPECT_EQ(outcome_text(bisect_root(f(1.0), f(0.0), f(1.0))), "Type: object is not callable");
}

TEST_F(FiniteWellBisection, StateEquationsVanishWhereTheWavesMatch) {
    // z0 = 4: the even ground state solves z tan z = sqrt(16 - z^2), the odd one -z cot z = sqrt(16 - z^2).
    const PyValue z0 = f(4.0);
    // Each bracket holds a single crossing. On the even one z tan z climbs from 0 without limit
    // while sqrt(16 - z^2) falls from 4 to about 3.68; on the odd one -z cot z climbs from 0
    // without limit while the root falls from about 3.68 to 2.48.
    const auto even = bisect_root(even_state_equation(z0), f(0.0), f(1.5707963267948966));
    const auto odd = bisect_root(odd_state_equation(z0), f(1.5707963267948966), f(3.141592653589793));
    ASSERT_TRUE(even && odd);
    const double ze = even->as_float(), zo = odd->as_float();
    // The roots are put into the textbook forms with tan, independently of how the state equations
    // are written. Near these roots the left side is steep, so a last-digit error in z grows by an
    // order of magnitude or more; 1e-12 leaves room for that.
    EXPECT_NEAR(ze * std::tan(ze), std::sqrt(16 - ze * ze), 1e-12);
    EXPECT_NEAR(-zo / std::tan(zo), std::sqrt(16 - zo * zo), 1e-12);
    // Each Function holds its own z0: a call with no argument is refused, not read out of range.
    EXPECT_EQ(outcome_text(call_value(even_state_equation(z0), {})), "Type: a state equation needs its argument z");
}

TEST_F(FiniteWellBisection, StateEquationsGiveTheRuntimesFloatsOnTheirDirectPath) {
    // Float arguments are evaluated on doubles directly; an Int z0 takes the runtime's operators. Both
    // must give the same bits and count the same operations.
    const double zs[] = {0.0, 1e-300, 0.37, 1.5707963267948966, 2.9, 3.999999999, 4.0, 4.5, 31.4};
    for (const bool even : {true, false}) {
        const PyValue direct = even ? even_state_equation(f(4.0)) : odd_state_equation(f(4.0));
        const PyValue generic = even ? even_state_equation(i(4)) : odd_state_equation(i(4));
        for (const double z : zs) {
            const PyValue arg = f(z);
            // One running counter measures both calls. If it stood at 100 before, 112 after the
            // direct call and 124 after the generic one, the direct call took 12 and the last
            // expectation compares that with 124 - 100 - 12 = 12.
            const std::uint64_t before = budget_counter();
            const auto a = call_value(direct, std::span<const PyValue>(&arg, 1));
            const std::uint64_t direct_steps = budget_counter() - before;
            const auto b = call_value(generic, std::span<const PyValue>(&arg, 1));
            ASSERT_TRUE(a && b) << z;
            // The bits are compared because == would accept 0.0 for -0.0 and would reject two
            // identical NaNs.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a->as_float()), std::bit_cast<std::uint64_t>(b->as_float()))
                << (even ? "even " : "odd ") << z << ": " << a->as_float() << " vs " << b->as_float();
            // A direct path that counted fewer operations would let the same well pass or fail the
            // work limit depending on whether its inputs are Ints or Floats.
            EXPECT_EQ(direct_steps, budget_counter() - before - direct_steps);
        }
        // An infinite z is left to math.sin and math.cos, whose domain error it is.
        const PyValue inf = f(INFINITY);
        EXPECT_EQ(outcome_text(call_value(direct, std::span<const PyValue>(&inf, 1))), "Value: math domain error");
    }
}

TEST_F(FiniteWellBisection, EveryStepCountsAgainstTheWorkBudget) {
    // The deepest well costs tens of thousands of operations; a small limit stops it with the runtime's error.
    const double depth = 2.5e-17;  // z0 near 198 for a = 0.5 nm and the electron mass
    // The limit must be set before the call it is meant to stop. The error has to come out of the
    // whole procedure as the runtime's own, not as a message about the well.
    set_budget_limit(10000);
    EXPECT_EQ(outcome_text(compute_finite_square_well(direct_run(), f(depth), f(5e-10), f(9.1093837139e-31))), "Unsupported: work limit");
    // The first run has used up the small limit, so it is cleared before the same well is solved
    // again. The second run succeeding shows that the limit caused the error and not the inputs.
    model_test::reset_budget();
    EXPECT_TRUE(compute_finite_square_well(direct_run(), f(depth), f(5e-10), f(9.1093837139e-31)));
}

}  // namespace

}  // namespace wells_test
