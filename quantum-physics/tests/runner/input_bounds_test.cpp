// Every number input of every capability, given a value no normal double holds, is refused by the engine
// before its procedure runs (the other inputs may be missing: the first bad input decides), with its name,
// its text, its size and the bound in SI units, and what to change: subnormal values, a text whose double
// is the bound itself, and texts whose doubles are 0 or an infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../test_support.h"
#include "engine/units.h"
#include "lib.h"

namespace runner_input_bounds_test {

using namespace vorn;

namespace {

// The part of a refusal's message after the input's text, for a value whose size in SI units is 10^log10:
// the size (to the nearest power) and the bound in the SI unit, the side, and the change that brings it
// back. A value between 2.2e-308 and the smallest normal double lies above the short bound: that one is
// written in full. A negative value keeps its sign, lies beyond the negative bound, and its size |x| is
// what the advice moves.
std::string refusal_rest(const std::string& symbol, double log10, const std::string& si_unit, bool negative) {
    const bool small = log10 < 0;
    const std::string unit = si_unit.empty() ? "" : " " + si_unit;
    const std::string sign = negative ? "-" : "";
    char about[32];
    std::snprintf(about, sizeof about, "1e%.0f", std::round(log10));
    const bool in_full = small && log10 > std::log10(2.2) - 308 - 1e-12;
    const std::string bound = small ? (in_full ? "2.2250738585072014e-308" : "2.2e-308") : "1.8e308";
    return " is about " + sign + about + unit + ((small == negative) ? ", above " : ", below ") + sign + bound +
           unit + (small ? ", too small for these numbers: give a larger " : ", too large for these numbers: give a smaller ") +
           (negative ? "|" + symbol + "|" : symbol) + ".";
}

TEST(InputBounds, EveryNumberInputRefusesValuesBeyondTheNormalDoubles) {
    const ModelRegistry& registry = quantum_physics::model_registry();
    struct Case {
        const char* number;
        double log10;  // of the number's size
        bool negative = false;
    };
    const Case cases[] = {
        {"1e-320", -320}, {"5e-324", std::log10(5e-324)}, {"-2.2e-308", std::log10(2.2e-308), true},
        {"2.2250738585072011e-308", std::log10(2.2250738585072011e-308)},
        {"1e-400", -400}, {"1e400", 400}, {"-1e400", 400, true},
    };
    int inputs = 0;
    for (const auto& p : registry.procedures) {
        for (const auto& in : p.inputs) {
            if (!in.type.empty() && in.type != "number") continue;
            const KindSpec* kind = in.kind == "number" ? nullptr : registry.find_kind(in.kind);
            // The SI unit of the kind's dimension: the kind's own where its scale is 1, as the table writes it.
            double scale = 1.0;
            std::string si_unit;
            if (kind) {
                const auto unit = parse_unit(kind->unit);
                ASSERT_TRUE(unit.has_value()) << kind->unit;
                scale = unit->scale;
                si_unit = si_unit_text(kind->unit);
                if (scale == 1.0) {
                    EXPECT_EQ(si_unit, kind->unit);
                }
                EXPECT_FALSE(si_unit.empty()) << kind->unit;
            }
            for (const Case& c : cases) {
                const std::string text = kind ? std::string(c.number) + " " + kind->unit : c.number;
                SCOPED_TRACE(p.key + ": " + in.symbol + " = " + text);
                const Json reply =
                    model_test::reply_to(R"({"key":")" + p.key + R"(","inputs":{")" + in.symbol + R"(":")" + text + R"("}})");
                EXPECT_EQ(model_test::text_of(reply, "outcome"), "INVALID_INPUT");
                EXPECT_EQ(model_test::text_of(reply, "message"),
                          in.symbol + ": '" + text + "'" + refusal_rest(in.symbol, c.log10 + std::log10(scale), si_unit, c.negative));
            }
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 100) << "every capability's number inputs";
}

}  // namespace

}  // namespace runner_input_bounds_test
