// The self-test's run and report over fake calls: the fixed layout of every line, the capped lists with
// their full counts, the verdict and its exit code, the thread count, and the verbose stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "selftest.h"

namespace selftest_test {

namespace {

using namespace zemrak;

// A model of `count` capabilities k0, k1, ... in one topic; every one computes, has one drawn figure,
// an explanation, a question read as its own capability, and a formula that typesets.
struct FakeModel {
    std::vector<IndexModel> index;
    ModelDescription description;
    std::set<std::string> no_form, unsolved, crashing, undrawn, misread, in_alternatives;

    explicit FakeModel(int count) {
        IndexModel model{"quantum_physics", "Quantum Physics", "physics", "", "1", {{"Topic", {}}}};
        for (int i = 0; i < count; ++i) {
            const std::string key = "k" + std::to_string(i);
            model.topics[0].caps.push_back({key, "Name " + key, "procedure"});
            CapData cap;
            cap.question = "question " + key;
            cap.eq = {{"E = 1", 0}};
            cap.math = vorn::Json::array({vorn::Json::string("i"), vorn::Json::string("E")});
            cap.conditions = {vorn::Json::string("E > 0")};
            cap.cond_math = {std::nullopt};
            description.caps.emplace(key, std::move(cap));
        }
        index.push_back(std::move(model));
    }

    SelftestCalls calls() const {
        SelftestCalls c;
        c.title = "ZEMRAK Quantum Physics";
        c.model_ids = {"quantum_physics"};
        c.index = [this]() -> const std::vector<IndexModel>& { return index; };
        c.description = [this](std::size_t) -> const ModelDescription& { return description; };
        c.build_form = [this](std::string_view key) -> std::optional<CapFormInit> {
            if (no_form.contains(std::string(key))) return std::nullopt;
            CapFormInit form;
            form.capability_key = key;
            return form;
        };
        c.compute = [this](std::size_t, const CapFormInit& form) {
            if (crashing.contains(form.capability_key)) throw vorn::InternalFault("a broken invariant");
            ComputeResult result;
            if (unsolved.contains(form.capability_key)) {
                result.outcome = "INVALID_INPUT";
                result.message = "cannot read n";
            } else {
                result.outcome = "SOLVED";
                result.solved = true;
                result.explanation = "because";
            }
            return std::pair{result, "request " + form.capability_key};
        };
        c.figures = [this](std::string_view request) {
            const std::string key(request.substr(std::string_view("request ").size()));
            FigureImage figure{key + "-live-1", "", "", "<svg/>", std::make_shared<const FigureRaster>()};
            if (undrawn.contains(key)) figure.image = nullptr;
            return std::vector<FigureImage>{figure};
        };
        c.ask = [this](std::string_view question) -> std::optional<AskReading> {
            const std::string key(question.substr(std::string_view("question ").size()));
            AskReading reading;
            reading.hit.model_id = "quantum_physics";
            reading.hit.key = misread.contains(key) || in_alternatives.contains(key) ? "other" : key;
            if (in_alternatives.contains(key)) {
                SearchHitRow own;
                own.model_id = "quantum_physics";
                own.key = key;
                reading.alternatives = {reading.hit, own};
            }
            return reading;
        };
        c.typesetter = [this] {
            return SelftestCalls::Typesetter([this](const vorn::Json&, float) -> std::optional<std::string> {
                (void)this;
                return std::nullopt;
            });
        };
        c.parallelism = 4;
        return c;
    }
};

struct Report {
    int code = -1;
    std::vector<std::string> lines;
    std::string err;

    bool has(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::size_t starting(std::string_view prefix) const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); });
    }
    const std::string& summary() const { return lines.back(); }
};

Report run(const SelftestCalls& calls) {
    std::ostringstream out, err;
    Report r;
    r.code = run_selftest(calls, out, err);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    r.err = err.str();
    EXPECT_TRUE(out.str().ends_with("\n"));
    return r;
}

TEST(Selftest, PassingReport) {
    FakeModel model(3);
    model.misread = {"k1"};
    model.in_alternatives = {"k2"};
    const Report r = run(model.calls());
    ASSERT_GE(r.lines.size(), 6u);
    EXPECT_EQ(r.lines[0], "ZEMRAK Quantum Physics 1.2.0 self-test: 1 models");
    EXPECT_EQ(r.lines[1], "model                       caps  solved  figures  explain        ms");
    EXPECT_EQ(r.lines[1].size(), 68u);
    EXPECT_TRUE(r.lines[2].starts_with("quantum_physics                3       3        3        3 ")) << r.lines[2];
    EXPECT_EQ(r.lines[2].size(), 68u);
    EXPECT_EQ(r.lines[3], "ASK example_questions=3 read_as_own_capability=1 (33.3%) own_in_top6=2 (66.7%)")
        << "one read as its own, one with its own among the alternatives, one read as another; none fails";
    EXPECT_EQ(r.lines[4], "MATH formulas=3 typeset=3 (100.00%) shown_as_text=0 conditions=3 "
                          "conditions_with_typeset_math=0 failed=0");
    EXPECT_TRUE(r.summary().starts_with("SUMMARY models=1 capabilities=3 solved=3 not_answered=0 crashed=0 figures=3 "
                                        "(capabilities with figures 3) figures_not_drawn=0 explained=3 slowest="))
        << r.summary();
    EXPECT_TRUE(r.summary().ends_with("s threads=4 => PASS")) << r.summary();
    EXPECT_NE(r.summary().find("ms (quantum_physics/k"), std::string::npos);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "") << "quiet unless verbose";
}

TEST(Selftest, FailuresListedAndCounted) {
    FakeModel model(50);
    // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
    for (int i = 0; i < 45; ++i) model.unsolved.insert(std::string("k").append(std::to_string(i)));
    model.no_form = {"k45"};
    model.crashing = {"k46"};
    model.undrawn = {"k47", "k48"};
    const Report r = run(model.calls());
    EXPECT_EQ(r.starting("  not answered: "), 40u) << "at most 40 listed";
    EXPECT_TRUE(r.has("  not answered: quantum_physics/k0: INVALID_INPUT cannot read n"));
    EXPECT_FALSE(r.has("  not answered: quantum_physics/k45: not in the model's data")) << "the 46th is not listed";
    EXPECT_TRUE(r.has("  crashed: quantum_physics/k46"));
    EXPECT_TRUE(r.has("  figure not drawn: quantum_physics/k47#k47-live-1"));
    EXPECT_TRUE(r.has("  figure not drawn: quantum_physics/k48#k48-live-1"));
    EXPECT_TRUE(r.summary().starts_with("SUMMARY models=1 capabilities=50 solved=3 not_answered=46 crashed=1 "
                                        "figures=3 (capabilities with figures 3) figures_not_drawn=2 explained=3 "))
        << "unsolved answers draw no figures; a crash draws none either: " << r.summary();
    EXPECT_TRUE(r.summary().ends_with("=> FAIL"));
    EXPECT_EQ(r.code, 1);
}

// Any single fault fails the run, whatever else passed.
TEST(Selftest, OneFaultFails) {
    const struct {
        std::set<std::string> FakeModel::*fault;
        const char* key;
        const char* line;
        const char* count;
    } cases[] = {
        {&FakeModel::no_form, "k1", "  not answered: quantum_physics/k1: not in the model's data", " not_answered=1 "},
        {&FakeModel::unsolved, "k0", "  not answered: quantum_physics/k0: INVALID_INPUT cannot read n", " not_answered=1 "},
        {&FakeModel::crashing, "k1", "  crashed: quantum_physics/k1", " crashed=1 "},
        {&FakeModel::undrawn, "k0", "  figure not drawn: quantum_physics/k0#k0-live-1", " figures_not_drawn=1 "},
    };
    for (const auto& c : cases) {
        FakeModel model(2);
        (model.*c.fault).insert(c.key);
        const Report r = run(model.calls());
        EXPECT_TRUE(r.has(c.line)) << c.line;
        EXPECT_NE(r.summary().find(c.count), std::string::npos) << r.summary();
        EXPECT_TRUE(r.summary().ends_with("=> FAIL")) << c.line;
        EXPECT_EQ(r.code, 1) << c.line;
    }
}

TEST(Selftest, NothingCheckedFails) {
    FakeModel model(2);
    model.index[0].id = "another_model";  // the built-in model is not in the index
    const Report r = run(model.calls());
    EXPECT_TRUE(r.lines[2].starts_with("quantum_physics                0       0        0        0 ")) << r.lines[2];
    EXPECT_TRUE(r.has("ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)"));
    EXPECT_TRUE(r.has("MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0 "
                      "conditions_with_typeset_math=0 failed=0"));
    EXPECT_TRUE(r.summary().starts_with("SUMMARY models=1 capabilities=0 solved=0 not_answered=0 crashed=0 "));
    EXPECT_TRUE(r.summary().ends_with("=> FAIL")) << "a run that checked nothing does not pass";
    EXPECT_EQ(r.code, 1);
}

TEST(Selftest, FormulaFailures) {
    FakeModel model(25);
    for (auto& [key, cap] : model.description.caps) cap.cond_math = {vorn::Json::string("c")};
    SelftestCalls calls = model.calls();
    calls.typesetter = [] {
        return SelftestCalls::Typesetter([](const vorn::Json& formula, float size) -> std::optional<std::string> {
            if (formula.is_string()) return std::nullopt;  // the conditions typeset
            return "bad node at " + std::to_string(static_cast<int>(size));
        });
    };
    const Report r = run(calls);
    EXPECT_EQ(r.starting("  formula not typeset: "), 20u);
    EXPECT_EQ(r.starting("  formula not typeset: quantum_physics/k"), 20u);
    EXPECT_NE(std::find_if(r.lines.begin(), r.lines.end(),
                           [](const std::string& l) { return l.ends_with(": bad node at 21"); }),
              r.lines.end());
    EXPECT_TRUE(r.has("MATH formulas=25 typeset=0 (0.00%) shown_as_text=25 conditions=25 "
                      "conditions_with_typeset_math=25 failed=25"));
    EXPECT_EQ(r.code, 1);

    calls.typesetter = [] {
        return SelftestCalls::Typesetter([](const vorn::Json& formula, float) -> std::optional<std::string> {
            if (formula.is_string()) return "no condition";
            return std::nullopt;
        });
    };
    const Report conditions = run(calls);
    EXPECT_EQ(conditions.starting("  formula not typeset: "), 20u);
    for (const std::string& line : conditions.lines)
        if (line.starts_with("  formula not typeset: ")) {
            EXPECT_TRUE(line.ends_with(" (condition): no condition")) << line;
        }
    EXPECT_TRUE(conditions.has("MATH formulas=25 typeset=25 (100.00%) shown_as_text=0 conditions=25 "
                               "conditions_with_typeset_math=0 failed=25"));
    EXPECT_EQ(conditions.code, 1);
}

TEST(Selftest, Threads) {
    EXPECT_EQ(selftest_threads(32u), 8u);
    EXPECT_EQ(selftest_threads(8u), 8u);
    EXPECT_EQ(selftest_threads(3u), 3u);
    EXPECT_EQ(selftest_threads(std::nullopt), 2u);
    EXPECT_EQ(selftest_threads(0u), 2u);

    FakeModel model(1);
    SelftestCalls calls = model.calls();
    calls.parallelism = 32;
    EXPECT_TRUE(run(calls).summary().ends_with(" threads=8 => PASS"));
    calls.parallelism = std::nullopt;
    EXPECT_TRUE(run(calls).summary().ends_with(" threads=2 => PASS"));
}

TEST(Selftest, Verbose) {
    FakeModel model(2);
    model.crashing = {"k1"};
    SelftestCalls calls = model.calls();
    calls.verbose = true;
    const Report r = run(calls);
    EXPECT_TRUE(r.err.starts_with("start quantum_physics\n")) << r.err;
    EXPECT_NE(r.err.find("quantum_physics/k1: a broken invariant"), std::string::npos) << r.err;
    EXPECT_TRUE(r.has("  crashed: quantum_physics/k1"));

    ASSERT_EQ(::setenv("ZEMRAK_SELFTEST_VERBOSE", "", 1), 0);
    EXPECT_TRUE(selftest_verbose_requested()) << "set, even empty, is verbose";
    ASSERT_EQ(::unsetenv("ZEMRAK_SELFTEST_VERBOSE"), 0);
    EXPECT_FALSE(selftest_verbose_requested());
}

TEST(Selftest, ResultsSortedByModel) {
    CheckResults results;
    for (std::size_t position : {2u, 0u, 1u, 0u}) {
        ModelCheck check;
        check.capabilities = results.size();
        results.emplace_back(position, check);
    }
    sort_check_results(results);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].first, 0u);
    EXPECT_EQ(results[0].second.capabilities, 1u) << "stable: finish order among equals";
    EXPECT_EQ(results[1].second.capabilities, 3u);
    EXPECT_EQ(results[2].first, 1u);
    EXPECT_EQ(results[3].first, 2u);
}

}  // namespace

}  // namespace selftest_test
