// The heat map of a matrix the answer holds, row by row with signed shades.
#include "figures/figures.h"

namespace vorn {

std::optional<FigurePart> matrix_output_figure(const FigureContext& context) {
    constexpr std::size_t kMaxSubjectChars = 60;
    for (const OutputItem& o : context.outputs) {
        // An edge list of numbered nodes reads as a matrix too; the network figure draws it.
        if (o.name.find("edge") != std::string::npos) continue;
        const auto matrix = matrix_of_json(o.value);
        if (!matrix || matrix->size() * matrix->front().size() <= 1) continue;
        const std::size_t rows = matrix->size(), columns = matrix->front().size();
        std::vector<std::string> row_labels, column_labels;
        for (std::size_t i = 1; i <= rows; ++i) row_labels.push_back(std::to_string(i));
        for (std::size_t j = 1; j <= columns; ++j) column_labels.push_back(std::to_string(j));

        FigurePart part;
        part.body = matrix_heatmap_figure(*matrix, row_labels, column_labels, context.title);
        const std::string& display = o.meaning.empty() ? o.name : o.meaning;
        part.title = computed_phrase(truncate_label(display, kMaxSubjectChars)) + " (" + std::to_string(rows) + " x " +
                     std::to_string(columns) + ")";
        part.caption = "Each cell is one entry of " + o.name +
                       " for your inputs (row by row; shade by size and sign).";
        return part;
    }
    return std::nullopt;
}

}  // namespace vorn
