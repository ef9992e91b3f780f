#include "test_procedures.h"

#include <cmath>

#include "../test_support.h"
#include "procedures/procedures.h"
#include "runtime/py_methods.h"

using namespace vorn;
using namespace quantum_physics;

namespace runner_test {

CallLog& call_log() {
    static thread_local CallLog log;
    return log;
}

namespace {

void record(std::string_view name, std::initializer_list<const PyValue*> args) {
    std::string call(name);
    call += '(';
    const char* sep = "";
    for (const PyValue* a : args) {
        call += sep;
        call += value_repr(*a);
        sep = ", ";
    }
    call += ')';
    call_log().calls.push_back(std::move(call));
}

// How often a procedure has run on this thread, for the ones that answer differently the second time.
int& run_count() {
    static thread_local int n = 0;
    return n;
}

Result<PyValue> outputs(std::vector<ValuePair> pairs) { return finish_outputs(make_dict(std::move(pairs))); }

Result<PyValue> compute_echo(RunContext&, PyValue x) {
    record("echo", {&x});
    return outputs({{str("y"), x}, {str("twice"), TRY(op_add(x, x))}});
}

// The second run answers x + 1 where the first answered x.
Result<PyValue> compute_flaky(RunContext&, PyValue x) {
    if (++run_count() % 2 == 0) return outputs({{str("y"), TRY(op_add(x, PyValue::integer(1)))}});
    return outputs({{str("y"), x}});
}

Result<PyValue> compute_refuse(RunContext&, PyValue) { return value_error("the temperature must be positive"); }
Result<PyValue> compute_divide(RunContext&, PyValue x) { return op_div(x, PyValue::integer(0)); }
Result<PyValue> compute_not_dict(RunContext&, PyValue x) { return make_list({x}); }

Result<PyValue> compute_rerun_fails(RunContext&, PyValue x) {
    if (++run_count() % 2 == 0) return op_div(x, PyValue::integer(0));
    return outputs({{str("y"), x}});
}

Result<PyValue> compute_rerun_runs_out(RunContext&, PyValue x) {
    if (++run_count() % 2 == 0) {
        set_budget_limit(budget_counter());
        TRY(op_add(x, x));
    }
    return outputs({{str("y"), x}});
}

Result<PyValue> compute_rerun_adds_output(RunContext&, PyValue x) {
    std::vector<ValuePair> pairs{{str("y"), x}};
    if (++run_count() % 2 == 0) pairs.emplace_back(str("extra"), x);
    return outputs(std::move(pairs));
}

Result<PyValue> compute_rerun_drops_output(RunContext&, PyValue x) {
    std::vector<ValuePair> pairs{{str("y"), x}};
    if (++run_count() % 2 == 1) pairs.emplace_back(str("extra"), x);
    return outputs(std::move(pairs));
}

Result<PyValue> compute_regime(RunContext&, PyValue x) {
    const bool odd = ++run_count() % 2 == 1;
    return outputs({{str("regime"), str(odd ? "tunnelling" : "over the barrier")}, {str("y"), x}});
}

// Outputs that are not finite, selected by the input: 1 infinity, 2 NaN, 3 NaN in a list, 4 an
// infinite part of a complex number, 5 an infinity in a tuple in a list.
Result<PyValue> compute_non_finite(RunContext&, PyValue which) {
    PyValue bad;
    switch (which.as_int()) {
    case 1: bad = PyValue::floating(HUGE_VAL); break;
    case 2: bad = PyValue::floating(NAN); break;
    case 3: bad = make_list({PyValue::floating(1.0), PyValue::floating(NAN)}); break;
    case 4: bad = PyValue::complex(1.0, -HUGE_VAL); break;
    default: bad = make_list({make_tuple({PyValue::floating(HUGE_VAL)})}); break;
    }
    // Not through finish_outputs: a tuple is kept as it is, to see that the check looks inside it.
    return make_dict({{str("fine"), PyValue::floating(1.0)}, {str("bad"), bad}});
}

Result<PyValue> compute_decay(RunContext&, PyValue M, PyValue m1, PyValue unit) {
    record("decay", {&M, &m1, &unit});
    return outputs({{str("Q"), TRY(op_sub(M, m1))}, {str("unit"), unit}});
}

Result<PyValue> compute_circuit(RunContext&, PyValue start, PyValue gates, PyValue reverse) {
    record("circuit", {&start, &gates, &reverse});
    return outputs({{str("state"), start}, {str("reverse"), reverse}});
}

constexpr ProcedureParam kLevels[] = {required("Z"), required("n")};
constexpr ProcedureParam kX[] = {required("x")};
constexpr ProcedureParam kWhich[] = {required("which")};
constexpr ProcedureParam kDecay[] = {required("M"), required("m1"), optional_text("unit", "MeV")};
constexpr ProcedureParam kCircuit[] = {required("start"), required("gates"), always_false("reverse")};

constexpr CapabilityTable kTestTable{std::array{
    capability<&compute_bohr_energy_level>("levels", kLevels),  // the model's own, under a test key
    capability<&compute_echo>("echo", kX),
    capability<&compute_flaky>("flaky", kX),
    capability<&compute_refuse>("refuse", kX),
    capability<&compute_divide>("divide", kX),
    capability<&compute_not_dict>("not_dict", kX),
    capability<&compute_rerun_fails>("rerun_fails", kX),
    capability<&compute_rerun_runs_out>("rerun_runs_out", kX),
    capability<&compute_rerun_adds_output>("rerun_adds_output", kX),
    capability<&compute_rerun_drops_output>("rerun_drops_output", kX),
    capability<&compute_regime>("regime", kX),
    capability<&compute_non_finite>("non_finite", kWhich),
    capability<&compute_decay>("decay", kDecay),
    capability<&compute_circuit>("circuit", kCircuit),
}};

}  // namespace

void reset_test_state() {
    call_log().calls.clear();
    run_count() = 0;
    model_test::reset_budget();
}

ProcedureOutcome test_runner(std::string_view key, const ProcedureInputs& inputs) {
    return dispatch_procedure(kTestTable, key, inputs);
}

const char* const kTestPackage = R"pkg({
  "kinds": {
    "energy": {"unit": "J", "dim": ["1", "2", "-2"]},
    "energy_ev": {"unit": "eV", "dim": ["1", "2", "-2"]},
    "length": {"unit": "m", "dim": ["0", "1"]},
    "speed": {"unit": "m/s", "dim": ["0", "1", "-1"]}
  },
  "relations": [],
  "procedures": [
    {"key": "levels", "name": "Energy level", "method": "E_n = -Z^2 R h c / n^2", "primary": "E_eV", "native": true,
     "structured_example": "solve('levels', Z=1, n=1)", "assumptions": ["Z >= 1", "n >= 1"],
     "inputs": [
       {"symbol": "Z", "kind": "number", "meaning": "atomic number", "type": "integer", "min": 1, "max": 137},
       {"symbol": "n", "kind": "number", "meaning": "principal quantum number", "type": "integer", "min": 1, "max": 1000}],
     "outputs": [
       {"symbol": "E_eV", "kind": "energy_ev", "meaning": "energy of the level"},
       {"symbol": "E", "kind": "energy", "meaning": "the same in J"},
       {"symbol": "ionization_eV", "kind": "energy_ev", "meaning": "ionization energy"},
       {"symbol": "r", "kind": "length", "meaning": "orbit radius"},
       {"symbol": "r_nm", "kind": "number", "meaning": "orbit radius in nm"},
       {"symbol": "v", "kind": "speed", "meaning": "orbital speed"}]},
    {"key": "echo", "name": "Echo", "primary": "y", "native": true, "structured_example": "solve('echo', x=1)",
     "inputs": [{"symbol": "x", "kind": "energy", "meaning": "an energy", "type": "number"}],
     "outputs": [{"symbol": "y", "kind": "energy", "meaning": "the same"}]},
    {"key": "flaky", "name": "Flaky", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y"}]},
    {"key": "refuse", "name": "Refusing capability", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}]},
    {"key": "divide", "name": "Divide", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}]},
    {"key": "non_finite", "name": "Non-finite", "primary": "fine", "native": true,
     "inputs": [{"symbol": "which", "kind": "number", "meaning": "which", "type": "integer"}],
     "outputs": [{"symbol": "fine", "kind": "number", "meaning": "fine"}]},
    {"key": "rerun_runs_out", "name": "Runs out", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x", "type": "number"}]},
    {"key": "unlisted", "name": "In the package, not in the table", "primary": "y", "native": true}
  ]
})pkg";

const ModelRegistry& test_registry() {
    static const ModelRegistry* const registry = [] {
        auto loaded = load_model_package(kTestPackage);
        if (!loaded) throw InternalFault("test package: " + loaded.error());
        auto* r = new ModelRegistry(std::move(*loaded));
        r->runner = &test_runner;
        return r;
    }();
    return *registry;
}

}  // namespace runner_test
