// The radial probability of hydrogen-like states: against an independent high-precision integration,
// against closed forms, within [0, 1] everywhere, and the working precision it raises always put back.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "../test_support.h"
#include "numeric/pympf.h"
#include "procedures/procedures.h"

namespace hydrogen_radial_test {

using namespace vorn;
using namespace quantum_physics;
using namespace model_test;
using model_test::twelve_digits;

namespace {

constexpr double kA0 = 5.29177210544e-11;

std::string request(int n, int l, int Z, double R) {
    std::ostringstream out;
    out.precision(17);
    out << R"({"key":"hydrogen_radial_probability","inputs":{"n":)" << n << R"(,"l":)" << l << R"(,"Z":)" << Z
        << R"(,"R":)" << R << "}}";
    return out.str();
}

// A number of the table as the nearest double: a probability below the doubles reads as 0 (std::stod
// would refuse it).
double table_number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TEST(RadialProbability, AgreesWithNumericalIntegration) {
    const auto rows = model_test::read_tsv("radial_probability.tsv");
    for (const auto& row : rows) {
        const std::string &why = row.at(0), &n = row.at(1), &l = row.at(2), &Z = row.at(3), &R = row.at(4),
                          &inside = row.at(5), &outside = row.at(6), &R_a0 = row.at(7), &refusal = row.at(8);
        const std::string req = request(std::stoi(n), std::stoi(l), std::stoi(Z), table_number(R));
        SCOPED_TRACE(why + ": " + req);
        const Json reply = reply_to(req);
        if (!refusal.empty()) {
            // An output among the subnormal doubles, which keep a digit or two, is no answer.
            EXPECT_EQ(text_of(reply, "outcome"), "INVALID_INPUT") << write_json(reply);
            EXPECT_EQ(text_of(reply, "message"), refusal);
            continue;
        }
        ASSERT_EQ(text_of(reply, "outcome"), "SOLVED") << write_json(reply);
        EXPECT_TRUE(twelve_digits(number(output(reply, "P_inside")), table_number(inside)));
        EXPECT_TRUE(twelve_digits(number(output(reply, "P_outside")), table_number(outside)));
        EXPECT_EQ(number(output(reply, "R_a0")), table_number(R_a0));
    }
    EXPECT_GT(rows.size(), 100u) << "missing integration table";
}

TEST(RadialProbability, ClosedForms) {
    struct Case {
        int n, l, Z;
        double R_a0, inside;
        const char* why;
    } cases[] = {
        {1, 0, 1, 1, 1 - 5 * std::exp(-2.0), "one Bohr radius: 1 - 5/e^2"},
        {2, 1, 1, 1, 1 - 65.0 / 24 * std::exp(-1.0), "2p: 1 - (65/24)/e"},
        {1, 0, 2, 1, 1 - 13 * std::exp(-4.0), "He+: 1 - 13/e^4"},
        {1, 0, 1, 3, 1 - 25 * std::exp(-6.0), "1s within 3 a0: 1 - 25/e^6"},
    };
    for (const auto& c : cases) {
        const Json reply = reply_to(request(c.n, c.l, c.Z, c.R_a0 * kA0));
        EXPECT_TRUE(twelve_digits(number(output(reply, "P_inside")), c.inside)) << c.why;
        EXPECT_TRUE(twelve_digits(number(output(reply, "P_outside")), 1 - c.inside)) << c.why;
    }
}

// From deep inside the nucleus's neighbourhood to far beyond the state, for the extreme orbital numbers
// of every n: both probabilities stay within [0, 1] and add up to 1; far beyond the state the probability
// outside, never 0, is shown as 0 below the normal doubles, with the line that says so.
TEST(RadialProbability, NeverOutsideZeroAndOne) {
    int shown_as_zero = 0;
    for (int n = 1; n <= 30; ++n) {
        for (int l : {0, n / 2, n - 1}) {
            for (double scale = 1e-4; scale <= 1e3; scale *= 10) {
                const Json reply = reply_to(request(n, l, 1, scale * n * n * kA0));
                ASSERT_EQ(text_of(reply, "outcome"), "SOLVED") << n << " " << l << " " << scale;
                const double inside = number(output(reply, "P_inside")), outside = number(output(reply, "P_outside"));
                EXPECT_GE(inside, 0.0) << n << " " << l << " " << scale;
                EXPECT_GE(outside, 0.0) << n << " " << l << " " << scale;
                EXPECT_LE(inside, 1.0);
                EXPECT_LE(outside, 1.0);
                EXPECT_NEAR(inside + outside, 1.0, 1e-11);
                if (outside == 0.0) {
                    const std::string line = write_json(*reply.find("assumptions"));
                    // Far out the sums underflow even the big floats: the line then names no size.
                    EXPECT_TRUE(line.find("P_outside is about 1e-") != std::string::npos ||
                                line.find("P_outside is below") != std::string::npos)
                        << line;
                    EXPECT_NE(line.find("below 2.2e-308, too small for these numbers, and is shown as 0"), std::string::npos);
                    ++shown_as_zero;
                }
            }
        }
    }
    // 1s at 1000 a0 leaves e^-2000 beyond R: the far end of the sweep reaches the outputs shown as 0.
    EXPECT_GT(shown_as_zero, 0);
}

TEST(RadialProbability, Refusals) {
    struct Case {
        Result<PyValue> got;
        const char* message;
        const char* why;
    } cases[] = {
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(1), PyValue::integer(1), PyValue::integer(1),
                                             PyValue::floating(0.0)),
         "the orbital quantum number must satisfy 0 <= l <= n - 1", "l is checked before R"},
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(3), PyValue::integer(-1), PyValue::integer(1),
                                             PyValue::floating(kA0)),
         "the orbital quantum number must satisfy 0 <= l <= n - 1", "l negative"},
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(0), PyValue::integer(0), PyValue::integer(0),
                                             PyValue::floating(kA0)),
         "n must be a positive whole number", "n first"},
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(2), PyValue::integer(0), PyValue::integer(0),
                                             PyValue::floating(kA0)),
         "Z must be a positive whole number", "then Z"},
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(2), PyValue::integer(0), PyValue::integer(1),
                                             PyValue::floating(0.0)),
         "the radius must be positive", ""},
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(2), PyValue::integer(0), PyValue::integer(1),
                                             PyValue::floating(-1e-10)),
         "the radius must be positive", ""},
        {compute_hydrogen_radial_probability(direct_run(), PyValue::integer(1), PyValue::integer(0), PyValue::integer(1),
                                             PyValue::floating(1e298)),
         "the radius must be at most 9.5e297 m", "R/a0 would be beyond the largest double"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.got) << c.why;
        EXPECT_EQ(c.got.error(), (PyError{ErrKind::Value, c.message})) << c.why;
    }
    const Json reply = reply_to(R"({"key":"hydrogen_radial_probability","inputs":{"n":1,"l":1,"Z":1,"R":"0.1 nm"}})");
    EXPECT_EQ(text_of(reply, "message"),
              "Probability of finding the electron within a radius: the orbital quantum number must satisfy 0 <= l <= "
              "n - 1.");
}

class RadialPrecision : public model_test::KeptPrecision {};

Result<PyValue> n30(double R_a0) {
    return compute_hydrogen_radial_probability(direct_run(), PyValue::integer(30), PyValue::integer(0), PyValue::integer(1),
                                               PyValue::floating(R_a0 * kA0));
}

// The caller's precision comes back after an answer, a refusal and a failure in the middle of the
// 40-digit sums, and the answers are Floats whatever that precision was.
TEST_F(RadialPrecision, IsPutBackOnEveryWayOut) {
    for (std::uint64_t caller : {53u, 20u, 100u, 300u}) {
        working_precision() = caller;
        const auto answer = n30(900);
        ASSERT_TRUE(answer);
        EXPECT_EQ(working_precision(), caller);
        for (const char* name : {"P_inside", "P_outside", "R_a0"})
            EXPECT_TRUE(get_item(*answer, make_str(std::string_view(name)))->is(Kind::Float)) << name;

        EXPECT_FALSE(n30(0));
        EXPECT_EQ(working_precision(), caller) << "refused before raising";
    }

    working_precision() = 53;
    const std::uint64_t before = budget_counter();
    ASSERT_TRUE(n30(900));
    const std::uint64_t cost = budget_counter() - before;
    // Stopped by the work budget near the end of the sums, with the precision raised.
    set_budget_limit(budget_counter() + cost - 10);
    const auto stopped = n30(900);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), (PyError{ErrKind::Unsupported, "work limit"}));
    EXPECT_EQ(working_precision(), 53u);
}

TEST_F(RadialPrecision, BothRunsAgree) {
    const Json reply = reply_to(request(30, 0, 1, 900 * kA0));
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << "the re-run starts from the same precision";
    EXPECT_TRUE(twelve_digits(number(output(reply, "P_inside")), 0.176740737631308723684728657202));
    EXPECT_EQ(working_precision(), 53u);
}

}  // namespace

}  // namespace hydrogen_radial_test
