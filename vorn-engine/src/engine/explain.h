// Explanation templates: the placeholders {in:x}, {out:x}, {val:x} and {unit:x} filled from the inputs
// and outputs of an answer, the short display text of a JSON value, and what labels an approximate value
// beside its exact one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"
#include "engine/pack.h"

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

// The number `value`, given in `unit`, in the unit `to` (an empty unit or "1" is a plain number), and
// as value_text writes it there; nothing for a value that is no number or a unit without a scale.
std::optional<double> value_in_unit(const Json& value, std::string_view unit, std::string_view to);
std::optional<std::string> value_text_in_unit(const Json& value, std::string_view unit, std::string_view to);

// What shows an approximate value as such, beside its exact one.
struct ApproximationShown {
    std::string label;       // what the approximation is: "non-relativistic approximation, h/(mv)"
    std::string exact;       // the exact output's symbol
    std::string exact_text;  // its value as value_text writes it in the approximation's unit
};

// The label of output `spec` (`value` in `unit`) beside the exact output it approximates (`exact_value`
// in `exact_unit`), where the approximate value written in the exact one's unit shows other digits than
// the exact value; nothing where `spec` approximates none, or the two agree in the digits shown or
// cannot be compared.
std::optional<ApproximationShown> approximation_shown(const OutputSpec& spec, const Json& value, std::string_view unit,
                                                      const Json& exact_value, std::string_view exact_unit);

}  // namespace vorn
