/*
 * Finds the part of a tokenized question that carries its content, moving a start index past
 * request phrases and an end index back over closing marks, and leaves the tokens themselves
 * unchanged.
 */
#include "ask/find/ask_forms.h"

namespace vorn {

namespace {

// The number of tokens the phrase takes at `at`, or 0 when it does not stand there.
std::size_t phrase_length_at(std::span<const QuestionToken> tokens, std::size_t at,
                             const std::array<std::string_view, 2>& phrase) {
    std::size_t k = 0;
    for (std::string_view word : phrase) {
        if (word.empty()) break;
        if (at + k >= tokens.size() || tokens[at + k].kind != TokenKind::Word || tokens[at + k].text != word) return 0;
        ++k;
    }
    return k;
}

bool is_closing_mark(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!");
}

}  // namespace

std::pair<std::size_t, std::size_t> question_core_range(std::span<const QuestionToken> tokens) {
    std::size_t first = 0;
    // Each skip starts the table over, so openings chain in whatever order they are written: "tell
    // me the" goes in two passes.
    for (bool skipped = true; skipped;) {
        skipped = false;
        for (const auto& phrase : request_phrases) {
            const std::size_t len = phrase_length_at(tokens, first, phrase);
            // The strict comparison keeps at least one token: a lone "find" stays the core.
            if (len > 0 && first + len < tokens.size()) {
                first += len;
                skipped = true;
                break;
            }
        }
    }
    std::size_t end = tokens.size();
    while (end > first + 1 && is_closing_mark(tokens[end - 1])) --end;
    return {first, end};
}

}  // namespace vorn
