// Question words: the small word operations every reader of a question shares (the words of a
// question in order, the words written around a stated value and how well they fit a set of words,
// the inputs still free, the words of an input slot, the words that tell capabilities apart).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/words/ask_terms.h"
#include "ask/words/ask_tokens.h"
#include "engine/given.h"
#include "engine/pack.h"
#include "engine/text_hash.h"

namespace vorn {

struct SearchDocument;

// Words that name values, lists or places in a question in general and tell nothing about a
// quantity; never content words. No plural forms.
inline constexpr std::array<std::string_view, 26> generic_words = {
    "set", "data", "list", "item", "value", "given", "score", "point", "these", "those", "above", "below",
    "entry", "group", "sample", "number", "series", "result", "figure", "record", "dataset", "reading",
    "following", "collection", "observation", "measurement"};

bool is_generic_word(std::string_view word);
// Neither a stop word nor a generic word.
bool is_specific_word(std::string_view word);

struct WeightedWord {
    std::string word;
    float weight = 0.0f;
    friend bool operator==(const WeightedWord&, const WeightedWord&) = default;
};

// The values a reading has placed, by input symbol.
using InputsRead = TextMap<InputValue>;

// Whether a package text (a meaning) says the word whole, alone or (where `plural`) in the plural, letters
// as written: "mass of product 1" and "masses of the products" say "product", "production rate" does not.
bool says_word(std::string_view text, std::string_view word, bool plural = true);

// The words of the Word tokens in order, split at hyphens, apostrophes removed; not normalised and
// not stop-listed ("the X-ray's energy": the, x, rays, energy).
std::vector<std::string> question_words(std::span<const QuestionToken> tokens);

// The question words of a package text with "-" and "_" read as blanks ("kinetic_energy": kinetic,
// energy).
std::vector<std::string> phrase_words(std::string_view text);

// question_words with the digits and the charge signs of names kept where they stand ("co", "60" of
// "Co-60"; "b", "+" of "B+"): the words a choice is looked for in, so that "U-235" is told from "U-238"
// and a part label "B." is no "B+"; a lone letter written with a value ("n = 2") is a symbol, and left
// out. `atomic_states` as for is_name_number; `name_numbers`, where given, is_name_number of every
// token with those atomic_states, as a reader that has asked it already holds them.
std::vector<std::string> words_with_name_numbers(std::span<const QuestionToken> tokens,
                                                 std::optional<bool> atomic_states = std::nullopt,
                                                 const std::vector<bool>* name_numbers = nullptr);

// The same words of a choice as the package writes it ("C-14" c, 14; "K_S0" k, s0; "pi+" pi, +).
std::vector<std::string> choice_words(std::string_view choice);

// The normalised, stop-listed words written around the value whose first token is at `position`
// (before it up to six words, after its unit up to three), nearest first, backward words before
// forward ones, each weighted by its distance. A number, a group, one of ". ? ! ; ," or "and" ends a
// walk, and so do, ahead, a colon, a word that opens a clause ("if", "when") and a word written with a
// value of its own ("Θ = 428 K"); other symbols are passed over, and so are the digits of names.
// `atomic_states` as for is_name_number: given by a reader that asks for the words of many values of
// one question. The backward walk ends before `first`: the words before it are not the value's.
// `token_words`, where given, holds for every token its normalised words but stop words (none for a
// token that is no Word): a reader that asks for the words of many values of one question normalises
// each word once.
struct TokenContextWords {
    std::vector<std::string> words;    // all tokens' words, in token order
    std::vector<std::uint32_t> starts;  // where each token's words start in `words`, and one past the last
    std::span<const std::string> at(std::size_t k) const { return std::span(words).subspan(starts[k], starts[k + 1] - starts[k]); }
};
std::vector<WeightedWord> value_context_words(std::span<const QuestionToken> tokens, std::size_t position,
                                              std::size_t unit_count,
                                              std::optional<bool> atomic_states = std::nullopt,
                                              std::size_t first = 0, const TokenContextWords* token_words = nullptr);

// The weights of the distinct words the set holds, each at its first weight and times its factor (at
// least 0.5; 1.0 for a word the map lacks), summed in single precision; 0.0 when either is empty.
float word_overlap_score(std::span<const WeightedWord> words, const WordSet& word_set, const TextMap<float>& factors);

bool is_list_input_type(std::string_view type);    // "vector", "matrix", "edges"
bool is_number_input_type(std::string_view type);  // "number", "integer" or empty
bool is_choice_input_type(std::string_view type);  // "choice"

// The inputs of one family (`is_type` one of the three above) whose symbol has no value yet, lazily and
// in list order. The view reads both arguments while it is walked.
inline auto untaken_inputs(std::span<const InputSpec> inputs, const InputsRead& read,
                           bool (*is_type)(std::string_view)) {
    return inputs | std::views::filter([&read, is_type](const InputSpec& in) {
               return is_type(in.type) && !read.contains(in.symbol);
           });
}

// A word as its forms share it: normalised, without the ending of a verb's forms ("recedes", "receding",
// "receded" and "recede" all "reced"; "approaches" "approach"; "emitted" and "emit" "emit"); a word of
// fewer than 4 letters as it is.
std::string word_stem(std::string_view word);

// The length of the participle ending a word has: 3 for "-ing" after a stem of three letters or more, 2
// for "-ed" after one of three or more ("speed" is no "-ed" form of a stem of three: "spe"), 0 else.
std::size_t participle_ending(std::string_view word);

// The form its word family shares, for a normalised word that has one beyond itself: the forms of a
// verb in -ise or -ize and its noun in -isation or -ization are one word ("ionises", "ionize",
// "ionisation", "ionization": ioniz; plurals are one word already, normalize_word), and a noun in -ancy
// its noun in -ation ("occupancy": occupation). Empty for any other word, participles included
// ("ionised" describes a thing).
std::string word_form(std::string_view word);

// Calls `fn` with each noun a verb's form may make, its stem and "ion", "ation", "ition", "ment" or
// "ement" ("add", "adding", "added": addition; "combines": combination; "measured": measurement), until
// `fn` says true; whether one did. A word of fewer than 3 letters, or a noun in -ion, makes none. The
// caller holds the nouns it knows.
bool any_noun_of_verb(std::string_view word, const std::function<bool(const std::string&)>& fn);

// The normalised pieces of a symbol between its underscores, lower-cased, empty pieces left out and
// stop words kept ("n_upper": n, upper; "E_k": e, k).
std::vector<std::string> symbol_pieces(std::string_view symbol);

// The terms of the input's meaning and the pieces of its symbol, without the clauses that give the
// input's value for a case (case_values).
WordSet input_slot_words(const InputSpec& input);

// The clauses of a meaning that give the input's value for a case ("0 for photons and phonons", "1 for
// hydrogen"): the value and the terms of the words that say when. They say when the input takes that
// value, not what the input is, so they speak for that value alone: "a neutrino (rest energy 0)" is a
// product's mass of 0, but "a phonon of energy 0.02 eV" is no chemical potential.
// How the meaning writes the case, and so how a question names it: a state, bare ("0 for resonance": "on
// resonance"); one thing, with its article ("1 for a blackbody", "0 for a photon or neutrino"); things
// of any number ("0 for photons and phonons"); or a quality of what the input is of ("1 for
// non-degenerate").
enum class CaseForm : std::uint8_t { state, one, any_number, quality };
struct CaseValue {
    double value = 0.0;
    std::vector<std::string> terms;
    CaseForm form = CaseForm::one;
};
std::vector<CaseValue> case_values(std::string_view meaning);

// The values an input declares it takes: its bounds, and a range its meaning writes as comparisons of
// its letter with numbers ("0 < f <= 1"; "0 <= l < n" bounds l below only). An end may be open, or
// missing (an infinity).
struct DeclaredRange {
    double low = -std::numeric_limits<double>::infinity();
    double high = std::numeric_limits<double>::infinity();
    bool low_open = false;
    bool high_open = false;
    // Within the range; a NaN never is.
    bool holds(double x) const {
        return (low_open ? x > low : x >= low) && (high_open ? x < high : x <= high);
    }
};
DeclaredRange declared_range(const InputSpec& input);

// The sides a result may be named by that come in opposite pairs: what remains and what has decayed,
// up and down, plus and minus, transmitted and reflected, emitted and absorbed, maximum and minimum,
// occupied and empty, excited and ground, inside and outside. One bit a side; a side and its opposite
// share a pair of bits (2k, 2k + 1).
using OppositeSides = std::uint32_t;

// The sides the lower-case words name, each as normalize_word has it ("remains", "reflection"); and
// those the tokens name, a hyphenated word by its pieces ("spin-down"), an axis by the sign written
// against it ("-x" minus, "+x" plus).
OppositeSides opposite_sides_of(std::span<const std::string> words);
OppositeSides opposite_sides_of(std::span<const QuestionToken> tokens);

// Each side's bit moved to its opposite's place.
OppositeSides opposite_of(OppositeSides sides);

// The sides a question that names the sides `asked` names against a result that names the sides
// `result`: each side the question names and the result does not, whose opposite the result names and
// the question does not. None when the question does not ask for the opposite of the result; a result
// that names both sides of a pair ("partial transmission or total reflection") is the opposite of
// neither.
OppositeSides asked_opposites(OppositeSides asked, OppositeSides result);

// The word that names the side of the one bit `side` in a doubt ("decayed").
std::string_view opposite_side_name(OppositeSides side);

// Whether any field of the document at `position` holds the term.
bool document_has_term(std::span<const SearchDocument> documents, std::size_t position, std::string_view term);

// The normalised pieces of a word between its hyphens, in order; a word without "-" is one piece.
std::vector<std::string> normalized_hyphen_pieces(std::string_view word);

// The words, in order, of at least 3 characters that are neither stop words, generic words nor in the
// exclusion set.
std::vector<std::string> distinctive_words(std::span<const std::string> words, const WordSet& exclusion);

// The terms of a text of at least 3 characters, without generic words and without hyphenated
// compounds, whose pieces stay ("x-ray energy": ray, energy).
WordSet content_terms(std::string_view text);

// Inserts the normalised word unless it is a stop word or a generic word; short words are kept
// ("pi"), and the word is normalised before the test ("does" is inserted as "doe").
void add_content_word(WordSet& set, std::string_view word);

// The words of a set ascending by bytes, a proper prefix first, for the readers that walk them in a
// fixed order.
std::vector<std::string> sorted_words(const WordSet& set);

}  // namespace vorn
