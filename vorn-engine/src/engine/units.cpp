// The unit parser: normalisation, tokens, a left-to-right grammar of products, quotients and powers
// over a fixed table of names with SI prefixes.
#include <cmath>
#include <vector>

#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {


//                                        M   L   T   I   Θ   N   J  angle
constexpr BaseUnit kUnitTable[] = {
    {"%", {0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false},
    {"A", {0, 0, 0, 1, 0, 0, 0, 0}, 1.0, true},
    {"C", {0, 0, 1, 1, 0, 0, 0, 0}, 1.0, true},
    {"s", {0, 0, 1, 0, 0, 0, 0, 0}, 1.0, true},
    {"F", {-1, -2, 4, 2, 0, 0, 0, 0}, 1.0, true},
    {"H", {1, 2, -2, -2, 0, 0, 0, 0}, 1.0, true},
    {"J", {1, 2, -2, 0, 0, 0, 0, 0}, 1.0, true},
    {"K", {0, 0, 0, 0, 1, 0, 0, 0}, 1.0, true},
    {"L", {0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"N", {1, 1, -2, 0, 0, 0, 0, 0}, 1.0, true},
    {"S", {-1, -2, 3, 2, 0, 0, 0, 0}, 1.0, true},
    {"T", {1, 0, -2, -1, 0, 0, 0, 0}, 1.0, true},
    {"V", {1, 2, -3, -1, 0, 0, 0, 0}, 1.0, true},
    {"W", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true},
    {"g", {1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true},
    {"h", {0, 0, 1, 0, 0, 0, 0, 0}, 3600.0, false},
    {"m", {0, 1, 0, 0, 0, 0, 0, 0}, 1.0, true},
    {"t", {1, 0, 0, 0, 0, 0, 0, 0}, 1000.0, false},
    // The speed of light, so a speed reads as a fraction of c ("0.8 c"). Only the whole name: "cm" is
    // still the centimetre, "cd" the candela, and c takes no prefix ("mc" is no unit).
    {"c", {0, 1, -1, 0, 0, 0, 0, 0}, 299792458.0, false},
    {"kg", {1, 0, 0, 0, 0, 0, 0, 0}, 1.0, false},
    {"cd", {0, 0, 0, 0, 0, 0, 1, 0}, 1.0, false},
    {"hr", {0, 0, 1, 0, 0, 0, 0, 0}, 3600.0, false},
    {"Pa", {1, -1, -2, 0, 0, 0, 0, 0}, 1.0, true},
    {"Hz", {0, 0, -1, 0, 0, 0, 0, 0}, 1.0, true},
    {"\u03A9", {1, 2, -3, -2, 0, 0, 0, 0}, 1.0, true},
    {"Wb", {1, 2, -2, -1, 0, 0, 0, 0}, 1.0, true},
    {"eV", {1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true},
    {"Wh", {1, 2, -2, 0, 0, 0, 0, 0}, 3600.0, true},
    {"Nm", {1, 2, -2, 0, 0, 0, 0, 0}, 1.0, false},
    {"ft", {0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false},
    {"mi", {0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false},
    {"yd", {0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false},
    {"hp", {1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false},
    {"yr", {0, 0, 1, 0, 0, 0, 0, 0}, 31557600.0, false},
    {"VA", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true},
    {"mol", {0, 0, 0, 0, 0, 1, 0, 0}, 1.0, true},
    {"rad", {0, 0, 0, 0, 0, 0, 0, 1}, 1.0, true},
    {"min", {0, 0, 1, 0, 0, 0, 0, 0}, 60.0, false},
    {"day", {0, 0, 1, 0, 0, 0, 0, 0}, 86400.0, false},
    {"atm", {1, -1, -2, 0, 0, 0, 0, 0}, 101325.0, false},
    {"bar", {1, -1, -2, 0, 0, 0, 0, 0}, 100000.0, true},
    {"ohm", {1, 2, -3, -2, 0, 0, 0, 0}, 1.0, true},
    {"mph", {0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false},
    {"cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true},
    {"Cal", {1, 2, -2, 0, 0, 0, 0, 0}, 4184.0, false},
    {"rpm", {0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false},
    {"var", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true},
    {"VAr", {1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true},
    {"mho", {-1, -2, 3, 2, 0, 0, 0, 0}, 1.0, false},
    {"mmHg", {1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false},
};

// Degrees and revolutions; tried only after the table, and never with a prefix.
struct SpecialUnit {
    std::string_view name;
    BaseDim dim;
    double scale;
    double offset;
};
constexpr SpecialUnit kSpecialUnits[] = {
    {"\u00B0", BaseDim::Angle, 0.017453292519943295, 0.0},
    {"degC", BaseDim::Temperature, 1.0, 273.15},
    {"\u00B0C", BaseDim::Temperature, 1.0, 273.15},
    {"deg", BaseDim::Angle, 0.017453292519943295, 0.0},
    {"rev", BaseDim::Angle, 6.283185307179586, 0.0},
};

struct Prefix {
    std::string_view text;
    double factor;
};
constexpr Prefix kUnitPrefixes[] = {
    {"G", 1e9},  {"M", 1e6}, {"k", 1000.0}, {"c", 0.01}, {"m", 0.001}, {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
};

// The four non-ASCII characters that may stand in a unit name.
bool is_name_char(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == U'\u00B0' || c == U'\u00B5' ||
           c == U'\u03A9' || c == U'\u03BC';
}
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Superscripts two and three, middle dots and the minus sign become their ASCII spellings; "**" is "^".
std::string normalize(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        switch (utf8_next_char(text, i)) {
            case U'\u00B2': out += "^2"; break;
            case U'\u00B3': out += "^3"; break;
            case U'\u00B7':
            case U'\u22C5': out += '*'; break;
            case U'\u2212': out += '-'; break;
            default: out.append(text.substr(start, i - start));
        }
    }
    std::string joined;
    joined.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '*' && i + 1 < out.size() && out[i + 1] == '*') {
            joined += '^';
            ++i;
        } else {
            joined += out[i];
        }
    }
    return joined;
}

class UnitParser {
public:
    explicit UnitParser(std::string_view original) : original_(original) {}

    std::expected<Unit, std::string> run() {
        const std::string normalized = normalize(original_);
        const std::string_view text = trim_white_space(normalized);
        std::size_t count = 0;
        for (std::size_t i = 0; i < text.size(); ++count) utf8_next_char(text, i);
        if (count == 0 || count > kMaxUnitChars) return std::unexpected(std::string("empty or oversized unit"));
        if (!tokenize(text)) return not_a_unit();
        auto unit = expression();
        if (!unit) return unit;
        if (pos_ != tokens_.size()) return not_a_unit();
        // A power can push the scale beyond the double range ("km^200/km^199" is inf/inf): such a
        // unit would turn every value into 0, an infinity or NaN, so it is no unit at all.
        if (!std::isfinite(unit->scale) || unit->scale <= 0.0) return not_a_unit();
        return unit;
    }

private:
    std::unexpected<std::string> not_a_unit() const {
        return std::unexpected("not a unit: " + std::string(original_));
    }

    // Splits the normalised text into tokens; false when some character starts no token.
    bool tokenize(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t start = i;
            const char32_t c = utf8_next_char(text, i);
            if (is_white_space(c)) continue;
            if (c == '(' || c == ')' || c == '*' || c == '/' || c == '%') {
                tokens_.push_back(text.substr(start, 1));
            } else if (c == '1') {
                if (i < text.size()) {
                    std::size_t j = i;
                    const char32_t d = utf8_next_char(text, j);
                    if (is_alphanumeric(d) || d == '.' || d == '_') return false;
                }
                tokens_.push_back(text.substr(start, 1));
            } else if (is_name_char(c)) {
                std::size_t end = i;
                while (end < text.size()) {
                    std::size_t j = end;
                    if (!is_name_char(utf8_next_char(text, j))) break;
                    end = j;
                }
                tokens_.push_back(text.substr(start, end - start));
                i = end;
            } else if (c == '^') {
                const std::size_t end = power_token_end(text, i);
                if (end == 0) return false;
                tokens_.push_back(text.substr(start, end - start));
                i = end;
            } else {
                return false;
            }
        }
        return true;
    }

    // The end of a power token whose "^" stands just before i, or 0 when none is well formed.
    static std::size_t power_token_end(std::string_view t, std::size_t i) {
        auto digits = [&](std::size_t k) {
            while (k < t.size() && is_digit(static_cast<unsigned char>(t[k]))) ++k;
            return k;
        };
        auto blanks = [&](std::size_t k) {
            while (k < t.size()) {
                std::size_t j = k;
                if (!is_white_space(utf8_next_char(t, j))) break;
                k = j;
            }
            return k;
        };
        if (i < t.size() && t[i] == '(') {
            std::size_t k = blanks(i + 1);
            if (k < t.size() && t[k] == '-') ++k;
            std::size_t e = digits(k);
            if (e == k) return 0;
            k = blanks(e);
            if (k < t.size() && t[k] == '/') {
                const std::size_t d = blanks(k + 1);
                e = digits(d);
                if (e == d) return 0;
                k = blanks(e);
            }
            if (k < t.size() && t[k] == ')') return k + 1;
            return 0;
        }
        std::size_t k = i;
        if (k < t.size() && t[k] == '-') ++k;
        std::size_t e = digits(k);
        if (e == k) return 0;
        if (e + 1 < t.size() && t[e] == '.' && is_digit(static_cast<unsigned char>(t[e + 1]))) e = digits(e + 1);
        return e;
    }

    std::expected<Unit, std::string> expression() {
        auto left = atom();
        if (!left) return left;
        while (pos_ < tokens_.size() && (tokens_[pos_] == "*" || tokens_[pos_] == "/")) {
            const bool divide = tokens_[pos_] == "/";
            ++pos_;
            auto right = atom();
            if (!right) return right;
            if (left->offset != 0.0 || right->offset != 0.0)
                return std::unexpected(std::string("an offset unit cannot be combined with another unit"));
            auto dim = divide ? dimension_quotient(left->dim, right->dim) : dimension_product(left->dim, right->dim);
            if (!dim) return not_a_unit();
            left->dim = *dim;
            left->scale = divide ? left->scale / right->scale : left->scale * right->scale;
            left->offset = 0.0;
        }
        return left;
    }

    std::expected<Unit, std::string> atom() {
        if (pos_ >= tokens_.size()) return not_a_unit();
        const std::string_view tok = tokens_[pos_++];
        Unit unit;
        if (tok == "1") {
            // dimensionless, scale 1
        } else if (tok == "(") {
            auto inner = expression();
            if (!inner) return inner;
            if (pos_ >= tokens_.size() || tokens_[pos_] != ")")
                return std::unexpected(std::string("unbalanced parenthesis"));
            ++pos_;
            unit = *inner;
        } else if (tok[0] == ')' || tok[0] == '*' || tok[0] == '/' || tok[0] == '^') {
            return not_a_unit();
        } else {
            auto named = lookup(tok);
            if (!named) return named;
            unit = *named;
        }
        if (pos_ < tokens_.size() && tokens_[pos_][0] == '^') return power(unit);
        return unit;
    }

    std::expected<Unit, std::string> power(Unit unit) {
        std::string_view body = tokens_[pos_].substr(1);
        auto strip = [](char ch) { return ch == ' ' || ch == '(' || ch == ')'; };
        while (!body.empty() && strip(body.front())) body.remove_prefix(1);
        while (!body.empty() && strip(body.back())) body.remove_suffix(1);
        std::string text;
        for (char ch : body)
            if (ch != ' ') text += ch;
        const auto p = parse_dimension_exponent(text);
        if (!p) return not_a_unit();
        ++pos_;
        if (unit.offset != 0.0) return std::unexpected(std::string("an offset unit cannot be raised to a power"));
        const auto dim = scale_dimension(unit.dim, p->num, p->den);
        if (!dim) return not_a_unit();
        unit.scale = std::pow(unit.scale, static_cast<double>(p->num) / static_cast<double>(p->den));
        unit.dim = *dim;
        unit.offset = 0.0;
        return unit;
    }

    static std::expected<Unit, std::string> lookup(std::string_view name) {
        if (const BaseUnit* row = unit_by_name(name)) return Unit{dimension_of(row->exps), row->scale, 0.0};
        for (const auto& s : kSpecialUnits) {
            if (s.name != name) continue;
            Unit u;
            u.dim[s.dim] = DimExponent{1, 1};
            u.scale = s.scale;
            u.offset = s.offset;
            return u;
        }
        std::size_t after_first = 0;
        utf8_next_char(name, after_first);
        if (after_first < name.size()) {
            const std::string_view first = name.substr(0, after_first);
            for (const auto& prefix : kUnitPrefixes) {
                if (prefix.text != first) continue;
                const BaseUnit* row = unit_by_name(name.substr(after_first));
                if (row && row->prefixable) return Unit{dimension_of(row->exps), prefix.factor * row->scale, 0.0};
                break;
            }
        }
        return std::unexpected("unknown unit: " + std::string(name));
    }

    std::string_view original_;
    std::vector<std::string_view> tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

const BaseUnit* unit_by_name(std::string_view name) {
    for (const auto& row : kUnitTable)
        if (row.name == name) return &row;
    return nullptr;
}

std::expected<Unit, std::string> parse_unit(std::string_view text) { return UnitParser(text).run(); }

}  // namespace vorn
