// Small makers and an outcome type shared by the method tests: a case states its receiver, the call
// and the expected repr (or error) in Python's notation.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/py.h"
#include "runtime/py_methods.h"

namespace vorn::testing {

inline PyValue S(std::string_view s) { return make_str(s); }
inline PyValue I(std::int64_t i) { return PyValue::integer(i); }
inline PyValue F(double x) { return PyValue::floating(x); }
inline PyValue B(bool b) { return PyValue::boolean(b); }
inline PyValue N() { return PyValue::none(); }
inline PyValue L(std::initializer_list<PyValue> xs) { return make_list(ValueVec(xs)); }
inline PyValue T(std::initializer_list<PyValue> xs) { return make_tuple(ValueVec(xs)); }
inline PyValue Set(std::initializer_list<PyValue> xs) { return make_set(unique_values(ValueVec(xs))); }
inline PyValue D(std::initializer_list<std::pair<PyValue, PyValue>> kvs) {
    std::vector<ValuePair> pairs;
    for (const auto& kv : kvs) pairs.emplace_back(kv.first, kv.second);
    return make_dict(std::move(pairs));
}
inline PyValue Big(const char* decimal) { return make_bigint_raw(mpz_class(decimal)); }

// What a call should give: a value shown by its repr, or an error of a kind with a text.
struct Outcome {
    bool is_error = false;
    std::string repr;  // the result's repr when not an error
    ErrKind kind = ErrKind::Other;
    std::string message;
};
inline Outcome ok(std::string repr) { return Outcome{false, std::move(repr), ErrKind::Other, {}}; }
inline Outcome err(ErrKind k, std::string m = {}) { return Outcome{true, {}, k, std::move(m)}; }

inline std::string show(const Result<PyValue>& r) {
    return r ? "value " + value_repr(*r) : "error " + error_text(r.error());
}

inline ::testing::AssertionResult matches(const Result<PyValue>& r, const Outcome& want) {
    if (want.is_error) {
        if (!r && r.error().kind == want.kind && r.error().message == want.message)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "got " << show(r) << ", want error " << error_text(PyError{want.kind, want.message});
    }
    if (r && value_repr(*r) == want.repr) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << show(r) << ", want value " << want.repr;
}

inline Result<PyValue> call(const PyValue& recv, std::string_view name, std::vector<PyValue> args = {}) {
    return call_method(recv, name, args);
}

}  // namespace vorn::testing
