// Test procedures and their dispatch table: one of each behaviour the check and the dispatcher must
// tell apart, beside the model's own Bohr-level procedure under the key "levels".
#pragma once

#include <string_view>
#include <vector>

#include "lib.h"

namespace runner_test {

// What the procedures were called with, on this thread, in call order.
struct CallLog {
    std::vector<std::string> calls;  // "<procedure>(<repr of each argument>)"
};
CallLog& call_log();

// Starts a test from a clean state: no calls logged, no runs counted, no operation limit.
void reset_test_state();

// The runner over the test table.
vorn::ProcedureOutcome test_runner(std::string_view key, const vorn::ProcedureInputs& inputs);

// A package whose procedures match the test table's keys and inputs.
extern const char* const kTestPackage;

// The registry of the test package with test_runner as its runner, made once per process.
const vorn::ModelRegistry& test_registry();

}  // namespace runner_test
