// The words of a procedure capability that the question readers compare a question with (its outputs'
// words and head nouns, the words of its name, topic, inputs and keywords, its rivals with the same
// inputs), worked out once from the package's texts: the search index keeps them for every procedure,
// so a reading only looks them up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ask/words/ask_symbols.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_words.h"
#include "engine/coerce.h"
#include "engine/pack.h"
#include "engine/units.h"

namespace vorn {

struct OutputWords {
    std::string symbol;
    // The meaning's terms, the symbol's pieces, the whole symbol and the numbers the meaning writes: an
    // output carries a key term.
    WordSet words;
    // The meaning's terms and the whole symbol: the words a clause is compared with.
    WordSet plain_words;
    std::vector<std::string> symbol_pieces;
    // The meaning's terms alone, and with the symbol's pieces: the words by which the words around a
    // stated value point to this output.
    WordSet meaning_terms;
    WordSet value_words;
    // The last head word of the quantity the meaning names, a formula after it left out
    // ("momentum spread n pi hbar/L": spread), normalised; and all the head words of the meaning so.
    std::optional<std::string> head_noun;
    std::vector<std::string> heads;
    // Its head noun is a word of its kind's name ("elapsed time" of a time): it is the plain quantity of
    // its kind, which a value of that kind left without words may well be.
    bool names_kind = false;
    // The normalised hyphen pieces of each head word of the quantity its meaning names (head_noun), a
    // participle that says what it is for left out ("energy needed to ionize": energy).
    std::vector<std::vector<std::string>> head_pieces;
    // With this output asked: the meaning's terms of every output of its symbol and the whole symbol;
    // and what the output adds to the capability's words (the first output of the symbol's meaning
    // terms, the symbol's pieces and the whole symbol).
    WordSet target_words;
    WordSet asked_words;
    // The opposite sides its meaning and symbol name ("remaining", "P_plus_x").
    OppositeSides sides = 0;
    // The head words of the quantity its meaning names, bracketed text and the letters of a formula after
    // it left out ("barrier width W/(eF)": barrier, width), normalised.
    std::vector<std::string> quantity_heads;
    // The terms of its meaning before a formula or bracket written after them, with their families' forms
    // ("momentum spread" of "momentum spread n pi hbar/L"): the words that say which quantity it is, not
    // what it is computed from.
    WordSet quantity_words;
    // The meaning's words, small ones included, normalised, where it is two words or more and words alone
    // ("Larmor frequency"); else empty. A question whose asked words hold them all asks it whole.
    std::vector<std::string> whole_meaning;
    // The meaning's tokens as written (lower-cased), up to what it is defined as (" = ...") and without an
    // aside in brackets after a blank or after a comma, where they are two or more and hold a sign, a small
    // word or a Greek letter's name ("E(a, b')", "<r> in m", "u/c", "beta gamma", "probability of no
    // photons"); else empty. A question that
    // writes them so asks for this output: its small words and signs are what tell it from the others.
    std::vector<std::string> written_meaning;
    // Filled from the package's kinds by place_dimensions: the unit its value is in (its kind's, or the
    // one a plain number's meaning names, "rest energy in kWh"; empty where none is known), that unit
    // read, and whether it is the SI unit of a kind with a dimension ("J", "m", "kg*m/s").
    std::string unit;
    std::optional<Unit> unit_read;
    bool si = false;
    // The other outputs that give the same quantity in another unit or form, by position ("rest energy
    // in J" beside "rest energy in MeV" and "rest energy in kWh"; an output that restates the one before
    // it, "the same in nm", beside that one).
    std::vector<std::size_t> twins;
    // The same, one bit each by position for the first 64 outputs.
    std::uint64_t twin_bits = 0;
    // Its kind's dimension, none for a plain number (place_dimensions).
    std::optional<Dimension> dim;
    // The phrases a question says it in beyond its meaning (OutputSpec::phrases), each as its words that
    // are no stop words, normalised, whole, in order ("emit", "most"; "average" of "on average").
    std::vector<std::vector<std::string>> phrases;
    // The dimension of the values it gives: its kind's, or that of the unit a plain number's meaning
    // names ("sqrt(s) (GeV)" an energy), or none for a pure number (place_dimensions).
    Dimension value_dim;
    // A pure number that gives its quantity in units of another ("heat capacity per system in units of
    // k"), or in another unit beside a twin of a dimension ("half-life in Julian years"): of the kind of
    // the quantity its words name, whatever its dimension (place_dimensions).
    bool in_units = false;
};

// The capability's unit choice, as the engine reads it (unit_choice_of).
using UnitChoice = UnitChoiceInput;

// A choice written as a symbol ("pi+", "K_S0", "Lambda"): its letters' key, their case set aside, and
// the charge sign written after them ('+', '-', or 0 for none).
struct ChoiceSymbol {
    std::string key;  // symbol_key_name of the folded key
    char sign = 0;
    friend bool operator==(const ChoiceSymbol&, const ChoiceSymbol&) = default;
};

// The symbol a text writes, for a choice or a question's word and the signs joined after it; none for
// a text that is no letter and what follows it, or one Latin letter without a sign ("n", "u").
std::optional<ChoiceSymbol> choice_symbol_of(std::string_view letters, std::string_view signs = {});

// One word a text input's text is written with (InputSpec::words): the name a question writes it by, the
// text the input's value writes for it, and whether an argument in brackets or a qubit's digit follows.
struct TextWord {
    std::string name;
    std::string text;
    bool argument = false;
    bool qubit = false;
};

// The words of one input that the readers compare a question with, and what the input says of the
// values it takes, worked out once from its record.
struct InputWords {
    // input_slot_words: the meaning's terms, its cases' clauses aside, and the symbol's pieces.
    WordSet words;
    // Each value its meaning gives for a case ("1 for a blackbody"), with the case's words; and with the
    // slot words and the case's words, the words by which a number of that very value fits the input ("a
    // neutrino (rest energy 0)").
    std::vector<CaseValue> cases;
    std::vector<std::pair<double, WordSet>> case_words;
    // The meaning's terms in order, as a mention of the input is looked for.
    std::vector<std::string> meaning_terms;
    // The head words of its meaning, normalised ("kinetic", "energy").
    std::vector<std::string> heads;
    DeclaredRange range;  // declared_range
    // Its meaning says no more than its kind ("temperature" beside "Debye temperature"): the input a
    // value of that kind is when nothing but its unit names it.
    bool plain = false;
    // Its head noun is a word of its kind's name ("driving time"; not "half-life").
    bool names_kind = false;
    // Its meaning names nothing in particular ("number", "value"): every term generic or of one letter.
    bool says_nothing_specific = false;
    // Its meaning says it is in percent ("absorbed light in percent"): it takes 40 for "40 %".
    bool in_percent = false;
    // Of a choice input, per choice in order: its words (choice_words), the stem of a choice of one word
    // of 4 letters or more (word_stem; empty otherwise), and the symbol it writes (choice_symbol_of).
    std::vector<std::vector<std::string>> choice_words;
    std::vector<std::string> choice_stems;
    std::vector<std::optional<ChoiceSymbol>> choice_symbols;
    // Of a text input, the words its text is written with.
    std::vector<TextWord> text_words;
    // Its kind in the package (null where the package lacks it) and that kind's dimension, none for a
    // plain number; filled from the package's kinds by place_dimensions.
    const KindSpec* kind = nullptr;
    std::optional<Dimension> dim;
    // The dimension of the values it takes: its kind's, or that of the unit a plain number's meaning
    // names ("mass of the nucleus in u" a mass), or none for a pure number (place_dimensions).
    Dimension value_dim;
};

struct CapabilityWords {
    const ProcedureSpec* capability = nullptr;  // the record they were made from
    std::vector<InputWords> inputs;              // in input order
    std::vector<OutputWords> outputs;            // in output order
    std::optional<std::string> name_head_noun;
    WordSet base_words;    // name, topic and keywords: the capability's words with no output asked
    std::vector<std::string> output_kind_words;  // the words of its outputs' kinds' names, once each ("voltage", "ev")
    WordSet result_words;  // name, every output, every input's meaning, keywords
    // Every word of an output's quantity_words, with the outputs (one bit each by position, the first 64)
    // whose quantity words hold it and those whose words hold it: an asked word is looked up once per
    // capability, not once per output. And a filter of their hashes (one bit of 64 each), which most
    // asked words miss without a look-up.
    struct QuantityWordOutputs {
        std::uint64_t quantity = 0;
        std::uint64_t holding = 0;
    };
    TextMap<QuantityWordOutputs> quantity_words;
    std::uint64_t quantity_filter = 0;
    // Every word of an output's words, with the outputs (one bit each by position) whose words hold it,
    // and a filter of their hashes as above; empty for a capability of more than 64 outputs.
    TextMap<std::uint64_t> output_words;
    std::uint64_t output_words_filter = 0;
    std::optional<UnitChoice> unit_choice;  // unit_choice_of
    SymbolTable symbols;               // procedure_symbol_table: its symbols as written
    // The notation its main result is written in, read from the record's text; none when it has none
    // or the text is no notation.
    std::optional<NotationShape> notation;
    WordSet name_terms;                // content_terms of the name
    // The terms of the name before a bracket ("rest", "energy" of "Rest energy (mass-energy
    // equivalence)"): a question asking for all of them asks for the capability by its name.
    std::vector<std::string> name_before_bracket;
    // The words of its key ("single", "qubit", "circuit"): a question that writes them in a row names it.
    std::vector<std::string> key_words;
    std::vector<std::string> sorted_name_terms;
    // The proper names its name holds, normalised, in order: the words it writes with a capital after
    // its first word ("Einstein" of "Quantum oscillator thermodynamics (Einstein model)"), and a first
    // word its meanings write with a capital too ("Debye" of "Debye heat capacity" beside the "Debye
    // temperature"). A question that says one names this capability.
    std::vector<std::string> proper_names;
    // What it gives, as a doubt that names no result of it says: ": it gives E, E_MeV and E_kWh" (empty for
    // a capability without outputs).
    std::string results_given;
    // Filled by the index: the capability's own search document and the keys of the procedures under
    // its required-input signature, then under its all-input signature, each once.
    std::optional<std::size_t> document;
    std::vector<std::string> signature_keys;
};

CapabilityWords capability_words(const ProcedureSpec& capability);

// The roles are read from the record alone (InputSpec::role), never copied: the one input of the
// capability that plays the role, or none (none too where several do).
const InputSpec* input_of_role(const ProcedureSpec& capability, QuantityRole role);

// The capability's two inputs that the record declares the lower and the upper end of one range (the
// lower and the upper level; the shorter and the longer wavelength; the left and the right end of an
// interval), low first; none where it declares no such pair.
std::optional<std::array<const InputSpec*, 2>> range_inputs(const ProcedureSpec& capability);

// A value written as what has decayed is not the value of an input that is what remains.
inline bool remains(const InputSpec& input) { return input.role == QuantityRole::remaining; }
// A share of what is counted ("75% of the initial number") is no value of an input that counts things;
// an atomic number counts protons, a mass number nucleons.
inline bool counts_things(const InputSpec& input) {
    return input.role == QuantityRole::count || input.role == QuantityRole::atomic_number ||
           input.role == QuantityRole::mass_number;
}

struct SearchIndex;

// Fills the new words' document and signature keys from an index that holds its documents and
// signature groups.
void place_in_index(CapabilityWords& words, const SearchIndex& index);

// Fills the dimensions of the new words' inputs and outputs from the package's kinds, and the outputs'
// units and twins.
void place_dimensions(CapabilityWords& words, const ModelPackage& package);

// Whether the output at `other` gives the same quantity as the one at `output` (itself included).
bool is_twin_output(const OutputWords& output, std::size_t position, std::size_t other);

// The bit of CapabilityWords::quantity_filter that a word of this hash sets.
inline std::uint64_t quantity_filter_bit(std::size_t hash) { return std::uint64_t{1} << (hash & 63); }

// Makes the words of every procedure of the package, with their documents and signature keys, once the
// index holds its documents and signature groups; and the dimensions each symbol names across them.
void add_reading_words(SearchIndex& index, const ModelPackage& package);

// The words the index keeps for this very record, or nullptr when it keeps none (another package, or a
// record the index was not built from).
const CapabilityWords* indexed_capability_words(const SearchIndex& index, const ProcedureSpec& capability);

// The last of a quantity's head words (normalised) that names it, a word of three letters or more and
// nothing but letters and hyphens, not a symbol of a formula written after it ("g0" of "partition function
// g0 + ..."); none where there is none or it is a stop word or a generic one ("number"), or where a word
// joining factors stands before it ("p times c").
std::optional<std::size_t> quantity_noun_position(std::span<const std::string> heads);

// The first output of the symbol, or none.
const OutputWords* output_words_of(const CapabilityWords& words, std::string_view symbol);

}  // namespace vorn
