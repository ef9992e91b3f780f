#include <cmath>

#include "numeric/pymath.h"

namespace vorn {

double vector_norm(std::span<double> v, double max, bool found_nan) {
    if (std::isinf(max)) return max;  // an infinity wins over a NaN
    if (found_nan) return NAN;
    if (max == 0.0 || v.size() < 2) return max;
    int e = 0;
    std::frexp(max, &e);
    if (e < -1023) {
        // Scale subnormal inputs up so the squares keep their bits.
        for (double& x : v) x *= 0x1p1022;
        return vector_norm(v, max * 0x1p1022, false) * 0x1p-1022;
    }
    const double scale = std::ldexp(1.0, -e);
    double csum = 1.0, frac1 = 0.0, frac2 = 0.0;
    for (double x : v) {
        x *= scale;
        const double hi = x * x;
        const double lo = std::fma(x, x, -hi);
        const double s = csum + hi;
        const double t = (csum - s) + hi;
        csum = s;
        frac1 += lo;
        frac2 += t;
    }
    double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
    const double hi = -h * h;
    const double lo = std::fma(-h, h, -hi);
    const double s = csum + hi;
    const double t = (csum - s) + hi;
    csum = s;
    frac1 += lo;
    frac2 += t;
    const double x = csum - 1.0 + (frac1 + frac2);
    h += x / (2.0 * h);
    return h / scale;
}

mpz_class fraction_round_half_even(const mpq_class& q) {
    mpz_class f;
    mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    const mpq_class r = q - mpq_class(f);
    const int c = cmp(r, mpq_class(1, 2));
    if (c > 0 || (c == 0 && mpz_odd_p(f.get_mpz_t()))) f += 1;
    return f;
}

}  // namespace vorn
