// A number as a question writes it, read once for every reader that may place it: its fraction, unit
// and per cent sign, the functions and constants that make it an expression; and the words that write
// it as what has gone.
#include <algorithm>
#include <string_view>

#include "ask/ask_numbers.h"

namespace vorn {

namespace {

template <std::size_t N>
bool in_table(const std::string_view (&table)[N], std::string_view word) {
    return std::ranges::find(table, word) != std::end(table);
}

// Two to six letters, each starting with one of kFunctionLetters: is_function_token passes other words
// over. "root" is the root in words ("the square root of 2", "root 2"), "frac" TeX's fraction, "power"
// the power after "to the" ("e to the power 2").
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

bool is_joined(std::span<const QuestionToken> tokens, std::size_t k, std::string_view raw) {
    return k < tokens.size() && tokens[k].raw == raw && !tokens[k].after_space;
}

// Words that write a fraction as what has gone, and words that write it as what remains.
constexpr std::string_view kGoneWords[] = {"decayed", "disintegrated", "transmuted", "lost", "gone", "used",
                                           "consumed", "spent", "decays", "disintegrates", "disappeared"};
// Verbs of going written after "to" ("for 75% of the nuclei to decay"); alone they are nouns ("decay
// constant").
constexpr std::string_view kGoneInfinitives[] = {"decay", "disintegrate", "disappear"};
constexpr std::string_view kRemainWords[] = {"remain",  "remains",  "remained", "remaining", "left",
                                             "undecayed", "intact", "survive",  "survives",  "survived",
                                             "surviving", "unchanged"};
// Words that start another clause, whose words no longer speak of the value.
constexpr std::string_view kClauseWords[] = {"and",  "but",   "or",    "while", "whereas", "after",
                                             "before", "when", "whenever", "if", "since", "because",
                                             "once", "until", "then",  "so"};
// Words after which a value is what the words before them name ("the fraction decayed is 0.75").
constexpr std::string_view kPredicateWords[] = {"is", "was", "are", "were", "of"};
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
    if (in_table(kRemainWords, t.text)) return Walk::remains;
    if (in_table(kGoneWords, t.text)) return Walk::gone;
    if (in_table(kGoneInfinitives, t.text) && k > 0 && tokens[k - 1].text == "to") return Walk::gone;
    return in_table(kClauseWords, t.text) ? Walk::stop : Walk::go_on;
}

}  // namespace

std::string_view gone_word(std::span<const QuestionToken> tokens, const WrittenValue& w,
                           std::optional<bool> atomic_states) {
    if (w.expression) return {};
    std::size_t words = 0;
    for (std::size_t k = w.end + 1; k < tokens.size() && words < kGoneWordsAfter; ++k) {
        const Walk step = gone_step(tokens, k, atomic_states, words);
        if (step == Walk::gone) return tokens[k].text;
        if (step == Walk::remains) return {};
        if (step == Walk::stop) break;
    }
    // "fraction decayed = 0.75", "the fraction that has decayed is 75%": the words before a sign or a
    // verb that the value completes.
    if (w.number < 2) return {};
    const QuestionToken& before = tokens[w.number - 1];
    const bool predicate = before.raw == "=" || before.raw == ":" ||
                           (before.kind == TokenKind::Word && in_table(kPredicateWords, before.text));
    if (!predicate) return {};
    words = 0;
    for (std::size_t k = w.number - 1; k-- > 0 && words < kGoneWordsBefore;) {
        const Walk step = gone_step(tokens, k, atomic_states, words);
        if (step == Walk::gone) return tokens[k].text;
        if (step != Walk::go_on) return {};
    }
    return {};
}

bool is_function_token(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return false;
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Symbol) return t.raw.size() == 3 && in_table(kRootSigns, t.raw);
    // Asked after every value: most words are passed over by their length and first letter.
    if (t.kind != TokenKind::Word || t.text.size() < 2 || t.text.size() > 6 ||
        kFunctionLetters.find(t.text[0]) == std::string_view::npos)
        return false;
    if (!in_table(kFunctionWords, t.text)) return false;
    // "a power of 5 mW" is a quantity; only "to the power" raises.
    return t.text != "power" || (k >= 2 && tokens[k - 1].text == "the" && tokens[k - 2].text == "to");
}

bool is_constant_token(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return false;
    const std::string& w = tokens[k].text;
    if (w == "pi" || w == "\u03C0") return !is_joined(tokens, k + 1, "+") && !is_joined(tokens, k + 1, "-");
    return w == "e" && (is_joined(tokens, k + 1, "^") || power_words(tokens, k + 1) > 0);
}

std::size_t power_words(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k + 2 >= tokens.size() || tokens[k].text != "to" || tokens[k + 1].text != "the" ||
        tokens[k + 2].text != "power")
        return 0;
    return k + 3 < tokens.size() && tokens[k + 3].text == "of" ? 4 : 3;
}

bool takes_argument_after_of(std::span<const QuestionToken> tokens, std::size_t k) {
    return k + 1 < tokens.size() && tokens[k + 1].text == "of" && is_function_token(tokens, k) &&
           (tokens[k].text == "root" || tokens[k].text == "power");
}

std::optional<std::size_t> function_start(std::span<const QuestionToken> tokens, std::size_t k) {
    static constexpr std::string_view kRootDegrees[] = {"square", "cube", "fourth", "fifth"};
    if (k < tokens.size() && tokens[k].text == "the") ++k;
    if (k + 1 < tokens.size() && in_table(kRootDegrees, tokens[k].text) && tokens[k + 1].text == "root") ++k;
    // TeX: "\sqrt{2}", "\pi", "\frac{1}{2}".
    if (k + 1 < tokens.size() && tokens[k].raw == "\\" && tokens[k + 1].kind == TokenKind::Word &&
        !tokens[k + 1].after_space)
        ++k;
    if (is_function_token(tokens, k) || is_constant_token(tokens, k)) return k;
    return std::nullopt;
}

WrittenValue read_written_value(std::span<const QuestionToken> tokens, std::size_t number,
                                std::optional<bool> atomic_states) {
    WrittenValue w;
    w.number = number;
    w.fraction = read_fraction(tokens, number, atomic_states);
    w.last = w.fraction ? number + kFractionTokens : number;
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
    if (continues_expression(tokens, w.after)) {
        w.expression = true;
        w.end = expression_end(tokens, w.after);
    } else {
        w.expression = follows_operator(tokens, number) || follows_function(tokens, number);
    }
    return w;
}

}  // namespace vorn
