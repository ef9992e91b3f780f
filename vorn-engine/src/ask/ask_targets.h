// The asked quantity: which output of a procedure capability a question asks for, read from the
// words of the question and the capability's output records alone.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_capability.h"
#include "ask/ask_terms.h"
#include "ask/ask_tokens.h"
#include "engine/pack.h"

namespace vorn {

// The symbol of the one output the question singles out; none when it names none, when several fit
// equally well, or when the capability has no outputs. "What is the scattered photon energy?" asks
// for E_out_keV of Compton scattering; "What is the energy?" for none of its three energies.
std::optional<std::string> read_procedure_targets(const ProcedureSpec& capability, std::span<const QuestionToken> tokens);

// What the asked quantity reads of the question, whatever the capability: the asked terms in order
// (each asked word normalised, then its hyphen pieces; no stop or generic words), the key term an
// output must carry, and, when there is no usable key term, the words of the asked clause.
struct AskedTerms {
    std::vector<std::string> terms;
    std::optional<std::string> key;
    WordSet clause_words;
    // The opposite sides the asked clause names ("decayed" of "what fraction has decayed"): an output
    // that names their opposites is not what it asks for.
    OppositeSides sides = 0;
};

AskedTerms read_asked_terms(std::span<const QuestionToken> tokens);

// Whether a word is one of the words of a kind's name ("voltage" of "voltage", "energy" of "energy_ev").
bool kind_has_word(std::string_view kind, std::string_view word);

// The same reading with the question's asked terms and the capability's words at hand, for a question
// read against many capabilities. Where the asked words single out no output but name a side, the one
// output of that side is asked ("What fraction of the beam is transmitted?": the transmission).
std::optional<std::string> read_procedure_targets(const CapabilityWords& words, const AskedTerms& asked);

// The one output of the side the question names and of no opposite side; none for several or none.
std::optional<std::string> output_of_asked_side(const CapabilityWords& words, const AskedTerms& asked);

// The output that the asked terms would single out, were the opposite sides the question names not
// read: the asked output, or the main one when no output is singled out; nullptr when the capability
// has neither. With read_procedure_targets, it tells an output left out for being the opposite of
// what is asked.
const OutputWords* output_asked_regardless_of_sides(const CapabilityWords& words, const AskedTerms& asked);

}  // namespace vorn
