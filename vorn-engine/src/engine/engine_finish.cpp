// Finishing a solved procedure answer: units of the outputs, and the residual test that withholds a
// result whose second run did not agree with the first.

#include <cmath>

#include "engine/engine.h"

namespace vorn {

namespace {

// The largest deviation between the two runs that still counts as the same answer.
constexpr double kMaxResidual = 1e-9;

const OutputSpec* find_output(const ProcedureSpec& procedure, std::string_view symbol) {
    for (const auto& o : procedure.outputs)
        if (o.symbol == symbol) return &o;
    return nullptr;
}

}  // namespace

std::string kind_unit_text(const ModelRegistry& registry, std::string_view kind) {
    if (kind == "number") return {};
    if (const KindSpec* k = registry.find_kind(kind)) return k->unit;
    return {};
}

std::vector<AnswerValue> build_answer_values(std::vector<std::pair<std::string, Json>> outputs,
                                             const ProcedureSpec& procedure, const ModelRegistry& registry) {
    std::vector<AnswerValue> values;
    values.reserve(outputs.size());
    for (auto& [name, value] : outputs) {
        const OutputSpec* declared = find_output(procedure, name);
        std::string unit = kind_unit_text(registry, declared ? std::string_view(declared->kind) : std::string_view());
        values.push_back(AnswerValue{std::move(name), std::move(value), std::move(unit)});
    }
    return values;
}

Answer finish_answer(const ProcedureSpec& procedure, std::vector<AnswerValue> values, std::vector<SiEntry> si,
                     double residual, const ModelRegistry& registry) {
    const std::string& primary = procedure.primary;
    const OutputSpec* primary_output = find_output(procedure, primary);
    const std::string_view primary_kind = primary_output ? std::string_view(primary_output->kind) : std::string_view();

    std::optional<double> candidate;
    for (const auto& v : values) {
        if (v.name != primary) continue;
        if (v.value.is_number())
            if (auto x = v.value.number_as_double(); x && std::isfinite(*x)) candidate = *x;
        break;
    }

    const bool solved = residual <= kMaxResidual;  // NaN is not solved
    Answer a = solved ? new_answer(kSolved, {})
                      : new_answer(kInternalError, "I computed a value but it did not pass the checks, so I am not showing it.");
    if (solved) {
        a.value = candidate;
        a.values = std::move(values);
    }
    a.unit = kind_unit_text(registry, primary_kind);
    a.solved_for = primary;
    a.si = std::move(si);
    a.target = primary;
    if (!procedure.outputs.empty()) a.phrase = procedure.outputs.front().meaning;
    a.assumptions = procedure.assumptions;
    a.name = procedure.name;
    a.equation = procedure.method;
    return a;
}

}  // namespace vorn
