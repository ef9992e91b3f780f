// Scores the question reader's replies against a corpus of labelled questions, records the scored
// readings by question id (ids and values only, never a question's text) and compares two recordings
// question by question, naming every question that reads worse.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/json.h"

namespace ask_corpus {

// One labelled question: the capability that answers it (none where no capability does), the value it
// states for each input of that capability as the label writes it ("2 eV", 3, [0, 0, 1], "9.11e-31 kg~"
// for a value the words imply, "?" for one whose input the words leave open) and, where the label says,
// the outputs that answer it.
struct CorpusQuestion {
    std::string id;
    std::string q;
    std::optional<std::string> capability;
    std::vector<vorn::JsonMember> stated;
    std::optional<std::vector<std::string>> want;
};

// One line of a corpus file.
std::expected<CorpusQuestion, std::string> parse_question(std::string_view line);

// Relative tolerances: a value written in the question, and one the words only imply.
inline constexpr double kWrittenTolerance = 1e-6;
inline constexpr double kImpliedTolerance = 1e-3;

// What the reader made of one question, scored against its label. The inputs of the labelled
// capability are sorted into those placed with the stated value (right), stated but not placed (open),
// placed with another value (wrong_value) and placed though the question states none (unstated); on
// another capability every stated value is open. An input the label leaves open ("?") is in none.
struct Scored {
    std::string id;
    std::string capability;  // read; empty for none
    std::string outcome;
    std::string target;  // empty for none
    vorn::Json inputs = vorn::Json::object();
    std::vector<std::string> right, open, wrong_value, unstated;
    std::vector<std::string> implied;  // stated inputs whose value the words imply rather than write
    bool no_capability = false;     // the label says no capability answers the question
    bool right_capability = false;  // read as the labelled capability
    bool solved = false;
    // Solved as asked: with an output that answers it where the label names them, else on the right
    // capability with every stated value placed right and none placed wrong.
    bool right_solved = false;
    // Solved with an output that does not answer it, or solved though no capability answers it.
    bool wrong_target = false;

    friend bool operator==(const Scored&, const Scored&) = default;
};

// Scores an ask reply (the JSON object the reader returns) against the question's label.
Scored score_reply(const vorn::ModelRegistry& registry, const CorpusQuestion& question, const vorn::Json& reply);

// The recorded form of a scored reading, and back. The file is one JSON object, one member a line,
// keyed by question id.
vorn::Json record_json(const Scored& s);
std::expected<Scored, std::string> scored_from_record(std::string id, const vorn::Json& record);
std::string write_record(std::span<const Scored> readings);
std::expected<std::vector<Scored>, std::string> read_record(std::string_view text);

// How a reading is worse than the one before, one sentence a fault: a value placed right lost, a value
// placed wrong that was not (a stated input given another value, or an input the question does not
// state newly placed), the labelled capability lost, a right answer lost, an answer to what was not
// asked that was not given before. Empty when it is no worse.
std::vector<std::string> worse_reasons(const Scored& before, const Scored& now);

// Whether a reading gains anything over the one before: a value placed right, a wrong value taken
// back, the labelled capability, a right answer, a wrong answer taken back.
bool reads_better(const Scored& before, const Scored& now);

// The figures of a set of scored readings.
struct Tally {
    std::size_t questions = 0;
    std::size_t labelled = 0;  // questions some capability answers
    std::size_t right_capability = 0;
    std::size_t right = 0, open = 0, wrong_value = 0, unstated = 0;
    std::size_t open_on_capability = 0;  // left open on a reading of the labelled capability
    std::size_t open_written = 0;        // of those, values the question writes out rather than implies
    std::size_t solved = 0;
    std::size_t solved_unasked = 0;         // solved with an output that does not answer the question
    std::size_t no_capability_solved = 0;   // solved though no capability answers it
    void add(const Scored& s);
};

// The corpus file a question id names: "questions-3#17" is in "questions-3".
std::string file_of_id(std::string_view id);

// One line of a reading for a developer: id, capability read (and the labelled one, where known),
// outcome, target and every input with its verdict and placed value.
std::string describe(const Scored& s, const CorpusQuestion* question = nullptr);

}  // namespace ask_corpus
