// Numbers written in words ("two hours", "ten thousand kelvin", "half the speed of light", "zero
// detuning"): a run of number words becomes the Number token it writes where it states a value, so that
// every reader takes it as it takes digits; elsewhere ("one electron", "a third particle") the words
// stay words.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_numbers.h"
#include "ask/ask_terms.h"
#include "runtime/num.h"

namespace vorn {

namespace {

enum class Role : std::uint8_t {
    zero,
    digit,        // one to nine
    teen,         // ten to nineteen
    tens,         // twenty to ninety
    hundred,
    thousand,
    million,
    fraction,     // half, third, quarter and their plurals; the value is the denominator
    article,      // "a", "an": one, before a scale or a fraction ("a thousand", "a third")
    conjunction,  // "and": "two hundred and fifty", "one and a half"
    point,        // "two point five"
};

struct NumberWord {
    std::string_view text;
    Role role;
    std::uint32_t value = 0;
    bool plural = false;
};

constexpr NumberWord kNumberWords[] = {
    {"zero", Role::zero, 0},         {"one", Role::digit, 1},         {"two", Role::digit, 2},
    {"three", Role::digit, 3},       {"four", Role::digit, 4},        {"five", Role::digit, 5},
    {"six", Role::digit, 6},         {"seven", Role::digit, 7},       {"eight", Role::digit, 8},
    {"nine", Role::digit, 9},        {"ten", Role::teen, 10},         {"eleven", Role::teen, 11},
    {"twelve", Role::teen, 12},      {"thirteen", Role::teen, 13},    {"fourteen", Role::teen, 14},
    {"fifteen", Role::teen, 15},     {"sixteen", Role::teen, 16},     {"seventeen", Role::teen, 17},
    {"eighteen", Role::teen, 18},    {"nineteen", Role::teen, 19},    {"twenty", Role::tens, 20},
    {"thirty", Role::tens, 30},      {"forty", Role::tens, 40},       {"fifty", Role::tens, 50},
    {"sixty", Role::tens, 60},       {"seventy", Role::tens, 70},     {"eighty", Role::tens, 80},
    {"ninety", Role::tens, 90},      {"hundred", Role::hundred, 100}, {"thousand", Role::thousand, 1000},
    {"million", Role::million, 1000000},
    {"half", Role::fraction, 2},     {"halves", Role::fraction, 2, true},
    {"third", Role::fraction, 3},    {"thirds", Role::fraction, 3, true},
    {"quarter", Role::fraction, 4},  {"quarters", Role::fraction, 4, true},
};
constexpr std::size_t kLongestNumberWord = 9;
static_assert(std::ranges::all_of(kNumberWords, [](const NumberWord& w) {
    return w.text.size() <= kLongestNumberWord && w.text[0] >= 'a' && w.text[0] <= 'z';
}));

// For each first two letters, the lengths of the number words that start with them, one bit each: most
// words of a text are passed over by their first letters and length alone, as every text is tokenized.
constexpr std::size_t kLetters = 26;
constexpr std::array<std::uint16_t, kLetters * kLetters> kNumberWordShapes = [] {
    std::array<std::uint16_t, kLetters * kLetters> shapes{};
    for (const NumberWord& w : kNumberWords)
        shapes[static_cast<std::size_t>(w.text[0] - 'a') * kLetters + static_cast<std::size_t>(w.text[1] - 'a')] |=
            static_cast<std::uint16_t>(1u << w.text.size());
    return shapes;
}();
static_assert(std::ranges::all_of(kNumberWords, [](const NumberWord& w) { return w.text[1] >= 'a' && w.text[1] <= 'z'; }));

// The lengths of the number words that start with the text's first two letters; 0 for none.
std::uint16_t number_word_lengths(std::string_view text) {
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'z' || text[1] < 'a' || text[1] > 'z') return 0;
    return kNumberWordShapes[static_cast<std::size_t>(text[0] - 'a') * kLetters + static_cast<std::size_t>(text[1] - 'a')];
}

const NumberWord* number_word(std::string_view piece) {
    if (piece.size() > kLongestNumberWord || ((number_word_lengths(piece) >> piece.size()) & 1u) == 0) return nullptr;
    for (const NumberWord& w : kNumberWords)
        if (w.text.size() == piece.size() && w.text[0] == piece[0] && w.text == piece) return &w;
    return nullptr;
}

// By its letters: every short word of every text is asked.
bool is_article_text(std::string_view text) {
    return !text.empty() && text.size() <= 2 && text[0] == 'a' && (text.size() == 1 || text[1] == 'n');
}

// Whether a word may be or start with a number word, by its first letters and the length of its first
// piece alone: the test every word of every text passes through.
bool may_be_number_word(std::string_view text) {
    const std::uint16_t lengths = number_word_lengths(text);
    if (lengths == 0) return false;
    if (text.size() <= kLongestNumberWord && ((lengths >> text.size()) & 1u) != 0) return true;
    const std::size_t dash = text.find('-');
    return dash != std::string_view::npos && dash <= kLongestNumberWord && ((lengths >> dash) & 1u) != 0;
}

bool is_scale(Role role) { return role == Role::hundred || role == Role::thousand || role == Role::million; }

bool is_word_text(std::span<const QuestionToken> tokens, std::size_t k, std::string_view text) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].text == text;
}

bool is_article(std::span<const QuestionToken> tokens, std::size_t k) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word && is_article_text(tokens[k].text);
}

// The first number word of a Word token made of number words only, hyphen pieces apart ("twenty-five",
// "three-quarters"); none where any piece is no number word ("two-body", "half-life").
const NumberWord* number_token(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return nullptr;
    std::string_view rest = tokens[k].text;
    const NumberWord* first = nullptr;
    while (true) {
        const std::size_t dash = rest.find('-');
        const NumberWord* w = number_word(rest.substr(0, dash));
        if (w == nullptr) return nullptr;
        if (first == nullptr) first = w;
        if (dash == std::string_view::npos) return first;
        rest.remove_prefix(dash + 1);
    }
}

void add_pieces(const QuestionToken& t, std::vector<NumberWord>& pieces) {
    std::string_view rest = t.text;
    while (true) {
        const std::size_t dash = rest.find('-');
        pieces.push_back(*number_word(rest.substr(0, dash)));
        if (dash == std::string_view::npos) return;
        rest.remove_prefix(dash + 1);
    }
}

// The last token of the run of number words that starts at `k`, its words in `pieces`; none where no
// run starts there. A run starts at a number word, or at "a" or "an" before a scale or a fraction
// ("a thousand", "a third"); "and" and "point" go on with it where number words follow them ("a
// hundred and five", "one and a half", "two point five").
std::optional<std::size_t> run_at(std::span<const QuestionToken> tokens, std::size_t k, std::vector<NumberWord>& pieces) {
    pieces.clear();
    const auto starts_scale_or_fraction = [&](std::size_t j) {
        const NumberWord* w = number_token(tokens, j);
        return w != nullptr && (is_scale(w->role) || w->role == Role::fraction);
    };
    std::size_t j = k;
    for (; j < tokens.size(); ++j) {
        if (number_token(tokens, j) != nullptr) {
            add_pieces(tokens[j], pieces);
        } else if (is_article(tokens, j) && starts_scale_or_fraction(j + 1)) {
            pieces.push_back({"a", Role::article});
        } else if (!pieces.empty() && is_word_text(tokens, j, "and") &&
                   ((number_token(tokens, j + 1) != nullptr && !starts_scale_or_fraction(j + 1)) ||
                    (is_article(tokens, j + 1) && starts_scale_or_fraction(j + 2)))) {
            pieces.push_back({"and", Role::conjunction});
        } else if (!pieces.empty() && is_word_text(tokens, j, "point") && number_token(tokens, j + 1) != nullptr) {
            pieces.push_back({"point", Role::point});
        } else {
            break;
        }
    }
    if (pieces.empty()) return std::nullopt;
    return j - 1;
}

// The number a run of number words writes, by the grammar of English numbers below a thousand
// million: "two thousand eight hundred", "fifteen hundred", "a hundred and five", "two point five",
// "three quarters", "a third", "half", "one and a half". Anything else ("half half", "one one", "two and
// three", a bare "thousand") writes no number.
struct RunNumber {
    double value = 0.0;
    std::string text;       // its decimal text, which reads as `value`
    bool fraction = false;  // it ends in a fraction word ("three quarters of c")
    bool zero = false;      // "zero" alone
};

class RunGrammar {
public:
    explicit RunGrammar(std::span<const NumberWord> pieces) : p_(pieces) {}

    std::optional<RunNumber> read() {
        RunNumber out;
        std::optional<std::uint64_t> whole;
        if (at(i_, Role::zero)) {
            ++i_;
            whole = 0;
            out.zero = p_.size() == 1;
        } else {
            whole = whole_number();
            if (bad_) return std::nullopt;
        }
        if (whole && at(i_, Role::point)) {
            ++i_;
            std::string digits;
            while (at(i_, Role::digit) || at(i_, Role::zero)) digits += static_cast<char>('0' + p_[i_++].value);
            if (digits.empty()) return std::nullopt;
            out.text = std::to_string(*whole) + "." + digits;
        } else if (at(i_, Role::fraction)) {
            // A multiplier of one takes the singular ("a third", "one half"), more the plural ("two
            // thirds"); only "half" stands without one.
            const std::uint64_t multiplier = whole.value_or(1);
            const NumberWord& f = p_[i_++];
            if (multiplier == 0 || (!whole && !article_ && f.value != 2) || f.plural != (multiplier > 1))
                return std::nullopt;
            out.value = static_cast<double>(multiplier) / f.value;
            out.fraction = true;
        } else if (whole && *whole > 0 && at(i_, Role::conjunction) &&
                   (at(i_ + 1, Role::article) || (at(i_ + 1, Role::digit) && p_[i_ + 1].value == 1)) &&
                   at(i_ + 2, Role::fraction) && !p_[i_ + 2].plural) {
            // "one and a half", "two and a quarter"
            out.value = static_cast<double>(*whole) + 1.0 / p_[i_ + 2].value;
            out.fraction = true;
            i_ += 3;
        } else if (whole) {
            out.text = std::to_string(*whole);
        } else {
            return std::nullopt;
        }
        if (i_ != p_.size()) return std::nullopt;
        if (out.text.empty()) {
            out.text = float_repr(out.value);
        } else {
            out.value = read_decimal_text(out.text).value_or(0.0);
        }
        return out;
    }

private:
    std::span<const NumberWord> p_;
    std::size_t i_ = 0;
    bool bad_ = false;
    bool article_ = false;  // "a" or "an" stands before the fraction

    bool at(std::size_t k, Role role) const { return k < p_.size() && p_[k].role == role; }
    bool below_hundred_at(std::size_t k) const {
        return at(k, Role::digit) || at(k, Role::teen) || at(k, Role::tens);
    }

    // One to ninety-nine: "seven", "fifteen", "forty", "forty five".
    std::optional<std::uint64_t> below_hundred() {
        if (at(i_, Role::digit) || at(i_, Role::teen)) return p_[i_++].value;
        if (!at(i_, Role::tens)) return std::nullopt;
        std::uint64_t v = p_[i_++].value;
        if (at(i_, Role::digit)) v += p_[i_++].value;
        return v;
    }

    // A number below ten thousand that a scale may multiply: "two", "twenty five hundred", "a hundred
    // and five". An article before a fraction is left to the fraction.
    std::optional<std::uint64_t> group() {
        std::optional<std::uint64_t> m;
        if (at(i_, Role::article)) {
            ++i_;
            if (at(i_, Role::fraction)) {
                article_ = true;
                return std::nullopt;
            }
            m = 1;  // run_at takes an article only before a scale or a fraction
        } else {
            m = below_hundred();
        }
        if (!m || !at(i_, Role::hundred)) return m;
        ++i_;
        std::uint64_t v = *m * 100;
        if (at(i_, Role::conjunction) && below_hundred_at(i_ + 1)) ++i_;
        if (const auto rest = below_hundred()) v += *rest;
        return v;
    }

    // Groups each before a smaller scale: "one million two hundred thousand and five".
    std::optional<std::uint64_t> whole_number() {
        std::uint64_t total = 0, last_scale = 0;
        bool any = false;
        while (const auto g = group()) {
            const bool million = at(i_, Role::million);
            if (million || at(i_, Role::thousand)) {
                const std::uint64_t scale = million ? 1000000 : 1000;
                if ((last_scale != 0 && scale >= last_scale) || *g >= 1000) {
                    bad_ = true;
                    return std::nullopt;
                }
                total += *g * scale;
                last_scale = scale;
                any = true;
                ++i_;
                if (at(i_, Role::conjunction) && below_hundred_at(i_ + 1)) ++i_;
                continue;
            }
            if (last_scale != 0 && *g >= last_scale) {
                bad_ = true;
                return std::nullopt;
            }
            total += *g;
            any = true;
            break;
        }
        if (!any) return std::nullopt;
        return total;
    }
};

// Whether a unit stands right after token `k`: in symbols or in words ("eV", "kelvin", "the speed of
// light"), or a word of a unit no reader reads ("TeV"). A one-letter unit that is also an element's
// symbol, with a noun after it, names the element: "two H atoms", "one C atom".
bool unit_follows(std::span<const QuestionToken> tokens, std::size_t k) {
    if (const auto unit = read_unit_after_number(tokens, k)) {
        const std::size_t after = k + unit->token_count + 1;
        const bool element = unit->token_count == 1 && is_element_symbol(tokens[k + 1].raw);
        return !element || after >= tokens.size() || tokens[after].kind != TokenKind::Word ||
               is_stop_word(tokens[after].text);
    }
    return unread_unit_words(tokens, k + 1) > 0;
}

// Words and marks after which "zero" is what a quantity is: "the detuning is zero", "a detuning of
// zero", "detuning: zero".
constexpr std::string_view kZeroLinks[] = {"is", "was", "be", "of", "at", ":"};

// "zero" said of a quantity: before its name ("zero detuning", not the "zero point" of an energy), or
// after a word that makes it the value of one, at the end of a clause ("the detuning is zero").
bool zero_of_a_quantity(std::span<const QuestionToken> tokens, std::size_t zero) {
    const std::size_t next = zero + 1;
    if (next < tokens.size() && tokens[next].kind == TokenKind::Word && !is_stop_word(tokens[next].text))
        return tokens[next].text != "point";
    if (zero == 0 || std::ranges::find(kZeroLinks, tokens[zero - 1].text) == std::end(kZeroLinks)) return false;
    return next >= tokens.size() || tokens[next].kind != TokenKind::Number;
}

// Whether a number written in digits goes on into the run at `first`, which then writes a part of it:
// "2 and a half hours", "2 point five", "5 thousand".
bool continues_digits(std::span<const QuestionToken> tokens, std::size_t first) {
    if (first == 0) return false;
    if (tokens[first - 1].kind == TokenKind::Number) return true;
    const bool joins = is_word_text(tokens, first - 1, "and") || is_word_text(tokens, first - 1, "point");
    return joins && first >= 2 && tokens[first - 2].kind == TokenKind::Number;
}

// The last token of the value a run of number words from `first` to `last` writes, where it states
// one: with a unit after it, past "of" and an article after a fraction ("three quarters of c", "half an
// hour"); after "=" ("n = three"); a zero said of a quantity.
std::optional<std::size_t> value_end(std::span<const QuestionToken> tokens, std::size_t first, std::size_t last,
                                     const RunNumber& number) {
    if (continues_digits(tokens, first)) return std::nullopt;
    if (number.fraction) {
        std::size_t k = last;
        if (is_word_text(tokens, k + 1, "of")) ++k;
        if (is_article(tokens, k + 1)) ++k;
        if (k != last && unit_follows(tokens, k)) return k;
    }
    if (unit_follows(tokens, last)) return last;
    if (first > 0 && tokens[first - 1].kind == TokenKind::Symbol && tokens[first - 1].raw == "=") return last;
    if (number.zero && zero_of_a_quantity(tokens, first)) return last;
    return std::nullopt;
}

struct WordsValue {
    std::size_t first = 0, last = 0;
    RunNumber number;
};

}  // namespace

void read_numbers_in_words(std::vector<QuestionToken>& tokens) {
    std::vector<NumberWord> pieces;
    std::vector<WordsValue> values;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // A run starts at a number word or an article; most words are neither.
        const QuestionToken& t = tokens[k];
        if (t.kind != TokenKind::Word || (!may_be_number_word(t.text) && !is_article_text(t.text))) continue;
        const auto last = run_at(tokens, k, pieces);
        if (!last) continue;
        // A run that writes no number is passed over whole: no part of "half half" or "one one" is a value.
        if (auto number = RunGrammar(pieces).read()) {
            if (const auto end = value_end(tokens, k, *last, *number)) {
                values.push_back({k, *end, std::move(*number)});
                k = *end;
                continue;
            }
        }
        k = *last;
    }
    if (values.empty()) return;
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    std::size_t k = 0;
    for (WordsValue& v : values) {
        for (; k < v.first; ++k) out.push_back(std::move(tokens[k]));
        QuestionToken& number = out.emplace_back();
        number.kind = TokenKind::Number;
        number.after_space = tokens[v.first].after_space;
        number.value = v.number.value;
        number.text = v.number.text;
        number.raw = std::move(v.number.text);
        k = v.last + 1;
    }
    for (; k < tokens.size(); ++k) out.push_back(std::move(tokens[k]));
    tokens = std::move(out);
}

}  // namespace vorn
