// The reading of a question against one procedure capability: the state its steps share (tokens taken
// by values, the values placed, the candidate being filled) with what they read, and the steps that
// read what the question asks for and the wording that points to another capability. Each step is a
// function of the state, run in the reader's fixed order, so a step can also be run alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/reading/ask_candidate.h"
#include "ask/find/ask_capability.h"
#include "ask/words/ask_clauses.h"
#include "ask/find/ask_index.h"
#include "ask/words/ask_numbers.h"
#include "ask/words/ask_sentences.h"
#include "ask/words/ask_symbols.h"
#include "ask/reading/ask_targets.h"
#include "ask/words/ask_terms.h"
#include "ask/words/ask_tokens.h"
#include "ask/words/ask_words.h"
#include "engine/pack.h"
#include "runtime/text_pieces.h"

namespace vorn {

// Arithmetic wording: a question that divides, adds or compares quantities asks for something a
// single capability does not compute.
inline constexpr std::array<std::string_view, 30> operation_words = {
    "divided", "divide", "ratio", "times", "plus", "minus", "multiplied", "multiply", "product", "squared",
    "square", "root", "twice", "double", "triple", "half", "adding", "add", "subtract", "subtracting",
    "difference", "quotient", "reciprocal", "inverse", "percent", "percentage", "fraction", "proportion",
    "total", "combined"};

// ln(N / 15 + 1) in single precision: the IDF of a term that 15 of N documents hold. A word of the
// question with at least this IDF is rare enough to count as a mention.
float mention_threshold(std::size_t document_count);

// A kind the package knows with a dimension; a kind it does not know (the model's "number") is a
// plain number.
bool is_dimensioned_kind(const ModelPackage& package, std::string_view kind);

struct ProcedureReading;
// Whether the input's plain number is in the unit the capability's unit choice sets (the masses of a
// two-body decay in MeV/c^2 or u).
bool takes_unit_choice(const ProcedureReading& r, const InputSpec& input);

// Whether the input reads a fraction as typed ("1/2"): a plain number, of no kind the package knows.
// An input of a kind reads a number with its unit, so a fraction goes to it as its decimal.
bool reads_fraction_text(const ModelPackage& package, const InputSpec& input);

// A form of a verb that asks, normalised ("finding" of "the probability of finding it", "calculating"):
// it names nothing a capability computes.
bool names_the_asking(std::string_view word);

// A Word written in capitals and digits with at least one letter, two characters or more ("CHSH",
// "K40"; not "42", not "Bose").
bool is_capitalised_token(const QuestionToken& token);

// A word of the asked clause that names something when the capability's document lacks it: a
// capitalised, arithmetic or rare word, or an operator sign, which needs no document test.
struct ClauseMention {
    std::string word;
    bool sign = false;
    std::size_t token = 0;  // the token it is written in
};

// Two values written as the ends of a range: "from A to B", "between A and B", "A → B" (or "->"), each
// written with its symbol or not ("from n = 4 to n = 2", "n = 3 → 2", "between 400 nm and 700 nm"), or
// as two bounds of opposite sides ("shorter than 700 nm but longer than 400 nm"); both plain, both with
// units of one dimension, or the first without the unit the second is written with ("between 500 and
// 600 nm").
struct WrittenRange {
    std::size_t first = 0, last = 0;            // its tokens, "from", "between" or the first bound included
    std::array<std::size_t, 2> numbers{};       // the Number token of each end, in the order written
    std::array<std::size_t, 2> symbols{};       // the first token of each end's symbol, or npos
    bool levels = false;  // a pair of levels: an end is written with a letter of levels (SearchIndex::level_letters)
    bool shared_unit = false;  // the first end is in the unit written after the second
    // The ends of what one quantity spans ("between", two bounds), never one value of it; "from A to B"
    // may as well be a change from one value to another.
    bool span = false;
};

// A state of an atom written as its shell and subshell, "2p" (n 2, l 1), "3d", and where the question
// speaks of atoms "1s": the number and the letter written against it, s, p, d, f, g, h for l 0 to 5,
// l below n.
struct WrittenOrbital {
    std::size_t number = 0;  // the Number token; the letter is the next one
    std::int64_t n = 0;
    std::int64_t l = 0;
};

// A level written in words: "the fourth Bohr orbit" (4), "level 5" (5), "the second excited state" (two
// above the lowest), "the ground state" (the lowest).
struct WrittenLevel {
    std::size_t first = 0, last = 0;  // its tokens
    std::int64_t number = 0;
    bool above_lowest = false;  // counted from the lowest level the capability takes: ground 0, first excited 1
    bool written_number = false;  // its number is a stated Number ("level 5", "level five"), not words of a level
};

// Two levels as the ends of a range, at least one of them written in words: "from the fourth to the
// second level", "from the ground state to n = 3".
struct LevelRange {
    std::size_t first = 0, last = 0;  // its tokens, "from" or "between" included
    std::array<WrittenLevel, 2> ends;
};

// The two levels of a transition written with one letter and the subscripts of its ends: "n_i = 7 and
// n_f = 2", "n1 = 2, n2 = 4".
struct TransitionLevels {
    std::string base;                      // the letter ("n")
    std::array<std::size_t, 2> symbols{};  // each symbol's first token
    std::array<std::size_t, 2> values{};   // each value's Number token
};

// A line of a hydrogen series named with its letter ("Balmer alpha", "Lyman-β"): the series gives the
// lower level, the letter how many levels above it the upper one is.
struct SeriesLine {
    std::size_t first = 0, last = 0;  // its tokens
    std::int64_t lower = 0, upper = 0;
};

// The first line of one of hydrogen's series the tokens name ("Brackett alpha", "Balmer-ε"), or none.
std::optional<SeriesLine> first_series_line(std::span<const QuestionToken> tokens);

struct LevelsWritten {
    std::vector<LevelRange> ranges;
    std::vector<WrittenLevel> levels;  // the levels written outside the ranges, each with its noun
    std::optional<TransitionLevels> transition;
    std::optional<SeriesLine> series_line;  // none where no line, or lines of two transitions, are named
};

// A nucleus the tokens name: by its element and mass number ("iron-56", "U-238", "²³⁸U", "14C"), or as
// a particle that is one ("an alpha particle", "a deuteron", "protons", "deuterium"); `copies` is 2
// where two of them are named at once ("two deuterons", "two carbon-12 nuclei"). A particle counted by
// a number ("26 protons") or whose property is named ("the proton mass") is no nucleus named.
struct NamedNucleus {
    std::int64_t z = 0, a = 0;
    bool particle = false;  // named as a bare nucleus ("a deuteron"), not as an element's isotope
    bool isotope_name = false;  // named by an isotope's own name ("deuterium")
    std::size_t copies = 1;
};
// `name_numbers`, where given, is is_name_number of every token (QuestionWords::name_numbers).
std::vector<NamedNucleus> named_nuclei(std::span<const QuestionToken> tokens,
                                       const std::vector<bool>* name_numbers = nullptr);

// What a question writes that a choice may be written as, read once for all its choice inputs and every
// capability it is read against: its words with the digits and signs of names in place, the stems of
// its words, the contents of its kets ("|+i⟩": "+i") but those of the state it asks for, and the
// symbols of its words with the charge written against them.
struct ChoiceWriting {
    std::vector<std::string> words;
    WordSet stems;
    std::vector<std::string> kets;
    std::vector<ChoiceSymbol> symbols;
};
// Whether the tokens write "spin-" at k, the word and a hyphen with no blank either side, and a token
// right after it: the value written against the word ("spin-1/2").
bool spin_dash_at(std::span<const QuestionToken> tokens, std::size_t k);

struct QuestionWords;
ChoiceWriting read_choice_writing(const QuestionWords& question);

// A particle of the package's (SearchIndex::particles) that the question names ("an electron", "alpha
// particles", "the proton's"), and the side of a collision its words put it on: the projectile ("an
// electron beam", "a beam of muons") or what it strikes ("protons at rest", "strikes a proton", "a fixed
// proton target"). A name that is part of another thing's ("electron volt", "neutron star") names none.
struct ParticleMention {
    std::size_t particle = 0;         // its place in SearchIndex::particles
    std::size_t first = 0, last = 0;  // its tokens
    enum class Side : std::uint8_t { unsaid, projectile, target };
    Side side = Side::unsaid;
};
std::vector<ParticleMention> read_particle_mentions(const QuestionWords& question, const SearchIndex& index);

// What the steps read of a question whatever the capability, worked out once per question and index
// when it is made; a question read against many capabilities shares it.
struct QuestionWords {
    // `multiplied`: the values the tokens hold with a multiplier worked out (with_multiplied_values), which
    // outlive the words.
    QuestionWords(std::span<const QuestionToken> tokens, const SearchIndex& index,
                  std::span<const MultipliedValue> multiplied = {});

    std::span<const QuestionToken> tokens;
    bool atomic_states;              // speaks_of_atomic_states: "1s" to "7s" name orbitals
    // Whether a value is written against the word "spin" ("spin-1/2"): the steps that read such a spin
    // look no further in a question without one, as most are.
    bool spin_written = false;
    std::vector<std::string> words;  // question_words of the tokens, in order
    WordSet set;                     // the same words normalised
    AskedTerms asked_terms;
    // The noun phrase after the asked clause's verb (or the one a question without a verb opens with),
    // empty when the question asks for nothing; and its content words.
    NounPhrase asked_phrase;
    WordSet asked_set;
    std::vector<std::string> asked_heads;  // the phrase's head words, normalised
    // The dimensions the asked quantity may have: those of the kinds a phrase of the asked clause asks
    // for ("how far": a length), else those of the quantities the phrase's head noun names in the model
    // ("wavelength"), narrowed to those a noun of its complement names where it names one of them ("the
    // uncertainty in its speed"). Empty where the question asks for no quantity the model knows.
    std::vector<Dimension> asked_dims;
    // The kind is read from another clause than the asked phrase (asked_kind_clause).
    bool kind_clause_apart = false;
    // The head noun asked_dims are read from, normalised; empty where they are read from a phrase or none.
    std::string asked_noun;
    // The words of the phrase asked_dims are read from ("how", "long"), which ask a kind and name no result;
    // null where they are read from a noun or none. Points into the index.
    const std::vector<std::string>* asked_kind_phrase = nullptr;
    // The symbol the asked phrase's one head word is written as ("λ_th" of "Give λ_th for ...", "sqrt(s)"),
    // or that a phrase opening with a sign writes ("√s"); none else.
    std::optional<WrittenSymbol> asked_symbol;
    // Some procedure writes the asked symbol for one of its outputs (SearchIndex::output_symbols).
    bool asked_symbol_names_output = false;
    // A statement that asks for nothing: no question mark, no asking verb or phrase, no kind or mean asked
    // ("A spin-1/2 particle is measured along z."). Its words say what it is about, not which result.
    bool asks_nothing = false;
    // The mean the asked clause writes in angle brackets, as output meanings write one ("<r>" of "⟨r⟩",
    // "<r^2>" of "<r²>", "<1/r>"), where an output's meaning opens with it (SearchIndex::output_means);
    // empty else.
    std::string asked_mean;
    // Whether each of them is a specific word: every reading asks it of the heads it does not know.
    std::vector<bool> asked_heads_specific;
    // The normalised hyphen pieces of the phrase's complement words, in order, that may name a result no
    // capability of the reading names: specific words naming no asking, the words of units and ions left
    // out ("the energy in keV", "the energy of Be3+"). Every reading looks them up in its result words.
    std::vector<std::string> asked_complement_pieces;
    // A ratio asked as written, its one head word and the word after a slash ("v/c"); else empty.
    std::string asked_ratio;
    // A ratio asked in words after the asked phrase, "as a fraction of c" or "in units of c": the letter it
    // is a ratio to and the tokens that say so (first, one past the last); an empty letter where none.
    std::string asked_fraction_of;
    std::pair<std::size_t, std::size_t> asked_fraction_tokens{0, 0};
    // The asked heads as a capability's name may be asked by them, made once for every capability the
    // question is read against: none where the phrase opens with a stop word; each head but stop words,
    // with its normalised hyphen pieces but stop words when it is written with a hyphen.
    struct NameWord {
        std::string word;
        bool specific = false;
        bool hyphened = false;
        bool verb = false;  // the noun of the verb the question writes ("addition" of "add")
        std::vector<std::pair<std::string, bool>> pieces;  // each with whether it is specific
        // SearchIndex::capabilities_knowing of the word, null where none knows it.
        const std::vector<std::uint64_t>* knowing = nullptr;
    };
    std::vector<NameWord> asked_name_words;
    // The words that spell a unit, after a number or on their own ("kg", "kev"), as the phrase words
    // write them.
    WordSet unit_words;
    // The words of the ions the question writes ("Be3" of "Be3+"): what a result is of, not a result.
    WordSet ion_words;
    // The question's capitalised words that are index terms, normalised, in order; and the asked
    // clause's words that name something a document may lack, in order.
    std::vector<std::string> capitalised_terms;
    std::vector<std::size_t> capitalised_tokens;  // the token of each capitalised term
    std::vector<ClauseMention> clause_mentions;
    // read_comparison at every token where one starts, in token order.
    std::vector<std::pair<std::size_t, Comparison>> comparisons;
    // read_written_value of every Number token, in token order: every reading asks the same of them.
    std::vector<WrittenValue> written_values;
    // For each of them, the first token its words may come from: past the head words of the asked
    // phrase where the number follows the phrase in its clause as no value of it ("the Lorentz factor
    // for a speed of 0.6c", "Debye heat capacity of copper at 10 K": those words name the result asked
    // for, not the value given), else 0. A number the phrase is said to be ("... if the wavelength shift
    // is 0.0024 nm") or that stands right after it ("Temperature 300 K") keeps all its words; so does
    // every number, where the phrase names no result of the capability read.
    std::vector<std::size_t> words_from;
    // For each of them, where the question says whose value it is: right after "at" (a condition of what
    // the words around it speak of), or in brackets right after the words it gives, with those words,
    // normalised, nearest first. Every reading of a number capability asks it of each value.
    struct ValueCondition {
        bool after_at = false;
        std::optional<std::vector<WeightedWord>> given_by;
    };
    std::vector<ValueCondition> value_conditions;
    // is_name_number of every token, false for all but Numbers, and the numbers that label a thing
    // (names_a_thing: "product 2", "Problem 2.7"): asked of each number by every reading.
    std::vector<bool> name_numbers;
    // The values written with a multiplier before them, as the tokens hold them.
    std::span<const MultipliedValue> multiplied;
    // The values of quantities (with a unit or per cent sign) written as a bound ("at least 410 nm", "below
    // 300 K"), each as its Number token and the first token of the bound's words, in token order: a bound
    // is the value of no input. The ends of a range ("longer than 400 nm but shorter than 700 nm") are
    // read with the range; a value compared with the one before it ("2 eV more than 1 eV") is that one's
    // reference, no bound.
    std::vector<std::pair<std::size_t, std::size_t>> bounds;
    // read_list_value of every Group token, by its position, in token order: every reading reads its lists.
    std::vector<std::pair<std::size_t, std::optional<Json>>> group_lists;
    // is_power_number of every token, false for all but Numbers: every reading asks it of the numbers left.
    std::vector<bool> power_numbers;
    // The symbols written where a value may be written with them, and the numbers that may be such values.
    QuestionSymbols symbols;
    // The bracket notations of coupled angular momenta, whole or broken, in token order.
    std::vector<WrittenNotation> notations;
    // The ranges it writes, in token order, none overlapping.
    std::vector<WrittenRange> ranges;
    // The states of an atom it names by shell and subshell, in token order.
    std::vector<WrittenOrbital> orbitals;
    // The levels it writes in words, and the ends of a transition written with subscripts.
    LevelsWritten levels;
    // The values written in brackets right after another value of their kind, which they restate ("60% of
    // the speed of light (180,000 km/s)", "1 eV (1.6e-19 J)"), each by its brackets' tokens: the value
    // written first is the one given, and a restatement is no value of its own.
    std::vector<std::pair<std::size_t, std::size_t>> restatements;
    // The counts it writes in words before the things they count ("three photons").
    std::vector<CountInWords> counts;
    // The normalised words of every token but stop words, as value_context_words takes them: every
    // reading asks for the words around each value.
    TokenContextWords context_words;
    // one_electron_atom: every reading on a capability that takes an atomic number asks it.
    std::optional<std::int64_t> one_electron_atom;
    // What it writes that a choice may be written as, and the nuclei it names: every reading of a
    // capability with a choice input, or with an atomic number, asks the same.
    ChoiceWriting choice_writing;
    std::vector<NamedNucleus> nuclei_named;
    // The particles it names, in token order: every reading of a capability with a particle's mass asks.
    std::vector<ParticleMention> particles_named;
    // The parts of its sentences: the phrases that name a case or a particle, and whose each value is.
    SentenceParts sentences;
    // For each written value, whether it qualifies a thing that is not what the question is about ("a
    // neutron moving at 2200 m/s" beside "the wavelength of the electron"); and whether any does.
    std::vector<bool> values_of_another_thing;
    bool any_value_of_another_thing = false;
    // The normalised word of each Word token that is no stop word, whole (not split at its hyphens), as
    // the words that name a value and the words of its sentence are compared; empty for other tokens.
    std::vector<std::string> whole_words;
    // For each written value: value_context_words from the first token its words may come from
    // (words_from) and from the start (the same where those are one), shared with the readings that
    // take them whole; null for a value no words place (an expression, a constant's value, a name's
    // digits, a restatement).
    struct ValueContext {
        std::shared_ptr<const std::vector<WeightedWord>> context, whole_context;
    };
    std::vector<ValueContext> value_contexts;

    // The comparison that starts at token k, or nullptr.
    const Comparison* comparison_at(std::size_t k) const;
    // The list read from the Group token at k, which must be one; none where it is no list of numbers.
    const std::optional<Json>& group_list(std::size_t k) const;
    // The written value whose number is the Number token at k, which must be one, and the first token
    // its words may come from.
    const WrittenValue& written_value(std::size_t k) const;
    // Its position in written_values, and so in words_from and value_conditions.
    std::size_t written_index(std::size_t k) const;
    std::size_t value_words_from(std::size_t k) const;
    // The value written with a multiplier whose Number token is at k, or nullptr.
    const MultipliedValue* multiplied_at(std::size_t k) const;
    // The first token of the bound's words of the value whose Number token is at k, or none.
    std::optional<std::size_t> bound_of(std::size_t k) const;
};

// Whether the number of a written value labels the thing named right before it ("the momentum of product
// 2", "Particle 1 has", "body 2", "Problem 2.7", "(Fig. 3)") rather than states a value: a bare number,
// whole or dotted, right after a word that opens a noun phrase (at the start, after a mark or a small
// word) and names no quantity of the model (SearchIndex::quantity_words), nor counts the quantity word
// after it. A level's number ("level 3") and a spin's ("spin 1") are values of their quantities.
bool names_a_thing(std::span<const QuestionToken> tokens, const WrittenValue& value,
                   std::span<const std::string> whole_words, const SearchIndex& index);

// The words around a value the question states and, where the question says whose value it is (right
// after "at", or in brackets right after the words it gives), the words that may say it is a result: the
// words around it still place it.
struct ValueWords {
    // Shared, not copied: most readings of a number capability take the same words of each value
    // (QuestionWords::value_contexts). Null for none.
    std::shared_ptr<const std::vector<WeightedWord>> context_words;
    std::optional<std::vector<WeightedWord>> condition_context;
    std::span<const WeightedWord> context() const {
        return context_words ? std::span<const WeightedWord>(*context_words) : std::span<const WeightedWord>();
    }
    std::span<const WeightedWord> result_context() const { return condition_context ? *condition_context : context(); }
};

// What the steps of a reading set, by part (ReadingPart; reading_steps says which step reads and changes
// which): a value, so that a test may run one step on two states and compare its work on each.
struct ReadingState {
    // part_tokens: one flag per token, the token belongs to a value already read.
    std::vector<bool> used_tokens;
    // part_inputs: the values placed, by symbol.
    InputsRead inputs_read;
    // The candidate: its inputs and needs (part_assembled), doubts (part_doubts), implied values
    // (part_implied), unread count (part_unread), asked output (part_asked) and score (part_score).
    AskCandidate candidate;
    // part_doubts: the words of units no reader reads that a doubt of the candidate already names.
    WordSet unread_units;
    // part_waiting: values written with a symbol that names no one input for sure, and values with a unit
    // that the number step left open, no words placing them (with their words): for read_companion_values.
    std::vector<SymbolPair> unsure_symbols;
    struct LeftValue : ValueWords {
        const WrittenValue* written = nullptr;
    };
    std::vector<LeftValue> left_values;
    // part_unread: the numbers the number step counted as unread (their tokens), which a count may take back.
    std::vector<std::size_t> unread_numbers;
    // part_unread: the values with a unit that read_companion_values left unread, each with whether an
    // input of its kind may take it by its words, so that only which one is unclear (read_kind_fit).
    struct UnreadCompanion {
        const WrittenValue* written = nullptr;
        bool may_be_placed = false;
    };
    std::vector<UnreadCompanion> companions_unread;
    // part_inputs: the written values placed on inputs (place_input_value): each input's position and the
    // value's Number token.
    std::vector<std::pair<std::size_t, std::size_t>> placed_numbers;
    // part_unread: the first Number tokens of the values written with a symbol that the reading counts
    // unread and places nowhere (leave_unplaced).
    std::vector<std::size_t> left_unplaced;
    // part_origins: the inputs (one bit each by position) whose value is a zero written without a unit ("at
    // t = 0"), the origin its quantity is counted from, which a value of its kind with a unit may replace.
    std::uint64_t zero_origins = 0;
    // part_cases_apart: the inputs (bits by position) that took the value of a case the question names
    // before its numbers were read (read_cases_named_apart): a stated value left unread takes it back.
    std::uint64_t cases_named_apart = 0;
    // part_asked: the output the question asks for the other side of ("what fraction has decayed" of the
    // fraction remaining), where it asks for no output but that: scored as the output asked.
    std::optional<std::string> opposite_of_asked;
    // part_notation: the question writes the notation of this capability's result, which names the result.
    bool named_by_notation = false;
    // part_asked: how the asked result was read where the question's words do not name it as an output:
    // the question names the capability itself ("Rest energy: m = 1 g"), which gives its main result; it
    // asks for the share of one side ("what fraction of the beam is transmitted"), which is that side's
    // output; or it names the output's kind ("stopping voltage" of a stopping potential).
    enum class AskedBy : std::uint8_t { words, name, share_of_side, kind };
    AskedBy asked_by = AskedBy::words;
    // Asked by the name where the asked words fit several outputs alike, the main result not among them
    // ("de Broglie wavelength" of a wavelength and a relativistic wavelength, the main result the latter
    // in nm): the main result is taken, but not as named.
    bool named_over_a_tie = false;
    // part_asked: the question says the asked output in one of the phrases its record declares
    // (OutputSpec::phrases: "emits most", "on average"), which name it as its own words would.
    bool asked_in_phrase = false;
    // part_unit_choice: the choice of the unit choice the values written in its units are in ("M = 209.98
    // u": u); none where none is, or where they are in more than one (mixed_unit_choices).
    std::optional<std::size_t> values_unit_choice;
    bool mixed_unit_choices = false;
    // part_unit_values: the inputs of the unit choice (bits by position) placed from a number written in a
    // unit of the choice, and from a number written bare that is not 0 (place_input_value).
    std::uint64_t choice_unit_values = 0;
    std::uint64_t choice_bare_values = 0;
    // part_inputs: the inputs (by position) placed from a value written with a multiplier, with the value
    // they took: assemble_inputs says those that keep it (AskCandidate::multiplied).
    struct MultipliedInput {
        std::size_t input = 0;
        InputValue value;
        const MultipliedValue* multiplied = nullptr;
    };
    std::vector<MultipliedInput> multiplied_inputs;
};

struct ProcedureReading : ReadingState {
    // A fresh reading: the capability's key copied into the candidate, no token taken, no value read.
    ProcedureReading(const SearchIndex& index, const ModelPackage& package, const ProcedureSpec& capability,
                     std::span<const QuestionToken> tokens);
    // The same with the question's words made for this index at hand.
    ProcedureReading(const SearchIndex& index, const ModelPackage& package, const ProcedureSpec& capability,
                     const QuestionWords& question);
    ProcedureReading(const ProcedureReading&) = delete;
    ProcedureReading& operator=(const ProcedureReading&) = delete;

    // What the reading reads; all of it outlives the reading and is never changed by it.
    const SearchIndex& index;
    const ModelPackage& package;
    const ProcedureSpec& capability;
    std::span<const QuestionToken> tokens;
    const float threshold;  // mention_threshold of the index's documents

    const QuestionWords& question() const { return *question_; }
    // The capability's words: the index's own, or made for a record the index was not built from.
    const CapabilityWords& words() const { return indexed_words_ != nullptr ? *indexed_words_ : *made_words_; }
    // The position of the capability's words in the index's reading_words, or none for words made apart.
    std::optional<std::size_t> indexed_position() const {
        if (indexed_words_ == nullptr) return std::nullopt;
        return static_cast<std::size_t>(indexed_words_ - index.reading_words.data());
    }

    // The package's kind of one of the capability's inputs (InputWords::kind).
    const KindSpec* input_kind(const InputSpec& input) const;

private:
    void start();

    std::optional<QuestionWords> own_question_;
    const QuestionWords* question_ = nullptr;
    const CapabilityWords* indexed_words_ = nullptr;
    std::optional<CapabilityWords> made_words_;
};

// Whether a value compared with something (read_comparison) states a difference from it, the value of
// no input: the compared phrase names an energy level, a stated number ("3 eV less than 4 eV") or an
// input of the capability, by its symbol ("0.1 eV above mu") or by a word of its meaning ("2 eV above the
// work function"; "2 eV above the energy" is no energy either). A direction or the ground is where a
// value is measured from, not an input: an angle above the direction of motion and a voltage above
// ground are values.
bool is_difference(const ProcedureReading& reading, const Comparison& comparison);

// The texts one after another, made in one piece: the steps write a doubt for most of the capabilities
// a question is read against.
std::string text_of(std::initializer_list<std::string_view> pieces);

// The doubt of a value written as an expression for the input with this symbol.
std::string expression_doubt(std::string_view symbol);
// The doubt of a fraction written for a whole-number input with this symbol.
std::string fraction_doubt(std::string_view symbol);
// The doubt of a word after a number shaped like a unit that no reader reads ("TeV is not a unit this
// program reads"); and the step that adds it, once for each word however often the question writes it.
std::string unread_unit_doubt(std::string_view word);
void doubt_unread_unit(ProcedureReading& reading, std::string_view word);

// The unit written after a list that ends at token `last` ("MeV/c", "TeV/c", "kg*m/s"): the longest run of
// at most seven tokens after it, a blank only before the first, whose text the form reads as the unit of a
// list (the unit parser's, a prefix it lacks, the atomic mass unit); its text and the tokens it takes.
struct ListUnit {
    std::string text;
    std::size_t tokens = 0;
};
std::optional<ListUnit> unit_after_list(std::span<const QuestionToken> tokens, std::size_t last);

// The value a list written in the question gives a list input, the list read as the form reads the same
// text: the list as written where no unit follows it; where a unit follows ("(1000, 2000, 3000) MeV/c",
// "[0.03, 0, 0.04] TeV/c"), its numbers in the unit the input's meaning names, each shifted exactly as the
// form shifts them. None, with a doubt, the list's tokens and its unit's taken and the list counted unread,
// where the form would refuse it: a unit it does not read or of another kind, a unit on a list of pure
// numbers, two units. `last` is the list's last token (its group, or its last number).
std::optional<InputValue> list_input_value(ProcedureReading& reading, const InputSpec& input, Json list,
                                           std::size_t first, std::size_t last);

// The value a bracket group gives a list input: list_input_value of its list of numbers; a list in square
// brackets with a unit after its entries ("[30 GeV/c, 0, 40 GeV/c]") read by the form from its text, or
// left open with the form's refusal as the doubt; none for any other group.
std::optional<InputValue> group_list_value(ProcedureReading& reading, const InputSpec& input, std::size_t group);

// The list written after a list input's symbol as a run of numbers ("p1 = 30, 0, 40 GeV/c", "p1 = (1, 2,
// 3"), whose first number is at `first`: list_input_value of the run; none, with a doubt, the run taken
// and counted unread, where the run is no list (a bracket before it that is not closed after it). A run
// whose numbers carry units of their own ("p1 = (1 GeV/c, 500 MeV/c, 0)") is read by the form from the
// text it writes, or left open with the form's refusal as the doubt.
std::optional<InputValue> written_list_run(ProcedureReading& reading, const InputSpec& input, std::size_t first);

// A value given for a constant of nature ("c = 3e8 m/s") is placed on no input, and the answer is
// computed with the program's own exact value: where the value given differs from it, a doubt says so,
// once for each value.
void doubt_stated_constant(ProcedureReading& reading, const WrittenValue& value);

// The position of one of the capability's inputs in its list.
inline std::size_t input_position(const ProcedureSpec& capability, const InputSpec& input) {
    return static_cast<std::size_t>(&input - capability.inputs.data());
}

// Why a written value cannot be the value of one of the capability's inputs. Every step that places a
// number asks this one question, so that a rule added here holds for all of them.
enum class ValueMisfit : std::uint8_t {
    none,
    expression,           // an operand of an expression or the argument of a function ("sqrt(3)", "3-1")
    unread_unit,          // a word shaped like a unit that no reader reads is written after it ("7 TeV")
    unit_of_other_kind,   // a dimensioned input, and no unit of its dimension
    unit_on_pure_number,  // a unit with a dimension, for an input that is a pure number
    fraction_for_whole,   // a fraction that is no whole number, for a whole-number input ("n = 3/2")
    gone,                 // written as what has decayed, for an input that is what remains ("75% decayed")
    share_for_count,      // a percentage or a part of a whole, for an input that counts things ("75% of N0")
    out_of_range,         // outside the range the input declares (a fraction of 1e20)
    constant,             // written as the value of a constant of nature ("the speed of light is 3e8 m/s")
    unit_not_named,       // for a plain number in the unit its meaning names, a unit of that kind another
                          // factor away ("3727 MeV/c^2" for a mass in u)
    units_of_two_choices, // numbers of one unit choice written in two of its units ("M = 209.98 u, m1 =
                          // 105.66 MeV/c^2")
    another_thing,        // for a capability of one particle, a value of another particle than the one the
                          // question is about ("struck by a neutron moving at 2200 m/s")
    bound,                // written as a bound of its quantity ("at least 410 nm"), whatever the input
    unworked_multiple,    // a multiple of a value that no exact value is made of ("half of 20 °C")
};
// Without `as_written`, the misfit of the number and its unit alone, as though misfit_as_written found none.
ValueMisfit value_misfit(const ProcedureReading& reading, const WrittenValue& value, const InputSpec& input,
                         bool as_written = true);
// ValueMisfit::bound or ::unworked_multiple where the question writes the value so, the value of no input
// whatever its words; ValueMisfit::none otherwise.
ValueMisfit misfit_as_written(const ProcedureReading& reading, const WrittenValue& value);
// The doubt of such a value, its words quoted ("'at least 410 nm' is a bound, not a value").
std::string as_written_doubt(const ProcedureReading& reading, const WrittenValue& value, ValueMisfit misfit);
// The unit text a value written with a unit takes on an input of `kind`: unit_text_for its dimension,
// or the radian per its unit for an angular frequency written in reciprocal seconds where the words
// before the value name an angular frequency ("ω = 1e15 s⁻¹" rad*(s^-1)); none when it does not fit.
std::optional<std::string> unit_text_on_input(const ProcedureReading& reading, const WrittenValue& value,
                                              const KindSpec& kind);

// The number a value written with a unit is for a plain-number input whose meaning names a unit
// (InputSpec::unit): the number itself where the unit is the one named ("4.002603 u", "0.938 GeV" for
// GeV/c^2), shifted exactly where it is a power of ten away ("938 MeV" 0.938); none for any other.
std::optional<double> number_in_named_unit(const ProcedureReading& reading, const WrittenValue& value,
                                           const InputSpec& input);

// The choice of the capability's unit choice a value is written in, a unit of it or one a power of ten
// away ("M = 209.98 u", "M = 0.13957 GeV/c^2" for the choice MeV), with how its number stands to that
// unit; none for any other value, and in a capability without a unit choice.
struct ChoiceReading {
    std::size_t choice = 0;
    NumberInNamedUnit number;
};
std::optional<ChoiceReading> written_in_unit_choice(const ProcedureReading& reading, const WrittenValue& value);

// Whether the word of a unit no reader reads after a value ("u", "TeV") is of the kind of a unit one of
// the capability's inputs names, or of its unit choice: then the number step reads it without a doubt.
bool names_an_inputs_unit(const ProcedureReading& reading, const WrittenValue& value);
// A value written in the package's atomic mass unit ("20.18 u", "39.95 Da", "4 amu") is a mass: the unit
// table reads "u" as the micro prefix and holds no other of its names, so the question's words give such
// a value its unit themselves (scaled to kg), and the reading places it in kg.
void read_in_atomic_mass_unit(std::span<const QuestionToken> tokens, const NamedMassUnit& unit, WrittenValue& value);
bool written_in_atomic_mass_unit(const SearchIndex& index, const WrittenValue& value);
// Whether an input of the capability is a mass with its unit: only such a one waits for a value written
// in the atomic mass unit that no words place (a plain number in u is placed by the unit its meaning names).
bool takes_a_mass(const ProcedureReading& reading);

// Whether a number with no unit is written before one of the capability's symbols, which it then
// multiplies: against it, or with a blank where no value of the symbol follows it ("E = 0.1 V0,
// V0 = 2 eV"; not the list "A 56 Z 26"). The value is an expression, and the symbol no unit.
bool multiplies_symbol(const ProcedureReading& reading, const WrittenValue& value);

// Whether the value qualifies another particle than the one a capability of one particle's mass is about
// (QuestionWords::values_of_another_thing), and the doubt that says so ("2200 m/s is said of 'a neutron',
// not of what the question asks about").
bool of_another_thing(const ProcedureReading& reading, const WrittenValue& value);
std::string another_thing_doubt(const ProcedureReading& reading, const WrittenValue& value);

// The doubt that says why the value is not the input's; none for ValueMisfit::none.
std::string misfit_doubt(const ProcedureReading& reading, const WrittenValue& value, const InputSpec& input,
                         ValueMisfit misfit);

// How a value came to its input: written out after its symbol ("n: 3"), or placed by the words around
// it. A whole-number input keeps a number written out as the number it is (3.0), for the engine to
// check, and takes a number placed by its words as that whole number.
enum class Placement : std::uint8_t { written_out, by_words };

// The input takes the value, placed from the written value (nullptr where no written number gives it),
// where it holds none: whether it took it. A step that adds to the inputs places with it. A zero written
// without a unit for an input of a dimension is kept as an origin (ProcedureReading::zero_origins), and a
// number of the unit choice's inputs as written in a unit of it or bare (choice_unit_values).
bool place_input_value(ProcedureReading& reading, const InputSpec& input, InputValue value, const WrittenValue* written);
// The same over a value the input holds: only a step that declares it replaces the inputs (a value written
// with its symbol over one read otherwise, as given twice), or replaces the marks of those it holds (a
// value of its kind with a unit over an origin).
void replace_input_value(ProcedureReading& reading, const InputSpec& input, InputValue value, const WrittenValue* written);

// The value an input takes from a written value that fits it: a quantity's number with the unit its
// kind reads (a fraction as its decimal, "4/5 c" 0.8 c), a percentage as its fraction unless the input
// is in percent, a fraction as typed for a half-integer input ("1/2"), a number in the unit the input's
// meaning names (number_in_named_unit), else the number.
InputValue input_value_of(const ProcedureReading& reading, const WrittenValue& value, const InputSpec& input,
                          Placement placement);

// The number at token k, where the number step left it unread (unread_numbers), is read now: no longer
// counted unread.
void read_unread_number(ProcedureReading& reading, std::size_t k);

// ---- The reading, step by step, in the reader's order ----------------------------------------------

// The choice of the capability's unit choice the values are written in (values_unit_choice).
void read_values_unit_choice(ProcedureReading& reading);

// The bracket notations of coupled angular momenta: read whole into the inputs of the capability whose
// result the model writes in that notation, or left unplaced; a broken one with a doubt. No number of
// one is placed by itself. A notation written with symbols names the capability written in it, and is
// a doubt for one written in another notation.
void read_notation_values(ProcedureReading& reading);
// A result written in the capability's script notation with numbers ("d^1_{1,0}" of "d^j_{mp m}"): the
// numbers go to the inputs the notation places them on, all of them, where it is written once and each
// fits its input; none otherwise.
void read_script_values(ProcedureReading& reading);
// A spin written against its word ("spin-1/2", "spin-3/2 state", the same value however often) goes to
// the capability's spin or angular-momentum quantum number.
// A capability without one spin but with a first and a second angular momentum takes the spin of two
// particles written once ("two spin-1/2 particles") on both. A term symbol written as physicists write a
// state ("2P3/2": 2S + 1 = 2, L = 1, J = 3/2) gives the spin, the orbital and the total angular momentum
// of a capability that takes the three; J must be one the two couple to. Two different ones written
// place none.
void read_spin_values(ProcedureReading& reading);
// Two angular momenta written with letters of their own, each with its projection written m with that
// letter for subscript ("l = 1, m_l = 0 with s = 1/2, m_s = 1/2"), on a capability with a first and a
// second angular momentum whose symbols the question does not write: the first written to the first,
// the other to the second, each projection with its own.
void read_lettered_angular_momenta(ProcedureReading& reading);
// A qubit's amplitudes, on the inputs of the real and the imaginary part of each, the first amplitude
// the one of |0> and each named by what its parts are of ("alpha"): from a state written once as a sum
// of both kets with their coefficients ("0.6|0> + 0.8i|1>", "0.6|0⟩ − i|1⟩"), else each from a value
// written once after the amplitude's name or letter ("α = 0.6", "beta: 0.8i", "α = 0.6 + 0.8i"). A ket
// without a coefficient, a coefficient that is an expression, or two states leave them open.
void read_amplitude_values(ProcedureReading& reading);
// The settings of parties, on the inputs of each party's first and second setting, the party named by
// what its settings are of ("Alice"): the one list of as many values written after the party's name
// ("Alice's settings at 0° and 90°", "Alice measures along 0 and 45 degrees"), in order; values before
// the last without a unit are in its unit. Values of no fit, or a list of another length, leave them open.
void read_setting_lists(ProcedureReading& reading);

// The ranges a question writes (WrittenRange), read from its values and symbols; the index gives the
// letters levels are written with.
std::vector<WrittenRange> read_ranges(const QuestionWords& question, const SearchIndex& index);

// A range written for the capability's low and high ends goes to them, the smaller value to the low end
// whichever is written first ("from n = 4 to n = 2": the upper level 4), whatever the symbols of its
// ends say ("between a = 0.2 nm and b = 0.4 nm" are an interval's ends, even where a is the box's width
// too); not where the ends are written with the symbols of two other inputs. What one quantity spans
// (WrittenRange::span) and goes to no such ends is no single value: both ends are left open, with a
// doubt that says so, unless each is written with a symbol of its own.
void read_range_values(ProcedureReading& reading);

// A value written as so much above or below what names the capability's reference level ("0.1 eV above
// the chemical potential", "0.05 eV below mu") is the relative level's, the reference taken as 0, where
// the result takes only their difference; the reply says so (AskCandidate::implied).
void read_relative_levels(ProcedureReading& reading);

// The levels a question writes in words, alone or as the ends of a range, and the two levels of a
// transition written with the subscripts of its ends.
LevelsWritten read_levels(const QuestionWords& question);

// Levels written in words go to the capability's lower and upper level, the smaller value to the lower
// whichever is written first ("from the fourth to the second level": the upper level 4), and so do the
// ends of a transition written with subscripts ("n_i = 7 and n_f = 2") and of a series line named
// ("the Lyman beta line": 3 to 1).
void read_level_values(ProcedureReading& reading);

// A level alone goes to the one input that takes a level (its principal quantum number or its level
// number), counted from its lowest value where it is counted from the ground ("the second excited state"
// of levels from 1 is 3), where no symbol gives that input its value. At its lowest level an input
// bounded below it ("l < n") takes its one value. Several different levels written for one input place
// none. A level with its number written ("level 5") is read with the ranges; one in words only
// ("the ground state") once every stated value is placed.
void read_numbered_level(ProcedureReading& reading);
void read_level_in_words(ProcedureReading& reading);

// Counts written in words ("three photons", "one marked item") go to the open inputs of plain numbers
// their words point to, by the margin numbers in digits are placed with (the words that name what they
// count name an input better than the words around a number); one whose words point nowhere stays words.
void read_word_counts(ProcedureReading& reading);
// The whole numbers in digits left, with no unit, each before what it counts or after it and ":" ("4
// qubits", "(10 qubits)", "qubits: 6"), go the same way to the inputs still open.
void read_count_values(ProcedureReading& reading);

// The states of an atom the tokens name ("For the 2p state of hydrogen", "the 1s electron of hydrogen"),
// each written as the digits of a name (`name_numbers`, is_name_number of every token).
std::vector<WrittenOrbital> read_orbitals(std::span<const QuestionToken> tokens, const std::vector<bool>& name_numbers);

// A state named by shell and subshell gives a capability that takes both a principal and an orbital
// quantum number both ("2p": n = 2, l = 1); several different states written give none.
void read_orbital_values(ProcedureReading& reading);

// Hydrogen by its name, its possessive ("hydrogen's line") or the name of one of its isotopes, whose
// atoms hold one electron too.
bool names_hydrogen(std::string_view w);

// The atomic number of the one atom with one electron the tokens name: hydrogen (not "hydrogen-like"),
// or an ion written with the charge that leaves it one electron ("He+", "Li²⁺", "Li++", "U91+"); none
// where they name no such atom, or another element beside it ("He+ and hydrogen").
std::optional<std::int64_t> one_electron_atom(std::span<const QuestionToken> tokens);

// The tokens an ion written as its element's symbol and its charge takes at k ("He+", "Li2+", "Be+3"),
// or 0: a name, neither a word of what is asked nor arithmetic.
std::size_t ion_tokens_at(std::span<const QuestionToken> tokens, std::size_t k);

// The atom a question names: hydrogen or a one-electron ion gives its atomic number to the capability's
// atomic-number input where the question gives that none.
void read_named_atom_values(ProcedureReading& reading);

// The nuclei a question names give their atomic and mass numbers to the inputs of those roles that the
// question gives none: one nucleus to a capability of one, the first and the second named to the first
// and the second of a capability of two (a bare particle only there); an atomic number alone only an
// isotope's by its own name
// ("deuterium": the capability is of the atom, and the other nuclei name no atom). Nuclei that do not
// fit give none, and a number written otherwise than the nucleus has is in doubt.
void read_named_nuclei(ProcedureReading& reading);

// Masses written right after the particle they belong to ("an electron beam (m = 0.511 MeV/c^2)",
// "protons at rest (938.272 MeV/c^2)") go to the input of the side of a collision the particle is on
// (the projectile's or the target's mass), whatever symbol they are written with.
void read_collision_masses(ProcedureReading& reading);

// The masses of the particles the question names as what it is about (name_assertion; a particle
// compared, denied, struck or a word of another noun gives none, and a doubt quotes its words), for the
// inputs it gives none: the one particle's mass where every particle so named has that one mass (an electron, or an
// electron and a positron; an electron and a proton give none), and the projectile's and the target's
// where the words put a particle on each side. A mass written for the one particle wins, in doubt
// where it is more than a hundredfold off the particle's. Each mass taken is said in
// AskCandidate::implied ("m: the electron mass, 9.1093837139e-31 kg"); an input in a unit the
// particle's mass is not written in (a nucleus's mass in u, which is its atom's) takes none.
void read_named_particle_masses(ProcedureReading& reading);

// Whether the word is one of the name of a particle the question names, where one of the capability's
// inputs is a particle's mass (the one particle's, the projectile's or the target's): the particle its
// results are of ("the wavelength of a neutron"), no result of its own.
bool names_particle_of_mass_input(const ProcedureReading& reading, std::string_view word);
// Whether the token is a word of the asked phrase's complement, opened by "of" or "for", in the phrase of a
// thing that values the reading placed describe: they stand in that phrase or in one that names it again
// or says what it is of ("lambda_th for neon atoms (20.18 u)", "of helium atoms of mass 4 u"). Such a word
// says what the result is of, as a particle's name does, no result of its own. Values placed by a
// preposition ("for n = 2", "at 300 K") describe the question's setting, not the thing.
bool described_by_values(const ProcedureReading& reading, std::size_t token);
// Whether the word links a thing to a value the reading placed that qualifies it, or names that thing:
// words of no phrase stand between the two ("a muon moving at 0.99c", "a proton travelling at 0.6c").
// They say whose the value is, no result of their own. So does the word that links two things each
// written with values the reading placed ("an alpha particle (Z1 = 2) approaching gold (Z2 = 79)").
bool links_value_to_thing(const ProcedureReading& reading, std::size_t token);

// The value an input's meaning gives for a case the question asserts ("emissivity (1 for a blackbody)" of
// "a perfect blackbody"; "0 for photons and phonons" of "photons", each thing joined by "and" or "or" a
// case of its own), for a number input the question gives none, where no value it states is left unread
// and it asserts no case of another value of that input: every naming of the case asserts it
// (name_assertion, by the form its meaning writes it in), and the last piece of a hyphened one does not
// stand alone beside it ("doubly degenerate"). A naming that does not assert it leaves the input open with
// a doubt that quotes its words ("'far from a blackbody' does not say the emissivity is 1"); each value
// taken is said in AskCandidate::implied ("Delta: 0 rad/s, on resonance"). An atomic number is the named
// atom's (read_named_atom_values).
void read_named_case_values(ProcedureReading& reading);
// The same before the numbers are read, for the inputs of no declared role the question does not speak
// of by words of their own nor by their symbol ("photons of 2 eV": the chemical potential is 0, so the
// 2 eV is the state's energy); read_named_case_values takes it back where a stated value is left unread.
void read_cases_named_apart(ProcedureReading& reading);

// Whether the words around a case or a particle at tokens [first, last] assert it, read from the parts
// of its sentence (QuestionWords::sentences): the phrase the name heads, or qualifies where that phrase's
// head carries it ("a photon gas", "a blackbody sphere", "an electron beam") or is a quantity of the
// capability ("the proton mass"), is what its sentence speaks of, whatever verb follows it. A phrase
// compared, distanced or denied ("twice as heavy as a proton", "far from being a blackbody", "no
// photons"), or standing in one that is, another party of an event with what the question is about
// ("collides with a proton", "is struck by a neutron", "made of protons"; the products of a decay are a
// product's, `role`), one no word the reader knows links, a particle before another noun ("an electron
// neutrino"), a quality that takes it back ("a massive neutrino") or one named as what a quantity the
// capability does not speak of is of ("the charge of an electron") is unasserted, and `from`..`to` are
// the words that show it. The case's form asks more: a state after the word it is named after ("on
// resonance"), one thing with its article in the singular. What a count counts ("how many photons", "the
// number of photons") is asked, no case named.
struct NameAssertion {
    enum class Verdict : std::uint8_t { asserted, unasserted, asked };
    Verdict verdict = Verdict::asserted;
    std::size_t from = 0, to = 0;  // the tokens of the construction, for the reply's words
};
NameAssertion name_assertion(const ProcedureReading& reading, std::size_t first, std::size_t last, CaseForm form,
                             QuantityRole role, bool particle);

// The last token a name at `last` stands for: the head of its phrase that carries it ("a blackbody
// sphere", "a photon gas", "an electron beam"), else `last`. Those words are read with the name.
std::size_t name_reach(const ProcedureReading& reading, std::size_t last);


// A part of the whole named in words ("the left half", "the middle third") goes to the low and the high
// end of a range whose capability takes the whole as the one other input of the ends' kind, placed with
// its unit ("the left third of a 6 nm well": 0 nm to 2 nm). Two different parts named place none.
void read_named_part_values(ProcedureReading& reading);

// Whether the question writes a pair of levels ("from n = 4 to n = 2"): it names a transition between
// them.
bool writes_level_pair(const QuestionWords& question);

// Inputs written out with their symbols as physicists write them ("E = 2 eV", "n: 3", "θ_D is 428 K",
// "motion: receding", a list "E 5 eV V0 3 eV", "β = 0.6" a speed in c): the value after the symbol
// when it suits the input, or a doubt saying why not. A value written with a symbol that names no input
// (an output, a constant, a list that pairs unclearly, a symbol that other capabilities write for a
// quantity of the value's kind, one of a letter the capability writes for its own quantities, or one
// found by its letter alone with a value of another kind) is placed nowhere, with a doubt that names the
// symbol; one written with any other symbol the capability lacks, with a unit, or with one that may
// stand for several inputs waits for read_companion_values. A number or list for another
// capability's input counts as unread.
void read_written_assignments(ProcedureReading& reading);

// The values left waiting once every named symbol is placed and the words have placed what they name:
// each written with a symbol that names no one input for sure, or with a unit and no symbol, goes to
// the one input of its kind the question leaves open. A symbol the capability lacks goes where its
// letter is the capability's (m_p, m_x to the mass m), else to any input of its kind unless some
// capability writes it for another quantity ("τ" a mean life, never a half-life; "K" the kinetic
// energy is the E of a step), and never where the capability writes its letter for a result of its
// kind; one the formula writes for several inputs goes to the one of them left open ("λ = 400 nm, lam2
// = 700 nm"). A value without a symbol goes there unless its words name it as another quantity ("radius
// 7e8 m" is no wavelength) or a result, or a result of its kind is its kind's plain quantity where the
// input is a particular one (a time in a dating question is the age, not the half-life). Where two or
// more such inputs are open, the words beside the value, or for a value without a symbol the one input
// that is no more than its kind, choose; else it is left open with a doubt naming them. Two values
// for one input are both left open. What is placed frees no input, and what is left open is counted.
void read_companion_values(ProcedureReading& reading);

// Whether a unit writes a power of c ("GeV/c^2", "MeV/c", "GeV/c²"; not "g/cm^3"): a number in it is a
// mass or a momentum where the same unit without it is an energy.
bool unit_writes_power_of_c(std::string_view unit);
// The unit a value is written in, read or not ("GeV/c²", "TeV"); empty for none.
std::string_view written_unit_text(const WrittenValue& value);
// Whether the value is the one the question writes in a unit of an input's, with its power of c or
// without as this one is: only then does that power of c tell its input (several such values are
// several values for one input, which none takes).
bool alone_in_its_power_of_c(const ProcedureReading& reading, const WrittenValue& value);

// The value as the question writes it, its number to its unit or per cent sign ("75%", "3 eV").
std::string written_value_text(std::span<const QuestionToken> tokens, const WrittenValue& value);
// Why a value written with a symbol that names no one input of the capability is placed nowhere
// ("ψ_W is not a symbol of this capability", "λ may stand for lam1 or lam2").
std::string unplaced_symbol_doubt(const ProcedureReading& reading, const SymbolPair& pair);
// Adds the doubt unless the candidate holds it already.
void add_doubt_once(ProcedureReading& reading, std::string doubt);
// Whether the question writes, with another symbol, the letter as the capability writes it for one of
// these inputs: then a symbol of that letter in the other case is another quantity ("M" beside "m₁" is
// no mass m).
bool tells_letter_case_apart(const ProcedureReading& reading, const WrittenSymbol& symbol,
                             std::span<const std::size_t> inputs);

// The first and last token of the sentence that holds token k, its ending mark (". ? ! ; :") aside.
std::pair<std::size_t, std::size_t> sentence_around(std::span<const QuestionToken> tokens, std::size_t k);

// Lists written as bracket or tuple groups or as runs of numbers ("1, 2 and 3"), placed on the list
// inputs by the words before them, or in order when the words do not settle it.
void read_list_values(ProcedureReading& reading);

// The numbers left, with their units, placed on the number inputs whose kind the unit fits by the
// words around them; the numbers left open count as unread.
void read_stated_numbers(ProcedureReading& reading);

// The choice inputs still free whose one written choice stands in the question; the unit choice takes
// the unit the numbers are written in.
void read_choice_inputs(ProcedureReading& reading);

// The choice inputs still free, each the one choice the question writes (more than one: a doubt): as its
// words, in another form of them ("protons", "the source recedes"), as the ket of a state ("|+⟩", the
// state asked for aside) or as a symbol ("π⁺", "K_S⁰", "Λ"; "tau" where one choice has its letters).
void read_written_choices(ProcedureReading& reading);

// The text inputs still free that list the words their text is written with (InputSpec::words), each the
// one run of those words the question writes ("the gates H, S then T", "an X gate followed by a Hadamard
// gate": "X H"); none where it writes a word it cannot read whole or runs that are not one.
void read_text_words(ProcedureReading& reading);

// The values read, in the capability's input order, the required inputs without one, and the doubt
// of an optional input that the question mentions but that got no value; each value worked out from a
// multiplier is said (AskCandidate::multiplied).
void assemble_inputs(ProcedureReading& reading);

// How the quantities the question states and asks fit the capability, whatever its words: the values
// left unread that an input left open takes by its kind (a dimension, or a plain number on a plain
// input, a whole one on a whole-number input), each input once, and whether an output gives a quantity
// of the asked kind (AskCandidate::unplaced_by_kind, open_by_kind, asked_kind).
void read_kind_fit(ProcedureReading& reading);

// Whether the question says one of an output's phrases (OutputWords::phrases): their words, no stop
// words, in order, other words between them or not ("lives ... in the lab").
bool says_phrase(const QuestionWords& question, const OutputWords& output);

// The asked output (`target`) and, when the output is a particular kind of its quantity that the
// question does not name ("kinetic" of "kinetic energy of the emitted electron"), a doubt saying so.
void read_asked_target(ProcedureReading& reading);

// The asked noun phrase against the capability: the reading score (the words it shares with the asked
// output, 1.5 more for the main output) and the doubts of a question that asks for no quantity, for an
// input, for a symbol, for a word or a complement the capability does not know.
void read_asked_words(ProcedureReading& reading);

// A capitalised word, an arithmetic word, a rare word or an operator sign of the asked clause that the
// capability's search document lacks; at most one doubt. A word in a token a step has read
// (ProcedureReading::used_tokens: the particle whose mass was taken, a series line's letter, the ordinal
// of a level) is what the capability was read by, never a word it fails to mention.
void check_foreign_wording(ProcedureReading& reading);

// A capability with the same inputs whose name lacks words of this one's, none of which the question
// says, or whose proper name the question says and this capability never mentions ("Einstein" beside
// the Debye heat capacity); at most one doubt.
void check_same_input_rivals(ProcedureReading& reading);

// The doubt of a question that says the proper name of another capability with the same inputs, which
// this one never mentions: "the question says 'einstein', the name of Quantum oscillator thermodynamics
// (Einstein model), which this capability does not mention".
std::string proper_name_doubt(std::string_view name, std::string_view rival);
// The doubt that the question speaks of a word this capability does not mention.
std::string mention_doubt(std::string_view word);

// One step of a reading, a function of its state.
using ReadingStep = void (*)(ProcedureReading&);

// The parts of a reading's state, each a group of ReadingState's fields that one kind of step sets (its
// fields say which), one bit each: what a step reads and changes is said in these. part_question is the
// question's words, the capability and the index, and part_sentences the parts of the question's
// sentences (QuestionWords::sentences and what is read from them), which the question sets and no step
// changes. Each is named once, in reading_parts.
enum ReadingPart : std::uint32_t {
    part_question = 1u << 0, part_tokens = 1u << 1, part_inputs = 1u << 2, part_origins = 1u << 3,
    part_unit_values = 1u << 4, part_unit_choice = 1u << 5, part_unread = 1u << 6, part_waiting = 1u << 7,
    part_cases_apart = 1u << 8, part_doubts = 1u << 9, part_implied = 1u << 10, part_notation = 1u << 11,
    part_assembled = 1u << 12, part_asked = 1u << 13, part_score = 1u << 14, part_sentences = 1u << 15,
    part_kinds = 1u << 16,
};
using ReadingParts = std::uint32_t;
// What a fresh reading holds before any step: the question, and the parts that only gather (none yet).
inline constexpr ReadingParts parts_from_the_question = part_question | part_sentences | part_tokens | part_inputs |
                                                        part_origins | part_unit_values | part_unread | part_doubts |
                                                        part_implied;

// One part of a reading, named once: its bit and name, and how a test sees it. `items` writes what it
// holds as texts (a token taken, "E='2 eV'" for an input placed, a doubt), `ordered` where they follow one
// another in the order the steps add them (a doubt after the doubts before it); a step that adds to the
// part keeps every item, one that replaces it drops or changes one. `clear` empties it in a state, and
// `strip` takes a part the question gives out of a copy of the question's words: a step that does not
// read the part does the same to the other parts either way.
struct ReadingPartUse {
    ReadingPart part;
    std::string_view name;
    void (*items)(const ReadingState&, std::vector<std::string>&) = nullptr;
    bool ordered = false;
    void (*clear)(ReadingState&) = nullptr;
    void (*strip)(QuestionWords&) = nullptr;
};
extern const std::array<ReadingPartUse, 17> reading_parts;

// A step of the list with what it reads and changes. `adds` gathers into a part and leaves what is there
// (a token taken, an input placed where none is, a doubt or an unread value more); `replaces` may change
// or take back what is there (replacing origins, unit_values or cases_apart replaces the inputs they
// mark, and no other). A part read is read as the steps before leave it: later steps may add to it,
// but one that replaces it must stand before, unless the reader `yields` it (the later value wins, as the
// list intends); a part read `whole` is read as it ends, and no later step changes it.
struct ReadingStepUse {
    ReadingStep step;
    std::string_view name;
    ReadingParts reads = 0, adds = 0, replaces = 0, yields = 0, whole = 0;
};

// The steps of a reading in their order, each run once.
extern const std::array<ReadingStepUse, 34> reading_steps;

// What is wrong with an order of steps, one line each: a part read that no step before sets and the
// question does not give, a part replaced after a step read it (unless it yields it), a part changed after
// a step read it whole, a step listed twice.
std::vector<std::string> reading_order_faults(std::span<const ReadingStepUse> steps);

// The reading of a question against one procedure capability, every step in its order: the
// inputs read, the required inputs missing, the values left unplaced, the asked output, the doubts in
// the order of the steps and the reading score. Never fails; the same question and capability always
// give an equal candidate. The package gives the kinds and the other procedures.
AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, std::span<const QuestionToken> tokens);
// The same with the question's words read once for all the capabilities it is read against.
AskCandidate read_procedure_candidate(const SearchIndex& index, const ModelPackage& package,
                                      const ProcedureSpec& capability, const QuestionWords& question);

}  // namespace vorn
