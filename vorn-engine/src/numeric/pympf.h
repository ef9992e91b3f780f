// Arbitrary-precision reals: the per-thread working precision, the Mpf kind of PyValue, and the
// conversions between values and big floats.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <mpfr.h>

#include "runtime/py.h"

namespace vorn {

// An owned MPFR number.
class BigFloat {
public:
    explicit BigFloat(mpfr_prec_t prec) { mpfr_init2(v_, prec); }
    BigFloat(const BigFloat& o) {
        mpfr_init2(v_, mpfr_get_prec(o.v_));
        mpfr_set(v_, o.v_, MPFR_RNDN);
    }
    BigFloat(BigFloat&& o) noexcept {
        mpfr_init2(v_, MPFR_PREC_MIN);
        mpfr_swap(v_, o.v_);
    }
    BigFloat& operator=(BigFloat o) noexcept {
        mpfr_swap(v_, o.v_);
        return *this;
    }
    ~BigFloat() { mpfr_clear(v_); }
    mpfr_ptr get() noexcept { return v_; }
    mpfr_srcptr get() const noexcept { return v_; }

private:
    mpfr_t v_;
};

struct MpfCell : Cell {
    BigFloat v;
    explicit MpfCell(BigFloat x) : v(std::move(x)) {}
};

// The thread's working precision in bits (53 on every thread's first use).
std::uint64_t& working_precision() noexcept;

std::optional<BigFloat> value_to_mpf(const PyValue& v);
double mpf_to_f64(mpfr_srcptr x) noexcept;
PyValue mpf_result_value(BigFloat x);
// Declines (no value) unless a or b is an Mpf and neither is a Complex.
std::optional<Result<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op);
PyValue mpf_neg(const PyValue& v);

}  // namespace vorn
