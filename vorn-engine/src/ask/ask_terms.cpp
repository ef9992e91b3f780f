/*
 * Turns text into the terms by which words are compared, and counts the terms two sets share.
 * text_terms runs the whole path: tokenise, drop apostrophes, normalise, filter stop words, then
 * treat the pieces of hyphenated words. Terms are matched as exact strings, so both sides of a
 * comparison need the same normal form.
 */
#include "ask/ask_terms.h"

#include <algorithm>

#include "ask/ask_tokens.h"
#include "runtime/py.h"

namespace vorn {

std::string without_apostrophes(std::string_view word) {
    std::string out(word);
    std::erase(out, '\'');
    return out;
}

bool is_stop_word(std::string_view word) {
    // Sorted once for a binary search: the index tests every word of every text it holds.
    static const std::array<std::string_view, stop_words.size()> sorted = [] {
        // The shared table is constexpr and keeps its stored order, so a copy is sorted.
        auto s = stop_words;
        std::ranges::sort(s);
        return s;
    }();
    return std::ranges::binary_search(sorted, word);
}

std::string normalize_word(std::string_view word) {
    for (const auto& g : greek_letter_names) {
        if (word == g.letter) {
            word = g.name;
            break;
        }
    }
    // The plural rule below would turn "times" into "time", making a multiplication word a
    // quantity.
    if (word == "times") return std::string(word);
    const std::size_t n = utf8_length(word);
    if (n < 4) return std::string(word);
    // Four-letter words skip this rule and only lose their "s": "ties" gives "tie", not "ty".
    if (n > 4 && word.ends_with("ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
    if (word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us") && !word.ends_with("is"))
        return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

// The pieces are views into the caller's text and must not outlive it. A word without a hyphen
// gives itself as the one piece.
std::vector<std::string_view> hyphen_pieces(std::string_view word) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t dash = word.find('-');
        pieces.push_back(word.substr(0, dash));
        if (dash == std::string_view::npos) return pieces;
        word.remove_prefix(dash + 1);
    }
}

std::vector<std::string> text_terms(std::string_view text) {
    std::vector<std::string> terms;
    for (const QuestionToken& t : normalize_and_tokenize(text)) {
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.text);
        std::string term = normalize_word(w);
        // The whole word and its term are tested; hyphen pieces are tested before they are normalised.
        if (!is_stop_word(w) && !is_stop_word(term)) terms.push_back(std::move(term));
        if (w.find('-') == std::string::npos) continue;
        // "in-situ" gives "in-situ" and "situ": the piece "in" is a stop word.
        for (std::string_view piece : hyphen_pieces(w))
            if (!piece.empty() && !is_stop_word(piece)) terms.push_back(normalize_word(piece));
    }
    return terms;
}

WordSet to_word_set(std::vector<std::string> words) {
    WordSet set;
    for (auto& w : words) set.insert(std::move(w));
    return set;
}

std::size_t common_word_count(const WordSet& a, const WordSet& b) {
    // Walking the smaller set keeps the lookups few: 3 words against 40 take 3, and the count is
    // the same either way.
    const WordSet& small = a.size() <= b.size() ? a : b;
    const WordSet& large = a.size() <= b.size() ? b : a;
    return static_cast<std::size_t>(std::ranges::count_if(small, [&](const std::string& w) { return large.contains(w); }));
}

}  // namespace vorn
