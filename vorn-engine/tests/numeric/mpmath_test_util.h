// Calling the mpmath module from tests, and Function values to hand it.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "numeric/pympf_module.h"
#include "numeric_test_util.h"

namespace vorn::test {

inline Result<PyValue> mp_call(std::string_view name, std::initializer_list<PyValue> args) {
    const ValueVec v(args);
    return call_mpmath_function(name, v);
}

// A Function value of one double argument.
template <class Fn>
PyValue f64_function(Fn fn) {
    return make_function([fn](std::span<const PyValue> a) -> Result<PyValue> {
        const double x = TRY(value_to_f64(a[0]));
        return PyValue::floating(fn(x));
    });
}

// A Function of one double argument that counts its calls; f gives the result of the double.
struct Counted {
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    PyValue fn;
    template <class Fn>
    explicit Counted(Fn f) {
        auto n = calls;
        fn = make_function([n, f](std::span<const PyValue> a) -> Result<PyValue> {
            ++*n;
            return f(TRY(value_to_f64(a[0])));
        });
    }
};

}  // namespace vorn::test
