// The figure context: what every builder reads of the solved answer (the main output, the series plotted
// together, the title, the inputs as figures see them), the caption suffix and slug base, and the small
// operations on series the builders share; and the colours of categories on one page.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/coerce.h"
#include "engine/explain.h"
#include "figures/figures.h"
#include "runtime/py.h"

namespace vorn {

namespace {

constexpr std::size_t kMaxSeries = 3;          // the main output and two companions of its unit
constexpr double kSeriesFactor = 30;           // companions within this factor of the main value
constexpr std::size_t kMaxListSeries = 4;      // entries of a list output plotted together
constexpr std::size_t kMaxTitleChars = 64;
constexpr std::size_t kMaxCaptionInputs = 8;
constexpr std::size_t kMaxCaptionValueChars = 28;

// The label of an input: its meaning as a quantity name (figures name the quantity; the form's hints on
// typing it are for the form), or the symbol without one. An input of plain numbers keeps the unit its
// meaning names ("projectile mass (u)"), which its axis has no other place for.
std::string input_label(std::string_view meaning, std::string_view symbol, std::string_view unit) {
    if (meaning.empty()) return std::string(symbol);
    std::string label = quantity_name(meaning);
    // The unit named in the meaning is added only where the input has no unit of its own, so a
    // label never carries two.
    if (const std::string_view named = meaning_unit(meaning); !unit_present(unit) && !named.empty())
        label += " (" + std::string(named) + ")";
    return label;
}

InputDesc desc_of_input(const ModelRegistry& registry, const InputSpec& spec) {
    InputDesc d;
    if (spec.min) {
        d.min = spec.min->value;
        d.min_text = spec.min->text;
    }
    if (spec.max) {
        d.max = spec.max->value;
        d.max_text = spec.max->text;
    }
    // A pointer into the registry, not a copy: the registry must outlive the description, since
    // coerced_input reads the spec through it later.
    d.spec = &spec;
    d.symbol = spec.symbol;
    d.kind = spec.kind;
    d.meaning = spec.meaning;
    d.type = spec.type.empty() ? "number" : spec.type;
    d.unit = kind_unit_text(registry, spec.kind);
    // A boolean gets its two texts as choices, so choice_figure can treat it like any input with a
    // small set of allowed values.
    if (d.type == "boolean")
        d.choices = {"true", "false"};
    else
        d.choices = spec.choices;
    d.required = spec.required;
    d.label = input_label(spec.meaning, spec.symbol, d.unit);
    return d;
}

// Describes a relation's variable in the same form as a procedure's input. No spec is set, which
// is why coerced_input yields nothing for such a variable.
InputDesc desc_of_variable(const ModelRegistry& registry, const SymbolSpec& symbol) {
    InputDesc d;
    if (symbol.sign == "nonnegative" || symbol.sign == "positive") d.min = 0.0;
    d.symbol = symbol.name;
    d.kind = symbol.kind;
    d.meaning = symbol.desc;
    d.type = "number";
    d.unit = kind_unit_text(registry, symbol.kind);
    d.label = input_label(symbol.desc, symbol.name, d.unit);
    return d;
}

// Picks what is plotted: the primary output if it is a finite number, else the first output that
// is one, followed by companions in output order. Only when no output is a plain number are list
// entries tried. The result can be empty, so callers check before taking the front.
std::vector<SeriesRef> choose_series(std::span<const OutputItem> outputs, std::string_view primary) {
    struct Numeric {
        const OutputItem* item;
        double value;
    };
    std::vector<Numeric> numeric;
    for (const OutputItem& o : outputs)
        if (const auto v = finite_number(o.value)) numeric.push_back({&o, *v});

    std::vector<SeriesRef> series;
    if (!numeric.empty()) {
        auto main = std::ranges::find_if(numeric, [&](const Numeric& n) { return n.item->name == primary; });
        if (main == numeric.end()) main = numeric.begin();
        series.push_back({main->item->name, std::nullopt});
        const std::string& unit = main->item->unit;
        // Without a unit nothing shows that two plain numbers belong on one axis, so the main
        // output stands alone.
        if (!unit_present(unit)) return series;
        const double m = std::fabs(main->value);
        for (auto it = numeric.begin(); it != numeric.end() && series.size() < kMaxSeries; ++it) {
            if (it == main || it->item->unit != unit) continue;
            const double o = std::fabs(it->value);
            // The ratio is taken both ways, so a companion may be larger or smaller. Beside a main
            // value of 100, a 4 joins (ratio 25) and a 3 does not (about 33). A zero on either
            // side has no usable ratio and is left out.
            if (m > 0 && o > 0 && std::max(m / o, o / m) <= kSeriesFactor) series.push_back({it->item->name, std::nullopt});
        }
        return series;
    }

    // No plain number: the entries of the first short list of numbers, the main output's first.
    std::vector<const OutputItem*> ordered;
    for (const OutputItem& o : outputs)
        if (o.name == primary) ordered.push_back(&o);
    for (const OutputItem& o : outputs)
        if (o.name != primary) ordered.push_back(&o);
    for (const OutputItem* o : ordered) {
        if (!o->value.is_array()) continue;
        const auto& items = o->value.items();
        // A list of one to six numbers qualifies, though only its first four entries are plotted:
        // a list of five gives entries 0 to 3. An unsuitable list is passed over and the next
        // output tried.
        if (items.empty() || items.size() > 6) continue;
        if (!numbers_of_list(items)) continue;
        for (std::size_t k = 0; k < std::min(items.size(), kMaxListSeries); ++k) series.push_back({o->name, k});
        break;
    }
    return series;
}

std::optional<std::string> choose_text_output(std::span<const OutputItem> outputs) {
    // The name test looks for "form" anywhere, so a name such as "uniform" is passed over as well
    // as "formula".
    for (const OutputItem& o : outputs)
        if (short_text_value(o.value) && !o.name.ends_with("_exact") && o.name.find("form") == std::string::npos)
            return o.name;
    return std::nullopt;
}

std::string join_labels(std::string_view first, std::string_view second) {
    std::string out(first);
    out += kTitleSeparator;
    out += second;
    return out;
}

// Titles the figure with one output's label, or two joined. The lead is the primary output if it
// has a label, else the first series when that is a whole output, else the first output. A second
// label is added only under the length limits below.
std::string figure_title(std::span<const OutputItem> outputs, std::string_view primary,
                         std::span<const SeriesRef> series) {
    if (outputs.empty()) return {};
    const OutputItem* x = nullptr;
    for (const OutputItem& o : outputs)
        if (o.name == primary && output_label(o)) {
            x = &o;
            break;
        }
    if (!x) {
        if (!series.empty() && !series.front().entry) x = find_output(outputs, series.front().name);
        if (!x) x = &outputs.front();
    }
    const std::string l1 = output_label(*x).value_or("");
    const std::size_t n1 = utf8_length(l1);

    std::string title = l1;
    const OutputItem* y = nullptr;
    // A lead that is not a finite number, such as a text, is paired with the first output that is
    // one, so the title shows a value.
    if (!finite_number(x->value))
        for (const OutputItem& o : outputs)
            if (o.name != x->name && finite_number(o.value)) {
                y = &o;
                break;
            }
    if (y) {
        const std::string l2 = output_label(*y).value_or("");
        // Labels of 20 and 40 characters (60 together) keep the lead first. With 30 and 40 the
        // number goes first, so that the final shortening falls on the lead's label rather than on
        // the number.
        title = n1 + utf8_length(l2) < 61 ? join_labels(l1, l2) : join_labels(l2, l1);
    } else if (n1 <= 34) {
        // Only the first other output with a label is considered. If the pair is longer than 55
        // characters the loop still ends, and the title stays the lead's label alone.
        for (const OutputItem& o : outputs) {
            if (o.name == x->name) continue;
            auto l2 = output_label(o);
            if (!l2) continue;
            // Two numbers side by side read apart where they differ.
            std::string first = l1;
            const auto a = finite_number(x->value), b = finite_number(o.value);
            if (a && b) {
                const double values[] = {*a, *b};
                // The digits are chosen for both values together, and both labels are written
                // again with them, before the length is measured.
                const std::vector<int> digits = distinct_label_digits(values);
                first = output_label(*x, digits[0]).value_or("");
                l2 = output_label(o, digits[1]);
            }
            if (utf8_length(first) + utf8_length(*l2) <= 55) title = join_labels(first, *l2);
            break;
        }
    }
    return truncate_label(title, kMaxTitleChars);
}

// Lists at most the first eight inputs and shortens each value to 28 characters. An input whose
// value has no text form is still named, with "(list)" in place of its value. No inputs give an
// empty suffix.
std::string caption_suffix(std::span<const ComputeInput> given) {
    if (given.empty()) return {};
    std::string list;
    for (std::size_t i = 0; i < std::min(given.size(), kMaxCaptionInputs); ++i) {
        if (i > 0) list += ", ";
        list += given[i].name;
        list += " = ";
        const auto text = figures::input_value_text(given[i].value);
        list += text ? truncate_label(*text, kMaxCaptionValueChars) : "(list)";
    }
    return " Your inputs: " + list + ".";
}

// The outputs that approximate another and show other digits than it in the answer.
std::vector<ApproximateOutput> shown_approximations(const ProcedureSpec& procedure, std::span<const OutputItem> outputs) {
    std::vector<ApproximateOutput> out;
    for (const OutputSpec& spec : procedure.outputs) {
        if (spec.approximates.empty()) continue;
        const OutputItem* approximate = find_output(outputs, spec.symbol);
        const OutputItem* exact = find_output(outputs, spec.approximates);
        if (!approximate || !exact) continue;
        auto shown = approximation_shown(spec, approximate->value, approximate->unit, exact->value, exact->unit);
        // The exact value is converted to the approximation's unit, so the two can be compared as
        // bare numbers. A pair whose units do not convert is dropped.
        const auto value = value_in_unit(exact->value, exact->unit, approximate->unit);
        if (shown && value) out.push_back({spec.symbol, spec.approximates, std::move(shown->label), *value});
    }
    return out;
}

}  // namespace

// Gathers the context in a fixed order, since later steps read what earlier ones set. A key is
// looked up among the procedures first and then the relations; one found in neither leaves the
// inputs empty. The given inputs are held as a span, so the caller's array must outlive the
// setting.
FigureSetting build_figure_context(const ModelRegistry& registry, std::string_view key, const Answer& answer,
                                   std::vector<OutputItem> outputs, std::span<const ComputeInput> given) {
    FigureSetting setting;
    FigureContext& c = setting.context;
    const ProcedureSpec* procedure = find_record_by_key(registry.procedures, key);
    if (procedure) {
        c.primary = procedure->primary;
        for (const InputSpec& spec : procedure->inputs) c.inputs.push_back(desc_of_input(registry, spec));
        // An input named by what it is of ("its projection") is named with that: two such would read alike.
        for (std::size_t k = 1; k < c.inputs.size(); ++k) {
            InputDesc& d = c.inputs[k];
            const std::string named = named_as_its_own(d.meaning, c.inputs[k - 1].meaning);
            if (named == d.meaning) continue;
            d.meaning = named;
            // The label was derived from the old meaning and has to be rebuilt with the new one.
            d.label = input_label(d.meaning, d.symbol, d.unit);
        }
    } else {
        // For a relation the main output is the variable that was solved for.
        c.primary = answer.solved_for.value_or("");
        if (const RelationSpec* relation = find_record_by_key(registry.relations, key))
            for (const SymbolSpec& s : relation->symbols) c.inputs.push_back(desc_of_variable(registry, s));
    }
    // The parameter is moved from here, so everything below must read c.outputs.
    c.outputs = std::move(outputs);
    if (procedure) c.approximations = shown_approximations(*procedure, c.outputs);
    name_output_quantities(c.outputs);
    // The series come before the title, because figure_title falls back on the first of them when
    // the primary output has no label.
    c.series = choose_series(c.outputs, c.primary);
    c.title = figure_title(c.outputs, c.primary, c.series);
    c.text_output = choose_text_output(c.outputs);
    c.given = given;
    setting.caption_suffix = caption_suffix(given);
    setting.slug_base = std::string(key);
    std::ranges::replace(setting.slug_base, '_', '-');
    return setting;
}

// The pointer goes into context.approximations and holds only while that vector is unchanged. An
// entry of a list output has no approximation, as the pairs are kept by output name alone.
const ApproximateOutput* approximation_of(const FigureContext& context, const SeriesRef& series) {
    if (series.entry) return nullptr;
    const auto found = std::ranges::find(context.approximations, series.name, &ApproximateOutput::name);
    return found == context.approximations.end() ? nullptr : &*found;
}

const InputDesc* input_desc(const FigureContext& context, std::string_view name) {
    for (const InputDesc& d : context.inputs)
        if (d.symbol == name) return &d;
    return nullptr;
}

// Yields nothing for an unknown name, for a relation's variable, which has no spec, and for a
// value that does not convert to the input's type.
std::optional<TypedInput> coerced_input(const FigureContext& context, const ComputeInput& given) {
    const InputDesc* desc = input_desc(context, given.name);
    if (!desc || !desc->spec) return std::nullopt;
    auto typed = coerce_input(*desc->spec, given.value);
    if (!typed) return std::nullopt;
    return std::move(*typed);
}

std::vector<TextInput> text_inputs(const FigureContext& context) {
    std::vector<TextInput> out;
    for (const ComputeInput& g : context.given) {
        const InputDesc* desc = input_desc(context, g.name);
        if (!desc || desc->type != "text") continue;
        if (auto text = figures::input_value_text(g.value)) out.push_back({g.name, std::move(*text)});
    }
    return out;
}

// Reads one series from a set of outputs, which need not be the set it was chosen from: a
// recomputed answer may lack the output or hold a shorter list. Entry numbers count from 0, so
// entry 2 needs a list of at least three; otherwise there is no value.
std::optional<double> series_value(std::span<const OutputItem> outputs, const SeriesRef& series) {
    const OutputItem* o = find_output(outputs, series.name);
    if (!o) return std::nullopt;
    if (!series.entry) return finite_number(o->value);
    if (!o->value.is_array() || o->value.items().size() <= *series.entry) return std::nullopt;
    return finite_number(o->value.items()[*series.entry]);
}

namespace {

// Whether v is what an answer writes for x: x rounded to 12 significant digits (with a little room for
// the rounding of the difference itself).
bool written_as(double v, double x) {
    constexpr double kHalfLastDigit = 0.5e-11 * (1 + 1e-6);
    // Zero has no leading digit to count from, so it is turned away before the logarithm.
    if (!(v != 0) || !std::isfinite(x)) return false;
    // The power of ten scales the tolerance to half a unit of the twelfth digit. For v = 1234.5
    // the exponent is 3 and the tolerance about 0.5e-8.
    return std::fabs(v - x) <= kHalfLastDigit * std::pow(10.0, std::floor(std::log10(std::fabs(v))));
}

}  // namespace

// Recognises a value that is a whole number less or plus a small other output. With 0.99999 and
// another output of 0.00001, sign +1 gives the whole 1, and 1 - 0.00001 matches. For 1.00001 it is
// sign -1 that matches.
std::optional<SeriesDifference> series_difference(std::span<const OutputItem> outputs, const SeriesRef& series) {
    constexpr double kNear = 1e-3;
    if (series.entry) return std::nullopt;
    const OutputItem* item = find_output(outputs, series.name);
    const std::optional<double> v = item ? finite_number(item->value) : std::nullopt;
    if (!v) return std::nullopt;
    for (const OutputItem& o : outputs) {
        // Only outputs of the same unit can be added or subtracted meaningfully.
        if (o.name == series.name || o.unit != item->unit) continue;
        const std::optional<double> w = finite_number(o.value);
        if (!w || *w == 0) continue;
        for (const double sign : {1.0, -1.0}) {
            const double whole = std::round(*v + sign * *w);
            // A value that is already the whole has nothing to restore, and the other output may
            // be at most a thousandth of the whole: beside 1, 0.0004 passes and 0.002 does not.
            if (whole == 0 || whole == *v || std::fabs(*w) > kNear * std::fabs(whole)) continue;
            if (written_as(*v, whole - sign * *w)) return SeriesDifference{o.name, whole, sign};
        }
    }
    return std::nullopt;
}

// Restores digits lost when the value was rounded to twelve. With a whole of 1 and a small part of
// 1.23456789012e-9, the answer writes 0.999999998765, while the subtraction gives about
// 0.9999999987654321.
std::optional<double> series_value(std::span<const OutputItem> outputs, const SeriesRef& series,
                                   const std::optional<SeriesDifference>& difference) {
    const std::optional<double> v = series_value(outputs, series);
    if (!v || !difference) return v;
    const OutputItem* o = find_output(outputs, difference->output);
    const std::optional<double> w = o ? finite_number(o->value) : std::nullopt;
    if (!w) return v;
    const double made = difference->whole - difference->sign * *w;
    // The difference may have been found on another answer. Where the rebuilt number does not
    // round to this value, the relation does not hold here and the plain value is kept.
    return written_as(*v, made) ? made : *v;
}

// Computes the answer for changed inputs and reads the series from it. No answer and an answer
// without a finite value both come back empty, so a caller cannot tell them apart.
std::optional<double> series_within_budget(SweepBudget& budget, std::span<const ComputeInput> inputs,
                                           const SeriesRef& series) {
    auto answer = compute_within_budget(budget, inputs);
    if (!answer) return std::nullopt;
    return series_value(sample_outputs(*budget.registry, budget.key, std::move(*answer)), series);
}

std::string series_ref_text(const SeriesRef& series) {
    if (!series.entry) return series.name;
    // Entries are stored from 0 and shown from 1: entry 0 of "roots" reads "roots[1]".
    return series.name + "[" + std::to_string(*series.entry + 1) + "]";
}

std::vector<std::string> value_list_texts(std::span<const std::string> names,
                                          std::span<const std::optional<double>> values) {
    // The values listed together read apart where they differ.
    std::vector<double> present;
    // This condition must match the one in the second loop, which takes one number text for each
    // value counted here.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        if (values[i]) present.push_back(*values[i]);
    const std::vector<std::string> numbers = label_numbers(present);
    std::vector<std::string> out;
    out.reserve(names.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool given = i < values.size() && values[i];
        // The index moves on only for a value that is present. With values 1, none and 3 there are
        // two texts, and the third name takes the second of them. Names beyond the end of the
        // values also read "no answer".
        out.push_back(names[i] + ": " + (given ? numbers[next++] : std::string("no answer")));
    }
    return out;
}

// Tells whether a chart of the values would show any variation. With no value present the bounds
// stay crossed and the result is false; a single value has a spread of 0 and is false too.
bool values_differ(std::span<const std::optional<double>> values) {
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& v : values)
        if (v) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    if (lo > hi) return false;
    // The threshold is relative, so rounding noise does not count: around 1000 the spread must
    // exceed 1e-9.
    return hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi));
}

std::string single_series_bars(std::span<const std::string> categories, std::span<const std::optional<double>> values,
                               std::span<const std::size_t> highlight, std::string_view x_title,
                               const AxisTitle& y_title, std::string_view headline) {
    // The name can stay empty because draw_bars makes a legend only for more than one series.
    const BarSeries series{"", std::vector<std::optional<double>>(values.begin(), values.end())};
    return draw_bars(categories, std::span(&series, 1), highlight, x_title, y_title, headline);
}

namespace {

struct VerdictPlace {
    std::string_view text;
    std::size_t place;
};
constexpr VerdictPlace kVerdictPlaces[] = {{"no", 0}, {"yes", 1}};

}  // namespace

// Gives each category a colour place, in three passes: places known from earlier figures, then
// verdicts, then whatever is free. The palette remembers new categories, so the order of calls
// affects the colours. On a fresh page "a" and "yes" get 0 and 1; a following figure of "b" and
// "a" gives "b" 2, and "a" keeps 0.
std::vector<std::size_t> CategoryPalette::places(std::span<const std::string_view> categories) {
    constexpr std::size_t kPlaces = 4;
    // kPlaces itself marks a category that has no place yet; the later passes test for it.
    std::vector<std::size_t> out(categories.size(), kPlaces);
    std::array<bool, kPlaces> in_figure{}, on_page{};
    for (const auto& [name, place] : known_) on_page[place] = true;
    auto known = [&](std::string_view c) {
        const auto it = std::ranges::find_if(known_, [&](const auto& k) { return k.first == c; });
        return it == known_.end() ? kPlaces : it->second;
    };
    // Known categories keep their places; new ones take a place the page has not given yet where one is
    // left, and any place the figure leaves free otherwise.
    for (std::size_t i = 0; i < categories.size() && i < kPlaces; ++i) {
        const std::size_t place = known(categories[i]);
        // Two known categories can share a place once the page has run out of new ones. In a
        // figure with both, the first keeps it and the other waits for the last pass.
        if (place < kPlaces && !in_figure[place]) in_figure[out[i] = place] = true;
    }
    // A verdict keeps one colour on every page: "yes" green, "no" the accent, where the figure has it free.
    for (std::size_t i = 0; i < categories.size() && i < kPlaces; ++i) {
        const auto verdict = std::ranges::find(kVerdictPlaces, categories[i], &VerdictPlace::text);
        if (out[i] < kPlaces || verdict == std::end(kVerdictPlaces) || in_figure[verdict->place]) continue;
        in_figure[out[i] = verdict->place] = true;
        on_page[verdict->place] = true;
        known_.emplace_back(categories[i], verdict->place);
    }
    auto first_free = [&](bool page_too) {
        for (std::size_t p = 0; p < kPlaces; ++p)
            if (!in_figure[p] && !(page_too && on_page[p])) return p;
        return kPlaces;
    };
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (out[i] < kPlaces) continue;
        if (i >= kPlaces) {
            out[i] = i % kPlaces;  // more categories than colours: no figure draws them
            continue;
        }
        // A known category gets this far only when its own place is taken in this figure. Its
        // substitute is not remembered, so it returns to its usual place in later figures.
        const bool fresh = known(categories[i]) == kPlaces;
        std::size_t place = fresh ? first_free(true) : kPlaces;
        // This search always succeeds: only the first four categories take places, one each, so at
        // least one is free here and the index below stays in range.
        if (place == kPlaces) place = first_free(false);
        in_figure[out[i] = place] = true;
        if (fresh) {
            on_page[place] = true;
            known_.emplace_back(categories[i], place);
        }
    }
    return out;
}

}  // namespace vorn
