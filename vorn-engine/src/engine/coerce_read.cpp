// The number and list readers of coercion: numbers out of given values, and the items, rows and
// matrix row texts out of list texts and JSON lists.
#include <cmath>
#include <cstdio>

#include "engine/coerce.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/pyfrac.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// The byte length of the character at text[i] (an ill-formed byte counts as one character).
std::size_t char_length(std::string_view text, std::size_t i) {
    std::size_t next = i;
    utf8_next_char(text, next);
    return next - i;
}

// The one wording for a number input whose value is infinite or NaN.
std::string not_finite_message(std::string_view symbol, const InputValue& value) {
    std::string m(symbol);
    m += ": ";
    m += input_value_text(value);
    m += " is not a finite number";
    return m;
}

// The size (log10) of a number item that is not 0 but below the normal doubles: its double's where that is
// subnormal, its decimal's where the double is 0 (-inf where no rational reads it); none for any other.
std::optional<double> size_below_normal(const InputValue& item, double x) {
    if (x != 0.0) return std::fabs(x) < kSmallestNormal ? std::optional(std::log10(std::fabs(x))) : std::nullopt;
    std::string text;
    if (const auto* t = std::get_if<InputValue::Text>(&item.v)) {
        text = mended_number_text(*t);
    } else if (const auto* j = std::get_if<InputValue::JsonValue>(&item.v); j && j->is_number()) {
        text = j->text();
    } else {
        return std::nullopt;
    }
    if (!has_nonzero_digit(text)) return std::nullopt;
    const auto exact = parse_rational_text(text);
    return exact && sgn(*exact) != 0 ? rational_log10(*exact) : -HUGE_VAL;
}

// Whether the text from `at` is a sign ("-", "+", "−") with white space after it and then a number: a sign
// apart from its digits ("- 5 eV"); the length of the sign and of the white space after it, or 0.
std::pair<std::size_t, std::size_t> sign_apart_at(std::string_view text, std::size_t at) {
    std::size_t sign = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) sign = 1;
    else if (text.substr(at, kMinusSign.size()) == kMinusSign) sign = kMinusSign.size();
    if (sign == 0) return {0, 0};
    std::size_t k = at + sign;
    while (k < text.size()) {
        std::size_t next = k;
        if (!is_white_space(utf8_next_char(text, next))) break;
        k = next;
    }
    const bool number = k < text.size() && (is_ascii_digit(text[k]) || (text[k] == '.' && k + 1 < text.size() &&
                                                                        is_ascii_digit(text[k + 1])));
    if (k == at + sign || !number) return {0, 0};
    return {sign, k - at - sign};
}

// The text inside one pair of brackets that opens at `at` ("(7000)", "[ -5 ]", "(1/2)"), where it holds a
// number alone, digits and the characters of its sign, point, exponent, groups and fraction; and where the
// pair closes.
std::optional<std::pair<std::string_view, std::size_t>> bracketed_number_at(std::string_view text, std::size_t at) {
    if (at >= text.size() || (text[at] != '(' && text[at] != '[')) return std::nullopt;
    const char close = text[at] == '(' ? ')' : ']';
    bool digit = false;
    for (std::size_t k = at + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c == close) {
            if (!digit) return std::nullopt;
            return std::pair{text.substr(at + 1, k - at - 1), k};
        }
        if (text.substr(k, kMinusSign.size()) == kMinusSign) {
            k += kMinusSign.size() - 1;
            continue;
        }
        digit = digit || is_ascii_digit(c);
        if (!is_ascii_digit(c) && std::string_view(".eE+-,_ /").find(c) == std::string_view::npos) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool starts_as_spelled(std::string_view text) noexcept {
    std::size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    if (k >= text.size()) return false;
    if (text[k] == '(' || text[k] == '[') return true;
    return (text[k] == '-' || text[k] == '+') && k + 1 < text.size() &&
           (text[k + 1] == ' ' || text[k + 1] == '\t' || static_cast<unsigned char>(text[k + 1]) >= 0x80);
}

NumberSpelling read_number_spelling(std::string_view typed) {
    NumberSpelling out;
    // Most texts need nothing: nothing is copied.
    if (!may_need_spelling(typed)) return out;
    // A number in one pair of brackets is the number ("(7000)", "[7000] GeV"), and a sign apart from its
    // digits is read as written against them, for the advice; the rest is read as typed.
    std::string unbracketed;
    std::string_view text = typed;
    const std::size_t start = static_cast<std::size_t>(trim_white_space(typed).data() - typed.data());
    if (const auto inside = bracketed_number_at(typed, start)) {
        unbracketed.reserve(typed.size());
        unbracketed.append(typed.substr(0, start)).append(trim_white_space(inside->first));
        unbracketed.append(typed.substr(inside->second + 1));
        text = unbracketed;
    }
    std::string joined;
    const auto [sign, apart] = sign_apart_at(text, start);
    if (apart > 0) {
        joined.reserve(text.size());
        joined.append(text.substr(0, start + sign)).append(text.substr(start + sign + apart));
        text = joined;
    }

    std::string mended;
    mended.reserve(text.size());
    bool misplaced = false, point = false, after_point_or_exponent = false;
    std::size_t commas = 0, commas_between_digits = 0;
    // The last character of `mended` that is no white space and the byte before it, each as itself where it
    // is ASCII and 0 beyond, for the minus sign's place; and whether there is such a character yet. Kept as
    // the text is read, so that a long run of minus signs is read in one pass.
    bool kept = false;
    char last = 0, before_last = 0, back = 0;
    const auto note = [&](char32_t c) {
        const char ascii = c < 0x80 ? static_cast<char>(c) : 0;
        if (!is_white_space(c)) {
            before_last = back;
            last = ascii;
            kept = true;
        }
        back = ascii;
    };
    const auto digit_at = [&](std::size_t k) { return k < text.size() && is_ascii_digit(text[k]); };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (text.substr(i, kMinusSign.size()) == kMinusSign) {
            // A sign where a number or its exponent starts, with a digit, a point or a word ("inf") after it.
            const bool exponent_sign = (last == 'e' || last == 'E') && (is_ascii_digit(before_last) || before_last == '.');
            const bool sign_place = !kept || last == '/' || exponent_sign;
            const std::size_t next = i + kMinusSign.size();
            if (sign_place && next < text.size() && (is_ascii_digit(text[next]) || text[next] == '.' || is_ascii_letter(text[next]))) {
                mended += '-';
                note('-');
            } else {
                mended.append(kMinusSign);
                note(U'\u2212');
            }
            i = next;
            continue;
        }
        if (is_ascii_digit(c)) {
            // A run of digits, commas and underscores that join digits, read whole.
            std::size_t end = i;
            while (end < text.size() && (is_ascii_digit(text[end]) || text[end] == ',' || digits_joined_at(text, end)))
                ++end;
            const std::string_view run = text.substr(i, end - i);
            if (run.find(',') == std::string_view::npos) {
                for (char d : run)
                    if (d != '_') {
                        mended += d;
                        note(static_cast<char32_t>(d));
                    }
            } else {
                for (std::size_t k = 0; k < run.size(); ++k) {
                    if (run[k] != ',') continue;
                    ++commas;
                    if (k + 1 < run.size() && run[k + 1] != ',' && k > 0 && run[k - 1] != ',') ++commas_between_digits;
                }
                // After a point or an exponent's e the digits are no whole part to group.
                const char prev = back;
                std::size_t lead_end = i;
                while (lead_end < end && is_ascii_digit(text[lead_end])) ++lead_end;
                const bool grouped = grouped_digits_end(text, i, lead_end, GroupMarks::commas) == end;
                const bool whole_part = prev != '.' && prev != 'e' && prev != 'E';
                if (!grouped || !whole_part) {
                    misplaced = true;
                    after_point_or_exponent = after_point_or_exponent || !whole_part;
                }
                for (char d : run)
                    if (d != ',' || !grouped || !whole_part) {
                        mended += d;
                        note(static_cast<char32_t>(d));
                    }
            }
            i = end;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t from = i;
            const char32_t character = utf8_next_char(text, i);
            mended.append(text.substr(from, i - from));
            note(character);
            continue;
        }
        if (c == ',') {
            ++commas;
            // A comma beside a digit belongs to the number (",7"); one among words is not the number's.
            if (digit_at(i + 1)) misplaced = true;
        }
        if (c == '.') point = true;
        mended += c;
        note(static_cast<char32_t>(c));
        ++i;
    }
    if (misplaced) {
        out.kind = NumberSpelling::Kind::misplaced_comma;
        // One comma between two digits and no point: that comma as the point is the number meant; beside
        // an underscore, which groups digits another way, no one number is.
        if (commas == 1 && commas_between_digits == 1 && !point && !after_point_or_exponent &&
            text.find('_') == std::string_view::npos) {
            out.text = std::string(text);
            out.text[out.text.find(',')] = '.';
        }
        return out;
    }
    if (apart > 0) {
        out.kind = NumberSpelling::Kind::sign_apart;
        out.text = std::string(text);
        return out;
    }
    if (mended == typed) return out;
    out.kind = NumberSpelling::Kind::mended;
    out.text = std::move(mended);
    return out;
}

std::string mended_number_text(std::string_view text) {
    NumberSpelling spelling = read_number_spelling(text);
    return spelling.kind == NumberSpelling::Kind::mended ? std::move(spelling.text) : std::string(text);
}

std::string misplaced_comma_advice(const NumberSpelling& spelling, bool whole) {
    if (whole) {
        // The comma read as a decimal point, as it was most likely meant ("1,0" is 1): the whole number it
        // gives, or none where it gives a fraction ("1,5"), which no whole-number input takes. Dropping
        // the comma would name a number ten or a thousand times the one meant.
        std::string m = ": a comma only separates groups of three digits";
        const auto meant = spelling.text.empty() ? std::nullopt : parse_python_float(mended_number_text(spelling.text));
        if (meant && *meant == std::trunc(*meant) && std::fabs(*meant) <= kMaxExactWholeDouble) {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.0f", *meant + 0.0);
            m += "; write the whole number (" + string_repr(digits) + ")";
        }
        return m;
    }
    std::string m = ": a comma only separates groups of three digits; write a decimal point";
    if (!spelling.text.empty()) m += " (" + string_repr(spelling.text) + ")";
    return m;
}

std::string sign_apart_advice(const NumberSpelling& spelling) {
    return ": write the sign against its digits (" + string_repr(spelling.text) + ")";
}

std::expected<double, std::string> read_input_number(const InputValue& value, std::string_view symbol) {
    auto not_a_number = [&] {
        std::string m(symbol);
        m += ": ";
        m += input_value_text(value);
        m += " is not a number";
        return std::unexpected(std::move(m));
    };
    double x = 0.0;
    if (const auto* i = std::get_if<InputValue::Int>(&value.v)) {
        x = static_cast<double>(*i);
    } else if (const auto* f = std::get_if<InputValue::Float>(&value.v)) {
        x = *f;
    } else if (const auto* t = std::get_if<InputValue::Text>(&value.v)) {
        const NumberSpelling spelling = may_need_spelling(*t) ? read_number_spelling(*t) : NumberSpelling{};
        using Kind = NumberSpelling::Kind;
        if (spelling.kind == Kind::misplaced_comma || spelling.kind == Kind::sign_apart) {
            std::string m(symbol);
            m += ": ";
            m += input_value_text(value);
            m += " is not a number";
            m += spelling.kind == Kind::sign_apart ? sign_apart_advice(spelling) : misplaced_comma_advice(spelling);
            return std::unexpected(std::move(m));
        }
        const auto parsed =
            parse_python_float(spelling.kind == NumberSpelling::Kind::mended ? std::string_view(spelling.text) : std::string_view(*t));
        if (!parsed) return not_a_number();
        x = *parsed;
    } else {
        const Json& j = std::get<InputValue::JsonValue>(value.v);
        if (j.is_bool()) {
            std::string m(symbol);
            m += ": expected a number, got ";
            m += j.as_bool() ? "True" : "False";
            return std::unexpected(std::move(m));
        }
        if (!j.is_number()) return not_a_number();
        x = j.number_as_double().value_or(NAN);
    }
    if (!std::isfinite(x)) return std::unexpected(not_finite_message(symbol, value));
    return x;
}

bool looks_like_integer_text(std::string_view text) {
    std::string_view rest = trim_white_space(text);
    if (rest.starts_with('+') || rest.starts_with('-')) {
        rest.remove_prefix(1);
    } else if (rest.starts_with(kMinusSign)) {
        rest.remove_prefix(kMinusSign.size());
    }
    if (rest.empty() || !is_ascii_digit(rest.front())) return false;
    for (char c : rest) {
        if (!is_ascii_digit(c) && c != ',' && c != '_') return false;
    }
    return true;
}

std::string strip_digit_separators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ',' && c != '_') out += c;
    }
    return out;
}

std::vector<std::string> split_list_text(std::string_view text) {
    std::string_view t = trim_white_space(text);
    // One pair of brackets, square or round, as a list is written with or without them: "(1, 2, 2)".
    if (t.size() >= 2 && ((t.front() == '[' && t.back() == ']') || (t.front() == '(' && t.back() == ')')))
        t = t.substr(1, t.size() - 2);
    std::vector<std::string> pieces;
    std::size_t start = 0, i = 0;
    auto flush = [&](std::size_t end) {
        if (end > start) pieces.emplace_back(t.substr(start, end - start));
    };
    while (i < t.size()) {
        const std::size_t at = i;
        const char32_t c = utf8_next_char(t, i);
        if (c == U',' || c == U';' || is_white_space(c)) {
            flush(at);
            start = i;
        }
    }
    flush(t.size());
    return pieces;
}

std::optional<std::vector<InputValue>> input_value_items(const InputValue& value) {
    const auto* j = std::get_if<InputValue::JsonValue>(&value.v);
    if (j == nullptr) return std::nullopt;
    std::vector<InputValue> items;
    if (j->is_array()) {
        items.reserve(j->items().size());
        for (const Json& item : j->items()) items.push_back(input_value_from_json(item));
        return items;
    }
    if (j->is_object()) {
        items.reserve(j->members().size());
        for (const JsonMember& m : j->members()) items.push_back(InputValue::text(m.key));
        return items;
    }
    return std::nullopt;
}

std::optional<std::vector<InputValue>> value_as_row(const InputValue& value) {
    if (const auto* t = std::get_if<InputValue::Text>(&value.v)) {
        std::vector<InputValue> chars;
        for (std::size_t i = 0; i < t->size();) {
            const std::size_t n = char_length(*t, i);
            chars.push_back(InputValue::text(t->substr(i, n)));
            i += n;
        }
        return chars;
    }
    return input_value_items(value);
}

std::vector<std::string> split_semicolon_rows(std::string_view text) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(';', start);
        const std::string_view piece = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!trim_white_space(piece).empty()) rows.emplace_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return rows;
}

std::vector<std::string> split_bracketed_rows(std::string_view text) {
    auto is_bracket = [](char c) { return c == '[' || c == ']'; };
    while (!text.empty() && is_bracket(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_bracket(text.back())) text.remove_suffix(1);

    // Skips white space from i and returns where the next other character starts.
    auto skip_white = [&](std::size_t i) {
        while (i < text.size()) {
            std::size_t next = i;
            if (!is_white_space(utf8_next_char(text, next))) break;
            i = next;
        }
        return i;
    };

    std::vector<std::string> rows;
    std::string row;
    auto flush = [&] {
        if (!trim_white_space(row).empty()) rows.push_back(std::move(row));
        row.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ']') {
            // "]", white space, an optional ",", white space, then "[" is a row break.
            std::size_t k = skip_white(i + 1);
            if (k < text.size() && text[k] == ',') k = skip_white(k + 1);
            if (k < text.size() && text[k] == '[') {
                flush();
                i = k + 1;
                continue;
            }
        }
        row += text[i];
        ++i;
    }
    flush();
    return rows;
}

std::string component_advice(bool small, bool negative) {
    // A negative component keeps its sign: "a larger component" would point toward 0 and past it.
    if (small) return negative ? ": give a larger |component|, or 0" : ": give a larger component, or 0";
    return negative ? ": give a smaller |component|" : ": give a smaller component";
}

std::expected<std::vector<double>, std::string> read_number_row(std::span<const InputValue> items,
                                                                std::string_view symbol) {
    std::vector<double> row;
    row.reserve(items.size());
    for (const InputValue& item : items) {
        auto x = read_input_number(item, symbol);
        if (!x) return std::unexpected(std::move(x).error());
        // An element is a number like any other: one below the normal doubles keeps a digit or two of its
        // value, or none where it reads as 0.
        if (const auto size = size_below_normal(item, *x)) {
            std::string what(symbol);
            what += ": ";
            what += input_value_text(item);
            const bool negative = std::signbit(*x);
            return std::unexpected(beyond_the_doubles_text(what, *size, {}, negative) +
                                   component_advice(true, negative));
        }
        row.push_back(*x);
    }
    return row;
}

bool rows_differ_in_length(std::span<const std::vector<double>> rows) {
    for (const auto& row : rows) {
        if (row.size() != rows.front().size()) return true;
    }
    return false;
}

}  // namespace vorn
