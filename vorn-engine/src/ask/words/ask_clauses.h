// Question clauses: the clause in which a question names what it asks (from its last question verb to
// the end of that sentence), the noun phrase that starts at a position, and the word tables they use.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words/ask_tokens.h"

namespace vorn {

inline constexpr std::array<std::string_view, 14> question_verbs = {
    "how", "what", "find", "give", "which", "state", "obtain", "compute", "express", "predict",
    "estimate", "evaluate", "calculate", "determine"};

// A question without a question verb that opens with one of these states something: it asks nothing.
inline constexpr std::array<std::string_view, 50> statement_openers = {
    "verify", "check", "show", "prove", "decide", "test", "confirm", "is", "are", "does", "do", "can",
    "will", "would", "should", "could", "if", "given", "suppose", "assume", "consider", "let", "use",
    "using", "with", "for", "in", "a", "an", "there", "we", "i", "you", "they", "it", "here", "this",
    "that", "these", "those", "imagine", "assess", "tell", "say", "on", "at", "after", "when", "two",
    "three"};

// Skipped before the first head word of a noun phrase.
inline constexpr std::array<std::string_view, 29> phrase_fillers = {
    "a", "is", "an", "be", "are", "was", "the", "its", "new", "were", "this", "that", "will", "much",
    "many", "their", "these", "would", "value", "exact", "total", "values", "needed", "required",
    "expected", "resulting", "numerical", "approximate", "corresponding"};

// End the head words and the complement words.
inline constexpr std::array<std::string_view, 55> phrase_breaks = {
    "given", "with", "when", "if", "where", "using", "that", "which", "whose", "assuming", "for", "from",
    "of", "in", "at", "to", "by", "on", "after", "before", "under", "between", "while", "as", "than",
    "and", "or", "is", "are", "was", "were", "be", "will", "does", "do", "would", "should", "can",
    "could", "must", "has", "have", "had", "about", "around", "over", "across", "among", "within", "per",
    "versus", "vs", "into", "onto", "through"};

// The nouns of a share of what there is, and the verbs after one that say which share it is.
inline constexpr std::array<std::string_view, 6> share_nouns = {"fraction", "proportion", "percentage",
                                                                "share",    "portion",    "part"};
inline constexpr std::array<std::string_view, 6> share_verbs = {"remain", "remains", "remained",
                                                                "survive", "survives", "survived"};

// After the head words, one of these opens a complement ("wavelength of an electron").
inline constexpr std::array<std::string_view, 5> complement_connectors = {"of", "in", "for", "about", "around"};

// Skipped inside a complement; "being" only carries the participle that names the side ("probability of
// being reflected").
inline constexpr std::array<std::string_view, 11> complement_fillers = {
    "a", "an", "of", "the", "its", "for", "this", "each", "these", "their", "being"};

// Words are token texts without apostrophes, neither normalised nor stop-listed.
struct NounPhrase {
    std::vector<std::string> head_words;        // at most 8
    std::vector<std::string> complement_words;  // at most 6
    // The token after the last head word; 0 when there are none. And the token after the complement, the
    // head's end where there is none.
    std::size_t head_end = 0;
    std::size_t complement_end = 0;
    // How many complement words, from the first, say which state the result is of ("of a single-particle
    // state"): up to the noun "state", itself counted.
    std::size_t state_words = 0;
};

// (start, end): from the last question verb (without one, from the start of the sentence that ends in
// the last "?", after the ". ? ! ; :" before it, or from the first token) to the first ". ? ! ;" after
// it, or to the end; start <= end <= tokens.size(), start < end for any non-empty list.
std::pair<std::size_t, std::size_t> asked_quantity_clause(std::span<const QuestionToken> tokens);

// The clause the kind of the asked quantity is read from: asked_quantity_clause's, but where the last
// question verb is a noun where it stands ("the ground state", "the n = 3 state": after a word that is no
// mark and joins no clauses), opens a relative clause ("the potential which stops them") or says how to
// write the answer ("express your answer in eV"), the clause of the verb before it.
std::pair<std::size_t, std::size_t> asked_kind_clause(std::span<const QuestionToken> tokens);

// Whether tokens[k] is the noun "state" or one of the two words right before it that say which state it
// is ("ground", "single-particle", "coherent"): a state is what a quantum result is of, so these words
// name neither the result asked nor anything else the question asks about.
bool names_a_state(std::span<const QuestionToken> tokens, std::size_t k);

// The noun phrase in tokens[from, to), the range cut at the end of the list.
NounPhrase noun_phrase_words(std::span<const QuestionToken> tokens, std::size_t from, std::size_t to);

// Where the noun phrase of what the question asks starts: after the verb of the asked clause (the
// tokens' asked_quantity_clause); without a verb, where that clause opens, past the symbols written with
// their values it may open with ("Θ_E = 240 K, T = 300 K, Einstein heat capacity": at "Einstein"). None
// when it asks nothing: it opens with a statement opener or no word, or states only values.
std::optional<std::size_t> asked_phrase_start(std::span<const QuestionToken> tokens,
                                              std::pair<std::size_t, std::size_t> clause);

// The head words of the noun phrase at asked_phrase_start, in the asked clause.
std::vector<std::string> asked_quantity_words(std::span<const QuestionToken> tokens);

}  // namespace vorn
