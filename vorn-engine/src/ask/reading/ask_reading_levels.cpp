// Levels written in words ("the second excited state", "level 5", "from the ground state to n = 3") and
// the two levels of a transition written with an initial and a final symbol ("n_i = 7 and n_f = 2"):
// placed on the capability's level, or on its lower and upper levels.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "ask/reading/ask_reading.h"
#include "ask/words/ask_symbols.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// The words that name a level ("level", "orbit", "state", "shell"), singular or plural.
bool is_level_noun(std::string_view w) {
    if (w.ends_with('s')) w.remove_suffix(1);
    return w == "level" || w == "state" || w == "orbit" || w == "shell" || w == "eigenstate";
}

// An ordinal at k: words ("fourth", "twenty third") or digits with the letters of an ordinal written against them
// ("4th", "2nd"); its number and how many tokens it takes.
struct Ordinal {
    std::int64_t number = 0;
    std::size_t tokens = 0;
};
std::optional<Ordinal> ordinal_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return std::nullopt;
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Word)
        return ordinal_in_words_at(tokens, k).transform([](OrdinalInWords o) { return Ordinal{o.number, o.tokens}; });
    if (t.kind != TokenKind::Number || k + 1 >= tokens.size() || tokens[k + 1].after_space) return std::nullopt;
    const std::string_view suffix = tokens[k + 1].text;
    if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th") return std::nullopt;
    if (!(t.value >= 1.0 && t.value <= 1000.0) || std::trunc(t.value) != t.value || !is_digits(t.raw))
        return std::nullopt;
    return Ordinal{static_cast<std::int64_t>(t.value), 2};
}

// The words, at most two, that may stand between an ordinal and its level noun ("the third Bohr orbit"):
// any other is no part of the level's name ("the first exited state" may mean the first excited state).
constexpr std::size_t kLevelModifiers = 2;
constexpr std::string_view kLevelModifierWords[] = {"bohr",       "energy",    "allowed",  "stationary",
                                                    "quantum",    "bound",     "electron", "electronic",
                                                    "possible",   "permitted", "quantized", "circular"};

// A level read at k, with the last token it takes; `named` where a level noun (or "ground") is written,
// so that an ordinal alone ("from the fourth to the second level") is a level only beside a named one.
struct LevelAt {
    WrittenLevel level;
    bool named = false;
};

// "the ground state", "ground-state", "the ground level", "the lowest level": the lowest level.
std::optional<LevelAt> ground_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
    const std::string_view w = tokens[k].text;
    if (w == "ground-state" || w == "ground-level" || w == "lowest-energy") return LevelAt{{k, k, 0, true}, true};
    if (w != "ground" && w != "lowest") return std::nullopt;
    if (k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word && is_level_noun(tokens[k + 1].text))
        return LevelAt{{k, k + 1, 0, true}, true};
    // "the lowest energy level"; "its lowest energy": the energy of the lowest level.
    if (w == "lowest" && is_word(tokens, k + 1, "energy"))
        return LevelAt{{k, k + 2 < tokens.size() && is_level_noun(tokens[k + 2].text) ? k + 2 : k + 1, 0, true}, true};
    // "from the second level to the ground": the ground alone, at the end of a range.
    return w == "ground" ? std::optional(LevelAt{{k, k, 0, true}, false}) : std::nullopt;
}

// A level at k: the ground, an ordinal with "excited" (counted from the lowest level) or with a level
// noun (counted from the first), or a level noun with its number ("level 5", "the state 3").
std::optional<LevelAt> level_at(std::span<const QuestionToken> tokens, std::size_t k,
                                const std::vector<bool>& name_numbers) {
    if (k >= tokens.size()) return std::nullopt;
    if (auto ground = ground_at(tokens, k)) return ground;
    if (tokens[k].kind == TokenKind::Word && is_level_noun(tokens[k].text) && k + 1 < tokens.size() &&
        tokens[k + 1].kind == TokenKind::Number && !name_numbers[k + 1]) {
        const QuestionToken& n = tokens[k + 1];
        // A number with a unit after it is no level's ("a state 3 eV above").
        if (n.value >= 0 && n.value <= 1e6 && std::trunc(n.value) == n.value && !read_unit_after_number(tokens, k + 1))
            return LevelAt{{k, k + 1, static_cast<std::int64_t>(n.value), false, true}, true};
        return std::nullopt;
    }
    const auto ordinal = ordinal_at(tokens, k);
    if (!ordinal) return std::nullopt;
    std::size_t p = k + ordinal->tokens;
    LevelAt at{{k, p - 1, ordinal->number, false}, false};
    if (is_word(tokens, p, "excited")) {
        at.level.above_lowest = true;
        at.level.last = p;
        ++p;
    }
    for (std::size_t modifiers = 0; p < tokens.size() && tokens[p].kind == TokenKind::Word; ++p) {
        const std::string_view w = tokens[p].text;
        if (is_level_noun(w)) {
            at.level.last = p;
            at.named = true;
            return at;
        }
        if (!in_word_table(kLevelModifierWords, w) || ++modifiers > kLevelModifiers) break;
    }
    // "the first excited" names a level without its noun; an ordinal alone names one only in a range.
    at.named = at.level.above_lowest;
    return at;
}

// One end of a range of levels at k: a level, or a value written for n ("n = 4").
std::optional<LevelAt> range_end_at(const QuestionWords& q, std::size_t k) {
    const std::span<const QuestionToken> tokens = q.tokens;
    if (is_word(tokens, k, "the") || is_word(tokens, k, "its")) ++k;
    if (k >= tokens.size()) return std::nullopt;
    if (const WrittenSymbol* s = q.symbols.at(k); s != nullptr && s->folded.base == "n" && s->folded.subscript.empty()) {
        const auto value = value_written_with(tokens, *s);
        if (!value || tokens[*value].kind != TokenKind::Number || q.name_numbers[*value]) return std::nullopt;
        const QuestionToken& n = tokens[*value];
        if (!(n.value >= 0 && n.value <= 1e6) || std::trunc(n.value) != n.value) return std::nullopt;
        return LevelAt{{k, *value, static_cast<std::int64_t>(n.value), false}, true};
    }
    return level_at(tokens, k, q.name_numbers);
}

// The subscripts that write the two levels of a transition: initial and final, or 1 and 2.
constexpr std::array<std::array<std::string_view, 2>, 3> kTransitionSubscripts = {
    {{"i", "f"}, {"initial", "final"}, {"1", "2"}}};

// The series of hydrogen's lines by their lower level.
constexpr std::array<std::string_view, 6> kSeriesNames = {"lyman", "balmer", "paschen", "brackett", "pfund", "humphreys"};

std::optional<std::int64_t> series_lower(std::string_view w) {
    for (std::size_t i = 0; i < kSeriesNames.size(); ++i)
        if (w == kSeriesNames[i]) return static_cast<std::int64_t>(i + 1);
    return std::nullopt;
}

// How far above its series' lower level a line's upper level is: the place of its Greek letter in the
// alphabet, by name or glyph ("alpha" 1, "ε" 5).
std::optional<std::int64_t> line_step(std::string_view w) {
    char32_t letter = greek_letter_named(w);
    if (letter == 0 && !w.empty()) {
        std::size_t i = 0;
        letter = utf8_next_char_mended(w, i);
        if (i != w.size()) letter = 0;
    }
    const std::size_t place = greek_letter_place(letter);
    if (place == 0) return std::nullopt;
    return static_cast<std::int64_t>(place);
}

// A series line at k, written as two words or joined by a hyphen ("Balmer alpha", "Balmer-alpha").
std::optional<SeriesLine> series_line_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (tokens[k].kind != TokenKind::Word) return std::nullopt;
    const std::string_view w = tokens[k].text;
    const std::size_t dash = w.find('-');
    const auto lower = series_lower(w.substr(0, dash));
    std::size_t next = k;
    if (dash == std::string_view::npos) {
        if (!lower || k + 1 >= tokens.size()) return std::nullopt;
        // "Lyman - alpha": a hyphen written apart.
        next += tokens[k + 1].raw == "-" && k + 2 < tokens.size() ? 2 : 1;
    }
    const auto step = line_step(dash == std::string_view::npos ? tokens[next].text : w.substr(dash + 1));
    if (!lower || !step) return std::nullopt;
    return SeriesLine{k, next, *lower, *lower + *step};
}

}  // namespace

std::optional<SeriesLine> first_series_line(std::span<const QuestionToken> tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k)
        if (auto line = series_line_at(tokens, k)) return line;
    return std::nullopt;
}

LevelsWritten read_levels(const QuestionWords& q) {
    LevelsWritten out;
    const std::span<const QuestionToken> tokens = q.tokens;
    // Ranges first: "from the fourth to the second level", "between the ground state and n = 3".
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const bool from = is_word(tokens[k], "from"), between = is_word(tokens[k], "between");
        if (!from && !between) continue;
        const auto a = range_end_at(q, k + 1);
        if (!a || !is_word(tokens, a->level.last + 1, from ? "to" : "and")) continue;
        const auto b = range_end_at(q, a->level.last + 2);
        if (!b || (!a->named && !b->named)) continue;
        // Two values of n are a range of numbers, read as such.
        const auto is_symbol_end = [&](const LevelAt& e) { return q.symbols.at(e.level.first) != nullptr; };
        if (is_symbol_end(*a) && is_symbol_end(*b)) continue;
        out.ranges.push_back({k, b->level.last, {a->level, b->level}});
        k = b->level.last;
    }
    // A level outside a range is named by a level noun, "excited" or a ground written as one word: most
    // questions write none, and no token of theirs is read as a level.
    const bool may_name_level = std::ranges::any_of(tokens, [](const QuestionToken& t) {
        const std::string_view w = t.text;
        return is_level_noun(w) || w == "excited" || w == "ground-state" || w == "ground-level" || w == "lowest-energy" ||
               w == "lowest";
    });
    for (std::size_t k = 0; k < tokens.size() && may_name_level; ++k) {
        if (std::ranges::any_of(out.ranges, [&](const LevelRange& r) { return k >= r.first && k <= r.last; })) continue;
        const auto at = level_at(tokens, k, q.name_numbers);
        if (!at || !at->named) continue;
        out.levels.push_back(at->level);
        k = at->level.last;
    }
    // "n_i = 7 and n_f = 2", "n1 = 2, n2 = 4": two values written with one base and a transition's subscripts.
    for (const auto& subscripts : kTransitionSubscripts) {
        std::array<std::optional<std::pair<std::size_t, std::size_t>>, 2> ends;  // the symbol's first token, the value
        std::string base;
        bool clear = true;
        for (const WrittenSymbol& s : q.symbols.symbols) {
            for (std::size_t e = 0; e < 2; ++e) {
                if (s.folded.subscript != subscripts[e] || s.folded.primes != 0) continue;
                const auto value = value_written_with(tokens, s);
                if (!value || tokens[*value].kind != TokenKind::Number) continue;
                if (ends[e] || (!base.empty() && base != s.folded.base)) clear = false;
                base = s.folded.base;
                ends[e] = std::pair{s.first, *value};
            }
        }
        if (!clear || !ends[0] || !ends[1]) continue;
        out.transition = TransitionLevels{base, {ends[0]->first, ends[1]->first}, {ends[0]->second, ends[1]->second}};
        break;
    }
    // A series line named; two different lines name no one transition.
    bool one_line = true;
    for (std::size_t k = 0; k < tokens.size() && one_line; ++k) {
        const auto line = series_line_at(tokens, k);
        if (!line) continue;
        if (out.series_line && (out.series_line->lower != line->lower || out.series_line->upper != line->upper)) one_line = false;
        if (!out.series_line) out.series_line = line;
        k = line->last;
    }
    if (!one_line) out.series_line.reset();
    return out;
}

namespace {

// The capability's one open input that takes a level: its principal quantum number, else its level
// number (of a box or an oscillator); none where it declares neither.
const InputSpec* level_input(const ProcedureReading& r) {
    const InputSpec* found = input_of_role(r.capability, QuantityRole::principal_number);
    if (found == nullptr) found = input_of_role(r.capability, QuantityRole::level_number);
    if (found == nullptr || r.inputs_read.contains(found->symbol)) return nullptr;
    return found;
}

// The orbital quantum number the record declares beside the principal one, below it ("0 <= l < n"): at
// the lowest level it can take nothing but its own lowest value.
const InputSpec* input_below_level(const ProcedureReading& r, const InputSpec& level) {
    const InputSpec* orbital = input_of_role(r.capability, QuantityRole::orbital_number);
    if (orbital == nullptr || input_of_role(r.capability, QuantityRole::principal_number) != &level) return nullptr;
    return r.inputs_read.contains(orbital->symbol) ? nullptr : orbital;
}

// The lowest value an input takes, by the range it declares; 1 where it declares none.
std::int64_t lowest_of(const InputSpec& input) {
    const DeclaredRange range = declared_range(input);
    if (!std::isfinite(range.low)) return 1;
    return static_cast<std::int64_t>(range.low_open ? std::floor(range.low) + 1 : std::ceil(range.low));
}

std::int64_t level_value(const WrittenLevel& level, std::int64_t lowest) {
    return level.above_lowest ? lowest + level.number : level.number;
}

void take_tokens(ProcedureReading& r, std::size_t first, std::size_t last) {
    for (std::size_t k = first; k <= last && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
}

// The two levels placed, written again in numbers ("from the fifth to the third level, n = 5 → n = 3"):
// a range of the two values, or a value of one written with the levels' letter under any subscript.
void take_repeated_levels(ProcedureReading& r, const InputSpec& low, std::int64_t lower, std::int64_t upper) {
    const QuestionWords& q = r.question();
    const auto is_level = [&](std::size_t number) {
        const double v = r.tokens[number].value;
        return v == static_cast<double>(lower) || v == static_cast<double>(upper);
    };
    for (const WrittenRange& range : q.ranges)
        if (is_level(range.numbers[0]) && is_level(range.numbers[1])) take_tokens(r, range.first, range.last);
    const std::string letter = folded_symbol_key(low.symbol).base;
    for (const WrittenSymbol& s : q.symbols.symbols) {
        if (s.folded.base != letter || s.folded.primes != 0) continue;
        const auto value = value_written_with(r.tokens, s);
        if (value && r.tokens[*value].kind == TokenKind::Number && !r.used_tokens[*value] && is_level(*value))
            take_tokens(r, s.first, *value);
    }
}

// Whether the question writes a value with a symbol that names the input, maybe among others ("n = 3" of
// the lower and the upper level), outside the tokens `first` to `last`: no level in words is read for it.
bool written_by_symbol(const ProcedureReading& r, const InputSpec& input, std::size_t first, std::size_t last) {
    const std::size_t position = input_position(r.capability, input);
    for (const WrittenSymbol& s : r.question().symbols.symbols) {
        if (s.first >= first && s.first <= last) continue;
        const SymbolMatch m = look_up_symbol(r.words().symbols, s);
        const bool names = (m.kind == SymbolMatch::Kind::input && m.index == position) ||
                           (m.kind == SymbolMatch::Kind::ambiguous && std::ranges::find(m.inputs, position) != m.inputs.end());
        if (!names) continue;
        if (const auto value = value_written_with(r.tokens, s); value && r.tokens[*value].kind == TokenKind::Number) return true;
    }
    return false;
}

// Both ends on the lower and the upper level, the smaller value on the lower one whichever is written
// first (a level falls from 4 to 2 and is raised from 2 to 4). False where they do not fit.
bool place_ends(ProcedureReading& r, const InputSpec& low, const InputSpec& high, std::int64_t a, std::int64_t b) {
    if (a == b) return false;
    const std::int64_t lower = std::min(a, b), upper = std::max(a, b);
    if (!declared_range(low).holds(static_cast<double>(lower)) || !declared_range(high).holds(static_cast<double>(upper)))
        return false;
    place_input_value(r, low, InputValue::integer(lower), nullptr);
    place_input_value(r, high, InputValue::integer(upper), nullptr);
    take_repeated_levels(r, low, lower, upper);
    return true;
}

}  // namespace

void read_level_values(ProcedureReading& r) {
    const LevelsWritten& written = r.question().levels;
    if (written.ranges.empty() && !written.transition && !written.series_line) return;
    const auto ends = range_inputs(r.capability);
    if (!ends) return;
    const InputSpec& low = *(*ends)[0];
    const InputSpec& high = *(*ends)[1];
    if (low.type != "integer" || high.type != "integer" || r.inputs_read.contains(low.symbol) ||
        r.inputs_read.contains(high.symbol))
        return;
    for (const LevelRange& range : written.ranges) {
        if (written_by_symbol(r, low, range.first, range.last) || written_by_symbol(r, high, range.first, range.last))
            continue;
        const std::int64_t lowest = lowest_of(low);
        if (!place_ends(r, low, high, level_value(range.ends[0], lowest), level_value(range.ends[1], lowest))) continue;
        take_tokens(r, range.first, range.last);
        return;
    }
    if (const auto& t = written.transition) {
        // The base is the pair's own letter ("n" of n_upper and n_lower).
        const auto base_of = [&](const InputSpec& in) { return symbol_key(in.symbol).base; };
        if (t->base == base_of(low) && t->base == base_of(high)) {
            const QuestionToken& a = r.tokens[t->values[0]];
            const QuestionToken& b = r.tokens[t->values[1]];
            const bool whole = std::trunc(a.value) == a.value && std::trunc(b.value) == b.value &&
                               std::fabs(a.value) <= 1e6 && std::fabs(b.value) <= 1e6;
            if (whole && place_ends(r, low, high, static_cast<std::int64_t>(a.value), static_cast<std::int64_t>(b.value))) {
                for (std::size_t e = 0; e < 2; ++e) take_tokens(r, t->symbols[e], t->values[e]);
                return;
            }
        }
    }
    // A line named, where no value is written for either level: a value written wins.
    if (const auto& line = written.series_line;
        line && !written_by_symbol(r, low, line->first, line->last) && !written_by_symbol(r, high, line->first, line->last) &&
        place_ends(r, low, high, line->lower, line->upper))
        take_tokens(r, line->first, line->last);
}

namespace {

// The one level written alone on the input that takes a level, where no symbol gives that input its value.
void place_single_level(ProcedureReading& r) {
    const LevelsWritten& written = r.question().levels;
    const InputSpec* level = level_input(r);
    if (level == nullptr || written_by_symbol(r, *level, 1, 0)) return;
    const std::int64_t lowest = lowest_of(*level);
    const std::int64_t n = level_value(written.levels.front(), lowest);
    // Several levels written ("the ground state of hydrogen ... the second excited state of He+"): which
    // one the question is about is not clear, and the input stays open.
    if (std::ranges::any_of(written.levels, [&](const WrittenLevel& l) { return level_value(l, lowest) != n; })) return;
    if (!declared_range(*level).holds(static_cast<double>(n))) return;
    place_input_value(r, *level, InputValue::integer(n), nullptr);
    for (const WrittenLevel& l : written.levels) take_tokens(r, l.first, l.last);
    // At the lowest level an input bounded below it has one value only: the 1s state's l = 0.
    if (n == lowest) {
        if (const InputSpec* below = input_below_level(r, *level)) {
            const std::int64_t only = lowest_of(*below);
            if (only == n - 1 && declared_range(*below).holds(static_cast<double>(only)))
                place_input_value(r, *below, InputValue::integer(only), nullptr);
        }
    }
}

// A level whose number is written ("level 5") is a stated value, read with the others.
bool numbered(const LevelsWritten& written) { return std::ranges::any_of(written.levels, &WrittenLevel::written_number); }

}  // namespace

void read_numbered_level(ProcedureReading& r) {
    if (numbered(r.question().levels)) place_single_level(r);
}

void read_level_in_words(ProcedureReading& r) {
    // A level in words only is no written value: it does not make a reading that leaves a stated value
    // unplaced look complete ("a well 25 MeV deep and 3 fm wide: its ground state?" is no infinite well).
    const LevelsWritten& written = r.question().levels;
    if (!written.levels.empty() && !numbered(written) && r.candidate.unread == 0) place_single_level(r);
}

}  // namespace vorn
