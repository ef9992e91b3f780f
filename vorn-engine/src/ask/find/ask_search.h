// Capability search: each query word expanded into the index terms it may mean (itself, longer terms
// it begins, near misspellings), the capabilities scored by weighted fields and term rarity, and the
// search entry that ranks them for a typed query and writes the reply.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/find/ask_index.h"

namespace vorn {

// One index term a query term may mean, and how sure that is.
struct TermMatch {
    std::string term;
    float weight = 0.0f;
};

inline constexpr float kExactMatch = 1.0f;
inline constexpr float kUnfinishedPrefixMatch = 0.85f;
inline constexpr float kPrefixMatch = 0.7f;
inline constexpr float kNearMatch = 0.65f;  // edit distance 0 or 1
inline constexpr float kFarMatch = 0.5f;    // edit distance 2
inline constexpr std::size_t kMaxTermMatches = 40;

// The vocabulary terms the query term (already normalised) may mean, best first, ties by term, at
// most 40. `unfinished`: the word is the last of a query still being typed, so a prefix is likelier.
std::vector<TermMatch> fuzzy_term_matches(std::span<const std::string> vocabulary, std::string_view term,
                                          bool unfinished);
// The same with the shape of every vocabulary term at hand (the index keeps them), so most terms are
// passed over without being decoded.
std::vector<TermMatch> fuzzy_term_matches(std::span<const std::string> vocabulary, std::span<const TermShape> shapes,
                                          std::string_view term, bool unfinished);

TermShape term_shape(std::string_view term);

struct ScoredDocument {
    std::size_t document = 0;  // position in the index's documents
    float score = 0.0f;        // always above 0
};

// The documents that hold some alternative of some query word, best first, equal scores by key. Each
// query word adds its single best (field, alternative) product; rare title words matched exactly add
// up to 4.0 more.
std::vector<ScoredDocument> score_documents(const SearchIndex& index, std::span<const std::vector<TermMatch>> query);

inline constexpr std::size_t kMaxQueryChars = 200;
inline constexpr std::size_t kMaxQueryWords = 12;
inline constexpr std::size_t kMaxSnippetChars = 160;

// A snippet text as a hit shows it: its first 160 characters, and "…" when it has more.
std::string shown_snippet(std::string_view text);

// The reply to a typed query: a compact JSON array of at most `limit` hits, best first, each
// {"key","name","kind","topic","score","snippet"}; "[]" when nothing matches. Never fails. The index
// comes from the process's cache under the registry.
std::string search_capabilities(const ModelRegistry& registry, std::string_view query, std::size_t limit);

// The same search over an index at hand.
std::string search_in_index(const SearchIndex& index, std::string_view query, std::size_t limit);

}  // namespace vorn
