// The blackbody capabilities, the Planck tail and the Bernoulli numbers against mpmath at 30 digits
// (forms of their own: Lambert-W Wien roots, sigma and hbar from the exact SI values, pi^4/(30 zeta(3)),
// the tail by quadrature and nsum, bernfrac).
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "../test_support.h"
#include "procedures/blackbody.h"
#include "procedures/procedures.h"
#include "runtime/py_builtins.h"

namespace blackbody_answers_test {

using namespace vorn;
using namespace quantum_physics;
using model_test::f;

namespace {

constexpr const char* kTable = "blackbody_answers.tsv";
constexpr double kRelative = 1e-11;        // twelve rounded digits and the procedure's own rounding
constexpr double kFractionAbsolute = 1e-12;  // a fraction of the emission, near 1 a difference from pi^4/15

// Fractions to 1e-12 absolute, everything else to 1e-11 relative.
::testing::AssertionResult agrees(const std::string& name, const Json& got, const Json& want) {
    if (!name.starts_with("F_")) return model_test::output_agrees(got, want, kRelative);
    const double x = model_test::number(got), y = model_test::number(want);
    if (std::abs(x - y) <= kFractionAbsolute) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x << " vs " << y;
}

void expect_requests_of(const std::string& key, std::size_t min_rows) {
    std::size_t rows = 0;
    for (const auto& r : model_test::read_tsv_rows(kTable, "request")) {
        if (r.at(2).find("\"key\": \"" + key + "\"") == std::string::npos) continue;
        SCOPED_TRACE(r.at(1));
        model_test::expect_answer(r.at(2), r.at(3), r.at(4), r.at(5), agrees);
        ++rows;
    }
    EXPECT_GE(rows, min_rows) << "missing oracle rows of " << key;
}

TEST(BlackbodyAnswers, WienPeak) { expect_requests_of("wien_peak", 20); }
TEST(BlackbodyAnswers, PlanckSpectralRadiance) { expect_requests_of("planck_spectral_radiance", 30); }
TEST(BlackbodyAnswers, StefanBoltzmann) { expect_requests_of("stefan_boltzmann", 25); }
TEST(BlackbodyAnswers, PhotonGas) { expect_requests_of("photon_gas", 20); }
TEST(BlackbodyAnswers, BandFraction) { expect_requests_of("blackbody_band_fraction", 40); }

// F_band to its twelve digits against the band's own integral: in the hot limit, where both fractions below
// lie near 1 and their difference keeps none of the band's digits, far out in the Wien tail, and for bands
// so narrow that the two tails nearly cancel.
TEST(BandFraction, HoldsItsDigitsAgainstMpmath) {
    const auto rows = model_test::read_tsv_rows("blackbody_band.tsv", "band");
    ASSERT_GE(rows.size(), 30u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1));
        const auto number = [&](int column) { return std::strtod(r.at(column).c_str(), nullptr); };
        const auto got = compute_blackbody_band_fraction(direct_run(), f(number(2)), f(number(3)), f(number(4)));
        ASSERT_TRUE(got) << model_test::outcome_text(got);
        EXPECT_TRUE(model_test::twelve_digits(get_item(*got, str("F_band"))->as_float(), number(5)));
    }
}

// The tail itself, before any rounding: both series within a few units of 1e-16 of the integral.
TEST(PlanckTail, AgreesWithMpmath) {
    const auto rows = model_test::read_tsv_rows(kTable, "tail");
    ASSERT_GE(rows.size(), 20u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1) + ": x = " + r.at(2));
        const auto got = planck_tail_integral(f(std::strtod(r.at(2).c_str(), nullptr)));
        ASSERT_TRUE(got) << model_test::outcome_text(got);
        const double want = std::strtod(r.at(3).c_str(), nullptr);
        EXPECT_NEAR(got->as_float(), want, 1e-14 * want);
    }
}

// The table against bernfrac, entry by entry and exactly; every entry a Fraction, B_0 = 1 as well, and
// the odd ones from B_3 on zero Fractions.
TEST(BernoulliNumbers, AreExactFractions) {
    const auto rows = model_test::read_tsv_rows(kTable, "bernoulli");
    ASSERT_EQ(rows.size(), 61u) << "missing oracle table";
    const auto table = get_bernoulli_numbers();
    ASSERT_TRUE(table) << model_test::outcome_text(table);
    const ValueVec numbers = *value_iterate(*table);
    ASSERT_EQ(numbers.size(), 61u);
    int non_zero = 0;
    for (const auto& r : rows) {
        const std::size_t n = std::stoul(r.at(1));
        SCOPED_TRACE("B_" + r.at(1));
        ASSERT_TRUE(numbers[n].is(Kind::Fraction)) << value_repr(numbers[n]);
        EXPECT_EQ(numbers[n].as_fraction(), mpq_class(mpz_class(r.at(2)), mpz_class(r.at(3))));
        non_zero += value_truthy(numbers[n]);
    }
    EXPECT_EQ(non_zero, 32);
}

// The stored constants are the true values to within a few units in the last place (pi^4/15 is one
// below the nearest double, sigma is the value as doubles evaluate its formula).
TEST(BlackbodyConstants, AreTheTrueValues) {
    const std::map<std::string, Result<PyValue> (*)()> cells = {
        {"wien_x_wavelength", const_wien_x_wavelength}, {"wien_x_frequency", const_wien_x_frequency},
        {"sigma", const_sigma}, {"zeta_3", const_zeta_3}, {"pi4_over_15", const_pi4_over_15}};
    const auto rows = model_test::read_tsv_rows(kTable, "constant");
    ASSERT_EQ(rows.size(), cells.size()) << "missing oracle table";
    for (const auto& r : rows) {
        const auto got = cells.at(r.at(1))();
        ASSERT_TRUE(got && got->is(Kind::Float)) << r.at(1);
        const double want = std::strtod(r.at(2).c_str(), nullptr);
        EXPECT_LE(std::abs(got->as_float() - want), 4 * (std::nextafter(want, INFINITY) - want)) << r.at(1);
    }
}

}  // namespace

}  // namespace blackbody_answers_test
