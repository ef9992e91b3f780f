// Documented question templates: the package's example questions as core tokens whose value tokens are
// slots with the rule that reads them, built once from the package's "forms" entries and pruned by
// their checks; the matching of a question against a template; and the cut of any question to its
// core tokens, so a user's question and a documented one compare on the same footing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ask/words/ask_tokens.h"
#include "engine/engine.h"
#include "engine/given.h"
#include "engine/json.h"
#include "engine/pack.h"

namespace vorn {

// How the value at a slot is written and becomes the input's value.
struct ValueForm {
    // A number equal to the token's value; `whole` when the documented number is an integer literal, which
    // reads whole numbers only, but for an input of any number (`any_number`), where a number with a
    // fraction is read as itself ("E1 = 1429.06" where the template writes "E1 = 7000").
    struct Plain {
        bool whole = false;
        bool any_number = false;
    };
    // The token's value divided by 100, a "%" following it.
    struct Percent {};
    // "<number> <unit>" as written; `negated` when a formula's SI value is the negated stated value.
    struct UnitText {
        std::string unit;
        bool negated = false;
    };
    // The token's value converted to SI through the unit written after it.
    struct UnitConverted {
        std::string unit;
    };
    // One item of the list the Group token writes.
    struct ListItem {
        std::size_t index = 0;
        bool whole = false;
    };
    // The whole list, as a JSON array.
    struct ListArray {};
    // The list as a text; `bracketed` when the documented text begins with "[".
    struct ListText {
        bool bracketed = false;
    };

    std::variant<Plain, Percent, UnitText, UnitConverted, ListItem, ListArray, ListText> form;
};

// The units a plain number at a slot may be written in after it, where the template writes none: the
// unit the input's meaning names ("projectile mass (u)"), or each unit of the capability's unit choice,
// whose input the unit written then sets. A worked question with such a unit is the same question.
struct SlotUnits {
    std::vector<std::string> units;
    std::string choice_input;          // the unit choice's input; empty for a unit the meaning names
    std::vector<std::string> choices;  // the choice each unit stands for, for a unit choice
    friend bool operator==(const SlotUnits&, const SlotUnits&) = default;
};

struct DocumentedInput {
    // Read from the user's question at a slot.
    struct FromQuestion {
        ValueForm form;
        std::size_t position = 0;  // of the slot token among the template's tokens
        std::optional<SlotUnits> units;
    };

    std::string name;
    // A fixed value is used unchanged whatever the user writes.
    std::variant<FromQuestion, Json> source;
};

struct DocumentedQuestion {
    std::vector<QuestionToken> tokens;  // the core tokens of the entry's "q"
    std::vector<bool> unit_marks;       // one per token: it spells the unit after a slot's number
    std::string outcome;
    std::string key;                    // empty unless the outcome is "SOLVED"
    std::vector<DocumentedInput> inputs;
    std::optional<std::string> target;
    // The units a fixed number of the template may be written in after it, where it is the documented
    // value of inputs that all take the same units ("m1 = 1, E1 = 7, m2 = 1": the masses in GeV/c^2), by
    // its position.
    std::vector<std::pair<std::size_t, SlotUnits>> fixed_units;
    bool unit_slots = false;  // some slot or fixed number takes units after it (SlotUnits)
};

// Polite openings skipped before a question's core, in the order they are tried; a phrase of two
// words is two entries of one row.
inline constexpr std::array<std::array<std::string_view, 2>, 19> request_phrases = {{
    {"please", ""}, {"can", "you"}, {"could", "you"}, {"what", "is"}, {"what", "are"}, {"what's", ""},
    {"whats", ""}, {"find", ""}, {"compute", ""}, {"calculate", ""}, {"determine", ""}, {"evaluate", ""},
    {"give", ""}, {"get", ""}, {"obtain", ""}, {"tell", "me"}, {"work", "out"}, {"me", ""}, {"the", ""},
}};

// [first, end) of the core tokens: request phrases skipped at the start while a token remains after
// them, and the closing ". ? !" dropped that stand after that start ("Please calculate the energy of
// a photon?" keeps "energy of a photon").
std::pair<std::size_t, std::size_t> question_core_range(std::span<const QuestionToken> tokens);

// ---- Building a template ----------------------------------------------------------------------------

// A value token of a documented question that reads one input (the builder's slot table, in the order
// of the entry's "inputs").
struct DocumentedSlot {
    std::string name;
    std::size_t position = 0;
    ValueForm form;
};

// The slots of an entry's values: every Number or Group core token (not an exponent after "^") that
// states exactly one input in exactly one way, where that input is stated nowhere else and the token's
// text is written nowhere else. `relation` is the entry's formula capability, or nullptr for a
// procedure.
std::vector<DocumentedSlot> choose_documented_slots(std::span<const QuestionToken> core, const Json& inputs,
                                                    const RelationSpec* relation, const ModelPackage& package);

// What an entry's checks said of its slots; each name once, in the order first said.
struct CheckVerdicts {
    std::vector<std::string> confirmed;
    std::vector<std::string> refuted;

    // A slot stands when some check confirmed it and none refuted it.
    bool keeps(std::string_view name) const;
};

// Runs the first 32 checks of an entry: each changes the question at one slot token, and its inputs
// must change in exactly the slot's input and be read back from the changed question by the slot's
// form. A check that cannot be read (another token count, not one changed token, no slot there) says
// nothing.
CheckVerdicts run_documented_checks(std::span<const DocumentedSlot> slots, std::span<const QuestionToken> core,
                                    std::string_view key, const Json& inputs, const Json& checks,
                                    const RelationSpec* relation, const ModelPackage& package);

// The template of one "forms" entry, or none when the entry is left out: no string "q", or a "SOLVED"
// entry without a key or an "inputs" object, or a formula entry whose fixed input has no finite "si".
// Other outcomes keep only their tokens and outcome.
std::optional<DocumentedQuestion> build_documented_questions(const Json& entry, const ModelPackage& package);

// A documented value against a check's value: numbers within a relative 1e-6; texts as lists when both
// read as lists, else token by token (numbers within 1e-9, other tokens lower-cased); a text and an
// array as lists. With `compare_si`, the "si" numbers of two objects within 1e-6.
bool documented_values_equal(const Json& a, const Json& b, bool compare_si);

// The quantity kind of a formula variable, or nullptr when the relation has no such variable or the
// package no such kind.
const KindSpec* formula_variable_kind(const RelationSpec& relation, std::string_view name, const ModelPackage& package);

// ---- Matching a question --------------------------------------------------------------------------

// The inputs a question reads through a template, in the template's order; none when the question is
// not the template with other values in its slots. Slot tokens must be of the template's kind; unit
// tokens and symbol-like words compare with their case, other words lower-cased.
std::optional<std::vector<ComputeInput>> match_documented_question(const DocumentedQuestion& question,
                                                                   std::span<const QuestionToken> core);

// Text a string, Int its decimal, Float its shortest text (null when not finite), JSON a copy.
Json input_value_to_json(const InputValue& v);

// Whether two read values are written alike as JSON: the Int 2 and the Float 2.0 are not.
bool read_values_alike(const InputValue& a, const InputValue& b);

// A Word that is no stop word and is shorter than 3 characters or has a capital after its first
// character ("E", "V0", "kT", "MeV"): such words compare with their case.
bool is_symbol_like_word(const QuestionToken& t);

}  // namespace vorn
