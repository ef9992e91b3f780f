// The self-test (`zemrak --selftest`): every capability of every built-in model computes its worked
// example with all its figures drawn, every formula typesets, and the example questions are read back;
// the report goes to standard output and the verdict becomes the exit code.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app.h"

namespace zemrak {

// What one worker found in one model.
struct ModelCheck {
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;    // labels
    std::vector<std::string> not_drawn;  // label#slug
    double slowest_ms = 0;
    std::string slowest_label;
    std::uint64_t capabilities = 0;
    std::uint64_t solved = 0;
    std::uint64_t figures = 0;
    std::uint64_t capabilities_with_figures = 0;
    std::uint64_t explained = 0;
    double ms = 0;
};

// (position of the built-in model, its check), in the order the models finished.
using CheckResults = std::vector<std::pair<std::size_t, ModelCheck>>;

// Everything the self-test calls, so that a test can put fakes in: the real ones are real_selftest_calls().
struct SelftestCalls {
    std::string title;                   // the window title for the banner
    std::vector<std::string> model_ids;  // the built-in models, by position
    std::function<const std::vector<IndexModel>&()> index;
    std::function<const ModelDescription&(std::size_t position)> description;
    std::function<std::optional<CapFormInit>(std::string_view key)> build_form;
    // The form computed on the calling thread: the result and the request text it sent.
    std::function<std::pair<ComputeResult, std::string>(std::size_t position, const CapFormInit& form)> compute;
    // The figures of the request just computed on the calling thread, drawn at scale 1 in the light theme.
    std::function<std::vector<FigureImage>(std::string_view request_text)> figures;
    // The reading of a question; nothing when it fell back to the closest capabilities.
    std::function<std::optional<AskReading>(std::string_view question)> ask;
    // Opens a typesetter with the program's fonts (a GUI context inside a frame) for the MATH check; it
    // gives the error text of a formula that does not typeset, nothing for one that does.
    using Typesetter = std::function<std::optional<std::string>(const vorn::Json& formula, float size)>;
    std::function<Typesetter()> typesetter;
    std::optional<unsigned> parallelism;  // of the machine; none when it cannot be read
    bool verbose = false;
};

// The calls of this program: the embedded index and description, the shell's compute request and question
// reader, the figures of a result, a headless GUI context; verbose when ZEMRAK_SELFTEST_VERBOSE is set.
SelftestCalls real_selftest_calls();

// Whether ZEMRAK_SELFTEST_VERBOSE is set, with any value, even an empty one.
bool selftest_verbose_requested();

// Worker threads for that many models' worth of parallelism: at most 8, 2 when unknown.
unsigned selftest_threads(std::optional<unsigned> parallelism);

// Stable, by model position.
void sort_check_results(CheckResults& results);

// One worker: takes models by the counter until none is left, checks each, appends its result; when
// verbose, says on `err` which model it starts and what fault it meets.
void selftest_worker(const SelftestCalls& calls, std::atomic<std::size_t>& counter, std::mutex& results_mutex,
                     CheckResults& results, std::ostream& err);

// The whole run: the report on `out` (and, verbose, what each worker starts and meets on `err`);
// 0 for PASS, 1 for FAIL.
int run_selftest(const SelftestCalls& calls, std::ostream& out, std::ostream& err);

}  // namespace zemrak
