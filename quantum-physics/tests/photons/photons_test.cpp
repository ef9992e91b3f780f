// Photons and matter waves: every capability against an independent 30-digit computation of the
// physics and the digits its documentation states, its documented questions, the outcomes the engine
// and the runtime decide, and the procedures called directly with what the engine never lets through.
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>

#include "../test_support.h"
#include "procedures/procedures.h"

namespace photons_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::outcome_text;
using model_test::reply_to;
using model_test::text_of;

namespace {

constexpr double kAgreement = 1e-11;  // twelve rounded digits and the double arithmetic before them

TEST(PhotonsAnswers, AgreeWithTheIndependentComputation) {
    model_test::expect_table_answers("photons_answers.tsv", "request", 110, kAgreement);
}

TEST(PhotonsAnswers, DocumentedDigitsToTheLast) { model_test::expect_documented_answers("photons_answers.tsv", 25); }

// The inputs of the documented questions that are not answered; the answered ones carry theirs.
const std::map<std::string, std::string> kUnansweredInputs = {
    {"Photon energy: lambda = -500 nm", R"({"lam":"-500 nm"})"},
    {"Photon energy:", "{}"},
    {"Photoelectric effect: lambda = 700 nm, W = 4.3 eV", R"({"lam":"700 nm","W":"4.3 eV"})"},
    {"Photoelectric effect: lambda = 250 nm", R"({"lam":"250 nm"})"},
    {"Coherent state: alpha = -2, n = 3", R"({"alpha":-2,"n":3})"},
    {"Coherent state: alpha = 2", R"({"alpha":2})"},
    {"de Broglie wavelength of a moving particle: m = 9.1e-31 kg, v = 1.2 c", R"({"m":"9.1e-31 kg","v":"1.2 c"})"},
    {"de Broglie wavelength of a moving particle: m = 9.1e-31 kg", R"({"m":"9.1e-31 kg"})"},
    {"de Broglie wavelength: V = -5 V, particle = electron", R"({"V":"-5 V","particle":"electron"})"},
    {"de Broglie wavelength: V = 100 V", R"({"V":"100 V"})"},
    {"Minimum uncertainty: dx = 0 nm, m = 1 kg", R"({"dx":"0 nm","m":"1 kg"})"},
    {"Minimum uncertainty: dx = 0.1 nm", R"({"dx":"0.1 nm"})"},
    {"Compton scattering: lambda = 71 pm, theta = 270 deg", R"({"lam":"71 pm","theta":"270 deg"})"},
    {"Compton scattering: theta = 90 deg", R"({"theta":"90 deg"})"},
};

TEST(PhotonsAnswers, DocumentedQuestionsGiveTheirOutcomes) {
    EXPECT_EQ(model_test::expect_documented_outcomes(
                  {"photon_energy", "photoelectric_effect", "coherent_state_photon_statistics", "de_broglie_wavelength_mv",
                   "de_broglie_accelerated", "heisenberg_minimum_uncertainty", "compton_scattering"},
                  kUnansweredInputs),
              23);
}

// What the engine settles before a procedure runs, and what runtime errors inside one become.
TEST(PhotonsAnswers, OutcomesOfTheEngineAndTheRuntime) {
    const model_test::ExpectedReply cases[] = {
        {R"({"key":"photon_energy","inputs":{}})", "NEEDS_INPUT",
         "photon_energy needs lam (vacuum wavelength (nm, m ...)). Example: solve('photon_energy', lam='5e-07 m').",
         "the documented question without a wavelength"},
        {R"({"key":"photon_energy","inputs":{"lam":"1e999 m"}})", "INVALID_INPUT",
         "lam: '1e999 m' is about 1e999 m, above 1.8e308 m, too large for these numbers: give a smaller lam.",
         "a wavelength beyond the doubles never reaches the procedure"},
        {R"({"key":"photon_energy","inputs":{"lam":"500 kg"}})", "INVALID_INPUT",
         "lam is a length: its unit must be like m, not 'kg'.", "a wavelength in the wrong unit"},
        {R"({"key":"photoelectric_effect","inputs":{"lam":"250 nm"}})", "NEEDS_INPUT",
         "photoelectric_effect needs W (work function of the metal (eV, J)). Example: "
         "solve('photoelectric_effect', lam='2.0664e-07 m', W='3.20435e-19 J').",
         "the documented question without a work function"},
        {R"({"key":"coherent_state_photon_statistics","inputs":{"alpha":2}})", "NEEDS_INPUT",
         "coherent_state_photon_statistics needs n (photon number). Example: "
         "solve('coherent_state_photon_statistics', alpha=2, n=3).",
         "the documented question without a photon number"},
        {R"({"key":"coherent_state_photon_statistics","inputs":{"alpha":2,"n":-1}})", "INVALID_INPUT",
         "n: must be at least 0, got -1.", "a negative count never reaches the procedure"},
        {R"({"key":"coherent_state_photon_statistics","inputs":{"alpha":2,"n":1.5}})", "INVALID_INPUT",
         "n: expected a whole number written exactly, got 1.5.", "a count must be whole"},
        {R"({"key":"coherent_state_photon_statistics","inputs":{"alpha":1e155,"n":3}})", "INVALID_INPUT",
         "Photon-number distribution of a coherent state: |alpha| must be at most 1.3e154.",
         "|alpha|^2 would overflow: the mean is no double"},
        {R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"9.1e-31 kg"}})", "NEEDS_INPUT",
         "de_broglie_wavelength_mv needs v (speed (may be written as a fraction of c)). Example: "
         "solve('de_broglie_wavelength_mv', m='9.10938e-31 kg', v='1e+06 m/s').",
         "the documented question without a speed"},
        {R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"1e-200 kg","v":"1e-200 m/s"}})", "INVALID_INPUT",
         "de Broglie wavelength of a moving particle: the wavelength h/(m v) in nm is about 1e376, above 1.8e308, "
         "too large for these numbers: give a larger m or a larger v.",
         "m v underflows: the wavelength asked for is beyond the doubles, refused by its size, h not divided by 0"},
        {R"({"key":"de_broglie_accelerated","inputs":{"V":"100 V"}})", "NEEDS_INPUT",
         "de_broglie_accelerated needs particle (the accelerated particle (charge e)). Example: "
         "solve('de_broglie_accelerated', V='100 V', particle='electron').",
         "the documented question without a particle"},
        {R"({"key":"de_broglie_accelerated","inputs":{"V":"1e-276 V","particle":"electron"}})", "SOLVED", "",
         "2 m K underflows: the momentum from two roots"},
        {R"({"key":"de_broglie_accelerated","inputs":{"V":"2.25e-308 V","particle":"electron"}})", "SOLVED", "",
         "a voltage just above the smallest normal double: its energy in eV, V itself, is one"},
        {R"({"key":"heisenberg_minimum_uncertainty","inputs":{"dx":"0.1 nm"}})", "NEEDS_INPUT",
         "heisenberg_minimum_uncertainty needs m (mass of the particle). Example: "
         "solve('heisenberg_minimum_uncertainty', dx='1e-10 m', m='9.10938e-31 kg').",
         "the documented question without a mass"},
        {R"({"key":"heisenberg_minimum_uncertainty","inputs":{"dx":"1e-300 m","m":"1e-300 kg"}})", "INVALID_INPUT",
         "Minimum momentum uncertainty (Heisenberg): the mass and the position uncertainty are too small for these "
         "numbers: hbar/(2 m dx) must stay below 1.8e308 m/s.",
         "dp/m would overflow: the inputs are refused, not an infinite velocity spread shown"},
        {R"({"key":"compton_scattering","inputs":{"theta":"90 deg"}})", "NEEDS_INPUT",
         "compton_scattering needs lam (incident wavelength (pm, nm, m)). Example: "
         "solve('compton_scattering', lam='7.1e-11 m', theta='1.5708 rad').",
         "the documented question without a wavelength"},
    };
    model_test::expect_replies(cases);
}

// Values the engine's bounds and checks never let through, straight into the procedures; the first
// failing test decides the message.
TEST(PhotonsProcedures, RefuseInTheirOrder) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const std::string wavelength = "Value: the wavelength must be positive";
    const std::string both_positive = "Value: the wavelength and the work function must be positive";
    const std::string speed = "Value: the speed must be positive";
    const std::string light = "Value: the speed must be smaller than the speed of light (|v| < c)";
    const std::string spread = "Value: the position uncertainty and the mass must be positive";
    const std::string angle = "Value: the scattering angle must lie between 0 and 180 degrees";
    struct Case {
        Result<PyValue> got;
        std::string want;
        const char* why;
    } cases[] = {
        {compute_photon_energy(direct_run(), f(0.0)), wavelength, ""},
        {compute_photon_energy(direct_run(), f(-5e-07)), wavelength, ""},
        {compute_photon_energy(direct_run(), f(nan)), wavelength, "0 < lam refuses a NaN"},
        {compute_photon_energy(direct_run(), f(inf)), wavelength, "and the finiteness test an infinity"},
        {compute_photoelectric_effect(direct_run(), f(0.0), f(-1.0)), both_positive, "the wavelength first"},
        {compute_photoelectric_effect(direct_run(), f(2.5e-07), f(0.0)), both_positive, "then the work function"},
        {compute_photoelectric_effect(direct_run(), f(7e-07), f(6.889359526199999e-19)),
         "Value: no electrons are emitted: the photon energy is below the work function", "700 nm on 4.3 eV"},
        {compute_coherent_state_photon_statistics(direct_run(), f(-2.0), i(-1)), "Value: give |alpha| (a non-negative number)",
         "alpha before n"},
        {compute_coherent_state_photon_statistics(direct_run(), f(2.0), i(-1)), "Value: n must be a whole number >= 0",
         "the second guard of n"},
        {compute_de_broglie_wavelength_mv(direct_run(), f(0.0), f(0.0)), "Value: the mass must be positive", "the mass first"},
        {compute_de_broglie_wavelength_mv(direct_run(), f(nan), f(1.0)), "Value: the mass must be positive", "0 < m refuses a NaN"},
        {compute_de_broglie_wavelength_mv(direct_run(), f(inf), f(1.0)), "Value: the mass must be positive", "an infinite mass"},
        {compute_de_broglie_wavelength_mv(direct_run(), f(1.0), f(-1.0)), speed, ""},
        {compute_de_broglie_wavelength_mv(direct_run(), f(1.0), f(nan)), speed, "0 < v refuses a NaN"},
        {compute_de_broglie_wavelength_mv(direct_run(), f(1.0), f(inf)), light, "an infinite speed passes 0 < v"},
        {compute_de_broglie_wavelength_mv(direct_run(), f(1.0), f(299792458.0)), light, "c itself"},
        {compute_de_broglie_accelerated(direct_run(), f(0.0), str("electron")), "Value: the accelerating voltage must be positive",
         ""},
        {compute_heisenberg_minimum_uncertainty(direct_run(), f(-1.0), f(nan)), spread, "dx first"},
        {compute_heisenberg_minimum_uncertainty(direct_run(), f(1e-10), f(0.0)), spread, "then the mass"},
        {compute_compton_scattering(direct_run(), f(0.0), f(-1.0)), wavelength, "the wavelength before the angle"},
        {compute_compton_scattering(direct_run(), f(7.1e-11), f(-1e-300)), angle, "below 0"},
        {compute_compton_scattering(direct_run(), f(7.1e-11), f(std::nextafter(std::numbers::pi, 4.0))), angle, "just past pi"},
        {compute_compton_scattering(direct_run(), f(7.1e-11), f(nan)), angle, "a NaN fails 0 <= theta"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;
}

TEST(PhotonsProcedures, SignTestsLetANaNThroughWhereTheyCompareWithLessOrEqual) {
    const double nan = std::nan("");
    // x <= 0 and x < 0 are false for a NaN: these compute, and their outputs are NaN (the check
    // withholds them).
    struct Case {
        Result<PyValue> got;
        const char* output;
    } cases[] = {
        {compute_photoelectric_effect(direct_run(), f(nan), f(1e-19)), "E_photon_eV"},
        {compute_coherent_state_photon_statistics(direct_run(), f(nan), i(3)), "P_n"},
        {compute_de_broglie_accelerated(direct_run(), f(nan), str("electron")), "lambda_rel"},
        {compute_heisenberg_minimum_uncertainty(direct_run(), f(nan), f(1.0)), "dp"},
        {compute_compton_scattering(direct_run(), f(nan), f(1.0)), "lambda_prime"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.got) << c.output << ": " << outcome_text(c.got);
        EXPECT_TRUE(std::isnan(get_item(*c.got, str(c.output))->as_float())) << c.output;
    }
    // -0.0 is no negative amplitude: it is the vacuum.
    EXPECT_EQ(outcome_text(compute_coherent_state_photon_statistics(direct_run(), f(-0.0), i(0))),
              "{'P_n': 1.0, 'mean_n': 0.0, 'variance': 0.0, 'P_0': 1.0}");
}

TEST(PhotonsProcedures, AnyParticleButTheElectronIsTheProton) {
    const auto proton = compute_de_broglie_accelerated(direct_run(), f(100.0), str("proton"));
    ASSERT_TRUE(proton) << outcome_text(proton);
    EXPECT_EQ(outcome_text(compute_de_broglie_accelerated(direct_run(), f(100.0), str("muon"))), outcome_text(proton));
    EXPECT_EQ(outcome_text(compute_de_broglie_accelerated(direct_run(), f(100.0), str("Electron"))), outcome_text(proton));
    EXPECT_NE(outcome_text(compute_de_broglie_accelerated(direct_run(), f(100.0), str("electron"))), outcome_text(proton));
}

}  // namespace

}  // namespace photons_test
