// Two values written as the ends of a range ("from n = 4 to n = 2", "n = 3 → 2", "between 400 nm and
// 700 nm"), placed on the capability's two inputs that are the low and the high end of one thing (the
// lower and the upper level, the left and the right end of an interval).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <variant>

#include "ask/reading/ask_reading.h"

namespace vorn {

namespace {

// An arrow, or "->" written as two signs against each other: the tokens it takes at k, or 0.
std::size_t arrow_tokens(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return 0;
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Symbol && (t.raw == "\u2192" || t.raw == "\u27F6" || t.raw == "\u21D2")) return 1;
    if (tokens[k].raw == "-" && k + 1 < tokens.size() && tokens[k + 1].raw == ">" && !tokens[k + 1].after_space) return 2;
    return 0;
}

// One end as written from k: a value, or a symbol with "=" or ":" and its value; the position after it.
struct RangeEnd {
    std::size_t symbol = 0;  // the symbol's first token, or npos
    std::size_t number = 0;
    std::size_t after = 0;
};

std::optional<RangeEnd> end_at(const QuestionWords& q, std::size_t k) {
    const std::span<const QuestionToken> tokens = q.tokens;
    if (k >= tokens.size()) return std::nullopt;
    RangeEnd end{std::string_view::npos, k, k};
    if (const WrittenSymbol* s = q.symbols.at(k); s != nullptr && tokens[k].kind == TokenKind::Word) {
        if (s->end + 1 >= tokens.size() || !(tokens[s->end].raw == "=" || tokens[s->end].raw == ":")) return std::nullopt;
        end.symbol = k;
        end.number = s->end + 1;
    }
    if (tokens[end.number].kind != TokenKind::Number || q.name_numbers[end.number]) return std::nullopt;
    const WrittenValue& w = q.written_value(end.number);
    if (w.expression || w.percent > 0 || !w.constant.empty()) return std::nullopt;
    end.after = w.end + 1;
    return end;
}

// The end a value whose last token is k - 1 closes, with the symbol written before its "=" or ":".
std::optional<RangeEnd> end_before(const QuestionWords& q, std::size_t k) {
    for (const WrittenValue& w : q.written_values) {
        if (w.end + 1 != k) continue;
        RangeEnd end{std::string_view::npos, w.number, k};
        if (w.number >= 2 && (q.tokens[w.number - 1].raw == "=" || q.tokens[w.number - 1].raw == ":"))
            for (const WrittenSymbol& s : q.symbols.symbols)
                if (s.end == w.number - 1) end.symbol = s.first;
        if (end_at(q, end.symbol != std::string_view::npos ? end.symbol : w.number)) return end;
    }
    return std::nullopt;
}

// Whether an end is written with a unit ("14 um"), not as a bare number.
bool has_unit(const QuestionWords& q, const RangeEnd& end) {
    return !q.written_value(end.number).plain();
}

// How the two ends are of one kind: units of one dimension, or both plain, or the first without a unit
// and the second with one it then shares; none where they are of two kinds.
enum class RangeKind : std::uint8_t { one, shared_unit };

// Whether both ends are written without a symbol, or with one symbol ("from x = 0 to x = 0.3 nm"): the
// unit written after the second end is then the first end's too.
bool one_symbol_or_none(const QuestionWords& q, const RangeEnd& a, const RangeEnd& b) {
    constexpr std::size_t none = std::string_view::npos;
    if (a.symbol == none || b.symbol == none) return a.symbol == b.symbol;
    const WrittenSymbol* s = q.symbols.at(a.symbol);
    const WrittenSymbol* t = q.symbols.at(b.symbol);
    return s != nullptr && t != nullptr && s->text == t->text;
}

std::optional<RangeKind> kind_of_ends(const QuestionWords& q, const RangeEnd& a, const RangeEnd& b) {
    const WrittenValue& x = q.written_value(a.number);
    const WrittenValue& y = q.written_value(b.number);
    if (!x.unit && x.percent == 0 && x.unread_unit.empty() && y.unit && !y.plain() && one_symbol_or_none(q, a, b))
        return RangeKind::shared_unit;
    const bool alike = x.plain() || y.plain() ? x.plain() && y.plain() && !x.unit && !y.unit
                                              : x.unit->unit.dim == y.unit->unit.dim;
    return alike ? std::optional(RangeKind::one) : std::nullopt;
}

// The noun a level written with its letter may stand before ("the n = 2 level", "n = 3 states").
bool is_level_name_word(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return false;
    std::string_view w = tokens[k].text;
    if (w.ends_with('s')) w.remove_suffix(1);
    return w == "level" || w == "state" || w == "orbit" || w == "shell";
}

bool ends_sentence(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";");
}

}  // namespace

std::vector<WrittenRange> read_ranges(const QuestionWords& q, const SearchIndex& index) {
    std::vector<WrittenRange> ranges;
    const std::span<const QuestionToken> tokens = q.tokens;
    // An end written with a letter of levels ("n = 4"), read as a level: "the" before it and a level's noun
    // after it are part of it ("from the n = 3 level to the n = 5 level").
    const auto is_level_end = [&](const RangeEnd& e) {
        if (e.symbol == std::string_view::npos) return false;
        const WrittenSymbol* w = q.symbols.at(e.symbol);
        return w != nullptr && index.level_letters.contains(w->folded.base);
    };
    const auto add = [&](std::size_t first, const RangeEnd& a, const RangeEnd& b, bool span) {
        const auto kind = kind_of_ends(q, a, b);
        if (!kind || (!ranges.empty() && ranges.back().last >= first)) return;
        ranges.push_back({first, b.after - 1, {a.number, b.number}, {a.symbol, b.symbol},
                          is_level_end(a) || is_level_end(b), *kind == RangeKind::shared_unit, span});
    };
    const auto level_end_at = [&](std::size_t k) -> std::optional<RangeEnd> {
        auto e = is_word(tokens, k, "the") ? end_at(q, k + 1) : std::nullopt;
        if (!e || !is_level_end(*e)) e = end_at(q, k);
        if (e && is_level_end(*e) && is_level_name_word(tokens, e->after)) ++e->after;
        return e;
    };
    // After the word that joins two ends, "up" or "down" before it ("from n = 3 up to n = 8"), or none.
    const auto joined_at = [&](std::size_t k, std::string_view joint) -> std::optional<std::size_t> {
        if (k < tokens.size() && (is_word(tokens[k], "up") || is_word(tokens[k], "down"))) ++k;
        if (k >= tokens.size() || !is_word(tokens[k], joint)) return std::nullopt;
        return k + 1;
    };
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const bool from = is_word(tokens[k], "from"), between = is_word(tokens[k], "between");
        if (from || between) {
            auto a = level_end_at(k + 1);
            // The name of what the ends are of may stand before them ("between wavelengths 8 um and 14 um"),
            // where the second end is written with its unit.
            const WrittenSymbol* name = q.symbols.at(k + 1);
            const bool named = !a && k + 2 < tokens.size() && tokens[k + 1].kind == TokenKind::Word &&
                               (name == nullptr || (!name->shaped && name->end == k + 2 && tokens[k + 1].raw.size() > 2));
            if (named) a = end_at(q, k + 2);
            if (!a) continue;
            const auto next = joined_at(a->after, from ? "to" : "and");
            if (!next) continue;
            if (const auto b = level_end_at(*next); b && (!named || has_unit(q, *b))) add(k, *a, *b, between);
            continue;
        }
        // Two values with units joined by "to" are a range as after "from" ("the band 380 nm to 750 nm").
        if (is_word(tokens[k], "to") && k > 0) {
            const auto a = end_before(q, k);
            const auto b = a ? end_at(q, k + 1) : std::nullopt;
            // Neither end written with a symbol; a word before ":" is a title, no symbol ("Band: 5 um to 2 um").
            const auto bare = [&](const RangeEnd& e) {
                const WrittenSymbol* s = e.symbol == std::string_view::npos ? nullptr : q.symbols.at(e.symbol);
                return e.symbol == std::string_view::npos || (s != nullptr && !s->shaped && tokens[s->end].raw == ":");
            };
            if (a && b && bare(*a) && bare(*b) && has_unit(q, *b) &&
                !(a->number >= 1 && is_word(tokens[a->number - 1], "from")))
                add(a->number, *a, *b, false);
            continue;
        }
        // Two levels without "from", the first written with its letter: "n = 3 to 2", "the n = 6 to n = 3
        // line". Other quantities written so are more often a span than a change.
        if (tokens[k].kind == TokenKind::Word && q.symbols.at(k) != nullptr)
            if (const auto a = end_at(q, k); a && is_level_end(*a))
                if (const auto next = joined_at(a->after, "to"))
                    if (const auto b = level_end_at(*next); b && (b->symbol == std::string_view::npos || is_level_end(*b))) {
                        add(k, *a, *b, false);
                        continue;
                    }
        if (const std::size_t arrow = arrow_tokens(tokens, k); arrow > 0) {
            const auto a = end_before(q, k);
            if (!a) continue;
            const auto b = end_at(q, k + arrow);
            if (b) add(a->symbol != std::string_view::npos ? a->symbol : a->number, *a, *b, false);
            continue;
        }
        // Two bounds of opposite sides in one sentence, each before its value: the quantity lies between.
        if (const auto bound = bound_at(tokens, k)) {
            const auto a = end_at(q, k + bound->words);
            if (!a || a->symbol != std::string_view::npos) continue;
            for (std::size_t j = a->after; j < tokens.size() && !ends_sentence(tokens[j]); ++j) {
                const auto other = bound_at(tokens, j);
                if (!other) continue;
                const auto b = end_at(q, j + other->words);
                if (other->upper != bound->upper && b && b->symbol == std::string_view::npos) add(k, *a, *b, true);
                break;
            }
        }
    }
    return ranges;
}

namespace {

// The doubt of a span no ends of the capability take.
std::string span_doubt(const ProcedureReading& r, const WrittenRange& range) {
    const WrittenValue& b = r.question().written_value(range.numbers[1]);
    std::string first = r.tokens[range.numbers[0]].raw;
    if (!range.shared_unit) first = written_value_text(r.tokens, r.question().written_value(range.numbers[0]));
    return first + " and " + written_value_text(r.tokens, b) + " are the ends of a range, not one value";
}

// Places the range on the capability's low and high ends, if it goes there.
bool place_on_ends(ProcedureReading& r, const WrittenRange& range) {
    const auto ends = range_inputs(r.capability);
    if (!ends) return false;
    const InputSpec& low = *(*ends)[0];
    const InputSpec& high = *(*ends)[1];
    if (r.inputs_read.contains(low.symbol) || r.inputs_read.contains(high.symbol)) return false;
    // Symbols that name two other inputs of the capability write their own values, not a range.
    std::size_t others = 0;
    for (std::size_t s : range.symbols) {
        if (s == std::string_view::npos) continue;
        const SymbolMatch m = look_up_symbol(r.words().symbols, *r.question().symbols.at(s));
        if (m.kind == SymbolMatch::Kind::input && &r.capability.inputs[m.index] != &low &&
            &r.capability.inputs[m.index] != &high)
            ++others;
    }
    if (others == 2) return false;
    const WrittenValue& b = r.question().written_value(range.numbers[1]);
    WrittenValue a = r.question().written_value(range.numbers[0]);
    if (range.shared_unit) a.unit = b.unit;  // "between 500 and 600 nm": 500 nm
    // The smaller value is the low end, whichever is written first: a level falls from n = 4 to n = 2.
    const auto in_si = [&](const WrittenValue& w) {
        return w.number_value(r.tokens) * (w.unit ? w.unit->unit.scale : 1.0) + (w.unit ? w.unit->unit.offset : 0.0);
    };
    const bool ascending = in_si(a) <= in_si(b);
    const WrittenValue& smaller = ascending ? a : b;
    const WrittenValue& larger = ascending ? b : a;
    const auto fits = [&](const WrittenValue& w, const InputSpec& input) {
        return value_misfit(r, w, input) == ValueMisfit::none &&
               (input.type != "integer" || std::trunc(w.number_value(r.tokens)) == w.number_value(r.tokens));
    };
    if (!fits(smaller, low) || !fits(larger, high)) return false;
    place_input_value(r, low, input_value_of(r, smaller, low, Placement::by_words), &smaller);
    place_input_value(r, high, input_value_of(r, larger, high, Placement::by_words), &larger);
    return true;
}

}  // namespace

void read_range_values(ProcedureReading& r) {
    for (const WrittenRange& range : r.question().ranges) {
        const bool placed = place_on_ends(r, range);
        // A span is no one value of the quantity, nor may a later step take one for it; one whose ends have
        // symbols of their own ("between a = 0.2 nm and b = 0.4 nm") writes two values.
        const bool span = range.span && std::ranges::find(range.symbols, std::string_view::npos) != range.symbols.end();
        if (!placed && !span) continue;
        for (std::size_t k = range.first; k <= range.last && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
        if (placed) continue;
        r.candidate.unread += 2;
        add_doubt_once(r, span_doubt(r, range));
    }
}

bool writes_level_pair(const QuestionWords& question) {
    return std::ranges::any_of(question.ranges, &WrittenRange::levels);
}

namespace {

// A part of a whole named in words, as the fractions of the whole its ends are at: "the left half" (0 to
// 1/2), "the middle third" (1/3 to 2/3), "the right quarter" (3/4 to 1); its tokens.
struct NamedPart {
    std::array<double, 2> ends{};
    std::size_t first = 0, last = 0;
};
std::optional<NamedPart> named_part_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k + 1 >= tokens.size() || tokens[k].kind != TokenKind::Word || tokens[k + 1].kind != TokenKind::Word) return std::nullopt;
    const std::string_view side = tokens[k].text;
    const auto count = fraction_word_parts(tokens[k + 1].text);
    if (!count) return std::nullopt;
    const double parts = static_cast<double>(*count);
    if (side == "left" || side == "first") return NamedPart{{0.0, 1.0 / parts}, k, k + 1};
    if (side == "right" || side == "last") return NamedPart{{1.0 - 1.0 / parts, 1.0}, k, k + 1};
    // The middle of an odd count of parts is one of them; of an even count, none.
    if ((side == "middle" || side == "central") && *count % 2 == 1)
        return NamedPart{{(parts - 1.0) / 2.0 / parts, (parts + 1.0) / 2.0 / parts}, k, k + 1};
    return std::nullopt;
}

// A quantity placed as its number and unit ("3 nm"): the two, or none for any other value.
std::optional<std::pair<double, std::string>> number_and_unit(const InputValue& value) {
    const auto* text = std::get_if<InputValue::Text>(&value.v);
    if (text == nullptr) return std::nullopt;
    const std::size_t space = text->find(' ');
    if (space == std::string::npos || space == 0) return std::nullopt;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + space, number);
    if (error != std::errc() || end != text->data() + space || !std::isfinite(number)) return std::nullopt;
    return std::pair{number, text->substr(space + 1)};
}

// One end written as a fraction of the whole by the whole's symbol from k ("L/4", "3L/4", "L", "0"), with
// "x =" before it or not: the fraction and the position after it.
struct FractionEnd {
    double fraction = 0.0;
    std::size_t after = 0;
    bool by_symbol = false;
};
std::optional<FractionEnd> fraction_end_at(std::span<const QuestionToken> tokens, std::size_t k, std::string_view whole) {
    if (k + 1 < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].raw.size() <= 2 && tokens[k + 1].raw == "=" &&
        tokens[k].raw != whole)
        k += 2;
    if (k >= tokens.size()) return std::nullopt;
    const auto whole_number = [&](std::size_t j) {
        return j < tokens.size() && tokens[j].kind == TokenKind::Number && is_digits(tokens[j].raw) && tokens[j].value < 100;
    };
    const bool times_whole =
        whole_number(k) && k + 1 < tokens.size() && !tokens[k + 1].after_space && tokens[k + 1].raw == whole;
    if (whole_number(k) && tokens[k].raw == "0" && !times_whole) return FractionEnd{0.0, k + 1, false};
    const double numerator = times_whole ? tokens[k++].value : 1.0;
    if (tokens[k].kind != TokenKind::Word || tokens[k].raw != whole) return std::nullopt;
    ++k;
    double denominator = 1.0;
    if (k + 1 < tokens.size() && tokens[k].raw == "/" && !tokens[k].after_space && whole_number(k + 1) &&
        !tokens[k + 1].after_space && tokens[k + 1].value > 0) {
        denominator = tokens[k + 1].value;
        k += 2;
    }
    const double fraction = numerator / denominator;
    if (!(fraction >= 0.0 && fraction <= 1.0)) return std::nullopt;
    return FractionEnd{fraction, k, true};
}

// A range whose ends are written as fractions of the whole, one at least by its symbol: "between x = L/4
// and x = 3L/4", "from 0 to L/3".
std::optional<NamedPart> fraction_range_at(std::span<const QuestionToken> tokens, std::size_t k, std::string_view whole) {
    const bool from = is_word(tokens[k], "from"), between = is_word(tokens[k], "between");
    if (!from && !between) return std::nullopt;
    const auto a = fraction_end_at(tokens, k + 1, whole);
    if (!a || a->after >= tokens.size() || !is_word(tokens[a->after], from ? "to" : "and")) return std::nullopt;
    const auto b = fraction_end_at(tokens, a->after + 1, whole);
    if (!b || (!a->by_symbol && !b->by_symbol) || a->fraction == b->fraction) return std::nullopt;
    return NamedPart{{std::min(a->fraction, b->fraction), std::max(a->fraction, b->fraction)}, k, b->after - 1};
}

}  // namespace

void read_named_part_values(ProcedureReading& r) {
    // The part is of a whole already placed: with nothing placed, there is none.
    if (r.inputs_read.empty()) return;
    const auto ends = range_inputs(r.capability);
    if (!ends) return;
    const InputSpec& low = *(*ends)[0];
    const InputSpec& high = *(*ends)[1];
    if (r.inputs_read.contains(low.symbol) || r.inputs_read.contains(high.symbol) || !is_number_input_type(low.type)) return;
    // The whole: the one other input of the ends' kind, placed with a unit.
    const InputSpec* whole = nullptr;
    for (const InputSpec& in : r.capability.inputs) {
        if (&in == &low || &in == &high || in.kind != low.kind) continue;
        if (whole != nullptr) return;
        whole = &in;
    }
    if (whole == nullptr || !is_dimensioned_kind(r.package, low.kind)) return;
    const auto placed = r.inputs_read.find(whole->symbol);
    if (placed == r.inputs_read.end()) return;
    const auto size = number_and_unit(placed->second);
    if (!size) return;
    // One part named; two different ones name no one range.
    std::optional<NamedPart> found;
    for (std::size_t k = 0; k + 1 < r.tokens.size(); ++k) {
        if (r.used_tokens[k]) continue;
        const auto part =
            named_part_at(r.tokens, k).or_else([&] { return fraction_range_at(r.tokens, k, whole->symbol); });
        if (!part) continue;
        if (found && found->ends != part->ends) return;
        found = part;
    }
    if (!found) return;
    const auto value = [&](double fraction) {
        char text[40];
        std::snprintf(text, sizeof text, "%.15g", fraction * size->first);
        return InputValue::text(std::string(text) + " " + size->second);
    };
    place_input_value(r, low, value(found->ends[0]), nullptr);
    place_input_value(r, high, value(found->ends[1]), nullptr);
    for (std::size_t k = found->first; k <= found->last; ++k) {
        r.used_tokens[k] = true;
        // The digits of a fraction the number step left unread are read now.
        read_unread_number(r, k);
    }
}

}  // namespace vorn
