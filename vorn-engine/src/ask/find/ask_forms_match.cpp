#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <utility>

#include <unicode/uchar.h>

#include "ask/find/ask_forms.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_terms.h"
#include "engine/given.h"
#include "engine/units.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Whole numbers up to 9e15 read as Int; the magnitude is tested before the conversion, which would be
// undefined for a double beyond the 64-bit range.
constexpr double kLargestWhole = 9e15;

std::optional<InputValue> read_number(double v, bool whole, bool any_number = false) {
    if (!std::isfinite(v)) return std::nullopt;
    if (!whole || (any_number && std::trunc(v) != v)) return InputValue::floating(v);
    if (!(std::fabs(v) <= kLargestWhole) || std::trunc(v) != v) return std::nullopt;
    return InputValue::integer(static_cast<std::int64_t>(v));
}

std::string without_white_space(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (!is_white_space(utf8_next_char(text, i))) out.append(text, start, i - start);
    }
    return out;
}

bool has_capital_after_first(std::string_view raw) {
    std::size_t i = 0;
    utf8_next_char(raw, i);
    while (i < raw.size()) {
        const char32_t c = utf8_next_char(raw, i);
        if ((c >= 'A' && c <= 'Z') || (c >= 0x80 && u_isUUppercase(static_cast<UChar32>(c)))) return true;
    }
    return false;
}

// A token of the template against the question's token at a place that reads no input.
bool same_fixed_token(const QuestionToken& d, const QuestionToken& q, bool unit_mark) {
    // Every template is tried for every question: a token written the same, and one whose lower-cased
    // text differs (which only a list's spacing passes over), are settled before the shapes of words.
    if (d.kind == q.kind && d.raw == q.raw) return true;
    if (d.text != q.text && (d.kind != TokenKind::Group || q.kind != TokenKind::Group)) return false;
    if (unit_mark || is_symbol_like_word(d) || is_symbol_like_word(q)) {
        if (d.raw == q.raw) return true;
    } else if (d.kind == q.kind && d.text == q.text) {
        return true;
    }
    // A list written with other spacing ("[1,0]" and "[1, 0]").
    return d.kind == TokenKind::Group && q.kind == TokenKind::Group &&
           without_white_space(d.text) == without_white_space(q.text);
}

const DocumentedInput::FromQuestion* slot_of(const DocumentedInput& input) {
    return std::get_if<DocumentedInput::FromQuestion>(&input.source);
}

// A slot token of the question: of the template's kind and, where list items are read, a list of
// numbers of the template's length whose other items stay as documented.
bool slot_token_fits(const DocumentedQuestion& dq, std::size_t position, const QuestionToken& q) {
    const QuestionToken& d = dq.tokens[position];
    if (d.kind != q.kind) return false;
    // Whether a slot here reads the list's item k, or any item where k is none.
    const auto reads_item = [&](std::optional<std::size_t> k) {
        return std::ranges::any_of(dq.inputs, [&](const DocumentedInput& input) {
            const auto* slot = slot_of(input);
            if (!slot || slot->position != position) return false;
            const auto* item = std::get_if<ValueForm::ListItem>(&slot->form.form);
            return item && (!k || item->index == *k);
        });
    };
    if (!reads_item(std::nullopt)) return true;
    const auto d_list = read_list_value(d.raw);
    const auto q_list = read_list_value(q.raw);
    if (!d_list || !q_list || d_list->items().size() != q_list->items().size()) return false;
    for (std::size_t k = 0; k < q_list->items().size(); ++k) {
        if (!q_list->items()[k].is_number()) return false;
        if (!reads_item(k) && !values_equal(d_list->items()[k], q_list->items()[k])) return false;
    }
    return true;
}

// A number whose double is not the value its text writes: 0 for "1e-400", an infinity for "1e400". No
// template reads it: the question's reader places it as typed, so that the engine refuses it as the form
// does.
bool double_loses_value(double value, std::string_view text) {
    return !std::isfinite(value) || (value == 0.0 && has_nonzero_digit(text));
}

std::string unit_text_value(const QuestionToken& q, const ValueForm::UnitText& form) {
    std::string number = q.raw;
    if (form.negated) {
        std::size_t signs = 0;
        while (signs < number.size() && number[signs] == '+') ++signs;
        number = "-" + number.substr(signs);
    }
    // A negated negative number loses both signs.
    for (std::size_t at = number.find("--"); at != std::string::npos; at = number.find("--", at))
        number.erase(at, 2);
    if (form.unit.empty()) return number;
    return number + " " + form.unit;
}

// The two lists of a whole-list slot, of the same depth; none when either does not read.
std::optional<Json> slot_list(const QuestionToken& d, const QuestionToken& q) {
    if (d.kind != TokenKind::Group) return std::nullopt;
    auto q_list = read_list_value(q.raw);
    const auto d_list = read_list_value(d.raw);
    if (!q_list || !d_list || list_depth(*q_list) != list_depth(*d_list)) return std::nullopt;
    return q_list;
}

std::optional<InputValue> read_slot(const ValueForm& form, const QuestionToken& d, const QuestionToken& q) {
    struct Reader {
        const QuestionToken& d;
        const QuestionToken& q;

        std::optional<InputValue> operator()(const ValueForm::Plain& f) const {
            if (double_loses_value(q.value, q.raw)) return std::nullopt;
            return read_number(q.value, f.whole, f.any_number);
        }
        std::optional<InputValue> operator()(const ValueForm::Percent&) const {
            if (double_loses_value(q.value / 100.0, q.raw)) return std::nullopt;
            return InputValue::floating(q.value / 100.0);
        }
        std::optional<InputValue> operator()(const ValueForm::UnitText& f) const {
            return InputValue::text(unit_text_value(q, f));
        }
        std::optional<InputValue> operator()(const ValueForm::UnitConverted& f) const {
            const auto unit = parse_unit(f.unit);
            if (!unit) return std::nullopt;
            return InputValue::floating(q.value * unit->scale + unit->offset);
        }
        std::optional<InputValue> operator()(const ValueForm::ListItem& f) const {
            const auto list = read_list_value(q.raw);
            if (!list || f.index >= list->items().size()) return std::nullopt;
            const auto v = list->items()[f.index].number_as_double();
            if (!v) return std::nullopt;
            return read_number(*v, f.whole);
        }
        std::optional<InputValue> operator()(const ValueForm::ListArray&) const {
            auto list = slot_list(d, q);
            if (!list) return std::nullopt;
            return InputValue::json(std::move(*list));
        }
        std::optional<InputValue> operator()(const ValueForm::ListText& f) const {
            if (!slot_list(d, q)) return std::nullopt;
            const std::string_view raw = trim_white_space(q.raw);
            std::string inner(raw.substr(1, raw.size() - 2));  // a Group opens and closes with a bracket
            return InputValue::text(f.bracketed ? "[" + inner + "]" : inner);
        }
    };
    return std::visit(Reader{d, q}, form.form);
}

// A number of the question written with a unit the template's number takes after it: the number in that
// unit, the choice the unit sets, and the question's first token after it.
struct NumberInUnit {
    double value = 0.0;
    const std::string* choice = nullptr;
    std::size_t after = 0;
};

// None where no unit is written after the number; a unit that is none of the units, or one a power of
// ten away where the template fixes the number (`exact`), is no reading either: `mismatch` says so.
std::optional<NumberInUnit> number_in_slot_unit(std::span<const QuestionToken> core, std::size_t q,
                                                const SlotUnits& units, bool exact, bool& mismatch) {
    mismatch = false;
    if (core[q].kind != TokenKind::Number) return std::nullopt;
    const WrittenValue w = read_written_value(core, q);
    if (w.fraction || (!w.unit && w.unread_unit.empty())) return std::nullopt;
    for (std::size_t u = 0; u < units.units.size(); ++u) {
        const auto fit = written_in_named_unit(core, w, units.units[u]);
        if (!fit || (fit->fit != NamedUnitFit::same && fit->fit != NamedUnitFit::scaled)) continue;
        const double value = fit->fit == NamedUnitFit::scaled ? std::strtod(fit->number.c_str(), nullptr) : core[q].value;
        if (double_loses_value(value, fit->number)) break;
        // "GeV/c²" for "GeV/c^2" is the unit itself, a power of ten of none.
        if (exact && value != core[q].value) continue;
        return NumberInUnit{value, units.choice_input.empty() ? nullptr : &units.choices[u], w.after};
    }
    mismatch = true;
    return std::nullopt;
}

// What a walk of a question along a template read: each slot's question token, the number of a slot
// written with a unit its input takes, in that unit, and the unit choice the units written set.
struct SlotReadings {
    std::span<std::size_t> at;
    std::span<std::optional<double>> in_unit;
    const std::string* choice = nullptr;
    const SlotUnits* choosing = nullptr;
};

// Whether the question's core (of a length the template may take) is the template with other values in
// its slots, each slot's plain number bare or with a unit its input takes after it, filling `read`.
bool walk_template(const DocumentedQuestion& dq, std::span<const QuestionToken> core, SlotReadings& read) {
    std::size_t q = 0;
    for (std::size_t k = 0; k < dq.tokens.size(); ++k, ++q) {
        if (q >= core.size()) return false;
        std::optional<std::size_t> input;
        for (std::size_t i = 0; i < dq.inputs.size(); ++i) {
            const auto* slot = slot_of(dq.inputs[i]);
            if (slot && slot->position == k) {
                input = i;
                read.at[i] = q;
            }
        }
        const SlotUnits* units = nullptr;
        if (input) {
            if (!slot_token_fits(dq, k, core[q])) return false;
            if (const auto& u = slot_of(dq.inputs[*input])->units) units = &*u;
        } else {
            if (!same_fixed_token(dq.tokens[k], core[q], k < dq.unit_marks.size() && dq.unit_marks[k])) return false;
            const auto fixed = std::ranges::find(dq.fixed_units, k, &std::pair<std::size_t, SlotUnits>::first);
            if (fixed != dq.fixed_units.end()) units = &fixed->second;
        }
        if (units == nullptr) continue;
        bool mismatch = false;
        const auto number = number_in_slot_unit(core, q, *units, !input, mismatch);
        if (mismatch) return false;
        if (!number) continue;
        if (number->choice != nullptr) {
            if (read.choice != nullptr && *read.choice != *number->choice) return false;
            read.choice = number->choice;
            read.choosing = units;
        }
        if (input) read.in_unit[*input] = number->value;
        q = number->after - 1;
    }
    return q == core.size();
}

}  // namespace

bool is_symbol_like_word(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || is_stop_word(t.text)) return false;
    return utf8_length(t.raw) < 3 || has_capital_after_first(t.raw);
}

std::optional<std::vector<ComputeInput>> match_documented_question(const DocumentedQuestion& dq,
                                                                   std::span<const QuestionToken> core) {
    // Every template is tried for every question, and most are refused by their length or their first
    // tokens: nothing is made before that, and the readings of a template of few inputs are held without
    // an allocation.
    if (dq.unit_slots ? core.size() < dq.tokens.size() : core.size() != dq.tokens.size()) return std::nullopt;
    constexpr std::size_t kHeldInputs = 16;
    std::array<std::size_t, kHeldInputs> held_at;
    std::array<std::optional<double>, kHeldInputs> held_in_unit;
    std::vector<std::size_t> more_at;
    std::vector<std::optional<double>> more_in_unit;
    const std::size_t n = dq.inputs.size();
    SlotReadings slots;
    if (n <= kHeldInputs) {
        slots.at = std::span(held_at).first(n);
        slots.in_unit = std::span(held_in_unit).first(n);
    } else {
        more_at.resize(n);
        more_in_unit.resize(n);
        slots.at = more_at;
        slots.in_unit = more_in_unit;
    }
    if (!walk_template(dq, core, slots)) return std::nullopt;
    std::vector<ComputeInput> read;
    read.reserve(dq.inputs.size() + 1);
    for (std::size_t i = 0; i < dq.inputs.size(); ++i) {
        const DocumentedInput& input = dq.inputs[i];
        if (const auto* fixed = std::get_if<Json>(&input.source)) {
            read.push_back({input.name, input_value_from_json(*fixed)});
            continue;
        }
        const auto& slot = std::get<DocumentedInput::FromQuestion>(input.source);
        auto value = slots.in_unit[i] ? read_number(*slots.in_unit[i], std::get<ValueForm::Plain>(slot.form.form).whole,
                                                    std::get<ValueForm::Plain>(slot.form.form).any_number)
                                      : read_slot(slot.form, dq.tokens[slot.position], core[slots.at[i]]);
        if (!value) return std::nullopt;
        read.push_back({input.name, std::move(*value)});
    }
    if (slots.choice != nullptr) {
        // The unit written sets the capability's unit choice, unless the question sets it otherwise.
        const auto given = std::ranges::find(read, slots.choosing->choice_input, &ComputeInput::name);
        // Set to another unit than its first, it would read a number written bare beside (and not 0) in that
        // unit too, where the form reads it in the first: which is meant no reader can tell, and the form
        // refuses it. The question is no such template; the reader leaves it open.
        if (given == read.end() && !slots.choosing->choices.empty() && *slots.choice != slots.choosing->choices.front()) {
            for (std::size_t i = 0; i < dq.inputs.size(); ++i) {
                const auto* slot = slot_of(dq.inputs[i]);
                if (slot == nullptr || !slot->units || slot->units->choice_input != slots.choosing->choice_input ||
                    slots.in_unit[i])
                    continue;
                const Json value = input_value_to_json(read[i].value);
                if (const auto x = value.number_as_double(); x && *x != 0.0) return std::nullopt;
            }
        }
        if (given == read.end()) {
            read.push_back({slots.choosing->choice_input, InputValue::text(*slots.choice)});
        } else if (given->value != InputValue::text(*slots.choice)) {
            return std::nullopt;
        }
    }
    return read;
}

Json input_value_to_json(const InputValue& v) {
    struct Writer {
        Json operator()(const InputValue::Text& s) const { return Json::string(s); }
        Json operator()(std::int64_t i) const { return Json::number(i); }
        Json operator()(double x) const { return Json::number(x); }
        Json operator()(const Json& j) const { return j; }
    };
    return std::visit(Writer{}, v.v);
}

bool read_values_alike(const InputValue& a, const InputValue& b) { return input_value_to_json(a) == input_value_to_json(b); }

}  // namespace vorn
