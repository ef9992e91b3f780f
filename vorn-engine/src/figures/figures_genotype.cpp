// Genotype figures: how the main value changes with the genotype written in text inputs such as "AaBb"
// (a pair of letters per gene), as bars over the three genotypes of each gene of the last genotype
// input, and as a 3 x 3 heat map crossing the first gene of the first two.
#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/figures.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxGenotypeLetters = 16;
constexpr std::size_t kBarTitleChars = 50;
constexpr std::size_t kMapTitleChars = 40;
constexpr std::uint64_t kMapComputations = 8;

struct GenotypeInput {
    std::string name;
    std::string text;  // trimmed, otherwise as written
    std::vector<std::string> pairs;
};

char ascii_to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "AaBb": an even number of 2 to 16 ASCII letters, each pair one letter in either case.
std::optional<GenotypeInput> read_genotype(const TextInput& input) {
    const std::string_view t = trim_white_space(input.text);
    if (t.size() < 2 || t.size() > kMaxGenotypeLetters || t.size() % 2 != 0) return std::nullopt;
    if (!std::ranges::all_of(t, is_ascii_letter)) return std::nullopt;
    GenotypeInput g{input.name, std::string(t), {}};
    for (std::size_t i = 0; i < t.size(); i += 2) {
        if (ascii_to_lower(t[i]) != ascii_to_lower(t[i + 1])) return std::nullopt;
        g.pairs.emplace_back(t.substr(i, 2));
    }
    return g;
}

std::string gene_letters(const GenotypeInput& g) {
    std::string out;
    for (const std::string& p : g.pairs) out += ascii_to_lower(p[0]);
    return out;
}

std::optional<double> main_value(SweepBudget& budget, std::span<const ComputeInput> inputs, const SeriesRef& series) {
    auto answer = compute_within_budget(budget, inputs);
    if (!answer) return std::nullopt;
    return series_value(sample_outputs(*budget.registry, budget.key, std::move(*answer)), series);
}

std::string value_text(const std::optional<double>& v) { return v ? label_number(*v) : std::string(); }

std::optional<FigurePart> gene_bars(const FigureContext& context, SweepBudget& budget, const GenotypeInput& last,
                                    const SeriesRef& series, const std::optional<double>& own,
                                    const std::string& label) {
    if (remaining_evaluations(budget) < 2 * last.pairs.size()) return std::nullopt;
    std::vector<std::string> bars;
    std::vector<std::optional<double>> values;
    std::vector<std::size_t> highlight;
    for (std::size_t gene = 0; gene < last.pairs.size(); ++gene) {
        const std::string& pair = last.pairs[gene];
        for (const std::string& variant : genotype_variants(pair[0], pair[1])) {
            if (variant == pair) {
                highlight.push_back(bars.size());
                values.push_back(own);
            } else {
                values.push_back(main_value(
                    budget, inputs_with_text(context.given, last.name, replace_gene(last.pairs, gene, variant)), series));
            }
            bars.push_back(variant);
        }
    }
    if (std::ranges::count_if(values, [](const auto& v) { return v.has_value(); }) <= 1) return std::nullopt;

    FigurePart part;
    part.body = single_series_bars(bars, values, highlight, "Genotype of one gene of " + last.name,
                                   series_label(context.outputs, series), context.title);
    part.title = truncate_label(capitalize_first(label), kBarTitleChars) + " for each genotype of each gene of " +
                 last.name;
    part.caption = "Each bar: " + lower_initial(label) + " with one gene of " + last.name +
                   " changed to the genotype under it, every other gene and input as you entered them. Highlighted: "
                   "your " + last.name + " = " + last.text + ", which gives " + series_ref_text(series) + " = " +
                   value_text(own) + ".";
    return part;
}

std::optional<FigurePart> first_gene_map(const FigureContext& context, SweepBudget& budget, const GenotypeInput& p,
                                         const GenotypeInput& q, const SeriesRef& series,
                                         const std::optional<double>& own, const std::string& label) {
    if (remaining_evaluations(budget) < kMapComputations) return std::nullopt;
    const auto rows = genotype_variants(p.pairs[0][0], p.pairs[0][1]);
    const auto columns = genotype_variants(q.pairs[0][0], q.pairs[0][1]);
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
    Matrix cells(3, std::vector<double>(3, kNoValue));
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            std::optional<double> v = own;
            if (rows[i] != p.pairs[0] || columns[j] != q.pairs[0]) {
                const auto with_p = inputs_with_text(context.given, p.name, replace_gene(p.pairs, 0, rows[i]));
                v = main_value(budget, inputs_with_text(with_p, q.name, replace_gene(q.pairs, 0, columns[j])), series);
            }
            if (v) cells[i][j] = *v;
        }
    std::size_t finite = 0;
    for (const auto& row : cells) finite += static_cast<std::size_t>(std::ranges::count_if(row, [](double v) { return std::isfinite(v); }));
    if (finite < 4) return std::nullopt;

    std::vector<std::string> row_labels, column_labels;
    for (const std::string& v : rows) row_labels.push_back(p.name + " " + v);
    for (const std::string& v : columns) column_labels.push_back(q.name + " " + v);
    FigurePart part;
    part.body = matrix_heatmap_figure(cells, row_labels, column_labels, context.title);
    part.title = truncate_label(capitalize_first(label), kMapTitleChars) + " for every genotype of the first gene of " +
                 p.name + " and " + q.name;
    part.caption = "Each cell: " + lower_initial(label) + " with the first gene of " + p.name + " (row) and of " + q.name +
                   " (column) as labelled, every other gene and input as you entered them (your " + p.name + " = " +
                   p.text + ", " + q.name + " = " + q.text + "; " + series_ref_text(series) + " = " + value_text(own) +
                   ").";
    return part;
}

}  // namespace

std::array<std::string, 3> genotype_variants(char x, char y) {
    const char big = ascii_to_upper(x), small = ascii_to_lower(x);
    std::string mixed = x != y ? std::string{x, y} : std::string{big, small};
    return {std::string(2, big), std::move(mixed), std::string(2, small)};
}

std::string replace_gene(std::span<const std::string> pairs, std::size_t gene, std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < pairs.size(); ++i) out += i == gene ? std::string(text) : pairs[i];
    return out;
}

std::vector<FigurePart> genotype_figure(const FigureContext& context, SweepBudget& budget) {
    if (context.series.empty()) return {};
    const SeriesRef& series = context.series.front();
    std::vector<GenotypeInput> genotypes;
    for (const TextInput& t : text_inputs(context))
        if (auto g = read_genotype(t)) genotypes.push_back(std::move(*g));
    if (genotypes.size() < 2) return {};
    const std::string genes = gene_letters(genotypes.front());
    if (std::ranges::any_of(genotypes, [&](const GenotypeInput& g) { return gene_letters(g) != genes; })) return {};

    const std::optional<double> own = series_value(context.outputs, series);
    const std::string label = strip_paren_suffix(series_label(context.outputs, series));
    std::vector<FigurePart> parts;
    if (auto bars = gene_bars(context, budget, genotypes.back(), series, own, label)) parts.push_back(std::move(*bars));
    if (auto map = first_gene_map(context, budget, genotypes[0], genotypes[1], series, own, label))
        parts.push_back(std::move(*map));
    return parts;
}

}  // namespace vorn
