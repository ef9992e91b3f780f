// The parts of a question's sentences, read once for every step that reads them: the noun phrases (what
// opens them, the values and qualities before their head, what stands after it), how each is linked to
// another (the subject of its clause, what it is said to be, another party of an event, what a phrase is
// of, a place), the words that compare, distance or deny it, and whose each stated value is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask/words/ask_numbers.h"
#include "ask/words/ask_tokens.h"
#include "engine/text_hash.h"

namespace vorn {

inline constexpr std::size_t kNoPhrase = std::numeric_limits<std::size_t>::max();

// How a noun phrase stands to the phrase it is linked to (SentencePhrase::to).
enum class PhraseLink : std::uint8_t {
    unknown,     // beside another phrase with no word that links them: no construction the reader knows
    subject,     // what its clause speaks of: the phrase before its verb, a heading, a clause of one phrase
    said,        // said to be `to`: after a verb of being ("is", "becomes") or after "as" ("treat it as")
    object,      // after a verb of no event with another party ("traps an electron", "Using an electron")
    party,       // the other party of an event with `to` ("strikes", "collides with", "is struck by")
    owner,       // what `to` is of, or whose it is ("the wavelength of an electron", "radiated by", "its")
    gathered,    // what the gathering `to` holds ("a gas of photons", "a beam of electrons")
    place,       // after a preposition of place, time, state or purpose ("in a box", "on resonance", "for")
    apposition,  // in brackets, or after a comma, right after `to`: `to` named again
    joined,      // joined to `to` by "and" or "or", standing as it stands
};
// The words that take a phrase back from what it names.
enum class PhraseMark : std::uint8_t { none, compared, distanced, denied };
// The event of a party: a meeting ("strikes"), a making ("made of", "produced by"), a decay into products.
enum class PhraseEvent : std::uint8_t { none, meeting, making, decay };

struct SentencePhrase {
    std::size_t first = 0;  // its first token: its determiner or count, else its first word or value
    std::size_t lead = 0;   // its first token past the determiner or count
    std::size_t head = kNoPhrase;  // its head noun, the last word of it; none for a value alone
    std::size_t last = 0;   // its last token
    std::size_t sentence = 0, clause = 0;
    bool determiner = false;  // opened by a determiner ("a", "the", "its")
    bool counted = false;     // opened by a count ("two", "several", a number without a unit)
    bool possessive = false;  // its head is written with "'s"
    PhraseLink link = PhraseLink::unknown;
    std::size_t to = kNoPhrase;         // the phrase it is linked to
    std::size_t link_word = kNoPhrase;  // the verb or preposition that links it
    PhraseEvent event = PhraseEvent::none;
    PhraseMark mark = PhraseMark::none;
    std::size_t mark_word = kNoPhrase;  // the first word of what marks it
    bool thing = false;  // names a thing a question may be about (a particle by its name, "a particle"); set by the caller
};

// Why a phrase is not what its sentence speaks of, where it is not: the phrase itself or one it stands
// in is compared, distanced or denied; it is another party of an event with what the question is about;
// no word the reader knows links it.
struct PhraseStanding {
    enum class Kind : std::uint8_t { about, marked, party, unlinked };
    Kind kind = Kind::about;
    std::size_t from = 0;  // the first word that shows it
    PhraseEvent event = PhraseEvent::none;  // the event of a party
};

struct SentenceParts {
    std::vector<SentencePhrase> phrases;
    // Per token, 1 + the phrase whose tokens [first, last] hold it; 0 for none.
    std::vector<std::uint32_t> phrase_of;
    // Per written value (in the order of the values read), the phrase it stands in, kNoPhrase for none.
    std::vector<std::size_t> value_phrase;
    // The phrase the asked quantity is of ("of the electron", "its", "the proton's"), as named first: the
    // earlier phrase "the electron" or "the particle" names again, or the subject "its" stands for.
    std::size_t topic = kNoPhrase;

    const SentencePhrase* phrase_at(std::size_t token) const {
        return token < phrase_of.size() && phrase_of[token] != 0 ? &phrases[phrase_of[token] - 1] : nullptr;
    }
    // Whether the phrase, as it stands, is what its sentence speaks of, or why not: its marks and those of
    // the phrases it stands in, and an event it is the other party of, the topic being on the other side
    // (without a topic, the side after the verb).
    PhraseStanding standing(std::size_t phrase) const;
    // The thing a written value (by its place among the values) qualifies: the thing phrase it stands in or
    // after, through what it is the place, owner or value of ("a neutron moving at 2200 m/s", "an electron
    // with kinetic energy 1 eV"); kNoPhrase where it stands in no thing's phrase.
    std::size_t value_thing(std::size_t value) const;
    // Whether the phrase is the topic or stands on its side of every event.
    bool on_topic_side(std::size_t phrase) const;
};

// The parts of the sentences of the tokens. `values` are read_written_value of every Number token in
// token order; `normal_words` the normal form of each Word (normalize_word), empty for a stop word;
// `known_words` the normalised words the capabilities name things and results by, which
// tell a plural noun ("energies") from a verb ("moves"); `names` marks the last token of each name of a
// thing the question may be about (a particle's), which makes its phrase a thing; `asked_clause` and
// `asked_start` are the tokens' asked_quantity_clause and asked_phrase_start, where the topic is asked.
SentenceParts read_sentence_parts(std::span<const QuestionToken> tokens, std::span<const WrittenValue> values,
                                  std::span<const std::string> normal_words,
                                  const TextMap<std::vector<std::uint64_t>>& known_words, const std::vector<bool>& names,
                                  std::pair<std::size_t, std::size_t> asked_clause,
                                  std::optional<std::size_t> asked_start);

}  // namespace vorn
