// The value code of the oracle tables under tests/data (written by tools/gen_runtime_tables.py), and the
// comparison of runtime results with their expected values. The value code is described in that script.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/py.h"
#include "runtime/utf8.h"
#include "value_builders.h"

namespace oracle {

using namespace vorn;

// The rows of a committed table of this code.
inline std::vector<std::vector<std::string>> read_table(const std::string& name) { return vorn::test::table_rows(name); }

// A JSON string at the front of s (which is advanced past it), as UTF-8.
inline std::string take_json_string(std::string_view& s) {
    if (s.empty() || s[0] != '"') throw std::runtime_error("expected a JSON string");
    std::string out;
    std::size_t i = 1;
    auto hex4 = [&](std::size_t at) { return static_cast<char32_t>(std::stoul(std::string(s.substr(at, 4)), nullptr, 16)); };
    while (i < s.size() && s[i] != '"') {
        if (s[i] != '\\') {
            out += s[i++];
            continue;
        }
        const char e = s[i + 1];
        i += 2;
        switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
            char32_t cp = hex4(i);
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && s.substr(i, 2) == "\\u") {
                const char32_t lo = hex4(i + 2);
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 6;
            }
            append_utf8(out, cp);
            break;
        }
        default: out += e;
        }
    }
    s.remove_prefix(i + 1);
    return out;
}

inline std::string take_while(std::string_view& s, std::string_view allowed) {
    std::size_t n = 0;
    while (n < s.size() && allowed.find(s[n]) != std::string_view::npos) ++n;
    std::string out(s.substr(0, n));
    s.remove_prefix(n);
    return out;
}

inline double take_float(std::string_view& s) {
    const std::string t = take_while(s, "0123456789.e+-infa");
    if (t == "nan") return NAN;
    return std::strtod(t.c_str(), nullptr);
}

inline mpz_class take_int(std::string_view& s) { return mpz_class(take_while(s, "-0123456789")); }

inline PyValue take_value(std::string_view& s);

inline ValueVec take_items(std::string_view& s, char close) {
    ValueVec items;
    while (!s.empty() && s[0] != close) {
        items.push_back(take_value(s));
        if (!s.empty() && s[0] == ',') s.remove_prefix(1);
    }
    s.remove_prefix(1);
    return items;
}

inline PyValue take_value(std::string_view& s) {
    const char tag = s.at(0);
    s.remove_prefix(1);
    switch (tag) {
    case 'N': return PyValue::none();
    case 'T': return PyValue::boolean(true);
    case 'F': return PyValue::boolean(false);
    case 'i': return PyValue::integer(take_int(s).get_si());
    case 'I': return make_bigint_raw(take_int(s));
    case 'f': return PyValue::floating(take_float(s));
    case 'c': {
        const double re = take_float(s);
        s.remove_prefix(1);  // 'j'
        return PyValue::complex(re, take_float(s));
    }
    case 'q': {
        mpz_class n = take_int(s);
        s.remove_prefix(1);
        mpq_class q(n, take_int(s));
        q.canonicalize();
        return make_fraction(q);
    }
    case 's': return make_str(take_json_string(s));
    case '[': return make_list(take_items(s, ']'));
    case '(': return make_tuple(take_items(s, ')'));
    case '{': {
        std::vector<ValuePair> pairs;
        while (!s.empty() && s[0] != '}') {
            PyValue k = take_value(s);
            s.remove_prefix(1);  // ':'
            pairs.emplace_back(std::move(k), take_value(s));
            if (!s.empty() && s[0] == ',') s.remove_prefix(1);
        }
        s.remove_prefix(1);
        return make_dict(std::move(pairs));
    }
    default: throw std::runtime_error(std::string("bad value code ") + tag);
    }
}

inline PyValue decode(std::string_view s) { return take_value(s); }

// Comma-separated values (the argument cells).
inline ValueVec decode_args(std::string_view s) {
    ValueVec out;
    while (!s.empty()) {
        out.push_back(take_value(s));
        if (!s.empty() && s[0] == ',') s.remove_prefix(1);
    }
    return out;
}

inline bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Same kind and the same value, bit for bit for floats (a NaN matches any NaN).
inline bool same_value(const PyValue& a, const PyValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Kind::None: return true;
    case Kind::Bool: return a.as_bool() == b.as_bool();
    case Kind::Int: return a.as_int() == b.as_int();
    case Kind::BigInt: return a.as_bigint() == b.as_bigint();
    case Kind::Float: return same_double(a.as_float(), b.as_float());
    case Kind::Complex:
        return same_double(a.as_complex().re, b.as_complex().re) && same_double(a.as_complex().im, b.as_complex().im);
    case Kind::Fraction: return a.as_fraction() == b.as_fraction();
    case Kind::Str: return a.as_str() == b.as_str();
    case Kind::List: case Kind::Tuple: {
        const ValueVec& x = a.is(Kind::List) ? a.payload<ListCell>().items : a.payload<TupleCell>().items;
        const ValueVec& y = b.is(Kind::List) ? b.payload<ListCell>().items : b.payload<TupleCell>().items;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same_value(x[i], y[i])) return false;
        return true;
    }
    case Kind::Dict: {
        const auto& x = a.payload<DictCell>().items;
        const auto& y = b.payload<DictCell>().items;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!same_value(x[i].first, y[i].first) || !same_value(x[i].second, y[i].second)) return false;
        return true;
    }
    default: return false;
    }
}

inline std::string describe(const Result<PyValue>& r) {
    if (!r) return error_text(r.error());
    std::string text = value_repr(*r);
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return std::string(kind_name(r->kind())) + " " + text;
}

// Empty when the result is the expected one, else a description of the difference.
inline std::string mismatch(const Result<PyValue>& r, std::string_view expected) {
    if (!expected.empty() && expected[0] == '!') {
        std::string_view e = expected.substr(1);
        const std::size_t colon = e.find(':');
        const std::string_view kind = e.substr(0, colon);
        bool ok = !r && error_kind_name(r.error().kind) == kind;
        if (ok && colon != std::string_view::npos) {
            std::string_view m = e.substr(colon + 1);
            ok = r.error().message == take_json_string(m);
        }
        return ok ? std::string() : "expected " + std::string(expected) + ", got " + describe(r);
    }
    const PyValue want = decode(expected);
    if (r && same_value(*r, want)) return {};
    return "expected " + std::string(expected) + ", got " + describe(r);
}

}  // namespace oracle
