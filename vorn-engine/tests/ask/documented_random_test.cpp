// Random "forms" entries and checks, well-formed and not: building always ends with a consistent
// template or leaves the entry out, checks only ever remove slots, and matching reads the template's
// inputs in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ask/find/ask_forms.h"
#include "documented_fixture.h"

namespace ask_documented_random_test {

using namespace vorn;
using namespace documented_fixture;

namespace {

// The letters h, r and T are also variables of the fixture's "depth" formula, so entries under
// that key can state some of its inputs. Names are drawn with replacement, so one question may
// write the same name more than once.
const char* const kNames[] = {"E", "V0", "a", "m", "n", "h", "r", "T", "x"};
// These sit around the edges of number reading: 9e15 and 1e16 fall on either side of the
// whole-number limit, 1e400 overflows a double, 18446744073709551615 is the largest unsigned
// 64-bit value, and -9223372036854775809 is one below the smallest signed one. "2" and "2.0" are
// one value in two spellings, and "+3" is no JSON number.
const char* const kNumbers[] = {"1", "2", "0.5", "-0.5", "+3", "1e16", "9e15", "1e400", "1e-400", "2.0",
                                "9.109e-31", "18446744073709551615", "-9223372036854775809", "0", "50"};
// "eV" and "ev" differ only in case, °C carries an offset, and the empty entry leaves the number
// without a unit.
const char* const kUnits[] = {"eV", "ev", "keV", "nm", "kg", "m/s", "m^2", "\u00B0C", "%", "K", "", "s", "m"};
// Well-formed lists stand beside an empty one, unequal depths, a letter among the items and a
// trailing comma. The adjacent literals at the end join into the single text [[[[1]]]].
const char* const kGroups[] = {"[1, 0]", "(0.6, 0.8)", "[[1], 2]", "[]", "[1, [2, [3, [4]]]]", "(1, 2, 3)",
                               "[1, a]", "[.5, +1,]", "[1e400]", "[" "[" "[" "[" "1" "]" "]" "]" "]"};
// "^" can turn the number after it into an exponent, " Please " is a request word, and the byte
// 0xFF never occurs in valid UTF-8.
const char* const kJunk[] = {" and ", ", ", "; ", " ^ ", "^", " Please ", "?", ".", " the ", " \u03A3 ", "\xFF", "="};

template <class T, std::size_t N>
const T& pick(std::mt19937_64& rng, const T (&items)[N]) {
    // The distribution includes both ends, hence N - 1. The reference points into the array passed
    // in, which must outlive it; the tables here are static.
    return items[std::uniform_int_distribution<std::size_t>(0, N - 1)(rng)];
}

// Draws 0 to 99, so 25 is true for 0 to 24, 0 is never true and 100 always is.
bool chance(std::mt19937_64& rng, int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }

// One space parts the number from its unit; random_question and consistent_check cut at the first
// space to get the number back.
std::string random_value_text(std::mt19937_64& rng) {
    if (chance(rng, 25)) return pick(rng, kGroups);
    std::string unit = pick(rng, kUnits);
    return std::string(pick(rng, kNumbers)) + (unit.empty() ? "" : " " + unit);
}

// A question "Name: x = <value>, ..." and, mostly, the inputs that it states (as numbers, texts or
// arrays), so that slots are found; sometimes other values.
std::pair<std::string, Json> random_question(std::mt19937_64& rng) {
    std::string q = chance(rng, 80) ? "Barrier transmission:" : pick(rng, kJunk);
    Json inputs = Json::object();
    for (int n = std::uniform_int_distribution<int>(0, 6)(rng); n > 0; --n) {
        const std::string name = pick(rng, kNames);
        const std::string value = random_value_text(rng);
        q += " " + name + " = " + value;
        q += chance(rng, 80) ? "," : pick(rng, kJunk);
        // One value in five is written in the question but not stated as an input, so templates
        // also meet numbers that belong to nothing.
        if (!chance(rng, 80)) continue;
        // Bare means only that the value has no space, so "[]" and "[[[[1]]]]" pass as well and
        // may be stated as arrays by the next branch. With no space, substr below takes the whole
        // value.
        const bool bare_number = value.find(' ') == std::string::npos;
        auto number = parse_json(value.substr(0, value.find(' ')));
        if (bare_number && number && chance(rng, 70)) {
            inputs.push_member(name, *number);
        } else if (auto list = parse_json(value); list && list->is_array() && chance(rng, 50)) {
            // Only groups that are JSON get here: "[1, 0]" becomes an array about half the time,
            // while "(0.6, 0.8)" does not parse and is stated as text.
            inputs.push_member(name, *list);
        } else {
            inputs.push_member(name, Json::string(value));
        }
    }
    return {q, inputs};
}

// A value as an entry or a check might state it.
Json random_value(std::mt19937_64& rng) {
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0: case 1: {
        const std::string n = pick(rng, kNumbers);
        // JSON allows no leading plus, so "+3" is parsed as 3.
        auto j = parse_json(n[0] == '+' ? n.substr(1) : n);
        return j ? *j : Json::number(std::int64_t{3});
    }
    case 2: case 3: return Json::string(random_value_text(rng));
    case 4: {
        auto j = parse_json(pick(rng, kGroups));
        return j ? *j : Json::array();
    }
    case 5: {
        Json o = Json::object();
        // The inner value may be another such object. The recursion goes on with a chance of one
        // in eight at each level, so it soon ends.
        o.push_member("si", random_value(rng));
        return o;
    }
    case 6: {
        // Wraps the number 1 in 0 to 40 arrays, from the inside out, to exercise code that walks
        // nested values.
        Json deep = Json::number(std::int64_t{1});
        for (int k = std::uniform_int_distribution<int>(0, 40)(rng); k > 0; --k) {
            Json outer = Json::array();
            outer.push(std::move(deep));
            deep = std::move(outer);
        }
        return deep;
    }
    default: return chance(rng, 50) ? Json::null() : Json::boolean(true);
    }
}

Json random_inputs(std::mt19937_64& rng) {
    Json inputs = Json::object();
    for (int n = std::uniform_int_distribution<int>(0, 6)(rng); n > 0; --n)
        inputs.push_member(pick(rng, kNames), random_value(rng));
    return inputs;
}

// A check that changes the number of one stated value in q and in the inputs alike, as the build tool
// writes them; none when the value states no number that q holds.
std::optional<Json> consistent_check(std::mt19937_64& rng, const std::string& q, const Json& inputs) {
    // An entry's inputs need not be an object. An empty one must stop here too, as size() - 1
    // below would wrap round to the largest index.
    if (!inputs.is_object() || inputs.members().empty()) return std::nullopt;
    Json stated = inputs;
    auto& m = stated.members()[std::uniform_int_distribution<std::size_t>(0, stated.members().size() - 1)(rng)];
    if (!m.value.is_number() && !m.value.is_string()) return std::nullopt;
    const std::string old_number = m.value.is_number() ? m.value.text() : m.value.text().substr(0, m.value.text().find(' '));
    const std::string new_number = pick(rng, kNumbers);
    // The leading space keeps "5" from being found inside "0.5"; the replacement then starts at at
    // + 1 to leave that space in place.
    const auto at = q.find(" " + old_number);
    // "+3" is refused here, because it could not be written as a JSON number in the inputs.
    if (old_number.empty() || at == std::string::npos || !is_json_number_text(new_number)) return std::nullopt;
    std::string changed = q;
    changed.replace(at + 1, old_number.size(), new_number);
    if (m.value.is_number()) {
        m.value = Json::number_text(new_number);
    } else {
        // Keeps what follows the number: "2 eV" with 0.5 drawn becomes "0.5 eV", the same change
        // that q received.
        m.value = Json::string(new_number + m.value.text().substr(old_number.size()));
    }
    Json check = Json::object();
    check.push_member("q", Json::string(changed));
    check.push_member("inputs", std::move(stated));
    return check;
}

// A check as the build tool would write it, one with a number changed at random, or junk.
Json random_check(std::mt19937_64& rng, const std::string& q, const Json& inputs) {
    if (chance(rng, 10)) return random_value(rng);
    if (chance(rng, 60)) {
        // When no consistent check can be made, control falls through to the random one below.
        if (auto check = consistent_check(rng, q, inputs)) return *check;
    }
    Json check = Json::object();
    std::string changed = q;
    const std::string number = pick(rng, kNumbers);
    // Unlike consistent_check, this search may hit inside a longer number, and the inputs are not
    // changed to match, so the check can contradict the entry.
    if (const auto at = changed.find(number); at != std::string::npos && chance(rng, 80))
        changed.replace(at, number.size(), pick(rng, kNumbers));
    else
        changed = random_question(rng).first;
    check.push_member("q", chance(rng, 95) ? Json::string(changed) : Json::null());
    Json stated = inputs.is_object() ? inputs : Json::object();
    if (!stated.members().empty() && chance(rng, 70)) {
        auto& m = stated.members()[std::uniform_int_distribution<std::size_t>(0, stated.members().size() - 1)(rng)];
        m.value = random_value(rng);
    }
    check.push_member("inputs", chance(rng, 95) ? stated : Json::string("x"));
    return check;
}

// The list forms take their value from a bracketed group, which is a single token; check_template
// expects a Number token for any other form.
bool reads_a_list(const ValueForm& form) {
    return std::holds_alternative<ValueForm::ListItem>(form.form) || std::holds_alternative<ValueForm::ListArray>(form.form) ||
           std::holds_alternative<ValueForm::ListText>(form.form);
}

// A fatal assertion leaves only this helper, so the caller has to test HasFatalFailure before it
// goes on.
void check_template(const DocumentedQuestion& dq, const Json& entry) {
    ASSERT_EQ(dq.unit_marks.size(), dq.tokens.size());
    if (dq.outcome != "SOLVED") {
        ASSERT_TRUE(dq.key.empty());
        ASSERT_TRUE(dq.inputs.empty());
        return;
    }
    // Safe to dereference: a SOLVED entry without an inputs object is left out and never becomes a
    // template.
    const Json& inputs = *entry.find_last("inputs");
    ASSERT_EQ(dq.inputs.size(), inputs.members().size());
    for (std::size_t k = 0; k < dq.inputs.size(); ++k) {
        ASSERT_EQ(dq.inputs[k].name, inputs.members()[k].key);
        const auto* slot = std::get_if<DocumentedInput::FromQuestion>(&dq.inputs[k].source);
        // An input fixed to its documented value has no position in the question to check.
        if (!slot) continue;
        ASSERT_LT(slot->position, dq.tokens.size());
        const TokenKind kind = dq.tokens[slot->position].kind;
        ASSERT_EQ(kind, reads_a_list(slot->form) ? TokenKind::Group : TokenKind::Number);
    }
    // The entry's own question need not read, since a slot may refuse its number; if it does read,
    // there must be one value per input in the template's order.
    if (const auto read = match_documented_question(dq, core_of(entry.find_last("q")->text()))) {
        ASSERT_EQ(read->size(), dq.inputs.size());
        for (std::size_t k = 0; k < read->size(); ++k) ASSERT_EQ((*read)[k].name, dq.inputs[k].name);
    }
}

TEST(DocumentedRandom, EntriesAndChecksBuildConsistentTemplates) {
    // The fixed seed repeats the same entries on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 rng(0xd0c35);
    for (int n = 0; n < 1200; ++n) {
        const bool formula = chance(rng, 20);
        const auto [q, stated] = random_question(rng);
        Json entry = Json::object();
        if (chance(rng, 97)) entry.push_member("q", chance(rng, 97) ? Json::string(q) : Json::number(std::int64_t{1}));
        entry.push_member("outcome", Json::string(chance(rng, 85) ? "SOLVED" : "NEEDS_INPUT"));
        if (chance(rng, 95)) entry.push_member("key", Json::string(formula ? "depth" : chance(rng, 95) ? "k" : ""));
        // About 70% of entries state what the question wrote, 27% unrelated inputs, and 3% any
        // value at all, which may not be an object.
        const Json inputs = chance(rng, 70) ? stated : chance(rng, 90) ? random_inputs(rng) : random_value(rng);
        entry.push_member("inputs", inputs);
        // Copied before checks are added: without checks every candidate slot stands, which gives
        // the full set to compare with.
        const Json without_checks = entry;
        if (chance(rng, 90)) {
            Json checks = Json::array();
            // One entry in ten that has checks may have up to 40, past the 32 that are read.
            const int count = std::uniform_int_distribution<int>(0, chance(rng, 90) ? 6 : 40)(rng);
            for (int k = count; k > 0; --k) checks.push(random_check(rng, q, inputs));
            entry.push_member("checks", checks);
        }
        SCOPED_TRACE(write_json(entry).substr(0, 600));
        const ModelPackage& package = with_relation();
        const auto dq = build_documented_questions(entry, package);
        const auto all_slots = build_documented_questions(without_checks, package);
        ASSERT_EQ(dq.has_value(), all_slots.has_value()) << "checks never decide whether an entry is kept";
        if (!dq) continue;
        check_template(*dq, entry);
        if (HasFatalFailure()) return;
        // Checks may turn a slot into a fixed input but never the reverse, so each remaining name
        // must be among those built without checks.
        for (const auto& name : slot_names(*dq)) {
            const auto names = slot_names(*all_slots);
            ASSERT_NE(std::ranges::find(names, name), names.end()) << "checks only remove slots: " << name;
        }
        if (const Json* checks = entry.find("checks"); checks && checks->is_array()) {
            for (const Json& check : checks->items()) {
                const Json* cq = check.is_object() ? check.find("q") : nullptr;
                if (!cq || !cq->is_string()) continue;
                // A check's question need not match, since it may be junk; if it does, the read
                // must still cover every input.
                const auto read = match_documented_question(*dq, core_of(cq->text()));
                if (read) {
                    ASSERT_EQ(read->size(), dq->inputs.size());
                }
            }
        }
    }
}

TEST(DocumentedRandom, ValueComparisonIsSymmetric) {
    std::mt19937_64 rng(0x5e7);
    for (int n = 0; n < 3000; ++n) {
        // Two independent values rarely agree, so 30% of the pairs are copies, which brings the
        // equal cases under test as well.
        const Json a = random_value(rng), b = chance(rng, 30) ? a : random_value(rng);
        const bool si = chance(rng, 20);
        SCOPED_TRACE(write_json(a).substr(0, 200) + " / " + write_json(b).substr(0, 200));
        ASSERT_EQ(documented_values_equal(a, b, si), documented_values_equal(b, a, si));
    }
}

}  // namespace

}  // namespace ask_documented_random_test
