// One reading of a question as one capability, whoever reads it: the inputs read, what is missing,
// what the wording leaves in doubt, the asked output and the scores the ask entry ranks by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vorn {

struct AskCandidate {
    std::string key;
    // In the order the reading gives them: a procedure's input order, a formula's variable order, a
    // documented question's input order.
    std::vector<ComputeInput> inputs;
    std::vector<std::string> needs;   // what the reading lacks
    std::vector<std::string> doubts;  // wordings the reader does not account for, in the order of its steps
    std::optional<std::string> target;
    // The question writes the target's very symbol, or the ratio its meaning is, as what it asks ("What
    // is Δx?", "What is Δx/L?"): the result asked is named as surely as by its whole meaning.
    bool target_written = false;
    // The question asks for the target by the words of an approximation ("non-relativistic", "classical",
    // the approximate formula written out): an approximate output stays the target where the exact one
    // differs (OutputSpec::approximates).
    bool approximation_asked = false;
    // A doubt says the asked words are not the capability's, or name no result of it: the result is not
    // read by the question's words (a symbol written alone is no such word).
    bool asked_words_doubted = false;
    // The values a reading took from what the question names rather than writes, each said as the input's
    // symbol, what was taken and its value ("m: the electron mass, 9.1093837139e-31 kg"), in input order
    // of the steps that took them.
    std::vector<std::string> implied;
    // The values worked out from a multiplier the question writes before them, each said as the input's
    // symbol, the value taken and the words ("T: 300 K, half of 600 K"), in input order.
    std::vector<std::string> multiplied;
    std::uint64_t unread = 0;  // stated values placed on no input
    // Of the values left unread, those no input left open could take by its kind; and of the required
    // inputs left open, those no value left unread is of the kind of (read_kind_fit). Both 0 where the
    // quantities the question states fit the capability's inputs, whatever its words say of them.
    std::uint64_t unplaced_by_kind = 0;
    std::uint64_t open_by_kind = 0;
    // The inputs it placed but a zero written without a unit on an input of a dimension, which says where
    // a quantity is counted from ("at t = 0") rather than a value of it.
    std::uint64_t values_taken = 0;
    // Of the values placed, those placed by their words: a written value whose sentence says a head word of
    // its input's meaning or its symbol, or written in the unit the meaning names; a choice or a text. The
    // others went to an input of their kind alone, or were taken from what the question names.
    std::uint64_t values_by_words = 0;
    // The plain numbers left unread (their tokens, in order), which unplaced_by_kind leaves out: a number
    // no reading places is no value of any capability's ("Problem 3", "the probability of measuring 1"),
    // and the ask entry counts only those another reading places.
    std::vector<std::size_t> unread_plain;
    // The Number tokens of the values with units it counts in unplaced_by_kind, and of the values it placed
    // (each sorted): a value no reading places is one none reads (a unit no reader reads, a difference),
    // which the ask entry takes out of the count, as it tells no capability from another.
    std::vector<std::size_t> unplaced_numbers;
    std::vector<std::size_t> placed_numbers;
    // The Number tokens of the values left unread that an input left open takes by its kind, sorted: a
    // value some reading takes so is one the question states.
    std::vector<std::size_t> taken_numbers;
    // Whether the capability gives a quantity of the kind the question asks for, or takes it as an input
    // the question leaves open and asks by its words; unknown where the question asks for no quantity the
    // model knows.
    enum class AskedKind : std::uint8_t { unknown, given, not_given, input_asked };
    AskedKind asked_kind = AskedKind::unknown;
    // The question names the capability itself: its asked words hold the capability's name ("What is
    // its Lorentz factor?"), or it says a proper name of the capability's that another reading with the
    // same inputs never mentions ("Fermi-Dirac" beside the Bose-Einstein occupation; set by the ask entry).
    bool named = false;
    // The question says a proper name of another capability's that this one's texts never write.
    bool names_another = false;
    float score = 0.0f;          // ranking score, set by the ask entry
    float reading_score = 0.0f;  // the reader's own score of the reading

    // Nothing missing, nothing left over, nothing in doubt: the reading can be computed. The asked
    // output plays no part.
    bool complete() const { return needs.empty() && unread == 0 && doubts.empty(); }
    // Every stated value fits an input and every required input a value, by their kinds.
    bool fits_by_kind() const { return unplaced_by_kind == 0 && open_by_kind == 0; }

    friend bool operator==(const AskCandidate&, const AskCandidate&) = default;
};

}  // namespace vorn
