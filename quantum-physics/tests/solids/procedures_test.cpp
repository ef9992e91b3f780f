// The Einstein, Debye and two-level procedures called directly, with values the compute entry never
// passes, at magnitudes where the doubles give out, and with the work budget; the working precision the
// Debye quadrature raises; the engine's own refusals of these capabilities and its answers where the
// doubles give out.
#include <cmath>
#include <limits>
#include <span>

#include "../test_support.h"
#include "numeric/pympf.h"
#include "procedures/procedures.h"
#include "procedures/solids.h"

namespace solids_procedures_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::outcome_text;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SolidProcedures, RefusalsAndErrorsInTheirOrder) {
    const char* const kEinstein = "Value: the Einstein temperature and the temperature must be positive";
    const char* const kDebye = "Value: the temperature and the Debye temperature must be positive";
    const model_test::CallCase cases[] = {
        {compute_einstein_oscillator(direct_run(), f(0.0), f(kNaN)), kEinstein, "theta_E first"},
        {compute_einstein_oscillator(direct_run(), f(300.0), f(-300.0)), kEinstein, ""},
        {compute_einstein_oscillator(direct_run(), f(kNaN), f(1.0)),
         "{'n_mean': nan, 'U_eV': nan, 'C_over_k': nan, 'C_molar': nan, 'S_over_k': nan}",
         "NaN passes the <= tests"},
        {compute_einstein_oscillator(direct_run(), f(1e-300), f(-1.0)), kEinstein, "positive before large enough"},
        {compute_einstein_oscillator(direct_run(), f(1e-300), f(1e300)),
         "{'n_mean': inf, 'U_eV': 8.61733326215e+295, 'C_over_k': 1.0, 'C_molar': 24.9433878545, 'S_over_k': "
         "1382.5510558}",
         "the classical limit: n, 1e600, is left out (the runner takes its infinity out), S/k = 1 + ln(T/theta_E)"},
        {compute_debye_heat_capacity(direct_run(), f(-1.0), f(0.0)), kDebye, "T first"},
        {compute_debye_heat_capacity(direct_run(), f(300.0), f(0.0)), kDebye, ""},
        {compute_debye_heat_capacity(direct_run(), f(1.0), f(1e300)),
         "Value: T is below theta_D/600: use the T^3 law (the integral equals 4 pi^4/15 to double precision)", ""},
        {compute_debye_heat_capacity(direct_run(), f(1e300), f(1e-300)),
         "{'C_molar': 24.9433878545, 'C_over_3R': 1.0, 'debye_integral': 0.0}",
         "x underflows to 0: C_V is 3R, and the integral, about 1e-1800, is shown as 0"},
    };
    model_test::expect_call_cases(cases);
}

TEST(TwoLevelProcedure, RefusesInItsOrder) {
    const char* const kRefusal = "Value: the gap and temperature must be positive and the degeneracies at least 1";
    const model_test::CallCase cases[] = {
        {compute_two_level_thermodynamics(direct_run(), f(4e-21), f(300.0), i(0), i(1)), kRefusal,
         "a degeneracy the engine's minimum would have refused"},
        {compute_two_level_thermodynamics(direct_run(), f(4e-21), f(300.0), i(1), i(-3)), kRefusal, ""},
        {compute_two_level_thermodynamics(direct_run(), f(-4e-21), f(kNaN), i(1), i(1)), kRefusal, "the gap first"},
        {compute_two_level_thermodynamics(direct_run(), f(4e-21), f(0.0), i(1), i(1)), kRefusal, ""},
        {compute_two_level_thermodynamics(direct_run(), f(kNaN), f(300.0), i(1), i(1)),
         "{'Z': nan, 'p0': nan, 'p1': nan, 'ratio': nan, 'U_eV': nan, 'C_over_k': nan, 'S_over_k': nan}",
         "NaN passes the <= tests"},
        {compute_two_level_thermodynamics(direct_run(), f(4e-21), f(1e-310), i(1), i(1)),
         "{'Z': 1.0, 'p0': 1.0, 'p1': 0.0, 'ratio': 0.0, 'U_eV': 0.0, 'C_over_k': 0.0, 'S_over_k': 0.0}",
         "k_B T below the normal doubles: x = (dE/k_B)/T is beyond the doubles, and every output but Z and p0 is "
         "shown as 0 for its size, the engine refusing the ratio asked for"},
    };
    model_test::expect_call_cases(cases);
}

std::uint64_t einstein_cost(double x) {
    const std::uint64_t before = budget_counter();
    EXPECT_TRUE(compute_einstein_oscillator(direct_run(), f(x), f(1.0)));
    return budget_counter() - before;
}

// From x = 300 on, C/k is x^2 e^-x, a square and one product, where x^2 e^x/(e^x - 1)^2 takes two
// products more; the two agree to twelve digits there, so only the work shows the form.
TEST(EinsteinHeatCapacity, TakesTheDecayingFormFromXEquals300) {
    model_test::reset_budget();
    EXPECT_EQ(einstein_cost(std::nextafter(300.0, 0.0)) - einstein_cost(300.0), 2u);
    EXPECT_EQ(einstein_cost(300.0), einstein_cost(450.0));
}

class DebyePrecision : public model_test::KeptPrecision {};

// The integrand runs at 25 digits (86 bits) and gives big floats there; the caller's precision is back
// afterwards, and the answer is the same Float whatever that precision was.
TEST_F(DebyePrecision, TheIntegrandRunsAt86Bits) {
    std::vector<std::uint64_t> precisions;
    std::vector<Kind> kinds;
    const PyValue recording = make_function([&](std::span<const PyValue> args) -> Result<PyValue> {
        precisions.push_back(working_precision());
        PyValue value = TRY(debye_integrand(args));
        kinds.push_back(value.kind());
        return value;
    });
    for (std::uint64_t caller : {53u, 20u, 200u}) {
        SCOPED_TRACE(caller);
        precisions.clear();
        kinds.clear();
        working_precision() = caller;
        const auto I = debye_quadrature(f(500.0), recording);
        ASSERT_TRUE(I) << outcome_text(I);
        EXPECT_EQ(working_precision(), caller);
        ASSERT_TRUE(I->is(Kind::Float));
        EXPECT_EQ(I->as_float(), 25.975757609067315) << "4 pi^4/15 to double precision";
        ASSERT_GT(precisions.size(), 100u);
        EXPECT_EQ(std::count(precisions.begin(), precisions.end(), 86u), static_cast<std::ptrdiff_t>(precisions.size()));
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::Mpf), static_cast<std::ptrdiff_t>(kinds.size()));
    }
}

// Stopped by the work budget in the middle of the quadrature, the procedure fails with the budget's
// error at the caller's precision; the next computation runs as if nothing had happened.
TEST_F(DebyePrecision, AFailedQuadratureLeavesThePrecisionAsItWas) {
    working_precision() = 53;
    const auto answer = compute_debye_heat_capacity(direct_run(), f(1.0), f(500.0));
    ASSERT_TRUE(answer);
    const std::uint64_t before = budget_counter();
    ASSERT_TRUE(compute_debye_heat_capacity(direct_run(), f(1.0), f(500.0)));
    const std::uint64_t cost = budget_counter() - before;

    set_budget_limit(budget_counter() + cost / 2);
    const auto stopped = compute_debye_heat_capacity(direct_run(), f(1.0), f(500.0));
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), (PyError{ErrKind::Unsupported, "work limit"}));
    EXPECT_EQ(working_precision(), 53u);

    model_test::reset_budget();
    EXPECT_EQ(outcome_text(compute_debye_heat_capacity(direct_run(), f(1.0), f(500.0))), outcome_text(answer));
    EXPECT_EQ(outcome_text(compute_einstein_oscillator(direct_run(), f(300.0), f(300.0))),
              "{'n_mean': 0.581976706869, 'U_eV': 0.0279712615949, 'C_over_k': 0.920673594208, 'C_molar': "
              "22.9647185477, 'S_over_k': 1.04065185226}");
}

// Each thread has its own precision and its own gas-constant cell: quadratures at once on several
// threads give what one thread gives.
TEST(DebyeThreads, ComputingAtOnceAgree) {
    auto sweep = [] {
        std::string out;
        for (double T : {1.0, 30.0, 300.0, 3000.0})
            out += outcome_text(compute_debye_heat_capacity(direct_run(), f(T), f(343.0))) + "\n";
        out += std::to_string(working_precision());
        return out;
    };
    model_test::expect_threads_agree(sweep);
}

// What the engine refuses before any of these procedures runs.
TEST(SolidRequests, TheEnginesOwnRefusals) {
    const struct {
        const char* request;
        const char* names;
    } cases[] = {
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"300 K","g0":0,"g1":1}})", "g0"},
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"300 K","g0":1,"g1":-1}})", "g1"},
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"300 K","g0":1.5,"g1":1}})", "g0"},
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"1e999 J","T":"300 K","g0":1,"g1":1}})", "dE"},
        {R"({"key":"einstein_oscillator","inputs":{"theta_E":"300 m","T":"300 K"}})", "theta_E"},
        {R"({"key":"debye_heat_capacity","inputs":{"T":"nan K","theta_D":"343 K"}})", "T"},
    };
    for (const auto& c : cases) model_test::expect_engine_refusal(c.request, c.names);
}

// Inputs of absurd magnitude, as the engine answers them: where x or x^2 leaves the doubles, e^-x and with
// it the heat capacity and the population ratio asked for lie far below the normal doubles, never 0:
// refused, with their size where it is a double.
TEST(SolidRequests, AbsurdMagnitudes) {
    const std::string einstein = "Quantum oscillator thermodynamics (Einstein model): the molar heat capacity 3 R x^2 "
                                 "e^x/(e^x - 1)^2 in J/(mol K) is ";
    const std::string advice = "below 2.2e-308, too small for these numbers: give a higher temperature or a lower "
                               "Einstein temperature.";
    const std::string two_level = "Thermodynamics of a two-level system: the ";
    const model_test::ExpectedReply cases[] = {
        {R"({"key":"einstein_oscillator","inputs":{"theta_E":"1e300 K","T":"1 K"}})", "INVALID_INPUT",
         einstein + "about 10^(-4.34e+299), " + advice,
         "x^2 is infinite and e^-x is 0: the heat capacity is refused with its size"},
        {R"({"key":"einstein_oscillator","inputs":{"theta_E":"1e300 K","T":"1e-300 K"}})", "INVALID_INPUT",
         einstein + advice, "x itself is infinite: so is the size of the heat capacity"},
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"1e300 J","T":"300 K","g0":1,"g1":1}})",
         "INVALID_INPUT",
         two_level + "population ratio p1/p0 is below 2.2e-308, too small for these numbers: give a higher "
                     "temperature or a smaller gap.",
         "x is infinite: the ratio asked for is refused, not shown as 0"},
        {R"({"key":"two_level_thermodynamics","inputs":{"dE":"0.025 eV","T":"1e-290 K","g0":1,"g1":1}})",
         "INVALID_INPUT",
         two_level + "population ratio p1/p0 is about 10^(-1.26e+292), below 2.2e-308, too small for these numbers: "
                     "give a higher temperature or a smaller gap.",
         "k_B T below the normal doubles: the ratio asked for is refused with its size"},
    };
    model_test::expect_replies(cases);
}

}  // namespace

}  // namespace solids_procedures_test
