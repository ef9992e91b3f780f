// The ask entry: a question in words answered end to end. Documented questions settle it outright;
// otherwise the capabilities that share its words are read by the procedure and formula readers, the
// readings are ranked, and one is answered (computed when complete), or the question is called
// ambiguous, outside the model, unreadable or too long.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reading/ask_candidate.h"
#include "ask/reply/ask_reply.h"
#include "ask/find/ask_search.h"
#include "ask/words/ask_tokens.h"
#include "engine/engine.h"

namespace vorn {

// A word that negates or turns a direction: a reading of a question holding one is doubted. Compared
// with question words, which lose their apostrophes and split at hyphens ("don't" dont, "anti-clockwise"
// anti and clockwise).
inline constexpr std::array<std::string_view, 27> negation_words = {
    "no", "not", "nor", "cant", "dont", "isnt", "wont", "omit", "never", "arent", "except", "ignore", "rather",
    "cannot", "doesnt", "without", "neither", "instead", "neglect", "ignoring", "shouldnt", "omitting",
    "excluding", "clockwise", "neglecting", "anticlockwise", "counterclockwise"};

// Never fails: every refusal is a reply with an outcome code and a message. The registry has been
// created by the caller. With VORN_ASK_DEBUG=1 the ranked readings go to standard error.
AskReply ask_in_words(const ModelRegistry& registry, std::string_view question);

// The distinct normalised words of the core tokens that are no stop words, each one exact term, at
// most 60; a word for the greatest value ("maximum") matches the words that name a peak as near words
// (SearchIndex::peak_words).
std::vector<std::vector<TermMatch>> question_terms(std::span<const QuestionToken> core,
                                                   std::span<const std::string> peak_words);

// Stable: score descending, then key ascending by bytes.
void sort_candidates(std::vector<AskCandidate>& candidates);

// How well the quantities a question states and asks fit a reading, best first: every stated value and
// every required input fitting by kind, with an output of the asked kind; fitting, with none; not
// fitting, with one; neither.
int quantity_rank(const AskCandidate& candidate);

// Stable: the readings of the best quantity rank first, in the order they have. A reading another one's
// doubts say the question names by its proper name is named (AskCandidate::named) first.
void rank_by_quantities(const ModelPackage& package, std::vector<AskCandidate>& candidates);

// Only the readings of formula capabilities, in order.
void keep_formula_candidates(std::vector<AskCandidate>& candidates, std::span<const RelationSpec> relations);

// The words of the head of the asked output's meaning, normalised; none when the reading has no
// target, the package no such procedure or output, or the meaning no head words.
std::optional<std::vector<std::string>> target_phrase_words(const ModelPackage& package, const AskCandidate& candidate);

// What the ranked readings decide, before anything is computed.
struct AskDecision {
    enum class Kind {
        NoReading,   // nothing read the question: outside the model
        Incomplete,  // no complete reading: the top one, or one near it that places every value, needs input
        Rivals,      // the best complete reading and readings that rival it: ambiguous
        Answer,      // the best complete reading is answered and computed
        CouldBe,     // an incomplete top reading well above the best complete one: ambiguous
    };
    Kind kind = Kind::NoReading;
    std::size_t reading = 0;                // the candidate the reply is written for
    std::size_t other = 0;                  // CouldBe: the best complete candidate
    std::vector<std::string> alternatives;  // keys offered beside the reading
    std::vector<std::string> keys;          // Rivals: the best complete reading's key, then the rivals'

    friend bool operator==(const AskDecision&, const AskDecision&) = default;
};

// The decision on readings already sorted by sort_candidates.
AskDecision decide_reading(const ModelPackage& package, std::span<const AskCandidate> sorted);

// The debug lines of up to 8 readings: key, score, completeness, needs, unread, doubts, target.
std::string ask_debug_lines(std::span<const AskCandidate> candidates);

}  // namespace vorn
