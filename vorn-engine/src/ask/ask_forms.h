// Documented question templates: the package's example questions as core tokens whose value tokens are
// slots with the rule that reads them; and the cut of any question to its core tokens, so a user's
// question and a documented one compare on the same footing.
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

#include "ask/ask_tokens.h"
#include "engine/json.h"

namespace vorn {

// How the value at a slot is written and becomes the input's value.
struct ValueForm {
    // A number equal to the token's value; `whole` when the documented number is an integer literal.
    struct Plain {
        bool whole = false;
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

struct DocumentedInput {
    // Read from the user's question at a slot.
    struct FromQuestion {
        ValueForm form;
        std::size_t position = 0;  // of the slot token among the template's tokens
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

}  // namespace vorn
