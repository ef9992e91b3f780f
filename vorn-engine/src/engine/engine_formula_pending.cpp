// Formula capabilities (a relation solved for a chosen target) are not part of this build yet; the
// model carries none. Until they come, a relation's key is answered as a key the engine does not know.

#include "engine/engine.h"

namespace vorn {

Answer compute_formula(const ModelRegistry&, const RelationSpec& relation, std::span<const ComputeInput>,
                       std::optional<std::string_view>) {
    return new_answer(kInvalidInput, "unknown capability '" + relation.key + "'");
}

}  // namespace vorn
