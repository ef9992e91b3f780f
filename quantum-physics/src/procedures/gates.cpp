// The gate texts: the fixed gates, the angle reader, the rotation gates and the readers of single- and
// two-qubit gate texts, token by token with anchored matches of one pattern each.

#include "procedures/gates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "numeric/pymath.h"
#include "runtime/py_builtins.h"
#include "runtime/py_methods.h"
#include "runtime/pyre.h"
#include "runtime/utf8.h"

namespace quantum_physics {

using namespace vorn;

namespace {

// cos(pi/4) and sin(pi/4) as the double functions give them: their last digits differ.
constexpr double kCosQuarterPi = 0.7071067811865476;
constexpr double kSinQuarterPi = 0.7071067811865475;
constexpr std::size_t kMaxGates = 500;
constexpr std::size_t kExcerptChars = 12;

// Every name a gate token may carry, after upper-casing.
constexpr std::array<std::string_view, 13> kGateNames = {"I",  "H",   "X",  "Y",  "Z",  "S", "SDG",
                                                         "T",  "TDG", "RX", "RY", "RZ", "P"};

PyValue row(PyValue a, PyValue b) { return make_tuple({std::move(a), std::move(b)}); }
PyValue matrix(PyValue a, PyValue b, PyValue c, PyValue d) {
    return make_tuple({row(std::move(a), std::move(b)), row(std::move(c), std::move(d))});
}

Result<PyValue> init_gate_matrices() {
    const PyValue zero = PyValue::integer(0), one = PyValue::integer(1);
    const PyValue i = PyValue::complex(0.0, 1.0), minus_i = PyValue::complex(-0.0, -1.0);
    const PyValue h = PyValue::floating(kHadamardEntry), minus_h = PyValue::floating(-kHadamardEntry);
    return make_dict({
        {str("I"), matrix(one, zero, zero, one)},
        {str("H"), matrix(h, h, h, minus_h)},
        {str("X"), matrix(zero, one, one, zero)},
        {str("Y"), matrix(zero, minus_i, i, zero)},
        {str("Z"), matrix(one, zero, zero, PyValue::integer(-1))},
        {str("S"), matrix(one, zero, zero, i)},
        {str("SDG"), matrix(one, zero, zero, minus_i)},
        {str("T"), matrix(one, zero, zero, PyValue::complex(kCosQuarterPi, kSinQuarterPi))},
        {str("TDG"), matrix(one, zero, zero, PyValue::complex(kCosQuarterPi, -kSinQuarterPi))},
    });
}

Result<PyValue> init_gate_token_pattern() {
    return regex_compile(R"(\s*(SDG|TDG|RX|RY|RZ|H|X|Y|Z|S|T|I|P)(?:\s*\(([^)]*)\))?\s*(?:,|\s|$))", kReIgnoreCase);
}

Result<PyValue> init_two_qubit_token_pattern() {
    return regex_compile(R"(\s*(?:(CNOT|CX)(01|10)|(CZ)|(SWAP)|(SDG|TDG|RX|RY|RZ|H|X|Y|Z|S|T|I|P)([01]))"
                         R"((?:\s*\(([^)]*)\))?)\s*(?:,|\s|$))",
                         kReIgnoreCase);
}

// pi only in lower case, or as the letter π; no exponent.
Result<PyValue> init_angle_pattern() {
    return regex_compile(R"(\s*([-+]?)\s*(\d+(?:\.\d*)?|\.\d+)?\s*\*?\s*(pi|π)?\s*(?:/\s*(\d+(?:\.\d*)?))?\s*)", 0);
}

QUANTUM_PHYSICS_CONSTANT_CELL(gate_token_pattern, init_gate_token_pattern)
QUANTUM_PHYSICS_CONSTANT_CELL(two_qubit_token_pattern, init_two_qubit_token_pattern)
QUANTUM_PHYSICS_CONSTANT_CELL(angle_pattern, init_angle_pattern)

bool is_rotation_name(std::string_view name) { return name == "RX" || name == "RY" || name == "RZ" || name == "P"; }

// Group g of the match at hand as a Str, None when it took no part.
PyValue group_value(const ReScan& scan, std::size_t g) {
    const auto [start, end] = scan.span(g);
    if (start < 0) return PyValue::none();
    return make_str(scan.text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

// "cannot read the gate at" and the next twelve characters from byte offset pos.
std::unexpected<PyError> unreadable_at(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    for (std::size_t k = 0; k < kExcerptChars && end < text.size(); ++k) end = utf8_char_end(text, end);
    return value_error("cannot read the gate at " + string_repr(text.substr(pos, end - pos)));
}

// The upper-case name of group g. A name the pattern took only by case folding, such as İ (whose
// upper case stays İ), names no gate and leaves the token unreadable.
Result<std::optional<PyValue>> gate_name(const ReScan& scan, std::size_t g) {
    const auto [start, end] = scan.span(g);
    const std::string_view written =
        scan.text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    std::string upper;
    if (std::all_of(written.begin(), written.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // ASCII letters upper-case alike everywhere; only other letters need the runtime's tables.
        for (char c : written) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else {
        upper = TRY(str_method(make_str(written), "upper", {})).as_str();
    }
    for (std::string_view known : kGateNames)
        if (upper == known) return make_str(std::move(upper));
    return std::nullopt;
}

// A gate's angle (None for a fixed gate) and matrix: the fixed gate's own Tuple, or a new rotation.
// angle_text is the text between the token's parentheses, None without them; `example` is the token
// the needs-an-angle refusal suggests.
struct GateEntry {
    PyValue angle, matrix;
};

Result<GateEntry> gate_entry(const PyValue& name, const PyValue& angle_text, const std::string& example) {
    const std::string_view n = name.as_str();
    if (is_rotation_name(n)) {
        if (angle_text.is_none()) return value_error(std::string(n) + " needs an angle, e.g. " + example + "(pi/2)");
        PyValue angle = TRY(read_gate_angle(angle_text));
        PyValue matrix = TRY(rotation_gate_matrix(name, angle));
        return GateEntry{std::move(angle), std::move(matrix)};
    }
    if (!angle_text.is_none()) return value_error(std::string(n) + " takes no angle");
    return GateEntry{PyValue::none(), TRY(get_item(TRY(get_gate_matrices()), name))};
}

// The token loop both readers share: the stripped text read from its start by anchored matches of
// `pattern`, each match turned into one item by read_token(scan, pos); the count is tested only
// after the whole text, so an unreadable token anywhere wins over the count.
template <class ReadToken>
Result<PyValue> read_gate_tokens(const PyValue& text, const PyValue& pattern, std::string_view empty_message,
                                 ReadToken&& read_token) {
    if (!text.is(Kind::Str)) return value_error(std::string(empty_message));
    const PyValue stripped = TRY(str_method(text, "strip", {}));
    const std::string_view s = stripped.as_str();
    if (s.empty()) return value_error(std::string(empty_message));

    ReScan scan(pattern.payload<RePattern>(), s);
    // A token takes at least a name and a separator: one allocation holds every item.
    ValueVec items;
    items.reserve(std::min((s.size() + 1) / 2, kMaxGates + 1));
    std::size_t pos = 0;
    while (pos < s.size()) {
        const bool found = TRY(scan.find(pos, ReAnchor::Start));
        const std::size_t end = found ? static_cast<std::size_t>(scan.span(0).second) : pos;
        if (end == pos) return unreadable_at(s, pos);
        items.push_back(TRY(read_token(scan, pos)));
        pos = end;
    }
    if (items.size() > kMaxGates) return value_error("at most 500 gates");
    return make_list(std::move(items));
}

}  // namespace

QUANTUM_PHYSICS_CONSTANT_CELL(get_gate_matrices, init_gate_matrices)

Result<PyValue> read_gate_angle(const PyValue& text) {
    auto refuse = [&] {
        return value_error("cannot read the angle " + value_repr(text) + " (write e.g. 0.5, pi/4, -3pi/2)");
    };
    if (!text.is(Kind::Str)) return type_error("expected string or bytes-like object");
    const PyValue pattern = TRY(angle_pattern());
    ReScan scan(pattern.payload<RePattern>(), text.as_str());
    if (!TRY(scan.find(0, ReAnchor::Both))) return refuse();
    const PyValue number = group_value(scan, 2), divisor = group_value(scan, 4);
    const bool pi = scan.span(3).first >= 0;
    if (number.is_none() && !pi) return refuse();

    // Number, then pi, then the divisor, then the sign: -3pi/2 is -((3.0 pi) / 2.0).
    PyValue value = number.is_none() ? PyValue::floating(1.0) : TRY(builtin_float(number));
    if (pi) value = TRY(op_mul(value, PyValue::floating(std::numbers::pi)));
    if (!divisor.is_none()) {
        const PyValue d = TRY(builtin_float(divisor));
        // pi/0 is no angle: the writer meant something else, so it is refused as unreadable.
        if (value_eq(d, PyValue::integer(0))) return refuse();
        value = TRY(op_div(value, d));
    }
    // A number too long for a double reads as infinity, which no gate can turn by.
    if (!std::isfinite(value.as_float())) return refuse();
    const auto [sign, sign_end] = scan.span(1);
    if (sign_end > sign && text.as_str()[static_cast<std::size_t>(sign)] == '-') value = TRY(op_neg(value));
    return value;
}

Result<PyValue> rotation_gate_matrix(const PyValue& name, const PyValue& t) {
    const PyValue half = TRY(op_div(t, PyValue::integer(2)));
    const PyValue c = TRY(call_math_function("cos", half));
    const PyValue s = TRY(call_math_function("sin", half));
    const std::string_view n = name.is(Kind::Str) ? name.as_str() : std::string_view();
    if (n == "RX") {
        const PyValue minus_i = PyValue::complex(-0.0, -1.0);
        PyValue m01 = TRY(op_mul(minus_i, s));
        PyValue m10 = TRY(op_mul(minus_i, s));
        return matrix(c, std::move(m01), std::move(m10), c);
    }
    if (n == "RY") return matrix(c, TRY(op_neg(s)), s, c);
    const PyValue zero = PyValue::integer(0);
    if (n == "RZ") {
        PyValue e1 = TRY(call_cmath_function("exp", TRY(op_mul(PyValue::complex(-0.0, -0.5), t))));
        PyValue e2 = TRY(call_cmath_function("exp", TRY(op_mul(PyValue::complex(0.0, 0.5), t))));
        return matrix(std::move(e1), zero, zero, std::move(e2));
    }
    PyValue phase = TRY(call_cmath_function("exp", TRY(op_mul(PyValue::complex(0.0, 1.0), t))));
    return matrix(PyValue::integer(1), zero, zero, std::move(phase));
}

Result<PyValue> parse_single_qubit_gates(const PyValue& text) {
    const PyValue pattern = TRY(gate_token_pattern());
    return read_gate_tokens(
        text, pattern, "give at least one gate (H, X, Y, Z, S, Sdg, T, Tdg, Rx(t), Ry(t), Rz(t), P(t))",
        [&](const ReScan& scan, std::size_t pos) -> Result<PyValue> {
            const std::optional<PyValue> name = TRY(gate_name(scan, 1));
            if (!name) return unreadable_at(scan.text(), pos);
            GateEntry gate = TRY(gate_entry(*name, group_value(scan, 2), std::string(name->as_str())));
            return make_tuple({*name, std::move(gate.angle), std::move(gate.matrix)});
        });
}

Result<PyValue> parse_two_qubit_gates(const PyValue& text) {
    const PyValue pattern = TRY(two_qubit_token_pattern());
    return read_gate_tokens(
        text, pattern, "give at least one gate (H0, X1, Rz0(pi/2), CNOT01, CNOT10, CZ, SWAP, ...)",
        [&](const ReScan& scan, std::size_t pos) -> Result<PyValue> {
            if (scan.span(1).first >= 0) {
                // Group 2 is "01" or "10": control digit, then target digit.
                const char control = scan.text()[static_cast<std::size_t>(scan.span(2).first)];
                return make_tuple({str("CNOT"), PyValue::integer(control - '0'), PyValue::integer('1' - control)});
            }
            if (scan.span(3).first >= 0) return make_tuple({str("CZ"), PyValue::integer(0), PyValue::integer(1)});
            if (scan.span(4).first >= 0) return make_tuple({str("SWAP"), PyValue::integer(0), PyValue::integer(1)});
            const std::optional<PyValue> name = TRY(gate_name(scan, 5));
            if (!name) return unreadable_at(scan.text(), pos);
            const PyValue digit = group_value(scan, 6);
            const PyValue q = TRY(builtin_int(digit));
            const std::string example = std::string(name->as_str()) + std::string(digit.as_str());
            GateEntry gate = TRY(gate_entry(*name, group_value(scan, 7), example));
            return make_tuple({*name, q, std::move(gate.angle), std::move(gate.matrix)});
        });
}

}  // namespace quantum_physics
