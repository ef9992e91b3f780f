// The figures drawn from the shapes of inputs and outputs: a capability whose inputs are logic and
// genotype texts, a truth value, vectors, matrices and an edge list, and whose scripted runner answers
// booleans, complex numbers, matrices, objects and lists; a fixture that solves it once and hands the
// builders the context and a budget of a chosen number of further computations.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "figure_engine_support.h"
#include "figure_test_support.h"

namespace vorn::test {

inline constexpr const char* kShapePackage = R"pkg({
  "kinds": {
    "length": {"unit": "m", "dim": ["0", "1"]}
  },
  "relations": [],
  "procedures": [
    {"key": "shape_lab", "name": "Shape lab", "method": "as scripted", "primary": "value", "native": true,
     "inputs": [
       {"symbol": "s1", "kind": "number", "meaning": "first text", "type": "text", "required": false},
       {"symbol": "s2", "kind": "number", "meaning": "second text", "type": "text", "required": false},
       {"symbol": "s3", "kind": "number", "meaning": "third text", "type": "text", "required": false},
       {"symbol": "s4", "kind": "number", "meaning": "fourth text", "type": "text", "required": false},
       {"symbol": "flag", "kind": "number", "meaning": "a switch", "type": "boolean", "required": false},
       {"symbol": "u", "kind": "length", "meaning": "first offset", "type": "vector", "required": false},
       {"symbol": "v", "kind": "length", "meaning": "second offset", "type": "vector", "required": false},
       {"symbol": "w", "kind": "number", "meaning": "normal", "type": "vector", "required": false},
       {"symbol": "x", "kind": "number", "meaning": "query point", "type": "vector", "required": false},
       {"symbol": "b", "kind": "number", "meaning": "offset of the line", "type": "number", "required": false},
       {"symbol": "n", "kind": "number", "meaning": "start node", "type": "integer", "required": false},
       {"symbol": "z", "kind": "length", "meaning": "distance along the track", "type": "number", "required": false},
       {"symbol": "P", "kind": "number", "meaning": "points", "type": "matrix", "required": false},
       {"symbol": "C", "kind": "number", "meaning": "more points", "type": "matrix", "required": false},
       {"symbol": "G", "kind": "number", "meaning": "graph", "type": "edges", "required": false}
     ],
     "outputs": [
       {"symbol": "value", "kind": "length", "meaning": "value of the lab"},
       {"symbol": "ok", "kind": "number", "meaning": "Whether the formula holds"},
       {"symbol": "rho", "kind": "number", "meaning": "spectral radius of the matrix"},
       {"symbol": "M", "kind": "number", "meaning": "transfer matrix"},
       {"symbol": "sum", "kind": "length", "meaning": "sum of the offsets"},
       {"symbol": "cluster", "kind": "number", "meaning": "cluster of each point"},
       {"symbol": "distance", "kind": "number", "meaning": "distance from the start"}
     ]}
  ]
})pkg";

inline Json complex_json(double re, double im) {
    return Json::object({{"re", Json::number(re)}, {"im", Json::number(im)}});
}

// A JSON input value (a list, a truth value), as a request would carry it.
inline ComputeInput given_json(std::string name, const char* json) {
    auto parsed = parse_json(json);
    if (!parsed) ADD_FAILURE() << json;
    return ComputeInput{std::move(name), InputValue::json(parsed ? std::move(*parsed) : Json())};
}

class ShapeFigureTest : public ::testing::Test {
protected:
    // A fixture of another capability sets these before SetUp.
    ShapeFigureTest(const char* package = kShapePackage, std::string key = "shape_lab")
        : package_(package), key_(std::move(key)) {}
    void SetUp() override { registry_ = figure_registry(package_); }

    // The answer of these inputs by the present script, a budget allowing `cap` more computations (400
    // when absent) on a clock that never moves, and the context the builders receive. The runner's
    // record starts empty. An answer of other inputs stands in for one the engine would refuse to give.
    void solve(std::vector<ComputeInput> inputs, std::optional<std::uint64_t> cap = std::nullopt,
               std::optional<std::vector<ComputeInput>> answered = std::nullopt) {
        setting_ = {};  // a failure below leaves the builders an empty context
        given_ = std::move(inputs);
        Answer answer = compute_capability(registry_, key_, answered ? *answered : given_, std::nullopt);
        ASSERT_EQ(answer.outcome, kSolved) << answer.message;
        budget_ = make_sweep_budget(registry_, key_, std::nullopt, cap, std::nullopt, frozen_clock());
        const auto known = starting_answer(budget_, given_, KnownAnswer{std::move(answer), 2000});
        ASSERT_TRUE(known);
        setting_ = build_figure_context(registry_, key_, *known, answer_outputs(registry_, key_, *known), given_);
        runner_script().calls.clear();
    }
    // The same outputs for every computation, after a main value of 1, and the answer of these inputs.
    void answer_with(std::vector<std::pair<std::string, Json>> outputs, std::vector<ComputeInput> inputs) {
        outputs.insert(outputs.begin(), {"value", Json::number(1.0)});
        runner_script().answer = [outputs = std::move(outputs)](const ProcedureInputs&) { return solved(outputs); };
        solve(std::move(inputs));
    }
    const FigureContext& context() const { return setting_.context; }
    std::size_t calls() const { return runner_script().calls.size(); }
    // The text of one input in each computation, in order.
    std::vector<std::string> texts_computed(std::string_view name) const {
        std::vector<std::string> out;
        for (const auto& in : runner_script().calls) out.push_back(text_input(in, name));
        return out;
    }
    // The part as a whole figure document, checked when the test ends.
    void keep(const std::optional<FigurePart>& part) {
        if (!part) return;
        std::vector<Figure> list;
        push_figure_svg(setting_.caption_suffix, "shape-lab", list, *part);
        documents_.add(list.front().svg);
    }

    const char* package_;
    std::string key_;
    ModelRegistry registry_;
    std::vector<ComputeInput> given_;
    SweepBudget budget_;
    FigureSetting setting_;
    DocumentBatch documents_;
};

// A runner answering from a table of input texts: the outputs for the text of one input, a refusal for
// a text the table does not hold.
using TextTable = std::map<std::string, std::vector<std::pair<std::string, Json>>>;
inline void answer_by_text(std::string input, TextTable table) {
    runner_script().answer = [input = std::move(input), table = std::move(table)](const ProcedureInputs& in) {
        const auto it = table.find(text_input(in, input));
        return it == table.end() ? refused("not in the table") : solved(it->second);
    };
}

}  // namespace vorn::test
