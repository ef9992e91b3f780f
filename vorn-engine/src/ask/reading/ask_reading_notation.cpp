// The step of a procedure reading that reads the bracket notations of coupled angular momenta.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <array>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words/ask_numbers.h"
#include "ask/find/ask_index.h"
#include "ask/reading/ask_reading.h"
#include "engine/given.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// The capability's inputs of a notation's symbols, in their order, where it takes every value of it as a
// number; none otherwise.
template <std::size_t N>
std::optional<std::array<const InputSpec*, N>> notation_inputs(const ProcedureSpec& capability,
                                                              const std::array<std::string, N>& symbols) {
    std::array<const InputSpec*, N> inputs{};
    for (std::size_t k = 0; k < N; ++k) {
        const auto input = std::ranges::find(capability.inputs, symbols[k], &InputSpec::symbol);
        if (input == capability.inputs.end() || !is_number_input_type(input->type)) return std::nullopt;
        inputs[k] = &*input;
    }
    return inputs;
}

// The value at a notation's Number token, with its fraction, read on its own: the numbers beside it are
// the notation's other values, not operands.
WrittenValue notation_value(const ProcedureReading& r, std::size_t number) {
    WrittenValue w;
    w.number = number;
    w.fraction = read_fraction(r.tokens, number, r.question().atomic_states);
    w.last = w.fraction ? number + kFractionTokens : number;
    w.after = w.last + 1;
    w.end = w.last;
    return w;
}

// The notation's values on the inputs, all of them, or a doubt saying why not and none.
bool place_notation(ProcedureReading& r, const WrittenNotation& n, const std::array<const InputSpec*, kNotationValues>& inputs) {
    std::array<WrittenValue, kNotationValues> values;
    for (std::size_t k = 0; k < kNotationValues; ++k) {
        values[k] = notation_value(r, n.values[k]);
        if (const ValueMisfit misfit = value_misfit(r, values[k], *inputs[k]); misfit != ValueMisfit::none) {
            r.candidate.doubts.push_back(misfit_doubt(r, values[k], *inputs[k], misfit));
            return false;
        }
    }
    for (std::size_t k = 0; k < kNotationValues; ++k)
        r.inputs_read.insert_or_assign(inputs[k]->symbol, input_value_of(r, values[k], *inputs[k], Placement::written_out));
    return true;
}

// How a notation of this kind is written with all its numbers: as this capability writes its result,
// else as the first capability of the index that writes one of the kind; empty when none does.
std::string_view shape_of_kind(const ProcedureReading& r, NotationKind kind) {
    if (r.words().notation && r.words().notation->kind == kind) return r.words().notation->text;
    for (const CapabilityWords& words : r.index.reading_words)
        if (words.notation && words.notation->kind == kind) return words.notation->text;
    return {};
}

// One value of a script notation from k: a number, signed or not, or a fraction ("1/2", "-3/2"); the
// position after it.
struct ScriptValue {
    double value = 0.0;
    std::string text;
    std::size_t after = 0;
};
// A fraction of whole numbers written as one ("1/2", "-3/2") at k: a power's exponent or a name's digits
// for the number reader, and still the value here.
std::optional<WrittenFraction> joined_fraction(std::span<const QuestionToken> tokens, std::size_t k) {
    const auto whole = [](std::string_view digits) {
        if (digits.starts_with('-')) digits.remove_prefix(1);
        return !digits.empty() && digits.size() <= 3 && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (k + 2 >= tokens.size() || tokens[k].kind != TokenKind::Number || tokens[k + 1].raw != "/" || tokens[k + 1].after_space ||
        tokens[k + 2].kind != TokenKind::Number || tokens[k + 2].after_space || !whole(tokens[k].raw) ||
        !whole(tokens[k + 2].raw) || tokens[k + 2].raw.starts_with('-') || !(tokens[k + 2].value > 0.0) ||
        raw_is(tokens, k + 3, "/"))
        return std::nullopt;
    return WrittenFraction{tokens[k].value / tokens[k + 2].value, tokens[k].raw + "/" + tokens[k + 2].raw};
}

std::optional<ScriptValue> script_value_at(std::span<const QuestionToken> tokens, std::size_t k) {
    bool negative = false;
    if (k < tokens.size() && tokens[k].kind == TokenKind::Symbol && (tokens[k].raw == "-" || tokens[k].raw == "\u2212")) {
        negative = true;
        ++k;
    }
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Number || !std::isfinite(tokens[k].value)) return std::nullopt;
    if (negative && tokens[k].value < 0) return std::nullopt;
    const auto fraction = joined_fraction(tokens, k);
    ScriptValue v = fraction ? ScriptValue{fraction->value, fraction->text, k + kFractionTokens + 1}
                             : ScriptValue{tokens[k].value, tokens[k].raw, k + 1};
    if (negative) {
        v.value = -v.value;
        v.text = "-" + v.text;
    }
    return v;
}

// A script notation written with numbers from k, "d^1_{1,0}", "d^{1/2}_{1/2,-1/2}", and "d^1_{10}" whose
// two lowered values are one digit each: the three values, and the last token.
struct WrittenScript {
    std::array<ScriptValue, 3> values;
    std::size_t first = 0, last = 0;  // its tokens, the letter included
};
std::optional<WrittenScript> script_at(std::span<const QuestionToken> tokens, std::size_t k, std::string_view letter) {
    if (k + 1 >= tokens.size() || tokens[k].kind != TokenKind::Word || tokens[k].raw != letter || !raw_is(tokens, k + 1, "^"))
        return std::nullopt;
    WrittenScript s;
    s.first = k;
    std::size_t p = k + 2;
    const bool braced = raw_is(tokens, p, "{");
    auto up = script_value_at(tokens, braced ? p + 1 : p);
    if (!up) return std::nullopt;
    p = up->after;
    if (braced && !raw_is(tokens, p++, "}")) return std::nullopt;
    s.values[0] = *up;
    if (!raw_is(tokens, p, "_") || !raw_is(tokens, p + 1, "{")) return std::nullopt;
    p += 2;
    const auto first = script_value_at(tokens, p);
    if (!first) return std::nullopt;
    if (raw_is(tokens, first->after, "}")) {
        // Two digits written together, each a value.
        const std::string& digits = tokens[p].raw;
        if (first->after != p + 1 || digits.size() != 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
            !std::isdigit(static_cast<unsigned char>(digits[1])))
            return std::nullopt;
        s.values[1] = {static_cast<double>(digits[0] - '0'), std::string(1, digits[0]), p + 1};
        s.values[2] = {static_cast<double>(digits[1] - '0'), std::string(1, digits[1]), p + 1};
        s.last = p + 1;
        return s;
    }
    p = first->after;
    if (raw_is(tokens, p, ",")) ++p;
    const auto second = script_value_at(tokens, p);
    if (!second || !raw_is(tokens, second->after, "}")) return std::nullopt;
    s.values[1] = *first;
    s.values[2] = *second;
    s.last = second->after;
    return s;
}

// The value an input takes from a number of a notation: a fraction as typed where the input reads one,
// else its decimal.
InputValue script_input_value(const ProcedureReading& r, const ScriptValue& v, const InputSpec& input) {
    if (v.text.find('/') != std::string::npos && reads_fraction_text(r.package, input)) return InputValue::text(v.text);
    return InputValue::floating(v.value);
}

bool fits_input(const InputSpec& input, double value) {
    return (input.type != "integer" || std::trunc(value) == value) && declared_range(input).holds(value);
}

// The two inputs the capability declares the first and the second of a pair ("first angular momentum",
// "second angular momentum"); none where it has no such pair.
std::optional<std::array<const InputSpec*, 2>> first_and_second(const ProcedureSpec& capability) {
    const std::array pair{input_of_role(capability, QuantityRole::pair_first), input_of_role(capability, QuantityRole::pair_second)};
    if (pair[0] == nullptr || pair[1] == nullptr) return std::nullopt;
    return pair;
}

// Whether the words before the spin at k count two of what it is the spin of ("two spin-1/2 particles",
// "2 spin-1 bosons"; "a pair of spin-1/2 particles").
bool counts_two_before(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k == 0) return false;
    const QuestionToken& t = tokens[k - 1];
    return counts_two(t) || (k >= 2 && t.kind == TokenKind::Word && t.text == "of" && is_word(tokens, k - 2, "pair"));
}

// A term symbol written as one run of characters ("2P3/2", "3D2", "3P_2", "2D_{5/2}", "³P₂"): the
// multiplicity 2S + 1, the letter of L, and J, whole or a fraction; its tokens. None where J is not one of
// the values S and L couple to.
struct TermSymbol {
    double S = 0.0, L = 0.0, J = 0.0;
    std::string J_text;
    std::size_t first = 0, last = 0;
};
// A character of a term symbol as typed: a raised or lowered digit is the digit, and the marks that only
// place J below the letter ("_", "{", "}") are no characters of it (0).
char term_symbol_char(char32_t c) {
    if (const int d = superscript_digit(c); d >= 0) return static_cast<char>('0' + d);
    if (c >= U'\u2080' && c <= U'\u2089') return static_cast<char>('0' + (c - U'\u2080'));
    if (c == U'_' || c == U'{' || c == U'}') return 0;
    return c < 0x80 ? static_cast<char>(c) : '?';
}
std::optional<TermSymbol> term_symbol_at(std::span<const QuestionToken> tokens, std::size_t k) {
    const std::string_view first = tokens[k].raw;
    const bool raised = tokens[k].kind == TokenKind::Symbol && !first.empty() &&
                        superscript_digit(utf8_decode(first, 0, first.size())) > 0;
    if (!raised && (tokens[k].kind != TokenKind::Number || first.empty() || first[0] < '1' || first[0] > '9'))
        return std::nullopt;
    // The run of tokens written against each other, at most a term symbol's length.
    std::string run;
    std::vector<std::size_t> ends;  // the run's length after each token
    for (std::size_t j = k; j < tokens.size() && (j == k || !tokens[j].after_space) && run.size() < 8; ++j) {
        const std::string_view raw = tokens[j].raw;
        for (std::size_t i = 0; i < raw.size();)
            if (const char c = term_symbol_char(utf8_next_char(raw, i)); c != 0) run += c;
        ends.push_back(run.size());
    }
    static constexpr std::string_view kLetters = "SPDFGH";
    if (run.size() < 3 || kLetters.find(run[1]) == std::string_view::npos) return std::nullopt;
    TermSymbol t;
    t.S = (run[0] - '1') / 2.0;
    t.L = static_cast<double>(kLetters.find(run[1]));
    std::size_t p = 2;
    const auto digits = [&] {
        const std::size_t from = p;
        while (p < run.size() && run[p] >= '0' && run[p] <= '9') ++p;
        return run.substr(from, p - from);
    };
    const std::string numerator = digits();
    if (numerator.empty() || numerator.size() > 2) return std::nullopt;
    t.J = std::stod(numerator);
    if (p < run.size() && run[p] == '/') {
        ++p;
        const std::string denominator = digits();
        if (denominator != "2") return std::nullopt;
        t.J /= 2.0;
    }
    t.J_text = run.substr(2, p - 2);
    // The symbol ends at a token's end, the brace that closes its J with it.
    const auto end = std::ranges::find(ends, p);
    if (end == ends.end()) return std::nullopt;
    t.first = k;
    t.last = k + static_cast<std::size_t>(end - ends.begin());
    while (t.last + 1 < k + ends.size() && ends[t.last + 1 - k] == p) ++t.last;
    if (t.J < std::fabs(t.L - t.S) || t.J > t.L + t.S || std::fmod(t.J - t.L - t.S, 1.0) != 0.0) return std::nullopt;
    return t;
}

// A term symbol's S, L and J on a capability's spin, orbital and total angular momenta.
void read_term_symbol_values(ProcedureReading& r) {
    const InputSpec* spin = input_of_role(r.capability, QuantityRole::spin_number);
    const InputSpec* orbital = input_of_role(r.capability, QuantityRole::orbital_momentum);
    const InputSpec* total = input_of_role(r.capability, QuantityRole::total_momentum);
    for (const InputSpec* in : {spin, orbital, total})
        if (in == nullptr || r.inputs_read.contains(in->symbol)) return;
    std::optional<TermSymbol> found;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // the tokens of each, first and last
    for (std::size_t k = 0; k < r.tokens.size(); ++k) {
        if (r.used_tokens[k]) continue;
        const auto t = term_symbol_at(r.tokens, k);
        if (!t) continue;
        if (found && (found->S != t->S || found->L != t->L || found->J != t->J)) return;
        found = t;
        spans.emplace_back(t->first, t->last);
        k = t->last;
    }
    if (!found || !fits_input(*spin, found->S) || !fits_input(*orbital, found->L) || !fits_input(*total, found->J)) return;
    const double S2 = 2.0 * found->S;
    const ScriptValue S{found->S, std::fmod(S2, 2.0) == 0.0 ? std::to_string(static_cast<int>(found->S))
                                                            : std::to_string(static_cast<int>(S2)) + "/2"};
    place_input_value(r, *orbital, InputValue::floating(found->L), nullptr);
    place_input_value(r, *spin, script_input_value(r, S, *spin), nullptr);
    place_input_value(r, *total, script_input_value(r, ScriptValue{found->J, found->J_text}, *total), nullptr);
    for (const auto& [first, last] : spans)
        for (std::size_t j = first; j <= last; ++j) r.used_tokens[j] = true;
}

// The input right after `of` in the capability's order, where the capability declares it its projection.
const InputSpec* projection_of(const ProcedureSpec& capability, const InputSpec& of) {
    const std::size_t next = input_position(capability, of) + 1;
    const bool declared = next < capability.inputs.size() && capability.inputs[next].role == QuantityRole::projection;
    return declared ? &capability.inputs[next] : nullptr;
}

// Two angular momenta written each with a letter of its own and its projection as m with that letter
// for subscript ("l = 2, m_l = 1 and s = 1/2, m_s = -1/2"), where the capability has no symbol of those
// letters: the first written is the first angular momentum, the other the second, each projection with
// its own.
void place_lettered_pair(ProcedureReading& r, const std::array<const InputSpec*, 2>& pair) {
    std::array<const InputSpec*, 2> projections{projection_of(r.capability, *pair[0]), projection_of(r.capability, *pair[1])};
    if (projections[0] == nullptr || projections[1] == nullptr) return;
    const std::array<const InputSpec*, 4> inputs{pair[0], projections[0], pair[1], projections[1]};
    struct Lettered {
        std::string letter;
        std::array<const WrittenSymbol*, 2> symbols{};  // the momentum's, its projection's
    };
    std::vector<Lettered> letters;
    const auto of = [&](std::string_view letter) -> Lettered& {
        auto it = std::ranges::find(letters, letter, &Lettered::letter);
        if (it == letters.end()) return letters.emplace_back(Lettered{std::string(letter)});
        return *it;
    };
    for (const WrittenSymbol& s : r.question().symbols.symbols) {
        const auto value = value_written_with(r.tokens, s);
        if (!value) continue;
        const SymbolMatch m = look_up_symbol(r.words().symbols, s);
        // A symbol that names one of the four as written ("j1 = 1/2"): the values are written with them.
        if (m.kind == SymbolMatch::Kind::input && !m.by_base && !m.folded &&
            std::ranges::find(inputs, &r.capability.inputs[m.index]) != inputs.end())
            return;
        const SymbolKey& key = s.folded;
        if (key.primes != 0) continue;
        if (key.subscript.empty() ? key.base.size() != 1 || m.kind != SymbolMatch::Kind::none
                                  : key.base != "m" || key.subscript.size() != 1)
            continue;
        const WrittenSymbol*& slot = key.subscript.empty() ? of(key.base).symbols[0] : of(key.subscript).symbols[1];
        if (slot != nullptr) return;  // one letter written twice
        slot = &s;
    }
    std::erase_if(letters, [](const Lettered& l) { return l.symbols[0] == nullptr || l.symbols[1] == nullptr; });
    if (letters.size() != 2) return;
    if (letters[1].symbols[0]->first < letters[0].symbols[0]->first) std::swap(letters[0], letters[1]);
    std::array<std::array<std::optional<ScriptValue>, 2>, 2> values;
    for (std::size_t e = 0; e < 2; ++e) {
        for (std::size_t v = 0; v < 2; ++v)
            if (const auto at = value_written_with(r.tokens, *letters[e].symbols[v]))
                values[e][v] = script_value_at(r.tokens, *at);
        const auto& [j, m] = values[e];
        if (!j || !m || j->value < 0 || std::fmod(2.0 * j->value, 1.0) != 0.0 || std::fabs(m->value) > j->value ||
            std::fmod(j->value - m->value, 1.0) != 0.0 || !fits_input(*pair[e], j->value) || !fits_input(*projections[e], m->value))
            return;
    }
    for (std::size_t e = 0; e < 2; ++e) {
        for (std::size_t v = 0; v < 2; ++v) {
            const InputSpec& input = *inputs[2 * e + v];
            InputValue value = script_input_value(r, *values[e][v], input);
            // A value a step before read otherwise (the bracket's projection) stays; where the two disagree,
            // the question gives the input twice.
            if (const auto held = r.inputs_read.find(input.symbol); held != r.inputs_read.end()) {
                if (held->second != value) {
                    r.candidate.doubts.push_back(text_of({input.symbol, " is given twice, as ", value_as_text(held->second),
                                                          " and as ", value_as_text(value)}));
                    ++r.candidate.unread;
                }
            } else {
                place_input_value(r, input, std::move(value), nullptr);
            }
            for (std::size_t k = letters[e].symbols[v]->first; k < values[e][v]->after; ++k) r.used_tokens[k] = true;
        }
    }
}

// The spin written against its word on the inputs: on one, "spin-1/2", "spin-1", once or several times
// alike; on a pair, the spin of two particles written once and counted two ("two spin-1/2 particles"),
// any other spin written placing none.
void place_written_spin(ProcedureReading& r, std::span<const InputSpec* const> inputs) {
    const bool pair = inputs.size() == 2;
    const auto tokens = r.tokens;
    std::optional<ScriptValue> value;
    std::vector<std::size_t> at;
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
        if (!spin_dash_at(tokens, k) || (!pair && r.used_tokens[k + 2])) continue;
        const auto v = script_value_at(tokens, k + 2);
        // A number that goes on into an expression is no spin written against the word.
        const bool spin = v && v->value >= 0 &&
                          !(v->after < tokens.size() && (tokens[v->after].raw == "/" || tokens[v->after].raw == "^"));
        if (pair && (!spin || value || !counts_two_before(tokens, k) || r.used_tokens[k + 2])) return;
        if (!spin) continue;
        if (value && value->value != v->value) return;
        value = v;
        at.push_back(k + 2);
    }
    if (!value || std::fmod(2.0 * value->value, 1.0) != 0.0) return;
    for (const InputSpec* in : inputs)
        if (!fits_input(*in, value->value)) return;
    for (const InputSpec* in : inputs) place_input_value(r, *in, script_input_value(r, *value, *in), nullptr);
    const std::size_t length = value->after - at.back();
    for (std::size_t k : at)
        for (std::size_t j = k; j < k + length; ++j) r.used_tokens[j] = true;
}

}  // namespace

void read_notation_values(ProcedureReading& r) {
    for (const WrittenNotation& n : r.question().notations) {
        // Marks of a state a step before has read ("0.6|0> + 0.8|1>") are no notation.
        const auto marks = std::views::iota(std::min(n.first, r.tokens.size()), std::min(n.last + 1, r.tokens.size()));
        if (std::ranges::any_of(marks, [&](std::size_t k) { return r.used_tokens[k]; })) continue;
        for (std::size_t k : marks) r.used_tokens[k] = true;
        const std::optional<NotationShape>& own = r.words().notation;
        if (n.symbols) {
            if (own && own->kind == n.kind) {
                r.named_by_notation = true;
            } else if (own) {
                r.candidate.doubts.push_back(notation_text(r.tokens, n) + " is another capability's notation; this one's is " +
                                             own->text);
            }
            continue;
        }
        if (!n.whole) {
            std::string doubt = notation_text(r.tokens, n) + " is not read: write all its numbers";
            if (const std::string_view shape = shape_of_kind(r, n.kind); !shape.empty()) doubt += ", as " + std::string(shape);
            r.candidate.doubts.push_back(std::move(doubt));
            ++r.candidate.unread;
            continue;
        }
        const auto inputs = own && own->kind == n.kind ? notation_inputs(r.capability, own->symbols) : std::nullopt;
        if (inputs && place_notation(r, n, *inputs)) r.named_by_notation = true;
        else ++r.candidate.unread;
    }
}

void read_script_values(ProcedureReading& r) {
    const auto shape = read_script_shape(r.capability.notation);
    const auto found_inputs = shape ? notation_inputs(r.capability, shape->symbols) : std::nullopt;
    if (!found_inputs) return;
    const std::array<const InputSpec*, 3>& inputs = *found_inputs;
    std::optional<WrittenScript> found;
    std::size_t written = 0;
    for (std::size_t k = 0; k < r.tokens.size(); ++k) {
        if (r.used_tokens[k]) continue;
        if (auto s = script_at(r.tokens, k, shape->letter)) {
            ++written;
            found = s;
            k = s->last;
        }
    }
    if (written != 1) return;
    for (std::size_t k = 0; k < 3; ++k)
        if (r.inputs_read.contains(inputs[k]->symbol) || !fits_input(*inputs[k], found->values[k].value)) return;
    for (std::size_t k = 0; k < 3; ++k) place_input_value(r, *inputs[k], script_input_value(r, found->values[k], *inputs[k]), nullptr);
    for (std::size_t k = found->first; k <= found->last; ++k) r.used_tokens[k] = true;
}

void read_spin_values(ProcedureReading& r) {
    const InputSpec* target = input_of_role(r.capability, QuantityRole::spin_number);
    if (target == nullptr) {
        // Most questions write no spin: that is looked at before the capability's pair.
        if (!r.question().spin_written) return;
        const auto pair = first_and_second(r.capability);
        if (pair && !r.inputs_read.contains((*pair)[0]->symbol) && !r.inputs_read.contains((*pair)[1]->symbol))
            place_written_spin(r, *pair);
        return;
    }
    read_term_symbol_values(r);
    if (!r.inputs_read.contains(target->symbol) && r.question().spin_written)
        place_written_spin(r, std::span(&target, 1));
}

void read_lettered_angular_momenta(ProcedureReading& r) {
    // Two letters, each written with its projection: four symbols at least, and an m with a letter for
    // subscript among them.
    constexpr std::size_t kLetteredSymbols = 4;
    const std::vector<WrittenSymbol>& symbols = r.question().symbols.symbols;
    if (symbols.size() < kLetteredSymbols || std::ranges::none_of(symbols, [](const WrittenSymbol& s) {
            return s.folded.primes == 0 && s.folded.subscript.size() == 1 && std::string_view(s.folded.base) == "m";
        }))
        return;
    if (const auto pair = first_and_second(r.capability)) place_lettered_pair(r, *pair);
}

}  // namespace vorn
