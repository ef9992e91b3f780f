// The steps of a procedure reading that read inputs written out, choices and the assembly of the
// result, and the reader that runs every step in its order.
#include <algorithm>
#include <cmath>

#include "ask/ask_numbers.h"
#include "ask/ask_reading.h"
#include "runtime/num.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

bool is_single(const QuestionToken& t, std::string_view characters) {
    return t.raw.size() == 1 && characters.find(t.raw[0]) != std::string_view::npos;
}

const InputSpec* input_named(const ProcedureSpec& capability, std::string_view lowered) {
    for (const InputSpec& in : capability.inputs)
        if (text_lower(in.symbol) == lowered) return &in;
    return nullptr;
}

// A symbol with an operator before it ends an expression ("E - mu = -0.1 eV", "v/c = 0.8"): the value
// written after it is the expression's, not the symbol's. The tokens write U+2212 and the
// multiplication signs as "-" and "*".
bool ends_expression(std::span<const QuestionToken> tokens, std::size_t symbol) {
    return symbol > 0 && tokens[symbol - 1].kind == TokenKind::Symbol && is_single(tokens[symbol - 1], "+-*/^");
}

// A word value ends the assignment when the question ends after it or goes on with a mark or "and";
// "slowly receding" is an expression.
bool word_value_ends(std::span<const QuestionToken> tokens, std::size_t value) {
    if (value + 1 >= tokens.size()) return true;
    const QuestionToken& next = tokens[value + 1];
    return is_single(next, "!,.;?") || next.text == "and";
}

// Flags the tokens from `first` to `last` and counts them as one value left unplaced.
void leave_unplaced(ProcedureReading& r, std::size_t first, std::size_t last) {
    for (std::size_t k = first; k <= last && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    ++r.candidate.unread;
}

// The tokens of the number written at `value`: the fraction it starts ("3/2"), its last token (the
// fraction's denominator or the number), the unit after that and the first token after the unit.
struct WrittenNumberTokens {
    std::optional<WrittenFraction> fraction;
    std::size_t last = 0;
    std::optional<UnitReading> unit;
    std::size_t after = 0;
};

WrittenNumberTokens written_number_tokens(const ProcedureReading& r, std::size_t value) {
    WrittenNumberTokens w;
    w.fraction = read_fraction(r.tokens, value, r.question().atomic_states);
    w.last = w.fraction ? value + kFractionTokens : value;
    w.unit = read_unit_after_number(r.tokens, w.last);
    w.after = w.last + 1 + (w.unit ? w.unit->token_count : 0);
    return w;
}

// The last token of the value written at `value` that no step may take apart: a number, a fraction's
// denominator, or the end of the expression a number starts ("3/2", "3-1", "600 nm - 100 nm").
std::size_t written_value_end(const ProcedureReading& r, std::size_t value) {
    if (r.tokens[value].kind != TokenKind::Number) return value;
    const WrittenNumberTokens w = written_number_tokens(r, value);
    return continues_expression(r.tokens, w.after) ? expression_end(r.tokens, w.after) : w.last;
}

// The value of a number written for a number input, the number (or fraction) at `value` with what
// follows it, or none (with a doubt when it is written in a way the input cannot take).
std::optional<InputValue> written_number(ProcedureReading& r, const InputSpec& input, std::size_t value) {
    const QuestionToken& t = r.tokens[value];
    const auto [fraction, last, unit, after] = written_number_tokens(r, value);
    // "Z = 3-1", "lam = 600 nm - 100 nm": no value of the symbol is written, and the expression is one
    // stated value that no later step may take apart.
    if (continues_expression(r.tokens, after)) {
        r.candidate.doubts.push_back(expression_doubt(input.symbol));
        leave_unplaced(r, value, expression_end(r.tokens, after));
        return std::nullopt;
    }
    // "E = 0.1 eV above mu" writes E as mu and a difference; the number stays for the number step,
    // which leaves a difference open.
    if (const Comparison* comparison = r.question().comparison_at(after); comparison && is_difference(r, *comparison)) {
        r.candidate.doubts.push_back(expression_doubt(input.symbol));
        return std::nullopt;
    }
    const auto flag_after_value = [&](std::size_t count) {
        for (std::size_t k = value + 1; k <= last + count && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    };
    if (is_dimensioned_kind(r.package, input.kind)) {
        const auto text = unit ? unit_text_for(*unit, r.package.find_kind(input.kind)->dim) : std::nullopt;
        if (!text) {
            r.candidate.doubts.push_back(input.symbol + " needs a unit of its kind");
            return std::nullopt;
        }
        flag_after_value(unit->token_count);
        // The quantity's number as the form reads one: a fraction as its decimal ("4/5 c" 0.8 c).
        return InputValue::text((fraction ? float_repr(fraction->value) : t.raw) + " " + *text);
    }
    if (unit && !is_dimensionless(unit->unit.dim)) {
        r.candidate.doubts.push_back(input.symbol + " is a pure number, but a unit is written after it");
        return std::nullopt;
    }
    if (fraction && input.type == "integer" && std::trunc(fraction->value) != fraction->value) {
        r.candidate.doubts.push_back(fraction_doubt(input.symbol));
        leave_unplaced(r, value, last);
        return std::nullopt;
    }
    const double x = fraction ? fraction->value : t.value;
    const std::size_t percent = percent_tokens(r.tokens, last);
    flag_after_value(percent);
    if (percent > 0) return InputValue::floating(x / 100.0);
    // A half-integer input reads "1/2" as typed.
    if (fraction && reads_fraction_text(r.package, input)) return InputValue::text(fraction->text);
    return InputValue::floating(x);
}

// The value of the assignment whose value token is at `value`, or none (with a doubt when the value is
// written in a way the input cannot take).
std::optional<InputValue> written_value(ProcedureReading& r, const InputSpec& input, std::size_t value) {
    const QuestionToken& t = r.tokens[value];
    switch (t.kind) {
    case TokenKind::Word:
        if (input.type != "choice" && input.type != "text") return std::nullopt;
        if (word_value_ends(r.tokens, value)) return InputValue::text(t.raw);
        r.candidate.doubts.push_back(expression_doubt(input.symbol));
        return std::nullopt;
    case TokenKind::Number:
        if (!is_number_input_type(input.type)) return std::nullopt;
        return written_number(r, input, value);
    case TokenKind::Group: {
        if (is_number_input_type(input.type)) return std::nullopt;
        auto list = read_list_value(t.raw);
        if (!list) return std::nullopt;
        return InputValue::json(std::move(*list));
    }
    case TokenKind::Symbol:
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether the words stand in the question's words one after another, each equal.
bool written_in(std::span<const std::string> question, std::span<const std::string> words) {
    if (words.empty() || words.size() > question.size()) return false;
    for (std::size_t start = 0; start + words.size() <= question.size(); ++start)
        if (std::equal(words.begin(), words.end(), question.begin() + static_cast<std::ptrdiff_t>(start))) return true;
    return false;
}

}  // namespace

void read_written_assignments(ProcedureReading& r) {
    const auto& tokens = r.tokens;
    if (tokens.size() < 3) return;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word || !is_single(tokens[i + 1], "=:")) continue;
        const std::size_t value = i + 2;
        const InputSpec* input = input_named(r.capability, tokens[i].text);
        const TokenKind kind = tokens[value].kind;
        if (ends_expression(tokens, i)) {
            // No value of the symbol is written: the stated value is left unplaced, and no later step
            // may take it for the symbol by the words before it.
            if (input != nullptr) r.candidate.doubts.push_back(expression_doubt(input->symbol));
            if (kind == TokenKind::Number || kind == TokenKind::Group) leave_unplaced(r, value, written_value_end(r, value));
            continue;
        }
        if (input == nullptr) {
            // A value for another capability's input is stated, but not for this one.
            if (r.index.input_symbols.contains(tokens[i].text) && (kind == TokenKind::Number || kind == TokenKind::Group))
                leave_unplaced(r, value, written_value_end(r, value));
            continue;
        }
        auto v = written_value(r, *input, value);
        if (!v) continue;
        if (r.inputs_read.contains(input->symbol)) r.candidate.doubts.push_back(input->symbol + " is given twice");
        r.inputs_read.insert_or_assign(input->symbol, std::move(*v));
        r.used_tokens[i] = r.used_tokens[i + 1] = r.used_tokens[value] = true;
    }
}

void read_choice_inputs(ProcedureReading& r) {
    const std::vector<std::string>& words = r.question().choice_words;
    for (const InputSpec& input : untaken_choice_inputs(r.capability.inputs, r.inputs_read)) {
        const std::string* chosen = nullptr;
        std::size_t written = 0;
        for (const std::string& choice : input.choices) {
            if (!written_in(words, choice_words(choice))) continue;
            if (written++ == 0) chosen = &choice;
        }
        if (written == 1) {
            r.inputs_read.insert_or_assign(input.symbol, InputValue::text(*chosen));
        } else if (written > 1) {
            r.candidate.doubts.push_back("several values of " + input.symbol + " are written");
        }
    }
}

void assemble_inputs(ProcedureReading& r) {
    AskCandidate& c = r.candidate;
    for (const InputSpec& input : r.capability.inputs) {
        if (auto found = r.inputs_read.find(input.symbol); found != r.inputs_read.end()) {
            c.inputs.push_back({input.symbol, std::move(found->second)});
            r.inputs_read.erase(found);
        } else if (input.required) {
            c.needs.push_back(input.symbol);
        } else if (input.type != "choice") {
            // An optional input the question speaks of by a rare word of its meaning, but left unread.
            for (const std::string& term : text_terms(input.meaning)) {
                if (is_generic_word(term) || !r.question().set.contains(term)) continue;
                const auto idf = r.index.idf.find(term);
                if (idf == r.index.idf.end() || !(idf->second >= r.threshold)) continue;
                c.doubts.push_back("the question mentions '" + term + "' of the optional input " + input.symbol +
                                   ", which is not read");
                break;
            }
        }
    }
}

namespace {

AskCandidate read_candidate(ProcedureReading& r) {
    read_written_assignments(r);
    read_list_values(r);
    read_stated_numbers(r);
    read_choice_inputs(r);
    assemble_inputs(r);
    read_asked_target(r);
    check_foreign_wording(r);
    check_same_input_rivals(r);
    read_asked_words(r);
    return std::move(r.candidate);
}

}  // namespace

AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, std::span<const QuestionToken> tokens) {
    ProcedureReading reading(index, package, capability, tokens);
    return read_candidate(reading);
}

AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, const QuestionWords& question) {
    ProcedureReading reading(index, package, capability, question);
    return read_candidate(reading);
}

}  // namespace vorn
