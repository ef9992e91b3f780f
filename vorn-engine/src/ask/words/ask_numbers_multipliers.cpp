// Values written with a multiplier before them ("half of 600 K", "twice 300 K", "three times 1.2 MeV",
// "10 % of 50 eV"), read as the value they make, exactly, or left as written where no exact value is
// made.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words/ask_numbers.h"
#include "engine/units.h"

namespace vorn {

namespace {

// Words that make the value after them so many times itself.
constexpr std::pair<std::string_view, unsigned> kMultiplyingWords[] = {
    {"twice", 2}, {"double", 2}, {"thrice", 3}, {"triple", 3}, {"treble", 3}, {"quadruple", 4}};

// A multiplier written from `first`, and the token the value it multiplies may start at.
struct Multiplier {
    mpq_class factor;
    std::size_t first = 0;
    std::size_t next = 0;
};

// The plain number at k, no unit after it: a factor may be one ("3 times", "1/3 of", "10 % of").
bool is_plain_number(std::span<const QuestionToken> tokens, std::size_t k) {
    return tokens[k].kind == TokenKind::Number && !is_power_number(tokens, k) && !is_name_number(tokens, k) &&
           !follows_operator(tokens, k);
}

// A multiplier written in digits at k: a number before "times", a fraction before "of" or "times", a
// percentage before "of".
std::optional<Multiplier> multiplier_in_digits(std::span<const QuestionToken> tokens, std::size_t k) {
    if (!is_plain_number(tokens, k)) return std::nullopt;
    if (const std::size_t percent = percent_tokens(tokens, k); percent > 0) {
        const std::size_t of = k + percent + 1;
        auto share = decimal_fraction(tokens[k].raw);
        if (!share || !is_word(tokens, of, "of")) return std::nullopt;
        return Multiplier{*share / 100, k, of + 1};
    }
    if (const auto fraction = read_fraction(tokens, k)) {
        const std::size_t after = k + kFractionTokens + 1;
        if (!is_word(tokens, after, "of") && !is_word(tokens, after, "times")) return std::nullopt;
        mpq_class factor(mpz_class(tokens[k].raw.starts_with('+') ? tokens[k].raw.substr(1) : tokens[k].raw, 10),
                         mpz_class(tokens[k + kFractionTokens].raw, 10));
        factor.canonicalize();
        return Multiplier{std::move(factor), k, after + 1};
    }
    if (!is_word(tokens, k + 1, "times") || read_unit_after_number(tokens, k)) return std::nullopt;
    auto factor = decimal_fraction(tokens[k].raw);
    if (!factor) return std::nullopt;
    return Multiplier{std::move(*factor), k, k + 2};
}

// A multiplier written in words at k: "twice", "double", a fraction in words before "of" ("half of",
// "two thirds of"; "half" before "the" too), a number in words before "times" ("three times").
std::optional<Multiplier> multiplier_in_words(std::span<const QuestionToken> tokens, std::size_t k) {
    const std::string& word = tokens[k].text;
    for (const auto& [text, times] : kMultiplyingWords)
        if (word == text) return Multiplier{mpq_class(times), k, k + 1};
    const auto number = number_in_words_at(tokens, k);
    if (!number || number->num == 0) return std::nullopt;
    mpq_class factor(static_cast<unsigned long>(number->num), static_cast<unsigned long>(number->den));
    factor.canonicalize();
    const std::size_t after = number->last + 1;
    if (is_word(tokens, after, "times")) return Multiplier{std::move(factor), k, after + 1};
    if (!number->fraction) return std::nullopt;
    if (is_word(tokens, after, "of")) return Multiplier{std::move(factor), k, after + 1};
    // "half the 600 K", as "half the speed of light".
    if (number->last == k && word == "half" && is_word(tokens, after, "the")) return Multiplier{std::move(factor), k, after};
    return std::nullopt;
}

// The value a multiplier takes from `k` on: its Number token, past one "the" ("twice the 300 K", "half of
// the 600 K") and a sign word ("twice minus 40 eV"), and whether that word is "minus" or "negative"; none
// where no number stands there.
struct MultipliedNumber {
    std::size_t token = 0;
    bool negative = false;
};
std::optional<MultipliedNumber> multiplied_number(std::span<const QuestionToken> tokens, std::size_t k) {
    if (is_word(tokens, k, "the")) ++k;
    bool negative = false;
    if (k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].text != "the") {
        const std::string& word = tokens[k].text;
        negative = word == "minus" || word == "negative";
        if (!negative && word != "plus" && word != "positive") return std::nullopt;
        ++k;
    }
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Number) return std::nullopt;
    return MultipliedNumber{k, negative};
}

// A number starts a multiplier only before "times", a per cent sign or a fraction's slash; a word only
// with a token after it.
bool may_start_multiplier(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.kind == TokenKind::Number) {
        if (k + 1 >= tokens.size()) return false;
        const QuestionToken& next = tokens[k + 1];
        return next.raw == "/" || next.raw == "%" || next.text == "times" || next.text == "percent" || next.text == "per";
    }
    return t.kind == TokenKind::Word && k + 1 < tokens.size();
}

}  // namespace

std::optional<MultipliedTokens> with_multiplied_values(std::span<const QuestionToken> tokens) {
    std::optional<MultipliedTokens> out;
    std::size_t copied = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!may_start_multiplier(tokens, k)) continue;
        auto m = tokens[k].kind == TokenKind::Number ? multiplier_in_digits(tokens, k) : multiplier_in_words(tokens, k);
        const auto multiplied = m ? multiplied_number(tokens, m->next) : std::nullopt;
        if (!multiplied) continue;
        const std::size_t number = multiplied->token;
        const WrittenValue w = read_written_value(tokens, number);
        // An operand of an expression, a constant's value or a name's digits is no value to multiply; the
        // sign word after a multiplier is no operator ("twice minus 10 eV").
        const bool sign_word =
            number > m->next && tokens[number - 1].kind == TokenKind::Word && tokens[number - 1].text != "the";
        const bool expression = sign_word ? continues_expression(tokens, w.after) : w.expression;
        if (expression || !w.constant.empty() || is_name_number(tokens, number) || is_power_number(tokens, number))
            continue;
        // A share of an amount said to remain or to have gone ("25% of the 1e20 nuclei remain", "half of the
        // 8 mg has decayed") is how much of it is left: the share and the amount are two values.
        if (written_as_remaining(tokens, w) || !gone_word(tokens, w).empty()) continue;
        if (!out) {
            out.emplace();
            out->tokens.reserve(tokens.size());
        }
        out->tokens.insert(out->tokens.end(), tokens.begin() + static_cast<std::ptrdiff_t>(copied),
                           tokens.begin() + static_cast<std::ptrdiff_t>(m->first));
        MultipliedValue value{out->tokens.size(), quoted_words(tokens, m->first, w.end), false};
        // A fraction's denominator divides the factor: "half of 3/2" is 3/4.
        if (w.fraction) m->factor /= mpq_class(mpz_class(tokens[w.last].raw, 10));
        const std::string number_text = (w.negative || multiplied->negative ? "-" : "") + tokens[w.number].raw;
        // A temperature on a scale that does not start at zero has no multiple ("half of 20 °C").
        const bool offset = w.unit && w.unit->unit.offset != 0.0;
        const auto product = offset ? std::nullopt : decimal_times(number_text, m->factor);
        const auto product_value = product ? read_decimal_text(*product) : std::nullopt;
        if (product_value) {
            out->tokens.push_back({.text = *product, .raw = *product, .value = *product_value,
                                   .after_space = tokens[m->first].after_space, .kind = TokenKind::Number});
            copied = w.last + 1;
            value.applied = true;
        } else {
            // Left as written: its own number is the value's token.
            value.number += number - m->first;
            copied = m->first;
        }
        out->values.push_back(std::move(value));
        k = w.end;
    }
    if (out) out->tokens.insert(out->tokens.end(), tokens.begin() + static_cast<std::ptrdiff_t>(copied), tokens.end());
    return out;
}

}  // namespace vorn
