// Figures of a solved answer: the entry with its sweep budget, the records the figure builders share,
// the sweep axes with their ranges and samples, the SVG document with its one style sheet, the plot
// axes and ticks, the short texts and labels, the logic-text readers, bars and heat maps, the
// multi-series plot, the one-input sweep, the plainest figure (the computed values side by side), and
// the figures of particular shapes of inputs and outputs: choices, words, a short text over two inputs,
// lists of numbers, roots in the complex plane, a matrix output, truth tables and Karnaugh maps,
// genotypes, networks, and points and vectors in the plane.
// The key text under which a request's answer is remembered for them, figure_cache_key, is the
// engine's (engine.h).
#pragma once

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/json.h"
#include "engine/typed_input.h"
#include "runtime/text_pieces.h"

namespace vorn {

// ---- What the builders read -------------------------------------------------------------------------

// One output of the answer as figure code sees it.
struct OutputItem {
    std::string name;
    std::string unit;     // empty when the answer gives none
    std::string meaning;  // the output's description in the model, may be empty
    Json value;
};

// A plotted quantity: a plain output, or entry `entry` (from 0) of a list output.
struct SeriesRef {
    std::string name;
    std::optional<std::size_t> entry;
    friend bool operator==(const SeriesRef&, const SeriesRef&) = default;
};

// One input of the capability as figures see it.
struct InputDesc {
    std::optional<double> min, max;
    const InputSpec* spec = nullptr;  // absent for the variables of a relation
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::string type;  // "number" when the model leaves it empty
    std::string unit;  // the unit text of the input's kind; empty for pure numbers
    std::vector<std::string> choices;
    std::optional<std::string> min_text, max_text;
    bool required = false;
    std::string label;  // the meaning as a quantity_name, or the symbol when the meaning is empty
};

// The colours of the categories a short text output takes on the figures of one answer: a category
// keeps the palette place (0 to 3) it got in the first figure that showed it, so that it has one colour
// on the whole page.
class CategoryPalette {
public:
    // The places of one figure's categories (at most four, each once), in the figure's order: a known
    // category's own, a new one the next free one of the page; two of one figure never share a place.
    std::vector<std::size_t> places(std::span<const std::string_view> categories);

private:
    std::vector<std::pair<std::string, std::size_t>> known_;
};

// An output that gives its quantity by an approximate formula and, at the user's inputs, shows other
// digits than the output that gives it exactly: its figures say what it is beside the exact value.
struct ApproximateOutput {
    std::string name;
    std::string exact;       // the output it approximates
    std::string label;       // what the approximation is: "non-relativistic approximation, h/(mv)"
    double exact_value = 0;  // the exact output's value at the user's inputs, in this output's unit
};

// The read-only record every figure builder receives.
struct FigureContext {
    std::string primary;               // the capability's main output, may be empty
    std::vector<OutputItem> outputs;   // in the answer's order
    std::vector<SeriesRef> series;     // plotted together, the main series first; may be empty
    std::string title;                 // at most 64 characters
    std::vector<InputDesc> inputs;     // one per capability input, in the capability's order
    std::optional<std::string> text_output;
    std::span<const ComputeInput> given;  // the user's inputs, not owned
    CategoryPalette* categories = nullptr;  // the page's, kept by the figure entry; none: a figure's own order
    std::vector<ApproximateOutput> approximations;
};

// ---- The SVG document ----------------------------------------------------------------------------------

// What a builder returns: plain title and caption, and the body already escaped, which may hold the
// token "CLIPID" for the id of its clip path.
struct FigurePart {
    std::string title;
    std::string body;
    std::string caption;
};

// One finished figure of an answer.
struct Figure {
    std::string slug;
    std::string title;  // unescaped
    std::string svg;
    std::string caption;  // the builder's caption and the caption suffix, unescaped
};

inline constexpr std::size_t kMaxFigures = 4;

// The one style sheet of every figure. The greys #85828f, #7f7c8a and #8a8794 are the texts the dark
// theme replaces, so no figure writes a grey in any other form.
inline constexpr std::string_view FIGURE_CSS =
    ".vornp-g{stroke:#8a879455;stroke-width:1}"
    ".vornp-f{fill:none;stroke:#8a8794}"
    ".vornp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".vornp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".vornp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".vornp-c2,.vornp-c3,.vornp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".vornp-c2{stroke:#18a874}"
    ".vornp-c3{stroke:#7a5cf0}"
    ".vornp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".vornp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".vornp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".vornp-d{fill:#e0306f}"
    ".vornp-d2{fill:#18a874}"
    ".vornp-d3{fill:#7a5cf0}"
    ".vornp-d4{fill:#8a8794}"
    ".vornp-b{fill:#e0306f99}"
    ".vornp-b2{fill:#18a87499}"
    ".vornp-b3{fill:#7a5cf099}"
    ".vornp-b4{fill:#8a879473}"
    ".vornp-s{fill:#e0306f40}"
    ".vornp-s2{fill:#18a87440}"
    ".vornp-s3{fill:#7a5cf040}"
    ".vornp-s4{fill:#8a879440}"
    ".vornp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".vornp-lt{fill:#7f7c8a;font-size:13px}"
    ".vornp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".vornp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".vornp-hp{fill:#e0306f}"
    ".vornp-hn{fill:#7a5cf0}"
    ".vornp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"
    ".vornp-bg{fill:#ffffff}";

// The colour a figure is shown on, the desktop's card (its dark theme replaces this text as well), and
// the class that paints it: a legend swatch over a shaded band stands on a ground of it, so that the
// swatch shows the band's own colour. Every colour of a figure is the style sheet's.
inline constexpr std::string_view kFigureBackground = "#ffffff";
inline constexpr std::string_view kBackgroundClass = "vornp-bg";
static_assert(FIGURE_CSS.ends_with(".vornp-bg{fill:#ffffff}") && kFigureBackground == "#ffffff");

// The four series colours of each kind of mark; series k (from 0) takes entry k mod 4.
using PaletteClasses = std::array<std::string_view, 4>;
inline constexpr PaletteClasses kCurveClasses = {"vornp-c", "vornp-c2", "vornp-c3", "vornp-c4"};
inline constexpr PaletteClasses kDotClasses = {"vornp-d", "vornp-d2", "vornp-d3", "vornp-d4"};
inline constexpr PaletteClasses kBarClasses = {"vornp-b", "vornp-b2", "vornp-b3", "vornp-b4"};
inline constexpr PaletteClasses kBandClasses = {"vornp-s", "vornp-s2", "vornp-s3", "vornp-s4"};
inline constexpr std::string_view palette_class(const PaletteClasses& palette, std::size_t k) {
    return palette[k % palette.size()];
}

// "&", "<", ">" and the double quote as entities; the apostrophe stays. What XML does not allow (control
// characters but tab, line feed and carriage return; U+FFFE, U+FFFF; bytes that are not UTF-8) becomes
// U+FFFD, so a placed text of any bytes leaves the document well-formed.
std::string xml_escape(std::string_view text);

// Every non-overlapping occurrence of `from` (not empty), left to right, replaced by `to`.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Wraps a builder's part into the next Figure of the list, unless the part is absent or the list
// already holds four. The caption suffix brings its own leading blank; the slug base is the capability
// key with hyphens for underscores.
void push_figure_svg(std::string_view caption_suffix, std::string_view slug_base, std::vector<Figure>& figures,
                     std::optional<FigurePart> part);

// Number texts of the drawings: a coordinate from data with one decimal ("153.4"), and the shortest
// text that reads back as the same double, without a final ".0" ("8", "13.546666666666667").
std::string coord_text(double v);
void append_coord(std::string& out, double v);
// A fixed place of the layout, written whole ("44", "298").
void append_whole(std::string& out, double v);
std::string shortest_number_text(double v);

// A point of the document, in user units.
struct DocPoint {
    double x = 0;
    double y = 0;
};

// A path command and its point: "L123.4,56.7".
void append_path_point(std::string& out, char command, const DocPoint& at);

// Elements appended to a body, attributes in the order of the arguments; coordinates and sizes with one
// decimal, a radius or font size as the caller writes it, the content escaped. An empty dash pattern,
// anchor or font size writes no attribute.
void append_rect(std::string& body, std::string_view cls, double x, double y, double width, double height);
void append_line(std::string& body, std::string_view cls, const DocPoint& from, const DocPoint& to,
                 std::string_view dashes = {});
void append_circle(std::string& body, std::string_view cls, const DocPoint& centre, std::string_view r,
                   std::string_view dashes = {});
void append_text(std::string& body, std::string_view cls, double x, double y, std::string_view anchor,
                 std::string_view content, std::string_view font_size = {});
void append_path(std::string& body, std::string_view cls, std::string_view d);

// ---- The figure entry and its sweep budget -------------------------------------------------------------

// The monotonic clock the budget reads; tests hand in one they control.
using SweepClock = std::function<std::chrono::steady_clock::time_point()>;
// A clock that never moves: the time window never closes, so the figures are sized by the count and cost
// limits alone and come out the same on any machine, however busy it is.
SweepClock still_sweep_clock();

// The optional limits a figure request may carry beside the computation request: "budget" (the
// evaluation cap) and "ms" (the duration of one computation in milliseconds).
struct FigureLimits {
    std::optional<std::uint64_t> budget;
    std::optional<double> ms;
    friend bool operator==(const FigureLimits&, const FigureLimits&) = default;
};
// "budget" counts only as a JSON number written in digits alone (one "+" allowed) that fits in 64
// unsigned bits; "ms" only as a number that is finite and greater than 0. Anything else is absent.
FigureLimits read_figure_limits(const Json& request);

// The answer the compute entry of this thread gave for the same request, with the work steps it cost.
struct KnownAnswer {
    Answer answer;
    std::uint64_t work_steps = 0;
};

inline constexpr std::uint64_t kSweepCap = 400;
inline constexpr std::uint64_t kSweepWindowMicros = 250'000;
// The time spent sizes what is left only after this much of the window: a call that ends sooner draws
// the same figures every time.
inline constexpr std::uint64_t kRateAfterMicros = kSweepWindowMicros / 4;

// The metering of one figure call: every further computation of the capability is counted, and limited
// by a count, by work steps per computation and in all, and by wall time since the start.
struct SweepBudget {
    std::optional<double> ms;
    std::optional<std::uint64_t> base;  // work steps of one computation, at least 2000; absent until known
    std::chrono::steady_clock::time_point start;
    const ModelRegistry* registry = nullptr;
    std::string key;
    std::optional<std::string> target;
    std::uint64_t count = 0;  // computations started
    std::uint64_t cap = kSweepCap;
    bool own_cap = false;  // the request named its budget: its figures never compute beyond it
    std::uint64_t total = 0;  // steps of the limited computations
    std::uint64_t runs = 0;   // number of limited computations
    std::uint64_t spent = 0;  // steps charged against the cost limit
    bool hit = false;         // the last limited computation ran out of its step allowance
    std::vector<std::string> unresolved;  // the labels of axes whose curves the sweeps could not follow
    std::vector<std::string> stopped;     // and of those whose checks the evaluations left stopped
    // The ranges a sweep narrowed its axis to, around the user's value, so that its curve followed its
    // function: a later map over the same axis starts from them.
    struct NarrowedRange {
        std::string label;
        double lo = 0, hi = 0;
    };
    std::vector<NarrowedRange> narrowed;
    // A sweep that could not follow its function has been tried again over a few of its swings: once a
    // call, so that the axes after it keep their evaluations.
    bool swept_again = false;
    // The count a stage may compute up to, so that its refinement leaves the sweeps after it their share
    // (what it does not spend passes on to them); no bound when absent.
    std::optional<std::uint64_t> stage_end;
    // Computations lent beyond both limits to the sweep following its tops now: given back once it is done.
    std::uint64_t lent = 0;
    // The sweep running now is the last that may draw: once its curves are settled, it may follow them with
    // the evaluations left where they rise toward their tops (no sweep after it needs them).
    bool last_sweep = false;
    SweepClock clock;
};

// A budget starting now by its clock (the steady clock when none is given): cap 400, or with "budget"
// b 1 when b is 0 and else min(b, 400).
SweepBudget make_sweep_budget(const ModelRegistry& registry, std::string_view key,
                              std::optional<std::string_view> target, std::optional<std::uint64_t> budget,
                              std::optional<double> ms, SweepClock clock = {});

// 400 when "ms" is given and one computation costs at least 20000 steps; otherwise the cap. What is lent to
// the tops of a sweep comes on top.
std::uint64_t sweep_count_limit(const SweepBudget& budget);
// The work steps all limited computations may spend; absent while the cost of one is unknown.
std::optional<std::uint64_t> sweep_cost_limit(const SweepBudget& budget);
// Whole microseconds since the start; 0 when the clock reads earlier.
std::uint64_t sweep_elapsed_micros(const SweepBudget& budget);
// Whether compute_within_budget would start a computation now (count, cost and time allow it).
bool budget_can_compute(const SweepBudget& budget);

// One computation of the budget's capability with these inputs, when the budget allows it; the answer
// only when it is SOLVED and stayed within its step allowance.
std::optional<Answer> compute_within_budget(SweepBudget& budget, std::span<const ComputeInput> inputs);
// A series in the answer of these inputs, computed within the budget; nothing when it is refused.
std::optional<double> series_within_budget(SweepBudget& budget, std::span<const ComputeInput> inputs,
                                           const SeriesRef& series);
// How many more computations the budget allows: by count and cost, and, once kRateAfterMicros have
// passed, at the present rate of time.
std::uint64_t remaining_evaluations(const SweepBudget& budget);

// The answer the figures are drawn from: a known SOLVED answer as it is (its cost becomes the base),
// else the user's inputs computed within the budget; nothing when that is refused.
std::optional<Answer> starting_answer(SweepBudget& budget, std::span<const ComputeInput> inputs,
                                      std::optional<KnownAnswer> known);

// The answer's outputs with the meanings the model gives them; a recomputed answer that is not needed
// afterwards hands its values over instead of copying them.
std::vector<OutputItem> answer_outputs(const ModelRegistry& registry, std::string_view key, const Answer& answer);
std::vector<OutputItem> answer_outputs(const ModelRegistry& registry, std::string_view key, Answer&& answer);
// The outputs of a sample computed for a figure: names, units and values only. Samples are read for
// their values and short texts, never their meanings, and a sweep makes hundreds of them.
std::vector<OutputItem> sample_outputs(const ModelRegistry& registry, std::string_view key, Answer&& answer);

// At most four figures of one solved computation; never fails, every problem ends in fewer figures.
std::vector<Figure> figures_for_answer(const ModelRegistry& registry, std::string_view key,
                                       std::span<const ComputeInput> inputs, std::optional<std::string_view> target,
                                       std::optional<std::uint64_t> budget, std::optional<double> ms,
                                       std::optional<KnownAnswer> known, SweepClock clock = {});

// The figures as JSON text: an array of {"slug", "title", "svg", "caption"} objects; "[]" for none.
std::string write_figure_list(std::span<const Figure> figures);

// ---- The figure request ----------------------------------------------------------------------------------

// What a figure request asks, read from its JSON object: every member optional, one of the wrong kind
// taken as absent.
struct FigureRequest {
    std::string key;
    std::vector<ComputeInput> inputs;  // the first kMaxFigureInputs only
    std::optional<std::string> target;
    std::optional<std::uint64_t> budget;  // a plain integer text only: 4e2, 400.0 and -1 are none
    std::optional<double> ms;             // finite and above 0
};

inline constexpr std::size_t kMaxFigureInputs = 64;

FigureRequest read_figure_request(const Json& request);

// The figure entry: a request text (as compute_json read it) in, the figure list text out ("[]" for a
// text that is not JSON or when nothing can be drawn). When this thread's last solved answer was
// computed for the same key text (figure_cache_key), a copy of it is drawn from instead of computing it
// again. The sweeps read the given clock (the steady clock when none is given).
std::string figure_list_json(const ModelRegistry& registry, std::string_view request_text, SweepClock clock = {});

// ---- The figure context --------------------------------------------------------------------------------

// The context with the two texts every figure of the call carries: the caption suffix (" Your inputs:
// E = 1 eV, a = 0.5 nm.") and the slug base (the key with hyphens for underscores).
struct FigureSetting {
    FigureContext context;
    std::string caption_suffix;
    std::string slug_base;
};
FigureSetting build_figure_context(const ModelRegistry& registry, std::string_view key, const Answer& answer,
                                   std::vector<OutputItem> outputs, std::span<const ComputeInput> given);

// The first description of an input of that name, or nullptr.
const InputDesc* input_desc(const FigureContext& context, std::string_view name);

// What labels a plotted series as an approximation that shows other digits than the exact output at the
// user's inputs; nullptr for any other series.
const ApproximateOutput* approximation_of(const FigureContext& context, const SeriesRef& series);
// A given input coerced by the declaration of its description; nothing for an input without one, or a
// value the declaration refuses.
std::optional<TypedInput> coerced_input(const FigureContext& context, const ComputeInput& given);

// A given input of type "text" with the text it holds.
struct TextInput {
    std::string name;
    std::string text;
};
// The given inputs whose description has the type "text" and whose value has a text, in input order.
std::vector<TextInput> text_inputs(const FigureContext& context);

// The finite value of a series among outputs (the given answer's or a recomputed one's).
std::optional<double> series_value(std::span<const OutputItem> outputs, const SeriesRef& series);

// A series that lies within a thousandth of a whole number, where the answer gives its small difference
// from it as an output of its own of the same unit (R of T = 1 - R, gamma_minus_1 of gamma): its 12
// digits hold few of that difference, the output all of it. The whole number and the sign it is taken
// with: value = whole - sign * difference.
struct SeriesDifference {
    std::string output;
    double whole = 0;
    double sign = 1;
};
// The difference of a plain series among outputs, found where the series' 12 digits show it (it is not
// the whole number itself) and agree with it; nothing where none does.
std::optional<SeriesDifference> series_difference(std::span<const OutputItem> outputs, const SeriesRef& series);
// The value of the series made of that difference where the series' own 12 digits agree with it there,
// else its own value.
std::optional<double> series_value(std::span<const OutputItem> outputs, const SeriesRef& series,
                                   const std::optional<SeriesDifference>& difference);
// "T" for a plain output, "E[2]" for entry 1 of a list.
std::string series_ref_text(const SeriesRef& series);
// "name: value" with 4 significant digits, or "name: no answer".
std::vector<std::string> value_list_texts(std::span<const std::string> names,
                                          std::span<const std::optional<double>> values);
// Whether the present values differ by more than rounding (1e-12 of the larger magnitude); one value,
// or none, never does.
bool values_differ(std::span<const std::optional<double>> values);
// An axis title: the quantity in words with its unit, and the shorter form it is written in where the
// words do not fit whole on the axis, its symbol with the unit ("C_molar (J/(mol*K))"). Without a short
// form, words too long are cut.
struct AxisTitle {
    std::string_view words;
    std::string_view symbol;
    // The unit the axis's numbers are in; where it is a time, labels written against a value are
    // differences from it, shown in the unit their numbers read in ("t \u2212 1 s (ns)").
    std::string_view time_unit;
    AxisTitle(std::string_view w, std::string_view s, std::string_view time = {}) : words(w), symbol(s), time_unit(time) {}
    AxisTitle(std::string_view w) : words(w) {}
    AxisTitle(const std::string& w) : words(w) {}
    AxisTitle(const char* w) : words(w) {}
};

// Bars of one unnamed series.
std::string single_series_bars(std::span<const std::string> categories, std::span<const std::optional<double>> values,
                               std::span<const std::size_t> highlight, std::string_view x_title,
                               const AxisTitle& y_title, std::string_view headline);

// ---- Sweep axes ----------------------------------------------------------------------------------------

// One quantity of the user's inputs that a figure may vary.
struct SweepAxis {
    enum class Kind : std::uint8_t { Whole, Entry };  // an input's whole value, or one vector/matrix entry
    Kind kind = Kind::Whole;
    std::size_t index = 0;  // the entry, row-major for a matrix
    std::optional<double> min, max;
    std::optional<double> step;  // set by probing: the range is then the value ± 8 steps
    std::optional<std::size_t> matrix_columns;
    std::string input_name;
    std::string typed_unit;  // what the user wrote after the number
    std::string label;
    std::string unit;  // display unit; may be empty or "1"
    std::vector<double> entries;  // the whole vector, or the matrix row by row
    std::vector<SeriesRef> series;  // what this axis moves, set by probing
    std::optional<std::string> text;  // for a number written inside a text: the whole text
    std::size_t span_start = 0, span_end = 0;  // and the bytes of that number
    std::optional<std::string> text_output;
    std::optional<std::vector<double>> candidates;  // explicit samples when evaluations are scarce
    // The range a sweep found its function could be followed over, a few of its swings about the user's
    // value, in place of the one around the value.
    std::optional<std::pair<double, double>> range;
    // The range is where the answer moves, found for a time typed as 0: its swings are drawn on a linear
    // y axis.
    bool own_scale = false;
    double value = 0;
    bool integer = false;
    bool symmetric = false;
    bool logarithmic = false;
    bool wide_integer_steps = false;
};

// The quantities of the given inputs that can be varied, at most 10, before probing.
std::vector<SweepAxis> find_sweep_axes(const FigureContext& context, std::span<const ComputeInput> given);
// The axes that move a series or a short text output when probed, best first; the first max(1, r / 10)
// of the found axes are considered, r being the evaluations left.
std::vector<SweepAxis> plan_sweep_axes(SweepBudget& budget, const FigureContext& context, std::vector<SweepAxis> axes);
// A time typed as 0, with the range its answer moves over, decided in seconds whatever the unit typed:
// a period and a half where the answer gives the period of its motion (a period, an angular frequency or
// a frequency), else 16 times the time at which the main series departs from the user's answer by a
// tenth of its spread (a decay to a fifth), or of that answer where it grows without bound, on each side
// that answers; in a unit that shows it; nothing where the answer has no such time within 10^-30 to
// 10^24 seconds.
std::optional<SweepAxis> time_scale_axis(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis);

// ---- Sweep ranges and sample points --------------------------------------------------------------------

// x rounded half away from zero into 64 bits: NaN gives 0, beyond the range the nearest limit.
std::int64_t round_half_away(double x);

// The range around the user's value, cut by the input's bounds; the axis's own range where it has one.
std::pair<double, double> sweep_range(const SweepAxis& axis);
// Sample values of the range (count at least 2), the user's value always among them.
std::vector<double> sweep_values(const SweepAxis& axis, std::size_t count);
// Whether a sample stands for the user's own value (within a relative 1e-12): its answer is the given
// one, never computed again.
bool at_axis_value(const SweepAxis& axis, double x);
// 0, n - 1, then midpoints breadth first: every prefix spreads over the whole range.
std::vector<std::size_t> sample_order(std::size_t n);
// The inputs with the axis's quantity set to x (always written as a text).
std::vector<ComputeInput> axis_value_inputs(std::span<const ComputeInput> inputs, const SweepAxis& axis, double x);
// The same in place: the inputs of the axis's quantity given the text of x. A sweep keeps one copy of the
// inputs for all its samples.
void set_axis_value(std::span<ComputeInput> inputs, const SweepAxis& axis, double x);
// The inputs with every input of this name given this text.
std::vector<ComputeInput> inputs_with_text(std::span<const ComputeInput> inputs, std::string_view name,
                                           std::string_view text);
// "Barrier width (nm)".
std::string sweep_axis_title(const SweepAxis& axis);
// "a", "v[1]", "M[2,3]", "the number in gates".
std::string sweep_axis_name(const SweepAxis& axis);
// The axis's title where its words do not fit: its name with its unit, "a (nm)".
std::string sweep_axis_symbol(const SweepAxis& axis);

// A unit of the same kind as the typed one, its base unit with another prefix, in which `reach` (a
// distance in the typed unit) reads from 1 to below 1000, and how many typed units one of it is; nothing
// where the typed unit takes no prefix, or already shows it.
struct ShowingUnit {
    std::string unit;
    double factor = 1;
};
std::optional<ShowingUnit> unit_showing(std::string_view typed, double reach);
// The unit a range reaching `reach` (in the typed unit) is drawn in. A time keeps the typed unit where the
// reach reads from 1 to below 1000 in it and it is one of yr, day, h, min, s, ms, us, ns, ps and fs (or
// another name of one), and else takes the largest of them it reaches once; another quantity takes a
// prefix of its base unit (unit_showing). Nothing where the typed unit serves.
std::optional<ShowingUnit> unit_reading(std::string_view typed, double reach);
// The unit a time reaching `reach` (in `unit`) is shown in on a plot, where the values are divided for the
// picture only: unit_reading's, and beyond a thousand years thousands, millions or billions of them
// ("kyr", "Myr", "Gyr"), names no input is written or computed in. Nothing where `unit` is no time or
// serves.
std::optional<ShowingUnit> time_shown(std::string_view unit, double reach);

// ---- Logic texts ---------------------------------------------------------------------------------------

// One "name = value" of a truth assignment; the value's bytes, so it can be rewritten in its own form.
struct AssignmentEntry {
    std::string name;
    std::size_t value_start = 0;
    std::size_t value_end = 0;
    friend bool operator==(const AssignmentEntry&, const AssignmentEntry&) = default;
};
using TruthAssignment = std::vector<AssignmentEntry>;

// "p = 1, q = false": 1 to 6 distinct names, each "=" or ":" one of true/false/t/f/1/0 in any case.
std::optional<TruthAssignment> read_truth_assignment(std::string_view text);
// "true", "t", "1" in any case are true, "false", "f", "0" false.
std::optional<bool> truth_of_value_text(std::string_view value);

struct VariableOccurrence {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string name;
    friend bool operator==(const VariableOccurrence&, const VariableOccurrence&) = default;
};
struct LogicFormula {
    std::vector<std::string> variables;  // 1 to 6 distinct names, byte-wise sorted
    std::vector<VariableOccurrence> occurrences;
};

// "(a and not b) -> c": only logic tokens, at least one operator and 1 to 6 variables. The structure
// (parentheses, where operands stand) is not checked: a formula's value is always computed by the
// capability itself.
std::optional<LogicFormula> parse_logic_formula(std::string_view text);

// ---- Plot axes and ticks -------------------------------------------------------------------------------

// The picture, and the plot area of every plotted figure, in user units of the document (y grows
// downwards).
inline constexpr double kFigureWidth = 520, kFigureHeight = 340;
inline constexpr double kPlotLeft = 96, kPlotRight = 504, kPlotTop = 44, kPlotBottom = 278;
// A y axis is logarithmic over values that are all positive and span more than three decades.
inline constexpr double kLogYRatio = 1000;
inline bool calls_for_log_y(double lo, double hi) { return lo > 0 && hi / lo > kLogYRatio; }
// The baseline of the labels under the plot: x tick labels, and the names under bars.
inline constexpr double kXTickBaseline = 298;
// The middle of the plot's width, under which the x title is centred.
inline constexpr double kPlotCentreX = (kPlotLeft + kPlotRight) / 2;
// Where the y tick labels end, and how far below its tick a label's baseline lies.
inline constexpr double kYTickRight = 90, kYTickDrop = 5;
// The headline above the plot starts where the plot does.
inline constexpr double kHeadlineX = kPlotLeft, kHeadlineBaseline = 20;
// A legend swatch, and where its label starts from the swatch's left edge; the row of legends above
// the plot: the swatches' top and the labels' baseline.
inline constexpr double kSwatchWidth = 12, kSwatchHeight = 10, kSwatchToLabel = 16;
inline constexpr double kLegendSwatchTop = 28, kLegendBaseline = 37;
// The disc of the user's own point, and the dots of a series.
inline constexpr double kMarkerRadius = 6, kDotRadius = 3;

// One plot axis: data values lo..hi drawn from document coordinate `from` to `to`. Callers keep
// lo < hi, and lo > 0 on a logarithmic axis.
struct AxisSpec {
    double lo;
    double hi;
    double from;
    double to;
    bool log;
    double tick_unit = 0;  // a linear axis of separate values: ticks at whole multiples of this only
};

// The document coordinate of a data value; values outside lo..hi map outside from..to. Inline: a sweep's
// checks map thousands of values.
inline double axis_map(const AxisSpec& axis, double v) {
    const double t = axis.log ? (std::log10(v) - std::log10(axis.lo)) / (std::log10(axis.hi) - std::log10(axis.lo))
                              : (v - axis.lo) / (axis.hi - axis.lo);
    return axis.from + t * (axis.to - axis.from);
}
// The value an axis draws at document coordinate X: the inverse of axis_map.
inline double axis_unmap(const AxisSpec& axis, double X) {
    const double t = (X - axis.from) / (axis.to - axis.from);
    return axis.log ? std::pow(10.0, std::log10(axis.lo) + t * (std::log10(axis.hi) - std::log10(axis.lo)))
                    : axis.lo + t * (axis.hi - axis.lo);
}

// A range whose ends meet, or whose length leaves the double range, widened on both sides by a tenth
// of the lower end's magnitude (by 1 when that end is 0).
void widen_degenerate(double& lo, double& hi);
// A linear axis over lo..hi, widened like that when degenerate, reaching 6 % of its span beyond both ends.
inline constexpr double kAxisMargin = 0.06;
AxisSpec margin_axis(double lo, double hi, double from, double to);

// Where the data point (vx, vy) is drawn; nothing when a coordinate is not finite.
std::optional<DocPoint> plot_point(const AxisSpec& x, const AxisSpec& y, double vx, double vy);

// Linear axes over the plot area with one scale on both, so that angles and distances look true: the
// larger data span fills 1 / 1.16 of the height around the centre of the data. Values that are no
// numbers take no part; nothing when an axis would leave the double range.
std::optional<std::pair<AxisSpec, AxisSpec>> equal_scale_axes(std::span<const double> xs, std::span<const double> ys);

// The clip path of the plot area and the group it clips; the builder closes the group with "</g>". Its
// rectangle is the plot area's, written out.
static_assert(kPlotLeft == 96 && kPlotTop == 44 && kPlotRight - kPlotLeft == 408 && kPlotBottom - kPlotTop == 234);
inline constexpr std::string_view kPlotClipOpen =
    R"~(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath><g clip-path="url(#CLIPID)">)~";

// The tick values, ascending, at most 12 on a linear axis.
std::vector<double> axis_ticks(const AxisSpec& axis);

// The label of each tick, the values divided by 10^power: with 4 significant digits, or as many more
// (up to 12) as write every tick of a linear axis to its step and tell every label from its neighbours;
// all of them plainly or all with an exponent ("0" either way). A tick that 12 digits cannot tell from
// the one before it gets an empty label.
std::vector<std::string> tick_labels(const AxisSpec& axis, std::span<const double> ticks, int power = 0);
// What labels divided by 10^power are multiplied by: "×1e+14".
std::string tick_factor_text(int power);

// Whether an axis title is drawn whole on the x (or y) axis, as it stands: within the characters and
// the width the axis has for it.
bool axis_title_fits(std::string_view title, bool y_axis);

// Grid lines with tick labels, the frame, the axis titles and the headline, appended to the body.
// A tick whose coordinate is not finite is left out. Every text stays inside the picture: a tick label
// at an end is moved in along its axis (and left out when it would then stand on its neighbour), a
// title whose words do not fit is written in its short form where it has one, and a title still too
// wide is cut before its unit, which stays whole. The headline ends before `headline_right`, where a
// legend's upper row begins.
void draw_axes(std::string& body, const std::optional<AxisSpec>& x, const std::optional<AxisSpec>& y,
               const AxisTitle& x_title, const AxisTitle& y_title, std::string_view headline,
               double headline_right = kFigureWidth);
// The unit draw_axes writes the y labels in where they are differences from a value its title names and
// their numbers read in another unit of time than the axis's ("ns" for "t \u2212 1 s (ns)"); nothing else.
std::optional<std::string> y_difference_unit(const AxisSpec& y, const AxisTitle& y_title);

// A label under the plot, centred at x on the x tick labels' baseline: an x tick's, or a bar's name.
void append_x_label(std::string& body, double x, std::string_view label);

// What joins the two labels of a figure title ("E = 1 eV;  T = 0.5").
inline constexpr std::string_view kTitleSeparator = ";  ";

// The headline above the plot, when it is not empty, ending before `right`. One that runs past it keeps
// the first of its two labels whole and leaves the second out; a single label is cut to fit.
void draw_headline(std::string& body, std::string_view headline, double right = kFigureWidth);
// The headline as draw_headline writes it within that room.
std::string fitted_headline(std::string_view headline, double right = kFigureWidth);

struct LegendEntry {
    std::string label;
    std::string_view swatch_class;  // a palette class
};
// At most four swatches and labels above the plot, packed leftwards from the right end of the plot, each
// label given at least its measured width and written whole: in one row where they fit, labels that
// share their leading words writing them once before their swatches where that makes them fit; else in
// two, the lower (the row of one) holding as many of the last entries as fit and the upper the rest, on
// the headline's row right of it, the headline keeping to the left (its second label left out where it
// must); where the first entries are too wide beside the headline, the last ones stand above them. Only
// where two rows lack room too is a label cut, at its end.
struct LegendLayout {
    struct Item {
        std::string text;
        std::string_view swatch_class;  // none for words several labels share
        double x = 0;                   // the left end of the swatch, or of the shared words
        double baseline = 0;
    };
    std::vector<Item> items;
    double headline_right = kFigureWidth;  // where the upper row begins, less a gap; the picture's edge without one
    bool cut = false;                      // a label is cut: two rows could not hold them whole
};
LegendLayout lay_out_legend(std::span<const LegendEntry> entries, std::string_view headline = {});
void draw_legend_rows(std::string& body, const LegendLayout& legend);
// Laid out and drawn, for a figure without a headline.
void draw_legend(std::string& body, std::span<const LegendEntry> entries);

// A point of a curve; an absent point is a gap.
struct SeriesPoint {
    bool present = false;
    double x = 0;
    double y = 0;
    bool top = false;  // a top a sweep climbed to: the y axis keeps it inside, as it does the marker's value
};

// The "d" text of a curve: "M"/"L" commands with one-decimal coordinates; a point that cannot be drawn
// lifts the pen, and so does a jump across zero of more than 0.6 of the plot height.
std::string polyline_path(std::span<const SeriesPoint> points, const AxisSpec& x, const AxisSpec& y);

// The same curve as drawn points, each marked where the pen comes down anew, and their "d" text. A
// followed curve (a sweep that held it against its function) lifts the pen only at its absent points:
// its samples, not a guess, tell a pole from a steep rise; and its values of 0 or less on a logarithmic
// axis lie below the floor, where the clip cuts the curve's dip off.
struct CurvePoint {
    DocPoint at;
    bool move = false;
};
std::vector<CurvePoint> curve_points(std::span<const SeriesPoint> points, const AxisSpec& x, const AxisSpec& y,
                                     bool followed = false);
std::string curve_path(std::span<const CurvePoint> points);
// Where a curve draws the value v on the y axis; nothing where it cannot be drawn.
inline std::optional<double> curve_y(const AxisSpec& y, double v, bool followed) {
    if (y.log && !(v > 0)) {
        // One plot height below the floor: far enough that the drawn line leaves the plot as steeply as a
        // dip towards 0 does on this axis, and the checks of the segment see what the clip leaves.
        if (followed && !std::isnan(v)) return y.from + (y.from - y.to);
        return std::nullopt;
    }
    const double Y = axis_map(y, v);
    if (!std::isfinite(Y)) return std::nullopt;
    return Y;
}
// How far a point lies from a drawn segment as the plot area shows them: the point held inside the plot's
// height, and the segment as well, pointwise (what runs beyond an edge is seen along that edge).
double distance_in_plot(const DocPoint& p, const DocPoint& a, const DocPoint& b);

// ---- Texts and labels ----------------------------------------------------------------------------------
// Counts are Unicode characters, white space is Unicode White_Space; nothing here escapes for SVG.

// A unit counts as shown when it is neither empty nor "1", the unit of a pure number.
bool unit_present(std::string_view unit);
// A JSON number whose text reads as a finite double.
std::optional<double> finite_number(const Json& value);
// Labels carry 4 significant digits, or more where they must; the answers are good to 12, so no label
// needs more.
inline constexpr int kFewestLabelDigits = 4, kMostLabelDigits = 12;

// The significant digits a label or caption writes a number with, rounding the decimal the double is
// written as (the shortest that reads back as it: the digits the answer shows), ties to even: 4, or as
// many more (up to 12, all an answer holds) as keep it from reading as another value: a value that is
// not round never reads as a round one (0.999999 is not "1", 5.0000003e14 not "5e+14", 1.00000000005
// not "1.0000000001"), and no text reads beyond the largest double (1.7976931348623157e308 is not
// "1.798e+308"). At least `fewest`.
int label_digits(double v, int fewest = 4);
// The number with those digits, as "%g" writes it ("1.602e-19", "0.999999").
std::string label_number(double v, int fewest = 4);
// The digits of numbers written in one figure: each as label_digits gives them (at least its `fewest`,
// 4 where none is given), and more, up to 12, where two values that differ would read alike.
std::vector<int> distinct_label_digits(std::span<const double> values, std::span<const int> fewest = {});
std::vector<std::string> label_numbers(std::span<const double> values, std::span<const int> fewest = {});
// A number the user typed ("139.57039", "-0.9999999999999999999", "1e6"), written for a label with the
// digits typed (up to 12, at least `fewest`), rounded from the typed digits, which a double may not
// hold, to the nearest, ties to even; where 12 digits would still read as a rounder value, the typed
// text itself (without a leading "+") when it has at most kMostTypedDigits digits: never a digit no
// rounding gives. Nothing for a text that is no plain decimal number.
inline constexpr std::size_t kMostTypedDigits = 20;
std::optional<std::string> typed_label_number(std::string_view number, int fewest = 4);
// The digits that write v to the last digit of a linear axis's tick step, so that a value marked on
// the axis reads as finely as the axis does (4 to 12; 4 on a logarithmic axis).
int label_digits_at_step(double v, const AxisSpec& axis);
// The first output of that name, or nullptr.
const OutputItem* find_output(std::span<const OutputItem> outputs, std::string_view name);

// Every item a JSON number with a finite value, else nothing; an empty list gives an empty list.
std::optional<std::vector<double>> numbers_of_list(std::span<const Json> items);

// "yes"/"no" for a boolean; a string of 1 to 48 characters; nothing for anything else.
std::optional<std::string> short_text_value(const Json& value);

// "name = value unit" of one output, or nothing when its value has no short text; a number with at
// least `fewest` digits (label_digits).
std::optional<std::string> output_label(const OutputItem& item, int fewest = 4);

// The meaning of the first output of that name, else the name.
std::string output_display_name(std::span<const OutputItem> outputs, std::string_view name);

// "Transmission probability, entry 2 (eV)": the output's meaning as a quantity_name (else its name)
// capitalised and shortened to `room` characters, the entry of a list series, and the unit when it is
// present.
std::string series_label(std::span<const OutputItem> outputs, const SeriesRef& series, std::size_t room = 48);
// The same by its symbol, where its words do not fit an axis: "C_molar (J/(mol*K))", "E[2] (eV)".
std::string series_symbol(std::span<const OutputItem> outputs, const SeriesRef& series);

namespace figures {
// A given input value as plain text: a text unchanged (no quotes, unlike the engine's
// input_value_text), an integer in decimal, a double as Python's float repr, a JSON boolean or string;
// nothing for other JSON values. Called qualified: the engine's function of the same name and argument
// lives in the enclosing namespace.
std::optional<std::string> input_value_text(const InputValue& value);
}  // namespace figures

// A number with an optional unit after it ("  −4e-3 nm " is -0.004 and "nm"); nothing when no number
// leads, the value is not finite, or what follows starts like an expression ("(", "*", "+", "-", "/",
// "^").
struct NumberText {
    double value;
    std::string unit;
    friend bool operator==(const NumberText&, const NumberText&) = default;
};
std::optional<NumberText> parse_number_text(std::string_view text);
// The number that leads a text as written there ("-4e-3" of "  −4e-3 nm "), the minus sign U+2212 as
// "-"; nothing when no number leads.
std::optional<std::string> leading_number_text(std::string_view text);

struct ComplexParts {
    double re;
    double im;
    friend bool operator==(const ComplexParts&, const ComplexParts&) = default;
};
// A finite JSON number (imaginary part 0), or an object whose "re" and "im" are finite numbers.
std::optional<ComplexParts> complex_value(const Json& value);
// "1" when im is 0, else "1 - 2.5i", each part with 4 significant digits.
std::string complex_text(double re, double im);

// At most n characters: a longer text keeps n - 3 of them, trailing white space removed, and "...".
std::string truncate_label(std::string_view text, std::size_t n);
// At most n characters: a longer text becomes ".." and its last n - 2.
std::string left_truncate(std::string_view text, std::size_t n);
// At most n characters: a longer text keeps its start and its end about "..." (n in all, the end the
// longer by one where they differ), so that texts that start alike keep what tells them apart.
std::string middle_truncate(std::string_view text, std::size_t n);
// "Energy (eV)" gives "Energy": the text before the last " (" when the text ends with ")".
std::string strip_paren_suffix(std::string_view text);
// The name of a quantity for a title: its meaning without the remarks in parentheses that end it or a
// clause of it, each opened after a blank ("wavelength of the light (nm, m ...)" gives "wavelength of
// the light", "energies (eV), ascending" "energies, ascending"): the units a form offers, how a value
// may be typed, a range, a unit the title writes itself. A group inside a formula ("(3 pi^2 n)^(1/3)",
// "f(x)") stays, and so does a text that is nothing but a remark.
std::string quantity_name(std::string_view text);
// The unit a meaning names in one word in parentheses at its end, which quantity_name leaves out:
// "u" for "projectile mass (u)", "GeV/c^2" for "invariant mass (GeV/c^2)"; empty without one.
std::string_view meaning_unit(std::string_view meaning);
// The unit a quantity is shown in: its own when present, else the one its meaning names (a plain
// number's meaning is the only place that says what its numbers count).
std::string_view shown_unit(std::string_view unit, std::string_view meaning);
// The outputs' meanings as figures name their quantities: an output that is the one before it in another
// unit ("the same in nm", "the same angle in degrees") is named as that one, its unit in parentheses
// ("relativistic wavelength (nm)"); a meaning that ends in the unit its output carries ("scattered
// wavelength in pm") puts that unit in parentheses, where a title writes it once.
void name_output_quantities(std::span<OutputItem> outputs);
// A meaning that speaks of the quantity listed before it by "its" named whole, its remark kept at the end:
// "its projection" after "first angular momentum (whole or half-whole)" is "projection of the first
// angular momentum", "its square (a probability)" after "Clebsch-Gordan coefficient" "square of the
// Clebsch-Gordan coefficient (a probability)". Any other meaning as it is.
std::string named_as_its_own(std::string_view meaning, std::string_view before);
// At most n characters, as truncate_label, but a cut inside a word goes back to the word's start where
// half the text is kept: "Centre-of-mass energy sqrt(s)" in 26 gives "Centre-of-mass energy...".
std::string word_truncate(std::string_view text, std::size_t n);
// A quantity's name in at most n characters: cut before a clause that ends it where that leaves two
// words or more ("Probability of measuring spin up along +x at time t" gives "Probability of measuring
// spin up"), else at a word's end (word_truncate).
std::string shortened_name(std::string_view name, std::size_t n);
// The first character in upper case by the full Unicode mapping ("ß" gives "SS").
std::string capitalize_first(std::string_view text);
// "Transmission probability" gives "transmission probability"; a first word that is not one capital
// followed by small letters ("DNA", "X", "pH") keeps the text as it is.
std::string lower_initial(std::string_view text);
// The subject of a caption: "The ground-state energy, as computed" or "The computed transmission
// probability".
std::string computed_phrase(std::string_view text);

// ---- Text extents --------------------------------------------------------------------------------------
// What the rasteriser draws texts with: DejaVu Sans for the style sheet's proportional texts (its bold
// face for weight 600) and DejaVu Sans Mono for the monospace ones.

enum class FigureFace : std::uint8_t { Sans, SansBold, Mono };

struct TextFont {
    FigureFace face;
    double size;  // in user units
};

// The fonts of the style sheet's text classes.
inline constexpr TextFont kTickFont{FigureFace::Mono, 14};          // vornp-t
inline constexpr TextFont kAxisTitleFont{FigureFace::SansBold, 15};  // vornp-l
inline constexpr TextFont kMarkFont{FigureFace::Mono, 15};          // vornp-mt: headline and marker text
inline constexpr TextFont kBarTextFont{FigureFace::SansBold, 13};   // vornp-bt
inline constexpr TextFont kLabelFont{FigureFace::Sans, 13};         // vornp-lt: legends and labels
inline constexpr TextFont kValueFont{FigureFace::Mono, 13};         // vornp-vt
inline constexpr TextFont kDocumentFont{FigureFace::Sans, 12};      // the document's own font

// Above and below the baseline, in ems: the line height of all three faces.
inline constexpr double kTextAscent = 1901.0 / 2048, kTextDescent = 483.0 / 2048;

// The font a text of this class is drawn in; a font-size attribute counts only for a class whose rule
// names no size.
TextFont class_font(std::string_view cls, std::optional<double> font_size = std::nullopt);

// The width of a placed text in user units, white space collapsed as the drawing does: the faces' own
// glyph widths, with any widening a pair of glyphs may get, so never narrower than what is drawn.
// A table lookup per character.
double text_advance(const TextFont& font, std::string_view text);

// The rectangle a text covers, from its anchor ("start" or empty, "middle", "end") and baseline.
struct TextBox {
    double left, top, right, bottom;
};
TextBox text_box(const TextFont& font, double x, double baseline, std::string_view anchor, std::string_view text);
// The rectangle of a line `width` wide from its left end and baseline.
TextBox line_box(const TextFont& font, double left, double width, double baseline);
// The left end of a text `width` wide moved in where it would pass an edge of the picture, to 2 units
// from that edge; the same left end where it stays inside.
double left_inside_picture(double left, double width);
// Whether two boxes share more than an edge.
bool boxes_meet(const TextBox& a, const TextBox& b);

// A legend whose labels the rows above the plot cannot hold whole, inside the plot as a sweep's is: every
// label whole (its words wrapped where the picture is too narrow for one), in the corner that covers least
// of what the plot draws (outlines and curves as points in document units, joined in order, and dots).
// The box it covers.
TextBox draw_legend_inside(std::string& body, std::span<const LegendEntry> entries,
                           std::span<const std::vector<DocPoint>> outlines, std::span<const DocPoint> dots);

// The text when it has at most `max_chars` characters and is at most `width` wide; otherwise its
// longest cut by truncate_label that keeps within both; the empty text when not even "..." does.
std::string fit_text(const TextFont& font, std::string_view text, double width,
                     std::size_t max_chars = static_cast<std::size_t>(-1));

// ---- Bars and heat map ---------------------------------------------------------------------------------

// One series of a bar chart: a value per category, absent where no bar stands.
struct BarSeries {
    std::string name;
    std::vector<std::optional<double>> values;
};

// Whether bars of values from min to max stand on a logarithmic axis: all positive, over more than four
// decades.
inline bool bars_call_for_log(double min, double max) { return min > 0 && max / min > 1e4; }

// A bar chart over the plot area: a linear axis that holds 0, or a logarithmic one when all values are
// positive and span more than four decades. Values that are not finite are left out; nothing to draw
// gives the empty text.
std::string draw_bars(std::span<const std::string> categories, std::span<const BarSeries> series,
                      std::span<const std::size_t> highlight, std::string_view x_title, const AxisTitle& y_title,
                      std::string_view headline);

// Bars of the first output made of named numbers (an object that is no complex number), with at least
// `min_count` numeric members and at most 30 members.
std::optional<FigurePart> bar_chart_figure(const FigureContext& context, std::size_t min_count);

// Rows of equal length, 1 to 40 rows of 1 to 40 finite numbers.
using Matrix = std::vector<std::vector<double>>;
std::optional<Matrix> matrix_of_json(const Json& value);

// Square cells shaded by size and sign, with row and column labels; an entry that is not finite is an
// empty framed cell.
std::string matrix_heatmap_figure(const Matrix& matrix, std::span<const std::string> row_labels,
                                  std::span<const std::string> column_labels, std::string_view headline);

// ---- Multi-series plot ---------------------------------------------------------------------------------

struct PlotSeries {
    std::string name;
    std::vector<SeriesPoint> points;  // ascending x
    bool followed = false;            // drawn as curve_points draws a followed curve
    std::optional<std::size_t> colour{};  // the palette place of its marks; none: its place in the plot
};

// A shading sample: bands are the runs of equal labels.
struct BandPoint {
    double x = 0;
    std::optional<std::string> label;
};

struct PlotMarker {
    bool present = false;
    double x = 0;
    double y = 0;
};

// The axes a plot of these series is drawn on: x over xmin..xmax (with a margin for separate values,
// whose ticks then stand at whole numbers, or halves, where all their values do), y over the values
// and the marker (none without values), logarithmic over more than three decades unless `log_y` holds
// it either way. A logarithmic y axis reaches down to the least positive value, or to `log_floor` where
// the caller sets it: the values a followed curve adds near a zero of its function would otherwise move
// the floor down with every check.
struct PlotAxes {
    AxisSpec x;
    std::optional<AxisSpec> y;
};
PlotAxes plot_axes(std::span<const PlotSeries> series, const PlotMarker& marker, double xmin, double xmax,
                   bool discrete, bool log_x, std::optional<bool> log_y = std::nullopt,
                   std::optional<double> log_floor = std::nullopt);

// The body of a plot of up to four palette series over a common x axis, with bands behind it and one
// marked point. The ranges come from the data: a logarithmic y axis over more than three decades, a
// robust range when a few values lie far out. Values that are not finite take no part.
// The bands take their colours from `categories` when it is given, else in the order they appear; a
// caller that chose the kind of y axis already holds it with `log_y`.
std::string series_plot_figure(std::span<const PlotSeries> series, std::span<const BandPoint> bands,
                               const AxisTitle& x_title, double xmin, double xmax, const AxisTitle& y_title,
                               const PlotMarker& marker, std::string_view marker_text, std::string_view headline,
                               bool discrete, bool log_x, CategoryPalette* categories = nullptr,
                               std::optional<bool> log_y = std::nullopt, std::optional<double> log_floor = std::nullopt);

// A marked point's label is at most this many characters; its input, where it has one, follows this.
inline constexpr std::size_t kPointLabelChars = 40;
inline constexpr std::string_view kPointLabelInput = " at ";
// "T = 0.5 at E = 1", a marked point's label: where it would be too long, " at ..." is left out, and
// where even "T = 0.5" is, the label is empty (the caption holds the value). A name or a number is
// never cut. Without an x value, "T = 0.5".
std::string point_label(std::string_view y_name, std::string_view y_value, std::string_view x_name,
                        std::string_view x_value);

// ---- One-input sweep -----------------------------------------------------------------------------------

// How the answer changes as the axis's quantity takes n values (or walks outwards by whole steps),
// every other input as the user gave it; nothing when the sweep shows nothing worth drawing. A curve over
// a continuous quantity follows its function: at a place chosen afresh inside every drawn segment the
// function lies within about a unit of it, a steep rise or a dip below a logarithmic floor is drawn
// through, the pen lifts only where a gap stays whole below the pixel or the answers end (found to the
// pixel), the curve reaches the user's value, and where the evaluations cannot resolve the curve the
// range narrows around the user's value, or nothing is drawn. An axis is counted unresolved only when
// its function proved finer than the sweep can follow, never when the budget stopped the checks. Its
// shading changes within a unit of where the text does, or the plot is not shaded; a series the answer
// also gives as a small difference from a whole number is drawn from that difference.
std::optional<FigurePart> sweep_plot_figure(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis,
                                            std::size_t n);

// A one-input sweep as drawn: the axis it varied, the plot's axes, and its curves in data values (an
// absent point lifts the pen), with the series of each; and the shading by a short text output (a band
// changes halfway between two points of different texts: samples, and the places its changes were
// located with), with the figure's title and the values that would have taken too long to compute.
struct DrawnSweep {
    SweepAxis axis;
    AxisSpec x;
    AxisSpec y;  // when there are curves
    std::vector<PlotSeries> curves;
    std::vector<SeriesRef> series;
    bool discrete = false;
    std::vector<BandPoint> bands;
    std::string title;
    std::vector<double> too_long;  // the values the caption leaves out as taking too long to compute
};
// A map of a short text over two inputs as drawn: its axes, the values of each side, the text at the
// point of every cell (absent: none), row by row, the texts drawn as lines through their cells' points
// rather than as cells, and the class each text is painted in.
struct DrawnMap {
    SweepAxis a, b;
    AxisSpec x, y;
    std::vector<double> xs, ys;
    std::vector<std::optional<std::string>> texts;
    std::vector<std::string> lines;
    std::string title;
    std::vector<std::pair<std::string, std::string>> classes;  // text, class
};
// While one lives on a thread, every sweep plot with curves or shading and every map built there is kept
// in it, in the order built: what a reader needs to hold them against their function.
class SweepRecorder {
public:
    SweepRecorder();
    ~SweepRecorder();
    SweepRecorder(const SweepRecorder&) = delete;
    SweepRecorder& operator=(const SweepRecorder&) = delete;
    std::vector<DrawnSweep> drawn;
    std::vector<DrawnMap> maps;
    // The thread's innermost recorder; none while no recorder lives.
    static SweepRecorder* current();

private:
    SweepRecorder* previous_;
};

// ---- Values side by side -------------------------------------------------------------------------------

// Bars of the numeric outputs that share the largest unit group (at most 12), when it has at least
// `min_count` members.
std::optional<FigurePart> values_side_by_side_figure(const FigureContext& context, std::size_t min_count);

// ---- Choices, words, the two-input grid and list entries ----------------------------------------------

// The main series for every choice of the first choice or yes/no input (2 to 12 choices) whose values
// differ, one bar per choice, the user's own choice highlighted.
std::optional<FigurePart> choice_figure(SweepBudget& budget, const FigureContext& context);

// The shift along the alphabet from each letter of a text input to the same position of an output word
// of as many letters (the first 40 letters).
std::optional<FigurePart> letter_shift_figure(const FigureContext& context);
// The main series for growing prefixes of one word input as a line, or of two word inputs as a grid.
std::optional<FigurePart> word_prefix_figure(SweepBudget& budget, const FigureContext& context);
// About k increasing prefix lengths of a text of n characters, ending at n; 1 .. n when k >= n.
std::vector<std::size_t> prefix_lengths(std::size_t n, std::size_t k);
// Where the growing prefixes of a text end, in characters: after each word of a text of several words
// (a prefix of a gate text is whole gates), the last one the whole text; else after each character.
std::vector<std::size_t> prefix_ends(std::string_view text);
// The text's first L characters for each length L, cut from the left to 6 characters.
std::vector<std::string> prefix_labels(std::string_view text, std::span<const std::size_t> lengths);

// The short text output of the first axis as a map over value pairs of the first two axes.
std::optional<FigurePart> grid_sweep_figure(SweepBudget& budget, const FigureContext& context, const SweepAxis& a,
                                            const SweepAxis& b);
// The same map in two steps: its samples, its checks and where the answers end now; the rest when it is
// drawn, from a budget that the figures after it have had first: where one text gives way to another is
// located cell by cell from the user's pair outwards while that budget lasts (beyond, the cells meet
// halfway between their points). The context must outlive the step that draws.
using MapFinish = std::function<FigurePart(SweepBudget&)>;
std::optional<MapFinish> grid_sweep_map(SweepBudget& budget, const FigureContext& context, const SweepAxis& a,
                                        const SweepAxis& b);
// k values spread evenly over the list, the first and the last always among them; the whole list when
// it holds k or fewer.
std::vector<double> pick_evenly(std::span<const double> values, std::size_t k);
// The short text of the first output of that name; nothing without a name or such an output.
std::optional<std::string> given_output_text(std::span<const OutputItem> outputs, const std::optional<std::string>& name);

// Lists of numbers the answer computed: one list against a strictly increasing one, or the entries of a
// list as bars (points beyond 40) beside up to two lists that belong with it.
std::optional<FigurePart> entries_figure(const FigureContext& context);

// ---- Complex roots and a matrix output -----------------------------------------------------------------

// The complex outputs (at most four) as points of the complex plane, traced while the first planned
// axis runs through its range, with the unit circle when an output speaks of a radius.
std::optional<FigurePart> complex_roots_figure(SweepBudget& budget, const FigureContext& context,
                                               std::span<const SweepAxis> axes);
// The heat map of the first output that is a matrix of more than one entry (never an edge list).
std::optional<FigurePart> matrix_output_figure(const FigureContext& context);

// ---- Truth table and Karnaugh map ---------------------------------------------------------------------

// One value of a truth-table column: invalid where the computation was refused or gave no number.
struct TruthCell {
    bool valid = false;
    double value = 0;
    friend bool operator==(const TruthCell&, const TruthCell&) = default;
};
// One column of values, a cell per row; row r gives variable i the value of bit n - 1 - i of r.
struct TruthColumn {
    std::string name;
    std::vector<TruthCell> cells;
};

// The value of one output for every combination of true and false given to the variables of a logic
// text in a text input, each computed by the capability itself with the text rewritten: a table for up
// to four variables, a grid in Karnaugh order for five or six.
std::optional<FigurePart> truth_table_figure(const FigureContext& context, SweepBudget& budget);

std::string draw_truth_table(std::span<const std::string> variables, std::span<const TruthColumn> columns,
                             std::optional<std::uint64_t> ringed, std::string_view note);
std::string draw_karnaugh_grid(std::span<const std::string> variables, std::span<const TruthCell> cells,
                               std::optional<std::uint64_t> ringed, std::string_view note);

// The truth values of the variables in row r of a table of n variables, the first variable the most
// significant bit.
std::vector<bool> row_bits(std::uint64_t r, std::size_t n);
// The assignment text with each entry's value written for these truth values in that value's own form
// ("1"/"0", "t"/"f", "true"/"false", the case kept: "TRUE" becomes "FALSE", "True" "False").
std::string rewrite_truth_assignment(std::string_view text, const TruthAssignment& assignment,
                                     const std::vector<bool>& bits);
// The formula with every variable occurrence replaced by the constant of its value in the row; a name
// that is not among the variables counts as false.
std::string substitute_formula_constants(std::string_view formula, std::span<const VariableOccurrence> occurrences,
                                         std::span<const std::string> variables, const std::vector<bool>& bits,
                                         std::string_view true_text, std::string_view false_text);
// `width` binary digits of value, most significant first.
std::string gray_code_digits(std::uint64_t value, unsigned width);

// ---- Genotypes -----------------------------------------------------------------------------------------

// The main value for the three genotypes of each gene of the last genotype input, as bars, and for the
// genotypes of the first gene of the first two crossed, as a 3 x 3 heat map; none, one or both.
std::vector<FigurePart> genotype_figure(const FigureContext& context, SweepBudget& budget);
// "AA", the mixed pair ("aA" as written, else "Aa"), "aa".
std::array<std::string, 3> genotype_variants(char x, char y);
// The genotype text of these pairs with the pair of one gene written as `text`.
std::string replace_gene(std::span<const std::string> pairs, std::size_t gene, std::string_view text);

// ---- Network -------------------------------------------------------------------------------------------

// The edges of an edges input, or the node pairs of an output named like edges, as a graph: nodes on a
// circle or at coordinates a matrix input gives, nodes the answer names filled, nodes the inputs name
// ringed, and one value under each node when an output holds one number per node.
std::optional<FigurePart> network_figure(const FigureContext& context);

// ---- Points and vectors in the plane ------------------------------------------------------------------

// The rows of a two-column matrix input as points, coloured by a label per point, with square points,
// star points and a separating line w.x + b = 0; else two-entry vectors from the origin, the computed
// ones in colour.
std::optional<FigurePart> plane_points_figure(const FigureContext& context);

}  // namespace vorn
