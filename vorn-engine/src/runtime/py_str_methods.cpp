// The methods of str. Texts are UTF-8; every width, position and count the methods take or give is in
// characters (Unicode scalar values). Character properties and case mappings come from ICU, so one
// Unicode version serves for all of them.
#include <algorithm>
#include <cstring>

#include <unicode/uchar.h>

#include "runtime/py_methods.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Linear-time substring search (glibc's two-way memmem); npos when absent.
std::size_t find_bytes(std::string_view hay, std::string_view needle, std::size_t from) noexcept {
    // Without this test the length passed to memmem would wrap around. from equal to the size is
    // allowed and searches an empty rest.
    if (from > hay.size()) return std::string_view::npos;
    // An empty needle matches where the search starts, so a loop that steps by the needle's length
    // must rule it out first.
    if (needle.empty()) return from;
    const void* p = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    // The result counts from the start of hay, not from `from`, so callers can use it directly as
    // an offset.
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
}

// ---- Character classes ------------------------------------------------------------------------------

inline bool is_white(char32_t c) noexcept {
    // ASCII is answered here without a call to ICU. The range covers tab, line feed, vertical tab,
    // form feed and carriage return.
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}
inline bool is_alpha(char32_t c) noexcept {
    // Setting bit 0x20 folds capitals onto small letters, so one range test serves both. The
    // neighbours stay outside: '@' becomes 0x60, just below 'a', and '[' becomes 0x7B, just above
    // 'z'.
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_isUAlphabetic(static_cast<UChar32>(c));
}
inline bool is_upper(char32_t c) noexcept {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_isUUppercase(static_cast<UChar32>(c));
}
inline bool is_lower(char32_t c) noexcept {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    return u_isULowercase(static_cast<UChar32>(c));
}

template <class F>
void for_each_char(std::string_view s, F&& f) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t e = utf8_char_end(s, i);
        f(utf8_decode(s, i, e));
        i = e;
    }
}

// ---- Case mapping -----------------------------------------------------------------------------------

// The largest text handed to ICU in one call; ICU counts in 32-bit lengths and a mapping can triple it.
constexpr std::size_t kMaxCaseBytes = std::size_t{1} << 28;

// At the limit, a text that triples reaches 805306368 bytes, still below the largest signed 32-bit
// number, 2147483647.
Result<void> check_case_size(std::string_view s, std::string_view method) {
    if (s.size() <= kMaxCaseBytes) return {};
    return unsupported("str." + std::string(method) + " of a text longer than 268435456 bytes");
}

// One word of title(): its first character upper-cased, the rest lower-cased. The rest is taken from
// the lower-casing of the whole word, so a final sigma still sees the letter before it.
void title_word(std::string_view w, std::string& out) {
    // title() passes an empty word for each extra space and for a space at either end, and there
    // is no first character to cut off then.
    if (w.empty()) return;
    const std::size_t first = utf8_char_end(w, 0);
    out += case_map(w.substr(0, first), CaseOp::Upper);
    // The lower-cased first character is measured so that it can be cut from the lower-cased word.
    // A mapping can change the number of bytes, so the length in w would not do. If the word does
    // not begin with that text, there is no known cut point and the rest is mapped on its own.
    const std::string whole = case_map(w, CaseOp::Lower);
    const std::string head = case_map(w.substr(0, first), CaseOp::Lower);
    if (whole.starts_with(head))
        out.append(whole, head.size());
    else
        out += case_map(w.substr(first), CaseOp::Lower);
}

// ---- Arguments --------------------------------------------------------------------------------------

Result<std::int64_t> width_arg(Args args, std::string_view method, std::string_view missing) {
    // `missing` is the whole error text for a call without arguments.
    if (args.empty()) return type_error(std::string(missing));
    const std::int64_t w = TRY(value_to_i64(args[0]));
    // Only the upper side is limited. Negative widths pass and make pad return the text as it is.
    if (w > kMaxPadWidth)
        return unsupported("str." + std::string(method) + " width above the limit of 1048576");
    return w;
}

// Whether a text of base characters grown by count pieces of each characters passes the limit.
bool exceeds_limit(std::size_t base, std::size_t count, std::size_t each) noexcept {
    // Must come first, because the subtraction below is unsigned. Dividing the room that is left
    // avoids a product that could overflow: with a limit of 67108864, a base of 67108860 and
    // pieces of 3 characters, the room is 4, one piece fits and two do not.
    if (base > kMaxBuiltChars) return true;
    return each != 0 && count > (kMaxBuiltChars - base) / each;
}

PyError built_too_long(std::string_view method) {
    return PyError{ErrKind::Unsupported,
                   "str." + std::string(method) + " result longer than the limit of 67108864 characters"};
}

// ---- The methods ------------------------------------------------------------------------------------

enum class StrMethod : std::uint8_t {
    Center, Count, Endswith, Find, Index, Isalpha, Isascii, Isdigit, Islower, Isspace, Isupper, Join,
    Ljust, Lower, Lstrip, Replace, Rjust, Rstrip, Split, Strip, Title, Translate, Upper, Zfill,
};

// Links a method name to its enumerator. A new method needs an enumerator, a row here with the
// size raised to match, and a case in str_method. The rows stand in alphabetical order.
constexpr detail::NameTable<StrMethod, 24> kStrMethods{
    {"center", StrMethod::Center},     {"count", StrMethod::Count},     {"endswith", StrMethod::Endswith},
    {"find", StrMethod::Find},         {"index", StrMethod::Index},     {"isalpha", StrMethod::Isalpha},
    {"isascii", StrMethod::Isascii},   {"isdigit", StrMethod::Isdigit}, {"islower", StrMethod::Islower},
    {"isspace", StrMethod::Isspace},   {"isupper", StrMethod::Isupper}, {"join", StrMethod::Join},
    {"ljust", StrMethod::Ljust},       {"lower", StrMethod::Lower},     {"lstrip", StrMethod::Lstrip},
    {"replace", StrMethod::Replace},   {"rjust", StrMethod::Rjust},     {"rstrip", StrMethod::Rstrip},
    {"split", StrMethod::Split},       {"strip", StrMethod::Strip},     {"title", StrMethod::Title},
    {"translate", StrMethod::Translate}, {"upper", StrMethod::Upper},   {"zfill", StrMethod::Zfill},
};

// The receiver as the methods share it. Nothing is owned: value and s refer to the caller's text
// and are valid only during the call. A method that changes nothing returns value itself instead
// of building a copy.
struct Recv {
    const PyValue& value;
    std::string_view s;
    // Equal to s.size() exactly when every character takes one byte, that is for pure ASCII.
    // title() uses this to choose its fast path.
    std::size_t n;  // characters
};

Result<PyValue> pad(const Recv& r, StrMethod m, std::string_view name, Args args) {
    const bool zfill = m == StrMethod::Zfill;
    const std::int64_t width = TRY(width_arg(args, name, zfill ? "zfill" : "width"));
    // Only the first character of the fill argument is used, and an empty one leaves the space in
    // place. The cut is made at a character boundary, so a fill of several bytes stays whole.
    std::string_view fill = " ";
    if (!zfill && args.size() > 1) {
        const std::string_view f = TRY(text_arg(args, 1));
        if (!f.empty()) fill = f.substr(0, utf8_char_end(f, 0));
    }
    const auto n = static_cast<std::int64_t>(r.n);
    // Also covers negative widths. From here on padding is at least 1, so the casts to an unsigned
    // size are sound.
    if (width <= n) return r.value;
    const std::int64_t padding = width - n;
    std::string out;
    switch (m) {
    case StrMethod::Ljust:
        out.append(r.s).append(repeat_text(fill, static_cast<std::size_t>(padding)));
        break;
    case StrMethod::Rjust:
        out.append(repeat_text(fill, static_cast<std::size_t>(padding))).append(r.s);
        break;
    case StrMethod::Center: {
        // An odd padding cannot be split evenly, and the spare character goes left only when the
        // width is odd too. "ab" in width 5 has padding 3 and gets 2 on the left and 1 on the
        // right; "a" in width 4 also has padding 3 but gets 1 on the left and 2 on the right.
        const std::int64_t left = padding / 2 + (padding & width & 1);
        out.append(repeat_text(fill, static_cast<std::size_t>(left)))
            .append(r.s)
            .append(repeat_text(fill, static_cast<std::size_t>(padding - left)));
        break;
    }
    // This is zfill. The zeros go between a leading sign and the rest, so "-5" in width 4 becomes
    // "-005". The sign counts as part of the width.
    default: {
        const bool sign = !r.s.empty() && (r.s[0] == '+' || r.s[0] == '-');
        if (sign) out += r.s[0];
        out.append(static_cast<std::size_t>(padding), '0');
        out.append(r.s.substr(sign ? 1 : 0));
        break;
    }
    }
    return make_str(std::move(out));
}

// find, index and count share the search of sub in the part of the text that the start selects.
Result<PyValue> search(const Recv& r, StrMethod m, Args args) {
    const std::string_view sub = TRY(text_arg(args, 0));
    // Empty after the next line when the start lies past the end of the text. In that case even an
    // empty sub is not found, and find, count and index each answer in their own way.
    std::optional<StartSlice> sl = StartSlice{r.s, 0};
    if (args.size() > 1) sl = TRY(start_slice(r.s, r.n, args));
    if (!sl) {
        if (m == StrMethod::Find) return PyValue::integer(-1);
        if (m == StrMethod::Count) return PyValue::integer(0);
        return value_error("substring not found");
    }
    const std::string_view part = sl->part;
    if (m == StrMethod::Count) {
        // An empty sub fits before each character of the part and at its end. For "abc" from
        // position 1 that is 3 - 1 + 1 = 3. It also has to leave here because the loop below would
        // not move forward with a step of 0.
        if (sub.empty()) return PyValue::integer(static_cast<std::int64_t>(r.n) - sl->start + 1);
        std::int64_t count = 0;
        // The search resumes after each match, so matches do not overlap: "aa" occurs twice in
        // "aaaa".
        for (std::size_t at = find_bytes(part, sub, 0); at != std::string_view::npos;
             at = find_bytes(part, sub, at + sub.size()))
            ++count;
        return PyValue::integer(count);
    }
    const std::size_t at = find_bytes(part, sub, 0);
    if (at == std::string_view::npos) {
        if (m == StrMethod::Find) return PyValue::integer(-1);
        return value_error("substring not found");
    }
    // Turns the byte offset within the part into a character position in the whole text. Looking
    // for "b" in "éab" from 1 finds it at byte 1 of "ab", which gives 1 + 1 = 2.
    return PyValue::integer(static_cast<std::int64_t>(utf8_length(part.substr(0, at))) + sl->start);
}

Result<PyValue> endswith(const Recv& r, Args args) {
    if (args.empty()) return type_error("missing argument");
    // The usual call, one suffix and no start, needs no slice.
    if (args.size() == 1 && !args[0].is(Kind::Tuple)) {
        const std::string_view suffix = TRY(text_arg(args, 0));
        return PyValue::boolean(r.s.ends_with(suffix));
    }
    const auto sl = TRY(start_slice(r.s, r.n, args));
    // A start past the end gives false even for an empty suffix, and the suffix is not checked for
    // its type.
    if (!sl) return PyValue::boolean(false);
    auto ends = [&](const PyValue& c) -> Result<bool> {
        if (!c.is(Kind::Str)) return type_error("a str is required");
        return sl->part.ends_with(c.as_str());
    };
    if (args[0].is(Kind::Tuple)) {
        // The items are tested in order and the first match ends the walk, so a wrong type after
        // it goes unnoticed: "ab" with ("b", 1) is true. A wrong type before any match is an
        // error.
        for (const auto& c : args[0].payload<TupleCell>().items)
            if (TRY(ends(c))) return PyValue::boolean(true);
        return PyValue::boolean(false);
    }
    return PyValue::boolean(TRY(ends(args[0])));
}

Result<PyValue> split(const Recv& r, Args args) {
    ValueVec out;
    if (args.empty()) {
        // Byte offset where the current word began, or npos between words. Runs of white space
        // therefore give no empty pieces, and a text of white space alone gives an empty list.
        std::size_t word = std::string_view::npos;
        for (std::size_t i = 0; i < r.s.size();) {
            const std::size_t e = utf8_char_end(r.s, i);
            if (is_white(utf8_decode(r.s, i, e))) {
                if (word != std::string_view::npos) out.push_back(make_str(r.s.substr(word, i - word)));
                word = std::string_view::npos;
            } else if (word == std::string_view::npos) {
                word = i;
            }
            i = e;
        }
        // The last word has no white space after it to close it.
        if (word != std::string_view::npos) out.push_back(make_str(r.s.substr(word)));
        return make_list(std::move(out));
    }
    const std::string_view sep = TRY(text_arg(args, 0));
    if (sep.empty()) {
        // Every character boundary is a cut, the start and the end included.
        out.reserve(r.n + 2);
        // "ab" gives four pieces: an empty text, "a", "b" and an empty text. That is why the space
        // reserved is for n + 2.
        out.push_back(make_str(std::string_view()));
        for (std::size_t i = 0; i < r.s.size();) {
            const std::size_t e = utf8_char_end(r.s, i);
            out.push_back(make_str(r.s.substr(i, e - i)));
            i = e;
        }
        out.push_back(make_str(std::string_view()));
        return make_list(std::move(out));
    }
    // from is where the next piece begins. Unlike the split on white space, this one keeps empty
    // pieces: "a,,b" split on a comma gives "a", an empty text and "b".
    std::size_t from = 0;
    for (std::size_t at = find_bytes(r.s, sep, 0); at != std::string_view::npos; at = find_bytes(r.s, sep, from)) {
        out.push_back(make_str(r.s.substr(from, at - from)));
        from = at + sep.size();
    }
    // Pushed even when empty, so "a," gives two pieces and a text without the separator gives a
    // list of one.
    out.push_back(make_str(r.s.substr(from)));
    return make_list(std::move(out));
}

Result<PyValue> strip(const Recv& r, StrMethod m, Args args) {
    const bool left = m != StrMethod::Rstrip;
    const bool right = m != StrMethod::Lstrip;
    std::u32string set;
    // Kept apart from the set because an empty argument differs from none: with an empty set of
    // characters nothing is stripped, with no argument white space is.
    bool with_chars = false;
    if (!args.empty()) {
        const std::string_view chars = TRY(text_arg(args, 0));
        with_chars = true;
        for_each_char(chars, [&](char32_t c) { set.push_back(c); });
    }
    auto strippable = [&](char32_t c) { return with_chars ? set.find(c) != std::u32string::npos : is_white(c); };
    std::size_t b = 0;
    std::size_t e = r.s.size();
    if (left) {
        while (b < e) {
            const std::size_t ce = utf8_char_end(r.s, b);
            if (!strippable(utf8_decode(r.s, b, ce))) break;
            b = ce;
        }
    }
    if (right) {
        // Works backward from the end, stepping over continuation bytes to the first byte of the
        // last character. For "é", bytes C3 A9, cb moves from A9 to C3 before decoding. The bound
        // b is where the left side stopped, so a text that is stripped completely ends as an empty
        // one.
        while (e > b) {
            std::size_t cb = e - 1;
            while (cb > b && utf8_is_continuation(r.s[cb])) --cb;
            if (!strippable(utf8_decode(r.s, cb, e))) break;
            e = cb;
        }
    }
    if (b == 0 && e == r.s.size()) return r.value;
    return make_str(r.s.substr(b, e - b));
}

Result<PyValue> title(const Recv& r) {
    TRY(check_case_size(r.s, "title"));
    // One byte per character means ASCII, where the two cases differ by 32 and no call to ICU is
    // needed.
    if (r.n == r.s.size()) {
        std::string out(r.s);
        bool word_start = true;
        for (char& c : out) {
            if (word_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (!word_start && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            // Only a space begins a new word, so "a-b" becomes "A-b". The slower path below cuts
            // at spaces too, which keeps the two in agreement.
            word_start = c == ' ';
        }
        return make_str(std::move(out));
    }
    std::string out;
    out.reserve(r.s.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = r.s.find(' ', from);
        // at is npos for the last word, which then runs to the end of the text. Each space is
        // written back after its word, so runs of spaces keep their length.
        title_word(r.s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from), out);
        if (at == std::string_view::npos) break;
        out += ' ';
        from = at + 1;
    }
    return make_str(std::move(out));
}

// Whether some character passes the test; the walk stops at the first that does.
template <class P>
bool any_char(std::string_view s, P&& pred) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t e = utf8_char_end(s, i);
        if (pred(utf8_decode(s, i, e))) return true;
        i = e;
    }
    return false;
}

// True for an empty text, as no character fails. The callers test for an empty text first where
// the answer must be false.
template <class P>
bool all_chars(std::string_view s, P&& pred) {
    return !any_char(s, [&](char32_t c) { return !pred(c); });
}

bool char_test(std::string_view s, StrMethod m) {
    switch (m) {
    case StrMethod::Isascii: return is_ascii_text(s);
    // Counts only the ASCII digits 0 to 9, so it can go byte by byte: no byte of a longer UTF-8
    // sequence falls in that range.
    case StrMethod::Isdigit:
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    case StrMethod::Isalpha: return !s.empty() && all_chars(s, is_alpha);
    case StrMethod::Isspace: return !s.empty() && all_chars(s, is_white);
    // One letter is needed, and characters without case do not spoil the result: "A1" is true, "1"
    // and "Ab" are false. Two walks are made, each stopping at its first hit.
    case StrMethod::Isupper: return any_char(s, is_alpha) && !any_char(s, is_lower);
    case StrMethod::Islower: return any_char(s, is_alpha) && !any_char(s, is_upper);
    default: return false;
    }
}

Result<PyValue> replace(const Recv& r, Args args) {
    const std::string_view old = TRY(text_arg(args, 0));
    const std::string_view repl = TRY(text_arg(args, 1));
    const std::size_t repl_n = utf8_length(repl);
    std::string out;
    if (old.empty()) {
        // The replacement goes before every character and at the end.
        if (repl_n > 0 && exceeds_limit(r.n, r.n + 1, repl_n)) return fail(built_too_long("replace"));
        // "ab" with "-" gives "-a-b-", so there are n + 1 copies. The limit was tested first,
        // which bounds this reservation.
        out.reserve(r.s.size() + (r.n + 1) * repl.size());
        for (std::size_t i = 0; i < r.s.size();) {
            const std::size_t e = utf8_char_end(r.s, i);
            out.append(repl).append(r.s.substr(i, e - i));
            i = e;
        }
        out.append(repl);
        return make_str(std::move(out));
    }
    const std::size_t old_n = utf8_length(old);
    // Only a longer replacement can make the text grow, so only then are the matches counted in
    // advance. It also keeps the unsigned difference from wrapping. Replacing "a" by "bcd" in
    // "aaa" adds 2 characters for each of 3 matches: 3 + 6 = 9.
    if (repl_n > old_n) {
        std::size_t k = 0;
        for (std::size_t at = find_bytes(r.s, old, 0); at != std::string_view::npos; at = find_bytes(r.s, old, at + old.size()))
            ++k;
        if (exceeds_limit(r.n, k, repl_n - old_n)) return fail(built_too_long("replace"));
    }
    std::size_t from = 0;
    for (std::size_t at = find_bytes(r.s, old, 0); at != std::string_view::npos; at = find_bytes(r.s, old, from)) {
        out.append(r.s.substr(from, at - from)).append(repl);
        from = at + old.size();
    }
    // old is not empty, so any match moves from past 0. Still 0 means no match, and the receiver
    // is returned as it is.
    if (from == 0) return r.value;
    out.append(r.s.substr(from));
    return make_str(std::move(out));
}

Result<PyValue> join(const Recv& r, Args args) {
    if (args.empty()) return type_error("join");
    const ValueVec items = TRY(value_iterate(args[0]));
    // A first pass checks the types and adds up both sizes: characters for the limit, bytes for
    // the reservation. The text is built only after everything has passed.
    std::size_t chars = 0;
    std::size_t bytes = 0;
    for (const auto& it : items) {
        if (!it.is(Kind::Str)) return type_error("a str is required");
        chars += it.payload<StrCell>().nchars;
        bytes += it.as_str().size();
        // Tested at every item, so an oversized join stops early and the sum stays small.
        if (chars > kMaxBuiltChars) return fail(built_too_long("join"));
    }
    if (!items.empty()) {
        // One separator fewer than items. With no items the subtraction would wrap, hence the test
        // around it.
        const std::size_t seps = items.size() - 1;
        if (exceeds_limit(chars, seps, r.n)) return fail(built_too_long("join"));
        bytes += seps * r.s.size();
    }
    std::string out;
    out.reserve(bytes);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.append(r.s);
        out.append(items[i].as_str());
    }
    return make_str(std::move(out));
}

Result<PyValue> translate(const Recv& r, Args args) {
    const PyValue table = TRY(method_arg(args, "translate", 0));
    // A missing table has already failed above, but for an empty text the table's type is not
    // looked at.
    if (r.s.empty()) return make_str(std::string_view());
    if (!table.is(Kind::Dict)) return type_error("unsupported operand for translate");
    auto& d = table.payload<DictCell>();
    std::string out;
    out.reserve(r.s.size());
    std::size_t chars = 0;
    for (std::size_t i = 0; i < r.s.size();) {
        const std::size_t e = utf8_char_end(r.s, i);
        const PyValue code = PyValue::integer(static_cast<std::int64_t>(utf8_decode(r.s, i, e)));
        // Three outcomes must stay apart: no value means the table has no entry and the character
        // is kept, a value of None deletes the character, and any other value replaces it.
        std::optional<PyValue> mapped;
        {
            // The borrow covers only the lookup. mapped holds its own value, so it is used after
            // the borrow has ended.
            ReadBorrow g(d.flag);
            if (const auto at = find_key(d.items, code)) mapped = d.items[*at].second;
        }
        if (!mapped) {
            out.append(r.s.substr(i, e - i));
            ++chars;
        } else if (mapped->is(Kind::Int)) {
            const std::int64_t cp = mapped->as_int();
            // Surrogates are refused along with numbers out of range, since UTF-8 has no valid
            // form for them.
            if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return value_error("chr() arg not in range");
            append_utf8(out, static_cast<char32_t>(cp));
            ++chars;
        } else if (mapped->is(Kind::Str)) {
            out.append(mapped->as_str());
            chars += mapped->payload<StrCell>().nchars;
        } else if (!mapped->is_none()) {
            return type_error("character mapping must return integer, None or str");
        }
        // One table entry can insert a long text, so the total is tested after each character and
        // not just at the end.
        if (chars > kMaxBuiltChars) return fail(built_too_long("translate"));
        i = e;
    }
    return make_str(std::move(out));
}

}  // namespace


Result<std::string_view> text_arg(Args args, std::size_t i) {
    if (i >= args.size()) return type_error("missing argument");
    if (!args[i].is(Kind::Str)) return type_error("a str is required");
    // The view points into the argument's own text, so it must not be kept longer than the
    // arguments.
    return args[i].as_str();
}

Result<std::optional<StartSlice>> start_slice(std::string_view text, std::size_t nchars, Args args) {
    // Without a start, or with None, the part is the whole text.
    if (args.size() < 2 || args[1].is_none()) return StartSlice{text, 0};
    const auto n = static_cast<std::int64_t>(nchars);
    const std::int64_t s0 = TRY(value_to_i64(args[1]));
    // A negative start counts from the end and stops at 0. A large one is cut to n + 1, which is
    // enough to show that it lies past the end. For n = 3, -1 gives 2, -10 gives 0, 3 gives an
    // empty part and 7 gives 4, which means no part at all.
    const std::int64_t s = s0 < 0 ? std::max<std::int64_t>(0, n + s0) : std::min(n + 1, s0);
    if (s > n) return std::optional<StartSlice>();
    // In ASCII text the character position is already the byte position. Otherwise the offset has
    // to be looked up.
    const std::size_t at = nchars == text.size() ? static_cast<std::size_t>(s) : utf8_offset(text, static_cast<std::size_t>(s));
    return StartSlice{text.substr(at), s};
}

Result<PyValue> str_method(const PyValue& text, std::string_view name, Args args) {
    const auto id = kStrMethods.find(name);
    if (!id) return fail(unknown_method("str.", name));
    // text must be a Str, as its payload is read without a test of the kind.
    const auto& cell = text.payload<StrCell>();
    const Recv r{text, cell.s, cell.nchars};
    switch (*id) {
    case StrMethod::Center: case StrMethod::Ljust: case StrMethod::Rjust: case StrMethod::Zfill:
        return pad(r, *id, name, args);
    case StrMethod::Find: case StrMethod::Index: case StrMethod::Count: return search(r, *id, args);
    case StrMethod::Endswith: return endswith(r, args);
    case StrMethod::Split: return split(r, args);
    case StrMethod::Strip: case StrMethod::Lstrip: case StrMethod::Rstrip: return strip(r, *id, args);
    case StrMethod::Upper:
        // The size must be checked before case_map. title() makes the same check itself.
        TRY(check_case_size(r.s, "upper"));
        return make_str(case_map(r.s, CaseOp::Upper));
    case StrMethod::Lower:
        TRY(check_case_size(r.s, "lower"));
        return make_str(case_map(r.s, CaseOp::Lower));
    case StrMethod::Title: return title(r);
    case StrMethod::Isalpha: case StrMethod::Isascii: case StrMethod::Isdigit: case StrMethod::Islower:
    case StrMethod::Isspace: case StrMethod::Isupper:
        return PyValue::boolean(char_test(r.s, *id));
    case StrMethod::Replace: return replace(r, args);
    case StrMethod::Join: return join(r, args);
    case StrMethod::Translate: return translate(r, args);
    }
    // Every enumerator returns in the switch, so this only gives the function an end for a value
    // outside the enumeration.
    return fail(unknown_method("str.", name));
}

}  // namespace vorn
