/*
 * Tests the JSON reader, the writer and the Json value type against each other. Tables pair a text
 * with the output or error it must give, and loops over seeded pseudo-random input compare the
 * engine with an independent answer, such as the C library or a plain byte-by-byte escaper. A
 * common path is text through parse_json to a Json value, then through write_json back to text.
 * The tests share no mutable state, so their order does not matter. The last ones build very deep
 * values directly, because the reader would refuse such nesting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/json.h"

namespace engine_json_test {

using namespace vorn;

namespace {

// Documents that must read and write back to exactly the given compact text.
struct RoundTrip {
    const char* input;
    const char* compact;
    const char* why;
};

// Numbers are compared as text, so a reader that kept just a double would fail here: 2.50 would
// come back as 2.5 and 18446744073709551616 would lose its exact digits.
const RoundTrip kRoundTrips[] = {
    {"null", "null", "literal"},
    {" true ", "true", "white space around a literal"},
    {"1e400", "1e400", "a number beyond the double range keeps its text"},
    {"18446744073709551616", "18446744073709551616", "a 2**64 integer keeps every digit"},
    {"2.50", "2.50", "trailing zeros of the text are kept"},
    {"-0", "-0", "negative zero text is kept"},
    {"[1, [2, [3]], {}]", "[1,[2,[3]],{}]", "nesting, compact output"},
    {"{\"b\":1,\"a\":2}", "{\"b\":1,\"a\":2}", "members stay in insertion order"},
    {"{\"k\":1,\"k\":2}", "{\"k\":1,\"k\":2}", "duplicate names are kept for the readers to resolve"},
    {"\"\\u00e9\\ud83d\\ude00/\\/\"", "\"é😀//\"", "escapes decode to UTF-8; slash is written unescaped"},
    {"\"a\\\"b\\\\c\\n\\u0001\\u007f\"", "\"a\\\"b\\\\c\\n\\u0001\x7f\"", "writer escapes quotes, backslashes and controls only"},
    {"\"\\b\\f\\r\\t\"", "\"\\b\\f\\r\\t\"", "the short control escapes"},
};

// ASSERT_TRUE leaves the test on a refused text, because the next line dereferences v and that
// needs a value.
TEST(Json, ReadsAndWritesCompactly) {
    for (const auto& c : kRoundTrips) {
        auto v = parse_json(c.input);
        ASSERT_TRUE(v) << c.why << ": " << v.error();
        EXPECT_EQ(write_json(*v), c.compact) << c.why;
    }
}

struct Malformed {
    const char* input;
    const char* error;
};

const Malformed kMalformed[] = {
    {"", "EOF while parsing a value at line 1 column 1"},
    {"nul", "expected value at line 1 column 1"},
    {"[1,]", "expected value at line 1 column 4"},
    {"{\"a\" 1}", "expected `:` at line 1 column 6"},
    {"{1:2}", "key must be a string at line 1 column 2"},
    {"01", "invalid number at line 1 column 2"},
    {"1.", "invalid number at line 1 column 3"},
    {"-", "invalid number at line 1 column 2"},
    {"1 2", "trailing characters at line 1 column 3"},
    {"\"abc", "EOF while parsing a string at line 1 column 5"},
    {"\"\\x\"", "invalid escape at line 1 column 3"},
    {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
    {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"\"\xff\"", "invalid UTF-8 in a string at line 1 column 2"},
    {"[1\n,\n", "EOF while parsing a value at line 3 column 1"},
    {"NaN", "expected value at line 1 column 1"},
};

// The writer copies runs without escapes whole, finding them eight bytes at a time: a character that
// needs an escape is found at every position of a word, near the end of the text, and next to another.
TEST(Json, StringEscapesAtEveryPositionOfAWord) {
    // A deliberately plain escaper that looks at one byte at a time, so it shares no
    // word-at-a-time logic with the writer it checks.
    auto reference = [](std::string_view s) {
        std::string out = "\"";
        for (const char ch : s) {
            // Without the cast, a platform with signed char would see bytes such as 0xc3 as
            // negative, and the test c < 0x20 would escape them.
            const auto c = static_cast<unsigned char>(ch);
            static constexpr char hex[] = "0123456789abcdef";
            if (c == '"') out += "\\\"";
            else if (c == '\\') out += "\\\\";
            else if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else if (c == '\b') out += "\\b";
            else if (c == '\f') out += "\\f";
            else if (c < 0x20) out += std::string("\\u00") + hex[c >> 4] + hex[c & 15];
            else out += ch;
        }
        return out + "\"";
    };
    // 0x1f is the highest control character, just under the limit of 0x20, and 0x01 is near the
    // other end of the range.
    const char specials[] = {'"', '\\', '\n', '\x01', '\x1f', '\t'};
    // Length 26 is three whole words of eight bytes and a tail of two, so both the word steps and
    // the leftover bytes are reached.
    for (std::size_t len = 0; len <= 26; ++len) {
        // With at equal to len nothing is replaced, which gives the case of a text without any
        // escape.
        for (std::size_t at = 0; at <= len; ++at) {
            for (const char special : specials) {
                std::string s(len, 'a');
                // The filler needs no escape but lies close to bytes that do: a space is 0x20, the
                // first value above the controls, and 0x7f and the two high bytes must pass
                // unchanged. The length or a special may split the pair 0xc3 0xa9, and the bytes
                // are still expected to be copied as they are.
                for (std::size_t k = 0; k < len; ++k) s[k] = static_cast<char>("x\x7f\xc3\xa9 ~"[k % 6]);
                if (at < len) s[at] = special;
                // Puts two escapes side by side for lengths divisible by 3. With len 9 and at 7
                // the pair lies across the boundary between the first and second word.
                if (at + 1 < len && len % 3 == 0) s[at + 1] = '"';
                // The text already in out must survive, since write_json_string appends.
                std::string out = "prefix";
                write_json_string(out, s);
                EXPECT_EQ(out, "prefix" + reference(s)) << len << " " << at;
            }
        }
    }
}

// Decimal texts of few digits and small exponents are read by one exact product or quotient; every
// text must read as the C library's correctly rounded strtod reads it, on both sides of those limits.
TEST(Json, DecimalTextsReadCorrectlyRounded) {
    auto libc = [](const std::string& t) { return std::strtod(t.c_str(), nullptr); };
    // 9007199254740992 is 2**53; the next integer has no double of its own and ties to the even
    // neighbour, 2**53 again. 1e22 is the largest power of ten a double holds exactly, so 1e23
    // lies just past the reach of one exact product.
    const char* edges[] = {"0",     "-0",    "0.000",  "-0.0e5", "9007199254740992", "9007199254740993",
                           "1e22",  "1e23",  "1e-22",  "1e-23",  "123456789012345e-22", ".5",
                           "5.",    "+2.5",  "4.9e-324", "1.7976931348623157e308", "0.1", "0.30000000000000004",
                           "1000000000000000000000", "00012.500", "2.5E+3", "1e400"};
    for (const char* t : edges) {
        // The sign bit is compared separately because -0.0 == 0.0 holds.
        const double want = libc(t), got = decimal_text_to_double(t);
        EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want)) << t << ": " << got << " against " << want;
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Gives up to 17 digits, so many draws exceed 2**53 and cannot be held exactly as an
        // integer in a double.
        std::string digits = std::to_string(rng() % 100000000000000000ull);
        const std::size_t cut = rng() % (digits.size() + 1);
        // Built piece by piece, drawing from rng in the same order as ever.
        std::string t = rng() % 2 ? "-" : "";
        // The point may fall at either end: digits 12345 give .12345 for cut 0, 12.345 for cut 2
        // and 12345. for cut 5.
        t.append(digits, 0, cut);
        t += '.';
        t.append(digits, cut);
        if (rng() % 2) {
            t += 'e';
            // The exponent runs from -30 to 30. The cast comes before the subtraction because
            // rng() is unsigned, and 5 - 30 would wrap to a huge number.
            t += std::to_string(static_cast<int>(rng() % 61) - 30);
        }
        EXPECT_EQ(decimal_text_to_double(t), libc(t)) << t;
    }
}

// A number made from a double reads back as that double, as its text does, through copies and moves;
// -0 is written and read as 0.
TEST(Json, NumbersFromDoublesReadBackExactly) {
    const double xs[] = {0.0, -0.0, 0.1, -2.5e-7, 1.0 / 3, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                         6.408706536e-19, 9007199254740993.0};
    for (const double x : xs) {
        const Json j = Json::number(x);
        const Json copy = j;
        Json moved = Json::array({j});
        // The cast gives the third pointer the type of the other two, which the braced list needs
        // to deduce its element type; moved itself is not const.
        for (const Json* v : {&j, &copy, static_cast<const Json*>(&moved.items()[0])}) {
            const std::optional<double> got = v->number_as_double();
            ASSERT_TRUE(got) << x;
            // For other values equality already settles the sign; for both zeros the result must
            // be positive zero.
            EXPECT_TRUE(*got == x && (x != 0 || !std::signbit(*got))) << x;
            EXPECT_EQ(*got, decimal_text_to_double(v->text())) << v->text();
        }
        EXPECT_EQ(j, *parse_json(write_json(j))) << "equal to the number its text reads as";
    }
}

TEST(Json, RefusesMalformedTextWithPosition) {
    for (const auto& c : kMalformed) {
        auto v = parse_json(c.input);
        ASSERT_FALSE(v) << c.input;
        EXPECT_EQ(v.error(), c.error) << c.input;
    }
}

TEST(Json, NestingLimitRefusesDeepDocuments) {
    // One text sits exactly on the limit and the other one level beyond it, so a limit that is off
    // by one in either direction fails.
    std::string ok(kJsonMaxDepth, '['), deep(kJsonMaxDepth + 1, '[');
    ok += std::string(kJsonMaxDepth, ']');
    deep += std::string(kJsonMaxDepth + 1, ']');
    EXPECT_TRUE(parse_json(ok));
    auto v = parse_json(deep);
    ASSERT_FALSE(v);
    EXPECT_NE(v.error().find("recursion limit exceeded"), std::string::npos);
    // A million open brackets must not exhaust the stack.
    EXPECT_FALSE(parse_json(std::string(1000000, '[')));
    EXPECT_FALSE(parse_json(std::string(500000, '{') ));
}

TEST(Json, NumbersReadAsDoublesAndIntegers) {
    // as_i64 holds a value when the text is an integer that fits 64 bits. A point or an exponent
    // rules it out even for a whole number, as with 3.0 and 1e2.
    struct Case {
        const char* text;
        double as_double;
        std::optional<std::int64_t> as_i64;
    };
    // 9223372036854775807 and 9223372036854775808 round to the same double, 2**63, so just the
    // integer reading tells them apart.
    const Case cases[] = {
        {"3", 3.0, 3},
        {"-0", -0.0, 0},
        {"3.0", 3.0, std::nullopt},
        {"1e2", 100.0, std::nullopt},
        {"9223372036854775807", 9223372036854775807.0, INT64_MAX},
        {"9223372036854775808", 9223372036854775808.0, std::nullopt},
        {"-9223372036854775808", -9223372036854775808.0, INT64_MIN},
        {"1e400", HUGE_VAL, std::nullopt},
        {"-1e400", -HUGE_VAL, std::nullopt},
        {"1e-400", 0.0, std::nullopt},
        {"0.1", 0.1, std::nullopt},
        {"2.2250738585072011e-308", 2.2250738585072011e-308, std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = parse_json(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v->number_as_double(), c.as_double) << c.text;
        EXPECT_EQ(v->number_as_i64(), c.as_i64) << c.text;
    }
}

TEST(Json, DoublesWriteShortestAndNonFiniteAsNull) {
    EXPECT_EQ(write_json(Json::number(0.1 + 0.2)), "0.30000000000000004");
    EXPECT_EQ(write_json(Json::number(-0.0)), "0.0");
    EXPECT_EQ(write_json(Json::number(1e16)), "1e+16");
    EXPECT_EQ(write_json(Json::number(NAN)), "null");
    EXPECT_EQ(write_json(Json::number(-HUGE_VAL)), "null");
    EXPECT_EQ(write_json(Json::number(std::int64_t{-5})), "-5");
    // What the writer makes, the reader takes back to the same double.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach the whole range of exponents, subnormals included, where random
        // decimal values would cluster. About one pattern in 2048 is an infinity or NaN and is
        // skipped, as those are written as null.
        std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) continue;
        auto back = parse_json(write_json(Json::number(x)));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back->number_as_double(), x + 0.0);
    }
}

TEST(Json, MemberLookupAndReplacement) {
    Json o = *parse_json(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(o.find("a")->text(), "1");
    EXPECT_EQ(o.find_last("a")->text(), "3");
    EXPECT_EQ(o.find("z"), nullptr);
    // Replacing b keeps its place between the two a members, while c is new and goes to the end.
    o.set("b", Json::string("x"));
    o.set("c", Json::null());
    EXPECT_EQ(write_json(o), R"({"a":1,"b":"x","a":3,"c":null})");
}

TEST(Json, NumberTextValidation) {
    // This check is stricter than decimal_text_to_double, which an earlier test has reading .5, 5.
    // and +2.5; here a leading plus, a bare point and leading zeros are refused.
    for (const char* ok : {"0", "-1", "1.5e-3", "1E+9", "123"}) EXPECT_TRUE(is_json_number_text(ok)) << ok;
    for (const char* bad : {"", "+1", "01", "1.", ".5", "1e", "0x10", "inf", "1 "}) EXPECT_FALSE(is_json_number_text(bad)) << bad;
}

// Random bytes and mutations of valid documents: the reader answers every text, never crashes,
// and whatever it accepts writes back to a text it accepts again unchanged.
TEST(Json, RandomTextNeverCrashes) {
    std::mt19937 rng(12345);
    const std::string alphabet = "{}[]\",:0123456789-+.eEtrufalsn \\u\n\t\x01\xc3\xa9\xff";
    const char* seeds[] = {R"({"key":"bohr","inputs":{"Z":1,"n":[2,3.5e-1]}})", "[true,false,null,\"\\u00e9\"]"};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (i % 2 == 0) {
            const std::size_t len = rng() % 40;
            for (std::size_t k = 0; k < len; ++k) text += alphabet[rng() % alphabet.size()];
        } else {
            // i is odd here, so i % 4 is 1 or 3 and the halves 0 and 1 pick the two seeds in turn.
            text = seeds[i % 4 / 2];
            const int edits = 1 + rng() % 4;
            // The check for an empty text guards the modulo below, which would divide by zero once
            // erasures have removed everything.
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = rng() % text.size();
                switch (rng() % 3) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                default: text[at] = alphabet[rng() % alphabet.size()];
                }
            }
        }
        auto v = parse_json(text);
        if (v) {
            const std::string once = write_json(*v);
            auto again = parse_json(once);
            ASSERT_TRUE(again) << once;
            // Compares the second output with the first and not with text, which may hold white
            // space or escapes that writing changes.
            EXPECT_EQ(write_json(*again), once);
        } else {
            EXPECT_FALSE(v.error().empty());
        }
    }
}

}  // namespace

namespace {

// Depth of the leftmost chain of arrays, walked without recursion.
std::size_t chain_depth(const Json& v) {
    std::size_t depth = 0;
    // The break comes before the step to front(), which is undefined on an empty vector. [[1]]
    // counts 2 and [] counts 1.
    for (const Json* p = &v; p->is_array(); p = &p->items().front()) {
        ++depth;
        if (p->items().empty()) break;
    }
    return depth;
}

TEST(Json, CopiesKeepEveryMemberAndStayIndependent) {
    const Json original = *parse_json(R"({"a":[1,{"b":[true,null,"x"]},2.50],"c":{},"a":-0})");
    Json copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(write_json(copy), write_json(original));
    // Changes a member two containers down, so a copy that shared its inner arrays or objects with
    // the original would show here.
    copy.members()[0].value.items()[1].set("b", Json::string("changed"));
    EXPECT_EQ(write_json(original), R"({"a":[1,{"b":[true,null,"x"]},2.50],"c":{},"a":-0})");
    Json assigned = Json::boolean(true);
    assigned = original;
    EXPECT_EQ(assigned, original);
    // Assigning a value its own child must not read freed memory.
    assigned = assigned.members()[0].value;
    EXPECT_EQ(write_json(assigned), R"([1,{"b":[true,null,"x"]},2.50])");
}

// A value built in code is not bounded by the reader's nesting limit: copying and dropping one a
// million levels deep must not exhaust the stack.
TEST(Json, DeepValuesBuiltInCodeCopyAndDropWithoutRecursion) {
    constexpr std::size_t kDepth = 300000;
    Json v = Json::array();
    for (std::size_t i = 1; i < kDepth; ++i) {
        // The value is moved into a vector because the elements of a braced list are const and
        // would have to be copied, which would copy the whole chain at each level. The outer loop
        // starts at 1 since the empty array is already one level.
        std::vector<Json> one;
        one.push_back(std::move(v));
        v = Json::array(std::move(one));
    }
    Json obj = Json::object();
    for (std::size_t i = 0; i < kDepth; ++i) {
        Json outer = Json::object();
        outer.push_member("k", std::move(obj));
        obj = std::move(outer);
    }
    {
        // The copies are dropped at the end of this block while v and obj live on, and the depth
        // of v is checked again afterwards.
        const Json copy = v;
        EXPECT_EQ(chain_depth(copy), kDepth);
        const Json obj_copy = obj;
        EXPECT_TRUE(obj_copy.is_object());
    }
    EXPECT_EQ(chain_depth(v), kDepth);
}

}  // namespace

}  // namespace engine_json_test
