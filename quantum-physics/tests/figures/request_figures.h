// The figures of one request as the desktop gets them: the request computed through the JSON entry,
// and the answer it kept handed to the figure entry as the known answer, on a clock that never moves;
// the table of the worked examples with one input scaled, which the figure tests go through; what they
// read a drawn sweep back with; and a runner that counts the computations.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>

#include "figure_engine_support.h"
#include "figure_test_support.h"
#include "sweep_truth.h"
#include "../test_support.h"

namespace vorn::test {

// The model runner's calls on this thread, counted by the runner below: one per computation of a
// capability when a registry is given it.
inline std::uint64_t& runner_calls() {
    static thread_local std::uint64_t calls = 0;
    return calls;
}
inline ProcedureOutcome counting_runner(std::string_view key, const ProcedureInputs& inputs) {
    ++runner_calls();
    return quantum_physics::run_procedure(key, inputs);
}
// The model's registry with that runner.
inline const ModelRegistry& counting_registry() {
    static const ModelRegistry registry = [] {
        ModelRegistry r = quantum_physics::model_registry();
        r.runner = &counting_runner;
        return r;
    }();
    return registry;
}

// The figures of a request, drawn afresh; nothing when it is not solved. `fault` names a request that is
// not JSON, or a solved answer the JSON entry did not keep.
inline std::optional<std::vector<Figure>> draw_figures(const ModelRegistry& registry, const std::string& text,
                                                       std::string& fault) {
    const auto reply = parse_json(compute_json(registry, text));
    const auto request = parse_json(text);
    if (!reply || !request) {
        fault = text;
        return std::nullopt;
    }
    if (model_test::text_of(*reply, "outcome") != "SOLVED") return std::nullopt;
    auto known = last_solved_answer(figure_cache_key(*request));
    if (!known) {
        fault = "the JSON entry kept no answer for " + text;
        return std::nullopt;
    }
    const std::string key = model_test::text_of(*request, "key");
    return figures_for_answer(registry, key, request_inputs(request->find("inputs")), std::nullopt, std::nullopt, std::nullopt,
                              KnownAnswer{std::move(known->first), known->second}, frozen_clock());
}

// The same, a fault recorded as a test failure.
inline std::optional<std::vector<Figure>> figures_if_solved(const ModelRegistry& registry, const char* text) {
    std::string fault;
    auto figures = draw_figures(registry, text, fault);
    if (!fault.empty()) ADD_FAILURE() << fault;
    return figures;
}

// A request's figures with the sweeps and maps built for them and the model runner's calls they took;
// `fault` where the request is not JSON or its solved answer was not kept.
struct DrawnRequest {
    std::optional<std::vector<Figure>> figures;
    std::vector<DrawnSweep> sweeps;
    std::vector<DrawnMap> maps;
    std::uint64_t calls = 0;
    std::string fault;
};

// The drawing of a request, drawn once in a test program and kept while it runs: the figure tests go
// through the same worked examples and variants, each holding the same figures to rules of its own, and a
// drawing is the same every time (FigureLists.TheSameInRepeatedRuns holds that). A fault is recorded in
// every test that asks.
inline const DrawnRequest& drawn_request(const ModelRegistry& registry, const std::string& text) {
    static std::map<std::string, DrawnRequest, std::less<>> drawn;
    auto at = drawn.find(text);
    if (at == drawn.end()) {
        DrawnRequest d;
        SweepRecorder recorder;
        const std::uint64_t calls_before = runner_calls();
        d.figures = draw_figures(registry, text, d.fault);
        d.calls = runner_calls() - calls_before;
        d.sweeps = std::move(recorder.drawn);
        d.maps = std::move(recorder.maps);
        at = drawn.emplace(text, std::move(d)).first;
    }
    if (!at->second.fault.empty()) ADD_FAILURE() << at->second.fault;
    return at->second;
}

// One request of a table of figure cases, and whether it is a worked example (a SOLVED form of the
// model) or one of its variants.
struct FigureCase {
    std::string request;
    bool worked = false;
};

inline std::string request_text(const Json& key, const Json& inputs) {
    Json request = Json::object();
    request.push_member("key", key);
    request.push_member("inputs", inputs);
    request.push_member("target", Json());
    return write_json(request);
}

// The inputs with the one at position i given another value.
inline Json with_input(const Json& inputs, std::size_t i, const Json& value) {
    Json varied = Json::object();
    for (std::size_t j = 0; j < inputs.members().size(); ++j)
        varied.push_member(inputs.members()[j].key, j == i ? value : inputs.members()[j].value);
    return varied;
}

// The finite number a text input starts with and what follows it ("1 eV": 1 and " eV").
inline std::optional<std::pair<double, std::string>> leading_number(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.text();
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(number)) return std::nullopt;
    return std::pair{number, std::string(end)};
}

// Every SOLVED form, and each with one input that starts with a number multiplied by each of the
// factors (its unit kept).
inline std::vector<FigureCase> figure_cases(const ModelRegistry& registry, std::initializer_list<double> factors) {
    std::vector<FigureCase> cases;
    for (const Json& form : registry.forms) {
        if (form.find("outcome")->text() != "SOLVED") continue;
        const Json& key = *form.find("key");
        const Json& inputs = *form.find("inputs");
        cases.push_back({request_text(key, inputs), true});
        for (std::size_t i = 0; i < inputs.members().size(); ++i) {
            const auto number = leading_number(inputs.members()[i].value);
            if (!number) continue;
            for (const double factor : factors) {
                char scaled[64];
                std::snprintf(scaled, sizeof scaled, "%.15g", number->first * factor);
                cases.push_back({request_text(key, with_input(inputs, i, Json::string(scaled + number->second))), false});
            }
        }
    }
    return cases;
}

// The figures of a case of a table, drawn once (drawn_request): none where it is not solved, which a
// worked example must be.
inline const std::optional<std::vector<Figure>>& figures_of_case(const ModelRegistry& registry, const FigureCase& c) {
    const DrawnRequest& drawn = drawn_request(registry, c.request);
    if (c.worked && !drawn.figures && drawn.fault.empty())
        ADD_FAILURE() << "not solved: " << c.request << " gives " << compute_json(registry, c.request);
    return drawn.figures;
}

// The short text output of an axis, computed again with the axis's quantity at x (and a second axis's
// at y); nothing where no answer exists.
inline std::optional<std::string> text_output_at(const ModelRegistry& registry, std::string_view key,
                                                 std::span<const ComputeInput> given, const SweepAxis& a, double x,
                                                 const SweepAxis* b = nullptr, double y = 0) {
    std::vector<ComputeInput> inputs = axis_value_inputs(given, a, x);
    if (b) inputs = axis_value_inputs(inputs, *b, y);
    const Answer answer = compute_capability(registry, key, inputs, std::nullopt);
    if (answer.outcome != kSolved) return std::nullopt;
    return given_output_text(answer_outputs(registry, key, answer), a.text_output);
}

// The same for a request that must be solved: one that is not records a test failure.
inline std::optional<std::vector<Figure>> figures_of_request(const ModelRegistry& registry, const char* text) {
    auto figures = figures_if_solved(registry, text);
    if (!figures) ADD_FAILURE() << "not solved: " << text << " gives " << compute_json(registry, text);
    return figures;
}

// A request whose figures show some texts and none of others, and why.
struct ShownTexts {
    const char* request;
    std::vector<const char*> shown;
    std::vector<const char*> gone;
    const char* why;
};

// Every title, caption and drawn text of a figure list, unescaped, each ended by "<".
inline std::string all_texts(const std::vector<Figure>& list) {
    std::string all;
    for (const Figure& figure : list) {
        all += figure.title + "<" + figure.caption + "<";
        for (const PlacedText& t : placed_texts(figure.svg)) all += t.text + "<";
    }
    return all;
}

// The list shows every text of the row and none of those gone.
inline void expect_shown_texts(const std::vector<Figure>& list, const ShownTexts& c) {
    const std::string all = all_texts(list);
    for (const char* text : c.shown) EXPECT_NE(all.find(text), std::string::npos) << text << " -- " << c.why << "\n" << all;
    for (const char* text : c.gone) EXPECT_EQ(all.find(text), std::string::npos) << text << " -- " << c.why << "\n" << all;
}

}  // namespace vorn::test
