// Whether the words around a case or a particle the question names say that it is what the question is
// about: the constructions that assert it, each known by name; every other one leaves the value open.
#include <algorithm>
#include <iterator>

#include "ask/reading/ask_reading.h"

namespace vorn {

namespace {

using Verdict = NameAssertion::Verdict;

// Punctuation that ends a clause: the words on either side of it say things of their own.
bool ends_name_clause(const QuestionToken& t) {
    if (t.kind == TokenKind::Group) return true;
    if (t.kind != TokenKind::Symbol) return false;
    static constexpr std::string_view kEnds[] = {".", ";", "?", "!", ",", "(", ")", "[", "]", ":",
                                                  "\u2014", "\u2013"};
    return in_word_table(kEnds, t.raw);
}

// How far the words around a name are looked at, each way: a construction is a few words, and a clause
// longer than this is read no further, so that a question of many names is read in time linear in it.
constexpr std::size_t kNameReach = 32;

struct NameClause {
    std::size_t first = 0;
    bool cut = false;  // no punctuation within reach: the clause goes on before `first`
};
NameClause name_clause_start(std::span<const QuestionToken> tokens, std::size_t k) {
    std::size_t c = k;
    while (c > 0 && k - c < kNameReach && !ends_name_clause(tokens[c - 1])) --c;
    return {c, c > 0 && !ends_name_clause(tokens[c - 1])};
}

bool ends_name_sentence(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

bool word_token_at(std::span<const QuestionToken> tokens, std::size_t k) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word;
}

// Whether the word at k denies what its clause says. A word in "non-" denies only itself: a "non-blackbody"
// is the case's own word; "a non-ideal blackbody" is no construction that asserts one.
bool denies_clause(std::span<const QuestionToken> tokens, std::size_t k) {
    static constexpr std::string_view kDenials[] = {"not", "no", "neither", "nor", "never", "without", "none",
                                                    "nothing", "cannot", "nobody"};
    return word_token_at(tokens, k) && (in_word_table(kDenials, tokens[k].text) || tokens[k].text.ends_with("n't"));
}

// Words that count things, beside a number in digits or in words: "two photons" are no one product.
bool counts_of_things(const QuestionToken& t) {
    static constexpr std::string_view kCounts[] = {"several", "many", "few", "some", "multiple", "both", "pair"};
    return t.kind == TokenKind::Number ||
           (t.kind == TokenKind::Word && (in_word_table(kCounts, t.text) || counts_several_in_words(t.text)));
}

// The determiners: "a", "the", "both", "all" ...; a count is told apart (counts_of_things).
constexpr std::string_view kAnyDeterminers[] = {"a",    "an",  "the",   "one",  "each", "this", "every",
                                                "all",  "both", "these", "its", "their", "any"};

// Adjectives that say what kind of the thing it is without taking it back ("a perfect blackbody", "a
// massless neutrino", "a free electron"): the only words that may stand between the determiner and it.
bool keeps_thing(std::string_view word, bool particle) {
    static constexpr std::string_view kKeeping[] = {"perfect", "ideal", "true", "exact", "massless", "single",
                                                    "lone", "free", "pure"};
    static constexpr std::string_view kKeepingParticle[] = {
        "relativistic", "non-relativistic", "nonrelativistic", "slow", "fast", "thermal", "cold", "hot",
        "energetic", "incident", "bound", "moving", "ultrarelativistic", "isolated", "conduction"};
    if (in_word_table(kKeeping, word)) return true;
    // A participle of what is done to it ("an accelerated electron", "a trapped proton").
    return particle && (in_word_table(kKeepingParticle, word) || (word.size() > 4 && word.ends_with("ed")));
}

// The word before the determiner (or the case) that makes it what the clause speaks of: "is", "as",
// "for", "in", a verb that holds or gives it; "of", "and" and "or" are looked at further (lead_asserts).
constexpr std::string_view kLeads[] = {
    "is",       "are",        "was",     "were",    "be",      "been",      "being",    "become",  "becomes",
    "as",       "for",        "with",    "in",      "inside",  "into",      "if",       "when",    "where",
    "while",    "that",       "which",   "who",     "consider", "considering", "suppose", "assume", "assuming",
    "imagine",  "given",      "treat",   "treating", "treated", "take",     "taking",   "emits",   "emit",
    "emitting", "releases",   "has",     "have",    "having",  "contains",  "containing", "holds", "holding",
    "find",     "calculate",  "compute", "determine", "what",  "about",     "let",      "say",     "hold",
    "does",     "do",         "did",     "can",     "could",   "will",      "would",    "must",    "may",
    "should",   "from",       "traps",   "trap",    "trapping", "confines",  "confining", "binds",   "binding"};

// Words before a lead that say a thing is near the case, like it or of a degree of it ("almost as a
// blackbody", "nearly at resonance"), and adverbs of degree.
bool takes_lead_back(std::string_view word) {
    static constexpr std::string_view kBack[] = {"almost", "near", "nearly", "close", "far", "away", "like", "unlike",
                                                 "roughly", "hardly", "barely", "approximately", "somewhat", "not",
                                                 "compared", "similar", "comparable", "equivalent", "relative",
                                                 "detuned", "different", "apart", "distinct", "removed"};
    if (in_word_table(kBack, word)) return true;
    return word.size() > 4 && word.ends_with("ly") && word != "exactly" && word != "precisely";
}

// Whether the word before k, within the clause from `clause`, takes back the lead at k (takes_lead_back).
bool lead_taken_back(std::span<const QuestionToken> tokens, std::size_t k, std::size_t clause) {
    return k > clause && word_token_at(tokens, k - 1) && takes_lead_back(tokens[k - 1].text);
}

// "on resonance", "at resonance": the words a state is named after.
bool names_state_at(std::span<const QuestionToken> tokens, std::size_t k) {
    return tokens[k].text == "on" || tokens[k].text == "at";
}

// The written value whose tokens hold k ("1 m²" of "a 1 m² blackbody"), or none.
const WrittenValue* value_holding(const QuestionWords& q, std::size_t k) {
    // The values are in token order: the last one that starts at k or before.
    const auto after = std::ranges::partition_point(q.written_values, [&](const WrittenValue& w) { return w.first() <= k; });
    // A number inside an earlier value's unit (the 2 of "2 m^2") is that value's, so the outermost value
    // whose tokens reach k holds it; a value's unit is a few tokens, so only the nearest few are looked at.
    const auto reaches = [k](const WrittenValue& w) { return k <= std::max(w.end, w.after > 0 ? w.after - 1 : w.end); };
    const WrittenValue* holding = nullptr;
    for (auto it = after; it != q.written_values.begin() && std::distance(it, after) < 4;) {
        --it;
        if (reaches(*it)) holding = &*it;
    }
    return holding;
}

struct NameWalk {
    std::size_t clause = 0;      // the clause's first token within reach
    bool cut = false;            // the clause goes on before it
    std::size_t determiner = 0;  // the determiner's token, or the first token of the case's words
    bool has_determiner = false;
    bool counted = false;  // a count stands before it
};

// From the case back over its adjectives and written values to its determiner, within its clause.
NameWalk walk_to_determiner(const ProcedureReading& r, std::size_t first, bool particle) {
    const auto tokens = r.tokens;
    const NameClause start = name_clause_start(tokens, first);
    NameWalk w{start.first, start.cut};
    std::size_t k = first;
    while (k > w.clause) {
        if (const WrittenValue* value = value_holding(r.question(), k - 1)) {
            // A value with its unit says how large it is ("a 2 eV electron"); a bare number counts it.
            if (!value->unit && value->unread_unit.empty() && value->percent == 0) {
                w.counted = true;
                w.determiner = value->first();
                return w;
            }
            k = std::max(value->first(), w.clause);
            continue;
        }
        if (!word_token_at(tokens, k - 1) || !keeps_thing(tokens[k - 1].text, particle)) break;
        --k;
    }
    w.has_determiner =
        k > w.clause && word_token_at(tokens, k - 1) && in_word_table(kAnyDeterminers, tokens[k - 1].text);
    w.counted = k > w.clause && !w.has_determiner && counts_of_things(tokens[k - 1]);
    w.determiner = w.has_determiner || w.counted ? k - 1 : k;
    return w;
}

// Whether the lead word at k (before a determiner, or before the case) makes the case what its clause
// speaks of. `deep` looks no further back than one conjunct.
bool lead_asserts(const ProcedureReading& r, std::size_t k, std::size_t clause, bool deep) {
    const auto tokens = r.tokens;
    const std::string& lead = tokens[k].text;
    if (lead == "and" || lead == "or") {
        // A thing joined to another takes the other's lead ("decays into a muon (...) and a neutrino").
        if (!deep) return false;
        for (std::size_t j = k; j > 0 && k - j < 16 && !ends_name_sentence(tokens[j - 1]); --j) {
            if (!word_token_at(tokens, j - 1) || !in_word_table(kAnyDeterminers, tokens[j - 1].text)) continue;
            const NameClause c = name_clause_start(tokens, j - 1);
            return (j - 1 == c.first && !c.cut) || (j - 1 > c.first && lead_asserts(r, j - 2, c.first, false));
        }
        return false;
    }
    if (lead == "of") {
        // "the wavelength of an electron", "a gas of photons": the capability's own quantity or a gathering
        // of it, or a quantity asked or said of it; "made of protons", "out of resonance" are not.
        static constexpr std::string_view kGatherings[] = {"gas",   "beam",      "mode",       "stream",     "flux",
                                                           "ensemble", "system", "bunch",      "cloud",      "collection",
                                                           "fraction", "share",  "proportion", "percentage"};
        // "of photons" opening its clause has nothing before it to say otherwise; a quantity's symbol
        // before it is that quantity's ("E₀ of an electron").
        if (k == clause) return true;
        if (!word_token_at(tokens, k - 1)) return tokens[k - 1].kind == TokenKind::Symbol;
        // The nouns before "of", back to the first stop word.
        std::size_t d = k;
        bool owned = false;
        while (d > clause && k - d < 5 && word_token_at(tokens, d - 1) && !r.question().whole_words[d - 1].empty()) {
            const std::string& owner = r.question().whole_words[d - 1];
            owned = owned || (d == k && in_word_table(kGatherings, owner)) || r.words().result_words.contains(owner);
            --d;
        }
        if (d == k) return false;
        if (owned) return !lead_taken_back(tokens, d, clause);
        // Another quantity: only where it is asked or said after its determiner ("what is the ... of").
        if (d <= clause + 1 || !word_token_at(tokens, d - 1) || !in_word_table(kAnyDeterminers, tokens[d - 1].text))
            return false;
        static constexpr std::string_view kGivenToAnother[] = {"with", "has", "have", "having", "from"};
        const std::string& before = tokens[d - 2].text;
        return word_token_at(tokens, d - 2) && in_word_table(kLeads, before) &&
               !in_word_table(kGivenToAnother, before) && !lead_taken_back(tokens, d - 2, clause);
    }
    return in_word_table(kLeads, lead) && !lead_taken_back(tokens, k, clause);
}

// Whether the word after a particle's name leaves the particle the thing named ("an electron beam", "the
// electron's wavelength"), not a word of another noun ("an electron neutrino").
bool particle_stands_alone(const ProcedureReading& r, std::size_t first, std::size_t last) {
    const auto tokens = r.tokens;
    if (tokens[last].text.find('\'') != std::string::npos) return true;
    const std::size_t k = last + 1;
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return true;
    const std::string& next = tokens[k].text;
    static constexpr std::string_view kOwnNouns[] = {"beam",   "beams",  "gun",    "bunch", "target", "targets",
                                                     "wave",   "waves",  "stationary", "gas", "gases", "plasma",
                                                     "cloud",  "inside", "outside", "within", "alone", "only",
                                                     "too",    "there",  "here",  "whose", "which", "who",
                                                     "that"};
    if (is_stop_word(next) || in_word_table(kOwnNouns, next) ||
        r.words().result_words.contains(r.question().whole_words[k]))
        return true;
    const bool another_particle = std::ranges::any_of(r.index.particles, [&](const NamedParticle& p) {
        return std::ranges::any_of(p.names, [&](const std::vector<std::string>& n) { return n.front() == r.question().whole_words[k]; });
    });
    if (another_particle) return false;
    // A verb's form ("moves", "accelerated", "moving"); any verb after particles in the plural ("electrons
    // reach") or after a question's auxiliary ("does a 2 MeV electron move").
    if (next.ends_with("s") || next.ends_with("ed") || next.ends_with("ing")) return true;
    if (tokens[last].text != normalize_word(tokens[last].text)) return true;
    static constexpr std::string_view kAuxiliaries[] = {"does", "do", "did", "can", "could", "will", "would", "must"};
    for (std::size_t j = first; j > 0 && first - j < kNameReach && !ends_name_sentence(tokens[j - 1]); --j)
        if (word_token_at(tokens, j - 1) && in_word_table(kAuxiliaries, tokens[j - 1].text)) return true;
    return false;
}

// Whether the clause opens with a place or time its subject is in ("In a long molecule an electron ..."):
// the word before the name ends that opening, and the name is the clause's subject.
bool after_opening_phrase(std::span<const QuestionToken> tokens, std::size_t clause, std::size_t lead) {
    static constexpr std::string_view kOpenings[] = {"in", "inside", "within", "at", "during", "on"};
    if (!word_token_at(tokens, clause) || !in_word_table(kOpenings, tokens[clause].text) || lead <= clause + 1)
        return false;
    const std::string& before = tokens[lead - 1].text;
    return tokens[lead - 1].kind == TokenKind::Word && !is_stop_word(before) && !before.ends_with("s") &&
           !before.ends_with("ed") && !before.ends_with("ing") && !takes_lead_back(before);
}

// Whether the clause holding [first, last] denies, or the answer after the question mark that ends its
// sentence does ("... on resonance? No, ...").
std::optional<std::size_t> denial_in_clause(std::span<const QuestionToken> tokens, std::size_t clause, std::size_t first,
                                            std::size_t last) {
    const std::size_t reach = last + kNameReach;
    std::size_t k = clause;
    for (; k < tokens.size() && k < reach && (k <= last || !ends_name_clause(tokens[k])); ++k) {
        if (k >= first && k <= last) continue;
        if (denies_clause(tokens, k)) return k;
    }
    while (k < tokens.size() && k < reach && !ends_name_sentence(tokens[k])) ++k;
    if (k < tokens.size() && tokens[k].raw == "?" && denies_clause(tokens, k + 1)) return k + 1;
    return std::nullopt;
}

}  // namespace

NameAssertion name_assertion(const ProcedureReading& r, std::size_t first, std::size_t last, CaseForm form,
                             const WordSet* own_words, bool particle) {
    const auto tokens = r.tokens;
    const NameWalk w = walk_to_determiner(r, first, particle);
    NameAssertion a{Verdict::asserted, w.determiner, last};
    const auto open = [&](std::size_t from, std::size_t to) {
        a.verdict = Verdict::unasserted;
        a.from = std::max(std::min(from, first), w.clause);
        a.to = std::max(to, last);
        return a;
    };
    // What a count counts is what the question asks ("how many photons", "the number of photons"); "the
    // occupation number of a photon mode" counts the mode, and photons are its case.
    const std::size_t d = w.determiner;
    const bool number_of = d > w.clause && d >= 2 && tokens[d - 1].text == "of" && tokens[d - 2].text == "number";
    const bool noun_after = word_token_at(tokens, last + 1) && !is_stop_word(tokens[last + 1].text);
    const bool how_many = d > w.clause && tokens[d].text == "many" && tokens[d - 1].text == "how";
    if (how_many || (number_of && d == first && !noun_after)) {
        a.verdict = Verdict::asked;
        return a;
    }
    if (const auto denial = denial_in_clause(tokens, w.clause, first, last)) {
        if (*denial < first) return open(*denial, last);
        // "on resonance? No": the state with the word it is named after.
        const bool after_state_word = form == CaseForm::state && d > w.clause && names_state_at(tokens, d - 1);
        return open(after_state_word ? w.determiner - 1 : w.determiner, *denial);
    }
    // A word before the case that the construction does not know: it is no assertion.
    const std::size_t lead = w.determiner;
    // The words that show the construction: the lead and the word before it, where those are words.
    const auto quoted_from = [&] {
        if (lead == w.clause || !word_token_at(tokens, lead - 1)) return lead;
        return lead >= 2 + w.clause && word_token_at(tokens, lead - 2) && !value_holding(r.question(), lead - 2) ? lead - 2
                                                                                                           : lead - 1;
    };
    switch (form) {
        case CaseForm::state: {
            if (w.has_determiner || w.counted || lead == w.clause || !word_token_at(tokens, lead - 1) ||
                !names_state_at(tokens, lead - 1))
                return open(quoted_from(), last);
            if (lead_taken_back(tokens, lead - 1, w.clause)) return open(lead - 2, last);
            a.from = lead - 1;
            return a;
        }
        case CaseForm::one:
            // One thing, with its article and in the singular: "two photons" are not one product.
            // A thing joined to one with its article takes that article ("a muon and neutrino").
            if (w.counted || tokens[first].text != normalize_word(tokens[first].text) ||
                (!w.has_determiner && (lead == w.clause || !word_token_at(tokens, lead - 1) ||
                                       (tokens[lead - 1].text != "and" && tokens[lead - 1].text != "or"))))
                return open(quoted_from(), last);
            break;
        case CaseForm::any_number:
        case CaseForm::quality:
            break;
    }
    if (particle && !particle_stands_alone(r, first, last)) return open(w.determiner, last + 1);
    if (lead == w.clause) return w.cut ? open(w.clause, last) : a;
    // "the lower level non-degenerate", "both levels are non-degenerate": said of what the input is of.
    if (form == CaseForm::quality && own_words != nullptr && word_token_at(tokens, lead - 1) &&
        own_words->contains(r.question().whole_words[lead - 1]))
        return a;
    if ((number_of && noun_after) || after_opening_phrase(tokens, w.clause, lead)) return a;
    if (!word_token_at(tokens, lead - 1) || !lead_asserts(r, lead - 1, w.clause, true)) return open(quoted_from(), last);
    return a;
}

}  // namespace vorn
