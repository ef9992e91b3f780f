// Explanation templates: the placeholders {in:x}, {out:x}, {val:x} and {unit:x} filled from the inputs
// and outputs of an answer, and the short display text of a JSON value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace vorn {

enum class PlaceholderPrefix : std::uint8_t { In, Out, Val, Unit };

struct TemplatePlaceholder {
    PlaceholderPrefix prefix;
    std::string_view name;
    std::size_t length;  // from the character after "{" up to and including "}"
};

// Reads "prefix:name}" from the text that follows a "{"; nothing when it is not a placeholder.
std::optional<TemplatePlaceholder> parse_template_placeholder(std::string_view after_brace);

// Fills every placeholder from the response's "inputs" and "outputs" objects (symbol -> {"value",
// "unit"}). Nothing unless every placeholder fills.
std::optional<std::string> fill_explanation_template(std::string_view tmpl, const Json& response);

// The display text of a value: numbers with a point or exponent to 6 significant digits, integer texts
// unchanged, yes/no, complex objects as "a + bi"; nothing for null or anything holding a null.
std::optional<std::string> value_text(const Json& v);

}  // namespace vorn
