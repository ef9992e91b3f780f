#include "engine/given.h"

#include <cmath>
#include <vector>

#include "runtime/num.h"
#include "runtime/py.h"

namespace vorn {

namespace {

// A JSON number the way the given-value rules read it: an integer when the text is a 64-bit integer,
// otherwise a double, with NaN standing for every text that is not a finite double (1e400).
std::variant<std::int64_t, double> read_number(const Json& j) {
    if (auto i = j.number_as_i64()) return *i;
    const double x = *j.number_as_double();
    return std::isfinite(x) ? x : NAN;
}

std::string number_display(const Json& j) {
    const auto n = read_number(j);
    if (const auto* i = std::get_if<std::int64_t>(&n)) return std::to_string(*i);
    return float_repr(std::get<double>(n));
}

}  // namespace

InputValue input_value_from_json(const Json& j) {
    switch (j.type()) {
    case Json::Type::Number: {
        const auto n = read_number(j);
        if (const auto* i = std::get_if<std::int64_t>(&n)) return InputValue::integer(*i);
        return InputValue::floating(std::get<double>(n));
    }
    case Json::Type::String: return InputValue::text(j.text());
    default: return InputValue::json(j);  // the copy never recurses, whatever the depth
    }
}

std::string json_display_text(const Json& root) {
    std::string out;
    // Containers being written, each with the index of its next child. Walking with an explicit stack
    // keeps a value of any depth off the native stack.
    struct Frame {
        const Json* node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&](const Json& j) {
        switch (j.type()) {
        case Json::Type::Null: out += "None"; return;
        case Json::Type::Bool: out += j.as_bool() ? "True" : "False"; return;
        case Json::Type::Number: out += number_display(j); return;
        case Json::Type::String: out += string_repr(j.text()); return;
        case Json::Type::Array: out += '['; break;
        case Json::Type::Object: out += '{'; break;
        }
        stack.push_back({&j, 0});
    };
    enter(root);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const bool is_array = f.node->is_array();
        const std::size_t size = is_array ? f.node->items().size() : f.node->members().size();
        if (f.next == size) {
            out += is_array ? ']' : '}';
            stack.pop_back();
            continue;
        }
        if (f.next > 0) out += ", ";
        const std::size_t k = f.next++;
        if (is_array) {
            enter(f.node->items()[k]);  // may grow the stack: f is not used after this
        } else {
            const JsonMember& m = f.node->members()[k];
            out += string_repr(m.key);
            out += ": ";
            enter(m.value);
        }
    }
    return out;
}

std::string json_object_entry_text(const JsonMember& m) {
    return string_repr(m.key) + ": " + json_display_text(m.value);
}

std::string input_value_text(const InputValue& v) {
    struct Visit {
        std::string operator()(const InputValue::Text& s) const { return string_repr(s); }
        std::string operator()(InputValue::Int i) const { return std::to_string(i); }
        std::string operator()(InputValue::Float x) const { return float_repr(x); }
        std::string operator()(const InputValue::JsonValue& j) const { return json_display_text(j); }
    };
    return std::visit(Visit{}, v.v);
}

std::string value_as_text(const InputValue& v) {
    if (const auto* s = std::get_if<InputValue::Text>(&v.v)) return *s;
    return input_value_text(v);
}

std::string value_list_display(std::span<const InputValue> items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += input_value_text(items[i]);
    }
    out += ']';
    return out;
}

}  // namespace vorn
