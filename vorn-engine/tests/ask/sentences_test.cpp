// The parts of a question's sentences, over sentences made from parts whose standing the making says: a
// subject noun, a named particle or case, the predicate that links them (being, being treated as, an
// event with another party), the words that compare, distance or deny the name, where the name stands
// (after the subject's verb, before it, after a heading, in a sentence of its own) and where each value is
// written. The name's standing and each value's owner are asserted for every sentence made.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/words/ask_clauses.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_sentences.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_words.h"

namespace ask_sentences_test {

using namespace vorn;

namespace {

struct Read {
    std::vector<QuestionToken> tokens;
    std::vector<WrittenValue> values;
    std::vector<std::string> normal;
    SentenceParts parts;
};

// The question's parts as the question's words read them, with the names' last words marked as names.
Read read(const std::string& question, std::span<const std::string_view> name_words) {
    Read r;
    r.tokens = normalize_and_tokenize(question);
    r.normal.resize(r.tokens.size());
    std::vector<bool> names(r.tokens.size(), false);
    for (std::size_t k = 0; k < r.tokens.size(); ++k) {
        if (r.tokens[k].kind == TokenKind::Number) r.values.push_back(read_written_value(r.tokens, k));
        if (r.tokens[k].kind != TokenKind::Word) continue;
        std::string w = normalize_word(without_apostrophes(r.tokens[k].text));
        names[k] = std::ranges::any_of(name_words, [&](std::string_view n) { return normalize_word(n) == w; });
        if (!is_stop_word(w)) r.normal[k] = std::move(w);
    }
    static const TextMap<std::vector<std::uint64_t>> known;
    const auto clause = asked_quantity_clause(r.tokens);
    r.parts = read_sentence_parts(r.tokens, r.values, r.normal, known, names, clause, asked_phrase_start(r.tokens, clause));
    return r;
}

// The place among the values of the number written `raw`.
std::optional<std::size_t> value_of(const Read& r, std::string_view raw) {
    for (std::size_t v = 0; v < r.values.size(); ++v)
        if (r.tokens[r.values[v].number].raw == raw) return v;
    return std::nullopt;
}

// The phrase of the word `word` (normalised) nearest to the value, which the making writes before the
// value or right after it.
std::optional<std::size_t> phrase_near(const Read& r, std::size_t value, std::string_view word) {
    const std::size_t at = r.values[value].number;
    for (std::size_t k = at + 2; k < r.tokens.size() && k <= at + 4; ++k)
        if (r.tokens[k].kind == TokenKind::Word && normalize_word(r.tokens[k].text) == normalize_word(word)) {
            const SentencePhrase* p = r.parts.phrase_at(k);
            return p == nullptr ? std::nullopt : std::optional(static_cast<std::size_t>(p - r.parts.phrases.data()));
        }
    for (std::size_t k = at; k-- > 0;)
        if (r.tokens[k].kind == TokenKind::Word && normalize_word(r.tokens[k].text) == normalize_word(word)) {
            const SentencePhrase* p = r.parts.phrase_at(k);
            if (p == nullptr) return std::nullopt;
            return static_cast<std::size_t>(p - r.parts.phrases.data());
        }
    return std::nullopt;
}

using Kind = PhraseStanding::Kind;

const char* kind_name(Kind k) {
    switch (k) {
        case Kind::about: return "about";
        case Kind::marked: return "marked";
        case Kind::party: return "party";
        case Kind::unlinked: return "unlinked";
    }
    return "?";
}

// A subject noun: a thing a question is about without naming what it is; its determiner apart, so that
// a value may stand before its head.
struct Subject {
    std::string_view determiner, head;
};
constexpr Subject kSubjects[] = {{"a", "particle"}, {"the", "body"}, {"an", "object"}};

// A name: a particle (a thing whose values are its own) or a case, in the singular with its article or in
// the plural, with the last word a name ends with.
struct Name {
    std::string_view determiner, words, last;
    bool thing;
};
constexpr Name kNames[] = {{"an", "electron", "electron", true},           {"a", "neutron", "neutron", true},
                           {"", "protons", "protons", true},               {"an", "alpha particle", "particle", true},
                           {"a", "blackbody", "blackbody", false},         {"", "photons", "photons", false}};

// Where a value is written: after the phrase ("an electron moving at 2 m/s") or before its head ("a 2 eV
// electron").
enum class ValuePlace { after, before_head };

// The phrase with its value, "111" or "222", in the place.
std::string with_value(std::string_view determiner, std::string_view words, std::string_view number, ValuePlace place) {
    if (place == ValuePlace::after)
        return (determiner.empty() ? "" : std::string(determiner) + " ") + std::string(words) + " moving at " +
               std::string(number) + " m/s";
    // "an" before a number reads "a".
    const std::string_view article = determiner == "an" ? "a" : determiner;
    return (article.empty() ? "" : std::string(article) + " ") + std::string(number) + " eV " + std::string(words);
}

// The words that compare, distance or deny the name after the verb of being; none.
constexpr std::string_view kMarks[] = {
    "",          "twice as heavy as ", "ten times as heavy as ", "like ",    "unlike ",         "similar to ",
    "compared with ", "heavier than ",  "close to ",              "near ",    "almost ",         "nearly ",
    "about ",    "off ",               "detuned from ",          "far from ", "far from being ", "not ",
    "no ",       "never ",             "without "};

// How the name and the subject are linked: `name_first` where the name is the event's subject.
struct Predicate {
    std::string_view text;  // with {S} and {N}
    Kind name_standing;     // of the name, unmarked, the subject being what the question asks about
    bool event = false;
};
constexpr Predicate kPredicates[] = {
    {"{S} is {N}", Kind::about},
    {"Treat {S} as {N}", Kind::about},
    {"{S} behaves as {N}", Kind::about},
    {"{S} is modelled as {N}", Kind::about},
    {"{S} strikes {N}", Kind::party, true},
    {"{S} hits {N}", Kind::party, true},
    {"{S} collides with {N}", Kind::party, true},
    {"{S} is struck by {N}", Kind::party, true},
    {"{S} scatters off {N}", Kind::party, true},
    {"{S} decays into {N}", Kind::party, true},
    {"{S} is made of {N}", Kind::party, true},
    {"{S} is produced by {N}", Kind::party, true},
    {"{N} strikes {S}", Kind::party, true},
    {"{N} collides with {S}", Kind::party, true},
    {"{S} passes {N}", Kind::party, true},
    {"{S} sits beside {N}", Kind::party, true},
    {"{S} moves past {N}", Kind::party, true},
    {"{S} flies alongside {N}", Kind::party, true},
    {"{S} resembles {N}", Kind::marked, true},
    {"{S} differs from {N}", Kind::marked, true},
    {"{S} compares with {N}", Kind::marked, true},
    {"{S} has a mass twice that of {N}", Kind::marked, true},
};

// Where the sentence that links them stands.
constexpr std::string_view kPositions[] = {"{P}. What is the energy of the {H}?", "Problem 3 - {P}. What is the energy of the {H}?",
                                           "Here is a setting. {P}. What is the energy of the {H}?",
                                           "{P}; find the energy of the {H}."};

std::string replaced(std::string text, std::string_view key, std::string_view with) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + with.size()))
        text.replace(at, key.size(), with);
    return text;
}

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

// Every subject, name, predicate, mark and position, with a value written after or within the subject
// and one after or within the name: the name stands as the predicate and the mark make it stand, and
// each value is the thing's it is written in or after.
TEST(SentenceParts, TheMakingSaysWhoseEachValueIsAndHowEachNameStands) {
    for (const Subject& s : kSubjects)
        for (const Name& n : kNames)
            for (const Predicate& pred : kPredicates)
                for (std::string_view mark : kMarks) {
                    if (pred.event && !mark.empty()) continue;  // a mark is written after a verb of being
                    if (!mark.empty() && pred.text != kPredicates[0].text) continue;
                    // "the particle" asked of a particle beside an alpha particle names neither for sure.
                    if (n.last == s.head) continue;
                    for (std::string_view position : kPositions)
                    for (const ValuePlace place : {ValuePlace::after, ValuePlace::before_head}) {
                        const std::string subject = with_value(s.determiner, s.head, "111", place);
                        const std::string name = std::string(mark) + with_value(n.determiner, n.words, "222", place);
                        // The linking sentence opens with a capital, as a question writes it.
                        const std::string core = capitalised(replaced(replaced(std::string(pred.text), "{S}", subject), "{N}", name));
                        // A value right after a heading's number ("Problem 3 - 222 eV protons") reads with it as one
                        // expression, not as a value of what follows: such headings name what follows with a word.
                        if (position.starts_with("Problem") && core[0] >= '0' && core[0] <= '9') continue;
                        const std::string question = replaced(replaced(std::string(position), "{P}", core), "{H}", s.head);
                        SCOPED_TRACE(question);
                        const std::string_view words[] = {n.last};
                        const Read r = read(question, words);
                        const auto subject_value = value_of(r, "111"), name_value = value_of(r, "222");
                        if (!(subject_value && name_value)) { ADD_FAILURE() << "novalue"; continue; }
                        const auto subject_phrase = phrase_near(r, *subject_value, s.head);
                        const auto name_phrase = phrase_near(r, *name_value, n.last);
                        if (!(subject_phrase && name_phrase)) { ADD_FAILURE() << "nophrase"; continue; }
                        const Kind want = mark.empty() ? pred.name_standing : Kind::marked;
                        EXPECT_STREQ(kind_name(r.parts.standing(*name_phrase).kind), kind_name(want));
                        // Each value is the thing's it is written after.
                        EXPECT_EQ(r.parts.value_thing(*subject_value), *subject_phrase);
                        if (n.thing) {
                            EXPECT_EQ(r.parts.value_thing(*name_value), *name_phrase);
                        }
                    }
                }
}

// A subject after its auxiliary, its value before its head and a bracket between them or none ("how fast
// does a 2 MeV (kinetic) electron move?"): the value is the name's, and the word after the name is the verb.
TEST(SentenceParts, ASubjectAfterItsAuxiliaryOwnsTheValueWrittenInIt) {
    constexpr std::string_view kAuxiliaries[] = {"does", "will", "can", "did"};
    constexpr std::string_view kBetween[] = {"", "(kinetic) ", "(kinetic energy) ", "(in total) "};
    constexpr std::string_view kVerbs[] = {"move", "travel", "go", "tunnel through the barrier", "reach the wall"};
    for (const Name& n : kNames)
        for (std::string_view auxiliary : kAuxiliaries)
            for (std::string_view between : kBetween)
                for (std::string_view verb : kVerbs) {
                    const std::string_view article = n.determiner.empty() ? "" : "a ";
                    // "does" reads "do" before a plural.
                    if (n.determiner.empty() && auxiliary == "does") auxiliary = "do";
                    const std::string question = "How fast " + std::string(auxiliary) + " " + std::string(article) + "222 eV " +
                                                 std::string(between) + std::string(n.words) + " " + std::string(verb) + "?";
                    SCOPED_TRACE(question);
                    const std::string_view words[] = {n.last};
                    const Read r = read(question, words);
                    const auto value = value_of(r, "222");
                    ASSERT_TRUE(value);
                    // The name's last word, after the value and the bracket.
                    std::size_t at = r.values[*value].number;
                    while (at < r.tokens.size() && normalize_word(r.tokens[at].text) != normalize_word(n.last)) ++at;
                    const SentencePhrase* p = r.parts.phrase_at(at);
                    ASSERT_NE(p, nullptr);
                    const std::size_t name_phrase = static_cast<std::size_t>(p - r.parts.phrases.data());
                    EXPECT_EQ(p->head, at);
                    EXPECT_STREQ(kind_name(r.parts.standing(name_phrase).kind), "about");
                    if (n.thing) {
                        EXPECT_EQ(r.parts.value_thing(*value), name_phrase);
                        EXPECT_EQ(r.parts.topic, name_phrase);
                    }
                }
}

}  // namespace ask_sentences_test
