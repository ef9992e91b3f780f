// The Einstein oscillator, the Debye heat capacity and the two-level system against mpmath: the
// oscillator's partition function 1/(2 sinh(x/2)), mpmath's own quad at 30 digits, the Gibbs entropy.
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../test_support.h"
#include "procedures/solids.h"

namespace solids_answers_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;

namespace {

constexpr double kAgreement = 1e-11;  // twelve rounded digits
constexpr double kIntegral = 1e-12;   // the quadrature's Float, before any rounding

TEST(SolidsAnswers, AgreeWithMpmath) {
    model_test::expect_table_answers("solids_answers.tsv", "request", 120, kAgreement);
}

TEST(SolidsAnswers, DocumentedDigitsToTheLast) { model_test::expect_documented_answers("solids_answers.tsv", 1); }

// Each answered form, the templates included, carries one variant per changed input, and every variant
// is answered (the questions that are not answered are in the package's DocumentedForms).
TEST(SolidsAnswers, FormsCarryTheirVariants) {
    const std::map<std::string, std::vector<std::string>> want = {
        {"Einstein solid: theta_E = 240 K, T = 300 K",
         {"Einstein solid: theta_E = 241 K, T = 300 K", "Einstein solid: theta_E = 240 K, T = 301 K"}},
        {"Einstein solid: theta_E = 300 K, T = 300 K",
         {"Einstein solid: theta_E = 301 K, T = 300 K", "Einstein solid: theta_E = 300 K, T = 301 K"}},
        {"Debye heat capacity: T = 300 K, theta_D = 343 K",
         {"Debye heat capacity: T = 301 K, theta_D = 343 K", "Debye heat capacity: T = 300 K, theta_D = 344 K"}},
        {"Debye heat capacity: T = 1 K, theta_D = 500 K",
         {"Debye heat capacity: T = 2 K, theta_D = 500 K", "Debye heat capacity: T = 1 K, theta_D = 501 K"}},
        {"Two-level system: dE = 0.025 eV, T = 300 K, g0 = 1, g1 = 1",
         {"Two-level system: dE = 0.1343 eV, T = 300 K, g0 = 1, g1 = 1",
          "Two-level system: dE = 0.025 eV, T = 301 K, g0 = 1, g1 = 1",
          "Two-level system: dE = 0.025 eV, T = 300 K, g0 = 2, g1 = 1",
          "Two-level system: dE = 0.025 eV, T = 300 K, g0 = 1, g1 = 2"}},
    };
    const std::set<std::string> keys = {"einstein_oscillator", "debye_heat_capacity", "two_level_thermodynamics"};
    std::map<std::string, std::vector<std::string>> got;
    for (const Json& form : quantum_physics::model_registry().forms) {
        const Json* key = form.find("key");
        if (key == nullptr || !keys.contains(key->text())) continue;
        auto& variants = got[form.find("q")->text()];
        for (const Json& check : form.find("checks")->items()) {
            variants.push_back(check.find("q")->text());
            const Json reply = model_test::reply_to(R"j({"key":")j" + key->text() + R"j(","inputs":)j" +
                                                    write_json(*check.find("inputs")) + "}");
            EXPECT_EQ(model_test::text_of(reply, "outcome"), "SOLVED") << variants.back() << "\n" << write_json(reply);
        }
    }
    EXPECT_EQ(got, want);
}

// S/k through the compute entry, from x far below 1 to x = 700: where 1 - e^-x rounds to 1 the entropy
// still holds its -ln(1 - e^-x) term, and ln Z its ln(1 + e^-x).
void expect_entropies(const char* kind) {
    const auto rows = model_test::read_tsv_rows("solids_answers.tsv", kind);
    ASSERT_GE(rows.size(), 30u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1));
        const Json reply = model_test::reply_to(r.at(2));
        ASSERT_EQ(model_test::text_of(reply, "outcome"), "SOLVED") << write_json(reply);
        EXPECT_TRUE(model_test::output_agrees(model_test::output(reply, "S_over_k"), *parse_json(r.at(3)), kAgreement));
    }
}

TEST(EinsteinEntropy, AgreesWithMpmathFromTinyToLargeRatios) { expect_entropies("einstein_s"); }

TEST(TwoLevelEntropy, AgreesWithMpmathUpToLargeGaps) { expect_entropies("two_level_s"); }

TEST(DebyeIntegral, AgreesWithMpmathQuadBeforeRounding) {
    const auto rows = model_test::read_tsv_rows("solids_answers.tsv", "debye");
    ASSERT_GE(rows.size(), 40u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE("x = " + r.at(1));
        const double x = std::stod(r.at(1)), want = std::stod(r.at(2));
        const auto got = debye_quadrature(f(x), make_function(debye_integrand));
        ASSERT_TRUE(got) << model_test::outcome_text(got);
        ASSERT_TRUE(got->is(Kind::Float)) << model_test::outcome_text(got);
        EXPECT_LE(std::abs(got->as_float() - want), kIntegral * want) << got->as_float() << " vs " << want;
    }
}

}  // namespace

}  // namespace solids_answers_test
