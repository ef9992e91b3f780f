// Exact angular-momentum coupling: half-whole numbers, exact factorials and Racah's formula for the
// Clebsch-Gordan coefficient.
//
// The validation and the selection rules run on runtime values, operator by operator. Past them every
// quantity is a whole number, and the factorials and the Racah sum are computed on GMP integers
// directly: the factorials by mpz_fac_ui and the alternating sum as one fraction, nested from the
// ratio of consecutive terms, a small-integer factor. That keeps large j usable (the term-by-term sum
// of reduced fractions costs about j^3). The runtime's limits still hold where they would: a factorial
// argument beyond 64 bits or above 200000 and an integer product beyond 4,194,304 bits end the
// coupling, which refuses such angular momenta as too large, and every operation the formula stands
// for counts against the work budget.

#include "procedures/coupling.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "numeric/pymath.h"
#include "runtime/py_builtins.h"

namespace quantum_physics {

using namespace vorn;

namespace {

constexpr long kMaxFactorialArgument = 200000;

// Angular momenta whose exact coefficient needs integers beyond those limits are refused as input.
// The largest product the formula forms is (J+M)! (J-M)! (j1-m1)! (j1+m1)! (j2-m2)! (j2+m2)!, at most
// ((j1 + j2 + J)!)^2, which stays within 4,194,304 bits up to a sum of 134480: up to 134000 every
// coefficient is computed, whatever the projections.
std::unexpected<PyError> too_large_for_exact() {
    return value_error("j1 + j2 + J is too large for exact arithmetic (up to 134000 always works)");
}

// x! for a whole x as int() and the runtime's factorial take it: beyond 64 bits a Type error, a
// negative x a Value error, above 200000 refused as too large.
Result<mpz_class> factorial_of(const mpz_class& x) {
    if (!mpz_fits_slong_p(x.get_mpz_t())) return type_error("factorial() only accepts integral values");
    const long n = x.get_si();
    if (n < 0) return value_error("factorial() not defined for negative values");
    if (n > kMaxFactorialArgument) return beyond_64_bits();
    mpz_class r;
    mpz_fac_ui(r.get_mpz_t(), static_cast<unsigned long>(n));
    return r;
}

// acc *= f as the runtime multiplies integers: one step, and nothing beyond 4,194,304 bits.
Result<void> multiply_capped(mpz_class& acc, const mpz_class& f) {
    TRY(budget_step());
    if (acc != 0 && f != 0 && bigint_bit_length(acc) + bigint_bit_length(f) - 1 > kMaxIntegerBits)
        return too_large_for_exact();
    acc *= f;
    if (bigint_bit_length(acc) > kMaxIntegerBits) return too_large_for_exact();
    return {};
}

// A factorial of the coupling: the runtime factorial's limits, met by angular momenta too large.
Result<mpz_class> coupling_factorial(const mpz_class& x) {
    auto f = factorial_of(x);
    if (!f && f.error().kind != ErrKind::Value) return too_large_for_exact();
    return f;
}

// The whole number an exact sum of the coupling stands for; the pair tests and the selection rules
// have made every such sum whole.
mpz_class whole(const mpq_class& q) {
    if (q.get_den() != 1) throw InternalFault("a coupling factorial argument is not whole");
    return q.get_num();
}

struct CouplingWholes {
    mpz_class two_J_plus_1;
    std::array<mpz_class, 10> arguments;  // the factorials of the prefactor, in the formula's order
    std::array<mpz_class, 5> racah;       // A = j1+j2-J, B = j1-m1, C = j2+m2, D = J-j2+m1, E = J-j1-m2
};

// Twice a half-whole number, when it is well inside a machine integer.
std::optional<long> twice_small(const PyValue& x) {
    constexpr long kLimit = 1L << 60;
    const auto r = small_rational(x);
    if (!r || r->num > kLimit || r->num < -kLimit || (r->den != 1 && r->den != 2)) return std::nullopt;
    return r->den == 1 ? 2 * r->num : r->num;
}

// Half of an even number: the pair tests and the selection rules have made every such sum whole.
long half(long twice) {
    if (twice % 2 != 0) throw InternalFault("a coupling factorial argument is not whole");
    return twice / 2;
}

CouplingWholes coupling_wholes(const PyValue& j1, const PyValue& m1, const PyValue& j2, const PyValue& m2,
                               const PyValue& J, const PyValue& M) {
    const auto tj1 = twice_small(j1), tm1 = twice_small(m1), tj2 = twice_small(j2), tm2 = twice_small(m2),
               tJ = twice_small(J), tM = twice_small(M);
    if (tj1 && tm1 && tj2 && tm2 && tJ && tM) {
        // Machine integers: each argument is a sum of three of the doubled momenta, halved.
        auto z = [](long twice) { return mpz_class(half(twice)); };
        return {mpz_class(*tJ + 1),
                {z(*tJ + *tj1 - *tj2), z(*tJ - *tj1 + *tj2), z(*tj1 + *tj2 - *tJ), z(*tj1 + *tj2 + *tJ + 2),
                 z(*tJ + *tM), z(*tJ - *tM), z(*tj1 - *tm1), z(*tj1 + *tm1), z(*tj2 - *tm2), z(*tj2 + *tm2)},
                {z(*tj1 + *tj2 - *tJ), z(*tj1 - *tm1), z(*tj2 + *tm2), z(*tJ - *tj2 + *tm1), z(*tJ - *tj1 - *tm2)}};
    }
    const mpq_class &qj1 = j1.as_fraction(), &qm1 = m1.as_fraction(), &qj2 = j2.as_fraction(),
                    &qm2 = m2.as_fraction(), &qJ = J.as_fraction(), &qM = M.as_fraction();
    return {whole(2 * qJ + 1),
            {whole(qJ + qj1 - qj2), whole(qJ - qj1 + qj2), whole(qj1 + qj2 - qJ), whole(qj1 + qj2 + qJ + 1),
             whole(qJ + qM), whole(qJ - qM), whole(qj1 - qm1), whole(qj1 + qm1), whole(qj2 - qm2), whole(qj2 + qm2)},
            {whole(qj1 + qj2 - qJ), whole(qj1 - qm1), whole(qj2 + qm2), whole(qJ - qj2 + qm1), whole(qJ - qj1 - qm2)}};
}

// (j, m) must have j >= 0, |m| <= j and j - m whole; the label names the pair in the message.
Result<void> check_pair(const PyValue& j, const PyValue& m, const std::string& label) {
    bool bad = TRY(op_lt(j, PyValue::integer(0)));
    if (!bad) bad = TRY(op_lt(j, TRY(builtin_abs(m))));
    if (!bad) bad = !TRY(is_whole(TRY(op_sub(j, m))));
    if (bad)
        return value_error("need j" + label + " >= 0, |m" + label + "| <= j" + label + " and j" + label + " - m" +
                           label + " a whole number");
    return {};
}

PyValue coupling_result(int sign, mpq_class square) {
    return make_tuple({PyValue::integer(sign), make_fraction(std::move(square))});
}

// The operations of one pass of the Racah loop: the five argument sums (13 operations), the tests
// "below 0" up to the first that holds, and for an admissible k the six products and the addition.
std::uint64_t racah_pass_steps(long k, long B, long C, long D, long E) {
    std::uint64_t tests;
    bool admissible = false;
    // k and A - k are never negative inside the loop, so the first failing test is one of the last four.
    if (k > B) tests = 3;
    else if (k > C) tests = 4;
    else if (k < -D) tests = 5;
    else if (k < -E) tests = 6;
    else {
        tests = 6;
        admissible = true;
    }
    return 13 + tests + (admissible ? 7 : 0);
}

// The Racah sum, sum over k of (-1)^k / f(k) with f(k) = k! (A-k)! (B-k)! (C-k)! (D+k)! (E+k)!, the k
// with a negative argument left out. Consecutive terms differ by the factor -r_k, r_k = (A-k)(B-k)(C-k) /
// ((k+1)(D+k+1)(E+k+1)), so the sum is (-1)^kmin / f(kmin) times 1 - r_kmin (1 - r_kmin+1 (1 - ...)):
// that nested bracket is P / Q, Q the product of the denominators of the r_k, and the sum's common
// denominator is Q f(kmin) = kmax! (A-kmin)! (B-kmin)! (C-kmin)! (D+kmax)! (E+kmax)!.
struct RacahNest {
    mpz_class P = 1, Q = 1;  // P carries the sign (-1)^kmin
    long kmin = 0, kmax = -1;
    bool empty() const { return kmin > kmax; }
};

// The bracket from the innermost step out, each step R -> (b - a R) / b. Steps are composed in machine
// integers, R -> (U + V R) / W, while those stay within a word, so the big integers see one product
// per word of factors instead of one per step.
RacahNest racah_nest(long A, long B, long C, long D, long E) {
    RacahNest n;
    n.kmin = std::max({0L, -D, -E});
    n.kmax = std::min({A, B, C});
    if (n.empty()) return n;
    // Room for the bracket at its full size (each step adds below 53 bits), so it never moves as it grows.
    const auto bits = static_cast<mp_bitcnt_t>(std::min(n.kmax - n.kmin + 1, 1L << 14)) * 53;
    mpz_realloc2(n.P.get_mpz_t(), bits);
    mpz_realloc2(n.Q.get_mpz_t(), bits);
    using Wide = __int128;
    Wide U = 0, V = 1, W = 1;
    auto apply = [&] {  // P / Q -> (U Q + V P) / (W Q)
        mpz_mul_ui(n.P.get_mpz_t(), n.P.get_mpz_t(), static_cast<unsigned long>(V < 0 ? -V : V));
        if (V < 0) mpz_neg(n.P.get_mpz_t(), n.P.get_mpz_t());
        if (U >= 0)
            mpz_addmul_ui(n.P.get_mpz_t(), n.Q.get_mpz_t(), static_cast<unsigned long>(U));
        else
            mpz_submul_ui(n.P.get_mpz_t(), n.Q.get_mpz_t(), static_cast<unsigned long>(-U));
        mpz_mul_ui(n.Q.get_mpz_t(), n.Q.get_mpz_t(), static_cast<unsigned long>(W));
        U = 0;
        V = 1;
        W = 1;
    };
    constexpr Wide kWord = Wide{1} << 63;
    for (long k = n.kmax - 1; k >= n.kmin; --k) {
        // Each factor is at most 200001, so each product of three is below 2^53.
        const unsigned long a = static_cast<unsigned long>(A - k) * static_cast<unsigned long>(B - k) *
                                static_cast<unsigned long>(C - k);
        const unsigned long b = static_cast<unsigned long>(k + 1) * static_cast<unsigned long>(D + k + 1) *
                                static_cast<unsigned long>(E + k + 1);
        Wide U2 = Wide(b) * W - Wide(a) * U, V2 = -Wide(a) * V, W2 = Wide(b) * W;
        if (U2 >= kWord || -U2 >= kWord || V2 >= kWord || -V2 >= kWord || W2 >= kWord) {
            apply();
            U2 = Wide(b);
            V2 = -Wide(a);
            W2 = Wide(b);
        }
        U = U2;
        V = V2;
        W = W2;
    }
    apply();
    if (n.kmin % 2 != 0) mpz_neg(n.P.get_mpz_t(), n.P.get_mpz_t());
    return n;
}

// The sum as a fraction in lowest terms.
mpq_class racah_fraction(RacahNest n, long A, long B, long C, long D, long E) {
    if (n.empty()) return 0;
    for (const long f : {n.kmin, A - n.kmin, B - n.kmin, C - n.kmin, D + n.kmin, E + n.kmin}) {
        mpz_class x;
        mpz_fac_ui(x.get_mpz_t(), static_cast<unsigned long>(f));
        n.Q *= x;
    }
    mpq_class s(std::move(n.P), std::move(n.Q));
    s.canonicalize();
    return s;
}

// The primes up to n, in order: a sieve made once per process up to 2^16, which covers every argument
// of the prime road (its factorials stay below a few thousand); beyond, a sieve of its own.
std::vector<unsigned long> sieve(unsigned long n) {
    std::vector<char> composite(n + 1, 0);
    std::vector<unsigned long> primes;
    for (unsigned long p = 2; p <= n; ++p) {
        if (composite[p]) continue;
        primes.push_back(p);
        for (unsigned long q = p * p; q <= n; q += p) composite[q] = 1;
    }
    return primes;
}

std::span<const unsigned long> primes_up_to(unsigned long n, std::vector<unsigned long>& storage) {
    static const std::vector<unsigned long> small = sieve(1ul << 16);
    if (n > small.back()) {
        storage = sieve(n);
        return storage;
    }
    return std::span(small).first(static_cast<std::size_t>(std::upper_bound(small.begin(), small.end(), n) - small.begin()));
}

// The exponent of the prime p in n! (Legendre).
long factorial_exponent(unsigned long n, unsigned long p) {
    long e = 0;
    while (n >= p) {
        n /= p;
        e += static_cast<long>(n);
    }
    return e;
}

// A product of many small factors, gathered into machine words before they meet the big integer.
class WordProduct {
public:
    // Times p^e, the powers of two kept apart for one shift at the end.
    void times_power(unsigned long p, long e) {
        if (p == 2) {
            twos_ += static_cast<unsigned long>(e);
            return;
        }
        const unsigned long limit = ULONG_MAX / p;
        while (e > 0) {
            unsigned long chunk = p;
            for (--e; e > 0 && chunk <= limit; --e) chunk *= p;
            times(chunk);
        }
    }
    void times(unsigned long f) {
        unsigned long next;
        if (__builtin_mul_overflow(word_, f, &next)) {
            flush();
            next = f;
        }
        word_ = next;
    }
    mpz_class done() {
        flush();
        mpz_mul_2exp(value_.get_mpz_t(), value_.get_mpz_t(), twos_);
        word_ = 1;
        twos_ = 0;
        return value_;
    }

private:
    // The word into the big integer, whose room doubles when it runs out (GMP would grow it one word
    // at a time, moving it each time).
    void flush() {
        mpz_ptr v = value_.get_mpz_t();
        if (v->_mp_alloc <= std::abs(v->_mp_size) + 1) mpz_realloc2(v, static_cast<mp_bitcnt_t>(v->_mp_alloc) * 2 * GMP_NUMB_BITS);
        mpz_mul_ui(v, v, word_);
    }

    mpz_class value_ = 1;
    unsigned long word_ = 1;
    unsigned long twos_ = 0;
};

}  // namespace

Result<bool> is_whole(const PyValue& q) { return value_eq(TRY(attr_denominator(q)), PyValue::integer(1)); }

std::string fraction_text(const mpq_class& q) {
    std::string text = q.get_num().get_str(10);
    if (q.get_den() != 1) {
        text += '/';
        text += q.get_den().get_str(10);
    }
    return text;
}

Result<PyValue> require_half_integer(const PyValue& value, const PyValue& name) {
    const PyValue t = TRY(op_mul(PyValue::integer(2), value));
    bool ok = TRY(is_finite(t));
    PyValue n;
    if (ok) {
        n = TRY(round_to_int(t));
        const PyValue distance = TRY(builtin_abs(TRY(op_sub(t, n))));
        ok = !TRY(op_lt(PyValue::floating(1e-9), distance));
    }
    if (!ok) return value_error(value_str(name) + " must be a whole or half-whole number");
    return builtin_fraction(n, PyValue::integer(2));
}

Result<PyValue> exact_factorial(const PyValue& x) {
    const PyValue n = TRY(builtin_int(x));
    if (!n.is(Kind::Int)) return type_error("factorial() only accepts integral values");
    return bigint_result(TRY(factorial_of(mpz_class(static_cast<long>(n.as_int())))));
}

Result<PyValue> clebsch_gordan_exact(const PyValue& j1_in, const PyValue& m1_in, const PyValue& j2_in,
                                     const PyValue& m2_in, const PyValue& J_in, const PyValue& M_in) {
    const PyValue j1 = TRY(require_half_integer(j1_in, str("j1")));
    const PyValue m1 = TRY(require_half_integer(m1_in, str("m1")));
    const PyValue j2 = TRY(require_half_integer(j2_in, str("j2")));
    const PyValue m2 = TRY(require_half_integer(m2_in, str("m2")));
    const PyValue J = TRY(require_half_integer(J_in, str("J")));
    const PyValue M = TRY(require_half_integer(M_in, str("M")));

    TRY(check_pair(j1, m1, "1"));
    TRY(check_pair(j2, m2, "2"));
    TRY(check_pair(J, M, ""));

    // Selection rules.
    if (!value_eq(TRY(op_add(m1, m2)), M)) return coupling_result(1, 0);
    if (TRY(op_lt(J, TRY(builtin_abs(TRY(op_sub(j1, j2))))))) return coupling_result(1, 0);
    if (TRY(op_lt(TRY(op_add(j1, j2)), J))) return coupling_result(1, 0);

    // The whole numbers the formula takes: 2J + 1, the factorial arguments of the prefactor
    // (2J + 1) (J+j1-j2)! (J-j1+j2)! (j1+j2-J)! / (j1+j2+J+1)! (J+M)! (J-M)! (j1-m1)! (j1+m1)! (j2-m2)!
    // (j2+m2)!, and the bounds A, B, C, D, E of the Racah sum.
    const CouplingWholes w = coupling_wholes(j1, m1, j2, m2, J, M);
    const mpz_class& two_J_plus_1 = w.two_J_plus_1;
    const auto& arguments = w.arguments;
    const std::span<const mpz_class> triangle = std::span(arguments).first(3), projections = std::span(arguments).last(6);
    const mpz_class& sum_argument = arguments[3];

    // When every factorial is within the runtime's limits and all of them together stay far below the
    // integer cap, no limit can stop the products: the prefactor is then put together from the primes of
    // its factorials, and only the operations are counted. Otherwise the products are formed and checked
    // one by one.
    bool by_primes = true;
    double bits = 0;
    for (const mpz_class& x : arguments) {
        if (!mpz_fits_slong_p(x.get_mpz_t()) || x < 0 || x > kMaxFactorialArgument) {
            by_primes = false;
            break;
        }
        const double n = x.get_d();
        bits += n * std::log2(n + 1) + 1;
    }
    by_primes = by_primes && bits < kMaxIntegerBits / 2;

    mpq_class pref;
    TRY(budget_steps(2));
    mpz_class N = two_J_plus_1;
    for (const mpz_class& arg : triangle) {
        TRY(budget_steps(2));
        if (by_primes)
            TRY(budget_step());
        else
            TRY(multiply_capped(N, TRY(coupling_factorial(arg))));
    }
    TRY(budget_steps(3));
    mpz_class D = 1;
    if (by_primes)
        TRY(budget_step());
    else
        TRY(multiply_capped(D, TRY(coupling_factorial(sum_argument))));

    TRY(budget_steps(1));
    mpz_class F = by_primes ? mpz_class(1) : TRY(coupling_factorial(projections[0]));
    for (std::size_t i = 1; i < 6; ++i) {
        TRY(budget_steps(1));
        if (by_primes)
            TRY(budget_step());
        else
            TRY(multiply_capped(F, TRY(coupling_factorial(projections[i]))));
    }
    TRY(budget_steps(1));
    if (!by_primes) {
        // One reduction of N F / D in place of one of N / D and another after the product.
        N *= F;
        pref = mpq_class(N, D);
        pref.canonicalize();
    }

    // The factorial arguments above are each at most 200000 now, so these all fit a long; every
    // argument of the Racah sum lies between 0 and one of them.
    const long A = w.racah[0].get_si(), B = w.racah[1].get_si(), C = w.racah[2].get_si(), Dk = w.racah[3].get_si(),
               E = w.racah[4].get_si();

    // The loop visits every k from 0 to A, the skipped ones included.
    std::uint64_t steps = 2;
    for (long k = 0; k <= A; ++k) steps += racah_pass_steps(k, B, C, Dk, E);
    TRY(budget_steps(steps));
    RacahNest nest = racah_nest(A, B, C, Dk, E);

    TRY(budget_steps(3));
    const mpq_class s = racah_fraction(std::move(nest), A, B, C, Dk, E);
    const int sign = s >= 0 ? 1 : -1;
    if (by_primes) {
        // The prefactor is factorials only: the exponent of each prime in it is counted (Legendre), and
        // the primes with a positive count make its numerator, the others its denominator, so it comes
        // in lowest terms without a reduction.
        unsigned long largest = two_J_plus_1.get_ui();
        for (const mpz_class& x : arguments) largest = std::max(largest, x.get_ui());
        WordProduct numerator, denominator;
        unsigned long odd_factor = two_J_plus_1.get_ui();  // 2J + 1 is at most the largest argument
        std::vector<unsigned long> storage;
        for (const unsigned long p : primes_up_to(largest, storage)) {
            long e = 0;
            for (; odd_factor % p == 0; odd_factor /= p) ++e;
            for (std::size_t i = 0; i < std::size(arguments); ++i) {
                const long v = factorial_exponent(arguments[i].get_ui(), p);
                e += &arguments[i] == &sum_argument ? -v : v;
            }
            if (e > 0) numerator.times_power(p, e);
            if (e < 0) denominator.times_power(p, -e);
        }
        pref.get_num() = numerator.done();
        pref.get_den() = denominator.done();
    }
    // s in lowest terms makes s^2 in lowest terms too: squared part by part, without a reduction.
    mpq_class s_squared;
    mpz_mul(s_squared.get_num_mpz_t(), s.get_num_mpz_t(), s.get_num_mpz_t());
    mpz_mul(s_squared.get_den_mpz_t(), s.get_den_mpz_t(), s.get_den_mpz_t());
    return coupling_result(sign, pref * s_squared);
}

}  // namespace quantum_physics
