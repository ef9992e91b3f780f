// The edges text reader: "A-B 4, B-C 2" or "A B; B C" into edges of node names and optional weights,
// read with Python-compatible regular expressions from this thread's pattern cache.
#include "engine/coerce.h"
#include "engine/units.h"
#include "runtime/py.h"
#include "runtime/pyre.h"
#include "runtime/utf8.h"

namespace vorn {

std::expected<std::vector<std::vector<InputValue>>, CoerceRefusal> read_edges_text(std::string_view text,
                                                                                   std::string_view symbol) {
    // The patterns are fixed, so the engine failing on them is no fault of the text: the caller says
    // that the value is of the wrong kind.
    const auto wrong_kind = std::unexpected(CoerceRefusal::wrong_kind());
    const auto separator = regex_compile(EDGE_SEPARATOR_PATTERN, 0);
    const auto dash = regex_compile(EDGE_DASH_PATTERN, 0);
    const auto space = regex_compile(EDGE_SPACE_PATTERN, 0);
    if (!separator || !dash || !space) return wrong_kind;

    const auto pieces = regex_split(separator->payload<RePattern>(), trim_white_space(text), 0);
    if (!pieces || !pieces->is(Kind::List)) return wrong_kind;

    std::vector<std::vector<InputValue>> edges;
    for (const PyValue& piece : pieces->payload<ListCell>().items) {
        if (!piece.is(Kind::Str)) return wrong_kind;
        const std::string_view trimmed = trim_white_space(piece.as_str());
        if (trimmed.empty()) continue;
        auto match = regex_match_at(dash->payload<RePattern>(), "fullmatch", piece, 0);
        if (match && match->is_none()) match = regex_match_at(space->payload<RePattern>(), "fullmatch", piece, 0);
        if (!match) return wrong_kind;
        if (match->is_none()) {
            std::string m(symbol);
            m += ": cannot read the edge ";
            m += string_repr(trimmed);
            m += "; write 'A-B 4' or 'A B 4'";
            return std::unexpected(CoerceRefusal::text(std::move(m)));
        }
        const auto groups = match_method(*match, "groups", {});
        if (!groups || !groups->is(Kind::Tuple)) return wrong_kind;
        std::vector<InputValue> edge;
        for (const PyValue& g : groups->payload<TupleCell>().items) {
            // A group that took no part (the weight) is left out.
            if (g.is(Kind::Str)) edge.push_back(InputValue::text(std::string(g.as_str())));
        }
        edges.push_back(std::move(edge));
    }
    return edges;
}

}  // namespace vorn
