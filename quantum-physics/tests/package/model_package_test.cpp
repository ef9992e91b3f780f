#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/units.h"
#include "model_package.h"

namespace package_model_package_test {

using namespace vorn;

namespace {

const ModelPackage& package() {
    static const ModelPackage pack = quantum_physics::load_embedded_model_package();
    return pack;
}

std::set<std::string> symbols_of(const ProcedureSpec& p) {
    std::set<std::string> out;
    for (const auto& in : p.inputs) out.insert(in.symbol);
    return out;
}

TEST(EmbeddedPackage, LoadsWithItsMetadata) {
    const auto pack = load_model_package(quantum_physics::embedded_model_package());
    ASSERT_TRUE(pack) << pack.error();
    EXPECT_EQ(pack->model, "quantum_physics");
    EXPECT_EQ(pack->distribution, "quantum-physics-zemrak");
    EXPECT_EQ(pack->version, "1.0.3");
    EXPECT_TRUE(pack->relations.empty());
    EXPECT_FALSE(pack->procedures.empty());
    EXPECT_EQ(pack->runner, nullptr);
    ASSERT_TRUE(pack->terms.is_object());
    for (const char* member : {"context", "implied", "kind_tags", "refine", "role_default_tags", "sign", "unsupported"})
        EXPECT_NE(pack->terms.find(member), nullptr) << member;
}

// The reading terms of the formula reader, each member of the JSON type the reader takes (a member of
// another type would be read as empty), every kind they name a kind of the package.
TEST(EmbeddedPackage, ReadingTermsHaveTheTypesTheReaderTakes) {
    const Json& terms = package().terms;
    for (const char* list : {"unsupported", "sign", "refine", "role_default_tags"}) {
        ASSERT_TRUE(terms.find(list)->is_array()) << list;
        for (const Json& item : terms.find(list)->items()) EXPECT_TRUE(item.is_string()) << list;
    }
    ASSERT_TRUE(terms.find("context")->is_array());
    for (const Json& entry : terms.find("context")->items()) {
        EXPECT_TRUE(entry.is_object() && entry.find("phrase")->is_string() && entry.find("tag")->is_string())
            << write_json(entry);
    }
    ASSERT_TRUE(terms.find("kind_tags")->is_object());
    for (const JsonMember& m : terms.find("kind_tags")->members()) {
        EXPECT_TRUE(m.value.is_string()) << m.key;
        EXPECT_TRUE(package().find_kind(m.key)) << m.key;
    }
    ASSERT_TRUE(terms.find("implied")->is_array());
    for (const Json& entry : terms.find("implied")->items()) {
        SCOPED_TRACE(write_json(entry));
        ASSERT_TRUE(entry.is_object());
        for (const char* text : {"phrase", "kind", "role", "unit"})
            EXPECT_TRUE(entry.find(text) != nullptr && entry.find(text)->is_string()) << text;
        EXPECT_TRUE(entry.find("value") != nullptr && entry.find("value")->is_number());
        EXPECT_TRUE(package().find_kind(entry.find("kind")->text()));
        EXPECT_TRUE(parse_unit(entry.find("unit")->text()));
    }
    EXPECT_FALSE(package().labels.empty());
}

// The kind's unit must be a unit of the kind's own dimension, or numbers given without a unit could
// never be converted.
TEST(EmbeddedPackage, EveryKindUnitHasTheKindsDimension) {
    for (const auto& [name, kind] : package().kinds) {
        const auto unit = parse_unit(kind.unit);
        ASSERT_TRUE(unit) << name << ": " << unit.error();
        EXPECT_EQ(unit->dim, kind.dim) << name << ": " << dimension_text(unit->dim) << " vs " << dimension_text(kind.dim);
        EXPECT_EQ(unit->offset, 0.0) << name << ": a kind's own unit has no offset";
    }
    EXPECT_TRUE(package().find_kind("temperature_difference")->difference);
    EXPECT_EQ(package().find_kind("temperature_difference")->dim, package().find_kind("temperature")->dim);
}

TEST(EmbeddedPackage, EveryProcedureRecordIsComplete) {
    std::set<std::string> keys;
    for (const auto& p : package().procedures) {
        SCOPED_TRACE(p.key);
        EXPECT_TRUE(keys.insert(p.key).second) << "listed twice";
        EXPECT_FALSE(p.name.empty());
        EXPECT_FALSE(p.method.empty());
        EXPECT_TRUE(p.native);
        EXPECT_TRUE(p.conditions.empty());
        EXPECT_TRUE(p.equations.empty());
        EXPECT_TRUE(p.topic.find(" / ") != std::string::npos) << p.topic;
        EXPECT_TRUE(p.structured_example.starts_with("solve('" + p.key + "'")) << p.structured_example;
        ASSERT_FALSE(p.inputs.empty());
        std::set<std::string> seen;
        for (const auto& in : p.inputs) {
            EXPECT_TRUE(seen.insert(in.symbol).second) << in.symbol << " twice";
            const std::set<std::string> types = {"number", "integer", "choice", "vector", "text"};
            EXPECT_TRUE(types.contains(in.type)) << in.symbol << ": " << in.type;
            if (in.type == "integer") {
                EXPECT_EQ(in.kind, "number") << in.symbol;
            }
            if (in.type == "choice") {
                EXPECT_FALSE(in.choices.empty()) << in.symbol;
            }
        }
        bool primary_found = false;
        for (const auto& out : p.outputs) primary_found |= out.symbol == p.primary;
        EXPECT_TRUE(primary_found) << "primary " << p.primary;
    }
}

// Every kind a capability names is a kind of the package ("number" is the plain number).
TEST(EmbeddedPackage, EveryNamedKindExists) {
    for (const auto& p : package().procedures) {
        for (const auto& in : p.inputs)
            EXPECT_TRUE(in.kind == "number" || package().find_kind(in.kind)) << p.key << " input " << in.symbol << ": " << in.kind;
        for (const auto& out : p.outputs)
            EXPECT_TRUE(out.kind == "number" || package().find_kind(out.kind)) << p.key << " output " << out.symbol << ": " << out.kind;
    }
    for (const auto& [phrase, label] : package().labels) EXPECT_TRUE(package().find_kind(label.kind)) << phrase;
}

// Every record carries the symbols its formula is written with, as its display's table gives them and
// reduced to what each stands for, and those textbooks write for its inputs: the question reader knows
// an input by them.
TEST(EmbeddedPackage, EveryRecordCarriesItsFormulaSymbols) {
    using Stands = FormulaSymbol::Stands;
    for (const auto& p : package().procedures) EXPECT_FALSE(p.formula_symbols.empty()) << p.key;
    const struct {
        const char* key;
        FormulaSymbol symbol;
    } rows[] = {
        {"debye_heat_capacity", {"\u0398_D", Stands::input, "theta_D", ""}},
        {"radioactive_decay_law", {"T_1/2", Stands::input, "T_half", ""}},
        {"hydrogen_transition_reduced_mass", {"M", Stands::input, "M_u", "u"}},
        {"photoelectric_effect", {"K_max", Stands::output, "K_max_eV", ""}},
        {"bose_einstein_occupation", {"n", Stands::output, "n", ""}},
        {"decay_chain_parent_daughter", {"\u03bb_P", Stands::defined, "", ""}},
        {"grover_search", {"N", Stands::defined, "", ""}},
        {"lorentz_factor", {"c", Stands::fixed, "", ""}},
        {"blackbody_band_fraction", {"t", Stands::fixed, "", ""}},
        {"bohr_energy_level", {"eV", Stands::fixed, "", ""}},
        // The textbooks' symbols beside the formula's.
        {"photoelectric_effect", {"\u03c6", Stands::input, "W", ""}},
        {"time_dilation", {"\u03b2", Stands::input, "v", "c"}},
        {"time_dilation", {"\u0394t", Stands::output, "t", ""}},
        {"relativistic_aberration", {"\u03b2", Stands::input, "v", "c"}},
        {"hydrogen_radial_probability", {"r", Stands::input, "R", ""}},
    };
    for (const auto& r : rows) {
        const ProcedureSpec* p = find_record_by_key(package().procedures, r.key);
        ASSERT_NE(p, nullptr) << r.key;
        EXPECT_NE(std::ranges::find(p->formula_symbols, r.symbol), p->formula_symbols.end()) << r.key << " " << r.symbol.text;
    }
}

// The documented questions: every procedure's questions are forms, and every answered form states
// only the capability's own inputs, all its required ones, in its checks as well.
TEST(EmbeddedPackage, EveryFormStatesTheCapabilitysInputs) {
    const std::set<std::string> outcomes = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT", "UNRECOGNIZED_FORMAT"};
    std::set<std::string> questions;
    for (const Json& form : package().forms) {
        ASSERT_TRUE(form.is_object());
        const Json* q = form.find("q");
        const Json* outcome = form.find("outcome");
        ASSERT_TRUE(q && q->is_string());
        ASSERT_TRUE(outcome && outcome->is_string()) << q->text();
        EXPECT_TRUE(outcomes.contains(outcome->text())) << q->text();
        questions.insert(q->text());
        if (outcome->text() != "SOLVED") continue;

        SCOPED_TRACE(q->text());
        const Json* key = form.find("key");
        ASSERT_TRUE(key && key->is_string());
        const ProcedureSpec* p = find_record_by_key(package().procedures, key->text());
        ASSERT_NE(p, nullptr) << key->text();
        const auto symbols = symbols_of(*p);
        auto check_inputs = [&](const Json& inputs, const std::string& where) {
            ASSERT_TRUE(inputs.is_object()) << where;
            std::set<std::string> given;
            for (const auto& m : inputs.members()) {
                EXPECT_TRUE(symbols.contains(m.key)) << where << ": " << m.key << " is not an input of " << p->key;
                given.insert(m.key);
            }
            for (const auto& in : p->inputs) {
                if (in.required) {
                    EXPECT_TRUE(given.contains(in.symbol)) << where << ": " << in.symbol << " missing";
                }
            }
        };
        check_inputs(*form.find("inputs"), "inputs");
        const Json* checks = form.find("checks");
        ASSERT_TRUE(checks && checks->is_array());
        for (const Json& check : checks->items()) {
            ASSERT_TRUE(check.find("q") && check.find("q")->is_string());
            EXPECT_NE(check.find("q")->text(), q->text()) << "a check changes the question";
            check_inputs(*check.find("inputs"), "check " + check.find("q")->text());
        }
    }
    for (const auto& p : package().procedures)
        for (const auto& question : p.questions) EXPECT_TRUE(questions.contains(question)) << p.key << ": " << question;
}

// A value written twice ("Z = 1, n = 1") can be no slot, so it gets no check; each value written once
// gets one check that changes it in the question and in the inputs.
// The documented questions of a capability are its templates and its questions, each once: the reader
// and the self-test find every phrasing the capability documents.
TEST(EmbeddedPackage, EveryTemplateAndQuestionIsAForm) {
    for (const ProcedureSpec& p : package().procedures) {
        SCOPED_TRACE(p.key);
        std::vector<std::string> want;
        for (const auto* list : {&p.templates, &p.questions})
            for (const std::string& q : *list)
                if (std::find(want.begin(), want.end(), q) == want.end()) want.push_back(q);
        std::vector<std::string> got;
        for (const Json& form : package().forms) {
            const Json* key = form.find("key");
            const Json* q = form.find("q");
            if (q && q->is_string() && std::find(want.begin(), want.end(), q->text()) != want.end() &&
                (!key || key->text() == p.key))
                got.push_back(q->text());
        }
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST(EmbeddedPackage, ChecksAreGeneratedForValuesWrittenOnce) {
    std::string once, twice;
    for (const Json& form : package().forms) {
        if (form.find("q")->text() == "Bohr level: Z = 1, n = 1") twice = write_json(*form.find("checks"));
        if (form.find("q")->text() == "Bohr level: Z = 2, n = 3") once = write_json(*form.find("checks"));
    }
    EXPECT_EQ(twice, "[]");
    EXPECT_EQ(once,
              R"([{"q":"Bohr level: Z = 4, n = 3","inputs":{"Z":4,"n":3}},)"
              R"({"q":"Bohr level: Z = 2, n = 4","inputs":{"Z":2,"n":4}}])");
}

TEST(EmbeddedPackage, BohrEnergyLevelRecord) {
    const ProcedureSpec* p = find_record_by_key(package().procedures, "bohr_energy_level");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "Energy level of a hydrogen-like atom (Bohr model)");
    EXPECT_EQ(p->primary, "E_eV");
    ASSERT_EQ(p->inputs.size(), 2u);
    EXPECT_EQ(p->inputs[0].symbol, "Z");
    EXPECT_EQ(p->inputs[0].min, (InputBound{1.0, "1"}));
    EXPECT_EQ(p->inputs[0].max, (InputBound{137.0, "137"}));
    EXPECT_EQ(p->inputs[1].symbol, "n");
    EXPECT_EQ(p->inputs[1].max, (InputBound{1000.0, "1000"}));
    std::string outputs;
    for (const auto& out : p->outputs) outputs += out.symbol + ":" + out.kind + " ";
    EXPECT_EQ(outputs, "E_eV:energy_ev E:energy ionization_eV:energy_ev r:length r_nm:length_nm v:speed ");
    EXPECT_EQ(package().find_kind("energy_ev")->unit, "eV");
    EXPECT_EQ(p->assumptions.size(), 3u);
}

TEST(BundledPackageDeathTest, AFailedLoadStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(quantum_physics::load_bundled_model_package(R"({"kinds": 1})"),
                 "the bundled model data is valid: \"no kinds\"");
    EXPECT_DEATH(quantum_physics::load_bundled_model_package(R"({"kinds": {}, "relations": [],
                     "procedures": [{"key": "p", "inputs": [{"symbol": "x", "kind": "mass"}]}]})"),
                 "the bundled model data is valid: \"procedure p: input x has an unknown kind 'mass'\"");
}

}  // namespace

}  // namespace package_model_package_test
