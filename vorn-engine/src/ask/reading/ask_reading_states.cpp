// The steps of a procedure reading that place the amplitudes of a qubit's state and the settings of
// several parties.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/reading/ask_reading.h"
#include "ask/words/ask_symbols.h"
#include "runtime/text_case.h"

namespace vorn {

namespace {

bool is_plus(const QuestionToken& t) { return t.kind == TokenKind::Symbol && t.raw == "+"; }
bool is_minus(const QuestionToken& t) { return t.kind == TokenKind::Symbol && (t.raw == "-" || t.raw == "\u2212"); }

// The imaginary unit written right against what it multiplies ("0.8i") or alone ("i|1>").
bool is_imaginary_unit(const QuestionToken& t) { return t.kind == TokenKind::Word && t.text == "i"; }

// ---- Amplitudes ----------------------------------------------------------------------------------------

// An amplitude the capability takes as two inputs, its real and its imaginary part, by the name the
// record says they are of ("alpha").
struct AmplitudeInputs {
    std::string name;
    const InputSpec* re = nullptr;
    const InputSpec* im = nullptr;
};

// The capability's amplitudes in the order of their inputs, each with both parts; none unless every
// amplitude named has both.
std::vector<AmplitudeInputs> amplitude_inputs(const ProcedureSpec& capability) {
    std::vector<AmplitudeInputs> amplitudes;
    const auto of = [&](std::string_view name) -> AmplitudeInputs& {
        auto it = std::ranges::find(amplitudes, name, &AmplitudeInputs::name);
        if (it == amplitudes.end()) return amplitudes.emplace_back(AmplitudeInputs{std::string(name)});
        return *it;
    };
    for (const InputSpec& in : capability.inputs) {
        if (in.role == QuantityRole::real_part) of(in.of).re = &in;
        else if (in.role == QuantityRole::imaginary_part) of(in.of).im = &in;
    }
    if (!std::ranges::all_of(amplitudes, [](const AmplitudeInputs& a) { return a.re && a.im; })) amplitudes.clear();
    return amplitudes;
}

struct Complex {
    double re = 0.0, im = 0.0;
};

// One term of a complex number from k: an optional sign, then a number with "i" against it or not, or
// "i" alone; the number no operand of anything but the sign. The term and the position after it.
struct Term {
    Complex value;
    std::size_t after = 0;
};
std::optional<Term> term_at(const QuestionWords& q, std::size_t k) {
    const auto tokens = q.tokens;
    double sign = 1.0;
    if (k < tokens.size() && (is_plus(tokens[k]) || is_minus(tokens[k]))) {
        sign = is_minus(tokens[k]) ? -1.0 : 1.0;
        ++k;
    }
    if (k >= tokens.size()) return std::nullopt;
    if (is_imaginary_unit(tokens[k])) return Term{{0.0, sign}, k + 1};
    // "0.8i" is digits written against a letter, which the number reader takes for a name's.
    if (tokens[k].kind != TokenKind::Number) return std::nullopt;
    const double x = sign * tokens[k].value;
    if (!std::isfinite(x)) return std::nullopt;
    // A product or quotient ("1/sqrt(2)", "2*0.3") is an expression this step does not work out.
    if (k > 0 && (raw_is(tokens, k - 1, "/") || raw_is(tokens, k - 1, "*") || raw_is(tokens, k - 1, "^"))) return std::nullopt;
    if (raw_is(tokens, k + 1, "/") || raw_is(tokens, k + 1, "*") || raw_is(tokens, k + 1, "^")) return std::nullopt;
    if (k + 1 < tokens.size() && is_imaginary_unit(tokens[k + 1]) && !tokens[k + 1].after_space) return Term{{0.0, x}, k + 2};
    return Term{{x, 0.0}, k + 1};
}

// The ket "|0>" or "|1⟩" at k: its label 0 or 1, and the position after it.
std::optional<std::pair<std::size_t, std::size_t>> ket_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (!raw_is(tokens, k, "|") || k + 2 >= tokens.size()) return std::nullopt;
    const QuestionToken& label = tokens[k + 1];
    if (label.kind != TokenKind::Number || (label.raw != "0" && label.raw != "1")) return std::nullopt;
    if (!raw_is(tokens, k + 2, ">") && !raw_is(tokens, k + 2, "\u27E9")) return std::nullopt;
    return std::pair{label.raw == "0" ? std::size_t{0} : std::size_t{1}, k + 3};
}

// A state written as a sum of both kets, each with its coefficient: "0.6|0> + 0.8i|1>", "0.6|0⟩ −
// i|1⟩". The amplitudes by label, the tokens it takes; none where a ket lacks a coefficient, is written
// twice, or a term goes on into something this step does not read.
struct KetSum {
    std::array<Complex, 2> amplitudes;
    std::size_t first = 0, last = 0;
};
std::optional<KetSum> ket_sum_at(const QuestionWords& q, std::size_t first) {
    const auto tokens = q.tokens;
    KetSum sum;
    sum.first = first;
    std::array<bool, 2> written{};
    std::size_t k = first;
    for (std::size_t terms = 0; terms < 2; ++terms) {
        // Terms after the first are joined by a sign.
        if (terms > 0 && !(k < tokens.size() && (is_plus(tokens[k]) || is_minus(tokens[k])))) return std::nullopt;
        const auto term = term_at(q, k);
        if (!term) return std::nullopt;
        const auto ket = ket_at(tokens, term->after);
        if (!ket || written[ket->first]) return std::nullopt;
        written[ket->first] = true;
        sum.amplitudes[ket->first] = term->value;
        k = ket->second;
    }
    // A third term, or a factor after the sum ("(…)/√2"), is more than two amplitudes.
    if (k < tokens.size() && (is_plus(tokens[k]) || is_minus(tokens[k]) || tokens[k].raw == "/" || tokens[k].raw == "|"))
        return std::nullopt;
    if (first > 0 && (tokens[first - 1].raw == "(" || tokens[first - 1].raw == "/" || tokens[first - 1].kind == TokenKind::Number))
        return std::nullopt;
    sum.last = k - 1;
    return sum;
}

// A complex number written after an amplitude's name and "=" or ":": one term or two ("0.6", "0.8i",
// "0.6 + 0.8i"), with nothing after it that would make it an expression.
std::optional<Term> complex_at(const QuestionWords& q, std::size_t k) {
    const auto tokens = q.tokens;
    if (k < tokens.size() && is_plus(tokens[k])) return std::nullopt;
    auto first = term_at(q, k);
    if (!first) return std::nullopt;
    std::size_t after = first->after;
    if (after < tokens.size() && (is_plus(tokens[after]) || is_minus(tokens[after]))) {
        const auto second = term_at(q, after);
        if (!second) return std::nullopt;
        // One real and one imaginary part.
        const bool real_first = first->value.im == 0.0 && second->value.re == 0.0;
        const bool imaginary_first = first->value.re == 0.0 && second->value.im == 0.0;
        if (!real_first && !imaginary_first) return std::nullopt;
        first->value = {first->value.re + second->value.re, first->value.im + second->value.im};
        after = second->after;
    }
    if (after < tokens.size() && (tokens[after].raw == "|" || tokens[after].raw == "(" || tokens[after].raw == "/" ||
                                  tokens[after].raw == "*" || tokens[after].raw == "^" || is_plus(tokens[after]) ||
                                  is_minus(tokens[after]) || tokens[after].kind == TokenKind::Number))
        return std::nullopt;
    first->after = after;
    return first;
}

void place_amplitude(ProcedureReading& r, const AmplitudeInputs& a, Complex value) {
    place_input_value(r, *a.re, InputValue::floating(value.re), nullptr);
    place_input_value(r, *a.im, InputValue::floating(value.im), nullptr);
}

bool none_read(const ProcedureReading& r, const AmplitudeInputs& a) {
    return !r.inputs_read.contains(a.re->symbol) && !r.inputs_read.contains(a.im->symbol);
}

// ---- The settings of parties -----------------------------------------------------------------------

// A name without its possessive ending ("alice's", "bob’s"), in small letters.
std::string_view without_possessive(std::string_view word) {
    for (std::string_view ending : {std::string_view("'s"), std::string_view("\u2019s")})
        if (word.size() > ending.size() && word.ends_with(ending)) return word.substr(0, word.size() - ending.size());
    return word;
}

// The inputs of one party, its first and its second setting, by the name the record says they are of
// ("Alice"): the party's name in small letters, and the inputs in order.
struct PartyInputs {
    std::string name;
    std::vector<std::pair<std::size_t, const InputSpec*>> inputs;  // by ordinal
};

std::vector<PartyInputs> party_inputs(const ProcedureSpec& capability) {
    std::vector<PartyInputs> parties;
    for (const InputSpec& in : capability.inputs) {
        if (in.role != QuantityRole::first_setting && in.role != QuantityRole::second_setting) continue;
        if (in.of.empty()) continue;
        const std::size_t ordinal = in.role == QuantityRole::first_setting ? 0 : 1;
        std::string lower = text_lower(in.of);
        auto party = std::ranges::find(parties, lower, &PartyInputs::name);
        if (party == parties.end()) party = parties.insert(parties.end(), PartyInputs{std::move(lower), {}});
        party->inputs.emplace_back(ordinal, &in);
    }
    // Each party has its first and its second setting, once each.
    std::erase_if(parties, [](PartyInputs& p) {
        std::ranges::sort(p.inputs, {}, &std::pair<std::size_t, const InputSpec*>::first);
        for (std::size_t k = 0; k < p.inputs.size(); ++k)
            if (p.inputs[k].first != k) return true;
        return p.inputs.size() < 2;
    });
    return parties;
}

// The words a party's name may be followed by before its list ("settings at", "measures along",
// "polarizer settings are"), at most.
constexpr std::size_t kWordsBeforeList = 4;

bool names_party(const QuestionToken& t, std::string_view name) {
    return t.kind == TokenKind::Word && without_possessive(t.text) == name;
}

// The values of a list after the party's name at k: free numbers joined by "and" or ","; the Number
// tokens of the list, with the position after its last value. None where a number, another party or
// the end of a sentence comes first.
struct SettingList {
    std::vector<std::size_t> numbers;
    std::size_t last = 0;
};
std::optional<SettingList> list_after(const ProcedureReading& r, std::size_t k, const std::vector<PartyInputs>& parties) {
    const auto tokens = r.tokens;
    std::size_t p = k + 1;
    for (std::size_t words = 0; p < tokens.size() && tokens[p].kind == TokenKind::Word; ++p, ++words) {
        if (words == kWordsBeforeList) return std::nullopt;
        for (const PartyInputs& other : parties)
            if (names_party(tokens[p], other.name)) return std::nullopt;
    }
    if (p >= tokens.size() || tokens[p].kind != TokenKind::Number) return std::nullopt;
    SettingList list;
    while (p < tokens.size() && tokens[p].kind == TokenKind::Number) {
        if (r.used_tokens[p] || r.question().name_numbers[p]) return std::nullopt;
        const WrittenValue& w = r.question().written_value(p);
        if (w.expression || w.percent > 0 || !w.unread_unit.empty() || !w.constant.empty()) return std::nullopt;
        list.numbers.push_back(p);
        list.last = std::max(w.end, w.last);
        if (w.unit) list.last = w.after - 1;
        std::size_t q = list.last + 1;
        if (raw_is(tokens, q, ",")) ++q;
        if (q < tokens.size() && tokens[q].kind == TokenKind::Word && tokens[q].text == "and") ++q;
        if (q == list.last + 1 || q >= tokens.size() || tokens[q].kind != TokenKind::Number) break;
        p = q;
    }
    return list;
}

}  // namespace

void read_amplitude_values(ProcedureReading& r) {
    const std::vector<AmplitudeInputs> amplitudes = amplitude_inputs(r.capability);
    // The amplitudes of the two kets, |0> first: the capability's first amplitude is the one of |0>.
    if (amplitudes.size() != 2) return;
    const QuestionWords& q = r.question();
    const auto tokens = r.tokens;
    std::optional<KetSum> state;
    std::size_t sums = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (r.used_tokens[k]) continue;
        if (const auto sum = ket_sum_at(q, k)) {
            if (++sums == 1) state = sum;
            k = sum->last;
        }
    }
    if (sums == 1 && none_read(r, amplitudes[0]) && none_read(r, amplitudes[1])) {
        for (std::size_t k = 0; k < 2; ++k) place_amplitude(r, amplitudes[k], state->amplitudes[k]);
        for (std::size_t k = state->first; k <= state->last; ++k) r.used_tokens[k] = true;
        return;
    }
    for (const AmplitudeInputs& a : amplitudes) {
        const SymbolKey name = folded_symbol_key(a.name);
        std::optional<Term> value;
        std::size_t at = 0, written = 0;
        for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
            if (r.used_tokens[k] || tokens[k].kind != TokenKind::Word || folded_symbol_key(tokens[k].raw) != name) continue;
            if (!(tokens[k + 1].raw == "=" || tokens[k + 1].raw == ":")) continue;
            if (const auto v = complex_at(q, k + 2)) {
                ++written;
                value = v;
                at = k;
            }
        }
        if (written != 1 || !none_read(r, a)) continue;
        place_amplitude(r, a, value->value);
        for (std::size_t k = at; k < value->after; ++k) r.used_tokens[k] = true;
    }
}

void read_setting_lists(ProcedureReading& r) {
    const std::vector<PartyInputs> parties = party_inputs(r.capability);
    if (parties.empty()) return;
    const auto tokens = r.tokens;
    for (const PartyInputs& party : parties) {
        if (std::ranges::any_of(party.inputs, [&](const auto& in) { return r.inputs_read.contains(in.second->symbol); }))
            continue;
        std::optional<SettingList> found;
        std::size_t lists = 0;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (!names_party(tokens[k], party.name)) continue;
            if (auto list = list_after(r, k, parties)) {
                ++lists;
                found = std::move(list);
            }
        }
        if (lists != 1 || found->numbers.size() != party.inputs.size()) continue;
        std::vector<WrittenValue> values;
        const WrittenValue& last = r.question().written_value(found->numbers.back());
        for (std::size_t n : found->numbers) {
            WrittenValue w = r.question().written_value(n);
            if (!w.unit) w.unit = last.unit;
            values.push_back(std::move(w));
        }
        bool fit = last.unit.has_value();
        for (std::size_t k = 0; fit && k < values.size(); ++k)
            fit = value_misfit(r, values[k], *party.inputs[k].second) == ValueMisfit::none;
        if (!fit) continue;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const InputSpec& in = *party.inputs[k].second;
            place_input_value(r, in, input_value_of(r, values[k], in, Placement::by_words), &values[k]);
        }
        for (std::size_t k = found->numbers.front(); k <= found->last; ++k) r.used_tokens[k] = true;
    }
}

}  // namespace vorn
