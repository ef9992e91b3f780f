// The process-wide registry: the embedded model package, loaded once, with the model's runner.


#include "lib.h"
#include "model_package.h"

namespace quantum_physics {

ModelRegistry init_model_registry() {
    ModelRegistry registry = load_embedded_model_package();  // stops the program when the data is broken
    registry.runner = &run_procedure;
    return registry;
}

const ModelRegistry& model_registry() {
    // A function-local static: the first caller loads, concurrent callers wait, nothing is freed.
    static const ModelRegistry* const registry = new ModelRegistry(init_model_registry());
    return *registry;
}

}  // namespace quantum_physics
