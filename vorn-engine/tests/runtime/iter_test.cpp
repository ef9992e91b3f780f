// Iteration (live list loops and snapshots), subscription, item assignment, slicing and calls.
#include <gtest/gtest.h>

#include "runtime/py.h"
#include "value_builders.h"

namespace runtime_iter_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// What an in-place append does: change the list under a writer borrow.
void append(const PyValue& list, PyValue item) {
    auto& cell = list.payload<ListCell>();
    WriteBorrow w(cell.flag);
    cell.items.push_back(std::move(item));
}

void pop(const PyValue& list) {
    auto& cell = list.payload<ListCell>();
    WriteBorrow w(cell.flag);
    cell.items.pop_back();
}

std::string reprs(const ValueVec& items) { return value_repr(make_list(items)); }

TEST(ForLoop, OverAListSeesItemsAppendedDuringTheLoop) {
    PyValue list = L({I(1)});
    ValueIter it = value_iter(list).value();
    ValueVec seen;
    while (auto item = sequence_iter_next(it)) {
        seen.push_back(*item);
        if (list.payload<ListCell>().items.size() < 5) append(list, I(static_cast<std::int64_t>(seen.size()) + 1));
    }
    EXPECT_EQ(reprs(seen), "[1, 2, 3, 4, 5]");
}

TEST(ForLoop, OverATupleOrDictWalksASnapshot) {
    PyValue tuple = T({I(1)});
    ValueIter t = value_iter(tuple).value();
    int count = 0;
    while (sequence_iter_next(t)) ++count;
    EXPECT_EQ(count, 1);

    PyValue dict = D({{S("a"), I(1)}});
    ValueIter d = value_iter(dict).value();
    ValueVec keys;
    while (auto k = sequence_iter_next(d)) {
        keys.push_back(*k);
        ASSERT_TRUE(set_item(dict, S("new") , I(2)));  // the loop body may change the dict freely
    }
    EXPECT_EQ(reprs(keys), "['a']");
    EXPECT_EQ(value_repr(dict), "{'a': 1, 'new': 2}");
}

TEST(ForLoop, OverAListSeesReplacementsAndEndsEarlyOnRemoval) {
    PyValue list = L({I(1), I(2), I(3)});
    ValueIter it = value_iter(list).value();
    ValueVec seen;
    while (auto item = sequence_iter_next(it)) {
        seen.push_back(*item);
        if (seen.size() == 1) {
            ASSERT_TRUE(set_item(list, I(1), S("x")));
            pop(list);
        }
    }
    EXPECT_EQ(reprs(seen), "[1, 'x']");
}

TEST(ForLoop, KeepsTheListAliveAndCountsPastTheEnd) {
    ValueIter it = [] {
        PyValue list = L({I(7)});
        return value_iter(list).value();
    }();
    ASSERT_EQ(show(Result<PyValue>(*sequence_iter_next(it))), "Int:7");
    EXPECT_FALSE(sequence_iter_next(it));  // the end is at position 1; the position is now 2
}

// g++ 12 warns falsely (-Warray-bounds) on the release inlined into this test's destructors at -O3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
TEST(ForLoop, PositionGrowsAlsoWhenTheEndIsReported) {
    PyValue list = L({I(1)});
    ValueIter it = value_iter(list).value();
    EXPECT_TRUE(sequence_iter_next(it));   // position 0
    EXPECT_FALSE(sequence_iter_next(it));  // position 1: the end
    append(list, I(2));                    // index 1, already passed
    EXPECT_FALSE(sequence_iter_next(it));  // position 2
    append(list, I(3));                    // index 2
    append(list, I(4));                    // index 3
    auto item = sequence_iter_next(it);    // position 3
    ASSERT_TRUE(item);
    EXPECT_EQ(value_repr(*item), "4");
}
#pragma GCC diagnostic pop

TEST(ValueIterate, CopiesItemsOut) {
    struct Case {
        const char* why;
        PyValue v;
        const char* expected;
    };
    const Case cases[] = {
        {"a Str gives one-character Strs", S("h\xc3\xa9llo"), "['h', '\xc3\xa9', 'l', 'l', 'o']"},
        {"a Dict gives its keys", D({{I(1), S("a")}, {I(2), S("b")}}), "[1, 2]"},
        {"a Set in insertion order", St({S("b"), S("a")}), "['b', 'a']"},
        {"a Tuple", T({I(1), None()}), "[1, None]"},
        {"an empty List", L({}), "[]"},
        {"an Int", I(3), "Type(\"object is not iterable\")"},
        {"None", None(), "Type(\"object is not iterable\")"},
        {"a Float", F(1.5), "Type(\"object is not iterable\")"},
    };
    for (const auto& c : cases) {
        auto r = value_iterate(c.v);
        EXPECT_EQ(r ? reprs(*r) : error_text(r.error()), c.expected) << c.why;
        auto it = value_iter(c.v);
        EXPECT_EQ(it.has_value(), r.has_value()) << c.why;
    }
    // The snapshot does not follow later changes.
    PyValue list = L({I(1)});
    ValueVec snapshot = value_iterate(list).value();
    append(list, I(2));
    EXPECT_EQ(reprs(snapshot), "[1]");
}

TEST(GetItem, IndexesSequencesAndLooksUpKeys) {
    const PyValue list = L({I(10), I(20), I(30)});
    const PyValue dict = D({{F(1.0), S("one")}, {S("k"), None()}});
    struct Case {
        const char* why;
        PyValue c, i;
        const char* expected;
    };
    const Case cases[] = {
        {"last item", list, I(-1), "Int:30"},
        {"the length is added once only", list, I(-4), "Index"},
        {"one past the end", list, I(3), "Index"},
        {"the smallest index", list, I(INT64_MIN), "Index"},
        {"a Bool index", list, B(true), "Int:20"},
        {"a Float index", list, F(1.0), "Type(\"an integer is required\")"},
        {"a BigInt index", list, N("18446744073709551616"), "Unsupported(\"an integer beyond 64 bits\")"},
        {"a Str index on a list", list, S("0"), "Type(\"an integer is required\")"},
        {"Str indexing counts characters", S("h\xc3\xa9llo"), I(1), "Str:'\xc3\xa9'"},
        {"Str from the end", S("h\xc3\xa9llo"), I(-1), "Str:'o'"},
        {"Str past the end", S("h\xc3\xa9llo"), I(5), "Index"},
        {"Tuple item", T({I(1), S("b")}), I(1), "Str:'b'"},
        {"Dict key equal by value", dict, I(1), "Str:'one'"},
        {"Dict value None", dict, S("k"), "None:None"},
        {"missing key: the message is the key's repr", dict, S("x"), "Key(\"'x'\")"},
        {"missing Tuple key", dict, T({I(1), S("a")}), "Key(\"(1, 'a')\")"},
        {"an Int is not subscriptable", I(5), I(0), "Type(\"object is not subscriptable\")"},
        {"a Set is not subscriptable", St({I(1)}), I(0), "Type(\"object is not subscriptable\")"},
        {"None is not subscriptable", None(), I(0), "Type(\"object is not subscriptable\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(get_item(c.c, c.i)), c.expected) << c.why;
}

TEST(SetItem, ReplacesOrAppends) {
    PyValue dict = D({{I(1), S("a")}});
    ASSERT_TRUE(set_item(dict, F(1.0), S("b")));  // equal key: value replaced, first key kept
    ASSERT_TRUE(set_item(dict, S("z"), I(0)));    // new key: appended last
    EXPECT_EQ(value_repr(dict), "{1: 'b', 'z': 0}");

    PyValue list = L({I(1), I(2)});
    ASSERT_TRUE(set_item(list, I(-1), S("x")));
    EXPECT_EQ(value_repr(list), "[1, 'x']");

    struct Case {
        const char* why;
        PyValue c, i;
        const char* expected;
    };
    const Case failures[] = {
        {"index out of range", list, I(2), "Index"},
        {"negative index out of range", list, I(-3), "Index"},
        {"Float index", list, F(0.0), "Type(\"an integer is required\")"},
        {"BigInt index", list, N("-18446744073709551616"), "Unsupported(\"an integer beyond 64 bits\")"},
        {"a Tuple is immutable", T({I(1)}), I(0), "Type(\"object does not support item assignment\")"},
        {"a Str is immutable", S("ab"), I(0), "Type(\"object does not support item assignment\")"},
        {"a Set has no items", St({}), I(0), "Type(\"object does not support item assignment\")"},
    };
    for (const auto& c : failures) {
        auto r = set_item(c.c, c.i, S("new"));
        EXPECT_EQ(r ? "ok" : error_text(r.error()), c.expected) << c.why;
    }
    EXPECT_EQ(value_repr(list), "[1, 'x']");  // failed assignments changed nothing
}

TEST(GetSlice, TakesAContiguousRunWithoutStep) {
    struct Case {
        const char* why;
        PyValue v;
        std::int64_t start;
        std::optional<std::int64_t> end;
        const char* expected;
    };
    const Case cases[] = {
        {"both ends inside", L({I(1), I(2), I(3), I(4)}), 1, -1, "List:[2, 3]"},
        {"a start far before the beginning", L({I(1), I(2), I(3), I(4)}), -10, std::nullopt, "List:[1, 2, 3, 4]"},
        {"start after end", L({I(1), I(2), I(3), I(4)}), 3, 1, "List:[]"},
        {"start past the length", L({I(1), I(2)}), 5, std::nullopt, "List:[]"},
        {"end past the length", L({I(1), I(2)}), 0, 99, "List:[1, 2]"},
        {"the smallest start and end", L({I(1), I(2)}), INT64_MIN, INT64_MIN, "List:[]"},
        {"the largest end", L({I(1), I(2)}), INT64_MIN, INT64_MAX, "List:[1, 2]"},
        {"a Str gives a Str", S("hello"), 1, 3, "Str:'el'"},
        {"a Str slice counts characters", S("h\xc3\xa9llo"), 1, 2, "Str:'\xc3\xa9'"},
        {"an empty Str slice", S("abc"), 2, 2, "Str:''"},
        {"a Tuple gives a Tuple", T({I(1), I(2), I(3)}), 1, std::nullopt, "Tuple:(2, 3)"},
        {"a Tuple slice of one item", T({I(1), I(2), I(3)}), -1, std::nullopt, "Tuple:(3,)"},
        {"a Dict slice holds keys", D({{S("a"), I(1)}, {S("b"), I(2)}}), 1, std::nullopt, "List:['b']"},
        {"a Set slice is a List", St({I(5), I(6)}), 0, 1, "List:[5]"},
        {"an Int cannot be sliced", I(5), 0, std::nullopt, "Type(\"object is not iterable\")"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(get_slice(c.v, c.start, c.end)), c.expected) << c.why;
}

TEST(CallValue, CallsFunctionsAndPassesTheirErrorsOn) {
    const PyValue count = Fn([](std::span<const PyValue> args) -> Result<PyValue> {
        return I(static_cast<std::int64_t>(args.size()));
    });
    const PyValue failing = Fn([](std::span<const PyValue>) -> Result<PyValue> { return value_error("math domain error"); });
    const PyValue args[] = {I(1), S("a")};
    EXPECT_EQ(show(call_value(count, args)), "Int:2");
    EXPECT_EQ(show(call_value(count, {})), "Int:0");
    EXPECT_EQ(show(call_value(failing, args)), "Value(\"math domain error\")");
    EXPECT_EQ(show(call_value(I(5), args)), "Type(\"object is not callable\")");
    EXPECT_EQ(show(call_value(S("f"), args)), "Type(\"object is not callable\")");
}

TEST(CallWithKwargs, AppendsTheMappingsPairsInOrder) {
    std::vector<ValuePair> kw{{S("tol"), F(1e-9)}};
    ASSERT_TRUE(call_with_kwargs(kw, D({{S("error"), B(true)}, {S("tol"), F(0.1)}})));
    ASSERT_EQ(kw.size(), 3u);  // duplicates are not looked for
    EXPECT_EQ(value_repr(kw[1].first) + "=" + value_repr(kw[1].second), "'error'=True");
    EXPECT_EQ(value_repr(kw[2].first) + "=" + value_repr(kw[2].second), "'tol'=0.1");
    auto r = call_with_kwargs(kw, L({}));
    ASSERT_FALSE(r);
    EXPECT_EQ(error_text(r.error()), "Type(\"argument after ** must be a mapping\")");
    EXPECT_EQ(kw.size(), 3u);
}

}  // namespace

}  // namespace runtime_iter_test
