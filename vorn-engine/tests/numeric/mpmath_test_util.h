// Calling the mpmath module from tests: argument lists, results read back, error expectations.
#pragma once

#include <initializer_list>
#include <string>

#include "numeric/pympf_module.h"
#include "numeric_test_util.h"

namespace vorn::test {

inline Result<PyValue> mp_call(std::string_view name, std::initializer_list<PyValue> args) {
    const ValueVec v(args);
    return call_mpmath_function(name, v);
}

inline PyValue F(double x) { return PyValue::floating(x); }
inline PyValue I(std::int64_t n) { return PyValue::integer(n); }

// An Mpf value holding exactly the number of an mpf:... text.
inline PyValue exact_mpf(const std::string& text) { return parse_operand(text); }

inline std::string describe(const Result<PyValue>& r) {
    if (!r) return "error " + error_text(r.error());
    return value_repr(*r);
}

// A Function value of one double argument.
template <class Fn>
PyValue f64_function(Fn fn) {
    return make_function([fn](std::span<const PyValue> a) -> Result<PyValue> {
        const double x = TRY(value_to_f64(a[0]));
        return PyValue::floating(fn(x));
    });
}

}  // namespace vorn::test
