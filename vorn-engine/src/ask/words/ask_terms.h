// Search terms: the one normal form in which search and the question reader compare words (Greek
// letters by name, simple plurals singular), the stop words that carry no meaning for search, and
// the word set the readers collect words in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ask/words/ask_tokens.h"
#include "engine/text_hash.h"

namespace vorn {

// In its stored order. "what's" never matches a term (apostrophes are removed first): "whats" does. Each
// starts with a lower-case letter and is at most 16 characters long (is_stop_word buckets them so).
inline constexpr std::array<std::string_view, 110> stop_words = {
    "a", "an", "the", "of", "in", "on", "at", "to", "for", "and", "or", "is", "are", "was", "were", "be",
    "been", "by", "with", "from", "as", "that", "this", "these", "those", "it", "its", "what", "which",
    "who", "whom", "find", "compute", "calculate", "determine", "given", "give", "using", "use", "how",
    "does", "do", "if", "when", "where", "there", "then", "than", "into", "per", "has", "have", "had",
    "will", "would", "can", "could", "should", "must", "we", "you", "your", "our", "i", "me", "my", "they",
    "their", "he", "she", "his", "her", "them", "so", "such", "each", "any", "all", "some", "about",
    "after", "before", "over", "under", "between", "through", "during", "out", "up", "down", "off", "not",
    "no", "only", "also", "very", "just", "please", "evaluate", "obtain", "get", "whats", "what's", "let",
    "suppose", "assume", "consider", "value", "result", "answer"};
static_assert(std::ranges::all_of(stop_words, [](std::string_view w) {
    return !w.empty() && w.size() <= 16 && w[0] >= 'a' && w[0] <= 'z';
}));

// The Greek letters by name, small and capital, and "lamda", the name Unicode gives λ; and whether a term
// spells the small letter, or the capital, as its name ("α" alpha, "Δ" delta; γ, ψ, ν and the rest stay as
// written, and so does the micro sign's μ).
struct GreekLetter {
    std::string_view name;
    char32_t small, capital;
    bool small_term = false, capital_term = false;
};
inline constexpr std::array<GreekLetter, 25> greek_letters = {{
    {"alpha", U'\u03B1', U'\u0391', true},    {"beta", U'\u03B2', U'\u0392', true},   {"gamma", U'\u03B3', U'\u0393'},
    {"delta", U'\u03B4', U'\u0394', true, true}, {"epsilon", U'\u03B5', U'\u0395'},     {"zeta", U'\u03B6', U'\u0396'},
    {"eta", U'\u03B7', U'\u0397'},            {"theta", U'\u03B8', U'\u0398', true},  {"iota", U'\u03B9', U'\u0399'},
    {"kappa", U'\u03BA', U'\u039A'},          {"lambda", U'\u03BB', U'\u039B', true}, {"lamda", U'\u03BB', U'\u039B'},
    {"mu", U'\u03BC', U'\u039C', true},       {"nu", U'\u03BD', U'\u039D'},           {"xi", U'\u03BE', U'\u039E'},
    {"omicron", U'\u03BF', U'\u039F'},        {"pi", U'\u03C0', U'\u03A0', true},     {"rho", U'\u03C1', U'\u03A1', true},
    {"sigma", U'\u03C3', U'\u03A3', true},    {"tau", U'\u03C4', U'\u03A4'},          {"upsilon", U'\u03C5', U'\u03A5'},
    {"phi", U'\u03C6', U'\u03A6'},            {"chi", U'\u03C7', U'\u03A7'},          {"psi", U'\u03C8', U'\u03A8'},
    {"omega", U'\u03C9', U'\u03A9', true},
}};

bool is_stop_word(std::string_view word);

// Words are compared without their apostrophes ("planck's" plancks, "what's" whats).
std::string without_apostrophes(std::string_view word);

// The term of one word: a listed Greek letter becomes its name; a word of 4 characters or more loses a
// plural ending ("energies" energy, "photons" photon, "lens" len; not "mass", "plus", "axis").
// Case-sensitive: callers pass lower-cased words, and only a lower-case final "s" is stripped.
std::string normalize_word(std::string_view word);

// Calls `take` with each piece of the text between the `cut` characters, in order, empty ones included,
// making no list.
template <class Take>
void for_each_piece(std::string_view text, char cut, Take take) {
    for (std::size_t at = text.find(cut); at != std::string_view::npos; at = text.find(cut)) {
        take(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    take(text);
}

// The pieces of a word between its hyphens, in order, empty ones included ("x--ray": x, "", ray).
std::vector<std::string_view> hyphen_pieces(std::string_view word);

// The terms of the Word tokens of a text, in order with repeats, without stop words; a hyphenated
// word also gives its pieces ("spin-orbit" spin-orbit, spin, orbit).
std::vector<std::string> text_terms(std::string_view text);
// The same of a text already tokenised.
std::vector<std::string> token_terms(std::span<const QuestionToken> tokens);

// A set of distinct texts; inserting a text already present changes nothing.
using WordSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

WordSet to_word_set(std::vector<std::string> words);
// The number of distinct words in both sets.
std::size_t common_word_count(const WordSet& a, const WordSet& b);

}  // namespace vorn
