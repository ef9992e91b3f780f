// A value written as so much above or below a level another input is ("0.1 eV above the chemical
// potential", "20 meV below mu"), placed where the capability's result takes only the difference of the
// two inputs (QuantityRole::relative_level and reference_level).
#include <string>

#include "runtime/num.h"

#include "ask/reading/ask_reading.h"

namespace vorn {

namespace {

// The side of the level after it that the words at k, right after a value, put the value on: 1 above,
// -1 below, 0 none; and how many words they are. Any word that bounds a quantity from a side compares
// with the level too, in either form: "above", "under", "higher than", "less than", "greater than". A
// bound that compares with nothing after it ("at least", "up to") is none.
std::pair<int, std::size_t> side_after_value(std::span<const QuestionToken> tokens, std::size_t k) {
    if (tokens[k].kind != TokenKind::Word) return {0, 0};
    if (tokens[k].text == "beneath") return {-1, 1};
    const std::optional<ValueBound> bound = bound_at(tokens, k);
    if (!bound || (bound->words == 2 && !is_word(tokens, k + 1, "than"))) return {0, 0};
    return {bound->upper ? -1 : 1, bound->words};
}

// Where the words from k that name the input at `named` end ("the chemical potential", "the Fermi level",
// "μ"): its symbol, or a run of words of its meaning or of the input at `other`'s, one at least of its own
// that the other's lacks; 0 where they name no such input.
std::size_t end_of_input_named(const ProcedureReading& r, std::size_t k, std::size_t named, std::size_t other) {
    const std::span<const QuestionToken> tokens = r.tokens;
    while (k < tokens.size() && tokens[k].kind == TokenKind::Word && is_stop_word(tokens[k].text)) ++k;
    if (k >= tokens.size()) return 0;
    if (const WrittenSymbol* s = r.question().symbols.at(k); s != nullptr) {
        const SymbolMatch m = look_up_symbol(r.words().symbols, *s);
        if (m.kind == SymbolMatch::Kind::input && m.index == named) return s->end;
    }
    const WordSet& own = r.words().inputs[named].words;
    const WordSet& others = r.words().inputs[other].words;
    bool apart = false;
    std::size_t end = k;
    for (; end < tokens.size() && tokens[end].kind == TokenKind::Word; ++end) {
        // The level's own words may say the reference's kind ("the Fermi energy").
        const std::string word = normalize_word(tokens[end].text);
        const bool of_own = own.contains(word);
        if (!of_own && !others.contains(word)) break;
        apart = apart || (of_own && !others.contains(word));
    }
    return apart ? end : 0;
}

// The value written right after the words that name the reference ("of 5 eV", "= 5 eV", "of zero"): one
// with a unit, or a zero without one; nullptr where none, or where the words go on with another value.
const WrittenValue* reference_value_after(const ProcedureReading& r, std::size_t k) {
    const std::span<const QuestionToken> tokens = r.tokens;
    if (k + 1 >= tokens.size() || !(tokens[k].text == "of" || tokens[k].raw == "=" || tokens[k].raw == ":")) return nullptr;
    if (tokens[k + 1].kind != TokenKind::Number || r.used_tokens[k + 1]) return nullptr;
    const WrittenValue& v = r.question().written_value(k + 1);
    if (v.expression || v.percent > 0 || (!v.unit && v.number_value(tokens) != 0.0)) return nullptr;
    return &v;
}

}  // namespace

void read_relative_levels(ProcedureReading& r) {
    const InputSpec* level = input_of_role(r.capability, QuantityRole::relative_level);
    const InputSpec* reference = input_of_role(r.capability, QuantityRole::reference_level);
    if (level == nullptr || reference == nullptr || r.inputs_read.contains(level->symbol) ||
        r.inputs_read.contains(reference->symbol))
        return;
    const KindSpec* kind = r.input_kind(*level);
    if (kind == nullptr || is_dimensionless(kind->dim)) return;
    const std::size_t from = input_position(r.capability, *reference), of = input_position(r.capability, *level);
    for (const WrittenValue& w : r.question().written_values) {
        if (!w.unit || w.expression || w.percent > 0 || w.after >= r.tokens.size() || r.used_tokens[w.number]) continue;
        // A value written for a symbol ("E = 0.1 eV above mu") is the written assignment's to read.
        if (w.first() > 0 && (r.tokens[w.first() - 1].raw == "=" || r.tokens[w.first() - 1].raw == ":")) continue;
        const auto [side, side_words] = side_after_value(r.tokens, w.after);
        if (side == 0) continue;
        const std::optional<std::string> unit = unit_text_on_input(r, w, *kind);
        if (!unit) continue;
        const std::size_t end = end_of_input_named(r, w.after + side_words, from, of);
        if (end == 0) continue;
        // The reference's own value written right after its words ("the Fermi energy of 5 eV"): the level
        // lies the difference from it, in its unit.
        if (const WrittenValue* stated = reference_value_after(r, end)) {
            const std::optional<std::string> stated_unit =
                stated->unit ? unit_text_on_input(r, *stated, *kind) : std::optional<std::string>(*unit);
            if (!stated_unit) return;
            const double stated_scale = stated->unit ? stated->unit->unit.scale : w.unit->unit.scale;
            const double x = stated->number_value(r.tokens) + side * w.number_value(r.tokens) * w.unit->unit.scale / stated_scale;
            const std::string level_text = float_repr(x) + " " + *stated_unit;
            place_input_value(r, *reference, InputValue::text((stated->unit ? stated->number_text(r.tokens) : "0") + " " + *stated_unit), stated);
            place_input_value(r, *level, InputValue::text(level_text), &w);
            for (std::size_t k = w.first(); k <= stated->end; ++k) r.used_tokens[k] = true;
            r.candidate.implied.push_back(
                text_of({level->symbol, ": ", level_text, ", '", quoted_words(r.tokens, w.first(), stated->end), "'"}));
            return;
        }
        // Only the difference counts: the reference is its zero, the level the difference with its sign.
        std::string number = w.number_text(r.tokens);
        if (side < 0) number = number.starts_with('-') ? number.substr(1) : "-" + number;
        place_input_value(r, *level, InputValue::text(number + " " + *unit), &w);
        place_input_value(r, *reference, InputValue::text("0 " + *unit), nullptr);
        for (std::size_t k = w.first(); k < end; ++k) r.used_tokens[k] = true;
        r.candidate.implied.push_back(text_of({reference->symbol, ": 0 ", *unit, ", ", level->symbol, " being '",
                                               quoted_words(r.tokens, w.first(), end - 1), "'"}));
        return;
    }
}

}  // namespace vorn
