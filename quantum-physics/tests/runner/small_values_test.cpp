// Outputs below the normal doubles through the whole road from a request to its reply: the output asked
// for refuses the answer, naming a size below the bound and the cause that takes it there; any other is
// shown as 0 with one line that names it and its size; a true 0 has no line. The expected answers are
// mpmath's (tools/gen_small_values_table.py); the runner's record of what it showed as 0 is looked at
// directly, and the advice of each refusal is read from its words and followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../advice_words.h"
#include "../test_support.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "lib.h"
#include "procedures/procedures.h"

namespace runner_small_values_test {

using namespace vorn;

namespace {

class SmallValues : public model_test::FreshBudget {};

// Each row of the table: the outcome, the refusal's message, the values it states (an exact 0 for one shown
// as 0) and the lines after the assumptions, exactly.
TEST_F(SmallValues, TheOutputAskedForRefusesAndTheOthersAreShownAsZeroWithALine) {
    model_test::expect_answers_with_lines("small_values.tsv", 11, /*any_order=*/false);
}

// The request with one input's number times 10^k, a text's unit kept ("1e30 m" by -2 gives "1e+28 m").
std::string with_input_scaled(const Json& request, const std::string& name, int k) {
    Json moved = request;
    for (JsonMember& part : moved.members()) {
        if (part.key != "inputs") continue;
        for (JsonMember& m : part.value.members()) {
            if (m.key != name) continue;
            if (m.value.is_number()) {
                m.value = Json::number(m.value.number_as_double().value_or(0.0) * std::pow(10.0, k));
                continue;
            }
            const std::string text = m.value.text();
            char* end = nullptr;
            const double x = std::strtod(text.c_str(), &end) * std::pow(10.0, k);
            char number[40];
            std::snprintf(number, sizeof number, "%.17g", x);
            m.value = Json::string(number + std::string(end));
        }
    }
    return write_json(moved);
}

// The declared input symbols of a capability.
std::vector<std::string> input_symbols(const std::string& key) {
    std::vector<std::string> symbols;
    if (const ProcedureSpec* p = find_record_by_key(quantum_physics::model_registry().procedures, key))
        for (const InputSpec& in : p->inputs) symbols.push_back(in.symbol);
    return symbols;
}

// Every refusal for size in the table ends with advice whose words name changes that lift it: each input it
// names moved the way it names, a decade at a time, brings an answer for one of them, and the first decade
// never makes the refused value smaller.
TEST_F(SmallValues, EachRefusalsAdviceLeadsToAnAnswer) {
    for (const auto& row : model_test::read_tsv("small_values.tsv")) {
        if (row.at(2) != kInvalidInput) continue;
        const std::string& request = row.at(1);
        SCOPED_TRACE(row.at(0) + ": " + request);
        const Json sent = *parse_json(request);
        const Json refused = model_test::reply_to(request);
        const std::string message = model_test::text_of(refused, "message");
        const std::optional<std::string> advice = model_test::size_advice_of(message);
        ASSERT_TRUE(advice) << message;
        const std::string key = model_test::text_of(sent, "key");
        const auto steps = model_test::read_advice(key, input_symbols(key), *advice,
                                                   model_test::request_values(*sent.find("inputs"), refused));
        ASSERT_TRUE(steps) << steps.error();
        ASSERT_FALSE(steps->empty()) << *advice;
        const double size = std::strtod(message.substr(message.find("about 1e") + 8).c_str(), nullptr);
        bool answered = false;
        for (const model_test::AdviceStep& change : *steps) {
            if (answered) break;
            for (int k = 1; k <= 400 && !answered; ++k) {
                const Json reply = model_test::reply_to(with_input_scaled(sent, change.input, change.way * k));
                const std::string outcome = model_test::text_of(reply, "outcome");
                if (outcome == kSolved) answered = true;
                if (outcome != kInvalidInput) break;
                const std::string now = model_test::text_of(reply, "message");
                const std::size_t at = now.find("about 1e");
                if (at == std::string::npos) break;  // another bound ends this way
                if (k == 1) {
                    EXPECT_GE(std::strtod(now.c_str() + at + 8, nullptr), size) << change.input << ": " << now;
                }
            }
        }
        EXPECT_TRUE(answered) << "no change the advice names brings an answer";
    }
}

// An output shown as 0 stands with the refusal it would be where asked for, whose advice, read from its
// words and followed a decade at a time on the procedure itself, never shrinks the output at its first step,
// and brings the output back among the normal doubles by one of its inputs. The parent's activity grows with
// a shorter half-life only while lam_P t < 1.
TEST_F(SmallValues, TheAdviceOfAnOutputShownAsZeroRaisesIt) {
    const std::vector<std::string> names = {"T_half_P", "T_half_D", "N0", "t"};
    struct Case {
        std::array<double, 4> args;  // T_half_P, T_half_D, N0, t in SI units
        const char* output;
        const char* advice;
    } cases[] = {
        {{1e300, 1, 1e-10, 0}, "A_parent", "give a larger N0 or a shorter parent half-life"},
        {{1e300, 1, 1e-10, 1e299}, "A_parent", "give a larger N0, a shorter time or a shorter parent half-life"},
        {{1, 1, 1, 2000}, "A_parent", "give a larger N0, a shorter time or a longer parent half-life"},
        {{1, 1, 1, 2000}, "N_parent", "give a larger N0, a shorter time or a longer parent half-life"},
    };
    // One run of the procedure: what it shows as 0, with the refusal each stands for.
    const auto run = [](const std::array<double, 4>& a) {
        quantum_physics::RunContext context;
        const auto r = quantum_physics::compute_decay_chain_parent_daughter(
            context, PyValue::floating(a[0]), PyValue::floating(a[1]), PyValue::floating(a[2]), PyValue::floating(a[3]));
        EXPECT_TRUE(r.has_value());
        return std::move(context.beyond);
    };
    const auto entry = [](const std::vector<OutputBeyondDoubles>& shown, const std::string& output) {
        const auto at = std::find_if(shown.begin(), shown.end(), [&](const OutputBeyondDoubles& b) { return b.output == output; });
        return at == shown.end() ? std::optional<OutputBeyondDoubles>() : std::optional<OutputBeyondDoubles>(*at);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + ": " + c.advice);
        const std::optional<OutputBeyondDoubles> start = entry(run(c.args), c.output);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(model_test::size_advice_of(start->message), c.advice) << start->message;
        EXPECT_FALSE(start->above());
        const auto steps = model_test::read_advice("decay_chain_parent_daughter", names, c.advice, {});
        ASSERT_TRUE(steps) << steps.error();
        bool shown = false;
        for (const model_test::AdviceStep& change : *steps) {
            const std::size_t at = static_cast<std::size_t>(std::ranges::find(names, change.input) - names.begin());
            ASSERT_LT(at, 4u) << change.input;
            if (c.args[at] == 0) continue;  // 0 stays 0 under every decade
            for (int k = 1; k <= 300 && !shown; ++k) {
                std::array<double, 4> moved = c.args;
                moved[at] *= std::pow(10.0, change.way * k);
                const std::optional<OutputBeyondDoubles> now = entry(run(moved), c.output);
                if (!now) {
                    shown = true;
                } else if (k == 1) {
                    EXPECT_GE(now->log10_size, start->log10_size) << change.input;
                }
            }
        }
        EXPECT_TRUE(shown);
    }
}

// The runner's record of an output shown as 0 holds the output, its size and the refusal that stands for it
// where it is asked for; the band's refusal at 26 K, asked for, names its size and both ways of making the
// band larger. An ordinary answer's run records nothing.
TEST_F(SmallValues, AnOutputShownAsZeroStandsWithItsSizeAndRefusal) {
    quantum_physics::RunContext context;
    ASSERT_TRUE(quantum_physics::compute_coherent_state_photon_statistics(context, PyValue::integer(27), PyValue::integer(729)));
    const std::vector<OutputBeyondDoubles>& shown = context.beyond;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].output, "P_0");
    EXPECT_EQ(shown[0].message, "the vacuum probability P_0 = e^(-|alpha|^2) is about 1e-317, below 2.2e-308, "
                                "too small for these numbers: give a smaller |alpha|");
    EXPECT_DOUBLE_EQ(shown[0].log10_size, -729 / std::log(10.0));

    const Json cold = model_test::reply_to(
        R"({"key":"blackbody_band_fraction","inputs":{"lam1":"400 nm","lam2":"700 nm","T":"26 K"}})");
    ASSERT_EQ(model_test::text_of(cold, "outcome"), kInvalidInput);
    const std::string message = model_test::text_of(cold, "message");
    EXPECT_TRUE(message.ends_with(", too small for these numbers: give a longer lam2 or a higher temperature."))
        << message;
    const auto steps = model_test::read_advice("blackbody_band_fraction", input_symbols("blackbody_band_fraction"),
                                               *model_test::size_advice_of(message), {});
    ASSERT_TRUE(steps) << steps.error();
    EXPECT_EQ(*steps, (std::vector<model_test::AdviceStep>{{"lam2", 1}, {"T", 1}}));

    quantum_physics::RunContext plain;
    ASSERT_TRUE(quantum_physics::compute_coherent_state_photon_statistics(plain, PyValue::integer(2), PyValue::integer(3)));
    EXPECT_TRUE(plain.beyond.empty());
}

// The one place that forms a refusal for size will not state a size that is not beyond the bound of its
// side: such a refusal is an internal error, never a message. A size a hair inside the bound by the rounding
// of summed logarithms is still the bound's own 1e-308 (or 1e308); a size beyond the doubles names none.
// An output recorded for its size is shown as 0 below the doubles and stands for none above them.
TEST_F(SmallValues, ARefusalNamesOnlyASizeBeyondTheBound) {
    const std::string_view advice = "give more";
    struct Case {
        double size;
        bool above;
        const char* message;  // empty: an internal error
        const char* why;
    } cases[] = {
        {-317.2, false, "v is about 1e-317, below 2.2e-308, too small for these numbers: give more", "an ordinary size"},
        {-307.6526555686, false,
         "v is about 1e-308, below 2.2250738585072014e-308, too small for these numbers: give more",
         "within a rounding of the bound, which is then written in full: 2.2e-308 lies below it"},
        {-307.66, false, "v is about 1e-308, below 2.2e-308, too small for these numbers: give more",
         "just below 2.2e-308"},
        {-2.5e9, false, "v is about 10^(-2.5e+09), below 2.2e-308, too small for these numbers: give more",
         "a size of more than nine digits"},
        {-HUGE_VAL, false, "v is below 2.2e-308, too small for these numbers: give more", "beyond the doubles"},
        {-307.5, false, "", "1e-307.5 is a normal double"},
        {-284, false, "", "far above the bound"},
        {NAN, false, "", "no size at all"},
        {400.3, true, "v is about 1e400, above 1.8e308, too large for these numbers: give more", "an ordinary size"},
        {308.2547155599, true,
         "v is about 1e308, above 1.7976931348623157e+308, too large for these numbers: give more",
         "within a rounding of the bound, which is then written in full: 1.8e308 lies above it"},
        {308.26, true, "v is about 1e308, above 1.8e308, too large for these numbers: give more", "just above 1.8e308"},
        {HUGE_VAL, true, "v is above 1.8e308, too large for these numbers: give more", "beyond the doubles"},
        {308.2, true, "", "1.6e308 is a double"},
        {-400, true, "", "a size below the doubles is no size above them"},
        {NAN, true, "", "no size at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto e = (c.above ? quantum_physics::too_large_error("v", c.size, advice)
                                : quantum_physics::too_small_error("v", c.size, advice))
                           .error();
        EXPECT_EQ(e.kind, *c.message ? ErrKind::Value : ErrKind::Other);
        if (*c.message) {
            EXPECT_EQ(e.message, c.message);
        }
        quantum_physics::RunContext run;
        const auto shown = c.above ? quantum_physics::left_out(run, "v", "v", c.size, advice)
                                   : quantum_physics::shown_as_zero(run, "v", "v", c.size, advice);
        const std::vector<OutputBeyondDoubles>& recorded = run.beyond;
        ASSERT_EQ(shown.has_value(), *c.message != '\0');
        if (!shown) continue;
        EXPECT_EQ(shown->as_float(), c.above ? HUGE_VAL : 0.0) << "what the runner takes out, or 0";
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0], (OutputBeyondDoubles{"v", e.message, c.size}));
        EXPECT_EQ(recorded[0].above(), c.above);
    }
}

}  // namespace

}  // namespace runner_small_values_test
