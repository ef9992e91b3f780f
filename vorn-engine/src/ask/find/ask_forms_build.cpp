/*
 * Builds a question template from a documented entry. The question is tokenized and cut to its
 * core, then every input value is tried against every number or group token, and each way a token
 * can state an input becomes a candidate. Only candidates that compete with no other become slots,
 * and the entry's checks may drop some of those. Inputs left without a slot become fixed values of
 * the template. Unit information is added last, because it depends on which slots remain.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "ask/find/ask_capability.h"
#include "ask/find/ask_forms.h"
#include "ask/words/ask_numbers.h"
#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// One way in which one token could state one input. The name only views the key of the inputs, so
// the inputs must outlive the candidates; a slot takes its own copy of it.
struct Candidate {
    std::string_view name;
    std::size_t position;
    std::optional<std::size_t> item;  // only for a list item
    ValueForm form;
};

// What the builder reads of each core token once, however many inputs try it.
class CoreTokens {
public:
    // The tokens are viewed, not copied, and each cache gets one entry per token, so an index
    // passed to the methods must be below the token count.
    explicit CoreTokens(std::span<const QuestionToken> core) : core_(core), units_(core.size()), lists_(core.size()) {}

    std::span<const QuestionToken> tokens() const { return core_; }
    const QuestionToken& operator[](std::size_t t) const { return core_[t]; }

    // An exponent such as the 2 of "m^2" never states a value.
    bool after_caret(std::size_t t) const {
        return t > 0 && core_[t - 1].kind == TokenKind::Symbol && core_[t - 1].raw == "^";
    }

    // The returned reference stays valid while this object lives, because the cache is not resized
    // after construction.
    const std::optional<UnitReading>& unit_after(std::size_t t) {
        if (!units_[t]) units_[t] = read_unit_after_number(core_, t);
        return *units_[t];
    }

    const std::optional<Json>& list_at(std::size_t t) {
        if (!lists_[t]) lists_[t] = read_list_value(core_[t].raw);
        return *lists_[t];
    }

private:
    std::span<const QuestionToken> core_;
    // The outer optional tells whether the token was tried, the inner one what came of it, so a
    // failed reading is remembered too and not repeated.
    std::vector<std::optional<std::optional<UnitReading>>> units_;
    std::vector<std::optional<std::optional<Json>>> lists_;
};

// An infinity or NaN counts as no number here, so the comparisons that follow work on finite
// values only.
std::optional<double> finite_number(const Json& j) {
    const auto v = j.number_as_double();
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// A documented number written as an integer literal, signed or unsigned 64-bit ("2.0" is not).
bool is_whole_literal(std::string_view text) {
    const char* end = text.data() + text.size();
    std::int64_t i;
    // The parse must reach the end of the text: "7000" passes, while "2.0" stops at the point and
    // "1e3" at the letter.
    if (auto r = std::from_chars(text.data(), end, i); r.ec == std::errc() && r.ptr == end) return true;
    // The unsigned attempt takes in literals above the signed range, such as 9223372036854775808.
    std::uint64_t u;
    const auto r = std::from_chars(text.data(), end, u);
    return r.ec == std::errc() && r.ptr == end;
}

// A text of a number and a unit ("1 eV") stated at a Number token that the same unit follows.
std::optional<ValueForm> unit_text_form(CoreTokens& core, std::size_t t, std::string_view stated) {
    const auto tokens = normalize_and_tokenize(stated);
    if (tokens.empty() || tokens.front().kind != TokenKind::Number ||
        !values_agree(tokens.front().value, core[t].value))
        return std::nullopt;
    const std::string_view trimmed = trim_white_space(stated);
    // The unit is cut off by the length of the number's raw spelling, which is right only if the
    // stated text literally begins with that spelling.
    if (!trimmed.starts_with(tokens.front().raw)) return std::nullopt;
    const std::string_view unit = trim_white_space(trimmed.substr(tokens.front().raw.size()));
    if (unit.empty()) return std::nullopt;  // a bare number in a text is never a slot
    const auto& reading = core.unit_after(t);
    // The unit has to be spelled alike in both places: "1 eV" gives no slot at a 1 that is
    // followed by "MeV".
    if (!reading || reading->text != unit) return std::nullopt;
    return ValueForm{ValueForm::UnitText{std::string(unit), false}};
}

// Adds the readings by which the token states a procedure's input. A Number token yields at most
// one; a Group token may yield several, one for each list item that equals the value.
void procedure_candidates(CoreTokens& core, std::size_t t, std::string_view name, const Json& value,
                          std::vector<Candidate>& out) {
    const QuestionToken& token = core[t];
    auto add = [&](ValueForm form, std::optional<std::size_t> item = std::nullopt) {
        out.push_back({name, t, item, std::move(form)});
    };
    if (token.kind == TokenKind::Number) {
        if (value.is_number()) {
            const auto v = finite_number(value);
            if (!v) return;
            // The first reading that fits wins, the literal one first. For "5 %", an input of 5 is
            // a plain number, while an input of 0.05 fails that test and fits as 5 / 100.
            if (values_agree(token.value, *v)) {
                add({ValueForm::Plain{is_whole_literal(value.text())}});
            } else if (t + 1 < core.tokens().size() && core[t + 1].raw == "%" && values_agree(token.value / 100.0, *v)) {
                // The offset matters for scales with a shifted zero: 25 with scale 1 and offset
                // 273.15 has to equal a documented 298.15.
                add({ValueForm::Percent{}});
            } else if (const auto& reading = core.unit_after(t);
                       reading && values_agree(token.value * reading->unit.scale + reading->unit.offset, *v)) {
                add({ValueForm::UnitConverted{reading->text}});
            }
        } else if (value.is_string()) {
            if (auto form = unit_text_form(core, t, value.text())) add(std::move(*form));
        }
        return;
    }
    // Only Group tokens get this far, and one that does not read as a list states nothing.
    const auto& list = core.list_at(t);
    if (!list) return;
    if (value.is_string()) {
        const std::string_view stated = trim_white_space(value.text());
        const bool bracketed = stated.starts_with('[');
        // Brackets are added to a text without them, so "1, 2, 3" and "[1, 2, 3]" read as the same
        // list.
        const auto documented = read_list_value(bracketed ? std::string(stated) : "[" + std::string(stated) + "]");
        if (documented && values_equal(*list, *documented)) add({ValueForm::ListText{bracketed}});
    } else if (value.is_array()) {
        if (values_equal(*list, value)) add({ValueForm::ListArray{}});
    } else if (const auto v = finite_number(value)) {
        const bool whole = is_whole_literal(value.text());
        for (std::size_t i = 0; i < list->items().size(); ++i) {
            // Equal items each give a candidate: in "[2, 2]" an input of 2 gets two under one
            // name, and choose_documented_slots then drops both.
            if (const auto item = finite_number(list->items()[i]); item && values_agree(*item, *v))
                add({ValueForm::ListItem{i, whole}}, i);
        }
    }
}

// A formula states SI values: the token with its unit, or a plain number for a dimensionless kind,
// may reach the documented SI value or its negation.
void formula_candidates(CoreTokens& core, std::size_t t, std::string_view name, const Json& value,
                        const RelationSpec& relation, const ModelPackage& package, std::vector<Candidate>& out) {
    if (core[t].kind != TokenKind::Number) return;
    const KindSpec* kind = formula_variable_kind(relation, name, package);
    const Json* si = value.is_object() ? value.find_last("si") : nullptr;
    const auto documented = si ? finite_number(*si) : std::nullopt;
    if (!kind || !documented) return;
    double stated;
    std::string unit;
    const auto& reading = core.unit_after(t);
    if (reading && dimensions_equal(reading->unit.dim, kind->dim)) {
        // A difference takes the scale but not the offset: a temperature difference of 10 degrees
        // Celsius is 10 K, not 283.15 K.
        stated = core[t].value * reading->unit.scale + (kind->difference ? 0.0 : reading->unit.offset);
        unit = reading->text;
    } else if (is_dimensionless(kind->dim)) {
        stated = core[t].value;
    } else {
        return;
    }
    // A stated 5 for a documented -5 becomes a negated slot. If neither sign agrees, the token
    // does not state this input.
    const bool negated = !values_agree(stated, *documented);
    if (!negated || values_agree(-stated, *documented))
        out.push_back({name, t, std::nullopt, {ValueForm::UnitText{std::move(unit), negated}}});
}

// A value written twice is ambiguous: neither place is a slot.
bool written_elsewhere(const CoreTokens& core, std::size_t t) {
    for (std::size_t k = 0; k < core.tokens().size(); ++k) {
        // Exponents are passed over here as well, so the 2 of "m^2" does not make another 2
        // ambiguous.
        if (k != t && core[k].kind == core[t].kind && core[k].text == core[t].text && !core.after_caret(k)) return true;
    }
    return false;
}

// The units a plain number the template writes bare at `position` may be written in (SlotUnits).
std::optional<SlotUnits> slot_units(const ModelPackage& package, const ProcedureSpec* procedure,
                                    const std::optional<UnitChoice>& choice, std::string_view name,
                                    std::span<const QuestionToken> tokens, std::size_t position) {
    if (procedure == nullptr) return std::nullopt;
    const auto input = std::ranges::find(procedure->inputs, name, &InputSpec::symbol);
    // The template must write the number bare, so a unit after it, or words that look like one but
    // could not be read, rule it out.
    if (input == procedure->inputs.end() || input->type != "number" || (input->unit.empty() && !choice) ||
        read_unit_after_number(tokens, position) || unread_unit_words(tokens, position + 1) > 0)
        return std::nullopt;
    // The input's own unit goes before the procedure's unit choice; no choice input is set with
    // it.
    if (!input->unit.empty()) return SlotUnits{{input->unit}, {}, {}};
    if (const KindSpec* kind = package.find_kind(input->kind); kind != nullptr && !kind->dim.is_dimensionless())
        return std::nullopt;
    // The choice holds a value here, since an input without its own unit got past the first test
    // only if there is one.
    const InputSpec& chooser = procedure->inputs[choice->input];
    return SlotUnits{choice->units, chooser.symbol, chooser.choices};
}

// The units of every fixed number of the template that is the documented value of inputs with the same
// units, a number written twice among them ("m1 = 1, E1 = 7, m2 = 1").
void add_fixed_units(DocumentedQuestion& dq, const ModelPackage& package, const ProcedureSpec* procedure,
                     const std::optional<UnitChoice>& choice, const Json& inputs, std::span<const DocumentedSlot> slots) {
    // Without a unit choice or an input that names a unit, no number could take units, so the scan
    // is skipped.
    if (procedure == nullptr ||
        (!choice && std::ranges::none_of(procedure->inputs, [](const InputSpec& in) { return !in.unit.empty(); })))
        return;
    for (std::size_t t = 0; t < dq.tokens.size(); ++t) {
        // Slots are passed over because their units are stored with the input they read.
        if (dq.tokens[t].kind != TokenKind::Number || std::ranges::find(slots, t, &DocumentedSlot::position) != slots.end())
            continue;
        std::optional<SlotUnits> shared;
        bool all = true, any = false;
        for (const JsonMember& m : inputs.members()) {
            const auto v = finite_number(m.value);
            if (!v || !values_agree(*v, dq.tokens[t].value)) continue;
            auto units = slot_units(package, procedure, choice, m.key, dq.tokens, t);
            // Every input documented with this number must take the same units; one that takes
            // none, or others, rules the number out for good. Testing `all` first also keeps an
            // empty `shared` from being dereferenced.
            all = all && units && (!any || *units == *shared);
            any = true;
            shared = std::move(units);
        }
        if (any && all) {
            dq.fixed_units.emplace_back(t, std::move(*shared));
            dq.unit_slots = true;
        }
    }
}

}  // namespace

std::vector<DocumentedSlot> choose_documented_slots(std::span<const QuestionToken> tokens, const Json& inputs,
                                                    const RelationSpec* relation, const ModelPackage& package) {
    CoreTokens core(tokens);
    std::vector<Candidate> candidates;
    for (const JsonMember& m : inputs.members()) {
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const TokenKind kind = tokens[t].kind;
            if ((kind != TokenKind::Number && kind != TokenKind::Group) || core.after_caret(t)) continue;
            if (relation) {
                formula_candidates(core, t, m.key, m.value, *relation, package, candidates);
            } else {
                procedure_candidates(core, t, m.key, m.value, candidates);
            }
        }
    }
    std::vector<DocumentedSlot> slots;
    for (const Candidate& c : candidates) {
        // Candidates are compared with the full list, not with the slots chosen so far, so the
        // result does not depend on their order. With x = 5 and y = 5 and a single 5 in the
        // question, both are dropped.
        const bool alone = std::ranges::none_of(candidates, [&](const Candidate& other) {
            // Different items of one list may share its token: "[3, 4]" can serve a = 3 and b = 4.
            // A reading of the whole list clashes with every other at that token.
            const bool same_token = other.position == c.position && (!c.item || !other.item || *c.item == *other.item);
            return &other != &c && (same_token || other.name == c.name);
        });
        if (alone && !written_elsewhere(core, c.position)) slots.push_back({std::string(c.name), c.position, c.form});
    }
    return slots;
}

std::optional<DocumentedQuestion> build_documented_questions(const Json& entry, const ModelPackage& package) {
    const Json* q = entry.is_object() ? entry.find_last("q") : nullptr;
    if (!q || !q->is_string()) return std::nullopt;
    auto all = normalize_and_tokenize(q->text());
    const auto [first, end] = question_core_range(all);
    DocumentedQuestion dq;
    // Positions from here on count from the start of the core: in "find the energy of 5 eV" the 5
    // is at 2, not 4.
    dq.tokens.assign(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(first)),
                     std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
    dq.unit_marks.assign(dq.tokens.size(), false);
    dq.outcome = text_field(entry, "outcome");
    if (dq.outcome != "SOLVED") return dq;

    std::string key = text_field(entry, "key");
    const Json* inputs = entry.find_last("inputs");
    if (key.empty() || !inputs || !inputs->is_object()) return std::nullopt;
    // A key found among the relations makes this a formula entry; any other key is handled as a
    // procedure.
    const RelationSpec* relation = find_record_by_key(package.relations, key);
    auto slots = choose_documented_slots(dq.tokens, *inputs, relation, package);
    // Without a checks array the slots stay as chosen. With one, a slot needs a confirming check
    // to stay, and an input whose slot is dropped becomes a fixed value below.
    if (const Json* checks = entry.find_last("checks"); checks && checks->is_array()) {
        const CheckVerdicts verdicts = run_documented_checks(slots, dq.tokens, key, *inputs, *checks, relation, package);
        std::erase_if(slots, [&](const DocumentedSlot& s) { return !verdicts.keeps(s.name); });
    }

    const ProcedureSpec* procedure = relation ? nullptr : find_record_by_key(package.procedures, key);
    const std::optional<UnitChoice> choice = procedure != nullptr ? unit_choice_of(*procedure) : std::nullopt;
    for (const JsonMember& m : inputs->members()) {
        const auto slot = std::ranges::find(slots, m.key, &DocumentedSlot::name);
        if (slot != slots.end()) {
            const auto* text = std::get_if<ValueForm::UnitText>(&slot->form.form);
            const auto* converted = std::get_if<ValueForm::UnitConverted>(&slot->form.form);
            if ((text != nullptr && !text->unit.empty()) || (converted != nullptr && !converted->unit.empty())) {
                if (const auto reading = read_unit_after_number(dq.tokens, slot->position)) {
                    // A unit of two tokens after a number at 2 marks 3 and 4. The end is held to
                    // the last token; the count is at least 1 because a slot exists.
                    const std::size_t last = std::min(slot->position + reading->token_count, dq.tokens.size() - 1);
                    for (std::size_t k = slot->position + 1; k <= last; ++k) dq.unit_marks[k] = true;
                }
            }
            // The flag has to be set before the form is copied into the template's inputs below.
            auto* plain = std::get_if<ValueForm::Plain>(&slot->form.form);
            if (plain != nullptr && procedure != nullptr) {
                const auto input = std::ranges::find(procedure->inputs, m.key, &InputSpec::symbol);
                // Not for the masses of a unit choice, whose templates of whole numbers and of decimals read
                // the units written after them alike and would both match.
                plain->any_number = input != procedure->inputs.end() && input->type == "number" && !choice;
            }
            // Only a plain number can take units; the other forms already say how the value is
            // written.
            auto units = plain != nullptr ? slot_units(package, procedure, choice, m.key, dq.tokens, slot->position)
                                          : std::nullopt;
            dq.unit_slots = dq.unit_slots || units.has_value();
            dq.inputs.push_back({m.key, DocumentedInput::FromQuestion{slot->form, slot->position, std::move(units)}});
        } else if (relation) {
            const Json* si = m.value.is_object() ? m.value.find_last("si") : nullptr;
            // Only fixed inputs need this test, since formula_candidates gives no slot to an input
            // without a finite "si".
            if (!si || !finite_number(*si)) return std::nullopt;
            dq.inputs.push_back({m.key, *si});
        } else {
            dq.inputs.push_back({m.key, m.value});
        }
    }
    // Runs on the slots left after the checks, so a number whose slot was dropped counts as fixed
    // here.
    add_fixed_units(dq, package, procedure, choice, *inputs, slots);
    // Moved only now, because the lookups and checks above still read it.
    dq.key = std::move(key);
    if (const Json* target = entry.find_last("target"); target && target->is_string()) dq.target = target->text();
    return dq;
}

}  // namespace vorn
