#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"

using namespace vorn;

namespace {

// Every answered documented question is answered: its inputs, sent to the compute entry of the model's
// own registry, come back SOLVED.
TEST(DocumentedForms, EverySolvedFormComputesSolved) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    int solved = 0;
    for (const Json& form : registry.forms) {
        if (form.find("outcome")->text() != "SOLVED") continue;
        Json request = Json::object();
        request.push_member("key", *form.find("key"));
        request.push_member("inputs", *form.find("inputs"));
        const std::string reply = compute_json(registry, write_json(request));
        EXPECT_TRUE(reply.starts_with(R"({"outcome":"SOLVED")")) << form.find("q")->text() << "\n" << reply;
        ++solved;
    }
    EXPECT_GT(solved, 0);
}

// The dispatcher hands a procedure its inputs in the order of its parameter list; that order must be
// the order of the capability's inputs in the package, and every capability of the package must have
// its procedure.
TEST(DocumentedForms, DispatcherInputsAreThePackageInputs) {
    using quantum_physics::ProcedureParam;
    using quantum_physics::required;
    using quantum_physics::optional_text;
    using quantum_physics::always_false;
    std::map<std::string, std::vector<std::string>> dispatched;
#define CAPABILITY(key, ...)                                                  \
    {                                                                         \
        const ProcedureParam params[] = {__VA_ARGS__};                        \
        for (const ProcedureParam& p : params)                                \
            if (p.source != quantum_physics::ParamSource::AlwaysFalse)         \
                dispatched[#key].emplace_back(p.symbol);                       \
    }
#include "procedures/capabilities.def"
#undef CAPABILITY
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const ProcedureSpec& p : registry.procedures) {
        std::vector<std::string> inputs;
        for (const auto& in : p.inputs) inputs.push_back(in.symbol);
        ASSERT_TRUE(dispatched.contains(p.key)) << p.key << " has no procedure";
        EXPECT_EQ(dispatched[p.key], inputs) << p.key;
        dispatched.erase(p.key);
    }
    for (const auto& [key, params] : dispatched) ADD_FAILURE() << key << " is dispatched but not in the package";
}

}  // namespace
