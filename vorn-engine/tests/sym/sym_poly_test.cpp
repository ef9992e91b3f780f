// Polynomials over the rationals: the operations against sympy's Poly over QQ, the zero polynomial and
// constants, and what the methods of a Poly value show.
#include <gtest/gtest.h>

#include "../runtime/value_builders.h"
#include "runtime/py_methods.h"
#include "sym_test_support.h"

namespace vorn::sym_poly_test {
namespace {

using Coeffs = std::vector<mpq_class>;

const SymName kX("x");

// "[c0,c1,...]", lowest degree first.
Coeffs read_coeffs(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') throw std::invalid_argument(std::string(text));
    Coeffs out;
    text = text.substr(1, text.size() - 2);
    while (!text.empty()) {
        const auto comma = text.find(',');
        mpq_class q(std::string(text.substr(0, comma)), 10);
        q.canonicalize();
        out.push_back(std::move(q));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return out;
}

std::string coeffs_text(const Coeffs& c) {
    std::string out = "[";
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (k) out += ',';
        out += c[k].get_str();
    }
    return out + "]";
}

std::string poly_text(const Poly& p) { return coeffs_text(p.coeffs); }

// The result of one operation in the table's form.
std::string apply(const std::string& op, const Poly& a, const std::string& second) {
    if (op == "mul") return poly_text(poly_mul(a, read_coeffs(second)));
    if (op == "pow") return poly_text(poly_pow(a, static_cast<std::uint32_t>(std::stoul(second))));
    if (op == "divmod") {
        const auto [q, r] = poly_divmod(a, read_coeffs(second));
        return poly_text(q) + ";" + poly_text(r);
    }
    if (op == "gcd") return poly_text(poly_gcd(a, poly_new(kX, read_coeffs(second))));
    if (op == "sqf_part") return poly_text(poly_sqf_part(a));
    if (op == "integrate") return poly_text(poly_integral(a));
    if (op == "sqf_list") {
        const auto [content, factors] = poly_sqf_list(a);
        std::string out = content.get_str();
        // Appended in place: g++ 12 at -O3 warns falsely on a literal + a temporary string.
        for (const auto& [f, m] : factors) out.append(";").append(poly_text(f)).append(":").append(std::to_string(m));
        return out;
    }
    throw std::invalid_argument("unknown operation " + op);
}

TEST(PolyOracle, OperationsMatchSympyOverTheRationals) {
    const auto rows = test::table_rows("sym/poly_ops.tsv");
    ASSERT_GT(rows.size(), 200u);
    for (const auto& r : rows) {
        ASSERT_EQ(r.size(), 5u) << r[0];
        const Poly a = poly_new(kX, read_coeffs(r[2]));
        EXPECT_EQ(apply(r[1], a, r[3]), r[4]) << r[0] << ": " << r[1] << " " << r[2] << " " << r[3];
    }
}

// Results that need no oracle: each follows from the definitions.
TEST(PolyOperations, ZeroConstantsAndOperandsKeptAsTheyAre) {
    const Poly zero = poly_new(kX, {});
    const Poly seven = poly_new(kX, {mpq_class(7, 2)});
    EXPECT_EQ(symexpr_display(poly_to_expr(zero)), "0");
    for (const Poly& p : {poly_monic(zero), poly_derivative(zero), poly_integral(zero), poly_sqf_part(zero)})
        EXPECT_TRUE(poly_is_zero(p));
    EXPECT_EQ(poly_eval_rational(zero.coeffs, mpq_class(3)), 0);
    EXPECT_TRUE(poly_derivative(seven).coeffs.empty());
    EXPECT_EQ(poly_text(poly_integral(seven)), "[0,7/2]");
    EXPECT_EQ(poly_text(poly_sqf_part(seven)), "[1]");
    EXPECT_EQ(poly_eval_rational(poly_new(kX, {1, 0, 1}).coeffs, mpq_class(1, 2)), mpq_class(5, 4));
    EXPECT_EQ(poly_text(poly_new(kX, {1, 2, 0, 0})), "[1,2]");

    // Every result shares the operand's generator text.
    const Poly a = poly_new(kX, {-1, 0, 1});
    for (const Poly& p : {poly_add(a, seven.coeffs), poly_mul(a, a.coeffs), poly_pow(a, 3), poly_monic(a),
                          poly_derivative(a), poly_integral(a), poly_sqf_part(a), poly_divmod(a, seven.coeffs).first})
        EXPECT_TRUE(p.gen.shares_text(kX));

    // A dividend of lower degree is the remainder itself, with its symbolic coefficients.
    const Poly symbolic{{}, kX, SharedSymList(SymList{sym_pi()})};
    const auto [q, r] = poly_divmod(symbolic, a.coeffs);
    EXPECT_TRUE(poly_is_zero(q));
    EXPECT_TRUE(r.sym_coeffs.shares(symbolic.sym_coeffs));
    EXPECT_TRUE(poly_monic(symbolic).sym_coeffs.shares(symbolic.sym_coeffs));
}

// A pass that finds only a constant still advances the multiplicity: 3 x**4 (x + 1) has the factor
// x + 1 once and x four times.
TEST(PolyOperations, SquareFreeFactorsAreMonicCoprimeAndRebuildThePolynomial) {
    const Poly p = poly_new(kX, {0, 0, 0, 0, 3, 3});  // 3 x**4 (x + 1)
    const auto [content, factors] = poly_sqf_list(p);
    EXPECT_EQ(content, 3);
    ASSERT_EQ(factors.size(), 2u);
    EXPECT_EQ(poly_text(factors[0].first), "[1,1]");
    EXPECT_EQ(factors[0].second, 1u);
    EXPECT_EQ(poly_text(factors[1].first), "[0,1]");
    EXPECT_EQ(factors[1].second, 4u);
    Poly product = poly_new(kX, {content});
    for (const auto& [f, m] : factors) product = poly_mul(product, poly_pow(f, m).coeffs);
    EXPECT_EQ(product.coeffs, p.coeffs);
}

// What the methods of a Poly value show, through the runtime's dispatcher.
TEST(PolyMethods, TextsOfTheMethodResults) {
    auto poly = [](Coeffs c) { return poly_value(poly_new(kX, std::move(c))); };
    struct Case {
        const char* why;
        PyValue receiver;
        const char* method;
        ValueVec args;
        const char* text;
    };
    const Case cases[] = {
        {"sqf_list of x**3 - 3x + 2", poly({2, -3, 0, 1}), "sqf_list", {},
         "(1, [(Poly(x + 2, x, domain='QQ'), 1), (Poly(x - 1, x, domain='QQ'), 2)])"},
        {"sqf_list of 2x**2", poly({0, 0, 2}), "sqf_list", {}, "(2, [(Poly(x, x, domain='QQ'), 2)])"},
        {"sqf_list of zero", poly({}), "sqf_list", {}, "(0, [])"},
        {"sqf_part", poly({2, -3, 0, 1}), "sqf_part", {}, "Poly(x**2 + x - 2, x, domain='QQ')"},
        {"monic", poly({-2, 0, 2}), "monic", {}, "Poly(x**2 - 1, x, domain='QQ')"},
        {"diff", poly({1, 1, 1}), "diff", {}, "Poly(2*x + 1, x, domain='QQ')"},
        {"integrate", poly({1, 0, 3}), "integrate", {}, "Poly(x**3 + x, x, domain='QQ')"},
        {"eval at a Fraction is exact", poly({1, 0, 1}), "eval", {test::Q(1, 2)}, "5/4"},
        {"eval at an Int", poly({0, 0, 1}), "eval", {test::I(2)}, "4"},
    };
    for (const auto& c : cases) {
        const auto r = call_method(c.receiver, c.method, c.args);
        ASSERT_TRUE(r) << c.why << ": " << error_text(r.error());
        EXPECT_EQ(value_repr(*r), c.text) << c.why;
    }
    const Poly g = poly_gcd(poly_new(kX, {-2, 0, 2}), poly_new(kX, {-4, 4}));
    EXPECT_EQ(value_repr(poly_value(g)), "Poly(x - 1, x, domain='QQ')");
}

}  // namespace
}  // namespace vorn::sym_poly_test
