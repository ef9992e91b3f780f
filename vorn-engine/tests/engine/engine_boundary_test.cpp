/*
 * Checks the two conversions at the engine boundary: value_to_json, which turns a PyValue into
 * Json, and typed_input_to_value, which turns a TypedInput into a PyValue. Most expectations
 * compare text: the JSON side goes through json_of or write_json, the input side through
 * value_repr. Two tables cover the plain cases, while separate tests cover digit limits, key
 * merging, self-containing values, borrow conflicts and independence of the result from its
 * source. The tests for self-containing values use a fixture, because the cycles they build must
 * be broken by hand afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../runtime/value_builders.h"
#include "engine/engine_boundary.h"
#include "engine/json.h"
#include "numeric/pympf.h"
#include "runtime/pyre.h"
#include "sym/pysym.h"

namespace engine_boundary_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// Goes through both conversion and writing, so an expected string pins the value chosen and its
// spelling together, such as "2.0" rather than "2" for a whole Float.
std::string json_of(const PyValue& v) { return write_json(value_to_json(v)); }

TEST(ValueToJson, ScalarsAndContainers) {
    // Built with GMP because 2**64 is one past the largest unsigned 64-bit integer, so no 64-bit
    // value could hold it.
    mpz_class two64;
    mpz_ui_pow_ui(two64.get_mpz_t(), 2, 64);
    struct Case {
        PyValue value;
        const char* json;
        const char* why;
    };
    // Dictionary rows turn on key text, not key equality: I(1) and S("1") are different keys but
    // both become "1", so one member remains. With keys "x", 1, "x" and values 1, 2, 3, the last
    // value 3 lands in the first slot, giving {"x":3,"1":2}.
    const Case cases[] = {
        {PyValue::none(), "null", "None"},
        {PyValue::boolean(true), "true", "True"},
        {I(-5), "-5", "an Int"},
        {I(INT64_MIN), "-9223372036854775808", "the smallest Int"},
        {N(two64), "18446744073709551616", "2**64 keeps every digit"},
        {N(-two64 * two64), "-340282366920938463463374607431768211456", "a negative BigInt"},
        {F(2.0), "2.0", "a whole Float"},
        {F(-0.0), "0.0", "negative zero loses its sign"},
        {F(NAN), "null", "NaN"},
        {F(HUGE_VAL), "null", "+inf"},
        {F(-HUGE_VAL), "null", "-inf"},
        {PyValue::complex(1.5, -2.0), R"({"re":1.5,"im":-2.0})", "a complex number"},
        {PyValue::complex(1.0, HUGE_VAL), R"({"re":1.0,"im":null})", "a non-finite part is null"},
        {make_fraction(mpq_class(1, 3)), "0.3333333333333333", "a Fraction as the nearest double"},
        {S("a\"b"), R"("a\"b")", "a Str"},
        {L({I(1), F(NAN), S("a")}), R"([1,null,"a"])", "a List item by item"},
        {T({I(1), I(2)}), "[1,2]", "a Tuple is an array"},
        {St({I(3), I(1), I(2)}), "[3,1,2]", "a Set in its insertion order"},
        {L({}), "[]", "an empty list"},
        {D({}), "{}", "an empty dictionary"},
        {D({{I(1), S("a")}, {S("1"), S("b")}}), R"({"1":"b"})", "equal key texts: the later value wins"},
        {D({{S("x"), I(1)}, {I(1), I(2)}, {S("x"), I(3)}}), R"({"x":3,"1":2})",
         "the replaced member keeps its first position"},
        {D({{T({I(1), I(2)}), I(3)}}), R"j({"(1, 2)":3})j", "a tuple key by S()"},
        {D({{PyValue::boolean(true), I(1)}, {PyValue::none(), I(2)}}), R"({"True":1,"None":2})", "True and None keys"},
        {D({{F(1.5), I(1)}, {make_fraction(mpq_class(2)), I(2)}}), R"({"1.5":1,"2":2})", "float and Fraction keys"},
        {D({{S("k"), L({D({{S("z"), PyValue::complex(0, 1)}})})}}), R"({"k":[{"z":{"re":0.0,"im":1.0}}]})",
         "nested containers"},
        {make_function([](std::span<const PyValue>) -> Result<PyValue> { return PyValue(); }), "null", "a function"},
        {PyValue::from_cell(Kind::Pattern, new RePattern()), "null", "a compiled pattern"},
    };
    // The row's reason is printed on failure, since all rows share this one assertion.
    for (const auto& c : cases) EXPECT_EQ(json_of(c.value), c.json) << c.why;
}

TEST(ValueToJson, MatchIsNull) {
    auto* m = new ReMatch();
    m->subject = S("abc");
    m->spans = {{0, 1}};
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Match, m)), "null");
}

TEST(ValueToJson, IntegerDigitLimit) {
    // 10**4300 - 1 has exactly 4300 digits; 10**4300 has 4301. Both are near the bit length where
    // the digit count, not the bit length, decides.
    mpz_class p;
    // p is not a power of two, so p - 1 and p have the same bit length; only a real digit count
    // can accept one and refuse the other.
    mpz_ui_pow_ui(p.get_mpz_t(), 10, 4300);
    const std::string nines(4300, '9');
    EXPECT_EQ(json_of(N(p - 1)), nines);
    // The sign is not counted as a digit: this text is 4301 characters long and still converts.
    EXPECT_EQ(json_of(N(1 - p)), "-" + nines);
    EXPECT_TRUE(value_to_json(N(p)).is_null());
    EXPECT_TRUE(value_to_json(N(-p)).is_null());
    // Far beyond the limit, and inside a list: null in place, nothing reported.
    EXPECT_EQ(json_of(L({N(p * p), I(1)})), "[null,1]");
}

TEST(ValueToJson, MpfRoundsToNearestDouble) {
    // 200 bits is well beyond the 53 of a double, so the rounding under test happens during
    // conversion and not while the value is built.
    BigFloat x(200);
    mpfr_set_ui(x.get(), 1, MPFR_RNDN);
    mpfr_div_ui(x.get(), x.get(), 3, MPFR_RNDN);
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Mpf, new MpfCell(x))), "0.3333333333333333");
    // A negative sign argument gives MPFR's negative zero, which must lose its sign just as the
    // Float -0.0 does.
    BigFloat neg_zero(200);
    mpfr_set_zero(neg_zero.get(), -1);
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Mpf, new MpfCell(neg_zero))), "0.0");
}

TEST(ValueToJson, ExpressionWithASymbolIsItsDisplayText) {
    const SymExpr x = Sym("x");
    const Json j = value_to_json(Ex(x));
    // Stops the test here if the result is not a string, before its text is read.
    ASSERT_TRUE(j.is_string());
    EXPECT_EQ(j.text(), symexpr_display(x));
}

TEST(ValueToJson, ConstantExpressionIsANumber) {
    const SymExpr pi = sym_pi();
    EXPECT_EQ(json_of(PyValue::from_cell(Kind::Expr, new ExprCell(pi))), "3.141592653589793");
}

TEST(ValueToJson, LargeDictionaryMergesEqualKeyTexts) {
    // Enough pairs to take the indexed path: Int keys 0..39, then Str keys "0".."39" replacing them.
    std::vector<ValuePair> pairs;
    for (int k = 0; k < 40; ++k) pairs.emplace_back(I(k), I(k));
    // Added in descending order so that order matters: "0" is replaced last yet must still be
    // member 0. The 80 pairs collapse to 40 members, each with the later value, such as 100 for
    // "0" and 139 for "39".
    for (int k = 39; k >= 0; --k) pairs.emplace_back(make_str(std::to_string(k)), I(100 + k));
    const Json j = value_to_json(make_dict(std::move(pairs)));
    // Must be fatal, because the loop below indexes 40 members without checking.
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
    // A test that builds a cycle must add one container on it here. Clearing a List or Dict
    // through this handle empties the same cell the test used; a Tuple is not handled, so the
    // registered value has to be one of those two.
    std::vector<PyValue> made;
};

TEST_F(SelfContaining, ListInsideItselfIsNull) {
    PyValue l = L({I(1)});
    made.push_back(l);
    l.payload<ListCell>().items.push_back(l);
    EXPECT_EQ(json_of(l), "[1,null]");
}

TEST_F(SelfContaining, DictThroughTupleAndList) {
    PyValue d = D({});
    made.push_back(d);
    // The cycle runs d, tuple, inner, d, so registering d alone is enough to break it.
    PyValue inner = L({d});
    d.payload<DictCell>().items.emplace_back(S("t"), T({inner, I(2)}));
    EXPECT_EQ(json_of(d), R"({"t":[[null],2]})");
    // Which container becomes null depends on the starting point: from d it is the inner reference
    // to d, from inner it is the reference back to inner.
    EXPECT_EQ(json_of(inner), R"([{"t":[null,2]}])");
}

TEST_F(SelfContaining, SharedButNotNestedIsWrittenTwice) {
    PyValue shared = L({I(7)});
    // Guards against marking every visited container: only those still open around the current one
    // may count as a repeat, otherwise the second [7] would be null.
    EXPECT_EQ(json_of(L({shared, shared, T({shared})})), "[[7],[7],[[7]]]");
}

TEST(ValueToJson, ConversionSharesNothing) {
    PyValue l = L({S("a")});
    Json j = value_to_json(l);
    // Asserted so the final check cannot pass merely because the list was never changed.
    ASSERT_TRUE(set_item(l, I(0), I(9)));
    EXPECT_EQ(write_json(j), R"(["a"])");
}

TEST(ValueToJson, ContainerChangedDuringConversionIsAnInternalFault) {
    PyValue l = L({I(1)});
    // Held until the end of the test, so the list counts as being written while value_to_json
    // tries to read it.
    WriteBorrow w(l.payload<ListCell>().flag);
    EXPECT_THROW(value_to_json(l), InternalFault);
}

TEST(TypedInputToValue, EveryVariant) {
    struct Case {
        TypedInput input;
        // Checked apart from the repr, so each row fixes the type as well as the printed text.
        Kind kind;
        const char* repr;
        const char* why;
    };
    // The last two rows carry the same double and the same exact fraction, 299792457.999700207542,
    // which has more digits than the double shows. Only the one with exact_speed set yields the
    // Fraction; the one with just a unit falls back to the double.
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
        {{299792457.9997002,
          TypedInput::Typed{.form = TypedInput::Typed::Form::Exact,
                            .exact = mpq_class(149896228999850103771_mpz, 500000000000_mpz),
                            .exact_speed = true}},
         Kind::Fraction, "Fraction(149896228999850103771, 500000000000)",
         "a speed next to c is the Fraction its text gives"},
        {{299792457.9997002,
          TypedInput::Typed{.form = TypedInput::Typed::Form::Exact,
                            .exact = mpq_class(149896228999850103771_mpz, 500000000000_mpz),
                            .unit = "m/s"}},
         Kind::Float, "299792457.9997002", "any other Number as typed is still its double"},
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
    // Damages both levels of the first result, emptying the row and then appending 3, so sharing
    // of either the outer list or a row would show in the next conversion.
    first.payload<ListCell>().items[0].payload<ListCell>().items.clear();
    first.payload<ListCell>().items.push_back(I(3));
    EXPECT_EQ(value_repr(typed_input_to_value(in)), "[[1.0, 2.0]]");
    EXPECT_EQ(std::get<TypedInput::Matrix>(in.v), (TypedInput::Matrix{{1, 2}}));
    const TypedInput text{std::string("s")};
    // Compares cell identity, since two equal strings would look the same by repr even if they
    // shared one cell.
    EXPECT_NE(typed_input_to_value(text).cell(), typed_input_to_value(text).cell());
}

}  // namespace

}  // namespace engine_boundary_test
