#include <algorithm>
#include <ranges>

#include "ask/words/ask_clauses.h"
#include "ask/reading/ask_formula.h"
#include "ask/words/ask_numbers.h"

namespace vorn {

namespace {

constexpr std::size_t kFormulaHitsRead = 40;
constexpr std::size_t kStemBytes = 6;
constexpr std::string_view kAnyRole = "plain";

// The texts of a phrase list; an item that is no text reads as the empty text, which never matches.
std::vector<std::string> terms_texts(const ModelPackage& package, std::string_view name) {
    std::vector<std::string> texts;
    if (const Json* list = reading_terms_member(package, name, Json::Type::Array))
        for (const Json& item : list->items()) texts.push_back(text_or_empty(&item));
    return texts;
}

// A one-word phrase of at least 6 bytes is a stem: "decelerat" reads "decelerates" and "decelerating".
bool stem_matches(std::span<const std::string> words, std::span<const std::string> phrase) {
    if (words.empty() || phrase.size() != 1 || phrase.front().size() < kStemBytes) return false;
    return std::ranges::any_of(words, [&](const std::string& w) { return w.starts_with(phrase.front()); });
}

// What one question reads whatever the formula, worked out once.
struct FormulaQuestion {
    std::vector<std::string> words;
    std::vector<std::string> notes;
    WordSet situations;
    std::vector<StatedValue> values;
    WordSet asked_words;
    std::optional<Label> label;
    std::vector<std::string> other_asked_words;
    std::span<const QuestionToken> tokens;
    QuestionSymbols symbols;
};

// The longest label phrase among the asked pieces; two different labels of the same length cancel
// each other unless a longer phrase is found too.
std::optional<std::pair<Label, std::vector<std::string>>> asked_label(const ModelPackage& package,
                                                                      std::span<const std::string> asked_pieces) {
    std::vector<const std::pair<const std::string, Label>*> labels;
    for (const auto& entry : package.labels) labels.push_back(&entry);
    std::ranges::sort(labels, {}, [](const auto* e) -> const std::string& { return e->first; });

    std::optional<std::pair<Label, std::vector<std::string>>> best;
    std::size_t best_words = 0;
    bool tied = false;
    for (const auto* entry : labels) {
        std::vector<std::string> pw = phrase_words(entry->first);
        if (pw.size() < best_words || !contains_phrase(asked_pieces, pw)) continue;
        if (pw.size() > best_words) {
            best_words = pw.size();
            best.emplace(entry->second, std::move(pw));
            tied = false;
        } else if (!(entry->second == best->first)) {
            tied = true;
        }
    }
    if (tied) best.reset();
    return best;
}

FormulaQuestion read_question(const ModelPackage& package, std::span<const QuestionToken> tokens) {
    FormulaQuestion q;
    q.words = question_words(tokens);

    // Wordings the reader does not read; a stem of "sign" or "refine" also reads longer words.
    for (std::string_view list : {"unsupported", "sign", "refine"}) {
        for (const std::string& p : terms_texts(package, list)) {
            const std::vector<std::string> pw = phrase_words(p);
            if (contains_phrase(q.words, pw) || (list != "unsupported" && stem_matches(q.words, pw)))
                q.notes.push_back("the wording '" + p + "' is not read by this reader");
        }
    }

    if (const Json* context = reading_terms_member(package, "context", Json::Type::Array))
        for (const Json& entry : context->items())
            if (contains_phrase(q.words, phrase_words(text_or_empty(entry.find("phrase")))))
                q.situations.insert(text_or_empty(entry.find("tag")));

    q.values = read_stated_values(tokens);
    q.tokens = tokens;
    // The symbols values are written with matter only to a formula; a package of procedures alone has none.
    if (!package.relations.empty()) q.symbols = read_question_symbols(tokens);
    for (const QuestionToken& t : tokens)
        if (t.kind == TokenKind::Group) q.notes.emplace_back("a list of values");

    // A stated value of a dimensioned kind states the kind's situation ("force" → "force_stated").
    if (const Json* kind_tags = reading_terms_member(package, "kind_tags", Json::Type::Object))
        for (const JsonMember& m : kind_tags->members()) {
            const KindSpec* kind = package.find_kind(m.key);
            if (kind == nullptr || is_dimensionless(kind->dim)) continue;
            if (std::ranges::any_of(q.values, [&](const StatedValue& v) { return dimensions_equal(v.dimension, kind->dim); }))
                q.situations.insert(text_or_empty(&m.value));
        }
    for (const std::string& tag : terms_texts(package, "role_default_tags"))
        if (q.situations.contains(tag)) q.notes.emplace_back("the wording sets which state a stated quantity belongs to");

    // The asked pieces; a leading "how" lets "how far" and "how fast" name the asked quantity.
    std::vector<std::string> asked_pieces;
    const auto [start, end] = asked_quantity_clause(tokens);
    if (start < tokens.size() && tokens[start].text == "how") asked_pieces.emplace_back("how");
    for (const std::string& w : asked_quantity_words(tokens))
        for (std::string_view piece : hyphen_pieces(w))
            if (!piece.empty()) asked_pieces.emplace_back(piece);
    for (const std::string& piece : asked_pieces) {
        std::string w = normalize_word(piece);
        if (!is_stop_word(w)) q.asked_words.insert(std::move(w));
    }

    WordSet label_words;
    if (auto found = asked_label(package, asked_pieces)) {
        q.label = found->first;
        for (const std::string& w : found->second) label_words.insert(normalize_word(w));
    }
    for (const std::string& w : sorted_words(q.asked_words))
        if (!label_words.contains(w)) q.other_asked_words.push_back(w);
    return q;
}

// The variable of the label's kind (and role, unless the label is "plain") that the question asks;
// among several, the one whose description shares clearly the most asked words.
const SymbolSpec* asked_variable(const RelationSpec& relation, const Label& label, const WordSet& asked_words) {
    std::vector<std::pair<std::size_t, const SymbolSpec*>> matching;
    for (const SymbolSpec& s : relation.symbols)
        if (s.kind == label.kind && (label.tag == kAnyRole || s.role == label.tag)) matching.emplace_back(0, &s);
    if (matching.empty()) return nullptr;
    if (matching.size() == 1) return matching.front().second;
    for (auto& [overlap, s] : matching) overlap = common_word_count(to_word_set(text_terms(s->desc)), asked_words);
    std::ranges::stable_sort(matching, std::ranges::greater{}, &std::pair<std::size_t, const SymbolSpec*>::first);
    if (matching[0].first == 0 || matching[0].first == matching[1].first) return nullptr;
    return matching[0].second;
}

std::optional<AskCandidate> read_formula(const SearchIndex& index, const ModelPackage& package,
                                         const FormulaQuestion& q, const RelationSpec& relation, float hit_score) {
    const SymbolSpec* asked = asked_variable(relation, *q.label, q.asked_words);
    if (asked == nullptr) return std::nullopt;

    AskCandidate c;
    c.key = relation.key;
    c.target = asked->name;
    c.score = hit_score;
    for (const std::string& tag : relation.requires_) {
        if (q.situations.contains(tag)) continue;
        std::string situation = tag;
        std::ranges::replace(situation, '_', ' ');
        c.doubts.push_back("the situation '" + situation + "' is not stated");
    }
    if (std::ranges::any_of(relation.excludes, [&](const std::string& tag) { return q.situations.contains(tag); }))
        return std::nullopt;

    // The formula's table of symbols is built only for a question that writes symbols.
    std::vector<WrittenFor> written_for;
    if (!q.symbols.symbols.empty())
        written_for = values_written_for(q.values, pair_symbols_with_values(q.tokens, q.symbols, relation_symbol_table(relation)));
    auto placement =
        place_formula_values(index, package, q.values, q.situations, q.words, relation, asked->name, written_for);
    if (!placement) return std::nullopt;
    c.inputs = std::move(placement->inputs);
    c.needs = std::move(placement->needs);
    c.doubts.insert(c.doubts.end(), q.notes.begin(), q.notes.end());

    // An asked word that neither the variable's description, kind nor role accounts for.
    WordSet own = to_word_set(text_terms(asked->desc));
    for (std::string_view name : {std::string_view(asked->kind), std::string_view(asked->role)})
        for (const auto piece : std::views::split(name, '_'))
            own.insert(normalize_word(std::string_view(piece.begin(), piece.end())));
    for (const std::string& w : q.other_asked_words) {
        if (own.contains(w) || is_generic_word(w)) continue;
        c.doubts.push_back("the asked '" + w + "' is not part of " + asked->desc);
        c.asked_words_doubted = true;
        break;
    }
    return c;
}

}  // namespace

const Json* reading_terms_member(const ModelPackage& package, std::string_view name, Json::Type type) {
    if (!package.terms.is_object()) return nullptr;
    const Json* member = package.terms.find(name);
    return member != nullptr && member->type() == type ? member : nullptr;
}

std::string text_or_empty(const Json* value) { return value != nullptr && value->is_string() ? value->text() : ""; }

FormulaCandidates read_formula_candidates(const SearchIndex& index, const ModelPackage& package,
                                          std::span<const QuestionToken> tokens, std::span<const ScoredDocument> hits) {
    FormulaQuestion q = read_question(package, tokens);
    FormulaCandidates result;
    for (const ScoredDocument& hit : hits.first(std::min(hits.size(), kFormulaHitsRead))) {
        const RelationSpec* relation = find_record_by_key(package.relations, index.documents[hit.document].key);
        // No formula is read without a named asked quantity.
        if (relation == nullptr || !q.label) continue;
        if (auto c = read_formula(index, package, q, *relation, hit.score)) result.candidates.push_back(std::move(*c));
    }
    if (!q.label) q.notes.emplace_back("the asked quantity is not named");
    result.notes = std::move(q.notes);
    return result;
}

}  // namespace vorn
