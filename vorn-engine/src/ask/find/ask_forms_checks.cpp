/*
 * Replays the checks documented with a question to find out which of its slots read the right
 * input. A check is a second question that differs from the documented one in a single token,
 * together with the inputs stated for it. run_documented_checks finds the slots at that token,
 * reads them through match_documented_question on a throwaway template, and compares the result
 * with the stated inputs. The names end up confirmed or refuted in CheckVerdicts. With a relation,
 * values are compared as SI numbers, otherwise as JSON.
 */
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ask/find/ask_forms.h"
#include "ask/words/ask_numbers.h"

namespace vorn {

namespace {

// Only the first checks of an entry are read; more would only slow the building of the index.
constexpr std::size_t kMaxChecks = 32;
// Documented values and the values of their checks are written by hand, to about six digits.
constexpr double kCheckTolerance = 1e-6;

// Anything but an object, or an object without "si", gives none. documented_values_equal then
// answers unequal in SI mode, even for two identical bare numbers.
std::optional<double> si_number(const Json& j) {
    const Json* si = j.is_object() ? j.find_last("si") : nullptr;
    return si != nullptr ? si->number_as_double() : std::nullopt;
}

// A text as a list: as written, or else with brackets put around it ("1, 0").
std::optional<Json> text_as_list(const std::string& text) {
    // Tried as written first, so that a text that already is a list does not gain a second level
    // of brackets.
    if (auto list = read_list_value(text)) return list;
    return read_list_value("[" + text + "]");
}

// Token by token: numbers that agree, any other token by its lower-cased text.
bool same_tokens(std::string_view a, std::string_view b) {
    const auto ta = normalize_and_tokenize(a);
    const auto tb = normalize_and_tokenize(b);
    if (ta.size() != tb.size()) return false;
    for (std::size_t k = 0; k < ta.size(); ++k) {
        const bool numbers = ta[k].kind == TokenKind::Number && tb[k].kind == TokenKind::Number;
        // A number against a word is compared by text. kCheckTolerance is not passed here.
        if (numbers ? !values_agree(ta[k].value, tb[k].value) : ta[k].text != tb[k].text) return false;
    }
    return true;
}

// The value a slot reads from a check's question, as the check's inputs would state it: the read
// value as JSON, or for a formula the SI value of the read number and unit as {"si": x}.
std::optional<Json> trial_reading(const DocumentedSlot& slot, std::span<const QuestionToken> check_core,
                                  std::string_view key, const RelationSpec* relation, const ModelPackage& package) {
    // A template with one slot, made of the check's own tokens: every other token matches itself,
    // so only the reading of the slot can fail. The slot gets no units, so the walk takes one
    // question token per template token.
    DocumentedQuestion trial;
    trial.tokens.assign(check_core.begin(), check_core.end());
    trial.unit_marks.assign(check_core.size(), false);
    trial.outcome = "SOLVED";
    trial.key = std::string(key);
    trial.inputs.push_back({slot.name, DocumentedInput::FromQuestion{slot.form, slot.position, std::nullopt}});
    auto read = match_documented_question(trial, check_core);
    if (!read) return std::nullopt;
    const InputValue& value = read->front().value;
    if (!relation) return input_value_to_json(value);

    // A formula's slot has to read as text that starts with a number. Anything else is no reading,
    // which makes the check refute the slot.
    const KindSpec* kind = formula_variable_kind(*relation, slot.name, package);
    const auto* text = std::get_if<InputValue::Text>(&value.v);
    if (!kind || !text) return std::nullopt;
    const auto tokens = normalize_and_tokenize(*text);
    if (tokens.empty() || tokens.front().kind != TokenKind::Number) return std::nullopt;
    // Without a unit after it the number stands as it is. With scale 1 and offset 273.15, 20
    // becomes 293.15, but stays 20 for a kind that is a difference, where the offset must not be
    // added.
    double si = tokens.front().value;
    if (const auto reading = read_unit_after_number(tokens, 0))
        si = si * reading->unit.scale + (kind->difference ? 0.0 : reading->unit.offset);
    Json out = Json::object();
    out.push_member("si", Json::number(si));
    return out;
}

}  // namespace

// One refutation outweighs any number of confirmations, and a name that no check reached is not
// kept either.
bool CheckVerdicts::keeps(std::string_view name) const {
    return std::ranges::find(confirmed, name) != confirmed.end() && std::ranges::find(refuted, name) == refuted.end();
}

// Null for a name that is not among the formula's symbols.
const KindSpec* formula_variable_kind(const RelationSpec& relation, std::string_view name, const ModelPackage& package) {
    for (const SymbolSpec& s : relation.symbols)
        if (s.name == name) return package.find_kind(s.kind);
    return nullptr;
}

// Slot positions must count tokens of `core`. A check that is malformed or changes anything but
// one slot token is passed over without a verdict.
CheckVerdicts run_documented_checks(std::span<const DocumentedSlot> slots, std::span<const QuestionToken> core,
                                    std::string_view key, const Json& inputs, const Json& checks,
                                    const RelationSpec* relation, const ModelPackage& package) {
    CheckVerdicts verdicts;
    const bool compare_si = relation != nullptr;
    const auto& all = checks.items();
    // The count is of entries, so one that is skipped still uses up a place.
    for (std::size_t n = 0; n < std::min(all.size(), kMaxChecks); ++n) {
        const Json& check = all[n];
        const Json* q = check.is_object() ? check.find_last("q") : nullptr;
        const Json* stated = check.is_object() ? check.find_last("inputs") : nullptr;
        if (!q || !q->is_string() || !stated || !stated->is_object()) continue;
        const auto tokens = normalize_and_tokenize(q->text());
        const auto [first, end] = question_core_range(tokens);
        const std::span<const QuestionToken> check_core(tokens.data() + first, end - first);
        // Equal lengths also make the mismatch fall at the same index in both, so check_at is
        // valid whenever `at` is.
        if (check_core.size() != core.size()) continue;

        // The one token the check changes, by its text as written.
        const auto same_raw = [](const QuestionToken& a, const QuestionToken& b) { return a.raw == b.raw; };
        const auto [at, check_at] = std::ranges::mismatch(core, check_core, same_raw);
        // No difference tests nothing, and a second difference would leave open which token
        // changed the inputs. The end test comes first because at + 1 must not step past the end.
        if (at == core.end() || !std::ranges::equal(at + 1, core.end(), check_at + 1, check_core.end(), same_raw))
            continue;
        std::vector<const DocumentedSlot*> here;
        for (const DocumentedSlot& s : slots)
            if (s.position == static_cast<std::size_t>(at - core.begin())) here.push_back(&s);
        if (here.empty()) continue;

        // Inputs that differ between the two questions, including those only one of them has. With
        // {a: 2, b: 3} documented and {a: 4, b: 3} stated, this holds just a.
        std::vector<std::string_view> changed;
        for (const JsonMember& m : inputs.members()) {
            const Json* now = stated->find_last(m.key);
            if (!now || !documented_values_equal(m.value, *now, compare_si)) changed.push_back(m.key);
        }
        for (const JsonMember& m : stated->members())
            if (!inputs.find_last(m.key)) changed.push_back(m.key);

        // The slots at the token and the changed inputs must be the same set, and each slot must
        // read the stated value. If one slot's token changed but two inputs did, the sizes 1 and 2
        // differ and the check refutes it. Two slots on one token need both their inputs changed.
        const bool confirms = here.size() == changed.size() && std::ranges::all_of(here, [&](const DocumentedSlot* s) {
            if (std::ranges::find(changed, s->name) == changed.end()) return false;
            const Json* expected = stated->find_last(s->name);
            const auto read = trial_reading(*s, check_core, key, relation, package);
            return expected && read && documented_values_equal(*expected, *read, compare_si);
        });
        // The slots at one token share the verdict: a single wrong reading refutes them all.
        std::vector<std::string>& said = confirms ? verdicts.confirmed : verdicts.refuted;
        for (const DocumentedSlot* s : here)
            if (std::ranges::find(said, s->name) == said.end()) said.push_back(s->name);
    }
    return verdicts;
}

bool documented_values_equal(const Json& a, const Json& b, bool compare_si) {
    if (compare_si) {
        const auto x = si_number(a), y = si_number(b);
        return x && y && values_agree(*x, *y, kCheckTolerance);
    }
    // Walked with an explicit stack, like values_equal; lists read from texts are kept alive here.
    std::deque<Json> read_lists;
    std::vector<std::pair<const Json*, const Json*>> pending{{&a, &b}};
    // The stack holds pointers to these lists. Adding at the end of a deque leaves its elements in
    // place, where a vector could move them.
    auto keep = [&](Json list) { return &read_lists.emplace_back(std::move(list)); };
    while (!pending.empty()) {
        // Copied, not referenced, since pop_back destroys the entry.
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (x->is_number() && y->is_number()) {
            if (!values_agree(number_or_nan(*x), number_or_nan(*y), kCheckTolerance)) return false;
        } else if (x->is_string() && y->is_string()) {
            auto lx = text_as_list(x->text());
            auto ly = lx ? text_as_list(y->text()) : std::nullopt;
            if (lx && ly) {
                pending.emplace_back(keep(std::move(*lx)), keep(std::move(*ly)));
            } else if (!same_tokens(x->text(), y->text())) {
                return false;
            }
        } else if ((x->is_string() && y->is_array()) || (x->is_array() && y->is_string())) {
            const Json* text = x->is_string() ? x : y;
            const Json* array = x->is_string() ? y : x;
            auto list = text_as_list(text->text());
            // A text that does not read as a list never equals an array.
            if (!list) return false;
            pending.emplace_back(keep(std::move(*list)), array);
        } else if (x->is_array() && y->is_array()) {
            if (x->items().size() != y->items().size()) return false;
            for (std::size_t k = 0; k < x->items().size(); ++k) pending.emplace_back(&x->items()[k], &y->items()[k]);
        } else if (!(*x == *y)) {
            return false;
        }
    }
    return true;
}

}  // namespace vorn
