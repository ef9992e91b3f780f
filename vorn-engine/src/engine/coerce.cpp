// coerce_input: one given value against its declared type, with the refusal texts users read; and the
// reading of a value typed for a plain-number input, which the form and the question reader share.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/coerce.h"
#include "engine/engine.h"
#include "engine/units.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/pyfrac.h"
#include "runtime/py_methods.h"
#include "runtime/text_pieces.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

using Coerced = std::expected<TypedInput, CoerceRefusal>;

std::unexpected<CoerceRefusal> refuse(std::string message) {
    return std::unexpected(CoerceRefusal::text(std::move(message)));
}
std::unexpected<CoerceRefusal> refuse_wrong_kind() { return std::unexpected(CoerceRefusal::wrong_kind()); }

std::string with_symbol(const InputSpec& spec, std::string_view rest) {
    std::string m = spec.symbol;
    m += rest;
    return m;
}

// The Unicode full lower-case mapping, as str.lower() gives it.
std::string lower_text(std::string_view text) {
    bool ascii = true;
    for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) {
        const PyValue s = make_str(text);
        if (auto lowered = str_method(s, "lower", {}); lowered && lowered->is(Kind::Str))
            return std::string(lowered->as_str());
    }
    // ASCII text, or a text too large for the case tables: only the ASCII letters change.
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::size_t count_chars(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) utf8_next_char(text, i);
    return n;
}

// min_length first, then max_length; "entries" also stands for the characters of a text.
std::optional<std::string> length_refusal(const InputSpec& spec, std::uint64_t count) {
    if (spec.min_length && count < *spec.min_length) {
        return with_symbol(spec, ": needs at least " + std::to_string(*spec.min_length) + " entries, got " +
                                     std::to_string(count));
    }
    if (spec.max_length && count > *spec.max_length) {
        return with_symbol(spec, ": allows at most " + std::to_string(*spec.max_length) + " entries, got " +
                                     std::to_string(count));
    }
    return std::nullopt;
}

const Json* json_of(const InputValue& value) { return std::get_if<InputValue::JsonValue>(&value.v); }

std::optional<bool> json_bool(const InputValue& value) {
    const Json* j = json_of(value);
    if (j != nullptr && j->is_bool()) return j->as_bool();
    return std::nullopt;
}

std::vector<InputValue> texts_as_values(std::vector<std::string> texts) {
    std::vector<InputValue> values;
    values.reserve(texts.size());
    for (auto& t : texts) values.push_back(InputValue::text(std::move(t)));
    return values;
}

Coerced coerce_text(const InputSpec& spec, const InputValue& value) {
    const auto* t = std::get_if<InputValue::Text>(&value.v);
    if (t == nullptr) return refuse(with_symbol(spec, ": expected text, got " + input_value_text(value)));
    if (auto m = length_refusal(spec, count_chars(*t))) return refuse(std::move(*m));
    return TypedInput{*t};
}

// A whole-number text ("+12", "1,000", "−5") read as a 64-bit integer; none when it is out of range.
std::optional<std::int64_t> read_integer_text(std::string_view text) {
    std::string s(trim_white_space(text));
    if (s.starts_with(kMinusSign)) s.replace(0, kMinusSign.size(), "-");
    s = strip_digit_separators(s);
    std::string_view digits = s;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return n;
}

Coerced coerce_integer(const InputSpec& spec, const InputValue& value) {
    auto not_exact = [&] {
        return refuse(with_symbol(spec, ": expected a whole number written exactly, got " + input_value_text(value)));
    };
    if (auto b = json_bool(value)) {
        return refuse(with_symbol(spec, std::string(": expected a whole number, got ") + (*b ? "True" : "False")));
    }
    std::int64_t n = 0;
    const auto* text = std::get_if<InputValue::Text>(&value.v);
    std::optional<NumberSpelling> spelling;
    if (text != nullptr && may_need_spelling(*text)) {
        spelling = read_number_spelling(*text);
        if (spelling->kind == NumberSpelling::Kind::misplaced_comma)
            return refuse(with_symbol(spec, ": " + input_value_text(value) + " is not a number" +
                                                misplaced_comma_advice(*spelling, true)));
    }
    // The digits as the spelling reads them: group commas and joining underscores gone, so that an
    // underscore left over joins no digits and the text is no whole number ("1__000").
    std::string_view digits = text != nullptr ? std::string_view(*text) : std::string_view();
    if (spelling && spelling->kind == NumberSpelling::Kind::mended) digits = spelling->text;
    if (spelling && digits.find('_') != std::string_view::npos) digits = {};
    if (const auto* i = std::get_if<InputValue::Int>(&value.v)) {
        n = *i;
    } else if (text != nullptr && looks_like_integer_text(digits)) {
        const auto read = read_integer_text(digits);
        if (!read) return not_exact();
        n = *read;
    } else {
        auto x = read_input_number(value, spec.symbol);
        if (!x) return refuse(std::move(x).error());
        if (*x != std::trunc(*x) || std::fabs(*x) > kMaxExactWholeDouble) return not_exact();
        n = static_cast<std::int64_t>(*x);
    }
    const double as_double = static_cast<double>(n);
    if (spec.min && spec.min->value > as_double) {
        return refuse(with_symbol(spec, ": must be at least " + spec.min->text + ", got " +
                                            format_significant(6, as_double)));
    }
    if (spec.max && as_double > spec.max->value) {
        return refuse(with_symbol(spec, ": must be at most " + spec.max->text + ", got " +
                                            format_significant(6, as_double)));
    }
    return TypedInput{n};
}

Coerced coerce_boolean(const InputSpec& spec, const InputValue& value) {
    if (auto b = json_bool(value)) return TypedInput{TypedInput::Boolean{*b}};
    const std::string t = lower_text(trim_white_space(value_as_text(value)));
    if (t == "1" || t == "yes" || t == "true") return TypedInput{TypedInput::Boolean{true}};
    if (t == "0" || t == "no" || t == "false") return TypedInput{TypedInput::Boolean{false}};
    return refuse(with_symbol(spec, ": expected true or false, got " + input_value_text(value)));
}

Coerced coerce_choice(const InputSpec& spec, const InputValue& value) {
    const std::string t = lower_text(trim_white_space(value_as_text(value)));
    for (const std::string& choice : spec.choices) {
        if (lower_text(choice) == t) return TypedInput{choice};
    }
    std::string m = with_symbol(spec, ": one of ");
    for (std::size_t k = 0; k < spec.choices.size(); ++k) {
        if (k > 0) m += ", ";
        m += spec.choices[k];
    }
    m += "; got ";
    m += input_value_text(value);
    return refuse(std::move(m));
}

// A list text that ends in a unit ("3, 0, 4 GeV/c", "[3, 0, 4] GeV/c"): the list before the unit and the
// unit, a text the unit parser reads (or the atomic mass unit) that starts after a number or a closing
// bracket; none where the list ends in no unit.
struct ListInUnit {
    std::string_view list;
    std::string_view unit;
};
std::optional<ListInUnit> list_in_unit(std::string_view text) {
    // A unit starts with a letter, a bracket or a character beyond ASCII; a list of plain numbers has none.
    const auto may_start_unit = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '(' || c >= 0x80;
    };
    if (std::ranges::none_of(text, may_start_unit)) return std::nullopt;
    text = trim_white_space(text);
    char before = 0;  // the last character that is no white space, or 0 for one beyond ASCII
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t c = utf8_next_char(text, i);
        if (is_white_space(c)) continue;
        const bool unit_start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '(' || c == U'\u00B0' ||
                                c == U'\u00B5' || c == U'\u03A9' || c == U'\u03BC';
        if (unit_start && (is_ascii_digit(before) || before == '.' || before == ']' || before == ')')) {
            // A text longer than any unit is none: each start is then looked at once, not read whole.
            const std::string_view unit = text.substr(start);
            if (unit.size() <= kMaxUnitTextBytes && (is_atomic_mass_unit(unit) || parse_unit(unit) || unit_read_as_typed(unit)))
                return ListInUnit{trim_white_space(text.substr(0, start)), unit};
        }
        before = c < 0x80 ? static_cast<char>(c) : 0;
    }
    return std::nullopt;
}

// The exact value of a decimal text stands beyond the normal doubles, as the number readers place it
// (below the smallest normal double, or with no finite double nearest to it): its size (log10), or none
// for one within them, 0, or a text no rational reads.
std::optional<double> decimal_size_beyond_the_doubles(std::string_view decimal) {
    const auto exact = parse_rational_text(decimal);
    if (!exact || sgn(*exact) == 0) return std::nullopt;
    static const mpq_class smallest(kSmallestNormal);
    if (abs(*exact) >= smallest && std::isfinite(rational_to_double(*exact))) return std::nullopt;
    return rational_log10(*exact);
}

// The power of ten that 1 written in `unit` is in the named unit: 0 for the named unit however spelled,
// none for a unit that is no power of ten from it or of another kind.
std::optional<int> named_unit_shift(std::string_view unit, std::string_view named) {
    const NumberInNamedUnit fit = number_in_named_unit("1", unit, named);
    if (fit.fit == NamedUnitFit::same) return 0;
    if (fit.fit != NamedUnitFit::scaled) return std::nullopt;
    return static_cast<int>(std::lround(std::log10(decimal_text_to_double(fit.number))));
}

// The list in the unit its input's meaning names, each number shifted exactly where the unit typed is a
// power of ten from it ("3000, 0, -4000 MeV/c" 3, 0, -4 in GeV/c), `shift` being named_unit_shift of the
// unit; a refusal for a unit it does not read, or for a number that no normal double holds in the named
// unit, named as typed.
std::expected<std::vector<InputValue>, std::string> list_in_named_unit(const InputSpec& spec, const InputValue& value,
                                                                       const ListInUnit& written,
                                                                       std::span<const InputValue> items,
                                                                       std::optional<int> shift) {
    // Worded only when refused: the text may be long, and a list's units may be looked at entry by entry.
    const auto unread = [&] {
        return spec.symbol + "=" + input_value_text(value) + " is not a list in " + spec.unit + ": write " +
               spec.symbol + " in " + spec.unit;
    };
    if (!shift) return std::unexpected(unread());
    if (*shift == 0) return std::vector<InputValue>(items.begin(), items.end());
    std::vector<InputValue> shifted_items;
    shifted_items.reserve(items.size());
    for (const InputValue& item : items) {
        const auto& text = std::get<InputValue::Text>(item.v);
        const auto shifted = shifted_decimal(mended_number_text(text), *shift);
        if (!shifted) return std::unexpected(unread());
        // A number that no normal double holds in the named unit is refused with its size there.
        if (const auto size = decimal_size_beyond_the_doubles(*shifted)) {
            const bool negative = shifted->starts_with('-');
            const std::string what =
                spec.symbol + ": " + input_value_text(InputValue::text(text + " " + std::string(written.unit)));
            return std::unexpected(beyond_the_doubles_text(what, *size, spec.unit, negative) +
                                   component_advice(*size < 0, negative));
        }
        shifted_items.push_back(InputValue::text(*shifted));
    }
    return shifted_items;
}

// An entry of a list and the unit written after it, empty for none.
struct EntryInUnit {
    std::string_view number;
    std::string_view unit;
};
// The units of a list's entries remembered as read: a list names a few, each written after many entries.
constexpr std::size_t kFewUnits = 4;

// One entry of a list: the number at its start (a sign, digits, a point, underscores and an exponent)
// and the unit after it, where what follows the number is a unit the form reads; else the whole piece,
// which the number reader then reads or refuses.
EntryInUnit entry_in_unit(std::string_view piece, std::vector<std::string_view>& read_units) {
    std::size_t k = 0;
    if (piece.starts_with(kMinusSign)) k = kMinusSign.size();
    else if (piece.starts_with('+') || piece.starts_with('-')) k = 1;
    const std::size_t digits = k;
    while (k < piece.size() && (is_ascii_digit(piece[k]) || piece[k] == '.' || piece[k] == '_')) ++k;
    if (k == digits) return {piece, {}};
    if (k < piece.size() && (piece[k] == 'e' || piece[k] == 'E')) {
        std::size_t e = k + 1;
        if (e < piece.size() && (piece[e] == '+' || piece[e] == '-')) ++e;
        if (e < piece.size() && is_ascii_digit(piece[e])) {
            while (e < piece.size() && is_ascii_digit(piece[e])) ++e;
            k = e;
        }
    }
    const std::string_view unit = trim_white_space(piece.substr(k));
    if (unit.empty()) return {piece, {}};
    std::size_t first = 0;
    const char32_t c = utf8_next_char(unit, first);
    const bool unit_start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == U'\u00B0' || c == U'\u00B5' ||
                            c == U'\u03A9' || c == U'\u03BC';
    if (!unit_start || unit.size() > kMaxUnitTextBytes) return {piece, {}};
    if (std::ranges::find(read_units, unit) == read_units.end()) {
        if (!(is_atomic_mass_unit(unit) || parse_unit(unit) || unit_read_as_typed(unit))) return {piece, {}};
        if (read_units.size() < kFewUnits) read_units.push_back(unit);
    }
    return {trim_white_space(piece.substr(0, k)), unit};
}

// The entries of a list text written with a unit after an entry ("[30 GeV/c, 0, 40 GeV/c]", "1 GeV/c,
// 500 MeV/c"), between commas or semicolons as the blanks are the unit's; none where no entry has a unit,
// or where the list ends in one unit for all its numbers ("[3, 0, 4] GeV/c", `written`).
std::optional<std::vector<EntryInUnit>> entries_in_units(std::string_view text,
                                                         const std::optional<ListInUnit>& written) {
    // A unit after the list whose numbers have none of their own is the list's, read as such.
    const auto has_letter = [](std::string_view piece) {
        return std::ranges::any_of(piece, [](char ch) {
            const auto c = static_cast<unsigned char>(ch);
            return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80;
        });
    };
    if (!has_letter(written ? written->list : text)) return std::nullopt;
    std::string_view t = trim_white_space(text);
    if (t.size() >= 2 && ((t.front() == '[' && t.back() == ']') || (t.front() == '(' && t.back() == ')')))
        t = t.substr(1, t.size() - 2);
    std::vector<EntryInUnit> entries;
    std::vector<std::string_view> read_units;
    std::size_t units = 0;
    for (std::size_t start = 0; start <= t.size();) {
        std::size_t end = t.find_first_of(",;", start);
        if (end == std::string_view::npos) end = t.size();
        // Empty pieces are dropped, as in a list without units ("30 GeV/c, 40 GeV/c,").
        if (const std::string_view piece = trim_white_space(t.substr(start, end - start)); !piece.empty()) {
            entries.push_back(entry_in_unit(piece, read_units));
            units += entries.back().unit.empty() ? 0 : 1;
        }
        start = end + 1;
    }
    if (units == 0) return std::nullopt;
    // A unit on the last entry alone, inside the brackets ("[30, 0, 40 GeV/c]"), is the list's, as
    // without them.
    if (units == 1 && !entries.back().unit.empty())
        for (EntryInUnit& e : entries) e.unit = entries.back().unit;
    return entries;
}

// A list with a unit after its entries, each converted exactly to the unit its input's meaning names (the
// units may differ, "1 GeV/c, 500 MeV/c"). An entry without a unit is read only where it is 0, which is 0
// in every unit of the kind; any other is refused with the text to type, as is a unit that is not read.
Coerced coerce_entries_in_units(const InputSpec& spec, const InputValue& value, std::span<const EntryInUnit> entries) {
    std::vector<InputValue> numbers;
    numbers.reserve(entries.size());
    for (const EntryInUnit& e : entries) numbers.push_back(InputValue::text(std::string(e.number)));
    // A piece that is no number, then a count the form refuses, before any unit is looked at.
    const auto read = read_number_row(numbers, spec.symbol);
    if (!read) return refuse(read.error());
    if (auto m = length_refusal(spec, entries.size())) return refuse(std::move(*m));
    std::string_view last_unit;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const EntryInUnit& e = entries[k];
        if (!e.unit.empty()) {
            last_unit = e.unit;
            continue;
        }
        if ((*read)[k] == 0.0) continue;
        // The unit it is in is not known: never guessed from its neighbours.
        std::string_view near = last_unit;
        for (const EntryInUnit& other : entries)
            if (near.empty() && !other.unit.empty()) near = other.unit;
        return refuse(spec.symbol + "=" + input_value_text(value) + ": " + std::string(e.number) +
                      " is written without a unit beside entries written with one; write each entry with its unit ('" +
                      std::string(e.number) + " " + std::string(near) + "' where it is in " + std::string(near) + ")");
    }
    std::vector<InputValue> in_unit;
    in_unit.reserve(entries.size());
    // Each unit is read once however many entries it is written after: a list names a few.
    std::vector<std::pair<std::string_view, std::optional<int>>> shifts;
    const auto shift_of = [&](std::string_view unit) {
        for (const auto& [text, shift] : shifts)
            if (text == unit) return shift;
        const std::optional<int> shift = named_unit_shift(unit, spec.unit);
        if (shifts.size() < kFewUnits) shifts.emplace_back(unit, shift);
        return shift;
    };
    // Each run of entries written in one unit is converted at once.
    for (std::size_t k = 0; k < entries.size();) {
        if (entries[k].unit.empty()) {
            in_unit.push_back(InputValue::text("0"));
            ++k;
            continue;
        }
        std::size_t end = k + 1;
        while (end < entries.size() && entries[end].unit == entries[k].unit) ++end;
        auto run = list_in_named_unit(spec, value, ListInUnit{entries[k].number, entries[k].unit},
                                      std::span<const InputValue>(numbers).subspan(k, end - k), shift_of(entries[k].unit));
        if (!run) return refuse(std::move(run).error());
        for (InputValue& v : *run) in_unit.push_back(std::move(v));
        k = end;
    }
    auto shifted = read_number_row(in_unit, spec.symbol);
    if (!shifted) return refuse(std::move(shifted).error());
    return TypedInput{std::move(*shifted)};
}

Coerced coerce_vector(const InputSpec& spec, const InputValue& value) {
    std::vector<InputValue> items;
    if (const auto* t = std::get_if<InputValue::Text>(&value.v)) {
        const auto written = spec.unit.empty() ? std::nullopt : list_in_unit(*t);
        if (!spec.unit.empty())
            if (const auto entries = entries_in_units(*t, written)) return coerce_entries_in_units(spec, value, *entries);
        if (written) {
            items = texts_as_values(split_list_text(written->list));
            // A piece that is no number, then a count the form refuses, before the unit is looked at.
            auto numbers = read_number_row(items, spec.symbol);
            if (!numbers) return refuse(std::move(numbers).error());
            if (auto m = length_refusal(spec, numbers->size())) return refuse(std::move(*m));
            auto in_unit = list_in_named_unit(spec, value, *written, items, named_unit_shift(written->unit, spec.unit));
            if (!in_unit) return refuse(std::move(in_unit).error());
            auto shifted = read_number_row(*in_unit, spec.symbol);
            if (!shifted) return refuse(std::move(shifted).error());
            return TypedInput{std::move(*shifted)};
        }
        items = texts_as_values(split_list_text(*t));
    } else if (auto listed = input_value_items(value)) {
        items = std::move(*listed);
    } else {
        return refuse_wrong_kind();
    }
    auto numbers = read_number_row(items, spec.symbol);
    if (!numbers) return refuse(std::move(numbers).error());
    if (auto m = length_refusal(spec, numbers->size())) return refuse(std::move(*m));
    return TypedInput{std::move(*numbers)};
}

Coerced coerce_matrix(const InputSpec& spec, const InputValue& value) {
    // Every row is formed before any number is read: a row of the wrong kind outranks a bad number.
    std::vector<std::vector<InputValue>> rows;
    if (const auto* t = std::get_if<InputValue::Text>(&value.v)) {
        const std::string_view trimmed = trim_white_space(*t);
        const auto row_texts = trimmed.starts_with("[[") ? split_bracketed_rows(trimmed) : split_semicolon_rows(trimmed);
        rows.reserve(row_texts.size());
        for (const auto& row : row_texts) rows.push_back(texts_as_values(split_list_text(row)));
    } else {
        auto listed = input_value_items(value);
        if (!listed) return refuse_wrong_kind();
        rows.reserve(listed->size());
        for (const InputValue& row : *listed) {
            auto items = value_as_row(row);
            if (!items) return refuse_wrong_kind();
            rows.push_back(std::move(*items));
        }
    }
    TypedInput::Matrix matrix;
    matrix.reserve(rows.size());
    for (const auto& row : rows) {
        auto numbers = read_number_row(row, spec.symbol);
        if (!numbers) return refuse(std::move(numbers).error());
        matrix.push_back(std::move(*numbers));
    }
    if (matrix.empty() || matrix.front().empty() || rows_differ_in_length(matrix)) {
        return refuse(with_symbol(spec, ": expected a rectangular matrix (rows of equal length)"));
    }
    return TypedInput{std::move(matrix)};
}

Coerced coerce_edges(const InputSpec& spec, const InputValue& value) {
    std::vector<std::vector<InputValue>> edges;
    if (const auto* t = std::get_if<InputValue::Text>(&value.v)) {
        auto read = read_edges_text(*t, spec.symbol);
        if (!read) return std::unexpected(std::move(read).error());
        edges = std::move(*read);
    } else {
        auto listed = input_value_items(value);
        if (!listed) return refuse_wrong_kind();
        edges.reserve(listed->size());
        for (const InputValue& edge : *listed) {
            auto items = value_as_row(edge);
            if (!items) return refuse_wrong_kind();
            edges.push_back(std::move(*items));
        }
    }
    TypedInput::Edges out;
    out.reserve(edges.size());
    bool some_weighted = false, some_unweighted = false;
    for (const auto& items : edges) {
        if (items.size() != 2 && items.size() != 3) {
            return refuse(with_symbol(spec, ": each edge is (u, v) or (u, v, weight); got " + value_list_display(items)));
        }
        Edge e;
        e.first = std::string(trim_white_space(value_as_text(items[0])));
        e.second = std::string(trim_white_space(value_as_text(items[1])));
        if (e.first.empty() || e.second.empty()) {
            return refuse(with_symbol(spec, ": an edge needs two node names; got " + value_list_display(items)));
        }
        if (items.size() == 3) {
            auto w = read_input_number(items[2], spec.symbol);
            if (!w) return refuse(std::move(w).error());
            e.weight = *w;
        }
        (e.weight ? some_weighted : some_unweighted) = true;
        out.push_back(std::move(e));
    }
    if (some_weighted && some_unweighted) return refuse(with_symbol(spec, ": give a weight for every edge or for none"));
    if (auto m = length_refusal(spec, out.size())) return refuse(std::move(*m));
    return TypedInput{std::move(out)};
}

}  // namespace

bool list_has_entry_units(std::string_view text) { return entries_in_units(text, list_in_unit(text)).has_value(); }

std::expected<TypedInput, CoerceRefusal> coerce_input(const InputSpec& spec, const InputValue& value) {
    const std::string_view type = spec.type;
    if (type == "text") return coerce_text(spec, value);
    if (type == "integer") return coerce_integer(spec, value);
    if (type == "boolean") return coerce_boolean(spec, value);
    if (type == "choice") return coerce_choice(spec, value);
    if (type == "vector") return coerce_vector(spec, value);
    if (type == "matrix") return coerce_matrix(spec, value);
    if (type == "edges") return coerce_edges(spec, value);
    return refuse(with_symbol(spec, ": unknown input type " + spec.type));
}

std::string coerce_refusal_text(const InputSpec& spec, const InputValue& value, const CoerceRefusal& refusal) {
    if (refusal.kind == CoerceRefusal::Kind::Message) return refusal.message + ".";
    // The article stays "a" whatever the type's first sound: "expected a edges".
    return spec.symbol + ": expected a " + spec.type + ", got " + input_value_text(value) + ".";
}

// ---- Values typed for plain-number inputs ----------------------------------------------------------------
// The unit a capability's unit choice stands for and the one it sets, a percentage, and a number typed in
// the unit the input's number is in or a power of ten from it: the form's binding and the question reader
// both read a typed value through these, so that they take the same texts.
namespace {

bool is_unit_choice_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/^*").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

// The unit a choice stands for, as the meaning writes it after the choice's own letters ("MeV/c^2
// (default)" for "MeV"); the choice itself where the meaning writes no more of it.
std::string unit_of_choice(std::string_view meaning, std::string_view choice) {
    for (std::size_t at = meaning.find(choice); at != std::string_view::npos; at = meaning.find(choice, at + 1)) {
        if (at > 0 && is_unit_choice_byte(meaning[at - 1])) continue;
        std::size_t end = at + choice.size();
        while (end < meaning.size() && is_unit_choice_byte(meaning[end])) ++end;
        const std::string_view written = meaning.substr(at, end - at);
        if (written.size() > choice.size() && std::string_view("/^*").find(written[choice.size()]) != std::string_view::npos &&
            parse_unit(written))
            return std::string(written);
    }
    return std::string(choice);
}

bool names_a_unit(std::string_view text) {
    if (is_atomic_mass_unit(text)) return true;
    const auto unit = parse_unit(text);
    return unit && !unit->dim.is_dimensionless();
}

// The inputs a capability's unit choice sets the unit of ("M, m1 and m2"), joined for a sentence.
std::string unit_choice_inputs(const ProcedureSpec& procedure) {
    std::vector<std::string> names;
    for (const InputSpec& in : procedure.inputs)
        if (in.unit.empty() && (in.type.empty() || in.type == std::string_view("number")) &&
            in.kind == std::string_view("number"))
            names.push_back(in.symbol);
    return joined_names(names, "and");
}

}  // namespace

std::optional<UnitChoiceInput> unit_choice_of(const ProcedureSpec& capability) {
    for (std::size_t k = 0; k < capability.inputs.size(); ++k) {
        const InputSpec& in = capability.inputs[k];
        if (in.type != std::string_view("choice") || in.choices.empty() || !std::ranges::all_of(in.choices, names_a_unit))
            continue;
        UnitChoiceInput choice{k, {}};
        for (const std::string& c : in.choices) choice.units.push_back(unit_of_choice(in.meaning, c));
        return choice;
    }
    return std::nullopt;
}

bool meaning_in_percent(std::string_view meaning) {
    std::size_t k = 0;
    while (k < meaning.size()) {
        const auto letter = [&](std::size_t i) { return is_ascii_letter(meaning[i]); };
        if (!letter(k)) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < meaning.size() && letter(end)) ++end;
        if (equals_ignoring_ascii_case(meaning.substr(k, end - k), "percent")) return true;
        k = end;
    }
    return false;
}

std::optional<std::string> number_in_units(std::string_view number, std::string_view written_unit,
                                           std::span<const std::string> units) {
    for (const std::string& unit : units) {
        NumberInNamedUnit read = number_in_named_unit(number, written_unit, unit);
        if (read.fit == NamedUnitFit::same || read.fit == NamedUnitFit::scaled) return std::move(read.number);
    }
    return std::nullopt;
}

std::string not_in_units_text(std::string_view name, const InputValue& typed, std::span<const std::string> units) {
    const std::string in = joined_names(units, "or");
    return std::string(name) + "=" + input_value_text(typed) + " is not a number in " + in + ": write " +
           std::string(name) + " in " + in + ".";
}

std::expected<ChosenUnit, Answer> read_chosen_unit(const ProcedureSpec& procedure, UnitChoiceInput choice,
                                                   std::span<const ComputeInput> inputs) {
    ChosenUnit out{std::move(choice), 0, false};
    const InputSpec& choice_input = procedure.inputs[out.choice.input];
    bool given = false;
    for (const ComputeInput& in : inputs) {
        if (in.name != choice_input.symbol) continue;
        given = true;
        if (auto typed = coerce_input(choice_input, in.value)) {
            const auto& chosen_text = std::get<std::string>(typed->v);
            const auto at = std::ranges::find(choice_input.choices, chosen_text);
            out.chosen = static_cast<std::size_t>(at - choice_input.choices.begin());
        }
    }
    if (given) return out;
    std::optional<std::size_t> written;
    // The inputs typed in a unit of the choice, and those typed as a number other than 0 alone (a zero is
    // zero in every unit), with the number as typed.
    struct Mass {
        std::string shown;  // "M='139.57039'"
        std::string name, number;  // the number as typed, or in the unit of the choice it is typed in
    };
    std::vector<Mass> typed, plain;
    for (const ComputeInput& in : inputs) {
        const auto found = std::ranges::find(procedure.inputs, in.name, &InputSpec::symbol);
        const InputSpec* spec = found == procedure.inputs.end() ? nullptr : &*found;
        if (spec == nullptr || !spec->unit.empty() || spec->kind != std::string_view("number") ||
            !(spec->type.empty() || spec->type == std::string_view("number")))
            continue;
        // The value as its readers take it: "1,000 u" is a number in u, "1,000" a plain one.
        InputValue value = in.value;
        if (const auto* t = std::get_if<InputValue::Text>(&in.value.v); t && may_need_spelling(*t))
            value = InputValue::text(mended_number_text(*t));
        if (const auto plain_value = read_plain_number(value)) {
            if (std::isfinite(*plain_value) && *plain_value != 0.0) {
                const auto* t = std::get_if<InputValue::Text>(&value.v);
                plain.push_back({in.name + "=" + input_value_text(in.value), in.name,
                                 t != nullptr ? std::string(trim_white_space(*t)) : input_value_text(in.value)});
            }
            continue;
        }
        if (!std::holds_alternative<InputValue::Text>(value.v)) continue;
        const auto q = read_quantity(value, "");
        if (!q || q->unit.empty()) continue;
        for (std::size_t k = 0; k < out.choice.units.size(); ++k) {
            auto number = number_in_units(q->number_text, q->unit, std::span(&out.choice.units[k], 1));
            if (!number) continue;
            if (written && *written != k)
                return std::unexpected(new_answer(kInvalidInput, unit_choice_inputs(procedure) + " are numbers in one unit, " +
                                                                     joined_names(out.choice.units, "or") +
                                                                     ", and they are written in more than one."));
            written = k;
            typed.push_back({{}, in.name, std::move(*number)});
            break;
        }
    }
    if (!written) return out;
    // A choice inferred from the numbers typed in its unit would read every plain number beside them in
    // that unit too, where its default reads them: a number typed without a unit is meant in one of the
    // two, and which one no reader can tell. Each is taken to mean what it reads as alone, so the texts
    // advised keep every mass: those typed in the other unit converted exactly into the default one, or
    // where no decimal holds that (into u), the plain ones into the unit typed.
    if (*written != out.chosen && !plain.empty()) {
        const std::string& unit = out.choice.units[*written];
        const std::string& default_unit = out.choice.units[out.chosen];
        const auto converted = [](const std::vector<Mass>& masses, const std::string& from, const std::string& to) {
            std::vector<std::string> texts;
            for (const Mass& m : masses) {
                const auto number = mass_in_unit(m.number, from, to);
                if (!number) return std::vector<std::string>{};
                texts.push_back(m.name + " as " + string_repr(*number + " " + to));
            }
            return texts;
        };
        std::vector<std::string> to_type = converted(typed, unit, default_unit);
        std::size_t advised = typed.size();
        const std::string* advised_unit = &default_unit;
        if (to_type.empty()) {
            to_type = converted(plain, default_unit, unit);
            advised = plain.size();
            advised_unit = &unit;
        }
        std::vector<std::string> typed_names, shown;
        for (const Mass& t : typed) typed_names.push_back(t.name);
        for (const Mass& p : plain) shown.push_back(p.shown);
        std::string m = unit_choice_inputs(procedure) + " are numbers in one unit, " +
                        joined_names(out.choice.units, "or") + ": " + joined_names(typed_names, "and");
        m += (typed.size() == 1 ? " is written in " : " are written in ") + unit + ", and " + joined_names(shown, "and");
        m += (plain.size() == 1 ? " without a unit reads as " : " without a unit read as ") + default_unit;
        if (to_type.empty())
            m += "; write every mass in one of them.";
        else
            m += "; write " + joined_names(to_type, "and") + (advised == 1 ? ", the same mass in " : ", the same masses in ") +
                 *advised_unit + ".";
        return std::unexpected(new_answer(kInvalidInput, std::move(m)));
    }
    out.chosen = *written;
    out.inferred = true;
    return out;
}

}  // namespace vorn
