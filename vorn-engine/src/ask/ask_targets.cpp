#include "ask/ask_targets.h"

#include <algorithm>

#include "ask/ask_capability.h"
#include "ask/ask_clauses.h"
#include "ask/ask_terms.h"
#include "ask/ask_words.h"
#include "runtime/py.h"

namespace vorn {

namespace {

// The symbol of the single best score above zero; none for a tie or no positive score.
std::optional<std::string> single_best(std::span<const OutputWords> outputs, std::span<const std::size_t> scores) {
    const auto best = std::ranges::max_element(scores);
    if (best == scores.end() || *best == 0 || std::ranges::count(scores, *best) != 1) return std::nullopt;
    return outputs[static_cast<std::size_t>(best - scores.begin())].symbol;
}

// An output the question may ask for: none whose opposite it names ("decayed" of an output that
// remains), whatever else its words share. Without a side named, every output (`Sided` false: the
// reading of most questions, which pays nothing for the sides).
template <bool Sided>
bool may_be_asked(const OutputWords& out, OppositeSides asked_sides) {
    if constexpr (Sided) return asked_opposites(asked_sides, out.sides) == 0;
    return true;
}

// A capability whose name ends in the key term gives its main output, or its only one.
template <bool Sided>
std::optional<std::string> name_fallback(const CapabilityWords& words, std::string_view key, OppositeSides asked_sides) {
    if (words.outputs.empty() || words.name_head_noun != key) return std::nullopt;
    const OutputWords* out = output_words_of(words, words.capability->primary);
    if (out == nullptr && words.outputs.size() == 1) out = &words.outputs.front();
    if (out == nullptr || !may_be_asked<Sided>(*out, asked_sides)) return std::nullopt;
    return out->symbol;
}

// read_procedure_targets over the outputs the question may ask for with these sides named.
template <bool Sided>
std::optional<std::string> asked_output(const CapabilityWords& words, const AskedTerms& asked, OppositeSides asked_sides) {
    const std::span<const OutputWords> outputs = words.outputs;
    if (!asked.key) {
        std::vector<std::size_t> scores;
        for (const OutputWords& out : outputs)
            scores.push_back(may_be_asked<Sided>(out, asked_sides) ? common_word_count(asked.clause_words, out.plain_words) : 0);
        return single_best(outputs, scores);
    }
    const std::string& key = *asked.key;

    // Outputs whose meaning is headed by the key term or whose symbol has it as a piece; else all.
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < outputs.size(); ++k)
        if (may_be_asked<Sided>(outputs[k], asked_sides) &&
            (outputs[k].head_noun == key || std::ranges::find(outputs[k].symbol_pieces, key) != outputs[k].symbol_pieces.end()))
            candidates.push_back(k);
    if (candidates.empty())
        for (std::size_t k = 0; k < outputs.size(); ++k)
            if (may_be_asked<Sided>(outputs[k], asked_sides)) candidates.push_back(k);

    // Each asked term counts once per occurrence; an output without the key term is no reading.
    std::vector<std::size_t> scores(outputs.size(), 0);
    bool scored = false;
    for (std::size_t k : candidates) {
        const WordSet& set = outputs[k].words;
        if (!set.contains(key)) continue;
        scores[k] = static_cast<std::size_t>(std::ranges::count_if(asked.terms, [&](const std::string& t) { return set.contains(t); }));
        scored = true;
    }
    if (scored) return single_best(outputs, scores);
    // A key that names an output's kind ("stopping voltage" of a stopping potential): of the outputs of
    // that kind, the one the other asked terms name most.
    const bool names_a_kind = std::ranges::find(words.output_kind_words, key) != words.output_kind_words.end();
    for (std::size_t k = 0; k < outputs.size() && names_a_kind; ++k) {
        if (!may_be_asked<Sided>(outputs[k], asked_sides) || !kind_has_word(words.capability->outputs[k].kind, key)) continue;
        scores[k] = 1 + static_cast<std::size_t>(std::ranges::count_if(asked.terms, [&](const std::string& t) {
                        return outputs[k].words.contains(t);
                    }));
        scored = true;
    }
    if (scored) return single_best(outputs, scores);
    return name_fallback<Sided>(words, key, asked_sides);
}

}  // namespace

bool kind_has_word(std::string_view kind, std::string_view word) {
    for (std::size_t start = 0; start <= kind.size();) {
        const std::size_t end = std::min(kind.find('_', start), kind.size());
        if (kind.substr(start, end - start) == word) return true;
        start = end + 1;
    }
    return false;
}

AskedTerms read_asked_terms(std::span<const QuestionToken> tokens) {
    AskedTerms asked;
    auto keep = [&](std::string term) {
        if (is_specific_word(term)) asked.terms.push_back(std::move(term));
    };
    // "half-life" gives half-life, half, life.
    for (const std::string& word : asked_quantity_words(tokens)) {
        keep(normalize_word(word));
        if (word.find('-') == std::string::npos) continue;
        for (std::string_view piece : hyphen_pieces(word))
            if (!piece.empty()) keep(normalize_word(piece));
    }
    const auto [start, end] = asked_quantity_clause(tokens);
    asked.sides = opposite_sides_of(tokens.subspan(start, end - start));
    // The last term of two characters or more, or the only one.
    if (asked.terms.size() == 1) asked.key = asked.terms.front();
    for (auto it = asked.terms.rbegin(); !asked.key && it != asked.terms.rend(); ++it)
        if (utf8_length(*it) >= 2) asked.key = *it;
    if (asked.key) return asked;

    // Without one, the clause's words decide: the verb included, hyphenated words whole.
    for (std::size_t p = start; p < end; ++p) {
        if (tokens[p].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[p].text));
        if (is_specific_word(w)) asked.clause_words.insert(std::move(w));
    }
    return asked;
}

std::optional<std::string> read_procedure_targets(const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    return read_procedure_targets(capability_words(capability), read_asked_terms(tokens));
}

std::optional<std::string> read_procedure_targets(const CapabilityWords& words, const AskedTerms& asked) {
    if (asked.sides == 0) return asked_output<false>(words, asked, 0);
    if (auto target = asked_output<true>(words, asked, asked.sides)) return target;
    return output_of_asked_side(words, asked);
}

std::optional<std::string> output_of_asked_side(const CapabilityWords& words, const AskedTerms& asked) {
    // The one output of the side the question names and not of its opposite.
    const OutputWords* sided = nullptr;
    for (const OutputWords& out : words.outputs) {
        if ((out.sides & asked.sides) == 0 || (out.sides & opposite_of(asked.sides)) != 0) continue;
        if (sided != nullptr) return std::nullopt;
        sided = &out;
    }
    return sided != nullptr ? std::optional<std::string>(sided->symbol) : std::nullopt;
}

const OutputWords* output_asked_regardless_of_sides(const CapabilityWords& words, const AskedTerms& asked) {
    const auto symbol = asked_output<false>(words, asked, 0);
    return output_words_of(words, symbol ? *symbol : words.capability->primary);
}

}  // namespace vorn
