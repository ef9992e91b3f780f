// The capabilities with closed forms against CPython's evaluation of the same formulas, to the last bit
// of every rounded output, and their refusals word for word.
#include "../test_support.h"
#include "reply.h"

using namespace vorn;
using namespace hydrogen_test;

namespace {

struct Row {
    std::string why, request, outcome, message, values;
};

TEST(ClosedFormAnswers, AgreeWithCPythonToTheLastBit) {
    std::vector<Row> rows;
    for (const auto& fields : model_test::read_tsv("hydrogen_answers.tsv"))
        rows.push_back({fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4)});
    ASSERT_GT(rows.size(), 100u) << "missing oracle table";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why + ": " + r.request);
        const Json reply = reply_to(r.request);
        ASSERT_EQ(text_of(reply, "outcome"), r.outcome) << write_json(reply);
        if (r.outcome != "SOLVED") {
            EXPECT_EQ(text_of(reply, "message"), r.message);
            continue;
        }
        const Json want = *parse_json(r.values);
        const Json* got = reply.find("values");
        ASSERT_TRUE(got && got->is_array());
        ASSERT_EQ(got->items().size(), want.items().size()) << write_json(reply);
        for (std::size_t i = 0; i < want.items().size(); ++i) {
            const Json& w = want.items()[i];
            const Json& g = got->items()[i];
            EXPECT_EQ(g.items()[0].text(), w.items()[0].text()) << "output order";
            if (w.items()[1].is_string()) {
                EXPECT_EQ(g.items()[1], w.items()[1]) << w.items()[0].text();
            } else {
                // Bit for bit: the procedure's grouping of operations decides the last bits.
                EXPECT_EQ(number(g.items()[1]), number(w.items()[1])) << w.items()[0].text();
            }
        }
    }
}

}  // namespace
