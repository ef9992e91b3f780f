#include "engine/lib.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorn {

double log10_f64(double x) noexcept {
    if (x == 0.0) return -HUGE_VAL;
    if (std::isnan(x) || x == HUGE_VAL) return x + x;
    if (x < 0.0) return NAN;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    int adjust = 0;
    if ((bits >> 52) == 0) {
        // Subnormal: scale into the normal range and count the scaling in the exponent.
        x *= 0x1p54;
        std::memcpy(&bits, &x, sizeof bits);
        adjust = 54;
    }
    const int k = static_cast<int>((bits >> 52) & 0x7FF) - 1023 - adjust;
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // y in [1, 2) for k >= 0, in [0.5, 1) below, so ln y stays small where k' cancels.
    const int kp = k >= 0 ? k : k + 1;
    const std::uint64_t ybits = mantissa | (std::uint64_t{k >= 0 ? 1023u : 1022u} << 52);
    double y;
    std::memcpy(&y, &ybits, sizeof y);
    const double kd = kp;
    return kd * 0.30102999566361177 + (std::log(y) * 0.4342944819032518 + kd * 3.694239077158931e-13);
}

}  // namespace vorn
