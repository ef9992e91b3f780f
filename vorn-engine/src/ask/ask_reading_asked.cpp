// The steps of a procedure reading that read what the question asks for.
#include <algorithm>

#include "ask/ask_clauses.h"
#include "ask/ask_reading.h"
#include "ask/ask_targets.h"
#include "runtime/py.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

void add_terms(WordSet& set, std::string_view text) {
    for (std::string& term : text_terms(text)) set.insert(std::move(term));
}

const OutputSpec* output_named(const ProcedureSpec& capability, std::string_view symbol) {
    for (const OutputSpec& out : capability.outputs)
        if (out.symbol == symbol) return &out;
    return nullptr;
}

// The asked noun phrase: after the asked clause's verb, or the phrase a question without a verb opens
// with; empty when the question asks for nothing.
NounPhrase asked_noun_phrase(std::span<const QuestionToken> tokens) {
    if (asked_quantity_words(tokens).empty()) return {};
    const auto [start, end] = asked_quantity_clause(tokens);
    const bool verb = start < tokens.size() && tokens[start].kind == TokenKind::Word &&
                      in_word_table(question_verbs, tokens[start].text);
    return noun_phrase_words(tokens, verb ? start + 1 : start, end);
}

// The asked output's meaning terms and its whole symbol.
WordSet target_words(const ProcedureSpec& capability, std::string_view target) {
    WordSet words;
    for (const OutputSpec& out : capability.outputs)
        if (out.symbol == target) add_terms(words, out.meaning);
    words.insert(normalize_word(text_lower(target)));
    return words;
}

// What the capability is about: its name, topic and keywords, and the asked output's words.
WordSet capability_words(const ProcedureSpec& capability, const std::optional<std::string>& target) {
    WordSet words;
    add_terms(words, capability.name);
    add_terms(words, capability.topic);
    for (const std::string& k : capability.keywords) add_terms(words, k);
    if (target) {
        if (const OutputSpec* out = output_named(capability, *target)) add_terms(words, out->meaning);
        for (std::string& piece : symbol_pieces(*target)) words.insert(std::move(piece));
        words.insert(normalize_word(text_lower(*target)));
    }
    return words;
}

// Everything the capability names: its name, every output, every input's meaning, its keywords.
WordSet result_words(const ProcedureSpec& capability) {
    WordSet words;
    add_terms(words, capability.name);
    for (const OutputSpec& out : capability.outputs) {
        add_terms(words, out.meaning);
        words.insert(normalize_word(text_lower(out.symbol)));
    }
    for (const InputSpec& in : capability.inputs) add_terms(words, in.meaning);
    for (const std::string& k : capability.keywords) add_terms(words, k);
    return words;
}

// The first asked head word that is a symbol or that the capability does not know, as a doubt.
std::optional<std::string> foreign_asked_word(const std::vector<std::string>& head_words, const WordSet& known) {
    for (const std::string& w : head_words) {
        const std::string p = normalize_word(w);
        if (!is_specific_word(p)) continue;
        if (utf8_length(p) < 3) return "the asked quantity is written as the symbol '" + p + "'";
        if (known.contains(p)) continue;
        // "x-ray" passes when the capability knows "ray": short and unspecific pieces are not looked at.
        if (w.find('-') != std::string::npos && std::ranges::all_of(normalized_hyphen_pieces(w), [&](const std::string& piece) {
                return utf8_length(piece) < 3 || !is_specific_word(piece) || known.contains(piece);
            }))
            continue;
        return "the asked '" + p + "' is not a word of this capability";
    }
    return std::nullopt;
}

}  // namespace

void read_asked_target(ProcedureReading& reading) {
    AskCandidate& c = reading.candidate;
    c.target = read_procedure_targets(reading.capability, reading.tokens);
    if (!c.target) {
        c.doubts.emplace_back("the question does not name a result this capability gives");
        return;
    }
    const OutputSpec* out = output_named(reading.capability, *c.target);
    if (out == nullptr) return;
    // A word that makes the output a particular kind of its quantity ("kinetic" energy) and that the
    // question does not say.
    const auto tokens = normalize_and_tokenize(out->meaning);
    for (const std::string& head : noun_phrase_words(tokens, 0, tokens.size()).head_words) {
        const auto kept = distinctive_words(normalized_hyphen_pieces(head), reading.question_set);
        if (!kept.empty()) {
            c.doubts.push_back("the result is the '" + kept.front() + "' one, which the question does not say");
            return;
        }
    }
}

void read_asked_words(ProcedureReading& reading) {
    AskCandidate& c = reading.candidate;
    const ProcedureSpec& capability = reading.capability;
    const NounPhrase phrase = asked_noun_phrase(reading.tokens);
    if (phrase.head_words.empty()) c.doubts.emplace_back("the question does not say which quantity it asks for");
    WordSet asked;
    for (const std::string& w : phrase.head_words) add_content_word(asked, w);
    for (const std::string& w : phrase.complement_words) add_content_word(asked, w);

    if (c.target) {
        const std::size_t shared = common_word_count(target_words(capability, *c.target), asked);
        c.reading_score = static_cast<float>(shared) + (*c.target == capability.primary ? 1.5f : 0.0f);
        for (const InputSpec& in : capability.inputs) {
            if (common_word_count(input_slot_words(in), asked) > shared) {
                c.doubts.push_back("the asked quantity is the input " + in.symbol);
                break;
            }
        }
    }

    if (auto doubt = foreign_asked_word(phrase.head_words, capability_words(capability, c.target)))
        c.doubts.push_back(std::move(*doubt));

    if (phrase.complement_words.empty()) return;
    const WordSet named = result_words(capability);
    for (const std::string& w : phrase.complement_words) {
        for (const std::string& piece : normalized_hyphen_pieces(w)) {
            if (!is_specific_word(piece) || named.contains(piece)) continue;
            c.doubts.push_back("the question asks about a result of '" + piece + "', which this capability does not name");
            return;
        }
    }
}

}  // namespace vorn
