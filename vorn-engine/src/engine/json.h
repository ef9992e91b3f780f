// The project's JSON value: objects keep their members in insertion order (duplicates included, so each
// reader can apply its own rule), numbers keep their decimal text so no digit is lost (1e400 and
// 2**64 survive a round trip). A strict reader with a nesting limit and a compact writer.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct JsonMember;

class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };

    Json() = default;
    // Copying and dropping walk the tree with an explicit stack: a value of any depth, however it was
    // built, never turns its nesting into native recursion.
    Json(const Json& o);
    Json(Json&&) noexcept = default;
    Json& operator=(const Json& o);
    Json& operator=(Json&&) noexcept = default;
    ~Json();

    static Json null() { return Json(); }
    static Json boolean(bool b);
    // A number from its decimal text; the text must already be a valid JSON number.
    static Json number_text(std::string text);
    // A finite double in the shortest form that reads back as the same double; non-finite gives null.
    static Json number(double x);
    static Json number(std::int64_t n);
    static Json string(std::string s);
    static Json array(std::vector<Json> items = {});
    static Json object(std::vector<JsonMember> members = {});

    Type type() const noexcept { return type_; }
    bool is_null() const noexcept { return type_ == Type::Null; }
    bool is_bool() const noexcept { return type_ == Type::Bool; }
    bool is_number() const noexcept { return type_ == Type::Number; }
    bool is_string() const noexcept { return type_ == Type::String; }
    bool is_array() const noexcept { return type_ == Type::Array; }
    bool is_object() const noexcept { return type_ == Type::Object; }

    bool as_bool() const noexcept { return bool_; }
    // The decimal text of a number, the characters of a string.
    const std::string& text() const noexcept { return text_; }
    const std::vector<Json>& items() const noexcept { return items_; }
    std::vector<Json>& items() noexcept { return items_; }
    const std::vector<JsonMember>& members() const noexcept { return members_; }
    std::vector<JsonMember>& members() noexcept { return members_; }

    // A number read as a double, correctly rounded; beyond the double range an infinity.
    std::optional<double> number_as_double() const;
    // A number whose text is an optional minus and decimal digits within the signed 64-bit range.
    std::optional<std::int64_t> number_as_i64() const;

    // Member lookup by name: the first or the last member of that name, or nullptr.
    const Json* find(std::string_view key) const;
    const Json* find_last(std::string_view key) const;
    // Appends a member without looking for the name.
    void push_member(std::string key, Json value);
    // Replaces the value of the first member of that name in place, or appends a new member.
    void set(std::string key, Json value);
    void push(Json item);

    friend bool operator==(const Json& a, const Json& b);

private:
    bool has_children() const noexcept { return !items_.empty() || !members_.empty(); }
    // The same scalar, or an empty container of the same type.
    Json shallow_copy() const;

    Type type_ = Type::Null;
    bool bool_ = false;
    // A number made from a double keeps it beside its text: the engine reads its own answers back as
    // doubles many times per figure, and the shortest text reads back as exactly this double.
    bool has_double_ = false;
    double double_ = 0;
    std::string text_;
    std::vector<Json> items_;
    std::vector<JsonMember> members_;
};

struct JsonMember {
    std::string key;
    Json value;
    friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline constexpr int kJsonMaxDepth = 128;

// Parses one JSON document (surrounding white space allowed). The error is a sentence saying what is
// wrong and where ("expected value at line 1 column 1").
std::expected<Json, std::string> parse_json(std::string_view text, int max_depth = kJsonMaxDepth);

// Compact text: no white space between tokens.
std::string write_json(const Json& v);
void write_json_to(std::string& out, const Json& v);
// A JSON string literal of the text, with the escapes the replies use.
void write_json_string(std::string& out, std::string_view s);

// What a display walk does with one value (see display_json_nested).
enum class JsonLeaf : std::uint8_t { Written, Descend, Abandon };

// Writes a value in container notation "[a, b]" / "{k: v}", walking with an explicit stack so a value
// of any depth stays off the native stack. `leaf(out, j)` writes a value whole (Written), asks for its
// items or members to be walked (Descend; only for arrays and objects) or stops the walk (Abandon:
// the result is false); `key(out, name)` writes a member name.
template <class Leaf, class Key>
bool display_json_nested(std::string& out, const Json& root, Leaf leaf, Key key) {
    struct Frame {
        const Json* node;
        std::size_t next;
    };
    std::vector<Frame> stack;
    auto enter = [&](const Json& j) {
        switch (leaf(out, j)) {
        case JsonLeaf::Written: return true;
        case JsonLeaf::Abandon: return false;
        case JsonLeaf::Descend: break;
        }
        out += j.is_array() ? '[' : '{';
        stack.push_back({&j, 0});
        return true;
    };
    if (!enter(root)) return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        const bool is_array = f.node->is_array();
        const std::size_t size = is_array ? f.node->items().size() : f.node->members().size();
        if (f.next == size) {
            out += is_array ? ']' : '}';
            stack.pop_back();
            continue;
        }
        if (f.next > 0) out += ", ";
        const std::size_t k = f.next++;
        const Json* child;
        if (is_array) {
            child = &f.node->items()[k];
        } else {
            const JsonMember& m = f.node->members()[k];
            key(out, m.key);
            out += ": ";
            child = &m.value;
        }
        if (!enter(*child)) return false;  // may grow the stack: f is not used after this
    }
    return true;
}

// Whether text is a valid JSON number literal.
bool is_json_number_text(std::string_view s);

// Decimal text to double, correctly rounded, independent of the process locale; overflow gives an
// infinity. The text must be a decimal literal (digits, point, exponent).
double decimal_text_to_double(std::string_view s);

// The last member of that name, so that a repeated name overrides the earlier one; null when there is
// none or obj is no object.
inline const Json* member(const Json& obj, std::string_view name) { return obj.find_last(name); }

// The refusal of a reader of JSON records, as its message text.
inline std::unexpected<std::string> error(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace vorn
