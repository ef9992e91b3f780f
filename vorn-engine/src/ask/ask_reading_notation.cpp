// The step of a procedure reading that reads the bracket notations of coupled angular momenta.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ask/ask_numbers.h"
#include "ask/ask_index.h"
#include "ask/ask_reading.h"

namespace vorn {

namespace {

// The capability's inputs in the order of the notation's values, when the notation is the one its
// result is written in and it takes every value of it as a number; none otherwise.
std::optional<std::array<const InputSpec*, kNotationValues>> notation_inputs(const ProcedureReading& r,
                                                                             NotationKind kind) {
    const std::optional<NotationShape>& shape = r.words().notation;
    if (!shape || shape->kind != kind) return std::nullopt;
    std::array<const InputSpec*, kNotationValues> inputs{};
    for (std::size_t k = 0; k < kNotationValues; ++k) {
        const auto input = std::ranges::find(r.capability.inputs, shape->symbols[k], &InputSpec::symbol);
        if (input == r.capability.inputs.end() || !is_number_input_type(input->type)) return std::nullopt;
        inputs[k] = &*input;
    }
    return inputs;
}

// The value at a notation's Number token, with its fraction, read on its own: the numbers beside it are
// the notation's other values, not operands.
WrittenValue notation_value(const ProcedureReading& r, std::size_t number) {
    WrittenValue w;
    w.number = number;
    w.fraction = read_fraction(r.tokens, number, r.question().atomic_states);
    w.last = w.fraction ? number + kFractionTokens : number;
    w.after = w.last + 1;
    w.end = w.last;
    return w;
}

// The notation's values on the inputs, all of them, or a doubt saying why not and none.
bool place_notation(ProcedureReading& r, const WrittenNotation& n, const std::array<const InputSpec*, kNotationValues>& inputs) {
    std::array<WrittenValue, kNotationValues> values;
    for (std::size_t k = 0; k < kNotationValues; ++k) {
        values[k] = notation_value(r, n.values[k]);
        if (const ValueMisfit misfit = value_misfit(r, values[k], *inputs[k]); misfit != ValueMisfit::none) {
            r.candidate.doubts.push_back(misfit_doubt(r, values[k], *inputs[k], misfit));
            return false;
        }
    }
    for (std::size_t k = 0; k < kNotationValues; ++k)
        r.inputs_read.insert_or_assign(inputs[k]->symbol, input_value_of(r, values[k], *inputs[k], Placement::written_out));
    return true;
}

// How a notation of this kind is written with all its numbers: as this capability writes its result,
// else as the first capability of the index that writes one of the kind; empty when none does.
std::string_view shape_of_kind(const ProcedureReading& r, NotationKind kind) {
    if (r.words().notation && r.words().notation->kind == kind) return r.words().notation->text;
    for (const CapabilityWords& words : r.index.reading_words)
        if (words.notation && words.notation->kind == kind) return words.notation->text;
    return {};
}

}  // namespace

void read_notation_values(ProcedureReading& r) {
    for (const WrittenNotation& n : r.question().notations) {
        for (std::size_t k = n.first; k <= n.last && k < r.tokens.size(); ++k) r.used_tokens[k] = true;
        const std::optional<NotationShape>& own = r.words().notation;
        if (n.symbols) {
            // Written with symbols, it names the result of the capability that is written in it.
            if (own && own->kind == n.kind) {
                r.named_by_notation = true;
            } else if (own) {
                r.candidate.doubts.push_back(notation_text(r.tokens, n) + " is another capability's notation; this one's is " +
                                             own->text);
            }
            continue;
        }
        if (!n.whole) {
            std::string doubt = notation_text(r.tokens, n) + " is not read: write all its numbers";
            if (const std::string_view shape = shape_of_kind(r, n.kind); !shape.empty()) doubt += ", as " + std::string(shape);
            r.candidate.doubts.push_back(std::move(doubt));
            ++r.candidate.unread;
            continue;
        }
        const auto inputs = notation_inputs(r, n.kind);
        if (!inputs || !place_notation(r, n, *inputs)) {
            ++r.candidate.unread;
            continue;
        }
        r.named_by_notation = true;
    }
}

}  // namespace vorn
