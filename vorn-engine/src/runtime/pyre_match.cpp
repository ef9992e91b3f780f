// Group selection on Match values.
#include "runtime/pyre.h"

namespace vorn {

namespace {

Result<std::size_t> select_group(const ReMatch& m, const PyValue& g) {
    const auto& pat = m.pattern.payload<RePattern>();
    if (g.is(Kind::Str)) {
        for (const auto& [name, index] : pat.group_names)
            if (name == g.as_str()) return index;
        return index_error();
    }
    if (g.is(Kind::Int) && g.as_int() >= 0 && static_cast<std::uint64_t>(g.as_int()) <= pat.groups)
        return static_cast<std::size_t>(g.as_int());
    return index_error();
}

}  // namespace

Result<PyValue> match_group_value(const PyValue& match, const PyValue& group) {
    const auto& m = match.payload<ReMatch>();
    const std::size_t k = TRY(select_group(m, group));
    if (k >= m.spans.size() || m.spans[k].first < 0) return PyValue::none();
    const auto [s, e] = m.spans[k];
    return make_str(m.subject.as_str().substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s)));
}

}  // namespace vorn
