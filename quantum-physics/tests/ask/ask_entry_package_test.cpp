// Questions in words asked of the model's own package: every documented question typed as written
// answers its documented outcome, worked questions settled by the forms or read by the readers, the
// questions the model does not answer, questions of any bytes, and several threads asking at once.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "engine/json.h"
#include "lib.h"
#include "../test_support.h"

namespace ask_entry_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

AskReply ask(std::string_view question) { return ask_in_words(registry(), question); }

std::string text_or_null(const Json& reply, const char* member) {
    const Json* v = reply.find(member);
    if (v == nullptr) return "(missing)";
    return v->is_string() ? v->text() : write_json(*v);
}

// The capability whose questions or templates hold the documented question.
std::string capability_of(const std::string& q) {
    for (const ProcedureSpec& p : registry().procedures)
        if (std::ranges::find(p.questions, q) != p.questions.end() || std::ranges::find(p.templates, q) != p.templates.end())
            return p.key;
    return "";
}

TEST(AskPackage, EveryDocumentedQuestionAnswersItsOutcome) {
    std::map<std::string, int> seen;
    for (const Json& form : registry().forms) {
        const std::string q = form.find("q")->text();
        const std::string outcome = form.find("outcome")->text();
        SCOPED_TRACE(q);
        const AskReply reply = ask(q);
        ++seen[outcome];
        EXPECT_EQ(text_or_null(reply, "outcome"), outcome) << write_json(reply);
        EXPECT_EQ(text_or_null(reply, "reading"), "form");
        if (outcome == "SOLVED") {
            EXPECT_EQ(text_or_null(reply, "capability"), form.find("key")->text());
            EXPECT_EQ(text_or_null(reply, "message"), capability_title_kind(registry(), form.find("key")->text()).name + ".");
        } else if (outcome == "INVALID_INPUT") {
            // Computed by its capability when an answered template of it fits, refused by the forms otherwise.
            const std::string capability = text_or_null(reply, "capability");
            if (capability == "null") {
                EXPECT_EQ(text_or_null(reply, "message"),
                          "This documented question is not answered by the package: see the capability's guide for what "
                          "it computes.");
            } else {
                EXPECT_EQ(capability, capability_of(q));
                ASSERT_NE(reply.find("answer"), nullptr);
                EXPECT_EQ(text_or_null(*reply.find("answer"), "outcome"), "INVALID_INPUT");
            }
        } else {
            EXPECT_EQ(text_or_null(reply, "capability"), "null");
            EXPECT_EQ(text_or_null(reply, "message"),
                      "This documented question is not answered by the package: see the capability's guide for what it "
                      "computes.");
        }
    }
    EXPECT_GT(seen["SOLVED"], 0);
    EXPECT_GT(seen["INVALID_INPUT"], 0);
    EXPECT_GT(seen["NEEDS_INPUT"], 0);
}

TEST(AskPackage, BohrLevelsSettledByTheForms) {
    const AskReply solved = ask("Bohr level: Z = 3, n = 4");
    EXPECT_EQ(text_or_null(solved, "outcome"), "SOLVED");
    EXPECT_EQ(text_or_null(solved, "reading"), "form");
    EXPECT_EQ(write_json(*solved.find("request")), R"({"key":"bohr_energy_level","inputs":{"Z":3,"n":4},"target":null})");

    const AskReply refused = ask("Bohr level: Z = 1, n = 0");
    EXPECT_EQ(text_or_null(refused, "outcome"), "INVALID_INPUT");
    EXPECT_EQ(text_or_null(refused, "capability"), "bohr_energy_level");
    ASSERT_NE(refused.find("answer"), nullptr);
    EXPECT_EQ(text_or_null(refused, "message"), text_or_null(*refused.find("answer"), "message"))
        << "the computation's own refusal";
    EXPECT_EQ(text_or_null(refused, "message"), "n: must be at least 1, got 0.");
}

// <j1 m1; j2 m2 | J M> from the committed table of exact coefficients: its sign times the square root of
// its square, written as the table writes the quantum numbers ("0.5", "1").
double exact_cg(const std::vector<std::string>& numbers) {
    for (const auto& row : model_test::read_tsv("coupling_exact.tsv")) {
        if (row.size() != 9 || row[0] != "clebsch_gordan" || !std::equal(numbers.begin(), numbers.end(), row.begin() + 1))
            continue;
        const auto slash = row[8].find('/');
        const double square = slash == std::string::npos ? std::stod(row[8])
                                                         : std::stod(row[8].substr(0, slash)) / std::stod(row[8].substr(slash + 1));
        return std::stod(row[7]) * std::sqrt(square);
    }
    ADD_FAILURE() << "no row for " << ::testing::PrintToString(numbers);
    return NAN;
}

const Json* output_value(const AskReply& reply, std::string_view name) {
    const Json* answer = reply.find("answer");
    if (answer == nullptr) return nullptr;
    for (const Json& row : answer->find("values")->items())
        if (row.items()[0].text() == name) return &row.items()[1];
    return nullptr;
}

TEST(AskPackage, ClebschGordanReadByTheReader) {
    const AskReply reply = ask("Clebsch-Gordan coefficient: j1 = 1, m1 = 0, j2 = 1, m2 = 0, J = 2, M = 0");
    ASSERT_EQ(text_or_null(reply, "outcome"), "SOLVED") << write_json(reply);
    EXPECT_EQ(text_or_null(reply, "reading"), "reader");
    EXPECT_EQ(text_or_null(reply, "capability"), "clebsch_gordan");
    EXPECT_EQ(text_or_null(reply, "target"), "cg");
    EXPECT_EQ(text_or_null(*reply.find("request"), "target"), "null") << "a procedure computes all its outputs";
    const Json* cg = output_value(reply, "cg");
    ASSERT_NE(cg, nullptr);
    EXPECT_TRUE(model_test::twelve_digits(model_test::number(*cg), exact_cg({"1", "0", "1", "0", "2", "0"})));

    const AskReply not_rounded = ask("Clebsch-Gordan coefficient: j1 = 1, m1 = 0, j2 = 1, m2 = 0, J = 2, M = 0, not rounded");
    EXPECT_EQ(text_or_null(not_rounded, "outcome"), "NEEDS_INPUT");
    EXPECT_NE(text_or_null(not_rounded, "message")
                  .find("the word 'not' changes the meaning in a way this reader does not read"),
              std::string::npos)
        << write_json(not_rounded);
    EXPECT_EQ(not_rounded.find("answer"), nullptr);
}

// Half-integer quantum numbers written as fractions reach the form as the fractions it reads, and the
// coefficient computed from them is the exact one.
TEST(AskPackage, ClebschGordanOfHalvesWrittenAsFractions) {
    struct Row {
        const char* question;
        const char* inputs;
        std::vector<std::string> numbers;  // j1, m1, j2, m2, J, M as the table of exact coefficients writes them
    } rows[] = {
        {"Clebsch-Gordan coefficient <j1=1/2, m1=1/2; j2=1, m2=0 | J=3/2, M=1/2>",
         R"({"j1":"1/2","m1":"1/2","j2":1.0,"m2":0.0,"J":"3/2","M":"1/2"})", {"0.5", "0.5", "1", "0", "1.5", "0.5"}},
        {"Clebsch-Gordan coefficient with j1 = 1/2, m1 = \u22121/2, j2 = 1/2, m2 = 1/2, J = 1 and M = 0",
         R"({"j1":"1/2","m1":"-1/2","j2":"1/2","m2":"1/2","J":1.0,"M":0.0})", {"0.5", "-0.5", "0.5", "0.5", "1", "0"}},
        {"Clebsch-Gordan coefficient: j1 = 1/2, m1 = 1/2, j2 = 3/2, m2 = -3/2, J = 1, M = -1",
         R"({"j1":"1/2","m1":"1/2","j2":"3/2","m2":"-3/2","J":1.0,"M":-1.0})", {"0.5", "0.5", "1.5", "-1.5", "1", "-1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.question);
        const AskReply reply = ask(r.question);
        ASSERT_EQ(text_or_null(reply, "outcome"), "SOLVED") << write_json(reply);
        EXPECT_EQ(text_or_null(reply, "reading"), "reader");
        EXPECT_EQ(text_or_null(*reply.find("request"), "inputs"), r.inputs);
        const Json* cg = output_value(reply, "cg");
        ASSERT_NE(cg, nullptr);
        EXPECT_TRUE(model_test::twelve_digits(model_test::number(*cg), exact_cg(r.numbers)));
    }
}

// The Landé factor read with S and J as fractions: the question without mJ and B reads what it states,
// and the form completed with them, or the question that states them, computes the closed form's answer.
TEST(AskPackage, LandeFactorOfQuantumNumbersWrittenAsFractions) {
    const auto table = model_test::read_tsv("hydrogen_answers.tsv");
    const auto worked = std::ranges::find(table, std::string("the Landé worked example"),
                                          [](const std::vector<std::string>& row) { return row.at(0); });
    ASSERT_NE(worked, table.end()) << "no worked Landé example in the table";
    ASSERT_EQ(worked->at(1), R"({"key": "lande_g_zeeman", "inputs": {"L": 1, "S": 0.5, "J": 1.5, "mJ": 0.5, "B": 1}})");
    const auto want = parse_json(worked->at(4));
    ASSERT_TRUE(want);

    const AskReply partial = ask("Lande g factor for L = 1, S = 1/2, J = 3/2");
    EXPECT_EQ(text_or_null(partial, "outcome"), "NEEDS_INPUT");
    EXPECT_EQ(text_or_null(partial, "needs"), R"(["mJ","B"])");
    const Json* request = partial.find("request");
    ASSERT_NE(request, nullptr) << write_json(partial);
    EXPECT_EQ(text_or_null(*request, "inputs"), R"({"L":1.0,"S":"1/2","J":"3/2"})");
    Json completed = *request->find("inputs");
    completed.push_member("mJ", Json::string("1/2"));
    completed.push_member("B", Json::string("1 T"));
    const Json answer = model_test::reply_to(R"({"key":"lande_g_zeeman","inputs":)" + write_json(completed) + "}");
    ASSERT_EQ(text_or_null(answer, "outcome"), "SOLVED") << write_json(answer);
    model_test::expect_outputs(*answer.find("values"), *want, 0.0);

    const AskReply whole = ask("Land\u00E9 g factor for L = 1, S = 1/2, J = 3/2, mJ = 1/2 and B = 1 T");
    ASSERT_EQ(text_or_null(whole, "outcome"), "SOLVED") << write_json(whole);
    EXPECT_EQ(text_or_null(*whole.find("request"), "inputs"), R"({"L":1.0,"S":"1/2","J":"3/2","mJ":"1/2","B":"1 T"})");
    model_test::expect_outputs(*whole.find("answer")->find("values"), *want, 0.0);
}

TEST(AskPackage, QuestionsOutsideTheModelAreNeverSolved) {
    for (const char* q : {"Who painted the Mona Lisa?", "Calculate the escape velocity from Mars.",
                          "Recommend a good book about birds.", "What is the pH of a 0.1 M acetic acid solution?"}) {
        const AskReply reply = ask(q);
        EXPECT_NE(text_or_null(reply, "outcome"), "SOLVED") << q << "\n" << write_json(reply);
        EXPECT_EQ(reply.find("answer"), nullptr) << q;
    }
}

// Questions of random pieces and random bytes: always one object with an outcome.
TEST(AskPackage, AnyQuestionGetsAnOutcome) {
    const std::vector<std::string> pieces = {
        "What is", "the", "energy", "of", "a", "photon", "with", "lambda", "=", "500", "nm", "eV", "-3", "2.5e3",
        "%", "^", "(0.6, 0.8)", "[1, 2, 3]", "[[1, 0], [0, 1]]", ":", "?", ".", "not", "Bohr level:", "Z = 3",
        "n = 4", "m/s", "kg", "\u00B0C", "\u03BB", "Clebsch-Gordan", "j1 = 1", "and", "how", "fast", "10^3",
        "\xFF\xFE", "\xE2\x82", "{", "}", "((((", "]]]]"};
    std::mt19937 random(39);
    for (int round = 0; round < 300; ++round) {
        std::string q;
        const int count = static_cast<int>(random() % 24);
        for (int k = 0; k < count; ++k) q += pieces[random() % pieces.size()] + (random() % 4 == 0 ? "" : " ");
        const AskReply reply = ask(q);
        ASSERT_TRUE(reply.is_object()) << q;
        const Json* outcome = reply.find("outcome");
        ASSERT_TRUE(outcome != nullptr && outcome->is_string()) << q;
        const std::set<std::string> outcomes = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT", "INTERNAL_ERROR",
                                                "UNRECOGNIZED_FORMAT", "OUT_OF_SCOPE", "AMBIGUOUS"};
        EXPECT_TRUE(outcomes.contains(outcome->text())) << q << ": " << outcome->text();
        EXPECT_NE(outcome->text(), "INTERNAL_ERROR") << q;
    }
}

// Several threads ask at once, each computing its answers; the replies are those of one thread alone.
TEST(AskPackage, ThreadsAskAtOnce) {
    const std::vector<std::string> questions = {
        "Bohr level: Z = 3, n = 4", "Bohr level: Z = 1, n = 0",
        "Clebsch-Gordan coefficient: j1 = 1, m1 = 0, j2 = 1, m2 = 0, J = 2, M = 0", "Who painted the Mona Lisa?",
        "What is the energy of a photon of 500 nm?"};
    const auto sweep = [&] {
        std::string out;
        for (const std::string& q : questions) out += write_json(ask(q)) + "\n";
        return out;
    };
    model_test::expect_threads_agree(sweep);
}

}  // namespace

}  // namespace ask_entry_package_test
