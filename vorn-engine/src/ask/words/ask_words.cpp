#include "ask/words/ask_words.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "ask/find/ask_index.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_symbols.h"
#include "runtime/py.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kBackwardWords = 6;
constexpr std::size_t kForwardWords = 3;

// Backward: the two nearest words weigh 1.0, the next four 0.8. Forward: the nearest 1.5, then 0.5.
float backward_weight(std::size_t count) { return count <= 2 ? 1.0f : 0.8f; }
float forward_weight(std::size_t count) { return count == 1 ? 1.5f : 0.5f; }

// One step of a context walk over the token at k; false when the walk ends at this token.
bool take_context_token(std::span<const QuestionToken> tokens, std::size_t k, std::size_t& count,
                        float (*weight_of)(std::size_t), std::optional<bool> atomic_states,
                        const TokenContextWords* token_words, std::vector<WeightedWord>& out) {
    const QuestionToken& t = tokens[k];
    // The digits of a name ("carbon-14") are no value: the walk goes on past them.
    if (t.kind == TokenKind::Number && is_name_number(tokens, k, atomic_states)) return true;
    if (t.kind == TokenKind::Number || t.kind == TokenKind::Group) return false;
    if (is_mark(t, ".?!;,") || t.text == "and") return false;
    if (t.kind != TokenKind::Word) return true;  // "m / s" does not cut the walk
    const float weight = weight_of(++count);
    if (token_words != nullptr) {
        for (const std::string& word : token_words->at(k)) out.push_back({word, weight});
        return true;
    }
    for (std::string_view piece : hyphen_pieces(t.text)) {
        std::string word = normalize_word(without_apostrophes(piece));
        if (!is_stop_word(word)) out.push_back({std::move(word), weight});
    }
    return true;
}

// A charge sign written against the end of a word ("B+", "pi-", "Sigma+"): part of the particle's name.
// A "-" that joins on to what follows is a hyphen ("C-14").
bool is_name_sign(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (!is_mark(t, "+-") || t.after_space || k == 0 || tokens[k - 1].kind != TokenKind::Word) return false;
    return k + 1 == tokens.size() || tokens[k + 1].after_space || tokens[k + 1].kind == TokenKind::Symbol;
}

// The mass number of a nuclide written before its element's symbol ("14C", "^14C", "^{131}I", "90Sr"):
// the position of the symbol, or none.
// `name_number` is is_name_number of the number.
std::optional<std::size_t> symbol_after_mass_number(std::span<const QuestionToken> tokens, std::size_t k,
                                                    bool name_number) {
    if (!name_number && !is_power_number(tokens, k)) return std::nullopt;
    std::size_t s = k + 1;
    if (s < tokens.size() && tokens[s].raw == "}" && !tokens[s].after_space) ++s;
    if (s < tokens.size() && tokens[s].kind == TokenKind::Word && !tokens[s].after_space &&
        is_element_symbol(tokens[s].raw))
        return s;
    return std::nullopt;
}

// An element's name before the mass number of a nuclide ("carbon-14", "carbon 14", "iodine -131").
// `name_number` gives is_name_number of a token.
template <typename NameNumber>
bool names_nuclide_element(std::span<const QuestionToken> tokens, std::size_t k, const NameNumber& name_number) {
    std::size_t number = k + 1;
    if (number < tokens.size() && tokens[number].raw == "-" && !tokens[number].after_space) ++number;
    // The digits first: most words are followed by none, and an element is looked up by its name.
    return name_number(number) && element_symbol_of(tokens[k].text).has_value();
}

// The digits of a name without the sign a broken hyphen left on them ("iodine -131").
std::string name_digits(const QuestionToken& t) { return t.text.starts_with('-') ? t.text.substr(1) : t.text; }

// The Word tokens' texts split at "-" without apostrophes, in order; with `name_marks`, also the digits
// and the charge signs of names where they stand, and a nuclide as its element's symbol and its mass
// number, in the order a choice writes it ("carbon-14", "14C" and "^{14}C" all give c, 14).
std::vector<std::string> words_of(std::span<const QuestionToken> tokens, bool name_marks,
                                  std::optional<bool> atomic_states_given = std::nullopt,
                                  const std::vector<bool>* name_numbers = nullptr) {
    std::vector<std::string> words;
    std::optional<std::size_t> taken_symbol;
    const bool atomic_states =
        name_marks && (atomic_states_given ? *atomic_states_given : speaks_of_atomic_states(tokens));
    const auto name_number = [&](std::size_t at) {
        return name_numbers != nullptr && at < name_numbers->size() ? bool((*name_numbers)[at])
                                                                     : is_name_number(tokens, at, atomic_states);
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        if (name_marks) {
            if (t.kind == TokenKind::Number) {
                const bool name = name_number(k);
                taken_symbol = symbol_after_mass_number(tokens, k, name);
                if (taken_symbol) words.push_back(tokens[*taken_symbol].text);
                if (taken_symbol || name) words.push_back(name_digits(t));
                continue;
            }
            if (is_name_sign(tokens, k)) words.push_back(t.text);
            if (k == taken_symbol) continue;
            // A lone letter written with a value is a symbol ("n = 2"), never the choice of that name.
            if (t.kind == TokenKind::Word && t.raw.size() <= 4 && utf8_length(t.raw) == 1 && value_written_with(tokens, k))
                continue;
            if (t.kind == TokenKind::Word && names_nuclide_element(tokens, k, name_number)) {
                words.push_back(text_lower(*element_symbol_of(t.text)));
                continue;
            }
        }
        if (t.kind != TokenKind::Word) continue;
        for_each_piece(t.text, '-', [&](std::string_view piece) {
            if (!piece.empty()) words.push_back(without_apostrophes(piece));
        });
    }
    return words;
}

bool opens_clause(const QuestionToken& t) {
    static constexpr std::string_view kOpeners[] = {"if", "when", "whereas", "while", "unless", "because", "since"};
    return t.kind == TokenKind::Word && std::ranges::find(kOpeners, t.text) != std::end(kOpeners);
}

// A meaning read into the clauses that give the input's value for a case (a number after a blank or a
// bracket, " for " and the words up to the next ",", ";" or ")"), and the rest of it.
struct CaseClauses {
    std::string rest;
    std::vector<CaseValue> cases;
};

CaseClauses case_clauses(std::string_view meaning) {
    static constexpr std::string_view kFor = " for ";
    CaseClauses read;
    std::size_t i = 0;
    while (i < meaning.size()) {
        const bool starts = is_ascii_digit(meaning[i]) && (i == 0 || meaning[i - 1] == ' ' || meaning[i - 1] == '(');
        std::size_t j = i;
        while (starts && j < meaning.size() && (is_ascii_digit(meaning[j]) || meaning[j] == '.')) ++j;
        const auto value = starts ? read_decimal_text(meaning.substr(i, j - i)) : std::nullopt;
        if (!value || meaning.substr(j, kFor.size()) != kFor) {
            read.rest += meaning[i++];
            continue;
        }
        const std::size_t words = j + kFor.size();
        i = std::min(meaning.find_first_of(",;)", words), meaning.size());
        // Things joined by "and" or "or" each take the value alone ("0 for photons and phonons": a
        // question of photons names the case).
        std::string_view when = meaning.substr(words, i - words);
        // An article before the first thing is every thing's ("a photon or neutrino").
        const bool article = when.starts_with("a ") || when.starts_with("an ") || when.starts_with("the ");
        while (!when.empty()) {
            std::size_t cut = when.size(), skip = 0;
            for (const std::string_view joint : {std::string_view(" and "), std::string_view(" or ")})
                if (const std::size_t at = when.find(joint); at < cut) {
                    cut = at;
                    skip = joint.size();
                }
            const std::string_view thing = when.substr(0, cut);
            const CaseForm form = article                     ? CaseForm::one
                                  : thing.starts_with("non-") ? CaseForm::quality
                                  : thing.ends_with('s') && normalize_word(thing) != thing ? CaseForm::any_number
                                                              : CaseForm::state;
            read.cases.push_back({*value, text_terms(thing), form});
            when.remove_prefix(std::min(when.size(), cut + skip));
        }
    }
    return read;
}

// Tightens the range at one end: a bound further in replaces the one there; at the same value an open
// bound wins.
void tighten_range(DeclaredRange& r, bool low, double x, bool open) {
    double& end = low ? r.low : r.high;
    if ((low ? x > end : x < end) || (x == end && open)) {
        end = x;
        (low ? r.low_open : r.high_open) = open;
    }
}

// The sides, in pairs: a side's opposite is the other bit of its pair.
constexpr std::string_view kSideNames[] = {"remaining", "decayed", "up",      "down",     "plus",    "minus",
                                           "transmitted", "reflected", "emitted", "absorbed", "maximum", "minimum",
                                           "occupied",  "empty",   "excited", "ground",  "inside",  "outside"};
static_assert(std::size(kSideNames) % 2 == 0 && std::size(kSideNames) <= 8 * sizeof(OppositeSides));

struct SideWord {
    std::string_view word;  // normalised
    std::uint8_t side;
};

// Sorted by word for the search. "decay" is left out: it is as often the process's noun ("the decay
// constant", "after 10 h of decay") as the verb of what has gone.
constexpr SideWord kSideWords[] = {
    {"absorb", 9},        {"absorbance", 9},   {"absorbed", 9},     {"absorbing", 9},    {"absorption", 9},
    {"between", 16},      {"beyond", 17},      {"decayed", 1},      {"disintegrated", 1}, {"down", 3},
    {"emission", 8},      {"emit", 8},         {"emitted", 8},      {"emitting", 8},     {"empty", 13},
    {"excitation", 14},   {"excited", 14},     {"filled", 12},      {"greatest", 10},    {"ground", 15},
    {"highest", 10},      {"inside", 16},      {"intact", 0},       {"largest", 10},     {"left", 0},
    {"lowest", 11},       {"max", 10},         {"maximal", 10},     {"maximum", 10},     {"min", 11},
    {"minimal", 11},      {"minimum", 11},     {"minus", 5},        {"occupancy", 12},   {"occupation", 12},
    {"occupied", 12},     {"occupy", 12},      {"outside", 17},     {"plus", 4},         {"reflect", 7},
    {"reflectance", 7},   {"reflected", 7},    {"reflecting", 7},   {"reflection", 7},   {"reflectivity", 7},
    {"remain", 0},        {"remained", 0},     {"remaining", 0},    {"smallest", 11},    {"survive", 0},
    {"survived", 0},      {"surviving", 0},    {"survivor", 0},     {"transmission", 6}, {"transmit", 6},
    {"transmittance", 6}, {"transmitted", 6},  {"transmitting", 6}, {"transmuted", 1},   {"tunnel", 6},
    {"tunneled", 6},      {"tunneling", 6},    {"tunnelled", 6},    {"tunnelling", 6},   {"undecayed", 0},
    {"unfilled", 13},     {"unoccupied", 13},  {"up", 2},           {"vacancy", 13},     {"vacant", 13},
    {"within", 16}};
static_assert(std::ranges::is_sorted(kSideWords, {}, &SideWord::word));
constexpr std::size_t kLongestSideWord = 13;
static_assert(std::ranges::all_of(kSideWords, [](const SideWord& w) {
    return w.word.size() >= 2 && w.word.size() <= kLongestSideWord && w.word[0] >= 'a' && w.word[0] <= 'z';
}));

// Where the side words of each first letter start in the sorted table, and where the last ones end: a
// question's every word is looked up, most of them in no letter's few entries.
constexpr std::array<std::uint8_t, 27> kSideWordStarts = [] {
    std::array<std::uint8_t, 27> starts{};
    for (std::size_t letter = 0; letter <= 26; ++letter) {
        std::size_t k = 0;
        while (k < std::size(kSideWords) && static_cast<std::size_t>(kSideWords[k].word[0] - 'a') < letter) ++k;
        starts[letter] = static_cast<std::uint8_t>(k);
    }
    return starts;
}();

OppositeSides side_word_bit(std::string_view term) {
    if (term.empty() || term[0] < 'a' || term[0] > 'z') return 0;
    const std::size_t letter = static_cast<std::size_t>(term[0] - 'a');
    for (std::size_t k = kSideWordStarts[letter]; k < kSideWordStarts[letter + 1]; ++k)
        if (kSideWords[k].word == term) return static_cast<OppositeSides>(1u << kSideWords[k].side);
    return 0;
}

// The side a lower-case word names, as normalize_word would have it, without making its normal form
// unless it is a plural of a side word's length ("remains", "empties").
OppositeSides side_of_word(std::string_view w) {
    if (w.size() < 2 || w.size() > kLongestSideWord + 1) return 0;
    if (const OppositeSides side = side_word_bit(w); side != 0) return side;
    if (w.size() < 4 || !w.ends_with('s') || w.ends_with("ss") || w.ends_with("us") || w.ends_with("is")) return 0;
    if (w.size() > 4 && w.ends_with("ies")) return side_word_bit(std::string(w.substr(0, w.size() - 3)) + "y");
    return side_word_bit(w.substr(0, w.size() - 1));
}

}  // namespace

bool is_generic_word(std::string_view word) {
    return std::ranges::find(generic_words, word) != generic_words.end();
}

bool is_specific_word(std::string_view word) { return !is_stop_word(word) && !is_generic_word(word); }

bool says_word(std::string_view text, std::string_view word, bool plural) {
    const auto letter_at = [&](std::size_t k) { return k < text.size() && is_ascii_letter(text[k]); };
    for (std::size_t at = text.find(word); !word.empty() && at != std::string_view::npos; at = text.find(word, at + 1)) {
        const std::size_t end =
            at + word.size() + (plural && at + word.size() < text.size() && text[at + word.size()] == 's');
        if ((at == 0 || !letter_at(at - 1)) && !letter_at(end)) return true;
    }
    return false;
}

std::vector<std::string> question_words(std::span<const QuestionToken> tokens) {
    return words_of(tokens, false);
}

std::vector<std::string> words_with_name_numbers(std::span<const QuestionToken> tokens,
                                                 std::optional<bool> atomic_states,
                                                 const std::vector<bool>* name_numbers) {
    return words_of(tokens, true, atomic_states, name_numbers);
}

std::vector<std::string> choice_words(std::string_view choice) {
    std::string lowered = text_lower(choice);
    std::ranges::replace(lowered, '_', ' ');
    return words_with_name_numbers(normalize_and_tokenize(lowered));
}

std::vector<std::string> phrase_words(std::string_view text) {
    std::string lowered = text_lower(text);
    std::ranges::replace(lowered, '-', ' ');
    std::ranges::replace(lowered, '_', ' ');
    return question_words(normalize_and_tokenize(lowered));
}

std::vector<WeightedWord> value_context_words(std::span<const QuestionToken> tokens, std::size_t position,
                                              std::size_t unit_count, std::optional<bool> atomic_states,
                                              std::size_t first, const TokenContextWords* token_words) {
    assert(token_words == nullptr || token_words->starts.size() == tokens.size() + 1);
    assert(position < tokens.size());
    std::vector<WeightedWord> words;
    if (position >= tokens.size()) return words;
    std::size_t count = 0;
    for (std::size_t p = position; p > first && count < kBackwardWords;)
        if (!take_context_token(tokens, --p, count, backward_weight, atomic_states, token_words, words)) break;
    count = 0;
    for (std::size_t p = position + unit_count + 1; p < tokens.size() && count < kForwardWords; ++p) {
        // A symbol written with its own value is that value's ("at 10 K with Θ = 428 K"); only a word with
        // a sign or "is" after it may be one.
        if (tokens[p].kind == TokenKind::Word && p + 1 < tokens.size() &&
            (tokens[p + 1].kind == TokenKind::Symbol || tokens[p + 1].text == "is") && value_written_with(tokens, p))
            break;
        // A colon or a word that opens a clause of its own ends the statement the value is in ("radius 7e8 m:
        // find the wavelength", "a level at 4.9 eV if the Fermi energy is 5 eV").
        if (is_mark(tokens[p], ":") || opens_clause(tokens[p])) break;
        if (!take_context_token(tokens, p, count, forward_weight, atomic_states, token_words, words)) break;
    }
    return words;
}

float word_overlap_score(std::span<const WeightedWord> words, const WordSet& word_set, const TextMap<float>& factors) {
    if (words.empty() || word_set.empty()) return 0.0f;
    float score = 0.0f;
    // Each word counts once. The words around a value are few: a look back over them costs less than a
    // set, which a long list of words (long hyphened words) still takes, to stay linear.
    constexpr std::size_t kFewWords = 16;
    WordSet counted;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const WeightedWord& w = words[k];
        if (!word_set.contains(w.word)) continue;
        if (words.size() <= kFewWords) {
            if (std::ranges::any_of(words.first(k), [&](const WeightedWord& before) { return before.word == w.word; })) continue;
        } else if (!counted.insert(w.word).second) {
            continue;
        }
        float factor = 1.0f;
        if (auto it = factors.find(w.word); it != factors.end())
            factor = std::isnan(it->second) || it->second < 0.5f ? 0.5f : it->second;
        score += w.weight * factor;
    }
    return score;
}

bool is_list_input_type(std::string_view type) { return type == "vector" || type == "matrix" || type == "edges"; }
bool is_number_input_type(std::string_view type) { return type.empty() || type == "number" || type == "integer"; }
bool is_choice_input_type(std::string_view type) { return type == "choice"; }

std::size_t participle_ending(std::string_view word) {
    if (word.size() > 5 && word.ends_with("ing")) return 3;
    if (word.size() > 4 && word.ends_with("ed")) return 2;
    return 0;
}

std::string word_stem(std::string_view word) {
    std::string w = normalize_word(without_apostrophes(word));
    if (utf8_length(w) < 4) return w;
    const std::size_t before = w.size();
    w.resize(w.size() - participle_ending(w));
    // The consonant an ending doubles is one ("emitted", "emitting": emit); "ss", "ll", "ff" and "zz" are
    // the word's own ("passed": pass).
    if (w.size() < before && w.size() > 2 && w.back() == w[w.size() - 2] && std::string_view("aeiouslfz").find(w.back()) == std::string_view::npos)
        w.pop_back();
    if (w.size() > 4 && w.ends_with('e')) w.pop_back();
    return w;
}

std::string word_form(std::string_view word) {
    // British and American spellings, and the noun of the verb: the letters before the ending, then "iz".
    // A participle says what a thing is ("doubly ionised lithium"), not the quantity asked: left alone.
    static constexpr std::string_view kEndings[] = {"isation", "ization", "ise", "ize"};
    for (std::string_view ending : kEndings) {
        if (word.size() >= ending.size() + 3 && word.ends_with(ending))
            return std::string(word.substr(0, word.size() - ending.size())) + "iz";
    }
    // The noun of a state in -ancy is the noun of its verb in -ation ("occupancy", "occupation"); a short
    // stem is left alone ("vacancy" is no vacation).
    constexpr std::string_view kStateNoun = "ancy";
    if (word.size() >= kStateNoun.size() + 4 && word.ends_with(kStateNoun))
        return std::string(word.substr(0, word.size() - kStateNoun.size())) + "ation";
    return {};
}

bool any_noun_of_verb(std::string_view word, const std::function<bool(const std::string&)>& fn) {
    const std::string w = normalize_word(without_apostrophes(word));
    if (utf8_length(w) < 3 || w.ends_with("ion")) return false;
    // The stem, and the stem whose doubled consonant is the verb's own ("adding": add, not ad).
    std::string stems[2] = {word_stem(w), w};
    stems[1].resize(stems[1].size() - participle_ending(stems[1]));
    for (std::size_t k = 0; k < 2; ++k) {
        if (k == 1 && stems[1] == stems[0]) break;
        for (std::string_view ending : {"ion", "ation", "ition", "ment", "ement"})
            if (fn(stems[k] + std::string(ending))) return true;
    }
    return false;
}

std::vector<std::string> symbol_pieces(std::string_view symbol) {
    std::vector<std::string> pieces;
    const std::string lower = text_lower(symbol);
    for_each_piece(lower, '_', [&](std::string_view piece) {
        if (!piece.empty()) pieces.push_back(normalize_word(piece));
    });
    return pieces;
}

WordSet input_slot_words(const InputSpec& input) {
    WordSet words = to_word_set(text_terms(case_clauses(input.meaning).rest));
    for (std::string& piece : symbol_pieces(input.symbol)) words.insert(std::move(piece));
    return words;
}

std::vector<CaseValue> case_values(std::string_view meaning) { return case_clauses(meaning).cases; }

DeclaredRange declared_range(const InputSpec& input) {
    DeclaredRange r;
    if (input.min) tighten_range(r, true, input.min->value, false);
    if (input.max) tighten_range(r, false, input.max->value, false);
    // "0 < f <= 1": each "<" or ">", with a "=" written against it or not, between a number and a word.
    // Most meanings compare nothing, and are not tokenised ("≤" and "≥" start with the byte 0xE2).
    if (input.meaning.find_first_of("<>\xE2") == std::string::npos) return r;
    const std::vector<QuestionToken> tokens = normalize_and_tokenize(input.meaning);
    for (std::size_t k = 1; k + 1 < tokens.size(); ++k) {
        const bool less = is_mark(tokens[k], "<");
        if (!less && !is_mark(tokens[k], ">")) continue;
        const bool equal = is_mark(tokens[k + 1], "=") && !tokens[k + 1].after_space;
        const std::size_t right = k + 1 + (equal ? 1 : 0);
        if (right >= tokens.size()) break;
        const QuestionToken& a = tokens[k - 1];
        const QuestionToken& b = tokens[right];
        // "a < x" bounds x below, "x < b" above; ">" the other way round.
        if (a.kind == TokenKind::Number && b.kind == TokenKind::Word) {
            tighten_range(r, less, a.value, !equal);
        } else if (a.kind == TokenKind::Word && b.kind == TokenKind::Number) {
            tighten_range(r, !less, b.value, !equal);
        }
    }
    return r;
}

OppositeSides opposite_sides_of(std::span<const std::string> words) {
    OppositeSides sides = 0;
    for (const std::string& w : words) sides = static_cast<OppositeSides>(sides | side_of_word(w));
    return sides;
}

OppositeSides opposite_sides_of(std::span<const QuestionToken> tokens) {
    OppositeSides sides = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const QuestionToken& t = tokens[k];
        // "-x", "+z": the side of an axis, the sign written against its letter.
        if (is_mark(t, "-+") && k + 1 < tokens.size()) {
            const QuestionToken& axis = tokens[k + 1];
            if (!axis.after_space && axis.kind == TokenKind::Word && (axis.text == "x" || axis.text == "y" || axis.text == "z"))
                sides = static_cast<OppositeSides>(sides | side_word_bit(t.raw == "-" ? "minus" : "plus"));
            continue;
        }
        if (t.kind != TokenKind::Word) continue;
        for_each_piece(t.text, '-', [&](std::string_view piece) {
            sides = static_cast<OppositeSides>(sides | side_of_word(piece));
        });
    }
    return sides;
}

OppositeSides opposite_of(OppositeSides sides) {
    constexpr OppositeSides kEven = 0x55555555;
    return static_cast<OppositeSides>(((sides & kEven) << 1) | ((sides >> 1) & kEven));
}

OppositeSides asked_opposites(OppositeSides asked, OppositeSides result) {
    const auto asked_only = static_cast<OppositeSides>(asked & ~result);
    const auto result_only = static_cast<OppositeSides>(result & ~asked);
    return static_cast<OppositeSides>(asked_only & opposite_of(result_only));
}

std::string_view opposite_side_name(OppositeSides side) {
    for (std::size_t k = 0; k < std::size(kSideNames); ++k)
        if (side & (1u << k)) return kSideNames[k];
    return {};
}

bool document_has_term(std::span<const SearchDocument> documents, std::size_t position, std::string_view term) {
    assert(position < documents.size());
    if (position >= documents.size()) return false;
    return std::ranges::any_of(documents[position].fields, [&](const IndexField& f) { return f.terms.contains(term); });
}

std::vector<std::string> normalized_hyphen_pieces(std::string_view word) {
    std::vector<std::string> pieces;
    for (std::string_view piece : hyphen_pieces(word)) pieces.push_back(normalize_word(piece));
    return pieces;
}

std::vector<std::string> distinctive_words(std::span<const std::string> words, const WordSet& exclusion) {
    std::vector<std::string> kept;
    for (const std::string& w : words)
        if (utf8_length(w) >= 3 && is_specific_word(w) && !exclusion.contains(w)) kept.push_back(w);
    return kept;
}

WordSet content_terms(std::string_view text) {
    WordSet set;
    for (std::string& term : text_terms(text))
        if (utf8_length(term) >= 3 && term.find('-') == std::string::npos && !is_generic_word(term))
            set.insert(std::move(term));
    return set;
}

void add_content_word(WordSet& set, std::string_view word) {
    std::string w = normalize_word(word);
    if (is_specific_word(w)) set.insert(std::move(w));
}

std::vector<std::string> sorted_words(const WordSet& set) {
    std::vector<std::string> words(set.begin(), set.end());
    // std::string compares bytes as unsigned characters, and a proper prefix sorts first.
    std::ranges::sort(words);
    return words;
}

}  // namespace vorn
