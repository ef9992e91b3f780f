// Expression trees of the model package: the JSON node grammar ({"n": 2.5}, {"s": "x"},
// {"+": [...]}, {"f": "sin", "a": [...]} ...) read into an owned tree of ExprNode, their evaluation
// in complex doubles (with a forward error bound when asked), and the analysis of magnitudes, signs
// and cancellation that tells a trustworthy value from one spoiled by double arithmetic.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <utility>
#include <vector>

#include "engine/json.h"

namespace vorn {

// Function codes; the two LambertW branches are separate codes.
enum class ExprFunc : std::uint8_t {
    Sin = 0, Cos, Tan, Asin, Acos, Atan, Exp, Expm1, Log, Log1p, Abs, Sinh, Cosh, Tanh,
    LambertW0, LambertWm1,
};

struct ExprNode;

// An owned child that copies deeply, so a tree is an ordinary value.
class ExprBox {
public:
    explicit ExprBox(ExprNode node);
    ExprBox(const ExprBox& other);
    ExprBox(ExprBox&&) noexcept = default;
    ExprBox& operator=(const ExprBox& other);
    ExprBox& operator=(ExprBox&&) noexcept = default;
    ~ExprBox();

    const ExprNode& operator*() const { return *p_; }
    const ExprNode* operator->() const { return p_.get(); }

private:
    std::unique_ptr<ExprNode> p_;
};

struct ExprNum { double value; };
struct ExprRatio { double p, q; };  // p / q, divided only when evaluated
struct ExprCplx { double re, im; };
struct ExprSym { std::string name; };
struct ExprAdd { std::vector<ExprNode> terms; };
struct ExprMul { std::vector<ExprNode> factors; };
struct ExprPow { ExprBox base, exponent; };
struct ExprCall { ExprFunc func; std::vector<ExprNode> args; };

struct ExprNode {
    // The variants in their fixed order: Num, Ratio, Cplx, Sym, Add, Mul, Pow, Func.
    std::variant<ExprNum, ExprRatio, ExprCplx, ExprSym, ExprAdd, ExprMul, ExprPow, ExprCall> v;
};

// How deep a tree may nest; deeper trees are refused rather than walked recursively without bound.
inline constexpr int kMaxExprDepth = 64;

// Reads one node. The error is the reader's message ("bad number", "unknown constant E", ...); the
// messages for shapes the grammar leaves undefined (a "q" or "c" node with fewer than two items, a
// function without arguments, a tree nested too deeply) begin with `where` and ": " when it is given,
// so a loader can say which record holds the node.
std::expected<ExprNode, std::string> read_expression_node(const Json& value, std::string_view where = {});

// The items in order; the first error ends the reading.
std::expected<std::vector<ExprNode>, std::string> read_node_list(const std::vector<Json>& items,
                                                                std::string_view where = {});

// read_node_list of a JSON array, or "bad list" for any other value.
std::expected<std::vector<ExprNode>, std::string> node_list_of(const Json& value, std::string_view where = {});

// The shortest plain decimal text that reads back to x, without exponent or fractional part when
// whole: "2", "0.5", "-1", "0.000001".
std::string plain_decimal_text(double x);

// ---- Evaluation ----

// A complex double. Not std::complex: its product handles infinities and NaNs in its own way, while
// these evaluators must follow one fixed formula, keeping results exactly real where they can.
struct Complex {
    double re = 0.0;
    double im = 0.0;
};

// Symbol name -> real value. Formula bindings hold a handful of symbols, so a flat list searched in
// order beats hashing and copies cheaply.
class ExprBindings {
public:
    ExprBindings() = default;
    ExprBindings(std::initializer_list<std::pair<std::string, double>> entries);

    const double* find(std::string_view name) const;
    bool contains(std::string_view name) const { return find(name) != nullptr; }
    // Replaces the value of an existing entry, or appends a new one.
    void set(std::string_view name, double value);

    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, double>> entries_;
};

// A value with a non-negative bound on its absolute error (possibly +inf).
struct BoundedValue {
    double re = 0.0;
    double im = 0.0;
    double err = 0.0;
};

using EvalResult = std::expected<Complex, std::string>;

// The value of a tree. The first error met ("no value for x", "complex atan", ...) ends the walk.
EvalResult eval_complex(const ExprNode& node, const ExprBindings& bindings);

// The same value with a forward bound on the error that double arithmetic and the inputs' own
// rounding may have put into it.
std::expected<BoundedValue, std::string> eval_with_error(const ExprNode& node, const ExprBindings& bindings);

// Complex elementary functions; out-of-domain arguments give infinities or NaNs, never an error.
Complex cx_sin(Complex z);
Complex cx_cos(Complex z);
Complex cx_exp(Complex z);
Complex cx_log(Complex z);
Complex cx_pow(Complex base, Complex exponent);
Complex cx_asin(Complex z);
Complex cx_acos(Complex z);

// The real Lambert W function: the principal branch W0, or W-1 when `lower`.
std::expected<double, std::string> lambert_w_real(double x, bool lower);

// ---- Magnitude and cancellation analysis ----

// The decimal logarithm, computed the same way on every platform (shared with math.log10).
double log10_f64(double x);

// The error bound is at most half the value's modulus.
bool value_is_reliable(const ExprNode& node, const ExprBindings& bindings);
// log10 of the modulus when the value is finite and non-zero.
std::optional<double> direct_magnitude(const ExprNode& node, const ExprBindings& bindings);
// The decimal exponent of the value, followed through products, powers and exponentials even where
// the value itself overflows or underflows the double range.
std::optional<double> magnitude_estimate(const ExprNode& node, const ExprBindings& bindings);
// Whether magnitude_estimate can be trusted to within half a decade.
bool magnitude_is_reliable(const ExprNode& node, const ExprBindings& bindings);
// +1 or -1 when the sign of the value can be decided.
std::optional<double> sign_estimate(const ExprNode& node, const ExprBindings& bindings);
bool contains_log1p(const ExprNode& node);

// The residual terms evaluated with `name` bound to `value`: (sum of values, sum of error bounds).
std::optional<std::pair<double, double>> residual_sum_at(const std::vector<ExprNode>& terms,
                                                         const ExprBindings& bindings, std::string_view name,
                                                         double value);

struct RelationSpec;
// How far the bindings are from satisfying the relation: (relative residual, its relative error bound).
std::optional<std::pair<double, double>> relation_residual(const RelationSpec& relation, const ExprBindings& bindings);

}  // namespace vorn
