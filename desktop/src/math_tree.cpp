#include "math.h"

#include <cmath>
#include <span>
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

Fault check_node(const Json& node) {
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string())
        return "not a node: " + vorn::write_json(node);
    const std::string& kind = node.items()[0].text();
    const std::span<const Json> args(node.items().data() + 1, node.items().size() - 1);
    const std::size_t n = args.size();

    if (kind == "g") {
        if (n == 0 || !args[0].is_array()) return "g: row";
        return check_items(args[0]);
    }
    if (kind.size() == 1 && std::string_view("iknoprt").find(kind[0]) != std::string_view::npos) {
        if (n == 0 || !args[0].is_string()) return text_fault(kind);
        return std::nullopt;
    }
    if (kind == "s") {
        const auto em = n > 0 && args[0].is_number() ? args[0].number_as_double() : std::nullopt;
        if (!em || !std::isfinite(*em)) return "s: em";
        return std::nullopt;
    }
    if ((kind == "_" || kind == "^") && n == 2) {
        if (Fault f = check_node(args[0])) return f;
        return check_node(args[1]);
    }
    if (kind == "^_" && n == 3) {
        for (const Json& a : args)
            if (Fault f = check_node(a)) return f;
        return std::nullopt;
    }
    if (kind == "f" && n >= 2) {  // a third argument (no bar) is read by the layout
        if (Fault f = check_node(args[0])) return f;
        return check_node(args[1]);
    }
    if (kind == "q" && n >= 1) {
        if (Fault f = check_node(args[0])) return f;
        return n >= 2 ? check_node(args[1]) : std::nullopt;
    }
    if (kind == "a" && n == 2) {
        if (!args[0].is_string()) return text_fault(kind);
        return check_node(args[1]);
    }
    if (kind == "d" && n == 3) {
        if (!args[0].is_string() || !args[1].is_string()) return text_fault(kind);
        return check_node(args[2]);
    }
    if (kind == "L" && n == 3) {
        if (!args[0].is_string()) return text_fault(kind);
        for (const Json& limit : args.subspan(1))
            if (!limit.is_null())
                if (Fault f = check_node(limit)) return f;
        return std::nullopt;
    }
    if (kind == "m" && n >= 3) {
        // The cells come before the delimiters: a matrix is judged by its contents first.
        if (!args[0].is_array()) return "m: rows";
        for (const Json& row : args[0].items()) {
            if (!row.is_array()) return "m: row";
            if (Fault f = check_items(row)) return f;
        }
        if (!args[1].is_string() || !args[2].is_string()) return text_fault(kind);
        return std::nullopt;
    }
    return "unknown node " + kind + " with " + std::to_string(n) + " arguments";
}

}  // namespace

std::optional<std::string> check_formula_tree(const FormulaTree& tree) { return check_node(tree); }

}  // namespace zemrak
