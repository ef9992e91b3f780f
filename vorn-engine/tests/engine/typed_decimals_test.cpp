// The decimal an input was typed in, read exactly: every row of a table of typed numbers (zeros after the
// point wherever they may stand, signs, exponents, blanks, quotients, units whose scale is an exact
// decimal, and random decimals of up to 40 significant digits) gives the value Python's fractions read
// from the same text, and a plain decimal binds the double Python's float reads from it
// (tools/gen_typed_decimals_table.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../runtime/value_builders.h"
#include "engine/engine.h"
#include "engine/lib.h"

namespace engine_typed_decimals_test {

using namespace vorn;

namespace {

// An energy in J and a plain number, each bound as typed.
const char* const kPackage = R"pkg({
  "kinds": {"energy": {"unit": "J", "dim": ["1", "2", "-2"]}},
  "relations": [],
  "procedures": [
    {"key": "probe", "name": "Probe", "primary": "q", "native": true,
     "inputs": [{"symbol": "E", "kind": "energy", "meaning": "an energy", "type": "number"},
                {"symbol": "x", "kind": "number", "meaning": "a plain number", "type": "number"}],
     "outputs": [{"symbol": "q", "kind": "number"}]}
  ]
})pkg";

// The inputs the procedure was last run with on this thread.
thread_local ProcedureInputs bound;

ProcedureOutcome keep_inputs(std::string_view, const ProcedureInputs& inputs) {
    bound = inputs;
    return ProcedureOutcome{ProcedureOutcome::Solved{{{"q", Json::number(1.0)}}, 0.0}};
}

TEST(TypedDecimals, EveryTypedNumberKeepsTheValueItsDigitsWrite) {
    auto loaded = load_model_package(kPackage);
    ASSERT_TRUE(loaded) << loaded.error();
    ModelRegistry registry = std::move(*loaded);
    registry.runner = &keep_inputs;
    const auto rows = test::table_rows("typed_decimals.tsv");
    ASSERT_GT(rows.size(), 500u) << "the table was read whole";
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 5u);
        const std::string &symbol = row[0], &typed = row[1], &exact = row[2], &double_text = row[3];
        SCOPED_TRACE(symbol + " = \"" + typed + "\": " + row[4]);
        const std::string other = symbol == "x" ? "E" : "x";
        const std::vector<ComputeInput> inputs{{symbol, InputValue::text(typed)}, {other, InputValue::integer(1)}};
        const Answer answer = compute_capability(registry, "probe", inputs, std::nullopt);
        if (answer.outcome != kSolved) {
            ADD_FAILURE() << "not bound: " << answer.message;
            continue;
        }
        const TypedInput& input = bound.at(symbol);
        const auto got = typed_si_value(input);
        if (!got) {
            ADD_FAILURE() << "the typed decimal is not kept";
            continue;
        }
        mpq_class want(exact);
        want.canonicalize();
        EXPECT_EQ(got->ratio, want) << got->ratio.get_str() << " where the text writes " << exact;
        EXPECT_EQ(got->pi_power, 0);
        if (double_text == "-") continue;
        const double expected = std::strtod(double_text.c_str(), nullptr);
        const double si = std::get<TypedInput::Number>(input.v);
        EXPECT_EQ(si, expected) << "the double of the text";
        EXPECT_EQ(std::signbit(si), std::signbit(expected));
    }
}

}  // namespace

}  // namespace engine_typed_decimals_test
