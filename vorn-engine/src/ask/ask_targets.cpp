#include "ask/ask_targets.h"

#include <algorithm>

#include "ask/ask_clauses.h"
#include "ask/ask_terms.h"
#include "ask/ask_words.h"
#include "runtime/py.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

// The normalised asked words, each followed by its hyphen pieces, without stop and generic words:
// "half-life" gives half-life, half, life.
std::vector<std::string> asked_terms(std::span<const QuestionToken> tokens) {
    std::vector<std::string> terms;
    auto keep = [&](std::string term) {
        if (is_specific_word(term)) terms.push_back(std::move(term));
    };
    for (const std::string& word : asked_quantity_words(tokens)) {
        keep(normalize_word(word));
        if (word.find('-') == std::string::npos) continue;
        for (std::string_view piece : hyphen_pieces(word))
            if (!piece.empty()) keep(normalize_word(piece));
    }
    return terms;
}

// The word an output must carry: the last asked term of two characters or more, or the only one.
std::optional<std::string> key_term(const std::vector<std::string>& terms) {
    if (terms.size() == 1) return terms.front();
    for (auto it = terms.rbegin(); it != terms.rend(); ++it)
        if (utf8_length(*it) >= 2) return *it;
    return std::nullopt;
}

// The output's meaning terms, its symbol's pieces and its whole symbol.
WordSet output_words(const OutputSpec& output) {
    WordSet words = to_word_set(text_terms(output.meaning));
    for (std::string& piece : symbol_pieces(output.symbol)) words.insert(std::move(piece));
    words.insert(normalize_word(text_lower(output.symbol)));
    return words;
}

// The normalised last head word of the noun phrase a text opens with.
std::optional<std::string> head_noun(std::string_view text) {
    const auto tokens = normalize_and_tokenize(text);
    const NounPhrase phrase = noun_phrase_words(tokens, 0, tokens.size());
    if (phrase.head_words.empty()) return std::nullopt;
    return normalize_word(phrase.head_words.back());
}

// The symbol of the single best score above zero; none for a tie or no positive score.
std::optional<std::string> single_best(std::span<const OutputSpec> outputs, std::span<const std::size_t> scores) {
    const auto best = std::ranges::max_element(scores);
    if (best == scores.end() || *best == 0 || std::ranges::count(scores, *best) != 1) return std::nullopt;
    return outputs[static_cast<std::size_t>(best - scores.begin())].symbol;
}

// A capability whose name ends in the key term gives its main output, or its only one.
std::optional<std::string> name_fallback(const ProcedureSpec& capability, std::string_view key) {
    if (capability.outputs.empty() || head_noun(capability.name) != key) return std::nullopt;
    for (const OutputSpec& out : capability.outputs)
        if (out.symbol == capability.primary) return capability.primary;
    if (capability.outputs.size() == 1) return capability.outputs.front().symbol;
    return std::nullopt;
}

// Without a usable key term: the words of the asked clause, the verb included and hyphenated words
// whole, against each output's meaning terms and whole symbol.
std::optional<std::string> clause_fallback(const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    const auto [start, end] = asked_quantity_clause(tokens);
    WordSet clause_words;
    for (std::size_t p = start; p < end; ++p) {
        if (tokens[p].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(tokens[p].text));
        if (is_specific_word(w)) clause_words.insert(std::move(w));
    }
    std::vector<std::size_t> scores;
    for (const OutputSpec& out : capability.outputs) {
        WordSet words = to_word_set(text_terms(out.meaning));
        words.insert(normalize_word(text_lower(out.symbol)));
        scores.push_back(common_word_count(clause_words, words));
    }
    return single_best(capability.outputs, scores);
}

}  // namespace

std::optional<std::string> read_procedure_targets(const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    const std::vector<std::string> terms = asked_terms(tokens);
    const std::optional<std::string> key = key_term(terms);
    if (!key) return clause_fallback(capability, tokens);

    const std::span<const OutputSpec> outputs = capability.outputs;
    std::vector<WordSet> words;
    words.reserve(outputs.size());
    for (const OutputSpec& out : outputs) words.push_back(output_words(out));

    // Outputs whose meaning is headed by the key term or whose symbol has it as a piece; else all.
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const auto pieces = symbol_pieces(outputs[k].symbol);
        if (head_noun(outputs[k].meaning) == *key || std::ranges::find(pieces, *key) != pieces.end())
            candidates.push_back(k);
    }
    if (candidates.empty())
        for (std::size_t k = 0; k < outputs.size(); ++k) candidates.push_back(k);

    // Each asked term counts once per occurrence; an output without the key term is no reading.
    std::vector<std::size_t> scores(outputs.size(), 0);
    bool scored = false;
    for (std::size_t k : candidates) {
        if (!words[k].contains(*key)) continue;
        scores[k] = static_cast<std::size_t>(std::ranges::count_if(terms, [&](const std::string& t) { return words[k].contains(t); }));
        scored = true;
    }
    if (scored) return single_best(outputs, scores);
    return name_fallback(capability, *key);
}

}  // namespace vorn
