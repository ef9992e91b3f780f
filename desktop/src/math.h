// Formulas as the program typesets them: the formula tree, nested JSON arrays whose first element
// names the node's kind ("g" row, "i" italic, "f" fraction, ...), and its validation.
#pragma once

#include <optional>
#include <string>

#include "engine/json.h"

namespace zemrak {

using FormulaTree = vorn::Json;

// Nothing when `tree` is a valid formula tree, else the text of its first fault in depth-first order
// ("g: row", "unknown node ^ with 1 arguments", "not a node: [1,2]", ...). Only reads the value; the
// recursion follows the nesting, which the JSON reader bounds.
std::optional<std::string> check_formula_tree(const FormulaTree& tree);

}  // namespace zemrak
