// The choices a question writes for a capability's choice inputs: as the choice's words, in another
// form of them, as the ket of a state, or as a symbol.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/ask_reading.h"

namespace vorn {

namespace {

// Whether the words stand in the question's words one after another, each equal.
bool written_in(std::span<const std::string> question, std::span<const std::string> words) {
    if (words.empty() || words.size() > question.size()) return false;
    for (std::size_t start = 0; start + words.size() <= question.size(); ++start)
        if (std::equal(words.begin(), words.end(), question.begin() + static_cast<std::ptrdiff_t>(start))) return true;
    return false;
}

bool closes_ket(const QuestionToken& t) { return t.raw == ">" || t.raw == "\u27E9" || t.raw == "\u3009"; }

// Whether the ket whose bar is at k and whose close is at j is a term of a sum of states ("0.6|0⟩ +
// 0.8i|1⟩", "(|0⟩ + |1⟩)/√2"): an amplitude, a bracket or a sign stands against it. Such a ket names no
// state alone.
bool in_superposition(std::span<const QuestionToken> tokens, std::size_t k, std::size_t j) {
    const auto is_mark = [](const QuestionToken& t) {
        return t.raw == "(" || t.raw == ")" || t.raw == "+" || t.raw == "-" || t.raw == "*" || t.raw == "/";
    };
    if (k > 0) {
        const QuestionToken& before = tokens[k - 1];
        if (before.kind == TokenKind::Number || is_mark(before) || (before.kind == TokenKind::Word && !tokens[k].after_space))
            return true;
    }
    return j + 1 < tokens.size() && is_mark(tokens[j + 1]);
}

bool is_charge_token(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol &&
           (t.raw == "+" || t.raw == "-" || t.raw == "\u207A" || t.raw == "\u207B" || t.raw == "\u2212");
}

// What a question writes that a choice may be written as, read once for all its choice inputs: the stems
// of its words, the contents of its kets ("|+i⟩": "+i") but those of the state it asks for, and the
// symbols of its words with the charge written against them.
struct ChoiceWriting {
    WordSet stems;
    std::vector<std::string> kets;
    std::vector<ChoiceSymbol> symbols;
};

ChoiceWriting choice_writing(const ProcedureReading& r) {
    constexpr std::size_t kMostKetTokens = 4;
    const std::span<const QuestionToken> tokens = r.tokens;
    ChoiceWriting w;
    for (const std::string& word : r.question().words) w.stems.insert(word_stem(word));
    // The state asked for stands in the asked clause, where a question verb opens it or a question mark
    // ends it.
    const auto [clause_start, clause_end] = asked_quantity_clause(tokens);
    const bool asks = clause_start < clause_end &&
                      ((tokens[clause_start].kind == TokenKind::Word && in_word_table(question_verbs, tokens[clause_start].text)) ||
                       (clause_end < tokens.size() && tokens[clause_end].raw == "?"));
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (t.raw == "|") {
            std::string content;
            std::size_t j = k + 1;
            for (; j < tokens.size() && j <= k + kMostKetTokens && !tokens[j].after_space && !closes_ket(tokens[j]); ++j)
                content += tokens[j].raw;
            if (j < tokens.size() && !tokens[j].after_space && closes_ket(tokens[j]) && !content.empty() &&
                !in_superposition(tokens, k, j))
                if (!asks || k < clause_start || k >= clause_end) w.kets.push_back(std::move(content));
            continue;
        }
        if (t.kind != TokenKind::Word || value_written_with(tokens, k)) continue;
        // One sign: a run of them is no charge.
        const auto joined_charge = [&](std::size_t j) {
            return j < tokens.size() && !tokens[j].after_space && is_charge_token(tokens[j]);
        };
        const bool signed_after = joined_charge(k + 1) && !joined_charge(k + 2);
        if (joined_charge(k + 1) && !signed_after) continue;
        if (const auto symbol = choice_symbol_of(t.raw, signed_after ? std::string_view(tokens[k + 1].raw) : std::string_view()))
            w.symbols.push_back(*symbol);
    }
    return w;
}

// Whether the choice is written by its symbol; one with a sign also by its letters alone where they are
// two or more and no other choice has them ("tau" the one tau of the choices). Where the question writes
// several symbols with a charge or of a choice ("π⁺ → μ⁺ ν"), which one is meant is not clear: none is.
bool written_as_symbol(const ChoiceWriting& w, const InputWords& input, std::size_t choice) {
    const std::optional<ChoiceSymbol>& symbol = input.choice_symbols[choice];
    if (!symbol) return false;
    const auto of_a_choice = [&](const ChoiceSymbol& written) {
        return written.sign != 0 || std::ranges::any_of(input.choice_symbols, [&](const std::optional<ChoiceSymbol>& c) {
                   return c && c->key == written.key;
               });
    };
    if (std::ranges::count_if(w.symbols, of_a_choice) > 1) return false;
    if (std::ranges::find(w.symbols, *symbol) != w.symbols.end()) return true;
    // Not one Latin letter ("K" of "K+"): too often a symbol or a unit of its own.
    const std::string_view base = std::string_view(symbol->key).substr(0, symbol->key.find('\x1f'));
    if (symbol->sign == 0 || (base.size() == 1 && static_cast<unsigned char>(base[0]) < 0x80)) return false;
    const ChoiceSymbol letters{symbol->key, 0};
    if (std::ranges::find(w.symbols, letters) == w.symbols.end()) return false;
    return std::ranges::count_if(input.choice_symbols, [&](const std::optional<ChoiceSymbol>& other) {
               return other && other->key == symbol->key;
           }) == 1;
}

}  // namespace

void read_written_choices(ProcedureReading& r) {
    const std::vector<std::string>& words = r.question().choice_words;
    std::optional<ChoiceWriting> writing;
    for (std::size_t k = 0; k < r.capability.inputs.size(); ++k) {
        const InputSpec& input = r.capability.inputs[k];
        if (!is_choice_input_type(input.type) || r.inputs_read.contains(input.symbol)) continue;
        const InputWords& in = r.words().inputs[k];
        if (!writing) writing = choice_writing(r);
        const std::string* chosen = nullptr;
        std::size_t written = 0;
        for (std::size_t c = 0; c < input.choices.size(); ++c) {
            // A choice of signs and digits alone ("+", "00"), or one that opens with a sign its words lose
            // ("-i" the word i), is no word: it is written as a state's ket.
            const std::string& text = input.choices[c];
            const bool lettered = !text.starts_with('+') && !text.starts_with('-') &&
                                  std::ranges::any_of(in.choice_words[c], [](const std::string& word) {
                                      return std::ranges::any_of(word, [](char ch) { return is_ascii_letter(ch); });
                                  });
            const bool named = (lettered && written_in(words, in.choice_words[c])) ||
                               (!in.choice_stems[c].empty() && writing->stems.contains(in.choice_stems[c])) ||
                               std::ranges::find(writing->kets, input.choices[c]) != writing->kets.end() ||
                               written_as_symbol(*writing, in, c);
            if (!named) continue;
            if (written++ == 0) chosen = &input.choices[c];
        }
        if (written == 1) {
            r.inputs_read.insert_or_assign(input.symbol, InputValue::text(*chosen));
        } else if (written > 1) {
            r.candidate.doubts.push_back("several values of " + input.symbol + " are written");
        }
    }
}

}  // namespace vorn
