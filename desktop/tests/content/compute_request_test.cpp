// The compute request of a form, the explanation's inputs, and the reading of the engine's reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "compute.h"
#include "search.h"
#include "content_support.h"

namespace content_compute_request_test {

namespace {

using namespace zemrak;
using vorn::Json;

// Builds one form field by hand, so a case can set just the parts that matter to it. `kind_unit`
// is the unit the quantity is declared with and `unit` is what stands in the unit box; the cases
// below rely on the two being separate. `type` goes into `kind` and decides how the explanation
// reads the text.
InputField field(std::string name, std::string kind_unit, std::string value, std::string unit,
                 std::string type = "number") {
    InputField f;
    f.name = std::move(name);
    // Read from `f.name`, not `name`, which has already been moved from. The "the " prefix makes
    // an input's label recognisable: a row labelled "the m" can only have taken it from the form,
    // not from the capability's outputs.
    f.label = "the " + f.name;
    f.kind_unit = std::move(kind_unit);
    f.kind = std::move(type);
    f.value = std::move(value);
    f.unit = std::move(unit);
    return f;
}

// A form around the given fields, with the fixed key "k" that the expected request texts repeat.
// Leaving out `target` differs from passing an empty one: the first is written as `null`, the
// second as `""`.
CapFormInit form_of(std::vector<InputField> inputs, std::optional<std::string> target = std::nullopt) {
    CapFormInit form;
    form.capability_key = "k";
    form.inputs = std::move(inputs);
    form.target = std::move(target);
    form.model_id = "quantum_physics";
    return form;
}

// ---- The request -----------------------------------------------------------------------------------

TEST(ComputeRequest, PhotonEnergyWorkedExampleSendsItsOneInputAndShowsTheMethod) {
    const std::optional<CapFormInit> form = build_capability_form("photon_energy");
    ASSERT_TRUE(form);
    // The form goes through the whole path here: the request is written, the engine computes, and
    // the reply is read back into rows.
    const ComputeOutput out = compute_request(bundled_models()[0], *form);
    // Compared as text, so the order of the members, the unit joined to its value and the explicit
    // `null` target are all fixed by this line.
    EXPECT_EQ(out.request_text, R"({"key":"photon_energy","inputs":{"lam":"5e-07 m"},"target":null})");
    ASSERT_TRUE(out.result.solved) << out.result.outcome << ": " << out.result.message;
    EXPECT_EQ(out.result.outcome, "SOLVED");
    EXPECT_EQ(out.result.method, "Photon energy from wavelength: E = h c/lambda, f = c/lambda, p = h/lambda");
    EXPECT_GT(out.result.elapsed_ms, 0.0);
    ASSERT_FALSE(out.result.values.empty());
    EXPECT_EQ(out.result.values[0].name, "E");
    EXPECT_FALSE(out.result.values[0].label.empty()) << "the output's meaning from the description";
    EXPECT_TRUE(out.result.explanation) << "the worked example fills its explanation template";
}

// `form_request` makes two things from one form, and each case checks both. The engine's text
// carries every value as a string with its unit, such as "3 m/s"; the explanation's inputs keep
// value and unit apart and give the value its JSON type, such as 3 and "m/s".
TEST(ComputeRequest, InputsAreTrimmedJoinedAndLeftOutAsTheFormSays) {
    struct Case {
        const char* why;
        CapFormInit form;
        const char* request;
        const char* explain_inputs;
    };
    // For a dimensionless kind, "1", the unit box is ignored even when filled: value "3" with unit
    // "kg" is sent as "3". Text for the engine is trimmed but otherwise left as typed, so "+007"
    // and "TRUE" reach it unchanged, while the explanation gets 7 and true.
    const Case cases[] = {
        {"the target is sent as the target, never as an input",
         form_of({field("m", "kg", "2", "kg"), field("v", "m/s", "3", "m/s")}, "m"),
         R"({"key":"k","inputs":{"v":"3 m/s"},"target":"m"})", R"({"v":{"value":3,"unit":"m/s"}})"},
        {"an empty target name is still a target",
         form_of({field("m", "kg", "2", "kg")}, ""), R"({"key":"k","inputs":{"m":"2 kg"},"target":""})",
         R"({"m":{"value":2,"unit":"kg"}})"},
        {"a blank value is left out even with a unit", form_of({field("m", "kg", "  \t", "kg"), field("n", "", "4", "")}),
         R"({"key":"k","inputs":{"n":"4"},"target":null})", R"({"n":{"value":4,"unit":""}})"},
        {"a dimensionless kind sends the value alone", form_of({field("n", "1", "3", "kg")}),
         R"({"key":"k","inputs":{"n":"3"},"target":null})", R"({"n":{"value":3,"unit":""}})"},
        {"value and unit are trimmed and joined by one blank", form_of({field("m", "kg", " 3 ", " kg ")}),
         R"({"key":"k","inputs":{"m":"3 kg"},"target":null})", R"({"m":{"value":3,"unit":"kg"}})"},
        {"an empty unit box sends the value alone", form_of({field("m", "kg", "3", "  ")}),
         R"({"key":"k","inputs":{"m":"3"},"target":null})", R"({"m":{"value":3,"unit":""}})"},
        {"a boolean's word is true for the explanation and text for the engine",
         form_of({field("b", "", "TRUE", "", "boolean")}), R"({"key":"k","inputs":{"b":"TRUE"},"target":null})",
         R"({"b":{"value":true,"unit":""}})"},
        {"an integer loses its plus sign and leading zeros", form_of({field("n", "", "+007", "", "integer")}),
         R"({"key":"k","inputs":{"n":"+007"},"target":null})", R"({"n":{"value":7,"unit":""}})"},
        {"texts are escaped", form_of({field("g", "", "say \"hi\"", "", "text")}),
         R"({"key":"k","inputs":{"g":"say \"hi\""},"target":null})", R"({"g":{"value":"say \"hi\"","unit":""}})"},
    };
    for (const Case& c : cases) {
        const FormRequest request = form_request(c.form);
        EXPECT_EQ(request.text, c.request) << c.why;
        // Written out as JSON before comparing, so that a number and a string with the same
        // characters count as different: 3 is not "3".
        EXPECT_EQ(vorn::write_json(request.explain_inputs), c.explain_inputs) << c.why;
    }
}

// The type decides as much as the text: "true" becomes a JSON boolean only for a boolean field and
// stays a string for a number. Text that is not wholly a finite number is kept as a quoted string
// instead of being cut short, so "5 eV" does not turn into 5.
TEST(ComputeRequest, ExplanationValuesReadNumbersOnlyWhenTheWholeTextIsOne) {
    struct Case {
        const char* type;
        const char* value;
        const char* json;
    };
    // Integers keep their minus sign while leading zeros go, so "-012" gives -12 and "-000" gives
    // -0. A number written with an exponent stays a floating-point one, hence 1000.0 for "1e3".
    // "1e400" is beyond the range of a double and therefore stays text.
    const Case cases[] = {
        {"boolean", "False", "false"},      {"number", "true", "\"true\""},  // only a boolean's words
        {"integer", "-000", "-0"},          {"integer", "000", "0"},        {"integer", "-012", "-12"},
        {"number", "2.50", "2.5"},          {"number", ".5", "0.5"},        {"number", "1e3", "1000.0"},
        {"number", "-1.5e-3", "-0.0015"},   {"number", "+2.5", "2.5"},
        {"number", "1e400", "\"1e400\""},  // not finite
        {"number", "1e", "\"1e\""},         {"number", "e5", "\"e5\""},     {"number", "1.2.3", "\"1.2.3\""},
        {"number", "--5", "\"--5\""},       {"number", "+-5", "\"+-5\""},   {"number", "5 eV", "\"5 eV\""},
        {"vector", "1, 2, 3", "\"1, 2, 3\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorn::write_json(explanation_value(c.type, c.value)), c.json) << c.type << " " << c.value;
}

// ---- The reply ----------------------------------------------------------------------------------------

TEST(ComputeReply, AnUnreadableOrRefusedReplyHasNoRows) {
    const CapFormInit form = form_of({field("m", "kg", "2", "kg")});
    // Text that does not parse still gives a usable result: an internal error with an empty
    // message and the time that was passed in.
    const ComputeResult garbage = read_compute_reply("not json {", form, Json::object(), nullptr, nullptr, 3.5);
    EXPECT_EQ(garbage.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(garbage.message, "");
    EXPECT_FALSE(garbage.solved);
    EXPECT_EQ(garbage.elapsed_ms, 3.5);

    // The refusal carries values, a name and assumptions on purpose. Only the outcome, the message
    // and the time may come through, so that a refused computation never shows rows.
    const ComputeResult refused = read_compute_reply(
        R"({"outcome":"NEEDS_INPUT","message":"give v","values":[["x",1,"m"]],"name":"N","assumptions":["a"]})", form,
        Json::object(), nullptr, nullptr, 1.25);
    EXPECT_EQ(refused.outcome, "NEEDS_INPUT");
    EXPECT_EQ(refused.message, "give v");
    EXPECT_EQ(refused.elapsed_ms, 1.25);
    EXPECT_TRUE(refused.values.empty());
    EXPECT_TRUE(refused.method.empty());
    EXPECT_TRUE(refused.assumptions.empty());
    EXPECT_FALSE(refused.explanation);

    // Valid JSON with members of the wrong type: a number as the outcome counts as no outcome, and
    // a list as the message is read as an empty one.
    const ComputeResult no_outcome = read_compute_reply(R"({"outcome":7,"message":[1]})", form, Json::object(),
                                                        nullptr, nullptr, 0.0);
    EXPECT_EQ(no_outcome.outcome, "INTERNAL_ERROR");
    EXPECT_EQ(no_outcome.message, "");
}

// Puts each row on a line of its own with its fields parted by bars, so one comparison covers the
// number of rows, their order and their contents. The approximation fields are not included; they
// have their own test.
std::string rows_text(const ComputeResult& result) {
    std::string out;
    for (const ValueRow& r : result.values)
        out += r.name + "|" + r.label + "|" + r.value_text + "|" + r.full_text + "|" + r.unit + "\n";
    return out;
}

TEST(ComputeReply, RowsMethodAndAssumptions) {
    CapData cap;
    // "m" is both an output here and an input of the form, with different labels. The expected row
    // says "the m", so the input's label wins; "T" is only an output and takes its label from this
    // list.
    cap.outputs = {{"T", "transmission probability", ""}, {"m", "not the input's label", "kg"}};
    const CapFormInit form = form_of({field("m", "kg", "2", "kg")});
    struct Case {
        const char* why;
        const char* reply;
        const char* rows;
        const char* method;
    };
    // Each row holds a short text for display and the full one: 0.12345678901234567 is shown to
    // six significant digits as 0.123457, while the full text keeps the reply's own spelling, as
    // 1.5e3 does beside 1500. Unit "1" becomes an empty unit. A list with a `null` in it is shown
    // as its JSON text, and the bare 7, which is no list, still gives a row, without a name. The
    // method joins name and equation, but writes them once when they are the same.
    const Case cases[] = {
        {"every value kind, labels from the outputs and the inputs",
         R"({"outcome":"SOLVED","values":[["T",0.12345678901234567,"1"],["m",2,"kg"],["s","left","1"],)"
         R"(["b",true,""],["n",null,""],["v",[1,2.5],"m"],["z",{"re":1,"im":-2},""],["q",[1,null],""],7],)"
         R"("name":"Barrier","equation":"Barrier"})",
         "T|transmission probability|0.123457|0.12345678901234567|\n"
         "m|the m|2|2|kg\n"
         "s||left|left|\n"
         "b||true|true|\n"
         "n||none|null|\n"
         "v||[1, 2.5]|[1,2.5]|m\n"
         "z||1 - 2i|{\"re\":1,\"im\":-2}|\n"
         "q||[1,null]|[1,null]|\n"
         "||none|null|\n",
         "Barrier"},
        {"an empty value list falls back to the primary value, named by the target",
         R"({"outcome":"SOLVED","values":[],"value":1.5e3,"unit":"eV","target":"E","name":"N","equation":"E = x"})",
         "E||1500|1.5e3|eV\n", "N: E = x"},
        {"without a target the primary value is named value",
         R"({"outcome":"SOLVED","value":"x","equation":"E = x"})", "value||x|x|\n", ": E = x"},
        {"no values and no value: no rows", R"({"outcome":"SOLVED","value":null,"name":"N"})", "", "N"},
    };
    for (const Case& c : cases) {
        const ComputeResult result = read_compute_reply(c.reply, form, Json::object(), &cap, nullptr, 0.0);
        ASSERT_TRUE(result.solved) << c.why;
        EXPECT_EQ(rows_text(result), c.rows) << c.why;
        EXPECT_EQ(result.method, c.method) << c.why;
    }

    // The reply names no target, so the name comes from the form; the earlier case with "E" shows
    // a target named by the reply. The label is still found among the inputs although that field
    // is blank.
    const ComputeResult targeted =
        read_compute_reply(R"({"outcome":"SOLVED","value":2})", form_of({field("m", "kg", "", "")}, "m"),
                           Json::object(), &cap, nullptr, 0.0);
    EXPECT_EQ(rows_text(targeted), "m|the m|2|2|\n") << "the form's target names the row";

    // The 3 among the assumptions is dropped and the texts around it keep their order.
    const ComputeResult assumed = read_compute_reply(
        R"({"outcome":"SOLVED","assumptions":["non-relativistic",3,"vacuum"]})", form, Json::object(), &cap, nullptr, 0.0);
    EXPECT_EQ(assumed.assumptions, (std::vector<std::string>{"non-relativistic", "vacuum"}));
}

// A value given by an approximate formula beside the exact one says what it is and shows the exact value
// in its own unit, where the two differ in the digits shown; where they agree, the row is as any other.
TEST(ComputeReply, AnApproximationThatShowsOtherDigitsIsLabelledWithTheExactValueBeside) {
    vorn::ProcedureSpec procedure;
    // Only the three members that matter here are set. An empty `approximates` marks an output
    // that stands for itself.
    const auto output = [](std::string symbol, std::string approximates, std::string label) {
        vorn::OutputSpec spec;
        spec.symbol = std::move(symbol);
        spec.approximates = std::move(approximates);
        spec.approximation = std::move(label);
        return spec;
    };
    // Each pair tests one condition: "p" has its own label, "lam" has none and its exact partner
    // is in another unit, "q" differs from its partner only beyond the digits shown, and "r"
    // points to a symbol that the reply does not contain.
    procedure.outputs = {output("p", "p_rel", "non-relativistic approximation, m v"), output("p_rel", "", ""),
                         output("lam", "lam_rel_nm", ""), output("lam_rel_nm", "", ""), output("q", "q_rel", ""),
                         output("q_rel", "", ""), output("r", "absent", "")};
    // The exact wavelength is given in nm and the approximate one in m. 0.0042024926026 nm is
    // 4.2024926026e-12 m, so the text expected beside "lam" is 4.20249e-12. For "q", 2.0000001 and
    // 2.0000002 both show as 2, so no label is due.
    const char* reply = R"({"outcome":"SOLVED","values":[["p",1.36546226723e-22,"kg*m/s"],)"
                        R"(["p_rel",1.5767000151e-22,"kg*m/s"],["lam",4.85262047076e-12,"m"],)"
                        R"(["lam_rel_nm",0.0042024926026,"nm"],["q",2.0000001,""],["q_rel",2.0000002,""],["r",1,""]]})";
    const ComputeResult result =
        read_compute_reply(reply, form_of({}), Json::object(), nullptr, nullptr, 0.0, &procedure);
    struct Row {
        const char* name;
        const char* approximation;
        const char* exact_text;
        const char* why;
    };
    const Row rows[] = {
        {"p", "non-relativistic approximation, m v", "1.5767e-22", "a momentum 15 % short of the exact one"},
        {"p_rel", "", "", "the exact value itself"},
        {"lam", "approximation", "4.20249e-12", "no label of its own; the exact value in m, as lam is"},
        {"lam_rel_nm", "", "", "the exact value itself"},
        {"q", "", "", "the two agree in the digits shown"},
        {"r", "", "", "what it approximates is not in the answer"},
    };
    // Labelling must not remove or merge rows: the exact values stay in the list as rows of their
    // own.
    ASSERT_EQ(result.values.size(), 7u);
    for (const Row& r : rows) {
        const auto row = std::ranges::find(result.values, std::string(r.name), &ValueRow::name);
        ASSERT_NE(row, result.values.end()) << r.name;
        EXPECT_EQ(row->approximation, r.approximation) << r.why;
        EXPECT_EQ(row->exact_text, r.exact_text) << r.why;
    }
    // Without the capability's record nothing is known to approximate anything.
    for (const ValueRow& row : read_compute_reply(reply, form_of({}), Json::object(), nullptr, nullptr, 0.0).values)
        EXPECT_TRUE(row.approximation.empty() && row.exact_text.empty()) << row.name;
}

// The model's own approximations, computed: labelled where relativity shows in the digits, not where it
// does not. Exact values from h/(gamma m v) and p = sqrt(K (K + 2 m c^2))/c.
TEST(ComputeRequest, TheModelsApproximationsAreLabelledWhereRelativityShows) {
    struct Case {
        const char* key;
        std::vector<std::pair<const char*, const char*>> inputs;  // name, value and unit
        std::vector<std::pair<const char*, const char*>> labelled;  // output, exact value in its unit
        const char* why;
    };
    // At half the speed of light gamma is 1/sqrt(0.75), about 1.155, which changes the first
    // digits of the momentum. At 1000 m/s, and for a proton through 1 V, the correction is smaller
    // than one part in a billion, far below the six digits shown, so those cases expect no labels.
    const Case cases[] = {
        {"de_broglie_wavelength_mv", {{"m", "9.1093837139e-31 kg"}, {"v", "0.5 c"}},
         {{"p", "1.5767e-22"}, {"lam", "4.20249e-12"}, {"lambda_nm", "0.00420249"}}, "an electron at half the speed of light"},
        {"de_broglie_wavelength_mv", {{"m", "9.1093837139e-31 kg"}, {"v", "1000 m/s"}}, {}, "an electron at 1000 m/s"},
        {"de_broglie_accelerated", {{"V", "1 MV"}, {"particle", "electron"}},
         {{"lambda_nonrel", "8.71919e-13"}, {"lambda_nonrel_nm", "0.000871919"}}, "an electron through 1 MV"},
        {"de_broglie_accelerated", {{"V", "1 V"}, {"particle", "proton"}}, {}, "a proton through 1 V"},
    };
    for (const Case& c : cases) {
        std::optional<CapFormInit> form = build_capability_form(c.key);
        ASSERT_TRUE(form) << c.key;
        // Only the fields named in the case are overwritten; the others keep what
        // `build_capability_form` put there.
        for (InputField& f : form->inputs)
            for (const auto& [name, value] : c.inputs)
                if (f.name == name) {
                    // The form keeps value and unit in separate boxes, so a text such as "0.5 c"
                    // has to be split before it is stored; `form_request` joins the two again for
                    // the engine.
                    const ReadInput read = split_value_unit(name, value);
                    f.value = read.value;
                    f.unit = read.unit;
                }
        const ComputeOutput out = compute_request(bundled_models()[0], *form);
        ASSERT_TRUE(out.result.solved) << c.why << ": " << out.result.message;
        // Goes through the rows of the answer, not the table, so an output that is not listed must
        // be without a label. With an empty list this holds for the whole answer.
        for (const ValueRow& row : out.result.values) {
            const auto labelled = std::ranges::find(c.labelled, row.name, [](const auto& l) { return std::string(l.first); });
            if (labelled == c.labelled.end()) {
                EXPECT_TRUE(row.approximation.empty()) << c.why << ": " << row.name << " " << row.approximation;
                continue;
            }
            // Only the beginning is compared, because the rest of the label belongs to the single
            // output.
            EXPECT_TRUE(row.approximation.starts_with("non-relativistic approximation, ")) << c.why << ": " << row.name;
            // The exact value is expected in the row's own unit: 4.20249e-12 for `lam` in m and
            // 0.00420249 for `lambda_nm` are the same length.
            EXPECT_EQ(row.exact_text, labelled->second) << c.why << ": " << row.name;
        }
    }
}

TEST(ComputeReply, TheExplanationTakesTheFirstTemplateThatFills) {
    const CapFormInit form = form_of({field("m", "kg", "2", "kg")});
    // Taken from `form_request`, so the templates see "m" in the shape a real form gives it: value
    // 2 with unit "kg", which `{in:m}` writes as "2 kg".
    const Json inputs = form_request(form).explain_inputs;
    // "T" comes twice, and the expected text has 0.25: the later value replaces the earlier one.
    // Its unit "1" adds nothing after the number, whereas "E" is written with its unit as "3 eV".
    const char* reply = R"({"outcome":"SOLVED","values":[["T",0.5,"1"],["T",0.25,"1"],["E",3,"eV"]]})";
    struct Case {
        std::optional<std::string> standard;
        std::optional<std::string> short_;
        std::optional<std::string> filled;
    };
    // One placeholder without a value, such as `{out:missing}`, rejects its whole template and the
    // short one is tried. An empty standard template is passed over in the same way. `{val:...}`
    // finds outputs and inputs alike: "E" comes from the reply, "m" from the form.
    const Case cases[] = {
        {"T is {out:T} for {in:m}; E {out:E}.", "short", "T is 0.25 for 2 kg; E 3 eV."},
        {"{out:missing}", "E = {val:E}", "E = 3 eV"},
        {"", "m = {val:m}", "m = 2 kg"},
        {std::nullopt, "{unit:T}", std::nullopt},  // a dimensionless unit is no unit
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Explain explain{c.standard, c.short_};
        const ComputeResult result = read_compute_reply(reply, form, inputs, nullptr, &explain, 0.0);
        // Both sides are optional, so a case that expects nothing fails if an empty or half-filled
        // text is returned instead.
        EXPECT_EQ(result.explanation, c.filled) << c.standard.value_or("(none)");
    }
}

}  // namespace

}  // namespace content_compute_request_test
