#include "ask/words/ask_terms.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ask/words/ask_tokens.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

std::string without_apostrophes(std::string_view word) {
    std::string out(word);
    std::erase(out, '\'');
    return out;
}

bool is_stop_word(std::string_view word) {
    // The stop words by length and first letter, built once: the index tests every word of every text it
    // holds, and a reading every word of the question, most of which share no bucket with a stop word.
    constexpr std::size_t kLongest = 16;
    using Bucket = std::vector<std::string_view>;
    static const std::array<std::array<Bucket, 26>, kLongest + 1> buckets = [] {
        std::array<std::array<Bucket, 26>, kLongest + 1> b{};
        // Every stop word starts with a lower-case letter and is at most kLongest long.
        for (const std::string_view w : stop_words) b[w.size()][static_cast<std::size_t>(w[0] - 'a')].push_back(w);
        return b;
    }();
    if (word.empty() || word.size() > kLongest || word[0] < 'a' || word[0] > 'z') return false;
    const Bucket& bucket = buckets[word.size()][static_cast<std::size_t>(word[0] - 'a')];
    return std::ranges::find(bucket, word) != bucket.end();
}

std::string normalize_word(std::string_view word) {
    // A Greek letter is two bytes; the micro sign is the letter mu.
    if (word.size() == 2 && (static_cast<unsigned char>(word[0]) & 0xFE) == 0xCE) {
        const char32_t c = utf8_decode(word, 0, 2);
        for (const GreekLetter& g : greek_letters)
            if ((g.small_term && c == g.small) || (g.capital_term && c == g.capital)) return std::string(g.name);
    } else if (word == "\u00B5") {
        return "mu";
    }
    const std::size_t n = utf8_length(word);
    if (n < 4 || word == "times") return std::string(word);
    if (n > 4 && word.ends_with("ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
    if (word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us") && !word.ends_with("is"))
        return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

std::vector<std::string_view> hyphen_pieces(std::string_view word) {
    std::vector<std::string_view> pieces;
    for_each_piece(word, '-', [&](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

std::vector<std::string> text_terms(std::string_view text) { return token_terms(normalize_and_tokenize(text)); }

std::vector<std::string> token_terms(std::span<const QuestionToken> tokens) {
    std::vector<std::string> terms;
    for (const QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.text);
        std::string term = normalize_word(w);
        // The whole word and its term are tested; hyphen pieces are tested before they are normalised.
        if (!is_stop_word(w) && !is_stop_word(term)) terms.push_back(std::move(term));
        if (w.find('-') == std::string::npos) continue;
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
    const WordSet& small = a.size() <= b.size() ? a : b;
    const WordSet& large = a.size() <= b.size() ? b : a;
    return static_cast<std::size_t>(std::ranges::count_if(small, [&](const std::string& w) { return large.contains(w); }));
}

}  // namespace vorn
