// The engine's JSON entry for compute requests, and number routines the compute engine shares with
// the value runtime: Python's float() text reader and a base-10 logarithm that gives the same bits on
// every machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace vorn {

// The JSON entry: a ComputeRequest text in, a ComputeReply text out; never fails. Keeps the thread's
// last solved answer, with the request's key text and the computation's cost in runtime operations,
// for the figure entry on the same thread.
std::string compute_json(const ModelRegistry& registry, std::string_view request);

// Python's float() syntax: surrounding Unicode white space, one sign, inf/infinity/nan in any case,
// underscores only between two digits, a decimal literal correctly rounded (beyond the double range
// it reads as an infinity). No value for any other text.
std::optional<double> parse_python_float(std::string_view text);

// The base-10 logarithm; zero gives -inf, a negative number NaN, +inf and NaN themselves.
double log10_f64(double x);

}  // namespace vorn
