// Dimensions: reduced rational exponents and the reader of one exponent text.
#include <charconv>
#include <limits>

#include "engine/units.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Held in 128 bits so that comparisons with wide intermediates are exact and -kI64Min, which is
// 2^63, can be formed at all.
constexpr i128 kI64Min = std::numeric_limits<std::int64_t>::min();
constexpr i128 kI64Max = std::numeric_limits<std::int64_t>::max();

// Negating after the cast to unsigned is defined for the lowest 128-bit value too, where -v would
// overflow.
u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// a/b in lowest terms with a positive denominator, or none when either part leaves 64 bits or b is 0.
// Every exponent operation goes through here, so no 64-bit arithmetic can overflow.
std::optional<DimExponent> reduce(i128 a, i128 b) {
    // A text such as "3/0" reads as two good integers and is refused only here, as is a scale with
    // q = 0.
    if (b == 0) return std::nullopt;
    // Whole exponents, nearly every unit's, need no 128-bit division.
    if (b == 1 && a >= kI64Min && a <= kI64Max) return DimExponent{static_cast<std::int64_t>(a), 1};
    // Euclid's algorithm on the magnitudes; the signs are settled afterwards. For 6/-4, x and y go
    // 6,4 then 4,2 then 2,0, so g = 2 and the result is -3/2. A zero numerator leaves x = |b|, so
    // every zero becomes 0/1.
    u128 x = magnitude(a), y = magnitude(b);
    while (y != 0) {
        const u128 r = x % y;
        x = y;
        y = r;
    }
    const u128 g = x <= 1 ? 1 : x;
    const bool negative = (a < 0) != (b < 0) && a != 0;
    const u128 num = magnitude(a) / g, den = magnitude(b) / g;
    if (den > u128(kI64Max)) return std::nullopt;
    // The negative side reaches one further: 2^63 fits as a numerator only with a minus sign.
    if (negative ? num > u128(-kI64Min) : num > u128(kI64Max)) return std::nullopt;
    const i128 n = negative ? -i128(num) : i128(num);
    return DimExponent{static_cast<std::int64_t>(n), static_cast<std::int64_t>(den)};
}

// An optional sign and one or more ASCII digits, nothing else, within the signed 64-bit range.
std::optional<std::int64_t> read_i64(std::string_view s) {
    std::size_t i = 0;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) i = 1;
    // Refuses an empty text and a lone sign, so s[0] exists below.
    if (i == s.size()) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    // from_chars takes "-" but not "+".
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), v);
    // Digits beyond 64 bits come back as an error code: "9223372036854775808" gives none, the same
    // with "-" is read.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Applies op to the two exponents of each base dimension; one that cannot be represented makes the
// whole result none, never a partly filled dimension.
template <class Op>
std::optional<Dimension> combine(const Dimension& a, const Dimension& b, Op op) {
    Dimension out;
    for (std::size_t k = 0; k < kBaseDimCount; ++k) {
        auto r = op(a.exp[k], b.exp[k]);
        if (!r) return std::nullopt;
        out.exp[k] = *r;
    }
    return out;
}

}  // namespace

bool Dimension::is_dimensionless() const {
    for (const auto& e : exp)
        if (e.num != 0) return false;
    return true;
}

Dimension dimension_of(const std::array<std::int8_t, kBaseDimCount>& exps) {
    Dimension d;
    for (std::size_t k = 0; k < kBaseDimCount; ++k) d.exp[k] = DimExponent{exps[k], 1};
    return d;
}

// Takes a fraction "3/2", a decimal "1.5" or a whole "-2". The slash is looked for first and both
// its sides must be integers, so "1.5/2" gives none.
std::optional<DimExponent> parse_dimension_exponent(std::string_view text) {
    const std::string_view t = trim_white_space(text);
    if (const auto slash = t.find('/'); slash != std::string_view::npos) {
        const auto num = read_i64(trim_white_space(t.substr(0, slash)));
        const auto den = read_i64(trim_white_space(t.substr(slash + 1)));
        if (!num || !den) return std::nullopt;
        return reduce(*num, *den);
    }
    if (const auto dot = t.find('.'); dot != std::string_view::npos) {
        std::string_view whole = t.substr(0, dot);
        const std::string_view frac = t.substr(dot + 1);
        while (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) whole.remove_prefix(1);
        // The sign is read from the whole text, since the integer part of "-0.5" is 0 and would
        // lose it. The digits join to "05", the denominator is 10, and -5/10 reduces to -1/2.
        const bool negative = !t.empty() && t[0] == '-';
        // 10^18 is the largest power of ten a signed 64-bit denominator holds.
        if (frac.size() > 18) return std::nullopt;
        std::string joined;
        joined.reserve(whole.size() + frac.size());
        joined.append(whole).append(frac);
        const auto digits = read_i64(joined);
        if (!digits) return std::nullopt;
        std::int64_t den = 1;
        for (std::size_t k = 0; k < frac.size(); ++k) den *= 10;
        const i128 num = negative ? -i128(*digits) : i128(*digits);
        return reduce(num, den);
    }
    const auto v = read_i64(t);
    if (!v) return std::nullopt;
    return DimExponent{*v, 1};
}

// Multiplying quantities adds their exponents: 1/2 and 1/3 give (3 + 2)/6 = 5/6. Each cross
// product is at most 2^126 in magnitude, so the sum fits in 128 bits before reduce narrows it.
std::optional<Dimension> dimension_product(const Dimension& a, const Dimension& b) {
    return combine(a, b, [](DimExponent x, DimExponent y) {
        return reduce(i128(x.num) * y.den + i128(y.num) * x.den, i128(x.den) * y.den);
    });
}

std::optional<Dimension> dimension_quotient(const Dimension& a, const Dimension& b) {
    return combine(a, b, [](DimExponent x, DimExponent y) {
        return reduce(i128(x.num) * y.den - i128(y.num) * x.den, i128(x.den) * y.den);
    });
}

// Raises to the power p/q by multiplying each exponent: L^3 with p = 1, q = 2 becomes L^3/2. A
// negative q is fine, as reduce moves the sign to the numerator.
std::optional<Dimension> scale_dimension(const Dimension& d, std::int64_t p, std::int64_t q) {
    Dimension out;
    for (std::size_t k = 0; k < kBaseDimCount; ++k) {
        auto r = reduce(i128(d.exp[k].num) * p, i128(d.exp[k].den) * q);
        if (!r) return std::nullopt;
        out.exp[k] = *r;
    }
    return out;
}

std::string dimension_text(const Dimension& d) {
    // The order must match the indices of Dimension::exp.
    static constexpr std::string_view kSymbols[kBaseDimCount] = {"M", "L", "T", "I", "Θ", "N", "J", "angle"};
    std::string out;
    for (std::size_t k = 0; k < kBaseDimCount; ++k) {
        const auto& e = d.exp[k];
        if (e.num == 0) continue;
        if (!out.empty()) out += ' ';
        out += kSymbols[k];
        // An exponent of exactly 1 is left unwritten, so 1, 1, -2 in the first three places reads
        // "M L T^-2".
        if (e.num != 1 || e.den != 1) {
            out += '^';
            out += std::to_string(e.num);
            if (e.den != 1) out += '/' + std::to_string(e.den);
        }
    }
    return out.empty() ? "1" : out;
}

}  // namespace vorn
