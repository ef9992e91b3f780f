// Placeholder for the Pattern and Match methods until the regular-expression module provides them:
// every name is refused with that module's unknown-name text. Removed when that module lands.
#include "runtime/pyre.h"

namespace vorn {

Result<PyValue> regex_pattern_method(const RePattern&, std::string_view name, std::span<const PyValue>) {
    return unsupported("re." + std::string(name));
}

Result<PyValue> match_method(const ReMatch&, std::string_view name, std::span<const PyValue>) {
    return unsupported("Match." + std::string(name));
}

}  // namespace vorn
