// The four qubit capabilities through the compute entry against independent 40-digit evaluations,
// their documented questions and examples to the last digit, and the procedures called directly with
// values the engine's bounds never let through.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "../test_support.h"
#include "procedures/procedures.h"

namespace gates_qubit_answers_test {

using namespace vorn;
using namespace quantum_physics;
using namespace model_test;

namespace {

TEST(QubitAnswers, AgreeWithTheFortyDigitOracle) {
    const auto rows = read_tsv("qubit_answers.tsv");
    ASSERT_GT(rows.size(), 100u) << "missing oracle table";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(0));
        expect_answer(r.at(1), r.at(2), r.at(3), r.at(4), 1e-11);
    }
}

// The worked examples and the edge cases of the capabilities, as reported: every digit.
TEST(QubitAnswers, ExamplesToTheLastDigit) {
    struct Case {
        const char* request;
        const char* values;  // the reply's values with their units, written compact
    } cases[] = {
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"H"}})j",
         R"j([["angle",3.14159265359,"rad"],["angle_deg",180.0,""],)j"
         R"j(["nx",0.707106781187,""],["ny",0.0,""],["nz",0.707106781187,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"S"}})j",
         R"j([["angle",1.57079632679,"rad"],["angle_deg",90.0,""],["nx",0.0,""],["ny",0.0,""],["nz",1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"T"}})j",
         R"j([["angle",0.785398163397,"rad"],["angle_deg",45.0,""],["nx",0.0,""],["ny",0.0,""],["nz",1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Sdg"}})j",
         R"j([["angle",1.57079632679,"rad"],["angle_deg",90.0,""],["nx",0.0,""],["ny",0.0,""],["nz",-1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Tdg"}})j",
         R"j([["angle",0.785398163397,"rad"],["angle_deg",45.0,""],["nx",0.0,""],["ny",0.0,""],["nz",-1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"H S"}})j",
         R"j([["angle",2.09439510239,"rad"],["angle_deg",120.0,""],["nx",-0.57735026919,""],)j"
         R"j(["ny",-0.57735026919,""],["nz",-0.57735026919,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Rx(3pi/2)"}})j",
         R"j([["angle",1.57079632679,"rad"],["angle_deg",90.0,""],["nx",-1.0,""],["ny",0.0,""],["nz",0.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Y"}})j",
         R"j([["angle",3.14159265359,"rad"],["angle_deg",180.0,""],["nx",0.0,""],["ny",1.0,""],["nz",0.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"X Y"}})j",
         R"j([["angle",3.14159265359,"rad"],["angle_deg",180.0,""],["nx",0.0,""],["ny",0.0,""],["nz",1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Y X"}})j",
         R"j([["angle",3.14159265359,"rad"],["angle_deg",180.0,""],["nx",0.0,""],["ny",0.0,""],["nz",1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Rx(-pi)"}})j",
         R"j([["angle",3.14159265359,"rad"],["angle_deg",180.0,""],["nx",1.0,""],["ny",0.0,""],["nz",0.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"Rz(2pi)"}})j",
         R"j([["angle",0.0,"rad"],["angle_deg",0.0,""],["nx",0.0,""],["ny",0.0,""],["nz",1.0,""]])j"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":"H H"}})j",
         R"j([["angle",0.0,"rad"],["angle_deg",0.0,""],["nx",0.0,""],["ny",0.0,""],["nz",1.0,""]])j"},
        {R"j({"key":"chsh_bell_test","inputs":{"a":"0 deg","a2":"90 deg","b":"45 deg","b2":"135 deg"}})j",
         R"j([["S",-2.82842712475,""],["abs_S",2.82842712475,""],)j"
         R"j(["E_ab",-0.707106781187,""],["E_ab2",0.707106781187,""],)j"
         R"j(["E_a2b",-0.707106781187,""],["E_a2b2",-0.707106781187,""],["violates","yes",""]])j"},
        {R"j({"key":"chsh_bell_test","inputs":{"a":"0 rad","a2":"0 rad","b":"0 rad","b2":"0 rad"}})j",
         R"j([["S",-2.0,""],["abs_S",2.0,""],["E_ab",-1.0,""],["E_ab2",-1.0,""],)j"
         R"j(["E_a2b",-1.0,""],["E_a2b2",-1.0,""],["violates","no",""]])j"},
        {R"j({"key":"chsh_bell_test","inputs":{"a":"0 deg","a2":"0 deg","b":"90 deg","b2":"90 deg"}})j",
         R"j([["S",0.0,""],["abs_S",0.0,""],["E_ab",0.0,""],["E_ab2",0.0,""],)j"
         R"j(["E_a2b",0.0,""],["E_a2b2",0.0,""],["violates","no",""]])j"},
        {R"j({"key":"grover_search","inputs":{"n_qubits":2,"M":1,"k":1}})j",
         R"j([["P_success",1.0,""],["k_opt",1.0,""],["P_at_k_opt",1.0,""],["theta",0.523598775598,"rad"]])j"},
        {R"j({"key":"grover_search","inputs":{"n_qubits":3,"M":1,"k":0}})j",
         R"j([["P_success",0.125,""],["k_opt",2.0,""],["P_at_k_opt",0.9453125,""],["theta",0.361367123907,"rad"]])j"},
        {R"j({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"0 s"}})j",
         R"j([["omega_L",267522187.08,"rad/s"],["f_L",42577478.4605,"Hz"],["Sx_mean",1.0,""],["P_plus_x",1.0,""]])j"},
        {R"j({"key":"larmor_precession","inputs":{"particle":"electron","B":"1 T","t":"0 s"}})j",
         R"j([["omega_L",176085962784.0,"rad/s"],["f_L",28024951386.2,"Hz"],["Sx_mean",1.0,""],["P_plus_x",1.0,""]])j"},
    };
    for (const Case& c : cases) {
        const Json reply = reply_to(c.request);
        EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << c.request;
        const Json* values = reply.find("values");
        EXPECT_EQ(values ? write_json(*values) : "", c.values) << c.request;
    }
}

// The order of a text matters: H then T and T then H turn by the same angle about mirrored axes.
TEST(QubitAnswers, GateOrderMirrorsTheAxis) {
    const Json ht = reply_to(R"j({"key":"gate_rotation_axis","inputs":{"gates":"H T"}})j");
    const Json th = reply_to(R"j({"key":"gate_rotation_axis","inputs":{"gates":"T H"}})j");
    const double angle_deg = number(output(ht, "angle_deg"));
    EXPECT_EQ(angle_deg, number(output(th, "angle_deg")));
    EXPECT_TRUE(90.0 < angle_deg && angle_deg < 180.0) << angle_deg;
    for (const Json* r : {&ht, &th}) {
        EXPECT_LT(number(output(*r, "nx")), 0.0);
        EXPECT_EQ(number(output(*r, "nx")), number(output(*r, "nz")));
    }
    EXPECT_EQ(number(output(ht, "nx")), number(output(th, "nx")));
    EXPECT_LT(number(output(ht, "ny")), 0.0);
    EXPECT_EQ(number(output(th, "ny")), -number(output(ht, "ny")));
}

// The inputs of the documented questions that are not answered; the answered ones carry theirs.
const std::map<std::string, std::string> kUnansweredInputs = {
    {"Gate rotation: gates = Rx", R"j({"gates":"Rx"})j"},
    {"Grover search: n_qubits = 3, M = 4, k = 1", R"j({"n_qubits":3,"M":4,"k":1})j"},
    {"Grover search: n_qubits = 3, M = 1", R"j({"n_qubits":3,"M":1})j"},
    {"CHSH: a = 0 deg, a2 = 90 deg, b = 45 deg", R"j({"a":"0 deg","a2":"90 deg","b":"45 deg"})j"},
    {"Larmor precession: particle = proton, B = -1 T, t = 1 s", R"j({"particle":"proton","B":"-1 T","t":"1 s"})j"},
    {"Larmor precession: particle = proton, B = 1 T", R"j({"particle":"proton","B":"1 T"})j"},
};

TEST(QubitAnswers, DocumentedQuestionsGiveTheirOutcomes) {
    EXPECT_EQ(expect_documented_outcomes({"gate_rotation_axis", "grover_search", "chsh_bell_test", "larmor_precession"},
                                         kUnansweredInputs),
              11);
}

// The package's bounds (text length, register size, the particles, finite numbers) are the engine's
// to refuse: its message names the input, and the procedure never runs.
TEST(QubitAnswers, PackageBoundsAreTheEngines) {
    struct Case {
        std::string request;
        const char* names;
    } cases[] = {
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":")j" + std::string(4001, 'H') + R"j("}})j", "gates"},
        {R"j({"key":"gate_rotation_axis","inputs":{"gates":""}})j", "gates"},
        {R"j({"key":"grover_search","inputs":{"n_qubits":61,"M":1,"k":1}})j", "n_qubits"},
        {R"j({"key":"grover_search","inputs":{"n_qubits":0,"M":1,"k":1}})j", "n_qubits"},
        {R"j({"key":"grover_search","inputs":{"n_qubits":3,"M":0,"k":1}})j", "M"},
        {R"j({"key":"larmor_precession","inputs":{"particle":"neutron","B":"1 T","t":"0 s"}})j", "particle"},
        {R"j({"key":"larmor_precession","inputs":{"particle":"proton","B":"inf T","t":"0 s"}})j", "B"},
        {R"j({"key":"chsh_bell_test","inputs":{"a":"1e400 rad","a2":"0 rad","b":"0 rad","b2":"0 rad"}})j", "a"},
    };
    for (const Case& c : cases) expect_engine_refusal(c.request, c.names);
}

TEST(QubitProcedures, RefuseInTheirOrder) {
    const std::string marked =
        "Value: the number of marked items must be at least 1 and less than half the search space";
    const std::string field = "Value: the field must be positive and the time non-negative";
    struct Case {
        Result<PyValue> got;
        std::string want;
        const char* why;
    } cases[] = {
        {compute_grover_search(direct_run(), i(0), i(1), i(1)), "Value: the register must have 1 to 60 qubits", ""},
        {compute_grover_search(direct_run(), i(61), i(0), i(-5)), "Value: the register must have 1 to 60 qubits",
         "the register first"},
        {compute_grover_search(direct_run(), i(3), i(0), i(-5)), marked, "then the marked items"},
        {compute_grover_search(direct_run(), i(60), i(INT64_MAX), i(0)), marked, "2 M beyond 64 bits stays exact"},
        {compute_grover_search(direct_run(), i(2), i(1), i(-1)), "Value: the number of iterations must be between 0 and 10^7", ""},
        {compute_grover_search(direct_run(), i(2), i(1), i(10'000'001)), "Value: the number of iterations must be between 0 and 10^7",
         ""},
        {compute_larmor_precession(direct_run(), str("proton"), f(0.0), f(-1.0)), field, "B = 0"},
        {compute_larmor_precession(direct_run(), str("neutron"), f(-1.0), f(0.0)), field, "the field before the particle"},
        {compute_larmor_precession(direct_run(), str("neutron"), f(1.0), f(0.0)), "Key: 'neutron'", "only the table's particles"},
        {compute_chsh_bell_test(direct_run(), f(INFINITY), f(0.0), f(0.0), f(0.0)), "Value: math domain error",
         "an infinite setting has no cosine"},
        {compute_gate_rotation_axis(direct_run(), i(7)),
         "Value: give at least one gate (H, X, Y, Z, S, Sdg, T, Tdg, Rx(t), Ry(t), Rz(t), P(t))", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;

    // A NaN angle passes through and violates nothing.
    const auto nan = compute_chsh_bell_test(direct_run(), f(NAN), f(0.0), f(0.0), f(0.0));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(get_item(*nan, str("S"))->as_float()));
    EXPECT_EQ(outcome_text(get_item(*nan, str("violates"))), "'no'");
}

// Multiplying in a fixed gate costs the product's eight multiplications and four additions, and
// reading it costs nothing: sweeps under a work budget stop where the arithmetic says.
class GateBudget : public model_test::FreshBudget {};

TEST_F(GateBudget, TwelveStepsForEachFixedGate) {
    auto steps = [](const char* text) {
        const std::uint64_t before = budget_counter();
        EXPECT_TRUE(compute_gate_rotation_axis(direct_run(), str(text))) << text;
        return budget_counter() - before;
    };
    EXPECT_EQ(steps("H S T X Y"), steps("H S T") + 24);
    set_budget_limit(budget_counter() + 50);
    EXPECT_EQ(outcome_text(compute_gate_rotation_axis(direct_run(), make_str(std::string(200, 'H')))),
              "Value: cannot read the gate at 'HHHHHHHHHHHH'");
    EXPECT_EQ(outcome_text(compute_gate_rotation_axis(direct_run(), str("H H H H H H H H"))), "Unsupported: work limit");
}

}  // namespace

}  // namespace gates_qubit_answers_test
