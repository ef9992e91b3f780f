// The edges text reader: "A-B 4, B-C 2" or "A B; B C" into edges of node names and optional weights,
// read with Python-compatible regular expressions from this thread's pattern cache, and a text of plain
// ASCII by one pass that reads as the patterns do.
#include <algorithm>

#include "engine/coerce.h"
#include "engine/units.h"
#include "runtime/py.h"
#include "runtime/pyre.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Bytes on which the two patterns' \s and the trims' White_Space agree and on which the patterns read
// nothing beyond ASCII: printable ASCII and \t to \r.
bool plain_edge_byte(char c) { return (c >= ' ' && c <= '~') || (c >= '\t' && c <= '\r'); }
bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// [-+]?[\d.]+(?:[eE][-+]?\d+)? matching the whole token.
bool whole_weight(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const std::size_t mantissa = i;
    while (i < t.size() && (digit(t[i]) || t[i] == '.')) ++i;
    if (i == mantissa) return false;
    if (i == t.size()) return true;
    if (t[i] != 'e' && t[i] != 'E') return false;
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    const std::size_t exponent = i;
    while (i < t.size() && digit(t[i])) ++i;
    return i > exponent && i == t.size();
}

std::vector<InputValue> edge_of(std::initializer_list<std::string_view> parts) {
    std::vector<InputValue> edge;
    edge.reserve(parts.size());
    for (std::string_view p : parts) edge.push_back(InputValue::text(std::string(p)));
    return edge;
}

// One trimmed piece as the dash pattern, else the blank pattern, reads it; nothing when neither does.
// Every part of the patterns is greedy and no shorter run can be followed by what comes next, so one
// pass finds what their backtracking finds.
std::optional<std::vector<InputValue>> plain_edge(std::string_view p) {
    auto run = [&](std::size_t& i, auto keep) {
        const std::size_t start = i;
        while (i < p.size() && keep(p[i])) ++i;
        return p.substr(start, i - start);
    };
    auto name_char = [](char c) { return !space(c) && c != '-'; };
    auto skip_space = [&](std::size_t& i) { run(i, space); };

    std::size_t i = 0;
    const std::string_view from = run(i, name_char);
    skip_space(i);
    if (!from.empty() && i < p.size() && p[i] == '-') {
        ++i;
        skip_space(i);
        const std::string_view to = run(i, name_char);
        if (!to.empty()) {
            if (i == p.size()) return edge_of({from, to});
            if (space(p[i])) {
                skip_space(i);
                const std::string_view weight = run(i, [](char c) { return !space(c); });
                if (i == p.size() && whole_weight(weight)) return edge_of({from, to, weight});
            }
        }
    }

    std::vector<std::string_view> tokens;
    for (std::size_t k = 0; k < p.size();) {
        skip_space(k);
        if (k < p.size()) tokens.push_back(run(k, [](char c) { return !space(c); }));
    }
    if (tokens.size() == 2) return edge_of({tokens[0], tokens[1]});
    if (tokens.size() == 3 && whole_weight(tokens[2])) return edge_of({tokens[0], tokens[1], tokens[2]});
    return std::nullopt;
}

CoerceRefusal unreadable_edge(std::string_view symbol, std::string_view trimmed) {
    std::string m(symbol);
    m += ": cannot read the edge ";
    m += string_repr(trimmed);
    m += "; write 'A-B 4' or 'A B 4'";
    return CoerceRefusal::text(std::move(m));
}

}  // namespace

// The patterns through the regular-expression module make dozens of runtime values per edge; a text of
// plain ASCII is read by one pass over its bytes, which finds the same edges.
std::expected<std::vector<std::vector<InputValue>>, CoerceRefusal> read_edges_text(std::string_view text,
                                                                                   std::string_view symbol) {
    if (!std::ranges::all_of(text, plain_edge_byte)) return read_edges_text_by_patterns(text, symbol);
    std::vector<std::vector<InputValue>> edges;
    const std::string_view all = trim_white_space(text);
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t stop = all.find_first_of(",;", start);
        if (stop == std::string_view::npos) stop = all.size();
        const std::string_view trimmed = trim_white_space(all.substr(start, stop - start));
        if (!trimmed.empty()) {
            auto edge = plain_edge(trimmed);
            if (!edge) return std::unexpected(unreadable_edge(symbol, trimmed));
            edges.push_back(std::move(*edge));
        }
        start = stop + 1;
    }
    return edges;
}

std::expected<std::vector<std::vector<InputValue>>, CoerceRefusal> read_edges_text_by_patterns(std::string_view text,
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
        if (match->is_none()) return std::unexpected(unreadable_edge(symbol, trimmed));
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
