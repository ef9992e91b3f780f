// The dispatch from a capability key to its procedure: the model's table, built from
// procedures/capabilities.def, and the run of one capability on its bound inputs.

#include <optional>

#include "engine/engine_boundary.h"
#include "lib.h"
#include "procedures/params.h"
#include "procedures/procedures.h"

namespace quantum_physics {

using namespace vorn;

namespace {

#define CAPABILITY(key, ...) +1
constexpr std::size_t kCapabilityCount = 0
#include "procedures/capabilities.def"
    ;
#undef CAPABILITY

#define CAPABILITY(key, ...) capability<&compute_##key>(#key, params::key),
constexpr CapabilityTable<kCapabilityCount> kCapabilities{std::array<Capability, kCapabilityCount>{{
#include "procedures/capabilities.def"
}}};
#undef CAPABILITY

}  // namespace

std::optional<Result<PyValue>> run_once(const Capability& capability, const ProcedureInputs& inputs, RunOf which,
                                        RunContext& run) {
    std::array<PyValue, kMaxProcedureParams> args;
    for (std::size_t k = 0; k < capability.params.size(); ++k) {
        const ProcedureParam& p = capability.params[k];
        const bool looked_up = p.source != ParamSource::AlwaysFalse || which == RunOf::Check;
        const auto it = looked_up ? inputs.find(p.symbol) : inputs.end();
        if (it != inputs.end()) {
            args[k] = typed_input_to_value(it->second);
            if (p.as_typed) run.typed_[k] = &it->second;
            continue;
        }
        switch (p.source) {
        case ParamSource::Required: return std::nullopt;
        case ParamSource::OptionalText: args[k] = make_str(p.default_text); break;
        case ParamSource::AlwaysFalse: args[k] = PyValue::boolean(false); break;
        }
    }
    return capability.call(run, std::span(args.data(), capability.params.size()));
}

ProcedureOutcome run_capability(const Capability& capability, const ProcedureInputs& inputs) {
    RunContext run;
    auto first = run_once(capability, inputs, RunOf::First, run);
    if (!first) return ProcedureOutcome{ProcedureOutcome::Unhandled{}};
    return check_result(std::move(*first), std::move(run), inputs, capability);
}

ProcedureOutcome run_procedure(std::string_view key, const ProcedureInputs& inputs) {
    return dispatch_procedure(kCapabilities, key, inputs);
}

std::optional<Result<PyValue>> run_procedure_unchecked(std::string_view key, const ProcedureInputs& inputs) {
    const Capability* c = kCapabilities.find(key);
    if (c == nullptr) return std::nullopt;
    RunContext run;
    return run_once(*c, inputs, RunOf::First, run);
}

}  // namespace quantum_physics
