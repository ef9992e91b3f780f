// The model's own procedure records, looked up by key for the question reader's tests.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "lib.h"

inline const vorn::ProcedureSpec& model_procedure(std::string_view key) {
    const vorn::ProcedureSpec* p = vorn::find_record_by_key(quantum_physics::model_registry().procedures, key);
    if (p == nullptr) throw std::logic_error("no capability " + std::string(key));
    return *p;
}
