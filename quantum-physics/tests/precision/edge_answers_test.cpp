// Answers at the far edges of the doubles against closed forms in mpmath from the typed text
// (tools/gen_edge_answers_table.py): values whose road passes below the normal doubles, asked values beside
// an output beyond them (left out or shown as 0 with its line), and inputs typed beyond them, with their sign.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../test_support.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "lib.h"

namespace precision_edge_answers_test {

using namespace vorn;

namespace {

class EdgeAnswers : public model_test::FreshBudget {};

// The lines of a reply after the capability's own assumptions, sorted.
std::vector<std::string> added_lines(const Json& reply, const std::string& key) {
    const ProcedureSpec* p = find_record_by_key(quantum_physics::model_registry().procedures, key);
    std::vector<std::string> out;
    const Json* lines = reply.find("assumptions");
    if (!p || !lines || !lines->is_array()) return out;
    for (std::size_t k = p->assumptions.size(); k < lines->items().size(); ++k) out.push_back(lines->items()[k].text());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(EdgeAnswers, ValuesLinesAndRefusalsMatchTheClosedForms) {
    const auto rows = model_test::read_tsv("edge_answers.tsv");
    ASSERT_GE(rows.size(), 20u);
    for (const auto& row : rows) {
        const std::string &why = row.at(0), &request = row.at(1), &outcome = row.at(2), &message = row.at(3);
        SCOPED_TRACE(why + ": " + request);
        const Json reply = model_test::reply_to(request);
        ASSERT_EQ(model_test::text_of(reply, "outcome"), outcome) << write_json(reply);
        EXPECT_EQ(model_test::text_of(reply, "message"), message);
        const auto values = parse_json(row.at(4));
        ASSERT_TRUE(values && values->is_array());
        for (const Json& v : values->items()) {
            const std::string& name = v.items()[0].text();
            const double want = v.items()[1].number_as_double().value_or(NAN);
            EXPECT_TRUE(model_test::twelve_digits(model_test::number(model_test::output(reply, name)), want)) << name;
        }
        const auto lines = parse_json(row.at(5));
        ASSERT_TRUE(lines && lines->is_array());
        std::vector<std::string> want_lines;
        for (const Json& l : lines->items()) want_lines.push_back(l.text());
        std::sort(want_lines.begin(), want_lines.end());
        EXPECT_EQ(added_lines(reply, parse_json(request)->find("key")->text()), want_lines);
    }
}

}  // namespace

}  // namespace precision_edge_answers_test
