// The regular-expression module: compiled patterns (Pattern values) and match results (Match values).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/py.h"

namespace vorn {

struct CompiledRegex;  // the engine program, owned by the regular-expression module

// The payload of a Pattern value.
struct RePattern : Cell {
    std::string pattern;  // the text as it was passed to compile
    std::uint32_t flags = 0;
    std::shared_ptr<const CompiledRegex> program;
    std::size_t groups = 0;
    std::vector<std::pair<std::string, std::size_t>> group_names;
};

// The payload of a Match value. Spans are byte offsets into the subject; -1 marks an absent group.
struct ReMatch : Cell {
    PyValue pattern;  // the Pattern that matched
    PyValue subject;  // the Str that was searched
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;  // group 0 first
    std::int64_t pos = 0;
    std::int64_t endpos = 0;
};

}  // namespace vorn

namespace vorn {

// The text of one group of a Match (by number or name) or None when it took no part.
Result<PyValue> match_group_value(const PyValue& match, const PyValue& group);

}  // namespace vorn

namespace vorn {

// Method calls on Pattern and Match receivers, reached from call_method; the result or error is the
// call's own.
Result<PyValue> regex_pattern_method(const RePattern& pattern, std::string_view name, std::span<const PyValue> args);
Result<PyValue> match_method(const ReMatch& match, std::string_view name, std::span<const PyValue> args);

}  // namespace vorn
