// mpmath.diff and mpmath.taylor of plain Function values: the value, Ridders' first derivative in
// doubles, the central difference at raised precision, and the refusals.
#include <cmath>
#include <vector>

#include "numeric/pympf_calc.h"
#include "numeric_test_util.h"

using namespace vorn;
using namespace vorn::test;

namespace {

using Diff = PrecisionFixture;

// x ** 3 with the runtime's operators, so Mpf arguments give Mpf results.
PyValue cube() {
    return make_function([](std::span<const PyValue> a) -> Result<PyValue> {
        const PyValue sq = TRY(op_mul(a[0], a[0]));
        return op_mul(sq, a[0]);
    });
}

// Records every argument and the working precision of each call, then answers with `inner`.
struct Recorder {
    std::vector<PyValue> args;
    std::vector<std::uint64_t> precisions;
    PyValue function(NativeFn inner) {
        return make_function([this, inner](std::span<const PyValue> a) -> Result<PyValue> {
            args.push_back(a[0]);
            precisions.push_back(working_precision());
            return inner(a);
        });
    }
};

Result<PyValue> diff(std::initializer_list<PyValue> args) { return mpmath_diff(std::vector<PyValue>(args)); }
Result<PyValue> taylor(std::initializer_list<PyValue> args) { return mpmath_taylor(std::vector<PyValue>(args)); }

PyValue list(ValueVec v) { return make_list(std::move(v)); }

struct Case {
    const char* why;
    Result<PyValue> got;
    std::string expected;  // repr of the value, or the error text
};

TEST_F(Diff, ArgumentsAndRefusals) {
    const PyValue g = cube();
    const std::string not_a_number = error_text(value_to_f64(text("a")).error());
    const Case cases[] = {
        {"the function alone", diff({g}), "Type(\"diff() needs a point\")"},
        {"order 0 is the value itself", diff({g, F(2.0), I(0)}), "8.0"},
        {"order 0 calls with a Float", diff({g, I(2), I(0)}), "8.0"},
        {"a negative order counts as 0", diff({g, F(2.0), I(-3)}), "8.0"},
        {"a one-item List is one point", diff({g, list({F(2.0)}), list({I(0)})}), "8.0"},
        {"order 2 needs an expression", diff({g, F(2.0), I(2)}),
         "Unsupported(\"mpmath.diff of higher order of a function with no expression\")"},
        {"two points need an expression, even with the default orders [1, 0]", diff({g, list({F(1.0), F(2.0)})}),
         "Unsupported(\"mpmath.diff of higher order of a function with no expression\")"},
        {"orders longer than the point", diff({g, F(1.0), list({I(1), I(2)})}),
         "Type(\"diff(): the orders do not match the point\")"},
        {"an empty point with one order", diff({g, list({}), I(1)}),
         "Type(\"diff(): the orders do not match the point\")"},
        {"a point that is not a number", diff({g, text("a")}), not_a_number},
        {"a point item that is not a number", diff({g, list({F(1.0), text("a")})}), not_a_number},
        {"an order that is not a number", diff({g, F(1.0), text("a")}), not_a_number},
        {"a value that is not callable, order 0", diff({I(5), F(1.0), I(0)}), "Type(\"object is not callable\")"},
        {"a value that is not callable, order 1", diff({I(5), F(1.0)}), "Type(\"object is not callable\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.got), c.expected) << c.why;
}

TEST_F(Diff, OrdersAreCappedAt100) {
    const PyValue g = cube();
    const std::string refused = "Unsupported(\"mpmath.diff of an order above 100\")";
    const Case cases[] = {
        {"one order above the cap", diff({g, F(1.0), I(101)}), refused},
        {"a huge order", diff({g, F(1.0), F(1e300)}), refused},
        {"orders whose sum passes the cap", diff({g, list({F(1.0), F(2.0)}), list({I(60), I(41)})}), refused},
        {"orders whose sum would wrap around 64 bits",
         diff({g, list({F(1.0), F(2.0)}), list({F(1.8e19), F(1.8e19)})}), refused},
        {"100 itself is within the cap (and needs an expression)", diff({g, F(1.0), I(100)}),
         "Unsupported(\"mpmath.diff of higher order of a function with no expression\")"},
        {"taylor above the cap", taylor({g, F(0.0), I(101)}),
         "Unsupported(\"mpmath.taylor of an order above 100\")"},
        {"taylor at the cap (and needs an expression)", taylor({g, F(0.0), I(100)}),
         "Unsupported(\"mpmath.taylor of a function with no expression\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.got), c.expected) << c.why;
}

TEST_F(Diff, RiddersInDoubles) {
    struct RidCase {
        const char* why;
        PyValue f;
        double x, expected, tolerance;
    };
    const PyValue exp_f = make_function([](std::span<const PyValue> a) -> Result<PyValue> {
        return PyValue::floating(std::exp(TRY(value_to_f64(a[0]))));
    });
    const PyValue sin_f = make_function([](std::span<const PyValue> a) -> Result<PyValue> {
        return PyValue::floating(std::sin(TRY(value_to_f64(a[0]))));
    });
    const RidCase cases[] = {
        {"a cubic at 2", cube(), 2.0, 12.0, 1e-12},
        {"exp at 1", exp_f, 1.0, std::exp(1.0), 1e-12},
        {"sin at 0", sin_f, 0.0, 1.0, 1e-12},
        {"a cubic far from zero (the first step grows with |x|)", cube(), 1000.0, 3e6, 1e-5},
    };
    for (const auto& c : cases) {
        auto r = diff({c.f, F(c.x)});
        ASSERT_TRUE(r) << c.why << ": " << error_text(r.error());
        ASSERT_EQ(r->kind(), Kind::Float) << c.why;
        EXPECT_NEAR(r->as_float(), c.expected, c.tolerance) << c.why;
    }
    auto four = diff({cube(), F(2.0), I(0), I(0)});
    ASSERT_TRUE(four);
    EXPECT_NEAR(four->as_float(), 12.0, 1e-12) << "with four arguments the orders default to [1]";
}

TEST_F(Diff, RiddersFirstStepAndErrors) {
    struct StepCase {
        double x, first_step;
    };
    for (const StepCase c : {StepCase{3.0, 0.3}, StepCase{0.0, 0.1}, StepCase{0.5, 0.1}, StepCase{-20.0, 2.0}}) {
        Recorder rec;
        const PyValue f = rec.function([](std::span<const PyValue> a) { return op_mul(a[0], a[0]); });
        auto d = ridders_derivative(f, c.x);
        ASSERT_TRUE(d);
        EXPECT_NEAR(*d, 2 * c.x, 1e-9) << c.x;
        ASSERT_GE(rec.args.size(), 2u);
        EXPECT_LE(rec.args.size(), 24u);
        EXPECT_EQ(rec.args[0].as_float(), c.x + c.first_step) << "the first call is at x + h";
        EXPECT_EQ(rec.args[1].as_float(), c.x - c.first_step);
    }

    const PyValue failing = make_function([](std::span<const PyValue>) -> Result<PyValue> { return value_error("no"); });
    const PyValue complex_valued =
        make_function([](std::span<const PyValue>) -> Result<PyValue> { return PyValue::complex(1, 1); });
    EXPECT_EQ(describe(diff({failing, F(1.0)})), "Value(\"no\")");
    EXPECT_EQ(describe(diff({complex_valued, F(1.0)})), error_text(value_to_f64(PyValue::complex(1, 1)).error()));
}

// Above 53 bits a plain function is differentiated by a central difference at 2p + 40 bits with
// h = 2^-(p + 10), and the result is an Mpf rounded to p bits.
TEST_F(Diff, CentralDifferenceAtRaisedPrecision) {
    ASSERT_TRUE(set_work_precision("workdps", I(30)));
    const std::uint64_t p = working_precision();
    ASSERT_EQ(p, 103u);
    Recorder rec;
    const PyValue f = rec.function([](std::span<const PyValue> a) -> Result<PyValue> {
        const PyValue sq = TRY(op_mul(a[0], a[0]));
        return op_mul(sq, a[0]);
    });
    auto r = diff({f, F(2.0)});
    ASSERT_TRUE(r) << error_text(r.error());
    ASSERT_EQ(r->kind(), Kind::Mpf);
    EXPECT_EQ(mpfr_get_prec(mpf_big(*r)), static_cast<mpfr_prec_t>(p));
    BigFloat twelve(64);
    mpfr_set_ui(twelve.get(), 12, MPFR_RNDN);
    EXPECT_LE(ulps_apart(mpf_big(*r), twelve.get(), static_cast<long>(p)), 1.0) << value_repr(*r);
    EXPECT_EQ(working_precision(), p);

    ASSERT_EQ(rec.args.size(), 2u);
    EXPECT_EQ(rec.precisions, (std::vector<std::uint64_t>{2 * p + 40, 2 * p + 40}));
    for (int side = 0; side < 2; ++side) {
        ASSERT_EQ(rec.args[side].kind(), Kind::Mpf);
        BigFloat want(400);
        mpfr_set_ui_2exp(want.get(), 1, -static_cast<long>(p) - 10, MPFR_RNDN);
        if (side == 1) mpfr_neg(want.get(), want.get(), MPFR_RNDN);
        mpfr_add_ui(want.get(), want.get(), 2, MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(mpf_big(rec.args[side]), want.get())) << "x0 + h, then x0 - h";
    }
}

TEST_F(Diff, CentralDifferenceKeepsAnMpfPointExact) {
    working_precision() = 200;
    BigFloat third(300);
    mpfr_set_ui(third.get(), 1, MPFR_RNDN);
    mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
    const PyValue x0 = MpfCell::make(third.get(), 300);
    auto r = diff({cube(), x0});
    ASSERT_TRUE(r) << error_text(r.error());
    ASSERT_EQ(r->kind(), Kind::Mpf);
    BigFloat want(200);  // 3 x0^2 = 1/3 to 200 bits
    mpfr_sqr(want.get(), third.get(), MPFR_RNDN);
    mpfr_mul_ui(want.get(), want.get(), 3, MPFR_RNDN);
    EXPECT_LE(ulps_apart(mpf_big(*r), want.get(), 200), 1.0) << value_repr(*r);
}

// The working precision is back at p on every way out of the central difference.
TEST_F(Diff, PrecisionIsRestoredWhenTheFunctionFails) {
    int calls = 0;
    const PyValue fails_first = make_function([](std::span<const PyValue>) -> Result<PyValue> {
        return value_error("first");
    });
    const PyValue fails_second = make_function([&calls](std::span<const PyValue> a) -> Result<PyValue> {
        if (++calls == 2) return value_error("second");
        return a[0];
    });
    const PyValue text_valued = make_function([](std::span<const PyValue>) -> Result<PyValue> { return text("x"); });
    struct Road {
        const char* why;
        PyValue f;
        std::string expected;
    };
    const Road roads[] = {
        {"the first evaluation fails", fails_first, "Value(\"first\")"},
        {"the second evaluation fails", fails_second, "Value(\"second\")"},
        {"the difference of two texts fails", text_valued, "Type(\"unsupported operand for -\")"},
        {"not callable", I(3), "Type(\"object is not callable\")"},
    };
    for (const auto& c : roads) {
        working_precision() = 53;
        ASSERT_TRUE(set_work_precision("workdps", I(30)));
        calls = 0;
        EXPECT_EQ(describe(diff({c.f, F(1.0)})), c.expected) << c.why;
        EXPECT_EQ(working_precision(), 103u) << c.why;
    }
}

// Precisions whose doubled working precision is out of reach are refused before anything is
// evaluated, and beyond 1064 bits h is still the exact power of two.
TEST_F(Diff, CentralDifferenceAtTheEdgesOfPrecision) {
    Recorder rec;
    const PyValue f = rec.function([](std::span<const PyValue> a) { return op_mul(a[0], a[0]); });
    working_precision() = 600000;
    EXPECT_EQ(describe(diff({f, F(1.0)})), "Unsupported(\"workprec to a precision above 1048576 bits\")");
    EXPECT_EQ(working_precision(), 600000u);
    EXPECT_TRUE(rec.args.empty());

    working_precision() = 1100;
    auto r = diff({f, F(2.0)});
    ASSERT_TRUE(r) << error_text(r.error());
    ASSERT_EQ(r->kind(), Kind::Mpf);
    BigFloat four(64);
    mpfr_set_ui(four.get(), 4, MPFR_RNDN);
    EXPECT_LE(ulps_apart(mpf_big(*r), four.get(), 1100), 1.0) << "2^-1110 does not exist as a double";
}

TEST_F(Diff, TaylorArgumentsAndRefusals) {
    const PyValue g = cube();
    const std::string not_a_number = error_text(value_to_f64(text("a")).error());
    const Case cases[] = {
        {"the function alone", taylor({g}), "Type(\"taylor() needs a point\")"},
        {"no order", taylor({g, F(0.0)}), "Type(\"taylor() needs an order\")"},
        {"too many arguments", taylor({g, F(0.0), I(3), I(1)}), "Type(\"taylor() needs an order\")"},
        {"the point is read before the argument count", taylor({g, text("a")}), not_a_number},
        {"an order that is not a number", taylor({g, F(0.0), text("a")}), not_a_number},
        {"a plain function", taylor({g, F(0.0), I(3)}),
         "Unsupported(\"mpmath.taylor of a function with no expression\")"},
        {"a value that is not a function", taylor({I(1), F(0.0), I(3)}),
         "Unsupported(\"mpmath.taylor of a function with no expression\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.got), c.expected) << c.why;
}

}  // namespace
