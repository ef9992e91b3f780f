// Figures of capabilities that take words: the shift of each letter from an input word to an output
// word, and the main result for growing prefixes of one word (a line) or of two words (a grid).
#include <algorithm>
#include <cmath>

#include <unicode/uchar.h>

#include "figures/figures.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxShiftLetters = 40;
constexpr std::size_t kMaxWordChars = 400;
constexpr std::size_t kMinWordChars = 3;
constexpr std::size_t kMaxWordInputs = 2;
constexpr std::size_t kMaxPrefixPoints = 40;
constexpr std::size_t kMaxGridSide = 10;
constexpr std::size_t kPrefixLabelChars = 6;

std::string ascii_letters(std::string_view text) {
    std::string out;
    for (char c : text)
        if (is_ascii_letter(c)) out += c;
    return out;
}

struct WordInput {
    std::string name;
    std::string text;
    std::vector<std::size_t> ends;  // prefix_ends of the text: its last is the whole text
    bool words = false;             // the prefixes are whole words
};

// A text of 3 to 400 characters made of letters and blanks only: no digit, hyphen or other sign.
std::optional<std::size_t> word_chars(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = utf8_next_char(text, i);
        const bool letter = c < 0x80 ? (c == ' ' || is_ascii_letter(static_cast<char>(c)))
                                     : static_cast<bool>(u_isUAlphabetic(static_cast<UChar32>(c)));
        if (!letter || ++count > kMaxWordChars) return std::nullopt;
    }
    if (count < kMinWordChars) return std::nullopt;
    return count;
}

std::vector<WordInput> word_inputs(const FigureContext& context) {
    std::vector<WordInput> words;
    for (const ComputeInput& g : context.given) {
        const InputDesc* desc = input_desc(context, g.name);
        if (!desc || desc->type != "text") continue;
        auto text = figures::input_value_text(g.value);
        if (!text) continue;
        if (const auto n = word_chars(*text)) {
            std::vector<std::size_t> ends = prefix_ends(*text);
            const bool whole_words = ends.size() < *n;
            words.push_back({g.name, std::move(*text), std::move(ends), whole_words});
        }
        if (words.size() == kMaxWordInputs) break;
    }
    return words;
}

// The first n characters of a text.
std::string first_chars(std::string_view text, std::size_t n) { return std::string(text.substr(0, utf8_offset(text, n))); }

std::optional<FigurePart> prefix_line(SweepBudget& budget, const FigureContext& context, const SeriesRef& series,
                                      const WordInput& word) {
    const std::size_t n = word.ends.size();
    const auto lengths = prefix_lengths(n, std::min<std::uint64_t>(remaining_evaluations(budget), kMaxPrefixPoints));
    std::vector<std::optional<double>> values;
    for (std::size_t length : lengths) {
        if (length == n) {
            values.push_back(series_value(context.outputs, series));  // the full word is the user's answer
            continue;
        }
        const auto cut = inputs_with_text(context.given, word.name, first_chars(word.text, word.ends[length - 1]));
        values.push_back(series_within_budget(budget, cut, series));
    }
    const auto user = series_value(context.outputs, series);
    if (std::ranges::count_if(values, [](const auto& v) { return v.has_value(); }) < 3 || !values_differ(values) || !user)
        return std::nullopt;

    const std::string label = series_label(context.outputs, series), symbol = series_symbol(context.outputs, series);
    PlotSeries line{label, {}};
    for (std::size_t i = 0; i < lengths.size(); ++i)
        if (values[i]) line.points.push_back({true, static_cast<double>(lengths[i]), *values[i]});
    const PlotMarker marker{true, static_cast<double>(n), *user};
    const std::string subject = strip_paren_suffix(label);
    FigurePart part;
    const std::string x_title = (word.words ? "Words in the prefix of " : "Length of the prefix of ") + word.name;
    part.body = series_plot_figure(std::span(&line, 1), {}, x_title, 1, static_cast<double>(n), AxisTitle{label, symbol}, marker,
                                   "your full input", context.title, true, false);
    part.title = truncate_label(subject, 50) + " for growing prefixes of " + word.name;
    part.caption = capitalize_first(subject) + " for the first 1, 2, ... " + (word.words ? "words" : "letters") +
                   " of " + word.name + "; the last point is your full input (" + series_ref_text(series) + " = " +
                   label_number(*user) + ").";
    return part;
}

std::optional<FigurePart> prefix_grid(SweepBudget& budget, const FigureContext& context, const SeriesRef& series,
                                      const WordInput& rows_word, const WordInput& columns_word) {
    const auto side = std::min<std::size_t>(
        kMaxGridSide, static_cast<std::size_t>(std::sqrt(static_cast<double>(remaining_evaluations(budget)))));
    if (side < 3) return std::nullopt;
    // Each prefix in characters: whole words of a text of several words, else letters.
    auto cut_lengths = [&](const WordInput& word) {
        std::vector<std::size_t> out;
        for (const std::size_t k : prefix_lengths(word.ends.size(), side)) out.push_back(word.ends[k - 1]);
        return out;
    };
    const auto rows = cut_lengths(rows_word);
    const auto columns = cut_lengths(columns_word);
    Matrix cells(rows.size(), std::vector<double>(columns.size(), NAN));
    std::size_t finite = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < columns.size(); ++j) {
            std::optional<double> v;
            if (rows[i] == rows_word.ends.back() && columns[j] == columns_word.ends.back()) {
                v = series_value(context.outputs, series);
            } else {
                const auto row_cut = inputs_with_text(context.given, rows_word.name, first_chars(rows_word.text, rows[i]));
                const auto cut = inputs_with_text(row_cut, columns_word.name, first_chars(columns_word.text, columns[j]));
                v = series_within_budget(budget, cut, series);
            }
            if (v) {
                cells[i][j] = *v;
                ++finite;
            }
        }
    if (finite < 4) return std::nullopt;

    const std::string subject = strip_paren_suffix(series_label(context.outputs, series));
    FigurePart part;
    part.body = matrix_heatmap_figure(cells, prefix_labels(rows_word.text, rows),
                                      prefix_labels(columns_word.text, columns), context.title);
    part.title = truncate_label(subject, 50) + " for the prefixes of " + rows_word.name + " and " + columns_word.name;
    part.caption = "Each cell: " + lower_initial(subject) + " for the first letters of " + rows_word.name +
                   " (row, its last letters shown) and of " + columns_word.name +
                   " (column); the bottom-right cell is your full input.";
    return part;
}

}  // namespace

std::vector<std::size_t> prefix_lengths(std::size_t n, std::size_t k) {
    std::vector<std::size_t> out;
    if (k >= n) {
        for (std::size_t L = 1; L <= n; ++L) out.push_back(L);
        return out;
    }
    if (k <= 1) return {n};
    for (std::size_t i = 0; i < k; ++i) {
        const std::size_t L = (n - 1) * i / (k - 1) + 1;
        if (out.empty() || out.back() != L) out.push_back(L);
    }
    return out;
}

std::vector<std::size_t> prefix_ends(std::string_view text) {
    std::vector<std::size_t> ends;
    std::size_t count = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size();) {
        const bool blank = utf8_next_char(text, i) == U' ';
        if (blank && in_word) ends.push_back(count);
        in_word = !blank;
        ++count;
    }
    // The last prefix is the whole text, blanks after its last word included.
    if (in_word || ends.empty()) ends.push_back(count);
    else ends.back() = count;
    if (ends.size() > 1) return ends;
    ends.clear();
    for (std::size_t L = 1; L <= count; ++L) ends.push_back(L);
    return ends;
}

std::vector<std::string> prefix_labels(std::string_view text, std::span<const std::size_t> lengths) {
    std::vector<std::string> out;
    out.reserve(lengths.size());
    for (std::size_t length : lengths) out.push_back(left_truncate(first_chars(text, length), kPrefixLabelChars));
    return out;
}

std::optional<FigurePart> letter_shift_figure(const FigureContext& context) {
    for (const ComputeInput& g : context.given) {
        const InputDesc* desc = input_desc(context, g.name);
        if (!desc || desc->type != "text") continue;
        const auto text = figures::input_value_text(g.value);
        if (!text) return std::nullopt;
        const std::string a = ascii_letters(*text);
        if (a.size() < 2 || a.size() > kMaxWordChars) continue;
        const OutputItem* fit = nullptr;
        std::string b;
        for (const OutputItem& o : context.outputs) {
            if (!o.value.is_string()) continue;
            b = ascii_letters(o.value.text());
            if (b.size() == a.size()) {
                fit = &o;
                break;
            }
        }
        if (!fit) continue;

        const std::size_t count = std::min(a.size(), kMaxShiftLetters);
        std::vector<std::string> categories;
        std::vector<std::optional<double>> shifts;
        auto upper = [](char c) { return c >= 'a' ? c - 'a' : c - 'A'; };
        for (std::size_t i = 0; i < count; ++i) {
            categories.push_back(std::string{a[i], b[i]});
            shifts.push_back(static_cast<double>(((upper(b[i]) - upper(a[i])) % 26 + 26) % 26));
        }
        FigurePart part;
        part.body = single_series_bars(categories, shifts, {}, "Letter (in, out)", "Shift in the alphabet", context.title);
        part.title = "How far each letter of " + g.name + " moves";
        part.caption = "For each letter of " + g.name + " and the same position of " + fit->name +
                       ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                       (a.size() > kMaxShiftLetters ? " (first 40 letters)" : "") + ".";
        return part;
    }
    return std::nullopt;
}

std::optional<FigurePart> word_prefix_figure(SweepBudget& budget, const FigureContext& context) {
    if (context.series.empty()) return std::nullopt;
    const std::vector<WordInput> words = word_inputs(context);
    if (words.empty()) return std::nullopt;
    if (words.size() == 1) return prefix_line(budget, context, context.series.front(), words[0]);
    return prefix_grid(budget, context, context.series.front(), words[0], words[1]);
}

}  // namespace vorn
