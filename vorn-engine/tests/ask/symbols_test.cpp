// Symbols as physicists write them: the key every written form of a symbol shares, the shape that tells
// a symbol from a word, the lookup of a written symbol in a capability's table, and the pairing of
// symbols with the values written after them.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask/words/ask_symbols.h"
#include "runtime/text_case.h"

namespace ask_symbols_test {

using namespace vorn;

namespace {

using Texts = std::vector<std::string>;

// A capability of the given inputs and outputs whose formula writes the given symbols; `fixed` lists
// symbols that hold no value of a question's, `defined` quantities the formula defines.
struct Capability {
    // Positions matter here: spec() keeps this order, and the lookup answers with a position that
    // found() turns back into a name.
    Texts inputs;
    Texts outputs;
    // The second text must be spelled exactly as in inputs or outputs. One symbol may stand in
    // several rows, and several symbols may stand for one input, as λ and λ_1 do for lam1.
    std::vector<std::pair<std::string, std::string>> written;  // symbol, the input or output it stands for
    Texts defined = {};
    Texts fixed = {};

    // Fills only what the symbol lookup is tested on: the symbols of inputs and outputs, and the
    // formula's symbols in the order written, defined, fixed. Names, kinds and meanings are left
    // at their defaults.
    ProcedureSpec spec() const {
        ProcedureSpec p;
        for (const std::string& in : inputs) p.inputs.emplace_back().symbol = in;
        for (const std::string& out : outputs) p.outputs.emplace_back().symbol = out;
        for (const auto& [text, name] : written) {
            // Only the inputs are searched, so any name not among them is taken for an output. A
            // misspelt input name would not fail here; it would show up as an output symbol that
            // no output carries.
            const bool input = std::ranges::find(inputs, name) != inputs.end();
            p.formula_symbols.push_back({text, input ? FormulaSymbol::Stands::input : FormulaSymbol::Stands::output, name, ""});
        }
        // Defined and fixed symbols stand for no input or output, so the name stays empty and the
        // lookup can only report their kind.
        for (const std::string& text : defined) p.formula_symbols.push_back({text, FormulaSymbol::Stands::defined, "", ""});
        for (const std::string& text : fixed) p.formula_symbols.push_back({text, FormulaSymbol::Stands::fixed, "", ""});
        return p;
    }
};

// The formula writes capital Θ_D while the input's own symbol is theta_D with a small letter, so
// both cases have to lead to one input. The formula's T is also the letter T_D must not fall back
// to.
const Capability kDebye{{"T", "theta_D"}, {"C_molar"}, {{"C_V", "C_molar"}, {"T", "T"}, {"\u0398_D", "theta_D"}}, {},
                        {"R", "x", "e", "d"}};
// N and n differ only by case and mean different things: N is defined by the formula, n stands for
// n_qubits. Folding the case too early would give the one for the other.
const Capability kGrover{{"n_qubits", "M", "k"}, {"P_success", "theta"}, {{"n", "n_qubits"}, {"\u03b8", "theta"}}, {"N"}};
// The bare λ is written for lam1 only, yet λ_2 shares its letter, so a question's λ is expected to
// be ambiguous. The fixed t beside the input T tests which of the two a small t names.
const Capability kBand{{"lam1", "lam2", "T"}, {"F_band"},
                       {{"\u03bb", "lam1"}, {"\u03bb_1", "lam1"}, {"\u03bb_2", "lam2"}, {"T", "T"}}, {}, {"t"}};
// B is written alone and ω only with a subscript. That contrast decides whether an unknown
// subscript may be dropped: B_0 reaches B, ω_0 reaches nothing.
const Capability kLarmor{{"particle", "B", "t"}, {"omega_L"}, {{"\u03c9_L", "omega_L"}, {"B", "B"}, {"t", "t"}}};
// The inputs m and mp differ in writing by one prime, so the number of primes has to count. The
// plain m is in no formula row and is found by the input's own symbol.
const Capability kWignerD{{"j", "mp", "m", "beta"}, {"d"}, {{"m'", "mp"}, {"\u03b2", "beta"}, {"j", "j"}}, {}, {"i"}};
// The fixed e and the input E collide once the case is folded, and here the input is expected to
// win even for a small e.
const Capability kBose{{"E", "mu", "T"}, {"n"}, {{"\u03bc", "mu"}, {"E", "E"}}, {}, {"k_B", "e"}};
// The input N0 and the output N share a base letter, so only the subscript tells what is given
// from what is computed.
const Capability kDecay{{"T_half", "N0", "t"}, {"N"}, {{"N_0", "N0"}, {"T_1/2", "T_half"}, {"N", "N"}}};
// V is written only with its subscript 0, so a bare V has to name nothing. R and T have no formula
// row and are reached by the outputs' own symbols.
const Capability kStep{{"E", "V0"}, {"R", "T"}, {{"V_0", "V0"}, {"E", "E"}}};
const Capability kCoherent{{"alpha", "n"}, {"P_n", "mean_n"}, {{"\u03b1", "alpha"}, {"n", "n"}, {"P", "P_n"}}};

// The question's first written symbol, as the readers find it before "= 1".
WrittenSymbol written(std::string_view text) {
    // The sign and value put the text where even a bare letter is read as a symbol. In a list
    // without a sign, a word such as "a" names none.
    const auto tokens = normalize_and_tokenize(std::string(text) + " = 1");
    const QuestionSymbols symbols = read_question_symbols(tokens);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. The
    // test therefore runs on, and the next line must not call front() on an empty list.
    EXPECT_FALSE(symbols.symbols.empty()) << text;
    return symbols.symbols.empty() ? WrittenSymbol{} : symbols.symbols.front();
}

// What the lookup finds, as "input theta_D", "output C_molar", "defined", "fixed", "ambiguous lam1 lam2"
// or "none".
std::string found(const Capability& capability, std::string_view text) {
    // The match holds positions, not names, so the spec the table is built from must be the same
    // one the names are read from below.
    const ProcedureSpec spec = capability.spec();
    const SymbolMatch m = look_up_symbol(procedure_symbol_table(spec), written(text));
    switch (m.kind) {
    // A match of kind none may still point at an input: with marked_input set, index is the input
    // whose letter the marked symbol carries. Without it, index is not read.
    case SymbolMatch::Kind::none: return m.marked_input ? "marked " + spec.inputs[m.index].symbol : "none";
    case SymbolMatch::Kind::input: return "input " + spec.inputs[m.index].symbol;
    case SymbolMatch::Kind::output: return "output " + spec.outputs[m.index].symbol;
    case SymbolMatch::Kind::defined: return "defined";
    case SymbolMatch::Kind::fixed: return "fixed";
    // Several inputs match, so the names come from the list m.inputs after the switch and not from
    // the single index.
    case SymbolMatch::Kind::ambiguous: break;
    }
    std::string out = "ambiguous";
    // The names follow the order of m.inputs, so the expected text "ambiguous lam1 lam2" also pins
    // that order.
    for (std::size_t k : m.inputs) out += " " + spec.inputs[k].symbol;
    return out;
}

// Forms of one symbol must share a key, look-alikes must not, and a few keys are spelled out in
// full. A key has three parts: the base letter, the subscript without its braces or underscore,
// and the number of primes.
TEST(SymbolKeys, EveryWrittenFormOfASymbolHasOneKey) {
    // Each row: forms of one symbol, as written; the first is the one the others are held to.
    const std::vector<Texts> same = {
        {"\u03b8_D", "theta_D", "\u03b8_{D}", "\u03b8D"},
        {"\u0398_D", "Theta_D", "THETA_D", "\u0398_{D}", "\u0398D"},
        {"V_0", "V\u2080", "V_{0}", "V0"},
        {"T_1/2", "T\u00bd", "T_{1/2}", "T_\u00bd"},
        {"\u03b8_n", "\u03b8\u2099", "theta_n", "\u03b8n"},
        {"Z_1", "Z\u2081", "Z1"},
        {"\u03c6", "\u03d5", "phi"},
        {"\u03bc", "\u00b5", "mu"},
        {"\u03bb", "lambda", "lamda"},
        {"\u03a9", "Omega"},
        {"a'", "a\u2032"},
        {"B_\u03bb", "B_lambda"},
        {"\u0394E", "\u0394_E", "\u0394_{E}"},
    };
    // Comparing each form with the first is enough, since equal keys to one form are equal to each
    // other. The first form is also compared with itself, which costs nothing.
    for (const Texts& forms : same)
        for (const std::string& form : forms) EXPECT_EQ(symbol_key(form), symbol_key(forms.front())) << form;
    // Forms that look alike but name other symbols.
    const std::vector<std::pair<std::string, std::string>> different = {
        {"\u03b8_D", "\u0398_D"},  // told apart as written, alike folded (below)
        {"a", "a'"},     {"a'", "a''"},     {"n_u", "nu"},        {"V_0", "V_00"},  {"V\u2080\u2080\u2080", "V_0"},
        {"\u03bb\u03bb\u03bb", "\u03bb"}, {"\u03b8_\u03b8_\u03b8", "\u03b8"}, {"T_D", "\u0398_D"}, {"V_", "V"},
        {"thetaD", "\u03b8_D"},  // a name runs together with nothing
    };
    // The subscript is compared as text: 0, 00 and 000 are three subscripts, and a trailing
    // underscore as in V_ is not dropped.
    for (const auto& [a, b] : different) EXPECT_NE(symbol_key(a), symbol_key(b)) << a << " " << b;
    // The key itself keeps the case, as the pair θ_D and Θ_D above shows. To ignore case the text
    // is lowered first, Greek capitals included: Θ_D becomes θ_d, with the key of base θ and
    // subscript d.
    EXPECT_EQ(symbol_key(text_lower("\u0398_D")), symbol_key(text_lower("\u03b8_d")));
    EXPECT_EQ(symbol_key("\u03b8_D"), (SymbolKey{"\u03b8", "D", 0}));
    // Each apostrophe counts one prime and none of them lands in the subscript, which stays empty.
    EXPECT_EQ(symbol_key("m''"), (SymbolKey{"m", "", 2}));
    // Only the first underscore splits base from subscript: T_half_P gives T and half_P, so later
    // underscores belong to the subscript.
    EXPECT_EQ(symbol_key("T_half_P"), (SymbolKey{"T", "half_P", 0}));
}

// The shape is judged from the text alone, with no capability at hand. A false answer does not bar
// a symbol: E has no shape of its own, yet the lookup finds it where a capability writes it.
TEST(SymbolKeys, ASymbolsShapeTellsItFromAWord) {
    const struct {
        const char* text;
        bool shaped;
        const char* why;
    } rows[] = {
        {"T_D", true, "a subscript after _"},       {"V\u2080\u2080\u2080", true, "subscript characters"},
        {"T\u00bd", true, "a half"},                 {"\u03b8D", true, "a Greek letter with its subscript run on"},
        {"\u03bb\u03bb\u03bb", true, "Greek letters"}, {"theta", true, "a Greek name"},
        {"a'", true, "one letter with a prime"},    {"V0", true, "one letter and digits"},
        {"Z12", true, "one letter and digits"},      {"E", false, "one letter alone may be a word"},
        {"energy", false, "a word"},                 {"photons'", false, "a plural's apostrophe"},
        {"Vo", false, "letters run on"},             {"x5y", false, "digits inside a word"},
        {"2p", false, "no letter first"},
    };
    for (const auto& r : rows) EXPECT_EQ(is_symbol_shaped(r.text), r.shaped) << r.text << ": " << r.why;
}

TEST(SymbolLookup, WhatAWrittenSymbolNamesInACapability) {
    const struct {
        // A reference is enough because the capabilities are constants of the namespace and
        // outlive each row.
        const Capability& capability;
        const char* text;
        const char* found;
        const char* why;
    } rows[] = {
        {kDebye, "\u0398_D", "input theta_D", "as the formula writes it"},
        {kDebye, "\u03b8_D", "input theta_D", "the letter in another case"},
        {kDebye, "theta_D", "input theta_D", "the input's own symbol"},
        {kDebye, "\u03b8D", "input theta_D", "run together"},
        {kDebye, "\u03b8_{D}", "input theta_D", "in braces"},
        {kDebye, "t", "input T", "the one temperature in any case"},
        {kDebye, "T_D", "none", "a subscript the Debye temperature writes: never T by its first letter"},
        {kDebye, "\u03b8_E", "none", "the Einstein temperature is no symbol of the Debye model"},
        {kDebye, "C_V", "output C_molar", "an output as the formula writes it"},
        {kDebye, "C_molar", "output C_molar", "and as the package does"},
        {kDebye, "R", "fixed", "a constant"},
        {kDebye, "x", "fixed", "a dummy variable"},
        {kGrover, "N", "defined", "as written, before the case is folded: never the n of n qubits"},
        {kGrover, "n", "input n_qubits", "the formula's symbol of an input"},
        {kGrover, "\u03b8", "output theta", "an output's Greek letter"},
        {kBand, "\u03bb", "ambiguous lam1 lam2", "the formula's generic wavelength"},
        {kBand, "\u03bb1", "input lam1", "run together"},
        {kBand, "\u03bb\u2082", "input lam2", "a subscript character"},
        {kBand, "lambda_2", "input lam2", "the letter's name"},
        {kBand, "t", "input T", "a dummy variable hides no input written in another case"},
        {kLarmor, "B\u2080", "input B", "a subscript no symbol writes, on a base written alone"},
        {kLarmor, "B_{ext}", "input B", "any such subscript"},
        {kLarmor, "\u03c9_0", "none", "a base the formula writes with a subscript"},
        {kLarmor, "t_L", "none", "a subscript the formula writes"},
        {kWignerD, "m'", "input mp", "a prime"},
        {kWignerD, "m\u2032", "input mp", "the prime character"},
        {kWignerD, "m", "input m", "without it"},
        {kWignerD, "m''", "none", "two primes"},
        {kWignerD, "beta", "input beta", "a Greek name"},
        {kWignerD, "I", "fixed", "a dummy index, folded"},
        {kBose, "e", "input E", "an input written in another case before Euler's e"},
        {kBose, "k_b", "fixed", "a constant folded"},
        {kBose, "\u00b5", "input mu", "the micro sign for mu"},
        {kDecay, "N\u2080", "input N0", "subscript zero"},
        {kDecay, "T\u00bd", "input T_half", "a half"},
        {kDecay, "T_1/2", "input T_half", "one half after _"},
        {kDecay, "t_{1/2}", "input T_half", "in braces, the case folded"},
        {kDecay, "N", "output N", "what remains is a result"},
        {kStep, "V\u2080\u2080\u2080", "none", "a subscript run on"},
        {kStep, "V", "none", "the base alone"},
        {kStep, "T", "output T", "the transmission"},
    };
    for (const auto& r : rows) EXPECT_EQ(found(r.capability, r.text), r.found) << r.text << ": " << r.why;
}

// A symbol written squared, to a power or as a mean takes its marks, and names another quantity than its
// letter's input: never that input.
TEST(SymbolLookup, AMarkedSymbolIsNoInputOfItsLetter) {
    // Each text is checked twice over: how it is read (text, mark, shape) and what the lookup
    // makes of it. Powers multiply, so squared twice is the fourth power and no longer squared.
    // Where a mean and a square meet, the mean is kept.
    const struct {
        const Capability& capability;
        const char* text;
        SymbolMark mark;
        const char* found;
        const char* why;
    } rows[] = {
        {kCoherent, "\u03b1", SymbolMark::plain, "input alpha", "the letter alone"},
        {kCoherent, "|\u03b1|\u00b2", SymbolMark::squared, "marked alpha", "the squared magnitude"},
        {kCoherent, "\u03b1\u00b2", SymbolMark::squared, "marked alpha", "a superscript in the word"},
        {kCoherent, "\u03b1^2", SymbolMark::squared, "marked alpha", "a caret"},
        {kCoherent, "|alpha|^2", SymbolMark::squared, "marked alpha", "the letter's name"},
        {kCoherent, "\u03b1^3", SymbolMark::power, "marked alpha", "another power"},
        {kCoherent, "|\u03b1|\u00b2\u00b2", SymbolMark::power, "marked alpha", "squared twice"},
        {kCoherent, "n\u0304", SymbolMark::mean, "marked n", "a bar over it"},
        {kCoherent, "N\u0304", SymbolMark::mean, "marked n", "in the other case"},
        {kCoherent, "\u27e8n\u27e9", SymbolMark::mean, "marked n", "in angle brackets"},
        {kCoherent, "<n>", SymbolMark::mean, "marked n", "in less-than and greater-than signs"},
        {kCoherent, "\u27e8\u27e8n\u27e9\u27e9", SymbolMark::mean, "marked n", "brackets twice"},
        {kCoherent, "||\u03b1||\u00b2", SymbolMark::squared, "marked alpha", "a norm squared"},
        {kCoherent, "|\u27e8n\u27e9|\u00b2", SymbolMark::mean, "marked n", "bars and brackets mixed: the brackets"},
        {kCoherent, "P^2", SymbolMark::squared, "none", "an output's letter squared is no input either"},
        {kStep, "E\u00b2", SymbolMark::squared, "marked E", "a Latin letter"},
        {kStep, "\u03b2\u00b2", SymbolMark::squared, "none", "a letter the capability does not write"},
    };
    for (const auto& r : rows) {
        // Read once on its own to see the mark; found() below then reads the same text again and
        // carries it through the lookup.
        const WrittenSymbol s = written(r.text);
        // The symbol keeps its bars, brackets and powers as typed, and the sign appended by
        // written() must not leak into it.
        EXPECT_EQ(s.text, r.text) << r.why;
        EXPECT_EQ(s.mark, r.mark) << r.text << ": " << r.why;
        // Plain rows pass whatever their shape. A marked one must be shaped even if its letter
        // alone is not: E may be a word, E² may not.
        EXPECT_TRUE(s.shaped || r.mark == SymbolMark::plain) << r.text << ": a marked symbol is a symbol by its shape";
        EXPECT_EQ(found(r.capability, r.text), r.found) << r.text << ": " << r.why;
    }
}

// The pairs of a question read against the step potential, as "symbol value" texts, and the unclear
// values and symbols.
struct Paired {
    // Each text is symbol, link and value number; the unit is left out, so "E = 5 eV" gives "E =
    // 5".
    Texts pairs;
    // Symbols come first and values after them, whatever their order in the question: "5 eV E 3 eV
    // V0" gives E, V0, 5, 3.
    Texts unclear;
};

// Runs the whole path for one question: tokens, written symbols, the table of kStep, the pairs.
// The result is copied into plain texts so that a row can state it.
Paired paired(std::string_view question) {
    const auto tokens = normalize_and_tokenize(question);
    const QuestionSymbols symbols = read_question_symbols(tokens);
    const ProcedureSpec spec = kStep.spec();
    // The pairs refer to symbols by pointer and to values by position in tokens, so tokens,
    // symbols and spec stay named until the texts are copied. The name hides the function found()
    // in this body.
    const SymbolPairs found = pair_symbols_with_values(tokens, symbols, procedure_symbol_table(spec));
    Paired out;
    for (const SymbolPair& p : found.pairs) {
        // Indexed by the number of the link's enumerator, so the texts must keep the enum's order:
        // a sign, the word "is", a mere list. A list pair has no link text and shows two spaces,
        // as in "E  5".
        static constexpr const char* kLinks[] = {"=", "is", ""};
        out.pairs.push_back(p.symbol->text + " " + kLinks[static_cast<int>(p.link)] + " " + tokens[p.value].raw);
    }
    for (const WrittenSymbol* s : found.unclear_symbols) out.unclear.push_back(s->text);
    for (std::size_t v : found.unclear_values) out.unclear.push_back(tokens[v].raw);
    return out;
}

// A value that finds no symbol is either dropped without a word or reported as unclear. Only a
// doubtful order, such as two symbols before two values, is reported; a value before the first
// symbol, or a second value in a row, is just left.
TEST(SymbolPairs, EachValueToTheSymbolBeforeIt) {
    const struct {
        const char* question;
        Texts pairs;
        Texts unclear;
        const char* why;
    } rows[] = {
        {"E = 5 eV, V0: 3 eV", {"E = 5", "V0 = 3"}, {}, "after a sign"},
        {"E is 5 eV", {"E is 5"}, {}, "after 'is'"},
        {"the particle is fast", {}, {}, "'is' and a word: no value"},
        {"energy is 5 eV", {}, {}, "'is' after a word that names no symbol"},
        {"E 5 eV V0 3 eV", {"E  5", "V0  3"}, {}, "a list"},
        {"E 5 eV, V\u2080 3 eV; T 0.5", {"E  5", "V\u2080  3", "T  0.5"}, {}, "separators; an output is paired too"},
        {"E = 5 eV V0 3 eV", {"E = 5", "V0  3"}, {}, "a sign's value ends before a list"},
        {"energy 5 eV V0 3 eV", {"V0  3"}, {}, "a value before the list's first symbol stays for the words"},
        {"E 5 eV 3 eV V0 2 eV", {"E  5", "V0  2"}, {}, "a value after a value ends the list"},
        {"E V0 5 eV 3 eV", {}, {"E", "V0", "5", "3"}, "two symbols before their values"},
        {"5 eV E 3 eV V0", {}, {"E", "V0", "5", "3"}, "values first and a symbol last"},
        {"5 eV E", {}, {}, "one value before one symbol pairs nothing"},
        {"E 5 eV V0", {"E  5"}, {}, "a symbol last without a value"},
        {"a 5 nm, at 3 eV", {}, {}, "stop words name no symbol in a list"},
        {"a = 5 nm", {"a = 5"}, {}, "but before a sign they do"},
        {"T_D 3 eV", {"T_D  3"}, {}, "a symbol the capability lacks, by its shape"},
        {"Vo 3 eV", {}, {}, "a word that names none"},
        {"V_{0} = 3 eV", {"V_{0} = 3"}, {}, "a symbol of several tokens"},
        {"|V_0|\u00b2 = 9 eV^2, E = 2 eV", {"|V_0|\u00b2 = 9", "E = 2"}, {}, "a marked symbol with its value"},
        {"E^2 = 9, V0 = 2 eV", {"E^2 = 9", "V0 = 2"}, {}, "the power's digits are no value"},
    };
    for (const auto& r : rows) {
        // Both lists are compared, since an empty list of pairs alone would not tell a value left
        // aside from one reported as unclear.
        const Paired p = paired(r.question);
        EXPECT_EQ(p.pairs, r.pairs) << r.question << ": " << r.why;
        EXPECT_EQ(p.unclear, r.unclear) << r.question << ": " << r.why;
    }
}

// Bad input: symbols that repeat themselves and long runs of letters are read in one pass, and what they
// write is no symbol of the capability.
TEST(SymbolPairs, LongAndRepeatedSymbolsAreReadInOnePass) {
    // As many letters as a question holds, with room for the value.
    std::string greek;
    // Two letters in turn, 995 of each, make one long run that is not a single letter repeated.
    for (int k = 0; k < 1990; ++k) greek += k % 2 == 0 ? "\u03b8" : "\u03bb";
    EXPECT_EQ(found(kStep, greek), "none") << "a run of Greek letters names no symbol";
    // The run names nothing in kStep, but the sign after it still makes it one symbol with one
    // value.
    EXPECT_EQ(paired(greek + " = 3 eV").pairs.size(), 1u);
    std::string subscripts = "V";
    // The key's subscript is 1990 zeros, which is not the 0 of V_0, just as V₀₀₀ is not.
    for (int k = 0; k < 1990; ++k) subscripts += "\u2080";
    EXPECT_EQ(found(kStep, subscripts), "none");
    std::string pairs;
    // No separators stand between the pairs; each E has to end the value before it and start the
    // next pair.
    for (int k = 0; k < 120; ++k) pairs += "E 5 eV ";
    EXPECT_EQ(paired(pairs).pairs.size(), 120u) << "every pair of a long list";
    std::string symbols;
    for (int k = 0; k < 390; ++k) symbols += "E ";
    // Only the last two of the 390 symbols are reported, with the value, so the report does not
    // grow with the run.
    const Paired run = paired(symbols + "5 eV");
    EXPECT_TRUE(run.pairs.empty());
    EXPECT_EQ(run.unclear, (Texts{"E", "E", "5"})) << "the two symbols before the value are no list that pairs";
    std::string marks;
    // As many as a question holds: five tokens each.
    for (int k = 0; k < 75; ++k) marks += "|E|\u00b2\u00b2";
    // 75 repeats run together with no space are one symbol, not 75, so the one value after the
    // sign makes one pair.
    EXPECT_EQ(paired(marks + " = 3 eV").pairs.size(), 1u) << "bars and squares run together make one marked symbol";
    // However many squares follow, the letter is still recognised and E is reported as marked, not
    // as the input itself.
    EXPECT_EQ(found(kStep, "|E|\u00b2\u00b2\u00b2"), "marked E");
}

}  // namespace

}  // namespace ask_symbols_test
