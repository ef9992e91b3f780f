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
};

// The capability's unit choice, as the engine reads it (unit_choice_of).
using UnitChoice = UnitChoiceInput;

struct CapabilityWords {
    const ProcedureSpec* capability = nullptr;  // the record they were made from
    std::vector<OutputWords> outputs;            // in output order
    std::optional<std::string> name_head_noun;
    WordSet base_words;    // name, topic and keywords: the capability's words with no output asked
    std::vector<std::string> output_kind_words;  // the words of its outputs' kinds' names, once each ("voltage", "ev")
    WordSet result_words;  // name, every output, every input's meaning, keywords
    std::vector<WordSet> slot_words;  // input_slot_words of each input, in input order
    // Per input, in input order: each value its meaning gives for a case, with the slot words and the
    // case's words, the words by which a number of that very value fits the input.
    std::vector<std::vector<std::pair<double, WordSet>>> slot_case_words;
    // What each input, in input order, says of the values it takes: its declared range, and whether it
    // is what remains or counts things.
    std::vector<DeclaredRange> slot_ranges;
    std::vector<bool> slot_remains;
    std::vector<bool> slot_counts;
    // Whether the input's meaning says no more than its kind ("temperature" beside "Debye temperature"):
    // the input a value of that kind is when nothing but its unit names it.
    std::vector<bool> slot_plain;
    std::optional<UnitChoice> unit_choice;  // unit_choice_of
    // Per input, in input order: the head words of its meaning, normalised ("kinetic", "energy"), and
    // whether its head noun is a word of its kind's name ("driving time"; not "half-life").
    std::vector<std::vector<std::string>> slot_heads;
    std::vector<bool> slot_names_kind;
    // The two inputs that are the low and the high end of one thing (range_inputs), found once.
    std::optional<std::array<std::size_t, 2>> range_pair;
    // The dimension of each input's and each output's kind, none for a plain number; filled from the
    // package's kinds by place_dimensions.
    std::vector<std::optional<Dimension>> input_dims, output_dims;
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

// The capability's two inputs of one kind that are the low and the high end of one thing, by the words
// before the one head noun of their meanings (the lower and the upper level; the shorter and the longer
// wavelength; the left and the right end of an interval), low first; none where it has no such pair or
// more than one.
std::optional<std::array<std::size_t, 2>> range_inputs(const CapabilityWords& words);

struct SearchIndex;

// Fills the words' document and signature keys from an index that holds its documents and signature
// groups.
void place_in_index(CapabilityWords& words, const SearchIndex& index);

// Fills the words' dimensions of inputs and outputs from the package's kinds.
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
