// Whether the words around a case or a particle the question names say that it is what the question is
// about, read from the parts of its sentence: the phrase the name stands in, what links it, and the
// words that compare, distance or deny it.
#include <algorithm>

#include "ask/reading/ask_reading.h"
#include "ask/words/ask_sentence_words.h"

namespace vorn {

namespace {

using Verdict = NameAssertion::Verdict;
namespace sw = sentence_words;

bool is_word_token(std::span<const QuestionToken> tokens, std::size_t k) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word;
}

// The word before k where it is a word, which shows the construction with it ("Using an electron").
std::size_t with_word_before(std::span<const QuestionToken> tokens, std::size_t k) {
    return k > 0 && is_word_token(tokens, k - 1) ? k - 1 : k;
}

// The words a state is named after: "on resonance", "at resonance", "tuned to resonance".
bool names_state(const QuestionToken& t) {
    static constexpr std::string_view kStateWords[] = {"on", "at", "to", "in", "into"};
    return t.kind == TokenKind::Word && in_word_table(kStateWords, t.text);
}

bool a_product_role(QuantityRole role) {
    return role == QuantityRole::product || role == QuantityRole::heavy_product || role == QuantityRole::light_product;
}

}  // namespace

NameAssertion name_assertion(const ProcedureReading& r, std::size_t first, std::size_t last, CaseForm form,
                             QuantityRole role, bool particle) {
    const auto tokens = r.tokens;
    const SentenceParts& parts = r.question().sentences;
    NameAssertion a{Verdict::asserted, first, last};
    const auto open = [&](std::size_t from, std::size_t to) {
        a.verdict = Verdict::unasserted;
        a.from = std::min(from, first);
        a.to = std::max(to, last);
        return a;
    };
    const SentencePhrase* phrase = parts.phrase_at(last);
    if (phrase == nullptr) return open(with_word_before(tokens, first), last);
    const SentencePhrase& p = *phrase;
    // What a count counts is asked ("how many photons", "the number of photons"); "the occupation number of a
    // photon mode" counts the mode, and photons are its case.
    if (last == p.head) {
        const bool how_many = p.counted && is_word(tokens, p.first, "many") && p.first > 0 && is_word(tokens, p.first - 1, "how");
        const bool number_of = p.link == PhraseLink::owner && p.to != kNoPhrase && parts.phrases[p.to].head != kNoPhrase &&
                               is_word(tokens, parts.phrases[p.to].head, "number");
        if (how_many || number_of) {
            a.verdict = Verdict::asked;
            return a;
        }
    }
    // A quality before the name that takes it back ("a massive neutrino", "a greyish blackbody").
    for (std::size_t k = p.lead; k < first; ++k)
        if (is_word_token(tokens, k) && (sw::classes_of(tokens[k].text) & sw::is_taking_back)) return open(k, last);
    // A particle in the singular before another noun names that noun ("an electron neutrino", "a proton
    // detector"), but for one that carries it or a quantity of the capability ("an electron beam", "the
    // proton mass"); a stop word after it is no noun ("a 2 MeV electron, please"), nor a word in the form of
    // a verb's, nor any word after particles in the plural.
    const auto another_noun = [&] {
        if (p.head == kNoPhrase || last >= p.head || (sw::classes_of(tokens[p.head].text) & sw::is_carrying)) return false;
        const std::string& head = r.question().whole_words[p.head];
        const std::string_view written = tokens[p.head].text;
        return !head.empty() && !r.words().result_words.contains(head) && tokens[last].text == normalize_word(tokens[last].text) &&
               !written.ends_with('s') && !written.ends_with("ed") && !written.ends_with("ing");
    };
    if (particle && another_noun())
        return open(with_word_before(tokens, p.first), p.head);
    switch (form) {
        case CaseForm::state:
            // A state after the word it is named after, with no determiner: "on resonance".
            if (p.determiner || p.counted || p.link != PhraseLink::place || p.link_word == kNoPhrase ||
                !names_state(tokens[p.link_word]))
                return open(with_word_before(tokens, p.link_word != kNoPhrase ? std::min(p.link_word, p.first) : p.first), last);
            a.from = p.link_word;
            break;
        case CaseForm::one: {
            // One thing, with its article and in the singular ("two photons" are no one product); a thing
            // joined to one with its article takes that article ("a muon and neutrino").
            if (p.counted || tokens[first].text != normalize_word(tokens[first].text) ||
                (!p.determiner && p.link != PhraseLink::joined))
                return open(with_word_before(tokens, p.first), last);
            a.from = p.first;
            break;
        }
        case CaseForm::any_number:
        case CaseForm::quality:
            a.from = p.first;
            break;
    }
    const std::size_t index = static_cast<std::size_t>(&p - parts.phrases.data());
    const PhraseStanding standing = parts.standing(index);
    switch (standing.kind) {
        case PhraseStanding::Kind::about:
            break;
        case PhraseStanding::Kind::party:
            // The products of a decay are what a product's input is of.
            if (standing.event == PhraseEvent::decay && a_product_role(role)) break;
            return open(standing.from, last);
        case PhraseStanding::Kind::marked:
            return open(standing.from, standing.from);
        case PhraseStanding::Kind::unlinked:
            return open(with_word_before(tokens, standing.from), last);
    }
    // Named as what a quantity the capability does not speak of is of, where that quantity is given to
    // another ("a body with the charge of an electron"): no word of that phrase is one of the capability's.
    // A quantity asked or said of it ("what is the charge of an electron") is its own.
    if (p.link == PhraseLink::owner && p.to != kNoPhrase && parts.phrases[p.to].to != kNoPhrase &&
        (parts.phrases[p.to].link == PhraseLink::place || parts.phrases[p.to].link == PhraseLink::object)) {
        const SentencePhrase& of = parts.phrases[p.to];
        if (of.head != kNoPhrase && !of.thing && !(sw::classes_of(tokens[of.head].text) & sw::is_carrying) &&
            !r.question().whole_words[of.head].empty() && !is_generic_word(r.question().whole_words[of.head])) {
            bool known = false;
            for (std::size_t k = of.lead; k <= of.head && !known; ++k)
                known = r.words().result_words.contains(r.question().whole_words[k]);
            if (!known) return open(of.first, last);
        }
    }
    return a;
}

std::size_t name_reach(const ProcedureReading& r, std::size_t last) {
    const SentencePhrase* p = r.question().sentences.phrase_at(last);
    if (p == nullptr || p->head == kNoPhrase || p->head <= last || !(sw::classes_of(r.tokens[p->head].text) & sw::is_carrying))
        return last;
    return p->head;
}

}  // namespace vorn
