/*
 * Tests how load_model_package turns a JSON document into kinds, relations, procedures, labels and
 * forms, and how records are then found by key. Documents are built from small valid texts in
 * which a test changes one thing, so an error can be traced to that change. Two behaviours are
 * held apart: some wrong shapes stop the load with an exact message, while others are passed over
 * or take a default. The load runs first in each test and its success or failure is asserted
 * before the package or the error is looked at. Several expectations depend on the order in which
 * the loader reads the document, since it reports just the first failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/pack.h"

namespace engine_pack_test {

using namespace vorn;

namespace {

// A small valid relation; tests replace one member at a time.
const std::string kRelation =
    R"({"key": "r", "symbols": {"x": {"kind": "length"}, "y": {}}, "order": ["x"],)"
    R"( "forms": {"x": [{"form": {"s": "x"}, "terms": [], "bounded_terms": []}]},)"
    R"( "residual_terms": [], "residual_bounded": []})";

// Wraps a relation in a package whose single kind is length, so a relation that names another kind
// is refused as unknown. The text is pasted in as it stands, so two records separated by a comma
// also work.
std::string with_relation(const std::string& rel) {
    return R"({"kinds": {"length": {"unit": "m", "dim": ["0", "1"]}}, "relations": [)" + rel + "]}";
}

// The same frame for procedures; relations stays present but empty, because a package without it
// is refused.
std::string with_procedure(const std::string& proc) {
    return R"({"kinds": {"length": {"unit": "m", "dim": ["0", "1"]}}, "relations": [], "procedures": [)" + proc + "]}";
}

// Changes the first match. A pattern that is not found fails the test, since otherwise a case
// would quietly load the unchanged document. EXPECT is used because ASSERT returns without a value
// and cannot stand in a function that returns a string.
std::string replace(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// document and error own their text, as most documents are joined together at run time.
struct LoadFailure {
    std::string document;
    std::string error;
    const char* why;
};

TEST(LoadModelPackage, StopsAtTheFirstFailureWithItsText) {
    // The rows fix the order of checks as well as the messages. The kind a with the exponent x
    // comes in a document that also lacks relations, yet the dimension is reported, so kinds are
    // read before relations are looked for. Structural errors are short and general, while the
    // later rows name the record, and conditions and equations are numbered from 1 in them.
    const LoadFailure cases[] = {
        {"{", "EOF while parsing an object at line 1 column 2", "not JSON: the reader's own text"},
        {R"({"relations": []})", "no kinds", "kinds missing"},
        {R"({"kinds": [], "relations": []})", "no kinds", "kinds not an object"},
        {R"({"kinds": {}})", "no relations", "relations missing, checked after the kinds"},
        {R"({"kinds": {"a": {"dim": ["x"]}}})", "bad dimension of a", "a bad exponent comes before relations"},
        {R"({"kinds": {"speed": {"dim": ["0", "1", "1/0"]}}, "relations": []})", "bad dimension of speed",
         "a zero denominator"},
        {R"({"kinds": {"big": {"dim": ["9223372036854775808"]}}, "relations": []})", "bad dimension of big",
         "an exponent beyond 64 bits"},
        {R"({"kinds": {}, "relations": {}})", "no relations", "relations not an array"},
        {with_relation(replace(kRelation, R"("symbols": {"x": {"kind": "length"}, "y": {}})", R"("symbols": [])")),
         "no symbols", "symbols not an object"},
        {with_relation(replace(kRelation, R"("kind": "length"})", R"("kind": "length", "default": {"unit": "m"}})")),
         "r: bad default", "a default without a value"},
        {with_relation(replace(kRelation, R"("kind": "length"})", R"("kind": "length", "default": {"value": [1]}})")),
         "r: bad default", "a default value that is neither a number nor a text"},
        {with_relation(replace(kRelation, R"("kind": "length"})", R"("kind": "length", "default": {"value": " \t"}})")),
         "cannot parse float from empty string", "a default text of blanks"},
        {with_relation(replace(kRelation, R"("kind": "length"})", R"("kind": "length", "default": {"value": "1 m"}})")),
         "invalid float literal", "a default text that is no number"},
        {with_relation(replace(kRelation, R"("kind": "length"})", R"("kind": "length", "default": {"value": "1e"}})")),
         "invalid float literal", "an exponent without digits"},
        {with_relation(replace(kRelation, R"("forms": {"x": [{"form": {"s": "x"}, "terms": [], "bounded_terms": []}]})",
                               R"("forms": [])")),
         "no forms", "forms not an object"},
        {with_relation(replace(kRelation, R"("forms": {"x": [{"form": {"s": "x"}, "terms": [], "bounded_terms": []}]})",
                               R"("forms": {"x": {}})")),
         "bad forms", "a form group that is not an array"},
        {with_relation(replace(kRelation, R"("terms": [], "bounded_terms")", R"("terms": 1, "bounded_terms")")),
         "expected a list", "form terms not an array"},
        {with_relation(replace(kRelation, R"(, "bounded_terms": [])", "")), "expected a list", "bounded_terms missing"},
        {with_relation(replace(kRelation, R"("residual_terms": [], )", "")), "expected a list", "residual_terms missing"},
        {with_relation(replace(kRelation, R"("residual_bounded": [])", R"("residual_bounded": {})")), "expected a list",
         "residual_bounded not an array"},
        {with_relation(replace(kRelation, R"("form": {"s": "x"})", R"("form": {"s": 1})")), "bad symbol",
         "a form node the grammar refuses"},
        {with_relation(replace(kRelation, R"("form": {"s": "x"}, )", "")), "an expression node must be an object",
         "an absent form reads as null"},
        {with_relation(replace(kRelation, R"("form": {"s": "x"})", R"("form": {"s": "x"}, "alt": {"k": "tau"})")),
         "unknown constant tau", "alt is read when it is an object"},
        {with_relation(replace(kRelation, R"("form": {"s": "x"})", R"("form": {"s": "x"}, "variants": [{"^": []}])")),
         "bad power", "variants are read when an array"},
        {with_relation(replace(kRelation, R"("residual_terms": [])", R"("residual_terms": [{"f": "sqrt", "a": []}])")),
         "unsupported function sqrt", "a residual term"},
        {with_procedure(R"({"key": "p", "outputs": [{"symbol": "v", "expr": 5}]})"),
         "an expression node must be an object", "an output expression that is not an object"},
        {with_procedure(R"({"key": "p", "outputs": [{"symbol": "v", "expr": {"n": "1"}}]})"), "bad number",
         "an output expression with a text number"},
        {with_procedure(R"({"key": "p", "conditions": [{"text": "x > 0", "op": ">"}]})"),
         "an expression node must be an object", "a condition without diff"},
        {with_procedure(R"({"key": "p", "equations": [{"lhs": {"s": "a"}, "rhs": {"c": 1}}]})"), "bad complex",
         "an equation side"},
        // Shapes the format leaves open are refused with a message that names the record.
        {with_relation(replace(kRelation, R"("order": ["x"])", R"("order": ["x", "z"])")),
         "relation r: the name z in its order is not one of its symbols", "an order name missing from symbols"},
        {with_relation(replace(kRelation, R"("kind": "length"})", R"("kind": "lenght"})")),
         "relation r: symbol x has an unknown kind 'lenght'", "a symbol of an unknown kind"},
        {with_procedure(R"({"key": "p", "inputs": [{"symbol": "E", "kind": "energy"}]})"),
         "procedure p: input E has an unknown kind 'energy'", "an input of an unknown kind"},
        {with_procedure(R"({"key": "p", "outputs": [{"symbol": "v", "kind": "speed"}]})"),
         "procedure p: output v has an unknown kind 'speed'", "an output of an unknown kind"},
        {R"({"kinds": {}, "relations": [], "labels": {"how fast": ["speed", "plain"]}})",
         "label 'how fast' has an unknown kind 'speed'", "a label of an unknown kind"},
        {with_procedure(R"({"key": "p", "outputs": [{"symbol": "v", "expr": {"q": [1]}}]})"),
         "procedure p, output v: a ratio node {\"q\": [p, q]} needs two items", "a ratio of one item"},
        {with_procedure(R"({"key": "p", "conditions": [{"diff": {"c": [1]}}]})"),
         "procedure p, condition 1: a complex node {\"c\": [re, im]} needs two items", "a complex of one item"},
        {with_procedure(R"({"key": "p", "equations": [{"lhs": {"s": "a"}, "rhs": {"f": "exp", "a": []}}]})"),
         "procedure p, equation 1: the function exp needs an argument", "a function without arguments"},
        {with_relation(replace(kRelation, R"("form": {"s": "x"})", R"("form": {"q": []})")),
         "relation r, form x: a ratio node {\"q\": [p, q]} needs two items", "an empty ratio in a form"},
        // The symbols a formula is written with name the record's own inputs and outputs.
        {with_procedure(R"({"key": "p", "inputs": [{"symbol": "V0"}], "formula_symbols": {"V_0": "in V1"}})"),
         "procedure p: the formula symbol V_0 stands for V1, which is no input", "a formula symbol of no input"},
        {with_procedure(R"({"key": "p", "inputs": [{"symbol": "V0"}], "formula_symbols": {"V_0": "out V0"}})"),
         "procedure p: the formula symbol V_0 stands for V0, which is no output", "an input named as an output"},
        {with_procedure(R"({"key": "p", "formula_symbols": {"c": "speed"}})"),
         "procedure p: the formula symbol c stands for 'speed'", "a meaning the reader does not know"},
        {with_procedure(R"({"key": "p", "formula_symbols": {"c": "const c"}})"),
         "procedure p: the formula symbol c stands for 'const c'", "a constant's cell is the display's, not the package's"},
    };
    for (const auto& c : cases) {
        const auto pack = load_model_package(c.document);
        // Leaves the test on the first document that loads by mistake, since error() on the next
        // line is meant for a failed result.
        ASSERT_FALSE(pack) << c.why;
        EXPECT_EQ(pack.error(), c.error) << c.why << "\n" << c.document;
    }
}

TEST(LoadModelPackage, MinimalPackageLoads) {
    // relations stands before kinds here, so the order of members in the text must not matter,
    // although the loader checks kinds first.
    const auto pack = load_model_package(R"({"relations": [], "kinds": {}})");
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_TRUE(pack->procedures.empty());
    EXPECT_TRUE(pack->terms.is_null()) << "absent terms read as null";
    EXPECT_TRUE(pack->forms.empty());
    // Loading a document alone attaches no runner.
    EXPECT_EQ(pack->runner, nullptr);
    EXPECT_EQ(pack->model, "");
}

TEST(LoadModelPackage, ReadsKinds) {
    // The exponents are given by position, starting with mass, length and time; the fifth is
    // temperature and the eighth is angle. The kinds below vary the length of the list, the type
    // of its items and the number of times a name appears.
    const auto pack = load_model_package(R"({"relations": [], "kinds": {
        "acceleration": {"difference": false, "dim": ["0", "1", "-2", "0", "0", "0", "0", "0"], "unit": "m/s^2"},
        "temperature_difference": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true},
        "mass": {"dim": ["1"], "unit": 5},
        "nine": {"dim": ["1", "0", "0", "0", "0", "0", "0", "1/2", "x"]},
        "shifted": {"dim": [0, "1"]},
        "twice": {"dim": ["x"]},
        "twice": {"dim": ["2"], "unit": "m^2"}}})");
    ASSERT_TRUE(pack) << pack.error();
    // Seven entries give six kinds because twice appears two times under one name.
    EXPECT_EQ(pack->kinds.size(), 6u);
    const KindSpec* acc = pack->find_kind("acceleration");
    // Stops here if the kind was not found, as the following lines go through the pointer.
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->name, "acceleration");
    EXPECT_EQ(acc->unit, "m/s^2");
    // The exponents 0, 1, -2 print as L T^-2: zeros are left out and an exponent of 1 is not
    // written.
    EXPECT_EQ(dimension_text(acc->dim), "L T^-2");
    EXPECT_FALSE(acc->difference);
    EXPECT_TRUE(pack->find_kind("temperature_difference")->difference);
    EXPECT_EQ(dimension_text(pack->find_kind("temperature_difference")->dim), "\u0398");
    EXPECT_EQ(dimension_text(pack->find_kind("mass")->dim), "M") << "missing trailing exponents are 0";
    EXPECT_EQ(pack->find_kind("mass")->unit, "") << "a unit that is not a text is empty";
    // The ninth text is x, which would be refused as a bad dimension if it were parsed, so a
    // successful load also shows that reading stops after eight.
    EXPECT_EQ(dimension_text(pack->find_kind("nine")->dim), "M angle^1/2") << "texts beyond the eighth are ignored";
    // The number 0 is dropped before positions are given out, so the text 1 lands in the first
    // place, which is mass, and not in the second.
    EXPECT_EQ(dimension_text(pack->find_kind("shifted")->dim), "M") << "a non-text item shifts the rest left";
    // The first twice has the exponent x, which fails a load when it is read. The load succeeds,
    // so repeated names are settled before any dimension is parsed.
    EXPECT_EQ(pack->find_kind("twice")->unit, "m^2") << "a repeated kind takes its last value";
    // Names of kinds match by exact case.
    EXPECT_EQ(pack->find_kind("Acceleration"), nullptr);
}

TEST(LoadModelPackage, ReadsProcedureRecords) {
    // The raw string has the delimiter J because structured_example contains a closing parenthesis
    // followed by a quote, which would end a plain raw string early. The record mixes well-formed
    // members with wrong types, and all of them must load.
    const auto pack = load_model_package(with_procedure(R"J(
        {"key": "drift", "name": "Drift", "method": "v = a t", "primary": "v", "native": true,
         "assumptions": ["a > 0", 3, "t > 0"], "structured_example": "solve('drift', a='1 m', t=2)",
         "topic": "motion / drift", "keywords": "x", "templates": ["Drift: a = 1 m"], "questions": ["q1"],
         "inputs": [
           {"choices": [], "kind": "length", "meaning": "distance", "required": true, "symbol": "a", "type": "number"},
           {"kind": "number", "max": 137, "min": 1, "symbol": "Z", "type": "integer", "required": false},
           {"symbol": "b", "min": 2.5, "max": 1e3, "min_length": 3, "max_length": 18446744073709551615},
           {"symbol": "c", "min": "3", "max": 1e400, "min_length": 3.0, "max_length": -1},
           {"symbol": "d", "min": -0, "max": 2.50, "min_length": 18446744073709551616, "choices": ["x", 1, "y"]},
           7],
         "outputs": [{"symbol": "v", "kind": "length", "meaning": "speed", "expr": null},
                     {"symbol": "w", "expr": {"+": [{"s": "a"}, {"n": 1}]}}],
         "conditions": [{"text": "a positive", "diff": {"s": "a"}, "op": ">"}],
         "equations": [{"lhs": {"s": "v"}, "rhs": {"s": "w"}}],
         "formula_symbols": {"a_0": "in a", "v": "out v", "\u03b2": "defined", "c": "const", "k": "index",
                             "s": "unit", "a_0": "in Z", "t": 7, "b": "in Z u", "w": "out v km/s"}},
        {"key": "drift", "name": "Second"}, 5)J"));
    ASSERT_TRUE(pack) << pack.error();
    // The bare 5 counts as a third record, so positions in the list agree with positions in the
    // document.
    ASSERT_EQ(pack->procedures.size(), 3u);
    const ProcedureSpec& p = pack->procedures[0];
    EXPECT_EQ(p.key, "drift");
    EXPECT_EQ(p.method, "v = a t");
    EXPECT_EQ(p.primary, "v");
    EXPECT_TRUE(p.native);
    EXPECT_EQ(p.assumptions, (std::vector<std::string>{"a > 0", "t > 0"})) << "non-text items are skipped";
    EXPECT_TRUE(p.keywords.empty()) << "a list member that is not an array is empty";
    EXPECT_EQ(p.topic, "motion / drift");
    // The item 7 is kept as an input with defaults. This differs from lists of texts such as
    // assumptions, where an item of the wrong type is left out.
    ASSERT_EQ(p.inputs.size(), 6u);
    EXPECT_EQ(p.inputs[0].kind, "length");
    EXPECT_TRUE(p.inputs[0].required);
    EXPECT_FALSE(p.inputs[0].min);
    // A bound carries its value and the text to show for it. The two can differ in form: 1e3 has
    // the value 1000 and the text 1000.0, while 137 keeps its integer form.
    EXPECT_EQ(p.inputs[1].min, (InputBound{1.0, "1"})) << "an integer bound keeps its digits";
    EXPECT_EQ(p.inputs[1].max, (InputBound{137.0, "137"}));
    EXPECT_FALSE(p.inputs[1].required);
    EXPECT_EQ(p.inputs[2].min, (InputBound{2.5, "2.5"}));
    EXPECT_EQ(p.inputs[2].max, (InputBound{1000.0, "1000.0"})) << "any other number shows its repr";
    EXPECT_EQ(p.inputs[2].min_length, 3u);
    // 18446744073709551615 is the largest 64-bit unsigned value and is still accepted; input d has
    // the next integer up and gets no bound.
    EXPECT_EQ(p.inputs[2].max_length, UINT64_MAX);
    EXPECT_TRUE(p.inputs[2].required) << "required defaults to true";
    // A bound of the wrong type or range leaves the optional empty and the load goes on, unlike a
    // bad default value in a relation, which stops it.
    EXPECT_FALSE(p.inputs[3].min) << "a text is no bound";
    EXPECT_FALSE(p.inputs[3].max) << "a bound beyond the double range is no bound";
    EXPECT_FALSE(p.inputs[3].min_length) << "a length with a point is no bound";
    EXPECT_FALSE(p.inputs[3].max_length) << "a negative length is no bound";
    EXPECT_EQ(p.inputs[4].min, (InputBound{0.0, "0"})) << "-0 reads as the integer 0";
    EXPECT_EQ(p.inputs[4].max, (InputBound{2.5, "2.5"})) << "2.50 shows as 2.5";
    EXPECT_FALSE(p.inputs[4].min_length) << "a length beyond 64 bits is no bound";
    // The number 1 between the two texts is left out and the rest keep their order.
    EXPECT_EQ(p.inputs[4].choices, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(p.inputs[5].symbol, "") << "an input that is not an object takes every default";
    EXPECT_TRUE(p.inputs[5].required);
    ASSERT_EQ(p.outputs.size(), 2u);
    // A null expression is allowed, but a number in its place stops the load, as the failure table
    // shows with 5.
    EXPECT_FALSE(p.outputs[0].expr) << "a null expression is none";
    EXPECT_EQ(p.outputs[0].meaning, "speed");
    EXPECT_TRUE(p.outputs[1].expr);
    ASSERT_EQ(p.conditions.size(), 1u);
    EXPECT_EQ(p.conditions[0].op, ">");
    EXPECT_EQ(p.equations.size(), 1u);
    using Stands = FormulaSymbol::Stands;
    // The word before the name tells input from output, and a third word is the unit: "in Z u"
    // gives the name Z and the unit u. const, index and unit all become fixed and carry no name.
    // a_0 appears first as "in a" and later as "in Z", so it stays at the front but stands for Z.
    // t has the number 7 and drops out, which leaves eight entries.
    EXPECT_EQ(p.formula_symbols, (std::vector<FormulaSymbol>{{"a_0", Stands::input, "Z", ""},
                                                             {"v", Stands::output, "v", ""},
                                                             {"\u03b2", Stands::defined, "", ""},
                                                             {"c", Stands::fixed, "", ""},
                                                             {"k", Stands::fixed, "", ""},
                                                             {"s", Stands::fixed, "", ""},
                                                             {"b", Stands::input, "Z", "u"},
                                                             {"w", Stands::output, "v", "km/s"}}))
        << "a symbol given twice keeps its first place and its last meaning; one that is no text is skipped; "
           "the unit a plain number written with an input or output is in follows its name";
    EXPECT_TRUE(pack->procedures[1].formula_symbols.empty()) << "a record without formula symbols has none";
    EXPECT_EQ(pack->procedures[2].key, "") << "a procedure that is not an object takes every default";

    // Both records named drift stay in the list, so the lookup must stop at the first one it
    // meets.
    EXPECT_EQ(find_record_by_key(pack->procedures, "drift")->name, "Drift") << "the first of two records";
    EXPECT_EQ(find_record_by_key(pack->procedures, "Drift"), nullptr) << "case-sensitive";
    EXPECT_EQ(find_record_by_key(pack->procedures, "drift "), nullptr) << "no trimming";
    // An empty list gives null as well, so callers need a single check for a missing record.
    EXPECT_EQ(find_record_by_key(std::vector<ProcedureSpec>{}, "drift"), nullptr);
}

// A record's roles are reader data: read where named, passed over leniently where not (the merge of the
// model's own data refuses them).
TEST(LoadModelPackage, ReadsRolesOfInputsAndOutputs) {
    // Covers exact role names, a name with the wrong case, a number, an absent member and an empty
    // text. None of the unusable ones may stop the load.
    const auto pack = load_model_package(with_procedure(R"J(
        {"key": "levels",
         "inputs": [{"symbol": "Z", "kind": "number", "type": "integer", "role": "atomic_number"},
                    {"symbol": "lo", "role": "lower_end"}, {"symbol": "hi", "role": "upper_end"},
                    {"symbol": "x", "role": "Lower_end"}, {"symbol": "y", "role": 3}, {"symbol": "z"}],
         "outputs": [{"symbol": "peak", "role": "peak"}, {"symbol": "other", "role": ""}]})J"));
    ASSERT_TRUE(pack) << pack.error();
    const ProcedureSpec& p = pack->procedures.at(0);
    // The roles are gathered into one list so that a single comparison checks all six inputs with
    // their order.
    std::vector<QuantityRole> inputs;
    for (const InputSpec& in : p.inputs) inputs.push_back(in.role);
    EXPECT_EQ(inputs, (std::vector<QuantityRole>{QuantityRole::atomic_number, QuantityRole::lower_end,
                                                 QuantityRole::upper_end, QuantityRole::none, QuantityRole::none,
                                                 QuantityRole::none}))
        << "a role names one of the roles exactly; any other text, a number or no member is none";
    EXPECT_EQ(p.outputs.at(0).role, QuantityRole::peak);
    EXPECT_EQ(p.outputs.at(1).role, QuantityRole::none);
    // Every role has a name of its own, which reads back as that role.
    for (auto r = static_cast<std::uint8_t>(QuantityRole::atomic_number); r <= static_cast<std::uint8_t>(QuantityRole::restates);
         ++r) {
        // The loop steps through the underlying numbers from atomic_number to restates, so it
        // relies on the roles being numbered without gaps between these two. A role placed after
        // restates would not be reached until the loop's end is moved.
        const auto role = static_cast<QuantityRole>(r);
        // int(r) makes a failure print a number; a std::uint8_t would be streamed as a character.
        EXPECT_FALSE(quantity_role_name(role).empty()) << int(r);
        // Going from role to name and back also catches two roles that share a name, since the
        // name could then lead back to just one of them.
        EXPECT_EQ(quantity_role_named(quantity_role_name(role)), role) << quantity_role_name(role);
    }
    EXPECT_EQ(quantity_role_name(QuantityRole::none), "");
    // The empty text is the name given for none, yet looking it up finds no role, so the round
    // trip above does not hold for none.
    EXPECT_FALSE(quantity_role_named(""));
}

TEST(LoadModelPackage, ReadsTheWordsOfATextInput) {
    // The number 2 sits between two texts, so the result shows that later words are still read
    // after an item is left out.
    const auto pack = load_model_package(with_procedure(R"J(
        {"key": "gates", "inputs": [{"symbol": "g", "type": "text", "words": ["H", 2, "Rz()"]}, {"symbol": "x"}]})J"));
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ(pack->procedures.at(0).inputs.at(0).words, (std::vector<std::string>{"H", "Rz()"})) << "items that are no text are skipped";
    // An absent list reads as empty and is no error.
    EXPECT_TRUE(pack->procedures.at(0).inputs.at(1).words.empty());
}

TEST(LoadModelPackage, ReadsRelations) {
    // The first relation fills most members, with some values of the wrong type or out of range.
    // The second has just what a relation needs to load, with its order left empty.
    const auto pack = load_model_package(with_relation(R"(
        {"key": "fall", "name": "Fall", "equation": "h = g t^2 / 2", "lhs": "h",
         "symbols": {"h": {"kind": "length", "role": "", "desc": "height"},
                     "g": {"kind": "number", "role": "gravity", "sign": "positive",
                           "default": {"value": "9.80665", "unit": "m/s^2", "assumption": "", "unless": ["moon"]}},
                     "t": {"default": {"value": 1e400}},
                     "skipped": {"kind": "nonsense"}},
         "order": ["h", "g", "t"], "requires": ["earth"], "excludes": ["space"], "examples": ["e1"],
         "dimensions_consistent": true, "family": "kinematics",
         "forms": {"h": [{"form": {"s": "h"}, "alt": 3, "variants": [{"s": "v"}], "terms": [{"s": "t"}],
                          "bounded_terms": []}],
                   "t": []},
         "residual_terms": [{"s": "h"}], "residual_bounded": []},
        {"key": "empty", "symbols": {"a": {}}, "order": [], "forms": {}, "residual_terms": [],
         "residual_bounded": []})"));
    ASSERT_TRUE(pack) << pack.error();
    ASSERT_EQ(pack->relations.size(), 2u);
    const RelationSpec& r = pack->relations[0];
    // The symbol named skipped has an unknown kind, which would be refused if order listed it.
    // Loading therefore goes by order, which also sets the positions used below: h, g, t.
    ASSERT_EQ(r.symbols.size(), 3u) << "only the names of order are read";
    EXPECT_EQ(r.symbols[0].role, "plain") << "an empty role";
    // Symbol h has no sign member; role and sign both fall back to a word and not to an empty
    // text.
    EXPECT_EQ(r.symbols[0].sign, "any") << "an absent sign";
    EXPECT_EQ(r.symbols[1].role, "gravity");
    // The default must exist before it is dereferenced on the lines below.
    ASSERT_TRUE(r.symbols[1].default_value);
    // The value is written as a text in the document and arrives as a double.
    EXPECT_EQ(r.symbols[1].default_value->value, 9.80665);
    // An assumption that is present but empty differs from an absent one, which symbol t shows
    // below, so the two must not be merged into one empty string.
    EXPECT_EQ(r.symbols[1].default_value->assumption, "") << "an empty assumption text is kept";
    EXPECT_EQ(r.symbols[1].default_value->unless, (std::vector<std::string>{"moon"}));
    // This holds for a JSON number such as 1e400. A default given as a text takes another path,
    // where 1e999 becomes infinity.
    EXPECT_EQ(r.symbols[2].default_value->value, 0.0) << "a number default beyond the double range reads as 0";
    EXPECT_FALSE(r.symbols[2].default_value->assumption);
    // The trailing underscore is needed because requires is a keyword in C++20.
    EXPECT_EQ(r.requires_, (std::vector<std::string>{"earth"}));
    EXPECT_TRUE(r.dimensions_consistent);
    ASSERT_EQ(r.forms.size(), 2u);
    // A wrong type is tolerated for alt, while an alt that is an object is parsed and its errors
    // stop the load, as the row with the unknown constant shows.
    EXPECT_FALSE(r.forms.at("h")[0].alt) << "an alt that is not an object is none";
    EXPECT_EQ(r.forms.at("h")[0].variants.size(), 1u);
    // A symbol with an empty group keeps its entry in the map, so at("t") finds it and does not
    // throw.
    EXPECT_TRUE(r.forms.at("t").empty());
    EXPECT_EQ(r.residual_terms.size(), 1u);
    // The symbol a is declared but not listed in order, so nothing is read for it.
    EXPECT_TRUE(pack->relations[1].symbols.empty()) << "an empty order reads no symbols";
    // Compares addresses: the lookup returns a pointer into the package's own vector and not a
    // copy, so the pointer is good just as long as that vector is.
    EXPECT_EQ(find_record_by_key(pack->relations, "empty"), &pack->relations[1]);
}

TEST(LoadModelPackage, DefaultTextsReadAsFloats) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks around the number are dropped, a leading plus and a bare point are accepted, and inf
    // is read in any case. JSON itself would refuse .5, 5. and +1e3 as numbers, so texts follow
    // looser rules.
    const Case cases[] = {{"  2.5 ", 2.5}, {"+1e3", 1000.0}, {".5", 0.5}, {"5.", 5.0}, {"-INF", -INFINITY},
                          {"infinity", INFINITY}, {"1e999", INFINITY}};
    for (const auto& c : cases) {
        // The text is pasted between quotes without escaping, so a case may not hold a quote or a
        // backslash. The closing part ends the text, then the default object, then symbol x.
        const std::string rel = replace(kRelation, R"("kind": "length"})",
                                        std::string(R"("kind": "length", "default": {"value": ")") + c.text + "\"}}");
        const auto pack = load_model_package(with_relation(rel));
        ASSERT_TRUE(pack) << c.text << ": " << pack.error();
        // Equality works for the infinities but would fail for NaN, which is unequal to itself, so
        // a NaN case would need a check of its own.
        EXPECT_EQ(pack->relations[0].symbols[0].default_value->value, c.value) << c.text;
    }
    // Several of these begin with a valid number: 1e, 1 2 and 0x10 would pass a parser that stops
    // at the first character it cannot use. The whole text must be a number.
    for (const char* bad : {"1_000", "0x10", "1e", "e5", ".", "1 2", "nan1", "--1"}) {
        const std::string rel = replace(kRelation, R"("kind": "length"})",
                                        std::string(R"("kind": "length", "default": {"value": ")") + bad + "\"}}");
        const auto pack = load_model_package(with_relation(rel));
        ASSERT_FALSE(pack) << bad;
        EXPECT_EQ(pack.error(), "invalid float literal") << bad;
    }
}

TEST(LoadModelPackage, ReadsLabelsTermsAndForms) {
    // The labels mix usable pairs with other shapes, forms holds an object and a number, and
    // skipped is a member the loader does not know and passes over.
    const auto pack = load_model_package(R"({"relations": [],
        "kinds": {"pressure": {"dim": ["1", "-1", "-2"], "unit": "Pa"}, "force": {"dim": ["1", "1", "-2"]}},
        "labels": {"absolute pressure": ["pressure", "absolute"], "one": ["force"], "three": ["a", "b", "c"],
                   "odd": [3, "plain"], "text": "pressure", "again": ["force", "x"], "again": ["pressure", "y"]},
        "model": "m", "distribution": "d", "version": "1.0.3", "terms": {"sign": ["decelerat"]},
        "forms": [{"q": "Q?", "outcome": "SOLVED"}, 3], "skipped": 7})");
    ASSERT_TRUE(pack) << pack.error();
    // Seven entries leave three labels: again is given twice and counts once, and one, three and
    // text are not pairs.
    EXPECT_EQ(pack->labels.size(), 3u);
    EXPECT_EQ(pack->labels.at("absolute pressure"), (Label{"pressure", "absolute"}));
    // An empty kind is let through, although a kind that is a text but names nothing in kinds
    // stops the load.
    EXPECT_EQ(pack->labels.at("odd"), (Label{"", "plain"})) << "a non-text kind is empty";
    EXPECT_EQ(pack->labels.at("again"), (Label{"pressure", "y"})) << "the last of a repeated phrase";
    EXPECT_FALSE(pack->labels.contains("one")) << "one item is skipped";
    // The items a, b and c name no kind, yet the load succeeds, so the length of the list is
    // checked before its kind is looked up.
    EXPECT_FALSE(pack->labels.contains("three")) << "three items are skipped";
    EXPECT_EQ(pack->version, "1.0.3");
    // terms stays a Json value, so it can be written back and compared as text.
    EXPECT_EQ(write_json(pack->terms), R"({"sign":["decelerat"]})");
    // The number 3 stays as the second item. Asserting the size first also makes the access to
    // forms[0] below valid.
    ASSERT_EQ(pack->forms.size(), 2u) << "forms are kept unchanged, whatever their items";
    EXPECT_EQ(write_json(pack->forms[0]), R"({"q":"Q?","outcome":"SOLVED"})");
}

}  // namespace

}  // namespace engine_pack_test
