// Python's expression grammar by recursive descent over the tokens. Numbers, names, + - * / **, signs,
// parentheses and calls of a named function become nodes; every other construct is read in full and
// kept only as its size, so that the node limit counts what was typed.
#include <algorithm>
#include <array>

#include "sym/symparse.h"

namespace vorn {

namespace {

constexpr std::array<std::string_view, 35> kKeywords = {
    "False",  "None",   "True",  "and",      "as",       "assert", "async", "await", "break",
    "class",  "continue", "def", "del",      "elif",     "else",   "except", "finally", "for",
    "from",   "global", "if",    "import",   "in",       "is",     "lambda", "nonlocal", "not",
    "or",     "pass",   "raise", "return",   "try",      "while",  "with",  "yield",
};

bool is_keyword(std::string_view name) { return std::ranges::find(kKeywords, name) != kKeywords.end(); }

ExprNode opaque(std::uint64_t size) {
    ExprNode n;
    n.kind = ExprNodeKind::Opaque;
    n.size = size;
    return n;
}

ExprNode operation(ExprNodeKind kind, char op, std::vector<ExprNode> operands) {
    ExprNode n;
    n.kind = kind;
    n.op = op;
    n.children = std::move(operands);
    return n;
}

ExprNode binary(char op, ExprNode left, ExprNode right) {
    std::vector<ExprNode> operands;
    operands.reserve(2);
    operands.push_back(std::move(left));
    operands.push_back(std::move(right));
    return operation(ExprNodeKind::BinOp, op, std::move(operands));
}

// The six left-associative levels from the loosest; Python's other binary operators of these levels
// are read and kept as their size.
struct InfixLevel {
    std::array<std::string_view, 5> ops;
    bool arithmetic;  // + - * / become operations, every other operator an opaque node
};
constexpr std::array<InfixLevel, 6> kInfixLevels = {{
    {{"|"}, false},
    {{"^"}, false},
    {{"&"}, false},
    {{"<<", ">>"}, false},
    {{"+", "-"}, true},
    {{"*", "/", "//", "%", "@"}, true},
}};

using Parsed = std::optional<ExprNode>;

class Grammar {
public:
    explicit Grammar(const std::vector<ExprToken>& tokens) : tokens_(tokens) {}

    Parsed top_level() {
        Parsed first = parse_named_expression();
        if (!first) return std::nullopt;
        if (at_op(",")) {
            std::uint64_t size = 2 + count_nodes(*first);
            while (at_op(",")) {
                ++pos_;
                if (cur().kind == ExprTokenKind::End) break;
                Parsed next = parse_named_expression();
                if (!next) return std::nullopt;
                size += count_nodes(*next);
            }
            first = opaque(size);
        }
        if (cur().kind != ExprTokenKind::End) return std::nullopt;
        return first;
    }

private:
    // The list ends with End, which no production consumes, so the position never passes it.
    const ExprToken& cur() const { return tokens_[pos_]; }
    const ExprToken& next() const { return tokens_[std::min(pos_ + 1, tokens_.size() - 1)]; }
    bool at_op(std::string_view op) const { return cur().kind == ExprTokenKind::Op && cur().text == op; }
    bool at_keyword(std::string_view kw) const { return cur().kind == ExprTokenKind::Name && cur().text == kw; }
    bool take_op(std::string_view op) {
        if (!at_op(op)) return false;
        ++pos_;
        return true;
    }
    bool take_keyword(std::string_view kw) {
        if (!at_keyword(kw)) return false;
        ++pos_;
        return true;
    }

    Parsed parse_named_expression() {
        if (take_op("*")) {
            Parsed operand = parse_infix_level(0);
            if (!operand) return std::nullopt;
            return opaque(count_nodes(*operand) + 2);
        }
        Parsed first = parse_test();
        if (!first || !take_op(":=")) return first;
        Parsed second = parse_test();
        if (!second) return std::nullopt;
        return opaque(count_nodes(*first) + count_nodes(*second) + 1);
    }

    Parsed parse_test() {
        if (take_keyword("lambda")) return parse_lambda();
        Parsed value = parse_bool_chain("or");
        if (!value || !take_keyword("if")) return value;
        Parsed condition = parse_bool_chain("or");
        if (!condition || !take_keyword("else")) return std::nullopt;
        Parsed alternative = parse_test();
        if (!alternative) return std::nullopt;
        return opaque(count_nodes(*value) + count_nodes(*condition) + count_nodes(*alternative) + 1);
    }

    Parsed parse_lambda() {
        std::uint64_t names = 0;
        while (!at_op(":")) {
            const ExprToken& t = cur();
            if (t.kind == ExprTokenKind::Name && !is_keyword(t.text)) {
                ++names;
            } else if (!(t.kind == ExprTokenKind::Op &&
                         (t.text == "*" || t.text == "**" || t.text == "," || t.text == "/" || t.text == "="))) {
                return std::nullopt;
            }
            ++pos_;
        }
        ++pos_;
        Parsed body = parse_test();
        if (!body) return std::nullopt;
        return opaque(count_nodes(*body) + 2 * names + 2);
    }

    // or-tests joined by "or" (keyword "or") and and-tests joined by "and".
    Parsed parse_bool_chain(std::string_view keyword) {
        auto operand = [&]() { return keyword == "or" ? parse_bool_chain("and") : parse_not_test(); };
        Parsed first = operand();
        if (!first || !at_keyword(keyword)) return first;
        std::uint64_t size = 2 + count_nodes(*first);
        while (take_keyword(keyword)) {
            Parsed next = operand();
            if (!next) return std::nullopt;
            size += count_nodes(*next);
        }
        return opaque(size);
    }

    Parsed parse_not_test() {
        if (take_keyword("not")) {
            Parsed operand = parse_not_test();
            if (!operand) return std::nullopt;
            return opaque(count_nodes(*operand) + 2);
        }
        Parsed first = parse_infix_level(0);
        if (!first) return std::nullopt;
        std::uint64_t operators = 0, size = count_nodes(*first);
        while (true) {
            const ExprToken& t = cur();
            if (t.kind == ExprTokenKind::Op &&
                (t.text == "<" || t.text == ">" || t.text == "==" || t.text == ">=" || t.text == "<=" || t.text == "!=")) {
                ++pos_;
            } else if (take_keyword("in")) {
            } else if (take_keyword("not")) {
                if (!take_keyword("in")) return std::nullopt;
            } else if (take_keyword("is")) {
                take_keyword("not");
            } else {
                break;
            }
            Parsed operand = parse_infix_level(0);
            if (!operand) return std::nullopt;
            ++operators;
            size += count_nodes(*operand);
        }
        if (operators == 0) return first;
        return opaque(operators + size + 1);
    }

    Parsed parse_infix_level(std::size_t level) {
        auto operand = [&]() { return level + 1 < kInfixLevels.size() ? parse_infix_level(level + 1) : parse_factor(); };
        Parsed left = operand();
        if (!left) return std::nullopt;
        const InfixLevel& l = kInfixLevels[level];
        while (cur().kind == ExprTokenKind::Op && std::ranges::find(l.ops, cur().text) != l.ops.end() && !cur().text.empty()) {
            const std::string op = cur().text;
            ++pos_;
            Parsed right = operand();
            if (!right) return std::nullopt;
            if (l.arithmetic && op.size() == 1 && op != "%" && op != "@") {
                left = binary(op[0], std::move(*left), std::move(*right));
            } else {
                left = opaque(count_nodes(*left) + count_nodes(*right) + 2);
            }
        }
        return left;
    }

    Parsed parse_factor() {
        if (at_op("+") || at_op("-")) {
            const char sign = cur().text[0];
            ++pos_;
            Parsed operand = parse_factor();
            if (!operand) return std::nullopt;
            std::vector<ExprNode> operands;
            operands.push_back(std::move(*operand));
            return operation(ExprNodeKind::UnOp, sign, std::move(operands));
        }
        if (take_op("~")) {
            Parsed operand = parse_factor();
            if (!operand) return std::nullopt;
            return opaque(count_nodes(*operand) + 2);
        }
        if (at_keyword("await")) return std::nullopt;
        Parsed base = parse_primary();
        if (!base || !take_op("**")) return base;
        Parsed exponent = parse_factor();
        if (!exponent) return std::nullopt;
        return binary('^', std::move(*base), std::move(*exponent));
    }

    Parsed parse_primary() {
        Parsed node = parse_atom();
        while (node) {
            if (at_op(".")) {
                if (next().kind != ExprTokenKind::Name || is_keyword(next().text)) return std::nullopt;
                pos_ += 2;
                node = opaque(count_nodes(*node) + 2);
            } else if (take_op("(")) {
                node = parse_call(std::move(*node));
            } else {
                break;
            }
        }
        return node;
    }

    // The arguments of a call after its "(", through the ")".
    Parsed parse_call(ExprNode callee) {
        std::vector<ExprNode> positional;
        std::uint64_t keyword_size = 0, star_size = 0;
        bool after_keyword = false, after_double_star = false;
        while (!take_op(")")) {
            if (cur().kind == ExprTokenKind::Name && next().kind == ExprTokenKind::Op && next().text == "=") {
                pos_ += 2;
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                keyword_size += count_nodes(*value) + 1;
                after_keyword = true;
            } else if (take_op("*")) {
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                star_size += count_nodes(*value) + 2;
            } else if (take_op("**")) {
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                star_size += count_nodes(*value) + 1;
                after_double_star = true;
            } else {
                Parsed value = parse_test();
                if (!value) return std::nullopt;
                if (at_keyword("for")) {
                    Parsed generator = parse_comprehension_tail(std::move(*value));
                    if (!generator) return std::nullopt;
                    star_size += count_nodes(*generator);
                } else {
                    if (after_keyword || after_double_star) return std::nullopt;
                    positional.push_back(std::move(*value));
                }
            }
            if (!take_op(",") && !at_op(")")) return std::nullopt;
        }
        if (star_size == 0 && callee.kind == ExprNodeKind::Name) {
            ExprNode call = operation(ExprNodeKind::Call, 0, std::move(positional));
            call.text = std::move(callee.text);
            call.size = keyword_size;
            return call;
        }
        std::uint64_t size = keyword_size + star_size + count_nodes(callee) + 1;
        for (const ExprNode& a : positional) size += count_nodes(a);
        return opaque(size);
    }

    // A comprehension after its element, at its first "for".
    Parsed parse_comprehension_tail(ExprNode element) {
        std::uint64_t size = count_nodes(element) + 1;
        while (take_keyword("for")) {
            Parsed target = parse_infix_level(0);
            if (!target || !take_keyword("in")) return std::nullopt;
            Parsed iterable = parse_bool_chain("or");
            if (!iterable) return std::nullopt;
            size += count_nodes(*target) + count_nodes(*iterable) + 1;
            while (take_keyword("if")) {
                Parsed condition = parse_bool_chain("or");
                if (!condition) return std::nullopt;
                size += count_nodes(*condition);
            }
        }
        return opaque(size);
    }

    Parsed parse_atom() {
        const ExprToken& t = cur();
        switch (t.kind) {
        case ExprTokenKind::Number: {
            Parsed leaf = parse_number(t.text);
            if (leaf) ++pos_;
            return leaf;
        }
        case ExprTokenKind::Name: {
            if (t.text == "True" || t.text == "False" || t.text == "None") {
                ++pos_;
                return ExprNode{};
            }
            if (is_keyword(t.text)) return std::nullopt;
            ExprNode name;
            name.kind = ExprNodeKind::Name;
            name.text = t.text;
            ++pos_;
            return name;
        }
        case ExprTokenKind::String:
            while (cur().kind == ExprTokenKind::String) ++pos_;
            return ExprNode{};
        case ExprTokenKind::Op:
            if (take_op("...")) return ExprNode{};
            if (take_op("(")) return parse_parenthesised();
            return std::nullopt;
        case ExprTokenKind::End: break;
        }
        return std::nullopt;
    }

    // What follows an opening parenthesis: (), a parenthesised expression, a generator or a tuple.
    Parsed parse_parenthesised() {
        if (take_op(")")) return opaque(2);
        Parsed first = parse_named_expression();
        if (!first) return std::nullopt;
        if (at_keyword("for")) {
            Parsed generator = parse_comprehension_tail(std::move(*first));
            if (!generator || !take_op(")")) return std::nullopt;
            return generator;
        }
        if (take_op(")")) return first;
        if (!at_op(",")) return std::nullopt;
        std::uint64_t size = 2 + count_nodes(*first);
        while (take_op(",")) {
            if (at_op(")")) break;
            Parsed element = parse_named_expression();
            if (!element) return std::nullopt;
            size += count_nodes(*element);
        }
        if (!take_op(")")) return std::nullopt;
        return opaque(size);
    }

    const std::vector<ExprToken>& tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

std::uint64_t count_nodes(const ExprNode& node) {
    switch (node.kind) {
    case ExprNodeKind::Int: case ExprNodeKind::Float: case ExprNodeKind::Constant: return 1;
    case ExprNodeKind::Name: return 2;
    case ExprNodeKind::BinOp: return 2 + count_nodes(node.children[0]) + count_nodes(node.children[1]);
    case ExprNodeKind::UnOp: return 2 + count_nodes(node.children[0]);
    case ExprNodeKind::Call: {
        std::uint64_t size = 3 + node.size;
        for (const ExprNode& a : node.children) size += count_nodes(a);
        return size;
    }
    case ExprNodeKind::Opaque: return node.size;
    }
    return 0;
}

std::optional<ExprNode> parse_expression_tokens(const std::vector<ExprToken>& tokens) {
    if (tokens.empty() || tokens.back().kind != ExprTokenKind::End) return std::nullopt;
    return Grammar(tokens).top_level();
}

}  // namespace vorn
