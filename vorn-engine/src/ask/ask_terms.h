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

#include "ask/ask_tokens.h"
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

struct GreekLetterName {
    std::string_view letter;  // one character, UTF-8
    std::string_view name;
};

// The only Greek letters that are spelled out; γ, ψ, ν and the rest stay as written.
inline constexpr std::array<GreekLetterName, 12> greek_letter_names = {{
    {"\u03B1", "alpha"}, {"\u03B2", "beta"}, {"\u03B4", "delta"}, {"\u0394", "delta"},
    {"\u03B8", "theta"}, {"\u03BB", "lambda"}, {"\u03BC", "mu"}, {"\u00B5", "mu"},
    {"\u03C0", "pi"}, {"\u03C1", "rho"}, {"\u03C3", "sigma"}, {"\u03C9", "omega"},
}};

bool is_stop_word(std::string_view word);

// Words are compared without their apostrophes ("planck's" plancks, "what's" whats).
std::string without_apostrophes(std::string_view word);

// The term of one word: a listed Greek letter becomes its name; a word of 4 characters or more loses a
// plural ending ("energies" energy, "photons" photon, "lens" len; not "mass", "plus", "axis").
// Case-sensitive: callers pass lower-cased words, and only a lower-case final "s" is stripped.
std::string normalize_word(std::string_view word);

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
