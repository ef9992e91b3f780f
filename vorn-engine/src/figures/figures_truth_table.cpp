// The truth table of a logic text: the answer for every combination of true and false given to the
// variables of a truth assignment or of logic formulas held in text inputs. Nothing is evaluated here:
// every value but the user's own comes from the capability, computed with the text rewritten.
#include <algorithm>
#include <cmath>

#include "figures/figures.h"
#include "runtime/num.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxFormulaInputs = 3;
constexpr std::size_t kMaxVariables = 6;
constexpr std::size_t kMaxTableVariables = 4;  // more are drawn as a Karnaugh grid
constexpr std::size_t kAssignmentTitleChars = 40;
constexpr std::size_t kFormulaTitleChars = 30;

// An output as a truth-table value: a boolean as 1 or 0, a number that reads as a finite double.
std::optional<double> truth_value(const Json& value) {
    if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
    return finite_number(value);
}

// The value of the output named x in an answer's outputs.
TruthCell cell_of(std::span<const OutputItem> outputs, std::string_view x) {
    const OutputItem* o = find_output(outputs, x);
    const auto v = o ? truth_value(o->value) : std::nullopt;
    return v ? TruthCell{true, *v} : TruthCell{};
}

TruthCell computed_cell(SweepBudget& budget, std::span<const ComputeInput> inputs, std::string_view x) {
    auto answer = compute_within_budget(budget, inputs);
    if (!answer) return {};
    return cell_of(sample_outputs(*budget.registry, budget.key, std::move(*answer)), x);
}

std::size_t valid_count(std::span<const TruthCell> cells) {
    return static_cast<std::size_t>(std::ranges::count_if(cells, [](const TruthCell& c) { return c.valid; }));
}
std::size_t nonzero_count(std::span<const TruthCell> cells) {
    return static_cast<std::size_t>(
        std::ranges::count_if(cells, [](const TruthCell& c) { return c.valid && c.value != 0; }));
}

// The main output when its value qualifies, else the first output whose value does.
template <class Qualifies>
const OutputItem* drawn_output(const FigureContext& context, Qualifies qualifies) {
    for (const OutputItem& o : context.outputs)
        if (o.name == context.primary && qualifies(o.value)) return &o;
    for (const OutputItem& o : context.outputs)
        if (qualifies(o.value)) return &o;
    return nullptr;
}

bool ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The truth value written in the form of the value that stood there before.
std::string truth_text_like(std::string_view old, bool value) {
    if (old == "0" || old == "1") return value ? "1" : "0";
    std::string out = old.size() == 1 ? (value ? "t" : "f") : (value ? "true" : "false");
    if (!old.empty() && std::ranges::all_of(old, ascii_upper)) {
        for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
    } else if (!old.empty() && ascii_upper(old[0])) {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

// The figure's body: a table of every column for a few variables, else the grid of the last column.
std::string truth_body(std::span<const std::string> variables, std::span<const TruthColumn> columns,
                       std::optional<std::uint64_t> ringed, std::string_view note) {
    if (variables.size() <= kMaxTableVariables) return draw_truth_table(variables, columns, ringed, note);
    return draw_karnaugh_grid(variables, columns.back().cells, ringed, note);
}

// ---- A truth assignment ("p = 1, q = 0") --------------------------------------------------------------

std::optional<FigurePart> assignment_figure(const FigureContext& context, SweepBudget& budget, const OutputItem& x,
                                            const TextInput& input, const TruthAssignment& assignment) {
    const std::size_t n = assignment.size();
    const std::uint64_t rows = std::uint64_t{1} << n;
    // Every row but the user's is computed.
    if (remaining_evaluations(budget) < rows - 1) return std::nullopt;

    std::vector<std::string> variables;
    std::uint64_t given_row = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const AssignmentEntry& e = assignment[i];
        variables.push_back(e.name);
        const std::string_view value = std::string_view(input.text).substr(e.value_start, e.value_end - e.value_start);
        if (truth_of_value_text(value).value_or(false)) given_row |= std::uint64_t{1} << (n - 1 - i);
    }

    const TruthCell own = cell_of(context.outputs, x.name);
    TruthColumn column{x.name, {}};
    for (std::uint64_t r = 0; r < rows; ++r) {
        if (r == given_row) {
            column.cells.push_back(own);
            continue;
        }
        const std::string text = rewrite_truth_assignment(input.text, assignment, row_bits(r, n));
        column.cells.push_back(computed_cell(budget, inputs_with_text(context.given, input.name, text), x.name));
    }
    if (valid_count(column.cells) < 2) return std::nullopt;

    const std::string count = std::to_string(rows);
    const std::string names = join_texts(variables, ", ");
    FigurePart part;
    part.body = truth_body(variables, std::span(&column, 1), given_row, context.title);
    part.title = "Truth table: " + x.name + " for every value of " + truncate_label(names, kAssignmentTitleChars);
    part.caption = capitalize_first(strip_paren_suffix(output_display_name(context.outputs, x.name))) + " for each of the " +
                   count + " assignments of 0 and 1 to " + names +
                   (n > kMaxTableVariables ? " (cells ordered as a Karnaugh map)" : "") + ", each computed with that assignment as " +
                   input.name + " and your other inputs as entered; " + std::to_string(nonzero_count(column.cells)) +
                   " of " + count + " give a nonzero value. " + (n > kMaxTableVariables ? "Ringed cell" : "Ringed row") +
                   ": your " + input.name + " (" + truncate_label(input.text, kAssignmentTitleChars) + ") gives " + x.name +
                   " = " + (own.valid ? label_number(own.value) : std::string()) + ".";
    return part;
}

// ---- Logic formulas ("a & !b") -------------------------------------------------------------------------

struct FormulaInput {
    std::string name;
    std::string text;
    LogicFormula formula;
};

// The row an output names: an object of 1 to n members, each a variable with a truth value.
std::optional<std::pair<std::string, std::uint64_t>> named_row(std::span<const OutputItem> outputs,
                                                                std::span<const std::string> variables) {
    const std::size_t n = variables.size();
    for (const OutputItem& o : outputs) {
        const Json& v = o.value;
        if (!v.is_object() || v.members().empty() || v.members().size() > n) continue;
        std::uint64_t row = 0;
        bool fits = true;
        for (const JsonMember& m : v.members()) {
            const auto at = std::ranges::find(variables, m.key);
            const auto truth = truth_value(m.value);
            if (at == variables.end() || !truth) {
                fits = false;
                break;
            }
            if (*truth != 0) row |= std::uint64_t{1} << (n - 1 - static_cast<std::size_t>(at - variables.begin()));
        }
        if (fits) return std::pair{o.name, row};
    }
    return std::nullopt;
}

std::optional<FigurePart> formula_figure(const FigureContext& context, SweepBudget& budget,
                                         std::span<const TextInput> texts) {
    const OutputItem* x = drawn_output(context, [](const Json& v) { return v.is_bool(); });
    if (!x) return std::nullopt;

    std::vector<FormulaInput> formulas;
    for (const TextInput& t : texts) {
        if (formulas.size() == kMaxFormulaInputs) break;
        if (auto f = parse_logic_formula(t.text)) formulas.push_back({t.name, t.text, std::move(*f)});
    }
    if (formulas.empty()) return std::nullopt;
    std::vector<std::string> variables;
    for (const FormulaInput& f : formulas)
        for (const VariableOccurrence& o : f.formula.occurrences) variables.push_back(o.name);
    std::ranges::sort(variables);
    variables.erase(std::ranges::unique(variables).begin(), variables.end());
    if (variables.size() > kMaxVariables) return std::nullopt;
    const std::size_t n = variables.size();
    const std::uint64_t rows = std::uint64_t{1} << n;
    if (remaining_evaluations(budget) < rows + 1) return std::nullopt;

    // The given inputs with each formula input holding the text `text_of` gives it.
    auto with_formulas = [&](auto text_of) {
        std::vector<ComputeInput> inputs(context.given.begin(), context.given.end());
        for (const FormulaInput& f : formulas) inputs = inputs_with_text(inputs, f.name, text_of(f));
        return inputs;
    };

    // The constants the capability reads: "1" and "0", else "true" and "false".
    std::string_view true_text = "1", false_text = "0";
    TruthCell reference = computed_cell(budget, with_formulas([](const FormulaInput&) { return "1"; }), x->name);
    if (!reference.valid) {
        true_text = "true";
        false_text = "false";
        reference = computed_cell(budget, with_formulas([](const FormulaInput&) { return "true"; }), x->name);
    }
    if (!reference.valid) return std::nullopt;
    const double T = reference.value;
    const std::vector<ComputeInput> base = with_formulas([&](const FormulaInput&) { return true_text; });

    // A formula is drawn when setting it false changes the answer, and only while the budget can still
    // pay for its column, the columns already chosen and the answer column.
    std::vector<const FormulaInput*> relevant;
    for (const FormulaInput& f : formulas) {
        const std::uint64_t r = remaining_evaluations(budget);
        if ((r > 0 ? r - 1 : 0) < (relevant.size() + 2) * rows) continue;
        const TruthCell c = computed_cell(budget, inputs_with_text(base, f.name, false_text), x->name);
        if (c.valid && c.value != T) relevant.push_back(&f);
    }

    auto substituted = [&](const FormulaInput& f, std::uint64_t r) {
        return substitute_formula_constants(f.text, f.formula.occurrences, variables, row_bits(r, n), true_text,
                                            false_text);
    };
    std::vector<TruthColumn> columns;
    for (const FormulaInput* f : relevant) {
        TruthColumn column{f->name, {}};
        for (std::uint64_t r = 0; r < rows; ++r) {
            TruthCell c = computed_cell(budget, inputs_with_text(base, f->name, substituted(*f, r)), x->name);
            if (c.valid) c.value = c.value == T ? 1 : 0;
            column.cells.push_back(c);
        }
        columns.push_back(std::move(column));
    }
    // A single relevant formula is its own answer; otherwise the answer for the row's values alone.
    if (formulas.size() != 1 || relevant.size() != 1) {
        TruthColumn column{x->name, {}};
        for (std::uint64_t r = 0; r < rows; ++r)
            column.cells.push_back(
                computed_cell(budget, with_formulas([&](const FormulaInput& f) { return substituted(f, r); }), x->name));
        columns.push_back(std::move(column));
    }
    if (std::ranges::none_of(columns, [](const TruthColumn& c) { return valid_count(c.cells) >= 2; }))
        return std::nullopt;

    const auto ring = named_row(context.outputs, variables);
    const std::size_t nonzero = nonzero_count(columns.back().cells);
    const std::string count = std::to_string(rows);
    std::vector<std::string> formula_names, others;
    for (const FormulaInput& f : formulas) formula_names.push_back(f.name);
    for (const TruthColumn& c : columns)
        if (c.name != x->name) others.push_back(c.name);
    const std::string formula_list = join_texts(formula_names, " and ");

    FigurePart part;
    part.body = truth_body(variables, columns, ring ? std::optional(ring->second) : std::nullopt, context.title);
    part.title = "Truth table of " + truncate_label(formula_list, kFormulaTitleChars) + " over " +
                 truncate_label(join_texts(variables, ", "), kFormulaTitleChars);
    std::string& caption = part.caption;
    caption = "Every assignment of true (1) and false (0) to " + join_texts(variables, ", ") + " (" + count + " " +
              (n <= kMaxTableVariables ? "rows" : "cells, ordered as a Karnaugh map") +
              "), each computed with the variables of " + formula_list + " replaced by those values. ";
    if (others.size() == 1 && columns.back().name != x->name) {
        caption += "Column " + others.front() + ": the formula's value in that row; " + std::to_string(nonzero) + " of " +
                   count + " rows make it true.";
    } else {
        if (n <= kMaxTableVariables && !others.empty())
            caption += "Columns " + join_texts(others, ", ") + ": each formula's value in that row; ";
        caption += "column " + x->name + " (" + lower_initial(output_display_name(context.outputs, x->name)) +
                   "): the answer for that row's values alone; " + std::to_string(nonzero) + " of " + count +
                   " rows give true.";
    }
    if (ring) {
        const std::vector<bool> bits = row_bits(ring->second, n);
        std::vector<std::string> values;
        for (std::size_t i = 0; i < n; ++i) values.push_back(variables[i] + " = " + (bits[i] ? "1" : "0"));
        caption += " Ringed: " + ring->first + " (" + join_texts(values, ", ") + ").";
    }
    return part;
}

}  // namespace

std::vector<bool> row_bits(std::uint64_t r, std::size_t n) {
    std::vector<bool> bits(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t shift = n - 1 - i;
        bits[i] = shift < 64 && (r >> shift) & 1;
    }
    return bits;
}

std::string rewrite_truth_assignment(std::string_view text, const TruthAssignment& assignment,
                                     const std::vector<bool>& bits) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < assignment.size(); ++i) {
        const AssignmentEntry& e = assignment[i];
        if (e.value_start < at || e.value_end > text.size() || e.value_start > e.value_end) continue;
        out.append(text, at, e.value_start - at);
        out += truth_text_like(text.substr(e.value_start, e.value_end - e.value_start), i < bits.size() && bits[i]);
        at = e.value_end;
    }
    out.append(text.substr(at));
    return out;
}

std::string substitute_formula_constants(std::string_view formula, std::span<const VariableOccurrence> occurrences,
                                         std::span<const std::string> variables, const std::vector<bool>& bits,
                                         std::string_view true_text, std::string_view false_text) {
    std::string out;
    std::size_t at = 0;
    for (const VariableOccurrence& o : occurrences) {
        if (o.start < at || o.end > formula.size() || o.start > o.end) continue;
        out.append(formula, at, o.start - at);
        const auto v = std::ranges::find(variables, o.name);
        const auto i = static_cast<std::size_t>(v - variables.begin());
        out += v != variables.end() && i < bits.size() && bits[i] ? true_text : false_text;
        at = o.end;
    }
    out.append(formula.substr(at));
    return out;
}

std::optional<FigurePart> truth_table_figure(const FigureContext& context, SweepBudget& budget) {
    const OutputItem* x = drawn_output(context, [](const Json& v) { return truth_value(v).has_value(); });
    if (!x) return std::nullopt;

    const std::vector<TextInput> texts = text_inputs(context);
    for (const TextInput& t : texts)
        if (const auto assignment = read_truth_assignment(t.text))
            return assignment_figure(context, budget, *x, t, *assignment);
    return formula_figure(context, budget, texts);
}

}  // namespace vorn
