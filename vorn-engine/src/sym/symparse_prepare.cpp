// The entry of the expression reader and the rewriting of calculator notation (2x, x(y+1), sin^2(x),
// 3π, x², brackets of any shape) into Python expression syntax. The rewrites run on the runtime's
// regular-expression module, whose per-thread cache compiles each pattern once per thread: the
// implicit-multiplication pattern needs a look-ahead with Python's backtracking semantics.
#include <algorithm>
#include <array>

#include "runtime/py_methods.h"
#include "runtime/pyre.h"
#include "runtime/utf8.h"
#include "sym/symparse.h"

namespace vorn {

namespace {

// The only names whose runs are split into products: xyz is x*y*z, ext is e*x*t.
bool is_single_letter_name(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 't' || c == 'e'; }

// A name, a power sign, a whole number and an opening parenthesis; longer names first, so sinh is
// never read as sin.
const std::string& function_power_pattern() {
    static const std::string pattern = [] {
        std::array<std::string_view, kReaderFunctions.size()> names;
        std::ranges::transform(kReaderFunctions, names.begin(), &ReaderFunction::name);
        std::ranges::stable_sort(names, std::ranges::greater{}, &std::string_view::size);
        std::string p = "\\b(";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) p += '|';
            p += names[i];
        }
        p += ")\\s*\\*\\*\\s*(\\d+)\\s*\\(";
        return p;
    }();
    return pattern;
}

constexpr std::string_view kWordPattern = "[A-Za-z_]+";
// A digit before a letter or a parenthesis, unless the letter starts an exponent (2e5, 1.5E-3).
constexpr std::string_view kDigitBeforeFactor = "(\\d)\\s*(?![eE][-+]?\\d)([A-Za-z(])";
constexpr std::string_view kParenBeforeFactor = "\\)\\s*([A-Za-z0-9(])";

// The compiled form of one of the reader's constant patterns. They are part of the program, so one
// that does not compile is a fault of the program, not of the text.
PyValue fixed_pattern(std::string_view pattern) {
    auto compiled = regex_compile(pattern, 0);
    if (!compiled) throw InternalFault("the expression reader's pattern " + std::string(pattern) + " does not compile");
    return std::move(*compiled);
}

std::string_view span_text(std::string_view text, const ReSpan& span) {
    if (span.first < 0 || span.second < span.first) throw InternalFault("a group of the expression reader's pattern took no part");
    return text.substr(static_cast<std::size_t>(span.first), static_cast<std::size_t>(span.second - span.first));
}

// Each character that people type for an operator, a constant or a bracket, as Python writes it. No
// replacement makes a character that another one replaces, so one pass does them all in order.
std::string replace_characters(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            switch (c) {
            case '^': out += "**"; break;
            case '{': case '[': out += '('; break;
            case '}': case ']': out += ')'; break;
            default: out += c; break;
            }
            ++i;
            continue;
        }
        const std::size_t end = utf8_char_end(s, i);
        switch (utf8_decode(s, i, end)) {
        case U'\u2212': out += '-'; break;
        case U'\u00B7': case U'\u00D7': out += '*'; break;
        case U'\u03C0': out += "pi"; break;
        case U'\u00B2': out += "**2"; break;
        case U'\u00B3': out += "**3"; break;
        case U'\u03B8': out += "theta"; break;
        default: out.append(s.substr(i, end - i)); break;
        }
        i = end;
    }
    return out;
}

// sin**2(x) as (sin(x))**2, at most four times; a power whose parenthesis is never closed is left
// for the tokenizer to refuse.
std::string rewrite_function_powers(std::string text) {
    const PyValue pattern = fixed_pattern(function_power_pattern());
    for (int round = 0; round < kMaxFunctionPowerRewrites; ++round) {
        const PyValue subject = make_str(text);
        auto found = regex_match_at(pattern.payload<RePattern>(), "search", subject, 0);
        if (!found || !found->is(Kind::Match)) break;
        const std::vector<ReSpan>& spans = found->payload<ReMatch>().spans;
        if (spans.size() < 3) throw InternalFault("the function-power pattern matched without its groups");
        const std::string_view name = span_text(text, spans[1]);
        const std::string_view power = span_text(text, spans[2]);
        const auto start = static_cast<std::size_t>(spans[0].first);
        const auto open = static_cast<std::size_t>(spans[0].second) - 1;
        std::size_t close = open;
        for (long depth = 0; close < text.size(); ++close) {
            if (text[close] == '(') ++depth;
            if (text[close] == ')' && --depth == 0) break;
        }
        if (close == text.size()) break;
        std::string next;
        next.reserve(text.size() + 4);
        next.append(text, 0, start).append("(").append(name);
        next.append(text, open, close - open + 1).append(")**").append(power);
        next.append(text, close + 1);
        text = std::move(next);
    }
    return text;
}

// Runs of the letters x, y, z, t and e split into products, and a name of those letters (or pi)
// before a parenthesis multiplied with it: x(y+1) is a product, sin(2) and theta(2) stay calls.
std::string split_words(const std::string& text) {
    const PyValue pattern = fixed_pattern(kWordPattern);
    // Each match counts a step of the work budget; with the budget spent the scan fails, and like a
    // failed substitution it leaves the text as it was.
    auto words = regex_all_captures(pattern.payload<RePattern>(), text);
    if (!words) return text;
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t copied = 0;
    for (std::size_t k = 0; k < words->size(); ++k) {
        const ReSpan& span = (*words)[k][0];
        const std::string_view word = span_text(text, span);
        const auto end = static_cast<std::size_t>(span.second);
        out.append(text, copied, static_cast<std::size_t>(span.first) - copied);
        copied = end;
        const bool before_paren = end < text.size() && text[end] == '(';
        if (find_reader_function(word)) {
            out += word;
        } else if (word == "pi" || (word.size() == 1 && is_single_letter_name(word[0]))) {
            out += word;
            if (before_paren) out += '*';
        } else if (std::ranges::all_of(word, is_single_letter_name)) {
            for (std::size_t i = 0; i < word.size(); ++i) {
                if (i) out += '*';
                out += word[i];
            }
            if (before_paren) out += '*';
        } else {
            out += word;
        }
    }
    out.append(text, copied);
    return out;
}

std::unexpected<std::string> refusal(std::string message) { return std::unexpected(std::move(message)); }

}  // namespace

std::string trim_expression_text(std::string_view text) {
    auto stripped = call_method(make_str(text), "strip", {});
    if (!stripped || !stripped->is(Kind::Str)) throw InternalFault("str.strip failed on the expression text");
    return std::string(stripped->as_str());
}

std::string replace_fixed_pattern(std::string_view pattern, std::string_view replacement, std::string_view text) {
    const PyValue compiled = fixed_pattern(pattern);
    auto replaced = regex_sub(compiled.payload<RePattern>(), make_str(replacement), make_str(text));
    if (!replaced || !replaced->is(Kind::Str)) return std::string(text);
    return std::string(replaced->as_str());
}

std::string prepare_expression_text(std::string_view trimmed) {
    // Each rewrite runs only where its pattern can match: a power sign for a function power, a digit
    // (Python's \d takes the digits of every script) or a closing parenthesis for a product. The
    // results are the same; many texts skip a step.
    std::string text = replace_characters(trimmed);
    if (text.find("**") != std::string::npos) text = rewrite_function_powers(std::move(text));
    text = split_words(text);
    if (std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; }) || !is_ascii_text(text))
        text = replace_fixed_pattern(kDigitBeforeFactor, "\\1*\\2", text);
    if (text.find(')') != std::string::npos) text = replace_fixed_pattern(kParenBeforeFactor, ")*\\1", text);
    return text;
}

std::expected<SymExpr, std::string> parse_expression(std::string_view text) {
    if (utf8_length(text) > kMaxExpressionChars) return refusal("the expression is missing or too long");
    const std::string trimmed = trim_expression_text(text);
    if (trimmed.empty()) return refusal("the expression is missing or too long");

    const std::string prepared = prepare_expression_text(trimmed);
    auto cannot_read = [&] { return refusal("cannot read the expression " + string_repr(text)); };
    const auto tokens = tokenize_expression(prepared);
    if (!tokens || tokens->front().kind == ExprTokenKind::End) return cannot_read();
    const auto tree = parse_expression_tokens(*tokens);
    if (!tree) return cannot_read();
    if (count_nodes(*tree) > kMaxExpressionNodes) return refusal("the expression is too complex");

    auto e = resolve_expression_name(*tree, text);
    if (!e) return e;
    if (contains_undefined(*e)) return refusal("the expression is undefined");
    return e;
}

}  // namespace vorn
