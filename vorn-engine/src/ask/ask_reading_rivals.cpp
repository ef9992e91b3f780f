// The steps of a procedure reading that look for wording which fits another capability better.
#include <algorithm>

#include "ask/ask_clauses.h"
#include "ask/ask_reading.h"
#include "runtime/py.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxRivals = 64;

std::string mention_doubt(std::string_view word) {
    return "the question asks about '" + std::string(word) + "', which this capability does not mention";
}

bool is_operator_sign(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "+" || t.raw == "*" || t.raw == "|");
}

// The first word of the asked clause that names something the document lacks: written in capitals, an
// arithmetic word or rare in the index; or an operator sign.
std::optional<std::string> foreign_clause_word(const ProcedureReading& r, std::size_t document) {
    const auto [start, end] = asked_quantity_clause(r.tokens);
    for (std::size_t p = start; p < end; ++p) {
        const QuestionToken& t = r.tokens[p];
        if (is_operator_sign(t)) return t.raw;
        if (t.kind != TokenKind::Word) continue;
        const bool capitalised = is_capitalised_token(t);
        for (std::string_view piece : hyphen_pieces(t.text)) {
            const std::string w = normalize_word(without_apostrophes(piece));
            if (is_stop_word(w) || utf8_length(w) < 2 || document_has_term(r.index.documents, document, w)) continue;
            if (capitalised || in_word_table(operation_words, w)) return w;
            if (auto it = r.index.idf.find(w); it != r.index.idf.end() && it->second >= r.threshold) return w;
        }
    }
    return std::nullopt;
}

}  // namespace

void check_foreign_wording(ProcedureReading& reading) {
    const auto& documents = reading.index.documents;
    const auto doc = std::ranges::find(documents, reading.capability.key, &SearchDocument::key);
    if (doc == documents.end()) return;
    const auto document = static_cast<std::size_t>(doc - documents.begin());
    // A name in capitals anywhere in the question ("CHSH", "BCS") that the index knows elsewhere.
    for (const QuestionToken& t : reading.tokens) {
        if (!is_capitalised_token(t)) continue;
        const std::string w = normalize_word(t.text);
        if (reading.index.idf.contains(w) && !document_has_term(documents, document, w)) {
            reading.candidate.doubts.push_back(mention_doubt(w));
            return;
        }
    }
    if (auto w = foreign_clause_word(reading, document)) reading.candidate.doubts.push_back(mention_doubt(*w));
}

void check_same_input_rivals(ProcedureReading& reading) {
    const ProcedureSpec& capability = reading.capability;
    InputSignature all = input_signature(capability.inputs, false);
    all.emplace_back("*", "all");
    std::vector<std::string_view> keys;
    for (const InputSignature& signature : {input_signature(capability.inputs, true), all}) {
        const auto group = reading.index.signature_groups.find(signature);
        if (group == reading.index.signature_groups.end()) continue;
        for (const std::string& key : group->second)
            if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    }
    if (keys.size() < 2) return;

    const std::vector<std::string> own = sorted_words(content_terms(capability.name));
    std::size_t examined = 0;
    for (std::string_view key : keys) {
        if (key == capability.key) continue;
        if (++examined > kMaxRivals) return;
        const ProcedureSpec* rival = find_record_by_key(reading.package.procedures, key);
        if (rival == nullptr) continue;
        const WordSet rival_words = content_terms(rival->name);
        std::vector<std::string_view> own_only;
        for (const std::string& w : own)
            if (!rival_words.contains(w)) own_only.push_back(w);
        if (own_only.empty()) continue;
        // The question tells the two apart when it says any word only this name has.
        if (std::ranges::any_of(own_only, [&](std::string_view w) { return reading.question_set.contains(w); })) continue;
        reading.candidate.doubts.push_back("the question does not say '" + std::string(own_only.front()) +
                                           "', which tells this capability from " + rival->name);
        return;
    }
}

}  // namespace vorn
