// A formula or a condition of the model description as one TeX-like source line, and the one
// translator that turns it into the formula tree (`math`, `cond_math`) and the styled text pieces
// (`eq`), so the two forms cannot drift apart. The same parsed line can be evaluated numerically, which
// the description's checker uses to hold each formula to its procedure.
//
// The source: single letters are italic symbols (each letter its own symbol, as in TeX), digits and a
// point make numbers, Greek letters and ℏ are written as themselves; `_` and `^` take one character,
// command or {group}. Commands: \frac{a}{b}, \sqrt{a}, \mathrm{name} (upright names, units),
// \text{words}, \left( ... \right) (delimiters that grow; "." for none), \vec \hat \bar \dot,
// \int \sum \prod with limits as scripts, \quad (a break between independent parts), \, and \;
// (thin and medium spaces), the functions \sin \cos \tan \sinh \cosh \tanh \exp \ln \log \arcsin
// \arccos \arctan, \cdots, and \ge \le \approx \pm \mp \cdot \times \otimes \to \ne. Blanks in the
// source are the blanks of the text pieces; the tree spaces itself. "-" and "−" are both the minus of
// the tree; the text keeps the one written. A prime right after a symbol (λ', m_e')
// belongs to it: a quantity of its own, drawn as ′ after the symbol.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace model_tools {

struct FormulaNode {
    enum class Kind : std::uint8_t { Row, Leaf, Script, Frac, Sqrt, Delim, Accent, BigOp, Space };
    Kind kind = Kind::Row;
    char leaf = 0;            // Leaf: 'i', 'n', 'r', 'o', 'p' or 't'
    std::string text;         // Leaf: the tree's text; Delim: open; Accent: its name; BigOp: its symbol
    std::string eq_text;      // Leaf: the text piece's text; Delim: close
    double em = 0.0;          // Space
    bool blank_before = false;  // the source has a blank before this item
    bool has_sub = false, has_sup = false;  // Script and BigOp
    bool sup_first = false;                  // Script: the source writes the superscript first (d^j_{m'm})
    // Row: the items. Script: base, sub, sup. Frac: num, den. Sqrt, Delim, Accent: the content.
    // BigOp: lower, upper. Sub, sup, limits and contents are rows.
    std::vector<FormulaNode> kids;
};

// The parsed line, a row; or an error text naming the fault and its place.
std::expected<FormulaNode, std::string> parse_formula_source(std::string_view source);

// The tree of a parsed line (a "g" row) and its text pieces ([[text, style], ...]; 0 plain,
// 1 superscript, 2 subscript).
vorn::Json formula_tree(const FormulaNode& row);
vorn::Json formula_pieces(const FormulaNode& row);

// ---- Symbols and values ----

// The key by which a symbol is bound: its letter, with "_" and the subscript's text when it has one
// ("E_n", "R_∞"), a prime kept ("λ'"); an upright name as written ("eV").
// Every symbol of the line, in order, without repeats: italic letters (with their subscripts) and
// upright names other than the functions. A symbol with a power is listed as "s^2" and the root of a
// lone symbol as "√s": such a whole may be bound itself (an output that is s squared), or else its
// symbol is.
std::vector<std::string> formula_symbols(const FormulaNode& row);

// Whether the line holds a construct that has no closed-form value: an integral, a sum or product,
// an ellipsis, a bra or ket.
bool has_open_construct(const FormulaNode& row);

// What a symbol stands for when the line is evaluated: a number or a vector, or one written as a function of
// the parenthesised group that follows it (P(n), ψ_n(ξ)), whose group is then not a factor. "Δ" before a symbol is part of its key (Δx).
struct SymbolValue {
    double value = 0.0;
    std::vector<double> vector;  // not empty for a vector quantity, which then has no `value`
    bool applied = false;
};
// A number of the line is looked up by its text as well: a constant shown rounded (4.965) may be bound to
// its exact value; unbound, a number is its own value.
using SymbolLookup = std::function<std::expected<SymbolValue, std::string>(const std::string& key)>;

// One relation of the line with both sides evaluated: "=", "≈", "≥", "≤", ">", "<", "≠" or "≃".
struct EvaluatedRelation {
    std::string op;
    double left = 0.0, right = 0.0;
};

// One part of the line with its relations evaluated, or why it could not be.
struct EvaluatedPart {
    std::string text;
    std::expected<std::vector<EvaluatedRelation>, std::string> relations;
};

// The parts of the line, separated by \quad, or by "," or ";" outside brackets, each evaluated on its
// own: a chain a = b ≈ c gives a relation per neighbouring pair; parts without a relation listed with
// commas before one with a relation share its first relation and right side ("|m|, |m'| ≤ j"); an
// expression shown alone has no relation. A part holding an integral, sum, ellipsis, bra or ket is not
// evaluated. Values may be vectors: a sum of vectors, a number times a vector, u⃗·v⃗ their dot
// product, |v⃗| the length and v⃗^2 the square; the two sides of a relation are numbers.
std::vector<EvaluatedPart> evaluate_parts(const FormulaNode& row, const SymbolLookup& lookup);

// The relations of all the parts; the first part that cannot be evaluated gives its error.
std::expected<std::vector<EvaluatedRelation>, std::string> evaluate_relations(const FormulaNode& row,
                                                                              const SymbolLookup& lookup);

// The value of a row taken as one expression, a number.
std::expected<double, std::string> evaluate_expression(const FormulaNode& row, const SymbolLookup& lookup);

// The parts of the line that define a symbol: "κ = ..." gives the key κ and the row after "=" (up to
// the next relation).
std::vector<std::pair<std::string, FormulaNode>> formula_definitions(const FormulaNode& row);

// Whether an evaluated relation holds: "=" within 1e-9 relative, "≈" and "≃" within 1e-2, the order
// relations with a 1e-9 relative margin.
bool relation_holds(const EvaluatedRelation& r);

}  // namespace model_tools
