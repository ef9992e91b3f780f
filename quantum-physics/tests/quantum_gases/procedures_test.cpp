// The quantum-gas capabilities' refusals and failures, the cost of the Fermi-Dirac sum, and the
// relations between answers that the oracle tables cannot show one row at a time.
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

#include "../test_support.h"
#include "procedures/procedures.h"
#include "procedures/quantum_gases.h"

namespace quantum_gases_procedures_test {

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

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string request(const char* key, const std::string& inputs) {
    return std::string(R"({"key":")") + key + R"(","inputs":)" + inputs + "}";
}

struct Reply {
    const char* why;
    std::string request;
    std::string message;
};

// Each request's reply has the outcome and its case's message.
void expect_replies(std::span<const Reply> cases, const char* outcome) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Json reply = reply_to(c.request);
        EXPECT_EQ(text_of(reply, "outcome"), outcome) << write_json(reply);
        EXPECT_EQ(text_of(reply, "message"), c.message);
    }
}

// Every refusal of the procedures, through the compute entry: the capability's name, a colon, the
// procedure's own text and a full stop.
TEST(QuantumGasRefusals, EachNamesTheCapabilityAndSaysWhy) {
    const std::string fermi_gas = "Chemical potential of an ideal Fermi gas: ";
    const Reply cases[] = {
        {"no density", request("fermi_gas_chemical_potential", R"({"n":"0 m^-3","T":"300 K","m":"9.1e-31 kg"})"),
         fermi_gas + "density, temperature and mass must be positive."},
        {"a negative mass", request("fermi_gas_chemical_potential", R"({"n":"1e28 m^-3","T":"300 K","m":"-1 kg"})"),
         fermi_gas + "density, temperature and mass must be positive."},
        {"colder than 0.02 T_F",
         request("fermi_gas_chemical_potential", R"({"n":"1e28 m^-3","T":"1 K","m":"9.1093837139e-31 kg"})"),
         fermi_gas +
             "T is below 0.02 T_F: the gas is fully degenerate (mu = E_F to within the Sommerfeld correction); "
             "give a higher temperature."},
        {"eta below -59",
         request("fermi_gas_chemical_potential", R"({"n":"1e-3 m^-3","T":"3000 K","m":"9.1093837139e-31 kg"})"),
         fermi_gas +
             "mu/kT lies outside -59 ... 59: the gas is either classical (use the Boltzmann limit) or fully "
             "degenerate."},
        {"lambda^3 beyond the largest double",
         request("fermi_gas_chemical_potential", R"({"n":"1e28 m^-3","T":"1e-300 K","m":"1e40 kg"})"),
         fermi_gas +
             "m T is below 1e-249 kg K: the thermal wavelength is too long for these numbers; give a higher "
             "temperature or a heavier particle."},
        {"E_F a subnormal double while eta is in range",
         request("fermi_gas_chemical_potential", R"({"n":"1e-300 m^-3","T":"1e-295 K","m":"1e55 kg"})"),
         fermi_gas +
             "the Fermi energy E_F in J is about 1e-322, below 2.2e-308, too small for these numbers: give a higher "
             "density or a lighter particle."},
        {"n lambda^3/2 underflows to 0: a gas far more dilute than eta = -59, not a failed logarithm",
         request("fermi_gas_chemical_potential", R"({"n":"2.3e-308 m^-3","T":"300 K","m":"9.1093837139e-31 kg"})"),
         fermi_gas + "mu/kT lies outside -59 ... 59: the gas is either classical (use the Boltzmann limit) or fully "
                     "degenerate."},
        {"no electrons", request("fermi_energy_free_electrons", R"({"n":"-1 m^-3"})"),
         "Fermi energy of a free-electron gas: the electron density must be positive."},
        {"no electrons at all", request("fermi_energy_free_electrons", R"({"n":0})"),
         "Fermi energy of a free-electron gas: the electron density must be positive."},
        {"no mass density", request("fermi_energy_metal", R"({"rho":"0 kg/m^3","M":"63.546 g/mol","z":1})"),
         "Fermi energy of a metal from its density: density and molar mass must be positive and the valence at "
         "least 1."},
        {"a negative molar mass", request("fermi_energy_metal", R"({"rho":"8960 kg/m^3","M":"-1 g/mol","z":1})"),
         "Fermi energy of a metal from its density: density and molar mass must be positive and the valence at "
         "least 1."},
        {"absolute zero", request("fermi_dirac_occupation", R"({"E":"5 eV","mu":"5 eV","T":"0 K"})"),
         "Fermi-Dirac occupation of a state: the temperature must be positive."},
        {"a negative temperature", request("thermal_de_broglie_wavelength", R"({"m":"1e-26 kg","T":"-3 K"})"),
         "Thermal de Broglie wavelength: the mass and the temperature must be positive."},
        {"no mass", request("thermal_de_broglie_wavelength", R"({"m":"0 kg","T":"300 K"})"),
         "Thermal de Broglie wavelength: the mass and the temperature must be positive."},
        {"no density", request("bec_critical_temperature", R"({"n":"0 m^-3","m":"1.443e-25 kg"})"),
         "Bose-Einstein condensation temperature: the density and the mass must be positive."},
        {"a negative mass", request("bec_critical_temperature", R"({"n":"1e20 m^-3","m":"-1.443e-25 kg"})"),
         "Bose-Einstein condensation temperature: the density and the mass must be positive."},
        {"absolute zero", request("bose_einstein_occupation", R"({"E":"0.01 eV","mu":"0 eV","T":"0 K"})"),
         "Bose-Einstein occupation of a mode: the temperature must be positive."},
        {"the temperature before the energies",
         request("bose_einstein_occupation", R"({"E":"0.01 eV","mu":"0.02 eV","T":"-1 K"})"),
         "Bose-Einstein occupation of a mode: the temperature must be positive."},
        {"mu above E", request("bose_einstein_occupation", R"({"E":"0.01 eV","mu":"0.02 eV","T":"300 K"})"),
         "Bose-Einstein occupation of a mode: a Bose-Einstein occupation needs E > mu."},
        {"E = mu", request("bose_einstein_occupation", R"({"E":"0.02 eV","mu":"0.02 eV","T":"300 K"})"),
         "Bose-Einstein occupation of a mode: a Bose-Einstein occupation needs E > mu."},
        {"E above mu, but x underflows to 0: n about k_B T/(E - mu) is beyond the doubles, not E below mu",
         request("bose_einstein_occupation", R"({"E":"2.3e-308 J","mu":"0 J","T":"1e40 K"})"),
         "Bose-Einstein occupation of a mode: the occupation is too large for these numbers: (E - mu)/(k_B T) must "
         "be at least 5.6e-309."},
        {"x so small that 1/x leaves the doubles",
         request("bose_einstein_occupation", R"({"E":"2.3e-308 J","mu":"0 J","T":"1e24 K"})"),
         "Bose-Einstein occupation of a mode: the occupation is too large for these numbers: (E - mu)/(k_B T) must "
         "be at least 5.6e-309."},
        {"x beyond the doubles: n, far below the normal doubles, too",
         request("bose_einstein_occupation", R"({"E":"1e300 J","mu":"0 J","T":"1e-300 K"})"),
         "Bose-Einstein occupation of a mode: the occupation n = 1/(e^x - 1) is below 2.2e-308, too small for these "
         "numbers: give an energy closer to the chemical potential or a higher temperature."},
        {"the same for fermions, below the chemical potential: x itself beyond the doubles",
         request("fermi_dirac_occupation", R"({"E":"-1e300 J","mu":"0 J","T":"1e-300 K"})"),
         "Fermi-Dirac occupation of a state: the exponent is too large for these numbers: (mu - E)/(k_B T) must stay "
         "below 1.8e308."},
        {"a density below the normal doubles, where zeta/n would be infinite, never reaches the procedure",
         request("bec_critical_temperature", R"({"n":1e-310,"m":"1.443e-25 kg"})"),
         "n: 1e-310 is about 1e-310 1/m^3, below 2.2e-308 1/m^3, too small for these numbers: give a larger n."},
        {"T_c beyond the doubles", request("bec_critical_temperature", R"({"n":"1e300 m^-3","m":"1e-300 kg"})"),
         "Bose-Einstein condensation temperature: the density is too high for this mass: 2 pi hbar^2 "
         "(n/zeta(3/2))^(2/3)/(m k_B) must stay below 1.8e308 K."},
    };
    expect_replies(cases, "INVALID_INPUT");
}

// What the engine refuses before any procedure runs: a valence outside 1 to 8, numbers that are not
// finite or not numbers at all; and a missing input asks for it.
TEST(QuantumGasRefusals, TheEnginesOwnComeFirst) {
    for (const char* z : {"0", "9"})
        model_test::expect_engine_refusal(
            request("fermi_energy_metal", std::string(R"({"rho":"8960 kg/m^3","M":"63.546 g/mol","z":)") + z + "}"),
            "z");
    model_test::expect_engine_refusal(
        request("fermi_gas_chemical_potential", R"({"n":"nan m^-3","T":"300 K","m":"9.1e-31 kg"})"), "n");
    model_test::expect_engine_refusal(request("fermi_dirac_occupation", R"({"E":"5 eV","mu":"5 eV","T":"1e999 K"})"),
                                      "T");
    model_test::expect_engine_refusal(request("thermal_de_broglie_wavelength", R"({"m":"heavy kg","T":"300 K"})"),
                                      "m");
    EXPECT_EQ(text_of(reply_to(request("bose_einstein_occupation", R"({"E":"0.01 eV","T":"300 K"})")), "outcome"),
              "NEEDS_INPUT");
}

// Where k_B T, 2 pi m k_B or m k_B leaves the normal doubles the quotient is formed in another order, and
// where an output not asked for leaves them it is shown as 0 or left out: an answer (its values are in the
// oracle table) or the capability's refusal, never an internal error.
TEST(QuantumGasRefusals, DoubleRangeEndsAreAnsweredOrRefused) {
    const Reply answered[] = {
        {"3 pi^2 n beyond the doubles: the density taken smaller, E_F scaled back",
         request("fermi_energy_free_electrons", R"({"n":"1e307 m^-3"})"), ""},
        {"the density of a metal beyond the doubles, not asked for: left out",
         request("fermi_energy_metal", R"({"rho":"1e300 kg/m^3","M":"63.546 g/mol","z":1})"), ""},
        {"2 pi m k T would underflow: 1/lambda^3, not asked for, shown as 0",
         request("thermal_de_broglie_wavelength", R"({"m":"1e-200 kg","T":"1e-200 K"})"), ""},
        {"lambda ** -3 would overflow: 1/lambda^3, not asked for, left out",
         request("thermal_de_broglie_wavelength", R"({"m":"1e100 kg","T":"1e100 K"})"), ""},
        {"k_B T below the normal doubles, E = mu: x is 0 and f one half",
         request("fermi_dirac_occupation", R"({"E":"5 eV","mu":"5 eV","T":"1e-305 K"})"), ""},
        {"the same wavelength in the Fermi gas, where (2 pi m) k_B underflows although m T is taken",
         request("fermi_gas_chemical_potential", R"({"n":"1e20 m^-3","T":"1e280 K","m":"1e-303 kg"})"), ""},
        {"m k_B below the normal doubles", request("bec_critical_temperature", R"({"n":"1e20 m^-3","m":"1e-302 kg"})"),
         ""},
    };
    expect_replies(answered, "SOLVED");
    const Reply refused[] = {
        {"k_B T below the normal doubles, x beyond the doubles",
         request("bose_einstein_occupation", R"({"E":"1 eV","mu":"0 eV","T":"1e-305 K"})"),
         "Bose-Einstein occupation of a mode: the occupation n = 1/(e^x - 1) is below 2.2e-308, too small for these "
         "numbers: give an energy closer to the chemical potential or a higher temperature."},
        {"2 pi m k T beyond the doubles: the wavelength asked for below them",
         request("thermal_de_broglie_wavelength", R"({"m":"1e300 kg","T":"1e300 K"})"),
         "Thermal de Broglie wavelength: the thermal wavelength h/sqrt(2 pi m k_B T) in nm is about 1e-313, below "
         "2.2e-308, too small for these numbers: give a smaller m or a smaller T."},
    };
    expect_replies(refused, "INVALID_INPUT");
}

// Called directly, with values the engine never lets through: NaN passes the <= guards, and each
// procedure goes on as its steps decide.
TEST(QuantumGasProcedures, NaNPassesTheGuards) {
    const double nan = kNaN;
    const double me = 9.1093837139e-31;
    struct Case {
        Result<PyValue> got;
        const char* want;
        const char* why;
    } cases[] = {
        // Every g is NaN: the bracket closes on 60 by bisection, and the range test refuses.
        {compute_fermi_gas_chemical_potential(direct_run(), f(nan), f(300), f(me)),
         "Value: mu/kT lies outside -59 ... 59: the gas is either classical (use the Boltzmann limit) or fully "
         "degenerate",
         "the Fermi gas bisects to the bracket end"},
        {compute_fermi_gas_chemical_potential(direct_run(), f(1e28), f(nan), f(me)),
         "Value: mu/kT lies outside -59 ... 59: the gas is either classical (use the Boltzmann limit) or fully "
         "degenerate",
         ""},
        {compute_fermi_energy_free_electrons(direct_run(), f(nan)), "{'E_F_eV': nan, 'E_F': nan, 'T_F': nan, 'k_F': nan, 'v_F': nan}",
         ""},
        {compute_fermi_energy_metal(direct_run(), f(nan), f(0.063546), i(1)), "{'n': nan, 'E_F_eV': nan, 'T_F': nan, 'v_F': nan}",
         ""},
        {compute_fermi_dirac_occupation(direct_run(), f(1e-19), f(1e-19), f(nan)), "{'f': nan, 'one_minus_f': nan, 'x': nan}",
         "a NaN x takes the second branch"},
        {compute_bose_einstein_occupation(direct_run(), f(nan), f(0.0), f(300)), "{'n': nan, 'x': nan, 'classical_limit': nan}", ""},
        {compute_thermal_de_broglie_wavelength(direct_run(), f(nan), f(300)), "{'lambda_th': nan, 'lambda_th_nm': nan, 'n_Q': nan}",
         ""},
        {compute_bec_critical_temperature(direct_run(), f(nan), f(1.443e-25)),
         "{'T_c': nan, 'lambda_c': nan, 'n_lambda3': 2.61237534869}", "zeta(3/2) stays"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;

    // lambda_c needs no mass: a NaN mass leaves it as it is.
    const auto nan_mass = compute_bec_critical_temperature(direct_run(), f(1e20), f(nan));
    const auto rubidium = compute_bec_critical_temperature(direct_run(), f(1e20), f(1.443e-25));
    ASSERT_TRUE(nan_mass && rubidium);
    EXPECT_TRUE(std::isnan(get_item(*nan_mass, str("T_c"))->as_float()));
    EXPECT_EQ(value_repr(*get_item(*nan_mass, str("lambda_c"))),
              value_repr(*get_item(*rubidium, str("lambda_c"))));
}

// The refusals the engine's bounds and signs keep from the procedures, and their order.
TEST(QuantumGasProcedures, RefuseInTheirOrder) {
    const char* const kMetal = "Value: density and molar mass must be positive and the valence at least 1";
    struct Case {
        Result<PyValue> got;
        const char* want;
    } cases[] = {
        {compute_fermi_energy_metal(direct_run(), f(8960), f(0.063546), i(0)), kMetal},
        {compute_fermi_energy_metal(direct_run(), f(8960), f(0.063546), i(-3)), kMetal},
        {compute_fermi_energy_metal(direct_run(), f(kNaN), f(0.0), i(1)), kMetal},
        {compute_thermal_de_broglie_wavelength(direct_run(), f(-0.0), f(300)),
         "Value: the mass and the temperature must be positive"},
        {compute_thermal_de_broglie_wavelength(direct_run(), f(0.0), f(kNaN)),
         "Value: the mass and the temperature must be positive"},
        {compute_bec_critical_temperature(direct_run(), f(-1.0), f(kNaN)), "Value: the density and the mass must be positive"},
        {compute_bose_einstein_occupation(direct_run(), f(0.0), f(1e-20), f(-0.0)), "Value: the temperature must be positive"},
        {compute_fermi_gas_chemical_potential(direct_run(), f(kNaN), f(-1.0), f(1.0)),
         "Value: density, temperature and mass must be positive"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want);
}

// The sum's nodes are the documented ones: 33 for eta <= 0, 34 at 1, 346 at 50 and 393 at 59. Each node
// costs the same number of counted operations; a NaN eta visits none, so it measures the rest.
TEST(FermiDiracIntegral, VisitsItsNodes) {
    auto steps = [](double eta) {
        model_test::reset_budget();
        const std::uint64_t before = budget_counter();
        EXPECT_TRUE(fermi_dirac_half_integral(f(eta)));
        return budget_counter() - before;
    };
    const std::uint64_t overhead = steps(std::nan(""));
    const std::uint64_t per_node = steps(1.0) - steps(0.0);
    ASSERT_GT(per_node, 10u);
    struct Case {
        double eta;
        std::uint64_t nodes;
    } cases[] = {{-59.0, 33}, {-5.0, 33}, {0.0, 33}, {1.0, 34}, {4.0, 70}, {50.0, 346}, {59.0, 393}};
    for (const auto& c : cases) EXPECT_EQ(steps(c.eta) - overhead, c.nodes * per_node) << "eta " << c.eta;
}

// A Float eta is summed in doubles, any other number through the runtime's operators: the two give the
// same Floats to the bit and count the same operations. (An Int eta is the same number to every step.)
TEST(FermiDiracIntegral, DoublesAndRuntimeValuesAgree) {
    for (std::int64_t eta : {-59, -5, 0, 1, 4, 50, 59, 60}) {
        model_test::reset_budget();
        std::uint64_t start = budget_counter();
        const auto by_doubles = fermi_dirac_half_integral(f(static_cast<double>(eta)));
        const std::uint64_t double_steps = budget_counter() - start;
        start = budget_counter();
        const auto by_values = fermi_dirac_half_integral(i(eta));
        const std::uint64_t value_steps = budget_counter() - start;
        ASSERT_TRUE(by_doubles && by_values);
        const ValueVec a = *value_iterate(*by_doubles), b = *value_iterate(*by_values);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a[0].as_float()), std::bit_cast<std::uint64_t>(b[0].as_float()))
            << eta;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a[1].as_float()), std::bit_cast<std::uint64_t>(b[1].as_float()))
            << eta;
        EXPECT_EQ(double_steps, value_steps) << eta;
    }
    // A limit that falls inside a node stops both with the same error and leaves the same count.
    for (std::uint64_t allowance : {3u, 500u, 1007u}) {
        std::uint64_t counts[2];
        for (int run = 0; run < 2; ++run) {
            model_test::reset_budget();
            const std::uint64_t start = budget_counter();
            set_budget_limit(start + allowance);
            const auto r = fermi_dirac_half_integral(run == 0 ? f(50.0) : i(50));
            EXPECT_EQ(outcome_text(r), "Unsupported: work limit") << allowance;
            counts[run] = budget_counter() - start;
        }
        EXPECT_EQ(counts[0], counts[1]) << allowance;
    }
    model_test::reset_budget();
}

// A work limit stops the sum with its own error, which the Fermi gas passes on.
TEST(FermiDiracIntegral, StopsAtTheWorkLimit) {
    model_test::reset_budget();
    set_budget_limit(budget_counter() + 100);
    EXPECT_EQ(outcome_text(fermi_dirac_half_integral(f(59.0))), "Unsupported: work limit");
    set_budget_limit(budget_counter() + 1000);
    EXPECT_EQ(outcome_text(compute_fermi_gas_chemical_potential(direct_run(), f(1e28), f(1000), f(9.1093837139e-31))),
              "Unsupported: work limit");
    model_test::reset_budget();
}

double out(const std::string& req, const char* name) {
    const Json reply = reply_to(req);
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << write_json(reply);
    return number(output(reply, name));
}

// Exchanging E and mu negates x exactly, and the two branches share e: f and 1 - f trade places bit for
// bit, down to the exponents where the smaller leaves the normal doubles, and beyond them the two refusals
// name the one and the other at the same size.
TEST(FermiDiracOccupation, SwappingEAndMuSwapsTheProbabilities) {
    struct Case {
        const char* E;
        const char* mu;
        const char* T;
    } cases[] = {{"5.1 eV", "5.0 eV", "300 K"}, {"7.09 eV", "5.0 eV", "300 K"}, {"5.06 eV", "5 eV", "1 K"},
                 {"1e-22 J", "3e-22 J", "0.5 K"}, {"2.3 eV", "2.2999 eV", "77 K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.E) + " over " + c.mu);
        const std::string a = std::string(R"({"E":")") + c.E + R"(","mu":")" + c.mu + R"(","T":")" + c.T + R"("})";
        const std::string b = std::string(R"({"E":")") + c.mu + R"(","mu":")" + c.E + R"(","T":")" + c.T + R"("})";
        const std::string ra = request("fermi_dirac_occupation", a), rb = request("fermi_dirac_occupation", b);
        EXPECT_EQ(out(ra, "f"), out(rb, "one_minus_f"));
        EXPECT_EQ(out(ra, "one_minus_f"), out(rb, "f"));
        EXPECT_EQ(out(ra, "x"), -out(rb, "x"));
    }
    // Far above the Fermi level exp would overflow, and f, asked for, is about e^-11605: refused; the vacancy
    // of the exchanged state, at the same size, is shown as 0 beside f = 1.
    const std::string far = request("fermi_dirac_occupation", R"({"E":"6 eV","mu":"5 eV","T":"1 K"})");
    const std::string swapped = request("fermi_dirac_occupation", R"({"E":"5 eV","mu":"6 eV","T":"1 K"})");
    const std::string size = " is about 1e-5040, below 2.2e-308, too small for these numbers: give an energy closer "
                             "to the chemical potential or a higher temperature.";
    EXPECT_EQ(text_of(reply_to(far), "message"),
              "Fermi-Dirac occupation of a state: the occupation f = 1/(e^x + 1)" + size);
    EXPECT_EQ(out(swapped, "f"), 1.0);
    EXPECT_EQ(out(swapped, "one_minus_f"), 0.0);
    const Json swapped_reply = reply_to(swapped);
    const Json& lines = *swapped_reply.find("assumptions");
    EXPECT_EQ(lines.items().back().text(), "one_minus_f is about 1e-5040, below 2.2e-308, too small for these numbers, "
                                           "and is shown as 0");
    const std::string level = request("fermi_dirac_occupation", R"({"E":"5 eV","mu":"5 eV","T":"300 K"})");
    EXPECT_EQ(out(level, "f"), 0.5);
    EXPECT_EQ(out(level, "one_minus_f"), 0.5);
    EXPECT_EQ(out(level, "x"), 0.0);
}

TEST(FermiEnergies, TheMetalAndTheElectronGasAgree) {
    const std::string copper = request("fermi_energy_metal", R"({"rho":"8960 kg/m^3","M":"63.546 g/mol","z":1})");
    // The engine converts g/mol to kg/mol before the procedure: the same answer to the bit.
    const std::string in_kg = request("fermi_energy_metal", R"({"rho":8960,"M":0.063546,"z":1})");
    EXPECT_EQ(write_json(*reply_to(copper).find("values")), write_json(*reply_to(in_kg).find("values")));

    // Twice the valence: twice the electrons, E_F up by 2^(2/3).
    const std::string divalent = request("fermi_energy_metal", R"({"rho":"8960 kg/m^3","M":"63.546 g/mol","z":2})");
    EXPECT_EQ(out(divalent, "n"), 2 * out(copper, "n"));
    EXPECT_NEAR(out(divalent, "E_F_eV"), std::cbrt(4.0) * out(copper, "E_F_eV"), 1e-11 * out(divalent, "E_F_eV"));

    // The density the metal reports, given to the electron gas, gives the metal's Fermi energy.
    char n_text[64];
    std::snprintf(n_text, sizeof n_text, R"({"n":%.17g})", out(copper, "n"));
    const std::string gas = request("fermi_energy_free_electrons", n_text);
    for (const char* name : {"E_F_eV", "T_F", "v_F"})
        EXPECT_NEAR(out(gas, name), out(copper, name), 1e-11 * out(copper, name)) << name;
}

// Nothing bounds the density but its sign: the smallest double is answered.
TEST(FermiEnergies, TheSmallestNormalDensityIsAnswered) {
    EXPECT_GT(out(request("fermi_energy_free_electrons", R"({"n":2.2250738585072014e-308})"), "k_F"), 0.0);
}

// n lambda_c^3 is the stored zeta(3/2), and lambda_c follows from n alone; the mass moves only T_c.
TEST(Condensation, PhaseSpaceDensityIsZetaAndLambdaDependsOnNAlone) {
    const char* const densities[] = {"1e20 m^-3", "2.18e28 m^-3", "3.3e14 m^-3"};
    const char* const masses[] = {"1.443e-25 kg", "6.646e-27 kg", "1 kg"};
    for (const char* n : densities) {
        const std::string first = request("bec_critical_temperature",
                                          std::string(R"({"n":")") + n + R"(","m":")" + masses[0] + R"("})");
        for (const char* m : masses) {
            SCOPED_TRACE(std::string(n) + ", " + m);
            const std::string req =
                request("bec_critical_temperature", std::string(R"({"n":")") + n + R"(","m":")" + m + R"("})");
            EXPECT_EQ(out(req, "n_lambda3"), 2.61237534869);
            EXPECT_EQ(out(req, "lambda_c"), out(first, "lambda_c"));
        }
    }
}

// The worked example is built so that x = ln 2; and the change of form at x = 700 does not show.
TEST(BoseEinsteinOccupation, WorkedExampleAndTheChangeOfFormAt700) {
    const std::string worked =
        request("bose_einstein_occupation", R"({"E":2.870978885078724e-21,"mu":0,"T":300})");
    EXPECT_EQ(out(worked, "n"), 1.0);
    EXPECT_EQ(out(worked, "classical_limit"), 0.5);

    // T = 1 K: x = E/k_B; these energies give x = 700 and the double just below it.
    const double kT = 1.380649e-23;
    double at = 700.0 * kT, below = std::nextafter(700.0, 0.0) * kT;
    while (at / kT != 700.0) at = std::nextafter(at, at / kT < 700.0 ? 1.0 : 0.0);
    while (below / kT != std::nextafter(700.0, 0.0)) below = std::nextafter(below, below / kT < 700.0 ? 1.0 : 0.0);
    char a[96], b[96];
    std::snprintf(a, sizeof a, R"({"E":%.17g,"mu":0,"T":1})", at);
    std::snprintf(b, sizeof b, R"({"E":%.17g,"mu":0,"T":1})", below);
    EXPECT_EQ(out(request("bose_einstein_occupation", a), "x"), 700.0);
    EXPECT_EQ(out(request("bose_einstein_occupation", a), "n"), out(request("bose_einstein_occupation", b), "n"));
    EXPECT_GT(out(request("bose_einstein_occupation", b), "n"), 0.0);
}

}  // namespace

}  // namespace quantum_gases_procedures_test
