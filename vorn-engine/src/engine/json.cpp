#include "engine/json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <utility>

#include "runtime/num.h"
#include "runtime/utf8.h"

namespace vorn {

// ---- Values -------------------------------------------------------------------------------------

Json Json::shallow_copy() const {
    Json j;
    j.type_ = type_;
    j.bool_ = bool_;
    j.has_double_ = has_double_;
    j.double_ = double_;
    j.text_ = text_;
    return j;
}

Json::Json(const Json& o)
    : type_(o.type_), bool_(o.bool_), has_double_(o.has_double_), double_(o.double_), text_(o.text_) {
    if (!o.has_children()) return;
    // Each destination is reserved to its final size before its children are placed, so the
    // addresses kept on the stack stay valid.
    std::vector<std::pair<const Json*, Json*>> work{{&o, this}};
    while (!work.empty()) {
        auto [src, dst] = work.back();
        work.pop_back();
        dst->items_.reserve(src->items_.size());
        for (const Json& c : src->items_) {
            dst->items_.push_back(c.shallow_copy());
            if (c.has_children()) work.emplace_back(&c, &dst->items_.back());
        }
        dst->members_.reserve(src->members_.size());
        for (const JsonMember& m : src->members_) {
            dst->members_.push_back(JsonMember{m.key, m.value.shallow_copy()});
            if (m.value.has_children()) work.emplace_back(&m.value, &dst->members_.back().value);
        }
    }
}

Json& Json::operator=(const Json& o) {
    if (this != &o) {
        Json copy(o);  // o may live inside *this
        *this = std::move(copy);
    }
    return *this;
}

Json::~Json() {
    if (!has_children()) return;
    // Move every nested container out to a flat list first; what is left to destroy then holds only
    // childless values, so destruction is never deeper than two frames.
    std::vector<Json> pending;
    auto detach = [&pending](Json& j) {
        for (Json& c : j.items_)
            if (c.has_children()) pending.push_back(std::move(c));
        for (JsonMember& m : j.members_)
            if (m.value.has_children()) pending.push_back(std::move(m.value));
    };
    detach(*this);
    while (!pending.empty()) {
        Json j = std::move(pending.back());
        pending.pop_back();
        detach(j);
    }
}

Json Json::boolean(bool b) {
    Json j;
    j.type_ = Type::Bool;
    j.bool_ = b;
    return j;
}

Json Json::number_text(std::string text) {
    Json j;
    j.type_ = Type::Number;
    j.text_ = std::move(text);
    return j;
}

Json Json::number(double x) {
    if (!std::isfinite(x)) return Json();
    Json j = number_text(float_repr(x + 0.0));
    j.has_double_ = true;
    j.double_ = x + 0.0;
    return j;
}

Json Json::number(std::int64_t n) { return number_text(std::to_string(n)); }

Json Json::string(std::string s) {
    Json j;
    j.type_ = Type::String;
    j.text_ = std::move(s);
    return j;
}

Json Json::array(std::vector<Json> items) {
    Json j;
    j.type_ = Type::Array;
    j.items_ = std::move(items);
    return j;
}

Json Json::object(std::vector<JsonMember> members) {
    Json j;
    j.type_ = Type::Object;
    j.members_ = std::move(members);
    return j;
}

std::optional<double> Json::number_as_double() const {
    if (type_ != Type::Number) return std::nullopt;
    if (has_double_) return double_;
    return decimal_text_to_double(text_);
}

std::optional<std::int64_t> Json::number_as_i64() const {
    if (type_ != Type::Number || text_.empty()) return std::nullopt;
    for (std::size_t i = text_[0] == '-' ? 1 : 0; i < text_.size(); ++i)
        if (text_[i] < '0' || text_[i] > '9') return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    if (ec != std::errc() || p != text_.data() + text_.size()) return std::nullopt;
    return v;
}

const Json* Json::find(std::string_view key) const {
    for (const auto& m : members_)
        if (m.key == key) return &m.value;
    return nullptr;
}

const Json* Json::find_last(std::string_view key) const {
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

void Json::push_member(std::string key, Json value) { members_.push_back({std::move(key), std::move(value)}); }

void Json::set(std::string key, Json value) {
    for (auto& m : members_)
        if (m.key == key) {
            m.value = std::move(value);
            return;
        }
    push_member(std::move(key), std::move(value));
}

void Json::push(Json item) { items_.push_back(std::move(item)); }

bool operator==(const Json& a, const Json& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case Json::Type::Null: return true;
    case Json::Type::Bool: return a.bool_ == b.bool_;
    case Json::Type::Number: case Json::Type::String: return a.text_ == b.text_;
    case Json::Type::Array: return a.items_ == b.items_;
    case Json::Type::Object: return a.members_ == b.members_;
    }
    return false;
}

// ---- Numbers ----------------------------------------------------------------------------------

bool is_json_number_text(std::string_view s) {
    std::size_t i = 0, n = s.size();
    auto digit = [&](std::size_t k) { return k < n && s[k] >= '0' && s[k] <= '9'; };
    if (i < n && s[i] == '-') ++i;
    if (!digit(i)) return false;
    if (s[i] == '0') {
        ++i;
    } else {
        while (digit(i)) ++i;
    }
    if (i < n && s[i] == '.') {
        ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == n;
}

namespace {

// The decimal text as a double when its digits form a whole number below 2^53 and its decimal
// exponent is at most 22 either way: both are then exact doubles, and one multiplication or division
// rounds the value correctly (Clinger's fast path). Nothing for any other text.
std::optional<double> decimal_fast_path(std::string_view s) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::size_t k = 0;
    const bool negative = k < s.size() && s[k] == '-';
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    std::uint64_t digits = 0;
    int count = 0, scale = 0;
    bool point = false, any = false;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        any = true;
        if (digits == 0 && c == '0') {
            if (point) --scale;
            continue;
        }
        if (++count > 16) return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) --scale;
    }
    if (!any) return std::nullopt;
    if (k < s.size()) {
        if (s[k] != 'e' && s[k] != 'E') return std::nullopt;
        ++k;
        bool exp_negative = false;
        if (k < s.size() && (s[k] == '-' || s[k] == '+')) exp_negative = s[k++] == '-';
        if (k == s.size()) return std::nullopt;
        int e = 0;
        for (; k < s.size(); ++k) {
            if (s[k] < '0' || s[k] > '9' || e > 10000) return std::nullopt;
            e = e * 10 + (s[k] - '0');
        }
        scale += exp_negative ? -e : e;
    }
    if (digits > (std::uint64_t{1} << 53)) return std::nullopt;
    double x = static_cast<double>(digits);
    if (digits == 0) {
        x = 0.0;
    } else if (scale >= 0 && scale <= 22) {
        x *= kPowers[scale];
    } else if (scale < 0 && scale >= -22) {
        x /= kPowers[-scale];
    } else {
        return std::nullopt;
    }
    return negative ? -x : x;
}

}  // namespace

double decimal_text_to_double(std::string_view s) {
    if (const auto x = decimal_fast_path(s)) return *x;
    // strtod in the C locale rounds correctly and gives ±HUGE_VAL on overflow (from_chars would leave
    // the value unset there); the GUI may change the process locale, so never use plain strtod.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char small[64];  // the usual number text, terminated without a heap copy
    if (s.size() < sizeof small) {
        std::memcpy(small, s.data(), s.size());
        small[s.size()] = '\0';
        return strtod_l(small, nullptr, c_locale);
    }
    std::string buf(s);
    return strtod_l(buf.c_str(), nullptr, c_locale);
}

// ---- Reader -----------------------------------------------------------------------------------

namespace {

class Reader {
public:
    Reader(std::string_view text, int max_depth) : s_(text), max_depth_(max_depth) {}

    std::expected<Json, std::string> document() {
        skip_ws();
        auto v = value(0);
        if (!v) return v;
        skip_ws();
        if (pos_ != s_.size()) return error("trailing characters");
        return v;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
    int max_depth_;

    std::unexpected<std::string> error(std::string_view what) const {
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
            if (s_[i] == '\n') {
                ++line;
                col = 1;
            } else if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) {
                ++col;
            }
        }
        return std::unexpected(std::string(what) + " at line " + std::to_string(line) + " column " + std::to_string(col));
    }

    void skip_ws() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
    }

    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    std::expected<Json, std::string> value(int depth) {
        if (pos_ >= s_.size()) return error("EOF while parsing a value");
        const char c = s_[pos_];
        switch (c) {
        case '{': return object(depth + 1);
        case '[': return array(depth + 1);
        case '"': {
            auto str = string();
            if (!str) return std::unexpected(str.error());
            return Json::string(std::move(*str));
        }
        case 't':
            if (literal("true")) return Json::boolean(true);
            return error("expected value");
        case 'f':
            if (literal("false")) return Json::boolean(false);
            return error("expected value");
        case 'n':
            if (literal("null")) return Json::null();
            return error("expected value");
        default:
            if (c == '-' || (c >= '0' && c <= '9')) return number();
            return error("expected value");
        }
    }

    std::expected<Json, std::string> number() {
        const std::size_t start = pos_;
        auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
        if (s_[pos_] == '-') ++pos_;
        if (!digit()) return error("invalid number");
        if (s_[pos_] == '0') {
            ++pos_;
            if (digit()) return error("invalid number");
        } else {
            while (digit()) ++pos_;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digit()) return error("invalid number");
            while (digit()) ++pos_;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digit()) return error("invalid number");
            while (digit()) ++pos_;
        }
        return Json::number_text(std::string(s_.substr(start, pos_ - start)));
    }

    std::optional<unsigned> hex4() {
        if (pos_ + 4 > s_.size()) return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_ + i];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= c - '0';
            else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
            else return std::nullopt;
        }
        pos_ += 4;
        return v;
    }

    // Length of a valid UTF-8 sequence starting at pos_, or 0.
    std::size_t utf8_sequence() const {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s_[pos_ + k]); };
        const unsigned char c = b(0);
        std::size_t len;
        char32_t cp;
        if (c < 0xC2) return 0;
        if (c < 0xE0) {
            len = 2;
            cp = c & 0x1F;
        } else if (c < 0xF0) {
            len = 3;
            cp = c & 0x0F;
        } else if (c < 0xF5) {
            len = 4;
            cp = c & 0x07;
        } else {
            return 0;
        }
        if (pos_ + len > s_.size()) return 0;
        for (std::size_t k = 1; k < len; ++k) {
            if ((b(k) & 0xC0) != 0x80) return 0;
            cp = (cp << 6) | (b(k) & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return len;
    }

    std::expected<std::string, std::string> string() {
        ++pos_;  // opening quote
        std::string out;
        while (true) {
            // A run of plain ASCII characters is copied at once.
            std::size_t run = pos_;
            while (run < s_.size()) {
                const unsigned char r = static_cast<unsigned char>(s_[run]);
                if (r == '"' || r == '\\' || r < 0x20 || r >= 0x80) break;
                ++run;
            }
            out.append(s_.data() + pos_, run - pos_);
            pos_ = run;
            if (pos_ >= s_.size()) return error("EOF while parsing a string");
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) return error("control character (\\u0000-\\u001F) found while parsing a string");
            if (c == '\\') {
                ++pos_;
                if (pos_ >= s_.size()) return error("EOF while parsing a string");
                const char e = s_[pos_++];
                switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto hi = hex4();
                    if (!hi) return error("invalid escape");
                    char32_t cp = *hi;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (!literal("\\u")) return error("unexpected end of hex escape");
                        auto lo = hex4();
                        if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return error("lone leading surrogate in hex escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return error("lone trailing surrogate in hex escape");
                    }
                    append_utf8(out, cp);
                    break;
                }
                default: --pos_; return error("invalid escape");
                }
                continue;
            }
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++pos_;
                continue;
            }
            const std::size_t len = utf8_sequence();
            if (len == 0) return error("invalid UTF-8 in a string");
            out.append(s_.substr(pos_, len));
            pos_ += len;
        }
    }

    std::expected<Json, std::string> array(int depth) {
        if (depth > max_depth_) return error("recursion limit exceeded");
        ++pos_;
        Json arr = Json::array();
        skip_ws();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return arr;
        }
        while (true) {
            skip_ws();
            auto v = value(depth);
            if (!v) return v;
            arr.push(std::move(*v));
            skip_ws();
            if (pos_ >= s_.size()) return error("EOF while parsing a list");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == ']') {
                ++pos_;
                return arr;
            }
            return error("expected `,` or `]`");
        }
    }

    std::expected<Json, std::string> object(int depth) {
        if (depth > max_depth_) return error("recursion limit exceeded");
        ++pos_;
        Json obj = Json::object();
        obj.members().reserve(4);  // a request's objects have a few members: no regrowth for them
        skip_ws();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return obj;
        }
        while (true) {
            skip_ws();
            if (pos_ >= s_.size()) return error("EOF while parsing an object");
            if (s_[pos_] != '"') return error("key must be a string");
            auto key = string();
            if (!key) return std::unexpected(key.error());
            skip_ws();
            if (pos_ >= s_.size()) return error("EOF while parsing an object");
            if (s_[pos_] != ':') return error("expected `:`");
            ++pos_;
            skip_ws();
            auto v = value(depth);
            if (!v) return v;
            obj.push_member(std::move(*key), std::move(*v));
            skip_ws();
            if (pos_ >= s_.size()) return error("EOF while parsing an object");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == '}') {
                ++pos_;
                return obj;
            }
            return error("expected `,` or `}`");
        }
    }
};

}  // namespace

std::expected<Json, std::string> parse_json(std::string_view text, int max_depth) {
    return Reader(text, max_depth).document();
}

// ---- Writer -----------------------------------------------------------------------------------

namespace {

// Whether one of the eight bytes at p is a control character, a quote or a backslash: the classic
// tests for a zero byte and for a byte below 0x20, done on the whole word. They never report a word
// that holds no such byte.
bool escape_in_word(const char* p) {
    constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const auto zero_byte = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below_space = (w - ones * 0x20) & ~w & highs;
    return (below_space | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'))) != 0;
}

// The position of the first character of s from `from` on that needs an escape, s.size() when none
// does; eight bytes at a time, then the bytes of the word that holds it.
std::size_t next_escape(std::string_view s, std::size_t from) {
    std::size_t k = from;
    while (k + 8 <= s.size() && !escape_in_word(s.data() + k)) k += 8;
    for (; k < s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[k]);
        if (c < 0x20 || c == '"' || c == '\\') return k;
    }
    return s.size();
}

}  // namespace

void write_json_string(std::string& out, std::string_view s) {
    std::size_t k = next_escape(s, 0);
    if (k == s.size()) {
        // The usual text: the quotes and the characters in one placement.
        const std::size_t at = out.size(), n = s.size();
        out.resize_and_overwrite(at + n + 2, [&](char* p, std::size_t) {
            p[at] = '"';
            std::memcpy(p + at + 1, s.data(), n);
            p[at + n + 1] = '"';
            return at + n + 2;
        });
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // The runs between the characters that need an escape are copied whole.
    std::size_t run = 0;
    for (; k < s.size(); k = next_escape(s, k + 1)) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        out.append(s.data() + run, k - run);
        run = k + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void write_json_to(std::string& out, const Json& v) {
    switch (v.type()) {
    case Json::Type::Null: out += "null"; return;
    case Json::Type::Bool: out += v.as_bool() ? "true" : "false"; return;
    case Json::Type::Number: out += v.text(); return;
    case Json::Type::String: write_json_string(out, v.text()); return;
    case Json::Type::Array: {
        out += '[';
        bool first = true;
        for (const auto& item : v.items()) {
            if (!first) out += ',';
            first = false;
            write_json_to(out, item);
        }
        out += ']';
        return;
    }
    case Json::Type::Object: {
        out += '{';
        bool first = true;
        for (const auto& m : v.members()) {
            if (!first) out += ',';
            first = false;
            write_json_string(out, m.key);
            out += ':';
            write_json_to(out, m.value);
        }
        out += '}';
        return;
    }
    }
}

std::string write_json(const Json& v) {
    std::string out;
    write_json_to(out, v);
    return out;
}

}  // namespace vorn
