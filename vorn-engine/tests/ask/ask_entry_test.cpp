// The ask entry, its decision and its replies on the kinematics formula package: the limits on what is
// read, the documented questions that settle a question or leave it ambiguous, the formula readings
// ranked and answered, the rival rule on readings scored by hand, and the reply objects member by
// member.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask/reading/ask_reading.h"
#include "formula_fixture.h"

namespace ask_entry_test {

using namespace vorn;

namespace {

using formula_fixture::formula_package;

std::vector<std::string> member_names(const Json& object) {
    std::vector<std::string> names;
    for (const JsonMember& m : object.members()) names.push_back(m.key);
    return names;
}

std::string text_of(const Json& reply, std::string_view member) {
    const Json* value = reply.find(member);
    if (value != nullptr && value->is_string()) return value->text();
    // Appended piece by piece: g++ 12 warns falsely (-Wstringop-overflow) on a literal + temporary string here.
    std::string shown = "(";
    shown += value ? write_json(*value) : std::string("missing");
    shown += ')';
    return shown;
}

AskCandidate candidate(std::string key, float score, bool complete, std::optional<std::string> target = std::nullopt) {
    AskCandidate c;
    c.key = std::move(key);
    c.score = score;
    c.target = std::move(target);
    if (!complete) c.needs = {"x"};
    return c;
}

// ---- Replies ---------------------------------------------------------------------------------------

TEST(AskReplies, ARefusalCarriesNoReading) {
    const AskReply reply = no_answer_response("OUT_OF_SCOPE", "No.");
    EXPECT_EQ(write_json(reply),
              R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"No."})");
}

TEST(AskReplies, AnIncompleteReadingSaysWhatItLacks) {
    struct Row {
        std::vector<std::string> needs;
        std::uint64_t unread;
        std::vector<std::string> doubts;
        const char* parts;
    } rows[] = {
        {{"t", "v"}, 1, {}, "it needs: t, v; 1 stated value(s) could not be placed"},
        {{}, 0, {"the word 'not' changes it"}, "the word 'not' changes it"},
        {{"t"}, 2, {"first doubt", "second doubt"}, "it needs: t; 2 stated value(s) could not be placed; first doubt; second doubt"},
    };
    for (const auto& r : rows) {
        AskCandidate c = candidate("uniform_motion", 1.0f, true, "v");
        c.needs = r.needs;
        c.unread = r.unread;
        c.doubts = r.doubts;
        c.inputs = {{"d", InputValue::text("100 m")}};
        const AskReply reply = answered_response(formula_package(), c, "reader", Json::array());
        EXPECT_EQ(member_names(reply), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                                 "reading", "outcome", "needs", "message"}));
        EXPECT_EQ(text_of(reply, "outcome"), "NEEDS_INPUT");
        EXPECT_EQ(text_of(reply, "message"), std::string("This looks like Uniform motion, but the question could not be read "
                                                         "completely (") + r.parts +
                                                 "). Check the inputs and solve it from the form.");
        Json needs = Json::array();
        for (const std::string& n : r.needs) needs.push(Json::string(n));
        EXPECT_EQ(*reply.find("needs"), needs) << "an empty array when nothing is needed";
        EXPECT_EQ(write_json(*reply.find("request")), R"({"key":"uniform_motion","inputs":{"d":"100 m"},"target":"v"})");
    }
}

TEST(AskReplies, ACompleteFormulaReadingIsSolvedForItsTarget) {
    AskCandidate c = candidate("uniform_motion", 1.0f, true, "v");
    // A name read twice keeps its first place and its later value.
    c.inputs = {{"d", InputValue::text("1 m")}, {"t", InputValue::text("20 s")}, {"d", InputValue::text("100 m")}};
    const AskReply reply =
        answered_response(formula_package(), c, "form", alternatives_list(formula_package(), std::vector<std::string>{"earth_drop", "nope"}));
    EXPECT_EQ(member_names(reply), (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                                             "reading", "alternatives", "outcome", "message", "answer"}));
    EXPECT_EQ(text_of(reply, "kind"), "formula");
    EXPECT_EQ(text_of(reply, "reading"), "form");
    EXPECT_EQ(write_json(*reply.find("inputs")), R"({"d":"100 m","t":"20 s"})");
    EXPECT_EQ(write_json(*reply.find("request")), R"({"key":"uniform_motion","inputs":{"d":"100 m","t":"20 s"},"target":"v"})");
    EXPECT_EQ(write_json(*reply.find("alternatives")),
              R"([{"capability":"earth_drop","name":"Drop on the earth"},{"capability":"nope","name":""}])");
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED");
    EXPECT_EQ(text_of(reply, "message"), "Uniform motion.") << "the title, not the engine's empty message";
    const Json& answer = *reply.find("answer");
    EXPECT_EQ(text_of(answer, "outcome"), "SOLVED");
    EXPECT_EQ(answer.find("value")->number_as_double(), 5.0) << "100 m in 20 s";
    EXPECT_EQ(text_of(answer, "unit"), "m/s");
    EXPECT_EQ(reply.find("needs"), nullptr);
}

TEST(AskReplies, AComputationThatFailsIsPassedOn) {
    const AskCandidate c = candidate("no_such_capability", 1.0f, true);
    const AskReply reply = answered_response(formula_package(), c, "reader", Json::array());
    EXPECT_EQ(text_of(reply, "name"), "");
    EXPECT_EQ(text_of(reply, "kind"), "");
    EXPECT_EQ(text_of(reply, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text_of(reply, "message"), "unknown capability 'no_such_capability'");
    EXPECT_EQ(text_of(*reply.find("answer"), "message"), "unknown capability 'no_such_capability'");
    EXPECT_EQ(reply.find("alternatives"), nullptr);
}

TEST(AskReplies, FormulasAreLookedUpBeforeProcedures) {
    ModelPackage package;
    RelationSpec relation;
    relation.key = "shared";
    relation.name = "The formula";
    ProcedureSpec procedure;
    procedure.key = "shared";
    procedure.name = "The procedure";
    ProcedureSpec other = procedure;
    other.key = "own";
    package.relations.push_back(relation);
    package.procedures = {procedure, other};
    EXPECT_EQ(capability_title_kind(package, "shared").name, "The formula");
    EXPECT_EQ(capability_title_kind(package, "shared").kind, "formula");
    EXPECT_EQ(capability_title_kind(package, "own").kind, "procedure");
    EXPECT_EQ(capability_title_kind(package, "none").kind, "");
}

// ---- Ranking and decision -----------------------------------------------------------------------------

TEST(AskRanking, ScoreDescendingThenKeyStable) {
    std::vector<AskCandidate> cs = {candidate("a_c", 2.0f, true), candidate("b", 3.0f, true),
                                    candidate("a_b", 2.0f, true, "first"), candidate("a_b", 2.0f, true, "second")};
    // Long lists sort the same way.
    // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
    for (int i = 0; i < 30; ++i)
        cs.push_back(candidate(std::string("z").append(std::to_string(i % 7)), static_cast<float>(i % 3), false));
    sort_candidates(cs);
    EXPECT_EQ(cs[0].key, "b");
    EXPECT_EQ(cs[1].key, "a_b");
    for (std::size_t i = 1; i < cs.size(); ++i)
        EXPECT_TRUE(cs[i - 1].score > cs[i].score || (cs[i - 1].score == cs[i].score && cs[i - 1].key <= cs[i].key)) << i;
    const auto first_ab = std::ranges::find(cs, std::string("a_b"), &AskCandidate::key);
    ASSERT_NE(first_ab, cs.end());
    EXPECT_EQ(first_ab->target, "first");
    EXPECT_EQ((first_ab + 1)->target, "second");
    EXPECT_EQ((first_ab + 2)->key, "a_c");
}

// Procedures whose outputs name the same quantity in different words.
ModelPackage quantity_package() {
    ModelPackage package;
    auto add = [&](std::string key, std::string symbol, std::string meaning) {
        ProcedureSpec p;
        p.key = std::move(key);
        p.name = "Title of " + p.key;
        p.outputs.push_back({std::move(symbol), "energy", std::move(meaning), std::nullopt});
        package.procedures.push_back(std::move(p));
    };
    add("a", "K", "kinetic energy of the electron");
    add("b", "E_k", "the kinetic energy");
    add("c", "E", "total energy");
    add("d", "E", "photon energy");
    return package;
}

TEST(AskDecision, TargetPhraseWordsAreTheOutputsHeadWords) {
    const ModelPackage package = quantity_package();
    EXPECT_EQ(target_phrase_words(package, candidate("a", 1, true, "K")), (std::vector<std::string>{"kinetic", "energy"}));
    EXPECT_EQ(target_phrase_words(package, candidate("c", 1, true, "E")), (std::vector<std::string>{"energy"}));
    EXPECT_EQ(target_phrase_words(package, candidate("a", 1, true)), std::nullopt) << "no target";
    EXPECT_EQ(target_phrase_words(package, candidate("a", 1, true, "Q")), std::nullopt) << "no such output";
    EXPECT_EQ(target_phrase_words(package, candidate("zz", 1, true, "K")), std::nullopt) << "no such procedure";
}

TEST(AskDecision, RivalRuleAndOutcome) {
    using K = AskDecision::Kind;
    const ModelPackage package = quantity_package();
    struct Row {
        std::vector<AskCandidate> sorted;
        AskDecision expected;
        const char* why;
    } rows[] = {
        {{}, {K::NoReading, 0, 0, {}, {}}, "no reading"},
        {{candidate("a", 10.0f, true), candidate("c", 8.5f, true)}, {K::Rivals, 0, 0, {"c"}, {"a", "c"}},
         "10.0 <= 1.2 x 8.5"},
        {{candidate("a", 10.0f, true), candidate("c", 8.0f, true)}, {K::Answer, 0, 0, {}, {}},
         "10.0 > 1.2 x 8.0, different quantities"},
        {{candidate("a", 10.0f, true, "K"), candidate("b", 8.0f, true, "E_k")}, {K::Rivals, 0, 0, {"b"}, {"a", "b"}},
         "the same quantity in other words: 10.0 <= 2.0 x 8.0"},
        {{candidate("c", 10.0f, true, "E"), candidate("d", 8.0f, true, "E")}, {K::Rivals, 0, 0, {"d"}, {"c", "d"}},
         "equal targets ask the same quantity"},
        {{candidate("a", 10.0f, true, "K"), candidate("b", 4.9f, true, "E_k")}, {K::Answer, 0, 0, {}, {}},
         "the same quantity, but 10.0 > 2.0 x 4.9"},
        {{candidate("a", 10.0f, true, "K"), candidate("c", 8.0f, true, "E")}, {K::Answer, 0, 0, {}, {}},
         "kinetic energy and energy are different quantities"},
        {{candidate("a", 10.0f, true), candidate("b", 9.0f, true), candidate("c", 1.0f, true), candidate("d", 8.5f, true)},
         {K::Rivals, 0, 0, {"b", "d"}, {"a", "b", "d"}},
         "every rival in order, the others passed over"},
        {{candidate("t", 9.0f, false), candidate("b", 6.0f, true)}, {K::CouldBe, 0, 1, {"b"}, {}},
         "an incomplete 9.0 over a complete 6.0 is at least 1.5 times it"},
        {{candidate("t", 8.9f, false), candidate("b", 6.0f, true)}, {K::Answer, 1, 0, {}, {}},
         "8.9 < 1.5 x 6.0: the complete reading is answered"},
        {{candidate("b", 20.0f, false), candidate("b", 6.0f, true)}, {K::Answer, 1, 0, {}, {}},
         "the top reading is of the same capability"},
        {{candidate("a", 5.0f, false), candidate("b", 4.0f, false), candidate("a", 3.0f, false), candidate("b", 2.0f, false),
          candidate("c", 1.5f, false), candidate("d", 1.0f, false), candidate("e", 0.5f, false)},
         {K::Incomplete, 0, 0, {"b", "b", "c", "d"}, {}},
         "no complete reading: the top one with up to four other keys, equal ones not merged"},
    };
    for (const auto& r : rows) EXPECT_EQ(decide_reading(package, r.sorted), r.expected) << r.why;
}

// With no complete reading, the reading shown is the top one, or the first near it that places the values
// the top places and those the top leaves, needing no more.
TEST(AskDecision, AnIncompleteReadingThatPlacesEveryValue) {
    // A reading with its inputs placed (each value the text given), its unread values and its needs.
    const auto reading = [](std::string key, float score, std::vector<std::string> values, std::uint64_t unread,
                            std::size_t needs) {
        AskCandidate c = candidate(std::move(key), score, false);
        // Appended, not prefixed: g++ 12 at -O3 warns falsely on a literal + a temporary string.
        for (std::string& v : values)
            c.inputs.push_back({std::string("x").append(std::to_string(c.inputs.size())), InputValue::text(v)});
        c.unread = unread;
        c.needs.assign(needs, "y");
        return c;
    };
    struct Row {
        std::vector<AskCandidate> sorted;
        std::size_t shown;
        const char* why;
    } rows[] = {
        {{reading("field", 10.0f, {"4 eV"}, 2, 1), reading("barrier", 7.0f, {"3 eV", "4 eV", "0.4 nm"}, 0, 1)}, 1,
         "the values the top places and leaves, 10.0 < 1.5 x 7.0"},
        {{reading("field", 10.0f, {"4 eV"}, 2, 1), reading("barrier", 6.6f, {"3 eV", "4 eV", "0.4 nm"}, 0, 1)}, 0,
         "10.0 >= 1.5 x 6.6: too far below"},
        {{reading("field", 10.0f, {"4 eV"}, 2, 1), reading("barrier", 9.0f, {"3 eV", "5 eV", "0.4 nm"}, 0, 1)}, 0,
         "not the value the top places"},
        {{reading("field", 10.0f, {"4 eV"}, 2, 1), reading("barrier", 9.0f, {"3 eV", "4 eV"}, 1, 1)}, 0,
         "leaving a value too"},
        {{reading("field", 10.0f, {"4 eV"}, 2, 1), reading("barrier", 9.0f, {"3 eV", "4 eV", "0.4 nm"}, 0, 2)}, 0,
         "needing more"},
        {{reading("field", 10.0f, {"4 eV"}, 0, 1), reading("barrier", 9.0f, {"3 eV", "4 eV", "0.4 nm"}, 0, 1)}, 0,
         "the top leaves no value"},
        {{reading("field", 10.0f, {}, 2, 1), reading("barrier", 9.0f, {"3 eV", "4 eV", "0.4 nm"}, 0, 1)}, 0,
         "the top places none: nothing tells the other reads the same values"},
        {{reading("field", 10.0f, {"4 eV"}, 1, 1), reading("other", 9.0f, {"4 eV"}, 0, 1)}, 0,
         "no more values placed than the top"},
        {{reading("field", 10.0f, {"4 eV"}, 2, 1), reading("far", 8.0f, {"1 eV"}, 3, 3),
          reading("barrier", 7.0f, {"3 eV", "4 eV", "0.4 nm"}, 0, 1)},
         2, "the first such reading near the top"},
    };
    for (const Row& r : rows) {
        const AskDecision d = decide_reading(quantity_package(), r.sorted);
        EXPECT_EQ(d.kind, AskDecision::Kind::Incomplete) << r.why;
        EXPECT_EQ(d.reading, r.shown) << r.why;
        EXPECT_EQ(std::ranges::count(d.alternatives, r.sorted[r.shown].key), 0) << r.why << ": the shown one is no alternative";
    }
}

// A reading near the top that reads the result asked where the top reads none, and more of the stated
// values, or that the top's doubts say the question names by its proper name, is the one shown; a
// complete one that reads the result and the values is answered below an incomplete top that reads
// neither.
TEST(AskDecision, AReadingOfTheResultAskedOrOfTheNameSaid) {
    const auto reading = [](std::string key, float score, std::size_t placed, std::uint64_t unread, std::size_t needs,
                            std::optional<std::string> target, std::vector<std::string> doubts = {}) {
        AskCandidate c = candidate(std::move(key), score, needs == 0 && doubts.empty() && unread == 0, std::move(target));
        for (std::size_t k = 0; k < placed; ++k)
            c.inputs.push_back({std::string("x").append(std::to_string(k)), InputValue::text(std::to_string(k) + " eV")});
        c.unread = unread;
        c.needs.assign(needs, "y");
        c.doubts = std::move(doubts);
        return c;
    };
    ModelPackage package = quantity_package();
    package.procedures[2].name = "Tunnelling (Gamow model)";  // "c"
    const std::string named = proper_name_doubt("gamow", "Tunnelling (Gamow model)");
    using K = AskDecision::Kind;
    struct Row {
        std::vector<AskCandidate> sorted;
        K kind;
        std::size_t shown;
        const char* why;
    } rows[] = {
        {{reading("field", 10.0f, 0, 3, 2, std::nullopt), reading("barrier", 7.0f, 3, 0, 1, "R")}, K::Incomplete, 1,
         "the result asked and more values read, 10.0 < 1.5 x 7.0"},
        {{reading("field", 10.0f, 0, 3, 2, std::nullopt), reading("barrier", 6.6f, 3, 0, 1, "R")}, K::Incomplete, 0,
         "too far below"},
        {{reading("field", 10.0f, 0, 3, 2, "W"), reading("barrier", 7.0f, 3, 0, 1, "R")}, K::Incomplete, 0,
         "the top reads a result too"},
        {{reading("field", 10.0f, 1, 2, 2, std::nullopt), reading("barrier", 7.0f, 1, 1, 1, "R")}, K::Incomplete, 0,
         "no more values placed"},
        {{reading("field", 10.0f, 0, 2, 2, std::nullopt), reading("barrier", 7.0f, 2, 2, 1, "R")}, K::Incomplete, 0,
         "as many values left"},
        {{reading("a", 10.0f, 2, 0, 1, "K", {named}), reading("c", 8.0f, 2, 0, 1, "E")}, K::Incomplete, 1,
         "the top's doubt says the question names the other"},
        {{reading("a", 10.0f, 2, 0, 1, "K", {named}), reading("c", 8.0f, 2, 0, 1, "E", {"another doubt"})}, K::Incomplete, 0,
         "the other as doubtful as the top"},
        {{reading("a", 10.0f, 2, 0, 1, "K", {named}), reading("c", 8.0f, 1, 0, 1, "E")}, K::Incomplete, 0,
         "the named one reads fewer values"},
        {{reading("a", 10.0f, 2, 0, 1, "K", {named}), reading("d", 8.0f, 2, 0, 1, "E", {"another doubt"})}, K::Incomplete, 0,
         "the doubt names another capability"},
        {{reading("a", 10.0f, 2, 0, 1, "K", {"a doubt", named}), reading("c", 8.0f, 2, 0, 1, "E", {"another doubt"})},
         K::Incomplete, 1, "fewer doubts than the top"},
        {{reading("a", 10.0f, 2, 0, 1, "K", {named}), reading("c", 8.0f, 2, 0, 1, "E", {"a doubt", "another doubt"})},
         K::Incomplete, 0, "more doubts than the top"},
        // A reading that needs nothing, where the top needs inputs the question does not give.
        {{reading("box", 10.0f, 1, 0, 2, "E", {"a doubt"}), reading("atom", 7.0f, 2, 0, 0, "E", {"another doubt"})},
         K::Incomplete, 1, "every value the top places and more, needing nothing"},
        {{reading("box", 10.0f, 1, 0, 2, "E", {"a doubt"}), reading("atom", 6.6f, 2, 0, 0, "E", {"another doubt"})},
         K::Incomplete, 0, "needing nothing, but too far below"},
        {{reading("box", 10.0f, 1, 0, 2, "E", {"a doubt"}), reading("atom", 7.0f, 2, 0, 1, "E", {"another doubt"})},
         K::Incomplete, 0, "needing an input too"},
        {{reading("box", 10.0f, 1, 0, 2, "E", {"a doubt"}), reading("atom", 7.0f, 2, 1, 0, "E", {"another doubt"})},
         K::Incomplete, 0, "leaving a value unread"},
        {{reading("box", 10.0f, 1, 0, 2, "E", {"a doubt"}), reading("atom", 7.0f, 1, 0, 0, "E", {"another doubt"})},
         K::Incomplete, 0, "no more values placed than the top"},
        {{reading("box", 10.0f, 1, 0, 2, "E", {"a doubt"}), reading("atom", 7.0f, 2, 0, 0, "E", {"one", "two"})},
         K::Incomplete, 0, "more doubts than the top"},
        {{reading("body", 10.0f, 0, 2, 3, std::nullopt), reading("c", 6.0f, 2, 0, 0, "E")}, K::Answer, 1,
         "10.0 >= 1.5 x 6.0, but the top reads neither the result nor a value"},
        {{reading("body", 10.0f, 0, 2, 3, "K"), reading("c", 6.0f, 2, 0, 0, "E")}, K::CouldBe, 0,
         "the top reads a result: ambiguous"},
    };
    for (const Row& r : rows) {
        const AskDecision d = decide_reading(package, r.sorted);
        EXPECT_EQ(d.kind, r.kind) << r.why;
        EXPECT_EQ(d.reading, r.shown) << r.why;
    }
}

TEST(AskDecision, KeepFormulaCandidates) {
    std::vector<AskCandidate> cs = {candidate("uniform_motion", 3, true), candidate("photon", 2, true),
                                    candidate("earth_drop", 1, false)};
    keep_formula_candidates(cs, formula_package().relations);
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(cs[0].key, "uniform_motion");
    EXPECT_EQ(cs[1].key, "earth_drop");
}

TEST(AskDecision, QuestionTermsAreDistinctExactWords) {
    const auto tokens = normalize_and_tokenize("What's the photon's energy and the photons energy, E = 3?");
    std::vector<std::string> terms;
    for (const auto& alternatives : question_terms(tokens, {})) {
        ASSERT_EQ(alternatives.size(), 1u);
        EXPECT_EQ(alternatives.front().weight, 1.0f);
        terms.push_back(alternatives.front().term);
    }
    EXPECT_EQ(terms, (std::vector<std::string>{"photon", "energy", "e"}));
    std::string many;
    for (int i = 0; i < 70; ++i) many += "word" + std::to_string(i) + "x ";
    EXPECT_EQ(question_terms(normalize_and_tokenize(many), {}).size(), 60u);
}

TEST(AskDecision, DebugLines) {
    AskCandidate c = candidate("photon_energy", 12.3456f, false, "E");
    c.needs = {"lambda", "nu"};
    c.doubts = {"say \"hi\"\\"};
    c.unread = 2;
    const std::string key = "photon_energy" + std::string(40 - 13, ' ');
    EXPECT_EQ(ask_debug_lines(std::vector<AskCandidate>{c, candidate("b", 1.0f, true)}),
              key + " score  12.346 complete false needs [\"lambda\", \"nu\"] unread 2 doubt [\"say \\\"hi\\\"\\\\\"] target Some(\"E\") rank 0 over 0 open 0 asked unknown\n" +
                  "b" + std::string(39, ' ') +
                  " score   1.000 complete true needs [] unread 0 doubt [] target None rank 0 over 0 open 0 asked unknown\n");
    const std::vector<AskCandidate> ten(10, candidate("k", 1.0f, true));
    const std::string lines = ask_debug_lines(ten);
    EXPECT_EQ(std::ranges::count(lines, '\n'), 8);
}

// ---- The entry -------------------------------------------------------------------------------------

TEST(AskEntry, WhatIsTooLongOrEmptyIsRefused) {
    struct Row {
        std::string question;
        const char* outcome;
        const char* message;
    } rows[] = {
        {std::string(2001, 'a'), "INVALID_INPUT", "The question is longer than 2000 characters."},
        {std::string(1000, '\xFF') + std::string(1001, 'b'), "INVALID_INPUT", "The question is longer than 2000 characters."},
        {[] {
             std::string q;
             for (int i = 0; i < 200; ++i) q += "a ";
             for (int i = 0; i < 200; ++i) q += "b ";
             return q;
         }(),
         "INVALID_INPUT", "The question is too long to read."},
        {" \t\n ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
        {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
        // TeX that typesets nothing is no question; the length is counted on the TeX as written.
        {"$$$", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
        {"$\\,\\quad\\;$", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
        {"$" + std::string(1999, ' ') + "$", "INVALID_INPUT", "The question is longer than 2000 characters."},
        {"What is the of it?", "UNRECOGNIZED_FORMAT",
         "No capability of this model matches these words. Search the capabilities or use one of the documented examples."},
    };
    for (const auto& r : rows) {
        const AskReply reply = ask_in_words(formula_package(), r.question);
        EXPECT_EQ(member_names(reply), (std::vector<std::string>{"outcome", "capability", "inputs", "target", "message"}));
        EXPECT_EQ(text_of(reply, "outcome"), r.outcome) << r.question.substr(0, 40);
        EXPECT_EQ(text_of(reply, "message"), r.message) << r.question.substr(0, 40);
    }
    // Exactly 2000 characters, 2000 code points of two bytes each too, are read.
    std::string longest = "How fast does a car go that travels 100 m in 20 s?";
    longest += std::string(2000 - longest.size(), ' ');
    EXPECT_EQ(text_of(ask_in_words(formula_package(), longest), "outcome"), "SOLVED");
    // So is a question of 2000 characters in TeX, read as its plain text.
    std::string tex = "How fast does a car go that travels $100\\,\\mathrm{m}$ in $20\\,\\text{s}$?";
    tex += std::string(2000 - tex.size(), ' ');
    EXPECT_EQ(text_of(ask_in_words(formula_package(), tex), "outcome"), "SOLVED");
    // Fractions nested as deep as 2000 characters go are read in one pass: more tokens than a question
    // holds, refused as such.
    std::string nested;
    while (nested.size() + 10 <= 2000) nested = "\\frac{" + nested + "}{2}";
    const AskReply deep = ask_in_words(formula_package(), nested);
    EXPECT_EQ(text_of(deep, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text_of(deep, "message"), "The question is too long to read.");
    std::string greek;
    for (int i = 0; i < 2000; ++i) greek += "\u03B1";
    EXPECT_NE(text_of(ask_in_words(formula_package(), greek), "message"), "The question is longer than 2000 characters.");
}

TEST(AskEntry, DocumentedQuestions) {
    struct Row {
        const char* question;
        const char* outcome;
        const char* capability;  // nullptr: null
        std::vector<std::string> alternatives;
        const char* why;
    } rows[] = {
        {"Motion: d = 100 m, t = 20 s", "SOLVED", "uniform_motion", {}, "one template settles it"},
        {"Please compute motion: d = 250 m, t = 50 s?", "SOLVED", "uniform_motion", {}, "other values in its slots"},
        {"Motion: d = -100 m, t = 20 s", "INVALID_INPUT", "uniform_motion", {},
         "a documented refusal also fits the answered template: computed, refused by the formula"},
        {"Motion:", "NEEDS_INPUT", nullptr, {}, "a documented question no capability answers"},
        {"Travel: d = 100 m, t = 20 s", "AMBIGUOUS", nullptr, {"constant_acceleration", "uniform_motion"},
         "templates of two capabilities"},
        {"Trip: d = 100 m, t = 20 s", "AMBIGUOUS", nullptr, {"uniform_motion"}, "one capability, two targets"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask_in_words(formula_package(), r.question);
        EXPECT_EQ(text_of(reply, "outcome"), r.outcome) << r.why;
        EXPECT_EQ(text_of(reply, "reading"), "form");
        EXPECT_EQ(text_of(reply, "capability"), r.capability ? r.capability : "(null)");
        std::vector<std::string> alternatives;
        if (const Json* list = reply.find("alternatives"))
            for (const Json& a : list->items()) alternatives.push_back(text_of(a, "capability"));
        EXPECT_EQ(alternatives, r.alternatives);
    }
    const AskReply solved = ask_in_words(formula_package(), "Please compute motion: d = 250 m, t = 50 s?");
    EXPECT_EQ(write_json(*solved.find("request")), R"({"key":"uniform_motion","inputs":{"d":"250 m","t":"50 s"},"target":"v"})");
    EXPECT_EQ(solved.find("answer")->find("value")->number_as_double(), 5.0);
    const AskReply refused = ask_in_words(formula_package(), "Motion: d = -100 m, t = 20 s");
    EXPECT_EQ(text_of(refused, "message"), text_of(*refused.find("answer"), "message"));
    EXPECT_EQ(text_of(ask_in_words(formula_package(), "Motion:"), "message"),
              "This documented question is not answered by the package: see the capability's guide for what it computes.");
    EXPECT_EQ(text_of(ask_in_words(formula_package(), "Travel: d = 100 m, t = 20 s"), "message"),
              "This question matches documented questions of different capabilities, or reads its values differently: "
              "choose one.");
}

TEST(AskEntry, AFormulaReadingIsAnsweredWithItsTarget) {
    const AskReply reply = ask_in_words(formula_package(), "A car travels 100 m in 20 s. How fast does it go?");
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED");
    EXPECT_EQ(text_of(reply, "reading"), "reader");
    EXPECT_EQ(text_of(reply, "target"), "v");
    EXPECT_EQ(write_json(*reply.find("request")), R"({"key":"uniform_motion","inputs":{"d":"100 m","t":"20 s"},"target":"v"})");
    EXPECT_EQ(reply.find("answer")->find("value")->number_as_double(), 5.0);
}

TEST(AskEntry, NegationWordsDoubtEveryReading) {
    struct Row {
        const char* question;
        const char* word;
    } rows[] = {
        {"A car that doesn't stop travels 100 m in 20 s. How fast does it go?", "doesnt"},
        {"A car turning anti-clockwise travels 100 m in 20 s. How fast does it go?", "clockwise"},
        {"A car, not a bus and never a van, travels 100 m in 20 s. How fast does it go?", "not"},
    };
    for (const auto& r : rows) {
        const AskReply reply = ask_in_words(formula_package(), r.question);
        EXPECT_EQ(text_of(reply, "outcome"), "NEEDS_INPUT") << r.question;
        EXPECT_NE(text_of(reply, "message").find(std::string("(the word '") + r.word +
                                                  "' changes the meaning in a way this reader does not read)"),
                  std::string::npos)
            << text_of(reply, "message");
        EXPECT_EQ(reply.find("answer"), nullptr);
    }
}

TEST(AskEntry, NothingReadsTheQuestionWithTheReadersNotes) {
    const AskReply reply =
        ask_in_words(formula_package(), "The car decelerates at 2 m/s^2 from 30 m/s. How far does it go before it halts?");
    EXPECT_EQ(text_of(reply, "outcome"), "OUT_OF_SCOPE");
    EXPECT_EQ(text_of(reply, "message"),
              "No capability of this model reads this question (the wording 'decelerat' is not read by this reader; the "
              "wording 'halts' is not read by this reader). Search the capabilities, or use a documented example.");
    const Json& alternatives = *reply.find("alternatives");
    EXPECT_FALSE(alternatives.items().empty());
    EXPECT_LE(alternatives.items().size(), 4u);
    EXPECT_EQ(member_names(reply),
              (std::vector<std::string>{"outcome", "capability", "inputs", "target", "message", "alternatives"}));
}

TEST(AskEntry, DebugLinesOnlyForTheValueOne) {
    const char* question = "A car travels 100 m in 20 s. How fast does it go?";
    for (const char* value : {"1", "true", "1 ", ""}) {
        ::setenv("VORN_ASK_DEBUG", value, 1);
        testing::internal::CaptureStderr();
        ask_in_words(formula_package(), question);
        const std::string printed = testing::internal::GetCapturedStderr();
        if (std::string_view(value) == "1")
            EXPECT_TRUE(printed.starts_with("uniform_motion" + std::string(26, ' ') + " score ")) << printed;
        else
            EXPECT_EQ(printed, "") << value;
    }
    ::unsetenv("VORN_ASK_DEBUG");
}

}  // namespace

}  // namespace ask_entry_test
