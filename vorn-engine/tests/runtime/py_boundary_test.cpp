#include <gtest/gtest.h>

#include <cmath>

#include "engine/json.h"
#include "numeric/pympf.h"
#include "runtime/py_boundary.h"
#include "runtime/pyre.h"
#include "sym/sym.h"

using namespace vorn;

namespace {

PyValue str(const char* s) { return make_str(std::string_view(s)); }
PyValue i(std::int64_t n) { return PyValue::integer(n); }
PyValue f(double x) { return PyValue::floating(x); }
PyValue big(const mpz_class& n) { return bigint_normalize(n); }
PyValue list(ValueVec items) { return make_list(std::move(items)); }
PyValue tuple(ValueVec items) { return make_tuple(std::move(items)); }
PyValue dict(std::vector<ValuePair> pairs) { return make_dict(std::move(pairs)); }

std::string json_of(const PyValue& v) { return write_json(value_to_json(v)); }

TEST(ValueToJson, ScalarsAndContainers) {
    mpz_class two64;
    mpz_ui_pow_ui(two64.get_mpz_t(), 2, 64);
    struct Case {
        PyValue value;
        const char* json;
        const char* why;
    };
    const Case cases[] = {
        {PyValue::none(), "null", "None"},
        {PyValue::boolean(true), "true", "True"},
        {i(-5), "-5", "an Int"},
        {i(INT64_MIN), "-9223372036854775808", "the smallest Int"},
        {big(two64), "18446744073709551616", "2**64 keeps every digit"},
        {big(-two64 * two64), "-340282366920938463463374607431768211456", "a negative BigInt"},
        {f(2.0), "2.0", "a whole Float"},
        {f(-0.0), "0.0", "negative zero loses its sign"},
        {f(NAN), "null", "NaN"},
        {f(HUGE_VAL), "null", "+inf"},
        {f(-HUGE_VAL), "null", "-inf"},
        {PyValue::complex(1.5, -2.0), R"({"re":1.5,"im":-2.0})", "a complex number"},
        {PyValue::complex(1.0, HUGE_VAL), R"({"re":1.0,"im":null})", "a non-finite part is null"},
        {make_fraction(mpq_class(1, 3)), "0.3333333333333333", "a Fraction as the nearest double"},
        {str("a\"b"), R"("a\"b")", "a Str"},
        {list({i(1), f(NAN), str("a")}), R"([1,null,"a"])", "a List item by item"},
        {tuple({i(1), i(2)}), "[1,2]", "a Tuple is an array"},
        {make_set({i(3), i(1), i(2)}), "[3,1,2]", "a Set in its insertion order"},
        {list({}), "[]", "an empty list"},
        {dict({}), "{}", "an empty dictionary"},
        {dict({{i(1), str("a")}, {str("1"), str("b")}}), R"({"1":"b"})", "equal key texts: the later value wins"},
        {dict({{str("x"), i(1)}, {i(1), i(2)}, {str("x"), i(3)}}), R"({"x":3,"1":2})",
         "the replaced member keeps its first position"},
        {dict({{tuple({i(1), i(2)}), i(3)}}), R"j({"(1, 2)":3})j", "a tuple key by str()"},
        {dict({{PyValue::boolean(true), i(1)}, {PyValue::none(), i(2)}}), R"({"True":1,"None":2})", "True and None keys"},
        {dict({{f(1.5), i(1)}, {make_fraction(mpq_class(2)), i(2)}}), R"({"1.5":1,"2":2})", "float and Fraction keys"},
        {dict({{str("k"), list({dict({{str("z"), PyValue::complex(0, 1)}})})}}), R"({"k":[{"z":{"re":0.0,"im":1.0}}]})",
         "nested containers"},
        {make_function([](std::span<const PyValue>) -> Result<PyValue> { return PyValue(); }), "null", "a function"},
        {PyValue::from_cell(Kind::Pattern, new RePattern()), "null", "a compiled pattern"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_of(c.value), c.json) << c.why;
}

TEST(ValueToJson, MatchIsNull) {
    auto* m = new ReMatch();
    m->subject = str("abc");
    m->spans = {{0, 1}};
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Match, m)), "null");
}

TEST(ValueToJson, IntegerDigitLimit) {
    // 10**4300 - 1 has exactly 4300 digits; 10**4300 has 4301. Both are near the bit length where
    // the digit count, not the bit length, decides.
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, 4300);
    const std::string nines(4300, '9');
    EXPECT_EQ(json_of(big(p - 1)), nines);
    EXPECT_EQ(json_of(big(1 - p)), "-" + nines);
    EXPECT_TRUE(value_to_json(big(p)).is_null());
    EXPECT_TRUE(value_to_json(big(-p)).is_null());
    // Far beyond the limit, and inside a list: null in place, nothing reported.
    EXPECT_EQ(json_of(list({big(p * p), i(1)})), "[null,1]");
}

TEST(ValueToJson, MpfRoundsToNearestDouble) {
    BigFloat x(200);
    mpfr_set_ui(x.get(), 1, MPFR_RNDN);
    mpfr_div_ui(x.get(), x.get(), 3, MPFR_RNDN);
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Mpf, new MpfCell(x))), "0.3333333333333333");
    BigFloat neg_zero(200);
    mpfr_set_zero(neg_zero.get(), -1);
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Mpf, new MpfCell(neg_zero))), "0.0");
}

TEST(ValueToJson, ExpressionWithASymbolIsItsDisplayText) {
    auto x = std::make_shared<SymNode>();
    x->tag = SymNode::Tag::Symbol;
    x->name = "x";
    const Json j = value_to_json(PyValue::from_cell(Kind::Expr, new ExprCell(x)));
    ASSERT_TRUE(j.is_string());
    EXPECT_EQ(j.text(), symexpr_display(x));
}

TEST(ValueToJson, ConstantExpressionIsANumber) {
    auto pi = std::make_shared<SymNode>();
    pi->tag = SymNode::Tag::Pi;
    if (!sym_eval_f64(pi, [](std::string_view) { return std::optional<double>(); }))
        GTEST_SKIP() << "numeric evaluation of expressions arrives with the symbolic algebra";
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Expr, new ExprCell(pi))), "3.141592653589793");
}

TEST(ValueToJson, LargeDictionaryMergesEqualKeyTexts) {
    // Enough pairs to take the indexed path: Int keys 0..39, then Str keys "0".."39" replacing them.
    std::vector<ValuePair> pairs;
    for (int k = 0; k < 40; ++k) pairs.emplace_back(i(k), i(k));
    for (int k = 39; k >= 0; --k) pairs.emplace_back(make_str(std::to_string(k)), i(100 + k));
    const Json j = value_to_json(dict(std::move(pairs)));
    ASSERT_EQ(j.members().size(), 40u);
    for (int k = 0; k < 40; ++k) {
        EXPECT_EQ(j.members()[k].key, std::to_string(k));
        EXPECT_EQ(j.members()[k].value.text(), std::to_string(100 + k));
    }
}

// Containers that hold themselves have no JSON form; the one met again is written as null, while a
// container shared in two places (not nested in itself) is written in both.
class SelfContaining : public ::testing::Test {
protected:
    void TearDown() override {
        // Break the cycles so the values are freed.
        for (auto& v : made) {
            if (v.is(Kind::List)) v.payload<ListCell>().items.clear();
            if (v.is(Kind::Dict)) v.payload<DictCell>().items.clear();
        }
    }
    std::vector<PyValue> made;
};

TEST_F(SelfContaining, ListInsideItselfIsNull) {
    PyValue l = list({i(1)});
    made.push_back(l);
    l.payload<ListCell>().items.push_back(l);
    EXPECT_EQ(json_of(l), "[1,null]");
}

TEST_F(SelfContaining, DictThroughTupleAndList) {
    PyValue d = dict({});
    made.push_back(d);
    PyValue inner = list({d});
    d.payload<DictCell>().items.emplace_back(str("t"), tuple({inner, i(2)}));
    EXPECT_EQ(json_of(d), R"({"t":[[null],2]})");
    EXPECT_EQ(json_of(inner), R"([{"t":[null,2]}])");
}

TEST_F(SelfContaining, SharedButNotNestedIsWrittenTwice) {
    PyValue shared = list({i(7)});
    EXPECT_EQ(json_of(list({shared, shared, tuple({shared})})), "[[7],[7],[[7]]]");
}

TEST(ValueToJson, ConversionSharesNothing) {
    PyValue l = list({str("a")});
    Json j = value_to_json(l);
    ASSERT_TRUE(set_item(l, i(0), i(9)));
    EXPECT_EQ(write_json(j), R"(["a"])");
}

TEST(ValueToJson, ContainerChangedDuringConversionIsAnInternalFault) {
    PyValue l = list({i(1)});
    WriteBorrow w(l.payload<ListCell>().flag);
    EXPECT_THROW(value_to_json(l), InternalFault);
}

TEST(TypedInputToValue, EveryVariant) {
    struct Case {
        TypedInput input;
        Kind kind;
        const char* repr;
        const char* why;
    };
    const Case cases[] = {
        {{2.0}, Kind::Float, "2.0", "a Number is a Float, also when whole"},
        {{std::int64_t{-5}}, Kind::Int, "-5", "an Integer is an Int, never a Float"},
        {{std::string("up")}, Kind::Str, "'up'", "a Text or a choice is a Str"},
        {{TypedInput::Boolean{true}}, Kind::Bool, "True", "a Boolean"},
        {{TypedInput::Vector{}}, Kind::List, "[]", "an empty Vector is an empty List"},
        {{TypedInput::Vector{1.0, -0.5}}, Kind::List, "[1.0, -0.5]", "a Vector of Floats"},
        {{TypedInput::Matrix{{1, 0}, {0, 1}}}, Kind::List, "[[1.0, 0.0], [0.0, 1.0]]", "a Matrix row by row"},
        {{TypedInput::Edges{{"a", "b", 2.5}, {"b", "c", std::nullopt}}}, Kind::List, "[('a', 'b', 2.5), ('b', 'c')]",
         "weighted and unweighted edges"},
    };
    for (const auto& c : cases) {
        const PyValue v = typed_input_to_value(c.input);
        EXPECT_EQ(v.kind(), c.kind) << c.why;
        EXPECT_EQ(value_repr(v), c.repr) << c.why;
    }
}

TEST(TypedInputToValue, EachCallBuildsFreshValues) {
    const TypedInput in{TypedInput::Matrix{{1, 2}}};
    PyValue first = typed_input_to_value(in);
    first.payload<ListCell>().items[0].payload<ListCell>().items.clear();
    first.payload<ListCell>().items.push_back(i(3));
    EXPECT_EQ(value_repr(typed_input_to_value(in)), "[[1.0, 2.0]]");
    EXPECT_EQ(std::get<TypedInput::Matrix>(in.v), (TypedInput::Matrix{{1, 2}}));
    const TypedInput text{std::string("s")};
    EXPECT_NE(typed_input_to_value(text).cell(), typed_input_to_value(text).cell());
}

}  // namespace
