// The textbook set (tests/data/ask_textbook.json): questions in the wordings textbooks and homework
// pages use, each with the capability it is about, the value of each input it states and, where the
// reader places one wrong today, that input ("misread"). Asked of the model's own package, no reading
// of a question's own capability places a value the question does not state there but those a row
// names, each of which it does place wrong, and the questions read as their capability and the values
// placed right do not fall below the floors below. The same pass prints the figures: the questions read
// as their capability, and of the values they state there, how many are placed right, left open and
// placed wrong; with VORN_ASK_REPORT set it names every value left open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"
#include "ask_stated_values.h"

namespace ask_textbook_set_package_test {

using namespace vorn;
using namespace ask_stated_values;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The questions read as their capability and the values placed right there today: a change that reads
// fewer fails, and one that reads more raises these to its own figures.
constexpr int kOwnCapabilityFloor = 326;
constexpr int kPlacedFloor = 725;

struct Row {
    std::size_t index = 0;
    std::string q;
    std::string key;
    const Json* inputs = nullptr;
    const Json* implied = nullptr;  // the values what the question names gives ("an electron": its mass)
    std::vector<std::string> misread;
};

std::string text_of(const Json* j) { return j != nullptr && j->is_string() ? j->text() : std::string(); }

const Json& textbook_set() {
    static const Json set = [] {
        std::ifstream in(std::string(VORN_TEST_DATA) + "/ask_textbook.json");
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = parse_json(text.str());
        return parsed && parsed->is_array() ? std::move(*parsed) : Json::array();
    }();
    return set;
}

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Json& item : textbook_set().items()) {
        Row row{out.size(), text_of(item.find("q")), text_of(item.find("key")), item.find("inputs"), item.find("implied"), {}};
        if (const Json* misread = item.find("misread"); misread != nullptr && misread->is_array())
            for (const Json& m : misread->items()) row.misread.push_back(text_of(&m));
        out.push_back(std::move(row));
    }
    return out;
}

// The values a reply places on the row's own capability, each as right, open or wrong.
struct Tally {
    int questions = 0, own_capability = 0, placed = 0, open = 0, wrong = 0;
};

TEST(AskTextbookSet, NoValuePlacedWrongAndThePlacedValuesAtTheirFloor) {
    const std::vector<Row> set = rows();
    ASSERT_GE(set.size(), 300u) << "the textbook set holds too few questions";
    const bool verbose = std::getenv("VORN_ASK_REPORT") != nullptr;
    Tally t;
    std::vector<std::string> open_lines;
    for (const Row& row : set) {
        SCOPED_TRACE("row " + std::to_string(row.index) + " \"" + row.q + "\"");
        const ProcedureSpec* procedure = find_record_by_key(registry().procedures, row.key);
        ASSERT_NE(procedure, nullptr) << row.key << " is no capability";
        ASSERT_TRUE(row.inputs != nullptr && row.inputs->is_object());
        ++t.questions;
        const AskReply reply = ask_in_words(registry(), row.q);
        if (text_of(reply.find("capability")) != row.key) continue;
        ++t.own_capability;
        const Json* placed = reply.find("inputs");
        ASSERT_NE(placed, nullptr);
        std::vector<std::string> wrong;
        for (const JsonMember& m : placed->members()) {
            const auto spec = std::ranges::find(procedure->inputs, m.key, &InputSpec::symbol);
            ASSERT_NE(spec, procedure->inputs.end()) << m.key << " is no input of " << row.key;
            const Json* want = row.inputs->find(m.key);
            if (want == nullptr && row.implied != nullptr && row.implied->is_object()) want = row.implied->find(m.key);
            const auto why = want == nullptr ? std::optional<std::string>("the question states no value for it")
                                             : differs_from(*spec, input_value_from_json(m.value), want->text());
            if (!why) {
                ++t.placed;
                continue;
            }
            ++t.wrong;
            wrong.push_back(m.key);
            if (std::ranges::find(row.misread, m.key) == row.misread.end())
                ADD_FAILURE() << m.key << " = " << write_json(m.value) << ": " << *why;
        }
        for (const std::string& m : row.misread)
            EXPECT_NE(std::ranges::find(wrong, m), wrong.end()) << m << " is no longer misread: take it off the row";
        for (const JsonMember& m : row.inputs->members()) {
            if (placed->find(m.key) != nullptr) continue;
            ++t.open;
            if (verbose) open_lines.push_back("  row " + std::to_string(row.index) + " " + row.key + ": " + m.key + " open");
        }
    }
    std::printf("[ report   ] textbook set: %d of %d questions read as their capability; of the values they state there, "
                "%d placed right, %d left open, %d placed wrong\n",
                t.own_capability, t.questions, t.placed, t.open, t.wrong);
    for (const std::string& line : open_lines) std::printf("%s\n", line.c_str());
    EXPECT_GE(t.own_capability, kOwnCapabilityFloor) << "fewer questions read as their capability than before";
    EXPECT_GE(t.placed, kPlacedFloor) << "fewer values placed right than before";
}

}  // namespace

}  // namespace ask_textbook_set_package_test
