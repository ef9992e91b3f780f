// The unit parser: normalisation, tokens, a left-to-right grammar of products, quotients and powers
// over a fixed table of names with SI prefixes; and the unit a plain number's meaning names, with a
// number written in another unit read in it.
#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/units.h"
#include "engine/text_hash.h"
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
    const char* exact_offset;  // the offset's decimal as a ratio; the double rounds it
};
constexpr SpecialUnit kSpecialUnits[] = {
    {"\u00B0", BaseDim::Angle, 0.017453292519943295, 0.0, "0"},
    {"degC", BaseDim::Temperature, 1.0, 273.15, "27315/100"},
    {"\u00B0C", BaseDim::Temperature, 1.0, 273.15, "27315/100"},
    {"deg", BaseDim::Angle, 0.017453292519943295, 0.0, "0"},
    {"rev", BaseDim::Angle, 6.283185307179586, 0.0, "0"},
};

struct Prefix {
    std::string_view text;
    double factor;
};
constexpr Prefix kUnitPrefixes[] = {
    {"G", 1e9},  {"M", 1e6}, {"k", 1000.0}, {"c", 0.01}, {"m", 0.001}, {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
};

// ---- Exact scales ----------------------------------------------------------------------------------

// The scales of the table and of the special names that are no whole number, exactly: the decimal each
// row writes (the horsepower as its definition, 550 ft lbf/s, which the row's double rounds), and the
// angles as a rational times a power of pi. A whole scale is its double.
struct ExactRow {
    std::string_view name;
    const char* ratio;
    int pi_power;
};
constexpr ExactRow kExactScales[] = {
    {"%", "1/100", 0},
    {"L", "1/1000", 0},
    {"g", "1/1000", 0},
    {"eV", "1602176634/10000000000000000000000000000", 0},
    {"ft", "3048/10000", 0},
    {"mi", "1609344/1000", 0},
    {"yd", "9144/10000", 0},
    {"hp", "37284993579113511/50000000000000", 0},
    {"mph", "44704/100000", 0},
    {"cal", "4184/1000", 0},
    {"rpm", "1/30", 1},
    {"mmHg", "133322387415/1000000000", 0},
    {"\u00B0", "1/180", 1},
    {"deg", "1/180", 1},
    {"rev", "2", 1},
};

// Pi to 400 decimals: where a unit's pi does not cancel (m*deg/(rad*s)) its scale is this far from exact,
// closer than any speed's distance from c that a double can hold.
constexpr const char* kPiDigits =
    "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067"
    "9821480865132823066470938446095505822317253594081284811174502841027019385211055596446229489549303819"
    "6442881097566593344612847564823378678316527120190914564856692346034861045432664821339360726024914127"
    "3724587006606315588174881520920962829254091715364367892590360011330530548820466521384146951941511609"
    "4";

// A scale beyond this many bits serves no speed a double can hold; a power like km^100000 stops here.
constexpr std::size_t kMaxExactScaleBits = 1u << 16;

mpq_class exact_power_of_ten(int n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
    return n < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
}

std::optional<PiRational> exact_scale_of(std::string_view name, double scale) {
    // Every row of the list above has a scale that is no whole number.
    if (scale == std::trunc(scale)) return PiRational{mpq_class(scale), 0};
    for (const auto& row : kExactScales) {
        if (row.name != name) continue;
        mpq_class q(row.ratio, 10);
        q.canonicalize();
        return PiRational{std::move(q), row.pi_power};
    }
    return std::nullopt;
}

// q raised to p/d exactly: a d-th root that is no rational, a power of pi that d does not divide, or a
// result beyond the size bound gives none.
bool raise_exactly(PiRational& s, std::int64_t p, std::int64_t d) {
    std::int64_t pi_power = 0;
    if (__builtin_mul_overflow(s.pi_power, p, &pi_power) || pi_power % d != 0) return false;
    s.pi_power = pi_power / d;
    mpz_class num = s.ratio.get_num(), den = s.ratio.get_den();
    if (d != 1) {
        const unsigned long root = static_cast<unsigned long>(d);
        if (mpz_root(num.get_mpz_t(), num.get_mpz_t(), root) == 0) return false;
        if (mpz_root(den.get_mpz_t(), den.get_mpz_t(), root) == 0) return false;
    }
    if (num == 1 && den == 1) {
        s.ratio = 1;
        return true;
    }
    const std::size_t bits = mpz_sizeinbase(num.get_mpz_t(), 2) + mpz_sizeinbase(den.get_mpz_t(), 2);
    if (p > static_cast<std::int64_t>(kMaxExactScaleBits) || p < -static_cast<std::int64_t>(kMaxExactScaleBits) ||
        bits * static_cast<std::size_t>(p < 0 ? -p : p) > kMaxExactScaleBits)
        return false;
    const unsigned long e = static_cast<unsigned long>(p < 0 ? -p : p);
    mpz_pow_ui(num.get_mpz_t(), num.get_mpz_t(), e);
    mpz_pow_ui(den.get_mpz_t(), den.get_mpz_t(), e);
    s.ratio = p < 0 ? mpq_class(den, num) : mpq_class(num, den);
    return true;
}

// How the parser forms a scale: in doubles, as parse_unit gives it, or exactly.
struct DoubleScales {
    using Scale = double;
    static std::optional<double> of_name(std::string_view, double scale) { return scale; }
    static double of_prefix(const Prefix& p) { return p.factor; }
    static bool times(double& a, const double& b) {
        a *= b;
        return true;
    }
    static bool over(double& a, const double& b) {
        a /= b;
        return true;
    }
    static bool raise(double& a, std::int64_t p, std::int64_t d) {
        a = std::pow(a, static_cast<double>(p) / static_cast<double>(d));
        return true;
    }
};

struct ExactScales {
    using Scale = PiRational;
    static std::optional<PiRational> of_name(std::string_view name, double scale) {
        return exact_scale_of(name, scale);
    }
    // Every prefix is a power of ten, which its logarithm names to well within a half.
    static PiRational of_prefix(const Prefix& p) {
        return PiRational{exact_power_of_ten(static_cast<int>(std::lround(std::log10(p.factor)))), 0};
    }
    static bool times(PiRational& a, const PiRational& b) {
        a.ratio *= b.ratio;
        return !__builtin_add_overflow(a.pi_power, b.pi_power, &a.pi_power);
    }
    static bool over(PiRational& a, const PiRational& b) {
        a.ratio /= b.ratio;
        return !__builtin_sub_overflow(a.pi_power, b.pi_power, &a.pi_power);
    }
    static bool raise(PiRational& a, std::int64_t p, std::int64_t d) { return raise_exactly(a, p, d); }
};

// A unit as the parser builds it, its scale of either kind.
template <class Scale>
struct ParsedUnit {
    Dimension dim;
    Scale scale;
    double offset = 0.0;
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

template <class Scales>
class UnitParser {
public:
    using Scale = typename Scales::Scale;
    using Parsed = ParsedUnit<Scale>;

    explicit UnitParser(std::string_view original) : original_(original) {}

    // The unit with its scale of either kind. The caller of the exact scale tests what only the double's
    // range decides ("km^200/km^199", below).
    std::expected<Parsed, std::string> run() {
        const std::string normalized = normalize(original_);
        const std::string_view text = trim_white_space(normalized);
        std::size_t count = 0;
        for (std::size_t i = 0; i < text.size(); ++count) utf8_next_char(text, i);
        if (count == 0 || count > kMaxUnitChars) return std::unexpected(std::string("empty or oversized unit"));
        if (!tokenize(text)) return not_a_unit();
        auto unit = expression();
        if (!unit) return unit;
        if (pos_ != tokens_.size()) return not_a_unit();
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

    std::expected<Parsed, std::string> expression() {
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
            if (!(divide ? Scales::over(left->scale, right->scale) : Scales::times(left->scale, right->scale)))
                return not_a_unit();
            left->offset = 0.0;
        }
        return left;
    }

    std::expected<Parsed, std::string> atom() {
        if (pos_ >= tokens_.size()) return not_a_unit();
        auto unit = bare_atom(tokens_[pos_++]);
        if (!unit) return unit;
        if (pos_ < tokens_.size() && tokens_[pos_][0] == '^') return power(std::move(*unit));
        return unit;
    }

    // An atom before its power; each branch builds its unit once (an exact scale is a rational to make).
    std::expected<Parsed, std::string> bare_atom(std::string_view tok) {
        if (tok == "1") return Parsed{Dimension{}, Scale{1}, 0.0};  // dimensionless, scale 1
        if (tok == "(") {
            auto inner = expression();
            if (!inner) return inner;
            if (pos_ >= tokens_.size() || tokens_[pos_] != ")")
                return std::unexpected(std::string("unbalanced parenthesis"));
            ++pos_;
            return inner;
        }
        if (tok[0] == ')' || tok[0] == '*' || tok[0] == '/' || tok[0] == '^') return not_a_unit();
        return lookup(tok);
    }

    std::expected<Parsed, std::string> power(Parsed unit) {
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
        if (!Scales::raise(unit.scale, p->num, p->den)) return not_a_unit();
        unit.dim = *dim;
        unit.offset = 0.0;
        return unit;
    }

    // A table row or special name by its scale, or the unit with no exact scale.
    std::expected<Parsed, std::string> named(const Dimension& dim, std::string_view name, double scale,
                                             double offset) const {
        auto exact = Scales::of_name(name, scale);
        if (!exact) return not_a_unit();
        return Parsed{dim, std::move(*exact), offset};
    }

    std::expected<Parsed, std::string> lookup(std::string_view name) const {
        if (const BaseUnit* row = unit_by_name(name)) return named(dimension_of(row->exps), name, row->scale, 0.0);
        for (const auto& s : kSpecialUnits) {
            if (s.name != name) continue;
            Dimension dim;
            dim[s.dim] = DimExponent{1, 1};
            return named(dim, name, s.scale, s.offset);
        }
        std::size_t after_first = 0;
        utf8_next_char(name, after_first);
        if (after_first < name.size()) {
            const std::string_view first = name.substr(0, after_first);
            for (const auto& prefix : kUnitPrefixes) {
                if (prefix.text != first) continue;
                const std::string_view base = name.substr(after_first);
                const BaseUnit* row = unit_by_name(base);
                if (!row || !row->prefixable) break;
                auto unit = named(dimension_of(row->exps), base, row->scale, 0.0);
                if (!unit) return unit;
                Scale scale = Scales::of_prefix(prefix);
                Scales::times(scale, unit->scale);
                unit->scale = std::move(scale);
                return unit;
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

namespace {

std::expected<Unit, std::string> parse_unit_uncached(std::string_view text) {
    auto unit = UnitParser<DoubleScales>(text).run();
    if (!unit) return std::unexpected(std::move(unit.error()));
    // A power can push the scale beyond the double range ("km^200/km^199" is inf/inf): such a unit would
    // turn every value into 0, an infinity or NaN, so it is no unit at all.
    if (!std::isfinite(unit->scale) || unit->scale <= 0.0) return std::unexpected("not a unit: " + std::string(text));
    return Unit{unit->dim, unit->scale, unit->offset};
}

// The short unit texts read on this thread with what they read as: a figure's sweep computes the same
// inputs, in the same units, hundreds of times, and a question's reader tries the same few dozen of its
// words as units for every capability it reads. Forgotten all at once when full.
constexpr std::size_t kKnownUnitTexts = 1024;
constexpr std::size_t kKnownUnitMaxChars = 40;

// What `read` gives for a short unit text, read once into `known` (a thread's own).
template <class V, class Read>
V remembered(TextMap<V>& known, std::string_view text, Read read) {
    if (text.size() > kKnownUnitMaxChars) return read();
    if (const auto it = known.find(text); it != known.end()) return it->second;
    V value = read();
    if (known.size() == kKnownUnitTexts) known.clear();
    known.emplace(std::string(text), value);
    return value;
}

}  // namespace

std::expected<Unit, std::string> parse_unit(std::string_view text) {
    thread_local TextMap<std::expected<Unit, std::string>> known;
    return remembered(known, text, [&] { return parse_unit_uncached(text); });
}

std::string si_unit_text(std::string_view unit_text) {
    const auto unit = parse_unit(unit_text);
    if (!unit) return {};
    if (unit->scale == 1.0 && unit->offset == 0.0) return std::string(unit_text);
    for (const BaseUnit& row : kUnitTable)
        if (row.scale == 1.0 && dimension_of(row.exps) == unit->dim) return std::string(row.name);
    return {};
}

std::optional<PiRational> exact_unit_scale_over_pi(std::string_view text) {
    // A phase formed from the inputs as typed asks again for the same few units at every point of a sweep.
    thread_local TextMap<std::optional<PiRational>> known;
    return remembered(known, text, [&]() -> std::optional<PiRational> {
        auto unit = UnitParser<ExactScales>(text).run();
        if (!unit || unit->offset != 0.0) return std::nullopt;
        return std::move(unit->scale);
    });
}

namespace {

std::optional<mpq_class> parse_exact_unit_scale(std::string_view text) {
    auto scale = exact_unit_scale_over_pi(text);
    if (!scale) return std::nullopt;
    if (scale->pi_power != 0) {
        static const mpq_class pi = [] {
            mpq_class q(mpz_class(kPiDigits), exact_power_of_ten(400).get_num());
            q.canonicalize();
            return q;
        }();
        PiRational power{pi, 0};
        if (!raise_exactly(power, scale->pi_power, 1)) return std::nullopt;
        scale->ratio *= power.ratio;
    }
    return std::move(scale->ratio);
}

}  // namespace

std::optional<mpq_class> exact_unit_scale(std::string_view text) {
    // A figure's sweep of speeds next to c, like a form computed again, reads one unit text over and over.
    thread_local TextMap<std::optional<mpq_class>> known;
    return remembered(known, text, [&] { return parse_exact_unit_scale(text); });
}

const mpq_class* exact_unit_offset(std::string_view text) {
    const auto unit = parse_unit(text);
    if (!unit || unit->offset == 0.0) return nullptr;
    // The rows' decimals, read once.
    static const auto offsets = [] {
        std::array<mpq_class, std::size(kSpecialUnits)> q;
        for (std::size_t k = 0; k < q.size(); ++k) {
            q[k] = mpq_class(kSpecialUnits[k].exact_offset, 10);
            q[k].canonicalize();
        }
        return q;
    }();
    // Only a special name brings an offset, and nothing changes it on the way ("(degC)").
    for (std::size_t k = 0; k < std::size(kSpecialUnits); ++k)
        if (kSpecialUnits[k].offset == unit->offset) return &offsets[k];
    return nullptr;
}

// ---- The unit a plain number's meaning names ----
namespace {

constexpr std::array<std::string_view, 5> kAtomicMassUnits = {"u", "amu", "Da", "dalton", "daltons"};

// A unit of the parser with a dimension: a unit a plain number may be said to be in.
bool is_named_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return true;
    const auto unit = parse_unit(text);
    return unit && !unit->dim.is_dimensionless() && unit->offset == 0.0;
}

// The text from `at` up to a blank, a comma, a semicolon or a closing bracket.
std::string_view word_at(std::string_view text, std::size_t at) {
    const std::size_t end = text.find_first_of(" ,;)", at);
    return text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

// The dimension of a unit text, the atomic mass unit's being a mass's.
std::optional<Dimension> dimension_of_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return dimension_of({1, 0, 0, 0, 0, 0, 0, 0});
    const auto unit = parse_unit(text);
    if (!unit || unit->offset != 0.0) return std::nullopt;
    return unit->dim;
}

// The whole power of ten the two units' scales stand in, exactly; none for another ratio.
std::optional<int> power_of_ten_between(std::string_view written, std::string_view named) {
    if (is_atomic_mass_unit(written) || is_atomic_mass_unit(named)) return std::nullopt;
    const auto w = exact_unit_scale(written);
    const auto n = exact_unit_scale(named);
    if (!w || !n || sgn(*n) == 0) return std::nullopt;
    mpq_class ratio = *w / *n;
    ratio.canonicalize();
    const bool up = ratio >= 1;
    mpz_class power = up ? mpz_class(ratio.get_num()) : mpz_class(ratio.get_den());
    if ((up ? ratio.get_den() : ratio.get_num()) != 1) return std::nullopt;
    int k = 0;
    while (power % 10 == 0 && k < 400) {
        power /= 10;
        ++k;
    }
    if (power != 1) return std::nullopt;
    return up ? k : -k;
}

// SI prefix symbols with their powers of ten, the parser's and those it lacks; the longer "da" before "d".
constexpr std::pair<std::string_view, int> kAllPrefixes[] = {
    {"Q", 30}, {"R", 27}, {"Y", 24}, {"Z", 21},  {"E", 18},       {"P", 15},       {"T", 12},  {"G", 9},   {"M", 6},
    {"k", 3},  {"h", 2},  {"da", 1}, {"d", -1},  {"c", -2},       {"m", -3},       {"\u00B5", -6}, {"\u03BC", -6}, {"u", -6},
    {"n", -9}, {"p", -12}, {"f", -15}, {"a", -18}, {"z", -21},     {"y", -24},      {"r", -27}, {"q", -30}};

// A unit text as typed where the parser does not read it, written as one it reads and the power of ten
// between them: a prefix the parser lacks before a unit of its table ("TeV" eV and 12, "MeV/Tm" MeV/m
// and -12), a prefix before the dalton ("kDa" Da and 3), and "c2" for "c^2" after "/" ("MeV/c2"). None
// for a text that needs none of these or is still no unit after them.
std::optional<std::pair<std::string, int>> unit_typed_otherwise(std::string_view text) {
    // A unit longer than the parser reads is none; this bounds the work too.
    if (text.size() > kMaxUnitTextBytes || text.find('(') != std::string_view::npos) return std::nullopt;
    std::string out;
    int power = 0;
    bool changed = false;
    // A name's characters as the parser's: ASCII letters, and the micro signs, omega and degree.
    const auto name_char = [&](std::size_t k) -> std::size_t {
        if (is_ascii_letter(text[k])) return 1;
        for (std::string_view c : {"\u00B5", "\u03BC", "\u03A9", "\u00B0"})
            if (text.substr(k, c.size()) == c) return c.size();
        return 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (name_char(i) == 0) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && name_char(end) > 0) end += name_char(end);
        const std::string_view name = text.substr(i, end - i);
        // Where the name stands: after "/" it divides; a power after it would raise the prefix too.
        const std::string_view before = trim_white_space_end(std::string_view(out));
        const bool divides = !before.empty() && before.back() == '/';
        const bool raised = end < text.size() && text[end] == '^';
        i = end;
        if (name == "c" && divides && i < text.size() && text[i] >= '2' && text[i] <= '9' &&
            (i + 1 >= text.size() || !is_ascii_digit(text[i + 1]))) {
            out += "c^";
            changed = true;
            continue;
        }
        if (unit_by_name(name) != nullptr || parse_unit(name) || is_atomic_mass_unit(name) || raised) {
            out += name;
            continue;
        }
        bool found = false;
        for (const auto& [prefix, p] : kAllPrefixes) {
            if (name.size() <= prefix.size() || !name.starts_with(prefix)) continue;
            const std::string_view rest = name.substr(prefix.size());
            if (unit_by_name(rest) == nullptr && rest != "Da") continue;
            out += rest;
            power += divides ? -p : p;
            found = changed = true;
            break;
        }
        if (!found) out += name;
    }
    if (!changed || (!parse_unit(out) && !is_atomic_mass_unit(out))) return std::nullopt;
    return std::pair{std::move(out), power};
}

}  // namespace

bool unit_read_as_typed(std::string_view text) { return unit_typed_otherwise(text).has_value(); }

bool is_atomic_mass_unit(std::string_view text) {
    return std::ranges::find(kAtomicMassUnits, text) != kAtomicMassUnits.end();
}

std::string unit_named_in_meaning(std::string_view meaning) {
    // "(GeV)" whole, or "in GeV/c" anywhere, the brackets' "(px, py, pz in GeV/c)" too; not a function's
    // argument written against its name ("sqrt(s)").
    for (std::size_t open = meaning.find('('); open != std::string_view::npos; open = meaning.find('(', open + 1)) {
        const std::size_t close = meaning.find(')', open);
        if (close == std::string_view::npos) break;
        if (open > 0 && std::isalnum(static_cast<unsigned char>(meaning[open - 1])) != 0) continue;
        const std::string_view inside = meaning.substr(open + 1, close - open - 1);
        if (is_named_unit(inside)) return std::string(inside);
    }
    for (std::size_t in = meaning.find("in "); in != std::string_view::npos; in = meaning.find("in ", in + 1)) {
        if (in > 0 && meaning[in - 1] != ' ' && meaning[in - 1] != '(') continue;
        const std::string_view word = word_at(meaning, in + 3);
        if (!word.empty() && is_named_unit(word)) return std::string(word);
    }
    return {};
}

NumberInNamedUnit number_in_named_unit(std::string_view number, std::string_view written_unit, std::string_view named) {
    NumberInNamedUnit out;
    const auto same = [&] {
        out.fit = NamedUnitFit::same;
        out.number = number;
        return out;
    };
    if (written_unit == named || (is_atomic_mass_unit(written_unit) && is_atomic_mass_unit(named))) return same();
    // A unit typed in a way the parser does not read, a power of ten from one it does ("7 TeV"): the number
    // shifted by that power, then read in the parser's unit.
    if (!is_atomic_mass_unit(written_unit) && !parse_unit(written_unit)) {
        const auto otherwise = unit_typed_otherwise(written_unit);
        if (!otherwise) return out;
        const auto shifted = otherwise->second == 0 ? std::optional<std::string>(std::string(number))
                                                     : shifted_decimal(number, otherwise->second);
        if (!shifted) return out;
        NumberInNamedUnit read = number_in_named_unit(*shifted, otherwise->first, named);
        if (read.fit == NamedUnitFit::same && otherwise->second != 0) read.fit = NamedUnitFit::scaled;
        return read;
    }
    // Written without its power of c, as particle physics writes masses and momenta in GeV.
    const std::string_view named_without_c = unit_without_power_of_c(named);
    const bool natural = unit_without_power_of_c(written_unit) == written_unit && named_without_c != named;
    if (natural && written_unit == named_without_c) return same();
    const auto written_dim = dimension_of_unit(written_unit);
    const auto named_dim = dimension_of_unit(named);
    if (!written_dim || !named_dim) return out;
    std::string_view compared = named;
    if (*written_dim != *named_dim) {
        const auto bare = natural ? dimension_of_unit(named_without_c) : std::nullopt;
        if (!bare || *bare != *written_dim) return out;
        compared = named_without_c;
    }
    out.fit = NamedUnitFit::other_unit;
    if (const auto k = power_of_ten_between(written_unit, compared)) {
        // The same unit spelled another way ("GeV/c²", "GeV/(c^2)"): the number as written.
        if (*k == 0) return same();
        if (auto shifted = shifted_decimal(number, *k)) {
            out.fit = NamedUnitFit::scaled;
            out.number = std::move(*shifted);
        }
    }
    return out;
}

namespace {

// A decimal number text as its sign, its digits and the place of its point among them: "-1.5e3" is
// negative, "15" and 4 (0.15 times 10^4).
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    long point = 0;
};

std::optional<DecimalDigits> decimal_digits(std::string_view number) {
    DecimalDigits out;
    std::string_view s = number;
    out.negative = s.starts_with('-');
    if (out.negative || s.starts_with('+')) s.remove_prefix(1);
    long point = -1;
    std::size_t k = 0;
    for (; k < s.size() && (is_ascii_digit(s[k]) || s[k] == '.'); ++k) {
        if (s[k] == '.') {
            if (point >= 0) return std::nullopt;
            point = static_cast<long>(out.digits.size());
        } else {
            out.digits += s[k];
        }
    }
    if (out.digits.empty()) return std::nullopt;
    out.point = point < 0 ? static_cast<long>(out.digits.size()) : point;
    if (k < s.size()) {
        if (s[k] != 'e' && s[k] != 'E') return std::nullopt;
        std::string_view e = s.substr(k + 1);
        const bool minus = e.starts_with('-');
        if (minus || e.starts_with('+')) e.remove_prefix(1);
        if (e.empty() || e.size() > 6 || !std::ranges::all_of(e, is_ascii_digit)) return std::nullopt;
        out.point += std::stol(std::string(e)) * (minus ? -1 : 1);
    }
    return out;
}

// The decimal as Python's repr writes a float's digits: no leading or trailing zero, scientific far from 1.
std::string decimal_text(DecimalDigits d) {
    std::string& digits = d.digits;
    long point = d.point;
    // Leading zeros go, the point's place following them; trailing zeros after the point go too.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    digits.erase(0, first);
    point -= static_cast<long>(first);
    if (digits.empty()) return std::string(d.negative ? "-0" : "0");
    while (digits.size() > 1 && digits.back() == '0' && static_cast<long>(digits.size()) > point) digits.pop_back();
    const long n = static_cast<long>(digits.size());
    std::string out = d.negative ? "-" : "";
    if (point > 16 || point < -3) {
        // Far from 1, where Python's repr writes one: scientific, one digit before the point.
        out += digits[0];
        if (n > 1) out += "." + digits.substr(1);
        out += "e" + std::to_string(point - 1);
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= n) {
        out += digits + std::string(static_cast<std::size_t>(point - n), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

// The product of two decimal texts, every digit kept.
std::optional<std::string> decimal_product(std::string_view a, std::string_view b) {
    const auto x = decimal_digits(a);
    const auto y = decimal_digits(b);
    if (!x || !y) return std::nullopt;
    const mpz_class product = mpz_class(x->digits, 10) * mpz_class(y->digits, 10);
    DecimalDigits out{x->negative != y->negative, product.get_str(), 0};
    // Each factor is its digits times 10^(point - digits); so is the product, with the sum of the two.
    out.point = static_cast<long>(out.digits.size()) + (x->point - static_cast<long>(x->digits.size())) +
                (y->point - static_cast<long>(y->digits.size()));
    return decimal_text(std::move(out));
}

// The significant digits a product with a rational whose decimal does not end is written with.
constexpr long kProductDigits = 20;

// round(a / b) for a, b > 0, halves away from zero.
mpz_class rounded_quotient(const mpz_class& a, const mpz_class& b) { return (2 * a + b) / (2 * b); }

}  // namespace

std::optional<mpq_class> decimal_fraction(std::string_view number) {
    const auto d = decimal_digits(number);
    constexpr long kMostPower = 400;
    if (!d) return std::nullopt;
    const long power = d->point - static_cast<long>(d->digits.size());
    if (power > kMostPower || power < -kMostPower) return std::nullopt;
    mpz_class ten_power;
    mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, static_cast<unsigned long>(power < 0 ? -power : power));
    mpq_class value(mpz_class(d->digits, 10));
    if (power >= 0) value *= ten_power;
    else value /= ten_power;
    value.canonicalize();
    return d->negative ? mpq_class(-value) : value;
}

std::optional<std::string> decimal_times(std::string_view number, const mpq_class& factor) {
    const auto d = decimal_digits(number);
    if (!d) return std::nullopt;
    // The number is its digits times 10^(point - digits); the product is r times that power of ten.
    mpq_class r(mpz_class(d->digits, 10) * factor.get_num(), factor.get_den());
    r.canonicalize();
    const mpz_class num = abs(r.get_num());
    const bool negative = num != 0 && d->negative != (sgn(r) < 0);
    const mpz_class& den = r.get_den();
    long power = d->point - static_cast<long>(d->digits.size());
    mpz_class rest = den, digits;
    const unsigned long twos = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
    const unsigned long fives = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
    if (rest == 1) {
        // den divides 10^k: num / den = num * 2^(k - twos) * 5^(k - fives) / 10^k.
        const unsigned long k = std::max(twos, fives);
        mpz_class two_power, five_power;
        mpz_ui_pow_ui(two_power.get_mpz_t(), 2, k - twos);
        mpz_ui_pow_ui(five_power.get_mpz_t(), 5, k - fives);
        digits = num * two_power * five_power;
        power -= static_cast<long>(k);
    } else {
        // num * 10^s / den with kProductDigits digits: the sizes give s within one, tried up and down.
        long s = kProductDigits - (static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 10)) -
                                   static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 10)));
        for (int tries = 0; tries < 4; ++tries) {
            mpz_class ten_power;
            mpz_ui_pow_ui(ten_power.get_mpz_t(), 10, static_cast<unsigned long>(s < 0 ? -s : s));
            digits = s >= 0 ? rounded_quotient(num * ten_power, den) : rounded_quotient(num, den * ten_power);
            const long size = static_cast<long>(digits.get_str().size());
            if (size == kProductDigits) break;
            s += size > kProductDigits ? -1 : 1;
        }
        power -= s;
    }
    DecimalDigits out{negative, digits.get_str(), 0};
    out.point = static_cast<long>(out.digits.size()) + power;
    return decimal_text(std::move(out));
}

std::optional<std::string> shifted_decimal(std::string_view number, int shift) {
    auto d = decimal_digits(number);
    if (!d) return std::nullopt;
    d->point += shift;
    return decimal_text(std::move(*d));
}

std::optional<std::string> mass_in_unit(std::string_view number, std::string_view from, std::string_view to) {
    const auto fitting = [](NumberInNamedUnit read) {
        return read.fit == NamedUnitFit::same || read.fit == NamedUnitFit::scaled ? std::optional(std::move(read.number))
                                                                                    : std::nullopt;
    };
    if (is_atomic_mass_unit(to)) {
        if (is_atomic_mass_unit(from)) return std::string(number);
        // From an energy's mass into u is a division by the atomic mass unit's energy: no decimal holds it.
        return std::nullopt;
    }
    if (!is_atomic_mass_unit(from)) return fitting(number_in_named_unit(number, from, to));
    const auto in_mev = decimal_product(number, kAtomicMassUnitMeV);
    if (!in_mev) return std::nullopt;
    return fitting(number_in_named_unit(*in_mev, "MeV/c^2", to));
}

std::string_view unit_without_power_of_c(std::string_view unit) {
    for (std::string_view c : {"/c^2", "/c\u00B2", "/c"})
        if (unit.size() > c.size() && unit.ends_with(c)) return unit.substr(0, unit.size() - c.size());
    return unit;
}

}  // namespace vorn
