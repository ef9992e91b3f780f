// The self-test's run: the workers that compute every capability with its figures, the ASK and MATH
// checks on the calling thread, and the report in its fixed layout.
#include "selftest.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ostream>

namespace zemrak {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kMaxThreads = 8;
constexpr unsigned kUnknownParallelism = 2;
constexpr std::size_t kListedNotAnswered = 40;
constexpr std::size_t kListedNotDrawn = 40;
constexpr std::size_t kListedFormulaFailures = 20;

// Milliseconds since `start`; 0 when the clock reads earlier.
double ms_since(Clock::time_point start) {
    const auto elapsed = Clock::now() - start;
    return elapsed.count() < 0 ? 0.0 : std::chrono::duration<double, std::milli>(elapsed).count();
}

// printf-style formatting into a text (g++ 12 has no std::format).
[[gnu::format(printf, 1, 2)]] std::string format(const char* pattern, ...) {
    std::va_list args;
    va_start(args, pattern);
    std::va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    va_end(again);
    return text;
}

double percent(std::uint64_t count, std::uint64_t of) {
    return 100.0 * static_cast<double>(count) / static_cast<double>(of == 0 ? 1 : of);
}

std::string label_of(std::string_view model_id, std::string_view key) {
    return std::string(model_id) + "/" + std::string(key);
}

// One capability of the worker check, its outcome entered into `check`.
void check_capability(const SelftestCalls& calls, std::size_t position, std::string_view key, ModelCheck& check,
                      std::ostream& err, std::mutex& err_mutex) {
    ++check.capabilities;
    const std::string label = label_of(calls.model_ids[position], key);
    const Clock::time_point start = Clock::now();

    bool crashed = false;
    std::optional<CapFormInit> form;
    std::optional<ComputeResult> result;
    std::vector<FigureImage> figures;
    try {
        form = calls.build_form(key);
        if (form) {
            auto [computed, request_text] = calls.compute(position, *form);
            if (computed.solved) figures = calls.figures(request_text);
            result = std::move(computed);
        }
    } catch (const std::exception& fault) {
        // This capability only: the run goes on with the next one.
        crashed = true;
        figures.clear();
        if (calls.verbose) {
            std::lock_guard lock(err_mutex);
            err << "internal fault in " << label << ": " << fault.what() << '\n' << std::flush;
        }
    }

    const double ms = ms_since(start);
    if (ms > check.slowest_ms) {
        check.slowest_ms = ms;
        check.slowest_label = label;
    }

    if (crashed) {
        check.crashed.push_back(label);
    } else if (!form) {
        check.not_answered.push_back(label + ": not in the model's data");
    } else if (!result->solved) {
        check.not_answered.push_back(label + ": " + result->outcome + " " + result->message);
    } else {
        ++check.solved;
        if (result->explanation) ++check.explained;
    }
    if (!figures.empty()) {
        ++check.capabilities_with_figures;
        for (const FigureImage& figure : figures) {
            ++check.figures;
            if (!figure.image) check.not_drawn.push_back(label + "#" + figure.slug);
        }
    }
}

ModelCheck check_model(const SelftestCalls& calls, std::size_t position, std::ostream& err, std::mutex& err_mutex) {
    ModelCheck check;
    const Clock::time_point start = Clock::now();
    if (const IndexModel* model = find_index_model(calls.index(), calls.model_ids[position]))
        for (const IndexTopic& topic : model->topics)
            for (const IndexCap& cap : topic.caps) check_capability(calls, position, cap.key, check, err, err_mutex);
    check.ms = ms_since(start);
    return check;
}

// The positions of the built-in models that the index lists, once per listing, in index order.
std::vector<std::size_t> indexed_positions(const SelftestCalls& calls) {
    std::vector<std::size_t> positions;
    for (const IndexModel& model : calls.index())
        for (std::size_t p = 0; p < calls.model_ids.size(); ++p)
            if (model.id == calls.model_ids[p]) positions.push_back(p);
    return positions;
}

void ask_check(const SelftestCalls& calls, std::ostream& out) {
    std::uint64_t questions = 0, read_as_own = 0, own_in_top6 = 0;
    for (std::size_t position : indexed_positions(calls)) {
        const std::string& model_id = calls.model_ids[position];
        for (const auto& [key, cap] : calls.description(position).caps) {
            if (cap.question.empty()) continue;
            ++questions;
            const std::optional<AskReading> reading = calls.ask(cap.question);
            if (!reading) continue;
            auto is_own = [&](const SearchHitRow& hit) { return hit.model_id == model_id && hit.key == key; };
            if (is_own(reading->hit)) {
                ++read_as_own;
                ++own_in_top6;
            } else if (std::any_of(reading->alternatives.begin(), reading->alternatives.end(), is_own)) {
                ++own_in_top6;
            }
        }
    }
    out << format("ASK example_questions=%llu read_as_own_capability=%llu (%.1f%%) own_in_top6=%llu (%.1f%%)\n",
                  static_cast<unsigned long long>(questions), static_cast<unsigned long long>(read_as_own),
                  percent(read_as_own, questions), static_cast<unsigned long long>(own_in_top6),
                  percent(own_in_top6, questions));
}

// Returns the number of formulas that did not typeset.
std::size_t math_check(const SelftestCalls& calls, std::ostream& out) {
    std::uint64_t formulas = 0, typeset = 0, conditions = 0, conditions_typeset = 0;
    std::vector<std::string> failures;
    const SelftestCalls::Typesetter typesets = calls.typesetter();
    for (std::size_t position : indexed_positions(calls)) {
        const std::string& model_id = calls.model_ids[position];
        for (const auto& [key, cap] : calls.description(position).caps) {
            if (!cap.eq.empty() || cap.math) ++formulas;
            if (cap.math) {
                if (std::optional<std::string> error = typesets(*cap.math, 21.0f))
                    failures.push_back(label_of(model_id, key) + ": " + *error);
                else
                    ++typeset;
            }
            conditions += cap.conditions.size();
            for (const std::optional<vorn::Json>& condition : cap.cond_math) {
                if (!condition) continue;
                if (std::optional<std::string> error = typesets(*condition, 15.5f))
                    failures.push_back(label_of(model_id, key) + " (condition): " + *error);
                else
                    ++conditions_typeset;
            }
        }
    }
    for (std::size_t i = 0; i < failures.size() && i < kListedFormulaFailures; ++i)
        out << "  formula not typeset: " << failures[i] << '\n';
    out << format("MATH formulas=%llu typeset=%llu (%.2f%%) shown_as_text=%llu conditions=%llu "
                  "conditions_with_typeset_math=%llu failed=%zu\n",
                  static_cast<unsigned long long>(formulas), static_cast<unsigned long long>(typeset),
                  percent(typeset, formulas), static_cast<unsigned long long>(formulas - typeset),
                  static_cast<unsigned long long>(conditions), static_cast<unsigned long long>(conditions_typeset),
                  failures.size());
    return failures.size();
}

}  // namespace

bool selftest_verbose_requested() { return std::getenv("ZEMRAK_SELFTEST_VERBOSE") != nullptr; }

unsigned selftest_threads(std::optional<unsigned> parallelism) {
    if (!parallelism || *parallelism == 0) return kUnknownParallelism;
    return std::min(*parallelism, kMaxThreads);
}

void sort_check_results(CheckResults& results) {
    std::stable_sort(results.begin(), results.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void selftest_worker(const SelftestCalls& calls, std::atomic<std::size_t>& counter, std::mutex& results_mutex,
                     CheckResults& results, std::ostream& err) {
    static std::mutex err_mutex;
    while (true) {
        const std::size_t position = counter.fetch_add(1);
        if (position >= calls.model_ids.size()) return;
        if (calls.verbose) {
            std::lock_guard lock(err_mutex);
            err << "start " << calls.model_ids[position] << '\n' << std::flush;
        }
        ModelCheck check = check_model(calls, position, err, err_mutex);
        std::lock_guard lock(results_mutex);
        results.emplace_back(position, std::move(check));
    }
}

int run_selftest(const SelftestCalls& calls, std::ostream& out, std::ostream& err) {
    const Clock::time_point start = Clock::now();
    out << calls.title << " 1.2.0 self-test: " << calls.model_ids.size() << " models\n" << std::flush;

    const unsigned threads = selftest_threads(calls.parallelism);
    std::atomic<std::size_t> counter{0};
    std::mutex results_mutex;
    CheckResults results;
    auto started = run_threads(threads, kWorkerStackSize,
                               [&] { selftest_worker(calls, counter, results_mutex, results, err); });
    if (!started) throw vorn::InternalFault("a self-test thread starts: " + started.error());
    sort_check_results(results);

    out << format("%-26s %5s %7s %8s %8s %9s\n", "model", "caps", "solved", "figures", "explain", "ms");
    ModelCheck total;
    for (const auto& [position, check] : results) {
        out << format("%-26s %5llu %7llu %8llu %8llu %9.0f\n", calls.model_ids[position].c_str(),
                      static_cast<unsigned long long>(check.capabilities), static_cast<unsigned long long>(check.solved),
                      static_cast<unsigned long long>(check.figures), static_cast<unsigned long long>(check.explained),
                      check.ms);
        total.capabilities += check.capabilities;
        total.solved += check.solved;
        total.figures += check.figures;
        total.capabilities_with_figures += check.capabilities_with_figures;
        total.explained += check.explained;
        total.not_answered.insert(total.not_answered.end(), check.not_answered.begin(), check.not_answered.end());
        total.crashed.insert(total.crashed.end(), check.crashed.begin(), check.crashed.end());
        total.not_drawn.insert(total.not_drawn.end(), check.not_drawn.begin(), check.not_drawn.end());
        if (check.slowest_ms > total.slowest_ms) {
            total.slowest_ms = check.slowest_ms;
            total.slowest_label = check.slowest_label;
        }
    }
    for (std::size_t i = 0; i < total.not_answered.size() && i < kListedNotAnswered; ++i)
        out << "  not answered: " << total.not_answered[i] << '\n';
    for (const std::string& label : total.crashed) out << "  crashed: " << label << '\n';
    for (std::size_t i = 0; i < total.not_drawn.size() && i < kListedNotDrawn; ++i)
        out << "  figure not drawn: " << total.not_drawn[i] << '\n';
    out << std::flush;

    ask_check(calls, out);
    const std::size_t formula_failures = math_check(calls, out);

    // A run that checked no capability proves nothing, so it does not pass.
    const bool pass = total.capabilities > 0 && total.solved == total.capabilities && total.crashed.empty() &&
                      total.not_drawn.empty() && formula_failures == 0;
    out << format("SUMMARY models=%zu capabilities=%llu solved=%llu not_answered=%zu crashed=%zu figures=%llu "
                  "(capabilities with figures %llu) figures_not_drawn=%zu explained=%llu slowest=%.0fms (%s) "
                  "total=%.1fs threads=%u => %s\n",
                  calls.model_ids.size(), static_cast<unsigned long long>(total.capabilities),
                  static_cast<unsigned long long>(total.solved), total.not_answered.size(), total.crashed.size(),
                  static_cast<unsigned long long>(total.figures),
                  static_cast<unsigned long long>(total.capabilities_with_figures), total.not_drawn.size(),
                  static_cast<unsigned long long>(total.explained), total.slowest_ms, total.slowest_label.c_str(),
                  ms_since(start) / 1000.0, threads, pass ? "PASS" : "FAIL")
        << std::flush;
    return pass ? 0 : 1;
}

}  // namespace zemrak
