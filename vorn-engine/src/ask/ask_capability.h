// The words of a procedure capability that the question readers compare a question with (its outputs'
// words and head nouns, the words of its name, topic, inputs and keywords, its rivals with the same
// inputs), worked out once from the package's texts: the search index keeps them for every procedure,
// so a reading only looks them up.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask_symbols.h"
#include "ask/ask_terms.h"
#include "ask/ask_words.h"
#include "engine/coerce.h"
#include "engine/pack.h"

namespace vorn {

struct OutputWords {
    std::string symbol;
    // The meaning's terms, the symbol's pieces and the whole symbol: an output carries a key term.
    WordSet words;
    // The meaning's terms and the whole symbol: the words a clause is compared with.
    WordSet plain_words;
    std::vector<std::string> symbol_pieces;
    // The meaning's terms alone, and with the symbol's pieces: the words by which the words around a
    // stated value point to this output.
    WordSet meaning_terms;
    WordSet value_words;
    // The last head word of the meaning, normalised; and all its head words so.
    std::optional<std::string> head_noun;
    std::vector<std::string> heads;
    // Its head noun is a word of its kind's name ("elapsed time" of a time): it is the plain quantity of
    // its kind, which a value of that kind left without words may well be.
    bool names_kind = false;
    // The normalised hyphen pieces of each head word of the meaning.
    std::vector<std::vector<std::string>> head_pieces;
    // With this output asked: the meaning's terms of every output of its symbol and the whole symbol;
    // and what the output adds to the capability's words (the first output of the symbol's meaning
    // terms, the symbol's pieces and the whole symbol).
    WordSet target_words;
    WordSet asked_words;
    // The opposite sides its meaning and symbol name ("remaining", "P_plus_x").
    OppositeSides sides = 0;
    // The dimension of its kind, none for a plain number; filled from the package's kinds by
    // place_dimensions.
    std::optional<Dimension> dim;
};

// The capability's unit choice, as the engine reads it (unit_choice_of).
using UnitChoice = UnitChoiceInput;

// The words of one input that the readers compare a question with, and what the input says of the
// values it takes, worked out once from its record.
struct InputWords {
    // input_slot_words: the meaning's terms, its cases' clauses aside, and the symbol's pieces.
    WordSet words;
    // Each value its meaning gives for a case, with the slot words and the case's words: the words by
    // which a number of that very value fits the input ("a neutrino (rest energy 0)").
    std::vector<std::pair<double, WordSet>> case_words;
    // The meaning's terms in order, as a mention of the input is looked for.
    std::vector<std::string> meaning_terms;
    // The head words of its meaning, normalised ("kinetic", "energy").
    std::vector<std::string> heads;
    DeclaredRange range;  // declared_range
    QuantityRole role = QuantityRole::none;
    // Its meaning says no more than its kind ("temperature" beside "Debye temperature"): the input a
    // value of that kind is when nothing but its unit names it.
    bool plain = false;
    // Its head noun is a word of its kind's name ("driving time"; not "half-life").
    bool names_kind = false;
    // Its meaning names nothing in particular ("number", "value"): every term generic or of one letter.
    bool says_nothing_specific = false;
    // Its meaning says it is in percent ("absorbed light in percent"): it takes 40 for "40 %".
    bool in_percent = false;
    // The dimension of its kind, none for a plain number; filled from the package's kinds by
    // place_dimensions.
    std::optional<Dimension> dim;

    // A value written as what has decayed is not what remains.
    bool remains() const { return role == QuantityRole::remaining; }
    // A share of what is counted ("75% of the initial number") is no count; an atomic number counts
    // protons.
    bool counts() const { return role == QuantityRole::count || role == QuantityRole::atomic_number; }
};

struct CapabilityWords {
    const ProcedureSpec* capability = nullptr;  // the record they were made from
    std::vector<InputWords> inputs;              // in input order
    std::vector<OutputWords> outputs;            // in output order
    std::optional<std::string> name_head_noun;
    WordSet base_words;    // name, topic and keywords: the capability's words with no output asked
    std::vector<std::string> output_kind_words;  // the words of its outputs' kinds' names, once each ("voltage", "ev")
    WordSet result_words;  // name, every output, every input's meaning, keywords
    std::optional<UnitChoice> unit_choice;  // unit_choice_of
    // The inputs of the roles the record declares, once: the atomic number, the principal and the
    // orbital quantum number, and the lower and the upper end of one range (range_inputs).
    std::optional<std::size_t> atomic_number, principal_number, orbital_number;
    std::optional<std::array<std::size_t, 2>> range_pair;
    SymbolTable symbols;               // procedure_symbol_table: its symbols as written
    // The notation its main result is written in, read from the record's text; none when it has none
    // or the text is no notation.
    std::optional<NotationShape> notation;
    WordSet name_terms;                // content_terms of the name
    std::vector<std::string> sorted_name_terms;
    // Filled by the index: the capability's own search document and the keys of the procedures under
    // its required-input signature, then under its all-input signature, each once.
    std::optional<std::size_t> document;
    std::vector<std::string> signature_keys;
};

CapabilityWords capability_words(const ProcedureSpec& capability);

// The capability's two inputs that the record declares the lower and the upper end of one range (the
// lower and the upper level; the shorter and the longer wavelength; the left and the right end of an
// interval), low first; none where it declares no such pair.
std::optional<std::array<std::size_t, 2>> range_inputs(const ProcedureSpec& capability);

// The one input of the capability that plays the role, or none (none too where several do).
std::optional<std::size_t> input_of_role(const ProcedureSpec& capability, QuantityRole role);

struct SearchIndex;

// Fills the words' document and signature keys from an index that holds its documents and signature
// groups.
void place_in_index(CapabilityWords& words, const SearchIndex& index);

// Fills the dimensions of the words' inputs and outputs from the package's kinds.
void place_dimensions(CapabilityWords& words, const ModelPackage& package);

// Makes the words of every procedure of the package, with their documents and signature keys, once the
// index holds its documents and signature groups; and the dimensions each symbol names across them.
void add_reading_words(SearchIndex& index, const ModelPackage& package);

// The words the index keeps for this very record, or nullptr when it keeps none (another package, or a
// record the index was not built from).
const CapabilityWords* indexed_capability_words(const SearchIndex& index, const ProcedureSpec& capability);

// The first output of the symbol, or none.
const OutputWords* output_words_of(const CapabilityWords& words, std::string_view symbol);

}  // namespace vorn
