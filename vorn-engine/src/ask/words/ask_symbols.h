// Symbols as physicists write them: the one key under which a capability's symbols and the symbols a
// question writes are compared (a Greek letter or its name, a subscript after "_", in braces, in
// unicode subscript characters or run together, "½" for 1/2, primes), a capability's table of its
// symbols, the one lookup of a written symbol in it, and the pairing of written symbols with the values
// written after them that every reader placing a value by its symbol asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words/ask_numbers.h"
#include "ask/words/ask_tokens.h"
#include "engine/pack.h"

namespace vorn {

// A symbol reduced to what tells it apart: its base (a letter, a Greek name as its letter, or the text
// before its first "_"), its subscript (after "_" without braces, the characters of unicode subscripts,
// "1/2" for "½", or what follows a one-letter base run together: "V0", "θD") and its primes. "θ_D",
// "theta_D", "θ_{D}" and "θD" have one key; "Θ_D" another, which folds to the same.
struct SymbolKey {
    std::string base;
    std::string subscript;
    std::uint8_t primes = 0;
    friend bool operator==(const SymbolKey&, const SymbolKey&) = default;
};

// The letter a Greek name spells, or 0: small in small letters ("theta" θ), capital with a capital
// first letter ("Theta", "THETA" Θ); "lamda", the name Unicode gives λ, is λ too.
char32_t greek_letter_named(std::string_view text);

// Where a Greek letter, small or capital, stands in the alphabet (α 1, β 2, ε 5, ω 24), or 0 for any
// other character.
std::size_t greek_letter_place(char32_t letter);

SymbolKey symbol_key(std::string_view written);
// The same with its letter case set aside ("Λ" and "lambda" one key).
SymbolKey folded_symbol_key(std::string_view written);

// A key as one text, the parts apart: what a table of symbols across capabilities is looked up by.
std::string symbol_key_name(const SymbolKey& key);

// Whether a text has the shape of a symbol rather than of a word: a subscript marked by "_" or written
// in subscript characters or "½", a Greek letter or name as its base, one letter with primes ("a'"), or
// one letter run together with digits ("V0", "Z1"). Such a text names a symbol even where no capability
// has it ("T_D", "λλλ").
bool is_symbol_shaped(std::string_view written);

// What a symbol stands for in a capability.
enum class SymbolStands : std::uint8_t { input, output, defined, fixed };

// A fingerprint of a folded key, which two keys share when they are equal: a lookup compares it first.
std::uint64_t symbol_key_fingerprint(const SymbolKey& key);

struct SymbolEntry {
    SymbolKey key;
    SymbolKey folded;  // the key of the text in small letters
    std::uint64_t fingerprint = 0;  // of `folded`
    SymbolStands stands = SymbolStands::fixed;
    std::size_t index = 0;  // the input's or output's position
    // A symbol without a subscript whose base the capability also writes with numbers for subscripts
    // for two or more inputs: the formula's λ beside λ_1 and λ_2 names neither for sure. A subscript of
    // letters names another quantity ("ε" beside "ε_F", the Fermi energy), and an input's own symbol is
    // never generic.
    bool generic = false;
    // The unit a plain number written with it is in ("c" of β written for a speed); empty for none.
    std::string unit;
};

struct SymbolTable {
    std::vector<SymbolEntry> entries;
    // Per input, in input order: another input has its kind (the Debye model's two temperatures).
    std::vector<bool> kind_shared;
    // Per input, in input order: its kind, and its meaning in small letters.
    std::vector<std::string> input_kinds;
    std::vector<std::string> input_meanings;
};

// A procedure's symbols: its inputs' and outputs' own symbols and the symbols its formula is written
// with. A formula's variables, each standing for an input at its position.
SymbolTable procedure_symbol_table(const ProcedureSpec& capability);
SymbolTable relation_symbol_table(const RelationSpec& relation);

// How a symbol is written around its letter: as it is, squared ("α²", "|α|²", "α^2"), to another power
// ("α^3", "|α|²²") or as a mean ("n̄", "⟨n⟩"). A marked symbol writes a quantity made from its letter's,
// never that quantity itself.
enum class SymbolMark : std::uint8_t { plain, squared, power, mean };

// A symbol written in a question: its tokens (a word, with the braces of its subscript, "/2" after a
// subscript 1 and its primes, or a root sign before it: "V_{0}", "T_1/2", "θ'", "√s"; with its marks
// around it), its text as written and the keys of its letter.
struct WrittenSymbol {
    std::size_t first = 0;
    std::size_t end = 0;  // after its last token
    std::string text;
    SymbolKey key;
    SymbolKey folded;
    std::uint64_t fingerprint = 0;  // of `folded`
    bool shaped = false;       // is_symbol_shaped
    bool subscripted = false;  // its subscript marked by "_", braces or subscript characters
    // A stop word ("a", "A", "at"): before "is" and in a list a symbol only where it is written as an
    // input's, and there only where the value fits that input.
    bool stop = false;
    SymbolMark mark = SymbolMark::plain;  // a marked symbol is always shaped
};

// What a written symbol names in a table: the first of these that matches decides, the symbol as
// written before the symbol with its letter case folded, and inputs, outputs and defined quantities
// before constants, dummy indices and units (the "t" of an integral never hides the temperature T).
// Two different things found at once, or a generic symbol, make it ambiguous. Last, a symbol with a
// subscript the table never writes stands for the one input written with its base and no subscript,
// where the table writes that base with no subscript at all and no other input has that input's kind
// ("B₀" B beside "ω_L"; never "T_D" T beside "Θ_D", nor "V₀₀₀" beside "V_0", nor "T_E" the temperature
// of the Debye model, where a subscripted T may be its other temperature). A subscript spelled out as a
// word of an input's meaning names that input where the input is written with the word's initial ("T_Debye"
// of Θ_D, "theta_Einstein" of θ_E).
struct SymbolMatch {
    enum class Kind : std::uint8_t { none, input, output, defined, fixed, ambiguous };
    Kind kind = Kind::none;
    // Found by its base alone: a value that does not fit the input says it is some other quantity.
    bool by_base = false;
    std::size_t index = 0;            // the input or output
    std::vector<std::size_t> inputs;  // ambiguous: the inputs it may stand for, in input order
    // The unit a plain number written with the symbol is in (SymbolEntry::unit); nullptr for none.
    const std::string* unit = nullptr;
    // A marked symbol ("|α|²") whose letter names the input `index`: it names nothing the capability
    // takes (kind none), and its value is of another quantity than the input.
    bool marked_input = false;
    // Found only with its letter case set aside ("M" for m).
    bool folded = false;
};
SymbolMatch look_up_symbol(const SymbolTable& table, const WrittenSymbol& symbol);

// The symbols a question writes where a value may be written with them (before "=", ":", "is", a number
// or another symbol, or after a number), and the numbers that may be such values (no digits of a name,
// no power, no digits of a symbol), each with the last token of its value; both in token order. Read
// once per question whatever the capability.
struct QuestionSymbols {
    std::vector<WrittenSymbol> symbols;
    std::vector<std::pair<std::size_t, std::size_t>> values;  // a value's Number and its last token

    // The symbol whose first token is k, or nullptr.
    const WrittenSymbol* at(std::size_t k) const;
};
// `written` holds read_written_value of every Number of the tokens, in token order, and `name_numbers`
// is_name_number of every token.
QuestionSymbols read_question_symbols(std::span<const QuestionToken> tokens, std::span<const WrittenValue> written,
                                      const std::vector<bool>& name_numbers);
// The same for a reader that has read no number of the tokens yet.
QuestionSymbols read_question_symbols(std::span<const QuestionToken> tokens);

// The symbol written at token k where it has the shape of one (is_symbol_shaped): a Word with what its
// symbol takes ("λ_th", "T_{1/2}", "ν_max"), a root sign and the Word against it ("√s"), or a root
// written as a function of a symbol ("sqrt(s)", "√(s)", the symbol √s); none else.
// What a question asks for may be written so ("Give λ_th for ...").
std::optional<WrittenSymbol> symbol_written_at(std::span<const QuestionToken> tokens, std::size_t k);

// The first token of the value written after the word at k by "=" or ":" ("θ_D = 428 K", "n: 3",
// "m2 = minus 1/2": the number), or by "is" after a word shaped like a symbol ("θ_D is 428 K"), or none.
// A word written so with its value states a given, never what the question asks for.
std::optional<std::size_t> value_written_with(std::span<const QuestionToken> tokens, std::size_t k);

// The same for a symbol the question writes, its marks included ("|α|² = 9").
std::optional<std::size_t> value_written_with(std::span<const QuestionToken> tokens, const WrittenSymbol& symbol);

// How a value is written with its symbol: after "=" or ":", after "is", or with nothing between, as a
// list alternating symbols and values writes it.
enum class SymbolLink : std::uint8_t { equals, is, listed };

struct SymbolPair {
    const WrittenSymbol* symbol = nullptr;
    SymbolMatch match;
    SymbolLink link = SymbolLink::equals;
    std::size_t value = 0;  // the value's first token
};

// Every value written with a symbol, in token order of the symbols. Before "=" or ":" any word names a
// symbol; before "is" and in a list only a symbol of the table or one shaped like a symbol does (a stop
// word only as an input's), and only a number is its value there ("the particle is fast" states no
// value). In a list each value belongs to the symbol before it, pairing from the list's first
// symbol; a list whose pairing is unclear (two symbols before their values, or values before symbols
// ending in a symbol: "E V0 5 eV 3 eV", "5 eV E 3 eV V0") pairs nothing, and its values and symbols are
// `unclear`.
struct SymbolPairs {
    std::vector<SymbolPair> pairs;
    std::vector<std::size_t> unclear_values;             // their Number tokens
    std::vector<const WrittenSymbol*> unclear_symbols;
};
SymbolPairs pair_symbols_with_values(std::span<const QuestionToken> tokens, const QuestionSymbols& symbols,
                                     const SymbolTable& table);

}  // namespace vorn
