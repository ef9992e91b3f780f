// Every plain-number and list input of the model, typed into the form and written into a question as
// "<name> with ...; <symbol> = <text>. What is <output>?": for each text of a table of the ways values are
// typed (units a power of ten away, units of another factor or kind, units no reader reads, digit groups,
// decimal commas, underscores, signs, brackets, percentages, lists with their unit after them), the reader
// places what the form reads, or leaves the input open where the form refuses the text. So no question is
// answered with a value the user did not type, a unit dropped or a list read in the wrong unit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/reply/ask_entry.h"
#include "ask_replies.h"
#include "engine/coerce.h"
#include "engine/json.h"
#include "engine/lib.h"
#include "lib.h"

namespace ask_typed_texts_in_questions_package_test {

using namespace vorn;

namespace {

const ModelRegistry& registry() { return quantum_physics::model_registry(); }

// The unit texts a power of ten from the unit an input's meaning names, and some that are not: each
// written with a number of its own, so that the value stays near the worked one where it is read.
struct UnitText {
    std::string_view number;
    std::string_view unit;
};
std::vector<UnitText> unit_texts(std::string_view named) {
    if (named == "GeV") return {{"7", "TeV"}, {"7000", "GeV"}, {"7e6", "MeV"}, {"0.007", "PeV"}, {"7", "TeVV"},
                                {"7", "J"}, {"1e400", "GeV"}, {"7000000", "keV"}};
    if (named == "GeV/c^2")
        return {{"938.272", "MeV/c^2"}, {"938.272", "MeV/c2"}, {"0.938272", "GeV"}, {"938272", "keV/c^2"},
                {"1.67e-27", "kg"}, {"938.272", "MeVV/c^2"}};
    if (named == "u")
        return {{"4.002603254", "u"}, {"4.002603254", "Da"}, {"0.004002603254", "kDa"}, {"4002603.254", "\u00B5u"},
                {"4002.603254", "mu"}, {"0.004002603254", "ku"}, {"4002603.254", "\u00B5\u00B5u"},
                {"3727.38", "MeV/c^2"}};
    if (named == "MeV/c^2")  // the unit choice of masses, MeV/c^2 or u
        return {{"139.57039", "MeV/c^2"}, {"0.13957039", "GeV/c^2"}, {"0.1498", "u"}, {"149.8", "mDa"},
                {"139.57039", "MeVV"}};
    return {{"2", "eV"}, {"2", "m"}, {"2", "kg"}, {"2", "TeVV"}, {"2", "\u00B5u"}};
}

// The list texts of a list input: its unit after the list, a power of ten away, or another kind, unread,
// twice, or a bracket left open; a unit after each entry in each unit of the kind, mixed, with a bare 0 or
// another bare entry, one unit not read or of another kind, with or without brackets or one left open; a
// list of pure numbers with and without a unit.
std::vector<std::string> list_texts(std::string_view named) {
    if (named.empty())
        return {"[0, 0.6, 0.8]", "(0, 0.6, 0.8)", "0, 0.6, 0.8", "(0, 0.6, 0.8) m", "[0, 0.6, 0.8] TeVV", "[0 m, 0.6 m, 0.8 m]"};
    std::vector<std::string> texts = {"(30, 0, 40) GeV/c",        "(30000, 0, 40000) MeV/c", "[0.03, 0, 0.04] TeV/c",
                                      "30000, 0, 40000 MeV/c",    "[3e-18, 0, 4e-18] kg*m/s", "[30, 0, 40] MeVV/c",
                                      "(30, 0, 40) MeV/c GeV/c",  "(30, 0, 40 MeV/c",         "[30, 0, 40]",
                                      "[30, 0, 40 GeV/c]",        "(30, 0, 40 GeV/c)"};
    // Each entry with its unit, in each unit a power of ten from the named one.
    const struct {
        std::string_view x, z, unit;
    } each[] = {{"30", "40", "GeV/c"}, {"30000", "40000", "MeV/c"}, {"0.03", "0.04", "TeV/c"}, {"3e7", "4e7", "keV/c"}};
    for (const auto& e : each) {
        const std::string x = std::string(e.x) + " " + std::string(e.unit), z = std::string(e.z) + " " + std::string(e.unit);
        const std::string zero = "0 " + std::string(e.unit);
        texts.insert(texts.end(), {"[" + x + ", " + zero + ", " + z + "]", "(" + x + ", " + zero + ", " + z + ")",
                                   x + ", " + zero + ", " + z, "(" + x + ", 0, " + z + ")", "(" + x + ", " + zero + ", " + z});
    }
    texts.insert(texts.end(), {"[30 GeV/c, 0, 40000 MeV/c]", "(0.03 TeV/c, 0 MeV/c, 40 GeV/c)", "30 GeV/c, 5, 40 GeV/c",
                               "[5, 30 GeV/c, 40 GeV/c]", "[30 GeV/c, 0 GeVV/c, 40 GeV/c]", "(30 GeV/c, 0 m, 40 GeV/c)",
                               "[3e-18 kg*m/s, 0 kg*m/s, 4e-18 kg*m/s]", "30 GeV/c, 0 GeV/c, 40 GeV/c, 50 GeV/c"});
    return texts;
}

// The texts typed for a plain-number input whose worked value is `worked`.
std::vector<std::string> number_texts(const InputSpec& in, std::string_view worked, std::string_view named) {
    const std::string w(worked);
    std::vector<std::string> texts = {w,         "(" + w + ")", "[" + w + "]", "[" + w + "] " + std::string(named),
                                      "-" + w,   "\u2212" + w,  "- " + w,      "1,429.06",
                                      "7,000",   "1,5",         "1_000.25",    "9,109e-31",
                                      "50 %",    "12.5%",       w + " TeVV"};
    if (in.type == "integer") texts.insert(texts.end(), {"2.5", "1e3", "1,000"});
    for (const UnitText& u : unit_texts(named)) texts.push_back(std::string(u.number) + " " + std::string(u.unit));
    return texts;
}

std::string request_text(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) {
    Json inputs = Json::object();
    for (const auto& [symbol, value] : values) inputs.push_member(symbol, Json::string(value));
    Json request = Json::object();
    request.push_member("key", Json::string(std::string(key)));
    request.push_member("inputs", std::move(inputs));
    return write_json(request);
}

// "<name> with a = 1; b = 2. What is <primary output's symbol>?"
std::string question_text(const ProcedureSpec& p, const std::vector<std::pair<std::string, std::string>>& values) {
    std::string q = p.name + " with ";
    for (std::size_t k = 0; k < values.size(); ++k) q += (k > 0 ? "; " : "") + values[k].first + " = " + values[k].second;
    return q + ". What is " + (p.primary.empty() ? p.outputs.front().symbol : p.primary) + "?";
}

// The value the reader places on `symbol`, or none.
const Json* placed_value(const Json& reply, std::string_view symbol) {
    const Json* inputs = reply.find("inputs");
    return inputs != nullptr && inputs->is_object() ? inputs->find(std::string(symbol)) : nullptr;
}

std::string recorded_text(const Json& v) { return v.is_string() ? v.text() : write_json(v); }

TEST(TypedTextsInQuestions, TheReaderPlacesWhatTheFormReadsOrLeavesTheInputOpen) {
    std::size_t inputs_tried = 0, placed = 0, left_open = 0, solved = 0;
    for (const ProcedureSpec& p : registry().procedures) {
        const auto worked = ask_replies::worked_values(registry().forms, p.key);
        if (!worked) continue;
        const auto choice = unit_choice_of(p);
        for (std::size_t i = 0; i < p.inputs.size(); ++i) {
            const InputSpec& in = p.inputs[i];
            const bool list = in.type == "vector";
            if (in.kind != "number" || !(in.type == "number" || in.type == "integer" || list)) continue;
            const auto typed = std::ranges::find(*worked, in.symbol, &std::pair<std::string, std::string>::first);
            if (typed == worked->end()) continue;
            // The masses of a unit choice are in its first unit unless typed otherwise.
            const bool in_choice = choice && in.unit.empty() && in.type == "number";
            const std::string named = in_choice ? choice->units.front() : in.unit;
            // Only the inputs the reader reads in this wording when typed as the worked question types them.
            auto values = *worked;
            const Json plain = ask_in_words(registry(), question_text(p, values));
            if (placed_value(plain, in.symbol) == nullptr) continue;
            ++inputs_tried;
            const std::vector<std::string> texts = list ? list_texts(named) : number_texts(in, typed->second, named);
            for (const std::string& text : texts) {
                values[static_cast<std::size_t>(typed - worked->begin())].second = text;
                const std::string question = question_text(p, values);
                const std::string form = compute_json(registry(), request_text(p.key, values));
                const Json reply = ask_in_words(registry(), question);
                const Json* value = placed_value(reply, in.symbol);
                const Json* outcome = reply.find("outcome");
                if (value == nullptr) {
                    // Left open: the form takes no more of the text than the reader does, or the reader says
                    // why it does not take what the form takes (a share or a fraction is no count of things).
                    const Json* message = reply.find("message");
                    const bool said = message != nullptr && message->is_string() &&
                                      message->text().find(in.symbol + " counts things") != std::string::npos;
                    EXPECT_TRUE(said || form.find(R"("outcome":"INVALID_INPUT")") != std::string::npos)
                        << question << "\nthe reader leaves " << in.symbol << " open, the form reads it: " << form;
                    ++left_open;
                    continue;
                }
                // Placed: the value the reader places computes as the text typed into the form, the other
                // inputs as typed and any unit choice the reader sets alike.
                auto as_read = values;
                as_read[static_cast<std::size_t>(typed - worked->begin())].second = recorded_text(*value);
                if (const Json* read = reply.find("inputs"); read != nullptr && read->is_object())
                    for (const JsonMember& m : read->members())
                        if (std::ranges::find(as_read, m.key, &std::pair<std::string, std::string>::first) == as_read.end())
                            as_read.emplace_back(m.key, recorded_text(m.value));
                const std::string computed = compute_json(registry(), request_text(p.key, as_read));
                if (form.find(R"("outcome":"INVALID_INPUT")") != std::string::npos) {
                    // Refused by the form: the value placed is refused as well, whatever the words of the two.
                    EXPECT_NE(computed.find(R"("outcome":"INVALID_INPUT")"), std::string::npos)
                        << question << "\nthe reader places " << in.symbol << " = " << write_json(*value)
                        << ", the form refuses it: " << form;
                } else {
                    EXPECT_EQ(computed, form) << question << "\nthe reader places " << in.symbol << " = " << write_json(*value);
                }
                ++placed;
                solved += outcome != nullptr && outcome->is_string() && outcome->text() == "SOLVED";
            }
        }
    }
    // Every kind of input is tried, and the table both reads and refuses.
    EXPECT_GE(inputs_tried, 20u);
    EXPECT_GT(placed, 0u);
    EXPECT_GT(left_open, 0u);
    EXPECT_GT(solved, 0u);
}

// A momentum written with a unit after each entry, in a question: placed in the unit its input names, each
// entry converted from its own unit, or left open where the form refuses the text.
TEST(TypedTextsInQuestions, AListWithAUnitAfterEachEntry) {
    struct Row {
        std::string_view p1;
        std::optional<std::vector<double>> placed;  // GeV/c; none: left open
    };
    const Row rows[] = {
        {"(1000 MeV/c, 2000 MeV/c, 3000 MeV/c)", std::vector<double>{1, 2, 3}},
        {"[30 GeV/c, 0 GeV/c, 40 GeV/c]", std::vector<double>{30, 0, 40}},
        {"1 GeV/c, 500 MeV/c, 0", std::vector<double>{1, 0.5, 0}},
        {"[0.03 TeV/c, 0, 40000 MeV/c]", std::vector<double>{30, 0, 40}},
        {"(2 GeV/c, -3e3 MeV/c, 0.25 GeV/c)", std::vector<double>{2, -3, 0.25}},
        {"[30 GeV/c, 5, 40 GeV/c]", std::nullopt},
        {"(30 GeV/c, 5, 40 GeV/c)", std::nullopt},
        {"(30 GeV/c, 0 GeVV/c, 40 GeV/c)", std::nullopt},
        {"30 GeV/c, 0 GeVV/c, 40 GeV/c", std::nullopt},
        {"[30 GeV/c, 0 m, 40 GeV/c]", std::nullopt},
        {"(30 GeV/c, 0 GeV/c, 40 GeV/c", std::nullopt},
        {"30 GeV/c, 0 GeV/c, 40 GeV/c, 50 GeV/c", std::nullopt},
    };
    for (const Row& row : rows) {
        const std::string question = "Two particles: E1 = 5000 GeV, p1 = " + std::string(row.p1) +
                                     "; E2 = 5000 GeV, p2 = (0, 0, 0) GeV/c. Find the invariant mass.";
        const Json reply = ask_in_words(registry(), question);
        const Json* value = placed_value(reply, "p1");
        if (!row.placed) {
            EXPECT_EQ(value, nullptr) << question << "\n" << write_json(reply);
            continue;
        }
        ASSERT_NE(value, nullptr) << question << "\n" << write_json(reply);
        ASSERT_TRUE(value->is_array()) << question;
        std::vector<double> got;
        for (const Json& x : value->items()) got.push_back(x.number_as_double().value_or(-1));
        EXPECT_EQ(got, *row.placed) << question;
        const Json* outcome = reply.find("outcome");
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(outcome->text(), "SOLVED") << question << "\n" << write_json(reply);
    }
}

// A list of ten thousand entries, each with its unit, typed into the form and written into a question
// (cut at the longest question read): the form refuses its count, and the question leaves the input open;
// neither places a part of it.
TEST(TypedTextsInQuestions, AListOfManyEntriesWithUnitsIsLeftOpen) {
    const auto has_list_in_unit = [](const ProcedureSpec& p) {
        return std::ranges::any_of(p.inputs, [](const InputSpec& in) { return in.type == "vector" && !in.unit.empty(); });
    };
    const auto found = std::ranges::find_if(registry().procedures, has_list_in_unit);
    ASSERT_NE(found, registry().procedures.end()) << "the model has a list input in a unit";
    const ProcedureSpec& p = *found;
    const auto worked = ask_replies::worked_values(registry().forms, p.key);
    ASSERT_TRUE(worked.has_value());
    const auto list = std::ranges::find_if(*worked, [&](const auto& v) {
        return std::ranges::any_of(p.inputs, [&](const InputSpec& in) { return in.symbol == v.first && in.type == "vector"; });
    });
    ASSERT_NE(list, worked->end());
    std::string many;
    for (int k = 0; k < 10000; ++k) many += k % 2 == 0 ? "30 GeV/c, " : "40000 MeV/c, ";
    many += "0 GeV/c";
    for (const std::string& text : {"[" + many + "]", many}) {
        auto values = *worked;
        values[static_cast<std::size_t>(list - worked->begin())].second = text;
        EXPECT_NE(compute_json(registry(), request_text(p.key, values)).find(R"("outcome":"INVALID_INPUT")"),
                  std::string::npos);
        const Json reply = ask_in_words(registry(), question_text(p, values));
        EXPECT_EQ(placed_value(reply, list->first), nullptr) << write_json(reply).substr(0, 2000);
        const Json* outcome = reply.find("outcome");
        ASSERT_NE(outcome, nullptr);
        EXPECT_NE(outcome->text(), "SOLVED");
    }
}

}  // namespace

}  // namespace ask_typed_texts_in_questions_package_test
