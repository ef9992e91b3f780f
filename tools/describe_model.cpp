// Build-time tool: writes the model description and the model index that the desktop program embeds,
// from the same data files as the package.
//
//   describe_model <data dir> <description .json> <index .json>
//
// manifest.json gives the model's display name, field, summary and topics; caps/<key>.json gives,
// beside its package record and documented questions, the capability's `display` (what the package
// cannot give: the purpose, the formula and the formulas of the conditions as TeX-like source lines,
// which one translator turns into `eq`, `math` and `cond_math`; and, for the description's checker,
// what each symbol of those lines stands for) and `explain` (its explanation templates). What the package does give is taken from it, so it cannot
// drift: the title, the outputs with their display units, the conditions (the package assumptions),
// the question (the first documented one) and the worked example (that question's inputs, in the
// kinds' units). A member of `display` replaces the one taken from the package.
//
// A topic may list keys that the package does not hold yet; they are left out until it does. Every
// key the package holds must be in a topic.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data_files.h"
#include "formula_source.h"
#include "engine/json.h"
#include "engine/units.h"
#include "runtime/num.h"
#include "runtime/utf8.h"

namespace fs = std::filesystem;
using vorn::Json;
using vorn::JsonMember;
using model_tools::FormulaNode;

namespace {

using model_tools::die;
using model_tools::need;
using model_tools::read_json_file;

const Json* member_of(const Json& obj, const char* name) { return obj.is_object() ? obj.find(name) : nullptr; }

// The display unit of an output: the kind's unit, or "" for a plain number or a dimensionless kind.
std::string display_unit(const Json& kinds, const std::string& kind) {
    const Json* spec = member_of(kinds, kind.c_str());
    if (spec == nullptr) return "";
    if (const Json* dim = member_of(*spec, "dim"); dim != nullptr && dim->is_array()) {
        bool dimensionless = true;
        for (const Json& e : dim->items())
            if (!(e.is_string() && e.text() == "0")) dimensionless = false;
        if (dimensionless) return "";
    }
    const Json* unit = member_of(*spec, "unit");
    return unit != nullptr && unit->is_string() ? unit->text() : "";
}

std::string text_of(const Json& obj, const char* name) {
    const Json* v = member_of(obj, name);
    return v != nullptr && v->is_string() ? v->text() : "";
}

Json pair(std::string value, std::string unit) {
    return Json::array({Json::string(std::move(value)), Json::string(std::move(unit))});
}

// The kind's record, or nullptr for a plain number.
const Json* kind_spec(const Json& kinds, const std::string& kind) { return member_of(kinds, kind.c_str()); }

// A number of the worked example as the form shows it: the shortest text of the double, without a
// final ".0" (1e14 is "100000000000000", 1.0 is "1").
std::string number_text(double x) { return vorn::complex_part_repr(x); }

std::string number_text(const Json& number) { return number_text(vorn::decimal_text_to_double(number.text())); }

// The power of ten that a unit's scale is, if it is one: 1e-9 for nm gives -9.
std::optional<int> power_of_ten(double scale) {
    for (int k = -24; k <= 24; ++k)
        if (k != 0 && scale == std::strtod(("1e" + std::to_string(k)).c_str(), nullptr)) return k;
    return std::nullopt;
}

// x times (or over) a unit's scale. A decimal prefix is applied with the exact power of ten, so a
// decimal value keeps its digits: 500 nm is 5e-07 m, where 500 times the double 1e-9 gives
// 5.000000000000001e-07.
double scaled(double x, double scale, bool over) {
    if (const auto k = power_of_ten(scale)) {
        const double p = std::strtod(("1e" + std::to_string(std::abs(*k))).c_str(), nullptr);
        return (*k < 0) != over ? x / p : x * p;
    }
    return over ? x / scale : x * scale;
}

// One worked-example value as the form shows it, in the kind's unit: a number; a text
// "<number> <unit>" converted from its unit into the kind's ("1 eV" for an energy in J gives
// "1.602176634e-19"); a vector as its numbers; a text of an input without a unit (a choice, a gate)
// as it is.
std::string example_text(const Json& value, const Json* kind, const std::string& kind_unit, const std::string& where) {
    if (value.is_number()) return number_text(value);
    if (value.is_array()) {  // a vector, written as the questions write it: "30, 0, 40"
        std::string out;
        for (const Json& item : value.items()) {
            if (!item.is_number()) die(where + ": the vector " + vorn::write_json(value) + " holds a non-number");
            out += (out.empty() ? "" : ", ") + number_text(item);
        }
        return out;
    }
    if (!value.is_string())
        die(where + ": the value " + vorn::write_json(value) + " is neither a number, a vector nor a text; give display.example");
    const std::string& s = value.text();
    if (kind_unit.empty() || vorn::is_json_number_text(s)) return s;
    const std::size_t blank = s.find(' ');
    const std::string number = s.substr(0, blank);
    const std::string unit_text = blank == std::string::npos ? "" : std::string(vorn::trim_white_space(s.substr(blank + 1)));
    if (!vorn::is_json_number_text(number)) die(where + ": \"" + s + "\" is not a number and a unit");
    if (unit_text == kind_unit) return number_text(vorn::decimal_text_to_double(number));
    const auto unit = vorn::parse_unit(unit_text);
    const auto target = vorn::parse_unit(kind_unit);
    if (!unit || !target || unit->dim != target->dim || target->offset != 0.0)
        die(where + ": \"" + s + "\" cannot be written in the kind's unit " + kind_unit);
    const Json* difference = member_of(*kind, "difference");
    const bool drop_offset = difference != nullptr && difference->is_bool() && difference->as_bool();
    const double si = scaled(vorn::decimal_text_to_double(number), unit->scale, false) + (drop_offset ? 0.0 : unit->offset);
    return number_text(scaled(si, target->scale, true));
}

// The inputs of the first documented question, which must have been answered (SOLVED).
Json derived_example(const Json& cap, const Json& package, const Json& kinds, const std::string& where) {
    const Json& questions = need(package, "questions", Json::Type::Array, where + " package");
    if (questions.items().empty() || !questions.items()[0].is_string())
        die(where + ": the package has no documented question for the worked example; give display.example");
    const std::string& question = questions.items()[0].text();
    const Json* inputs = nullptr;
    for (const Json& form : need(cap, "forms", Json::Type::Array, where).items())
        if (text_of(form, "q") == question && text_of(form, "outcome") == "SOLVED") inputs = member_of(form, "inputs");
    if (inputs == nullptr || !inputs->is_object())
        die(where + ": the first documented question \"" + question + "\" has no SOLVED form with inputs");

    std::set<std::string> symbols;
    Json example = Json::object();
    for (const Json& input : need(package, "inputs", Json::Type::Array, where + " package").items()) {
        const std::string symbol = text_of(input, "symbol");
        symbols.insert(symbol);
        const Json* value = inputs->find_last(symbol);
        if (value == nullptr) continue;  // an optional input the question leaves out
        const std::string kind = text_of(input, "kind");
        const std::string unit = display_unit(kinds, kind);
        example.push_member(symbol, pair(example_text(*value, kind_spec(kinds, kind), unit, where + " example." + symbol), ""));
    }
    for (const auto& m : inputs->members())
        if (!symbols.contains(m.key)) die(where + ": the worked example names " + m.key + ", which is no input");
    return example;
}

Json derived_outputs(const Json& package, const Json& kinds, const std::string& where) {
    Json outputs = Json::array();
    for (const Json& out : need(package, "outputs", Json::Type::Array, where + " package").items()) {
        Json o = Json::object();
        o.push_member("symbol", Json::string(text_of(out, "symbol")));
        o.push_member("meaning", Json::string(text_of(out, "meaning")));
        o.push_member("unit", Json::string(display_unit(kinds, text_of(out, "kind"))));
        outputs.push(std::move(o));
    }
    return outputs;
}

// ---- The display members, checked for their shape ----

bool is_text_list(const Json& v) {
    if (!v.is_array()) return false;
    for (const Json& item : v.items())
        if (!item.is_string()) return false;
    return true;
}

bool is_text_pair(const Json& v) {
    return v.is_array() && v.items().size() == 2 && v.items()[0].is_string() && v.items()[1].is_string();
}

// One TeX-like source line, translated; a malformed line stops the tool, naming where it is.
FormulaNode parsed_source(const Json& v, const std::string& at) {
    if (!v.is_string()) die(at + ": a formula must be one source line (a text)");
    auto parsed = model_tools::parse_formula_source(v.text());
    if (!parsed) die(at + ": " + parsed.error() + " in \"" + v.text() + "\"");
    if (parsed->kids.empty()) die(at + ": the formula is empty");
    return std::move(*parsed);
}

// A symbol's meaning for the checker: "in X", "out X" (either with a unit after it when the package
// gives a plain number in that unit), "const NAME", "unit", "unit TEXT", "index", "defined" when
// the line itself defines it ("κ = ..."), or "where SOURCE" when a line the page does not show
// defines it from other symbols (λ = ln 2/T½); with " applied" when it is written as a function of
// the group that follows it.
bool is_binding(const Json& v, const std::string& at) {
    if (!v.is_string()) return false;
    std::string_view s = v.text();
    if (s.starts_with("where ")) {
        parsed_source(Json::string(std::string(s.substr(6))), at);
        return true;
    }
    if (s.ends_with(" applied")) s.remove_suffix(8);
    return s == "unit" || s == "index" || s == "defined" || s.starts_with("unit ") || s.starts_with("in ") || s.starts_with("out ") ||
           s.starts_with("const ");
}

void check_display_member(const JsonMember& m, const Json& package, const std::string& where) {
    const std::string at = where + " display." + m.key;
    const Json& v = m.value;
    bool ok = false;
    if (m.key == "purpose" || m.key == "not_closed_form") ok = v.is_string() && !v.text().empty();
    else if (m.key == "question") ok = v.is_string();  // empty when the first documented question is refused
    else if (m.key == "target") ok = v.is_string() || v.is_null();
    else if (m.key == "formula" || m.key == "applies_when") ok = (parsed_source(v, at), true);
    else if (m.key == "condition_formulas") {
        ok = v.is_array();
        for (std::size_t i = 0; ok && i < v.items().size(); ++i)
            if (!v.items()[i].is_null()) parsed_source(v.items()[i], at + "[" + std::to_string(i) + "]");
    } else if (m.key == "symbols") {
        ok = v.is_object();
        for (const auto& e : v.members())
            if (!is_binding(e.value, at + "." + e.key)) die(at + "." + e.key + ": not one of in, out, const, unit, index, defined or where");
    } else if (m.key == "textbook_symbols") {
        ok = v.is_object();  // for the question reader; the merge checks each list
    } else if (m.key == "conditions") ok = is_text_list(v);
    else if (m.key == "example") {
        ok = v.is_object();
        for (const auto& e : v.members()) ok = ok && is_text_pair(e.value);
    } else if (m.key == "outputs") {
        const auto& derived = need(package, "outputs", Json::Type::Array, where + " package").items();
        ok = v.is_array() && v.items().size() == derived.size();
        for (std::size_t i = 0; ok && i < derived.size(); ++i)
            ok = text_of(v.items()[i], "symbol") == text_of(derived[i], "symbol");
        if (!ok) die(at + ": the outputs must be the package's, by symbol and in order");
    } else {
        die(at + ": no member of a capability's description that the data gives");
    }
    if (!ok) die(at + ": malformed");
}

// The description record of one capability, its members in the order the readers document.
Json description_record(const Json& cap, const Json& kinds, const std::string& where) {
    const Json& package = need(cap, "package", Json::Type::Object, where);
    const Json empty = Json::object();
    const Json* display = member_of(cap, "display");
    if (display != nullptr && !display->is_object()) die(where + ": display must be an object");
    if (display == nullptr) display = &empty;
    for (const auto& m : display->members()) check_display_member(m, package, where);

    Json record = Json::object();
    auto put = [&](const char* name, auto&& derive) {
        if (const Json* given = display->find(name)) record.push_member(name, *given);
        else if (Json v = derive(); !v.is_null()) record.push_member(name, std::move(v));
    };
    auto none = [] { return Json(); };
    record.push_member("name", Json::string(need(package, "name", Json::Type::String, where).text()));
    record.push_member("kind", Json::string("procedure"));
    put("purpose", none);
    const Json* source = display->find("formula");
    if (source == nullptr) die(where + " display.formula: every capability needs its formula");
    const FormulaNode formula = parsed_source(*source, where + " display.formula");
    record.push_member("eq", model_tools::formula_pieces(formula));
    put("conditions", [&] {
        const Json* assumptions = member_of(package, "assumptions");
        return assumptions != nullptr ? *assumptions : Json::array();
    });
    put("outputs", [&] { return derived_outputs(package, kinds, where); });
    put("question", [&] {
        const Json* q = member_of(package, "questions");
        return q != nullptr && q->is_array() && !q->items().empty() ? q->items()[0] : Json();
    });
    record.push_member("math", model_tools::formula_tree(formula));
    if (const Json* sources = display->find("condition_formulas")) {
        Json trees = Json::array();
        for (std::size_t i = 0; i < sources->items().size(); ++i) {
            const Json& c = sources->items()[i];
            trees.push(c.is_null() ? Json() : model_tools::formula_tree(parsed_source(c, where + " display.condition_formulas")));
        }
        record.push_member("cond_math", std::move(trees));
    }
    put("target", none);
    put("example", [&] { return derived_example(cap, package, kinds, where); });

    const Json* conditions = record.find("conditions");
    if (conditions == nullptr || !is_text_list(*conditions)) die(where + ": the conditions must be texts");
    if (const Json* cond_math = record.find("cond_math");
        cond_math != nullptr && cond_math->items().size() != conditions->items().size())
        die(where + " display.condition_formulas: one entry (a source line or null) for each condition");
    return record;
}

Json explanation(const Json& explain, const std::string& where) {
    if (!explain.is_object()) die(where + " explain: must be an object");
    for (const auto& m : explain.members())
        if ((m.key != "standard" && m.key != "short") || !(m.value.is_string() || m.value.is_null()))
            die(where + " explain." + m.key + ": only the texts standard and short");
    return explain;
}

struct Outputs {
    Json description;
    Json index;
};

Outputs describe(const fs::path& dir) {
    const Json manifest = read_json_file(dir / "manifest.json");
    const Json kinds = read_json_file(dir / "kinds.json");

    Json caps = Json::object(), explain = Json::object();
    std::vector<std::pair<std::string, std::string>> held;  // key and title, package order
    for (const Json& k : need(manifest, "procedures", Json::Type::Array, "manifest.json").items()) {
        if (!k.is_string()) die("manifest.json: a procedure key is not a text");
        const std::string& key = k.text();
        const std::string where = "caps/" + key + ".json";
        const Json cap = read_json_file(dir / "caps" / (key + ".json"));
        Json record = description_record(cap, kinds, where);
        held.emplace_back(key, record.find("name")->text());
        caps.push_member(key, std::move(record));
        if (const Json* e = member_of(cap, "explain")) explain.push_member(key, explanation(*e, where));
    }

    std::set<std::string> placed;
    Json topic_keys = Json::array(), topic_entries = Json::array();
    for (const Json& topic : need(manifest, "topics", Json::Type::Array, "manifest.json").items()) {
        const std::string name = need(topic, "name", Json::Type::String, "manifest.json topics").text();
        const std::string where = "manifest.json topic " + name;
        Json keys = Json::array(), entries = Json::array();
        for (const Json& k : need(topic, "caps", Json::Type::Array, where).items()) {
            if (!k.is_string()) die(where + ": a capability key is not a text");
            for (const auto& [key, title] : held) {
                if (key != k.text()) continue;
                keys.push(k);
                entries.push(Json::array({k, Json::string(title), Json::string("procedure")}));
                placed.insert(key);
            }
        }
        if (keys.items().empty()) continue;  // none of its capabilities is in the package yet
        topic_keys.push(Json::object({{"name", Json::string(name)}, {"caps", std::move(keys)}}));
        topic_entries.push(Json::object({{"name", Json::string(name)}, {"caps", std::move(entries)}}));
    }
    for (const auto& [key, title] : held)
        if (!placed.contains(key)) die("manifest.json: " + key + " is in no topic");

    // Members taken from the manifest's texts: {member, manifest name}.
    auto texts = [&](Json& to, std::initializer_list<std::pair<const char*, const char*>> members) {
        for (const auto& [member, name] : members)
            to.push_member(member, Json::string(need(manifest, name, Json::Type::String, "manifest.json").text()));
    };
    Json description = Json::object();
    texts(description, {{"id", "model"}, {"dist", "distribution"}, {"display", "display"}, {"version", "version"},
                        {"field", "field"}, {"summary", "summary"}});
    description.push_member("topics", std::move(topic_keys));
    description.push_member("caps", std::move(caps));
    description.push_member("explain", std::move(explain));

    Json entry = Json::object();
    texts(entry, {{"id", "model"}, {"display", "display"}, {"field", "field"}, {"summary", "summary"}, {"version", "version"}});
    entry.push_member("topics", std::move(topic_entries));
    return {std::move(description), Json::array({std::move(entry)})};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: describe_model <data dir> <description .json> <index .json>\n");
        return 2;
    }
    const Outputs out = describe(argv[1]);
    model_tools::write_if_changed(argv[2], vorn::write_json(out.description) + "\n");
    model_tools::write_if_changed(argv[3], vorn::write_json(out.index) + "\n");
    return 0;
}
