// The steps of a procedure reading that read what the question asks for.
#include <algorithm>
#include <array>
#include <utility>

#include "ask/words/ask_clauses.h"
#include "ask/reading/ask_reading.h"
#include "ask/reading/ask_targets.h"
#include "ask/words/ask_words.h"
#include "runtime/py.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Whether the question says a form of the verb a word is a form of ("observe" of "observed"), by
// word_stem; words of fewer than 4 letters are only themselves. Looked at only before a doubt is made.
bool says_a_form_of(const WordSet& said, const std::string& word) {
    if (utf8_length(word) < 4) return false;
    const std::string stem = word_stem(word);
    return std::ranges::any_of(said, [&](const std::string& w) {
        return utf8_length(w) >= 4 && w.front() == word.front() && word_stem(w) == stem;
    });
}

// The first asked head word that is a symbol or that the capability does not know, as a doubt, and
// whether it is a word (a symbol may still be the result's in another letter).
struct ForeignAskedWord {
    std::string doubt;
    bool word = false;
    std::string_view name;  // the word, where it is one
};

// Whether the reading already doubts that the question speaks of the word at all: that doubt says what a
// doubt of the asked word would, and a word gets one.
bool doubts_the_mention(const AskCandidate& c, std::string_view word) {
    return std::ranges::find(c.doubts, mention_doubt(word)) != c.doubts.end();
}

// `known` holds the capability's words; `added`, those the asked output adds; `sides`, the asked output's
// sides, whose words name it in another form ("fraction emitted" of an emission). Where no output is
// asked, `outputs` are the capability's: a word one of them says is a word of the capability ("the
// probability" of a capability with two probabilities, which the question does not tell apart).
std::optional<ForeignAskedWord> foreign_asked_word(const QuestionWords& q, const WordSet& known, const WordSet& added,
                                              OppositeSides sides, std::string_view target, const std::vector<bool>& read,
                                              std::span<const OutputWords> outputs) {
    const std::vector<std::string>& heads = q.asked_heads;
    const std::span<const std::string> written = q.asked_terms.written_heads;
    const auto knows = [&](const std::string& w) { return known.contains(w) || added.contains(w); };
    const auto knows_or_an_output_says = [&](const std::string& w) {
        return knows(w) || std::ranges::any_of(outputs, [&](const OutputWords& out) { return out.asked_words.contains(w); });
    };
    auto holds = [&](const std::string& w) {
        if (knows_or_an_output_says(w)) return true;
        if (const std::string form = word_form(w); !form.empty() && knows_or_an_output_says(form)) return true;
        // A verb asks for the capability's noun of it ("add" for an addition).
        return any_noun_of_verb(w, knows);
    };
    // Nor does the phrase that writes it with a difference sign ("Δx", "delta p" of dx and dp).
    if (!target.empty() && q.asked_terms.written_symbol == target) return std::nullopt;
    const std::size_t first = q.asked_phrase.head_end - std::min(q.asked_phrase.head_end, q.asked_phrase.head_words.size());
    for (std::size_t k = 0; k < q.asked_phrase.head_words.size(); ++k) {
        const std::string& w = q.asked_phrase.head_words[k];
        const std::string& p = heads[k];
        if (!q.asked_heads_specific[k]) continue;
        // A phrase that asks a kind ("how long", "how long ago") names no result, nor do the words it takes.
        if (q.asked_kind_phrase != nullptr && std::ranges::find(*q.asked_kind_phrase, w) != q.asked_kind_phrase->end())
            return std::nullopt;
        // A word a step has read a value from ("ground state" of a level) is what the capability was read by.
        if (first + k < read.size() && read[first + k]) continue;
        // A short word of the capability's own name or topic is a word, not a symbol ("de" of "de Broglie",
        // "g" of "g factor"); one the asked output's symbol or meaning brings ("v" of "v/c") is not enough.
        if (known.contains(p)) continue;
        // The asked output's own symbol, written in its case ("Transmission probability T?"), names it.
        if (k < written.size() && !target.empty() && written[k] == target) continue;
        // A spread written with its sign is the symbol written with a "d" ("Δx" of "dx/L").
        if (const std::optional<std::string> d = difference_as_d(p); d && holds(*d)) continue;
        if (utf8_length(p) < 3) return ForeignAskedWord{text_of({"the asked quantity is written as the symbol '", p, "'"}), false, {}};
        if (holds(p) || (opposite_sides_of(std::span(&p, 1)) & sides) != 0) continue;
        // "x-ray" passes when the capability knows "ray": short and unspecific pieces are not looked at.
        if (w.find('-') != std::string::npos && std::ranges::all_of(normalized_hyphen_pieces(w), [&](const std::string& piece) {
                return utf8_length(piece) < 3 || !is_specific_word(piece) || holds(piece);
            }))
            continue;
        return ForeignAskedWord{text_of({"the asked '", p, "' is not a word of this capability"}), true, p};
    }
    return std::nullopt;
}

// The doubt of a question that asks for the opposite of an output it points to, which no output names ("what
// fraction has decayed" of a fraction remaining): none is left to ask for, or the one left lacks an asked
// word the opposite one has ("parent" of "how many parent nuclei have decayed").
std::optional<std::string> opposite_doubt(const CapabilityWords& words, const AskedTerms& asked,
                                          const std::optional<std::string>& target) {
    // Most capabilities have no output of any side the question names the opposite of.
    if (asked.sides == 0 || std::ranges::none_of(words.outputs, [&](const OutputWords& out) {
            return asked_opposites(asked.sides, out.sides) != 0;
        }))
        return std::nullopt;
    const OutputWords* pointed = output_asked_regardless_of_sides(words, asked);
    if (pointed == nullptr) return std::nullopt;
    const OppositeSides opposed = asked_opposites(asked.sides, pointed->sides);
    // A capability with an output of the asked side ("reflection" beside "transmission") gives it:
    // the question just does not single it out.
    if (opposed == 0 || std::ranges::any_of(words.outputs, [&](const OutputWords& out) { return (out.sides & opposed) != 0; }))
        return std::nullopt;
    const OutputWords* taken = target ? output_words_of(words, *target) : nullptr;
    if (taken != nullptr && std::ranges::none_of(asked.terms, [&](const std::string& t) {
            return pointed->words.contains(t) && !taken->words.contains(t);
        }))
        return std::nullopt;
    const auto spec = std::ranges::find(words.capability->outputs, pointed->symbol, &OutputSpec::symbol);
    return "the question asks for the '" + std::string(opposite_side_name(opposed)) + "' one, and this capability gives " +
           pointed->symbol + ", the " + spec->meaning;
}

// Whether the asked phrase names the capability or the result and nothing else ("Rest energy: m = 1 g",
// "Wien peak for a star at 10000 K"): every head word, hyphen pieces apart, is a word of the capability's
// or a head word of the result, one specific; two of them, or one word of the name but its head noun
// ("total energy" is no Fermi energy). Its head noun is no input's ("remaining fraction" of a dating).
bool asks_for_the_capability(const ProcedureReading& reading, const OutputWords* result) {
    if (result == nullptr) return false;
    // A phrase that opens with a stop word is no name ("of hydrogen" of "the energy of the 2p state of
    // hydrogen", "total energy"): it has no name words.
    const std::vector<QuestionWords::NameWord>& asked = reading.question().asked_name_words;
    if (asked.empty()) return false;
    const auto position = reading.indexed_position();
    const auto known = [&](const std::string& word) {
        return reading.words().base_words.contains(word) || std::ranges::find(result->heads, word) != result->heads.end();
    };
    std::size_t named = 0;
    bool specific = false;
    const std::string* first = nullptr;
    const auto count = [&](const std::string& word, bool word_is_specific) {
        ++named;
        specific = specific || word_is_specific;
        if (named == 1) first = &word;
    };
    for (const QuestionWords::NameWord& head : asked) {
        // A word written whole that no word of the capability's is names something else.
        if (position && !head.hyphened &&
            (head.knowing == nullptr || ((*head.knowing)[*position / 64] >> (*position % 64) & 1u) == 0))
            return false;
        if (known(head.word)) {
            count(head.word, head.specific);
            continue;
        }
        if (!head.hyphened) return false;
        for (const auto& [piece, piece_is_specific] : head.pieces) {
            if (!known(piece)) return false;
            count(piece, piece_is_specific);
        }
    }
    if (!specific) return false;
    // One word alone names the capability where it is a word of its name other than the head noun, or
    // where the question writes the verb of that noun ("Add 0.3c and 0.5c" of an addition): the verb
    // names the operation itself.
    const bool by_verb = asked.size() == 1 && asked.front().verb;
    if (named == 1 && ((*first == reading.words().name_head_noun && !by_verb) || !reading.words().name_terms.contains(*first)))
        return false;
    // The one word the word of the result's kind, where the result is another quantity of that kind
    // ("momentum" of a momentum spread) in each of its units: it asks for the kind, not by the name.
    if (named == 1 && !result->names_kind && result->head_noun && !reading.question().set.contains(*result->head_noun) &&
        std::ranges::none_of(result->twins, [&](std::size_t k) { return reading.words().outputs[k].names_kind; })) {
        const auto spec = std::ranges::find(reading.capability.outputs, result->symbol, &OutputSpec::symbol);
        if (spec != reading.capability.outputs.end() && kind_has_word(spec->kind, *first)) return false;
    }
    const std::string& noun = reading.question().asked_heads.back();
    return std::ranges::none_of(reading.words().inputs, [&](const InputWords& input) {
        return !input.heads.empty() && input.heads.back() == noun;
    });
}

// The output a question that names the capability asks for where its head words also name an output's
// quantity ("the momentum uncertainty" of a box's spreads): the one output, twins aside, whose words hold
// every asked word some output's quantity words hold. `fallback` (the main result) where it holds them too,
// or where none holds them all; none where several others do and it does not: its words are not asked.
const OutputWords* output_told_by_words(const CapabilityWords& words, const AskedTerms& asked, const OutputWords* fallback) {
    // The asked terms some output's quantity words hold, gathered once: the filter passes most others by.
    std::vector<const std::string*> telling;
    for (std::size_t k = 0; k < asked.terms.size(); ++k)
        if ((words.quantity_filter & quantity_filter_bit(asked.term_hashes[k])) != 0 &&
            words.quantity_words.contains(HashedText{asked.terms[k], asked.term_hashes[k]}))
            telling.push_back(&asked.terms[k]);
    // A question in the words of the capability's name alone asks for its main result ("Radial
    // expectation values" names no radial spread).
    if (telling.empty() ||
        std::ranges::all_of(asked.terms, [&](const std::string& t) { return words.name_terms.contains(t); }))
        return fallback;
    const auto holds_all = [&](const OutputWords& out) {
        // A twin in another unit ("the same in nm") holds the words of the quantity it gives.
        return std::ranges::all_of(telling, [&](const std::string* t) {
            return out.words.contains(*t) || out.asked_words.contains(*t);
        });
    };
    if (fallback != nullptr && holds_all(*fallback)) return fallback;
    const OutputWords* told = nullptr;
    for (std::size_t k = 0; k < words.outputs.size(); ++k) {
        if (!holds_all(words.outputs[k])) continue;
        if (told != nullptr && !is_twin_output(*told, static_cast<std::size_t>(told - words.outputs.data()), k)) return nullptr;
        if (told == nullptr) told = &words.outputs[k];
    }
    return told != nullptr ? told : fallback;
}

// The doubt of a question that names no result of the capability, saying what it gives ("...: it gives
// E, E_MeV and E_kWh"), so that a question asking for something else is told what this one computes; where
// the asked words fit several outputs alike, it names each quantity once ("...: the asked words fit E_eV
// (...) and ionization_eV (...) alike: say which"), not one quantity in several units.
std::string no_result_doubt(const ProcedureReading& reading, std::span<const std::size_t> tied) {
    const CapabilityWords& words = reading.words();
    std::string doubt = text_of({"the question does not name a result this capability gives", words.results_given});
    std::vector<std::size_t> named;
    for (std::size_t k : tied) {
        if (k >= reading.capability.outputs.size()) continue;
        if (std::ranges::none_of(named, [&](std::size_t j) { return is_twin_output(words.outputs[j], j, k); })) named.push_back(k);
    }
    if (named.size() < 2) return doubt;
    doubt += ": the asked words fit ";
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (i > 0) doubt += i + 1 == named.size() ? " and " : ", ";
        const OutputSpec& out = reading.capability.outputs[named[i]];
        doubt += out.symbol + " (" + out.meaning + ")";
    }
    return doubt + " alike: say which";
}

// The words that ask for a result by an approximation of its exact formula, hyphens left out.
constexpr std::array<std::string_view, 6> kApproximationWords = {
    "nonrelativistic", "nonrelativistically", "classical", "classically", "newtonian", "newtonianly"};

bool is_approximation_word(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return false;
    std::string word = t.text;
    std::erase(word, '-');
    return in_word_table(kApproximationWords, word);
}

// The text of a formula with its blanks, brackets and multiplication signs left out, as it is compared:
// "h/(m v)" and "h/mv" are one.
std::string bare_formula(std::string_view text) {
    std::string out(text);
    std::erase_if(out, [](char ch) { return ch == ' ' || ch == '(' || ch == ')' || ch == '*'; });
    return out;
}

// The formula an output's meaning ends with ("h/(m v)" of "de Broglie wavelength h/(m v)", "m v" of
// "momentum m v"): from its first word that is a single letter or holds a sign or digit; empty for none.
std::string meaning_formula(std::string_view meaning) {
    std::size_t start = 0;
    while (start < meaning.size()) {
        const std::size_t end = std::min(meaning.find(' ', start), meaning.size());
        const std::string_view word = meaning.substr(start, end - start);
        const bool letters = std::ranges::all_of(word, [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); });
        if (!word.empty() && (word.size() == 1 || !letters)) return bare_formula(meaning.substr(start));
        start = end + 1;
    }
    return {};
}

// The tokens that ask for an approximate output: a word of an approximation ("non-relativistic") or the
// approximate formula written out ("h/(mv)"), not inside a longer name.
std::vector<std::size_t> approximation_tokens(const ProcedureReading& reading) {
    const auto& outputs = reading.capability.outputs;
    if (std::ranges::all_of(outputs, [](const OutputSpec& o) { return o.approximates.empty(); })) return {};
    std::vector<std::size_t> asking;
    std::string written;
    std::vector<std::size_t> owner;  // the token of each character of `written`
    for (std::size_t k = 0; k < reading.tokens.size(); ++k) {
        const QuestionToken& t = reading.tokens[k];
        if (is_approximation_word(t)) asking.push_back(k);
        const std::string bare = bare_formula(t.raw);
        written += bare;
        owner.insert(owner.end(), bare.size(), k);
    }
    for (const OutputSpec& o : outputs) {
        if (o.approximates.empty()) continue;
        const std::string formula = meaning_formula(o.meaning);
        if (formula.empty()) continue;
        // The formula is written whole: it starts and ends where tokens do.
        for (std::size_t at = written.find(formula); at != std::string::npos; at = written.find(formula, at + 1)) {
            const std::size_t after = at + formula.size();
            if ((at > 0 && owner[at - 1] == owner[at]) || (after < written.size() && owner[after] == owner[after - 1])) continue;
            for (std::size_t k = owner[at]; k <= owner[after - 1]; ++k) asking.push_back(k);
        }
    }
    return asking;
}

// The asked terms without the head words the reading has read a value from, where they open the asked
// phrase and leave a head: "the ground state energy" with the level read from "ground state" asks for the
// energy of that level. None where the reading read no head word so, as for most readings.
std::optional<AskedTerms> asked_terms_past_values(const ProcedureReading& reading) {
    const QuestionWords& q = reading.question();
    const NounPhrase& phrase = q.asked_phrase;
    if (phrase.head_words.size() < 2 || phrase.head_end < phrase.head_words.size()) return std::nullopt;
    const std::size_t first = phrase.head_end - phrase.head_words.size();
    std::size_t read = 0;
    while (read + 1 < phrase.head_words.size() && reading.used_tokens[first + read] &&
           reading.tokens[first + read].kind == TokenKind::Word)
        ++read;
    if (read == 0) return std::nullopt;
    NounPhrase rest = phrase;
    rest.head_words.erase(rest.head_words.begin(), rest.head_words.begin() + static_cast<std::ptrdiff_t>(read));
    // The clause and the phrase start past them: they qualify no output, nor name a side of one.
    const std::size_t end = asked_quantity_clause(reading.tokens).second;
    return read_asked_terms(reading.tokens, {first + read, end}, first + read, rest);
}

// The output that gives `target` by its approximate formula (OutputSpec::approximates), for a question that
// asks for the approximation: of those that approximate it, the one in the unit asked, else in the
// target's unit, else the first; none where no output approximates it.
std::optional<std::string> approximation_of(const ProcedureReading& reading, std::string_view target) {
    const CapabilityWords& words = reading.words();
    const OutputWords* exact = output_words_of(words, target);
    const std::optional<AskedUnit>& asked_unit = reading.question().asked_terms.unit;
    std::optional<std::string> found;
    for (std::size_t k = 0; k < words.outputs.size(); ++k) {
        if (reading.capability.outputs[k].approximates != target) continue;
        const std::optional<Unit>& unit = words.outputs[k].unit_read;
        const bool in_unit = unit && (asked_unit ? unit->dim == asked_unit->unit.dim && unit->scale == asked_unit->unit.scale
                                                 : exact != nullptr && exact->unit == words.outputs[k].unit);
        if (!found || in_unit) found = words.outputs[k].symbol;
        if (in_unit) break;
    }
    return found;
}

// What an approximation is, without the formula its label writes after it ("non-relativistic
// approximation" of "non-relativistic approximation, h/(mv)").
std::string_view approximation_name(std::string_view label) { return label.substr(0, label.find(',')); }

// An approximation asked by the symbol another capability writes for it ("lam", the h/(m v) of a moving
// body, asked of an electron accelerated through a voltage): this capability's one output of that
// approximation and kind, where its own symbols name nothing so; none else.
std::optional<std::string> approximation_written_elsewhere(const ProcedureReading& reading, const AskedTerms& asked) {
    const std::vector<OutputSpec>& outputs = reading.capability.outputs;
    // Most capabilities declare no approximation, and look no further.
    if (std::ranges::all_of(outputs, [](const OutputSpec& out) { return out.approximation.empty(); })) return std::nullopt;
    if (asked.written_heads.size() != 1 || !asked.qualifiers.empty()) return std::nullopt;
    const std::string& head = asked.written_heads.front();
    if (std::ranges::find(reading.capability.inputs, head, &InputSpec::symbol) != reading.capability.inputs.end() ||
        std::ranges::find(outputs, head, &OutputSpec::symbol) != outputs.end())
        return std::nullopt;
    for (const ProcedureSpec& other : reading.package.procedures) {
        if (other.key == reading.capability.key) continue;
        const auto named = std::ranges::find(other.outputs, head, &OutputSpec::symbol);
        if (named == other.outputs.end() || named->approximation.empty()) continue;
        const OutputSpec* same = nullptr;
        for (const OutputSpec& out : outputs) {
            if (out.approximation.empty() || out.kind != named->kind ||
                approximation_name(out.approximation) != approximation_name(named->approximation))
                continue;
            if (same != nullptr) return std::nullopt;
            same = &out;
        }
        // The unit asked beside it says which of its twins ("lam in nm").
        if (same != nullptr)
            return reading.words()
                .outputs[output_in_asked_unit(reading.words(), asked, static_cast<std::size_t>(same - outputs.data()), false)]
                .symbol;
    }
    return std::nullopt;
}

}  // namespace

bool says_phrase(const QuestionWords& question, const OutputWords& output) {
    const std::vector<std::string>& whole = question.whole_words;
    return std::ranges::any_of(output.phrases, [&](const std::vector<std::string>& phrase) {
        std::size_t matched = 0;
        for (std::size_t k = 0; k < whole.size() && matched < phrase.size(); ++k)
            if (!whole[k].empty() && whole[k] == phrase[matched]) ++matched;
        return matched == phrase.size();
    });
}

void read_asked_target(ProcedureReading& reading) {
    AskCandidate& c = reading.candidate;
    // The words that ask for an approximation are read: the approximate output is what they ask.
    const std::vector<std::size_t> asking = approximation_tokens(reading);
    c.approximation_asked = !asking.empty();
    // (The head words read before are those of values, not the approximation's.)
    const std::optional<AskedTerms> past_values = asked_terms_past_values(reading);
    for (const std::size_t k : asking) reading.used_tokens[k] = true;
    const AskedTerms& asked = past_values ? *past_values : reading.question().asked_terms;
    // A statement that asks nothing is answered with the capability's main result.
    if (reading.question().asks_nothing && !past_values) {
        c.target = reading.capability.primary;
        return;
    }
    AskedOutput read = read_asked_output(reading.words(), asked);
    c.target = std::move(read.symbol);
    c.target_written = read.by_symbol;
    // The words left name the capability's main result among others alike ("energy" of a level beside the
    // ground-state energy): the main one, as the words of its level say which.
    if (past_values && !c.target) {
        if (const OutputWords* primary = output_words_of(reading.words(), reading.capability.primary)) {
            const auto at = static_cast<std::size_t>(primary - reading.words().outputs.data());
            if (std::ranges::any_of(read.tied, [&](std::size_t k) { return is_twin_output(*primary, at, k); }))
                c.target = reading.words().outputs[output_in_asked_unit(reading.words(), asked, at, true)].symbol;
        }
    }

    // "Find the v/c": a ratio written as an output's whole meaning is that output, whichever of its
    // letters other outputs are named by.
    if (!c.target && !reading.question().asked_ratio.empty())
        for (const OutputSpec& out : reading.capability.outputs)
            if (text_lower(out.meaning) == reading.question().asked_ratio) {
                c.target = out.symbol;
                c.target_written = true;
            }
    // A phrase that asks one kind and names no result ("how fast", "how far"; not "how long", a time or a
    // length) asks for the one quantity of that kind the capability gives, in the unit asked where its
    // twins differ in that: no word of it is needed to tell it from the others.
    bool by_kind_phrase = false;
    // A word only some output's phrases bring ("on average" of a mean) names that output, which may be
    // another capability's: the kind alone does not decide then.
    const auto says_an_output_phrase = [&] {
        return std::ranges::any_of(reading.question().set, [&](const std::string& w) { return reading.index.phrase_terms.contains(w); });
    };
    if (!c.target && reading.question().asked_kind_phrase != nullptr && reading.question().asked_dims.size() == 1 &&
        !says_an_output_phrase()) {
        const CapabilityWords& words = reading.words();
        const std::vector<Dimension>& kinds = reading.question().asked_dims;
        std::optional<std::size_t> one;
        bool several = false;
        for (std::size_t k = 0; k < words.outputs.size() && !several; ++k) {
            if (words.outputs[k].value_dim.is_dimensionless() || std::ranges::find(kinds, words.outputs[k].value_dim) == kinds.end())
                continue;
            several = one && !is_twin_output(words.outputs[*one], *one, k);
            if (!one) one = k;
        }
        if (one && !several) {
            c.target = words.outputs[output_in_asked_unit(words, asked, *one, true)].symbol;
            reading.asked_by = ProcedureReading::AskedBy::kind;
            by_kind_phrase = true;
            // Read by its kind alone, not by the question's words: a capability the kinds alone tie to the
            // question still answers nothing it asks ("How close does it get?" of a decay length).
            c.asked_words_doubted = true;
        }
    }
    // "its speed as a fraction of c": the output whose meaning is the ratio of the one the words name to
    // that letter ("u/c" of a speed u), named whole; the words ask for it as they ask for that one, by
    // the name of its kind where they do ("speed" of a velocity).
    if (const std::string& of = reading.question().asked_fraction_of; c.target && !of.empty())
        for (const OutputSpec& out : reading.capability.outputs) {
            if (text_lower(out.meaning) != text_lower(*c.target) + "/" + of) continue;
            const auto named = std::ranges::find(reading.capability.outputs, *c.target, &OutputSpec::symbol);
            if (asked.key && named != reading.capability.outputs.end() && kind_has_word(named->kind, *asked.key))
                reading.asked_by = ProcedureReading::AskedBy::kind;
            c.target = out.symbol;
            c.target_written = true;
            const auto [first, last] = reading.question().asked_fraction_tokens;
            for (std::size_t k = first; k < last; ++k) reading.used_tokens[k] = true;
            return;
        }
    // An output the question says in one of its phrases ("emits most", "on average") is asked, where the
    // words name it or no other, and it is one quantity in its units.
    {
        const CapabilityWords& words = reading.words();
        const OutputWords* current = c.target ? output_words_of(words, *c.target) : nullptr;
        std::optional<std::size_t> said;
        bool several = false;
        const std::vector<Dimension>& kinds = reading.question().asked_dims;
        for (std::size_t k = 0; k < words.outputs.size(); ++k) {
            // A phrase says the output where the question asks for a quantity of its kind, or of none known
            // ("lab velocity" is no time measured in the lab).
            if (!says_phrase(reading.question(), words.outputs[k]) ||
                (!kinds.empty() && std::ranges::find(kinds, words.outputs[k].value_dim) == kinds.end()))
                continue;
            if (current != nullptr && is_twin_output(*current, static_cast<std::size_t>(current - words.outputs.data()), k)) {
                reading.asked_in_phrase = true;
                break;
            }
            several = several || (said && !is_twin_output(words.outputs[*said], *said, k));
            if (!said) said = k;
        }
        if (!c.target && said && !several) {
            c.target = words.outputs[output_in_asked_unit(words, asked, *said, true)].symbol;
            reading.asked_in_phrase = true;
        }
    }
    // A mean asked as an output's meaning writes it ("⟨r⟩" of "<r> in m"): that output, in the unit asked;
    // not an output of the letter alone ("r" of a Bohr orbit), which is no mean.
    if (const std::string& mean = reading.question().asked_mean; !mean.empty()) {
        // Its meaning written whole, with its unit ("<r> in m"), says which.
        if (const auto written = meaning_written(reading.words(), asked);
            written && meaning_mean(reading.capability.outputs[*written].meaning) == mean) {
            c.target = reading.capability.outputs[*written].symbol;
            c.target_written = true;
            return;
        }
        c.target.reset();
        c.target_written = false;
        const auto opens = std::ranges::find_if(reading.capability.outputs, [&](const OutputSpec& out) {
            return meaning_mean(out.meaning) == mean;
        });
        if (opens != reading.capability.outputs.end()) {
            const auto position = static_cast<std::size_t>(opens - reading.capability.outputs.begin());
            c.target = reading.words().outputs[output_in_asked_unit(reading.words(), asked, position, true)].symbol;
            c.target_written = true;
            return;
        }
    }
    // The asked phrase written as one of the capability's symbols for an output, in any of the forms its
    // formula and textbooks write it ("λ_th", "ν_max", "√s", "T½"): that output, named whole.
    // The unit asked beside it says which of its twins ("λ_max in nm"). Where the words read the same
    // output ("sqrt" of a meaning that writes "sqrt(s)"), it is named by its symbol all the same.
    bool by_written_symbol = false;
    if (reading.question().asked_ratio.empty() && reading.question().asked_symbol) {
        const SymbolMatch m = look_up_symbol(reading.words().symbols, *reading.question().asked_symbol);
        const OutputWords* current = c.target ? output_words_of(reading.words(), *c.target) : nullptr;
        if (m.kind == SymbolMatch::Kind::output && m.index < reading.capability.outputs.size() &&
            (!c.target || (current != nullptr &&
                           is_twin_output(*current, static_cast<std::size_t>(current - reading.words().outputs.data()), m.index)))) {
            if (!c.target) c.target = reading.words().outputs[output_in_asked_unit(reading.words(), asked, m.index, true)].symbol;
            by_written_symbol = true;
            // The letter a formula writes an approximation with ("λ" of h/(m v)) is the quantity's: the exact
            // one answers where the two differ, as for its words. Its own symbol ("lam") asks for it.
            const OutputSpec& named = reading.capability.outputs[m.index];
            c.target_written = c.target_written || named.approximates.empty() ||
                               reading.question().asked_symbol->text == named.symbol;
        }
    }
    if (!c.target && reading.question().asked_phrase.head_words.size() == 1)
        if (auto approximation = approximation_written_elsewhere(reading, asked)) {
            c.target = std::move(approximation);
            c.target_written = by_written_symbol = true;
            // The symbol is the approximation's, no word this capability lacks.
            reading.used_tokens[reading.question().asked_phrase.head_end - 1] = true;
        }
    // "its non-relativistic wavelength": a word of the approximation asks for the output that approximates
    // the quantity the other words name. A formula written may be the exact one's ("gamma m v" holds "m v").
    const auto by_word = [&] {
        return std::ranges::any_of(asking, [&](std::size_t k) { return is_approximation_word(reading.tokens[k]); });
    };
    if (c.approximation_asked && c.target && by_word())
        if (auto approximation = approximation_of(reading, *c.target)) c.target = std::move(approximation);
    // "Find ⟨j1 m1; j2 m2|J M⟩": the notation writes the main result, and names it whole.
    if (reading.named_by_notation && (!c.target || *c.target == reading.capability.primary)) {
        c.target = reading.capability.primary;
        return;
    }
    if (auto doubt = opposite_doubt(reading.words(), asked, c.target)) {
        // An output taken only because the one pointed to was left out is not asked either; the other side
        // of the one pointed to is scored as asked: this capability gives that quantity, as the doubt says.
        c.target.reset();
        c.doubts.push_back(std::move(*doubt));
        if (const OutputWords* pointed = output_asked_regardless_of_sides(reading.words(), asked))
            reading.opposite_of_asked = pointed->symbol;
        return;
    }
    if (!c.target) {
        // A question that names the capability alone asks for its main result ("for a star" says what it is
        // of); not where its words name other outputs, none the main one ("the shift in eV" of a Zeeman
        // shift, whose main result is the g factor). Most asked phrases open with no name word.
        const CapabilityWords& words = reading.words();
        const OutputWords* primary = output_words_of(words, reading.capability.primary);
        const bool names_others = primary != nullptr && !read.tied.empty() && std::ranges::none_of(read.tied, [&](std::size_t k) {
            return is_twin_output(*primary, static_cast<std::size_t>(primary - words.outputs.data()), k);
        });
        if (!names_others && !reading.question().asked_name_words.empty() && asks_for_the_capability(reading, primary)) {
            if (const OutputWords* told = output_told_by_words(words, asked, primary)) {
                const auto position = static_cast<std::size_t>(told - words.outputs.data());
                c.target = words.outputs[output_in_asked_unit(words, asked, position, false)].symbol;
                reading.asked_by = ProcedureReading::AskedBy::name;
                reading.named_over_a_tie = !read.tied.empty() && std::ranges::find(read.tied, position) == read.tied.end();
                return;
            }
        }
        c.doubts.push_back(no_result_doubt(reading, read.tied));
        c.asked_words_doubted = true;
        return;
    }
    const OutputWords* out = output_words_of(reading.words(), *c.target);
    if (out == nullptr) return;
    // A result asked by the capability's name and its own head words needs no other word of its own
    // ("Reaction threshold: ..."); asked only of the main result, before any doubt or other way of asking.
    // The sides the result's own meaning names, all of them ("occupation" of a mean occupation), ask for
    // no other side.
    const auto by_name = [&] { return (asked.sides == 0 || asked.sides == out->sides) && asks_for_the_capability(reading, out); };
    if (*c.target == reading.capability.primary && by_name()) {
        reading.asked_by = ProcedureReading::AskedBy::name;
        return;
    }
    const auto spec = std::ranges::find(reading.capability.outputs, *c.target, &OutputSpec::symbol);
    // The word of the output's kind alone ("momentum", "speed" of a momentum or velocity uncertainty) asks
    // for that kind, not for the other quantity of it the meaning's head names; where the question says no
    // other word of the capability either, nor writes a value with one of its inputs' symbols, nothing but
    // the kinds ties it to this one: the reading is unsure.
    const auto asked_by_kind_alone = [&] {
        if (read.by_symbol || by_written_symbol || !asked.key || !out->head_noun || *out->head_noun == *asked.key ||
            spec == reading.capability.outputs.end() || !kind_has_word(spec->kind, *asked.key))
            return false;
        const WordSet& said = reading.question().set;
        return !said.contains(*out->head_noun) && !says_a_form_of(said, *out->head_noun) && !says_phrase(reading.question(), *out) &&
               std::ranges::none_of(said, [&](const std::string& w) {
                   return w != *asked.key && !is_stop_word(w) && reading.words().result_words.contains(w);
               }) &&
               std::ranges::none_of(reading.question().symbols.symbols, [&](const WrittenSymbol& symbol) {
                   return value_written_with(reading.tokens, symbol) &&
                          look_up_symbol(reading.words().symbols, symbol).kind == SymbolMatch::Kind::input;
               });
    };
    if (asked_by_kind_alone()) {
        c.doubts.push_back(text_of({"the result is the '", *out->head_noun, "' one, which the question does not say"}));
        return;
    }
    // A result asked by the name of its kind is named whole ("stopping voltage"); one whose twin in
    // another unit names the word ("energy" of "the same in eV") is asked by its words, not its kind.
    if (asked.key && !out->words.contains(*asked.key) && !out->asked_words.contains(*asked.key) && spec != reading.capability.outputs.end() &&
        kind_has_word(spec->kind, *asked.key)) {
        if (*c.target == reading.capability.primary || !by_name()) reading.asked_by = ProcedureReading::AskedBy::kind;
        return;
    }
    // An output asked by its side alone is asked whole ("fraction of the beam is transmitted"); a share
    // asked of a side is that side's output whatever it is a share of.
    if (asked.sides != 0 && !out->words.contains(asked.key.value_or(std::string())) &&
        output_of_asked_side(reading.words(), asked) == c.target) {
        if (asked.key && in_word_table(share_nouns, *asked.key)) reading.asked_by = ProcedureReading::AskedBy::share_of_side;
        return;
    }
    // Words beside the head that tell the output from the others it names say which kind it is, and so
    // does a phrase of the output's; a piece of a hyphened head word says no more than that piece ("the
    // n = 2 state" is no "ground-state" energy).
    if (read.by_qualifier && !read.by_symbol && !by_written_symbol && !reading.asked_in_phrase && !by_kind_phrase) {
        const WordSet& said = reading.question().set;
        for (const std::vector<std::string>& pieces : out->head_pieces) {
            if (pieces.size() < 2 || std::ranges::none_of(pieces, [&](const std::string& p) { return said.contains(p); })) continue;
            for (const std::string& kept : distinctive_words(pieces, said)) {
                c.doubts.push_back(text_of({"the result is the '", kept, "' one, which the question does not say"}));
                return;
            }
        }
    }
    if (read.by_qualifier || read.by_symbol || by_written_symbol || reading.asked_in_phrase || by_kind_phrase) return;
    // A word that makes the output a kind of its quantity ("kinetic" energy) that the question does not
    // say; a word of the side the question names in other words says it ("reflected" of "reflection").
    // The quantity the capability is named for ("occupation" of a Fermi-Dirac occupation), said of the
    // one output whose words hold it, names that output whole: the other words of its meaning ("mean",
    // "probability") tell it from nothing else the capability gives.
    const auto named_for_it = [&] {
        const std::optional<std::string>& noun = reading.words().name_head_noun;
        if (!noun || std::ranges::find(out->heads, *noun) == out->heads.end()) return false;
        // Said in a form of its word family ("occupancy") as well.
        const WordSet& said = reading.question().set;
        const auto says = [&](const std::string& word) {
            return said.contains(word) || std::ranges::any_of(said, [&](const std::string& w) { return word_form(w) == word; });
        };
        // So are the other words of the name its meaning has ("kinetic" of a kinetic energy).
        if (!says(*noun) || std::ranges::any_of(out->heads, [&](const std::string& h) {
                return h != *noun && reading.words().name_terms.contains(h) && !says(h);
            }))
            return false;
        // Another output that holds it is another kind of that quantity ("energy of level n" beside the
        // "ground-state energy"); one that restates this one in another unit says no word of it.
        return std::ranges::none_of(reading.words().outputs, [&](const OutputWords& other) {
            return &other != out && other.words.contains(*noun);
        });
    };
    for (const std::vector<std::string>& pieces : out->head_pieces) {
        for (const std::string& kept : distinctive_words(pieces, reading.question().set)) {
            if (asked.sides != 0 && (opposite_sides_of(std::span(&kept, 1)) & asked.sides) != 0) continue;
            // The forms of one verb are one word: "what do we observe" says the observed one.
            if (says_a_form_of(reading.question().set, kept)) continue;
            // A word a twin in another unit lacks names no kind of the quantity ("same" of "the same in
            // nm"); a twin that restates it says no word of its own.
            if (std::ranges::any_of(out->twins, [&](std::size_t j) {
                    return reading.capability.outputs[j].role != QuantityRole::restates &&
                           !reading.words().outputs[j].meaning_terms.contains(kept);
                }))
                continue;
            // A word of arithmetic writes how the output is made ("momentum times c"), no kind of it.
            if (in_word_table(operation_words, kept)) continue;
            if (*c.target != reading.capability.primary && by_name()) return;
            if (named_for_it()) return;
            c.doubts.push_back(text_of({"the result is the '", kept, "' one, which the question does not say"}));
            return;
        }
    }
}

void read_asked_words(ProcedureReading& reading) {
    using AskedBy = ProcedureReading::AskedBy;
    AskCandidate& c = reading.candidate;
    const CapabilityWords& words = reading.words();
    const NounPhrase& phrase = reading.question().asked_phrase;
    const WordSet& asked = reading.question().asked_set;
    const bool asked_by_name_or_share = reading.asked_by == AskedBy::name || reading.asked_by == AskedBy::share_of_side;
    // A symbol written without a word ("√s"), or a mean written as the output's meaning writes it ("<r>"),
    // says it as surely as a notation does.
    // One written with a unit after it ("<r> in m") asks for that unit, which the reading does not take
    // from a mean: it stays unsure.
    const auto unit_after_mean = [&] {
        for (std::size_t k = 0; k + 1 < reading.tokens.size(); ++k)
            if (closes_mean(reading.tokens[k]) && is_word(reading.tokens[k + 1], "in") &&
                k + 2 < reading.tokens.size() && reading.tokens[k + 2].kind == TokenKind::Word &&
                !is_stop_word(reading.tokens[k + 2].text))
                return true;
        return false;
    };
    const bool written_mean = c.target_written && !reading.question().asked_mean.empty() && !unit_after_mean();
    if (phrase.head_words.empty() && !reading.named_by_notation && !(c.target_written && reading.question().asked_symbol) &&
        !written_mean)
        c.doubts.emplace_back("the question does not say which quantity it asks for");

    // A target is one of the outputs whenever the asked-output step set it; a symbol of no output
    // brings only its own words. The other side of the asked output scores as it would.
    const std::optional<std::string>& scored = c.target ? c.target : reading.opposite_of_asked;
    const OutputWords* target = scored ? output_words_of(words, *scored) : nullptr;
    // Made only for such a symbol: most readings have an output or no target.
    std::optional<OutputWords> symbol_only;
    if (c.target && target == nullptr) {
        symbol_only.emplace();
        const std::string symbol = normalize_word(text_lower(*c.target));
        symbol_only->target_words.insert(symbol);
        for (std::string& piece : symbol_pieces(*c.target)) symbol_only->asked_words.insert(std::move(piece));
        symbol_only->asked_words.insert(symbol);
        target = &*symbol_only;
    }
    // The asked phrase written as one of the capability's symbols of the target, in any form its formula
    // and textbooks write it ("λ_th", "E_F"), names it whole: the words after it say what it is of.
    const auto named_by_symbol = [&] {
        const std::optional<WrittenSymbol>& written = reading.question().asked_symbol;
        const OutputWords* out = c.target && written ? output_words_of(words, *c.target) : nullptr;
        if (out == nullptr) return false;
        const SymbolMatch m = look_up_symbol(words.symbols, *written);
        return m.kind == SymbolMatch::Kind::output && is_twin_output(*out, static_cast<std::size_t>(out - words.outputs.data()), m.index);
    }();
    if (target != nullptr) {
        const std::size_t shared = common_word_count(target->target_words, asked);
        // The approximation of the main result, asked as such, is named as the main result is.
        const auto approximates_primary = [&] {
            const auto spec = std::ranges::find(reading.capability.outputs, *scored, &OutputSpec::symbol);
            return spec != reading.capability.outputs.end() && spec->approximates == reading.capability.primary;
        };
        const bool main = *scored == reading.capability.primary || (c.approximation_asked && approximates_primary());
        const bool main_named = main && !reading.named_over_a_tie;
        c.reading_score = static_cast<float>(shared) + (main_named ? 1.5f : 0.0f);
        // The capability's name may share a word with an input ("Fixed target" and the target mass); a
        // share names what it is a share of ("fraction of incident protons"), which is no input asked.
        // An input the question gives a value of ("a state with energy 5.1 eV") is what the asked quantity
        // is of, not what it asks.
        for (std::size_t k = 0; k < words.inputs.size() && !asked_by_name_or_share && !named_by_symbol; ++k) {
            if (std::ranges::find(c.inputs, reading.capability.inputs[k].symbol, &ComputeInput::name) != c.inputs.end()) continue;
            if (common_word_count(words.inputs[k].words, asked) > shared) {
                c.doubts.push_back(text_of({"the asked quantity is the input ", reading.capability.inputs[k].symbol}));
                break;
            }
        }
    }

    // A share asked of a side, or the capability asked by its name, is asked in words the reading has
    // read already: its head and what it qualifies are no other result; so is a result asked by its kind.
    if (asked_by_name_or_share) return;
    const WordSet none;
    // An approximation asked by its words ("non-relativistic", "h/(m v)") asks for the approximate output
    // with them: the words its step read are the output's too.
    WordSet approximation;
    if (c.approximation_asked && target != nullptr) {
        approximation = target->asked_words;
        for (std::size_t k = 0; k < reading.tokens.size(); ++k) {
            if (!reading.used_tokens[k] || reading.tokens[k].kind != TokenKind::Word) continue;
            approximation.insert(normalize_word(reading.tokens[k].text));
            for (const std::string& piece : reading.question().context_words.at(k)) approximation.insert(piece);
        }
    }
    // The words of the phrase the question says the asked output in are that output's.
    WordSet phrased;
    if (reading.asked_in_phrase && target != nullptr) {
        phrased = target->asked_words;
        for (const std::vector<std::string>& phrase : target->phrases) phrased.insert(phrase.begin(), phrase.end());
    }
    // A ratio written as the asked output's whole meaning ("u/c" of beta) names it, whatever its letters name.
    const auto ratio_named = [&] {
        if (!c.target || reading.question().asked_ratio.empty()) return false;
        const auto spec = std::ranges::find(reading.capability.outputs, *c.target, &OutputSpec::symbol);
        return spec != reading.capability.outputs.end() && text_lower(spec->meaning) == reading.question().asked_ratio;
    };
    if (reading.asked_by != AskedBy::kind && !ratio_named() && !named_by_symbol) {
        if (auto doubt = foreign_asked_word(reading.question(), words.base_words,
                                            !approximation.empty() ? approximation : !phrased.empty() ? phrased
                                                                                    : target != nullptr ? target->asked_words : none,
                                            target != nullptr ? target->sides : OppositeSides{0},
                                            c.target ? std::string_view(*c.target) : std::string_view(), reading.used_tokens,
                                            target != nullptr ? std::span<const OutputWords>() : std::span(words.outputs))) {
            c.asked_words_doubted = c.asked_words_doubted || doubt->word;
            if (!doubt->word || !doubts_the_mention(c, doubt->name)) c.doubts.push_back(std::move(doubt->doubt));
        }
    }

    // The complement's words ("the energy in keV" asks about no keV, "the energy of Be3+" about no Be3+).
    // A mean written as the output's meaning writes it names the result whole: its complement says whose
    // it is ("<r> of the electron").
    if (written_mean) return;
    // A complement that opens with "being" says what happens ("the probability of being found between
    // ..."), not what the result is of; a side it names is read as the asked side.
    const auto says_an_event = [&] {
        const NounPhrase& asked_phrase = reading.question().asked_phrase;
        for (std::size_t k = asked_phrase.head_end; k < asked_phrase.complement_end && k < reading.tokens.size(); ++k) {
            const std::string& w = reading.tokens[k].text;
            if (w == "being") return true;
            if (!in_word_table(complement_fillers, w) && !in_word_table(complement_connectors, w)) return false;
        }
        return false;
    };
    if (!reading.question().asked_complement_pieces.empty() && says_an_event()) return;
    // Nor do the words of a thing that stated values describe ("lambda_th for neon atoms (20.18 u)").
    WordSet described;
    if (!reading.question().asked_complement_pieces.empty())
        for (std::size_t k = phrase.head_end; k < phrase.complement_end; ++k)
            if (described_by_values(reading, k))
                for (std::string& piece : normalized_hyphen_pieces(without_apostrophes(reading.tokens[k].text)))
                    described.insert(std::move(piece));
    bool named_thing = false;
    for (const std::string& piece : reading.question().asked_complement_pieces) {
        // A thing the capability is named for ("the particle found between ..." of finding a particle) is
        // what the result is of, and the word right after it says more of that thing.
        if (std::exchange(named_thing, words.name_terms.contains(piece))) continue;
        if (words.result_words.contains(piece) || described.contains(piece)) continue;
        if (const std::string form = word_form(piece); !form.empty() && words.result_words.contains(form)) continue;
        // A word of the result's own side names it in another form ("being reflected" of a reflection).
        if (target != nullptr && (opposite_sides_of(std::span(&piece, 1)) & target->sides) != 0) continue;
        // The asked phrase's own words ("uncertainty in its speed") name the result they ask.
        if (phrased.contains(piece)) continue;
        // "the wavelength of a neutron (moving at ...)": the particle whose mass the capability takes is
        // what it is of, and the words after its name say more of the particle.
        if (names_particle_of_mass_input(reading, piece)) return;
        c.asked_words_doubted = true;
        if (doubts_the_mention(c, piece)) return;
        c.doubts.push_back(text_of({"the question asks about a result of '", piece, "', which this capability does not name"}));
        return;
    }
}

}  // namespace vorn
