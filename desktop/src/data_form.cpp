// The input form of a capability: the package gives the inputs, their kinds and the kinds' units; the
// description gives the worked example that fills the form and, for a formula, the quantity to find.
#include <algorithm>

#include "data.h"
#include "engine/engine.h"

namespace zemrak {

namespace {

// Fills value and unit from the worked example (a non-empty example unit wins over the kind unit) and
// keeps copies for restoring the form.
void fill_example(InputField& field, const CapData* record) {
    const ExampleValue* entry = nullptr;
    if (record != nullptr)
        if (auto it = record->example.find(field.name); it != record->example.end()) entry = &it->second;
    field.value = entry != nullptr ? entry->value : std::string();
    field.unit = entry != nullptr && !entry->unit.empty() ? entry->unit : field.kind_unit;
    field.example_value = field.value;
    field.example_unit = field.unit;
}

}  // namespace

std::optional<CapFormInit> build_capability_form(const vorn::ModelPackage& package, const ModelDescription& description,
                                                 std::string_view key) {
    const auto found = description.caps.find(key);
    const CapData* record = found != description.caps.end() ? &found->second : nullptr;

    CapFormInit form;
    form.capability_key = std::string(key);
    form.model_id = std::string(bundled_models()[0].id);

    if (const auto* relation = vorn::find_record_by_key(package.relations, key)) {
        for (const vorn::SymbolSpec& symbol : relation->symbols) {
            InputField field;
            field.name = symbol.name;
            field.label = symbol.desc.empty() ? vorn::with_blanks(symbol.kind) : symbol.desc;
            field.kind_unit = vorn::kind_unit_text(package, symbol.kind);
            field.kind = "number";
            field.required = !symbol.default_value.has_value();
            fill_example(field, record);
            form.inputs.push_back(std::move(field));
        }
        // The example's target only when it names one of the formula's variables.
        std::string target = relation->lhs;
        if (record != nullptr && record->target) {
            const auto& symbols = relation->symbols;
            if (std::any_of(symbols.begin(), symbols.end(), [&](const auto& s) { return s.name == *record->target; }))
                target = *record->target;
        }
        form.target = target;
        form.example_target = std::move(target);
        form.target_choice = true;
        return form;
    }

    const auto* procedure = vorn::find_record_by_key(package.procedures, key);
    if (procedure == nullptr) return std::nullopt;
    for (const vorn::InputSpec& input : procedure->inputs) {
        InputField field;
        field.name = input.symbol;
        field.label = input.meaning;
        field.kind_unit = vorn::kind_unit_text(package, input.kind);
        field.kind = input.type.empty() ? "number" : input.type;
        field.choices = input.choices;
        field.required = input.required;
        fill_example(field, record);
        form.inputs.push_back(std::move(field));
    }
    return form;
}

std::optional<CapFormInit> build_capability_form(std::string_view key) {
    const BundledModel& model = bundled_models()[0];
    return build_capability_form(model.registry(), model_description(0), key);
}

}  // namespace zemrak
