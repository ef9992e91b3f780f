// The engine's JSON entry for compute requests.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine.h"

namespace vorn {

// The JSON entry: a ComputeRequest text in, a ComputeReply text out; never fails. Keeps the thread's
// last solved answer, with the request's key text and the computation's cost in runtime operations,
// for the figure entry on the same thread.
std::string compute_json(const ModelRegistry& registry, std::string_view request);

}  // namespace vorn
