// A number as a question writes it, read once for every reader that may place it, with the functions and
// constants that make it an expression and the words that write it as what has gone.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ask/words/ask_numbers.h"
#include "ask/words/ask_terms.h"
#include "runtime/num.h"

namespace vorn {

namespace {

// Two to six letters, each starting with one of kFunctionLetters: is_function_token passes other words
// over.
constexpr std::string_view kFunctionLetters = "acdeflprst";
constexpr std::string_view kFunctionWords[] = {
    "sqrt", "cbrt", "exp",    "ln",     "log",    "lg",   "log10", "log2", "sin",  "cos",  "tan",
    "cot",  "asin", "acos",   "atan",   "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "root",
    "frac", "dfrac", "tfrac", "power"};
static_assert(std::ranges::all_of(kFunctionWords, [](std::string_view w) {
    return w.size() >= 2 && w.size() <= 6 && kFunctionLetters.find(w[0]) != std::string_view::npos;
}));
// The square, cube and fourth root signs.
constexpr std::string_view kRootSigns[] = {"\u221A", "\u221B", "\u221C"};

// "minus" and "plus" written as words between numbers.
bool is_operator_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word && (t.text == "minus" || t.text == "plus");
}

// Marks after which a value starts: a "minus" there is its sign.
constexpr std::string_view kValueOpeners[] = {"=", ":", "(", ",", ";", "[", "{", "~", "<", ">", "\u2248"};

bool is_operator_symbol(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && t.raw.size() == 1 && std::string_view("+-*/^").find(t.raw[0]) != std::string_view::npos;
}

// "400-700 nm": a hyphen without blanks between a number and a number with a unit joins the two ends
// of a range, and neither is an operand.
bool is_range_dash(std::span<const QuestionToken> tokens, std::size_t k) {
    return k >= 1 && k + 1 < tokens.size() && tokens[k - 1].kind == TokenKind::Number && is_joined_sign(tokens, k, "-") &&
           tokens[k + 1].kind == TokenKind::Number && !tokens[k + 1].after_space &&
           read_unit_after_number(tokens, k + 1).has_value();
}

// A TeX backslash before the command it starts ("\sqrt", "\pi").
bool is_tex_backslash(std::span<const QuestionToken> tokens, std::size_t k) {
    return k + 1 < tokens.size() && tokens[k].raw == "\\" && tokens[k + 1].kind == TokenKind::Word &&
           !tokens[k + 1].after_space;
}

// The tokens of "to the power" (three) or "to the power of" (four) at `k`, or 0.
std::size_t power_words(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k + 2 >= tokens.size() || tokens[k].text != "to" || tokens[k + 1].text != "the" ||
        tokens[k + 2].text != "power")
        return 0;
    return k + 3 < tokens.size() && tokens[k + 3].text == "of" ? 4 : 3;
}

// Whether the function at `k` takes its argument after "of": "root of 2", "power of 2".
bool takes_argument_after_of(std::span<const QuestionToken> tokens, std::size_t k) {
    return k + 1 < tokens.size() && tokens[k + 1].text == "of" && is_function_token(tokens, k) &&
           (tokens[k].text == "root" || tokens[k].text == "power");
}

bool is_opening(const QuestionToken& t) { return t.raw == "(" || t.raw == "{"; }

// Where the operand that starts at `k` ends (the token after it): its opening brackets and functions
// ("sqrt(", "√√", "exp(exp(", "\sqrt{", "root of"), a number with its unit or a constant, and the
// closing brackets after it. Nothing is taken where no operand starts.
std::size_t past_operand(std::span<const QuestionToken> tokens, std::size_t k) {
    while (k < tokens.size() &&
           (is_opening(tokens[k]) || is_tex_backslash(tokens, k) || is_function_token(tokens, k))) {
        k += takes_argument_after_of(tokens, k) ? 2 : 1;
    }
    if (k < tokens.size() && tokens[k].kind == TokenKind::Number) {
        const auto unit = read_unit_after_number(tokens, k);
        k += 1 + (unit ? unit->token_count : 0);
    } else if (is_constant_token(tokens, k)) {
        ++k;
    }
    while (k < tokens.size() && (tokens[k].raw == ")" || tokens[k].raw == "}")) ++k;
    return k;
}

// Words that write a fraction as what has gone, and words that write it as what remains.
constexpr std::string_view kGoneWords[] = {"decayed", "disintegrated", "transmuted", "lost", "gone", "used",
                                           "consumed", "spent", "decays", "disintegrates", "disappeared"};
// Verbs of going written after "to" ("for 75% of the nuclei to decay"); alone they are nouns ("decay
// constant").
constexpr std::string_view kGoneInfinitives[] = {"decay", "disintegrate", "disappear"};
constexpr std::string_view kRemainWords[] = {"remain",  "remains",  "remained", "remaining", "left",
                                             "undecayed", "intact", "survive",  "survives",  "survived",
                                             "surviving", "unchanged", "retain", "retains", "retained",
                                             "retaining"};
// Words that start another clause, whose words no longer speak of the value.
constexpr std::string_view kClauseWords[] = {"and",  "but",   "or",    "while", "whereas", "after",
                                             "before", "when", "whenever", "if", "since", "because",
                                             "once", "until", "then",  "so"};
// Words and signs after which a value is what the words before them name ("the fraction decayed is 0.75",
// "fraction decayed = 0.75"); only a word has the text of a word, and only a sign that of a sign.
constexpr std::string_view kPredicateWords[] = {"is", "was", "are", "were", "of", "=", ":"};
// Words looked at after the value ("10% of C-14 originally present have decayed") and before it.
constexpr std::size_t kGoneWordsAfter = 8;
constexpr std::size_t kGoneWordsBefore = 4;

enum class Walk { go_on, gone, remains, stop };

// One token of a walk for a word of what has gone: a mark, a value or a word that starts another clause
// ends it; a word of what remains ends it too, and says the value remains.
Walk gone_step(std::span<const QuestionToken> tokens, std::size_t k, std::optional<bool> atomic_states,
               std::size_t& words) {
    const QuestionToken& t = tokens[k];
    switch (t.kind) {
    case TokenKind::Group:
        return Walk::stop;
    case TokenKind::Symbol:
        return t.raw.size() == 1 && std::string_view(".,;?!").find(t.raw[0]) != std::string_view::npos ? Walk::stop
                                                                                                   : Walk::go_on;
    case TokenKind::Number:
        // The digits of a name ("C-14") are part of the words.
        return is_name_number(tokens, k, atomic_states) ? Walk::go_on : Walk::stop;
    case TokenKind::Word:
        break;
    }
    ++words;
    if (in_word_table(kRemainWords, t.text)) return Walk::remains;
    if (in_word_table(kGoneWords, t.text)) return Walk::gone;
    if (in_word_table(kGoneInfinitives, t.text) && k > 0 && tokens[k - 1].text == "to") return Walk::gone;
    return in_word_table(kClauseWords, t.text) ? Walk::stop : Walk::go_on;
}

// The step that ends a walk of at most `most` words from `k`, forward or `back`, and its token.
std::pair<Walk, std::size_t> walk_words(std::span<const QuestionToken> tokens, std::size_t k, bool back,
                                        std::size_t most, std::optional<bool> atomic_states) {
    for (std::size_t words = 0; k < tokens.size() && words < most; k = back ? k - 1 : k + 1)
        if (const Walk step = gone_step(tokens, k, atomic_states, words); step != Walk::go_on) return {step, k};
    return {Walk::go_on, k};
}

// A constant of nature that questions give a value for: its name as the answer's doubts write it, the
// words that name it, each phrase a run of words ending in its last one, its symbols, and its SI value.
// A value is the constant's only where it lies within 5 % of that value, so that "h = 2 m" stays a
// height and "g = 9.8 m/s^2" an acceleration.
struct NatureConstant {
    std::string_view name;
    std::array<std::string_view, 4> phrases;  // words separated by blanks; empty ones unused
    std::array<std::string_view, 3> symbols;
    double si;
};
constexpr NatureConstant kNatureConstants[] = {
    {"the speed of light", {"speed of light", "velocity of light", "light speed", ""}, {"c", "", ""}, 299792458.0},
    {"Planck's constant", {"planck's constant", "plancks constant", "planck constant", ""}, {"h", "", ""},
     6.62607015e-34},
    {"the reduced Planck constant",
     {"reduced planck constant", "reduced planck's constant", "planck's constant", "planck constant"},
     {"\u0127", "hbar", "h_bar"}, 1.054571817e-34},
    {"Boltzmann's constant", {"boltzmann constant", "boltzmann's constant", "boltzmanns constant", ""},
     {"k_b", "kb", ""}, 1.380649e-23},
    {"the elementary charge", {"elementary charge", "", "", ""}, {"", "", ""}, 1.602176634e-19},
    {"the gravitational constant", {"gravitational constant", "constant of gravitation", "", ""}, {"g", "", ""},
     6.6743e-11},
    {"Avogadro's number", {"avogadro constant", "avogadro's constant", "avogadro's number", "avogadro number"},
     {"n_a", "", ""}, 6.02214076e23},
    {"the vacuum permittivity", {"permittivity of free space", "vacuum permittivity", "permittivity of vacuum", ""},
     {"\u03b50", "\u03b5_0", "epsilon_0"}, 8.8541878128e-12},
};
// Words between a constant's name or symbol and its value ("the speed of light is about 3e8 m/s",
// "c = 3e8 m/s", "Planck's constant of 6.63e-34 J s"), at most kConstantLinkWords of them.
constexpr std::string_view kConstantLinks[] = {"=",  ":",  "\u2248", "~",     "is",    "was",         "of",
                                               "as", "be", "to",     "equal", "equals", "approximately", "about",
                                               "roughly", "taken", "take", "use", "using", "value", "its", "the", "has"};
constexpr std::size_t kConstantLinkWords = 4;

bool constant_value_agrees(const NatureConstant& c, double si) {
    return std::isfinite(si) && si > 0 && std::fabs(si - c.si) <= 0.05 * c.si;
}

// Whether the words of `phrase` stand in the tokens with the last one at `last`.
bool phrase_ends_at(std::span<const QuestionToken> tokens, std::string_view phrase, std::size_t last) {
    std::size_t k = last + 1;
    std::string_view rest = phrase;
    while (!rest.empty()) {
        const std::size_t blank = rest.rfind(' ');
        const std::string_view word = blank == std::string_view::npos ? rest : rest.substr(blank + 1);
        if (k == 0 || tokens[--k].text != word) return false;
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(0, blank);
    }
    return true;
}

// The constant whose value agrees with `si` that the tokens name at `k`: by its symbol there, or by a
// phrase that ends there (written before the value) or, `after` the value, starts there.
const NatureConstant* constant_named_at(std::span<const QuestionToken> tokens, std::size_t k, double si, bool after) {
    if (k >= tokens.size()) return nullptr;
    const std::string& word = tokens[k].text;
    for (const NatureConstant& c : kNatureConstants) {
        if (!constant_value_agrees(c, si)) continue;
        if (!word.empty() && std::ranges::find(c.symbols, word) != c.symbols.end()) return &c;
        for (std::string_view phrase : c.phrases)
            if (!phrase.empty() && (after ? phrase_starts_at(tokens, phrase, k) : phrase_ends_at(tokens, phrase, k)))
                return &c;
    }
    return nullptr;
}

// The constant of nature the value is written for: named before it ("the speed of light is 3e8 m/s",
// "c = 3e8 m/s") or after it ("3e8 m/s for the speed of light", "taking 3e8 m/s as c").
const NatureConstant* constant_of(std::span<const QuestionToken> tokens, const WrittenValue& w) {
    if (w.expression || w.percent > 0) return nullptr;
    const double si = w.number_value(tokens) * (w.unit ? w.unit->unit.scale : 1.0);
    std::size_t links = 0;
    for (std::size_t k = w.number; k-- > 0;) {
        if (in_word_table(kConstantLinks, tokens[k].text)) {
            if (++links > kConstantLinkWords) break;
            continue;
        }
        if (links == 0) break;  // "0.6 c", "the 3e8": a value with no link is no statement
        if (const NatureConstant* c = constant_named_at(tokens, k, si, false)) return c;
        break;
    }
    const std::size_t k = w.after;
    if (!is_word(tokens, k, "as") && !is_word(tokens, k, "for")) return nullptr;
    return constant_named_at(tokens, is_word(tokens, k + 1, "the") ? k + 2 : k + 1, si, true);
}

// A word written against the number that starts as an exponent does ("2e2e2" tokenized as 2 and e2e2,
// "1e5e"), or with an underscore that joins no digits ("1__000", "7_"): the number is written wrong.
bool written_wrong_after(std::span<const QuestionToken> tokens, std::size_t number) {
    const std::size_t k = number + 1;
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || tokens[k].after_space) return false;
    const std::string& raw = tokens[k].raw;
    if (raw[0] == '_') return true;
    return raw.size() >= 2 && (raw[0] == 'e' || raw[0] == 'E') && raw[1] >= '0' && raw[1] <= '9';
}

bool comma_joined(std::span<const QuestionToken> tokens, std::size_t a) {
    return a + 2 < tokens.size() && tokens[a].kind == TokenKind::Number && tokens[a + 1].raw == "," &&
           !tokens[a + 1].after_space && tokens[a + 2].kind == TokenKind::Number && !tokens[a + 2].after_space;
}

// Whether the token at k stands inside a bracket opened shortly before it and not closed since: a list
// or a vector ("[1,5]", "(1,0)"). The look back is bounded, as lists are short, so that a question of many
// such numbers is still read in linear time.
bool inside_brackets(std::span<const QuestionToken> tokens, std::size_t k) {
    constexpr std::size_t kReach = 40;
    int depth = 0;
    for (std::size_t p = k, steps = 0; p-- > 0 && steps < kReach; ++steps) {
        const std::string& raw = tokens[p].raw;
        if (raw == ")" || raw == "]" || raw == "}") --depth;
        if (raw == "(" || raw == "[" || raw == "{") ++depth;
        if (depth > 0) return true;
    }
    return false;
}

// A number joined by a comma to one more number, neither a list of three or more ("1,2,3") nor inside
// brackets: "1,5", "0,500" (the tokenizer has already joined groups of three, "5,730"). Most likely a
// decimal comma, so neither side is the value: read as 1 or 5 it would be many times off.
bool in_decimal_comma(std::span<const QuestionToken> tokens, std::size_t number) {
    const std::size_t first = number >= 2 && comma_joined(tokens, number - 2) ? number - 2 : number;
    if (first == number && !comma_joined(tokens, number)) return false;
    if ((first >= 2 && comma_joined(tokens, first - 2)) || comma_joined(tokens, first + 2)) return false;
    return !inside_brackets(tokens, first);
}

// Numerators and denominators of a multiple of a constant: whole numbers written in digits, small
// enough that the decimal of their quotient is worked out exactly.
constexpr std::uint64_t kMaxMultipleTerm = 1'000'000;

std::optional<std::uint64_t> whole_term(const QuestionToken& t) {
    if (t.kind != TokenKind::Number || t.raw.size() > 7 || !is_digits(t.raw)) return std::nullopt;
    const auto v = static_cast<std::uint64_t>(t.value);
    return v > kMaxMultipleTerm ? std::nullopt : std::optional(v);
}

// The decimal of n/d where it ends ("3/8" 0.375, "180/4" 45), none where its digits repeat.
std::optional<std::string> ending_decimal(std::uint64_t n, std::uint64_t d) {
    const std::uint64_t g = std::gcd(n, d);
    n /= g;
    d /= g;
    std::uint64_t rest = d;
    while (rest % 2 == 0) rest /= 2;
    while (rest % 5 == 0) rest /= 5;
    if (rest != 1) return std::nullopt;
    std::string text = std::to_string(n / d);
    std::uint64_t r = n % d;
    if (r != 0) text += '.';
    // d is at most 10^6 after reduction, so the digits end within 20 places.
    for (int place = 0; r != 0 && place < 24; ++place) {
        r *= 10;
        text += static_cast<char>('0' + r / d);
        r %= d;
    }
    return text;
}

// Marks a value written against its end may stand before: the end of a phrase or a sentence.
bool ends_phrase(const QuestionToken& t) {
    static constexpr std::string_view kMarks[] = {".", ",", ";", ":", ")", "?", "!"};
    return t.kind == TokenKind::Symbol && in_word_table(kMarks, t.raw);
}

struct ConstantMultiple {
    std::size_t first = 0, last = 0;  // its tokens, a unit of angle after it included
    std::string number;               // the value's decimal
    std::string_view unit;            // "deg", "rad" or "c"
};

// A multiple of pi or c at `k`, read as a value where nothing else makes it part of an expression.
std::optional<ConstantMultiple> constant_multiple_at(std::span<const QuestionToken> tokens, std::size_t k) {
    std::size_t at = k;
    std::uint64_t numerator = 1, denominator = 1;
    bool written_numerator = false, written_denominator = false;
    if (const auto n = whole_term(tokens[at]); n && at + 1 < tokens.size() && !tokens[at + 1].after_space) {
        numerator = *n;
        written_numerator = true;
        ++at;
    }
    if (tokens[at].kind != TokenKind::Word) return std::nullopt;
    const bool pi = tokens[at].text == "pi" || tokens[at].text == "\u03C0";
    if (!pi && tokens[at].raw != "c") return std::nullopt;
    std::size_t last = at;
    if (is_joined_sign(tokens, at + 1, "/") && at + 2 < tokens.size() && !tokens[at + 2].after_space) {
        const auto d = whole_term(tokens[at + 2]);
        if (!d || *d == 0) return std::nullopt;
        denominator = *d;
        written_denominator = true;
        last = at + 2;
    }
    // "0.5c" is a number with its unit already; c is a multiple only over a denominator ("c/2", "2c/3").
    if ((!pi && !written_denominator) || numerator == 0) return std::nullopt;
    // Nothing before it that takes it as an operand or an argument: "h/2π", "sin(π/3)", "Rz(π/2)", "−π/2",
    // "2 × π/3", "cos π/4", "\frac{\pi}{2}".
    if (k > 0) {
        const QuestionToken& before = tokens[k - 1];
        if (before.kind == TokenKind::Number || before.kind == TokenKind::Group) return std::nullopt;
        static constexpr std::string_view kOpeners[] = {"=", ":", ",", "\u2248", "~"};
        if (before.kind == TokenKind::Symbol && !in_word_table(kOpeners, before.raw)) return std::nullopt;
        if (before.kind == TokenKind::Word && (!tokens[k].after_space || is_function_token(tokens, k - 1) ||
                                               sign_word_at(tokens, k - 1) != 0 || before.text == "minus" ||
                                               before.text == "plus" || before.text == "times" || before.text == "over"))
            return std::nullopt;
    }
    // A unit after it: for pi only the radian, which it is written in and which it takes ("π/2 rad",
    // "π/3 radians"); any other unit, or one after a c, makes it something else.
    std::size_t end = last;
    if (last + 1 < tokens.size()) {
        std::optional<UnitReading> unit;
        if (tokens[last].kind == TokenKind::Number) {
            unit = read_unit_after_number(tokens, last);
        } else if (const QuestionToken& next = tokens[last + 1]; next.kind == TokenKind::Word && next.after_space) {
            if (next.raw == "rad" || next.text == "radians" || next.text == "radian") {
                unit = UnitReading{"rad", 1, *parse_unit("rad")};
            } else if (parse_unit(next.raw) || starts_unit_in_words(next.text)) {
                return std::nullopt;
            }
        }
        if (unit) {
            if (!pi || unit->text != "rad") return std::nullopt;
            end = last + unit->token_count;
        }
    }
    // A bare "π" is the pion's letter as often as the number: only after "=" or ":" or with its radian.
    if (pi && !written_numerator && !written_denominator && end == last &&
        (k == 0 || (tokens[k - 1].raw != "=" && tokens[k - 1].raw != ":")))
        return std::nullopt;
    // Nothing after it that goes on with it: "π/2 + 0.1", "π/2^2", "c/2)(", "π/3x".
    if (end + 1 < tokens.size()) {
        const QuestionToken& after = tokens[end + 1];
        if (!after.after_space && !ends_phrase(after)) return std::nullopt;
        if (continues_expression(tokens, end + 1)) return std::nullopt;
    }
    ConstantMultiple m{k, end, {}, {}};
    if (pi) {
        // A multiple of pi is a whole number of degrees times a fraction: its decimal in degrees is exact
        // where it ends; else the radians' double, as a fraction's decimal is written.
        if (auto degrees = ending_decimal(180 * numerator, denominator)) {
            m.number = std::move(*degrees);
            m.unit = "deg";
        } else {
            m.number = float_repr(static_cast<double>(numerator) * std::numbers::pi / static_cast<double>(denominator));
            m.unit = "rad";
        }
    } else {
        const auto share = ending_decimal(numerator, denominator);
        m.number = share ? *share : float_repr(static_cast<double>(numerator) / static_cast<double>(denominator));
        m.unit = "c";
    }
    return m;
}

}  // namespace

bool phrase_starts_at(std::span<const QuestionToken> tokens, std::string_view phrase, std::size_t first) {
    const std::size_t words = static_cast<std::size_t>(std::ranges::count(phrase, ' ')) + 1;
    return first + words <= tokens.size() && phrase_ends_at(tokens, phrase, first + words - 1);
}

double nature_constant_si(std::string_view constant) {
    const auto c = std::ranges::find(kNatureConstants, constant, &NatureConstant::name);
    return c == std::end(kNatureConstants) ? std::nan("") : c->si;
}

bool names_constant(std::string_view constant, std::string_view symbol, std::string_view meaning) {
    const auto c = std::ranges::find(kNatureConstants, constant, &NatureConstant::name);
    if (c == std::end(kNatureConstants)) return false;
    if (!symbol.empty() && std::ranges::find(c->symbols, symbol) != c->symbols.end()) return true;
    // The phrases are in small letters; the meaning is matched against them letter case aside, with no
    // copy of it made.
    const auto same_letter = [](char m, char p) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(m))) == p;
    };
    return std::ranges::any_of(c->phrases, [&](std::string_view phrase) {
        return !phrase.empty() && !std::ranges::search(meaning, phrase, same_letter).empty();
    });
}

std::string_view gone_word(std::span<const QuestionToken> tokens, const WrittenValue& w,
                           std::optional<bool> atomic_states) {
    if (w.expression) return {};
    const auto [after, at] = walk_words(tokens, w.end + 1, false, kGoneWordsAfter, atomic_states);
    if (after == Walk::gone) return tokens[at].text;
    if (after == Walk::remains) return {};
    // "has lost 75 % of": the verb right before the value, as "retains 30 % of" says what remains.
    if (w.number > 0 && tokens[w.number - 1].kind == TokenKind::Word && in_word_table(kGoneWords, tokens[w.number - 1].text))
        return tokens[w.number - 1].text;
    // The words before a sign or a verb that the value completes ("the fraction that has decayed is 75%").
    if (w.number < 2 || !in_word_table(kPredicateWords, tokens[w.number - 1].text)) return {};
    const auto [before, from] = walk_words(tokens, w.number - 2, true, kGoneWordsBefore, atomic_states);
    return before == Walk::gone ? std::string_view(tokens[from].text) : std::string_view{};
}

bool written_as_remaining(std::span<const QuestionToken> tokens, const WrittenValue& w,
                          std::optional<bool> atomic_states) {
    if (w.expression) return false;
    const Walk after = walk_words(tokens, w.end + 1, false, kGoneWordsAfter, atomic_states).first;
    if (after != Walk::go_on) return after == Walk::remains;
    // "retains 30 % of": the verb right before the value.
    return w.number > 0 && tokens[w.number - 1].kind == TokenKind::Word &&
           in_word_table(kRemainWords, tokens[w.number - 1].text);
}

bool is_function_token(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return false;
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Symbol) return t.raw.size() == 3 && in_word_table(kRootSigns, t.raw);
    // Asked after every value: most words are passed over by their length and first letter.
    if (t.kind != TokenKind::Word || t.text.size() < 2 || t.text.size() > 6 ||
        kFunctionLetters.find(t.text[0]) == std::string_view::npos || !in_word_table(kFunctionWords, t.text))
        return false;
    // "a power of 5 mW" is a quantity; only "to the power" raises.
    return t.text != "power" || (k >= 2 && tokens[k - 1].text == "the" && tokens[k - 2].text == "to");
}

bool is_constant_token(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return false;
    const std::string& w = tokens[k].text;
    if (w == "pi" || w == "\u03C0") return !is_joined_sign(tokens, k + 1, "+") && !is_joined_sign(tokens, k + 1, "-");
    return w == "e" && (is_joined_sign(tokens, k + 1, "^") || power_words(tokens, k + 1) > 0);
}

bool continues_expression(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return false;
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Number) return t.raw.starts_with('-') || t.raw.starts_with('+');
    // "3e8 m/s minus 100 m/s", "0.5 c plus 0.3 c"; "plus or minus 0.1" writes an uncertainty instead.
    if (is_operator_word(t)) return k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Number;
    // "2 pi", "3 sqrt(2)": a function or a constant written after a value multiplies it; "2 to the
    // power 3" raises it.
    if (is_function_token(tokens, k) || is_constant_token(tokens, k) || power_words(tokens, k) > 0) return true;
    if (!is_operator_symbol(t)) return false;
    // "1/", "2*": a slash, a product or a power written against the value with nothing after it to
    // take is an unfinished expression.
    if (k + 1 >= tokens.size() || (tokens[k + 1].kind == TokenKind::Symbol && !is_operator_symbol(tokens[k + 1]) &&
                                   tokens[k + 1].raw != "(" && !is_function_token(tokens, k + 1)))
        return !t.after_space && t.raw != "+" && t.raw != "-";
    const QuestionToken& operand = tokens[k + 1];
    return (operand.kind == TokenKind::Number || is_operator_symbol(operand) || operand.raw == "(" ||
            is_function_token(tokens, k + 1) || is_constant_token(tokens, k + 1)) &&
           !is_range_dash(tokens, k);
}

std::size_t expression_end(std::span<const QuestionToken> tokens, std::size_t k) {
    std::size_t end = k == 0 ? 0 : k - 1;
    // Each turn takes an operator, a signed number, a function or a constant, so the walk ends within
    // the tokens.
    while (continues_expression(tokens, k)) {
        if (is_operator_symbol(tokens[k]) || is_operator_word(tokens[k])) {
            ++k;
        } else if (const std::size_t words = power_words(tokens, k); words > 0) {
            k += words;
        }
        k = past_operand(tokens, k);
        end = k - 1;
    }
    return end;
}

std::size_t function_expression_end(std::span<const QuestionToken> tokens, std::size_t start) {
    if (!is_function_token(tokens, start) && !is_constant_token(tokens, start)) return start == 0 ? 0 : start - 1;
    return expression_end(tokens, past_operand(tokens, start));
}

bool follows_function(std::span<const QuestionToken> tokens, std::size_t number) {
    if (number >= tokens.size() || tokens[number].kind != TokenKind::Number) return false;
    std::size_t k = number;
    while (k > 0 && is_opening(tokens[k - 1])) --k;
    if (k > 0 && is_function_token(tokens, k - 1)) return true;
    // "the square root of 2", "e to the power of 2"
    return k > 1 && takes_argument_after_of(tokens, k - 2);
}

int sign_word_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k + 1 >= tokens.size() || tokens[k].kind != TokenKind::Word) return 0;
    const QuestionToken& number = tokens[k + 1];
    if (number.kind != TokenKind::Number || number.raw.starts_with('-') || number.raw.starts_with('+')) return 0;
    const std::string& word = tokens[k].text;
    if (word == "negative") return -1;
    if (word == "positive") return 1;
    if (!is_operator_word(tokens[k])) return 0;
    const int sign = word == "minus" ? -1 : 1;
    if (k == 0) return sign;
    const QuestionToken& before = tokens[k - 1];
    if (before.kind == TokenKind::Symbol) return in_word_table(kValueOpeners, before.raw) ? sign : 0;
    return before.kind == TokenKind::Word && before.text != "or" && is_stop_word(before.text) ? sign : 0;
}

bool follows_operator(std::span<const QuestionToken> tokens, std::size_t number) {
    if (number == 0 || number >= tokens.size() || tokens[number].kind != TokenKind::Number) return false;
    const QuestionToken& op = tokens[number - 1];
    // "the speed of light minus 1 m/s", "plus or minus 0.1 eV": an operand written after its operator's
    // word; "at minus 100 degrees" writes the number's sign.
    if (op.kind == TokenKind::Word) return is_operator_word(op) && sign_word_at(tokens, number - 1) == 0;
    if (!is_operator_symbol(op) || is_range_dash(tokens, number - 1)) return false;
    // Joined to the number ("/2"), or standing alone between blanks ("- 13.6"); a charge sign ends the
    // name before it ("B+ 5 GeV").
    return !tokens[number].after_space || op.after_space;
}

std::optional<std::size_t> function_start(std::span<const QuestionToken> tokens, std::size_t k) {
    static constexpr std::string_view kRootDegrees[] = {"square", "cube", "fourth", "fifth"};
    if (k < tokens.size() && tokens[k].text == "the") ++k;
    if (k + 1 < tokens.size() && in_word_table(kRootDegrees, tokens[k].text) && tokens[k + 1].text == "root") ++k;
    // TeX: "\sqrt{2}", "\pi", "\frac{1}{2}".
    if (is_tex_backslash(tokens, k)) ++k;
    return is_function_token(tokens, k) || is_constant_token(tokens, k) ? std::optional(k) : std::nullopt;
}

WrittenValue read_written_value(std::span<const QuestionToken> tokens, std::size_t number,
                                std::optional<bool> atomic_states) {
    WrittenValue w;
    w.number = number;
    w.fraction = read_fraction(tokens, number, atomic_states);
    w.last = w.fraction ? number + kFractionTokens : number;
    w.negative = number > 0 && sign_word_at(tokens, number - 1) < 0;
    w.unit = read_unit_after_number(tokens, w.last);
    std::size_t end = w.last;
    const std::size_t next = w.last + 1;
    // As percent_tokens reads it, from the unit already read: "%" takes its one token, "per cent" two.
    if (next < tokens.size() && tokens[next].raw == "%") {
        w.percent = 1;
        end = next;
    } else if (w.unit) {
        if (w.unit->text == "%") w.percent = w.unit->token_count;
        end += w.unit->token_count;
    } else if (const std::size_t words = unread_unit_words(tokens, next); words > 0) {
        w.unread_unit = tokens[next].raw;
        for (std::size_t k = next + 1; k < next + words; ++k) {
            if (tokens[k].after_space) w.unread_unit += ' ';
            w.unread_unit += tokens[k].raw;
        }
        end = next + words - 1;
    }
    w.after = end + 1;
    w.end = end;
    if (!w.fraction && !w.unit && w.percent == 0 && written_wrong_after(tokens, number)) {
        // "2e2e2", "1__000": no number the reader can read, so none is guessed from its first digits.
        w.expression = true;
        w.end = number + 1;
        w.after = number + 2;
    } else if (!w.fraction && in_decimal_comma(tokens, number)) {
        w.expression = true;
    } else if (continues_expression(tokens, w.after)) {
        w.expression = true;
        w.end = expression_end(tokens, w.after);
    } else {
        w.expression = follows_operator(tokens, number) || follows_function(tokens, number);
    }
    if (const NatureConstant* c = constant_of(tokens, w)) w.constant = c->name;
    return w;
}

std::optional<std::vector<QuestionToken>> with_constant_multiples(std::span<const QuestionToken> tokens) {
    std::optional<std::vector<QuestionToken>> out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // Most tokens are passed over by their first letter or digit.
        const QuestionToken& t = tokens[k];
        if (t.kind != TokenKind::Number && t.kind != TokenKind::Word) continue;
        // As views, which tell most words apart by their length alone.
        if (t.kind == TokenKind::Word && std::string_view(t.text) != "pi" && std::string_view(t.text) != "\u03C0" &&
            std::string_view(t.raw) != "c")
            continue;
        const auto m = constant_multiple_at(tokens, k);
        if (!m) continue;
        if (!out) {
            out.emplace();
            out->reserve(tokens.size());
        }
        out->insert(out->end(), tokens.begin() + static_cast<std::ptrdiff_t>(copied),
                    tokens.begin() + static_cast<std::ptrdiff_t>(m->first));
        out->push_back({.text = m->number, .raw = m->number,
                        .value = read_decimal_text(m->number).value_or(std::numeric_limits<double>::quiet_NaN()),
                        .after_space = tokens[m->first].after_space, .kind = TokenKind::Number});
        out->push_back(
            {.text = std::string(m->unit), .raw = std::string(m->unit), .after_space = true, .kind = TokenKind::Word});
        copied = m->last + 1;
        k = m->last;
    }
    if (out) out->insert(out->end(), tokens.begin() + static_cast<std::ptrdiff_t>(copied), tokens.end());
    return out;
}

}  // namespace vorn
