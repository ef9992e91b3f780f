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

// case_map to upper and to lower case: "ß" upper-cases to "SS", "İ" lower-cases to "i" and a
// combining dot.
inline std::string text_upper(std::string_view s) { return case_map(s, CaseOp::Upper); }
inline std::string text_lower(std::string_view s) { return case_map(s, CaseOp::Lower); }

}  // namespace vorn
