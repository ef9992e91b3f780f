/*
 * Turns an expanded query into ranked documents. The alternatives of one word run through the
 * postings into `best`, which is added to `total` before the next word starts. A second pass drops
 * documents left at zero, adds the title bonus to the others and sorts them.
 */
#include <algorithm>
#include <unordered_set>

#include "ask/find/ask_search.h"

namespace vorn {

namespace {

constexpr float kNameCoverage = 4.0f;

}  // namespace

std::vector<ScoredDocument> score_documents(const SearchIndex& index, std::span<const std::vector<TermMatch>> query) {
    const std::size_t n = index.documents.size();
    if (n == 0 || query.empty()) return {};

    // Each query word adds, per document, its single best (field weight × match weight) × idf.
    std::vector<float> total(n, 0.0f), best(n);
    for (const std::vector<TermMatch>& alternatives : query) {
        // Cleared for each word, so the alternatives of one word compete while separate words add
        // up.
        std::ranges::fill(best, 0.0f);
        for (const TermMatch& tm : alternatives) {
            const auto idf = index.idf.find(tm.term);
            const auto postings = index.postings.find(tm.term);
            if (idf == index.idf.end() || postings == index.postings.end()) continue;
            for (const TermPosting& p : postings->second) {
                // A field weight of 2.0, a match of 0.7 and an idf of 3.0 give 4.2; a later 3.9
                // for the same word and document changes nothing.
                const float c = (p.weight * tm.weight) * idf->second;
                if (c > best[p.document]) best[p.document] = c;
            }
        }
        for (std::size_t d = 0; d < n; ++d) total[d] = total[d] + best[d];
    }

    std::unordered_set<std::string_view> exact;
    for (const std::vector<TermMatch>& alternatives : query)
        for (const TermMatch& tm : alternatives)
            if (tm.weight >= kExactMatch) exact.insert(tm.term);

    std::vector<ScoredDocument> hits;
    for (std::size_t d = 0; d < n; ++d) {
        if (!(total[d] > 0.0f)) continue;
        float score = total[d];
        // The rare words of the title, matched exactly, raise the score by up to 4.0.
        const NameWords& nw = index.name_words[d];
        // Also keeps the division below from dividing by zero.
        if (nw.idf_sum > 0.0f) {
            float covered = 0.0f;
            for (const std::string& w : nw.words) {
                if (!exact.contains(w)) continue;
                if (const auto it = index.idf.find(w); it != index.idf.end()) covered += it->second;
            }
            // With idf_sum 4.0 and a covered idf of 3.0, the bonus is 3.0.
            score += (kNameCoverage * covered) / nw.idf_sum;
        }
        hits.push_back({d, score});
    }
    std::ranges::sort(hits, [&](const ScoredDocument& a, const ScoredDocument& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.documents[a.document].key < index.documents[b.document].key;
    });
    return hits;
}

}  // namespace vorn
