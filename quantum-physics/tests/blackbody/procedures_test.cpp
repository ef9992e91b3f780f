// The blackbody procedures where no oracle decides: values the compute entry never passes (NaN), the
// errors at the ends of the double range, the branch each threshold takes, identities between outputs,
// and the per-thread Bernoulli table (built once, by the Bernoulli branch only, and not kept when its
// build fails).
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "../test_support.h"
#include "procedures/blackbody.h"
#include "procedures/procedures.h"
#include "runtime/py_builtins.h"

namespace blackbody_procedures_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::outcome_text;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Case = model_test::CallCase;
using model_test::expect_call_cases;

// Runs fn on a thread of its own, whose cells start empty.
template <class F>
void on_fresh_thread(F fn) {
    std::thread t([&] {
        model_test::reset_budget();
        fn();
    });
    t.join();
}

// The steps of the work budget that fn takes.
template <class F>
std::uint64_t steps_of(F fn) {
    const std::uint64_t before = budget_counter();
    fn();
    return budget_counter() - before;
}

double output_of(const std::string& request, const std::string& name) {
    const Json reply = model_test::reply_to(request);
    EXPECT_EQ(model_test::text_of(reply, "outcome"), "SOLVED") << request << "\n" << write_json(reply);
    return model_test::number(model_test::output(reply, name));
}

class BlackbodyProcedures : public model_test::FreshBudget {};

TEST_F(BlackbodyProcedures, NaNPassesTheLessOrEqualGuards) {
    const char* const kBand = "Value: need 0 < lambda1 < lambda2 and T > 0";
    const char* const kPlanck = "Value: the wavelength and the temperature must be positive";
    const Case cases[] = {
        {compute_wien_peak(direct_run(), f(kNaN)), "{'lambda_max': nan, 'lambda_max_nm': nan, 'nu_max': nan, 'b': 0.00289777195519}",
         "b does not depend on T"},
        {compute_wien_peak(direct_run(), f(-0.0)), "Value: the temperature must be positive", "minus zero is not positive"},
        {compute_planck_spectral_radiance(direct_run(), f(kNaN), f(300.0)),
         "{'B_lambda': nan, 'B_lambda_per_nm': nan, 'occupation': nan, 'x': nan}", "a NaN x takes expm1"},
        {compute_planck_spectral_radiance(direct_run(), f(kNaN), f(0.0)), kPlanck, "NaN passes lam <= 0, T <= 0 holds"},
        {compute_planck_spectral_radiance(direct_run(), f(0.0), f(kNaN)), kPlanck, "T is not looked at"},
        {compute_stefan_boltzmann(direct_run(), f(kNaN), f(1.0), f(1.0)), "{'sigma': 5.67037441918e-08, 'M': nan, 'P': nan}",
         "a NaN temperature passes"},
        {compute_stefan_boltzmann(direct_run(), f(1.0), f(1.0), f(kNaN)),
         "{'sigma': 5.67037441918e-08, 'M': 5.67037441918e-08, 'P': nan}", "a NaN area passes"},
        {compute_stefan_boltzmann(direct_run(), f(1.0), f(kNaN), f(1.0)),
         "Value: T and A must be positive and the emissivity between 0 and 1",
         "the chained test refuses a NaN emissivity"},
        {compute_photon_gas(direct_run(), f(kNaN)),
         "{'u': nan, 'n': nan, 'mean_E_eV': nan, 'mean_E_over_kT': nan, 'pressure': nan}", ""},
        {compute_blackbody_band_fraction(direct_run(), f(kNaN), f(1e-6), f(300.0)), kBand, "0 < NaN is false"},
        {compute_blackbody_band_fraction(direct_run(), f(1e-6), f(kNaN), f(300.0)), kBand, "lam1 < NaN is false"},
        {compute_blackbody_band_fraction(direct_run(), f(1e-6), f(1e-5), f(kNaN)),
         "{'F_band': nan, 'F_below_lam1': nan, 'F_below_lam2': nan, 'M_band': nan}",
         "a NaN x takes the Bernoulli series"},
        {compute_blackbody_band_fraction(direct_run(), f(-1.0), f(kNaN), f(-1.0)), kBand, "lam2 and T are not looked at"},
    };
    expect_call_cases(cases);
}

// Where a power of an input leaves the doubles the procedure refuses by a bound tested before it, or forms
// the result in an order that stays finite; the engine never reports it as a defect.
TEST_F(BlackbodyProcedures, AtTheEndsOfTheDoubleRangeAnAnswerOrARefusal) {
    const char* const kPower = "Value: the radiated power e sigma A T^4 must stay below 1.8e308 W";
    // 2 c k_B T/lam^4 in W/m^3, the radiance asked for, at 1e100 m and 1e-100 K: 8.28e-515.
    const char* const kFaint =
        "Value: the spectral radiance in W/m^3 is about 1e-514, below 2.2e-308, too small for these numbers: "
        "give a wavelength nearer the peak of the spectrum or a higher temperature";
    const Case cases[] = {
        // x = h c/(lam k_B T) = 4.80e61 at 1e-66 m and 300 K: the occupation e^-x is 10^(-2.08e61), and the
        // radiance 2 h c^2/lam^5 times it, 1e346 times as large, the same to three digits.
        {compute_planck_spectral_radiance(direct_run(), f(1e-66), f(300.0)),
         "Value: the spectral radiance in W/m^3 is about 10^(-2.08e+61), below 2.2e-308, too small for these numbers: "
         "give a wavelength nearer the peak of the spectrum or a higher temperature",
         "lam^5 would underflow to 0.0, where the occupation has long left the doubles"},
        {compute_planck_spectral_radiance(direct_run(), f(1e100), f(1e-100)), kFaint,
         "lam^5 beyond the doubles, and the radiance about 2 c k T/lam^4 below the normal doubles"},
        {compute_stefan_boltzmann(direct_run(), f(1e100), f(1.0), f(1.0)), kPower,
         "T^4 and e sigma T^4 beyond the doubles, and the power of a square metre with them"},
        // sigma 1e400 1e-300 = 5.67e92 W: the exitance, not asked for, is left out (the infinity the runner
        // takes out).
        {compute_stefan_boltzmann(direct_run(), f(1e100), f(1.0), f(1e-300)),
         "{'sigma': 5.67037441918e-08, 'M': inf, 'P': 5.67037441918e+92}",
         "a tiny area keeps the power a double where the exitance is not"},
    };
    expect_call_cases(cases);
    struct Reply {
        const char* request;
        const char* outcome;
        const char* why;
    } replies[] = {
        {R"({"key":"planck_spectral_radiance","inputs":{"lam":"1e-66 m","T":"300 K"}})", "INVALID_INPUT",
         "below 3e-62 m"},
        {R"({"key":"planck_spectral_radiance","inputs":{"lam":"1e62 m","T":"1 K"}})", "SOLVED",
         "lam^5 beyond the doubles: the radiance from five divisions"},
        {R"({"key":"stefan_boltzmann","inputs":{"T":"1e78 K","emissivity":1,"A":"1 m^2"}})", "SOLVED",
         "T^4 beyond the doubles, e sigma T^4 not"},
        {R"({"key":"stefan_boltzmann","inputs":{"T":"1e100 K","emissivity":1,"A":"1 m^2"}})", "INVALID_INPUT",
         "e sigma T^4 and the power beyond the doubles"},
        {R"({"key":"stefan_boltzmann","inputs":{"T":"1e100 K","emissivity":1,"A":"1e-300 m^2"}})", "SOLVED",
         "e sigma T^4 beyond the doubles, left out beside the power"},
    };
    for (const Reply& r : replies)
        EXPECT_EQ(model_test::text_of(model_test::reply_to(r.request), "outcome"), r.outcome) << r.why;
}

// Where the photon gas and the band fraction bound an input, the arithmetic that fails further out is
// never reached: past the bound the refusal holds however far the input goes, and a tail whose x is
// beyond the doubles is 0, as the series gives it from x = 745 on.
TEST_F(BlackbodyProcedures, BoundsHoldWhereTheArithmeticWouldFail) {
    const char* const kZeros = "{'F_band': 0.0, 'F_below_lam1': 0.0, 'F_below_lam2': 0.0, 'M_band': 0.0}";
    // n = (2 zeta(3)/pi^2) (k_B T/(hbar c))^3 at 1e-111 K: 2.03e-326 (mpmath); at 5e-324 K: 2.5e-963.
    const Case cases[] = {
        {compute_photon_gas(direct_run(), f(1e-111)),
         "Value: the photon density n in m^-3 is about 1e-326, below 2.2e-308, too small for these numbers: give a "
         "higher temperature",
         "n would underflow to 0.0 and u/n divide by it"},
        {compute_photon_gas(direct_run(), f(5e-324)),
         "Value: the photon density n in m^-3 is about 1e-963, below 2.2e-308, too small for these numbers: give a "
         "higher temperature",
         "the smallest double"},
        {compute_photon_gas(direct_run(), f(1e100)), "Value: the temperature must be at most 6.9e80 K", "(k_B T)^4 would overflow"},
        {compute_photon_gas(direct_run(), f(1.7976931348623157e308)), "Value: the temperature must be at most 6.9e80 K",
         "the largest double"},
        {compute_blackbody_band_fraction(direct_run(), f(1e-160), f(1e-150), f(1e-145)), kZeros, "lam1 k_B T would underflow to 0"},
        {compute_blackbody_band_fraction(direct_run(), f(1e-110), f(1e-100), f(1.0)), kZeros, "x^3 of x near 1.4e108 would overflow"},
        {compute_blackbody_band_fraction(direct_run(), f(4e-7), f(7e-7), f(5e-324)), kZeros, "the coldest body the doubles hold"},
        {compute_blackbody_band_fraction(direct_run(), f(1e-250), f(1e-240), f(1e100)), "Value: need T <= 1e77 K",
         "T is compared with 1e77 K before the exponents"},
    };
    expect_call_cases(cases);
}

// Products that underflow are formed in an order that keeps them, or refused where the result itself
// leaves the normal doubles: T^4 in the Stefan-Boltzmann law (sigma A T^4 at 1e-100 K and 1 m^2 is
// 5.67e-408, the power asked for; over 1e300 m^2 it is 5.67e-108, the exitance alone shown as 0),
// (k_B T)^4 of the photon gas, whose mean energy over k_B T stays pi^4/(30 zeta(3)) however cold.
TEST_F(BlackbodyProcedures, UnderflowsAreRefusedOrAvoided) {
    EXPECT_EQ(outcome_text(compute_stefan_boltzmann(direct_run(), f(1e-100), f(1.0), f(1.0))),
              "Value: the radiated power e sigma A T^4 in W is about 1e-407, below 2.2e-308, too small for these "
              "numbers: give a higher temperature, a higher emissivity or a larger area");
    EXPECT_EQ(outcome_text(compute_stefan_boltzmann(direct_run(), f(1e-100), f(1.0), f(1e300))),
              "{'sigma': 5.67037441918e-08, 'M': 0.0, 'P': 5.67037441918e-108}");
    constexpr double kMeanOverKT = 2.7011780329190639;  // pi^4/(30 zeta(3))
    for (double T : {1e-60, 1e-73}) {
        const auto gas = compute_photon_gas(direct_run(), f(T));
        ASSERT_TRUE(gas) << T << ": " << outcome_text(gas);
        EXPECT_TRUE(model_test::twelve_digits(get_item(*gas, str("mean_E_over_kT"))->as_float(), kMeanOverKT)) << T;
        for (const char* positive : {"u", "n", "mean_E_eV", "pressure"})
            EXPECT_GE(get_item(*gas, str(positive))->as_float(), 2.2250738585072014e-308) << T << ": " << positive;
    }
}

TEST_F(BlackbodyProcedures, WienAtOneKelvinGivesB) {
    const std::string request = R"({"key":"wien_peak","inputs":{"T":"1 K"}})";
    const double b = output_of(request, "b");
    EXPECT_EQ(output_of(request, "lambda_max"), b);
    EXPECT_TRUE(model_test::twelve_digits(output_of(request, "lambda_max_nm"), 1e9 * b));
}

TEST_F(BlackbodyProcedures, StefanBoltzmannOutputs) {
    const std::string one = R"({"key":"stefan_boltzmann","inputs":{"T":"1000 K","emissivity":1,"A":"1 m^2"}})";
    const std::string two = R"({"key":"stefan_boltzmann","inputs":{"T":"1000 K","emissivity":1,"A":"2 m^2"}})";
    EXPECT_EQ(output_of(one, "M"), output_of(one, "P")) << "A = 1 m^2";
    EXPECT_EQ(output_of(two, "M"), output_of(one, "M")) << "the area leaves M alone";
    EXPECT_TRUE(model_test::twelve_digits(output_of(two, "P"), 2 * output_of(one, "P")));
    EXPECT_EQ(output_of(one, "sigma"), 5.67037441918e-08);
}

// pi^4/(30 zeta(3)) = 2.7011780329190638961... at every temperature where u and n are normal numbers,
// and the pressure a third of the energy density.
TEST_F(BlackbodyProcedures, PhotonGasIdentities) {
    for (int e = -25; e <= 25; e += 2) {
        const std::string request =
            R"({"key":"photon_gas","inputs":{"T":"3.7e)" + std::to_string(e) + R"( K"}})";
        SCOPED_TRACE(request);
        EXPECT_EQ(output_of(request, "mean_E_over_kT"), 2.70117803292);
        EXPECT_TRUE(model_test::twelve_digits(output_of(request, "pressure"), output_of(request, "u") / 3));
    }
}

// The whole spectrum: the exponential series of x1 near 2.5e6 runs to its cap and gives 0.0, the
// Bernoulli series of x2 near 2.5e-6 gives pi^4/15 itself, and the band radiates sigma T^4, the
// Stefan-Boltzmann exitance of the same temperature.
TEST_F(BlackbodyProcedures, BandFractionOfTheWholeSpectrum) {
    const std::string band =
        R"({"key":"blackbody_band_fraction","inputs":{"lam1":"1e-12 m","lam2":"1 m","T":"5778 K"}})";
    EXPECT_EQ(output_of(band, "F_band"), 1.0);
    EXPECT_EQ(output_of(band, "F_below_lam1"), 0.0);
    EXPECT_EQ(output_of(band, "F_below_lam2"), 1.0);
    EXPECT_EQ(output_of(band, "M_band"),
              output_of(R"({"key":"stefan_boltzmann","inputs":{"T":"5778 K","emissivity":1,"A":"1 m^2"}})", "M"));

    const std::string visible =
        R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"5778 K"}})";
    EXPECT_NEAR(output_of(visible, "F_below_lam2") - output_of(visible, "F_below_lam1"), output_of(visible, "F_band"),
                1e-12);
}

// x = 700 itself takes 1/expm1(x), one division more than e^-x just above it. The wavelengths give
// x = 700.0 and the next double up at T = 1 K (the oracle table's rows of both); the outputs agree to
// twelve digits, so the count of steps tells the branches apart.
TEST_F(BlackbodyProcedures, PlanckSwitchesToTheExponentialAbove700) {
    const double lam_at_700 = 2.055395539291334e-05, lam_above = 2.0553955392913336e-05;
    Result<PyValue> at, above;
    const auto expm1_steps = steps_of([&] { at = compute_planck_spectral_radiance(direct_run(), f(lam_at_700), f(1.0)); });
    const auto exp_steps = steps_of([&] { above = compute_planck_spectral_radiance(direct_run(), f(lam_above), f(1.0)); });
    ASSERT_TRUE(at && above);
    EXPECT_EQ(expm1_steps, exp_steps + 1);
    EXPECT_EQ(outcome_text(at), outcome_text(above));
}

// x = 1 takes the exponential series (a few dozen terms); the largest double below 1 the Bernoulli
// series, whose first use in a thread builds the table and whose later uses only read it. The two
// agree to a few units in the last place.
TEST(PlanckTailSwitch, ExponentialFromOneOnBernoulliBelow) {
    on_fresh_thread([] {
        const double below = std::nextafter(1.0, 0.0);
        Result<PyValue> at_one, first_below, second_below;
        const auto one_steps = steps_of([&] { at_one = planck_tail_integral(f(1.0)); });
        const auto build_steps = steps_of([&] { first_below = planck_tail_integral(f(below)); });
        const auto read_steps = steps_of([&] { second_below = planck_tail_integral(f(below)); });
        ASSERT_TRUE(at_one && first_below && second_below);
        EXPECT_LT(one_steps, 1000u) << "the exponential series needs no table";
        EXPECT_GT(build_steps, 3000u) << "the first Bernoulli evaluation builds the table";
        EXPECT_LT(read_steps, 200u) << "the second only reads it";
        EXPECT_EQ(first_below->as_float(), second_below->as_float());
        const double a = at_one->as_float(), b = first_below->as_float();
        EXPECT_LE(std::abs(a - b), 4 * (std::nextafter(a, INFINITY) - a)) << a << " vs " << b;
    });
}

// A build stopped by the work limit returns its error and is not kept: once the budget allows it, the
// next Bernoulli-branch computation on the same thread builds the table and answers.
TEST(BernoulliNumbers, AFailedBuildIsNotKept) {
    on_fresh_thread([] {
        const std::string request =
            R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"1 m","T":"300 K"}})";
        set_budget_limit(budget_counter() + 1000);
        const Json stopped = model_test::reply_to(request);
        EXPECT_EQ(model_test::text_of(stopped, "outcome"), "INTERNAL_ERROR") << write_json(stopped);
        EXPECT_EQ(outcome_text(get_bernoulli_numbers()), "Unsupported: work limit");
        model_test::reset_budget();
        const Json answered = model_test::reply_to(request);
        EXPECT_EQ(model_test::text_of(answered, "outcome"), "SOLVED") << write_json(answered);
        const auto table = get_bernoulli_numbers();
        ASSERT_TRUE(table) << outcome_text(table);
        EXPECT_EQ(value_len(*table)->as_int(), 61);
    });
}

// Each thread builds its own table; threads computing at once agree with each other and this thread.
TEST(BernoulliNumbers, ThreadsComputingAtOnceAgree) {
    model_test::expect_threads_agree([] {
        std::string out;
        for (int k = 1; k <= 40; ++k)
            out += outcome_text(compute_blackbody_band_fraction(direct_run(), f(1e-7 * k), f(2e-5 * k), f(300.0 * k)));
        return out;
    });
}

}  // namespace

}  // namespace blackbody_procedures_test
