// The main result for every choice of an input with a small set of allowed values, one bar a choice.
#include <limits>

#include "figures/figures.h"
#include "runtime/text_case.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kMinChoices = 2;
constexpr std::size_t kMaxChoices = 12;

}  // namespace

std::optional<FigurePart> choice_figure(SweepBudget& budget, const FigureContext& context) {
    if (context.series.empty()) return std::nullopt;
    const SeriesRef& series = context.series.front();
    const std::string label = series_label(context.outputs, series), symbol = series_symbol(context.outputs, series);

    for (const ComputeInput& g : context.given) {
        const InputDesc* desc = input_desc(context, g.name);
        if (!desc || (desc->type != "boolean" && desc->type != "choice")) continue;
        const std::vector<std::string>& choices = desc->choices;
        if (choices.size() < kMinChoices || choices.size() > kMaxChoices) continue;
        if (remaining_evaluations(budget) < choices.size() - 1) continue;

        const std::string user = text_lower(trim_white_space(figures::input_value_text(g.value).value_or("")));
        std::vector<std::optional<double>> values;
        std::vector<std::size_t> highlight;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (text_lower(choices[i]) == user) {
                values.push_back(series_value(context.outputs, series));
                highlight.assign(1, i);  // with several matches the last one is the user's
                continue;
            }
            values.push_back(series_within_budget(budget, inputs_with_text(context.given, g.name, choices[i]), series));
        }
        if (!values_differ(values)) continue;

        // Named whole, as a sweep names it: the title shortens it to its own room once.
        const std::string subject =
            strip_paren_suffix(series_label(context.outputs, series, std::numeric_limits<std::size_t>::max()));
        FigurePart part;
        part.body = single_series_bars(choices, values, highlight, truncate_label(capitalize_first(desc->label), 50),
                                       AxisTitle{label, symbol}, context.title);
        part.title = shortened_name(subject, 60) + " for each choice of " + lower_initial(shortened_name(desc->label, 50));
        part.caption = capitalize_first(subject) + " for every choice of " + g.name +
                       ", every other input as you entered it (highlighted: your choice). " +
                       join_texts(value_list_texts(choices, values), "; ") + ".";
        return part;
    }
    return std::nullopt;
}

}  // namespace vorn
