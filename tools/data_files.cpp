#include "data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using vorn::Json;

namespace model_tools {

void die(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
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

}  // namespace model_tools
