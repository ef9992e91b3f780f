// Build-time tool: merges the model's data files (manifest.json, kinds.json, labels.json, terms.json
// and caps/<key>.json for every key the manifest lists) into the one model package text, adds the
// generated checks of the documented questions, and writes a C++ source that embeds the package.
//
//   merge_model_data <data dir> <output .cpp> [<output .json>]
//
// A cap file is {"package": <procedure record>, "forms": [<documented questions>], ...}; of its other
// members, which belong to other parts of the program, only the display's symbol table and the
// textbook symbols beside it are read here: the record carries them as "formula_symbols", so that the
// question reader knows each input and output by the symbols its formula and textbooks write for it.
// The roles the record declares for its inputs and outputs, the words of its text inputs and the
// phrases of its outputs are checked (model_tools::role_problem, words_problem, phrases_problem).
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data_files.h"
#include "engine/json.h"
#include "model_checks.h"

namespace fs = std::filesystem;
using vorn::Json;

namespace {

using model_tools::die;
using model_tools::need;
using model_tools::read_json_file;

// ---- Merging ----

// What a display's symbol stands for as the question reader needs it: "in X" or "out X" with the unit a
// plain number of the package is in ("in M_u u"), without the checker's definitions and "applied"
// ("where \\frac{..}" defined, "const k_b" const, "out P_n applied" out P_n).
std::string reader_stands(const std::string& text, const std::string& at) {
    const std::string role = text.substr(0, text.find(' '));
    if ((role == "in" || role == "out") && text.size() > role.size() + 1) {
        std::string stands = text;
        if (stands.ends_with(" applied")) stands.resize(stands.size() - std::string_view(" applied").size());
        return stands;
    }
    if (role == "where" || role == "defined") return "defined";
    if (role == "const" || role == "index" || role == "unit") return role;
    die(at + " stands for '" + text + "'");
}

// The symbols of one side of the textbook table ("in" or "out"): each record symbol's list of texts, a
// text written "S" or "S UNIT" for a plain number in UNIT ("β c"). Every input has its list, if empty.
void add_textbook_side(Json& symbols, const Json& side, const Json& records, const std::string& role,
                       const std::string& at) {
    if (!side.is_object()) die(at + " must be an object");
    std::set<std::string> names;
    for (const Json& r : records.items())
        if (const Json* name = r.find("symbol"); name != nullptr && name->is_string()) names.insert(name->text());
    for (const auto& m : side.members()) {
        if (!names.contains(m.key)) die(at + "." + m.key + " is no " + (role == "in" ? "input" : "output") + " of the record");
        if (!m.value.is_array()) die(at + "." + m.key + " must be a list of symbols");
        for (const Json& item : m.value.items()) {
            if (!item.is_string() || item.text().empty() || item.text().front() == ' ')
                die(at + "." + m.key + " holds a symbol that is no text");
            const std::string& text = item.text();
            const std::size_t blank = text.find(' ');
            const std::string written = text.substr(0, blank);
            const std::string stands = role + " " + m.key + (blank == std::string::npos ? "" : text.substr(blank));
            // A textbook symbol the formula writes for a quantity it defines ("β" of v/c) or for a dummy
            // of its integral (the radius "r") is the input's.
            Json* known = nullptr;
            for (auto& s : symbols.members())
                if (s.key == written) known = &s.value;
            if (known == nullptr) {
                symbols.push_member(written, Json::string(stands));
            } else if (known->text() == "defined" || known->text() == "index") {
                *known = Json::string(stands);
            } else if (known->text() != stands) {
                die(at + "." + m.key + ": " + written + " stands for '" + known->text() + "' in the display's symbols");
            }
        }
    }
    if (role == "in")
        for (const std::string& name : names)
            if (side.find(name) == nullptr) die(at + ": the input " + name + " has no list of textbook symbols");
}

// The display's symbol table and the textbook symbols beside it, as the question reader needs them:
// what each written symbol stands for. A capability without a display table carries none.
Json formula_symbols(const Json& cap, const Json& record, const std::string& where) {
    Json symbols = Json::object();
    const Json* display = cap.find("display");
    if (display == nullptr || !display->is_object()) return symbols;
    if (const Json* table = display->find("symbols")) {
        if (!table->is_object()) die(where + ": display.symbols must be an object");
        for (const auto& m : table->members()) {
            const std::string at = where + ": display.symbols." + m.key;
            if (!m.value.is_string()) die(at + " is not a text");
            symbols.push_member(m.key, Json::string(reader_stands(m.value.text(), at)));
        }
    }
    const Json* textbook = display->find("textbook_symbols");
    if (textbook == nullptr) die(where + ": display.textbook_symbols is missing");
    if (!textbook->is_object()) die(where + ": display.textbook_symbols must be an object");
    for (const auto& m : textbook->members())
        if (m.key != "in" && m.key != "out") die(where + ": display.textbook_symbols." + m.key + " is neither in nor out");
    const Json* in = textbook->find("in");
    if (in == nullptr) die(where + ": display.textbook_symbols.in is missing");
    add_textbook_side(symbols, *in, need(record, "inputs", Json::Type::Array, where + " package"), "in",
                      where + ": display.textbook_symbols.in");
    if (const Json* out = textbook->find("out"))
        add_textbook_side(symbols, *out, need(record, "outputs", Json::Type::Array, where + " package"), "out",
                          where + ": display.textbook_symbols.out");
    return symbols;
}

const std::set<std::string> kOutcomes = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT", "UNRECOGNIZED_FORMAT"};

Json merged_form(const Json& form, const std::string& key, const std::string& where) {
    if (!form.is_object()) die(where + ": a form must be an object");
    const std::string q = need(form, "q", Json::Type::String, where).text();
    const std::string outcome = need(form, "outcome", Json::Type::String, where).text();
    if (!kOutcomes.contains(outcome)) die(where + ": unknown outcome " + outcome + " of \"" + q + "\"");
    if (outcome != "SOLVED") return form;

    const Json& inputs = need(form, "inputs", Json::Type::Object, where + " \"" + q + "\"");
    if (const Json* k = form.find("key"); k != nullptr && !(k->is_string() && k->text() == key))
        die(where + ": the form \"" + q + "\" names another capability");
    Json out = Json::object();
    out.push_member("q", Json::string(q));
    out.push_member("outcome", Json::string(outcome));
    out.push_member("key", Json::string(key));
    out.push_member("inputs", inputs);
    for (const auto& m : form.members())
        if (m.key != "q" && m.key != "outcome" && m.key != "key" && m.key != "inputs" && m.key != "checks")
            out.push_member(m.key, m.value);
    // Checks written by hand are kept; the others are generated.
    const Json* checks = form.find("checks");
    out.push_member("checks", checks != nullptr ? *checks : model_tools::generated_checks(q, inputs));
    return out;
}

Json merge(const fs::path& dir) {
    const Json manifest = read_json_file(dir / "manifest.json");
    const Json& keys = need(manifest, "procedures", Json::Type::Array, "manifest.json");

    std::set<std::string> listed;
    Json procedures = Json::array(), forms = Json::array();
    for (const Json& k : keys.items()) {
        if (!k.is_string()) die("manifest.json: a procedure key is not a text");
        const std::string key = k.text();
        if (!listed.insert(key).second) die("manifest.json: " + key + " is listed twice");
        const std::string where = "caps/" + key + ".json";
        const fs::path path = dir / "caps" / (key + ".json");
        if (!fs::exists(path)) die(where + " is missing (listed in manifest.json)");
        const Json cap = read_json_file(path);
        const Json& record = need(cap, "package", Json::Type::Object, where);
        const Json* record_key = record.find("key");
        if (record_key == nullptr || !record_key->is_string() || record_key->text() != key)
            die(where + ": the package record's key must be " + key);
        if (const auto problem = model_tools::role_problem(record)) die(where + ": " + *problem);
        if (const auto problem = model_tools::words_problem(record)) die(where + ": " + *problem);
        if (const auto problem = model_tools::phrases_problem(record)) die(where + ": " + *problem);
        Json merged = record;
        merged.push_member("formula_symbols", formula_symbols(cap, record, where));
        procedures.push(std::move(merged));
        for (const Json& form : need(cap, "forms", Json::Type::Array, where).items())
            forms.push(merged_form(form, key, where));
    }
    for (const auto& entry : fs::directory_iterator(dir / "caps")) {
        if (entry.path().extension() != ".json") continue;
        if (!listed.contains(entry.path().stem().string()))
            die("caps/" + entry.path().filename().string() + " is not listed in manifest.json");
    }

    Json package = Json::object();
    package.push_member("kinds", read_json_file(dir / "kinds.json"));
    package.push_member("relations", Json::array());
    package.push_member("procedures", std::move(procedures));
    package.push_member("labels", read_json_file(dir / "labels.json"));
    for (const char* name : {"model", "distribution", "version"})
        package.push_member(name, need(manifest, name, Json::Type::String, "manifest.json"));
    package.push_member("terms", read_json_file(dir / "terms.json"));
    package.push_member("forms", std::move(forms));
    package.push_member("skipped", Json::array());
    return package;
}

// The package as adjacent string literals: printable ASCII as it is, every other byte as an octal
// escape, split into lines so the compiler reads it quickly.
std::string cpp_source(const std::string& text) {
    std::string out =
        "// Generated by tools/merge_model_data.cpp from quantum-physics/data; do not edit.\n"
        "#include <string_view>\n\n"
        "#include \"model_package.h\"\n\n"
        "namespace quantum_physics {\n\nnamespace {\n\nconstexpr char kModelPackage[] =\n";
    std::size_t line = 0;
    out += "    \"";
    for (unsigned char c : text) {
        if (line >= 4000) {
            out += "\"\n    \"";
            line = 0;
        }
        if (c == '"' || c == '\\' || c == '?') {
            out += '\\';
            out += static_cast<char>(c);
            line += 2;
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            line += 1;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
            line += 4;
        }
    }
    out += "\";\n\n}  // namespace\n\n";
    out += "std::string_view embedded_model_package() { return {kModelPackage, sizeof kModelPackage - 1}; }\n\n";
    out += "}  // namespace quantum_physics\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: merge_model_data <data dir> <output .cpp> [<output .json>]\n");
        return 2;
    }
    const std::string package = vorn::write_json(merge(argv[1]));
    model_tools::write_if_changed(argv[2], cpp_source(package));
    if (argc == 4) model_tools::write_if_changed(argv[3], package);
    return 0;
}
