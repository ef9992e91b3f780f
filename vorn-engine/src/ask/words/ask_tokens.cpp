#include "ask/words/ask_tokens.h"

#include <algorithm>
#include <utility>

#include "ask/words/ask_chars.h"
#include "ask/words/ask_numbers.h"
#include "engine/json.h"
#include "runtime/num.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

using CodePoints = std::vector<char32_t>;

// One character is at most 4 bytes, so the characters that are read lie within this many bytes.
constexpr std::size_t kMaxQuestionBytes = 4 * kMaxQuestionChars;

bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return is_letter_cp(c) || is_ascii_digit_cp(c);
    return vorn::is_alphanumeric(c);
}

bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Typographic characters a question may be pasted with, spelled the way the readers expect.
void append_normalized(CodePoints& out, char32_t c) {
    switch (c) {
    case U'\u00A0': out.push_back(' '); break;
    case U'\u00B7': case U'\u00D7': case U'\u22C5': out.push_back('*'); break;
    case U'\u2013': case U'\u2014': case U'\u2212': out.push_back('-'); break;
    case U'\u2018': case U'\u2019': out.push_back('\''); break;
    case U'\u201C': case U'\u201D': out.push_back('"'); break;
    case U'\u2264': out.push_back('<'); out.push_back('='); break;
    case U'\u2265': out.push_back('>'); out.push_back('='); break;
    default: out.push_back(c);
    }
}

// TeX's tie "~" between a number and its unit ("450~GeV", "$450$~GeV" once its math is read) is a blank; a
// "~" with a blank after it, or before a number ("~7 TeV"), stays the sign of an estimate.
void read_ties_as_blanks(CodePoints& text) {
    char32_t before = 0;  // the last character that is no blank
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char32_t c = text[k];
        if (c == '~' && is_ascii_digit_cp(before) && k + 1 < text.size() && is_letter_cp(text[k + 1])) text[k] = ' ';
        if (!is_blank_cp(c)) before = c;
    }
}

CodePoints normalized_code_points(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxQuestionBytes));
    CodePoints out;
    out.reserve(text.size() + 8);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < kMaxQuestionChars; ++chars) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
        } else {
            append_normalized(out, utf8_next_char_mended(text, i));
        }
    }
    // TeX is read only where its marks are written, looked for in the bytes at once.
    if (text.find('\\') != std::string_view::npos || text.find('$') != std::string_view::npos) read_tex_as_plain_text(out);
    if (text.find('~') != std::string_view::npos) read_ties_as_blanks(out);
    return out;
}

std::string encode(const CodePoints& cps, std::size_t from, std::size_t to) {
    std::string out;
    out.reserve(to - from);
    for (std::size_t k = from; k < to; ++k) {
        if (cps[k] < 0x80) {
            out += static_cast<char>(cps[k]);
        } else {
            append_utf8(out, cps[k]);
        }
    }
    return out;
}

// Where a number written as people write it ends, and its decimal text when that differs from the
// characters as written ("4.2 x 10^-5" 4.2e-5, "5,730" 5730).
struct NumberExtent {
    std::size_t end = 0;
    std::string decimal;  // empty: the characters as written
};

class Scanner {
public:
    explicit Scanner(const CodePoints& text) : cp_(text) {}

    std::vector<QuestionToken> run() {
        std::vector<QuestionToken> tokens;
        tokens.reserve(std::min(kMaxQuestionTokens, cp_.size() / 2 + 1));
        std::size_t i = 0;
        while (tokens.size() < kMaxQuestionTokens) {
            while (i < cp_.size() && is_blank_cp(cp_[i])) ++i;
            if (i >= cp_.size()) break;
            QuestionToken& t = tokens.emplace_back();
            t.after_space = i == 0 || is_blank_cp(cp_[i - 1]);
            i = make_token(i, t);
        }
        return tokens;
    }

private:
    const CodePoints& cp_;

    std::u32string_view text() const { return {cp_.data(), cp_.size()}; }
    char32_t at(std::size_t k) const { return k < cp_.size() ? cp_[k] : 0; }
    bool digit_at(std::size_t k) const { return k < cp_.size() && is_ascii_digit_cp(cp_[k]); }

    // Fills t from position i and returns where the scan goes on.
    std::size_t make_token(std::size_t i, QuestionToken& t) const {
        const char32_t c = cp_[i];
        if (c == '(' || c == '[') {
            if (auto after = bracketed_number_at(i, t)) return *after;
            if (auto after = c == '(' ? tuple_at(i, t) : std::nullopt) return *after;
            // A fraction alone in square brackets ("[1/2]") is the fraction, as in round ones: no list.
            const auto close = c == '[' ? matching_bracket(i) : std::nullopt;
            if (close && !holds_fraction_alone(i + 1, *close)) return finish(t, TokenKind::Group, i, *close + 1);
            return finish(t, TokenKind::Symbol, i, i + 1);
        }
        if (auto number = number_extent(i)) {
            fill_number(t, i, *number);  // the extent always has the decimal form
            return number->end;
        }
        if (is_times_letter(i)) {
            t.kind = TokenKind::Symbol;
            t.raw = t.text = "*";
            return i + 1;
        }
        if (is_letter_cp(c) || c == '_') return finish(t, TokenKind::Word, i, word_end(i));
        return finish(t, TokenKind::Symbol, i, i + 1);
    }

    // "2 x 3", "2x3": a letter x between two numbers is the times sign people type for "×", as it is
    // before a power of ten ("2 x 10^-10"); "x = 2 nm", "2 xenon" and "x2" keep their letters.
    bool is_times_letter(std::size_t i) const {
        if (cp_[i] != 'x' && cp_[i] != 'X') return false;
        std::size_t before = i;
        while (before > 0 && is_blank_cp(cp_[before - 1])) --before;
        std::size_t after = i + 1;
        while (after < cp_.size() && is_blank_cp(cp_[after])) ++after;
        // A blank on one side only ("2 x3") writes no sign either.
        if ((before != i) != (after != i + 1)) return false;
        const bool number_before = before > 0 && (is_ascii_digit_cp(cp_[before - 1]) || cp_[before - 1] == '.');
        const bool number_after = digit_at(after) || (at(after) == '.' && digit_at(after + 1));
        if (!number_before || !number_after) return false;
        // The digits before must be a number's, its exponent's too ("1e3 x 2"), not the end of a word
        // ("H2 x 3").
        const auto digits_start = [this](std::size_t k) {
            while (k > 0 && (is_ascii_digit_cp(cp_[k - 1]) || cp_[k - 1] == '.' || digits_joined_at(text(), k - 1))) --k;
            return k;
        };
        std::size_t start = digits_start(before);
        std::size_t mark = start;
        if (mark > 0 && (cp_[mark - 1] == '+' || cp_[mark - 1] == '-')) --mark;
        if (mark > 1 && (cp_[mark - 1] == 'e' || cp_[mark - 1] == 'E') && is_ascii_digit_cp(cp_[mark - 2]))
            start = digits_start(mark - 1);
        return start == 0 || !(is_letter_cp(cp_[start - 1]) || cp_[start - 1] == '_');
    }

    // A number alone in one pair of brackets ("(7000)", "[7000] GeV", "( -5 )") is the number, as the form
    // reads it; a bracket against a letter, a digit or another bracket holds an argument ("sqrt(2)",
    // "N(0)"), and one after an operator an operand, not a value of its own. Where the scan goes on, or none.
    std::optional<std::size_t> bracketed_number_at(std::size_t open, QuestionToken& t) const {
        if (open > 0) {
            const char32_t before = cp_[open - 1];
            if (is_letter_cp(before) || is_ascii_digit_cp(before) || before == '_' || before == ')' || before == ']') return std::nullopt;
            // After an operator it is the operator's operand ("1/(2)", "2*(3)").
            std::size_t k = open;
            while (k > 0 && is_blank_cp(cp_[k - 1])) --k;
            if (k > 0 && is_one_of(cp_[k - 1], U"/*^+-")) return std::nullopt;
        }
        const char32_t close = cp_[open] == '(' ? U')' : U']';
        std::size_t k = open + 1;
        while (k < cp_.size() && is_blank_cp(cp_[k])) ++k;
        if (k >= cp_.size() || !(is_ascii_digit_cp(cp_[k]) || is_one_of(cp_[k], U"+-."))) return std::nullopt;
        // Most brackets hold more than a number ("(0.6, 0.8)", "(2 x 3)"): a look at their characters
        // first, the number read only where it may be all they hold.
        std::size_t scan = k;
        while (scan < cp_.size() && (is_ascii_digit_cp(cp_[scan]) || is_one_of(cp_[scan], U"+-.eE_,"))) ++scan;
        while (scan < cp_.size() && is_blank_cp(cp_[scan])) ++scan;
        if (scan >= cp_.size() || cp_[scan] != close) return std::nullopt;
        auto number = number_extent(k);
        if (!number) return std::nullopt;
        std::size_t end = number->end;
        while (end < cp_.size() && is_blank_cp(cp_[end])) ++end;
        if (at(end) != close || !fill_number(t, k, *number)) return std::nullopt;
        return end + 1;
    }

    // Fills t with the number from `from` to the extent's end: its decimal text where that differs from
    // the characters as written, and its value. False where that text has none (t's value then left as it was).
    bool fill_number(QuestionToken& t, std::size_t from, NumberExtent& number) const {
        finish(t, TokenKind::Number, from, number.end);
        if (!number.decimal.empty()) {
            t.raw = std::move(number.decimal);
            t.text = case_map(t.raw, CaseOp::Lower);
        }
        const auto value = read_decimal_text(t.raw);
        if (!value) return false;
        t.value = *value;
        return true;
    }

    // Whether the text from `from` to `to` is one fraction and blanks ("1/2", " -3 / 2 ").
    bool holds_fraction_alone(std::size_t from, std::size_t to) const {
        // Digits, blanks, signs, points, exponents and one slash, looked at before any number is read.
        const std::u32string_view chars = text().substr(from, to - from);
        const auto fits = [](char32_t c) { return is_ascii_digit_cp(c) || is_blank_cp(c) || is_one_of(c, U"/+-.eE"); };
        if (std::ranges::count(chars, U'/') != 1 || !std::ranges::all_of(chars, fits)) return false;
        const auto number_from = [&](std::size_t k) -> std::optional<std::size_t> {
            while (k < to && is_blank_cp(cp_[k])) ++k;
            if (k >= to || !(is_ascii_digit_cp(cp_[k]) || is_one_of(cp_[k], U"+-."))) return std::nullopt;
            const auto number = number_extent(k);
            if (!number || number->end > to) return std::nullopt;
            k = number->end;
            while (k < to && is_blank_cp(cp_[k])) ++k;
            return k;
        };
        const auto slash = number_from(from);
        if (!slash || *slash >= to || cp_[*slash] != '/') return false;
        const auto end = number_from(*slash + 1);
        return end && *end == to;
    }

    std::size_t finish(QuestionToken& t, TokenKind kind, std::size_t from, std::size_t to) const {
        t.kind = kind;
        // Most tokens are ASCII: their text and its lower case are written in one pass.
        t.raw.resize(to - from);
        t.text.resize(to - from);
        for (std::size_t k = from; k < to; ++k) {
            const char32_t c = cp_[k];
            if (c >= 0x80) {
                t.raw = encode(cp_, from, to);
                t.text = case_map(t.raw, CaseOp::Lower);
                return to;
            }
            t.raw[k - from] = static_cast<char>(c);
            t.text[k - from] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        return to;
    }

    std::optional<std::size_t> matching_bracket(std::size_t open) const {
        std::size_t depth = 0;
        for (std::size_t k = open; k < cp_.size(); ++k) {
            if (cp_[k] == '[') {
                ++depth;
            } else if (cp_[k] == ']' && --depth == 0) {
                return k;
            }
        }
        return std::nullopt;
    }

    // A parenthesised tuple of two or more numbers: "( 1,2 , 3.5 )" becomes the Group "(1, 2, 3.5)".
    // Only the next parenthesis is looked at, so "((1, 2))" holds its tuple inside two Symbols.
    std::optional<std::size_t> tuple_at(std::size_t open, QuestionToken& t) const {
        std::size_t close = open + 1;
        while (close < cp_.size() && cp_[close] != '(' && cp_[close] != ')') ++close;
        if (close >= cp_.size() || cp_[close] == '(') return std::nullopt;
        std::string joined = "(";
        std::size_t parts = 0;
        for (std::size_t from = open + 1; from <= close;) {
            std::size_t to = from;
            while (to < close && cp_[to] != ',') ++to;
            std::size_t a = from, b = to;
            while (a < b && is_blank_cp(cp_[a])) ++a;
            while (b > a && is_blank_cp(cp_[b - 1])) --b;
            if (++parts > kMaxQuestionChars || !is_tuple_part(a, b)) return std::nullopt;
            if (parts > 1) joined += ", ";
            for (std::size_t k = a; k < b; ++k) joined += static_cast<char>(cp_[k]);
            from = to + 1;
        }
        if (parts < 2) return std::nullopt;
        joined += ')';
        t.kind = TokenKind::Group;
        t.text = joined;
        t.raw = std::move(joined);
        return close + 1;
    }

    // A decimal text, which has a digit.
    bool is_tuple_part(std::size_t a, std::size_t b) const {
        std::string part;
        for (std::size_t k = a; k < b; ++k) {
            if (!is_ascii_digit_cp(cp_[k]) && !is_one_of(cp_[k], U"+-.eE")) return false;
            part += static_cast<char>(cp_[k]);
        }
        return read_decimal_text(part).has_value();
    }

    // The number that starts at i, if one does, with the power of ten written after it. A sign belongs
    // to it only where a number may start a value: "x=-5" is x, =, -5 but "x-5" is x, -, 5.
    // Inlined where it is called, as in the scan of every token (a bracket that may hold a number alone is
    // its only other caller).
    [[gnu::always_inline]] std::optional<NumberExtent> number_extent(std::size_t i) const {
        const char32_t c = cp_[i];
        std::size_t k = i;
        if (c == '+' || c == '-') {
            if (!digit_at(i + 1) && !(at(i + 1) == '.' && digit_at(i + 2))) return std::nullopt;
            if (i > 0 && !is_blank_cp(cp_[i - 1]) && !is_one_of(cp_[i - 1], U"(,:;<=>[{")) return std::nullopt;
            k = i + 1;
        } else if (!digit_at(i) && !(c == '.' && digit_at(i + 1))) {
            return std::nullopt;
        }
        const std::size_t digits = k;
        while (digit_at(k)) ++k;
        const std::size_t lead_end = k;
        NumberExtent number;
        bool joined = false;  // an underscore joins two of its digits ("1_000", "0.938_272")
        // Thousands in groups of three ("5,730", "40 000", "1 000 000" with blanks or thin spaces); a list
        // "1, 2" has a blank after its comma, and "0,5" or "1 000 2" are no groups.
        const std::size_t groups =
            k < cp_.size() && is_group_mark(cp_[k], GroupMarks::commas_and_blanks)
                ? grouped_digits_end(text(), digits, k, GroupMarks::commas_and_blanks)
                : k;
        if (groups != k) {
            number.decimal = encode(cp_, i, digits);
            for (std::size_t g = digits; g < groups; ++g)
                if (is_ascii_digit_cp(cp_[g])) number.decimal += static_cast<char>(cp_[g]);
            k = groups;
        } else {
            k = digit_run_end(k, joined);
        }
        const std::size_t mantissa_end = k;
        if (at(k) == '.' && digit_at(k + 1)) k = digit_run_end(k + 1, joined);
        // An exponent must have digits. A word written against them is the word after the number
        // ("2e20atoms", "3e8m", "1e5eV"), unless it starts as a second exponent does ("2e2e2", "1e5e"):
        // then the number is written wrong, and the mantissa stays alone before the letters, where the
        // readers find it broken.
        bool exponent = false;
        if (at(k) == 'e' || at(k) == 'E') {
            std::size_t e = k + 1;
            if (at(e) == '+' || at(e) == '-') ++e;
            if (digit_at(e)) {
                bool exponent_joined = false;
                e = digit_run_end(e, exponent_joined);
                exponent = !((at(e) == 'e' || at(e) == 'E') && !is_letter_cp(at(e + 1)));
                if (exponent) {
                    k = e;
                    joined = joined || exponent_joined;
                }
            }
        }
        // The decimal text without its group marks and joining underscores (every underscore in the extent
        // joins two digits).
        if (!number.decimal.empty()) {
            number.decimal += encode(cp_, mantissa_end, k);
        } else if (joined) {
            number.decimal = encode(cp_, i, k);
        }
        if (joined) std::erase(number.decimal, '_');
        number.end = k;
        if (!exponent) {
            add_power_of_ten(i, digits, number);
            // Groups with a power of ten after them are a decimal comma, as before an exponent ("9,109 x
            // 10^-31"): the number is the digits before the mark.
            if (groups != lead_end && mantissa_end == k && number.end != k) {
                number.decimal.clear();
                number.end = lead_end;
            }
        }
        return number;
    }

    // Where the digits from `from` end, an underscore that joins two of them read as theirs (`joined` then
    // set).
    [[gnu::always_inline]] std::size_t digit_run_end(std::size_t from, bool& joined) const {
        while (true) {
            while (digit_at(from)) ++from;
            if (at(from) != '_' || !digits_joined_at(text(), from)) return from;
            joined = true;
            ++from;
        }
    }

    // The exponent of a power of ten at k: "^-5", "^+5", "^5", "^{-5}" or superscripts "⁻⁵"; its end and its
    // decimal text ("-5"). A fractional exponent ("^0.5") is none.
    std::optional<std::pair<std::size_t, std::string>> exponent_at(std::size_t k) const {
        std::string text;
        const auto take_sign = [&](std::size_t& e, char32_t plus, char32_t minus) {
            if (at(e) == minus) text += '-';
            if (at(e) == plus || at(e) == minus) ++e;
        };
        if (at(k) == '^') {
            std::size_t e = k + 1;
            // TeX writes the power in braces, blanks allowed inside: "10^{-9}", "10^{-9 }".
            const bool braced = at(e) == '{';
            const auto skip_blanks = [&] {
                while (braced && e < cp_.size() && is_blank_cp(cp_[e])) ++e;
            };
            if (braced) ++e;
            skip_blanks();
            take_sign(e, '+', '-');
            if (!digit_at(e)) return std::nullopt;
            for (; digit_at(e); ++e) text += static_cast<char>(cp_[e]);
            if (at(e) == '.' && digit_at(e + 1)) return std::nullopt;
            skip_blanks();
            if (braced && at(e++) != '}') return std::nullopt;
            return std::pair{e, std::move(text)};
        }
        std::size_t e = k;
        take_sign(e, U'\u207A', U'\u207B');
        const std::size_t first = e;
        for (int d; e < cp_.size() && (d = superscript_digit(cp_[e])) >= 0; ++e) text += static_cast<char>('0' + d);
        if (e == first) return std::nullopt;
        return std::pair{e, std::move(text)};
    }

    // "4.2 x 10^-5", "4.2×10^−5", "4.2*10^-5", "4.2 · 10⁻⁵" and "10^-10" alone: one number whose decimal
    // text carries the power as an exponent (4.2e-5, 1e-10). Anything else after the number stays as
    // it is ("10 × 3", "2 x 10 m").
    void add_power_of_ten(std::size_t start, std::size_t digits, NumberExtent& number) const {
        const std::size_t end = number.end;
        const bool bare_ten = end - digits == 2 && cp_[digits] == '1' && cp_[digits + 1] == '0';
        if (const auto exponent = bare_ten ? exponent_at(end) : std::nullopt) {
            number.decimal = encode(cp_, start, digits) + "1e" + exponent->second;
            number.end = exponent->first;
            return;
        }
        std::size_t k = end;
        while (k < cp_.size() && is_blank_cp(cp_[k])) ++k;
        const char32_t mark = at(k);
        if (mark != '*' && mark != 'x' && mark != 'X') return;
        // A letter x stands alone: "4.2 xenon" is no product.
        if (mark != '*' && !(k + 1 >= cp_.size() || is_blank_cp(cp_[k + 1]) || cp_[k + 1] == '1')) return;
        ++k;
        while (k < cp_.size() && is_blank_cp(cp_[k])) ++k;
        if (at(k) != '1' || at(k + 1) != '0') return;
        auto exponent = exponent_at(k + 2);
        if (!exponent) return;
        std::string mantissa = number.decimal.empty() ? encode(cp_, start, end) : std::move(number.decimal);
        number.decimal = std::move(mantissa) + "e" + exponent->second;
        number.end = exponent->first;
    }

    // "spin-orbit" and "planck's" are one word each; "k-1" and "photons'" end before the mark.
    std::size_t word_end(std::size_t i) const {
        std::size_t k = i + 1;
        while (k < cp_.size()) {
            const char32_t c = cp_[k];
            if (is_alphanumeric(c) || c == '_') {
                ++k;
            } else if ((c == '-' || c == '\'') && k + 1 < cp_.size() && is_letter_cp(cp_[k + 1])) {
                k += 2;
            } else {
                break;
            }
        }
        return k;
    }
};

}  // namespace

int superscript_digit(char32_t c) {
    switch (c) {
    case U'\u2070': return 0;
    case U'\u00B9': return 1;
    case U'\u00B2': return 2;
    case U'\u00B3': return 3;
    default: return c >= U'\u2074' && c <= U'\u2079' ? static_cast<int>(c - U'\u2070') : -1;
    }
}

std::vector<QuestionToken> normalize_and_tokenize(std::string_view text) {
    const CodePoints normalized = normalized_code_points(text);
    std::vector<QuestionToken> tokens = Scanner(normalized).run();
    // A text cut at the cap is too long to read: its count stays the cap's, which tells its readers so.
    if (tokens.size() < kMaxQuestionTokens) read_numbers_in_words(tokens);
    return tokens;
}

std::string truncate_to_chars(std::string_view text, std::size_t n) {
    std::string out;
    std::size_t i = 0;
    for (std::size_t chars = 0; i < text.size() && chars < n; ++chars)
        append_utf8(out, utf8_next_char_mended(text, i));
    return out;
}

std::optional<double> read_decimal_text(std::string_view s) {
    std::size_t k = 0;
    const bool negative = k < s.size() && s[k] == '-';
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    // The digits as an integer while they fit, for the exact short-number path below.
    std::uint64_t significand = 0;
    int digits = 0, fraction_digits = 0;
    bool point = false;
    for (; k < s.size(); ++k) {
        if (s[k] >= '0' && s[k] <= '9') {
            if (digits < 19) significand = significand * 10 + static_cast<unsigned>(s[k] - '0');
            ++digits;
            if (point) ++fraction_digits;
        } else if (s[k] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    long exponent = 0;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        const bool exponent_negative = k < s.size() && s[k] == '-';
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        const std::size_t first = k;
        for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k)
            if (exponent < 100000) exponent = exponent * 10 + (s[k] - '0');
        if (k == first) return std::nullopt;
        if (exponent_negative) exponent = -exponent;
    }
    if (k != s.size()) return std::nullopt;
    // At most 15 digits and a power of ten up to 1e22 are both exact doubles, so one correctly
    // rounded multiplication or division gives the nearest double (Clinger's fast path).
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const long scale = exponent - fraction_digits;
    if (digits <= 15 && scale >= -22 && scale <= 22) {
        const double w = static_cast<double>(significand);
        const double v = scale < 0 ? w / kPow10[-scale] : w * kPow10[scale];
        return negative ? -v : v;
    }
    return decimal_text_to_double(s);
}

std::string quoted_words(std::span<const QuestionToken> tokens, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t k = from; k <= to && k < tokens.size(); ++k) {
        if (k > from && tokens[k].after_space) text += ' ';
        text += tokens[k].raw;
    }
    return text;
}

}  // namespace vorn
