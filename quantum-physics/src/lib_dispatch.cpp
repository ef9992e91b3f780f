// The dispatch from a capability key to its procedure: the model's table, built from
// procedures/capabilities.def, and the run of one capability on its bound inputs.

#include "engine/engine_boundary.h"
#include "lib.h"
#include "procedures/procedures.h"

namespace quantum_physics {

using namespace vorn;

namespace {

#define CAPABILITY(key, ...) constexpr ProcedureParam key##_params[] = {__VA_ARGS__};
#include "procedures/capabilities.def"
#undef CAPABILITY

#define CAPABILITY(key, ...) +1
constexpr std::size_t kCapabilityCount = 0
#include "procedures/capabilities.def"
    ;
#undef CAPABILITY

#define CAPABILITY(key, ...) capability<&compute_##key>(#key, key##_params),
constexpr CapabilityTable<kCapabilityCount> kCapabilities{std::array<Capability, kCapabilityCount>{{
#include "procedures/capabilities.def"
}}};
#undef CAPABILITY

}  // namespace

ProcedureOutcome run_capability(const Capability& capability, const ProcedureInputs& inputs) {
    std::array<PyValue, kMaxProcedureParams> args;
    for (std::size_t k = 0; k < capability.params.size(); ++k) {
        const ProcedureParam& p = capability.params[k];
        if (p.source == ParamSource::AlwaysFalse) {
            args[k] = PyValue::boolean(false);
            continue;
        }
        const auto it = inputs.find(p.symbol);
        if (it != inputs.end())
            args[k] = typed_input_to_value(it->second);
        else if (p.source == ParamSource::OptionalText)
            args[k] = make_str(p.default_text);
        else
            return ProcedureOutcome{ProcedureOutcome::Unhandled{}};
    }
    Result<PyValue> first = capability.call(std::span(args.data(), capability.params.size()));
    return check_result(std::move(first), inputs, capability);
}

ProcedureOutcome run_procedure(std::string_view key, const ProcedureInputs& inputs) {
    return dispatch_procedure(kCapabilities, key, inputs);
}

}  // namespace quantum_physics
