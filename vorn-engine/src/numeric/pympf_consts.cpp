// The thread's constants object, decimal text to big floats, and mpmath's pi with its cache.
#include <cctype>
#include <string>
#include <vector>

#include "numeric/pympf.h"

namespace vorn {

// ---- The constants object ------------------------------------------------------------------------------

void MpmathConstants::pi(mpfr_ptr out) { mpfr_const_pi(out, MPFR_RNDN); }

void MpmathConstants::ln2(mpfr_ptr out) { mpfr_const_log2(out, MPFR_RNDN); }

void MpmathConstants::e(mpfr_ptr out) {
    const mpfr_prec_t p = mpfr_get_prec(out);
    // One slot only: a request at another precision replaces the stored e, so alternating between
    // 100 and 200 bits recomputes each time. The 1 is exact at these precisions, so the result
    // carries just the rounding of mpfr_exp.
    if (!e_ || e_->prec() != p) {
        BigFloat e(p);
        mpfr_set_ui(e.get(), 1, MPFR_RNDN);
        mpfr_exp(e.get(), e.get(), MPFR_RNDN);
        e_ = std::move(e);
    }
    // Both sides have the same precision here, so this copy is exact.
    mpfr_set(out, e_->get(), MPFR_RNDN);
}

namespace {

// An optional sign, then inf or infinity in any letter case, or digits with an optional point and an
// optional exponent (at least one digit before the exponent).
bool is_decimal_text(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    // Compares all the text left after the sign, so "info" fails on its length. The word must be
    // given in lower case.
    auto lower_equals = [&](std::string_view word) {
        if (t.size() - i != word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(t[i + k])) != word[k]) return false;
        return true;
    };
    if (lower_equals("inf") || lower_equals("infinity")) return true;
    auto digit = [&](std::size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    // Counts digits on both sides of the point together: "5." and ".5" pass, "." and "e5" do not.
    std::size_t digits = 0;
    while (digit(i)) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (digit(i)) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digit(i)) return false;
        while (digit(i)) ++i;
    }
    return i == t.size();
}

}  // namespace

void MpmathConstants::read_decimal(mpfr_ptr out, std::string_view text) {
    // The check comes first because mpfr_strtofr takes more than this grammar, such as leading
    // spaces and "nan".
    if (!is_decimal_text(text)) {
        mpfr_set_nan(out);
        return;
    }
    // The parser needs a terminating null, which a string_view does not promise.
    const std::string z(text);
    char* end = nullptr;
    mpfr_strtofr(out, z.c_str(), &end, 10, MPFR_RNDN);
    if (end != z.c_str() + z.size()) mpfr_set_nan(out);
}

namespace {

// Kept apart from ConstantsHolder in a plain thread-local, so it can still be read after the
// holder's destructor has run.
enum class ConstantsState : std::uint8_t { Fresh, Alive, Destroyed };

thread_local constinit ConstantsState tl_constants_state = ConstantsState::Fresh;
// 0 when free, -1 while borrowed.
thread_local constinit std::int64_t tl_constants_borrow = 0;
thread_local constinit bool tl_constants_made = false;

struct ConstantsHolder {
    std::optional<MpmathConstants> constants;
    ~ConstantsHolder() {
        // Set before the teardown, so an acquire from here on throws instead of reaching a dying
        // object.
        tl_constants_state = ConstantsState::Destroyed;
        constants.reset();
        // The big-float library's own per-thread caches (pi, ln 2) go with the thread.
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
    }
};

ConstantsHolder& constants_holder() {
    thread_local ConstantsHolder holder;  // its destructor runs when the thread ends
    return holder;
}

}  // namespace

namespace detail {

// The state is tested before constants_holder() is called, since a destroyed holder must not be
// touched. A refused nested borrow throws with the flag still at -1, and with_mpmath_constants has
// not yet built its Release, so the outer borrow stays in force.
MpmathConstants& mpmath_constants_acquire() {
    if (tl_constants_state == ConstantsState::Destroyed)
        throw InternalFault("mpmath constants used after the thread's state was destroyed");
    ConstantsHolder& holder = constants_holder();
    tl_constants_state = ConstantsState::Alive;
    if (tl_constants_borrow != 0) throw InternalFault("mpmath constants borrowed twice");
    tl_constants_borrow = -1;
    if (!holder.constants) {
        holder.constants.emplace();
        tl_constants_made = true;
    }
    return *holder.constants;
}

void mpmath_constants_release() noexcept { tl_constants_borrow = 0; }

}  // namespace detail

bool mpmath_constants_present() noexcept { return tl_constants_made; }

// Borrows the constants itself, so calling it inside a with_mpmath_constants action throws. The
// cast does not clamp: bits must already be a valid MPFR precision.
BigFloat mpf_from_decimal_text(std::string_view text, std::uint64_t bits) {
    BigFloat r(static_cast<mpfr_prec_t>(bits));
    with_mpmath_constants([&](MpmathConstants& c) { c.read_decimal(r.get(), text); });
    return r;
}

BigFloat mpf_pi_bits(std::uint64_t bits) {
    BigFloat r(static_cast<mpfr_prec_t>(bits));
    with_mpmath_constants([&](MpmathConstants& c) { c.pi(r.get()); });
    return r;
}

BigFloat mpf_e_bits(std::uint64_t bits) {
    BigFloat r(static_cast<mpfr_prec_t>(bits));
    with_mpmath_constants([&](MpmathConstants& c) { c.e(r.get()); });
    return r;
}

// ---- mpmath's pi ----------------------------------------------------------------------------------------

namespace {

// Pairs of precision and value, searched linearly.
struct PiCache {
    static constexpr std::size_t kMaxEntries = 32;
    std::vector<std::pair<std::uint64_t, PyValue>> entries;
    BorrowFlag flag;
};

PiCache& pi_cache() {
    thread_local PiCache cache;
    return cache;
}

}  // namespace

PyValue mp_pi() {
    const std::uint64_t p = working_precision();
    if (p <= 53) return PyValue::floating(3.141592653589793);
    PiCache& cache = pi_cache();
    {
        // This borrow ends with the block, before the write borrow on the same flag.
        ReadBorrow read(cache.flag);
        for (const auto& [bits, value] : cache.entries)
            if (bits == p) return value;
    }
    // The working precision is still p, so mpf_result_value rounds to the precision pi already
    // has.
    PyValue value = mpf_result_value(mpf_pi_bits(p));
    WriteBorrow write(cache.flag);
    // A full cache is emptied rather than trimmed: the 33rd distinct precision leaves one entry.
    if (cache.entries.size() >= PiCache::kMaxEntries) cache.entries.clear();
    cache.entries.emplace_back(p, value);
    return value;
}

std::size_t pi_cache_size() noexcept { return pi_cache().entries.size(); }

}  // namespace vorn
