#include "numeric/pympf.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "runtime/utf8.h"

namespace vorn {

// ---- Big floats -------------------------------------------------------------------------------------------

void BigFloat::take(BigFloat& o) noexcept {
    if (o.mode_ == Mode::Owned) {
        // Ownership of the mantissa words moves with the struct.
        v_[0] = o.v_[0];
        mode_ = Mode::Owned;
        o.mode_ = Mode::Empty;
    } else if (o.mode_ == Mode::External) {
        // The words belong to an Mpf cell: copy them.
        mpfr_init2(v_, mpfr_get_prec(o.v_));
        mpfr_set(v_, o.v_, MPFR_RNDN);
        mode_ = Mode::Owned;
    } else {
        mode_ = Mode::Empty;
    }
}

BigFloat::BigFloat(BigFloat&& o) noexcept { take(o); }

BigFloat& BigFloat::operator=(BigFloat&& o) noexcept {
    if (this == &o) return *this;
    if (mode_ == Mode::Owned) mpfr_clear(v_);
    take(o);
    return *this;
}

BigFloat::BigFloat(ExternalTag, mpfr_prec_t prec, void* words) noexcept : mode_(Mode::External) {
    mpfr_custom_init(words, prec);
    mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, prec, words);
}

TempFloat::TempFloat(mpfr_prec_t prec) {
    void* words = words_;
    if (mpfr_custom_get_size(prec) > sizeof words_) {
        heap_ = new mp_limb_t[(mpfr_custom_get_size(prec) + sizeof(mp_limb_t) - 1) / sizeof(mp_limb_t)];
        words = heap_;
    }
    mpfr_custom_init(words, prec);
    mpfr_custom_init_set(v_, MPFR_ZERO_KIND, 0, prec, words);
}

TempFloat::~TempFloat() { delete[] heap_; }

namespace {

// Blocks of Mpf cells with up to four mantissa words, kept per thread for reuse: arithmetic makes and
// drops one Mpf per operation.
struct MpfFreeLists {
    static constexpr int kSizes = 4;
    static constexpr int kDepth = 64;
    void* blocks[kSizes][kDepth];
    int count[kSizes];
    ~MpfFreeLists();
};

enum class FreeListState : std::uint8_t { Unused, Alive, Destroyed };
thread_local constinit FreeListState tl_free_state = FreeListState::Unused;
thread_local constinit MpfFreeLists tl_free_lists{};

MpfFreeLists::~MpfFreeLists() {
    tl_free_state = FreeListState::Destroyed;  // cells dropped later in the thread's exit go to the heap
    for (int k = 0; k < kSizes; ++k)
        for (int i = 0; i < count[k]; ++i) ::operator delete(blocks[k][i]);
}

std::size_t block_words(mpfr_prec_t prec) noexcept { return static_cast<std::size_t>((prec + 63) / 64); }

void* take_block(std::size_t words) {
    if (words <= MpfFreeLists::kSizes && tl_free_state == FreeListState::Alive) {
        int& n = tl_free_lists.count[words - 1];
        if (n > 0) return tl_free_lists.blocks[words - 1][--n];
    }
    return ::operator new(sizeof(MpfCell) + words * sizeof(mp_limb_t));
}

}  // namespace

void MpfCell::operator delete(MpfCell* cell, std::destroying_delete_t) noexcept {
    const bool block = cell->v.mode_ == BigFloat::Mode::External;
    const std::size_t words = block_words(mpfr_get_prec(cell->v.get()));
    cell->~MpfCell();
    if (block && words <= MpfFreeLists::kSizes && tl_free_state != FreeListState::Destroyed) {
        tl_free_state = FreeListState::Alive;
        int& n = tl_free_lists.count[words - 1];
        if (n < MpfFreeLists::kDepth) {
            tl_free_lists.blocks[words - 1][n++] = cell;
            return;
        }
    }
    ::operator delete(cell);
}

PyValue MpfCell::fresh(mpfr_prec_t prec, mpfr_ptr& out) {
    // The cell and its mantissa words in one block: an Mpf costs at most one allocation.
    void* block = take_block(block_words(prec));
    auto* cell = new (block) MpfCell(prec, static_cast<char*>(block) + sizeof(MpfCell));
    out = cell->v.get();
    return PyValue::from_cell(Kind::Mpf, cell);
}

PyValue MpfCell::make(mpfr_srcptr x, mpfr_prec_t prec) {
    mpfr_ptr out;
    PyValue v = fresh(prec, out);
    mpfr_set(out, x, MPFR_RNDN);
    return v;
}

// ---- Working precision ------------------------------------------------------------------------------------

namespace {

thread_local constinit std::uint64_t tl_precision = 53;

}  // namespace

std::uint64_t& working_precision() noexcept { return tl_precision; }

std::uint64_t bits_for_dps(double n) noexcept {
    return saturate_u64(std::round((std::trunc(n) + 1.0) * 3.3219280948873626));
}

Result<std::uint64_t> set_work_precision(std::string_view name, const PyValue& value) {
    const double n = TRY(value_to_f64(value));
    const std::uint64_t old = tl_precision;
    // Exact arithmetic: a sum that would wrap around 64 bits is as much out of reach as a huge one.
    __int128 next;
    if (name == "workdps") {
        next = std::max<std::uint64_t>(1, bits_for_dps(n));
    } else if (name == "workprec") {
        next = std::max<std::uint64_t>(1, saturate_u64(n));
    } else if (name == "extradps") {
        next = static_cast<__int128>(old) + std::max<std::uint64_t>(1, bits_for_dps(n)) - 3;
        if (next == 0) next = 1;
    } else {
        next = static_cast<__int128>(old) + saturate_u64(n);
        if (next == 0) next = 1;
    }
    if (next < 0 || next > static_cast<__int128>(kMaxWorkPrecision))
        return unsupported(std::string(name) + " to a precision above 1048576 bits");
    tl_precision = static_cast<std::uint64_t>(next);
    return old;
}

Result<WorkPrecisionScope> enter_work_precision(std::string_view name, const PyValue& value) {
    const std::uint64_t old = TRY(set_work_precision(name, value));
    return WorkPrecisionScope(old);
}

// ---- Conversions ------------------------------------------------------------------------------------------

namespace {

// Sets out (of max(64, working precision) bits) to the big float of a non-Mpf number; false for
// kinds without one.
bool load_number(const PyValue& v, mpfr_ptr out) {
    switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int: mpfr_set_si(out, v.small_int(), MPFR_RNDN); return true;
    case Kind::BigInt: mpfr_set_z(out, v.as_bigint().get_mpz_t(), MPFR_RNDN); return true;
    case Kind::Float: mpfr_set_d(out, v.as_float(), MPFR_RNDN); return true;
    case Kind::Fraction: {
        // Numerator and denominator are each rounded to the working bits first, then divided.
        TempFloat num(mpfr_get_prec(out)), den(mpfr_get_prec(out));
        mpfr_set_z(num.get(), v.as_fraction().get_num_mpz_t(), MPFR_RNDN);
        mpfr_set_z(den.get(), v.as_fraction().get_den_mpz_t(), MPFR_RNDN);
        mpfr_div(out, num.get(), den.get(), MPFR_RNDN);
        return true;
    }
    default: return false;
    }
}

mpfr_prec_t operand_bits() noexcept { return mpfr_prec_of(std::max<std::uint64_t>(64, tl_precision)); }

}  // namespace

std::optional<BigFloat> value_to_mpf(const PyValue& v) {
    if (v.is(Kind::Mpf)) return BigFloat(mpf_big(v));
    BigFloat r(operand_bits());
    if (!load_number(v, r.get())) return std::nullopt;
    return r;
}

MpfView::MpfView(const PyValue& v) : scratch_(v.is(Kind::Mpf) ? MPFR_PREC_MIN : operand_bits()) {
    if (v.is(Kind::Mpf))
        x_ = mpf_big(v);
    else if (load_number(v, scratch_.get()))
        x_ = scratch_.get();
}

double mpf_to_f64(mpfr_srcptr x) noexcept {
    if (mpfr_nan_p(x)) return NAN;
    if (mpfr_inf_p(x)) return mpfr_signbit(x) ? -HUGE_VAL : HUGE_VAL;
    if (mpfr_zero_p(x)) return 0.0;  // the sign of a zero is not carried over
    // The top word rounded to 53 bits (the lower words only as a sticky bit), then scaled; a subnormal
    // result is rounded a second time by the scaling.
    const auto* words = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
    const std::size_t n = static_cast<std::size_t>((mpfr_get_prec(x) + 63) / 64);
    const std::uint64_t top = words[n - 1];
    bool sticky = false;
    for (std::size_t i = 0; i + 1 < n && !sticky; ++i) sticky = words[i] != 0;
    std::uint64_t q = top >> 11;
    const std::uint64_t low = top & 0x7FF;
    if (low > 0x400 || (low == 0x400 && (sticky || (q & 1)))) ++q;
    const long e = mpfr_get_exp(x) - 53;
    const int scale = static_cast<int>(std::clamp<long>(e, -100000, 100000));
    const double r = std::scalbn(static_cast<double>(q), scale);
    return mpfr_signbit(x) ? -r : r;
}

PyValue mpf_result_value(mpfr_srcptr x) {
    const std::uint64_t p = tl_precision;
    if (p <= 53) return PyValue::floating(mpf_to_f64(x));
    return MpfCell::make(x, mpfr_prec_of(p));
}

PyValue mpf_result_value(BigFloat x) { return mpf_result_value(x.get()); }

BigFloat mpf_round_to_bits(BigFloat x, std::uint64_t bits) {
    if (!mpfr_regular_p(x.get()) || bits == 0 || static_cast<std::uint64_t>(x.prec()) <= bits) return x;
    BigFloat r(mpfr_prec_of(bits));
    mpfr_set(r.get(), x.get(), MPFR_RNDN);
    return r;
}

PyValue mpf_neg(const PyValue& v) {
    mpfr_srcptr x = mpf_big(v);
    mpfr_ptr out;
    PyValue r = MpfCell::fresh(mpfr_get_prec(x), out);
    mpfr_neg(out, x, MPFR_RNDN);
    return r;
}

Result<PyValue> mpf_from_value(const PyValue& v) {
    const std::uint64_t p = tl_precision;
    if (p <= 53) return PyValue::floating(TRY(value_to_f64(v)));
    if (v.is(Kind::Str)) {
        BigFloat x = mpf_from_decimal_text(trim_white_space(v.as_str()), p);
        if (mpfr_nan_p(x.get())) return value_error("cannot create mpf from " + value_repr(v));
        return mpf_result_value(x.get());
    }
    const MpfView x(v);
    if (!x) return type_error("cannot create mpf from this value");
    return mpf_result_value(x.get());
}

// ---- Operators ---------------------------------------------------------------------------------------------

namespace {

// a ** b at w bits, the result written to out.
Result<void> mpf_power(mpfr_ptr out, mpfr_srcptr a, mpfr_srcptr b) {
    const mpfr_prec_t w = mpfr_get_prec(out);
    if (mpfr_number_p(b) && mpfr_integer_p(b)) {
        const double bd = mpf_to_f64(b);
        if (std::fabs(bd) < 1e9) {
            const long n = static_cast<long>(bd);
            if (mpfr_zero_p(a) && n < 0) return zero_division();
            if (n >= 0) {
                mpfr_pow_si(out, a, n, MPFR_RNDN);
            } else {
                TempFloat t(w);
                mpfr_pow_si(t.get(), a, -n, MPFR_RNDN);
                mpfr_si_div(out, 1, t.get(), MPFR_RNDN);
            }
            return {};
        }
    }
    // A negative base (a negative zero and -inf included) would need a complex result.
    if (!mpfr_nan_p(a) && mpfr_signbit(a)) return unsupported("a complex power (mpc) of a negative mpf");
    if (mpfr_zero_p(a)) {
        if (!mpfr_nan_p(b) && mpfr_sgn(b) < 0) return zero_division();
        mpfr_set_zero(out, 1);
        return {};
    }
    with_mpmath_constants([&](MpmathConstants&) { mpfr_pow(out, a, b, MPFR_RNDN); });
    return {};
}

}  // namespace

std::optional<Result<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (op.size() == 1 && (op[0] == '*' || op[0] == '+' || op[0] == '-')) {
        WordFloat x, y;
        if (load_word_float(a, x) && load_word_float(b, y)) {
            if (auto r = word_float_op(x, y, op[0], static_cast<long>(std::min<std::uint64_t>(tl_precision, 1 << 20))))
                return Result<PyValue>(std::move(*r));
        }
    }
    return mpf_binary_op_library(a, b, op);
}

std::optional<Result<PyValue>> mpf_binary_op_library(const PyValue& a, const PyValue& b, std::string_view op) {
    if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return std::nullopt;
    if (a.is(Kind::Complex) || b.is(Kind::Complex)) return std::nullopt;
    const MpfView va(a), vb(b);
    if (!va || !vb) return Result<PyValue>(type_error("unsupported operand type(s) for " + std::string(op)));
    mpfr_srcptr x = va.get(), y = vb.get();
    const std::uint64_t p = tl_precision;
    // Every result is computed once with 64 guard bits and rounded once to the working precision.
    TempFloat r(mpfr_prec_of(p < 54 ? 117 : p + 64));
    if (op.size() == 1 && op[0] == '*') {
        mpfr_mul(r.get(), x, y, MPFR_RNDN);
    } else if (op.size() == 1 && op[0] == '+') {
        mpfr_add(r.get(), x, y, MPFR_RNDN);
    } else if (op.size() == 1 && op[0] == '-') {
        mpfr_sub(r.get(), x, y, MPFR_RNDN);
    } else if (op.size() == 1 && op[0] == '/') {
        if (mpfr_zero_p(y)) return Result<PyValue>(zero_division());
        mpfr_div(r.get(), x, y, MPFR_RNDN);
    } else {
        auto done = mpf_power(r.get(), x, y);
        if (!done) return Result<PyValue>(std::unexpected(std::move(done).error()));
    }
    return Result<PyValue>(mpf_result_value(r.get()));
}

}  // namespace vorn
