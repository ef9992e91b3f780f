// Formula capabilities: a relation of the model package solved for whichever of its quantities the
// user leaves out. Names given by the user resolved to the relation's symbols, the relation solved
// from its closed forms in doubles, and the answer or the explanation of why there is none.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "engine/expr_eval.h"
#include "engine/pack.h"

namespace vorn {

// ---- Names ----

// The symbol a name stands for: the symbol itself, a kind with a role ("temperature/hot"), a kind,
// a label phrase of the package, or a symbol's description. None when nothing fits or several fit.
std::optional<std::string> resolve_symbol_name(const std::vector<SymbolSpec>& symbols, const TextMap<Label>& labels,
                                               std::string_view name);

// ---- Solving ----

// The target's value in SI with an absolute error estimate (possibly +inf).
struct SolvedValue {
    double value = 0.0;
    double error = 0.0;
};

// Why a relation gives no value. The symbol is the target's, except for InputSignViolation.
struct InputSignViolation {
    double value;
    std::string symbol;
};
struct SignViolation {
    std::string symbol;
    std::vector<double> values;
};
struct NoRealSolution {
    std::string symbol;
};
struct SeveralSolutions {
    std::string symbol;
    std::vector<double> values;
};
struct OutOfRange {
    double exponent;  // the decimal exponent of the value
    std::string symbol;
};
struct Unreliable {
    std::string symbol;
};
struct ImpossibleSign {
    double sign;  // +1 or -1
    double exponent;
    std::string symbol;
};
using SolveFailure = std::variant<InputSignViolation, SignViolation, NoRealSolution, SeveralSolutions, OutOfRange,
                                  Unreliable, ImpossibleSign>;

// Solves the relation for `target` from the known values (which never hold the target).
std::expected<SolvedValue, SolveFailure> solve_relation(const RelationSpec& relation, std::string_view target,
                                                        const ExprBindings& known);

// ---- Explaining a failure ----

// Symbol name -> the value as the user gave it ("-2 kg"), or "default: " and the default's assumption.
using ValueTexts = TextMap<std::string>;

// The outcome code a failure is answered with.
std::string_view no_solution_outcome(const SolveFailure& failure);

// The sentence that says why there is no value, without the relation's name.
std::string explain_no_solution(const RelationSpec& relation, const TextMap<KindSpec>& kinds,
                                const SolveFailure& failure, const ValueTexts& value_texts);

// Four significant digits, then a blank and the unit when there is one: "0.3333 J", "100".
std::string format_value_with_unit(double x, std::string_view unit);

// The refusal: the failure's outcome, "<relation name>: <explanation>", solved_for and the si list.
Answer answer_no_solution(const RelationSpec& relation, const TextMap<KindSpec>& kinds, const SolveFailure& failure,
                          const ValueTexts& value_texts, std::string_view target, std::vector<SiEntry> si);

}  // namespace vorn
