#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../test_support.h"
#include "lib.h"
#include "test_procedures.h"

namespace runner_check_test {

using namespace vorn;
using namespace quantum_physics;
using runner_test::call_log;
using runner_test::test_runner;

namespace {

ProcedureInputs number_input(const char* symbol, double x) {
    ProcedureInputs in;
    in.emplace(symbol, TypedInput{x});
    return in;
}

ProcedureInputs integer_input(const char* symbol, std::int64_t n) {
    ProcedureInputs in;
    in.emplace(symbol, TypedInput{n});
    return in;
}

// Standard error of one call, with VORN_DEBUG set (to the empty value) or unset.
struct RunResult {
    ProcedureOutcome outcome;
    std::string stderr_text;
    std::string calls;  // the procedure calls the test procedures logged, joined by "; "
};

RunResult run(std::string_view key, const ProcedureInputs& inputs, bool debug) {
    runner_test::reset_test_state();
    if (debug)
        setenv("VORN_DEBUG", "", 1);
    else
        unsetenv("VORN_DEBUG");
    testing::internal::CaptureStderr();
    ProcedureOutcome outcome = test_runner(key, inputs);
    std::string err = testing::internal::GetCapturedStderr();
    unsetenv("VORN_DEBUG");
    std::string calls;
    for (const auto& call : call_log().calls) calls += (calls.empty() ? "" : "; ") + call;
    runner_test::reset_test_state();
    return {std::move(outcome), std::move(err), std::move(calls)};
}

double residual_of(const ProcedureOutcome& o) {
    const auto* s = std::get_if<ProcedureOutcome::Solved>(&o.v);
    EXPECT_TRUE(s) << "not solved";
    return s ? s->residual : NAN;
}

TEST(CheckResult, OutcomesAndDiagnostics) {
    struct Case {
        const char* key;
        ProcedureInputs inputs;
        const char* outcome;  // "solved", "invalid", "unhandled"
        double residual;      // solved only; NaN for NaN
        const char* debug_lines;
        const char* why;
    };
    const Case cases[] = {
        {"echo", number_input("x", 2.0), "solved", 0.0, "", "a deterministic procedure: residual exactly 0"},
        {"refuse", number_input("x", 1.0), "invalid", 0, "", "a Value error is the user's, and never printed"},
        {"divide", number_input("x", 1.0), "unhandled", 0, "internal error: ZeroDivision\n", "another error kind"},
        {"not_dict", number_input("x", 1.0), "unhandled", 0, "", "a result that is no Dict, silently"},
        {"flaky", number_input("x", 4.0), "solved", 0.2, "check failed: residual 0.2\n", "a second run that differs"},
        {"flaky", number_input("x", 999999.0), "solved", 1e-6, "check failed: residual 0.000001\n",
         "the residual in plain decimals, never with an exponent"},
        {"rerun_fails", number_input("x", 1.0), "solved", HUGE_VAL, "check failed: residual inf\n",
         "the second run fails with an error of the procedure"},
        {"rerun_runs_out", number_input("x", 1.0), "solved", NAN,
         "check error: Unsupported(\"work limit\")\ncheck failed: residual NaN\n", "the operation budget runs out"},
        {"rerun_adds_output", number_input("x", 1.0), "solved", HUGE_VAL, "check failed: residual inf\n",
         "an output only the second run has"},
        {"rerun_drops_output", number_input("x", 1.0), "solved", 0.0, "", "an output the second run lacks is not noticed"},
        {"regime", number_input("x", 1.0), "solved", HUGE_VAL, "check failed: residual inf\n", "texts that differ"},
        {"non_finite", integer_input("which", 1), "solved", HUGE_VAL, "check failed: residual inf\n",
         "an infinite output is withheld although both runs agree"},
        {"non_finite", integer_input("which", 2), "solved", HUGE_VAL, "check failed: residual inf\n", "NaN"},
        {"non_finite", integer_input("which", 3), "solved", HUGE_VAL, "check failed: residual inf\n", "NaN in a list"},
        {"non_finite", integer_input("which", 4), "solved", HUGE_VAL, "check failed: residual inf\n",
         "an infinite part of a complex number"},
        {"non_finite", integer_input("which", 5), "solved", HUGE_VAL, "check failed: residual inf\n",
         "an infinity in a tuple in a list"},
    };
    for (const auto& c : cases) {
        for (bool debug : {false, true}) {
            const RunResult r = run(c.key, c.inputs, debug);
            EXPECT_EQ(r.stderr_text, debug ? c.debug_lines : "") << c.why << (debug ? " (VORN_DEBUG)" : "");
            const std::string kind = std::holds_alternative<ProcedureOutcome::Solved>(r.outcome.v)    ? "solved"
                                     : std::holds_alternative<ProcedureOutcome::Invalid>(r.outcome.v) ? "invalid"
                                                                                                       : "unhandled";
            ASSERT_EQ(kind, c.outcome) << c.why;
            if (kind != "solved") continue;
            const double got = residual_of(r.outcome);
            if (std::isnan(c.residual))
                EXPECT_TRUE(std::isnan(got)) << c.why;
            else
                EXPECT_EQ(got, c.residual) << c.why;
        }
    }
}

TEST(CheckResult, InvalidCarriesTheMessageUnchanged) {
    const RunResult r = run("refuse", number_input("x", 1.0), true);
    ASSERT_TRUE(std::holds_alternative<ProcedureOutcome::Invalid>(r.outcome.v));
    EXPECT_EQ(std::get<ProcedureOutcome::Invalid>(r.outcome.v).message, "the temperature must be positive");
}

TEST(CheckResult, OutputsKeepTheFirstRunsOrderAndTexts) {
    const RunResult r = run("non_finite", integer_input("which", 1), false);
    const auto& solved = std::get<ProcedureOutcome::Solved>(r.outcome.v);
    ASSERT_EQ(solved.outputs.size(), 2u);
    EXPECT_EQ(solved.outputs[0].first, "fine");
    EXPECT_EQ(write_json(solved.outputs[0].second), "1.0");
    EXPECT_EQ(solved.outputs[1].first, "bad");
    EXPECT_TRUE(solved.outputs[1].second.is_null()) << "an infinite Float is JSON null";

    const RunResult echo = run("echo", number_input("x", 0.1), false);
    const auto& e = std::get<ProcedureOutcome::Solved>(echo.outcome.v);
    ASSERT_EQ(e.outputs.size(), 2u);
    EXPECT_EQ(e.outputs[1].first, "twice");
    EXPECT_EQ(write_json(e.outputs[1].second), "0.2");
}

TEST(CheckResult, FirstRunDiagnosticsUseTheDebugForm) {
    struct Case {
        PyError error;
        const char* line;
    };
    const Case cases[] = {
        {{ErrKind::Type, "unsupported operand for +"}, "internal error: Type(\"unsupported operand for +\")\n"},
        {{ErrKind::Overflow, ""}, "internal error: Overflow\n"},
        {{ErrKind::Index, ""}, "internal error: Index\n"},
        {{ErrKind::Key, "'x'"}, "internal error: Key(\"'x'\")\n"},
        {{ErrKind::Other, "say \"hi\"\\\n"}, "internal error: Other(\"say \\\"hi\\\"\\\\\\n\")\n"},
        {{ErrKind::Type, "a\u00a0b\u200bc\u0301\u00e9\u0001"}, "internal error: Type(\"a\\u{a0}b\\u{200b}c\\u{301}\u00e9\\u{1}\")\n"},
    };
    const Capability never_rerun{"none", {}, nullptr};
    for (const auto& c : cases) {
        setenv("VORN_DEBUG", "1", 1);
        testing::internal::CaptureStderr();
        const ProcedureOutcome o = check_result(std::unexpected(c.error), RunContext{}, {}, never_rerun);
        const std::string err = testing::internal::GetCapturedStderr();
        unsetenv("VORN_DEBUG");
        EXPECT_TRUE(std::holds_alternative<ProcedureOutcome::Unhandled>(o.v));
        EXPECT_EQ(err, c.line);
    }
}

TEST(OutputDeviation, ByKindOfOutput) {
    using model_test::f;
    struct Case {
        PyValue a, b;
        double want;  // NaN for NaN
        const char* why;
    };
    const Case cases[] = {
        {f(1.5), f(1.5), 0.0, "equal numbers"},
        {PyValue::integer(2), f(2.0), 0.0, "an Int and a Float of the same value"},
        {PyValue::boolean(true), PyValue::integer(1), 0.0, "True against 1 by =="},
        {PyValue::boolean(true), f(2.0), HUGE_VAL, "a Bool against another number"},
        {f(NAN), f(NAN), HUGE_VAL, "two NaNs"},
        {f(2.0), f(NAN), NAN, "a number against NaN"},
        {f(HUGE_VAL), f(HUGE_VAL), NAN, "two equal infinities"},
        {f(1.0), f(1.5), 0.5 / 1.5, "relative to the larger magnitude"},
        {f(-3.0), f(3.0), 2.0, "opposite signs"},
        {f(0.0), f(-0.0), 0.0, "zeros of either sign"},
        {str("tunnelling"), str("tunnelling"), 0.0, "equal texts"},
        {str("tunnelling"), str("over the barrier"), HUGE_VAL, "different texts"},
        {str("1"), PyValue::integer(1), HUGE_VAL, "a text against a number"},
        {make_tuple({f(1.0), f(2.0)}), make_list({f(1.0), f(2.0)}), 0.0, "a Tuple against a List of equal items"},
        {make_list({f(1.0)}), make_list({f(1.0), f(2.0)}), HUGE_VAL, "lengths differ"},
        {make_list({}), make_list({}), 0.0, "two empty lists"},
        {make_list({f(1.0)}), f(1.0), HUGE_VAL, "a list against a number"},
        {make_list({f(1.0), f(4.0)}), make_list({f(1.0), f(5.0)}), 0.2, "the largest item deviation"},
        {make_list({f(2.0), f(4.0)}), make_list({f(NAN), f(5.0)}), NAN, "a NaN first item stays the maximum"},
        {make_list({f(4.0), f(2.0)}), make_list({f(5.0), f(NAN)}), 0.2, "a later NaN never enters"},
        {PyValue::complex(3.0, 4.0), PyValue::complex(3.0, -4.0), 8.0 / 5.0, "complex numbers by modulus"},
        {PyValue::none(), PyValue::none(), HUGE_VAL, "complex() refuses None"},
        {make_dict({}), make_dict({}), HUGE_VAL, "and a Dict"},
    };
    for (const auto& c : cases) {
        auto d = output_deviation(c.a, c.b);
        ASSERT_TRUE(d) << c.why << ": " << error_text(d.error());
        ASSERT_TRUE(d->is(Kind::Float)) << c.why;
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(d->as_float())) << c.why << ": " << d->as_float();
        else
            EXPECT_EQ(d->as_float(), c.want) << c.why;
    }
}

TEST(Dispatch, KeysAndInputs) {
    struct Case {
        const char* key;
        ProcedureInputs inputs;
        bool handled;
        const char* calls;  // the procedure calls, joined by "; "
        const char* why;
    };
    ProcedureInputs decay_full;
    decay_full.emplace("M", TypedInput{2.0});
    decay_full.emplace("m1", TypedInput{0.5});
    decay_full.emplace("unit", TypedInput{std::string("u")});
    ProcedureInputs decay_default = decay_full;
    decay_default.erase("unit");
    ProcedureInputs decay_missing = decay_default;
    decay_missing.erase("m1");
    ProcedureInputs circuit;
    circuit.emplace("start", TypedInput{std::string("00")});
    circuit.emplace("gates", TypedInput{std::string("H0")});
    circuit.emplace("reverse", TypedInput{TypedInput::Boolean{true}});
    ProcedureInputs extra = number_input("x", 1.0);
    extra.emplace("unrelated", TypedInput{5.0});
    const Case cases[] = {
        {"Echo", number_input("x", 1.0), false, "", "keys are case-sensitive"},
        {"echo ", number_input("x", 1.0), false, "", "and exact"},
        {"echo", {}, false, "", "a required input missing: nothing runs"},
        {"echo", number_input("X", 1.0), false, "", "input symbols are case-sensitive too"},
        {"echo", extra, true, "echo(1.0); echo(1.0)", "names the procedure does not take change nothing"},
        {"decay", decay_full, true, "decay(2.0, 0.5, 'u'); decay(2.0, 0.5, 'u')", "an optional input given"},
        {"decay", decay_default, true, "decay(2.0, 0.5, 'MeV'); decay(2.0, 0.5, 'MeV')", "its default, in both runs"},
        {"decay", decay_missing, false, "", "a missing required input after present ones"},
        {"circuit", circuit, true, "circuit('00', 'H0', False); circuit('00', 'H0', True)",
         "the first run never reads reverse; the check's run reads it from its inputs dictionary"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.key, c.inputs, false);
        EXPECT_EQ(!std::holds_alternative<ProcedureOutcome::Unhandled>(r.outcome.v), c.handled) << c.why;
        EXPECT_EQ(r.calls, c.calls) << c.why;
    }
}

TEST(Dispatch, KeyTableFindsByLengthThenBytes) {
    static constexpr ProcedureParam params[] = {required("x")};
    constexpr CapabilityTable table{std::array{
        Capability{"ab", params, nullptr}, Capability{"abc", params, nullptr}, Capability{"ba", params, nullptr},
        Capability{"a", params, nullptr}}};
    for (std::string_view key : {"a", "ab", "ba", "abc"}) {
        const Capability* c = table.find(key);
        ASSERT_NE(c, nullptr) << key;
        EXPECT_EQ(c->key, key);
    }
    for (std::string_view key : std::initializer_list<std::string_view>{"", "b", "abd", "AB", "abcd", std::string_view("a\0", 2)}) EXPECT_EQ(table.find(key), nullptr) << key;
    EXPECT_EQ(table.find(std::string(200, 'a')), nullptr) << "longer than any key";
}

TEST(Registry, OneInstanceWithTheModelsRunner) {
    const ModelRegistry* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen) threads.emplace_back([&slot] { slot = &model_registry(); });
    for (auto& t : threads) t.join();
    for (const auto* r : seen) EXPECT_EQ(r, seen[0]);
    EXPECT_EQ(&model_registry(), seen[0]);
    EXPECT_EQ(seen[0]->runner, &run_procedure);
    EXPECT_NE(find_record_by_key(seen[0]->procedures, "bohr_energy_level"), nullptr);
}

TEST(Registry, TheModelsRunnerRefusesKeysItDoesNotHave) {
    ProcedureInputs in = number_input("T", 5000.0);
    for (const char* key : {"Wien_peak", "no_such_capability", ""})
        EXPECT_TRUE(std::holds_alternative<ProcedureOutcome::Unhandled>(run_procedure(key, in).v)) << key;
}

}  // namespace

}  // namespace runner_check_test
