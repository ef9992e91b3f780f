// Coercion of a given input value by its declared type (text, integer, boolean, choice, vector,
// matrix, edges) into the TypedInput the procedure runner receives.
#pragma once

#include <expected>
#include <string>

#include "engine/given.h"
#include "engine/pack.h"
#include "engine/typed_input.h"

namespace vorn {

// A refusal: a message that begins with the input's symbol and has no final full stop, or WRONG_KIND,
// a value of a kind the type cannot read as a list, which the caller words itself.
struct CoerceRefusal {
    enum class Kind : std::uint8_t { Message, WrongKind };
    Kind kind = Kind::Message;
    std::string message;

    static CoerceRefusal text(std::string m) { return {Kind::Message, std::move(m)}; }
    static CoerceRefusal wrong_kind() { return {Kind::WrongKind, {}}; }
};

std::expected<TypedInput, CoerceRefusal> coerce_input(const InputSpec& spec, const InputValue& value);

}  // namespace vorn
