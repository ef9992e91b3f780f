// The Lorentz helpers against mpmath at 50 digits, the speed test's refusals, and the centre-of-mass
// energy of a fixed-target collision through the compute entry.
#include <array>
#include <cmath>
#include <limits>

#include "../test_support.h"
#include "procedures/procedures.h"
#include "procedures/relativity.h"
#include "runtime/py_builtins.h"

namespace relativity_lorentz_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::outcome_text;

namespace {

double x_of(const Result<PyValue>& r) { return r && r->is(Kind::Float) ? r->as_float() : NAN; }

// beta and its gap of a helper's result, NaN for an error.
double beta_of(const Result<Beta>& r) { return r ? x_of(r->value) : NAN; }
double gap_of(const Result<Beta>& r) { return r ? x_of(r->gap) : NAN; }

// The refusal of a helper's result, or its beta as outcome_text shows a value.
std::string beta_outcome(const Result<Beta>& r) {
    return model_test::outcome_text(r ? Result<PyValue>(r->value) : Result<PyValue>(std::unexpected(r.error())));
}

// A bare beta as the gamma helpers take it, its gap 1 - |beta| formed in doubles.
Beta bare(double beta) { return Beta{f(beta), f(1 - std::fabs(beta))}; }

// A speed given exactly as a decimal text: the Fraction the engine hands on for a speed next to c.
PyValue exact_speed(const std::string& text) { return *builtin_fraction(make_str(text)); }

::testing::AssertionResult close_to(double got, double want, double relative) {
    if (want == 0 ? got == 0 : std::abs(got - want) <= relative * std::abs(want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " vs " << want;
}

std::vector<std::vector<std::string>> rows_of(const char* kind) {
    return model_test::read_tsv_rows("relativity_answers.tsv", kind);
}

TEST(LorentzHelpers, BetaIsTheCorrectlyRoundedRatioToC) {
    const auto rows = rows_of("speed");
    ASSERT_GE(rows.size(), 5u) << "missing oracle table";
    for (const auto& r : rows) {
        const double v = decimal_text_to_double(r.at(2));
        EXPECT_EQ(beta_of(beta_from_speed(f(v))), decimal_text_to_double(r.at(3))) << r.at(1);
    }
    // The largest speed below c gives the largest beta the helpers accept.
    EXPECT_EQ(beta_of(beta_from_speed(f(std::nextafter(299792458.0, 0.0)))), 1 - 0x1p-52);
    // A whole number takes the same road; a negative zero keeps its sign.
    EXPECT_EQ(beta_of(beta_from_speed(i(-149896229))), -0.5);
    const double minus_zero = beta_of(beta_from_speed(f(-0.0)));
    EXPECT_TRUE(minus_zero == 0 && std::signbit(minus_zero));
}

// 1 - |beta| is formed from the speed, not from the rounded beta: next to c that rounding is the whole of
// it (2.2e-16 for the largest double below c, whose gap is 1.99e-16), while (c - |v|)/c rounds only
// once. Below c/2, where 1 - |beta| serves, the gap is within a rounding of its exact value. A speed
// given exactly (a Fraction) keeps the digits its double drops, down to gaps far below any double's
// distance from c.
TEST(LorentzHelpers, TheGapBelowOneComesFromTheSpeed) {
    const auto doubles = rows_of("speed");
    const auto exact = rows_of("speed_exact");
    ASSERT_GE(doubles.size(), 5u) << "missing oracle table";
    ASSERT_GE(exact.size(), 5u) << "missing oracle table";
    for (const auto& r : doubles) {
        const auto b = beta_from_speed(f(decimal_text_to_double(r.at(2))));
        EXPECT_TRUE(close_to(gap_of(b), decimal_text_to_double(r.at(4)), 0x1p-52)) << r.at(1);
    }
    for (const auto& r : exact) {
        SCOPED_TRACE(r.at(1));
        const auto b = beta_from_speed(exact_speed(r.at(2)));
        EXPECT_EQ(beta_of(b), decimal_text_to_double(r.at(3)));
        EXPECT_EQ(gap_of(b), decimal_text_to_double(r.at(4)));
    }
}

TEST(LorentzHelpers, EverySpeedNotBelowCIsRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double speeds[] = {299792458.0, -299792458.0, 3.0e8, std::nextafter(299792458.0, inf), 1e300, NAN, inf, -inf};
    for (double v : speeds)
        EXPECT_EQ(beta_outcome(beta_from_speed(f(v))), "Value: the speed must be smaller than the speed of light (|v| < c)")
            << v;
    EXPECT_EQ(beta_outcome(beta_from_speed(i(299792458))),
              "Value: the speed must be smaller than the speed of light (|v| < c)");
    // Exact speeds are compared exactly: c itself, and just above it, although their doubles are c.
    for (const char* v : {"299792458", "299792458.000000000001", "-299792458.000000000001"})
        EXPECT_EQ(beta_outcome(beta_from_speed(exact_speed(v))),
                  "Value: the speed must be smaller than the speed of light (|v| < c)")
            << v;
}

// Below c, but nearer to it than the smallest normal double of c: no gap a double holds, no Lorentz
// factor. The bound itself is accepted.
TEST(LorentzHelpers, SpeedsCloserToCThanTheDoublesAreRefusedWithTheBound) {
    const PyValue c = i(299792458);
    // 1e-310 below c leaves a subnormal gap, 1e-400 below it none at all.
    for (const std::size_t nines : {310, 400}) {
        const PyValue v = *op_mul(exact_speed("0." + std::string(nines, '9')), c);
        for (const PyValue& speed : {v, *op_neg(v)})
            EXPECT_EQ(beta_outcome(beta_from_speed(speed)), std::string("Value: ") + kSpeedTooCloseMessage) << nines;
    }
    const PyValue at_bound = *op_mul(*op_sub(i(1), exact_speed("2.2250738585072014e-308")), c);
    const auto accepted = beta_from_speed(at_bound);
    ASSERT_TRUE(accepted.has_value()) << beta_outcome(accepted);
    EXPECT_EQ(gap_of(accepted), 2.2250738585072014e-308);
    EXPECT_TRUE(close_to(x_of(gamma_from_beta(*accepted)), 4.740375954054589e+153, 1e-15));
}

TEST(LorentzHelpers, GammaAndGammaMinusOneAgreeWithMpmath) {
    const auto rows = rows_of("beta");
    ASSERT_GE(rows.size(), 10u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1) + ": beta " + r.at(2));
        const Beta b = bare(decimal_text_to_double(r.at(2)));
        EXPECT_TRUE(close_to(x_of(gamma_from_beta(b)), decimal_text_to_double(r.at(3)), 1e-15));
        // gamma - 1 keeps its relative precision down to beta^2/2 at the smallest speeds.
        EXPECT_TRUE(close_to(x_of(gamma_minus_one_from_beta(b)), decimal_text_to_double(r.at(4)), 1e-15));
    }
}

// Next to c the gap, not beta, decides gamma: every digit of it counts, down to the smallest normal gap.
TEST(LorentzHelpers, GammaKeepsTheDigitsOfTheGap) {
    const auto rows = rows_of("gap");
    ASSERT_GE(rows.size(), 5u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1) + ": gap " + r.at(2));
        const double gap = decimal_text_to_double(r.at(2));
        const Beta b{f(1 - gap), f(gap)};
        EXPECT_TRUE(close_to(x_of(gamma_from_beta(b)), decimal_text_to_double(r.at(3)), 1e-15));
        EXPECT_TRUE(close_to(x_of(gamma_minus_one_from_beta(b)), decimal_text_to_double(r.at(4)), 1e-15));
        EXPECT_TRUE(close_to(x_of(inverse_gamma_from_beta(b)), 1 / decimal_text_to_double(r.at(3)), 1e-15));
    }
}

// The two results come from their own formulas: they need not differ by exactly 1.
TEST(LorentzHelpers, GammaAndGammaMinusOneAreComputedApart) {
    struct Case {
        double beta, gamma, gamma_minus_one;
    } cases[] = {
        {0.6, 1.25, 0.24999999999999997},
        {1e-10, 1.0, 5.0000000000000005e-21},
        {0.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(x_of(gamma_from_beta(bare(c.beta))), c.gamma) << c.beta;
        EXPECT_EQ(x_of(gamma_minus_one_from_beta(bare(c.beta))), c.gamma_minus_one) << c.beta;
    }
}

// Betas no accepted speed gives: the helpers check nothing, and the runtime's own errors come through.
TEST(LorentzHelpers, BetasOutsideTheOpenIntervalFailInTheRuntime) {
    struct Case {
        double beta;
        const char* gamma;
        const char* gamma_minus_one;
    } cases[] = {
        {1.5, "Value: math domain error", "Value: math domain error"},
        {-1.0, "ZeroDivision: ", "ZeroDivision: "},
        {1.0, "ZeroDivision: ", "ZeroDivision: "},
        {NAN, "nan", "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome_text(gamma_from_beta(bare(c.beta))), c.gamma) << c.beta;
        EXPECT_EQ(outcome_text(gamma_minus_one_from_beta(bare(c.beta))), c.gamma_minus_one) << c.beta;
    }
}

TEST(FixedTargetEnergy, AnswersAgreeWithTheInvariantMass) {
    model_test::expect_table_answers("relativity_answers.tsv", "request", 30, 1e-11);
}

// Energies so small that the products behind the answer fall below the smallest full-precision double
// are refused: before, s underflowed to 0 and gamma_cm divided by it.
TEST(FixedTargetEnergy, RefusesEnergiesBelowTheDoubles) {
    struct Case {
        std::array<double, 3> args;  // m1, E1, m2
        const char* want;
    } cases[] = {
        {{0.0, 1.6e-263, 2e-198}, "Value: the beam energy must be at least 1e-150 GeV"},
        {{2.3e-198, 1.6e-125, 9e-286},
         "Value: the masses and the energy are too small for these numbers: s = m1^2 + m2^2 + 2 E1 m2 must be at least "
         "2.3e-308 GeV^2"},
        // available = sqrt(1 + 2e-150) - 1, 1e-150 to double precision, where the difference rounded to 0.
        {{0.0, 1e-150, 1.0}, "{'sqrt_s': 1.0, 'available': 1e-150, 'beta_cm': 1e-150, 'gamma_cm': 1.0}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome_text(compute_fixed_target_cm_energy(direct_run(), f(c.args[0]), f(c.args[1]), f(c.args[2]))), c.want)
            << c.args[0] << " " << c.args[1] << " " << c.args[2];
}

// What the compute entry never passes: the guard is plain comparisons, so NaN goes through.
TEST(FixedTargetEnergy, NaNPassesTheGuardAndGivesNaN) {
    const double nan = NAN;
    for (const auto& args : {std::array{nan, 7.0, 1.0}, std::array{1.0, nan, 1.0}, std::array{1.0, 7.0, nan}}) {
        const auto r = compute_fixed_target_cm_energy(direct_run(), f(args[0]), f(args[1]), f(args[2]));
        EXPECT_EQ(outcome_text(r), "{'sqrt_s': nan, 'available': nan, 'beta_cm': nan, 'gamma_cm': nan}")
            << args[0] << " " << args[1] << " " << args[2];
    }
}

}  // namespace

}  // namespace relativity_lorentz_test
