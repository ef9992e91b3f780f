// The part of input coercion this build has: whole numbers given as JSON numbers or booleans. Texts,
// truth values, choices, vectors, matrices and edges need the number and list readers, which come
// with the rest of coercion; until then such an input is refused with a sentence that says so.

#include <cmath>

#include "engine/coerce.h"
#include "runtime/num.h"

namespace vorn {

namespace {

bool known_type(std::string_view t) {
    return t == "text" || t == "integer" || t == "boolean" || t == "choice" || t == "vector" || t == "matrix" ||
           t == "edges";
}

std::expected<TypedInput, CoerceRefusal> refuse(std::string message) {
    return std::unexpected(CoerceRefusal::text(std::move(message)));
}

std::expected<TypedInput, CoerceRefusal> coerce_integer(const InputSpec& spec, const InputValue& value) {
    const std::string& sym = spec.symbol;
    std::int64_t n = 0;
    if (const auto* j = std::get_if<InputValue::JsonValue>(&value.v); j && j->is_bool())
        return refuse(sym + ": expected a whole number, got " + (j->as_bool() ? "True" : "False"));
    if (const auto* i = std::get_if<InputValue::Int>(&value.v)) {
        n = *i;
    } else if (const auto* f = std::get_if<InputValue::Float>(&value.v)) {
        const double x = *f;
        if (!std::isfinite(x)) return refuse(sym + ": " + input_value_text(value) + " is not a finite number");
        if (x != std::trunc(x) || std::fabs(x) > 9007199254740992.0)
            return refuse(sym + ": expected a whole number written exactly, got " + input_value_text(value));
        n = static_cast<std::int64_t>(x);
    } else {
        return refuse(sym + ": reading " + input_value_text(value) + " as a whole number is not supported by this build");
    }
    const double x = static_cast<double>(n);
    if (spec.min && spec.min->value > x)
        return refuse(sym + ": must be at least " + spec.min->text + ", got " + format_significant(6, x));
    if (spec.max && x > spec.max->value)
        return refuse(sym + ": must be at most " + spec.max->text + ", got " + format_significant(6, x));
    std::expected<TypedInput, CoerceRefusal> result(std::in_place);
    result->v.emplace<TypedInput::Integer>(n);
    return result;
}

}  // namespace

std::expected<TypedInput, CoerceRefusal> coerce_input(const InputSpec& spec, const InputValue& value) {
    if (spec.type == "integer") return coerce_integer(spec, value);
    if (!known_type(spec.type)) return refuse(spec.symbol + ": unknown input type " + spec.type);
    return refuse(spec.symbol + ": a " + spec.type + " input is not supported by this build");
}

}  // namespace vorn
