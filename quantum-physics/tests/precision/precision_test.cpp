// The two capabilities that compute beyond double precision: the oscillator's forbidden region against a
// 60-digit quadrature at every level, the Wigner small-d element against the 40-digit matrix exponential
// for every element up to j = 20, the digits their documentation states, their refusals in order, their
// documented questions, and the caller's working precision put back on every way out.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../test_support.h"
#include "numeric/pympf.h"
#include "procedures/procedures.h"

namespace precision_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;
using model_test::i;
using model_test::outcome_text;

namespace {

constexpr const char* kTable = "precision_answers.tsv";

// ---- The oscillator's forbidden region -------------------------------------------------------------------

// The terms of the sum exceed their total by up to 26 orders of magnitude (n = 60): with an incomplete
// gamma good to double precision only, the twelfth digit goes wrong from n = 10 and the answer is
// nonsense from n = 40, while the check's second run repeats the same error. Every level must give the
// quadrature's twelve digits exactly.
TEST(OscillatorForbiddenRegion, EveryLevelAgreesWithTheQuadratureToTheLastDigit) {
    model_test::expect_table_answers(kTable, "oscillator", 61, 0.0);
}

TEST(OscillatorForbiddenRegion, RefusedLevels) {
    model_test::expect_engine_refusal(R"({"key":"harmonic_oscillator_forbidden_probability","inputs":{"n":100}})", "n");
    model_test::expect_engine_refusal(R"({"key":"harmonic_oscillator_forbidden_probability","inputs":{"n":-1}})", "n");
    model_test::expect_engine_refusal(R"({"key":"harmonic_oscillator_forbidden_probability","inputs":{"n":2.5}})", "n");
    // The procedure's own guard, for callers other than the engine.
    const std::string refusal = "Value: n must be a whole number from 0 to 60";
    const Result<PyValue> calls[] = {
        compute_harmonic_oscillator_forbidden_probability(direct_run(), i(61)),
        compute_harmonic_oscillator_forbidden_probability(direct_run(), i(-1)),
        compute_harmonic_oscillator_forbidden_probability(direct_run(), bigint_normalize(mpz_class("1" + std::string(30, '0')))),
    };
    for (const auto& r : calls) EXPECT_EQ(outcome_text(r), refusal);
}

// ---- Wigner small-d -------------------------------------------------------------------------------------------

// Every element d^j_(m'm)(beta) with j up to 20 at three angles, each within 1e-12 of the matrix
// exponential, and its probability within 1e-12 of the square. Double-precision factorials in the sum
// were off by up to 5.4e-12 for j from 15 to 20.
TEST(WignerSmallD, EveryElementUpToJ20AgreesWithTheMatrixExponential) {
    const auto rows = model_test::read_tsv_rows(kTable, "wigner");
    ASSERT_EQ(rows.size(), 123u) << "j = 0, 1/2, ..., 20 at three angles";
    std::size_t elements = 0;
    for (const auto& row : rows) {
        const int j2 = std::stoi(row.at(1));
        const double beta = std::strtod(row.at(2).c_str(), nullptr);
        std::istringstream values(row.at(3));
        for (int a = 0; a <= j2; ++a) {
            for (int b = 0; b <= j2; ++b) {
                std::string text;
                ASSERT_TRUE(values >> text) << "row j2 = " << j2 << " is short";
                const double want = std::strtod(text.c_str(), nullptr);
                const double j = j2 / 2.0, mp = j - a, m = j - b;
                const auto got = compute_spin_rotation_wigner_d(direct_run(), f(j), f(mp), f(m), f(beta));
                ASSERT_TRUE(got) << outcome_text(got);
                const double d = get_item(*got, str("d"))->as_float();
                const double probability = get_item(*got, str("probability"))->as_float();
                EXPECT_NEAR(d, want, 1e-12) << "j " << j << " mp " << mp << " m " << m << " beta " << beta;
                EXPECT_NEAR(probability, want * want, 1e-12) << "j " << j << " mp " << mp << " m " << m;
                ++elements;
            }
        }
    }
    EXPECT_EQ(elements, 3u * 23821u);
}

TEST(WignerSmallD, RequestsInDegreesAndRadians) {
    model_test::expect_table_answers(kTable, "rotation", 9, 1e-11);
}

TEST(WignerSmallD, RefusalsInTheirOrder) {
    const std::string name = "Spin rotation amplitude (Wigner small-d matrix): ";
    const std::string consistency = name + "need j >= 0, |m|, |m'| <= j with j - m and j - m' whole.";
    const model_test::ExpectedReply cases[] = {
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":20.5,"mp":0.5,"m":0.5,"beta":"90 deg"}})", "INVALID_INPUT",
         name + "j must be at most 20.", "j above 20"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":21,"mp":22,"m":0,"beta":"90 deg"}})", "INVALID_INPUT",
         consistency, "consistency before size"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":2,"m":0,"beta":"90 deg"}})", "INVALID_INPUT",
         consistency, "|m'| above j"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":0,"m":-2,"beta":"90 deg"}})", "INVALID_INPUT",
         consistency, "|m| above j"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":0.5,"m":0.5,"beta":"90 deg"}})", "INVALID_INPUT",
         consistency, "j - m not whole"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":0.5,"m":1,"beta":"90 deg"}})", "INVALID_INPUT",
         consistency, "j - m' not whole"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":-1,"mp":0,"m":0,"beta":"90 deg"}})", "INVALID_INPUT",
         consistency, "negative j"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":0.500000001,"mp":0.5,"m":0.5,"beta":"90 deg"}})",
         "INVALID_INPUT", name + "j must be a whole or half-whole number.", "2j more than 1e-9 from a whole number"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":0.79,"mp":0.79,"m":0.5,"beta":"90 deg"}})", "INVALID_INPUT",
         name + "j must be a whole or half-whole number.", "j is tested first"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":0.3,"m":0.3,"beta":"90 deg"}})", "INVALID_INPUT",
         name + "m must be a whole or half-whole number.", "then m"},
        {R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":0.3,"m":0,"beta":"90 deg"}})", "INVALID_INPUT",
         name + "mp must be a whole or half-whole number.", "then mp"},
    };
    model_test::expect_replies(cases);
    model_test::expect_engine_refusal(
        R"({"key":"spin_rotation_wigner_d","inputs":{"j":"1e999","mp":0,"m":0,"beta":1}})", "j");
    model_test::expect_engine_refusal(
        R"({"key":"spin_rotation_wigner_d","inputs":{"j":1,"mp":0,"m":0,"beta":"1e999 rad"}})", "beta");

    // What the engine never lets through: non-finite quantum numbers.
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(outcome_text(compute_spin_rotation_wigner_d(direct_run(), f(nan), f(0.0), f(0.0), f(1.0))),
              "Value: j must be a whole or half-whole number");
    EXPECT_EQ(outcome_text(compute_spin_rotation_wigner_d(direct_run(), f(1.0), f(-inf), f(0.0), f(1.0))),
              "Value: mp must be a whole or half-whole number");
}

// ---- Both ------------------------------------------------------------------------------------------------------

TEST(PrecisionAnswers, DocumentedDigitsToTheLast) { model_test::expect_documented_answers(kTable, 17); }

TEST(PrecisionAnswers, DocumentedQuestionsGiveTheirOutcomes) {
    const std::map<std::string, std::string> unanswered = {
        {"Forbidden region probability: n = 100", R"({"n":100})"},
        {"Forbidden region probability:", "{}"},
        {"Spin rotation amplitude: j = 1, mp = 2, m = 0, beta = 90 deg", R"({"j":1,"mp":2,"m":0,"beta":"90 deg"})"},
        {"Spin rotation amplitude: j = 1, mp = 1, m = 0", R"({"j":1,"mp":1,"m":0})"},
    };
    // Three documented questions each; the Wigner form written with fractions is no documented
    // question, and the package test computes it with the other solved forms.
    EXPECT_EQ(model_test::expect_documented_outcomes(
                  {"harmonic_oscillator_forbidden_probability", "spin_rotation_wigner_d"}, unanswered),
              6);
}

// The caller's working precision, whatever it is, comes back after an answer, after a refusal (made
// before the precision is raised) and after the work budget stops the computation at any of its steps,
// those inside the raised stretch included.
class PrecisionScope : public model_test::KeptPrecision {};

TEST_F(PrecisionScope, IsPutBackOnEveryWayOut) {
    struct Case {
        const char* what;
        Result<PyValue> (*answer)();
        Result<PyValue> (*refused)();
    } cases[] = {
        {"oscillator", [] { return compute_harmonic_oscillator_forbidden_probability(direct_run(), i(3)); },
         [] { return compute_harmonic_oscillator_forbidden_probability(direct_run(), i(61)); }},
        {"Wigner", [] { return compute_spin_rotation_wigner_d(direct_run(), f(2.5), f(0.5), f(-1.5), f(1.0)); },
         [] { return compute_spin_rotation_wigner_d(direct_run(), f(20.5), f(0.5), f(0.5), f(1.0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint64_t caller : {53u, 100u}) {
            working_precision() = caller;
            const auto answer = c.answer();
            ASSERT_TRUE(answer) << outcome_text(answer);
            EXPECT_EQ(working_precision(), caller) << "after an answer";
            const auto refused = c.refused();
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().kind, ErrKind::Value);
            EXPECT_EQ(working_precision(), caller) << "after a refusal";
        }

        working_precision() = 53;
        const std::string want = outcome_text(c.answer());
        std::uint64_t limit = 0;
        for (;; ++limit) {
            ASSERT_LT(limit, 100000u) << "the work budget never lets it finish";
            set_budget_limit(budget_counter() + limit);
            const auto stopped = c.answer();
            set_budget_limit(UINT64_MAX);
            clear_budget_hit();
            EXPECT_EQ(working_precision(), 53u) << "stopped after " << limit << " steps";
            if (stopped) {
                EXPECT_EQ(outcome_text(stopped), want) << "the same answer under a budget";
                break;
            }
            EXPECT_EQ(stopped.error(), (PyError{ErrKind::Unsupported, "work limit"})) << limit;
        }
        EXPECT_GT(limit, 10u) << "the computation counts its steps";
    }
}

}  // namespace

}  // namespace precision_test
