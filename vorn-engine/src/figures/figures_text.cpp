// The short texts of figures: numbers read from JSON values and input texts, "name = value" labels,
// series labels, and texts cut to a width or with the case of their first letter adjusted.
#include <cmath>

#include <unicode/uchar.h>

#include "figures/figures.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/py_methods.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

// A unit of "1" counts as none, so a pure number is not labelled "5 1".
bool unit_present(std::string_view unit) { return !unit.empty() && unit != "1"; }

// Gives nothing for a value that is not a number, one that cannot be had as a double, and for NaN
// or an infinity; the label and list code below relies on this to format finite values only.
std::optional<double> finite_number(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const auto v = j.number_as_double();
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// The first output of that name wins when names repeat. The pointer refers into the caller's span
// and is null when nothing matches, so callers test it first.
const OutputItem* find_output(std::span<const OutputItem> outputs, std::string_view name) {
    for (const OutputItem& o : outputs)
        if (o.name == name) return &o;
    return nullptr;
}

// All or nothing: one entry that is not a finite number rejects the whole list. An empty list
// gives an empty vector, not nothing, which is why output_label checks for emptiness itself.
std::optional<std::vector<double>> numbers_of_list(std::span<const Json> items) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const Json& j : items) {
        const auto v = finite_number(j);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

// Length is counted in characters, not bytes. An empty or longer string gives nothing rather than
// a cut text.
std::optional<std::string> short_text_value(const Json& value) {
    constexpr std::size_t kMaxShortText = 48;
    if (value.is_bool()) return value.as_bool() ? "yes" : "no";
    if (value.is_string()) {
        const std::size_t n = utf8_length(value.text());
        if (n >= 1 && n <= kMaxShortText) return value.text();
    }
    return std::nullopt;
}

std::optional<std::string> output_label(const OutputItem& item, int fewest) {
    constexpr std::size_t kMaxListItems = 400, kShownItems = 4, kLongestList = 64;
    const std::string unit_part = unit_present(item.unit) ? " " + item.unit : std::string();
    // Plain numbers must be tried before complex_value, which accepts them too with an imaginary
    // part of 0; they would then lose their unit and the "fewest" setting.
    if (const auto v = finite_number(item.value)) return item.name + " = " + label_number(*v, fewest) + unit_part;
    if (const auto c = complex_value(item.value)) return item.name + " = " + complex_text(c->re, c->im);
    // An empty list must not get into the loop below: it counts down and stops at 1, so a start
    // from 0 could wrap around.
    if (item.value.is_array() && !item.value.items().empty() && item.value.items().size() <= kMaxListItems) {
        if (const auto xs = numbers_of_list(item.value.items())) {
            const std::vector<std::string> numbers =
                label_numbers(std::span<const double>(*xs).first(std::min(xs->size(), kShownItems)));
            // Numbers that take more digits show fewer entries rather than a cut one.
            for (std::size_t shown = numbers.size();; --shown) {
                std::string out = item.name + " = [";
                for (std::size_t i = 0; i < shown; ++i) {
                    if (i > 0) out += ", ";
                    out += numbers[i];
                }
                // The dots stand for entries left out, whether past the first four or dropped for
                // width: six values with four shown end in ", ...]".
                if (xs->size() > shown) out += ", ...";
                out += "]" + unit_part;
                // The width includes the name and the unit. One entry is the least shown, so that
                // form is returned even when it is longer than the limit, and the loop ends there.
                if (shown == 1 || utf8_length(out) <= kLongestList) return out;
            }
        }
    }
    if (const auto t = short_text_value(item.value)) return item.name + " = " + *t;
    return std::nullopt;
}

// Falls back to the name itself when no output has it or when its meaning is empty.
std::string output_display_name(std::span<const OutputItem> outputs, std::string_view name) {
    const OutputItem* o = find_output(outputs, name);
    if (o && !o->meaning.empty()) return o->meaning;
    return std::string(name);
}

std::string series_label(std::span<const OutputItem> outputs, const SeriesRef& series, std::size_t room) {
    const OutputItem* o = find_output(outputs, series.name);
    // The unit is written once, after the name: a meaning that names it too leaves it out there.
    const std::string display = o && !o->meaning.empty() ? quantity_name(o->meaning) : series.name;
    // Only the name is held to the room; the entry and the unit are added after it, so the whole
    // label can be longer.
    std::string out = shortened_name(capitalize_first(display), room);
    // Entries are counted from 0 in the series and from 1 in the label: entry 0 reads ", entry 1".
    if (series.entry) out += ", entry " + std::to_string(*series.entry + 1);
    if (const std::string_view unit = o ? shown_unit(o->unit, o->meaning) : std::string_view(); !unit.empty())
        out += " (" + std::string(unit) + ")";
    return out;
}

// Takes the unit by the same rule as series_label, but keeps the reference text whole, with no
// width limit.
std::string series_symbol(std::span<const OutputItem> outputs, const SeriesRef& series) {
    const OutputItem* o = find_output(outputs, series.name);
    std::string out = series_ref_text(series);
    if (const std::string_view unit = o ? shown_unit(o->unit, o->meaning) : std::string_view(); !unit.empty())
        out += " (" + std::string(unit) + ")";
    return out;
}

std::optional<std::string> figures::input_value_text(const InputValue& value) {
    struct Visit {
        std::optional<std::string> operator()(const InputValue::Text& s) const { return s; }
        std::optional<std::string> operator()(InputValue::Int i) const { return std::to_string(i); }
        std::optional<std::string> operator()(InputValue::Float x) const { return float_repr(x); }
        // A JSON number, list, object or null gives nothing here. Booleans read "true" and
        // "false", unlike the "yes" and "no" of short_text_value.
        std::optional<std::string> operator()(const InputValue::JsonValue& j) const {
            if (j.is_bool()) return j.as_bool() ? "true" : "false";
            if (j.is_string()) return j.text();
            return std::nullopt;
        }
    };
    return std::visit(Visit{}, value.v);
}

namespace {

// The text with every minus sign U+2212 written as "-".
std::string ascii_minus(std::string_view text) {
    std::string normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(kMinusSign)) {
            normal += '-';
            // The sign takes several bytes in UTF-8, so all of them are skipped at once. Other
            // characters are copied byte by byte and come out unchanged.
            i += kMinusSign.size();
        } else {
            normal += text[i++];
        }
    }
    return normal;
}

// Where the number that leads a trimmed text ends: a sign, digits with points, and an exponent when
// digits follow its "e"; nothing without a digit, or with more than one point ("1.2.3").
std::optional<std::size_t> leading_number_end(std::string_view t) {
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0, points = 0;
    // The condition picks which counter to raise. A lone "-" or "." leaves digits at 0 and is
    // refused below.
    for (; i < t.size() && (is_digit(t[i]) || t[i] == '.'); ++i) (t[i] == '.' ? points : digits) += 1;
    if (digits == 0 || points > 1) return std::nullopt;
    // The exponent is read with a second index, and the end moves only once a digit is found.
    // "5e3" ends at 3, while "5eV" ends at 1 and leaves "eV" as the unit.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && is_digit(t[j])) {
            while (j < t.size() && is_digit(t[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

std::optional<std::string> leading_number_text(std::string_view text) {
    // The trimmed view points into this string, so it must stay alive until the result has been
    // copied out.
    const std::string normal = ascii_minus(text);
    const std::string_view t = trim_white_space(normal);
    const std::optional<std::size_t> end = leading_number_end(t);
    if (!end) return std::nullopt;
    return std::string(t.substr(0, *end));
}

std::optional<NumberText> parse_number_text(std::string_view text) {
    const std::string normal = ascii_minus(text);
    const std::string_view t = trim_white_space(normal);
    // The decimal reader takes "5.", ".5" and a sign.
    const std::optional<std::size_t> end = leading_number_end(t);
    if (!end) return std::nullopt;
    const std::size_t i = *end;
    // A leading plus is left out of what the decimal reader gets; a minus stays. The first
    // character exists, since an end is found only when there is a digit. For "+5 m" the end is 2,
    // the reader gets "5" and the unit is "m".
    const std::size_t plus = t[0] == '+' ? 1 : 0;
    const double value = decimal_text_to_double(t.substr(plus, i - plus));
    if (!std::isfinite(value)) return std::nullopt;
    const std::string_view unit = trim_white_space(t.substr(i));
    // A rest that starts with an operator or an opening parenthesis means an expression, not a
    // number with a unit: "2-1" and "3 * x" are refused, while "10 %" gives 10 with the unit "%".
    if (!unit.empty() && std::string_view("(*+-/^").find(unit[0]) != std::string_view::npos) return std::nullopt;
    return NumberText{value, std::string(unit)};
}

// A plain number counts as complex with an imaginary part of 0. An object needs both "re" and "im"
// as finite numbers; its other keys are ignored.
std::optional<ComplexParts> complex_value(const Json& value) {
    if (const auto v = finite_number(value)) return ComplexParts{*v, 0.0};
    if (!value.is_object()) return std::nullopt;
    const Json* re = value.find("re");
    const Json* im = value.find("im");
    if (!re || !im) return std::nullopt;
    const auto r = finite_number(*re), i = finite_number(*im);
    if (!r || !i) return std::nullopt;
    return ComplexParts{*r, *i};
}

std::string complex_text(double re, double im) {
    if (im == 0) return label_number(re);
    // The sign is written between the parts, so the imaginary part goes in without its own: -3
    // gives " - " and then the text of 3.
    return label_number(re) + (im < 0 ? " - " : " + ") + label_number(std::fabs(im)) + "i";
}

// The dots count toward n: "abcdefgh" cut to 6 gives "abc...". Below 3 there is no room for them,
// yet they are still written, so the result is then longer than n.
std::string truncate_label(std::string_view text, std::size_t n) {
    if (utf8_length(text) <= n) return std::string(text);
    const std::size_t keep = n >= 3 ? n - 3 : 0;
    std::string out(trim_white_space_end(text.substr(0, utf8_offset(text, keep))));
    out += "...";
    return out;
}

// Keeps the end of the text behind two dots: "abcdefgh" cut to 5 gives "..fgh".
std::string left_truncate(std::string_view text, std::size_t n) {
    const std::size_t count = utf8_length(text);
    if (count <= n) return std::string(text);
    const std::size_t keep = n >= 2 ? n - 2 : 0;
    return ".." + std::string(text.substr(utf8_offset(text, count - keep)));
}

std::string middle_truncate(std::string_view text, std::size_t n) {
    const std::size_t count = utf8_length(text);
    if (count <= n) return std::string(text);
    // The end gets the larger half: "abcdefghij" cut to 8 keeps 5 characters, "hij" and "ab", and
    // gives "ab...hij".
    const std::size_t keep = n >= 3 ? n - 3 : 0;
    // A blank beside the cut goes, and the start takes its place.
    const std::string_view end = trim_white_space(text.substr(utf8_offset(text, count - (keep + 1) / 2)));
    // The end never has more than keep characters, so this subtraction cannot wrap below zero.
    std::string out(trim_white_space_end(text.substr(0, utf8_offset(text, keep - utf8_length(end)))));
    out += "...";
    out += end;
    return out;
}

// A text such as "f(x)", with no blank before the parenthesis, is returned unchanged.
std::string strip_paren_suffix(std::string_view text) {
    if (!text.ends_with(')')) return std::string(text);
    const std::size_t at = text.rfind(" (");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

std::string quantity_name(std::string_view text) {
    std::string_view name = trim_white_space_end(text);
    // From the last closing parenthesis that ends the text or stands before a comma or semicolon, back to
    // the one that opens it; a group opened after a blank is a remark and goes, with its blank.
    for (std::size_t close = name.size(); close-- > 0;) {
        if (name[close] != ')' || !(close + 1 == name.size() || name[close + 1] == ',' || name[close + 1] == ';'))
            continue;
        std::size_t open = close, depth = 0;
        // The scan runs backwards and counts depth, so nested groups stay together. Stepping below
        // index 0 wraps to npos, which ends the loop when no parenthesis opens the group.
        for (; open != std::string_view::npos; --open) {
            if (name[open] == ')') ++depth;
            else if (name[open] == '(' && --depth == 0) break;
        }
        // A group without a blank before it belongs to the name, as in "sin(x)", and stays.
        if (open == std::string_view::npos || open < 2 || name[open - 1] != ' ') continue;
        const std::string_view head = trim_white_space_end(name.substr(0, open - 1));
        if (head.empty()) continue;
        // Starts again on the shorter text, so several remarks go one by one: "energy (kinetic),
        // total (in J)" becomes "energy (kinetic), total" and then "energy, total". Each call
        // removes at least the group, so this ends.
        return quantity_name(std::string(head) + std::string(name.substr(close + 1)));
    }
    return std::string(name);
}

// Reads a unit only from a single word in closing parentheses: "length (nm)" gives "nm", "speed
// (in m/s)" gives nothing. The result is a view into the meaning and lives only as long as it.
std::string_view meaning_unit(std::string_view meaning) {
    if (!meaning.ends_with(')')) return {};
    const std::size_t open = meaning.rfind(" (");
    if (open == std::string_view::npos) return {};
    // The 3 covers the blank and the two parentheses: for "length (nm)", 11 - 6 - 3 leaves the 2
    // characters of "nm".
    const std::string_view word = meaning.substr(open + 2, meaning.size() - open - 3);
    if (word.empty() || word.find_first_of(" ()") != std::string_view::npos) return {};
    return word;
}

namespace {

// "the same in nm", "the same angle in degrees": an output that is the one before it in another unit;
// that unit, or nothing.
std::optional<std::string_view> same_in_unit(std::string_view meaning) {
    constexpr std::string_view kSame = "the same", kIn = " in ";
    const std::string_view m = trim_white_space(meaning);
    if (!text_lower(m.substr(0, std::min(m.size(), kSame.size()))).starts_with(kSame)) return std::nullopt;
    const std::size_t in = m.rfind(kIn);
    // The " in " may start right after "the same", at index 8, but not before it.
    if (in == std::string_view::npos || in < kSame.size()) return std::nullopt;
    const std::string_view unit = m.substr(in + kIn.size());
    // More than one word after the last " in " is not taken for a unit, so "the same size in the
    // box" gives nothing.
    if (unit.empty() || unit.find_first_of(" ()") != std::string_view::npos) return std::nullopt;
    return unit;
}

}  // namespace

// Puts the quantity named before in place of "its": "its length (in m)" after "Pendulum" becomes
// "length of the pendulum (in m)". Any other meaning, or an empty one before, leaves the text as
// it was.
std::string named_as_its_own(std::string_view meaning, std::string_view before) {
    const std::string_view m = trim_white_space_end(meaning);
    if (!(m.starts_with("its ") || m.starts_with("Its ")) || trim_white_space_end(before).empty()) return std::string(meaning);
    const std::string_view rest = m.substr(4);
    const std::string own = quantity_name(rest), of = lower_initial(quantity_name(before));
    const bool article = of.starts_with("the ") || of.starts_with("a ") || of.starts_with("an ");
    // The remark is moved behind the new name only when it stood at the end. If quantity_name took
    // a group from the middle, its result no longer starts the text and the group is dropped.
    const std::string_view remark = rest.starts_with(own) ? rest.substr(own.size()) : std::string_view{};
    return own + (article ? " of " : " of the ") + of + std::string(remark);
}

// Rewrites the meanings in place and in order, since each may build on the ones already rewritten:
// "Pendulum", "its length", "the same in cm" turn into "Pendulum", "length of the pendulum",
// "length of the pendulum (cm)".
void name_output_quantities(std::span<OutputItem> outputs) {
    constexpr std::string_view kIn = " in ";
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        OutputItem& o = outputs[k];
        if (k > 0) o.meaning = named_as_its_own(o.meaning, outputs[k - 1].meaning);
        if (const auto unit = same_in_unit(o.meaning)) {
            // Named as the nearest output before it that has a meaning, in its own unit.
            for (std::size_t r = k; r-- > 0;)
                if (!outputs[r].meaning.empty()) {
                    // The unit is a view into the meaning being replaced, so the new text is built
                    // in full before it is assigned. The parentheses let meaning_unit read the
                    // unit back later.
                    o.meaning = quantity_name(outputs[r].meaning) + " (" + std::string(*unit) + ")";
                    break;
                }
            continue;
        }
        // "scattered wavelength in pm" of an output in pm: the unit once, where a title writes it.
        const std::string_view m = trim_white_space_end(o.meaning);
        const std::size_t in = m.rfind(kIn);
        // The words after the last " in " must equal the output's own unit exactly, so "change in
        // length" of an output in m stays as it is.
        if (unit_present(o.unit) && in != std::string_view::npos && in > 0 && m.substr(in + kIn.size()) == o.unit)
            o.meaning = std::string(m.substr(0, in)) + " (" + o.unit + ")";
    }
}

// The output's own unit goes before one found in the meaning: unit "1" with "angle (degrees)"
// shows "degrees". The result is a view into one of the two arguments.
std::string_view shown_unit(std::string_view unit, std::string_view meaning) {
    return unit_present(unit) ? unit : meaning_unit(meaning);
}

std::string word_truncate(std::string_view text, std::size_t n) {
    // Below 4 no character would fit beside the dots, and n - 3 could wrap below zero, so the
    // plain cut handles it.
    if (utf8_length(text) <= n || n < 4) return truncate_label(text, n);
    const std::string_view kept = text.substr(0, utf8_offset(text, n - 3));
    // A cut that a blank follows ends a word; else it goes back to the last blank, where half is kept.
    if (kept.size() < text.size() && text[kept.size()] != ' ') {
        const std::size_t blank = kept.find_last_of(' ');
        // "maximum kinetic energy" cut to 14 keeps "maximum kin"; the blank at 7 passes, as 14 >=
        // 11, and gives "maximum...". With "a spectrophotometer" cut to 10 the blank at 1 fails,
        // as 2 < 7, and the word is cut: "a spect...".
        if (blank != std::string_view::npos && 2 * utf8_length(kept.substr(0, blank)) >= n - 3)
            return std::string(trim_white_space_end(kept.substr(0, blank))) + "...";
    }
    return truncate_label(text, n);
}

std::string shortened_name(std::string_view name, std::size_t n) {
    if (utf8_length(name) <= n) return std::string(name);
    // The words that open a clause of where, when or between what a quantity is taken.
    constexpr std::string_view kOpeners[] = {" at ",    " after ",   " along ",  " between ", " above ", " below ",
                                             " outside ", " inside ", " within ", " when ",    " where "};
    std::size_t best = 0;
    for (const std::string_view opener : kOpeners)
        for (std::size_t at = name.find(opener); at != std::string_view::npos; at = name.find(opener, at + 1)) {
            const std::string_view kept = name.substr(0, at);
            // The longest start that fits wins, and it must hold at least two words so that a bare
            // first word does not stand for the quantity.
            if (at > best && kept.find(' ') != std::string_view::npos && utf8_length(kept) <= n) best = at;
        }
    // A name cut before a clause reads as complete, so it gets no dots: "kinetic energy of the
    // electron after the collision" with room for 35 gives its first 30 characters.
    if (best > 0) return std::string(name.substr(0, best));
    return word_truncate(name, n);
}

std::string capitalize_first(std::string_view text) {
    if (text.empty()) return {};
    // Takes the whole first character, which may be several bytes, so that a letter outside ASCII
    // is not split.
    const std::size_t first = utf8_char_end(text, 0);
    return text_upper(text.substr(0, first)) + std::string(text.substr(first));
}

// Lowers the initial only of a word made of one capital and then lowercase letters: "Energy"
// becomes "energy", while "DNA", "X" and "X-ray" stay as they are.
std::string lower_initial(std::string_view text) {
    // The first word: the first run of characters that are not white space.
    const std::string_view rest = trim_white_space(text);
    std::size_t count = 0;
    bool shape = true;
    for (std::size_t i = 0; i < rest.size();) {
        // This call moves i to the next character; the loop has no step of its own.
        const char32_t c = utf8_next_char(rest, i);
        if (is_white_space(c)) break;
        const auto u = static_cast<UChar32>(c);
        shape = shape && (count == 0 ? u_isUUppercase(u) : u_isULowercase(u));
        ++count;
    }
    if (count < 2 || !shape) return std::string(text);
    // Only the text's first character changes; with leading white space that is a blank, left as it is.
    const std::size_t first = utf8_char_end(text, 0);
    return text_lower(text.substr(0, first)) + std::string(text.substr(first));
}

std::string computed_phrase(std::string_view text) {
    // The cut comes first, so the words added below come on top of the 70 characters.
    const std::string t = truncate_label(text, 70);
    // A text with its own article keeps it: "the pressure" gives "The pressure, as computed",
    // while "Peak force" gives "The computed peak force".
    if (text_lower(t).starts_with("the ")) return capitalize_first(t) + ", as computed";
    return "The computed " + lower_initial(t);
}

}  // namespace vorn
