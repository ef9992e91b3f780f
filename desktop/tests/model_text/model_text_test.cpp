// The authored model description held to the package it describes: keys, names, outputs, conditions,
// questions and worked examples against the package; every formula tree checked; every formula and
// condition evaluated on its worked example and compared with what the procedure computed; the text
// pieces against the trees; the explanation templates filled; the texts quoted for the capabilities
// against a committed table; and the build's pipeline rerun to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "compute.h"
#include "data.h"
#include "engine/explain.h"
#include "engine/lib.h"
#include "engine/units.h"
#include "formula_source.h"
#include "lib.h"
#include "math_layout.h"
#include "procedures/blackbody.h"
#include "procedures/hydrogen.h"
#include "procedures/lande.h"
#include "procedures/nuclear.h"
#include "procedures/quantum_gases.h"
#include "procedures/solids.h"
#include "runtime/utf8.h"

namespace model_text_test {

using namespace zemrak;
using model_tools::FormulaNode;
using vorn::Json;

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Json parse(std::string_view text) {
    auto v = vorn::parse_json(text);
    EXPECT_TRUE(v) << (v ? "" : v.error());
    return v ? std::move(*v) : Json();
}

const vorn::ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The display member of a capability's data file (what the description was written from).
const Json& display_source(const std::string& key) {
    static std::map<std::string, Json> files;
    auto it = files.find(key);
    if (it == files.end()) {
        Json cap = parse(read_file(std::filesystem::path(MODEL_DATA_DIR) / "caps" / (key + ".json")));
        const Json* display = cap.is_object() ? cap.find("display") : nullptr;
        it = files.emplace(key, display != nullptr ? *display : Json::object()).first;
    }
    return it->second;
}

std::string text_member(const Json& obj, const char* name) {
    const Json* v = obj.is_object() ? obj.find(name) : nullptr;
    return v != nullptr && v->is_string() ? v->text() : "";
}

std::string kind_unit(const std::string& kind) {
    const vorn::KindSpec* k = registry().find_kind(kind);
    return k == nullptr || k->dim.is_dimensionless() ? "" : k->unit;
}

double constant(const std::string& name);

// A value in the unit `unit` written in SI; an empty unit is a plain number. Besides the unit table's
// units, the package's plain numbers use the atomic mass unit u and masses and momenta over powers of
// c (MeV/c^2, GeV/c), which the unit table does not hold.
double to_si(double value, const std::string& unit) {
    if (unit.empty()) return value;
    if (unit == "u") return value * constant("u_kg");
    for (const auto& [suffix, power] : {std::pair{"/c^2", 2}, std::pair{"/c", 1}})
        if (unit.ends_with(suffix))
            return to_si(value, unit.substr(0, unit.size() - std::string_view(suffix).size())) /
                   std::pow(constant("c"), power);
    const auto u = vorn::parse_unit(unit);
    EXPECT_TRUE(u) << "no unit: " << unit;
    return u ? value * u->scale + u->offset : NAN;
}

// The compute reply of a request; a reply that is not JSON fails the test.
Json compute(const std::string& key, const Json& inputs) {
    Json request = Json::object();
    request.push_member("key", Json::string(key));
    request.push_member("inputs", inputs);
    request.push_member("target", Json());
    return parse(vorn::compute_json(registry(), vorn::write_json(request)));
}

// The worked example as the program sends it: the capability's form, filled from the description,
// through the program's own request writer.
struct ExampleRequest {
    Json inputs = Json::object();          // the request's inputs
    Json explain_inputs = Json::object();  // the explanation's inputs: symbol -> {value, unit}
};

ExampleRequest example_request(const std::string& key) {
    ExampleRequest out;
    const auto form = build_capability_form(key);
    EXPECT_TRUE(form) << "no form for " << key;
    if (!form) return out;
    FormRequest sent = form_request(*form);
    const Json request = parse(sent.text);
    if (const Json* inputs = request.find("inputs")) out.inputs = *inputs;
    out.explain_inputs = std::move(sent.explain_inputs);
    return out;
}

std::string outcome(const Json& reply) { return text_member(reply, "outcome"); }

// The reply's value rows as the explanation reads them: symbol -> {value, unit}, in reply order.
Json reply_outputs(const Json& reply) {
    Json rows = Json::object();
    const Json* values = reply.is_object() ? reply.find("values") : nullptr;
    if (values == nullptr || !values->is_array()) return rows;
    for (const Json& row : values->items()) {
        if (!row.is_array() || row.items().size() != 3 || !row.items()[0].is_string()) continue;
        rows.push_member(row.items()[0].text(),
                         Json::object({{"value", row.items()[1]}, {"unit", row.items()[2]}}));
    }
    return rows;
}

// The explanation's response: the example's inputs and the reply's rows.
Json explain_response(const ExampleRequest& request, const Json& reply) {
    return Json::object({{"inputs", request.explain_inputs}, {"outputs", reply_outputs(reply)}});
}

struct Described {
    std::string key;
    const CapData* cap;
    const vorn::ProcedureSpec* procedure;
};

std::vector<Described> described() {
    std::vector<Described> out;
    const ModelDescription& d = model_description(0);
    for (const auto& p : registry().procedures) {
        const auto it = d.caps.find(p.key);
        out.push_back({p.key, it == d.caps.end() ? nullptr : &it->second, &p});
    }
    return out;
}

// ---- Keys, names, outputs, conditions, questions, explanations, the index ----

// The question's own inputs (its answered form), as the package documents them.
const Json* question_inputs(const std::string& key, const std::string& question) {
    for (const Json& form : registry().forms)
        if (text_member(form, "key") == key && text_member(form, "q") == question &&
            text_member(form, "outcome") == "SOLVED")
            return form.find("inputs");
    return nullptr;
}

TEST(AuthoredDescription, FollowsThePackage) {
    const ModelDescription& d = model_description(0);
    EXPECT_EQ(d.caps.size(), registry().procedures.size());
    for (const auto& [key, cap, p] : described()) {
        SCOPED_TRACE(key);
        ASSERT_NE(cap, nullptr) << "no description record";
        EXPECT_EQ(cap->name, p->name);
        EXPECT_FALSE(cap->purpose.empty());
        ASSERT_EQ(cap->outputs.size(), p->outputs.size());
        for (std::size_t i = 0; i < p->outputs.size(); ++i) {
            EXPECT_EQ(cap->outputs[i].symbol, p->outputs[i].symbol);
            EXPECT_EQ(cap->outputs[i].unit, kind_unit(p->outputs[i].kind)) << p->outputs[i].symbol;
            EXPECT_FALSE(cap->outputs[i].meaning.empty());
        }
        // The conditions are the assumptions unless the data gives its own list.
        if (display_source(key).find("conditions") == nullptr) {
            ASSERT_EQ(cap->conditions.size(), p->assumptions.size());
            for (std::size_t i = 0; i < p->assumptions.size(); ++i)
                EXPECT_EQ(cap->conditions[i], Json::string(p->assumptions[i]));
        }
        for (const Json& c : cap->conditions) EXPECT_TRUE(c.is_string() && !c.text().empty());
        // The question is the first documented one; when that one is refused, there is none and the
        // worked example stands alone.
        ASSERT_FALSE(p->questions.empty());
        const bool answered = question_inputs(key, p->questions.front()) != nullptr;
        EXPECT_EQ(cap->question, answered ? p->questions.front() : "");
        EXPECT_FALSE(cap->target);
    }

    const std::set<std::string> unexplained = {"compton_scattering", "grover_search", "harmonic_oscillator_levels",
                                               "wien_peak"};
    for (const auto& [key, cap, p] : described())
        EXPECT_EQ(d.explain.contains(key), !unexplained.contains(key)) << key;
    for (const auto& [key, e] : d.explain) EXPECT_TRUE(d.caps.contains(key)) << key;
}

TEST(AuthoredIndex, HoldsOnlyThisModelWithTheManifestTopics) {
    const auto& index = bundled_index();
    ASSERT_EQ(index.size(), 1u);
    const IndexModel& m = index[0];
    EXPECT_EQ(m.id, "quantum_physics");
    const Json manifest = parse(read_file(std::filesystem::path(MODEL_DATA_DIR) / "manifest.json"));
    EXPECT_EQ(m.display, text_member(manifest, "display"));
    EXPECT_EQ(m.field, text_member(manifest, "field"));
    EXPECT_EQ(m.summary, text_member(manifest, "summary"));
    EXPECT_EQ(m.version, text_member(manifest, "version"));
    std::vector<std::string> want, got;
    for (const Json& topic : manifest.find("topics")->items())
        for (const Json& k : topic.find("caps")->items())
            if (vorn::find_record_by_key(registry().procedures, k.text()) != nullptr)
                want.push_back(topic.find("name")->text() + "/" + k.text());
    std::size_t caps = 0;
    for (const IndexTopic& t : m.topics)
        for (const IndexCap& c : t.caps) {
            got.push_back(t.name + "/" + c.key);
            EXPECT_EQ(c.kind, "procedure");
            const auto* p = vorn::find_record_by_key(registry().procedures, c.key);
            ASSERT_NE(p, nullptr) << c.key;
            EXPECT_EQ(c.display, p->name);
            ++caps;
        }
    EXPECT_EQ(got, want);
    EXPECT_EQ(caps, registry().procedures.size());
}

// ---- Worked examples ----

bool same_output(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = std::strtod(a.text().c_str(), nullptr), y = std::strtod(b.text().c_str(), nullptr);
        return std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y)) || x == y;
    }
    if (a.is_array() && b.is_array() && a.items().size() == b.items().size()) {
        for (std::size_t i = 0; i < a.items().size(); ++i)
            if (!same_output(a.items()[i], b.items()[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object() && a.members().size() == b.members().size()) {
        for (std::size_t i = 0; i < a.members().size(); ++i)
            if (a.members()[i].key != b.members()[i].key || !same_output(a.members()[i].value, b.members()[i].value))
                return false;
        return true;
    }
    return a == b;
}

TEST(AuthoredDescription, EveryWorkedExampleSolvesLikeItsQuestion) {
    for (const auto& [key, cap, p] : described()) {
        SCOPED_TRACE(key);
        ASSERT_NE(cap, nullptr);
        for (const auto& [symbol, ex] : cap->example) EXPECT_EQ(ex.unit, "") << symbol;
        const Json reply = compute(key, example_request(key).inputs);
        ASSERT_EQ(outcome(reply), "SOLVED") << vorn::write_json(reply);
        if (cap->question.empty()) continue;
        const Json* asked = question_inputs(key, cap->question);
        ASSERT_NE(asked, nullptr) << "the question has no answered form";
        const Json again = compute(key, *asked);
        ASSERT_EQ(outcome(again), "SOLVED");
        const Json a = reply_outputs(reply), b = reply_outputs(again);
        ASSERT_FALSE(a.members().empty());
        ASSERT_EQ(a.members().size(), b.members().size());
        for (std::size_t i = 0; i < a.members().size(); ++i) {
            EXPECT_EQ(a.members()[i].key, b.members()[i].key);
            EXPECT_TRUE(same_output(a.members()[i].value, b.members()[i].value))
                << a.members()[i].key << ": " << vorn::write_json(a.members()[i].value) << " vs "
                << vorn::write_json(b.members()[i].value);
        }
    }
}

// ---- Trees and text pieces ----

// The letters and digits of a text, in order.
std::u32string letters_and_digits(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = vorn::utf8_next_char(text, i);
        if (vorn::is_alphanumeric(c) && c != U'∞') out += c;
    }
    return out;
}

// Whether the tree spells the start of `rest` in its letters and digits, consuming what it spells. A
// node with both scripts may be read with either first, as text pieces write d^j_{m'm} or x_1^2.
bool spells(const Json& node, std::u32string_view& rest) {
    if (!node.is_array() || node.items().empty()) return true;
    const auto& items = node.items();
    const std::string kind = items[0].is_string() ? items[0].text() : "";
    if (kind == "i" || kind == "n" || kind == "r" || kind == "t" || kind == "k" || kind == "o" || kind == "p") {
        const std::u32string letters = letters_and_digits(items[1].text());
        if (!rest.starts_with(letters)) return false;
        rest.remove_prefix(letters.size());
        return true;
    }
    auto in_order = [&](std::vector<std::size_t> order) {
        std::u32string_view r = rest;
        for (std::size_t i : order) {
            if (kind == "a" && i == 1) continue;  // the accent's name is no text
            const Json& part = items[i];
            if (part.is_array() && (part.items().empty() || !part.items()[0].is_string())) {
                for (const Json& k : part.items())  // a row's items
                    if (!spells(k, r)) return false;
            } else if (!spells(part, r)) {
                return false;
            }
        }
        rest = r;
        return true;
    };
    std::vector<std::size_t> order;
    for (std::size_t i = 1; i < items.size(); ++i) order.push_back(i);
    if (in_order(order)) return true;
    return kind == "^_" && items.size() == 4 && in_order({1, 3, 2});
}

// The leaves that break the trees' writing rules: a minus written "-" (it gets the spacing of a
// relation; the minus is "−"), and a name of two or more letters set as an italic symbol (names are
// upright, "r").
void badly_written_leaves(const Json& node, std::vector<std::string>& out) {
    if (!node.is_array() || node.items().empty()) return;
    const auto& items = node.items();
    const std::string kind = items[0].is_string() ? items[0].text() : "";
    if ((kind == "o" || kind == "i") && items.size() == 2 && items[1].is_string()) {
        const std::string& text = items[1].text();
        if (kind == "o" && text == "-") out.push_back("[\"o\", \"-\"]");
        if (kind == "i" && letters_and_digits(text).size() > 1) out.push_back("[\"i\", \"" + text + "\"]");
        return;
    }
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i].is_array() && (items[i].items().empty() || !items[i].items()[0].is_string()))
            for (const Json& k : items[i].items()) badly_written_leaves(k, out);  // a row's items
        else badly_written_leaves(items[i], out);
    }
}

TEST(AuthoredDescription, EveryTreeChecksAndSpellsLikeItsTextPieces) {
    for (const auto& [key, cap, p] : described()) {
        SCOPED_TRACE(key);
        ASSERT_NE(cap, nullptr);
        ASSERT_TRUE(cap->math) << "no formula tree";
        EXPECT_EQ(check_formula_tree(*cap->math), std::nullopt);
        EXPECT_EQ(cap->math->items().at(0), Json::string("g"));
        std::u32string pieces;
        for (const EquationPiece& piece : cap->eq) pieces += letters_and_digits(piece.text);
        EXPECT_FALSE(pieces.empty());
        std::u32string_view rest = pieces;
        EXPECT_TRUE(spells(*cap->math, rest) && rest.empty()) << "the text pieces and the tree spell different letters";
        if (!cap->cond_math.empty()) {
            EXPECT_EQ(cap->cond_math.size(), cap->conditions.size());
        }
        std::vector<std::string> bad;
        badly_written_leaves(*cap->math, bad);
        for (const auto& c : cap->cond_math) {
            if (c) {
                EXPECT_EQ(check_formula_tree(*c), std::nullopt);
                badly_written_leaves(*c, bad);
            }
        }
        EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad.front()) << " in a tree";
    }
}

// ---- Formulas against procedures ----

double constant(const std::string& name) {
    using Getter = vorn::Result<vorn::PyValue> (*)();
    static const std::map<std::string, Getter> cells = {
        {"hbar", quantum_physics::const_hbar},
        {"h", quantum_physics::const_h},
        {"c", quantum_physics::const_c},
        {"e", quantum_physics::const_e},
        {"k_b", quantum_physics::const_k_b},
        {"m_e", quantum_physics::const_m_e},
        {"m_p", quantum_physics::const_m_p},
        {"mev", quantum_physics::const_mev},
        {"rydberg", quantum_physics::const_rydberg},
        {"bohr_radius", quantum_physics::const_bohr_radius},
        {"alpha", quantum_physics::const_alpha},
        {"zeta_3_2", quantum_physics::const_zeta_3_2},
        {"u_kg", quantum_physics::const_u_kg},
        {"sigma", quantum_physics::const_sigma},
        {"zeta_3", quantum_physics::const_zeta_3},
        {"wien_x_wavelength", quantum_physics::const_wien_x_wavelength},
        {"wien_x_frequency", quantum_physics::const_wien_x_frequency},
        {"pi4_over_15", quantum_physics::const_pi4_over_15},
        {"bohr_magneton", quantum_physics::const_bohr_magneton},
        {"avogadro", quantum_physics::const_avogadro},
        {"u_mev", quantum_physics::const_u_mev},
        {"m_h_u", quantum_physics::const_m_h_u},
        {"m_n_u", quantum_physics::const_m_n_u},
        {"gas_r", quantum_physics::const_gas_r},
    };
    if (name == "pi") return std::numbers::pi;
    if (name == "epsilon_0")  // e^2/(4 pi eps0) = alpha hbar c, as the procedures compute it
        return constant("e") * constant("e") / (4.0 * std::numbers::pi * constant("alpha") * constant("hbar") * constant("c"));
    if (name == "euler") return std::numbers::e;
    const auto it = cells.find(name);
    if (it == cells.end()) return NAN;
    auto v = it->second();
    return v ? v->as_float() : NAN;
}

// The inputs of a computed point and the outputs its reply gave, in SI, by symbol: numbers, and
// vectors (a Bloch vector, a momentum) as their components.
struct ExampleValues {
    std::map<std::string, model_tools::SymbolValue> in, out;
    std::map<std::string, double> defined;  // symbols the line defines ("κ = ..."), once evaluated
    std::set<std::string> in_names, out_names;
};

// A vector written as the questions write it, "30, 0, 40"; nothing unless every part is a number.
std::optional<std::vector<double>> vector_text(const std::string& text) {
    std::vector<double> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string part(vorn::trim_white_space(std::string_view(text).substr(at, comma - at)));
        if (!vorn::is_json_number_text(part)) return std::nullopt;
        out.push_back(std::strtod(part.c_str(), nullptr));
        at = comma + 1;
    }
    if (out.size() < 2) return std::nullopt;
    return out;
}

// The outputs a reply computed, in SI.
void add_outputs(const Described& d, const Json& reply, ExampleValues& v) {
    const Json outs = reply_outputs(reply);
    for (const auto& o : d.cap->outputs) {
        v.out_names.insert(o.symbol);
        const Json* entry = outs.find(o.symbol);
        const Json* value = entry != nullptr ? entry->find("value") : nullptr;
        if (value == nullptr) continue;
        const std::string unit = text_member(*entry, "unit");
        if (value->is_number()) {
            v.out[o.symbol].value = to_si(std::strtod(value->text().c_str(), nullptr), unit);
        } else if (value->is_array() && value->items().size() >= 2 &&
                   std::all_of(value->items().begin(), value->items().end(), [](const Json& c) { return c.is_number(); })) {
            for (const Json& c : value->items()) v.out[o.symbol].vector.push_back(to_si(std::strtod(c.text().c_str(), nullptr), unit));
        }
    }
}

// What a symbol of a source line stands for, from the data's symbol table; an error names the fault.
model_tools::SymbolLookup lookup_in(const Json& symbols, const ExampleValues& values) {
    return [&symbols, &values](const std::string& key) -> std::expected<model_tools::SymbolValue, std::string> {
        const Json* b = symbols.is_object() ? symbols.find(key) : nullptr;
        if (b == nullptr || !b->is_string()) return std::unexpected("the symbol " + key + " is not bound");
        std::string spec = b->text();
        model_tools::SymbolValue out;
        if (spec.ends_with(" applied")) {
            out.applied = true;
            spec.resize(spec.size() - 8);
        }
        const std::size_t blank = spec.find(' ');
        const std::string role = spec.substr(0, blank);
        std::string name = blank == std::string::npos ? "" : spec.substr(blank + 1);
        if (role == "in" || role == "out") {
            // "in NAME UNIT": a plain number of the package written in that unit (MeV, u, GeV/c ...).
            std::string unit;
            if (const std::size_t b = name.find(' '); b != std::string::npos) {
                unit = name.substr(b + 1);
                name.resize(b);
            }
            const auto& names = role == "in" ? values.in_names : values.out_names;
            const auto& map = role == "in" ? values.in : values.out;
            if (!names.contains(name)) return std::unexpected(key + " names " + spec + ", which the capability lacks");
            const auto it = map.find(name);
            if (it == map.end()) return std::unexpected(key + " (" + spec + ") has no number in the worked example");
            out.value = unit.empty() ? it->second.value : to_si(it->second.value, unit);
            out.vector = it->second.vector;
            if (!unit.empty())
                for (double& c : out.vector) c = to_si(c, unit);
        } else if (role == "where") {  // defined by a line of its own from the other symbols
            auto line = model_tools::parse_formula_source(name);
            if (!line) return std::unexpected(key + ": " + line.error());
            static thread_local int depth = 0;  // definitions that name each other would never end
            if (depth > 8) return std::unexpected(key + " is defined through itself");
            ++depth;
            auto v = model_tools::evaluate_expression(*line, lookup_in(symbols, values));
            --depth;
            if (!v) return std::unexpected(key + " = " + name + ": " + v.error());
            out.value = *v;
        } else if (role == "defined") {
            const auto it = values.defined.find(key);
            if (it == values.defined.end()) return std::unexpected(key + " is defined by the line, but not yet evaluated");
            out.value = it->second;
        } else if (role == "const") {
            out.value = constant(name);
            if (std::isnan(out.value)) return std::unexpected(key + " names no constant: " + spec);
        } else if (role == "unit") {
            if (name == "1") {  // a quantity measured in its own unit
                out.value = 1.0;
                return out;
            }
            const auto u = vorn::parse_unit(name.empty() ? key : name);
            if (!u) return std::unexpected(key + " is no unit");
            out.value = u->scale;
        } else if (role == "index") {
            return std::unexpected(key + " is a dummy index, which has no value");
        } else {
            return std::unexpected(key + ": " + spec + " is no binding");
        }
        return out;
    };
}

// Every symbol of a line bound, and bound to something the capability has.
void expect_bound(const FormulaNode& line, const Json& symbols, const ExampleValues& values, const std::string& what) {
    const auto lookup = lookup_in(symbols, values);
    for (const std::string& s : model_tools::formula_symbols(line)) {
        auto v = lookup(s);
        if (!v && (s.starts_with("√") || s.find('^') != std::string::npos)) {
            // the whole unbound: its symbol must be
            const std::string bare = s.starts_with("√") ? s.substr(std::string("√").size()) : s.substr(0, s.find('^'));
            v = lookup(bare);
        }
        if (!v && v.error().find("has no number") == std::string::npos && v.error().find("dummy index") == std::string::npos &&
            v.error().find("not yet evaluated") == std::string::npos)
            ADD_FAILURE() << what << ": " << v.error();
    }
}

std::string relation_text(const model_tools::EvaluatedRelation& r) {
    char buf[120];
    std::snprintf(buf, sizeof buf, "%.12g %s %.12g", r.left, r.op.c_str(), r.right);
    return buf;
}

// The inputs of a computed point in SI: numbers as the reply bound them ("si"), whole numbers and
// vectors from the request as it gave them.
void add_inputs(const Described& d, const Json& inputs, const Json& reply, ExampleValues& v) {
    const Json* si = reply.find("si");
    for (const auto& input : d.procedure->inputs) {
        v.in_names.insert(input.symbol);
        if (si != nullptr && si->is_array())
            for (const Json& entry : si->items())
                if (entry.is_array() && entry.items().size() == 2 && entry.items()[0].is_string() &&
                    entry.items()[0].text() == input.symbol && entry.items()[1].is_number())
                    v.in[input.symbol].value = std::strtod(entry.items()[1].text().c_str(), nullptr);
        if (v.in.contains(input.symbol)) continue;
        const Json* given = inputs.find_last(input.symbol);
        if (given == nullptr) continue;
        const std::string unit = kind_unit(input.kind);
        std::optional<std::vector<double>> components;
        if (given->is_number()) {
            v.in[input.symbol].value = to_si(std::strtod(given->text().c_str(), nullptr), unit);
        } else if (given->is_string() && vorn::is_json_number_text(given->text())) {
            v.in[input.symbol].value = to_si(std::strtod(given->text().c_str(), nullptr), unit);
        } else if (given->is_string()) {
            components = vector_text(given->text());
        } else if (given->is_array()) {
            components.emplace();
            for (const Json& c : given->items())
                if (c.is_number()) components->push_back(std::strtod(c.text().c_str(), nullptr));
        }
        if (components && components->size() >= 2) {
            for (double& c : *components) c = to_si(c, unit);
            v.in[input.symbol].vector = std::move(*components);
        }
    }
}

// The points a capability's lines are held to: its worked example, and every answered documented
// question with each of its variants, so that a term the example happens to zero (cos 90°, E = μ)
// is still seen.
std::vector<Json> answered_points(const std::string& key) {
    std::vector<Json> points = {example_request(key).inputs};
    for (const Json& form : registry().forms) {
        if (text_member(form, "key") != key || text_member(form, "outcome") != "SOLVED") continue;
        if (const Json* inputs = form.find("inputs")) points.push_back(*inputs);
        if (const Json* checks = form.find("checks"); checks != nullptr && checks->is_array())
            for (const Json& c : checks->items())
                if (const Json* inputs = c.is_object() ? c.find("inputs") : nullptr)
                    if (outcome(compute(key, *inputs)) == "SOLVED") points.push_back(*inputs);  // a variant may be refused
    }
    return points;
}

// Every part of the line on one point: a part that evaluates must hold; whether every part evaluated.
// Away from the worked example a side that is not finite is passed over: the point is a removable
// singularity of the written form (equal decay constants), which the procedure takes as its limit. So is
// a relation that the twelve digits of its values cannot settle: one whose sides move by more than the
// margin of "=" when every value moves by 1e-12 of itself (a cosine of 5e8 rad), where the written form
// evaluated in doubles keeps fewer digits than the procedure.
bool parts_hold(const FormulaNode& line, const model_tools::SymbolLookup& lookup, bool marked, bool at_example,
                std::size_t& held) {
    const model_tools::SymbolLookup moved = [&lookup](const std::string& key) {
        auto v = lookup(key);
        if (v) v->value *= 1 + 1e-12;
        return v;
    };
    const auto shifted = model_tools::evaluate_parts(line, moved);
    const auto unsettled = [&](std::size_t part, std::size_t k, const model_tools::EvaluatedRelation& r) {
        if (part >= shifted.size() || !shifted[part].relations || k >= shifted[part].relations->size()) return false;
        const auto& m = (*shifted[part].relations)[k];
        const double margin = 1e-9 * std::max(std::fabs(r.left), std::fabs(r.right));
        return std::fabs(m.left - r.left) > margin || std::fabs(m.right - r.right) > margin;
    };
    bool every_part = true;
    const auto parts = model_tools::evaluate_parts(line, lookup);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& part = parts[i];
        if (!part.relations) {
            every_part = false;
            EXPECT_TRUE(marked) << part.text << ": " << part.relations.error();
            continue;
        }
        for (std::size_t k = 0; k < part.relations->size(); ++k) {
            const auto& r = (*part.relations)[k];
            if (!at_example && !(std::isfinite(r.left) && std::isfinite(r.right))) continue;
            if (!at_example && unsettled(i, k, r)) continue;
            EXPECT_TRUE(model_tools::relation_holds(r)) << part.text << ": " << relation_text(r);
            ++held;
        }
    }
    return every_part;
}

// One capability's formula and conditions against its procedure; a fault ends only this capability's check.
void check_against_procedure(const Described& d, std::set<std::string>& checked) {
    ASSERT_NE(d.cap, nullptr);
    const Json& display = display_source(d.key);
    const Json* source = display.find("formula");
    ASSERT_TRUE(source != nullptr && source->is_string());
    auto line = model_tools::parse_formula_source(source->text());
    ASSERT_TRUE(line) << line.error();
    // The description holds this line's translation.
    EXPECT_TRUE(model_tools::formula_tree(*line) == *d.cap->math) << vorn::write_json(*d.cap->math);
    const Json* symbols = display.find("symbols");
    const Json none = Json::object();
    if (symbols == nullptr) symbols = &none;
    std::vector<FormulaNode> conditions;
    if (const Json* sources = display.find("condition_formulas"))
        for (const Json& c : sources->items()) {
            if (c.is_null()) continue;
            auto cond = model_tools::parse_formula_source(c.text());
            ASSERT_TRUE(cond) << cond.error();
            conditions.push_back(std::move(*cond));
        }

    // A part that cannot be evaluated (an integral, a sum, a transcendental equation, a matrix) is
    // allowed only in a formula marked as not closed-form, with its reason; a mark must not hide a
    // formula whose every part evaluates.
    const Json* mark = display.find("not_closed_form");
    if (mark != nullptr) {
        EXPECT_TRUE(mark->is_string() && mark->text().size() > 10) << "a not-closed-form mark needs its reason";
    }
    // A formula of one regime (an endothermic reaction, an approaching source) names it: the documented
    // points outside it are passed over, and the worked example must lie inside.
    std::optional<FormulaNode> regime;
    if (const Json* when = display.find("applies_when")) {
        auto parsed = model_tools::parse_formula_source(when->text());
        ASSERT_TRUE(parsed) << parsed.error();
        regime = std::move(*parsed);
    }
    bool every_part = true;
    std::size_t held = 0;
    const std::vector<Json> points = answered_points(d.key);
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "the worked example" : "the documented inputs " + vorn::write_json(points[i]));
        const Json reply = compute(d.key, points[i]);
        ASSERT_EQ(outcome(reply), "SOLVED") << vorn::write_json(reply);
        ExampleValues values;
        add_inputs(d, points[i], reply, values);
        add_outputs(d, reply, values);
        const auto lookup = lookup_in(*symbols, values);
        if (i == 0) {
            expect_bound(*line, *symbols, values, "formula");
            for (const FormulaNode& c : conditions) expect_bound(c, *symbols, values, "condition");
        }

        // The symbols the line defines, in the order they can be evaluated.
        const auto definitions = model_tools::formula_definitions(*line);
        for (std::size_t pass = 0; pass < definitions.size(); ++pass)
            for (const auto& [key, rhs] : definitions) {
                const Json* b = symbols->find(key);
                if (b == nullptr || !b->is_string() || b->text() != "defined" || values.defined.contains(key)) continue;
                if (auto v = model_tools::evaluate_expression(rhs, lookup)) values.defined[key] = *v;
            }
        for (const auto& m : symbols->members()) {
            if (m.value.is_string() && m.value.text() == "defined") {
                EXPECT_TRUE(values.defined.contains(m.key)) << m.key << " is never defined by the line";
            }
        }

        // A number bound to a constant shows that constant rounded to the digits it has.
        for (const auto& m : symbols->members()) {
            if (i > 0 || !vorn::is_json_number_text(m.key)) continue;
            auto bound = lookup(m.key);
            ASSERT_TRUE(bound) << bound.error();
            const std::size_t point = m.key.find('.');
            const int decimals = point == std::string::npos ? 0 : static_cast<int>(m.key.size() - point - 1);
            EXPECT_LE(std::fabs(bound->value - std::strtod(m.key.c_str(), nullptr)), 0.5 * std::pow(10.0, -decimals))
                << m.key << " does not round " << bound->value;
        }

        bool inside = true;
        if (regime) {
            auto relations = model_tools::evaluate_relations(*regime, lookup);
            ASSERT_TRUE(relations && !relations->empty()) << (relations ? "applies_when without a relation" : relations.error());
            inside = std::all_of(relations->begin(), relations->end(), model_tools::relation_holds);
            EXPECT_TRUE(inside || i > 0) << "the worked example lies outside the formula's regime";
        }
        if (inside) every_part = parts_hold(*line, lookup, mark != nullptr, i == 0, held) && every_part;

        // The relational conditions hold wherever the procedure answered.
        for (const FormulaNode& c : conditions) {
            std::size_t condition_relations = 0;
            EXPECT_TRUE(parts_hold(c, lookup, false, true, condition_relations));
            EXPECT_GT(condition_relations, 0u) << "a condition without a relation";
        }
    }
    if (mark != nullptr) {
        EXPECT_FALSE(every_part) << "marked as not closed-form, but every part evaluates on its example";
    } else {
        EXPECT_GT(held, 0u) << "a formula without a relation";
        checked.insert(d.key);
    }
}

TEST(AuthoredDescription, FormulasAndConditionsAgreeWithTheProcedures) {
    std::set<std::string> checked;
    for (const Described& d : described()) {
        SCOPED_TRACE(d.key);
        check_against_procedure(d, checked);
    }
    for (const char* key : {"bohr_energy_level", "photon_energy", "compton_scattering", "wien_peak"})
        EXPECT_TRUE(checked.contains(key)) << key << " is not checked against its procedure";
}

// ---- Explanations ----

TEST(AuthoredDescription, EveryExplanationFillsFromItsWorkedExample) {
    const ModelDescription& d = model_description(0);
    for (const Described& c : described()) {
        const auto it = d.explain.find(c.key);
        if (it == d.explain.end()) continue;
        SCOPED_TRACE(c.key);
        const ExampleRequest request = example_request(c.key);
        const Json response = explain_response(request, compute(c.key, request.inputs));
        std::set<std::string> ins, outs;
        for (const auto& i : c.procedure->inputs) ins.insert(i.symbol);
        for (const auto& o : c.procedure->outputs) outs.insert(o.symbol);
        for (const auto* t : {&it->second.standard, &it->second.short_}) {
            ASSERT_TRUE(t->has_value() && !(*t)->empty());
            EXPECT_TRUE(vorn::fill_explanation_template(**t, response)) << **t;
            const std::string& text = **t;
            for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
                auto ph = vorn::parse_template_placeholder(std::string_view(text).substr(at + 1));
                if (!ph) continue;
                const std::string name(ph->name);
                const bool own = ph->prefix == vorn::PlaceholderPrefix::In    ? ins.contains(name)
                                 : ph->prefix == vorn::PlaceholderPrefix::Out ? outs.contains(name)
                                                                              : outs.contains(name) || ins.contains(name);
                EXPECT_TRUE(own) << "{" << text.substr(at + 1, ph->length) << " names no symbol of its own";
            }
        }
    }
}

// ---- Quoted texts ----

// JSON equality as a reader sees it: members in any order, numbers by value.
bool json_equal(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return std::strtod(a.text().c_str(), nullptr) == std::strtod(b.text().c_str(), nullptr);
    if (a.is_object() && b.is_object()) {
        if (a.members().size() != b.members().size()) return false;
        for (const auto& m : a.members()) {
            const Json* other = b.find(m.key);
            if (other == nullptr || !json_equal(m.value, *other)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t i = 0; i < a.items().size(); ++i)
            if (!json_equal(a.items()[i], b.items()[i])) return false;
        return true;
    }
    return a == b;
}

// The capability keys of the model's topics: every capability the model will hold.
std::set<std::string> topic_keys() {
    std::set<std::string> keys;
    const Json manifest = parse(read_file(std::filesystem::path(MODEL_DATA_DIR) / "manifest.json"));
    for (const Json& topic : manifest.find("topics")->items())
        for (const Json& k : topic.find("caps")->items()) keys.insert(k.text());
    return keys;
}

// desktop/tests/data/quoted_display.tsv: key, member, text, written from the capabilities' own
// descriptions. The member is name, purpose, question, conditions (a JSON list), eq (JSON pieces),
// example (a JSON object of value texts), short or standard; or record and explain, a capability's
// whole description record and explanation as JSON. Rows of a capability the package does not hold
// yet wait for it.
TEST(AuthoredDescription, HoldsTheQuotedTextsExactly) {
    const ModelDescription& d = model_description(0);
    const Json embedded = parse(embedded_description_text());
    const std::set<std::string> planned = topic_keys();
    std::ifstream in(std::string(VORN_TEST_DATA) + "/quoted_display.tsv");
    ASSERT_TRUE(in);
    std::string line;
    std::size_t rows = 0;
    while (std::getline(in, line)) {
        const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        const std::string key = line.substr(0, a), member = line.substr(a + 1, b - a - 1), text = line.substr(b + 1);
        SCOPED_TRACE(key + " " + member);
        const auto cap = d.caps.find(key);
        if (cap == d.caps.end()) {
            EXPECT_TRUE(planned.contains(key)) << "no capability of that key";
            EXPECT_EQ(vorn::find_record_by_key(registry().procedures, key), nullptr) << "in the package, but not described";
            continue;
        }
        ++rows;
        const CapData& c = cap->second;
        if (member == "name") EXPECT_EQ(c.name, text);
        else if (member == "purpose") EXPECT_EQ(c.purpose, text);
        else if (member == "question") EXPECT_EQ(c.question, text);
        else if (member == "conditions") {
            EXPECT_EQ(vorn::write_json(Json::array(c.conditions)), vorn::write_json(parse(text)));
        } else if (member == "eq") {
            Json got = Json::array();
            for (const EquationPiece& p : c.eq)
                got.push(Json::array({Json::string(p.text), Json::number(static_cast<std::int64_t>(p.style))}));
            EXPECT_EQ(vorn::write_json(got), vorn::write_json(parse(text)));
        } else if (member == "example") {
            Json want = parse(text);
            ASSERT_TRUE(want.is_object());
            EXPECT_EQ(want.members().size(), c.example.size());
            for (const auto& m : want.members()) {
                const auto it = c.example.find(m.key);
                ASSERT_NE(it, c.example.end()) << m.key;
                EXPECT_EQ(it->second.value, m.value.text()) << m.key;
                EXPECT_EQ(it->second.unit, "");
            }
        } else if (member == "short" || member == "standard") {
            const auto e = d.explain.find(key);
            ASSERT_NE(e, d.explain.end());
            EXPECT_EQ(member == "short" ? e->second.short_ : e->second.standard, text);
        } else if (member == "record" || member == "explain") {
            const Json* all = embedded.find(member == "record" ? "caps" : "explain");
            const Json* got = all != nullptr ? all->find(key) : nullptr;
            ASSERT_NE(got, nullptr);
            EXPECT_TRUE(json_equal(*got, parse(text))) << vorn::write_json(*got);
        } else {
            ADD_FAILURE() << "unknown member " << member;
        }
    }
    EXPECT_GT(rows, 0u);
}

// ---- The pipeline ----

TEST(AuthoredDescription, APipelineRerunWritesTheSameBytes) {
    const auto dir = std::filesystem::temp_directory_path() / ("describe_rerun_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string command = std::string(DESCRIBE_MODEL) + " " + MODEL_DATA_DIR + " " + (dir / "d.json").string() +
                                " " + (dir / "i.json").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string description = read_file(dir / "d.json"), index = read_file(dir / "i.json");
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(description == read_file(DESCRIPTION_FILE));
    EXPECT_TRUE(index == read_file(INDEX_FILE));
    EXPECT_TRUE(description == embedded_description_text());
    EXPECT_TRUE(index == embedded_index_text());
}

}  // namespace

}  // namespace model_text_test
