#include "ask/words/ask_clauses.h"

#include <algorithm>
#include <optional>

#include "ask/words/ask_symbols.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_words.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxHeadWords = 8;
constexpr std::size_t kMaxComplementWords = 6;

bool is_question_verb(const QuestionToken& t) {
    return t.kind == TokenKind::Word && in_word_table(question_verbs, t.text);
}

// Words after which a word opens a clause of its own.
constexpr std::string_view kClauseJoiners[] = {"and", "then", "also", "please", "now", "so", "to"};

bool opens_clause_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k == 0) return true;
    const QuestionToken& before = tokens[k - 1];
    return is_mark(before, ".?!;:,()") || (before.kind == TokenKind::Word && in_word_table(kClauseJoiners, before.text));
}

// A question verb that is a noun as well, where it opens no clause, is that noun ("a state 0.1 eV below
// the Fermi level", "a rough estimate"): no verb of the question.
bool is_noun_there(std::span<const QuestionToken> tokens, std::size_t k) {
    static constexpr std::string_view kNounVerbs[] = {"state", "estimate"};
    return in_word_table(kNounVerbs, tokens[k].text) && !opens_clause_at(tokens, k);
}

// The noun "state" ("the ground state", "its n = 1 state", "two states"), not the verb that opens a clause.
bool is_state_noun(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    return t.kind == TokenKind::Word && (t.text == "states" || (t.text == "state" && !opens_clause_at(tokens, k)));
}

// Without a question verb, the sentence that ends in the last "?" asks ("..., m = 9.109e-31 kg.
// Probability of reflection?", "... lit by 280 nm UV: stopping voltage?"): it starts after the mark that
// ends what comes before it. 0 where no "?" is written.
std::size_t asking_sentence_start(std::span<const QuestionToken> tokens) {
    std::size_t question = tokens.size();
    for (std::size_t p = tokens.size(); p-- > 0;)
        if (is_mark(tokens[p], "?")) {
            question = p;
            break;
        }
    if (question == tokens.size()) return 0;
    for (std::size_t p = question; p-- > 0;)
        if (is_mark(tokens[p], ".?!;:")) return p + 1 < question ? p + 1 : 0;
    return 0;
}

}  // namespace

bool names_a_state(std::span<const QuestionToken> tokens, std::size_t k) {
    // The noun itself, or one of the two words right before it that say which state it is.
    for (std::size_t p = k; p < tokens.size() && p < k + 3; ++p) {
        if (tokens[p].kind != TokenKind::Word) return false;
        if (is_state_noun(tokens, p)) return true;
        if (is_stop_word(tokens[p].text) || in_word_table(phrase_breaks, tokens[p].text)) return false;
    }
    return false;
}

std::pair<std::size_t, std::size_t> asked_quantity_clause(std::span<const QuestionToken> tokens) {
    if (tokens.empty()) return {0, 0};
    std::optional<std::size_t> verb;
    for (std::size_t p = 0; p < tokens.size(); ++p)
        if (is_question_verb(tokens[p]) && !is_noun_there(tokens, p)) verb = p;
    const std::size_t start = verb ? *verb : asking_sentence_start(tokens);
    std::size_t end = start + 1;
    while (end < tokens.size() && !is_mark(tokens[end], ".?!;")) ++end;
    return {start, end};
}

std::pair<std::size_t, std::size_t> asked_kind_clause(std::span<const QuestionToken> tokens) {
    // "which" after a noun or a preposition of one opens a relative clause ("the potential which stops
    // them", "the temperature at which"), not a question.
    const auto relative_there = [&](std::size_t k) {
        return tokens[k].text == "which" && !opens_clause_at(tokens, k) &&
               !(k >= 1 && opens_clause_at(tokens, k - 1) && is_stop_word(tokens[k - 1].text));
    };
    // A verb of how to write the answer ("express your answer in eV") asks for no quantity.
    static constexpr std::string_view kDeterminers[] = {"your", "the", "this", "each", "all"};
    static constexpr std::string_view kAnswerWords[] = {"answer", "answers", "result", "results"};
    const auto says_form = [&](std::size_t k) {
        std::size_t p = k + 1;
        while (p < tokens.size() && tokens[p].kind == TokenKind::Word && in_word_table(kDeterminers, tokens[p].text)) ++p;
        return p < tokens.size() && tokens[p].kind == TokenKind::Word && in_word_table(kAnswerWords, tokens[p].text);
    };
    std::optional<std::size_t> verb;
    for (std::size_t p = 0; p < tokens.size(); ++p)
        if (is_question_verb(tokens[p]) && !is_noun_there(tokens, p) && !relative_there(p) && !says_form(p)) verb = p;
    const auto clause = asked_quantity_clause(tokens);
    if (!verb || *verb == clause.first) return clause;
    std::size_t end = *verb + 1;
    while (end < tokens.size() && !is_mark(tokens[end], ".?!;")) ++end;
    return {*verb, end};
}

NounPhrase noun_phrase_words(std::span<const QuestionToken> tokens, std::size_t from, std::size_t to) {
    NounPhrase phrase;
    const std::size_t hi = std::min(to, tokens.size());
    std::size_t p = from;
    // "what fraction remains": after a share, the verb of what is left says which share, as "what fraction
    // is left" does; it is no head word of a share named "remains", nor a word of its complement.
    const auto says_share = [&](const std::string& w) {
        return in_word_table(share_verbs, w) && in_word_table(share_nouns, phrase.head_words.back());
    };
    for (; p < hi && phrase.head_words.size() < kMaxHeadWords; ++p) {
        const QuestionToken& t = tokens[p];
        const bool first = phrase.head_words.empty();
        // Numbers and a stray quote or percent sign may stand before the head: "what 50 % of the energy".
        if (first && (t.kind == TokenKind::Number || t.raw == "'" || t.raw == "%")) continue;
        if (t.kind != TokenKind::Word) break;
        std::string w = without_apostrophes(t.text);
        if (first && in_word_table(phrase_fillers, w)) continue;
        if (!first && (in_word_table(phrase_breaks, w) || says_share(w))) break;
        // A participle after the head ("the stopping potential developed by it", "the energy released")
        // says what befalls the quantity, no more of which it is; one of a side names the side asked ("the
        // fraction transmitted", "the wavelength emitted"). A noun in -eed ("speed") is none.
        if (!first && participle_ending(w) == 2 && !w.ends_with("eed") && opposite_sides_of(std::span(&w, 1)) == 0)
            break;
        phrase.head_words.push_back(std::move(w));
    }
    if (!phrase.head_words.empty()) phrase.head_end = phrase.complement_end = p;
    if (p < hi && in_word_table(complement_connectors, tokens[p].text)) {
        for (++p; p < hi && phrase.complement_words.size() < kMaxComplementWords; ++p) {
            const QuestionToken& t = tokens[p];
            // A symbol written with its value ("interval for Δt = 5 s") is a given, not what the result is of.
            if (t.kind != TokenKind::Word || value_written_with(tokens, p)) break;
            std::string w = without_apostrophes(t.text);
            // "being" after what the result is of opens what happens to it ("of the particle being found"),
            // no more of what it is of; before it, it leads to the side asked ("of being reflected").
            if (w == "being" && !phrase.complement_words.empty()) break;
            if (in_word_table(complement_fillers, w)) continue;
            if (in_word_table(phrase_breaks, w) || says_share(w)) break;
            if (is_state_noun(tokens, p)) phrase.state_words = phrase.complement_words.size() + 1;
            phrase.complement_words.push_back(std::move(w));
        }
        if (!phrase.complement_words.empty()) phrase.complement_end = p;
    }
    return phrase;
}

std::optional<std::size_t> asked_phrase_start(std::span<const QuestionToken> tokens,
                                              std::pair<std::size_t, std::size_t> clause) {
    const auto [start, end] = clause;
    if (start < tokens.size() && is_question_verb(tokens[start])) return start + 1;
    if (start >= tokens.size() || tokens[start].kind != TokenKind::Word) return std::nullopt;
    if (in_word_table(statement_openers, tokens[start].text)) return std::nullopt;
    // The values it opens with, each up to the "," or "and" after it.
    std::size_t p = start;
    while (p < end && value_written_with(tokens, p)) {
        while (p < end && tokens[p].raw != "," && tokens[p].text != "and") ++p;
        while (p < end && (tokens[p].raw == "," || tokens[p].text == "and")) ++p;
    }
    if (p >= end || tokens[p].kind != TokenKind::Word) return std::nullopt;
    return p;
}

std::vector<std::string> asked_quantity_words(std::span<const QuestionToken> tokens) {
    const auto clause = asked_quantity_clause(tokens);
    const auto from = asked_phrase_start(tokens, clause);
    if (!from) return {};
    return noun_phrase_words(tokens, *from, clause.second).head_words;
}

}  // namespace vorn
