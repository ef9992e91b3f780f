// Output rounding and the validators that several procedures share.

#include <charconv>
#include <cmath>
#include <string>

#include "lib.h"
#include "numeric/pymath.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"
#include "runtime/pyfmt.h"

namespace quantum_physics {

using namespace vorn;

namespace {

Result<ValueVec> sequence_items(const PyValue& v) {
    if (v.is(Kind::Tuple)) return v.payload<TupleCell>().items;
    auto& l = v.payload<ListCell>();
    ReadBorrow g(l.flag);
    return l.items;
}

// float(format(x, ".12g")): the printf %.12g digits read back as a double. to_chars with a precision is
// that conversion without the process locale and without allocating.
double round_to_12_digits(double x) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 12);
    double r = 0.0;
    std::from_chars(buf, end, r);
    return r;
}

Result<PyValue> round_nested(const PyValue& v, int depth) {
    switch (v.kind()) {
    case Kind::Bool:
    case Kind::Str: return v;
    case Kind::List:
    case Kind::Tuple: {
        if (depth >= kMaxOutputNesting) return fail(ErrKind::Other, "RecursionError");
        ValueVec items = TRY(sequence_items(v));
        for (PyValue& item : items) item = TRY(round_nested(item, depth + 1));
        return make_list(std::move(items));
    }
    case Kind::Complex: {
        const Complex z = v.as_complex();
        const PyValue re = TRY(round_nested(PyValue::floating(z.re), depth));
        const PyValue im = TRY(round_nested(PyValue::floating(z.im), depth));
        return PyValue::complex(re.as_float(), im.as_float());
    }
    default: break;
    }
    if (value_eq(v, PyValue::integer(0))) return PyValue::floating(0.0);
    // math.isfinite converts first: no number is a Type error, an integer beyond the double range Overflow.
    const double x = TRY(value_to_f64(v));
    if (!std::isfinite(x)) return v;
    switch (v.kind()) {
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Fraction:
        // format() gives these the %.12g digits of their nearest double: read back without the texts.
        return op_add(PyValue::floating(round_to_12_digits(x)), PyValue::floating(0.0));
    default: {
        // Any other kind (an Mpf) takes format()'s own road, which refuses it.
        const std::string text = TRY(format_value(v, ".12g"));
        const PyValue read = TRY(builtin_float(make_str(std::string_view(text))));
        return op_add(read, PyValue::floating(0.0));
    }
    }
}

}  // namespace

Result<PyValue> round_output(const PyValue& v) { return round_nested(v, 0); }

Result<std::vector<ValuePair>> item_pairs(const PyValue& d) {
    const PyValue items = TRY(call_method(d, "items", {}));
    std::vector<ValuePair> pairs;
    for (const PyValue& item : TRY(value_iterate(items))) {
        ValueVec kv = TRY(value_iterate(item));
        if (kv.size() < 2)
            return value_error("not enough values to unpack (expected 2, got " + std::to_string(kv.size()) + ")");
        if (kv.size() > 2) return value_error("too many values to unpack (expected 2)");
        pairs.emplace_back(std::move(kv[0]), std::move(kv[1]));
    }
    return pairs;
}

Result<PyValue> finish_outputs(const PyValue& d) {
    std::vector<ValuePair> pairs = TRY(item_pairs(d));
    for (auto& [key, value] : pairs) value = TRY(round_output(value));
    return make_dict(std::move(pairs));
}

Result<PyValue> require_positive_whole(const PyValue& x, const PyValue& name) {
    if (TRY(op_lt(x, PyValue::integer(1)))) return value_error(value_str(name) + " must be a positive whole number");
    return PyValue::none();
}

Result<bool> is_finite(const PyValue& x) { return value_truthy(TRY(call_math_function("isfinite", x))); }

Result<PyValue> snap_to_zero(const PyValue& x, const PyValue& scale) {
    const PyValue magnitude = TRY(builtin_abs(x));
    const PyValue bound = TRY(op_mul(PyValue::floating(1e-12), scale));
    if (TRY(op_le(magnitude, bound))) return PyValue::floating(0.0);
    return x;
}

Result<PyValue> read_vector3(const PyValue& v, const PyValue& name) {
    if (TRY(value_len(v)).as_int() != 3) return value_error(value_str(name) + " needs three components");
    ValueVec items = TRY(value_iterate(v));
    for (PyValue& item : items) item = TRY(builtin_float(item));
    return make_list(std::move(items));
}

}  // namespace quantum_physics
