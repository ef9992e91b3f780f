// Expression trees of the model package: the JSON node grammar ({"n": 2.5}, {"s": "x"},
// {"+": [...]}, {"f": "sin", "a": [...]} ...) read into an owned tree of ExprNode.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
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

}  // namespace vorn
