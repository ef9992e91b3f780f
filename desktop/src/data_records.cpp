// One record reader for the model description and the model index. A record is read from a JSON object
// member by member (a repeated member is an error, an unknown one is skipped, a missing required one
// is an error) or from a JSON array that lists its members in declaration order (members missing at
// the end take their defaults). The parsed document is consumed: formula trees are moved out of it.
#include <array>
#include <utility>

#include "data.h"
#include "runtime/error.h"

namespace zemrak {

using vorn::Json;

namespace {

using Read = std::expected<void, std::string>;

// Returns the bare unexpected rather than a Read, so the result converts to any std::expected
// whose error is a string.
std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

// How an error names a JSON value it did not expect.
std::string what_is(const Json& v) {
    switch (v.type()) {
    case Json::Type::Null: return "null";
    case Json::Type::Bool: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case Json::Type::Number:
        // Whatever number_as_i64 refuses is called a floating point number, so 1.0 is reported as
        // "floating point `1.0`".
        return (v.number_as_i64() ? "integer `" : "floating point `") + v.text() + "`";
    case Json::Type::String: {
        std::string out = "string ";
        vorn::write_json_string(out, v.text());
        return out;
    }
    case Json::Type::Array: return "sequence";
    case Json::Type::Object: return "map";
    }
    return "value";
}

std::unexpected<std::string> invalid_type(const Json& v, std::string_view expected) {
    return fail("invalid type: " + what_is(v) + ", expected " + std::string(expected));
}

std::unexpected<std::string> invalid_length(std::size_t n, std::string_view expected) {
    return fail("invalid length " + std::to_string(n) + ", expected " + std::string(expected));
}

// ---- Values --------------------------------------------------------------------------------------------

Read read_text(Json& v, std::string& out) {
    if (!v.is_string()) return invalid_type(v, "a string");
    out = v.text();
    return {};
}

// Null clears the value, and for a record's field that gives the same result as leaving the member
// out. Otherwise an empty string is put in place first and read_text fills it, or fails on a value
// that is not a string.
Read read_optional_text(Json& v, std::optional<std::string>& out) {
    if (v.is_null()) {
        out.reset();
        return {};
    }
    return read_text(v, out.emplace());
}

// Accepts a value of whatever type, since formula trees are checked elsewhere. Null becomes an
// empty optional, which keeps cond_math aligned with conditions: a prose condition still takes up
// its slot.
Read read_optional_json(Json& v, std::optional<Json>& out) {
    if (v.is_null()) out.reset();
    else out = std::move(v);
    return {};
}

// Moves the subtree out instead of copying it, so the document's node must not be read again
// afterwards. Unlike read_optional_json it keeps a null as a JSON value.
Read read_json(Json& v, Json& out) {
    out = std::move(v);
    return {};
}

// An integer text from 0 to 255; "1.0", "-1" and "256" are errors.
Read read_u8(Json& v, std::uint8_t& out) {
    if (!v.is_number()) return invalid_type(v, "u8");
    const auto n = v.number_as_i64();
    if (!n) return invalid_type(v, "u8");
    // The range is checked before the cast, which would otherwise wrap 256 to 0 and turn it into a
    // valid plain style.
    if (*n < 0 || *n > 255) return fail("invalid value: integer `" + v.text() + "`, expected u8");
    out = static_cast<std::uint8_t>(*n);
    return {};
}

// Appends a default item and lets read_item fill it in place, so items keep the order of the
// array. The first item that fails ends the read with its error and leaves `out` partly filled;
// the parse functions below then return the error and not the list.
template <class T, class F>
Read read_list(Json& v, std::vector<T>& out, F read_item) {
    if (!v.is_array()) return invalid_type(v, "a sequence");
    out.clear();
    out.reserve(v.items().size());
    for (Json& item : v.items()) TRY(read_item(item, out.emplace_back()));
    return {};
}

// A map by key; a key given twice keeps the later value.
template <class T, class F>
Read read_map(Json& v, TextMap<T>& out, F read_item) {
    if (!v.is_object()) return invalid_type(v, "a map");
    out.clear();
    out.reserve(v.members().size());
    for (auto& m : v.members()) {
        // The value is read completely before it enters the map, so a failed item is not inserted.
        // The key is moved only after that.
        T item{};
        TRY(read_item(m.value, item));
        out.insert_or_assign(std::move(m.key), std::move(item));
    }
    return {};
}

// A fixed-size array of texts, each read into its slot.
template <std::size_t N>
Read read_text_tuple(Json& v, const std::array<std::string*, N>& slots) {
    static const std::string expected = "a tuple of size " + std::to_string(N);
    if (!v.is_array()) return invalid_type(v, expected);
    // The length must match exactly, because a tuple has no optional tail as a record's array form
    // does. A capability entry with two texts gives "invalid length 2, expected a tuple of size
    // 3".
    if (v.items().size() != N) return invalid_length(v.items().size(), expected);
    for (std::size_t i = 0; i < N; ++i) TRY(read_text(v.items()[i], *slots[i]));
    return {};
}

// ---- Records -------------------------------------------------------------------------------------------

template <class R>
struct Field {
    // Matched exactly against the member name in the object form; the array form uses it only
    // through the field's position.
    std::string_view key;
    bool required;
    // A plain function pointer, so the lambdas in the tables cannot capture; nested records reach
    // their own tables by name instead.
    Read (*read)(Json&, R&);
};

// The order of `fields` is part of the data format: in the array form item i is read by fields[i],
// so moving a row changes what existing arrays mean. N must equal the number of rows, since
// missing rows would be filled with an empty key and a null `read`.
template <class R, std::size_t N>
struct Record {
    std::string_view name;  // "CapData"
    std::array<Field<R>, N> fields;
};

// Fills `out` from either form. On failure `out` may already hold some of the fields, so a caller
// should use it only after success.
template <class R, std::size_t N>
Read read_record(Json& v, R& out, const Record<R, N>& record) {
    if (v.is_object()) {
        std::array<bool, N> seen{};
        for (auto& m : v.members()) {
            std::size_t i = 0;
            while (i < N && record.fields[i].key != m.key) ++i;
            // Skipped before the duplicate check, so an unknown member may even appear twice
            // without an error.
            if (i == N) continue;  // a member this record does not know
            // Tested before reading, so the first value is not overwritten and each field's reader
            // runs at most once per object.
            if (seen[i]) return fail("duplicate field `" + m.key + "`");
            seen[i] = true;
            TRY(record.fields[i].read(m.value, out));
        }
        // Runs after the whole object has been read, because members may come in any order. With
        // several fields missing, the error names the first in table order.
        for (std::size_t i = 0; i < N; ++i)
            if (!seen[i] && record.fields[i].required) return fail("missing field `" + std::string(record.fields[i].key) + "`");
        return {};
    }
    const std::string with = "struct " + std::string(record.name) + " with " + std::to_string(N) + " elements";
    if (v.is_array()) {
        auto& items = v.items();
        if (items.size() > N) return invalid_length(items.size(), with);
        for (std::size_t i = 0; i < items.size(); ++i) TRY(record.fields[i].read(items[i], out));
        // Only the fields past the end of the array matter here. An IndexModel of 5 items lacks
        // the required "topics" and gives "invalid length 5, expected struct IndexModel with 6
        // elements"; a ModelDescription of 5 items lacks only the optional "explain" and is
        // accepted.
        for (std::size_t i = items.size(); i < N; ++i)
            if (record.fields[i].required) return invalid_length(items.size(), with);
        return {};
    }
    return invalid_type(v, "struct " + std::string(record.name));
}

// Adapts a record table to the read_item argument of read_list and read_map. The lambda keeps a
// reference to the table, so the table must outlive it, as the namespace-scope ones do.
template <class R, std::size_t N>
auto reader(const Record<R, N>& record) {
    return [&record](Json& v, R& out) { return read_record(v, out, record); };
}

// The description's records.

Read read_piece(Json& v, EquationPiece& out) {
    // Written out by hand because the second element is a number, which read_text_tuple cannot
    // read. For example, ["2", 1] is a superscript 2.
    static const std::string expected = "a tuple of size 2";
    if (!v.is_array()) return invalid_type(v, expected);
    if (v.items().size() != 2) return invalid_length(v.items().size(), expected);
    TRY(read_text(v.items()[0], out.text));
    return read_u8(v.items()[1], out.style);
}

Read read_example(Json& v, ExampleValue& out) { return read_text_tuple<2>(v, {&out.value, &out.unit}); }

// No field is required, so an empty object is a valid Output with three empty texts.
const Record<Output, 3> kOutput{"Output", {{
    {"symbol", false, [](Json& v, Output& o) { return read_text(v, o.symbol); }},
    {"meaning", false, [](Json& v, Output& o) { return read_text(v, o.meaning); }},
    {"unit", false, [](Json& v, Output& o) { return read_text(v, o.unit); }},
}}};

const Record<Explain, 2> kExplain{"Explain", {{
    {"standard", false, [](Json& v, Explain& e) { return read_optional_text(v, e.standard); }},
    {"short", false, [](Json& v, Explain& e) { return read_optional_text(v, e.short_); }},
}}};

// Only "name" is required; a field left out keeps the default of CapData. Since "name" comes
// first, the one-item array ["x"] is already a complete record. The lengths of "conditions" and
// "cond_math" are not compared here.
const Record<CapData, 11> kCapData{"CapData", {{
    {"name", true, [](Json& v, CapData& c) { return read_text(v, c.name); }},
    {"kind", false, [](Json& v, CapData& c) { return read_text(v, c.kind); }},
    {"purpose", false, [](Json& v, CapData& c) { return read_text(v, c.purpose); }},
    {"eq", false, [](Json& v, CapData& c) { return read_list(v, c.eq, read_piece); }},
    {"math", false, [](Json& v, CapData& c) { return read_optional_json(v, c.math); }},
    {"conditions", false, [](Json& v, CapData& c) { return read_list(v, c.conditions, read_json); }},
    {"cond_math", false, [](Json& v, CapData& c) { return read_list(v, c.cond_math, read_optional_json); }},
    {"outputs", false, [](Json& v, CapData& c) { return read_list(v, c.outputs, reader(kOutput)); }},
    {"question", false, [](Json& v, CapData& c) { return read_text(v, c.question); }},
    {"target", false, [](Json& v, CapData& c) { return read_optional_text(v, c.target); }},
    {"example", false, [](Json& v, CapData& c) { return read_map(v, c.example, read_example); }},
}}};

// "caps" must be present but may be an empty map. The array form needs at least five items,
// because "caps" stands fifth.
const Record<ModelDescription, 6> kModelDescription{"ModelDescription", {{
    {"id", true, [](Json& v, ModelDescription& d) { return read_text(v, d.id); }},
    {"dist", false, [](Json& v, ModelDescription& d) { return read_text(v, d.dist); }},
    {"display", true, [](Json& v, ModelDescription& d) { return read_text(v, d.display); }},
    {"version", false, [](Json& v, ModelDescription& d) { return read_text(v, d.version); }},
    {"caps", true, [](Json& v, ModelDescription& d) { return read_map(v, d.caps, reader(kCapData)); }},
    {"explain", false, [](Json& v, ModelDescription& d) { return read_map(v, d.explain, reader(kExplain)); }},
}}};

// The index's records.

Read read_index_cap(Json& v, IndexCap& out) { return read_text_tuple<3>(v, {&out.key, &out.display, &out.kind}); }

const Record<IndexTopic, 2> kIndexTopic{"IndexTopic", {{
    {"name", true, [](Json& v, IndexTopic& t) { return read_text(v, t.name); }},
    {"caps", true, [](Json& v, IndexTopic& t) { return read_list(v, t.caps, read_index_cap); }},
}}};

// Every field is required, so the array form must have exactly six items.
const Record<IndexModel, 6> kIndexModel{"IndexModel", {{
    {"id", true, [](Json& v, IndexModel& m) { return read_text(v, m.id); }},
    {"display", true, [](Json& v, IndexModel& m) { return read_text(v, m.display); }},
    {"field", true, [](Json& v, IndexModel& m) { return read_text(v, m.field); }},
    {"summary", true, [](Json& v, IndexModel& m) { return read_text(v, m.summary); }},
    {"version", true, [](Json& v, IndexModel& m) { return read_text(v, m.version); }},
    {"topics", true, [](Json& v, IndexModel& m) { return read_list(v, m.topics, reader(kIndexTopic)); }},
}}};

}  // namespace

// The root may be an object or an array, as with other records. Errors of the JSON parser and of
// the record reader both come back as plain texts.
std::expected<ModelDescription, std::string> parse_model_description(std::string_view text) {
    auto doc = vorn::parse_json(text);
    if (!doc) return std::unexpected(std::move(doc).error());
    ModelDescription out;
    TRY(read_record(*doc, out, kModelDescription));
    return out;
}

// A failure drops everything read so far: the caller gets the full description or an empty one,
// not a partial one.
ModelDescription read_model_description(std::string_view text) {
    auto parsed = parse_model_description(text);
    return parsed ? std::move(*parsed) : ModelDescription{};
}

// The root must be an array; an empty one gives an empty index, not an error. The models keep
// their order, on which find_index_model depends when an id is repeated.
std::expected<std::vector<IndexModel>, std::string> parse_model_index(std::string_view text) {
    auto doc = vorn::parse_json(text);
    if (!doc) return std::unexpected(std::move(doc).error());
    std::vector<IndexModel> out;
    TRY(read_list(*doc, out, reader(kIndexModel)));
    return out;
}

}  // namespace zemrak
