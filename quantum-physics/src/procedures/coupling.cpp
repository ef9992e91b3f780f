// Exact angular-momentum coupling: half-whole numbers, exact factorials and Racah's formula for the
// Clebsch-Gordan coefficient.
//
// The validation and the selection rules run on runtime values, operator by operator. Past them every
// quantity is a whole number, and the factorials and the Racah sum are computed on GMP integers
// directly: the factorials by mpz_fac_ui and the alternating sum over one common denominator, each term
// from the one before by a small-integer factor. That keeps large j usable (the term-by-term sum of
// reduced fractions costs about j^3). The runtime's limits still hold where they would: a factorial
// argument beyond 64 bits or above 200000 and an integer product beyond 4,194,304 bits end the
// coupling, which refuses such angular momenta as too large, and every operation the formula stands
// for counts against the work budget.

#include "procedures/coupling.h"

#include <algorithm>
#include <string>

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

// sum over k of (-1)^k / (k! (A-k)! (B-k)! (C-k)! (D+k)! (E+k)!), the k with a negative argument left
// out, as an exact fraction. Over the common denominator kmax! (A-kmin)! (B-kmin)! (C-kmin)! (D+kmax)!
// (E+kmax)! each numerator follows from the one before by (A-k)(B-k)(C-k) / ((k+1)(D+k+1)(E+k+1)), a
// division that is always exact.
mpq_class racah_sum(long A, long B, long C, long D, long E) {
    const long kmin = std::max({0L, -D, -E});
    const long kmax = std::min({A, B, C});
    if (kmin > kmax) return 0;

    auto fac = [](long n) {
        mpz_class r;
        mpz_fac_ui(r.get_mpz_t(), static_cast<unsigned long>(n));
        return r;
    };
    mpz_class den = fac(kmax);
    den *= fac(A - kmin);
    den *= fac(B - kmin);
    den *= fac(C - kmin);
    den *= fac(D + kmax);
    den *= fac(E + kmax);

    mpz_class term = product_range(kmin + 1, kmax);
    term *= product_range(D + kmin + 1, D + kmax);
    term *= product_range(E + kmin + 1, E + kmax);

    mpz_class sum;
    for (long k = kmin;; ++k) {
        if (k % 2 == 0) sum += term;
        else sum -= term;
        if (k == kmax) break;
        // Each factor is at most 200001, so each product of three fits an unsigned long.
        const unsigned long up = static_cast<unsigned long>(A - k) * static_cast<unsigned long>(B - k) *
                                 static_cast<unsigned long>(C - k);
        const unsigned long down = static_cast<unsigned long>(k + 1) * static_cast<unsigned long>(D + k + 1) *
                                   static_cast<unsigned long>(E + k + 1);
        mpz_mul_ui(term.get_mpz_t(), term.get_mpz_t(), up);
        mpz_divexact_ui(term.get_mpz_t(), term.get_mpz_t(), down);
    }
    mpq_class s(sum, den);
    s.canonicalize();
    return s;
}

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

    const mpq_class &qj1 = j1.as_fraction(), &qm1 = m1.as_fraction(), &qj2 = j2.as_fraction(),
                    &qm2 = m2.as_fraction(), &qJ = J.as_fraction(), &qM = M.as_fraction();

    // Prefactor (2J + 1) (J+j1-j2)! (J-j1+j2)! (j1+j2-J)! / (j1+j2+J+1)!, the factorials taken and
    // multiplied in this order, then times (J+M)! (J-M)! (j1-m1)! (j1+m1)! (j2-m2)! (j2+m2)!.
    TRY(budget_steps(2));
    mpz_class N = whole(2 * qJ + 1);
    const mpq_class triangle[] = {qJ + qj1 - qj2, qJ - qj1 + qj2, qj1 + qj2 - qJ};
    for (const mpq_class& arg : triangle) {
        TRY(budget_steps(2));
        TRY(multiply_capped(N, TRY(coupling_factorial(whole(arg)))));
    }
    TRY(budget_steps(3));
    mpz_class D = 1;
    TRY(multiply_capped(D, TRY(coupling_factorial(whole(qj1 + qj2 + qJ + 1)))));
    mpq_class pref(N, D);
    pref.canonicalize();

    const mpq_class projections[] = {qJ + qM, qJ - qM, qj1 - qm1, qj1 + qm1, qj2 - qm2, qj2 + qm2};
    TRY(budget_steps(1));
    mpz_class F = TRY(coupling_factorial(whole(projections[0])));
    for (std::size_t i = 1; i < 6; ++i) {
        TRY(budget_steps(1));
        TRY(multiply_capped(F, TRY(coupling_factorial(whole(projections[i])))));
    }
    TRY(budget_steps(1));
    pref *= F;

    // The factorial arguments above are each at most 200000 now, so these all fit a long; every
    // argument of the Racah sum lies between 0 and one of them.
    const long A = whole(qj1 + qj2 - qJ).get_si();
    const long B = whole(qj1 - qm1).get_si();
    const long C = whole(qj2 + qm2).get_si();
    const long Dk = whole(qJ - qj2 + qm1).get_si();
    const long E = whole(qJ - qj1 - qm2).get_si();

    // The loop visits every k from 0 to A, the skipped ones included.
    std::uint64_t steps = 2;
    for (long k = 0; k <= A; ++k) steps += racah_pass_steps(k, B, C, Dk, E);
    TRY(budget_steps(steps));
    const mpq_class s = racah_sum(A, B, C, Dk, E);

    TRY(budget_steps(3));
    const int sign = s >= 0 ? 1 : -1;
    mpq_class square = pref * s;
    square *= s;
    return coupling_result(sign, std::move(square));
}

}  // namespace quantum_physics
