// What the documented-question tests share: a question's core tokens, the names of a template's slots,
// and two small packages, one without relations and one with a formula capability "depth" whose
// variables are a length h, a temperature T, a temperature difference dT and a plain ratio r.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/find/ask_forms.h"
#include "engine/units.h"

namespace documented_fixture {

inline std::vector<vorn::QuestionToken> core_of(std::string_view text) {
    auto tokens = vorn::normalize_and_tokenize(text);
    const auto [first, end] = vorn::question_core_range(tokens);
    return {tokens.begin() + static_cast<std::ptrdiff_t>(first), tokens.begin() + static_cast<std::ptrdiff_t>(end)};
}

// The names of the inputs read from the question, in order.
inline std::vector<std::string> slot_names(const vorn::DocumentedQuestion& dq) {
    std::vector<std::string> names;
    for (const auto& input : dq.inputs)
        if (std::holds_alternative<vorn::DocumentedInput::FromQuestion>(input.source)) names.push_back(input.name);
    return names;
}

inline const vorn::ModelPackage& no_relations() {
    static const vorn::ModelPackage package;
    return package;
}

inline const vorn::ModelPackage& with_relation() {
    using namespace vorn;
    static const ModelPackage package = [] {
        ModelPackage p;
        RelationSpec r;
        r.key = "depth";
        using Variable = std::pair<const char*, const char*>;
        for (const auto& [name, kind] : std::initializer_list<Variable>{
                 {"h", "length"}, {"T", "temperature"}, {"dT", "temperature_difference"}, {"r", "ratio"}}) {
            SymbolSpec s;
            s.name = name;
            s.kind = kind;
            r.symbols.push_back(s);
        }
        p.relations.push_back(r);
        p.kinds["length"] = KindSpec{"length", "m", parse_unit("m")->dim, false};
        p.kinds["temperature"] = KindSpec{"temperature", "K", parse_unit("K")->dim, false};
        p.kinds["temperature_difference"] = KindSpec{"temperature_difference", "K", parse_unit("K")->dim, true};
        p.kinds["ratio"] = KindSpec{"ratio", "", Dimension{}, false};
        return p;
    }();
    return package;
}

}  // namespace documented_fixture
