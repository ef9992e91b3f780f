// The figure entry's JSON side: what a figure request is read as, and the reuse of the answer that the
// compute entry of the same thread has just given for the very same request.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/lib.h"
#include "figure_engine_support.h"

namespace figures_request_test {

using namespace vorn;
using namespace vorn::test;

namespace {

// A text that does not parse is reported without stopping the test: EXPECT_TRUE only records the
// failure, so an empty request is returned instead of dereferencing a missing result.
FigureRequest read(std::string_view text) {
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? read_figure_request(*parsed) : FigureRequest{};
}

TEST(FigureRequest, BudgetAndMs) {
    // A budget counts only when it is written as a whole number from 0 to 2^64 - 1: 4e2 and 400.0
    // equal 400 but give none, and 18446744073709551616 is one too many. A time must be a finite
    // number above 0, so 0, -1 and the overflowing 1e999 give none. A budget of 0 is kept and
    // differs from an absent one.
    const struct {
        const char* request;
        std::optional<std::uint64_t> budget;
        std::optional<double> ms;
    } cases[] = {
        {R"({"budget":400,"ms":50})", 400, 50.0},
        {R"({"budget":"400"})", std::nullopt, std::nullopt},
        {R"({"budget":4e2,"ms":0})", std::nullopt, std::nullopt},
        {R"({"budget":400.0,"ms":-1})", std::nullopt, std::nullopt},
        {R"({"budget":-1,"ms":1e999})", std::nullopt, std::nullopt},
        {R"({"budget":0,"ms":0.25})", 0, 0.25},
        {R"({"budget":18446744073709551615})", 18446744073709551615ull, std::nullopt},
        {R"({"budget":18446744073709551616})", std::nullopt, std::nullopt},
        {R"({"budget":null,"ms":"50"})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const FigureRequest request = read(c.request);
        EXPECT_EQ(request.budget, c.budget) << c.request;
        EXPECT_EQ(request.ms, c.ms) << c.request;
    }
}

TEST(FigureRequest, KeyInputsAndTarget) {
    // Each of the four elements yields one input, so a malformed one keeps its place in the list
    // instead of vanishing and shifting those behind it.
    const FigureRequest pairs = read(R"({"key":"k","inputs":[["v",1],[3,"x"],["v"],"loose"],"target":"T"})");
    EXPECT_EQ(pairs.key, "k");
    EXPECT_EQ(pairs.target, "T");
    // Stops the test on a wrong count, since the indexing below would read past the end.
    ASSERT_EQ(pairs.inputs.size(), 4u);
    EXPECT_EQ(pairs.inputs[0], (ComputeInput{"v", InputValue::integer(1)}));
    EXPECT_EQ(pairs.inputs[1], (ComputeInput{"", InputValue::text("x")})) << "a name that is not a string";
    EXPECT_EQ(pairs.inputs[2], (ComputeInput{"v", InputValue::json(Json::null())})) << "a pair without value";
    EXPECT_EQ(pairs.inputs[3], (ComputeInput{"", InputValue::json(Json::null())})) << "not a pair at all";

    const FigureRequest odd = read(R"({"key":7,"inputs":"x","target":null})");
    EXPECT_EQ(odd.key, "");
    EXPECT_TRUE(odd.inputs.empty());
    EXPECT_FALSE(odd.target);
    EXPECT_TRUE(read("[1,2]").inputs.empty()) << "a request that is no object asks nothing";

    // Inputs may also come as an object of names and values. This builds 70 members, n0 to n69,
    // six more than the limit, with a comma before each but the first because a trailing one would
    // not parse.
    std::string many = R"({"inputs":{)";
    for (int i = 0; i < 70; ++i) {
        if (i) many += ',';
        many += "\"n";
        many += std::to_string(i);
        many += "\":";
        many += std::to_string(i);
    }
    many += "}}";
    const FigureRequest limited = read(many);
    ASSERT_EQ(limited.inputs.size(), kMaxFigureInputs);
    EXPECT_EQ(limited.inputs.front().name, "n0");
    EXPECT_EQ(limited.inputs.back().name, "n63") << "the first 64 in order";
}

constexpr const char* kRequest = R"({"key":"track_height","inputs":{"x":"2 m"},"target":null})";

// The runner answers only while the test allows it, from any thread: what is drawn after that can only
// come from a remembered answer.
std::atomic<bool> answering{false};

void script_answers() {
    // The flag is read at each call, so a test can switch the runner off after the script is
    // installed. While it is on, an x of 2 gives y = 6.
    runner_script().answer = [](const ProcedureInputs& in) {
        if (!answering) return refused("not now");
        return solved({{"y", Json::number(number_input(in, "x") * 3)}});
    };
}

TEST(FigureListJson, ReusesTheAnswerOfThisThreadOnly) {
    const ModelRegistry registry = figure_registry();
    script_answers();
    answering = true;
    ASSERT_NE(compute_json(registry, kRequest).find("SOLVED"), std::string::npos);
    // From here on every new computation is refused, so a figure in the list below proves that the
    // answer above was reused.
    answering = false;

    const std::string list = figure_list_json(registry, kRequest, frozen_clock());
    auto parsed = parse_json(list);
    ASSERT_TRUE(parsed && parsed->is_array()) << list;
    ASSERT_FALSE(parsed->items().empty()) << "drawn from the remembered answer";
    EXPECT_NE(list.find("\"slug\":\"track-height"), std::string::npos);
    EXPECT_EQ(figure_list_json(registry, kRequest, frozen_clock()), list) << "the entry leaves the answer in place";

    std::string elsewhere;
    // The script is installed again inside the new thread, and the result is read only after the
    // join, so the two threads never touch the string at once.
    std::thread fresh([&] {
        script_answers();
        elsewhere = figure_list_json(registry, kRequest);
    });
    fresh.join();
    EXPECT_EQ(elsewhere, "[]") << "a fresh thread has no answer and must compute, which is refused";

    EXPECT_EQ(figure_list_json(registry, R"({"key":"track_height","inputs":{"x":"2  m"},"target":null})"), "[]")
        << "the key text must match byte for byte";
    (void)compute_json(registry, R"({"key":"track_height","inputs":{"x":"oops"},"target":null})");
    // This is the request that drew figures above; with the runner still off it cannot be computed
    // anew.
    EXPECT_EQ(figure_list_json(registry, kRequest), "[]") << "a computation that failed forgets the answer";
}

// The sweeps read the clock handed in: one past the time window at every reading after the start draws
// the values without a sweep, one that never moves draws the sweeps however long they take.
TEST(FigureListJson, SweepsReadTheClockHandedIn) {
    const ModelRegistry registry = figure_registry();
    script_answers();
    // Stays on while the lists are drawn, because a sweep needs fresh computations beyond the
    // remembered answer.
    answering = true;
    ASSERT_NE(compute_json(registry, kRequest).find("SOLVED"), std::string::npos);
    auto titles = [&](SweepClock clock) {
        std::vector<std::string> out;
        const auto list = parse_json(figure_list_json(registry, kRequest, std::move(clock)));
        if (list && list->is_array())
            for (const Json& figure : list->items())
                if (const Json* title = figure.find("title"); title && title->is_string()) out.push_back(title->text());
        return out;
    };
    auto sweeps = [](const std::vector<std::string>& list) {
        return std::ranges::count_if(list, [](const std::string& t) { return t.ends_with(" varies"); });
    };
    const std::vector<std::string> still = titles(still_sweep_clock());
    EXPECT_GE(sweeps(still), 1) << "no time limit: the sweeps are drawn";
    EXPECT_EQ(titles(frozen_clock()), still) << "any clock that never moves draws the same";
    // The flag lives outside the clock so that every copy of the clock shares it; otherwise a copy
    // could give the start reading again.
    bool started = false;
    const std::vector<std::string> late = titles([&started] {
        const std::chrono::steady_clock::time_point start{};
        if (!started) {
            started = true;
            return start;
        }
        return start + std::chrono::seconds(1);
    });
    // Without this check the count of 0 below would also hold for an empty list.
    EXPECT_FALSE(late.empty()) << "the values are drawn without the sweeps";
    EXPECT_EQ(sweeps(late), 0) << "every reading after the start is past the window";
    // The flag outlives the test, so it is put back to its initial state.
    answering = false;
}

TEST(FigureListJson, RequestsThatDoNotRead) {
    const ModelRegistry registry = figure_registry();
    // The last text is valid JSON but no object; the others are empty, broken or incomplete. All
    // of them give an empty list, not an error.
    for (const char* text : {"", "{", "not json", "{\"key\":\"track_height\",}", "[[[[", "\"text\""})
        EXPECT_EQ(figure_list_json(registry, text), "[]") << text;
}

}  // namespace

}  // namespace figures_request_test
