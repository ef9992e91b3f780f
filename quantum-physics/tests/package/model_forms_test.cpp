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

// The documented questions that are not answered, sent as the inputs they state: each gives its
// outcome, and a refusal names the capability and says why.
TEST(DocumentedForms, UnansweredFormsGiveTheirOutcome) {
    struct Case {
        const char* q;
        const char* request;
        const char* message;  // for INVALID_INPUT
    } cases[] = {
        {"Centre-of-mass energy: m1 = 2, E1 = 1, m2 = 1",
         R"({"key":"fixed_target_cm_energy","inputs":{"m1":2,"E1":1,"m2":1}})",
         "Centre-of-mass energy of a fixed-target collision: masses must be non-negative (target positive) and the "
         "beam energy at least the beam mass."},
        {"Centre-of-mass energy: m1 = 1, E1 = 7", R"({"key":"fixed_target_cm_energy","inputs":{"m1":1,"E1":7}})", ""},
        {"Coulomb barrier: Z1 = 5, A1 = 4, Z2 = 79, A2 = 197, r0 = 1.2 fm",
         R"({"key":"coulomb_barrier","inputs":{"Z1":5,"A1":4,"Z2":79,"A2":197,"r0":"1.2 fm"}})",
         "Coulomb barrier between two nuclei: Z cannot exceed A."},
        {"Coulomb barrier: Z1 = 2, A1 = 4, Z2 = 79, A2 = 197",
         R"({"key":"coulomb_barrier","inputs":{"Z1":2,"A1":4,"Z2":79,"A2":197}})", ""},
        {"Decay chain: T_half_P = 2 s, T_half_D = -1 s, N0 = 1, t = 2 s",
         R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"2 s","T_half_D":"-1 s","N0":1,"t":"2 s"}})",
         "Parent-daughter decay chain (Bateman): half-lives and N0 must be positive and the time non-negative."},
        {"Decay chain: T_half_P = 2 s, T_half_D = 1 s, N0 = 1",
         R"({"key":"decay_chain_parent_daughter","inputs":{"T_half_P":"2 s","T_half_D":"1 s","N0":1}})", ""},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        const Json* form = nullptr;
        for (const Json& candidate : registry.forms)
            if (candidate.find("q")->text() == c.q) form = &candidate;
        ASSERT_NE(form, nullptr) << "no such documented question";
        const Json reply = *parse_json(compute_json(registry, c.request));
        const std::string outcome = form->find("outcome")->text();
        EXPECT_EQ(reply.find("outcome")->text(), outcome);
        if (outcome == "INVALID_INPUT") {
            EXPECT_EQ(reply.find("message")->text(), c.message);
        }
    }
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
