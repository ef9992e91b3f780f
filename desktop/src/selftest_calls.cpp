// The self-test of this program: its calls are the shell's own (the compute request, the question
// reader, the figures of a result, a headless GUI context with the program's fonts).
#include <sched.h>

#include <iostream>
#include <thread>
#include <variant>

#include "compute.h"
#include "lib.h"
#include "math_gui.h"
#include "search.h"
#include "selftest.h"

namespace zemrak {

namespace {

// The processors this process may run on (its affinity, as a machine of 32 restricted to 2 allows 2),
// else the machine's count; nothing when neither can be read.
std::optional<unsigned> machine_parallelism() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? std::nullopt : std::optional(n);
}

}  // namespace

SelftestCalls real_selftest_calls() {
    SelftestCalls calls;
    calls.title = window_title();
    for (const BundledModel& model : bundled_models()) calls.model_ids.emplace_back(model.id);
    calls.index = []() -> const std::vector<IndexModel>& { return bundled_index(); };
    calls.description = [](std::size_t position) -> const ModelDescription& { return model_description(position); };
    calls.build_form = [](std::string_view key) { return build_capability_form(key); };
    calls.compute = [](std::size_t position, const CapFormInit& form) {
        ComputeOutput output = compute_request(bundled_models()[position], form);
        return std::pair{std::move(output.result), std::move(output.request_text)};
    };
    calls.figures = [](std::string_view request_text) {
        return figures_for_result(&quantum_physics::model_registry, request_text, false, 1.0f);
    };
    calls.ask = [](std::string_view question) -> std::optional<AskReading> {
        // On a worker's stack, as the window reads its questions.
        AskResult result = ask_on_worker([question] { return ask_question(question); });
        if (AskReading* reading = std::get_if<AskReading>(&result)) return std::move(*reading);
        return std::nullopt;
    };
    calls.typesetter = [] {
        // One GUI context for the whole check, with the fonts laid out inside its first frame.
        auto gui = std::make_shared<HeadlessGui>();
        return SelftestCalls::Typesetter([gui](const vorn::Json& formula, float size) -> std::optional<std::string> {
            auto typeset = formula_typesets(gui->fonts(), formula, size);
            if (typeset) return std::nullopt;
            return std::move(typeset.error());
        });
    };
    calls.parallelism = machine_parallelism();
    calls.verbose = selftest_verbose_requested();
    return calls;
}

int run_selftest() { return run_selftest(real_selftest_calls(), std::cout, std::cerr); }

}  // namespace zemrak
