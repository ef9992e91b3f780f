// mpmath.fsum above double precision: every item added at the working precision plus 64 bits, the
// sum rounded once.
#include "numeric/pymp.h"
#include "numeric/pympf.h"

namespace vorn {

Result<PyValue> mpmath_fsum(std::span<const PyValue> items) {
    const std::uint64_t p = working_precision();
    TempFloat acc(static_cast<mpfr_prec_t>(p + 64));
    mpfr_set_zero(acc.get(), 1);
    for (const PyValue& item : items) {
        const MpfView x(item);
        if (!x) return type_error("fsum of a non-number");
        mpfr_add(acc.get(), acc.get(), x.get(), MPFR_RNDN);
    }
    return mpf_result_value(acc.get());
}

}  // namespace vorn
