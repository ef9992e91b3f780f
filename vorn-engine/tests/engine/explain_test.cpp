#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/explain.h"
#include "engine/json.h"
#include "json_test_support.h"

namespace engine_explain_test {

using namespace vorn;
using vorn::test::parse;

namespace {

TEST(TemplatePlaceholder, ParsesPrefixAndName) {
    struct Case {
        const char* after_brace;
        std::optional<PlaceholderPrefix> prefix;
        const char* name;
        std::size_t length;
        const char* why;
    };
    const Case cases[] = {
        {"in:E} rest", PlaceholderPrefix::In, "E", 5, "input"},
        {"out:T_1}", PlaceholderPrefix::Out, "T_1", 8, "output with digit and underscore"},
        {"val:_x}", PlaceholderPrefix::Val, "_x", 7, "name may start with an underscore"},
        {"unit:V0}", PlaceholderPrefix::Unit, "V0", 8, "unit"},
        {"in:1x}", std::nullopt, "", 0, "a name may not start with a digit"},
        {"in:a-b}", std::nullopt, "", 0, "a hyphen is not part of a name"},
        {"in:}", std::nullopt, "", 0, "empty name"},
        {"In:E}", std::nullopt, "", 0, "the prefix is case-sensitive"},
        {"value:E}", std::nullopt, "", 0, "unknown prefix"},
        {"in:E", std::nullopt, "", 0, "no closing brace"},
        {"no colon here}", std::nullopt, "", 0, "no colon"},
        {" x} and {in:E}", std::nullopt, "", 0, "the first colon decides the prefix"},
        {"in:é}", std::nullopt, "", 0, "names are ASCII"},
    };
    for (const auto& c : cases) {
        const auto p = parse_template_placeholder(c.after_brace);
        ASSERT_EQ(p.has_value(), c.prefix.has_value()) << c.why;
        if (!p) continue;
        EXPECT_EQ(p->prefix, *c.prefix) << c.why;
        EXPECT_EQ(p->name, c.name) << c.why;
        EXPECT_EQ(p->length, c.length) << c.why;
    }
}

TEST(ValueText, DisplayRules) {
    struct Case {
        const char* json;
        std::optional<std::string> text;
        const char* why;
    };
    const Case cases[] = {
        {"2.0", "2", "a point: six significant digits drop the zero"},
        {"2", "2", "an integer text unchanged"},
        {"-0", "0", "negative zero integer text"},
        {"-0.0", "-0", "negative zero float keeps its sign"},
        {"0.123456789", "0.123457", "rounded to six digits"},
        {"1234567.0", "1.23457e+06", "exponent form from seven digits"},
        {"1e-5", "1e-05", "small exponent form"},
        {"12345678901234567890", "12345678901234567890", "a twenty-digit integer text is kept"},
        {"1e400", "inf", "out of range reads as infinity"},
        {"true", "yes", "true"},
        {"false", "no", "false"},
        {"null", std::nullopt, "null has no text"},
        {"\"3 eV\"", "3 eV", "a string without quotes"},
        {"[1, 2.5, \"a\", true]", "[1, 2.5, a, yes]", "a list"},
        {"[1, null]", std::nullopt, "a list holding null"},
        {R"({"re": 1.5, "im": -2})", "1.5 - 2i", "complex with a negative imaginary part"},
        {R"({"re": 1, "im": 0})", "1 + 0i", "complex with a zero imaginary part"},
        {R"({"re": 1, "im": -0.0})", "1 - 0i", "negative zero imaginary part"},
        {R"({"re": 0.1234567, "im": 1e7})", "0.123457 + 1e+07i", "both parts to six digits"},
        {R"({"im": 2, "re": 1})", "1 + 2i", "members in the other order"},
        {R"({"re": 1, "im": "x"})", std::nullopt, "a part that is not a number"},
        {R"({"re": 1, "im": 2, "k": 3})", "{re: 1, im: 2, k: 3}", "three members are an ordinary object"},
        {R"({"a": 1, "b": [2]})", "{a: 1, b: [2]}", "an ordinary object"},
        {R"({"a": null})", std::nullopt, "an object holding null"},
    };
    for (const auto& c : cases) EXPECT_EQ(value_text(parse(c.json)), c.text) << c.why;
}

// An approximate value is labelled only where, written in the exact output's unit, it shows other
// digits than the exact value; the exact value then comes in the approximation's own unit.
TEST(ApproximationShown, LabelsOnlyWhereTheShownDigitsDiffer) {
    struct Case {
        const char* approximates;
        const char* label;
        const char* value;
        const char* unit;
        const char* exact;
        const char* exact_unit;
        std::optional<std::string> exact_text;  // none: not labelled
        const char* why;
    };
    const Case cases[] = {
        {"lambda_rel_nm", "non-relativistic approximation, h/(mv)", "4.85262047076e-12", "m", "0.0042024926026", "nm",
         "4.20249e-12", "h/(m v) at half the speed of light, beside the exact value in nm"},
        {"lambda_rel_nm", "non-relativistic approximation, h/(mv)", "7.27389614254e-07", "m", "727.389614242", "nm",
         std::nullopt, "the two agree in the six digits shown, once in one unit"},
        {"p_rel", "", "1.000004", "kg*m/s", "1.000006", "kg*m/s", "1.00001", "a last shown digit apart"},
        {"p_rel", "", "1.0000001", "kg*m/s", "1.0000002", "kg*m/s", std::nullopt, "apart only beyond the shown digits"},
        {"", "", "2.0", "m", "3.0", "m", std::nullopt, "an output that approximates none"},
        {"q", "", "2.0", "", "3", "1", "3", "plain numbers, the one written with unit 1"},
        {"q", "", "2.0", "m", "\"3 m\"", "m", std::nullopt, "an exact value that is no number"},
        {"q", "", "2.0", "m", "null", "m", std::nullopt, "no exact value"},
        {"q", "", "\"2 m\"", "m", "3.0", "m", std::nullopt, "an approximate value that is no number"},
        {"q", "", "2.0", "zorkmid", "3.0", "m", std::nullopt, "a unit without a scale"},
    };
    for (const Case& c : cases) {
        OutputSpec spec;
        spec.symbol = "approximate";
        spec.approximates = c.approximates;
        spec.approximation = c.label;
        const auto shown = approximation_shown(spec, parse(c.value), c.unit, parse(c.exact), c.exact_unit);
        ASSERT_EQ(shown.has_value(), c.exact_text.has_value()) << c.why;
        if (!shown) continue;
        EXPECT_EQ(shown->exact_text, *c.exact_text) << c.why;
        EXPECT_EQ(shown->exact, c.approximates) << c.why;
        // Without a label of its own the value is still called what it is.
        EXPECT_EQ(shown->label, *c.label ? c.label : "approximation") << c.why;
    }
    EXPECT_EQ(value_text_in_unit(parse("0.5"), "nm", "m"), "5e-10");
    EXPECT_EQ(value_in_unit(parse("2"), "km", "m"), 2000.0);
    EXPECT_EQ(value_in_unit(parse("\"2\""), "km", "m"), std::nullopt);
}

// A response with E in both places, x only in the inputs, and units of every shape.
const char* const kResponse = R"({
  "inputs": {"E": {"value": 1, "unit": "eV"}, "x": {"value": 2.5, "unit": "1"},
             "n": {"value": 3, "unit": null}, "w": {"value": 4}, "odd": {"value": 5, "unit": 7},
             "bad": 5, "none": {"value": null, "unit": "m"}, "nov": {"unit": "m"}},
  "outputs": {"E": {"value": 2.0, "unit": "J"}, "T": {"value": 0.25, "unit": ""}}
})";

TEST(FillTemplate, PlaceholdersAndFailures) {
    const Json response = parse(kResponse);
    struct Case {
        const char* tmpl;
        std::optional<std::string> filled;
        const char* why;
    };
    const Case cases[] = {
        {"No placeholders at all.", "No placeholders at all.", "returned unchanged"},
        {"", "", "empty template"},
        {"{in:E} and {out:E}", "1 eV and 2 J", "in and out take their own side"},
        {"{val:E}", "2 J", "val prefers the outputs"},
        {"{val:x}", "2.5", "val falls back to the inputs; unit 1 is not written"},
        {"{unit:E}", "J", "unit alone, from the outputs first"},
        {"{unit:x}", std::nullopt, "unit 1 counts as no unit"},
        {"{unit:T}", std::nullopt, "an empty unit fails the unit placeholder"},
        {"{unit:n}", std::nullopt, "a null unit fails too"},
        {"{in:n} {in:w}", "3 4", "null and missing units write the value alone"},
        {"{in:odd}", "5 7", "a unit that is not a string is written as JSON"},
        {"{in:T}", std::nullopt, "in never looks at the outputs"},
        {"{out:x}", std::nullopt, "out never looks at the inputs"},
        {"{in:bad}", std::nullopt, "an entry that is not an object"},
        {"{in:none}", std::nullopt, "a value without a text"},
        {"{in:nov}", std::nullopt, "no value member"},
        {"T={out:T}, missing {out:Q}", std::nullopt, "one missing symbol fails the whole template"},
        {"{ not a placeholder } {out:T}", "{ not a placeholder } 0.25", "a brace with no colon after it stays"},
        {"{x:T} {out:T}", "{x:T} 0.25", "an unknown prefix stays as text"},
        {"{in:1E} {in:a-b} {out:T}", "{in:1E} {in:a-b} 0.25", "bad names stay as text"},
        {"{{out:T}}", "{0.25}", "a brace before a placeholder"},
        {"end {", "end {", "a brace at the end"},
        {"{out:T", "{out:T", "no closing brace: the brace stays"},
    };
    for (const auto& c : cases) EXPECT_EQ(fill_explanation_template(c.tmpl, response), c.filled) << c.why;
}

TEST(FillTemplate, MissingOrMistypedSidesCountAsEmpty) {
    EXPECT_EQ(fill_explanation_template("plain", Json()), "plain");
    EXPECT_EQ(fill_explanation_template("{in:E}", Json()), std::nullopt);
    EXPECT_EQ(fill_explanation_template("{out:T}", parse(R"({"inputs": [], "outputs": {"T": {"value": 1}}})")), "1");
    EXPECT_EQ(fill_explanation_template("{val:T}", parse(R"({"inputs": {"T": {"value": 1}}, "outputs": 3})")), "1");
}

// The explanation of barrier_transmission filled as the desktop does it: the reply of a solved answer
// is parsed back, its rows become the outputs and the form's values the inputs.
class BarrierExplanation : public ::testing::Test {
protected:
    static constexpr const char* kShort =
        "The transmission probability is {out:T} and the reflection probability is {out:R}.";
    static constexpr const char* kStandard =
        "This calculation determines how likely a particle is to pass through or bounce off a rectangular barrier. "
        "Given an incident energy of {in:E}, a barrier height of {in:V0}, and a width of {in:a}, the model computes "
        "the transmission probability as {out:T} and the reflection probability as {out:R}. The result indicates "
        "whether the particle tunnels through when its energy is lower than the barrier, or scatters over it when higher.";

    void SetUp() override {
        Answer a = new_answer(kSolved, "");
        a.value = 0.0235572385431;
        a.unit = "";
        a.solved_for = "T";
        a.si = {{"E", 1.602176634e-19}, {"V0", 3.204353268e-19}, {"a", 5e-10}, {"m", 9.109e-31}};
        a.values = {{"T", Json::number(0.0235572385431), ""},
                    {"R", Json::number(0.976442761457), ""},
                    {"kappa_a", Json::number(2.56139648187), ""},
                    {"regime", Json::string("tunnelling"), ""}};
        a.target = "T";
        a.name = "Barrier transmission";
        reply = parse(write_compute_reply(a));

        response = Json::object();
        Json inputs = Json::object();
        inputs.push_member("E", entry(Json::number(std::int64_t{1}), "eV"));
        inputs.push_member("V0", entry(Json::number(std::int64_t{2}), "eV"));
        inputs.push_member("a", entry(Json::number(0.5), "nm"));
        inputs.push_member("m", entry(Json::number(9.109e-31), "kg"));
        Json outputs = Json::object();
        for (const Json& row : reply.find("values")->items())
            outputs.set(row.items()[0].text(), entry(row.items()[1], row.items()[2].text()));
        response.push_member("inputs", std::move(inputs));
        response.push_member("outputs", std::move(outputs));
    }

    static Json entry(Json value, std::string unit) {
        Json e = Json::object();
        e.push_member("value", std::move(value));
        e.push_member("unit", Json::string(std::move(unit)));
        return e;
    }

    Json reply;
    Json response;
};

TEST_F(BarrierExplanation, StandardTemplateFills) {
    EXPECT_EQ(fill_explanation_template(kStandard, response),
              "This calculation determines how likely a particle is to pass through or bounce off a rectangular "
              "barrier. Given an incident energy of 1 eV, a barrier height of 2 eV, and a width of 0.5 nm, the "
              "model computes the transmission probability as 0.0235572 and the reflection probability as "
              "0.976443. The result indicates whether the particle tunnels through when its energy is lower than "
              "the barrier, or scatters over it when higher.");
}

TEST_F(BarrierExplanation, ShortTemplateFills) {
    EXPECT_EQ(fill_explanation_template(kShort, response),
              "The transmission probability is 0.0235572 and the reflection probability is 0.976443.");
}

TEST_F(BarrierExplanation, StandardFailsWithoutAnInputSoShortIsUsed) {
    response.members()[0].value.members().erase(response.members()[0].value.members().begin());  // drop E
    EXPECT_EQ(fill_explanation_template(kStandard, response), std::nullopt);
    EXPECT_TRUE(fill_explanation_template(kShort, response));
}

TEST(FillTemplate, ShortBarrierTemplateWithNullOrEmptyUnits) {
    const Json response = parse(R"({"inputs": {}, "outputs": {"T": {"value": 0.25, "unit": null},
                                                             "R": {"value": 0.75, "unit": ""}}})");
    EXPECT_EQ(fill_explanation_template(
                  "The transmission probability is {out:T} and the reflection probability is {out:R}.", response),
              "The transmission probability is 0.25 and the reflection probability is 0.75.");
}

}  // namespace

}  // namespace engine_explain_test
