// Random expression trees, bindings and relations thrown at the evaluators, the analysis, the solver
// and the formula path: nothing may crash (the suite also runs under the sanitizers), and the few
// invariants that hold for every input must hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/formula.h"
#include "engine/lib.h"
#include "numeric/pymath.h"
#include "runtime/num.h"

namespace engine_formula_random_test {

using namespace vorn;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const char* const kNames[] = {"a", "b", "c", "x", "unbound"};

class Random {
public:
    explicit Random(std::uint32_t seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    // Finite values that stress the arithmetic: zeros, ones, the ends of the range, subnormals.
    double finite_value() {
        static const double special[] = {0.0,   -0.0, 1.0,   -1.0,    2.0,     -2.0,    0.5,    3.0,    1.0 / 3.0,
                                         1e-16, 1e16, 1e300, -1e300,  1e-300,  5e-324,  -5e-324, 1.7976931348623157e308,
                                         0.36787944117144233, -0.36787944117144233, 700.0, -745.0, 1e-8};
        if (chance(0.6)) return special[below(std::size(special))];
        const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(rng_);
        return mantissa * std::pow(10.0, below(41) - 20);
    }

    double any_value() {
        if (chance(0.05)) return kNaN;
        if (chance(0.05)) return chance(0.5) ? kInf : -kInf;
        return finite_value();
    }

    ExprNode tree(int depth) {
        const int leaf_kinds = 4, all_kinds = 8;
        const int kind = depth <= 0 ? below(leaf_kinds) : below(all_kinds);
        switch (kind) {
        case 0: return ExprNode{ExprNum{finite_value()}};
        case 1: {
            // Now and then the cube-root exponents the evaluator treats specially.
            if (chance(0.3)) return ExprNode{ExprRatio{chance(0.5) ? 1.0 : -1.0, 3.0}};
            return ExprNode{ExprRatio{finite_value(), finite_value()}};
        }
        case 2: return ExprNode{ExprCplx{finite_value(), chance(0.5) ? 0.0 : finite_value()}};
        case 3: return ExprNode{ExprSym{kNames[below(std::size(kNames))]}};
        case 4: return ExprNode{ExprAdd{list(depth - 1, below(4))}};
        case 5: return ExprNode{ExprMul{list(depth - 1, below(4))}};
        case 6: return ExprNode{ExprPow{ExprBox(tree(depth - 1)), ExprBox(tree(depth - 1))}};
        default: {
            // A call without arguments cannot come from the package, but trees built in code may hold one.
            const int args = chance(0.03) ? 0 : 1 + below(2);
            return ExprNode{ExprCall{static_cast<ExprFunc>(below(16)), list(depth - 1, args)}};
        }
        }
    }

    std::vector<ExprNode> list(int depth, int n) {
        std::vector<ExprNode> out;
        for (int i = 0; i < n; ++i) out.push_back(tree(depth));
        return out;
    }

    ExprBindings bindings() {
        ExprBindings b;
        for (const char* name : {"a", "b", "c", "x"})
            if (chance(0.9)) b[name] = any_value();
        return b;
    }

    RelationSpec relation() {
        static const char* const kSigns[] = {"any", "positive", "nonnegative", "odd"};
        RelationSpec rel;
        rel.key = "random";
        rel.name = "Random";
        rel.lhs = "x";
        rel.dimensions_consistent = chance(0.8);
        for (const char* name : {"x", "a", "b", "c"}) {
            SymbolSpec s;
            s.name = name;
            s.kind = "ratio";
            s.role = "plain";
            s.sign = chance(0.6) ? "any" : kSigns[below(4)];
            rel.symbols.push_back(std::move(s));
        }
        for (const char* name : {"x", "a", "b", "c"}) {
            if (chance(0.2)) continue;
            std::vector<FormVariant> variants;
            for (int i = below(4); i > 0; --i) {
                FormVariant fv{list(3, below(3)), {}, {}, tree(3), std::nullopt};
                if (chance(0.3)) fv.alt = tree(3);
                variants.push_back(std::move(fv));
            }
            rel.forms.insert_or_assign(name, std::move(variants));
        }
        // Random residual terms rarely vanish; without any, every finite real value of a form passes.
        if (chance(0.6)) rel.residual_terms = list(3, below(4));
        rel.residual_bounded = list(2, below(2));
        return rel;
    }

private:
    std::mt19937 rng_;
};

bool same_error(const std::expected<std::complex<double>, std::string>& a,
                const std::expected<BoundedValue, std::string>& b) {
    return a.has_value() == b.has_value() && (a.has_value() || a.error() == b.error());
}

TEST(FormulaRandom, EvaluationAndAnalysis) {
    Random r(12345);
    for (int i = 0; i < 4000; ++i) {
        const ExprNode t = r.tree(5);
        const ExprBindings b = r.bindings();
        const auto plain = eval_complex(t, b);
        const auto bounded = eval_with_error(t, b);
        ASSERT_TRUE(same_error(plain, bounded)) << "case " << i << ": both evaluators fail alike";
        if (bounded) {
            EXPECT_FALSE(bounded->err < 0.0) << "case " << i << ": an error bound is never negative";
        }
        // A value in range has the magnitude of its modulus.
        const auto m = direct_magnitude(t, b);
        if (plain && std::isfinite(plain->real()) && std::isfinite(plain->imag()) && std::abs(*plain) > 0) {
            ASSERT_TRUE(m) << "case " << i;
            EXPECT_EQ(*m, log10_f64(std::hypot(plain->real(), plain->imag()))) << "case " << i;
        }
        (void)magnitude_estimate(t, b);
        (void)magnitude_is_reliable(t, b);
        if (const auto s = sign_estimate(t, b)) {
            EXPECT_TRUE(*s == 1.0 || *s == -1.0) << "case " << i;
        }
        (void)value_is_reliable(t, b);
        (void)contains_log1p(t);
    }
}

TEST(FormulaRandom, Solver) {
    Random r(777);
    for (int i = 0; i < 1500; ++i) {
        const RelationSpec rel = r.relation();
        ExprBindings known = r.bindings();
        known.erase("x");
        const auto result = solve_relation(rel, "x", known);
        if (result) {
            EXPECT_TRUE(std::isfinite(result->value)) << "case " << i;
            EXPECT_FALSE(result->error < 0.0) << "case " << i;
            continue;
        }
        const SolveFailure& f = result.error();
        if (const auto* s = std::get_if<SeveralSolutions>(&f)) {
            EXPECT_GE(s->values.size(), 2u) << "case " << i;
        }
        if (const auto* s = std::get_if<SignViolation>(&f)) {
            EXPECT_FALSE(s->values.empty()) << "case " << i;
        }
        if (!std::holds_alternative<InputSignViolation>(f)) {
            const std::string symbol = std::visit([](const auto& v) { return v.symbol; }, f);
            EXPECT_EQ(symbol, "x") << "case " << i;
        }
        EXPECT_FALSE(explain_no_solution(rel, {}, f, {}).empty());
    }
}

// Random relations written into a package, read by the loader and computed through the JSON entry.
// g++ 12 inlines the strings built here far enough to warn falsely of a memcpy beyond any object's size
// (its known -Wstringop-overflow and -Wrestrict faults with std::string); the pop keeps the rest of a unity batch warned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
TEST(FormulaRandom, ThroughTheJsonEntry) {
    Random r(4242);
    const char* const kOutcomes[] = {"SOLVED",         "INVALID_INPUT", "NEEDS_INPUT", "INTERNAL_ERROR",
                                     "OUT_OF_SCOPE",   "AMBIGUOUS"};
    for (int i = 0; i < 1000; ++i) {
        ModelRegistry pack;
        KindSpec ratio;
        ratio.name = "ratio";
        ratio.unit = "1";
        pack.kinds.emplace("ratio", ratio);
        RelationSpec rel = r.relation();
        rel.key = "random";
        pack.relations.push_back(std::move(rel));

        std::string request = R"({"key": "random", "inputs": {)";
        bool first = true;
        const std::pair<const char*, double> given[] = {{"a", 0.85}, {"b", 0.85}, {"c", 0.85}, {"x", 0.15}, {"q", 0.03}};
        for (const auto& [name, p] : given) {
            if (!r.chance(p)) continue;
            if (!first) request += ", ";
            first = false;
            const double v = r.finite_value();
            request += std::string("\"") + name + "\": " + (r.chance(0.5) ? write_json(Json::number(v)) : "\"" + format_significant(17, v) + "\"");
        }
        request += "}";
        if (r.chance(0.3)) request += std::string(R"(, "target": ")") + kNames[r.below(std::size(kNames))] + "\"";
        request += "}";

        const std::string reply = compute_json(pack, request);
        const auto parsed = parse_json(reply);
        ASSERT_TRUE(parsed) << request << " -> " << reply;
        const Json* outcome = parsed->find("outcome");
        ASSERT_NE(outcome, nullptr) << reply;
        EXPECT_NE(std::find(std::begin(kOutcomes), std::end(kOutcomes), outcome->text()), std::end(kOutcomes))
            << request << " -> " << reply;
        if (outcome->text() == "SOLVED") {
            const Json* value = parsed->find("value");
            ASSERT_NE(value, nullptr);
            EXPECT_TRUE(value->is_number()) << reply;
        }
    }
}
#pragma GCC diagnostic pop

}  // namespace

}  // namespace engine_formula_random_test
