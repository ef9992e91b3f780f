/*
 * Builds a text key from a request's key, inputs and target, written as a JSON array in that fixed
 * order, so requests that differ only in other members share one key.
 */
#include "engine/engine.h"
#include "figures/figures.h"

namespace vorn {

std::string figure_cache_key(const Json& request) {
    std::string out = "[";
    const char* sep = "";
    for (std::string_view name : {"key", "inputs", "target"}) {
        out += sep;
        sep = ",";
        const Json* m = request.is_object() ? request.find_last(name) : nullptr;
        if (!m)
            out += "null";
        else if (has_duplicate_members(*m))
            write_json_to(out, collapse_duplicate_members(*m));
        else
            write_json_to(out, *m);
    }
    out += ']';
    return out;
}

}  // namespace vorn
