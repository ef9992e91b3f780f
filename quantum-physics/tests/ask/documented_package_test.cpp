// The model's documented questions as the question reader builds them: the reader and the build tool
// that writes the checks must agree on every answered question, whatever capabilities the package
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ask/find/ask_forms.h"
#include "engine/json.h"
#include "lib.h"
#include "model_checks.h"

namespace ask_documented_package_test {

using namespace vorn;

namespace {

// Cuts a question down to the half-open range [first, end) of its tokens. Templates, documented
// questions and check questions all pass through this one function, so what is compared is cut in
// the same way on each side.
std::vector<QuestionToken> core_of(std::string_view text) {
    auto tokens = normalize_and_tokenize(text);
    const auto [first, end] = question_core_range(tokens);
    return {tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Collects the inputs whose value is read from the question's words. An input with any other
// source is not a slot and is left out.
std::set<std::string> slot_names(const DocumentedQuestion& dq) {
    std::set<std::string> names;
    for (const auto& input : dq.inputs)
        if (std::holds_alternative<DocumentedInput::FromQuestion>(input.source)) names.insert(input.name);
    return names;
}

// The inputs that the build tool writes a check for: each generated check changes exactly one.
std::set<std::string> generated_check_names(const std::string& q, const Json& inputs) {
    std::set<std::string> names;
    const Json checks = model_tools::generated_checks(q, inputs);
    for (const Json& check : checks.items()) {
        std::vector<std::string> changed;
        // Finds the changed input by comparing each value with the documented one. Every input of
        // a check must also exist in the documented inputs, since the lookup is dereferenced
        // without a test.
        for (const JsonMember& m : check.find("inputs")->members())
            if (!(m.value == *inputs.find(m.key))) changed.push_back(m.key);
        EXPECT_EQ(changed.size(), 1u) << check.find("q")->text();
        names.insert(changed.begin(), changed.end());
    }
    return names;
}

// Matches the question's text exactly, so rewording a documented question makes its tests fail
// here. The failure is recorded but does not stop the caller, which must test for null before
// using the result.
const Json* documented_form(std::string_view q) {
    for (const Json& form : quantum_physics::model_registry().forms)
        if (form.find("q")->text() == q) return &form;
    ADD_FAILURE() << "no documented question " << q;
    return nullptr;
}

// Every answered documented question becomes a template; its checks refute no slot; the slots that
// stand are exactly the inputs the build tool writes a check for; the template reads the question's
// own inputs back, and every slot reads a changed value from some check through the whole template.
TEST(DocumentedPackage, ReaderAndCheckGeneratorAgree) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    int answered = 0;
    for (const Json& form : registry.forms) {
        const std::string q = form.find("q")->text();
        SCOPED_TRACE(q);
        const auto dq = build_documented_questions(form, registry);
        ASSERT_TRUE(dq) << "left out of the index";
        // A question without an answer is still in the index, but as an entry with no key and no
        // inputs, so there is no template to check.
        if (form.find("outcome")->text() != "SOLVED") {
            EXPECT_TRUE(dq->key.empty());
            EXPECT_TRUE(dq->inputs.empty());
            continue;
        }
        ++answered;
        const Json& inputs = *form.find("inputs");
        const std::string key = form.find("key")->text();
        // The key may belong to something other than a relation, and the pointer is then null.
        // Values are compared in SI units only when there is a relation.
        const RelationSpec* relation = find_record_by_key(registry.relations, key);
        const bool compare_si = relation != nullptr;
        EXPECT_EQ(dq->key, key);

        const auto core = core_of(q);
        // Repeats the choice of slots and the run of the checks outside the builder, because the
        // finished question does not show which slots were refuted. The message may call front()
        // because it is evaluated only when the list is not empty.
        const auto slots = choose_documented_slots(core, inputs, relation, registry);
        const CheckVerdicts verdicts =
            run_documented_checks(slots, core, key, inputs, *form.find("checks"), relation, registry);
        EXPECT_TRUE(verdicts.refuted.empty()) << "refuted: " << verdicts.refuted.front();

        const std::set<std::string> standing = slot_names(*dq);
        EXPECT_EQ(standing, generated_check_names(q, inputs));

        const auto own = match_documented_question(*dq, core);
        ASSERT_TRUE(own) << "the documented question does not match its own template";
        // Pairs the values by position, so the match must return its inputs in the order in which
        // the documented question lists them.
        for (std::size_t k = 0; k < own->size(); ++k) {
            const Json& documented = inputs.members()[k].value;
            EXPECT_TRUE(documented_values_equal(documented, input_value_to_json((*own)[k].value), compare_si))
                << (*own)[k].name << " reads " << write_json(input_value_to_json((*own)[k].value));
        }

        std::set<std::string> exercised;
        for (const Json& check : form.find("checks")->items()) {
            const auto read = match_documented_question(*dq, core_of(check.find("q")->text()));
            // A check that the template does not match is no failure by itself. If that leaves a
            // slot without any changed value, the comparison after the loop reports it.
            if (!read) continue;
            const Json& stated = *check.find("inputs");
            for (const ComputeInput& input : *read) {
                const Json value = input_value_to_json(input.value);
                const Json* written = stated.find(input.name);
                ASSERT_NE(written, nullptr) << check.find("q")->text() << " states no " << input.name;
                EXPECT_TRUE(documented_values_equal(*written, value, compare_si))
                    << check.find("q")->text() << ": " << input.name << " reads " << write_json(value);
                // Only a value that differs from the documented one counts. A slot that gave back
                // the documented value whatever the question said would otherwise pass as read.
                if (!documented_values_equal(*inputs.find(input.name), value, compare_si)) exercised.insert(input.name);
            }
        }
        EXPECT_EQ(exercised, standing) << "every slot reads a changed value from a check";
    }
    // Without this the test would pass on a registry that has no solved question, having checked
    // nothing.
    EXPECT_GT(answered, 0);
}

TEST(DocumentedPackage, SlotsOfWorkedQuestions) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const struct {
        const char* q;
        std::set<std::string> slots;
        const char* why;
    } rows[] = {
        {"Clebsch-Gordan coefficient: j1 = 0.5, m1 = 0.5, j2 = 0.5, m2 = -0.5, J = 1, M = 0", {"m2", "J", "M"},
         "0.5 is written three times"},
        {"Bohr level: Z = 1, n = 1", {}, "1 is written twice"},
        {"Bohr level: Z = 2, n = 3", {"Z", "n"}, "each value once"},
        {"Barrier transmission: E = 1 eV, V0 = 2 eV, a = 0.5 nm, m = 9.109e-31 kg", {"E", "V0", "a", "m"},
         "values with units"},
    };
    for (const auto& r : rows) {
        const Json* form = documented_form(r.q);
        if (!form) continue;
        const auto dq = build_documented_questions(*form, registry);
        ASSERT_TRUE(dq) << r.q;
        EXPECT_EQ(slot_names(*dq), r.slots) << r.q << ": " << r.why;
    }
}

TEST(DocumentedPackage, BohrLevelReadsWholeNumbers) {
    const Json* form = documented_form("Bohr level: Z = 2, n = 3");
    ASSERT_NE(form, nullptr);
    const auto dq = build_documented_questions(*form, quantum_physics::model_registry());
    ASSERT_TRUE(dq);
    const auto read = match_documented_question(*dq, core_of("Bohr level: Z = 7, n = 4"));
    ASSERT_TRUE(read);
    const std::vector<ComputeInput> expected = {{"Z", InputValue::integer(7)}, {"n", InputValue::integer(4)}};
    EXPECT_EQ(*read, expected);
    // A value of the wrong kind makes the whole match fail; the template does not return Z = 7
    // with n left open.
    EXPECT_FALSE(match_documented_question(*dq, core_of("Bohr level: Z = 7, n = 4.5"))) << "n is whole";
    EXPECT_FALSE(match_documented_question(*dq, core_of("Bohr level: Z = 7, N = 4"))) << "a symbol keeps its case";
}

}  // namespace

}  // namespace ask_documented_package_test
