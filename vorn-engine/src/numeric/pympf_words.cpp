// Mpf +, - and * on mantissas of up to three machine words, without the big-float library: the exact
// result is rounded to the guard precision and then to the working precision, the same two roundings
// (nearest, ties to even) the library path makes, so both give the same numbers.
#include <algorithm>
#include <bit>
#include <cmath>

#include "numeric/pympf.h"

namespace vorn {

namespace {

using u128 = unsigned __int128;

// Exponents kept well inside the big-float library's range, so neither path can overflow.
constexpr long kExponentLimit = 1L << 29;

// Rounds m[0..n) (top bit of m[n-1] set) to `bits` significant bits, ties to even. True when the
// rounding carried out of the top: m is then 0.1 in base 2 and the exponent must grow by one.
[[gnu::always_inline]] inline bool round_words(std::uint64_t* m, int n, unsigned long bits) noexcept {
    const unsigned long total = 64UL * static_cast<unsigned>(n);
    if (bits >= total) return false;
    // Bits below `drop` go; bit drop - 1 is the round bit, the bits below it the sticky bits.
    const unsigned long drop = total - bits;
    const unsigned wi = static_cast<unsigned>(drop >> 6), bi = static_cast<unsigned>(drop & 63);
    const unsigned long rpos = drop - 1;
    const unsigned ri = static_cast<unsigned>(rpos >> 6), rb = static_cast<unsigned>(rpos & 63);
    const bool round = (m[ri] >> rb) & 1;
    bool up = false;
    if (round) {
        bool sticky = (m[ri] & ((std::uint64_t{1} << rb) - 1)) != 0;
        for (unsigned i = 0; i < ri; ++i) sticky |= m[i] != 0;
        up = sticky || ((m[wi] >> bi) & 1);
    }
    for (unsigned i = 0; i < wi; ++i) m[i] = 0;
    m[wi] &= ~((std::uint64_t{1} << bi) - 1);
    if (!up) return false;
    // One unit at bit `drop`, carried upward.
    std::uint64_t add = std::uint64_t{1} << bi;
    for (unsigned i = wi; i < static_cast<unsigned>(n); ++i) {
        m[i] += add;
        if (m[i] >= add) return false;
        add = 1;
    }
    m[n - 1] = std::uint64_t{1} << 63;
    return true;
}

// Shifts m[0..n) left until the top bit of m[n-1] is set; returns the shift (64n for zero).
long normalize(std::uint64_t* m, int n) noexcept {
    int top = n - 1;
    while (top >= 0 && m[top] == 0) --top;
    if (top < 0) return 64L * n;
    const int words = n - 1 - top;
    const int bits = std::countl_zero(m[top]);
    if (words) {
        for (int i = n - 1; i >= words; --i) m[i] = m[i - words];
        for (int i = 0; i < words; ++i) m[i] = 0;
    }
    if (bits) {
        for (int i = n - 1; i > 0; --i) m[i] = (m[i] << bits) | (m[i - 1] >> (64 - bits));
        m[0] <<= bits;
    }
    return 64L * words + bits;
}

// Writes the rounded result into a new Mpf of p bits.
PyValue store(const std::uint64_t* m, int n, bool negative, long exp, long p) {
    mpfr_ptr out;
    PyValue v = MpfCell::fresh(p, out);
    const int k = static_cast<int>((p + 63) / 64);
    auto* words = static_cast<std::uint64_t*>(mpfr_custom_get_significand(out));
    for (int i = 0; i < k; ++i) {
        const int src = n - k + i;
        words[i] = src >= 0 ? m[src] : 0;
    }
    mpfr_custom_init_set(out, negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND, exp, p, words);
    return v;
}

// The two roundings, then the store; none when the exponent strays toward the library's limits.
std::optional<PyValue> finish(std::uint64_t* m, int n, bool negative, long exp, long p) {
    if (round_words(m, n, static_cast<unsigned long>(p + 64))) ++exp;
    if (round_words(m, n, static_cast<unsigned long>(p))) ++exp;
    if (exp > kExponentLimit || exp < -kExponentLimit) return std::nullopt;
    return store(m, n, negative, exp, p);
}

std::optional<PyValue> multiply(const WordFloat& a, const WordFloat& b, long p) {
    std::uint64_t prod[2 * WordFloat::kMaxWords];
    {
        std::uint64_t carry = 0;
        for (int j = 0; j < b.n; ++j) {
            const u128 t = static_cast<u128>(a.w[0]) * b.w[j] + carry;
            prod[j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        prod[b.n] = carry;
    }
    for (int i = 1; i < a.n; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < b.n; ++j) {
            const u128 t = static_cast<u128>(a.w[i]) * b.w[j] + prod[i + j] + carry;
            prod[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        prod[i + b.n] = carry;
    }
    const int n = a.n + b.n;
    long exp = a.exp + b.exp;
    // Two normalized mantissas multiply to at most one leading zero.
    if (!(prod[n - 1] >> 63)) {
        for (int i = n - 1; i > 0; --i) prod[i] = (prod[i] << 1) | (prod[i - 1] >> 63);
        prod[0] <<= 1;
        --exp;
    }
    return finish(prod, n, a.negative != b.negative, exp, p);
}

std::optional<PyValue> add(const WordFloat& x, const WordFloat& y, bool subtract, long p) {
    const bool y_negative = y.negative != subtract;
    const bool swap = y.exp > x.exp;
    const WordFloat& a = swap ? y : x;
    const WordFloat& b = swap ? x : y;
    const bool a_negative = swap ? y_negative : x.negative;
    const bool b_negative = swap ? x.negative : y_negative;
    const long d = a.exp - b.exp;
    // A buffer with a carry word on top, a below it and b shifted right by d bits.
    constexpr int kMax = 8;
    const int len = std::max(1 + a.n, 1 + b.n + static_cast<int>((d + 63) / 64));
    if (len > kMax) return std::nullopt;
    std::uint64_t ma[kMax] = {}, mb[kMax] = {};
    for (int i = 0; i < a.n; ++i) ma[len - 1 - a.n + i] = a.w[i];
    const long low = 64L * (len - 1) - d - 64L * b.n;  // bit position of b's lowest word
    const int o = static_cast<int>(low / 64), s = static_cast<int>(low % 64);
    for (int i = 0; i < b.n; ++i) {
        mb[o + i] |= b.w[i] << s;
        if (s) mb[o + i + 1] |= b.w[i] >> (64 - s);
    }
    std::uint64_t sum[kMax];
    bool negative = a_negative;
    if (a_negative == b_negative) {
        std::uint64_t carry = 0;
        for (int i = 0; i < len; ++i) {
            const u128 t = static_cast<u128>(ma[i]) + mb[i] + carry;
            sum[i] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
    } else {
        int cmp = 0;
        for (int i = len - 1; i >= 0 && cmp == 0; --i)
            if (ma[i] != mb[i]) cmp = ma[i] > mb[i] ? 1 : -1;
        if (cmp == 0) return std::nullopt;  // an exact zero: the library gives it its sign
        const std::uint64_t* big = cmp > 0 ? ma : mb;
        const std::uint64_t* small = cmp > 0 ? mb : ma;
        negative = cmp > 0 ? a_negative : b_negative;
        std::uint64_t borrow = 0;
        for (int i = 0; i < len; ++i) {
            const std::uint64_t t = big[i] - small[i];
            const std::uint64_t next = (big[i] < small[i]) || (t < borrow);
            sum[i] = t - borrow;
            borrow = next;
        }
    }
    const long shift = normalize(sum, len);
    return finish(sum, len, negative, a.exp + 64 - shift, p);
}

}  // namespace

bool load_word_float(const PyValue& v, WordFloat& out) noexcept {
    switch (v.kind()) {
    case Kind::Mpf: {
        mpfr_srcptr x = mpf_big(v);
        const mpfr_prec_t prec = mpfr_get_prec(x);
        if (!mpfr_regular_p(x) || prec > 64 * WordFloat::kMaxWords) return false;
        out.n = static_cast<int>((prec + 63) / 64);
        out.w = static_cast<const std::uint64_t*>(mpfr_custom_get_significand(x));
        out.exp = mpfr_get_exp(x);
        out.negative = mpfr_signbit(x);
        return true;
    }
    case Kind::Bool:
    case Kind::Int: {
        const std::int64_t i = v.small_int();
        if (i == 0) return false;
        const std::uint64_t mag = i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
        const int z = std::countl_zero(mag);
        out.n = 1;
        out.own = mag << z;
        out.w = &out.own;
        out.exp = 64 - z;
        out.negative = i < 0;
        return true;
    }
    case Kind::Float: {
        const double d = v.as_float();
        if (!(d != 0.0) || !std::isfinite(d)) return false;
        int e;
        const double f = std::frexp(std::fabs(d), &e);  // f in [0.5, 1): exactly 53 bits
        out.n = 1;
        out.own = static_cast<std::uint64_t>(std::ldexp(f, 64));
        out.w = &out.own;
        out.exp = e;
        out.negative = std::signbit(d);
        return true;
    }
    default: return false;
    }
}

std::optional<PyValue> word_float_op(const WordFloat& a, const WordFloat& b, char op, long p) {
    if (p < 54 || p > 64 * WordFloat::kMaxWords) return std::nullopt;
    if (a.exp > kExponentLimit || a.exp < -kExponentLimit || b.exp > kExponentLimit || b.exp < -kExponentLimit)
        return std::nullopt;
    switch (op) {
    case '*': return multiply(a, b, p);
    case '+': return add(a, b, false, p);
    case '-': return add(a, b, true, p);
    default: return std::nullopt;
    }
}

}  // namespace vorn
