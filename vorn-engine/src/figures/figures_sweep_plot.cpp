// The one-input sweep: the answer recomputed while one quantity of the inputs takes other values, its
// series drawn as curves with gaps where the inputs admit no answer, the user's value marked, and the
// plot shaded by a short text output that changes along the way. A curve over a continuous quantity is
// held against its function: every drawn segment is checked at a place chosen afresh and split there
// where the function lies off it, down to the pixel, below which a steep rise is drawn through and only
// a gap that stays whole lifts the pen; where the answers begin or end inside the plot is found to the
// pixel, a curve that swings below the pixel around the user's value is narrowed to a period or so there,
// and what the evaluations cannot resolve is cut away around the user's value. Each change of the
// shading is located by halving to within a unit.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "figures/figures.h"
#include "runtime/num.h"
#include "runtime/py.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

constexpr std::size_t kWalkSteps = 400;
constexpr std::size_t kWalkAnswered = 15;  // the walk stops once more samples than this are answered
constexpr std::uint64_t kRefineMin = 8;
constexpr std::uint64_t kRefineMax = 25;
constexpr std::size_t kMaxShades = 4;

// How closely a drawn curve follows its function, in document units: at the check of every segment the
// function lies within about a pixel of the segment as the plot shows it, and within two at the spots.
constexpr double kFollowUnits = 1;
constexpr double kSpotUnits = 2;
// Once the evaluations are spent, a segment is kept while it stays within this many units of its
// check: a narrower range draws the values it keeps larger, and a curve that has just passed should
// not fall apart over a few tenths of a unit.
constexpr double kKeepUnits = 1.75;
// A segment at most this wide is below the pixel: whatever the function does between values within its
// height, the segment drawn shows it, as a steep rise or a vertical tangent.
constexpr double kPixelUnits = 1;
// A gap wider than this that a check finds whole, the function at one end's height, may be a jump; it is
// one when it stays whole over this many splits below the pixel, where a steep rise, however steep,
// shows values between the ends at last.
constexpr double kJumpUnits = 8;
constexpr int kJumpSplits = 3;
// A segment below the pixel that misses its function is split this often at most: the pieces show a
// swing within the pixel, but a function that swings again and again there is more than it can show.
constexpr int kFineSplits = 2;
// Every segment is checked at a place chosen afresh, never a fixed fraction of its width: the samples
// of a regular grid and the places a fixed fraction reaches at every level can fall in step with an
// oscillation, agreeing with a curve of the wrong period. A check can still agree with its segment by
// chance where the function swings, so a segment is checked at a second place (its spot) when it lies
// beside the user's value, when a neighbour needed this many more splits, when its split came of a
// check missed by more than a bend of the curve explains (a part misses about a quarter as much), where
// the shading changes its text, and below the pixel wherever it is drawn steep.
constexpr int kGradeLevels = 2;
constexpr double kSuspectUnits = 8;
// The checks lie within the middle third of a segment, where a bend of the curve shows as much as at
// the middle; the spot on the other side of it.
constexpr double kGolden = 0.6180339887498949;
// The spot lies at a place of its own, not a fixed step from the check: over a segment a whole number of
// periods wide, a third of it apart is the same phase, and a check that agrees by chance would take its
// spot along.
constexpr double kSilver = 0.41421356237309515;
constexpr double kNearestEnd = 0.1;  // a check judged on axes of another kind may lie nearer an end
// A segment split this often since the grid is no more to be split: beyond the safety of any range.
constexpr int kMaxDepth = 60;
// Where the pieces below the pixel within this many units of the user's value turn back this often, the
// function swings finer than the plot there: the range narrows around the user's value to this many times
// the spacing of the turns (half a period) on either side of it, at most kZoomUnits, and so again, at
// most this often, while it stays wider than this share of its values (narrower, its tick labels would
// need more digits than an answer has). An end of the new range that lies beyond this many times its
// reach is computed at the reach instead. A function that swings at every scale is left out.
constexpr int kMaxZooms = 8;
constexpr double kZoomUnits = 6;
constexpr int kZoomTurns = 2;
constexpr double kZoomHalfPeriods = 1;
constexpr double kZoomSlack = 1.5;
constexpr double kZoomFloor = 1e-9;
constexpr std::uint64_t kZoomEvaluations = 6;
// The checks and splits of one sweep take at most this many evaluations per position of its grid; a
// share of them is held back for the checks a narrower range needs at its own scale, unless what is
// settled covers most of the plot before the rest is spent.
constexpr std::uint64_t kFollowPerPoint = 3;
constexpr std::uint64_t kReserveShare = 4;
constexpr double kMostOfThePlot = 0.75;
constexpr int kFollowRounds = 12;
constexpr int kKindRestarts = 2;
// A change of the shading is located to within this many document units, with at most this many
// evaluations for all of a sweep's changes.
constexpr double kEdgeUnits = 1;
// Peaks that stand more than this many times above the values of most of a range (its median) are
// narrower than a tenth of their spacing, as a resonance of that height is: between its samples a
// linear axis shows the floor, and the peaks only where a sample meets one.
constexpr double kPeakOverFloor = 100;
// The last sweep follows the tops of a curve whose samples stand only this many times above its least:
// where a narrowing left few samples near the tops, those it has may lie on their flanks, far below them,
// and the samples of the last sweep shape no stage after it.
constexpr double kLastPeakOverFloor = 20;
constexpr std::uint64_t kEdgeEvaluations = 48;
constexpr std::uint64_t kEdgeShare = 4;  // of the evaluations left before the checks
// Along the foot of a linear axis, within this many units of 0, a segment is also held to its function
// by the ratio of its values: one whose ends lie more than this factor squared apart, or whose function at
// a check lies this many times off the segment's geometric mean there, is split, however flat it is drawn.
constexpr double kFootUnits = 4;
constexpr double kFootFactor = 10;
// Once a curve of positive values is settled, the evaluations left follow it where it rises toward its
// largest value: a peak narrower than its segment leaves both ends on the floor, and a check there may agree
// with the plot by chance, more so on a logarithmic axis over many decades, where the top few decades of a
// curve are a few units tall. Those segments that the plot draws more than kTopNearUnits below the curve's
// largest value, or that lie that far below it on a logarithmic view of the values from kTopDecades below
// that largest value to it, are checked (below the pixel at their spot too) against that view, and split
// where the function lies more than kTopUnits off them there: above them, a rise toward a top; below them, a
// floor that turns between its ends, as the floor between resonances does, with a rise on either side of the
// turn that a check can miss. Below the pixel at most kTopFineSplits times. Nothing is cut for them. The
// segments are split a level at a time along the whole curve, so that the evaluations reach every segment
// that hides a top, not only those nearest the user's value. Only where the top stands kPeakOverFloor times
// (kLastPeakOverFloor in the last sweep) above the least of the curve's values.
constexpr double kTopNearUnits = 2;
constexpr double kTopDecades = 6;
constexpr double kTopUnits = 2;
constexpr int kTopFineSplits = 8;
// A segment toward a top drawn over more than this many units, an eighth of the plot, is checked at its
// spot too, as one below the pixel is: the function may agree with it at its one check by chance, on the
// floor beside a resonance that lies between the check and an end.
constexpr double kTopSpotUnits = (kPlotRight - kPlotLeft) / 8;
// Every sweep follows its tops with evaluations of their own, beyond those the budget shares among the
// stages: the stages after it find the budget as they would without them, so that a top followed never
// costs a later figure (a request that names its own budget lends none). The last sweep adds what its
// share left. A share of them (one in kClimbShare) is kept for climbing the peaks the checks find, and
// checks and climbs take turns, at most kTopPasses times: a climb splits segments the checks had settled.
// Six hundred reach the tops of rows of hundreds of resonances narrower than the pixel, which half of them
// left a few to ten units low; more reach hardly any more. The rows of tops foretold (below) may take
// kRowEvaluations more, once the others are spent: a row that ran out of them left the rest of its tops on
// the floor, while checks that found nothing more would spend any number lent to them all. Only a row spends
// them: one of 340 resonances a unit or two apart, at two evaluations or so a top, ran out of 300 a third of
// the way along it.
constexpr std::uint64_t kTopEvaluations = 600;
constexpr std::uint64_t kRowEvaluations = 800;
// And the sides and floors of the tops reached, kNeedleEvaluations more once the others are spent: the rows
// spend them all, and their tops would be joined over the floors between them. A row of hundreds of tops
// a unit or two apart needs a side or two for each: with a hundred, most of such a row was drawn as a line
// along T = 1 over floors a hundredth as high. What they leave goes to the checks after the last pass.
constexpr std::uint64_t kNeedleEvaluations = 400;
// A segment the last sweep draws over more than 1/kWideShare of the plot was settled by checks at a scale
// a narrowing of the range has since stretched several times: a row of narrow peaks over a floor can lie
// inside it with its check and spot both on the floor, drawn as one straight line over most of the plot.
// Where no sample shows a top far above the floor, such segments are split until none is that wide, with
// kWideEvaluations lent to their checks as to the tops; where one does, the tops' own checks split them
// too, with the tops' evaluations, as they split the segments that miss: those checks look at a segment
// only where its check and spot lie, both on the floor. Only in the last sweep: the samples of an earlier
// one shape the stages after it.
constexpr double kWideShare = 4;
constexpr double kWideUnits = (kPlotRight - kPlotLeft) / kWideShare;
constexpr std::uint64_t kWideEvaluations = 100;
constexpr std::uint64_t kClimbShare = 3;
constexpr int kTopPasses = 3;
// A sample above both its neighbours stands on the flank of a peak between them that may be far narrower
// than their spacing, as a resonance is: its top is climbed by successive parabolas through the
// reciprocals of the three highest values about it (a resonance's reciprocal is a parabola about its
// top, so a few steps reach it), at most kPeakSteps evaluations a peak, until the value found at a
// parabola's vertex lies within kFollowUnits of the top it foretold, both on the axis as the top raises it
// and on the view of the top decades: on a linear axis a floor far below the top draws every value and
// every top foretold from it at the foot, where they would agree without a top reached.
constexpr int kPeakSteps = 6;
// The peaks of such curves come in rows whose places run smoothly, their spacing changing slowly: three tops
// reached in a row, their spacings within kRowRatio of each other (a row whose places grow as the squares of
// its numbers, as resonances over a barrier do, starts with spacings 3 : 5 : 7), foretell the next one on
// either side (the spacing extrapolated along the row, on the x axis as drawn). A value found there within
// kFollowUnits of the level the row foretells reaches that top with one evaluation. That level runs along
// the values found, which may lie a little below their tops; on the plot's own axis the value must also lie
// within kFollowUnits of the height the row's tops stand for, the highest level they were foretold at, so
// that tops found a little low one after another do not lower the tops after them a little more each time,
// down the flanks of a row of resonances all at T = 1. Otherwise the curvature of the reciprocals at the
// tops before it places one more toward the higher neighbour; a third goes as far the other way where that
// one found less, or where the two values place the top. The parabola through the three places it again, a
// few steps, where a value at its own top is reached however far above the row's height it lies, before a
// climb from the highest of them. Between two tops of a row whose distance lies within kRowRoom of the
// spacing the row foretells there, on either side, there is no room for another: no checks look for one
// there.
constexpr double kRowRatio = 1.75;
constexpr double kRowRoom = 1.3;
// Tops drawn farther apart than kFloorUnits have the middle between them computed: their floor, or the
// top a row that settled on every other one passed over, which a sample a little off the middle misses.
constexpr double kFloorUnits = 2;
// A row whose tops lie closer than the pixel draws them as well from a top every kStrideUnits or less as
// from all of them, at a fraction of the evaluations: a row of hundreds of resonances a tenth of a unit
// apart spent them all on its first tens. Such a row strides over the tops between, at most kStrideMost
// at a time (a stride reaches as far as its spacing and the spacing's change, both carried by the top it
// starts from and measured again by each stride, foretell it exactly only for a few), and no checks look
// for tops between two it strode from one to the other. The top it foretells is placed again from the
// values found about it, where its place was foretold a little off: its neighbours lie on other tops, and a
// climb bracketed by them fails.
constexpr double kStrideUnits = 1.5;
constexpr int kStrideMost = 8;

struct SweepSample {
    double x = 0;
    std::vector<std::optional<double>> values;  // one per series of the axis
    std::optional<std::string> label;
    bool lift = false;  // no sample: where the pen lifts over a jump
    bool top = false;   // a top climbed to
    bool answered() const {
        return label || std::ranges::any_of(values, [](const auto& v) { return v.has_value(); });
    }
    bool gap() const { return !lift && !answered(); }
};

// What the samples draw: the answered range, whether texts shade it, the curves and the marker.
struct Drawing {
    std::size_t answered = 0;
    double a0 = 0, a1 = 0;  // the first and last answered x
    double xlo = 0, xhi = 0;
    bool shaded = false;
    bool flat = true;
    std::vector<PlotSeries> curves;
    std::vector<SeriesRef> drawn_series;  // the series of each curve
    std::optional<double> y0;             // the user's value of the first series, when the plot is not flat
    PlotMarker marker;
};

class Sweep {
public:
    Sweep(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis)
        : log_x(axis.logarithmic), budget_(budget), context_(context), axis_(axis),
          discrete_(axis.integer || axis.step.has_value()), inputs_(context.given.begin(), context.given.end()) {
        // A series the answer also gives as a small difference from a whole number is drawn from that
        // difference: its own 12 digits would draw the difference as a staircase of their rounding.
        differences_.reserve(axis.series.size());
        for (const SeriesRef& ref : axis.series) differences_.push_back(series_difference(context.outputs, ref));
    }

    // The sample of the given answer at the user's value.
    SweepSample own_sample() const { return sample_of(axis_.value, context_.outputs); }

    // The sample at x: a gap where the inputs admit no answer; nothing where the computation would take
    // too long (x is kept among those).
    std::optional<SweepSample> compute(double x) {
        set_axis_value(inputs_, axis_, x);
        auto answer = compute_within_budget(budget_, inputs_);
        if (answer) return sample_of(x, sample_outputs(*budget_.registry, budget_.key, std::move(*answer)));
        if (budget_.hit) {
            too_long.push_back(x);
            return std::nullopt;
        }
        return SweepSample{x, std::vector<std::optional<double>>(axis_.series.size()), std::nullopt};
    }

    void evaluate(double x) {
        if (auto s = compute(x)) samples.push_back(std::move(*s));
    }

    // Whole steps outwards from the user's value, nearest first, skipping values out of bounds.
    void walk(std::size_t n) {
        samples.push_back(own_sample());
        const std::size_t limit = 4 * std::max<std::size_t>(n, 24);
        std::size_t attempts = 0;
        for (std::size_t j = 1; j <= kWalkSteps; ++j) {
            for (const double x : {axis_.value - double(j), axis_.value + double(j)}) {
                if (attempts == limit || answered_count() > kWalkAnswered || !budget_can_compute(budget_)) {
                    sort_samples();
                    return;
                }
                if ((axis_.min && x < *axis_.min) || (axis_.max && x > *axis_.max)) continue;
                evaluate(x);
                ++attempts;
            }
        }
        sort_samples();
    }

    // One pass over positions in coarse-to-fine order; the user's value is never recomputed. A range
    // that overflows the doubles yields positions that are no numbers: they are no points of it, and
    // would leave the samples without an order.
    void pass(std::span<const double> positions) {
        for (const std::size_t i : sample_order(positions.size())) {
            const double x = positions[i];
            if (!std::isfinite(x)) continue;
            if (std::ranges::any_of(samples, [&](const SweepSample& s) { return s.x == x; })) continue;
            if (std::ranges::find(too_long, x) != too_long.end()) continue;
            if (at_axis_value(axis_, x)) {
                if (std::ranges::none_of(samples, [&](const SweepSample& s) { return s.x == axis_.value; }))
                    samples.push_back(own_sample());
            }
            else if (budget_can_compute(budget_) && (discrete_ || remaining_evaluations(budget_) > samples.size()))
                evaluate(x);  // a curve keeps about one evaluation per sample for checking its segments
        }
        sort_samples();
    }

    // When the answers cover less than half of the first pass, the evaluations left go between the
    // samples just outside the answered part.
    void refine() {
        std::size_t first = samples.size(), last = 0, answered = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (samples[i].answered()) {
                first = std::min(first, i);
                last = i;
                ++answered;
            }
        if (answered < 1 || 2 * answered >= samples.size() || remaining_evaluations(budget_) < kRefineMin) return;
        const double lo = samples[first == 0 ? 0 : first - 1].x;
        const double hi = samples[std::min(last + 1, samples.size() - 1)].x;
        const std::uint64_t r = remaining_evaluations(budget_);
        const std::uint64_t m = std::min(kRefineMax, std::max(std::min(r, kRefineMin), r / 2));
        std::vector<double> positions;
        for (std::uint64_t i = 1; i < m; ++i)
            positions.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(m));
        pass(positions);
    }

    // What following the curves came to: something to draw (it joins two points somewhere, or lifts
    // nowhere), nothing because the function proved finer than the sweep can show, or nothing because
    // the budget stopped the checks (time, count or cost; then the function proved nothing).
    enum class Followed : std::uint8_t { Drawn, Unresolved, Stopped };
    Followed follow(std::size_t n);

    // The points of the shading in order: the samples' (but where the pen lifts) and those its changes
    // were located with.
    std::vector<BandPoint> band_points() const;
    // Every change of the shading's text between two neighbouring points located to within a unit of
    // the x axis as drawn, with at most `allowance` evaluations; the points found are kept. Whether every
    // change is located.
    bool locate_changes(const AxisSpec& x, std::uint64_t allowance = kEdgeEvaluations);

    // Whether the values sampled so far are peaks over a floor: all positive, over more than three
    // decades, most of them a hundredth of the largest or less.
    bool peaks_over_floor() const {
        std::vector<double> ys;
        for (const SweepSample& s : samples)
            for (const auto& v : s.values)
                if (v) ys.push_back(*v);
        if (ys.size() < 3 || std::ranges::any_of(ys, [](double y) { return !(y > 0); })) return false;
        std::ranges::nth_element(ys, ys.begin() + static_cast<std::ptrdiff_t>(ys.size() / 2));
        const double median = ys[ys.size() / 2];
        const auto [lo, hi] = std::ranges::minmax(ys);
        return calls_for_log_y(lo, hi) && median * kPeakOverFloor <= hi;
    }

    std::size_t answered_count() const {
        return static_cast<std::size_t>(std::ranges::count_if(samples, [](const SweepSample& s) { return s.answered(); }));
    }

    // What the samples draw now, and the axes of its plot.
    Drawing drawing() const;
    PlotAxes axes_of(const Drawing& d) const {
        return plot_axes(d.curves, d.marker, d.xlo, d.xhi, discrete_, log_x, log_y, log_floor);
    }

    std::vector<SweepSample> samples;
    std::vector<BandPoint> changes;  // computed only to locate where the shading changes
    std::vector<double> too_long;
    bool narrowed = false;  // the checks cut samples away
    bool stopped = false;   // the budget refused a check the sweep still needed
    // The kind of y axis of a followed curve, chosen from the grid: the values the checks add near a
    // zero would otherwise turn it logarithmic, and the curve steeper than the checks drew it for. Once the
    // checks narrow the range, a logarithmic kind of either axis is held against what is left: a range a
    // few periods wide is no longer the one the kinds were chosen for.
    std::optional<bool> log_y;
    // Over a range where the answer swings (a time from 0, or a function finer than the first range),
    // the y axis is linear, as an oscillation's swings pass through 0, unless the grid holds narrow peaks
    // over a floor decades below them (peaks_over_floor), which only a logarithmic one shows between its
    // samples: there the flanks of a peak rise across its whole spacing, where the checks find them.
    bool swing_range = false;
    bool log_x;
    // The floor of a logarithmic y axis: the least positive value before the checks, which add values
    // as close to a zero of the function as they go.
    std::optional<double> log_floor;

private:
    // One segment between neighbouring samples as the checks see it.
    struct Segment {
        int depth = 0;                      // splits since the grid
        int held = 0;                       // splits below the pixel that found a wide gap whole
        int fine = 0;                       // splits below the pixel
        double at = 0.5, spot_at = 0.5;     // where its check and spot lie, as fractions of its width
        std::optional<SweepSample> check;   // the function at its check, once computed
        std::optional<SweepSample> spot;    // and at its spot, where one is needed
        bool lift = false;                  // the pen lifts over it: not drawn
        bool suspect = false;               // split from a segment that missed its check by far
        bool unresolved = false;            // below the pixel and still off its function
        bool through = false;               // a gap held whole beside the user's value or a top, drawn through
        bool small = false;                 // lifted, drawn through or unresolved for being below the pixel
    };
    // Undrawn: no curve runs over the segment (or the pen lifts there); Unchecked: its check is not
    // computed yet; Unspotted: the check agrees, the spot is not computed yet; Holds: a wide gap found
    // whole (split, a jump once it holds below the pixel); Lacks: no answer at the check of a segment
    // below the pixel (the pen lifts there).
    enum class Verdict : std::uint8_t { Undrawn, Unchecked, Unspotted, Passes, Fails, Holds, Lacks };

    SweepSample sample_of(double x, std::span<const OutputItem> outputs) const {
        SweepSample s{x, {}, std::nullopt};
        for (std::size_t k = 0; k < axis_.series.size(); ++k)
            s.values.push_back(series_value(outputs, axis_.series[k], differences_[k]));
        if (axis_.text_output)
            if (const OutputItem* o = find_output(outputs, *axis_.text_output)) s.label = short_text_value(o->value);
        return s;
    }
    // The least and greatest value of any series over the samples (lo > hi when there is none).
    std::pair<double, double> value_range() const {
        double lo = INFINITY, hi = -INFINITY;
        for (const SweepSample& s : samples)
            for (const auto& v : s.values)
                if (v) {
                    lo = std::min(lo, *v);
                    hi = std::max(hi, *v);
                }
        return {lo, hi};
    }
    void sort_samples() {
        std::ranges::stable_sort(samples, [](const SweepSample& a, const SweepSample& b) { return a.x < b.x; });
    }

    // The place a fraction t of the way from a to b, on the axis as it is drawn.
    double between(double a, double b, double t) const {
        if (log_x && a > 0 && b > 0) return std::exp(std::log(a) + t * (std::log(b) - std::log(a)));
        return t == 0.5 ? std::midpoint(a, b) : a + t * (b - a);
    }
    // A segment with its check and spot placed afresh: the check in the middle third of its width, the
    // spot in the sixth beyond on the other side of the middle.
    Segment fresh_segment(int depth, int held, bool suspect) {
        Segment s;
        s.depth = depth;
        s.held = held;
        s.suspect = suspect;
        ++placed_;
        s.at = (1 + std::fmod(static_cast<double>(placed_) * kGolden, 1.0)) / 3;
        const double spot = std::fmod(static_cast<double>(placed_) * kSilver, 1.0) / 6;
        s.spot_at = s.at < 0.5 ? 2.0 / 3 + spot : 1.0 / 6 + spot;
        return s;
    }
    // How the segment from sample i to i + 1 fares against the function at `at` (a check or spot): within
    // `tolerance` units for every series drawn over it, or not, and by how many units it misses at most
    // (infinitely many where the curve cannot show the function). Only the plot area counts: what lies
    // beyond an edge is cut off there. A series that has a value at one end only begins or ends inside
    // the segment: the segment is split until that place is found to the pixel.
    struct Judged {
        Verdict verdict;
        double miss = 0;
        bool narrow = false;  // below the pixel
        bool steep = false;   // below the pixel and taller than a jump could hide in
        bool below_top = false;  // drawn below the curve's largest value, while the rises to it are followed
        bool rises = false;      // and the function rises toward that value above it
    };
    // Whether the values at the ends, the check and the spot of segment i rise (or fall) in the order of
    // their places, as a steep part of a curve does and a swing does not.
    bool rises_in_order(const PlotAxes& axes, std::size_t i) const;
    Judged judge(const PlotAxes& axes, std::size_t i, const SweepSample* at, double tolerance) const;
    // How wide segment i is drawn on the x axis, in document units.
    double drawn_width(const AxisSpec& x, std::size_t i) const {
        return std::fabs(axis_map(x, samples[i + 1].x) - axis_map(x, samples[i].x));
    }
    // How far above the largest value of series k (whose top is followed), on the view of its top decades
    // raised to reach it, the function lies inside a segment between the values a and b; 0 where it lies
    // no higher.
    double above_tops(std::size_t k, double a, double b, double inside) const;
    // Whether a value found stands at the top foretold for series k: within kFollowUnits of it both on the
    // y axis raised to reach them and on the view of the top decades. An axis over tens of decades draws a
    // flank a fifth below its top within the unit; taken for a top, it would place a row's next tops wrong.
    bool at_top(const PlotAxes& axes, std::size_t k, double found, double foretold) const;
    // Whether a segment is checked at its spot as well: beside the user's value, much coarser than a
    // neighbour, split from one that missed by far, or where the shading changes its text (a change and
    // back between two equal texts is as likely there as a change between two others).
    bool spotted(std::size_t i) const {
        const Segment& s = segments_[i];
        auto deeper = [&](std::size_t j) { return !segments_[j].lift && segments_[j].depth >= s.depth + kGradeLevels; };
        return s.suspect || i + 1 == own_ || i == own_ || (i > 0 && deeper(i - 1)) ||
               (i + 1 < segments_.size() && deeper(i + 1)) || changes_text(i) || (i > 0 && changes_text(i - 1)) ||
               (i + 1 < segments_.size() && changes_text(i + 1));
    }
    // Whether the shading changes its text over segment i: the change must be one, which its check alone
    // cannot tell (an alternation in step with the samples agrees with every check).
    bool changes_text(std::size_t i) const {
        return shading_ && samples[i].label && samples[i + 1].label && samples[i].label != samples[i + 1].label;
    }
    Judged verdict(const PlotAxes& axes, std::size_t i, double tolerance = kFollowUnits) const;
    // Settled: drawn and checked, or no part of a curve.
    bool settled(const PlotAxes& axes, std::size_t i) const {
        if (segments_[i].unresolved) return false;
        const Verdict v = verdict(axes, i, kKeepUnits).verdict;
        return v == Verdict::Undrawn || v == Verdict::Passes;
    }
    // The sample at the user's value (the nearest, should it be missing).
    std::size_t own_index() const;
    // The samples computed inside segment i made samples: segments one split deeper, suspect when the
    // segment missed by `miss` units, far more than a bend explains.
    void split(std::size_t i, double miss, int held, int fine);
    // The function at fraction t of segment i (on the axis as drawn) into `into`, within the allowance:
    // whether it was computed (a place that would take too long, or no place between the ends, lifts the
    // pen there).
    bool check(std::size_t i, double t, std::optional<SweepSample>& into, std::uint64_t& allowance);
    bool refine_round(const PlotAxes& axes, std::uint64_t& allowance);
    std::pair<std::size_t, std::size_t> settled_run(const PlotAxes& axes) const;
    bool zoom(const PlotAxes& axes, std::uint64_t& allowance);
    // The rises toward each curve's largest value followed with the evaluations left, on the axes the
    // curves are settled on.
    void follow_tops(const PlotAxes& axes, std::uint64_t allowance);
    // The segments drawn wider than a share of the plot split and followed (see kWideShare).
    void follow_wide(const PlotAxes& axes);
    // The least and largest values of series k, where the largest stands kPeakOverFloor times above the
    // least (kLastPeakOverFloor in the last sweep): a top that can hide between samples.
    std::optional<std::pair<double, double>> peak_over_floor(std::size_t k) const;
    // The top of the peak of series k about sample i climbed (see kPeakSteps); the samples found are kept,
    // and the top, once reached, among the series' tops. A wide bracket's parabola can foretell a top far
    // below the real one and agree with the value found there: a peak is climbed again at every pass, but
    // for one at the curve's largest value.
    void climb_peak(const PlotAxes& axes, std::size_t k, std::size_t i, std::uint64_t& allowance);
    // The tops of series k that its rows foretell reached (see kRowRatio), while the allowance lasts. With
    // `in_gaps`, once the climbs are done, tops that make no row look in the gaps between them for the tops
    // the climbs passed over.
    void follow_rows(const PlotAxes& axes, std::size_t k, std::uint64_t& allowance, bool in_gaps = false);
    // The top foretold at x, at the value `level` and, on the plot's axis, the height `height`, where the
    // reciprocals turn by about `curvature`, looked for within `reach` of x. Whether it was reached.
    bool reach_foretold(const PlotAxes& axes, std::size_t k, double x, double level, double height, double curvature,
                        double reach, std::uint64_t& allowance);
    // The same from the sample f found there, looking first toward `toward` (0: toward its higher neighbour).
    bool place_top(const PlotAxes& axes, std::size_t k, std::size_t f, double level, double height, double curvature,
                   double reach, int toward, std::uint64_t& allowance);
    // The top between the first (or `last`) sample of series k and the one beside it, where that end stands
    // above its neighbour, on a flank that may belong to a top inside the range: no climb starts from an end,
    // and a narrow top there can lie in one segment whose check agrees with it by chance (a rise of one and a
    // half decades toward the end, straight on a logarithmic axis at the check). Whether it was looked for.
    bool climb_end(const PlotAxes& axes, std::size_t k, bool last, std::uint64_t& allowance);
    // The function at x of series k made a sample: its index, nothing where it was not computed or has no
    // positive value there.
    std::optional<std::size_t> sample_inside(std::size_t k, double x, std::uint64_t& allowance);
    void draw_needles(const PlotAxes& axes, std::uint64_t& allowance);
    // Whether the segment from xa to xb lies between two neighbouring tops of a row of series k with no room
    // for another between them.
    bool between_row_tops(const AxisSpec& x, std::size_t k, double xa, double xb) const;
    // A sample placed at x between samples[j - 1] and samples[j], its segment split there.
    void insert_sample(std::size_t j, SweepSample sample);
    // How far the first series drawn over segment i rises, in document units inside the plot.
    double rise(const PlotAxes& axes, std::size_t i) const;
    // Whether a steep segment below the pixel meets another one that turns back at a value inside the
    // plot: a swing within a pixel or two, which no segment drawn through shows. A dip that turns beyond
    // the plot's floor (or a peak beyond its top) is drawn through, clipped there.
    bool turns_beside(const PlotAxes& axes, std::size_t i) const;
    // Whether the pieces below the pixel within kZoomUnits of the user's value turn back kZoomTurns
    // times, and so how far the range is to reach once it narrows there.
    bool swings_near(const PlotAxes& axes);
    // The samples from index first to last kept, the segments between them with them, and the kinds of
    // the axes held against what is left.
    void keep(std::size_t first, std::size_t last);

    SweepBudget& budget_;
    const FigureContext& context_;
    const SweepAxis& axis_;
    bool discrete_;
    std::vector<ComputeInput> inputs_;  // the user's, the axis's quantity at the last sample computed
    std::vector<Segment> segments_;  // segment i joins samples i and i + 1
    std::vector<std::optional<SeriesDifference>> differences_;  // one per series of the axis
    // What the checks hold against the function in this round: the curves, and the shading by the
    // short text output, where the drawing has them.
    bool curves_ = false;
    bool shading_ = false;
    std::size_t own_ = 0;            // the sample at the user's value, while following
    std::pair<double, double> reach_;  // the range the plot shows
    std::uint64_t placed_ = 0;       // segments placed: where the next one's check lies
    bool allowance_cut_ = false;     // the budget left less than the sweep's share for its checks
    int zooms_ = 0;
    bool zoomable_ = true;           // the range may still narrow around the user's value
    // While a stage after the settling follows the curve, the range the plot settled stays: it neither
    // narrows nor is cut for what the stage needs, and what the stage ran out of stops nothing.
    class SettledRange {
    public:
        explicit SettledRange(Sweep& sweep) : sweep_(sweep), was_zoomable_(sweep.zoomable_), was_stopped_(sweep.stopped) {
            sweep.zoomable_ = false;
        }
        ~SettledRange() {
            sweep_.zoomable_ = was_zoomable_;
            sweep_.stopped = was_stopped_;
        }
        SettledRange(const SettledRange&) = delete;
        SettledRange& operator=(const SettledRange&) = delete;

    private:
        Sweep& sweep_;
        const bool was_zoomable_, was_stopped_;
    };
    bool split_wide_ = false;        // a passing segment drawn wider than kWideUnits is split
    bool swinging_ = false;          // the last round found the curve swinging below the pixel there
    double zoom_units_ = kZoomUnits; // and how far on either side of it the range is to reach
    // While the rises toward the tops are followed: for each series, the logarithmic view of its top
    // decades and where the plot draws its largest value; nothing for a series with other values.
    struct TopView {
        AxisSpec view;
        double drawn_top;
    };
    std::vector<std::optional<TopView>> tops_;
    // And the tops reached, in order of their places: the value, the second divided difference of the
    // reciprocals about it, and the height it stands for in its row (a top foretold, at least the height
    // the row foretold it at). A top a row that strides reached (see kStrideUnits) also carries how the row
    // goes on from it: toward which side (0: no such row), the distance to the next top there on the x axis
    // as drawn, how much longer each distance after it is, and how many tops the row strode over to it.
    struct Top {
        double x, value, curvature, height;
        int toward = 0;
        double gap = 0, growth = 0;
        int skipped = 0;
    };
    std::vector<std::vector<Top>> reached_;
    // The tops reached since their flanks were last looked at: the series and the top.
    std::vector<std::pair<std::size_t, Top>> needles_;
    void reached(std::size_t k, Top top) {
        auto& row = reached_[k];
        const auto at = std::ranges::lower_bound(row, top.x, {}, &Top::x);
        if (at == row.end() || at->x != top.x) {
            row.insert(at, top);
            needles_.emplace_back(k, top);
        }
        const auto j = std::ranges::lower_bound(samples, top.x, {}, &SweepSample::x);
        if (j != samples.end() && j->x == top.x) j->top = true;
    }
};

// The numbers a sweep writes in its point label and caption: the ends of the answered range, the user's
// value and its answer.
struct SweepNumbers {
    std::string a0, a1, v, y0;
    std::string exact;  // where the answer is an approximation that shows other digits: the exact value
    std::string y_unit;  // the unit the answer is written in where the y numbers are in another than its output's
};

// The user's value is written as the user typed it, from the typed digits, which a double may not hold
// (a speed of 0.9999999999999999999 c is not 1 c); its answer and the user's value read as finely as
// their axes do; the ends of the range read apart from each other and from the user's value. `y_factor`
// is how many of the output's units one unit of the y axis is.
SweepNumbers sweep_numbers(const FigureContext& context, const SweepAxis& axis, const PlotAxes& axes, double a0,
                           double a1, std::optional<double> y0, double y_factor) {
    const double v = axis.value;
    const double xs[] = {a0, a1, v};
    const int fewest[] = {kFewestLabelDigits, kFewestLabelDigits, label_digits_at_step(v, axes.x)};
    const std::vector<int> digits = distinct_label_digits(xs, fewest);
    SweepNumbers out;
    out.v = format_significant(static_cast<unsigned>(digits[2]), v);
    // The number as typed, where the axis shows it in the unit typed (a time may be shown in another).
    if (axis.kind == SweepAxis::Kind::Whole && !axis.text)
        for (const ComputeInput& given : context.given)
            if (given.name == axis.input_name) {
                const std::optional<std::string> typed = figures::input_value_text(given.value);
                const auto read = typed ? parse_number_text(*typed) : std::nullopt;
                const bool as_typed = read && read->unit == axis.typed_unit;
                const std::optional<std::string> number = as_typed ? leading_number_text(*typed) : std::nullopt;
                if (const auto written = number ? typed_label_number(*number, digits[2]) : std::nullopt) out.v = *written;
                break;
            }
    // An end of the range at the user's own value is that value.
    out.a0 = a0 == v ? out.v : format_significant(static_cast<unsigned>(digits[0]), a0);
    out.a1 = a1 == v ? out.v : format_significant(static_cast<unsigned>(digits[1]), a1);
    if (!y0) return out;
    const auto at_step = [&](double y) { return axes.y ? label_digits_at_step(y, *axes.y) : kFewestLabelDigits; };
    const ApproximateOutput* approximate = axis.series.empty() ? nullptr : approximation_of(context, axis.series.front());
    if (!approximate) {
        out.y0 = label_number(*y0, at_step(*y0));
        return out;
    }
    // The approximate answer and the exact one beside it read apart.
    const double ys[] = {*y0, approximate->exact_value / y_factor};
    const int y_fewest[] = {at_step(ys[0]), at_step(ys[1])};
    const std::vector<int> y_digits = distinct_label_digits(ys, y_fewest);
    out.y0 = label_number(ys[0], y_digits[0]);
    out.exact = label_number(ys[1], y_digits[1]);
    return out;
}

Drawing Sweep::drawing() const {
    Drawing d;
    std::vector<std::string_view> distinct;  // the labels of answered samples
    for (const SweepSample& s : samples) {
        if (!s.answered()) continue;
        if (d.answered++ == 0) d.a0 = s.x;
        d.a1 = s.x;
        if (s.label && std::ranges::find(distinct, *s.label) == distinct.end()) distinct.push_back(*s.label);
    }
    d.shaded = distinct.size() >= 2 && distinct.size() <= kMaxShades;
    const auto [lo, hi] = value_range();
    d.flat = lo > hi || std::max(std::fabs(lo), std::fabs(hi)) * 1e-12 >= hi - lo;
    d.xlo = std::min(d.a0, axis_.value);
    d.xhi = std::max(d.a1, axis_.value);
    if (!d.flat) {
        for (std::size_t k = 0; k < axis_.series.size(); ++k) {
            PlotSeries curve{series_ref_text(axis_.series[k]), {}, !discrete_};
            std::size_t present = 0;
            for (const SweepSample& s : samples) {
                if (s.x < d.xlo || s.x > d.xhi) continue;
                const auto& value = s.values[k];
                curve.points.push_back({value.has_value(), s.x, value.value_or(0.0), s.top && value.has_value()});
                if (value) ++present;
            }
            if (present < 2) continue;
            d.curves.push_back(std::move(curve));
            d.drawn_series.push_back(axis_.series[k]);
        }
        if (!axis_.series.empty()) d.y0 = series_value(context_.outputs, axis_.series.front(), differences_.front());
    }
    if (d.y0) d.marker = {true, axis_.value, *d.y0};
    return d;
}

std::size_t Sweep::own_index() const {
    std::size_t own = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (std::fabs(samples[i].x - axis_.value) < std::fabs(samples[own].x - axis_.value)) own = i;
    return own;
}

// Where a followed curve draws a value: nothing where it draws none.
std::optional<double> followed_y(const AxisSpec& y, const std::optional<double>& v) {
    return v ? curve_y(y, *v, true) : std::nullopt;
}
// The same, NaN where it draws none.
double drawn_y(const AxisSpec& y, const std::optional<double>& v) { return followed_y(y, v).value_or(NAN); }
// A document y held inside the plot's height: what lies beyond an edge is seen along that edge.
double in_plot(double Y) { return std::clamp(Y, kPlotTop, kPlotBottom); }

// How far apart two values are drawn on a y axis raised to reach both: a value climbed above the axis the
// plot settled raises it, and on the former axis both would stand at its top edge, however far apart.
double raised_distance(const AxisSpec& y, double a, double b) {
    AxisSpec raised = y;
    raised.hi = std::max({y.hi, a, b});
    return std::fabs(axis_map(raised, a) - axis_map(raised, b));
}

// Whether a segment drawn along the foot of a linear axis may hide what its function does: its ends and
// the function at a place inside it (a fraction t of the way) all positive and within kFootUnits of the
// value 0, and its ends decades apart or the function there kFootFactor times off the geometric mean of
// their values. A linear axis draws values a thousandth of its top as 0, where the floor of resonances,
// a few times higher or lower from one place to the next, hides peaks far narrower than their spacing.
bool hides_turns(const AxisSpec& y, double a, double b, double inside, double t) {
    if (!(a > 0 && b > 0 && inside > 0)) return false;
    const double foot = axis_map(y, 0);
    auto near_foot = [&](double v) { return std::fabs(axis_map(y, v) - foot) <= kFootUnits; };
    if (!near_foot(a) || !near_foot(b) || !near_foot(inside)) return false;
    // Ends decades apart say nothing of the way between them.
    if (std::max(a, b) > kFootFactor * kFootFactor * std::min(a, b)) return true;
    const double expected = std::exp(std::log(a) + std::clamp(t, 0.0, 1.0) * (std::log(b) - std::log(a)));
    return inside > kFootFactor * expected || kFootFactor * inside < expected;
}

Sweep::Judged Sweep::judge(const PlotAxes& axes, std::size_t i, const SweepSample* at, double tolerance) const {
    const SweepSample &a = samples[i], &b = samples[i + 1];
    const double A = axis_map(axes.x, a.x), B = axis_map(axes.x, b.x);
    const bool narrow = std::isfinite(A) && std::isfinite(B) && std::fabs(B - A) <= kPixelUnits;
    bool drawn = false, boundary = false, held = false, lacks = false, steep = false, hidden = false;
    bool below_top = false, rises = false;
    double miss = 0, top_miss = 0;
    // The shading over the segment changes at its middle, from the text of one end to that of the other:
    // the function there has one of them, or the shading hides a text between.
    if (shading_ && a.label && b.label) {
        if (!at) return {Verdict::Unchecked};
        drawn = true;
        if (at->label != a.label && at->label != b.label) miss = INFINITY;
    }
    for (std::size_t k = 0; curves_ && axes.y && k < axis_.series.size(); ++k) {
        const auto& va = a.values[k];
        const auto& vb = b.values[k];
        const double ya = drawn_y(*axes.y, va), yb = drawn_y(*axes.y, vb);
        if (std::isnan(ya) && std::isnan(yb)) continue;
        if (std::isnan(ya) || std::isnan(yb)) {
            // Where the series' values begin or end inside the plot, that place is found to the pixel;
            // beyond the answers the plot ends anyway.
            if (narrow || a.x < reach_.first || b.x > reach_.second) continue;
            if (!at) return {Verdict::Unchecked};
            drawn = boundary = true;
            continue;
        }
        if (!at) return {Verdict::Unchecked};
        drawn = true;
        const auto& vc = at->values[k];
        const double yc = drawn_y(*axes.y, vc);
        const double C = axis_map(axes.x, at->x);
        if (std::isnan(yc) || !std::isfinite(C)) {
            // No value the curve could show there: the function lies off it.
            lacks = true;
            miss = INFINITY;
            continue;
        }
        const double ca = in_plot(ya), cb = in_plot(yb), cc = in_plot(yc);
        // Where the check lies along the segment as drawn, as a fraction of the way.
        const double t = std::isfinite(A) && std::isfinite(B) && B != A ? (C - A) / (B - A) : 0.5;
        hidden = hidden || (!narrow && !axes.y->log && hides_turns(*axes.y, *va, *vb, *vc, t));
        // A segment below the top as drawn, or on the view of the top decades: an axis over hundreds of
        // decades draws the top six within a unit or two, where a rise toward a top is a few units tall.
        const auto at_view = [&](double v) {
            return v > 0 ? in_plot(axis_map(tops_[k]->view, v)) : double(kPlotBottom);
        };
        const auto below = [&] {
            return std::max(ca, cb) > tops_[k]->drawn_top + kTopNearUnits ||
                   std::max(at_view(*va), at_view(*vb)) > kPlotTop + kTopNearUnits;
        };
        // A segment at an end of the range whose function rises above every sample toward a top: the
        // climbs start from the samples inside the range, so none would look beyond an end sample that
        // stands highest. Measured on the view raised to reach the function there.
        const bool top = k < tops_.size() && tops_[k];
        const double beyond = top && (i == 0 || i + 2 == samples.size()) ? above_tops(k, *va, *vb, *vc) : 0;
        if (top && (below() || beyond > kTopUnits) && !between_row_tops(axes.x, k, a.x, b.x)) {
            // Where the function rises above the segment toward the top, in the view of the top decades.
            below_top = true;
            const double ta = at_view(*va), tb = at_view(*vb), rise = ta + std::clamp(t, 0.0, 1.0) * (tb - ta) - at_view(*vc);
            if (std::max(std::fabs(rise), beyond) > kTopUnits) {
                rises = true;
                top_miss = std::max({top_miss, std::fabs(rise), beyond});
            }
        }
        if (narrow) {
            // Below the pixel the segment shows whatever the function does within its height: a steep
            // rise, or a vertical tangent. One place can lie within it by chance where the function swings,
            // so a tall segment needs its spot there as well, in the order of the rise.
            miss = std::max(miss, distance_in_plot({C, yc}, {A, ya}, {B, yb}));
            steep = steep || std::fabs(ca - cb) > kJumpUnits;
        } else {
            // Where the check lies on the x axis as drawn now, which may be of another kind than the one
            // it was placed on; the function there straight above or below the segment. A miss off the
            // middle counts for more: a corner of the function nearer an end than the check may lie off
            // the segment by as much as the miss over the check's distance from its nearer end, and a
            // miss within a unit at the middle keeps a corner within two.
            const double t = std::isfinite(A) && std::isfinite(B) && B != A ? (C - A) / (B - A) : 0.5;
            const double off_middle = 0.5 / std::clamp(std::min(t, 1 - t), kNearestEnd, 0.5);
            miss = std::max(miss, off_middle * std::fabs(cc - in_plot(ya + t * (yb - ya))));
        }
        if (std::fabs(ca - cb) > kJumpUnits && std::min(std::fabs(cc - ca), std::fabs(cc - cb)) <= kFollowUnits)
            held = true;
    }
    if (!drawn) return {Verdict::Undrawn};
    // A wide gap below the pixel that the check finds whole may be a jump, whatever its miss.
    if (held && narrow && !lacks && !boundary) return {Verdict::Holds, miss, true};
    if (boundary || hidden || miss > tolerance) {
        if (narrow && lacks) return {Verdict::Lacks, miss, true};
        // A piece below the pixel that misses the curve as drawn while its function rises toward a top is
        // split as such a rise is: the plot gives up on a miss below the pixel sooner than on a top.
        if (rises && !boundary && !hidden) return {Verdict::Fails, miss, narrow, steep, below_top, true};
        return {Verdict::Fails, miss, narrow};
    }
    if (held) return {Verdict::Holds, miss, narrow};
    if (rises) return {Verdict::Fails, top_miss, narrow, steep, below_top, true};
    return {Verdict::Passes, miss, narrow, steep, below_top};
}

double Sweep::above_tops(std::size_t k, double a, double b, double inside) const {
    if (!(a > 0 && b > 0) || !(inside > tops_[k]->view.hi)) return 0;
    return raised_distance(tops_[k]->view, inside, std::max(a, b));
}

bool Sweep::at_top(const PlotAxes& axes, std::size_t k, double found, double foretold) const {
    return raised_distance(*axes.y, found, foretold) <= kFollowUnits &&
           std::fabs(axis_map(tops_[k]->view, found) - axis_map(tops_[k]->view, foretold)) <= kFollowUnits;
}

bool Sweep::rises_in_order(const PlotAxes& axes, std::size_t i) const {
    const Segment& s = segments_[i];
    const bool spot_first = s.spot->x < s.check->x;
    const SweepSample* along[] = {&samples[i], spot_first ? &*s.spot : &*s.check, spot_first ? &*s.check : &*s.spot,
                                  &samples[i + 1]};
    for (std::size_t k = 0; curves_ && axes.y && k < axis_.series.size(); ++k) {
        double Y[4];
        bool all = true;
        for (int j = 0; j < 4 && all; ++j) {
            const auto y = followed_y(*axes.y, along[j]->values[k]);
            all = y.has_value();
            if (all) Y[j] = in_plot(*y);
        }
        if (!all) continue;
        const double sign = Y[3] >= Y[0] ? 1 : -1;
        for (int j = 1; j < 4; ++j)
            if (sign * (Y[j] - Y[j - 1]) < -kFollowUnits) return false;
    }
    return true;
}

Sweep::Judged Sweep::verdict(const PlotAxes& axes, std::size_t i, double tolerance) const {
    const Segment& s = segments_[i];
    if (s.lift) return {Verdict::Undrawn};
    const Judged first = judge(axes, i, s.check ? &*s.check : nullptr, tolerance);
    if (s.through && first.verdict == Verdict::Holds && first.narrow) return {Verdict::Passes, first.miss, true};
    // Toward a top, a segment wider than the pixel is split where it misses rather than checked at a
    // second place: the checks of its parts look at two new places each. Below the pixel, where the splits
    // end, the spot is the last look at it; over more than kTopSpotUnits, where one check settles much of
    // the plot, a second.
    const bool toward_top = first.below_top && (first.narrow || drawn_width(axes.x, i) > kTopSpotUnits);
    if (first.verdict != Verdict::Passes || !(first.steep || toward_top || spotted(i))) return first;
    if (!s.spot) return {Verdict::Unspotted};
    if (first.steep && (!rises_in_order(axes, i) || turns_beside(axes, i))) return {Verdict::Fails, INFINITY, true};
    // The text of the far end at the nearer of the two places and that of the near end at the farther
    // is a change and back.
    const bool spot_first = s.spot->x < s.check->x;
    const SweepSample& nearer = spot_first ? *s.spot : *s.check;
    const SweepSample& farther = spot_first ? *s.check : *s.spot;
    if (changes_text(i) && nearer.label == samples[i + 1].label && farther.label == samples[i].label)
        return {Verdict::Fails, INFINITY};
    return judge(axes, i, &*s.spot, std::max(tolerance, kSpotUnits));
}

void Sweep::split(std::size_t i, double miss, int held, int fine) {
    Segment& s = segments_[i];
    const int depth = s.depth + 1;
    const bool suspect = miss > kSuspectUnits;
    std::vector<SweepSample> inside;
    if (s.check) inside.push_back(std::move(*s.check));
    if (s.spot) inside.push_back(std::move(*s.spot));
    std::ranges::sort(inside, [](const SweepSample& a, const SweepSample& b) { return a.x < b.x; });
    const auto at = static_cast<std::ptrdiff_t>(i + 1);
    samples.insert(samples.begin() + at, std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
    segments_[i] = fresh_segment(depth, held, suspect);
    segments_[i].fine = fine;
    for (std::size_t k = 0; k < inside.size(); ++k) {
        segments_.insert(segments_.begin() + at + static_cast<std::ptrdiff_t>(k), fresh_segment(depth, held, suspect));
        segments_[i + 1 + k].fine = fine;
    }
    if (i < own_) own_ += inside.size();
}

bool Sweep::check(std::size_t i, double t, std::optional<SweepSample>& into, std::uint64_t& allowance) {
    const double a = samples[i].x, b = samples[i + 1].x, x = between(a, b, t);
    Segment& s = segments_[i];
    if (!(x > a && x < b) || std::ranges::find(too_long, x) != too_long.end()) {
        s.lift = true;
        return true;
    }
    if (!budget_can_compute(budget_) || (allowance == 0 && allowance_cut_)) stopped = true;
    if (allowance == 0 || !budget_can_compute(budget_)) return false;
    --allowance;
    if (auto at = compute(x))
        into = std::move(*at);
    else
        s.lift = true;  // it would take too long to check: not drawn
    return true;
}

// Outwards from the user's value, the nearer side first: a segment unchecked gets its check (and its
// spot, where one is needed) computed, and one that misses them is split there. A wide gap found whole
// is split as well, and lifted as a jump once it has held over a few splits below the pixel; a segment
// below the pixel that still misses its function after a few splits ends its side, as does the end of
// the allowance; a curve found swinging below the pixel near the user's value ends the round, to be
// narrowed. Whether a segment was split or lifted.
bool Sweep::refine_round(const PlotAxes& axes, std::uint64_t& allowance) {
    if (segments_.empty()) return false;
    bool changed = false;
    // The next segment of each side: segment i joins samples i and i + 1.
    std::size_t left = own_, right = own_;  // on the left, segment left - 1
    bool left_open = own_ > 0, right_open = own_ < segments_.size();
    const double V = axis_map(axes.x, axis_.value);
    auto away = [&](std::size_t sample) { return std::fabs(axis_map(axes.x, samples[sample].x) - V); };
    while (left_open || right_open) {
        const bool outwards_right = !left_open || (right_open && away(right) <= away(left));
        const std::size_t i = outwards_right ? right : left - 1;
        const bool near = zoomable_ && away(outwards_right ? right : left) < kZoomUnits;
        auto advance = [&] {
            if (outwards_right) right_open = ++right < segments_.size();
            else left_open = --left > 0;
        };
        auto end_side = [&] { (outwards_right ? right_open : left_open) = false; };
        // Past what the plot settled, a piece that cannot be followed further is left as drawn and the
        // rest of its side still followed.
        auto give_up = [&] {
            if (tops_.empty()) end_side();
            else advance();
        };
        Segment& s = segments_[i];
        const Judged judged = verdict(axes, i);
        switch (judged.verdict) {
        case Verdict::Undrawn:
            advance();
            continue;
        case Verdict::Passes:
            if (split_wide_ && drawn_width(axes.x, i) > kWideUnits) break;
            advance();
            continue;
        case Verdict::Unchecked:
        case Verdict::Unspotted: {
            const bool done = judged.verdict == Verdict::Unchecked ? check(i, s.at, s.check, allowance)
                                                                    : check(i, s.spot_at, s.spot, allowance);
            if (!done) end_side();
            changed = changed || s.lift;
            // A curve that swings again and again near the user's value is finer than the plot there: the
            // range narrows before more evaluations go to a scale it cannot be drawn at.
            if (near && swings_near(axes)) {
                swinging_ = true;
                return true;
            }
            continue;
        }
        case Verdict::Lacks:
            s.lift = s.small = changed = true;  // no answer there, below the pixel: a break the plot cannot show finer
            advance();
            continue;
        case Verdict::Holds:
            if (judged.narrow && s.held >= kJumpSplits) {
                // A jump: the gap stayed whole below the pixel. Beside the user's value, whose answer
                // lies within the rise, the curve is drawn through to it instead; and beside a top reached,
                // whose flank rises that steeply near its top only.
                if (i + 1 == own_ || i == own_ || samples[i].top || samples[i + 1].top) s.through = true;
                else s.lift = changed = true;
                s.small = true;
                advance();
                continue;
            }
            break;
        case Verdict::Fails:
            // Below the pixel a swing beyond the segment's height is split into pieces that show it, but
            // not again and again: that is more than the plot can show.
            if (judged.narrow && judged.rises) {
                // A rise toward the top below the pixel is split until it shows; past that it is drawn
                // as it is, which the plot settled.
                if (s.fine >= kTopFineSplits) {
                    advance();
                    continue;
                }
            } else if (judged.narrow && s.fine >= kFineSplits) {
                s.unresolved = s.small = true;
                give_up();
                continue;
            }
            break;
        }
        if (s.depth >= kMaxDepth) {
            s.unresolved = true;
            give_up();
            continue;
        }
        // Parts that cannot be checked would only be cut away: without evaluations the side ends here.
        if (allowance == 0 || !budget_can_compute(budget_)) {
            stopped = stopped || !budget_can_compute(budget_) || allowance_cut_;
            end_side();
            continue;
        }
        const std::size_t before = samples.size();
        split(i, judged.miss, judged.verdict == Verdict::Holds && judged.narrow ? s.held + 1 : 0,
              judged.narrow ? s.fine + 1 : 0);
        // While the tops are followed, the parts wait for the next round: one level of splits along the
        // whole curve at a time. The samples beyond shift.
        if (!tops_.empty()) {
            right += samples.size() - before;
            advance();
            changed = true;
            continue;
        }
        // The inner part is next; on the left it is the last one, and the samples beyond shift.
        if (!outwards_right) {
            left += samples.size() - before;
            right += samples.size() - before;
        }
        changed = true;
    }
    return changed;
}

void Sweep::keep(std::size_t first, std::size_t last) {
    samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(last + 1), samples.end());
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(first));
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(last), segments_.end());
    segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(first));
    own_ -= first;
    narrowed = true;
    // A logarithmic axis stays one while what is left calls for it: x over a decade, y over more than
    // three of positive values. Never the other way: the checks crowd values near a zero of the function,
    // which would make a linear y axis logarithmic.
    log_x = log_x && samples.front().x > 0 && samples.back().x >= 10 * samples.front().x;
    if (log_y && *log_y) {
        const auto [lo, hi] = value_range();
        log_y = calls_for_log_y(log_floor ? std::max(lo, *log_floor) : lo, hi);
    }
}

// The run of settled segments around the user's value: its first and last sample.
std::pair<std::size_t, std::size_t> Sweep::settled_run(const PlotAxes& axes) const {
    std::size_t first = own_, last = own_;
    while (first > 0 && settled(axes, first - 1)) --first;
    while (last < segments_.size() && settled(axes, last)) ++last;
    return {first, last};
}

// The range narrowed to the reach the swings call for on either side of the user's value, the samples the
// checks computed there kept, every segment made afresh at the scale it then has. Whether it was narrowed.
bool Sweep::zoom(const PlotAxes& axes, std::uint64_t& allowance) {
    if (zooms_ >= kMaxZooms || allowance < kZoomEvaluations) return false;
    // What the checks found becomes samples first: they are the finest the range has.
    for (std::size_t i = segments_.size(); i-- > 0;)
        if (segments_[i].check || segments_[i].spot) split(i, 0, 0, 0);
    const double V = axis_map(axes.x, samples[own_].x);
    std::size_t lo = own_, hi = own_;
    while (lo > 0 && V - axis_map(axes.x, samples[lo].x) < zoom_units_) --lo;
    while (hi + 1 < samples.size() && axis_map(axes.x, samples[hi].x) - V < zoom_units_) ++hi;
    if (lo == 0 && hi + 1 == samples.size()) return false;
    // An end that lies far beyond the reach is replaced by the function at the reach: the samples thin
    // out away from the user's value, and a range twice as wide costs twice the checks.
    auto at_reach = [&](std::size_t end, double X) {
        if (end == own_ || std::fabs(axis_map(axes.x, samples[end].x) - V) <= kZoomSlack * zoom_units_ || allowance == 0)
            return;
        const double x = axis_unmap(axes.x, X);
        const std::size_t inner = end < own_ ? end + 1 : end - 1;
        if (!(std::min(samples[end].x, samples[inner].x) < x && x < std::max(samples[end].x, samples[inner].x))) return;
        --allowance;
        if (auto sample = compute(x)) samples[end] = std::move(*sample);
    };
    at_reach(lo, V - zoom_units_);
    at_reach(hi, V + zoom_units_);
    const double wide = samples[hi].x - samples[lo].x;
    if (!(wide > kZoomFloor * std::max(std::fabs(samples[lo].x), std::fabs(samples[hi].x)))) return false;
    keep(lo, hi);
    for (Segment& segment : segments_) segment = fresh_segment(0, 0, false);
    ++zooms_;
    return true;
}

// Evaluations lent to a stage of a sweep beyond what the budget shares among the stages, and given back
// when it ends: what the stages after this sweep may compute is what it was before. Only what the stage
// took beyond them counts against the budget, nor do their costs size the evaluations left. A request that
// named its own budget gets none: it asked for no more computations than that.
class Lending {
public:
    Lending(SweepBudget& budget, std::uint64_t amount)
        : lent(budget.own_cap ? 0 : amount), budget_(budget), count_(budget.count), spent_(budget.spent),
          total_(budget.total), runs_(budget.runs) {
        const std::uint64_t average = budget.runs > 0 ? budget.total / budget.runs : budget.base.value_or(0);
        lent_steps_ = std::min(budget.spent, lent * average);
        budget.lent = lent;
        budget.spent -= lent_steps_;
    }
    ~Lending() {
        budget_.lent = 0;
        const std::uint64_t used = budget_.count - count_, own = std::min(used, lent);
        budget_.spent = spent_ + (used > own ? (budget_.spent + lent_steps_ - spent_) * (used - own) / used : 0);
        budget_.count = count_ + (used - own);
        if (used > own && budget_.runs > runs_) {
            budget_.total = total_ + (budget_.total - total_) * (used - own) / used;
            budget_.runs = runs_ + (budget_.runs - runs_) * (used - own) / used;
        } else {
            budget_.total = total_;
            budget_.runs = runs_;
        }
    }
    Lending(const Lending&) = delete;
    Lending& operator=(const Lending&) = delete;

    const std::uint64_t lent;

private:
    SweepBudget& budget_;
    const std::uint64_t count_, spent_, total_, runs_;
    std::uint64_t lent_steps_ = 0;
};

// The length of m gaps of a row from one of length g on, each e longer than the one before.
double stride_length(double g, double e, int m) { return m * g + e * m * (m - 1) / 2.0; }
// The gap after m such gaps that span the length d: the one a row goes on with.
double gap_after(double d, double e, int m) { return (d - e * m * (m - 1) / 2.0) / m + m * e; }

// Work with a reserve of evaluations of its own: it takes from the shared ones first, and from the reserve
// once those are spent.
template <class Work>
void drawing_on(std::uint64_t& allowance, std::uint64_t& reserve, Work&& work) {
    allowance += reserve;
    work();
    reserve = std::min(reserve, allowance);
    allowance -= reserve;
}

void Sweep::follow_tops(const PlotAxes& settled_axes, std::uint64_t allowance) {
    PlotAxes axes = settled_axes;
    // The tops as the samples and the axes now draw them.
    const auto view_tops = [&] {
        tops_.assign(axis_.series.size(), std::nullopt);
        bool any = false;
        for (std::size_t k = 0; k < axis_.series.size(); ++k) {
            // Only a top that stands far above the floor of the curve can hide between its samples.
            const auto span = peak_over_floor(k);
            if (!span) continue;
            const auto [lo, hi] = *span;
            const AxisSpec view{std::max(lo, hi * std::pow(10.0, -kTopDecades)), hi, kPlotBottom, kPlotTop, true};
            tops_[k] = TopView{view, in_plot(axis_map(*axes.y, hi))};
            any = true;
        }
        return any;
    };
    if (!view_tops()) {
        tops_.clear();
        return;
    }
    // The evaluations of the tops' own are lent while they are followed.
    const Lending lending(budget_, kTopEvaluations + kRowEvaluations + kNeedleEvaluations);
    std::uint64_t rows = std::min(lending.lent, kRowEvaluations);
    std::uint64_t needles = std::min(lending.lent - rows, kNeedleEvaluations);
    allowance += lending.lent - rows - needles;
    const SettledRange settled(*this);
    // The checks find the peaks hidden between samples and leave their flanks to be climbed, a few
    // evaluations each; a climb's samples make segments the checks see afresh, which may hide another. The
    // rows of the tops reached foretell more, and leave the checks nothing to look for between their tops.
    reached_.assign(tops_.size(), {});
    needles_.clear();
    split_wide_ = budget_.last_sweep;
    // Whether each end of each series was looked at for a top beside it: once, with the first top reached.
    std::vector<std::array<bool, 2>> ends_looked(tops_.size(), {false, false});
    const auto climb = [&] {
        // From the right, each peak found by its place: the samples a climb adds shift those after it. A
        // top reached may complete a row: the tops it foretells are followed at once, before the climbs of
        // the other peaks take the evaluations they need.
        for (std::size_t k = 0; k < tops_.size(); ++k) {
            if (!tops_[k]) continue;
            // The rows a top reached by `look` completes.
            const auto then_rows = [&](auto&& look) {
                const std::size_t size = reached_[k].size();
                look();
                if (reached_[k].size() > size) drawing_on(allowance, rows, [&] { follow_rows(axes, k, allowance); });
            };
            std::vector<double> peaks;
            for (std::size_t i = samples.size() - 1; i-- > 1;) peaks.push_back(samples[i].x);
            for (const double x : peaks) {
                if (allowance == 0) break;
                const auto i = static_cast<std::size_t>(std::ranges::lower_bound(samples, x, {}, &SweepSample::x) - samples.begin());
                then_rows([&] { climb_peak(axes, k, i, allowance); });
            }
            for (const bool last : {false, true})
                if (allowance > 0 && !ends_looked[k][last])
                    then_rows([&] { ends_looked[k][last] = climb_end(axes, k, last, allowance); });
            if (!reached_[k].empty()) drawing_on(allowance, rows, [&] { follow_rows(axes, k, allowance, true); });
        }
    };
    bool climbed = false;
    for (int pass = 0; pass < kTopPasses; ++pass) {
        const std::uint64_t held = allowance / kClimbShare;
        allowance -= held;
        bool refined = false;
        for (int round = 0; round < kFollowRounds && refine_round(axes, allowance); ++round) refined = true;
        allowance += held;
        const std::size_t before = samples.size();
        climb();
        drawing_on(allowance, needles, [&] { draw_needles(axes, allowance); });
        climbed = samples.size() > before;
        // A top climbed above the others raises the plot's own: the checks after it judge the curve on
        // the axes it is drawn on, where the values the former ones showed along their top edge spread out.
        if (climbed) {
            const PlotAxes raised = axes_of(drawing());
            if (raised.y && raised.y->log == axes.y->log) {
                axes = raised;
                view_tops();
            }
        }
        if (allowance == 0 || (!refined && !climbed)) break;
    }
    // The segments the last climbs made are checked too, with what is left: a flank beside a top climbed
    // is no nearer its function for the top. What the sides left is theirs too: the checks spent their own
    // first, and the flank from a side to the floor beyond it is drawn as a line the resonance lies far under.
    allowance += needles;
    for (int round = 0; round < kFollowRounds && refine_round(axes, allowance); ++round) continue;
    tops_.clear();
    reached_.clear();
    needles_.clear();
    split_wide_ = false;
}

void Sweep::follow_wide(const PlotAxes& axes) {
    for (std::size_t k = 0; k < axis_.series.size(); ++k)
        if (peak_over_floor(k)) return;
    bool any = false;
    for (std::size_t i = 0; i + 1 < samples.size() && !any; ++i)
        any = verdict(axes, i).verdict == Verdict::Passes && drawn_width(axes.x, i) > kWideUnits;
    if (!any) return;
    const Lending lending(budget_, kWideEvaluations);
    if (lending.lent == 0) return;
    std::uint64_t allowance = lending.lent;
    const SettledRange settled(*this);
    split_wide_ = true;
    for (int round = 0; round < kFollowRounds && refine_round(axes, allowance); ++round) continue;
    split_wide_ = false;
}

std::optional<std::pair<double, double>> Sweep::peak_over_floor(std::size_t k) const {
    double lo = INFINITY, hi = -INFINITY;
    for (const SweepSample& s : samples)
        if (const auto& v = s.values[k]) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    const double over = budget_.last_sweep ? kLastPeakOverFloor : kPeakOverFloor;
    if (!(lo > 0) || !std::isfinite(hi) || !(hi >= over * lo)) return std::nullopt;
    return std::pair{lo, hi};
}

void Sweep::insert_sample(std::size_t j, SweepSample sample) {
    samples.insert(samples.begin() + static_cast<std::ptrdiff_t>(j), std::move(sample));
    const Segment& was = segments_[j - 1];
    const int depth = was.depth + 1, fine = was.fine;
    const bool suspect = was.suspect;
    segments_[j - 1] = fresh_segment(depth, 0, suspect);
    segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(j), fresh_segment(depth, 0, suspect));
    segments_[j - 1].fine = segments_[j].fine = fine;
    if (j <= own_) ++own_;
}

void Sweep::climb_peak(const PlotAxes& axes, std::size_t k, std::size_t i, std::uint64_t& allowance) {
    if (segments_[i - 1].lift || segments_[i].lift) return;
    const auto value = [&](std::size_t j) { return samples[j].values[k].value_or(NAN); };
    // The peak's bracket: where the samples stand lower on either side of the highest one.
    std::size_t lo = i - 1, mid = i, hi = i + 1;
    if (!(value(mid) > value(lo) && value(mid) > value(hi) && value(lo) > 0 && value(hi) > 0)) return;
    // A top reached within a unit of the largest value drawn is as high as the plot shows.
    if (std::ranges::binary_search(reached_[k], samples[i].x, {}, &Top::x) &&
        in_plot(axis_map(*axes.y, value(mid))) <= tops_[k]->drawn_top + kFollowUnits)
        return;
    std::optional<double> previous;  // where a step that found less than the middle lay from it
    for (int step = 0; step < kPeakSteps && allowance > 0; ++step) {
        const double x0 = samples[lo].x, x1 = samples[mid].x, x2 = samples[hi].x;
        const double u0 = 1 / value(lo), u1 = 1 / value(mid), u2 = 1 / value(hi);
        // The vertex of the parabola through the reciprocals, and the top it foretells.
        const double d0 = (x1 - x0) * (u1 - u2), d2 = (x1 - x2) * (u1 - u0);
        const double den = 2 * (d0 - d2);
        if (!(den != 0)) return;
        double x = x1 - ((x1 - x0) * d0 - (x1 - x2) * d2) / den;
        // A vertex outside the bracket, or on its middle sample, gives way to the golden section of the
        // wider side. After a step that found less than the middle, the next looks as far on the side it did
        // not try: a top far narrower than the bracket lies about that near the middle, and the golden
        // section of that side would reach it only a few tenths of the way closer a step.
        const bool left = previous ? *previous > 0 : x1 - x0 > x2 - x1;
        if (previous && x1 - *previous > x0 && x1 - *previous < x2) x = x1 - *previous;
        else if (previous || !(x > x0 && x < x2) || x == x1) x = left ? x1 - (1 - kGolden) * (x1 - x0) : x1 + (1 - kGolden) * (x2 - x1);
        if (!(x > x0 && x < x2) || x == x1) return;
        const double slope = ((u2 - u1) / (x2 - x1) - (u1 - u0) / (x1 - x0)) / (x2 - x0);
        const double u_top = u1 - slope * (x - x1) * (x - x1);
        const std::optional<std::size_t> placed = sample_inside(k, x, allowance);
        if (!placed) return;
        const std::size_t at = *placed;  // mid when x lies left of the middle, else hi
        const double v = value(at);
        previous.reset();
        if (!(v > value(x < x1 ? mid + 1 : mid))) previous = x - x1;
        // The bracket narrows about the highest of the four.
        if (x < x1) {
            ++mid, ++hi;
            if (v > value(mid)) hi = mid, mid = at;
            else lo = at;
        } else if (v > value(mid)) {
            lo = mid, mid = at, hi = at + 1;
        } else {
            hi = at;
        }
        // A vertex within a thousandth of the bracket from its middle sample, found above the top the
        // parabola foretold, tells nothing: far samples alike on either side put the vertex midway between
        // them, wherever the top lies, and the parabola through them is flatter than the top.
        const bool on_middle = std::fabs(x - x1) < (x2 - x0) * 1e-3 && v > 1 / u_top &&
                               raised_distance(*axes.y, v, 1 / u_top) > kFollowUnits / 4;
        if (u_top > 0 && !on_middle && at_top(axes, k, v, 1 / u_top)) {
            // A top climbed again replaces what its peak had reached before: one top a peak.
            if (slope > 0) {
                std::erase_if(reached_[k], [&](const Top& t) { return t.x > samples[lo].x && t.x < samples[hi].x; });
                reached(k, {x, v, slope, v});
            }
            return;
        }
    }
}

bool Sweep::climb_end(const PlotAxes& axes, std::size_t k, bool last, std::uint64_t& allowance) {
    // Its curvature and height are those of the nearest top reached: without one, nothing tells how far
    // from the end the top would lie.
    if (samples.size() < 3 || reached_[k].empty()) return false;
    const std::size_t end = last ? samples.size() - 1 : 0, inner = last ? end - 1 : 1;
    const auto& ve = samples[end].values[k];
    const auto& vi = samples[inner].values[k];
    if (!ve || !vi || !(*ve > *vi) || !(*vi > 0) || segments_[last ? inner : end].lift) return false;
    if (std::ranges::binary_search(reached_[k], samples[end].x, {}, &Top::x)) return false;
    const auto near = std::ranges::min_element(reached_[k], {}, [&](const Top& t) { return std::fabs(t.x - samples[end].x); });
    if (!(near->curvature > 0)) return false;
    // Looked for inward only: beyond the end the plot shows nothing.
    place_top(axes, k, end, near->value, near->height, near->curvature, std::fabs(samples[end].x - samples[inner].x),
              last ? -1 : 1, allowance);
    return true;
}

// A top narrower than the pixel is drawn as one: the segments to the samples beside it would otherwise
// slant down over units where the function lies at its floor. Where the reciprocals' curvature about the
// top foretells the value half a unit either side of it more than kTopNearUnits below the top as drawn,
// and the sample beside it lies farther than that, the value there is computed.
void Sweep::draw_needles(const PlotAxes& axes, std::uint64_t& allowance) {
    std::vector<std::pair<std::size_t, Top>> tops;
    tops.swap(needles_);
    // The floors first: where the evaluations run out, a floor missed draws a line units off the function
    // over the whole gap, a side missed only a flank less steep within the pixel. Neither changes whether
    // the other is computed: a side lies half a unit from its top, a floor's middle farther.
    for (const auto& [k, top] : tops) {
        if (allowance == 0) break;
        // Between two tops the curve dips to a floor, which segments from the tops' flanks, or from top to
        // top, draw over where no sample shows it; or, between every other top of a row, it rises to the top
        // between them. Its middle is computed.
        const double X = axis_map(axes.x, top.x);
        const std::vector<Top>& row = reached_[k];
        const auto t = static_cast<std::size_t>(std::ranges::lower_bound(row, top.x, {}, &Top::x) - row.begin());
        if (t >= row.size() || row[t].x != top.x) continue;
        for (const std::size_t other : {t - 1, t + 1}) {
            if (other >= row.size() || allowance == 0) continue;
            const double B = axis_map(axes.x, row[other].x), gap = std::fabs(B - X), mid = (B + X) / 2;
            if (gap <= kFloorUnits) continue;
            sample_inside(k, axis_unmap(axes.x, mid), allowance);
        }
    }
    for (const auto& [k, top] : tops) {
        if (allowance == 0) break;
        const double X = axis_map(axes.x, top.x);
        for (const double side : {-0.5, 0.5}) {
            if (!(top.curvature > 0)) break;
            const double x = axis_unmap(axes.x, X + side * kPixelUnits);
            const double foretold = 1 / (1 / top.value + top.curvature * (x - top.x) * (x - top.x));
            if (raised_distance(*axes.y, top.value, foretold) <= kTopNearUnits) continue;
            // The top's sample, found again for each side: the left one shifts it.
            const auto j = static_cast<std::size_t>(std::ranges::lower_bound(samples, top.x, {}, &SweepSample::x) - samples.begin());
            if (j == 0 || j + 1 >= samples.size() || samples[j].x != top.x) continue;
            // The sample that shows the fall on that side: a climb leaves several within the pixel still on
            // the top, and the flank is drawn from the last of them.
            const auto off = [&](std::size_t i) { return std::fabs(axis_map(axes.x, samples[i].x) - X); };
            std::size_t beside = j;
            do {
                beside = side < 0 ? beside - 1 : beside + 1;
            } while (beside > 0 && beside + 1 < samples.size() && off(beside) <= std::fabs(side) * kPixelUnits &&
                     samples[beside].values[k] && raised_distance(*axes.y, top.value, *samples[beside].values[k]) <= kTopNearUnits);
            if (off(beside) > std::fabs(side) * kPixelUnits) sample_inside(k, x, allowance);
        }
    }
}

std::optional<std::size_t> Sweep::sample_inside(std::size_t k, double x, std::uint64_t& allowance) {
    const auto j = static_cast<std::size_t>(std::ranges::upper_bound(samples, x, {}, &SweepSample::x) - samples.begin());
    if (j == 0 || j >= samples.size() || !(samples[j - 1].x < x) || segments_[j - 1].lift || allowance == 0 ||
        !budget_can_compute(budget_))
        return std::nullopt;
    --allowance;
    std::optional<SweepSample> found = compute(x);
    if (!found) return std::nullopt;
    // A place without a value there would break the curve: it is no top.
    if (!found->values[k] || !(*found->values[k] > 0)) return std::nullopt;
    insert_sample(j, std::move(*found));
    return j;
}

bool Sweep::reach_foretold(const PlotAxes& axes, std::size_t k, double x, double level, double height,
                           double curvature, double reach, std::uint64_t& allowance) {
    const auto first = sample_inside(k, x, allowance);
    return first && place_top(axes, k, *first, level, height, curvature, reach, 0, allowance);
}

bool Sweep::place_top(const PlotAxes& axes, std::size_t k, std::size_t f, double level, double height,
                      double curvature, double reach, int toward, std::uint64_t& allowance) {
    const auto value = [&](std::size_t j) { return *samples[j].values[k]; };
    const auto at_level = [&](std::size_t j) {
        if (!at_top(axes, k, value(j), level) || raised_distance(*axes.y, value(j), height) > kFollowUnits) return false;
        reached(k, {samples[j].x, value(j), curvature, std::max(value(j), height)});
        return true;
    };
    if (at_level(f)) return true;
    const double x = samples[f].x, first_value = value(f);
    // The reciprocals about a top: u = 1 / level + curvature (x - top)^2. The top lies the distance their
    // excess tells from the value found, on the side of the higher neighbour.
    const double u0 = 1 / first_value, excess = u0 - 1 / level;
    double d = excess > 0 && curvature > 0 ? std::sqrt(excess / curvature) : reach / 2;
    d = std::min(d, reach / 2);
    const auto side_value = [&](std::size_t j) { return samples[j].values[k].value_or(0.0); };
    const double step = toward != 0 ? toward * d : side_value(f + 1) >= side_value(f - 1) ? d : -d;
    const auto second = sample_inside(k, x + step, allowance);
    if (!second) return false;
    if (at_level(*second)) return true;
    const double second_value = value(*second);
    // A second value lower than the first: the step went away from the top, which lies as far on the other
    // side, where the curvature puts the first. The two values would place it only where both lie on its
    // flanks: the second may lie beyond them, on the floor, far above the parabola there.
    std::optional<double> third_x;
    if (second_value < first_value) {
        third_x = x - step;
    } else {
        // Else the two values and the curvature place the top.
        const std::size_t near = *second <= f ? f + 1 : f;
        const double x1 = samples[near].x, x2 = samples[*second].x, u1 = 1 / value(near), u2 = 1 / value(*second);
        const double top = (x1 + x2) / 2 - (u1 - u2) / (2 * curvature * (x1 - x2));
        if (curvature > 0 && std::isfinite(top) && std::fabs(top - x) < reach) third_x = top;
    }
    std::optional<std::size_t> third;
    if (third_x) {
        third = sample_inside(k, *third_x, allowance);
        if (third && at_level(*third)) return true;
    }
    // Else the parabola through the reciprocals of the three highest values found places it again, a few
    // steps: all three lie about the one top, where the samples beside them may lie on the floor far off,
    // or on other tops of a row that strides or whose tops lie a unit or two apart.
    std::vector<std::pair<double, double>> found;
    if (third) found = {{x, first_value}, {x + step, second_value}, {samples[*third].x, value(*third)}};
    for (int round = 0; !found.empty() && round <= kPeakSteps / 2; ++round) {
        std::ranges::sort(found, std::ranges::greater{}, &std::pair<double, double>::second);
        const auto [x0, v0] = found[0];
        const auto [xa, va] = found[1];
        const auto [xb, vb] = found[2];
        const double ua = 1 / va - 1 / v0, ub = 1 / vb - 1 / v0, da = xa - x0, db = xb - x0;
        // u - u0 = A d + B d^2 through the two others; the vertex at -A / 2B, and the top it foretells.
        const double B = (ua / da - ub / db) / (da - db), A = ua / da - B * da;
        if (!(B > 0)) break;
        const double at = x0 - A / (2 * B), u_top = 1 / v0 - A * A / (4 * B);
        // The highest value found within a unit of that top, and not more than a unit below the row's height,
        // is the top. Above that height it is a top all the more: the row's tops may have been found a little
        // low, a hundredth under T = 1 two units on a linear axis, and a top at T = 1 found three times over
        // was refused, and the row stopped there.
        if (u_top > 0 && at_top(axes, k, v0, 1 / u_top) &&
            (v0 > height || raised_distance(*axes.y, v0, height) <= kFollowUnits)) {
            reached(k, {x0, v0, curvature, std::max(v0, height)});
            return true;
        }
        if (round == kPeakSteps / 2 || !(std::fabs(at - x) < reach) || at == x0) break;
        const auto placed = sample_inside(k, at, allowance);
        if (!placed) break;
        if (at_level(*placed)) return true;
        found.emplace_back(at, value(*placed));
    }
    // Else the climb from the highest of them, where it stands above its neighbours.
    std::size_t best = 0;
    for (std::size_t j = 1; j + 1 < samples.size(); ++j)
        if (std::fabs(samples[j].x - x) <= reach && samples[j].values[k] && (best == 0 || value(j) > value(best))) best = j;
    const std::size_t size = reached_[k].size();
    if (best > 0) climb_peak(axes, k, best, allowance);
    return reached_[k].size() > size;
}

void Sweep::follow_rows(const PlotAxes& axes, std::size_t k, std::uint64_t& allowance, bool in_gaps) {
    // The x axis as drawn: a row runs smoothly there.
    const bool log = axes.x.log;
    const auto drawn = [&](double x) { return log ? std::log(x) : x; };
    const auto undrawn = [&](double X) { return log ? std::exp(X) : X; };
    // Plot units per unit of the x axis as drawn.
    const double scale = std::fabs(axis_map(axes.x, reach_.second) - axis_map(axes.x, reach_.first)) /
                         std::fabs(drawn(reach_.second) - drawn(reach_.first));
    std::vector<double> tried;  // places foretold that were looked at
    // Places looked at in gaps, apart: a row that comes to one still looks for its top there.
    std::vector<double> tried_in_gaps;
    for (bool found = true; found && allowance > 0;) {
        found = false;
        struct Place {
            double x, level, height, curvature, reach;
            int toward;
            double gap, growth;
            int skipped;
            double from;  // the top it was foretold from
        };
        std::vector<Place> places;
        const std::vector<Top>& row = reached_[k];
        // Within the range the plot shows: beyond its first or last answer a row would widen it over
        // floors no check has followed.
        const double first = drawn(reach_.first), last = drawn(reach_.second);
        // From the top c, the row goes on toward dir with the next gap g, each gap after it e longer. Where
        // its tops lie closer than kStrideUnits, it strides over as many as lie within them: a top every
        // stride reaches the plot's top there as well as every one would, at a fraction of the evaluations.
        const auto foretell = [&](const Top& c, const Top* beyond, int dir, double g, double e, double level, double height,
                                  double curvature) {
            if (!(g > 0) || !(scale > 0)) return;
            int m = static_cast<int>(std::clamp(kStrideUnits / (g * scale), 1.0, double(kStrideMost)));
            // Its last gap still a gap, its stride no longer than kStrideUnits.
            while (m > 1 && (!(g + (m - 1) * e > 0) || stride_length(g, e, m) * scale > kStrideUnits)) --m;
            const double last_gap = g + (m - 1) * e, offset = stride_length(g, e, m);
            if (!(last_gap > 0) || !(offset > 0)) return;
            const double X = drawn(c.x) + dir * offset;
            if (!(X > first && X < last)) return;
            if (beyond && std::fabs(drawn(beyond->x) - drawn(c.x)) < offset + (kRowRoom - 1) * last_gap) {
                // A top already reached there, where a top of a row that strides lies, carries it on; one
                // that lies where none of its tops does is no top of it.
                if (!(m > 1 || c.toward != 0) || beyond->toward != 0) return;
                const double D = std::fabs(drawn(beyond->x) - drawn(c.x));
                for (int i = 1; i <= m + 1; ++i) {
                    if (!(std::fabs(stride_length(g, e, i) - D) < (g + (i - 1) * e) / 4)) continue;
                    Top& next = reached_[k][static_cast<std::size_t>(beyond - reached_[k].data())];
                    next.toward = dir;
                    next.gap = gap_after(D, e, i);
                    next.growth = e;
                    next.skipped = i - 1;
                    found = true;
                    return;
                }
            }
            if (std::ranges::any_of(tried, [&](double t) { return std::fabs(drawn(t) - X) < last_gap / 2; })) return;
            const double x = undrawn(X);
            tried.push_back(x);
            // A row that strides, or went on from a top it strode to, is carried on by the top it reaches.
            const bool carried = m > 1 || c.toward != 0;
            places.push_back({x, level, height, curvature,
                              (m > 1 ? std::fabs(x - undrawn(X - dir * last_gap)) : std::fabs(x - c.x)) / 2,
                              carried ? dir : 0, last_gap + e, e, m - 1, c.x});
        };
        std::vector<Place> gap_places;
        bool row_of_tops = false;
        for (std::size_t j = 0; j + 2 < row.size(); ++j)
            for (const int dir : {1, -1}) {
                // The three tops nearest the foretold one, the nearest last, and the next top beyond it.
                const Top& a = row[dir > 0 ? j : j + 2];
                const Top& b = row[j + 1];
                const Top& c = row[dir > 0 ? j + 2 : j];
                // A row that strides goes on by what its tops carry: a top it strode to lies more than one
                // top from the one before. Tops it reached one at a time, in the triple's direction, still
                // make triples behind its last top. The last one carries the row on by itself: foretold from
                // its gap, the next top is placed off by where it was found, where a triple's foretelling
                // adds up where three were found, and took three evaluations a top where it took one.
                const auto next_one = [&](const Top& t) { return t.toward == 0 || (t.toward == dir && t.skipped == 0); };
                if (c.toward != 0 || !next_one(a) || !next_one(b)) continue;
                const Top* beyond = dir > 0 ? (j + 3 < row.size() ? &row[j + 3] : nullptr) : (j > 0 ? &row[j - 1] : nullptr);
                const double s1 = std::fabs(drawn(b.x) - drawn(a.x)), s2 = std::fabs(drawn(c.x) - drawn(b.x));
                // A gap that holds a whole number of the gap before it, two or more, holds as many tops less
                // one that the climbs passed over: the first of them is looked for a gap on. Between the tops
                // of a row that strides the gaps are such multiples on purpose, so only tops no row carries.
                if (const double whole = std::round(s2 / s1);
                    a.toward == 0 && b.toward == 0 && whole >= 2 && whole <= kStrideMost &&
                    std::fabs(s2 - whole * s1) < s1 / 4) {
                    const double x = undrawn(drawn(b.x) + dir * s1);
                    gap_places.push_back({x, b.value, b.height, b.curvature, std::fabs(x - b.x) / 2, 0, 0, 0, 0, b.x});
                    continue;
                }
                if (!(s2 <= kRowRatio * s1 && s1 <= kRowRatio * s2)) continue;
                row_of_tops = true;
                const double s3 = 2 * s2 - s1;
                if (!(s3 * kRowRatio >= s2)) continue;
                // The level and the curvature run along the row as its places do. The height rises with the
                // level only: run along the row as well, it carried the small differences of the values found,
                // a little below their tops, up past the tops of a row all at T = 1.
                const auto along = [&](double Top::*of) { return std::max(c.*of + (c.*of - b.*of) * s3 / s2, c.*of / 2); };
                const double curvature = c.curvature * std::clamp(c.curvature / b.curvature, 0.5, 2.0);
                const double level = along(&Top::value);
                foretell(c, beyond, dir, s3, s2 - s1, level, std::max(c.height, level), curvature);
            }
        // A top that carries its row goes on with it, at the height the row stands for.
        for (std::size_t j = 0; j < row.size(); ++j) {
            const Top& c = row[j];
            if (c.toward == 0) continue;
            const Top* beyond = c.toward > 0 ? (j + 1 < row.size() ? &row[j + 1] : nullptr) : (j > 0 ? &row[j - 1] : nullptr);
            foretell(c, beyond, c.toward, c.gap, c.growth, c.height, c.height, c.curvature);
            row_of_tops = true;
        }
        // Only where the tops make no row: a row's own places find its tops on its level.
        if (in_gaps && !row_of_tops)
            for (const Place& p : gap_places) {
                const double X = drawn(p.x), half = std::fabs(X - drawn(p.from)) / 2;
                if (!(X > first && X < last) || std::ranges::any_of(tried_in_gaps, [&](double t) { return std::fabs(drawn(t) - X) < half; }))
                    continue;
                tried_in_gaps.push_back(p.x);
                places.push_back(p);
            }
        for (const Place& p : places) {
            if (allowance == 0) break;
            if (!reach_foretold(axes, k, p.x, p.level, p.height, p.curvature, p.reach, allowance)) continue;
            found = true;
            // The top reached carries the row on.
            std::vector<Top>& now = reached_[k];
            auto near = std::ranges::min_element(now, {}, [&](const Top& t) { return std::fabs(t.x - p.x); });
            if (p.toward != 0 && near != now.end() && std::fabs(near->x - p.x) <= p.reach && near->toward == 0) {
                near->toward = p.toward;
                // The gaps as the tops reached space them, not as they were foretold. After a stride from a
                // top a stride reached, the two strides measure the growth too: a growth a little off, carried
                // from the first tops of the row, puts each stride's top off by its square, and one of eight
                // tops foretold a fifth of a gap off was not reached. Not a step of one top: the growth would
                // take up all of the little error of each top's place, and the row's places would swing about
                // it.
                const int m = p.skipped + 1;
                const double length = std::fabs(drawn(near->x) - drawn(p.from));
                double growth = p.growth;
                const auto from = std::ranges::lower_bound(now, p.from, {}, &Top::x);
                if (m > 1 && from != now.end() && from->x == p.from && from->toward == p.toward) {
                    // The stride's length grows with the growth by m (m0 + m) / 2: through the gap after the
                    // top it starts from, which the stride of m0 before it measured, and along its own gaps.
                    const int m0 = from->skipped + 1;
                    growth += (length - stride_length(from->gap, growth, m)) / (m * (m0 + m) / 2.0);
                }
                near->gap = gap_after(length, growth, m);
                near->growth = growth;
                near->skipped = p.skipped;
            }
        }
    }
}

bool Sweep::between_row_tops(const AxisSpec& x, std::size_t k, double xa, double xb) const {
    if (k >= reached_.size()) return false;
    const std::vector<Top>& row = reached_[k];
    const auto h = static_cast<std::size_t>(std::ranges::lower_bound(row, xb, {}, &Top::x) - row.begin());
    if (h == 0 || h >= row.size() || row[h - 1].x > xa) return false;
    // A row that strode from one to the other left the tops between them to the tops it reached.
    if ((row[h].toward > 0 && row[h].skipped > 0) || (row[h - 1].toward < 0 && row[h - 1].skipped > 0)) return true;
    const auto X = [&](std::size_t j) { return axis_map(x, row[j].x); };
    const double gap = std::fabs(X(h) - X(h - 1));
    // The spacing each side's row foretells for the gap, as follow_rows foretells the next top: near the
    // start of a row, where the spacing grows fast, a gap with a top hidden in it is barely wider than the
    // spacing beside it.
    bool foretold = false;
    for (const bool left : {true, false}) {
        if (left ? h < 3 : h + 2 >= row.size()) continue;
        const std::size_t a = left ? h - 3 : h + 2, b = left ? h - 2 : h + 1, c = left ? h - 1 : h;
        const double s1 = std::fabs(X(b) - X(a)), s2 = std::fabs(X(c) - X(b)), s3 = 2 * s2 - s1;
        if (!(s2 <= kRowRatio * s1 && s1 <= kRowRatio * s2) || !(gap <= kRowRoom * s3 && s3 <= kRowRoom * gap))
            return false;
        foretold = true;
    }
    return foretold;
}

bool Sweep::swings_near(const PlotAxes& axes) {
    if (!axes.y || axis_.series.empty()) return false;
    const double V = axis_map(axes.x, samples[own_].x);
    // A piece below the pixel that follows the function (its check within its height, and a steep one's
    // spot too, in order): a part of the curve the checks resolved, not a value that a swing far finer
    // than the pixel left there by chance. Its direction, 0 where it is about level; nothing where it is
    // not such a piece.
    auto piece = [&](std::size_t i) -> std::optional<int> {
        const Segment& s = segments_[i];
        if (s.lift || !s.check) return std::nullopt;
        const Judged j = judge(axes, i, &*s.check, kKeepUnits);
        if (j.verdict != Verdict::Passes || !j.narrow || (j.steep && (!s.spot || !rises_in_order(axes, i))))
            return std::nullopt;
        const double r = rise(axes, i);
        return r > kFollowUnits ? 1 : r < -kFollowUnits ? -1 : 0;
    };
    std::size_t lo = own_;
    while (lo > 0 && V - axis_map(axes.x, samples[lo - 1].x) < kZoomUnits) --lo;
    // How often the pieces turn back along each run of them.
    int turns = 0, last = 0;
    double first_turn = 0, last_turn = 0;
    for (std::size_t i = lo; i < segments_.size() && axis_map(axes.x, samples[i].x) - V < kZoomUnits; ++i) {
        const std::optional<int> now = piece(i);
        if (!now) {
            last = 0;
            continue;
        }
        if (*now == 0) continue;
        if (last != 0 && *now != last) {
            const double X = axis_map(axes.x, samples[i].x);
            if (turns++ == 0) first_turn = X;
            last_turn = X;
        }
        last = *now;
    }
    if (turns < kZoomTurns) return false;
    // The turns of a swing lie about half a period apart: the range narrows to a period or so on either
    // side.
    zoom_units_ = std::clamp(kZoomHalfPeriods * (last_turn - first_turn) / (turns - 1), kPixelUnits, kZoomUnits);
    return true;
}

bool Sweep::turns_beside(const PlotAxes& axes, std::size_t i) const {
    const double r = rise(axes, i);
    for (const std::size_t j : {i - 1, i + 1}) {
        if (j >= segments_.size() || segments_[j].lift) continue;
        const std::size_t shared = j < i ? i : i + 1;
        const double X0 = axis_map(axes.x, samples[j].x), X1 = axis_map(axes.x, samples[j + 1].x);
        const double q = rise(axes, j);
        const auto& v = samples[shared].values;
        const auto Y = !v.empty() && axes.y ? followed_y(*axes.y, v.front()) : std::nullopt;
        const bool inside = Y && *Y > kPlotTop && *Y < kPlotBottom;
        if (inside && std::fabs(X1 - X0) <= kPixelUnits && std::fabs(q) > kJumpUnits && q * r < 0) return true;
    }
    return false;
}

double Sweep::rise(const PlotAxes& axes, std::size_t i) const {
    for (std::size_t k = 0; axes.y && k < axis_.series.size(); ++k) {
        const auto ya = followed_y(*axes.y, samples[i].values[k]), yb = followed_y(*axes.y, samples[i + 1].values[k]);
        // Document y grows downwards: a rise of the value is a fall of y.
        if (ya && yb) return in_plot(*ya) - in_plot(*yb);
    }
    return 0;
}

// Holds the curves against their function within an allowance of evaluations: splitting segments where
// they miss their function, and in the end keeping only the run of settled segments around the user's
// value, so that every segment drawn has been checked on the axes it is drawn with. A lifted segment
// becomes a sample of its own where the pen lifts.
Sweep::Followed Sweep::follow(std::size_t n) {
    segments_.clear();
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) segments_.push_back(fresh_segment(0, 0, false));
    own_ = own_index();
    for (const SweepSample& sample : samples)
        for (const auto& v : sample.values)
            if (v && *v > 0 && !(log_floor && *log_floor <= *v)) log_floor = *v;
    const std::uint64_t share = kFollowPerPoint * n, left = remaining_evaluations(budget_);
    allowance_cut_ = left < share;
    std::uint64_t allowance = std::min(share, left);
    // A part of the allowance is held back until the range is cut: what was followed below the pixel of
    // the wider range may need checks at the scale of the narrower one.
    std::uint64_t reserve = allowance / kReserveShare;
    allowance -= reserve;
    bool lifted = false, joined = false;
    // The axes a narrowed range is drawn on may be of other kinds: what was checked on the former ones
    // is checked again on them, with rounds and evaluations of their own.
    std::optional<std::pair<bool, bool>> kinds;
    int restarts = 0;
    bool held_kinds = false;
    for (int round = 0;; ++round) {
        const Drawing d = drawing();
        const PlotAxes axes = axes_of(d);
        curves_ = !d.flat && !d.curves.empty() && axes.y;
        shading_ = d.shaded;
        if (!curves_ && !shading_) break;
        if (curves_) log_y = axes.y->log;
        reach_ = {d.xlo, d.xhi};
        // What was settled below the pixel of a wider range is settled again at the scale the segment
        // now has: a narrower range draws it wider.
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            Segment& s = segments_[i];
            if (s.small && drawn_width(axes.x, i) > kPixelUnits) {
                std::optional<SweepSample> check = std::move(s.check), spot = std::move(s.spot);
                s = fresh_segment(s.depth, 0, s.suspect);
                s.check = std::move(check);
                s.spot = std::move(spot);
            }
        }
        const std::pair<bool, bool> now{axes.x.log, axes.y && axes.y->log};
        // Without an evaluation left to check them again, the axes keep the kinds the segments were
        // checked on: on others nothing would be settled, and the cut that follows would leave nothing to
        // draw of a curve that was followed.
        if (kinds && *kinds != now && !budget_can_compute(budget_) && !held_kinds) {
            held_kinds = true;
            log_x = kinds->first;
            log_y = kinds->second;
            continue;
        }
        if (kinds && *kinds != now && restarts < kKindRestarts) {
            round = 0;
            ++restarts;
            // Checking again is work of its own: the spent allowance would cut the range to nothing
            // where the former axes had settled it.
            const std::uint64_t left = remaining_evaluations(budget_);
            allowance += std::min(left > allowance ? left - allowance : 0, kFollowPerPoint * segments_.size());
        }
        kinds = now;
        if (round < kFollowRounds && refine_round(axes, allowance)) {
            if (swinging_) {
                swinging_ = false;
                if (zoom(axes, allowance)) round = 0;
                else zoomable_ = false;  // the rest is followed as far as it goes, and cut
            }
            continue;
        }
        if (!segments_.empty()) {
            const auto [first, last] = settled_run(axes);
            if (first > 0 || last < segments_.size()) {
                // The evaluations held back go to the checks of the whole range while what is settled
                // covers most of it: a cut would gain little there, and cost what was followed beyond.
                const bool most = axis_map(axes.x, samples[last].x) - axis_map(axes.x, samples[first].x) >=
                                  kMostOfThePlot * (kPlotRight - kPlotLeft);
                const bool spend = reserve > 0 && most;
                allowance += reserve;
                reserve = 0;
                if (spend) {
                    round = 0;
                    continue;
                }
                keep(first, last);
                continue;
            }
        }
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            lifted = lifted || segments_[i].lift;
            joined = joined || verdict(axes, i, kKeepUnits).verdict == Verdict::Passes;
        }
        if (curves_ && (joined || !lifted)) {
            if (budget_.last_sweep) follow_wide(axes);
            follow_tops(axes, budget_.last_sweep ? allowance + reserve : 0);
        }
        break;
    }
    std::vector<SweepSample> with_lifts;
    with_lifts.reserve(samples.size() + 4);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i > 0 && segments_[i - 1].lift) {
            const double m = between(with_lifts.back().x, samples[i].x, 0.5);
            with_lifts.push_back({m, std::vector<std::optional<double>>(axis_.series.size()), std::nullopt, true});
        }
        with_lifts.push_back(std::move(samples[i]));
    }
    samples = std::move(with_lifts);
    segments_.clear();
    // A range cut to fewer doubles than the plot has units is no curve: its samples stand a few apart at
    // the last digit the doubles hold, and every tick label reads alike.
    const double largest = std::max(std::fabs(reach_.first), std::fabs(reach_.second));
    if (curves_ && !(reach_.second - reach_.first >= (kPlotRight - kPlotLeft) * (std::nextafter(largest, INFINITY) - largest)))
        return Followed::Unresolved;
    if (joined || !lifted) return Followed::Drawn;
    return stopped ? Followed::Stopped : Followed::Unresolved;
}

std::vector<BandPoint> Sweep::band_points() const {
    std::vector<BandPoint> points;
    points.reserve(samples.size() + changes.size());
    for (const SweepSample& s : samples)
        if (!s.lift) points.push_back({s.x, s.label});
    for (const BandPoint& c : changes)
        if (std::ranges::none_of(points, [&](const BandPoint& p) { return p.x == c.x; })) points.push_back(c);
    std::ranges::stable_sort(points, [](const BandPoint& p, const BandPoint& q) { return p.x < q.x; });
    return points;
}

// A band changes halfway between two neighbouring points of different texts, so each change is halved,
// on the x axis as drawn, until the points it lies between are at most a unit apart: the band then ends
// within half a unit of where the text does. A text found between them that is neither (a third one, or
// no answer) makes a change on each side of it. A place that would take too long, or a budget spent,
// leaves a change where it has got to, unlocated.
bool Sweep::locate_changes(const AxisSpec& x, std::uint64_t allowance) {
    auto apart = [&](const BandPoint& a, const BandPoint& b) {
        return !(std::fabs(axis_map(x, b.x) - axis_map(x, a.x)) <= kEdgeUnits);
    };
    std::vector<std::pair<BandPoint, BandPoint>> open;
    {
        const std::vector<BandPoint> points = band_points();
        for (std::size_t i = 1; i < points.size(); ++i)
            if (points[i - 1].label != points[i].label) open.emplace_back(points[i - 1], points[i]);
    }
    std::uint64_t spent = 0;
    bool located = true;
    while (!open.empty()) {
        auto [a, b] = std::move(open.back());
        open.pop_back();
        while (apart(a, b)) {
            if (spent == allowance || !budget_can_compute(budget_)) {
                located = false;
                break;
            }
            const double m = between(a.x, b.x, 0.5);
            if (!(m > a.x && m < b.x)) break;  // no double between: as located as it can be
            ++spent;
            std::optional<SweepSample> s = compute(m);
            if (!s) {
                located = false;
                break;
            }
            BandPoint p{m, std::move(s->label)};
            changes.push_back(p);
            if (p.label == a.label) {
                a = std::move(p);
            } else if (p.label == b.label) {
                b = std::move(p);
            } else {
                open.emplace_back(p, std::move(b));
                b = std::move(p);
            }
        }
    }
    return located;
}

// The y title in words, and the symbol with its unit where the words do not fit on the axis; `unit`, where
// given, is the one the values are shown in in place of the output's.
struct YTitle {
    std::string words, symbol;
};
YTitle y_axis_title(const FigureContext& context, const SweepAxis& axis, std::size_t drawn, std::string_view unit = {}) {
    if (drawn == 0) return {};
    const SeriesRef& first = axis.series.front();
    const OutputItem* item = find_output(context.outputs, first.name);
    YTitle out{"Value", {}};
    if (axis.series.size() == 1 || drawn == 1)
        out = {series_label(context.outputs, first), series_symbol(context.outputs, first)};
    else if (!first.entry && item && unit_present(item->unit))
        out.words = "Value (" + item->unit + ")";
    if (!unit.empty() && item)
        for (std::string* title : {&out.words, &out.symbol})
            if (const std::string was = " (" + std::string(shown_unit(item->unit, item->meaning)) + ")"; title->ends_with(was))
                title->replace(title->size() - was.size(), was.size(), " (" + std::string(unit) + ")");
    return out;
}

// "your a", and "your number in gates" for "the number in gates": a name with its own article takes
// "your" in its place.
std::string yours(std::string_view name) {
    constexpr std::string_view kArticle = "the ";
    std::string out = "your ";
    out += name.starts_with(kArticle) ? name.substr(kArticle.size()) : name;
    return out;
}

thread_local SweepRecorder* current_recorder = nullptr;

}  // namespace

SweepRecorder::SweepRecorder() : previous_(current_recorder) { current_recorder = this; }
SweepRecorder::~SweepRecorder() { current_recorder = previous_; }
SweepRecorder* SweepRecorder::current() { return current_recorder; }

namespace {

// The samples of the sweep: whole steps outwards, separate values, or a grid whose curves are followed
// and whose shading's changes are located. False when following the curves drew nothing; an axis whose
// function proved finer than the sweep can follow is counted unresolved then.
bool take_samples(Sweep& sweep, SweepBudget& budget, const SweepAxis& axis, std::size_t n, bool discrete) {
    if (axis.wide_integer_steps) {
        sweep.walk(n);
        return true;
    }
    if (discrete) {
        sweep.pass(sweep_values(axis, std::max<std::size_t>(n, 3)));
        return true;
    }
    // A curve spends its points on a grid and on the checks of its segments alike: an odd count keeps the
    // user's value, the centre of most ranges, on the grid.
    const std::size_t grid = std::max<std::size_t>(3, 2 * (n / 4) + 1);
    sweep.pass(sweep_values(axis, grid));
    // Nothing to check where the values do not move: the grid takes all the points then.
    if (sweep.drawing().flat) sweep.pass(sweep_values(axis, std::max<std::size_t>(n, 3)));
    if (!axis.candidates) sweep.refine();
    if (sweep.swing_range) sweep.log_y = sweep.peaks_over_floor();
    // The shading's changes are located before the checks of the curves spend the evaluations, with a
    // share of them that leaves the checks the most.
    if (const Drawing grid_drawing = sweep.drawing(); grid_drawing.shaded)
        sweep.locate_changes(sweep.axes_of(grid_drawing).x,
                             std::min(kEdgeEvaluations, remaining_evaluations(budget) / kEdgeShare));
    // An axis the budget stopped proved nothing of its function: a map over it, or a sweep with fewer
    // points, may still follow it.
    const auto followed = sweep.follow(std::max<std::size_t>(n, 3));
    if (followed == Sweep::Followed::Drawn) return true;
    (followed == Sweep::Followed::Unresolved ? budget.unresolved : budget.stopped).push_back(axis.label);
    return false;
}

// The shading of the plot: its band points and their texts in order along the axis. Its changes are
// located again on the axis as drawn, which the checks may have narrowed; a change the evaluations left
// could not locate would be drawn where the text does not change, so the plot is not shaded then.
// Between separate values nothing changes: a band's edge halfway between two is where it is.
struct Shading {
    std::vector<BandPoint> bands;
    std::vector<std::string> shades;
};
Shading sweep_shading(Sweep& sweep, const Drawing& drawn, const PlotAxes& axes, bool discrete) {
    Shading out;
    if (!drawn.shaded || !(discrete || sweep.locate_changes(axes.x))) return out;
    out.bands = sweep.band_points();
    for (const BandPoint& b : out.bands)
        if (b.label && std::ranges::find(out.shades, *b.label) == out.shades.end()) out.shades.push_back(*b.label);
    if (out.shades.size() > kMaxShades) out = {};
    return out;
}

// What the figure plots first: its first series, or the short text that shades it. Named whole: the
// caption reads it so, and the title shortens it to its own room once (a name cut to an axis's room
// first loses the clause that says which quantity it is: "measured in the frame where the clock moves").
std::string sweep_subject(const FigureContext& context, const SweepAxis& axis, const Drawing& drawn) {
    if (!axis.series.empty() && !drawn.flat)
        return series_label(context.outputs, axis.series.front(), std::numeric_limits<std::size_t>::max());
    if (axis.text_output) return output_display_name(context.outputs, *axis.text_output);
    return {};
}

std::string sweep_title(const SweepAxis& axis, std::string_view subject) {
    return capitalize_first(shortened_name(strip_paren_suffix(subject), 60)) + " as " +
           lower_initial(shortened_name(strip_paren_suffix(axis.label), 50)) + " varies";
}

std::string sweep_caption(const FigureContext& context, const SweepAxis& axis, const Sweep& sweep,
                          const Drawing& drawn, const Shading& shading, const SweepNumbers& numbers,
                          std::string_view subject) {
    const std::string name = sweep_axis_name(axis);
    const std::string unit_part = unit_present(axis.unit) ? " " + axis.unit : std::string();
    std::string caption = capitalize_first(strip_paren_suffix(subject)) + " as " + name + " runs from " + numbers.a0 +
                          " to " + numbers.a1 + unit_part + ", every other input as you entered it (" +
                          std::to_string(drawn.answered) + " solutions).";
    const auto gaps = std::ranges::count_if(sweep.samples, [](const SweepSample& s) { return s.gap(); });
    const auto kept = std::ranges::count_if(sweep.samples, [](const SweepSample& s) { return !s.lift; });
    if (gaps > 0)
        caption += " Values in this range where the inputs admit no answer (" + std::to_string(gaps) + " of " +
                   std::to_string(kept) + ") are left out.";
    const auto too_long =
        std::ranges::count_if(sweep.too_long, [&](double x) { return drawn.xlo <= x && x <= drawn.xhi; });
    if (too_long > 0) {
        caption += ' ';
        caption += std::to_string(too_long);
        caption += too_long == 1 ? " value that would take too long to compute here is left out."
                                 : " values that would take too long to compute here are left out.";
    }
    if (drawn.marker.present) {
        caption += " Marked: " + yours(name) + " = " + numbers.v + unit_part + " gives " +
                   series_ref_text(axis.series.front()) + " = " + numbers.y0;
        // A value shown in another unit than its output's says which.
        if (!numbers.y_unit.empty()) caption += " " + numbers.y_unit;
        if (const ApproximateOutput* approximate = approximation_of(context, axis.series.front()))
            caption += " (" + approximate->label + "; exact " + numbers.exact + ")";
        caption += ".";
    }
    if (!shading.bands.empty()) {
        caption += " Shaded by " + lower_initial(output_display_name(context.outputs, *axis.text_output)) + ": ";
        for (std::size_t i = 0; i < shading.shades.size(); ++i) caption += (i > 0 ? ", " : "") + shading.shades[i];
        caption += ".";
    }
    return caption;
}

// The sweep as drawn, for the thread's recorder when one lives and the plot has curves or shading.
void record_sweep(const SweepAxis& axis, const Sweep& sweep, const Drawing& drawn, const PlotAxes& axes,
                  const Shading& shading, bool discrete, const std::string& title) {
    const bool curves = !drawn.curves.empty() && axes.y;
    if (!current_recorder || (!curves && shading.bands.empty())) return;
    current_recorder->drawn.push_back({axis, axes.x, curves ? *axes.y : AxisSpec{}, drawn.curves, drawn.drawn_series,
                                       discrete, shading.bands, title, sweep.too_long});
}

// Where a sweep could not follow its function: the distance from the user's value at which its first
// series departs from the user's answer by a tenth of the spread the function takes at the range's
// reach (or, measured by the user's answer, by a tenth of that), found by decades inward from that reach
// (three places a decade on each side that answers) and then by halving; the axis swept over a few tens
// of that distance on each side that answers (a few swings of an oscillation, a few lengths of a decay),
// in a unit that shows it where the user's value is 0, and how many typed units one of that unit is.
// Nothing where the function does not depart at the reach, departs at every scale, or the budget ends
// first. The places are computed once a sweep, for both measures.
constexpr int kScaleDecades = 16;
constexpr double kDepartShare = 0.1;
constexpr double kSwingReach = 30;
constexpr int kScaleHalvings = 3;
constexpr double kDecadePlaces[] = {1, 0.5, 0.2};

class SwingScale {
public:
    SwingScale(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis)
        : budget_(budget), axis_(axis), probe_(budget, context, axis) {
        if (axis.range || axis.integer || axis.step || axis.logarithmic || axis.candidates || axis.text ||
            axis.kind != SweepAxis::Kind::Whole || axis.series.empty())
            return;
        y0_ = probe_.own_sample().values.front();
        std::tie(lo_, hi_) = sweep_range(axis);
        reach_ = std::max(hi_ - axis.value, axis.value - lo_);
        if (!y0_ || !(reach_ > 0) || !std::isfinite(reach_)) return;
        // The spread at the reach.
        low_ = high_ = *y0_;
        for (const int side : {-1, 1})
            for (const double m : kDecadePlaces)
                if (const auto y = value_at(m * reach_, side)) {
                    low_ = std::min(low_, *y);
                    high_ = std::max(high_, *y);
                    at_reach_.push_back(*y);
                }
        measured_ = !spent_;
    }

    std::optional<std::pair<SweepAxis, double>> axis(bool by_own_answer) {
        if (!measured_ || spent_) return std::nullopt;
        const double departs = kDepartShare * (by_own_answer ? std::fabs(*y0_) : high_ - low_);
        if (!(departs > 0) || !std::isfinite(departs)) return std::nullopt;
        if (std::ranges::none_of(at_reach_, [&](double y) { return std::fabs(y - *y0_) > departs; })) return std::nullopt;
        auto departed = [&](double d) {
            bool out = false;
            for (const int side : {-1, 1})
                if (live_[side > 0])
                    if (const auto y = value_at(d, side)) out = out || std::fabs(*y - *y0_) > departs;
            return out;
        };
        // Inward by decades to the first whose places all stay with the user's answer; `far` is the
        // nearest place known to depart.
        double near = 0, far = reach_;
        for (int k = 1; k <= kScaleDecades && near == 0 && !spent_; ++k) {
            const double d = reach_ * std::pow(10.0, -k);
            bool any = false;
            for (const double m : kDecadePlaces)
                if (departed(m * d)) {
                    any = true;
                    far = std::min(far, m * d);
                }
            if (!any) near = d;
        }
        if (near == 0 || spent_) return std::nullopt;
        for (int h = 0; h < kScaleHalvings && !spent_; ++h) {
            const double m = std::sqrt(near * far);
            (departed(m) ? far : near) = m;
        }
        if (spent_) return std::nullopt;
        const double v = axis_.value, d = kSwingReach * std::sqrt(near * far);
        SweepAxis out = axis_;
        double left = live_[0] ? std::max(v - d, lo_) : v, right = live_[1] ? std::min(v + d, hi_) : v;
        if (!(right > left)) return std::nullopt;
        double factor = 1;
        if (v == 0 && !axis_.typed_unit.empty())
            if (const auto choice = unit_reading(axis_.typed_unit, std::max(std::fabs(left), std::fabs(right)))) {
                factor = choice->factor;
                out.typed_unit = choice->unit;
                out.unit = choice->unit;
                left /= factor;
                right /= factor;
                if (out.min) *out.min /= factor;
                if (out.max) *out.max /= factor;
            }
        out.range = std::pair{left, right};
        return std::pair{std::move(out), factor};
    }

private:
    // The first series at the user's value moved by d to one side, within the budget; a place both
    // measures look at is computed once.
    std::optional<double> value_at(double d, int side) {
        const double x = axis_.value + side * d;
        if (x < lo_ || x > hi_ || x == axis_.value || spent_) return std::nullopt;
        for (const auto& [at, y] : known_)
            if (at == x) return y;
        if (!budget_can_compute(budget_)) {
            spent_ = true;
            return std::nullopt;
        }
        const std::optional<SweepSample> s = probe_.compute(x);
        std::optional<double> y;
        if (s && s->values.front()) {
            live_[side > 0] = true;
            y = s->values.front();
        }
        if (s) known_.emplace_back(x, y);
        return y;
    }

    SweepBudget& budget_;
    const SweepAxis& axis_;
    Sweep probe_;
    std::optional<double> y0_;
    double lo_ = 0, hi_ = 0, reach_ = 0, low_ = 0, high_ = 0;
    std::vector<double> at_reach_;
    std::array<bool, 2> live_{};  // the sides below and above the user's value that answer
    std::vector<std::pair<double, std::optional<double>>> known_;
    bool spent_ = false, measured_ = false;
};

// The sweep as its picture shows it: a time on either axis in the unit its drawn numbers read in (an output
// of time, or a time swept beyond a year), its values divided into that unit. A plot scaled with its axes
// draws the same marks; the samples, the caption's checks and the recorder keep the units the capability
// computes in.
struct ShownSweep {
    SweepAxis axis;
    Drawing drawn;
    std::vector<BandPoint> bands;
    std::optional<double> log_floor;
    std::string y_unit;   // where an output of time is shown in another unit than its own
    double y_factor = 1;  // the output's units in one shown unit
};

// The unit every drawn curve is in, or nothing where they differ or have none the engine reads.
std::optional<std::string_view> drawn_unit(const FigureContext& context, const Drawing& drawn) {
    std::optional<std::string_view> unit;
    for (const SeriesRef& s : drawn.drawn_series) {
        const OutputItem* o = find_output(context.outputs, s.name);
        if (!o || !unit_present(o->unit) || (unit && *unit != o->unit)) return std::nullopt;
        unit = o->unit;
    }
    return unit;
}

std::optional<ShownSweep> shown_sweep(const FigureContext& context, const SweepAxis& axis, const Drawing& drawn,
                                      const Shading& shading, const PlotAxes& axes, std::optional<double> log_floor) {
    const auto reach = [](const AxisSpec& a) { return a.log ? a.hi : std::max(std::fabs(a.lo), std::fabs(a.hi)); };
    const bool x_time = axis.kind == SweepAxis::Kind::Whole && !axis.text && !axis.integer;
    const std::optional<ShowingUnit> x = x_time ? time_shown(axis.unit, reach(axes.x)) : std::nullopt;
    const std::optional<std::string_view> unit = axes.y ? drawn_unit(context, drawn) : std::nullopt;
    const std::optional<ShowingUnit> y = unit ? time_shown(*unit, reach(*axes.y)) : std::nullopt;
    if (!x && !y) return std::nullopt;
    ShownSweep out{axis, drawn, shading.bands, log_floor, {}, 1};
    Drawing& d = out.drawn;
    if (x) {
        const double f = x->factor;
        out.axis.value /= f;
        out.axis.unit = out.axis.typed_unit = x->unit;
        for (double* v : {&d.a0, &d.a1, &d.xlo, &d.xhi, &d.marker.x}) *v /= f;
        for (PlotSeries& c : d.curves)
            for (SeriesPoint& p : c.points) p.x /= f;
        for (BandPoint& b : out.bands) b.x /= f;
    }
    if (y) {
        const double f = y->factor;
        out.y_unit = y->unit;
        out.y_factor = f;
        d.marker.y /= f;
        if (d.y0) *d.y0 /= f;
        if (out.log_floor) *out.log_floor /= f;
        for (PlotSeries& c : d.curves)
            for (SeriesPoint& p : c.points) p.y /= f;
    }
    return out;
}

// The curves as the plot names and colours them where an approximation among them shows other digits
// than its exact output: it is named with what it is; and where the marked series is drawn with its
// exact or approximate partner, the partner keeps off the marker's colour, so that the marker reads as
// the marked curve's. Nothing where no curve is such an approximation.
std::optional<std::vector<PlotSeries>> approximations_shown(const FigureContext& context, const SweepAxis& axis,
                                                             const Drawing& drawn) {
    constexpr std::size_t kMarkerColour = 1, kFreeColour = 2;  // the marker is drawn in the second curve's green
    if (context.approximations.empty()) return std::nullopt;
    std::optional<std::vector<PlotSeries>> curves;
    for (std::size_t k = 0; k < drawn.curves.size(); ++k)
        if (const ApproximateOutput* approximate = approximation_of(context, drawn.drawn_series[k])) {
            if (!curves) curves = drawn.curves;
            (*curves)[k].name += ": " + approximate->label;
        }
    if (!curves || !drawn.marker.present || drawn.drawn_series.front() != axis.series.front()) return curves;
    const auto partners = [&](const SeriesRef& a, const SeriesRef& b) {
        const ApproximateOutput* of_a = approximation_of(context, a);
        const ApproximateOutput* of_b = approximation_of(context, b);
        return (of_a && !b.entry && of_a->exact == b.name) || (of_b && !a.entry && of_b->exact == a.name);
    };
    if (curves->size() > kMarkerColour && partners(drawn.drawn_series.front(), drawn.drawn_series[kMarkerColour])) {
        (*curves)[kMarkerColour].colour = kFreeColour;
        if (curves->size() > kFreeColour) (*curves)[kFreeColour].colour = kMarkerColour;
    }
    return curves;
}

// One sweep of the axis over its range, which may be one where the answer swings.
std::optional<FigurePart> sweep_plot_once(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis,
                                          std::size_t n, bool swing_range = false) {
    if (axis.series.empty() && !axis.text_output) return std::nullopt;
    const bool discrete = axis.integer || axis.step;
    Sweep sweep(budget, context, axis);
    sweep.swing_range = swing_range;
    if (swing_range) sweep.log_y = false;
    if (!take_samples(sweep, budget, axis, n, discrete)) return std::nullopt;

    // What the samples show.
    const Drawing drawn = sweep.drawing();
    if (drawn.answered < (discrete ? 2u : 3u)) {
        if (sweep.narrowed) (sweep.stopped ? budget.stopped : budget.unresolved).push_back(axis.label);
        return std::nullopt;
    }
    if (sweep.narrowed && !sweep.stopped) budget.narrowed.push_back({axis.label, drawn.xlo, drawn.xhi});
    if (drawn.flat && !drawn.shaded) return std::nullopt;
    const double xlo = drawn.xlo, xhi = drawn.xhi;
    std::erase_if(sweep.samples, [&](const SweepSample& s) { return s.x < xlo || s.x > xhi; });
    std::erase_if(sweep.changes, [&](const BandPoint& c) { return c.x < xlo || c.x > xhi; });
    const PlotAxes axes = sweep.axes_of(drawn);
    const Shading shading = sweep_shading(sweep, drawn, axes, discrete);
    if (drawn.flat && shading.bands.empty()) return std::nullopt;

    // What the picture writes and draws: the values in the units they read in.
    const std::optional<ShownSweep> converted = shown_sweep(context, axis, drawn, shading, axes, sweep.log_floor);
    const SweepAxis& shown_axis = converted ? converted->axis : axis;
    const Drawing& shown = converted ? converted->drawn : drawn;
    const double y_factor = converted ? converted->y_factor : 1;
    const PlotAxes shown_axes = converted ? plot_axes(shown.curves, shown.marker, shown.xlo, shown.xhi, discrete,
                                                      sweep.log_x, sweep.log_y, converted->log_floor)
                                          : axes;
    SweepNumbers numbers = sweep_numbers(context, shown_axis, shown_axes, shown.a0, shown.a1, shown.y0, y_factor);
    if (converted) numbers.y_unit = converted->y_unit;
    // The unit the y numbers are in, where they are a time: labels of differences from a value read in
    // their own unit, and the answer, written in the axis's, then says which.
    std::string_view time_unit;
    if (converted && !converted->y_unit.empty())
        time_unit = converted->y_unit;
    else if (const auto unit = shown_axes.y ? drawn_unit(context, drawn) : std::nullopt)
        time_unit = *unit;
    const YTitle y_title = y_axis_title(context, axis, drawn.curves.size(), converted ? converted->y_unit : "");
    const AxisTitle y_axis{y_title.words, y_title.symbol, time_unit};
    if (shown_axes.y && numbers.y_unit.empty() && y_difference_unit(*shown_axes.y, y_axis)) numbers.y_unit = time_unit;
    std::string marker_text;
    if (drawn.marker.present) {
        // A value shown in another unit than its output's, which the headline is written in, says which.
        std::string y = numbers.y_unit.empty() ? numbers.y0 : numbers.y0 + " " + numbers.y_unit;
        if (!numbers.exact.empty()) y += " (exact " + numbers.exact + ")";
        marker_text = point_label(series_ref_text(axis.series.front()), y, sweep_axis_name(axis), numbers.v);
    }
    const std::string subject = sweep_subject(context, axis, drawn);
    const std::optional<std::vector<PlotSeries>> labelled = approximations_shown(context, axis, shown);

    FigurePart part;
    const std::string x_title = sweep_axis_title(shown_axis), x_symbol = sweep_axis_symbol(shown_axis);
    part.body = series_plot_figure(labelled ? *labelled : shown.curves, converted ? converted->bands : shading.bands,
                                   AxisTitle{x_title, x_symbol}, shown.xlo, shown.xhi,
                                   y_axis, shown.marker, marker_text, context.title,
                                   discrete, sweep.log_x, context.categories, sweep.log_y,
                                   converted ? converted->log_floor : sweep.log_floor);
    part.title = sweep_title(axis, subject);
    record_sweep(axis, sweep, drawn, axes, shading, discrete, part.title);
    part.caption = sweep_caption(context, shown_axis, sweep, drawn, shading, numbers, subject);
    return part;
}

}  // namespace

std::optional<FigurePart> sweep_plot_figure(SweepBudget& budget, const FigureContext& context, const SweepAxis& axis,
                                            std::size_t n) {
    // A range that is where the answer moves holds its swings on a linear y axis, as a narrowed one does: a
    // sample near a zero of the function would make it logarithmic, and the curve dive out of it there
    // (narrow peaks over a floor aside).
    std::optional<FigurePart> part = sweep_plot_once(budget, context, axis, n, axis.own_scale);
    if (part || budget.swept_again || std::ranges::find(budget.unresolved, axis.label) == budget.unresolved.end())
        return part;
    // A function finer than the range could follow is swept again, over a few of its swings about the
    // user's value, on a linear y axis (a swing that touches 0 would dive out of a logarithmic one) unless
    // its swings are narrow peaks over a floor; what it is drawn over is where a later map of the axis
    // starts, in the typed unit. Once a call: a second try that fails would leave the axes after it nothing.
    budget.swept_again = true;
    // Swings far smaller than the spread a distant peak makes (a millionth about the user's answer, beside
    // a resonance) are not seen by the spread: where the swings found by it are still too fine, the range
    // is measured by the user's answer.
    std::optional<std::pair<SweepAxis, double>> narrowed;
    const std::size_t recorded = budget.narrowed.size();
    SwingScale scale(budget, context, axis);
    for (const bool by_own_answer : {false, true}) {
        narrowed = scale.axis(by_own_answer);
        if (!narrowed) continue;
        part = sweep_plot_once(budget, context, narrowed->first, n, true);
        if (part) break;
        budget.narrowed.resize(recorded);
    }
    if (!part) return part;
    std::erase(budget.unresolved, axis.label);
    const double factor = narrowed->second;
    for (std::size_t k = recorded; k < budget.narrowed.size(); ++k) {
        budget.narrowed[k].lo *= factor;
        budget.narrowed[k].hi *= factor;
    }
    if (budget.narrowed.size() == recorded)
        budget.narrowed.push_back(
            {axis.label, narrowed->first.range->first * factor, narrowed->first.range->second * factor});
    return part;
}

}  // namespace vorn
