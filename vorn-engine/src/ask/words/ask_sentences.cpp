#include "ask/words/ask_sentences.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "ask/words/ask_clauses.h"
#include "ask/words/ask_sentence_words.h"
#include "ask/words/ask_terms.h"

namespace vorn {

namespace {

namespace sw = sentence_words;

// A phrase of more tokens than this is read no further: a question of many words is read in linear time.
constexpr std::size_t kPhraseReach = 24;
// How far a topic named as an owner is followed to the thing it is of ("the energy of level 2 of a neutron").
constexpr std::size_t kOwnerDepth = 4;

bool in_class(std::span<const std::string_view> table, std::string_view w) { return in_word_table(table, w); }

// The auxiliaries that help another verb, which comes after the subject where they come before it ("does
// an electron move").
constexpr std::string_view kHelping[] = {"do", "does", "did", "can", "could", "will", "would", "should", "must", "may",
                                         "might", "shall"};

bool ends_a_sentence(const QuestionToken& t) { return is_mark(t, ".?!;"); }

// Punctuation within a sentence that ends a clause: the words on either side say things of their own. A
// dash between blanks ("Problem 4 - a proton ...") is one; a dash within a word joins it.
bool ends_clause(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Group) return true;
    if (t.kind != TokenKind::Symbol) return false;
    if (is_mark(t, ",:()[]") || t.raw == "\u2014" || t.raw == "\u2013") return true;
    return t.raw == "-" && t.after_space && k + 1 < tokens.size() && tokens[k + 1].after_space;
}

bool is_denial(std::string_view w) { return in_class(sw::denying, w) || w.ends_with("n't"); }

// An adverb that puts what follows at a distance ("roughly", "virtually"); those of manner ("exactly",
// "relativistically") keep it.
bool distancing_adverb(std::string_view w) { return in_class(sw::distancing_adverbs, w); }

// The word a distancing word needs after it to distance ("close to", "far from"); empty for one alone.
std::string_view distancing_partner(std::string_view w) {
    if (w == "close") return "to";
    if (w == "far" || w == "away" || w == "apart" || w == "removed") return "from";
    if (w == "out" || w == "short") return "of";
    return {};
}

// Whether a word after a noun is a verb: a participle, one of the verbs the word classes know, a form in
// "-s" after a noun in the singular that names nothing the capabilities name, any word after a noun in the
// plural but a noun of what it carries.
bool verb_form(std::string_view w, std::string_view noun, const TextMap<std::vector<std::uint64_t>>& known) {
    // "the electron's": a noun's possessive is no verb.
    if (w.ends_with("'s") || w.ends_with("s'")) return false;
    if (in_class(sw::participles, w) || in_class(sw::being_verbs, w) || in_class(sw::as_verbs, w) || in_class(sw::auxiliaries, w) ||
        in_class(sw::meeting_verbs, w) || in_class(sw::making_verbs, w) || in_class(sw::decay_verbs, w))
        return true;
    if (in_class(sw::nouns_like_verbs, w) || in_class(sw::carrying_nouns, w)) return false;
    if (w.size() > 4 && (w.ends_with("ing") || w.ends_with("ed"))) return true;
    const std::string normal = normalize_word(w);
    if (known.contains(normal)) return false;
    // After a noun in the plural, any word but a noun or a quality written with a hyphen ("levels
    // non-degenerate") is its verb ("electrons reach").
    const bool plural_noun = !noun.empty() && !noun.ends_with('\'') && normalize_word(noun) != noun && !noun.ends_with("ss");
    if (plural_noun) return w.find('-') == std::string_view::npos;
    return w.size() > 3 && normal != w;
}

// A word that links, compares, distances or denies: no word of a noun phrase.
bool closes_phrase(std::string_view w) {
    return in_class(sw::prepositions, w) || in_class(sw::conjunctions, w) || in_class(sw::relatives, w) ||
           in_class(sw::comparing, w) || in_class(sw::distancing, w) || is_denial(w) || in_class(sw::keeping_adverbs, w) ||
           distancing_adverb(w) || in_class(sw::determiners, w) || in_class(sw::asking_verbs, w);
}

// A verb the word classes know: after the head of a phrase, it ends the phrase; before it, the participle
// of one is an adjective ("the scattered photon").
bool known_verb(std::string_view w) {
    return in_class(sw::being_verbs, w) || in_class(sw::auxiliaries, w) || in_class(sw::as_verbs, w) ||
           in_class(sw::meeting_verbs, w) || in_class(sw::making_verbs, w) || in_class(sw::decay_verbs, w);
}

// Whether the verb at k is written in the form of its noun, with a noun or "of" after it: "the decay length",
// "two-body decay of a particle", "the Bohr model of".
bool verb_as_noun(std::span<const QuestionToken> tokens, std::size_t k) {
    const std::string_view w = tokens[k].text;
    if (!in_class(sw::verbs_as_nouns, w) || k + 1 >= tokens.size() || tokens[k + 1].kind != TokenKind::Word) return false;
    const std::string_view next = tokens[k + 1].text;
    return next == "of" || (!closes_phrase(next) && !known_verb(next));
}

PhraseEvent event_of(std::string_view w) {
    if (in_class(sw::meeting_verbs, w)) return PhraseEvent::meeting;
    if (in_class(sw::making_verbs, w)) return PhraseEvent::making;
    if (in_class(sw::decay_verbs, w)) return PhraseEvent::decay;
    return PhraseEvent::none;
}

struct PhraseReader {
    PhraseReader(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values,
                 const TextMap<std::vector<std::uint64_t>>& known, const std::vector<bool>& names, SentenceParts& out)
        : tokens(tokens), values(values), known(known), names(names), out(out) {}

    std::span<const QuestionToken> tokens;
    std::span<const WrittenValue> values;
    const TextMap<std::vector<std::uint64_t>>& known;
    const std::vector<bool>& names;
    SentenceParts& out;

    std::vector<std::size_t> value_at;  // per token: the value whose first token it is

    // The clause being read.
    std::size_t clause = 0;
    std::size_t subject = kNoPhrase;        // its subject
    std::size_t carried = kNoPhrase;        // the subject of the clause before, for a clause that opens with a verb
    std::size_t last = kNoPhrase;           // the phrase read last
    bool after_phrase = false;              // the item before is a phrase
    bool after_verb = false;                // the item before is a verb
    bool at_start = true;                   // nothing read in the clause yet
    bool auxiliary_opened = false;          // the clause opens with an auxiliary ("does a 2 MeV electron move")
    std::size_t apposable = kNoPhrase;      // the phrase a phrase right after "(" or "," names again
    struct Verb {
        std::size_t word = kNoPhrase, subject = kNoPhrase;
        PhraseEvent event = PhraseEvent::none;
        // Its subject stands before it; not so in a question ("what speed does an electron reach").
        bool after_subject = false;
    } verb;
    bool asking_opened = false;  // the clause opens with "what", "how" or "which", whose verbs come before their subjects
    bool verb_awaited = false;   // the phrase before is the subject after an auxiliary: the verb it helps comes next
    struct Pending {
        bool active = false;
        PhraseLink link = PhraseLink::unknown;
        std::size_t to = kNoPhrase, word = kNoPhrase;
        PhraseEvent event = PhraseEvent::none;
    } pending;
    PhraseMark mark = PhraseMark::none;
    std::size_t mark_word = kNoPhrase;
    std::size_t denial = kNoPhrase;  // the clause's first denial: every phrase after it is denied
    // The clauses outside each open bracket: a phrase after ")" stands as before "(".
    struct Outer {
        std::size_t clause, subject, last;
        bool after_phrase, at_start;
        std::size_t open;  // the bracket's token
    };
    // A phrase broken by a bracket before its head ("a 2 MeV (kinetic energy) electron"): the phrase after the
    // bracket goes on with it.
    std::size_t broken = kNoPhrase;
    std::size_t broken_at = kNoPhrase;  // the token right after the bracket, where that phrase goes on
    std::vector<Outer> brackets;
    std::size_t sentence_phrases = 0;  // the first phrase of the sentence being read

    bool word_at(std::size_t k) const { return k < tokens.size() && tokens[k].kind == TokenKind::Word; }
    std::string_view text(std::size_t k) const { return k < tokens.size() ? std::string_view(tokens[k].text) : ""; }

    void new_clause(bool keep_apposable) {
        // A phrase after a comma names again the one before it, unless that one is a place, time or likeness
        // the sentence opens with ("At 300 K, an electron ...").
        apposable = keep_apposable && after_phrase && !opened_by_place() ? last : kNoPhrase;
        if (subject != kNoPhrase) carried = subject;
        ++clause;
        subject = kNoPhrase;
        after_phrase = after_verb = auxiliary_opened = asking_opened = false;
        at_start = true;
        verb = {};
        pending = {};
        mark = PhraseMark::none;
        mark_word = denial = kNoPhrase;
    }

    void set_mark(PhraseMark m, std::size_t k) {
        if (mark != PhraseMark::none) return;
        mark = m;
        mark_word = k;
    }

    void link_next(PhraseLink link, std::size_t to, std::size_t word, PhraseEvent event = PhraseEvent::none) {
        pending = {true, link, to, word, event};
    }

    // The phrase the item before governs: the phrase right before, else the verb's subject, else the clause's.
    std::size_t governor() const {
        if (after_phrase) return last;
        if (verb.subject != kNoPhrase) return verb.subject;
        return subject != kNoPhrase ? subject : carried;
    }

    // The comparison at k with the number or the share that multiplies it before it ("ten times", "half as").
    std::size_t with_multiplier(std::size_t k) const {
        if (k == 0) return k;
        const QuestionToken& before = tokens[k - 1];
        const bool multiplier = before.kind == TokenKind::Number ||
                                (before.kind == TokenKind::Word && (counts_several_in_words(before.text) ||
                                                                    before.text == "half"));
        return multiplier && (text(k) == "times" || text(k) == "as") ? k - 1 : k;
    }

    // "as heavy as", "as black as": a comparison, its last "as" at the returned token.
    std::optional<std::size_t> comparison_as(std::size_t k) const {
        for (std::size_t j = k + 2; j <= k + 3 && j < tokens.size(); ++j) {
            if (!word_at(j - 1) || closes_phrase(tokens[j - 1].text)) return std::nullopt;
            if (text(j) == "as") return j;
        }
        return std::nullopt;
    }

    // The phrase at k: a determiner or count, then words and values up to the head and the values after it.
    std::optional<SentencePhrase> read_phrase(std::size_t k, bool verb_after_head) {
        SentencePhrase p;
        p.first = k;
        if (word_at(k) && in_class(sw::determiners, text(k))) {
            p.determiner = true;
            // "one of 200 MeV/c^2", "each of the products": the determiner stands for the thing.
            if (text(k + 1) == "of") {
                p.lead = p.head = p.last = k;
                return p;
            }
            ++k;
        } else if (word_at(k) && (in_class(sw::counts, text(k)) || counts_several_in_words(text(k)))) {
            p.counted = true;
            ++k;
            if (text(k) == "of") ++k;  // "a pair of"
        } else if (word_at(k) && (text(k) == "no")) {
            p.determiner = true;
            ++k;
        }
        p.lead = k;
        bool content = false;
        std::size_t noun_before_symbol = kNoPhrase;
        while (k < tokens.size() && k - p.first < kPhraseReach && !ends_a_sentence(tokens[k]) && !ends_clause(tokens, k)) {
            const QuestionToken& t = tokens[k];
            if (value_at[k] != kNoPhrase) {
                const std::size_t v = value_at[k];
                const WrittenValue& w = values[v];
                // A number without a unit that opens the phrase counts what follows ("26 protons").
                if (!content && !w.unit && w.percent == 0 && w.unread_unit.empty() && k == p.lead && p.lead == p.first &&
                    word_at(w.end + 1) && !closes_phrase(text(w.end + 1)))
                    p.counted = true;
                p.last = std::max(w.end, w.after > 0 ? w.after - 1 : w.end);
                k = p.last + 1;
                content = true;
                continue;
            }
            if (t.kind == TokenKind::Number) break;
            // A dash written within a word joins it ("uranium-238", "spin-1/2").
            if (t.raw == "-" && content && !t.after_space && k + 1 < tokens.size() && !tokens[k + 1].after_space) {
                ++k;
                continue;
            }
            if (t.kind == TokenKind::Symbol) {
                // "n = 2": a symbol with its value is one phrase.
                if ((t.raw == "=" || t.raw == "\u2248") && content && k + 1 < tokens.size() &&
                    tokens[k + 1].kind == TokenKind::Number) {
                    // "level n = 2", "energy E = 2 eV": the noun before the symbol is the head.
                    if (noun_before_symbol != kNoPhrase) p.head = noun_before_symbol;
                    ++k;
                    continue;
                }
                break;
            }
            if (t.kind != TokenKind::Word) break;
            const std::string_view w = t.text;
            // A participle before a noun is an adjective ("the third excited level"); one before anything
            // else says what the phrase does ("an electron trapped in a box").
            const bool before_noun = (in_class(sw::participles, w) || w.ends_with("ed") || w.ends_with("ing")) &&
                                     word_at(k + 1) && !closes_phrase(text(k + 1)) && !known_verb(text(k + 1)) &&
                                     !in_class(sw::participles, text(k + 1));
            const bool noun_use = verb_as_noun(tokens, k);
            if (closes_phrase(w) || (content && known_verb(w) && !before_noun && !noun_use)) break;
            // "a body heavier than a proton": the comparison is no word of the body.
            if (p.head != kNoPhrase && text(k + 1) == "than") break;
            // After an auxiliary's subject, a word that names no thing is the verb it helps.
            const bool helped_verb = verb_after_head && !in_class(sw::thing_nouns, w) && !in_class(sw::carrying_nouns, w) &&
                                     !known.contains(normalize_word(w));
            if (p.head != kNoPhrase && !before_noun && !noun_use && (helped_verb || verb_form(w, text(p.head), known))) break;
            noun_before_symbol = p.head;
            p.head = p.last = k;
            content = true;
            ++k;
            if (w.ends_with("'s") || w.ends_with("s'")) {
                p.possessive = true;
                break;
            }
        }
        if (!content) return std::nullopt;
        return p;
    }

    void add_phrase(SentencePhrase p) {
        const std::size_t index = out.phrases.size();
        p.clause = clause;
        const bool goes_on = broken != kNoPhrase && p.first == broken_at;
        if (goes_on) {
            // It stands as the phrase it goes on with stood, which names it again.
            SentencePhrase& before = out.phrases[broken];
            p.first = before.first;
            p.determiner = before.determiner;
            p.counted = before.counted;
            p.link = before.link;
            p.to = before.to;
            p.link_word = before.link_word;
            p.event = before.event;
            p.mark = before.mark;
            p.mark_word = before.mark_word;
            if (subject == broken) subject = index;
            before.link = PhraseLink::apposition;
            before.to = index;
        } else if (pending.active) {
            p.link = pending.link;
            p.to = pending.to;
            p.link_word = pending.word;
            p.event = pending.event;
        } else if (apposable != kNoPhrase && at_start) {
            p.link = PhraseLink::apposition;
            p.to = apposable;
        } else if (at_start && mark != PhraseMark::none) {
            // "Like any particle, ...", "Near resonance, ...": what the clause is compared with or near to.
            p.link = PhraseLink::place;
        } else if (subject == kNoPhrase && (!after_phrase || opened_by_place())) {
            p.link = PhraseLink::subject;
            subject = index;
        } else {
            p.to = last;
        }
        if (p.mark != PhraseMark::none) {
            // Marked before the bracket that broke it.
        } else if (mark != PhraseMark::none) {
            p.mark = mark;
            p.mark_word = mark_word;
        } else if (denial != kNoPhrase) {
            p.mark = PhraseMark::denied;
            p.mark_word = denial;
        } else if (p.determiner && text(p.first) == "no") {
            p.mark = PhraseMark::denied;
            p.mark_word = p.first;
        }
        // "the electron's wavelength": the owner names whose the phrase after it is, which stands as it stood.
        if (after_phrase && last != kNoPhrase && out.phrases[last].possessive && out.phrases[last].last + 1 == p.first) {
            SentencePhrase& owner = out.phrases[last];
            p.link = owner.link;
            p.to = owner.to;
            p.link_word = owner.link_word;
            p.event = owner.event;
            if (subject == last) subject = index;
            owner.link = PhraseLink::owner;
            owner.to = index;
        }
        if (p.head != kNoPhrase) {
            p.thing = in_class(sw::thing_nouns, text(p.head)) || names[p.head];
            // "a proton beam", "an electron gas": a name before what carries it.
            for (std::size_t k = p.lead; k < p.head && !p.thing; ++k) p.thing = names[k] && in_class(sw::carrying_nouns, text(p.head));
        }
        for (std::size_t k = p.first; k <= p.last && k < tokens.size(); ++k) out.phrase_of[k] = static_cast<std::uint32_t>(index + 1);
        out.phrases.push_back(p);
        pending = {};
        mark = PhraseMark::none;
        mark_word = kNoPhrase;
        broken = kNoPhrase;
        last = index;
        after_phrase = true;
        after_verb = at_start = false;
    }

    // Whether the clause so far is a place or time it opens with ("At room temperature (300 K) an electron
    // ...", "In a long molecule an electron ..."): the phrase after it is the clause's subject.
    bool opened_by_place() const {
        if (last == kNoPhrase) return false;
        std::size_t p = last;
        while (out.phrases[p].link == PhraseLink::apposition && out.phrases[p].to != kNoPhrase) p = out.phrases[p].to;
        return out.phrases[p].link == PhraseLink::place && out.phrases[p].to == kNoPhrase;
    }

    void read_verb(std::size_t& k) {
        const std::string_view w = text(k);
        // A clause with no phrase before its verb takes the subject of the clause before ("An electron, at
        // rest, is struck by ...").
        // Not in a question, where the subject comes after the verb ("how much later than light does an
        // electron arrive"), nor a phrase the clause compares, distances or denies.
        if (after_phrase && subject == kNoPhrase && last != kNoPhrase && out.phrases[last].clause == clause &&
            !asking_opened && out.phrases[last].mark == PhraseMark::none &&
            (out.phrases[last].link == PhraseLink::apposition || out.phrases[last].link == PhraseLink::unknown)) {
            out.phrases[last].link = PhraseLink::subject;
            out.phrases[last].to = kNoPhrase;
            subject = last;
        }
        // A verb after a verb goes on with its subject ("is struck by"); a participle right after a phrase says
        // what that phrase does or undergoes ("a neutron moving at"); any other verb is its clause's subject's.
        const bool participle = in_class(sw::participles, w) || (w.size() > 4 && (w.ends_with("ing") || w.ends_with("ed")));
        std::size_t verb_subject = subject != kNoPhrase ? subject : carried;
        if (after_verb) {
            verb_subject = verb.subject;
        } else if (after_phrase && (participle || subject == kNoPhrase)) {
            verb_subject = last;
        }
        if (at_start && in_class(kHelping, w)) auxiliary_opened = true;
        if (at_start && in_class(sw::asking_verbs, w)) asking_opened = true;
        const bool inverted = asking_opened && subject == kNoPhrase && !after_verb &&
                              (in_class(sw::auxiliaries, w) || in_class(sw::being_verbs, w));
        verb = {k, verb_subject, event_of(w), after_phrase && !inverted};
        if (in_class(sw::being_verbs, w)) {
            link_next(PhraseLink::said, verb_subject, k);
        } else if (verb.event != PhraseEvent::none) {
            link_next(PhraseLink::party, verb_subject, k, verb.event);
        } else if (!in_class(sw::auxiliaries, w) || w == "has" || w == "have" || w == "had" || w == "having") {
            link_next(PhraseLink::object, verb_subject, k);
        }
        after_verb = true;
        after_phrase = at_start = verb_awaited = false;
        // Its particle and a pronoun it is said to ("work out the ...", "tell me the ..."): no phrase.
        while (!in_class(sw::being_verbs, w) &&
               (((text(k + 1) == "out" || text(k + 1) == "up") && text(k + 2) != "of") || text(k + 1) == "me" ||
                text(k + 1) == "us"))
            ++k;
    }

    void read_preposition(std::size_t& k) {
        const std::string_view w = text(k);
        if (w == "as") {
            if (const auto second = comparison_as(k)) {
                set_mark(PhraseMark::compared, with_multiplier(k));
                k = *second;
                return;
            }
            if (text(k + 1) == "well" && text(k + 2) == "as") {  // "as well as": and
                if (after_phrase) link_next(PhraseLink::joined, last, k);
                k += 2;
                return;
            }
            // "treat it as", "behaves as", "glows as": said of what comes before.
            link_next(PhraseLink::said, governor(), k);
            after_phrase = after_verb = false;
            return;
        }
        if ((after_verb && verb.event != PhraseEvent::none) ||
            (verb.event == PhraseEvent::decay && (w == "into" || w == "to"))) {
            // "collides with", "scatters off", "is struck by", "made of", "decays (at rest) into".
            link_next(PhraseLink::party, verb.subject, verb.word, verb.event);
        } else if (w == "of" && after_phrase && out.phrases[last].head != kNoPhrase) {
            const bool gathering = in_class(sw::gathering_nouns, normalize_word(text(out.phrases[last].head)));
            link_next(gathering ? PhraseLink::gathered : PhraseLink::owner, last, k);
        } else if (w == "by" && after_verb) {
            // "the power radiated by a blackbody": whose the radiated power is.
            link_next(PhraseLink::owner, verb.subject, k);
        } else {
            link_next(PhraseLink::place, governor(), k);
        }
        after_phrase = after_verb = false;
    }

    void read() {
        value_at.assign(tokens.size(), kNoPhrase);
        for (std::size_t v = 0; v < values.size(); ++v)
            for (std::size_t k : {values[v].first(), values[v].number})
                if (k < tokens.size()) value_at[k] = v;
        out.phrase_of.assign(tokens.size(), 0);
        bool answer_awaited = false;  // a sentence ended in "?": a denial opening the next answers it
        std::size_t asked_phrases = 0;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const QuestionToken& t = tokens[k];
            if (answer_awaited) {
                answer_awaited = false;
                if (t.kind == TokenKind::Word && is_denial(t.text))
                    for (std::size_t p = asked_phrases; p < out.phrases.size(); ++p)
                        if (out.phrases[p].mark == PhraseMark::none) {
                            out.phrases[p].mark = PhraseMark::denied;
                            out.phrases[p].mark_word = k;
                        }
            }
            if (ends_a_sentence(t)) {
                if (t.raw == "?") {
                    answer_awaited = true;
                    asked_phrases = sentence_phrases;
                }
                new_clause(false);
                carried = kNoPhrase;
                brackets.clear();
                sentence_phrases = out.phrases.size();
                continue;
            }
            if (ends_clause(tokens, k)) {
                if (t.raw == "(" || t.raw == "[") {
                    brackets.push_back({clause, subject, last, after_phrase, at_start, k});
                    new_clause(true);
                } else if ((t.raw == ")" || t.raw == "]") && !brackets.empty()) {
                    const Outer outer = brackets.back();
                    brackets.pop_back();
                    new_clause(false);
                    subject = outer.subject;
                    last = outer.last;
                    after_phrase = outer.after_phrase;
                    // A bracket that opens the clause ("(a) Find ...") leaves it opening.
                    at_start = outer.at_start;
                    if (after_phrase && last != kNoPhrase && out.phrases[last].head == kNoPhrase &&
                        out.phrases[last].last + 1 == outer.open && word_at(k + 1)) {
                        broken = last;
                        broken_at = k + 1;
                    }
                } else {
                    new_clause(t.raw == ",");
                }
                continue;
            }
            if (t.kind == TokenKind::Symbol) {
                if (t.raw != "=") after_phrase = after_verb = false;
                continue;
            }
            const std::string_view w = t.text;
            if (t.kind == TokenKind::Word) {
                if (is_denial(w)) {
                    if (denial == kNoPhrase) denial = k;
                    // "no photons": the denial opens the phrase it denies.
                    if (w != "no" || !word_at(k + 1) || closes_phrase(text(k + 1))) continue;
                }
                if (w == "as") {
                    read_preposition(k);
                    continue;
                }
                if (in_class(sw::comparing, w)) {
                    // "heavier than a proton": the comparison opens with the word it compares by.
                    const bool by_word = w == "than" && after_phrase && out.phrases[last].head + 1 == k &&
                                         out.phrases[last].head == out.phrases[last].lead;
                    set_mark(PhraseMark::compared, by_word ? out.phrases[last].lead : with_multiplier(k));
                    // "similar to", "different from", "compared with": the preposition is the comparison's.
                    if (const std::string_view next = text(k + 1); next == "to" || next == "with" || next == "from") ++k;
                    continue;
                }
                // "scatters off an electron": after an event, its preposition.
                if (in_class(sw::distancing, w) && after_verb && verb.event != PhraseEvent::none &&
                    distancing_partner(w).empty()) {
                    read_preposition(k);
                    continue;
                }
                if (in_class(sw::distancing, w)) {
                    const std::string_view partner = distancing_partner(w);
                    if (partner.empty() || text(k + 1) == partner || (w == "far" && text(k + 1) == "away")) {
                        set_mark(PhraseMark::distanced, k);
                        if (!partner.empty()) ++k;
                        if (w == "far" && text(k) == "away" && text(k + 1) == "from") ++k;
                        link_next(PhraseLink::place, governor(), k);
                        after_phrase = after_verb = false;
                        continue;
                    }
                }
                if (distancing_adverb(w) && !in_class(sw::participles, w)) {
                    set_mark(PhraseMark::distanced, k);
                    continue;
                }
                if (in_class(sw::keeping_adverbs, w) && !(w == "then" || w == "so")) continue;
                // An adverb of manner after a verb or before a determiner ("calculate relativistically the ...").
                if (w.size() > 5 && w.ends_with("ly") && (after_verb || (word_at(k + 1) && closes_phrase(text(k + 1)))))
                    continue;
                if (in_class(sw::prepositions, w)) {
                    read_preposition(k);
                    continue;
                }
                if (w == "and" || w == "or") {
                    if (after_phrase) link_next(PhraseLink::joined, last, k);
                    continue;
                }
                if (in_class(sw::conjunctions, w)) {
                    new_clause(false);
                    continue;
                }
                if (in_class(sw::relatives, w)) {
                    // "the probability that an electron ...": "that" opens a clause with a subject of its own.
                    const bool own_subject = w == "that" && word_at(k + 1) &&
                                             (in_class(sw::determiners, text(k + 1)) || in_class(sw::counts, text(k + 1)));
                    const std::size_t owner = after_phrase && !own_subject ? last : kNoPhrase;
                    new_clause(false);
                    // "a body that strikes a proton": the relative clause speaks of the phrase before it.
                    if (owner != kNoPhrase) {
                        last = owner;
                        after_phrase = true;
                        at_start = false;
                    }
                    continue;
                }
                // After an auxiliary, the verb it helps ("will tunnel").
                const bool helped = after_verb && verb.after_subject && in_class(kHelping, text(verb.word)) &&
                                    !closes_phrase(w) && !in_class(sw::counts, w) && w != "no";
                // A clause that opens with a word before a determiner or "me" opens with its verb: "Work out the
                // energy ...", "Tell me the ...".
                const std::string_view next = text(k + 1);
                const bool opening = at_start && (in_class(sw::opening_verbs, w) ||
                                                  (word_at(k + 1) && (in_class(sw::determiners, next) || next == "me" ||
                                                                      next == "us" || next == "out" || next == "up")));
                const bool participle = (after_verb || !pending.active) && !in_class(sw::nouns_like_verbs, w) &&
                                        (in_class(sw::participles, w) || (w.size() > 4 && (w.ends_with("ing") || w.ends_with("ed"))));
                // "the probability of finding the electron": a verb after a preposition, with its object.
                const bool gerund = pending.active && w.size() > 4 && w.ends_with("ing") && !in_class(sw::nouns_like_verbs, w) &&
                                    word_at(k + 1) && (in_class(sw::determiners, next) || in_class(sw::counts, next));
                const bool after_noun = after_phrase && last != kNoPhrase && out.phrases[last].head != kNoPhrase &&
                                        verb_form(w, text(out.phrases[last].head), known);
                const bool noun_use = verb_as_noun(tokens, k);
                const bool after_value = after_phrase && last != kNoPhrase && out.phrases[last].head == kNoPhrase &&
                                         !in_class(sw::determiners, w) && verb_form(w, "", known);
                const bool awaited = verb_awaited && after_phrase && !closes_phrase(w);
                if (!noun_use && (known_verb(w) || opening || in_class(sw::asking_verbs, w) || helped || participle ||
                                  gerund || after_noun || after_value || awaited)) {
                    read_verb(k);
                    continue;
                }
            }
            if (t.kind == TokenKind::Word || t.kind == TokenKind::Number) {
                // A subject after its auxiliary ("does an electron move", "how fast will protons go"): the
                // word after its head is the verb the auxiliary helps.
                const bool verb_after_head =
                    (auxiliary_opened && subject == kNoPhrase) ||
                    (after_verb && !verb.after_subject && verb.word != kNoPhrase && in_class(kHelping, text(verb.word)));
                if (auto p = read_phrase(k, verb_after_head)) {
                    k = p->last;
                    add_phrase(*p);
                    verb_awaited = verb_after_head;
                    continue;
                }
                after_phrase = after_verb = false;
            }
        }
    }
};

bool thing_or_plain(const SentencePhrase& p) { return p.thing; }

}  // namespace

std::size_t SentenceParts::value_thing(std::size_t value) const {
    if (value >= value_phrase.size()) return kNoPhrase;
    std::size_t p = value_phrase[value];
    for (std::size_t step = 0; p != kNoPhrase && step < kPhraseReach; ++step) {
        const SentencePhrase& ph = phrases[p];
        if (thing_or_plain(ph)) return p;
        // "the speed of the neutron is 2200 m/s": the thing the phrase is of.
        for (std::size_t q = p + 1; q < phrases.size() && q <= p + 2; ++q)
            if ((phrases[q].link == PhraseLink::owner || phrases[q].link == PhraseLink::gathered) && phrases[q].to == p &&
                phrases[q].thing)
                return q;
        switch (ph.link) {
            case PhraseLink::place:
            case PhraseLink::owner:
            case PhraseLink::said:
            case PhraseLink::apposition:
            case PhraseLink::joined:
            case PhraseLink::object:
            case PhraseLink::gathered:
                p = ph.to;
                break;
            default:
                return kNoPhrase;
        }
    }
    return kNoPhrase;
}

namespace {

// The phrase a phrase stands for: through what it is joined to, named again as, or said to be.
std::size_t root_of(const std::vector<SentencePhrase>& phrases, std::size_t p) {
    for (std::size_t step = 0; p != kNoPhrase && step < kPhraseReach; ++step) {
        const SentencePhrase& ph = phrases[p];
        if ((ph.link != PhraseLink::joined && ph.link != PhraseLink::apposition && ph.link != PhraseLink::said) ||
            ph.to == kNoPhrase)
            return p;
        p = ph.to;
    }
    return p;
}

}  // namespace

bool SentenceParts::on_topic_side(std::size_t phrase) const {
    if (topic == kNoPhrase) return phrases[root_of(phrases, phrase)].link != PhraseLink::party;
    return root_of(phrases, phrase) == root_of(phrases, topic);
}

PhraseStanding SentenceParts::standing(std::size_t phrase) const {
    std::size_t p = phrase;
    // A mark of a phrase the name stands in takes it back as well ("twice the mass of a proton"), through
    // what the name is of, gathered in, joined to or named again as; not through a place it is in.
    bool marks_reach = true;
    for (std::size_t step = 0; p != kNoPhrase && step < kPhraseReach; ++step) {
        const SentencePhrase& ph = phrases[p];
        if (ph.mark != PhraseMark::none && marks_reach)
            return {PhraseStanding::Kind::marked, std::min(ph.mark_word, phrases[phrase].first)};
        marks_reach = marks_reach && (ph.link == PhraseLink::owner || ph.link == PhraseLink::gathered ||
                                      ph.link == PhraseLink::joined || ph.link == PhraseLink::apposition);
        // The other side of an event whose party is the topic ("A proton strikes the electron ... of the electron").
        if (topic != kNoPhrase && !on_topic_side(p))
            for (std::size_t q = 0; q < phrases.size(); ++q)
                if (phrases[q].link == PhraseLink::party && root_of(phrases, phrases[q].to) == root_of(phrases, p) &&
                    on_topic_side(q))
                    return {PhraseStanding::Kind::party, phrases[phrase].first, phrases[q].event};
        switch (ph.link) {
            case PhraseLink::party:
                if (on_topic_side(p)) return {};
                return {PhraseStanding::Kind::party, std::min(ph.link_word, phrases[phrase].first), ph.event};
            case PhraseLink::unknown:
                return {PhraseStanding::Kind::unlinked, phrases[phrase].first};
            case PhraseLink::subject:
            case PhraseLink::said:  // what it is said to be stands as it stands
                return {};
            default:
                if (ph.to == kNoPhrase) return {};
                p = ph.to;
        }
    }
    return {};
}

SentenceParts read_sentence_parts(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values,
                                  const TextMap<std::vector<std::uint64_t>>& known_words, const std::vector<bool>& names) {
    SentenceParts parts;
    if (tokens.empty()) return parts;
    PhraseReader reader(tokens, values, known_words, names, parts);
    reader.read();
    parts.value_phrase.assign(values.size(), kNoPhrase);
    for (std::size_t v = 0; v < values.size(); ++v)
        if (values[v].number < parts.phrase_of.size() && parts.phrase_of[values[v].number] != 0)
            parts.value_phrase[v] = parts.phrase_of[values[v].number] - 1;

    // The topic: what the asked phrase is of, followed to the thing it names.
    const auto clause = asked_quantity_clause(tokens);
    const auto start = asked_phrase_start(tokens, clause);
    if (!start) return parts;
    std::size_t asked = kNoPhrase;
    for (std::size_t p = 0; p < parts.phrases.size(); ++p)
        if (parts.phrases[p].first >= *start && parts.phrases[p].first < clause.second) {
            asked = p;
            break;
        }
    if (asked == kNoPhrase) return parts;
    const auto owner_of = [&](std::size_t of) {
        for (std::size_t q = of + 1; q < parts.phrases.size() && q <= of + 3; ++q)
            if ((parts.phrases[q].link == PhraseLink::owner || parts.phrases[q].link == PhraseLink::gathered) && parts.phrases[q].to == of)
                return q;
        for (std::size_t q = of; q-- > 0 && q + 2 >= of;)
            if (parts.phrases[q].link == PhraseLink::owner && parts.phrases[q].to == of) return q;
        return kNoPhrase;
    };
    // The subject a pronoun stands for: the first thing a sentence before the asked clause speaks of.
    const auto antecedent = [&] {
        std::size_t first_thing = kNoPhrase;
        for (std::size_t p = 0; p < parts.phrases.size() && parts.phrases[p].first < clause.first; ++p) {
            if (!parts.phrases[p].thing) continue;
            if (parts.phrases[p].link == PhraseLink::subject) return p;
            if (first_thing == kNoPhrase) first_thing = p;
        }
        return first_thing;
    };
    std::size_t owner = owner_of(asked);
    const SentencePhrase& a = parts.phrases[asked];
    if (owner == kNoPhrase && a.determiner) {
        const std::string_view d = tokens[a.first].text;
        if (d == "its" || d == "their" || d == "his" || d == "her") owner = antecedent();
    }
    for (std::size_t depth = 0; owner != kNoPhrase && !parts.phrases[owner].thing && depth < kOwnerDepth; ++depth) {
        const std::size_t deeper = owner_of(owner);
        if (deeper == kNoPhrase) break;
        owner = deeper;
    }
    if (owner == kNoPhrase || !parts.phrases[owner].thing) return parts;
    // "the electron", "the particle": the one named before.
    const SentencePhrase& o = parts.phrases[owner];
    if (o.first >= clause.first && o.head != kNoPhrase) {
        const std::string head = normalize_word(tokens[o.head].text);
        std::size_t before = kNoPhrase;
        for (std::size_t p = 0; p < parts.phrases.size() && parts.phrases[p].first < clause.first; ++p)
            if (parts.phrases[p].head != kNoPhrase && normalize_word(tokens[parts.phrases[p].head].text) == head) {
                before = p;
                break;
            }
        if (before == kNoPhrase && in_class(sw::thing_nouns, tokens[o.head].text)) before = antecedent();
        if (before != kNoPhrase) owner = before;
    }
    parts.topic = owner;
    return parts;
}

}  // namespace vorn
