// Finishing a solved procedure answer: units of the outputs, the residual test that withholds a
// result whose second run did not agree with the first, and the outputs beyond the doubles: the one asked
// for refused, any other shown as 0 (too small to hold its digits) or left out (too large), with a line
// that says so.

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/expr.h"
#include "runtime/num.h"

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
    if (x != 0.0 && std::fabs(x) < kSmallestNormal) return x;
    return std::nullopt;
}

// Every subnormal number under v set to 0; the size of the first one, as a decimal logarithm.
std::optional<double> zero_subnormals(Json& v) {
    if (v.is_number()) {
        const auto x = subnormal_number(v);
        if (x) v = Json::number(0.0);
        return x ? std::optional(std::log10(std::fabs(*x))) : std::nullopt;
    }
    std::optional<double> first;
    const auto keep = [&](Json& item) {
        const auto x = zero_subnormals(item);
        if (!first) first = x;
    };
    if (v.is_array())
        for (Json& item : v.items()) keep(item);
    else if (v.is_object())
        for (JsonMember& m : v.members()) keep(m.value);
    return first;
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

// The refusal of the output asked for where it passed as a subnormal, so that it keeps only a digit or two.
std::string subnormal_refusal(const ProcedureSpec& procedure, const AnswerValue& v, double log10_size) {
    const OutputSpec* declared = find_output(procedure, v.name);
    std::string what = "with these inputs, " + v.name;
    if (declared && !declared->meaning.empty()) what += " (" + declared->meaning + ")";
    return beyond_the_doubles_text(what, log10_size, v.unit) + ": change " + inputs_to_change(procedure) +
           " to make it larger";
}

// The output asked for refuses the answer where it is beyond the doubles; any other such output is shown
// as 0 (below them) or left out (above them, where the runner gave none), with its line: first those shown,
// in the order of the outputs, then those left out. The refusal's message, or nothing.
std::optional<std::string> settle_beyond(const ProcedureSpec& procedure, std::vector<AnswerValue>& values,
                                     std::span<const OutputBeyondDoubles> beyond, std::vector<std::string>& lines) {
    const std::string& target = procedure.primary;
    if (beyond.empty()) {
        // The usual answer: only an output that passed as a subnormal has anything to say.
        for (AnswerValue& v : values) {
            const auto subnormal = zero_subnormals(v.value);
            if (!subnormal) continue;
            if (v.name == target) return subnormal_refusal(procedure, v, *subnormal);
            lines.push_back(beyond_the_doubles_line(v.name, *subnormal));
        }
        return std::nullopt;
    }
    for (const OutputBeyondDoubles& b : beyond)
        if (b.output == target) return b.message;
    const auto named = [&](const AnswerValue& v) {
        return std::find_if(beyond.begin(), beyond.end(), [&](const OutputBeyondDoubles& b) { return b.output == v.name; });
    };
    std::erase_if(values, [&](const AnswerValue& v) { return named(v) != beyond.end() && named(v)->above(); });
    for (AnswerValue& v : values) {
        const auto record = named(v);
        const auto subnormal = zero_subnormals(v.value);
        if (subnormal && v.name == target) return subnormal_refusal(procedure, v, *subnormal);
        if (record != beyond.end()) {
            v.value = Json::number(0.0);
            lines.push_back(beyond_the_doubles_line(v.name, record->log10_size));
        } else if (subnormal) {
            lines.push_back(beyond_the_doubles_line(v.name, *subnormal));
        }
    }
    for (const OutputBeyondDoubles& b : beyond)
        if (b.above()) lines.push_back(beyond_the_doubles_line(b.output, b.log10_size));
    return std::nullopt;
}

}  // namespace

std::string beyond_the_doubles_line(std::string_view name, double log10_size) {
    return beyond_the_doubles_text(name, log10_size) + (log10_size > 0 ? ", and is left out" : ", and is shown as 0");
}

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
                     double residual, const ModelRegistry& registry, std::span<const OutputBeyondDoubles> beyond) {
    const std::string& primary = procedure.primary;
    const OutputSpec* primary_output = find_output(procedure, primary);
    const std::string_view primary_kind = primary_output ? std::string_view(primary_output->kind) : std::string_view();

    const bool solved = residual <= kMaxResidual;  // NaN is not solved
    std::vector<std::string> lines;
    if (solved)
        if (auto refusal = settle_beyond(procedure, values, beyond, lines))
            return answer_procedure_error(procedure, si, *refusal);

    std::optional<double> candidate;
    for (const auto& v : values) {
        if (v.name != primary) continue;
        if (v.value.is_number())
            if (auto x = v.value.number_as_double(); x && std::isfinite(*x)) candidate = *x;
        break;
    }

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
    for (std::string& line : lines) a.assumptions.push_back(std::move(line));
    a.name = procedure.name;
    a.equation = procedure.method;
    return a;
}

}  // namespace vorn
