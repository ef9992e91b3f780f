// Spin measurement, qubit states, fidelity, entropy, Rabi oscillation and the one- and two-qubit
// circuits through the compute entry against independent 40-digit evaluations (state vectors, density
// matrices, matrix exponentials), their documented questions, the bounds the engine keeps, and the
// procedures called directly with values the engine never lets through.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "../test_support.h"
#include "procedures/gates.h"
#include "procedures/procedures.h"

namespace gates_spin_qubits_test {

using namespace vorn;
using namespace quantum_physics;
using namespace model_test;

namespace {

const std::set<std::string> kKeys = {"spin_half_measurement", "qubit_state_bloch", "qubit_fidelity",
                                     "qubit_entropy_purity", "rabi_oscillation", "single_qubit_circuit",
                                     "two_qubit_circuit"};

// Every answer and every refusal of the table: the outputs within 1e-12 of the oracle's, which both
// sides round to twelve digits (the oracle drew its random cases clear of the rounding boundaries).
TEST(SpinQubitAnswers, AgreeWithTheFortyDigitOracle) {
    const auto rows = read_tsv("spin_qubit_answers.tsv");
    ASSERT_GT(rows.size(), 200u) << "missing oracle table";
    std::set<std::string> keys;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(0));
        expect_answer(r.at(1), r.at(2), r.at(3), r.at(4), 1e-12);
        keys.insert(parse_json(r.at(1))->find("key")->text());
    }
    EXPECT_EQ(keys, kKeys);
}

// The reply as the desktop reads it, units included, for one request of each capability.
TEST(SpinQubitAnswers, RepliesCarryTheirUnits) {
    struct Case {
        const char* request;
        const char* values;
    } cases[] = {
        {R"j({"key":"spin_half_measurement",)j"
         R"j("inputs":{"theta":"90 deg","phi":"0 deg","theta_n":"0 deg","phi_n":"0 deg"}})j",
         R"j([["P_up",0.5,""],["P_down",0.5,""],["expectation",0.0,""]])j"},
        {R"j({"key":"qubit_state_bloch","inputs":{"a_re":0.6,"a_im":0,"b_re":0,"b_im":0.8}})j",
         R"j([["p0",0.36,""],["p1",0.64,""],["x",0.0,""],["y",0.96,""],["z",-0.28,""],)j"
         R"j(["theta",1.854590436,"rad"],["phi",1.57079632679,"rad"],["norm",1.0,""]])j"},
        {R"j({"key":"qubit_fidelity","inputs":{"r":"0.3, 0.4, 0","s":[0,0,0.5]}})j",
         R"j([["F",0.875,""],["sqrt_F",0.935414346693,""],["trace_distance",0.353553390593,""]])j"},
        {R"j({"key":"qubit_entropy_purity","inputs":{"r":"0.6, 0, 0"}})j",
         R"j([["length",0.6,""],["purity",0.68,""],["S_bits",0.721928094887,""],)j"
         R"j(["lambda_max",0.8,""],["lambda_min",0.2,""]])j"},
        {R"j({"key":"rabi_oscillation","inputs":{"Omega":"1e6 rad/s","Delta":"1e6 rad/s","t":"1 us"}})j",
         R"j([["P_excited",0.211014076309,""],["W",1414213.56237,"rad/s"],["P_max",0.5,""],)j"
         R"j(["period",4.44288293816e-06,"s"]])j"},
        {R"j({"key":"single_qubit_circuit","inputs":{"start":"-i","gates":"X"}})j",
         R"j([["alpha_re",0.707106781187,""],["alpha_im",0.0,""],["beta_re",0.0,""],["beta_im",0.707106781187,""],)j"
         R"j(["p0",0.5,""],["p1",0.5,""],["bx",0.0,""],["by",1.0,""],["bz",0.0,""]])j"},
        {R"j({"key":"two_qubit_circuit","inputs":{"start":"00","gates":"H0 CNOT01"}})j",
         R"j([["p00",0.5,""],["p01",0.0,""],["p10",0.0,""],["p11",0.5,""],["concurrence",1.0,""],)j"
         R"j(["p_q0_is_1",0.5,""],["p_q1_is_1",0.5,""]])j"},
    };
    for (const Case& c : cases) {
        const Json reply = reply_to(c.request);
        EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << c.request;
        const Json* values = reply.find("values");
        EXPECT_EQ(values ? write_json(*values) : "", c.values) << c.request;
    }
}

// The inputs of the documented questions that are not answered; the answered ones carry theirs.
const std::map<std::string, std::string> kUnansweredInputs = {
    {"Spin measurement: theta = 200 deg, phi = 0 deg, theta_n = 0 deg, phi_n = 0 deg",
     R"j({"theta":"200 deg","phi":"0 deg","theta_n":"0 deg","phi_n":"0 deg"})j"},
    {"Spin measurement: theta = 60 deg, phi = 0 deg", R"j({"theta":"60 deg","phi":"0 deg"})j"},
    {"Qubit state: a_re = 0, a_im = 0, b_re = 0, b_im = 0", R"j({"a_re":0,"a_im":0,"b_re":0,"b_im":0})j"},
    {"Qubit state: a_re = 0.6, a_im = 0", R"j({"a_re":0.6,"a_im":0})j"},
    {"Qubit fidelity: r = 0, 0, 2; s = 1, 0, 0", R"j({"r":"0, 0, 2","s":"1, 0, 0"})j"},
    {"Qubit fidelity: r = 0, 0, 1", R"j({"r":"0, 0, 1"})j"},
    {"Qubit entropy: r = 1, 1, 0", R"j({"r":"1, 1, 0"})j"},
    {"Qubit entropy: r = 1, 0", R"j({"r":"1, 0"})j"},
    {"Rabi oscillation: Omega = -1e6 rad/s, Delta = 0 rad/s, t = 1 us",
     R"j({"Omega":"-1e6 rad/s","Delta":"0 rad/s","t":"1 us"})j"},
    {"Rabi oscillation: Omega = 1e6 rad/s, t = 1 us", R"j({"Omega":"1e6 rad/s","t":"1 us"})j"},
    {"Single-qubit circuit: start = 0; gates = H Q", R"j({"start":"0","gates":"H Q"})j"},
    {"Single-qubit circuit: start = 0", R"j({"start":"0"})j"},
    {"Two-qubit circuit: start = 00; gates = H2", R"j({"start":"00","gates":"H2"})j"},
    {"Two-qubit circuit: start = 00", R"j({"start":"00"})j"},
};

// Every documented question and form gives its outcome; a form's checks (the question with one value
// changed) are answered too, except a fidelity check whose changed vector leaves the Bloch ball.
TEST(SpinQubitAnswers, DocumentedQuestionsGiveTheirOutcomes) {
    int questions = 0, forms = 0;
    for (const ProcedureSpec& p : model_registry().procedures) {
        if (!kKeys.contains(p.key)) continue;
        for (const Json& form : model_registry().forms) {
            const std::string q = form.find("q")->text();
            const Json* key = form.find("key");
            const bool documented = std::find(p.questions.begin(), p.questions.end(), q) != p.questions.end();
            if (!documented && !(key != nullptr && key->text() == p.key)) continue;
            SCOPED_TRACE(q);
            questions += documented;
            ++forms;
            auto request = [&](const std::string& inputs) {
                return reply_to(R"j({"key":")j" + p.key + R"j(","inputs":)j" + inputs + "}");
            };
            const Json* given = form.find("inputs");
            if (given == nullptr) {
                ASSERT_TRUE(kUnansweredInputs.contains(q)) << "no inputs for this question";
                const Json reply = request(kUnansweredInputs.at(q));
                EXPECT_EQ(text_of(reply, "outcome"), form.find("outcome")->text()) << write_json(reply);
                continue;
            }
            const Json reply = request(write_json(*given));
            EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << write_json(reply);
            for (const Json& check : form.find("checks")->items()) {
                const Json again = request(write_json(*check.find("inputs")));
                const std::string outcome = text_of(again, "outcome");
                if (p.key == "qubit_fidelity" && outcome == "INVALID_INPUT") {
                    EXPECT_EQ(text_of(again, "message"), p.name + ": a Bloch vector has length at most 1.");
                } else {
                    EXPECT_EQ(outcome, "SOLVED") << check.find("q")->text() << "\n" << write_json(again);
                }
            }
        }
    }
    EXPECT_EQ(questions, 23);
    EXPECT_EQ(forms, 26);
}

// The number of variants each answered form carries, as the package states them.
TEST(SpinQubitAnswers, FormsCarryTheirVariantChecks) {
    const std::map<std::string, std::size_t> want = {
        {"Spin measurement: theta = 90 deg, phi = 0 deg, theta_n = 0 deg, phi_n = 0 deg", 4},
        {"Spin measurement: theta = 60 deg, phi = 0 deg, theta_n = 0 deg, phi_n = 0 deg", 4},
        {"Qubit state: a_re = 0.6, a_im = 0, b_re = 0, b_im = 0.8", 4},
        {"Qubit fidelity: r = 0, 0, 1; s = 1, 0, 0", 6},
        {"Qubit entropy: r = 0.6, 0, 0", 3},
        {"Rabi oscillation: Omega = 1e6 rad/s, Delta = 0 rad/s, t = 1.5708 us", 3},
        {"Rabi oscillation: Omega = 1e6 rad/s, Delta = 0 rad/s, t = 1.5707963267948966 us", 3},
        {"Single-qubit circuit: start = 0; gates = H", 1},
        {"Single-qubit circuit: start = 0; gates = H T H", 1},
        {"Single-qubit circuit: start = 1; gates = H Z H", 1},
        {"Two-qubit circuit: start = 00; gates = H0 CNOT01", 1},
        {"Two-qubit circuit: start = 01; gates = X0 CNOT01", 1},
    };
    std::map<std::string, std::size_t> got;
    for (const Json& form : model_registry().forms) {
        const Json* key = form.find("key");
        if (key != nullptr && kKeys.contains(key->text()))
            got[form.find("q")->text()] = form.find("checks")->items().size();
    }
    EXPECT_EQ(got, want);
}

// Bad choices, texts of the wrong length, vectors of the wrong length and non-finite numbers are the
// engine's to refuse: its message names the input, and the procedure never runs.
TEST(SpinQubitAnswers, PackageBoundsAreTheEngines) {
    struct Case {
        std::string request;
        const char* names;
    } cases[] = {
        {R"j({"key":"qubit_entropy_purity","inputs":{"r":"1, 0"}})j", "r"},
        {R"j({"key":"qubit_fidelity","inputs":{"r":"0, 0, 1","s":"1, 0, 0, 0"}})j", "s"},
        {R"j({"key":"single_qubit_circuit","inputs":{"start":"2","gates":"H"}})j", "start"},
        {R"j({"key":"two_qubit_circuit","inputs":{"start":"0","gates":"H0"}})j", "start"},
        {R"j({"key":"single_qubit_circuit","inputs":{"start":"0","gates":""}})j", "gates"},
        {R"j({"key":"two_qubit_circuit","inputs":{"start":"00","gates":")j" + std::string(4001, 'H') + R"j("}})j",
         "gates"},
        {R"j({"key":"spin_half_measurement",)j"
         R"j("inputs":{"theta":"1e400 rad","phi":"0 rad","theta_n":"0 rad","phi_n":"0 rad"}})j",
         "theta"},
        {R"j({"key":"rabi_oscillation","inputs":{"Omega":"1e6 rad/s","Delta":"inf rad/s","t":"1 us"}})j", "Delta"},
    };
    for (const Case& c : cases) expect_engine_refusal(c.request, c.names);
}

PyValue vec(std::initializer_list<double> xs) {
    ValueVec items;
    for (double x : xs) items.push_back(f(x));
    return make_list(std::move(items));
}

// The procedures called directly: their tests in their order, and the errors of the runtime calls
// they pass on.
TEST(SpinQubitProcedures, RefuseInTheirOrder) {
    const std::string polar = " (polar angle) must lie between 0 and 180 degrees";
    const std::string zero_state = "Value: the state needs at least one non-zero amplitude";
    const std::string gate_list =
        "Value: give at least one gate (H, X, Y, Z, S, Sdg, T, Tdg, Rx(t), Ry(t), Rz(t), P(t))";
    struct Case {
        Result<PyValue> got;
        std::string want;
        const char* why;
    } cases[] = {
        {compute_spin_half_measurement(direct_run(), f(NAN), f(0), f(0), f(0)), "Value: theta" + polar, "a NaN breaks the chain"},
        {compute_spin_half_measurement(direct_run(), f(1), f(0), f(NAN), f(0)), "Value: theta_n" + polar, ""},
        {compute_spin_half_measurement(direct_run(), f(4), f(0), f(-1), f(0)), "Value: theta" + polar, "theta first"},
        {compute_spin_half_measurement(direct_run(), f(1), f(INFINITY), f(0), f(0)), "Value: math domain error",
         "an infinite azimuth"},
        {compute_qubit_state_bloch(direct_run(), f(NAN), f(0), f(0), f(0)), zero_state, "a NaN norm is not finite"},
        {compute_qubit_state_bloch(direct_run(), f(INFINITY), f(0), f(0), f(0)), zero_state, "an infinite norm"},
        {compute_qubit_state_bloch(direct_run(), f(2e154), f(0), f(0), f(0)),
         "{'p0': 1.0, 'p1': 0.0, 'x': 0.0, 'y': 0.0, 'z': 1.0, 'theta': 0.0, 'phi': 0.0, 'norm': 2e+154}",
         "one square would overflow: the parts are divided by the largest first"},
        {compute_qubit_state_bloch(direct_run(), f(1.5e308), f(0), f(1.5e308), f(0)),
         "Value: the amplitudes are too large for these numbers: their norm must stay below 1.8e308",
         "the state is a double, its norm not"},
        {compute_qubit_state_bloch(direct_run(), str("1"), f(0), f(0), f(0)), "Type: unsupported operand for complex",
         "complex() of a text"},
        {compute_qubit_fidelity(direct_run(), vec({0, 1}), vec({1, 0, 0, 0})), "Value: r needs three components", "r is read first"},
        {compute_qubit_fidelity(direct_run(), vec({0, 0, 1}), vec({1, 0})), "Value: s needs three components", ""},
        {compute_qubit_fidelity(direct_run(), make_list({str("x"), f(0), f(0)}), vec({1, 0, 0})),
         "Value: could not convert string to float: 'x'", "float() of each component"},
        {compute_qubit_fidelity(direct_run(), vec({2, 0, 0}), vec({1, 0})), "Value: s needs three components",
         "both are read before the lengths are tested"},
        {compute_qubit_entropy_purity(direct_run(), vec({1, 0})), "Value: r needs three components", ""},
        {compute_qubit_entropy_purity(direct_run(), f(1)), "Type: object has no len()", ""},
        {compute_rabi_oscillation(direct_run(), f(0), f(0), f(-1)),
         "Value: the Rabi frequency must be positive and the time non-negative", ""},
        {compute_single_qubit_circuit(direct_run(), str("2"), str("H"), PyValue::boolean(false)), "Key: '2'",
         "a start that is no key"},
        {compute_single_qubit_circuit(direct_run(), str("2"), str("Q"), PyValue::boolean(false)),
         "Value: cannot read the gate at 'Q'", "the text is read first"},
        {compute_single_qubit_circuit(direct_run(), str("0"), i(7), PyValue::boolean(false)), gate_list, "a text is required"},
        {compute_two_qubit_circuit(direct_run(), str("x"), str("H0"), PyValue::boolean(false)),
         "Value: invalid literal for int() with base 2: 'x'", ""},
        {compute_two_qubit_circuit(direct_run(), i(3), str("H0"), PyValue::boolean(false)),
         "Type: int() can't convert non-string with explicit base", ""},
        {compute_two_qubit_circuit(direct_run(), str("100"), str("H0"), PyValue::boolean(false)), "Index: ", "index 4"},
        {compute_two_qubit_circuit(direct_run(), str("x"), str("H2"), PyValue::boolean(false)), "Value: cannot read the gate at 'H2'",
         "the text is read first"},
    };
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;
}

// Values the engine never hands over but the procedures take as Python would.
TEST(SpinQubitProcedures, TakeWhatPythonTakes) {
    auto output = [](const Result<PyValue>& r, const char* name) {
        EXPECT_TRUE(r) << outcome_text(r);
        return r ? outcome_text(get_item(*r, str(name))) : std::string();
    };
    // Ints and Bools are amplitudes like Floats.
    EXPECT_EQ(output(compute_qubit_state_bloch(direct_run(), i(3), i(0), i(4), PyValue::boolean(false)), "x"), "0.96");
    // A Tuple is a vector.
    EXPECT_EQ(output(compute_qubit_entropy_purity(direct_run(), make_tuple({i(0), i(0), i(1)})), "S_bits"), "0.0");
    // The start text is read by int(text, 2): blanks, a prefix, underscores, and a negative index that
    // counts from the end.
    EXPECT_EQ(output(compute_two_qubit_circuit(direct_run(), str(" 0b1_0 "), str("I0"), PyValue::boolean(false)), "p10"), "1.0");
    EXPECT_EQ(output(compute_two_qubit_circuit(direct_run(), str("-1"), str("I0"), PyValue::boolean(false)), "p11"), "1.0");
    // A NaN passes the Rabi sign tests and comes out as NaN, which the check withholds.
    EXPECT_EQ(output(compute_rabi_oscillation(direct_run(), f(NAN), f(0), f(1)), "W"), "nan");
}

// The start states are shared by every run of a thread: a circuit works on a copy.
TEST(SpinQubitProcedures, StartStatesStayAsTheyWere) {
    const std::string before = value_repr(*get_start_states());
    for (const char* start : {"0", "1", "+", "-", "+i", "-i"})
        ASSERT_TRUE(compute_single_qubit_circuit(direct_run(), str(start), str("H S Rx(pi/3) T Y"), PyValue::boolean(false)));
    EXPECT_EQ(value_repr(*get_start_states()), before);
}

}  // namespace

}  // namespace gates_spin_qubits_test
