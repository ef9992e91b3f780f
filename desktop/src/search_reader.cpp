// Questions read by the embedded model's reader, with the engine's search for the score, the cached
// search for the closest capabilities and the model's own page rows for the answer.
#include <algorithm>

#include "ask/reply/ask_entry.h"
#include "lib.h"
#include "search.h"

namespace zemrak {

namespace {

// The rows of an answer as the capability page of the embedded model shows them, each meaning read
// without the rows before it: a restatement ("the same in nm") says what it restates.
std::vector<ValueRow> standalone_rows(std::string_view capability, const vorn::Json& answer) {
    const ModelDescription& description = model_description(0);
    const auto cap = description.caps.find(std::string(capability));
    CapFormInit form;
    form.capability_key = std::string(capability);
    const vorn::ProcedureSpec* procedure =
        vorn::find_record_by_key(quantum_physics::model_registry().procedures, capability);
    std::vector<ValueRow> rows =
        reply_value_rows(answer, form, cap == description.caps.end() ? nullptr : &cap->second, procedure);
    if (!procedure) return rows;
    std::string restated;  // the meaning of the last output that is no restatement
    for (ValueRow& row : rows) {
        const auto spec = std::ranges::find(procedure->outputs, row.name, &vorn::OutputSpec::symbol);
        if (spec == procedure->outputs.end()) continue;
        if (spec->role != vorn::QuantityRole::restates)
            restated = row.label;
        else if (!restated.empty() && !row.label.empty())
            row.label = restated + ", " + row.label;
    }
    return rows;
}

}  // namespace

AskResult ask_question(std::string_view question) {
    static const AskEngine engine{
        [](std::string_view q) { return vorn::ask_in_words(quantum_physics::model_registry(), q); }, &engine_search,
        [](std::string_view query, std::size_t limit) { return search_model(query, limit).rows(); }, &standalone_rows};
    return ask_question(engine, question);
}

}  // namespace zemrak
