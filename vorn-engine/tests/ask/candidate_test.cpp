// The procedure candidate reader on a small package: inputs written out, lists and stated numbers
// placed by the words around them, choices, the assembly of the result and the whole reading in its
// step order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "runtime/num.h"
#include "search_fixture.h"

namespace ask_candidate_test {

using namespace vorn;

namespace {

using Texts = std::vector<std::string>;

// The package and its index are built on the first call and then shared by the tests of this
// program, so they are handed out as const references. A test that needs another record or other
// word weights makes its own copy and changes that.
const search_fixture::PackageFixture& fixture() {
    static const search_fixture::PackageFixture f("candidate_package.json");
    return f;
}
const ModelPackage& candidate_package() { return fixture().package; }
const SearchIndex& candidate_index() { return fixture().index; }
// The reference points into the shared fixture. Writing `ProcedureSpec x = procedure(...)` makes
// the copy that a test may change.
const ProcedureSpec& procedure(std::string_view key) { return fixture().procedure(key); }

// Keeps a tokenized question and the reading state built from it together, so that a test can run
// chosen steps on `state` and then look at what they placed and which tokens they took. No step
// runs in the constructor.
struct Reading {
    // Looks the record up in the package and hands over to the other constructor, so both ways of
    // making a reading start from the same state.
    Reading(std::string_view key, std::string_view question) : Reading(procedure(key), question) {}
    // A record the test makes from one of the package's, which the index does not know.
    Reading(const ProcedureSpec& capability, std::string_view question)
        : tokens(normalize_and_tokenize(question)), state(candidate_index(), candidate_package(), capability, tokens) {}

    // The values read so far as "symbol=value", sorted by symbol.
    Texts values() const {
        // The texts are sorted so that a row need not know the order in which the inputs were
        // read. The sort goes by character code, capitals first: a row for the barrier must list
        // E, V0 and then a.
        Texts shown;
        for (const auto& [symbol, value] : state.inputs_read) shown.push_back(symbol + "=" + input_value_text(value));
        std::ranges::sort(shown);
        return shown;
    }
    // The raw texts of the tokens taken by values, in order.
    Texts taken() const {
        // `used_tokens` runs parallel to `tokens`, one mark for each. The raw text is shown, not
        // the normalized one, so a row sees the letter case of the question: "TeV" stays "TeV".
        Texts shown;
        for (std::size_t k = 0; k < tokens.size(); ++k)
            if (state.used_tokens[k]) shown.push_back(tokens[k].raw);
        return shown;
    }

    // Members are initialized in the order they are declared, whatever the initializer list says.
    // `state` is built from `tokens`, so `tokens` must stay above it; the other way round, the
    // state would be given a vector that does not exist yet.
    std::vector<QuestionToken> tokens;
    ProcedureReading state;
};

// Unlike `Reading::values`, this does not sort: the order of the candidate's inputs is itself a
// result, and the tests of the assembly compare it.
Texts shown_inputs(const AskCandidate& c) {
    Texts shown;
    for (const ComputeInput& in : c.inputs) shown.push_back(in.name + "=" + input_value_text(in.value));
    return shown;
}

// The values, doubts and unread count that the steps leave, and, where a row gives them, the raw texts
// of the tokens they took.
struct PlacedRow {
    // Names the record in the package to read against. Where a test hands `expect_placed` a
    // capability of its own, the key is no longer looked up and serves as a label in the failure
    // message.
    const char* key;
    const char* question;
    // Written as `Reading::values` shows them, so they must stand in its sorted order.
    Texts values;
    // Compared in order and in full, so a step that words a doubt differently, adds one or raises
    // them in another order fails the row.
    Texts doubts;
    // Counts values left without an input, not tokens: the open fraction 3/2 is one, and so is the
    // open difference 600 eV - 100 eV with its five tokens.
    std::uint64_t unread;
    const char* why;
    // Left out, the tokens are not compared at all. An empty `Texts{}` is a claim of its own: the
    // steps must have taken no token.
    std::optional<Texts> taken = std::nullopt;
};

using Step = void (*)(ProcedureReading&);

// The rows read against their keys' capabilities, or all against `capability` where one is given.
void expect_placed(std::span<const PlacedRow> rows, std::initializer_list<Step> steps,
                   const ProcedureSpec* capability = nullptr) {
    // Each row gets a fresh reading, so nothing placed or taken for one question reaches the next.
    for (const auto& r : rows) {
        Reading reading = capability != nullptr ? Reading(*capability, r.question) : Reading(r.key, r.question);
        // The steps run in the order given and work on the same state, so a later one finds the
        // inputs, doubts and taken tokens of those before it.
        for (Step step : steps) step(reading.state);
        // The trace is attached to the failures below it in the same scope, which is how a failed
        // comparison in a long table tells its row.
        SCOPED_TRACE(std::string(r.key) + ": " + r.question + ": " + r.why);
        EXPECT_EQ(reading.values(), r.values);
        EXPECT_EQ(reading.state.candidate.doubts, r.doubts);
        EXPECT_EQ(reading.state.candidate.unread, r.unread);
        if (r.taken) {
            EXPECT_EQ(reading.taken(), *r.taken);
        }
    }
}

// The reading's steps up to the numbers: what they leave for the choices and the assembly.
void expect_placed(std::span<const PlacedRow> rows, const ProcedureSpec* capability = nullptr) {
    // The order matters: what the written assignments and the lists take is marked as used before
    // the number step looks for plain numbers. With the numbers first, the 2 of "E = 2 eV" would
    // be judged by its unit and the words around it instead of by its symbol.
    expect_placed(rows, {read_written_assignments, read_list_values, read_stated_numbers, read_companion_values},
                  capability);
}

// Runs the first step alone, so the unread count and the taken tokens are its own work. Two
// outcomes must be kept apart. A value that lacks its unit, as in "E = 2", raises a doubt but
// leaves its tokens, with an unread count of 0. An expression, as in "E = 3-1", has its value side
// taken and is counted once, because a later step must not read the 3 or the 1 by itself.
TEST(WrittenAssignments, ValuesAndDoubtsOfInputsWrittenOut) {
    // A placed value takes its name, sign, number and unit. An expression gives up the value side
    // and leaves the symbol and the sign: "E = 3-1" takes "3", "-" and "1" but neither "E" nor
    // "=". In "2 x 3 eV" the letter x comes out as the token "*", while "2 x 10^-3" is a single
    // number token, "2e-3", and so a value that can be placed.
    const PlacedRow rows[] = {
        {"barrier", "E = 2 eV, V0 = 2 eV, a = 0.5 nm", {"E='2 eV'", "V0='2 eV'", "a='0.5 nm'"}, {}, 0,
         "names, signs, numbers and units taken",
         Texts{"E", "=", "2", "eV", "V0", "=", "2", "eV", "a", "=", "0.5", "nm"}},
        {"barrier", "e: 3 keV", {"E='3 keV'"}, {}, 0, "the symbol in any case, after a colon",
         Texts{"e", ":", "3", "keV"}},
        {"barrier", "E = 2", {}, {"E needs a unit of its kind"}, 0, "a doubt takes no token", Texts{}},
        {"barrier", "E = 5 nm", {}, {"E needs a unit of its kind"}, 0, "a unit of another dimension", Texts{}},
        {"barrier", "E = 6.6 x 10^-34 J s", {}, {"E needs a unit of its kind"}, 0, "a product of units written with a blank",
         Texts{}},
        {"efficiency", "eta = 40 %", {"eta=0.4"}, {}, 0, "a percent of a pure number", Texts{"eta", "=", "40", "%"}},
        {"efficiency", "eta = 40 per cent", {"eta=0.4"}, {}, 0, "per cent in words",
         Texts{"eta", "=", "40", "per", "cent"}},
        {"efficiency", "eta = 0.25", {"eta=0.25"}, {}, 0, "a pure number", Texts{"eta", "=", "0.25"}},
        {"efficiency", "eta = 40 m", {}, {"eta is a pure number, but a unit is written after it"}, 0, "a length",
         Texts{}},
        {"barrier", "E = 2 eV and then E = 3 eV", {"E='3 eV'"}, {"E is given twice"}, 1,
         "the later value replaces the earlier, which is placed nowhere",
         Texts{"E", "=", "2", "eV", "E", "=", "3", "eV"}},
        {"doppler", "motion: receding.", {"motion='receding'"}, {}, 0, "a word ends at a mark",
         Texts{"motion", ":", "receding"}},
        {"doppler", "motion = approaching and f = 5 Hz", {"f='5 Hz'", "motion='approaching'"}, {}, 0,
         "a word ends before 'and'",
         Texts{"motion", "=", "approaching", "f", "=", "5", "Hz"}},
        {"doppler", "motion: slowly receding", {}, {"motion is written as an expression this reader does not read"}, 0,
         "a word followed by another word",
         Texts{}},
        {"barrier", "x = 5", {}, {}, 1, "another capability's input: counted, its number taken", Texts{"5"}},
        {"barrier", "x = receding", {}, {}, 0, "another capability's input with a word: nothing", Texts{}},
        {"barrier", "zz = 5", {}, {}, 0, "no capability's input", Texts{}},
        {"barrier", "E = [1, 2]", {}, {}, 0, "a list for a number input: nothing", Texts{}},
        {"direction", "w = [1, 2]", {"w=[1, 2]"}, {}, 0, "a list for a list input", Texts{"w", "=", "[1, 2]"}},
        {"direction", "w = [1, x]", {}, {}, 0, "a group that does not read: nothing here", Texts{}},
        {"direction", "w = 5", {}, {}, 0, "a number for a list input: nothing", Texts{}},
        {"barrier", "E = ?", {}, {}, 0, "a sign after the sign", Texts{}},
        {"barrier", "E - V0 = 2 eV", {}, {"V0 is written as an expression this reader does not read"}, 1,
         "a symbol after an operator ends an expression: its value is taken and counted, for no input",
         Texts{"2"}},
        {"barrier", "2*E = 4 eV", {}, {"E is written as an expression this reader does not read"}, 1,
         "a product", Texts{"4"}},
        {"barrier", "E/zz: 5", {}, {}, 1, "an expression of a symbol no capability has", Texts{"5"}},
        {"doppler", "f/motion: receding", {}, {"motion is written as an expression this reader does not read"}, 0,
         "a word after an expression is no choice", Texts{}},
        {"barrier", "E = 2 eV above V0", {}, {"E is written as an expression this reader does not read"}, 0,
         "a difference written for a symbol: the number is left to the number step", Texts{}},
        {"barrier", "E = 2 eV, V0 = 3 eV less than 4", {"E='2 eV'"},
         {"V0 is written as an expression this reader does not read"}, 0, "a comparison with than", Texts{"E", "=", "2", "eV"}},
        {"barrier", "E =", {}, {}, 0, "fewer than 3 tokens", Texts{}},
        {"barrier", "E = 2 eV above the ground", {"E='2 eV'"}, {}, 0, "a value above ground is the value",
         Texts{"E", "=", "2", "eV"}},
        {"barrier", "E = 2 eV above 1 eV", {}, {"E is written as an expression this reader does not read"}, 0,
         "a difference from a stated number", Texts{}},
        {"barrier", "E = -2 eV", {"E='-2 eV'"}, {}, 0, "a sign before the number is the number's",
         Texts{"E", "=", "-2", "eV"}},
        // A fraction is one value, placed as the input reads one; an expression is one value, placed nowhere.
        {"absorbed_percent", "p = 1/2", {"p='1/2'"}, {}, 0, "a plain number reads the fraction as typed",
         Texts{"p", "=", "1", "/", "2"}},
        {"absorbed_percent", "p = \u22123/2.", {"p='-3/2'"}, {}, 0, "with its sign, the minus sign written as '-'",
         Texts{"p", "=", "-3", "/", "2"}},
        {"efficiency", "eta = 1/2", {"eta=0.5"}, {}, 0, "an input of a kind reads a decimal number",
         Texts{"eta", "=", "1", "/", "2"}},
        {"kinetic", "v = 4/5 c and m = 1/3 kg", {"m='0.3333333333333333 kg'", "v='0.8 c'"}, {}, 0,
         "a quantity's number as its decimal, with its unit", Texts{"v", "=", "4", "/", "5", "c", "m", "=", "1", "/", "3", "kg"}},
        {"kinetic", "v = 4/5", {}, {"v needs a unit of its kind"}, 0, "a fraction without the unit its kind needs",
         Texts{}},
        {"level", "n = 3/2", {}, {"n is a whole number, but a fraction is written for it"}, 1,
         "a fraction a whole-number input cannot take: taken and counted, for no input", Texts{"3", "/", "2"}},
        {"level", "n = 4/2", {"n=2.0"}, {}, 0, "a whole fraction", Texts{"n", "=", "4", "/", "2"}},
        {"barrier", "E = 3-1", {}, {"E is written as an expression this reader does not read"}, 1, "a difference of numbers", Texts{"3", "-", "1"}},
        {"barrier", "E = 600 eV - 100 eV", {}, {"E is written as an expression this reader does not read"}, 1, "a difference of quantities",
         Texts{"600", "eV", "-", "100", "eV"}},
        {"barrier", "E = 600 eV -100 eV", {}, {"E is written as an expression this reader does not read"}, 1, "the second with its sign", Texts{"600", "eV", "-100", "eV"}},
        {"barrier", "E = 2 \u00D7 3 eV", {}, {"E is written as an expression this reader does not read"}, 1, "a product", Texts{"2", "*", "3", "eV"}},
        {"barrier", "E = 2 x 3 eV", {}, {"E is written as an expression this reader does not read"}, 1, "a product with the letter x", Texts{"2", "*", "3", "eV"}},
        {"barrier", "E = 2 x 10^-3 eV", {"E='2e-3 eV'"}, {}, 0, "the letter x before a power of ten", Texts{"E", "=", "2e-3", "eV"}},
        {"barrier", "E = 1//2 eV, V0 = 1/2/3 eV", {}, {"E is written as an expression this reader does not read", "V0 is written as an expression this reader does not read"},
         2, "two slashes, and a chain", Texts{"1", "/", "/", "2", "eV", "1", "/", "2", "/", "3", "eV"}},
        {"barrier", "E = 1/0 eV", {}, {"E is written as an expression this reader does not read"}, 1, "a zero denominator makes no fraction", Texts{"1", "/", "0", "eV"}},
        {"barrier", "E = /2 eV", {}, {}, 0, "no number after the sign: the step reads nothing", Texts{}},
        // A function or a constant on the value side is an expression too; the numbers in it are taken.
        {"efficiency", "eta = sqrt(0.5), then", {}, {"eta is written as an expression this reader does not read"}, 1,
         "a function and its argument", Texts{"sqrt", "(", "0.5", ")"}},
        {"efficiency", "eta = \u221A0.5", {}, {"eta is written as an expression this reader does not read"}, 1,
         "the root sign", Texts{"\u221A", "0.5"}},
        {"efficiency", "eta = 1/sqrt(2)", {}, {"eta is written as an expression this reader does not read"}, 1,
         "a function after an operator", Texts{"1", "/", "sqrt", "(", "2", ")"}},
        {"efficiency", "eta = 0.5 pi", {}, {"eta is written as an expression this reader does not read"}, 1,
         "a constant after the number", Texts{"0.5", "pi"}},
        {"efficiency", "eta = pi", {}, {"eta is written as an expression this reader does not read"}, 0,
         "a constant alone: taken, but no number to count", Texts{"pi"}},
        {"efficiency", "eta = exp(exp(exp(1)))", {}, {"eta is written as an expression this reader does not read"}, 1,
         "functions inside functions", Texts{"exp", "(", "exp", "(", "exp", "(", "1", ")", ")", ")"}},
        {"efficiency", "eta = sqrt(", {}, {"eta is written as an expression this reader does not read"}, 0,
         "a function cut short", Texts{"sqrt", "("}},
        // Roots and powers in words and in TeX.
        {"efficiency", "eta = square root of 0.5, then", {}, {"eta is written as an expression this reader does not read"},
         1, "a root in words", Texts{"square", "root", "of", "0.5"}},
        {"efficiency", "eta = the cube root of 0.125", {}, {"eta is written as an expression this reader does not read"},
         1, "its degree and an article before it", Texts{"the", "cube", "root", "of", "0.125"}},
        {"efficiency", "eta = root 0.5", {}, {"eta is written as an expression this reader does not read"}, 1,
         "the root alone", Texts{"root", "0.5"}},
        {"efficiency", "eta = e to the power 0.5", {}, {"eta is written as an expression this reader does not read"}, 1,
         "a power in words", Texts{"e", "to", "the", "power", "0.5"}},
        {"efficiency", "eta = 0.5 to the power of 2", {}, {"eta is written as an expression this reader does not read"},
         1, "a number raised in words", Texts{"0.5", "to", "the", "power", "of", "2"}},
        {"efficiency", "eta = \\sqrt{0.5}", {}, {"eta is written as an expression this reader does not read"}, 1,
         "a TeX root", Texts{"\\", "sqrt", "{", "0.5", "}"}},
        {"efficiency", "eta = \\pi", {}, {"eta is written as an expression this reader does not read"}, 0,
         "a TeX constant", Texts{"pi"}},
        {"efficiency", "eta = 2^(1/2)", {}, {"eta is written as an expression this reader does not read"}, 1,
         "a fractional power", Texts{"2", "^", "(", "1", "/", "2", ")"}},
        {"barrier", "cos E = 0.5 eV", {}, {"E is written as an expression this reader does not read"}, 1,
         "a function before the symbol", Texts{"0.5"}},
        {"efficiency", "eta = 1e-3", {"eta=0.001"}, {}, 0, "an exponent is no function", Texts{"eta", "=", "1e-3"}},
        // A unit no reader reads is named, and its number placed nowhere.
        {"barrier", "E = 7 TeV, a = 1 nm", {"a='1 nm'"}, {"TeV is not a unit this program reads"}, 1,
         "a prefix the unit table lacks", Texts{"7", "TeV", "a", "=", "1", "nm"}},
        {"efficiency", "eta = 7 TeV", {}, {"TeV is not a unit this program reads"}, 1, "on a pure number as well",
         Texts{"7", "TeV"}},
        {"barrier", "E = 7 TeV, V0 = 3 TeV", {}, {"TeV is not a unit this program reads"}, 2, "named once",
         Texts{"7", "TeV", "3", "TeV"}},
        {"efficiency", "eta = 7 TeVV", {}, {"TeVV is not a unit this program reads"}, 1, "a unit's letters run on",
         Texts{"7", "TeVV"}},
        {"efficiency", "eta = 0.5 photons", {"eta=0.5"}, {}, 0, "an ordinary word after the number",
         Texts{"eta", "=", "0.5"}},
        {"barrier", "E - V0 = 3/2", {}, {"V0 is written as an expression this reader does not read"}, 1,
         "the value of an expression of symbols: the whole fraction taken and counted once", Texts{"3", "/", "2"}},
        {"barrier", "x = 3-1 and zz: 4", {}, {}, 1, "another capability's input: its whole expression counted once",
         Texts{"3", "-", "1"}},
    };
    // A list of one step picks the overload that takes steps; the other overload would run the
    // number step too and change the unread counts of the rows that leave a number behind.
    expect_placed(rows, {read_written_assignments});
}

// What the written assignments take, the numbers step does not see again; what a doubt leaves, it does.
TEST(WrittenAssignments, TheNumberStepReadsOnlyWhatIsLeft) {
    // The counts here are those after all four steps. "E = 2" left its number untaken with a count
    // of 0, so the number step finds the 2, can place it nowhere and makes the count 1. "n = 3/2"
    // was taken and counted in the first step, so the count stays 1 instead of becoming 2.
    const PlacedRow rows[] = {
        {"barrier", "E = 2 eV, V0 = 2 eV, a = 0.5 nm", {"E='2 eV'", "V0='2 eV'", "a='0.5 nm'"}, {}, 0,
         "nothing left for the number step"},
        {"barrier", "E = 2", {}, {"E needs a unit of its kind"}, 1, "the plain 2 fits no input: open"},
        {"barrier", "x = 5", {}, {}, 1, "the 5 is counted once"},
        {"barrier", "The height V0 - E = 2 eV", {}, {"E is written as an expression this reader does not read"}, 1,
         "the expression's value is not placed by the words before it"},
        {"barrier", "E = 2 eV above the height", {}, {"E is written as an expression this reader does not read"}, 1,
         "a difference stays open in the number step"},
        {"level", "n = 3/2", {}, {"n is a whole number, but a fraction is written for it"}, 1,
         "the fraction counted once, and doubted once"},
        {"barrier", "E = 3 eV - 1 eV", {}, {"E is written as an expression this reader does not read"}, 1,
         "the expression counted once"},
        {"barrier", "E = /2 eV", {}, {}, 1, "an operand without the one before it is no value"},
        {"barrier", "x = 3/2", {}, {}, 1, "another capability's fraction, counted once in all the steps"},
    };
    expect_placed(rows);
}

// Symbols as physicists write them, after "=", ":" or "is" or in a list without a sign: a value goes
// to the input its symbol names, or nowhere, with a doubt that names the symbol.
TEST(WrittenAssignments, SymbolsAsPhysicistsWriteThem) {
    // This doubt is raised where the question's order does not pair the symbols with the values.
    // In "E V0 5 eV 3 eV" both energies fit both inputs by unit, so both stay open and the count
    // is 2.
    const std::string unclear = "which value belongs to E and which to V0 is not clear";
    // A symbol the capability lacks may still hand its value to an input, but just where one input
    // of the value's kind is left. With E given as 5 eV, the 3 eV of a foreign symbol can be V0
    // alone and goes there with a doubt. Without E, it may be E or V0 and goes nowhere. With two
    // foreign symbols and one input left, neither value is placed, and the count is 2.
    const PlacedRow rows[] = {
        {"barrier", "V_0 = 3 eV, E = 5 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0, "the formula's subscript after _"},
        {"barrier", "V\u2080 = 3 eV and E: 5 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0, "a subscript character"},
        {"barrier", "V_{0} = 3 eV, E = 5 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0, "the subscript in braces, taken whole",
         Texts{"V_", "{", "0", "}", "=", "3", "eV", "E", "=", "5", "eV"}},
        {"barrier", "v0 = 3 eV, e = 5 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0, "letter case aside where nothing else is so written"},
        {"barrier", "The energy is 5 eV and V\u2080 is 3 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0,
         "after 'is'; the energy by its words"},
        {"barrier", "E 5 eV V0 3 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0, "a list: each value to the symbol before it"},
        {"barrier", "E 5 eV, V_0 3 eV and a 1 nm", {"E='5 eV'", "V0='3 eV'", "a='1 nm'"}, {}, 0,
         "separators between the pairs; the stop word a names a symbol only before a sign, and its unit places it"},
        {"barrier", "E = 5 eV V0 3 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0, "a sign, then a list"},
        {"barrier", "E 5 eV 3 eV", {"E='5 eV'", "V0='3 eV'"}, {}, 0,
         "a value after a value is no part of the list: the number step places it by its unit"},
        {"barrier", "E V0 5 eV 3 eV", {}, {unclear}, 2, "two symbols before their values: nothing placed"},
        {"barrier", "5 eV E 3 eV V0", {}, {unclear}, 2, "values first and a symbol last: nothing placed"},
        {"barrier", "T = 0.5, E = 5 eV", {"E='5 eV'"}, {"T names a result of this capability, not an input"}, 1,
         "an output's value is a stated result"},
        {"barrier", "\u03ba = 2, E = 5 eV", {"E='5 eV'"}, {"\u03ba names no input of this capability"}, 1,
         "a quantity the formula defines"},
        {"barrier", "T_D = 3 eV, E = 5 eV", {"E='5 eV'", "V0='3 eV'"},
         {"T_D is not a symbol of this capability; its value is taken for V0"}, 0,
         "a symbol the capability lacks whose letter it writes for a result of another kind: to the one input of "
         "its kind left open, named in a doubt"},
        {"barrier", "V\u2080\u2080\u2080 = 3 eV", {}, {"V\u2080\u2080\u2080 is not a symbol of this capability"}, 1,
         "nor is a subscript run on"},
        {"barrier", "\u03bb\u03bb\u03bb 5 nm", {}, {"\u03bb\u03bb\u03bb is not a symbol of this capability"}, 1,
         "nor a letter repeated, in a list as well"},
        // A symbol of a letter the capability writes for none of its quantities.
        {"barrier", "\u03c8_b = 3 eV, E = 5 eV", {"E='5 eV'", "V0='3 eV'"},
         {"\u03c8_b is not a symbol of this capability; its value is taken for V0"}, 0,
         "goes to the one input of its kind left open, named in a doubt"},
        {"barrier", "E = 5 eV, \u03c8_b = 2 nm", {"E='5 eV'", "a='2 nm'"},
         {"\u03c8_b is not a symbol of this capability; its value is taken for a"}, 0, "its kind by its unit"},
        {"barrier", "\u03c8_b = 3 eV", {}, {"\u03c8_b is not a symbol of this capability, and its value may be E or V0"}, 1,
         "two inputs of its kind open: nowhere, and the doubt names both"},
        {"barrier", "\u03c8_b = 3 eV, \u03c7_b = 4 eV, E = 5 eV", {"E='5 eV'"},
         {"\u03c8_b is not a symbol of this capability", "\u03c7_b is not a symbol of this capability"}, 2,
         "two such values for the one input left: neither"},
        {"barrier", "\u03c8_b = 3, E = 5 eV", {"E='5 eV'"}, {"\u03c8_b is not a symbol of this capability"}, 1,
         "a plain number says no kind"},
        {"barrier", "K_max = 3 eV, E = 5 eV", {"E='5 eV'"}, {"K_max is not a symbol of this capability"}, 1,
         "a symbol another capability writes for a quantity of the value's kind means that quantity"},
        {"photo", "W = 2.3 eV, \u03bb = 400 nm", {"W='2.3 eV'", "lam='400 nm'"}, {}, 0, "a Greek letter"},
        {"photo", "LAMBDA: 400 nm", {"lam='400 nm'"}, {}, 0, "its name, in any case"},
        {"photo", "K_max = 1 eV, \u03bb = 400 nm", {"lam='400 nm'"}, {"K_max names a result of this capability, not an input"}, 1,
         "a result the formula writes"},
        {"photo", "h = 6.63e-34 J s, \u03bb = 400 nm", {"lam='400 nm'"},
         {"6.63e-34 J s is given for Planck's constant, but this program uses its own exact value"}, 0,
         "the value of a constant of nature is the constant's, as the number step reads it, and the doubt says so"},
        {"photo", "h = 6.62607015e-34 J s, \u03bb = 400 nm", {"lam='400 nm'"}, {}, 0,
         "the exact constant given states nothing to doubt"},
    };
    expect_placed(rows);
}

// A choice input is read from its words anywhere in the question, without a sign, provided that
// one of its values is written. Two different values of the same input, such as "receding or
// approaching", place nothing and leave a doubt that names the input; other choice inputs of the
// same question are still read.
TEST(ChoiceInputs, OneWrittenChoiceIsTaken) {
    struct Row {
        const char* question;
        Texts values;
        Texts doubts;
    } rows[] = {
        {"The source is receding fast", {"motion='receding'"}, {}},
        {"An alpha particle approaching", {"motion='approaching'", "particle='alpha particle'"}, {}},
        {"An electron and a proton, receding", {"motion='receding'"}, {"several values of particle are written"}},
        {"Receding or approaching?", {}, {"several values of motion are written"}},
        {"An alpha or a particle", {}, {}},
        {"motion: approaching. It is receding", {"motion='approaching'"}, {}},
    };
    // The written assignments run first, and what they set stands: in "motion: approaching. It is
    // receding" the motion is already known when the choice step comes, so the second word neither
    // replaces it nor raises a doubt.
    for (const auto& r : rows) {
        Reading reading("doppler", r.question);
        read_written_assignments(reading.state);
        read_choice_inputs(reading.state);
        EXPECT_EQ(reading.values(), r.values) << r.question;
        EXPECT_EQ(reading.state.candidate.doubts, r.doubts) << r.question;
    }
}

// Lists come in two forms. A run is three or more plain numbers between commas, with "and" allowed
// before the last; a group is written in brackets. The numbers of a run come out as decimals,
// "[1.0, 2.0, 3.0]", while a group keeps them as typed, "[1, 0, 0]".
TEST(ListValues, RunsGroupsAndTheirPlacement) {
    // Doubts of this wording are not merged: a question with two tuples expects it twice, once for
    // each. A single tuple is read as a list and raises none.
    const std::string pairs = "points written as pairs are read only by a documented form";
    // The unread counts show where a run ended. In "1, 2, 3 and 4, 5" the run stops at 3, because
    // the number after "and" is followed by a comma, which leaves 4 and 5 open: 2. In "1, 2 and 3,
    // 4" the same rule leaves a run of two, too short for a list, so all four numbers are open. A
    // bracketed list that finds no input counts as 1, however many numbers it holds.
    const PlacedRow rows[] = {
        {"direction", "1, 2, 3", {"w=[1.0, 2.0, 3.0]"}, {}, 0, "a run of three on a vector"},
        {"kinetic", "1, 2, 3", {}, {}, 3, "no list input: three stated numbers"},
        {"direction", "1, 2 and 3", {"w=[1.0, 2.0, 3.0]"}, {}, 0, "'and' takes the last number"},
        {"direction", "1, 2 and 3 and 4", {"w=[1.0, 2.0, 3.0]"}, {}, 1, "the run ends after the number 'and' took"},
        {"direction", "1, 2, 3 and 4, 5", {"w=[1.0, 2.0, 3.0]"}, {}, 2, "'and' before a comma ends the run"},
        {"direction", "1, 2 and 3, 4", {}, {}, 4, "no run of three"},
        {"direction", "1, 2", {}, {}, 2, "two numbers are no list"},
        {"direction", "1 2 3", {}, {}, 3, "numbers without commas"},
        {"direction", "[1, x]", {}, {"a list that is not a list of numbers"}, 0, "counted nowhere but in its doubt"},
        {"kinetic", "[1, 2]", {}, {}, 1, "a list without a list input"},
        {"velocities", "(0.6, 0.8) and (1, 0)", {"u=[0.6, 0.8]", "v=[1, 0]"}, {pairs, pairs}, 0,
         "two tuples: the doubt for each, then placed in order"},
        {"direction", "(0.6, 0.8)", {"w=[0.6, 0.8]"}, {}, 0, "one tuple is a list"},
        {"velocities", "[1, 0, 0] [0, 1, 0]", {"u=[1, 0, 0]", "v=[0, 1, 0]"}, {}, 0, "no words: in order, no doubt"},
        {"velocities", "final velocity [0, 1, 0]; initial velocity [1, 0, 0]", {"u=[1, 0, 0]", "v=[0, 1, 0]"}, {}, 0,
         "the words before each list place it"},
        {"velocities", "the velocity [1, 0, 0] and the velocity [0, 2, 0]", {"u=[1, 0, 0]", "v=[0, 2, 0]"},
         {"which list is which is not clear from the words before them"}, 0, "the same words before both"},
        {"network", "[[0, 1], [1, 0]] and [2, 3]", {"A=[[0, 1], [1, 0]]", "labels=[2, 3]"}, {}, 0,
         "an optional input the list does not fit is passed over for good"},
        {"direction", "[[1, 2], [3, 4]] and [5, 6]", {"w=[5, 6]"}, {}, 1,
         "a matrix before a required vector stays unplaced; the next list takes it"},
        {"direction", "[1, 2] and [3, 4]", {"w=[1, 2]"}, {}, 1, "one input for two lists"},
        {"direction", "1/2, 1, 3", {}, {}, 3, "a fraction starts no run, and its denominator none"},
        {"direction", "1, 2, 3/4", {}, {}, 3, "nor does a fraction end one"},
        {"direction", "1, 2, 3-4", {}, {}, 3, "nor an expression"},
    };
    expect_placed(rows);
}

// A thousand fractions, more than a question's tokens hold, are a thousand values: the first is placed by
// its words, and no denominator or numerator is read alone.
// Functions, constants and units no reader reads in running text: their numbers are placed nowhere.
TEST(StatedNumbers, ExpressionsAndUnreadUnitsArePlacedNowhere) {
    // Two kinds of words after a number are told apart. Something built like a unit but not known,
    // such as "TeV", makes the value unusable and is named in a doubt. An ordinary word, as in "7
    // protons", leaves the 7 open without a doubt. The doubt is given once for each unit while the
    // count goes by value: two energies in TeV make one doubt and a count of 2.
    const PlacedRow rows[] = {
        {"efficiency", "The quantum efficiency is sqrt(0.5).", {}, {}, 1, "the argument of a function"},
        {"efficiency", "The quantum efficiency is 0.5 pi.", {}, {}, 1, "a number times a constant"},
        {"efficiency", "The quantum efficiency is \u221A0.25.", {}, {}, 1, "the root sign"},
        {"efficiency", "The quantum efficiency is 0.25.", {"eta=0.25"}, {}, 0, "a number alone is the value"},
        {"barrier", "The barrier height is 7 TeV and its width 1 nm.", {"a='1 nm'"},
         {"TeV is not a unit this program reads"}, 1, "a unit no reader reads"},
        {"barrier", "The energy is 7 TeV and the barrier height 3 TeV.", {}, {"TeV is not a unit this program reads"},
         2, "named once"},
        {"barrier", "A 7TeV particle meets a barrier of width 1 nm.", {"a='1 nm'"},
         {"TeV is not a unit this program reads"}, 1, "written against the number: a value, not a name"},
        {"barrier", "The barrier height is 2 GeV.", {"V0='2 GeV'"}, {}, 0, "a unit the table reads"},
        {"barrier", "The barrier height is 7 teraelectron volts and its width 1 nm.", {"a='1 nm'"},
         {"teraelectron volts is not a unit this program reads"}, 1, "a unit no reader reads, in two words"},
        {"barrier", "The barrier height is 2 megaelectron volts.", {"V0='2 MeV'"}, {}, 0, "a prefixed electron volt"},
        {"efficiency", "The quantum efficiency is 3 kiloparsecs.", {}, {"kiloparsecs is not a unit this program reads"}, 1,
         "a prefix name on a unit the table lacks"},
        {"efficiency", "The quantum efficiency is 0.5 for 7 protons.", {"eta=0.5"}, {}, 1, "an ordinary word: 7 is open, not doubted"},
    };
    // All four steps run, so a number that the written assignments pass over, there being no sign
    // in these questions, must also be refused by the number step and by the companion values.
    expect_placed(rows);
}

// Every placing step asks the input's own range and role: a value outside the range, or written as what
// has decayed for an input that is what remains, is placed nowhere, with a doubt naming it.
TEST(StatedNumbers, AValueTheInputRefusesIsPlacedNowhere) {
    // The record is copied before it is changed, since the package's own is shared. The copy keeps
    // the key and the symbol eta of the original, and its other inputs and outputs, if any; what
    // differs is the part that this test is about.
    ProcedureSpec remaining = procedure("efficiency");
    // The range is written in the words of the meaning and the test sets no bounds beside it. It
    // is open at 0 and closed at 1, which is why "eta = 0" is refused and "eta = 1" is placed.
    remaining.inputs[0].meaning = "fraction of the nuclei remaining, 0 < f <= 1 (or a percentage)";
    // The role is what makes "75% decayed" a contradiction. The number lies within the range, so
    // without the role nothing would keep it out, as the last rows of this test show.
    remaining.inputs[0].role = QuantityRole::remaining;
    // A refused value is taken out of play rather than left for another step: each such row
    // expects one doubt and a count of 1. A percentage is compared as the fraction it stands for,
    // so 75% is tested as 0.75 and 150 % as 1.5, while the doubt quotes the text as the question
    // has it.
    const PlacedRow remaining_rows[] = {
        {"remaining", "eta = 0.75", {"eta=0.75"}, {}, 0, "within the range"},
        {"remaining", "eta = 75%", {"eta=0.75"}, {}, 0, "a percentage, as the fraction it is"},
        {"remaining", "eta = 1", {"eta=1.0"}, {}, 0, "the closed end"},
        {"remaining", "eta = 0", {}, {"0 is outside the range of eta"}, 1, "the open end"},
        {"remaining", "eta = 1.5", {}, {"1.5 is outside the range of eta"}, 1, "above it"},
        {"remaining", "eta = 150 %", {}, {"150 % is outside the range of eta"}, 1, "a percentage above it"},
        {"remaining", "eta = 1e20", {}, {"1e20 is outside the range of eta"}, 1, "far above it"},
        {"remaining", "eta = 75% decayed", {}, {"eta is what remains, but 75% is written as decayed"}, 1,
         "what has decayed"},
        {"remaining", "eta = 25% remaining", {"eta=0.25"}, {}, 0, "what remains"},
        {"remaining", "The fraction of the nuclei remaining is 0.25.", {"eta=0.25"}, {}, 0, "placed by its words"},
        {"remaining", "The fraction of the nuclei remaining is 1e20.", {}, {"1e20 is outside the range of eta"}, 1,
         "its words point to the input it cannot be"},
        {"remaining", "The fraction of the nuclei that has decayed is 0.75.", {},
         {"eta is what remains, but 0.75 is written as decayed"}, 1, "the words before it say it has decayed"},
        {"remaining", "75 % decayed, 25 % remaining", {"eta=0.25"}, {}, 1,
         "the share that remains; the other is left over, its words no input's"},
    };
    expect_placed(remaining_rows, &remaining);

    ProcedureSpec level = procedure("level");
    // A bound carries its number and the text it is shown with. Both ends belong to the range
    // here: 30 is placed, 31 and 0 are not.
    level.inputs[0].min = InputBound{1.0, "1"};
    level.inputs[0].max = InputBound{30.0, "30"};
    // The same whole number can come out in two forms. Written for its symbol, "n = 30" is kept as
    // the decimal 30.0; placed by the words around it, "The principal quantum number is 3" becomes
    // the integer 3.
    const PlacedRow level_rows[] = {
        {"level", "n = 30", {"n=30.0"}, {}, 0, "the upper bound"},
        {"level", "n = 0", {}, {"0 is outside the range of n"}, 1, "below the lower bound"},
        {"level", "n = 31", {}, {"31 is outside the range of n"}, 1, "above the upper bound"},
        {"level", "The principal quantum number is 31.", {}, {"31 is outside the range of n"}, 1, "by its words"},
        {"level", "The principal quantum number is 3.", {"n=3"}, {}, 0, "within"},
    };
    expect_placed(level_rows, &level);

    // A count takes whole numbers of what it counts; a share of them is no count.
    ProcedureSpec count = procedure("efficiency");
    // The meaning names no range, so a large value such as 1e20 is accepted. What is refused below
    // is refused for its form, as a share instead of a number of things.
    count.inputs[0].meaning = "initial number of nuclei";
    count.inputs[0].role = QuantityRole::count;
    // Percentages, fractions and decimals below 1 are three ways to write a share, and each must
    // be refused both after the symbol and, for percentages, where the words of the question point
    // to the count. In "75% of the initial number of nuclei" the words match the meaning exactly,
    // and the value still must not be placed.
    const PlacedRow count_rows[] = {
        {"count", "eta = 1000", {"eta=1000.0"}, {}, 0, "a count written out"},
        {"count", "eta = 1e20", {"eta=1e+20"}, {}, 0, "a count in powers of ten"},
        {"count", "The initial number of nuclei is 5000.", {"eta=5000.0"}, {}, 0, "a count placed by its words"},
        {"count", "eta = 75%", {}, {"eta counts things, and 75% is no count of them"}, 1, "a percentage"},
        {"count", "eta = 3/4", {}, {"eta counts things, and 3/4 is no count of them"}, 1, "a part of a whole"},
        {"count", "eta = 0.75", {}, {"eta counts things, and 0.75 is no count of them"}, 1, "a decimal share"},
        {"count", "How long will it take for 75% of the initial number of nuclei to decay?", {},
         {"eta counts things, and 75% is no count of them"}, 1, "its words point to the count it cannot be"},
        {"count", "Until 75 % of the initial number of nuclei has decayed", {},
         {"eta counts things, and 75 % is no count of them"}, 1, "written with a blank"},
    };
    expect_placed(count_rows, &count);

    // The role decides, not the words of the meaning: the same meanings without their roles refuse none of
    // these.
    remaining.inputs[0].role = QuantityRole::none;
    // The meaning stays as it was and just the role goes, so a difference in the outcome can come
    // from nothing else.
    count.inputs[0].role = QuantityRole::none;
    // The two rows belong to two different records: the first is read against `remaining`, the
    // second against `count`.
    const PlacedRow unroled_rows[] = {
        {"remaining", "eta = 25% decayed", {"eta=0.25"}, {}, 0, "no input that is what remains"},
        {"count", "eta = 0.75", {"eta=0.75"}, {}, 0, "no input that counts"},
    };
    // The array is split by position, one row from the front and one from the back. A row added
    // between them would be run against neither record, so the split has to change along with the
    // table.
    expect_placed(std::span(unroled_rows).first(1), &remaining);
    expect_placed(std::span(unroled_rows).last(1), &count);
}

// Written out, a value is placed exactly when the input's range holds it, whatever its size or the way it
// is written.
TEST(StatedNumbers, AWrittenValueIsPlacedExactlyWithinItsRange) {
    ProcedureSpec remaining = procedure("efficiency");
    // The expected result further down repeats this range as a condition in code. The two must be
    // changed together.
    remaining.inputs[0].meaning = "fraction remaining, 0 < f <= 1";
    // The values stand on both sides of each end: 0 and 1e-9 around the open lower end, 1 and
    // 1.0000001 around the closed upper one. -1 and 1e20 lie far outside.
    for (const double x : {-1.0, 0.0, 1e-9, 0.3, 0.999, 1.0, 1.0000001, 2.0, 1e20}) {
        for (const bool percent : {false, true}) {
            // The percent form writes the same size a hundred times larger: 1 is written as 100 %
            // and must be placed, 2 as 200 % and must be refused.
            const double number = percent ? x * 100.0 : x;
            // The question is made from the printed number, so the reader has to parse the text
            // back instead of being given the double.
            std::string text = float_repr(number);
            const auto tokens = normalize_and_tokenize("eta = " + text + (percent ? " %" : ""));
            ProcedureReading state(candidate_index(), candidate_package(), remaining, tokens);
            read_written_assignments(state);
            // Worked out again from the number that was written, not taken from `x`. Multiplying
            // by 100 and dividing again may round, and near an end of the range the expectation
            // has to follow the value that the question really states.
            const double value = percent ? number / 100.0 : number;
            const bool within = value > 0.0 && value <= 1.0;
            // Placed and unread must be exact opposites. A refused value that was not counted
            // would vanish from the reading without a trace, and one both placed and counted would
            // make a complete reading look incomplete.
            EXPECT_EQ(state.inputs_read.contains("eta"), within) << text << (percent ? " %" : "");
            EXPECT_EQ(state.candidate.unread, within ? 0u : 1u) << text << (percent ? " %" : "");
        }
    }
}

// A thousand values in units no reader reads are a thousand open values, and each unit is named once.
TEST(StatedNumbers, AThousandUnreadUnitsAreAThousandOpenValues) {
    // Stands in the number field of the tokens that are no numbers.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // Four units in turn over 1000 values give each of them 250 uses, so a doubt raised for each
    // use would show at once.
    const char* const units[] = {"TeV", "PeV", "Gyr", "\u00C5"};
    std::vector<QuestionToken> tokens;
    // The tokens are built by hand because 1000 values with a unit and a comma each are 3000
    // tokens, far more than the tokenizer keeps.
    for (int k = 0; k < 1000; ++k) {
        const std::string unit = units[k % 4];
        tokens.push_back({"7", "7", 7.0, true, TokenKind::Number});
        // The first field is the normalized text and the second the raw one. They differ for the
        // last unit alone, whose letter is lower case when normalized. The doubt expected below
        // has the capital letter, so it must be made from the raw text.
        tokens.push_back({unit == "\u00C5" ? "\u00E5" : unit, unit, kNaN, true, TokenKind::Word});
        tokens.push_back({",", ",", kNaN, false, TokenKind::Symbol});
    }
    ProcedureReading state(candidate_index(), candidate_package(), procedure("barrier"), tokens);
    read_written_assignments(state);
    read_list_values(state);
    read_stated_numbers(state);
    EXPECT_TRUE(state.inputs_read.empty());
    // Each number is counted once over the three steps. A step that counted a value already taken
    // by an earlier one would push this above 1000.
    EXPECT_EQ(state.candidate.unread, 1000u);
    // The doubts stand in the order in which the units first appear, not sorted.
    EXPECT_EQ(state.candidate.doubts,
              (Texts{"TeV is not a unit this program reads", "PeV is not a unit this program reads",
                     "Gyr is not a unit this program reads", "\u00C5 is not a unit this program reads"}));
}

TEST(StatedNumbers, AThousandFractionsAreAThousandValues) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The leading word is the one that leads the first fraction to the input p. The fractions
    // after it find p filled and stay open.
    std::vector<QuestionToken> tokens = {{"percent", "percent", kNaN, true, TokenKind::Word}};
    // Each fraction is three number and sign tokens plus a comma, so the whole question has 4001
    // tokens and is built by hand as well.
    for (int k = 0; k < 1000; ++k) {
        tokens.push_back({"1", "1", 1.0, true, TokenKind::Number});
        tokens.push_back({"/", "/", kNaN, false, TokenKind::Symbol});
        tokens.push_back({"2", "2", 2.0, false, TokenKind::Number});
        tokens.push_back({",", ",", kNaN, false, TokenKind::Symbol});
    }
    ProcedureReading state(candidate_index(), candidate_package(), procedure("absorbed_percent"), tokens);
    read_written_assignments(state);
    read_list_values(state);
    read_stated_numbers(state);
    // Stops the test if nothing was placed, since the next check dereferences the entry found for
    // p.
    ASSERT_EQ(state.inputs_read.size(), 1u);
    // The fraction is kept as typed, not turned into 0.5: p is a plain number without a kind, as
    // in the written form "p = 1/2".
    EXPECT_EQ(input_value_text(state.inputs_read.find("p")->second), "'1/2'");
    // One of the 1000 fractions is placed and 999 are left. If a denominator were read as a number
    // of its own, the count would be higher.
    EXPECT_EQ(state.candidate.unread, 999u);
}

TEST(ListValues, ARunStopsAtTwoThousandNumbers) {
    // The tokenizer keeps 400 tokens, so a long run is built from tokens directly.
    std::vector<QuestionToken> tokens;
    // Writes the numbers 0 to 2002 with a comma before each but the first. That is three more than
    // a run may hold, and three is also the least that makes a list, so what is left after the cut
    // forms a second run.
    for (int k = 0; k < 2003; ++k) {
        if (k > 0) tokens.push_back({",", ",", std::numeric_limits<double>::quiet_NaN(), false, TokenKind::Symbol});
        tokens.push_back({std::to_string(k), std::to_string(k), static_cast<double>(k), true, TokenKind::Number});
    }
    ProcedureReading state(candidate_index(), candidate_package(), procedure("network"), tokens);
    read_list_values(state);
    // The inputs are filled in the capability's order. The first run goes to the optional weights.
    // The second, 2000 to 2002, comes to a required matrix that it does not fit, and a required
    // input is not passed over, so the labels stay empty.
    const auto labels = state.inputs_read.find("labels");
    const auto weights = state.inputs_read.find("weights");
    // The entry is dereferenced right below, so a missing one has to end the test here.
    ASSERT_NE(weights, state.inputs_read.end());
    const Json& first = std::get<Json>(weights->second.v);
    // The size and the last element together show where the cut falls: 2000 numbers counted from 0
    // end at 1999.
    EXPECT_EQ(first.items().size(), 2000u);
    EXPECT_EQ(first.items().back().text(), "1999.0");
    EXPECT_EQ(labels, state.inputs_read.end()) << "the three numbers after the cut make the second run";
    // A run that finds no input counts as one open value, not as its three numbers.
    EXPECT_EQ(state.candidate.unread, 1u) << "the second run stops at the required matrix";
}

// The number step has several ways to place a value, and the rows show which one decides: the
// words of an input's meaning near the number, a unit that fits one input alone, or being the one
// plain number left for one plain input. Each of them can be blocked, by words that point to an
// output, by a unit no input takes or by a comparison that makes the number a difference.
TEST(StatedNumbers, PlacedByTheirUnitsAndTheWordsAroundThem) {
    // Being the one number left is meant strictly. "Compute it for 7." fills N, while "7 and 8"
    // leaves both open, with a count of 2. Digits inside a name do not count as numbers here: "7,
    // a 2-level case" still has just the 7. Whole-number inputs hold a 64-bit integer, so 1e30
    // ends at 9223372036854775807 and -1e30 at -9223372036854775808 instead of overflowing.
    const PlacedRow rows[] = {
        {"kinetic", "A 3 kg object moves at 4 m/s", {"m='3 kg'", "v='4 m/s'"}, {}, 0,
         "both meanings name the object; each unit fits one input"},
        {"kinetic", "It moves at 4 m/s", {"v='4 m/s'"}, {}, 0,
         "no word of the speed input near it: its unit, which fits the speed alone, places it"},
        {"kinetic", "It moves at 4 m", {}, {}, 1, "no word of an input near it, and a unit no input takes"},
        {"plate", "The area of the plate is 2 m^2", {"A='2 m^2'"}, {}, 0, "the exponent is no stated number"},
        {"plate", "The area of the plate is 2 m^-2", {}, {}, 1, "nor is a negative one inside the unit"},
        {"absorbed", "The absorbed fraction is 40 %", {"f=0.4"}, {}, 0, "a percent as a fraction"},
        {"absorbed_percent", "The absorbed light is 40 %", {"p=40.0"}, {}, 0, "the meaning says 'in percent'"},
        {"absorbed", "The absorbed fraction is 40 percent", {"f=0.4"}, {}, 0, "per cent written as a word"},
        {"absorbed", "The absorbed fraction is 40 per cent", {"f=0.4"}, {}, 0, "and as two"},
        {"sum_squares", "Compute it for 7.", {"N=7"}, {}, 0, "one number left, one plain required input"},
        {"sum_squares", "Compute it for 1e30.", {"N=9223372036854775807"}, {}, 0, "saturated to the largest Int"},
        {"sum_squares", "Compute it for -1e30.", {"N=-9223372036854775808"}, {}, 0, "and to the smallest"},
        {"sum_squares", "Compute it for 2.5.", {}, {}, 1, "an integer input takes no fraction"},
        {"sum_squares", "Compute it for 7 and 8.", {}, {}, 2, "two numbers left"},
        {"sum_squares", "The sum of the squares up to 7", {}, {}, 1, "the words point to the output"},
        {"level", "Compute it for 7.", {}, {}, 1, "a principal quantum number is something specific"},
        {"level", "The principal quantum number is 3", {"n=3"}, {}, 0, "placed by its words as an Int"},
        {"level", "The principal quantum number is 3 %", {}, {}, 1, "an integer input takes no percent"},
        {"photo", "The emitted electron energy for this metal is 2 eV", {"W='2 eV'"},
         {"the words before 2 describe a result, not W"}, 0, "placed, but the words name the output better"},
        {"photo", "The work function of the metal is 2 eV", {"W='2 eV'"}, {}, 0, "the input's own words"},
        {"barrier", "The height is 2 eV and the energy is 3 eV", {"E='3 eV'", "V0='2 eV'"}, {}, 0,
         "two numbers of one kind told apart by their words"},
        {"sum_squares", "Compute it for carbon-14.", {}, {}, 0, "the digits of a name are no value"},
        {"sum_squares", "Compute it for 7, a 2-level case.", {"N=7"}, {}, 0, "a name's digits leave the one number"},
        {"sum_squares", "Compute it for the 2p state.", {}, {}, 0, "an orbital is no value"},
        {"barrier", "The height is 2 eV above the energy", {}, {}, 1, "a difference from the energy is no height"},
        {"barrier", "The width is 0.5 nm and the height 2 eV lower than the energy", {"a='0.5 nm'"}, {}, 1,
         "a comparison with than leaves only its own number open"},
        {"oscillator", "Compute it for 2 m below the top.", {}, {}, 1, "a difference is placed by its unit neither"},
        {"sum_squares", "Compute it for 7 more than the top.", {}, {}, 1, "nor as the one plain number left"},
        {"sum_squares", "Compute it for 7 more than the last.", {"N=7"}, {}, 0,
         "the words after than name no level and no input: a value as before"},
        {"sum_squares", "Compute it for more than 7.", {"N=7"}, {}, 0, "a comparison before the number states it"},
        {"barrier", "The height is 2 eV above", {"V0='2 eV'"}, {}, 0, "above names nothing: the height as before"},
        {"barrier", "The height is 2 eV above 1 eV", {}, {}, 2, "a difference from a stated number"},
        {"sum_squares", "Compute it for 7 more.", {"N=7"}, {}, 0, "more without than compares nothing"},
        {"barrier", "The height is 2 eV above the ground", {"V0='2 eV'"}, {}, 0, "a value above ground is the value"},
        {"oscillator", "Compute it for 2 m above the axis.", {"x='2 m'"}, {}, 0, "a value above an axis is measured from it"},
        {"photo", "The light is 2 eV above the work function", {}, {}, 1,
         "a difference from another input: not that input's value, nor placed by its unit"},
        {"barrier", "The height V0 is 2 eV above mu", {}, {"V0 is written as an expression this reader does not read"}, 1,
         "a difference from a level named by its symbol, written for V0: as V0 = 2 eV above mu"},
        // Fractions and expressions.
        {"absorbed_percent", "The absorbed light in percent is 1/2.", {"p='1/2'"}, {}, 0, "a fraction by its words"},
        {"efficiency", "The quantum efficiency is 1/2.", {"eta=0.5"}, {}, 0, "as a decimal on a kind"},
        {"level", "The principal quantum number is 3/2", {}, {"n is a whole number, but a fraction is written for it"}, 1,
         "a fraction for a whole number: open, and the input it would be named"},
        {"level", "The principal quantum number is 6/2", {"n=3"}, {}, 0, "a whole fraction, as an Int"},
        {"kinetic", "The mass is 1/2 kg; it moves at 4/5c.", {"m='0.5 kg'", "v='0.8 c'"}, {}, 0,
         "fractions with units, the speed by its unit"},
        {"sum_squares", "Compute it for 1/2.", {}, {}, 1, "a fraction fits no whole number, and names none by its words"},
        {"barrier", "The height is 3 eV - 1 eV", {}, {}, 1, "an expression is one value, for no input"},
        {"barrier", "The height is 3 eV - 1 eV and the width 2 nm", {"a='2 nm'"}, {}, 1,
         "the expression's last number does not take the words after it"},
        {"sum_squares", "Compute it for /2.", {}, {}, 1, "an operand without the one before it"},
        {"sum_squares", "Compute it for 1/2/3.", {}, {}, 1, "a chain of slashes is one expression"},
        {"sum_squares", "Compute it for 2 - 1.", {}, {}, 1, "nor is an expression the one plain number left"},
    };
    // The written assignments run before the number step here too, which is why "The height V0 is
    // 2 eV above mu" gets the doubt about V0 from its symbol, whereas the same sentence without a
    // symbol is left open without one.
    expect_placed(rows);
}

// The one number left goes to the required input its unit fits when it fits no other input left, and
// the number cannot state an output instead: the unit says what the words around it do not, however
// many other required inputs are left.
TEST(StatedNumbers, OneNumberLeftIsPlacedByItsUnit) {
    // This doubt goes with a value that has been placed, so its row expects both an input and a
    // doubt.
    const std::string result_words = "the words before 2 describe a result, not x";
    // An open value may carry a doubt that names its possible inputs. "It is 2 eV." for the
    // barrier fits E and V0, so it is placed in neither and both are named. "Compute it for 2 m
    // and 3 m." has the opposite trouble, two values for the one length: both stay open and the
    // count is 2. Where no input takes the unit, as with 2 eV for the oscillator, there is nothing
    // to name and no doubt is raised.
    const PlacedRow rows[] = {
        {"oscillator", "Compute it for 2 m.", {"x='2 m'"}, {}, 0, "a length for the only length"},
        {"doppler", "A source at 5 Hz recedes.", {"f='5 Hz'"}, {}, 0, "a frequency for the only number input"},
        {"kinetic", "The mass is 3 kg; it moves at 4 m/s.", {"m='3 kg'", "v='4 m/s'"}, {}, 0,
         "the mass by its words, then the speed by its unit: no output is a speed"},
        {"photo", "It is 2 eV.", {}, {}, 1, "two number inputs and an energy output: it may be the kinetic energy"},
        {"photo", "It is 400 nm.", {}, {}, 1, "the length fits only the optional input"},
        {"doppler", "The observed one is 5 Hz.", {}, {}, 1, "the words point to an output of the same kind"},
        {"oscillator", "The potential energy is 2 m", {"x='2 m'"}, {result_words}, 0,
         "words of an output of another kind, said to be the number: placed, and in doubt"},
        {"oscillator", "The potential energy at 2 m", {"x='2 m'"}, {}, 0,
         "the words name what is asked, and the number is given after them: placed"},
        {"oscillator", "Compute it for 2 eV.", {}, {}, 1, "a unit of another kind"},
        {"oscillator", "Compute it for 2 m and 3 m.", {}, {"which of 2 m and 3 m is x is not clear"}, 2,
         "two numbers left for the one length"},
        {"barrier", "It is 2 eV.", {}, {"2 eV may be E or V0"}, 1, "two inputs of its kind left: the doubt names both"},
        {"kinetic", "It moves at 4 m/s", {"v='4 m/s'"}, {}, 0, "the mass is left too, but the unit fits no mass"},
    };
    expect_placed(rows);

    // With a second input of the same kind left, optional or not, the unit does not tell which one is
    // meant, unless one of them is no more than its kind.
    struct Speeds {
        // The meaning and the required flag are those of the record's first input. The second
        // input keeps its own flag and has the same meaning in all four cases.
        const char* meaning;
        bool required;
        Texts values;
        Texts doubts;
        std::uint64_t unread;
        const char* why;
    } speeds[] = {
        {"speed of the frame", false, {}, {"4 m/s may be m or v"}, 1, "an optional input of the kind too"},
        {"speed of the frame", true, {}, {"4 m/s may be m or v"}, 1, "two required inputs of the kind"},
        {"speed", true, {"m='4 m/s'"}, {}, 0, "the one that is no more than its kind"},
        {"speed", false, {}, {"4 m/s may be m or v"}, 1, "which is optional: left at its default"},
    };
    // These cases change the record itself, so each makes its copy here instead of going through
    // `expect_placed`, which uses one record for a whole table.
    for (const Speeds& c : speeds) {
        SCOPED_TRACE(c.why);
        // The copy turns the mass into a second speed but leaves its symbol, so the expected
        // values and doubts speak of "m" with a speed in m/s.
        ProcedureSpec two_speeds = procedure("kinetic");
        two_speeds.inputs[0].kind = "speed";
        two_speeds.inputs[0].meaning = c.meaning;
        two_speeds.inputs[0].required = c.required;
        // "speed of the body" says more than the kind "speed" does. That is what makes a first
        // input described as plain "speed" the one that an unexplained 4 m/s goes to, provided
        // that it is required.
        two_speeds.inputs[1].meaning = "speed of the body";
        Reading reading(two_speeds, "It moves at 4 m/s.");
        // The question has no sign and no list, so the two earlier steps would find nothing and
        // are left out.
        read_stated_numbers(reading.state);
        read_companion_values(reading.state);
        EXPECT_EQ(reading.values(), c.values);
        EXPECT_EQ(reading.state.candidate.doubts, c.doubts);
        EXPECT_EQ(reading.state.candidate.unread, c.unread);
    }
}

// The assembly turns what the steps have read into the candidate's result. Inputs come out in the
// capability's order, not the question's: "a, V0, E" is returned as E, V0, a. `needs` lists the
// required inputs without a value, again in that order. An optional input is not a need, but if
// the question mentions it by a word of its meaning and no value was read, a doubt says so.
TEST(AssembledInputs, CapabilityOrderNeedsAndMentions) {
    struct Row {
        const char* key;
        const char* question;
        Texts inputs;
        Texts needs;
        Texts doubts;
    } rows[] = {
        {"barrier", "a = 0.5 nm, V0 = 2 eV, E = 1 eV", {"E='1 eV'", "V0='2 eV'", "a='0.5 nm'"}, {}, {}},
        {"barrier", "E = 1 eV", {"E='1 eV'"}, {"V0", "a"}, {}},
        {"photo", "W = 2 eV; what wavelength?", {"W='2 eV'"}, {},
         {"the question mentions 'wavelength' of the optional input lam, which is not read"}},
        {"photo", "W = 2 eV, lam = 400 nm; what wavelength?", {"W='2 eV'", "lam='400 nm'"}, {}, {}},
        {"doppler", "f = 5 Hz, receding; the particle is fast", {"f='5 Hz'", "motion='receding'"}, {}, {}},
    };
    // `assemble_inputs` runs last because both `needs` and the doubts about mentions depend on
    // which inputs have been read by then. With "lam = 400 nm" read, the word "wavelength" is no
    // longer a sign of something missed; run before the reading steps, the assembly would report
    // it.
    for (const auto& r : rows) {
        Reading reading(r.key, r.question);
        read_written_assignments(reading.state);
        read_list_values(reading.state);
        read_stated_numbers(reading.state);
        read_choice_inputs(reading.state);
        assemble_inputs(reading.state);
        const AskCandidate& c = reading.state.candidate;
        EXPECT_EQ(shown_inputs(c), r.inputs) << r.question;
        EXPECT_EQ(c.needs, r.needs) << r.question;
        EXPECT_EQ(c.doubts, r.doubts) << r.question;
    }
}

// A word of an optional input's meaning counts as a mention from the threshold up, not below it.
TEST(AssembledInputs, AMentionNeedsARareWord) {
    // A copy, because the weight of a word is changed below and the fixture's index is shared with
    // the other tests.
    SearchIndex index = candidate_index();
    // The same tokens serve both rounds, so the weight of the word is the one thing that differs
    // between them.
    const auto tokens = normalize_and_tokenize("W = 2 eV; what wavelength?");
    for (const bool rare : {true, false}) {
        // Depends on the number of documents, which the change of a weight leaves alone, so both
        // rounds get the same threshold.
        const float threshold = mention_threshold(index.documents.size());
        // `nextafter` gives the largest float below the threshold. The pair of values therefore
        // pins the comparison down to "at least": equal to the threshold counts, one step less
        // does not.
        index.idf["wavelength"] = rare ? threshold : std::nextafter(threshold, 0.0f);
        ProcedureReading reading(index, candidate_package(), procedure("photo"), tokens);
        read_written_assignments(reading);
        assemble_inputs(reading);
        EXPECT_EQ(reading.candidate.doubts.size(), rare ? 1u : 0u) << (rare ? "at the threshold" : "just below it");
    }
}

// The steps that place a value by the part an input plays read the role the record declares, whatever
// its meaning says: a range goes to the lower and the upper end, a named state to the principal and the
// orbital quantum number, hydrogen to the atomic number, a nucleus to its atomic and mass number, a level
// to the level number, a spin to the spin number, a state's amplitudes to their real and imaginary parts,
// a party's list to its first and second setting, a decay's masses to its parent and products in the
// order written; without the roles, the same meanings take none.
TEST(RoledInputs, TheRolesPlaceWhatTheWordsDoNotSay) {
    // Fills an input field by field and leaves the rest at their defaults. A bound is optional, so
    // most of the records below have none.
    const auto input = [](const char* symbol, const char* kind, const char* meaning, const char* type, QuantityRole role,
                          const char* unit = "", std::optional<double> min = std::nullopt) {
        InputSpec in;
        // The text of the bound is fixed as "0", so the helper suits a lower bound of zero.
        // Another number passed here would be shown as 0.
        if (min) in.min = InputBound{*min, "0"};
        in.symbol = symbol;
        in.kind = kind;
        in.meaning = meaning;
        in.type = type;
        in.role = role;
        in.unit = unit;
        return in;
    };
    // What a part or a setting is of, as the record says it: the meanings below do not say it.
    const auto of = [](InputSpec in, const char* owner) {
        // Takes its input by value and returns the changed copy, so it can be wrapped around
        // `input` where the record is written down.
        in.of = owner;
        return in;
    };
    // Sets the key and the inputs and nothing else: these records have no outputs of their own, so
    // no result can compete with an input for a number.
    const auto spec = [](const char* key, std::vector<InputSpec> inputs) {
        ProcedureSpec p;
        p.key = key;
        p.inputs = std::move(inputs);
        return p;
    };
    using R = QuantityRole;
    // The meanings are bare, such as "first stop" or "whole number", so they give the words of a
    // question nothing to match. What tells two inputs of a record apart is the role, the owner in
    // `of` and, for several of the same role, their order. The masses of the decay have the unit
    // u, and its two products share one role, so they are filled in the order written.
    const ProcedureSpec capabilities[] = {
        spec("ends", {input("a", "length", "first stop", "number", R::lower_end),
                      input("b", "length", "second stop", "number", R::upper_end),
                      input("p", "number", "first whole number", "integer", R::principal_number),
                      input("q", "number", "second whole number", "integer", R::orbital_number, "", 0.0),
                      input("c", "number", "charge of the core", "integer", R::atomic_number)}),
        spec("nucleus", {input("z", "number", "first whole number", "integer", R::atomic_number),
                         input("w", "number", "second whole number", "integer", R::mass_number)}),
        spec("box", {input("k", "number", "whole number", "integer", R::level_number)}),
        spec("spin", {input("j", "number", "half-whole number", "number", R::spin_number)}),
        spec("state", {of(input("p", "number", "one part", "number", R::real_part), "alpha"),
                       of(input("q", "number", "other part", "number", R::imaginary_part), "alpha"),
                       of(input("r", "number", "third part", "number", R::real_part), "beta"),
                       of(input("s", "number", "last part", "number", R::imaginary_part), "beta")}),
        spec("parties", {of(input("a", "length", "a stop", "number", R::first_setting), "Alice"),
                         of(input("b", "length", "a start", "number", R::second_setting), "Alice"),
                         of(input("c", "length", "the other stop", "number", R::first_setting), "Bob"),
                         of(input("d", "length", "the other start", "number", R::second_setting), "Bob")}),
        spec("decay", {input("M", "number", "big one (u)", "number", R::parent, "u"),
                       input("m", "number", "small one (u)", "number", R::product, "u"),
                       input("n", "number", "small two (u)", "number", R::product, "u")}),
        spec("reaction", {input("a", "number", "first in (u)", "number", R::none, "u"),
                          input("x", "number", "second in (u)", "number", R::none, "u"),
                          input("y", "number", "first out (u)", "number", R::heavy_product, "u"),
                          input("b", "number", "second out (u)", "number", R::light_product, "u")}),
    };
    // The return type is spelled out as a reference because the address of the result is taken
    // below; a copy would be gone by the end of that expression. The key must be one of those
    // listed above, since the result of the search is dereferenced as it is.
    const auto capability = [&](std::string_view key) -> const ProcedureSpec& {
        return *std::ranges::find(capabilities, key, &ProcedureSpec::key);
    };
    // Some values are worked out rather than copied. The second excited state is two above the
    // lowest level, 1 + 2 = 3. In "3d" the letter d stands for the orbital number 2. For the
    // ground state the principal number is 1 and the orbital number 0, and hydrogen adds the
    // charge 1. Masses are checked against each other before they are placed: a parent of 2 u
    // cannot give a product of 6 u, so all three numbers stay open.
    const PlacedRow rows[] = {
        {"ends", "Between 5 nm and 2 nm", {"a='2 nm'", "b='5 nm'"}, {}, 0, "the smaller value is the lower end"},
        {"ends", "from 1 nm to 3 nm", {"a='1 nm'", "b='3 nm'"}, {}, 0, "written in order"},
        {"ends", "the 3d state of hydrogen", {"c=1", "p=3", "q=2"}, {}, 0, "a state and the atom"},
        {"ends", "the 3d state of helium", {"p=3", "q=2"}, {}, 0, "another atom than hydrogen states no charge"},
        {"ends", "the ground state of hydrogen", {"c=1", "p=1", "q=0"}, {}, 0, "the lowest level, and the one l below it"},
        {"nucleus", "the iron-56 nucleus", {"w=56", "z=26"}, {}, 0, "a nuclide's atomic and mass number"},
        {"box", "the second excited state", {"k=3"}, {}, 0, "counted from the lowest level, 1"},
        {"box", "level 5 of it", {"k=5"}, {}, 0, "a level with its number"},
        {"spin", "a spin-3/2 particle", {"j='3/2'"}, {}, 0, "a spin written against its word"},
        {"state", "the state 0.6|0> + 0.8i|1>", {"p=0.6", "q=0.0", "r=0.0", "s=0.8"}, {}, 0,
         "a sum of kets: the first amplitude is the one of |0>"},
        {"state", "alpha = 0.6 and beta = -0.8i", {"p=0.6", "q=0.0", "r=0.0", "s=-0.8"}, {}, 0,
         "each amplitude after the name its parts are of"},
        {"parties", "Alice's settings at 1 and 2 m, Bob's at 3 and 4 m", {"a='1 m'", "b='2 m'", "c='3 m'", "d='4 m'"}, {}, 0,
         "each party's list in order"},
        {"decay", "A 10 u nucleus decays into 6 u and 3 u.", {"M=10.0", "m=6.0", "n=3.0"}, {}, 0,
         "what goes in before the arrow, what comes out after it"},
        {"decay", "A 2 u nucleus decays into 6 u and 3 u.", {}, {}, 3, "a parent lighter than a product is no parent"},
        {"reaction", "4 u and 14 u to 17 u and 1 u", {"a=4.0", "b=1.0", "x=14.0", "y=17.0"}, {}, 0,
         "the heavy product first, as the record declares it"},
        {"reaction", "4 u and 14 u to 1 u and 17 u", {}, {}, 4, "a heavy product lighter than the light one: not that order"},
    };
    // The steps that know a pattern, such as a range, an orbital or a spin, stand before
    // `read_stated_numbers`, which then sees the numbers they have not taken. The list is kept in
    // a variable because both loops below run exactly the same steps.
    const std::initializer_list<Step> steps = {read_amplitude_values, read_numbered_level,    read_range_values,
                                               read_orbital_values,   read_spin_values,       read_setting_lists,
                                               read_stated_numbers,   read_level_in_words,    read_named_atom_values,
                                               read_named_nuclei};
    // Each row has a record of its own, while `expect_placed` takes one record for all the rows it
    // is given, so the rows are passed one at a time as spans of length 1.
    for (const PlacedRow& r : rows) expect_placed(std::span(&r, 1), steps, &capability(r.key));
    // The same questions again, with the roles removed from a copy. Units, meanings, bounds and
    // owners stay as they were, so an empty result shows that none of these is enough by itself to
    // place a value.
    for (const PlacedRow& r : rows) {
        ProcedureSpec plain = capability(r.key);
        for (InputSpec& in : plain.inputs) in.role = QuantityRole::none;
        Reading reading(plain, r.question);
        for (Step step : steps) step(reading.state);
        // Just the values are compared. Without roles the numbers may end up open in other ways
        // than in the first loop, and the doubts and counts are not part of this check.
        EXPECT_TRUE(reading.values().empty()) << r.question << ": no roles, nothing placed";
    }
}

// Runs the real list of steps through `read_procedure_candidate`, once on a question that gives
// everything and once on one with a gap, and compares the finished candidates.
TEST(ProcedureCandidate, TheWholeReadingInStepOrder) {
    const AskCandidate complete = read_procedure_candidate(
        candidate_index(), candidate_package(), procedure("barrier"),
        normalize_and_tokenize("E = 2 eV, V0 = 3 eV, a = 0.5 nm. What is the transmission probability?"));
    EXPECT_EQ(complete.key, "barrier");
    EXPECT_EQ(shown_inputs(complete), (Texts{"E='2 eV'", "V0='3 eV'", "a='0.5 nm'"}));
    EXPECT_EQ(complete.target, "T");
    EXPECT_EQ(complete.reading_score, 3.5f);
    // Reading a question sets `reading_score` and leaves `score` at 0.
    EXPECT_EQ(complete.score, 0.0f);
    // The streamed message is evaluated just when the check fails, so `front()` is not called on
    // an empty vector.
    EXPECT_TRUE(complete.doubts.empty()) << complete.doubts.front();
    EXPECT_TRUE(complete.complete());

    // "m = 3" has no unit, and this one slip shows in three places: a doubt about m, m among the
    // needs and the 3 counted as open. The speed is placed by its words all the same. The question
    // asks for "the energy" without saying which, so the target is still filled in, as K, and a
    // second doubt says that this was assumed.
    const AskCandidate doubtful = read_procedure_candidate(
        candidate_index(), candidate_package(), procedure("kinetic"),
        normalize_and_tokenize("m = 3, the speed is 4 m/s. What is the energy?"));
    EXPECT_EQ(shown_inputs(doubtful), (Texts{"v='4 m/s'"}));
    EXPECT_EQ(doubtful.needs, (Texts{"m"}));
    EXPECT_EQ(doubtful.unread, 1u);
    EXPECT_EQ(doubtful.target, "K");
    EXPECT_EQ(doubtful.reading_score, 2.5f);
    EXPECT_EQ(doubtful.doubts, (Texts{"m needs a unit of its kind",
                                      "the result is the 'kinetic' one, which the question does not say"}));
    // A candidate can have a target and some of its inputs and still not be complete.
    EXPECT_FALSE(doubtful.complete());
}

// The reading is the one list of steps, each in it once.
TEST(ProcedureCandidate, EachStepIsListedOnce) {
    // The functions themselves are compared, not their names, so a step entered a second time
    // under another name is found too.
    for (std::size_t a = 0; a < reading_steps.size(); ++a) {
        EXPECT_NE(reading_steps[a].step, nullptr) << a;
        // Starting after `a` compares each pair once and keeps a step from being compared with
        // itself.
        for (std::size_t b = a + 1; b < reading_steps.size(); ++b)
            EXPECT_NE(reading_steps[a].step, reading_steps[b].step) << a << ", " << b;
    }
}

// The list keeps the order its steps' parts ask for.
TEST(ReadingSteps, TheListHoldsToWhatItsStepsReadAndChange) {
    // An empty result means that the order holds. The message shows the first fault, and it is
    // evaluated just when there is one.
    const std::vector<std::string> faults = reading_order_faults(reading_steps);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// Returns a changed copy of the list. The size of the list is a constant, so the copy is an array
// of the same length and no step can be lost or added.
std::array<ReadingStepUse, reading_steps.size()> with_swapped(std::string_view a, std::string_view b) {
    // `auto` drops the const of the original, which is what allows the swap below.
    auto steps = reading_steps;
    const auto at = [&](std::string_view name) {
        // Both names must stand in the list exactly as spelled there. A step that is renamed has
        // to be renamed in the tests that swap it.
        const auto it = std::ranges::find(steps, name, &ReadingStepUse::name);
        EXPECT_NE(it, steps.end()) << name;
        return it;
    };
    // Whole entries change places, each with its function, its name and the parts it declares, so
    // the position is the one thing that differs from the real list.
    std::iter_swap(at(a), at(b));
    return steps;
}

// Two steps whose order matters, swapped: the check names the part the later one changes too late or
// reads too early.
TEST(ReadingSteps, SwappingStepsThatDependOnEachOtherIsAFault) {
    // The expected sentences have three forms. A step "reads" a part that nothing before it has
    // set; it "changes" a part that an earlier step had to see whole; or it "replaces" a part that
    // an earlier step has already read. The name at the start of the sentence is not always the
    // step that was moved back: it is the one at which the fault comes to light.
    const struct {
        std::string_view a, b, fault;
    } swaps[] = {
        // "j = 1" beside "spin-1/2": the written symbol wins only where it is read first.
        {"read_written_assignments", "read_spin_values", "read_written_assignments replaces inputs, which read_spin_values read before it"},
        {"read_values_unit_choice", "read_notation_values", "read_notation_values reads unit_choice, which no step before it sets"},
        {"read_stated_numbers", "read_companion_values", "read_stated_numbers changes waiting, which read_companion_values read whole before it"},
        {"read_named_case_values", "assemble_inputs", "read_named_case_values changes inputs, which assemble_inputs read whole before it"},
        {"read_companion_values", "read_level_in_words", "read_companion_values changes unread, which read_level_in_words read whole before it"},
        {"read_asked_target", "read_asked_words", "read_asked_words reads asked, which no step before it sets"},
        // The wording check passes over the words a step read: the asked output's step reads some too.
        {"read_asked_target", "check_foreign_wording", "read_asked_target changes tokens, which check_foreign_wording read whole before it"},
    };
    // The expected sentence is searched for among the faults, not compared with the whole result,
    // because one swap can break the order in more than one way.
    for (const auto& swap : swaps) {
        const std::vector<std::string> faults = reading_order_faults(with_swapped(swap.a, swap.b));
        EXPECT_TRUE(std::ranges::find(faults, swap.fault) != faults.end()) << swap.a << " <-> " << swap.b;
    }
    // Steps that only take what the others leave may trade places as far as the parts go.
    EXPECT_TRUE(reading_order_faults(with_swapped("read_named_atom_values", "read_named_nuclei")).empty());
}

// Each part of a reading is named once, by its bit in order; a part of the state has its items and can
// be emptied, a part the question gives can be taken out of a copy of its words, and the two never both.
TEST(ReadingSteps, EachPartIsNamedOnce) {
    // The table is walked by index because the position of an entry decides which bit it must
    // have.
    for (std::size_t k = 0; k < reading_parts.size(); ++k) {
        const ReadingPartUse& use = reading_parts[k];
        // Entry k has to hold bit k: the first part is 1, the second 2, the third 4. A part put
        // into the middle of the table without renumbering those after it fails here. The shift
        // starts from `ReadingParts{1}`, so it is done in the type of the mask.
        EXPECT_EQ(use.part, ReadingParts{1} << k) << use.name;
        EXPECT_FALSE(use.name.empty()) << k;
        // Looking back at the earlier entries is enough, since each pair comes up when its later
        // member is reached.
        for (std::size_t j = 0; j < k; ++j) EXPECT_NE(reading_parts[j].name, use.name);
        // Listing the items of a part and emptying it go together: an entry has both functions or
        // neither.
        EXPECT_EQ(use.items != nullptr, use.clear != nullptr) << use.name;
        EXPECT_FALSE(use.clear != nullptr && use.strip != nullptr) << use.name;
        // The question's own parts are given, not gathered.
        if (use.items == nullptr) {
            // An entry without items must be in the mask of what the question gives. This catches
            // a part of the state that was added without its functions.
            EXPECT_TRUE(parts_from_the_question & use.part) << use.name;
        }
    }
}

// A step added without saying what it needs, or listed twice, is named with what is wrong.
TEST(ReadingSteps, AStepAddedOutOfPlaceIsNamed) {
    // Copied into a vector because entries are added below, which the fixed array does not allow.
    std::vector<ReadingStepUse> steps(reading_steps.begin(), reading_steps.end());
    // The new entry uses the function of an existing step under a new name and stands before all
    // the others. It declares that it needs the question, which is there from the start, and the
    // waiting values as a whole, which no step has set at that point.
    steps.insert(steps.begin(), ReadingStepUse{read_companion_values, "early_companions", part_question, 0, 0, 0, part_waiting});
    // With the new entry at the front, index 5 is the fifth step of the real list. Its copy at the
    // end is the duplicate that must be reported.
    steps.push_back(steps[5]);
    const std::vector<std::string> faults = reading_order_faults(steps);
    // The one misplaced step causes two faults, seen from both sides: it reads the waiting values
    // too early, and the first step that changes them afterwards is reported as well.
    EXPECT_TRUE(std::ranges::find(faults, "early_companions reads waiting, which no step before it sets") != faults.end());
    EXPECT_TRUE(std::ranges::find(faults, "read_written_assignments changes waiting, which early_companions read whole before it") !=
                faults.end());
    EXPECT_TRUE(std::ranges::find(faults, std::string(steps[5].name) + " is listed twice") != faults.end());
}

// A question read alone or with its words shared by every capability gives equal candidates; and
// reading it twice gives the same.
TEST(ProcedureCandidate, SharedWordsAndRepeatedReadingsAgree) {
    // The questions mix forms that different steps read: written assignments, values placed by
    // words, lists and tuples, runs, choices, percentages and names of nuclei. Several of them are
    // ambiguous on purpose of the comparison, since doubts and counts must agree too.
    const char* questions[] = {
        "What is the transmission probability for E = 2 eV, V0 = 3 eV, a = 0.5 nm?",
        "A 3 kg object moves at 4 m/s. What is its kinetic energy?",
        "final velocity [0, 1, 0]; initial velocity (1, 0, 0) and (1, 2)",
        "1, 2, 3 and 4, 5 with motion: receding and an electron, a proton",
        "Compute it for 7 % of 3 m^2 x = 4",
        "An alpha particle meets iron-56, approaching; the ground state of He+",
    };
    for (const char* q : questions) {
        const auto tokens = normalize_and_tokenize(q);
        // Built once for each question and then used for every procedure. If a reading changed
        // these shared words, a later procedure would get another result than it does when read
        // alone.
        const QuestionWords shared(tokens, candidate_index());
        // Each question is read against all the procedures of the package, including those it does
        // not fit, so readings that place little or nothing are compared as well.
        for (const ProcedureSpec& p : candidate_package().procedures) {
            const AskCandidate alone = read_procedure_candidate(candidate_index(), candidate_package(), p, tokens);
            SCOPED_TRACE(p.key + ": " + q);
            // The two overloads differ in the last argument, shared words here and plain tokens in
            // the check after it. The candidates are compared as a whole, not field by field.
            EXPECT_EQ(read_procedure_candidate(candidate_index(), candidate_package(), p, shared), alone);
            EXPECT_EQ(read_procedure_candidate(candidate_index(), candidate_package(), p, tokens), alone);
        }
    }
}

}  // namespace

}  // namespace ask_candidate_test
