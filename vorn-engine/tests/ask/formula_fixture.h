// The kinematics formula package the formula reader and ask entry tests read questions against: five
// formulas with the model's label and term examples plus a few more, and documented questions.
#pragma once

#include "engine/pack.h"
#include "search_fixture.h"

namespace formula_fixture {

// Loaded once; its address stays the same for the whole run, as the index cache expects of a registry.
inline const vorn::ModelPackage& formula_package() {
    static const vorn::ModelPackage package = search_fixture::value_or_failure(
        vorn::load_model_package(search_fixture::read_data_file("ask_formula_package.json")));
    return package;
}

}  // namespace formula_fixture
