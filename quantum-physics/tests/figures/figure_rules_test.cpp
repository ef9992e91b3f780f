// What a reader of the figures meets first, over the model's answered questions and the same questions
// with one input scaled by a hundred or ten million either way: titles that name their quantity and
// carry the unit once, never a form's typing hints; point labels that name their series whole and that
// no curve runs through; no colour but the style sheet's; a sweep left out named once, in the first
// caption, and never one drawn. And the requests users reported, each drawing
// what it should: the same figures however the clock runs inside the time window, the bars of plain
// numbers of every size, a region of a map drawn as one, and blank cells only where no answer exists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <set>

#include "engine/units.h"
#include "figure_test_support.h"
#include "request_figures.h"

namespace figures_figure_rules_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// ---- Titles ----

// The groups in parentheses of a text, outermost, each's content; a group a cut left open ("(or
// activity) rem...") counts with what it holds up to the cut, the cut's dots left out.
std::vector<std::string> paren_groups(const std::string& text) {
    std::vector<std::string> out;
    int depth = 0;
    std::size_t open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(' && depth++ == 0) open = i + 1;
        else if (text[i] == ')' && depth > 0 && --depth == 0) out.push_back(text.substr(open, i - open));
    }
    if (depth > 0) {
        std::string rest = text.substr(open);
        rest.resize(std::min(rest.size(), rest.find("...")));
        out.push_back(rest);
    }
    return out;
}

// The items of a group: what stands between ", ", " or " and "; ", trimmed, with a trailing " ..." of a
// list left out.
std::vector<std::string> group_items(std::string group) {
    for (const std::string sep : {" or ", "; "})
        for (std::size_t at; (at = group.find(sep)) != std::string::npos;) group.replace(at, sep.size(), ", ");
    std::vector<std::string> items;
    for (std::size_t start = 0; start <= group.size();) {
        const std::size_t end = std::min(group.find(", ", start), group.size());
        std::string item = group.substr(start, end - start);
        if (item.ends_with("...")) item.resize(item.size() - 3);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        if (!item.empty()) items.push_back(item);
        start = end + 2;
    }
    return items;
}

// A unit the engine reads, or one the model's meanings name that it does not: the atomic mass unit
// and the becquerel.
bool is_unit_text(const std::string& item) {
    const std::string word = item.starts_with("per ") ? item.substr(4) : item;
    return word == "u" || word == "Bq" || (!word.empty() && parse_unit(word).has_value());
}

// A group of units only: "(eV)", "(J/(mol*K))", "(nm, m ...)".
bool unit_group(const std::string& group) {
    const std::vector<std::string> items = group_items(group);
    return !items.empty() && std::ranges::all_of(items, is_unit_text);
}

// A form's hint on how to type a value: units to choose from, "may be written as a fraction of c",
// an example, or a list that runs on.
bool typing_hint(const std::string& group) {
    return group.find("may be") != std::string::npos || group.find("e.g.") != std::string::npos ||
           group.find("...") != std::string::npos || (group_items(group).size() >= 2 && unit_group(group));
}

// What is wrong with one title: a typing hint, or more than one group of units.
std::vector<std::string> title_faults(const std::string& title, const char* what) {
    std::vector<std::string> faults;
    std::size_t units = 0;
    for (const std::string& group : paren_groups(title)) {
        if (typing_hint(group)) faults.push_back(std::string(what) + " with a typing hint: \"" + title + "\"");
        units += unit_group(group);
    }
    if (units > 1) faults.push_back(std::string(what) + " with " + std::to_string(units) + " unit groups: \"" + title + "\"");
    return faults;
}

// The axis titles of a figure (the texts of the style sheet's axis-title class).
std::vector<std::string> axis_titles(const std::string& svg) {
    std::vector<std::string> out;
    for (const Element& e : elements_of(svg, "text", "vornp-l")) out.push_back(unescaped(e.text));
    return out;
}

// ---- Point labels ----

// The names a capability's point labels may show: its outputs' (a series, or an entry of a list
// "E[2]") and its inputs' ("v[1]", "M[2,3]", "the number in gates" for a number inside a text).
struct Names {
    std::set<std::string> outputs, inputs;
};
Names capability_names(const ModelRegistry& registry, const std::string& key) {
    Names names;
    if (const ProcedureSpec* p = find_record_by_key(registry.procedures, key)) {
        for (const OutputSpec& o : p->outputs) names.outputs.insert(o.symbol);
        for (const InputSpec& i : p->inputs) names.inputs.insert(i.symbol);
    } else if (const RelationSpec* r = find_record_by_key(registry.relations, key)) {
        for (const SymbolSpec& s : r->symbols) names.outputs.insert(s.name), names.inputs.insert(s.name);
    }
    return names;
}

// A name as labels write it: the symbol, with an entry in brackets after it.
bool names_one_of(const std::string& written, const std::set<std::string>& names) {
    const std::string base = written.substr(0, written.find('['));
    if (base.size() < written.size() && !written.ends_with("]")) return false;
    return names.contains(base);
}

// A point label "T = 0.5 at E = 1" whose names are not whole names of the capability.
std::vector<std::string> label_name_faults(const std::string& svg, const Names& names) {
    std::vector<std::string> faults;
    for (const PointLabel& p : point_labels(svg)) {
        const std::string& text = p.text.text;
        const std::size_t eq = text.find(" = ");
        if (eq == std::string::npos) continue;  // a mark of no value ("your full input")
        const std::size_t at = text.find(" at ");
        const std::string y = text.substr(0, eq);
        bool whole = names_one_of(y, names.outputs);
        if (whole && at != std::string::npos) {
            const std::string x = text.substr(at + 4, text.find(" = ", at) - at - 4);
            whole = names_one_of(x, names.inputs) ||
                    (x.starts_with("the number in ") && names.inputs.contains(x.substr(14)));
        }
        if (!whole) faults.push_back("a point label that cuts its name: \"" + text + "\"");
    }
    return faults;
}

// ---- Colours ----

// A colour written anywhere but in the style sheet: a hex colour, or a fill, stroke or style attribute.
std::vector<std::string> literal_colour_faults(const std::string& svg) {
    std::string outside = svg;
    const std::size_t open = outside.find("<style>"), close = outside.find("</style>");
    if (open != std::string::npos && close != std::string::npos) outside.erase(open, close - open);
    std::vector<std::string> faults;
    for (std::size_t i = outside.find('#'); i != std::string::npos; i = outside.find('#', i + 1))
        if (i + 3 < outside.size() && std::isxdigit(static_cast<unsigned char>(outside[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(outside[i + 2])) && std::isxdigit(static_cast<unsigned char>(outside[i + 3])))
            faults.push_back("a literal colour: \"" + outside.substr(i, 9) + "\"");
    for (const char* attribute : {" fill=\"", " stroke=\"", " style=\"", " color=\""})
        if (outside.find(attribute) != std::string::npos) faults.push_back(std::string("a colour attribute:") + attribute);
    return faults;
}

// What a figure reaches a reader with, checked: the counts of titles, labels and band legends seen.
struct RuleReport {
    std::vector<std::string> faults;
    std::size_t titles = 0, labels = 0, grounds = 0;
};

void check_figure(const Figure& figure, const Names& names, RuleReport& report) {
    std::vector<std::string> faults = title_faults(figure.title, "a figure title");
    ++report.titles;
    for (const std::string& t : axis_titles(figure.svg)) {
        for (std::string& f : title_faults(t, "an axis title")) faults.push_back(std::move(f));
        ++report.titles;
    }
    for (std::string& f : label_name_faults(figure.svg, names)) faults.push_back(std::move(f));
    for (std::string& f : point_label_faults(figure.svg)) faults.push_back(std::move(f));
    for (std::string& f : literal_colour_faults(figure.svg)) faults.push_back(std::move(f));
    report.labels += point_labels(figure.svg).size();
    report.grounds += elements_of(figure.svg, "rect", std::string(kBackgroundClass)).size();
    for (std::string& f : faults) report.faults.push_back(figure.slug + ": " + f);
}

// ---- Sweeps left out ----

// The names of the sweeps a caption says are left out, in order: "The sweep over E is left out: ..." and
// "The sweeps over E, a are left out: ...".
std::vector<std::string> left_out_names(const std::string& caption) {
    std::vector<std::string> names;
    for (std::size_t at = caption.find(" The sweep"); at != std::string::npos; at = caption.find(" The sweep", at + 1)) {
        const std::size_t from = caption.find(" over ", at), end = caption.find(" left out: ", at);
        if (from == std::string::npos || end == std::string::npos) continue;
        std::string list = caption.substr(from + 6, end - from - 6);
        for (const std::string_view verb : {" is", " are"})
            if (list.ends_with(verb)) list.resize(list.size() - verb.size());
        for (std::size_t p = 0; p <= list.size();) {
            const std::size_t comma = std::min(list.find(", ", p), list.size());
            names.push_back(list.substr(p, comma - p));
            p = comma + 2;
        }
    }
    return names;
}

// A sweep left out is named once, in the first figure's caption, and no figure of the list sweeps it (a
// sweep's caption reads "... as E runs from ...").
std::vector<std::string> left_out_faults(const std::vector<Figure>& list) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::vector<std::string> names = left_out_names(list[i].caption);
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (i > 0) faults.push_back("the sweep over " + names[k] + " is said to be left out after the first caption");
            if (std::ranges::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(k), names[k]) != names.begin() + static_cast<std::ptrdiff_t>(k))
                faults.push_back("the sweep over " + names[k] + " is said to be left out twice");
            for (const Figure& f : list)
                if (f.caption.find(" as " + names[k] + " runs from ") != std::string::npos)
                    faults.push_back("the sweep over " + names[k] + " is drawn and said to be left out");
        }
    }
    return faults;
}

// The text of a request's key.
std::string key_of(const std::string& request) {
    const auto json = parse_json(request);
    return json ? model_test::text_of(*json, "key") : std::string();
}

TEST(FigureRules, WorkedExamplesAndScaledVariantsReadAsTheyShould) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    RuleReport report;
    std::size_t figures = 0;
    for (const FigureCase& c : figure_cases(registry, {1e-7, 1e-2, 1e2, 1e7})) {
        const auto& list = figures_of_case(registry, c);
        if (!list) continue;
        const Names names = capability_names(registry, key_of(c.request));
        const std::size_t before = report.faults.size();
        for (const Figure& figure : *list) check_figure(figure, names, report);
        for (std::string& f : left_out_faults(*list)) report.faults.push_back(std::move(f));
        figures += list->size();
        for (std::size_t i = before; i < report.faults.size(); ++i) ADD_FAILURE() << report.faults[i] << "\n  of " << c.request;
    }
    std::cout << figures << " figures: " << report.titles << " titles, " << report.labels << " point labels and "
              << report.grounds << " swatch grounds checked\n";
    EXPECT_GT(figures, 1000u) << "the questions and their variants draw figures";
    EXPECT_GT(report.titles, 2 * figures) << "every figure's title and axis titles are read";
    EXPECT_GT(report.labels, figures / 2) << "the point labels are read";
    EXPECT_GT(report.grounds, 20u) << "band legends are looked at";
}

// The rules hold the faults they are written for: each text of the left column is one.
TEST(FigureRules, TheRulesSeeWhatTheyAreFor) {
    EXPECT_FALSE(title_faults("Wavelength of the light (nm, m ...) (nm)", "t").empty());
    EXPECT_FALSE(title_faults("Work function of the metal (eV, J) (eV)", "t").empty());
    EXPECT_FALSE(title_faults("Applied electric field (V/m) (V/m)", "t").empty());
    EXPECT_FALSE(title_faults("Lorentz factor as speed (may be written as a fraction of c, e.g.... varies", "t").empty());
    EXPECT_FALSE(title_faults("Parent activity (Bq) (Bq)", "t").empty());
    EXPECT_TRUE(title_faults("C_molar (J/(mol*K))", "t").empty());
    EXPECT_TRUE(title_faults("Tunnelling (E < V0) or over the barrier over E and V0", "t").empty());
    EXPECT_TRUE(title_faults("Fraction of the original nuclei (or activity) rem...", "t").empty());
    EXPECT_TRUE(title_faults("Projectile mass (u)", "t").empty());
    EXPECT_TRUE(title_faults("Occupation probability 1/(e... \u2212 1", "t").empty()) << "a formula cut by the axis";
    const Names names{{"lambda", "p"}, {"m", "v", "gates"}};
    const auto label_svg = [](const std::string& text) {
        return R"(<text class="vornp-mt" x="100.0" y="100.0">)" + text + "</text>";
    };
    EXPECT_FALSE(label_name_faults(label_svg("l... = 7.274e+06 at m = 9.1093837139e-31"), names).empty());
    EXPECT_FALSE(label_name_faults(label_svg("lambda = 7.274e+06 at ma... = 9.1e-31"), names).empty());
    EXPECT_TRUE(label_name_faults(label_svg("lambda = 7.274e+06 at m = 9.1093837139e-31"), names).empty());
    EXPECT_TRUE(label_name_faults(label_svg("p[2] = 1 at the number in gates = 3"), names).empty());
    auto figure = [](std::string caption) { return Figure{"s", "t", "", std::move(caption)}; };
    const char* const spent = " is left out: the budget of a request's figures ran out before its curve was followed.";
    EXPECT_EQ(left_out_names(figure("T as V0 runs from 1 to 2 eV. The sweeps over E, E, V0 are left out: the budget "
                                    "ran out. The sweep over a" + std::string(spent)).caption),
              (std::vector<std::string>{"E", "E", "V0", "a"}));
    EXPECT_FALSE(left_out_faults({figure("Bars. The sweeps over E, E, V0 are left out: the budget ran out.")}).empty());
    EXPECT_FALSE(left_out_faults({figure("Bars."), figure("Map. The sweep over E" + std::string(spent))}).empty());
    EXPECT_FALSE(left_out_faults({figure("Bars. The sweep over E" + std::string(spent)), figure("T as E runs from 1 to 2 eV.")}).empty());
    EXPECT_TRUE(left_out_faults({figure("Bars. The sweep over E" + std::string(spent)), figure("T as a runs from 1 to 2 nm.")}).empty());
    EXPECT_FALSE(literal_colour_faults(R"(<style>.a{fill:#fff}</style><rect fill="#ffffff"/>)").empty());
    EXPECT_FALSE(literal_colour_faults(R"(<text stroke="white" paint-order="stroke">)").empty());
    EXPECT_TRUE(literal_colour_faults(R"(<style>.a{fill:#fff}</style><rect class="a" stroke-dasharray="4 3"/>)").empty());
}

// The requests users saw these faults in: each shows the texts of its row and none it showed before,
// and keeps every rule.
TEST(FigureRules, ReportedRequestsReadAsTheyShould) {
    const ShownTexts cases[] = {
        {R"({"key":"photoelectric_effect","inputs":{"lam":"250 nm","W":"4.3 eV"},"target":null})",
         {"Wavelength of the light (nm)<", "Work function of the metal (eV)<", "as wavelength of the light varies<"},
         {"(nm, m ...)", "(eV, J)"},
         "the units a form offers are for the form"},
        {R"({"key":"wkb_field_emission","inputs":{"W":"4.5 eV","F":"5e9 V/m"},"target":null})",
         {"Applied electric field (V/m)<"}, {"(V/m) (V/m)"}, "one unit, once"},
        {R"({"key":"lorentz_factor","inputs":{"v":"2.0e8 m/s"},"target":null})", {"Lorentz factor as speed varies<"},
         {"may be written", "e.g."}, "how a speed may be typed is the form's"},
        {R"({"key":"de_broglie_wavelength_mv","inputs":{"m":"9.1093837139e-38 kg","v":"1e6 m/s"},"target":null})",
         {"lambda_nm = 7273895 (exact 7.27385e+06)<"}, {"l... =", "la... =", "lambd... ="},
         "the symbol whole, the input left to its axis; the approximation read apart from the exact value beside it"},
        {R"({"key":"chsh_bell_test","inputs":{"a":"0 deg","a2":"9000 deg","b":"45 deg","b2":"135 deg"},"target":null})",
         {"Marked: your a2 = 9000 deg gives S = -1.414."}, {"S = -1.414 at a2 = 9000<"},
         "no place free of the curve: the label is left out, its value in the caption"},
        {R"({"key":"larmor_precession","inputs":{"particle":"proton","B":"1e-07 T","t":"0 s"},"target":null})",
         {"Marked: your t = 0 ms gives P_plus_x = 1.", "P_plus_x = 1 at t = 0<"}, {},
         "a sweep from 0 over a swing and a half has room for its label beside the curve"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"0.5 nm","m":"9.109e-31 kg"},"target":null})",
         {"Shaded by tunnelling (E < V0) or over the barrier"}, {}, "a band legend, its swatches on a ground of the style sheet"},
        {R"({"key":"barrier_transmission","inputs":{"E":"3.55777 eV","V0":"1.00835 eV","a":"19.686 nm","m":"9.1093837139e-31 kg"},"target":null})",
         {}, {"E, E"}, "a sweep tried twice, both times for want of the budget, is named once"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " in " + c.request);
        const auto list = figures_of_request(registry, c.request);
        ASSERT_TRUE(list);
        ASSERT_FALSE(list->empty());
        expect_shown_texts(*list, c);
        RuleReport report;
        for (const Figure& figure : *list) check_figure(figure, capability_names(registry, key_of(c.request)), report);
        for (std::string& f : left_out_faults(*list)) report.faults.push_back(std::move(f));
        for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
    }
}

// ---- Every true figure, every time ----

// A clock that moves as a machine's does while a call stays inside the first share of the time window:
// each reading `step` later than the one before, the first `first` later than the start, and never
// beyond `most` after it.
SweepClock moving_clock(std::chrono::microseconds first, std::chrono::microseconds step, std::chrono::microseconds most) {
    struct State {
        std::chrono::steady_clock::time_point start{}, now{};
        bool read = false;
    };
    auto state = std::make_shared<State>();
    return [=] {
        if (state->read) state->now = std::min(state->now + step, state->start + most);
        else state->now = state->start + first;
        const bool starting = !state->read;
        state->read = true;
        return starting ? state->start : state->now;
    };
}

// The figures of a request drawn from its known answer on a given clock.
std::vector<Figure> figures_on(const ModelRegistry& registry, const char* text, SweepClock clock) {
    const auto reply = parse_json(compute_json(registry, text));
    const auto request = parse_json(text);
    if (!reply || !request) return {};
    auto known = last_solved_answer(figure_cache_key(*request));
    if (!known) return {};
    return figures_for_answer(registry, model_test::text_of(*request, "key"), request_inputs(request->find("inputs")),
                              std::nullopt, std::nullopt, std::nullopt, KnownAnswer{std::move(known->first), known->second},
                              std::move(clock));
}

std::vector<std::string> titles_of(const std::vector<Figure>& list) {
    std::vector<std::string> out;
    for (const Figure& f : list) out.push_back(f.title);
    return out;
}

// A call that ends within a quarter of the time window draws the same figures however its clock ran:
// a slow first computation (a fresh program setting itself up), a machine that pauses, or none. Over
// every worked example and the requests reported to draw otherwise from one run to the next.
TEST(FigureLists, TheSameInRepeatedRuns) {
    using std::chrono::microseconds;
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::vector<std::string> requests = {
        R"({"key":"rabi_oscillation","inputs":{"Omega":"10426.8 rad/s","Delta":"0 rad/s","t":"0.726342 s"},"target":null})",
        R"({"key":"larmor_precession","inputs":{"particle":"electron","B":"0.000280426 T","t":"0 us"},"target":null})",
    };
    for (const FigureCase& c : figure_cases(registry, {})) requests.push_back(c.request);
    const struct {
        SweepClock (*clock)();
        const char* what;
    } clocks[] = {
        {[] { return frozen_clock(); }, "a clock that never moves, again"},
        {[] { return moving_clock(microseconds(60'000), microseconds(0), microseconds(60'000)); }, "60 ms at the first reading"},
        {[] { return moving_clock(microseconds(9'000), microseconds(40), microseconds(62'000)); }, "9 ms, then 40 us a reading"},
        {[] { return moving_clock(microseconds(0), microseconds(1'000), microseconds(62'499)); }, "1 ms a reading"},
    };
    std::size_t compared = 0;
    for (const std::string& request : requests) {
        const std::vector<Figure> first = figures_on(registry, request.c_str(), frozen_clock());
        for (const auto& clock : clocks) {
            const std::vector<Figure> again = figures_on(registry, request.c_str(), clock.clock());
            EXPECT_EQ(titles_of(again), titles_of(first)) << clock.what << ": " << request;
            bool same = again.size() == first.size();
            for (std::size_t i = 0; same && i < first.size(); ++i) same = again[i].svg == first[i].svg;
            EXPECT_TRUE(same) << clock.what << ": the documents differ for " << request;
            compared += first.size();
        }
    }
    EXPECT_GT(compared, 4 * 200u) << "the figures are compared";
}

// The sweeps the budget left undrawn although it was far from spent: over the detuning of a Rabi
// oscillation whose Rabi frequency and time swing finer than a sweep can follow, and over the time of a
// Larmor precession from t = 0, whose curve narrowed onto axes of another kind.
TEST(FigureLists, TrueSweepsAreDrawn) {
    const struct {
        const char* request;
        const char* input;
        double from;  // where the sweep's range starts at the latest
        const char* why;
    } cases[] = {
        {R"({"key":"rabi_oscillation","inputs":{"Omega":"10426.8 rad/s","Delta":"0 rad/s","t":"0.726342 s"},"target":null})",
         "Delta", -0.5, "the axes before it proved finer than a sweep: the detuning gets its try"},
        {R"({"key":"larmor_precession","inputs":{"particle":"electron","B":"0.000280426 T","t":"0 us"},"target":null})", "t", 0,
         "a half period or more from t = 0"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " in " + c.request);
        SweepRecorder recorder;
        const auto list = figures_of_request(registry, c.request);
        ASSERT_TRUE(list);
        const auto sweep = std::ranges::find_if(recorder.drawn, [&](const DrawnSweep& s) { return s.axis.input_name == c.input; });
        ASSERT_NE(sweep, recorder.drawn.end()) << "no sweep over " << c.input;
        EXPECT_TRUE(std::ranges::any_of(*list, [&](const Figure& f) { return f.title == sweep->title; }));
        ASSERT_FALSE(sweep->curves.empty());
        std::size_t present = 0;
        double lo = INFINITY, hi = -INFINITY;
        for (const SeriesPoint& p : sweep->curves.front().points)
            if (p.present) {
                ++present;
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
        EXPECT_GE(present, 9u);
        EXPECT_LE(lo, c.from);
        EXPECT_GT(hi, lo);
    }
}

// No sweep lost: a request draws the sweep over an input it drew before, or its first figure says why it
// is left out. The detuning of a Rabi oscillation far off resonance swings by a millionth about the user's
// answer, far below the peak at resonance that the spread of its range is made of, and drew none, then
// took the evaluations the time sweep after it needed; the energy of a proton just under the top of a thick
// barrier drew none once the sweep over the height, with its resonance, and the map had taken them; a
// height at the particle's energy ran out of its share computing again the places its swings were first
// measured at. Each
// with its neighbours, every input scaled
// by 0.9, 0.99, 1.01 and 1.1, where it answers: a sweep over the input, a word why, or sweeps over others
// that took the places of the figures before it.
TEST(FigureLists, NoSweepLost) {
    const struct {
        const char* request;
        const char* input;
        bool drawn;  // the request itself draws the sweep; else it says why not
        const char* why;
    } rows[] = {
        {R"({"key":"rabi_oscillation","inputs":{"Omega":"52464.2 rad/s","Delta":"5.933e7 rad/s","t":"1.81116 us"}})", "Delta",
         true, "swings of a millionth about the user's answer"},
        {R"({"key":"rabi_oscillation","inputs":{"Omega":"52464.2 rad/s","Delta":"5.933e7 rad/s","t":"1.81116 us"}})", "t",
         true, "a time sweep after a detuning refined over its swings"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1.91997 eV","V0":"3.07614e-19 J","a":"12.31 nm","m":"1.6726e-27 kg"}})",
         "V0", true, "a height sweep over its resonance"},
        {R"({"key":"barrier_transmission","inputs":{"E":"1.91997 eV","V0":"3.07614e-19 J","a":"12.31 nm","m":"1.6726e-27 kg"}})",
         "E", true, "an energy sweep after a height and a map, in the share held for it"},
        {R"({"key":"barrier_transmission","inputs":{"E":"412.636 eV","V0":"412.636 eV","a":"5.4542 nm","m":"1.6726e-27 kg"}})",
         "V0", true, "a height at the particle's energy, its swings measured again by the answer at the places the spread looked at"},
    };
    const ModelRegistry& registry = quantum_physics::model_registry();
    std::size_t drawn = 0, said = 0, others = 0;
    for (const auto& row : rows) {
        const auto parsed = parse_json(row.request);
        const Json& key = *parsed->find("key");
        const Json& inputs = *parsed->find("inputs");
        std::vector<std::string> requests{request_text(key, inputs)};
        for (std::size_t i = 0; i < inputs.members().size(); ++i)
            if (const auto number = leading_number(inputs.members()[i].value))
                for (const double factor : {0.9, 0.99, 1.01, 1.1}) {
                    char scaled[64];
                    std::snprintf(scaled, sizeof scaled, "%.15g", number->first * factor);
                    requests.push_back(request_text(key, with_input(inputs, i, Json::string(scaled + number->second))));
                }
        for (const std::string& request : requests) {
            SCOPED_TRACE(std::string(row.why) + " in " + request);
            SweepRecorder recorder;
            const auto list = figures_if_solved(registry, request.c_str());
            if (!list) {
                EXPECT_NE(request, requests.front()) << "the reported request answers";
                continue;
            }
            ASSERT_FALSE(list->empty());
            auto shown = [&](const DrawnSweep& d) { return std::ranges::find(*list, d.title, &Figure::title) != list->end(); };
            const bool swept = std::ranges::any_of(recorder.drawn, [&](const DrawnSweep& d) { return d.axis.input_name == row.input && shown(d); });
            const bool other = std::ranges::any_of(recorder.drawn, [&](const DrawnSweep& d) { return d.axis.input_name != row.input && shown(d); });
            const std::string& first = list->front().caption;
            const std::size_t left = first.find(" left out: ");
            const std::size_t named = left == std::string::npos ? left : first.rfind(" The sweep", left);
            const bool told = named != std::string::npos && first.find(std::string(" ") + row.input, named) < left;
            EXPECT_TRUE(swept || told || other) << "no sweep over " << row.input << ", and no word why:\n" << first;
            EXPECT_FALSE(swept && told) << "a sweep drawn is said to be left out";
            EXPECT_GE(list->size(), 2u);
            drawn += swept;
            said += told;
            others += !swept && !told;
            if (request == requests.front()) {
                EXPECT_TRUE(row.drawn ? swept : told) << row.input;
            }
        }
    }
    std::cout << drawn << " sweeps drawn, " << said << " said to be left out, " << others << " gave their places to others\n";
    EXPECT_GT(drawn, said + others) << "the sweeps are drawn where they can be";
}

// Plain numbers side by side, the Lorentz factor beside beta and gamma - 1, at every speed: on a
// logarithmic axis where a bar would be too small to see beside the tallest, each bar with its value.
TEST(FigureLists, BarsOfPlainNumbersOfEverySize) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    for (const char* v : {"0.0001 c", "0.001 c", "0.006 c", "0.01 c", "0.0142 c", "0.05 c", "0.3 c"}) {
        const std::string request = std::string(R"({"key":"lorentz_factor","inputs":{"v":")") + v + R"("},"target":null})";
        SCOPED_TRACE(request);
        const auto list = figures_of_request(registry, request.c_str());
        ASSERT_TRUE(list);
        EXPECT_GE(list->size(), 2u);
        const auto bars = std::ranges::find(*list, std::string("The computed values side by side"), &Figure::title);
        ASSERT_NE(bars, list->end());
        const std::vector<std::string> names = x_tick_labels(bars->svg);
        const std::vector<Element> rects = bar_rects(bars->svg);
        ASSERT_EQ(rects.size(), names.size());
        EXPECT_GE(names.size(), 2u);
        EXPECT_EQ(names.front(), "gamma");
        EXPECT_EQ(texts_of(bars->svg, "vornp-bt").size(), names.size()) << "every bar has its value over it";
        // At 0.01 c and below, beta is a hundredth of gamma or less and gamma - 1 a twenty-thousandth: the
        // bars stand on a logarithmic axis, all three.
        if (std::strtod(v, nullptr) <= 0.01) {
            EXPECT_EQ(names.size(), 3u);
            EXPECT_EQ(names[1], "beta");
            EXPECT_NE(bars->caption.find("; gamma_minus_1 ("), std::string::npos) << bars->caption;
        }
    }
}

// The reaction needs no energy (Q > 0) where m_a + m_X > m_Y + m_b: over m_Y and m_X a triangle,
// m_X > m_Y - 2.994778. The map draws it as cells of its own, every sample on the right side of that
// line, and no line of a category.
TEST(FigureLists, ARegionOfAMapIsDrawnAsOne) {
    SweepRecorder recorder;
    const auto list = figures_of_request(
        quantum_physics::model_registry(),
        R"({"key":"nuclear_reaction_threshold","inputs":{"m_a":4.002603,"m_X":"1.4003074","m_Y":16.999131,"m_b":1.007825},"target":null})");
    ASSERT_TRUE(list);
    ASSERT_EQ(recorder.maps.size(), 1u);
    const DrawnMap& map = recorder.maps[0];
    EXPECT_TRUE(map.lines.empty()) << "\"" << (map.lines.empty() ? "" : map.lines[0]) << "\" drawn as a line";
    const bool y_is_mY = map.a.input_name == "m_Y";
    ASSERT_TRUE(y_is_mY || map.b.input_name == "m_Y");
    constexpr double kLine = 4.002603 - 1.007825;  // m_X - m_Y at Q = 0
    std::size_t no = 0;
    for (std::size_t j = 0; j < map.ys.size(); ++j)
        for (std::size_t i = 0; i < map.xs.size(); ++i) {
            const double m_Y = y_is_mY ? map.xs[i] : map.ys[j], m_X = y_is_mY ? map.ys[j] : map.xs[i];
            const auto& text = map.texts[j * map.xs.size() + i];
            ASSERT_TRUE(text) << m_Y << ", " << m_X;
            if (std::fabs(m_X - m_Y + kLine) < 1e-6) continue;
            EXPECT_EQ(*text, m_X - m_Y + kLine > 0 ? "no" : "yes") << "m_Y " << m_Y << ", m_X " << m_X;
            no += *text == "no";
        }
    ASSERT_GE(no, 2u) << "the map reaches into the triangle";
    const auto figure = std::ranges::find(*list, map.title, &Figure::title);
    ASSERT_NE(figure, list->end());
    // Every cell painted with its text at its point (a cell the border crosses split into its parts), and no
    // line of a category.
    const auto named = legend_categories(figure->svg);
    const std::vector<CategoryPiece> pieces = category_pieces(figure->svg);
    for (std::size_t j = 0; j < map.ys.size(); ++j)
        for (std::size_t i = 0; i < map.xs.size(); ++i) {
            const auto cls = category_class_at(pieces, {axis_map(map.x, map.xs[i]), axis_map(map.y, map.ys[j])});
            ASSERT_TRUE(cls && named.contains(*cls)) << "the cell at " << map.xs[i] << ", " << map.ys[j];
            EXPECT_EQ(named.at(*cls), *map.texts[j * map.xs.size() + i]) << map.xs[i] << ", " << map.ys[j];
        }
    for (const Element& e : parse_elements(figure->svg))
        EXPECT_FALSE(e.name == "line" && e.attr("class").starts_with("vornp-c")) << "a category drawn as a line";
}

// The barrier over its height and the particle's energy: where T underflows the doubles no answer
// exists. A place left blank admits no answer: every random place of the plot that no cell covers is
// refused by the capability, and the place users found answering is covered.
TEST(FigureLists, BlankOnlyWhereNoAnswerExists) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    const char* request = R"({"key":"barrier_transmission","inputs":{"E":"1 eV","V0":"2 eV","a":"50.0 nm","m":"9.109e-31 kg"},"target":null})";
    SweepRecorder recorder;
    const auto list = figures_of_request(registry, request);
    ASSERT_TRUE(list);
    ASSERT_EQ(recorder.maps.size(), 1u);
    const DrawnMap& map = recorder.maps[0];
    const auto figure = std::ranges::find(*list, map.title, &Figure::title);
    ASSERT_NE(figure, list->end());
    const auto given = request_inputs(parse_json(request)->find("inputs"));
    auto answers = [&](double a, double b) {
        std::vector<ComputeInput> inputs = axis_value_inputs(given, map.a, a);
        inputs = axis_value_inputs(inputs, map.b, b);
        return compute_capability(registry, "barrier_transmission", inputs, std::nullopt).outcome == kSolved;
    };
    ASSERT_EQ(map.a.input_name, "E");
    EXPECT_TRUE(answers(0.36985, 2.21));
    EXPECT_TRUE(covered_by_category(figure->svg, {axis_map(map.x, 0.36985), axis_map(map.y, 2.21)}));
    std::mt19937_64 rng(property_seed(87));
    std::uniform_real_distribution<double> X(kPlotLeft + 0.5, kPlotRight - 0.5), Y(kPlotTop + 0.5, kPlotBottom - 0.5);
    std::size_t blank = 0;
    for (int k = 0; k < 400; ++k) {
        const DocPoint p{X(rng), Y(rng)};
        if (covered_by_category(figure->svg, p)) continue;
        ++blank;
        EXPECT_FALSE(answers(data_at(map.x, p.x), data_at(map.y, p.y)))
            << "blank at E = " << data_at(map.x, p.x) << ", V0 = " << data_at(map.y, p.y) << " (seed " << property_seed(87) << ")";
    }
    EXPECT_GE(blank, 20u) << "the blank corner is tried";
}

}  // namespace

}  // namespace figures_figure_rules_test
