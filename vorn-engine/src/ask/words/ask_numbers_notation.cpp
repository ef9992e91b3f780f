// The bracket notations of coupled angular momenta: a 3j symbol "(j1 j2 J; m1 m2 M)" and a
// Clebsch-Gordan coefficient "⟨j1 m1; j2 m2|J M⟩", each read whole, or marked as broken; written with
// numbers, or with symbols.
#include <array>
#include <string>
#include <string_view>

#include "ask/words/ask_numbers.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// TeX's "\langle" or "\rangle" at k: the two tokens it takes, or 0.
std::size_t tex_angle_at(std::span<const QuestionToken> tokens, std::size_t k, std::string_view command) {
    const bool tex = raw_is(tokens, k, "\\") && k + 1 < tokens.size() && tokens[k + 1].text == command;
    return tex && !tokens[k + 1].after_space ? 2 : 0;
}

// The tokens of an opening bracket at k (0 when none), and whether it is "<", which also compares.
struct Opening {
    std::size_t tokens = 0;
    NotationKind kind = NotationKind::three_j;
    bool less_than = false;
};

Opening opening_at(std::span<const QuestionToken> tokens, std::size_t k) {
    if (tokens[k].kind != TokenKind::Symbol) return {};
    if (raw_is(tokens, k, "(")) return {1, NotationKind::three_j, false};
    if (raw_is(tokens, k, "\u27E8") || raw_is(tokens, k, "\u2329") || raw_is(tokens, k, "\u3008"))
        return {1, NotationKind::bra_ket, false};
    if (raw_is(tokens, k, "<")) return {1, NotationKind::bra_ket, true};
    if (const std::size_t tex = tex_angle_at(tokens, k, "langle"); tex > 0) return {tex, NotationKind::bra_ket, false};
    return {};
}

std::size_t closing_at(std::span<const QuestionToken> tokens, std::size_t k, NotationKind kind) {
    if (kind == NotationKind::three_j) return raw_is(tokens, k, ")") ? 1 : 0;
    if (raw_is(tokens, k, "\u27E9") || raw_is(tokens, k, "\u232A") || raw_is(tokens, k, "\u3009") ||
        raw_is(tokens, k, ">"))
        return 1;
    return tex_angle_at(tokens, k, "rangle");
}

// The numbers of one side of the notation, as their Number tokens, and where the ";" between its pairs
// or rows stands (the count of numbers before it; none when it is not written).
struct Side {
    std::vector<std::size_t> numbers;
    std::optional<std::size_t> semicolon;
    bool broken = false;  // a second ";" or a separator without a number before it
};

// The numbers in order of the notation's kind from its sides: j1, m1, j2, m2, J, M; none when the sides
// do not make one.
std::optional<std::array<std::size_t, kNotationValues>> notation_values(NotationKind kind, const Side& a,
                                                                         const Side* b) {
    const auto& x = a.numbers;
    if (kind == NotationKind::three_j) {
        // (j1 j2 J; m1 m2 M): the rows, split by the ";".
        if (b != nullptr || x.size() != 6 || a.semicolon != 3u) return std::nullopt;
        return std::array{x[0], x[3], x[1], x[4], x[2], x[5]};
    }
    if (b == nullptr) return std::nullopt;
    // ⟨j1 m1; j2 m2|J M⟩, or its conjugate ⟨J M|j1 m1; j2 m2⟩, equal for these real coefficients. The
    // pairs' ";" may be left out; the side of J and M has none.
    const auto pairs_of = [](const Side& s) { return s.numbers.size() == 4 && (!s.semicolon || *s.semicolon == 2u); };
    const auto total_of = [](const Side& s) { return s.numbers.size() == 2 && !s.semicolon; };
    const Side* pairs = pairs_of(a) && total_of(*b) ? &a : pairs_of(*b) && total_of(a) ? b : nullptr;
    if (pairs == nullptr) return std::nullopt;
    const Side& total = pairs == &a ? *b : a;
    const auto& p = pairs->numbers;
    return std::array{p[0], p[1], p[2], p[3], total.numbers[0], total.numbers[1]};
}

// A symbol in a notation written with symbols: a short word ("j1", "m₂", "J").
constexpr std::size_t kNotationSymbolChars = 5;

class NotationScan {
public:
    // `symbols`: the notation's values are symbols, not numbers.
    NotationScan(std::span<const QuestionToken> tokens, bool atomic_states, bool symbols)
        : tokens_(tokens), atomic_states_(atomic_states), symbols_(symbols) {}

    // The notation that opens at k, whole or broken, or none when the bracket there opens none; `next`
    // is where the scan goes on, past every token the attempt looked at. One written with symbols is
    // whole or none: symbols in brackets that make no notation are words in parentheses.
    std::optional<WrittenNotation> at(std::size_t k, std::size_t& next) const {
        next = k + 1;
        const Opening open = opening_at(tokens_, k);
        if (open.tokens == 0 || !is_entry(k + open.tokens)) return std::nullopt;
        std::size_t p = k + open.tokens;
        Side first = side(p);
        std::optional<Side> second;
        const bool bar = open.kind == NotationKind::bra_ket && raw_is(tokens_, p, "|");
        if (bar) second = side(++p);
        const std::size_t close = closing_at(tokens_, p, open.kind);
        next = p + close;
        WrittenNotation n{open.kind, k, (close > 0 ? p + close : p) - 1, {}, false, symbols_};
        if (close > 0 && !first.broken && !(second && second->broken)) {
            if (auto values = notation_values(open.kind, first, second ? &*second : nullptr)) {
                n.values = *values;
                n.whole = true;
                return n;
            }
        }
        // Not whole: a notation of numbers all the same where its marks are written (two numbers and the
        // ";" of the rows of a 3j symbol; a pair before the "|" of a bra-ket, or its ";" inside "⟨"); other
        // brackets open none ("(2 eV)", "x < 5; y", a qubit's "<0|X|1>").
        const bool shaped = !symbols_ && (open.kind == NotationKind::three_j
                                              ? first.semicolon.value_or(0) >= 2
                                              : (bar && first.numbers.size() >= 2) ||
                                                    (!open.less_than && first.semicolon.has_value()));
        if (!shaped) next = k + 1;
        return shaped ? std::optional(n) : std::nullopt;
    }

private:
    std::span<const QuestionToken> tokens_;
    bool atomic_states_;
    bool symbols_;

    bool is_entry(std::size_t k) const {
        if (k >= tokens_.size()) return false;
        if (symbols_) return tokens_[k].kind == TokenKind::Word && utf8_length(tokens_[k].raw) <= kNotationSymbolChars;
        return tokens_[k].kind == TokenKind::Number;
    }

    // The values and separators from p on, p left at the first token that is neither.
    Side side(std::size_t& p) const {
        Side s;
        bool separated = true;  // nothing yet after the last separator
        while (p < tokens_.size()) {
            if (is_entry(p)) {
                s.numbers.push_back(p);
                p += !symbols_ && read_fraction(tokens_, p, atomic_states_) ? kFractionTokens + 1 : 1;
                separated = false;
            } else if (raw_is(tokens_, p, ",") || raw_is(tokens_, p, ";")) {
                if (separated || (tokens_[p].raw == ";" && s.semicolon)) s.broken = true;
                if (tokens_[p].raw == ";") s.semicolon = s.numbers.size();
                separated = true;
                ++p;
            } else {
                break;
            }
        }
        s.broken = s.broken || separated;
        return s;
    }
};

}  // namespace

std::vector<WrittenNotation> read_notations(std::span<const QuestionToken> tokens, bool atomic_states) {
    std::vector<WrittenNotation> found;
    const NotationScan numbers(tokens, atomic_states, false);
    const NotationScan symbols(tokens, atomic_states, true);
    for (std::size_t k = 0; k < tokens.size();) {
        std::size_t next = k + 1;
        // Only a sign opens a notation: most tokens are words and numbers.
        if (tokens[k].kind == TokenKind::Symbol) {
            auto n = numbers.at(k, next);
            if (!n) n = symbols.at(k, next);
            if (n) found.push_back(std::move(*n));
        }
        k = next;
    }
    return found;
}

std::optional<NotationShape> read_notation_shape(std::string_view text) {
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(text);
    std::size_t next = 0;
    const auto n = NotationScan(tokens, false, true).at(0, next);
    if (!n || n->last + 1 != tokens.size()) return std::nullopt;
    NotationShape shape{n->kind, std::string(text), {}};
    for (std::size_t k = 0; k < kNotationValues; ++k) shape.symbols[k] = tokens[n->values[k]].raw;
    return shape;
}

std::optional<ScriptShape> read_script_shape(std::string_view text) {
    const std::size_t raised = text.find('^');
    const std::size_t lowered = text.find("_{");
    if (raised == std::string_view::npos || lowered == std::string_view::npos || lowered < raised || !text.ends_with('}'))
        return std::nullopt;
    ScriptShape shape;
    shape.letter = std::string(text.substr(0, raised));
    std::string_view up = text.substr(raised + 1, lowered - raised - 1);
    if (up.starts_with('{') && up.ends_with('}')) up = up.substr(1, up.size() - 2);
    const std::string_view down = text.substr(lowered + 2, text.size() - lowered - 3);
    const std::size_t space = down.find(' ');
    if (shape.letter.empty() || shape.letter.find_first_of(" ^_{}") != std::string::npos || up.empty() ||
        space == std::string_view::npos)
        return std::nullopt;
    shape.symbols = {std::string(up), std::string(down.substr(0, space)), std::string(down.substr(space + 1))};
    for (const std::string& s : shape.symbols)
        if (s.empty() || s.find_first_of(" ^_{},") != std::string::npos) return std::nullopt;
    return shape;
}

std::string notation_text(std::span<const QuestionToken> tokens, const WrittenNotation& notation) {
    std::string text;
    for (std::size_t k = notation.first; k <= notation.last && k < tokens.size(); ++k) {
        if (k > notation.first && tokens[k].after_space) text += ' ';
        text += tokens[k].raw;
    }
    return text;
}

}  // namespace vorn
