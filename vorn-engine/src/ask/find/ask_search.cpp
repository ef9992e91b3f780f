/*
 * Turns a query into a JSON array of hits, best first. The query is cut to a fixed length, split
 * into words and expanded into lists of weighted vocabulary terms; score_documents gives the first
 * scores from these lists, and the bonuses are added before sorting. The same lists then choose
 * each hit's snippet. The index is only read, and matched terms are held as views, so the index
 * and the lists must outlive them.
 */
#include "ask/find/ask_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "ask/words/ask_tokens.h"
#include "engine/json.h"
#include "runtime/py.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr float kTitleWordsBonus = 3.0f;
constexpr float kKeyBonus = 10.0f;
constexpr float kInsideNameBonus = 3.0f;
constexpr std::size_t kMinInsideNameChars = 3;

// The words of the query in order, without apostrophes, at most 12.
std::vector<std::string> query_words(std::string_view q) {
    std::vector<std::string> words;
    for (const QuestionToken& t : normalize_and_tokenize(q)) {
        if (t.kind != TokenKind::Word) continue;
        words.push_back(without_apostrophes(t.text));
        // Other tokens don't count towards the limit, but stop words do, as they are dropped only
        // later.
        if (words.size() == kMaxQueryWords) break;
    }
    return words;
}

// One list of alternatives per word, stop words skipped unless still being typed, and one more per
// hyphen piece of two bytes or more.
std::vector<std::vector<TermMatch>> query_term_lists(const SearchIndex& index, std::span<const std::string> words,
                                                     bool unfinished) {
    const auto expand = [&](std::string_view word, bool last) {
        return fuzzy_term_matches(index.vocabulary, index.vocabulary_shapes, normalize_word(word), last);
    };
    std::vector<std::vector<TermMatch>> lists;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        // Only the final word can be unfinished: a stop word there is kept, since it may be the
        // start of a longer word, until white space follows it.
        const bool last = unfinished && k + 1 == words.size();
        if (!last && is_stop_word(w)) continue;
        lists.push_back(expand(w, last));
        if (w.find('-') == std::string::npos) continue;
        // The pieces come on top of the whole word, so "half-life" can match as one term or by
        // "half" and "life". They are expanded as finished words.
        for (std::string_view piece : hyphen_pieces(w))
            if (piece.size() >= 2) lists.push_back(expand(piece, false));
    }
    return lists;
}

// Title words matched by any alternative (its best weight) add up to 3.0; the query written as the
// key adds 10.0, or, from three characters on, found inside the title 3.0.
void add_bonuses(const SearchIndex& index, std::span<const std::vector<TermMatch>> lists, std::string_view ql,
                 std::vector<ScoredDocument>& hits) {
    std::unordered_map<std::string_view, float> best_weight;
    for (const auto& alternatives : lists) {
        for (const TermMatch& tm : alternatives) {
            // A term can turn up in several lists, for instance through a word and its piece;
            // keeping the largest weight counts it once.
            auto [it, fresh] = best_weight.try_emplace(tm.term, tm.weight);
            if (!fresh) it->second = std::max(it->second, tm.weight);
        }
    }
    std::string ql_as_key(ql);
    std::ranges::replace(ql_as_key, ' ', '_');
    // Counted in characters, not bytes: "λ" is two bytes but one character.
    const bool long_enough = utf8_length(ql) >= kMinInsideNameChars;
    for (ScoredDocument& hit : hits) {
        const std::vector<std::string>& words = index.name_words[hit.document].words;
        if (!words.empty()) {
            float sum = 0.0f;
            for (const std::string& w : words)
                if (const auto it = best_weight.find(w); it != best_weight.end()) sum += it->second;
            // Dividing by the title's length favours short titles: two of four words matched at
            // 1.0 and 0.5 add 3.0 * 1.5 / 4 = 1.125.
            hit.score += (kTitleWordsBonus * sum) / static_cast<float>(words.size());
        }
        if (ql.empty()) continue;
        const SearchDocument& d = index.documents[hit.document];
        // Blanks became underscores, so "kinetic energy" equals the key "kinetic_energy". A key
        // match rules out the bonus for the name.
        if (ql_as_key == d.lower_key) {
            hit.score += kKeyBonus;
        } else if (long_enough && d.lower_name.find(ql) != std::string::npos) {
            hit.score += kInsideNameBonus;
        }
    }
}

// The first snippet text that holds a matched term, else the default one.
const std::string& snippet_of(const SearchDocument& d, const std::unordered_set<std::string_view>& matched) {
    // The order of the snippets decides, not how many terms each one matches.
    for (std::size_t k = 0; k < d.snippets.size(); ++k)
        if (std::ranges::any_of(d.snippet_terms[k], [&](const std::string& t) { return matched.contains(t); }))
            return d.shown_snippets[k];
    return d.shown_default_snippet;
}

}  // namespace

std::string shown_snippet(std::string_view text) {
    std::string out = truncate_to_chars(text, kMaxSnippetChars);
    // Measured on the whole text, so one of exactly the maximum length gets no ellipsis.
    if (utf8_length(text) > kMaxSnippetChars) out += "\u2026";
    return out;
}

std::string search_capabilities(const ModelRegistry& registry, std::string_view query, std::size_t limit) {
    // Holding the pointer keeps the index alive even if the cache drops it during the search.
    const std::shared_ptr<const SearchIndex> index = search_index_for_model(registry);
    return search_in_index(*index, query, limit);
}

std::string search_in_index(const SearchIndex& index, std::string_view query, std::size_t limit) {
    // A query cut in the middle of a word counts as unfinished, because the test below sees only
    // the cut text.
    const std::string q = truncate_to_chars(query, kMaxQueryChars);
    // Without white space at its end the query is still being typed (so is an empty one).
    const bool unfinished = trim_white_space_end(q).size() == q.size();
    const auto lists = query_term_lists(index, query_words(q), unfinished);
    const std::string ql = text_lower(trim_white_space(q));

    std::vector<ScoredDocument> hits = score_documents(index, lists);
    if (hits.empty() || limit == 0) return "[]";
    // Bonuses reach only documents that already have a score; they never bring in a new one.
    add_bonuses(index, lists, ql, hits);
    const auto by_score = [&](const ScoredDocument& a, const ScoredDocument& b) {
        if (a.score != b.score) return a.score > b.score;
        // Equal scores are ordered by key, as partial_sort isn't stable.
        return index.documents[a.document].key < index.documents[b.document].key;
    };
    const std::size_t shown = std::min(limit, hits.size());
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(shown), hits.end(), by_score);

    std::unordered_set<std::string_view> matched;
    for (const auto& alternatives : lists)
        for (const TermMatch& tm : alternatives) matched.insert(tm.term);

    Json reply = Json::array();
    for (std::size_t k = 0; k < shown; ++k) {
        const SearchDocument& d = index.documents[hits[k].document];
        // Rounded in double, halves away from zero.
        const double score = std::round(static_cast<double>(hits[k].score) * 1000.0) / 1000.0;
        Json hit = Json::object();
        hit.push_member("key", Json::string(d.key));
        hit.push_member("name", Json::string(d.name));
        hit.push_member("kind", Json::string(d.kind));
        hit.push_member("topic", Json::string(d.topic));
        // Sorting used the unrounded score, so neighbours showing the same number may not be in
        // key order.
        hit.push_member("score", Json::number(score));
        hit.push_member("snippet", Json::string(snippet_of(d, matched)));
        reply.push(std::move(hit));
    }
    return write_json(reply);
}

}  // namespace vorn
