// The steps of a procedure reading that read inputs written out, choices and the assembly of the result;
// whether a written value fits an input and the value it gives there, which every placing step asks.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ask/words/ask_numbers.h"
#include "ask/reading/ask_reading.h"
#include "engine/coerce.h"
#include "engine/given.h"
#include "runtime/num.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

bool is_single(const QuestionToken& t, std::string_view characters) {
    return t.raw.size() == 1 && characters.find(t.raw[0]) != std::string_view::npos;
}

// Whether the input is in percent (InputWords::in_percent): it takes 40 for "40 %".
bool is_in_percent(const ProcedureReading& r, const InputSpec& input) {
    return r.words().inputs[input_position(r.capability, input)].in_percent;
}

// A word of prose: three letters or more, a term the index knows, and neither shaped as a symbol (a
// Greek letter's name) nor the symbol of a quantity of the capability, which may be an operand
// ("particle" of a choice input is a word).
bool is_prose_word(const ProcedureReading& r, const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.size() < 3) return false;
    if (!std::ranges::all_of(t.text, [](char c) { return c >= 'a' && c <= 'z'; }) || is_symbol_shaped(t.raw)) return false;
    const auto names = [&](const std::string& symbol) { return equals_ignoring_ascii_case(symbol, t.text); };
    if (std::ranges::any_of(r.capability.inputs,
                            [&](const InputSpec& in) { return is_number_input_type(in.type) && names(in.symbol); }) ||
        std::ranges::any_of(r.capability.outputs, [&](const OutputSpec& out) { return names(out.symbol); }))
        return false;
    return r.index.idf.contains(normalize_word(t.text));
}

// A symbol with an operator or a function before it ends an expression ("E - mu = -0.1 eV", "v/c = 0.8",
// "cos theta = 0.5"): the value written after it is the expression's, not the symbol's. The tokens
// write U+2212, the dashes and the multiplication signs as "-" and "*", so a dash set apart between a
// word of prose and the symbol is punctuation, no minus sign ("Bohr level — Z: 2"): no operand stands
// before it.
bool ends_expression(const ProcedureReading& r, std::size_t symbol) {
    const std::span<const QuestionToken> tokens = r.tokens;
    if (symbol == 0) return false;
    if (is_function_token(tokens, symbol - 1)) return true;
    const QuestionToken& sign = tokens[symbol - 1];
    if (sign.kind != TokenKind::Symbol || !is_single(sign, "+-*/^")) return false;
    return !(sign.raw == "-" && symbol >= 2 && sign.after_space && tokens[symbol].after_space &&
             is_prose_word(r, tokens[symbol - 2]));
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
    bool number = false;
    for (std::size_t k = first; k <= last && k < r.tokens.size(); ++k) {
        r.used_tokens[k] = true;
        if (!number && r.tokens[k].kind == TokenKind::Number) {
            r.left_unplaced.push_back(k);
            number = true;
        }
    }
    ++r.candidate.unread;
}

// A value for a number input written as a function or a constant ("alpha = sqrt(3)", "alpha = √2",
// "x = pi/2", "alpha = the square root of 2", "alpha = \sqrt{2}"): an expression, whose numbers no later
// step may place. Any other word or sign is no value.
std::optional<InputValue> written_function(ProcedureReading& r, const InputSpec& input, std::size_t value) {
    const auto start = function_start(r.tokens, value);
    if (!start) return std::nullopt;
    r.candidate.doubts.push_back(expression_doubt(input.symbol));
    const std::size_t end = std::min(function_expression_end(r.tokens, *start), r.tokens.size() - 1);
    for (std::size_t k = value; k <= end; ++k) r.used_tokens[k] = true;
    // The numbers it states are a value left unplaced.
    const auto written = r.tokens.subspan(value, end + 1 - value);
    if (std::ranges::find(written, TokenKind::Number, &QuestionToken::kind) != written.end()) ++r.candidate.unread;
    return std::nullopt;
}

// The last token of the value written at `value` that no step may take apart: a number, a fraction's
// denominator, or the end of the expression a number or a function starts ("3/2", "3-1",
// "600 nm - 100 nm", "sqrt(3)").
std::size_t written_value_end(const ProcedureReading& r, std::size_t value) {
    if (const auto start = function_start(r.tokens, value)) return function_expression_end(r.tokens, *start);
    if (r.tokens[value].kind != TokenKind::Number) return value;
    const WrittenValue& w = r.question().written_value(value);
    return w.expression ? w.end : w.last;
}

// The value of a number written for a number input, the number (or fraction) at `value` with what
// follows it, or none (with a doubt when it is written in a way the input cannot take).
std::optional<InputValue> written_number(ProcedureReading& r, const InputSpec& input, std::size_t value) {
    const WrittenValue& w = r.question().written_value(value);
    const ValueMisfit misfit = value_misfit(r, w, input);
    // "E = 0.1 eV above mu" writes E as mu and a difference; the number stays for the number step,
    // which leaves a difference open.
    if (const Comparison* c = r.question().comparison_at(w.after);
        misfit != ValueMisfit::expression && c != nullptr && is_difference(r, *c)) {
        r.candidate.doubts.push_back(expression_doubt(input.symbol));
        return std::nullopt;
    }
    if (misfit == ValueMisfit::none) {
        for (std::size_t k = value + 1; k <= w.end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
        return input_value_of(r, w, input, Placement::written_out);
    }
    // A unit no reader reads is named once however often it is written.
    if (misfit == ValueMisfit::unread_unit)
        doubt_unread_unit(r, w.unread_unit);
    else
        r.candidate.doubts.push_back(misfit_doubt(r, w, input, misfit));
    // A number whose unit does not fit stays for the number step, which may place it where it fits. Any other
    // ("Z = 3-1", "E1 = 7 TeV", "n = 3/2", "fraction = 75% decayed", "N0 = 75%", "fraction = 1e20") is no value
    // of the symbol, and no later step may place it, or a part of it, by its words.
    if (misfit != ValueMisfit::unit_of_other_kind && misfit != ValueMisfit::unit_on_pure_number)
        leave_unplaced(r, value, w.end);
    return std::nullopt;
}

// A choice written out as signs or digits ("start = +", "start: 00", "start = +i"): the tokens from
// `value` on written against each other, when they are one of the input's choices as the package writes
// it.
std::optional<InputValue> written_choice(const ProcedureReading& r, const InputSpec& input, std::size_t value) {
    constexpr std::size_t kMostTokens = 4;
    std::string text = r.tokens[value].raw;
    for (std::size_t k = value + 1; k < r.tokens.size() && k < value + kMostTokens && !r.tokens[k].after_space &&
                                     !is_single(r.tokens[k], ",;.?!");
         ++k)
        text += r.tokens[k].raw;
    if (std::ranges::find(input.choices, text) == input.choices.end()) return std::nullopt;
    return InputValue::text(text);
}

// The value of the assignment whose value token is at `value`, or none (with a doubt when the value is
// written in a way the input cannot take).
std::optional<InputValue> written_value(ProcedureReading& r, const InputSpec& input, std::size_t value) {
    const QuestionToken& t = r.tokens[value];
    if (input.type == "choice" && t.kind != TokenKind::Word)
        if (auto choice = written_choice(r, input, value)) return choice;
    switch (t.kind) {
    case TokenKind::Word:
        if (is_number_input_type(input.type)) return written_function(r, input, value);
        if (input.type != "choice" && input.type != "text") return std::nullopt;
        // A text of listed words is read as their run (read_text_words).
        if (!r.words().inputs[input_position(r.capability, input)].text_words.empty()) return std::nullopt;
        if (word_value_ends(r.tokens, value)) return InputValue::text(t.raw);
        r.candidate.doubts.push_back(expression_doubt(input.symbol));
        return std::nullopt;
    case TokenKind::Number:
        if (is_list_input_type(input.type)) return written_list_run(r, input, value);
        return is_number_input_type(input.type) ? written_number(r, input, value) : std::nullopt;
    case TokenKind::Group:
        if (is_number_input_type(input.type)) return std::nullopt;
        return group_list_value(r, input, value);
    case TokenKind::Symbol:
        if (is_number_input_type(input.type)) return written_function(r, input, value);
        // A list opened by a bracket that no group closes ("p = (1 GeV/c, 2 GeV/c, 3 GeV/c)", "p = (1, 2,
        // 3"): read from its first number, and held to its bracket.
        if (is_list_input_type(input.type) && (t.raw == "(" || t.raw == "[") && value + 1 < r.tokens.size() &&
            r.tokens[value + 1].kind == TokenKind::Number)
            return written_list_run(r, input, value + 1);
        return std::nullopt;
    }
    return std::nullopt;
}

// Flags the symbol, its link and the value's first token as read.
void take_pair(ProcedureReading& r, const SymbolPair& pair) {
    for (std::size_t k = pair.symbol->first; k <= pair.value && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
}

// A letter with letters run on after it, no subscript marked ("λλλ", "φφφ"), a subscript with a
// subscript of its own or a mark and nothing after it ("θ_θ_θ", "m__p", "m_"), or one character typed
// over and over ("V₀₀₀"): a slip, not a symbol.
bool is_slip(const WrittenSymbol& symbol) {
    const std::string& sub = symbol.key.subscript;
    if (sub.find('_') != std::string::npos) return true;
    if (sub.size() >= 2 && std::ranges::all_of(sub, [&](char c) { return c == sub.front(); })) return true;
    return !symbol.subscripted && !sub.empty() && !std::ranges::all_of(sub, [](char c) { return c >= '0' && c <= '9'; });
}

// A symbol set equal to its value that is no symbol of this capability but that some capability writes for
// an input ("K = 2 eV").
bool another_capabilitys_symbol(const ProcedureReading& r, const SymbolPair& pair) {
    const WrittenSymbol& s = *pair.symbol;
    return pair.link == SymbolLink::equals && s.end == s.first + 1 &&
           r.index.input_symbols.contains(r.tokens[s.first].text);
}

// A number written with a symbol that names no one input for sure waits for read_companion_values:
// one written with a unit of a dimension and a symbol the capability lacks, shaped as a symbol or
// written by some capability for one of its inputs ("ψ_W", "m_p", "K"), and one written with a symbol
// that may stand for several inputs. Its tokens are taken, so that no step places it by its words
// meanwhile.
bool waits_for_its_input(ProcedureReading& r, const SymbolPair& pair) {
    const WrittenValue& w = r.question().written_value(pair.value);
    if (w.expression || !w.unread_unit.empty()) return false;
    const WrittenSymbol& s = *pair.symbol;
    const bool unsure = pair.match.kind == SymbolMatch::Kind::ambiguous
                            ? pair.match.inputs.size() >= 2
                            : pair.match.kind == SymbolMatch::Kind::none && !w.plain() && s.mark == SymbolMark::plain &&
                                  (s.shaped || another_capabilitys_symbol(r, pair)) && !is_slip(s);
    if (!unsure) return false;
    take_pair(r, pair);
    for (std::size_t k = pair.value; k <= written_value_end(r, pair.value) && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    r.unsure_symbols.push_back(pair);
    return true;
}

// A value written with a symbol the capability lacks right after the input's own symbol written as a
// word ("emissivity e = 0.9"): the word names the input, and the letter is how the question writes it.
// Whether it was placed.
bool read_named_before_symbol(ProcedureReading& r, const SymbolPair& pair) {
    const std::size_t first = pair.symbol->first;
    if (first == 0 || r.tokens[first - 1].kind != TokenKind::Word || !r.tokens[pair.symbol->first].after_space) return false;
    const std::string& word = r.tokens[first - 1].text;
    const InputSpec* named = nullptr;
    for (const InputSpec& in : r.capability.inputs) {
        if (!is_number_input_type(in.type) || in.symbol.size() < 3 || !equals_ignoring_ascii_case(in.symbol, word)) continue;
        named = &in;
    }
    if (named == nullptr || r.inputs_read.contains(named->symbol)) return false;
    const WrittenValue& w = r.question().written_value(pair.value);
    if (value_misfit(r, w, *named) != ValueMisfit::none) return false;
    place_input_value(r, *named, input_value_of(r, w, *named, Placement::written_out), &w);
    for (std::size_t k = first - 1; k <= w.end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    return true;
}

// A value written with a symbol that names no input of this capability. One found by its letter alone
// whose value is of another kind is some other quantity and waits for no input.
void read_value_of_no_input(ProcedureReading& r, const SymbolPair& pair, bool may_wait = true) {
    const std::size_t value = pair.value;
    const TokenKind kind = r.tokens[value].kind;
    if (kind != TokenKind::Number && kind != TokenKind::Group) return;
    const WrittenSymbol& symbol = *pair.symbol;
    // The value of a constant of nature is the constant's, which the number step reads as such.
    if (kind == TokenKind::Number && !r.question().written_value(value).constant.empty()) return;
    if (kind == TokenKind::Number && may_wait && waits_for_its_input(r, pair)) return;
    if (kind == TokenKind::Number && pair.match.kind == SymbolMatch::Kind::none && read_named_before_symbol(r, pair)) return;
    if (pair.match.kind == SymbolMatch::Kind::none && !symbol.shaped) {
        // A value for another capability's input is stated, but not for this one.
        if (another_capabilitys_symbol(r, pair)) leave_unplaced(r, value, written_value_end(r, value));
        return;
    }
    add_doubt_once(r, unplaced_symbol_doubt(r, pair));
    take_pair(r, pair);
    leave_unplaced(r, value, written_value_end(r, value));
}

// A plain number written with a symbol that names the unit it is in, for an input of that unit's
// dimension ("β = 0.6" a speed in c): the number in that unit. None for any other value.
std::optional<InputValue> number_in_symbol_unit(ProcedureReading& r, const SymbolPair& pair, const InputSpec& input) {
    if (pair.match.unit == nullptr || r.tokens[pair.value].kind != TokenKind::Number) return std::nullopt;
    const WrittenValue& w = r.question().written_value(pair.value);
    if (w.unit || w.percent > 0 || w.expression || !w.unread_unit.empty() || !w.constant.empty() ||
        multiplies_symbol(r, w))
        return std::nullopt;
    const KindSpec* kind = r.package.find_kind(input.kind);
    const auto unit = parse_unit(*pair.match.unit);
    if (kind == nullptr || !unit || unit->dim != kind->dim || is_dimensionless(kind->dim)) return std::nullopt;
    for (std::size_t k = pair.value; k <= w.end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    // As a quantity's number is placed: a fraction as its decimal.
    const std::string number = w.fraction ? float_repr(w.number_value(r.tokens)) : w.number_text(r.tokens);
    return InputValue::text(number + " " + *pair.match.unit);
}

// A plain number written with "=" and a symbol that names no input of this capability but that some
// capability writes for an input whose plain numbers are in a unit ("β = 0.92": a speed in c, though β
// names a result here): a given, that quantity in that unit, for the one open input of this capability
// that is the same quantity, its tokens read. None for any other value.
std::optional<std::pair<const InputSpec*, InputValue>> given_in_symbol_unit(ProcedureReading& r, const SymbolPair& pair) {
    if (pair.link != SymbolLink::equals || r.tokens[pair.value].kind != TokenKind::Number) return std::nullopt;
    const WrittenValue& w = r.question().written_value(pair.value);
    if (w.unit || w.percent > 0 || w.expression || !w.unread_unit.empty() || !w.constant.empty() || multiplies_symbol(r, w))
        return std::nullopt;
    const auto quantities = r.index.symbol_quantities.find(symbol_key_name(pair.symbol->folded));
    if (quantities == r.index.symbol_quantities.end()) return std::nullopt;
    const InputSpec* found = nullptr;
    const std::string* unit = nullptr;
    for (const SymbolQuantity& q : quantities->second) {
        if (q.unit.empty()) continue;
        const auto parsed = parse_unit(q.unit);
        if (!parsed || parsed->dim.is_dimensionless()) continue;
        for (std::size_t i = 0; i < r.capability.inputs.size(); ++i) {
            const InputSpec& in = r.capability.inputs[i];
            const KindSpec* kind = r.package.find_kind(in.kind);
            if (kind == nullptr || kind->dim != parsed->dim || r.inputs_read.contains(in.symbol) ||
                !same_quantity(q.head, r.words().inputs[i].heads))
                continue;
            if (found != nullptr && found != &in) return std::nullopt;
            found = &in;
            unit = &q.unit;
        }
    }
    if (found == nullptr) return std::nullopt;
    for (std::size_t k = pair.value; k <= w.end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    // As a quantity's number is placed: a fraction as its decimal.
    const std::string number = w.fraction ? float_repr(w.number_value(r.tokens)) : w.number_text(r.tokens);
    return std::pair{found, InputValue::text(number + " " + *unit)};
}

// A quantity over its value at the start, written as its letter over the letter with the subscript 0
// ("N/N0 = 0.25", "A/A₀ is 0.6"): the share that remains, the value of the one input of that role still
// open where it fits it. Whether it was placed.
bool read_ratio_to_start(ProcedureReading& r, const SymbolPair& pair) {
    const WrittenSymbol& s = *pair.symbol;
    if (s.key.subscript != "0" || s.first < 2 || r.tokens[pair.value].kind != TokenKind::Number) return false;
    const QuestionToken& slash = r.tokens[s.first - 1];
    const QuestionToken& over = r.tokens[s.first - 2];
    if (slash.raw != "/" || slash.after_space || r.tokens[s.first].after_space || over.kind != TokenKind::Word ||
        over.raw != s.key.base)
        return false;
    const InputSpec* share = nullptr;
    for (const InputSpec& in : r.capability.inputs) {
        if (!remains(in) || !is_number_input_type(in.type) || r.inputs_read.contains(in.symbol)) continue;
        if (share != nullptr) return false;
        share = &in;
    }
    const WrittenValue& w = r.question().written_value(pair.value);
    if (share == nullptr || value_misfit(r, w, *share) != ValueMisfit::none) return false;
    place_input_value(r, *share, input_value_of(r, w, *share, Placement::written_out), &w);
    for (std::size_t k = s.first - 2; k <= w.end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    return true;
}

// The value written with a symbol: its input's value, a doubt, or nothing.
void read_symbol_value(ProcedureReading& r, const SymbolPair& pair) {
    const std::size_t value = pair.value;
    if (r.used_tokens[value]) return;
    const TokenKind kind = r.tokens[value].kind;
    const InputSpec* input =
        pair.match.kind == SymbolMatch::Kind::input ? &r.capability.inputs[pair.match.index] : nullptr;
    if (read_ratio_to_start(r, pair)) return;
    if (ends_expression(r, pair.symbol->first)) {
        // No value of the symbol is written: the stated value is left unplaced, and no later step
        // may take it for the symbol by the words before it.
        if (input != nullptr) r.candidate.doubts.push_back(expression_doubt(input->symbol));
        if (kind == TokenKind::Number || kind == TokenKind::Group) leave_unplaced(r, value, written_value_end(r, value));
        return;
    }
    if (input == nullptr) {
        if (auto given = given_in_symbol_unit(r, pair)) {
            replace_input_value(r, *given->first, std::move(given->second), nullptr);
            take_pair(r, pair);
            return;
        }
        read_value_of_no_input(r, pair);
        return;
    }
    // A letter found only with its case set aside is another quantity where the question writes the
    // letter in the capability's own case too ("M" beside "m₁" and "m₂" is no mass m).
    if (pair.match.folded && kind == TokenKind::Number &&
        tells_letter_case_apart(r, *pair.symbol, std::span<const std::size_t>(&pair.match.index, 1))) {
        read_value_of_no_input(r, SymbolPair{pair.symbol, {}, pair.link, pair.value});
        return;
    }
    // Without a sign, a stop word is the symbol only of a value that fits it: "A 56" is the mass number,
    // "a 5 eV electron" no width.
    if (pair.symbol->stop && pair.link != SymbolLink::equals && kind == TokenKind::Number &&
        value_misfit(r, r.question().written_value(value), *input) != ValueMisfit::none)
        return;
    // A symbol found by its base alone whose value is of another kind is some other quantity ("T½ = 5 s"
    // beside the temperature T).
    if (pair.match.by_base && kind == TokenKind::Number) {
        const ValueMisfit misfit = value_misfit(r, r.question().written_value(value), *input);
        if (misfit == ValueMisfit::unit_of_other_kind || misfit == ValueMisfit::unit_on_pure_number) {
            read_value_of_no_input(r, SymbolPair{pair.symbol, {}, pair.link, pair.value}, false);
            return;
        }
    }
    auto v = number_in_symbol_unit(r, pair, *input);
    const bool in_symbol_unit = v.has_value();
    if (!v) v = written_value(r, *input, value);
    if (!v) return;
    // The later value replaces the earlier, which is then placed nowhere.
    if (r.inputs_read.contains(input->symbol)) {
        r.candidate.doubts.push_back(input->symbol + " is given twice");
        ++r.candidate.unread;
    }
    const bool number = kind == TokenKind::Number && !in_symbol_unit;
    replace_input_value(r, *input, std::move(*v), number ? &r.question().written_value(value) : nullptr);
    take_pair(r, pair);
}

// Symbols written equal to one value in a chain ("g0 = g1 = 1", "j1 = j2 = J = 1"): each input of the
// chain, once the next symbol's input took its value, takes the value written at the chain's end where
// it fits, as it would written apart.
void read_chained_values(ProcedureReading& r, std::span<const SymbolPair> pairs) {
    // Linked by "=" itself: "particle: p = 10" names the particle's momentum, no particle.
    const auto linked_input = [&](const SymbolPair& p) {
        return p.link == SymbolLink::equals && p.match.kind == SymbolMatch::Kind::input && p.symbol->end < p.value &&
               r.tokens[p.symbol->end].raw == "=" && is_number_input_type(r.capability.inputs[p.match.index].type);
    };
    const auto pair_at = [&](std::size_t first) {
        return std::ranges::find_if(pairs, [&](const SymbolPair& p) { return p.symbol->first == first; });
    };
    for (std::size_t i = pairs.size(); i-- > 0;) {
        const SymbolPair& pair = pairs[i];
        if (!linked_input(pair)) continue;
        const InputSpec& input = r.capability.inputs[pair.match.index];
        const auto next = pair_at(pair.value);
        if (r.inputs_read.contains(input.symbol) || next == pairs.end() || !linked_input(*next)) continue;
        const InputSpec& chained = r.capability.inputs[next->match.index];
        if (&chained == &input || !r.inputs_read.contains(chained.symbol)) continue;
        // The value written at the chain's end.
        auto end = next;
        for (std::size_t steps = 0; steps < pairs.size() && r.tokens[end->value].kind != TokenKind::Number; ++steps) {
            const auto further = pair_at(end->value);
            if (further == pairs.end() || !linked_input(*further)) break;
            end = further;
        }
        if (r.tokens[end->value].kind != TokenKind::Number) continue;
        const WrittenValue& w = r.question().written_value(end->value);
        if (value_misfit(r, w, input) != ValueMisfit::none) continue;
        replace_input_value(r, input, input_value_of(r, w, input, Placement::written_out), &w);
        take_pair(r, pair);
    }
}

}  // namespace

bool takes_unit_choice(const ProcedureReading& r, const InputSpec& input) {
    return r.words().unit_choice && input.unit.empty() && input.type == "number" && !is_dimensioned_kind(r.package, input.kind);
}

namespace {

// How the unit written after a number stands to the unit a plain-number input's meaning names, or to the
// units of the capability's unit choice; none where the input names no unit or no unit is written.
std::optional<NumberInNamedUnit> reading_in_named_unit(const ProcedureReading& r, const WrittenValue& w,
                                                       const InputSpec& input) {
    if (w.percent > 0) return std::nullopt;
    if (!input.unit.empty()) return written_in_named_unit(r.tokens, w, input.unit);
    if (!takes_unit_choice(r, input)) return std::nullopt;
    if (auto read = written_in_unit_choice(r, w)) return std::move(read->number);
    // A unit of the choices' kind that is none of them ("M = 2e-28 kg") is another unit, as it is for a
    // unit a meaning names.
    for (const std::string& unit : r.words().unit_choice->units)
        if (auto read = written_in_named_unit(r.tokens, w, unit); read && read->fit == NamedUnitFit::other_unit)
            return read;
    return std::nullopt;
}

// The units the input's plain number may be written in: the one its meaning names, or those of the
// capability's unit choice ("MeV/c^2 or u").
std::string named_units(const ProcedureReading& r, const InputSpec& input) {
    if (!input.unit.empty() || !r.words().unit_choice) return input.unit;
    return joined_names(r.words().unit_choice->units, "or");
}

// The inputs whose numbers the unit choice sets, as a doubt names them ("M, m1 and m2").
std::string inputs_of_unit_choice(const ProcedureReading& r) {
    std::vector<std::string> names;
    for (const InputSpec& in : r.capability.inputs)
        if (takes_unit_choice(r, in)) names.push_back(in.symbol);
    return joined_names(names, "and");
}

// The number a reading_in_named_unit gives: none but for the named unit or one a power of ten away.
std::optional<double> number_of_reading(const ProcedureReading& r, const WrittenValue& w,
                                        const std::optional<NumberInNamedUnit>& read) {
    if (!read || (read->fit != NamedUnitFit::same && read->fit != NamedUnitFit::scaled)) return std::nullopt;
    return read->fit == NamedUnitFit::same ? w.number_value(r.tokens) : std::strtod(read->number.c_str(), nullptr);
}

// A zero written without a unit is zero in every unit of its kind ("zero detuning", "x1 = 0"), but for a
// temperature, whose degrees Celsius start elsewhere; "1e-400", which reads as 0, is no zero.
bool is_zero_in_every_unit(const ProcedureReading& r, const WrittenValue& w, const KindSpec& kind) {
    if (w.unit || w.percent > 0 || !w.unread_unit.empty() || w.number_value(r.tokens) != 0.0 ||
        has_nonzero_digit(w.number_text(r.tokens)))
        return false;
    static const Dimension temperature = parse_unit("K")->dim;
    return kind.difference || !dimensions_equal(kind.dim, temperature);
}

// Whether the words right before the number at `number`, back to a mark, a value or the fourth word,
// name an angular frequency: "angular" ("an angular frequency of") or omega ("ω₀ =", "Omega:").
bool writes_angular_frequency(std::span<const QuestionToken> tokens, std::size_t number) {
    for (std::size_t back = 1; back <= 4 && back <= number; ++back) {
        const QuestionToken& t = tokens[number - back];
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return false;
        if (t.kind == TokenKind::Symbol && t.raw != "=" && t.raw != ":") return false;
        if (t.text == "angular" || t.text == "omega" || t.text.starts_with("\u03C9")) return true;
    }
    return false;
}

// The unit choice's first unit reads the numbers written bare; numbers written in another of its units
// beside one written bare (and not 0) would set it to that unit and so read the bare one in it too. Which
// is meant no reader can tell, and the form refuses it: the numbers written in the unit are left open, with
// the texts to write. Whether they were.
bool leave_open_beside_bare_values(ProcedureReading& r, const InputSpec& choice_input, std::size_t chosen) {
    if (chosen == 0 || r.choice_bare_values == 0 || r.choice_unit_values == 0) return false;
    const UnitChoice& unit_choice = *r.words().unit_choice;
    std::vector<std::string> typed, bare, to_write;
    for (std::size_t k = 0; k < r.capability.inputs.size() && k < 64; ++k) {
        const std::string& symbol = r.capability.inputs[k].symbol;
        const auto read = r.inputs_read.find(symbol);
        if (read == r.inputs_read.end()) continue;
        if ((r.choice_unit_values >> k) & 1u) {
            typed.push_back(symbol);
            r.inputs_read.erase(read);
            ++r.candidate.unread;
        } else if ((r.choice_bare_values >> k) & 1u) {
            bare.push_back(symbol);
            to_write.push_back(symbol + " in " + unit_choice.units[chosen]);
        }
    }
    const std::string typed_names = joined_names(typed, "and");
    r.candidate.doubts.push_back(inputs_of_unit_choice(r) + " are numbers in one unit, " + named_units(r, choice_input) +
                                 ": " + typed_names + (typed.size() == 1 ? " is" : " are") + " written in " +
                                 unit_choice.units[chosen] + ", and " + joined_names(bare, "and") + " without a unit in " +
                                 unit_choice.units.front() + "; write " + joined_names(to_write, "and") + ", or " +
                                 typed_names + " in " + unit_choice.units.front());
    return true;
}

// How the question names a case: where every naming asserts it (name_assertion), the words of the
// first; where one does not, that one's words; none where it names it nowhere, or only in what it asks
// or counts.
struct CaseNaming {
    NameAssertion::Verdict verdict = NameAssertion::Verdict::asked;
    std::size_t from = 0, to = 0;
    std::size_t name_first = 1, name_last = 0;  // the case's own words, none where it is not named
};
CaseNaming case_naming(const ProcedureReading& r, const CaseValue& c, QuantityRole role) {
    using Verdict = NameAssertion::Verdict;
    CaseNaming none;
    // The case's words, a hyphened word whole: its pieces follow it among the terms.
    std::vector<std::string_view> phrase;
    for (const std::string& t : c.terms) {
        if (!phrase.empty() && phrase.back().find('-') != std::string_view::npos &&
            std::ranges::any_of(hyphen_pieces(phrase.back()), [&](std::string_view piece) { return piece == t; }))
            continue;
        phrase.push_back(t);
    }
    if (phrase.empty()) return none;
    // The last piece of a hyphened case standing alone is another case of the same thing ("doubly
    // degenerate" beside "non-degenerate"), which the meaning gives no value for.
    for (std::string_view t : phrase) {
        if (const std::size_t dash = t.rfind('-'); dash != std::string_view::npos) {
            const std::string_view last = t.substr(dash + 1);
            if (std::ranges::any_of(r.tokens, [&](const QuestionToken& w) { return w.kind == TokenKind::Word && w.text == last; }))
                return none;
        }
    }
    const auto word_at = [&](std::size_t k) {
        return r.tokens[k].kind == TokenKind::Word ? normalize_word(without_apostrophes(r.tokens[k].text)) : std::string();
    };
    std::optional<CaseNaming> asserted, unasserted;
    for (std::size_t k = 0; k < r.tokens.size() && !unasserted; ++k) {
        if (r.tokens[k].kind != TokenKind::Word) continue;
        const std::string w = word_at(k);
        if (w != phrase.front()) {
            // The case inside another word ("blackbody-like", "near-resonance") is no assertion of it;
            // "on-resonance" is "on resonance".
            if (phrase.size() != 1 || w.find('-') == std::string::npos) continue;
            const std::vector<std::string> pieces = normalized_hyphen_pieces(w);
            if (std::ranges::find(pieces, phrase.front()) == pieces.end()) continue;
            if (c.form == CaseForm::state && pieces.size() == 2 && pieces[1] == phrase.front() &&
                (pieces[0] == "on" || pieces[0] == "at")) {
                if (!asserted) asserted = CaseNaming{Verdict::asserted, k, k, k, k};
            } else {
                unasserted = CaseNaming{Verdict::unasserted, k, k, k, k};
            }
            continue;
        }
        std::size_t last = k;
        bool whole = true;
        for (std::size_t j = 1; j < phrase.size() && whole; ++j) {
            whole = k + j < r.tokens.size() && word_at(k + j) == phrase[j];
            last = k + j;
        }
        if (!whole) continue;
        const NameAssertion a = name_assertion(r, k, last, c.form, role, false);
        if (a.verdict == Verdict::unasserted) unasserted = CaseNaming{a.verdict, a.from, a.to, k, name_reach(r, last)};
        if (a.verdict == Verdict::asserted && !asserted)
            asserted = CaseNaming{a.verdict, a.from, a.to, k, name_reach(r, last)};
        k = last;
    }
    return unasserted.value_or(asserted.value_or(none));
}

// Whether the question speaks of the input by words of its own, which no other input of the capability
// has ("chemical potential", "emissivity", "detuning"), or by its symbol: its value may then be written
// by those words, which the number step reads.
bool speaks_of_input(const ProcedureReading& r, std::size_t k) {
    const CapabilityWords& words = r.words();
    for (const std::string& w : words.inputs[k].words) {
        if (!r.question().set.contains(w)) continue;
        bool shared = false;
        for (std::size_t j = 0; j < words.inputs.size() && !shared; ++j) shared = j != k && words.inputs[j].words.contains(w);
        if (!shared) return true;
    }
    return false;
}

// The value of a case as the input takes it and as the reply says it ("0 rad/s", "1").
std::pair<InputValue, std::string> case_input_value(const ProcedureReading& r, const InputSpec& input, double value) {
    const std::string number = complex_part_repr(value);
    const KindSpec* kind = r.package.find_kind(input.kind);
    if (kind != nullptr && !is_dimensionless(kind->dim))
        return {InputValue::text(float_repr(value) + " " + kind->unit), number + " " + kind->unit};
    if (input.type == "integer") return {InputValue::integer(int64_toward_zero(value)), number};
    return {InputValue::floating(value), number};
}

// What the input is, as its meaning opens ("emissivity", "degeneracy of the lower level").
std::string_view meaning_head(const InputSpec& input) {
    std::string_view m = input.meaning;
    return m.substr(0, std::min(m.find(" ("), m.find(", ")));
}

// The open number inputs whose case the question asserts take its value; `apart` only those the question
// does not speak of otherwise. Only the last pass (not `apart`) says what it took, and where the question
// names a case in words that do not assert it, says so and leaves the input open; it also says the values
// the pass apart took and kept. Without `take` it only says the words that do not assert a case.
void place_named_cases(ProcedureReading& r, bool apart, bool take = true) {
    using Verdict = NameAssertion::Verdict;
    const CapabilityWords& words = r.words();
    for (std::size_t k = 0; k < r.capability.inputs.size(); ++k) {
        const InputSpec& input = r.capability.inputs[k];
        const InputWords& in = words.inputs[k];
        const bool taken_apart = k < 64 && ((r.cases_named_apart >> k) & 1u) != 0;
        if (in.cases.empty() || input.role == QuantityRole::atomic_number || !is_number_input_type(input.type) ||
            (r.inputs_read.contains(input.symbol) && (apart || !taken_apart)) ||
            (apart && ((input.role != QuantityRole::none && input.role != QuantityRole::reference_level) ||
                       speaks_of_input(r, k))))
            continue;
        // Cases of one value named together ("photons and phonons") name that value; cases of two do not.
        // A case named in words that do not assert it leaves the input open.
        const CaseValue* named = nullptr;
        const CaseValue* denied = nullptr;
        CaseNaming said, unsaid;
        bool several = false;
        for (const CaseValue& c : in.cases) {
            const CaseNaming naming = case_naming(r, c, input.role);
            if (naming.verdict == Verdict::unasserted && denied == nullptr) {
                denied = &c;
                unsaid = naming;
            }
            if (naming.verdict != Verdict::asserted) continue;
            several = several || (named != nullptr && named->value != c.value);
            named = &c;
            said = naming;
        }
        // The case's words are this capability's whether its value is taken or not: they name no other one.
        if (!apart)
            for (const CaseNaming* n : {&said, &unsaid})
                for (std::size_t t = n->name_first; t <= n->name_last && t < r.tokens.size(); ++t) r.used_tokens[t] = true;
        if (denied != nullptr) {
            if (!apart && !taken_apart)
                r.candidate.doubts.push_back(text_of({"'", quoted_words(r.tokens, unsaid.from, unsaid.to), "' does not say the ",
                                                      meaning_head(input), " is ",
                                                      case_input_value(r, input, denied->value).second}));
            continue;
        }
        if (named == nullptr || several || !take) continue;
        auto [value, value_text] = case_input_value(r, input, named->value);
        // A value the pass apart took and a later step replaced is not the case's.
        if (taken_apart && r.inputs_read.at(input.symbol) != value) continue;
        if (!apart)
            r.candidate.implied.push_back(
                text_of({input.symbol, ": ", value_text, ", ", quoted_words(r.tokens, said.from, said.to)}));
        if (taken_apart) continue;
        r.inputs_read.insert_or_assign(input.symbol, std::move(value));
        if (apart && k < 64) r.cases_named_apart |= std::uint64_t{1} << k;
    }
}

}  // namespace

std::string written_value_text(std::span<const QuestionToken> tokens, const WrittenValue& w) {
    std::string text = (w.negative ? "-" : "") + tokens[w.number].raw;
    const std::size_t last = std::min(w.expression ? w.number : w.end, tokens.size() - 1);
    for (std::size_t k = w.number + 1; k <= last; ++k) {
        if (tokens[k].after_space) text += ' ';
        text += tokens[k].raw;
    }
    return text;
}

std::string unplaced_symbol_doubt(const ProcedureReading& r, const SymbolPair& pair) {
    const std::string& text = pair.symbol->text;
    const SymbolMatch::Kind kind = pair.match.kind;
    if (kind == SymbolMatch::Kind::output) return text + " names a result of this capability, not an input";
    if (kind == SymbolMatch::Kind::ambiguous) {
        std::vector<std::string> names;
        for (std::size_t k : pair.match.inputs) names.push_back(r.capability.inputs[k].symbol);
        if (names.size() < 2) return text + " names more than one symbol of this capability";
        return text + " may stand for " + joined_names(names, "or");
    }
    if (kind == SymbolMatch::Kind::defined || kind == SymbolMatch::Kind::fixed)
        return text + " names no input of this capability";
    if (const SymbolMark mark = pair.symbol->mark; pair.match.marked_input && mark != SymbolMark::plain) {
        const std::string& input = r.capability.inputs[pair.match.index].symbol;
        const std::string_view what = mark == SymbolMark::squared ? " is the square of "
                                      : mark == SymbolMark::power ? " is a power of "
                                                                  : " is the mean of ";
        return text_of({text, what, input, ", not ", input});
    }
    return text + " is not a symbol of this capability";
}

void add_doubt_once(ProcedureReading& r, std::string doubt) {
    if (std::ranges::find(r.candidate.doubts, doubt) == r.candidate.doubts.end()) r.candidate.doubts.push_back(std::move(doubt));
}

bool multiplies_symbol(const ProcedureReading& r, const WrittenValue& w) {
    const std::size_t next = w.last + 1;
    if (w.unit || w.percent > 0 || next >= r.tokens.size() || r.tokens[next].kind != TokenKind::Word) return false;
    const WrittenSymbol* symbol = r.question().symbols.at(next);
    if (symbol == nullptr) return false;
    if (r.tokens[next].after_space && symbol->end < r.tokens.size()) {
        const QuestionToken& after = r.tokens[symbol->end];
        if (after.kind == TokenKind::Number || is_single(after, "=:") || after.text == "is") return false;
    }
    const SymbolMatch::Kind kind = look_up_symbol(r.words().symbols, *symbol).kind;
    return kind != SymbolMatch::Kind::none && kind != SymbolMatch::Kind::fixed;
}

std::optional<double> number_in_named_unit(const ProcedureReading& r, const WrittenValue& w, const InputSpec& input) {
    return number_of_reading(r, w, reading_in_named_unit(r, w, input));
}

std::optional<ChoiceReading> written_in_unit_choice(const ProcedureReading& r, const WrittenValue& w) {
    const std::optional<UnitChoice>& choice = r.words().unit_choice;
    if (!choice || w.percent > 0 || w.expression) return std::nullopt;
    for (std::size_t k = 0; k < choice->units.size(); ++k) {
        auto read = written_in_named_unit(r.tokens, w, choice->units[k]);
        if (read && (read->fit == NamedUnitFit::same || read->fit == NamedUnitFit::scaled))
            return ChoiceReading{k, std::move(*read)};
    }
    return std::nullopt;
}

bool names_an_inputs_unit(const ProcedureReading& r, const WrittenValue& w) {
    const auto of_kind = [&](std::string_view named) {
        const auto read = written_in_named_unit(r.tokens, w, named);
        return read && read->fit != NamedUnitFit::other_kind;
    };
    if (r.words().unit_choice && std::ranges::any_of(r.words().unit_choice->units, of_kind)) return true;
    return std::ranges::any_of(r.capability.inputs, [&](const InputSpec& in) { return !in.unit.empty() && of_kind(in.unit); });
}

namespace {

bool names_atomic_mass_unit(const NamedMassUnit& unit, std::string_view written) {
    // Its symbols as written ("u", "Da"); a name in any case and in the plural ("amu", "Daltons").
    const std::string lower = text_lower(written);
    return std::ranges::any_of(unit.names, [&](const std::string& name) {
        if (name.size() < 3) return written == name;
        return lower == name || (lower.size() == name.size() + 1 && lower.back() == 's' && lower.starts_with(name));
    });
}

}  // namespace

void read_in_atomic_mass_unit(std::span<const QuestionToken> tokens, const NamedMassUnit& unit, WrittenValue& w) {
    if (w.unit || w.unread_unit.empty() || w.expression || w.percent > 0 || unit.kg_value <= 0.0 ||
        !names_atomic_mass_unit(unit, w.unread_unit))
        return;
    static const Dimension mass = parse_unit("kg")->dim;
    if (w.end <= w.last || w.end >= tokens.size()) return;
    w.unit = UnitReading{w.unread_unit, w.end - w.last, Unit{mass, unit.kg_value, 0.0}};
    w.unread_unit.clear();
}

bool written_in_atomic_mass_unit(const SearchIndex& index, const WrittenValue& w) {
    return w.unit && w.unit->unit.scale == index.mass_unit.kg_value && names_atomic_mass_unit(index.mass_unit, w.unit->text);
}

bool takes_a_mass(const ProcedureReading& r) {
    static const Dimension mass = parse_unit("kg")->dim;
    return std::ranges::any_of(r.capability.inputs, [&](const InputSpec& in) {
        const KindSpec* kind = r.input_kind(in);
        return kind != nullptr && dimensions_equal(kind->dim, mass);
    });
}

std::optional<std::string> unit_text_on_input(const ProcedureReading& r, const WrittenValue& w, const KindSpec& kind) {
    if (!w.unit) return std::nullopt;
    if (auto text = unit_text_for(*w.unit, kind.dim)) return text;
    // An angular frequency written in reciprocal seconds ("ω = 1e15 s⁻¹") leaves its radians unwritten, as
    // is common: it is so many radians per second. Only where the words before it name the angular
    // frequency: a frequency written so ("f = 5e14 s^-1") is turns per second, 2π times fewer radians, and
    // a hertz always is.
    static const Dimension per_time = parse_unit("1/s")->dim;
    static const Dimension angle_per_time = parse_unit("rad/s")->dim;
    if (!dimensions_equal(kind.dim, angle_per_time) || !dimensions_equal(w.unit->unit.dim, per_time) ||
        text_lower(w.unit->text).find("hz") != std::string::npos || !writes_angular_frequency(r.tokens, w.number))
        return std::nullopt;
    return "rad*(" + w.unit->text + ")";
}

ValueMisfit misfit_as_written(const ProcedureReading& r, const WrittenValue& w) {
    const QuestionWords& q = r.question();
    if (!q.multiplied.empty())
        if (const MultipliedValue* m = q.multiplied_at(w.number); m != nullptr && !m->applied)
            return ValueMisfit::unworked_multiple;
    return !q.bounds.empty() && q.bound_of(w.number) ? ValueMisfit::bound : ValueMisfit::none;
}

std::string as_written_doubt(const ProcedureReading& r, const WrittenValue& w, ValueMisfit misfit) {
    const QuestionWords& q = r.question();
    if (misfit == ValueMisfit::bound)
        return text_of(
            {"'", quoted_words(r.tokens, q.bound_of(w.number).value_or(w.number), w.end), "' is a bound, not a value"});
    return text_of({"'", q.multiplied_at(w.number)->words,
                    "' makes no value this reader works out exactly: write the value it makes"});
}

ValueMisfit value_misfit(const ProcedureReading& r, const WrittenValue& w, const InputSpec& input, bool as_written) {
    if (const ValueMisfit written = as_written ? misfit_as_written(r, w) : ValueMisfit::none; written != ValueMisfit::none)
        return written;
    if (w.expression || multiplies_symbol(r, w)) return ValueMisfit::expression;
    if (of_another_thing(r, w)) return ValueMisfit::another_thing;
    if (!w.constant.empty() && !names_constant(w.constant, input.symbol, input.meaning)) return ValueMisfit::constant;
    // A plain number in the unit its input's meaning names, or one a power of ten away, is that number.
    const auto read = reading_in_named_unit(r, w, input);
    // A percentage is no number in a unit ("4.0026 %" for a mass in u).
    if ((read && read->fit == NamedUnitFit::other_unit) || (w.percent > 0 && (!input.unit.empty() || takes_unit_choice(r, input))))
        return ValueMisfit::unit_not_named;
    const std::optional<double> in_named_unit = number_of_reading(r, w, read);
    // The unit choice holds one unit for all its numbers.
    if (in_named_unit && input.unit.empty() && r.mixed_unit_choices) return ValueMisfit::units_of_two_choices;
    if (!in_named_unit && !w.unread_unit.empty()) return ValueMisfit::unread_unit;
    if (const KindSpec* kind = r.input_kind(input); kind != nullptr && !is_dimensionless(kind->dim)) {
        const bool fits = w.unit ? unit_text_on_input(r, w, *kind).has_value() : is_zero_in_every_unit(r, w, *kind);
        return fits ? ValueMisfit::none : ValueMisfit::unit_of_other_kind;
    }
    if (!in_named_unit && !w.plain()) return ValueMisfit::unit_on_pure_number;
    if (w.fraction && input.type == "integer" && std::trunc(w.fraction->value) != w.fraction->value)
        return ValueMisfit::fraction_for_whole;
    if (remains(input) && !gone_word(r.tokens, w, r.question().atomic_states).empty()) return ValueMisfit::gone;
    // "75% of the initial number", "0.75 of the nuclei": a share of what is counted, never the count.
    const double x = in_named_unit.value_or(w.number_value(r.tokens));
    if (counts_things(input) && (w.percent > 0 || std::trunc(x) != x)) return ValueMisfit::share_for_count;
    // As the number is placed: a percentage as its fraction, unless the input is in percent.
    const double placed = w.percent > 0 && !is_in_percent(r, input) ? x / 100.0 : x;
    if (!r.words().inputs[input_position(r.capability, input)].range.holds(placed)) return ValueMisfit::out_of_range;
    return ValueMisfit::none;
}

std::string misfit_doubt(const ProcedureReading& r, const WrittenValue& w, const InputSpec& input, ValueMisfit misfit) {
    switch (misfit) {
    case ValueMisfit::none:
        break;
    case ValueMisfit::expression:
        return expression_doubt(input.symbol);
    case ValueMisfit::unread_unit:
        return unread_unit_doubt(w.unread_unit);
    case ValueMisfit::unit_of_other_kind:
        // "t = 2 jiffies": the word after the number is named, as no unit this program reads; a symbol
        // ("U0") is no unit at all.
        if (!w.unit && w.after < r.tokens.size() && r.tokens[w.after].kind == TokenKind::Word &&
            !is_stop_word(r.tokens[w.after].text) && !is_symbol_shaped(r.tokens[w.after].raw))
            return input.symbol + " needs a unit of its kind; " + unread_unit_doubt(r.tokens[w.after].raw);
        return input.symbol + " needs a unit of its kind";
    case ValueMisfit::unit_on_pure_number:
        return input.symbol + " is a pure number, but a unit is written after it";
    case ValueMisfit::fraction_for_whole:
        return fraction_doubt(input.symbol);
    case ValueMisfit::gone:
        return input.symbol + " is what remains, but " + written_value_text(r.tokens, w) + " is written as " +
               std::string(gone_word(r.tokens, w, r.question().atomic_states));
    case ValueMisfit::share_for_count:
        return input.symbol + " counts things, and " + written_value_text(r.tokens, w) + " is no count of them";
    case ValueMisfit::out_of_range:
        return written_value_text(r.tokens, w) + " is outside the range of " + input.symbol;
    case ValueMisfit::constant:
        return written_value_text(r.tokens, w) + " is the value of " + std::string(w.constant) + ", not of " +
               input.symbol;
    case ValueMisfit::unit_not_named: {
        const std::string units = named_units(r, input);
        return input.symbol + " is a number in " + units + ": write " + written_value_text(r.tokens, w) + " in " +
               units;
    }
    case ValueMisfit::units_of_two_choices:
        return inputs_of_unit_choice(r) + " are numbers in one unit, " + named_units(r, input) +
               ", and the question writes them in more than one";
    case ValueMisfit::another_thing:
        return another_thing_doubt(r, w);
    case ValueMisfit::bound:
    case ValueMisfit::unworked_multiple:
        return as_written_doubt(r, w, misfit);
    }
    return {};
}

bool of_another_thing(const ProcedureReading& r, const WrittenValue& w) {
    const QuestionWords& q = r.question();
    return q.any_value_of_another_thing && q.values_of_another_thing[q.written_index(w.number)] &&
           input_of_role(r.capability, QuantityRole::particle_mass) != nullptr;
}

std::string another_thing_doubt(const ProcedureReading& r, const WrittenValue& w) {
    const SentenceParts& parts = r.question().sentences;
    const SentencePhrase& thing = parts.phrases[parts.value_thing(r.question().written_index(w.number))];
    return text_of({written_value_text(r.tokens, w), " is said of '",
                    quoted_words(r.tokens, thing.first, thing.head != kNoPhrase ? thing.head : thing.last),
                    "', not of what the question asks about"});
}

void doubt_stated_constant(ProcedureReading& r, const WrittenValue& w) {
    const double exact = nature_constant_si(w.constant);
    const double given = w.number_value(r.tokens) * (w.unit ? w.unit->unit.scale : 1.0);
    if (values_agree(given, exact)) return;
    r.candidate.doubts.push_back(written_value_text(r.tokens, w) + " is given for " + std::string(w.constant) +
                                 ", but this program uses its own exact value");
}

bool place_input_value(ProcedureReading& r, const InputSpec& input, InputValue value, const WrittenValue* written) {
    if (r.inputs_read.contains(input.symbol)) return false;
    replace_input_value(r, input, std::move(value), written);
    return true;
}

void replace_input_value(ProcedureReading& r, const InputSpec& input, InputValue value, const WrittenValue* written) {
    const std::size_t position = input_position(r.capability, input);
    if (position < 64) {
        const std::uint64_t bit = std::uint64_t{1} << position;
        // Only a zero fits an input of a dimension without a unit (is_zero_in_every_unit).
        const bool origin = written != nullptr && !written->unit && r.words().inputs[position].dim.has_value();
        r.zero_origins = origin ? r.zero_origins | bit : r.zero_origins & ~bit;
        r.choice_unit_values &= ~bit;
        r.choice_bare_values &= ~bit;
        if (written != nullptr && takes_unit_choice(r, input)) {
            if (written_in_unit_choice(r, *written)) {
                r.choice_unit_values |= bit;
            } else if (!written->unit && written->unread_unit.empty() && written->number_value(r.tokens) != 0.0) {
                r.choice_bare_values |= bit;
            }
        }
    }
    if (written != nullptr) r.placed_numbers.emplace_back(position, written->number);
    std::erase_if(r.multiplied_inputs, [&](const ProcedureReading::MultipliedInput& m) { return m.input == position; });
    if (written != nullptr && !r.question().multiplied.empty())
        if (const MultipliedValue* m = r.question().multiplied_at(written->number); m != nullptr && m->applied)
            r.multiplied_inputs.push_back({position, value, m});
    r.inputs_read.insert_or_assign(input.symbol, std::move(value));
}

InputValue input_value_of(const ProcedureReading& r, const WrittenValue& w, const InputSpec& input, Placement placement) {
    const double x = w.number_value(r.tokens);
    if (const KindSpec* kind = r.input_kind(input); kind != nullptr && !is_dimensionless(kind->dim)) {
        // A mass in the atomic mass unit, which the engine does not read, goes on in kg.
        if (written_in_atomic_mass_unit(r.index, w)) return InputValue::text(float_repr(x * w.unit->unit.scale) + " kg");
        // The quantity's number as the form reads one: a fraction as its decimal ("4/5 c" 0.8 c).
        const std::string number = w.fraction ? float_repr(x) : w.number_text(r.tokens);
        // A zero without a unit is written in the kind's own unit.
        return InputValue::text(number + " " + (w.unit ? *unit_text_on_input(r, w, *kind) : kind->unit));
    }
    // A number beyond the doubles goes on as typed, with its unit or per cent sign, so that the engine reads
    // it as the form does and its refusal names it as typed ("m_Y = 1e400 u", "1e400 %"), not as the
    // infinity or the 0 its double is.
    const auto beyond_the_doubles = [](double v, std::string_view text) {
        return !std::isfinite(v) || (v == 0.0) != !has_nonzero_digit(text);
    };
    if (const auto read = reading_in_named_unit(r, w, input)) {
        if (const auto in_named_unit = number_of_reading(r, w, read)) {
            const std::string text = read->fit == NamedUnitFit::scaled ? read->number : w.number_text(r.tokens);
            if (!w.fraction && beyond_the_doubles(*in_named_unit, text))
                return InputValue::text(w.number_text(r.tokens) + " " + (w.unit ? w.unit->text : w.unread_unit));
            return InputValue::floating(*in_named_unit);
        }
    }
    const std::string number = w.number_text(r.tokens);
    const bool percent_as_fraction = w.percent > 0 && !is_in_percent(r, input);
    if (!w.fraction &&
        (beyond_the_doubles(x, number) || (percent_as_fraction && beyond_the_doubles(x / 100.0, number))))
        return InputValue::text(percent_as_fraction ? number + " %" : number);
    if (percent_as_fraction) return InputValue::floating(x / 100.0);
    if (input.type == "integer")
        return placement == Placement::by_words ? InputValue::integer(int64_toward_zero(x)) : InputValue::floating(x);
    // A half-integer input reads "1/2" as typed.
    if (w.fraction && w.percent == 0 && reads_fraction_text(r.package, input)) return InputValue::text(w.number_text(r.tokens));
    return InputValue::floating(x);
}

void read_written_assignments(ProcedureReading& r) {
    const QuestionSymbols& written = r.question().symbols;
    // The digits of a symbol ("V_{0}", "T_1/2") state no value.
    for (const WrittenSymbol& s : written.symbols)
        for (std::size_t k = s.first + 1; k < s.end; ++k)
            if (r.tokens[k].kind == TokenKind::Number) r.used_tokens[k] = true;
    const SymbolPairs found = pair_symbols_with_values(r.tokens, written, r.words().symbols);
    for (const SymbolPair& pair : found.pairs) read_symbol_value(r, pair);
    read_chained_values(r, found.pairs);
    if (found.unclear_values.empty()) return;
    for (std::size_t value : found.unclear_values) leave_unplaced(r, value, written_value_end(r, value));
    std::vector<std::string> names;
    for (const WrittenSymbol* s : found.unclear_symbols) names.push_back(s->text);
    r.candidate.doubts.push_back("which value belongs to " + joined_names(names, "and which to") + " is not clear");
}

void read_choice_inputs(ProcedureReading& r) {
    // The unit choice takes the unit its numbers are written in; one written otherwise is in doubt.
    if (const auto& unit_choice = r.words().unit_choice; unit_choice && r.values_unit_choice) {
        const InputSpec& input = r.capability.inputs[unit_choice->input];
        const std::string& chosen = input.choices[*r.values_unit_choice];
        const auto written = r.inputs_read.find(input.symbol);
        if (written == r.inputs_read.end() && leave_open_beside_bare_values(r, input, *r.values_unit_choice)) {
            read_written_choices(r);
            // The unit's word after the numbers left open names no choice of its own.
            if (const auto named = r.inputs_read.find(input.symbol);
                named != r.inputs_read.end() && named->second == InputValue::text(chosen))
                r.inputs_read.erase(named);
            return;
        }
        if (written == r.inputs_read.end()) {
            r.inputs_read.insert_or_assign(input.symbol, InputValue::text(chosen));
        } else if (written->second != InputValue::text(chosen)) {
            r.candidate.doubts.push_back(input.symbol + " is written as " + value_as_text(written->second) + ", but " +
                                         inputs_of_unit_choice(r) + " are written in " +
                                         unit_choice->units[*r.values_unit_choice]);
        }
    }
    read_written_choices(r);
}

void read_cases_named_apart(ProcedureReading& r) { place_named_cases(r, true); }

void read_named_case_values(ProcedureReading& r) {
    // A value left unread may be the one the case gave: the question does not say the case alone, and only
    // the words that name a case without asserting it are still said.
    const bool unread = r.candidate.unread != 0;
    for (std::size_t k = 0; unread && k < r.capability.inputs.size() && k < 64; ++k)
        if ((r.cases_named_apart >> k) & 1u) r.inputs_read.erase(r.capability.inputs[k].symbol);
    if (unread) r.cases_named_apart = 0;
    place_named_cases(r, false, !unread);
}

void assemble_inputs(ProcedureReading& r) {
    AskCandidate& c = r.candidate;
    for (std::size_t k = 0; k < r.capability.inputs.size(); ++k) {
        const InputSpec& input = r.capability.inputs[k];
        if (auto found = r.inputs_read.find(input.symbol); found != r.inputs_read.end()) {
            c.inputs.push_back({input.symbol, std::move(found->second)});
            r.inputs_read.erase(found);
            for (const ProcedureReading::MultipliedInput& m : r.multiplied_inputs)
                if (m.input == k && m.value == c.inputs.back().value)
                    c.multiplied.push_back(text_of({input.symbol, ": ", value_as_text(m.value), ", ", m.multiplied->words}));
            // A mass written in the atomic mass unit is said in kg beside the value as written; a plain
            // number in u is placed as written.
            const KindSpec* kind = r.input_kind(input);
            for (const auto& [position, number] : r.placed_numbers)
                if (const WrittenValue& w = r.question().written_value(number);
                    position == k && kind != nullptr && !is_dimensionless(kind->dim) && written_in_atomic_mass_unit(r.index, w)) {
                    c.multiplied.push_back(text_of({input.symbol, ": ", value_as_text(c.inputs.back().value), ", ",
                                                    written_value_text(r.tokens, w), " in ", r.index.mass_unit.mass_name,
                                                    " of ", r.index.mass_unit.kg, " kg"}));
                    break;
                }
        } else if (input.required) {
            c.needs.push_back(input.symbol);
        } else if (input.type != "choice") {
            // An optional input the question speaks of by a rare word of its meaning, but left unread.
            for (const std::string& term : r.words().inputs[k].meaning_terms) {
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

}  // namespace vorn
