#include <gtest/gtest.h>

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

}  // namespace
