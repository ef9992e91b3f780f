// Checks of documented questions, generated at build time: for every input value that a documented
// question states once, the same question with that number changed, and the inputs it then states.
// The question reader keeps a value of a documented question as a slot only when a check confirms it.
#pragma once

#include <string>

#include "engine/json.h"

namespace model_tools {

// The checks of one answered question (its text and its "inputs" object), as a JSON array.
vorn::Json generated_checks(const std::string& q, const vorn::Json& inputs);

}  // namespace model_tools
