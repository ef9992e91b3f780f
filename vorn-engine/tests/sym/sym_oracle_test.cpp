// Canonical expressions against sympy: each row of the committed table is built through the program's
// constructors and must have sympy's values at three points, sympy's exact number where sympy's result
// is one, and sympy's text where both canonical forms are the same.
#include <gtest/gtest.h>

#include "../runtime/value_builders.h"
#include "sym_test_support.h"

namespace vorn {
namespace {

using symtest::Complex;

const symtest::Point kPoints[] = {
    {{"x", 0.75L}, {"y", 1.25L}, {"z", 2.5L}},
    {{"x", 1.625L}, {"y", 0.375L}, {"z", 1.75L}},
    {{"x", -2.5L}, {"y", 2.25L}, {"z", 0.625L}},
};

std::optional<Complex> parse_value(const std::string& cell) {
    if (cell == "undefined") return std::nullopt;
    const auto blank = cell.find(' ');
    return Complex(std::stold(cell.substr(0, blank)), std::stold(cell.substr(blank + 1)));
}

TEST(SymOracle, ExpressionsMatchSympy) {
    const auto rows = test::table_rows("sym/expressions.tsv");
    ASSERT_GT(rows.size(), 500u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 7u) << r[0];
        const std::string& prefix = r[1];
        SCOPED_TRACE(r[0] + ": " + prefix);
        const SymExpr e = symtest::build(prefix);
        const std::string text = symexpr_display(e);

        const std::string& exact = r[2];
        if (exact == "zoo") {
            EXPECT_TRUE(e.is(SymTag::ComplexInfinity)) << text;
        } else if (exact == "nan") {
            EXPECT_TRUE(e.is(SymTag::NaN)) << text;
        } else if (exact != "-") {
            ASSERT_TRUE(e.is(SymTag::Num)) << text;
            mpq_class want(exact, 10);
            want.canonicalize();
            EXPECT_EQ(e.num(), want) << text;
        }
        if (r[3] != "-") {
            EXPECT_EQ(text, r[3]);
        }

        for (std::size_t p = 0; p < 3; ++p) {
            const auto want = parse_value(r[4 + p]);
            if (!want) continue;
            const Complex got = symtest::evaluate(e, kPoints[p]);
            const long double scale = std::max(1.0L, std::abs(*want));
            EXPECT_LE(std::abs(got - *want), 1e-12L * scale) << text << " at point " << p << ": got " << got.real()
                                                             << " " << got.imag();
        }
    }
}

}  // namespace
}  // namespace vorn
