// Numbers and units in questions: the unit written after a number, a list written as a group, the
// agreement of two numbers or JSON values, and the two tests on dimensions the readers make.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/words/ask_tokens.h"
#include "engine/json.h"
#include "engine/units.h"

namespace vorn {

// Whether the token at k is the sign `raw` written against the token before it ("/" of "1/2").
inline bool is_joined_sign(std::span<const QuestionToken> tokens, std::size_t k, std::string_view raw) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Symbol && tokens[k].raw == raw && !tokens[k].after_space;
}

// Whether the words of `phrase` (in small letters, a blank between two) stand in the tokens from `first` on.
bool phrase_starts_at(std::span<const QuestionToken> tokens, std::string_view phrase, std::size_t first);

struct UnitReading {
    std::string text;              // the raw texts of its tokens, joined: "m/s", "°C", "kg*m^2"
    std::size_t token_count = 0;   // tokens after the number that it takes, 1 to 7
    Unit unit;
};

// Numbers written in words, each run of number words made the one Number token it writes ("three
// quarters of a million" 750000, "two point five" 2.5) where it states a value: a unit follows it ("ten
// eV", "half an hour"), "=" stands before it ("n = three"), the word of its quantity does ("atomic number
// twenty"), or it is a zero said of a quantity ("zero detuning"). Its text is the number's decimal text.
// A run is read whole or not at all: one that writes no number ("half half") and a number word with
// nothing of a value after it ("one electron") stay words. Linear in the tokens.
void read_numbers_in_words(std::vector<QuestionToken>& tokens);

// The whole numbers in words left as words before the names of things they count ("three photons", "a
// single photon", "a marked item"; not "one of", nor "two H atoms" of an element): each the value of an
// input that counts those things, where the words around it place it.
struct CountInWords {
    std::size_t first = 0, last = 0;  // its words
    double value = 0.0;
    // "a marked item": one by its article alone, counted only where both words after it are an input's.
    bool article = false;
};
std::vector<CountInWords> read_counts_in_words(std::span<const QuestionToken> tokens);

// An ordinal written at k, read whole: "third" 3, "twenty-third" and "twenty third" 23, with the tokens it
// takes; none where none starts there, nor at the units of one whose tens stand before them.
struct OrdinalInWords {
    std::int64_t number = 0;
    std::size_t tokens = 0;
};
std::optional<OrdinalInWords> ordinal_in_words_at(std::span<const QuestionToken> tokens, std::size_t k);

// Whether the token counts two of what follows it: "two", "both", "2".
bool counts_two(const QuestionToken& token);

// Whether the word is a whole number in words of two or more ("two", "eleven", "forty", "dozen",
// "hundred", "million"): a count of several things, never one.
bool counts_several_in_words(std::string_view word);

// The number a run of number words from token k writes, exactly, and its last token: "a third" 1/3,
// "two and a half" 5/2, "three" 3, "half" 1/2; none where no run starts there, or it writes no number.
struct NumberInWords {
    std::uint64_t num = 0, den = 1;
    std::size_t last = 0;
    bool fraction = false;  // it ends in a fraction word ("two thirds", "half")
};
std::optional<NumberInWords> number_in_words_at(std::span<const QuestionToken> tokens, std::size_t k);

// The parts a fraction word names one of, singular: "half" 2, "third" 3, "quarter" 4, "fifth" 5,
// "hundredth" 100; none for any other word.
std::optional<std::uint64_t> fraction_word_parts(std::string_view word);

// The longest run of at most 7 tokens after the Number at `number` that parse_unit accepts, written
// without a blank after its first token ("4 m/s" m/s, "4 m / s" m, "5kg" kg), with the further factors
// of a product written with blanks ("6.6e-34 J s" J*s, "2 kg m/s" kg*m/s); none when no unit follows.
std::optional<UnitReading> read_unit_after_number(std::span<const QuestionToken> tokens, std::size_t number);

// Whether a lower-case word is a unit named in words, or starts one ("second", "nanometres", "electron"
// of "electron volt"): asked before a unit is read where most words are no unit.
bool starts_unit_in_words(std::string_view word);

// The unit text a value written with `unit` takes on an input of the dimension `dim`: the unit's own
// text when the dimensions agree; "°C" for a "C" written for a temperature ("T = 32 C": no coulomb is a
// temperature); none when the unit does not fit.
std::optional<std::string> unit_text_for(const UnitReading& unit, const Dimension& dim);

// How many tokens after the number at `number` write it in per cent: 1 for "%" or "percent", 2 for
// "per cent", 0 when it is not written in per cent.
std::size_t percent_tokens(std::span<const QuestionToken> tokens, std::size_t number);

// A number written as a fraction p/q without blanks: a whole p with an optional sign, "/" and a whole
// q above 0, both below 2^53 ("1/2", "-3/2"). It is one value, never p: "1/0", "1/2.5", "1/1e400",
// "1/99999999999999999999" and a chain "1/2/3" are no fractions, and neither are the digits of a name
// ("spin-1/2") or a power ("m^1/2"). The fraction takes the "/" and q after its numerator.
struct WrittenFraction {
    double value = 0.0;
    std::string text;  // as written, a minus sign as "-": "1/2", "-3/2"
};
inline constexpr std::size_t kFractionTokens = 2;
std::optional<WrittenFraction> read_fraction(std::span<const QuestionToken> tokens, std::size_t number,
                                             std::optional<bool> atomic_states = std::nullopt);

// Whether the text is one or more digits, 0 to 9, and nothing else.
bool is_digits(std::string_view s);

// Words and signs of mathematics that make a value beside them an expression. A function is written
// before its argument: "sqrt", "exp", "ln", "sin" and their kin, the root signs ("√"), "root" ("root 2"),
// TeX's "frac" and "power" after "to the" ("2 to the power of 3"). A constant is an operand of its own:
// "pi" and "π" (not the pion "pi+" or "pi-"), and "e" raised to a power ("e^2").
bool is_function_token(std::span<const QuestionToken> tokens, std::size_t k);
bool is_constant_token(std::span<const QuestionToken> tokens, std::size_t k);

// The function or constant that a value written from `k` starts with, past "the", the degree of a root
// and a TeX backslash ("the square root of 3", "cube root of 8", "\sqrt{2}", "\pi"); none when the value
// starts with no function or constant.
std::optional<std::size_t> function_start(std::span<const QuestionToken> tokens, std::size_t k);

// Whether the token at `k`, right after a value (its number or fraction and its unit), goes on with an
// operator ("+", "-", "*", "/" or "^"; the tokens write U+2212 and the multiplication signs so) and a
// further operand, a signed number, a function or a constant, or an unfinished expression ("3-1",
// "1/sqrt(2)", "2 pi", "1/"): the value is then the first operand of an expression. A range ("400-700
// nm") is none.
bool continues_expression(std::span<const QuestionToken> tokens, std::size_t k);

// The tokens with each simple multiple of pi or of c that stands as a value made the number and unit it
// writes: "θ = π/3" 60 deg, "3π/4" 135 deg, "π/2 rad" 90 deg (its radian taken), "π/7" its radians'
// double where its degrees do not end, "v = c/2" 0.5 c, "2c/3" its double in c; never an operand or an
// argument ("h/2π", "sin(π/3)", "π/2 + 1"). None when no multiple stands as a value, so that a question
// without one is not copied. Linear in the tokens.
std::optional<std::vector<QuestionToken>> with_constant_multiples(std::span<const QuestionToken> tokens);

// A value written with a multiplier before it: a fraction of it ("half of 600 K", "a third of 2 eV", "1/3
// of 2 eV"), a multiple ("twice 300 K", "double the 5 eV", "three times 1.2 MeV") or a share ("10 % of 50
// eV"), the multiplier in words or in digits, the value's number too ("twice six hundred kelvin"). The
// value it makes is worked out exactly (decimal_times) and written as one Number in place of the
// multiplier and the number, its unit kept ("300 K"). Where no exact value is made, as for a temperature
// on a scale that does not start at zero ("half of 20 °C"), the tokens stay as written, and the value is
// the value of no input.
struct MultipliedValue {
    std::size_t number = 0;  // the value's Number token in the tokens given back
    std::string words;       // the multiplier and the value as written ("half of 600 K")
    bool applied = false;    // its number is the value made; else the number as written
};
struct MultipliedTokens {
    std::vector<QuestionToken> tokens;
    std::vector<MultipliedValue> values;  // in token order
};
// None where no multiplier stands before a value, so that a question without one is not copied. Linear
// in the tokens.
std::optional<MultipliedTokens> with_multiplied_values(std::span<const QuestionToken> tokens);

// The last token of the expression that goes on at `k` (see continues_expression): every further
// operator and operand with its unit, its functions and its brackets; k - 1 when no expression goes on
// there.
std::size_t expression_end(std::span<const QuestionToken> tokens, std::size_t k);

// The last token of the expression that a function or a constant starts at `start` ("sqrt(3)",
// "√√2", "exp(exp(1)) + 1", "pi/2", "sqrt("); the token before it (or 0) when none starts there.
std::size_t function_expression_end(std::span<const QuestionToken> tokens, std::size_t start);

// Whether the Number at `number` is the argument of a function written before it, directly or inside
// its brackets ("sqrt(3)", "√2", "ln 2", "exp(exp(1))"). Such a number is no value either.
bool follows_function(std::span<const QuestionToken> tokens, std::size_t number);

// The sign a word at `k` writes for the unsigned number right after it: -1 or +1, 0 for none.
// "negative" and "positive" always sign it ("m2 = negative 1/2"); "minus" and "plus" where nothing
// before them is an operand they could take: at the text's start, after a mark ("=", ":", "(", ",") or
// a small word ("at minus 100 degrees Celsius", "is minus 5"). After a value, a name or "or" they are
// operators ("3e8 m/s minus 100 m/s", "the speed of light minus 1 m/s", "plus or minus 0.1").
int sign_word_at(std::span<const QuestionToken> tokens, std::size_t k);

// Whether the Number at `number` is an operand after an operator that no value before it takes: "/2",
// "= - 13.6 eV", the 3 of a unit "m^-3" read on its own. Such a number is no value either.
bool follows_operator(std::span<const QuestionToken> tokens, std::size_t number);

// What a value is compared with when the words at `k`, right after it and its unit, compare it: "above"
// or "below", or "more", "less", "greater", "higher" or "lower" with "than". The phrase after them runs
// from its first word that is no stop word to the next stop word ("0.1 eV above the chemical potential at
// 300 K": chemical, potential). None when no comparison starts at `k`.
struct Comparison {
    // The phrase names an energy level: the chemical potential, the Fermi energy or level, the barrier's
    // top, bottom or height, the ground state, a band or its edge, a gap, a threshold, the vacuum level,
    // a minimum or maximum, any level.
    bool level = false;
    // The phrase names where a value is measured from: a direction, an axis, the ground.
    bool reference = false;
    // A number follows instead of a phrase ("3 eV less than 4 eV").
    bool number = false;
    // The phrase's last word, normalised, the thing it names ("potential"); empty without a phrase.
    std::string head;
};
std::optional<Comparison> read_comparison(std::span<const QuestionToken> tokens, std::size_t k);

// Words before a value that write it as a bound of its quantity rather than its value, and the side they
// keep the quantity on: below it ("less than", "shorter than", "below", "under", "at most", "up to") or
// above it ("more than", "longer than", "above", "over", "at least", "exceeding"); the words they take,
// from `k`. None where no bound starts at `k`.
struct ValueBound {
    bool upper = false;  // the value is the largest the quantity takes
    std::size_t words = 0;
};
std::optional<ValueBound> bound_at(std::span<const QuestionToken> tokens, std::size_t k);

// Whether a word written after a number has the shape of a unit that no unit reader reads: after a
// prefix the program lacks ("TeV", "Gyr", "teraelectronvolts"), not in the table ("Å"), in another letter
// case ("tev"), run on ("TeVV", "uu"). Ordinary words ("protons", "am") and element symbols ("Tc") are not.
bool is_unread_unit_word(const QuestionToken& token);

// The dimension of a unit no reader reads, as a value written in it is weighed by its kind though never
// placed: a unit of the table after a prefix it lacks ("TeV" an energy, "Gyr" a time), or one the
// table does not hold ("Å" a length, "u" a mass, "week" a time); none where it is no unit known so.
std::optional<Dimension> unread_unit_dimension(std::string_view unread_unit);

// The words of a unit no reader reads at `k`: one such word (is_unread_unit_word), or two, a unit in
// words after a prefix the words' reader lacks ("teraelectron volts"), "light years" or TeX's "\AA";
// 0 where none.
std::size_t unread_unit_words(std::span<const QuestionToken> tokens, std::size_t k);

// A number as a question writes it, read the same way whatever it may be placed on: the fraction it
// starts, the unit and the per cent sign after it, the expression it is an operand of, and a word after
// it shaped like a unit that no reader reads.
struct WrittenValue {
    std::size_t number = 0;                   // its Number token
    std::optional<WrittenFraction> fraction;  // "1/2" is one value, never 1
    std::size_t last = 0;                     // the number, or the fraction's denominator
    std::optional<UnitReading> unit;          // read after `last`
    std::size_t percent = 0;                  // tokens after `last` that write it in per cent ("%", "per cent")
    // The first token after the value: after its unit, or after the "%" that takes its one token even
    // where a unit goes on ("%/s"), or after the word of a unit no reader reads.
    std::size_t after = 0;
    // The value's last token; for an operand of an expression, the expression's last token.
    std::size_t end = 0;
    // An operand of an expression or the argument of a function ("3-1", "/2", "1/sqrt(2)", "√2",
    // "2 pi"): the value of no input.
    bool expression = false;
    std::string unread_unit;  // the words after it shaped like a unit that no reader reads ("TeV")
    // A sign written as a word before the number ("minus 100 degrees"): the value is the number's negative.
    bool negative = false;
    // The constant of nature the value is written for ("the speed of light is 3.00 x 10^8 m/s", "use
    // h = 6.63e-34 J s"), by its name ("the speed of light"); empty when none. Such a value is the
    // constant's, never an input's.
    std::string_view constant;

    // Its first token: the sign word before its number ("minus" of "minus 100"), else the number.
    std::size_t first() const { return negative && number > 0 ? number - 1 : number; }

    double number_value(std::span<const QuestionToken> tokens) const {
        const double x = fraction ? fraction->value : tokens[number].value;
        return negative ? -x : x;
    }
    // The number, or the fraction, as written, with a sign written as a word: "-100" for "minus 100".
    std::string number_text(std::span<const QuestionToken> tokens) const {
        return (negative ? "-" : "") + (fraction ? fraction->text : tokens[number].raw);
    }
    // No unit, or one of no dimension ("%").
    bool plain() const { return !unit || unit->unit.dim.is_dimensionless(); }
};
// The written value whose number is the Number at `number`, which must lie within the tokens.
// `atomic_states` as for is_name_number.
WrittenValue read_written_value(std::span<const QuestionToken> tokens, std::size_t number,
                                std::optional<bool> atomic_states = std::nullopt);

// How the number of a written value stands to a unit named for it (number_in_named_unit): written with
// its unit, or with a word of a unit no reader reads, such as "u", or a prefix the unit table lacks
// before one of its units ("7 TeV" is 7000 in GeV, shifted exactly). None where no unit is written.
std::optional<NumberInNamedUnit> written_in_named_unit(std::span<const QuestionToken> tokens, const WrittenValue& value,
                                                       std::string_view named);

// A coupling of angular momenta written in its bracket notation: a 3j symbol "(j1 j2 J; m1 m2 M)", or
// the bra-ket of a Clebsch-Gordan coefficient "⟨j1 m1; j2 m2|J M⟩" ("<…|…>", TeX's "\langle …
// \rangle", the ";" between the pairs left out, or the pairs in the ket). Its numbers are one value
// together: read whole into the six inputs, or not at all, never one by one. Written with symbols
// ("⟨j₁ m₁; j₂ m₂|J M⟩") it names what is asked.
enum class NotationKind : std::uint8_t { three_j, bra_ket };
inline constexpr std::size_t kNotationValues = 6;
struct WrittenNotation {
    NotationKind kind = NotationKind::three_j;
    std::size_t first = 0, last = 0;  // its tokens, the brackets included
    // The token of each value in the notation's order of meaning: the first angular momentum and its
    // projection, the second and its projection, the total and its projection; meaningful when whole.
    std::array<std::size_t, kNotationValues> values{};
    // Every value and bracket written as the notation writes them; a broken one ("(2 1 1; 0 0",
    // "⟨1 1; 1 -1|") is the notation's marks with numbers that do not make it.
    bool whole = false;
    // Its values are symbols (Word tokens), not numbers; such a one is always whole.
    bool symbols = false;
};
// The notations of the tokens in order, of numbers whole or broken and of symbols whole; a bracket
// that opens none ("(2 eV)", "x < 5; y", "(see eq. 3)") is passed over. Linear in the tokens.
// `atomic_states` as for is_name_number.
std::vector<WrittenNotation> read_notations(std::span<const QuestionToken> tokens, bool atomic_states);
// The notation's tokens as written ("(2 1 1; 0 0").
std::string notation_text(std::span<const QuestionToken> tokens, const WrittenNotation& notation);

// A notation as a model writes a capability's result in it ("⟨j1 m1; j2 m2|J M⟩"): its kind, its text
// and the symbol of the input each value goes to, in the order of WrittenNotation::values.
struct NotationShape {
    NotationKind kind = NotationKind::three_j;
    std::string text;
    std::array<std::string, kNotationValues> symbols;
};
// The shape of a text that is one whole notation written with symbols, nothing before or after it;
// none otherwise.
std::optional<NotationShape> read_notation_shape(std::string_view text);

// A result written as a letter with one value raised and two lowered, "d^j_{m' m}" (a rotation matrix
// element): the letter and the symbols of the raised value and the two lowered ones, in order; none for
// any other text. Its numbers ("d^{1/2}_{1/2,-1/2}", "d^1_{10}") are one value together, as a bracket
// notation's are.
struct ScriptShape {
    std::string letter;
    std::array<std::string, 3> symbols;
};
std::optional<ScriptShape> read_script_shape(std::string_view text);

// The exact SI value of the constant of nature named `constant` (as a WrittenValue names it), NaN for a
// name of none.
double nature_constant_si(std::string_view constant);

// Whether an input with this symbol and meaning is itself the constant of nature named `constant` (as a
// WrittenValue names it): its symbol is one of the constant's, or its meaning names it.
bool names_constant(std::string_view constant, std::string_view symbol, std::string_view meaning);

// The word that writes the value as what has decayed, gone, been lost or used ("75% decayed", "the
// fraction that has decayed is 0.75"), in lower case; empty when none does, or when a word of what
// remains comes first ("25% remains"). Read only where an input is what remains.
std::string_view gone_word(std::span<const QuestionToken> tokens, const WrittenValue& value,
                           std::optional<bool> atomic_states = std::nullopt);

// Whether the words after the value, up to the end of its clause, say that it remains ("30 % of the
// sample remains", "40% is left", "0.2 of the nuclei survive"), or a verb of remaining comes right
// before it ("retains 12.5 %"). Read only where an input is what remains.
bool written_as_remaining(std::span<const QuestionToken> tokens, const WrittenValue& value,
                          std::optional<bool> atomic_states = std::nullopt);

// Whether the question speaks of the states of an atom: of orbitals, shells, subshells or electron
// configurations, or of a state together with an atom, or with an electron where the question does not
// speak of spin. There "1s" to "7s" name s orbitals; elsewhere they are so many seconds.
bool speaks_of_atomic_states(std::span<const QuestionToken> tokens);

// Digits that are part of a name rather than a stated value: joined to a word by a hyphen ("carbon-14",
// "spin-1/2", "2-level"), written against letters that are neither a unit nor shaped like one ("2p",
// "235U"; "7TeV" states a value), read as a unit but here naming a nuclide or an s orbital ("14C", "1s"),
// or a whole number without a unit after an element's name ("carbon 14"). False for any token that is
// no Number.
// `atomic_states` is speaks_of_atomic_states of the same tokens: a reader that looks at many numbers of
// one question works it out once and passes it; without it, it is worked out where a number needs it.
bool is_name_number(std::span<const QuestionToken> tokens, std::size_t number,
                    std::optional<bool> atomic_states = std::nullopt);

// The symbol of the chemical element of this lower-case English name ("cobalt" Co, "caesium" Cs); and
// whether a word as written is an element's symbol ("Co", not "co").
std::optional<std::string_view> element_symbol_of(std::string_view name);
bool is_element_symbol(std::string_view raw);
// The atomic number of the element of this symbol as written ("He" 2), or none.
std::optional<std::int64_t> atomic_number_of_symbol(std::string_view raw);

// Digits that raise what stands before them to a power rather than state a value: after "^" ("m^2", TeX's
// "m^{2}", and the mass number of "^{14}C"), or written against a closing bracket ("(mc2)2", a
// superscript lost in copying). False for any token that is no Number.
bool is_power_number(std::span<const QuestionToken> tokens, std::size_t number);

// An array of numbers and arrays, at most three arrays deep and 2000 items each; "(0.6, 0.8)" reads as
// [0.6, 0.8], and a loose form ("[.5, +1,]") is read when the text is no JSON. None otherwise.
std::optional<Json> read_list_value(std::string_view text);

// Arrays nested along the first items of a list value: [1, 2] 1, [[1, 2], [3, 4]] 2, [] 1, [[]] 2; 0 for a
// value that is no array. A list fits a vector at depth 1 and a matrix at depth 2.
std::size_t list_depth(const Json& value);

// A JSON number's value, NaN for anything else (which then agrees with nothing).
double number_or_nan(const Json& j);

// |a - b| <= tolerance * max(|a|, |b|, 1e-300); a NaN or an infinity agrees with nothing.
bool values_agree(double a, double b, double tolerance = 1e-9);

// Two JSON numbers that agree, or two arrays of the same length whose items are values_equal in
// order; anything else (two equal strings too) is not equal.
bool values_equal(const Json& a, const Json& b);

// Toward zero and within the signed 64-bit range, NaN giving 0: defined for every double, where a
// plain cast of a large one is not.
std::int64_t int64_toward_zero(double x) noexcept;

inline bool dimensions_equal(const Dimension& a, const Dimension& b) { return a == b; }
inline bool is_dimensionless(const Dimension& d) { return d.is_dimensionless(); }

}  // namespace vorn
