// Symbolic expressions (SymExpr) and univariate polynomials (Poly): the payloads of the Expr and Poly
// kinds and the operations the value runtime hands such values to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmpxx.h>

#include "runtime/py.h"

namespace vorn {

enum class FuncKind : std::uint8_t { Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs };

struct SymNode;
using SymExpr = std::shared_ptr<const SymNode>;

struct SymNode {
    enum class Tag : std::uint8_t { Num, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };
    Tag tag = Tag::Num;
    mpq_class num;              // Num
    std::string name;           // Symbol
    std::vector<SymExpr> args;  // Add terms, Mul factors, Pow base and exponent, Func argument
    FuncKind func = FuncKind::Sin;
};

struct Poly {
    std::vector<mpq_class> coeffs;  // index = degree, no trailing zero
    std::shared_ptr<const std::string> gen;
    std::shared_ptr<const std::vector<SymExpr>> sym_coeffs;  // present for symbolic coefficients
};

struct ExprCell : Cell {
    SymExpr e;
    explicit ExprCell(SymExpr x) : e(std::move(x)) {}
};

struct PolyCell : Cell {
    Poly p;
    explicit PolyCell(Poly x) : p(std::move(x)) {}
};

SymExpr sym_number(mpq_class q);
inline SymExpr sym_clone(const SymExpr& e) { return e; }
bool symexpr_eq(const SymExpr& a, const SymExpr& b);

// Symbolic form of a number or expression value; none for other kinds.
std::optional<SymExpr> value_as_sym(const PyValue& v);

// A name-to-double binding for numeric evaluation.
using SymBinding = std::function<std::optional<double>(std::string_view)>;
std::optional<double> sym_eval_f64(const SymExpr& e, const SymBinding& binding);
std::string symexpr_display(const SymExpr& e);
SymExpr poly_to_expr(const Poly& p);

// Declines (no value) unless a or b is an Expr or a Poly.
std::optional<Result<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op);
SymExpr sym_neg(const SymExpr& e);
Poly poly_neg(const Poly& p);

}  // namespace vorn

// ---- Operations behind the methods of Expr and Poly values ---------------------------------------

namespace vorn {

using SymVarName = std::shared_ptr<const std::string>;
struct SubsBinding {
    SymVarName name;
    SymExpr value;
};
using SqfFactors = std::vector<std::pair<Poly, std::uint64_t>>;  // (factor, multiplicity)

bool sym_has(const SymExpr& e, const SymExpr& f);
Result<SymVarName> value_to_variable(const PyValue& v);
Result<SymExpr> value_to_sym(const PyValue& v);
// Reads the pairs of a Dict (under the caller's reader borrow) as (variable, replacement) bindings.
Result<std::vector<SubsBinding>> collect_subs_pairs(std::span<const ValuePair> pairs);
SymExpr sym_subs(const SymExpr& e, const std::vector<SubsBinding>& bindings);
SymExpr sym_expand(const SymExpr& e);
Result<PyValue> sym_integrate(const SymExpr& e, std::span<const PyValue> args);
SymExpr sym_add(std::vector<SymExpr> terms);
SymExpr sym_mul(std::vector<SymExpr> factors);
SymExpr sym_mul(SymExpr a, SymExpr b);
SymExpr sym_pow(SymExpr base, SymExpr exponent);
PyValue sym_value(SymExpr e);
Result<PyValue> call_sym_function(std::string_view name, std::span<const PyValue> args);

PyValue poly_value(Poly p);
Poly poly_derivative(const Poly& p);
Poly poly_integral(const Poly& p);
Poly poly_monic(const Poly& p);
Poly poly_sqf_part(const Poly& p);
std::pair<SymExpr, SqfFactors> poly_sqf_list(const Poly& p);  // (content, square-free factors)
ValueVec sqf_list_value(const SqfFactors& factors);
SymExpr poly_eval_rational(const std::vector<mpq_class>& coeffs, const SymExpr& x);
PyError eval_point_error();

}  // namespace vorn

// ---- Functions made from expressions, as numerical differentiation reaches them -------------------

namespace vorn {

// The class of a failed numeric evaluation of an expression.
enum class EvalFailure : std::uint8_t { ZeroDivisionError, OverflowError, ValueError, NotReal };

// The expression and the variable names (in order) a Function value was made from.
struct ExprFunctionParts {
    SymExpr expr;
    std::vector<SymVarName> names;
};

// A symbol's value and slope along the jet's parameter; none for a symbol without a seed.
using JetSeed = std::function<std::optional<std::pair<double, double>>(std::string_view)>;

// The parts of a Function made by sym_to_function; none for every other value.
std::optional<ExprFunctionParts> expr_of_function(const PyValue& f);
// A Function of the named variables that evaluates e at the working precision.
Result<PyValue> sym_to_function(const SymExpr& e, std::span<const SymVarName> names);
// The derivative of e with respect to the named symbol, in canonical form.
SymExpr sym_diff(const SymExpr& e, std::string_view name);
// The mixed partial derivative of the given orders at the point (one coordinate and one order per
// name), by jet arithmetic in doubles.
Result<double> sym_derivatives_at(const SymExpr& e, std::span<const SymVarName> names, std::span<const double> point,
                                  std::span<const std::uint64_t> orders);
// The Taylor coefficients of degrees 0 to n of e along the seeds.
std::expected<std::vector<double>, EvalFailure> sym_eval_jet(const SymExpr& e, const JetSeed& seed, std::uint64_t n);
PyError eval_failure_error(EvalFailure failure);

}  // namespace vorn
