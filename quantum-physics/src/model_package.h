// The model package this program carries: its text, compiled in from quantum-physics/data, and the
// load that must succeed for the program to run at all.
#pragma once

#include <string_view>

#include "engine/pack.h"

namespace quantum_physics {

// The merged package text (UTF-8 JSON), generated at build time from the data files.
std::string_view embedded_model_package();

// Loads a package text that the program carries. Such data is part of the program, so a failure is
// a defect of the build: the program stops with "the bundled model data is valid: " and the
// loader's message in quotes.
vorn::ModelPackage load_bundled_model_package(std::string_view text);

// load_bundled_model_package of embedded_model_package().
vorn::ModelPackage load_embedded_model_package();

// Ends the program over data it carries that does not load: writes "<claim>: " and the loader's
// error in double quotes (quotes, backslashes and control characters escaped) to standard error, then
// aborts. Every embedded text fails this way.
[[noreturn]] void stop_on_bundled_data(std::string_view claim, std::string_view error);

}  // namespace quantum_physics
