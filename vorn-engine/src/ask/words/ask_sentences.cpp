#include "ask/words/ask_sentences.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "ask/words/ask_clauses.h"
#include "ask/words/ask_sentence_words.h"
#include "ask/words/ask_terms.h"

namespace vorn {

using namespace std::literals;

namespace {

// Whether two short words are one, compared in place: asked of most words of every question.
bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

namespace sentence_words {

namespace {

// The lists in one open-addressed table of word views, made on first use: asked of every word of every
// question, it hashes a word once and compares it with one or two entries.
constexpr std::size_t kClassSlots = 1024;

std::uint32_t class_hash(std::string_view w) {
    std::uint32_t h = 2166136261u;
    for (const char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

struct ClassTable {
    std::array<std::string_view, kClassSlots> words{};
    std::array<std::uint32_t, kClassSlots> classes{};

    void add(std::span<const std::string_view> list, std::uint32_t c) {
        for (std::string_view w : list) {
            std::size_t i = class_hash(w) & (kClassSlots - 1);
            while (!words[i].empty() && words[i] != w) i = (i + 1) & (kClassSlots - 1);
            words[i] = w;
            classes[i] |= c;
        }
    }
};

const ClassTable& class_table() {
    static const ClassTable table = [] {
        ClassTable t;
        t.add(determiners, is_determiner);
        t.add(counts, is_count);
        t.add(prepositions, is_preposition);
        t.add(conjunctions, is_conjunction);
        t.add(relatives, is_relative);
        t.add(being_verbs, is_being);
        t.add(as_verbs, is_as_verb);
        t.add(opening_verbs, is_opening);
        t.add(asking_verbs, is_asking);
        t.add(auxiliaries, is_auxiliary);
        t.add(helping_verbs, is_helping);
        t.add(meeting_verbs, is_meeting);
        t.add(making_verbs, is_making);
        t.add(decay_verbs, is_decay);
        t.add(participles, is_participle);
        t.add(nouns_like_verbs, is_noun_like_verb);
        t.add(verbs_as_nouns, is_verb_as_noun);
        t.add(comparing, is_comparing);
        t.add(distancing, is_distancing);
        t.add(distancing_adverbs, is_distancing_adverb);
        t.add(denying, is_denying);
        t.add(taking_back, is_taking_back);
        t.add(keeping_adverbs, is_keeping);
        t.add(carrying_nouns, is_carrying);
        t.add(gathering_nouns, is_gathering);
        t.add(thing_nouns, is_thing);
        return t;
    }();
    return table;
}

}  // namespace

std::uint32_t classes_of(std::string_view word) {
    const ClassTable& t = class_table();
    for (std::size_t i = class_hash(word) & (kClassSlots - 1); !t.words[i].empty(); i = (i + 1) & (kClassSlots - 1))
        if (same(t.words[i], word)) return t.classes[i];
    return 0;
}

}  // namespace sentence_words

namespace {

namespace sw = sentence_words;

// A phrase of more tokens than this is read no further: a question of many words is read in linear time.
constexpr std::size_t kPhraseReach = 24;
// How far a topic named as an owner is followed to the thing it is of ("the energy of level 2 of a neutron").
constexpr std::size_t kOwnerDepth = 4;

// The classes that close a noun phrase: a word that links, compares, distances or denies.
constexpr std::uint32_t kClosing = sw::is_preposition | sw::is_conjunction | sw::is_relative | sw::is_comparing |
                                   sw::is_distancing | sw::is_denying | sw::is_keeping | sw::is_distancing_adverb |
                                   sw::is_determiner | sw::is_asking;
// The verbs the word classes know: after the head of a phrase, one ends the phrase; before it, the
// participle of one is an adjective ("the scattered photon").
constexpr std::uint32_t kVerbs =
    sw::is_being | sw::is_auxiliary | sw::is_as_verb | sw::is_meeting | sw::is_making | sw::is_decay;

bool ends_a_sentence(const QuestionToken& t) { return is_mark(t, ".?!;"); }

// Punctuation within a sentence that ends a clause: the words on either side say things of their own. A
// dash between blanks ("Problem 4 - a proton ...") is one; a dash within a word joins it.
bool ends_clause(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Group) return true;
    if (t.kind != TokenKind::Symbol) return false;
    if (is_mark(t, ",:()[]") || same(t.raw, "\u2014") || same(t.raw, "\u2013")) return true;
    return same(t.raw, "-") && t.after_space && k + 1 < tokens.size() && tokens[k + 1].after_space;
}

// The word a distancing word needs after it to distance ("close to", "far from"); empty for one alone.
std::string_view distancing_partner(std::string_view w) {
    if (same(w, "close")) return "to";
    if (same(w, "far") || same(w, "away") || same(w, "apart") || same(w, "removed")) return "from";
    if (same(w, "out") || same(w, "short")) return "of";
    return {};
}

// What a word's ending says of it, one bit each, read once per word.
enum WordForm : std::uint8_t {
    form_participle = 1u << 0,  // "trapped", "moving": longer than four letters, in "-ed" or "-ing"
    form_ing = 1u << 1,         // a participle in "-ing"
    form_possessive = 1u << 2,  // "electron's", "electrons'"
    form_negated = 1u << 3,     // "isn't", "doesn't"
    form_adverb = 1u << 4,      // longer than five letters, in "-ly"
    form_hyphened = 1u << 5,    // "non-degenerate"
};

std::uint8_t form_of(std::string_view w) {
    // Asked of every word: its last letters compared one by one, and its hyphen looked for in one pass.
    const std::size_t n = w.size();
    const auto last = [&](std::size_t i) { return i < n ? w[n - 1 - i] : '\0'; };
    std::uint8_t f = 0;
    if (n > 4 && last(2) == 'i' && last(1) == 'n' && last(0) == 'g') f |= form_participle | form_ing;
    if (n > 4 && last(1) == 'e' && last(0) == 'd') f |= form_participle;
    if ((last(1) == '\'' && last(0) == 's') || (last(1) == 's' && last(0) == '\'')) f |= form_possessive;
    if (last(2) == 'n' && last(1) == '\'' && last(0) == 't') f |= form_negated;
    if (n > 5 && last(1) == 'l' && last(0) == 'y') f |= form_adverb;
    for (const char c : w)
        if (c == '-') {
            f |= form_hyphened;
            break;
        }
    return f;
}

// The phrase stands as `from` stood: linked by the same word, as the same part, to the same phrase.
void stand_as(SentencePhrase& p, const SentencePhrase& from) {
    p.link = from.link;
    p.to = from.to;
    p.link_word = from.link_word;
    p.event = from.event;
}

PhraseEvent event_of(std::uint32_t classes) {
    if (classes & sw::is_meeting) return PhraseEvent::meeting;
    if (classes & sw::is_making) return PhraseEvent::making;
    if (classes & sw::is_decay) return PhraseEvent::decay;
    return PhraseEvent::none;
}

struct PhraseReader {
    PhraseReader(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values,
                 std::span<const std::string> normal, const TextMap<std::vector<std::uint64_t>>& known,
                 const std::vector<bool>& names, SentenceParts& out)
        : tokens(tokens), values(values), normal(normal), known(known), names(names), out(out) {}

    std::span<const QuestionToken> tokens;
    std::span<const WrittenValue> values;
    std::span<const std::string> normal;  // each Word's normal form, empty for a stop word
    const TextMap<std::vector<std::uint64_t>>& known;
    const std::vector<bool>& names;
    SentenceParts& out;

    std::vector<std::uint32_t> classes;  // per token: its word's classes, looked up once
    std::vector<std::uint8_t> forms;     // per token: what its word's ending says (WordForm)
    std::vector<bool> boundary;          // per token: it ends a sentence or a clause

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
        bool after_phrase, at_start, verb_awaited;
        std::size_t open;  // the bracket's token
    };
    // A phrase broken by a bracket before its head ("a 2 MeV (kinetic energy) electron"): the phrase after the
    // bracket goes on with it.
    std::size_t broken = kNoPhrase;
    std::size_t broken_at = kNoPhrase;  // the token right after the bracket, where that phrase goes on
    bool broken_awaits = false;         // that phrase is a subject after its auxiliary
    std::vector<Outer> brackets;
    std::size_t sentence_phrases = 0;  // the first phrase of the sentence being read
    std::size_t sentence = 0;          // the sentence being read

    bool word_at(std::size_t k) const { return k < tokens.size() && tokens[k].kind == TokenKind::Word; }
    std::string_view text(std::size_t k) const { return k < tokens.size() ? std::string_view(tokens[k].text) : ""; }
    bool has(std::size_t k, std::uint32_t c) const { return k < classes.size() && (classes[k] & c) != 0; }
    bool form(std::size_t k, std::uint8_t f) const { return k < forms.size() && (forms[k] & f) != 0; }

    bool denies(std::size_t k) const { return has(k, sw::is_denying) || form(k, form_negated); }
    // A word that links, compares, distances or denies: no word of a noun phrase.
    bool closes(std::size_t k) const { return has(k, kClosing) || form(k, form_negated); }
    bool verb_known(std::size_t k) const { return has(k, kVerbs); }
    bool participle_at(std::size_t k) const {
        return word_at(k) && !has(k, sw::is_noun_like_verb) && (has(k, sw::is_participle) || form(k, form_participle));
    }
    // The verb at k written in the form of its noun, with a noun or "of" after it: "the decay length",
    // "two-body decay of a particle", "the Bohr model of".
    bool verb_as_noun(std::size_t k) const {
        return has(k, sw::is_verb_as_noun) && word_at(k + 1) && (same(text(k + 1), "of") || (!closes(k + 1) && !verb_known(k + 1)));
    }
    // Whether the word's normal form names something the capabilities name ("energies").
    bool known_noun(std::size_t k) const { return word_at(k) && !normal[k].empty() && known.contains(normal[k]); }
    bool plural_noun(std::size_t k) const {
        const std::string_view w = text(k);
        return word_at(k) && !normal[k].empty() && normal[k] != w && !w.ends_with('\'') && !w.ends_with("ss") &&
               !form(k, form_possessive);
    }

    // Whether the word at k after the noun at `noun` (kNoPhrase for none) is a verb: a participle, one of the
    // verbs the word classes know, a form in "-s" after a noun in the singular that names nothing the
    // capabilities name, any word after a noun in the plural but a noun or a quality written with a hyphen
    // ("electrons reach"; "levels non-degenerate").
    bool verb_form(std::size_t k, std::size_t noun) const {
        // "the electron's": a noun's possessive is no verb; nor is a particle's name in the plural after a
        // quality ("thermal neutrons", "slow electrons").
        if (form(k, form_possessive) || (k < names.size() && names[k])) return false;
        if (has(k, sw::is_participle | kVerbs)) return true;
        if (has(k, sw::is_noun_like_verb | sw::is_carrying)) return false;
        if (form(k, form_participle)) return true;
        if (noun != kNoPhrase && plural_noun(noun)) return !form(k, form_hyphened) && !known_noun(k);
        return s_form(k) && !known_noun(k);
    }
    // A form in "-s" (its normal form differs), asked of the capabilities' words only then.
    bool s_form(std::size_t k) const {
        return text(k).size() > 3 && !normal[k].empty() && normal[k] != text(k);
    }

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
                                                                    same(before.text, "half")));
        return multiplier && (same(text(k), "times") || same(text(k), "as")) ? k - 1 : k;
    }

    // "as heavy as", "as black as": a comparison, its last "as" at the returned token.
    std::optional<std::size_t> comparison_as(std::size_t k) const {
        for (std::size_t j = k + 2; j <= k + 3 && j < tokens.size(); ++j) {
            if (!word_at(j - 1) || closes(j - 1)) return std::nullopt;
            if (same(text(j), "as")) return j;
        }
        return std::nullopt;
    }

    // The phrase at k: a determiner or count, then words and values up to the head and the values after it.
    std::optional<SentencePhrase> read_phrase(std::size_t k, bool verb_after_head) {
        SentencePhrase p;
        p.first = k;
        // "that of a proton", "those of the products": another thing's quantity, named to compare with it.
        if ((same(text(k), "that") || same(text(k), "those")) && same(text(k + 1), "of")) {
            p.determiner = true;
            p.lead = p.head = p.last = k;
            p.mark = PhraseMark::compared;
            p.mark_word = k;
            return p;
        }
        if (has(k, sw::is_determiner)) {
            p.determiner = true;
            // "one of 200 MeV/c^2", "each of the products": the determiner stands for the thing.
            if (same(text(k + 1), "of")) {
                p.lead = p.head = p.last = k;
                return p;
            }
            ++k;
        } else if (has(k, sw::is_count) || (word_at(k) && counts_several_in_words(text(k)))) {
            p.counted = true;
            ++k;
            if (same(text(k), "of")) ++k;  // "a pair of"
        } else if (word_at(k) && (same(text(k), "no"))) {
            p.determiner = true;
            ++k;
        }
        p.lead = k;
        bool content = false;
        std::size_t noun_before_symbol = kNoPhrase;
        while (k < tokens.size() && k - p.first < kPhraseReach && !boundary[k]) {
            const QuestionToken& t = tokens[k];
            if (value_at[k] != kNoPhrase) {
                const std::size_t v = value_at[k];
                const WrittenValue& w = values[v];
                // A number without a unit that opens the phrase counts what follows ("26 protons").
                if (!content && !w.unit && w.percent == 0 && w.unread_unit.empty() && k == p.lead && p.lead == p.first &&
                    word_at(w.end + 1) && !closes(w.end + 1))
                    p.counted = true;
                p.last = std::max(w.end, w.after > 0 ? w.after - 1 : w.end);
                k = p.last + 1;
                content = true;
                continue;
            }
            if (t.kind == TokenKind::Number) break;
            if (t.kind == TokenKind::Symbol) {
                // A dash written within a word joins it ("uranium-238", "spin-1/2").
                if (same(t.raw, "-") && content && !t.after_space && k + 1 < tokens.size() && !tokens[k + 1].after_space) {
                    ++k;
                    continue;
                }
                // "n = 2": a symbol with its value is one phrase.
                if ((same(t.raw, "=") || same(t.raw, "\u2248")) && content && k + 1 < tokens.size() &&
                    tokens[k + 1].kind == TokenKind::Number) {
                    // "level n = 2", "energy E = 2 eV": the noun before the symbol is the head.
                    if (noun_before_symbol != kNoPhrase) p.head = noun_before_symbol;
                    ++k;
                    continue;
                }
                break;
            }
            if (t.kind != TokenKind::Word) break;
            // A participle before a noun is an adjective ("the third excited level"); one before anything
            // else says what the phrase does ("an electron trapped in a box").
            if (closes(k)) break;
            const bool noun_use = has(k, sw::is_verb_as_noun) && verb_as_noun(k);
            const bool participle_like = has(k, sw::is_participle) || form(k, form_participle);
            // (Not before a word a determiner follows, "moving past a nucleus", nor right after a thing's name or
            // a noun in the plural, which it says what they do: "electrons possessing kinetic energy".)
            const auto before_noun = [&] {
                return participle_like && word_at(k + 1) && !closes(k + 1) && !verb_known(k + 1) &&
                       !has(k + 1, sw::is_participle) && !has(k + 2, sw::is_determiner) &&
                       (p.head == kNoPhrase || (!names[p.head] && !has(p.head, sw::is_thing) && !plural_noun(p.head)));
            };
            if (content && !noun_use && verb_known(k) && !before_noun()) break;
            // After a value and before any noun, a form in "-s" that names nothing, with a phrase's word after
            // it, is the verb ("moving at 2 m/s passes protons"): a noun in the plural seldom qualifies the next.
            if (content && p.head == kNoPhrase && !names[k] && !form(k, form_possessive) && s_form(k) && !known_noun(k) &&
                word_at(k + 1) && (!closes(k + 1) || has(k + 1, sw::is_determiner)))
                break;
            if (p.head != kNoPhrase) {
                // "a body heavier than a proton": the comparison is no word of the body.
                if (same(text(k + 1), "than")) break;
                // After an auxiliary's subject, a word that names no thing is the verb it helps.
                if (!noun_use && !before_noun() &&
                    ((verb_after_head && !names[k] && !has(k, sw::is_thing | sw::is_carrying) &&
                      (has(k, sw::is_noun_like_verb) || !known_noun(k))) ||
                     verb_form(k, p.head)))
                    break;
            }
            noun_before_symbol = p.head;
            p.head = p.last = k;
            content = true;
            if (form(k++, form_possessive)) {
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
        p.sentence = sentence;
        const bool goes_on = broken != kNoPhrase && p.first == broken_at;
        if (goes_on) {
            // It stands as the phrase it goes on with stood, which names it again.
            SentencePhrase& before = out.phrases[broken];
            p.first = before.first;
            p.determiner = before.determiner;
            p.counted = before.counted;
            stand_as(p, before);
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
        } else if (subject == kNoPhrase && mark == PhraseMark::none && (!after_phrase || opened_by_place())) {
            // (What a clause compares its subject with is none: "how much later than light does an electron".)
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
        } else if (p.determiner && same(text(p.first), "no")) {
            p.mark = PhraseMark::denied;
            p.mark_word = p.first;
        }
        // "the electron's wavelength": the owner names whose the phrase after it is, which stands as it stood.
        if (after_phrase && last != kNoPhrase && out.phrases[last].possessive && out.phrases[last].last + 1 == p.first) {
            SentencePhrase& owner = out.phrases[last];
            stand_as(p, owner);
            if (subject == last) subject = index;
            owner.link = PhraseLink::owner;
            owner.to = index;
        }
        if (p.head != kNoPhrase) {
            p.thing = has(p.head, sw::is_thing) || names[p.head];
            // "a proton beam", "an electron gas": a name before what carries it.
            for (std::size_t k = p.lead; k < p.head && !p.thing; ++k) p.thing = names[k] && has(p.head, sw::is_carrying);
        }
        // A thing a thing does something to is the other party of that event, whatever the verb ("an electron
        // passes a proton"); only being and being taken as one make it the same thing. A thing where a thing is
        // ("an electron beside a neutron") is another thing too.
        if ((p.link == PhraseLink::object || p.link == PhraseLink::place) && p.thing && p.to != kNoPhrase &&
            out.phrases[p.to].thing && p.link_word != kNoPhrase && !has(p.link_word, sw::is_as_verb)) {
            p.link = PhraseLink::party;
            p.event = PhraseEvent::meeting;
        }
        for (std::size_t k = p.first; k <= p.last && k < tokens.size(); ++k) out.phrase_of[k] = static_cast<std::uint32_t>(index + 1);
        out.phrases.push_back(std::move(p));
        pending = {};
        mark = PhraseMark::none;
        mark_word = kNoPhrase;
        broken = kNoPhrase;
        last = index;
        after_phrase = true;
        after_verb = at_start = false;
    }

    // Whether the word at k, which opens no phrase of a function word, is a verb: one the classes know; one
    // that opens its clause before a determiner or "me" ("Work out the energy", "Tell me the"); the verb an
    // auxiliary helps ("will tunnel"), also after the subject it comes before ("does an electron move"); a
    // participle, or after a preposition one with its object ("the probability of finding the electron");
    // a verb's form after a noun or a value.
    bool verb_here(std::size_t k) const {
        if (verb_known(k) || has(k, sw::is_asking)) return true;
        if (at_start && (has(k, sw::is_opening) ||
                         (word_at(k + 1) && (has(k + 1, sw::is_determiner) || same(text(k + 1), "me") || same(text(k + 1), "us") ||
                                             same(text(k + 1), "out") || same(text(k + 1), "up")))))
            return true;
        if (after_verb && verb.after_subject && has(verb.word, sw::is_helping) && !closes(k) && !has(k, sw::is_count) &&
            !same(text(k), "no"))
            return true;
        if ((after_verb || !pending.active) && participle_at(k)) return true;
        if (pending.active && form(k, form_ing) && !has(k, sw::is_noun_like_verb) && has(k + 1, sw::is_determiner | sw::is_count))
            return true;
        if (!after_phrase || last == kNoPhrase) return false;
        // The word a phrase broken by a bracket goes on with is that phrase's ("2 MeV (kinetic) protons").
        if (k == broken_at && broken != kNoPhrase) return false;
        if (verb_awaited && !closes(k)) return true;
        const std::size_t head = out.phrases[last].head;
        return head != kNoPhrase ? verb_form(k, head) : !has(k, sw::is_determiner) && verb_form(k, kNoPhrase);
    }

    // A thing where another thing of the sentence is ("an electron beside a neutron", "Beside a neutron, an
    // electron ...") is another thing than the one the sentence speaks of: of the phrases from `first` on.
    void places_of_things(std::size_t first) {
        const auto speaks_of = [&](std::size_t q) {
            return out.phrases[q].thing && (out.phrases[q].link == PhraseLink::subject || out.phrases[q].link == PhraseLink::object);
        };
        for (std::size_t p = first; p < out.phrases.size(); ++p) {
            SentencePhrase& ph = out.phrases[p];
            if (!ph.thing || ph.link != PhraseLink::place) continue;
            for (std::size_t q = first; q < out.phrases.size(); ++q)
                if (q != p && speaks_of(q)) {
                    ph.link = PhraseLink::party;
                    ph.event = PhraseEvent::meeting;
                    break;
                }
        }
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
        const bool participle = has(k, sw::is_participle) || form(k, form_participle);
        std::size_t verb_subject = subject != kNoPhrase ? subject : carried;
        if (after_verb) {
            verb_subject = verb.subject;
        } else if (after_phrase && (participle || subject == kNoPhrase)) {
            verb_subject = last;
        }
        if (at_start && has(k, sw::is_helping)) auxiliary_opened = true;
        if (at_start && has(k, sw::is_asking)) asking_opened = true;
        const bool inverted = asking_opened && subject == kNoPhrase && !after_verb && has(k, sw::is_auxiliary | sw::is_being);
        verb = {k, verb_subject, event_of(classes[k]), after_phrase && !inverted};
        if (has(k, sw::is_being)) {
            link_next(PhraseLink::said, verb_subject, k);
        } else if (verb.event != PhraseEvent::none) {
            link_next(PhraseLink::party, verb_subject, k, verb.event);
        } else if (!has(k, sw::is_auxiliary) || same(w, "has") || same(w, "have") || same(w, "had") || same(w, "having")) {
            link_next(PhraseLink::object, verb_subject, k);
        }
        after_verb = true;
        after_phrase = at_start = verb_awaited = false;
        // Its particle and a pronoun it is said to ("work out the ...", "tell me the ..."): no phrase.
        const bool being = has(k, sw::is_being);
        while (!being &&
               (((same(text(k + 1), "out") || same(text(k + 1), "up")) && !same(text(k + 2), "of")) || same(text(k + 1), "me") ||
                same(text(k + 1), "us")))
            ++k;
    }

    void read_preposition(std::size_t& k) {
        const std::string_view w = text(k);
        if (same(w, "as")) {
            if (const auto second = comparison_as(k)) {
                set_mark(PhraseMark::compared, with_multiplier(k));
                k = *second;
                return;
            }
            if (same(text(k + 1), "well") && same(text(k + 2), "as")) {  // "as well as": and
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
            (verb.event == PhraseEvent::decay && (same(w, "into") || same(w, "to")))) {
            // "collides with", "scatters off", "is struck by", "made of", "decays (at rest) into".
            link_next(PhraseLink::party, verb.subject, verb.word, verb.event);
        } else if (same(w, "of") && after_phrase && out.phrases[last].head != kNoPhrase) {
            const std::size_t head = out.phrases[last].head;
            const bool gathering = has(head, sw::is_gathering) ||
                                   (word_at(head) && !normal[head].empty() && (sw::classes_of(normal[head]) & sw::is_gathering));
            link_next(gathering ? PhraseLink::gathered : PhraseLink::owner, last, k);
        } else if (same(w, "by") && after_verb) {
            // "the power radiated by a blackbody": whose the radiated power is.
            link_next(PhraseLink::owner, verb.subject, k);
        } else {
            link_next(PhraseLink::place, governor(), k);
        }
        after_phrase = after_verb = false;
    }

    void read() {
        read_tokens();
        places_of_things(sentence_phrases);
    }

    void read_tokens() {
        out.phrases.reserve(tokens.size() / 2 + 1);
        classes.assign(tokens.size(), 0);
        forms.assign(tokens.size(), 0);
        boundary.assign(tokens.size(), false);
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (tokens[k].kind != TokenKind::Word) {
                boundary[k] = ends_a_sentence(tokens[k]) || ends_clause(tokens, k);
                continue;
            }
            classes[k] = sw::classes_of(tokens[k].text);
            forms[k] = form_of(tokens[k].text);
        }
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
                if (denies(k))
                    for (std::size_t p = asked_phrases; p < out.phrases.size(); ++p)
                        if (out.phrases[p].mark == PhraseMark::none) {
                            out.phrases[p].mark = PhraseMark::denied;
                            out.phrases[p].mark_word = k;
                        }
            }
            if (boundary[k] && ends_a_sentence(t)) {
                if (same(t.raw, "?")) {
                    answer_awaited = true;
                    asked_phrases = sentence_phrases;
                }
                new_clause(false);
                carried = kNoPhrase;
                brackets.clear();
                places_of_things(sentence_phrases);
                sentence_phrases = out.phrases.size();
                ++sentence;
                continue;
            }
            if (boundary[k]) {
                if (same(t.raw, "(") || same(t.raw, "[")) {
                    brackets.push_back({clause, subject, last, after_phrase, at_start, verb_awaited, k});
                    new_clause(true);
                } else if ((same(t.raw, ")") || same(t.raw, "]")) && !brackets.empty()) {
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
                        broken_awaits = outer.verb_awaited;
                    }
                } else {
                    new_clause(same(t.raw, ","));
                }
                continue;
            }
            if (t.kind == TokenKind::Symbol) {
                if (!same(t.raw, "=")) after_phrase = after_verb = false;
                continue;
            }
            const std::string_view w = t.text;
            // A word of no class the reader knows, nor of an ending that says anything, is a noun's or a verb's.
            if (t.kind == TokenKind::Word && (classes[k] != 0 || forms[k] != 0)) {
                if (denies(k)) {
                    if (denial == kNoPhrase) denial = k;
                    // "no photons": the denial opens the phrase it denies.
                    if (!same(w, "no") || !word_at(k + 1) || closes(k + 1)) continue;
                }
                if (same(w, "as")) {
                    read_preposition(k);
                    continue;
                }
                // The verb of comparing compares only what stands right after it ("how does its speed compare to
                // a proton's"); "compare an electron with light" compares the electron with light.
                const bool comparing_verb = same(w, "compare") || same(w, "compares") || same(w, "comparing");
                if (has(k, sw::is_comparing) &&
                    (!comparing_verb || same(text(k + 1), "to") || same(text(k + 1), "with"))) {
                    // "heavier than a proton": the comparison opens with the word it compares by.
                    const bool by_word = same(w, "than") && after_phrase && out.phrases[last].head + 1 == k &&
                                         out.phrases[last].head == out.phrases[last].lead;
                    set_mark(PhraseMark::compared, by_word ? out.phrases[last].lead : with_multiplier(k));
                    // "similar to", "different from", "compared with": the preposition is the comparison's.
                    if (const std::string_view next = text(k + 1); same(next, "to") || same(next, "with") || same(next, "from")) ++k;
                    // What follows is what is compared, no verb of the phrase before.
                    after_phrase = after_verb = false;
                    continue;
                }
                // "scatters off an electron": after an event, its preposition.
                if (has(k, sw::is_distancing) && after_verb && verb.event != PhraseEvent::none &&
                    distancing_partner(w).empty()) {
                    read_preposition(k);
                    continue;
                }
                if (has(k, sw::is_distancing)) {
                    const std::string_view partner = distancing_partner(w);
                    if (partner.empty() || text(k + 1) == partner || (same(w, "far") && same(text(k + 1), "away"))) {
                        set_mark(PhraseMark::distanced, k);
                        if (!partner.empty()) ++k;
                        if (same(w, "far") && same(text(k), "away") && same(text(k + 1), "from")) ++k;
                        link_next(PhraseLink::place, governor(), k);
                        after_phrase = after_verb = false;
                        continue;
                    }
                }
                if (has(k, sw::is_distancing_adverb)) {
                    set_mark(PhraseMark::distanced, k);
                    after_phrase = after_verb = false;
                    continue;
                }
                if (has(k, sw::is_keeping) && !(same(w, "then") || same(w, "so"))) continue;
                // An adverb of manner after a verb or before a determiner ("calculate relativistically the ...").
                if (form(k, form_adverb) && (after_verb || (word_at(k + 1) && closes(k + 1))))
                    continue;
                if (has(k, sw::is_preposition)) {
                    read_preposition(k);
                    continue;
                }
                if (same(w, "and") || same(w, "or")) {
                    if (after_phrase) link_next(PhraseLink::joined, last, k);
                    continue;
                }
                if (has(k, sw::is_conjunction)) {
                    new_clause(false);
                    continue;
                }
                if (has(k, sw::is_relative) && !(same(w, "that") && same(text(k + 1), "of"))) {
                    // "the probability that an electron ...": "that" opens a clause with a subject of its own.
                    const bool own_subject = same(w, "that") && word_at(k + 1) &&
                                             has(k + 1, sw::is_determiner | sw::is_count);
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
            }
            if (t.kind == TokenKind::Word && !(has(k, sw::is_verb_as_noun) && verb_as_noun(k)) && verb_here(k)) {
                read_verb(k);
                continue;
            }
            if (t.kind == TokenKind::Word || t.kind == TokenKind::Number) {
                // A subject after its auxiliary ("does an electron move", "how fast will protons go"): the
                // word after its head is the verb the auxiliary helps.
                const bool verb_after_head =
                    (auxiliary_opened && subject == kNoPhrase) || (k == broken_at && broken != kNoPhrase && broken_awaits) ||
                    (after_verb && !verb.after_subject && has(verb.word, sw::is_helping));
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
                                  std::span<const std::string> normal_words,
                                  const TextMap<std::vector<std::uint64_t>>& known_words, const std::vector<bool>& names,
                                  std::pair<std::size_t, std::size_t> clause, std::optional<std::size_t> start) {
    SentenceParts parts;
    if (tokens.empty()) return parts;
    PhraseReader reader(tokens, values, normal_words, known_words, names, parts);
    reader.read();
    parts.value_phrase.assign(values.size(), kNoPhrase);
    for (std::size_t v = 0; v < values.size(); ++v)
        if (values[v].number < parts.phrase_of.size() && parts.phrase_of[values[v].number] != 0)
            parts.value_phrase[v] = parts.phrase_of[values[v].number] - 1;

    // The topic: what the asked phrase is of, followed to the thing it names.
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
        if (same(d, "its") || same(d, "their") || same(d, "his") || same(d, "her")) owner = antecedent();
    }
    // "How fast was the electron?", "how fast is it?": what the asked clause speaks of, where the asked
    // phrase is of nothing.
    for (std::size_t p = asked + 1; owner == kNoPhrase && p < parts.phrases.size() && parts.phrases[p].first < clause.second; ++p) {
        const SentencePhrase& ph = parts.phrases[p];
        if (ph.thing && (ph.link == PhraseLink::subject || ph.link == PhraseLink::said)) owner = p;
        if (ph.head != kNoPhrase && ph.head == ph.first && (same(tokens[ph.head].text, "it") || same(tokens[ph.head].text, "they")))
            owner = antecedent();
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
        const std::string_view head = normal_words[o.head].empty() ? std::string_view(tokens[o.head].text) : normal_words[o.head];
        std::size_t before = kNoPhrase;
        for (std::size_t p = 0; p < parts.phrases.size() && parts.phrases[p].first < clause.first; ++p)
            if (const std::size_t h = parts.phrases[p].head;
                h != kNoPhrase && (normal_words[h].empty() ? std::string_view(tokens[h].text) : normal_words[h]) == head) {
                before = p;
                break;
            }
        if (before == kNoPhrase && (sw::classes_of(tokens[o.head].text) & sw::is_thing)) before = antecedent();
        if (before != kNoPhrase) owner = before;
    }
    parts.topic = owner;
    return parts;
}

}  // namespace vorn
