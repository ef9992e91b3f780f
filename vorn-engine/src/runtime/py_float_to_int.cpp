#include <cmath>

#include "runtime/py_builtins.h"

namespace vorn {

Result<PyValue> float_to_int(double x) {
    if (std::fabs(x) < 9.2e18) return PyValue::integer(static_cast<std::int64_t>(x));
    if (!std::isfinite(x)) return beyond_64_bits();
    // Beyond the 64-bit path every double is an integer: its exact value.
    mpz_class n;
    mpz_set_d(n.get_mpz_t(), x);
    return bigint_normalize(std::move(n));
}

}  // namespace vorn
