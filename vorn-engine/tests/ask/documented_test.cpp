// Documented questions: "forms" entries become templates whose value tokens are slots, checks decide
// which slots stand, and a question with other values in the slots reads the inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/find/ask_forms.h"
#include "documented_fixture.h"

namespace ask_documented_test {

using namespace vorn;
using namespace documented_fixture;

namespace {

Json json(const char* text) {
    auto j = parse_json(text);
    // The failure is not fatal: the text is reported and an empty Json lets the test run on to its
    // own expectations.
    EXPECT_TRUE(j) << text;
    return j ? *j : Json();
}

// The inputs a question reads, written as one JSON object ({"E":"3 eV"}), or "none".
std::string read_text(const DocumentedQuestion& dq, std::string_view question) {
    // The question is cut to its core first, so request words and a closing mark around it play no
    // part in the match.
    const auto read = match_documented_question(dq, core_of(question));
    if (!read) return "none";
    Json out = Json::object();
    // Members are added in the order they were read and compared as text, so an expected string
    // also fixes the order of the inputs and the spelling of numbers, such as 3 against 3.0.
    for (const auto& input : *read) out.push_member(input.name, input_value_to_json(input.value));
    return write_json(out);
}

// An entry that is left out is reported and replaced by an empty template instead of being
// dereferenced. Tests of entries that must be left out call build_documented_questions directly.
DocumentedQuestion built(const char* entry, const ModelPackage& package = no_relations()) {
    auto dq = build_documented_questions(json(entry), package);
    EXPECT_TRUE(dq) << entry;
    return dq ? *dq : DocumentedQuestion{};
}

// A question read through the template of an entry built without checks (so every slot stands).
struct ReadRow {
    const char* entry;
    const char* question;
    const char* read;  // the read inputs as JSON, or "none"
    const char* why;
};

void expect_reads(std::span<const ReadRow> rows, const ModelPackage& package) {
    for (const auto& r : rows) {
        // The template is built anew for each row, so rows do not depend on each other and may
        // repeat an entry.
        const DocumentedQuestion dq = built(r.entry, package);
        EXPECT_EQ(read_text(dq, r.question), r.read) << r.entry << "\n" << r.question << ": " << r.why;
    }
}

// Each of the four checks changes one number in q and the same one in the inputs, and so confirms
// one slot. All four are needed: when an entry has a checks array, a slot that no check confirms
// becomes a fixed input.
constexpr const char* kBarrier = R"({"q": "Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
  "outcome": "SOLVED", "key": "barrier_transmission",
  "inputs": {"E": "1 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 kg"},
  "checks": [
    {"q": "Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
     "inputs": {"E": "3 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 kg"}},
    {"q": "Barrier transmission: E = 1 eV, V0 = 3 eV, a = 0.5 nm, m = 9.109e-31 kg",
     "inputs": {"E": "1 eV", "V0": "3 eV", "a": "0.5 nm", "m": "9.109e-31 kg"}},
    {"q": "Barrier transmission: E = 1 eV, V0 = 2 eV, a = 1.0 nm, m = 9.109e-31 kg",
     "inputs": {"E": "1 eV", "V0": "2 eV", "a": "1.0 nm", "m": "9.109e-31 kg"}},
    {"q": "Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 1.8218e-30 kg",
     "inputs": {"E": "1 eV", "V0": "2 eV", "a": "0.5 nm", "m": "1.8218e-30 kg"}}]})";

TEST(DocumentedQuestion, BarrierFormHasFourUnitTextSlotsAndMarkedUnits) {
    const DocumentedQuestion dq = built(kBarrier);
    EXPECT_EQ(dq.key, "barrier_transmission");
    EXPECT_EQ(dq.outcome, "SOLVED");
    ASSERT_EQ(dq.inputs.size(), 4u);
    const struct {
        const char* name;
        const char* number;
        const char* unit;
    } expected[] = {{"E", "1", "eV"}, {"V0", "2", "eV"}, {"a", "0.5", "nm"}, {"m", "9.109e-31", "kg"}};
    // Starts with no marks and sets one after each slot, so the comparison at the end also fails
    // on a mark anywhere else.
    std::vector<bool> marks(dq.tokens.size(), false);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(dq.inputs[k].name, expected[k].name);
        // Gives null when the input is fixed, which here would mean that its check did not confirm
        // the slot.
        const auto* slot = std::get_if<DocumentedInput::FromQuestion>(&dq.inputs[k].source);
        ASSERT_NE(slot, nullptr);
        // The slot token holds the number alone, spelled as in the question; the unit is a token
        // of its own and is kept in the form.
        EXPECT_EQ(dq.tokens[slot->position].raw, expected[k].number);
        const auto* form = std::get_if<ValueForm::UnitText>(&slot->form.form);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->unit, expected[k].unit);
        EXPECT_FALSE(form->negated);
        // The write needs a token after the slot. It stays in range even for the last value, as
        // "kg" is the final token of the question.
        marks[slot->position + 1] = true;
        EXPECT_EQ(dq.tokens[slot->position + 1].raw, expected[k].unit);
    }
    EXPECT_EQ(dq.unit_marks, marks) << "exactly the unit tokens after the slots are marked";
}

TEST(DocumentedQuestion, BarrierQuestionsMatchOnlyWithTheFormsWordsAndUnits) {
    // Outside the slots the question has to agree token by token: ordinary words in lower case,
    // symbols and marked units with their case kept, and the number of tokens unchanged. Inside a
    // slot the number is copied as written, so -2.5e1 comes back as -2.5e1 and not as -25.
    const DocumentedQuestion dq = built(kBarrier);
    const struct {
        const char* question;
        const char* read;
        const char* why;
    } rows[] = {
        {"Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
         R"({"E":"3 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"})", "E read, the rest as written, in order"},
        {"Barrier transmission: E = -2.5e1 eV, V0 = 7 eV, a = 0.25 nm, m = 1e-30 kg",
         R"({"E":"-2.5e1 eV","V0":"7 eV","a":"0.25 nm","m":"1e-30 kg"})", "numbers kept as written"},
        {"Please compute the barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg?",
         R"({"E":"3 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"})", "request words and the closing mark are cut"},
        {"barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
         R"({"E":"3 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"})", "ordinary words compare lower-cased"},
        {"Barrier transmission: E = 3 eV, V0 = 2 eV, A = 0.5 nm, m = 9.109e-31 kg",
         R"({"E":"3 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"})", "'a' is a stop word, not symbol-like"},
        {"Barrier transmission: E = 3 ev, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none", "a unit keeps its case"},
        {"Barrier transmission: e = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none", "a symbol keeps its case"},
        {"BARRIER TRANSMISSION: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none",
         "capitals after the first letter make a word symbol-like"},
        {"Barrier transmission now: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none", "one word more"},
        {"Barrier: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none", "one word less"},
        {"Barrier transmission: E = 3 keV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none", "another unit"},
        {"Barrier transmission: E = [3, 4] eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none",
         "a slot takes only a token of its kind"},
        {"Barrier transmission: E = 3 eV; V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "none", "another symbol"},
    };
    // A question that does not match reads as "none", so rows that read and rows that are refused
    // share one comparison.
    for (const auto& r : rows) EXPECT_EQ(read_text(dq, r.question), r.read) << r.question << ": " << r.why;
}

// Each form against questions that write other values.
TEST(DocumentedQuestion, ValueFormsReadTheirValues) {
    // How the entry states its value decides how the slot reads. The integer 2 accepts only whole
    // numbers up to 9e15 in size, which is just under 2^53, where doubles still hold every whole
    // number exactly; 1.0 accepts any finite number. A number that differs from the written one is
    // tied to it through the unit: 50 % is 0.5, so 20 % reads 0.2, and 20 °C is 293.15, so 30 °C
    // reads 303.15. For a list item, the other items must keep their values unless they are slots
    // too.
    const ReadRow rows[] = {
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = 3", R"({"n":3})",
         "whole: an Int"},
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = 2.5", "none",
         "whole: a fraction does not read"},
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = 1e16", "none",
         "whole: beyond 9e15 does not read"},
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = -1e19", "none",
         "whole: beyond the 64-bit range does not read"},
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = 9000000000000000",
         R"({"n":9000000000000000})", "whole: 9e15 itself reads"},
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = -9e15",
         R"({"n":-9000000000000000})", "whole: and its negative"},
        {R"({"q": "Count: n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})", "Count: n = 1e400", "none",
         "whole: an infinity does not read"},
        {R"({"q": "Count: n = 18446744073709551615", "outcome": "SOLVED", "key": "k", "inputs": {"n": 18446744073709551615}})",
         "Count: n = 7", R"({"n":7})", "an unsigned 64-bit literal is whole"},
        {R"({"q": "Level: n = 1", "outcome": "SOLVED", "key": "k", "inputs": {"n": 1.0}})", "Level: n = 3",
         R"({"n":3.0})", "a documented 1.0 is not whole: a Float"},
        {R"({"q": "Level: n = 1", "outcome": "SOLVED", "key": "k", "inputs": {"n": 1.0}})", "Level: n = 2.5",
         R"({"n":2.5})", "not whole: any finite number"},
        {R"({"q": "Efficiency: eta = 50 %", "outcome": "SOLVED", "key": "k", "inputs": {"eta": 0.5}})",
         "Efficiency: eta = 20 %", R"({"eta":0.2})", "percent"},
        {R"({"q": "Photon: lambda = 500 nm", "outcome": "SOLVED", "key": "k", "inputs": {"lam": 5e-7}})",
         "Photon: lambda = 2 nm", R"({"lam":2e-09})", "converted through the unit"},
        {R"({"q": "Water: T = 20 °C", "outcome": "SOLVED", "key": "k", "inputs": {"T": 293.15}})", "Water: T = 30 °C",
         R"({"T":303.15})", "converted with the unit's offset"},
        {R"j({"q": "Qubit: r = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"b": 0.8}})j",
         "Qubit: r = (0.6, 0.5)", R"({"b":0.5})", "a list item"},
        {R"j({"q": "Qubit: r = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"b": 0.8}})j",
         "Qubit: r = (0.7, 0.5)", "none", "the other items must stay"},
        {R"j({"q": "Qubit: r = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"b": 0.8}})j",
         "Qubit: r = (0.6, 0.5, 1)", "none", "the list keeps its length"},
        {R"j({"q": "Qubit: r = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"b": 0.8}})j",
         "Qubit: r = [0.6, [0.5]]", "none", "every item must be a number"},
        {R"j({"q": "Qubit: r = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"b": 0.8}})j",
         "Qubit: r = [0.6000000000001, 0.5]", R"({"b":0.5})", "the other items compare by agreement"},
        {R"({"q": "Pick: v = [1, 2]", "outcome": "SOLVED", "key": "k", "inputs": {"k": 2}})", "Pick: v = [1, 5]",
         R"({"k":5})", "a whole list item: an Int"},
        {R"({"q": "Pick: v = [1, 2]", "outcome": "SOLVED", "key": "k", "inputs": {"k": 2}})", "Pick: v = [1, 5.5]",
         "none", "a whole list item must be whole"},
        {R"({"q": "Pick: v = [1, 2]", "outcome": "SOLVED", "key": "k", "inputs": {"k": 2}})", "Pick: v = [1, 2e16]",
         "none", "a whole list item within 9e15"},
        {R"({"q": "Pick: v = [1, 2]", "outcome": "SOLVED", "key": "k", "inputs": {"k": 2}})", "Pick: v = [1, 1e19]",
         "none", "and within the 64-bit range"},
        {R"({"q": "Pick: v = [1, 2]", "outcome": "SOLVED", "key": "k", "inputs": {"a": 1, "b": 2}})",
         "Pick: v = [3, 4]", R"({"a":3,"b":4})", "two items of one list, both read"},
        {R"({"q": "State: v = [1, 0, 0]", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1, 0, 0]}})",
         "State: v = (0, 1, 0)", R"({"v":[0,1,0]})", "a whole list as an array"},
        {R"({"q": "State: v = [1, 0, 0]", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1, 0, 0]}})",
         "State: v = [[0], 1, 0]", "none", "the list keeps its depth"},
        {R"({"q": "Fidelity: r = [0, 0, 1]", "outcome": "SOLVED", "key": "k", "inputs": {"r": "0, 0, 1"}})",
         "Fidelity: r = [1, 0, 0]", R"({"r":"1, 0, 0"})", "a list text without brackets"},
        {R"j({"q": "Fidelity: r = (0, 0, 1)", "outcome": "SOLVED", "key": "k", "inputs": {"r": "[0, 0, 1]"}})j",
         "Fidelity: r = [1,0,0]", R"({"r":"[1,0,0]"})", "a list text with brackets, as the user spaced it"},
        {R"({"q": "Fidelity: r = [0, 0, 1]", "outcome": "SOLVED", "key": "k", "inputs": {"r": "0, 0, 1"}})",
         "Fidelity: r = [[1], 0, 0]", "none", "a list text keeps its depth"},
        {R"({"q": "Fidelity: r = [0, 0, 1]", "outcome": "SOLVED", "key": "k", "inputs": {"r": "0, 0, 1"}})",
         "Fidelity: r = [1, a]", "none", "a group that is no list"},
    };
    // None of these rows depends on a package: units and percentages are converted without any
    // declared relation or input.
    expect_reads(rows, no_relations());
}

TEST(DocumentedQuestion, WholeNumbersReadAsIntAndOthersAsFloat) {
    // The two entries differ only in the literal of the input, 2 against 2.0, so the same question
    // "n = 3" shows what that literal decides.
    const DocumentedQuestion whole = built(R"({"q": "n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2}})");
    const DocumentedQuestion plain = built(R"({"q": "n = 2", "outcome": "SOLVED", "key": "k", "inputs": {"n": 2.0}})");
    const auto a = match_documented_question(whole, core_of("n = 3"));
    const auto b = match_documented_question(plain, core_of("n = 3"));
    // Both reads must exist before front() is called on them.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->front().value, InputValue::integer(3));
    EXPECT_EQ(b->front().value, InputValue::floating(3.0));
    // Values read alike only if they have the same type as well as the same size, so a whole 3 and
    // a floating 3.0 are kept apart.
    EXPECT_FALSE(read_values_alike(a->front().value, b->front().value)) << "3 and 3.0 are written differently";
    EXPECT_TRUE(read_values_alike(a->front().value, InputValue::integer(3)));
}

TEST(DocumentedQuestion, FormulaSlotsStateSiValues) {
    // A formula slot hands on the number with its unit as text, while an input that stays fixed
    // gives its SI number. With "5 m" documented as -5 the slot is negated: 7 m reads "-7 m", -5 m
    // reads "5 m" and +5 m reads "-5 m". The declared kind decides about offsets: 20 °C is 293.15
    // for T but 20 for dT. A unit of another dimension, as seconds for a length, makes no slot, so
    // h stays at 5.
    const ReadRow rows[] = {
        {R"({"q": "Depth: h = 5 m", "outcome": "SOLVED", "key": "depth", "inputs": {"h": {"si": -5}}})",
         "Depth: h = -5 m", R"({"h":"5 m"})", "negated: a negative number loses both signs"},
        {R"({"q": "Depth: h = 5 m", "outcome": "SOLVED", "key": "depth", "inputs": {"h": {"si": -5}}})",
         "Depth: h = +5 m", R"({"h":"-5 m"})", "negated: a plus sign is replaced"},
        {R"({"q": "Depth: h = 5 m", "outcome": "SOLVED", "key": "depth", "inputs": {"h": {"si": -5}}})",
         "Depth: h = 7 m", R"({"h":"-7 m"})", "negated"},
        {R"({"q": "Depth: h = 5 km", "outcome": "SOLVED", "key": "depth", "inputs": {"h": {"si": 5000}}})",
         "Depth: h = 7 km", R"({"h":"7 km"})", "the unit reaches the SI value"},
        {R"({"q": "Water: T = 20 °C", "outcome": "SOLVED", "key": "depth", "inputs": {"T": {"si": 293.15}}})",
         "Water: T = 30 °C", R"({"T":"30 °C"})", "a temperature adds the offset"},
        {R"({"q": "Warming: dT = 20 °C", "outcome": "SOLVED", "key": "depth", "inputs": {"dT": {"si": 20}}})",
         "Warming: dT = 30 °C", R"({"dT":"30 °C"})", "a difference does not"},
        {R"({"q": "Ratio: r = 3", "outcome": "SOLVED", "key": "depth", "inputs": {"r": {"si": 3}}})", "Ratio: r = 4",
         R"({"r":"4"})", "a dimensionless number has no unit"},
        {R"({"q": "Depth: h = 5 s", "outcome": "SOLVED", "key": "depth", "inputs": {"h": {"si": 5}}})",
         "Depth: h = 5 s", R"({"h":5})", "a unit of another dimension: fixed to the SI number"},
        {R"({"q": "Depth: h = 5 m, x = [1, 2]", "outcome": "SOLVED", "key": "depth", "inputs": {"h": {"si": 5}, "x": {"si": 1}}})",
         "Depth: h = 7 m, x = [1, 2]", R"({"h":"7 m","x":1})", "no list slots for a formula"},
    };
    // The package is required here: it declares "depth" as a formula and gives the kinds that the
    // units are checked against.
    expect_reads(rows, with_relation());
}

TEST(DocumentedQuestion, AmbiguousValuesStayFixed) {
    // A value becomes a slot only if it has one place in the question and no other input claims
    // that place. In "E = 2 eV and L = 2 nm" the number 2 stands twice, so neither input is a slot
    // although the units differ. Items of one list are separate places within one token: 0.6 and
    // 0.8 can both be slots, but an input that takes the whole list collides with an input that
    // takes one of its items.
    const struct {
        const char* entry;
        // The expected slots in input order; an empty list means that every input stays fixed. The
        // entry is still built.
        std::vector<std::string> slots;
        const char* why;
    } rows[] = {
        {R"({"q": "E = 2 eV and L = 2 nm", "outcome": "SOLVED", "key": "k", "inputs": {"E": "2 eV", "L": "2 nm"}})", {},
         "a number written twice"},
        {R"({"q": "E = 3 eV", "outcome": "SOLVED", "key": "k", "inputs": {"E": "3 eV", "F": "3 eV"}})", {},
         "two inputs share one value"},
        {R"({"q": "a = 3 m^2, k = 2", "outcome": "SOLVED", "key": "k", "inputs": {"a": "3 m^2", "k": 2}})", {"a", "k"},
         "an exponent is no slot and does not count as a second 2"},
        {R"({"q": "a = 3 m^2", "outcome": "SOLVED", "key": "k", "inputs": {"a": "3 m^2", "k": 2}})", {"a"},
         "the exponent states no value"},
        {R"({"q": "n = 0", "outcome": "SOLVED", "key": "k", "inputs": {"n": "0"}})", {},
         "a text of a bare number is never a slot"},
        {R"({"q": "E = 1 ev", "outcome": "SOLVED", "key": "k", "inputs": {"E": "1 eV"}})", {},
         "the unit must be written as stated"},
        {R"({"q": "E = 1 keV", "outcome": "SOLVED", "key": "k", "inputs": {"E": "1 eV"}})", {}, "another unit"},
        {R"j({"q": "v = (0.5, 0.5)", "outcome": "SOLVED", "key": "k", "inputs": {"a": 0.5}})j", {},
         "two items of one list give one input two places"},
        {R"j({"q": "v = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"a": 0.6, "b": 0.8}})j", {"a", "b"},
         "items of one list do not rule each other out"},
        {R"j({"q": "v = (0.6, 0.8)", "outcome": "SOLVED", "key": "k", "inputs": {"a": 0.6, "v": [0.6, 0.8]}})j", {},
         "a list item and the whole list at one token"},
        {R"({"q": "x = 1, y = 1.0", "outcome": "SOLVED", "key": "k", "inputs": {"x": 1}})", {},
         "both numbers agree with the one input"},
        {R"({"q": "x = 1, [1]", "outcome": "SOLVED", "key": "k", "inputs": {"x": 1}})", {},
         "a number and a list item both agree with the one input"},
        {R"({"q": "Speed: v = 3 m/s", "outcome": "SOLVED", "key": "k", "inputs": {"v": "3 m/s", "w": true}})", {"v"},
         "other values stay fixed"},
    };
    for (const auto& r : rows) {
        // The entries have no checks, so a slot that is missing was never chosen, not removed
        // afterwards.
        const DocumentedQuestion dq = built(r.entry);
        EXPECT_EQ(slot_names(dq), r.slots) << r.entry << ": " << r.why;
    }
}

TEST(DocumentedQuestion, UnansweredAndMalformedEntries) {
    // The entry states a key and inputs, but with an outcome other than SOLVED the template keeps
    // only the question and the outcome.
    const DocumentedQuestion needs = built(
        R"({"q": "Photon energy:", "outcome": "NEEDS_INPUT", "key": "photon_energy", "inputs": {"lam": "500 nm"}})");
    EXPECT_EQ(needs.outcome, "NEEDS_INPUT");
    EXPECT_EQ(needs.key, "") << "only an answered question names its capability";
    EXPECT_TRUE(needs.inputs.empty());
    // The colon is a token as well, after "Photon" and "energy". No slot means no unit, so no
    // token is marked.
    ASSERT_EQ(needs.tokens.size(), 3u);
    EXPECT_EQ(needs.unit_marks, std::vector<bool>(3, false));
    // Written in lower case the outcome is not an answer, so this entry is kept even without a key
    // or inputs, both of which a SOLVED entry needs.
    EXPECT_EQ(built(R"({"q": "Photon energy", "outcome": "solved"})").outcome, "solved") << "SOLVED is exact";
    // An outcome that is no string reads as an empty one and does not drop the entry.
    EXPECT_EQ(built(R"({"q": "Photon energy", "outcome": 3})").outcome, "");

    // An entry has to be an object with a text q. If it is SOLVED, it also needs a key that is not
    // empty and inputs given as an object; a list of pairs does not do.
    const char* left_out[] = {
        "[]",
        R"("Photon energy")",
        R"({"outcome": "NEEDS_INPUT"})",
        R"({"q": 5, "outcome": "NEEDS_INPUT"})",
        R"({"q": "Photon: lambda = 5 nm", "outcome": "SOLVED", "inputs": {"lam": "5 nm"}})",
        R"({"q": "Photon: lambda = 5 nm", "outcome": "SOLVED", "key": "", "inputs": {"lam": "5 nm"}})",
        R"({"q": "Photon: lambda = 5 nm", "outcome": "SOLVED", "key": "k"})",
        R"({"q": "Photon: lambda = 5 nm", "outcome": "SOLVED", "key": "k", "inputs": [["lam", "5 nm"]]})",
    };
    for (const char* entry : left_out) EXPECT_FALSE(build_documented_questions(json(entry), no_relations())) << entry;
    // Seconds do not fit a length, so h cannot be a slot, and the plain 5 gives no "si" number to
    // fix it to. The same question with {"si": 5} is kept, as the formula rows above show.
    EXPECT_FALSE(build_documented_questions(
        json(R"({"q": "Depth: h = 5 s", "outcome": "SOLVED", "key": "depth", "inputs": {"h": 5}})"), with_relation()))
        << "a fixed formula input needs its SI number";

    // Checks that are not an array count as no checks at all, unlike an empty array, which removes
    // every slot.
    const DocumentedQuestion target = built(
        R"({"q": "x = 2", "outcome": "SOLVED", "key": "k", "inputs": {"x": 2}, "target": "E", "checks": "none"})");
    EXPECT_EQ(target.target, std::optional<std::string>("E"));
    EXPECT_EQ(slot_names(target), std::vector<std::string>{"x"}) << "checks that are no array: every slot stands";
}

// The checks of the barrier form, one verdict table per checks array: which names each confirms or
// refutes, and the slots that stand afterwards.
TEST(DocumentedChecks, ConfirmRefuteOrSayNothing) {
    const Json entry = json(kBarrier);
    const auto core = core_of(entry.find("q")->text());
    // The slots before any check is applied. Each row below judges these same four, so its
    // verdicts come from its own checks alone.
    const auto slots = choose_documented_slots(core, *entry.find("inputs"), nullptr, no_relations());
    ASSERT_EQ(slots.size(), 4u);
    // Builds one check from the number stated for E and the one stated for V0; q_e is the number
    // the question writes for E when it should differ from the stated one. The question always
    // writes V0 = 2, so any other v0 changes an input without changing a token.
    auto check = [](const char* e, const char* v0, const char* q_e = nullptr) {
        return std::string(R"({"q": "Barrier transmission: E = )") + (q_e ? q_e : e) +
               R"( eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "inputs": {"E": ")" + e + R"( eV", "V0": ")" + v0 +
               R"( eV", "a": "0.5 nm", "m": "9.109e-31 kg"}})";
    };
    const std::string confirm_e = check("3", "2");
    std::string junk;  // 32 checks that are read and say nothing
    // Each of these repeats the form's own question and inputs, so it changes nothing and still
    // counts towards the 32. The trailing comma lets confirm_e follow as the 33rd; the last row
    // cuts off one check and its comma, which makes confirm_e the 32nd.
    for (int k = 0; k < 32; ++k) junk += check("1", "2") + ",";
    // A check speaks only if it changes exactly one token and a slot sits there. It confirms the
    // slot when just that input changed and the slot reads the stated value; otherwise it refutes
    // it. With E = 3 in both places E is confirmed, with 3 in q and 4 in the inputs it is refuted,
    // and with a changed unit nothing is said.
    const struct {
        std::string checks;
        // A name may be both confirmed and refuted. Only slots that are confirmed and not refuted
        // are kept, so one contradicting check outweighs any number of confirming ones.
        std::vector<std::string> confirmed, refuted, kept;
        const char* why;
    } rows[] = {
        {"[" + confirm_e + "]", {"E"}, {}, {"E"}, "the changed token reads the changed value; untouched slots go"},
        {"[]", {}, {}, {}, "an empty array keeps no slot"},
        {R"([{"q": "Barrier transmission: E = 3 eV, V0 = 4 eV, a = 0.5 nm, m = 9.109e-31 kg",
             "inputs": {"E": "3 eV", "V0": "4 eV", "a": "0.5 nm", "m": "9.109e-31 kg"}}])",
         {}, {}, {}, "two changed positions: ignored"},
        {"[" + check("3", "4", "3") + "]", {}, {"E"}, {}, "two changed inputs for one slot: refuted"},
        {"[" + check("4", "2", "3") + "]", {}, {"E"}, {}, "the slot reads another value than the check states"},
        {"[" + check("3.000000000001", "2", "3") + "]", {"E"}, {}, {"E"}, "numbers in texts agree within 1e-9"},
        {"[" + check("3.0000001", "2", "3") + "]", {}, {"E"}, {}, "but not within 1e-6"},
        {"[" + confirm_e + "," + check("3", "4", "3") + "]", {"E"}, {"E"}, {}, "confirmed and refuted: removed"},
        {R"([{"q": "Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 g",
             "inputs": {"E": "1 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 g"}}])",
         {}, {}, {}, "the changed token holds no slot"},
        {R"([{"q": "Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg now",
             "inputs": {"E": "3 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 kg"}}])",
         {}, {}, {}, "another token count"},
        {R"([5, {"q": 3, "inputs": {}}, {"q": "Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg"},
             {"q": "Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", "inputs": "E"}])",
         {}, {}, {}, "checks without a string q or an inputs object are skipped"},
        {R"([{"q": "Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
              "inputs": {"E": "3 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 kg", "extra": 1}}])",
         {}, {"E"}, {}, "an input the form does not state counts as changed"},
        {R"([{"q": "Barrier transmission: E = 3 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg",
              "inputs": {"E": "3 eV", "V0": "2 eV", "a": "0.5 nm"}}])",
         {}, {"E"}, {}, "an input the check leaves out counts as changed"},
        {"[" + junk + confirm_e + "]", {}, {}, {}, "a 33rd check changes nothing"},
        {"[" + junk.substr(0, junk.size() - check("1", "2").size() - 1) + confirm_e + "]", {"E"}, {}, {"E"},
         "the 32nd is still read"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        const Json checks = json(r.checks.c_str());
        // The verdicts are taken directly, before the build reduces them to slots, because a
        // refuted slot and one that no check mentions look the same in the finished template.
        const CheckVerdicts v =
            run_documented_checks(slots, core, "barrier_transmission", *entry.find("inputs"), checks, nullptr, no_relations());
        EXPECT_EQ(v.confirmed, r.confirmed);
        EXPECT_EQ(v.refuted, r.refuted);
        Json with_checks = entry;
        // The row's checks take the place of the form's own four, which would otherwise confirm
        // every slot.
        with_checks.set("checks", checks);
        // The dereference relies on checks never deciding whether an entry is kept, only which of
        // its slots stand.
        EXPECT_EQ(slot_names(*build_documented_questions(with_checks, no_relations())), r.kept);
    }
}

TEST(DocumentedChecks, ListItemsAndFormulaSlots) {
    // Two items of one list: a check that changes one of them changes one input while two slots sit at
    // the changed token, so both are refuted.
    const DocumentedQuestion items = built(R"j({"q": "v = (0.6, 0.8)", "outcome": "SOLVED", "key": "k",
      "inputs": {"a": 0.6, "b": 0.8}, "checks": [{"q": "v = (0.6, 0.9)", "inputs": {"a": 0.6, "b": 0.9}}]})j");
    // Neither item is left as a slot, although each can be read when the entry has no checks.
    EXPECT_TRUE(slot_names(items).empty());
    // The same list with only 0.8 stated has one slot at the changed token. The check changes one
    // input, the slot reads 0.9 as stated, and so it is confirmed.
    const DocumentedQuestion item = built(R"j({"q": "v = (0.6, 0.8)", "outcome": "SOLVED", "key": "k",
      "inputs": {"b": 0.8}, "checks": [{"q": "v = (0.6, 0.9)", "inputs": {"b": 0.9}}]})j");
    EXPECT_EQ(slot_names(item), std::vector<std::string>{"b"});

    // A formula check compares SI values: 2 km is 2000 m.
    const DocumentedQuestion depth = built(R"({"q": "Depth: h = 5 km, r = 3", "outcome": "SOLVED", "key": "depth",
      "inputs": {"h": {"si": 5000}, "r": {"si": 3}},
      "checks": [{"q": "Depth: h = 2 km, r = 3", "inputs": {"h": {"si": 2000.0001}, "r": {"si": 3}}},
                 {"q": "Depth: h = 5 km, r = 4", "inputs": {"h": {"si": 5000}, "r": {"si": 5}}}]})",
                                           with_relation());
    // The first check reads 2 km as 2000 against 2000.0001, a relative difference of 5e-8, which
    // agrees and confirms h. The second leaves h alone and writes 4 where 5 is stated, which
    // speaks only about r.
    EXPECT_EQ(slot_names(depth), std::vector<std::string>{"h"}) << "r is refuted: 4 is not 5";
}

TEST(DocumentedChecks, DocumentedValuesEqual) {
    // The tolerance depends on where a number stands. Plain numbers and list items agree when they
    // differ by less than about one part in a million: 2.0 and 2.0000015 differ by 7.5e-7 of their
    // size. Numbers inside other texts must be much closer, so "1 eV" and "1.0000005 eV" differ. A
    // text that is a list compares as a list, with or without brackets and also against an array.
    // 1e400 does not even equal itself, as it is not finite.
    const struct {
        const char* a;
        const char* b;
        // When set, both values must be objects with a number under "si", and those numbers are
        // compared with the tolerance; a plain 1 or a text "1" never agrees. When not set, such
        // objects have to be written the same, so 1 and 1.0 under "si" differ.
        bool compare_si;
        bool equal;
    } rows[] = {
        {"1", "1.0000005", false, true},
        {"10", "10.1", false, false},
        {"2.0", "2.0000015", false, true},
        {"1e400", "1e400", false, false},
        {R"("x = 3")", R"("x = 3.0")", false, true},
        {R"("1 eV")", R"("1 eV")", false, true},
        {R"("1 eV")", R"("1 ev")", false, true},
        {R"("1 eV")", R"("1 keV")", false, false},
        {R"("1 eV")", R"("1.0000005 eV")", false, false},
        {R"("1 eV")", R"("1 eV more")", false, false},
        {R"("[1, 0]")", R"("1, 0")", false, true},
        {R"("[1, 2]")", R"("1, 2.000001")", false, true},
        {R"j("(1, 0)")j", "[1, 0]", false, true},
        {"[1, 0]", R"("1, 0")", false, true},
        {R"("1, a")", "[1, 0]", false, false},
        {"[1, [2, 3]]", "[1, [2, 3.000001]]", false, true},
        {"[1, 2]", "[1, 2, 3]", false, false},
        {"2", R"("2")", false, false},
        {"null", "null", false, true},
        {"true", "false", false, false},
        {R"({"si": 1})", R"({"si": 1})", false, true},
        {R"({"si": 1})", R"({"si": 1.0})", false, false},
        {R"({"si": 1})", R"({"si": 1.0000005})", true, true},
        {R"({"si": 1})", R"({"si": 1.1})", true, false},
        {R"({"si": 1})", "1", true, false},
        {R"({"si": "1"})", R"({"si": "1"})", true, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(documented_values_equal(json(r.a), json(r.b), r.compare_si), r.equal)
            << r.a << " and " << r.b << (r.compare_si ? " (si)" : "");
    }
}

TEST(DocumentedMatch, InputValuesAsJson) {
    // JSON has no spelling for NaN or infinity, so both become null. A floating 2.0 keeps its ".0"
    // and so stays distinct from an integer, and a JSON value keeps the spelling of its numbers,
    // as in 2.50, and loses only the spaces.
    const struct {
        InputValue value;
        const char* json;
    } rows[] = {
        {InputValue::floating(std::numeric_limits<double>::quiet_NaN()), "null"},
        {InputValue::floating(std::numeric_limits<double>::infinity()), "null"},
        {InputValue::integer(3), "3"},
        {InputValue::integer(-9000000000000000), "-9000000000000000"},
        {InputValue::floating(2.0), "2.0"},
        {InputValue::floating(0.1), "0.1"},
        {InputValue::floating(2.5e-7), "2.5e-07"},
        {InputValue::text("3 eV"), R"("3 eV")"},
        {InputValue::json(json("[1, [2.50]]")), "[1,[2.50]]"},
    };
    for (const auto& r : rows) EXPECT_EQ(write_json(input_value_to_json(r.value)), r.json);
}

TEST(DocumentedMatch, SymbolLikeWords) {
    // Symbol-like words keep their case when questions are compared, so this decides which words
    // may be written either way. A first capital is not enough in a longer word such as "Energy",
    // but it is in "E" or "Ab". "THE" stays ordinary despite its capitals. Letters beyond ASCII
    // count too: Σ is the only capital in its word.
    const struct {
        const char* text;
        bool symbol_like;
    } rows[] = {
        {"E", true},       {"V0", true},    {"kT", true},    {"eV", true},     {"MeV", true},
        {"Energy", false}, {"mass", false}, {"a", false},    {"the", false},   {"THE", false},
        {"\u00E9nergie\u03A3", true},       {"Ab", true},    {"abc", false},   {"\u0394E", true},
    };
    for (const auto& r : rows) {
        const auto tokens = normalize_and_tokenize(r.text);
        // Each text has to be a single token, since only the first one is judged.
        ASSERT_EQ(tokens.size(), 1u) << r.text;
        EXPECT_EQ(is_symbol_like_word(tokens[0]), r.symbol_like) << r.text;
    }
    EXPECT_FALSE(is_symbol_like_word(normalize_and_tokenize("5")[0])) << "only words";
    EXPECT_FALSE(is_symbol_like_word(normalize_and_tokenize("%")[0]));
}

// A package of two capabilities whose plain numbers take units: a reaction whose masses' meanings name
// the atomic mass unit and a collision whose energy's meaning names GeV; and a decay whose masses are in
// the unit its choice input sets, MeV/c^2 or u.
const ModelPackage& with_named_units() {
    // Built once on first use and kept for the whole run, so the reference handed out stays valid.
    static const ModelPackage package = [] {
        ModelPackage p;
        // The unit is taken from the wording of the meaning, so the text in brackets is test data:
        // changing "(GeV)" in a meaning changes which questions match.
        const auto number = [](const char* symbol, const char* meaning) {
            InputSpec in;
            in.symbol = symbol;
            in.kind = "number";
            in.type = "number";
            in.meaning = meaning;
            in.unit = unit_named_in_meaning(meaning);
            return in;
        };
        ProcedureSpec reaction;
        reaction.key = "reaction";
        reaction.inputs = {number("m_a", "projectile mass (u)"), number("m_b", "light product mass (u)")};
        ProcedureSpec collision;
        collision.key = "collision";
        collision.inputs = {number("m1", "beam mass (GeV/c^2)"), number("E1", "beam energy (GeV)"),
                            number("m2", "target mass (GeV/c^2)")};
        ProcedureSpec decay;
        decay.key = "decay";
        // These meanings name no unit, so a unit written after a mass can only be accepted through
        // the choice input added below.
        decay.inputs = {number("M", "mass of the parent"), number("m1", "mass of product 1")};
        InputSpec unit;
        unit.symbol = "unit";
        unit.type = "choice";
        unit.kind = "number";
        // The question writes the unit but the read gives the choice: "MeV/c^2" sets "MeV". The
        // meaning below is what links the short choice to the full unit of a mass.
        unit.choices = {"MeV", "u"};
        unit.meaning = "unit of the masses: MeV/c^2 (default) or u";
        decay.inputs.push_back(unit);
        p.procedures = {reaction, collision, decay};
        return p;
    }();
    return package;
}

// A worked question whose plain numbers are written with the unit their inputs take, or one a power of
// ten away, is the worked question: the numbers in that unit, shifted exactly. Any other unit makes
// another question.
TEST(DocumentedMatch, AUnitThePlainNumberTakesIsTheSameQuestion) {
    // Both masses are written once, so both are slots, and each may or may not carry its unit
    // independently of the other.
    constexpr const char* kReaction = R"({"q": "Reaction: m_a = 4.002603, m_b = 1.007825", "outcome": "SOLVED",
        "key": "reaction", "inputs": {"m_a": 4.002603, "m_b": 1.007825}})";
    // The number 1 is written twice, so m1 and m2 stay fixed and only E1 is a slot. This lets the
    // rows try units on fixed numbers and on a slot within one question.
    constexpr const char* kCollision = R"({"q": "Collision: m1 = 1, E1 = 7, m2 = 1", "outcome": "SOLVED",
        "key": "collision", "inputs": {"m1": 1, "E1": 7, "m2": 1}})";
    // Neither the question nor the inputs mention the choice, so "unit" appears in a read only
    // when the asked question writes a unit.
    constexpr const char* kDecay = R"({"q": "Decay: M = 139.57, m1 = 105.66", "outcome": "SOLVED", "key": "decay",
        "inputs": {"M": 139.57, "m1": 105.66}})";
    // Powers of ten are moved in the decimal number: 7e3 MeV and 0.007 TeV both give exactly 7 for
    // an input in GeV. A fixed number gets no such shift, so 1000 MeV/c^2 is refused where 1 is
    // documented. For the decay, 0.13957 GeV/c^2 is 139.57 MeV/c^2, which sets the choice to MeV,
    // and the bare second mass goes along with it; masses in MeV/c^2 and u together would need
    // both choices, so nothing is read.
    const ReadRow rows[] = {
        {kReaction, "Reaction: m_a = 4.002603 u, m_b = 1.007825 u", R"({"m_a":4.002603,"m_b":1.007825})",
         "the unit the meanings name"},
        {kReaction, "Reaction: m_a = 4.002603, m_b = 1.007825 u", R"({"m_a":4.002603,"m_b":1.007825})", "on one"},
        {kReaction, "Reaction: m_a = 4.002603 amu, m_b = 1.007825 Da", R"({"m_a":4.002603,"m_b":1.007825})",
         "other names of the atomic mass unit"},
        {kReaction, "Reaction: m_a = 4.002603 kg, m_b = 1.007825", "none", "a mass in another unit"},
        {kReaction, "Reaction: m_a = 4.002603 MeV/c^2, m_b = 1.007825", "none", "no power of ten away from u"},
        {kReaction, "Reaction: m_a = 4.002603 m, m_b = 1.007825", "none", "a unit of another kind"},
        {kReaction, "Reaction: m_a = 4.002603 %, m_b = 1.007825", "none", "a percentage is no mass"},
        {kCollision, "Collision: m1 = 1, E1 = 7 GeV, m2 = 1", R"({"m1":1,"E1":7,"m2":1})", "a slot in its unit"},
        {kCollision, "Collision: m1 = 1, E1 = 7e3 MeV, m2 = 1", R"({"m1":1,"E1":7,"m2":1})",
         "a power of ten away, shifted exactly"},
        {kCollision, "Collision: m1 = 1, E1 = 0.007 TeV, m2 = 1", R"({"m1":1,"E1":7,"m2":1})",
         "after a prefix the unit table lacks"},
        {kCollision, "Collision: m1 = 1, E1 = 9 GeV, m2 = 1", R"({"m1":1,"E1":9,"m2":1})", "another number in the slot"},
        {kCollision, "Collision: m1 = 1, E1 = 2.5 GeV, m2 = 1", R"({"m1":1,"E1":2.5,"m2":1})",
         "a slot of a whole number for an input of any number takes a number with a fraction, with a unit as without"},
        {kCollision, "Collision: m1 = 1, E1 = 2.5e3 MeV, m2 = 1", R"({"m1":1,"E1":2.5,"m2":1})", "and after its shift"},
        {kCollision, "Collision: m1 = 1, E1 = 1,429.06, m2 = 1", R"({"m1":1,"E1":1429.06,"m2":1})", "and in groups"},
        {kCollision, "Collision: m1 = 1, E1 = 9e3 MeV, m2 = 1", R"({"m1":1,"E1":9,"m2":1})", "a whole number after it"},
        {kCollision, "Collision: m1 = 1 GeV/c^2, E1 = 7, m2 = 1 GeV/c\u00b2", R"({"m1":1,"E1":7,"m2":1})",
         "the numbers written twice, fixed, in their unit too"},
        {kCollision, "Collision: m1 = 1 GeV, E1 = 7, m2 = 1 GeV", R"({"m1":1,"E1":7,"m2":1})",
         "a mass in GeV, c being 1"},
        {kCollision, "Collision: m1 = 1000 MeV/c^2, E1 = 7, m2 = 1", "none",
         "a fixed number stays the number it is"},
        {kCollision, "Collision: m1 = 1 J, E1 = 7, m2 = 1", "none", "no power of ten away from GeV/c^2"},
        {kDecay, "Decay: M = 139.57 MeV/c^2, m1 = 105.66 MeV/c^2", R"({"M":139.57,"m1":105.66,"unit":"MeV"})",
         "the unit the choice stands for sets it"},
        {kDecay, "Decay: M = 139.57 u, m1 = 105.66 u", R"({"M":139.57,"m1":105.66,"unit":"u"})", "the other choice"},
        {kDecay, "Decay: M = 0.13957 GeV/c^2, m1 = 105.66", R"({"M":139.57,"m1":105.66,"unit":"MeV"})",
         "a power of ten from one of its units"},
        {kDecay, "Decay: M = 139.57 MeV/c^2, m1 = 105.66 u", "none", "two choices at once"},
        {kDecay, "Decay: M = 139.57, m1 = 105.66", R"({"M":139.57,"m1":105.66})", "no unit: the choice is not set"},
    };
    // E1 is declared here as an input of any number, which is why its slot takes 2.5 although 7 is
    // documented; under no_relations a documented whole number accepts only whole ones.
    expect_reads(rows, with_named_units());
}

}  // namespace

}  // namespace ask_documented_test
