/*
 * Turns package text carried by the program into a loaded package, or ends the process with one
 * line on standard error. Callers therefore get no error to handle: a return means the load
 * succeeded.
 */
#include "model_package.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quantum_physics {

namespace {

// The message in double quotes with quotes, backslashes and control characters escaped.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

void stop_on_bundled_data(std::string_view claim, std::string_view error) {
    const std::string line = std::string(claim) + ": " + quoted(error) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    // Flushed first because abort need not write out buffered output.
    std::fflush(stderr);
    std::abort();
}

vorn::ModelPackage load_bundled_model_package(std::string_view text) {
    auto pack = vorn::load_model_package(text);
    if (!pack) stop_on_bundled_data("the bundled model data is valid", pack.error());
    // The failure branch never returns, so pack holds a value here.
    return std::move(*pack);
}

vorn::ModelPackage load_embedded_model_package() { return load_bundled_model_package(embedded_model_package()); }

}  // namespace quantum_physics
