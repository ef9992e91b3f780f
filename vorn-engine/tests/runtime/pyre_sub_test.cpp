// sub (templates and functions), split and findall over successive matches, with the older rule for
// empty matches; and the limits that stop a runaway search.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>

#include "runtime/pyre.h"
#include "value_builders.h"

namespace runtime_pyre_sub_test {

using namespace vorn;
using namespace vorn::test;

namespace {

Result<PyValue> call(std::string_view pattern, std::string_view method, std::initializer_list<PyValue> args,
                     std::int64_t flags = 0) {
    const PyValue p = TRY(regex_compile(pattern, flags));
    return regex_pattern_method(p, method, std::span<const PyValue>(args.begin(), args.size()));
}

std::string shown(const Result<PyValue>& r) { return r ? value_repr(*r) : "error " + error_text(r.error()); }

struct SubCase {
    const char* pattern;
    const char* repl;
    const char* text;
    const char* result;  // repr of the Str, or "error Kind(...)"
    const char* why;
};

const SubCase kSub[] = {
    {"a", "-", "banana", "'b-n-n-'", "plain replacement"},
    {"x", "-", "banana", "'banana'", "no match: the text"},
    {"(a)(n)", R"(\2\1)", "banana", "'bnanaa'", "numbered groups"},
    {"(a)(n)", R"(\g<2>\g<1>)", "banana", "'bnanaa'", "\\g<number>"},
    {"(a)(n)", R"(\g<+1>)", "banana", "'baaa'", "a plus sign before the number"},
    {"(?P<v>a)", R"([\g<v>])", "cab", "'c[a]b'", "\\g<name>"},
    {"a", R"(<\0>)", "ab", "'<a>b'", "\\0 is the whole match"},
    {"a", R"(<\g<0>>)", "ab", "'<a>b'", "\\g<0> too"},
    {"(a)|b", R"([\1])", "ab", "'[a][]'", "a group that took no part is empty"},
    {"a", R"(\.)", "a", R"('\\.')", "unknown punctuation escape stays"},
    {"a", "x\\", "a", R"('x\\')", "a final backslash stays"},
    {"a", R"(\\)", "a", R"('\\')", "escaped backslash"},
    {"a", R"(\n\t)", "a", R"('\n\t')", "control escapes"},
    {"a", R"(\a\f\r\v)", "a", R"('\x07\x0c\r\x0b')", "more control escapes"},
    {"a", R"(é\é)", "a", R"('é\\é')", "escape before a non-ASCII character stays"},
    {"x*", "-", "abc", "'-a-b-c-'", "empty matches between characters"},
    {"a*", "-", "baa", "'-b-'", "no empty match right after a match"},
    {"x*", "-", "abxd", "'-a-b-d-'", "nor after a non-empty one in the middle"},
    {"", "-", "αβ", "'-α-β-'", "empty pattern steps by characters"},
    {"é", "e", "café é", "'cafe e'", "multi-byte matches"},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", R"(\11\10)", "abcdefghijk", "'kj'", "two-digit group numbers"},
    {"(a)", R"(\10)", "a", "error Other(\"re.error: invalid group reference 10\")", "two digits are read"},
    {"a", R"(\3)", "a", "error Other(\"re.error: invalid group reference 3\")", "group beyond the count"},
    {"a", R"(\g<1>)", "a", "error Other(\"re.error: invalid group reference 1\")", "\\g number beyond the count"},
    {"(?P<v>a)", R"(\g<w>)", "cab", "error Other(\"re.error: unknown group name 'w'\")", "unknown name"},
    {"(?P<v>a)", R"(\g<>)", "cab", "error Other(\"re.error: unknown group name ''\")", "empty reference"},
    {"(?P<v>a)", R"(\g<->)", "cab", "error Other(\"re.error: unknown group name '-'\")", "a lone minus is a name"},
    {"a", R"(\g<99999999999999999999>)", "a",
     "error Other(\"re.error: unknown group name '99999999999999999999'\")", "beyond 64 bits: a name"},
    {"(?P<v>a)", R"(\g<v)", "cab", "error Other(\"re.error: missing >\")", "no closing >"},
    {"a", R"(\g)", "a", "error Other(\"re.error: missing >\")", "\\g at the end"},
    {"a", R"(\q)", "a", R"(error Other("re.error: bad escape \\q"))", "unknown letter escape"},
    {"a", R"(\b)", "a", R"(error Other("re.error: bad escape \\b"))", "\\b is no template escape"},
    {"x", R"(\q)", "a", "'a'", "a faulty template is not read without a match"},
};

TEST(RegexSub, Templates) {
    for (const auto& c : kSub) EXPECT_EQ(shown(call(c.pattern, "sub", {S(c.repl), S(c.text)})), c.result) << c.why;
}

TEST(RegexSub, ReplacementKinds) {
    // With no match the replacement is never examined.
    EXPECT_EQ(shown(call("x", "sub", {PyValue::integer(5), S("banana")})), "'banana'");
    EXPECT_EQ(shown(call("a", "sub", {PyValue::integer(5), S("banana")})),
              "error Type(\"repl must be a str or a function\")");
    // The `>` right after \g: any PyError will do, as long as it is one.
    auto odd = call("(a)", "sub", {S(R"(\g>1>)"), S("a")});
    if (!odd) {
        EXPECT_EQ(odd.error().kind, ErrKind::Other);
    }
}

TEST(RegexSub, FunctionReplacement) {
    std::vector<std::string> seen;
    const PyValue upper = make_function([&](std::span<const PyValue> args) -> Result<PyValue> {
        if (args.size() != 1 || !args[0].is(Kind::Match)) return type_error("expected one Match");
        const PyValue g0 = TRY(match_method(args[0], "group", {}));
        const PyValue span = TRY(match_method(args[0], "span", {}));
        seen.push_back(value_repr(span));
        std::string s(g0.as_str());
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return make_str(std::move(s));
    });
    EXPECT_EQ(shown(call("[a-z]+", "sub", {upper, S("ab, cd é")})), "'AB, CD é'");
    EXPECT_EQ(seen, (std::vector<std::string>{"(0, 2)", "(4, 6)"}));

    const PyValue five = make_function([](std::span<const PyValue>) -> Result<PyValue> { return PyValue::integer(5); });
    EXPECT_EQ(shown(call("a", "sub", {five, S("banana")})), "'b5n5n5'");  // S() of what it returns

    const PyValue failing = make_function([](std::span<const PyValue>) -> Result<PyValue> { return value_error("no"); });
    EXPECT_EQ(call("a", "sub", {failing, S("banana")}).error(), (PyError{ErrKind::Value, "no"}));
}

struct ListCase {
    const char* pattern;
    const char* method;
    const char* text;
    std::int64_t number;  // maxsplit or pos
    const char* result;
    const char* why;
};

const ListCase kLists[] = {
    {",", "split", "a,b,,c", 0, "['a', 'b', '', 'c']", "plain split"},
    {",", "split", "a,b,,c", 1, "['a', 'b,,c']", "maxsplit"},
    {",", "split", "a,b,,c", -1, "['a', 'b', '', 'c']", "negative maxsplit: no limit"},
    {"(,)", "split", "a,b", 0, "['a', ',', 'b']", "groups join the pieces"},
    {"(,)|(;)", "split", "a;b", 0, "['a', None, ';', 'b']", "a group that took no part is None"},
    {"x", "split", "abc", 0, "['abc']", "no match: the whole text"},
    {"x*", "split", "axb", 0, "['', 'a', 'b', '']", "empty matches split, but not right after a match"},
    {"\\s+", "split", " a  é ", 0, "['', 'a', 'é', '']", "leading and trailing separators"},
    {"a", "findall", "banana", 0, "['a', 'a', 'a']", "no groups: whole matches"},
    {"(a)(n)?", "findall", "banana", 0, "[('a', 'n'), ('a', 'n'), ('a', '')]", "several groups: tuples"},
    {"n(a)", "findall", "banana", 0, "['a', 'a']", "one group: its text"},
    {"a*", "findall", "baa", 0, "['', 'aa']", "from 0: no empty match right after a match"},
    {"a*", "findall", "baa", 1, "['aa', '']", "from a position: every match"},
    {"a*", "findall", "baa", 3, "['']", "from the end"},
    {"a*", "findall", "baa", 9, "['']", "beyond the end"},
    {"\\w", "findall", "αβγ", 1, "['β', 'γ']", "the position is in characters"},
    {"", "findall", "ab", 0, "['', '', '']", "empty pattern"},
};

TEST(RegexLists, SplitAndFindall) {
    for (const auto& c : kLists) {
        EXPECT_EQ(shown(call(c.pattern, c.method, {S(c.text), PyValue::integer(c.number)})), c.result) << c.why;
    }
}

TEST(RegexAllCaptures, ByteSpansOfEveryReportedMatch) {
    const PyValue p = *regex_compile("(é)|(b)", 0);
    auto all = regex_all_captures(p.payload<RePattern>(), "aébé");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ(all->width, 3u);
    const std::vector<ReSpan> first((*all)[0].begin(), (*all)[0].end());
    const std::vector<ReSpan> second((*all)[1].begin(), (*all)[1].end());
    EXPECT_EQ(first, (std::vector<ReSpan>{{1, 3}, {1, 3}, kReAbsent}));
    EXPECT_EQ(second, (std::vector<ReSpan>{{3, 4}, kReAbsent, {3, 4}}));
    auto text = regex_group_text(2, "aébé", (*all)[2], 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "é");
    EXPECT_EQ(regex_group_text(2, "aébé", (*all)[2], 3).error(),
              (PyError{ErrKind::Other, "re.error: invalid group reference 3"}));
}

// A pattern that backtracks exponentially must end quickly with an error that names the limit,
// whichever way it is applied.
TEST(RegexLimits, RunawayBacktrackingIsRefused) {
    const std::string subject = std::string(40, 'a') + "!";
    const PyValue text = S(subject);
    for (const char* method : {"search", "match", "fullmatch", "findall", "split"}) {
        const auto started = std::chrono::steady_clock::now();
        auto r = call("(a|aa)+$", method, {text});
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_FALSE(r) << method;
        EXPECT_EQ(r.error().kind, ErrKind::Unsupported) << method;
        EXPECT_NE(r.error().message.find("limit of 10000000 backtracking steps"), std::string::npos)
            << method << ": " << r.error().message;
        std::cerr << method << " gave up after " << seconds << " s\n";  // a figure to read, not to assert
    }
    auto sub = call("(a|aa)+$", "sub", {S("-"), text});
    ASSERT_FALSE(sub);
    EXPECT_EQ(sub.error().kind, ErrKind::Unsupported);
}

// The engine's limit restarts at every start position: here each position stays within it (21 a's
// before every b), but over 4 KB the positions add up to minutes of work. One call of any kind is
// bounded as a whole and refused with the same error; before, search ran for seconds and found the c.
TEST(RegexLimits, OneCallIsBoundedOverAllItsStartPositions) {
    std::string subject;
    while (subject.size() < 4096) {
        subject.append(21, 'a');
        subject += 'b';
    }
    subject += "c";
    const PyValue text = S(subject);
    const PyError limit{ErrKind::Unsupported, "re search beyond the limit of 10000000 backtracking steps"};
    for (const char* method : {"search", "findall", "split"}) {
        auto r = call("(a|a)*c", method, {text});
        ASSERT_FALSE(r) << method << ": " << shown(r);
        EXPECT_EQ(r.error(), limit) << method;
    }
    for (const PyValue& repl : {S("-"), make_function([](std::span<const PyValue>) -> Result<PyValue> { return S(""); })}) {
        auto r = call("(a|a)*c", "sub", {repl, text});
        ASSERT_FALSE(r) << shown(r);
        EXPECT_EQ(r.error(), limit);
    }
}

// A position that needs more than its share of the call's limit is run again, and the rest of the call
// too, by the program that counts its steps: the answers are those of any other call. Long texts get
// a limit that grows with them, and are answered whole.
TEST(RegexLimits, CountedCallsAnswerAsOthers) {
    // Fourteen a's before a b cost the first positions thousands of steps each; the 2000 matches after
    // them are all found by counting.
    std::string costly_start = std::string(14, 'a') + "b", replaced = costly_start;
    for (int k = 0; k < 2000; ++k) {
        costly_start += "xc";
        replaced += "x-";
    }
    EXPECT_EQ(shown(call("(a|a)*c", "findall", {S(costly_start)})), value_repr(make_list(std::vector<PyValue>(2000, S("")))));
    EXPECT_EQ(shown(call("(a|a)*c", "sub", {S("-"), S(costly_start)})), value_repr(S(replaced)));
    auto first = call("(a|a)*c", "search", {S(costly_start)});
    ASSERT_TRUE(first && first->is(Kind::Match)) << shown(first);
    EXPECT_EQ(shown(match_method(*first, "span", {})), "(16, 17)") << "one search, counted from its first position";

    std::string pairs, expected_sub;
    std::vector<PyValue> expected_pairs;
    for (int k = 0; k < 3000; ++k) {
        // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
        const std::string key = std::string("k").append(std::to_string(k)), value = std::to_string(k * 7);
        pairs += key + "=" + value + "; ";
        expected_sub += key + "=#; ";
        expected_pairs.push_back(make_tuple({S(key), S(value)}));
    }
    EXPECT_EQ(shown(call(R"((\w+)=(\d+))", "findall", {S(pairs)})), value_repr(make_list(expected_pairs)));
    EXPECT_EQ(shown(call(R"(\d+(?=;))", "sub", {S("#"), S(pairs)})), value_repr(S(expected_sub)));
    auto parts = call(R"(;\s*)", "split", {S(pairs)});
    ASSERT_TRUE(parts) << shown(parts);
    EXPECT_EQ(parts->payload<ListCell>().items.size(), 3001u);
}

TEST(RegexLimits, EverySearchOfALoopCountsAgainstTheWorkBudget) {
    const std::uint64_t before = budget_counter();
    EXPECT_EQ(shown(call("a", "findall", {S("banana")})), "['a', 'a', 'a']");
    EXPECT_EQ(budget_counter() - before, 4u) << "three matches and the search that finds none";
    EXPECT_EQ(shown(call("a", "findall", {S("banana"), PyValue::integer(2)})), "['a', 'a']");
    EXPECT_EQ(budget_counter() - before, 7u) << "from a later position too";

    set_budget_limit(budget_counter() + 2);
    for (const char* method : {"findall", "split"}) {
        auto r = call("a", method, {S("banana")});
        ASSERT_FALSE(r) << method << ": " << shown(r);
        EXPECT_EQ(r.error(), (PyError{ErrKind::Unsupported, "work limit"})) << method;
    }
    set_budget_limit(UINT64_MAX);
    clear_budget_hit();
}

TEST(RegexLimits, DeepBacktrackingMemoryIsRefused) {
    // Every repetition of the group leaves a backtracking point, so memory grows with the subject.
    const PyValue modest = S(std::string(100'000, 'a'));
    auto fits = call("(a|b)*", "fullmatch", {modest});
    ASSERT_TRUE(fits) << error_text(fits.error());
    EXPECT_EQ(fits->kind(), Kind::Match);

    const PyValue huge = S(std::string(2'000'000, 'a'));
    for (const char* method : {"fullmatch", "search"}) {
        auto r = call("(a|b)*", method, {huge});
        ASSERT_FALSE(r) << method;
        EXPECT_EQ(r.error(), (PyError{ErrKind::Unsupported, "re search beyond the limit of 64 MiB of backtracking memory"}))
            << method;
    }
}

TEST(RegexLimits, InvalidUtf8SubjectIsAnError) {
    auto r = call("a", "search", {S(std::string_view("\xff" "a"))});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrKind::Other);
    EXPECT_TRUE(r.error().message.starts_with("re.error: ")) << r.error().message;
}

}  // namespace

}  // namespace runtime_pyre_sub_test
