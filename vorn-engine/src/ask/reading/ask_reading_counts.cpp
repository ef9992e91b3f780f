// Counts written in words before the things they count ("two photons", "six qubits"), placed on the open
// inputs that take a plain number by the words around them; one no input's words take stays words.
#include <algorithm>
#include <cmath>
#include <string>

#include "ask/reading/ask_assign.h"
#include "ask/reading/ask_reading.h"

namespace vorn {

namespace {

// A count goes to an input only where its words point there clearly, as a number in digits does.
constexpr float kCountMargin = 1.5f;
// The words right after a count that name what it counts ("marked item", "Grover iterations").
constexpr std::size_t kCountedWords = 2;

// Whether the words right after the count, the things it counts, hold a word of the input's ("one marked
// item" of the number of marked items; not of the number of qubits, whatever words stand before it).
bool counts_what_input_counts(const ProcedureReading& r, const CountInWords& c, const WordSet& slot_words) {
    // "qubits: 6": the word the count is written after, as a symbol is.
    if (c.first >= 2 && r.tokens[c.first - 1].raw == ":" && r.tokens[c.first - 2].kind == TokenKind::Word)
        for (const std::string& w : r.question().context_words.at(c.first - 2))
            if (slot_words.contains(w)) return true;
    std::size_t words = 0, named = 0;
    for (std::size_t k = c.last + 1; k < r.tokens.size() && words < kCountedWords; ++k, ++words) {
        const QuestionToken& t = r.tokens[k];
        if (t.kind != TokenKind::Word || is_stop_word(t.text)) break;
        const auto& context = r.question().context_words.at(k);
        if (std::ranges::any_of(context, [&](const std::string& w) { return slot_words.contains(w); })) ++named;
        if (named > 0 && !c.article) return true;
    }
    // An article counts only what both its words name.
    return c.article && named == kCountedWords;
}

// The counts written in digits that no step before has placed: a whole number with no unit, sign or
// expression, standing alone ("4 qubits", "(10 qubits)", "qubits: 6").
std::vector<CountInWords> counts_in_digits(const ProcedureReading& r) {
    std::vector<CountInWords> counts;
    for (const WrittenValue& w : r.question().written_values) {
        const std::size_t k = w.number;
        // "a 10-qubit register": the count joined by a hyphen to the word of what it counts (a name's digits
        // to the number reader, and no difference); "carbon-12", joined to the word before, stays a name.
        const bool hyphened = k + 2 < r.tokens.size() && r.tokens[k + 1].raw == "-" && !r.tokens[k + 1].after_space &&
                              r.tokens[k + 2].kind == TokenKind::Word && !r.tokens[k + 2].after_space && is_digits(r.tokens[k].raw) &&
                              !(k > 0 && !r.tokens[k].after_space && r.tokens[k - 1].raw == "-");
        if (r.used_tokens[k] || (r.question().name_numbers[k] && !hyphened) || w.fraction || w.unit || w.percent > 0 ||
            (w.expression && !hyphened) || w.negative || !w.unread_unit.empty() || !w.constant.empty() ||
            follows_operator(r.tokens, k))
            continue;
        const double x = r.tokens[k].value;
        if (!(x >= 0.0) || std::trunc(x) != x) continue;
        counts.push_back({k, hyphened ? k + 1 : k, x});
    }
    return counts;
}

// Places the counts, with the counts in words that have an article or none, as `article` says.
void place_counts(ProcedureReading& r, std::vector<CountInWords> counts, bool article) {
    for (const CountInWords& c : r.question().counts)
        if (c.article == article) counts.push_back(c);
    if (counts.empty()) return;
    // The inputs that count things: whole numbers, or numbers the record declares counts ("initial number
    // of nuclei"); never a quantity in a unit its meaning names ("energy of particle 1 (GeV)").
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& in : r.capability.inputs)
        if (is_number_input_type(in.type) && !is_dimensioned_kind(r.package, in.kind) && in.unit.empty() &&
            (in.type == "integer" || in.role == QuantityRole::count) && !r.inputs_read.contains(in.symbol))
            inputs.push_back(&in);
    if (inputs.empty()) return;
    std::vector<std::vector<float>> scores(counts.size(), std::vector<float>(inputs.size(), 0.0f));
    for (std::size_t v = 0; v < counts.size(); ++v) {
        const CountInWords& c = counts[v];
        if (r.used_tokens[c.first]) continue;
        const auto context = value_context_words(r.tokens, c.first, c.last - c.first, r.question().atomic_states, 0,
                                                 &r.question().context_words);
        const bool whole = std::trunc(c.value) == c.value;
        for (std::size_t s = 0; s < inputs.size(); ++s) {
            const InputSpec& in = *inputs[s];
            const WordSet& slot_words = r.words().inputs[input_position(r.capability, in)].words;
            if ((in.type == "integer" && !whole) || !declared_range(in).holds(c.value) ||
                !counts_what_input_counts(r, c, slot_words))
                continue;
            scores[v][s] = word_overlap_score(context, slot_words, r.index.idf);
        }
    }
    const SlotAssignment placed = assign_values_to_slots(scores, kCountMargin);
    for (const ValueSlot& pair : placed.pairs) {
        const CountInWords& c = counts[pair.value];
        const InputSpec& in = *inputs[pair.slot];
        place_input_value(r, in,
                          in.type == "integer" ? InputValue::integer(static_cast<std::int64_t>(c.value))
                                               : InputValue::floating(c.value),
                          nullptr);
        for (std::size_t k = c.first; k <= c.last; ++k) r.used_tokens[k] = true;
        // A number in digits the number step could not place is placed now: no longer unread.
        read_unread_number(r, c.first);
    }
}

}  // namespace

void read_word_counts(ProcedureReading& r) { place_counts(r, {}, false); }

void read_count_values(ProcedureReading& r) {
    // The counts in digits, on the inputs the counts in words and the number step left open: a number in
    // digits before a word of an input's ("1024 items" before "one marked item") is no rival of a count
    // in words that names the input better.
    const bool open_count = std::ranges::any_of(r.capability.inputs, [&](const InputSpec& in) {
        return (in.type == "integer" || in.role == QuantityRole::count) && !r.inputs_read.contains(in.symbol);
    });
    if (!open_count) return;
    // An article that counts one of a thing ("a marked item") is the weakest count: after the digits.
    place_counts(r, counts_in_digits(r), true);
}

}  // namespace vorn
