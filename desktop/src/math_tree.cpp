#include "math_layout.h"

#include <cmath>
#include <string_view>

namespace zemrak {

using vorn::Json;

namespace {

using Fault = std::optional<std::string>;

Fault text_fault(std::string_view kind) { return std::string(kind) + ": text"; }

Fault check_node(const Json& node);

// Validates every element of a row; the first fault ends it.
Fault check_items(const Json& row) {
    for (const Json& item : row.items())
        if (Fault f = check_node(item)) return f;
    return std::nullopt;
}

// Whether a number's decimal text reads as a finite double. Without an exponent a short text cannot
// reach the double range's end, so only the others are read.
bool reads_finite(const Json& number) {
    const std::string& text = number.text();
    if (text.size() <= 300 && text.find_first_of("eE") == std::string::npos) return true;
    const auto x = number.number_as_double();
    return x && std::isfinite(*x);
}

Fault unknown(const std::string& kind, std::size_t n) {
    return "unknown node " + kind + " with " + std::to_string(n) + " arguments";
}

Fault check_node(const Json& node) {
    if (!is_node(node)) return "not a node: " + vorn::write_json(node);
    const std::string& kind = node.items()[0].text();
    const Json* args = node.items().data() + 1;
    const std::size_t n = node.items().size() - 1;

    if (kind.size() == 2 && kind == "^_") {
        if (n != 3) return unknown(kind, n);
        for (std::size_t i = 0; i < 3; ++i)
            if (Fault f = check_node(args[i])) return f;
        return std::nullopt;
    }
    if (kind.size() != 1) return unknown(kind, n);
    switch (kind[0]) {
    case 'g':
        if (n == 0 || !args[0].is_array()) return "g: row";
        return check_items(args[0]);
    case 'i': case 'k': case 'n': case 'o': case 'p': case 'r': case 't':
        if (n == 0 || !args[0].is_string()) return text_fault(kind);
        return std::nullopt;
    case 's':
        if (n == 0 || !args[0].is_number() || !reads_finite(args[0])) return "s: em";
        return std::nullopt;
    case '_':
    case '^':
        if (n != 2) break;
        if (Fault f = check_node(args[0])) return f;
        return check_node(args[1]);
    case 'f':  // a third argument (no bar) is read by the layout
        if (n < 2) break;
        if (Fault f = check_node(args[0])) return f;
        return check_node(args[1]);
    case 'q':
        if (n < 1) break;
        if (Fault f = check_node(args[0])) return f;
        return n >= 2 ? check_node(args[1]) : std::nullopt;
    case 'a':
        if (n != 2) break;
        if (!args[0].is_string()) return text_fault(kind);
        return check_node(args[1]);
    case 'd':
        if (n != 3) break;
        if (!args[0].is_string() || !args[1].is_string()) return text_fault(kind);
        return check_node(args[2]);
    case 'L':
        if (n != 3) break;
        if (!args[0].is_string()) return text_fault(kind);
        for (std::size_t i = 1; i < 3; ++i)
            if (!args[i].is_null())
                if (Fault f = check_node(args[i])) return f;
        return std::nullopt;
    case 'm':
        if (n < 3) break;
        // The cells come before the delimiters: a matrix is judged by its contents first.
        if (!args[0].is_array()) return "m: rows";
        for (const Json& row : args[0].items()) {
            if (!row.is_array()) return "m: row";
            if (Fault f = check_items(row)) return f;
        }
        if (!args[1].is_string() || !args[2].is_string()) return text_fault(kind);
        return std::nullopt;
    }
    return unknown(kind, n);
}

}  // namespace

std::optional<std::string> check_formula_tree(const FormulaTree& tree) { return check_node(tree); }

}  // namespace zemrak
