// What the runtime tests share: short builders for runtime values, a one-line text form of operation
// results for table-driven tests, the readers of the committed data tables, and the value encoding of
// the core oracle tables.
#pragma once

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "numeric/pympf.h"
#include "runtime/py.h"
#include "sym/pysym.h"

namespace vorn::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

inline PyValue None() { return PyValue::none(); }
inline PyValue B(bool b) { return PyValue::boolean(b); }
inline PyValue I(std::int64_t i) { return PyValue::integer(i); }
inline PyValue F(double f) { return PyValue::floating(f); }
inline PyValue C(double re, double im) { return PyValue::complex(re, im); }
inline PyValue S(std::string_view s) { return make_str(s); }
// Any integer from its decimal digits or its value, in normal form (Int or BigInt).
inline PyValue N(const char* decimal) { return bigint_normalize(mpz_class(decimal, 10)); }
inline PyValue N(mpz_class n) { return bigint_normalize(std::move(n)); }
inline PyValue QS(const char* num, const char* den) {
    mpq_class q(mpz_class(num, 10), mpz_class(den, 10));
    q.canonicalize();
    return make_fraction(q);
}
inline PyValue Q(long num, long den) { return QS(std::to_string(num).c_str(), std::to_string(den).c_str()); }
inline PyValue L(std::initializer_list<PyValue> items) { return make_list(ValueVec(items)); }
inline PyValue T(std::initializer_list<PyValue> items) { return make_tuple(ValueVec(items)); }
inline PyValue St(std::initializer_list<PyValue> items) { return make_set(unique_values(ValueVec(items))); }
inline PyValue D(std::initializer_list<ValuePair> pairs) { return make_dict(std::vector<ValuePair>(pairs)); }
inline PyValue Fn(NativeFn f) { return make_function(std::move(f)); }
// An Mpf of the given precision read from decimal text.
inline PyValue Mpf(const char* text, mpfr_prec_t prec = 100) {
    BigFloat x(prec);
    mpfr_set_str(x.get(), text, 10, MPFR_RNDN);
    return PyValue::from_cell(Kind::Mpf, new MpfCell(std::move(x)));
}

// Symbolic values, which only the symbolic algebra makes in the program.
inline PyValue Ex(SymExpr e) { return PyValue::from_cell(Kind::Expr, new ExprCell(std::move(e))); }
inline SymExpr Sym(const char* name) { return sym_symbol(name); }
inline PyValue Pl(const char* gen, std::vector<mpq_class> coeffs,
                  SharedSymList sym = {}) {
    return PyValue::from_cell(Kind::Poly, new PolyCell(Poly{std::move(coeffs), SymName(gen), std::move(sym)}));
}

inline std::string_view kind_label(Kind k) {
    static constexpr std::string_view names[kKindCount] = {
        "None", "Bool", "Int", "BigInt", "Float", "Complex", "Fraction", "Str", "List",
        "Tuple", "Dict", "Set", "Function", "Pattern", "Match", "Expr", "Poly", "Mpf"};
    return names[static_cast<int>(k)];
}

// "Kind:repr" for a value, the error's text form (Type("..."), ZeroDivision, ...) for an error.
inline std::string show(const Result<PyValue>& r) {
    if (!r) return error_text(r.error());
    return std::string(kind_label(r->kind())) + ":" + value_repr(*r);
}
template <class T>
std::string show_plain(const Result<T>& r) {
    if (!r) return error_text(r.error());
    if constexpr (std::is_same_v<T, bool>) return *r ? "true" : "false";
    else if constexpr (std::is_same_v<T, Ordering>) return *r == Ordering::Less ? "less" : *r == Ordering::Equal ? "equal" : "greater";
    else return std::to_string(*r);
}

// ---- Stack contents -----------------------------------------------------------------------------------

// Leaves the digit `d` in the stack memory the next call will likely use for its scratch buffers, so
// a reader that runs past the end of the text it was given picks it up.
[[gnu::noinline]] inline void dirty_stack(char d) {
    volatile char junk[16384];
    for (auto& c : junk) c = d;
}

// ---- Text of bytes ------------------------------------------------------------------------------------

// Bytes from their hexadecimal text, two digits each, and back.
inline std::string unhex(std::string_view h) {
    std::string out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out += static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16));
    return out;
}
inline std::string hex(std::string_view s) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// ---- The oracle tables' value encoding ------------------------------------------------------------
//
// Space-separated tokens in prefix form:
//   N            None            T / F        True / False
//   i<decimal>   integer (Int or BigInt by size)
//   f<hex>       Float from C99 hexadecimal text, or inf / -inf / nan
//   c<hex>,<hex> Complex
//   q<num>/<den> Fraction
//   s<hex bytes> Str from its UTF-8 bytes in hexadecimal
//   L<n> / U<n> / S<n>   List / Tuple / Set of the n values that follow
//   D<n>         Dict of the n key-value pairs that follow

class ValueReader {
public:
    explicit ValueReader(std::string_view text) : rest_(text) {}

    PyValue read() {
        const std::string tok = next_token();
        if (tok.empty()) throw std::runtime_error("value text ended early");
        const char tag = tok[0];
        const std::string body = tok.substr(1);
        switch (tag) {
        case 'N': return None();
        case 'T': return B(true);
        case 'F': return B(false);
        case 'i': return bigint_normalize(mpz_class(body, 10));
        case 'f': return F(parse_double(body));
        case 'c': {
            const auto comma = body.find(',');
            return C(parse_double(body.substr(0, comma)), parse_double(body.substr(comma + 1)));
        }
        case 'q': {
            const auto slash = body.find('/');
            return QS(body.substr(0, slash).c_str(), body.substr(slash + 1).c_str());
        }
        case 's': return S(unhex(body));
        case 'L': case 'U': case 'S': {
            ValueVec items;
            const long n = std::stol(body);
            for (long i = 0; i < n; ++i) items.push_back(read());
            if (tag == 'L') return make_list(std::move(items));
            if (tag == 'U') return make_tuple(std::move(items));
            return make_set(std::move(items));  // the generator writes distinct members only
        }
        case 'D': {
            std::vector<ValuePair> pairs;
            const long n = std::stol(body);
            for (long i = 0; i < n; ++i) {
                PyValue k = read();
                PyValue v = read();
                pairs.emplace_back(std::move(k), std::move(v));
            }
            return make_dict(std::move(pairs));
        }
        default: throw std::runtime_error("unknown value tag: " + tok);
        }
    }

    bool at_end() {
        skip_space();
        return rest_.empty();
    }

    static double parse_double(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

private:
    void skip_space() {
        while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
    }
    std::string next_token() {
        skip_space();
        const auto end = rest_.find(' ');
        std::string tok(rest_.substr(0, end));
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        return tok;
    }

    std::string_view rest_;
};

inline PyValue decode_value(std::string_view text) {
    ValueReader r(text);
    PyValue v = r.read();
    if (!r.at_end()) throw std::runtime_error("trailing text after a value");
    return v;
}

// ---- Committed data tables -----------------------------------------------------------------------------

// The lines of a committed table under the test data folder, comments (#) and empty lines left out.
inline std::vector<std::string> data_lines(const std::string& relative_path) {
    const std::string path = std::string(VORN_TEST_DATA) + "/" + relative_path;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// Splits a line at tab characters.
inline std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// The rows of a committed table, each split at tab characters.
inline std::vector<std::vector<std::string>> table_rows(const std::string& relative_path) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : data_lines(relative_path)) rows.push_back(tab_fields(line));
    return rows;
}

}  // namespace vorn::test
