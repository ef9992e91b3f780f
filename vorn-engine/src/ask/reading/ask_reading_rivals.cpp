// The steps of a procedure reading that look for wording which fits another capability better.
#include <algorithm>
#include <array>

#include "ask/reading/ask_reading.h"
#include "runtime/py.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxRivals = 64;

// A question that names a one-electron atom ("He+", "Be3+", "hydrogen") says it is of an atom or an
// ion, as these words would.
constexpr std::array<std::string_view, 2> kNamedAtomWords = {"atom", "ion"};

bool question_says(const QuestionWords& question, const std::string& word) {
    return question.set.contains(word) || (question.one_electron_atom && in_word_table(kNamedAtomWords, word));
}

// The question says what tells this capability from the rival beside its name: a phrase of the asked
// result ("emits most") or a key word of the capability ("bosons") that the rival's words do not hold.
bool says_own_words(const ProcedureReading& reading, const CapabilityWords* rival) {
    const QuestionWords& q = reading.question();
    if (reading.asked_in_phrase &&
        (rival == nullptr || std::ranges::none_of(rival->outputs, [&](const OutputWords& o) { return says_phrase(q, o); })))
        return true;
    return std::ranges::any_of(reading.capability.keywords, [&](const std::string& keyword) {
        return std::ranges::any_of(text_terms(keyword), [&](const std::string& w) {
            return q.set.contains(w) && (rival == nullptr || !rival->result_words.contains(w));
        });
    });
}

// How many of the asked terms an output's words hold.
std::size_t asked_terms_held(const AskedTerms& asked, const OutputWords& output) {
    std::size_t held = 0;
    for (std::size_t k = 0; k < asked.terms.size(); ++k) held += output.words.contains(HashedText{asked.terms[k], asked.term_hashes[k]});
    return held;
}

// A capability that takes the same inputs is no rival for a quantity it does not give: where the asked
// words name this capability's asked output more fully than any output of the rival ("the Lorentz
// factor" beside a capability of the same mass and speed that gives no factor; "the mean occupation"
// beside an occupation probability), the question has told the two apart by what it asks, by those words
// or by the capability's name.
bool asks_what_rival_lacks(const ProcedureReading& reading, const CapabilityWords* rival) {
    if (rival == nullptr || !reading.candidate.target ||
        (reading.asked_by != ProcedureReading::AskedBy::words && reading.asked_by != ProcedureReading::AskedBy::name))
        return false;
    const AskedTerms& asked = reading.question().asked_terms;
    const OutputWords* own = output_words_of(reading.words(), *reading.candidate.target);
    if (own == nullptr || asked.terms.empty()) return false;
    const std::size_t held = asked_terms_held(asked, *own);
    return std::ranges::all_of(rival->outputs, [&](const OutputWords& o) { return asked_terms_held(asked, o) < held; });
}

bool ends_the_sentence_on_a_participle(std::span<const QuestionToken> tokens, std::size_t token) {
    if (token >= tokens.size() || tokens[token].kind != TokenKind::Word || participle_ending(tokens[token].text) != 3)
        return false;
    return token + 1 == tokens.size() || tokens[token + 1].raw == "?" || tokens[token + 1].raw == ".";
}

bool marks_a_phrase(const SentenceParts& parts, std::size_t token) {
    return std::ranges::any_of(parts.phrases, [&](const SentencePhrase& p) { return p.mark != PhraseMark::none && p.mark_word == token; });
}

}  // namespace

std::string mention_doubt(std::string_view word) {
    return text_of({"the question asks about '", word, "', which this capability does not mention"});
}

std::string proper_name_doubt(std::string_view name, std::string_view rival) {
    return text_of({"the question says '", name, "', the name of ", rival, ", which this capability does not mention"});
}

void check_foreign_wording(ProcedureReading& reading) {
    if (!reading.words().document) return;
    const std::size_t document = *reading.words().document;
    // A verb holds where its noun does ("add" of an addition).
    const auto has = [&](const std::string& w) { return document_has_term(reading.index.documents, document, w); };
    auto lacks = [&](const std::string& w) { return !has(w) && !any_noun_of_verb(w, has); };
    // A word a step has read (a particle whose mass was taken, "beta" of a series line, the ordinal of a
    // level) is what the capability was read by.
    const auto read = [&](std::size_t token) { return token < reading.used_tokens.size() && reading.used_tokens[token]; };
    // A name in capitals anywhere in the question ("CHSH", "BCS") that the index knows elsewhere; else
    // the first word of the asked clause that names something the document lacks, or an operator sign.
    const QuestionWords& q = reading.question();
    for (std::size_t k = 0; k < q.capitalised_terms.size(); ++k) {
        if (read(q.capitalised_tokens[k]) || !lacks(q.capitalised_terms[k])) continue;
        reading.candidate.doubts.push_back(mention_doubt(q.capitalised_terms[k]));
        return;
    }
    if (q.clause_mentions.empty()) return;
    // The share a side's output is asked as ("fraction", "beam") and the kind an output is asked by
    // ("voltage") are no words of another capability.
    const bool share = reading.asked_by == ProcedureReading::AskedBy::share_of_side;
    const bool kind = reading.asked_by == ProcedureReading::AskedBy::kind;
    const OutputWords* asked = reading.candidate.target ? output_words_of(reading.words(), *reading.candidate.target) : nullptr;
    // The words of a phrase that writes the asked output's symbol ("delta p" of dp) are that symbol.
    const bool symbol_asked = asked != nullptr && q.asked_terms.written_symbol == asked->symbol;
    // Nor is the slash of a ratio written as the asked output's whole meaning ("Δx/L" of "dx/L").
    // Looked for only where a ratio is asked, as few questions do.
    const auto spec = asked != nullptr && !q.asked_ratio.empty()
                          ? std::ranges::find(reading.capability.outputs, asked->symbol, &OutputSpec::symbol)
                          : reading.capability.outputs.end();
    const bool ratio_asked = spec != reading.capability.outputs.end() && text_lower(spec->meaning) == q.asked_ratio;
    // A mean written as the asked output's meaning writes it ("<r>") names the result whole: the words after
    // it say whose it is ("<r> of the electron").
    const bool written_mean = asked != nullptr && reading.candidate.target_written && !q.asked_mean.empty();
    const auto after_the_mean = [&](std::size_t token) {
        std::size_t p = token;
        while (p > 0 && reading.tokens[p - 1].kind == TokenKind::Word &&
               (in_word_table(complement_fillers, reading.tokens[p - 1].text) ||
                in_word_table(complement_connectors, reading.tokens[p - 1].text)))
            --p;
        return p > 0 && p < token && closes_mean(reading.tokens[p - 1]);
    };
    for (const ClauseMention& m : q.clause_mentions) {
        if (read(m.token)) continue;
        if (!m.sign && written_mean && after_the_mean(m.token)) continue;
        // The noun right after a value read says what the value is of ("the 656.3 nm line", "the ³P₂ level").
        if (!m.sign && m.token > 0 && read(m.token - 1)) continue;
        // Nor does a noun of what the asked result is of that stated values describe ("lambda_th for neon
        // atoms (20.18 u)").
        if (!m.sign && described_by_values(reading, m.token)) continue;
        // Nor does one that links a value to its owner ("moving at 0.99c"), or one that says how the phrase
        // after it stands to what the sentence speaks of ("relative to Earth").
        if (!m.sign && (links_value_to_thing(reading, m.token) || marks_a_phrase(q.sentences, m.token))) continue;
        if (!m.sign && (share || (kind && m.word == q.asked_terms.key))) continue;
        // Nor does the verb a question asked by its kind's phrase ends on ("how fast is it moving?"): it
        // completes that phrase, naming no thing.
        if (!m.sign && q.asked_kind_phrase != nullptr && ends_the_sentence_on_a_participle(reading.tokens, m.token)) continue;
        if (!m.sign && symbol_asked && std::ranges::find(q.asked_heads, m.word) != q.asked_heads.end()) continue;
        if (m.sign && ratio_asked && m.word == "/") continue;
        // A word of the asked result's side names that result ("inside" the band of one "between" two); so
        // does a piece of its symbol ("pc" of pc_MeV: "as pc in MeV").
        if (!m.sign && asked != nullptr &&
            ((opposite_sides_of(std::span(&m.word, 1)) & asked->sides) != 0 ||
             std::ranges::find(asked->symbol_pieces, m.word) != asked->symbol_pieces.end()))
            continue;
        if (m.sign || lacks(m.word)) {
            reading.candidate.doubts.push_back(mention_doubt(m.word));
            return;
        }
    }
}

void check_same_input_rivals(ProcedureReading& reading) {
    const CapabilityWords& words = reading.words();
    if (words.signature_keys.size() < 2) return;
    // The asked output written as its symbol ("√s", "sqrt_s") tells this capability from a rival that
    // writes no output so.
    const QuestionWords& q = reading.question();
    const std::string* written = !reading.candidate.target_written || !reading.candidate.target ? nullptr
                                 : !q.asked_terms.written_symbol.empty()                          ? &q.asked_terms.written_symbol
                                 : q.asked_terms.written_heads.size() == 1                        ? &q.asked_terms.written_heads.front()
                                                                                                  : nullptr;
    const bool by_symbol = reading.candidate.target &&
                           (written != nullptr ||
                            (q.asked_symbol && look_up_symbol(words.symbols, *q.asked_symbol).kind == SymbolMatch::Kind::output));
    const auto writes_asked_symbol = [&](const ProcedureSpec& rival, const CapabilityWords* indexed) {
        if (written != nullptr && std::ranges::find(rival.outputs, *written, &OutputSpec::symbol) != rival.outputs.end())
            return true;
        // Without its table, the rival may write it.
        if (q.asked_symbol && indexed == nullptr) return true;
        return q.asked_symbol && look_up_symbol(indexed->symbols, *q.asked_symbol).kind == SymbolMatch::Kind::output;
    };
    std::size_t examined = 0;
    for (std::string_view key : words.signature_keys) {
        if (key == reading.capability.key) continue;
        if (++examined > kMaxRivals) return;
        const ProcedureSpec* rival = find_record_by_key(reading.package.procedures, key);
        if (rival == nullptr) continue;
        const CapabilityWords* indexed = indexed_capability_words(reading.index, *rival);
        if (by_symbol && !writes_asked_symbol(*rival, indexed)) continue;
        const WordSet rival_terms = indexed != nullptr ? WordSet{} : content_terms(rival->name);
        const WordSet& rival_words = indexed != nullptr ? indexed->name_terms : rival_terms;
        // The notation of its result tells it from the others as surely as its name, unless the question
        // names the other in words ("⟨j1 m1; j2 m2|J M⟩ as a 3j symbol").
        if (reading.named_by_notation) {
            const std::vector<std::string> rival_sorted = indexed != nullptr ? indexed->sorted_name_terms : sorted_words(rival_terms);
            const auto said = std::ranges::find_if(rival_sorted, [&](const std::string& w) {
                return !words.name_terms.contains(w) && reading.question().set.contains(w);
            });
            if (said != rival_sorted.end()) {
                reading.candidate.doubts.push_back(
                    text_of({"the question says '", *said, "', which names ", rival->name, ", not this capability"}));
                return;
            }
            continue;
        }
        // A proper name of the rival's that the question says and this capability never mentions names
        // the rival ("Einstein solid" beside the Debye heat capacity).
        if (indexed != nullptr && words.document) {
            const auto said = std::ranges::find_if(indexed->proper_names, [&](const std::string& w) {
                return reading.question().set.contains(w) &&
                       !document_has_term(reading.index.documents, *words.document, w);
            });
            if (said != indexed->proper_names.end()) {
                reading.candidate.doubts.push_back(proper_name_doubt(*said, rival->name));
                return;
            }
        }
        // The question tells the two apart when it says any word only this name has.
        const std::string* own_only = nullptr;
        bool told_apart = false;
        for (const std::string& w : words.sorted_name_terms) {
            if (rival_words.contains(w)) continue;
            if (own_only == nullptr) own_only = &w;
            if (question_says(reading.question(), w)) {
                told_apart = true;
                break;
            }
        }
        if (own_only == nullptr || told_apart || says_own_words(reading, indexed) || asks_what_rival_lacks(reading, indexed))
            continue;
        reading.candidate.doubts.push_back(
            text_of({"the question does not say '", *own_only, "', which tells this capability from ", rival->name}));
        return;
    }
}

}  // namespace vorn
