// The formula reader on a small package of kinematics formulas whose labels and reading terms are the
// model's own examples plus a few more: the asked quantity named by the longest label phrase, the
// asked variable among several of its kind, the stated values placed by kind and by the words around
// them, implied values, defaults, required and excluded situations, and the notes on wording the
// reader does not read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/reading/ask_formula.h"
#include "formula_fixture.h"

namespace ask_formula_reader_test {

using namespace vorn;

namespace {

using formula_fixture::formula_package;

// Built on the first call and then shared by the tests. Hits carry positions in this index's
// document list, so the index that makes the hits and the one passed to the reader must be the
// same.
const SearchIndex& formula_index() {
    static const SearchIndex index = build_search_index(formula_package());
    return index;
}

// Every document of the index as a hit, in index order, best first.
std::vector<ScoredDocument> every_document() {
    std::vector<ScoredDocument> hits;
    // Scores fall by one per position, 10 for the first document and 9 for the second, so the
    // order has no ties.
    for (std::size_t d = 0; d < formula_index().documents.size(); ++d)
        hits.push_back({d, 10.0f - static_cast<float>(d)});
    return hits;
}

// Passing the whole index as hits takes search ranking out of the test: what comes back depends on
// the reader alone. The reader stops after forty hits, as a later test shows, so this covers each
// formula as long as the index puts it among the first forty documents.
FormulaCandidates read(std::string_view question) {
    return read_formula_candidates(formula_index(), formula_package(), normalize_and_tokenize(question), every_document());
}

// The part of a candidate that the tables compare, flattened to strings so that a row can be
// written as a plain initializer. The hit's score is left out, and the unread count and reading
// score are checked while converting.
struct Reading {
    std::string key;
    std::string target;
    // Compared in order, and the order does not follow the question: "from v_i = 3 m/s to v_f = 9
    // m/s" is expected as v_f, v_i, t.
    std::vector<std::pair<std::string, std::string>> inputs;  // name, text
    // Symbols the formula still lacks a value for. A 5 m slope alone gives uniform motion its d
    // and leaves t here, and the formula is still a reading.
    std::vector<std::string> needs;
    // Reasons the reading may not fit the question. A doubt does not remove the reading, unlike a
    // stated value that finds no place.
    std::vector<std::string> doubts;
};

// Keeps the candidates' order, which the rows rely on. The checks inside are EXPECT because
// gtest's fatal ASSERT needs a function returning void.
std::vector<Reading> readings_of(const FormulaCandidates& found) {
    std::vector<Reading> out;
    for (const AskCandidate& c : found.candidates) {
        Reading r{c.key, c.target.value_or("(none)"), {}, c.needs, c.doubts};
        for (const ComputeInput& in : c.inputs) {
            // get_if gives null when the value holds another alternative, so a wrong type shows up
            // as a readable mismatch in the comparison instead of an exception.
            const auto* text = std::get_if<InputValue::Text>(&in.value.v);
            r.inputs.emplace_back(in.name, text != nullptr ? *text : "(not a text)");
        }
        // Holds for every candidate passed through here, so the rows need no columns for these two
        // fields. The key in the message tells which of several readings failed.
        EXPECT_EQ(c.unread, 0u) << c.key;
        EXPECT_EQ(c.reading_score, 0.0f) << c.key;
        out.push_back(std::move(r));
    }
    return out;
}

// EXPECT_EQ on vectors of readings needs this, in the type's own namespace so that
// argument-dependent lookup finds it. A field added to the struct must be added here as well, or a
// difference in it would pass unnoticed.
bool operator==(const Reading& a, const Reading& b) {
    return a.key == b.key && a.target == b.target && a.inputs == b.inputs && a.needs == b.needs && a.doubts == b.doubts;
}

// gtest finds this by name and uses it in failure messages in place of a raw byte dump. A reading
// prints like "uniform_motion target v inputs {d=100 m; t=20 s; } needs {} doubts {}".
void PrintTo(const Reading& r, std::ostream* os) {
    *os << r.key << " target " << r.target << " inputs {";
    for (const auto& [n, t] : r.inputs) *os << n << "=" << t << "; ";
    *os << "} needs " << testing::PrintToString(r.needs) << " doubts " << testing::PrintToString(r.doubts);
}

// Expected twice for the same question, as a doubt on the reading and as a note on the question,
// so both places share one text.
const std::string kSetsState = "the wording sets which state a stated quantity belongs to";

// Two outcomes are kept apart throughout the rows. A variable without a value leaves the formula
// in the result with an entry in its needs, while a stated value without a place drops the
// formula: 20 m alone keeps uniform motion with v needed, but adding a gravity of 3.7 m/s^2
// removes it.
TEST(FormulaReader, ReadsEachFormulaAmongTheHits) {
    struct Row {
        const char* question;
        // An empty list is a real expectation: no formula may read the question.
        std::vector<Reading> readings;
        // Notes belong to the question and can exist without a reading, as with "decelerates" and
        // "halts". A doubt can also stand without a note, as with a situation that is not stated.
        std::vector<std::string> notes;
        const char* why;
    } rows[] = {
        {"A car travels 100 m in 20 s. How fast does it go?",
         {{"uniform_motion", "v", {{"d", "100 m"}, {"t", "20 s"}}, {}, {}}},
         {},
         "'how fast' names the speed; each value is the only one of its dimension; the two speeds of constant "
         "acceleration share no asked word, and the slide has no time for 20 s"},
        {"What is the initial speed of a cart that reaches 12 m/s after 3 s at 2 m/s^2?",
         {{"constant_acceleration", "v_i", {{"v_f", "12 m/s"}, {"a", "2 m/s^2"}, {"t", "3 s"}}, {}, {}}},
         {},
         "'initial speed' beats 'speed': no variable of role 'initial' elsewhere"},
        {"A cart accelerates from rest at 2 m/s^2 for 3 s. What is the final speed?",
         {{"constant_acceleration", "v_f", {{"v_i", "0.0 m/s"}, {"a", "2 m/s^2"}, {"t", "3 s"}}, {}, {kSetsState}}},
         {kSetsState},
         "'from rest' implies the initial speed and states 'accelerated'; 'final' shares more with v_f"},
        {"A car travels 100 m in 20 s. What is its final speed?",
         {{"uniform_motion", "v", {{"d", "100 m"}, {"t", "20 s"}}, {}, {"the asked 'final' is not part of speed"}}},
         {},
         "an asked word outside the variable's description, kind and role"},
        {"What is the speed at the bottom of a 5 m high slope?",
         {{"uniform_motion", "v", {{"d", "5 m"}}, {"t"}, {}},
          {"frictionless_slide", "v", {{"h", "5 m"}}, {}, {"the situation 'frictionless' is not stated"}}},
         {},
         "the default gravity stands; the required situation is not stated"},
        {"What is the speed at the bottom of a frictionless slope 5 m high?",
         {{"uniform_motion", "v", {{"d", "5 m"}}, {"t"}, {}}, {"frictionless_slide", "v", {{"h", "5 m"}}, {}, {}}},
         {},
         "the situation stated, the slide is complete"},
        {"What is the speed at the bottom of a frictionless slope 5 m high on the moon?",
         {{"uniform_motion", "v", {{"d", "5 m"}}, {"t"}, {}}, {"frictionless_slide", "v", {{"h", "5 m"}}, {"g"}, {}}},
         {},
         "on the moon the default gravity does not apply"},
        {"What is the fall time of a stone dropped from 20 m?",
         {{"uniform_motion", "t", {{"d", "20 m"}}, {"v"}, {}},
          {"earth_drop", "t", {{"h", "20 m"}, {"g", "9.80665 m/s^2"}}, {}, {}}},
         {},
         "'dropped' implies gravity; the label 'fall time' names no role, so any time is asked"},
        {"What is the fall time of a stone dropped from 20 m on the moon?",
         {{"uniform_motion", "t", {{"d", "20 m"}}, {"v"}, {}}},
         {},
         "the drop excludes the moon: not read at all"},
        {"What is the fall time of a stone dropped from 20 m where gravity is 3.7 m/s^2?",
         {{"earth_drop", "t", {{"h", "20 m"}, {"g", "3.7 m/s^2"}}, {}, {}}},
         {},
         "a stated gravity keeps its value over the implied one; uniform motion has no place for it"},
        {"A net force of 10 N acts on a 2 kg cart. What is its acceleration?",
         {{"newton_second_law", "a", {{"F", "10 N"}, {"m", "2 kg"}}, {}, {"the situation 'ratio stated' is not stated"}}},
         {},
         "a stated force states 'force_stated'; a dimensionless kind never states its tag"},
        {"A 2 kg cart is pushed. What is its acceleration?",
         {{"newton_second_law", "a", {{"F", "nan N"}, {"m", "2 kg"}}, {},
           {"the situation 'force stated' is not stated", "the situation 'ratio stated' is not stated"}}},
         {},
         "an implied value without a number is nan; its missing role is 'plain'"},
        {"A cart goes at 3 m/s for 2 s. What is the acceleration?",
         {},
         {},
         "3 m/s fits both speeds of constant acceleration equally: that formula is not read; no other formula "
         "has a place for every value"},
        {"The train decelerates at 2 m/s^2 from 30 m/s. How far does it go before it halts?",
         {},
         {"the wording 'decelerat' is not read by this reader", "the wording 'halts' is not read by this reader"},
         "a stem of 6 bytes or more reads longer words, a shorter phrase only itself"},
        {"A car in orbitals travels 100 m in 20 s. How fast does it go?",
         {{"uniform_motion", "v", {{"d", "100 m"}, {"t", "20 s"}}, {}, {}}},
         {},
         "an unsupported phrase is never a stem"},
        {"A car in orbital travels 100 m in 20 s. How fast does it go?",
         {{"uniform_motion", "v", {{"d", "100 m"}, {"t", "20 s"}}, {}, {"the wording 'orbital' is not read by this reader"}}},
         {"the wording 'orbital' is not read by this reader"},
         "an unsupported phrase as a whole word"},
        {"A car travels 100 m in 20 s, then [1, 2] and [3, 4]. How fast does it go?",
         {{"uniform_motion", "v", {{"d", "100 m"}, {"t", "20 s"}}, {}, {"a list of values", "a list of values"}}},
         {"a list of values", "a list of values"},
         "one note per written list, carried by every reading"},
        {"Tell me about carts.", {}, {"the asked quantity is not named"}, "no asked words at all"},
        {"What is the speed-height?", {}, {"the asked quantity is not named"},
         "two labels of one word and different kinds cancel each other"},
    };
    for (const auto& r : rows) {
        // Adds the question to any failure in this pass, including those raised inside the
        // conversion helper, whose own message has just the formula key.
        SCOPED_TRACE(r.question);
        const FormulaCandidates found = read(r.question);
        EXPECT_EQ(readings_of(found), r.readings) << r.why;
        EXPECT_EQ(found.notes, r.notes) << r.why;
    }
}

// The symbol a value is written with decides where it goes, whatever its words say; a value written for
// the asked variable or for a symbol the formula lacks is no variable's, and the formula is not read.
TEST(FormulaReader, AValueWrittenWithItsSymbolGoesToItOrNowhere) {
    // Shared by the rows that state the same three values with equals signs and with bare symbols,
    // which must give the same reading.
    const Reading acceleration{"constant_acceleration", "a", {{"v_f", "9 m/s"}, {"v_i", "3 m/s"}, {"t", "2 s"}}, {}, {}};
    struct Row {
        const char* question;
        std::vector<Reading> readings;
        const char* why;
    } rows[] = {
        {"A cart goes from v_i = 3 m/s to v_f = 9 m/s in t = 2 s. What is the acceleration?", {acceleration},
         "two speeds that words and kind alone cannot tell apart"},
        {"A cart with final v_i: 3 m/s and initial v_f 9 m/s takes 2 s. What is the acceleration?",
         {{"constant_acceleration", "a", {{"v_f", "9 m/s"}, {"v_i", "3 m/s"}, {"t", "2 s"}}, {}, {}}},
         "the symbols over the words before them, after a colon and in a list"},
        {"What is the acceleration if a = 2 m/s^2 and t = 3 s?", {}, "a value written for the asked variable"},
        {"A cart goes from v_0 = 3 m/s to 9 m/s in 2 s. What is the acceleration?", {},
         "a symbol the formula lacks: its value is no variable's"},
        {"A cart goes from v_i = 3 m/s v_f 9 m/s in t 2 s. What is the acceleration?", {acceleration},
         "a list after a sign"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.question);
        // Only the readings are compared here; notes on the wording are left to the table above.
        EXPECT_EQ(readings_of(read(r.question)), r.readings) << r.why;
    }
}

TEST(FormulaReader, OnlyTheFirstFortyHitsAreRead) {
    // Forty hits of documents that are no formulas, here the first document repeated, then the formula.
    const auto tokens = normalize_and_tokenize("A car travels 100 m in 20 s. How fast does it go?");
    // The position is looked up by key so that the test does not depend on the order of documents
    // in the package.
    std::size_t uniform = 0;
    while (formula_index().documents[uniform].key != "uniform_motion") ++uniform;
    // The filler must differ from the formula under test: document 0 normally, document 1 if
    // uniform motion itself is at 0. Its score of 5 stays above the formula's 1, which keeps the
    // list best first.
    std::vector<ScoredDocument> hits(40, ScoredDocument{uniform == 0 ? 1u : 0u, 5.0f});
    // Lands at position 41, the first one past the limit.
    hits.push_back({uniform, 1.0f});
    // The 40 hits may be formulas that cannot read the question, never uniform motion.
    for (const AskCandidate& c : read_formula_candidates(formula_index(), formula_package(), tokens, hits).candidates)
        EXPECT_NE(c.key, "uniform_motion");
    // Dropping one filler leaves 39 before the formula and moves it to position 40, the last one
    // read. The two halves together pin the limit from both sides.
    hits.erase(hits.begin());
    const auto found = read_formula_candidates(formula_index(), formula_package(), tokens, hits);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(found.candidates.empty());
    EXPECT_EQ(found.candidates.back().key, "uniform_motion");
    EXPECT_EQ(found.candidates.back().score, 1.0f) << "the hit's score, nothing added";
}

TEST(FormulaValues, StatedValuesWithUnitsAndContext) {
    struct Row {
        const char* question;
        std::vector<std::string> texts;
        const char* why;
    } rows[] = {
        {"A 3 kg ball falls 2 m", {"3 kg", "2 m"}, "two values with their units"},
        {"2^3", {"2"}, "the exponent is no value of its own"},
        {"It is 20 \u00B0C and 40 % wet", {"20 \u00B0C", "40 %"}, "units written with a sign"},
        {"a friction coefficient of 0.2", {"0.2"}, "no unit: the number alone"},
        {"no numbers here", {}, "nothing stated"},
    };
    for (const auto& r : rows) {
        std::vector<std::string> texts;
        // Collects the texts in the order the values come back, which the rows expect to be the
        // order of the question.
        for (const StatedValue& v : read_stated_values(normalize_and_tokenize(r.question))) texts.push_back(v.text);
        EXPECT_EQ(texts, r.texts) << r.question << ": " << r.why;
    }
    const auto values = read_stated_values(normalize_and_tokenize("A 3 kg ball falls 2 m"));
    // Stops the test before the indexing below if the count is wrong.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].dimension, formula_package().find_kind("mass")->dim);
    EXPECT_EQ(values[1].dimension, formula_package().find_kind("length")->dim);
    // The words around "3 kg", the nearer one weighing more: "ball" next to it gets 1.5 and
    // "falls", reduced to its stem "fall", gets 0.5. The article "A" is not kept.
    EXPECT_EQ(values[0].context, (std::vector<WeightedWord>{{"ball", 1.5f}, {"fall", 0.5f}}));
    EXPECT_TRUE(read_stated_values(normalize_and_tokenize("a coefficient of 0.2"))[0].dimension.is_dimensionless());
}

// A fraction is one value, its decimal with its unit; an expression is one value that fits no variable.
TEST(FormulaValues, AFractionIsOneValueAndAnExpressionNone) {
    struct Row {
        const char* question;
        const char* text;  // of the one stated value
        // True when the number is just a piece of something larger. The text then still holds one
        // part of it: "600 m - 100 m" is a single value with the text "600 m", not two values.
        bool expression;
        const char* why;
    } rows[] = {
        {"a mass of 1/2 kg", "0.5 kg", false, "a fraction with its unit"},
        {"a distance of 3/4", "0.75", false, "a fraction alone"},
        {"2^3", "2", true, "a power of a value"},
        {"a distance of 600 m - 100 m", "600 m", true, "a difference of quantities"},
        {"a distance of 1/0 m", "1", true, "no fraction with a zero denominator"},
        {"a distance of /2 m", "2 m", true, "an operand without the one before it"},
        {"a distance of sqrt(2) m", "2", true, "the argument of a function"},
        {"a distance of 2 pi m", "2", true, "a number times a constant"},
        {"a distance of 3 \u00C5", "3", true, "a unit no reader reads: no value of the number alone"},
        {"a distance of 3 TeV", "3", true, "a prefix the unit table lacks"},
        {"a distance of 3 meters", "3 m", false, "a unit in words"},
    };
    for (const auto& r : rows) {
        const auto values = read_stated_values(normalize_and_tokenize(r.question));
        // Needed before values[0] is read. Being fatal, it ends the whole test at the first row
        // with a wrong count, so later rows are not run.
        ASSERT_EQ(values.size(), 1u) << r.question << ": " << r.why;
        EXPECT_EQ(values[0].text, r.text) << r.question << ": " << r.why;
        EXPECT_EQ(values[0].expression, r.expression) << r.question << ": " << r.why;
    }
    const RelationSpec* uniform = find_record_by_key(formula_package().relations, "uniform_motion");
    ASSERT_NE(uniform, nullptr);
    // Places a question's values into uniform motion with v asked, which leaves d and t to be
    // filled.
    const auto place = [&](const char* question) {
        return place_formula_values(formula_index(), formula_package(), read_stated_values(normalize_and_tokenize(question)),
                                    {}, {}, *uniform, "v");
    };
    // 1/2 m becomes 0.5 m, a length, and goes to d, while 5 s goes to t; both inputs are filled.
    const auto placed = place("A car travels 1/2 m in 5 s");
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->inputs.size(), 2u);
    EXPECT_EQ(placed->inputs[0].value, InputValue::text("0.5 m"));
    // One value that fits nowhere makes the whole placement fail, even though 5 s alone would have
    // gone to t.
    EXPECT_FALSE(place("A car travels 600 m - 100 m in 5 s")) << "the expression fits no variable";
}

TEST(FormulaValues, ContainsPhraseAsOneUnbrokenRun) {
    const std::vector<std::string> words = {"a", "car", "comes", "to", "rest"};
    struct Row {
        std::vector<std::string> phrase;
        bool contained;
    } rows[] = {
        {{"comes", "to", "rest"}, true},
        {{"a"}, true},
        {{"rest"}, true},
        {{"comes", "rest"}, false},
        {{}, false},
        {{"a", "car", "comes", "to", "rest", "now"}, false},
        {{"Rest"}, false},
    };
    // The edge cases are an empty phrase, which is not contained, a phrase one word longer than
    // the text, a gap between matching words, and a difference in case, which counts as a
    // different word.
    for (const auto& r : rows) EXPECT_EQ(contains_phrase(words, r.phrase), r.contained) << testing::PrintToString(r.phrase);
}

TEST(FormulaValues, NoGivenVariablesTakeNoStatedValue) {
    const RelationSpec* uniform = find_record_by_key(formula_package().relations, "uniform_motion");
    ASSERT_NE(uniform, nullptr);
    // A copy, since the package is shared by all the tests and must keep its full formula.
    RelationSpec alone = *uniform;
    // Keeps the first symbol alone, so with v asked no variable is left to be given a value.
    alone.symbols.resize(1);
    const auto values = read_stated_values(normalize_and_tokenize("3 m"));
    // 3 m has no variable to go to, so there is no placement at all.
    EXPECT_FALSE(place_formula_values(formula_index(), formula_package(), values, {}, {}, alone, "v"));
    // With nothing stated the placement succeeds and is simply empty. Callers must tell this apart
    // from the failed case above.
    const auto none = place_formula_values(formula_index(), formula_package(), {}, {}, {}, alone, "v");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->inputs.empty());
    EXPECT_TRUE(none->needs.empty());
}

}  // namespace

}  // namespace ask_formula_reader_test
