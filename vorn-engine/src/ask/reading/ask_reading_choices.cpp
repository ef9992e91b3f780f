// The choices a question writes for a capability's choice inputs, and the run of words a text input's
// text is written with.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ask/reading/ask_formula.h"
#include "ask/reading/ask_reading.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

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

// The forms of the verbs of motion after which "away" says a thing recedes and "towards" that it
// approaches ("moves away from us", "heading towards Earth"); "100 light-years away" says neither.
constexpr std::string_view kMotionVerbForms[] = {
    "move",    "moves",  "moving", "moved",  "travel", "travels", "travelling", "traveling", "travelled",
    "traveled", "fly",   "flies",  "flying", "flew",   "head",    "heads",      "heading",   "headed",
    "rush",    "rushes", "rushing", "rushed", "race",  "races",   "racing",     "raced",     "speed",
    "speeds",  "speeding", "sped",  "go",     "goes",  "going",   "went",       "drift",     "drifts",
    "drifting", "drifted"};

// The stem of the verb a direction after a verb of motion says ("moving away": receding), as
// word_stem gives it; empty for none.
std::string stem_of_direction(std::span<const QuestionToken> tokens, std::size_t k) {
    if (k == 0 || tokens[k].kind != TokenKind::Word || tokens[k - 1].kind != TokenKind::Word) return {};
    // Compared as a view: the words are short, and most are none of the four.
    const std::string_view word = tokens[k].text;
    const bool away = word == "away";
    if (!away && word != "towards" && word != "toward" && word != "closer") return {};
    if (std::ranges::find(kMotionVerbForms, tokens[k - 1].text) == std::end(kMotionVerbForms)) return {};
    return word_stem(away ? "recede" : "approach");
}

bool is_charge_token(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol &&
           (t.raw == "+" || t.raw == "-" || t.raw == "\u207A" || t.raw == "\u207B" || t.raw == "\u2212");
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

// ---- Text inputs written as a run of their words ------------------------------------------------------

// Words that may stand between two words of a run ("H then S", "an X gate followed by a Hadamard gate").
constexpr std::string_view kRunJoiners[] = {"then", "and", "followed", "by", "gate", "gates", "a", "an", "the",
                                            "after", "next", "finally"};

// A qubit's digit at k, "qubit" before it or not ("qubit 0", "1"); where it ends, or none.
std::optional<std::size_t> qubit_digit_at(std::span<const QuestionToken> tokens, std::size_t k, char& digit) {
    if (is_word(tokens, k, "qubit")) ++k;
    if (k >= tokens.size() || (tokens[k].raw != "0" && tokens[k].raw != "1")) return std::nullopt;
    digit = tokens[k].raw[0];
    return k + 1;
}

// The two qubits written after a two-qubit gate's name: "from qubit 0 to qubit 1", "with control 0 and
// target 1"; the two digits, control first, and where they end.
std::optional<std::size_t> qubit_pair_at(std::span<const QuestionToken> tokens, std::size_t k, std::string& pair) {
    char control = 0, target = 0;
    std::optional<std::size_t> end;
    if (is_word(tokens, k, "from")) {
        end = qubit_digit_at(tokens, k + 1, control);
        if (!end || !is_word(tokens, *end, "to")) return std::nullopt;
        end = qubit_digit_at(tokens, *end + 1, target);
    } else if (is_word(tokens, k, "with") && is_word(tokens, k + 1, "control")) {
        end = qubit_digit_at(tokens, k + 2, control);
        if (!end || !is_word(tokens, *end, "and") || !is_word(tokens, *end + 1, "target")) return std::nullopt;
        end = qubit_digit_at(tokens, *end + 2, target);
    }
    if (!end || control == target) return std::nullopt;
    pair = {control, target};
    return end;
}

// The word of the text at k, as the input's text writes it, and the token after it; none.
std::optional<std::pair<std::string, std::size_t>> text_word_at(std::span<const QuestionToken> tokens, std::size_t k,
                                                                std::span<const TextWord> words) {
    constexpr std::size_t kMostArgumentTokens = 16;
    const QuestionToken& t = tokens[k];
    if (t.kind != TokenKind::Word) return std::nullopt;
    for (const TextWord& w : words) {
        std::string text;
        std::size_t end = k + 1;
        if (w.qubit) {
            const bool joined = t.raw.size() == w.name.size() + 1 && t.raw.starts_with(w.name) &&
                                (t.raw.back() == '0' || t.raw.back() == '1');
            if (joined) {
                text = w.text + t.raw.back();
            } else if (t.raw == w.name && k + 3 < tokens.size() && (tokens[k + 1].text == "on" || tokens[k + 1].text == "to") &&
                       tokens[k + 2].text == "qubit" && (tokens[k + 3].raw == "0" || tokens[k + 3].raw == "1")) {
                text = w.text + tokens[k + 3].raw;  // "H on qubit 0", "H to qubit 0"
                end = k + 4;
            } else {
                continue;
            }
        } else if (t.raw == w.name) {
            text = w.text;
        } else {
            // A two-qubit word written with its qubits in words: "CNOT from qubit 0 to qubit 1" is CNOT01.
            const std::string_view name = w.name;
            std::string pair;
            if (name.size() < 3 || t.raw.size() + 2 != name.size() || !name.starts_with(t.raw) ||
                !std::ranges::all_of(name.substr(t.raw.size()), [](char c) { return c == '0' || c == '1'; }))
                continue;
            const auto after = qubit_pair_at(tokens, k + 1, pair);
            if (!after || !name.ends_with(pair)) continue;
            text = w.text;
            end = *after;
        }
        if (w.argument) {
            if (end >= tokens.size() || tokens[end].raw != "(" || tokens[end].after_space) continue;
            std::string argument;
            std::size_t j = end + 1;
            for (; j < tokens.size() && j <= end + kMostArgumentTokens && !tokens[j].after_space && tokens[j].raw != ")"; ++j)
                argument += tokens[j].raw == "\u03C0" ? std::string("pi") : tokens[j].raw;
            if (j >= tokens.size() || tokens[j].raw != ")" || tokens[j].after_space || argument.empty()) continue;
            text += "(" + argument + ")";
            end = j + 1;
        }
        return std::pair{std::move(text), end};
    }
    return std::nullopt;
}

// Whether a word as written looks like one of the text's words but reads as none ("CNOT" without its
// digits, "H" where a qubit's digit must follow, "Rz" without its argument): the run cannot be read whole.
bool looks_like_text_word(std::string_view raw, std::span<const TextWord> words) {
    return std::ranges::any_of(words, [&](const TextWord& w) {
        return raw == w.name || (raw.size() >= 2 && w.name.size() > raw.size() && w.name.starts_with(raw));
    });
}

// The one run of the text's words the question writes, each as the text writes it, with the tokens it
// takes; none where it writes none, where a word it cannot read stands in or against every run, or where
// the runs are not one run written again in part ("H0 then CNOT with control q0 ... (H0 CNOT01)": the
// bracket's run, which the first begins).
struct TextRun {
    std::vector<std::string> words;
    std::size_t first = 0, end = 0;
    bool whole = true;  // no word it cannot read stands in it or against it
};

std::optional<TextRun> written_text_run(const ProcedureReading& r, std::span<const TextWord> words) {
    const std::span<const QuestionToken> tokens = r.tokens;
    std::vector<TextRun> runs;
    TextRun run;
    bool broken = false;  // a word it cannot read stands right before the run to come
    const auto close = [&] {
        if (!run.words.empty()) runs.push_back(std::move(run));
        run = TextRun{};
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (r.used_tokens[k]) {
            close();
            continue;
        }
        if (t.kind == TokenKind::Word && !value_written_with(tokens, k)) {
            if (auto word = text_word_at(tokens, k, words)) {
                if (run.words.empty()) {
                    run.first = k;
                    run.whole = !broken;
                }
                run.words.push_back(std::move(word->first));
                run.end = word->second;
                k = word->second - 1;
                continue;
            }
            if (looks_like_text_word(t.raw, words)) {
                // An argument left open takes what follows it: nothing after it reads.
                if (k + 1 < tokens.size() && tokens[k + 1].raw == "(" && !tokens[k + 1].after_space) return std::nullopt;
                run.whole = false;
                close();
                broken = true;
                continue;
            }
            if (std::ranges::find(kRunJoiners, t.text) != std::end(kRunJoiners)) continue;
        } else if (t.kind == TokenKind::Symbol && (t.raw == "," || t.raw == ";")) {
            continue;
        }
        close();
        broken = false;
    }
    close();
    std::optional<std::size_t> longest;
    for (std::size_t k = 0; k < runs.size(); ++k)
        if (runs[k].whole && (!longest || runs[k].words.size() > runs[*longest].words.size())) longest = k;
    if (!longest) return std::nullopt;
    const std::vector<std::string>& words_of_longest = runs[*longest].words;
    for (const TextRun& other : runs)
        if (other.words.size() > words_of_longest.size() ||
            !std::equal(other.words.begin(), other.words.end(), words_of_longest.begin()))
            return std::nullopt;
    return runs[*longest];
}

}  // namespace

ChoiceWriting read_choice_writing(const QuestionWords& q) {
    constexpr std::size_t kMostKetTokens = 4;
    const std::span<const QuestionToken> tokens = q.tokens;
    ChoiceWriting w;
    w.words = words_with_name_numbers(tokens, q.atomic_states, &q.name_numbers);
    for (const std::string& word : q.words)
        if (!is_stop_word(word)) w.stems.insert(word_stem(word));
    // The state asked for stands in the asked clause, where a question verb opens it or a question mark
    // ends it.
    const auto [clause_start, clause_end] = asked_quantity_clause(tokens);
    const bool asks = clause_start < clause_end &&
                      ((tokens[clause_start].kind == TokenKind::Word && in_word_table(question_verbs, tokens[clause_start].text)) ||
                       (clause_end < tokens.size() && tokens[clause_end].raw == "?"));
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (std::string stem = stem_of_direction(tokens, k); !stem.empty()) w.stems.insert(std::move(stem));
        if (t.raw == "|") {
            std::string content;
            std::size_t j = k + 1;
            for (; j < tokens.size() && j <= k + kMostKetTokens && !tokens[j].after_space && !closes_ket(tokens[j]); ++j)
                content += tokens[j].raw;
            if (j < tokens.size() && !tokens[j].after_space && closes_ket(tokens[j]) && !content.empty() &&
                !in_superposition(tokens, k, j))
                // A state something acts on or starts from ("applied on |00⟩", "from |01⟩") is given, even
                // in the asked clause.
                if (!asks || k < clause_start || k >= clause_end || is_word(tokens, k - 1, "on") ||
                    is_word(tokens, k - 1, "from"))
                    w.kets.push_back(std::move(content));
            continue;
        }
        // A small word of the sentence ("what", "of", "in") names no particle, and most words of a question
        // are such: they are not read as symbols.
        if (t.kind != TokenKind::Word || is_stop_word(t.text) || value_written_with(tokens, k)) continue;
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

void read_text_words(ProcedureReading& r) {
    for (std::size_t k = 0; k < r.capability.inputs.size(); ++k) {
        const InputSpec& input = r.capability.inputs[k];
        const std::vector<TextWord>& words = r.words().inputs[k].text_words;
        if (input.type != "text" || words.empty() || r.inputs_read.contains(input.symbol)) continue;
        const auto run = written_text_run(r, words);
        if (!run) continue;
        std::string text;
        for (const std::string& w : run->words) text += (text.empty() ? "" : " ") + w;
        r.inputs_read.insert_or_assign(input.symbol, InputValue::text(std::move(text)));
        // The digits of its words ("on qubit 0", "(pi/2)") state no value of their own.
        for (std::size_t t = run->first; t < run->end && t < r.tokens.size(); ++t) r.used_tokens[t] = true;
    }
}

void read_written_choices(ProcedureReading& r) {
    const ChoiceWriting& writing = r.question().choice_writing;
    for (std::size_t k = 0; k < r.capability.inputs.size(); ++k) {
        const InputSpec& input = r.capability.inputs[k];
        if (!is_choice_input_type(input.type) || r.inputs_read.contains(input.symbol)) continue;
        const InputWords& in = r.words().inputs[k];
        const std::string* chosen = nullptr;
        std::size_t written = 0;
        // A choice of digits written as a number right after a word of the input's meaning ("initial state
        // 01"): the number of no other input, which the number step left unread.
        std::optional<std::size_t> digits_at;
        const auto written_after_meaning = [&](const std::string& text) {
            if (!is_digits(text)) return false;
            for (const std::size_t k : r.unread_numbers) {
                if (k == 0 || k >= r.tokens.size() || r.tokens[k].raw != text) continue;
                const auto& before = r.question().context_words.at(k - 1);
                if (std::ranges::any_of(before, [&](const std::string& w) { return in.words.contains(w); })) {
                    digits_at = k;
                    return true;
                }
            }
            return false;
        };
        for (std::size_t c = 0; c < input.choices.size(); ++c) {
            // A choice of signs and digits alone ("+", "00"), or one that opens with a sign its words lose
            // ("-i" the word i), is no word: it is written as a state's ket.
            const std::string& text = input.choices[c];
            const bool lettered = !text.starts_with('+') && !text.starts_with('-') &&
                                  std::ranges::any_of(in.choice_words[c], [](const std::string& word) {
                                      return std::ranges::any_of(word, [](char ch) { return is_ascii_letter(ch); });
                                  });
            const bool named = (lettered && contains_phrase(writing.words, in.choice_words[c])) ||
                               (!in.choice_stems[c].empty() && writing.stems.contains(in.choice_stems[c])) ||
                               std::ranges::find(writing.kets, input.choices[c]) != writing.kets.end() ||
                               written_as_symbol(writing, in, c) || written_after_meaning(text);
            if (named && written++ == 0) chosen = &input.choices[c];
        }
        if (written == 1) {
            r.inputs_read.insert_or_assign(input.symbol, InputValue::text(*chosen));
            // Its number, counted unread, is read now.
            if (digits_at && *chosen == r.tokens[*digits_at].raw) read_unread_number(r, *digits_at);
        } else if (written > 1) {
            r.candidate.doubts.push_back("several values of " + input.symbol + " are written");
        }
    }
}

}  // namespace vorn
