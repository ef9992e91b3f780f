// Unicode case mapping of UTF-8 text in the root locale: the full mappings with their contexts (a final
// sigma, İ to i̇) and no language's special rules. Shared by the str methods and the question reader.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

enum class CaseOp { Upper, Lower };

// The mapped text; it may be longer or shorter than s. Texts of more than 2^28 bytes are refused by
// the callers before they get here (ICU counts in 32-bit lengths and a mapping can triple a text).
std::string case_map(std::string_view s, CaseOp op);

}  // namespace vorn
