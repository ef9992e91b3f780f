#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "ask/find/ask_search.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Edit distance compares at most this many characters of each text.
constexpr std::size_t kMaxEditChars = 40;

using EditChars = std::array<char32_t, kMaxEditChars>;

// The first characters of text, at most 40, into chars; returns how many.
std::size_t leading_chars(std::string_view text, EditChars& chars) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < kMaxEditChars;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            chars[count++] = byte;
            ++i;
        } else {
            chars[count++] = utf8_next_char(text, i);
        }
    }
    return count;
}

// The Levenshtein distance of a and b when it is at most d_max, else d_max + 1. Row by row, giving
// up on the first row whose entries all exceed d_max. Only the band |i - j| <= d_max is worked out:
// an entry outside it is at least |i - j| > d_max, and every entry is capped at d_max + 1, which
// changes neither a distance within d_max nor the row on which the search gives up.
int bounded_edit_distance(const char32_t* a, std::size_t la, const char32_t* b, std::size_t lb, int d_max) {
    const int cap = d_max + 1;
    // Every entry a row reads was written by the row before (its band and one past it), so the rows
    // need no clearing.
    std::array<int, kMaxEditChars + 2> row_a, row_b;
    int* prev = row_a.data();
    int* cur = row_b.data();
    for (std::size_t j = 0; j <= lb; ++j) prev[j] = std::min(static_cast<int>(j), cap);
    const auto band = static_cast<std::size_t>(d_max);
    for (std::size_t i = 1; i <= la; ++i) {
        const std::size_t lo = i > band ? i - band : 1;
        const std::size_t hi = std::min(lb, i + band);
        cur[lo - 1] = lo == 1 ? std::min(static_cast<int>(i), cap) : cap;
        int row_min = cur[lo - 1];
        for (std::size_t j = lo; j <= hi; ++j) {
            const int substitute = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            const int v = std::min({prev[j] + 1, cur[j - 1] + 1, substitute, cap});
            cur[j] = v;
            row_min = std::min(row_min, v);
        }
        if (hi + 1 <= lb) cur[hi + 1] = cap;  // the next row reads it as the entry above
        if (row_min > d_max) return cap;
        std::swap(prev, cur);
    }
    return prev[lb];
}

// The set of characters of a text, folded into 64 buckets. One edit adds or removes at most one
// character, so it changes at most two buckets: texts whose sets differ in more than 2 d buckets are
// more than d edits apart, and the edit distance need not be worked out.
std::uint64_t char_buckets(const char32_t* chars, std::size_t len) {
    std::uint64_t set = 0;
    for (std::size_t k = 0; k < len; ++k) set |= std::uint64_t{1} << (chars[k] & 63);
    return set;
}

}  // namespace

TermShape term_shape(std::string_view term) {
    EditChars chars;
    const std::size_t len = leading_chars(term, chars);
    return {static_cast<std::uint32_t>(len), char_buckets(chars.data(), len)};
}

std::vector<TermMatch> fuzzy_term_matches(std::span<const std::string> vocabulary, std::string_view term,
                                          bool unfinished) {
    std::vector<TermShape> shapes;
    shapes.reserve(vocabulary.size());
    for (const std::string& v : vocabulary) shapes.push_back(term_shape(v));
    return fuzzy_term_matches(vocabulary, shapes, term, unfinished);
}

std::vector<TermMatch> fuzzy_term_matches(std::span<const std::string> vocabulary, std::span<const TermShape> shapes,
                                          std::string_view term, bool unfinished) {
    const std::size_t n = utf8_length(term);
    const float prefix_weight = unfinished ? kUnfinishedPrefixMatch : kPrefixMatch;
    // A finished two-letter word is taken as written; shorter ones always are.
    const bool prefixes = n >= 4 || n == 3 || (n == 2 && unfinished);
    const bool misspellings = n >= 4;
    const int d_max = n < 7 ? 1 : 2;
    EditChars term_chars{}, v_chars{};
    const std::size_t term_len = leading_chars(term, term_chars);
    const std::uint64_t term_buckets = char_buckets(term_chars.data(), term_len);

    const auto too_far = [&](std::size_t len) {
        return (len > term_len ? len - term_len : term_len - len) > static_cast<std::size_t>(d_max);
    };

    std::vector<TermMatch> out;
    for (std::size_t k = 0; k < vocabulary.size(); ++k) {
        const std::string& v = vocabulary[k];
        // Most terms differ from the query term in their first byte: no equality or prefix test then.
        const bool may_begin_with = v.size() >= term.size() && (term.empty() || v.front() == term.front());
        if (may_begin_with && v.size() == term.size() && v == term) {
            out.push_back({v, kExactMatch});
        } else if (n < 2) {
            continue;
        } else if (prefixes && may_begin_with && v.starts_with(term)) {
            out.push_back({v, prefix_weight});
        } else if (misspellings) {
            if (too_far(shapes[k].chars)) continue;
            if (std::popcount(term_buckets ^ shapes[k].buckets) > 2 * d_max) continue;
            const std::size_t v_len = leading_chars(v, v_chars);
            const int d = bounded_edit_distance(term_chars.data(), term_len, v_chars.data(), v_len, d_max);
            if (d <= d_max) out.push_back({v, d < 2 ? kNearMatch : kFarMatch});
        }
    }
    const auto better = [](const TermMatch& a, const TermMatch& b) {
        return a.weight != b.weight ? a.weight > b.weight : a.term < b.term;
    };
    if (out.size() > kMaxTermMatches) {
        std::partial_sort(out.begin(), out.begin() + kMaxTermMatches, out.end(), better);
        out.resize(kMaxTermMatches);
    } else {
        std::ranges::sort(out, better);
    }
    return out;
}

}  // namespace vorn
