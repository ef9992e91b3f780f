// The decimal an input was typed in, read exactly: every row of a table of typed numbers (zeros after the
// point wherever they may stand, signs, exponents, blanks, quotients, units whose scale is an exact
// decimal, and random decimals of up to 40 significant digits) gives the value Python's fractions read
// from the same text, and a plain decimal binds the double Python's float reads from it
// (tools/gen_typed_decimals_table.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

struct Row {
    std::string symbol, text, exact, double_text, why;
};

std::vector<Row> table_rows() {
    std::ifstream in(std::string(VORN_TEST_DATA) + "/typed_decimals.tsv");
    EXPECT_TRUE(in) << "missing typed_decimals.tsv";
    std::vector<Row> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Row r;
        std::getline(fields, r.symbol, '\t');
        std::getline(fields, r.text, '\t');
        std::getline(fields, r.exact, '\t');
        std::getline(fields, r.double_text, '\t');
        std::getline(fields, r.why);
        rows.push_back(std::move(r));
    }
    return rows;
}

TEST(TypedDecimals, EveryTypedNumberKeepsTheValueItsDigitsWrite) {
    auto loaded = load_model_package(kPackage);
    ASSERT_TRUE(loaded) << loaded.error();
    ModelRegistry registry = std::move(*loaded);
    registry.runner = &keep_inputs;
    const std::vector<Row> rows = table_rows();
    ASSERT_GT(rows.size(), 500u) << "the table was read whole";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.symbol + " = \"" + r.text + "\": " + r.why);
        const std::string other = r.symbol == "x" ? "E" : "x";
        const std::vector<ComputeInput> inputs{{r.symbol, InputValue::text(r.text)}, {other, InputValue::integer(1)}};
        const Answer answer = compute_capability(registry, "probe", inputs, std::nullopt);
        if (answer.outcome != kSolved) {
            ADD_FAILURE() << "not bound: " << answer.message;
            continue;
        }
        const TypedInput& input = bound.at(r.symbol);
        const auto got = typed_si_value(input);
        if (!got) {
            ADD_FAILURE() << "the typed decimal is not kept";
            continue;
        }
        mpq_class want(r.exact);
        want.canonicalize();
        EXPECT_EQ(got->ratio, want) << got->ratio.get_str() << " where the text writes " << r.exact;
        EXPECT_EQ(got->pi_power, 0);
        if (r.double_text == "-") continue;
        const double expected = std::strtod(r.double_text.c_str(), nullptr);
        const double si = std::get<TypedInput::Number>(input.v);
        EXPECT_EQ(si, expected) << "the double of the text";
        EXPECT_EQ(std::signbit(si), std::signbit(expected));
    }
}

}  // namespace

}  // namespace engine_typed_decimals_test
