#include "ask/words/ask_symbols.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

#include <unicode/uchar.h>

#include "ask/words/ask_terms.h"
#include "ask/words/ask_words.h"
#include "runtime/utf8.h"

namespace vorn {

constexpr char32_t kOneHalf = U'\u00BD';

char32_t greek_letter_named(std::string_view text) {
    if (text.size() < 2 || text.size() > 7) return 0;
    std::array<char, 7> lower{};
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (!is_ascii_letter(text[k])) return 0;
        lower[k] = static_cast<char>(text[k] | 0x20);
    }
    const std::string_view name(lower.data(), text.size());
    for (const GreekLetter& g : greek_letters)
        if (g.name.size() == name.size() && g.name[0] == name[0] && g.name == name)
            return text[0] >= 'A' && text[0] <= 'Z' ? g.capital : g.small;
    return 0;
}

std::size_t greek_letter_place(char32_t letter) {
    std::size_t place = 0;
    for (const GreekLetter& g : greek_letters) {
        if (g.name == "lamda") continue;
        ++place;
        if (g.small == letter || g.capital == letter) return place;
    }
    return 0;
}

namespace {

// One letter in the form the keys keep: the variant glyphs of Greek letters as the common ones (ϕ φ,
// ϑ θ, final ς σ), the micro sign as μ, ħ as ℏ.
char32_t common_letter(char32_t c) {
    switch (c) {
    case U'\u03D5': return U'\u03C6';
    case U'\u03D1': return U'\u03B8';
    case U'\u03F5': return U'\u03B5';
    case U'\u03F1': return U'\u03C1';
    case U'\u03C2': return U'\u03C3';
    case U'\u03D6': return U'\u03C0';
    case U'\u03F0': return U'\u03BA';
    case U'\u00B5': return U'\u03BC';
    case U'\u0127': return U'\u210F';
    default: return c;
    }
}

// The character a subscript character writes ("₀" 0, "ₙ" n, "ᵦ" β), or 0 for any other.
char32_t subscript_written(char32_t c) {
    if (c >= U'\u2080' && c <= U'\u2089') return U'0' + (c - U'\u2080');
    static constexpr std::pair<char32_t, char32_t> kLetters[] = {
        {U'\u208A', U'+'}, {U'\u208B', U'-'}, {U'\u208C', U'='}, {U'\u208D', U'('}, {U'\u208E', U')'},
        {U'\u2090', U'a'}, {U'\u2091', U'e'}, {U'\u2092', U'o'}, {U'\u2093', U'x'}, {U'\u2094', U'\u0259'},
        {U'\u2095', U'h'}, {U'\u2096', U'k'}, {U'\u2097', U'l'}, {U'\u2098', U'm'}, {U'\u2099', U'n'},
        {U'\u209A', U'p'}, {U'\u209B', U's'}, {U'\u209C', U't'}, {U'\u1D62', U'i'}, {U'\u1D63', U'r'},
        {U'\u1D64', U'u'}, {U'\u1D65', U'v'}, {U'\u2C7C', U'j'}, {U'\u1D66', U'\u03B2'}, {U'\u1D67', U'\u03B3'},
        {U'\u1D68', U'\u03C1'}, {U'\u1D69', U'\u03C6'}, {U'\u1D6A', U'\u03C7'},
    };
    for (const auto& [written, plain] : kLetters)
        if (written == c) return plain;
    return 0;
}

bool writes_subscript(char32_t c) { return c == kOneHalf || subscript_written(c) != 0; }

bool is_symbol_letter(char32_t c) {
    if (c < 0x80) return is_ascii_letter(static_cast<char>(c));
    return u_isUAlphabetic(static_cast<UChar32>(c));
}

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

bool in_greek_block(char32_t c) { return c >= U'\u0370' && c <= U'\u03FF'; }

// A piece of a symbol in the form the keys keep: a Greek name as its letter, subscript characters and
// "½" as what they write, variant letters as the common ones.
std::string symbol_key_text(std::string_view text) {
    std::string out;
    if (const char32_t g = greek_letter_named(text)) {
        append_utf8(out, g);
        return out;
    }
    if (is_ascii_text(text)) return std::string(text);
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = utf8_next_char(text, i);
        if (c == kOneHalf) {
            out += "1/2";
        } else if (const char32_t plain = subscript_written(c)) {
            append_utf8(out, plain);
        } else {
            append_utf8(out, common_letter(c));
        }
    }
    return out;
}

// A written symbol taken apart: its key, and whether its subscript is marked ("_", subscript
// characters, "½") or run together with a one-letter base ("V0", "θD").
struct ParsedSymbol {
    SymbolKey key;
    bool marked = false;
    bool run_together = false;
};

ParsedSymbol parse_symbol(std::string_view s) {
    ParsedSymbol p;
    for (unsigned primes = 0;; ++primes) {
        const std::size_t mark = s.ends_with('\'') ? 1 : s.ends_with("\u2032") ? 3 : 0;
        if (mark == 0 || s.size() == mark) {
            p.key.primes = static_cast<std::uint8_t>(std::min(primes, 255u));
            break;
        }
        s.remove_suffix(mark);
    }
    std::string_view base = s, subscript;
    if (const std::size_t underscore = s.find('_'); underscore != std::string_view::npos && underscore > 0) {
        base = s.substr(0, underscore);
        subscript = s.substr(underscore + 1);
        // "V_{0}"; "V_" alone keeps its mark, so that it is never "V".
        if (subscript.size() >= 2 && subscript.front() == '{' && subscript.back() == '}')
            subscript = subscript.substr(1, subscript.size() - 2);
        if (subscript.empty()) subscript = "_";
        p.marked = true;
    } else if (!s.empty()) {
        std::size_t second = 0;
        const char32_t first = utf8_next_char(s, second);
        // Subscript characters and the half are none of ASCII's, the letters of most written words.
        std::size_t at = std::string_view::npos;
        for (std::size_t i = is_ascii_text(s.substr(second)) ? s.size() : second; i < s.size();) {
            const std::size_t start = i;
            if (writes_subscript(utf8_next_char(s, i))) {
                at = start;
                break;
            }
        }
        if (at != std::string_view::npos) {
            base = s.substr(0, at);
            subscript = s.substr(at);
            p.marked = true;
        } else if (greek_letter_named(s) == 0 && second < s.size() && is_symbol_letter(first)) {
            // One letter and what follows it: "V0", "θD", "mJ".
            base = s.substr(0, second);
            subscript = s.substr(second);
            p.run_together = true;
        }
    }
    p.key.base = symbol_key_text(base);
    p.key.subscript = symbol_key_text(subscript);
    return p;
}

bool is_joined_symbol(std::span<const QuestionToken> tokens, std::size_t k, std::initializer_list<std::string_view> raws) {
    return k < tokens.size() && !tokens[k].after_space && tokens[k].kind == TokenKind::Symbol &&
           std::ranges::find(raws, tokens[k].raw) != raws.end();
}

bool is_link_sign(const QuestionToken& t) { return t.kind == TokenKind::Symbol && (t.raw == "=" || t.raw == ":"); }

// A word whose subscript is a number that "/2" may go on ("T_1", "T1").
bool subscript_goes_on(std::string_view raw) {
    if (raw.empty() || !is_ascii_digit(raw.back())) return false;
    if (const std::size_t underscore = raw.find('_'); underscore != std::string_view::npos)
        return is_digits(raw.substr(underscore + 1));
    // One letter, a Greek one too ("τ1/2"), and the digits.
    std::size_t after = 0;
    return is_symbol_letter(utf8_next_char(raw, after)) && is_digits(raw.substr(after));
}

// Where the symbol that the Word at k starts ends: past the braces of its subscript ("V_{0}",
// "T_{1/2}"), "/2" after a subscript 1 ("T_1/2", "T1/2") and its primes ("θ'"), all written against it.
std::size_t symbol_end(std::span<const QuestionToken> tokens, std::size_t k) {
    constexpr std::size_t kMaxBracedTokens = 8;
    std::size_t end = k + 1;
    const std::string& raw = tokens[k].raw;
    // A delta set apart from its letter before the value's sign ("Δ E = 25 meV") is the one symbol ΔE.
    // Compared as a view, as every word of a question is asked this.
    if (const std::string_view letter = raw; (letter == "\u0394" || letter == "\u03B4") && end + 1 < tokens.size() && tokens[end].after_space &&
        tokens[end].kind == TokenKind::Word && tokens[end].raw.size() == 1 &&
        std::isalpha(static_cast<unsigned char>(tokens[end].raw[0])) != 0 && is_link_sign(tokens[end + 1]))
        return end + 1;
    if (raw.ends_with('_') && is_joined_symbol(tokens, end, {"{"})) {
        for (std::size_t j = end + 1; j < tokens.size() && j <= end + kMaxBracedTokens && !tokens[j].after_space; ++j) {
            if (tokens[j].raw == "}") {
                end = j + 1;
                break;
            }
        }
    } else if (subscript_goes_on(raw) && is_joined_symbol(tokens, end, {"/"}) && end + 1 < tokens.size() &&
               tokens[end + 1].kind == TokenKind::Number && !tokens[end + 1].after_space &&
               is_digits(tokens[end + 1].raw)) {
        end += 2;
    }
    while (is_joined_symbol(tokens, end, {"'", "\u2032"})) ++end;
    return end;
}

// The tokens a sign written as a word takes before the value at k: 1 for "minus 1/2", else 0.
std::size_t signed_value(std::span<const QuestionToken> tokens, std::size_t k) { return sign_word_at(tokens, k) != 0 ? 1 : 0; }

bool is_list_separator(const QuestionToken& t) { return is_mark(t, ",;") || is_word(t, "and"); }

bool same_named(const SymbolEntry& a, const SymbolEntry& b) { return a.stands == b.stands && a.index == b.index; }

void add_input_once(std::vector<std::size_t>& inputs, std::size_t index) {
    if (std::ranges::find(inputs, index) == inputs.end()) inputs.push_back(index);
}

// The inputs the table writes with the entry's base and a number for a subscript ("λ_1", "λ_2").
std::vector<std::size_t> numbered_inputs(const SymbolTable& table, const SymbolEntry& bare) {
    std::vector<std::size_t> inputs;
    for (const SymbolEntry& e : table.entries)
        if (e.stands == SymbolStands::input && e.key.base == bare.key.base && is_digits(e.key.subscript))
            add_input_once(inputs, e.index);
    std::ranges::sort(inputs);
    return inputs;
}

SymbolMatch::Kind match_kind_of(SymbolStands stands) {
    constexpr SymbolMatch::Kind kKinds[] = {SymbolMatch::Kind::input, SymbolMatch::Kind::output,
                                            SymbolMatch::Kind::defined, SymbolMatch::Kind::fixed};
    return kKinds[static_cast<std::size_t>(stands)];
}

// `own`: the table's first entries, each input's own symbol in input order, which are never generic.
void mark_generic_entries(SymbolTable& table, std::size_t own = 0) {
    for (std::size_t k = own; k < table.entries.size(); ++k) {
        SymbolEntry& e = table.entries[k];
        const bool owned = std::any_of(table.entries.begin(), table.entries.begin() + static_cast<std::ptrdiff_t>(own),
                                       [&](const SymbolEntry& o) { return o.index == e.index && o.key == e.key; });
        e.generic = !owned && e.stands == SymbolStands::input && e.key.subscript.empty() && e.key.primes == 0 &&
                    numbered_inputs(table, e).size() >= 2;
    }
}

// A key's letters in small letters: what the written symbol and the table's compare as once their
// letter case is set aside ("Θ_D" and "θ_d").
std::string folded_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = utf8_next_char(text, i);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        } else {
            append_utf8(out, common_letter(static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)))));
        }
    }
    return out;
}

SymbolKey folded_key(const SymbolKey& key) { return {folded_text(key.base), folded_text(key.subscript), key.primes}; }

void add_symbol_entry(SymbolTable& table, std::string_view text, SymbolStands stands, std::size_t index,
                      std::string_view unit = {}) {
    SymbolKey key = symbol_key(text);
    SymbolKey folded = folded_key(key);
    const std::uint64_t fingerprint = symbol_key_fingerprint(folded);
    table.entries.push_back({std::move(key), std::move(folded), fingerprint, stands, index, false, std::string(unit)});
}

// Whether a written text is shaped like a symbol (is_symbol_shaped), and whether its subscript is marked.
struct SymbolShape {
    bool shaped = false;
    bool subscripted = false;
};

SymbolShape shape_of(const ParsedSymbol& p) {
    if (p.marked) return {true, true};
    std::size_t i = 0;
    const char32_t first = p.key.base.empty() ? 0 : utf8_next_char(p.key.base, i);
    if (i != p.key.base.size() || !is_symbol_letter(first)) return {};
    if (in_greek_block(first)) return {true, false};
    if (p.key.primes > 0 && p.key.subscript.empty()) return {true, false};
    return {p.run_together && is_digits(p.key.subscript), false};
}

// The last lookup SymbolMatch describes: by the symbol's base, the subscript set aside.
SymbolMatch by_base(const SymbolTable& table, const WrittenSymbol& symbol) {
    if (!symbol.subscripted) return {};
    for (const bool folded : {false, true}) {
        const auto same_base = [&](const SymbolEntry& e) {
            return folded ? e.folded.base == symbol.folded.base : e.key.base == symbol.key.base;
        };
        const SymbolEntry* found = nullptr;
        for (const SymbolEntry& e : table.entries) {
            if (e.folded.subscript == symbol.folded.subscript || (same_base(e) && !e.key.subscript.empty()))
                return {};
            if (!same_base(e) || e.key.primes != symbol.key.primes) continue;
            if (e.stands != SymbolStands::input || (found != nullptr && found->index != e.index)) return {};
            found = &e;
        }
        if (found != nullptr) {
            if (found->index < table.kind_shared.size() && table.kind_shared[found->index]) return {};
            return {SymbolMatch::Kind::input, true, found->index, {}, nullptr};
        }
    }
    return {};
}

// A factor of a quantity written as its defining expression: a letter, with a subscript or not ("k",
// "k_B"), a Greek letter or its name, "hbar", or Greek letters run together ("ħω"); its letters in the
// folded form of keys, the subscript set aside ("k" of "k_B"). None for any other word.
std::optional<std::string> expression_factor(const QuestionToken& t) {
    if (t.kind != TokenKind::Word || is_stop_word(t.text)) return std::nullopt;
    if (t.text == "hbar") return folded_text("\u0127");
    if (greek_letter_named(t.raw) != 0) return folded_text(symbol_key_text(t.raw));
    if (!is_ascii_text(t.raw)) {
        for (std::size_t i = 0; i < t.raw.size();) {
            const char32_t c = utf8_next_char(t.raw, i);
            if (!in_greek_block(c) && c != U'\u0127' && c != U'\u210F') return std::nullopt;
        }
        return folded_text(t.raw);
    }
    const ParsedSymbol p = parse_symbol(t.raw);
    std::size_t one = 0;
    if (p.key.base.empty() || (utf8_next_char(p.key.base, one), one != p.key.base.size())) return std::nullopt;
    if (t.raw.size() != 1 && !p.marked) return std::nullopt;
    return folded_text(p.key.base);
}

bool is_expression_operator(const QuestionToken& t) { return t.kind == TokenKind::Symbol && (t.raw == "/" || t.raw == "*"); }

// A letter over the same letter with the subscript 0 ("N/N_0"): a ratio to the start, which the
// value readers take, not a quantity's defining expression.
bool is_ratio_to_start(std::span<const QuestionToken> tokens, std::size_t first, std::size_t end) {
    if (end != first + 3 || tokens[first + 1].raw != "/") return false;
    const ParsedSymbol over = parse_symbol(tokens[first + 2].raw);
    return over.key.subscript == "0" && over.key.base == tokens[first].raw;
}

// The key of the expression the tokens [first, end) write, factors and operators only, or none: two
// factors at least, joined by "/" or "*" at least once, and no operator at either end. A product written
// with a sign or without one is the same ("hbar*omega/k", "ħω/k_B", "hbar omega/k").
std::optional<std::string> expression_key(std::span<const QuestionToken> tokens, std::size_t first, std::size_t end) {
    std::string key;
    std::size_t factors = 0, operators = 0;
    bool after_operator = true;
    for (std::size_t k = first; k < end; ++k) {
        if (is_expression_operator(tokens[k])) {
            if (after_operator) return std::nullopt;
            if (tokens[k].raw == "/") key += '/';
            ++operators;
            after_operator = true;
            continue;
        }
        const auto factor = expression_factor(tokens[k]);
        if (!factor) return std::nullopt;
        key += *factor;
        ++factors;
        after_operator = false;
    }
    if (after_operator || factors < 2 || operators == 0) return std::nullopt;
    return key;
}

// Where the expression that ends before `end` starts, walking back over its factors and operators.
std::size_t expression_start(std::span<const QuestionToken> tokens, std::size_t end) {
    std::size_t first = end;
    while (first > 0 && (is_expression_operator(tokens[first - 1]) || expression_factor(tokens[first - 1]))) --first;
    while (first < end && is_expression_operator(tokens[first])) ++first;
    return first;
}

// Whether a text holds a character its tokens may read as "/" or "*": the signs themselves, TeX ("\frac",
// "\times"), the letter x written for the times sign, and the product signs the scanner spells "*".
bool may_write_expression_operator(std::string_view text) {
    return text.find_first_of("/*\\xX") != std::string_view::npos || text.find("\u00D7") != std::string_view::npos ||
           text.find("\u00B7") != std::string_view::npos || text.find("\u22C5") != std::string_view::npos;
}

// An input whose meaning ends in its defining expression ("Einstein temperature hbar omega/k") is written
// with that expression too.
void add_expression_entries(SymbolTable& table, std::string_view meaning, std::size_t index) {
    if (!may_write_expression_operator(meaning)) return;
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(meaning);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!is_expression_operator(tokens[k])) continue;
        std::size_t end = k + 1;
        while (end < tokens.size() && (is_expression_operator(tokens[end]) || expression_factor(tokens[end]))) ++end;
        const std::size_t first = expression_start(tokens, k);
        if (auto key = expression_key(tokens, first, end)) {
            SymbolKey folded{*key, "", 0};
            const std::uint64_t fingerprint = symbol_key_fingerprint(folded);
            table.entries.push_back({folded, folded, fingerprint, SymbolStands::input, index, false, {}});
        }
        k = end;
    }
}

// A subscript spelled out ("T_Einstein", "theta_Debye"): the one input written with the word's initial for
// subscript whose meaning holds the word, written with the symbol's base or beside an input of its kind
// written with that base alone (the T of the temperature beside θ_E).
SymbolMatch by_spelled_subscript(const SymbolTable& table, const WrittenSymbol& symbol) {
    const std::string& word = symbol.folded.subscript;
    if (!symbol.subscripted || word.size() < 3 || !std::ranges::all_of(word, is_ascii_letter)) return {};
    const auto kind_written_with_base = [&](std::size_t input) {
        return std::ranges::any_of(table.entries, [&](const SymbolEntry& b) {
            return b.stands == SymbolStands::input && b.folded.subscript.empty() && b.folded.base == symbol.folded.base &&
                   table.input_kinds[b.index] == table.input_kinds[input];
        });
    };
    std::optional<std::size_t> found;
    for (const SymbolEntry& e : table.entries) {
        if (e.stands != SymbolStands::input || e.folded.subscript.size() != 1 || e.folded.subscript[0] != word[0] ||
            e.index >= table.input_meanings.size() || !says_word(table.input_meanings[e.index], word, false))
            continue;
        if (e.folded.base != symbol.folded.base && !kind_written_with_base(e.index)) continue;
        if (found && *found != e.index) return {};
        found = e.index;
    }
    if (!found) return {};
    return {SymbolMatch::Kind::input, false, *found, {}, nullptr};
}

constexpr std::string_view kSuperscriptTwo = "\u00B2";

// The tokens and mark of a symbol written around the word at k, whose letter ends at `end`, from
// `first_free` on: "|α|²", "α^2", "n̄", "⟨n⟩". Plain for a word written with none, and for "|α|" alone,
// which writes the letter's magnitude.
struct MarkedSpan {
    std::size_t first = 0, end = 0;
    SymbolMark mark = SymbolMark::plain;
    std::size_t letter_end = 0;  // after the letter's last token
};
MarkedSpan marked_span(std::span<const QuestionToken> tokens, std::size_t k, std::size_t end, std::size_t first_free) {
    // The brackets or bars joined around it, as many on each side ("⟨⟨n⟩⟩", "||α||").
    std::size_t first = k, after = end;
    bool angles = false, bars = false;
    while (first > first_free && !tokens[first].after_space && after < tokens.size() && !tokens[after].after_space) {
        const std::string& open = tokens[first - 1].raw;
        const std::string& close = tokens[after].raw;
        const bool angle = (open == "\u27E8" || open == "<" || open == "\u3008") &&
                           (close == "\u27E9" || close == ">" || close == "\u3009");
        const bool bar = open == "|" && close == "|";
        if (!angle && !bar) break;
        angles = angles || angle;
        bars = bars || bar;
        --first;
        ++after;
    }
    std::size_t p = bars || angles ? after : end;
    // The squares and powers written after it.
    std::size_t squares = 0, powers = 0;
    while (true) {
        if (is_joined_symbol(tokens, p, {kSuperscriptTwo})) {
            ++squares;
            ++p;
        } else if (is_joined_symbol(tokens, p, {"^"}) && p + 1 < tokens.size() && !tokens[p + 1].after_space &&
                   tokens[p + 1].kind == TokenKind::Number) {
            (tokens[p + 1].raw == "2" ? squares : powers) += 1;
            p += 2;
        } else {
            break;
        }
    }
    // A mean whatever else is written around it ("|⟨n⟩|²" too); "|α|" alone writes the letter's magnitude,
    // no mark.
    if (angles) return {first, p, SymbolMark::mean, end};
    if (squares + powers > 0)
        return {bars ? first : k, p, squares == 1 && powers == 0 ? SymbolMark::squared : SymbolMark::power, end};
    // A bar over it, as a combining mark.
    if (is_joined_symbol(tokens, end, {"\u0304", "\u0305"})) return {k, end + 1, SymbolMark::mean, end};
    // The bars of a magnitude belong to the symbol, so that the value after them is its value.
    if (bars) return {first, after, SymbolMark::plain, end};
    return {k, end, SymbolMark::plain, end};
}

// A letter with squares written into its word ("α²", "E²²"): the letter alone.
std::string_view without_squares(std::string_view text, std::size_t& squares) {
    squares = 0;
    while (text.size() > kSuperscriptTwo.size() && text.ends_with(kSuperscriptTwo)) {
        text.remove_suffix(kSuperscriptTwo.size());
        ++squares;
    }
    return text;
}

// A value written in brackets after its sign ("hbar omega/k_B = (220 K)", "T: (77 K)") is the symbol's as
// it would be without them: the first token of the one value the bracket holds, else k.
std::size_t past_value_bracket(std::span<const QuestionToken> tokens, std::size_t k) {
    constexpr std::size_t kValueTokens = 8;  // a number and its unit, "J/(mol K)" aside
    if (k + 2 >= tokens.size() || tokens[k].raw != "(" || tokens[k + 1].kind != TokenKind::Number) return k;
    for (std::size_t j = k + 2; j < tokens.size() && j < k + kValueTokens; ++j) {
        const QuestionToken& t = tokens[j];
        if (t.raw == ")") return k + 1;
        if (t.kind == TokenKind::Number || t.kind == TokenKind::Group || t.raw == "(" || is_list_separator(t) ||
            is_link_sign(t))
            return k;
    }
    return k;
}

// value_written_with of a symbol that ends at e, `shaped()` asked only after "is".
template <class Shaped>
std::optional<std::size_t> value_after_symbol(std::span<const QuestionToken> tokens, std::size_t e, Shaped shaped) {
    if (e + 1 >= tokens.size()) return std::nullopt;
    const bool sign = is_link_sign(tokens[e]);
    if (!sign && !(is_word(tokens[e], "is") && shaped())) return std::nullopt;
    const std::size_t value = past_value_bracket(tokens, e + 1 + signed_value(tokens, e + 1));
    if (value >= tokens.size()) return std::nullopt;
    const TokenKind kind = tokens[value].kind;
    return kind == TokenKind::Number || (sign && kind == TokenKind::Group) ? std::optional(value) : std::nullopt;
}

// One item of a list that alternates symbols and values.
struct ListEntry {
    const WrittenSymbol* symbol = nullptr;  // nullptr: a value
    std::size_t first = 0;
};

struct ListPairing {
    const QuestionSymbols& question;
    const std::vector<SymbolMatch>& matches;
    SymbolPairs& out;

    const SymbolMatch& match_of(const WrittenSymbol* s) const {
        return matches[static_cast<std::size_t>(s - question.symbols.data())];
    }

    void mark_unclear(std::span<const ListEntry> items) const {
        for (const ListEntry& item : items) {
            if (item.symbol != nullptr) {
                out.unclear_symbols.push_back(item.symbol);
            } else {
                out.unclear_values.push_back(item.first);
            }
        }
    }

    // From each item to the list's end: whether symbols and values alternate, and how many symbols. Kept
    // from list to list: a question's lists are read again for every capability.
    std::vector<bool> alternates;
    std::vector<std::size_t> symbols;

    // A value after a value ends the list there, and what follows is read as a list of its own.
    void pair(std::span<const ListEntry> items) {
        const std::size_t n = items.size();
        if (n == 0) return;
        alternates.assign(n, true);
        symbols.assign(n + 1, 0);
        for (std::size_t k = n; k-- > 0;) {
            symbols[k] = symbols[k + 1] + (items[k].symbol != nullptr);
            if (k + 1 < n)
                alternates[k] = (items[k].symbol != nullptr) != (items[k + 1].symbol != nullptr) && alternates[k + 1];
        }
        const bool ends_in_symbol = items.back().symbol != nullptr;
        std::size_t k = 0;
        while (k < n) {
            const std::size_t start = k;
            while (k < n && items[k].symbol == nullptr) ++k;
            if (k == n) return;
            // Values first and a symbol last ("5 eV E 3 eV V0"): each value may as well be the symbol's
            // after it.
            if (k > start && alternates[k - 1] && ends_in_symbol && symbols[k] >= 2) {
                mark_unclear(items.subspan(k - 1));
                return;
            }
            while (k < n && items[k].symbol != nullptr) {
                if (k + 1 < n && items[k + 1].symbol == nullptr) {
                    out.pairs.push_back({items[k].symbol, match_of(items[k].symbol), SymbolLink::listed, items[k + 1].first});
                    k += 2;
                } else if (symbols[k] < n - k) {
                    // Two symbols in a row with values after them: which value is whose is not written.
                    mark_unclear(items.subspan(k));
                    return;
                } else {
                    ++k;
                }
            }
        }
    }
};

}  // namespace

SymbolKey symbol_key(std::string_view written) { return parse_symbol(written).key; }

SymbolKey folded_symbol_key(std::string_view written) { return folded_key(parse_symbol(written).key); }

std::uint64_t symbol_key_fingerprint(const SymbolKey& key) {
    // FNV-1a over the base, a separator no text holds, the subscript and the primes.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto add = [&](unsigned char c) {
        h ^= c;
        h *= 0x100000001b3ULL;
    };
    for (char c : key.base) add(static_cast<unsigned char>(c));
    add(0x1f);
    for (char c : key.subscript) add(static_cast<unsigned char>(c));
    add(key.primes);
    return h;
}

std::string symbol_key_name(const SymbolKey& key) {
    std::string out = key.base;
    out += '\x1f';
    out += key.subscript;
    out.append(key.primes, '\'');
    return out;
}

bool is_symbol_shaped(std::string_view written) { return shape_of(parse_symbol(written)).shaped; }

SymbolTable procedure_symbol_table(const ProcedureSpec& capability) {
    SymbolTable table;
    for (std::size_t k = 0; k < capability.inputs.size(); ++k)
        add_symbol_entry(table, capability.inputs[k].symbol, SymbolStands::input, k);
    for (std::size_t k = 0; k < capability.outputs.size(); ++k)
        add_symbol_entry(table, capability.outputs[k].symbol, SymbolStands::output, k);
    // A formula's symbol of an input or output the capability lacks names nothing.
    constexpr SymbolStands kStands[] = {SymbolStands::input, SymbolStands::output, SymbolStands::defined,
                                        SymbolStands::fixed};
    const auto position = [](const auto& list, const std::string& name, auto symbol) {
        return static_cast<std::size_t>(std::ranges::find(list, name, symbol) - list.begin());
    };
    for (const FormulaSymbol& s : capability.formula_symbols) {
        std::size_t index = 0;
        std::string_view unit;
        if (s.stands == FormulaSymbol::Stands::input) {
            index = position(capability.inputs, s.name, &InputSpec::symbol);
            if (index == capability.inputs.size()) continue;
            unit = s.unit;
        } else if (s.stands == FormulaSymbol::Stands::output) {
            index = position(capability.outputs, s.name, &OutputSpec::symbol);
            if (index == capability.outputs.size()) continue;
        }
        add_symbol_entry(table, s.text, kStands[static_cast<std::size_t>(s.stands)], index, unit);
    }
    mark_generic_entries(table, capability.inputs.size());
    for (const InputSpec& in : capability.inputs) {
        table.kind_shared.push_back(!in.kind.empty() && std::ranges::count(capability.inputs, in.kind, &InputSpec::kind) > 1);
        table.input_kinds.push_back(in.kind);
        table.input_meanings.push_back(folded_text(in.meaning));
        add_expression_entries(table, in.meaning, table.input_kinds.size() - 1);
    }
    return table;
}

SymbolTable relation_symbol_table(const RelationSpec& relation) {
    SymbolTable table;
    for (std::size_t k = 0; k < relation.symbols.size(); ++k)
        add_symbol_entry(table, relation.symbols[k].name, SymbolStands::input, k);
    mark_generic_entries(table);
    return table;
}

SymbolMatch look_up_symbol(const SymbolTable& table, const WrittenSymbol& symbol) {
    if (symbol.mark != SymbolMark::plain) {
        WrittenSymbol letter = symbol;
        letter.mark = SymbolMark::plain;
        const SymbolMatch of_letter = look_up_symbol(table, letter);
        SymbolMatch match;
        if (of_letter.kind == SymbolMatch::Kind::input) {
            match.index = of_letter.index;
            match.marked_input = true;
        }
        return match;
    }
    // Four places to find it, in this order: named quantities as written, then folded; what holds no
    // value of its own as written, then folded. One walk over the table notes the first entry found at
    // each, and whether another thing is found there too.
    std::array<const SymbolEntry*, 4> found{};
    std::array<bool, 4> several{};
    for (const SymbolEntry& e : table.entries) {
        if (e.fingerprint != symbol.fingerprint || e.folded != symbol.folded) continue;
        const auto note = [&](std::size_t at) {
            several[at] = several[at] || (found[at] != nullptr && !same_named(*found[at], e));
            if (found[at] == nullptr) found[at] = &e;
        };
        // A symbol equal as written is equal folded too.
        const std::size_t first = e.stands == SymbolStands::fixed ? 2 : 0;
        if (e.key == symbol.key) note(first);
        note(first + 1);
    }
    for (std::size_t level = 0; level < found.size(); ++level) {
        const SymbolEntry* e = found[level];
        if (e == nullptr) continue;
        SymbolMatch match;
        if (several[level]) {
            match.kind = SymbolMatch::Kind::ambiguous;
            const bool folded = level % 2 == 1;
            for (const SymbolEntry& other : table.entries)
                if (other.stands == SymbolStands::input && (folded ? other.folded == symbol.folded : other.key == symbol.key))
                    add_input_once(match.inputs, other.index);
            std::ranges::sort(match.inputs);
        } else if (e->generic) {
            match.kind = SymbolMatch::Kind::ambiguous;
            match.inputs = numbered_inputs(table, *e);
        } else {
            match.kind = match_kind_of(e->stands);
            match.index = e->index;
            match.folded = level % 2 == 1;
            if (!e->unit.empty()) match.unit = &e->unit;
        }
        return match;
    }
    if (SymbolMatch spelled = by_spelled_subscript(table, symbol); spelled.kind != SymbolMatch::Kind::none) return spelled;
    return by_base(table, symbol);
}

std::optional<std::size_t> value_written_with(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
    return value_after_symbol(tokens, symbol_end(tokens, k), [&] { return is_symbol_shaped(std::string_view(tokens[k].raw)); });
}

std::optional<std::size_t> value_written_with(std::span<const QuestionToken> tokens, const WrittenSymbol& symbol) {
    return value_after_symbol(tokens, symbol.end, [&] { return symbol.shaped; });
}

namespace {

// A root written as a function of a symbol, against its bracket ("sqrt(s)", "√(s)", "root(s)"): where
// the symbol's word stands, and its closing bracket; none else.
std::optional<std::pair<std::size_t, std::size_t>> root_of_symbol_at(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    const bool root = t.raw == "\u221A" || (t.kind == TokenKind::Word && (t.text == "sqrt" || t.text == "root"));
    if (!root || !is_joined_symbol(tokens, k + 1, {"("}) || k + 2 >= tokens.size() || tokens[k + 2].kind != TokenKind::Word)
        return std::nullopt;
    const std::size_t close = symbol_end(tokens, k + 2);
    if (!is_joined_symbol(tokens, close, {")"})) return std::nullopt;
    return std::pair{k + 2, close};
}

}  // namespace

std::optional<WrittenSymbol> symbol_written_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return std::nullopt;
    WrittenSymbol s;
    s.first = k;
    // Its letter as the capabilities write it: a root written as a function is the letter with the sign.
    std::string letter;
    const auto of_root = root_of_symbol_at(tokens, k);
    const bool root = of_root || (tokens[k].raw == "\u221A" && k + 1 < tokens.size() &&
                                  tokens[k + 1].kind == TokenKind::Word && !tokens[k + 1].after_space);
    if (!root && tokens[k].kind != TokenKind::Word) return std::nullopt;
    if (of_root) {
        s.end = of_root->second + 1;
        letter = "\u221A";
        for (std::size_t j = of_root->first; j < of_root->second; ++j) letter += tokens[j].raw;
    } else {
        s.end = symbol_end(tokens, root ? k + 1 : k);
    }
    for (std::size_t j = k; j < s.end; ++j) s.text += tokens[j].raw;
    ParsedSymbol parsed = parse_symbol(of_root ? letter : s.text);
    const SymbolShape shape = shape_of(parsed);
    if (!shape.shaped && !root) return std::nullopt;
    s.shaped = true;
    s.subscripted = shape.subscripted;
    s.folded = folded_key(parsed.key);
    s.key = std::move(parsed.key);
    s.fingerprint = symbol_key_fingerprint(s.folded);
    return s;
}

const WrittenSymbol* QuestionSymbols::at(std::size_t k) const {
    const auto found = std::ranges::lower_bound(symbols, k, {}, &WrittenSymbol::first);
    return found != symbols.end() && found->first == k ? &*found : nullptr;
}

QuestionSymbols read_question_symbols(std::span<const QuestionToken> tokens, std::span<const WrittenValue> written,
                                      const std::vector<bool>& name_numbers) {
    QuestionSymbols q;
    const std::size_t n = tokens.size();
    // Where each Word's symbol ends (0 for other tokens); the digits inside a symbol state no value.
    std::vector<std::size_t> ends(n, 0);
    std::vector<bool> inside(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        if (inside[k]) continue;
        if (tokens[k].kind == TokenKind::Word) {
            ends[k] = symbol_end(tokens, k);
        } else if (tokens[k].raw == "\u221A" && k + 1 < n && tokens[k + 1].kind == TokenKind::Word &&
                   !tokens[k + 1].after_space) {
            ends[k] = symbol_end(tokens, k + 1);  // "√s"
        }
        for (std::size_t j = k + 1; j < ends[k]; ++j) inside[j] = true;
    }
    // A quantity written as its defining expression before its value ("hbar*omega/k = 300 K"): one symbol.
    // Every expression has an operator: a question without one writes none.
    std::vector<std::pair<std::size_t, std::string>> expressions;
    const bool has_operator = std::ranges::any_of(tokens, [](const QuestionToken& t) { return is_expression_operator(t); });
    for (std::size_t k = 1; has_operator && k < n; ++k) {
        if (!is_link_sign(tokens[k]) || !expression_factor(tokens[k - 1])) continue;
        const std::size_t first = expression_start(tokens, k);
        auto key = expression_key(tokens, first, k);
        if (!key || is_ratio_to_start(tokens, first, k)) continue;
        ends[first] = k;
        for (std::size_t j = first + 1; j < k; ++j) {
            inside[j] = true;
            ends[j] = 0;
        }
        expressions.emplace_back(first, std::move(*key));
    }
    // Where a value may start and end: the numbers but the digits of symbols and of names, and powers.
    std::vector<bool> value_at(n, false);
    std::vector<bool> value_end(n, false);
    for (const WrittenValue& w : written) {
        if (inside[w.number] || name_numbers[w.number] || is_power_number(tokens, w.number)) continue;
        value_at[w.number] = true;
        if (w.end < n) value_end[w.end] = true;
    }
    // A word stands where a value may be written with it: before "=", ":", "is" or a value, after a
    // value (with a separator between or not), or before a word that stands before a value ("E V0 5 eV").
    const auto before_value = [&](std::size_t k) {
        const std::size_t e = ends[k];
        return e < n && (is_link_sign(tokens[e]) || is_word(tokens[e], "is") || value_at[e]);
    };
    const auto after_value = [&](std::size_t k) {
        return k > 0 && (value_end[k - 1] || (k >= 2 && is_list_separator(tokens[k - 1]) && value_end[k - 2]));
    };
    // A stop word is a symbol only before a sign, as a letter of its own ("a", "A") or with a capital
    // after its first letter ("mY", the m_Y of a reaction).
    const auto stop_word = [&](std::size_t k) {
        const std::string& raw = tokens[k].raw;
        return ends[k] == k + 1 && raw.size() > 1 && std::none_of(raw.begin() + 1, raw.end(), is_ascii_upper) &&
               is_stop_word(tokens[k].text);
    };
    // The marks written around a word ("|α|²", "n̄"): the symbol takes them, and a power's digits are no
    // value. Only a word joined to a mark is looked at, and none of the unit of a stated value ("2 m^2").
    std::vector<bool> in_unit(n, false);
    for (const WrittenValue& w : written)
        if (value_at[w.number] && w.unit)
            for (std::size_t j = w.number + 1; j <= w.end && j < n; ++j) in_unit[j] = true;
    std::vector<MarkedSpan> marked(n);
    std::size_t free_from = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (ends[k] == 0) continue;
        marked[k] = {k, ends[k], SymbolMark::plain, ends[k]};
        if (!in_unit[k] && ((k > 0 && !tokens[k].after_space) || (ends[k] < n && !tokens[ends[k]].after_space))) {
            marked[k] = marked_span(tokens, k, ends[k], free_from);
            for (std::size_t j = ends[k]; j < marked[k].end; ++j) inside[j] = true;
            ends[k] = marked[k].end;
        }
        free_from = ends[k];
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (ends[k] == 0 || inside[k]) continue;
        const std::size_t e = ends[k];
        const bool placed = e > k + 1 || before_value(k) || after_value(k) ||
                            (e < n && ends[e] != 0 && before_value(e) && !stop_word(e));
        if (!placed || (stop_word(k) && !(e < n && is_link_sign(tokens[e])))) continue;
        WrittenSymbol s;
        s.first = marked[k].first;
        s.end = e;
        s.mark = marked[k].mark;
        for (std::size_t j = s.first; j < e; ++j) s.text += tokens[j].raw;
        if (const auto expression = std::ranges::find(expressions, k, &std::pair<std::size_t, std::string>::first);
            expression != expressions.end()) {
            s.key = SymbolKey{expression->second, "", 0};
            s.folded = s.key;
            s.shaped = true;
        } else {
            // The letter: the word and what its symbol takes, without the marks.
            std::string letter;
            for (std::size_t j = k; j < marked[k].letter_end; ++j) letter += tokens[j].raw;
            std::size_t squares = 0;
            const std::string_view bare = without_squares(letter, squares);
            if (squares > 0 && s.mark == SymbolMark::plain)
                s.mark = squares == 1 ? SymbolMark::squared : SymbolMark::power;
            ParsedSymbol parsed = parse_symbol(bare);
            const SymbolShape shape = shape_of(parsed);
            s.shaped = shape.shaped || s.mark != SymbolMark::plain;
            s.subscripted = shape.subscripted;
            s.folded = folded_key(parsed.key);
            s.key = std::move(parsed.key);
            s.stop = e == k + 1 && is_stop_word(tokens[k].text);
        }
        s.fingerprint = symbol_key_fingerprint(s.folded);
        q.symbols.push_back(std::move(s));
    }
    // The values a symbol may be written with: right after one (past "=", ":", "is" or a separator), or
    // right before one (past a separator).
    std::vector<bool> symbol_at(n + 1, false), symbol_end_at(n + 1, false);
    for (const WrittenSymbol& s : q.symbols) {
        symbol_at[s.first] = true;
        symbol_end_at[s.end] = true;
    }
    const auto symbol_starts = [&](std::size_t k) {
        return k < n && (symbol_at[k] || (is_list_separator(tokens[k]) && symbol_at[k + 1]));
    };
    for (const WrittenValue& w : written) {
        const std::size_t p = w.number;
        if (!value_at[p]) continue;
        const bool after_symbol =
            symbol_end_at[p] || (p >= 1 && symbol_end_at[p - 1] &&
                                 (is_link_sign(tokens[p - 1]) || is_word(tokens[p - 1], "is") || is_list_separator(tokens[p - 1])));
        if (after_symbol || symbol_starts(w.end + 1)) q.values.emplace_back(p, w.end);
    }
    return q;
}

QuestionSymbols read_question_symbols(std::span<const QuestionToken> tokens) {
    std::vector<WrittenValue> written;
    std::vector<bool> name_numbers(tokens.size(), false);
    const bool atomic_states = speaks_of_atomic_states(tokens);
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (tokens[k].kind != TokenKind::Number) continue;
        written.push_back(read_written_value(tokens, k, atomic_states));
        name_numbers[k] = is_name_number(tokens, k, atomic_states);
    }
    return read_question_symbols(tokens, written, name_numbers);
}

SymbolPairs pair_symbols_with_values(std::span<const QuestionToken> tokens, const QuestionSymbols& question,
                                     const SymbolTable& table) {
    SymbolPairs out;
    if (question.symbols.empty()) return out;
    std::vector<SymbolMatch> matches;
    matches.reserve(question.symbols.size());
    for (const WrittenSymbol& s : question.symbols) matches.push_back(look_up_symbol(table, s));
    // A stop word names a symbol without a sign only where it is written as an input's ("A 56"), and
    // the reader still asks whether the value fits ("a 5 eV electron" states no width).
    const auto names_symbol = [&](std::size_t k) {
        const WrittenSymbol& s = question.symbols[k];
        const SymbolMatch::Kind kind = matches[k].kind;
        return s.stop ? kind == SymbolMatch::Kind::input : s.shaped || kind != SymbolMatch::Kind::none;
    };
    const auto value_last = [&](std::size_t p) {
        const auto found = std::ranges::lower_bound(question.values, p, {}, &std::pair<std::size_t, std::size_t>::first);
        return found != question.values.end() && found->first == p ? found->second : p;
    };

    // Values after "=", ":" and "is"; the tokens of those that name a symbol or write a value are no
    // part of any list.
    std::vector<bool> taken(tokens.size(), false);
    for (std::size_t k = 0; k < question.symbols.size(); ++k) {
        const WrittenSymbol& s = question.symbols[k];
        if (s.end + 1 >= tokens.size()) continue;
        const bool sign = is_link_sign(tokens[s.end]);
        if (!sign && !(is_word(tokens[s.end], "is") && names_symbol(k))) continue;
        // "m2 = minus 1/2": a sign written as a word is the number's.
        const std::size_t value = sign ? past_value_bracket(tokens, s.end + 1 + signed_value(tokens, s.end + 1))
                                       : s.end + 1 + signed_value(tokens, s.end + 1);
        if (!sign && tokens[value].kind != TokenKind::Number) continue;
        out.pairs.push_back({&s, matches[k], sign ? SymbolLink::equals : SymbolLink::is, value});
        const TokenKind kind = tokens[value].kind;
        if (names_symbol(k) || kind == TokenKind::Number || kind == TokenKind::Group) {
            const std::size_t last = kind == TokenKind::Number ? value_last(value) : value;
            for (std::size_t j = s.first; j <= last && j < tokens.size(); ++j) taken[j] = true;
        }
    }

    // Lists of symbols and values written one after another, a comma, a semicolon or "and" allowed
    // between two of them; none without a value, nor without a symbol that may head one.
    bool any_named = false;
    for (std::size_t k = 0; k < question.symbols.size() && !any_named && !question.values.empty(); ++k)
        any_named = names_symbol(k);
    ListPairing lists{question, matches, out, {}, {}};
    std::vector<ListEntry> items;
    bool separated = false;
    std::size_t next_symbol = 0, next_value = 0;
    const auto end_list = [&] {
        if (!items.empty()) lists.pair(items);
        items.clear();
        separated = false;
    };
    for (std::size_t p = 0; any_named && p < tokens.size();) {
        while (next_symbol < question.symbols.size() && question.symbols[next_symbol].first < p) ++next_symbol;
        while (next_value < question.values.size() && question.values[next_value].first < p) ++next_value;
        if (!taken[p] && next_symbol < question.symbols.size() && question.symbols[next_symbol].first == p &&
            names_symbol(next_symbol)) {
            items.push_back({&question.symbols[next_symbol], p});
            separated = false;
            p = question.symbols[next_symbol].end;
        } else if (!taken[p] && next_value < question.values.size() && question.values[next_value].first == p) {
            items.push_back({nullptr, p});
            separated = false;
            p = question.values[next_value].second + 1;
        } else if (!taken[p] && !items.empty() && !separated && is_list_separator(tokens[p])) {
            separated = true;
            ++p;
        } else {
            end_list();
            ++p;
        }
    }
    end_list();
    std::ranges::stable_sort(out.pairs, {}, [](const SymbolPair& pair) { return pair.symbol->first; });
    return out;
}

}  // namespace vorn
