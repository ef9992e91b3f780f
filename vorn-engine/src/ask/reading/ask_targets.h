// The asked quantity: which output of a procedure capability a question asks for, read from the
// words of the question and the capability's output records alone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/find/ask_capability.h"
#include "ask/words/ask_clauses.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_tokens.h"
#include "engine/pack.h"

namespace vorn {

// The symbol of the one output the question singles out; none when it names none, when several fit
// equally well, or when the capability has no outputs. "What is the scattered photon energy?" asks
// for E_out_keV of Compton scattering; "What is the energy?" for none of its three energies.
std::optional<std::string> read_procedure_targets(const ProcedureSpec& capability, std::span<const QuestionToken> tokens);

// What the asked quantity reads of the question, whatever the capability: the asked terms in order
// (each asked word normalised, then its hyphen pieces; no stop or generic words), the key term an
// output must carry, and, when there is no usable key term, the words of the asked clause.
// The unit a question asks its result in ("in joules", "Peak wavelength in mm?", "spectral radiance per
// nm"): the unit read, and the words it is written in, normalised ("joule"; "deg" and "degree").
struct AskedUnit {
    Unit unit;
    std::vector<std::string> words;
    bool per = false;  // "per nm": a quantity per that unit, not one in it
    std::size_t first = 0, count = 0;  // its tokens
};

struct AskedTerms {
    std::vector<std::string> terms;
    std::optional<std::string> key;
    WordSet clause_words;
    // The opposite sides the asked clause names ("decayed" of "what fraction has decayed"): an output
    // that names their opposites is not what it asks for. A side named in a condition after the asked
    // quantity ("..., if it started along +x") is no side asked.
    OppositeSides sides = 0;
    // The words of the asked clause beside its head that say which of the outputs the head names it
    // asks for ("total" of "the total energy", "nucleon" of "binding energy per nucleon", "lab" of "the
    // mean lifetime in the lab"), normalised; stated values and the asked unit are none of them.
    std::vector<std::string> qualifiers;
    // Of the qualifiers, those right after the head, before a complement ("of the emitted power") or an
    // "and", "or" or comma that opens another asked phrase ("ionise" of "how much energy must be supplied
    // to ionise it"): they tell the outputs apart as the head's own words do.
    std::size_t telling_first = 0, telling_end = 0;
    std::optional<AskedUnit> unit;
    // The head words as written, case kept: a symbol asked is the output of that very symbol ("T" of
    // "Transmission probability T?", "E" beside "E_MeV").
    std::vector<std::string> written_heads;
    // The symbol the phrase writes alone, as an output's symbol would write it ("dx" of "Δx"); empty
    // where it writes none.
    std::string written_symbol;
    // The asked phrase's tokens as written, lower-cased, to the clause's end: where it opens with an
    // output's meaning as the meaning writes it (meaning_written), it asks for that output.
    std::vector<std::string> clause_texts;
    // The hashes of the key, of the terms and of the qualifiers, in their order: worked out once, as
    // they are looked up in the words of every capability.
    std::size_t key_hash = 0;
    std::vector<std::size_t> term_hashes;
    std::vector<std::size_t> qualifier_hashes;
};

AskedTerms read_asked_terms(std::span<const QuestionToken> tokens);
// The same with the tokens' asked_quantity_clause, asked_phrase_start and the noun phrase there at hand
// (an empty phrase where it starts nowhere or has no head words).
AskedTerms read_asked_terms(std::span<const QuestionToken> tokens, std::pair<std::size_t, std::size_t> clause,
                            std::optional<std::size_t> from, const NounPhrase& phrase);

// A symbol written with a difference sign as the outputs' symbols write it, with a "d": "Δx" and "δx"
// give "dx"; none for any other text.
std::optional<std::string> difference_as_d(std::string_view written);

// Whether a word is one of the words of a kind's name ("voltage" of "voltage", "energy" of "energy_ev").
bool kind_has_word(std::string_view kind, std::string_view word);

// The same reading with the question's asked terms and the capability's words at hand, for a question
// read against many capabilities. Where the asked words single out no output but name a side, the one
// output of that side is asked ("What fraction of the beam is transmitted?": the transmission).
// Outputs the head words name equally well are told apart by the other words of the asked clause
// ("binding energy per nucleon"); outputs of one quantity in several units by the unit asked, the one
// in SI units where the question asks for another unit, and, where it asks for none, the main output
// or else the one in SI units.
std::optional<std::string> read_procedure_targets(const CapabilityWords& words, const AskedTerms& asked);

// The same with the outputs whose head noun or symbol the asked words name equally well where they
// single out none (positions; empty where they name none): a reading that names several other outputs
// names no result of the capability's name.
struct AskedOutput {
    std::optional<std::string> symbol;
    std::vector<std::size_t> tied;
    // The words beside the head told the output from the others its head names ("per nucleon"): they
    // say which variant of its quantity it is.
    bool by_qualifier = false;
    // The asked phrase writes the output's very symbol ("What is f_obs?"): it names it whole.
    bool by_symbol = false;
};
AskedOutput read_asked_output(const CapabilityWords& words, const AskedTerms& asked);

// The output whose meaning the asked phrase opens with (past small words) as the meaning writes it, its
// signs and small words with it (OutputWords::written_meaning: "E(a, b')", "the probability of no photons"), by position:
// the longest so written; none where none is, or where two of one length are.
std::optional<std::size_t> meaning_written(const CapabilityWords& words, const AskedTerms& asked);

// Of the output at `position` and the outputs of its quantity in other units, the one in the unit the
// question asks for (in SI units for a unit none of them is in); the output itself where it asks for
// none. A unit of another dimension is the unit of the one output that gives the asked quantity in it
// ("its momentum, as pc in MeV": the momentum times c in MeV). Where `tied`, the question singled none of
// them out: then, with no unit asked, the main output, else the one in SI units, else the first.
std::size_t output_in_asked_unit(const CapabilityWords& words, const AskedTerms& asked, std::size_t position, bool tied);

// The one output of the side the question names and of no opposite side; none for several or none.
std::optional<std::string> output_of_asked_side(const CapabilityWords& words, const AskedTerms& asked);

// The output that the asked terms would single out, were the opposite sides the question names not
// read: the asked output, or the main one when no output is singled out; nullptr when the capability
// has neither. With read_procedure_targets, it tells an output left out for being the opposite of
// what is asked.
const OutputWords* output_asked_regardless_of_sides(const CapabilityWords& words, const AskedTerms& asked);

}  // namespace vorn
