// Runtime errors: PyError, the Result type every fallible operation returns, the TRY macro, and the
// one exception type (InternalFault) that stands for a broken invariant rather than a Python error.
#pragma once

#include <cstdint>
#include <expected>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

enum class ErrKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
    ErrKind kind = ErrKind::Other;
    std::string message;  // empty and unused for ZeroDivision, Overflow and Index

    friend bool operator==(const PyError&, const PyError&) = default;
};

template <class T>
using Result = std::expected<T, PyError>;

inline std::unexpected<PyError> fail(ErrKind kind, std::string message = {}) {
    return std::unexpected(PyError{kind, std::move(message)});
}
inline std::unexpected<PyError> fail(PyError e) { return std::unexpected(std::move(e)); }

inline std::unexpected<PyError> value_error(std::string m) { return fail(ErrKind::Value, std::move(m)); }
inline std::unexpected<PyError> type_error(std::string m) { return fail(ErrKind::Type, std::move(m)); }
inline std::unexpected<PyError> unsupported(std::string m) { return fail(ErrKind::Unsupported, std::move(m)); }
inline std::unexpected<PyError> zero_division() { return fail(ErrKind::ZeroDivision); }
inline std::unexpected<PyError> overflow_error() { return fail(ErrKind::Overflow); }
inline std::unexpected<PyError> index_error() { return fail(ErrKind::Index); }

// The kind's name: "Value", "ZeroDivision", ...
std::string_view error_kind_name(ErrKind kind);

// The text form used in debug prints and internal-fault messages: Name or Name("message").
std::string error_text(const PyError& e);

// Whether an `except <class_name>` clause catches e: the kind of that class, or Other with that name.
bool error_matches(const PyError& e, ErrKind kind, std::string_view class_name);

// A broken invariant (a borrow conflict, an impossible state). Never a PyError: it stops the whole
// computation and is caught only where a worker thread starts.
class InternalFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template <class T, class E>
T try_take(std::expected<T, E>& r) {
    return std::move(*r);
}
template <class E>
void try_take(std::expected<void, E>&) {}
}  // namespace detail

}  // namespace vorn

// Evaluates a Result; on error returns it from the enclosing function, else yields the value.
#define TRY(...)                                                         \
    ({                                                                   \
        auto&& vorn_try_r_ = (__VA_ARGS__);                              \
        if (!vorn_try_r_) return std::unexpected(std::move(vorn_try_r_).error()); \
        ::vorn::detail::try_take(vorn_try_r_);                           \
    })
