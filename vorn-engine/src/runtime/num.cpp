#include "runtime/num.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <mpfr.h>

namespace vorn {

namespace {

// Shortest round-trip digits of |x| (finite, non-zero) and the decimal exponent of the first digit.
struct Shortest {
    char digits[32];
    int ndigits;
    int exp10;
};

// Most doubles the program writes are decimals of at most 15 significant digits (answers rounded to 12
// digits, numbers as typed). Distinct decimals of 15 digits or fewer are distinct doubles, so where x is
// the double of such a decimal d, d without its trailing zeros is x's shortest form: d is found as
// m * 10^-k with 10^14 <= m < 10^15 and confirmed by one correctly rounded operation on exact operands
// (m below 2^53, 10^|k| at most 10^22). False where that does not hold; the general conversion then runs.
bool short_decimal_digits(double a, Shortest& s) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // floor(log10(a)) or one less, from the binary exponent: 2^e2 <= a < 2^(e2 + 1) for a normal a.
    const int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(a) >> 52) & 0x7FF) - 1023;
    int e10 = static_cast<int>(std::floor(e2 * 0.30102999566398119521));
    for (int attempt = 0; attempt < 2; ++attempt, ++e10) {
        const int k = 14 - e10;
        if (k < -22 || k > 22) return false;
        const double scaled = k >= 0 ? a * kPowers[k] : a / kPowers[-k];
        const double m = std::nearbyint(scaled);
        if (m >= 1e15) continue;  // e10 was one too small
        if (m < 1e14) return false;
        const double back = k >= 0 ? m / kPowers[k] : m * kPowers[-k];
        if (back != a) return false;
        auto digits = static_cast<std::uint64_t>(m);
        int n = 15;
        while (digits % 10 == 0) {
            digits /= 10;
            --n;
        }
        for (int i = n - 1; i >= 0; --i) {
            s.digits[i] = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        s.ndigits = n;
        s.exp10 = e10;
        return true;
    }
    return false;
}

Shortest shortest_digits(double x) {
    if (Shortest s{}; short_decimal_digits(std::fabs(x), s)) return s;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    // The text is d[.ddd]e±XX.
    Shortest s{};
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') s.digits[s.ndigits++] = *p;
    // The exponent runs to res.ptr; the buffer is not terminated, so it is read within those bounds.
    const char* e = p + 1;
    const bool negative = e < res.ptr && *e == '-';
    if (e < res.ptr && (*e == '-' || *e == '+')) ++e;
    std::from_chars(e, res.ptr, s.exp10);
    if (negative) s.exp10 = -s.exp10;
    while (s.ndigits > 1 && s.digits[s.ndigits - 1] == '0') --s.ndigits;
    return s;
}

// Writes e as Python does, e-05 or e+16, at p; returns the end.
char* put_exponent(char* p, int e) {
    *p++ = 'e';
    *p++ = e < 0 ? '-' : '+';
    const int a = e < 0 ? -e : e;
    if (a < 10) *p++ = '0';
    return std::to_chars(p, p + 4, a).ptr;
}

// repr() of a double into buf (32 characters are always enough); returns the length.
std::size_t put_float_repr(char* buf, double x) {
    auto put = [&](std::string_view text) {
        std::memcpy(buf, text.data(), text.size());
        return text.size();
    };
    if (std::isnan(x)) return put("nan");
    if (std::isinf(x)) return put(x > 0 ? "inf" : "-inf");
    if (x == 0.0) return put(std::signbit(x) ? "-0.0" : "0.0");
    const Shortest s = shortest_digits(x);
    char* p = buf;
    if (x < 0) *p++ = '-';
    const int n = s.ndigits, e = s.exp10;
    auto copy = [&](const char* from, int count) {
        std::memcpy(p, from, static_cast<std::size_t>(count));
        p += count;
    };
    auto zeros = [&](int count) {
        std::memset(p, '0', static_cast<std::size_t>(count));
        p += count;
    };
    if (e < -4 || e >= 16) {
        *p++ = s.digits[0];
        if (n > 1) {
            *p++ = '.';
            copy(s.digits + 1, n - 1);
        }
        p = put_exponent(p, e);
    } else if (e < 0) {
        *p++ = '0';
        *p++ = '.';
        zeros(-e - 1);
        copy(s.digits, n);
    } else if (e + 1 < n) {
        copy(s.digits, e + 1);
        *p++ = '.';
        copy(s.digits + e + 1, n - e - 1);
    } else {
        copy(s.digits, n);
        zeros(e + 1 - n);
        *p++ = '.';
        *p++ = '0';
    }
    return static_cast<std::size_t>(p - buf);
}

}  // namespace

std::string float_repr(double x) {
    char buf[32];
    return std::string(buf, put_float_repr(buf, x));
}

void append_float_repr(std::string& out, double x) {
    char buf[32];
    out.append(buf, put_float_repr(buf, x));
}

std::string complex_part_repr(double x) {
    std::string s = float_repr(x);
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string power_of_ten_text(double log10_size) {
    const double p = std::round(log10_size);
    if (!std::isfinite(p)) return {};
    char text[32];
    if (std::fabs(p) < 1e9)
        std::snprintf(text, sizeof text, "1e%lld", static_cast<long long>(p));
    else
        std::snprintf(text, sizeof text, "10^(%.3g)", p);
    return text;
}

std::string beyond_the_doubles_text(std::string_view what, double log10_size, std::string_view unit, bool negative) {
    const bool large = log10_size > 0;
    // A negative value keeps its sign, and lies beyond the negative bound: below -1.8e308, or above -2.2e-308.
    const std::string_view sign = negative ? "-" : "";
    const bool above = large != negative;
    // The short bound is true of every value beyond the doubles but those between it and the bound itself
    // (2.2e-308 and 2.2250738585072014e-308, 1.7976931348623157e308 and 1.8e308): these are placed by the
    // bound in full.
    static const double log10_short_small = std::log10(2.2) - 308, log10_short_large = std::log10(1.8) + 308;
    constexpr double kMargin = 1e-12;  // a size summed from rounded logarithms that may stand on the short bound
    const bool in_full = large ? log10_size < log10_short_large + kMargin : log10_size > log10_short_small - kMargin;
    const std::string full = in_full ? float_repr(large ? std::numeric_limits<double>::max() : kSmallestNormal) : "";
    std::string out(what);
    const auto with_unit = [&](std::string_view number) {
        out += number;
        if (!unit.empty()) {
            out += ' ';
            out += unit;
        }
    };
    if (const std::string size = power_of_ten_text(log10_size); !size.empty()) {
        out += " is about ";
        with_unit(std::string(sign) + size);
        out += above ? ", above " : ", below ";
    } else {
        out += above ? " is above " : " is below ";
    }
    with_unit(std::string(sign) +
              std::string(in_full ? std::string_view(full) : large ? kLargestDoubleText : kSmallestNormalText));
    out += large ? ", too large for these numbers" : ", too small for these numbers";
    return out;
}

std::string format_significant(unsigned n, double x) {
    unsigned p = n == 0 ? 1 : n;
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0" : "0";
    // A double has at most 767 significant decimal digits and a decimal exponent below 309, so from
    // 800 digits on the text no longer depends on the precision (all digits, trailing zeros cut,
    // scientific form only below 1e-4). Capping there keeps a huge precision from a huge buffer.
    p = std::min(p, 800u);
    // glibc's printf rounds exactly from the binary value with ties to even, as the %g rule asks.
    std::vector<char> buf(p + 32);
    int len = std::snprintf(buf.data(), buf.size(), "%.*g", static_cast<int>(p), x);
    return std::string(buf.data(), static_cast<std::size_t>(len));
}

double bigint_to_double(const mpz_class& n) noexcept {
    const std::size_t bits = mpz_sgn(n.get_mpz_t()) == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
    if (bits <= 63) return static_cast<double>(n.get_si());
    if (bits > 1024) return mpz_sgn(n.get_mpz_t()) < 0 ? -HUGE_VAL : HUGE_VAL;
    // The top 64 bits, every lower bit folded into the last one, rounded once by the conversion.
    mpz_class top;
    const std::size_t shift = bits - 64;
    mpz_tdiv_q_2exp(top.get_mpz_t(), n.get_mpz_t(), shift);
    mpz_abs(top.get_mpz_t(), top.get_mpz_t());
    std::uint64_t t = mpz_getlimbn(top.get_mpz_t(), 0);
    if (shift > 0 && mpz_scan1(n.get_mpz_t(), 0) < shift) t |= 1;
    double d = std::ldexp(static_cast<double>(t), static_cast<int>(shift));
    return mpz_sgn(n.get_mpz_t()) < 0 ? -d : d;
}

namespace {

// An integer of at most 53 bits as its exact double; false for a longer one.
bool small_integer(mpz_srcptr z, double& out) noexcept {
    const int size = z->_mp_size;
    if (size == 0) {
        out = 0.0;
        return true;
    }
    if (size != 1 && size != -1) return false;
    const mp_limb_t limb = z->_mp_d[0];
    if (static_cast<std::uint64_t>(limb) >> 53) return false;
    out = size < 0 ? -static_cast<double>(limb) : static_cast<double>(limb);
    return true;
}

}  // namespace

double rational_log10(const mpq_class& q) noexcept {
    long num_exp = 0, den_exp = 0;
    const double num = mpz_get_d_2exp(&num_exp, q.get_num_mpz_t());
    const double den = mpz_get_d_2exp(&den_exp, q.get_den_mpz_t());
    return std::log10(std::fabs(num) / den) + static_cast<double>(num_exp - den_exp) * std::log10(2.0);
}

double rational_to_double(const mpq_class& q) noexcept {
    // Numerator and denominator both exact doubles: one IEEE division rounds the quotient correctly,
    // and it cannot be subnormal (it is at least 2**-53 in size).
    double num, den;
    if (small_integer(q.get_num_mpz_t(), num) && small_integer(q.get_den_mpz_t(), den)) return num / den;
    // MPFR rounds once to 53 bits; with the double's exponent range and subnormalize the subnormal
    // results are rounded once too, not twice.
    const mpfr_exp_t old_emin = mpfr_get_emin(), old_emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t r;
    mpfr_init2(r, 53);
    int t = mpfr_set_q(r, q.get_mpq_t(), MPFR_RNDN);
    t = mpfr_check_range(r, t, MPFR_RNDN);
    mpfr_subnormalize(r, t, MPFR_RNDN);
    double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    mpfr_set_emin(old_emin);
    mpfr_set_emax(old_emax);
    return d;
}

}  // namespace vorn
