// Numbers written in words, made the Number tokens they write where they state a value, so that every
// reader takes them as it takes digits; read whole, with exact arithmetic, or not at all.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/words/ask_numbers.h"
#include "ask/words/ask_terms.h"
#include "engine/units.h"
#include "runtime/num.h"

namespace vorn {

namespace {

enum class Role : std::uint8_t {
    zero,
    digit,        // one to nine
    teen,         // ten to nineteen
    tens,         // twenty to ninety
    hundred,
    scale,        // thousand, million, billion
    fraction,     // half, third, quarter, fifth ... and their plurals; the value is the denominator
    article,      // "a", "an": one, before a scale or a fraction ("a thousand", "a third")
    conjunction,  // "and": "two hundred and fifty", "one and a half"
    point,        // "two point five", "point five"
    comma,        // between the groups of a number: "two thousand, eight hundred"
    of,           // a fraction of what follows: "three quarters of a million"
    digits,       // a whole number below a thousand written in digits before a scale ("5 thousand")
};

constexpr bool is_scale(Role role) { return role == Role::hundred || role == Role::scale; }

struct NumberWord {
    std::string_view text;
    Role role;
    std::uint64_t value = 0;
    bool plural = false;
};

constexpr NumberWord kNumberWords[] = {
    {"zero", Role::zero, 0},           {"nought", Role::zero, 0},          {"one", Role::digit, 1},
    {"two", Role::digit, 2},           {"three", Role::digit, 3},          {"four", Role::digit, 4},
    {"five", Role::digit, 5},          {"six", Role::digit, 6},            {"seven", Role::digit, 7},
    {"eight", Role::digit, 8},         {"nine", Role::digit, 9},           {"ten", Role::teen, 10},
    {"eleven", Role::teen, 11},        {"twelve", Role::teen, 12},         {"thirteen", Role::teen, 13},
    {"fourteen", Role::teen, 14},      {"fifteen", Role::teen, 15},        {"sixteen", Role::teen, 16},
    {"seventeen", Role::teen, 17},     {"eighteen", Role::teen, 18},       {"nineteen", Role::teen, 19},
    {"twenty", Role::tens, 20},        {"thirty", Role::tens, 30},         {"forty", Role::tens, 40},
    {"fifty", Role::tens, 50},         {"sixty", Role::tens, 60},          {"seventy", Role::tens, 70},
    {"eighty", Role::tens, 80},        {"ninety", Role::tens, 90},         {"hundred", Role::hundred, 100},
    {"thousand", Role::scale, 1000},   {"million", Role::scale, 1000000},  {"billion", Role::scale, 1000000000},
    // A multiplier read as a scale is: "two dozen" 24, "a dozen" 12.
    {"dozen", Role::scale, 12},
    // The fractions that are no ordinal (kOrdinalWords holds the others).
    {"half", Role::fraction, 2},       {"halves", Role::fraction, 2, true},
    {"quarter", Role::fraction, 4},    {"quarters", Role::fraction, 4, true},
};

// The ordinals to twenty; a scale's ordinal is its word and "th" ("hundredth", "millionth"). From "third"
// on each is also the denominator of a fraction, singular or plural ("a third", "two fifths").
constexpr std::string_view kOrdinalWords[] = {"first",     "second",     "third",       "fourth",     "fifth",
                                              "sixth",     "seventh",    "eighth",      "ninth",      "tenth",
                                              "eleventh",  "twelfth",    "thirteenth",  "fourteenth", "fifteenth",
                                              "sixteenth", "seventeenth", "eighteenth", "nineteenth", "twentieth"};
constexpr std::uint64_t kFirstDenominator = 3;
constexpr std::size_t kLongestNumberWord = 12;  // a plural denominator: "seventeenths", "thousandths"
static_assert(std::ranges::all_of(kNumberWords, [](const NumberWord& w) {
    return w.text.size() + 3 <= kLongestNumberWord && w.text[0] >= 'a' && w.text[0] <= 'z' && w.text[1] >= 'a' &&
           w.text[1] <= 'z';
}));

// The number an ordinal counts, 0 for any other word. Every ordinal has five letters or more and ends in
// "st", "nd", "rd" or "th": most words are passed over by their length and last letter.
std::uint64_t ordinal_value(std::string_view text) {
    if (text.size() < 5 || (text.back() != 't' && text.back() != 'd' && text.back() != 'h')) return 0;
    if (const auto o = std::ranges::find(kOrdinalWords, text); o != std::end(kOrdinalWords))
        return static_cast<std::uint64_t>(o - std::begin(kOrdinalWords)) + 1;
    const auto scale = std::ranges::find_if(kNumberWords, [&](const NumberWord& w) {
        return is_scale(w.role) && text.size() == w.text.size() + 2 && text.starts_with(w.text) && text.ends_with("th");
    });
    return scale == std::end(kNumberWords) ? 0 : scale->value;
}

// For each first two letters, the lengths of the number words that start with them, one bit each: most
// words of a text are passed over by their first letters and length alone, as every text is tokenized.
constexpr std::size_t kLetters = 26;
constexpr std::array<std::uint16_t, kLetters * kLetters> kNumberWordShapes = [] {
    std::array<std::uint16_t, kLetters * kLetters> shapes{};
    const auto add = [&](std::string_view text, std::size_t length) {
        shapes[static_cast<std::size_t>(text[0] - 'a') * kLetters + static_cast<std::size_t>(text[1] - 'a')] |=
            static_cast<std::uint16_t>(1u << length);
    };
    for (const NumberWord& w : kNumberWords) {
        add(w.text, w.text.size());
        for (std::size_t th = 2; is_scale(w.role) && th <= 3; ++th) add(w.text, w.text.size() + th);  // "hundredth(s)"
    }
    for (std::size_t k = kFirstDenominator - 1; k < std::size(kOrdinalWords); ++k)
        for (std::size_t plural = 0; plural <= 1; ++plural) add(kOrdinalWords[k], kOrdinalWords[k].size() + plural);
    return shapes;
}();

std::uint16_t number_word_lengths(std::string_view text) {
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'z' || text[1] < 'a' || text[1] > 'z') return 0;
    return kNumberWordShapes[static_cast<std::size_t>(text[0] - 'a') * kLetters + static_cast<std::size_t>(text[1] - 'a')];
}

std::optional<NumberWord> number_word(std::string_view piece) {
    if (piece.size() > kLongestNumberWord || ((number_word_lengths(piece) >> piece.size()) & 1u) == 0) return std::nullopt;
    for (const NumberWord& w : kNumberWords)
        if (w.text.size() == piece.size() && w.text[0] == piece[0] && w.text == piece) return w;
    const bool plural = piece.back() == 's';
    const std::uint64_t denominator = ordinal_value(plural ? piece.substr(0, piece.size() - 1) : piece);
    if (denominator < kFirstDenominator) return std::nullopt;
    return NumberWord{piece, Role::fraction, denominator, plural};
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

bool is_article(std::span<const QuestionToken> tokens, std::size_t k) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word && is_article_text(tokens[k].text);
}

// The first number word of a Word token made of number words only, hyphen pieces apart ("twenty-five",
// "three-quarters"), each piece added to `pieces` where given; none where any piece is no number word
// ("two-body", "half-life"), and then nothing added.
std::optional<NumberWord> number_token(std::span<const QuestionToken> tokens, std::size_t k,
                                       std::vector<NumberWord>* pieces = nullptr) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word || !may_be_number_word(tokens[k].text)) return std::nullopt;
    const std::size_t had = pieces != nullptr ? pieces->size() : 0;
    std::optional<NumberWord> first;
    for (std::string_view rest = tokens[k].text;;) {
        const std::size_t dash = rest.find('-');
        const auto w = number_word(rest.substr(0, dash));
        if (!w && pieces != nullptr) pieces->resize(had);
        if (!w) return std::nullopt;
        if (!first) first = w;
        if (pieces != nullptr) pieces->push_back(*w);
        if (dash == std::string_view::npos) return first;
        rest.remove_prefix(dash + 1);
    }
}

bool starts_scale_or_fraction(std::span<const QuestionToken> tokens, std::size_t j) {
    const auto w = number_token(tokens, j);
    return w && (is_scale(w->role) || w->role == Role::fraction);
}

// A digit word, or "zero", as the digits after "point" are written.
bool is_point_digit(std::span<const QuestionToken> tokens, std::size_t j) {
    const auto w = number_token(tokens, j);
    return w && (w->role == Role::digit || w->role == Role::zero);
}

// The last token of the run of number words that starts at `k`, its words in `pieces`; none where no
// run starts there. Besides number words, a run takes an article before a scale or a fraction ("a
// third"), and "point", "and", a comma and "of" where a number goes on after them ("half of a half").
std::optional<std::size_t> run_at(std::span<const QuestionToken> tokens, std::size_t k, std::vector<NumberWord>& pieces) {
    pieces.clear();
    std::size_t j = k;
    for (; j < tokens.size(); ++j) {
        const Role last = pieces.empty() ? Role::conjunction : pieces.back().role;
        if (number_token(tokens, j, &pieces)) continue;
        if (is_article(tokens, j) && starts_scale_or_fraction(tokens, j + 1)) {
            pieces.push_back({"a", Role::article});
        } else if (!pieces.empty() && is_word(tokens, j, "and") &&
                   ((number_token(tokens, j + 1).has_value() && !starts_scale_or_fraction(tokens, j + 1)) ||
                    (is_article(tokens, j + 1) && starts_scale_or_fraction(tokens, j + 2)))) {
            pieces.push_back({"and", Role::conjunction});
        } else if (is_word(tokens, j, "point") && is_point_digit(tokens, j + 1)) {
            pieces.push_back({"point", Role::point});
        } else if (!pieces.empty() && last == Role::scale && tokens[j].raw == "," && !tokens[j].after_space &&
                   number_token(tokens, j + 1).has_value() && !starts_scale_or_fraction(tokens, j + 1)) {
            pieces.push_back({",", Role::comma});
        } else if (!pieces.empty() && last == Role::fraction && is_word(tokens, j, "of") &&
                   (number_token(tokens, j + 1).has_value() ||
                    (is_article(tokens, j + 1) && starts_scale_or_fraction(tokens, j + 2)))) {
            pieces.push_back({"of", Role::of});
        } else {
            break;
        }
    }
    if (pieces.empty()) return std::nullopt;
    return j - 1;
}

// A non-negative rational number, num / den in lowest terms, whose arithmetic fails rather than
// overflows: a number the words write is exact or not read.
struct ExactNumber {
    std::uint64_t num = 0;
    std::uint64_t den = 1;
};

std::optional<ExactNumber> exact_of(std::uint64_t num, std::uint64_t den) {
    if (den == 0) return std::nullopt;
    const std::uint64_t g = std::gcd(num, den);  // at least 1, as den is
    return ExactNumber{num / g, den / g};
}

std::optional<ExactNumber> exact_times(ExactNumber a, ExactNumber b) {
    // Cross-cancelled first, so that a product whose result fits is never refused. Every denominator is
    // at least 1, and so is each divisor.
    const std::uint64_t g1 = std::gcd(a.num, b.den), g2 = std::gcd(b.num, a.den);
    std::uint64_t num = 0, den = 0;
    if (__builtin_mul_overflow(a.num / g1, b.num / g2, &num) || __builtin_mul_overflow(a.den / g2, b.den / g1, &den))
        return std::nullopt;
    return exact_of(num, den);
}

std::optional<ExactNumber> exact_plus(ExactNumber a, ExactNumber b) {
    const std::uint64_t g = std::gcd(a.den, b.den);
    std::uint64_t den = 0, x = 0, y = 0, num = 0;
    if (__builtin_mul_overflow(a.den / g, b.den, &den) || __builtin_mul_overflow(a.num, b.den / g, &x) ||
        __builtin_mul_overflow(b.num, a.den / g, &y) || __builtin_add_overflow(x, y, &num))
        return std::nullopt;
    return exact_of(num, den);
}

// A decimal written in digits with at most one point ("2.5"), exactly; none for an exponent or more digits
// than a 64-bit whole number holds.
std::optional<ExactNumber> exact_decimal(std::string_view raw) {
    std::uint64_t num = 0, den = 1;
    bool point = false, any = false;
    for (const char c : raw) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(num, std::uint64_t{10}, &num) || __builtin_add_overflow(num, std::uint64_t(c - '0'), &num) ||
            (point && __builtin_mul_overflow(den, std::uint64_t{10}, &den)))
            return std::nullopt;
        any = true;
    }
    if (!any) return std::nullopt;
    return exact_of(num, den);
}

// The decimal text of an exact number: every digit where the decimal ends ("750000", "0.5625"); else
// the shortest text of the nearest double, where numerator and denominator are exact doubles, so that
// their quotient is that nearest double; none otherwise.
std::optional<std::string> decimal_text(ExactNumber v) {
    std::uint64_t rest = v.den;
    int twos = 0, fives = 0;
    while (rest % 2 == 0) rest /= 2, ++twos;
    while (rest % 5 == 0) rest /= 5, ++fives;
    if (rest == 1) {
        // num / den = num * 10^k / den / 10^k with k the larger count, den dividing 10^k.
        const int k = std::max(twos, fives);
        std::uint64_t scaled = v.num;
        for (int i = 0; i < k - twos; ++i)
            if (__builtin_mul_overflow(scaled, std::uint64_t{2}, &scaled)) return std::nullopt;
        for (int i = 0; i < k - fives; ++i)
            if (__builtin_mul_overflow(scaled, std::uint64_t{5}, &scaled)) return std::nullopt;
        std::string digits = std::to_string(scaled);
        if (k == 0) return digits;
        if (digits.size() <= static_cast<std::size_t>(k)) digits.insert(0, static_cast<std::size_t>(k) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(k), 1, '.');
        while (digits.back() == '0') digits.pop_back();
        if (digits.back() == '.') digits.pop_back();
        return digits;
    }
    constexpr std::uint64_t kExactDoubles = std::uint64_t{1} << 53;
    if (v.num > kExactDoubles || v.den > kExactDoubles) return std::nullopt;
    return float_repr(static_cast<double>(v.num) / static_cast<double>(v.den));
}

// The number a run of number words writes, by the grammar of English numbers below a million million
// ("fifteen hundred", "a hundred and five", "point five", "a million and a half", "half of a half").
// Anything else ("one one", "two and three", a bare "thousand", "a hundred and a half") writes no number.
struct RunNumber {
    double value = 0.0;
    ExactNumber exact;
    std::string text;       // its decimal text, which reads as `value`
    bool fraction = false;  // it ends in a fraction word ("three quarters of c")
    bool zero = false;      // "zero" alone
};

class RunGrammar {
public:
    explicit RunGrammar(std::span<const NumberWord> pieces) : p_(pieces) {}

    std::optional<RunNumber> read() {
        RunNumber out;
        out.zero = p_.size() == 1 && p_[0].role == Role::zero;
        auto value = factor();
        while (value && at(i_, Role::of) && fraction_ended_) {
            ++i_;
            const auto next = factor();
            value = next ? exact_times(*value, *next) : std::nullopt;
        }
        if (!value || i_ != p_.size()) return std::nullopt;
        auto text = decimal_text(*value);
        const auto read = text ? read_decimal_text(*text) : std::nullopt;
        if (!read) return std::nullopt;
        out.value = *read;
        out.exact = *value;
        out.text = std::move(*text);
        out.fraction = fraction_ended_;
        return out;
    }

private:
    std::span<const NumberWord> p_;
    std::size_t i_ = 0;
    bool fraction_ended_ = false;  // the last factor read ends in a fraction word
    bool hundred_ = false;         // the last group read holds "hundred"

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
    // and five", the digits before a scale. An article is one only before a hundred or a scale.
    std::optional<std::uint64_t> group() {
        hundred_ = false;
        std::optional<std::uint64_t> m;
        if (at(i_, Role::article) && (at(i_ + 1, Role::hundred) || at(i_ + 1, Role::scale))) {
            ++i_;
            m = 1;
        } else if (at(i_, Role::digits)) {
            m = p_[i_++].value;
        } else {
            m = below_hundred();
        }
        if (!m || !at(i_, Role::hundred)) return m;
        ++i_;
        hundred_ = true;
        std::uint64_t v = *m * 100;
        if (at(i_, Role::conjunction) && below_hundred_at(i_ + 1)) ++i_;
        if (const auto rest = below_hundred()) v += *rest;
        return v;
    }

    // A whole number: groups each before a smaller scale, "one million two hundred thousand and five",
    // "two thousand, eight hundred". `last_scale` is the scale of its last word where it ends in one
    // ("a million" 10^6, "two thousand" 1000), else 0; `scaled` whether any scale is in it.
    struct Whole {
        std::uint64_t value = 0;
        std::uint64_t last_scale = 0;
        bool scaled = false;
    };
    std::optional<Whole> whole_number(bool& bad) {
        const auto fail = [&bad] {
            bad = true;
            return std::nullopt;
        };
        Whole w;
        std::uint64_t previous_scale = 0;
        bool any = false;
        while (true) {
            const auto g = group();
            if (!g) break;
            if (at(i_, Role::scale)) {
                const std::uint64_t scale = p_[i_].value;
                if ((previous_scale != 0 && scale >= previous_scale) || *g >= 1000) return fail();
                w.value += *g * scale;
                previous_scale = scale;
                w.scaled = true;
                w.last_scale = scale;
                any = true;
                ++i_;
                if ((at(i_, Role::conjunction) || at(i_, Role::comma)) && (below_hundred_at(i_ + 1) || at(i_ + 1, Role::article)))
                    ++i_;
                continue;
            }
            if (previous_scale != 0 && *g >= previous_scale) return fail();
            w.value += *g;
            // "a hundred" ends in its scale word too; "a hundred and five" does not.
            w.last_scale = p_[i_ - 1].role == Role::hundred ? 100 : 0;
            w.scaled = w.scaled || hundred_;
            any = true;
            break;
        }
        // A conjunction or comma taken after a scale must lead somewhere.
        if (i_ > 0 && (p_[i_ - 1].role == Role::conjunction || p_[i_ - 1].role == Role::comma)) {
            if (!(at(i_, Role::article) && at(i_ + 1, Role::fraction))) return fail();
            --i_;  // the "and" of "a million and a half" is read with its fraction
        }
        if (!any) return std::nullopt;
        return w;
    }

    // A scale word after a number, with its article: "half a million", "two point five million".
    std::optional<std::uint64_t> scale_after() {
        std::size_t k = i_;
        if (at(k, Role::article)) ++k;
        if (!at(k, Role::scale)) return std::nullopt;
        i_ = k + 1;
        return p_[k].value;
    }

    // The number times the scale word after it, where one follows; the scale is not looked for after none.
    std::optional<ExactNumber> times_scale_after(std::optional<ExactNumber> v) {
        if (!v) return v;
        const auto scale = scale_after();
        return scale ? exact_times(*v, ExactNumber{*scale, 1}) : v;
    }

    // One number the "of" of a fraction may join: a whole, a decimal, a fraction, a whole and a fraction.
    std::optional<ExactNumber> factor() {
        fraction_ended_ = false;
        bool bad = false;
        std::optional<Whole> whole;
        if (at(i_, Role::zero)) {
            ++i_;
            whole = Whole{};
        } else {
            whole = whole_number(bad);
            if (bad) return std::nullopt;
        }
        if (at(i_, Role::point)) {
            // "two point five", "point five", "zero point zero five"; a scale may multiply it ("two point
            // five million") where none is in the whole.
            ++i_;
            std::uint64_t digits = 0, den = 1;
            bool any = false;
            while (at(i_, Role::digit) || at(i_, Role::zero)) {
                if (__builtin_mul_overflow(digits, std::uint64_t{10}, &digits) ||
                    __builtin_add_overflow(digits, p_[i_].value, &digits) ||
                    __builtin_mul_overflow(den, std::uint64_t{10}, &den))
                    return std::nullopt;
                ++i_;
                any = true;
            }
            if (!any) return std::nullopt;
            const auto v = exact_plus(ExactNumber{whole ? whole->value : 0, 1}, *exact_of(digits, den));
            return whole && whole->scaled ? v : times_scale_after(v);
        }
        if (at(i_, Role::article) && at(i_ + 1, Role::fraction)) {
            // "a third", "a quarter million"
            ++i_;
            const NumberWord& f = p_[i_++];
            if (whole || f.plural) return std::nullopt;
            return fraction_of(ExactNumber{1, f.value});
        }
        if (at(i_, Role::fraction)) {
            // A multiplier of one takes the singular ("one half"), more the plural ("two thirds"); only
            // "half" stands without one.
            const NumberWord& f = p_[i_++];
            const std::uint64_t multiplier = whole ? whole->value : 1;
            if (multiplier == 0 || (!whole && f.value != 2) || f.plural != (multiplier > 1)) return std::nullopt;
            return fraction_of(*exact_of(multiplier, f.value));
        }
        if (whole && whole->value > 0 && at(i_, Role::conjunction) &&
            (at(i_ + 1, Role::article) || (at(i_ + 1, Role::digit) && p_[i_ + 1].value == 1)) && at(i_ + 2, Role::fraction) &&
            !p_[i_ + 2].plural) {
            // "one and a half", "two and a quarter"; "one and a half million" a million and a half; after
            // a scale a fraction of it, "a million and a half" 1.5 million. "a hundred and a half" is
            // either 100.5 or 150: no number.
            const ExactNumber part{1, p_[i_ + 2].value};
            i_ += 3;
            if (!whole->scaled) return times_scale_after(exact_plus(ExactNumber{whole->value, 1}, part));
            if (whole->last_scale < 1000) return std::nullopt;
            const auto of_scale = exact_times(part, ExactNumber{whole->last_scale, 1});
            return of_scale ? exact_plus(ExactNumber{whole->value, 1}, *of_scale) : std::nullopt;
        }
        if (whole) return ExactNumber{whole->value, 1};
        return std::nullopt;
    }

    // A fraction read, with a scale word it takes directly after it ("half a million", "a quarter
    // million"); otherwise it may take what follows "of".
    std::optional<ExactNumber> fraction_of(ExactNumber f) {
        if (const auto scale = scale_after()) return exact_times(f, ExactNumber{*scale, 1});
        fraction_ended_ = true;
        return f;
    }
};

// Whether a unit stands right after token `k`, or a word of a unit no reader reads ("TeV"). A one-letter
// unit that is also an element's symbol, with a noun after it or a mass number joined to it, names the
// element: "two H atoms", "of C-14".
bool unit_follows(std::span<const QuestionToken> tokens, std::size_t k) {
    if (const auto unit = read_unit_after_number(tokens, k)) {
        const std::size_t after = k + unit->token_count + 1;
        const bool element = unit->token_count == 1 && is_element_symbol(tokens[k + 1].raw);
        if (element && after + 1 < tokens.size() && tokens[after].raw == "-" && !tokens[after].after_space &&
            tokens[after + 1].kind == TokenKind::Number && !tokens[after + 1].after_space)
            return false;
        return !element || after >= tokens.size() || tokens[after].kind != TokenKind::Word ||
               is_stop_word(tokens[after].text);
    }
    return unread_unit_words(tokens, k + 1) > 0;
}

// Words and marks after which "zero" is what a quantity is ("a detuning of zero", "detuning: zero").
constexpr std::string_view kZeroLinks[] = {"is", "was", "be", "of", "at", ":"};

// "zero" said of a quantity: before its name ("zero detuning", not the "zero point" of an energy), or
// after a word that makes it the value of one ("the detuning is zero").
bool zero_of_a_quantity(std::span<const QuestionToken> tokens, std::size_t zero) {
    const std::size_t next = zero + 1;
    if (next < tokens.size() && tokens[next].kind == TokenKind::Word && !is_stop_word(tokens[next].text))
        return tokens[next].text != "point";
    if (zero == 0 || !in_word_table(kZeroLinks, tokens[zero - 1].text)) return false;
    return next >= tokens.size() || tokens[next].kind != TokenKind::Number;
}

// Words and marks after which a number at the end of its clause is what a quantity is ("n: three").
constexpr std::string_view kValueLinks[] = {"is", "was", "of", ":", "equals"};

// Whether a clause ends after token `k`: the text ends, or a mark ends the clause, or "and" starts another.
bool clause_ends_after(std::span<const QuestionToken> tokens, std::size_t k) {
    const std::size_t next = k + 1;
    if (next >= tokens.size()) return true;
    const QuestionToken& t = tokens[next];
    if (t.kind == TokenKind::Symbol)
        return t.raw == "." || t.raw == "," || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ")";
    return t.kind == TokenKind::Word && t.text == "and";
}

// A number written as a quantity's value by the words before it: after the word "number" of a quantity
// that is one ("atomic number twenty-nine"); at the end of its clause after "level", a spin, an angular
// momentum or a charge ("nuclear charge six") or a word that links it to its quantity ("Z is twenty.").
bool follows_its_quantity(std::span<const QuestionToken> tokens, std::size_t first, std::size_t last) {
    if (first == 0) return false;
    const QuestionToken& before = tokens[first - 1];
    if (before.kind != TokenKind::Word && before.raw != ":") return false;
    if (before.text == "number" && first >= 2 && tokens[first - 2].kind == TokenKind::Word &&
        !is_stop_word(tokens[first - 2].text))
        return true;
    if (!clause_ends_after(tokens, last)) return false;
    return before.text == "level" || before.text == "spin" || before.text == "momentum" || before.text == "charge" ||
           in_word_table(kValueLinks, before.text);
}

// Whether the token before `first` writes a part of the number the run at `first` would go on:
// digits ("2 and a half hours", "2 point five", "5 thousand") or "point" ("point point five").
bool continues_digits(std::span<const QuestionToken> tokens, std::size_t first) {
    if (first == 0) return false;
    if (tokens[first - 1].kind == TokenKind::Number || is_word(tokens, first - 1, "point")) return true;
    return is_word(tokens, first - 1, "and") && first >= 2 && tokens[first - 2].kind == TokenKind::Number;
}

// The last token of the value a run of number words from `first` to `last` writes, where it states one
// as read_numbers_in_words tells; after a fraction, past "of" and an article ("three quarters of c").
std::optional<std::size_t> value_end(std::span<const QuestionToken> tokens, std::size_t first, std::size_t last,
                                     const RunNumber& number) {
    if (number.fraction) {
        std::size_t k = last;
        if (is_word(tokens, k + 1, "of")) ++k;
        // A fraction of a number written after it ("half of 600 K", "n = half the 6") multiplies that
        // value, and is read with it (with_multiplied_values).
        const std::size_t multiplied = is_word(tokens, k + 1, "the") ? k + 2 : k + 1;
        if (multiplied < tokens.size() && tokens[multiplied].kind == TokenKind::Number) return std::nullopt;
        if (is_article(tokens, k + 1)) ++k;
        if (k != last && unit_follows(tokens, k)) return k;
        // The share of a whole that remains ("a third remains", "a quarter is left"). A share "of" a whole
        // stays words: "half of the substance" says what a half-life is as often as a value.
        if (is_word(tokens, last + 1, "remains") || is_word(tokens, last + 1, "remain") ||
            ((is_word(tokens, last + 1, "is") || is_word(tokens, last + 1, "are")) && is_word(tokens, last + 2, "left")))
            return last;
    }
    if (unit_follows(tokens, last)) return last;
    if (first > 0 && tokens[first - 1].kind == TokenKind::Symbol && tokens[first - 1].raw == "=") return last;
    if (number.zero) return zero_of_a_quantity(tokens, first) ? std::optional(last) : std::nullopt;
    if (follows_its_quantity(tokens, first, last)) return last;
    return std::nullopt;
}

struct WordsValue {
    std::size_t first = 0, last = 0;
    std::string text;
    double value = 0.0;
};

// A whole number in words before the name of things it counts (read_counts_in_words).
bool counts_things(std::span<const QuestionToken> tokens, std::size_t last, const RunNumber& number) {
    if (number.fraction || number.text.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::size_t next = last + 1;
    if (next >= tokens.size() || tokens[next].kind != TokenKind::Word || !tokens[next].after_space) return false;
    const std::string& w = tokens[next].text;
    if (is_stop_word(w) || w == "point" || number_token(tokens, next).has_value() || is_article_text(w)) return false;
    return !read_unit_after_number(tokens, last).has_value();
}

// A whole number in digits below a thousand, the multiplier of a scale word after it ("5 thousand").
std::optional<std::uint64_t> small_whole(const QuestionToken& t) {
    if (t.raw.size() > 3 || !is_digits(t.raw)) return std::nullopt;
    const auto v = static_cast<std::uint64_t>(t.value);
    return v > 0 ? std::optional(v) : std::nullopt;
}

// The run after digits that goes on with them: a scale after them makes one number ("5 thousand kelvin",
// "2 thousand eight hundred", "4.5 billion years"). Any other run after digits writes a part of a number
// that is not read ("2 and a half", "2 point five").
std::optional<WordsValue> digits_and_scale(std::span<const QuestionToken> tokens, std::size_t number,
                                           std::size_t last, std::span<const NumberWord> pieces) {
    const QuestionToken& digits = tokens[number];
    if (pieces.empty() || !is_scale(pieces.front().role)) return std::nullopt;
    // A number that is itself an operand or a part of a name is no multiplier.
    if (number > 0 && (tokens[number - 1].raw == "^" || tokens[number - 1].raw == "/" || tokens[number - 1].raw == "-") &&
        !digits.after_space)
        return std::nullopt;
    // Digits after a number word write the rest of a number no reader reads ("5 thousand 3 hundred"): no
    // part of it is a value.
    if (number > 0 && tokens[number - 1].kind == TokenKind::Word && number_token(tokens, number - 1).has_value())
        return std::nullopt;
    std::optional<RunNumber> read;
    if (const auto whole = small_whole(digits)) {
        std::vector<NumberWord> with_digits;
        with_digits.reserve(pieces.size() + 1);
        with_digits.push_back({digits.raw, Role::digits, *whole});
        with_digits.insert(with_digits.end(), pieces.begin(), pieces.end());
        read = RunGrammar(with_digits).read();
    } else if (pieces.size() == 1) {
        // "4.5 billion", "1e3 million": the decimal shifted, every digit kept; "2.5 dozen" the decimal
        // times twelve, exactly or not at all.
        int shift = 0;
        std::uint64_t s = pieces.front().value;
        for (; s > 1 && s % 10 == 0; s /= 10) ++shift;
        std::optional<std::string> text;
        if (s == 1) {
            text = shifted_decimal(digits.raw, shift);
        } else if (const auto exact = exact_decimal(digits.raw)) {
            if (const auto times = exact_times(*exact, {pieces.front().value, 1})) text = decimal_text(*times);
        }
        const auto v = text ? read_decimal_text(*text) : std::nullopt;
        if (v) read = RunNumber{*v, {}, std::move(*text), false, false};
    }
    if (!read) return std::nullopt;
    // Digits and a scale before what they count are one count as well ("3 thousand marked items"): no
    // reader may take the digits alone.
    auto end = value_end(tokens, number, last, *read);
    if (!end && counts_things(tokens, last, *read)) end = last;
    if (!end) return std::nullopt;
    return WordsValue{number, *end, std::move(read->text), read->value};
}

// "a second", "an hour", "a nanometre": one of a unit named in words where nothing after it makes the
// article that of a thing ("a second photon", "an hour hand", "a degree of freedom"). "second" is also a
// count of things, and states a time only after a word of time ("in a second", "after a second").
constexpr std::string_view kTimeOpeners[] = {"in", "after", "for", "within", "during", "over", "than", "every", "each"};
// Words that say what a length or a time measures ("a nanometre wide", "a year later").
constexpr std::string_view kMeasureWords[] = {"wide", "long", "thick", "high", "deep", "tall", "apart", "away",
                                              "across", "later", "earlier", "ago", "old"};

std::optional<WordsValue> one_unit(std::span<const QuestionToken> tokens, std::size_t article) {
    const std::size_t word = article + 1;
    // Only a unit in words: "a m", "a K" and "a MeV" are letters, not one of a unit. Asked of every
    // article: most are passed over by the word after them before any unit is looked for.
    if (word >= tokens.size() || tokens[word].kind != TokenKind::Word || tokens[word].raw.size() < 3 ||
        std::ranges::any_of(tokens[word].raw, [](char c) { return c >= 'A' && c <= 'Z'; }))
        return std::nullopt;
    // A word of a thing after the unit: no stop word, nor a word of what the unit measures.
    const auto thing_word = [&](std::size_t j) {
        return j < tokens.size() && tokens[j].kind == TokenKind::Word && !is_stop_word(tokens[j].text) &&
               !in_word_table(kMeasureWords, tokens[j].text);
    };
    if (thing_word(word + 1) && tokens[word].text != "electron") return std::nullopt;
    if (!starts_unit_in_words(tokens[word].text)) return std::nullopt;
    const auto unit = read_unit_after_number(tokens, article);
    if (!unit || unit->text == "deg" || unit->text == "%" || unit->text.find("\u00B0") != std::string::npos)
        return std::nullopt;
    const std::size_t next = article + unit->token_count + 1;
    if (thing_word(next) || is_word(tokens, next, "of")) return std::nullopt;
    if (next < tokens.size() && (tokens[next].raw == "-" || tokens[next].raw == "'")) return std::nullopt;
    const bool time_opener = article > 0 && in_word_table(kTimeOpeners, tokens[article - 1].text);
    if (tokens[word].text.starts_with("second") && !time_opener) return std::nullopt;
    return WordsValue{article, article, "1", 1.0};
}

// The tokens of "%", "percent" or "per cent" at k, or 0.
std::size_t percent_words_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size()) return 0;
    if (tokens[k].raw == "%" || is_word(tokens, k, "percent")) return 1;
    return is_word(tokens, k, "per") && is_word(tokens, k + 1, "cent") ? 2 : 0;
}

// "60% of the speed of light", "sixty percent of c": a share of a unit is that many hundredths of it,
// the decimal shifted exactly ("0.6 c"). A share of anything else stays a percentage.
std::optional<WordsValue> percent_of_unit(std::span<const QuestionToken> tokens, std::size_t number) {
    const QuestionToken& t = tokens[number];
    const std::size_t taken = percent_words_at(tokens, number + 1);
    if (taken == 0 || !is_word(tokens, number + taken + 1, "of")) return std::nullopt;
    std::size_t k = number + taken + 1;
    if (is_article(tokens, k + 1)) ++k;
    if (!unit_follows(tokens, k)) return std::nullopt;
    // An operand or the digits of a name is no share.
    if (number > 0 && !t.after_space && tokens[number - 1].kind == TokenKind::Symbol) return std::nullopt;
    auto text = shifted_decimal(t.raw, -2);
    const auto v = text ? read_decimal_text(*text) : std::nullopt;
    if (!v) return std::nullopt;
    return WordsValue{number, k, std::move(*text), *v};
}

void replace_values(std::vector<QuestionToken>& tokens, std::vector<WordsValue>& values) {
    if (values.empty()) return;
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    std::size_t k = 0;
    for (WordsValue& v : values) {
        for (; k < v.first; ++k) out.push_back(std::move(tokens[k]));
        out.push_back({.text = v.text, .raw = std::move(v.text), .value = v.value,
                       .after_space = tokens[v.first].after_space, .kind = TokenKind::Number});
        k = v.last + 1;
    }
    for (; k < tokens.size(); ++k) out.push_back(std::move(tokens[k]));
    tokens = std::move(out);
    values.clear();
}

}  // namespace

bool counts_two(const QuestionToken& t) {
    if (t.kind == TokenKind::Number) return t.raw == "2";
    if (t.kind != TokenKind::Word) return false;
    const auto w = number_word(t.text);
    return t.text == "both" || (w && w->role == Role::digit && w->value == 2);
}

bool counts_several_in_words(std::string_view word) {
    const auto w = number_word(word);
    return w && w->role != Role::fraction && w->role != Role::zero && w->value >= 2;
}

std::optional<std::uint64_t> fraction_word_parts(std::string_view word) {
    const auto w = number_word(word);
    if (!w || w->role != Role::fraction || w->plural) return std::nullopt;
    return w->value;
}

std::optional<OrdinalInWords> ordinal_in_words_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return std::nullopt;
    const auto tens_of = [](std::string_view w) -> std::uint64_t {
        const auto n = number_word(w);
        return n && n->role == Role::tens ? n->value : 0;
    };
    const auto unit_of = [](std::string_view w) -> std::uint64_t {
        const std::uint64_t n = ordinal_value(w);
        return n <= 9 ? n : 0;
    };
    const std::string_view w = tokens[k].text;
    // The units of "twenty third" count nothing by themselves.
    if (k > 0 && tokens[k - 1].kind == TokenKind::Word && tens_of(tokens[k - 1].text) != 0 && unit_of(w) != 0)
        return std::nullopt;
    const std::size_t dash = w.find('-');
    const bool joined = dash != std::string_view::npos;
    if (!joined) {
        if (const std::uint64_t n = ordinal_value(w); n != 0) return OrdinalInWords{static_cast<std::int64_t>(n), 1};
        if (k + 1 >= tokens.size() || tokens[k + 1].kind != TokenKind::Word) return std::nullopt;
    }
    // The tens and the units in one token ("twenty-third") or in two ("twenty third").
    const std::uint64_t tens = tens_of(w.substr(0, dash));
    const std::uint64_t unit = unit_of(joined ? w.substr(dash + 1) : std::string_view(tokens[k + 1].text));
    if (tens == 0 || unit == 0) return std::nullopt;
    return OrdinalInWords{static_cast<std::int64_t>(tens + unit), joined ? 1u : 2u};
}

std::optional<NumberInWords> number_in_words_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word ||
        (!may_be_number_word(tokens[k].text) && !is_article_text(tokens[k].text)) || continues_digits(tokens, k))
        return std::nullopt;
    std::vector<NumberWord> pieces;
    const auto last = run_at(tokens, k, pieces);
    const auto number = last ? RunGrammar(pieces).read() : std::nullopt;
    if (!number) return std::nullopt;
    return NumberInWords{number->exact.num, number->exact.den, *last, number->fraction};
}

std::vector<CountInWords> read_counts_in_words(std::span<const QuestionToken> tokens) {
    std::vector<CountInWords> counts;
    std::vector<NumberWord> pieces;
    const auto thing_at = [&](std::size_t j) {
        return j < tokens.size() && tokens[j].kind == TokenKind::Word && tokens[j].after_space &&
               !is_stop_word(tokens[j].text) && !may_be_number_word(tokens[j].text) && tokens[j].text != "single";
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        // "single" before what it counts is one of it, "a single" too; "single single" is no count.
        if (t.kind == TokenKind::Word && t.text == "single") {
            const bool repeated = k > 0 && is_word(tokens, k - 1, "single");
            const bool after_article = k > 0 && is_article(tokens, k - 1);
            if (!repeated && thing_at(k + 1)) counts.push_back({after_article ? k - 1 : k, k, 1.0});
            continue;
        }
        // An article before two words that name a thing may count one of it (CountInWords::article).
        if (t.kind == TokenKind::Word && is_article_text(t.text) && thing_at(k + 1) && thing_at(k + 2) &&
            !is_word(tokens, k + 1, "single")) {
            counts.push_back({k, k, 1.0, true});
            continue;
        }
        if (t.kind != TokenKind::Word || !may_be_number_word(t.text)) continue;
        const auto last = run_at(tokens, k, pieces);
        if (!last) continue;
        const auto number = continues_digits(tokens, k) ? std::nullopt : RunGrammar(pieces).read();
        if (number && counts_things(tokens, *last, *number)) counts.push_back({k, *last, number->value});
        k = *last;
    }
    return counts;
}

void read_numbers_in_words(std::vector<QuestionToken>& tokens) {
    std::vector<NumberWord> pieces;
    std::vector<WordsValue> values;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        // A run starts at a number word, an article or "point"; most words are none of these.
        const QuestionToken& t = tokens[k];
        if (t.kind != TokenKind::Word || (!may_be_number_word(t.text) && !is_article_text(t.text) && t.text != "point"))
            continue;
        const auto last = run_at(tokens, k, pieces);
        if (!last) {
            auto one = is_article_text(t.text) ? one_unit(tokens, k) : std::nullopt;
            if (one) values.push_back(std::move(*one));
            continue;
        }
        if (continues_digits(tokens, k)) {
            // Digits and a scale are one number; a run that goes on digits any other way is none.
            if (tokens[k - 1].kind == TokenKind::Number && (values.empty() || values.back().last + 1 < k)) {
                if (auto v = digits_and_scale(tokens, k - 1, *last, pieces)) {
                    k = v->last;
                    values.push_back(std::move(*v));
                    continue;
                }
            }
            k = *last;
            continue;
        }
        // "the twenty second level" is an ordinal, not twenty seconds; "a twenty second pulse" is a time.
        if (k > 0 && is_word(tokens, k - 1, "the") && pieces.back().role == Role::tens &&
            is_word(tokens, *last + 1, "second")) {
            k = *last + 1;
            continue;
        }
        // A run that writes no number is passed over whole: no part of "half half" or "one one" is a value.
        if (auto number = RunGrammar(pieces).read()) {
            if (const auto end = value_end(tokens, k, *last, *number)) {
                // A part of another value after an article in prose ("meets a third of sixty MeV
                // barrier") is a value of the phrase the article opens, as "a 20 MeV barrier" is: the
                // article stays for the words around it.
                const bool part_of_value = pieces.size() >= 3 && pieces[0].role == Role::article &&
                                           pieces[1].role == Role::fraction && pieces[2].role == Role::of;
                const std::size_t first = part_of_value && k > 0 && tokens[k - 1].kind == TokenKind::Word ? k + 1 : k;
                values.push_back({first, *end, std::move(number->text), number->value});
                k = *end;
                continue;
            }
        }
        k = *last;
    }
    replace_values(tokens, values);
    // Shares of a unit, of numbers in digits and in words alike.
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (auto v = tokens[k].kind == TokenKind::Number ? percent_of_unit(tokens, k) : std::nullopt) {
            k = v->last;
            values.push_back(std::move(*v));
        }
    }
    replace_values(tokens, values);
}

}  // namespace vorn
