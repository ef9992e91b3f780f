// Canonical powers: a fixed list of rewriting rules, exact values of rational powers of numbers, and
// the split of an integer into a perfect k-th power and what has no exact root.
#include <bit>

#include "sym/sym.h"

namespace vorn {

namespace {

constexpr unsigned long kLastTrialDivisor = 99999;

bool fits_i64(const mpz_class& n) { return mpz_fits_slong_p(n.get_mpz_t()) != 0; }

bool is_even_integer(const mpq_class& q) {
    return mpz_cmp_ui(q.get_den_mpz_t(), 1) == 0 && mpz_even_p(q.get_num_mpz_t());
}

// |n| as an unsigned count; n fits in a signed 64-bit integer.
std::uint64_t magnitude(const mpz_class& n) {
    const long v = n.get_si();
    return v < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

// b**e, or none when the result would pass the runtime's integer cap: a numeric power that large stays
// a Pow node instead of exhausting memory.
std::optional<mpz_class> integer_pow(const mpz_class& b, std::uint64_t e) {
    if (power_beyond_integer_cap(b, e)) return std::nullopt;
    mpz_class r;
    if (bigint_bit_length(b) <= 1) {
        // 0, 1 and -1 need no multiplication, however large e is.
        r = (b == 0) ? (e == 0 ? 1 : 0) : ((b < 0 && (e & 1)) ? -1 : 1);
    } else {
        mpz_pow_ui(r.get_mpz_t(), b.get_mpz_t(), static_cast<unsigned long>(e));
    }
    return r;
}

// (p/q)**n for a nonzero base or n >= 0, in lowest terms; none beyond the integer cap.
std::optional<mpq_class> rational_int_pow(const mpq_class& x, const mpz_class& n) {
    mpz_class num = x.get_num(), den = x.get_den();
    if (n < 0) {
        std::swap(num, den);
        if (den < 0) {
            den = -den;
            num = -num;
        }
    }
    const std::uint64_t e = magnitude(n);
    auto pn = integer_pow(num, e);
    if (!pn) return std::nullopt;
    auto pd = integer_pow(den, e);
    if (!pd) return std::nullopt;
    mpq_class r;
    r.get_num() = std::move(*pn);
    r.get_den() = std::move(*pd);  // coprime parts stay coprime
    return r;
}

// The primes up to the last trial divisor, ascending.
const std::vector<unsigned long>& trial_primes() {
    static const std::vector<unsigned long> primes = [] {
        std::vector<bool> composite(kLastTrialDivisor + 1, false);
        std::vector<unsigned long> out;
        for (unsigned long d = 2; d <= kLastTrialDivisor; ++d) {
            if (composite[d]) continue;
            out.push_back(d);
            for (unsigned long m = d * d; m <= kLastTrialDivisor; m += d) composite[m] = true;
        }
        return out;
    }();
    return primes;
}

// The product of those primes: one gcd with it tells which of them divide a long number.
const mpz_class& trial_primorial() {
    static const mpz_class p = [] {
        mpz_class r;
        mpz_primorial_ui(r.get_mpz_t(), kLastTrialDivisor);
        return r;
    }();
    return p;
}

// Below this many limbs a divisibility test per prime is cheaper than the gcd with the primorial.
constexpr std::size_t kGcdFilterLimbs = 16;

}  // namespace

std::pair<mpz_class, mpz_class> split_perfect_power(const mpz_class& x, std::uint64_t k) {
    mpz_class rest = x, outside = 1, t;
    // A composite divisor never divides k times once its prime factors have been taken out as often as
    // they divide k times, so trying the primes alone gives what trying every divisor gives.
    mpz_class filter;
    const bool long_rest = mpz_size(rest.get_mpz_t()) >= kGcdFilterLimbs;
    if (long_rest) mpz_gcd(filter.get_mpz_t(), rest.get_mpz_t(), trial_primorial().get_mpz_t());
    for (const unsigned long d : trial_primes()) {
        if (mpz_cmp_ui(rest.get_mpz_t(), d * d) < 0) break;
        // Once d**k exceeds what is left, neither d nor any later divisor divides k times: stop before
        // computing a power that a huge k would make enormous.
        const std::size_t log2_d = static_cast<std::size_t>(std::bit_width(d)) - 1;
        if (static_cast<unsigned __int128>(k) * log2_d >= bigint_bit_length(rest)) break;
        if (!mpz_divisible_ui_p((long_rest ? filter : rest).get_mpz_t(), d)) continue;
        // The whole power of d at once: dividing out d**k one factor at a time costs a pass over the
        // number for each factor, quadratic for a number like 10**262144. Of d**m, d**(m mod k) stays.
        const std::uint64_t m = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(d).get_mpz_t());
        const std::uint64_t kept = m % k;
        if (kept != 0) {
            mpz_ui_pow_ui(t.get_mpz_t(), d, static_cast<unsigned long>(kept));
            rest *= t;
        }
        mpz_ui_pow_ui(t.get_mpz_t(), d, static_cast<unsigned long>(m / k));
        outside *= t;
    }
    if (rest == 1) return {std::move(outside), std::move(rest)};
    // A whole k-th power left over, however large its prime factors. A root index at least the bit
    // length leaves only the root 1, which is exact for 1 alone (handled above).
    if (k < bigint_bit_length(rest)) {
        mpz_class s;
        if (mpz_root(s.get_mpz_t(), rest.get_mpz_t(), static_cast<unsigned long>(k)) != 0) {
            outside *= s;
            rest = 1;
        }
    }
    return {std::move(outside), std::move(rest)};
}

std::optional<SymExpr> rational_pow(const mpq_class& base, const mpq_class& exponent) {
    const mpz_class& a = exponent.get_num();
    const mpz_class& d = exponent.get_den();
    const int sign_a = sgn(a);

    if (d == 1) {
        if (!fits_i64(a)) return std::nullopt;
        if (base == 0) return sign_a > 0 ? sym_integer(0) : sym_zoo();
        auto r = rational_int_pow(base, a);
        if (!r) return std::nullopt;
        return sym_number(std::move(*r));
    }

    if (base == 0) return sign_a > 0 ? sym_integer(0) : sym_zoo();
    if (base < 0) return std::nullopt;
    if (!mpz_fits_ulong_p(d.get_mpz_t()) || d.get_ui() >= (std::uint64_t{1} << 32)) return std::nullopt;
    const std::uint64_t root = d.get_ui();

    // a/d = n + r/d with n = floor(a/d) and 0 < r < d.
    mpz_class n, r;
    mpz_fdiv_qr(n.get_mpz_t(), r.get_mpz_t(), a.get_mpz_t(), d.get_mpz_t());
    if (!fits_i64(n)) return std::nullopt;

    auto c = rational_int_pow(base, n);
    if (!c) return std::nullopt;
    // The split passes over the digits of both parts (a gcd, the removals, a root): one step of the work
    // budget per limb, paid first. A power that the budget cannot pay for stays unevaluated.
    if (!budget_steps(mpz_size(base.get_num_mpz_t()) + mpz_size(base.get_den_mpz_t()))) return std::nullopt;
    auto [op, ip] = split_perfect_power(base.get_num(), root);
    auto [oq, iq] = split_perfect_power(base.get_den(), root);
    const unsigned long rr = r.get_ui();
    mpz_class po, qo;
    mpz_pow_ui(po.get_mpz_t(), op.get_mpz_t(), rr);  // op**r <= p: no larger than the base
    mpz_pow_ui(qo.get_mpz_t(), oq.get_mpz_t(), rr);
    *c *= mpq_class(po, qo);  // op and oq divide coprime parts: the quotient is in lowest terms

    const mpq_class f(r, d);
    SymList factors;
    if (ip != 1) factors.push_back(sym_pow_node(sym_number(mpq_class(ip)), sym_number(f)));
    if (iq != 1) factors.push_back(sym_pow_node(sym_number(mpq_class(iq)), sym_number(-f)));
    if (factors.empty()) return sym_number(std::move(*c));
    // Numerator's root first, as built: (3/2)**(1/2) is [3**(1/2), 2**(-1/2)].
    SymExpr t = factors.size() == 1 ? std::move(factors[0]) : sym_mul_node(std::move(factors));
    return sym_scale_term(std::move(*c), std::move(t));
}

SymExpr sym_pow(SymExpr b, SymExpr x) {
    if (b.is(SymTag::NaN) || x.is(SymTag::NaN)) return sym_nan();
    if (x.is_num_zero()) return sym_integer(1);
    if (x.is_num_one()) return b;
    if (b.is_num_one()) return sym_integer(1);
    if (b.is(SymTag::E)) return sym_func(FuncKind::Exp, std::move(x));
    if (b.is(SymTag::ComplexInfinity)) {
        if (!x.is(SymTag::Num)) return sym_nan();
        return sgn(x.num()) < 0 ? sym_integer(0) : sym_zoo();
    }
    if (!x.is(SymTag::Num)) return sym_pow_node(std::move(b), std::move(x));

    const mpq_class& q = x.num();
    if (b.is(SymTag::Func) && b.func() == FuncKind::Abs && is_even_integer(q)) return sym_pow(b.arg(), std::move(x));
    if (b.is(SymTag::Pow) && q == mpq_class(1, 2) && b.exponent().is(SymTag::Num) &&
        sgn(b.exponent().num()) > 0 && is_even_integer(b.exponent().num()) && !sym_is_constant(b.base())) {
        // The square root of an even power of something with a symbol: Abs(c)**(e/2).
        mpq_class half = b.exponent().num() / 2;
        return sym_pow(sym_func(FuncKind::Abs, b.base()), sym_number(std::move(half)));
    }
    if (b.is(SymTag::Num)) {
        if (auto r = rational_pow(b.num(), q)) return std::move(*r);
    }
    // 0 to an integer power beyond 64 bits, which rational_pow declines.
    if (b.is_num_zero()) return sgn(q) > 0 ? sym_integer(0) : sym_zoo();
    if (x.is_integer()) {
        if (b.is(SymTag::Func) && b.func() == FuncKind::Exp) return sym_func(FuncKind::Exp, sym_mul2(b.arg(), std::move(x)));
        if (b.is(SymTag::Pow)) return sym_pow(b.base(), sym_mul2(b.exponent(), std::move(x)));
        if (b.is(SymTag::Mul)) {
            SymList powers;
            powers.reserve(b.items().size());
            for (const SymExpr& f : b.items()) powers.push_back(sym_pow(f, x));
            return sym_mul(std::move(powers));
        }
    }
    return sym_pow_node(std::move(b), std::move(x));
}

}  // namespace vorn
