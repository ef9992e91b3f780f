// The texts of every figure the model's answered questions get, and of the same questions with one
// input scaled by a thousand or a billion either way: each text inside the picture, measured with the
// fonts it is drawn in, none over another, no point label under a curve, no axis repeating a tick
// label, no two bars named alike, one colour for one category on a page and for a verdict on every page,
// and titles that name their quantity in words with its unit once. And of figures of odd inputs, the
// same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "figure_test_support.h"
#include "runtime/text_case.h"
#include "request_figures.h"

namespace figures_figure_texts_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// The label of each legend swatch of a band (a shaded category of a sweep) or of a category map (the
// two-input grid, drawn with its ring), with the colour's place in the palette (0 to 3).
std::vector<std::pair<std::string, int>> category_swatches(const std::string& svg) {
    std::vector<std::pair<std::string, int>> out;
    // A map's cells split at a border are paths of the cells' classes; a plot's curves are of the curve classes.
    const bool category_map = !elements_of(svg, "circle", "vornp-k").empty() &&
                               std::ranges::none_of(elements_of(svg, "path"), [](const Element& p) { return p.attr("class").starts_with("vornp-c"); });
    const std::vector<Element> elements = parse_elements(svg);
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        const Element& e = elements[i];
        const std::string& cls = e.attr("class");
        if (e.name != "rect" || !is_swatch(e)) continue;
        if (!(cls.starts_with("vornp-s") || (category_map && cls.starts_with("vornp-b")))) continue;
        const char last = cls.back();
        const int hue = last >= '2' && last <= '4' ? last - '1' : 0;
        for (std::size_t j = i + 1; j < elements.size(); ++j)
            if (elements[j].name == "text") {
                out.emplace_back(unescaped(elements[j].text), hue);
                break;
            }
    }
    return out;
}

// The faults of a figure's legends: a category, band or series named whose colour marks nothing in the
// plot, and an entry cut. A swatch's colour marks a cell, bar or band of its class, or, for a bar class, a
// curve, line or dot of the same place in the palette (a series, or a category of a map that holds on a
// line); a dot under the marker of the user's point (as large or larger, on the same centre) marks nothing.
std::vector<std::string> legend_faults(const std::string& svg) {
    const std::vector<Element> elements = parse_elements(svg);
    auto place = [](std::string_view cls) { return cls.empty() || !std::isdigit(static_cast<unsigned char>(cls.back())) ? '1' : cls.back(); };
    auto under_marker = [&](const Element& dot) {
        return std::ranges::any_of(elements, [&](const Element& m) {
            return m.name == "circle" && m.attr("class") == "vornp-m" && m.attr("cx") == dot.attr("cx") &&
                   m.attr("cy") == dot.attr("cy") && m.num("r") >= dot.num("r");
        });
    };
    std::vector<std::string> faults;
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        const Element& swatch = elements[i];
        if (swatch.name != "rect" || !is_swatch(swatch) || elements[i + 1].name != "text") continue;
        const std::string& cls = swatch.attr("class");
        const bool bar = cls.starts_with("vornp-b") && cls != "vornp-bg";
        if (!bar && !cls.starts_with("vornp-s")) continue;
        const bool marked = std::ranges::any_of(elements, [&](const Element& e) {
            const std::string& c = e.attr("class");
            if (c == cls) return (e.name == "rect" && !is_swatch(e)) || e.name == "path";
            const bool curve = c.starts_with("vornp-c") || (c.starts_with("vornp-d") && c.size() <= 8);
            return bar && curve && (e.name == "path" || e.name == "line" || (e.name == "circle" && !under_marker(e))) &&
                   place(c) == place(cls);
        });
        if (!marked) faults.push_back("a legend naming what is not drawn: \"" + unescaped(elements[i + 1].text) + "\"");
    }
    for (const LegendReading& r : legend_readings(svg))
        if (r.reading.ends_with("...") || r.reading.ends_with("\u2026")) faults.push_back("a legend entry cut: \"" + r.reading + "\"");
    return faults;
}

// The faults of the figures of one page (one answer), each marked with the figure's slug.
struct PageFaults {
    std::vector<std::string> faults;
    std::size_t point_labels = 0;
    std::size_t halos = 0;
};

// A title that names its quantity by a pronoun ("Its projection", "as its projection varies"): the
// quantity it stands for is named only in the model's list, which the figure does not show.
bool pronoun_title(std::string_view title) {
    return title.starts_with("Its ") || title.find(" as its ") != std::string_view::npos;
}

PageFaults page_faults(const std::vector<Figure>& figures) {
    PageFaults page;
    std::map<std::string, int> colours;
    std::set<std::string> titles;
    for (const Figure& figure : figures) {
        if (!titles.insert(figure.title).second) page.faults.push_back(figure.slug + ": two figures titled alike: \"" + figure.title + "\"");
        std::vector<std::string> named{figure.title};
        for (const Element& e : elements_of(figure.svg, "text", "vornp-l")) named.push_back(unescaped(e.text));
        for (const std::string& t : named)
            if (pronoun_title(t)) page.faults.push_back(figure.slug + ": a title naming its quantity by a pronoun: \"" + t + "\"");
        std::vector<std::string> faults = text_placement_faults(figure.svg);
        for (std::string& f : point_label_faults(figure.svg)) faults.push_back(std::move(f));
        for (std::string& f : axis_label_faults(figure.svg)) faults.push_back(std::move(f));
        for (std::string& f : legend_faults(figure.svg)) faults.push_back(std::move(f));
        for (const PointLabel& p : point_labels(figure.svg)) {
            ++page.point_labels;
            page.halos += p.halo;
        }
        for (const auto& [label, hue] : category_swatches(figure.svg)) {
            const auto [at, fresh] = colours.emplace(label, hue);
            if (!fresh && at->second != hue) faults.push_back("the category \"" + label + "\" in two colours on one page");
            // A verdict has one colour on every page: "no" the accent, "yes" green.
            if ((label == "no" && hue != 0) || (label == "yes" && hue != 1))
                faults.push_back("the verdict \"" + label + "\" in the colour of place " + std::to_string(hue));
        }
        for (std::string& f : faults) page.faults.push_back(figure.slug + ": " + f);
    }
    return page;
}

// The kind of a fault, for the report line: its text up to the first quotation mark or colon.
std::string fault_kind(const std::string& fault) {
    const std::size_t start = fault.find(": ") + 2;
    return fault.substr(start, fault.find_first_of("\":", start) - start);
}

TEST(FigureTexts, WorkedExamplesAndVariantsReadWell) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t figures[2] = {}, point_labels[2] = {}, halos[2] = {}, pages[2] = {};
    std::map<std::string, std::size_t> faulty_figures[2];
    for (const FigureCase& c : figure_cases(registry, {1e-9, 1e-3, 1e3, 1e9})) {
        const auto& list = figures_of_case(registry, c);
        if (!list) continue;
        const std::size_t w = c.worked ? 0 : 1;
        ++pages[w];
        figures[w] += list->size();
        const PageFaults page = page_faults(*list);
        point_labels[w] += page.point_labels;
        halos[w] += page.halos;
        std::map<std::string, std::set<std::string>> kinds;  // kind -> slugs
        for (const std::string& fault : page.faults) {
            kinds[fault_kind(fault)].insert(fault.substr(0, fault.find(": ")));
            ADD_FAILURE() << fault << "\n  of " << c.request;
        }
        for (const auto& [kind, slugs] : kinds) faulty_figures[w][kind] += slugs.size();
    }
    for (std::size_t w = 0; w < 2; ++w) {
        std::cout << (w == 0 ? "worked examples: " : "variants: ") << pages[w] << " answers, " << figures[w]
                  << " figures, " << point_labels[w] << " point labels (" << halos[w] << " with a halo)";
        for (const auto& [kind, count] : faulty_figures[w]) std::cout << "; " << count << " figures with " << kind;
        std::cout << "\n";
    }
    EXPECT_GT(figures[0], 200u) << "the answered questions draw figures";
    EXPECT_GT(figures[1], 1000u) << "the varied questions draw figures";
    EXPECT_LE(halos[0], 4u) << "a point label of a worked example stands on a curve only where no place is free";
}

// Barriers a particle meets at about their height, E = V0 and a hair either side of it, over heights from
// a twentieth to 500 eV, widths from a twentieth to ten nanometres, for an electron and a proton (random
// from a fixed seed): their maps and sweeps keep every text inside and apart, write every legend entry
// whole, name only what they paint, give each regime one colour on the page and title each figure apart.
TEST(FigureTexts, BarriersAtAboutTheirHeightReadWell) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const std::uint64_t seed = property_seed(120);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> height(std::log10(0.05), std::log10(500)), width(std::log10(0.05), 1), spread(0.5, 1.5);
    constexpr double kOff[] = {0, 0, 1e-9, -1e-9, 1e-6, -1e-6, 1e-3, -1e-3, 0.05, -0.05};
    std::size_t figures = 0, two_rows = 0, three_regimes = 0;
    for (int k = 0; k < 30; ++k) {
        const double v0 = std::pow(10.0, height(rng)), e = v0 * (1 + kOff[k % std::size(kOff)] * spread(rng));
        char request[256];
        std::snprintf(request, sizeof request,
                      R"({"key":"barrier_transmission","inputs":{"E":"%.6g eV","V0":"%.6g eV","a":"%.5g nm","m":"%s"},"target":null})",
                      kOff[k % std::size(kOff)] == 0 ? v0 : e, v0, std::pow(10.0, width(rng)), k % 3 == 2 ? "1.6726e-27 kg" : "9.109e-31 kg");
        const auto list = figures_of_request(registry, request);
        if (!list) continue;
        figures += list->size();
        for (const Figure& f : *list) {
            two_rows += f.svg.find(R"(" y="11" width="12" height="10"/>)") != std::string::npos;
            three_regimes += legend_readings(f.svg).size() == 3;
        }
        for (const std::string& fault : page_faults(*list).faults) ADD_FAILURE() << fault << "\n  of " << request << " (seed " << seed << ")";
    }
    std::cout << figures << " figures of barriers at about their height, " << two_rows << " legends on two rows, "
              << three_regimes << " of three regimes\n";
    EXPECT_GT(figures, 60u);
    EXPECT_GT(two_rows, 0u) << "legends too long for one row are met";
}

// The faults of one title against the title rule: a unit written twice ("Scattered wavelength in pm
// (pm)"), another output named "the same", or a symbol of the capability's inputs and outputs, or any
// name joined by underscores, standing for the quantity's name (where `symbol_allowed` does not allow it).
std::vector<std::string> title_faults(std::string_view title, std::span<const std::string> symbols,
                                      const std::function<bool(std::string_view)>& symbol_allowed = {}) {
    std::vector<std::string> faults;
    const std::string quoted = "\"" + std::string(title) + "\"";
    if (text_lower(title).find("the same") != std::string::npos) faults.push_back("\"the same\" in " + quoted);
    std::string_view head = title;
    if (head.ends_with(')') && head.rfind(" (") != std::string_view::npos) {
        const std::string unit(head.substr(head.rfind(" (") + 2, head.size() - head.rfind(" (") - 3));
        head = head.substr(0, head.rfind(" ("));
        for (std::size_t at = head.find(" in " + unit); at != std::string_view::npos; at = head.find(" in " + unit, at + 1)) {
            const std::size_t end = at + 4 + unit.size();
            if (end == head.size() || head[end] == ' ') faults.push_back("a unit twice in " + quoted);
        }
    }
    // The quantity's name: before " as ", " for ", " over " or " against " of a figure title, before a
    // value labels are written against (" − 1") or an entry of an axis title.
    for (const std::string_view cut : {" as ", " for ", " over ", " against ", " − ", ", entry "})
        if (const std::size_t at = head.find(cut); at != std::string_view::npos) head = head.substr(0, at);
    const bool joined = head.find('_') != std::string_view::npos && head.find(' ') == std::string_view::npos;
    if ((joined || std::ranges::find(symbols, head) != symbols.end()) && !(symbol_allowed && symbol_allowed(head)))
        faults.push_back("a symbol as the title " + quoted);
    return faults;
}

// A y title split into the quantity it names, the value its labels are written against (" \u2212 1"), and
// its unit part (" (m)").
struct YTitleParts {
    std::string head, offset, unit;
};
YTitleParts y_title_parts(std::string_view title) {
    YTitleParts p;
    if (title.ends_with(')') && title.rfind(" (") != std::string_view::npos) {
        p.unit = title.substr(title.rfind(" ("));
        title = title.substr(0, title.rfind(" ("));
    }
    for (const std::string_view sign : {" \u2212 ", " + "})
        if (const std::size_t at = title.rfind(sign); at != std::string_view::npos) {
            p.offset = title.substr(at);
            title = title.substr(0, at);
            break;
        }
    p.head = title;
    return p;
}

// Whether a y title is a quantity's words cut ("Molar heat capacity... (J/(mol*K))"): its letters end in
// the dots of a cut.
bool cut_title(std::string_view title) {
    for (std::size_t at = title.find("..."); at != std::string_view::npos; at = title.find("...", at + 1))
        if (at > 0 && title[at - 1] != ' ' && title[at - 1] != ',') return true;
    return false;
}

// The words a figure names an output's quantity with on a y axis ("Molar heat capacity (J/(mol*K))"), for
// the symbol the axis writes instead ("C_molar", "energies_eV[2]"); nothing for a symbol of no output.
std::optional<std::string> output_words(std::span<const OutputItem> outputs, std::string_view symbol) {
    SeriesRef ref{std::string(symbol), std::nullopt};
    if (symbol.ends_with(']') && symbol.find('[') != std::string_view::npos) {
        const std::size_t open = symbol.find('[');
        ref = {std::string(symbol.substr(0, open)), std::stoul(std::string(symbol.substr(open + 1))) - 1};
    }
    if (!find_output(outputs, ref.name)) return std::nullopt;
    return series_label(outputs, ref);
}

// Every title and axis title of the answered questions and of the same questions with one input scaled
// by 10^-7, 10^-2, 10^2 and 10^7 names its quantity in words, with its unit once. A y axis too short for
// the words is titled by the quantity's symbol with its unit, and no y title is the words cut.
TEST(FigureTexts, TitlesNameTheirQuantityOnce) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t titles = 0, symbol_titles = 0;
    std::map<std::string, std::size_t> faulty;
    for (const FigureCase& c : figure_cases(registry, {1e-7, 1e-2, 1e2, 1e7})) {
        const auto& list = figures_of_case(registry, c);
        if (!list) continue;
        const auto request = parse_json(c.request);
        const std::string key = model_test::text_of(*request, "key");
        std::vector<std::string> symbols;
        const ProcedureSpec* capability = find_record_by_key(registry.procedures, key);
        if (capability) {
            for (const InputSpec& i : capability->inputs) symbols.push_back(i.symbol);
            for (const OutputSpec& o : capability->outputs) symbols.push_back(o.symbol);
        }
        const std::vector<ComputeInput> given = request_inputs(request->find("inputs"));
        std::vector<OutputItem> outputs = answer_outputs(registry, key, compute_capability(registry, key, given, std::nullopt));
        name_output_quantities(outputs);
        auto fault = [&](const Figure& figure, const std::string& text) {
            ++faulty[text.substr(0, text.find(" \""))];
            ADD_FAILURE() << figure.slug << ": " << text << "\n  of " << c.request;
        };
        for (const Figure& figure : *list) {
            std::vector<std::string> texts{figure.title};
            for (const Element& e : elements_of(figure.svg, "text", "vornp-l"))
                if (e.attr("transform") == "<absent>") texts.push_back(unescaped(e.text));
            for (const std::string& text : texts) {
                ++titles;
                for (const std::string& f : title_faults(text, symbols)) fault(figure, f);
            }
            // A y title: the words where they fit the axis whole, else the symbol with its unit.
            for (const Element& e : elements_of(figure.svg, "text", "vornp-l")) {
                if (e.attr("transform") == "<absent>") continue;
                ++titles;
                const std::string text = unescaped(e.text);
                if (cut_title(text)) fault(figure, "a y title cut \"" + text + "\"");
                const YTitleParts parts = y_title_parts(text);
                auto words_do_not_fit = [&](std::string_view symbol) {
                    auto words = output_words(outputs, symbol);
                    // An input's axis (a map's): its meaning as a quantity's name, with the unit shown.
                    for (const InputSpec& i : capability ? capability->inputs : std::vector<InputSpec>{})
                        if (!words && i.symbol == symbol) words = capitalize_first(quantity_name(i.meaning)) + parts.unit;
                    if (!words) return false;
                    const std::string head(strip_paren_suffix(*words));
                    return !axis_title_fits(head + parts.offset + words->substr(head.size()), true);
                };
                const auto faults = title_faults(text, symbols, words_do_not_fit);
                for (const std::string& f : faults) fault(figure, f);
                symbol_titles += faults.empty() && output_words(outputs, parts.head).has_value();
            }
        }
    }
    std::cout << titles << " titles and axis titles, " << symbol_titles << " y titles by a symbol";
    for (const auto& [kind, count] : faulty) std::cout << "; " << count << " with " << kind;
    std::cout << "\n";
    EXPECT_GT(titles, 3000u) << "the titles are read";
    EXPECT_GT(symbol_titles, 0u) << "long names are written by their symbols";
}

// The title rule sees what it is for.
TEST(FigureTexts, TheTitleRuleSeesWhatItIsFor) {
    const std::vector<std::string> symbols{"F_band", "P_plus_x", "abs_S", "F", "E"};
    const struct {
        const char* title;
        std::size_t faults;
    } rows[] = {
        {"Scattered wavelength in pm (pm)", 1},
        {"Vacuum wavelength in nm \u2212 121.5 (nm)", 1},
        {"The same in nm as accelerating voltage varies", 1},
        {"The same in nm (nm)", 2},
        {"F_band", 1},
        {"abs_S", 1},
        {"F", 1},
        {"P_plus_x \u2212 1", 1},
        {"C_molar (J/(mol*K))", 1},
        {"Scattered wavelength (pm)", 0},
        {"Rest energy in kWh", 0},
        {"Time since the spin pointed along +x (ns)", 0},
        {"Fraction of the total emission", 0},
        {"Whether the reaction needs energy over m_a and m_X", 0},
        {"Energy in nmol (nm)", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(title_faults(r.title, symbols).size(), r.faults) << r.title;
    // A symbol a y axis writes because its words do not fit is no fault; one whose words would fit is.
    auto long_names = [](std::string_view symbol) { return symbol == "C_molar" || symbol == "P_plus_x"; };
    EXPECT_TRUE(title_faults("C_molar (J/(mol*K))", {}, long_names).empty());
    EXPECT_TRUE(title_faults("P_plus_x \u2212 1", symbols, long_names).empty());
    EXPECT_EQ(title_faults("F_band", symbols, long_names).size(), 1u);
    const struct {
        const char* title;
        bool cut;
        const char* head;
        const char* offset;
        const char* unit;
    } parts[] = {
        {"Molar heat capacity... (J/(mol*K))", true, "Molar heat capacity...", "", " (J/(mol*K))"},
        {"Interval s^2 = (c dt)^2 -... (m^2)", true, "Interval s^2 = (c dt)^2 -...", "", " (m^2)"},
        {"Molar... \u2212 24.9434 (J/(mol*K))", true, "Molar...", " \u2212 24.9434", " (J/(mol*K))"},
        {"C_molar \u2212 24.9434 (J/(mol*K))", false, "C_molar", " \u2212 24.9434", " (J/(mol*K))"},
        {"Value + 0.5", false, "Value", " + 0.5", ""},
        {"v = [1, 2, 3, 4, ...] (m)", false, "v = [1, 2, 3, 4, ...]", "", " (m)"},
        {"Transmission probability", false, "Transmission probability", "", ""},
    };
    for (const auto& r : parts) {
        EXPECT_EQ(cut_title(r.title), r.cut) << r.title;
        const YTitleParts p = y_title_parts(r.title);
        EXPECT_EQ(p.head, r.head) << r.title;
        EXPECT_EQ(p.offset, r.offset) << r.title;
        EXPECT_EQ(p.unit, r.unit) << r.title;
    }
}

// The legend rule sees what it is for: a swatch whose colour marks nothing is a fault; a cell, band, curve
// or line of its colour is what it names.
TEST(FigureTexts, TheLegendRuleSeesWhatItIsFor) {
    const std::string swatch = R"(<rect class="vornp-b2" x="400.0" y="28" width="12" height="10"/><text class="vornp-lt" x="416.0" y="37">E = V0</text>)";
    const std::string band = R"(<rect class="vornp-s3" x="104" y="261" width="12" height="10"/><text class="vornp-lt" x="120" y="270">over</text>)";
    const struct {
        std::string svg;
        std::size_t faults;
    } rows[] = {
        {swatch, 1},
        {swatch + R"(<rect class="vornp-b" x="96.0" y="44.0" width="20.0" height="20.0"/>)", 1},
        {swatch + R"(<rect class="vornp-b2" x="96.0" y="44.0" width="20.0" height="20.0"/>)", 0},
        {swatch + R"(<path class="vornp-b2" d="M96.0,44.0 L100.0,50.0 L96.0,50.0Z"/>)", 0},
        {swatch + R"(<line class="vornp-c2" x1="96.0" y1="44.0" x2="120.0" y2="60.0"/>)", 0},
        {swatch + R"(<circle class="vornp-d2" cx="96.0" cy="44.0" r="3"/>)", 0},
        {swatch + R"(<circle class="vornp-d2" cx="96.0" cy="44.0" r="3"/><circle class="vornp-m" cx="96.0" cy="44.0" r="4"/>)", 1},
        {swatch + R"(<circle class="vornp-d2" cx="96.0" cy="44.0" r="3"/><circle class="vornp-m" cx="99.0" cy="44.0" r="4"/>)", 0},
        {swatch + R"(<line class="vornp-c3" x1="96.0" y1="44.0" x2="120.0" y2="60.0"/>)", 1},
        {band, 1},
        {band + R"(<rect class="vornp-s3" x="96.0" y="44" width="30.0" height="234"/>)", 0},
        {R"(<rect class="vornp-b" x="96.0" y="44.0" width="20.0" height="20.0"/><rect class="vornp-b" x="300.0" y="28" width="12" height="10"/><text class="vornp-lt" x="316.0" y="37">over the barrier (E...</text>)", 1},
        {R"(<rect class="vornp-b" x="96.0" y="44.0" width="20.0" height="20.0"/><rect class="vornp-b" x="300.0" y="11" width="12" height="10"/><text class="vornp-lt" x="316.0" y="20">over the barrier (E &gt; V0)</text>)", 0},
    };
    for (const auto& r : rows) EXPECT_EQ(legend_faults("<svg>" + r.svg + "</svg>").size(), r.faults) << r.svg;
    // One category, one colour on a page: a map whose cells are split where its categories meet, beside a
    // sweep shaded by the same category.
    const std::string sweep = R"(<svg><rect class="vornp-s" x="96.0" y="44" width="30.0" height="234"/><path class="vornp-c" d="M96.0,50.0 L200.0,60.0"/>)"
                              R"(<rect class="vornp-s" x="104" y="261" width="12" height="10"/><text class="vornp-lt" x="120" y="270">over the barrier</text></svg>)";
    for (const auto& [cls, faults] : {std::pair<std::string, std::size_t>{"vornp-b", 0}, {"vornp-b2", 1}}) {
        const std::string map = R"(<svg><circle class="vornp-k" cx="200" cy="150" r="8"/><path class=")" + cls +
                                R"(" d="M96.0,44.0 L100.0,50.0 L96.0,50.0Z"/><rect class=")" + cls +
                                R"(" x="300.0" y="11" width="12" height="10"/><text class="vornp-lt" x="316.0" y="20">over the barrier</text></svg>)";
        const std::vector<Figure> page{{"map", "A map", map, ""}, {"sweep", "A sweep", sweep, ""}};
        const std::vector<std::string> found = page_faults(page).faults;
        EXPECT_EQ(std::ranges::count_if(found, [](const std::string& f) { return f.find("in two colours") != std::string::npos; }), faults)
            << cls;
    }
    // A title names its quantity, never by a pronoun standing for one the figure does not show.
    const struct {
        const char* title;
        bool pronoun;
    } titles[] = {
        {"Its projection", true},
        {"Clebsch-Gordan coefficient as its projection varies", true},
        {"Projection of the first angular momentum", false},
        {"Clebsch-Gordan coefficient as projection of the first angular momentum varies", false},
        {"Fraction of the parent nuclide remaining as elapsed time varies", false},
    };
    for (const auto& t : titles) EXPECT_EQ(pronoun_title(t.title), t.pronoun) << t.title;
}

// A sweep's or a choice's title and caption name its quantity whole where the title has room for it: a name cut to an
// axis's room first would lose the clause that says which quantity it is.
TEST(FigureTexts, SweepTitlesKeepTheClauseThatNamesTheirQuantity) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const struct {
        const char* request;
        const char* title;
    } rows[] = {
        {R"({"key":"time_dilation","inputs":{"t0":"2.2 us","v":"0.99 c"}})",
         "Dilated time measured in the frame where the clock moves as speed of the clock varies"},
        {R"({"key":"length_contraction","inputs":{"L0":"100 m","v":"0.6 c"}})",
         "Contracted length measured in the frame where the rod moves as speed of the rod varies"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"1 us"}})",
         "Probability of measuring spin up along +x at time t as magnetic field along z varies"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1 T","t":"1 us"}})",
         "Probability of measuring spin up along +x at time t for each choice of the spin-1/2 particle"},
    };
    for (const auto& r : rows) {
        const auto list = figures_of_request(registry, r.request);
        ASSERT_TRUE(list) << r.request;
        const auto figure = std::ranges::find(*list, std::string(r.title), &Figure::title);
        ASSERT_NE(figure, list->end()) << r.request;
        const std::string_view title(r.title);
        const std::string subject(title.substr(0, std::min(title.find(" as "), title.find(" for each choice"))));
        EXPECT_TRUE(figure->caption.starts_with(subject + (title.contains(" as ") ? " as " : " for every choice")))
            << figure->caption;
    }
}

// A number in a figure's texts or caption that reads beyond the largest double ("1.798e+308").
std::vector<std::string> beyond_double_faults(const Figure& figure) {
    std::vector<std::string> faults;
    std::vector<std::string> texts{figure.caption};
    for (const PlacedText& t : placed_texts(figure.svg)) texts.push_back(t.text);
    for (const std::string& text : texts)
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])) || (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))))
                continue;
            char* end = nullptr;
            const double v = std::strtod(text.c_str() + i, &end);
            if (std::isinf(v)) faults.push_back("a number beyond the largest double: \"" + text + "\"");
            i = static_cast<std::size_t>(end - text.c_str());
        }
    return faults;
}

// The faults of the numbers and axes of the figures of one page: a y axis without its title, a point
// label whose numbers do not read as its point, a number beyond the doubles.
std::vector<std::string> number_faults(const std::vector<Figure>& figures) {
    std::vector<std::string> out;
    for (const Figure& figure : figures) {
        std::vector<std::string> faults = y_title_faults(figure.svg);
        for (std::string& f : point_number_faults(figure.svg)) faults.push_back(std::move(f));
        for (std::string& f : beyond_double_faults(figure)) faults.push_back(std::move(f));
        for (std::string& f : faults) out.push_back(figure.slug + ": " + f);
    }
    return out;
}

// Every y axis of the answered questions and of their varied forms shows its title with its unit, its
// labels written against a value or a factor where they would be too wide; every point label reads as
// the point it labels, as finely as its axes; no number reads beyond the doubles.
TEST(FigureTexts, WorkedExamplesAndVariantsShowTheirUnitsAndTrueNumbers) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t figures = 0, point_labels_read = 0;
    std::map<std::string, std::size_t> faulty;
    for (const FigureCase& c : figure_cases(registry, {1e-9, 1e-3, 1e3, 1e9})) {
        const auto& list = figures_of_case(registry, c);
        if (!list) continue;
        figures += list->size();
        for (const Figure& figure : *list)
            point_labels_read += read_scale(figure.svg, true) && point_labels(figure.svg).size() == 1;
        for (const std::string& fault : number_faults(*list)) {
            ++faulty[fault_kind(fault)];
            ADD_FAILURE() << fault << "\n  of " << c.request;
        }
    }
    std::cout << figures << " figures, " << point_labels_read << " point labels on linear y axes";
    for (const auto& [kind, count] : faulty) std::cout << "; " << count << " with " << kind;
    std::cout << "\n";
    EXPECT_GT(point_labels_read, 500u) << "the point labels are read back";
}

// The questions a student asked whose figures printed numbers that were not their values: each now
// shows the texts of its row, and none of the texts it showed before.
TEST(FigureTexts, NumbersReadAsTheirValues) {
    const ShownTexts cases[] = {
        {R"({"key":"lorentz_factor","inputs":{"v":"0.999999 c"},"target":null})",
         {"beta = 0.999999", "your v = 0.999999 c gives gamma = 707.1", "to 0.999999 c"},
         {"beta = 1", "at v = 1", "your v = 1 c"},
         "0.999999 is not 1"},
        {R"({"key":"lorentz_factor","inputs":{"v":"0.9999999999999999999 c"},"target":null})",
         {"your v = 0.9999999999999999999 c gives gamma = "}, {"your v = 1 c", "0.999999999999 c"},
         "a typed speed a double holds as 1, which twelve digits would round to 1, is written as typed"},
        {R"({"key":"lorentz_factor","inputs":{"v":"0.6000000000000001 c"},"target":null})",
         {"your v = 0.6000000000000001 c gives gamma = 1.25"}, {"0.600000000001"},
         "a speed typed with a float's noise is written as typed, never with a digit no rounding gives"},
        {R"({"key":"coulomb_barrier","inputs":{"Z1":2,"A1":4,"Z2":79,"A2":197,"r0":"0.0379473319220206 fm"},"target":null})",
         {"your r0 = 0.0379473319220206 fm gives"}, {"0.0379473319221"},
         "fifteen typed digits whose twelfth is a zero"},
        {R"({"key":"lorentz_factor","inputs":{"v":"1e-5 c"},"target":null})",
         {"gamma = 1.00000000005"}, {"gamma = 1.0000000001"},
         "the answer's digits, its last a tie that no label rounds up"},
        {R"({"key":"relativistic_doppler","inputs":{"f":"5e14 Hz","v":"6e-10 c","motion":"approaching"},"target":null})",
         {"gives f_obs = 5.000000003e+14", "approaching: 5.000000003e+14; receding: 4.999999997e+14"},
         {"f_obs = 5e+14", "approaching: 5e+14"},
         "the shift of 3e5 Hz shows"},
        {R"({"key":"two_body_decay","inputs":{"M":"139.57039","m1":"139.57","m2":"0"},"target":null})",
         {"your M = 139.57039 gives", "your m1 = 139.57 gives"}, {"= 139.6"},
         "the two masses read apart"},
        {R"({"key":"relativistic_velocity_addition","inputs":{"u_prime":"0.999999 c","v":"0.999999 c"},"target":null})",
         {"your u_prime = 0.999999 c gives u = "}, {"u = 2.998e+08 at"},
         "the speed reads as finely as its axis"},
        {R"({"key":"particle_decay_length","inputs":{"particle":"K_S0","p":1e6},"target":null})",
         {"mean_decay_length = 5.395e+04<", "your p = 1e+06 gives mean_decay_length = 5.395e+04"},
         {"mean_decay_length = 5.395e+04 at p =...", "mean_decay_l...", "... = 5.395e+04"},
         "a long name is never cut, nor the number: the label leaves the input to its axis and the caption"},
        {R"({"key":"rabi_oscillation","inputs":{"Omega":"1.7976931348623157e308 rad/s","Delta":"0 rad/s","t":"1.5708 us"},"target":null})",
         {"W = 1.79769e+308 rad/s"}, {"1.798e+308"},
         "the largest double is not written beyond itself"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"5e-07 nm","m":"9.109e-31 kg"},"target":null})",
         {"Transmission probability \u2212 1"}, {"0.99999999995", "0.999999999993<"},
         "values just below 1 are labelled against 1"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        const auto list = figures_of_request(registry, c.request);
        ASSERT_TRUE(list) << c.request;
        ASSERT_FALSE(list->empty()) << c.why;
        expect_shown_texts(*list, c);
        for (const std::string& fault : page_faults(*list).faults) ADD_FAILURE() << fault << " -- " << c.why;
        for (const std::string& fault : number_faults(*list)) ADD_FAILURE() << fault << " -- " << c.why;
    }
}

// Inputs at the ends of what the capabilities take, and units written out long: every figure keeps its
// texts inside the picture and apart, and every request draws.
TEST(FigureTexts, OddInputsKeepTheirTextsInside) {
    const char* requests[] = {
        R"({"key":"lorentz_factor","inputs":{"v":"200000000 m*kg*s*kg*s/kg/s/kg/s/s"},"target":null})",
        R"({"key":"rest_energy","inputs":{"m":"3e278 kg"},"target":null})",
        R"({"key":"wien_peak","inputs":{"T":"2.9e297 K"},"target":null})",
        R"({"key":"wien_peak","inputs":{"T":"7e-286 K"},"target":null})",
        R"({"key":"photon_energy","inputs":{"lam":"2.8e274 m"},"target":null})",
        R"({"key":"photon_energy","inputs":{"lam":"1.8e-300 m"},"target":null})",
        R"({"key":"time_dilation","inputs":{"t0":"1e300 s","v":"0.999999999999 c"},"target":null})",
        R"({"key":"compton_scattering","inputs":{"lam":"1e-300 m","theta":"179.999 deg"},"target":null})",
        R"({"key":"barrier_transmission","inputs":{"E":"1e150 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"},"target":null})",
        R"({"key":"larmor_precession","inputs":{"particle":"electron","B":"1e-300 T","t":"1e300 s"},"target":null})",
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const char* request : requests) {
        const auto list = figures_of_request(registry, request);
        ASSERT_TRUE(list) << request;
        ASSERT_FALSE(list->empty()) << "no figure drawn for " << request;
        for (const std::string& fault : page_faults(*list).faults) ADD_FAILURE() << fault << "\n  of " << request;
    }
}

// The legend's series: each swatch's class and the text beside it.
std::vector<std::pair<std::string, std::string>> series_legend(const std::string& svg) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::vector<Element> elements = parse_elements(svg);
    for (std::size_t i = 0; i + 1 < elements.size(); ++i)
        if (elements[i].name == "rect" && is_swatch(elements[i]) && elements[i].attr("class").starts_with("vornp-b") &&
            elements[i + 1].name == "text") {
            // A label inside the plot goes on over the rows below its first, at the same place across.
            std::string label = unescaped(elements[i + 1].text);
            for (std::size_t k = i + 2; k < elements.size() && elements[k].name == "text" &&
                                        elements[k].attr("class") == "vornp-lt" && elements[k].attr("x") == elements[i + 1].attr("x");
                 ++k)
                label += " " + unescaped(elements[k].text);
            out.emplace_back(elements[i].attr("class"), std::move(label));
        }
    return out;
}

// An output that gives its quantity by an approximate formula, where its digits differ from the exact
// output's at the user's inputs, is labelled where a figure shows it: the marker of its value gives the
// exact value beside it, the caption says what it is, its legend entry names it so, and of the marked
// series and its partner drawn beside it, the partner keeps off the marker's green. Where the two agree,
// nothing of this is drawn. Exact values from h/(gamma m v) and p = sqrt(K (K + 2 m c^2))/c.
TEST(FigureTexts, ApproximationsAreLabelledWhereTheyShowOtherDigits) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    struct Case {
        const char* request;
        const char* marked;       // the series the marker marks
        const char* approximate;  // the approximation drawn, labelled; empty: none labelled
        const char* label;
        const char* exact;  // the exact value beside the marked one, as the marker writes it; empty: none
        const char* partner;  // the series drawn beside the marked one, in the legend
        const char* why;
    };
    const Case cases[] = {
        {R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"9.1093837139e-31 kg","v":"0.5 c"}})", "lambda_nm",
         "lambda_nm", "non-relativistic approximation, h/(mv)", "0.004202", "lambda_rel_nm",
         "the marked wavelength h/(m v), 15 % above the exact one"},
        {R"({"key":"de_broglie_accelerated","inputs":{"V":"1 MV","particle":"electron"}})", "lambda_rel_nm",
         "lambda_nonrel_nm", "non-relativistic approximation, h/sqrt(2meV)", "", "lambda_nonrel_nm",
         "the exact wavelength marked, the approximation 41 % above it beside it"},
        {R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"9.1093837139e-31 kg","v":"1000 m/s"}})", "lambda_nm", "", "",
         "", "lambda_rel_nm", "an electron at 1000 m/s: the two agree"},
    };
    for (const Case& c : cases) {
        const auto figures = figures_if_solved(registry, c.request);
        ASSERT_TRUE(figures && !figures->empty()) << c.why;
        std::size_t sweeps = 0;
        for (const Figure& figure : *figures) {
            const std::string marked = std::string("gives ") + c.marked + " = ";
            if (figure.caption.find(marked) == std::string::npos) continue;  // no sweep of the wavelength
            ++sweeps;
            SCOPED_TRACE(std::string(c.why) + ": " + figure.title);
            const std::string beside = std::string(" (") + c.label + "; exact " + c.exact + ")";
            EXPECT_EQ(figure.caption.find(beside) != std::string::npos, *c.exact != 0) << figure.caption;
            EXPECT_EQ(figure.caption.find("exact") != std::string::npos, *c.exact != 0) << figure.caption;
            const std::vector<PointLabel> labels = point_labels(figure.svg);
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0].text.text.find(std::string("(exact ") + c.exact + ")") != std::string::npos, *c.exact != 0)
                << labels[0].text.text;
            EXPECT_TRUE(labels[0].text.text.starts_with(c.marked)) << labels[0].text.text;

            // The legend: the marked series in the first colour, its partner in the third where one of
            // the two is an approximation that differs (the second is the marker's), else in the second.
            const auto legend = series_legend(figure.svg);
            ASSERT_EQ(legend.size(), 2u);
            const bool labelled = *c.approximate != 0;
            for (const auto& [swatch, text] : legend) {
                const std::string name = text.substr(0, text.find(':'));
                EXPECT_EQ(swatch, name == c.marked ? "vornp-b" : labelled ? "vornp-b3" : "vornp-b2") << text;
                if (name != c.approximate) {
                    EXPECT_EQ(text, name);
                    continue;
                }
                // Named with what it is, whole.
                EXPECT_EQ(text, name + ": " + c.label);
            }
            // The marked series and its partner.
            std::set<std::string> named;
            for (const auto& [swatch, text] : legend) named.insert(text.substr(0, text.find(':')));
            EXPECT_EQ(named, (std::set<std::string>{c.partner, c.marked}));
            EXPECT_TRUE(legend_faults(figure.svg).empty());
        }
        EXPECT_GE(sweeps, 1u) << c.why;
    }
}

}  // namespace

}  // namespace figures_figure_texts_test
