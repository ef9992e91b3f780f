// str() and repr() of values, and the decimal text of integers under Python's 4300-digit limit.
#include <algorithm>
#include <cmath>

#include "numeric/pympf.h"
#include "runtime/num.h"
#include "runtime/pyre.h"
#include "runtime/py.h"
#include "sym/pysym.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxStrDigits = 4300;

// Writes out every digit. The digit limit of bigint_to_decimal does not apply to the parts of a
// Fraction.
std::string fraction_part(const mpz_class& n) { return n.get_str(10); }

// `active` holds the containers being printed on this call path; one met again prints as "[...]",
// "(...)", "{...}" or "set(...)" as in Python, so a container that holds itself still has a text.
void repr_into(std::string& out, const PyValue& v, std::vector<const Cell*>& active);

// Writes only the items and the commas between them. The caller writes the brackets and passes on
// its own `active`, so nesting is tracked through all levels.
template <class Items>
void repr_seq(std::string& out, const Items& items, std::vector<const Cell*>& active) {
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        repr_into(out, item, active);
    }
}

// Keeps a container in `active` exactly as long as its text is being written, whichever return
// ends it. Only the enclosing containers are therefore listed: with x = [1], the list [x, x]
// prints as [[1], [1]] and not with a "[...]" in it. Guards must end in reverse order of creation,
// since the destructor drops the last entry.
struct ActiveGuard {
    std::vector<const Cell*>& active;
    ActiveGuard(std::vector<const Cell*>& a, const Cell* c) : active(a) { active.push_back(c); }
    ~ActiveGuard() { active.pop_back(); }
};

bool is_active(const std::vector<const Cell*>& active, const Cell* c) {
    return std::find(active.begin(), active.end(), c) != active.end();
}

void repr_into(std::string& out, const PyValue& v, std::vector<const Cell*>& active) {
    // The first switch picks the short form for a container and sends every other kind to
    // value_repr. Containers must not go that way, because value_repr starts a new empty `active`
    // and a cycle would then recurse without end.
    const char* again;
    switch (v.kind()) {
    case Kind::List: again = "[...]"; break;
    case Kind::Tuple: again = "(...)"; break;
    case Kind::Dict: again = "{...}"; break;
    case Kind::Set: again = "set(...)"; break;
    default: out += value_repr(v); return;
    }
    // The test comes before the push, otherwise each container would find itself.
    if (is_active(active, v.cell())) {
        out += again;
        return;
    }
    ActiveGuard ag(active, v.cell());
    switch (v.kind()) {
    case Kind::List: {
        auto& c = v.payload<ListCell>();
        // Held while all nested items are written, not just while the list is opened. A list
        // inside itself returns at the test above before it would borrow a second time.
        ReadBorrow g(c.flag);
        out += '[';
        repr_seq(out, c.items, active);
        out += ']';
        return;
    }
    case Kind::Tuple: {
        const auto& items = v.payload<TupleCell>().items;
        out += '(';
        repr_seq(out, items, active);
        // A tuple of one item needs the comma, as (1,) differs from (1).
        if (items.size() == 1) out += ',';
        out += ')';
        return;
    }
    case Kind::Dict: {
        auto& c = v.payload<DictCell>();
        ReadBorrow g(c.flag);
        out += '{';
        bool first = true;
        for (const auto& [k, x] : c.items) {
            if (!first) out += ", ";
            first = false;
            repr_into(out, k, active);
            out += ": ";
            repr_into(out, x, active);
        }
        out += '}';
        return;
    }
    // Only Set can arrive here, since the first switch has returned for the kinds not named above.
    default: {
        auto& c = v.payload<SetCell>();
        ReadBorrow g(c.flag);
        // An empty pair of braces would read as a dict.
        if (c.items.empty()) {
            out += "set()";
            return;
        }
        out += '{';
        repr_seq(out, c.items, active);
        out += '}';
        return;
    }
    }
}

// The offset must lie on a character boundary. In "é1" the byte offset 2 gives 1, as the first
// letter takes two bytes.
std::size_t char_count_before(std::string_view s, std::int64_t byte_offset) {
    return utf8_length(s.substr(0, static_cast<std::size_t>(byte_offset)));
}

}  // namespace

PyError int_digit_limit_error() {
    // Appended piece by piece: g++ 12 warns falsely (-Warray-bounds) on a literal + temporary string here.
    std::string message = "Exceeds the limit (";
    message += std::to_string(kMaxStrDigits);
    message += " digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit";
    return PyError{ErrKind::Value, std::move(message)};
}

Result<std::string> bigint_to_decimal(const mpz_class& n) {
    // The bit length settles most cases cheaply. 10**4300 has 14285 bits, so a shorter number has
    // at most 4300 digits, and one of 14289 bits or more has too many and is refused before the
    // costly conversion. Only the narrow band from 14285 to 14288 bits needs its digits counted.
    const std::size_t bits = bigint_bit_length(n);
    if (bits >= 14289) return fail(int_digit_limit_error());
    std::string s = n.get_str(10);
    if (bits >= 14285) {
        // The minus sign is not a digit and does not count toward the limit.
        const std::size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
        if (digits > kMaxStrDigits) return fail(int_digit_limit_error());
    }
    return s;
}

std::string string_repr(std::string_view s) {
    const bool has_single = s.find('\'') != std::string_view::npos;
    const bool has_double = s.find('"') != std::string_view::npos;
    // Single quotes are the default. Double quotes are used when that avoids escaping, as in
    // "it's". A text with both kinds gets single quotes, and its single quotes are escaped.
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out;
    out.reserve(s.size() + 2);
    out += quote;
    static constexpr char hex[] = "0123456789abcdef";
    for (char ch : s) {
        // char may be signed, in which case a byte from 0x80 up would be negative, pass for a
        // control character and index hex out of range.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (ch == quote) {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            // Two hex digits, high half first: 0x1B becomes \x1b.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            // Bytes from 0x80 up also come here unchanged, so UTF-8 sequences stay whole.
            out += ch;
        }
    }
    out += quote;
    return out;
}

std::string complex_repr(double re, double im) {
    const std::string t = complex_part_repr(im);
    // A real part of +0.0 is dropped, so the text is like 2j. A real part of -0.0 is kept and
    // printed in parentheses, which is why the sign bit is tested as well.
    if (re == 0.0 && !std::signbit(re)) return t + "j";
    std::string out = "(";
    out += complex_part_repr(re);
    // The imaginary part brings its own minus sign but no plus: (1-2j) against (1+2j).
    if (t[0] != '-') out += '+';
    out += t;
    out += "j)";
    return out;
}

std::string value_repr(const PyValue& v) {
    switch (v.kind()) {
    case Kind::None: return "None";
    case Kind::Bool: return v.as_bool() ? "True" : "False";
    case Kind::Int: return std::to_string(v.as_int());
    case Kind::BigInt: {
        // This function returns plain text and has no way to report an error, so an integer past
        // the digit limit is described by its size: 10**5000 gives <int of 16610 bits>.
        auto s = bigint_to_decimal(v.as_bigint());
        if (s) return std::move(*s);
        return "<int of " + std::to_string(bigint_bit_length(v.as_bigint())) + " bits>";
    }
    case Kind::Float: return float_repr(v.as_float());
    case Kind::Complex: return complex_repr(v.as_complex().re, v.as_complex().im);
    case Kind::Fraction:
        return "Fraction(" + fraction_part(v.as_fraction().get_num()) + ", " +
               fraction_part(v.as_fraction().get_den()) + ")";
    case Kind::Str: return string_repr(v.as_str());
    case Kind::List: case Kind::Tuple: case Kind::Dict: case Kind::Set: {
        std::string out;
        std::vector<const Cell*> active;
        repr_into(out, v, active);
        return out;
    }
    case Kind::Function: return "<function>";
    case Kind::Pattern: return "re.compile(" + string_repr(v.payload<RePattern>().pattern) + ")";
    case Kind::Match: {
        const auto& m = v.payload<ReMatch>();
        const std::string_view subject = m.subject.as_str();
        // Span 0 is the whole match. The spans are byte offsets: they cut the matched text
        // directly but are printed as character positions. For "1" found in "é1" the bytes 2 to 3
        // print as span=(1, 2).
        const auto [s, e] = m.spans.at(0);
        return "<re.Match object; span=(" + std::to_string(char_count_before(subject, s)) + ", " +
               std::to_string(char_count_before(subject, e)) + "), match=" +
               string_repr(subject.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s))) + ">";
    }
    case Kind::Expr: return symexpr_display(v.payload<ExprCell>().e);
    case Kind::Poly: {
        const Poly& p = v.payload<PolyCell>().p;
        return "Poly(" + symexpr_display(poly_to_expr(p)) + ", " + *p.gen + ", domain='QQ')";
    }
    // The value passes through a double, so digits beyond a double's precision do not show.
    case Kind::Mpf: return "mpf('" + float_repr(mpf_to_f64(v.payload<MpfCell>().v.get())) + "')";
    }
    return "";
}

std::string value_str(const PyValue& v) {
    // Only a text and a Fraction differ from their repr, and only at the top level. Items inside a
    // container keep the repr form, so the str of a list holding a is ['a'] with its quotes.
    if (v.is(Kind::Str)) return std::string(v.as_str());
    if (v.is(Kind::Fraction)) {
        const mpq_class& q = v.as_fraction();
        // A whole fraction prints without its denominator: 3/1 gives 3, while 3/4 gives 3/4.
        if (q.get_den() == 1) return fraction_part(q.get_num());
        return fraction_part(q.get_num()) + "/" + fraction_part(q.get_den());
    }
    return value_repr(v);
}

std::vector<std::string> repr_items(std::span<const PyValue> items) {
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const auto& v : items) out.push_back(value_repr(v));
    return out;
}

}  // namespace vorn
