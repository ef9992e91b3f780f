// The steps of a procedure reading that place the values stated in running text: lists on the list
// inputs, numbers with their units on the number inputs.
#include <algorithm>
#include <cmath>

#include "ask/reading/ask_assign.h"
#include "ask/words/ask_clauses.h"
#include "ask/words/ask_numbers.h"
#include "ask/reading/ask_reading.h"
#include "engine/coerce.h"
#include "engine/json.h"
#include "engine/units.h"
#include "runtime/num.h"
#include "runtime/py.h"

namespace vorn {

namespace {

// A list value holds at most this many items; a longer run of numbers ends there.
constexpr std::size_t kMaxRunNumbers = 2000;
// How close a rival may come before a list or a number is left open rather than guessed.
constexpr float kListMargin = 1.25f;
constexpr float kNumberMargin = 1.5f;

// A list written in the question: a bracket group, read once for every reading (QuestionWords::
// group_lists) and copied only where placed, or a run of numbers, made here.
struct ListCandidate {
    std::size_t token = 0;
    std::size_t last = 0;  // the group, or the run's last number
    const Json* group = nullptr;
    Json run;

    const Json& value() const { return group != nullptr ? *group : run; }
    Json take() { return group != nullptr ? *group : std::move(run); }
};

bool list_fits(const Json& value, const InputSpec& input) {
    const std::size_t depth = list_depth(value);
    if (input.type == "vector") return depth == 1;
    return (input.type == "matrix" || input.type == "edges") && depth == 2;
}

// A number not yet read that states a value: the digits of a name ("C-14", "2p") state none.
bool is_free_number(const ProcedureReading& r, std::size_t p) {
    return p < r.tokens.size() && r.tokens[p].kind == TokenKind::Number && !r.used_tokens[p] &&
           !r.question().name_numbers[p];
}

// A free number that stands alone: no part of a fraction or an expression ("1/2, 1, 3" starts no run).
bool is_lone_number(const ProcedureReading& r, std::size_t p) {
    return is_free_number(r, p) && !follows_operator(r.tokens, p) && !continues_expression(r.tokens, p + 1);
}

// The numbers of a run that starts at `first` ("1, 2, 3", "1, 2 and 3"): commas go on, and "and"
// takes one last number unless a comma follows that number.
std::vector<std::size_t> number_run(const ProcedureReading& r, std::size_t first) {
    const auto& tokens = r.tokens;
    std::vector<std::size_t> run{first};
    while (run.size() < kMaxRunNumbers) {
        std::size_t p = run.back() + 1;
        const bool comma = p < tokens.size() && tokens[p].raw == ",";
        if (comma) ++p;
        const bool joined = p < tokens.size() && tokens[p].text == "and";
        if (joined) ++p;
        // "1, 2, 3 and 4, 5": the "and" joins no list that goes on after it.
        if (joined && p + 1 < tokens.size() && tokens[p + 1].raw == ",") break;
        if ((!comma && !joined) || !is_lone_number(r, p)) break;
        run.push_back(p);
        if (joined) break;
    }
    return run;
}

// The numbers of a run as a list, each of its tokens read (a number not finite: null).
Json run_as_list(ProcedureReading& r, std::span<const std::size_t> run) {
    std::vector<Json> items;
    items.reserve(run.size());
    for (std::size_t q : run) {
        items.push_back(Json::number(r.tokens[q].value));
        r.used_tokens[q] = true;
    }
    return Json::array(std::move(items));
}

std::vector<ListCandidate> list_candidates(ProcedureReading& r) {
    const auto& tokens = r.tokens;
    const bool has_list_input =
        std::ranges::any_of(r.capability.inputs, [](const InputSpec& in) { return is_list_input_type(in.type); });
    std::size_t tuples = 0;
    for (const QuestionToken& t : tokens) tuples += t.kind == TokenKind::Group && t.raw.starts_with('(');

    std::vector<ListCandidate> lists;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        const QuestionToken& t = tokens[p];
        if (r.used_tokens[p]) continue;
        if (t.kind == TokenKind::Group) {
            if (t.raw.starts_with('(') && tuples >= 2)
                r.candidate.doubts.emplace_back("points written as pairs are read only by a documented form");
            if (const std::optional<Json>& value = r.question().group_list(p)) {
                lists.push_back({p, p, &*value, Json()});
            } else {
                r.candidate.doubts.emplace_back("a list that is not a list of numbers");
            }
            r.used_tokens[p] = true;
        } else if (has_list_input && is_lone_number(r, p)) {
            const std::vector<std::size_t> run = number_run(r, p);
            if (run.size() < 3) continue;
            lists.push_back({p, run.back(), nullptr, run_as_list(r, run)});
            p = run.back();
        }
    }
    return lists;
}

std::vector<const InputSpec*> free_inputs(auto&& view) {
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& in : view) inputs.push_back(&in);
    return inputs;
}

// A stated number: the value as written, whether the words after it make it a difference from what
// they name ("0.1 eV above the chemical potential": the value of no input), and its words (ValueWords).
struct StatedNumber : ValueWords {
    const WrittenValue* written = nullptr;  // the question's, read once for every reading
    bool difference = false;

    const WrittenValue& value() const { return *written; }
    std::size_t token() const { return written->number; }
};

bool is_whole(double x) { return std::isfinite(x) && std::trunc(x) == x; }

// Whether the number fits the input, `misfit` being value_misfit of the two.
bool number_fits(const ProcedureReading& r, const StatedNumber& n, const InputSpec& input, ValueMisfit misfit) {
    if (n.difference || misfit != ValueMisfit::none) return false;
    return input.type != "integer" || (is_whole(n.value().number_value(r.tokens)) && n.value().percent == 0);
}

// A value that would be the input's but for what its digits or words say of it: a fraction for a whole
// number ("n = 3/2"), what has decayed for what remains, a share for a count, a value outside the
// input's range, a value of another particle than the one asked about.
bool misfits_only_by_its_value(ValueMisfit misfit) {
    return misfit == ValueMisfit::fraction_for_whole || misfit == ValueMisfit::gone ||
           misfit == ValueMisfit::share_for_count || misfit == ValueMisfit::out_of_range ||
           misfit == ValueMisfit::another_thing;
}

// Whether the words around the number share a word with an output's meaning.
bool words_point_to_output(const ProcedureReading& r, const StatedNumber& n) {
    return std::ranges::any_of(r.words().outputs, [&](const OutputWords& out) {
        return word_overlap_score(n.context(), out.meaning_terms, r.index.idf) > 0.0f;
    });
}

// Whether the number is what a value before it is compared with ("2 eV above 1 eV", "3 eV less than
// 4 eV"): the reference of a difference, not a value of its own. A comparison before a number and no
// value writes a bound ("more than 100 V", QuestionWords::bounds).
bool is_compared_reference(const ProcedureReading& r, std::size_t number) {
    // Only the value right before it may be compared with it: nothing but the comparison's words between.
    const std::vector<WrittenValue>& values = r.question().written_values;
    const auto at = std::ranges::lower_bound(values, number, {}, &WrittenValue::number);
    if (at == values.begin()) return false;
    const WrittenValue& w = *std::prev(at);
    const Comparison* c = r.question().comparison_at(w.after);
    if (c == nullptr || !c->number || w.after >= number) return false;
    for (std::size_t k = w.after; k < number; ++k)
        if (r.tokens[k].kind != TokenKind::Word) return false;
    return true;
}

// ---- The steps of read_stated_numbers, each deciding one thing ---------------------------------

// Whether the asked phrase names a result of the capability ("Debye heat capacity", "Lorentz factor", the
// complement of a head that names nothing of its own: "the number of daughters"): its words then say what
// is asked, not what the values after it are. A phrase that names no result ("The activity drops to
// 25%") may well be the subject the value after it is of.
// With `dim`, whether the phrase names a result of the value's own kind ("the length of a 90 m rocket"): its
// words then speak of the value as well, which is that quantity of what the phrase is of.
bool asked_phrase_names_result(const ProcedureReading& r, const Dimension* dim = nullptr) {
    const NounPhrase& phrase = r.question().asked_phrase;
    const auto names_result = [&](const std::vector<std::string>& words) {
        for (const std::string& w : words)
            for (const std::string& piece : normalized_hyphen_pieces(w))
                for (const OutputWords& out : r.words().outputs)
                    // An output's words keep no dimension for a dimensionless one, which a unit never is.
                    if (out.meaning_terms.contains(piece) &&
                        (dim == nullptr || (out.dim && dimensions_equal(*out.dim, *dim))))
                        return true;
        return false;
    };
    const auto generic = [](const std::string& w) { return !is_specific_word(w); };
    return names_result(phrase.head_words) ||
           (!dim && std::ranges::all_of(phrase.head_words, generic) && names_result(phrase.complement_words));
}

// The numbers not yet read that state a value, each with what its words say of it. The value of a
// constant of nature is stated for the constant: it is read here, placed nowhere, and doubted where it
// is not the program's own. An exponent ("m^2", "(mc2)2") states no value, nor does a number inside the
// value before it (the 3 of "m^-3").
std::vector<StatedNumber> stated_numbers_left(ProcedureReading& r) {
    const auto& tokens = r.tokens;
    std::vector<StatedNumber> numbers;
    std::optional<bool> asks_result;  // asked only where a number follows the asked phrase
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (!is_free_number(r, p) || r.question().power_numbers[p]) continue;
        if (!numbers.empty() && p <= numbers.back().value().end) continue;
        const QuestionWords& q = r.question();
        const std::size_t index = q.written_index(p);
        StatedNumber n{{}, &q.written_values[index], false};
        const WrittenValue& w = n.value();
        if (!w.constant.empty()) {
            for (std::size_t k = p; k <= w.end && k < tokens.size(); ++k) r.used_tokens[k] = true;
            doubt_stated_constant(r, w);
            continue;
        }
        // A bound, or a multiple no value is made of, is the value of no input: left open, its words quoted;
        // a bound only where it would have fitted an input still open.
        if (const ValueMisfit written = misfit_as_written(r, w); written != ValueMisfit::none) {
            for (std::size_t k = p; k <= w.end && k < tokens.size(); ++k) r.used_tokens[k] = true;
            ++r.candidate.unread;
            if (written == ValueMisfit::unworked_multiple ||
                std::ranges::any_of(untaken_inputs(r.capability.inputs, r.inputs_read, is_number_input_type),
                                    [&](const InputSpec& in) { return value_misfit(r, w, in, false) == ValueMisfit::none; }))
                add_doubt_once(r, as_written_doubt(r, w, written));
            continue;
        }
        if (!w.expression) {
            const Comparison* comparison = r.question().comparison_at(w.after);
            n.difference = comparison != nullptr && is_difference(r, *comparison);
            // An operand fits no input, so no words are needed to place it.
            std::size_t first = q.words_from[index];
            if (first > 0) {
                if (!asks_result) asks_result = asked_phrase_names_result(r);
                if (!*asks_result || (!w.plain() && asked_phrase_names_result(r, &w.unit->unit.dim))) first = 0;
            }
            n.context_words = first == 0 ? q.value_contexts[index].whole_context : q.value_contexts[index].context;
            const QuestionWords::ValueCondition& condition = q.value_conditions[index];
            n.condition_context = condition.after_at ? std::optional(std::vector<WeightedWord>()) : condition.given_by;
            // The capability's proper name before a condition names the thing it is a condition of, not
            // one of its quantities: "an Einstein solid at 300 K" states no Einstein temperature.
            const std::vector<std::string>& names = r.words().proper_names;
            const auto is_name = [&](const WeightedWord& c) { return std::ranges::find(names, c.word) != names.end(); };
            if (n.condition_context && std::ranges::any_of(n.context(), is_name)) {
                auto kept = std::make_shared<std::vector<WeightedWord>>(*n.context_words);
                std::erase_if(*kept, is_name);
                n.context_words = std::move(kept);
            }
        }
        if (!w.unread_unit.empty() && !multiplies_symbol(r, w) && !names_an_inputs_unit(r, w))
            doubt_unread_unit(r, w.unread_unit);
        numbers.push_back(std::move(n));
    }
    return numbers;
}

// The words by which a number fits an input; a number of a value the input's meaning gives for a case
// fits by the case's words as well ("a neutrino (rest energy 0)").
const WordSet& number_slot_words(const ProcedureReading& r, const InputSpec& input, const StatedNumber& n) {
    const InputWords& words = r.words().inputs[input_position(r.capability, input)];
    for (const auto& [value, case_words] : words.case_words)
        if (n.value().number_value(r.tokens) == value) return case_words;
    return words.words;
}

// The input a number's words point to best that it cannot be for what its digits or words say of it
// ("n = 3/2", "75% decayed", a fraction of 1e20), with why.
struct Misfit {
    std::size_t slot;
    ValueMisfit why;
};

// How well each number's words fit each input it may be (0 for one it may not be), and each number's
// misfit.
struct NumberFits {
    std::vector<std::vector<float>> scores;
    std::vector<std::optional<Misfit>> misfits;
};

// What a clause saying that the value remains weighs for the input that is what remains: as much as
// the nearest word before a value.
constexpr float kRemainingWeight = 1.0f;

// A whole number written before the names of the things it counts ("256 entries", "6 qubits") counts
// those things: never an input declared a count of others, whatever words stand before it ("a marked item in
// 256 entries"). Not a value written with its symbol ("n = 2 state").
bool counts_other_things(const ProcedureReading& r, const StatedNumber& n, const InputSpec& input,
                         const WordSet& slot_words) {
    if (input.role != QuantityRole::count) return false;
    const WrittenValue& w = n.value();
    if (w.unit || !w.unread_unit.empty() || w.percent > 0 || w.fraction || w.expression) return false;
    if (w.number > 0 && (r.tokens[w.number - 1].raw == "=" || r.tokens[w.number - 1].raw == ":")) return false;
    std::size_t counted = 0;
    for (std::size_t k = w.end + 1; k < r.tokens.size() && counted < 2; ++k, ++counted) {
        const QuestionToken& t = r.tokens[k];
        // A name ("Mo-99") or the label of the next value ("1e12 time 5 h") is no thing counted.
        if (t.kind != TokenKind::Word || is_stop_word(t.text) || (counted == 0 && !t.after_space) ||
            (t.raw[0] >= 'A' && t.raw[0] <= 'Z') ||
            (k + 1 < r.tokens.size() && (r.tokens[k + 1].kind == TokenKind::Number || r.tokens[k + 1].raw == "-")))
            break;
        for (const std::string& word : r.question().context_words.at(k))
            if (slot_words.contains(word)) return false;
    }
    return counted > 0;
}

// Words beside a number that every input it fits holds tell none of them from another ("level
// degeneracy" beside the lower and the upper level's degeneracy): where it fits two or more and the words
// only one of them holds name that one alone, the others score nothing, so that the margin decides
// between this number's inputs by those words, and between the numbers for that input as before.
void keep_the_input_told_apart(const ProcedureReading& r, const StatedNumber& n, std::span<const InputSpec* const> inputs,
                               std::span<float> row) {
    if (std::ranges::count_if(row, [](float score) { return score > 0.0f; }) < 2) return;
    // Each fitting input's words looked up once, not once per word and pair of inputs.
    std::vector<const WordSet*> slot_words(row.size(), nullptr);
    for (std::size_t s = 0; s < row.size(); ++s)
        if (row[s] > 0.0f) slot_words[s] = &number_slot_words(r, *inputs[s], n);
    const auto holds = [&](std::size_t s, const WeightedWord& w) { return slot_words[s]->contains(w.word); };
    std::optional<std::size_t> told;
    for (std::size_t s = 0; s < row.size(); ++s) {
        if (!(row[s] > 0.0f)) continue;
        const bool own_word = std::ranges::any_of(n.context(), [&](const WeightedWord& w) {
            if (!holds(s, w)) return false;
            for (std::size_t o = 0; o < row.size(); ++o)
                if (o != s && row[o] > 0.0f && !holds(o, w)) return true;
            return false;
        });
        if (!own_word) continue;
        if (told) return;
        told = s;
    }
    if (!told) return;
    for (std::size_t s = 0; s < row.size(); ++s)
        if (s != *told) row[s] = 0.0f;
}

// The power of c a value's unit is written with tells the inputs named in that unit apart as words do:
// where a number fits inputs named in GeV and in GeV/c^2 alike (c = 1 lets both read it), those of the
// other power of c than its own score nothing ("a beam of 7000 GeV" is the beam's energy, not its mass).
void keep_the_inputs_of_its_power_of_c(const ProcedureReading& r, const WrittenValue& w,
                                       std::span<const InputSpec* const> inputs, std::span<float> row) {
    // Two inputs with units at least that the number fits, as few numbers have: one of each power of c.
    const std::string_view written = written_unit_text(w);
    if (written.empty()) return;
    const bool with_c = unit_writes_power_of_c(written);
    bool same = false;
    std::vector<std::size_t> others;
    for (std::size_t s = 0; s < row.size(); ++s) {
        if (row[s] <= 0.0f || inputs[s]->unit.empty()) continue;
        if (unit_writes_power_of_c(inputs[s]->unit) != with_c) {
            others.push_back(s);
        } else {
            same = true;
        }
    }
    // Asked last: most numbers fit no inputs of both powers of c.
    if (!same || others.empty() || !alone_in_its_power_of_c(r, w)) return;
    for (std::size_t s : others) row[s] = 0.0f;
}

NumberFits fit_numbers(const ProcedureReading& r, std::span<const StatedNumber> numbers,
                       std::span<const InputSpec* const> inputs) {
    NumberFits fits{std::vector<std::vector<float>>(numbers.size(), std::vector<float>(inputs.size(), 0.0f)),
                    std::vector<std::optional<Misfit>>(numbers.size())};
    for (std::size_t v = 0; v < numbers.size(); ++v) {
        const StatedNumber& n = numbers[v];
        float misfit_score = 0.0f;
        for (std::size_t s = 0; s < inputs.size(); ++s) {
            // Asked once for each pair: the misfit decides both whether the number fits and why not.
            const ValueMisfit why = value_misfit(r, n.value(), *inputs[s]);
            if (number_fits(r, n, *inputs[s], why)) {
                const WordSet& slot_words = number_slot_words(r, *inputs[s], n);
                if (counts_other_things(r, n, *inputs[s], slot_words)) continue;
                fits.scores[v][s] = word_overlap_score(n.context(), slot_words, r.index.idf);
                // A value its clause says remains ("30 % of the sample remains") is what remains, however
                // far from it the words of that input's meaning stand.
                if (remains(*inputs[s]) && written_as_remaining(r.tokens, n.value(), r.question().atomic_states))
                    fits.scores[v][s] += kRemainingWeight;
            } else if (!n.difference && misfits_only_by_its_value(why)) {
                const float score = word_overlap_score(n.context(), number_slot_words(r, *inputs[s], n), r.index.idf);
                if (score > misfit_score) {
                    misfit_score = score;
                    fits.misfits[v] = Misfit{s, why};
                }
            }
        }
        keep_the_input_told_apart(r, n, inputs, fits.scores[v]);
        keep_the_inputs_of_its_power_of_c(r, n.value(), inputs, fits.scores[v]);
    }
    return fits;
}

// The input a number left without words goes to, if any: the one required input left when it asks for
// a plain number of no particular meaning. A number with a unit waits for read_companion_values.
std::optional<std::size_t> input_without_words(const ProcedureReading& r, const StatedNumber& n,
                                               std::span<const InputSpec* const> inputs,
                                               std::span<const std::size_t> open_slots) {
    const auto required = [&](std::size_t s) { return inputs[s]->required; };
    if (std::ranges::count_if(open_slots, required) != 1) return std::nullopt;
    const std::size_t required_slot = *std::ranges::find_if(open_slots, required);
    const InputSpec& input = *inputs[required_slot];
    if (!is_dimensioned_kind(r.package, input.kind) && number_fits(r, n, input, value_misfit(r, n.value(), input)) &&
        r.words().inputs[input_position(r.capability, input)].says_nothing_specific && !words_point_to_output(r, n))
        return required_slot;
    return std::nullopt;
}

// The one open input whose meaning names a unit the value is written in, its power of c as the value
// writes it ("7 TeV" is the energy in GeV, not a mass in GeV/c^2): no other is in that unit.
std::optional<std::size_t> only_input_in_its_unit(const ProcedureReading& r, const WrittenValue& w,
                                                  std::span<const InputSpec* const> inputs,
                                                  std::span<const std::size_t> open_slots) {
    const std::string_view written = written_unit_text(w);
    if (written.empty() || w.expression || w.percent > 0) return std::nullopt;
    std::optional<std::size_t> only;
    for (std::size_t s : open_slots) {
        const InputSpec& input = *inputs[s];
        if (input.unit.empty() || unit_writes_power_of_c(input.unit) != unit_writes_power_of_c(written) ||
            !number_in_named_unit(r, w, input))
            continue;
        if (only) return std::nullopt;
        only = s;
    }
    return only;
}

// The value goes to the input, neither left open any longer.
void pair_open(SlotAssignment& placed, ValueSlot pair) {
    placed.pairs.push_back(pair);
    std::erase(placed.open_slots, pair.slot);
    std::erase(placed.open_values, pair.value);
}

// One number left open that no words place, the only one that may be an input's value (operands,
// differences and numbers before a unit no reader reads are no input's value at all), goes to the
// input input_without_words names.
void place_lone_number(const ProcedureReading& r, std::span<const StatedNumber> numbers,
                       std::span<const InputSpec* const> inputs, std::span<const std::vector<float>> scores,
                       SlotAssignment& placed) {
    std::size_t candidates = 0, v = 0;
    for (std::size_t open : placed.open_values) {
        const WrittenValue& w = numbers[open].value();
        if (w.expression || (!w.unread_unit.empty() && !names_an_inputs_unit(r, w)) ||
            numbers[open].difference)
            continue;
        ++candidates;
        v = open;
    }
    if (candidates != 1 || !std::ranges::all_of(scores[v], [](float x) { return x == 0.0f; })) return;
    std::optional<std::size_t> slot = input_without_words(r, numbers[v], inputs, placed.open_slots);
    if (!slot) slot = only_input_in_its_unit(r, numbers[v].value(), inputs, placed.open_slots);
    if (slot) pair_open(placed, {v, *slot});
}

// What comes out of a decay or reaction: a product, the heavy or the light one among them.
bool is_product(const InputSpec& input) {
    return input.role == QuantityRole::product || input.role == QuantityRole::heavy_product ||
           input.role == QuantityRole::light_product;
}

// A word or sign that writes a process from what goes in to what comes out: "into", "→", "->"; and, between
// two values, "to" ("4 u and 14 u to 17 u and 1 u").
bool is_process_arrow(std::span<const QuestionToken> tokens, std::size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.text == "into" || t.raw == "\u2192" || t.raw == "\u27F6") return true;
    return t.raw == "-" && k + 1 < tokens.size() && tokens[k + 1].raw == ">" && !tokens[k + 1].after_space;
}

// "(938.3 MeV/c² each)": the value is that of two.
bool written_for_each(std::span<const QuestionToken> tokens, const WrittenValue& w) {
    std::size_t k = w.end + 1;
    return k < tokens.size() && tokens[k].text == "each";
}

// Values in a unit the inputs name (their meanings' units, or the capability's unit choice), which no
// words place, go to the inputs left open that take every one of them in the order the record declares
// them, where the record declares the products of a process, the other inputs what goes into it (the
// parent and the products of a decay, the projectile and target and the products of a reaction), and the
// question writes the process: the values before "into" or an arrow are what goes in, those after it
// what comes out, in order; values all on one side of it, one for each input, follow its order. A
// value written "each" is that of two. A parent lighter than a product, or a heavy product lighter
// than the light one, says the order is not that: the values stay open.
void place_in_process_order(const ProcedureReading& r, std::span<const StatedNumber> numbers,
                            std::span<const InputSpec* const> inputs, SlotAssignment& placed) {
    if (placed.open_values.empty() || placed.open_slots.size() < 2) return;
    const auto in_unit_of = [&](std::size_t v, std::size_t s) {
        return number_in_named_unit(r, numbers[v].value(), *inputs[s]).has_value();
    };
    std::vector<std::size_t> values, slots;
    for (std::size_t v : placed.open_values) {
        const WrittenValue& w = numbers[v].value();
        if (w.expression || numbers[v].difference || w.percent > 0) continue;
        // A value of another unit ("14N" read as a force) is none of these.
        if (std::ranges::any_of(placed.open_slots, [&](std::size_t s) { return in_unit_of(v, s); }))
            values.push_back(v);
    }
    if (values.empty()) return;
    for (std::size_t s : placed.open_slots) {
        const bool takes_all = std::ranges::all_of(values, [&](std::size_t v) {
            return in_unit_of(v, s) && value_misfit(r, numbers[v].value(), *inputs[s]) == ValueMisfit::none;
        });
        const bool takes_any = std::ranges::any_of(values, [&](std::size_t v) { return in_unit_of(v, s); });
        if (takes_all) slots.push_back(s);
        else if (takes_any) return;  // the values are of more than one input's unit, or do not fit one
    }
    if (slots.size() < 2) return;
    std::vector<std::size_t> in, out;
    for (std::size_t s : slots) (is_product(*inputs[s]) ? out : in).push_back(s);
    // Sides told by the record's roles, all the inputs of the process left open.
    if (std::ranges::none_of(inputs, [](const InputSpec* input) { return is_product(*input); })) return;
    std::optional<std::size_t> arrow;
    const std::size_t first = numbers[values.front()].token(), last = numbers[values.back()].token();
    for (std::size_t k = 0; k < r.tokens.size() && !arrow; ++k)
        if (is_process_arrow(r.tokens, k) || (k > first && k < last && r.tokens[k].text == "to")) arrow = k;
    if (!arrow) return;
    // The values in writing order, each one twice where it is written for each of two.
    const auto expand = [&](auto&& keep) {
        std::vector<std::size_t> list;
        for (std::size_t v : values) {
            if (!keep(numbers[v].token())) continue;
            list.push_back(v);
            if (written_for_each(r.tokens, numbers[v].value())) list.push_back(v);
        }
        return list;
    };
    std::vector<ValueSlot> pairs;
    const std::vector<std::size_t> before = expand([&](std::size_t t) { return t < *arrow; });
    const std::vector<std::size_t> after = expand([&](std::size_t t) { return t > *arrow; });
    if ((!before.empty() && !after.empty()) || (before.empty() && in.empty()) || (after.empty() && out.empty())) {
        // Each side's values to that side's inputs; what comes out may be written in part ("and a
        // neutrino"), what goes in whole.
        if (before.size() != in.size() || after.size() > out.size()) return;
        for (std::size_t k = 0; k < before.size(); ++k) pairs.push_back({before[k], in[k]});
        for (std::size_t k = 0; k < after.size(); ++k) pairs.push_back({after[k], out[k]});
    } else {
        const std::vector<std::size_t>& all = before.empty() ? after : before;
        if (all.size() != slots.size()) return;
        for (std::size_t k = 0; k < all.size(); ++k) pairs.push_back({all[k], slots[k]});
    }
    const auto number_of = [&](const ValueSlot& p) {
        return number_in_named_unit(r, numbers[p.value].value(), *inputs[p.slot]).value_or(0.0);
    };
    for (const ValueSlot& a : pairs)
        for (const ValueSlot& b : pairs) {
            const InputSpec& x = *inputs[a.slot];
            const InputSpec& y = *inputs[b.slot];
            if (x.role == QuantityRole::parent && is_product(y) && !(number_of(a) > number_of(b))) return;
            if (x.role == QuantityRole::heavy_product && y.role == QuantityRole::light_product && number_of(a) < number_of(b))
                return;
        }
    for (const ValueSlot& p : pairs) pair_open(placed, p);
}

// Whether the words give an output a higher score than `input_score`.
bool words_outweigh(const ProcedureReading& r, std::span<const WeightedWord> words, float input_score) {
    return std::ranges::any_of(r.words().outputs, [&](const OutputWords& out) {
        return input_score < word_overlap_score(words, out.value_words, r.index.idf);
    });
}

// A number whose own words fit an output better than the input it went to is placed, but in doubt;
// where they name that output by a word the input's meaning lacks ("mean photon number 4" beside the
// photon number n), it is that result's value, not the input's, and is left open.
void doubt_result_words(ProcedureReading& r, std::span<const StatedNumber> numbers,
                        std::span<const InputSpec* const> inputs, SlotAssignment& placed) {
    for (std::size_t k = 0; k < placed.pairs.size();) {
        const ValueSlot& pair = placed.pairs[k];
        const StatedNumber& n = numbers[pair.value];
        const InputSpec& input = *inputs[pair.slot];
        const WordSet& slot = number_slot_words(r, input, n);
        const float s = word_overlap_score(n.context(), slot, r.index.idf);
        const bool outweighed = words_outweigh(r, n.result_context(), s);
        if (outweighed)
            r.candidate.doubts.push_back("the words before " + r.tokens[n.token()].raw + " describe a result, not " +
                                         input.symbol);
        const auto names_result = [&](const OutputWords& out) {
            return s < word_overlap_score(n.result_context(), out.value_words, r.index.idf) &&
                   std::ranges::any_of(n.result_context(), [&](const WeightedWord& w) {
                       return out.value_words.contains(w.word) && !slot.contains(w.word) && !r.words().base_words.contains(w.word);
                   });
        };
        if (!outweighed || !n.value().plain() || !std::ranges::any_of(r.words().outputs, names_result)) {
            ++k;
            continue;
        }
        placed.open_values.insert(std::ranges::upper_bound(placed.open_values, pair.value), pair.value);
        placed.open_slots.insert(std::ranges::upper_bound(placed.open_slots, pair.slot), pair.slot);
        placed.pairs.erase(placed.pairs.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Each pair's input takes its number, and the number's tokens are read.
void place_numbers(ProcedureReading& r, std::span<const StatedNumber> numbers,
                   std::span<const InputSpec* const> inputs, const SlotAssignment& placed) {
    for (const ValueSlot& pair : placed.pairs) {
        const StatedNumber& n = numbers[pair.value];
        place_input_value(r, *inputs[pair.slot], input_value_of(r, n.value(), *inputs[pair.slot], Placement::by_words),
                          &n.value());
        for (std::size_t k = n.token(); k <= n.value().end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    }
}

// A number left open whose words point to an input still open says why it is not that input's value.
void doubt_misfits(ProcedureReading& r, std::span<const StatedNumber> numbers,
                   std::span<const InputSpec* const> inputs, std::span<const std::optional<Misfit>> misfits,
                   const SlotAssignment& placed) {
    for (std::size_t v : placed.open_values)
        if (const auto& m = misfits[v]; m && std::ranges::find(placed.open_slots, m->slot) != placed.open_slots.end())
            r.candidate.doubts.push_back(misfit_doubt(r, numbers[v].value(), *inputs[m->slot], m->why));
}


// A word shaped like a unit that no reader reads right after token `last` ("MeVV/c"), the list then in no
// unit it can be read in: the doubt of it, once, and the tokens it takes; 0 for none.
std::size_t doubt_unread_unit_after(ProcedureReading& r, std::size_t last) {
    const std::size_t words = unread_unit_words(r.tokens, last + 1);
    if (words > 0) doubt_unread_unit(r, r.tokens[last + 1].raw);
    return words;
}

// A list left open: the doubt said once, its tokens from `first` to `end` read.
std::optional<InputValue> leave_list_open(ProcedureReading& r, std::string doubt, std::size_t first, std::size_t end) {
    if (!doubt.empty()) add_doubt_once(r, std::move(doubt));
    for (std::size_t k = first; k <= end && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
    ++r.candidate.unread;
    return std::nullopt;
}

// The numbers the form reads from a list text typed on the input, or its refusal as a doubt.
std::expected<std::vector<double>, std::string> list_numbers_by_form(const InputSpec& input, std::string text) {
    auto typed = coerce_input(input, InputValue::text(std::move(text)));
    if (auto* numbers = typed ? std::get_if<TypedInput::Vector>(&typed->v) : nullptr) return std::move(*numbers);
    if (!typed && typed.error().kind == CoerceRefusal::Kind::Message) return std::unexpected(typed.error().message);
    return std::unexpected(input.symbol + " is not a list in " + input.unit);
}

InputValue numbers_value(std::span<const double> numbers) {
    std::vector<Json> items;
    items.reserve(numbers.size());
    for (double x : numbers) items.push_back(Json::number(x));
    return InputValue::json(Json::array(std::move(items)));
}

// The text of a run of numbers written each with its unit after it, or some of them ("30 GeV/c, 0, 40
// GeV/c"), from the number at `first`, as it is typed into the form ("30 GeV/c, 0, 40 GeV/c"), and the run's
// last token; none where no number but the last has a unit (a unit after the last is the whole list's).
struct EntryUnitRun {
    std::string text;
    std::size_t last = 0;
};
std::optional<EntryUnitRun> entry_unit_run(const ProcedureReading& r, std::size_t first) {
    EntryUnitRun run;
    bool inner_unit = false;
    std::size_t p = first;
    for (std::size_t n = 0; n < kMaxRunNumbers; ++n) {
        if (n > 0) run.text += ", ";
        run.text += r.tokens[p].raw;  // the decimal as written, shifted exactly by the form
        const auto unit = unit_after_list(r.tokens, p);
        if (unit) run.text.append(" ").append(unit->text);
        run.last = p + (unit ? unit->tokens : 0);
        const std::size_t next = run.last + 2;
        if (next >= r.tokens.size() || r.tokens[run.last + 1].raw != "," || !is_lone_number(r, next)) break;
        inner_unit = inner_unit || unit.has_value();
        p = next;
    }
    return inner_unit ? std::optional(std::move(run)) : std::nullopt;
}

// list_input_value with the unit after the list read already (unit_after_list at `last`).
std::optional<InputValue> list_value_in_unit(ProcedureReading& r, const InputSpec& input, Json list, std::size_t first,
                                             std::size_t last, const std::optional<ListUnit>& unit) {
    const auto refuse = [&](std::string doubt, std::size_t end) { return leave_list_open(r, std::move(doubt), first, end); };
    if (!unit) {
        if (const std::size_t words = doubt_unread_unit_after(r, last); words > 0) return refuse({}, last + words);
        return InputValue::json(std::move(list));
    }
    const std::size_t end = last + unit->tokens;
    // A second unit of the same kind right after the first ("(1, 2, 3) MeV/c GeV/c"): neither is surely
    // the list's.
    if (const auto second = unit_after_list(r.tokens, end);
        second && number_in_named_unit("1", second->text, unit->text).fit != NamedUnitFit::other_kind)
        return refuse(input.symbol + " is written with two units, " + unit->text + " and " + second->text,
                      end + second->tokens);
    if (doubt_unread_unit_after(r, end) > 0) return refuse({}, end + 1);
    if (input.unit.empty()) return refuse(input.symbol + " is a list of pure numbers, but a unit is written after it", end);
    // The form's own reading of the same text: its refusal is the doubt, its numbers the value.
    auto numbers = list_numbers_by_form(input, write_json(list) + " " + unit->text);
    if (!numbers) return refuse(std::move(numbers).error(), end);
    for (std::size_t k = first; k <= end; ++k) r.used_tokens[k] = true;
    // In the named unit itself the list stays as written.
    if (number_in_named_unit("1", unit->text, input.unit).fit == NamedUnitFit::same) return InputValue::json(std::move(list));
    return numbers_value(*numbers);
}

}  // namespace

std::optional<ListUnit> unit_after_list(std::span<const QuestionToken> tokens, std::size_t last) {
    constexpr std::size_t kMostUnitTokens = 7;
    std::optional<ListUnit> best;
    std::string text;
    for (std::size_t i = 1; i <= kMostUnitTokens && last + i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[last + i];
        const bool joins = t.kind == TokenKind::Word ||
                           (i > 1 && (t.kind == TokenKind::Number ||
                                      (t.kind == TokenKind::Symbol && t.raw.size() == 1 &&
                                       std::string_view("/^*()-").find(t.raw[0]) != std::string_view::npos)));
        if (!joins || (i > 1 && t.after_space)) break;
        text += t.raw;
        if (std::string_view("(*-/^").find(text.back()) != std::string_view::npos) continue;
        if (parse_unit(text) || unit_read_as_typed(text) || is_atomic_mass_unit(text)) best = ListUnit{text, i};
    }
    return best;
}

std::optional<InputValue> list_input_value(ProcedureReading& r, const InputSpec& input, Json list, std::size_t first,
                                           std::size_t last) {
    return list_value_in_unit(r, input, std::move(list), first, last, unit_after_list(r.tokens, last));
}

std::optional<InputValue> group_list_value(ProcedureReading& r, const InputSpec& input, std::size_t group) {
    if (const std::optional<Json>& list = r.question().group_list(group))
        return list_input_value(r, input, *list, group, group);
    // A list in square brackets with a unit after its entries ("[30 GeV/c, 0, 40 GeV/c]"), as typed.
    const std::string& text = r.tokens[group].raw;
    if (input.unit.empty() || !list_has_entry_units(text)) return std::nullopt;
    auto numbers = list_numbers_by_form(input, text);
    if (!numbers) return leave_list_open(r, std::move(numbers).error(), group, group);
    r.used_tokens[group] = true;
    return numbers_value(*numbers);
}

std::optional<InputValue> written_list_run(ProcedureReading& r, const InputSpec& input, std::size_t first) {
    if (!is_lone_number(r, first)) return std::nullopt;
    const bool opened = first > 0 && (r.tokens[first - 1].raw == "(" || r.tokens[first - 1].raw == "[");
    const std::size_t from = opened ? first - 1 : first;
    // Held to its bracket as any list: the bracket must close right after `last`, else the list is cut.
    const std::string_view close = opened && r.tokens[first - 1].raw == "(" ? ")" : "]";
    const auto cut = [&](std::size_t last) {
        return opened && (last + 1 >= r.tokens.size() || r.tokens[last + 1].raw != close);
    };
    if (!input.unit.empty())
        if (auto entries = entry_unit_run(r, first)) {
            std::size_t end = entries->last;
            // An entry whose unit no reader reads ends the run.
            if (const std::size_t words = doubt_unread_unit_after(r, end); words > 0)
                return leave_list_open(r, {}, from, end + words);
            if (cut(end)) return leave_list_open(r, "a list that is not a list of numbers", from, end);
            if (opened) entries->text = std::string(r.tokens[first - 1].raw) + entries->text + std::string(close);
            end += opened ? 1 : 0;
            auto numbers = list_numbers_by_form(input, std::move(entries->text));
            if (!numbers) return leave_list_open(r, std::move(numbers).error(), from, end);
            for (std::size_t k = from; k <= end; ++k) r.used_tokens[k] = true;
            return numbers_value(*numbers);
        }
    const std::vector<std::size_t> run = number_run(r, first);
    if (run.size() < 2 && !opened) return std::nullopt;  // one number is no list; the number steps read it
    const std::size_t last = run.back();
    const std::optional<ListUnit> unit = unit_after_list(r.tokens, last);
    // Its unit within the bracket or not.
    if (cut(last + (unit ? unit->tokens : 0)))
        return leave_list_open(r, "a list that is not a list of numbers", from, last);
    Json list = run_as_list(r, run);
    return list_value_in_unit(r, input, std::move(list), from, last, unit);
}

void read_list_values(ProcedureReading& r) {
    std::vector<ListCandidate> lists = list_candidates(r);
    if (lists.empty()) return;  // as in most questions: no input need be looked at
    const auto inputs = free_inputs(untaken_inputs(r.capability.inputs, r.inputs_read, is_list_input_type));
    const auto place = [&](ListCandidate& list, const InputSpec& input) {
        if (auto value = list_input_value(r, input, list.take(), list.token, list.last))
            r.inputs_read.insert_or_assign(input.symbol, std::move(*value));
    };

    if (lists.size() >= 2 && inputs.size() >= 2) {
        std::vector<std::vector<float>> scores(lists.size(), std::vector<float>(inputs.size(), 0.0f));
        bool any_score = false;
        for (std::size_t v = 0; v < lists.size(); ++v) {
            const auto context = value_context_words(r.tokens, lists[v].token, 0, r.question().atomic_states, 0,
                                                     &r.question().context_words);
            for (std::size_t s = 0; s < inputs.size(); ++s) {
                if (!list_fits(lists[v].value(), *inputs[s])) continue;
                const WordSet& slot = r.words().inputs[input_position(r.capability, *inputs[s])].words;
                scores[v][s] = word_overlap_score(context, slot, r.index.idf);
                any_score = any_score || scores[v][s] > 0.0f;
            }
        }
        const SlotAssignment placed = assign_values_to_slots(scores, kListMargin);
        if (placed.open_values.empty()) {
            for (const ValueSlot& pair : placed.pairs) place(lists[pair.value], *inputs[pair.slot]);
            return;
        }
        if (any_score) r.candidate.doubts.emplace_back("which list is which is not clear from the words before them");
    }

    // In order: an optional input the list does not fit is passed over for good; a required one stops
    // the list, which stays unplaced.
    std::size_t position = 0;
    for (ListCandidate& list : lists) {
        while (position < inputs.size() && !list_fits(list.value(), *inputs[position]) && !inputs[position]->required)
            ++position;
        if (position < inputs.size() && list_fits(list.value(), *inputs[position])) {
            place(list, *inputs[position++]);
        } else {
            ++r.candidate.unread;
        }
    }
}

// Of the values at the two Number tokens, each of a thing of its own ("a rocket moving at 0.9c fires a
// probe at 0.5c"), the one (0 or 1) of the thing the asked clause names ("how fast is the probe"): a
// result that takes them in either order takes that one as its own thing's. None where either value is
// of no thing, both of one, or the asked clause names both things or neither: one asked relative to the
// other ("how fast is the probe relative to the rocket") is their difference, which no such result gives.
std::optional<std::size_t> value_of_the_asked_thing(const ProcedureReading& r, std::size_t first, std::size_t second) {
    const QuestionWords& q = r.question();
    const SentenceParts& parts = q.sentences;
    // The phrase a value stands in, or the first one with a noun it is the place, owner or value of.
    const auto owner = [&](std::size_t token) {
        const std::size_t v = q.written_index(token);
        std::size_t p = v < parts.value_phrase.size() ? parts.value_phrase[v] : kNoPhrase;
        for (std::size_t step = 0; p != kNoPhrase && step < 3; ++step) {
            if (parts.phrases[p].head != kNoPhrase) return p;
            const PhraseLink link = parts.phrases[p].link;
            if (link != PhraseLink::place && link != PhraseLink::owner && link != PhraseLink::said && link != PhraseLink::object) break;
            p = parts.phrases[p].to;
        }
        return kNoPhrase;
    };
    const std::size_t a = owner(first), b = owner(second);
    if (a == kNoPhrase || b == kNoPhrase || a == b) return std::nullopt;
    // Each thing by the words of its phrase past its determiner ("a probe forward": probe, forward); two
    // phrases that share a word may name one thing.
    const auto words_of = [&](const SentencePhrase& phrase) {
        std::vector<std::string> words;
        for (std::size_t p = phrase.lead; p <= phrase.last && p < r.tokens.size(); ++p)
            if (r.tokens[p].kind == TokenKind::Word && !is_stop_word(r.tokens[p].text))
                words.push_back(normalize_word(without_apostrophes(r.tokens[p].text)));
        return words;
    };
    const std::vector<std::string> things[2] = {words_of(parts.phrases[a]), words_of(parts.phrases[b])};
    if (things[0].empty() || things[1].empty() ||
        std::ranges::any_of(things[0], [&](const std::string& w) { return std::ranges::find(things[1], w) != things[1].end(); }))
        return std::nullopt;
    const auto [start, end] = asked_quantity_clause(r.tokens);
    // Named by a word of its phrase, a possessive's too ("the missile's speed").
    bool named[2] = {false, false};
    for (std::size_t p = start; p < end; ++p) {
        if (r.tokens[p].kind != TokenKind::Word) continue;
        const std::string word = normalize_word(without_apostrophes(r.tokens[p].text));
        for (std::size_t k = 0; k < 2; ++k) named[k] = named[k] || std::ranges::find(things[k], word) != things[k].end();
    }
    if (named[0] == named[1]) return std::nullopt;
    return named[0] ? 0 : 1;
}

// Two values that fit both of two inputs the record declares interchangeable (its result takes them in
// either order: two speeds added), which no words place and which the question writes as one pair ("1e8
// m/s and 2e8 m/s", nothing but a comma or "and" between them), go to them in the order written. Values
// written apart may each be told by its own words ("a rocket at ... fires a probe at ..."), which the
// order does not read, where they say it too weakly to place each alone: the two go where their words fit
// more in all, each to an input its words fit ("the velocity of the object in the moving frame is ..., the
// velocity of the moving frame is ...": the first to the object's, whose words only it has). Values of
// two things apart are the pair as well where the asked clause names one of the things
// (value_of_the_asked_thing): its value goes to the input of the result's own thing.
void place_interchangeably(ProcedureReading& r, std::span<const StatedNumber> numbers,
                           std::span<const InputSpec* const> inputs, std::span<const std::vector<float>> scores,
                           SlotAssignment& placed) {
    if (placed.open_values.size() < 2 || placed.open_slots.size() < 2) return;
    std::vector<std::size_t> slots;
    for (std::size_t s : placed.open_slots)
        if (inputs[s]->role == QuantityRole::interchangeable) slots.push_back(s);
    if (slots.size() != 2) return;
    const auto fits = [&](std::size_t v, std::size_t s) {
        const StatedNumber& n = numbers[v];
        return !n.value().expression && !n.difference && number_fits(r, n, *inputs[s], value_misfit(r, n.value(), *inputs[s]));
    };
    std::vector<std::size_t> values;
    for (std::size_t v : placed.open_values) {
        const bool both = fits(v, slots[0]) && fits(v, slots[1]);
        if (!both && (fits(v, slots[0]) || fits(v, slots[1]))) return;  // a value of the kind that fits one alone
        if (both) values.push_back(v);
    }
    if (values.size() != 2) return;
    std::ranges::sort(values, {}, [&](std::size_t v) { return numbers[v].token(); });
    const auto score = [&](std::size_t v, std::size_t s) { return s < scores[v].size() ? scores[v][s] : 0.0f; };
    const float in_order = score(values[0], slots[0]) + score(values[1], slots[1]);
    const float swapped = score(values[0], slots[1]) + score(values[1], slots[0]);
    const bool by_words = in_order != swapped && (in_order > swapped ? score(values[0], slots[0]) > 0.0f && score(values[1], slots[1]) > 0.0f
                                                                     : score(values[0], slots[1]) > 0.0f && score(values[1], slots[0]) > 0.0f);
    if (by_words && swapped > in_order) std::swap(slots[0], slots[1]);
    const std::optional<std::size_t> asked_thing =
        by_words ? std::nullopt : value_of_the_asked_thing(r, numbers[values[0]].token(), numbers[values[1]].token());
    if (asked_thing) {
        // The asked thing's value goes to the input whose words the main result shares more: its own
        // thing's ("velocity of the object in the moving frame" beside "velocity of the object in the rest
        // frame"), the other to the other.
        const OutputWords* main = output_words_of(r.words(), r.capability.primary);
        const auto shared = [&](std::size_t s) {
            std::size_t n = 0;
            if (main != nullptr)
                for (const auto& w : r.words().inputs[input_position(r.capability, *inputs[s])].words) n += main->words.contains(w) ? 1 : 0;
            return n;
        };
        const std::size_t own = shared(slots[0]), other = shared(slots[1]);
        if (own == other) return;
        if ((own > other) != (*asked_thing == 0)) std::swap(slots[0], slots[1]);
    }
    for (std::size_t k = numbers[values[0]].value().after; k < numbers[values[1]].token() && !by_words && !asked_thing; ++k)
        if (r.tokens[k].raw != "," && !is_word(r.tokens[k], "and")) return;
    for (std::size_t k = 0; k < 2; ++k) {
        placed.pairs.push_back({values[k], slots[k]});
        std::erase(placed.open_values, values[k]);
        std::erase(placed.open_slots, slots[k]);
    }
    // "two velocities" or "two speeds" (their kind) before them counts the pair: read with it.
    const auto names_both = [&](const std::string& w) {
        return std::ranges::all_of(slots, [&](std::size_t s) {
            return inputs[s]->kind == w || r.words().inputs[input_position(r.capability, *inputs[s])].words.contains(w);
        });
    };
    for (std::size_t k = 0; k + 1 < numbers[values[0]].token(); ++k)
        if (counts_two(r.tokens[k]) && r.tokens[k + 1].kind == TokenKind::Word && names_both(normalize_word(r.tokens[k + 1].text)))
            r.used_tokens[k] = r.used_tokens[k + 1] = true;
}

void read_stated_numbers(ProcedureReading& r) {
    std::vector<StatedNumber> numbers = stated_numbers_left(r);
    const auto inputs = free_inputs(untaken_inputs(r.capability.inputs, r.inputs_read, is_number_input_type));
    const NumberFits fits = fit_numbers(r, numbers, inputs);
    SlotAssignment placed = assign_values_to_slots(fits.scores, kNumberMargin);
    place_lone_number(r, numbers, inputs, fits.scores, placed);
    // The words before a value placed by its order in a process are not asked to fit the input.
    doubt_result_words(r, numbers, inputs, placed);
    place_in_process_order(r, numbers, inputs, placed);
    place_interchangeably(r, numbers, inputs, fits.scores, placed);
    place_numbers(r, numbers, inputs, placed);
    doubt_misfits(r, numbers, inputs, fits.misfits, placed);
    // A value with a unit that no words place waits for the one input of its kind left open; any other
    // value left open is counted here.
    for (std::size_t v : placed.open_values) {
        StatedNumber& n = numbers[v];
        const WrittenValue& w = n.value();
        // A value of another particle waits for no input of this one.
        if (of_another_thing(r, w)) {
            add_doubt_once(r, another_thing_doubt(r, w));
            ++r.candidate.unread;
            r.unread_numbers.push_back(w.number);
            continue;
        }
        if (w.expression || n.difference || !w.unread_unit.empty() || w.percent > 0 || w.plain() || multiplies_symbol(r, w) ||
            is_compared_reference(r, w.number) || (written_in_atomic_mass_unit(r.index, w) && !takes_a_mass(r))) {
            ++r.candidate.unread;
            r.unread_numbers.push_back(w.number);
            continue;
        }
        r.left_values.push_back({std::move(n), &w});
    }
}

}  // namespace vorn
