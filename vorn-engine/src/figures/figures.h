// Figures of a solved answer: the key text under which a request's answer is remembered for them.
#pragma once

#include <string>

#include "engine/json.h"

namespace vorn {

// The compact JSON text of [key, inputs, target] as the request gave them (null for a missing member
// or a request that is no object): two requests share a key text only when these members are written
// identically, member order and number texts included.
std::string figure_cache_key(const Json& request);

}  // namespace vorn
