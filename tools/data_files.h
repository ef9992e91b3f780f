// What the build-time tools share: reading a JSON data file, demanding a member of a given type, and
// writing a generated file only when its bytes change (so the build does not redo what depends on it).
#pragma once

#include <filesystem>
#include <string>

#include "engine/json.h"

namespace model_tools {

// Prints "<program>: <message>" to standard error and exits with status 1.
[[noreturn]] void die(const std::string& message);

// The parsed file; a file that cannot be read or parsed ends the tool with its path and the reason.
vorn::Json read_json_file(const std::filesystem::path& path);

// The member `name` of obj when it has the given type; otherwise the tool ends, naming `where`.
const vorn::Json& need(const vorn::Json& obj, const char* name, vorn::Json::Type type, const std::string& where);

void write_if_changed(const std::filesystem::path& path, const std::string& content);

}  // namespace model_tools
