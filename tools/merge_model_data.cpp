// Build-time tool: merges the model's data files (manifest.json, kinds.json, labels.json, terms.json
// and caps/<key>.json for every key the manifest lists) into the one model package text, adds the
// generated checks of the documented questions, and writes a C++ source that embeds the package.
//
//   merge_model_data <data dir> <output .cpp> [<output .json>]
//
// A cap file is {"package": <procedure record>, "forms": [<documented questions>], ...}; members
// other than these two belong to other parts of the program and are not read here.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json.h"
#include "model_checks.h"

namespace fs = std::filesystem;
using vorn::Json;

namespace {

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "merge_model_data: %s\n", message.c_str());
    std::exit(1);
}

Json read_json_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die("cannot read " + path.string());
    std::stringstream text;
    text << in.rdbuf();
    auto doc = vorn::parse_json(text.str());
    if (!doc) die(path.string() + ": " + doc.error());
    return std::move(*doc);
}

const Json& need(const Json& obj, const char* name, Json::Type type, const std::string& where) {
    const Json* v = obj.find(name);
    if (v == nullptr || v->type() != type) die(where + ": \"" + name + "\" is missing or of the wrong type");
    return *v;
}

// ---- Merging ----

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
        procedures.push(record);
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

void write_if_changed(const fs::path& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream old;
            old << in.rdbuf();
            if (old.str() == content) return;
        }
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) die("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: merge_model_data <data dir> <output .cpp> [<output .json>]\n");
        return 2;
    }
    const std::string package = vorn::write_json(merge(argv[1]));
    write_if_changed(argv[2], cpp_source(package));
    if (argc == 4) write_if_changed(argv[3], package);
    return 0;
}
