// Helpers the model's test folders share: short value makers, the committed tables read as rows of
// fields, the twelve-digit comparison, a result as one line of text, a fresh work budget (with the
// working precision kept), and compute requests through the JSON entry with the model's own registry,
// the parts of the reply tests read, the check of a refusal the engine makes before any procedure runs,
// the rows of the committed answer tables, and the outcomes of the documented questions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"
#include "numeric/pympf.h"
#include "runtime/error.h"
#include "runtime/py.h"

namespace quantum_physics {

// A context of its own for a procedure a test calls directly, without inputs as typed: it lives until the
// end of the full expression that calls the procedure.
inline RunContext& direct_run(RunContext&& run = {}) { return run; }

}  // namespace quantum_physics

namespace model_test {

inline vorn::PyValue i(std::int64_t n) { return vorn::PyValue::integer(n); }

using quantum_physics::direct_run;
inline vorn::PyValue f(double x) { return vorn::PyValue::floating(x); }

// The lines of a committed table under tests/data, each split at its tabs. A table that cannot be
// read fails the test.
inline std::vector<std::vector<std::string>> read_tsv(const std::string& file) {
    const std::string path = std::string(VORN_TEST_DATA) + "/" + file;
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read the table " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(std::move(fields));
    }
    return rows;
}

// The rows of a committed table whose first field is `kind`, for tables that hold rows of several kinds.
inline std::vector<std::vector<std::string>> read_tsv_rows(const std::string& file, const std::string& kind) {
    std::vector<std::vector<std::string>> out;
    for (auto& r : read_tsv(file))
        if (r.at(0) == kind) out.push_back(std::move(r));
    return out;
}

// Within one unit of the twelfth significant digit of want; exactly 0 when want is 0.
inline ::testing::AssertionResult twelve_digits(double got, double want) {
    if (want == 0 ? got == 0 : std::abs(got - want) <= std::pow(10.0, std::floor(std::log10(std::abs(want))) - 11))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " vs " << want;
}

// A result as one line: the repr of the value, or "<kind>: <message>" of the error.
inline std::string outcome_text(const vorn::Result<vorn::PyValue>& r) {
    if (r) return vorn::value_repr(*r);
    return std::string(vorn::error_kind_name(r.error().kind)) + ": " + r.error().message;
}

// One direct call of a procedure: its result, the outcome_text it must give, and why the row is there.
struct CallCase {
    vorn::Result<vorn::PyValue> got;
    const char* want;
    const char* why;
};

inline void expect_call_cases(std::span<const CallCase> cases) {
    for (const auto& c : cases) EXPECT_EQ(outcome_text(c.got), c.want) << c.why;
}

// The text of a sweep of computations on four threads at once and then on this one: all the same, as
// every thread builds its own constants and tables.
inline void expect_threads_agree(const std::function<std::string()>& sweep) {
    std::string results[4];
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&r, &sweep] { r = sweep(); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    EXPECT_EQ(results[0], sweep());
}

// No operation limit, and no limit hit: the state a test that sets a limit leaves behind it.
inline void reset_budget() {
    vorn::set_budget_limit(UINT64_MAX);
    vorn::clear_budget_hit();
}

// Every test starts and ends with reset_budget().
class FreshBudget : public ::testing::Test {
protected:
    void SetUp() override { reset_budget(); }
    void TearDown() override { reset_budget(); }
};

// A fresh budget, and the thread's working precision as it was before the test, whatever the test
// sets it to: for tests of procedures that raise the precision and must put it back.
class KeptPrecision : public FreshBudget {
protected:
    void SetUp() override {
        saved_ = vorn::working_precision();
        FreshBudget::SetUp();
    }
    void TearDown() override {
        vorn::working_precision() = saved_;
        FreshBudget::TearDown();
    }

private:
    std::uint64_t saved_ = 53;
};

// The parsed reply to a request text.
inline vorn::Json reply_to(const std::string& request) {
    const std::string text = vorn::compute_json(quantum_physics::model_registry(), request);
    auto reply = vorn::parse_json(text);
    if (!reply) ADD_FAILURE() << "reply is no JSON: " << text;
    return reply ? std::move(*reply) : vorn::Json::null();
}

// The answer to a request text as the engine forms it, before the reply is written.
inline vorn::Answer answer_to(const std::string& request) {
    const auto parsed = vorn::parse_json(request);
    if (!parsed || !parsed->is_object()) {
        ADD_FAILURE() << "request is no JSON object: " << request;
        return vorn::Answer{};
    }
    const vorn::Json* key = parsed->find("key");
    const std::vector<vorn::ComputeInput> inputs = vorn::request_inputs(parsed->find("inputs"));
    return vorn::compute_capability(quantum_physics::model_registry(), key && key->is_string() ? key->text() : "",
                                    inputs, std::nullopt);
}

inline std::string text_of(const vorn::Json& reply, const char* member) {
    const vorn::Json* m = reply.find(member);
    return m != nullptr && m->is_string() ? m->text() : std::string();
}

// The value of the output `name` in the reply's values list; null when it is not there.
inline vorn::Json output(const vorn::Json& reply, const std::string& name) {
    const vorn::Json* values = reply.find("values");
    if (values == nullptr || !values->is_array()) return vorn::Json::null();
    for (const vorn::Json& v : values->items())
        if (v.is_array() && v.items().size() >= 2 && v.items()[0].text() == name) return v.items()[1];
    return vorn::Json::null();
}

inline double number(const vorn::Json& v) { return v.is_number() ? v.number_as_double().value_or(NAN) : NAN; }

// One output value against the expected one: texts equal, numbers within `relative` (0: bit for bit),
// lists item by item. An expected 0 is always met exactly, sign included: the procedures snap and
// round their zeros to 0.0.
inline ::testing::AssertionResult output_agrees(const vorn::Json& got, const vorn::Json& want, double relative) {
    if (want.is_array()) {
        if (!got.is_array() || got.items().size() != want.items().size())
            return ::testing::AssertionFailure() << vorn::write_json(got) << " vs " << vorn::write_json(want);
        for (std::size_t k = 0; k < want.items().size(); ++k)
            if (auto r = output_agrees(got.items()[k], want.items()[k], relative); !r) return r << " (item " << k << ")";
        return ::testing::AssertionSuccess();
    }
    if (!want.is_number()) {
        if (got == want) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << vorn::write_json(got) << " vs " << vorn::write_json(want);
    }
    const double x = number(got), y = number(want);
    if (relative == 0 || y == 0 ? x == y && std::signbit(x) == std::signbit(y)
                                : std::abs(x - y) <= relative * std::abs(y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x << " vs " << y;
}

// How one named output must agree with its expected value.
using OutputCheck = std::function<::testing::AssertionResult(const std::string& name, const vorn::Json& got,
                                                              const vorn::Json& want)>;

// Every output within `relative`, as output_agrees takes it.
inline OutputCheck within_relative(double relative) {
    return [relative](const std::string&, const vorn::Json& got, const vorn::Json& want) {
        return output_agrees(got, want, relative);
    };
}

// Outputs as [[name, value, ...], ...] against the expected [[name, value], ...]: the same names in the
// same order, each value as `check` takes it.
inline void expect_outputs(const vorn::Json& got, const vorn::Json& want, const OutputCheck& check) {
    ASSERT_TRUE(got.is_array() && want.is_array()) << vorn::write_json(got);
    ASSERT_EQ(got.items().size(), want.items().size()) << vorn::write_json(got);
    for (std::size_t k = 0; k < want.items().size(); ++k) {
        const vorn::Json& w = want.items()[k];
        const vorn::Json& g = got.items()[k];
        const std::string name = w.items()[0].text();
        EXPECT_EQ(g.items()[0].text(), name) << "output order";
        EXPECT_TRUE(check(name, g.items()[1], w.items()[1])) << name;
    }
}

inline void expect_outputs(const vorn::Json& got, const vorn::Json& want, double relative) {
    expect_outputs(got, want, within_relative(relative));
}

// One answer of a committed table: the reply to `request` has `outcome`, and for a refusal the
// `message`, for an answer the outputs `values` (the JSON text of [[name, value], ...]).
inline void expect_answer(const std::string& request, const std::string& outcome, const std::string& message,
                          const std::string& values, const OutputCheck& check) {
    SCOPED_TRACE(request);
    const vorn::Json reply = reply_to(request);
    ASSERT_EQ(text_of(reply, "outcome"), outcome) << vorn::write_json(reply);
    if (outcome != "SOLVED") {
        EXPECT_EQ(text_of(reply, "message"), message);
        return;
    }
    const vorn::Json* got = reply.find("values");
    ASSERT_NE(got, nullptr) << vorn::write_json(reply);
    expect_outputs(*got, *vorn::parse_json(values), check);
}

inline void expect_answer(const std::string& request, const std::string& outcome, const std::string& message,
                          const std::string& values, double relative) {
    expect_answer(request, outcome, message, values, within_relative(relative));
}

// Every row of kind `kind` of a committed table of answers, each "<kind> <why> <request> <outcome>
// <message> <values>", through expect_answer; a table with fewer than `min_rows` such rows fails.
inline void expect_table_answers(const std::string& file, const std::string& kind, std::size_t min_rows,
                                 const OutputCheck& check) {
    const auto rows = read_tsv_rows(file, kind);
    ASSERT_GE(rows.size(), min_rows) << "missing oracle table " << file;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1));
        expect_answer(r.at(2), r.at(3), r.at(4), r.at(5), check);
    }
}

inline void expect_table_answers(const std::string& file, const std::string& kind, std::size_t min_rows,
                                 double relative) {
    expect_table_answers(file, kind, min_rows, within_relative(relative));
}

// Every row of kind "documented" of a committed table of answers, each "documented <why> <request>
// <outcome> <message> <values>": the outputs it names, with the digits the capabilities'
// documentation states, must come back exactly. A table with fewer than `min_rows` such rows fails.
inline void expect_documented_answers(const std::string& file, std::size_t min_rows) {
    const auto rows = read_tsv_rows(file, "documented");
    ASSERT_GE(rows.size(), min_rows) << "missing documented answers in " << file;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at(1) + "\n" + r.at(2));
        const vorn::Json reply = reply_to(r.at(2));
        ASSERT_EQ(text_of(reply, "outcome"), r.at(3)) << vorn::write_json(reply);
        const auto stated = vorn::parse_json(r.at(5));
        ASSERT_TRUE(stated) << r.at(5);
        for (const vorn::Json& pair : stated->items()) {
            const std::string name = pair.items()[0].text();
            EXPECT_TRUE(output_agrees(output(reply, name), pair.items()[1], 0.0)) << name;
        }
    }
}

// The lines of a reply after its capability's own assumptions (the outputs shown as 0 or left out for their
// size), in the reply's order.
inline std::vector<std::string> added_lines(const vorn::Json& reply, const std::string& key) {
    const vorn::ProcedureSpec* p = vorn::find_record_by_key(quantum_physics::model_registry().procedures, key);
    std::vector<std::string> out;
    const vorn::Json* lines = reply.find("assumptions");
    if (!p || !lines || !lines->is_array()) return out;
    for (std::size_t k = p->assumptions.size(); k < lines->items().size(); ++k) out.push_back(lines->items()[k].text());
    return out;
}

// Each row "<why> <request> <outcome> <message> <values> <lines>" of a committed table of answers whose
// outputs reach the ends of the doubles: the outcome, the refusal's message, the values the row states to
// twelve digits (an exact 0 for one shown as 0) and the lines after the assumptions, in the reply's order
// or, where `any_order`, in any. A table with fewer than `min_rows` rows fails.
inline void expect_answers_with_lines(const std::string& file, std::size_t min_rows, bool any_order) {
    const auto rows = read_tsv(file);
    ASSERT_GE(rows.size(), min_rows) << "missing oracle table " << file;
    for (const auto& row : rows) {
        const std::string &why = row.at(0), &request = row.at(1), &outcome = row.at(2), &message = row.at(3);
        SCOPED_TRACE(why + ": " + request);
        const vorn::Json reply = reply_to(request);
        ASSERT_EQ(text_of(reply, "outcome"), outcome) << vorn::write_json(reply);
        EXPECT_EQ(text_of(reply, "message"), message);
        const auto values = vorn::parse_json(row.at(4));
        ASSERT_TRUE(values && values->is_array());
        for (const vorn::Json& v : values->items()) {
            const std::string& name = v.items()[0].text();
            EXPECT_TRUE(twelve_digits(number(output(reply, name)), v.items()[1].number_as_double().value_or(NAN))) << name;
        }
        const auto lines = vorn::parse_json(row.at(5));
        ASSERT_TRUE(lines && lines->is_array());
        std::vector<std::string> want;
        for (const vorn::Json& l : lines->items()) want.push_back(l.text());
        std::vector<std::string> got = added_lines(reply, vorn::parse_json(request)->find("key")->text());
        if (any_order) {
            std::sort(want.begin(), want.end());
            std::sort(got.begin(), got.end());
        }
        EXPECT_EQ(got, want);
    }
}

// The engine's messages for a failure of the program and for an answer its check withholds.
inline constexpr const char* kDefect =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it with the question.";
inline constexpr const char* kWithheld = "I computed a value but it did not pass the checks, so I am not showing it.";

// A request and the outcome and message its reply must carry; `why` says what the case shows.
struct ExpectedReply {
    const char* request;
    const char* outcome;
    std::string message;
    const char* why;
};

inline void expect_replies(std::span<const ExpectedReply> cases) {
    for (const ExpectedReply& c : cases) {
        const vorn::Json reply = reply_to(c.request);
        EXPECT_EQ(text_of(reply, "outcome"), c.outcome) << c.why << "\n" << vorn::write_json(reply);
        EXPECT_EQ(text_of(reply, "message"), c.message) << c.why;
    }
}

// Every documented question of the capabilities `keys` gives the outcome its form names: an answered
// one with its own inputs and with those of each of its checks, the others with the inputs (a JSON
// object text) that `unanswered` holds for the question. Returns the number of questions asked.
inline int expect_documented_outcomes(const std::set<std::string>& keys,
                                      const std::map<std::string, std::string>& unanswered) {
    const vorn::ModelRegistry& registry = quantum_physics::model_registry();
    int seen = 0;
    for (const vorn::ProcedureSpec& p : registry.procedures) {
        if (!keys.contains(p.key)) continue;
        for (const vorn::Json& form : registry.forms) {
            const std::string q = form.find("q")->text();
            if (std::find(p.questions.begin(), p.questions.end(), q) == p.questions.end()) continue;
            SCOPED_TRACE(q);
            ++seen;
            std::vector<std::string> inputs;
            if (const vorn::Json* given = form.find("inputs")) {
                inputs.push_back(vorn::write_json(*given));
                for (const vorn::Json& check : form.find("checks")->items())
                    inputs.push_back(vorn::write_json(*check.find("inputs")));
            } else if (unanswered.contains(q)) {
                inputs.push_back(unanswered.at(q));
            } else {
                ADD_FAILURE() << "no inputs for this question";
            }
            for (const std::string& in : inputs) {
                const vorn::Json reply = reply_to(R"j({"key":")j" + p.key + R"j(","inputs":)j" + in + "}");
                EXPECT_EQ(text_of(reply, "outcome"), form.find("outcome")->text()) << in << "\n" << vorn::write_json(reply);
            }
        }
    }
    return seen;
}

// A request that the engine refuses before any procedure runs: INVALID_INPUT with a message that names
// `names` (the input at fault) and is not the capability's own refusal ("<name>: ...").
inline void expect_engine_refusal(const std::string& request, const char* names) {
    SCOPED_TRACE(request.substr(0, 100));
    const auto parsed = vorn::parse_json(request);
    ASSERT_TRUE(parsed) << "request is no JSON";
    const vorn::ProcedureSpec* p =
        vorn::find_record_by_key(quantum_physics::model_registry().procedures, parsed->find("key")->text());
    ASSERT_NE(p, nullptr);
    const vorn::Json reply = reply_to(request);
    EXPECT_EQ(text_of(reply, "outcome"), "INVALID_INPUT");
    const std::string message = text_of(reply, "message");
    EXPECT_NE(message.find(names), std::string::npos) << message;
    EXPECT_FALSE(message.starts_with(p->name + ":")) << "the procedure's refusal: " << message;
}

}  // namespace model_test
