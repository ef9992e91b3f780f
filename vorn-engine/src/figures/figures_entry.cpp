// The figure entry: the request's limits, the sweep budget that meters every further computation of the
// capability, the answer's outputs as figures see them, and the figure stages run in their order.
#include <algorithm>
#include <limits>

#include "figures/figures.h"
#include "numeric/pympf.h"
#include "runtime/py.h"

namespace vorn {

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMinBase = 2000;
// With "ms", one computation of this many steps or more counts as costly: the count limit is then 400
// whatever the request's "budget".
constexpr std::uint64_t kCostlyBase = 20000;

std::uint64_t add_sat(std::uint64_t a, std::uint64_t b) { return a > kUnlimited - b ? kUnlimited : a + b; }
std::uint64_t mul_sat(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? kUnlimited : r;
}

// The thread's work limit for one metered computation; back to unlimited when the scope ends, also
// when the engine throws, so no code outside the figures ever runs under a figure limit.
class WorkLimitScope {
public:
    explicit WorkLimitScope(std::uint64_t allowance) : start_(budget_counter()) {
        set_budget_limit(add_sat(start_, allowance));
        clear_budget_hit();
    }
    ~WorkLimitScope() {
        if (!done_) {
            set_budget_limit(kUnlimited);
            clear_budget_hit();
        }
    }
    WorkLimitScope(const WorkLimitScope&) = delete;
    WorkLimitScope& operator=(const WorkLimitScope&) = delete;

    // The steps counted since the scope began and whether the limit was hit (the flag is cleared).
    std::pair<std::uint64_t, bool> finish() {
        set_budget_limit(kUnlimited);
        done_ = true;
        const bool hit = budget_hit();
        clear_budget_hit();
        return {budget_counter() - start_, hit};
    }

private:
    std::uint64_t start_;
    bool done_ = false;
};

}  // namespace

FigureLimits read_figure_limits(const Json& request) {
    FigureLimits limits;
    if (!request.is_object()) return limits;
    limits.budget = count_field(request, "budget");
    if (const Json* m = request.find_last("ms"))
        if (const auto v = finite_number(*m); v && *v > 0) limits.ms = *v;
    return limits;
}

SweepClock still_sweep_clock() {
    return [] { return std::chrono::steady_clock::time_point{}; };
}

SweepBudget make_sweep_budget(const ModelRegistry& registry, std::string_view key,
                              std::optional<std::string_view> target, std::optional<std::uint64_t> budget,
                              std::optional<double> ms, SweepClock clock) {
    SweepBudget b;
    b.clock = clock ? std::move(clock) : SweepClock(&std::chrono::steady_clock::now);
    b.start = b.clock();
    b.ms = ms;
    b.registry = &registry;
    b.key = std::string(key);
    if (target) b.target = std::string(*target);
    if (budget) {
        b.cap = *budget == 0 ? 1 : std::min(*budget, kSweepCap);
        b.own_cap = true;
    }
    return b;
}

std::uint64_t sweep_count_limit(const SweepBudget& b) {
    return add_sat(b.ms && b.base && *b.base >= kCostlyBase ? kSweepCap : b.cap, b.lent);
}

std::optional<std::uint64_t> sweep_cost_limit(const SweepBudget& b) {
    if (!b.base) return std::nullopt;
    if (b.ms) return saturate_u64(std::min(450.0 / *b.ms, 400.0) * static_cast<double>(*b.base));
    return mul_sat(mul_sat(*b.base, b.cap), 3) / 2;
}

std::uint64_t sweep_elapsed_micros(const SweepBudget& b) {
    const auto now = b.clock ? b.clock() : std::chrono::steady_clock::now();
    if (now < b.start) return 0;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - b.start).count());
}

bool budget_can_compute(const SweepBudget& b) {
    if (b.count >= sweep_count_limit(b) || (b.stage_end && b.count >= add_sat(*b.stage_end, b.lent))) return false;
    if (const auto L = sweep_cost_limit(b); L && b.spent >= *L) return false;
    return sweep_elapsed_micros(b) < kSweepWindowMicros;
}

std::optional<Answer> compute_within_budget(SweepBudget& b, std::span<const ComputeInput> inputs) {
    b.hit = false;
    if (!budget_can_compute(b)) return std::nullopt;
    ++b.count;
    const std::optional<std::string_view> target =
        b.target ? std::optional<std::string_view>(*b.target) : std::nullopt;
    // Built in place: a sweep makes hundreds of these, and an answer is many strings to move.
    std::optional<Answer> answer;
    if (const auto L = sweep_cost_limit(b)) {
        std::uint64_t allowance = std::max(add_sat(*b.base, *b.base / 2), *L / 8);
        allowance = std::min(allowance, b.spent > *L ? 0 : *L - b.spent);
        if (allowance == 0) allowance = 1;
        WorkLimitScope scope(allowance);
        answer.emplace(compute_capability(*b.registry, b.key, inputs, target));
        const auto [steps, hit] = scope.finish();
        b.spent = add_sat(b.spent, steps);
        b.total = add_sat(b.total, steps);
        b.runs = add_sat(b.runs, 1);
        b.hit = hit;
        if (hit) return std::nullopt;
    } else {
        const std::uint64_t c0 = budget_counter();
        answer.emplace(compute_capability(*b.registry, b.key, inputs, target));
        b.base = std::max(budget_counter() - c0, kMinBase);
        b.spent = *b.base;
    }
    if (answer->outcome != kSolved) return std::nullopt;
    return answer;
}

std::uint64_t remaining_evaluations(const SweepBudget& b) {
    const std::uint64_t limit = sweep_count_limit(b);
    std::uint64_t r = b.count > limit ? 0 : limit - b.count;
    if (b.stage_end) {
        const std::uint64_t end = add_sat(*b.stage_end, b.lent);
        r = std::min(r, end > b.count ? end - b.count : 0);
    }
    if (const auto L = sweep_cost_limit(b)) {
        const std::uint64_t average = b.runs > 0 ? std::max<std::uint64_t>(b.total / b.runs, 1) : *b.base;
        r = std::min(r, (*L > b.spent ? *L - b.spent : 0) / average);
    }
    const std::uint64_t elapsed = sweep_elapsed_micros(b);
    if (elapsed >= kSweepWindowMicros) return 0;
    // The time tells the rate only once a share of the window is spent: before, it is mostly the first
    // computations' setting up, or a pause of the machine, and would size the sweeps by chance.
    if (b.count == 0 || elapsed < kRateAfterMicros) return r;
    const std::uint64_t per = std::max<std::uint64_t>(elapsed / b.count, 1);
    return std::min(r, (kSweepWindowMicros - elapsed) / per);
}

std::optional<Answer> starting_answer(SweepBudget& budget, std::span<const ComputeInput> inputs,
                                      std::optional<KnownAnswer> known) {
    if (known && known->answer.outcome == kSolved) {
        budget.base = std::max(known->work_steps, kMinBase);
        return std::move(known->answer);
    }
    return compute_within_budget(budget, inputs);
}

std::vector<OutputItem> answer_outputs(const ModelRegistry& registry, std::string_view key, const Answer& answer) {
    Answer outputs_only;
    outputs_only.values = answer.values;
    outputs_only.value = answer.value;
    outputs_only.unit = answer.unit;
    outputs_only.solved_for = answer.solved_for;
    return answer_outputs(registry, key, std::move(outputs_only));
}

std::vector<OutputItem> answer_outputs(const ModelRegistry& registry, std::string_view key, Answer&& answer) {
    std::vector<OutputItem> items;
    if (const ProcedureSpec* procedure = find_record_by_key(registry.procedures, key)) {
        items.reserve(answer.values.size());
        for (AnswerValue& v : answer.values) {
            std::string meaning;
            for (const OutputSpec& o : procedure->outputs)
                if (o.symbol == v.name) {
                    meaning = o.meaning;
                    break;
                }
            items.push_back({std::move(v.name), std::move(v.unit), std::move(meaning), std::move(v.value)});
        }
        return items;
    }
    if (!answer.value) return items;
    OutputItem item;
    item.name = answer.solved_for.value_or("");
    item.unit = answer.unit.value_or("");
    if (const RelationSpec* relation = find_record_by_key(registry.relations, key))
        for (const SymbolSpec& s : relation->symbols)
            if (s.name == item.name) {
                item.meaning = s.desc;
                break;
            }
    item.value = Json::number(*answer.value);
    items.push_back(std::move(item));
    return items;
}

std::vector<OutputItem> sample_outputs(const ModelRegistry& registry, std::string_view key, Answer&& answer) {
    // Only a procedure's answer has values; a relation's has its one value.
    if (answer.values.empty()) return answer_outputs(registry, key, std::move(answer));
    std::vector<OutputItem> items;
    items.reserve(answer.values.size());
    for (AnswerValue& v : answer.values) items.push_back({std::move(v.name), std::move(v.unit), {}, std::move(v.value)});
    return items;
}

namespace {

// The evaluations held back, of a count limit of 400, for the sweeps after the first and after a map: a
// sweep whose curve needs refining (a resonance, swings about the user's answer) may otherwise take them
// all, and the axes after it draw nothing. A further sweep, refined where it needs it, fits in it.
constexpr std::uint64_t kFurtherShare = 120;

// Bounds a stage to the evaluations left but the share held for the sweeps after it, while it lives; a
// stage keeps at least half of what is left (a map that is sized by it still has its checks to make).
class StageShare {
public:
    StageShare(SweepBudget& budget, bool hold) : budget_(budget) {
        if (!hold) return;
        const std::uint64_t limit = sweep_count_limit(budget);
        const std::uint64_t share = kFurtherShare * std::min<std::uint64_t>(limit, kSweepCap) / kSweepCap;
        const std::uint64_t left = limit > budget.count ? limit - budget.count : 0;
        budget.stage_end = std::max(limit > share ? limit - share : 0, budget.count + left / 2);
    }
    ~StageShare() { budget_.stage_end.reset(); }
    StageShare(const StageShare&) = delete;
    StageShare& operator=(const StageShare&) = delete;

private:
    SweepBudget& budget_;
};

// The figure stages in their fixed order. Each yields a part or nothing and none stops the sequence;
// several look at how many figures exist, so that the generic ones appear only when the specific ones
// did not.
void run_figure_stages(SweepBudget& budget, const FigureSetting& setting, std::vector<SweepAxis> axes,
                       std::vector<Figure>& figures) {
    const FigureContext& context = setting.context;
    // The parts are kept until every stage has run, so that the first can say which sweeps are left out.
    std::vector<FigurePart> parts;
    auto push = [&](std::optional<FigurePart> part) {
        if (part && parts.size() < kMaxFigures) parts.push_back(std::move(*part));
    };
    std::vector<std::string> swept;  // the labels of the axes a sweep drew
    // The axes whose sweep the budget ran out on: its checks stopped, a budget that could compute no more
    // when it ended, or no evaluations left for a try.
    std::vector<const SweepAxis*> spent;
    auto tried = [&](const SweepAxis& axis, bool drew) {
        if (drew) swept.push_back(axis.label);
        else if (!budget_can_compute(budget) || std::ranges::find(budget.stopped, axis.label) != budget.stopped.end())
            spent.push_back(&axis);
    };

    // 1. The first sweep. A budget that cannot compute now ends every sweep of the call.
    std::size_t s = 0;
    if (!budget_can_compute(budget)) {
        axes.clear();
    } else if (!axes.empty()) {
        const std::uint64_t r = remaining_evaluations(budget);
        const std::uint64_t points = std::min<std::uint64_t>(41, std::max(std::min<std::uint64_t>(r, 9), r * 2 / 5));
        const StageShare share(budget, axes.size() >= 2);
        budget.last_sweep = axes.size() == 1;
        auto part = sweep_plot_figure(budget, context, axes.front(), points);
        budget.last_sweep = false;
        if (part) s = 1;
        tried(axes.front(), part.has_value());
        push(std::move(part));
    }

    // 2 to 4. Choices, logic texts, genotypes.
    if (!context.series.empty()) push(choice_figure(budget, context));
    push(truth_table_figure(context, budget));
    for (FigurePart& part : genotype_figure(context, budget)) push(std::move(part));

    // 5. The shapes of the outputs: every candidate is made, the first two that exist are drawn.
    std::optional<FigurePart> shapes[] = {
        network_figure(context),
        plane_points_figure(context),
        complex_roots_figure(budget, context, axes),
        entries_figure(context),
        matrix_output_figure(context),
        bar_chart_figure(context, 2),
        letter_shift_figure(context),
    };
    std::size_t shown = 0;
    for (auto& part : shapes)
        if (part && shown < 2) {
            push(std::move(part));
            ++shown;
        }

    auto unresolved = [&](const SweepAxis& a) {
        return std::ranges::find(budget.unresolved, a.label) != budget.unresolved.end();
    };

    // 6. A short text output over the first two axes, when both change a whole input value, unless a
    // sweep found one of them finer than it can follow (a map is no coarser than a curve). It is drawn
    // once the stages after it have taken their evaluations: where its texts give way to one another is
    // located with what they leave.
    // After a first sweep that took more than half the evaluations refining its curve, a map keeps the
    // further sweep's share too, where there is one to try (else the map is sized by all that is left).
    std::optional<std::size_t> map_at;
    MapFinish finish_map;
    if (axes.size() >= 2 && axes[0].text_output && axes[0].kind == SweepAxis::Kind::Whole &&
        axes[1].kind == SweepAxis::Kind::Whole && !axes[0].text && !axes[1].text && !unresolved(axes[0]) &&
        !unresolved(axes[1])) {
        const StageShare share(budget, 2 * budget.count > sweep_count_limit(budget) && std::ranges::any_of(axes.begin() + static_cast<std::ptrdiff_t>(s), axes.end(),
                                                           [&](const SweepAxis& a) { return !unresolved(a); }));
        if (auto map = grid_sweep_map(budget, context, axes[0], axes[1]); map && parts.size() < kMaxFigures) {
            map_at = parts.size();
            finish_map = std::move(*map);
            parts.emplace_back();
        }
    }

    // 7. Further sweeps: from the axis after a first sweep that drew, else again from the first, until one
    // draws, with two tries at most. An axis whose curve a sweep proved finer than it can follow is passed
    // over without a try (fewer points would fare no better), so that the axes after it get theirs.
    auto further_points = [&] {
        const std::uint64_t r = remaining_evaluations(budget);
        return std::max(std::min<std::uint64_t>(r, 9), r * 3 / 5);
    };
    constexpr int kFurtherTries = 2;
    int tries = 0;
    for (std::size_t k = s; k < axes.size() && tries < kFurtherTries && parts.size() < 3; ++k) {
        if (unresolved(axes[k])) continue;
        const std::uint64_t points = further_points();
        if (points <= 4) {
            spent.push_back(&axes[k]);  // the budget is gone before its try
            break;
        }
        ++tries;
        budget.last_sweep = true;
        auto part = sweep_plot_figure(budget, context, axes[k], std::min<std::uint64_t>(points, 29));
        budget.last_sweep = false;
        const bool drew = part.has_value();
        tried(axes[k], drew);
        push(std::move(part));
        if (drew) break;
    }

    // 8. Growing prefixes of word inputs.
    if (parts.size() < 2) push(word_prefix_figure(budget, context));

    // 9. Fall-backs, stopping at the first that draws.
    if (parts.size() < 2) push(values_side_by_side_figure(context, 2));
    if (parts.empty()) push(bar_chart_figure(context, 1));
    if (parts.empty()) push(values_side_by_side_figure(context, 1));

    if (map_at) parts[*map_at] = finish_map(budget);

    // A sweep tried and left out, for a curve the evaluations could not follow or for want of them, is
    // named once in the first figure's caption, with the one reason that held last: the user who misses
    // it learns why. A sweep tried again and drawn is not left out.
    std::vector<std::string> unfollowed, short_of;
    auto left_out = [&](const SweepAxis& a, std::vector<std::string>& names) {
        if (std::ranges::find(swept, a.label) != swept.end()) return;
        std::string name = sweep_axis_name(a);
        if (std::ranges::find(unfollowed, name) == unfollowed.end() && std::ranges::find(short_of, name) == short_of.end())
            names.push_back(std::move(name));
    };
    for (const SweepAxis& a : axes)
        if (unresolved(a)) left_out(a, unfollowed);
    for (const SweepAxis* a : spent) left_out(*a, short_of);
    auto say = [&](const std::vector<std::string>& names, std::string_view one, std::string_view several) {
        if (names.empty() || parts.empty()) return;
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
        parts.front().caption += (names.size() == 1 ? " The sweep over " : " The sweeps over ") + list +
                                 std::string(names.size() == 1 ? one : several);
    };
    say(unfollowed, " is left out: the evaluations could not follow its curve closely enough to draw it true.",
        " are left out: the evaluations could not follow their curves closely enough to draw them true.");
    say(short_of, " is left out: the budget of a request's figures ran out before its curve was followed.",
        " are left out: the budget of a request's figures ran out before their curves were followed.");
    for (FigurePart& part : parts) push_figure_svg(setting.caption_suffix, setting.slug_base, figures, std::move(part));
}

}  // namespace

std::vector<Figure> figures_for_answer(const ModelRegistry& registry, std::string_view key,
                                       std::span<const ComputeInput> inputs, std::optional<std::string_view> target,
                                       std::optional<std::uint64_t> budget_cap, std::optional<double> ms,
                                       std::optional<KnownAnswer> known, SweepClock clock) {
    SweepBudget budget = make_sweep_budget(registry, key, target, budget_cap, ms, std::move(clock));
    std::optional<Answer> answer = starting_answer(budget, inputs, std::move(known));
    if (!answer) return {};
    std::vector<OutputItem> outputs = answer_outputs(registry, key, *answer);
    if (outputs.empty()) return {};
    FigureSetting setting = build_figure_context(registry, key, *answer, std::move(outputs), inputs);
    CategoryPalette categories;
    setting.context.categories = &categories;
    std::vector<SweepAxis> axes = plan_sweep_axes(budget, setting.context, find_sweep_axes(setting.context, inputs));
    std::vector<Figure> figures;
    run_figure_stages(budget, setting, std::move(axes), figures);
    return figures;
}

std::string write_figure_list(std::span<const Figure> figures) {
    std::string out = "[";
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"slug\":";
        write_json_string(out, figures[i].slug);
        out += ",\"title\":";
        write_json_string(out, figures[i].title);
        out += ",\"svg\":";
        write_json_string(out, figures[i].svg);
        out += ",\"caption\":";
        write_json_string(out, figures[i].caption);
        out += '}';
    }
    out += ']';
    return out;
}

}  // namespace vorn
