#include "ask/ask_reading.h"

#include <cmath>

#include <unicode/uchar.h>

#include "runtime/utf8.h"

namespace vorn {

WordSet question_word_set(std::span<const QuestionToken> tokens) {
    WordSet set;
    for (const std::string& w : question_words(tokens)) set.insert(normalize_word(w));
    return set;
}

float mention_threshold(std::size_t document_count) {
    // The same single-precision steps as a term's IDF, so a term of 15 documents meets it exactly.
    return std::log(static_cast<float>(document_count) / 15.0f + 1.0f);
}

bool is_dimensioned_kind(const ModelPackage& package, std::string_view kind) {
    const KindSpec* spec = package.find_kind(kind);
    return spec != nullptr && !spec->dim.is_dimensionless();
}

bool is_capitalised_token(const QuestionToken& token) {
    if (token.kind != TokenKind::Word) return false;
    std::size_t chars = 0;
    bool letter = false;
    for (std::size_t i = 0; i < token.raw.size(); ++chars) {
        const auto c = static_cast<UChar32>(utf8_next_char(token.raw, i));
        if (c >= '0' && c <= '9') continue;
        if (!u_isUUppercase(c) || !u_isUAlphabetic(c)) return false;
        letter = true;
    }
    return chars >= 2 && letter;
}

ProcedureReading::ProcedureReading(const SearchIndex& index, const ModelPackage& package,
                                   const ProcedureSpec& capability, std::span<const QuestionToken> tokens)
    : index(index),
      package(package),
      capability(capability),
      tokens(tokens),
      question_set(question_word_set(tokens)),
      threshold(mention_threshold(index.documents.size())),
      used_tokens(tokens.size(), false) {
    candidate.key = capability.key;
}

}  // namespace vorn
