// The figure tests that compute: a small package read by the real loader, a scripted runner that
// answers what a test tells it and spends a chosen number of work steps, and clocks a test controls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/pack.h"
#include "figures/figures.h"
#include "runtime/py.h"

namespace vorn::test {

// One capability of every input type the figures read. Outputs y, y2, y3, y4 share the unit m; c is a
// pure count; regime and form_text are short texts; levels is a list of energies.
inline constexpr const char* kFigurePackage = R"pkg({
  "kinds": {
    "length": {"unit": "m", "dim": ["0", "1"]},
    "energy": {"unit": "eV", "dim": ["1", "2", "-2"]},
    "count": {"unit": "1", "dim": []}
  },
  "relations": [],
  "procedures": [
    {"key": "track_height", "name": "Track height", "method": "y = f(x)", "primary": "y", "native": true,
     "inputs": [
       {"symbol": "x", "kind": "length", "meaning": "distance along the track", "type": "number"},
       {"symbol": "k", "kind": "number", "meaning": "number of turns", "type": "integer", "min": 0, "required": false},
       {"symbol": "v", "kind": "length", "meaning": "offset", "type": "vector", "required": false},
       {"symbol": "M", "kind": "number", "meaning": "weights", "type": "matrix", "required": false},
       {"symbol": "s", "kind": "number", "meaning": "instructions", "type": "text", "required": false},
       {"symbol": "G", "kind": "number", "meaning": "graph", "type": "edges", "required": false},
       {"symbol": "w", "kind": "number", "meaning": "", "type": "number", "min": -5, "max": 5, "required": false}
     ],
     "outputs": [
       {"symbol": "y", "kind": "length", "meaning": "height of the track"},
       {"symbol": "y2", "kind": "length", "meaning": "height of the rail"},
       {"symbol": "y3", "kind": "length", "meaning": "height of the fence"},
       {"symbol": "y4", "kind": "length", "meaning": "height of the wall"},
       {"symbol": "c", "kind": "count", "meaning": "number of bends"},
       {"symbol": "regime", "kind": "number", "meaning": "Kind of track"},
       {"symbol": "form_text", "kind": "number", "meaning": "uniform or not"},
       {"symbol": "levels", "kind": "energy", "meaning": "energy levels"}
     ]},
    {"key": "twelve_numbers", "name": "Twelve numbers", "method": "q = sum", "primary": "q", "native": true,
     "inputs": [
       {"symbol": "a1", "kind": "number", "meaning": "first", "type": "number"},
       {"symbol": "a2", "kind": "number", "meaning": "second", "type": "number"},
       {"symbol": "a3", "kind": "number", "meaning": "third", "type": "number"},
       {"symbol": "a4", "kind": "number", "meaning": "fourth", "type": "number"},
       {"symbol": "a5", "kind": "number", "meaning": "fifth", "type": "number"},
       {"symbol": "a6", "kind": "number", "meaning": "sixth", "type": "number"},
       {"symbol": "a7", "kind": "number", "meaning": "seventh", "type": "number"},
       {"symbol": "a8", "kind": "number", "meaning": "eighth", "type": "number"},
       {"symbol": "a9", "kind": "number", "meaning": "ninth", "type": "number"},
       {"symbol": "a10", "kind": "number", "meaning": "tenth", "type": "number"},
       {"symbol": "a11", "kind": "number", "meaning": "eleventh", "type": "number"},
       {"symbol": "a12", "kind": "number", "meaning": "twelfth", "type": "number"},
       {"symbol": "v", "kind": "number", "meaning": "extra", "type": "vector", "required": false}
     ],
     "outputs": [{"symbol": "q", "kind": "number", "meaning": "the sum"}]}
  ]
})pkg";

// What the scripted runner answers, what each run costs, and what it was asked.
struct RunnerScript {
    std::function<ProcedureOutcome(const ProcedureInputs&)> answer;
    std::function<std::uint64_t(const ProcedureInputs&)> steps;  // work steps of one run; none when empty
    std::vector<ProcedureInputs> calls;
};

inline RunnerScript& runner_script() {
    static thread_local RunnerScript script;
    return script;
}

// Spends its steps through the runtime's work budget (going on past the limit, as a runaway procedure
// might) and then answers as scripted: a computation over its allowance can still come back SOLVED.
inline ProcedureOutcome scripted_runner(std::string_view, const ProcedureInputs& inputs) {
    RunnerScript& script = runner_script();
    script.calls.push_back(inputs);
    const std::uint64_t steps = script.steps ? script.steps(inputs) : 0;
    for (std::uint64_t i = 0; i < steps; ++i) (void)budget_step();
    if (!script.answer) return ProcedureOutcome{ProcedureOutcome::Unhandled{}};
    return script.answer(inputs);
}

// The package with the scripted runner; the script is emptied.
inline ModelRegistry figure_registry(const char* package = kFigurePackage) {
    auto loaded = load_model_package(package);
    if (!loaded) ADD_FAILURE() << loaded.error();
    ModelRegistry registry = loaded ? std::move(*loaded) : ModelRegistry{};
    registry.runner = &scripted_runner;
    runner_script() = RunnerScript{};
    return registry;
}

inline ProcedureOutcome solved(std::vector<std::pair<std::string, Json>> outputs) {
    return ProcedureOutcome{ProcedureOutcome::Solved{std::move(outputs), 0.0}};
}
inline ProcedureOutcome refused(std::string message) {
    return ProcedureOutcome{ProcedureOutcome::Invalid{std::move(message)}};
}

// An input's value as the runner receives it (numbers in SI units).
inline double number_input(const ProcedureInputs& inputs, std::string_view name) {
    const auto it = inputs.find(name);
    if (it == inputs.end()) return 0;
    if (const auto* x = std::get_if<TypedInput::Number>(&it->second.v)) return *x;
    if (const auto* i = std::get_if<TypedInput::Integer>(&it->second.v)) return static_cast<double>(*i);
    return 0;
}
inline std::string text_input(const ProcedureInputs& inputs, std::string_view name) {
    const auto it = inputs.find(name);
    if (it == inputs.end()) return {};
    const auto* t = std::get_if<TypedInput::Text>(&it->second.v);
    return t ? *t : std::string();
}

inline ComputeInput given(std::string name, std::string text) {
    return ComputeInput{std::move(name), InputValue::text(std::move(text))};
}

// A clock a test moves by hand; copies share the reading.
class ManualClock {
public:
    ManualClock() : now_(std::make_shared<std::chrono::steady_clock::time_point>()) {}
    SweepClock clock() const {
        return [now = now_] { return *now; };
    }
    void advance(std::chrono::microseconds d) { *now_ += d; }

private:
    std::shared_ptr<std::chrono::steady_clock::time_point> now_;
};

// A clock that never moves: time never limits a sweep, so point counts and documents are fixed.
inline SweepClock frozen_clock() { return ManualClock().clock(); }

// The SVG path vertices of a document's curves of one class, in document units.
inline std::vector<std::pair<double, double>> path_vertices(const std::string& d) {
    std::vector<std::pair<double, double>> out;
    std::string numbers = d;
    for (char& c : numbers)
        if (c == 'M' || c == 'L' || c == ',') c = ' ';
    std::istringstream in(numbers);
    for (double x, y; in >> x >> y;) out.emplace_back(x, y);
    return out;
}

}  // namespace vorn::test
