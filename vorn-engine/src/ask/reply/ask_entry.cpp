#include "ask/reply/ask_entry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "ask/find/ask_forms.h"
#include "ask/reading/ask_formula.h"
#include "ask/find/ask_index.h"
#include "ask/reading/ask_reading.h"
#include "ask/reading/ask_targets.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_words.h"
#include "runtime/text_case.h"
#include "runtime/text_pieces.h"
#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kDocumentedMatches = 17;
constexpr std::size_t kQueryTerms = 60;
constexpr std::size_t kProcedureHitsRead = 12;
constexpr float kHitThreshold = 0.3f;
// A question's "maximum" matches the words of a peak as near words, below its own.
constexpr float kPeakForMaximum = 0.6f;
constexpr std::size_t kOutOfScopeAlternatives = 4;

constexpr std::string_view kNotAnsweredByPackage =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

struct FormMatch {
    const DocumentedQuestion* question;
    std::vector<ComputeInput> inputs;
};

// More than `limit` characters, a bad UTF-8 sequence counting as one; stops counting past the limit.
bool longer_than(std::string_view text, std::size_t limit) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        if (chars == limit) return true;
        utf8_next_char_mended(text, i);
    }
    return false;
}

bool same_reading(const FormMatch& a, const FormMatch& b) {
    if (a.question->target != b.question->target || a.inputs.size() != b.inputs.size()) return false;
    for (std::size_t i = 0; i < a.inputs.size(); ++i)
        if (a.inputs[i].name != b.inputs[i].name || !read_values_alike(a.inputs[i].value, b.inputs[i].value)) return false;
    return true;
}

// The reply of a question that documented questions match.
AskReply documented_reply(const ModelRegistry& registry, const SearchIndex& index, std::vector<FormMatch> matches,
                          std::span<const QuestionToken> tokens) {
    std::vector<std::string> keys;
    for (const FormMatch& m : matches)
        keys.push_back(m.question->key.empty() ? "!" + m.question->outcome : m.question->key);
    std::ranges::sort(keys);
    keys.erase(std::ranges::unique(keys).begin(), keys.end());

    // A documented refusal typed as written also fits its capability's answered template: the one
    // capability decides, and the computation gives its own refusal.
    const auto capability_keys = std::ranges::count_if(keys, [](const std::string& k) { return !k.starts_with('!'); });
    if (capability_keys == 1 && keys.size() > 1) {
        std::erase_if(matches, [](const FormMatch& m) { return m.question->key.empty(); });
        std::erase_if(keys, [](const std::string& k) { return k.starts_with('!'); });
    }

    const bool settled = keys.size() == 1 && std::ranges::all_of(matches, [&](const FormMatch& m) {
                             return same_reading(matches.front(), m);
                         });
    if (!settled) {
        std::erase_if(keys, [](const std::string& k) { return k.starts_with('!'); });
        AskReply reply = no_answer_response(kAmbiguous,
                                            "This question matches documented questions of different capabilities, "
                                            "or reads its values differently: choose one.");
        reply.push_member("alternatives", alternatives_list(registry, keys));
        reply.push_member("reading", Json::string("form"));
        return reply;
    }

    const FormMatch& first = matches.front();
    if (first.question->key.empty()) {
        AskReply reply = no_answer_response(
            first.question->outcome.empty() ? std::string(kUnrecognizedFormat) : first.question->outcome,
            kNotAnsweredByPackage);
        reply.push_member("reading", Json::string("form"));
        return reply;
    }
    AskCandidate c;
    c.key = first.question->key;
    c.inputs = first.inputs;
    c.target = first.question->target;
    if (const ProcedureSpec* p = find_record_by_key(registry.procedures, c.key)) {
        // The capability's words as the index keeps them, made once when it was built.
        const CapabilityWords* words = indexed_capability_words(index, *p);
        c.target = words != nullptr ? read_procedure_targets(*words, read_asked_terms(tokens))
                                    : read_procedure_targets(*p, tokens);
    }
    return answered_response(registry, c, "form", Json::array());
}

// The dimensions of the values the question writes with a unit, one for each value, a unit no reader
// reads included ("5 Å"), and a pure number for each share or fraction it writes ("25%", "0.6"); none for
// the values no reader places (expressions, constants, restatements) nor for whole numbers, which may be
// a level, a count or a digit of anything.
std::vector<Dimension> stated_dimensions(const QuestionWords& words) {
    std::vector<Dimension> dims;
    for (std::size_t i = 0; i < words.written_values.size(); ++i) {
        const WrittenValue& w = words.written_values[i];
        if (!words.value_contexts[i].context) continue;
        const double x = w.number_value(words.tokens);
        if (w.percent > 0 || (!w.unit && w.unread_unit.empty() && std::isfinite(x) && x != std::floor(x))) {
            dims.emplace_back();
        } else if (w.unit && !w.unit->unit.dim.is_dimensionless()) {
            dims.push_back(w.unit->unit.dim);
        } else if (!w.unread_unit.empty()) {
            if (const auto dim = unread_unit_dimension(w.unread_unit)) dims.push_back(*dim);
        }
    }
    return dims;
}

// Whether a capability's number inputs take values of all these dimensions, one input each.
bool takes_dimensions(const CapabilityWords& cw, std::span<const Dimension> stated) {
    std::vector<bool> taken(cw.inputs.size(), false);
    for (const Dimension& dim : stated) {
        bool found = false;
        for (std::size_t k = 0; k < cw.inputs.size() && !found; ++k) {
            if (taken[k] || !is_number_input_type(cw.capability->inputs[k].type) || cw.inputs[k].value_dim != dim) continue;
            taken[k] = found = true;
        }
        if (!found) return false;
    }
    return true;
}

// Whether a reading may answer the question by the quantities it states and asks: the capability is named,
// fits every value stated and every input it needs by their kinds, or is given every input it needs (a
// value left over may belong to nothing). Else it must give the kind asked and, of a quantity asked with
// a dimension where a value with a dimension is stated, place a value stated, have an input of the kind
// of one, or read the result asked by its words and leave no value over (a value stated may be another
// of its results): a capability that relates none of the quantities stated computes something else. A
// pure number asked (a probability, a factor) or stated alone is given and taken by most capabilities:
// it tells none out.
bool may_answer_by_kind(const AskCandidate& c, const CapabilityWords* cw, std::span<const Dimension> stated,
                        bool dimension_asked) {
    if (c.named || c.fits_by_kind()) return true;
    const bool gives = c.asked_kind != AskCandidate::AskedKind::not_given;
    if (c.open_by_kind == 0 && (gives || c.values_taken > 0)) return true;
    if (!gives) return false;
    if (!dimension_asked || cw == nullptr || c.values_taken > 0 || (c.target && c.unplaced_by_kind == 0)) return true;
    const auto takes = [&](const Dimension& dim) { return !dim.is_dimensionless() && takes_dimensions(*cw, std::span(&dim, 1)); };
    return std::ranges::none_of(stated, [](const Dimension& dim) { return !dim.is_dimensionless(); }) ||
           std::ranges::any_of(stated, takes);
}

// Whether a capability's inputs take values of all these dimensions, one input each, and a level where the
// question writes one, and an output of it gives a quantity of one of the asked dimensions that are no
// pure number (a pure number asked, a probability or a factor, tells few capabilities from the others).
bool takes_and_gives(const CapabilityWords& cw, std::span<const Dimension> stated, std::span<const Dimension> asked,
                     bool level, std::span<const WrittenSymbol* const> valued) {
    // A symbol written with a value ("Z = 2") is the symbol of one of its inputs.
    if (std::ranges::any_of(valued, [&](const WrittenSymbol* s) { return look_up_symbol(cw.symbols, *s).kind != SymbolMatch::Kind::input; }))
        return false;
    if (std::ranges::none_of(cw.outputs, [&](const OutputWords& out) {
            return !out.value_dim.is_dimensionless() && std::ranges::find(asked, out.value_dim) != asked.end();
        }))
        return false;
    if (level && std::ranges::none_of(cw.capability->inputs, [](const InputSpec& in) { return in.type == "integer"; }))
        return false;
    return takes_dimensions(cw, stated);
}

// Whether a capability has the word among its words: those of its search document, and the meanings,
// symbols and phrases of its outputs and the meanings of its inputs; or the word's other form.
bool capability_has_word(const SearchIndex& index, const CapabilityWords& cw, const std::string& word) {
    const auto has = [&](const std::string& w) {
        return cw.result_words.contains(w) || cw.base_words.contains(w) ||
               (cw.document && document_has_term(index.documents, *cw.document, w)) ||
               std::ranges::any_of(cw.outputs, [&](const OutputWords& out) {
                   return out.words.contains(w) || std::ranges::any_of(out.phrases, [&](const std::vector<std::string>& phrase) {
                              return std::ranges::find(phrase, w) != phrase.end();
                          });
               });
    };
    if (has(word)) return true;
    const std::string form = word_form(word);
    return !form.empty() && has(form);
}

// The words of the asked phrase that name the quantity asked: its specific head words of three letters or
// more, a hyphened one by its pieces ("diffraction-limited"); shorter ones are symbols. None where a
// phrase asks a kind ("how far") or a symbol or mean is asked: those name no quantity in words.
std::vector<std::string> asked_quantity_words(const QuestionWords& q) {
    std::vector<std::string> asked;
    if (q.asked_kind_phrase != nullptr || q.asked_symbol || !q.asked_mean.empty()) return asked;
    const auto add = [&](const std::string& w) {
        if (utf8_length(w) >= 3 && is_specific_word(w) && std::ranges::find(asked, w) == asked.end()) asked.push_back(w);
    };
    for (std::size_t k = 0; k < q.asked_heads.size() && k < q.asked_heads_specific.size(); ++k) {
        if (!q.asked_heads_specific[k]) continue;
        if (q.asked_heads[k].find('-') == std::string::npos) {
            add(q.asked_heads[k]);
        } else {
            for (const std::string& piece : normalized_hyphen_pieces(q.asked_heads[k])) add(piece);
        }
    }
    return asked;
}

// Whether the asked phrase says a proper name, a word written with a capital and then small letters inside
// its sentence, that no capability has ("the Thomson cross section"): it names an effect or a quantity the
// model lacks. A word in capitals alone ("NMR", "BEC") is short for words the model may well have.
bool asks_by_a_name_none_has(const QuestionWords& q, const SearchIndex& index) {
    const NounPhrase& phrase = q.asked_phrase;
    const std::size_t first = phrase.head_end - std::min(phrase.head_end, phrase.head_words.size());
    for (std::size_t k = std::max<std::size_t>(first, 1); k < phrase.head_end && k < q.tokens.size(); ++k) {
        const QuestionToken& t = q.tokens[k];
        const QuestionToken& before = q.tokens[k - 1];
        if (t.kind != TokenKind::Word || t.raw.size() < 2 || t.raw[0] < 'A' || t.raw[0] > 'Z' || t.raw[1] < 'a' || t.raw[1] > 'z')
            continue;
        if (before.kind != TokenKind::Word && (before.raw == "." || before.raw == "?" || before.raw == "!" || before.raw == ":"))
            continue;
        for (const std::string& piece : normalized_hyphen_pieces(t.text))
            if (utf8_length(piece) >= 3 && std::ranges::none_of(index.reading_words, [&](const CapabilityWords& cw) {
                    return capability_has_word(index, cw, piece);
                }))
                return true;
    }
    return false;
}

// Whether a reading reads the asked result by its words: it has a target, and no doubt says the asked
// words are not the capability's or name no result of it.
bool reads_result_by_words(const AskCandidate& c) { return c.target && !c.asked_words_doubted; }

// Whether a reading relates the question to its capability by the kinds of some of its quantities alone:
// the quantities do not all fit (quantity_rank), it reads no asked result by its words, places no value by
// its words, is not named, and the question says no word of the capability that few capabilities have
// (fewer than a tenth of them): a value that merely fits an input of its kind, asked for a quantity the
// capability does not name, is no question of it.
bool reads_by_kinds_alone(const AskCandidate& c, const QuestionWords& words, const SearchIndex& index) {
    if (quantity_rank(c) == 0 || c.named || c.target_written || reads_result_by_words(c) || c.values_by_words > 0)
        return false;
    const auto found = index.reading_words_by_key.find(c.key);
    if (found == index.reading_words_by_key.end()) return false;
    const std::size_t block = found->second / 64, bit = found->second % 64;
    return std::ranges::none_of(words.set, [&](const std::string& w) {
        // A letter or two is a symbol or a unit ("V" of "10 V"), no word.
        if (utf8_length(w) < 3) return false;
        const auto knowing = index.capabilities_knowing.find(w);
        if (knowing == index.capabilities_knowing.end() || block >= knowing->second.size() ||
            (knowing->second[block] >> bit & 1u) == 0)
            return false;
        std::size_t known = 0;
        for (const std::uint64_t b : knowing->second) known += static_cast<std::size_t>(std::popcount(b));
        return known * 10 < index.reading_words.size();
    });
}

// Whether a reading relates the quantities the question states and asks as a capability would answer it:
// it fits them all by kind; it leaves no stated value over, gives the asked kind and needs at most one
// input more; it takes the asked quantity as an input the asked words name; or it places every value and
// needs nothing.
bool relates_the_quantities(const AskCandidate& c) {
    return quantity_rank(c) == 0 || c.asked_kind == AskCandidate::AskedKind::input_asked ||
           (c.unplaced_by_kind == 0 && c.open_by_kind <= 1 && c.asked_kind == AskCandidate::AskedKind::given) ||
           (c.needs.empty() && c.unread == 0);
}

// Whether no capability has the word among its words, by the index's words of names and results first.
bool no_capability_has(const SearchIndex& index, const std::string& w) {
    return !index.capabilities_knowing.contains(w) &&
           std::ranges::none_of(index.reading_words, [&](const CapabilityWords& cw) { return capability_has_word(index, cw, w); });
}

// Whether the word that qualifies the asked noun right before it ("escape" of "the escape speed", "Hawking"
// of "the Hawking temperature") is a word of no capability: the quantity asked is another one of that kind,
// which none gives. The noun must head the phrase ("energy sublevels" asks no energy); words that say how
// the quantity is ("typical", "distinct") stand further out, before the ones that say which it is. Not a
// word of whose the quantity is ("the muon's"), of which side of it ("lowest"), nor a number ("three").
bool asks_a_kind_qualified_by_a_word_none_has(const QuestionWords& q, const SearchIndex& index) {
    const NounPhrase& phrase = q.asked_phrase;
    if (q.asked_noun.empty() || q.asked_kind_phrase != nullptr || q.asked_symbol || phrase.head_words.size() < 2 ||
        phrase.head_end < 2 || phrase.head_end > q.tokens.size())
        return false;
    const QuestionToken& noun = q.tokens[phrase.head_end - 1];
    const std::size_t k = phrase.head_end - 2;
    const QuestionToken& t = q.tokens[k];
    if (noun.kind != TokenKind::Word || normalize_word(noun.text) != q.asked_noun || t.kind != TokenKind::Word ||
        t.raw.find('\'') != std::string::npos || t.raw.find("\u2019") != std::string::npos ||
        number_in_words_at(q.tokens, k) || ordinal_in_words_at(q.tokens, k))
        return false;
    // A participle says what befell the quantity ("the received frequency"), no other quantity.
    if (participle_ending(t.text) == 2) return false;
    const std::vector<std::string> pieces = normalized_hyphen_pieces(t.text);
    // A word that holds another word of the question names what the quantity is of ("the dijet mass" of
    // two jets), said again.
    const auto says_what_else_the_question_says = [&](const std::string& w) {
        return std::ranges::any_of(q.set, [&](const std::string& other) {
            return other.size() >= 3 && other.size() < w.size() && w.find(other) != std::string::npos;
        });
    };
    return !pieces.empty() && std::ranges::all_of(pieces, [&](const std::string& w) {
        return utf8_length(w) >= 3 && is_specific_word(w) && opposite_sides_of(std::span(&w, 1)) == 0 &&
               !says_what_else_the_question_says(w) && no_capability_has(index, w);
    });
}

// Whether the asked noun is a word no capability has, of a kind with a dimension that no reading gives
// ("What force ...", "its acceleration"): the values stated fitting a capability's inputs by their kinds
// compute no quantity of that kind.
bool asks_a_kind_none_gives_by_a_noun_none_has(const QuestionWords& q, const SearchIndex& index,
                                               std::span<const AskCandidate> candidates, bool dimension_asked) {
    return dimension_asked && !q.asked_noun.empty() && q.asked_kind_phrase == nullptr && !q.asked_symbol &&
           std::ranges::all_of(candidates, [](const AskCandidate& c) { return c.asked_kind == AskCandidate::AskedKind::not_given; }) &&
           utf8_length(q.asked_noun) >= 3 && is_specific_word(q.asked_noun) && no_capability_has(index, q.asked_noun);
}

// Whether the question asks, by a noun phrase, for a quantity that no capability names and no reading
// answers otherwise: no one capability has every word of the asked phrase ("escape speed", "orbital
// period"); a kind with a dimension is asked, the phrase says a proper name none has, or the question
// states no value (a kind the model does not know asked of values it states may still be a capability's
// result in other words); no reading reads the asked result by its words, and the first reading does not
// name its capability, write its result's symbol or give a result whose head word is the asked noun; and
// no reading relates the quantities stated and asked (relates_the_quantities). The readings' results and
// quantities are let be where a word none has qualifies the asked noun
// (asks_a_kind_qualified_by_a_word_none_has), or is the asked noun, of a kind none gives
// (asks_a_kind_none_gives_by_a_noun_none_has), and no reading computes the kind from every value stated.
bool asks_a_quantity_none_names(const QuestionWords& words, const SearchIndex& index, std::span<const AskCandidate> candidates,
                                bool dimension_asked) {
    if (candidates.empty()) return false;
    const AskCandidate& top = candidates.front();
    if (top.named || top.target_written) return false;
    // The readings first: most questions some reading reads are let go here, before any word is looked up;
    // unless the asked noun is qualified by a word no capability has ("escape speed", "Hawking
    // temperature"): a reading that gives a result of the noun's kind, or takes some values stated by their
    // kinds, gives another quantity of that kind. One that takes every value stated, needs nothing more and
    // gives the kind asked computes what the question asks, whatever the word says of it ("Earth time").
    // So too where the asked noun is such a word, of a kind no reading gives ("What force ...").
    const bool read = std::ranges::any_of(candidates, reads_result_by_words) || std::ranges::any_of(candidates, relates_the_quantities);
    const auto head_asked = [&] {
        if (!top.target || words.asked_noun.empty()) return false;
        const auto found = index.reading_words_by_key.find(top.key);
        const OutputWords* out = found == index.reading_words_by_key.end() ? nullptr
                                                                           : output_words_of(index.reading_words[found->second], *top.target);
        return out != nullptr && std::ranges::find(out->heads, words.asked_noun) != out->heads.end();
    };
    if (read || head_asked()) {
        if (std::ranges::any_of(candidates, [](const AskCandidate& c) {
                return c.named || c.target_written ||
                       (c.needs.empty() && c.unread == 0 && c.asked_kind == AskCandidate::AskedKind::given);
            }) ||
            (!asks_a_kind_qualified_by_a_word_none_has(words, index) &&
             !asks_a_kind_none_gives_by_a_noun_none_has(words, index, candidates, dimension_asked)))
            return false;
    }
    const std::vector<std::string> asked = asked_quantity_words(words);
    if (asked.empty() || std::ranges::any_of(index.reading_words, [&](const CapabilityWords& cw) {
            return std::ranges::all_of(asked, [&](const std::string& w) { return capability_has_word(index, cw, w); });
        }))
        return false;
    const bool states_no_value = words.counts.empty() && words.orbitals.empty() && words.levels.levels.empty() &&
                                 words.levels.ranges.empty() &&
                                 std::ranges::none_of(words.value_contexts, [](const QuestionWords::ValueContext& v) {
                                     return v.context != nullptr;
                                 });
    return dimension_asked || states_no_value || asks_by_a_name_none_has(words, index);
}

// The procedures a question is read as, each with the score of its search hit: the best hits, and every
// capability whose result the question writes in its notation, as likely as the best hit (the notation
// names it as surely as its name would), and every one whose levels it writes as a pair, above it.
std::vector<std::pair<const ProcedureSpec*, float>> procedures_to_read(const ModelRegistry& registry,
                                                                      const SearchIndex& index,
                                                                      std::span<const ScoredDocument> hits,
                                                                      const QuestionWords& words) {
    std::vector<std::pair<const ProcedureSpec*, float>> read;
    const float best = hits.empty() ? 1.0f : hits.front().score;
    for (const ScoredDocument& hit : hits.first(std::min(hits.size(), kProcedureHitsRead))) {
        if (hit.score < kHitThreshold * best) break;
        const ProcedureSpec* procedure = find_record_by_key(registry.procedures, index.documents[hit.document].key);
        if (procedure != nullptr) read.emplace_back(procedure, hit.score);  // a formula is read before
    }
    // Read as likely as the best hit, or `above` it: by as much more where it is read already.
    const auto read_with_best = [&](const ProcedureSpec* named, bool above) {
        const auto found = std::ranges::find(read, named, &std::pair<const ProcedureSpec*, float>::first);
        if (found == read.end()) {
            read.emplace_back(named, best);
        } else {
            found->second = above ? found->second + best : std::max(found->second, best);
        }
    };
    for (const WrittenNotation& n : words.notations) {
        if (!n.whole) continue;
        for (const CapabilityWords& named : index.reading_words)
            if (named.notation && named.notation->kind == n.kind) read_with_best(named.capability, false);
    }
    // The symbol of an output asked as written ("λ_th", "√s") names the capabilities that write it, as
    // surely as the best hit; a letter alone ("λ") is written by too many to name one.
    if (words.asked_symbol_names_output && (words.asked_symbol->subscripted || words.asked_symbol->text.starts_with("\u221A")))
        for (const CapabilityWords& named : index.reading_words)
            if (look_up_symbol(named.symbols, *words.asked_symbol).kind == SymbolMatch::Kind::output)
                read_with_best(named.capability, false);
    // So does a ratio asked as an output's whole meaning ("v/c" of beta).
    if (!words.asked_ratio.empty())
        for (const CapabilityWords& named : index.reading_words)
            if (std::ranges::any_of(named.capability->outputs,
                                    [&](const OutputSpec& out) { return text_lower(out.meaning) == words.asked_ratio; }))
                read_with_best(named.capability, false);
    // A pair of levels names the transitions between levels more surely than any word: each is read above
    // the best hit, by as much as its own words score.
    if (writes_level_pair(words)) {
        for (const CapabilityWords& named : index.reading_words) {
            const auto ends = range_inputs(*named.capability);
            if (ends && (*ends)[0]->type == "integer") read_with_best(named.capability, true);
        }
    }
    // The quantities name a capability as its words do: one whose inputs take every value the question
    // states with a unit and that gives a quantity of the kind asked is read too, with the score of its
    // words, if any.
    // The symbols written with a value are the model's symbols of its inputs and name them as surely.
    const std::vector<Dimension> stated = stated_dimensions(words);
    std::vector<const WrittenSymbol*> valued;
    for (const WrittenSymbol& s : words.symbols.symbols)
        if (value_written_with(words.tokens, s)) valued.push_back(&s);
    const bool dimensioned = std::ranges::any_of(stated, [](const Dimension& d) { return !d.is_dimensionless(); });
    // Where values with units say the kinds, a symbol another capability writes for its input says no more.
    if (dimensioned) valued.clear();
    if (dimensioned || ((!stated.empty() || !valued.empty()) &&
         std::ranges::any_of(words.asked_dims, [](const Dimension& d) { return !d.is_dimensionless(); }))) {
        for (const CapabilityWords& cw : index.reading_words) {
            if (std::ranges::find(read, cw.capability, &std::pair<const ProcedureSpec*, float>::first) != read.end() ||
                !takes_and_gives(cw, stated, words.asked_dims, !words.levels.levels.empty() || !words.levels.ranges.empty(), valued))
                continue;
            const auto hit = std::ranges::find_if(hits, [&](const ScoredDocument& h) { return cw.document == h.document; });
            read.emplace_back(cw.capability, hit != hits.end() ? hit->score : 0.0f);
        }
    }
    return read;
}

bool is_decay_arrow(std::span<const QuestionToken> tokens, std::size_t k) {
    const std::string_view raw = tokens[k].raw;
    return raw == "\u2192" || raw == "\u27F6" ||
           (raw == "-" && k + 1 < tokens.size() && tokens[k + 1].raw == ">" && !tokens[k + 1].after_space);
}

bool is_charge_sign(const QuestionToken& t) {
    static constexpr std::string_view kCharges[] = {"+", "-", "\u207A", "\u207B", "\u2070"};
    return t.kind != TokenKind::Word && std::ranges::find(kCharges, t.raw) != std::end(kCharges);
}

// One particle, or one nuclide, before an arrow, and a particle after it: "π⁺ → μ⁺ ν", "K+ -> mu+ nu",
// "Ra-226 → Rn-222 + α". A sum before the arrow is a reaction ("p + p → d ..."), a number a pair of
// levels ("n = 3 → 2").
bool writes_a_decay(std::span<const QuestionToken> tokens) {
    for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
        if (!is_decay_arrow(tokens, k)) continue;
        const std::size_t after = tokens[k].raw == "-" ? k + 2 : k + 1;
        if (after >= tokens.size() || tokens[after].kind != TokenKind::Word) continue;
        std::size_t p = k;
        // "Ra-226": a mass number after a hyphen is the nuclide's.
        if (tokens[p - 1].kind == TokenKind::Number && p >= 3 && tokens[p - 2].raw == "-" &&
            tokens[p - 3].kind == TokenKind::Word)
            p -= 2;
        else
            while (p > 1 && is_charge_sign(tokens[p - 1])) --p;
        if (tokens[p - 1].kind == TokenKind::Word && (p < 2 || (tokens[p - 2].raw != "+" && tokens[p - 2].raw != "=")))
            return true;
    }
    return false;
}

// Whether the tokens write an atomic number with its letter ("Z = 2", "Z: 3").
bool writes_atomic_number(std::span<const QuestionToken> tokens) {
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k)
        if (tokens[k].raw == "Z" && (tokens[k + 1].raw == "=" || tokens[k + 1].raw == ":")) return true;
    return false;
}

// The reading's asked output says the word in its meaning ("probability of no photons"): the word is
// what it asks for, no turn of the question's meaning.
bool target_meaning_says(const ModelRegistry& registry, const AskCandidate& c, std::string_view word) {
    const ProcedureSpec* p = c.target ? find_record_by_key(registry.procedures, c.key) : nullptr;
    if (p == nullptr) return false;
    const auto out = std::ranges::find(p->outputs, *c.target, &OutputSpec::symbol);
    return out != p->outputs.end() && std::ranges::any_of(normalize_and_tokenize(out->meaning), [&](const QuestionToken& t) {
               return t.kind == TokenKind::Word && t.text == word;
           });
}

bool debug_printing() {
    const char* value = std::getenv("VORN_ASK_DEBUG");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

std::vector<std::vector<TermMatch>> question_terms(std::span<const QuestionToken> core,
                                                   std::span<const std::string> peak_words) {
    std::vector<std::vector<TermMatch>> terms;
    WordSet taken;
    // The Greek letter of a series line ("Brackett alpha") is part of the line's name, no term of its own:
    // "alpha" would name Moseley's K-alpha line instead.
    const std::optional<SeriesLine> line = first_series_line(core);
    for (std::size_t k = 0; k < core.size(); ++k) {
        const QuestionToken& t = core[k];
        if (t.kind != TokenKind::Word || (line && k > line->first && k <= line->last)) continue;
        std::string term = normalize_word(without_apostrophes(t.text));
        if (is_stop_word(term) || !taken.insert(term).second) continue;
        std::vector<TermMatch> alternatives{TermMatch{term, kExactMatch}};
        // The greatest value of a curve is its peak ("the wavelength of maximum emission").
        if (term == "maximum" || term == "max" || term == "maximal")
            for (const std::string& peak : peak_words) alternatives.push_back({peak, kPeakForMaximum});
        terms.push_back(std::move(alternatives));
        if (terms.size() == kQueryTerms) return terms;
    }
    // "π⁺ → μ⁺ ν" writes a decay in the particles' symbols, as the word would.
    if (writes_a_decay(core) && !taken.contains("decay")) terms.push_back({TermMatch{"decay", kExactMatch}});
    // A line of one of hydrogen's series ("Brackett alpha") and an ion left with one electron ("He+",
    // "singly ionized helium") speak of a hydrogen-like atom as the word would.
    // The ion speaks for its atom only where it is what gives the nuclear charge: a "Z = 2" written beside
    // it says that already.
    const bool ion = one_electron_atom(core).value_or(1) > 1 && !writes_atomic_number(core);
    if (!taken.contains("hydrogen") && (line || ion)) terms.push_back({TermMatch{"hydrogen", kExactMatch}});
    if (ion && !taken.contains("atom")) terms.push_back({TermMatch{"atom", kExactMatch}});
    // A series line is a transition between the two levels it names, as the word would say.
    if (line && !taken.contains("transition")) terms.push_back({TermMatch{"transition", kExactMatch}});
    return terms;
}

AskReply ask_in_words(const ModelRegistry& registry, std::string_view question) {
    if (longer_than(question, kMaxQuestionChars))
        return no_answer_response(kInvalidInput,
                                  "The question is longer than " + std::to_string(kMaxQuestionChars) + " characters.");
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(question);
    if (tokens.size() >= kMaxQuestionTokens) return no_answer_response(kInvalidInput, "The question is too long to read.");
    if (tokens.empty())
        return no_answer_response(kUnrecognizedFormat, "Type a question, e.g. one of the documented examples.");

    const std::shared_ptr<const SearchIndex> index = search_index_for_model(registry);
    const auto [core_first, core_end] = question_core_range(tokens);
    const std::span<const QuestionToken> core = std::span(tokens).subspan(core_first, core_end - core_first);

    std::vector<FormMatch> matches;
    for (const DocumentedQuestion& dq : index->documented_questions) {
        if (auto inputs = match_documented_question(dq, core)) matches.push_back({&dq, std::move(*inputs)});
        if (matches.size() == kDocumentedMatches) break;
    }
    if (!matches.empty()) return documented_reply(registry, *index, std::move(matches), tokens);

    std::vector<std::vector<TermMatch>> terms = question_terms(core, index->peak_words);
    // A verb the capabilities never write speaks of their noun of it ("add" of an addition).
    for (std::vector<TermMatch>& alternatives : terms)
        if (!index->idf.contains(alternatives.front().term))
            any_noun_of_verb(alternatives.front().term, [&](const std::string& noun) {
                if (!index->idf.contains(noun)) return false;
                alternatives.push_back({noun, kNearMatch});
                return true;
            });
    const auto hits = score_documents(*index, terms);
    // A notation of a capability's result names it even among no words the index knows ("Find ⟨1 0;
    // 1/2 1/2|3/2 1/2⟩").
    if (hits.empty() && std::ranges::none_of(read_notations(tokens, speaks_of_atomic_states(tokens)), &WrittenNotation::whole))
        return no_answer_response(kUnrecognizedFormat,
                                  "No capability of this model matches these words. Search the capabilities or use one "
                                  "of the documented examples.");

    FormulaCandidates formulas =
        registry.relations.empty() ? FormulaCandidates{} : read_formula_candidates(*index, registry, tokens, hits);
    std::vector<AskCandidate>& candidates = formulas.candidates;
    const std::vector<std::string>& notes = formulas.notes;
    // A multiple of pi or c written as a value is read as the number it is ("π/3" 60 deg) by the readers
    // of values only; the search above took its words as written.
    const auto with_multiples = with_constant_multiples(tokens);
    const std::span<const QuestionToken> valued = with_multiples ? std::span<const QuestionToken>(*with_multiples) : tokens;
    // So is a value written with a multiplier ("half of 600 K" 300 K).
    const auto multiplied = with_multiplied_values(valued);
    const QuestionWords words(
        multiplied ? std::span<const QuestionToken>(multiplied->tokens) : valued, *index,
        multiplied ? std::span<const MultipliedValue>(multiplied->values) : std::span<const MultipliedValue>());
    for (const auto& [procedure, hit_score] : procedures_to_read(registry, *index, hits, words)) {
        AskCandidate c = read_procedure_candidate(*index, registry, *procedure, words);
        c.score = hit_score + c.reading_score;
        for (const std::string& note : notes)
            if (note.starts_with("the wording")) c.doubts.push_back(note);
        candidates.push_back(std::move(c));
    }
    if (candidates.size() >= 2) {
        sort_candidates(candidates);
        rank_by_quantities(registry, candidates);
    }

    if (const auto negation = std::ranges::find_first_of(words.words, negation_words); negation != words.words.end())
        for (AskCandidate& c : candidates)
            if (!target_meaning_says(registry, c, *negation))
                c.doubts.push_back("the word '" + *negation + "' changes the meaning in a way this reader does not read");

    const auto formula_reading = [&](const AskCandidate& c) {
        return c.complete() && find_record_by_key(registry.relations, c.key) != nullptr;
    };
    if (std::ranges::any_of(candidates, formula_reading)) keep_formula_candidates(candidates, registry.relations);

    if (!candidates.empty() && debug_printing()) {
        std::cerr << ask_debug_lines(candidates) << "asked kinds:";
        for (const Dimension& d : words.asked_dims) std::cerr << ' ' << dimension_text(d);
        std::cerr << " (noun '" << words.asked_noun << "')\n" << std::flush;
    }

    const bool dimension_asked =
        std::ranges::any_of(words.asked_dims, [](const Dimension& dim) { return !dim.is_dimensionless(); });
    const std::vector<Dimension> stated = dimension_asked ? stated_dimensions(words) : std::vector<Dimension>();
    const auto answers_by_kind = [&](const AskCandidate& c) {
        const auto found = index->reading_words_by_key.find(c.key);
        return may_answer_by_kind(c, found == index->reading_words_by_key.end() ? nullptr : &index->reading_words[found->second],
                                  stated, dimension_asked);
    };
    // None answers the question, whatever its words share with the capabilities, where the asked kind is
    // known and none of the readings gives it, is named or fits by kind, or where none may answer by the
    // quantities but by the kinds alone.
    const auto gives_nothing_asked = [](const AskCandidate& c) {
        return c.asked_kind == AskCandidate::AskedKind::not_given && !c.named && !c.fits_by_kind();
    };
    // A reading by the kinds alone answers nothing the question says, where some reading placed a written
    // value (by its kind): else no reading took the question's values at all, and its capability may be one
    // the search did not find.
    const auto answers = [&](const AskCandidate& c) { return answers_by_kind(c) && !reads_by_kinds_alone(c, words, *index); };
    const auto places_a_value = [](const AskCandidate& c) { return !c.placed_numbers.empty(); };
    const bool none_answers =
        !candidates.empty() &&
        ((!words.asked_dims.empty() &&
          (std::ranges::all_of(candidates, gives_nothing_asked) || std::ranges::none_of(candidates, answers_by_kind))) ||
         (std::ranges::none_of(candidates, answers) && std::ranges::any_of(candidates, places_a_value)));
    const bool none_names = !none_answers && asks_a_quantity_none_names(words, *index, candidates, dimension_asked);
    const AskDecision d = none_answers || none_names ? AskDecision{} : decide_reading(registry, candidates);
    if (d.kind == AskDecision::Kind::NoReading) {
        std::vector<std::string> reasons = notes;
        const bool none_gives = std::ranges::all_of(
            candidates, [](const AskCandidate& c) { return c.asked_kind == AskCandidate::AskedKind::not_given; });
        if (none_answers)
            reasons.emplace_back(none_gives ? "no capability gives the quantity it asks for"
                                            : "no capability gives the quantity it asks for from the quantities it states");
        if (none_names) reasons.emplace_back("no capability gives the quantity it names");
        std::string because;
        if (!reasons.empty()) because = " (" + join_texts(reasons, "; ") + ")";
        AskReply reply = no_answer_response(
            kOutOfScope,
            "No capability of this model reads this question" + because + ". Search the capabilities, or use a documented example.");
        std::vector<std::string> keys;
        for (const ScoredDocument& hit : std::span(hits).first(std::min(hits.size(), kOutOfScopeAlternatives)))
            keys.push_back(index->documents[hit.document].key);
        reply.push_member("alternatives", alternatives_list(registry, keys));
        return reply;
    }
    AskReply reply =
        answered_response(registry, candidates[d.reading], "reader", alternatives_list(registry, d.alternatives));
    if (d.kind == AskDecision::Kind::Incomplete || d.kind == AskDecision::Kind::Answer) return reply;
    reply.set("outcome", Json::string(std::string(kAmbiguous)));
    std::erase_if(reply.members(), [](const JsonMember& m) { return m.key == "answer"; });
    const auto title = [&](std::size_t k) { return capability_title_kind(registry, candidates[k].key).name; };
    reply.set("message",
              Json::string(d.kind == AskDecision::Kind::Rivals
                               ? "This question can be read by several capabilities (" + join_texts(d.keys, ", ") +
                                     "): choose one."
                               : "This could be " + title(d.reading) + " or " + title(d.other) + ": choose one."));
    return reply;
}

}  // namespace vorn
