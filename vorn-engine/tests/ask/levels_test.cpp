// Levels in words and the inputs whose declared roles take them, each question read whole against a
// small package: an ion's shell and subshell (atomic number, principal and orbital numbers), a ladder
// counted from zero, and a jump between two shells and a drop between two steps (their upper and lower
// ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "../runtime/value_builders.h"
#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "search_fixture.h"

namespace ask_levels_test {

using namespace vorn;

namespace {

using Texts = std::vector<std::string>;

const search_fixture::PackageFixture& fixture() {
    static const search_fixture::PackageFixture f("levels_package.json");
    return f;
}
const ModelPackage& levels_package() { return fixture().package; }
const SearchIndex& levels_index() { return fixture().index; }
const ProcedureSpec& procedure(std::string_view key) { return fixture().procedure(key); }

AskCandidate read_as(const ProcedureSpec& capability, const std::string& question) {
    return read_procedure_candidate(levels_index(), levels_package(), capability, normalize_and_tokenize(question));
}

// The inputs a reading placed, as "symbol=value" in the capability's order.
Texts placed(const AskCandidate& c) {
    Texts shown;
    for (const ComputeInput& in : c.inputs) shown.push_back(in.name + "=" + input_value_text(in.value));
    return shown;
}

// The ordinals the readers know, each with the number it counts (tools/gen_number_words_table.py).
struct Ordinal {
    std::string word;
    std::int64_t number;
};
std::vector<Ordinal> ordinals() {
    std::vector<Ordinal> out;
    for (const auto& row : test::table_rows("ordinal_words.tsv")) out.push_back({row.at(0), std::stoll(row.at(1))});
    return out;
}

// The same ordinal in digits: "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st".
std::string ordinal_in_digits(std::int64_t n) {
    const std::int64_t last = n % 10, tens = n % 100 / 10;
    const char* suffix = tens == 1 || last == 0 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd";
    return std::to_string(n) + suffix;
}

std::string placed_level(std::string_view symbol, std::int64_t n) { return std::string(symbol) + "=" + std::to_string(n); }

// The reading placed the input with that value (with none, nothing on it) and left no stated value unread.
void expect_level(const AskCandidate& c, std::string_view symbol, std::optional<std::int64_t> n, const std::string& question) {
    const Texts shown = placed(c);
    const bool any = std::ranges::any_of(shown, [&](const std::string& s) { return s.starts_with(std::string(symbol) + "="); });
    if (n) {
        EXPECT_NE(std::ranges::find(shown, placed_level(symbol, *n)), shown.end()) << question << ": " << testing::PrintToString(shown);
    } else {
        EXPECT_FALSE(any) << question << ": outside the declared range, nothing placed: " << testing::PrintToString(shown);
    }
    EXPECT_EQ(c.unread, 0u) << question;
}

}  // namespace

// An ordinal with a level noun is the level of that number, written in words or in digits alike; with
// "excited" it counts from the lowest level the input takes (the first excited state of a shell counted
// from 1 is 2, of a ladder counted from 0 is 1), and the ground state is that lowest level. A level past
// the input's declared range is placed nowhere.
TEST(LevelsInWords, AnOrdinalCountsFromTheFirstLevelAndExcitedFromTheLowest) {
    const auto table = ordinals();
    ASSERT_GE(table.size(), 20u) << "the table was read whole";
    const ProcedureSpec& ion = procedure("atom_level");  // n from 1 to 500
    const ProcedureSpec& ladder = procedure("ladder");   // k from 0 to 500
    const auto within = [](std::int64_t n, std::int64_t low) { return n >= low && n <= 500 ? std::optional(n) : std::nullopt; };
    for (const Ordinal& o : table) {
        for (const std::string& written : {o.word, ordinal_in_digits(o.number)}) {
            const std::string level = "the " + written + " level of hydrogen";
            expect_level(read_as(ion, level), "n", within(o.number, 1), level);
            const std::string rung = "rungs 2 eV apart: the " + written + " level";
            expect_level(read_as(ladder, rung), "k", within(o.number, 0), rung);
            const std::string excited = "the " + written + " excited state of hydrogen";
            expect_level(read_as(ion, excited), "n", within(o.number + 1, 1), excited);
            const std::string excited_rung = "rungs 2 eV apart: the " + written + " excited state";
            expect_level(read_as(ladder, excited_rung), "k", within(o.number, 0), excited_rung);
        }
    }
    expect_level(read_as(ion, "the ground state of hydrogen"), "n", 1, "ground state from 1");
    expect_level(read_as(ladder, "rungs 2 eV apart: the ground state"), "k", 0, "ground state from 0");
    expect_level(read_as(ladder, "rungs 2 eV apart: the lowest level"), "k", 0, "the lowest level");
}

// Two levels in words are the ends of a jump, the larger on the upper end whichever is written first;
// "excited" counts from the lowest level the lower end takes.
TEST(LevelsInWords, TwoLevelsAreTheEndsOfAJump) {
    const ProcedureSpec& jump = procedure("jump");
    const auto table = ordinals();
    for (const Ordinal& a : table) {
        for (const Ordinal& b : table) {
            if (a.number == b.number || a.number > 20 || b.number > 20) continue;
            const std::string question = "hydrogen goes from the " + a.word + " to the " + b.word + " level";
            const AskCandidate c = read_as(jump, question);
            EXPECT_EQ(placed(c), (Texts{"Z=1", placed_level("n_hi", std::max(a.number, b.number)),
                                        placed_level("n_lo", std::min(a.number, b.number))}))
                << question;
        }
        if (a.number > 20) continue;
        const std::string down = "hydrogen falls from the " + a.word + " excited state to the ground state";
        EXPECT_EQ(placed(read_as(jump, down)), (Texts{"Z=1", placed_level("n_hi", a.number + 1), "n_lo=1"})) << down;
    }
}

// The two levels placed from words, written again in numbers with the levels' letter (under any subscript)
// or as a range, restate them and are no values of their own; a number that differs from both is one,
// left unread.
TEST(LevelsInWords, TheLevelsRestatedInNumbersAreNoFurtherValues) {
    const ProcedureSpec& jump = procedure("jump");
    const struct Row {
        const char* restated;
        std::uint64_t unread;
        const char* why;
    } rows[] = {
        {"(n = 5 \u2192 n = 3)", 0, "a range of the two levels in brackets"},
        {"(5 \u2192 3)", 0, "a range of bare numbers"},
        {"(n = 3 \u2190 n = 5)", 0, "a range written backwards"},
        {", that is n = 5 and n = 3", 0, "each level with its letter, no brackets"},
        {"(n_i = 5, n_f = 3)", 0, "initial and final subscripts"},
        {"(n_1 = 3, n_2 = 5)", 0, "numbered subscripts"},
        {"(n = 5)", 0, "one of the two levels"},
        {"(n = 5 \u2192 n = 4)", 1, "another lower level"},
        {"(n_i = 6, n_f = 3)", 1, "another upper level"},
        {"(n = 7)", 1, "a level that is neither"},
        {"(m = 5)", 1, "another letter is another quantity"},
    };
    for (const Row& r : rows) {
        const std::string question = std::string("hydrogen falls from the fifth to the third level ") + r.restated;
        const AskCandidate c = read_as(jump, question);
        EXPECT_EQ(placed(c), (Texts{"Z=1", "n_hi=5", "n_lo=3"})) << question << ": " << r.why;
        EXPECT_EQ(c.unread, r.unread) << question << ": " << r.why;
    }
}

// Each input a role places takes its value only by the role its record declares: the same records with
// their roles taken away place none of them, whatever their meanings say.
TEST(DeclaredRoles, EachRolePlacesItsInputAndOnlyItsRole) {
    const struct Row {
        const char* key;
        const char* question;
        Texts with_roles;
        Texts without_roles;
        const char* why;
    } rows[] = {
        {"atom_level", "the 3d state of hydrogen", {"Z=1", "n=3", "l=2"}, {}, "atomic, principal and orbital numbers"},
        {"atom_level", "the ground state of He+", {"Z=2", "n=1", "l=0"}, {}, "the ground state's orbital number"},
        {"atom_level", "the fourth level of Li2+", {"Z=3", "n=4"}, {}, "an ion and a level"},
        {"ladder", "rungs 2 eV apart: the second excited state", {"w='2 eV'", "k=2"}, {"w='2 eV'"}, "a level"},
        {"jump", "hydrogen falls from the fourth to the second level", {"Z=1", "n_hi=4", "n_lo=2"}, {},
         "the ends of a range in words"},
        {"jump", "He+ falls from 5 to 3", {"Z=2", "n_hi=5", "n_lo=3"}, {}, "the ends of a range in numbers"},
    };
    for (const Row& r : rows) {
        const ProcedureSpec& roled = procedure(r.key);
        EXPECT_EQ(placed(read_as(roled, r.question)), r.with_roles) << r.key << ": " << r.question << ": " << r.why;
        ProcedureSpec plain = roled;
        for (InputSpec& in : plain.inputs) in.role = QuantityRole::none;
        EXPECT_EQ(placed(read_as(plain, r.question)), r.without_roles) << r.key << ": " << r.question << ": no roles";
    }
}

// A pair of levels written as a range names the capabilities whose declared ends take levels more surely
// than any word: each is read, found by its words or not. The letter is a level's where a capability
// declares its input a level; values of another kind, or two values that are no range, name none.
TEST(DeclaredRoles, APairOfLevelsReadsEveryCapabilityWhoseEndsTakeLevels) {
    const struct Row {
        const char* question;
        bool pair;
        const char* why;
    } rows[] = {
        {"rungs 2 eV apart: k = 4 \u2192 k = 1", true, "the ladder's letter"},
        {"hydrogen: n = 5 \u2192 n = 2", true, "the shell's letter"},
        {"rungs 2 eV apart: k = 4", false, "one level"},
        {"rungs 2 eV apart: k = 4 and k = 1", false, "two levels that are no range"},
        {"rungs 2 eV apart: 4 eV \u2192 1 eV", false, "a range of energies"},
    };
    for (const Row& r : rows) {
        const AskReply reply = ask_in_words(levels_package(), r.question);
        Texts read;
        if (const Json* alternatives = reply.find("alternatives"))
            for (const Json& a : alternatives->items()) read.push_back(a.find("capability")->text());
        if (const Json* capability = reply.find("capability"); capability != nullptr && capability->is_string())
            read.push_back(capability->text());
        for (const char* ends : {"drop", "jump"})
            EXPECT_EQ(std::ranges::find(read, ends) != read.end(), r.pair) << r.question << ": " << ends << ": " << r.why;
    }
}

}  // namespace ask_levels_test
