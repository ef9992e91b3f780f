// exp, sin and cos of big floats: argument reduction and Taylor series on fixed-point integers up to
// 1024 bits (on at most four machine words below 251 working bits), the big-float library beyond; the
// logarithm by Halley's iteration on that exp.
#include <cmath>
#include <memory>
#include <vector>

#include "numeric/pympf.h"

namespace vorn {

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kMaxFixedBits = 1024;
constexpr int kMaxTerms = 399;
constexpr std::uint64_t kFix256Limit = 251;  // working bits below which four words serve
constexpr std::int64_t kMaxFixedExponent = std::int64_t{1} << 28;

// Words of a big integer without copying them (the holder must outlive the view).
mpz_srcptr words_as_mpz(mpz_t holder, const std::uint64_t* words, std::size_t n, bool negative = false) {
    const auto size = static_cast<mp_size_t>(n);
    return mpz_roinit_n(holder, reinterpret_cast<const mp_limb_t*>(words), negative ? -size : size);
}

std::int64_t saturate_i64(double x) noexcept {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return INT64_MAX;
    if (x <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

std::size_t bit_length(mpz_srcptr x) noexcept { return mpz_sgn(x) == 0 ? 0 : mpz_sizeinbase(x, 2); }

// Big integers reused by every reduction on this thread, so the hot path allocates nothing.
struct Scratch {
    mpz_t x, t, r;
    Scratch() {
        mpz_init2(x, 1280);
        mpz_init2(t, 1280);
        mpz_init2(r, 1280);
    }
    ~Scratch() {
        mpz_clear(x);
        mpz_clear(t);
        mpz_clear(r);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

bool mpf_to_fixed_into(mpz_ptr out, mpfr_srcptr x, std::uint64_t f) {
    if (!mpfr_number_p(x)) return false;
    if (mpfr_zero_p(x)) {
        mpz_set_ui(out, 0);
        return true;
    }
    const std::size_t n = static_cast<std::size_t>((mpfr_get_prec(x) + 63) / 64);
    const std::int64_t shift = static_cast<std::int64_t>(mpfr_get_exp(x)) - 64 * static_cast<std::int64_t>(n) +
                               static_cast<std::int64_t>(f);
    if (shift > (std::int64_t{1} << 26)) return false;  // far more words than any caller uses
    mpz_t holder;
    mpz_srcptr m = words_as_mpz(holder, static_cast<const std::uint64_t*>(mpfr_custom_get_significand(x)), n);
    if (shift >= 0)
        mpz_mul_2exp(out, m, static_cast<mp_bitcnt_t>(shift));
    else
        mpz_tdiv_q_2exp(out, m, static_cast<mp_bitcnt_t>(-shift));
    if (mpfr_signbit(x)) mpz_neg(out, out);
    return true;
}

bool fixed_to_mpf_into(mpfr_ptr out, mpz_srcptr s, std::uint64_t f, std::int64_t n) {
    if (mpz_sgn(s) == 0) {
        mpfr_set_zero(out, 1);
        return true;
    }
    const std::int64_t e = 64 * static_cast<std::int64_t>(mpz_size(s)) - static_cast<std::int64_t>(f) + n;
    if (e > kMaxFixedExponent || e < -kMaxFixedExponent) return false;
    mpfr_set_z_2exp(out, s, static_cast<mpfr_exp_t>(n - static_cast<std::int64_t>(f)), MPFR_RNDN);
    return true;
}

}  // namespace

// ---- Fixed-point conversions -----------------------------------------------------------------------------

std::optional<mpz_class> mpf_to_fixed(mpfr_srcptr x, std::uint64_t f) {
    mpz_class r;
    if (!mpf_to_fixed_into(r.get_mpz_t(), x, f)) return std::nullopt;
    return r;
}

std::optional<BigFloat> fixed_to_mpf(const mpz_class& s, std::uint64_t f, std::int64_t n, std::uint64_t p) {
    BigFloat r(static_cast<mpfr_prec_t>(p));
    if (!fixed_to_mpf_into(r.get(), s.get_mpz_t(), f, n)) return std::nullopt;
    return r;
}

// ---- Fixed-point constants -----------------------------------------------------------------------------

namespace {

struct FixedConstantCache {
    static constexpr std::size_t kMaxEntries = 64;
    struct Entry {
        std::uint64_t bits;
        std::uint8_t kind;
        std::unique_ptr<const mpz_class> value;  // stays put while the vector grows
    };
    std::vector<Entry> entries;
    BorrowFlag flag;
};

FixedConstantCache& fixed_cache() {
    thread_local FixedConstantCache cache;
    return cache;
}

// The cached constant; valid until the next entry is added to this thread's cache.
const mpz_class* fixed_constant_ref(int kind, std::uint64_t f, MpmathConstants& consts) {
    FixedConstantCache& cache = fixed_cache();
    {
        ReadBorrow read(cache.flag);
        for (const auto& e : cache.entries)
            if (e.bits == f && e.kind == kind) return e.value.get();
    }
    const std::uint64_t frac = f + (kind == 2 ? 96 : 32);
    TempFloat c(static_cast<mpfr_prec_t>(frac));
    if (kind == 0)
        consts.ln2(c.get());
    else
        consts.pi(c.get());
    auto value = std::make_unique<mpz_class>();
    if (!mpf_to_fixed_into(value->get_mpz_t(), c.get(), frac)) return nullptr;
    if (kind != 0) *value >>= 1;  // pi/2
    const mpz_class* ref = value.get();
    WriteBorrow write(cache.flag);
    if (cache.entries.size() >= FixedConstantCache::kMaxEntries) cache.entries.clear();
    cache.entries.push_back({f, static_cast<std::uint8_t>(kind), std::move(value)});
    return ref;
}

bool reduce_by_half_pi_into(mpz_ptr out, mpfr_srcptr x, std::int64_t k, bool large, std::uint64_t f,
                            MpmathConstants& consts) {
    if (!mpf_to_fixed_into(out, x, f)) return false;
    const mpz_class* c = fixed_constant_ref(large ? 2 : 1, f, consts);
    if (!c) return false;
    mpz_ptr t = scratch().t;
    mpz_mul_si(t, c->get_mpz_t(), k);
    mpz_fdiv_q_2exp(t, t, large ? 96 : 32);
    mpz_sub(out, out, t);
    return true;
}

}  // namespace

std::optional<mpz_class> fixed_constant(int kind, std::uint64_t f, MpmathConstants& consts) {
    const mpz_class* v = fixed_constant_ref(kind, f, consts);
    if (!v) return std::nullopt;
    return *v;
}

std::size_t fixed_constant_cache_size() noexcept { return fixed_cache().entries.size(); }

std::optional<mpz_class> reduce_by_half_pi(mpfr_srcptr x, std::int64_t k, bool large, std::uint64_t f,
                                           MpmathConstants& consts) {
    mpz_class r;
    if (!reduce_by_half_pi_into(r.get_mpz_t(), x, k, large, f, consts)) return std::nullopt;
    return r;
}

// ---- Four-word fixed-point numbers ------------------------------------------------------------------------

namespace {

// The quotient of (hi:lo) by d; hi < d.
inline std::uint64_t div_words(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& rem) noexcept {
#if defined(__x86_64__)
    std::uint64_t q, r;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    rem = r;
    return q;
#else
    const u128 n = (static_cast<u128>(hi) << 64) | lo;
    rem = static_cast<std::uint64_t>(n % d);
    return static_cast<std::uint64_t>(n / d);
#endif
}

// A fixed-point number of N words (N <= 4) in sign and magnitude; a zero is never negative. The
// series run on the fewest words that hold their numbers, with every loop unrolled; their results
// are those of the four-word form, which they fall back to if a number ever outgrows N words.
template <int N>
struct FixN {
    std::uint64_t m[N];
    bool neg;
};

template <int N>
[[gnu::always_inline]] inline bool is_zero(const FixN<N>& a) noexcept {
    std::uint64_t any = 0;
    for (int i = 0; i < N; ++i) any |= a.m[i];
    return any == 0;
}

// (a * b) >> s with s = 64 WS + bs, the floor rule for a negative product; false when the result
// needs more than N words. Pass the operand with more zero high words as a.
template <int N, int WS>
[[gnu::always_inline]] inline bool mul_shift(const FixN<N>& a, const FixN<N>& b, unsigned bs, FixN<N>& out) noexcept {
    std::uint64_t p[2 * N];
    {
        std::uint64_t carry = 0;
        for (int j = 0; j < N; ++j) {
            const u128 t = static_cast<u128>(a.m[0]) * b.m[j] + carry;
            p[j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        p[N] = carry;
    }
    for (int i = 1; i < N; ++i) {
        if (a.m[i] == 0) {  // the series' terms shrink: their high words soon are zero
            p[i + N] = 0;
            continue;
        }
        std::uint64_t carry = 0;
        for (int j = 0; j < N; ++j) {
            const u128 t = static_cast<u128>(a.m[i]) * b.m[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        p[i + N] = carry;
    }
    // Nothing may be set at or above bit s + 64 N.
    std::uint64_t beyond = p[WS + N] >> bs;
    for (int i = WS + N + 1; i < 2 * N; ++i) beyond |= p[i];
    if (beyond) return false;
    FixN<N> q;
    for (int i = 0; i < N; ++i) {
        const std::uint64_t lo = p[WS + i];
        const std::uint64_t hi = WS + i + 1 < 2 * N ? p[WS + i + 1] : 0;
        q.m[i] = bs ? (lo >> bs) | (hi << (64 - bs)) : lo;
    }
    std::uint64_t sticky = bs ? p[WS] & ((std::uint64_t{1} << bs) - 1) : 0;
    for (int i = 0; i < WS; ++i) sticky |= p[i];
    const bool differ = a.neg != b.neg;
    if (differ && sticky) {
        int i = 0;
        while (i < N && ++q.m[i] == 0) ++i;
        if (i == N) return false;
    }
    q.neg = differ && !is_zero(q);
    out = q;
    return true;
}

// The magnitude divided by d toward zero.
template <int N>
[[gnu::always_inline]] inline void div_small(FixN<N>& a, std::uint64_t d) noexcept {
    std::uint64_t rem = 0;
    for (int i = N - 1; i >= 0; --i) {
        if (rem == 0 && a.m[i] < d) {  // a leading word below d: quotient word 0, no division
            rem = a.m[i];
            a.m[i] = 0;
            continue;
        }
        a.m[i] = div_words(rem, a.m[i], d, rem);
    }
    a.neg = a.neg && !is_zero(a);
}

// a + b; false when the sum needs more than N words.
template <int N>
[[gnu::always_inline]] inline bool add(const FixN<N>& a, const FixN<N>& b, FixN<N>& out) noexcept {
    FixN<N> r;
    if (a.neg == b.neg) {
        std::uint64_t carry = 0;
        for (int i = 0; i < N; ++i) {
            const u128 t = static_cast<u128>(a.m[i]) + b.m[i] + carry;
            r.m[i] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        if (carry) return false;
        r.neg = a.neg && !is_zero(r);
        out = r;
        return true;
    }
    int cmp = 0;
    for (int i = N - 1; i >= 0 && cmp == 0; --i)
        if (a.m[i] != b.m[i]) cmp = a.m[i] > b.m[i] ? 1 : -1;
    if (cmp == 0) {
        out = FixN<N>{};
        return true;
    }
    const FixN<N>& big = cmp > 0 ? a : b;
    const FixN<N>& small = cmp > 0 ? b : a;
    std::uint64_t borrow = 0;
    for (int i = 0; i < N; ++i) {
        const u128 t = static_cast<u128>(big.m[i]) - small.m[i] - borrow;
        r.m[i] = static_cast<std::uint64_t>(t);
        borrow = static_cast<std::uint64_t>(t >> 64) & 1;
    }
    r.neg = big.neg;
    out = r;
    return true;
}

template <int N>
bool load(mpz_srcptr x, FixN<N>& out) noexcept {
    const std::size_t n = mpz_size(x);
    if (n > static_cast<std::size_t>(N)) return false;
    for (int i = 0; i < N; ++i) out.m[i] = static_cast<std::size_t>(i) < n ? mpz_getlimbn(x, i) : 0;
    out.neg = mpz_sgn(x) < 0;
    return true;
}

template <int N>
void store(const FixN<N>& a, Fix256& out) noexcept {
    for (int i = 0; i < 4; ++i) out.mag[i] = i < N ? a.m[i] : 0;
    out.negative = a.neg;
}

enum class Series : std::uint8_t { Done, Outgrown, GaveUp };

template <int N, int WS>
Series exp_series(mpz_srcptr r_in, unsigned bs, Fix256& out) {
    FixN<N> r;
    if (!load(r_in, r)) return Series::Outgrown;
    FixN<N> term{};
    term.m[WS] = std::uint64_t{1} << bs;  // 1
    FixN<N> sum = term;
    for (std::uint64_t k = 1;; ++k) {
        if (!mul_shift<N, WS>(term, r, bs, term)) return Series::Outgrown;
        div_small(term, k);
        if (is_zero(term)) break;
        if (k >= kMaxTerms) return Series::GaveUp;
        if (!add(sum, term, sum)) return Series::Outgrown;
    }
    for (int i = 0; i < 10; ++i)
        if (!mul_shift<N, WS>(sum, sum, bs, sum)) return Series::Outgrown;
    store(sum, out);
    return Series::Done;
}

template <int N, int WS>
Series sin_cos_series(mpz_srcptr r_in, unsigned bs, bool cosine, bool negate, Fix256& out) {
    FixN<N> r, r2;
    if (!load(r_in, r) || !mul_shift<N, WS>(r, r, bs, r2)) return Series::Outgrown;
    FixN<N> term{};
    if (cosine)
        term.m[WS] = std::uint64_t{1} << bs;
    else
        term = r;
    FixN<N> sum = term;
    for (std::uint64_t i = 1;; ++i) {
        if (!mul_shift<N, WS>(term, r2, bs, term)) return Series::Outgrown;
        div_small(term, cosine ? (2 * i - 1) * (2 * i) : (2 * i + 1) * (2 * i));
        term.neg = !term.neg && !is_zero(term);
        if (is_zero(term)) break;
        if (i >= kMaxTerms) return Series::GaveUp;
        if (!add(sum, term, sum)) return Series::Outgrown;
    }
    if (negate) sum.neg = !sum.neg && !is_zero(sum);
    store(sum, out);
    return Series::Done;
}

// Calls f.template operator()<N, WS>() for the word counts of a series at w working bits.
template <class F>
Series on_words(int n, unsigned ws, F&& f) {
    switch (n * 4 + static_cast<int>(ws)) {
    case 4: return f.template operator()<1, 0>();
    case 8: return f.template operator()<2, 0>();
    case 9: return f.template operator()<2, 1>();
    case 12: return f.template operator()<3, 0>();
    case 13: return f.template operator()<3, 1>();
    case 14: return f.template operator()<3, 2>();
    case 16: return f.template operator()<4, 0>();
    case 17: return f.template operator()<4, 1>();
    case 18: return f.template operator()<4, 2>();
    case 19: return f.template operator()<4, 3>();
    default: return Series::GaveUp;
    }
}

// Runs a series on the fewest words that hold w + 2 bits, then on four words if it outgrew them.
template <class F>
Series run_series(std::uint64_t w, F&& f) {
    const unsigned ws = static_cast<unsigned>(w / 64);
    const int n = static_cast<int>((w + 2 + 63) / 64);
    Series s = on_words(n, ws, f);
    if (s == Series::Outgrown && n < 4) s = on_words(4, ws, f);
    return s;
}

// The series in four-word form (none: give up) or, beyond it, in big integers.
bool exp_kernel_into(mpz_srcptr r, std::uint64_t w, bool allow_words, Fix256& words, mpz_ptr big, bool& in_words) {
    in_words = allow_words && w < kFix256Limit && mpz_size(r) <= 4;
    if (in_words) {
        const unsigned bs = static_cast<unsigned>(w % 64);
        auto f = [&]<int N, int WS>() { return exp_series<N, WS>(r, bs, words); };
        return run_series(w, f) == Series::Done;
    }
    mpz_ptr term = scratch().t;
    mpz_set_ui(term, 0);
    mpz_setbit(term, w);
    mpz_set(big, term);
    for (unsigned long k = 1;; ++k) {
        mpz_mul(term, term, r);
        mpz_fdiv_q_2exp(term, term, w);
        mpz_tdiv_q_ui(term, term, k);
        if (mpz_sgn(term) == 0) break;
        if (k >= kMaxTerms) return false;
        mpz_add(big, big, term);
    }
    for (int i = 0; i < 10; ++i) {
        mpz_mul(big, big, big);
        mpz_fdiv_q_2exp(big, big, w);
    }
    return true;
}

bool sin_cos_kernel_into(mpz_srcptr r, std::uint64_t w, bool cosine, bool negate, bool allow_words, Fix256& words,
                         mpz_ptr big, bool& in_words) {
    in_words = allow_words && w < kFix256Limit && mpz_size(r) <= 4;
    if (in_words) {
        const unsigned bs = static_cast<unsigned>(w % 64);
        auto f = [&]<int N, int WS>() { return sin_cos_series<N, WS>(r, bs, cosine, negate, words); };
        return run_series(w, f) == Series::Done;
    }
    mpz_class r2, term;
    mpz_mul(r2.get_mpz_t(), r, r);
    mpz_fdiv_q_2exp(r2.get_mpz_t(), r2.get_mpz_t(), w);
    if (cosine)
        mpz_setbit(term.get_mpz_t(), w);
    else
        mpz_set(term.get_mpz_t(), r);
    mpz_set(big, term.get_mpz_t());
    for (unsigned long i = 1;; ++i) {
        mpz_mul(term.get_mpz_t(), term.get_mpz_t(), r2.get_mpz_t());
        mpz_fdiv_q_2exp(term.get_mpz_t(), term.get_mpz_t(), w);
        mpz_tdiv_q_ui(term.get_mpz_t(), term.get_mpz_t(), cosine ? (2 * i - 1) * (2 * i) : (2 * i + 1) * (2 * i));
        mpz_neg(term.get_mpz_t(), term.get_mpz_t());
        if (mpz_sgn(term.get_mpz_t()) == 0) break;
        if (i >= kMaxTerms) return false;
        mpz_add(big, big, term.get_mpz_t());
    }
    if (negate) mpz_neg(big, big);
    return true;
}

// The kernel's result as a big-integer view (words) or the big integer itself.
mpz_srcptr kernel_result(const Fix256& words, mpz_srcptr big, bool in_words, mpz_t holder) {
    return in_words ? words_as_mpz(holder, words.mag.data(), 4, words.negative) : big;
}

}  // namespace

std::optional<Fix256> fix256_from_bigint(const mpz_class& x) {
    FixN<4> a;
    if (!load(x.get_mpz_t(), a)) return std::nullopt;
    Fix256 r;
    store(a, r);
    return r;
}

mpz_class fix256_to_bigint(const Fix256& a) {
    mpz_t holder;
    return mpz_class(words_as_mpz(holder, a.mag.data(), 4, a.negative));
}

std::optional<Fix256> fix256_mul_shift(const Fix256& a, const Fix256& b, unsigned s) {
    const FixN<4> x{{a.mag[0], a.mag[1], a.mag[2], a.mag[3]}, a.negative};
    const FixN<4> y{{b.mag[0], b.mag[1], b.mag[2], b.mag[3]}, b.negative};
    FixN<4> q;
    bool fits = false;
    switch (s / 64) {
    case 0: fits = mul_shift<4, 0>(x, y, s % 64, q); break;
    case 1: fits = mul_shift<4, 1>(x, y, s % 64, q); break;
    case 2: fits = mul_shift<4, 2>(x, y, s % 64, q); break;
    default: fits = mul_shift<4, 3>(x, y, s % 64, q); break;
    }
    if (!fits) return std::nullopt;
    Fix256 r;
    store(q, r);
    return r;
}

Fix256 fix256_add(const Fix256& a, const Fix256& b) {
    const FixN<4> x{{a.mag[0], a.mag[1], a.mag[2], a.mag[3]}, a.negative};
    const FixN<4> y{{b.mag[0], b.mag[1], b.mag[2], b.mag[3]}, b.negative};
    FixN<4> s{};
    add(x, y, s);  // the sizes used never carry out of four words
    Fix256 r;
    store(s, r);
    return r;
}

std::optional<mpz_class> fixed_exp_kernel(const mpz_class& r, std::uint64_t w, bool allow_fix256) {
    Fix256 words;
    mpz_class big;
    bool in_words;
    if (!exp_kernel_into(r.get_mpz_t(), w, allow_fix256, words, big.get_mpz_t(), in_words)) return std::nullopt;
    return in_words ? fix256_to_bigint(words) : big;
}

std::optional<mpz_class> fixed_sin_cos_kernel(const mpz_class& r, std::uint64_t w, bool cosine, bool negate,
                                              bool allow_fix256) {
    Fix256 words;
    mpz_class big;
    bool in_words;
    if (!sin_cos_kernel_into(r.get_mpz_t(), w, cosine, negate, allow_fix256, words, big.get_mpz_t(), in_words))
        return std::nullopt;
    return in_words ? fix256_to_bigint(words) : big;
}

// ---- exp, sin, cos -----------------------------------------------------------------------------------

namespace {

bool exp_fixed_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts) {
    const std::uint64_t p = static_cast<std::uint64_t>(mpfr_get_prec(out));
    const double xd = mpf_to_f64(x);
    if (p > kMaxFixedBits || !(std::fabs(xd) < 1e6) || mpfr_zero_p(x)) return false;
    const std::uint64_t w = p + 48;
    Scratch& s = scratch();
    if (!mpf_to_fixed_into(s.x, x, w)) return false;
    const std::int64_t n = saturate_i64(std::round(xd / 0.6931471805599453));
    const mpz_class* ln2 = fixed_constant_ref(0, w, consts);
    if (!ln2) return false;
    // r = x - n ln 2, then divided by 2^10: e^x = 2^n (e^(r / 2^10))^1024.
    mpz_mul_si(s.t, ln2->get_mpz_t(), n);
    mpz_fdiv_q_2exp(s.t, s.t, 32);
    mpz_sub(s.r, s.x, s.t);
    mpz_fdiv_q_2exp(s.r, s.r, 10);
    Fix256 words;
    bool in_words;
    if (!exp_kernel_into(s.r, w, true, words, s.x, in_words)) return false;
    mpz_t holder;
    return fixed_to_mpf_into(out, kernel_result(words, s.x, in_words, holder), w, n);
}

bool sin_cos_fixed_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts, int which) {
    const std::uint64_t p = static_cast<std::uint64_t>(mpfr_get_prec(out));
    const double xd = mpf_to_f64(x);
    if (p > kMaxFixedBits || !(std::fabs(xd) < 1e15) || mpfr_zero_p(x)) return false;
    const std::int64_t k = saturate_i64(std::round(xd / 1.5707963267948966));
    const bool large = k >= 1048576 || k <= -1048576;
    std::uint64_t w = p + 64;
    Scratch& s = scratch();
    if (!reduce_by_half_pi_into(s.r, x, k, large, w, consts)) return false;
    const std::size_t len = bit_length(s.r);
    if (len == 0 || len + 24 < w) {
        // x lies close to a multiple of pi/2: reduce again with enough bits for the cancellation.
        const std::uint64_t extra = p + 72 - len;
        if (extra > 2048) return false;
        const std::uint64_t w2 = (p + extra + 64 + 63) / 64 * 64;
        if (!reduce_by_half_pi_into(s.r, x, k, large, w2, consts) || mpz_sgn(s.r) == 0 ||
            bit_length(s.r) + 24 < p + 64)
            return false;
        w = w2;
    }
    const unsigned q = static_cast<unsigned>((static_cast<std::uint64_t>(k) & 3) + static_cast<unsigned>(which)) & 3;
    Fix256 words;
    bool in_words;
    if (!sin_cos_kernel_into(s.r, w, (q & 1) != 0, q >= 2, true, words, s.x, in_words)) return false;
    mpz_t holder;
    return fixed_to_mpf_into(out, kernel_result(words, s.x, in_words, holder), w, 0);
}

// ln x at out's precision p by Halley's iteration on e^y = x, y <- y + 2 (x - e^y) / (x + e^y), from the
// double logarithm: each step triples the correct bits (about 42 at the start, so one step serves up to
// 120 working bits and two up to 364), and each costs one exp on fixed-point integers, where the
// library's logarithm runs the arithmetic-geometric mean. The result is kept only where it rounds to p
// bits as the correctly rounded logarithm would; false leaves the logarithm to the library.
bool log_halley_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts) {
    const std::uint64_t p = static_cast<std::uint64_t>(mpfr_get_prec(out));
    if (p > 340 || !mpfr_regular_p(x) || mpfr_sgn(x) < 0) return false;
    const double xd = mpf_to_f64(x);
    if (!(xd >= 0x1p-1000 && xd <= 0x1p1000)) return false;
    const auto w = static_cast<mpfr_prec_t>(p + 24);
    // One step at wk bits from y0 into y.
    auto step = [&](mpfr_ptr y, mpfr_srcptr y0, mpfr_prec_t wk) {
        TempFloat e(wk), num(wk), den(wk);
        mpf_exp_into(e.get(), y0, consts);
        mpfr_sub(num.get(), x, e.get(), MPFR_RNDN);
        mpfr_add(den.get(), x, e.get(), MPFR_RNDN);
        mpfr_div(num.get(), num.get(), den.get(), MPFR_RNDN);
        mpfr_mul_2ui(num.get(), num.get(), 1, MPFR_RNDN);
        mpfr_add(y, y0, num.get(), MPFR_RNDN);
    };
    TempFloat start(53), y(w);
    mpfr_set_d(start.get(), std::log(xd), MPFR_RNDN);
    if (w <= 120) {
        step(y.get(), start.get(), w);
    } else {
        // A first step at a third of the bits and some: its error, cubed by the last step, stays far
        // below that step's rounding.
        const mpfr_prec_t w1 = w / 3 + 16;
        TempFloat middle(w1);
        step(middle.get(), start.get(), w1);
        step(y.get(), middle.get(), w);
    }
    if (!mpfr_regular_p(y.get())) return false;
    // The error: the exp's ulp carried into the step, the last addition's half ulp and the step's cubic
    // remainder, below 2^(max(2, EXP(y)) - w + 1); three bits spare.
    const mpfr_exp_t ey = mpfr_get_exp(y.get());
    const mpfr_exp_t err = w - 3 - std::max<mpfr_exp_t>(0, 2 - ey);
    if (err <= 0 || !mpfr_can_round(y.get(), err, MPFR_RNDN, MPFR_RNDZ, static_cast<mpfr_prec_t>(p + 1))) return false;
    mpfr_set(out, y.get(), MPFR_RNDN);
    return true;
}

}  // namespace

void mpf_log_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts) {
    if (!log_halley_into(out, x, consts)) mpfr_log(out, x, MPFR_RNDN);
}

void mpf_exp_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts) {
    if (exp_fixed_into(out, x, consts)) return;
    if (mpfr_nan_p(x)) {
        mpfr_set_nan(out);
    } else if (mpfr_inf_p(x)) {
        if (mpfr_signbit(x))
            mpfr_set_zero(out, 1);
        else
            mpfr_set_inf(out, 1);
    } else {
        mpfr_exp(out, x, MPFR_RNDN);
    }
}

void mpf_sin_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts) {
    if (!sin_cos_fixed_into(out, x, consts, 0)) mpfr_sin(out, x, MPFR_RNDN);
}

void mpf_cos_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts) {
    if (!sin_cos_fixed_into(out, x, consts, 1)) mpfr_cos(out, x, MPFR_RNDN);
}

BigFloat mpf_exp(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts) {
    BigFloat r(static_cast<mpfr_prec_t>(p));
    mpf_exp_into(r.get(), x, consts);
    return r;
}

BigFloat mpf_sin(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts) {
    BigFloat r(static_cast<mpfr_prec_t>(p));
    mpf_sin_into(r.get(), x, consts);
    return r;
}

BigFloat mpf_cos(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts) {
    BigFloat r(static_cast<mpfr_prec_t>(p));
    mpf_cos_into(r.get(), x, consts);
    return r;
}

std::optional<BigFloat> mpf_sin_cos(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts, int which) {
    BigFloat r(static_cast<mpfr_prec_t>(p));
    if (!sin_cos_fixed_into(r.get(), x, consts, which)) return std::nullopt;
    return r;
}

}  // namespace vorn
