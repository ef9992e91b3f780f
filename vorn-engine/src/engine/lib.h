// The engine's JSON entry for compute requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace vorn {

// The JSON entry: a ComputeRequest text in, a ComputeReply text out; never fails. Keeps the thread's
// last solved answer, with the request's key text and the computation's cost in runtime operations,
// for the figure entry on the same thread.
std::string compute_json(const ModelRegistry& registry, std::string_view request);

// The given inputs of a request's "inputs" member (nullptr: none), at most `limit` of them in order: an
// object's members by name, or an array of [name, value] pairs (a pair without a string name gets the
// empty name, one without a value gets null).
std::vector<ComputeInput> request_inputs(const Json* inputs, std::size_t limit = SIZE_MAX);

}  // namespace vorn
