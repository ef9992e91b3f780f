// The corpus measuring tool's scoring (tools/corpus_score.h) on invented questions and replies: how a
// placed value is held to the value a label states (units, the looser tolerance of an implied value,
// a value whose input the words leave open), which answers are right or answer what was not asked,
// which change of a reading counts as worse, and the recorded file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus_score.h"
#include "engine/json.h"
#include "lib.h"

namespace corpus_score_package_test {

using namespace vorn;
using namespace ask_corpus;

namespace {

// A parse failure is recorded with EXPECT and an empty Json is returned, because an ASSERT cannot
// leave a function that returns a value. The test goes on and fails, with the offending text in
// its message.
Json json(std::string_view text) {
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed ? *parsed : Json();
}

// Reads one label line through the tool's own parser, so the cases below also exercise the label
// format. As in json(), a line that does not parse fails the test but yields a default question
// for the caller to go on with.
CorpusQuestion question(std::string_view line) {
    auto q = parse_question(line);
    EXPECT_TRUE(q.has_value()) << line << ": " << (q ? "" : q.error());
    return q ? *q : CorpusQuestion{};
}

// Scores against the model's real registry, not one made up for the test, so the capability keys
// and input symbols in the cases are the package's own. Renaming one there means changing it in
// the cases here.
Scored score(std::string_view label, std::string_view reply) {
    return score_reply(quantum_physics::model_registry(), question(label), json(reply));
}

using Texts = std::vector<std::string>;

// A stated value against the value placed on the same input: one barrier question, one input stated.
TEST(CorpusScore, PlacedValuesAreHeldToTheStatedOnesAsTheEngineReadsThem) {
    // Both values are raw JSON fragments, quotes included, which lets a row place the bare number
    // 2 beside the text "2 eV". A ~ at the end of a stated text marks the value as implied by the
    // words. Against 2 eV, 2.000001 eV is a relative 5e-7 off and passes the 1e-6 limit. 2.0004 eV
    // is 2e-4 off, which passes only under the 1e-3 limit of an implied value.
    struct Case {
        const char* stated;  // the label's value of E
        const char* placed;  // the reply's value of E
        bool right;
        const char* why;
    } cases[] = {
        {"\"2 eV\"", "\"2 eV\"", true, "the same text"},
        {"\"2 eV\"", "\"2000 meV\"", true, "another unit of the same quantity"},
        {"\"2 eV\"", "\"3.204353268e-19 J\"", true, "the SI unit, to the digits written"},
        {"\"2 eV\"", "\"2.000001 eV\"", true, "within a relative 1e-6"},
        {"\"2 eV\"", "\"2.00001 eV\"", false, "a relative 5e-6 off"},
        {"\"2 eV\"", "\"2 nm\"", false, "the same number in a unit of another quantity"},
        {"\"2 eV\"", "2", false, "a bare number, which the engine reads in joules"},
        {"\"2.0004 eV~\"", "\"2 eV\"", true, "an implied value within a relative 1e-3"},
        {"\"2.01 eV~\"", "\"2 eV\"", false, "an implied value 0.5 % off"},
        {"\"2.0004 eV\"", "\"2 eV\"", false, "the same value written, held to 1e-6"},
    };
    for (const Case& c : cases) {
        // The label states E alone, so the other inputs of the barrier cannot show up in any of
        // the lists, and each row turns on the one comparison.
        const Scored s = score(std::string("{\"id\": \"t#0\", \"q\": \"?\", \"capability\": \"barrier_transmission\", "
                                           "\"stated\": {\"E\": ") + c.stated + "}}",
                               std::string("{\"capability\": \"barrier_transmission\", \"outcome\": \"NEEDS_INPUT\", "
                                           "\"target\": null, \"inputs\": {\"E\": ") + c.placed + "}}");
        // E has to land in exactly one of the two lists. A value placed wrong is neither open nor
        // unstated, which the last check of the loop holds.
        EXPECT_EQ(s.right, c.right ? Texts{"E"} : Texts{}) << c.why;
        EXPECT_EQ(s.wrong_value, c.right ? Texts{} : Texts{"E"}) << c.why;
        EXPECT_TRUE(s.open.empty() && s.unstated.empty()) << c.why;
    }
}

// Whole numbers, lists, choices and plain numbers in the unit their input's meaning names are compared
// as the engine reads them too.
TEST(CorpusScore, WholeNumbersListsChoicesAndNamedUnits) {
    // The expected names are vectors, so their order counts as well as their presence. In the rows
    // with bare numbers the unit comes from the input or from the chosen unit: 1000 MeV/c equals a
    // placed 1.0 read in GeV/c, while 3000 read in u is not the stated 3 u. In the last row 10 is
    // read as 10 MeV/c^2, but 10 u is about 9315 MeV/c^2, so both masses are wrong although their
    // digits agree.
    struct Case {
        const char* label;
        const char* reply;
        Texts right, wrong;
        const char* why;
    } cases[] = {
        {R"({"id": "t#1", "q": "?", "capability": "bohr_energy_level", "stated": {"Z": 2, "n": 3}})",
         R"({"capability": "bohr_energy_level", "outcome": "SOLVED", "target": "E_eV", "inputs": {"Z": 2, "n": 4}})",
         {"Z"}, {"n"}, "whole numbers, one of them another"},
        {R"({"id": "t#2", "q": "?", "capability": "qubit_fidelity", "stated": {"r": [0, 0, 1], "s": [0.5, 0, 0]}})",
         R"({"capability": "qubit_fidelity", "outcome": "SOLVED", "target": "F", "inputs": {"r": [0, 0, 1], "s": [0, 0.5, 0]}})",
         {"r"}, {"s"}, "lists, one with its items in another order"},
        {R"({"id": "t#3", "q": "?", "capability": "de_broglie_accelerated", "stated": {"V": "100 V", "particle": "proton"}})",
         R"({"capability": "de_broglie_accelerated", "outcome": "SOLVED", "target": null, "inputs": {"V": "0.1 kV", "particle": "electron"}})",
         {"V"}, {"particle"}, "a choice by its name"},
        {R"({"id": "t#3", "q": "?", "capability": "particle_decay_length", "stated": {"particle": "pi+", "p": "1000 MeV/c"}})",
         R"({"capability": "particle_decay_length", "outcome": "SOLVED", "target": null, "inputs": {"particle": "pi+", "p": 1.0}})",
         {"particle", "p"}, {}, "a momentum in MeV/c, placed in the GeV/c its input is in"},
        {R"({"id": "t#3", "q": "?", "capability": "nuclear_reaction_threshold", "stated": {"m_a": "2.014102 u", "m_X": "3 u"}})",
         R"({"capability": "nuclear_reaction_threshold", "outcome": "NEEDS_INPUT", "target": null, "inputs": {"m_a": 2.014102, "m_X": 3000}})",
         {"m_a"}, {"m_X"}, "masses in the u their inputs are in, one placed as another number"},
        {R"({"id": "t#3", "q": "?", "capability": "two_body_decay", "stated": {"M": "10 u", "m1": "4 u", "m2": "5 u"}})",
         R"({"capability": "two_body_decay", "outcome": "SOLVED", "target": null, "inputs": {"M": 10, "m1": 4, "m2": 6, "unit": "u"}})",
         {"M", "m1"}, {"m2"}, "plain masses in the unit the reading chose, one placed as another number"},
        {R"({"id": "t#3", "q": "?", "capability": "two_body_decay", "stated": {"M": "10 u", "m1": "4 u"}})",
         R"({"capability": "two_body_decay", "outcome": "SOLVED", "target": null, "inputs": {"M": 10, "m1": 4, "unit": "MeV"}})",
         {}, {"M", "m1"}, "the numbers of masses in u, chosen in MeV/c^2"},
    };
    for (const Case& c : cases) {
        const Scored s = score(c.label, c.reply);
        EXPECT_EQ(s.right, c.right) << c.why;
        EXPECT_EQ(s.wrong_value, c.wrong) << c.why;
    }
    // The unit chosen for the values written in it is stated by them; a choice no stated value is read in
    // is not.
    const char* label = R"({"id": "t#3", "q": "?", "capability": "two_body_decay", "stated": {"M": "10 u"}})";
    // Both replies place the same M = 10 and differ only in the unit. With "u" the number gives
    // the stated 10 u, so the choice counts as stated. With "MeV" it does not, and the unit is
    // listed as placed without being stated.
    EXPECT_TRUE(score(label, R"({"capability": "two_body_decay", "outcome": "NEEDS_INPUT", "target": null,
                                 "inputs": {"M": 10, "unit": "u"}})").unstated.empty());
    EXPECT_EQ(score(label, R"({"capability": "two_body_decay", "outcome": "NEEDS_INPUT", "target": null,
                               "inputs": {"M": 10, "unit": "MeV"}})").unstated, Texts{"unit"});
}

// Which inputs are open, unscored or placed though not stated, and what another capability leaves.
TEST(CorpusScore, OpenUnscoredAndUnstatedInputs) {
    // A "?" in place of a value says that the question holds one but its words do not settle which
    // input it belongs to. V0 must therefore never be listed as right, wrong, open or unstated,
    // whether or not a reply places it.
    const char* label =
        R"({"id": "t#4", "q": "?", "capability": "barrier_transmission", "stated": {"E": "1 eV", "V0": "?", "a": "0.5 nm"}})";
    // One reply covers four fates at once: E is placed as stated, V0 is placed where the label has
    // "?", m is placed though the label does not name it, and a is missing.
    const Scored placed = score(label, R"({"capability": "barrier_transmission", "outcome": "NEEDS_INPUT", "target": "T",
                                           "inputs": {"E": "1 eV", "V0": "7 eV", "m": "1 kg"}})");
    EXPECT_EQ(placed.right, Texts{"E"});
    EXPECT_EQ(placed.open, Texts{"a"}) << "a stated input not placed";
    EXPECT_TRUE(placed.wrong_value.empty()) << "a value whose input the words leave open is not scored";
    EXPECT_EQ(placed.unstated, Texts{"m"}) << "an input placed that the question does not state";
    EXPECT_TRUE(placed.right_capability);

    const Scored unplaced = score(label, R"({"capability": "barrier_transmission", "outcome": "NEEDS_INPUT",
                                             "target": null, "inputs": {}})");
    EXPECT_EQ(unplaced.open, (Texts{"E", "a"})) << "the unscored value is not open either";

    // E and V0 are placed here with plausible values, yet they earn nothing, since they are inputs
    // of another capability. They are not held against the reading as wrong or unstated either;
    // only the lost capability and the open values count.
    const Scored elsewhere = score(label, R"({"capability": "step_potential", "outcome": "SOLVED", "target": "R",
                                              "inputs": {"E": "1 eV", "V0": "7 eV"}})");
    EXPECT_FALSE(elsewhere.right_capability);
    EXPECT_EQ(elsewhere.open, (Texts{"E", "a"})) << "on another capability every stated value is open";
    EXPECT_TRUE(elsewhere.right.empty() && elsewhere.wrong_value.empty() && elsewhere.unstated.empty());
    EXPECT_FALSE(elsewhere.right_solved);
    EXPECT_FALSE(elsewhere.wrong_target) << "the label names no outputs that answer it";

    // The readings leave 1, 2 and 2 values open, 5 in all. The two of the step potential reading
    // drop out of the count on the labelled capability, which leaves 3. None of the stated values
    // has a ~, so all 3 also count as written.
    Tally t;
    for (const Scored* s : {&placed, &unplaced, &elsewhere}) t.add(*s);
    EXPECT_EQ(t.open, 5u);
    EXPECT_EQ(t.open_on_capability, 3u) << "open on a reading of the labelled capability";
    EXPECT_EQ(t.open_written, 3u);
}

// Which answers are right, and which answer what was not asked.
TEST(CorpusScore, AnswersAskedAndNotAsked) {
    // The mass is marked as implied, so the placed 9.109e-31 kg is right: it is a relative 4.2e-5
    // off, inside 1e-3 but far outside the 1e-6 of a written value. Without the ~ the rows that
    // expect a right answer would fail.
    const std::string both = R"("stated": {"E": "1 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.1093837139e-31 kg~"})";
    const std::string all_placed = R"({"E": "1 eV", "V0": "2 eV", "a": "0.5 nm", "m": "9.109e-31 kg"})";
    // The target is inserted as raw JSON, so callers pass "\"T\"" with its quotes for an output
    // and "null" for none.
    const auto reply = [&](const char* outcome, const char* target, const std::string& inputs) {
        return std::string(R"({"capability": "barrier_transmission", "outcome": ")") + outcome +
               R"(", "target": )" + target + R"(, "inputs": )" + inputs + "}";
    };
    // The rows tell three forms of "want" apart. When it is absent, a solved answer is judged by
    // its values alone and no target is wrong. When it lists outputs, the target must be one of
    // them. When it is empty, no output answers the question, so any solved reply answers what was
    // not asked. A reply that is not solved never has a wrong target, whatever output it names.
    struct Case {
        std::string label;
        std::string reply;
        bool right_solved, wrong_target;
        const char* why;
    } cases[] = {
        {R"({"id": "t#5", "q": "?", "capability": "barrier_transmission", )" + both + "}",
         reply("SOLVED", "\"T\"", all_placed), true, false, "no outputs named: solved with every value right"},
        {R"({"id": "t#5", "q": "?", "capability": "barrier_transmission", )" + both + "}",
         reply("SOLVED", "\"T\"", R"({"E": "1 eV", "V0": "2 eV", "a": "0.5 nm"})"), false, false,
         "no outputs named: solved with a value left open"},
        {R"({"id": "t#5", "q": "?", "capability": "barrier_transmission", )" + both + "}",
         reply("SOLVED", "\"T\"", R"({"E": "1 eV", "V0": "2 eV", "a": "5 nm", "m": "9.109e-31 kg"})"), false, false,
         "no outputs named: solved with a value placed wrong"},
        {R"({"id": "t#6", "q": "?", "capability": "barrier_transmission", )" + both + R"(, "want": ["R"]})",
         reply("SOLVED", "\"R\"", all_placed), true, false, "solved with an output that answers it"},
        {R"({"id": "t#6", "q": "?", "capability": "barrier_transmission", )" + both + R"(, "want": ["R"]})",
         reply("SOLVED", "\"T\"", all_placed), false, true, "solved with another output"},
        {R"({"id": "t#6", "q": "?", "capability": "barrier_transmission", )" + both + R"(, "want": ["R"]})",
         reply("SOLVED", "null", all_placed), false, true, "solved without naming an output"},
        {R"({"id": "t#6", "q": "?", "capability": "barrier_transmission", )" + both + R"(, "want": ["R"]})",
         reply("NEEDS_INPUT", "\"T\"", all_placed), false, false, "another output, not solved"},
        {R"({"id": "t#7", "q": "?", "capability": "barrier_transmission", )" + both + R"(, "want": []})",
         reply("SOLVED", "\"T\"", all_placed), false, true, "no output answers it"},
        {R"({"id": "t#8", "q": "?", "capability": null, "stated": {}, "want": []})", reply("SOLVED", "\"T\"", all_placed),
         false, true, "no capability answers it"},
        {R"({"id": "t#8", "q": "?", "capability": null, "stated": {}, "want": []})",
         reply("NEEDS_INPUT", "\"T\"", all_placed), false, false, "no capability answers it, and it is not solved"},
    };
    for (const Case& c : cases) {
        const Scored s = score(c.label, c.reply);
        EXPECT_EQ(s.right_solved, c.right_solved) << c.why;
        EXPECT_EQ(s.wrong_target, c.wrong_target) << c.why;
        // The rows with a null capability are the ones that matter here: the reply places four
        // inputs while the label states none, and still nothing is reported as unstated.
        EXPECT_TRUE(s.unstated.empty()) << c.why << ": a question without capability has no inputs to hold";
    }
    // Of the ten rows, eight have a capability, and eight are solved, since two replies only need
    // input. Three solved rows answer an output not asked: T for R, no output for R, and T where
    // "want" is empty. The solved row without a capability is counted apart, not as a fourth. The
    // one open value is the mass left out in the second row, and its ~ keeps it out of the written
    // count.
    Tally t;
    for (const Case& c : cases) t.add(score(c.label, c.reply));
    EXPECT_EQ(t.questions, 10u);
    EXPECT_EQ(t.labelled, 8u);
    EXPECT_EQ(t.solved, 8u);
    EXPECT_EQ(t.solved_unasked, 3u);
    EXPECT_EQ(t.no_capability_solved, 1u);
    EXPECT_EQ(t.open_on_capability, 1u);
    EXPECT_EQ(t.open_written, 0u) << "the value left open is one the words imply";
}

// Readings made by hand: which change is worse, and why.
TEST(CorpusScore, WorseReadingsAreNamed) {
    // The base reading from which most rows are derived. No scorer fills these readings, so each
    // change must set the lists, the flags and the inputs to agree with one another by hand; a
    // forgotten flag would test a reading that scoring could not give.
    Scored solved;
    solved.id = "t#9";
    solved.capability = "barrier_transmission";
    solved.outcome = "SOLVED";
    solved.target = "R";
    solved.inputs = json(R"({"E": "1 eV", "V0": "2 eV"})");
    solved.right = {"E", "V0"};
    solved.right_capability = solved.solved = solved.right_solved = true;
    // Changes a copy, so the base stays as it is for the rows that follow. Each change starts from
    // the solved reading, even in a row whose earlier reading is open_r, and must undo whatever
    // does not hold for it.
    const auto with = [&](auto change) {
        Scored s = solved;
        change(s);
        return s;
    };
    // The same question with V0 lost: a value moves from right to open, and the answer and its
    // target go with it. It serves as the earlier reading in some rows and as the later one in
    // others.
    const Scored open_r = with([](Scored& s) {
        s.outcome = "NEEDS_INPUT";
        s.solved = s.right_solved = false;
        s.target.clear();
        s.inputs = json(R"({"E": "1 eV"})");
        s.right = {"E"};
        s.open = {"V0"};
    });
    // The reasons and the better flag are judged separately, because one change can be both: a
    // reading that gains V0 but also places an unstated m is better and still has a reason against
    // it.
    struct Case {
        Scored before, now;
        std::vector<std::string> worse;
        bool better;
        const char* why;
    } cases[] = {
        {solved, solved, {}, false, "the same reading"},
        {solved, with([](Scored& s) { s.capability = "step_potential", s.right_capability = s.right_solved = false;
                                      s.right.clear(), s.open = {"E", "V0"}; }),
         {"the labelled capability lost: read as step_potential", "E is no longer placed right: left open",
          "V0 is no longer placed right: left open", "no longer solved as asked: SOLVED with R"},
         false, "another capability"},
        {solved, open_r, {"V0 is no longer placed right: left open", "no longer solved as asked: NEEDS_INPUT"}, false,
         "a value left open"},
        {solved, with([&](Scored& s) { s.inputs = json(R"({"E": "1 eV", "V0": "3 eV"})"); s.right = {"E"};
                                       // A right value that turns wrong gives two reasons, one for
                                       // the value lost and one for the wrong value now placed.
                                       // Where V0 is merely left open, only the first is given.
                                       s.wrong_value = {"V0"}; s.right_solved = false; }),
         {"V0 is no longer placed right: placed as \"3 eV\"", "V0 is placed wrong: \"3 eV\"",
          "no longer solved as asked: SOLVED with R"},
         false, "a value placed wrong"},
        {open_r, with([&](Scored& s) { s.outcome = "NEEDS_INPUT", s.solved = s.right_solved = false;
                                       s.inputs = json(R"({"E": "1 eV", "V0": "2 eV", "m": "1 kg"})");
                                       s.unstated = {"m"}; }),
         {"m is placed, which the question does not state: \"1 kg\""}, true, "an unstated input placed, a value gained"},
        {with([](Scored& s) { s.right = {"E"}, s.wrong_value = {"V0"}, s.right_solved = false; }),
         with([](Scored& s) { s.right = {"E"}, s.wrong_value = {"V0"}, s.right_solved = false;
                              // Only the placed value changes, while V0 stays in the wrong list on
                              // both sides. A value that was already wrong is not reported again
                              // for being wrong in another way.
                              s.inputs = json(R"({"E": "1 eV", "V0": "5 eV"})"); }),
         {}, false, "a value wrong before and after, only another value"},
        {solved, with([](Scored& s) { s.target = "T", s.right_solved = false, s.wrong_target = true; }),
         {"no longer solved as asked: SOLVED with T", "answers T, which the question does not ask"}, false,
         "another output than the one asked"},
        {open_r, with([](Scored& s) { s.wrong_target = true; s.right_solved = false; s.target.clear(); }),
         {"answers no output, which the question does not ask"}, true, "solved without an output asked"},
        {with([](Scored& s) { s.capability.clear(), s.outcome = "UNRECOGNIZED_FORMAT", s.no_capability = true;
                              s.right_capability = s.solved = s.right_solved = false; s.right.clear(); s.target.clear();
                              s.inputs = json("{}"); }),
         with([](Scored& s) { s.no_capability = true, s.right_capability = s.right_solved = false, s.wrong_target = true;
                              // The target R is kept from the base and wrong_target is set, yet
                              // the one reason expected is that the question was solved at all.
                              // The reason that names an output not asked must not be added to it.
                              s.right.clear(); }),
         {"solved, though no capability answers the question"}, false, "a question no capability answers, solved"},
        {open_r, solved, {}, true, "a target gained where there was none, with the value that solves it"},
        {with([](Scored& s) { s.target = "T", s.right_solved = false, s.wrong_target = true; }), open_r,
         {"V0 is no longer placed right: left open"}, true, "a wrong answer taken back, but a value lost with it"},
        {with([](Scored& s) { s.inputs = json(R"({"E": "1 eV", "V0": "3 eV"})"); s.right = {"E"};
                              // A wrong value that becomes open is a gain and gives no reason
                              // against it. The earlier reading was solved but not rightly, so
                              // losing that answer is no loss either.
                              s.wrong_value = {"V0"}; s.right_solved = false; }),
         open_r, {}, true, "a wrong value taken back, and the answer it made"},
    };
    for (const Case& c : cases) {
        // The reasons are compared word for word and in order, so a change to a message in the
        // tool, or to the order it checks things in, has to be made in the rows too.
        EXPECT_EQ(worse_reasons(c.before, c.now), c.worse) << c.why;
        EXPECT_EQ(reads_better(c.before, c.now), c.better) << c.why;
    }
}

// The recorded file reads back as written, and holds ids and values, never a question's text.
TEST(CorpusScore, RecordedReadingsReadBack) {
    // The words "made-up" appear only in the question's text, so finding them in the record later
    // would show that the text had leaked into it.
    const CorpusQuestion q = question(
        R"({"id": "t#10", "q": "A made-up question about a barrier of 2 eV", "capability": "barrier_transmission",
            "stated": {"E": "1 eV", "V0": "2 eV", "a": "0.5 nm"}, "want": ["T"]})");
    // This reading fills every list at once: E is right, V0 wrong, a open and m unstated. The
    // value of m is a JSON list, so the record must also bring back values that are not text.
    const Scored a = score_reply(quantum_physics::model_registry(), q,
                                 json(R"({"capability": "barrier_transmission", "outcome": "SOLVED", "target": "T",
                                          "inputs": {"E": "1 eV", "V0": "3 eV", "m": [1, 2]}})"));
    // The opposite extreme, with no capability, no target and no inputs, which checks that empty
    // members survive the round trip. The open list is not cleared, so it still holds the a copied
    // from the first reading.
    Scored b = a;
    b.id = "t#11";
    b.capability.clear();
    b.outcome = "OUT_OF_SCOPE";
    b.target.clear();
    b.inputs = Json::object();
    b.right.clear(), b.wrong_value.clear(), b.unstated.clear();
    b.right_capability = b.right_solved = b.wrong_target = b.solved = false;
    b.no_capability = true;
    const std::vector<Scored> readings{a, b};
    const std::string text = write_record(readings);
    EXPECT_EQ(text.find("made-up"), std::string::npos) << text;
    const auto back = read_record(text);
    // ASSERT ends the test here if the record did not read back, since the next line dereferences
    // the result. Comparing whole vectors also holds the number and order of the readings.
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, readings);

    // Malformed records and labels must be refused, not filled with defaults. For a label, a
    // capability of null is valid and means that none answers the question, so a missing member
    // must stay an error and not be taken for null.
    EXPECT_FALSE(read_record(R"({"t#1": {"capability": null, "target": null}})").has_value()) << "no outcome";
    EXPECT_FALSE(read_record(R"({"t#1": {"outcome": "SOLVED", "right": "E"}})").has_value()) << "a list that is none";
    EXPECT_FALSE(parse_question(R"({"id": "t#1", "q": "?", "stated": {}})").has_value()) << "no capability member";
    EXPECT_FALSE(parse_question(R"({"id": "t#1", "q": "?", "capability": null})").has_value()) << "no stated values";
}

}  // namespace

}  // namespace corpus_score_package_test
