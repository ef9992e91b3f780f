// What the method tests share beside the value builders: an outcome type, its check, and the case
// row of a table of calls. A case states its receiver, the call and the expected repr (or error) in
// Python's notation.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/py.h"
#include "runtime/py_methods.h"
#include "value_builders.h"

namespace vorn::test {

// What a call should give: a value shown by its repr, or an error of a kind with a text.
struct Outcome {
    bool is_error = false;
    std::string repr;  // the result's repr when not an error
    ErrKind kind = ErrKind::Other;
    std::string message;
};
inline Outcome ok(std::string repr) { return Outcome{false, std::move(repr), ErrKind::Other, {}}; }
inline Outcome err(ErrKind k, std::string m = {}) { return Outcome{true, {}, k, std::move(m)}; }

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

// One row of a table of method calls on a receiver made for the row.
struct MethodCase {
    const char* why;
    PyValue recv;
    const char* method;
    std::vector<PyValue> args;
    Outcome want;
};

inline void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.why; }

inline void expect_outcome(const MethodCase& c) { EXPECT_TRUE(matches(call(c.recv, c.method, c.args), c.want)) << c.why; }

}  // namespace vorn::test
