// Matching with the engine, Match values and their methods, and the method table of Pattern values.
#include <algorithm>

#include "runtime/pyre_engine.h"
#include "runtime/utf8.h"

namespace vorn {

namespace {

// Set when this thread's engine state is gone (thread exit); a plain bool outlives every thread-local.
thread_local bool engine_torn_down = false;

// The steps a counting program has taken in the call under way, and where the call must stop.
struct StepCount {
    std::uint64_t steps = 0;
    std::uint64_t limit = 0;
};

// Called before every item of a counting program: one step; past the limit the search ends with an
// error of its own, which reads as the match limit's.
int count_step(pcre2_callout_block*, void* data) {
    auto* count = static_cast<StepCount*>(data);
    return ++count->steps > count->limit ? PCRE2_ERROR_CALLOUT : 0;
}

// Match data kept for reuse: a few, so that a scan nested in another (a match read while the text
// around it is still being scanned) finds one too.
constexpr std::size_t kSpareMatchData = 4;

// The engine's per-thread matching state: the limits that keep a search from running away, the
// counter of the counting programs, the JIT's stack, and the spare match data that successive scans
// reuse instead of allocating.
struct EngineThread {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jit_stack = nullptr;
    std::vector<pcre2_match_data*> spares;  // free ones, the last taken first
    StepCount count;

    EngineThread() {
        context = pcre2_match_context_create(nullptr);
        if (context == nullptr) throw InternalFault("the regular-expression engine is out of memory");
        pcre2_set_match_limit(context, kReMatchLimit);
        pcre2_set_heap_limit(context, kReHeapLimitKiB);
        // Only counting programs have callouts; the others never call it.
        pcre2_set_callout(context, count_step, &count);
        jit_stack = pcre2_jit_stack_create(32 * 1024, 32 * 1024 * 1024, nullptr);
        if (jit_stack != nullptr) pcre2_jit_stack_assign(context, nullptr, jit_stack);
        spares.reserve(kSpareMatchData);
    }
    ~EngineThread() {
        engine_torn_down = true;
        for (pcre2_match_data* md : spares) pcre2_match_data_free(md);
        pcre2_jit_stack_free(jit_stack);
        pcre2_match_context_free(context);
    }
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;
};

EngineThread& engine_thread() {
    if (engine_torn_down) throw InternalFault("a regular expression was matched while its thread was ending");
    thread_local EngineThread state;
    return state;
}

constexpr std::size_t kKeepSpareTextBytes = 4096;

pcre2_match_data* new_match_data(std::uint32_t pairs) {
    pcre2_match_data* md = pcre2_match_data_create(pairs, nullptr);
    if (md == nullptr) throw InternalFault("the regular-expression engine is out of memory");
    return md;
}

PyError engine_run_error(int rc) {
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_CALLOUT:  // the call's steps counted beyond the same limit
        return PyError{ErrKind::Unsupported,
                       "re search beyond the limit of " + std::to_string(kReMatchLimit) + " backtracking steps"};
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
        return PyError{ErrKind::Unsupported, "re search beyond the limit of " + std::to_string(kReHeapLimitKiB / 1024) +
                                                 " MiB of backtracking memory"};
    default: return regex_error(engine_message(rc));
    }
}

std::size_t char_index(const PyValue& subject, std::int64_t byte_offset) {
    const auto& cell = subject.payload<StrCell>();
    if (cell.ascii()) return static_cast<std::size_t>(byte_offset);
    return utf8_length(std::string_view(cell.s).substr(0, static_cast<std::size_t>(byte_offset)));
}

}  // namespace

ReScan::ReScan(const RePattern& pattern, std::string_view text)
    : pattern_(&pattern),
      text_(text.data() == nullptr ? std::string_view("") : text),
      limit_(kReCallWorkLimit + kReCallStepsPerByte * text_.size()),
      shares_left_(limit_) {
    EngineThread& et = engine_thread();
    const auto pairs = static_cast<std::uint32_t>(pattern.group_count + 1);
    pcre2_match_data* md = nullptr;
    if (!et.spares.empty()) {
        md = et.spares.back();
        et.spares.pop_back();
        if (pcre2_get_ovector_count(md) < pairs) {
            pcre2_match_data_free(md);
            md = nullptr;
        }
    }
    match_data_ = md != nullptr ? md : new_match_data(std::max<std::uint32_t>(pairs, 16));
}

ReScan::~ReScan() {
    // Match data keeps the engine's backtracking memory, which a long text can make large: it is only
    // kept after short texts.
    auto* md = static_cast<pcre2_match_data*>(match_data_);
    EngineThread& et = engine_thread();
    if (text_.size() <= kKeepSpareTextBytes && et.spares.size() < kSpareMatchData) {
        et.spares.push_back(md);
        return;
    }
    pcre2_match_data_free(md);
}

namespace {

// A share below this is not worth a run that may have to be repeated by counting.
constexpr std::uint64_t kReMinShare = 64;

int engine_match(const pcre2_code* code, std::string_view text, std::size_t from, std::uint32_t options,
                 pcre2_match_data* md, pcre2_match_context* context) {
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    int rc = pcre2_match(code, subject, text.size(), from, options, md, context);
    // A JIT stack too small for this subject: the interpreter, bounded by the heap limit, goes on.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(code, subject, text.size(), from, options | PCRE2_NO_JIT, md, context);
    return rc;
}

}  // namespace

Result<bool> ReScan::find(std::size_t from, ReAnchor anchor) {
    auto* md = static_cast<pcre2_match_data*>(match_data_);
    EngineThread& et = engine_thread();
    const std::uint32_t options = utf_checked_ ? PCRE2_NO_UTF_CHECK : 0;
    // The options that anchor a program at match time; the counting program is anchored so, if at all.
    const std::uint32_t anchoring =
        anchor == ReAnchor::None ? 0 : PCRE2_ANCHORED | (anchor == ReAnchor::Both ? PCRE2_ENDANCHORED : 0);
    // The start positions this search may try, each at least one byte after the one before.
    const std::uint64_t positions = anchor == ReAnchor::None ? text_.size() - std::min(from, text_.size()) + 1 : 1;
    if (!counting_) {
        const std::uint64_t share = std::min<std::uint64_t>(kReMatchLimit, shares_left_ / positions);
        if (share >= kReMinShare) {
            const pcre2_code* code = pattern_->program->code;
            std::uint32_t plain_options = options | anchoring;
            // Anchored by compilation the JIT runs it; anchored at match time only the interpreter can.
            if (anchor != ReAnchor::None) {
                if (const pcre2_code* anchored = anchored_program(*pattern_->program, anchor == ReAnchor::Both)) {
                    code = anchored;
                    plain_options = options;
                }
            }
            pcre2_set_match_limit(et.context, static_cast<std::uint32_t>(share));
            const int rc = engine_match(code, text_, from, plain_options, md, et.context);
            // At the full limit a position that runs out is refused as before; a smaller share only
            // says that this position needs its steps counted.
            if (rc != PCRE2_ERROR_MATCHLIMIT || share == kReMatchLimit) {
                const std::uint64_t tried = rc >= 0 ? pcre2_get_startchar(md) - from + 1 : positions;
                shares_left_ -= std::min(shares_left_, tried * share);
                return found(rc);
            }
        }
        counting_ = true;
    }
    const pcre2_code* counting = TRY(counting_program(*pattern_->program));
    pcre2_set_match_limit(et.context, kReMatchLimit);
    et.count = StepCount{counted_, limit_};
    const int rc = engine_match(counting, text_, from, options | anchoring, md, et.context);
    counted_ = et.count.steps;
    return found(rc);
}

Result<bool> ReScan::found(int rc) {
    auto* md = static_cast<pcre2_match_data*>(match_data_);
    if (rc == PCRE2_ERROR_NOMATCH) {
        utf_checked_ = true;
        found_pairs_ = 0;
        return false;
    }
    if (rc < 0) return fail(engine_run_error(rc));
    utf_checked_ = true;
    // rc is 0 only when the match data holds too few pairs, which the constructor rules out.
    found_pairs_ = rc == 0 ? static_cast<int>(pcre2_get_ovector_count(md)) : rc;
    return true;
}

ReSpan ReScan::span(std::size_t group) const noexcept {
    if (group >= static_cast<std::size_t>(found_pairs_)) return kReAbsent;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(static_cast<pcre2_match_data*>(match_data_));
    const PCRE2_SIZE s = ov[2 * group], e = ov[2 * group + 1];
    if (s == PCRE2_UNSET || e == PCRE2_UNSET) return kReAbsent;
    // A group never ends before it starts in what this module hands out.
    return {static_cast<std::int64_t>(s), static_cast<std::int64_t>(std::max(s, e))};
}

void ReScan::append_spans(std::vector<ReSpan>& out) const {
    for (std::size_t g = 0; g <= pattern_->group_count; ++g) out.push_back(span(g));
}

std::pair<std::size_t, std::size_t> char_range_to_bytes(std::string_view text, std::int64_t pos,
                                                        std::optional<std::int64_t> endpos) {
    auto to_byte = [&](std::int64_t k) { return k <= 0 ? 0 : utf8_offset(text, static_cast<std::size_t>(k)); };
    const std::size_t start = to_byte(pos);
    const std::size_t end = endpos ? to_byte(*endpos) : text.size();
    return {start, end};
}

PyValue make_match(const RePattern& pattern, const PyValue& subject, std::vector<ReSpan> captures) {
    auto* m = new ReMatch;
    PyValue match = PyValue::from_cell(Kind::Match, m);
    m->spans = std::move(captures);
    m->group_names = pattern.group_names;
    m->subject = subject;
    return match;
}

Result<PyValue> regex_match_at(const RePattern& pattern, std::string_view mode, const PyValue& subject,
                               std::int64_t pos) {
    const std::string_view text = subject.as_str();
    std::size_t start = 0;
    if (subject.payload<StrCell>().ascii()) start = static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, static_cast<std::int64_t>(text.size())));
    else start = char_range_to_bytes(text, pos).first;
    // match and fullmatch are the search anchored at the start (and at the end of the text), so a
    // match from a later position counts only where it begins exactly there.
    const ReAnchor anchor = mode == "search" ? ReAnchor::None : mode == "match" ? ReAnchor::Start : ReAnchor::Both;
    ReScan scan(pattern, text);
    if (!TRY(scan.find(start, anchor))) return PyValue::none();
    std::vector<ReSpan> spans;
    spans.reserve(pattern.group_count + 1);
    scan.append_spans(spans);
    return make_match(pattern, subject, std::move(spans));
}

// ---- Match methods -----------------------------------------------------------------------------------

namespace {

Result<std::size_t> select_group(const ReMatch& m, const PyValue& g) {
    if (g.is(Kind::Str)) {
        for (const auto& [name, index] : *m.group_names)
            if (name == g.as_str()) return index;
        return index_error();
    }
    if (g.is(Kind::Int) && g.as_int() >= 0 && static_cast<std::uint64_t>(g.as_int()) < m.spans.size())
        return static_cast<std::size_t>(g.as_int());
    return index_error();
}

PyValue group_text_or(const ReMatch& m, std::size_t k, const PyValue& absent) {
    const auto [s, e] = m.spans[k];
    if (s < 0) return absent;
    return make_str(m.subject.as_str().substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s)));
}

}  // namespace

Result<PyValue> match_group_value(const ReMatch& m, const PyValue& group) {
    const std::size_t k = TRY(select_group(m, group));
    return group_text_or(m, k, PyValue::none());
}

Result<PyValue> match_group_value(const PyValue& match, const PyValue& group) {
    return match_group_value(match.payload<ReMatch>(), group);
}

Result<PyValue> match_groups_tuple(const ReMatch& m, std::span<const PyValue> groups) {
    ValueVec items;
    items.reserve(groups.size());
    for (const PyValue& g : groups) items.push_back(TRY(match_group_value(m, g)));
    return make_tuple(std::move(items));
}

Result<PyValue> match_method(const ReMatch& m, std::string_view name, std::span<const PyValue> args) {
    const PyValue group = args.empty() ? PyValue::integer(0) : args[0];
    if (name == "group") {
        if (args.empty()) return group_text_or(m, 0, PyValue::none());
        if (args.size() == 1) return match_group_value(m, args[0]);
        return match_groups_tuple(m, args);
    }
    if (name == "groups" || name == "groupdict") {
        const PyValue fallback = args.empty() ? PyValue::none() : args[0];
        if (name == "groups") {
            ValueVec items;
            items.reserve(m.spans.size() - 1);
            for (std::size_t k = 1; k < m.spans.size(); ++k) items.push_back(group_text_or(m, k, fallback));
            return make_tuple(std::move(items));
        }
        std::vector<ValuePair> pairs;
        pairs.reserve(m.group_names->size());
        for (const auto& [gname, index] : *m.group_names) pairs.emplace_back(make_str(gname), group_text_or(m, index, fallback));
        return make_dict(std::move(pairs));
    }
    if (name == "start" || name == "end" || name == "span") {
        const std::size_t k = TRY(select_group(m, group));
        const auto [s, e] = m.spans[k];
        const std::int64_t cs = s < 0 ? -1 : static_cast<std::int64_t>(char_index(m.subject, s));
        const std::int64_t ce = e < 0 ? -1 : static_cast<std::int64_t>(char_index(m.subject, e));
        if (name == "start") return PyValue::integer(cs);
        if (name == "end") return PyValue::integer(ce);
        return make_tuple({PyValue::integer(cs), PyValue::integer(ce)});
    }
    return unsupported("Match." + std::string(name));
}

Result<PyValue> match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args) {
    return match_method(match.payload<ReMatch>(), name, args);
}

// ---- Pattern methods ---------------------------------------------------------------------------------

Result<PyValue> regex_pattern_method(const RePattern& pattern, std::string_view name, std::span<const PyValue> args) {
    const bool is_sub = name == "sub";
    const bool is_find = name == "search" || name == "match" || name == "fullmatch";
    if (!is_sub && !is_find && name != "findall" && name != "split") return unsupported("re." + std::string(name));
    if (args.size() < (is_sub ? 2u : 1u)) return type_error(std::string(name) + "()");
    const PyValue text = is_sub ? args[1] : args[0];  // held for the whole call
    if (!text.is(Kind::Str)) return type_error("a str is required");
    if (is_sub) return regex_sub(pattern, args[0], text);
    // The start position of search, match, fullmatch and findall; the most splits of split.
    const std::int64_t number = args.size() > 1 ? TRY(value_to_i64(args[1])) : 0;
    if (is_find) return regex_match_at(pattern, name, text, number);
    if (name == "findall") return regex_findall(pattern, text.as_str(), number);
    return regex_split(pattern, text.as_str(), number);
}

Result<PyValue> regex_pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args) {
    return regex_pattern_method(pattern.payload<RePattern>(), name, args);
}

}  // namespace vorn
