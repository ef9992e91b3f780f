#include "ask/find/ask_forms.h"

namespace vorn {

std::pair<std::size_t, std::size_t> question_core_range(std::span<const QuestionToken> tokens) {
    std::size_t first = 0;
    for (bool skipped = true; skipped;) {
        skipped = false;
        for (const auto& [word, next] : request_phrases) {
            const std::size_t len = next.empty() ? 1 : 2;
            if (is_word(tokens, first, word) && (next.empty() || is_word(tokens, first + 1, next)) &&
                first + len < tokens.size()) {
                first += len;
                skipped = true;
                break;
            }
        }
    }
    std::size_t end = tokens.size();
    while (end > first + 1 && is_mark(tokens[end - 1], ".?!")) --end;
    return {first, end};
}

}  // namespace vorn
