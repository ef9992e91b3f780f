// Values and errors: truth, conversions, sharing of containers, error texts and borrow conflicts.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "runtime/num.h"
#include "runtime/py.h"
#include "value_builders.h"

namespace runtime_values_test {

using namespace vorn;
using namespace vorn::test;

namespace {

struct TruthCase {
    const char* why;
    PyValue v;
    bool truthy;
};

TEST(ValueTruth, FollowsEachKindsRule) {
    const TruthCase cases[] = {
        {"None is false", None(), false},
        {"False", B(false), false},
        {"True", B(true), true},
        {"Int zero", I(0), false},
        {"Int non-zero", I(-3), true},
        {"BigInt is never zero", N("-18446744073709551616"), true},
        {"NaN is not equal to zero", F(kNaN), true},
        {"negative zero equals zero", F(-0.0), false},
        {"tiny subnormal", F(5e-324), true},
        {"complex (0, NaN): imaginary part decides", C(0.0, kNaN), true},
        {"complex (NaN, 0): real part is not equal to zero", C(kNaN, 0.0), true},
        {"complex (-0, 0)", C(-0.0, 0.0), false},
        {"complex (0, 1)", C(0.0, 1.0), true},
        {"Fraction 0/1", Q(0, 1), false},
        {"Fraction 1/3", Q(1, 3), true},
        {"empty Str", S(""), false},
        {"Str of one NUL byte has length 1", S(std::string_view("\0", 1)), true},
        {"empty List", L({}), false},
        {"List holding None", L({None()}), true},
        {"empty Tuple", T({}), false},
        {"empty Dict", D({}), false},
        {"Dict with a pair", D({{I(1), I(2)}}), true},
        {"empty Set", St({}), false},
        {"Set with a member", St({I(0)}), true},
        {"a Function", Fn([](std::span<const PyValue>) -> Result<PyValue> { return None(); }), true},
    };
    for (const auto& c : cases) EXPECT_EQ(value_truthy(c.v), c.truthy) << c.why;
}

struct F64Case {
    const char* why;
    PyValue v;
    std::string expected;  // float_repr of the double, or the error's text form
};

TEST(ValueToF64, ConvertsNumbersAndRefusesTheRest) {
    const F64Case cases[] = {
        {"True", B(true), "1.0"},
        {"2^53 + 1 rounds to even", I(9007199254740993), "9007199254740992.0"},
        {"2^53 + 3 rounds up to even", I(9007199254740995), "9007199254740996.0"},
        {"INT64_MIN is exact", I(INT64_MIN), "-9.223372036854776e+18"},
        {"BigInt 2^64 + 1 rounds to 2^64", N("18446744073709551617"), "1.8446744073709552e+19"},
        // 2^64 + 2^11 + 1 is just above the halfway point between 2^64 and the next double: the low
        // bit below the top 64 must push it up.
        {"BigInt just above a tie rounds up", N("18446744073709553665"), "1.8446744073709556e+19"},
        {"BigInt exactly on a tie rounds to even (down)", N("18446744073709553664"), "1.8446744073709552e+19"},
        {"BigInt of the largest double converts exactly", N("179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"), "1.7976931348623157e+308"},
        {"BigInt just below the tie above the largest double rounds down", N("179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497791"), "1.7976931348623157e+308"},
        {"BigInt on that tie rounds to even, past the range", N("179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904174497792"), "Overflow"},
        {"a Fraction past the double range is an infinity, not an error", QS("10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", "3"), "inf"},
        {"Fraction 1/3 correctly rounded", Q(1, 3), "0.3333333333333333"},
        {"Fraction 1/2^1074 is the smallest subnormal", QS("1", "202402253307310618352495346718917307049556649764142118356901358027430339567995346891960383701437124495187077864316811911389808737385793476867013399940738509921517424276566361364466907742093216341239767678472745068562007483424692698618103355649159556340810056512358769552333414615230502532186327508646006263307707741093494784"), "5e-324"},
        {"Fraction 1/2^1075 is a tie between 0 and it: even is 0", QS("1", "404804506614621236704990693437834614099113299528284236713802716054860679135990693783920767402874248990374155728633623822779617474771586953734026799881477019843034848553132722728933815484186432682479535356945490137124014966849385397236206711298319112681620113024717539104666829230461005064372655017292012526615415482186989568"), "0.0"},
        {"Fraction just above that tie", QS("1", "404804506614621236704990693437834614099113299528284236713802716054860679135990693783920767402874248990374155728633623822779617474771586953734026799881477019843034848553132722728933815484186432682479535356945490137124014966849385397236206711298319112681620113024717539104666829230461005064372655017292012526615415482186989567"), "5e-324"},
        {"Fraction 3/2^1075 is a subnormal tie rounded once, to even", QS("3", "404804506614621236704990693437834614099113299528284236713802716054860679135990693783920767402874248990374155728633623822779617474771586953734026799881477019843034848553132722728933815484186432682479535356945490137124014966849385397236206711298319112681620113024717539104666829230461005064372655017292012526615415482186989568"), "1e-323"},
        {"None", None(), "Type(\"a number is required\")"},
        {"Complex", C(1, 0), "Type(\"a number is required\")"},
        {"Str", S("1"), "Type(\"a number is required\")"},
        {"List", L({}), "Type(\"a number is required\")"},
    };
    for (const auto& c : cases) {
        auto r = value_to_f64(c.v);
        EXPECT_EQ(r ? float_repr(*r) : error_text(r.error()), c.expected) << c.why;
    }
    // The overflow carries no message.
    auto big = value_to_f64(N("10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), (PyError{ErrKind::Overflow, ""}));
}

TEST(ValueToI64, TakesOnlyBoolAndInt) {
    EXPECT_EQ(show_plain(value_to_i64(B(true))), "1");
    EXPECT_EQ(show_plain(value_to_i64(I(INT64_MIN))), "-9223372036854775808");
    EXPECT_EQ(show_plain(value_to_i64(F(2.0))), "Type(\"an integer is required\")");
    EXPECT_EQ(show_plain(value_to_i64(N("9223372036854775808"))), "Unsupported(\"an integer beyond 64 bits\")");
    EXPECT_EQ(show_plain(value_to_i64(Q(4, 2))), "Type(\"an integer is required\")");
}

TEST(ValueToComplex, GivesPairsForNumbersOnly) {
    auto c = value_to_complex(C(1, 2));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->re, 1.0);
    EXPECT_EQ(c->im, 2.0);
    auto i = value_to_complex(I(3));
    ASSERT_TRUE(i);
    EXPECT_EQ(i->re, 3.0);
    EXPECT_EQ(i->im, 0.0);
    auto q = value_to_complex(Q(1, 4));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->re, 0.25);
    EXPECT_FALSE(value_to_complex(S("1")));
    EXPECT_FALSE(value_to_complex(None()));
    EXPECT_FALSE(value_to_complex(L({I(1)})));
    // A BigInt past the double range has no pair (its conversion fails).
    EXPECT_FALSE(value_to_complex(N("10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000")));
}

TEST(ValueToRationalAndBigint, TakeExactKindsOnly) {
    EXPECT_EQ(*value_to_rational(B(true)), mpq_class(1));
    EXPECT_EQ(*value_to_rational(I(-7)), mpq_class(-7));
    EXPECT_EQ(*value_to_rational(Q(6, 4)), mpq_class(3, 2));
    EXPECT_EQ(*value_to_rational(N("-18446744073709551616")), mpq_class(mpz_class("-18446744073709551616")));
    EXPECT_FALSE(value_to_rational(F(0.5)));
    EXPECT_FALSE(value_to_rational(S("1")));
    EXPECT_EQ(*value_to_bigint(B(false)), 0);
    EXPECT_EQ(*value_to_bigint(I(INT64_MIN)), mpz_class("-9223372036854775808"));
    EXPECT_FALSE(value_to_bigint(Q(4, 2)));
    EXPECT_FALSE(value_to_bigint(F(1.0)));
}

TEST(FloatAsIntegerRatio, IsExactAndInLowestTerms) {
    struct Case {
        double x;
        const char* expected;
    };
    const Case cases[] = {
        {0.75, "3/4"},
        {-2.5, "-5/2"},
        {-0.0, "0"},
        {0.0, "0"},
        {1.0, "1"},
        {0.1, "3602879701896397/36028797018963968"},
        {5e-324, "1/202402253307310618352495346718917307049556649764142118356901358027430339567995346891960383701437124495187077864316811911389808737385793476867013399940738509921517424276566361364466907742093216341239767678472745068562007483424692698618103355649159556340810056512358769552333414615230502532186327508646006263307707741093494784"},
        {0x1p60, "1152921504606846976"},
        {0x1.fffffffffffffp1023, "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368"},
        {0x1.8p-1022, "3/89884656743115795386465259539451236680898848947115328636715040578866337902750481566354238661203768010560056939935696678829394884407208311246423715319737062188883946712432742638151109800623047059726541476042502884419075341171231440736956555270413618581675255342293149119973622969239858152417678164812112068608"},
    };
    for (const auto& c : cases) {
        auto r = float_as_integer_ratio(c.x);
        ASSERT_TRUE(r) << c.x;
        EXPECT_EQ(r->get_str(), c.expected) << c.x;
    }
    EXPECT_EQ(float_as_integer_ratio(kNaN).error(), (PyError{ErrKind::Value, "cannot convert NaN to integer ratio"}));
    EXPECT_EQ(float_as_integer_ratio(-kInf).error(), (PyError{ErrKind::Overflow, ""}));
}

TEST(ValueSharing, CopiesOfAListAreOneObject) {
    PyValue a = L({I(1)});
    PyValue b = value_clone(a);
    ASSERT_TRUE(set_item(b, I(0), S("changed")));
    EXPECT_EQ(value_repr(a), "['changed']");
    EXPECT_TRUE(op_is(a, b));
    EXPECT_EQ(a.cell()->refs, 2u);
    { PyValue c = a; EXPECT_EQ(a.cell()->refs, 3u); }
    EXPECT_EQ(a.cell()->refs, 2u);
}

TEST(ValueSharing, ScalarsAreInlineAndValuesStaySmall) {
    EXPECT_EQ(sizeof(PyValue), 24u);
    EXPECT_FALSE(I(1).is_shared());
    EXPECT_FALSE(F(1).is_shared());
    EXPECT_FALSE(C(1, 2).is_shared());
    EXPECT_FALSE(B(true).is_shared());
    EXPECT_FALSE(None().is_shared());
    EXPECT_TRUE(S("").is_shared());
    EXPECT_TRUE(N("9223372036854775808").is_shared());
}

// Every fallible step returns a Result: an error is a kind and a message, so that a result stays as small
// as a value and a message, and its destructor stays cheap enough to inline.
TEST(ValueSharing, AnErrorAndAResultStaySmall) {
    static_assert(sizeof(PyError) <= 40);
    static_assert(sizeof(Result<PyValue>) <= 48);
    EXPECT_EQ(sizeof(PyError), sizeof(ErrKind) + 7 + sizeof(std::string)) << "a kind, its padding and a message";
    const PyError a{ErrKind::Value, "x must be positive"}, b{ErrKind::Value, "x must be positive"};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, (PyError{ErrKind::Type, "x must be positive"}));
    EXPECT_NE(a, (PyError{ErrKind::Value, "x must be negative"}));
}

TEST(ErrorText, NamesTheKindAndQuotesTheMessage) {
    struct Case {
        PyError e;
        const char* expected;
    };
    const Case cases[] = {
        {{ErrKind::ZeroDivision, ""}, "ZeroDivision"},
        {{ErrKind::Overflow, ""}, "Overflow"},
        {{ErrKind::Index, ""}, "Index"},
        {{ErrKind::Value, "math domain error"}, "Value(\"math domain error\")"},
        {{ErrKind::Key, "'x'"}, "Key(\"'x'\")"},
        {{ErrKind::Other, "TypeError"}, "Other(\"TypeError\")"},
        {{ErrKind::Type, "say \"hi\"\\ now"}, "Type(\"say \\\"hi\\\"\\\\ now\")"},
        {{ErrKind::Unsupported, std::string("a\tb\nc\rd\0e", 9)}, "Unsupported(\"a\\tb\\nc\\rd\\0e\")"},
        {{ErrKind::Value, "bell\x07 del\x7f"}, "Value(\"bell\\u{7} del\\u{7f}\")"},
        {{ErrKind::Value, "caf\xc3\xa9"}, "Value(\"caf\xc3\xa9\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_text(c.e), c.expected);
}

TEST(ErrorMatches, CatchesTheKindOrOtherWithTheClassName) {
    EXPECT_TRUE(error_matches({ErrKind::Type, "x"}, ErrKind::Type, "TypeError"));
    EXPECT_TRUE(error_matches({ErrKind::Other, "TypeError"}, ErrKind::Type, "TypeError"));
    EXPECT_FALSE(error_matches({ErrKind::Other, "ValueError"}, ErrKind::Type, "TypeError"));
    EXPECT_FALSE(error_matches({ErrKind::Value, "TypeError"}, ErrKind::Type, "TypeError"));
}

// A borrow conflict is a broken invariant of the program, not a Python error: it surfaces as an
// InternalFault exception, and the flag is given back on the way out.
TEST(BorrowConflict, ReadingAContainerBeingWrittenIsAnInternalFault) {
    PyValue list = L({I(1), I(2)});
    auto& cell = list.payload<ListCell>();
    {
        WriteBorrow w(cell.flag);
        EXPECT_THROW(value_truthy(list), InternalFault);
        EXPECT_THROW((void)value_iterate(list), InternalFault);
        EXPECT_THROW((void)get_item(list, I(0)), InternalFault);
        EXPECT_THROW((void)value_repr(list), InternalFault);
        EXPECT_THROW((void)value_eq(list, list), InternalFault);
    }
    EXPECT_EQ(cell.flag.state, 0);
    {
        ReadBorrow r(cell.flag);
        EXPECT_THROW((void)set_item(list, I(0), I(5)), InternalFault);
        EXPECT_EQ(cell.flag.state, 1);
    }
    EXPECT_EQ(cell.flag.state, 0);
    EXPECT_EQ(value_repr(list), "[1, 2]");  // the failed assignment changed nothing
}

TEST(BorrowConflict, ADictKeyedByItselfFaultsOnTheNextAssignment) {
    PyValue d = D({});
    ASSERT_TRUE(set_item(d, d, I(1)));  // no key to compare yet: the pair is appended
    // The next assignment scans the keys under a writer borrow, and comparing the key d with the
    // new key d reads d.
    EXPECT_THROW((void)set_item(d, d, I(2)), InternalFault);
    auto& cell = d.payload<DictCell>();
    EXPECT_EQ(cell.flag.state, 0);
    ASSERT_EQ(cell.items.size(), 1u);
    EXPECT_EQ(value_repr(cell.items[0].second), "1");
    cell.items.clear();  // break the cycle so the dictionary is freed
}

// Expr and Poly values come only from the symbolic algebra; the value core reads just these facts.
TEST(SymbolicValues, TruthAndConversionToDouble) {
    EXPECT_FALSE(value_truthy(Ex(sym_number(0))));
    EXPECT_TRUE(value_truthy(Ex(sym_number(mpq_class(1, 2)))));
    EXPECT_TRUE(value_truthy(Ex(Sym("x"))));
    EXPECT_FALSE(value_truthy(Pl("x", {})));
    EXPECT_TRUE(value_truthy(Pl("x", {mpq_class(0), mpq_class(1)})));
    auto d = value_to_f64(Ex(Sym("x")));
    ASSERT_FALSE(d);
    EXPECT_EQ(error_text(d.error()), "Type(\"Cannot convert expression to float\")");
    EXPECT_EQ(error_text(value_to_f64(Pl("x", {})).error()), "Type(\"a number is required\")");
    EXPECT_EQ(error_text(value_to_i64(Ex(sym_number(1))).error()), "Type(\"an integer is required\")");
    auto neg = op_neg(Ex(sym_number(mpq_class(1, 2))));
    ASSERT_TRUE(neg);
    ASSERT_EQ(neg->kind(), Kind::Expr);
    EXPECT_TRUE(value_eq(*neg, Q(-1, 2)));
}

TEST(NanToIntError, IsTheValueErrorOfInt) {
    EXPECT_EQ(nan_to_int_error(), (PyError{ErrKind::Value, "cannot convert float NaN to integer"}));
}

}  // namespace

namespace {

// Builds a dict whose second value fails when `fail` is set: the str key and value already built
// must be released on that early return (the sanitizer build reports them otherwise).
Result<PyValue> dict_with_failing_item(bool fail) {
    const auto item = [fail]() -> Result<PyValue> {
        if (fail) return value_error("no item");
        return make_str(std::string(40, 'y'));
    };
    return DictItems(2).add(make_str(std::string(40, 'k')), make_str(std::string(40, 'v')))
                       .add(make_str(std::string_view("second")), TRY(item()))
                       .dict();
}

Result<PyValue> list_in_order(int& calls) {
    const auto next = [&calls]() -> Result<PyValue> { return PyValue::integer(++calls); };
    return ListItems(3).add(TRY(next())).add(TRY(next())).add(TRY(next())).tuple();
}

TEST(ItemBuilders, KeepOrderAndReleaseOnEarlyReturn) {
    const Result<PyValue> built = dict_with_failing_item(false);
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(value_repr(*built), "{'" + std::string(40, 'k') + "': '" + std::string(40, 'v') + "', 'second': '" +
                                      std::string(40, 'y') + "'}");
    const Result<PyValue> failed = dict_with_failing_item(true);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, "no item");

    int calls = 0;
    const Result<PyValue> ordered = list_in_order(calls);
    ASSERT_TRUE(ordered.has_value());
    EXPECT_EQ(value_repr(*ordered), "(1, 2, 3)");
    EXPECT_EQ(value_repr(ListItems(0).list()), "[]");
}

}  // namespace

}  // namespace runtime_values_test
