// Finishing a solved procedure answer: units of the outputs, the residual test that withholds a
// result whose second run did not agree with the first, and the refusal of a value too small to hold
// its digits.

#include <cfloat>
#include <cmath>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/expr.h"

namespace vorn {

namespace {

// The largest deviation between the two runs that still counts as the same answer.
constexpr double kMaxResidual = 1e-9;

const OutputSpec* find_output(const ProcedureSpec& procedure, std::string_view symbol) {
    for (const auto& o : procedure.outputs)
        if (o.symbol == symbol) return &o;
    return nullptr;
}

// A number that is subnormal: not zero, but below the smallest normal double, so that it keeps one or
// two of its digits.
std::optional<double> subnormal_number(const Json& j) {
    // Numbers are written in their shortest form, which ends in "e-308" ... "e-324" for these.
    const std::string& t = j.text();
    const std::size_t n = t.size();
    if (n < 5 || (t[n - 5] != 'e' && t[n - 5] != 'E') || t[n - 4] != '-' || t[n - 3] != '3') return std::nullopt;
    const double x = j.number_as_double().value_or(0.0);
    if (x != 0.0 && std::fabs(x) < DBL_MIN) return x;
    return std::nullopt;
}

// The first subnormal number under v: the value itself, or an item or member of it at any depth.
std::optional<double> subnormal_in(const Json& v) {
    if (v.is_number()) return subnormal_number(v);
    if (!v.is_array() && !v.is_object()) return std::nullopt;
    std::vector<const Json*> stack{&v};
    while (!stack.empty()) {
        const Json* j = stack.back();
        stack.pop_back();
        if (j->is_number()) {
            if (const auto x = subnormal_number(*j)) return x;
        } else if (j->is_array()) {
            for (auto it = j->items().rbegin(); it != j->items().rend(); ++it) stack.push_back(&*it);
        } else if (j->is_object()) {
            for (auto it = j->members().rbegin(); it != j->members().rend(); ++it) stack.push_back(&it->value);
        }
    }
    return std::nullopt;
}

// "a", "a or b", "a, b or c": the inputs whose sizes make the outputs; every input where none is a number.
std::string inputs_to_change(const ProcedureSpec& procedure) {
    std::vector<std::string_view> symbols;
    for (const auto& in : procedure.inputs)
        if (in.type.empty() || in.type == "number" || in.type == "integer") symbols.push_back(in.symbol);
    if (symbols.empty())
        for (const auto& in : procedure.inputs) symbols.push_back(in.symbol);
    std::string out;
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        if (k > 0) out += k + 1 == symbols.size() ? " or " : ", ";
        out += symbols[k];
    }
    return out;
}

// The refusal of a value that is not zero but too small for a double to hold its digits, or nothing.
std::optional<std::string> subnormal_refusal(const ProcedureSpec& procedure, const std::vector<AnswerValue>& values) {
    for (const auto& v : values) {
        const auto x = subnormal_in(v.value);
        if (!x) continue;
        const OutputSpec* declared = find_output(procedure, v.name);
        const std::string unit = v.unit.empty() ? std::string() : " " + v.unit;
        std::string out = "with these inputs, " + v.name;
        if (declared && !declared->meaning.empty()) out += " (" + declared->meaning + ")";
        out += " comes out at about 1e" + plain_decimal_text(std::round(std::log10(std::fabs(*x)))) + unit;
        out += ", below 2.2e-308" + unit + ", the smallest magnitude this program shows with all its digits: change ";
        out += inputs_to_change(procedure) + " to make it larger";
        return out;
    }
    return std::nullopt;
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
    // A result that passed its check but holds a value of one or two digits is not shown at all.
    if (solved)
        if (auto refusal = subnormal_refusal(procedure, values))
            return answer_procedure_error(procedure, si, *refusal);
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
