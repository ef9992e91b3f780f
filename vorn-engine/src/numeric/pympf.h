// Arbitrary-precision reals: the per-thread working precision, the Mpf kind of PyValue and the
// conversions between values and big floats; the thread's constants (pi, e, ln 2, decimal text);
// exp, sin and cos of big floats on fixed-point integers.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include <gmpxx.h>
#include <mpfr.h>

#include "runtime/py.h"

namespace vorn {

static_assert(GMP_NUMB_BITS == 64, "the big-float view assumes 64-bit mantissa words");

// ---- Big floats -----------------------------------------------------------------------------------------

// An owned MPFR number. Its precision is fixed when it is made: never call mpfr_set_prec or
// mpfr_prec_round on get(), since the number inside an Mpf value does not own its mantissa words.
// A moved-from BigFloat may only be destroyed or assigned to.
class BigFloat {
public:
    explicit BigFloat(mpfr_prec_t prec) { mpfr_init2(v_, prec); }
    BigFloat(const BigFloat& o) : BigFloat(o.get()) {}
    // A copy of x at x's own precision.
    explicit BigFloat(mpfr_srcptr x) {
        mpfr_init2(v_, mpfr_get_prec(x));
        mpfr_set(v_, x, MPFR_RNDN);
    }
    BigFloat(BigFloat&& o) noexcept;
    BigFloat& operator=(const BigFloat& o) {
        if (this != &o) {
            BigFloat t(o);
            *this = std::move(t);
        }
        return *this;
    }
    BigFloat& operator=(BigFloat&& o) noexcept;
    ~BigFloat() {
        if (mode_ == Mode::Owned) mpfr_clear(v_);
    }

    mpfr_ptr get() noexcept { return v_; }
    mpfr_srcptr get() const noexcept { return v_; }
    mpfr_prec_t prec() const noexcept { return mpfr_get_prec(v_); }

private:
    friend struct MpfCell;
    enum class Mode : std::uint8_t { Owned, External, Empty };
    struct ExternalTag {};
    // A number over mantissa words that somebody else owns (the words after an MpfCell).
    BigFloat(ExternalTag, mpfr_prec_t prec, void* words) noexcept;
    void take(BigFloat& o) noexcept;

    mpfr_t v_;
    Mode mode_ = Mode::Owned;
};

// A scratch number for one computation: small precisions keep their words on the stack.
class TempFloat {
public:
    explicit TempFloat(mpfr_prec_t prec);
    ~TempFloat();
    TempFloat(const TempFloat&) = delete;
    TempFloat& operator=(const TempFloat&) = delete;
    mpfr_ptr get() noexcept { return v_; }
    mpfr_srcptr get() const noexcept { return v_; }

private:
    static constexpr std::size_t kInlineWords = 20;  // 1280 bits
    mpfr_t v_;
    mp_limb_t* heap_ = nullptr;
    mp_limb_t words_[kInlineWords];
};

// The payload of the Mpf kind: one big float, never changed after it is made.
struct MpfCell final : Cell {
    BigFloat v;
    explicit MpfCell(BigFloat x) noexcept : v(std::move(x)) {}

    // A new Mpf value holding x rounded to nearest-even at prec bits, in one allocation.
    static PyValue make(mpfr_srcptr x, mpfr_prec_t prec);
    // A new Mpf value of prec bits that the caller writes through `out` before anyone else sees it.
    static PyValue fresh(mpfr_prec_t prec, mpfr_ptr& out);

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    // Releases the block when a constructor run by a new-expression fails.
    static void operator delete(void* p) noexcept { ::operator delete(p); }
    static void operator delete(void*, void*) noexcept {}
    // Small blocks go back to a per-thread free list for the next Mpf of the same size.
    static void operator delete(MpfCell* cell, std::destroying_delete_t) noexcept;

private:
    MpfCell(mpfr_prec_t prec, void* words) noexcept : v(BigFloat::ExternalTag{}, prec, words) {}
};

// The big float inside an Mpf value.
inline mpfr_srcptr mpf_big(const PyValue& v) noexcept { return v.payload<MpfCell>().v.get(); }

// ---- Working precision --------------------------------------------------------------------------------------

// Precisions above this are refused: the mantissas they ask for would exhaust memory long before
// they gave a useful answer.
inline constexpr std::uint64_t kMaxWorkPrecision = std::uint64_t{1} << 20;

// The thread's working precision in bits (53 on every thread's first use). Restores write it
// directly.
std::uint64_t& working_precision() noexcept;

// mpmath's workdps, workprec, extradps and extraprec (any other name): sets the precision and
// returns the previous one.
Result<std::uint64_t> set_work_precision(std::string_view name, const PyValue& value);

// Puts a saved working precision back when it goes out of scope, on every way out.
class WorkPrecisionScope {
public:
    explicit WorkPrecisionScope(std::uint64_t saved) noexcept : saved_(saved) {}
    WorkPrecisionScope(WorkPrecisionScope&& o) noexcept : saved_(o.saved_), armed_(o.armed_) {
        o.armed_ = false;
    }
    WorkPrecisionScope(const WorkPrecisionScope&) = delete;
    WorkPrecisionScope& operator=(const WorkPrecisionScope&) = delete;
    WorkPrecisionScope& operator=(WorkPrecisionScope&&) = delete;
    ~WorkPrecisionScope() {
        if (armed_) working_precision() = saved_;
    }
    std::uint64_t saved() const noexcept { return saved_; }

private:
    std::uint64_t saved_;
    bool armed_ = true;
};

// set_work_precision, with the old precision restored when the returned scope ends.
Result<WorkPrecisionScope> enter_work_precision(std::string_view name, const PyValue& value);

// The decimal digits' worth of bits that workdps asks for: round((trunc(n) + 1) * log2(10)),
// saturated to an unsigned 64-bit count.
std::uint64_t bits_for_dps(double n) noexcept;

// A double as a count: truncated toward zero, NaN and negatives 0, 2^64 and above the largest count.
inline std::uint64_t saturate_u64(double x) noexcept {
    if (!(x > 0.0)) return 0;
    if (x >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(x);
}

// A bit count as a big-float precision, clamped to the library's range.
inline mpfr_prec_t mpfr_prec_of(std::uint64_t bits) noexcept {
    if (bits < MPFR_PREC_MIN) return MPFR_PREC_MIN;
    if (bits > static_cast<std::uint64_t>(MPFR_PREC_MAX)) return MPFR_PREC_MAX;
    return static_cast<mpfr_prec_t>(bits);
}

// ---- Values and big floats ------------------------------------------------------------------------------

// The exact or nearest big float of a number at max(64, working precision) bits; an Mpf at its own
// precision. None, Complex, Str and the other kinds have none.
std::optional<BigFloat> value_to_mpf(const PyValue& v);

// A number's big float to read without a copy: an Mpf's own, or value_to_mpf's conversion held in
// scratch words. Null (false) for the kinds value_to_mpf has none for.
class MpfView {
public:
    explicit MpfView(const PyValue& v);
    mpfr_srcptr get() const noexcept { return x_; }
    explicit operator bool() const noexcept { return x_ != nullptr; }

private:
    TempFloat scratch_;
    mpfr_srcptr x_ = nullptr;
};

// mpmath's mpf(x).
Result<PyValue> mpf_from_value(const PyValue& v);

// The value a computation returns: a Float at 53 bits or fewer, else an Mpf rounded to the working
// precision.
PyValue mpf_result_value(BigFloat x);
PyValue mpf_result_value(mpfr_srcptr x);

// Rounds to nearest-even at `bits` (0 leaves x unchanged).
BigFloat mpf_round_to_bits(BigFloat x, std::uint64_t bits);

// Rounds to the nearest double, ties to even (a zero gives +0.0).
double mpf_to_f64(mpfr_srcptr x) noexcept;

// + - * / and ** with an Mpf operand. Declines (no value) unless a or b is an Mpf and neither is a
// Complex.
std::optional<Result<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op);

// Unary minus of an Mpf value.
PyValue mpf_neg(const PyValue& v);

// The operators on mantissas of up to three words without the big-float library (same numbers, a
// fraction of the time). A finite non-zero Mpf, Int or Float loads; anything else takes the
// library route.
struct WordFloat {
    static constexpr int kMaxWords = 3;
    const std::uint64_t* w;  // n words, least significant first, top bit of w[n - 1] set
    int n;
    bool negative;
    long exp;               // the value is 0.w * 2^exp
    std::uint64_t own = 0;  // the one word of an Int or Float (w points here)
    WordFloat() = default;
    WordFloat(const WordFloat&) = delete;
    WordFloat& operator=(const WordFloat&) = delete;
};
bool load_word_float(const PyValue& v, WordFloat& out) noexcept;
// a op b for op '+', '-' or '*' at working precision p (54 to 192 bits); none where the library
// route must answer (an exact zero, exponents far apart or out of range).
std::optional<PyValue> word_float_op(const WordFloat& a, const WordFloat& b, char op, long p);
// mpf_binary_op without the word-level route, to check one against the other.
std::optional<Result<PyValue>> mpf_binary_op_library(const PyValue& a, const PyValue& b, std::string_view op);

// ---- The thread's constants -----------------------------------------------------------------------------

// The constants object of one thread. The big-float library keeps pi and ln 2 in caches of its own
// per thread; this object owns their lifetime (released when the thread ends) and is the one way to
// reach them.
class MpmathConstants {
public:
    void pi(mpfr_ptr out);   // at out's precision, nearest-even
    void e(mpfr_ptr out);
    void ln2(mpfr_ptr out);
    // Decimal text (optional sign, digits with an optional point and exponent, or inf) at out's
    // precision; any other text gives NaN.
    void read_decimal(mpfr_ptr out, std::string_view text);

private:
    std::optional<BigFloat> e_;  // the last e made, for the next request at the same precision
};

namespace detail {
MpmathConstants& mpmath_constants_acquire();
void mpmath_constants_release() noexcept;
}  // namespace detail

// Runs action(MpmathConstants&) with the thread's constants borrowed; a nested borrow, or a use
// after the thread's state was destroyed, is an internal fault.
template <class F>
decltype(auto) with_mpmath_constants(F&& action) {
    struct Release {
        ~Release() { detail::mpmath_constants_release(); }
    };
    MpmathConstants& c = detail::mpmath_constants_acquire();
    Release release;
    return std::forward<F>(action)(c);
}

// Whether this thread has made its constants object yet.
bool mpmath_constants_present() noexcept;

BigFloat mpf_from_decimal_text(std::string_view text, std::uint64_t bits);
BigFloat mpf_pi_bits(std::uint64_t bits);
BigFloat mpf_e_bits(std::uint64_t bits);

// mpmath's pi at the working precision: the Float 3.141592653589793 at 53 bits or fewer, else an
// Mpf kept in a per-thread cache of 32 precisions.
PyValue mp_pi();
// Number of precisions the thread's pi cache holds.
std::size_t pi_cache_size() noexcept;

// ---- exp, sin and cos ---------------------------------------------------------------------------------

// e^x, sin x and cos x at p bits. Up to 1024 bits they run on fixed-point integers; otherwise, and
// whenever that route declines, the big-float library answers.
BigFloat mpf_exp(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts);
BigFloat mpf_sin(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts);
BigFloat mpf_cos(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts);
// The same, written into out at out's precision (an Mpf made with MpfCell::fresh, say).
void mpf_exp_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts);
void mpf_sin_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts);
void mpf_cos_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts);
// ln x (x > 0) at out's precision, correctly rounded, as the library's logarithm gives it.
void mpf_log_into(mpfr_ptr out, mpfr_srcptr x, MpmathConstants& consts);
// The fixed-point route alone: which = 0 sine, 1 cosine; none when it declines.
std::optional<BigFloat> mpf_sin_cos(mpfr_srcptr x, std::uint64_t p, MpmathConstants& consts, int which);

// Fixed-point numbers: a big integer X standing for X / 2^f.
// sign(x) * floor(|x| * 2^f); none for NaN and the infinities.
std::optional<mpz_class> mpf_to_fixed(mpfr_srcptr x, std::uint64_t f);
// S * 2^(n - f) rounded to p bits; none when the exponent is out of reach.
std::optional<BigFloat> fixed_to_mpf(const mpz_class& s, std::uint64_t f, std::int64_t n, std::uint64_t p);
// kind 0: ln 2 with f + 32 fractional bits; 1: pi/2 with f + 32; 2: pi/2 with f + 96. Cached per
// thread (64 entries).
std::optional<mpz_class> fixed_constant(int kind, std::uint64_t f, MpmathConstants& consts);
// x - k * pi/2 as a fixed-point number with f fractional bits.
std::optional<mpz_class> reduce_by_half_pi(mpfr_srcptr x, std::int64_t k, bool large, std::uint64_t f,
                                           MpmathConstants& consts);
// Number of entries in the thread's fixed-point constant cache.
std::size_t fixed_constant_cache_size() noexcept;

// The series kernels behind mpf_exp and mpf_sin_cos, exposed so both arithmetic forms can be
// checked against each other. exp: e^(r/2^w) raised to the 1024th power; sin/cos: the sine or
// cosine series of r/2^w, negated when `negate`. allow_fix256 = false forces big integers.
std::optional<mpz_class> fixed_exp_kernel(const mpz_class& r, std::uint64_t w, bool allow_fix256);
std::optional<mpz_class> fixed_sin_cos_kernel(const mpz_class& r, std::uint64_t w, bool cosine, bool negate,
                                              bool allow_fix256);

// A fixed-point number that fits in four machine words.
struct Fix256 {
    std::array<std::uint64_t, 4> mag{};  // least significant word first
    bool negative = false;               // a zero is never negative
    friend bool operator==(const Fix256&, const Fix256&) = default;
};
std::optional<Fix256> fix256_from_bigint(const mpz_class& x);
mpz_class fix256_to_bigint(const Fix256& a);
// (a * b) >> s with the floor rule, s < 256; none when the result needs more than 256 bits.
std::optional<Fix256> fix256_mul_shift(const Fix256& a, const Fix256& b, unsigned s);
Fix256 fix256_add(const Fix256& a, const Fix256& b);

}  // namespace vorn
