// The expression type: the total order, structural equality, the term split, sharing of parts on copy,
// free symbols and the small utilities.
#include <gtest/gtest.h>

#include "sym_test_support.h"

namespace vorn::sym_core_test {
namespace {

using symtest::build;

int sign_of(std::strong_ordering o) { return o < 0 ? -1 : (o > 0 ? 1 : 0); }

TEST(SymOrder, RanksVariantsThenContents) {
    struct Case {
        const char* why;
        SymExpr a, b;
        int order;  // of a against b
    };
    const Case cases[] = {
        {"numbers by value", build("-1/2"), build("0"), -1},
        {"numbers by value, not by text", build("1/3"), build("1"), -1},
        {"a number before every other variant", build("1000000000000"), sym_pi(), -1},
        {"pi before E", sym_pi(), sym_e(), -1},
        {"E before a symbol", sym_e(), build("a"), -1},
        {"a prefix name first", build("x"), build("x1"), -1},
        {"bytes, capitals first", build("X"), build("x"), -1},
        {"unsigned bytes", sym_symbol("\xc3\xa9"), build("z"), 1},
        {"a symbol before a sum", build("z"), build("(add x 1)"), -1},
        {"a sum before a product", build("(add x 1)"), build("(mul 2 x)"), -1},
        {"a product before a power", build("(mul 2 x)"), build("(pow x 2)"), -1},
        {"the shorter list first", build("(mul 2 x)"), build("(mul 2 x y)"), -1},
        {"lists by their first unequal element", build("(mul 2 y)"), build("(mul 3 x)"), -1},
        {"powers by base first", build("(pow x 3)"), build("(pow y 2)"), -1},
        {"powers by exponent next", build("(pow x 2)"), build("(pow x 3)"), -1},
        {"functions by kind first", build("(cos a)"), build("(sin b)"), 1},
        {"functions by argument next", build("(sin a)"), build("(sin b)"), -1},
        {"a function before zoo", build("(sin x)"), sym_zoo(), -1},
        {"zoo before nan", sym_zoo(), sym_nan(), -1},
        {"nan equals nan", sym_nan(), sym_nan(), 0},
        {"zoo equals zoo", sym_zoo(), sym_zoo(), 0},
        {"separately built sums", build("(add x (sin y))"), build("(add (sin y) x)"), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign_of(symexpr_cmp(c.a, c.b)), c.order) << c.why;
        EXPECT_EQ(sign_of(symexpr_cmp(c.b, c.a)), -c.order) << c.why;
        EXPECT_EQ(symexpr_eq(c.a, c.b), c.order == 0) << c.why;
    }
}

TEST(SymEquality, ComparesStructureIncludingNodesAsWritten) {
    // Two nodes of different variants are never equal, even with the same display.
    EXPECT_FALSE(symexpr_eq(build("(Pow 2 2)"), build("4")));
    EXPECT_FALSE(symexpr_eq(build("(Mul x y)"), build("(Mul y x)")));
    EXPECT_TRUE(symexpr_eq(build("(Mul x y)"), build("(Mul x y)")));
    EXPECT_TRUE(symexpr_eq(sym_symbol("x"), sym_symbol(SymName("x"))));
}

TEST(SymCopy, SharesEveryPartButTheDigits) {
    SymExpr sum = build("(add 1 x (pow x 2) (sin y))");
    const SymExpr copy = sym_clone(sum);
    ASSERT_TRUE(copy.is(SymTag::Add));
    EXPECT_EQ(copy.items().data(), sum.items().data()) << "one list for both";
    const SymExpr& power = copy.items()[2];
    const SymExpr power_copy = power;
    EXPECT_EQ(&power_copy.base(), &power.base());
    EXPECT_EQ(&power_copy.exponent(), &power.exponent());
    const SymExpr& fn = copy.items()[3];
    EXPECT_EQ(&SymExpr(fn).arg(), &fn.arg());
    const SymName name("x");
    EXPECT_TRUE(SymName(name).shares_text(name));

    // Releasing the original leaves the copy whole.
    sum = sym_integer(0);
    EXPECT_EQ(symexpr_display(copy), "x**2 + x + sin(y) + 1");

    // A moved-from expression is NaN and can be reused.
    SymExpr moved = build("(mul 2 x)");
    SymExpr target = std::move(moved);
    EXPECT_TRUE(moved.is(SymTag::NaN));
    moved = target;
    EXPECT_TRUE(symexpr_eq(moved, target));
    // Assigning a part of an expression to that expression.
    SymExpr outer = build("(sin (cos x))");
    outer = SymExpr(outer.arg());
    EXPECT_EQ(symexpr_display(outer), "cos(x)");
}

TEST(SymSplitTerm, GivesCoefficientAndMonomial) {
    struct Case {
        const char* term;
        const char* coeff;
        const char* monomial;
    };
    const Case cases[] = {
        {"-3/4", "-3/4", "1"},
        {"(mul 2 x)", "2", "x"},
        {"(mul -3 x y)", "-3", "x*y"},
        {"x", "1", "x"},
        {"(mul x y)", "1", "x*y"},
        {"(add x 1)", "1", "x + 1"},
        {"(Mul 5 x (add y 1))", "5", "x*(y + 1)"},
    };
    for (const auto& c : cases) {
        const SymExpr t = build(c.term);
        const TermSplit s = sym_split_term(t);
        EXPECT_EQ(s.coeff, mpq_class(c.coeff)) << c.term;
        EXPECT_EQ(symexpr_display(s.monomial), c.monomial) << c.term;
    }
    // The rest of a longer product is a new product of the remaining factors, in their order.
    const TermSplit s = sym_split_term(build("(mul 2 y x)"));
    ASSERT_TRUE(s.monomial.is(SymTag::Mul));
    EXPECT_TRUE(symexpr_eq(s.monomial, build("(Mul x y)")));
}

TEST(SymFreeSymbols, AppendsNewNamesInOrderOfFirstAppearance) {
    struct Case {
        const char* expr;
        std::vector<std::string> already;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"(add (mul 2 pi) E 3)", {}, {}},
        {"(mul (sin x) (pow x y))", {}, {"x", "y"}},
        {"(add (mul x y) (pow x 2))", {}, {"x", "y"}},
        {"(pow 2 z)", {}, {"z"}},
        {"(add x y)", {"y"}, {"y", "x"}},
        {"(add a b)", {"b", "a"}, {"b", "a"}},
    };
    for (const auto& c : cases) {
        std::vector<SymName> names;
        for (const auto& n : c.already) names.emplace_back(n);
        sym_free_symbols(build(c.expr), names);
        std::vector<std::string> got;
        for (const SymName& n : names) got.push_back(*n);
        EXPECT_EQ(got, c.after) << c.expr;
        EXPECT_EQ(sym_is_constant(build(c.expr)), c.after.empty() && c.already.empty()) << c.expr;
    }
    // Two nodes with the same name count once; a collected name shares the symbol's text.
    std::vector<SymName> names;
    const SymExpr x1 = sym_symbol("x");
    sym_free_symbols(sym_add_node({x1, sym_symbol("x")}), names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].shares_text(x1.name()));
}

TEST(SymTreeSize, CountsSharedPartsAtEachPlaceAndStopsPastTheLimit) {
    // (x + 1)**2 * sin(y): the product, the power, the sum with its two terms, the exponent, sin and y.
    const SymExpr e = build("(mul (pow (add x 1) 2) (sin y))");
    EXPECT_EQ(sym_tree_size(e), 8u);
    EXPECT_EQ(sym_tree_size(build("x")), 1u);
    // A sum of 1,000 copies of one shared product counts each copy: 1 + 1000 * 3 nodes.
    const SymExpr xy = build("(mul x y)");
    SymList copies(1000, xy);
    const SymExpr sum = sym_add_node(std::move(copies));
    EXPECT_EQ(sym_tree_size(sum), 3001u);
    // With a limit the count stops as soon as it passes it: a larger tree counts as the limit plus one.
    for (std::uint64_t limit : {0u, 1u, 7u, 100u, 3000u}) EXPECT_EQ(sym_tree_size(sum, limit), limit + 1) << limit;
    EXPECT_EQ(sym_tree_size(sum, 3001), 3001u);
}

// A charge of n steps ends as n single steps of the counted operators would: within the allowance the
// counter grows by n; past it the counter stops one past the limit, the hit flag is set and the error is
// the budget's own. Each row runs its charges in order within one fresh allowance.
TEST(BudgetSteps, EndAsSingleStepsWould) {
    struct Charge {
        std::uint64_t steps;
        bool paid;
        std::uint64_t counted;  // since the allowance began
    };
    struct Case {
        const char* why;
        std::uint64_t allowance;
        std::vector<Charge> charges;
    };
    const Case cases[] = {
        {"charges that use the allowance up exactly", 5, {{3, true, 3}, {2, true, 5}, {0, true, 5}}},
        {"the step past the allowance fails alone", 5, {{5, true, 5}, {1, false, 6}}},
        {"a charge larger than what is left stops one past the limit", 5, {{2, true, 2}, {1000, false, 6}}},
        {"beyond the limit each charge adds one step", 0, {{7, false, 1}, {7, false, 2}, {0, true, 2}}},
        {"a charge of the largest size stops one past the limit too", 100,
         {{100, true, 100}, {UINT64_MAX, false, 101}}},
    };
    for (const auto& c : cases) {
        const symtest::WorkAllowance allowance(c.allowance);
        const std::uint64_t before = budget_counter();
        bool hit = false;
        for (const Charge& ch : c.charges) {
            const auto r = budget_steps(ch.steps);
            EXPECT_EQ(r.has_value(), ch.paid) << c.why << ", " << ch.steps;
            if (!r) {
                EXPECT_EQ(error_text(r.error()), "Unsupported(\"work limit\")") << c.why;
            }
            hit = hit || !ch.paid;
            EXPECT_EQ(budget_counter() - before, ch.counted) << c.why << ", " << ch.steps;
            EXPECT_EQ(budget_hit(), hit) << c.why << ", " << ch.steps;
        }
    }
}

TEST(SymUtilities, NegationQuotientRootAndRationals) {
    struct Case {
        SymExpr got;
        const char* text;
    };
    const Case cases[] = {
        {sym_neg(sym_integer(0)), "0"},
        {sym_neg(sym_zoo()), "zoo"},
        {sym_neg(build("(neg x)")), "x"},
        {sym_neg(build("3/4")), "-3/4"},
        {sym_div(sym_integer(0), sym_integer(0)), "nan"},
        {sym_div(build("x"), sym_integer(0)), "zoo"},
        {sym_div(build("x"), sym_integer(1)), "x"},
        {sym_sqrt(sym_integer(4)), "2"},
        {sym_sqrt(sym_integer(8)), "2*sqrt(2)"},
        {sym_sqrt(build("(pow x 2)")), "Abs(x)"},
    };
    for (const auto& c : cases) EXPECT_EQ(symexpr_display(c.got), c.text);
    EXPECT_EQ(rational_from_ints(-1, 2), mpq_class(-1, 2));
    EXPECT_EQ(rational_from_ints(64, 1), mpq_class(64));
    EXPECT_EQ(rational_from_ints(-6, 4), mpq_class(-3, 2));
    EXPECT_EQ(rational_from_ints(INT64_MIN, UINT64_MAX).get_den(), mpz_class("18446744073709551615"));
}

}  // namespace
}  // namespace vorn::sym_core_test
